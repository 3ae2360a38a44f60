/*
 * Turns postal data or a fixed mark into bars added to the drawing context, and reports the width
 * and height each symbol takes. The drawing routines start from the record's origin and take bar
 * thicknesses from the metrics. Among them only POSTNET reads the record's data, and it also
 * writes its own bar sizes back into the record. MeasurePostnet repeats the layout sum of
 * DrawPostnet, so the two must change together.
 */
#include "document/barcode/PostalSymbols.h"

#include "support/FrameGeometry.h"

using namespace plat;

namespace {

// Five bars per digit, weights 7 4 2 1 0, two of them full ('1').
constexpr const char* kPostnetDigits[10] = {"11000", "00011", "00101", "00110", "01001",
                                            "01010", "01100", "10001", "10010", "10100"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool DrawPostnet(BarcodeContext& ctx, BarcodeSpec& work)
{
    const std::string data = BarcodeData(work);
    // Both refusals come before work is changed or a bar added.
    if (data.size() != 5 && data.size() != 9 && data.size() != 11) return false;
    for (char c : data)
        if (!IsDigit(c)) return false;

    const BarcodeMetrics& m = ctx.metrics;
    work.barHeight = m.postnetFullHeight;
    work.barWidth = m.postnetBarWidth;
    work.spaceWidth = m.postnetSpaceWidth;
    const double pitch = work.barWidth + work.spaceWidth;
    const int32 fullHeight = RoundToInt(m.postnetFullHeight);
    const int32 shortHeight = RoundToInt(m.postnetShortHeight);
    const int32 top = work.origin.y;
    double x = work.origin.x;

    // Every bar stands on the baseline top + fullHeight.
    auto bar = [&](bool full) {
        if (full)
            ctx.AddBarEdges(x, work.barWidth, top, fullHeight);
        else
            ctx.AddBarEdges(x, work.barWidth, top + fullHeight - shortHeight, shortHeight);
        // x stays fractional, so the pitch is not rounded at each bar.
        x += pitch;
    };
    auto digit = [&](int d) {
        // d must be 0 to 9: the digit check above and the % 10 below keep it inside the table.
        for (const char* p = kPostnetDigits[d]; *p; ++p) bar(*p == '1');
    };

    bar(true);
    int sum = 0;
    for (char c : data) {
        sum += c - '0';
        digit(c - '0');
    }
    // Brings the sum to a multiple of 10: 12345 sums to 15 and gets 5. The outer % 10 turns 10
    // into 0 when the sum is already a multiple.
    digit((10 - sum % 10) % 10);
    bar(true);
    return true;
}

bool DrawFim(BarcodeContext& ctx, BarcodeSpec& work)
{
    // Bar positions in 1/300 inch from the symbol's left edge.
    static const int kFimA[] = {0, 19, 75, 131, 150};
    static const int kFimB[] = {0, 38, 56, 94, 112, 150};
    static const int kFimC[] = {0, 19, 56, 94, 131, 150};
    // Any type other than B or C draws mark A.
    const int* begin = kFimA;
    const int* end = kFimA + std::size(kFimA);
    if (work.type == kBarcodeFimB) {
        begin = kFimB;
        end = kFimB + std::size(kFimB);
    } else if (work.type == kBarcodeFimC) {
        begin = kFimC;
        end = kFimC + std::size(kFimC);
    }
    const BarcodeMetrics& m = ctx.metrics;
    const int32 height = TruncToInt32(m.fimBarHeight);
    for (const int* p = begin; p != end; ++p)
        ctx.AddBarEdges(*p / 300.0 * m.deviceInch + work.origin.x, m.fimBarWidth, work.origin.y,
                        height);
    return true;
}

bool DrawHorBars(BarcodeContext& ctx, BarcodeSpec& work)
{
    const double g = ctx.metrics.horBarThickness;
    const double h = work.barHeight;
    // (h + g) / 2g + 0.5 is a whole number for whole multiples of the pitch (72 points gives 8),
    // which binary arithmetic can land just below: a small allowance keeps it whole.
    const int32 n = TruncToInt32((h + g) / (2.0 * g) + 0.5 + 1e-9);
    // A negative height gives no bars; from 0 to just under 2g there is one.
    if (n <= 0) return true;
    // Spreads the bars so the last ends at h: h = 70 and g = 10 give n = 4 and a pitch of 20, the
    // last bar running from 60 to 70. A single bar has no pitch, which avoids dividing by zero.
    const double pitch = n > 1 ? (h - g) / (n - 1) : 0.0;
    const int32 width = TruncToInt32(ctx.metrics.deviceInch);
    const int32 thickness = TruncToInt32(g);
    int32 y = work.origin.y;
    for (int32 i = 0; i < n; ++i) {
        ctx.AddBar(work.origin.x, y, width, thickness);
        y = TruncToInt32(y + pitch);
    }
    return true;
}

void MeasurePostnet(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h)
{
    const BarcodeMetrics& m = ctx.metrics;
    const size_t length = work.data[0];
    // Lengths that DrawPostnet refuses measure as 5 digits: 30 digit bars and 2 frame bars, with
    // 31 spaces between them.
    const int digits = length == 9 || length == 11 ? int(length) : 5;
    w = (digits + 1) * 5 * (m.postnetBarWidth + m.postnetSpaceWidth) + 2 * m.postnetBarWidth +
        m.postnetSpaceWidth;
    h = m.postnetFullHeight;
}

void MeasureFim(BarcodeContext& ctx, const BarcodeSpec&, double& w, double& h)
{
    w = ctx.metrics.fimWidth;
    h = ctx.metrics.fimBarHeight;
}

void MeasureHorBars(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h)
{
    w = ctx.metrics.deviceInch;
    h = work.barHeight;
}
