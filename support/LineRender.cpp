/*
 * Works out lines and borders in unturned coordinates first, then turns them about a fixed point
 * and paints them. Borders painted as bands take their lines and gaps from SplitBorderWidth and go
 * from the outer edge inwards, ending at the first gap that is -1. BuildLineOutline gives
 * DrawStyledLine the flat body and end shapes of a line, and dashed rectangle borders are drawn
 * through that same function side by side. The turning centre stays at the original frame's x and
 * y while a working copy shrinks, because a centre moving with the copy would put the inner lines
 * out of place.
 */
#include "support/LineRender.h"

#include "platform/Dc.h"
#include "platform/Region.h"
#include "support/DcSavers.h"
#include "support/FillPatterns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// Integer division rounding toward minus infinity, for halves of widths that may be negative.
int32 FloorDiv(int32 a, int32 b)
{
    // Division in C++ truncates toward zero, so a negative inexact quotient needs one more step
    // down: -3 by 2 gives -1 here and -2 after the correction.
    int32 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The factor that turns a line width into its shape unit and its dash gap.
double ShapeFactor(int32 width)
{
    if (width == 1) return 8.0;
    if (width == 2) return 6.0;
    if (width == 3) return 4.0;
    if (width <= 20) return 2.0;
    return 1.5;
}

} // namespace

void SplitBorderWidth(int16 style, int16 width, BorderLines& out)
{
    // Clearing first leaves every part a style does not set at -1, which is how callers know where
    // to stop. A part of 0 is different: it is present but has no width, and the drawing functions
    // skip it without ending the border.
    out = BorderLines{};
    if (width == 0 || style < 1 || style > 9) return;
    const int32 f = int16(std::abs(int32(width)));
    int32 e = f / 16 + 1;
    switch (style) {
    case 2:
        // Width 10 gives 2, 6, 2. At width 1 the gap is held at 0 and both lines are one wide, so
        // they fall on the same place.
        e = f / 8 + 1;
        out.firstLine = int16(e);
        out.firstGap = int16(std::max(f - 2 * e, 0));
        out.secondLine = int16(e);
        break;
    case 3: {
        // The thin line is taken off first, the gap gets half the rest rounded down, and the thick
        // line takes what remains: width 10 gives 1, 4, 5.
        const int32 g = std::max(f - e, 0) / 2;
        out.firstLine = int16(e);
        out.firstGap = int16(g);
        out.secondLine = int16(std::max(f - g - e, 0));
        break;
    }
    case 4: {
        // Below width 3 there is no room for the thin line, so it becomes 0 and the thick line is
        // kept at 1 or more. Width 10 gives 5, 4, 1, the reverse of style 3.
        if (f < 3) e = 0;
        const int32 d = (f - e) / 2;
        const int32 first = f - e - d;
        out.firstLine = int16(first > 0 ? first : 1);
        out.firstGap = int16(d);
        out.secondLine = int16(e);
        break;
    }
    case 5: {
        // Below width 5 the third line is dropped to 0. The middle line absorbs the remainder of
        // the division by three, so the parts still add up: width 10 gives 1, 2, 4, 2, 1.
        const int32 c = f < 5 ? 0 : e;
        const int32 g = (f - c - e) / 3;
        const int32 h = f - c - 2 * g - e;
        out.firstLine = int16(e);
        out.firstGap = int16(g);
        out.secondLine = int16(std::max(h, 0));
        out.secondGap = int16(g);
        out.thirdLine = int16(c);
        break;
    }
    case 6: {
        // Here the thin middle line is the one given up below width 5. The gaps may differ by one,
        // because the second takes the rounding remainder: width 10 gives 3, 1, 1, 2, 3.
        if (f < 5) e = 0;
        const int32 c = (f - e) / 3;
        const int32 half = (f - e) / 2;
        out.firstLine = int16(c == 0 ? 1 : c);
        out.firstGap = int16(half - c);
        out.secondLine = int16(e);
        out.secondGap = int16(f - c - e - half);
        out.thirdLine = int16(c);
        break;
    }
    default: // 1, 7, 8, 9
        out.firstLine = int16(f);
        break;
    }
}

int32 LineShapeUnit(int32 width)
{
    // The unit does not grow steadily with the width, since the factor drops in steps: widths 3,
    // 4, 20 and 21 give 12, 8, 40 and 31.
    return plat::TruncToInt32(width * ShapeFactor(width));
}

int32 EndShapeShortening(int code, int32 width)
{
    // For width 4 the unit is 8 and the half is 2, so the codes 1 to 6 shorten the body by 1, 16,
    // 16, 13, 13 and 4. Width 1 with code 1 gives -1, which lengthens the body by one instead.
    const int32 u = LineShapeUnit(width);
    const int32 o = FloorDiv(width, 2);
    switch (code) {
    case 1: return o - 1;
    case 2:
    case 3: return 2 * u;
    case 4:
    case 5: return FloorDiv(5 * u, 3);
    case 6: return 2 * o;
    default: return 0;
    }
}

