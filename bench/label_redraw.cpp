// A full repaint of the label work area: a page of 300 overlapping filled and bordered frames at
// 100 %, each clipped to what the opaque frames above it leave. Target: under 30 ms.
#include "app/LabelsView.h"
#include "bench/BenchTarget.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// Members are destroyed in reverse order, so the dc goes before the image it paints on, and the
// view before the document.
struct Fixture {
    CLabelsDoc doc;
    CLabelsView view;
    QImage image;
    std::unique_ptr<plat::Dc> dc;
    Fixture()
    {
        doc.OnNewDocument();
        doc.InitialUpdate();
        plat::Rect board;
        doc.GetPasteboardRect(&board);
        // An empty pasteboard still gives a 64 by 64 image, since a QImage of zero size is null
        // and can't be painted on.
        image = QImage(std::max(board.right, 64), std::max(board.bottom, 64), QImage::Format_RGB32);
        dc = std::make_unique<plat::Dc>(&image);
        view.resize(image.width(), image.height());
        doc.SetView(&view);
        view.PushDC(dc.get(), 1);
        const plat::Rect cell = doc.Settings().cellRect[0];
        const int32 w = std::max(cell.right - cell.left, 40), h = std::max(cell.bottom - cell.top, 40);
        for (int i = 0; i < 300; ++i) {
            CFUndef* f = doc.CreateFrame(kFrameKindUndef);
            if (!f) break;
            FrameGeometry& g = f->Attributes().geometry;
            // The steps of 37 and 53 wrap within the cell, so frames scatter and overlap the same
            // way on every run. With w = 40 the modulus is 20, and frames 1 and 2 land 17 and 14
            // from the left edge.
            g.x = cell.left + (i * 37) % std::max(w - 20, 1);
            g.y = cell.top + (i * 53) % std::max(h - 20, 1);
            g.width = int16(20 + i % 40);
            g.height = int16(15 + i % 30);
            FrameAttributes& a = f->Attributes();
            a.backgroundColor = uint8(i % 3 == 0 ? 255 : i % 16);
            a.fillColor = uint8((i * 5) % 16);
            a.fillPattern = uint8(i % 2 == 0 ? 0 : 1);
            f->Recompute(true);
        }
    }
    // The document outlives the view, so it must let go of the pointer here.
    ~Fixture()
    {
        view.PopDC();
        doc.SetView(nullptr);
    }
    void Repaint()
    {
        doc.CurrPageMng()->SetRedrawState(1);
        doc.DrawSheet(*dc);
    }
};

// Benchmark functions receive only the state, so main lends them its fixture here before running
// them.
Fixture* theFixture = nullptr;

void BM_FullRepaint(benchmark::State& state)
{
    for (auto _ : state) theFixture->Repaint();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, whose constructor picks the platform; a value already set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto fixture = std::make_unique<Fixture>();
    theFixture = fixture.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The verdict rests on these nine repaints, so a benchmark filter can't skip it.
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fixture->Repaint();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    // Read before the reset destroys the document.
    const int frames = fixture->doc.CurrPageMng()->FrameCountOnDisplay();
    fixture.reset();
    // A page short of frames would repaint too quickly and pass wrongly.
    if (frames < 300) return pmlbench::kExitFailed;
    // Index 9 / 2 = 4 is the median, which up to four slow runs can't push above the rest.
    return pmlbench::CheckFigure("full repaint of 300 frames", times[times.size() / 2], 30.0);
}
