// The base frame's regions, polygons and paths, its hit test and handles, and the runaround
// outline. Outline regions are recorded as paths on the drawing context and brought back into
// view coordinates; inner regions are made from the corners directly.
#include "document/FUndef.h"

#include "document/FramePaths.h"
#include "document/LabelOfFrames.h"
#include "document/LabelViewLink.h"
#include "platform/Dc.h"
#include "support/RectUtils.h"

#include <algorithm>
#include <cstring>

// The returned context is borrowed, either the view's current one or the shared fallback, so
// callers must not release it.
plat::Dc& CFUndef::DrawingDc() const
{
    if (LabelViewLink* view = ViewOf(doc_)) return view->CurrentDc();
    // Frames without a view (reading, tests) record their paths on a context of their own. It
    // is never deleted, so it outlives every frame.
    static plat::Dc* const own = plat::Dc::CreateCompatible().release();
    return *own;
}

// ---------------------------------------------------------------- outline regions

namespace {

// Builds the outline by recording a path and turning it into a region. The rotation test reads the
// document geometry even when the screen geometry is wanted. A rotated frame goes through
// DrawShapePath with a copied geometry, whose line style and sides are overridden without touching
// the frame. An unrotated one needs only a rectangle, and sides plays no part.
plat::HRgn OutlineOf(CFUndef& frame, bool documentGeometry, uint8 sides)
{
    return RegionFromPath(frame, [&](plat::Dc& dc) {
        const FrameGeometry& g = documentGeometry ? frame.Attributes().geometry : frame.ScreenGeometry();
        if (frame.Attributes().geometry.angle != 0.0f) {
            FrameGeometry shape = g;
            shape.lineStyle = 1;
            shape.sides = sides;
            frame.DrawShapePath(dc, shape);
        } else {
            // The screen bounds are the starting value; for document geometry GetGeometryRect
            // replaces them with the rectangle of g.
            plat::Rect r = frame.ScreenBounds();
            if (documentGeometry) GetGeometryRect(g, r);
            frame.DrawRectPath(dc, r);
        }
    });
}

} // namespace

// Takes ownership of made and deletes it after copying, so region keeps its own handle and only
// its contents change. When made is null, region is emptied so that no earlier outline lingers. A
// null region is accepted, and made is then simply deleted.
bool CFUndef::ReplaceRegion(plat::HRgn region, plat::HRgn made)
{
    if (!made) {
        if (region) plat::SetRectRgn(region, 0, 0, 0, 0);
        return false;
    }
    if (region) CopyRegion(made, region);
    DeleteGdiObject(made);
    return true;
}

bool CFUndef::BuildOutlineRegion(plat::HRgn region, bool documentGeometry)
{
    return ReplaceRegion(region, OutlineOf(*this, documentGeometry, kSidesAll));
}

// Unlike BuildOutlineRegion, this hands a new region to the caller, who must delete it.
plat::HRgn CFUndef::CreateOutlineRegion(bool documentGeometry)
{
    return OutlineOf(*this, documentGeometry, 15);
}

// Serves the outline from outline_, rebuilding it only while outlineValid_ is clear. Nothing here
// compares geometry, so a moved or resized frame shows its new outline only after that flag has
// been cleared. A null out just brings the cache up to date.
bool CFUndef::GetOutlineRegion(plat::HRgn out)
{
    bool ok = true;
    if (!outlineValid_) {
        ok = BuildOutlineRegion(outline_, false);
        outlineValid_ = 1;
    }
    if (out) CopyRegion(outline_, out);
    return ok;
}

// ---------------------------------------------------------------- polygons and paths

int16 CFUndef::PolygonFromCorners(const FrameQuad& q, MemoryHandle* polygon) const
{
    // The first corner is repeated at the end to close the polygon, hence five points for four
    // corners.
    plat::Point points[5] = {q.corner[0], q.corner[1], q.corner[2], q.corner[3], q.corner[0]};
    *polygon = NewHandleFromBytes(points, sizeof points);
    // A count of 0 goes with a null handle, when the memory could not be had.
    return *polygon ? 5 : 0;
}

int16 CFUndef::PolygonFromGeometry(const FrameGeometry& g, MemoryHandle* polygon) const
{
    FrameQuad q;
    GeometryToQuad(g, q);
    return PolygonFromCorners(q, polygon);
}

int16 CFUndef::PolygonFromRect(const plat::Rect& r, MemoryHandle* polygon) const
{
    FrameQuad q;
    QuadFromRect(r, q);
    return PolygonFromCorners(q, polygon);
}

void CFUndef::DrawQuadPath(plat::Dc& dc, const FrameQuad& q)
{
    dc.MoveTo(q.corner[0].x, q.corner[0].y);
    // At i = 4 the remainder is 0, so the fourth line returns to the starting corner and closes
    // the path.
    for (int i = 1; i <= 4; ++i) dc.LineTo(q.corner[i % 4].x, q.corner[i % 4].y);
}

void CFUndef::DrawRectPath(plat::Dc& dc, const plat::Rect& r)
{
    FrameQuad q;
    QuadFromRect(r, q);
    DrawQuadPath(dc, q);
}

void CFUndef::DrawShapePath(plat::Dc& dc, const FrameGeometry& g)
{
    FrameQuad q;
    GeometryToQuad(g, q);
    DrawQuadPath(dc, q);
}

