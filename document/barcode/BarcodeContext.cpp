/*
 * Collects a symbol's bars, outlines and text as list items and works out the sizes they are laid
 * out with. The order of calls matters: the zoom is stored first, SetBarcodeMetrics turns it into
 * scales and scaled widths, and the font fit and module helpers then read those results. Text is
 * measured in whichever font the device context currently holds, so each fitting step leaves state
 * behind for the next.
 */
#include "document/barcode/BarcodeContext.h"

#include "platform/GdiObjects.h"
#include "support/FrameGeometry.h"

#include <cmath>
#include <cstring>
#include <functional>

using namespace plat;

namespace {

constexpr double kMaxStoredSize = 10000.0; // points

} // namespace

// Only stores the fractions; the scales change when SetBarcodeMetrics next runs with scaling on.
void BarcodeContext::SetZoom(int32 numerator, int32 denominator)
{
    metrics.xNumerator = metrics.yNumerator = numerator;
    metrics.xDenominator = metrics.yDenominator = denominator;
}

void BarcodeContext::AddBar(int32 x, int32 y, int32 width, int32 height)
{
    BarcodeElement e;
    e.kind = BarcodeElement::kBar;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    elements.items.push_back(std::move(e));
}

// With x 10.4 and width 1.4 the edges round to 10 and 12, and the next such bar, from 11.8, covers
// 12 to 13: widths vary by a pixel, but the error never adds up.
void BarcodeContext::AddBarEdges(double x, double width, int32 y, int32 height)
{
    const int32 left = RoundToInt(x);
    const int32 right = RoundToInt(x + width);
    AddBar(left, y, int32(ClampToInt32(int64(right) - left)), height);
}

double BarcodeContext::AddModuleBar(const BarcodeSpec& work, double x, double k, int32 y, int32 height)
{
    // a in whole units, halves toward zero, so that a bar wider than its modules never ends
    // past what the measures allow for it.
    const double excess = (work.spaceWidth - work.barWidth) / 2.0;
    // An excess of 1.5 gives 1 and -1.5 gives -1, while 1.6 gives 2.
    const double units = std::copysign(std::ceil(std::fabs(excess) - 0.5), excess);
    const int32 left = RoundToInt(x);
    const int32 right = RoundToInt(x + k * metrics.meanModule) - TruncToInt32(units);
    AddBar(left, y, int32(ClampToInt32(int64(right) - left)), height);
    // The unrounded width is returned, so pixel rounding stays out of the caller's running
    // position.
    return BarModules(work, k);
}

void BarcodeContext::AddText(int32 x, int32 y, std::string text, int32 size)
{
    BarcodeElement e;
    e.kind = BarcodeElement::kText;
    e.x = x;
    e.y = y;
    e.fontSize = size;
    e.text = std::move(text);
    elements.items.push_back(std::move(e));
}

void BarcodeContext::AddOutline(const Rect& r)
{
    BarcodeElement e;
    e.kind = BarcodeElement::kOutline;
    e.x = r.left;
    e.y = r.top;
    // Subtracting in 64 bits keeps far-apart edges from overflowing before the clamp.
    e.width = ClampToInt32(int64(r.right) - r.left);
    e.height = ClampToInt32(int64(r.bottom) - r.top);
    elements.items.push_back(std::move(e));
}

// With bar 2 and space 3 the mean module is 2.5: a one-module bar is 2 and a one-module space 3,
// together exactly two modules.
double BarcodeContext::BarModules(const BarcodeSpec& work, double k) const
{
    return k * metrics.meanModule - (work.spaceWidth - work.barWidth) / 2.0;
}

double BarcodeContext::SpaceModules(const BarcodeSpec& work, double k) const
{
    return k * metrics.meanModule + (work.spaceWidth - work.barWidth) / 2.0;
}

TextMetric BarcodeContext::SelectTextSize(int32 size)
{
    font.SetSizeAndAngle(size, 0.0);
    TextMetric tm;
    dc.GetTextMetrics(tm);
    return tm;
}

int32 BarcodeContext::TextWidth(const std::string& text)
{
    Size size;
    dc.GetTextExtentPoint(text.data(), int32(text.size()), size);
    return size.cx;
}

int32 BarcodeContext::PlaceholderTextWidth(const std::string& text, double points)
{
    LogFont lf;
    // A negative height asks GDI for an em height rather than a cell height; 12 points at 96 dpi
    // give -16.
    lf.height = -TruncToInt32(points * dc.GetDeviceCaps(LOGPIXELSY) / 72.0);
    lf.weight = FW_NORMAL;
    std::strcpy(lf.faceName, "Arial");
    HFont arial = dc.CreateFontIndirect(lf);
    HFont old = dc.SelectObject(arial);
    const int32 width = TextWidth(text);
    // The old font goes back first, because a GDI font must not be deleted while it is selected.
    dc.SelectObject(old);
    DeleteObject(arial);
    return width;
}

