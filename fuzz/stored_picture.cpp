// Stored pictures of any content, as a document file, the swap file and an undo buffer hold
// them: every reader refuses what is not a usable picture, and what it accepts can be used
// (pixels, masks, outlines, drawing) and stored again.
#include "fuzz/FuzzScratch.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/Dib.h"
#include "support/FileObject.h"
#include "support/Picture.h"
#include "support/TFileMng.h"

#include <unistd.h>

#include <vector>

namespace {

using pmlfuzz::Check;

// A picture that a reader accepted is in the program's own form and can be used.
void Use(PictureHandle p, size_t inputSize)
{
    if (IsPictureEmpty(p)) return;
    const PictureFields* f = GetPictureFields(p);
    Check(f->size > 0 && size_t(f->size) <= inputSize * 2 + 4096);
    plat::DibLayout layout;
    Check(plat::ParseDib(f->block, f->size, layout) == plat::DibFault::None && layout.canonical);
    int32 w = 0, h = 0;
    int16 bits = 0;
    Check(GetPictureSize(p, &w, &h, &bits));
    for (int32 y = -1; y <= h && y < 8; ++y)
        for (int32 x = -1; x <= w && x < 8; ++x) GetPicturePixelColor(p, x, y);
    if (int64(w) * h <= 4096) {
        PictureHandle mask = NewPictureHandle();
        MakeColorMask(p, mask, plat::kWhite);
        plat::Point points[41];
        int16 count = 0;
        TracePictureOutline(p, &count, points, 41, nullptr, plat::kWhite);
        Check(count <= 41);
        QImage image(16, 16, QImage::Format_RGB32);
        plat::Dc dc(&image);
        DrawPictureMasked(dc, p, mask, plat::Rect{0, 0, 15, 15}, true);
        DisposePicture(&mask);
    }
    std::vector<uint8> again(size_t(GetPictureStoredSize(p)));
    Check(StorePictureInBuffer(p, again.data(), int32(again.size()), 0) == 0);
    PictureHandle copy = NewPictureHandle();
    Check(LoadPictureFromBuffer(copy, again.data(), int32(again.size()), 0) == 0);
    Check(GetPictureFields(copy)->size == f->size);
    DisposePicture(&copy);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20) return 0;
    PictureHandle p = NewPictureHandle();

    Check(LoadPictureFromBuffer(p, data, int32(size), 0) <= 1);
    Use(p, size);

    {
        const pmlfuzz::MemoryFile input(data, size);
        H_CFile file;
        file.Attach(input.Handle());
        const int32 rc = ReadPictureFromFile(file, p);
        Check(rc == 0 || rc == 1 || rc == 38);
        if (rc) Check(IsPictureEmpty(p));
        Use(p, size);
    }

    CTFileMng& swap = pmlfuzz::ScratchSwap();
    swap.Reset(3);
    if (size) Check(swap.WriteAt(0, int32(size), data) == 0);
    const int32 rc = ReadPictureFromSwap(swap, p, 0);
    if (rc) Check(IsPictureEmpty(p));
    Use(p, size);

    DisposePicture(&p);
    return 0;
}
