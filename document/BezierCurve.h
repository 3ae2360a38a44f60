#pragma once
// Curves of cubic Bezier segments and the plain functions on them: flattening by midpoint
// subdivision, drawing, moving a curve sideways, scaling, rotating, measuring and stroking.
//
// A curve block is a MemoryHandle holding a 16-bit segment count n followed by n segments of
// 64 bytes: four points p0..p3 of two doubles (x, then y), all little-endian, so that the block
// can be stored as it stands. p0 and p3 are a segment's ends, p1 and p2 its control points; each
// segment continues from the previous one's p3. Coordinates are document units, or view units in
// the working copies made for drawing; y grows downwards.
//
// Every function reads a block through CurveSegmentCount, which never counts more segments than
// the block holds, so a short or damaged block is read as far as it goes and never past its end.
// Blocks from files pass IsUsableCurveBlock first: whole segments only, finite coordinates within
// +-kCurveCoordinateLimit. Subdivision stops kBezierMaxDepth levels down whatever the input.
#include "platform/Rect.h"
#include "platform/Types.h"
#include "support/FrameGeometry.h"
#include "support/MemoryHandle.h"

#include <vector>

namespace plat {
class Dc;
}

struct BezierSegment {
    DoublePoint p[4];
};

inline constexpr int32 kBezierSegmentSize = 64;
inline constexpr int32 kCurveHeaderSize = 2;
inline constexpr double kCurveCoordinateLimit = 1000000.0;
inline constexpr int kBezierMaxDepth = 16;
// A segment whose ends lie closer than this (|dx| + |dy|) is drawn as one straight line.
inline constexpr double kBezierFlatness = 10.0;

// ---- curve blocks
// The segments the block holds: its stored count, but never more than its bytes hold; 0 for a
// null block or a negative count.
int32 CurveSegmentCount(MemoryHandle curve);
BezierSegment GetCurveSegment(MemoryHandle curve, int32 index);
void PutCurveSegment(MemoryHandle curve, int32 index, const BezierSegment& s);
std::vector<BezierSegment> CurveSegments(MemoryHandle curve);
// Writes the segments back into a block of the same count.
void PutCurveSegments(MemoryHandle curve, const std::vector<BezierSegment>& segments);
// A new block of the segments; null when memory runs out or there are more than 32767.
MemoryHandle NewCurveBlock(const std::vector<BezierSegment>& segments);
// A new copy of the block; null for a null block or when memory runs out.
MemoryHandle CopyCurve(MemoryHandle curve);
// Whether bytes read from a file are a curve block: 2 + 64n bytes with the count n stored at
// their start, every coordinate finite and within +-kCurveCoordinateLimit.
bool IsUsableCurveBlock(const uint8* bytes, int32 size);

// ---- segments
// Flat enough to draw as one line: the ends closer than kBezierFlatness, or all four x equal, or
// all four y equal.
bool IsFlatBezierSegment(const BezierSegment& s);
// De Casteljau's split at the middle.
void SplitBezierSegment(const BezierSegment& s, BezierSegment& left, BezierSegment& right);
// Appends the end points (truncated) of the segment's flattened pieces; the caller puts p0 in
// first.
void FlattenBezierSegment(const BezierSegment& s, std::vector<plat::Point>& points);
// Draws the segment from the current position: flat pieces as lines (under NOT-XOR, outside a
// path, a zero-length line marks each piece's start first), with a one-unit copy of the pen.
// Mark flags: 1 end mark at p0, 2 at p3, 4 control mark at p1, 8 at p2, drawn for the segment as
// given when it is not flat.
void DrawBezierSegment(plat::Dc& dc, const BezierSegment& s, int32 markFlags);
void DrawSegmentMarks(plat::Dc& dc, const BezierSegment& s, int32 markFlags);
// A circle (x - 3, y - 3, x + 3, y + 3) filled with the current brush.
void DrawEndPointMark(plat::Dc& dc, int32 x, int32 y);
// A square (x - 2, y - 2, x + 2, y + 2): filled with the current brush, or drawn as a Rectangle.
void DrawControlPointMark(plat::Dc& dc, int32 x, int32 y, bool filled);
// The vector of length d perpendicular to a control edge (1 p0-p1, 2 p0-p2, 3 p1-p3, 4 p2-p3);
// (0, 0) for an edge of no length; out is left alone when d is 0.
void GetControlEdgeNormal(const BezierSegment& s, int edge, int32 d, DoublePoint& out);
void OffsetBezierSegment(BezierSegment& s, double dx, double dy);
// x' = cx + cos (x - cx) + sin (y - cy), y' = cy + cos (y - cy) - sin (x - cx); nothing for a
// count of 0 or less.
void RotateCurvePoints(DoublePoint* points, int32 count, double cx, double cy, double angle);
void RotateBezierSegment(BezierSegment& s, double cx, double cy, double angle);
void SetCurvePoint(int32 x, int32 y, DoublePoint& out);
// The point with both coordinates truncated toward zero.
plat::Point TruncatedCurvePoint(const DoublePoint& p);
// The segment run backwards (p3, p2, p1, p0).
BezierSegment ReversedSegment(const BezierSegment& s);

// ---- whole curves
// Moves every segment sideways by d (its control edges' normals); nothing when |d| < 2.
void OffsetCurveSideways(MemoryHandle curve, int32 d);
// Nothing when both are 0.
void OffsetCurve(MemoryHandle curve, double dx, double dy);
// Multiplies every coordinate by numerator / denominator; nothing when the ratio is 1 or the
// denominator is 0.
void ScaleCurve(MemoryHandle curve, int32 numerator, int32 denominator);
// Nothing when both are 1.
void ScaleCurveXY(MemoryHandle curve, double sx, double sy);
// Every segment turned about the centre; nothing for angle 0.
void RotateCurve(MemoryHandle curve, double cx, double cy, double angle);
// The bounds of every flattened point; an empty curve leaves (65535, 65535, -65535, -65535).
void GetCurveBounds(MemoryHandle curve, plat::Rect& out);
// MoveTo the first point, then the segments in order.
void DrawCurve(plat::Dc& dc, MemoryHandle curve);
// A stroke of the curve w wide, painted as a region in the current brush (w < 2: a hairline in
// the pen). The curve is left moved sideways by w when the stroke was a band.
void DrawCurveBand(plat::Dc& dc, MemoryHandle curve, int32 w);
// The curve moved by (dx, dy) and stroked w wide in a line style (7-9 draw as 6, 0 or less as 1)
// as one to three bands (nothing for a width of 0); the caller's curve is not changed.
void DrawStyledCurve(plat::Dc& dc, MemoryHandle curve, int32 dx, int32 dy, int32 w, int32 style);
