// Playing metafile pictures, as picture frames do on every redraw and print: a logo-like
// metafile of filled Bezier paths, outlines, text and a bitmap, played into a frame of a label
// view, and the same picture translated from a Windows metafile first. Targets: a play under
// 10 ms, a translation and play under 12 ms.
#include "bench/BenchTarget.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/Dib.h"
#include "platform/EmfWriter.h"
#include "platform/Wmf.h"

#include <QGuiApplication>

#include <cmath>
#include <cstring>

using namespace plat;

namespace {

// Reference pixels are 0.01 mm: a picture 60 x 30 mm.
std::vector<uint8> Logo()
{
    EmfWriter w(Rect{0, 0, 6000, 3000}, Size{100000, 100000}, Size{1000000, 1000000});
    w.Fields(EMR_SETMAPMODE, {MM_ANISOTROPIC});
    w.Fields(EMR_SETWINDOWEXTEX, {600, 300});
    w.Fields(EMR_SETVIEWPORTEXTEX, {6000, 3000});
    for (int i = 0; i < 120; ++i) {
        w.Brush(1, BS_SOLID, Rgb(uint8(i * 2), 80, uint8(255 - i * 2)));
        w.Pen(2, PS_SOLID, 2, kBlack);
        w.Fields(EMR_SELECTOBJECT, {1});
        w.Fields(EMR_SELECTOBJECT, {2});
        w.Fields(EMR_BEGINPATH, {});
        const int x = (i % 12) * 50, y = (i / 12) * 30;
        w.Fields(EMR_MOVETOEX, {x, y + 15});
        w.Poly(EMR_POLYBEZIERTO16, {{x + 10, y}, {x + 40, y}, {x + 48, y + 15}, {x + 40, y + 30}, {x + 10, y + 30}, {x, y + 15}});
        w.Fields(EMR_CLOSEFIGURE, {});
        w.Fields(EMR_ENDPATH, {});
        w.Fields(EMR_STROKEANDFILLPATH, {0, 0, 0, 0});
        w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | WHITE_BRUSH});
        w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | BLACK_PEN});
        w.Fields(EMR_DELETEOBJECT, {1});
        w.Fields(EMR_DELETEOBJECT, {2});
    }
    LogFont lf;
    lf.height = -40;
    std::strcpy(lf.faceName, "Arial");
    w.Font(3, lf);
    w.Fields(EMR_SELECTOBJECT, {3});
    w.Fields(EMR_SETBKMODE, {TRANSPARENT});
    w.TextW(20, 240, u"Pellmora Labels");
    DibHeader hdr = MakeDibHeader(64, 64, 24);
    std::vector<uint8> dib(size_t(kDibHeaderSize + DibRowBytes(64, 24) * 64), 0x80);
    StoreDibHeader(hdr, dib.data());
    w.StretchDIBits(Rect{450, 200, 590, 290}, Rect{0, 0, 64, 64}, dib);
    return w.Finish();
}

// The same kind of picture as a Windows metafile: polygons, ellipses and text.
std::vector<uint8> WmfLogo()
{
    ByteWriter r;
    auto rec = [&](uint16 function, std::initializer_list<int32> words) {
        r.U32LE(uint32(3 + words.size()));
        r.U16LE(function);
        for (int32 v : words) r.U16LE(uint16(v));
    };
    rec(0x020B, {0, 0});
    rec(0x020C, {300, 600});
    for (int i = 0; i < 120; ++i) {
        const int x = (i % 12) * 50, y = (i / 12) * 30;
        rec(0x02FC, {0, i * 2, 0x80, 0});
        rec(0x012D, {0});
        rec(0x0324, {6, x, y + 15, x + 10, y, x + 40, y, x + 48, y + 15, x + 40, y + 30, x + 10, y + 30});
        rec(0x0418, {y + 25, x + 45, y + 5, x + 5});
        rec(0x01F0, {0});
    }
    rec(0x0521, {4, 'L' | ('a' << 8), 'b' | ('e' << 8), 260, 20});
    rec(0, {});
    ByteWriter w;
    for (uint32 v : {1u, 9u, 0x300u}) w.U16LE(uint16(v));
    w.U32LE(uint32(9 + r.Size() / 2));
    w.U16LE(1);
    w.U32LE(64);
    w.U16LE(0);
    w.Bytes(r.Buffer().data(), r.Size());
    return w.Take();
}

struct Fixture {
    // A 60 x 30 mm frame at 150 dots per inch.
    QImage image{354, 177, QImage::Format_RGB32};
    Dc dc{&image};
    std::vector<uint8> emf = Logo();
    std::vector<uint8> wmf = WmfLogo();
};

Fixture& TheFixture()
{
    static Fixture f;
    return f;
}

void BM_PlayMetafile(benchmark::State& state)
{
    auto& f = TheFixture();
    for (auto _ : state) {
        f.image.fill(0xFFFFFFFFu);
        PlayEnhMetaFileBits(f.dc, f.emf.data(), f.emf.size(), Rect{0, 0, 354, 177});
    }
}
BENCHMARK(BM_PlayMetafile)->Unit(benchmark::kMillisecond);

void BM_TranslateAndPlay(benchmark::State& state)
{
    auto& f = TheFixture();
    MetaFilePict picture;
    picture.xExt = 6000;
    picture.yExt = 3000;
    for (auto _ : state) {
        f.image.fill(0xFFFFFFFFu);
        const std::vector<uint8> emf = ConvertWmfToEmf(f.wmf.data(), f.wmf.size(), picture);
        PlayEnhMetaFileBits(f.dc, emf.data(), emf.size(), Rect{0, 0, 354, 177});
    }
}
BENCHMARK(BM_TranslateAndPlay)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return pmlbench::RunWithTargets(argc, argv, {{"BM_PlayMetafile", 10.0}, {"BM_TranslateAndPlay", 12.0}});
}
