/*
 * Draws an oval and builds its regions, from one-unit oval paths where a shape is needed and from
 * the wide border where the frame is painted. The geometry is copied before it is inset, grown or
 * given another width, so the frame's stored values stay as they are.
 */
#include "document/FOval.h"

#include "document/FramePaths.h"
#include "platform/Region.h"
#include "support/LineRender.h"

#include <algorithm>

namespace {

void DrawThinOval(plat::Dc& dc, FrameGeometry g)
{
    g.lineWidth = 1;
    g.lineStyle = 1;
    DrawOvalBorder(dc, g, true, 0);
}

} // namespace

void CFOval::DrawRectPath(plat::Dc& dc, const plat::Rect& r)
{
    FrameGeometry g;
    GeometryFromRect(r, g);
    g.sides = 15;
    DrawThinOval(dc, g);
}

void CFOval::DrawShapePath(plat::Dc& dc, const FrameGeometry& g) { DrawThinOval(dc, g); }

plat::HRgn CFOval::CreateGeometryRegion(const FrameGeometry& g)
{
    FrameGeometry inner = g;
    // Insetting by the line width leaves the area inside the border.
    InsetRotatedGeometrySides(inner, inner.lineWidth, inner.sides);
    return RegionFromPath(*this, [&](plat::Dc& dc) { DrawThinOval(dc, inner); });
}

bool CFOval::AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity)
{
    FrameGeometry grown = attr_.geometry;
    // A negative inset grows the oval by the standoff on all sides.
    InsetRotatedGeometrySides(grown, -place_.runaroundStandoff, kSidesAll);
    return AppendCurvedShapeEdges(dc, outline, capacity, [&](plat::Dc& d) {
        DrawOvalCurve(d, grown, false, 0, grown.x, grown.y, true);
    });
}

void CFOval::FrameBorderRegion(plat::Dc& dc, int32 width)
{
    FrameGeometry g = ScreenGeometry();
    g.lineWidth = int16(std::clamp<int32>(width, INT16_MIN, INT16_MAX));
    DrawOvalBorder(dc, g, true, 0);
}

void CFOval::PaintFillRegion(plat::Dc& dc, int16 flag)
{
    (void)flag;
    plat::HRgn region{};
    // An upright oval can be made directly from its inner rectangle; a turned one needs the region
    // built from its path.
    if (attr_.geometry.angle == 0.0f) {
        plat::Rect r;
        GetInnerRect(&r);
        region = plat::CreateEllipticRgn(r.left, r.top, r.right, r.bottom);
    } else {
        region = GetScreenRegion();
    }
    if (!region) return;
    dc.PaintRgn(region);
    // Either branch leaves a region that this method has to delete.
    plat::DeleteObject(region);
}

void CFOval::FrameOutline(plat::Dc& dc, const FrameGeometry& g) { DrawThinOval(dc, g); }
