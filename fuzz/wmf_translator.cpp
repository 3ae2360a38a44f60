// Windows metafiles as picture files bring them, translated into enhanced metafiles and played.
// The translation must never read outside the bytes, and what it writes must be a metafile
// that plays; nothing may crash or hang, and every object made is deleted again.
#include "fuzz/FuzzGuiApp.h"
#include "platform/Dc.h"
#include "platform/Emf.h"
#include "platform/Wmf.h"

#include <cstdlib>

using namespace plat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::EnsureGuiApp("fuzz_wmf_translator");
    // A placeable header in front decides the frame and the window, as picture files have it.
    MetaFilePict picture;
    picture.xExt = 2000;
    picture.yExt = 1500;
    WmfPlaceable placeable;
    if (ReadWmfPlaceable(data, size, placeable)) {
        picture.window = Rect{placeable.left, placeable.top, placeable.right, placeable.bottom};
        data += kWmfPlaceableSize;
        size -= kWmfPlaceableSize;
    }
    const std::vector<uint8> emf = ConvertWmfToEmf(data, size, picture);
    if (emf.empty()) return 0;
    EmfHeader header;
    if (!ParseEmfHeader(emf.data(), emf.size(), header) || header.bytes != emf.size()) abort();
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    Dc dc(&img);
    const int32 live = LiveGdiObjectCount();
    // What the translation writes is always whole: it plays to its end record.
    if (!PlayEnhMetaFileBits(dc, emf.data(), emf.size(), Rect{0, 0, 40, 30})) abort();
    if (LiveGdiObjectCount() != live) abort();
    return 0;
}
