/*
 * Keeps the page's selection and turns presses, keys and tool changes into changes of it. Selected
 * frames and selected groups sit in two lists; choosing a grouped frame puts the group's frame in
 * one and its members in the other. A press changes the lists, starts a task, or does both; the
 * task runs its drag inside Track, and its result flags then decide what is repainted and whether
 * an undo record is made. Handles are put on and taken off by the same toggling call, so a change
 * of selection has to be framed by a matching pair. The rotate tool uses the same lists and takes
 * over the remembered selection when the tools switch.
 */
#include "app/tools/SelectTool.h"

#include "app/LabelsView.h"
#include "app/tools/SelectTasks.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwMdiFrame.h"
#include "platform/framework/FwMenu.h"
#include "platform/VirtualKeys.h"
#include "support/AlertMessages.h"
#include "support/RectUtils.h"
#include "support/SystemServices.h"
#include "support/UserInput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A guide under the press counts within this many screen pixels.
constexpr int32 kGuidePickTolerance = 3;
// The press must be held this long on a guide before it is picked up.
constexpr int32 kGuidePickWaitMs = 30;
// Nudge steps in view units.
constexpr int32 kNudgeStep = 1;
constexpr int32 kNudgeShiftStep = 10;

// Zero stands for a frame in no group; SelectFrameOrGroup tests for it, so zero cannot serve as
// the id of a group.
int32 OuterGroupId(const CFUndef* frame) { return frame->CountGroupIds() > 0 ? frame->GetGroupId(-1) : 0; }

} // namespace

CFrameTool::CFrameTool(CLabelsDoc* document) : CUndefTool(document)
{
    bounds_.lineWidth = 1;
    bounds_.lineStyle = 1;
}

// Scopes may nest: the depth counts them, and sends asked for in between wait for the outermost
// one to end.
CFrameTool::DeferSends::DeferSends(CFrameTool* t) : tool(t) { ++tool->deferDepth_; }

CFrameTool::DeferSends::~DeferSends()
{
    // The pending flag is cleared before sending, and the depth is already 0, so SendBoth goes
    // through. Toggling a group of five members asks for five sends, and one pair goes out here.
    if (--tool->deferDepth_ == 0 && tool->sendPending_) {
        tool->sendPending_ = false;
        tool->SendBoth();
    }
}

void CFrameTool::SendBoth()
{
    if (deferDepth_ > 0) {
        sendPending_ = true;
        return;
    }
    SendGraphicAttributes();
    SendTextAttributes();
}

void CFrameTool::SetToolCursor(int32 index) const
{
    CLabelsView* view = View();
    if (!view) return;
    if (CursorHandle cursor = GetTableCursor(index)) view->setCursor(*cursor);
}

// The kind shared by the selected frames, or 0 when nothing is selected or the kinds differ. The
// context menu is chosen by this value.
int16 CFrameTool::GetFrameKind()
{
    if (count_ == 0) return 0;
    const int16 kind = selection_[0]->GetKind();
    for (int32 i = 1; i < count_; ++i)
        if (selection_[size_t(i)]->GetKind() != kind) return 0;
    return kind;
}

// ---------------------------------------------------------------- activation

int32 CFrameTool::Activate(CUndefTool* previous, int32 argument)
{
    const int32 result = CUndefTool::Activate(previous, argument);
    // The lists start empty, without taking any highlight off; Deactivate has already done that
    // for the earlier selection.
    count_ = groupCount_ = 0;
    firstSelected_ = nullptr;
    const int16 number = previous ? previous->GetToolNumber() : -1;
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    // Two ranges of tool numbers stand for the tools that leave a frame behind, so the order of
    // the tool constants matters here.
    if (pages && ((number >= kToolText && number <= kToolArc) || (number >= kToolBarcode && number <= kToolField))) {
        // The frame just drawn or edited is selected.
        if (const int32 id = previous->RememberedFrameId()) {
            // The frame is looked up by id rather than by pointer, so one that is no longer on the
            // page gives a negative index and the selection stays empty.
            const int32 index = pages->IndexOfFrameId(id);
            if (index >= 0) SelectFrameOrGroup(pages->FrameAt(index), true);
        }
    } else if (number == kToolRotate) {
        // A previous tool of another class makes the cast null, which SelectRemembered takes as
        // nothing to select.
        SelectRemembered(dynamic_cast<const CFrameTool*>(previous));
    }
    // Selecting above filled the lists and set the handle flags; highlights and handles reach the
    // screen here.
    ShowSelection(false);
    return result;
}

