/*
 * Stores Bezier curves as packed byte blocks and draws, measures and transforms them. Whole-curve
 * changes decode the block into a vector of segments, alter that, and encode it back in place, so
 * the segment count never changes. Drawing and measuring split each segment in half until its
 * pieces count as flat, then use only the truncated ends of those pieces. DrawStyledCurve strokes
 * a private copy through DrawCurveBand, which moves the curve as it paints, so successive bands
 * continue from where the last one ended.
 */
#include "document/BezierCurve.h"

#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/Region.h"
#include "support/DcSavers.h"
#include "support/LineRender.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------- curve blocks

namespace {

void DecodeSegment(plat::ByteReader& in, BezierSegment& s)
{
    for (DoublePoint& p : s.p) {
        p.x = in.F64LE();
        p.y = in.F64LE();
    }
}

void EncodeSegment(const BezierSegment& s, plat::ByteWriter& out)
{
    for (const DoublePoint& p : s.p) {
        out.F64LE(p.x);
        out.F64LE(p.y);
    }
}

// Does no range check, so callers first compare the index with CurveSegmentCount. Segment 2 starts
// at byte 2 + 2 * 64 = 130.
uint8* SegmentBytes(MemoryHandle curve, int32 index)
{
    return HandleBytes(curve) + kCurveHeaderSize + size_t(index) * kBezierSegmentSize;
}

} // namespace

int32 CurveSegmentCount(MemoryHandle curve)
{
    if (!curve) return 0;
    const int32 size = GetHandleSize(curve);
    if (size < kCurveHeaderSize) return 0;
    const int32 stored = int16(plat::LoadU16LE(HandleBytes(curve)));
    // The stored count is signed, so a negative one becomes 0. A 200-byte block that claims 5
    // segments yields (200 - 2) / 64 = 3.
    return std::clamp(stored, 0, (size - kCurveHeaderSize) / kBezierSegmentSize);
}

BezierSegment GetCurveSegment(MemoryHandle curve, int32 index)
{
    BezierSegment s{};
    // An index outside the block gives a segment of zeros.
    if (index < 0 || index >= CurveSegmentCount(curve)) return s;
    plat::ByteReader in(SegmentBytes(curve, index), kBezierSegmentSize);
    DecodeSegment(in, s);
    return s;
}

void PutCurveSegment(MemoryHandle curve, int32 index, const BezierSegment& s)
{
    if (index < 0 || index >= CurveSegmentCount(curve)) return;
    plat::ByteWriter out;
    EncodeSegment(s, out);
    // Four points of two 8-byte doubles encode to exactly 64 bytes, so this overwrites one segment
    // and leaves its neighbours alone.
    std::copy(out.Buffer().begin(), out.Buffer().end(), SegmentBytes(curve, index));
}

std::vector<BezierSegment> CurveSegments(MemoryHandle curve)
{
    const int32 n = CurveSegmentCount(curve);
    std::vector<BezierSegment> out(size_t(std::max(n, 0)));
    for (int32 i = 0; i < n; ++i) out[size_t(i)] = GetCurveSegment(curve, i);
    return out;
}

void PutCurveSegments(MemoryHandle curve, const std::vector<BezierSegment>& segments)
{
    // The shorter of the two counts wins; surplus segments are dropped, and the block's stored
    // count is not touched.
    const int32 n = std::min<int32>(CurveSegmentCount(curve), int32(segments.size()));
    for (int32 i = 0; i < n; ++i) PutCurveSegment(curve, i, segments[size_t(i)]);
}

MemoryHandle NewCurveBlock(const std::vector<BezierSegment>& segments)
{
    // The count is stored as a signed 16-bit value; a larger one would read back as negative.
    if (segments.size() > size_t(std::numeric_limits<int16>::max())) return nullptr;
    plat::ByteWriter out;
    out.I16LE(int16(segments.size()));
    for (const BezierSegment& s : segments) EncodeSegment(s, out);
    return NewHandleFromBytes(out.Buffer().data(), out.Size());
}

