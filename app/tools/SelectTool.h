#pragma once
// CFrameTool: tool 0, the selection (arrow) tool. It keeps the selected frames of the shown page
// in display order (bottom first) and the group frames of the groups whose members are
// selected, and turns presses into selecting, moving, resizing, marquee selection, page drags
// and guide pick-ups; the arrow keys nudge the selection. CRotateTool (tool 9) is a selection
// tool whose drag turns the selection about the press point.
//
// Handles are drawn with the NOT-XOR pen, so every operation that changes frames hides them
// first (ToggleHandles) and shows them again afterwards.
#include "app/tools/UndefTool.h"
#include "support/FrameGeometry.h"

#include <array>
#include <memory>
#include <vector>

class ClipboardAccess;
class FwMenu;

// Cursor table indexes the selection tools show.
inline constexpr int32 kCursorArrow = 0;
inline constexpr int32 kCursorMove = 3;
inline constexpr int32 kCursorLocked = 4;
inline constexpr int32 kCursorHandle = 5;
inline constexpr int32 kCursorRotate = 18;

class CFrameTool : public CUndefTool {
public:
    static constexpr int16 kCapacity = 450;

    explicit CFrameTool(CLabelsDoc* document);
    int16 GetToolNumber() const override { return kToolSelect; }
    // The kind every selected frame shares; 0 for none or a mixed selection.
    int16 GetFrameKind() override;
    int32 Activate(CUndefTool* previous, int32 argument) override;
    void Deactivate() override;
    void ReleasePage() override;
    bool KeyDown(const ToolKeyEvent& key) override;
    bool MouseDown(const ToolMouseEvent& mouse) override;
    bool ContextMenu(int32 screenX, int32 screenY) override;
    // The marquee: selects every selectable frame meeting the rectangle; makes no frame.
    CFUndef* MakeFrame(const plat::Rect& tracked) override;
    CUndefTask* NewTask(int16 kind) override;
    int32 GetCursor(plat::Point viewPoint) override;
    // Records the selected frames (each one's undo copy holds the state before); with nothing
    // selected the document's step is dropped.
    // Kind 7 (Delete Frame) records the one selected frame's place: its id, display position,
    // kind, location and text-chain neighbours; kind 10 (Paste) the place of every selected
    // frame and group frame (the frames just pasted). Any other kind records the selected
    // frames' ids.
    bool PrepareUndo(int16 kind) override;
    // Kind 7 puts the deleted frame back (or deletes it again), kind 10 takes the pasted frames
    // off the page (or puts them back); other kinds swap every recorded frame on the page with
    // its undo copy.
    void DoUndo() override;
    // Frames a step holds off the page leave the frame table for good.
    void ClearUndo() override;
    void ForgetFrame(CFUndef* frame) override;

    // ---- attributes of the selection (app/tools/SelectionAttributes.cpp)
    // The selection's attribute record and validity mask (a set bit: the field is the same in
    // every selected frame); the common frame kind, 0 when the kinds differ or nothing is
    // selected (the record is then the tool's defaults).
    int16 GetSelectionAttributes(FrameAttributes* out, uint32* mask);
    void GetGraphicAttributes(GraphicAttributes* out) override;
    void GetTextAttributes(TextAttributes* out) override;
    // Applied to every selected frame as one "Change Frame" step; the tool's defaults stay.
    void SetColor(int16 colour, int16 target) override;
    void SetShade(int16 percent, int16 target) override;
    void SetPattern(int16 pattern, int16 target) override;
    void SetLineStyle(int16 style) override;
    void SetLineWidth(int16 points) override;
    void SetFont(int16 fontId) override;
    void SetFontSize(int16 points) override;
    void SetTypeStyle(int16 style, bool plain, int32 changeMask) override;
    // No undo step: the document's step is dropped, as it no longer matches the frames.
    void SetAlignment(int32 value) override;
    void SetDatabaseField(int32 menuPosition) override;
    // which 0 x, 1 y (the whole selection moves), 2 width, 3 height, 4 angle; hide (non-zero)
    // with redraw hides the handles first. Always a "Change Frame" step.
    void SetGeometryValue(int16 which, int32 value, int32 hide, bool redraw) override;
    // Flips every selected frame's barcode display ("Make Object a Barcode").
    void ToggleAsBarcode();
    // Every selected frame shows as a barcode (true for an empty selection).
    bool AllAsBarcode() const;
    // The kind (11 to 14) of the first selected barcode, counter, address or field frame; 0.
    int16 GetFirstBarcodeKind() const;