namespace {

struct OutlineFrame {
    int32 x1, y1;   // first end, after the inset
    int32 m, o, u;  // width used, its half, the shape unit
    int32 L, R, T, B;
    int32 X;        // tip of the second end
};

// One end of a line: where its body stops (`base`), its tip, the body corners the shape runs
// between (`first`, then `last`), which way is outward along the line (s) and away from the
// first corner (v). The first end is the mirror image of the
// second about the body.
struct EndFrame {
    int32 base, tip, first, last;
    int32 s, v;
};

EndFrame SecondEnd(const OutlineFrame& f)
{
    return {f.R, f.X, f.T, f.B, 1, -1};
}

EndFrame FirstEnd(const OutlineFrame& f)
{
    return {f.L, f.x1, f.B, f.T, -1, 1};
}

// Writes one end as a run of points from corner `first` to corner `last` and returns how many it
// wrote. The two body corners are written for every code, so an unknown or square end yields just
// those two. Because the second end runs from top to bottom and the first end from bottom to top,
// appending one after the other goes once round the whole line. A notched end is the longest at 7
// points.
int AppendEndShape(const OutlineFrame& f, EndFrame e, int code, plat::Point* out)
{
    const int32 u = f.u;
    const int32 u2 = FloorDiv(u, 2), u3 = FloorDiv(u, 3), u7 = FloorDiv(7 * u, 12);
    int n = 0;
    auto add = [&](int32 x, int32 y) { out[n++] = {x, y}; };
    add(e.base, e.first);
    switch (code) {
    case 1:
    case 6: {
        // These points only describe a box; DrawStyledLine takes the centre from it and paints a
        // circle. The order matters there, because it relies on points 2 and 4 being opposite
        // corners.
        const int32 M = code == 1 ? f.o : f.m;
        const int32 N = M - 1;
        // The round end's box: rows y1 - N to y1 + M, listed from the first corner's side.
        const int32 a = e.s > 0 ? f.y1 - N : f.y1 + M;
        const int32 b = e.s > 0 ? f.y1 + M : f.y1 - N;
        add(e.base - e.s * M, a);
        add(e.base + e.s * N, a);
        add(e.base + e.s * N, b);
        add(e.base - e.s * M, b);
        break;
    }
    case 2:
    case 3: {
        // The arrowhead's wings stand half a unit beyond the body's edges; for width 4 that is 4.
        // Code 3 also moves them a third of a unit back over the body, here 2, to form the barbs.
        const int32 wing = code == 2 ? e.base : e.base - e.s * u3;
        add(wing, e.first + e.v * u2);
        add(e.tip, f.y1);
        add(wing, e.last - e.v * u2);
        break;
    }
    case 4:
    case 5:
        // The shape widens diagonally over the first third of a unit and then runs straight to the
        // tip. Code 4 adds one point on the axis, seven twelfths of a unit inside the tip, which
        // cuts the notch: 4 for a unit of 8.
        add(e.base + e.s * u3, e.first + e.v * u3);
        add(e.tip, e.first + e.v * u3);
        if (code == 4) add(e.tip - e.s * u7, f.y1);
        add(e.tip, e.last - e.v * u3);
        add(e.base + e.s * u3, e.last - e.v * u3);
        break;
    default:
        break;
    }
    add(e.base, e.last);
    return n;
}

} // namespace

void BuildLineOutline(const LineEnds& line, bool plain, int part, plat::Point* out,
                      int16& count, int32 inset)
{
    // Only the length of the line is used here, so the outline lies along +x whatever the line's
    // direction. The caller must turn the points about the first end.
    const double dx = double(line.x2) - line.x1;
    const double dy = double(line.y2) - line.y1;
    double len = std::sqrt(dx * dx + dy * dy);
    OutlineFrame f{};
    f.x1 = line.x1;
    f.y1 = line.y1;
    f.m = line.lineWidth;
    if (inset != 0) {
        len -= 2.0 * inset;
        f.x1 += inset;
        f.m = line.lineWidth - 2 * inset;
    }
    f.o = FloorDiv(f.m, 2);
    f.u = LineShapeUnit(f.m);
    f.X = plat::TruncToInt32(f.x1 + len);
    int startCode = line.startShape;
    int endCode = line.endShape;
    if (plain) {
        startCode = endCode = 0;
        f.L = f.x1;
        f.R = f.X;
        f.T = f.y1;
        f.B = f.y1 + f.m;
    } else {
        // The axis runs through the body in this mode, so the top edge lies half a width less one
        // above it: for width 4 the body goes from y1 - 1 to y1 + 2. The end shapes rely on this
        // when they centre their tips on y1.
        const int32 t = f.o - 1;
        f.L = f.x1 + EndShapeShortening(startCode, f.m);
        // The shortening is subtracted before the one truncation, while the tip X was truncated by
        // itself, so the body always ends on a whole unit derived from the exact length.
        f.R = plat::TruncToInt32(f.x1 + len - EndShapeShortening(endCode, f.m));
        f.T = f.y1 - t;
        f.B = f.y1 + f.o;
    }
    // Codes beyond the known shapes draw a square end.
    if (startCode > 6) startCode = 0;
    if (endCode > 6) endCode = 0;

    int n = 0;
    switch (part) {
    case kOutlineBody:
        out[0] = {f.L, f.T};
        out[1] = {f.R, f.T};
        out[2] = {f.R, f.B};
        out[3] = {f.L, f.B};
        n = 4;
        break;
    case kOutlineEnd:
        n = AppendEndShape(f, SecondEnd(f), endCode, out);
        // The first point is repeated to close the outline, so count is one more than the number
        // of distinct corners. An unknown part leaves count at 0 and out untouched.
        out[n] = out[0];
        ++n;
        break;
    case kOutlineStart:
        n = AppendEndShape(f, FirstEnd(f), startCode, out);
        out[n] = out[0];
        ++n;
        break;
    case kOutlineWhole:
        n = AppendEndShape(f, SecondEnd(f), endCode, out);
        n += AppendEndShape(f, FirstEnd(f), startCode, out + n);
        out[n] = out[0];
        ++n;
        break;
    default:
        break;
    }
    count = int16(n);
}

