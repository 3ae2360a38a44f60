/*
 * Keeps a straight line as two ends and derives a closed outline polygon from them, which serves
 * for bounds, hit testing, text wrap and drawing. The stored geometry in document units is the
 * source; Recompute scales it into the view-unit ends, bounds and corners. Code that changes the
 * stored geometry therefore has to call Recompute afterwards. The outline region is a cached
 * result in view units, rebuilt on request or at the first hit test that finds it invalid.
 */
#include "document/FLine.h"

#include "document/LabelDocWindows.h"
#include "document/FramePaths.h"
#include "platform/Region.h"
#include "support/LineRender.h"
#include "support/RectUtils.h"

#include <algorithm>

namespace {

// The whole outline of the line with its end shapes, turned along the segment about the first
// end; a non-zero inset shrinks it (a negative one grows it).
int16 TurnedOutline(const LineEnds& ends, plat::Point* points, int32 inset)
{
    // The outline is built unturned and then rotated about the first end. The caller's array has
    // to hold kLineOutlineMaxPoints points.
    int16 n = 0;
    BuildLineOutline(ends, false, kOutlineWhole, points, n, inset);
    double angle = 0.0;
    ComputeSegmentAngleSilent({ends.x1, ends.y1}, {ends.x2, ends.y2}, angle);
    RotatePoints(points, n, ends.x1, ends.y1, angle);
    return n;
}


} // namespace

CFLine::CFLine()
{
    ends_.lineWidth = 1;
    ends_.lineStyle = 1;
    place_.handleCount = 2;
}

// ---------------------------------------------------------------- geometry

void CFLine::SetBounds(plat::Rect r)
{
    BeginChange();
    LineEnds ends;
    // The old geometry is read first so that the width, style and end shapes survive; the four
    // coordinates alone are replaced.
    GeometryToLineEnds(attr_.geometry, ends);
    // The rectangle must not be put in order: {50, 10, 20, 40} is a line from (50, 10) to (20,
    // 40), and ordering it would give another line.
    ends.x1 = r.left;
    ends.y1 = r.top;
    ends.x2 = r.right;
    ends.y2 = r.bottom;
    LineEndsToGeometry(ends, attr_.geometry);
    Recompute(true);
}

void CFLine::GetEnds(LineEnds* ends) const { GeometryToLineEnds(attr_.geometry, *ends); }

void CFLine::GetCapBounds(const LineEnds& ends, plat::Rect* r) const
{
    plat::Point points[kLineOutlineMaxPoints];
    const int16 n = TurnedOutline(ends, points, 0);
    GetPointsBounds(points, n, *r);
    OrderRect(r);
}

void CFLine::DrawCaps(plat::Dc& dc, const LineEnds& ends)
{
    plat::Point points[kLineOutlineMaxPoints];
    const int16 n = TurnedOutline(ends, points, 0);
    DrawClosedPolyline(dc, points, n);
}

void CFLine::GeometryToRect(const FrameGeometry& g, plat::Rect* r) const
{
    LineEnds ends;
    GeometryToLineEnds(g, ends);
    GetCapBounds(ends, r);
}

void CFLine::Recompute(bool rebuildOutline)
{
    int16 numerator = 1, denominator = 1;
    GetZoom(&numerator, &denominator);
    // Scaling starts from the stored geometry every time, so rounding does not build up over
    // repeated calls.
    screenGeometry_ = attr_.geometry;
    ScaleFrameGeometry(screenGeometry_, numerator, denominator);
    GeometryToLineEnds(screenGeometry_, ends_);
    GetCapBounds(ends_, &screenBounds_);
    QuadFromRect(screenBounds_, screenCorners_);
    screenValid_ = 1;
    // The null region means that the frame's own outline is rebuilt and nothing is copied out.
    // Without the rebuild the outline and its valid flag stay as they were.
    if (rebuildOutline) GetOutlineRegion(plat::HRgn{});
}

void CFLine::Rotate(double angle, plat::Point centre, int16 which)
{
    if (attr_.locked) return;
    // 0 turns the stored line itself, 2 just the drag copy; other values do nothing.
    if (which == 0) {
        MarkChanged(true, true);
        RotateLineGeometry(attr_.geometry, angle, centre);
        Recompute(false);
    } else if (which == 2) {
        RotateLineGeometry(drag_, angle, centre);
    }
}

