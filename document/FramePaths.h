#pragma once
// Helpers the frame kinds share for their regions, runaround outlines and colours:
// - RegionFromPath records a figure as a path on the frame's drawing context and gives the
//   region it fills, in view coordinates;
// - the runaround buffer (a 16-bit point count, 2 spare bytes, then points of two int32s) is
//   appended to only after its capacity has been checked, so a caller's buffer is never
//   overrun whatever a path or a curve gives;
// - AppendSampledEdges approximates a closed point list by a bounded number of edges;
// - the colour of a frame's background, used by lines and arcs while they draw.
#include "document/FUndef.h"
#include "document/LabelViewLink.h"
#include "platform/Dc.h"

#include <vector>

// Runs a path recorder on the frame's drawing context and gives its region in view
// coordinates, or null when the path could not be begun or ended. The current position is put
// back.
template <typename Record>
plat::HRgn RegionFromPath(const CFUndef& frame, Record record)
{
    plat::Dc& dc = frame.DrawingDc();
    const plat::Point pen = dc.GetCurrentPosition();
    if (!dc.BeginPath()) return {};
    record(dc);
    if (!dc.EndPath()) {
        dc.AbortPath();
        dc.MoveTo(pen.x, pen.y);
        return {};
    }
    dc.MoveTo(pen.x, pen.y);
    const plat::HRgn region = dc.PathToRegion();
    if (LabelViewLink* view = ViewOf(frame.Document()); region && view) view->RegionToLogical(region);
    return region;
}

// Records a figure on the context, flattens it and gives its points (logical units); false,
// and no points, when the path could not be made. The current position is put back.
template <typename Record>
bool FlattenedPathPoints(plat::Dc& dc, Record record, std::vector<plat::Point>& points)
{
    points.clear();
    const plat::Point pen = dc.GetCurrentPosition();
    bool ok = dc.BeginPath();
    if (ok) {
        record(dc);
        ok = dc.EndPath();
        if (ok) ok = dc.FlattenPath();
        std::vector<uint8> kinds;
        if (ok) ok = dc.GetPath(points, kinds) > 0;
        dc.AbortPath();
    }
    dc.MoveTo(pen.x, pen.y);
    if (!ok) points.clear();
    return ok;
}

// The points a runaround buffer holds.
int32 WrapOutlineCount(const uint8* outline);
// Appends one point; the caller has checked the capacity.
void AppendWrapPoint(uint8* outline, const plat::Point& p);
// Appends the edges of a closed polygon (each corner to the next, the last back to the first)
// when count + 2 x corners is less than the capacity; false, nothing appended, otherwise.
bool AppendPolygonEdges(uint8* outline, int32 capacity, const plat::Point* corners, int32 n);

// The edges that approximate shapes of box frames and of curves.
inline constexpr int32 kShapeWrapEdges = 22;
inline constexpr int32 kCurveWrapEdges = 40;
// The sampling step for n points: 1 when n <= edges, else n / edges + 1.
int32 WrapSamplingStep(int32 n, int32 edges);
// Walking backwards from the last point by the step, appends the edges (p[a], p[a - k]) while
// a >= k, then the closing edge from the last point reached to p[n - 1]. Fails (false, nothing
// appended) for fewer than 2 points and when the edges would not leave the buffer's count
// below its capacity.
bool AppendSampledEdges(uint8* outline, int32 capacity, const std::vector<plat::Point>& points,
                        int32 edges);

// The frame's background colour at 100 percent; false when it has none (or the index lies
// outside the colour table).
bool FrameBackgroundColor(const CFUndef& frame, plat::ColorRef* out);
// Makes the context's background colour the frame's background colour for its lifetime.
class BackgroundColorScope {
public:
    BackgroundColorScope(plat::Dc& dc, const CFUndef& frame);
    ~BackgroundColorScope();
    BackgroundColorScope(const BackgroundColorScope&) = delete;
    BackgroundColorScope& operator=(const BackgroundColorScope&) = delete;

private:
    plat::Dc& dc_;
    plat::ColorRef saved_;
};

// Runaround of a curved shape (rounded rectangle, oval, arc), in document units: the figure is
// recorded on the context, flattened and sampled to at most about kShapeWrapEdges edges. Fails
// when the buffer has no room for 46 more points, when the path cannot be made, or when the
// sampled edges would not fit.
template <typename Record>
bool AppendCurvedShapeEdges(plat::Dc& dc, uint8* outline, int32 capacity, Record record)
{
    if (WrapOutlineCount(outline) + 46 >= capacity) return false;
    std::vector<plat::Point> points;
    if (!FlattenedPathPoints(dc, record, points)) return false;
    return AppendSampledEdges(outline, capacity, points, kShapeWrapEdges);
}