void SquareUpQuad(FrameQuad& q)
{
    // The comparison is exact, so 360 or a nearly right angle leaves the quad alone. Each copy
    // makes two corners of one side share a coordinate. No value that is read has been overwritten
    // by an earlier copy, so the order of the four does not matter.
    const float a = q.angle;
    if (a == 0.0f || a == 180.0f) {
        q.corner[0].y = q.corner[1].y;
        q.corner[0].x = q.corner[3].x;
        q.corner[1].x = q.corner[2].x;
        q.corner[2].y = q.corner[3].y;
    } else if (a == 90.0f || a == 270.0f) {
        q.corner[0].x = q.corner[1].x;
        q.corner[1].y = q.corner[2].y;
        q.corner[2].x = q.corner[3].x;
        q.corner[3].y = q.corner[0].y;
    }
}

namespace {

// The flat quad of a geometry with corners 2-4 turned about (cx, cy) by the angle, squared up.
FrameQuad TurnedBorderQuad(const FrameGeometry& g, double angle, int32 cx, int32 cy)
{
    FrameQuad q;
    GeometryToFlatQuad(g, q);
    q.angle = float(angle);
    RotatePoints(q.corner, 4, cx, cy, angle);
    SquareUpQuad(q);
    return q;
}

} // namespace

void BuildBorderSideQuads(const FrameGeometry& inner, const FrameGeometry& outer, uint8 mask,
                          int d, plat::Point* out, int32 cx, int32 cy)
{
    // Both quads are turned by the outer angle and about the same centre; the inner geometry's own
    // angle is ignored so that the edges stay parallel.
    const FrameQuad o = TurnedBorderQuad(outer, outer.angle, cx, cy);
    const FrameQuad i = TurnedBorderQuad(inner, outer.angle, cx, cy);
    int start = 0;
    const uint8 sides = mask & 15;
    // Side k runs from corner k to corner k + 1: top, right, bottom, left. The start is the first
    // corner of the unbroken run of sides, clockwise. Bottom with right needs its own test,
    // because the next one would start it at the top. The sides must be adjacent and d must equal
    // their number; opposite pairs have no such run.
    if (sides == (kSideBottom | kSideRight)) start = 1;
    else if (!(sides & kSideLeft)) start = 0;
    else if (!(sides & kSideBottom)) start = 3;
    else if (!(sides & kSideRight)) start = 2;
    else if (!(sides & kSideTop)) start = 1;
    // The outer corners go forwards and the inner ones are stored from the far end backwards, so
    // the polygon runs out along one edge and returns along the other. With d of 2, slots 0 to 2
    // are outer and slots 5, 4, 3 are the matching inner corners.
    for (int k = 0; k <= d; ++k) {
        out[k] = o.corner[(start + k) % 4];
        out[2 * d + 1 - k] = i.corner[(start + k) % 4];
    }
}

void InsetGeometryByKind(FrameGeometry& g, int32 dx, int32 dy, int kind)
{
    if (kind == 0) {
        InsetGeometry(g, dx, dy);
        return;
    }
    // A quarter arc's centre corner must stay put, so the size shrinks once per axis and not on
    // both sides. The origin moves only where the centre is on the right (kinds 1 and 4) or at the
    // bottom (kinds 3 and 4).
    g.width = int16(g.width - dx);
    g.height = int16(g.height - dy);
    if (kind == 1 || kind == 4) g.x += dx;
    if (kind == 3 || kind == 4) g.y += dy;
}

int32 GetHalfShorterSide(const plat::Rect& r)
{
    const int32 w = r.right - r.left;
    const int32 h = int16(r.bottom - r.top);
    return std::min(w, h) >> 1;
}

void BuildBezierQuarter(plat::Point p0, plat::Point p1, plat::Point p2, int32 cx, int32 cy,
                        double angle, plat::Point out[4])
{
    // The control points end up 0.5625 of the way from each end to the corner, close to the 0.5523
    // usual for a circle. From (0,0) round (0,16) to (16,16) they are (0,9) and (7,16). They are
    // truncated before the turn, not after it.
    constexpr double k = 0.4375;
    out[0] = p0;
    out[1] = {plat::TruncToInt32(p1.x - k * (p1.x - p0.x)), plat::TruncToInt32(p1.y - k * (p1.y - p0.y))};
    out[2] = {plat::TruncToInt32(p1.x - k * (p1.x - p2.x)), plat::TruncToInt32(p1.y - k * (p1.y - p2.y))};
    out[3] = p2;
    RotatePoints(out, 4, cx, cy, angle);
}

