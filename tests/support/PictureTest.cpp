// Bitmap pictures: storage, DIBs from outside, pixel access, masks, outlines and drawing.
#include "support/Picture.h"

#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/Dib.h"
#include "support/FileObject.h"
#include "support/TFileMng.h"
#include "tests/support/FileTestFolder.h"
#include "tests/support/PictureTestKit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <string>
#include <vector>

using namespace plat;
using pmltest::BuildDib;
using pmltest::DibSpec;
using pmltest::Pict;

namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

// A 5 x 3 picture at a depth with every pixel set to something different.
void FillSample(PictureHandle p, int16 bits)
{
    ASSERT_EQ(AllocatePicture(p, 5, 3, bits), 0);
    for (int32 y = 0; y < 3; ++y)
        for (int32 x = 0; x < 5; ++x)
            SetPicturePixel(p, x, y, bits == 24 ? Rgb(uint8(40 * x), uint8(80 * y), 7) : uint32(x + 5 * y));
}

class PictureStorage : public FileTestFolder {};

} // namespace

// A stored picture comes back byte for byte from a document file, the swap file and a buffer.
TEST_F(PictureStorage, StoredPicturesRoundTripByteForByte)
{
    for (int16 bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        Pict original;
        FillSample(original, bits);
        const std::vector<uint8> block = original.Block();
        ASSERT_EQ(GetPictureStoredSize(original), int32(block.size()) + 4);

        PathSpec spec = Spec("stored.bin");
        {
            H_CFile file(&spec);
            ASSERT_EQ(file.Create(2), 0);
            file.WriteLong(0x12345678);
            ASSERT_EQ(WritePictureToFile(file, original), 0);
            ASSERT_EQ(file.Seek(4, 1), 0);
            Pict back;
            ASSERT_EQ(ReadPictureFromFile(file, back), 0);
            EXPECT_EQ(back.Block(), block);
            EXPECT_EQ(file.GetPosition(), 8 + int32(block.size()));
        }
        const std::string bytes = Get("stored.bin");
        EXPECT_EQ(LoadU32LE(reinterpret_cast<const uint8*>(bytes.data()) + 4), block.size());

        CTFileMng swap;
        ASSERT_EQ(swap.CreateSwapFile(&spec), 0);
        int32 offset = -1, stored = 0;
        PictureHandle h = original.h;
        ASSERT_EQ(WritePictureToSwap(swap, &h, &offset, &stored), 0);
        EXPECT_EQ(stored, int32(block.size()) + 4);
        Pict fromSwap;
        ASSERT_EQ(ReadPictureFromSwap(swap, fromSwap, offset), 0);
        EXPECT_EQ(fromSwap.Block(), block);

        std::vector<uint8> buffer(size_t(stored) + 10);
        ASSERT_EQ(StorePictureInBuffer(original, buffer.data(), int32(buffer.size()), 10), 0);
        EXPECT_EQ(StorePictureInBuffer(original, buffer.data(), int32(buffer.size()), 11), 1);
        Pict fromBuffer;
        ASSERT_EQ(LoadPictureFromBuffer(fromBuffer, buffer.data(), int32(buffer.size()), 10), 0);
        EXPECT_EQ(fromBuffer.Block(), block);
        EXPECT_EQ(GetPicturePixel(fromBuffer, 4, 2), GetPicturePixel(original, 4, 2));
    }
}

