/*
 * Lays out bars, spaces and text for the linear symbologies. A symbol's drawing routine builds a
 * cursor and feeds it elements; each one moves a shared x by the width the context returns, so the
 * order of calls is the order on the page. Text is placed separately, from slot widths that the
 * caller must match to its bars. Data that is refused is measured by its placeholder text instead.
 */
#include "document/barcode/LinearElements.h"

#include "document/barcode/BarcodeSymbologies.h"

#include <algorithm>
#include <cstring>

using namespace plat;

// Top and height are fixed here, so later changes to the record's origin or bar height do not
// reach the bars' vertical extent.
LinearCursor::LinearCursor(BarcodeContext& ctx, const BarcodeSpec& work, double x)
    : ctx_(ctx), work_(work), x_(x), top_(work.origin.y), height_(LinearBarHeight(ctx, work))
{
}

void LinearCursor::Bar(double k) { x_ += ctx_.AddModuleBar(work_, x_, k, top_, height_); }

void LinearCursor::Space(double k) { x_ += ctx_.SpaceModules(work_, k); }

void LinearCursor::Elements(const char* pattern, double wide)
{
    for (int k = 0; pattern[k]; ++k) {
        const char c = pattern[k];
        const double modules = c == 'W' ? wide : c == 'N' ? 1.0 : double(c - '0');
        if (k % 2 == 0)
            Bar(modules);
        else
            Space(modules);
    }
}

int IndexInSet(const char* set, char c)
{
    // strchr also matches the terminating zero and would return the set's length, an index past
    // its last character.
    if (c == '\0') return -1;
    const char* p = std::strchr(set, c);
    return p ? int(p - set) : -1;
}

int32 LinearBarHeight(const BarcodeContext& ctx, const BarcodeSpec& work)
{
    const double h = work.showText ? work.barHeight - ctx.fittedTextSize : work.barHeight;
    return std::max(TruncToInt32(h), int32(0));
}

double LinearSpaceExcess(const BarcodeSpec& work) { return (work.spaceWidth - work.barWidth) / 2.0; }

bool AllDigits(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

char WeightedCheckDigit(const std::string& digits)
{
    int sum = 0;
    int weight = 3;
    // 4 - weight swaps 3 and 1. "1234567" sums to 60, and the outer % 10 below turns 10 - 0 into
    // '0'.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, weight = 4 - weight)
        sum += (*it - '0') * weight;
    return char('0' + (10 - sum % 10) % 10);
}

namespace {

bool HasGlyph(uint8 c) { return c >= 32 && c != 127 && !(c >= 128 && c <= 137); }

} // namespace

void AddLinearText(BarcodeContext& ctx, const BarcodeSpec& work, const std::string& text,
                   double left, const std::vector<double>& widths, bool printEnds)
{
    if (widths.empty()) return;
    ctx.SelectTextSize(ctx.fittedTextSize);
    const int32 baseline = TruncToInt32(work.origin.y + work.barHeight);
    for (size_t i = 0; i < text.size(); ++i) {
        // A single width thus serves fixed-pitch symbols, while Codabar passes one per character.
        const double slot = widths[std::min(i, widths.size() - 1)];
        const bool end = i == 0 || i + 1 == text.size();
        const std::string c(1, text[i]);
        if ((printEnds || !end) && HasGlyph(uint8(text[i])))
            ctx.AddText(TruncToInt32(left + (slot - ctx.TextWidth(c)) / 2.0), baseline, c);
        // Skipped characters advance too, keeping later ones over their bars.
        left += slot;
    }
}

void MeasureRefusedLinear(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h)
{
    const std::string text = BarcodeRefusedMeasureText(work);
    // The record's own (fitted) size in points: the device's resolution does the scaling.
    const double points = ctx.fittedTextSize / (ctx.metrics.yScale > 0 ? ctx.metrics.yScale : 1.0);
    w = ctx.PlaceholderTextWidth(text, points);
    h = work.barHeight;
}