// Takes over the selection that another tool had when it was deactivated. Its count is 0 by then,
// but the pointers still lie in its array, and rememberedCount_ says how many of them hold.
void CFrameTool::SelectRemembered(const CFrameTool* from)
{
    if (!from) return;
    DeferSends defer(this);
    const int32 n = std::min<int32>(from->rememberedCount_, kCapacity);
    // Copied first: the other tool's list is the one being read.
    std::vector<CFUndef*> frames(from->selection_.begin(), from->selection_.begin() + n);
    // Frames not on the current page are passed over. Toggle is false because the first member of
    // a group brings in the whole group; with true, the second member would take the group out
    // again.
    for (CFUndef* f : frames)
        if (document_->CurrPageMng() && document_->CurrPageMng()->IndexOfFrame(f) >= 0) SelectFrameOrGroup(f, false);
}

void CFrameTool::Deactivate()
{
    // The counts are saved before ClearSelection sets them to zero. The array entries stay as they
    // were, which is what SelectRemembered reads later.
    rememberedCount_ = count_;
    rememberedGroupCount_ = groupCount_;
    firstSelected_ = nullptr;
    ClearSelection(true);
    SetCommandState(131, false);
    currentFrame_ = nullptr;
}

void CFrameTool::ReleasePage()
{
    // Deactivate remembers the selection, so the remembered counts must be zeroed after it, not
    // before; otherwise the next tool would read pointers to frames of the released page.
    Deactivate();
    rememberedCount_ = rememberedGroupCount_ = 0;
    firstSelected_ = nullptr;
}

// Takes a frame out of both lists so that no counted entry still points to it. The order of the
// remaining entries is kept.
void CFrameTool::ForgetFrame(CFUndef* frame)
{
    CUndefTool::ForgetFrame(frame);
    auto drop = [frame](std::array<CFUndef*, kCapacity>& list, int16& count) {
        auto end = list.begin() + count;
        auto it = std::remove(list.begin(), end, frame);
        count = int16(it - list.begin());
    };
    drop(selection_, count_);
    drop(groups_, groupCount_);
    if (firstSelected_ == frame) firstSelected_ = nullptr;
    // While the tool is inactive count_ is 0, so the remembered list cannot be searched by drop
    // and is given up whole: with 4 remembered and 0 selected, the minimum is 0. While active, the
    // remembered count merely shrinks to what is left.
    rememberedCount_ = std::min(rememberedCount_, count_);
    rememberedGroupCount_ = std::min(rememberedGroupCount_, groupCount_);
}

// ---------------------------------------------------------------- the lists

bool CFrameTool::IsSelected(const CFUndef* frame) const
{
    // Looks at the frame list alone; a group's own frame is kept in groups_ and is not found here.
    return std::find(selection_.begin(), selection_.begin() + count_, frame) != selection_.begin() + count_;
}

// Adds a frame, or removes it if it is already in and toggle is true. With toggle false a selected
// frame stays and an added one sends nothing, so callers that add many frames must see to the
// sending themselves. Only the list and the handle flag change; drawing is left to the caller.
void CFrameTool::ToggleFrame(CFUndef* frame, bool toggle)
{
    if (!frame) return;
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    const auto end = selection_.begin() + count_;
    const auto found = std::find(selection_.begin(), end, frame);
    if (found != end) {
        if (!toggle) return;
        frame->ShowHandles(false);
        // Closing the gap by copying down keeps the list in display order.
        std::copy(found + 1, end, found);
        --count_;
        // No other frame takes over the role; firstSelected_ is set again once a frame is added to
        // an empty list.
        if (firstSelected_ == frame) firstSelected_ = nullptr;
        SendBoth();
        return;
    }
    // A full list ignores further frames without a message; the insertion below relies on one free
    // slot.
    if (count_ >= kCapacity) return;
    // Before the first selected frame above it on display; the common case (frames added bottom
    // to top) appends.
    int32 at = count_;
    if (pages && count_ > 0) {
        const int32 index = pages->IndexOfFrame(frame);
        // Only a last entry above the new frame calls for a search. With display indexes 2, 5 and
        // 9 selected and 7 added, 9 is above 7 and the search stops at position 2, giving 2, 5, 7,
        // 9.
        if (pages->IndexOfFrame(selection_[size_t(count_ - 1)]) > index) {
            at = 0;
            while (at < count_ && pages->IndexOfFrame(selection_[size_t(at)]) < index) ++at;
        }
    }
    // The ranges overlap, so the entries are moved up from the back; a forward copy would
    // overwrite entries not yet moved.
    std::copy_backward(selection_.begin() + at, selection_.begin() + count_, selection_.begin() + count_ + 1);
    selection_[size_t(at)] = frame;
    ++count_;
    frame->ShowHandles(true);
    lastIndex_ = int16(at);
    if (count_ == 1) firstSelected_ = frame;
    if (toggle) SendBoth();
}

