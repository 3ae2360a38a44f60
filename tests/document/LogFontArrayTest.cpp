/*
 * Checks the font table of a label document: how fonts get their ids, how the table is coded to
 * and from a byte block, and how faces that are not installed get a replacement. Rec makes a font
 * record and Block lays records out by hand, so the coding is compared with bytes that
 * CLogFontArray did not produce. The replacement checks depend on order: the table is filled
 * first, CheckFonts then marks its entries, and changes and copies work on those marks.
 */
#include "document/LogFontArray.h"

#include "document/FontArray.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/FileIo.h"
#include "platform/SlotText.h"
#include "tests/common/TestUtil.h"
#include "tests/dialogs/InstalledFontsOnce.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

FontRecord Rec(const char* face, uint8 pitch = 0x22, int32 type = kFontTypeTrueType, uint8 charSet = 0,
               int32 em = 0)
{
    FontRecord r;
    r.fontType = type;
    r.charSet = charSet;
    r.pitchAndFamily = pitch;
    plat::SetSlotText(r.faceName, sizeof r.faceName, face);
    r.emSize = em;
    return r;
}

// The block as written by hand: count, then per entry id and the 44 record bytes.
std::vector<uint8> Block(int32 count, const std::vector<std::pair<int32, FontRecord>>& entries)
{
    // The count goes out as given and is not taken from the entries, which lets a test claim -1 or
    // 1000000 entries over a block that holds one or two. Entries keep the order they are passed
    // in.
    std::vector<uint8> out;
    auto u32 = [&out](uint32 v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8(v >> (8 * i)));
    };
    u32(uint32(count));
    for (const auto& [id, r] : entries) {
        u32(uint32(id));
        u32(uint32(r.fontType));
        out.push_back(r.charSet);
        out.push_back(r.pitchAndFamily);
        const auto* face = reinterpret_cast<const uint8*>(r.faceName);
        // The whole 32-byte slot is written, not just the text up to the terminator. With 4 bytes
        // of type, 2 of set and pitch, 2 unused and 4 of em size that makes 44.
        out.insert(out.end(), face, face + 32);
        out.push_back(r.unused[0]);
        out.push_back(r.unused[1]);
        u32(uint32(r.emSize));
    }
    return out;
}

struct OpenFile {
    explicit OpenFile(const std::string& path)
    {
        EXPECT_EQ(plat::OpenFile(path, plat::kAccessReadWrite, plat::FileCreation::OpenAlways, handle), 0);
    }
    ~OpenFile() { plat::CloseFile(handle); }
    FileHandle handle = kInvalidFileHandle;
};

using pmltest::Installed;

} // namespace