// ---------------------------------------------------------------- drawing

namespace {

// Fills the path built by `build` with the background mode transparent.
template <class Build>
void FillBuiltPath(plat::Dc& dc, Build build)
{
    dc.BeginPath();
    build();
    // A path that cannot be ended is abandoned, so that later drawing on this context is not
    // collected into it.
    if (!dc.EndPath()) {
        dc.AbortPath();
        return;
    }
    const int32 mode = dc.SetBkMode(plat::TRANSPARENT);
    dc.FillPath();
    dc.SetBkMode(mode);
}

} // namespace

void FillEllipse(plat::Dc& dc, plat::HBrush brush, int32 left, int32 top, int32 right, int32 bottom)
{
    const plat::HRgn rgn = plat::CreateEllipticRgn(left, top, right, bottom);
    if (!rgn) return;
    dc.FillRgn(rgn, brush);
    plat::DeleteObject(rgn);
}

bool PaintPolygon(plat::Dc& dc, const plat::Point* points, int16 count, bool frame)
{
    if (!points || count <= 0) return false;
    CPenSaver pen(dc);
    // Winding mode keeps areas solid where an outline overlaps itself in the same direction. The
    // region belongs to this function and is deleted on the way out; the result is false for
    // missing points, an empty count or a region that could not be made.
    const plat::HRgn rgn = plat::CreatePolygonRgn(points, count, plat::WINDING);
    if (!rgn) return false;
    bool ok;
    if (frame && count >= 4 && points[0] == points[3])
        ok = dc.FrameRgn(rgn, dc.CurrentBrush(), 1, 1);
    else
        ok = dc.PaintRgn(rgn);
    plat::DeleteObject(rgn);
    return ok;
}

void DrawClosedPolyline(plat::Dc& dc, const plat::Point* points, int16 count)
{
    if (!points || count <= 0) return;
    dc.MoveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) dc.LineTo(points[i].x, points[i].y);
    dc.LineTo(points[0].x, points[0].y);
}

void DrawQuadOutline(plat::Dc& dc, const plat::Point points[4])
{
    dc.Polyline(points, 4);
    // Polyline does not move the current position, so the closing side needs its own MoveTo.
    // Inside a path this starts a second figure, a bare line without area, and the fill comes from
    // the first.
    dc.MoveTo(points[3].x, points[3].y);
    dc.LineTo(points[0].x, points[0].y);
}