    // ---- operations on the selection (app/tools/FrameToolOps.cpp)
    bool CanEdit(int16 operation) override;
    // Always false.
    bool DoEdit(int16 operation) override;
    // One frame: deleted with an undo step. Several: question 434 first, then deleted for good.
    void DeleteSelection();
    bool CanGroup() const;
    bool CanUngroup() const;
    void PushGroupId(int32 id);
    void PopGroupId();
    // Copies (duplicated or pasted) get groups of their own: one new group frame per distinct
    // group id the selected frames carry.
    void RenewGroupIds();
    // Align Object: modes 0 none, 1 left/top edges, 2 centres, 3 right/bottom edges.
    struct AlignRequest {
        int32 horizontal = 0;
        int32 vertical = 0;
        uint8 toFirstSelected = 0;
    };
    void AlignSelection(const AlignRequest& request);
    // Selects every frame of the shown page in display order.
    void SelectAll();
    // The selection and its group frames onto the clipboard; 0 when they reached it.
    int16 CopySelection(ClipboardAccess& clipboard) const;
    // The selection list back in display order after the stacking order changed.
    void SortByDisplayOrder();

    // ---- the selection
    void ClearSelection(bool unhighlight);
    void ShowSelection(bool deferred);
    void ToggleHandles(bool deferred);
    // final false: the outline of the bounds (several frames) or of the frame's drag copy, with
    // the NOT-XOR pen; final true: the frames themselves (drawing in XOR mode).
    void DrawMoveOutline(bool final);
    void SelectFrameOrGroup(CFUndef* frame, bool toggle);
    void ToggleFrame(CFUndef* frame, bool toggle);
    void ToggleGroupFrame(CFUndef* group, bool toggle);
    CFUndef* HandleAt(plat::Point p, int16* handle) const;
    CFUndef* SelectedFrameAt(plat::Point p) const;
    CFUndef* NextUnselectedFrameAt(plat::Point p) const;
    bool IsSelectionLocked(bool alsoUnrotatable) const;
    void ComputeSelectionBounds();

    // ---- operations on every selected frame and group frame
    void SetShownAll(bool shown);
    // which: 0 the frames' own geometry, 2 their drag copies.
    void LimitOffset(plat::Point* offset, int16 which, bool force) const;
    void MoveSelectionBy(plat::Point offset, int16 which, bool force);
    void RecomputeAll(bool rebuildOutline);
    void SaveDragCopies(bool begin);
    void RestoreDragCopies(bool keepOutline);
    void SetXorDrawing(bool on);
    // Marks the selection changed and redraws the page.
    void RedrawSelection();
    // Every selected frame is marked changed (keeping its undo copy) when `changed` and
    // invalidated when `invalidate`; then the page is redrawn.
    void RedrawSelection(bool changed, bool invalidate);
    // The union of the selection's screen bounds (view units), grown by `grow`.
    plat::Rect SelectionScreenArea(int16 which, int32 grow) const;