// The counterpart of ToggleFrame for a group's own frame, ordered by group index. It sends no
// attributes: the members, toggled along with it in SelectFrameOrGroup, do that. A null group, as
// from a failed lookup, is ignored.
void CFrameTool::ToggleGroupFrame(CFUndef* group, bool toggle)
{
    if (!group) return;
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    const auto end = groups_.begin() + groupCount_;
    const auto found = std::find(groups_.begin(), end, group);
    if (found != end) {
        if (!toggle) return;
        group->ShowHandles(false);
        std::copy(found + 1, end, found);
        --groupCount_;
        return;
    }
    if (groupCount_ >= kCapacity) return;
    const int32 index = pages ? pages->IndexOfGroupFrame(group) : 0;
    int32 at = 0;
    while (at < groupCount_ && pages && pages->IndexOfGroupFrame(groups_[size_t(at)]) < index) ++at;
    std::copy_backward(groups_.begin() + at, groups_.begin() + groupCount_, groups_.begin() + groupCount_ + 1);
    groups_[size_t(at)] = group;
    ++groupCount_;
    group->ShowHandles(true);
}

// The entry point for selecting: a frame in a group stands for the whole group, so the group's
// frame and the members on display are toggled together. Calling it with toggle true for two
// members of one group would undo the first call.
void CFrameTool::SelectFrameOrGroup(CFUndef* frame, bool toggle)
{
    if (!frame) return;
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    const int32 groupId = OuterGroupId(frame);
    if (groupId == 0 || !pages) {
        ToggleFrame(frame, toggle);
        return;
    }
    // Each member toggled asks for a send; holding them back sends the attributes once, after the
    // group is complete.
    DeferSends defer(this);
    ToggleGroupFrame(pages->FindGroupFrameById(groupId), toggle);
    for (int32 i = 0; i < pages->FrameCountOnDisplay(); ++i) {
        CFUndef* member = pages->FrameAt(i);
        if (OuterGroupId(member) == groupId) ToggleFrame(member, toggle);
    }
}

// Finds the handle under a view point. The list runs from bottom to top, so where handles overlap
// the lower frame wins. The handle number is written only on a hit, and the pointer may be null
// when the caller just wants to know whether there is one.
CFUndef* CFrameTool::HandleAt(plat::Point p, int16* handle) const
{
    for (int32 i = 0; i < count_; ++i) {
        const int16 h = selection_[size_t(i)]->FindHandleAt(p);
        if (h > 0) {
            if (handle) *handle = h;
            return selection_[size_t(i)];
        }
    }
    return nullptr;
}

CFUndef* CFrameTool::SelectedFrameAt(plat::Point p) const
{
    for (int32 i = 0; i < count_; ++i)
        if (selection_[size_t(i)]->HitTest(p)) return selection_[size_t(i)];
    return nullptr;
}

// Looks down through the stack at a point for the first frame not yet selected, so that Ctrl
// presses can reach covered frames; null when there is none.
CFUndef* CFrameTool::NextUnselectedFrameAt(plat::Point p) const
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!pages) return nullptr;
    CFUndef* frame = pages->FrameAtPoint(p, 0);
    // With 10 frames on display and a selected one found at index 6, the skip is 10 - 6 = 4,
    // covering indexes 9 to 6, and the search goes on from index 5. The skip grows with each pass,
    // so the loop ends.
    while (frame && IsSelected(frame)) {
        // Skip it and everything above it.
        const int32 skip = pages->FrameCountOnDisplay() - pages->IndexOfFrame(frame);
        frame = pages->FrameAtPoint(p, skip);
    }
    return frame;
}

// One locked frame holds the whole selection, since it moves as a unit. Turning passes true, so
// that a frame that cannot be rotated blocks it too. An empty selection counts as not locked.
bool CFrameTool::IsSelectionLocked(bool alsoUnrotatable) const
{
    for (int32 i = 0; i < count_; ++i) {
        const CFUndef* f = selection_[size_t(i)];
        if (f->Attributes().locked || (alsoUnrotatable && !f->IsRotatable())) return true;
    }
    return false;
}

void CFrameTool::ComputeSelectionBounds()
{
    plat::Rect all;
    for (int32 i = 0; i < count_; ++i) {
        plat::Rect r;
        selection_[size_t(i)]->GetBounds(&r, 0, false);
        // The first frame's rectangle is taken as it is, so that the initial empty rectangle has
        // no part in the union.
        all = i == 0 ? r : plat::Rect::Union(all, r);
    }
    GeometryFromRect(all, bounds_);
    // RotateSelection turns bounds_ along with the frames; computing it anew gives an upright box,
    // so the angle starts from zero again.
    bounds_.angle = 0;
    bounds_.lineWidth = 1;
    bounds_.lineStyle = 1;
}

// ---------------------------------------------------------------- drawing the selection

