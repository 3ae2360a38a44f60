// Drawing speed of the barcode library.
//
// A letter sheet of thirty barcodes of mixed types with human-readable text at 300 dots per inch,
// each measured and drawn as a barcode frame does. Target: a sheet under 100 ms.
//
// 10,000 Code 128 symbols of 12 characters, each measured and drawn into an image as a frame
// draws it on its page, against libzint encoding the same data into its raster buffer
// (ZBarcode_Encode_and_Buffer) in the same run, with their text and bars only. Both make the
// same picture: modules of 4 pixels (libzint's scale 2; 0.96 points, 13.3 mil, at 300 dpi), bars
// 200 pixels high, the text in a band of about 32 pixels below them. The page is white before
// the symbols are drawn on it, as a printed page is cleared once for all its labels; libzint's
// buffer is a new picture for every symbol, background and all. Target: our time at most
// libzint's.
#include "bench/BenchTarget.h"
#include "document/barcode/Barcode.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdint>
#include <cstring>
#include <string>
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

constexpr int kSymbols = 10000;
constexpr int16 kDpi = 300;
constexpr double kModulePoints = 0.96;  // 4 pixels at 300 dpi
constexpr double kBarPoints = 48.0;     // 200 pixels
constexpr double kTextPoints = 8.0;     // 33 pixels
constexpr float kZintScale = 2.0f;      // modules of 4 pixels
constexpr float kZintHeight = 50.0f;    // modules: 200 pixels

// Twelve characters each, letters and digits in turn, so that both stay in code set B.
const std::vector<std::string>& Code128Data()
{
    static const std::vector<std::string> data = [] {
        std::vector<std::string> out;
        uint32_t seed = 87;
        for (int i = 0; i < kSymbols; ++i) {
            std::string s;
            for (int k = 0; k < 12; ++k) {
                seed = seed * 1103515245u + 12345u;
                const uint32_t r = seed >> 16;
                s += k % 2 ? char('0' + r % 10) : char('A' + r % 26);
            }
            out.push_back(s);
        }
        return out;
    }();
    return data;
}

void BM_Code128(benchmark::State& state, bool text)
{
    BarcodeSpec record;
    record.type = kBarcodeCode128;
    record.barWidth = record.spaceWidth = kModulePoints;
    record.barHeight = text ? kBarPoints + kTextPoints : kBarPoints;
    record.textSize = kTextPoints;
    record.charGap = 1;
    record.showText = text;
    record.printStartStop = 1;
    SetBarcodeData(record, Code128Data().front());
    QImage scratch(8, 8, QImage::Format_RGB32);
    Rect r;
    {
        Dc dc(&scratch, kDpi);
        MeasureBarcode(dc, record, &r, kDpi, 72);
    }
    // The symbols' page: each is drawn in the same place.
    QImage image(r.Width(), r.Height(), QImage::Format_RGB32);
    Dc dc(&image, kDpi);
    LogFont lf;
    std::strcpy(lf.faceName, "Arial");
    dc.SelectObject(dc.CreateFontIndirect(lf));
    dc.SelectObject(dc.CreateSolidBrush(kBlack));
    record.origin = record.rotationCentre = Point{-r.left, -r.top};
    for (auto _ : state) {
        image.fill(0xFFFFFFFFu);
        for (const std::string& data : Code128Data()) {
            BarcodeSpec s = record;
            SetBarcodeData(s, data);
            MeasureBarcode(dc, s, nullptr, kDpi, 72);
            if (!DrawBarcode(dc, s, kDpi, 72)) state.SkipWithError("a symbol was refused");
        }
    }
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}

void BM_ZintCode128(benchmark::State& state, bool text)
{
    zint_symbol* symbol = ZBarcode_Create();
    int width = 0, height = 0;
    for (auto _ : state)
        for (const std::string& data : Code128Data()) {
            ZBarcode_Clear(symbol);
            symbol->symbology = BARCODE_CODE128;
            symbol->scale = kZintScale;
            symbol->height = kZintHeight;
            symbol->show_hrt = text;
            if (ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                                           int(data.size()), 0) >= ZINT_ERROR)
                state.SkipWithError(symbol->errtxt);
            benchmark::DoNotOptimize(symbol->bitmap);
            width = symbol->bitmap_width;
            height = symbol->bitmap_height;
        }
    ZBarcode_Delete(symbol);
    state.counters["width"] = width;
    state.counters["height"] = height;
}

void BM_Code128Text(benchmark::State& state) { BM_Code128(state, true); }
void BM_Code128Bars(benchmark::State& state) { BM_Code128(state, false); }
void BM_ZintCode128Text(benchmark::State& state) { BM_ZintCode128(state, true); }
void BM_ZintCode128Bars(benchmark::State& state) { BM_ZintCode128(state, false); }
BENCHMARK(BM_Code128Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZintCode128Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code128Bars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZintCode128Bars)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    pmlbench::TargetReporter reporter;
    // Seven repetitions taking turns: libzint's own time for the same symbols moves by a fifth
    // from one run to the next here.
    pmlbench::RunInterleaved(argc, argv, reporter, 7);
    if (reporter.failed) return pmlbench::kExitFailed;
    // A filtered run checks only what it ran.
    int result = pmlbench::kExitMet;
    const auto sheet = reporter.byName.find("BM_BarcodeSheet");
    if (sheet != reporter.byName.end())
        result = pmlbench::CheckFigure("sheet of 30 barcodes at 300 dpi", sheet->second, 100.0);
    const std::pair<const char*, const char*> pairs[] = {{"BM_Code128Text", "BM_ZintCode128Text"},
                                                         {"BM_Code128Bars", "BM_ZintCode128Bars"}};
    for (const auto& [ours, peer] : pairs)
        if (reporter.byName.count(ours) || reporter.byName.count(peer))
            result = pmlbench::WorseOf(result, pmlbench::CheckRatio(reporter, ours, peer, 1.0));
    return result;
}
