/*
 * Draws a rectangle's outline and border through the base class and the shared line renderer, and
 * builds the curve that text along its edge follows. Thin outlines change a copy of the geometry,
 * so the frame's own line settings stay.
 */
#include "document/FRect.h"

#include "document/BezierCurve.h"
#include "support/LineRender.h"

void CFRect::DrawShapePath(plat::Dc& dc, const FrameGeometry& g)
{
    FrameGeometry thin = g;
    thin.lineWidth = 1;
    CFUndef::DrawShapePath(dc, thin);
}

void CFRect::FrameBorderRegion(plat::Dc& dc, int32 width)
{
    (void)width;
    DrawRectBorder(dc, ScreenGeometry());
}

void CFRect::FrameOutline(plat::Dc& dc, const FrameGeometry& g)
{
    FrameGeometry thin = g;
    thin.lineWidth = 1;
    thin.sides = kSidesAll;
    DrawRectBorder(dc, thin);
}

MemoryHandle CFRect::CreateTextPath()
{
    const FrameGeometry& g = attr_.geometry;
    const int32 s = outlineText_.fontSize;
    // A height of 40 with text size 20 leaves 0, so there is no path.
    if (int32(g.width) - 2 * s <= 0 || int32(g.height) - 2 * s <= 0) return nullptr;
    FrameQuad q;
    GeometryToQuad(g, q);
    InsetQuad(q, s, s);
    std::vector<BezierSegment> segments(4);
    for (int i = 0; i < 4; ++i) {
        const plat::Point a = q.corner[i];
        const plat::Point b = q.corner[(i + 1) % 4];
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        // Control points at one and two thirds of the side make the cubic curve a straight, evenly
        // paced line.
        segments[size_t(i)] = {{{double(a.x), double(a.y)},
                                {a.x + dx / 3.0, a.y + dy / 3.0},
                                {a.x + 2.0 * dx / 3.0, a.y + 2.0 * dy / 3.0},
                                {double(b.x), double(b.y)}}};
    }
    return NewCurveBlock(segments);
}
