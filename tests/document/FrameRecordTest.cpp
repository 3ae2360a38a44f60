// The stored frame record: its golden bytes, the owned blocks, the older layouts, the relative
// pair of the clipboard, the swap pair, and damaged records.
#include "document/FUndef.h"

#include "../common/TestUtil.h"
#include "platform/Alerts.h"
#include "platform/FileIo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class FrameRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string path;
        ASSERT_EQ(plat::CreateUniqueFile(dir_.PathStd(), "frm", file_, path), 0);
    }
    // Closes the file before dir_ is destroyed, because members go only after TearDown.
    void TearDown() override { CloseFileHandle(file_); }

    // Reads the whole file from offset 0. An empty file gives an empty vector without a read,
    // since there is no buffer to read into.
    std::vector<uint8> Bytes()
    {
        int32 length = 0;
        EXPECT_EQ(GetFileLength(file_, &length), 0);
        std::vector<uint8> out(static_cast<size_t>(length));
        if (length > 0) { EXPECT_EQ(ReadFileAt(file_, 0, out.data(), length), 0); }
        return out;
    }
    // Cuts the file to nothing first, so a shorter record does not keep the tail of a longer one.
    // It leaves the position at 0, where a read at offset -1, the current position, then starts.
    void Put(const std::vector<uint8>& bytes)
    {
        EXPECT_EQ(SetFileLength(file_, 0), 0);
        EXPECT_EQ(WriteFileAt(file_, 0, bytes.data(), int32(bytes.size())), 0);
        EXPECT_EQ(SetFilePos(file_, kFromStart, 0), 0);
    }
    // After a read that began at 0 this is the number of bytes the record took.
    int32 Position()
    {
        int32 p = 0;
        EXPECT_EQ(GetFilePos(file_, &p), 0);
        return p;
    }

    pmltest::TempDir dir_;
    FileHandle file_ = kInvalidFileHandle;
};

// Stored low byte first, with negative values in two's complement: -1111 becomes the bytes A9 FB.
void Set16(std::vector<uint8>& b, size_t at, int32 v) { plat::StoreU16LE(&b[at], uint16(v)); }
void Set32(std::vector<uint8>& b, size_t at, int32 v) { plat::StoreU32LE(&b[at], uint32(v)); }

// The 394 bytes of a new frame at (300, -5), 50 x 20, turned 45 degrees.
std::vector<uint8> PlainRecord()
{
    // Three blocks follow each other: attributes in bytes 0 to 71, placement in 72 to 127 and
    // outline text in 128 to 393, so 72 + 56 + 266 = 394. Bytes not set below must be zero in the
    // stored record.
    std::vector<uint8> b(394, 0);
    Set32(b, 0, 300);
    Set32(b, 4, -5);
    // Height is stored before width, so 20 stands at offset 8 and 50 at offset 10.
    Set16(b, 8, 20);
    Set16(b, 10, 50);
    Set32(b, 12, 0x42340000); // 45.0f
    Set16(b, 20, 1);
    Set16(b, 22, 1);
    b[24] = 255;
    const uint8 bytes28[] = {15, 100, 0, 100, 0, 0, 0, 1, 0, 1, 1, 0};
    std::memcpy(&b[28], bytes28, sizeof bytes28);
    Set16(b, 40, 15);
    Set16(b, 42, 100);
    for (size_t at = 44; at <= 52; at += 2) Set16(b, at, -1111);
    // Placement at 72.
    b[72 + 14] = 8;
    b[72 + 15] = 1;
    b[72 + 16] = 1;
    b[72 + 18] = 1;
    b[72 + 19] = 1;
    Set16(b, 72 + 22, 3);
    Set16(b, 72 + 26, -1);
    // Outline text at 128.
    Set16(b, 128 + 4, 12);
    Set16(b, 128 + 8, 100);
    return b;
}

void MakePlain(CFUndef& f)
{
    // These values have to agree with the first fields of PlainRecord. Change both together.
    FrameGeometry& g = f.Attributes().geometry;
    g.x = 300;
    g.y = -5;
    g.height = 20;
    g.width = 50;
    g.angle = 45.0f;
}

TEST_F(FrameRecordTest, PlainFrameWritesTheGoldenBytes)
{
    CFUndef f;
    MakePlain(f);
    EXPECT_EQ(f.RecordSize(), 394);
    ASSERT_EQ(f.WriteRecord(file_, 0), 0);
    EXPECT_EQ(Bytes(), PlainRecord());

    CFUndef back;
    // A value the record does not hold, so the comparison below fails unless the read really
    // replaces the outline text.
    back.OutlineText().fontSize = 99;
    ASSERT_EQ(back.ReadRecord(file_, 0, 12), 0);
    EXPECT_EQ(Position(), 394);
    EXPECT_EQ(back.Attributes(), f.Attributes());
    EXPECT_EQ(back.Placement(), f.Placement());
    EXPECT_EQ(back.OutlineText(), f.OutlineText());
}