// A stored size of 0 or less is an empty picture; a size beyond the bytes really there is
// refused before anything is allocated; offset -1 of the swap file leaves the picture alone.
TEST_F(PictureStorage, EmptyAndOversizedStoredPictures)
{
    PathSpec spec = Spec("sizes.bin");
    {
        H_CFile file(&spec);
        ASSERT_EQ(file.Create(2), 0);
        file.WriteLong(0).WriteLong(-5).WriteLong(0x7FFFFFF0).WriteLong(1);
        ASSERT_EQ(file.Seek(0, 1), 0);
        Pict p;
        FillSample(p, 8);
        EXPECT_EQ(ReadPictureFromFile(file, p), 0);
        EXPECT_TRUE(IsPictureEmpty(p));
        FillSample(p, 8);
        EXPECT_EQ(ReadPictureFromFile(file, p), 0);
        EXPECT_TRUE(IsPictureEmpty(p));
        FillSample(p, 8);
        EXPECT_EQ(ReadPictureFromFile(file, p), kErrHandleEof);
        EXPECT_TRUE(IsPictureEmpty(p));
    }

    CTFileMng swap;
    ASSERT_EQ(swap.CreateSwapFile(&spec), 0);
    Pict empty;
    PictureHandle h = empty.h;
    int32 offset = -1, stored = 0;
    ASSERT_EQ(WritePictureToSwap(swap, &h, &offset, &stored), 0);
    EXPECT_EQ(stored, 4);
    Pict p;
    FillSample(p, 4);
    const std::vector<uint8> before = p.Block();
    EXPECT_EQ(ReadPictureFromSwap(swap, p, -1), 1);
    EXPECT_EQ(p.Block(), before);
    EXPECT_EQ(ReadPictureFromSwap(swap, p, offset), 0);
    EXPECT_TRUE(IsPictureEmpty(p));

    const uint8 huge[4] = {0xF0, 0xFF, 0xFF, 0x7F};
    const int32 at = swap.AllocExtent(4);
    ASSERT_EQ(swap.WriteAt(at, 4, huge), 0);
    EXPECT_EQ(ReadPictureFromSwap(swap, p, at), kErrHandleEof);

    uint8 buffer[8] = {0x10, 0, 0, 0};
    EXPECT_EQ(LoadPictureFromBuffer(p, buffer, 8, 0), 1);
    EXPECT_TRUE(IsPictureEmpty(p));
    PictureHandle none = nullptr;
    EXPECT_EQ(WritePictureToSwap(swap, &none, &offset, &stored), 0);
    EXPECT_EQ(offset, -1);
}

// A picture whose write at the end of the swap file fails gives back no space that the file does
// not hold: otherwise the next allocations hand the same bytes out twice.
TEST_F(PictureStorage, FailedSwapWriteGivesBackOnlyWrittenSpace)
{
    PathSpec folder = Spec("");
    CTFileMng swap;
    ASSERT_EQ(swap.CreateSwapFile(&folder), 0);
    const std::vector<uint8> head(100, 0x33);
    ASSERT_EQ(swap.WriteAt(0, 100, head.data()), 0);
    Pict p;
    ASSERT_EQ(AllocatePicture(p, 30, 2, 24), 0); // a block of a few hundred bytes
    PictureHandle h = p.h;
    int32 offset = 0, stored = 0;
    {
        // The file may not grow: every write past its 100 bytes fails.
        struct rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit cap = old;
        cap.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cap), 0);
        const int32 rc = WritePictureToSwap(swap, &h, &offset, &stored);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_NE(rc, 0);
    }
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(swap.GetLength(), 100);
    EXPECT_EQ(swap.Count(), 0);
    // Every new allocation comes from the end of the file and is written there in turn.
    for (int32 n : {10, 1000, 20}) {
        const int32 at = swap.AllocExtent(n);
        EXPECT_EQ(at, swap.GetLength());
        const std::vector<uint8> bytes(size_t(n), 0x44);
        ASSERT_EQ(swap.WriteAt(at, n, bytes.data()), 0);
    }
    EXPECT_EQ(swap.GetLength(), 1130);
}