TEST(LogFontArray, NewDocumentGetsArialAndIdsFollow)
{
    Installed();
    CLogFontArray t;
    EXPECT_EQ(t.NextId(), 0);
    // The 1 returned is not the id of the new font: its record is read under id 0 below, and the
    // next font gets id 1.
    EXPECT_EQ(t.AddDefaultFont(), 1);
    ASSERT_EQ(t.GetCount(), 1);
    FontRecord rec;
    ASSERT_TRUE(t.GetFontRecord(0, rec));
    EXPECT_STREQ(rec.faceName, "Arial"); // served by Liberation Sans, so installed
    EXPECT_EQ(rec.fontType, kFontTypeTrueType);
    EXPECT_EQ(rec.pitchAndFamily, 0x22);
    EXPECT_EQ(rec.emSize, 2048);
    EXPECT_TRUE(t.Replacements().empty());
    EXPECT_FALSE(t.PrinterFlag());

    const FontRecord serif = Rec("DejaVu Serif", 0x12);
    EXPECT_EQ(t.GetFontId(&serif), 1);
    // Equal but for the em size and the unused bytes: the same font.
    FontRecord other = Rec("DejaVu Serif", 0x12, kFontTypeTrueType, 0, 1000);
    other.unused[0] = 7;
    EXPECT_EQ(t.GetFontId(&other), 1);
    EXPECT_EQ(t.GetFontId(nullptr), -1);
    EXPECT_EQ(t.AddFont(nullptr), -1);
    const FontRecord cyrillic = Rec("DejaVu Serif", 0x12, kFontTypeTrueType, 204);
    EXPECT_EQ(t.GetFontId(&cyrillic), 2);
    EXPECT_EQ(t.FindFont(Rec("dejavu serif", 0x12), true), -1); // case counts

    plat::LogFont lf;
    // Height and weight are set beforehand to show that GetLogFont fills in the font's own fields
    // and leaves the caller's size and weight alone.
    lf.height = -20;
    lf.weight = 700;
    ASSERT_TRUE(t.GetLogFont(2, lf));
    EXPECT_STREQ(lf.faceName, "DejaVu Serif");
    EXPECT_EQ(lf.charSet, 204);
    EXPECT_EQ(lf.outPrecision, plat::OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(lf.pitchAndFamily, 0x12);
    EXPECT_EQ(lf.height, -20);
    EXPECT_EQ(lf.weight, 700);
    EXPECT_FALSE(t.GetLogFont(9, lf));
    EXPECT_FALSE(t.GetFontRecord(-1, rec));
}

// After a read the next id is one above the largest id kept, and at least 1, also when the read
// fails part way. So 3 and 7 give 8, a block cut after id 3 gives 4, and -4 alone gives 1.
// INT32_MAX has no successor and stays the next id.
TEST(LogFontArray, ReadingSetsTheNextIdOnEveryExit)
{
    const FontRecord a = Rec("Alpha"), b = Rec("Beta", 0x12);
    struct Case {
        const char* what;
        std::vector<uint8> bytes;
        int32 result;
        std::vector<int32> ids;
        int32 nextId;
    };
    std::vector<uint8> cut = Block(2, {{3, a}, {7, b}});
    // Keeps the count (4), the first entry (4 for the id + 44) and 20 of the second entry's 48
    // bytes, so entry 3 is complete and entry 7 is not.
    cut.resize(4 + 48 + 20);
    const std::vector<Case> cases = {
        {"ids 3 and 7", Block(2, {{7, b}, {3, a}}), 0, {3, 7}, 8},
        {"empty block", Block(0, {}), 0, {}, 1},
        {"cut inside the second entry", cut, 1, {3}, 4},
        {"negative count", Block(-1, {{5, a}}), 1, {}, 1},
        {"count beyond the bytes", Block(1000000, {{3, a}, {4, b}}), 1, {3, 4}, 5},
        {"no count", {1, 0}, 1, {}, 1},
        {"negative ids only", Block(1, {{-4, a}}), 0, {-4}, 1},
        {"the largest id", Block(1, {{INT32_MAX, a}}), 0, {INT32_MAX}, INT32_MAX},
    };
    for (const Case& c : cases) {
        CLogFontArray t;
        // This font takes id 0 before the read. None of the expected lists holds 0, so each case
        // also shows that decoding drops the old entries, even when it fails.
        t.AddFont(&a);
        EXPECT_EQ(t.DecodeBlock(c.bytes), c.result) << c.what;
        std::vector<int32> ids;
        for (const auto& entry : t.Fonts()) ids.push_back(entry.first);
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(t.NextId(), c.nextId) << c.what;
        // A new font never takes an id already there.
        const int32 id = t.AddFont(&b);
        EXPECT_GE(id, 0) << c.what;
        // When INT32_MAX is taken, a font stored under the next id would overwrite that entry and
        // leave the count at 1, so the count must show 2.
        EXPECT_EQ(t.GetCount(), int32(c.ids.size()) + 1) << c.what;
    }
}

TEST(LogFontArray, FaceNamesReadAreTerminatedAndWritesMatchTheFixture)
{
    FontRecord full = Rec("");
    std::memset(full.faceName, 'x', sizeof full.faceName); // no terminator in the file
    CLogFontArray t;
    ASSERT_EQ(t.DecodeBlock(Block(1, {{2, full}})), 0);
    FontRecord rec;
    ASSERT_TRUE(t.GetFontRecord(2, rec));
    EXPECT_EQ(plat::SlotText(rec.faceName), std::string(31, 'x'));

    // Written in id order whatever the order read; a read block writes back byte for byte.
    FontRecord serif = Rec("DejaVu Serif", 0x12, kFontTypeTrueType, 0, 2048);
    serif.unused[1] = 9;
    const std::vector<uint8> fixture = Block(2, {{1, Rec("Arial", 0x22, 4, 0, 2048)}, {5, serif}});
    ASSERT_EQ(t.DecodeBlock(Block(2, {{5, serif}, {1, Rec("Arial", 0x22, 4, 0, 2048)}})), 0);
    EXPECT_EQ(t.EncodeBlock(), fixture);
}

TEST(LogFontArray, FileReadAndWrite)
{
    pmltest::TempDir dir;
    const std::string path = dir.FileStd("fonts.bin");
    CLogFontArray t;
    const FontRecord alpha = Rec("Alpha"), beta = Rec("Beta", 0x12);
    t.AddFont(&alpha);
    t.AddFont(&beta);
    {
        OpenFile f(path);
        ASSERT_NE(f.handle, kInvalidFileHandle);
        // Ten bytes ahead of the block make the position matter: -1 writes where the file stands,
        // at 10, and the read is then sent to offset 10.
        const uint8 head[10] = {};
        ASSERT_EQ(WriteFileExact(f.handle, head, 10), 0);
        EXPECT_EQ(t.Write(f.handle, -1), 0);
        CLogFontArray back;
        EXPECT_EQ(back.Read(f.handle, 10), 0);
        EXPECT_EQ(back.EncodeBlock(), t.EncodeBlock());
        EXPECT_EQ(back.NextId(), 2);
        EXPECT_EQ(t.Write(f.handle, 0), 0); // over the head
        EXPECT_EQ(back.Read(f.handle, 0), 0);
        EXPECT_EQ(back.GetCount(), 2);
        // Past the end: a short read, nothing kept.
        EXPECT_EQ(back.Read(f.handle, 4000), 1);
        EXPECT_EQ(back.GetCount(), 0);
        EXPECT_EQ(back.NextId(), 1);
    }
    {
        // A handle opened for reading only cannot take the block.
        FileHandle ro = kInvalidFileHandle;
        ASSERT_EQ(plat::OpenFile(path, plat::kAccessRead, plat::FileCreation::OpenExisting, ro), 0);
        EXPECT_EQ(t.Write(ro, -1), 1);
        plat::CloseFile(ro);
    }
}

TEST(LogFontArray, CheckFontsFindsReplacementsForFacesNotInstalled)
{
    Installed();
    CLogFontArray t;
    // Each id stands for one case: 0 and 1 are installed, 2 has an unknown face, 3 has a known
    // face but the wrong font type, and 4 differs by its character set. Ids 2 and 3 are the two
    // that get replacements.
    ASSERT_EQ(t.DecodeBlock(Block(5, {{0, Rec("Arial", 0x22)},
                                      {1, Rec("Times New Roman", 0x12)},
                                      {2, Rec("Pml Missing Face", 0x22)},
                                      {3, Rec("DejaVu Sans", 0x22, kFontTypeRaster)},
                                      {4, Rec("DejaVu Sans Mono", 0x31, kFontTypeTrueType, 204)}})),
              0);
    const std::vector<uint8> asRead = t.EncodeBlock();
    EXPECT_TRUE(t.CheckFonts());
    EXPECT_TRUE(t.IsInstalled(0));
    EXPECT_TRUE(t.IsInstalled(1));
    int32 index = -1;
    EXPECT_TRUE(t.IsInstalled(4, &index)); // the character set takes no part
    EXPECT_EQ(index, InstalledFonts().FindFace("DejaVu Sans Mono", kFontTypeTrueType));
    ASSERT_EQ(t.Replacements().size(), 2u);

    // A missing face is drawn with fontconfig's default (for its family: sans here).
    FontRecord rec;
    ASSERT_TRUE(t.GetFontRecord(2, rec));
    EXPECT_STREQ(rec.faceName, "DejaVu Sans");
    EXPECT_EQ(rec.fontType, kFontTypeTrueType);
    EXPECT_EQ(rec.pitchAndFamily, 0x22);
    EXPECT_EQ(rec.charSet, 0);
    EXPECT_EQ(t.Fonts().at(2).replaced, 1);
    ASSERT_TRUE(t.GetEntryRecord(2, rec, true));
    EXPECT_STREQ(rec.faceName, "Pml Missing Face");

    // A face stored as raster but installed as TrueType is not installed: its replacement is
    // the TrueType face.
    ASSERT_TRUE(t.GetFontRecord(3, rec));
    EXPECT_EQ(rec.fontType, kFontTypeTrueType);
    EXPECT_STREQ(rec.faceName, "DejaVu Sans");

    // Saving unchanged keeps the records as read.
    EXPECT_EQ(t.EncodeBlock(), asRead);

    // The replacement dialog works on a copy.
    CLogFontArray copy;
    copy.CopyFrom(t);
    EXPECT_EQ(copy.NextId(), 5);
    // A replacement can be changed for a font that has one; font 0 is installed, so it is refused.
    EXPECT_TRUE(copy.SetReplacement(2, Rec("DejaVu Serif", 0x12)));
    EXPECT_FALSE(copy.SetReplacement(0, Rec("DejaVu Serif", 0x12)));
    EXPECT_EQ(copy.FindFont(Rec("DejaVu Serif", 0x12), false), 2);
    EXPECT_FALSE(copy.MakePermanent(0)); // not replaced
    EXPECT_FALSE(copy.MakePermanent(9));
    // The replacement becomes the stored record and the mark is cleared. That is why a second call
    // fails and why GetEntryRecord with false finds nothing for this font any more.
    EXPECT_TRUE(copy.MakePermanent(2));
    EXPECT_FALSE(copy.MakePermanent(2));
    ASSERT_TRUE(copy.GetEntryRecord(2, rec, true));
    EXPECT_STREQ(rec.faceName, "DejaVu Serif");
    EXPECT_EQ(copy.Fonts().at(2).replaced, 0);
    EXPECT_FALSE(copy.GetEntryRecord(2, rec, false));
    CLogFontArray reread;
    ASSERT_EQ(reread.DecodeBlock(copy.EncodeBlock()), 0);
    ASSERT_TRUE(reread.GetFontRecord(2, rec));
    EXPECT_STREQ(rec.faceName, "DejaVu Serif"); // under the old id
    EXPECT_EQ(rec.pitchAndFamily, 0x12);
    t.CopyFrom(copy);
    // Copying back also takes over the cleared mark, so of the two replacements the one for font 3
    // remains.
    EXPECT_EQ(t.Replacements().size(), 1u);
}

TEST(LogFontArray, AFontDrawnUnchangedIsNotMarked)
{
    // With no installed list the check goes to the replacement search, which finds the face
    // drawn as stored (-1) and leaves the font alone.
    CFontArray none;
    CLogFontArray t;
    t.SetInstalledFonts(&none);
    const FontRecord sans = Rec("DejaVu Sans", 0x22);
    t.AddFont(&sans);
    EXPECT_FALSE(t.IsInstalled(0));
    FontMapElement found;
    auto dc = plat::Dc::CreateCompatible(nullptr);
    EXPECT_EQ(t.FindReplacement(0, found, *dc), -1);
    t.CheckFonts();
    EXPECT_TRUE(t.Replacements().empty());
    EXPECT_EQ(t.Fonts().at(0).replaced, 0);

    // With no TrueType face installed the default record is built in place.
    CLogFontArray fresh;
    fresh.SetInstalledFonts(&none);
    fresh.AddDefaultFont();
    FontRecord rec;
    ASSERT_TRUE(fresh.GetEntryRecord(0, rec, true));
    EXPECT_STREQ(rec.faceName, "Arial");
    // Without an installed face to take values from, the record has the default character set and
    // em size 0, where the first test got 2048.
    EXPECT_EQ(rec.charSet, plat::DEFAULT_CHARSET);
    EXPECT_EQ(rec.pitchAndFamily, 0x22);
    EXPECT_EQ(rec.emSize, 0);
}
