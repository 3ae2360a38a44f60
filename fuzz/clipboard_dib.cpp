// Packed DIBs of any content, as the clipboard or another handle hands them over: refused
// unless usable, converted to the program's own form when they are valid DIBs of another layout,
// and the converted picture survives the imaging kit and drawing.
#include "fuzz/FuzzScratch.h"
#include "platform/Dc.h"
#include "platform/Dib.h"
#include "platform/ImagingKit.h"
#include "support/Picture.h"
#include "support/PictureKit.h"

#include <cstring>

using pmlfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20) return 0;
    PictureHandle p = NewPictureHandle();
    const int32 rc = PictureFromGlobalDib(p, data, int32(size));
    plat::DibLayout layout;
    const plat::DibFault fault = plat::ParseDib(data, int64(size), layout);
    Check((rc == 0) == (fault == plat::DibFault::None));
    Check((rc == 0) != IsPictureEmpty(p));
    if (rc == 0) {
        int32 w = 0, h = 0;
        int16 bits = 0;
        Check(GetPictureSize(p, &w, &h, &bits));
        Check(w == layout.width && h == layout.height && bits == layout.canonicalBits);
        const PictureFields* f = GetPictureFields(p);
        if (layout.canonical) Check(std::memcmp(f->block, data, size_t(f->size)) == 0);
        if (int64(w) * h <= 4096) {
            plat::KitBitmap bitmap;
            Check(PictureToLeadBitmap(bitmap, p, false) == 0);
            PictureHandle back = NewPictureHandle();
            Check(PictureFromLeadBitmap(back, bitmap, true) == 0);
            Check(GetPicturePixel(back, w - 1, h - 1) == GetPicturePixel(p, w - 1, h - 1));
            DisposePicture(&back);
            QImage image(8, 8, QImage::Format_RGB32);
            plat::Dc dc(&image);
            DrawPicture(dc, p, plat::Rect{0, 0, 7, 7}, plat::SRCCOPY, true);
        }
        MemoryHandle global = nullptr;
        Check(PictureToGlobalDib(p, &global) == 0);
        PictureHandle again = NewPictureHandle();
        Check(PictureFromDibHandle(&global, again) == 0);
        Check(GetPictureFields(again)->size == GetPictureFields(p)->size);
        DisposePicture(&again);
        DisposeHandle(&global);
    }
    DisposePicture(&p);
    return 0;
}
