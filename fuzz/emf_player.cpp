// Enhanced metafiles as documents, the clipboard and picture files bring them: played on a small
// surface and on a vector device. Nothing may crash, hang or read outside the bytes; every
// object the records make is deleted again and the context's state comes back as it was.
#include "fuzz/FuzzGuiApp.h"
#include "platform/Dc.h"
#include "platform/Emf.h"

#include <cstdlib>

using namespace plat;

namespace {

void Play(Dc& dc, const uint8_t* data, size_t size, const Rect& rect)
{
    const int32 live = LiveGdiObjectCount();
    const HPen pen = dc.CurrentPen();
    PlayEnhMetaFileBits(dc, data, size, rect);
    if (LiveGdiObjectCount() != live) abort();
    if (dc.CurrentPen() != pen || dc.GetGraphicsMode() != GM_COMPATIBLE || !dc.GetWorldTransform().isIdentity()) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::EnsureGuiApp("fuzz_emf_player");
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    Dc dc(&img);
    Play(dc, data, size, Rect{2, 3, 38, 27});
    // Mirrored into a scaled context.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(3, 2);
    dc.SetViewportExt(2, 3);
    Play(dc, data, size, Rect{50, 40, 0, 0});

    RecordingDevice printer(32, 32, true);
    Dc vector(&printer);
    Play(vector, data, size, Rect{0, 0, 32, 32});
    const HEnhMetaFile emf = SetEnhMetaFileBits(uint32(size), data);
    if (emf) {
        EmfHeader header;
        if (!GetEnhMetaFileHeader(emf, header)) abort();
        if (GetEnhMetaFileBits(emf, 0, nullptr) > size) abort();
        DeleteEnhMetaFile(emf);
    }
    if (LiveEnhMetaFileCount() != 0) abort();
    return 0;
}
