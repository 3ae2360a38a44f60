/*
 * Converts a barcode record to and from its fixed byte layout and gives access to its
 * length-prefixed data. Encoding and decoding list the fields in the same order, so a change to
 * one needs the same change in the other.
 */
#include "document/barcode/BarcodeSpec.h"

#include <cstring>

using namespace plat;

std::string BarcodeData(const BarcodeSpec& spec)
{
    // The explicit length keeps zero bytes inside the data, and a length byte of at most 255
    // cannot reach past the array.
    return std::string(reinterpret_cast<const char*>(spec.data + 1), spec.data[0]);
}

bool SetBarcodeData(BarcodeSpec& spec, const std::string& data)
{
    if (data.size() > kBarcodeDataMax) return false;
    // Clears the old tail too, which would otherwise be stored after shorter data.
    std::memset(spec.data, 0, sizeof spec.data);
    spec.data[0] = uint8(data.size());
    std::memcpy(spec.data + 1, data.data(), data.size());
    return true;
}

void EncodeBarcodeSpec(const BarcodeSpec& s, ByteWriter& out)
{
    out.Bytes(s.data, sizeof s.data);
    out.F64LE(s.barHeight);
    out.F64LE(s.barWidth);
    out.F64LE(s.spaceWidth);
    out.F64LE(s.charGap);
    out.F64LE(s.angle);
    out.I16LE(s.type);
    for (uint8 b : {s.showText, s.printSystemNumber, s.printCheckChar, s.printStartStop,
                    s.addCheckChar, s.bearerBars, s.changed, s.isbnPrefix})
        out.U8(b);
    // Brings the offset from 306 to 308, so the eight 32-bit values end at 340, where the text
    // size starts.
    out.U16LE(0);
    for (int32 v : {s.result.left, s.result.top, s.result.right, s.result.bottom, s.origin.x,
                    s.origin.y, s.rotationCentre.x, s.rotationCentre.y})
        out.I32LE(v);
    out.F64LE(s.textSize);
    out.F64LE(s.widthAdjust);
}

bool DecodeBarcodeSpec(ByteReader& in, BarcodeSpec& spec)
{
    if (!in.Has(kBarcodeSpecSize)) return false;
    // Filled separately and copied out only after every read succeeded, which leaves the caller's
    // record intact on failure.
    BarcodeSpec s;
    in.Bytes(s.data, sizeof s.data);
    s.barHeight = in.F64LE();
    s.barWidth = in.F64LE();
    s.spaceWidth = in.F64LE();
    s.charGap = in.F64LE();
    s.angle = in.F64LE();
    s.type = in.I16LE();
    for (uint8* b : {&s.showText, &s.printSystemNumber, &s.printCheckChar, &s.printStartStop,
                     &s.addCheckChar, &s.bearerBars, &s.changed, &s.isbnPrefix})
        *b = in.U8();
    in.U16LE(); // padding
    for (int32* v : {&s.result.left, &s.result.top, &s.result.right, &s.result.bottom,
                     &s.origin.x, &s.origin.y, &s.rotationCentre.x, &s.rotationCentre.y})
        *v = in.I32LE();
    s.textSize = in.F64LE();
    s.widthAdjust = in.F64LE();
    if (!in.Ok()) return false;
    spec = s;
    return true;
}

bool IsBarcodeCounterData(const BarcodeSpec& spec) { return BarcodeData(spec) == kBarcodeCounterData; }