void DrawStyledLine(plat::Dc& dc, const LineEnds& line, bool plain, int unused)
{
    (void)unused;
    const int32 w = line.lineWidth;
    const int style = line.lineStyle;
    if (w < 1 || style < 1 || style > 9) return;
    const plat::HBrush brush = dc.CurrentBrush();
    double angle = 0.0;
    ComputeSegmentAngleSilent({line.x1, line.y1}, {line.x2, line.y2}, angle);
    const int32 cx = line.x1;
    const int32 cy = line.y1;

    plat::Point body[kLineOutlineMaxPoints];
    int16 count = 0;
    // The body is built flat, and L, R and T stay in that flat frame. Each piece below is placed
    // there and turned about the first end just before it is painted.
    BuildLineOutline(line, plain, kOutlineBody, body, count, 0);
    const int32 L = body[0].x;
    const int32 R = body[1].x;
    const int32 T = body[0].y;
    const int32 D = R - L;
    int32 hw, hw1;
    // These are the reaches of a dot on either side of its centre: 3 and 2 for width 6, 2 and 2
    // for width 5. Width 1 would give 0 and 0, an empty box, so hw is raised to 1.
    if (w % 2 == 0) {
        hw = w / 2;
        hw1 = w / 2 - 1;
    } else {
        hw = hw1 = (w - 1) / 2;
        if (w == 1) hw = 1;
    }

    // The band x0..x1 by a..a + p, listed from its upper edge (or from its lower one), turned
    // with the line. One unit deep it is a line in the pen.
    auto band = [&](int32 x0, int32 x1, int32 a, int32 p, bool fromLower) {
        if (p <= 0) return;
        plat::Point q[4] = {{x0, a}, {x1, a}, {x1, a + p}, {x0, a + p}};
        // The swap matters for a band one unit deep, which is drawn as the line q[0] to q[1]: it
        // then runs at a + p and not at a. Deeper bands cover the same area either way.
        if (fromLower) {
            std::swap(q[0], q[3]);
            std::swap(q[1], q[2]);
        }
        RotatePoints(q, 4, cx, cy, angle);
        if (p >= 2) {
            PaintPolygon(dc, q, 4, true);
        } else {
            dc.MoveTo(q[0].x, q[0].y);
            dc.LineTo(q[1].x, q[1].y);
        }
    };

    BorderLines parts;
    switch (style) {
    case 1:
        band(L, R, T, w, false);
        break;
    case 2:
    case 3:
    case 4:
        SplitBorderWidth(int16(style), int16(w), parts);
        band(L, R, T, parts.firstLine, false);
        // The second line is measured back from the far edge, so the whole width is covered even
        // when the gap was rounded or held at 0.
        band(L, R, T + w - parts.secondLine, parts.secondLine, false);
        break;
    case 5:
    case 6:
        SplitBorderWidth(int16(style), int16(w), parts);
        band(L, R, T, parts.firstLine, false);
        band(L, R, T + w - parts.thirdLine, parts.thirdLine, false);
        band(L, R, T + parts.firstLine + parts.firstGap, parts.secondLine, true);
        break;
    default: { // 7-9: dashes and dots spread evenly over the body
        const int32 n = std::max(hw, 1);
        const int32 gap = plat::TruncToInt32(n * ShapeFactor(w));
        const int32 dash = style == 7 ? 2 * gap : style == 8 ? gap : w;
        // The count is rounded to the nearest whole number and the step is then stretched or
        // squeezed so that the last dash ends at the body's end. For width 4, style 7 and a body
        // of 100, gap is 4 and dash 8, giving 9 dashes with a step of 11.5; the last starts at 92.
        // A very short body may get none, but its end shapes are still drawn.
        const int32 dashes = plat::TruncToInt32(double(D + gap) / double(gap + dash) + 0.5);
        if (dashes <= 0) break;
        const double step = dashes > 1 ? double(D - dash) / double(dashes - 1) : 0.0;
        for (int32 i = 0; i < dashes; ++i) {
            const int32 K = L + plat::TruncToInt32(i * step);
            if (style == 9) {
                // Only the centre is turned, since a circle looks the same at any angle; its box
                // stays upright.
                plat::Point c{K + hw, T + hw};
                RotatePoints(&c, 1, cx, cy, angle);
                FillEllipse(dc, brush, c.x - hw1, c.y - hw1, c.x + hw, c.y + hw);
            } else {
                // The cap matters when a single dash is longer than the body.
                band(K, std::min(K + dash, R), T, w, false);
            }
        }
        break;
    }
    }

    if (plain) return; // plain lines carry no end shapes
    auto endShape = [&](int code, int part) {
        if (code <= 0 || code > 6) return;
        plat::Point pts[kLineOutlineMaxPoints];
        int16 n = 0;
        BuildLineOutline(line, false, part, pts, n, 0);
        RotatePoints(pts, n, cx, cy, angle);
        if (code == 1 || code == 6) {
            // Points 2 and 4 are opposite corners of the turned box, so their midpoint is its
            // centre at any angle. Code 6 reaches a full width from there, code 1 only half.
            const plat::Point c{(pts[2].x + pts[4].x) / 2, (pts[2].y + pts[4].y) / 2};
            const int32 r = code == 1 ? hw : w;
            const int32 r1 = code == 1 ? hw1 : w - 1;
            FillEllipse(dc, brush, c.x - r1, c.y - r1, c.x + r, c.y + r);
        } else {
            PaintPolygon(dc, pts, n, false);
        }
    };
    endShape(line.endShape, kOutlineEnd);
    endShape(line.startShape, kOutlineStart);
}

namespace {

// The flat quad's corners 2-4 turned about corner 1 and squared up: the frame's border corners.
FrameQuad BorderCorners(const FrameGeometry& g)
{
    return TurnedBorderQuad(g, g.angle, g.x, g.y);
}

// Draws the sides of the mask one by one as plain lines running along the frame's edges, each
// with its body inside the frame.
void DrawBorderSidesAsLines(plat::Dc& dc, const FrameGeometry& g)
{
    const FrameQuad q = BorderCorners(g);
    auto side = [&](uint8 bit, const plat::Point& a, const plat::Point& b) {
        if (!(g.sides & bit)) return;
        LineEnds l;
        l.x1 = a.x;
        l.y1 = a.y;
        l.x2 = b.x;
        l.y2 = b.y;
        l.lineWidth = g.lineWidth;
        l.lineStyle = g.lineStyle;
        DrawStyledLine(dc, l, true);
    };
    // The direction of each side matters: a plain line has its body on one side of its axis only,
    // and going clockwise round the corners puts that side inside the frame. Swapping two ends
    // would move the stroke outside.
    side(kSideLeft, q.corner[3], q.corner[0]);
    side(kSideBottom, q.corner[2], q.corner[3]);
    side(kSideRight, q.corner[1], q.corner[2]);
    side(kSideTop, q.corner[0], q.corner[1]);
}

int CountSides(uint8 mask)
{
    return ((mask & kSideLeft) ? 1 : 0) + ((mask & kSideBottom) ? 1 : 0) +
           ((mask & kSideRight) ? 1 : 0) + ((mask & kSideTop) ? 1 : 0);
}

} // namespace

void DrawRectBorder(plat::Dc& dc, const FrameGeometry& g)
{
    if (g.lineWidth <= 0) return;
    // SplitBorderWidth gives these styles one line of the full width, so the band code would paint
    // them solid; drawn as separate lines they keep their dashes and dots.
    if (g.lineStyle >= 7 && g.lineStyle <= 9) {
        DrawBorderSidesAsLines(dc, g);
        return;
    }
    DrawRectBorderSides(dc, g);
}

