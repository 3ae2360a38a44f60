/*
 * Draws, fills and makes regions of a rounded rectangle by handing adjusted copies of the frame
 * geometry to the shared round-rectangle routines. Upright shapes can use the direct border and
 * RoundRect calls, while turned ones go through a path or a region. The copies let line width,
 * style or size be changed without touching the frame.
 */
#include "document/FRRect.h"

#include "document/FramePaths.h"
#include "platform/Region.h"
#include "support/DcSavers.h"
#include "support/LineRender.h"

#include <algorithm>

namespace {

// Takes the geometry by value, so the caller's keeps its width and style.
FrameGeometry ThinSolid(FrameGeometry g)
{
    g.lineWidth = 1;
    g.lineStyle = 1;
    return g;
}

} // namespace

void CFRRect::DrawRectPath(plat::Dc& dc, const plat::Rect& r)
{
    CBrushSaver brush(dc);
    brush.SetFill(0, 0, 0, 8);
    FrameGeometry g = ThinSolid({});
    GeometryFromRect(r, g);
    DrawRoundRectBorder(dc, g);
}

void CFRRect::DrawShapePath(plat::Dc& dc, const FrameGeometry& g)
{
    DrawRoundRectPath(dc, ThinSolid(g), 0);
}

plat::HRgn CFRRect::CreateGeometryRegion(const FrameGeometry& g)
{
    FrameGeometry inner = g;
    // A width of 6 insets the shape by 5, while a width of 4 still insets it by 4.
    if (inner.lineWidth > 4) inner.lineWidth = int16(inner.lineWidth - 1);
    inner.lineStyle = 1;
    return RegionFromPath(*this,
                          [&](plat::Dc& dc) { DrawRoundRectPath(dc, inner, inner.lineWidth); });
}

bool CFRRect::AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity)
{
    FrameGeometry grown = attr_.geometry;
    // A negative inset grows the shape, so text keeps the standoff from the rounded edge.
    InsetRotatedGeometrySides(grown, -place_.runaroundStandoff, grown.sides);
    return AppendCurvedShapeEdges(dc, outline, capacity,
                                  [&](plat::Dc& d) { DrawRoundRectPath(d, grown, 0); });
}

void CFRRect::FrameBorderRegion(plat::Dc& dc, int32 width)
{
    FrameGeometry g = ScreenGeometry();
    // Clamped before narrowing, since a large width would otherwise wrap in 16 bits.
    g.lineWidth = int16(std::clamp<int32>(width, INT16_MIN, INT16_MAX));
    DrawRoundRectBorder(dc, g);
}

void CFRRect::PaintFillRegion(plat::Dc& dc, int16 flag)
{
    (void)flag;
    // RoundRect draws upright shapes only, so a turned frame paints its region, which must be
    // deleted here afterwards.
    if (attr_.geometry.angle != 0.0f) {
        const plat::HRgn region = GetScreenRegion();
        if (!region) return;
        dc.PaintRgn(region);
        plat::DeleteObject(region);
        return;
    }
    plat::Rect r;
    GetInnerRect(&r);
    const int32 shorter = std::min(r.Width(), r.Height());
    // A shorter side of 60 and line width 4 give 26, the corner ellipse's full width and height; a
    // thick line stops at 0, a square corner.
    const int32 corner = std::max(shorter / 2 - ScreenGeometry().lineWidth, 0);
    CPenSaver pen(dc);
    pen.SetPen(0, 0, 4, plat::PS_NULL);
    const int32 mode = dc.SetBkMode(plat::TRANSPARENT);
    dc.RoundRect(r.left, r.top, r.right, r.bottom, corner, corner);
    dc.SetBkMode(mode);
}

void CFRRect::FrameOutline(plat::Dc& dc, const FrameGeometry& g)
{
    FrameGeometry thin = g;
    thin.lineWidth = 1;
    if (thin.angle == 0.0f) DrawRoundRectBorder(dc, thin);
    else DrawRoundRectPath(dc, thin, 0);
}
