#include "document/barcode/Barcode.h"

#include "document/barcode/BarcodeSymbologies.h"
#include "platform/GdiObjects.h"
#include "platform/Region.h"
#include "support/FrameGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace plat;

namespace {

// The angle within one turn: the same rotation, in which the bars (turned by sine and cosine)
// and the text (turned in whole tenths of a degree) agree for any stored angle.
double OneTurn(double angle) { return std::fmod(angle, 360.0); }

// The quiet margin at a zoom, for records refused before any scaling (1:1 for a bad zoom).
int32 QuietMarginAt(int32 numerator, int32 denominator)
{
    if (numerator <= 0 || denominator <= 0) numerator = denominator = 1;
    return TruncToInt32(72.0 * numerator / denominator / 18.0);
}

// The placeholder: the rectangle the record measures to, framed, with its text shrunk to fit
// inside. `sane` false (damaged sizes) gives the frame alone.
void LayoutPlaceholder(BarcodeContext& ctx, const BarcodeSpec& spec, const BarcodeSpec& work,
                       int16 numerator, int16 denominator, bool sane)
{
    // The caller's record, not the already scaled working copy, so that the frame is the
    // rectangle MeasureBarcode gives at this zoom.
    BarcodeSpec measured = spec;
    Rect m;
    MeasureBarcode(ctx.dc, measured, &m, numerator, denominator);
    // A stored rectangle (types without a measuring rule) may be anything: sizes in 64 bits.
    const int64 width = std::max<int64>(int64(m.right) - m.left, 0);
    const int64 height = std::max<int64>(int64(m.bottom) - m.top, 0);
    const Rect r{spec.origin.x, spec.origin.y, ClampToInt32(spec.origin.x + width),
                 ClampToInt32(spec.origin.y + height)};
    ctx.AddOutline(r);
    if (!sane) return;

    const int64 e = std::min(width, height) / 12;
    const std::string text = BarcodePlaceholderText(spec);
    Size extent;
    auto fits = [&](int32 size) {
        ctx.SelectTextSize(size);
        ctx.dc.GetTextExtentPoint(text.data(), int32(text.size()), extent);
        return extent.cx <= width - 2 * e && extent.cy <= height - 2 * e;
    };
    // Shrink one point at a time until the text fits, at size 1 at the least.
    int32 size = std::max(TruncToInt32(work.textSize), int32(1));
    if (!fits(size)) {
        size = std::max(LargestFittingSize(size - 1, fits), int32(1));
        fits(size);
    }
    BarcodeElement item;
    item.kind = BarcodeElement::kText;
    item.x = ClampToInt32((int64(r.left) + r.right - extent.cx) / 2);
    item.y = ClampToInt32((int64(r.top) + r.bottom + extent.cy) / 2);
    item.fontSize = size;
    item.text = text;
    ctx.elements.items.push_back(std::move(item));
}

// The whole layout inside a context whose font saver the caller's call keeps alive.
bool Layout(BarcodeContext& ctx, const BarcodeSpec& spec, int16 numerator, int16 denominator)
{
    ctx.elements.angle = std::isfinite(spec.angle) ? OneTurn(spec.angle) : 0.0;
    ctx.elements.centre = spec.rotationCentre;
    BarcodeSpec work = spec;
    if (!BarcodeSizesUsable(spec, numerator, denominator)) {
        LayoutPlaceholder(ctx, spec, work, numerator, denominator, false);
        return false;
    }
    ctx.SetZoom(numerator, denominator);
    SetBarcodeMetrics(ctx, work, true);
    FitBarcodeTextFont(ctx, work);
    const int32 q = ctx.metrics.quietMargin;
    work.origin.x = ClampToInt32(int64(work.origin.x) + q);
    work.origin.y = ClampToInt32(int64(work.origin.y) + q);
    ctx.elements.items.reserve(128); // the bars and characters of a common symbol
    const BarcodeSymbologyRow* row = BarcodeSymbology(spec.type);
    if (row && row->draw(ctx, work)) return true;
    ctx.elements.items.clear();
    LayoutPlaceholder(ctx, spec, work, numerator, denominator, true);
    return false;
}

// Remembers and restores the text alignment and background mode.
class TextModeSaver {
public:
    explicit TextModeSaver(Dc& dc) : dc_(dc), align_(dc.GetTextAlign()), bkMode_(dc.GetBkMode()) {}
    ~TextModeSaver()
    {
        dc_.SetTextAlign(align_);
        dc_.SetBkMode(bkMode_);
    }
    TextModeSaver(const TextModeSaver&) = delete;
    TextModeSaver& operator=(const TextModeSaver&) = delete;

private:
    Dc& dc_;
    uint32 align_;
    int32 bkMode_;
};

} // namespace

