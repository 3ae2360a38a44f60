/*
 * Works out where a text line can run between the outlines of the frames over its box. Outlines
 * reach the shared buffer from the frames, are kept in the box's handle, and are loaded back,
 * turned into the box's own frame, before lines are queried. A query turns the edges near the line
 * into crossings, sorts them by x, adds the line's two ends and sums the directions from left to
 * right to find the free spans. If the widest has no width, the line moves down and the query
 * starts over.
 */
#include "text/Runaround.h"

#include "platform/ByteCodec.h"
#include "support/FrameGeometry.h"

#include <algorithm>
#include <cmath>

WrapOutlineBuffer& TheWrapOutlineBuffer()
{
    static WrapOutlineBuffer buffer;
    return buffer;
}

void CollectBoxWrapOutlines(MemoryHandle* wrapHandle, const WrapOutlineLister& listFrames)
{
    WrapOutlineBuffer& buffer = TheWrapOutlineBuffer();
    // Emptied first, because the listed frames append behind whatever count says.
    buffer.count = 0;
    const int32 listed = listFrames ? listFrames(buffer, kWrapOutlineCapacity) : 0;
    // A frame never writes past the capacity; a count outside it is not trusted.
    if (buffer.count < 0 || buffer.count > kWrapOutlineCapacity) buffer.count = 0;
    if (listed <= 0 || buffer.count == 0) {
        DisposeHandle(wrapHandle);
        return;
    }

    // Two points make an edge, so a four-sided outline has 8 points and takes 8 * 8 + 4 = 68
    // bytes.
    const int32 size = int32(buffer.count) * kWrapPointSize + kWrapHandleHeadSize;
    if (!*wrapHandle) {
        *wrapHandle = NewHandle(size);
    } else if (SetHandleSize(*wrapHandle, size) != kMemErrNone) {
        DisposeHandle(wrapHandle);
    }
    if (!*wrapHandle) return; // out of memory: the box has no runaround

    // The address is taken only after the handle has its final size.
    uint8* p = HandleBytes(*wrapHandle);
    plat::StoreU16LE(p, uint16(buffer.count));
    plat::StoreU16LE(p + 2, 0);
    p += kWrapHandleHeadSize;
    for (int i = 0; i < buffer.count; ++i, p += kWrapPointSize) {
        plat::StoreU32LE(p, uint32(buffer.points[i].x));
        plat::StoreU32LE(p + 4, uint32(buffer.points[i].y));
    }
}

void LoadBoxWrapOutlines(MemoryHandle wrapHandle, plat::Point position, double angle)
{
    WrapOutlineBuffer& buffer = TheWrapOutlineBuffer();
    buffer.count = 0;
    const int32 size = wrapHandle ? GetHandleSize(wrapHandle) : 0;
    if (size < kWrapHandleHeadSize) return;
    const uint8* p = HandleBytes(wrapHandle);
    const int32 count = plat::LoadU16LE(p);
    // The count must fit both the buffer and the handle: 8 points need at least 68 bytes. Extra
    // bytes at the end are accepted.
    if (count > kWrapOutlineCapacity || count * kWrapPointSize + kWrapHandleHeadSize > size) return;
    p += kWrapHandleHeadSize;
    for (int32 i = 0; i < count; ++i, p += kWrapPointSize)
        buffer.points[i] = {int32(plat::LoadU32LE(p)), int32(plat::LoadU32LE(p + 4))};
    // The count is set last, so each early return above leaves an empty buffer and thus no
    // runaround.
    buffer.count = int16(count);
    if (angle != 0.0) RotatePoints(buffer.points, buffer.count, position.x, position.y, -angle);
}

void CRunaround::BeginQuery(const plat::Rect& line)
{
    line_ = line;
    crossingCount_ = 1; // entry 0 is reserved for the line's left end
    spanCount_ = 0;
}

bool CRunaround::AddCrossing(const WrapCrossing& crossing)
{
    // The limit includes the reserved entry 0. Of the 602 slots this leaves one for the line's
    // right end, which GetLineExtent adds without a check.
    if (crossingCount_ >= kWrapCrossingCapacity + 1) return false;
    crossings_[crossingCount_++] = crossing;
    return true;
}

