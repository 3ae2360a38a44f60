// Drawing speed of the barcode library: a letter sheet of thirty barcodes of mixed types with
// human-readable text at 300 dots per inch, each measured and drawn as a barcode frame does.
// Target: a sheet under 100 ms.
#include "bench/BenchTarget.h"
#include "document/barcode/Barcode.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace plat;

namespace {

constexpr int kWidth = 2550, kHeight = 3300; // a letter sheet at 300 dots per inch

std::vector<BarcodeSpec> SheetRecords()
{
    struct Kind {
        int16 type;
        const char* data;
    };
    // Every type, the retail ones with add-ons and their text line, and one refused record
    // (its placeholder measures and fits its text).
    static const Kind kinds[] = {
        {kBarcodePostnet, "123456789"},  {kBarcodeFimA, ""},
        {kBarcodeHorBars, ""},           {kBarcodeInterleaved2of5, "123456"},
        {kBarcodeCode39, "PELLMORA-42"}, {kBarcodeCode128, "Hello 128"},
        {kBarcodeCodabar, "A40156B"},    {kBarcodeUpcA, "0360002914512"},
        {kBarcodeUpcE, "654321"},        {kBarcodeEan13, "40063813339352495"},
        {kBarcodeEan8, "9638507"},       {kBarcodeIsbn, "030640615"},
        {kBarcodeIssn, "031784700"},     {kBarcodeEan13, "4006381333"},
        {kBarcodeCode128, "[Counter]"},
    };
    std::vector<BarcodeSpec> records;
    for (int i = 0; i < 30; ++i) {
        const Kind& k = kinds[i % std::size(kinds)];
        BarcodeSpec s;
        s.type = k.type;
        SetBarcodeData(s, k.data);
        s.barHeight = 36;
        s.barWidth = s.spaceWidth = i % 5 == 4 ? 0.3 : 0.72; // some narrow enough to shrink the text
        s.charGap = 1;
        s.textSize = i % 2 ? 10 : 24;
        s.showText = 1;
        s.printSystemNumber = s.printCheckChar = 1;
        s.isbnPrefix = 1;
        s.angle = i % 4 == 3 ? 90 : 0;
        // Ten rows of three, in points.
        s.origin = Point{int32((20 + (i % 3) * 190) * 300 / 72), int32((20 + (i / 3) * 75) * 300 / 72)};
        s.rotationCentre = Point{s.origin.x + 150, s.origin.y + 150};
        records.push_back(s);
    }
    return records;
}

struct Fixture {
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    Dc dc{&image, 300};
    std::vector<BarcodeSpec> records = SheetRecords();
    Fixture()
    {
        image.fill(0xFFFFFFFFu);
        LogFont lf;
        lf.height = -40;
        std::strcpy(lf.faceName, "Arial");
        dc.SelectObject(dc.CreateFontIndirect(lf));
        dc.SelectObject(dc.CreateSolidBrush(kBlack));
    }
};

Fixture& TheFixture()
{
    static Fixture f;
    return f;
}

void DrawSheet(Fixture& f)
{
    for (BarcodeSpec s : f.records) {
        MeasureBarcode(f.dc, s, nullptr, 300, 72);
        DrawBarcode(f.dc, s, 300, 72);
    }
}

void BM_BarcodeSheet(benchmark::State& state)
{
    auto& f = TheFixture();
    for (auto _ : state) DrawSheet(f);
}
BENCHMARK(BM_BarcodeSheet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return pmlbench::RunWithTarget(argc, argv, 100.0, "sheet of 30 barcodes at 300 dpi");
}
