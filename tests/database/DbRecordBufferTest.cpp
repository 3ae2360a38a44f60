#include "database/DbRecordBuffer.h"

#include "database/MemoFile.h"
#include "support/MemoryHandle.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>

namespace {

std::string Text(const DbRecordBuffer& r, int32 position)
{
    std::string s;
    r.GetFieldText(position, s);
    return s;
}

// The value of a field as a string; "<null>" for no handle. Frees the handle. The bytes
// GetFieldValueBytes gives, made without a handle, are the same (none for no handle).
std::string Value(DbRecordBuffer& r, int32 position, bool flatten = false)
{
    int32 length = -1;
    MemoryHandle h = r.GetFieldValue(position, &length, flatten, nullptr, nullptr);
    const std::string bytes = r.GetFieldValueBytes(position, flatten, nullptr, nullptr);
    if (!h) {
        EXPECT_EQ(bytes, "");
        return "<null>";
    }
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(HandleBytes(h)), size_t(length)));
    EXPECT_EQ(GetHandleSize(h), length);
    std::string s(reinterpret_cast<const char*>(HandleBytes(h)), size_t(length));
    DisposeHandle(&h);
    return s;
}

} // namespace

TEST(RecordBuffer, BlankRecordBytes)
{
    DbRecordBuffer r;
    EXPECT_EQ(r.MaxSize(), 1956);
    EXPECT_EQ(r.GetImageSize(), 37);
    const uint8* img = r.Image();
    EXPECT_EQ(img[0], 0xFC);
    EXPECT_EQ(img[1], 0x40);
    EXPECT_EQ(img[2], 28);
    for (int32 i = 3; i < r.MaxSize(); ++i) ASSERT_EQ(img[i], 0) << i;

    // The record file keeps the counts big-endian.
    uint8 head[37];
    std::memcpy(head, img, sizeof head);
    RecordHeadToFileOrder(head);
    const uint8 fileHead[8] = {0xFC, 0x40, 0x00, 0x1C, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(head, fileHead, 8), 0);
    RecordHeadToMemoryOrder(head);
    EXPECT_EQ(std::memcmp(head, img, sizeof head), 0);

    // Clear zeroes everything written before.
    r.SetFieldText(kFieldCity, "Oslo");
    r.SetSpareCount(12);
    r.Clear();
    EXPECT_EQ(r.GetImageSize(), 37);
    EXPECT_EQ(r.Flags(), kRecordBlank);
    for (int32 i = 3; i < r.MaxSize(); ++i) ASSERT_EQ(r.Image()[i], 0) << i;
}

TEST(RecordBuffer, SetFieldTextTable)
{
    struct Case {
        const char* name;
        int32 spare;
        std::string text;
        bool changed;
        int32 spareAfter;
        bool mustMove;
    };
    const Case cases[] = {
        {"same", 0, "Smith", false, 0, false},
        {"same length, other bytes", 0, "Smyth", true, 0, false},
        {"longer within the spare bytes", 10, "Smithers", true, 7, false},
        {"shorter", 10, "Sm", true, 13, false},
        {"beyond the spare bytes", 2, "Smithsonian", true, 0, true},
        {"cut to the width", 40, std::string(45, 'w'), true, 15, false},
    };
    for (const Case& c : cases) {
        DbRecordBuffer r;
        r.SetFieldText(kFieldFirstName, "Ann");
        r.SetFieldText(kFieldLastName, "Smith");
        r.SetFieldText(kFieldCity, "Oslo");
        r.SetFlags(0);
        r.SetSpareCount(c.spare);
        const int32 sizeBefore = r.GetImageSize();

        r.SetFieldText(kFieldLastName, c.text);
        EXPECT_EQ(r.HasFlag(kRecordChanged), c.changed) << c.name;
        EXPECT_EQ(r.SpareCount(), c.spareAfter) << c.name;
        EXPECT_EQ(r.HasFlag(kRecordMustMove), c.mustMove) << c.name;
        const std::string stored = c.text.substr(0, 30);
        EXPECT_EQ(Text(r, kFieldLastName), stored) << c.name;
        EXPECT_EQ(r.GetFieldLength(kFieldLastName), int32(stored.size()));
        // The neighbours keep their texts wherever the record moved them.
        EXPECT_EQ(Text(r, kFieldFirstName), "Ann") << c.name;
        EXPECT_EQ(Text(r, kFieldCity), "Oslo") << c.name;
        EXPECT_EQ(r.GetFieldOffset(kFieldCity), 3 + int32(stored.size())) << c.name;
        if (!c.mustMove) {
            EXPECT_EQ(r.GetImageSize(), sizeBefore) << c.name;
        }
    }
}