// ---------------------------------------------------------------- inner regions

plat::HRgn CFUndef::CreateGeometryRegion(const FrameGeometry& g)
{
    // Insetting a copy leaves the caller's geometry as it was; the line width is taken off only at
    // the sides the frame has.
    FrameGeometry inner = g;
    InsetRotatedGeometrySides(inner, inner.lineWidth, inner.sides);
    FrameQuad q;
    GeometryToQuad(inner, q);
    // Tilted corners need a polygon region; without rotation the bounding rectangle of the corners
    // describes the same area. Either way the caller owns the result.
    if (g.angle != 0.0f) return plat::CreatePolygonRgn(q.corner, 4, plat::ALTERNATE);
    plat::Rect r;
    GetQuadBounds(q, r);
    return plat::CreateRectRgnIndirect(r);
}

plat::HRgn CFUndef::GetScreenRegion() { return CreateGeometryRegion(screenGeometry_); }

void CFUndef::GetInnerRect(plat::Rect* r) const
{
    *r = screenBounds_;
    // Thick lines are cut down so that opposite sides do not eat past each other. The height test
    // works on the width already reduced: with a line of 6 in a 10 by 4 frame, 12 > 11 gives 5,
    // then 10 > 5 gives 2, leaving an inner height of 0 when top and bottom are both drawn.
    int32 w = screenGeometry_.lineWidth;
    if (2 * w > r->Width() + 1) w = r->Width() / 2;
    if (2 * w > r->Height() + 1) w = r->Height() / 2;
    const uint8 sides = screenGeometry_.sides;
    if (sides & kSideTop) r->top += w;
    if (sides & kSideRight) r->right -= w;
    if (sides & kSideBottom) r->bottom -= w;
    if (sides & kSideLeft) r->left += w;
}

// ---------------------------------------------------------------- runaround outline

bool CFUndef::AppendWrapOutline(plat::Dc& dc, uint8* outline, int32 capacity)
{
    // Modes other than 1 and 2 append nothing. The answer comes from the 16-bit word at the start
    // of the buffer, not from the helpers' results, so that word must be initialised before the
    // call.
    if (place_.runaroundMode == 1)
        AppendWrapRectPoints(dc, outline, capacity);
    else if (place_.runaroundMode == 2)
        AppendWrapShapePoints(dc, outline, capacity);
    return plat::LoadU16LE(outline) != 0;
}

bool CFUndef::AppendWrapRectPoints(plat::Dc& dc, uint8* outline, int32 capacity)
{
    (void)dc;
    // The frame's own bounds: those of its box, or of whatever a kind measures (a line's end
    // shapes).
    plat::Rect r;
    GetBounds(&r, 0, false);
    // A negative inset grows the rectangle: a standoff of 5 turns a span of 10 to 50 into 5 to 55.
    InsetRect(r, -place_.runaroundStandoff, -place_.runaroundStandoff);
    FrameQuad q;
    QuadFromRect(r, q);
    return AppendPolygonEdges(outline, capacity, q.corner, 4);
}

// Works from the corners instead of the bounds, so text runs along the tilted sides of a rotated
// frame.
bool CFUndef::AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity)
{
    (void)dc;
    FrameQuad q;
    GeometryToQuad(attr_.geometry, q);
    InsetQuad(q, -place_.runaroundStandoff, -place_.runaroundStandoff);
    return AppendPolygonEdges(outline, capacity, q.corner, 4);
}

// ---------------------------------------------------------------- hit testing and handles

bool CFUndef::HitTest(plat::Point p)
{
    if (!place_.selectable) return false;
    if (attr_.geometry.angle == 0.0f) return screenBounds_.Contains(p);
    // The null handle asks only for a refresh of outline_, which must happen before the point is
    // tested against it.
    GetOutlineRegion(plat::HRgn{});
    return plat::PtInRegion(outline_, p.x, p.y);
}

void CFUndef::GetHandlePoint(plat::Point* p, int16 handle) const
{
    GetQuadHandlePoint(screenCorners_, handle, *p);
}

// The square is centred on the point: x = 100 gives 98 to 102.
void CFUndef::GetHandleRect(int32 x, int32 y, plat::Rect* r) const { *r = {x - 2, y - 2, x + 2, y + 2}; }

int16 CFUndef::HandleCountInUse() const { return std::min<int16>(place_.handleCount, 8); }

plat::Rect CFUndef::HandleRectOf(int16 handle) const
{
    plat::Point h;
    GetHandlePoint(&h, handle);
    plat::Rect r;
    GetHandleRect(h.x, h.y, &r);
    return r;
}

// Returns a handle number from 1, or 0 for none. Locked, unresizable, unselectable and grouped
// frames offer no handles, so they answer 0 before any point is compared.
int16 CFUndef::FindHandleAt(plat::Point p) const
{
    if (attr_.locked || !place_.resizable || !place_.selectable || CountGroupIds() > 0) return 0;
    const int16 count = HandleCountInUse();
    for (int16 n = 1; n <= count; ++n) {
        plat::Rect r = HandleRectOf(n);
        // The area that reacts is larger than the handle itself: 98 to 102 becomes 96 to 104.
        // Where these areas overlap on a small frame, the lowest number wins.
        InsetRect(r, -2, -2);
        if (r.Contains(p)) return n;
    }
    return 0;
}

