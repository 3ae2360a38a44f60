/*
 * Manages what is on display: up to two pages side by side, their frames and group frames, zoom
 * and guides. Loading finds the page records, collects the frames into a list ordered from back to
 * front, adds the pasteboard's frames beneath them and lays out the text; unloading runs the way
 * back and stores placement, order and view state. Edits mark frames as changed, and Redraw turns
 * those marks into redraw states and invalid areas that DrawFrames later uses. List position
 * decides stacking, hit testing, clipping and text runaround alike, so code that reorders the list
 * affects all of them.
 */
#include "document/CurrPageMng.h"

#include "document/FGroup.h"
#include "document/FUndef.h"
#include "document/Frames.h"
#include "document/LabelOfFrames.h"
#include "document/LabelViewLink.h"
#include "document/PasteboardFrames.h"
#include "document/StoryTable.h"
#include "platform/Region.h"
#include "support/AlertMessages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// "Not Found Page .[CurrPage2Page]"
constexpr int32 kMsgPageNotFound = 1;

} // namespace

// The document may be null; the methods here test the pointer before following it.
CCurrPageMng::CCurrPageMng(LabelOfFrames* document) : document_(document) {}

CCurrPageMng::~CCurrPageMng() = default;

void CCurrPageMng::GetZoom(int16* numerator, int16* denominator, int16* level) const
{
    if (numerator) *numerator = zoom_.numerator;
    if (denominator) *denominator = zoom_.denominator;
    if (level) *level = zoom_.level;
}

// The zoom being replaced goes into previous_, while PushZoom and RestoreZoom leave that field
// alone. The new ratio is stored only after UsableZoom has passed it, and without recompute the
// frames keep the geometry of the old zoom.
void CCurrPageMng::SetZoom(int16 numerator, int16 denominator, int16 level, bool recompute)
{
    previous_ = zoom_;
    zoom_ = UsableZoom(ZoomRatio{numerator, denominator, level});
    if (recompute) RecomputeAll();
}

// There is one save slot, so calls do not nest: a second push before RestoreZoom overwrites the
// first saved zoom. The level stays as it was and only the ratio changes.
void CCurrPageMng::PushZoom(bool recompute, int16 numerator, int16 denominator)
{
    pushed_ = SavedZoom{zoom_, viewValue1_, viewValue2_};
    zoom_ = UsableZoom(ZoomRatio{numerator, denominator, zoom_.level});
    if (recompute) RecomputeAll();
}

// Brings back the two view values along with the zoom, so changes made to them since PushZoom are
// lost. It needs a PushZoom before it.
void CCurrPageMng::RestoreZoom(bool recompute)
{
    zoom_ = pushed_.zoom;
    viewValue1_ = pushed_.viewValue1;
    viewValue2_ = pushed_.viewValue2;
    if (recompute) RecomputeAll();
}

void CCurrPageMng::SetCellRects(const plat::Rect& side0, const plat::Rect& side1)
{
    cells_[0] = side0;
    cells_[1] = side1;
}

// Returns whether the numbers or the page ids differ from those shown. Comparing ids too catches
// the case where the same number now belongs to another page. The flag is stored in either case
// and does not count as a change.
bool CCurrPageMng::SetShownPages(int16 side0, int16 side1, uint8 flag)
{
    pageFlag_ = flag;
    const int16 numbers[kSides] = {side0, side1};
    int32 ids[kSides] = {kNoPageId, kNoPageId};
    CDPages* pages = document_ ? document_->Pages() : nullptr;
    // Without a page list, the ids stay at kNoPageId.
    for (int32 s = 0; s < kSides; ++s)
        if (pages) pages->FindPageByNumber(numbers[s], &ids[s]);
    if (numbers[0] == number_[0] && numbers[1] == number_[1] && ids[0] == id_[0] && ids[1] == id_[1]) return false;
    for (int32 s = 0; s < kSides; ++s) {
        number_[s] = numbers[s];
        id_[s] = ids[s];
    }
    return true;
}

// Changes the numbers alone; the ids keep their old values until LoadPageState looks them up
// again.
void CCurrPageMng::SetShownPageNumbers(int16 side0, int16 side1)
{
    number_[0] = side0;
    number_[1] = side1;
}

// Clears the whole arrays and not just the used part, so no stale frame pointer stays behind the
// counts. The frames themselves are not deleted here.
void CCurrPageMng::ForgetShownPages()
{
    for (int32 s = 0; s < kSides; ++s) {
        number_[s] = kNoPageNumber;
        id_[s] = kNoPageId;
    }
    std::fill(list_, list_ + kDisplayCapacity, nullptr);
    std::fill(groups_, groups_ + kGroupCapacity, nullptr);
    count_ = groupCount_ = 0;
}

void CCurrPageMng::LoadPageState()
{
    CDPages* pages = document_ ? document_->Pages() : nullptr;
    const bool pageScale = document_ && document_->Defaults().savePageScale != 0;
    // Runs from side 1 down to side 0, because the view values and the zoom exist once for both
    // sides: with two pages shown, those of side 0 are written last and win.
    for (int32 s = kSides - 1; s >= 0; --s) {
        int32 id = kNoPageId;
        const int32 index = pages ? pages->FindPageByNumber(number_[s], &id) : -1;
        // A number without a page empties the side completely, so the guides and the frame count
        // of the page shown before do not linger.
        if (index < 0) {
            number_[s] = kNoPageNumber;
            id_[s] = kNoPageId;
            frameCount_[s] = 0;
            for (GuideEntry& g : guides_[s]) g = GuideEntry{};
            continue;
        }
        PageRecord r;
        pages->GetPageRecord(index, &r);
        id_[s] = r.id;
        std::memcpy(guides_[s], r.guides, sizeof guides_[s]);
        frameCount_[s] = r.frameCount;
        viewValue1_ = r.viewValue1;
        viewValue2_ = r.viewValue2;
        if (pageScale) zoom_ = UsableZoom(ZoomRatio{r.zoomNumerator, r.zoomDenominator, r.zoomLevel});
    }
    // Sets all the arming bits, so each message that ShowOnce guards can appear once more for the
    // newly loaded pages.
    messageArming_ = 255;
}

// Both shown pages receive the same zoom and view values, while guides and frame count are stored
// per side. A page that cannot be found ends the saving at that side.
void CCurrPageMng::SavePageState()
{
    CDPages* pages = document_ ? document_->Pages() : nullptr;
    if (!pages) return;
    for (int32 s = 0; s < kSides; ++s) {
        if (number_[s] == kNoPageNumber) continue;
        int16 number = kNoPageNumber;
        // Looked up by id, because SetShownPageNumbers can change the numbers without touching the
        // ids.
        const int32 index = pages->FindPageById(id_[s], &number);
        if (index < 0) {
            ShowInfoAlertString(kMsgGroupCurrentPage, kMsgPageNotFound, 0);
            return;
        }
        // The record is fetched, altered and put back, so fields not set here keep their values.
        PageRecord r;
        pages->GetPageRecord(index, &r);
        r.zoomLevel = zoom_.level;
        r.zoomNumerator = zoom_.numerator;
        r.zoomDenominator = zoom_.denominator;
        r.viewValue1 = viewValue1_;
        r.viewValue2 = viewValue2_;
        std::memcpy(r.guides, guides_[s], sizeof r.guides);
        r.frameCount = frameCount_[s];
        r.stateFlag = 0;
        pages->SetPageRecord(index, r);
    }
}

// ======================================================================== the display lists

