#include "document/SheetGeometry.h"

#include "document/LabelDocWindows.h"
#include "platform/SlotText.h"

#include <algorithm>
#include <cmath>
#include <string_view>

ZoomRatio UsableZoom(ZoomRatio zoom)
{
    if (zoom.numerator <= 0 || zoom.denominator <= 0) return ZoomRatio{1, 1, kZoom100};
    return zoom;
}

bool ZoomForLevel(int16 level, int32 clientWidth, int32 clientHeight, int32 labelWidth, int32 labelHeight,
                  int32 otherPercent, ZoomRatio* out)
{
    static constexpr int16 kFixed[][2] = {{1, 4}, {1, 2}, {3, 4}, {1, 1}, {2, 1}};
    switch (level) {
    case kZoomFit: {
        if (labelWidth <= 0 || labelHeight <= 0) return false;
        const float across = float(clientWidth) * 100.0f / float(labelWidth);
        const float down = float(clientHeight) * 100.0f / float(labelHeight);
        const int32 percent = std::clamp(plat::TruncToInt32(std::min(across, down)), 1, 32767);
        *out = ZoomRatio{int16(percent), 100, kZoomFit};
        return true;
    }
    case kZoomOther:
        if (otherPercent < 1 || otherPercent > 32767) return false;
        *out = ZoomRatio{int16(otherPercent), 100, kZoomOther};
        return true;
    default:
        if (level < kZoom25 || level > kZoom200) return false;
        *out = ZoomRatio{kFixed[level - 1][0], kFixed[level - 1][1], level};
        return true;
    }
}

std::string ZoomText(int16 numerator, int16 denominator, bool other)
{
    const int32 d = denominator == 0 ? 1 : denominator;
    int32 percent = 0;
    if (other) {
        percent = numerator > 9 ? numerator : int32(int64(numerator) * 100 / d);
    } else {
        if (denominator == 100) return "Fit";
        percent = int32(int64(numerator) * 100 / d);
    }
    return std::to_string(percent) + "%";
}

int32 ScaleToScreen(int32 v, const ZoomRatio& zoom)
{
    const ZoomRatio z = UsableZoom(zoom);
    return plat::ClampToInt32(int64(v) * z.numerator / z.denominator);
}

int32 ScaleToDocument(int32 v, const ZoomRatio& zoom)
{
    const ZoomRatio z = UsableZoom(zoom);
    return plat::ClampToInt32(int64(v) * z.denominator / z.numerator);
}

PrinterPage CurrentPrinterPage()
{
    PrinterPage page;
    plat::Size paper;
    plat::Rect printable;
    if (DocWindows().printerPage && DocWindows().printerPage(&paper, &printable, nullptr, nullptr)) {
        page.paper = paper;
        page.printable = printable;
    }
    return page;
}

namespace {

// The far edge of the last column (or row) that starts at or before `limit`: from the first
// one's edge `x`, each further one of `count` moves it to TruncToInt32(pitch + x), stopping once
// the edge lies past `limit` or after a step that does not move it on (sizes from a file may be
// 0 or negative, and stopping there gives the same margin as going on). A run of equal steps is
// taken at once: a file can give two billion columns a point apart.
int32 LastEdge(int32 x, double pitch, int32 count, int32 limit)
{
    for (int64 n = 1; n < count && x <= limit;) {
        const int32 next = plat::TruncToInt32(pitch + x);
        if (next <= x) return next;
        const int64 step = int64(next) - x;
        // Steps from here on are all this one until the edge passes the limit or the sum the
        // truncation rounds changes its sign.
        int64 run = std::min<int64>(int64(count) - n, (int64(limit) - x) / step + 1);
        if (pitch + x < 0) run = std::min<int64>(run, int64(std::ceil((-pitch - double(x)) / double(step))));
        run = std::max<int64>(run, 1);
        x = plat::ClampToInt32(int64(x) + run * step);
        n += run;
    }
    return x;
}

} // namespace

plat::Rect ComputePrintableMargins(const TLabel_2& label, const PrinterPage& page)
{
    const double k = UnitPointsPerUnit(label.unit);
    plat::Rect result;
    const int32 kTop = plat::TruncToInt32(k * label.topMargin);
    const int32 kLeft = plat::TruncToInt32(k * label.leftMargin);
    const int32 kWidth = plat::TruncToInt32(k * label.width);
    const int32 kHeight = plat::TruncToInt32(k * label.height);

    // The page's top-left corner is the origin of the printable rectangle.
    const int32 t = page.printable.top;
    if (t > kTop) result.top = plat::ClampToInt32(int64(t) - kTop);
    const int32 l = page.printable.left;
    if (l > kLeft) result.left = plat::ClampToInt32(int64(l) - kLeft);

    // Right: the right edge of the last column the printable area reaches, or of the first
    // column beyond it.
    const int32 x = LastEdge(plat::TruncToInt32(k * label.width + k * label.leftMargin),
                             k * label.horizontalSpacing + k * label.width, label.across, page.printable.right);
    int64 d = int64(x) - page.printable.right;
    result.right = d < 0 ? 0 : plat::ClampToInt32(std::min<int64>(d, int64(kWidth) - result.left - 5));

    const int32 y = LastEdge(plat::TruncToInt32(k * label.height + k * label.topMargin),
                             k * label.verticalSpacing + k * label.height, label.down, page.printable.bottom);
    d = int64(y) - page.printable.bottom;
    result.bottom = d < 0 ? 0 : plat::ClampToInt32(std::min<int64>(d, int64(kHeight) - result.top - 5));
    return result;
}

plat::Rect ComputePrintableMargins(const TLabel_2& label) { return ComputePrintableMargins(label, CurrentPrinterPage()); }

plat::Rect CellRectAt(const TLabel_2& label, int32 width, int32 height, int32 column, int32 row)
{
    const double k = UnitPointsPerUnit(label.unit);
    const int32 dx = plat::TruncToInt32((k * label.horizontalSpacing + k * label.width) * column + k * label.leftMargin);
    const int32 dy = plat::TruncToInt32((k * label.height + k * label.verticalSpacing) * row + k * label.topMargin);
    plat::Rect r{0, 0, width, height};
    r.Offset(dx, dy);
    return r;
}

SheetSize LabelTypeSheet(const TLabel_2& label)
{
    if (plat::SlotText(label.category).find("(A4)") != std::string_view::npos) return kA4Sheet;
    // Where the last column and the last row end (false for lengths that are no numbers).
    const double k = UnitPointsPerUnit(label.unit);
    const double right = k * (label.leftMargin + label.across * label.width + (label.across - 1) * label.horizontalSpacing);
    const double bottom = k * (label.topMargin + label.down * label.height + (label.down - 1) * label.verticalSpacing);
    constexpr double kSlack = 0.5;
    auto holds = [&](const SheetSize& s) { return right <= s.width + kSlack && bottom <= s.height + kSlack; };
    return !holds(kLetterSheet) && holds(kA4Sheet) ? kA4Sheet : kLetterSheet;
}

int16 PasteboardLength(int32 length, int32 percent)
{
    const double product = double(int64(length) * percent);
    const int32 side = plat::TruncToInt32(product / 100.0 * 2.0 + length);
    return int16(std::clamp(side, 1, 32767));
}