MemoryHandle CopyCurve(MemoryHandle curve)
{
    if (!curve) return nullptr;
    return NewHandleFromBytes(HandleBytes(curve), size_t(GetHandleSize(curve)));
}

bool IsUsableCurveBlock(const uint8* bytes, int32 size)
{
    if (!bytes || size < kCurveHeaderSize) return false;
    const int32 n = int16(plat::LoadU16LE(bytes));
    // Stricter than CurveSegmentCount: the size must match exactly, so 3 segments need 194 bytes.
    // An empty curve of 2 bytes passes. The 64-bit arithmetic keeps the product from overflowing.
    if (n < 0 || int64(size) != kCurveHeaderSize + int64(n) * kBezierSegmentSize) return false;
    plat::ByteReader in(bytes + kCurveHeaderSize, size_t(size - kCurveHeaderSize));
    for (int32 i = 0; i < 2 * 4 * n; ++i) {
        const double v = in.F64LE();
        // NaN compares false with any limit, so the finite test is needed beside the range test.
        if (!std::isfinite(v) || std::fabs(v) > kCurveCoordinateLimit) return false;
    }
    return in.Ok();
}

// ---------------------------------------------------------------- segments

bool IsFlatBezierSegment(const BezierSegment& s)
{
    const DoublePoint* p = s.p;
    if (std::fabs(p[0].x - p[3].x) + std::fabs(p[0].y - p[3].y) < kBezierFlatness) return true;
    // These tests match only vertical and horizontal runs. A straight slanted segment is still
    // split until the ends of its pieces are close enough.
    if (p[0].x == p[1].x && p[1].x == p[2].x && p[2].x == p[3].x) return true;
    return p[0].y == p[1].y && p[1].y == p[2].y && p[2].y == p[3].y;
}

void SplitBezierSegment(const BezierSegment& s, BezierSegment& left, BezierSegment& right)
{
    auto mid = [](const DoublePoint& a, const DoublePoint& b) {
        return DoublePoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    };
    const DoublePoint m01 = mid(s.p[0], s.p[1]);
    const DoublePoint m12 = mid(s.p[1], s.p[2]);
    const DoublePoint m23 = mid(s.p[2], s.p[3]);
    const DoublePoint m012 = mid(m01, m12);
    const DoublePoint m123 = mid(m12, m23);
    const DoublePoint m = mid(m012, m123);
    // Both halves share the point m, so they join without a gap. For x values 0, 8, 16, 24 the
    // left half gets 0, 4, 8, 12 and the right half 12, 16, 20, 24.
    left = {{s.p[0], m01, m012, m}};
    right = {{m, m123, m23, s.p[3]}};
}

namespace {

void Flatten(const BezierSegment& s, std::vector<plat::Point>& points, int depth)
{
    if (depth >= kBezierMaxDepth || IsFlatBezierSegment(s)) {
        // Only the end is added, since the piece's start is already the last point in the list.
        // The depth limit bounds one segment to 65536 pieces.
        points.push_back(TruncatedCurvePoint(s.p[3]));
        return;
    }
    BezierSegment left, right;
    SplitBezierSegment(s, left, right);
    // Left goes before right so that the points come out in order along the curve.
    Flatten(left, points, depth + 1);
    Flatten(right, points, depth + 1);
}

void DrawPieces(plat::Dc& dc, const BezierSegment& s, int32 flags, int depth)
{
    if (depth >= kBezierMaxDepth || IsFlatBezierSegment(s)) {
        // Under NOT-XOR the piece's first pixel is marked by a zero-length line; inside a path a
        // MoveTo would start a new figure, so there the piece only continues the figure.
        if (dc.GetROP2() == plat::R2_NOTXORPEN && !dc.InPath()) {
            const plat::Point a = TruncatedCurvePoint(s.p[0]);
            dc.MoveTo(a.x, a.y);
            dc.LineTo(a.x, a.y);
        }
        const plat::Point b = TruncatedCurvePoint(s.p[3]);
        // The line starts at the current position, which must be this piece's p0, and leaves it at
        // p3 for the next piece.
        dc.LineTo(b.x, b.y);
        return;
    }
    DrawSegmentMarks(dc, s, flags);
    BezierSegment left, right;
    SplitBezierSegment(s, left, right);
    // The halves get no flags, so marks appear once, at the ends and control points of the segment
    // as given.
    DrawPieces(dc, left, 0, depth + 1);
    DrawPieces(dc, right, 0, depth + 1);
}

} // namespace

