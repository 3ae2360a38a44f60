/*
 * Runs one mouse drag from press to release and turns it into a result rectangle. Track calls
 * StartTrack once, TrackPass for each pointer sample and EndTrack once, and the three share
 * anchor_, current_ and previous_, which hold logical coordinates, while cursorPoint keeps the
 * same pointer in device coordinates. The outline is drawn by inverting pixels, so previous_ has
 * to stay the end point of the outline now on screen, or the next pass can't erase it.
 */
#include "app/tools/UndefTask.h"

#include "app/LabelsView.h"
#include "app/tools/UndefTool.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwTrackSession.h"
#include "support/FrameGeometry.h"
#include "support/LineRender.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The poll's wait: short enough that auto-scrolling goes on while the pointer stands still.
constexpr int kTrackWaitMs = 10;

plat::Rect Ordered(plat::Point a, plat::Point b)
{
    // Sorts two opposite corners, whichever way the drag went: (50,10) and (20,40) give left 20,
    // top 10, right 50, bottom 40.
    return plat::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

} // namespace

CUndefTask::CUndefTask(CUndefTool* t, int16 k, bool whenMoved) : tool(t), kind(k), onlyWhenMoved(whenMoved ? 1 : 0)
{
    document = tool ? tool->Document() : nullptr;
    view = tool ? tool->View() : nullptr;
    // A virtual call from a constructor runs this class's own GetBounds, so a subclass with other
    // bounds has to set the field itself. The tool member is already set by the initializer list,
    // which GetBounds needs.
    GetBounds(&bounds);
}

// Dereferences view without a test, so callers check it first, as DrawFeedback does.
plat::Dc& CUndefTask::Dc() const { return view->CurrentDc(); }

void CUndefTask::ReadModifiers(Qt::KeyboardModifiers modifiers)
{
    shift = modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0;
    ctrl = modifiers.testFlag(Qt::ControlModifier) ? 1 : 0;
    alt = modifiers.testFlag(Qt::AltModifier) ? 1 : 0;
}

void CUndefTask::Begin(plat::Point& anchor) { (void)anchor; }

plat::Point CUndefTask::SquarePoint(plat::Point anchor, plat::Point current)
{
    const int64 dx = int64(current.x) - anchor.x;
    const int64 dy = int64(current.y) - anchor.y;
    // The longer distance is used for both axes and each keeps its own sign: from anchor (100,100)
    // to (130,80), dx is 30, dy is -20, d is 30 and the result is (130,70). The differences are
    // 64-bit so that far apart points can't overflow.
    const int64 d = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
    return {plat::ClampToInt32(anchor.x + (dx < 0 ? -d : d)), plat::ClampToInt32(anchor.y + (dy < 0 ? -d : d))};
}

void CUndefTask::Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                           bool constrain)
{
    (void)previous;
    (void)flags;
    // The squared point is written back through the reference, so TrackPass stores it as
    // previous_. An erasing call passes constrain as false, because that point has its final shape
    // already.
    if (constrain && shift) current = SquarePoint(anchor, current);
    DrawFeedback(anchor, current);
}

void CUndefTask::Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor)
{
    (void)previous;
    DrawFeedback(anchor, current);
    // The corners stay unsorted: right is less than left after a drag to the left. Users of the
    // result must allow for negative sizes.
    result = plat::Rect{anchor.x, anchor.y, current.x, current.y};
}

void CUndefTask::SnapPoint(int16 phase, plat::Point& current, plat::Point& previous, plat::Point& anchor,
                           int16 flags, bool afterFeedback)
{
    (void)previous;
    (void)anchor;
    (void)flags;
    // Of the calls made by the loop, only the one in phase 1 before the feedback gets through. The
    // anchor is therefore not snapped here, nor is the end point snapped again on release.
    if (!document || !document->snapToGuides || phase == 2 || afterFeedback) return;
    if (CCurrPageMng* pages = document->CurrPageMng()) pages->SnapToGuides(current, &current);
}