bool LayoutBarcode(Dc& dc, const BarcodeSpec& spec, int16 numerator, int16 denominator,
                   BarcodeElements& out)
{
    BarcodeContext ctx(dc);
    const bool drawn = Layout(ctx, spec, numerator, denominator);
    out = std::move(ctx.elements);
    return drawn;
}

bool DrawBarcode(Dc& dc, const BarcodeSpec& spec, int16 numerator, int16 denominator)
{
    TextModeSaver modes(dc);
    dc.SetTextAlign(TA_BOTTOM);
    dc.SetBkMode(TRANSPARENT);
    BarcodeContext ctx(dc);
    const bool drawn = Layout(ctx, spec, numerator, denominator);
    ReplayBarcodeElements(dc, ctx.elements);
    return drawn;
}

void MeasureBarcode(Dc& dc, BarcodeSpec& spec, Rect* out, int16 numerator, int16 denominator)
{
    Rect r;
    if (!BarcodeSizesUsable(spec, numerator, denominator)) {
        const int32 q = QuietMarginAt(numerator, denominator);
        r = Rect{-q, -q, q, q};
    } else {
        BarcodeContext ctx(dc);
        BarcodeSpec work = spec;
        ctx.SetZoom(numerator, denominator);
        SetBarcodeMetrics(ctx, work, true);
        // The fitted size goes back to the caller.
        FitBarcodeTextFont(ctx, spec);
        // The metrics of the text (digit drop) must be those drawing uses, which fits the
        // scaled copy; at 1:1 the two fits are the same.
        if (numerator != denominator) FitBarcodeTextFont(ctx, work);
        double w = 0.0, h = 0.0;
        if (const BarcodeSymbologyRow* row = BarcodeSymbology(work.type)) {
            row->measure(ctx, work, w, h);
            const int32 q = ctx.metrics.quietMargin;
            r = Rect{-q, -q, ClampToInt32(int64(TruncToInt32(w)) + q),
                     ClampToInt32(int64(TruncToInt32(h)) + q)};
        } else {
            r = work.result;
        }
    }
    spec.result = r;
    if (out) *out = r;
}

