// Printing a sheet of picture frames: 30 cells, each with the same 1600 x 1200 JPEG picture
// fitted into its frame, drawn at 300 dpi through the print path onto a printer. The print job's
// picture cache decodes the picture for the first sheet; after that a sheet takes under 200 ms.
#include "bench/BenchTarget.h"
#include "document/CurrPageMng.h"
#include "document/FPict.h"
#include "document/LabelsDoc.h"
#include "document/PrintPictureCache.h"
#include "platform/Dc.h"
#include "platform/ImagePrintDevice.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Prints the same sheet of picture frames over and over and checks both its speed and how often
// the picture is decoded. Fixture builds the document, the picture and the printing Dc once, and
// the benchmark and main share it. The benchmark run only reports; main then times sheets of its
// own, and those figures decide the exit code.
constexpr int32 kDpi = 300;

// Members are destroyed in reverse order, so dc goes before doc and the folder goes last. A null
// frame marks a failed set-up, and main tests it before any sheet is printed.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<CLabelsDoc> doc = std::make_unique<CLabelsDoc>();
    std::unique_ptr<plat::Dc> dc;
    CFPict* frame = nullptr;

    Fixture()
    {
        qputenv("PML_PROGRAM_FOLDER", (dir.path() + "/").toLocal8Bit());
        if (!doc->OnNewDocument()) return;
        TLabel_2 label = doc->LabelType();
        label.width = 2;
        label.height = 1;
        label.across = 3;
        label.down = 10;
        doc->ApplyLabelType(label);
        doc->ComputePasteboard(false);
        doc->InitialUpdate();
        const plat::Rect cell = doc->Settings().cellRect[0];

        // A photograph-like picture: smooth colours, saved as JPEG.
        QImage photo(1600, 1200, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        const QString path = dir.filePath("photo.jpg");
        photo.save(path, "JPEG", 85);
        PathSpec spec;
        (void)MakePathSpec(path.toLocal8Bit().constData(), &spec);

        frame = static_cast<CFPict*>(doc->CreateFrame(kFrameKindPicture));
        if (!frame) return;
        FrameGeometry& g = frame->Attributes().geometry;
        g.x = cell.left + 6;
        g.y = cell.top + 6;
        // The inset of 6 on both sides takes 12 off each dimension, with 20 as the floor: a cell
        // 144 wide gives 132, one 30 wide gives 20 and not 18.
        g.width = int16(std::max(cell.right - cell.left - 12, 20));
        g.height = int16(std::max(cell.bottom - cell.top - 12, 20));
        // Non-zero means the load failed; frame goes back to null so that main stops.
        if (frame->LoadPictureFile(&spec, true)) frame = nullptr;
        if (frame) {
            frame->Block().fitToFrame = 1;
            frame->Recompute(true);
        }

        plat::ImagePrinterConfig config = plat::ImagePrinterConfig::Sheet(612, 792, kDpi, kDpi);
        config.checksumsOnly = true;
        dc = std::make_unique<plat::Dc>(std::make_unique<plat::ImagePrintDevice>(config));
        dc->StartDoc("picture frames");
    }
    ~Fixture()
    {
        // dc is null when the constructor returned early; otherwise this closes the one document
        // that StartDoc opened for all the sheets.
        if (dc) dc->EndDoc();
    }
    void Sheet()
    {
        dc->StartPage();
        doc->PrintLabelSheet(*dc, kDpi, kDpi, 1, 1, 0, 1, plat::Point{1, 1}, 30);
        dc->EndPage();
    }
};

Fixture* theFixture = nullptr;

void BM_PictureSheet(benchmark::State& state)
{
    CPrintPictureCache::JobScope job;
    // This untimed sheet fills the cache, and the job scope lasts through the loop, so the timed
    // sheets find the picture already decoded.
    theFixture->Sheet();
    for (auto _ : state) theFixture->Sheet();
}
BENCHMARK(BM_PictureSheet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto fixture = std::make_unique<Fixture>();
    if (!fixture->frame) {
        std::printf("TARGET FAILED: the picture frame could not be made\n");
        return pmlbench::kExitFailed;
    }
    theFixture = fixture.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<double> times;
    int32 decodes = 0;
    {
        CPrintPictureCache::JobScope job;
        fixture->Sheet(); // the first sheet decodes the picture
        for (int i = 0; i < 7; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            fixture->Sheet();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        // Eight sheets have been printed in this job by now, yet the check below accepts only 1:
        // the picture must be stored once and then reused.
        decodes = CPrintPictureCache::PutCount();
    }
    std::sort(times.begin(), times.end());
    fixture.reset();
    if (decodes != 1) {
        std::printf("TARGET FAILED: the picture was decoded %d times in one job\n", decodes);
        return pmlbench::kExitFailed;
    }
    // With seven sorted times, index 7 / 2 = 3 is the median, so one stray slow sheet hardly moves
    // the figure.
    return pmlbench::CheckFigure("sheet of 30 picture frames at 300 dpi", times[times.size() / 2], 200.0);
}