void FlattenBezierSegment(const BezierSegment& s, std::vector<plat::Point>& points)
{
    Flatten(s, points, 0);
}

void DrawBezierSegment(plat::Dc& dc, const BezierSegment& s, int32 markFlags)
{
    CPenSaver pen(dc);
    DrawPieces(dc, s, markFlags, 0);
}

void DrawSegmentMarks(plat::Dc& dc, const BezierSegment& s, int32 markFlags)
{
    plat::Point p[4];
    for (int i = 0; i < 4; ++i) p[i] = TruncatedCurvePoint(s.p[i]);
    if (markFlags & 1) DrawEndPointMark(dc, p[0].x, p[0].y);
    if (markFlags & 2) DrawEndPointMark(dc, p[3].x, p[3].y);
    if (markFlags & 4) DrawControlPointMark(dc, p[1].x, p[1].y, false);
    if (markFlags & 8) DrawControlPointMark(dc, p[2].x, p[2].y, false);
}

void DrawEndPointMark(plat::Dc& dc, int32 x, int32 y)
{
    FillEllipse(dc, dc.CurrentBrush(), x - 3, y - 3, x + 3, y + 3);
}

void DrawControlPointMark(plat::Dc& dc, int32 x, int32 y, bool filled)
{
    const plat::Rect r{x - 2, y - 2, x + 2, y + 2};
    if (filled) dc.FillRect(r, dc.CurrentBrush());
    else dc.Rectangle(r.left, r.top, r.right, r.bottom);
}

void GetControlEdgeNormal(const BezierSegment& s, int edge, int32 d, DoublePoint& out)
{
    if (d == 0) return;
    // Edges 2 and 3 join the two neighbours of a control point, giving the curve's rough direction
    // there.
    static constexpr int kEnds[4][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};
    if (edge < 1 || edge > 4) {
        out = {};
        return;
    }
    const DoublePoint& a = s.p[kEnds[edge - 1][0]];
    const DoublePoint& b = s.p[kEnds[edge - 1][1]];
    const double vx = a.y - b.y, vy = b.x - a.x;
    const double length = std::sqrt(vx * vx + vy * vy);
    // Coincident points have no direction, and dividing by the zero length would give NaN.
    if (length == 0.0) {
        out = {};
        return;
    }
    // With y growing downwards, an edge from (0, 0) to (10, 0) and d = 5 gives (0, 5), so a
    // positive d moves to the right of the direction of travel.
    out = {vx * d / length, vy * d / length};
}

void OffsetBezierSegment(BezierSegment& s, double dx, double dy)
{
    for (DoublePoint& p : s.p) {
        p.x += dx;
        p.y += dy;
    }
}

void RotateCurvePoints(DoublePoint* points, int32 count, double cx, double cy, double angle)
{
    if (count <= 0) return;
    double sn = 0.0, cs = 1.0;
    SinCosDegrees(angle, sn, cs);
    for (int32 i = 0; i < count; ++i) {
        // Both differences are taken before either coordinate is overwritten. With sine 1 and
        // cosine 0, a point 10 to the right of the centre moves to 10 above it.
        const double dx = points[i].x - cx, dy = points[i].y - cy;
        points[i].x = cx + cs * dx + sn * dy;
        points[i].y = cy + cs * dy - sn * dx;
    }
}

