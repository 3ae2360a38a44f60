/*
 * Checks the byte layout of the database header and its way between the DbFileHeader image in
 * memory and the encoded bytes. The tests build an image, encode it, and either look at single
 * offsets in the bytes or decode them again and compare whole images. The last test sends the same
 * bytes through WriteTo and ReadFrom, whose callbacks stand in for a file and can fail at a chosen
 * call.
 */
#include "database/DbFileHeader.h"

#include "DbTestUtil.h"
#include "database/DatabaseFieldTable.h"
#include "database/DbHeaderFile.h"
#include "platform/ByteCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8> Encode(const DbFileHeader& h)
{
    std::vector<uint8> out(kDbHeaderSize);
    EncodeDbFileHeader(h, out.data());
    return out;
}

// A text slot begins with its length byte, so the characters of the slot at 3056 start at 3057.
// The length is taken as it stands, so the offset must be that of a real slot.
std::string Slot(const std::vector<uint8>& file, size_t offset)
{
    return std::string(reinterpret_cast<const char*>(&file[offset + 1]), file[offset]);
}

// Numbers are stored high byte first; the cast to int32 turns FF FF FF FF back into -1.
int32 Be(const std::vector<uint8>& file, size_t offset) { return int32(plat::LoadU32BE(&file[offset])); }

DbFileHeader NewHeader()
{
    DbFileHeader h;
    // Clears the whole struct, because images are compared with memcmp further down and leftover
    // bytes would make equal headers differ.
    std::memset(&h, 0, sizeof h);
    InitHeader(h, true);
    return h;
}

} // namespace

TEST(DbFileHeader, NewHeaderGoldenBytes)
{
    // Must come before NewHeader, since InitHeader puts today's date into the Date default checked
    // at offset 3056.
    dbtest::FixedToday today(2024, 3, 5);
    const DbFileHeader h = NewHeader();
    const std::vector<uint8> f = Encode(h);

    EXPECT_EQ(std::string(f.begin() + 12, f.begin() + 20), "PMdbPM_2"); // reading order
    struct Int {
        size_t offset;
        int32 value;
    };
    // The offsets from 136 on step by 112 bytes, which is 28 four-byte numbers: 136, 248, 360 and
    // 472, ending at 584. So 136 + 24 * 4 is entry 24 of the first group.
    const Int ints[] = {
        {0, 0},      {8, 18},     {20, 0},   {36, 0},   {40, 1},    {44, 200}, {60, 0},
        {68, 1},     {72, 0},     {124, 0},  {128, 3},  {132, 4},   {136, -1}, {140, -2},
        {144, 3},    {136 + 17 * 4, 0},      {136 + 24 * 4, 22},    {136 + 25 * 4, 23},
        {248 + 26 * 4, 23},       {360 + 27 * 4, 24},   {472 + 24 * 4, 22},    {472 + 25 * 4, 0},
        {584, 4},    {588, 4},    {592, -1}, {596, -1}, {600, 0},   {604, 0},  {608, 0},
        {612, 3},    {620, -1},   {6192, 0},
    };
    for (const Int& i : ints) EXPECT_EQ(Be(f, i.offset), i.value) << "offset " << i.offset;
    // Looks at the first and last byte of the version directly, so that the byte order does not
    // rest on Be alone.
    EXPECT_EQ(f[8], 0);
    EXPECT_EQ(f[11], 18);

    EXPECT_EQ(Slot(f, 3056), "20240305"); // the Date default, stored form
    // Default texts take 64 bytes each and field names 32: 3056 + 28 * 64 is 4848, and 4848 + 28 *
    // 32 is 5744, where the category names begin.
    EXPECT_EQ(Slot(f, 3056 + 64), "");
    EXPECT_EQ(Slot(f, 4848 + 18 * 32), "..........");
    EXPECT_EQ(Slot(f, 4848 + 21 * 32), "..........");
    EXPECT_EQ(Slot(f, 4848 + 22 * 32), "");
    EXPECT_EQ(Slot(f, 5744), "Selected");
    EXPECT_EQ(Slot(f, 5744 + 32), "");
    EXPECT_EQ(Slot(f, 624), "");

    EXPECT_EQ(HeaderAreaSize(true), 8000);
    EXPECT_EQ(HeaderAreaSize(false), 6232);
}

TEST(DbFileHeader, InitWithoutClearingKeepsCountersAndNames)
{
    DbFileHeader h = NewHeader();
    h.damaged = 1;
    h.recordCount = 17;
    h.changed = 1;
    std::strcpy(h.defaultData[kFieldCity - 1], "Oslo");
    std::strcpy(h.categoryNames[3], "Friends");
    std::strcpy(h.fieldNames[kFieldUserField1 - 1], "Member no");
    std::strcpy(h.findOneTexts[2], "Ann");
    h.sortSpec[0] = 8;
    // With false, the field names, Find texts and sort order are still reset; only the values
    // checked first below survive.
    EXPECT_EQ(InitHeader(h, false), 8000);
    EXPECT_EQ(h.damaged, 1);
    EXPECT_EQ(h.recordCount, 17);
    EXPECT_EQ(h.changed, 1);
    EXPECT_STREQ(h.defaultData[kFieldCity - 1], "Oslo");
    EXPECT_STREQ(h.categoryNames[3], "Friends");
    EXPECT_STREQ(h.fieldNames[kFieldUserField1 - 1], kUnnamedUserField);
    EXPECT_STREQ(h.findOneTexts[2], "");
    EXPECT_EQ(h.sortSpec[0], kFieldLastName);
}

