/*
 * Pins the byte layout of an encoded BarcodeSpec and the round trip through EncodeBarcodeSpec and
 * DecodeBarcodeSpec. A record with distinctive values is encoded and checked at fixed offsets,
 * then decoded and encoded again, so that a field lost on either path shows up as a byte
 * difference. Further cases cover bytes outside the used data, input that is too short, data that
 * is too long, and the type names.
 */
#include "document/barcode/BarcodeSpec.h"

#include "platform/ByteCodec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace {

// The seven option bytes hold 1 to 7 in encoding order, so two swapped options cannot pass
// unnoticed.
BarcodeSpec EveryFieldSet()
{
    BarcodeSpec s;
    EXPECT_TRUE(SetBarcodeData(s, "12345\xE9"));
    s.barHeight = 36.5;
    s.barWidth = 0.75;
    s.spaceWidth = 0.8;
    s.charGap = 1.5;
    s.angle = -30.25;
    s.type = kBarcodeCodabar;
    s.showText = 1;
    s.printSystemNumber = 2;
    s.printCheckChar = 3;
    s.printStartStop = 4;
    s.addCheckChar = 5;
    s.bearerBars = 6;
    s.changed = 7;
    s.isbnPrefix = 2;
    s.result = plat::Rect{-4, -5, 600, 700};
    s.origin = plat::Point{-123456, 789};
    s.rotationCentre = plat::Point{1000, -2000};
    s.textSize = 11.5;
    s.widthAdjust = -3.25;
    return s;
}

// Doubles are compared by bit pattern, which demands exact storage with no rounding.
uint64 Bits(double v) { return std::bit_cast<uint64>(v); }
uint64 LoadU64(const std::vector<uint8>& b, size_t at)
{
    // The low half comes first, as in a little-endian 64-bit value.
    return uint64(plat::LoadU32LE(&b[at])) | (uint64(plat::LoadU32LE(&b[at + 4])) << 32);
}

TEST(BarcodeSpecCodec, EveryFieldAtItsOffset)
{
    const BarcodeSpec s = EveryFieldSet();
    plat::ByteWriter w;
    EncodeBarcodeSpec(s, w);
    const std::vector<uint8>& b = w.Buffer();
    ASSERT_EQ(b.size(), kBarcodeSpecSize);

    EXPECT_EQ(b[0], 6);
    EXPECT_EQ(std::memcmp(&b[1], "12345\xE9", 6), 0);
    EXPECT_EQ(b[7], 0);
    EXPECT_EQ(LoadU64(b, 256), Bits(36.5));
    EXPECT_EQ(LoadU64(b, 264), Bits(0.75));
    EXPECT_EQ(LoadU64(b, 272), Bits(0.8));
    EXPECT_EQ(LoadU64(b, 280), Bits(1.5));
    EXPECT_EQ(LoadU64(b, 288), Bits(-30.25));
    EXPECT_EQ(plat::LoadU16LE(&b[296]), 15);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(b[298 + i], i + 1) << "option byte " << i;
    EXPECT_EQ(b[305], 2);
    EXPECT_EQ(b[306], 0);
    EXPECT_EQ(b[307], 0);
    const int32 ints[] = {-4, -5, 600, 700, -123456, 789, 1000, -2000};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(int32(plat::LoadU32LE(&b[308 + 4 * i])), ints[i]) << i;
    EXPECT_EQ(LoadU64(b, 340), Bits(11.5));
    EXPECT_EQ(LoadU64(b, 348), Bits(-3.25));

    plat::ByteReader r(b.data(), b.size());
    BarcodeSpec back;
    ASSERT_TRUE(DecodeBarcodeSpec(r, back));
    plat::ByteWriter again;
    EncodeBarcodeSpec(back, again);
    EXPECT_EQ(again.Buffer(), b);
    EXPECT_EQ(BarcodeData(back), "12345\xE9");
    EXPECT_EQ(back.type, kBarcodeCodabar);
    EXPECT_EQ(back.origin, s.origin);
    EXPECT_EQ(back.textSize, 11.5);
}

// Bytes 1 to 255 are the data area, so 'Z' and the last byte survive even though the length is 2.
// Bytes 306 and 307 are padding and come back as zero whatever was read.
TEST(BarcodeSpecCodec, KeepsDataBytesAndClearsPadding)
{
    std::vector<uint8> b(kBarcodeSpecSize, 0);
    b[0] = 2;
    b[1] = 'A';
    b[2] = 'B';
    b[3] = 'Z'; // past the length: kept as it was
    b[255] = 0xFF;
    b[306] = 0x55;
    b[307] = 0xAA;
    plat::ByteReader r(b.data(), b.size());
    BarcodeSpec s;
    ASSERT_TRUE(DecodeBarcodeSpec(r, s));
    EXPECT_EQ(BarcodeData(s), "AB");
    plat::ByteWriter w;
    EncodeBarcodeSpec(s, w);
    b[306] = b[307] = 0;
    EXPECT_EQ(w.Buffer(), b);
}

// One missing byte is enough for refusal, and the type set beforehand stays in place.
TEST(BarcodeSpecCodec, RefusesShortInputAndLongData)
{
    const std::vector<uint8> b(kBarcodeSpecSize - 1, 0);
    plat::ByteReader r(b.data(), b.size());
    BarcodeSpec s = EveryFieldSet();
    EXPECT_FALSE(DecodeBarcodeSpec(r, s));
    EXPECT_EQ(s.type, kBarcodeCodabar);

    // The length is a single byte, so 255 characters fit and 256 do not; the refused call leaves
    // the earlier data intact.
    EXPECT_TRUE(SetBarcodeData(s, std::string(255, '7')));
    EXPECT_FALSE(SetBarcodeData(s, std::string(256, '8')));
    EXPECT_EQ(BarcodeData(s), std::string(255, '7'));
}

// Names carry a trailing space; types 0 and 16 lie outside the table and give an empty name.
TEST(BarcodeSpecCodec, TypeNames)
{
    EXPECT_EQ(GetBarcodeTypeName(kBarcodePostnet), "Postnet ");
    EXPECT_EQ(GetBarcodeTypeName(kBarcodeFimB), "");
    EXPECT_EQ(GetBarcodeTypeName(kBarcodeHorBars), "");
    EXPECT_EQ(GetBarcodeTypeName(kBarcodeEan13), "EAN-13 ");
    EXPECT_EQ(GetBarcodeTypeName(kBarcodeCodabar), "Codabar ");
    EXPECT_EQ(GetBarcodeTypeName(0), "");
    EXPECT_EQ(GetBarcodeTypeName(16), "");
}

} // namespace