void CUndefTask::LimitPoint(int16 phase, plat::Point& current, plat::Point& previous, plat::Point& anchor,
                            int16 flags)
{
    (void)previous;
    (void)flags;
    ClampToBounds(phase == 0 ? anchor : current, bounds);
}

void CUndefTask::GetBounds(plat::Rect* rect) const
{
    if (tool) tool->GetPasteboardRect(rect);
    else *rect = plat::Rect{};
}

void CUndefTask::ClampToBounds(plat::Point& point, const plat::Rect& rect) const
{
    point.x = std::min(std::max(point.x, rect.left), rect.right);
    point.y = std::min(std::max(point.y, rect.top), rect.bottom);
}

void CUndefTask::ShowFeedbackArea(plat::Point from, plat::Point to)
{
    plat::Rect area = Ordered(from, to);
    // Grown before the conversion, so the 2 units are logical ones and scale with the view.
    area.Inflate(2, 2);
    view->RectToDevice(&area);
    view->ShowChanged(area);
}

void CUndefTask::DrawFeedback(plat::Point from, plat::Point to)
{
    // An outline of no size is no outline: the pass that erases the one before the first
    // would otherwise leave a dot at the press point.
    if (!view || from == to) return;
    plat::Dc& dc = Dc();
    const plat::Rect r = Ordered(from, to);
    // Pen, brush and drawing mode are put back by RestoreDC below; otherwise later drawing on this
    // context would go on inverting pixels.
    const int32 saved = dc.SaveDC();
    dc.SelectObject(plat::GetStockPen(plat::BLACK_PEN));
    dc.SelectObject(plat::GetStockBrush(plat::NULL_BRUSH));
    // With a black pen this mode inverts the pixels under the line, so a second identical draw
    // restores them. The null brush keeps the inside untouched.
    dc.SetROP2(plat::R2_NOTXORPEN);
    switch (feedbackShape) {
    case kFrameKindRoundRect: {
        const int32 corner = GetHalfShorterSide(r);
        dc.RoundRect(r.left, r.top, r.right, r.bottom, corner, corner);
        break;
    }
    case kFrameKindOval: dc.Ellipse(r.left, r.top, r.right, r.bottom); break;
    case kFrameKindArc: {
        // Taken from the unsorted points, since the sorted rectangle no longer tells which way the
        // drag went, and that decides which quarter is drawn.
        const int16 quadrant = GetVectorQuadrant(SegmentPoints{from.x, from.y, to.x, to.y});
        FrameGeometry g;
        g.x = r.left;
        g.y = r.top;
        // The geometry fields have 16 bits: a width of 40000 is drawn as 32767 instead of wrapping
        // to a negative number.
        g.width = int16(std::clamp<int32>(r.Width(), 0, INT16_MAX));
        g.height = int16(std::clamp<int32>(r.Height(), 0, INT16_MAX));
        g.lineWidth = 1;
        g.lineStyle = 1;
        g.sides = kSidesAll;
        DrawOvalBorder(dc, g, false, quadrant + 1);
        break;
    }
    default: dc.Rectangle(r.left, r.top, r.right, r.bottom); break;
    }
    dc.RestoreDC(saved);
    ShowFeedbackArea(from, to);
}

void CUndefTask::TrackRulers(QPoint screen, int32 unused)
{
    (void)unused;
    if (showRulerMarks && view) view->ShowRulerMarks(screen);
}

