#pragma once
// Helpers of the picture tests: a picture that disposes itself, and packed DIBs of any layout,
// valid or not.
#include "platform/ByteCodec.h"
#include "platform/Types.h"
#include "support/Picture.h"
#include "tests/common/PlaceableWmf.h"

#include <vector>

namespace pmltest {

// A picture handle that is disposed at the end of the test.
struct Pict {
    PictureHandle h = NewPictureHandle();
    Pict() = default;
    Pict(const Pict&) = delete;
    Pict& operator=(const Pict&) = delete;
    ~Pict() { DisposePicture(&h); }
    operator PictureHandle() const { return h; }
    std::vector<uint8> Block() const
    {
        const PictureFields* f = GetPictureFields(h);
        return f && f->block ? std::vector<uint8>(f->block, f->block + f->size) : std::vector<uint8>{};
    }
    int32 Width() const
    {
        int32 w = 0;
        GetPictureSize(h, &w, nullptr, nullptr);
        return w;
    }
    int32 Height() const
    {
        int32 v = 0;
        GetPictureSize(h, nullptr, &v, nullptr);
        return v;
    }
    int16 Bits() const
    {
        int16 b = 0;
        GetPictureSize(h, nullptr, nullptr, &b);
        return b;
    }
};

struct DibSpec {
    uint32 headerSize = 40;
    int32 width = 2;
    int32 height = 2;
    uint16 planes = 1;
    uint16 bits = 24;
    uint32 compression = 0;
    uint32 clrUsed = 0;
    int32 tableEntries = -1; // entries written; -1: as the header implies
    uint32 masks[3] = {0, 0, 0};
    int64 pixelBytes = -1;   // bytes of rows written; -1: all rows
    uint8 fill = 0;          // value of every pixel byte
};

inline int64 SpecRowBytes(const DibSpec& s) { return (int64(s.bits) * s.width + 31) / 32 * 4; }

inline std::vector<uint8> BuildDib(const DibSpec& s)
{
    plat::ByteWriter w;
    w.U32LE(s.headerSize);
    w.I32LE(s.width);
    w.I32LE(s.height);
    w.U16LE(s.planes);
    w.U16LE(s.bits);
    w.U32LE(s.compression);
    w.U32LE(0);
    w.I32LE(0);
    w.I32LE(0);
    w.U32LE(s.clrUsed);
    w.U32LE(0);
    if (s.headerSize >= 52) {
        for (uint32 m : s.masks) w.U32LE(m);
        if (s.headerSize > 52) w.Fill(0, s.headerSize - 52);
    } else if (s.headerSize > 40) {
        w.Fill(0, s.headerSize - 40);
    } else if (s.compression == 3) {
        for (uint32 m : s.masks) w.U32LE(m);
    }
    int32 entries = s.tableEntries;
    if (entries < 0) entries = s.bits <= 8 ? (s.clrUsed ? int32(s.clrUsed) : 1 << s.bits) : int32(s.clrUsed);
    for (int32 i = 0; i < entries; ++i) {
        // Entry i is blue i, green 2i, red 3i.
        w.U8(uint8(i));
        w.U8(uint8(2 * i));
        w.U8(uint8(3 * i));
        w.U8(0);
    }
    const int64 rows = SpecRowBytes(s) * (s.height < 0 ? -int64(s.height) : s.height);
    w.Fill(s.fill, size_t(s.pixelBytes < 0 ? rows : s.pixelBytes));
    return w.Take();
}

} // namespace pmltest
