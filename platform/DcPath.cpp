// The device context's paths: figures recorded between BeginPath and EndPath, then filled,
// stroked, flattened, read back or made into a region.
#include "platform/Dc.h"

#include "platform/DcPaint.h"
#include "platform/Raster.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace plat {

using gdi_detail::Get;
using dc_detail::Round;

// ---------------------------------------------------------------- paths

void Dc::AddToPath(const std::vector<Figure>& figures)
{
    for (const Figure& f : figures) {
        if (f.points.isEmpty()) continue;
        path_.push_back({f.points[0], PT_MOVETO});
        for (int i = 1; i < f.points.size(); ++i) path_.push_back({f.points[i], PT_LINETO});
        if (f.closed) path_.back().kind |= PT_CLOSEFIGURE;
    }
}

namespace {

struct PathFigures {
    std::vector<QPolygonF> polys;
    std::vector<bool> closed;
};

} // namespace

bool Dc::BeginPath()
{
    path_.clear();
    pathOpen_ = true;
    pathClosed_ = false;
    return true;
}

bool Dc::EndPath()
{
    if (!pathOpen_) return false;
    pathOpen_ = false;
    pathClosed_ = true;
    return true;
}

bool Dc::AbortPath()
{
    path_.clear();
    pathOpen_ = false;
    pathClosed_ = false;
    return true;
}

bool Dc::CloseFigure()
{
    if (!pathOpen_ || path_.empty()) return false;
    path_.back().kind |= PT_CLOSEFIGURE;
    return true;
}

namespace {

// The figures of a path, Beziers flattened.
template <class PathPoint>
std::vector<std::pair<QPolygonF, bool>> SplitPath(const std::vector<PathPoint>& path)
{
    std::vector<std::pair<QPolygonF, bool>> out;
    for (size_t i = 0; i < path.size(); ++i) {
        const uint8 kind = path[i].kind & ~PT_CLOSEFIGURE;
        if (kind == PT_MOVETO || out.empty() || out.back().second) {
            out.push_back({QPolygonF(), false});
            if (kind != PT_MOVETO && i > 0) out.back().first << path[i - 1].p;
        }
        if (kind == PT_BEZIERTO && i + 2 < path.size() && !out.back().first.isEmpty()) {
            raster::FlattenBezier(out.back().first.last(), path[i].p, path[i + 1].p, path[i + 2].p,
                                  out.back().first);
            i += 2;
        } else {
            out.back().first << path[i].p;
        }
        if (path[i].kind & PT_CLOSEFIGURE) out.back().second = true;
    }
    return out;
}

} // namespace

bool Dc::DrawPath(bool fill, bool stroke)
{
    if (!pathClosed_) return false;
    // Filling closes every figure; stroking alone keeps open figures open.
    std::vector<Figure> figs;
    for (auto& [poly, closed] : SplitPath(path_)) figs.push_back({poly, fill || closed});
    AbortPath();
    return DrawShape(figs, fill, stroke);
}

bool Dc::FillPath() { return DrawPath(true, false); }
bool Dc::StrokePath() { return DrawPath(false, true); }
bool Dc::StrokeAndFillPath() { return DrawPath(true, true); }

bool Dc::FlattenPath()
{
    if (!pathClosed_) return false;
    std::vector<PathPoint> flat;
    for (auto& [poly, closed] : SplitPath(path_)) {
        for (int i = 0; i < poly.size(); ++i) flat.push_back({poly[i], i == 0 ? PT_MOVETO : PT_LINETO});
        if (closed && !poly.isEmpty()) flat.back().kind |= PT_CLOSEFIGURE;
    }
    path_ = std::move(flat);
    return true;
}

int32 Dc::GetPath(std::vector<Point>& points, std::vector<uint8>& kinds) const
{
    points.clear();
    kinds.clear();
    if (!pathClosed_) return -1;
    for (const PathPoint& p : path_) {
        points.push_back(DPtoLP(Point{Round(p.p.x()), Round(p.p.y())}));
        kinds.push_back(p.kind);
    }
    return int32(points.size());
}

HRgn Dc::PathToRegion()
{
    if (!pathClosed_) return {};
    std::vector<QPolygonF> polys;
    for (auto& [poly, closed] : SplitPath(path_))
        if (poly.size() >= 3) polys.push_back(poly);
    AbortPath();
    bool tooBig = false;
    QRegion pixels = raster::FillPolygons(polys, state_.polyFillMode == WINDING ? 2 : 1, {}, &tooBig);
    return tooBig ? HRgn{} : plat::CreateRegionFrom(pixels);
}

} // namespace plat
