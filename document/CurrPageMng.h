#pragma once
// CCurrPageMng: the display manager of a label document. It holds which pages are shown (side
// 0, and side 1 with the spread option), the two label cells on the pasteboard, the zoom, and
// the guides of the shown pages; it loads a page's view state (guides, zoom) from the page list
// when a page is shown and stores it back when the page is released.
//
// The zoom it holds is always usable (numerator and denominator above 0): ratios read from page
// records or set by callers with a term of 0 or below become 100 % at level 4.
//
// The display list holds the frames of the shown pages and of the pasteboard in drawing order,
// bottom first; group frames are kept in a list of their own. Both hold at most capacity - 1
// frames (449). The frame table owns every frame; the lists only point at them.
//
// Redraw works out what a change needs repainted: each frame carries a redraw state (0 nothing,
// 1 drawn, 2 must be drawn); changed frames invalidate the areas they left and now cover, and
// the frames those areas reach are marked. Drawing itself is done by the sheet and frame
// drawing code.
#include "document/Pages.h"
#include "document/SheetGeometry.h"
#include "platform/GdiObjects.h"
#include "platform/Rect.h"
#include "platform/Types.h"

#include <vector>

class CFUndef;
class LabelOfFrames;
namespace plat {
class Dc;
}

// Modes of InvalidateChangedFrames and MarkRectForRedraw.
inline constexpr int32 kRedrawLeft = 1;      // the area a frame left (its undo copy)
inline constexpr int32 kRedrawCovers = 2;    // the area it covers now
inline constexpr int32 kRedrawLeftNoWrap = 4; // as 1, the frame's runaround treated as off
inline constexpr int32 kRedrawContent = 8;   // the area's content changed
inline constexpr int32 kRedrawCompare = 16;  // added: unchanged bounds make the mode 8

// The frames above a text box that its text runs around (CollectFramesAbove).
struct RunaroundList {
    CFUndef* frames[450] = {};
    int32 count = 0;
    int32 boxId = 0;
};
RunaroundList& Runaround();

class CCurrPageMng {
public:
    static constexpr int32 kDisplayCapacity = 450;
    static constexpr int32 kGroupCapacity = 450;
    static constexpr int32 kSides = 2;

    explicit CCurrPageMng(LabelOfFrames* document);
    virtual ~CCurrPageMng();

    // Zoom. SetZoom keeps the old level and ratio as the previous ones; with recompute every
    // shown frame recomputes its screen geometry.
    void GetZoom(int16* numerator, int16* denominator, int16* level) const;
    ZoomRatio Zoom() const { return zoom_; }
    ZoomRatio PreviousZoom() const { return previous_; }
    void SetZoom(int16 numerator, int16 denominator, int16 level, bool recompute);
    // Saves level, ratio and the two view values, then sets the ratio; RestoreZoom puts back
    // what was saved.
    void PushZoom(bool recompute, int16 numerator, int16 denominator);
    void RestoreZoom(bool recompute);
    int16 ViewValue1() const { return viewValue1_; }
    int16 ViewValue2() const { return viewValue2_; }

    // The two cells on the pasteboard (document units).
    void SetCellRects(const plat::Rect& side0, const plat::Rect& side1);
    plat::Rect CellRect(int32 side) const { return cells_[side & 1]; }

    // Looks up both page ids; false when numbers and ids are what they were, else stores them.
    bool SetShownPages(int16 side0, int16 side1, uint8 flag);
    int16 ShownPageNumber(int32 side) const { return number_[side & 1]; }
    int32 ShownPageId(int32 side) const { return id_[side & 1]; }
    void SetShownPageNumbers(int16 side0, int16 side1);
    // No page shown and empty lists, without storing anything back (pages being deleted).
    void ForgetShownPages();
    int16 FrameCount(int32 side) const { return frameCount_[side & 1]; }

    // Reads the shown pages' records: guides, frame count, view values and, with "Save Page
    // Scale" on, the zoom. A side without a (known) page shows no page and has no guides.
    void LoadPageState();
    // Stores the view state into the shown pages' records (471 when a record is missing).
    void SavePageState();

    const GuideEntry* Guides(int32 side) const { return guides_[side & 1]; }
    GuideEntry* Guides(int32 side) { return guides_[side & 1]; }