void CRunaround::GetLineExtent(int32 height, plat::Rect& line, plat::Rect& span, const WrapLineBox& box)
{
    const WrapOutlineBuffer& buffer = TheWrapOutlineBuffer();
    for (;;) {
        // Each pass starts a fresh table, as a moved line meets other edges.
        BeginQuery(line);
        if (buffer.count > 0 && box.flowOption == 0) {
            CollectWrapEdges(height);
            // Sorting starts at 1 because entry 0 is not filled in yet; the left end must stay
            // first even when a crossing shares its x.
            SortWrapEdges(1);
            // The left end's -1 raises the sum to 1, so the line counts as free until an outline
            // begins.
            crossings_[0] = {line_.left, line_.top, -1};
            crossings_[crossingCount_++] = {line_.right, line_.top, 1}; // its slot is always free
            BuildFreeSpans();
            WidestFreeSpan(span);
        } else {
            span = line_;
        }

        const int64 baseline = span.top;
        // The result stands once it has width or the text bottom is reached. Otherwise the line
        // moves down by at least 3, so the loop comes to an end.
        if (span.Width() > 0 || baseline + 1 >= box.textBottom) return;
        // Nothing free: move down by half the height, at least 3, and ask again.
        height = std::max<int32>(height, 6);
        const int32 next = plat::ClampToInt32(int64(line.top) + height / 2);
        line.top = line.bottom = next;
    }
}

void CRunaround::CollectWrapEdges(int32 height)
{
    const WrapOutlineBuffer& buffer = TheWrapOutlineBuffer();
    const int32 count = std::clamp<int32>(buffer.count, 0, kWrapOutlineCapacity);
    if (count == 0) return;

    plat::Point outlineStart = buffer.points[0];
    int16 lastDirection = 0; // of the outline's previous crossing; 0 when there is none
    int32 outlineAdded = 0;  // crossings the current outline put into the table
    bool replaced = false;   // the once-per-query replacement of an upward crossing

    // Points are taken in pairs; an odd one left at the end is ignored.
    for (int32 k = 0; 2 * k + 1 < count; ++k) {
        const plat::Point from = buffer.points[2 * k];
        const plat::Point to = buffer.points[2 * k + 1];
        WrapCrossing crossing;
        const int result = IntersectWrapEdge(line_, from, to, crossing, height);
        if (result != kNoCrossing) {
            // Edges beyond the line's ends still count, placed on the nearer end. For a line from
            // 0 to 100 and an outline from -20 to 40, the crossing at 0 keeps the stretch up to 40
            // from counting as free.
            if (result == kRightOfLine) {
                crossing.x = line_.right;
                crossing.y = line_.top;
            } else if (result == kLeftOfLine) {
                crossing.x = line_.left;
                crossing.y = line_.top;
            }
            // Along one outline the directions must alternate. Where two edges in a row run the
            // same way, counting both would shift the sum for the rest of the line.
            if (crossing.direction != lastDirection) {
                if (AddCrossing(crossing)) ++outlineAdded;
                lastDirection = crossing.direction;
            } else if (crossing.direction == -1 && !replaced && outlineAdded > 0) {
                // Two upward crossings in a row at different points: the later one stands.
                WrapCrossing& last = crossings_[crossingCount_ - 1];
                if (last.x != crossing.x || last.y != crossing.y) {
                    last = crossing;
                    replaced = true;
                }
            }
        }

        // An outline closes where an edge returns to its first point; the next one starts after.
        if (to == outlineStart && 2 * k + 2 < count) {
            // A closed outline enters and leaves the line equally often, so an odd crossing is
            // taken back before the next outline begins.
            if (outlineAdded % 2 == 1) --crossingCount_;
            lastDirection = 0;
            outlineAdded = 0;
            outlineStart = buffer.points[2 * k + 2];
        }
    }
}