TEST(DbFileHeader, RoundTripCutsSlotsAndForcesMarker)
{
    DbFileHeader h = NewHeader();
    h.marker = 7;
    h.reserved1[1] = 0x01020304;
    h.reserved2[8] = -5;
    h.reservedOption = 99;
    h.currentRecord = 31999;
    std::memset(h.findOneTexts[4], 'f', kDbFindTextSize); // 40 characters without terminator
    std::memset(h.queryText, 'q', 63);                      // 63 fit a 64-byte slot
    std::strcpy(h.categoryNames[13], "Last");
    h.categoryNames[13][20] = 'z'; // a byte after the terminator is carried as it stands
    std::strcpy(h.seekText, "\xE9t\xE9");

    const std::vector<uint8> f = Encode(h);
    // The fifth Find text starts at 624 + 4 * 40 = 784. Its length byte takes one of the 40 bytes,
    // which leaves room for 39 characters.
    EXPECT_EQ(f[624 + 4 * 40], 39);
    // The marker is written as 200 although the image holds 7.
    EXPECT_EQ(Be(f, 44), 200);

    DbFileHeader back;
    // The 0xAA fill makes a byte that decoding leaves unset show up in the memcmp below. Padding
    // in the struct would fail that comparison too.
    std::memset(&back, 0xAA, sizeof back);
    DecodeDbFileHeader(f.data(), back);

    // Apart from the marker and the cut fortieth character, everything must come back byte for
    // byte, the reserved fields included.
    DbFileHeader expected = h;
    expected.marker = 200;
    expected.findOneTexts[4][39] = 0;
    EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
    EXPECT_EQ(std::string(back.findOneTexts[4]), std::string(39, 'f'));
    EXPECT_EQ(std::string(back.queryText), std::string(63, 'q'));
    EXPECT_EQ(back.categoryNames[13][20], 'z');
    EXPECT_EQ(h.marker, 7); // the image itself is not changed by writing
}

TEST(DbFileHeader, LengthBytesAreClampedToTheirSlot)
{
    std::vector<uint8> f = Encode(NewHeader());
    f[5744] = 255; // category name 1: a length far beyond its 32-byte slot
    std::memset(&f[5745], 'c', 31);
    f[624] = 40; // a Find text whose length fills its whole slot
    std::memset(&f[625], 'x', 39);
    DbFileHeader h;
    DecodeDbFileHeader(f.data(), h);
    EXPECT_EQ(std::string(h.categoryNames[0]), std::string(31, 'c'));
    EXPECT_EQ(h.categoryNames[0][31], 0);
    // strnlen stops at 40, so a missing terminator gives a wrong number instead of a read past the
    // text.
    EXPECT_EQ(strnlen(h.findOneTexts[0], 40), 39u);
    EXPECT_EQ(std::string(h.categoryNames[1]), ""); // the next slot is untouched
}

TEST(DbFileHeader, TransfersStopAtTheFirstFailure)
{
    const DbFileHeader h = NewHeader();

    // Every group is written once, in layout order, and together they make the encoded bytes.
    std::vector<uint8> written;
    int32 calls = 0;
    // The callback answers 0 to go on; another value ends the transfer and becomes the result of
    // WriteTo.
    EXPECT_EQ(h.WriteTo([&](const uint8* p, int32 n) {
        ++calls;
        written.insert(written.end(), p, p + n);
        return 0;
    }),
              0);
    EXPECT_GT(calls, 100);
    EXPECT_EQ(written, Encode(h));

    // A failure at the first of the many writes is the result, and nothing more is written.
    calls = 0;
    EXPECT_EQ(h.WriteTo([&](const uint8*, int32) { return ++calls == 1 ? 39 : 0; }), 39);
    EXPECT_EQ(calls, 1);
    calls = 0;
    // Failing at the fiftieth call shows that later writes are checked as well, not just the
    // first.
    EXPECT_EQ(h.WriteTo([&](const uint8*, int32) { return ++calls == 50 ? 29 : 0; }), 29);
    EXPECT_EQ(calls, 50);

    // Reading: the bytes come back; a source that ends early gives 38 and keeps the image.
    size_t at = 0;
    DbFileHeader back;
    std::memset(&back, 0, sizeof back);
    EXPECT_EQ(back.ReadFrom([&](uint8* p, int32 n) {
        std::memcpy(p, written.data() + at, size_t(n));
        at += size_t(n);
        return 0;
    }),
              0);
    EXPECT_EQ(std::memcmp(&back, &h, sizeof h), 0);

    DbFileHeader untouched;
    std::memset(&untouched, 0x11, sizeof untouched);
    at = 0;
    EXPECT_EQ(untouched.ReadFrom([&](uint8* p, int32 n) {
        if (at + size_t(n) > 3000) return 38;
        std::memcpy(p, written.data() + at, size_t(n));
        at += size_t(n);
        return 0;
    }),
              38);
    // The version lies at offset 8, so its bytes had arrived long before the source stopped at
    // 3000. The old value shows that a partly read header does not reach the image.
    EXPECT_EQ(untouched.version, 0x11111111);
}