// Scaling changes the record in place, so it may run only once per working copy; pass false for a
// record that is already scaled.
void SetBarcodeMetrics(BarcodeContext& ctx, BarcodeSpec& spec, bool scale)
{
    BarcodeMetrics& m = ctx.metrics;
    if (scale) {
        m.xScale = double(m.xNumerator) / m.xDenominator;
        m.yScale = double(m.yNumerator) / m.yDenominator;
        m.deviceInch = 72.0 * m.xScale;
        spec.barHeight *= m.yScale;
        spec.textSize *= m.yScale;
        spec.barWidth *= m.xScale;
        spec.spaceWidth *= m.xScale;
        // Must follow the two width lines: the gap is a count of modules and becomes a length
        // through the scaled widths.
        spec.charGap *= (spec.barWidth + spec.spaceWidth) / 2.0;
    }
    const double sum = spec.barWidth + spec.spaceWidth;
    m.quietMargin = TruncToInt32(m.deviceInch / 18.0);
    m.meanModule = sum / 2.0;
    m.addOnGap = 5.0 * sum;
    m.systemDigitOffset = TruncToInt32(2.5 * sum);
    m.postnetFullHeight = 8.765 * m.yScale;
    m.postnetBarWidth = 1.565 * m.xScale;
    m.postnetSpaceWidth = 1.6874 * m.xScale;
    m.postnetShortHeight = m.postnetFullHeight - 5.165 * m.yScale;
    m.fimBarHeight = 19.0 / 30.0 * m.deviceInch;
    m.fimBarWidth = 0.03 * m.deviceInch;
    m.fimWidth = 159.0 / 300.0 * m.deviceInch;
    m.horBarThickness = m.deviceInch / 14.0;
}

int32 LargestFittingSize(int32 from, const std::function<bool(int32)>& fits)
{
    // One size at a time near the start, where hinted metrics may still wobble; far below it
    // (damaged or extreme sizes) by halving, which takes the metrics as growing with the size.
    constexpr int kSteps = 64;
    // Starting at 100, this tries 100 down to 37 and leaves 36 as the top of the halving search.
    for (int i = 0; i < kSteps && from >= 1; ++i, --from)
        if (fits(from)) return from;
    if (from < 1 || !fits(1)) return 0;
    int32 lo = 1, hi = from;
    while (lo < hi) {
        // Rounding the middle up guarantees progress: with lo 4 and hi 5 it tries 5, where
        // rounding down would retry 4 forever. Size lo is known to fit throughout.
        const int32 mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void FitBarcodeTextFont(BarcodeContext& ctx, BarcodeSpec& spec)
{
    int32 size = TruncToInt32(spec.textSize);
    TextMetric tm = ctx.SelectTextSize(size);
    // Text takes at most half the bar height: size 12 on bars 20 high becomes 10. The metrics in
    // tm were read before this cap.
    if (size >= spec.barHeight / 2.0) size = TruncToInt32(spec.barHeight / 2.0);
    const double limit = 3.5 * (spec.barWidth + spec.spaceWidth);
    const int32 firstWidth = tm.aveCharWidth;
    if (tm.aveCharWidth > limit) {
        // Step down until the average character is at most seven modules wide.
        const int32 found = LargestFittingSize(
            size - 1, [&](int32 s) { return ctx.SelectTextSize(s).aveCharWidth <= limit; });
        if (found > 0) {
            size = found;
            tm = ctx.SelectTextSize(size);
        } else {
            // None is narrow enough: the smallest size below the start at which the average
            // width still fell against the size above it, else 10. The metrics stay those of
            // the last size tried, 1.
            int32 fallback = 10;
            if (size > 1) {
                int32 below = ctx.SelectTextSize(1).aveCharWidth;
                // Walks upward from size 1 and stops at the first size narrower than its
                // successor; average widths 3, 3, 4 for sizes 1 to 3 give 2.
                for (int32 s = 1; s < size && s <= 64; ++s) {
                    const int32 above =
                        s + 1 < size ? ctx.SelectTextSize(s + 1).aveCharWidth : firstWidth;
                    if (below < above) {
                        fallback = s;
                        break;
                    }
                    below = above;
                }
                tm = ctx.SelectTextSize(1);
            }
            size = fallback;
        }
    }
    // Reached with zero or less when the text size is below 1 or the bar height below 2.
    if (size <= 0) size = 10;
    ctx.metrics.digitDrop = 0.5625 * tm.ascent;
    ctx.metrics.addOnTextRoom = 1.125 * tm.ascent;
    spec.textSize = size;
    ctx.fittedTextSize = size;
    // The text routines measure their characters in the fitted font.
    ctx.SelectTextSize(size);
}

bool BarcodeSizesUsable(const BarcodeSpec& spec, int32 numerator, int32 denominator)
{
    if (numerator <= 0 || denominator <= 0) return false;
    // The finite test is needed besides the limit, since a NaN compares false with everything and
    // would pass it. Exactly 10,000 is still accepted.
    for (double v : {spec.barHeight, spec.barWidth, spec.spaceWidth, spec.charGap, spec.textSize})
        if (!std::isfinite(v) || std::fabs(v) > kMaxStoredSize) return false;
    return std::isfinite(spec.angle);
}