namespace {

// Messages of group 423 and 470.
constexpr int32 kMsgFramesFull = 1;   // 424
constexpr int32 kMsgGroupsFull = 2;   // 425
constexpr int32 kMsgGroupMissing = 3; // 473
// The arming bits.
constexpr uint8 kArmFramesFull = 2;
constexpr uint8 kArmGroupsFull = 1;
constexpr uint8 kArmGroupMissing = 4;

// Tolerances of the guides, in document units.
constexpr int32 kSnapTolerance = 9;
constexpr int32 kSnapTolerance25 = 18;
constexpr int32 kPickUpTolerance = 3;

// Gives 0 for a frame outside any group, and callers use 0 to mean exactly that.
int32 OutermostGroup(const CFUndef* frame) { return frame->CountGroupIds() > 0 ? frame->GetGroupId(-1) : 0; }

// Edges that only touch do not meet: a rectangle ending at 100 and one starting at 100 give false.
// A line of zero width at 50 still meets a rectangle from 0 to 100, which a test for an empty
// intersection would not report.
bool Meets(const plat::Rect& a, const plat::Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

plat::Rect DocumentBounds(const CFUndef* frame)
{
    plat::Rect r;
    frame->GetBounds(&r, 0, false);
    return r;
}

// Removes the element at the index, keeping the order.
void RemoveAt(CFUndef** list, int32* count, int32 index)
{
    for (int32 i = index; i + 1 < *count; ++i) list[i] = list[i + 1];
    list[--*count] = nullptr;
}

// Makes no check for room or duplicates; the caller does both first, as the shift writes one
// element past the current count.
void InsertAt(CFUndef** list, int32* count, int32 index, CFUndef* frame)
{
    for (int32 i = *count; i > index; --i) list[i] = list[i - 1];
    list[index] = frame;
    ++*count;
}

int32 Find(CFUndef* const* list, int32 count, const CFUndef* frame)
{
    if (!frame) return -1;
    for (int32 i = 0; i < count; ++i)
        if (list[i] == frame) return i;
    return -1;
}

// Reads each element without a null test, so the lists must hold no null below their count.
int32 FindId(CFUndef* const* list, int32 count, int32 id)
{
    for (int32 i = 0; i < count; ++i)
        if (list[i]->Placement().frameId == id) return i;
    return -1;
}

} // namespace

// One list shared by the whole program. CollectFramesAbove fills it for one box at a time and
// notes that box in boxId; a call for another box replaces the contents.
RunaroundList& Runaround()
{
    static RunaroundList list;
    return list;
}

void CCurrPageMng::MarkModified()
{
    if (document_) document_->SetModifiedFlag(true);
}

// The bit is taken out of messageArming_ at the first showing, so a loop that hits the same limit
// for many frames raises one alert. LoadPageState and LoadShownPages arm the bits again.
void CCurrPageMng::ShowOnce(uint8 bit, int32 group, int32 index)
{
    if (!(messageArming_ & bit)) return;
    messageArming_ = uint8(messageArming_ & ~bit);
    ShowInfoAlertString(group, index, 0);
}

bool CCurrPageMng::CanAddFrame()
{
    if (Room(count_, kDisplayCapacity)) return true;
    ShowOnce(kArmFramesFull, kMsgGroupFrames, kMsgFramesFull);
    return false;
}

bool CCurrPageMng::AddFrame(CFUndef* frame)
{
    const int32 before = count_;
    if (!AppendTo(list_, &count_, frame, &CCurrPageMng::CanAddFrame)) return false;
    // A frame already listed counts as success but adds nothing, so the count tells whether the
    // document really changed.
    if (count_ != before) MarkModified();
    return true;
}

bool CCurrPageMng::InsertFrameAt(CFUndef* frame, int32 position)
{
    if (frame && std::max(position, 0) >= count_) return AddFrame(frame);
    return InsertInto(list_, &count_, frame, position, &CCurrPageMng::CanAddFrame);
}

// Shared by both lists; canAdd supplies the limit and the message of the one in use. A negative
// position means the bottom, one at or past the end appends, and a frame already listed keeps its
// place and gives true.
bool CCurrPageMng::InsertInto(CFUndef** list, int32* count, CFUndef* frame, int32 position,
                              bool (CCurrPageMng::*canAdd)())
{
    if (!frame) return false;
    position = std::max(position, 0);
    if (position >= *count) return AppendTo(list, count, frame, canAdd);
    // Looked for before asking for room, so that a full list still answers true for a frame it
    // already holds, without an alert.
    if (Find(list, *count, frame) >= 0) return true;
    if (!(this->*canAdd)()) return false;
    InsertAt(list, count, position, frame);
    return true;
}

bool CCurrPageMng::RemoveFrame(CFUndef* frame)
{
    const int32 i = IndexOfFrame(frame);
    if (i < 0) return false;
    RemoveAt(list_, &count_, i);
    MarkModified();
    return true;
}

bool CCurrPageMng::CanAddGroupFrame()
{
    if (Room(groupCount_, kGroupCapacity)) return true;
    ShowOnce(kArmGroupsFull, kMsgGroupFrames, kMsgGroupsFull);
    return false;
}

bool CCurrPageMng::AddGroupFrame(CFUndef* group) { return AppendTo(groups_, &groupCount_, group, &CCurrPageMng::CanAddGroupFrame); }

bool CCurrPageMng::InsertGroupFrameAt(CFUndef* group, int32 position)
{
    return InsertInto(groups_, &groupCount_, group, position, &CCurrPageMng::CanAddGroupFrame);
}

bool CCurrPageMng::AppendTo(CFUndef** list, int32* count, CFUndef* frame, bool (CCurrPageMng::*canAdd)())
{
    if (!frame) return false;
    if (Find(list, *count, frame) >= 0) return true;
    if (!(this->*canAdd)()) return false;
    list[(*count)++] = frame;
    return true;
}

bool CCurrPageMng::RemoveGroupFrame(CFUndef* group)
{
    const int32 i = IndexOfGroupFrame(group);
    if (i < 0) return false;
    RemoveAt(groups_, &groupCount_, i);
    return true;
}

int32 CCurrPageMng::IndexOfFrame(const CFUndef* frame) const { return Find(list_, count_, frame); }
int32 CCurrPageMng::IndexOfFrameId(int32 id) const { return FindId(list_, count_, id); }
int32 CCurrPageMng::IndexOfGroupFrame(const CFUndef* group) const { return Find(groups_, groupCount_, group); }

CFUndef* CCurrPageMng::FindFrameById(int32 id) const
{
    const int32 i = FindId(list_, count_, id);
    return i < 0 ? nullptr : list_[i];
}

CFUndef* CCurrPageMng::FindGroupFrameById(int32 id) const
{
    const int32 i = FindId(groups_, groupCount_, id);
    return i < 0 ? nullptr : groups_[i];
}

// Searches from the top down, so the frontmost hit wins. The skip count leaves out that many
// frames at the top: with five frames and a skip of 2 the search begins at index 2.
CFUndef* CCurrPageMng::FrameAtPoint(plat::Point p, int32 skip) const
{
    for (int32 i = count_ - 1 - std::max(0, skip); i >= 0; --i)
        if (list_[i]->HitTest(p)) return list_[i];
    return nullptr;
}

// The keep value is the number of frames to leave in front. With five frames, keep 0 gives
// position 4 and keep 1 gives position 3; a larger keep stops at the bottom.
void CCurrPageMng::MoveFrameToFront(CFUndef* frame, int32 keep)
{
    const int32 i = IndexOfFrame(frame);
    if (i < 0) return;
    const int32 to = std::clamp(count_ - 1 - keep, 0, count_ - 1);
    // The target was worked out with the old count. After the removal the count is one less, so
    // the highest target is exactly the end of the list.
    RemoveAt(list_, &count_, i);
    InsertAt(list_, &count_, to, frame);
}

// Moves only toward the back: a position above the present one is ignored, as is a frame not in
// the list.
void CCurrPageMng::MoveFrameBackTo(CFUndef* frame, int32 position)
{
    const int32 i = IndexOfFrame(frame);
    if (i < 0 || position < 0 || position > i) return;
    RemoveAt(list_, &count_, i);
    InsertAt(list_, &count_, position, frame);
}

void CCurrPageMng::ShuffleFrameForward(CFUndef* frame, int32 keep)
{
    const int32 i = IndexOfFrame(frame);
    if (i < 0 || i + 1 >= count_ || i >= count_ - keep) return;
    std::swap(list_[i], list_[i + 1]);
}

// The index serves as a cursor. Start it at 0 and pass it back unchanged: after a hit it stands
// one behind the frame returned, and at the end it equals the count.
CFUndef* CCurrPageMng::FindNextTextFrame(int32* index) const
{
    for (int32 i = std::max(0, *index); i < count_; ++i) {
        if (list_[i]->GetKind() != kFrameKindText) continue;
        *index = i + 1;
        return list_[i];
    }
    *index = count_;
    return nullptr;
}

// Rebuilds a group's rectangle from the listed members, matching on the outermost group only. Id 0
// returns at once, since it would otherwise gather every ungrouped frame.
plat::Rect CCurrPageMng::GetGroupBounds(int32 groupId) const
{
    plat::Rect r;
    if (groupId == 0) return r;
    for (int32 i = 0; i < count_; ++i)
        if (OutermostGroup(list_[i]) == groupId) r = plat::Rect::Union(r, DocumentBounds(list_[i]));
    return r;
}

// A grouped frame is measured by its outermost group's frame. When that group frame is not listed,
// the frame's own rectangle is used.
plat::Rect CCurrPageMng::GetLinkedBounds(const CFUndef* frame) const
{
    const int32 group = OutermostGroup(frame);
    if (group != 0)
        if (CFUndef* g = FindGroupFrameById(group)) return DocumentBounds(g);
    return DocumentBounds(frame);
}

void CCurrPageMng::UpdateGroupFrames()
{
    for (int32 i = 0; i < groupCount_; ++i)
        if (auto* g = dynamic_cast<CFGroup*>(groups_[i])) g->FitToMembers(this);
}

// ======================================================================== every frame on display

void CCurrPageMng::SetRedrawState(int32 state)
{
    // State 0 lowers only frames at 1, and a frame marked 2 keeps its mark until it has been
    // painted. Other values are set on every frame.
    for (int32 i = 0; i < count_; ++i)
        if (state != 0 || list_[i]->RedrawState() == 1) list_[i]->SetRedrawState(uint8(state));
}

void CCurrPageMng::ClearChangeMarks()
{
    for (int32 i = 0; i < count_; ++i) list_[i]->MarkChanged(false, false);
}

void CCurrPageMng::MarkAllChanged()
{
    for (int32 i = 0; i < count_; ++i) {
        list_[i]->MarkChanged(true, false);
        list_[i]->Invalidate();
    }
}

void CCurrPageMng::RecomputeAll()
{
    for (int32 i = 0; i < count_; ++i) list_[i]->Recompute(true);
    for (int32 i = 0; i < groupCount_; ++i) groups_[i]->Recompute(true);
}

void CCurrPageMng::ShiftAllFrames(int32 dx, int32 dy, bool add)
{
    for (int32 i = 0; i < count_; ++i) {
        list_[i]->ShiftBy(plat::Point{dx, dy}, add, false);
        list_[i]->Recompute(false);
    }
}

void CCurrPageMng::SetCounterValues(int16 value)
{
    for (int32 i = 0; i < count_; ++i) {
        if (list_[i]->GetKind() != kFrameKindCounter) continue;
        list_[i]->SetCounterValue(value);
        list_[i]->MarkChanged(false, false);
        list_[i]->Recompute(true);
    }
}

// Each text box is invalidated first, and it flows again only if it has a story and that story
// loads. Other kinds of frame are passed over.
void CCurrPageMng::ReflowTextFrames()
{
    CGTxtMng* stories = document_ ? document_->Stories() : nullptr;
    for (int32 i = 0; i < count_; ++i) {
        const int16 kind = list_[i]->GetKind();
        if (kind != kFrameKindText && kind != kFrameKindFieldMemoText) continue;
        list_[i]->Invalidate();
        const int16 story = list_[i]->Placement().storyId;
        if (stories && story > 0 && stories->LoadById(uint16(story), kFrameShown) == 0 && document_->Frames())
            document_->Frames()->ReflowBox(list_[i]->Placement().frameId, false);
    }
}

void CCurrPageMng::LoadTextStories()
{
    CGTxtMng* stories = document_ ? document_->Stories() : nullptr;
    if (!stories) return;
    for (int32 i = 0; i < count_; ++i) {
        const int16 story = list_[i]->Placement().storyId;
        if (list_[i]->GetKind() == kFrameKindText && story > 0) stories->LoadById(uint16(story), kFrameShown);
    }
}

// Stores two orders: the position in the whole list, and a position counted separately for each
// side. With frames on sides 0, 1, 0 the first runs 0, 1, 2 and the second 0, 0, 1. The frames
// must belong to shown pages, as GetSideOfPage raises an alert for others.
void CCurrPageMng::RenumberZOrder()
{
    int16 perSide[kSides] = {0, 0};
    for (int32 i = 0; i < count_; ++i) {
        CFUndef* f = list_[i];
        f->SetZIndex(int16(i), 1);
        const int32 side = GetSideOfPage(f->Placement().pageId);
        f->SetZIndex(perSide[side]++, 0);
    }
}

void CCurrPageMng::DrawFrames(plat::Dc& dc, bool clip, const plat::Rect* within)
{
    drawnSinceReflow_ = 0;
    // The clips of all frames in one pass from the top, keeping the union of the opaque frames
    // seen so far, rather than one pass over the frames above for every frame.
    if (clip) {
        // One empty slot per frame. A frame that is not due, or whose outline cannot be had, keeps
        // the empty slot, and GetFrameClipRegion then works out its clip on its own.
        drawClips_.assign(size_t(count_), plat::HRgn{});
        const plat::HRgn above = plat::CreateRectRgn(0, 0, 0, 0);
        const plat::HRgn outline = plat::CreateRectRgn(0, 0, 0, 0);
        for (int32 i = count_ - 1; above && outline && i >= 0; --i) {
            CFUndef* f = list_[i];
            if (!f->GetOutlineRegion(outline)) continue;
            // Only frames due for drawing need a clip, but opaque ones join the union whether due
            // or not, since they cover what lies beneath either way.
            if (f->RedrawState() != 0) {
                plat::HRgn mine = plat::CreateRectRgn(0, 0, 0, 0);
                if (mine) plat::CombineRgn(mine, outline, above, plat::RGN_DIFF);
                drawClips_[size_t(i)] = mine;
            }
            if (IsOpaque(f)) plat::CombineRgn(above, above, outline, plat::RGN_OR);
        }
        if (above) plat::DeleteObject(above);
        if (outline) plat::DeleteObject(outline);
    }
    // Painted from the bottom up, so higher frames land on top. The area is compared with the ink
    // bounds, so a thick or turned border that reaches into it is enough to have the frame drawn.
    for (int32 i = 0; i < count_; ++i)
        if (list_[i]->RedrawState() != 0 && (!within || Meets(InkBoundsOf(list_[i]), *within))) list_[i]->Draw(dc, clip);
    // The clips hold for this pass alone, since any move or reorder would make them wrong; with
    // the list emptied, GetFrameClipRegion computes afresh.
    for (plat::HRgn r : drawClips_)
        if (r) plat::DeleteObject(r);
    drawClips_.clear();
    DrawAllHandles(dc);
}

// Starts at 1, as the bottom frame has nothing beneath it. Only frames that are shown and visible
// count as lying below.
bool CCurrPageMng::MaskMixOverlaps() const
{
    for (int32 i = 1; i < count_; ++i) {
        if (!list_[i]->DrawsWithMaskMix()) continue;
        const plat::Rect top = ScreenBoundsOf(list_[i], 0);
        for (int32 j = 0; j < i; ++j) {
            const CFUndef* below = list_[j];
            if (!below->IsShown() || !below->Attributes().visible) continue;
            if (!plat::Rect::Intersect(top, ScreenBoundsOf(below, 0)).IsEmpty()) return true;
        }
    }
    return false;
}

bool CCurrPageMng::IsOpaque(const CFUndef* frame)
{
    // A frame covers what lies below when it is on display and has a background colour; a line,
    // an arc or a curve paints only its stroke, however large the outline it is hit within.
    const FrameAttributes& a = frame->Attributes();
    switch (frame->GetKind()) {
    case kFrameKindLine:
    case kFrameKindArc:
    case kFrameKindBezier:
        return false;
    default:
        // A background value of 16 or more cuts nothing from the frames below. HasFill is a
        // different test: it also accepts a fill pattern without a background colour, and it
        // ignores visibility.
        return frame->IsShown() && a.visible && a.backgroundColor < 16;
    }
}

// The caller owns the region returned and deletes it. It is the frame's outline less the opaque
// frames above; a frame not in the list gets its plain outline.
plat::HRgn CCurrPageMng::GetFrameClipRegion(CFUndef* frame)
{
    const int32 index = IndexOfFrame(frame);
    if (index >= 0 && size_t(index) < drawClips_.size() && drawClips_[size_t(index)]) {
        // Hands out a copy, because DrawFrames deletes its stored clips at the end of the pass.
        const plat::HRgn copy = plat::CreateRectRgn(0, 0, 0, 0);
        if (copy) plat::CombineRgn(copy, drawClips_[size_t(index)], plat::HRgn{}, plat::RGN_COPY);
        return copy;
    }
    const plat::HRgn clip = frame->CreateOutlineRegion(false);
    if (!clip) return clip;
    if (index < 0) return clip;
    const plat::HRgn above = plat::CreateRectRgn(0, 0, 0, 0);
    if (!above) return clip;
    for (int32 i = index + 1; i < count_; ++i) {
        CFUndef* f = list_[i];
        if (!IsOpaque(f) || !f->GetOutlineRegion(above)) continue;
        plat::CombineRgn(clip, clip, above, plat::RGN_DIFF);
    }
    plat::DeleteObject(above);
    return clip;
}

// A region passed in is cut down in place and returned, so it remains the same handle. With a null
// one, a new region is made from the view's client rectangle, and the caller has to delete it.
plat::HRgn CCurrPageMng::GetUncoveredRegion(plat::HRgn region)
{
    plat::HRgn out = region;
    if (!out) {
        plat::Rect client{0, 0, 0, 0};
        LabelViewLink* view = ViewOf(document_);
        if (view) view->GetLogicalClientRect(&client);
        out = plat::CreateRectRgn(client.left, client.top, client.right, client.bottom);
        if (!out) return out;
    }
    const plat::HRgn outline = plat::CreateRectRgn(0, 0, 0, 0);
    if (!outline) return out;
    for (int32 i = 0; i < count_; ++i)
        if (IsOpaque(list_[i]) && list_[i]->GetOutlineRegion(outline))
            plat::CombineRgn(out, out, outline, plat::RGN_DIFF);
    plat::DeleteObject(outline);
    return out;
}

// Leaves every frame at state 1, so a later plain repaint draws them all, whereas Redraw first
// lowers 1 to 0 and then picks out what it needs. While handles are held back, the states stay
// untouched as well.
void CCurrPageMng::DrawAllHandles(plat::Dc& dc)
{
    if (!handlesAllowed_) return;
    for (int32 i = 0; i < count_; ++i) {
        list_[i]->DrawHandles(dc, true);
        list_[i]->SetRedrawState(1);
    }
    for (int32 i = 0; i < groupCount_; ++i) {
        groups_[i]->DrawHandles(dc, true);
        groups_[i]->SetRedrawState(1);
    }
}

// A box that is null or not listed leaves an empty list, with the count already reset, so the
// frames of an earlier box cannot be taken for its own.
void CCurrPageMng::CollectFramesAbove(CFUndef* box)
{
    RunaroundList& r = Runaround();
    r.count = 0;
    r.boxId = box ? box->Placement().frameId : 0;
    const int32 at = IndexOfFrame(box);
    if (at < 0) return;
    const plat::Rect bounds = ScreenBoundsOf(box, 0);
    for (int32 i = at + 1; i < count_; ++i)
        if (Meets(ScreenBoundsOf(list_[i], 0), bounds)) r.frames[r.count++] = list_[i];
}

void CCurrPageMng::RefreshDataFrames()
{
    bool any = false;
    for (int32 i = 0; i < count_; ++i) {
        CFUndef* f = list_[i];
        switch (f->GetKind()) {
        case kFrameKindText: case kFrameKindBarcode: case kFrameKindQuickAddress: case kFrameKindField:
        case kFrameKindFieldPicture: case kFrameKindFieldMemoPicture: case kFrameKindFieldMemoText: break;
        default: continue;
        }
        // Frames that do not show record data look the same for every record and are left alone.
        if (!f->Placement().showRecordData) continue;
        f->MarkChanged(true, false);
        f->Invalidate();
        // Text frames are left out here; they are only invalidated, and the Redraw below lets the
        // text boxes flow again.
        if (f->GetKind() != kFrameKindText) f->Recompute(true);
        any = true;
    }
    if (!any) return;
    // Showing another record is no edit: the document keeps its modified flag.
    const bool modified = document_ && document_->IsModified();
    Redraw(false, true, true);
    if (document_) document_->SetModifiedFlag(modified);
}

// ======================================================================== pages

void CCurrPageMng::LoadShownFrames()
{
    CFrames* frames = document_ ? document_->Frames() : nullptr;
    if (!frames) return;
    // Collects by page id, so LoadPageState must have set the ids beforehand. The collection lives
    // in CFrames and is compacted before the two lists are filled from it.
    frames->CollectShownFrames(id_[0], id_[1], CellOrigin(0), CellOrigin(1), kFrameOnPage, true);
    CFrames::CompactCollectedFrames();
    count_ = CFrames::FillDisplayList(list_, kDisplayCapacity, false);
    // Appends behind the groups already present, unlike the frame list, which is filled from the
    // start; LoadShownPages therefore resets both counts first.
    groupCount_ = CFrames::AppendCollectedGroups(groups_, groupCount_, kGroupCapacity - 1);
}

void CCurrPageMng::ShowPasteboardFrames()
{
    CPasteboardFrames* board = document_ ? document_->PasteboardFrames() : nullptr;
    if (!board) return;
    board->PushOffCells(id_, cells_);
    // Below every page frame, in the pasteboard's order.
    int32 at = 0;
    for (int16 i = 0; i < board->FrameCount(); ++i) {
        CFUndef* f = board->FrameAt(i);
        // A frame already on display is skipped and does not advance the insert position, so the
        // others keep their order without gaps.
        if (IndexOfFrame(f) >= 0) continue;
        if (!CanAddFrame()) break;
        // Inserted directly and not through InsertFrameAt, which can end in AddFrame and would
        // then mark the document as modified merely for showing it.
        InsertAt(list_, &count_, at++, f);
    }
    for (int16 i = 0; i < board->GroupCount(); ++i) AddGroupFrame(board->GroupAt(i));
}

// The order matters: page state supplies the ids for collecting frames, stories are loaded before
// the text flows, and zoom is settled before frames are recomputed. Every frame starts at state 2,
// so the first drawing paints them all.
int32 CCurrPageMng::LoadShownPages(bool withPasteboard)
{
    count_ = 0;
    groupCount_ = 0;
    LoadPageState();
    LoadShownFrames();
    if (withPasteboard) ShowPasteboardFrames();
    LoadTextStories();
    SetRedrawState(2);
    RecomputeAll();
    if (CFrames* frames = document_ ? document_->Frames() : nullptr) frames->ReflowShownBoxes(true);
    messageArming_ = 255;
    return 0;
}

// Saves the shown pages, if there are any, and then lets go of their stories and frames.
int32 CCurrPageMng::UnloadShownPages()
{
    if (number_[0] != kNoPageNumber || number_[1] != kNoPageNumber) {
        // Each step feeds the next. Placement decides page or pasteboard, detaching reads that
        // location, renumbering then sees only frames on a page, and the page records take the
        // frame counts made in the first step.
        StorePagePlacement();
        DetachPasteboardFrames();
        RenumberZOrder();
        SavePageState();
    }
    CFrames* frames = document_ ? document_->Frames() : nullptr;
    CGTxtMng* stories = document_ ? document_->Stories() : nullptr;
    if (frames) frames->MarkShownFrames();
    if (stories) stories->ClearMarks();
    // The lists are emptied before stories and frames are unloaded, so they hold no pointer to a
    // frame that is gone.
    ForgetShownPages();
    if (stories) stories->UnloadAll(0);
    if (frames) frames->UnloadOtherFrames();
    return 0;
}

// Decides for each frame whether it lies on a shown page or the pasteboard, and moves those on a
// page from display to page coordinates. It must run once per unloading, as a second run would
// take the cell origin off again.
void CCurrPageMng::StorePagePlacement()
{
    CFrames* frames = document_ ? document_->Frames() : nullptr;
    auto place = [frames](CFUndef* f, int32 page, uint8 location) {
        if (frames) frames->SetFramePage(f, page, location);
        else f->SetPagePlacement(page, location);
    };
    frameCount_[0] = frameCount_[1] = 0;
    // Groups come first, because members take page and location from their group frame. A group
    // therefore stays together even when one member alone would lie on another page or outside.
    for (int32 i = 0; i < groupCount_; ++i) {
        CFUndef* g = groups_[i];
        if (auto* group = dynamic_cast<CFGroup*>(g)) group->FitToMembers(this);
        uint8 location = kFrameOnPasteboard;
        // Determined while the group still has display coordinates, the ones the cells are given
        // in; the shift below comes after.
        const int32 page = PageAtRect(DocumentBounds(g), &location);
        place(g, page, location);
        if (location == kFrameOnPage) g->ShiftBy(CellOrigin(GetSideOfPage(page)), false, true);
    }
    for (int32 i = 0; i < count_; ++i) {
        CFUndef* f = list_[i];
        const int32 groupId = OutermostGroup(f);
        uint8 location = kFrameOnPasteboard;
        int32 page = kNoPageId;
        if (groupId != 0) {
            if (CFUndef* g = FindGroupFrameById(groupId)) {
                page = g->Placement().pageId;
                location = g->Placement().location;
            } else {
                ShowOnce(kArmGroupMissing, kMsgGroupCurrentPage, kMsgGroupMissing);
                page = PageAtRect(GetGroupBounds(groupId), &location);
            }
        } else {
            page = PageAtRect(DocumentBounds(f), &location);
        }
        place(f, page, location);
        // Pasteboard frames are neither shifted nor counted, so they keep their display
        // coordinates.
        if (location != kFrameOnPage) continue;
        const int32 side = GetSideOfPage(page);
        f->ShiftBy(CellOrigin(side), false, true);
        ++frameCount_[side];
    }
}

// Empties the pasteboard list and fills it again from the frames whose location says pasteboard.
// The result counts frames only, not group frames.
int32 CCurrPageMng::DetachPasteboardFrames()
{
    CPasteboardFrames* board = document_ ? document_->PasteboardFrames() : nullptr;
    if (board) board->Clear();
    // Bottom up into the pasteboard list, so that it keeps the drawing order.
    auto detach = [](CFUndef** list, int32* count, auto&& add) {
        int32 n = 0;
        for (int32 i = 0; i < *count;) {
            if (list[i]->Placement().location != kFrameOnPasteboard) {
                ++i;
                continue;
            }
            add(list[i]);
            // The next element slides into this index, so the index is not advanced after a
            // removal.
            RemoveAt(list, count, i);
            ++n;
        }
        return n;
    };
    const int32 detached = detach(list_, &count_, [board](CFUndef* f) {
        if (board) board->AddFrame(f);
    });
    detach(groups_, &groupCount_, [board](CFUndef* g) {
        if (board) board->AddGroupFrame(g);
    });
    return detached;
}

int32 CCurrPageMng::GetSideOfPage(int32 pageId) const
{
    for (int32 s = 0; s < kSides; ++s)
        if (id_[s] != kNoPageId && id_[s] == pageId) return s;
    ShowInfoAlert(" GetIndex Error .....", 0);
    // An unknown page falls to side 0 unless side 1 is the only one shown, so the result can
    // always be used as an index.
    return number_[0] == kNoPageNumber && number_[1] != kNoPageNumber ? 1 : 0;
}

int16 CCurrPageMng::GetPageNumberOfPage(int32 pageId) const
{
    for (int32 s = 0; s < kSides; ++s)
        if (id_[s] != kNoPageId && id_[s] == pageId) return number_[s];
    ShowInfoAlert(" GetPageNumber Error .....", 0);
    return 0;
}

// Side 0 is tried first, so a rectangle that reaches into both cells belongs to side 0. Overlap is
// enough; the rectangle need not lie wholly inside the cell.
int32 CCurrPageMng::PageAtRect(const plat::Rect& r, uint8* location) const
{
    for (int32 s = 0; s < kSides; ++s) {
        if (number_[s] == kNoPageNumber || !Meets(cells_[s], r)) continue;
        if (location) *location = kFrameOnPage;
        return id_[s];
    }
    if (location) *location = kFrameOnPasteboard;
    return kNoPageId;
}

// Puts the frames into cell mode at a zoom of 1 to 1, without recomputing them. It takes the
// single save slot of PushZoom, so EndCellDrawing has to follow before anything else pushes a
// zoom.
void CCurrPageMng::BeginCellDrawing(int16 cellValue, int16 pageNumber)
{
    int32 side = 0;
    if (number_[0] != pageNumber) {
        if (number_[1] == pageNumber) side = 1;
        else ShowInfoAlert(" GetPIndex Error .....", 0);
    }
    cellOrigin_ = CellOrigin(side);
    PushZoom(false, 1, 1);
    for (int32 i = 0; i < count_; ++i) list_[i]->SetCellMode(true, cellValue, cellOrigin_.x, cellOrigin_.y);
}

void CCurrPageMng::EndCellDrawing(int16 pageNumber)
{
    (void)pageNumber; // the origin is the one the drawing began with
    RestoreZoom(false);
    for (int32 i = 0; i < count_; ++i) list_[i]->SetCellMode(false, 0, cellOrigin_.x, cellOrigin_.y);
}

// ======================================================================== redrawing

bool CCurrPageMng::HasFill(const CFUndef* frame)
{
    const FrameAttributes& a = frame->Attributes();
    return a.backgroundColor != 255 || a.fillPattern != 1;
}

bool CCurrPageMng::IsTextBox(const CFUndef* frame)
{
    const int16 kind = frame->GetKind();
    return kind == kFrameKindText || kind == kFrameKindFieldMemoText;
}

// A text box whose text runs around the frames above it.
bool CCurrPageMng::WrapsText(const CFUndef* box) { return IsTextBox(box) && box->Placement().runaroundOff == 0; }

plat::Rect CCurrPageMng::ScreenBoundsOf(const CFUndef* frame, int16 which)
{
    plat::Rect r;
    frame->GetBounds(&r, which, true);
    return r;
}

plat::Rect CCurrPageMng::InkBoundsOf(const CFUndef* frame)
{
    // The frame's rectangle and its corners as turned, with a pen's width all round.
    plat::Rect r = ScreenBoundsOf(frame, 0);
    FrameQuad q;
    frame->GetCorners(&q, false, true);
    for (const plat::Point& p : q.corner)
        r = {std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y)};
    // The line width can be negative, hence the absolute value. A width that comes to 3 on screen
    // widens the rectangle by 4 on every side.
    const int32 pen = std::max<int32>(frame->DocToScreenValue(std::abs(int32(frame->Attributes().geometry.lineWidth))), 0) + 1;
    r.Inflate(pen, pen);
    return r;
}

