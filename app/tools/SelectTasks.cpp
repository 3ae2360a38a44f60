/*
 * Carries out mouse drags that move, resize or rotate frames, shift a line end or scroll the page.
 * Feedback is drawn so that drawing the same shape again erases it: Begin draws the first shape,
 * Constrain runs once for the old point to erase and once for the new point to draw, and Finish
 * erases the last shape before it commits. Apart from a live move, frames keep their geometry
 * until Finish, while the drag works on drag copies, a quad or a line end. New positions are
 * worked out from the state at the press, so rounding does not build up over a drag.
 */
#include "app/tools/SelectTasks.h"

#include "app/LabelsView.h"
#include "app/tools/SelectTool.h"
#include "document/CurrPageMng.h"
#include "document/FLine.h"
#include "document/FPict.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"
#include "support/UserInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// How long the button must be held still before a move drags the frames themselves.
constexpr int32 kLiveMoveWaitMs = 1000;
// The centre mark of a rotation.
constexpr int32 kCentreMarkSize = 14;

// Works for corners in any order, as a turned frame has them: (10,0), (20,10), (10,20), (0,10)
// give 0,0,20,20. Starting from the first corner avoids bringing in a point that is not part of
// the quad.
plat::Rect QuadBounds(const FrameQuad& q)
{
    plat::Rect r{q.corner[0].x, q.corner[0].y, q.corner[0].x, q.corner[0].y};
    for (const plat::Point& c : q.corner) {
        r.left = std::min(r.left, c.x);
        r.top = std::min(r.top, c.y);
        r.right = std::max(r.right, c.x);
        r.bottom = std::max(r.bottom, c.y);
    }
    return r;
}

} // namespace

// ---------------------------------------------------------------- move

CFrameToolMoveTask::CFrameToolMoveTask(CUndefTool* t, int16 k, bool whenMoved) : CUndefTask(t, k, whenMoved)
{
    rawMoveTest = 1;
}

// The cast is unchecked, so this task may only be made with a tool that is a CFrameTool.
CFrameTool* CFrameToolMoveTask::Selection() const { return static_cast<CFrameTool*>(tool); }

// Subtracts in 64 bits and clamps, so points far apart cannot overflow. The conversion is applied
// to the distance, not to the two points; without a document the distance stays in view units.
plat::Point CFrameToolMoveTask::DocOffset(plat::Point current, plat::Point anchor) const
{
    plat::Point offset{plat::ClampToInt32(int64(current.x) - anchor.x), plat::ClampToInt32(int64(current.y) - anchor.y)};
    if (document) document->ScreenToDocPoint(&offset);
    return offset;
}

// Puts the moving geometry back to the state at the press, because offsets are measured from
// there. A live move has changed the frames and restores them from the copies; an outline move has
// changed only the copies and takes them again from the frames.
void CFrameToolMoveTask::StartOver()
{
    if (liveMove) Selection()->RestoreDragCopies(true);
    else Selection()->SaveDragCopies(false);
}

// Chooses the mode for the whole drag: holding the button still for the waiting time makes it
// live, otherwise only outlines move.
void CFrameToolMoveTask::Begin(plat::Point& anchor)
{
    (void)anchor;
    CFrameTool* sel = Selection();
    liveMove = WaitMouseStill(kLiveMoveWaitMs) ? 1 : 0;
    if (liveMove) {
        sel->SetToolCursor(kCursorMove);
        sel->ToggleHandles(false);
        // The page is drawn without the selection, which then draws itself in XOR mode.
        sel->SetShownAll(false);
        if (document && document->CurrPageMng()) document->CurrPageMng()->SetRedrawState(1);
        sel->SetXorDrawing(true);
        // Must come before StartOver, which in a live move restores the frames from these copies.
        sel->SaveDragCopies(true);
        sel->RepaintAll();
    }
    StartOver();
    // The selection's box at the press is what SnapPoint shifts and tests; begun_ tells it that
    // the box is filled.
    startBounds_ = sel->SelectionScreenArea(0, 0);
    begun_ = true;
    sel->DrawMoveOutline(liveMove != 0);
}