void RotateBezierSegment(BezierSegment& s, double cx, double cy, double angle)
{
    RotateCurvePoints(s.p, 4, cx, cy, angle);
}

void SetCurvePoint(int32 x, int32 y, DoublePoint& out) { out = {double(x), double(y)}; }

plat::Point TruncatedCurvePoint(const DoublePoint& p)
{
    return {plat::TruncToInt32(p.x), plat::TruncToInt32(p.y)};
}

BezierSegment ReversedSegment(const BezierSegment& s) { return {{s.p[3], s.p[2], s.p[1], s.p[0]}}; }

// ---------------------------------------------------------------- whole curves

namespace {

template <typename Change>
void ChangeSegments(MemoryHandle curve, Change change)
{
    std::vector<BezierSegment> segments = CurveSegments(curve);
    for (BezierSegment& s : segments) change(s);
    PutCurveSegments(curve, segments);
}

} // namespace

void OffsetCurveSideways(MemoryHandle curve, int32 d)
{
    // Widened to 64 bits because the absolute value of the smallest int32 does not fit in 32.
    if (std::abs(int64(d)) < 2 || CurveSegmentCount(curve) == 0) return;
    ChangeSegments(curve, [d](BezierSegment& s) {
        DoublePoint n[4];
        // All four normals are computed before any point moves, since each depends on points that
        // the moves below change. Entry e belongs to edge e + 1 and shifts point e.
        for (int e = 0; e < 4; ++e) GetControlEdgeNormal(s, e + 1, d, n[e]);
        auto move = [](DoublePoint& p, const DoublePoint& by) {
            p.x += by.x;
            p.y += by.y;
        };
        move(s.p[1], n[1]);
        move(s.p[2], n[2]);
        move(s.p[0], n[0]);
        move(s.p[3], n[3]);
    });
}

void OffsetCurve(MemoryHandle curve, double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0) return;
    ChangeSegments(curve, [&](BezierSegment& s) { OffsetBezierSegment(s, dx, dy); });
}

void ScaleCurve(MemoryHandle curve, int32 numerator, int32 denominator)
{
    if (denominator == 0 || numerator == denominator) return;
    // The cast makes this a floating-point division: 1 over 2 gives 0.5, not 0.
    const double f = double(numerator) / denominator;
    ScaleCurveXY(curve, f, f);
}

void ScaleCurveXY(MemoryHandle curve, double sx, double sy)
{
    if (sx == 1.0 && sy == 1.0) return;
    ChangeSegments(curve, [&](BezierSegment& s) {
        for (DoublePoint& p : s.p) {
            p.x *= sx;
            p.y *= sy;
        }
    });
}

void RotateCurve(MemoryHandle curve, double cx, double cy, double angle)
{
    if (angle == 0.0) return;
    ChangeSegments(curve, [&](BezierSegment& s) { RotateBezierSegment(s, cx, cy, angle); });
}

void GetCurveBounds(MemoryHandle curve, plat::Rect& out)
{
    out = {65535, 65535, -65535, -65535};
    std::vector<plat::Point> points;
    for (const BezierSegment& s : CurveSegments(curve)) {
        points.clear();
        // Flattening adds only piece ends, so the start goes in here. The bounds follow points on
        // the curve; control points away from it do not widen them.
        points.push_back(TruncatedCurvePoint(s.p[0]));
        FlattenBezierSegment(s, points);
        for (const plat::Point& p : points) {
            out.left = std::min(out.left, p.x);
            out.top = std::min(out.top, p.y);
            out.right = std::max(out.right, p.x);
            out.bottom = std::max(out.bottom, p.y);
        }
    }
}