// Takes view coordinates and converts a copy to device units for the view; without a view it does
// nothing.
void CCurrPageMng::InvalidateViewRect(const plat::Rect& viewRect)
{
    LabelViewLink* view = ViewOf(document_);
    if (!view) return;
    plat::Rect r = viewRect;
    view->RectToDevice(&r);
    view->ShowSurfaceChanged(r);
}

void CCurrPageMng::UpdateViewNow()
{
    if (LabelViewLink* view = ViewOf(document_)) view->UpdateNow();
}

void CCurrPageMng::Redraw(bool eraseHandles, bool noUpdate, bool compare)
{
    // Lowers the 1 left by the last drawing of handles but keeps a 2, so marks from an earlier
    // call with noUpdate are still painted.
    SetRedrawState(0);
    // The ground the frames left is handled first, then the ground they cover now. The change
    // marks must last through both passes, since they select the frames, and are cleared only
    // afterwards.
    InvalidateChangedFrames(compare ? kRedrawLeft | kRedrawCompare : kRedrawLeft);
    InvalidateChangedFrames(compare ? kRedrawCovers | kRedrawCompare : kRedrawCovers);
    ClearChangeMarks();
    // Reflowing can change boxes that no one edited, so a further pass picks those up by their
    // content alone.
    if (CFrames* frames = document_ ? document_->Frames() : nullptr; frames && frames->ReflowShownBoxes(false)) {
        InvalidateChangedFrames(kRedrawContent);
        ClearChangeMarks();
    }
    // The runaround list was gathered for a layout that may be out of date, so it is detached from
    // its box.
    Runaround().boxId = 0;
    MarkModified();
    drawnSinceReflow_ = 1;
    if (noUpdate) return;
    LabelViewLink* view = ViewOf(document_);
    if (eraseHandles && view) {
        plat::Dc& dc = view->CurrentDc();
        for (int32 i = 0; i < count_; ++i) list_[i]->DrawHandles(dc, true);
        for (int32 i = 0; i < groupCount_; ++i) groups_[i]->DrawHandles(dc, true);
    }
    // The update paints through DrawFrames, which ends by drawing handles. Holding them back keeps
    // them from being drawn twice; they follow once, after everything is painted, and that also
    // sets the states to 1.
    handlesAllowed_ = 0;
    UpdateViewNow();
    handlesAllowed_ = 1;
    if (view) DrawAllHandles(view->CurrentDc());
}

