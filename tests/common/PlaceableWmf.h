#pragma once
// A Windows metafile with a placeable header, built byte by byte for the picture, metafile,
// picture frame and picture dialog tests.
#include "platform/ByteCodec.h"
#include "platform/Types.h"
#include "platform/Wmf.h"

#include <initializer_list>
#include <vector>

namespace pmltest {

// A Windows metafile with a placeable header: a black box over (0, 0, right, bottom) at that
// many units per inch.
inline std::vector<uint8> PlaceableWmf(int16 right, int16 bottom, uint16 unitsPerInch)
{
    plat::ByteWriter records;
    auto rec = [&](uint16 function, std::initializer_list<int32> words) {
        records.U32LE(uint32(3 + words.size()));
        records.U16LE(function);
        for (int32 word : words) records.U16LE(uint16(word));
    };
    rec(0x02FC, {0, 0, 0, 0}); // a black brush
    rec(0x012D, {0});
    rec(0x02FA, {5, 0, 0, 0, 0}); // the null pen
    rec(0x012D, {1});
    rec(0x041B, {bottom + 1, right + 1, 0, 0}); // the rectangle
    rec(0x0000, {});
    plat::ByteWriter w;
    w.U32LE(plat::kWmfPlaceableKey);
    w.U16LE(0);
    for (int16 v : {int16(0), int16(0), right, bottom}) w.I16LE(v);
    w.U16LE(unitsPerInch);
    w.U32LE(0);
    w.U16LE(0);
    w.U16LE(1);
    w.U16LE(9);
    w.U16LE(0x0300);
    w.U32LE(uint32(9 + records.Size() / 2));
    w.U16LE(2);
    w.U32LE(7);
    w.U16LE(0);
    w.Bytes(records.Buffer().data(), records.Size());
    return w.Buffer();
}

} // namespace pmltest