void CFrameTool::ClearSelection(bool unhighlight)
{
    CLabelsView* view = View();
    // Without unhighlight the lists are emptied and the handle flags dropped, but nothing is
    // drawn.
    const bool draw = unhighlight && view && (count_ > 0 || groupCount_ > 0);
    // The handles have to be toggled off while the lists are still filled and the frames still
    // count as showing handles.
    if (draw) ToggleHandles(false);
    // Hidden before the highlights go: where taking a highlight off draws the sheet again under
    // it, that drawing must not bring the handles (a group's outline) back.
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->ShowHandles(false);
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->ShowHandles(false);
    if (draw) {
        plat::Dc& dc = view->CurrentDc();
        for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->DrawHighlight(dc, false, true, true);
        for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->DrawHighlight(dc, false, true, true);
        view->ShowChanged(plat::Rect{0, 0, view->width(), view->height()});
    }
    // Only the counts change; the pointers stay in the arrays, and Deactivate depends on this for
    // its remembered selection.
    count_ = groupCount_ = 0;
}

// Draws the highlights and then the handles of the current lists. As it ends in a toggle, handles
// already on screen must be taken off before it is called.
void CFrameTool::ShowSelection(bool deferred)
{
    CLabelsView* view = View();
    if (deferred || !view || (count_ == 0 && groupCount_ == 0)) return;
    plat::Dc& dc = view->CurrentDc();
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->DrawHighlight(dc, true, false, true);
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->DrawHighlight(dc, true, false, true);
    ToggleHandles(false);
}

// Puts the handles on screen or takes them off again, with the same drawing. Calls must pair up
// around any change of the lists or of the frames' positions, or else handles are left behind at
// the old place.
void CFrameTool::ToggleHandles(bool deferred)
{
    CLabelsView* view = View();
    if (deferred || !view || (count_ == 0 && groupCount_ == 0)) return;
    plat::Dc& dc = view->CurrentDc();
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->DrawHandles(dc, true);
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->DrawHandles(dc, true);
    // The margin of 8 takes in the parts of the handles that reach beyond the frames' bounds.
    plat::Rect area = SelectionScreenArea(0, 8);
    view->RectToDevice(&area);
    view->ShowChanged(area);
}

plat::Rect CFrameTool::SelectionScreenArea(int16 which, int32 grow) const
{
    plat::Rect all;
    auto add = [&](const CFUndef* f) {
        plat::Rect r;
        f->GetBounds(&r, which, true);
        all = all.IsEmpty() ? r : plat::Rect::Union(all, r);
    };
    for (int32 i = 0; i < count_; ++i) add(selection_[size_t(i)]);
    for (int32 i = 0; i < groupCount_; ++i) add(groups_[size_t(i)]);
    all.Inflate(grow, grow);
    return all;
}

void CFrameTool::DrawMoveOutline(bool final)
{
    // While the drag goes on, a single frame shows its own outline and several share one rectangle
    // made from bounds_. At the end the frames themselves are drawn.
    CLabelsView* view = View();
    if (!view || count_ == 0) return;
    plat::Dc& dc = view->CurrentDc();
    plat::Rect area;
    if (final) {
        for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->DrawParts(dc);
        area = SelectionScreenArea(0, 4);
    } else if (count_ > 1) {
        plat::Rect r;
        GetGeometryBounds(bounds_, r);
        document_->DocToScreenRect(&r);
        const int32 saved = dc.SaveDC();
        dc.SelectObject(plat::GetStockPen(plat::BLACK_PEN));
        dc.SelectObject(plat::GetStockBrush(plat::NULL_BRUSH));
        // NOT-XOR drawing undoes itself: a second rectangle at the same place brings the old
        // pixels back. The outline must therefore be drawn again at its old position before
        // bounds_ moves.
        dc.SetROP2(plat::R2_NOTXORPEN);
        dc.Rectangle(r.left, r.top, r.right, r.bottom);
        dc.RestoreDC(saved);
        area = r;
        area.Inflate(2, 2);
    } else {
        selection_[0]->DrawDragOutline(dc);
        area = SelectionScreenArea(2, 4);
    }
    view->RectToDevice(&area);
    view->ShowChanged(area);
}

// ---------------------------------------------------------------- selection operations

void CFrameTool::SetShownAll(bool shown)
{
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->SetShown(shown);
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->SetShown(shown);
}

void CFrameTool::LimitOffset(plat::Point* offset, int16 which, bool force) const
{
    plat::Rect limit;
    if (document_) document_->GetPasteboardRect(&limit);
    // One offset passes through the selected frames in turn, each able to change it further, so
    // that they all move by the same amount and keep their places relative to one another.
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->LimitMoveOffset(offset, limit, which, force);
}