void CCurrPageMng::InvalidateChangedFrames(int32 mode)
{
    const bool compare = (mode & kRedrawCompare) != 0;
    const int32 base = mode & ~kRedrawCompare;
    // The modes for ground left behind measure with rectangle 1, the others with rectangle 0, the
    // one used for current positions throughout.
    const int16 which = base == kRedrawLeft || base == kRedrawLeftNoWrap ? 1 : 0;
    for (int32 i = 0; i < count_; ++i) {
        CFUndef* f = list_[i];
        if (!f->IsChanging()) continue;
        plat::Rect area = ScreenBoundsOf(f, which);
        int32 m = base;
        // Equal rectangles mean the frame neither moved nor changed size, so painting its content
        // is enough, and text flowing around it is not disturbed.
        if (compare && area == ScreenBoundsOf(f, int16(which == 1 ? 0 : 1))) m = kRedrawContent;
        // Grown by one, so the outer ring of a border goes with the frame.
        area.Inflate(1, 1);
        InvalidateViewRect(area);
        MarkRectForRedraw(i, area, m);
    }
}

// Marks the listed frames on one side of the index, excluding the index itself. With opaqueRule
// filled frames are passed over, except lines and arcs, which do not cover the area whatever their
// fill says.
void CCurrPageMng::MarkFramesInRect(const plat::Rect& r, int32 index, bool above, bool opaqueRule)
{
    const int32 from = above ? index + 1 : 0;
    const int32 to = above ? count_ : std::min(index, count_);
    for (int32 i = std::max(0, from); i < to; ++i) {
        CFUndef* f = list_[i];
        const int16 kind = f->GetKind();
        if (opaqueRule && HasFill(f) && kind != kFrameKindLine && kind != kFrameKindArc) continue;
        if (Meets(ScreenBoundsOf(f, 0), r)) f->SetRedrawState(2);
    }
}

