#include "platform/Raster.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#ifndef M_PI
#define M_PI 3.14159265358979323846
#endif

namespace plat::raster {

void RegionBuilder::AddSpan(int32 y, int32 x0, int32 x1)
{
    if (x1 > x0) spans_.push_back({y, x0, x1});
}

QRegion RegionBuilder::Build()
{
    if (spans_.empty()) return QRegion();
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    // Merge the runs of each row.
    std::vector<Span> merged;
    merged.reserve(spans_.size());
    for (const Span& s : spans_) {
        if (!merged.empty() && merged.back().y == s.y && s.x0 <= merged.back().x1)
            merged.back().x1 = std::max(merged.back().x1, s.x1);
        else
            merged.push_back(s);
    }
    spans_.clear();
    // Rows with the same runs as the row above join it in one band.
    std::vector<QRect> rects;
    rects.reserve(merged.size());
    size_t bandStart = 0; // index in rects of the current band
    size_t i = 0;
    int32 bandBottom = 0;
    size_t bandCount = 0;
    while (i < merged.size()) {
        size_t j = i;
        while (j < merged.size() && merged[j].y == merged[i].y) ++j;
        const size_t n = j - i;
        bool same = bandCount == n && bandBottom == merged[i].y && !rects.empty();
        if (same) {
            for (size_t k = 0; k < n && same; ++k) {
                const QRect& r = rects[bandStart + k];
                same = r.left() == merged[i + k].x0 && r.right() + 1 == merged[i + k].x1;
            }
        }
        if (same) {
            for (size_t k = 0; k < n; ++k) rects[bandStart + k].setBottom(merged[i].y);
        } else {
            bandStart = rects.size();
            bandCount = n;
            for (size_t k = 0; k < n; ++k)
                rects.emplace_back(merged[i + k].x0, merged[i].y, merged[i + k].x1 - merged[i + k].x0,
                                   1);
        }
        bandBottom = merged[i].y + 1;
        i = j;
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

namespace {

// Crossings are snapped to 1/1024 pixel so that rounding noise cannot move an edge pixel.
double Snap(double v) { return std::round(v * 1024.0) / 1024.0; }

struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

} // namespace

namespace {

double X(const QPointF& p) { return p.x(); }
double Y(const QPointF& p) { return p.y(); }
int32 X(const Point& p) { return p.x; }
int32 Y(const Point& p) { return p.y; }
bool Finite(double v) { return std::isfinite(v); }
bool Finite(int32) { return true; }

template <class P, class T>
bool UprightBoxOf(const P* points, int count, UprightBox<T>& box)
{
    if (count != 4 && !(count == 5 && X(points[4]) == X(points[0]) && Y(points[4]) == Y(points[0]))) return false;
    const P &a = points[0], &b = points[1], &c = points[2], &d = points[3];
    for (const P* p : {&a, &b, &c, &d})
        if (!Finite(X(*p)) || !Finite(Y(*p))) return false;
    const bool across = Y(a) == Y(b) && X(b) == X(c) && Y(c) == Y(d) && X(d) == X(a);
    const bool down = X(a) == X(b) && Y(b) == Y(c) && X(c) == X(d) && Y(d) == Y(a);
    if (!across && !down) return false;
    box.x0 = std::min(X(a), X(c));
    box.x1 = std::max(X(a), X(c));
    box.y0 = std::min(Y(a), Y(c));
    box.y1 = std::max(Y(a), Y(c));
    return true;
}

} // namespace

bool AxisAlignedBox(const QPointF* points, int count, Box& box) { return UprightBoxOf(points, count, box); }
bool AxisAlignedBox(const Point* points, int count, PixelBox& box) { return UprightBoxOf(points, count, box); }

namespace {

// Cuts a shape's rows top <= y < bottom to the limit (when it is not empty) and to the
// coordinate range, and gives the columns xLo <= x < xHi it may fill. False when no row is
// left, or when a shape without a limit has more than kMaxRegionRows rows (which sets tooBig).
bool CutRows(double& top, double& bottom, double& xLo, double& xHi, const Rect& limit, bool* tooBig)
{
    xLo = -double(kMaxCoordinate);
    xHi = double(kMaxCoordinate);
    if (!limit.IsEmpty()) {
        top = std::max(top, double(limit.top));
        bottom = std::min(bottom, double(limit.bottom));
        xLo = std::max(xLo, double(limit.left));
        xHi = std::min(xHi, double(limit.right));
    }
    top = std::max(top, -double(kMaxCoordinate));
    bottom = std::min(bottom, double(kMaxCoordinate));
    if (bottom <= top) return false;
    if (limit.IsEmpty() && bottom - top > kMaxRegionRows) {
        if (tooBig) *tooBig = true;
        return false;
    }
    return true;
}

// The pixels the scan below gives an axis-aligned box: rows from the rounded-up top to the
// rounded-up bottom, columns between the rounded-up snapped sides. An empty rectangle when it
// has none (also when it is too tall, which sets tooBig).
// Rounding up, and snapping a crossing, leave whole pixels as they are.
double CeilOf(double v) { return std::ceil(v); }
double CeilOf(int32 v) { return v; }
double CeilOfSnapped(double v) { return std::ceil(Snap(v)); }
double CeilOfSnapped(int32 v) { return v; }

template <class T>
QRect BoxPixels(T x0, T y0, T x1, T y1, const Rect& limit, bool* tooBig)
{
    if (y1 <= y0) return QRect();
    double top = CeilOf(y0), bottom = CeilOf(y1);
    double left = CeilOfSnapped(x0), right = CeilOfSnapped(x1);
    double xLo, xHi;
    if (!CutRows(top, bottom, xLo, xHi, limit, tooBig)) return QRect();
    left = std::max(left, xLo);
    right = std::min(right, xHi);
    if (right <= left) return QRect();
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

} // namespace

namespace {

template <class T>
bool FillUprightBoxesInOneBand(const std::vector<UprightBox<T>>& boxes, const Rect& limit, QRegion& out, bool* tooBig)
{
    if (tooBig) *tooBig = false;
    std::vector<QRect> rects;
    rects.reserve(boxes.size());
    bool haveRows = false;
    double top = 0, bottom = 0;
    for (const UprightBox<T>& b : boxes) {
        if (b.y1 <= b.y0) continue; // no edge to scan
        // Every box with edges spans the same rows (even one without pixels: its rows count
        // in the scan's bounds), so each box alone is cut, or too tall, as the whole shape is.
        if (!haveRows) {
            haveRows = true;
            top = CeilOf(b.y0);
            bottom = CeilOf(b.y1);
        } else if (CeilOf(b.y0) != top || CeilOf(b.y1) != bottom) {
            return false;
        }
        const QRect r = BoxPixels(b.x0, b.y0, b.x1, b.y1, limit, tooBig);
        if (tooBig && *tooBig) {
            out = QRegion();
            return true;
        }
        if (!r.isEmpty()) rects.push_back(r);
    }
    const auto leftFirst = [](const QRect& a, const QRect& b) { return a.left() < b.left(); };
    if (!std::is_sorted(rects.begin(), rects.end(), leftFirst)) std::sort(rects.begin(), rects.end(), leftFirst);
    std::vector<QRect> band;
    band.reserve(rects.size());
    for (const QRect& r : rects) {
        if (band.empty() || r.left() > band.back().right() + 1) {
            band.push_back(r);
            continue;
        }
        if (r.left() <= band.back().right()) return false; // they share pixels
        band.back().setRight(r.right());                    // side by side: one run
    }
    out = QRegion();
    out.setRects(band.data(), int(band.size()));
    return true;
}

} // namespace

bool FillBoxesInOneBand(const std::vector<Box>& boxes, const Rect& limit, QRegion& out, bool* tooBig)
{
    return FillUprightBoxesInOneBand(boxes, limit, out, tooBig);
}

bool FillBoxesInOneBand(const std::vector<PixelBox>& boxes, const Rect& limit, QRegion& out, bool* tooBig)
{
    return FillUprightBoxesInOneBand(boxes, limit, out, tooBig);
}

QRegion FillPolygons(const std::vector<QPolygonF>& polygons, int32 fillMode, const Rect& limit,
                     bool* tooBig)
{
    if (tooBig) *tooBig = false;

    // A lone axis-aligned rectangle, the commonest shape by far (every dash of an unturned
    // border), and upright boxes side by side get the pixels and limits of the scan below
    // without scanning.
    Box box;
    if (polygons.size() == 1 && AxisAlignedBox(polygons[0].constData(), int(polygons[0].size()), box)) {
        const QRect r = BoxPixels(box.x0, box.y0, box.x1, box.y1, limit, tooBig);
        return r.isEmpty() ? QRegion() : QRegion(r);
    }
    if (polygons.size() > 1) {
        std::vector<Box> boxes;
        for (const QPolygonF& poly : polygons) {
            if (!AxisAlignedBox(poly.constData(), int(poly.size()), box)) break;
            boxes.push_back(box);
        }
        QRegion sideBySide;
        if (boxes.size() == polygons.size() && FillBoxesInOneBand(boxes, limit, sideBySide, tooBig))
            return sideBySide;
    }

    std::vector<Edge> edges;
    double minY = 1e300, maxY = -1e300;
    for (const QPolygonF& poly : polygons) {
        const int n = int(poly.size());
        for (int i = 0; i < n; ++i) {
            QPointF a = poly[i], b = poly[(i + 1) % n];
            if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
                !std::isfinite(b.y()))
                return QRegion();
            if (a.y() == b.y()) continue;
            int dir = 1;
            if (a.y() > b.y()) {
                std::swap(a, b);
                dir = -1;
            }
            edges.push_back({a.x(), a.y(), b.x(), b.y(), dir});
            minY = std::min(minY, a.y());
            maxY = std::max(maxY, b.y());
        }
    }
    if (edges.empty()) return QRegion();
    double yStart = std::ceil(minY), yEnd = std::ceil(maxY); // rows yStart <= y < yEnd
    double xLo, xHi;
    if (!CutRows(yStart, yEnd, xLo, xHi, limit, tooBig)) return QRegion();

    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    // Rows come in order, so bands are written directly: a row with the runs of the band above
    // extends it. While every edge crossing the rows is vertical the runs stay the same until
    // the next edge begins or ends, so tall rectangles cost one step, not one per row.
    std::vector<QRect> rects;
    std::vector<std::pair<int32, int32>> band, runs;
    int32 bandTop = 0, bandBottom = 0;
    auto flush = [&] {
        for (auto& [x0, x1] : band) rects.emplace_back(x0, bandTop, x1 - x0, bandBottom - bandTop);
        band.clear();
    };
    auto rows = [&](int32 y0, int32 y1) {
        if (!runs.empty() && runs == band && y0 == bandBottom) {
            bandBottom = y1;
            return;
        }
        flush();
        if (runs.empty()) return;
        band = runs;
        bandTop = y0;
        bandBottom = y1;
    };

    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    std::vector<int32> cover;
    size_t nextEdge = 0;
    for (double y = yStart; y < yEnd;) {
        while (nextEdge < edges.size() && edges[nextEdge].y0 <= y) active.push_back(&edges[nextEdge++]);
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [y](const Edge* e) { return e->y1 <= y; }),
                     active.end());
        if (active.empty()) {
            if (nextEdge >= edges.size()) break;
            y = std::max(y + 1.0, std::ceil(edges[nextEdge].y0)); // rows no edge crosses
            continue;
        }
        crossings.clear();
        bool allVertical = true;
        double next = yEnd;
        for (const Edge* e : active) {
            double x = e->x0 + (y - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
            crossings.emplace_back(Snap(x), e->dir);
            allVertical = allVertical && e->x0 == e->x1;
            next = std::min(next, std::ceil(e->y1));
        }
        if (nextEdge < edges.size()) next = std::min(next, std::ceil(edges[nextEdge].y0));
        if (!allVertical || next <= y) next = y + 1.0;
        runs.clear();
        if (!limit.IsEmpty() && crossings.size() > 64) {
            // Many crossings on a bounded row: a pixel is inside when the crossings at or left
            // of it wind around it (odd in number, for alternate filling), which a running
            // count over the row's columns gives without sorting them.
            const int32 width = int32(xHi - xLo);
            cover.assign(size_t(width) + 1, 0);
            for (const auto& [x, dir] : crossings) {
                const double c = std::ceil(x);
                if (c >= xHi) continue;
                cover[c <= xLo ? 0 : size_t(c - xLo)] += fillMode == 2 ? dir : 1;
            }
            int32 sum = 0, start = -1;
            for (int32 i = 0; i <= width; ++i) {
                sum += cover[size_t(i)];
                const bool in = i < width && (fillMode == 2 ? sum != 0 : (sum & 1) != 0);
                if (in && start < 0) start = i;
                if (!in && start >= 0) {
                    runs.emplace_back(int32(xLo) + start, int32(xLo) + i);
                    start = -1;
                }
            }
            rows(int32(y), int32(next));
            y = next;
            continue;
        }
        std::sort(crossings.begin(), crossings.end());
        auto addRun = [&](double a, double b) {
            a = std::max(std::ceil(a), xLo);
            b = std::min(std::ceil(b), xHi);
            if (b <= a) return;
            if (!runs.empty() && int32(a) <= runs.back().second)
                runs.back().second = std::max(runs.back().second, int32(b));
            else
                runs.emplace_back(int32(a), int32(b));
        };
        if (fillMode == 2) {
            int winding = 0;
            double start = 0;
            for (auto& [x, dir] : crossings) {
                int before = winding;
                winding += dir;
                if (before == 0 && winding != 0) start = x;
                else if (before != 0 && winding == 0) addRun(start, x);
            }
        } else {
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) addRun(crossings[k].first, crossings[k + 1].first);
        }
        rows(int32(y), int32(next));
        y = next;
    }
    flush();
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

void LinePixels(Point a, Point b, const std::function<void(int32, int32)>& plot)
{
    // Bresenham along the major axis: one pixel per step, the minor coordinate moving when the
    // error term passes the middle (a tie moves toward the larger coordinate).
    const int64 dx = std::llabs(int64(b.x) - a.x), dy = std::llabs(int64(b.y) - a.y);
    int64 pos[2] = {a.x, a.y};
    const int32 dir[2] = {b.x >= a.x ? 1 : -1, b.y >= a.y ? 1 : -1};
    const int major = dx >= dy ? 0 : 1, minor = 1 - major;
    const int64 len = major == 0 ? dx : dy, side = major == 0 ? dy : dx;
    int64 err = 2 * side - len;
    for (int64 i = 0; i < len; ++i) {
        plot(int32(pos[0]), int32(pos[1]));
        if (err > 0 || (err == 0 && dir[minor] > 0)) {
            pos[minor] += dir[minor];
            err -= 2 * len;
        }
        err += 2 * side;
        pos[major] += dir[major];
    }
}

namespace {

// Clips a segment to a box (Liang-Barsky) so that a line far longer than the surface costs
// only the pixels that can show. The clipped ends are rounded to whole pixels.
bool ClipSegment(Point& a, Point& b, const Rect& box)
{
    double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    double t0 = 0, t1 = 1, dx = x1 - x0, dy = y1 - y0;
    auto clip = [&](double p, double q) {
        if (p == 0) return q >= 0;
        double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
        return true;
    };
    if (!clip(-dx, x0 - box.left) || !clip(dx, box.right - 1 - x0) || !clip(-dy, y0 - box.top) ||
        !clip(dy, box.bottom - 1 - y0))
        return false;
    if (t0 > 0) a = {int32(std::lround(x0 + t0 * dx)), int32(std::lround(y0 + t0 * dy))};
    if (t1 < 1) b = {int32(std::lround(x0 + t1 * dx)), int32(std::lround(y0 + t1 * dy))};
    return true;
}

} // namespace

QRegion StrokeThin(const std::vector<Point>& points, const std::vector<int32>& dashes, QRegion* gaps,
                   const Rect& limit)
{
    RegionBuilder on, off;
    // The dash pattern runs on across segments.
    size_t dashIndex = 0;
    int64 dashLeft = dashes.empty() ? 0 : dashes[0];
    int64 period = 0;
    for (int32 d : dashes) period += std::max(d, 1);
    auto step = [&](int64 n) {
        if (dashes.empty() || n <= 0) return;
        n %= period;
        while (n > 0) {
            int64 k = std::min(n, dashLeft);
            dashLeft -= k;
            n -= k;
            if (dashLeft <= 0) {
                dashIndex = (dashIndex + 1) % dashes.size();
                dashLeft = std::max(dashes[dashIndex], 1);
            }
        }
    };
    auto plot = [&](int32 x, int32 y) {
        if (limit.IsEmpty() || limit.Contains({x, y})) {
            if (dashes.empty() || dashIndex % 2 == 0) on.AddPixel(x, y);
            else off.AddPixel(x, y);
        }
        step(1);
    };
    auto steps = [](Point a, Point b) {
        return std::max(std::llabs(int64(b.x) - a.x), std::llabs(int64(b.y) - a.y));
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point a = points[i], b = points[i + 1];
        const int64 span = steps(a, b);
        // A segment far longer than the drawing area is clipped to it first, the dash
        // pattern moved on by the steps left out, so that huge lines cost no more than
        // what can show.
        if (!limit.IsEmpty() && span > 4 * (int64(limit.Width()) + limit.Height())) {
            Point ca = a, cb = b;
            if (!ClipSegment(ca, cb, limit)) {
                step(span);
                continue;
            }
            step(steps(a, ca));
            LinePixels(ca, cb, plot);
            if (cb != b) { // the line goes on past the clipped end: its pixel is drawn
                plot(cb.x, cb.y);
                step(span - steps(a, cb) - 1);
            }
            continue;
        }
        LinePixels(a, b, plot);
    }
    if (gaps) *gaps = off.Build();
    return on.Build();
}

QRegion StrokeWide(const QPainterPath& path, double width, uint32 endCap, uint32 join,
                   const Rect& limit)
{
    // A pen from a file can be wider than anything it draws on (10^12 pixels). Round ends and
    // joins are arcs of half the width, flattened into points in proportion to it: beyond twice
    // the reach of the path and the surface the pen covers all of both whatever its width, and
    // beyond kMaxRoundWidth its ends and joins are drawn square and bevelled.
    constexpr double kMaxRoundWidth = 8192.0;
    QRectF reach = path.boundingRect();
    if (!limit.IsEmpty()) reach = reach.united(QRectF(limit.left, limit.top, limit.Width(), limit.Height()));
    width = std::min(width, 2.0 * std::hypot(reach.width(), reach.height()) + 2.0);
    const bool round = width <= kMaxRoundWidth;
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(endCap == 0x200 ? Qt::FlatCap : endCap == 0x100 || !round ? Qt::SquareCap : Qt::RoundCap);
    stroker.setJoinStyle(join == 0x1000 || (join != 0x2000 && !round) ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin);
    stroker.setMiterLimit(10.0);
    QPainterPath outline = stroker.createStroke(path);
    const QList<QPolygonF> polys = outline.toSubpathPolygons();
    return FillPolygons(std::vector<QPolygonF>(polys.begin(), polys.end()), 2, limit);
}

void FlattenBezier(QPointF p0, QPointF p1, QPointF p2, QPointF p3, QPolygonF& out)
{
    // Subdivide until the control points lie within a quarter pixel of the chord.
    struct Piece {
        QPointF a, b, c, d;
        int depth;
    };
    std::vector<Piece> stack{{p0, p1, p2, p3, 0}};
    while (!stack.empty()) {
        Piece p = stack.back();
        stack.pop_back();
        auto dist = [&](QPointF q) {
            QPointF v = p.d - p.a;
            double len = std::hypot(v.x(), v.y());
            if (len < 1e-9) return std::hypot(q.x() - p.a.x(), q.y() - p.a.y());
            return std::abs((q.x() - p.a.x()) * v.y() - (q.y() - p.a.y()) * v.x()) / len;
        };
        if (p.depth >= 16 || std::max(dist(p.b), dist(p.c)) <= 0.25) {
            out << p.d;
            continue;
        }
        QPointF ab = (p.a + p.b) / 2, bc = (p.b + p.c) / 2, cd = (p.c + p.d) / 2;
        QPointF abc = (ab + bc) / 2, bcd = (bc + cd) / 2, m = (abc + bcd) / 2;
        stack.push_back({m, bcd, cd, p.d, p.depth + 1}); // second half, popped last
        stack.push_back({p.a, ab, abc, m, p.depth + 1});
    }
}

QPolygonF EllipseFigure(double l, double t, double r, double b)
{
    return ArcFigure(l, t, r, b, 0.0, 2 * M_PI);
}

QPolygonF ArcFigure(double l, double t, double r, double b, double a0, double sweep)
{
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::abs(r - l) / 2, ry = std::abs(b - t) / 2;
    // Vertices about 1.5 pixels apart keep the outline smooth after rounding.
    const double perimeter = std::abs(sweep) * std::max(rx, ry);
    const int n = int(std::clamp(std::ceil(perimeter / 1.5), 8.0, 8192.0));
    const bool full = std::abs(sweep) >= 2 * M_PI - 1e-12;
    QPolygonF poly;
    poly.reserve(n + 1);
    for (int i = 0; i < (full ? n : n + 1); ++i) {
        double a = a0 + sweep * i / n;
        poly << QPointF(cx + rx * std::cos(a), cy - ry * std::sin(a));
    }
    return poly;
}

QPolygonF RoundRectFigure(double l, double t, double r, double b, double w, double h)
{
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    double rx = std::min(std::abs(w) / 2, (r - l) / 2), ry = std::min(std::abs(h) / 2, (b - t) / 2);
    if (rx <= 0 || ry <= 0) return QPolygonF(QRectF(l, t, r - l, b - t)).mid(0, 4);
    QPolygonF poly;
    auto corner = [&](double cx, double cy, double from) {
        QPolygonF q = ArcFigure(cx - rx, cy - ry, cx + rx, cy + ry, from, M_PI / 2);
        poly << q;
    };
    corner(r - rx, t + ry, 0);           // top right
    corner(l + rx, t + ry, M_PI / 2);    // top left
    corner(l + rx, b - ry, M_PI);        // bottom left
    corner(r - rx, b - ry, 3 * M_PI / 2); // bottom right
    return poly;
}

std::vector<Point> RoundedPoints(const QPolygonF& polygon, bool close)
{
    std::vector<Point> out;
    out.reserve(polygon.size() + 1);
    for (const QPointF& p : polygon) {
        Point q{int32(std::lround(p.x())), int32(std::lround(p.y()))};
        if (out.empty() || out.back() != q) out.push_back(q);
    }
    if (close && out.size() > 1 && out.front() != out.back()) out.push_back(out.front());
    if (close && out.size() == 1) out.push_back(out.front()); // a one-pixel shape
    return out;
}

QRegion ClosedShapePixels(const QPolygonF& figure, bool* tooBig)
{
    // The outline is stepped pixel by pixel, so a shape may not be wider than it may be tall.
    const QRectF box = figure.boundingRect();
    if (box.width() > kMaxRegionRows || box.height() > kMaxRegionRows) {
        if (tooBig) *tooBig = true;
        return QRegion();
    }
    QRegion inside = FillPolygons({figure}, 1, {}, tooBig);
    if (tooBig && *tooBig) return QRegion();
    std::vector<Point> pts = RoundedPoints(figure, true);
    QRegion outline = StrokeThin(pts);
    if (pts.size() == 2 && pts[0] == pts[1]) outline = QRegion(pts[0].x, pts[0].y, 1, 1);
    return inside.united(outline);
}

uint32 Mix2(int32 mode, uint32 pen, uint32 dst)
{
    if (mode < 1 || mode > 16) mode = 13;
    const uint32 table = uint32(mode - 1);
    uint32 out = 0;
    for (uint32 i = 0; i < 4; ++i) {
        if (!(table & (1u << i))) continue;
        uint32 p = (i & 2) ? pen : ~pen;
        uint32 d = (i & 1) ? dst : ~dst;
        out |= p & d;
    }
    return out & 0x00FFFFFFu;
}

SpanMix::SpanMix(int32 mode, uint32 pen)
    : whereClear_(0xFF000000u | Mix2(mode, pen, 0)), follows_(Mix2(mode, pen, 0x00FFFFFFu) ^ Mix2(mode, pen, 0))
{
}

uint32 Mix3(uint8 index, uint32 pat, uint32 src, uint32 dst)
{
    switch (index) { // the common ones directly
    case 0xCC: return src & 0x00FFFFFFu;
    case 0x88: return (src & dst) & 0x00FFFFFFu;
    case 0xEE: return (src | dst) & 0x00FFFFFFu;
    case 0x66: return (src ^ dst) & 0x00FFFFFFu;
    case 0xF0: return pat & 0x00FFFFFFu;
    default: break;
    }
    uint32 out = 0;
    for (uint32 i = 0; i < 8; ++i) {
        if (!(index & (1u << i))) continue;
        uint32 p = (i & 4) ? pat : ~pat;
        uint32 s = (i & 2) ? src : ~src;
        uint32 d = (i & 1) ? dst : ~dst;
        out |= p & s & d;
    }
    return out & 0x00FFFFFFu;
}

bool Rop3UsesSource(uint8 index) { return ((index >> 2) & 0x33) != (index & 0x33); }
bool Rop3UsesPattern(uint8 index) { return ((index >> 4) & 0x0F) != (index & 0x0F); }

Rect Bounded(Rect r)
{
    auto clamp = [](int32 v) { return std::clamp<int32>(v, -kMaxCoordinate, kMaxCoordinate); };
    return {clamp(r.left), clamp(r.top), clamp(r.right), clamp(r.bottom)};
}

QRegion RectRegion(Rect r)
{
    r = Bounded(r);
    r.Normalize();
    return r.IsEmpty() ? QRegion() : QRegion(r.ToQRect());
}

QRegion Translated(const QRegion& region, int64 dx, int64 dy)
{
    const int64 m = int64(kMaxCoordinate) * 2;
    return region.translated(int(std::clamp(dx, -m, m)), int(std::clamp(dy, -m, m)));
}

Rect BoundsOf(const QRegion& region)
{
    return region.isEmpty() ? Rect{} : Rect::FromQRect(region.boundingRect());
}

} // namespace plat::raster