// Starts from the current origin, length and angle, replaces the one value named, and computes the
// second end anew. Setting a length of 100 to 50 thus halves the line towards its first end. An
// unknown index rebuilds the line from unchanged values.
void CFLine::SetGeometryValue(int16 index, int16 value)
{
    const FrameGeometry& g = attr_.geometry;
    int32 x = g.x, y = g.y;
    double length = g.length, angle = g.angle;
    BeginChange();
    switch (index) {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: length = value; break;
    case 3:
    case 4: angle = value; break;
    default: break;
    }
    SegmentPoints segment;
    ComputeLineEndPoint(x, y, length, angle, segment);
    SetBounds({segment.x1, segment.y1, segment.x2, segment.y2});
}

CUndefTask* CFLine::NewResizeTask(CUndefTool* tool, int16 handle)
{
    if (attr_.locked) return nullptr;
    // The hook may be unset, and then there is no task, as for a locked line.
    return DocWindows().newResizeTask ? DocWindows().newResizeTask(tool, *this, handle, FrameResize::LineEnd) : nullptr;
}

void CFLine::SaveDragCopy(bool begin)
{
    // Saved across the assignment, which would overwrite it with the frame's side byte.
    const uint8 sides = drag_.sides;
    drag_ = attr_.geometry;
    drag_.sides = sides;
    if (begin) MarkChanged(true, true);
}

// ---------------------------------------------------------------- regions

plat::HRgn CFLine::CapsRegion(LineEnds ends, int32 grow)
{
    // The ends are passed by value, so the frame's own width stays unchanged. A width of 3 grown
    // by 4 gives 7, and the sum is kept within 16 bits.
    ends.lineWidth = plat::ClampToInt16(int32(ends.lineWidth) + grow);
    return RegionFromPath(*this, [&](plat::Dc& dc) { DrawCaps(dc, ends); });
}

plat::HRgn CFLine::CreateOutlineRegion(bool documentGeometry)
{
    LineEnds ends = ends_;
    if (documentGeometry) GetEnds(&ends);
    return CapsRegion(ends, 4);
}

bool CFLine::BuildOutlineRegion(plat::HRgn region, bool documentGeometry)
{
    return ReplaceRegion(region, CreateOutlineRegion(documentGeometry));
}

bool CFLine::GetOutlineRegion(plat::HRgn out)
{
    const bool ok = BuildOutlineRegion(outline_, false);
    outlineValid_ = 1;
    if (out) CopyRegion(outline_, out);
    return ok;
}

plat::HRgn CFLine::CreateGeometryRegion(const FrameGeometry& g)
{
    LineEnds ends;
    GeometryToLineEnds(g, ends);
    return CapsRegion(ends, 2);
}

bool CFLine::HitTest(plat::Point p)
{
    if (!place_.selectable) return false;
    // The region is built on demand, at the first hit test after it became invalid.
    if (!outlineValid_) GetOutlineRegion(plat::HRgn{});
    return plat::PtInRegion(outline_, p.x, p.y);
}

// ---------------------------------------------------------------- runaround

bool CFLine::AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity)
{
    (void)dc;
    LineEnds ends;
    GetEnds(&ends);
    plat::Point points[kLineOutlineMaxPoints];
    // The minus sign turns the inset into growth: a standoff of 5 gives an outline 5 units larger.
    const int16 n = TurnedOutline(ends, points, -place_.runaroundStandoff);
    return AppendPolygonEdges(outline, capacity, points, n);
}

// ---------------------------------------------------------------- drawing and handles

void CFLine::FrameBorderRegion(plat::Dc& dc, int32 width)
{
    (void)width;
    BackgroundColorScope background(dc, *this);
    LineEnds ends = ends_;
    // The width is scaled from the document value and not taken from the view ends, so the minimum
    // below can tell a thin line from one of width 0.
    const int16 documentWidth = attr_.geometry.lineWidth;
    int32 w = DocToScreenValue(documentWidth);
    // A line of width 1 that scales down to 0 is still drawn 1 wide; a width of 0 stays 0.
    if (documentWidth != 0) w = std::max(w, 1);
    ends.lineWidth = plat::ClampToInt16(w);
    DrawStyledLine(dc, ends, false);
}

void CFLine::FrameOutline(plat::Dc& dc, const FrameGeometry& g)
{
    LineEnds ends;
    GeometryToLineEnds(g, ends);
    // The shapes come from the frame, because the drag copy keeps a side byte of its own. A byte
    // of 35 (2 * 16 + 3) gives start shape 2 and end shape 3.
    ends.startShape = uint8(attr_.geometry.sides / 16);
    ends.endShape = uint8(attr_.geometry.sides & 15);
    DrawCaps(dc, ends);
}

void CFLine::GetHandlePoint(plat::Point* p, int16 handle) const
{
    if (handle == 1) *p = {ends_.x1, ends_.y1};
    else if (handle == 2) *p = {ends_.x2, ends_.y2};
}
