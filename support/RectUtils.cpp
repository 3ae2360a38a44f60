/*
 * Does the rectangle, point and region arithmetic behind layout and clipping, mostly by writing
 * into objects the caller passes in. The functions do not all read right and bottom alike:
 * ScaleRectBetween counts both edges, while the fitting functions use the plain difference, so
 * check which one applies before combining them. Scaling and fitting work in double and go back to
 * integers through plat::TruncToInt32. Region functions work on handles that the caller owns and
 * must delete.
 */
#include "support/RectUtils.h"


#include <algorithm>
#include <cmath>

using plat::Point;
using plat::Rect;

Rect& InitRect(Rect& rect, int32 left, int32 top, int32 right, int32 bottom)
{
    rect = {left, top, right, bottom};
    return rect;
}

Point& InitPoint(Point& point, int32 x, int32 y)
{
    point = {x, y};
    return point;
}

bool PointsEqual(const Point& a, const Point& b) { return a == b; }
bool RectsEqual(const Rect& a, const Rect& b) { return a == b; }

void OrderRect(Rect* rect)
{
    if (rect) rect->Normalize();
}

Rect& OrderRectUnchecked(Rect& rect)
{
    rect.Normalize();
    return rect;
}

// An all-zero rectangle is not skipped: joined with {10, 10, 20, 20} it gives {0, 0, 20, 20}.
void UnionRects(const Rect& a, const Rect& b, Rect& out)
{
    out = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
           std::max(a.bottom, b.bottom)};
}

bool IntersectRects(const Rect& a, const Rect& b, Rect& out)
{
    out = Rect::Intersect(a, b);
    return !out.IsEmpty();
}

// Cutting a down to b leaves it unchanged when no part of it sticks out.
bool IsRectInside(const Rect& a, const Rect& b) { return Rect::Intersect(a, b) == a; }

// The sign of the move picks the one edge tested on each axis. With r from 10 to 30 and bounds
// from 0 to 100, a move of -25 becomes -10 and a move of 80 becomes 70. If r already sticks out on
// the tested side, the limit changes sign and pulls it back in.
int32 LimitOffsetToRect(Point& move, const Rect& r, const Rect& bounds)
{
    if (move.x <= 0) move.x = std::max(move.x, bounds.left - r.left);
    else move.x = std::min(move.x, bounds.right - r.right);
    if (move.y <= 0) move.y = std::max(move.y, bounds.top - r.top);
    else move.y = std::min(move.y, bounds.bottom - r.bottom);
    return move.y;
}

// Only a side of exactly zero grows; a reversed rectangle stays as it is, so order it first if
// that matters.
Rect& MakeRectNonEmpty(Rect& rect)
{
    if (rect.right == rect.left) rect.right += 1;
    if (rect.bottom == rect.top) rect.bottom += 1;
    return rect;
}

void InsetRect(Rect& rect, int32 dx, int32 dy) { rect.Inflate(-dx, -dy); }

Rect& MoveRectToOrigin(Rect& rect)
{
    rect.Offset(-rect.left, -rect.top);
    return rect;
}

Rect& MoveRectBy(Rect& rect, int32 dx, int32 dy)
{
    rect.Offset(dx, dy);
    return rect;
}

// With a source of {0, 0, 99, 99} and a target of {0, 0, 199, 49} the factors are 2 and 0.5, so
// {10, 10, 20, 20} becomes {20, 5, 40, 10}. Each axis is guarded separately against division by
// zero.
void ScaleRectBetween(Rect& rect, const Rect& source, const Rect& target)
{
    const double sw = double(source.right) - source.left + 1, sh = double(source.bottom) - source.top + 1;
    const double tw = double(target.right) - target.left + 1, th = double(target.bottom) - target.top + 1;
    if (sw != 0) {
        rect.left = plat::TruncToInt32(rect.left * tw / sw);
        rect.right = plat::TruncToInt32(rect.right * tw / sw);
    }
    if (sh != 0) {
        rect.top = plat::TruncToInt32(rect.top * th / sh);
        rect.bottom = plat::TruncToInt32(rect.bottom * th / sh);
    }
}

void FitRectToAspect(const Rect& source, double ratio, Rect& out)
{
    // The negated comparison also catches a ratio that is not a number.
    if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
    const double w = double(source.right) - source.left, h = double(source.bottom) - source.top;
    // c is the fitted height, limited by the source's height or its width. A 200 by 100 source
    // with ratio 4 gives 50, so the result spans the full width from top 25 to bottom 75.
    const double c = std::min(h, w / ratio);
    out.left = plat::TruncToInt32((w - ratio * c) / 2 + source.left);
    out.top = plat::TruncToInt32((h - c) / 2 + source.top);
    // Right and bottom build on the truncated left and top, so a fraction lost in centring does
    // not change the size.
    out.right = plat::TruncToInt32(ratio * c + out.left);
    out.bottom = plat::TruncToInt32(c + out.top);
}

