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
    bool PrepareUndo(int16 kind) override;
    void ForgetFrame(CFUndef* frame) override;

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