// Blocks from outside are checked before use: each of these is refused and leaves the picture
// empty, whether it comes from the clipboard or from a document.
TEST_F(PictureStorage, MalformedDibsAreRefused)
{
    struct Case {
        const char* what;
        DibSpec spec;
        int32 cut = 0; // bytes taken off the end
    };
    auto with = [](auto change) {
        DibSpec s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"core header", with([](DibSpec& s) { s.headerSize = 12; })},
        {"unknown header size", with([](DibSpec& s) { s.headerSize = 64; })},
        {"two planes", with([](DibSpec& s) { s.planes = 2; })},
        {"zero planes", with([](DibSpec& s) { s.planes = 0; })},
        {"depth 2", with([](DibSpec& s) { s.bits = 2; })},
        {"depth 0", with([](DibSpec& s) { s.bits = 0; })},
        {"depth 64", with([](DibSpec& s) { s.bits = 64; })},
        {"run-length 8", with([](DibSpec& s) { s.bits = 8, s.compression = 1; })},
        {"run-length 4", with([](DibSpec& s) { s.bits = 4, s.compression = 2; })},
        {"embedded JPEG", with([](DibSpec& s) { s.compression = 4; })},
        {"masks at 8 bits", with([](DibSpec& s) { s.bits = 8, s.compression = 3; })},
        {"masks at 24 bits", with([](DibSpec& s) { s.compression = 3; })},
        {"300 colours at 8 bits", with([](DibSpec& s) { s.bits = 8, s.clrUsed = 300, s.tableEntries = 0; })},
        {"3 colours at 1 bit", with([](DibSpec& s) { s.bits = 1, s.clrUsed = 3; })},
        {"300 colours at 24 bits", with([](DibSpec& s) { s.clrUsed = 300, s.tableEntries = 0; })},
        {"zero width", with([](DibSpec& s) { s.width = 0; })},
        {"negative width", with([](DibSpec& s) { s.width = -4, s.pixelBytes = 0; })},
        {"zero height", with([](DibSpec& s) { s.height = 0; })},
        {"most negative height", with([](DibSpec& s) { s.height = INT32_MIN, s.pixelBytes = 0; })},
        {"more pixels than a surface", with([](DibSpec& s) { s.width = 1 << 20, s.height = 1 << 10, s.pixelBytes = 0; })},
        {"rows cut short", with([](DibSpec&) {}), 1},
        {"masks cut short", with([](DibSpec& s) { s.bits = 16, s.compression = 3; }), 16},
        {"header cut short", with([](DibSpec&) {}), 24},
        {"long header cut short", with([](DibSpec& s) { s.headerSize = 124, s.pixelBytes = 0; }), 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8> dib = BuildDib(c.spec);
        dib.resize(dib.size() - size_t(c.cut));
        Pict p;
        FillSample(p, 8);
        EXPECT_EQ(PictureFromGlobalDib(p, dib.data(), int32(dib.size())), 1);
        EXPECT_TRUE(IsPictureEmpty(p));

        // The same block stored in a document.
        std::vector<uint8> stored(4);
        StoreU32LE(stored.data(), uint32(dib.size()));
        stored.insert(stored.end(), dib.begin(), dib.end());
        Put("bad.bin", std::string(stored.begin(), stored.end()));
        PathSpec spec = Spec("bad.bin");
        H_CFile file(&spec);
        ASSERT_EQ(file.Open(0), 0);
        FillSample(p, 8);
        EXPECT_EQ(ReadPictureFromFile(file, p), 1);
        EXPECT_TRUE(IsPictureEmpty(p));
    }
    Pict p;
    MemoryHandle nothing = nullptr;
    EXPECT_NE(PictureFromDibHandle(&nothing, p), 0);
    EXPECT_EQ(PictureFromGlobalDib(p, nullptr, 40), 1);
}