void DrawRectBorderSides(plat::Dc& dc, const FrameGeometry& g)
{
    if (g.lineWidth <= 0) return;
    BorderLines b;
    SplitBorderWidth(g.lineStyle, g.lineWidth, b);
    if (b.firstLine == -1) return;
    const uint8 mask = g.sides & 15;
    const int d = CountSides(mask);
    const int32 cx = g.x;
    const int32 cy = g.y;
    if (d == 0) return;

    if (d == 4) {
        FrameGeometry c = g;
        DrawRectFrameBand(dc, c, b.firstLine, mask, cx, cy);
        if (b.firstGap == -1 || b.secondLine == -1) return;
        // The copy is inset by a line and its following gap together, since DrawRectFrameBand does
        // not change it. Style 5 at width 10 puts its bands at depths 0 to 1, 3 to 7 and 9 to 10.
        InsetGeometrySides(c, b.firstLine + b.firstGap, mask);
        DrawRectFrameBand(dc, c, b.secondLine, mask, cx, cy);
        if (b.secondGap == -1 || b.thirdLine == -1) return;
        InsetGeometrySides(c, b.secondLine + b.secondGap, mask);
        DrawRectFrameBand(dc, c, b.thirdLine, mask, cx, cy);
        return;
    }
    // A single side has no corner to join, and opposite sides do not meet, so neither can be one
    // polygon from BuildBorderSideQuads.
    if (d == 1 || mask == (kSideLeft | kSideRight) || mask == (kSideTop | kSideBottom)) {
        DrawBorderSidesAsLines(dc, g);
        return;
    }

    // Two adjacent or three sides: one open polygon per line, from the outer edge inwards.
    FrameGeometry outer = g;
    // The lambda reads `outer` by reference, so the insets between its calls decide where the next
    // line goes. At most three sides arrive here, which needs 8 of the 10 points.
    auto openBand = [&](int32 width) {
        if (width <= 0) return;
        FrameGeometry inner = outer;
        InsetGeometrySides(inner, width, mask);
        plat::Point pts[10];
        BuildBorderSideQuads(inner, outer, mask, d, pts, cx, cy);
        PaintPolygon(dc, pts, int16(2 * d + 2), false);
    };
    openBand(b.firstLine);
    if (b.firstGap == -1 || b.secondLine == -1) return;
    InsetGeometrySides(outer, b.firstLine + b.firstGap, mask);
    openBand(b.secondLine);
    if (b.secondGap == -1 || b.thirdLine == -1) return;
    InsetGeometrySides(outer, b.secondLine + b.secondGap, mask);
    openBand(b.thirdLine);
}

void DrawRectFrameBand(plat::Dc& dc, const FrameGeometry& g, int32 width, uint8 mask, int32 cx,
                       int32 cy)
{
    if (width <= 0) return;
    dc.BeginPath();
    const FrameQuad outer = TurnedBorderQuad(g, g.angle, cx, cy);
    DrawQuadOutline(dc, outer.corner);
    // Two outlines form a band to be filled; a width of one has a single outline, stroked with the
    // pen. Both outlines run the same way round, so the middle stays clear only while the
    // context's polygon fill mode is alternate, which is the GDI default.
    if (width >= 2) {
        FrameGeometry in = g;
        InsetGeometrySides(in, width, mask);
        const FrameQuad inner = TurnedBorderQuad(in, g.angle, cx, cy);
        DrawQuadOutline(dc, inner.corner);
    }
    if (!dc.EndPath()) {
        dc.AbortPath();
        return;
    }
    const int32 mode = dc.SetBkMode(plat::TRANSPARENT);
    if (width >= 2) dc.FillPath();
    else dc.StrokePath();
    dc.SetBkMode(mode);
}

void DrawBezierQuarter(plat::Dc& dc, plat::Point p0, plat::Point p1, plat::Point p2, int32 cx,
                       int32 cy, double angle, bool move)
{
    plat::Point pts[4];
    BuildBezierQuarter(p0, p1, p2, cx, cy, angle, pts);
    // Without `move`, a straight line joins the current position to the curve, which keeps it in
    // the same figure of a path. PolyBezierTo then starts from there, so the first point is not
    // passed again.
    if (move) dc.MoveTo(pts[0].x, pts[0].y);
    else dc.LineTo(pts[0].x, pts[0].y);
    dc.PolyBezierTo(pts + 1, 3);
}