// Moves frames, group frames and bounds_ by one offset in document units, so the shared outline
// follows without being computed again. The offset should have been through LimitOffset first.
void CFrameTool::MoveSelectionBy(plat::Point offset, int16 which, bool force)
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    for (int32 i = 0; i < count_; ++i) {
        selection_[size_t(i)]->MoveBy(offset, which, force);
        if (which == 0 && pages) pages->ReleaseAlignLinks(selection_[size_t(i)]);
    }
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->MoveBy(offset, which, force);
    // The sum is formed in 64 bits and then clamped, so a position near the end of the 32-bit
    // range cannot wrap round to the other side.
    bounds_.x = plat::ClampToInt32(int64(bounds_.x) + offset.x);
    bounds_.y = plat::ClampToInt32(int64(bounds_.y) + offset.y);
}

void CFrameTool::RecomputeAll(bool rebuildOutline)
{
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->Recompute(rebuildOutline);
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->Recompute(rebuildOutline);
}

void CFrameTool::SaveDragCopies(bool begin)
{
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->SaveDragCopy(begin);
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->SaveDragCopy(begin);
    // Computed here and again after RestoreDragCopies, so that bounds_ matches the frames both
    // when a drag begins and when it goes back to its start.
    ComputeSelectionBounds();
}

void CFrameTool::RestoreDragCopies(bool keepOutline)
{
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->RestoreDragCopy(keepOutline);
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->RestoreDragCopy(keepOutline);
    ComputeSelectionBounds();
}

void CFrameTool::SetXorDrawing(bool on)
{
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->SetXorDrawing(on);
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->SetXorDrawing(on);
}

void CFrameTool::RedrawSelection() { RedrawSelection(true, true); }

// The two flags are separate because marking a frame changed takes a new undo copy, which a caller
// that already has one must avoid. The page is redrawn in either case.
void CFrameTool::RedrawSelection(bool changed, bool invalidate)
{
    for (int32 i = 0; i < count_; ++i) {
        if (changed) selection_[size_t(i)]->MarkChanged(true, false);
        if (invalidate) selection_[size_t(i)]->Invalidate();
    }
    RedrawPage();
}

// ---------------------------------------------------------------- input

int32 CFrameTool::GetCursor(plat::Point viewPoint)
{
    // The tests come in the same order as in MouseDown, handle before frame, so the cursor
    // foretells what a press will do.
    if (HandleAt(viewPoint, nullptr)) return kCursorHandle;
    if (const CFUndef* f = SelectedFrameAt(viewPoint)) return f->Attributes().locked ? kCursorLocked : kCursorMove;
    return kCursorArrow;
}

// Makes the task for a drag, which the caller then owns. Null means that the selection holds a
// locked frame and no move may start. Kinds other than move and page drag get a plain task with
// rectangle feedback, used for the marquee.
CUndefTask* CFrameTool::NewTask(int16 kind)
{
    if (kind == kTaskMove) {
        if (IsSelectionLocked(false)) {
            SetToolCursor(kCursorLocked);
            return nullptr;
        }
        return new CFrameToolMoveTask(this, kTaskMove, true);
    }
    if (kind == kTaskPageDrag) return new CPageDragTask(this, kTaskPageDrag, true);
    auto* task = new CUndefTask(this, kind, true);
    task->feedbackShape = kFrameKindRect;
    return task;
}