void DrawBar(Dc& dc, int32 x, int32 y, int32 width, int32 height, double angle, Point centre)
{
    width = ClampToInt32(std::llabs(int64(width)));
    height = ClampToInt32(std::llabs(int64(height)));
    const int32 right = ClampToInt32(int64(x) + width);
    const int32 bottom = ClampToInt32(int64(y) + height);
    Point p[5] = {{x, y}, {x, bottom}, {right, bottom}, {right, y}, {x, y}};
    if (!std::isfinite(angle)) angle = 0.0;
    if (angle != 0.0) RotatePoints(p, 5, centre.x, centre.y, angle);
    if (width >= 2) {
        HRgn region = dc.CreatePolygonRgn(p, 5, WINDING);
        if (!region) return;
        dc.FillRgn(region, dc.CurrentBrush());
        DeleteObject(region);
    } else {
        // On the pixels a filled bar 1 wide covers, so that a turned hairline keeps its place
        // between the wider bars: along the left side, or the right one where turning puts
        // that above or left of it, drawn down or right (a line leaves out its last pixel).
        auto before = [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
        const bool rightSide = before(p[3], p[0]);
        Point from = rightSide ? p[3] : p[0];
        Point to = rightSide ? p[2] : p[1];
        if (before(to, from)) std::swap(from, to);
        CPenSaver pen(dc);
        pen.SetPen(dc.GetTextColor(), width, 3, PS_SOLID);
        dc.MoveTo(from.x, from.y);
        dc.LineTo(to.x, to.y);
    }
}

namespace {

// True when the context's mix gives every pixel the brush's colour whatever lies below it, so
// that bars painted together give what they give painted one after another.
bool MixIgnoresDestination(const Dc& dc)
{
    const int32 mix = dc.GetROP2();
    return mix == R2_COPYPEN || mix == R2_NOTCOPYPEN || mix == R2_BLACK || mix == R2_WHITE;
}

// Upright bars at least 2 wide, from `from` on, filled as one region: the pixels of each bar's
// polygon, written a few rows at a time across the symbol rather than bar by bar down the rows.
// Returns the first element it did not draw.
std::vector<BarcodeElement>::const_iterator DrawUprightBars(Dc& dc, std::vector<BarcodeElement>::const_iterator from,
                                                            std::vector<BarcodeElement>::const_iterator end)
{
    std::vector<Point> points;
    std::vector<int32> counts;
    for (; from != end && from->kind == BarcodeElement::kBar; ++from) {
        const int32 width = ClampToInt32(std::llabs(int64(from->width)));
        const int32 height = ClampToInt32(std::llabs(int64(from->height)));
        if (width < 2) break;
        const int32 right = ClampToInt32(int64(from->x) + width);
        const int32 bottom = ClampToInt32(int64(from->y) + height);
        points.insert(points.end(), {{from->x, from->y}, {from->x, bottom}, {right, bottom}, {right, from->y}, {from->x, from->y}});
        counts.push_back(5);
    }
    if (counts.empty()) return from;
    HRgn region = CreatePolyPolygonRgn(points.data(), counts.data(), int32(counts.size()), WINDING);
    if (region) {
        dc.FillRgn(region, dc.CurrentBrush());
        DeleteObject(region);
    }
    return from;
}

} // namespace

void ReplayBarcodeElements(Dc& dc, const BarcodeElements& list)
{
    CFontSaver font(dc);
    // The characters are drawn one at a time, in one run.
    Dc::TextRun run(dc);
    const double angle = std::isfinite(list.angle) ? list.angle : 0.0;
    const bool together = angle == 0.0 && MixIgnoresDestination(dc);
    int32 fontSize = 0;
    std::vector<Point> points;
    std::vector<std::string_view> texts;
    for (auto it = list.items.begin(); it != list.items.end();) {
        if (together && it->kind == BarcodeElement::kBar) {
            const auto next = DrawUprightBars(dc, it, list.items.end());
            if (next != it) {
                it = next;
                continue;
            }
        }
        const BarcodeElement& e = *it++;
        switch (e.kind) {
        case BarcodeElement::kBar:
            DrawBar(dc, e.x, e.y, e.width, e.height, angle, list.centre);
            break;
        case BarcodeElement::kOutline: {
            const int32 right = ClampToInt32(int64(e.x) + e.width);
            const int32 bottom = ClampToInt32(int64(e.y) + e.height);
            Point p[5] = {{e.x, e.y}, {right, e.y}, {right, bottom}, {e.x, bottom}, {e.x, e.y}};
            RotatePoints(p, 5, list.centre.x, list.centre.y, angle);
            dc.Polyline(p, 5);
            break;
        }
        case BarcodeElement::kText: {
            if (e.fontSize != fontSize) {
                font.SetSizeAndAngle(e.fontSize, angle);
                fontSize = e.fontSize;
            }
            // The characters that follow in this size go with it.
            points.clear();
            texts.clear();
            for (const BarcodeElement* t = &e;; t = &*it++) {
                Point p{t->x, t->y};
                RotatePoints(&p, 1, list.centre.x, list.centre.y, angle);
                points.push_back(p);
                texts.push_back(t->text);
                if (it == list.items.end() || it->kind != BarcodeElement::kText || it->fontSize != fontSize) break;
            }
            dc.TextOutEach(points.data(), texts.data(), int32(points.size()));
            break;
        }
        }
    }
}
