#include "support/LineRender.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int32 Trunc(double v)
{
    return int32(std::trunc(v));
}

// Integer division rounding toward minus infinity, for halves of widths that may be negative.
int32 FloorDiv(int32 a, int32 b)
{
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
    out = BorderLines{};
    if (width == 0 || style < 1 || style > 9) return;
    const int32 f = int16(std::abs(int32(width)));
    int32 e = f / 16 + 1;
    switch (style) {
    case 2:
        e = f / 8 + 1;
        out.firstLine = int16(e);
        out.firstGap = int16(std::max(f - 2 * e, 0));
        out.secondLine = int16(e);
        break;
    case 3: {
        const int32 g = std::max(f - e, 0) / 2;
        out.firstLine = int16(e);
        out.firstGap = int16(g);
        out.secondLine = int16(std::max(f - g - e, 0));
        break;
    }
    case 4: {
        if (f < 3) e = 0;
        const int32 d = (f - e) / 2;
        const int32 first = f - e - d;
        out.firstLine = int16(first > 0 ? first : 1);
        out.firstGap = int16(d);
        out.secondLine = int16(e);
        break;
    }
    case 5: {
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
    return Trunc(width * ShapeFactor(width));
}

int32 EndShapeShortening(int code, int32 width)
{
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

int AppendEndShape(const OutlineFrame& f, int code, plat::Point* out)
{
    const int32 R = f.R, T = f.T, B = f.B, X = f.X, y1 = f.y1, u = f.u;
    const int32 u2 = FloorDiv(u, 2), u3 = FloorDiv(u, 3), u7 = FloorDiv(7 * u, 12);
    int n = 0;
    auto add = [&](int32 x, int32 y) { out[n++] = {x, y}; };
    switch (code) {
    case 1:
    case 6: {
        const int32 M = code == 1 ? f.o : f.m;
        const int32 N = M - 1;
        add(R, T);
        add(R - M, y1 - N);
        add(R + N, y1 - N);
        add(R + N, y1 + M);
        add(R - M, y1 + M);
        add(R, B);
        break;
    }
    case 2:
    case 3: {
        const int32 wx = code == 2 ? R : R - u3;
        add(R, T);
        add(wx, T - u2);
        add(X, y1);
        add(wx, B + u2);
        add(R, B);
        break;
    }
    case 4:
    case 5:
        add(R, T);
        add(R + u3, T - u3);
        add(X, T - u3);
        if (code == 4) add(X - u7, y1);
        add(X, B + u3);
        add(R + u3, B + u3);
        add(R, B);
        break;
    default:
        add(R, T);
        add(R, B);
        break;
    }
    return n;
}

int AppendStartShape(const OutlineFrame& f, int code, plat::Point* out)
{
    const int32 L = f.L, T = f.T, B = f.B, x1 = f.x1, y1 = f.y1, u = f.u;
    const int32 u2 = FloorDiv(u, 2), u3 = FloorDiv(u, 3), u7 = FloorDiv(7 * u, 12);
    int n = 0;
    auto add = [&](int32 x, int32 y) { out[n++] = {x, y}; };
    switch (code) {
    case 1:
    case 6: {
        const int32 M = code == 1 ? f.o : f.m;
        const int32 N = M - 1;
        add(L, B);
        add(L + M, y1 + M);
        add(L - N, y1 + M);
        add(L - N, y1 - N);
        add(L + M, y1 - N);
        add(L, T);
        break;
    }
    case 2:
    case 3: {
        const int32 wx = code == 2 ? L : L + u3;
        add(L, B);
        add(wx, B + u2);
        add(x1, y1);
        add(wx, T - u2);
        add(L, T);
        break;
    }
    case 4:
    case 5:
        add(L, B);
        add(L - u3, B + u3);
        add(x1, B + u3);
        if (code == 4) add(x1 + u7, y1);
        add(x1, T - u3);
        add(L - u3, T - u3);
        add(L, T);
        break;
    default:
        add(L, B);
        add(L, T);
        break;
    }
    return n;
}

} // namespace

void BuildLineOutline(const LineEnds& line, bool plain, int part, plat::Point* out,
                      int16& count, int32 inset)
{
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
    f.X = Trunc(f.x1 + len);
    int startCode = line.startShape;
    int endCode = line.endShape;
    if (plain) {
        startCode = endCode = 0;
        f.L = f.x1;
        f.R = f.X;
        f.T = f.y1;
        f.B = f.y1 + f.m;
    } else {
        const int32 t = f.o - 1;
        f.L = f.x1 + EndShapeShortening(startCode, f.m);
        f.R = Trunc(f.x1 + len - EndShapeShortening(endCode, f.m));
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
        n = AppendEndShape(f, endCode, out);
        out[n] = out[0];
        ++n;
        break;
    case kOutlineStart:
        n = AppendStartShape(f, startCode, out);
        out[n] = out[0];
        ++n;
        break;
    case kOutlineWhole:
        n = AppendEndShape(f, endCode, out);
        n += AppendStartShape(f, startCode, out + n);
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
    const FrameQuad o = TurnedBorderQuad(outer, outer.angle, cx, cy);
    const FrameQuad i = TurnedBorderQuad(inner, outer.angle, cx, cy);
    int start = 0;
    const uint8 sides = mask & 15;
    if (sides == (kSideBottom | kSideRight)) start = 1;
    else if (!(sides & kSideLeft)) start = 0;
    else if (!(sides & kSideBottom)) start = 3;
    else if (!(sides & kSideRight)) start = 2;
    else if (!(sides & kSideTop)) start = 1;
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
    constexpr double k = 0.4375;
    out[0] = p0;
    out[1] = {Trunc(p1.x - k * (p1.x - p0.x)), Trunc(p1.y - k * (p1.y - p0.y))};
    out[2] = {Trunc(p1.x - k * (p1.x - p2.x)), Trunc(p1.y - k * (p1.y - p2.y))};
    out[3] = p2;
    RotatePoints(out, 4, cx, cy, angle);
}
