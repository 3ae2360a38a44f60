/*
 * Exercises the colour table from its defaults to its stored form, with a freshly built table as
 * the yardstick for default content. Entries are changed through setters or packed records, then
 * shaded, drawn through a device context over a small image, or encoded into a 576-byte block.
 * Blocks are compared with a fixture file and passed through real files, where an offset of -1
 * means the current position, so the order of reads and writes matters.
 */
#include "document/ColorTable.h"

#include "platform/Dc.h"
#include "platform/FileIo.h"
#include "platform/WinErrors.h"
#include "tests/common/TestUtil.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds the handle for one scope. The round trip relies on this, since the writer's block must end
// before the same path is opened for reading. A failed open is reported but does not stop the
// test.
struct OpenFile {
    explicit OpenFile(const std::string& path, plat::FileCreation how = plat::FileCreation::OpenAlways)
    {
        EXPECT_EQ(plat::OpenFile(path, plat::kAccessReadWrite, how, handle), 0);
    }
    ~OpenFile() { plat::CloseFile(handle); }
    FileHandle handle = kInvalidFileHandle;
};

std::vector<uint8> BlockOf(const ColorTable& t)
{
    uint8 block[ColorTable::kBlockSize];
    t.EncodeBlock(block);
    return {block, block + sizeof block};
}

} // namespace

TEST(ColorTable, ShadeTable)
{
    const ColorTable t;
    // Shade 100 gives the stored colour and lower shades move toward white. White has nowhere
    // lighter to go, so it moves toward black: shade 0 turns Red into 255, 255, 255 but White into
    // 0, 0, 0.
    struct Case {
        int32 index, shade;
        uint8 r, g, b;
    } cases[] = {
        {7, 100, 2, 180, 255},   // Cyan at 100 is the stored value itself
        {3, 50, 255, 128, 128},  // Red lightens toward white
        {0, 50, 127, 127, 127},  // White darkens instead
        {0, 0, 0, 0, 0},
        {15, 50, 127, 127, 127}, // Black lightens
        {15, 0, 255, 255, 255},
        {5, 10, 220, 220, 255},  // Dark Blue
        {16, 100, 255, 255, 255}, // out of range: white
        {-1, 100, 255, 255, 255},
        {16, 0, 0, 0, 0},        // ... and white darkens to black
        {-1, 0, 0, 0, 0},
        {3, 150, 255, 0, 0},     // beyond 100 counts as 100
        {3, -20, 255, 255, 255}, // below 0 as 0
    };
    for (const Case& c : cases) {
        // Starts at 1, which no case expects, so a call that leaves the output untouched cannot
        // pass.
        plat::ColorRef out = 1;
        t.GetShadedColor(out, c.index, c.shade);
        EXPECT_EQ(out, plat::Rgb(c.r, c.g, c.b)) << "index " << c.index << " shade " << c.shade;
    }
}

TEST(ColorTable, DefaultsEntriesAndLookup)
{
    ColorTable t;
    EXPECT_EQ(t.MessageGroup(), 470);
    EXPECT_EQ(t.Status(), 0);
    EXPECT_EQ(t.MonoIndex(), -1);
    EXPECT_EQ(t.Name(7), "Cyan");
    EXPECT_EQ(t.GetColor(11), plat::Rgb(180, 64, 0)); // Light Brown
    EXPECT_EQ(t.GetColor(16), plat::kWhite);

    t.SetColor(3, plat::Rgb(1, 2, 3));
    t.SetName(3, "Crimson");
    t.SetColor(4, plat::Rgb(9, 9, 9));
    t.SetDefaults(3);
    EXPECT_EQ(t.Name(3), "Red");
    EXPECT_EQ(t.GetColor(3), plat::Rgb(255, 0, 0));
    EXPECT_EQ(t.GetColor(4), plat::Rgb(9, 9, 9)) << "only the entry asked for";
    // -1 resets the whole table, which also undoes the change to entry 4 that the reset of entry 3
    // left alone.
    t.SetDefaults(-1);
    EXPECT_EQ(t, ColorTable());

    // A packed record: colour, then the name up to its terminator.
    const uint8 record[] = {0x10, 0x20, 0x30, 0x00, 'T', 'e', 'a', 'l', 0, 'x', 'y'};
    // Four colour bytes, four letters and the terminator make 9. The result is the number of bytes
    // used, so the trailing x and y are left for whatever follows.
    EXPECT_EQ(t.SetEntry(2, record), 9u);
    EXPECT_EQ(t.Name(2), "Teal");
    EXPECT_EQ(t.GetColor(2), plat::Rgb(0x10, 0x20, 0x30));
    EXPECT_EQ(t.SetEntry(40, {record, 8}), 8u) << "no terminator: all the bytes";
    EXPECT_EQ(t.Name(15), "Teal") << "an index outside the table is entry 15";
    // Three bytes cannot hold a colour, so nothing is consumed and entry 1 keeps its default name.
    EXPECT_EQ(t.SetEntry(1, {record, 3}), 0u);
    EXPECT_EQ(t.Name(1), "Yellow");

    ColorTable copy(1);
    copy.CopyFrom(t);
    EXPECT_EQ(copy, t);
    EXPECT_EQ(copy.MessageGroup(), 470);

    t.SetWhiteValue(0xFEFFFF);
    EXPECT_EQ(t.GetColor(0), 0xFEFFFFu);
    // The choice to darken depends on the colour value, not on index 0: 0xFEFFFF at shade 0 ends
    // at white, where pure white would end at black.
    EXPECT_EQ(t.GetShadedColor(0, 0), plat::kWhite) << "near-white lightens; only pure white darkens";
}