// Spreads one changed area to the neighbours. Frames above are marked in every mode. For ground
// left behind, everything below is marked; otherwise what lies below matters only when the changed
// frame has no fill and lets it show through.
void CCurrPageMng::MarkRectForRedraw(int32 index, const plat::Rect& r, int32 mode)
{
    CFUndef* changed = FrameAt(index);
    if (!changed) return;
    MarkFramesInRect(r, index, true, true);
    if (mode == kRedrawContent) {
        InvalidateViewRect(r);
        if (!HasFill(changed)) MarkFramesInRect(r, index, false, false);
        return;
    }
    // Runaround counts for moved or resized frames alone: the content mode has returned already,
    // and kRedrawLeftNoWrap rules it out.
    const bool wraps = changed->Placement().runaroundMode != 0 && mode != kRedrawLeftNoWrap;
    if (mode == kRedrawCovers) {
        if (!HasFill(changed)) MarkFramesInRect(r, index, false, false);
    } else if (mode == kRedrawLeft || mode == kRedrawLeftNoWrap) {
        MarkFramesInRect(r, index, false, false);
    } else {
        return;
    }
    if (!wraps) return;
    // The text of the boxes below runs around the frame: it flows anew.
    for (int32 j = 0; j < index; ++j) {
        CFUndef* box = list_[j];
        if (!WrapsText(box)) continue;
        plat::Rect area = ScreenBoundsOf(box, 0);
        if (!Meets(area, r)) continue;
        box->SetRedrawState(2);
        box->Invalidate();
        // A box from 10 to 110 shrinks to 11 to 109, so a neighbour that overlaps it by a single
        // unit at the edge is not marked.
        area.Inflate(-1, -1);
        // The content mode returns before this loop, so the call goes one level deep and cannot
        // chase boxes around in a circle.
        MarkRectForRedraw(j, area, kRedrawContent);
    }
}