// A text of 2 GB or more (a mapping of zero pages, never touched past the width) is cut to the
// field's width as a short one is.
TEST(RecordBuffer, ATextOfGigabytesIsCutToTheWidth)
{
    const size_t mapped = (size_t(1) << 32) + 4096;
    void* pages = mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    for (const size_t size : {size_t(1) << 31, (size_t(1) << 32) + 5}) {
        DbRecordBuffer r;
        r.SetFieldText(kFieldCity, "Oslo");
        r.SetFieldText(kFieldLastName, std::string_view(static_cast<const char*>(pages), size));
        EXPECT_EQ(Text(r, kFieldLastName), std::string(30, '\0')) << size;
        EXPECT_EQ(Text(r, kFieldCity), "Oslo") << size;
    }
    munmap(pages, mapped);
}

TEST(RecordBuffer, SetFieldTextAfterTheImageWasWrittenDirectly)
{
    // A record set field by field knows where its texts start; an image written through Image()
    // (as a scan reads into it) is counted again.
    DbRecordBuffer other;
    other.SetFieldText(kFieldFirstName, "Ann");
    other.SetFieldText(kFieldLastName, "Smith");
    other.SetFieldText(kFieldCity, "Oslo");
    DbRecordBuffer r;
    r.SetFieldText(kFieldCompany, "Acme");
    r.SetFieldText(kFieldLastName, "Lee");
    std::memcpy(r.Image(), std::as_const(other).Image(), size_t(other.GetImageSize()));
    r.SetFieldText(kFieldStreet, "1 Main St");
    r.SetFieldText(kFieldLastName, "Smithers");
    EXPECT_EQ(Text(r, kFieldFirstName), "Ann");
    EXPECT_EQ(Text(r, kFieldLastName), "Smithers");
    EXPECT_EQ(Text(r, kFieldStreet), "1 Main St");
    EXPECT_EQ(Text(r, kFieldCity), "Oslo");
    EXPECT_EQ(r.GetFieldOffset(kFieldCity), 3 + 8 + 9);
}

TEST(RecordBuffer, HeadChecks)
{
    DbRecordBuffer r;
    r.SetFieldText(kFieldState, "NY");
    r.SetSpareCount(5);
    uint8 good[37];
    std::memcpy(good, r.Image(), sizeof good);
    EXPECT_EQ(GetRecordSize(good), 37 + 2 + 5);
    EXPECT_TRUE(IsValidRecordHead(good));

    struct Case {
        const char* name;
        int32 offset;
        uint8 value;
    };
    const Case bad[] = {
        {"start byte", 0, 0xFB},
        {"field count", 2, 27},
        {"negative spare count", 7, 0x80},
        {"length beyond the width", 8 + kFieldState - 1, 5},
        {"larger than any record", 6, 0x10},
    };
    for (const Case& c : bad) {
        uint8 head[37];
        std::memcpy(head, good, sizeof head);
        head[c.offset] = c.value;
        EXPECT_FALSE(IsValidRecordHead(head)) << c.name;
    }
    uint8 huge[37];
    std::memcpy(huge, good, sizeof huge);
    huge[4] = huge[5] = huge[6] = 0xFF;
    huge[7] = 0x7F; // spare count INT32_MAX
    EXPECT_EQ(GetRecordSize(huge), INT32_MAX);
}

