#pragma once
// Plain functions on rectangles, points, point arrays and regions used for layout, hit areas
// and invalidation. Rectangles are {left, top, right, bottom}; an "inclusive" width counts
// right - left + 1. Real-number steps truncate toward zero unless a function says otherwise.
#include "platform/Dc.h"

plat::Rect& InitRect(plat::Rect& rect, int32 left, int32 top, int32 right, int32 bottom);
plat::Point& InitPoint(plat::Point& point, int32 x, int32 y);
bool PointsEqual(const plat::Point& a, const plat::Point& b);
bool RectsEqual(const plat::Rect& a, const plat::Rect& b);
// Swaps left/right and top/bottom where needed; nothing for null.
void OrderRect(plat::Rect* rect);
plat::Rect& OrderRectUnchecked(plat::Rect& rect);
// Left and top the smaller, right and bottom the larger of the two (empty rectangles count).
void UnionRects(const plat::Rect& a, const plat::Rect& b, plat::Rect& out);
// False (and an all-zero result) when the two do not meet.
bool IntersectRects(const plat::Rect& a, const plat::Rect& b, plat::Rect& out);
// True when a lies wholly inside b.
bool IsRectInside(const plat::Rect& a, const plat::Rect& b);
// Limits the move so that r moved by it stays inside the bounds; returns the new dy.
int32 LimitOffsetToRect(plat::Point& move, const plat::Rect& r, const plat::Rect& bounds);
plat::Rect& MakeRectNonEmpty(plat::Rect& rect);
void InsetRect(plat::Rect& rect, int32 dx, int32 dy);
plat::Rect& MoveRectToOrigin(plat::Rect& rect);
plat::Rect& MoveRectBy(plat::Rect& rect, int32 dx, int32 dy);
// Scales the rectangle's coordinates by the target frame's inclusive width and height over
// the source frame's (no translation). A source of inclusive size 0 leaves it as it is.
void ScaleRectBetween(plat::Rect& rect, const plat::Rect& source, const plat::Rect& target);
// The largest rectangle of that width/height ratio centred in the source (a ratio that is
// not positive counts as 1).
void FitRectToAspect(const plat::Rect& source, double ratio, plat::Rect& out);
// A width x height rectangle centred in the source when it fits and both sides are above 1,
// else the proportional fit.
void FitRectToSize(const plat::Rect& source, double width, double height, plat::Rect& out);
bool IsRectSmaller(const plat::Rect& rect, int32 width, int32 height);
// Moves by (dx, dy) and scales about the reference rectangle's centre, rounding each edge.
void ZoomRectAbout(const plat::Rect& rect, int32 dx, int32 dy, float factor,
                   const plat::Rect& reference, plat::Rect& out);

// Point arrays. A count below 2 gives the first point alone (nothing read for a null array).
void GetPointsBounds(const plat::Point* points, int16 count, plat::Rect& out);
// The same; a count of 0 or less gives (0, 0, 0, 0).
void GetPointArrayBounds(const plat::Point* points, int32 count, plat::Rect& out);
// Maps the points from their bounding box onto that box inflated by dx, dy. Along an axis on
// which all points share one coordinate the points keep it.
void InflatePoints(plat::Point* points, int32 count, int32 dx, int32 dy);

// Clips drawing to the rectangle (device units), or removes clipping for null.
void ClipToRect(plat::Dc& dc, const plat::Rect* rect);

// Regions.
plat::HRgn NewRegion();
void DeleteGdiObject(plat::HGdiObj object);
// Deletes the held region and holds a new rectangular one; returns it.
plat::HRgn SetRectRegion(plat::HRgn& holder, const plat::Rect& rect);
void CopyRegion(plat::HRgn source, plat::HRgn destination);
void UnionRegions(plat::HRgn a, plat::HRgn b, plat::HRgn out);
void XorRegions(plat::HRgn a, plat::HRgn b, plat::HRgn out);
// Paints with the current brush and mix mode.
void PaintRegion(plat::Dc& dc, plat::HRgn region);