    // ---- the display and group lists (indexes from the bottom)
    int32 FrameCountOnDisplay() const { return count_; }
    int32 GroupFrameCount() const { return groupCount_; }
    CFUndef* FrameAt(int32 i) const { return i >= 0 && i < count_ ? list_[i] : nullptr; }
    CFUndef* GroupFrameAt(int32 i) const { return i >= 0 && i < groupCount_ ? groups_[i] : nullptr; }
    // Room for one more (message 424 once per arming when not).
    bool CanAddFrame();
    // On top; true when already listed; marks the document modified.
    bool AddFrame(CFUndef* frame);
    // A negative position is 0; at or past the end AddFrame. The document is not marked.
    bool InsertFrameAt(CFUndef* frame, int32 position);
    bool RemoveFrame(CFUndef* frame);
    bool CanAddGroupFrame(); // message 425
    bool AddGroupFrame(CFUndef* group);
    // As InsertFrameAt, in the group table.
    bool InsertGroupFrameAt(CFUndef* group, int32 position);
    bool RemoveGroupFrame(CFUndef* group);
    int32 IndexOfFrame(const CFUndef* frame) const;
    int32 IndexOfFrameId(int32 id) const;
    int32 IndexOfGroupFrame(const CFUndef* group) const;
    CFUndef* FindFrameById(int32 id) const;
    CFUndef* FindGroupFrameById(int32 id) const;
    // From the top, leaving out the skip topmost frames: the first whose hit test takes the
    // view point.
    CFUndef* FrameAtPoint(plat::Point p, int32 skip) const;
    // To position count - 1 - keep.
    void MoveFrameToFront(CFUndef* frame, int32 keep);
    // Down to the position (at most its own), the frames between moving up.
    void MoveFrameBackTo(CFUndef* frame, int32 position);
    // Exchanged with the frame above unless it is among the keep topmost.
    void ShuffleFrameForward(CFUndef* frame, int32 keep);
    // The next text box from *index on, *index past it; null when none.
    CFUndef* FindNextTextFrame(int32* index) const;
    // The union of the screen bounds of the frames whose outermost group is the id (empty when
    // none).
    plat::Rect GetGroupBounds(int32 groupId) const;
    plat::Rect GetLinkedBounds(const CFUndef* frame) const;
    void UpdateGroupFrames();

    // ---- every frame on display
    // Every listed frame gets the state; 0 clears only state 1.
    void SetRedrawState(int32 state);
    void ClearChangeMarks();
    void MarkAllChanged();
    void RecomputeAll();
    void ShiftAllFrames(int32 dx, int32 dy, bool add);
    void SetCounterValues(int16 value);
    void ReflowTextFrames();
    void LoadTextStories();
    void RenumberZOrder();
    // Draws the frames on display, bottom up; with `within` (view units) only those whose ink
    // can reach into it (a cell being printed: a frame beside it sends it nothing, no text
    // either, while one across its edge is drawn clipped by the context).
    void DrawFrames(plat::Dc& dc, bool clip, const plat::Rect* within = nullptr);
    void DrawAllHandles(plat::Dc& dc);
    // A new region (view units) of the frame's outline minus every opaque frame above it on
    // display; null when the outline cannot be made. The caller deletes it.
    plat::HRgn GetFrameClipRegion(CFUndef* frame);
    // The region (view units) minus the outline of every opaque frame on display; with a null
    // region the view's client area, as a new region the caller deletes. Null on failure.
    plat::HRgn GetUncoveredRegion(plat::HRgn region);
    // True when a frame drawn with the mask mix overlaps a frame below it: on paper the mix only
    // comes out right when the cell is rendered as an image.
    bool MaskMixOverlaps() const;
    void CollectFramesAbove(CFUndef* box);
    void RefreshDataFrames();

    // ---- pages
    // Loads the shown pages' state and frames (with the pasteboard's below them); 0.
    int32 LoadShownPages(bool withPasteboard);
    // Stores the frames' pages, z-order and the page state, then empties the lists; 0.
    int32 UnloadShownPages();
    void StorePagePlacement();
    int32 DetachPasteboardFrames();
    void ShowPasteboardFrames();
    // 0 or 1; neither shows " GetIndex Error ....." (side 1 when only side 1 shows a page).
    int32 GetSideOfPage(int32 pageId) const;
    int16 GetPageNumberOfPage(int32 pageId) const;
    // The page id of the first shown side whose cell meets the rectangle (document units),
    // location 0; -1 and location 2 when none.
    int32 PageAtRect(const plat::Rect& r, uint8* location) const;
    void BeginCellDrawing(int16 cellValue, int16 pageNumber);
    void EndCellDrawing(int16 pageNumber);

    // ---- redrawing
    void Redraw(bool eraseHandles, bool noUpdate, bool compare);
    void InvalidateChangedFrames(int32 mode);
    void MarkRectForRedraw(int32 index, const plat::Rect& r, int32 mode);
    void MarkFramesInRect(const plat::Rect& r, int32 index, bool above, bool opaqueRule);
    // Marks the frames below (or above) the frame that meet it for redrawing and the text boxes
    // among them for reflow, unless the frame has no runaround and `force` is clear; the area
    // (view units) of the boxes marked for reflow.
    plat::Rect MarkOverlapsOfFrame(CFUndef* frame, bool above, bool force);
    void MarkFramesOverlapping(CFUndef* frame, bool above);
    // After `frame` was drawn by itself on the view (a text box's fill and lines while it is
    // edited): the frames in front of it that meet the screen area are drawn again there, bottom
    // to top, so that they stay in front.
    void DrawFramesInFront(CFUndef* frame, const plat::Rect& screenArea);
    bool DrawnSinceReflow() const { return drawnSinceReflow_ != 0; }
    bool HandlesAllowed() const { return handlesAllowed_ != 0; }