// What other programs legitimately put on the clipboard is converted to the picture's own form.
TEST(PictureImport, ForeignLayoutsAreConverted)
{
    // A short colour table: two entries at 8 bits per pixel.
    {
        DibSpec s;
        s.bits = 8, s.clrUsed = 2, s.width = 3, s.height = 1, s.fill = 1;
        const std::vector<uint8> dib = BuildDib(s);
        Pict p;
        ASSERT_EQ(PictureFromGlobalDib(p, dib.data(), int32(dib.size())), 0);
        EXPECT_EQ(p.Bits(), 8);
        EXPECT_EQ(LoadDibHeader(p.Block().data()).clrUsed, 256u);
        EXPECT_EQ(GetPicturePixel(p, 2, 0), 1u);
        EXPECT_EQ(GetPicturePixelColor(p, 2, 0), Rgb(3, 2, 1));
        EXPECT_EQ(CreatePicturePalette(p).size(), 256u);
    }
    // clrUsed 0 at 8 bits means the full table.
    {
        DibSpec s;
        s.bits = 8, s.width = 1, s.height = 1, s.fill = 200;
        const std::vector<uint8> dib = BuildDib(s);
        Pict p;
        ASSERT_EQ(PictureFromGlobalDib(p, dib.data(), int32(dib.size())), 0);
        EXPECT_EQ(GetPicturePixelColor(p, 0, 0), Rgb(uint8(600), 144, 200));
    }
    // Top-down 24-bit rows: the first stored row is the top.
    {
        DibSpec s;
        s.width = 1, s.height = -2;
        std::vector<uint8> dib = BuildDib(s);
        dib[40] = 0xFF; // top pixel blue
        dib[46] = 0xFF; // bottom pixel red
        Pict p;
        ASSERT_EQ(PictureFromGlobalDib(p, dib.data(), int32(dib.size())), 0);
        EXPECT_EQ(p.Height(), 2);
        EXPECT_EQ(GetPicturePixel(p, 0, 0), kBlue);
        EXPECT_EQ(GetPicturePixel(p, 0, 1), kRed);
        EXPECT_GT(LoadDibHeader(p.Block().data()).height, 0);
    }
    // 16-bit 5-6-5 colour masks after a 40-byte header, and 32-bit masks inside a long header.
    {
        DibSpec s;
        s.bits = 16, s.compression = 3, s.width = 2, s.height = 1;
        s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
        std::vector<uint8> dib = BuildDib(s);
        StoreU16LE(dib.data() + 52, 0xF800);
        StoreU16LE(dib.data() + 54, 0x07E0);
        Pict p;
        ASSERT_EQ(PictureFromGlobalDib(p, dib.data(), int32(dib.size())), 0);
        EXPECT_EQ(p.Bits(), 24);
        EXPECT_EQ(GetPicturePixel(p, 0, 0), kRed);
        EXPECT_EQ(GetPicturePixel(p, 1, 0), kGreen);

        DibSpec v5;
        v5.headerSize = 124, v5.bits = 32, v5.compression = 3, v5.width = 1, v5.height = 1;
        v5.masks[0] = 0x0000FF00, v5.masks[1] = 0x00FF0000, v5.masks[2] = 0xFF000000;
        dib = BuildDib(v5);
        StoreU32LE(dib.data() + 124, 0x11223344);
        ASSERT_EQ(PictureFromGlobalDib(p, dib.data(), int32(dib.size())), 0);
        EXPECT_EQ(GetPicturePixel(p, 0, 0), Rgb(0x33, 0x22, 0x11));
    }
    // A block in the program's own form is copied as it is, without trailing bytes.
    {
        Pict own;
        FillSample(own, 4);
        std::vector<uint8> dib = own.Block();
        const std::vector<uint8> exact = dib;
        dib.resize(dib.size() + 16, 0xEE);
        MemoryHandle h = NewHandle(int32(dib.size()));
        std::memcpy(HandleBytes(h), dib.data(), dib.size());
        Pict p;
        ASSERT_EQ(PictureFromDibHandle(&h, p), 0);
        EXPECT_EQ(p.Block(), exact);
        MemoryHandle global = nullptr;
        ASSERT_EQ(PictureToGlobalDib(p, &global), 0);
        EXPECT_EQ(std::vector<uint8>(HandleBytes(global), HandleBytes(global) + GetHandleSize(global)), exact);
        DisposeHandle(&global);
        DisposeHandle(&h);
    }
}

// Pixels by depth: the byte and bit each one lives in (y from the top, rows stored bottom-up).
TEST(PicturePixels, DepthsAddressTheirBytes)
{
    struct Case {
        int16 bits;
        int32 x, y;
        uint32 value;
        int64 byte;  // offset of the changed byte within the bits
        uint8 expect; // its value afterwards
    };
    // A 10 x 4 picture: rows of 4 (1 bit), 8 (4 bits), 12 (8 bits) and 32 (24 bits) bytes.
    const Case cases[] = {
        {1, 0, 3, 1, 0, 0x80},           // the bottom row is stored first; leftmost pixel, high bit
        {1, 9, 0, 1, 3 * 4 + 1, 0x40},   // the top row is stored last
        {4, 0, 0, 0xA, 3 * 8, 0xA0},     // even x: high nibble
        {4, 1, 0, 0x5, 3 * 8, 0x05},     // odd x: low nibble
        {8, 7, 1, 0xC3, 2 * 12 + 7, 0xC3},
        {24, 2, 2, Rgb(0x11, 0x22, 0x33), 1 * 32 + 6, 0x33}, // blue first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, x " << c.x << " y " << c.y);
        Pict p;
        ASSERT_EQ(AllocatePicture(p, 10, 4, c.bits), 0);
        SetPicturePixel(p, c.x, c.y, c.value);
        const PictureFields* f = GetPictureFields(p);
        EXPECT_EQ(f->bits - f->block, 40 + 4 * DibTableCapacity(c.bits));
        EXPECT_EQ(f->bits[c.byte], c.expect);
        EXPECT_EQ(GetPicturePixel(p, c.x, c.y), c.value);
        int nonZero = 0;
        for (const uint8* b = f->bits; b < f->block + f->size; ++b) nonZero += *b != 0;
        EXPECT_EQ(nonZero, c.bits == 24 ? 3 : 1);
    }
    Pict p;
    ASSERT_EQ(AllocatePicture(p, 4, 4, 4), 0);
    SetPicturePixel(p, 0, 0, 3);
    SetPicturePixel(p, 1, 0, 12);
    EXPECT_EQ(GetPicturePixel(p, 0, 0), 3u);
    EXPECT_EQ(GetPicturePixel(p, 1, 0), 12u);
    EXPECT_EQ(GetPicturePixel(p, 4, 0), 0u); // outside
    SetPicturePixel(p, -1, 0, 9);           // ignored
    EXPECT_EQ(GetPictureColorCount(p), 16);
    EXPECT_EQ(AllocatePicture(p, 4, 4, 2), 1);
    EXPECT_TRUE(IsPictureEmpty(p));
    EXPECT_EQ(AllocatePicture(p, 0, 4, 8), 1);
}

