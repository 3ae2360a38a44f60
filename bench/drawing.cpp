// Drawing speed of the device context on a view-sized surface: a sheet of thirty labels with
// pattern fills, borders, ovals and text, and the exclusive-or outline a drag redraws on every
// mouse move. Targets: a sheet under 60 ms, a drag step under 2 ms.
#include "bench/BenchTarget.h"
#include "platform/Dc.h"
#include "support/DcSavers.h"
#include "support/FillPatterns.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace plat;

namespace {

constexpr int kWidth = 1275, kHeight = 1650; // a letter sheet at 150 dots per inch

void DrawSheet(Dc& dc, HFont font)
{
    // With TA_UPDATECP, TextOut starts at the current position and ignores its own coordinates, so
    // the 0, 0 below is a dummy and each line needs its MoveTo first.
    dc.SetTextAlign(TA_BASELINE | TA_UPDATECP);
    HFont oldFont = dc.SelectObject(font);
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The last label starts at 850, 1478 and ends at 1250, 1628, just inside the 1275 x
            // 1650 surface.
            const int x = 20 + col * 415, y = 20 + row * 162;
            CBrushSaver brush(dc);
            CPenSaver pen(dc);
            // Patterns run from 8 to 27, and the 21st label (row 6, column 2) starts again at 8.
            brush.SetFill(Rgb(0, 0, 160), Rgb(255, 255, 220), int16(8 + (row * 3 + col) % 20), 3);
            pen.SetPen(Rgb(120, 0, 0), 3, 3, PS_SOLID);
            dc.Rectangle(x, y, x + 400, y + 150);
            brush.SetFill(Rgb(0, 120, 0), kWhite, 4, 1);
            pen.SetPen(kBlack, 1, 3, PS_DOT);
            dc.Ellipse(x + 300, y + 20, x + 380, y + 100);
            dc.SetBkMode(TRANSPARENT);
            for (int line = 0; line < 3; ++line) {
                dc.MoveTo(x + 12, y + 40 + line * 24);
                // 20 is the text's length in characters and must change with it.
                dc.TextOut(0, 0, "Pellmora Labels 1234", 20);
            }
            dc.SetBkMode(OPAQUE);
        }
    }
    dc.SelectObject(oldFont);
}

// One step draws the same outline twice: NOT-XOR with black turns a white pixel black and the
// second pass turns it white again, so the sheet is left as it was.
void DragStep(Dc& dc, int i)
{
    CRop2Saver mix(dc);
    CBrushSaver brush(dc);
    mix.SetRop2(R2_NOTXORPEN);
    brush.SetFill(kBlack, kWhite, 1, 0);
    for (int twice = 0; twice < 2; ++twice) dc.Rectangle(100 + i, 100 + i, 900 + i, 700 + i);
}

// The image comes before the dc, which points to it, so it is built first and destroyed last.
struct Fixture {
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    Dc dc{&image};
    HFont font;
    Fixture()
    {
        image.fill(0xFFFFFFFFu);
        LogFont lf;
        lf.height = -18;
        std::strcpy(lf.faceName, "Arial");
        font = dc.CreateFontIndirect(lf);
    }
};

// Built at the first call, which must come after main has made the application object, since a
// font is created here. The benchmarks and main's own timing share this surface.
Fixture& TheFixture()
{
    static Fixture f;
    return f;
}

void BM_Sheet(benchmark::State& state)
{
    auto& f = TheFixture();
    for (auto _ : state) DrawSheet(f.dc, f.font);
}
BENCHMARK(BM_Sheet)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state)
{
    auto& f = TheFixture();
    int i = 0;
    for (auto _ : state) DragStep(f.dc, i++ % 50);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// The median needs at least one run; of 9 sorted times it takes index 4, and an even count would
// give the upper middle one. The work receives the run's index.
template <class F>
double MedianMs(int runs, F&& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        work(i);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the application is constructed, so it must be set before; a platform
    // chosen by the caller stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    EnableHatchPatterns(true);
    LoadPatternBitmaps(kFirstPatternResource, kPatternResourceCount);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The exit code rests on these separate medians, whatever benchmarks the command line
    // selected.
    auto& f = TheFixture();
    const double sheet = MedianMs(9, [&](int) { DrawSheet(f.dc, f.font); });
    const double drag = MedianMs(51, [&](int i) { DragStep(f.dc, i); });
    FreePatternBitmaps();
    return pmlbench::WorseOf(pmlbench::CheckFigure("sheet of 30 labels", sheet, 60.0),
                             pmlbench::CheckFigure("drag step", drag, 2.0));
}