void DrawCurve(plat::Dc& dc, MemoryHandle curve)
{
    const std::vector<BezierSegment> segments = CurveSegments(curve);
    if (segments.empty()) return;
    const plat::Point start = TruncatedCurvePoint(segments.front().p[0]);
    // One MoveTo is enough, because each segment leaves the current position at its end, where the
    // next one begins.
    dc.MoveTo(start.x, start.y);
    for (const BezierSegment& s : segments) DrawBezierSegment(dc, s, 0);
}

void DrawCurveBand(plat::Dc& dc, MemoryHandle curve, int32 w)
{
    std::vector<BezierSegment> segments = CurveSegments(curve);
    if (segments.empty()) return;
    const plat::Point start = TruncatedCurvePoint(segments.front().p[0]);
    dc.MoveTo(start.x, start.y);
    // A sideways move of less than 2 does nothing, so such a band would enclose no area.
    if (w < 2) {
        for (const BezierSegment& s : segments) DrawBezierSegment(dc, s, 0);
        return;
    }
    if (!dc.BeginPath()) return;
    for (const BezierSegment& s : segments) DrawBezierSegment(dc, s, 0);
    // The first edge is already in the path, so the block itself can now be moved to give the
    // second edge. It stays moved afterwards, which DrawStyledCurve relies on.
    OffsetCurveSideways(curve, w);
    segments = CurveSegments(curve);
    const plat::Point last = TruncatedCurvePoint(segments.back().p[3]);
    dc.LineTo(last.x, last.y);
    // Segments run last to first, each one reversed, so the outline returns from the moved end to
    // the moved start without a break.
    for (auto s = segments.rbegin(); s != segments.rend(); ++s)
        DrawBezierSegment(dc, ReversedSegment(*s), 0);
    dc.LineTo(start.x, start.y);
    if (!dc.EndPath()) {
        dc.AbortPath();
        return;
    }
    const plat::HRgn region = dc.PathToRegion();
    if (!region) return;
    // The path's region is in device units; painting takes logical ones.
    const plat::Point viewport = dc.GetViewportOrg(), window = dc.GetWindowOrg();
    // With a window origin of 100 and a viewport origin of 20, device x is logical x - 80, so the
    // region moves by +80.
    plat::OffsetRgn(region, window.x - viewport.x, window.y - viewport.y);
    dc.PaintRgn(region);
    plat::DeleteObject(region);
}

void DrawStyledCurve(plat::Dc& dc, MemoryHandle curve, int32 dx, int32 dy, int32 w, int32 style)
{
    CPenSaver pen(dc);
    // The bands shift the curve as they are drawn, so they work on a copy that this function owns
    // and disposes of at the end.
    MemoryHandle copy = CopyCurve(curve);
    if (!copy) return;
    OffsetCurve(copy, dx, dy);
    if (style >= 7 && style <= 9) style = 6;
    if (style <= 0) style = 1;
    BorderLines parts;
    // Clamping before the narrowing keeps a width of 40000 at 32767 instead of wrapping to a
    // negative number.
    SplitBorderWidth(int16(std::clamp<int32>(style, INT16_MIN, INT16_MAX)),
                     int16(std::clamp<int32>(w, INT16_MIN, INT16_MAX)), parts);
    // A width of 0 has no lines: nothing is drawn, as for every other border.
    if (parts.firstLine != -1) DrawCurveBand(dc, copy, parts.firstLine);
    // A part of -1 is absent. After a first line of 4 the copy already lies 4 to the side; a gap
    // of 2 takes it to 6, where the second band starts.
    if (parts.firstLine != -1 && parts.firstGap != -1) {
        OffsetCurveSideways(copy, parts.firstGap);
        DrawCurveBand(dc, copy, parts.secondLine);
        if (parts.secondGap != -1) {
            OffsetCurveSideways(copy, parts.secondGap);
            DrawCurveBand(dc, copy, parts.thirdLine);
        }
    }
    DisposeHandle(&copy);
}
