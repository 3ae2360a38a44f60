#include "app/tools/NewLineTask.h"

#include "app/LabelsView.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"

#include <algorithm>
#include <cstdlib>

void CNewLineTask::ConstrainLine(plat::Point start, plat::Point& end)
{
    if (!shift) return;
    const int64 dx = int64(end.x) - start.x;
    const int64 dy = int64(end.y) - start.y;
    if (2 * std::abs(dx) < std::abs(dy)) {
        end.x = start.x;
    } else if (2 * std::abs(dy) < std::abs(dx)) {
        end.y = start.y;
    } else {
        // A zero difference counts as negative.
        const int64 d = std::max(std::abs(dx), std::abs(dy));
        end.x = plat::ClampToInt32(start.x + (dx > 0 ? d : -d));
        end.y = plat::ClampToInt32(start.y + (dy > 0 ? d : -d));
    }
    ClampToBounds(end, bounds);
}

void CNewLineTask::Begin(plat::Point& anchor)
{
    // Nothing is drawn yet: the line is a point at the press.
    lineEnd = anchor;
}

void CNewLineTask::DrawFeedback(plat::Point from, plat::Point to)
{
    lineEnd = to;
    ConstrainLine(from, lineEnd);
    DrawLine(from, lineEnd);
}

void CNewLineTask::DrawLine(plat::Point from, plat::Point end)
{
    // A line of no length draws nothing (see CUndefTask::DrawFeedback).
    if (!view || from == end) return;
    plat::Dc& dc = Dc();
    const int32 saved = dc.SaveDC();
    dc.SelectObject(plat::GetStockPen(plat::BLACK_PEN));
    dc.SetROP2(plat::R2_NOTXORPEN);
    dc.MoveTo(from.x, from.y);
    dc.LineTo(end.x, end.y);
    dc.RestoreDC(saved);
    ShowFeedbackArea(from, end);
}

void CNewLineTask::Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                             bool constrain)
{
    (void)previous;
    (void)flags;
    (void)constrain;
    DrawFeedback(anchor, current);
}

void CNewLineTask::Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor)
{
    (void)previous;
    (void)current;
    // The line as last drawn is erased and kept, even when Shift changed with the release.
    DrawLine(anchor, lineEnd);
    result = plat::Rect{anchor.x, anchor.y, lineEnd.x, lineEnd.y};
}