// Ignores constrain because both passes do the same work: for an unchanged point the offset comes
// out the same, so the outline falls on the old one and erases it.
void CFrameToolMoveTask::Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                                   bool constrain)
{
    (void)previous;
    (void)flags;
    (void)constrain;
    CFrameTool* sel = Selection();
    sel->SetToolCursor(kCursorMove);
    plat::Point offset = DocOffset(current, anchor);
    // Without this the offsets would add up: with the press at 100 and the mouse at 110 and then
    // 115, the selection must end 15 away, not 25.
    StartOver();
    // 0 moves the frames themselves, 2 only their drag copies.
    const int16 which = liveMove ? 0 : 2;
    sel->LimitOffset(&offset, which, false);
    sel->MoveSelectionBy(offset, which, false);
    sel->DrawMoveOutline(liveMove != 0);
}

// Snaps the selection's box instead of the mouse point: the box from the press is shifted by the
// drag so far, its four corners are tried against the guides, and the best correction is found
// separately for x and y.
void CFrameToolMoveTask::SnapPoint(int16 phase, plat::Point& current, plat::Point& previous, plat::Point& anchor,
                                   int16 flags, bool afterFeedback)
{
    (void)previous;
    (void)flags;
    if (!begun_ || afterFeedback || phase == 2 || !document || !document->snapToGuides) return;
    CCurrPageMng* pages = document->CurrPageMng();
    if (!pages) return;
    const int32 dx = current.x - anchor.x, dy = current.y - anchor.y;
    const plat::Rect& b = startBounds_;
    const plat::Point corners[4] = {{b.left + dx, b.top + dy}, {b.right + dx, b.top + dy},
                                    {b.right + dx, b.bottom + dy}, {b.left + dx, b.bottom + dy}};
    int32 bestX = 0, bestY = 0;
    // If the left corners need +4 and the right ones -3, bestX ends as -3. If they need +3 and -3,
    // the last corner is a left one, so +3 wins.
    for (const plat::Point& c : corners) {
        plat::Point snapped = c;
        pages->SnapToGuides(c, &snapped);
        const int32 cx = snapped.x - c.x, cy = snapped.y - c.y;
        // The smallest non-zero correction per axis; the later corner on a tie.
        if (cx != 0 && (bestX == 0 || std::abs(cx) <= std::abs(bestX))) bestX = cx;
        if (cy != 0 && (bestY == 0 || std::abs(cy) <= std::abs(bestY))) bestY = cy;
    }
    // Correcting the mouse point rather than the frames lets Constrain reach the snapped place
    // through its usual offset. With no guide in reach both corrections are 0.
    current.x += bestX;
    current.y += bestY;
}

// Marks two opposite corners of the selection's box, not the mouse position. The box goes from
// document to screen to device units before the view can map it to global points.
void CFrameToolMoveTask::TrackRulers(QPoint screen, int32 unused)
{
    (void)screen;
    (void)unused;
    if (!view || !showRulerMarks || !document) return;
    plat::Rect r;
    GetGeometryBounds(Selection()->Bounds(), r);
    document->DocToScreenRect(&r);
    view->RectToDevice(&r);
    const QPoint second = view->mapToGlobal(QPoint(r.right, r.bottom));
    view->ShowRulerMarks(view->mapToGlobal(QPoint(r.left, r.top)), &second);
}

void CFrameToolMoveTask::Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor)
{
    (void)previous;
    CFrameTool* sel = Selection();
    // Erases the last outline, so it must run before the drawing mode or the geometry changes.
    sel->DrawMoveOutline(liveMove != 0);
    if (liveMove) {
        sel->SetShownAll(true);
        sel->SetXorDrawing(false);
        sel->RecomputeAll(false);
        sel->RedrawSelection();
        // A live move counts as moved whatever the distance, unlike an outline move that ends at
        // the press point.
        resultFlags |= kTaskMoved;
        sel->ToggleHandles(false);
    } else if (current != anchor) {
        sel->ToggleHandles(false);
        // Here the outline move takes effect: the drag copies, as the last pass left them, go into
        // the frames.
        sel->RestoreDragCopies(false);
    } else {
        // Back at the press point: nothing moved.
        resultFlags &= uint8(~kTaskMoved);
    }
    for (int32 i = 0; i < sel->Count(); ++i) sel->Selected(i)->Invalidate();
    result = plat::Rect{anchor.x, anchor.y, current.x, current.y};
}