TEST(RecordBuffer, HeadChecksAgreeWithTheFieldWidthsAndLengths)
{
    // Each field's length at its width is sound and one more is not, whatever the others hold.
    DbRecordBuffer r;
    uint8 head[37];
    for (int32 id = 1; id <= kRecordFieldCount; ++id) {
        std::memcpy(head, r.Image(), sizeof head);
        const int32 width = GetFieldWidth(id);
        head[8 + id - 1] = uint8(width);
        EXPECT_EQ(ValidRecordSize(head), 37 + width) << id;
        if (width < 255) {
            head[8 + id - 1] = uint8(width + 1);
            EXPECT_EQ(ValidRecordSize(head), -1) << id;
        }
    }
    // Random sound heads: the size and every field's offset are the sums of the lengths.
    std::mt19937 rng(3);
    for (int32 round = 0; round < 200; ++round) {
        std::memcpy(head, r.Image(), sizeof head);
        int32 sum = 0;
        for (int32 id = 1; id <= kRecordFieldCount; ++id) {
            const int32 length = int32(rng() % uint32(GetFieldWidth(id) + 1)) * int32(rng() % 3 != 0);
            head[8 + id - 1] = uint8(length);
            sum += length;
        }
        const int32 size = 37 + sum;
        ASSERT_EQ(ValidRecordSize(head, 700), size <= 700 ? size : -1);
        if (size > r.MaxSize()) continue;
        DbRecordBuffer loaded;
        loaded.AssignImage(head, sizeof head, false);
        int32 before = 0;
        for (int32 id = 1; id <= kRecordFieldCount; ++id) {
            ASSERT_EQ(loaded.GetFieldOffset(id), before) << id;
            before += head[8 + id - 1];
        }
        ASSERT_EQ(loaded.GetImageSize(), size);
    }
}

TEST(RecordBuffer, ImagesTakenInLeaveNoBytesOfTheOldOnesBehind)
{
    DbRecordBuffer longer;
    longer.SetFieldText(kFieldStreet, std::string(90, 's'));
    DbRecordBuffer shorter;
    shorter.SetFieldText(kFieldCity, "Oslo");
    auto zeroAfterImage = [](const DbRecordBuffer& b) {
        for (int32 i = b.GetImageSize(); i < b.MaxSize(); ++i) {
            if (b.Image()[i] != 0) return false;
        }
        return true;
    };
    // Copied or assigned over a longer image, and after bytes were written past the image
    // through Image(), a buffer holds the new image and zeros after it.
    for (int32 way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        DbRecordBuffer b;
        b.CopyFrom(longer);
        if (way == 2) std::memset(b.Image() + 1000, 'x', 500);
        if (way == 0) b.CopyFrom(shorter);
        else b.AssignImage(std::as_const(shorter).Image(), shorter.GetImageSize(), false);
        EXPECT_EQ(Text(b, kFieldCity), "Oslo");
        EXPECT_EQ(b.GetImageSize(), shorter.GetImageSize());
        EXPECT_TRUE(zeroAfterImage(b));
        // A field that grows takes in zeros.
        b.SetFieldText(kFieldCompany, "Acme");
        EXPECT_TRUE(zeroAfterImage(b));
        b.Clear();
        EXPECT_TRUE(zeroAfterImage(b));
        EXPECT_EQ(b.GetImageSize(), 37);
    }
    // In file order the head is turned.
    uint8 file[64];
    std::memcpy(file, std::as_const(shorter).Image(), size_t(shorter.GetImageSize()));
    RecordHeadToFileOrder(file);
    DbRecordBuffer b;
    b.AssignImage(file, shorter.GetImageSize(), true);
    EXPECT_EQ(std::memcmp(std::as_const(b).Image(), std::as_const(shorter).Image(), size_t(b.MaxSize())), 0);
}

