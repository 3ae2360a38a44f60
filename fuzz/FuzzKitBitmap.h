#pragma once
// The checks every fuzz target makes of a bitmap the imaging kit filled: it is in one of the
// kit's two pixel forms within the pixel limit, and it survives what the record pictures and
// Select Image do with it (JPEG, a DIB, resampling, a turn) while it is small.
#include "fuzz/FuzzMemoryFile.h"
#include "platform/Dib.h"
#include "platform/ImagingKit.h"

#include <vector>

namespace pmlfuzz {

inline void CheckKitBitmap(const plat::KitBitmap& bitmap)
{
    using namespace plat;
    Check(bitmap.allocated && bitmap.width > 0 && bitmap.height > 0);
    Check(bitmap.image.width() == bitmap.width && bitmap.image.height() == bitmap.height);
    Check(int64(bitmap.width) * bitmap.height <= kMaxDibPixels);
    if (bitmap.image.format() == QImage::Format_Indexed8) {
        Check(bitmap.bitsPerPixel == 1 || bitmap.bitsPerPixel == 4 || bitmap.bitsPerPixel == 8);
        Check(bitmap.image.colorCount() == DibTableCapacity(bitmap.bitsPerPixel));
    } else {
        Check(bitmap.image.format() == QImage::Format_RGB32 && bitmap.bitsPerPixel == 24);
    }
    if (int64(bitmap.width) * bitmap.height > 4096) return;

    std::vector<uint8> jpeg;
    Check(KitSaveJpeg(bitmap, 75, jpeg));
    KitBitmap back;
    Check(KitLoadFromMemory(jpeg.data(), int64(jpeg.size()), back));
    Check(back.width == bitmap.width && back.height == bitmap.height);

    const std::vector<uint8> dib = KitBitmapToDib(bitmap);
    Check(!dib.empty());
    KitBitmap fromDib;
    Check(KitBitmapFromDib(fromDib, dib.data(), int64(dib.size())));
    Check(fromDib.width == bitmap.width && fromDib.height == bitmap.height);
    Check(fromDib.bitsPerPixel == bitmap.bitsPerPixel);

    KitBitmap small;
    KitInitBitmap(small, 7, 5, bitmap.bitsPerPixel);
    Check(KitResample(bitmap, small));
    KitBitmap turned = bitmap;
    Check(KitRotate(turned, 3000, true, 0));
    Check(turned.bitsPerPixel == 24);
}

} // namespace pmlfuzz