// ---------------------------------------------------------------- page drag

CPageDragTask::CPageDragTask(CUndefTool* t, int16 k, bool whenMoved) : CUndefTask(t, k, whenMoved) { autoScroll = 0; }

// Scrolls by the step since the previous point and skips the erasing pass, as nothing is drawn.
// From device x 100 to 120 it scrolls by -20.
void CPageDragTask::Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                              bool constrain)
{
    (void)anchor;
    (void)flags;
    if (!constrain || current == previous || !view) return;
    plat::Point from = previous, to = current;
    view->PointToDevice(&from);
    view->PointToDevice(&to);
    if (view->ScrollBy(from.x - to.x, from.y - to.y)) view->UpdateNow();
    // After the scroll the page point under the mouse is the previous one again; keeping the new
    // point would count the same step twice.
    current = previous;
}

void CPageDragTask::Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor)
{
    (void)previous;
    // Assigned rather than added, so earlier flags are dropped, and set even when the page did not
    // scroll.
    resultFlags = kTaskMoved | kTaskScrolled;
    result = plat::Rect{anchor.x, anchor.y, current.x, current.y};
}

// ---------------------------------------------------------------- resize by a handle

CResizeRectTask::CResizeRectTask(CUndefTool* t, int16 k, bool whenMoved) : CUndefTask(t, k, whenMoved)
{
    rawMoveTest = 1;
}

void CResizeRectTask::SnapPoint(int16 phase, plat::Point& current, plat::Point& previous, plat::Point& anchor,
                                int16 flags, bool afterFeedback)
{
    CUndefTask::SnapPoint(phase, current, previous, anchor, flags, afterFeedback);
}

// Borrows the frame's drag copy to draw the quad and puts it back afterwards, so nothing of the
// quad stays in the frame. Calls must come in pairs with the same quad, the second one erasing the
// first.
void CResizeRectTask::DrawQuadFeedback(const FrameQuad& q)
{
    if (!view || !resultFrame) return;
    // The frame's own drag outline, drawn for a geometry made from the quad.
    FrameGeometry& drag = resultFrame->DragCopy();
    const FrameGeometry saved = drag;
    QuadToGeometry(q, drag);
    drag.lineWidth = 1;
    drag.lineStyle = 1;
    drag.sides = kSidesAll;
    resultFrame->DrawDragOutline(Dc());
    drag = saved;
    FrameQuad screen = q;
    resultFrame->DocToScreenCorners(&screen);
    plat::Rect area = QuadBounds(screen);
    // The margin leaves room for the thickness of the outline around its corner points.
    area.Inflate(2, 2);
    view->RectToDevice(&area);
    view->ShowChanged(area);
}

void CResizeRectTask::Begin(plat::Point& anchor)
{
    (void)anchor;
    if (!resultFrame) return;
    resultFrame->GetCorners(&quad, false, false);
    // startQuad stays as it was at the press; quad is the shape last drawn.
    startQuad = quad;
    DrawQuadFeedback(quad);
}

// Needs resultFrame to be set; Constrain checks it. Begins again from startQuad, so the result
// depends only on the mouse point, not on the path taken to it.
void CResizeRectTask::ResizeToPoint(plat::Point viewPoint)
{
    plat::Point p = viewPoint;
    resultFrame->ScreenToDocPoint(&p);
    quad = startQuad;
    if (shift) {
        ResizeQuadToPoint(quad, handle, p, startQuad);
    } else {
        plat::Point h;
        GetQuadHandlePoint(quad, handle, h);
        // The handle moves by its distance to the mouse: a handle at (200,100) and a point at
        // (230,90) give 30 and -10.
        ResizeQuadByHandle(quad, int16(p.x - h.x), int16(p.y - h.y), handle, startQuad, 0);
    }
}

void CResizeRectTask::Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                                bool constrain)
{
    (void)previous;
    (void)anchor;
    (void)flags;
    if (!resultFrame) return;
    // In the erasing pass quad must stay untouched, so that the drawing below matches the one on
    // screen.
    if (constrain) ResizeToPoint(current);
    DrawQuadFeedback(quad);
}