TEST_F(FrameRecordTest, PolygonComesBeforeTheGroupList)
{
    CFUndef f;
    MakePlain(f);
    f.PushGroupId(0x101);
    f.PushGroupId(0x202);
    // A 4-byte head with the point count, then 8 bytes for each point: 4 + 3 * 8 = 28.
    std::vector<uint8> poly(28, 0);
    Set16(poly, 0, 3);
    for (int i = 0; i < 6; ++i) Set32(poly, 4 + 4 * size_t(i), 10 * (i + 1));
    f.SetWrapPolygon(NewHandleFromBytes(poly.data(), poly.size()));
    const MemoryHandle list = f.GroupIdList();
    const MemoryHandle wrap = f.WrapPolygon();
    // The plain 394 bytes, 28 for the polygon and 8 for two group ids of 4 bytes each.
    EXPECT_EQ(f.RecordSize(), 430);
    ASSERT_EQ(f.WriteRecord(file_, 0), 0);
    EXPECT_EQ(f.GroupIdList(), list) << "the frame keeps its handles";
    EXPECT_EQ(f.WrapPolygon(), wrap);
    EXPECT_EQ(f.Placement().groupListSize, 0);

    std::vector<uint8> expected = PlainRecord();
    // The two sizes, at offsets 100 and 112, are what tells a reader how many bytes of owned
    // blocks stand between the placement and the outline text.
    Set32(expected, 72 + 28, 8);
    Set32(expected, 72 + 40, 28);
    expected.insert(expected.begin() + 128, poly.begin(), poly.end());
    const uint8 ids[] = {1, 1, 0, 0, 2, 2, 0, 0};
    // The list starts at 128 + 28 = 156, directly behind the polygon. Id 0x101 is stored as 1, 1,
    // 0, 0.
    expected.insert(expected.begin() + 156, ids, ids + 8);
    EXPECT_EQ(Bytes(), expected);

    CFUndef back;
    ASSERT_EQ(back.ReadRecord(file_, 0, 12), 0);
    EXPECT_EQ(back.WrapPolygonPointCount(), 3);
    // Index -1 gives the id pushed last, and 0 the one pushed first.
    EXPECT_EQ(back.GetGroupId(-1), 0x202);
    EXPECT_EQ(back.GetGroupId(0), 0x101);
    EXPECT_EQ(back.Placement().wrapPolygonSize, 0) << "sizes live in the stored copy only";
}

// A record of layout 10 or 11: the 68-byte attribute block.
std::vector<uint8> OldRecord(bool withOutlineText, int32 polygonSize, int32 listSize)
{
    // Starts from the current record and takes out 4 bytes, so attributes end at 68, placement at
    // 68 + 56 = 124, and the owned blocks go in there.
    std::vector<uint8> b = PlainRecord();
    // Links at old offsets 52..59, the reserved words at 60 and 64.
    b.erase(b.begin() + 52, b.begin() + 56);
    Set16(b, 52, 7);
    Set16(b, 54, 8);
    Set16(b, 56, 1);
    Set16(b, 58, 3);
    Set32(b, 60, 0x11111111);
    Set32(b, 64, 0x22222222);
    Set32(b, 68 + 28, listSize);
    Set32(b, 68 + 40, polygonSize);
    std::vector<uint8> blocks(size_t(polygonSize + listSize), 0);
    // Derives the point count from the size: 12 bytes give (12 - 4) / 8 = 1 point. A list of 8
    // bytes gets the ids 50 and 54.
    if (polygonSize >= 4) Set16(blocks, 0, (polygonSize - 4) / 8);
    for (int32 i = 0; i + 4 <= listSize; i += 4) Set32(blocks, size_t(polygonSize + i), 50 + i);
    b.insert(b.begin() + 124, blocks.begin(), blocks.end());
    // Layout 10 ends with the owned blocks, so the 266 bytes of outline text are cut off. In
    // layout 11 the font size lies 4 bytes into that text, which is 262 from the end.
    if (!withOutlineText) b.resize(b.size() - 266);
    else Set16(b, b.size() - 262, 30); // the outline text's font size
    return b;
}

