#pragma once
// The pixel rules of the drawing layer, independent of any device context.
//
// Coordinates here are device pixels, and an integer coordinate is the centre of a pixel: a
// polygon fills the pixels whose centres lie inside it, a centre on a left or top edge counting
// as inside and one on a right or bottom edge as outside, so a rectangle (0, 0)-(10, 10) fills
// columns and rows 0 to 9. One-pixel lines step from pixel to pixel and leave out their last
// pixel. Every shape comes out as a QRegion (a set of pixels), so a shape drawn with an
// exclusive-or mix touches each of its pixels exactly once.
#include "platform/Rect.h"
#include "platform/Types.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace plat::raster {

// Collects pixel runs row by row (in any order) and makes a region of them.
class RegionBuilder {
public:
    void AddSpan(int32 y, int32 x0, int32 x1); // pixels x0 <= x < x1 of row y
    void AddPixel(int32 x, int32 y) { AddSpan(y, x, x + 1); }
    bool Empty() const { return spans_.empty(); }
    QRegion Build();

private:
    struct Span {
        int32 y, x0, x1;
    };
    std::vector<Span> spans_;
};

// The pixels inside the polygons with the fill rule (1 alternate, 2 winding). Rows and columns
// outside `limit` (when it is not empty) are left out, which keeps a huge shape cheap.
// Without a limit a shape may span at most kMaxRegionRows rows; a taller one sets `tooBig`
// (when given) and gives an empty region.
QRegion FillPolygons(const std::vector<QPolygonF>& polygons, int32 fillMode,
                     const Rect& limit = {}, bool* tooBig = nullptr);
constexpr int32 kMaxRegionRows = 1 << 18;

// Calls `plot` for every pixel of the one-pixel line from a to b, the last pixel left out
// (nothing for a == b).
void LinePixels(Point a, Point b, const std::function<void(int32, int32)>& plot);

// The pixels of a one-pixel polyline (each segment without its last pixel). With a dash
// pattern (lengths on, off, on, off, ... in pixels, continuing across segments) the pixels of
// the gaps go to `gaps` when it is given.
QRegion StrokeThin(const std::vector<Point>& points, const std::vector<int32>& dashes = {},
                   QRegion* gaps = nullptr, const Rect& limit = {});

// The pixels covered by a pen `width` pixels wide along the path (its subpaths as drawn),
// with the pen's end and join styles (PS_ENDCAP_*, PS_JOIN_*).
QRegion StrokeWide(const QPainterPath& path, double width, uint32 endCap, uint32 join,
                   const Rect& limit = {});

// A cubic Bezier as a polyline appended to `out` (p0 itself is not appended), flat to a
// fraction of a pixel.
void FlattenBezier(QPointF p0, QPointF p1, QPointF p2, QPointF p3, QPolygonF& out);

// Closed outlines of the ellipse and the rounded rectangle whose outermost pixel centres are
// the box l..r, t..b (the corner ellipse w x h), and the arc of that ellipse from angle a0
// (radians, counter-clockwise on the screen from +x) sweeping `sweep` (negative: clockwise).
QPolygonF EllipseFigure(double l, double t, double r, double b);
QPolygonF RoundRectFigure(double l, double t, double r, double b, double w, double h);
QPolygonF ArcFigure(double l, double t, double r, double b, double a0, double sweep);
// The polygon's vertices rounded to whole pixels, repeats dropped, the first point appended
// again when `close` is set.
std::vector<Point> RoundedPoints(const QPolygonF& polygon, bool close);
// Every pixel of a closed shape drawn with a one-pixel outline: its inside and its outline.
// A shape more than kMaxRegionRows wide or tall sets `tooBig` and gives an empty region.
QRegion ClosedShapePixels(const QPolygonF& figure, bool* tooBig = nullptr);