void CUndefTask::TrackPass(const FwTrackSample& sample)
{
    if (!view) return;
    // The pointer goes from screen to widget to device coordinates, and from there to logical ones
    // for current_.
    const QPoint widget = view->mapFromGlobal(sample.position);
    const QPoint device = view->Surface().ToDevice(widget);
    cursorPoint = plat::Point{device.x(), device.y()};
    TrackRulers(sample.position, 0);
    current_ = cursorPoint;
    view->PointToLogical(&current_);
    LimitPoint(1, current_, previous_, anchor_, 0);
    SnapPoint(1, current_, previous_, anchor_, 0, false);

    bool movedNow = current_ != previous_;
    // current_ is the raw point while previous_ may have been squared, so they can differ under a
    // still pointer. With rawMoveTest set, the device position must have changed as well.
    if (rawMoveTest && movedNow) movedNow = cursorPoint != lastCursorPoint;
    if (movedNow) moved = 1;
    bool scrolled = false;
    int16 flags = 0;
    plat::Point scrollAt = current_;
    if (movedNow) {
        // The call with false only tells whether to scroll; the call with true follows between
        // erasing and drawing.
        if (autoScroll) {
            view->PointToDevice(&scrollAt);
            scrolled = view->AutoScroll(scrollAt.x, scrollAt.y, false);
        }
        flags = 1;
        resultFlags |= kTaskMoved;
        if (scrolled) {
            flags = 3;
            resultFlags |= kTaskMoved | kTaskScrolled;
        }
    }
    if (!onlyWhenMoved || movedNow || scrolled) {
        // The old outline drawn again disappears; the view scrolls while nothing is drawn.
        Constrain(previous_, previous_, anchor_, flags, false);
        if (scrolled) view->AutoScroll(scrollAt.x, scrollAt.y, true);
        // Read after the erase, so the old outline is removed under the modifier state it was
        // drawn with.
        ReadModifiers(sample.modifiers);
        Constrain(current_, previous_, anchor_, flags, true);
    }
    SnapPoint(1, current_, previous_, anchor_, flags, true);
    // Copied after Constrain, which may have changed current_; the next pass hands this point back
    // to erase the outline.
    previous_ = current_;
    lastCursorPoint = cursorPoint;
    tracked = 1;
}

void CUndefTask::StartTrack(plat::Point press)
{
    startPoint = press;
    cursorPoint = lastCursorPoint = press;
    if (view) {
        view->PointToDevice(&cursorPoint);
        lastCursorPoint = cursorPoint;
    }
    anchor_ = current_ = press;
    LimitPoint(0, current_, previous_, anchor_, 0);
    // With all three points equal, the first erasing pass has an outline of no size and draws
    // nothing.
    previous_ = current_ = anchor_;
    SnapPoint(0, current_, previous_, anchor_, 0, true);
    shift = plat::IsAsyncKeyDown(plat::kVkShift) ? 1 : 0;
    ctrl = plat::IsAsyncKeyDown(plat::kVkControl) ? 1 : 0;
    alt = plat::IsAsyncKeyDown(plat::kVkMenu) ? 1 : 0;
    Begin(anchor_);
    // Begin may have moved the anchor through its reference, so the other two points follow it
    // again.
    previous_ = current_ = anchor_;
}

plat::Rect CUndefTask::EndTrack(Qt::KeyboardModifiers modifiers)
{
    ReadModifiers(modifiers);
    LimitPoint(2, current_, previous_, anchor_, 0);
    SnapPoint(2, current_, previous_, anchor_, 0, false);
    Finish(current_, previous_, anchor_);
    return result;
}

plat::Rect CUndefTask::Track(plat::Point press)
{
    StartTrack(press);
    FwTrackSample sample;
    sample.modifiers = {};
    // Seeds the sample with the keys read by StartTrack. If no pass runs, EndTrack still gets them
    // instead of an empty set.
    if (shift) sample.modifiers |= Qt::ShiftModifier;
    if (ctrl) sample.modifiers |= Qt::ControlModifier;
    if (alt) sample.modifiers |= Qt::AltModifier;
    if (view) {
        FwTrackSession session(view);
        // The release sample is a pass too: it carries where the button went up. A button that
        // was up before tracking began (while Begin waited) leaves a click at the press point.
        bool more = session.Running();
        while (more) {
            more = session.Next(sample, kTrackWaitMs);
            TrackPass(sample);
        }
    }
    return EndTrack(sample.modifiers);
}