// Finds where an edge limits the text in the band. Edges running right are met at the baseline;
// vertical ones and those running left are first moved down, so that meeting the baseline stands
// for meeting the top of the band.
int CRunaround::IntersectWrapEdge(const plat::Rect& line, plat::Point from, plat::Point to, WrapCrossing& crossing,
                                  int32 height)
{
    const int64 baseline = line.top;
    // Height 12 at baseline 100 gives a band of 11, from 89 to 100.
    const int64 band = std::max<int64>(int64(height) - 1, 1);
    const int64 bandTop = baseline - band;
    double x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;

    if (from.y < bandTop && to.y < bandTop) return kNoCrossing;
    if (from.y > baseline && to.y > baseline) return kNoCrossing;
    if (from.y == to.y) return kNoCrossing;

    // Distances above the baseline: positive for a point higher on the page, negative for one
    // below.
    const int64 d0 = baseline - from.y;
    const int64 d1 = baseline - to.y;
    crossing.direction = int16(SignOf(y1 - y0));
    const bool runsRight = to.x > from.x;
    const bool runsLeft = to.x < from.x;
    const int64 lower = std::min(d0, d1);
    const int64 shift = std::min(std::max(d0, d1), band);
    // Take baseline 100, band 11 and the edge (50,80) to (40,95). The distances are 20 and 5, so
    // the shift is 11 and the edge runs from y 91 to 106. It meets the baseline at x 44, which is
    // where the unmoved edge passes y 89.
    if (lower >= 0 && lower <= band && !runsRight) {
        y0 += double(shift);
        y1 += double(shift);
    }
    if (runsRight && d0 == 0 && d1 > 0) return kNoCrossing;
    const bool bothSides = (d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0);
    // Cannot add to the shift above: that one needs both ends at or above the baseline, this one
    // an end on each side.
    if (bothSides && !runsRight) {
        y0 += double(shift);
        y1 += double(shift);
    }
    if (runsLeft && d0 == 0 && d1 < 0) return kNoCrossing;

    double x, y;
    if (from.x == to.x) {
        x = x0;
        y = double(baseline);
    } else {
        // The slope is never 0, since horizontal edges have already returned, so the division by w
        // below holds.
        const double w = (y0 - y1) / (x0 - x1);
        const double c = std::trunc(y0 - w * x0);
        // A line without width has a single x, so the edge's height at that x is tested instead.
        if (line.left == line.right) {
            x = line.left;
            y = w * x + c;
        } else {
            x = (double(baseline) - c) / w;
            y = double(baseline);
        }
    }

    // The formula describes an endless straight line; this keeps only points within the moved
    // edge.
    if (y < std::min(y0, y1) || y > std::max(y0, y1)) return kNoCrossing;
    if (x > line.right) return kRightOfLine;
    if (x < line.left) return kLeftOfLine;
    crossing.x = plat::ClampToInt32(std::llround(x));
    crossing.y = plat::ClampToInt32(std::llround(y));
    return kCrossing;
}

void CRunaround::SortWrapEdges(int32 first)
{
    if (first < 0) first = 0;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32 i = first; i + 1 < crossingCount_; ++i) {
            // Only a strictly greater x is swapped, so crossings at the same x stay in outline
            // order.
            if (crossings_[i].x > crossings_[i + 1].x) {
                std::swap(crossings_[i], crossings_[i + 1]);
                swapped = true;
            }
        }
    }
}

// A line from 0 to 100 with an outline from 30 to 60 has the directions -1, -1, +1, +1 and the
// sums 1, 2, 1, 0, which leaves 0 to 30 and 60 to 100 free. Drawn the other way round, the sums
// are 1, 0, 1, 0 and the spans are the same.
void CRunaround::BuildFreeSpans()
{
    spanCount_ = 0;
    int32 sum = 0;
    for (int32 i = 0; i < crossingCount_; ++i) {
        sum -= crossings_[i].direction;
        // A span holds indices into the crossing table, so it is valid only until the table
        // changes.
        if (sum == 1 && i + 1 < crossingCount_) spans_[spanCount_++] = {i, i + 1};
    }
}

void CRunaround::WidestFreeSpan(plat::Rect& span) const
{
    const int32 baseline = line_.top;
    span = {line_.left, baseline, line_.left, baseline};
    int64 widest = 0;
    for (int32 s = 0; s < spanCount_; ++s) {
        // Widened to 64 bits because the difference of two 32-bit coordinates can overflow.
        const int64 width = int64(crossings_[spans_[s].end].x) - crossings_[spans_[s].start].x;
        if (s == 0 || width > widest) {
            widest = width;
            span = {crossings_[spans_[s].start].x, baseline, crossings_[spans_[s].end].x, baseline};
        }
    }
}