void FitRectToSize(const Rect& source, double width, double height, Rect& out)
{
    const double w = double(source.right) - source.left, h = double(source.bottom) - source.top;
    // A 100 by 50 request in {0, 0, 200, 100} gives {50, 25, 150, 75}. A side of 1 or less goes to
    // the proportional fit, which can enlarge it to fill the source.
    if (width <= w && height <= h && width > 1 && height > 1) {
        out.left = plat::TruncToInt32((w - width) / 2 + source.left);
        out.top = plat::TruncToInt32((h - height) / 2 + source.top);
        out.right = plat::TruncToInt32(width + out.left);
        out.bottom = plat::TruncToInt32(height + out.top);
        return;
    }
    FitRectToAspect(source, width > 0 && height > 0 ? width / height : 1.0, out);
}

// Works on an ordered copy, so reversed edges are accepted and the caller's rectangle stays
// unchanged. Both sides must be strictly smaller; an equal one gives false.
bool IsRectSmaller(const Rect& rect, int32 width, int32 height)
{
    Rect r = rect;
    r.Normalize();
    return r.Width() < width && r.Height() < height;
}

void ZoomRectAbout(const Rect& rect, int32 dx, int32 dy, float factor, const Rect& reference, Rect& out)
{
    const int32 cx = int32((int64(reference.left) + reference.right) / 2);
    const int32 cy = int32((int64(reference.top) + reference.bottom) / 2);
    // The offset is added before scaling, so the move is scaled too: with factor 2, a dx of 5
    // shifts the edge by 10.
    auto edge = [factor](int32 e, int32 offset, int32 centre) {
        return centre + plat::TruncToInt32(double(factor * float(int64(e) + offset - centre) + 0.5f));
    };
    out.left = edge(rect.left, dx, cx);
    out.right = edge(rect.right, dx, cx);
    out.top = edge(rect.top, dy, cy);
    out.bottom = edge(rect.bottom, dy, cy);
}

// Raising the count to 1 means a non-null array must hold at least one point, even for a count of
// 0.
void GetPointsBounds(const Point* points, int16 count, Rect& out)
{
    GetPointArrayBounds(points, std::max<int32>(count, 1), out);
}

void GetPointArrayBounds(const Point* points, int32 count, Rect& out)
{
    // A negative count must not reach the size_t cast, where it would turn into a huge length.
    out = plat::PointBounds(points, count > 0 ? size_t(count) : 0);
}

// The box is measured once before any point is overwritten, so every point uses the same mapping.
// For x from 0 to 10 and dx 5, the scale is 2 and the new range is -5 to 15, with 5 staying at 5.
void InflatePoints(Point* points, int32 count, int32 dx, int32 dy)
{
    if (!points || count <= 0) return;
    Rect box;
    GetPointArrayBounds(points, count, box);
    Rect big = box;
    big.Inflate(dx, dy);
    const double sx = box.right != box.left ? double(big.right - big.left) / (box.right - box.left) : 0;
    const double sy = box.bottom != box.top ? double(big.bottom - big.top) / (box.bottom - box.top) : 0;
    for (int32 i = 0; i < count; ++i) {
        if (box.right != box.left) points[i].x = plat::TruncToInt32(big.left + sx * (points[i].x - box.left));
        if (box.bottom != box.top) points[i].y = plat::TruncToInt32(big.top + sy * (points[i].y - box.top));
    }
}

void ClipToRect(plat::Dc& dc, const Rect* rect)
{
    if (!rect) {
        dc.SelectClipRgn(plat::HRgn{});
        return;
    }
    plat::HRgn region = plat::CreateRectRgnIndirect(*rect);
    dc.SelectClipRgn(region);
    plat::DeleteObject(region);
}

// The caller owns this empty region; it can serve as the destination of the combining functions
// below, which need an existing one.
plat::HRgn NewRegion() { return plat::CreateRectRgn(0, 0, 0, 0); }

void DeleteGdiObject(plat::HGdiObj object)
{
    if (object) plat::DeleteObject(object);
}

// The holder must be null or a live region on entry, and other copies of the old handle become
// invalid. The returned handle is the one held, so it must not be deleted separately.
plat::HRgn SetRectRegion(plat::HRgn& holder, const Rect& rect)
{
    DeleteGdiObject(holder);
    holder = plat::CreateRectRgnIndirect(rect);
    return holder;
}

void CopyRegion(plat::HRgn source, plat::HRgn destination)
{
    // RGN_COPY uses just the first source; the second merely fills the parameter.
    plat::CombineRgn(destination, source, source, plat::RGN_COPY);
}

void UnionRegions(plat::HRgn a, plat::HRgn b, plat::HRgn out) { plat::CombineRgn(out, a, b, plat::RGN_OR); }

void XorRegions(plat::HRgn a, plat::HRgn b, plat::HRgn out) { plat::CombineRgn(out, a, b, plat::RGN_XOR); }

void PaintRegion(plat::Dc& dc, plat::HRgn region) { dc.PaintRgn(region); }
