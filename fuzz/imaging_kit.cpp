// Picture files of any content, as Import Graphics, the picture preview and browser and the
// record pictures read them: the format is told from the first bytes, the file information is
// read and the picture loaded into a bitmap, from memory and from a file; then the file goes
// through Import Graphics' kind and preview and the browser's thumbnail (fuzz/FuzzPictureFile.h).
//
// Checked: the file and the memory give the same answers; only a raster format the kit names
// loads, and only when its information reads; a loaded bitmap is sound (fuzz/FuzzKitBitmap.h);
// Import Graphics takes the file for the kit exactly when its information reads as a raster.
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzKitBitmap.h"
#include "fuzz/FuzzPictureFile.h"
#include "fuzz/FuzzScratch.h"

using namespace plat;
using pmlfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::EnsureGuiApp("fuzz_imaging_kit");
    const int32 format = KitDetectFormat(data, int64(size));
    KitFileInfo info;
    const bool known = KitMemoryInfo(data, int64(size), info);
    if (known) {
        Check(info.format == format && info.fileSize == int64(size));
        Check(info.bitsPerPixel == 0 || info.bitsPerPixel == 1 || info.bitsPerPixel == 8 || info.bitsPerPixel == 24);
    }
    KitBitmap bitmap;
    const bool loaded = KitLoadFromMemory(data, int64(size), bitmap);
    if (loaded) {
        Check(known);
        Check(format != kKitFormatUnknown && format != kKitFormatWmf && format != kKitFormatEmf &&
              format != kKitFormatEps && format != kKitFormatDosEps);
        pmlfuzz::CheckKitBitmap(bitmap);
    } else {
        Check(!bitmap.allocated);
    }

    const std::string& path = pmlfuzz::ScratchFile("picture");
    pmlfuzz::WriteScratch(path, data, size);
    KitFileInfo fileInfo;
    Check(KitReadFileInfo(path, fileInfo) == known);
    if (known)
        Check(fileInfo.format == info.format && fileInfo.width == info.width && fileInfo.height == info.height &&
              fileInfo.bitsPerPixel == info.bitsPerPixel);
    KitBitmap fromFile;
    Check(KitLoadFile(path, fromFile) == loaded);
    if (loaded) Check(fromFile.width == bitmap.width && fromFile.height == bitmap.height &&
                      fromFile.bitsPerPixel == bitmap.bitsPerPixel);

    const bool raster = known && format != kKitFormatWmf && format != kKitFormatEmf && format != kKitFormatEps &&
                        format != kKitFormatDosEps;
    Check((pmlfuzz::ImportPictureFile(path).result == 1) == raster);
    return 0;
}