    bool IsSelected(const CFUndef* frame) const;
    int16 Count() const { return count_; }
    CFUndef* Selected(int32 i) const { return i >= 0 && i < count_ ? selection_[size_t(i)] : nullptr; }
    int16 GroupCount() const { return groupCount_; }
    CFUndef* SelectedGroup(int32 i) const { return i >= 0 && i < groupCount_ ? groups_[size_t(i)] : nullptr; }
    CFUndef* FirstSelected() const { return firstSelected_; }
    int16 LastIndex() const { return lastIndex_; }
    const FrameGeometry& Bounds() const { return bounds_; }
    FrameGeometry& Bounds() { return bounds_; }
    // The context menu for a selection of that kind and size: 530 counters, 531 database fields
    // and memo text fields, 532 quick addresses, 533 barcodes, 534 any other kind or a mix, 535
    // nothing selected.
    static int32 ContextMenuIdForKind(int16 kind, int32 selected);
    static constexpr uint32 kIdAlignObject = 32892;
    static constexpr int32 kMenuEmptySelection = 535;
    // The loaded menu (its popup at position 0) with "Align Object..." only for two or more
    // frames; null when the resource is missing.
    std::unique_ptr<FwMenu> MakeContextMenu();
    // Sets the cursor of the table on the view.
    void SetToolCursor(int32 index) const;

    // The one frame the tool remembered when it was left, or null (none, or several).
    CFUndef* RememberedSingleFrame() const { return rememberedCount_ == 1 ? selection_[0] : nullptr; }

protected:
    // Selects again what a previous tool remembered.
    void SelectRemembered(const CFrameTool* from);
    // While held, ToggleFrame's attribute reports wait for one report at the end.
    struct DeferSends {
        explicit DeferSends(CFrameTool* t);
        ~DeferSends();
        CFrameTool* tool;
    };
    void SendBoth();
    // A nudge of the selection by a view-unit step.
    void Nudge(int32 dx, int32 dy);

    std::array<CFUndef*, kCapacity> selection_{};
    int16 count_ = 0;
    int16 rememberedCount_ = 0;
    int16 lastIndex_ = 0;
    CFUndef* firstSelected_ = nullptr;
    std::array<CFUndef*, kCapacity> groups_{};
    int16 groupCount_ = 0;
    int16 rememberedGroupCount_ = 0;
    FrameGeometry bounds_;
    int32 deferDepth_ = 0;
    bool sendPending_ = false;
    // The current "Change Frame" step flipped the frames' barcode display, which lies outside
    // the attribute record the undo copy holds.
    bool undoFlipsBarcode_ = false;

private:
    // Hides the handles, applies `set` to every selected frame, redraws, reports and records
    // a "Change Frame" step.
    template <typename Set>
    void ApplyToSelection(Set set, bool alsoText);
    // Takes a frame off the page for a pending deletion (unlinked from its chain, flagged
    // deleted in the frame table and placed nowhere), so that neither the page nor the file
    // holds it while a step can bring it back.
    void TakeOffPage(CFUndef* frame);
    // Whether the step's frames are off the page now (a deletion not undone, a paste undone),
    // and those frames.
    bool FramesHeldOff() const;
    std::vector<CFUndef*> HeldFrames() const;
    // The step's frames off the page (their places recorded anew first) or back at their places,
    // selected; false when none was there to move.
    bool HoldFramesOff();
    bool PutFramesBack();
    // The 16-byte record of one frame of a Delete Frame or Paste step: frame id (32 bits),
    // position in the display list (the group table for a group frame) and kind (16 bits each),
    // location, a zero byte, the ids of the boxes before and after it in its text chain (16
    // bits each), two zero bytes.
    std::vector<uint8> HeldFrameRecord(const CFUndef* frame) const;
};

class CRotateTool : public CFrameTool {
public:
    using CFrameTool::CFrameTool;
    int16 GetToolNumber() const override { return kToolRotate; }
    int32 Activate(CUndefTool* previous, int32 argument) override;
    bool MouseDown(const ToolMouseEvent& mouse) override;
    CUndefTask* NewTask(int16 kind) override;
    int32 GetCursor(plat::Point viewPoint) override;
    // Every selected frame and group frame turns by the angle about the centre (document
    // units); which 0 their geometry, 2 their drag copies. The bounds turn along.
    void RotateSelection(double angle, plat::Point centre, int16 which);
    // Each selected frame in turn reduces the angle so that it stays on the pasteboard.
    void LimitRotation(double* angle, plat::Point centre, int16 which) const;
};
