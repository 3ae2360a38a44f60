// Dashed and dotted borders at printer resolution: every dash is one polygon region, so these
// measure the device context's polygon-region paint on a raster surface and on a vector device.
#include "bench/BenchTarget.h"
#include "platform/Dc.h"
#include "support/LineRender.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// A label of 4 x 2 inches at 600 dots per inch, its frame drawn 1.5 points (12 dots) wide.
constexpr int kWidth = 2400;
constexpr int kHeight = 1200;

FrameGeometry LabelFrame(int16 style)
{
    FrameGeometry g;
    g.x = 40;
    g.y = 40;
    g.width = kWidth - 80;
    g.height = kHeight - 80;
    g.lineWidth = 12;
    g.lineStyle = style;
    g.sides = kSidesAll;
    return g;
}

// A printer-like device: shapes go out through a painter (here onto an image, without notes).
class PainterDevice final : public plat::DcDevice {
public:
    PainterDevice() : image_(kWidth, kHeight, QImage::Format_RGB32), painter_(&image_)
    {
        image_.fill(0xFFFFFFFFu);
    }
    plat::DeviceCaps Caps() const override
    {
        plat::DeviceCaps caps;
        caps.width = kWidth;
        caps.height = kHeight;
        caps.dpiX = caps.dpiY = 600;
        caps.printer = true;
        return caps;
    }
    QPainter* Painter() override { return &painter_; }

private:
    QImage image_;
    QPainter painter_;
};

void Draw(plat::Dc& dc, int16 style)
{
    dc.SelectObject(plat::GetStockBrush(plat::BLACK_BRUSH));
    DrawRectBorder(dc, LabelFrame(style));
}

void BM_RasterBorder(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    plat::Dc dc(&image, 600);
    for (auto _ : state) Draw(dc, int16(state.range(0)));
}

void BM_VectorBorder(benchmark::State& state)
{
    PainterDevice device;
    plat::Dc dc(&device);
    for (auto _ : state) Draw(dc, int16(state.range(0)));
}

BENCHMARK(BM_RasterBorder)->Arg(7)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorBorder)->Arg(7)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    pmlbench::TargetReporter reporter;
    pmlbench::RunRepeated(argc, argv, reporter);
    if (reporter.failed) {
        std::printf("TARGET FAILED: a benchmark reported an error\n");
        return pmlbench::kExitFailed;
    }

    // A sheet of thirty labels with dashed borders must print without a wait that shows:
    // a dashed border within 1 ms on an image and 2 ms on a printer, a dotted one within 10 ms.
    const std::map<std::string, double> targets = {
        {"BM_RasterBorder/7", 1.0}, {"BM_RasterBorder/8", 1.0}, {"BM_RasterBorder/9", 10.0},
        {"BM_VectorBorder/7", 2.0}, {"BM_VectorBorder/8", 2.0}, {"BM_VectorBorder/9", 10.0},
    };
    int result = pmlbench::kExitMet;
    for (const auto& [name, limit] : targets) {
        auto it = reporter.byRun.find(name);
        if (it == reporter.byRun.end()) continue; // filtered out
        result = pmlbench::WorseOf(result, pmlbench::CheckFigure(name, it->second, limit));
    }
    return result;
}