// Marks the frames that overlap this one, above or below, and returns the union of the text boxes
// that must flow again. Without runaround on the frame nothing happens unless forced, and the
// result is then an empty rectangle.
plat::Rect CCurrPageMng::MarkOverlapsOfFrame(CFUndef* frame, bool above, bool force)
{
    plat::Rect reflowed;
    const int32 at = IndexOfFrame(frame);
    if (at < 0 || (frame->Placement().runaroundMode == 0 && !force)) return reflowed;
    const plat::Rect bounds = ScreenBoundsOf(frame, 0);
    const int32 from = above ? at + 1 : 0;
    const int32 to = above ? count_ : at;
    for (int32 j = from; j < to; ++j) {
        CFUndef* f = list_[j];
        plat::Rect area = ScreenBoundsOf(f, 0);
        if (!Meets(area, bounds)) continue;
        f->SetRedrawState(2);
        if (!WrapsText(f)) continue;
        f->Invalidate();
        reflowed = plat::Rect::Union(reflowed, area);
        area.Inflate(-1, -1);
        MarkRectForRedraw(j, area, kRedrawContent);
    }
    return reflowed;
}

void CCurrPageMng::MarkFramesOverlapping(CFUndef* frame, bool above)
{
    const int32 at = IndexOfFrame(frame);
    if (at < 0) return;
    plat::Rect area = ScreenBoundsOf(frame, 0);
    area.Inflate(1, 1);
    // Passes no opaque rule, so filled frames are marked too.
    MarkFramesInRect(area, at, above, false);
}