// An upright box, x0 <= x1 and y0 <= y1: in any coordinates, or in whole pixels.
template <class T>
struct UprightBox {
    T x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
using Box = UprightBox<double>;
using PixelBox = UprightBox<int32>;
// The box of a polygon whose four sides are horizontal and vertical in turn (the closing point
// may be repeated); false for any other shape.
bool AxisAlignedBox(const QPointF* points, int count, Box& box);
bool AxisAlignedBox(const Point* points, int count, PixelBox& box);
// The pixels FillPolygons gives upright boxes that cover the same rows and share no pixel (a
// barcode's bars), under either fill rule, without scanning; false for any other set of boxes.
// Boxes in whole pixels give the same pixels as the same boxes in doubles, without rounding.
bool FillBoxesInOneBand(const std::vector<Box>& boxes, const Rect& limit, QRegion& out,
                        bool* tooBig = nullptr);
bool FillBoxesInOneBand(const std::vector<PixelBox>& boxes, const Rect& limit, QRegion& out,
                        bool* tooBig = nullptr);

// Mixes. A pen or brush colour P with destination D by a mix mode (R2_*), and pattern P,
// source S and destination D by the index of a ternary raster operation (bits 16-23 of the
// code). Colours are 0x00RRGGBB or 0x00BBGGRR alike: the operations work bit by bit.
uint32 Mix2(int32 mode, uint32 pen, uint32 dst);
uint32 Mix3(uint8 index, uint32 pat, uint32 src, uint32 dst);
// One pen colour mixed into runs of surface pixels (0xFFRRGGBB) by a mix mode: pixel for pixel
// what Mix2 gives, with the alpha byte set. Worked out once for the colour: with the pen fixed,
// every bit of the result is the destination's bit kept, inverted, set or cleared, and a mode
// that ignores the destination is a plain fill.
class SpanMix {
public:
    SpanMix(int32 mode, uint32 pen);
    // `rows` runs of `count` pixels, the first at `first`, each `stride` bytes below the last.
    void Apply(uchar* first, qsizetype stride, int32 count, int32 rows) const
    {
        // Locals, so that the stores below cannot be taken to change them.
        const uint32 clear = whereClear_, follows = follows_;
        if (!follows && count >= 4 && count <= 16) {
            // A plain fill of a bar's width (a barcode's bars are 4 to 16 pixels wide at the
            // common sizes): one store of four pixels for every four a row, the last one
            // overlapping where the width is not a multiple of four, so that going down the rows
            // costs no test of the width.
            const uint32 quad[4] = {clear, clear, clear, clear};
            const qsizetype last = qsizetype(count - 4) * 4;
            switch ((count + 3) / 4) {
            case 1: FillRows<1>(first, stride, rows, quad, last); break;
            case 2: FillRows<2>(first, stride, rows, quad, last); break;
            case 3: FillRows<3>(first, stride, rows, quad, last); break;
            default: FillRows<4>(first, stride, rows, quad, last); break;
            }
            return;
        }
        for (int32 y = 0; y < rows; ++y, first += stride) {
            auto* px = reinterpret_cast<uint32*>(first);
            if (follows) {
                for (int32 i = 0; i < count; ++i) px[i] = clear ^ (px[i] & follows);
            } else if (count < 4) {
                for (int32 i = 0; i < count; ++i) px[i] = clear;
            } else {
                // Runs are short (a bar of a few pixels): four at a time, the last four
                // overlapping.
                uint32* const last = px + count - 4;
                for (; px < last; px += 4) px[0] = px[1] = px[2] = px[3] = clear;
                last[0] = last[1] = last[2] = last[3] = clear;
            }
        }
    }

private:
    // `rows` rows of `Stores` stores of the four pixels, at 0, 16, 32 bytes... and the last at
    // `last` bytes.
    template <int Stores>
    static void FillRows(uchar* first, qsizetype stride, int32 rows, const uint32 (&quad)[4], qsizetype last)
    {
        for (int32 y = 0; y < rows; ++y, first += stride) {
            for (int k = 0; k + 1 < Stores; ++k) std::memcpy(first + 16 * k, quad, 16);
            std::memcpy(first + last, quad, 16);
        }
    }

    uint32 whereClear_; // the result where the destination bit is 0, alpha set
    uint32 follows_;    // the bits that differ where it is 1
};
// True when the ternary operation reads the source, or the pattern.
bool Rop3UsesSource(uint8 index);
bool Rop3UsesPattern(uint8 index);

// Pixels lie within +-2^27 on both axes; shapes and regions are cut there.
constexpr int32 kMaxCoordinate = 1 << 27;

// The rectangle with each coordinate cut to the coordinate range (so insetting it cannot overflow).
Rect Bounded(Rect rect);
// The pixels of a rectangle (ordered first, cut to the coordinate range).
QRegion RectRegion(Rect rect);
// The region moved; a move beyond 2^28 either way is cut there (regions lie within 2^27).
QRegion Translated(const QRegion& region, int64 dx, int64 dy);
// The bounding box of a region.
Rect BoundsOf(const QRegion& region);

} // namespace plat::raster