void CResizeRectTask::Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor)
{
    (void)previous;
    result = plat::Rect{anchor.x, anchor.y, current.x, current.y};
    if (!resultFrame) return;
    DrawQuadFeedback(quad);
    // The outline is already erased here, so a click without a drag leaves both the page and the
    // frame as they were.
    if (!moved) return;
    resultFrame->SetCorners(quad);
    if (resultFrame->GetKind() == kFrameKindText) resultFrame->Invalidate();
}

// ---------------------------------------------------------------- picture resize

CResizePictTask::CResizePictTask(CUndefTool* t, int16 k, bool whenMoved) : CResizeRectTask(t, k, whenMoved) {}

// While Alt is held, adds up how much the frame grew, for Finish to scale the picture by. Widths
// of 100, 110 and 125 add 10 and 15, together 25. The erasing pass adds 0 because quad does not
// change, and stretches dragged without Alt are not counted.
void CResizePictTask::Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                                bool constrain)
{
    previousQuad = quad;
    CResizeRectTask::Constrain(current, previous, anchor, flags, constrain);
    if (!alt) return;
    plat::Rect before, after;
    GetUnrotatedQuadBounds(previousQuad, before);
    GetUnrotatedQuadBounds(quad, after);
    widthChange = plat::ClampToInt32(int64(widthChange) + after.Width() - before.Width());
    heightChange = plat::ClampToInt32(int64(heightChange) + after.Height() - before.Height());
}

void CResizePictTask::Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor)
{
    (void)previous;
    result = plat::Rect{anchor.x, anchor.y, current.x, current.y};
    auto* picture = dynamic_cast<CFPict*>(resultFrame);
    if (!picture) return;
    DrawQuadFeedback(quad);
    if (!moved) return;
    plat::Rect start;
    GetUnrotatedQuadBounds(startQuad, start);
    // At least 1, since the sizes are divisors below.
    const int64 startWidth = std::max<int64>(start.Width(), 1);
    const int64 startHeight = std::max<int64>(start.Height(), 1);
    // The change is passed as a whole percentage of the starting size, cut toward zero: 25 more on
    // a width of 200 gives 12.
    picture->ChangeScale(plat::ClampToInt32(int64(widthChange) * 100 / startWidth),
                         plat::ClampToInt32(int64(heightChange) * 100 / startHeight));
    // The picture moves against the frame's first corner, in the frame's own axes, so that it
    // keeps its place on the page.
    plat::Point shift{plat::ClampToInt32(int64(startQuad.corner[0].x) - quad.corner[0].x),
                      plat::ClampToInt32(int64(startQuad.corner[0].y) - quad.corner[0].y)};
    // The shift was measured along the page's axes; turning it back by the frame's angle gives it
    // along the frame's own.
    RotatePoints(&shift, 1, 0, 0, -double(quad.angle));
    picture->OffsetContent(shift.x, shift.y);
    picture->SetCorners(quad);
}

// ---------------------------------------------------------------- line ends

void CResizeLineTask::Begin(plat::Point& anchor)
{
    lineEnd = anchor;
    auto* line = dynamic_cast<CFLine*>(resultFrame);
    if (!line) return;
    LineEnds ends;
    line->GetEnds(&ends);
    // Handle 2 drags the second end, so the first stays put; with another handle it is the other
    // way round.
    fixedEnd = handle == 2 ? plat::Point{ends.x1, ends.y1} : plat::Point{ends.x2, ends.y2};
    line->DocToScreenPoint(&fixedEnd);
    DrawFeedback(fixedEnd, anchor);
}

void CResizeLineTask::Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                                bool constrain)
{
    (void)previous;
    (void)anchor;
    (void)flags;
    (void)constrain;
    if (resultFrame) DrawFeedback(fixedEnd, current);
}