// Paints the frames above again after something below them was drawn straight to the view. It does
// nothing without a view, while the view's DcDepth is 0 or more, or when it is already running.
void CCurrPageMng::DrawFramesInFront(CFUndef* frame, const plat::Rect& screenArea)
{
    LabelViewLink* view = ViewOf(document_);
    const int32 at = IndexOfFrame(frame);
    if (!view || view->DcDepth() >= 0 || at < 0 || drawingInFront_) return;
    std::vector<CFUndef*> inFront;
    for (int32 i = at + 1; i < count_; ++i)
        if (!plat::Rect::Intersect(ScreenBoundsOf(list_[i], 0), screenArea).IsEmpty()) inFront.push_back(list_[i]);
    if (inFront.empty()) return;
    // Their own drawing may draw a text box's lines again: those come back here, to nothing.
    drawingInFront_ = 1;
    plat::Dc& dc = view->CurrentDc();
    plat::Rect device = screenArea;
    // Clip regions are measured in device units, so the area is converted first.
    view->RectToDevice(&device);
    const int32 saved = dc.SaveDC();
    if (const plat::HRgn clip = plat::CreateRectRgn(device.left, device.top, device.right, device.bottom)) {
        // GDI keeps its own copy of a clip region, so this one can be deleted at once. RestoreDC
        // later removes the clip from the context.
        dc.SelectClipRgn(clip);
        plat::DeleteObject(clip);
    }
    for (CFUndef* f : inFront) f->Draw(dc, true);
    dc.RestoreDC(saved);
    view->ShowSurfaceChanged(device);
    drawingInFront_ = 0;
}

// ======================================================================== guides

int32 CCurrPageMng::SideForGuides(plat::Point viewPoint, plat::Point* cellPoint) const
{
    int32 side = -1;
    for (int32 s = 0; s < kSides && side < 0; ++s)
        if (number_[s] != kNoPageNumber) side = s;
    if (side < 0) return -1;
    const plat::Point p{ScaleToDocument(viewPoint.x, zoom_), ScaleToDocument(viewPoint.y, zoom_)};
    const plat::Rect& cell = cells_[side];
    if (!cell.Contains(p)) return -1;
    *cellPoint = plat::Point{p.x - cell.left, p.y - cell.top};
    return side;
}

void CCurrPageMng::CountGuides(int32* vertical, int32* horizontal) const
{
    *vertical = *horizontal = 0;
    int32 side = -1;
    for (int32 s = 0; s < kSides && side < 0; ++s)
        if (number_[s] != kNoPageNumber) side = s;
    if (side < 0) return;
    for (const GuideEntry& g : guides_[side]) {
        if (g.type == kGuideVertical) ++*vertical;
        else if (g.type == kGuideHorizontal) ++*horizontal;
    }
}

// Gives the smaller of the first guide's position and the least distance between guides in
// neighbouring slots. Positions 100, 150 and 230 give min(100, 50, 80) = 50; a single guide gives
// its position, none gives 0. Slots are taken in stored order, not sorted.
void CCurrPageMng::GetGuideSpacing(int32* vertical, int32* horizontal) const
{
    *vertical = *horizontal = 0;
    int32 side = -1;
    for (int32 s = 0; s < kSides && side < 0; ++s)
        if (number_[s] != kNoPageNumber) side = s;
    if (side < 0) return;
    for (uint8 type : {kGuideVertical, kGuideHorizontal}) {
        int32* out = type == kGuideVertical ? vertical : horizontal;
        bool first = true;
        int32 previous = 0;
        for (const GuideEntry& g : guides_[side]) {
            if (g.type != type) continue;
            if (first) *out = g.position;
            else *out = std::min(*out, std::abs(g.position - previous));
            first = false;
            previous = g.position;
        }
    }
}

bool CCurrPageMng::FindGuideNear(plat::Point viewPoint, int32* side, int32* index, uint8 type, int32 tolerance) const
{
    plat::Point p;
    const int32 s = SideForGuides(viewPoint, &p);
    if (s < 0) return false;
    // The first slot within reach wins, not the nearest guide. The distance must be below the
    // tolerance: with 9, a guide 8 units away is found and one 9 units away is not. Type 0 accepts
    // both kinds.
    for (int32 i = 0; i < kGuidesPerPage; ++i) {
        const GuideEntry& g = guides_[s][i];
        if (g.type == kGuideUnused || (type != 0 && g.type != type)) continue;
        const int32 d = (g.type == kGuideVertical ? p.x : p.y) - g.position;
        if (std::abs(d) >= tolerance) continue;
        if (side) *side = s;
        if (index) *index = i;
        return true;
    }
    return false;
}