TEST(RecordBuffer, DamagedLengthsStayInsideTheImage)
{
    // Lengths that no record can have (as a damaged file gives them): every accessor stays
    // within the image (the sanitizer build reports any byte outside).
    DbRecordBuffer r;
    std::memset(r.Image() + 8, 255, 28);
    EXPECT_LE(r.GetImageSize(), r.MaxSize());
    int32 total = 0;
    for (int32 id = 1; id <= 28; ++id) {
        total += int32(Text(r, id).size());
        (void)Value(r, id, true);
    }
    EXPECT_EQ(total, r.MaxSize() - 37);
    r.SetFieldText(kFieldImagePath, std::string(255, 'p'));
    r.SetFieldText(kFieldCategories, "1");
    r.SetFieldText(kFieldDate, "");
    EXPECT_LE(r.GetImageSize(), r.MaxSize());

    // Positions outside 1-28 are refused.
    r.SetFieldText(0, "x");
    r.SetFieldText(29, "x");
    EXPECT_EQ(Text(r, 0), "");
    EXPECT_EQ(Value(r, 29), "<null>");
    EXPECT_EQ(r.Descriptor(-5).width, 0);
    EXPECT_EQ(r.Descriptor(kFieldNotes).kind, kFieldKindMemo);
}

TEST(RecordBuffer, ValuesOfEachKind)
{
    DbRecordBuffer r;

    // Categories: empty reads as fourteen zeros; '0'/'1' text and integers set the bits.
    EXPECT_EQ(Value(r, kFieldCategories), "00000000000000");
    r.SetFieldValue(kFieldCategories, "0101", DbRecordBuffer::kValueText, 0, 0);
    EXPECT_EQ(r.GetCategoryBits(), 10u);
    EXPECT_EQ(Text(r, kFieldCategories), "10");
    const int32 bits = 0x2001;
    r.SetFieldValue(kFieldCategories, &bits, DbRecordBuffer::kValueInteger, 0, 0);
    EXPECT_EQ(Value(r, kFieldCategories), "10000000000001");
    r.SetCategoryBits(0);
    EXPECT_EQ(Text(r, kFieldCategories), "0");

    // Dates: typed in the buffer's order, stored as yyyymmdd, shown in the order again.
    r.SetFieldValue(kFieldDate, "12/31/2007", DbRecordBuffer::kValueText, 0, 0);
    EXPECT_EQ(Text(r, kFieldDate), "20071231");
    EXPECT_EQ(Value(r, kFieldDate), "12/31/2007");
    r.SetDateOrder(1);
    EXPECT_EQ(Value(r, kFieldDate), "31/12/2007");
    r.SetDateOrder(kDateOrderStored);
    EXPECT_EQ(Value(r, kFieldDate), "20071231");
    r.SetFieldValue(kFieldDate, "20080101", DbRecordBuffer::kValueText, 0, 0);
    EXPECT_EQ(Text(r, kFieldDate), "20080101");

    // Texts: empty gives null; from bytes, handles and integers; cut at 255 and at the width.
    EXPECT_EQ(Value(r, kFieldCompany), "<null>");
    r.SetFieldValue(kFieldCompany, "Line 1\r\nLine\t2", 14, 0, 0);
    EXPECT_EQ(Value(r, kFieldCompany), "Line 1\r\nLine\t2");
    EXPECT_EQ(Value(r, kFieldCompany, true), "Line 1  Line 2");
    MemoryHandle h = NewHandle(300);
    std::memset(HandleBytes(h), 'i', 300);
    r.SetFieldValue(kFieldImagePath, h, DbRecordBuffer::kValueHandle, 0, 0);
    EXPECT_EQ(Text(r, kFieldImagePath), std::string(255, 'i'));
    r.SetFieldValue(kFieldState, h, DbRecordBuffer::kValueHandle, 0, 0);
    EXPECT_EQ(Text(r, kFieldState), "iiii");
    ASSERT_NE(h, nullptr); // a caller's handle stays the caller's
    DisposeHandle(&h);
    const int32 number = -42;
    r.SetFieldValue(kFieldPhone1, &number, DbRecordBuffer::kValueInteger, 0, 0);
    EXPECT_EQ(Text(r, kFieldPhone1), "-42");
}