void DrawOvalCurve(plat::Dc& dc, const FrameGeometry& g, bool reverse, int kind, int32 cx,
                   int32 cy, bool move)
{
    FrameQuad q;
    GeometryToFlatQuad(g, q);
    const plat::Point tl = q.corner[0], tr = q.corner[1], br = q.corner[2], bl = q.corner[3];
    if (kind == 0) {
        auto mid = [](plat::Point a, plat::Point b) {
            return plat::Point{(a.x + b.x) >> 1, (a.y + b.y) >> 1};
        };
        const plat::Point left = mid(tl, bl), top = mid(tl, tr), right = mid(tr, br),
                          bottom = mid(bl, br);
        // Each quarter runs from one side midpoint round a box corner to the next.
        const plat::Point path[8] = {bl, bottom, br, right, tr, top, tl, left};
        const plat::Point back[8] = {tl, top, tr, right, br, bottom, bl, left};
        const plat::Point* seq = reverse ? back : path;
        // Four quarters share their end points, which makes 1 + 4 * 3 = 13. They are built
        // unturned and turned together, so neighbouring quarters still meet exactly. The full oval
        // sets its own start and ignores `move`.
        plat::Point pts[13];
        pts[0] = left;
        plat::Point from = left;
        for (int k = 0; k < 4; ++k) {
            plat::Point quarter[4];
            BuildBezierQuarter(from, seq[2 * k], seq[2 * k + 1], 0, 0, 0.0, quarter);
            pts[1 + 3 * k] = quarter[1];
            pts[2 + 3 * k] = quarter[2];
            pts[3 + 3 * k] = quarter[3];
            from = quarter[3];
        }
        RotatePoints(pts, 13, cx, cy, g.angle);
        dc.PolyBezier(pts, 13);
        return;
    }
    plat::Point start, bulge, end;
    switch (kind) {
    // The bulge is the corner opposite the arc's centre. Reversing swaps the ends and keeps the
    // bulge, so the same curve is traced backwards.
    case 1: start = tl; bulge = bl; end = br; break;
    case 2: start = bl; bulge = br; end = tr; break;
    case 3: start = br; bulge = tr; end = tl; break;
    case 4: start = tr; bulge = tl; end = bl; break;
    default: return;
    }
    if (reverse) std::swap(start, end);
    DrawBezierQuarter(dc, start, bulge, end, cx, cy, g.angle, move);
}

void FillOvalRing(plat::Dc& dc, FrameGeometry& g, int32 width, int32 cx, int32 cy)
{
    if (width <= 0) return;
    if (width == 1) {
        DrawOvalCurve(dc, g, false, 0, cx, cy, true);
        return;
    }
    // The inner oval is traced the other way round, so the hole stays clear in either polygon fill
    // mode. g is inset between the two curves and stays so afterwards; a ring one unit wide
    // returns earlier with g unchanged.
    FillBuiltPath(dc, [&] {
        DrawOvalCurve(dc, g, false, 0, cx, cy, true);
        InsetGeometry(g, width, width);
        DrawOvalCurve(dc, g, true, 0, cx, cy, true);
    });
}

void FillArcBand(plat::Dc& dc, FrameGeometry& g, int32 width, int32 cx, int32 cy, int kind)
{
    const int32 shorter = std::min<int32>(g.width, g.height);
    const int32 h = std::min(width, shorter);
    if (h <= 0) return;
    if (h == 1) {
        CPenSaver pen(dc);
        DrawOvalCurve(dc, g, false, kind, cx, cy, true);
        return;
    }
    if (h == shorter) {
        FillBuiltPath(dc, [&] { DrawOvalCurve(dc, g, false, kind, cx, cy, true); });
        return;
    }
    // The outer arc runs forwards and the inner one backwards without a move, so a straight line
    // joins their ends and the path is one closed band. The inset must come between the two
    // curves. For kind 1 that join lies along the right edge of the box.
    FillBuiltPath(dc, [&] {
        DrawOvalCurve(dc, g, false, kind, cx, cy, true);
        InsetGeometryByKind(g, h, h, kind);
        DrawOvalCurve(dc, g, true, kind, cx, cy, false);
    });
}

void DrawOvalBorder(plat::Dc& dc, const FrameGeometry& g, bool fullOval, int kind)
{
    if (g.lineWidth <= 0) return;
    if (!fullOval && (kind < 1 || kind > 4)) return;
    FrameGeometry c = g;
    int16 style = g.lineStyle;
    if (style >= 7 && style <= 9) style = 1;
    BorderLines b;
    SplitBorderWidth(style, g.lineWidth, b);
    if (b.firstLine == -1) return;
    const int32 cx = g.x;
    const int32 cy = g.y;
    // Both lambdas work on the one copy c: painting a band of two units or more may already shrink
    // it, so only the gap is inset separately. DrawRectBorderSides differs, as it insets by line
    // and gap together.
    auto line = [&](int32 width) {
        if (fullOval) FillOvalRing(dc, c, width, cx, cy);
        else FillArcBand(dc, c, width, cx, cy, kind);
    };
    auto gap = [&](int32 width) {
        if (fullOval) InsetGeometry(c, width, width);
        else InsetGeometryByKind(c, width, width, kind);
    };
    line(b.firstLine);
    if (b.firstGap == -1) return;
    gap(b.firstGap);
    line(b.secondLine);
    if (b.secondGap == -1) return;
    gap(b.secondGap);
    line(b.thirdLine);
}

