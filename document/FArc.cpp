/*
 * Turns a drag rectangle into a quarter-oval arc and builds the closed figures used for hit
 * testing and text wrap. SetBounds stores the drag's quadrant and its angle, and the figures are
 * then one fixed quarter turned by that angle. DrawArcFigure serves both uses: CreateArcRegion
 * gives it view geometry, AppendWrapShapePoints gives it document geometry grown by the standoff.
 */
#include "document/FArc.h"

#include "document/FramePaths.h"
#include "platform/Region.h"
#include "support/LineRender.h"
#include "support/RectUtils.h"

#include <algorithm>

namespace {

// The figure that hits or wraps the arc of g: the band of the given depth along the arc
// (toward its centre corner), or the quarter sector when the band fills the box. The figure
// turns about (cx, cy).
void DrawArcFigure(plat::Dc& dc, FrameGeometry g, int32 band, int32 cx, int32 cy)
{
    const int32 shorter = std::min<int32>(g.width, g.height);
    // Capping the band makes equality the test for a filled box: in a 100 by 30 box a band of 40
    // becomes 30 and gives the sector, while a band of 10 leaves room for an inner curve.
    band = std::min(band, shorter);
    DrawOvalCurve(dc, g, false, 1, cx, cy, true);
    if (band == shorter) {
        plat::Point centre{g.x + g.width, g.y};
        RotatePoints(&centre, 1, cx, cy, g.angle);
        dc.LineTo(centre.x, centre.y);
        return;
    }
    InsetGeometryByKind(g, band, band, 1);
    DrawOvalCurve(dc, g, true, 1, cx, cy, false);
    dc.LineTo(cx, cy);
}

} // namespace

void CFArc::SetBounds(plat::Rect r)
{
    const int16 q = GetVectorQuadrant({r.left, r.top, r.right, r.bottom});
    CFUndef::SetBounds(r);
    FrameGeometry& g = attr_.geometry;
    g.length = float(q);
    g.angle = float(q * 90);
    // The origin moves to the corner the arc is turned about, and odd quarter turns swap the
    // sides. In case 1 a 60 by 40 box at (10, 20) becomes a 40 by 60 box at (10, 60), turned by
    // 90.
    switch (q) {
    case 1:
        g.y += g.height;
        std::swap(g.width, g.height);
        break;
    case 2:
        g.x += g.width;
        g.y += g.height;
        break;
    case 3:
        g.x += g.width;
        std::swap(g.width, g.height);
        break;
    default: break;
    }
    Recompute(true);
}

plat::HRgn CFArc::CreateArcRegion()
{
    const FrameGeometry g = ScreenGeometry();
    const int32 band = int32(g.lineWidth) + 4;
    return RegionFromPath(*this, [&](plat::Dc& dc) { DrawArcFigure(dc, g, band, g.x, g.y); });
}

bool CFArc::HitTest(plat::Point p)
{
    if (!place_.selectable) return false;
    const plat::HRgn region = CreateArcRegion();
    if (!region) return false;
    const bool hit = plat::PtInRegion(region, p.x, p.y);
    plat::DeleteObject(region);
    return hit;
}

bool CFArc::AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity)
{
    const int32 standoff = place_.runaroundStandoff;
    FrameGeometry grown = attr_.geometry;
    InsetGeometrySides(grown, -standoff, grown.sides);
    const int32 band = int32(grown.lineWidth) + 2 * standoff;
    // The pivot is taken from the ungrown geometry, because turning about the grown origin would
    // shift the wrap figure off the arc.
    const int32 cx = attr_.geometry.x, cy = attr_.geometry.y;
    return AppendCurvedShapeEdges(dc, outline, capacity,
                                  [&](plat::Dc& d) { DrawArcFigure(d, grown, band, cx, cy); });
}

void CFArc::FrameBorderRegion(plat::Dc& dc, int32 width)
{
    (void)width;
    BackgroundColorScope background(dc, *this);
    FrameGeometry g = ScreenGeometry();
    const int16 documentWidth = attr_.geometry.lineWidth;
    int32 w = DocToScreenValue(documentWidth);
    if (documentWidth != 0) w = std::max(w, 1);
    g.lineWidth = int16(std::clamp<int32>(w, INT16_MIN, INT16_MAX));
    DrawOvalBorder(dc, g, false, 1);
}

void CFArc::FrameOutline(plat::Dc& dc, const FrameGeometry& g) { DrawGeometryOutline(dc, g); }