// The tests run from the most specific to the most general: double click, Alt+Ctrl, Shift, handle,
// selected frame, other frame, empty space. Branches either finish and return or leave a task for
// the common end, which runs the drag and sees to repainting and undo.
bool CFrameTool::MouseDown(const ToolMouseEvent& mouse)
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!pages) return false;
    const plat::Point p{mouse.x, mouse.y};

    // 1. A double click.
    if (ClickCount() == 2) {
        if (count_ == 1 && selection_[0]->GetKind() == kFrameKindText) {
            document_->SelectTool(kToolText, 0);
            return true;
        }
        if (count_ > 0) selection_[0]->OpenSettingsDialog();
        return false;
    }

    std::unique_ptr<CUndefTask> task;
    if (mouse.alt && mouse.ctrl) {
        // 2. A page drag.
        task.reset(NewTask(kTaskPageDrag));
    } else if (mouse.shift) {
        // 3. Shift: resize by a handle, else add or remove the frame (or its group).
        int16 handle = 0;
        if (CFUndef* frame = HandleAt(p, &handle)) {
            // The handles go off for the drag; if the frame offers no resize task, the second
            // toggle puts them back.
            ToggleHandles(false);
            task.reset(frame->NewResizeTask(this, handle));
            if (!task) ToggleHandles(false);
        } else {
            CFUndef* hit = pages->FrameAtPoint(p, 0);
            if (!hit) return false;
            ToggleHandles(false);
            {
                // Frames leaving the selection lose their highlight.
                std::vector<CFUndef*> before(selection_.begin(), selection_.begin() + count_);
                SelectFrameOrGroup(hit, true);
                if (CLabelsView* view = View()) {
                    for (CFUndef* f : before)
                        if (!IsSelected(f)) f->DrawHighlight(view->CurrentDc(), false, true, true);
                }
            }
            ShowSelection(false);
            SendGraphicAttributes();
            return true;
        }
    } else {
        int16 handle = 0;
        if (CFUndef* frame = HandleAt(p, &handle)) {
            // 4. A handle.
            ToggleHandles(false);
            task.reset(frame->NewResizeTask(this, handle));
            if (!task) ToggleHandles(false);
        } else if (CFUndef* selected = SelectedFrameAt(p)) {
            // 5. A selected frame.
            if (count_ == 1 && mouse.alt) {
                ToggleHandles(false);
                currentFrame_ = selected;
                const bool moved = selected->DragContent(p);
                PrepareUndo(kUndoMovePicture);
                if (moved) {
                    // The frame's undo copy was taken as the drag began; marking the frame
                    // changed again would take a new one and leave the step nothing to undo.
                    RedrawSelection(false, true);
                    return true;
                }
                ToggleHandles(false);
                return false;
            }
            // Ctrl adds the next unselected frame below the point, so repeated presses go one
            // layer deeper each time, bringing in whole groups where they meet one. The move task
            // then takes the enlarged selection.
            if (mouse.ctrl) {
                if (CFUndef* beneath = NextUnselectedFrameAt(p)) {
                    ToggleHandles(false);
                    SelectFrameOrGroup(beneath, true);
                    ShowSelection(false);
                }
            } else if (CFUndef* top = pages->FrameAtPoint(p, 0); top && !IsSelected(top)) {
                ClearSelection(true);
                SelectFrameOrGroup(top, true);
                ShowSelection(false);
            }
            task.reset(NewTask(kTaskMove));
        } else if (CFUndef* frame = pages->FrameAtPoint(p, 0)) {
            // 6. An unselected frame.
            ClearSelection(true);
            SelectFrameOrGroup(frame, true);
            ShowSelection(false);
            task.reset(NewTask(kTaskMove));
        } else {
            // 6. Empty space: a guide held still, else a marquee.
            int32 side = 0, index = 0;
            int16 numerator = 1, denominator = 1;
            GetZoom(&numerator, &denominator);
            // Turns screen pixels into view units by the zoom fraction: at 1/4 the result is 3 * 4
            // / 1 = 12, at 2/1 it is 3 * 1 / 2 = 1, and at 4/1 it would be 0 and is raised to 1.
            // The inner maximum keeps a zero numerator from dividing.
            const int32 tolerance = std::max<int32>(1, kGuidePickTolerance * denominator / std::max<int16>(numerator, 1));
            // The wait comes second, so a press away from the guides is not delayed.
            if (pages->FindGuideNear(p, &side, &index, 0, tolerance) && WaitMouseStill(kGuidePickWaitMs)) {
                pages->PickUpGuide(p);
                return true;
            }
            ClearSelection(true);
            task.reset(NewTask(kTaskDraw));
            SendTextAttributes();
        }
    }
    if (!task) return false;

    // 8. The drag.
    task->Track(p);
    const int16 kind = task->kind;
    if (kind == kTaskDraw) {
        MakeFrame(task->result);
    } else {
        // A drag that scrolled the view has shifted what is on screen, so the whole view is
        // painted; a plain move needs just the page.
        if (task->resultFlags == (kTaskMoved | kTaskScrolled)) RepaintAll();
        else if (task->resultFlags & kTaskMoved) RedrawPage();
        // A resize that moved nothing leads to no redraw, so the handles taken off before the drag
        // are put back by hand.
        if (kind == kTaskResize && !(task->resultFlags & kTaskMoved)) ToggleHandles(false);
        if (kind == kTaskPageDrag) {
            // A page drag changes no frame: it leaves no step to undo, and the old step no
            // longer matches what the user sees.
            document_->SetUndoHolder(nullptr);
        } else if (task->resultFlags & kTaskMoved) {
            PrepareUndo(kind);
        }
    }
    task.reset();
    SendGraphicAttributes();
    return true;
}