void DrawRoundRectPath(plat::Dc& dc, const FrameGeometry& g, int32 inset)
{
    // The radius is a quarter of the shorter side and shrinks with the inset to keep the curves
    // roughly parallel. A frame of 100 by 60 has 15; at inset 5 it has 11, and at inset 16 it
    // reaches 0 and the corners become square.
    int32 r = std::min(g.width / 4, g.height / 4);
    if (inset >= 2) r -= inset - 1;
    FrameGeometry c = g;
    InsetGeometry(c, inset, inset);
    if (c.width <= 0 || c.height <= 0) return;
    const int32 left = c.x, top = c.y, right = c.x + c.width, bottom = c.y + c.height;
    if (r <= 0) {
        plat::Point corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        RotatePoints(corners, 4, g.x, g.y, g.angle);
        DrawQuadOutline(dc, corners);
        return;
    }
    plat::Point edge[4] = {{left, bottom - r}, {right - r, bottom}, {right, top + r}, {left + r, top}};
    RotatePoints(edge, 4, g.x, g.y, g.angle);
    dc.MoveTo(edge[0].x, edge[0].y);
    for (int k = 0; k < 4; ++k) {
        const plat::Point p0 = edge[k];
        plat::Point quarter[4];
        // Each corner is the same bottom-left quarter, turned about its own start by a further 90
        // degrees. The walk goes bottom-left, bottom-right, top-right, top-left, and the line
        // after each curve draws the straight side; the last one returns to edge[0]. The start
        // does not move under this turn, so it matches the current position that PolyBezierTo
        // continues from.
        BuildBezierQuarter(p0, p0 + plat::Point{0, r}, p0 + plat::Point{r, r}, p0.x, p0.y,
                           double(g.angle) + 90.0 * k, quarter);
        dc.PolyBezierTo(quarter + 1, 3);
        const plat::Point next = edge[(k + 1) % 4];
        dc.LineTo(next.x, next.y);
    }
}

void DrawRoundRectBand(plat::Dc& dc, const FrameGeometry& g, int32 inset, int32 width)
{
    if (width <= 0) return;
    if (width < 2) {
        DrawRoundRectPath(dc, g, inset);
        return;
    }
    FillBuiltPath(dc, [&] {
        DrawRoundRectPath(dc, g, inset);
        // If the deeper inset uses up the box, this call adds nothing and the band fills the whole
        // shape.
        DrawRoundRectPath(dc, g, inset + width);
    });
}

void DrawRoundRectBorder(plat::Dc& dc, const FrameGeometry& g)
{
    if (g.lineWidth <= 0) return;
    int16 style = g.lineStyle;
    if (style >= 7 && style <= 9) style = 1;
    BorderLines b;
    SplitBorderWidth(style, g.lineWidth, b);
    if (b.firstLine == -1) return;
    if (style == 1) {
        DrawRoundRectBand(dc, g, 0, g.lineWidth);
        return;
    }
    DrawRoundRectBand(dc, g, 0, b.firstLine);
    if (b.firstGap == -1) return;
    // Insets are counted from the original frame each time, because DrawRoundRectPath derives the
    // radius from the total inset. Style 5 at width 10 uses insets 0, 3 and 9.
    const int32 second = b.firstLine + b.firstGap;
    DrawRoundRectBand(dc, g, second, b.secondLine);
    if (b.secondGap == -1) return;
    DrawRoundRectBand(dc, g, second + b.secondLine + b.secondGap, b.thirdLine);
}

plat::HBitmap CreatePatternStripBitmap(int32 cellWidth, int32 cellHeight, int32 unused)
{
    (void)unused;
    const int32 count = CountFillPatterns();
    if (cellWidth <= 0 || cellHeight <= 0 || count <= 0) return {};
    // The height is multiplied in 64 bits and checked first, so neither the bitmap size nor the
    // cell offsets below can overflow.
    const int64 height = int64(cellHeight) * count;
    if (height > std::numeric_limits<int32>::max()) return {};
    std::unique_ptr<plat::Dc> mem = plat::Dc::CreateCompatible(nullptr);
    if (!mem) return {};
    // A colour bitmap, as the screen's would be: the samples keep black and white.
    const plat::HBitmap strip = plat::CreateBitmap(cellWidth, int32(height), 1, 32, nullptr);
    if (!strip) return {};
    const plat::HBitmap previous = mem->SelectObject(strip);
    if (!previous) {
        plat::DeleteObject(strip);
        return {};
    }
    {
        // The inner block ends the savers' lifetime while the memory context still exists and
        // before the old bitmap is selected again.
        CPenSaver pen(*mem);
        pen.SetPen(plat::kBlack, 1, 3, plat::PS_SOLID);
        CBrushSaver brush(*mem);
        const plat::HBrush white = plat::GetStockBrush(plat::WHITE_BRUSH);
        for (int32 i = 0; i < count; ++i) {
            const int32 top = i * cellHeight;
            mem->FillRect({0, top, cellWidth, top + cellHeight}, white);
            // If the pattern cannot be set, the cell simply stays white. The one-unit offsets
            // leave white between neighbouring samples.
            if (brush.SetFill(plat::kBlack, plat::kWhite, int16(i), 3))
                mem->Rectangle(1, top + 1, cellWidth, top + cellHeight - 1);
        }
    }
    // The strip must be out of the context before it is handed over, since GDI lets a bitmap be
    // selected into only one context at a time.
    mem->SelectObject(previous);
    return strip;
}