// Takes the new end from lineEnd, the end as drawn, and not from the mouse point.
void CResizeLineTask::Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor)
{
    (void)previous;
    (void)anchor;
    auto* line = dynamic_cast<CFLine*>(resultFrame);
    if (!line) return;
    DrawFeedback(fixedEnd, current);
    if (!moved) return;
    LineEnds ends;
    // Read again in document units, so the end that stays keeps its exact place instead of going
    // through screen units and back.
    line->GetEnds(&ends);
    plat::Point end = lineEnd;
    line->ScreenToDocPoint(&end);
    if (handle == 2) {
        ends.x2 = end.x;
        ends.y2 = end.y;
    } else {
        ends.x1 = end.x;
        ends.y1 = end.y;
    }
    // Unlike the other results here this one is in document units, and its ends are unordered:
    // right may be less than left.
    result = plat::Rect{ends.x1, ends.y1, ends.x2, ends.y2};
    line->SetBounds(result);
}

// ---------------------------------------------------------------- rotate

CRotateTool* CFrameToolRotateTask::Rotator() const { return static_cast<CRotateTool*>(tool); }

// Draws in NOT-XOR mode, so a second call at the same centre removes the mark. The empty brush
// keeps closed shapes unfilled.
void CFrameToolRotateTask::DrawCentre(plat::Point centre)
{
    if (!view) return;
    plat::Dc& dc = Dc();
    const int32 saved = dc.SaveDC();
    dc.SelectObject(plat::GetStockPen(plat::BLACK_PEN));
    dc.SelectObject(plat::GetStockBrush(plat::NULL_BRUSH));
    dc.SetROP2(plat::R2_NOTXORPEN);
    DrawCenterMark(dc, centre.x, centre.y, kCentreMarkSize);
    dc.RestoreDC(saved);
    ShowFeedbackArea({centre.x - kCentreMarkSize, centre.y - kCentreMarkSize},
                     {centre.x + kCentreMarkSize, centre.y + kCentreMarkSize});
}

// Draws the outline, the centre mark and the line once, all three of which the first Constrain
// pass erases. The press point becomes the centre of rotation.
void CFrameToolRotateTask::Begin(plat::Point& anchor)
{
    lineEnd = anchor;
    angle = 0.0;
    Rotator()->SaveDragCopies(false);
    Rotator()->DrawMoveOutline(false);
    DrawCentre(anchor);
    // Paired with the first pass, which draws the line from the press point again.
    DrawFeedback(anchor, anchor);
}

void CFrameToolRotateTask::Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                                     bool constrain)
{
    (void)previous;
    (void)flags;
    CRotateTool* rot = Rotator();
    // Called first for the previous point (constrain false), which draws the same line, outline
    // and mark again and so erases them; then for the new point.
    DrawFeedback(anchor, current);
    rot->SetToolCursor(kCursorArrow);
    // A line of no length has no direction, so the last angle and outline are kept.
    if (constrain && lineEnd != anchor) {
        double a = 0.0;
        ComputeSegmentAngleSilent(anchor, lineEnd, a);
        // Frames turn by whole degrees; rounded, so that a diagonal is 45 and not 44.
        a = std::round(a);
        plat::Point centre = anchor;
        if (document) document->ScreenToDocPoint(&centre);
        // The angle is the line's direction, not a step from the last pass, so the copies must
        // start unturned: 30 and then 40 degrees has to give 40, not 70.
        rot->SaveDragCopies(false);
        rot->LimitRotation(&a, centre, 2);
        rot->RotateSelection(a, centre, 2);
        // Keeps the angle as LimitRotation left it, which is the one the copies were turned by.
        angle = a;
    }
    rot->DrawMoveOutline(false);
    DrawCentre(anchor);
}

void CFrameToolRotateTask::Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor)
{
    (void)previous;
    CRotateTool* rot = Rotator();
    DrawFeedback(anchor, current);
    result = plat::Rect{anchor.x, anchor.y, lineEnd.x, lineEnd.y};
    rot->DrawMoveOutline(false);
    DrawCentre(anchor);
    rot->SetToolCursor(kCursorRotate);
    // A direction that rounds to 0 degrees changes nothing, so the frames are left alone and the
    // task reports no move.
    if (moved && angle != 0.0) {
        rot->ToggleHandles(false);
        // Commits the turned copies to the frames, which have kept their old geometry up to this
        // point.
        rot->RestoreDragCopies(false);
        rot->RecomputeAll(true);
        rot->ToggleHandles(false);
    } else {
        resultFlags &= uint8(~kTaskMoved);
    }
    for (int32 i = 0; i < rot->Count(); ++i) rot->Selected(i)->Invalidate();
}