TEST(RecordBuffer, MemoOffsets)
{
    DbRecordBuffer r;
    r.SetMemoOffset(kFieldNotes, 0);
    EXPECT_EQ(r.GetFieldLength(kFieldNotes), 0); // an empty field stays empty for 0
    r.SetMemoOffset(kFieldNotes, 123456);
    EXPECT_EQ(Text(r, kFieldNotes), "123456");
    EXPECT_EQ(r.GetMemoOffset(kFieldNotes), 123456);
    r.SetMemoOffset(kFieldNotes, 0);
    EXPECT_EQ(Text(r, kFieldNotes), "0");
    r.SetMemoOffset(kFieldLastName, 5); // not a memo field
    EXPECT_EQ(Text(r, kFieldLastName), "");
    r.SetFieldText(kFieldLastName, "77");
    EXPECT_EQ(r.GetMemoOffset(kFieldLastName), 0);

    DbRecordBuffer copy;
    copy.CopyFrom(r);
    EXPECT_EQ(std::memcmp(copy.Image(), r.Image(), size_t(r.MaxSize())), 0);
}

namespace {

// A record buffer on a memo file of its own.
class RecordMemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(MakePathSpec(dir_.FileStd("Addresses.mbl").c_str(), &spec_), 0);
        ASSERT_EQ(memo_.Create(&spec_), 0);
        r_.SetMemoFile(&memo_);
    }
    bool Set(int32 field, const std::string& data, int32 kind)
    {
        return r_.SetFieldValue(field, data.data(), int32(data.size()), kind, 7);
    }

    pmltest::TempDir dir_;
    PathSpec spec_{};
    H_CFileMemo memo_;
    DbRecordBuffer r_;
};

} // namespace

TEST_F(RecordMemoTest, NotesAndImageLiveInTheMemoFile)
{
    ASSERT_TRUE(Set(kFieldNotes, "Line 1\r\nLine\t2", kMemoKindText));
    EXPECT_EQ(Text(r_, kFieldNotes), "16");
    EXPECT_EQ(r_.GetFieldLength(kFieldNotes), 14);
    EXPECT_EQ(r_.GetMemoSize(kFieldNotes), 14);
    EXPECT_EQ(Value(r_, kFieldNotes), "Line 1\r\nLine\t2");
    EXPECT_EQ(Value(r_, kFieldNotes, true), "Line 1  Line 2");

    const std::string picture = "\x89PNG\r\n\x1A\n\tdata";
    ASSERT_TRUE(Set(kFieldImage, picture, kMemoKindPicture));
    int32 kind = 0;
    int32 extra = 0;
    int32 length = 0;
    MemoryHandle h = r_.GetFieldValue(kFieldImage, &length, true, &kind, &extra);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandleBytes(h)), size_t(length)), picture); // not flattened
    EXPECT_EQ(kind, kMemoKindPicture);
    EXPECT_EQ(extra, 7);
    DisposeHandle(&h);

    // The same size is rewritten in place; another size moves and frees the old block.
    const int32 notes = r_.GetMemoOffset(kFieldNotes);
    ASSERT_TRUE(Set(kFieldNotes, "14 more bytes.", kMemoKindText));
    EXPECT_EQ(r_.GetMemoOffset(kFieldNotes), notes);
    ASSERT_TRUE(Set(kFieldNotes, "a longer text than before", kMemoKindText));
    EXPECT_NE(r_.GetMemoOffset(kFieldNotes), notes);
    EXPECT_EQ(memo_.GetFreeBytes(), 16 + 14);
    EXPECT_EQ(Value(r_, kFieldNotes), "a longer text than before");

    // An integer goes in as its decimal text; a null or empty value frees the block and stores 0.
    const int32 number = 1234;
    ASSERT_TRUE(r_.SetFieldValue(kFieldNotes, &number, DbRecordBuffer::kValueInteger, kMemoKindText, 0));
    EXPECT_EQ(Value(r_, kFieldNotes), "1234");
    ASSERT_TRUE(r_.SetFieldValue(kFieldNotes, nullptr, DbRecordBuffer::kValueHandle, 0, 0));
    EXPECT_EQ(Text(r_, kFieldNotes), "0");
    EXPECT_EQ(Value(r_, kFieldNotes), "<null>");
    ASSERT_TRUE(Set(kFieldImage, "", kMemoKindPicture));
    EXPECT_EQ(Text(r_, kFieldImage), "0");
    EXPECT_EQ(memo_.GetFreeBytes(), memo_.FileSize() - 16); // everything is free again
}

