/*
 * Builds pixel-set regions behind handles, and combines, moves and queries them. Each creating
 * function works out a QRegion, with the raster helpers turning shapes into pixels, and on success
 * ends in CreateRegionFrom, which stores it in a new object and returns the handle. The other
 * functions that take a handle look the object up with Get and test the pointer before using it,
 * so a handle that gives no object leads to an error, false or an empty set. Changing a region
 * replaces its whole pixel set while the handle stays the same.
 */
#include "platform/Region.h"

#include "platform/Raster.h"

namespace plat {

using gdi_detail::Get;

// The kind follows from the number of rectangles: none is NULLREGION and one is SIMPLEREGION,
// while an L shape needs two and so is COMPLEXREGION.
int32 RegionKind(const QRegion& region)
{
    if (region.isEmpty()) return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRgn CreateRegionFrom(const QRegion& region)
{
    auto o = std::make_unique<gdi_detail::Region>();
    o->kind = GdiKind::Region;
    o->region = region;
    return HRgn{gdi_detail::Insert(std::move(o))};
}

HRgn CreateRectRgn(int32 left, int32 top, int32 right, int32 bottom)
{
    return CreateRegionFrom(raster::RectRegion(Rect{left, top, right, bottom}));
}

HRgn CreateRectRgnIndirect(const Rect& rect)
{
    return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
}

HRgn CreatePolyPolygonRgn(const Point* points, const int32* counts, int32 polygons, int32 fillMode)
{
    if (!points || !counts || polygons <= 0) return {};
    // Upright boxes side by side (a barcode's bars) take their pixels without polygons.
    if (polygons > 1) {
        std::vector<raster::PixelBox> boxes;
        boxes.reserve(size_t(polygons));
        // Index of the current polygon's first point, as the polygons' points lie end to end:
        // counts 4, 2, 4 start at 0, 4 and 6. A polygon of fewer than 3 points adds no box, but
        // its points are still stepped over.
        int64 from = 0;
        bool upright = true;
        for (int32 i = 0; i < polygons && upright; ++i) {
            if (counts[i] < 0) return {};
            if (counts[i] >= 3) {
                raster::PixelBox box;
                upright = raster::AxisAlignedBox(points + from, counts[i], box);
                if (upright) boxes.push_back(box);
            }
            from += counts[i];
        }
        QRegion band;
        bool tooBig = false;
        // If a polygon is not an upright box, or the band filler returns false, the general fill
        // below starts again from the first point.
        if (upright && !boxes.empty() && raster::FillBoxesInOneBand(boxes, {}, band, &tooBig))
            return tooBig ? HRgn{} : CreateRegionFrom(band);
    }
    std::vector<QPolygonF> polys;
    int64 at = 0;
    for (int32 i = 0; i < polygons; ++i) {
        if (counts[i] < 0) return {};
        QPolygonF poly;
        poly.reserve(counts[i]);
        for (int32 k = 0; k < counts[i]; ++k) poly << QPointF(points[at + k].x, points[at + k].y);
        at += counts[i];
        if (poly.size() >= 3) polys.push_back(poly);
    }
    bool tooBig = false;
    // Any fillMode other than WINDING is passed on as 1.
    QRegion pixels = raster::FillPolygons(polys, fillMode == WINDING ? 2 : 1, {}, &tooBig);
    return tooBig ? HRgn{} : CreateRegionFrom(pixels);
}

HRgn CreatePolygonRgn(const Point* points, int32 count, int32 fillMode)
{
    if (!points || count < 0) return {};
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRgn CreateEllipticRgn(int32 left, int32 top, int32 right, int32 bottom)
{
    Rect r{left, top, right, bottom};
    r.Normalize();
    // An empty box still gives a handle, to a region without pixels; a null handle is the answer
    // for a shape that is too big.
    if (r.IsEmpty()) return CreateRegionFrom(QRegion());
    bool tooBig = false;
    // The figure takes the last column and row inside the box, not its outside edges: a box from 0
    // to 10 is passed as 0 to 9.
    QRegion pixels = raster::ClosedShapePixels(
        raster::EllipseFigure(r.left, r.top, r.right - 1, r.bottom - 1), &tooBig);
    return tooBig ? HRgn{} : CreateRegionFrom(pixels);
}

HRgn CreateRoundRectRgn(int32 left, int32 top, int32 right, int32 bottom, int32 width, int32 height)
{
    Rect r{left, top, right, bottom};
    r.Normalize();
    if (r.IsEmpty()) return CreateRegionFrom(QRegion());
    bool tooBig = false;
    QRegion pixels = raster::ClosedShapePixels(
        raster::RoundRectFigure(r.left, r.top, r.right - 1, r.bottom - 1, width, height), &tooBig);
    return tooBig ? HRgn{} : CreateRegionFrom(pixels);
}

int32 CombineRgn(HRgn destination, HRgn a, HRgn b, int32 mode)
{
    auto* d = Get(destination);
    auto* ra = Get(a);
    if (!d || !ra) return RGN_ERROR;
    if (mode == RGN_COPY) {
        d->region = ra->region;
        return RegionKind(d->region);
    }
    auto* rb = Get(b);
    if (!rb) return RGN_ERROR;
    switch (mode) {
    // The result is complete before it is assigned, so d may be the same object as ra or rb.
    case RGN_AND: d->region = ra->region.intersected(rb->region); break;
    case RGN_OR: d->region = ra->region.united(rb->region); break;
    case RGN_XOR: d->region = ra->region.xored(rb->region); break;
    case RGN_DIFF: d->region = ra->region.subtracted(rb->region); break;
    default: return RGN_ERROR;
    }
    return RegionKind(d->region);
}

int32 OffsetRgn(HRgn region, int32 dx, int32 dy)
{
    auto* r = Get(region);
    if (!r) return RGN_ERROR;
    r->region = raster::Translated(r->region, dx, dy);
    return RegionKind(r->region);
}

bool SetRectRgn(HRgn region, int32 left, int32 top, int32 right, int32 bottom)
{
    auto* r = Get(region);
    if (!r) return false;
    r->region = raster::RectRegion(Rect{left, top, right, bottom});
    return true;
}

bool PtInRegion(HRgn region, int32 x, int32 y)
{
    auto* r = Get(region);
    return r && r->region.contains(QPoint(x, y));
}

bool RectInRegion(HRgn region, const Rect& rect)
{
    auto* r = Get(region);
    const QRegion box = raster::RectRegion(rect);
    return r && !box.isEmpty() && r->region.intersects(box);
}

bool EqualRgn(HRgn a, HRgn b)
{
    auto* ra = Get(a);
    auto* rb = Get(b);
    // Equal when no pixel lies in just one of the two.
    return ra && rb && ra->region.xored(rb->region).isEmpty();
}

int32 GetRgnBox(HRgn region, Rect& box)
{
    auto* r = Get(region);
    if (!r) return RGN_ERROR;
    box = raster::BoundsOf(r->region);
    return RegionKind(r->region);
}

QRegion RegionPixels(HRgn region)
{
    auto* r = Get(region);
    return r ? r->region : QRegion();
}

} // namespace plat
