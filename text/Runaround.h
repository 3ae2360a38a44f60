#pragma once
// Runaround: text in a box flows around the frames that lie above it.
//
// Each frame with a runaround mode contributes an outline, stored as edges: points 2k and 2k+1
// of WrapOutlineBuffer form one edge. A closed outline is a run of edges whose last end point
// equals the first point of its first edge; the next outline starts with the following point.
// Outlines are drawn clockwise on the page (y downwards), but either turn gives the same spans.
//
// A text box keeps the outlines that meet it in its wrap handle ({16-bit count, 2 spare bytes,
// count points of two 32-bit coordinates}, little-endian; absent when nothing meets the box).
// Before the box's text is laid out or drawn, the handle is loaded into WrapOutlineBuffer in the
// box's own unrotated frame. While a line is broken, CRunaround::GetLineExtent gives the widest
// free horizontal stretch of the line, moving the line down while nothing is free.
//
// WrapOutlineBuffer is one process-wide area, valid between loading a box's outlines and the end
// of that box's layout or drawing; it is used only on the user-interface thread.
#include "platform/Rect.h"
#include "platform/Types.h"
#include "support/MemoryHandle.h"

#include <functional>

inline constexpr int16 kWrapOutlineCapacity = 600; // points of WrapOutlineBuffer
inline constexpr int32 kWrapCrossingCapacity = 600; // crossings kept by one line query
inline constexpr int32 kWrapHandleHeadSize = 4;
inline constexpr int32 kWrapPointSize = 8;

struct WrapOutlineBuffer {
    int16 count = 0;
    plat::Point points[kWrapOutlineCapacity];
};
WrapOutlineBuffer& TheWrapOutlineBuffer();

// Lists the frames above a text box whose bounds meet it and lets each append its runaround
// outline to the buffer, never past capacity points (frames without runaround append nothing).
// Returns the number of frames listed.
using WrapOutlineLister = std::function<int32(WrapOutlineBuffer& buffer, int16 capacity)>;

// Rebuilds a box's wrap handle: empties WrapOutlineBuffer, lets the frames append their outlines
// and, when frames were listed and points appended, stores count and points in the handle
// (created when missing). Otherwise, and when memory runs out, the handle is disposed and the box
// has no runaround.
void CollectBoxWrapOutlines(MemoryHandle* wrapHandle, const WrapOutlineLister& listFrames);

// Copies a box's wrap handle into WrapOutlineBuffer (count 0 without a handle, or with one that
// does not hold what its count says) and turns the points by minus the angle (degrees) about the
// box's position, so that they lie in the box's unrotated frame. The caller passes the box's
// angle, or the angle it saved while the box is edited unrotated.
void LoadBoxWrapOutlines(MemoryHandle wrapHandle, plat::Point position, double angle);

// What a line query needs of the box being laid out.
struct WrapLineBox {
    uint8 flowOption = 0; // the placement record's flow option; runaround only with 0
    int32 textBottom = 0; // bottom of the text area: lines are not moved below it
};

// One crossing of an outline with a line: the point and +1 for an edge running downwards, -1
// upwards.
struct WrapCrossing {
    int32 x = 0;
    int32 y = 0;
    int16 direction = 0;
};

// The free span of a line among the outlines of WrapOutlineBuffer. A line is a rectangle whose
// top and bottom are both its baseline; a line query covers the band from baseline - (height - 1,
// at least 1) down to the baseline. The crossing table is rebuilt by every query: entry 0 is the
// line's left end, then up to 600 crossings sorted by x, then the line's right end.
class CRunaround {
public:
    // Intersection results.
    static constexpr int kNoCrossing = 0;
    static constexpr int kCrossing = 1;
    static constexpr int kRightOfLine = 2;
    static constexpr int kLeftOfLine = 3;

    // The widest free span {left, baseline, right, baseline} of the line. When the box's flow
    // option is 0 and outlines are loaded, the span lies outside every outline; otherwise it is
    // the line itself. While the span has no width and baseline + 1 is above the text bottom, the
    // height becomes at least 6 and the line moves down by half of it (line is updated); at the
    // bottom the span has width 0.
    void GetLineExtent(int32 height, plat::Rect& line, plat::Rect& span, const WrapLineBox& box);

    // Appends the crossings of every edge of WrapOutlineBuffer with the line band (see the .cpp
    // for the rules on repeated directions and closed outlines).
    void CollectWrapEdges(int32 height);
    // Intersects one edge with the band. The crossing's direction is set for every result but
    // kNoCrossing, its point only for kCrossing.
    static int IntersectWrapEdge(const plat::Rect& line, plat::Point from, plat::Point to, WrapCrossing& crossing,
                                 int32 height);
    // Sorts the crossings from index first on by x (a stable exchange sort).
    void SortWrapEdges(int32 first);
    // Pairs the crossings after which the sum of directions (-1 counting +1, +1 counting -1) is
    // exactly 1 with the crossing that follows: these are the free spans.
    void BuildFreeSpans();
    // The widest free span (the leftmost of equal ones); the line's left end with width 0 when
    // there is none.
    void WidestFreeSpan(plat::Rect& span) const;
    static int SignOf(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

    // Adds a crossing to the table; false (and nothing added) once it holds 600 crossings.
    bool AddCrossing(const WrapCrossing& crossing);

    // The table of the last query, for the line breaker's tests.
    int32 CrossingCount() const { return crossingCount_; }
    const WrapCrossing& Crossing(int32 index) const { return crossings_[index]; }
    int32 SpanCount() const { return spanCount_; }
    // Begins a query on a line: the table holds only the reserved entry 0.
    void BeginQuery(const plat::Rect& line);

private:
    plat::Rect line_;
    // Entry 0, the crossings, and the line's right end.
    WrapCrossing crossings_[kWrapCrossingCapacity + 2];
    int32 crossingCount_ = 0;
    struct Span {
        int32 start;
        int32 end;
    };
    Span spans_[kWrapCrossingCapacity + 2];
    int32 spanCount_ = 0;
};