// A palette picture whose table is full uses the colour's entry when it has one; otherwise the
// entry of the pixel's own index takes the colour, and every pixel of that index changes with it.
TEST(PicturePixels, SetPixelColorKeepsThePalette)
{
    // A 1-bit picture whose table holds white and black: a mask (entry 0 white, entry 1 black).
    Pict source;
    ASSERT_EQ(AllocatePicture(source, 3, 1, 24), 0);
    Pict p;
    ASSERT_EQ(MakeColorMask(source, p, kBlack), 0);
    SetPicturePixelColor(p, 0, 0, kBlack);
    SetPicturePixelColor(p, 1, 0, kWhite);
    EXPECT_EQ(GetPicturePixel(p, 0, 0), 1u);
    EXPECT_EQ(GetPicturePixel(p, 1, 0), 0u);
    EXPECT_EQ(GetPicturePixel(p, 2, 0), 0u);
    SetPicturePixelColor(p, 1, 0, kRed);
    EXPECT_EQ(GetPicturePixel(p, 1, 0), 0u);
    EXPECT_EQ(GetPicturePixelColor(p, 1, 0), kRed);
    EXPECT_EQ(GetPicturePixelColor(p, 2, 0), kRed); // same index
    EXPECT_EQ(GetPicturePixelColor(p, 0, 0), kBlack);

    Pict rgb;
    ASSERT_EQ(AllocatePicture(rgb, 1, 1, 24), 0);
    SetPicturePixelColor(rgb, 0, 0, kGreen);
    EXPECT_EQ(GetPicturePixel(rgb, 0, 0), kGreen);
}

// A new colour goes into the next unused table entry while there is room, so no pixel already
// drawn changes colour; only a full table gives up the entry of the pixel's own index.
TEST(PicturePixels, NewColoursTakeUnusedEntriesUntilTheTableIsFull)
{
    for (int16 bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        const int32 capacity = 1 << bits;
        Pict p;
        ASSERT_EQ(AllocatePicture(p, capacity + 1, 1, bits), 0);
        auto colour = [](int32 i) { return Rgb(uint8(i), uint8(255 - i), uint8(i * 7)); };
        for (int32 x = 0; x < capacity; ++x) SetPicturePixelColor(p, x, 0, colour(x));
        for (int32 x = 0; x < capacity; ++x) {
            EXPECT_EQ(GetPicturePixelColor(p, x, 0), colour(x)) << x;
            EXPECT_EQ(GetPicturePixel(p, x, 0), uint32(x));
        }
        // A colour already there is found again.
        SetPicturePixelColor(p, capacity, 0, colour(capacity - 1));
        EXPECT_EQ(GetPicturePixel(p, capacity, 0), uint32(capacity - 1));
        // The table is full: the pixel's own entry takes the colour, with every pixel of it.
        SetPicturePixelColor(p, capacity, 0, kBlue);
        EXPECT_EQ(GetPicturePixelColor(p, capacity, 0), kBlue);
        EXPECT_EQ(GetPicturePixelColor(p, capacity - 1, 0), kBlue);
        EXPECT_EQ(GetPicturePixelColor(p, 0, 0), colour(0));
    }
}

