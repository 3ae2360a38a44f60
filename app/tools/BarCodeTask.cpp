/*
 * Places a square at the release point, so (10, 20) gives 10, 20, 15, 25; the 64-bit sums clamp
 * instead of overflowing.
 */
#include "app/tools/BarCodeTask.h"

#include "platform/Types.h"

void CBarCodeTask::Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor)
{
    (void)previous;
    (void)anchor;
    result = plat::Rect{current.x, current.y, plat::ClampToInt32(int64(current.x) + kPlacedSide),
                        plat::ClampToInt32(int64(current.y) + kPlacedSide)};
}

void CBarCodeTask::DrawFeedback(plat::Point from, plat::Point to)
{
    (void)from;
    (void)to;
}
