#include "tests/document/barcode/BarcodeTestUtil.h"

#include "tests/common/TestUtil.h"
#include "document/barcode/Barcode.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pmltest {

using namespace plat;

BarcodeSpec BarcodeRecord(int16 type, const std::string& data)
{
    BarcodeSpec s;
    s.type = type;
    SetBarcodeData(s, data);
    s.barHeight = 36;
    s.barWidth = 1;
    s.spaceWidth = 1;
    s.charGap = 1;
    s.textSize = 10;
    s.showText = 1;
    s.origin = Point{20, 30};
    s.rotationCentre = s.origin;
    return s;
}

RenderedBarcode RenderBarcode(const BarcodeSpec& spec, int16 numerator, int16 denominator,
                              int32 margin)
{
    RenderedBarcode out;
    out.dpi = int32(std::lround(72.0 * numerator / denominator));
    BarcodeSpec s = spec;
    s.origin = Point{margin, margin};
    s.rotationCentre = s.origin;
    Rect r;
    {
        QImage scratch(8, 8, QImage::Format_RGB32);
        Dc dc(&scratch, out.dpi);
        MeasureBarcode(dc, s, &r, numerator, denominator);
    }
    out.image = QImage(std::max(r.Width(), 1) + 2 * margin, std::max(r.Height(), 1) + 2 * margin,
                       QImage::Format_RGB32);
    out.image.fill(Qt::white);
    out.originX = margin;
    out.originY = margin;
    Dc dc(&out.image, out.dpi);
    dc.SetTextColor(kBlack);
    HBrush black = dc.CreateSolidBrush(kBlack);
    HBrush old = dc.SelectObject(black);
    out.drawn = DrawBarcode(dc, s, numerator, denominator);
    dc.SelectObject(old);
    DeleteObject(black);
    return out;
}

std::vector<BarBox> ReadBars(const RenderedBarcode& rendered)
{
    const QImage& img = rendered.image;
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    std::vector<BarBox> bars;
    const double dpi = rendered.dpi;
    int x = 0;
    while (x < img.width()) {
        int top = img.height(), bottom = -1;
        const int start = x;
        for (; x < img.width(); ++x) {
            int colTop = -1, colBottom = -1;
            for (int y = 0; y < img.height(); ++y)
                if (dark(x, y)) {
                    if (colTop < 0) colTop = y;
                    colBottom = y;
                }
            if (colTop < 0) break;
            top = std::min(top, colTop);
            bottom = std::max(bottom, colBottom);
        }
        if (x > start)
            bars.push_back(BarBox{(start - rendered.originX) / dpi, (x - start) / dpi,
                                  (top - rendered.originY) / dpi, (bottom + 1 - top) / dpi});
        ++x;
    }
    return bars;
}

ZbarResult DecodeWithZbar(const QImage& image, const std::vector<std::string>& settings)
{
    ZbarResult result;
    TempDir dir;
    const QString path = dir.File(QStringLiteral("barcode.png"));
    if (!image.save(path, "PNG")) {
        result.error = "could not write " + path.toStdString();
        return result;
    }
    QStringList args{QStringLiteral("-q"), QStringLiteral("--raw")};
    for (const std::string& s : settings) args << QStringLiteral("-S") + QString::fromStdString(s);
    args << path;
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), args);
    if (!zbar.waitForStarted(10000)) {
        result.error = "zbarimg could not be started (install zbar-tools)";
        return result;
    }
    if (!zbar.waitForFinished(30000)) {
        zbar.kill();
        zbar.waitForFinished();
        result.error = "zbarimg did not finish";
        return result;
    }
    result.ran = true;
    result.exitCode = zbar.exitStatus() == QProcess::NormalExit ? zbar.exitCode() : -1;
    result.text = zbar.readAllStandardOutput().toStdString();
    while (!result.text.empty() && (result.text.back() == '\n' || result.text.back() == '\r'))
        result.text.pop_back();
    result.error = zbar.readAllStandardError().toStdString();
    return result;
}

BarcodeElements LayoutRecord(const BarcodeSpec& spec, bool& drawn, int16 numerator, int16 denominator)
{
    QImage image(8, 8, QImage::Format_RGB32);
    Dc dc(&image);
    BarcodeElements list;
    drawn = LayoutBarcode(dc, spec, numerator, denominator, list);
    return list;
}

void ExpectPlaceholder(const BarcodeSpec& spec, const char* text, int32 minWidth)
{
    bool drawn = true;
    const BarcodeElements list = LayoutRecord(spec, drawn);
    EXPECT_FALSE(drawn);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].kind, BarcodeElement::kOutline);
    EXPECT_EQ(list.items[1].text, text);
    // The frame is the record's measure: wide enough for its text.
    EXPECT_GT(list.items[0].width, minWidth);
}

BarcodeSpec ScannableRecord(int16 type, const std::string& data, double mils, double adjust)
{
    BarcodeSpec s = BarcodeRecord(type, data);
    s.barWidth = (mils + adjust) * 0.072;
    s.spaceWidth = (mils - adjust) * 0.072;
    s.barHeight = 36;
    s.textSize = 10;
    s.addCheckChar = 0;
    s.printStartStop = 0;
    return s;
}

namespace {

std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

void ExpectDecodes(const DecodeRow& row, const std::vector<PrintSetting>& settings)
{
    for (const PrintSetting& p : settings) {
        SCOPED_TRACE(std::string(row.name) + " (type " + std::to_string(row.type) + ") at " +
                     std::to_string(p.dpi) + " dpi" + (row.angle != 0.0 ? " turned" : ""));
        BarcodeSpec s = ScannableRecord(row.type, row.data, p.mils);
        s.addCheckChar = row.addCheck;
        s.charGap = row.gap;
        s.angle = row.angle;
        s.printSystemNumber = row.printSystemNumber;
        s.printCheckChar = row.printCheckChar;
        s.isbnPrefix = row.isbnPrefix;
        // A turned symbol needs room on every side of its rotation centre.
        const int32 margin = row.angle != 0.0 ? 3 * p.dpi : 100;
        const auto rendered = RenderBarcode(s, p.dpi, 72, margin);
        ASSERT_TRUE(rendered.drawn);
        const ZbarResult result = DecodeWithZbar(rendered.image, row.settings);
        ASSERT_TRUE(result.ran) << result.error;
        EXPECT_EQ(result.exitCode, 0) << result.error;
        // One line a symbol, in whatever order zbarimg found them (it reports an add-on first).
        EXPECT_EQ(SortedLines(result.text), SortedLines(row.expected))
            << "zbarimg printed \"" << result.text << "\"";
    }
}

void ExpectUspsPostnetGeometry(const std::vector<BarBox>& bars)
{
    ASSERT_FALSE(bars.empty());
    const double baseline = bars[0].top + bars[0].height;
    for (const BarBox& b : bars) {
        EXPECT_NEAR(b.top + b.height, baseline, 1e-9);
        EXPECT_GE(b.width, 0.015);
        EXPECT_LE(b.width, 0.025);
        const bool full = b.height > 0.09;
        EXPECT_GE(b.height, full ? 0.115 : 0.040);
        EXPECT_LE(b.height, full ? 0.135 : 0.060);
    }
    const double barsPerInch = double(bars.size() - 1) / (bars.back().left - bars.front().left);
    EXPECT_GE(barsPerInch, 20.0);
    EXPECT_LE(barsPerInch, 24.0);
    EXPECT_GT(bars.front().height, 0.115) << "frame bars are full bars";
    EXPECT_GT(bars.back().height, 0.115);
}

} // namespace pmltest