TEST(PicturePixels, ColorMaskIsWhiteWhereTheColourIs)
{
    Pict p;
    ASSERT_EQ(AllocatePicture(p, 9, 2, 24), 0);
    SetPicturePixel(p, 0, 0, kRed);
    SetPicturePixel(p, 8, 1, kRed);
    SetPicturePixel(p, 3, 1, Rgb(254, 0, 0));
    Pict mask;
    ASSERT_EQ(MakeColorMask(p, mask, kRed), 0);
    EXPECT_EQ(mask.Bits(), 1);
    EXPECT_EQ(mask.Width(), 9);
    EXPECT_EQ(LoadDibHeader(mask.Block().data()).clrUsed, 2u);
    EXPECT_EQ(GetPicturePixelColor(mask, 0, 0), kWhite);
    EXPECT_EQ(GetPicturePixelColor(mask, 1, 0), kBlack);
    for (int32 y = 0; y < 2; ++y)
        for (int32 x = 0; x < 9; ++x)
            EXPECT_EQ(GetPicturePixel(mask, x, y), (x == 0 && y == 0) || (x == 8 && y == 1) ? 0u : 1u);
    Pict empty;
    EXPECT_EQ(MakeColorMask(empty, mask, kRed), 1);
}

// The outline stays within the list's capacity, whatever the picture's height: 2k + 1 points
// for k sampled rows, left sides going down, right sides coming back up, closed.
TEST(PictureOutline, StaysWithinCapacity)
{
    struct Case {
        int32 height;
        int32 capacity;
    };
    const Case cases[] = {{400, 600}, {400, 5}, {400, 7}, {1, 5}, {2, 600}, {599, 600}, {3000, 41}, {10, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " rows into " << c.capacity);
        Pict p;
        ASSERT_EQ(AllocatePicture(p, 12, c.height, 8), 0);
        // Content: a band from x = 2 + (y % 3) to x = 9, the background index 0 elsewhere.
        for (int32 y = 0; y < c.height; ++y)
            for (int32 x = 2 + y % 3; x <= 9; ++x) SetPicturePixel(p, x, y, 1);
        GetPictureFields(p)->block[40 + 4] = 0x80; // entry 1 is not black
        std::vector<Point> points(size_t(c.capacity) + 8, Point{-7, -7});
        int16 count = 0;
        const int32 added = TracePictureOutline(p, &count, points.data(), c.capacity, nullptr, kBlack);
        EXPECT_EQ(added, count);
        ASSERT_LE(count, c.capacity);
        ASSERT_GE(count, 3);
        ASSERT_EQ(count % 2, 1);
        EXPECT_EQ(points[size_t(count)], (Point{-7, -7}));
        const int32 k = (count - 1) / 2;
        EXPECT_EQ(points[0].y, 0);
        EXPECT_EQ(points[size_t(k - 1)].y, c.height - 1);
        EXPECT_EQ(points[size_t(count - 1)], points[0]);
        for (int32 i = 0; i < k; ++i) {
            const Point l = points[size_t(i)], r = points[size_t(count - 2 - i)];
            EXPECT_EQ(l.y, r.y);
            EXPECT_EQ(l.x, 2 + l.y % 3);
            EXPECT_EQ(r.x, 9);
            if (i) {
                EXPECT_GT(l.y, points[size_t(i - 1)].y);
            }
        }
    }
}

TEST(PictureOutline, AreaBackgroundAndSmallCapacities)
{
    Pict p;
    ASSERT_EQ(AllocatePicture(p, 20, 20, 24), 0);
    Point points[64];
    int16 count = 0;
    EXPECT_EQ(TracePictureOutline(p, &count, points, 64, nullptr, kBlack), 0); // background only
    for (int32 y = 5; y <= 14; ++y)
        for (int32 x = 3; x <= 16; ++x) SetPicturePixel(p, x, y, kRed);
    for (int32 capacity : {0, 3, 4}) EXPECT_EQ(TracePictureOutline(p, &count, points, capacity, nullptr, kBlack), 0);
    EXPECT_EQ(count, 0);
    // Within an area whose sides are limited to the picture.
    const Rect area{10, 8, 500, 12};
    ASSERT_GT(TracePictureOutline(p, &count, points, 64, &area, kBlack), 0);
    EXPECT_EQ(points[0], (Point{10, 8}));
    EXPECT_EQ(points[count - 2], (Point{16, 8}));
    const Rect outside{0, 0, 2, 19};
    int16 none = 0;
    EXPECT_EQ(TracePictureOutline(p, &none, points, 64, &outside, kBlack), 0);
    // Appending after points already in the list keeps within the capacity.
    const int16 before = count;
    TracePictureOutline(p, &count, points, before + 6, nullptr, kBlack);
    EXPECT_LE(count, before + 6);
}

