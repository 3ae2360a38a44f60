#pragma once
// Regions: sets of pixels made of rectangles, polygons, ellipses and rounded rectangles and
// combined with the set operations. A region's rectangles follow the drawing layer's rules
// (right and bottom outside); polygons fill by the pixel rules of platform/Raster.h.
#include "platform/GdiObjects.h"

namespace plat {

// Regions lie within +-2^27 pixels. A polygon region more than 2^18 rows tall, or an elliptic
// or rounded one more than 2^18 pixels wide or tall, cannot be made (null handle); a view never
// needs one.
HRgn CreateRectRgn(int32 left, int32 top, int32 right, int32 bottom);
HRgn CreateRectRgnIndirect(const Rect& rect);
// fillMode ALTERNATE or WINDING; fewer than 3 points gives an empty region.
HRgn CreatePolygonRgn(const Point* points, int32 count, int32 fillMode);
HRgn CreatePolyPolygonRgn(const Point* points, const int32* counts, int32 polygons,
                          int32 fillMode);
// The ellipse inscribed in the box, its pixels as Ellipse fills and outlines them.
HRgn CreateEllipticRgn(int32 left, int32 top, int32 right, int32 bottom);
HRgn CreateRoundRectRgn(int32 left, int32 top, int32 right, int32 bottom, int32 width,
                        int32 height);
// A region holding the given pixel set.
HRgn CreateRegionFrom(const QRegion& region);

// destination = a (mode) b, RGN_COPY taking a alone; the result kind (NULLREGION,
// SIMPLEREGION, COMPLEXREGION) or RGN_ERROR. The destination may be one of the operands.
int32 CombineRgn(HRgn destination, HRgn a, HRgn b, int32 mode);
int32 OffsetRgn(HRgn region, int32 dx, int32 dy);
bool SetRectRgn(HRgn region, int32 left, int32 top, int32 right, int32 bottom);
bool PtInRegion(HRgn region, int32 x, int32 y);
bool RectInRegion(HRgn region, const Rect& rect);
bool EqualRgn(HRgn a, HRgn b);
// The bounding box; the region kind, or RGN_ERROR.
int32 GetRgnBox(HRgn region, Rect& box);

// The pixel set of a region (empty for an unknown handle).
QRegion RegionPixels(HRgn region);
int32 RegionKind(const QRegion& region);

} // namespace plat