// Makes no frame in this tool: it selects the frames that the marquee touches, and the result is
// null in every case.
CFUndef* CFrameTool::MakeFrame(const plat::Rect& tracked)
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!pages) return nullptr;
    plat::Rect r = tracked;
    // A marquee may be drawn up or to the left, which leaves its edges swapped; the comparisons
    // below need them in order.
    OrderRect(&r);
    ClearSelection(true);
    {
        DeferSends defer(this);
        for (int32 i = 0; i < pages->FrameCountOnDisplay(); ++i) {
            CFUndef* f = pages->FrameAt(i);
            if (!f->Placement().selectable) continue;
            plat::Rect b;
            f->GetBounds(&b, 0, true);
            // A straight line still counts where it lies.
            if (b.right == b.left) ++b.right;
            if (b.bottom == b.top) ++b.bottom;
            // Touching is enough and shared edges count: a marquee ending at 50 takes a frame that
            // starts at 50, but not one at 51. Toggle is false so that later members of a group
            // already taken in do not take it out again.
            if (b.left <= r.right && r.left <= b.right && b.top <= r.bottom && r.top <= b.bottom)
                SelectFrameOrGroup(f, false);
        }
        ShowSelection(false);
        // Adding frames with toggle false asks for no send, so it is requested here and goes out
        // once, as the scope ends.
        sendPending_ = true;
    }
    return nullptr;
}

bool CFrameTool::KeyDown(const ToolKeyEvent& key)
{
    if (key.second != key.key) return false;
    const int32 step = key.shift ? kNudgeShiftStep : kNudgeStep;
    switch (key.key) {
    case plat::kVkLeft: Nudge(-step, 0); return true;
    case plat::kVkRight: Nudge(step, 0); return true;
    case plat::kVkUp: Nudge(0, -step); return true;
    case plat::kVkDown: Nudge(0, step); return true;
    case plat::kVkDelete: DeleteSelection(); return false;
    default: return false;
    }
}

void CFrameTool::Nudge(int32 dx, int32 dy)
{
    if (count_ == 0 || !document_) return;
    // The step in document units, as the move task converts its offset; positions are whole
    // points, so a step that comes to nothing at a high zoom is one point.
    plat::Point offset{dx, dy};
    document_->ScreenToDocPoint(&offset);
    if (offset.x == 0 && dx != 0) offset.x = dx < 0 ? -1 : 1;
    if (offset.y == 0 && dy != 0) offset.y = dy < 0 ? -1 : 1;
    // Taken off while the frames are still where the handles were drawn; after the move the toggle
    // would miss them.
    ToggleHandles(false);
    LimitOffset(&offset, 0, false);
    MoveSelectionBy(offset, 0, false);
    RecomputeAll(false);
    RedrawSelection();
    SendGraphicAttributes();
    PrepareUndo(kUndoMoveFrame);
}

// Builds the record for undoing the step just made and names this tool as its holder. What goes in
// depends on the kind: frame records for a deletion or a paste, ids for the others. When it fails,
// the holder is set to null, so that undo does not act on an older step.
bool CFrameTool::PrepareUndo(int16 kind)
{
    if (!document_) return false;
    if (count_ == 0 && groupCount_ == 0) {
        document_->SetUndoHolder(nullptr);
        return false;
    }
    std::vector<uint8> record;
    if (kind == kUndoDeleteFrame) {
        if (count_ == 0) {
            document_->SetUndoHolder(nullptr);
            return false;
        }
        record = HeldFrameRecord(selection_[0]);
    } else if (kind == kUndoPaste) {
        for (int32 i = 0; i < count_; ++i) {
            const std::vector<uint8> one = HeldFrameRecord(selection_[size_t(i)]);
            record.insert(record.end(), one.begin(), one.end());
        }
        for (int32 i = 0; i < groupCount_; ++i) {
            const std::vector<uint8> one = HeldFrameRecord(groups_[size_t(i)]);
            record.insert(record.end(), one.begin(), one.end());
        }
    } else {
        // The ids as 32-bit values, read back by CUndefTool::DoUndo.
        record.resize(size_t(count_) * sizeof(int32));
        for (int32 i = 0; i < count_; ++i) {
            const int32 id = selection_[size_t(i)]->Placement().frameId;
            std::memcpy(record.data() + size_t(i) * sizeof(int32), &id, sizeof id);
        }
    }
    ClearUndo();
    undoRecord_ = NewHandleFromBytes(record.data(), int32(record.size()));
    if (!undoRecord_) {
        document_->SetUndoHolder(nullptr);
        return false;
    }
    // Kind and holder are set only once the record exists, so the document is not pointed at a
    // tool with no record.
    undoKind_ = kind;
    document_->SetUndoHolder(this);
    return true;
}

int32 CFrameTool::ContextMenuIdForKind(int16 kind, int32 selected)
{
    if (selected == 0) return kMenuEmptySelection;
    switch (kind) {
    case kFrameKindCounter: return 530;
    case kFrameKindField:
    case kFrameKindFieldMemoText: return 531;
    case kFrameKindQuickAddress: return 532;
    case kFrameKindBarcode: return 533;
    default: return 534;
    }
}