TEST(ColorTable, BrushAndTextColour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    plat::Dc dc(&image);
    const ColorTable t;
    const int32 before = dc.LiveObjectCount();
    t.SelectShadedBrush(dc, 3, 50);
    t.SelectShadedBrush(dc, 6, 100); // deletes the red one
    EXPECT_EQ(dc.LiveObjectCount(), before + 1);
    // PATCOPY paints with the selected brush, so a blue pixel proves that the second selection
    // took effect.
    dc.PatBlt(0, 0, 4, 4, plat::PATCOPY);
    EXPECT_EQ(dc.GetPixel(1, 1), plat::Rgb(0, 0, 255));
    t.SetShadedTextColor(dc, 3, 50);
    EXPECT_EQ(dc.GetTextColor(), plat::Rgb(255, 128, 128));
    // Selecting a stock brush hands back the table's last brush, which must be out of the device
    // context before it is deleted.
    plat::DeleteObject(dc.SelectObject(plat::GetStockBrush(plat::WHITE_BRUSH)));
    EXPECT_EQ(dc.LiveObjectCount(), before);
}

TEST(ColorTable, BlockMatchesTheFixtureAndRoundTrips)
{
    const std::vector<uint8> fixture = pmltest::ReadAll(pmltest::DataFile(QStringLiteral("colors/default-table.bin")));
    // 16 entries of 36 bytes: 4 for the colour and 32 for the name, so a name has room for 31
    // characters and a terminator.
    ASSERT_EQ(fixture.size(), 576u);
    EXPECT_EQ(BlockOf(ColorTable()), fixture);

    pmltest::TempDir dir;
    ColorTable t;
    const std::string longName(31, 'N');
    t.SetName(9, longName);
    t.SetName(10, std::string(40, 'Z')); // kept to 31
    t.SetColor(9, plat::Rgb(1, 2, 3));
    {
        OpenFile f(dir.FileStd("a.lbl"), plat::FileCreation::CreateAlways);
        int32 done = 0;
        ASSERT_EQ(plat::WriteFile(f.handle, "HEAD", 4, done), 0);
        EXPECT_EQ(t.Write(f.handle, -1), 0);
        // The first block starts after the 4-byte header, so the second belongs at 580.
        EXPECT_EQ(ColorTable().Write(f.handle, 4 + 576), 0);
    }
    OpenFile f(dir.FileStd("a.lbl"), plat::FileCreation::OpenExisting);
    ColorTable back;
    EXPECT_EQ(back.Read(f.handle, 4), 0);
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.Name(9), longName);
    EXPECT_EQ(back.Name(10), std::string(31, 'Z'));
    ColorTable second;
    // Changed beforehand, so that equality with a default table shows the block was really read.
    second.SetName(0, "x");
    EXPECT_EQ(second.Read(f.handle, -1), 0) << "the next block from where the first ended";
    EXPECT_EQ(second, ColorTable());
}

TEST(ColorTable, DamagedAndShortBlocks)
{
    pmltest::TempDir dir;
    std::vector<uint8> block = pmltest::ReadAll(pmltest::DataFile(QStringLiteral("colors/default-table.bin")));
    ASSERT_EQ(block.size(), 576u);
    // Entry 3's name fills its whole slot with no terminator; entry 4 has bytes after its one.
    std::memset(block.data() + 3 * 36 + 4, 'Q', 32);
    // Nine bytes cover the word, its terminator and the four bytes of junk, which must neither be
    // read nor survive encoding.
    std::memcpy(block.data() + 4 * 36 + 4, "Pink\0junk", 9);
    ASSERT_TRUE(pmltest::WriteAll(dir.File(QStringLiteral("d.bin")), block));
    {
        OpenFile f(dir.FileStd("d.bin"));
        ColorTable t;
        EXPECT_EQ(t.Read(f.handle, 0), 0);
        EXPECT_EQ(t.Name(3), std::string(31, 'Q'));
        EXPECT_EQ(t.Name(4), "Pink");
        const std::vector<uint8> again = BlockOf(t);
        EXPECT_EQ(again[3 * 36 + 4 + 31], 0) << "always terminated";
        EXPECT_EQ(std::vector<uint8>(again.begin() + 4 * 36 + 4, again.begin() + 5 * 36),
                  std::vector<uint8>({'P', 'i', 'n', 'k', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0}))
            << "zero-filled after the terminator";
    }

    // 500 bytes end inside entry 13, which spans 468 to 504. Entry 0 is complete in the file, yet
    // it must not be taken over.
    block.resize(500);
    ASSERT_TRUE(pmltest::WriteAll(dir.File(QStringLiteral("short.bin")), block));
    OpenFile f(dir.FileStd("short.bin"));
    ColorTable t;
    t.SetName(0, "Kept");
    EXPECT_EQ(t.Read(f.handle, 0), plat::kErrHandleEof);
    EXPECT_EQ(t.Name(0), "Kept") << "a short block changes nothing";
    EXPECT_EQ(t.Read(f.handle, 1000), plat::kErrHandleEof) << "past the end";

    // On Linux this device opens normally but fails writes for lack of space, which brings out the
    // disk-full result without filling a disk.
    OpenFile full("/dev/full", plat::FileCreation::OpenExisting);
    ASSERT_NE(full.handle, kInvalidFileHandle);
    EXPECT_EQ(ColorTable().Write(full.handle, -1), plat::kErrHandleDiskFull);
}