TEST_F(RecordMemoTest, ABlockOfTheWrongKindIsLetGo)
{
    const std::string picture(40, 'p');
    const int32 offset = memo_.WriteNewBlock(picture.data(), int32(picture.size()), kMemoKindPicture, 0);
    r_.SetMemoOffset(kFieldNotes, offset);
    int32 kind = 0;
    EXPECT_EQ(r_.ReadMemo(kFieldNotes, &kind, nullptr), nullptr);
    EXPECT_EQ(kind, DbRecordBuffer::kMemoWrongKind);
    EXPECT_EQ(Text(r_, kFieldNotes), "0");
    EXPECT_EQ(memo_.ReadBlock(offset, nullptr, nullptr, nullptr), 40); // the block itself stays
}

TEST_F(RecordMemoTest, AReferenceWhereTheMemoFileHoldsNoBlockIsReportedAndNeverReadAsNotes)
{
    // Another database's memo file, whose second note the record points at: 16 + 26 = 42.
    pmltest::TempDir otherDir;
    PathSpec otherSpec{};
    ASSERT_EQ(MakePathSpec(otherDir.FileStd("Other.mbl").c_str(), &otherSpec), 0);
    H_CFileMemo other;
    ASSERT_EQ(other.Create(&otherSpec), 0);
    ASSERT_EQ(other.WriteNewBlock("other note", 10, kMemoKindText, 0), 16);
    const std::string foreign = "the other database's second note";
    const int32 foreignOffset = other.WriteNewBlock(foreign.data(), int32(foreign.size()), kMemoKindText, 0);
    ASSERT_EQ(foreignOffset, 42);

    // This memo file: a picture of 100 bytes from 16 on, so 42 lies inside its data; then two
    // notes freed, one free block whose second note's old header is still in it.
    const std::string picture(100, 'p');
    ASSERT_EQ(memo_.WriteNewBlock(picture.data(), 100, kMemoKindPicture, 0), 16);
    const int32 freedFirst = memo_.WriteNewBlock("freed note", 10, kMemoKindText, 0);
    const int32 freedSecond = memo_.WriteNewBlock("freed second", 12, kMemoKindText, 0);
    ASSERT_EQ(memo_.FreeBlock(freedFirst), 0);
    ASSERT_EQ(memo_.FreeBlock(freedSecond), 0);
    ASSERT_EQ(memo_.FreeBlockAt(0).offset, freedFirst); // merged into one
    const int32 end = memo_.FileSize();

    struct Case {
        const char* what;
        int32 offset;
    } cases[] = {
        {"the other file's block, inside a picture here", foreignOffset},
        {"past the end of the memo file", end + 100},
        {"a header that runs past the end", end - 8},
        {"a freed note's header inside a free block", freedSecond},
        {"before the first block", 4},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> before = pmltest::ReadAll(dir_.File("Addresses.mbl"));
        r_.SetMemoOffset(kFieldNotes, c.offset);
        int32 kind = 0;
        EXPECT_EQ(r_.ReadMemo(kFieldNotes, &kind, nullptr), nullptr) << c.what;
        EXPECT_EQ(kind, DbRecordBuffer::kMemoDamagedReference) << c.what;
        std::string bytes = "left over";
        EXPECT_EQ(r_.ReadMemoBytes(kFieldNotes, bytes, &kind), 0) << c.what;
        EXPECT_TRUE(bytes.empty()) << c.what << ": " << bytes;
        EXPECT_EQ(kind, DbRecordBuffer::kMemoDamagedReference) << c.what;
        EXPECT_EQ(r_.GetMemoSize(kFieldNotes), 0) << c.what;
        // The reference is kept (the right memo file may come back), and nothing was written.
        EXPECT_EQ(r_.GetMemoOffset(kFieldNotes), c.offset) << c.what;
        EXPECT_EQ(pmltest::ReadAll(dir_.File("Addresses.mbl")), before) << c.what;

        // Clearing the field frees nothing; new notes go into a block of their own and leave
        // what lies at the old place as it was.
        r_.ClearMemoField(kFieldNotes, true);
        EXPECT_EQ(pmltest::ReadAll(dir_.File("Addresses.mbl")), before) << c.what;
        r_.SetMemoOffset(kFieldNotes, c.offset);
        ASSERT_TRUE(Set(kFieldNotes, "typed anew", kMemoKindText)) << c.what;
        EXPECT_NE(r_.GetMemoOffset(kFieldNotes), c.offset) << c.what;
        EXPECT_EQ(Value(r_, kFieldNotes), "typed anew") << c.what;
        std::string problem;
        EXPECT_TRUE(memo_.CheckChain(&problem)) << c.what << ": " << problem;
        r_.ClearMemoField(kFieldNotes, true);
    }
    // The picture the other file's offset fell into is whole.
    int32 kind = 0;
    std::string bytes;
    ASSERT_EQ(memo_.ReadBlockBytes(16, bytes, &kind, nullptr), 0);
    EXPECT_EQ(bytes, picture);
}