void CCurrPageMng::SnapToGuides(plat::Point viewPoint, plat::Point* out) const
{
    *out = viewPoint;
    // At the 25 percent level one screen step spans more document units, so the reach is doubled
    // there.
    const int32 tolerance = zoom_.level == kZoom25 ? kSnapTolerance25 : kSnapTolerance;
    int32 side = 0, index = 0;
    // The axes are independent: a horizontal guide sets y, a vertical one sets x, and a point near
    // both lands on the crossing. Both searches use the original point, so the first snap cannot
    // influence the second.
    if (FindGuideNear(viewPoint, &side, &index, kGuideHorizontal, tolerance))
        out->y = ScaleToScreen(guides_[side][index].position + cells_[side].top, zoom_);
    if (FindGuideNear(viewPoint, &side, &index, kGuideVertical, tolerance))
        out->x = ScaleToScreen(guides_[side][index].position + cells_[side].left, zoom_);
}

bool CCurrPageMng::AddGuide(uint8 type, plat::Point viewPoint)
{
    if (type != kGuideVertical && type != kGuideHorizontal) return false;
    plat::Point p;
    const int32 side = SideForGuides(viewPoint, &p);
    if (side < 0) return false;
    // The first free slot takes the guide; when all are used, the result is false and nothing
    // changes.
    for (GuideEntry& g : guides_[side]) {
        if (g.type != kGuideUnused) continue;
        g.type = type;
        g.position = int16(std::clamp<int32>(type == kGuideVertical ? p.x : p.y, INT16_MIN, INT16_MAX));
        RefreshGuides();
        return true;
    }
    return false;
}

bool CCurrPageMng::PickUpGuide(plat::Point viewPoint)
{
    int32 side = 0, index = 0;
    if (!FindGuideNear(viewPoint, &side, &index, 0, kPickUpTolerance)) return false;
    // Read before the slot is emptied, since the drag still needs the kind. The guide leaves its
    // slot first, so it is not drawn in its old place during the drag.
    const bool vertical = guides_[side][index].type == kGuideVertical;
    guides_[side][index] = GuideEntry{};
    RefreshGuides();
    DragGuide(viewPoint, vertical);
    return true;
}

void CCurrPageMng::DragGuide(plat::Point viewPoint, bool vertical)
{
    if (LabelViewLink* view = ViewOf(document_)) view->DragGuide(viewPoint, vertical);
}

// Replaces all guides of the first shown page by a regular grid, and returns 0 only when no page
// is shown. A step of 0 or less yields no guides of that kind.
int32 CCurrPageMng::MakeGuideGrid(int32 xStep, int32 yStep)
{
    int32 side = -1;
    for (int32 s = 0; s < kSides && side < 0; ++s)
        if (number_[s] != kNoPageNumber) side = s;
    if (side < 0) return 0;
    GuideEntry* guides = guides_[side];
    for (int32 i = 0; i < kGuidesPerPage; ++i) guides[i] = GuideEntry{};
    if (xStep == 0 && yStep == 0) return 1;
    MarkModified();
    const int32 width = cells_[side].Width();
    const int32 height = cells_[side].Height();
    int32 x = xStep, y = yStep;
    // The limit itself is excluded, so no guide falls on the far edge of the cell. Given enough
    // slots, height 500 with step 200 gets guides at 200 and 400, and width 1000 with step 300
    // gets 300, 600 and 900.
    auto left = [](int32 at, int32 step, int32 limit) { return step > 0 && at < limit; };
    // Slots alternate horizontal, vertical; a kind that has run out leaves its slots unused.
    for (int32 slot = 0; slot < kGuidesPerPage && (left(y, yStep, height) || left(x, xStep, width)); slot += 2) {
        if (left(y, yStep, height)) {
            guides[slot] = GuideEntry{int16(y), kGuideHorizontal, 0};
            y += yStep;
        }
        if (slot + 1 < kGuidesPerPage && left(x, xStep, width)) {
            guides[slot + 1] = GuideEntry{int16(x), kGuideVertical, 0};
            x += xStep;
        }
    }
    RefreshGuides();
    return 1;
}

void CCurrPageMng::RefreshGuides()
{
    if (LabelViewLink* view = ViewOf(document_)) view->RedrawSurface();
    MarkModified();
}

// ======================================================================== alignment links

void CCurrPageMng::AlignToLink(CFUndef* reference, CFUndef* frame, int32 axis, int32 mode)
{
    if (!reference || !frame || mode < 1 || mode > 3) return;
    const plat::Rect r = GetLinkedBounds(reference);
    const plat::Rect f = GetLinkedBounds(frame);
    const bool x = axis == 1;
    const int32 rNear = x ? r.left : r.top, rFar = x ? r.right : r.bottom;
    const int32 fNear = x ? f.left : f.top, fFar = x ? f.right : f.bottom;
    int64 d = 0;
    if (mode == 1) d = int64(rNear) - fNear;
    else if (mode == 2) d = (int64(rNear) + rFar) / 2 - (int64(fNear) + fFar) / 2;
    else d = int64(rFar) - fFar;
    const int32 offset = plat::ClampToInt32(d);
    // Only this frame moves, although the distance may have been measured from its group's
    // rectangle.
    frame->MoveBy(x ? plat::Point{offset, 0} : plat::Point{0, offset}, 0, false);
    frame->Recompute(true);
}

bool CCurrPageMng::ApplyAlignLinks()
{
    auto find = [this](int32 id) -> CFUndef* {
        if (id == 0) return nullptr;
        if (CFUndef* f = FindFrameById(id)) return f;
        return FindGroupFrameById(id);
    };
    bool any = false;
    for (int32 i = 0; i < count_; ++i) {
        int16 hId = 0, vId = 0, hMode = 0, vMode = 0;
        list_[i]->GetAlignLinks(&hId, &vId, &hMode, &vMode);
        CFUndef* xRef = find(hId);
        CFUndef* yRef = find(vId);
        // Both references must be on display; a frame with just one of them is not moved on either
        // axis.
        if (!xRef || !yRef) continue;
        // Group frames are fitted once, before the first move, so that links measure from current
        // group rectangles, and again after the loop to follow the moved members. With no linked
        // frame, both fittings are skipped.
        if (!any) UpdateGroupFrames();
        AlignToLink(xRef, list_[i], 1, hMode);
        AlignToLink(yRef, list_[i], 2, vMode);
        any = true;
    }
    if (!any) return false;
    UpdateGroupFrames();
    // Moved frames can change how text runs around them, so the text boxes flow anew once all the
    // moves are done.
    ReflowTextFrames();
    return true;
}

void CCurrPageMng::ClearAlignLinksTo(int32 xReference, int32 yReference)
{
    auto refersTo = [xReference, yReference](int16 id) { return id != 0 && (id == xReference || id == yReference); };
    auto clear = [&](CFUndef* f) {
        int16 hId = 0, vId = 0, hMode = 0, vMode = 0;
        f->GetAlignLinks(&hId, &vId, &hMode, &vMode);
        // One matching axis clears the links of both, as ApplyAlignLinks needs the pair. An id of
        // 0 means no link and is never taken as a match.
        if (refersTo(hId) || refersTo(vId)) f->SetAlignLinks(0, 0, 0, 0);
    };
    for (int32 i = 0; i < count_; ++i) clear(list_[i]);
    for (int32 i = 0; i < groupCount_; ++i) clear(groups_[i]);
}

// Clears the links of every listed frame that shares a reference with this one, not merely its
// own. A frame without links changes nothing.
void CCurrPageMng::ReleaseAlignLinks(const CFUndef* frame)
{
    if (!frame) return;
    int16 hId = 0, vId = 0, hMode = 0, vMode = 0;
    frame->GetAlignLinks(&hId, &vId, &hMode, &vMode);
    if (hId != 0 || vId != 0) ClearAlignLinksTo(hId, vId);
}