std::unique_ptr<FwMenu> CFrameTool::MakeContextMenu()
{
    std::unique_ptr<FwMenu> menu = FwMenu::Load(uint32(ContextMenuIdForKind(GetFrameKind(), count_)));
    FwMenu* popup = menu ? menu->SubMenu(0) : nullptr;
    if (!popup) return nullptr;
    const int at = popup->FindItemPosition(kIdAlignObject);
    // The align command needs at least two frames, so it is added or removed to fit the count,
    // whether or not the loaded menu has it.
    if (count_ > 1 && at < 0) {
        popup->AppendSeparator();
        popup->AppendItem(kIdAlignObject, "Align Object...\tCtrl+Shift+A");
    } else if (count_ <= 1 && at >= 0) {
        // The item goes first and the entry before it second: for an item at 7, entries 7 and then
        // 6. The other way round, the item would have slipped to 6 before its own removal.
        popup->RemoveAt(at);
        if (at > 0) popup->RemoveAt(at - 1);
    }
    // The whole menu is returned rather than the popup, which is reached through it and used while
    // the menu is alive.
    return menu;
}

bool CFrameTool::ContextMenu(int32 screenX, int32 screenY)
{
    CLabelsView* view = View();
    if (!view) return false;
    SetToolCursor(kCursorArrow);
    std::unique_ptr<FwMenu> menu = MakeContextMenu();
    FwMdiFrame* frame = nullptr;
    // Climbs from the view through its parents to the first child window that yields a frame;
    // without one, no menu is shown.
    for (QWidget* w = view->parentWidget(); w && !frame; w = w->parentWidget())
        if (auto* child = qobject_cast<FwMdiChild*>(w)) frame = child->MdiFrame();
    const QPoint screen(screenX, screenY);
    if (menu && frame) menu->SubMenu(0)->TrackPopup(screen, frame);
    // The tool's cursor for the point again.
    const QPoint device = view->Surface().ToDevice(view->mapFromGlobal(screen));
    plat::Point p{device.x(), device.y()};
    view->PointToLogical(&p);
    SetToolCursor(GetCursor(p));
    return false;
}

// ---------------------------------------------------------------- the rotate tool

int32 CRotateTool::Activate(CUndefTool* previous, int32 argument)
{
    // Calls the base class directly, passing over CFrameTool::Activate, which would also select a
    // frame just drawn. A selection is taken over from the select tool alone.
    const int32 result = CUndefTool::Activate(previous, argument);
    count_ = groupCount_ = 0;
    firstSelected_ = nullptr;
    if (previous && previous->GetToolNumber() == kToolSelect) SelectRemembered(dynamic_cast<const CFrameTool*>(previous));
    ShowSelection(false);
    return result;
}

int32 CRotateTool::GetCursor(plat::Point viewPoint)
{
    (void)viewPoint;
    return kCursorRotate;
}

CUndefTask* CRotateTool::NewTask(int16 kind)
{
    (void)kind;
    // Beeps and gives no task when a selected frame is locked or cannot be turned; MouseDown then
    // leaves everything as it is.
    if (IsSelectionLocked(true)) {
        PlayBeep(0);
        return nullptr;
    }
    return new CFrameToolRotateTask(this, kTaskRotate, true);
}

bool CRotateTool::MouseDown(const ToolMouseEvent& mouse)
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!pages) return false;
    const plat::Point p{mouse.x, mouse.y};
    // With a selection and no Shift, a press anywhere keeps the selection, because the press point
    // serves as the centre of the turn and may lie outside the frames. Shift, or an empty
    // selection, picks the frame under the pointer instead.
    if (count_ == 0 || mouse.shift) {
        ClearSelection(true);
        if (CFUndef* frame = pages->FrameAtPoint(p, 0)) {
            SelectFrameOrGroup(frame, true);
            ShowSelection(false);
        }
    }
    if (count_ > 0) {
        std::unique_ptr<CUndefTask> task(NewTask(kTaskRotate));
        if (task) {
            task->Track(p);
            if (task->resultFlags == (kTaskMoved | kTaskScrolled)) RepaintAll();
            else if (task->resultFlags & kTaskMoved) RedrawPage();
            if (task->resultFlags & kTaskMoved) PrepareUndo(kUndoRotateFrame);
        }
    }
    SendGraphicAttributes();
    return false;
}

void CRotateTool::RotateSelection(double angle, plat::Point centre, int16 which)
{
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->Rotate(angle, centre, which);
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->Rotate(angle, centre, which);
    // The bounds turn about the same centre as the frames, so that they stay in step until
    // ComputeSelectionBounds makes them upright again.
    RotateFrameGeometry(bounds_, angle, centre);
}

void CRotateTool::LimitRotation(double* angle, plat::Point centre, int16 which) const
{
    plat::Rect limit;
    if (document_) document_->GetPasteboardRect(&limit);
    // As with LimitOffset, one value goes through the selected frames in turn, so that a single
    // angle comes out for the whole selection.
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->FindFittingRotation(angle, centre, limit, which);
}