    // ---- guides (document units relative to the side's cell; points in view units)
    void CountGuides(int32* vertical, int32* horizontal) const;
    // The smallest spacing of the vertical and horizontal guides of the first shown side.
    void GetGuideSpacing(int32* vertical, int32* horizontal) const;
    bool FindGuideNear(plat::Point viewPoint, int32* side, int32* index, uint8 type, int32 tolerance) const;
    void SnapToGuides(plat::Point viewPoint, plat::Point* out) const;
    bool AddGuide(uint8 type, plat::Point viewPoint);
    bool PickUpGuide(plat::Point viewPoint);
    // The number of sides handled (1, or 0 with no page shown).
    int32 MakeGuideGrid(int32 xStep, int32 yStep);
    void RefreshGuides();

    // ---- alignment links (axis 1 x, 2 y; modes 1 near, 2 centre, 3 far)
    void AlignToLink(CFUndef* reference, CFUndef* frame, int32 axis, int32 mode);
    bool ApplyAlignLinks();
    void ClearAlignLinksTo(int32 xReference, int32 yReference);
    // The frame is going: the frames aligned to its references let go of them.
    void ReleaseAlignLinks(const CFUndef* frame);
    // Whether the frame covers what lies below it on the screen (the sheet is left out under
    // its outline): on display, with a background colour, and not a line, an arc or a curve.
    static bool IsOpaque(const CFUndef* frame);

protected:
    // The view: an area (view units) to repaint without erasing, and painting at once.
    virtual void InvalidateViewRect(const plat::Rect& viewRect);
    virtual void UpdateViewNow();
    // Starts dragging a new guide in the view from the point; the drag adds it.
    virtual void DragGuide(plat::Point viewPoint, bool vertical);

    LabelOfFrames* Document() const { return document_; }

private:
    static bool HasFill(const CFUndef* frame);
    static bool IsTextBox(const CFUndef* frame);
    static bool WrapsText(const CFUndef* box);
    static plat::Rect ScreenBoundsOf(const CFUndef* frame, int16 which);
    // Where the frame's drawing can leave ink (view units): its turned rectangle's bounds and a
    // pen's width.
    static plat::Rect InkBoundsOf(const CFUndef* frame);
    void MarkModified();
    // Appends the frame unless listed; false for null or when canAdd refuses.
    bool AppendTo(CFUndef** list, int32* count, CFUndef* frame, bool (CCurrPageMng::*canAdd)());
    // The frame at `position` of the list (a negative one is 0, one at or past the end appends).
    bool InsertInto(CFUndef** list, int32* count, CFUndef* frame, int32 position, bool (CCurrPageMng::*canAdd)());
    void ShowOnce(uint8 bit, int32 group, int32 index);
    void LoadShownFrames();
    plat::Point CellOrigin(int32 side) const { return {cells_[side & 1].left, cells_[side & 1].top}; }
    int32 SideForGuides(plat::Point viewPoint, plat::Point* cellPoint) const;
    static bool Room(int32 count, int32 capacity) { return count < capacity - 1; }

    struct SavedZoom {
        ZoomRatio zoom;
        int16 viewValue1 = 0;
        int16 viewValue2 = 0;
    };

    LabelOfFrames* document_;
    plat::Rect cells_[kSides];
    int16 number_[kSides] = {kNoPageNumber, kNoPageNumber};
    int32 id_[kSides] = {kNoPageId, kNoPageId};
    int16 frameCount_[kSides] = {0, 0};
    ZoomRatio zoom_{1, 1, kZoom100};
    ZoomRatio previous_{1, 1, kZoom100};
    int16 viewValue1_ = 0;
    int16 viewValue2_ = 0;
    SavedZoom pushed_;
    GuideEntry guides_[kSides][kGuidesPerPage]{};
    uint8 pageFlag_ = 0;
    uint8 messageArming_ = 255;
    uint8 handlesAllowed_ = 1;
    uint8 drawnSinceReflow_ = 0;
    // While DrawFrames draws with clipping: each listed frame's clip, built in one top-down pass.
    std::vector<plat::HRgn> drawClips_;
    uint8 drawingInFront_ = 0;
    int32 count_ = 0;
    int32 groupCount_ = 0;
    CFUndef* list_[kDisplayCapacity] = {};
    CFUndef* groups_[kGroupCapacity] = {};
    plat::Point cellOrigin_{}; // the origin BeginCellDrawing moved the frames by
};