// The whole picture is stretched into a rectangle whose right and bottom are inside it, so no
// row or column is dropped, and a mask makes the picture's white parts transparent.
TEST(PictureDrawing, DrawsTheWholePicture)
{
    Pict p;
    ASSERT_EQ(AllocatePicture(p, 2, 2, 24), 0);
    SetPicturePixel(p, 0, 0, kRed);
    SetPicturePixel(p, 1, 0, kGreen);
    SetPicturePixel(p, 0, 1, kBlue);
    SetPicturePixel(p, 1, 1, kWhite);
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(0xFF808080u);
    Dc dc(&image);
    DrawPicture(dc, p, Rect{1, 1, 2, 2}, SRCCOPY, true);
    EXPECT_EQ(FromQRgb(image.pixel(1, 1)), kRed);
    EXPECT_EQ(FromQRgb(image.pixel(2, 1)), kGreen);
    EXPECT_EQ(FromQRgb(image.pixel(1, 2)), kBlue);
    EXPECT_EQ(FromQRgb(image.pixel(2, 2)), kWhite);
    EXPECT_EQ(FromQRgb(image.pixel(3, 3)), Rgb(128, 128, 128));

    Pict dot;
    ASSERT_EQ(AllocatePicture(dot, 1, 1, 1), 0);
    GetPictureFields(dot)->block[40 + 2] = 0xFF; // entry 0 red
    DrawPicture(dc, dot, Rect{4, 4, 5, 5}, SRCCOPY, false);
    EXPECT_EQ(FromQRgb(image.pixel(5, 5)), kRed);

    Pict mask;
    ASSERT_EQ(MakeColorMask(p, mask, kWhite), 0);
    image.fill(0xFF0000FFu); // blue
    DrawPictureMasked(dc, p, mask, Rect{0, 0, 1, 1}, true);
    EXPECT_EQ(FromQRgb(image.pixel(0, 0)), kRed);
    EXPECT_EQ(FromQRgb(image.pixel(1, 1)), kBlue); // white was transparent
    DrawPictureMasked(dc, p, mask, Rect{0, 0, 1, 1}, false);
    EXPECT_EQ(FromQRgb(image.pixel(1, 1)), kWhite);

    int32 colors = 0;
    EXPECT_EQ(GetDeviceColors(dc, &colors), 0);
    EXPECT_EQ(colors, 0xFFFFFF);
    Pict empty;
    DrawPicture(dc, empty, Rect{0, 0, 5, 5}, SRCCOPY, false);
}

// Moving, clearing and disposing pictures leaves every block with exactly one owner.
TEST(PictureHandles, TakeClearAndDispose)
{
    Pict a, b;
    FillSample(a, 8);
    FillSample(b, 24);
    const std::vector<uint8> blockA = a.Block();
    TakePicture(b, &a.h, false);
    EXPECT_EQ(b.Block(), blockA);
    EXPECT_TRUE(IsPictureEmpty(a));
    ASSERT_NE(a.h, nullptr);
    PictureHandle c = NewPictureHandle();
    TakePicture(c, &b.h, true);
    EXPECT_EQ(b.h, nullptr);
    EXPECT_FALSE(IsPictureEmpty(c));
    ClearPicture(&c);
    EXPECT_TRUE(IsPictureEmpty(c));
    EXPECT_EQ(GetHandleSize(c), int32(sizeof(PictureFields)));
    DisposePicture(&c);
    EXPECT_EQ(c, nullptr);
    DisposePicture(&c);
    EXPECT_TRUE(IsPictureEmpty(nullptr));
    MemoryHandle odd = NewHandleClear(12);
    EXPECT_TRUE(IsPictureEmpty(odd));
    DisposeHandle(&odd);
}
