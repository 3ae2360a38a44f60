// Interleaved 2 of 5: digits in pairs, the first of a pair in the bars and the second in the
// spaces. Wide elements are three modules (the narrow-to-wide ratio 1:3), so a pair is 18
// modules; start four narrow elements, stop a wide bar, a narrow space and a narrow bar.
#include "document/barcode/LinearElements.h"
#include "document/barcode/LinearSymbols.h"

#include <algorithm>
#include <cmath>

using namespace plat;

namespace {

// Five wide ('W') or narrow ('N') elements per digit.
constexpr const char* kDigitPatterns[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                            "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
constexpr double kWide = 3.0;

double Modules(char flag) { return flag == 'W' ? kWide : 1.0; }

// The bearer bars above and below the symbol, kept within the measured rectangle.
struct Bearers {
    double left = 0.0;
    double width = 0.0;
    int32 upperY = 0;
    int32 lowerY = 0;
    int32 thickness = 0;
};

Bearers BearerBars(const BarcodeContext& ctx, const BarcodeSpec& work, size_t digits)
{
    const double sum = work.barWidth + work.spaceWidth;
    const int32 text = work.showText ? ctx.fittedTextSize : 0;
    const int32 quiet = ctx.metrics.quietMargin;
    Bearers b;
    b.thickness = TruncToInt32(2.5 * sum);
    const double length = TruncToInt32((double(digits) + 1) * 4.5 * sum + sum);
    const double right = work.origin.x - work.barWidth + length;
    // They begin a narrow bar before the symbol, but never outside the quiet margin.
    b.left = std::max(work.origin.x - work.barWidth, double(work.origin.x) - 2.0 * quiet);
    b.width = std::max(right - b.left, 0.0);
    b.upperY = work.origin.y;
    b.lowerY = std::max(ClampToInt32(int64(work.origin.y) +
                                     TruncToInt32(work.barHeight - sum) - text),
                        work.origin.y);
    return b;
}

} // namespace

bool Interleaved2of5Digits(const std::string& data, bool addCheck, std::string& digits)
{
    if (!AllDigits(data)) return false;
    digits = data;
    if (addCheck) digits += WeightedCheckDigit(digits);
    if (digits.size() % 2) digits.insert(digits.begin(), '0');
    return true;
}

bool DrawInterleaved2of5(BarcodeContext& ctx, BarcodeSpec& work)
{
    std::string digits;
    if (!Interleaved2of5Digits(BarcodeData(work), work.addCheckChar != 0, digits)) return false;
    const double m = ctx.metrics.meanModule;

    if (work.bearerBars) {
        const Bearers b = BearerBars(ctx, work, digits.size());
        ctx.AddBarEdges(b.left, b.width, b.upperY, b.thickness);
        ctx.AddBarEdges(b.left, b.width, b.lowerY, b.thickness);
    }

    LinearCursor cursor(ctx, work, work.origin.x + m);
    for (int i = 0; i < 2; ++i) {
        cursor.Bar(1);
        cursor.Space(1);
    }
    // Every digit is printed, each over its nine modules.
    if (work.showText)
        AddLinearText(ctx, work, digits, cursor.X(), {9.0 * m}, true);
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const char* bars = kDigitPatterns[digits[i] - '0'];
        const char* spaces = kDigitPatterns[digits[i + 1] - '0'];
        for (int k = 0; k < 5; ++k) {
            cursor.Bar(Modules(bars[k]));
            cursor.Space(Modules(spaces[k]));
        }
    }
    cursor.Bar(kWide);
    cursor.Space(1);
    cursor.Bar(1);
    return true;
}

void MeasureInterleaved2of5(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h)
{
    std::string digits;
    if (!Interleaved2of5Digits(BarcodeData(work), work.addCheckChar != 0, digits)) {
        MeasureRefusedLinear(ctx, work, w, h);
        return;
    }
    const double m = ctx.metrics.meanModule;
    // Lead-in m, start 4m, 9m a digit, stop 5m; the last bar ends a short of that when spaces
    // are wider than bars, a past it otherwise.
    w = 9.0 * m * double(digits.size()) + 10.0 * m + std::max(-LinearSpaceExcess(work), 0.0);
    h = work.barHeight;
    if (work.bearerBars) {
        const Bearers b = BearerBars(ctx, work, digits.size());
        w = std::max(w, b.left + b.width - work.origin.x);
        h = std::max(h, double(int64(b.lowerY) + b.thickness - work.origin.y));
    }
    w = std::ceil(w);
}
