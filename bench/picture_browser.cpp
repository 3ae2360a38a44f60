// The picture browser's thumbnail window over a folder of 40 photographs (JPEG, 4000 x 3000): the
// first paint of a window that shows 4 x 4 thumbnails, every picture decoded (target 1 s), and
// the repaint after scrolling back to pictures already shown (target 20 ms).
#include "bench/BenchTarget.h"
#include "dialogs/PictureBrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QTemporaryDir* g_folder = nullptr;

// A photograph-like picture: smooth colour ramps with some texture, so the file is of a
// photograph's size and not a trivially compressed one.
bool MakePhotoFolder(const QString& folder)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    if (photo.isNull()) return false;
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int noise = ((x * 7919 + y * 104729) >> 3) & 31;
            row[x] = qRgb((x / 16 + noise) & 255, (y / 12 + noise) & 255, ((x + y) / 28) & 255);
        }
    }
    const QString first = folder + QStringLiteral("/photo00.jpg");
    if (!photo.save(first, "JPEG", 85)) return false;
    for (int i = 1; i < 40; ++i)
        if (!QFile::copy(first, folder + QStringLiteral("/photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')))) return false;
    return true;
}

// A window whose client shows 4 columns and 4 rows of thumbnails.
void SizeForFourByFour(CPictWnd& wnd)
{
    wnd.resize(600, 600);
    wnd.show();
    QCoreApplication::processEvents();
    const QSize client = wnd.viewport()->size();
    wnd.resize(600 - client.width() + 4 * kThumbPitchX + kThumbMarginX, 600 - client.height() + 4 * kThumbPitchY + kThumbMarginY);
    QCoreApplication::processEvents();
}

void BM_FirstPaint(benchmark::State& state)
{
    const std::string folder = g_folder->path().toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        CPictWnd wnd; // a fresh window: nothing decoded yet
        SizeForFourByFour(wnd);
        state.ResumeTiming();
        wnd.SetFolder(folder);
        wnd.EnsureDrawn();
        state.PauseTiming();
        if (wnd.Columns() != 4 || wnd.Cache().Size() != 16) state.SkipWithError("the window did not show 4 x 4 pictures");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepaintAfterScrollingBack(benchmark::State& state)
{
    CPictWnd wnd;
    SizeForFourByFour(wnd);
    wnd.SetFolder(g_folder->path().toStdString());
    wnd.EnsureDrawn();
    wnd.Scroll(GridScrollAction::PageDown);
    for (auto _ : state) {
        wnd.Scroll(GridScrollAction::Top);
        state.PauseTiming();
        wnd.Scroll(GridScrollAction::PageDown);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RepaintAfterScrollingBack)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !MakePhotoFolder(folder.path())) {
        std::fprintf(stderr, "could not write the photographs\n");
        return 1;
    }
    g_folder = &folder;
    return pmlbench::RunWithTargets(argc, argv, {{"BM_FirstPaint", 1000.0}, {"BM_RepaintAfterScrollingBack", 20.0}});
}