TEST_F(FrameRecordTest, OlderLayoutsConvert)
{
    for (int32 layout : {10, 11}) {
        SCOPED_TRACE(layout);
        std::vector<uint8> rec = OldRecord(layout == 11, 12, 8);
        rec.push_back(0xEE); // what follows the record
        Put(rec);
        CFUndef f;
        f.Attributes().reserved62 = 0x5A5A;
        ASSERT_EQ(f.ReadRecord(file_, -1, layout), 0);
        // Layout 10 takes 144 bytes and layout 11 takes 410. Either way the read stops in front of
        // the extra 0xEE byte.
        EXPECT_EQ(Position(), layout == 10 ? 68 + 56 + 12 + 8 : 68 + 56 + 12 + 8 + 266);
        const FrameAttributes& a = f.Attributes();
        EXPECT_EQ(a.fitMode, 1);
        EXPECT_EQ(a.horizontalLink, 7);
        EXPECT_EQ(a.verticalLink, 8);
        EXPECT_EQ(a.horizontalLinkMode, 1);
        EXPECT_EQ(a.verticalLinkMode, 3);
        EXPECT_EQ(a.reserved62, 0x5A5A) << "not written by the conversion";
        EXPECT_EQ(a.reserved64, 0x11111111);
        EXPECT_EQ(a.reserved68, 0x22222222);
        EXPECT_EQ(a.fieldNumber, -1111);
        EXPECT_EQ(a.geometry.x, 300);
        EXPECT_EQ(f.WrapPolygonPointCount(), 1);
        EXPECT_EQ(f.GetGroupId(-1), 54);
        // Layout 10 stores no outline text, so the size stays at the 12 of a new frame. Layout 11
        // brings its own 30.
        EXPECT_EQ(f.OutlineText().fontSize, layout == 10 ? 12 : 30);
        EXPECT_EQ(f.OutlineText().shade, 100);
        EXPECT_EQ(f.OutlineText().text[0], 0);
    }
}

TEST_F(FrameRecordTest, RelativePairForTheClipboard)
{
    CFUndef f;
    f.Attributes().geometry.x = 130;
    f.Attributes().geometry.y = 70;
    f.Placement().frameId = 3;
    uint8 poly[12] = {1};
    f.SetWrapPolygon(NewHandleFromBytes(poly, sizeof poly));
    // The origin is subtracted in the stored copy only: 130 - 100 = 30 and 70 - 50 = 20, while the
    // frame itself stays where it was.
    ASSERT_EQ(f.WriteRecordRelative(file_, {100, 50}), 0);
    EXPECT_EQ(f.Attributes().geometry.x, 130);
    EXPECT_EQ(f.Attributes().geometry.y, 70);
    const std::vector<uint8> b = Bytes();
    EXPECT_EQ(int32(plat::LoadU32LE(&b[0])), 30);
    EXPECT_EQ(int32(plat::LoadU32LE(&b[4])), 20);

    // The relative pair takes no offset and works at the current position, so the file must be
    // wound back first.
    EXPECT_EQ(SetFilePos(file_, kFromStart, 0), 0);
    CFUndef g;
    g.Placement().frameId = 7;
    ASSERT_EQ(g.ReadRecordRelative(file_, {10, 10}), 0);
    // The stored offset plus the new origin: 30 + 10 = 40 and 20 + 10 = 30. The stored frame id 3
    // is not taken over, and the frame keeps its own 7.
    EXPECT_EQ(g.Attributes().geometry.x, 40);
    EXPECT_EQ(g.Attributes().geometry.y, 30);
    EXPECT_EQ(g.Placement().frameId, 7);
    EXPECT_EQ(g.WrapPolygon(), nullptr) << "a pasted frame has no wrap polygon";
    EXPECT_TRUE(g.IsChanging());
    EXPECT_EQ(g.ScreenBounds().left, 40);
}

TEST_F(FrameRecordTest, SwapPairRefusesTheCurrentPosition)
{
    CFUndef f;
    MakePlain(f);
    // ReadRecord takes -1 as the current position, but the swap pair refuses it with 1 and touches
    // neither file nor frame.
    EXPECT_EQ(f.WriteSwap(file_, -1), 1);
    EXPECT_TRUE(Bytes().empty()) << "nothing written";
    ASSERT_EQ(f.WriteSwap(file_, 6), 0);
    // The record begins at offset 6, and 6 + 394 = 400.
    EXPECT_EQ(Bytes().size(), 400u);
    CFUndef g;
    EXPECT_EQ(g.ReadSwap(file_, -1), 1);
    EXPECT_TRUE(g.IsDirty());
    ASSERT_EQ(g.ReadSwap(file_, 6), 0);
    EXPECT_FALSE(g.IsDirty());
    EXPECT_EQ(g.Attributes(), f.Attributes());
}