TEST_F(RecordMemoTest, ClearingMemoFields)
{
    ASSERT_TRUE(Set(kFieldNotes, "notes", kMemoKindText));
    ASSERT_TRUE(Set(kFieldImage, "image", kMemoKindPicture));
    DbRecordBuffer copy;
    copy.CopyFrom(r_);
    r_.ClearMemoFields(false);
    EXPECT_EQ(Text(r_, kFieldNotes), "0");
    EXPECT_EQ(Text(r_, kFieldImage), "0");
    EXPECT_EQ(memo_.GetFreeBytes(), 0); // the blocks belong to the copy now

    copy.SetMemoFile(&memo_);
    copy.ClearMemoField(kFieldNotes, true);
    EXPECT_EQ(Text(copy, kFieldNotes), "0");
    EXPECT_EQ(memo_.GetFreeBytes(), 21);
    DbRecordBuffer blank;
    blank.ClearMemoFields(true);
    EXPECT_EQ(Text(blank, kFieldNotes), ""); // an empty field stays empty
}

TEST_F(RecordMemoTest, AWriteThatCannotBeMadeKeepsTheOldReference)
{
    ASSERT_TRUE(Set(kFieldNotes, "kept", kMemoKindText));
    memo_.Close(); // the memo file is gone
    EXPECT_FALSE(Set(kFieldNotes, "other text", kMemoKindText));
    EXPECT_EQ(Text(r_, kFieldNotes), "16");
    EXPECT_FALSE(r_.WriteMemo(kFieldNotes, nullptr, 0, 0));
    EXPECT_EQ(Text(r_, kFieldNotes), "16");
    EXPECT_FALSE(Set(kFieldImage, "new", kMemoKindPicture));
    EXPECT_EQ(Text(r_, kFieldImage), "");

    DbRecordBuffer alone; // no memo file at all
    EXPECT_FALSE(alone.SetFieldValue(kFieldNotes, "x", DbRecordBuffer::kValueText, kMemoKindText, 0));
    EXPECT_EQ(alone.GetFieldLength(kFieldNotes), 0);
}