TEST_F(FrameRecordTest, DamagedRecordsAreRefusedAndChangeNothing)
{
    struct Case {
        const char* what;
        std::vector<uint8> bytes;
    };
    std::vector<Case> cases;
    // Damages one 32-bit field of an otherwise good record, so each case fails for a single
    // reason.
    auto with = [](size_t at, int32 v) {
        std::vector<uint8> b = PlainRecord();
        Set32(b, at, v);
        return b;
    };
    cases.push_back({"negative polygon size", with(72 + 40, -28)});
    cases.push_back({"negative list size", with(72 + 28, -4)});
    // Added to the block's offset of 128, this size no longer fits a signed 32-bit number, so a
    // plain sum of the two would wrap.
    cases.push_back({"polygon past the end", with(72 + 40, 0x7FFFFFF0)});
    // Eight bytes can still be read as the list, but the outline text then needs 136 to 401 and
    // the file ends at 394.
    cases.push_back({"list past the end", with(72 + 28, 8)});
    std::vector<uint8> shortHead = PlainRecord();
    // Leaves the attributes whole and cuts the placement after 28 of its 56 bytes. The 300-byte
    // case below cuts the outline text after 172 of 266.
    shortHead.resize(100);
    cases.push_back({"short head", shortHead});
    std::vector<uint8> shortText = PlainRecord();
    shortText.resize(300);
    cases.push_back({"short outline text", shortText});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.bytes);
        CFUndef f;
        // Marks on the frame that must outlast a refused read, so nothing may be taken over until
        // the whole record has proved readable.
        f.Attributes().fillColor = 6;
        f.PushGroupId(9);
        EXPECT_NE(f.ReadRecord(file_, 0, 12), 0);
        EXPECT_EQ(f.Attributes().fillColor, 6);
        EXPECT_EQ(f.GetGroupId(-1), 9);
        EXPECT_EQ(f.WrapPolygon(), nullptr);
    }
}

TEST_F(FrameRecordTest, ValuesFromAFileArePutInRange)
{
    std::vector<uint8> b = PlainRecord();
    Set32(b, 0, 5000000);
    Set32(b, 4, -2000000000);
    Set32(b, 12, 0x7FC00000); // NaN
    Set32(b, 16, 0x7F800000); // infinity
    // A wrap polygon claiming 9 points in 20 bytes, and a list of 6 bytes.
    Set32(b, 72 + 40, 20);
    Set32(b, 72 + 28, 6);
    // Twenty bytes of polygon and six of list. The id 77 fills the first four bytes of the list,
    // and the last two make no whole id.
    std::vector<uint8> blocks(26, 0);
    Set16(blocks, 0, 9);
    Set32(blocks, 20, 77);
    b.insert(b.begin() + 128, blocks.begin(), blocks.end());
    Put(b);
    CFUndef f;
    ASSERT_EQ(f.ReadRecord(file_, 0, 12), 0);
    const FrameGeometry& g = f.Attributes().geometry;
    // Coordinates are held between -1000000 and 1000000. An angle or length that is not a finite
    // number becomes 0.
    EXPECT_EQ(g.x, 1000000);
    EXPECT_EQ(g.y, -1000000);
    EXPECT_EQ(g.angle, 0.0f);
    EXPECT_EQ(g.length, 0.0f);
    EXPECT_EQ(f.WrapPolygonPointCount(), 2) << "(20 - 4) / 8";
    EXPECT_EQ(f.CountGroupIds(), 1) << "only whole ids count";
    EXPECT_EQ(f.GetGroupId(-1), 77);
    // The screen state must be computable from the corrected values.
    f.Recompute(true);
}

TEST_F(FrameRecordTest, UnknownLayoutSaysSoAndKeepsTheAttributes)
{
    plat::ScopedAlertRecorder alerts;
    std::vector<uint8> b = PlainRecord();
    b.erase(b.begin(), b.begin() + 72); // placement and outline text only
    Put(b);
    CFUndef f;
    f.Attributes().fillColor = 6;
    // An unknown layout counts as success: the result is 0 and an alert names the layout number.
    // No attributes are read from the file, so the fill colour set above stays.
    EXPECT_EQ(f.ReadRecord(file_, 0, 9), 0);
    EXPECT_EQ(f.Attributes().fillColor, 6);
    EXPECT_EQ(f.Placement().handleCount, 8);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_NE(alerts.recorder.Last().text.find("Incorrect document version."), std::string::npos);
    EXPECT_NE(alerts.recorder.Last().text.find("9"), std::string::npos);
}

} // namespace
