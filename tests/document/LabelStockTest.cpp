// The label-stock record: defaults, its stored form, version-tolerant reading, the text helpers,
// the file error texts and the measurement units.
#include "document/LabelStock.h"

#include "tests/common/TestUtil.h"
#include "tests/support/FileTestFolder.h"
#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "support/FileLayer.h"
#include "support/FileObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every field differs from what a fresh record holds, so a field that was not written or read back
// shows up as a default. The pitches agree with the sizes and gaps: 1.5 + 0.01 = 1.51 and 2.5 +
// 0.1 = 2.6.
TLabel_2 SampleLabel()
{
    TLabel_2 label;
    SetLabelText(label.itemNumber, kLabelItemNumberSize, "A2100.5");
    SetLabelText(label.category, kLabelCategorySize, "Address Labels (A4)");
    SetLabelText(label.name, kLabelNameSize, "Address Labels 63.5 x 38.1 mm, 21 per sheet, White");
    SetLabelText(label.type, kLabelTypeSize, "Label");
    label.width = 2.5;
    label.height = 1.5;
    label.topMargin = 0.59;
    label.leftMargin = 0.28;
    label.verticalSpacing = 0.01;
    label.horizontalSpacing = 0.1;
    label.verticalPitch = 1.51;
    label.horizontalPitch = 2.6;
    label.cornerRadius = 0.125;
    label.across = 3;
    label.down = 7;
    label.unit = kUnitCentimeters;
    label.recent = 1;
    return label;
}

std::vector<unsigned char> StoredRecord(const TLabel_2& label, int32 length)
{
    plat::ByteWriter out;
    // The length is written as given while the fields that follow always take 313 bytes, so a test
    // can make the two disagree.
    out.I32LE(length);
    EncodeLabelStockFields(label, out);
    return out.Take();
}

// The base class supplies the folder. The path and the spec name the same file in it: the path is
// for writing and reading raw bytes, the spec for the file object under test. The alert recorder
// is there from the start, so a test can also check that nothing was shown.
class LabelStockFile : public FileTestFolder {
protected:
    // Writes the bytes to a file and opens it for reading.
    void OpenWith(const std::vector<unsigned char>& bytes)
    {
        // A failed assertion leaves only this helper, and the test then goes on with a file that
        // may not be open.
        ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), bytes));
        file.SetPathSpec(&spec);
        ASSERT_EQ(file.Open(plat::kAccessRead), 0);
    }

    std::string path = dir.FileStd("label.bin");
    PathSpec spec = Spec("label.bin");
    H_CFile file;
    plat::ScopedAlertRecorder alerts;
};

} // namespace

// These values matter beyond new records: when a stored record is too short for a field, the field
// keeps what is listed here. The gaps are 0, so each pitch equals the label size.
TEST(LabelStock, FreshRecordIsTwoByThreeAndAHalfInches)
{
    TLabel_2 label;
    EXPECT_EQ(label.width, 2.0);
    EXPECT_EQ(label.height, 3.5);
    EXPECT_EQ(label.topMargin, 0.5);
    EXPECT_EQ(label.leftMargin, 0.75);
    EXPECT_EQ(label.verticalSpacing, 0.0);
    EXPECT_EQ(label.horizontalSpacing, 0.0);
    EXPECT_EQ(label.verticalPitch, 3.5);
    EXPECT_EQ(label.horizontalPitch, 2.0);
    EXPECT_EQ(label.cornerRadius, 0.0);
    EXPECT_EQ(label.across, 2);
    EXPECT_EQ(label.down, 5);
    EXPECT_EQ(label.unit, kUnitInches);
    EXPECT_EQ(label.recent, 0);
    EXPECT_STREQ(label.itemNumber, "");
    EXPECT_STREQ(label.name, "");
}

TEST(LabelStock, ClearAndCopyLeaveTheStoredLengthAlone)
{
    TLabel_2 label = SampleLabel();
    label.storedLength = 400;
    label.Clear();
    // The stored length describes the record in the file, not the label, so neither clearing nor
    // copying touches it.
    EXPECT_EQ(label.storedLength, 400);
    EXPECT_STREQ(label.category, "");
    // A cleared record is not a fresh one: sizes and counts become 0 and the unit becomes points,
    // whereas a fresh record is 2 by 3.5 inches.
    EXPECT_EQ(label.width, 0.0);
    EXPECT_EQ(label.unit, kUnitPoints);
    EXPECT_EQ(label.across, 0);

    label.Copy(SampleLabel());
    EXPECT_TRUE(label.Equals(SampleLabel()));
    EXPECT_EQ(label.storedLength, 400);
}

TEST_F(LabelStockFile, WrittenRecordIs317BytesAndReadsBack)
{
    file.SetPathSpec(&spec);
    ASSERT_EQ(file.Create(plat::kAccessReadWrite), 0);
    const TLabel_2 written = SampleLabel();
    ASSERT_EQ(written.Write(file), 0);
    // The file is closed before its bytes are read by path, so the check sees what has reached the
    // file.
    ASSERT_EQ(file.Close(), 0);

    std::vector<unsigned char> bytes = pmltest::ReadAll(QString::fromStdString(path));
    ASSERT_EQ(bytes.size(), 317u);
    // The length leaves out its own four bytes: 4 + 313 = 317.
    EXPECT_EQ(plat::LoadU32LE(bytes.data()), 313u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4])), "A2100.5");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20])), "Address Labels (A4)");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[213])), "Label");
    // The fields follow each other without gaps: item number at 4 (16 bytes), category at 20 (64),
    // name at 84 (129) and type at 213 (16). The name's last byte is therefore 84 + 129 - 1 = 212.
    EXPECT_EQ(bytes[212], 0); // the name field ends in a zero
    plat::ByteReader at(bytes.data(), bytes.size());
    // The nine sizes start at 4 + 16 + 64 + 129 + 16 = 229, each 8 bytes long. The corner radius
    // is the ninth, at 229 + 8 * 8 = 293.
    at.Seek(229);
    EXPECT_EQ(at.F64LE(), 2.5); // width
    at.Seek(293);
    EXPECT_EQ(at.F64LE(), 0.125); // corner radius
    // The reader moves on with each value, so the four whole numbers are read from 301 on without
    // another seek, up to the end at 317.
    EXPECT_EQ(at.I32LE(), 3);     // across
    EXPECT_EQ(at.I32LE(), 7);     // down
    EXPECT_EQ(at.I32LE(), kUnitCentimeters);
    EXPECT_EQ(at.I32LE(), 1); // recent

    ASSERT_EQ(file.Open(plat::kAccessRead), 0);
    TLabel_2 read;
    EXPECT_EQ(read.Read(file), 0);
    EXPECT_TRUE(read.Equals(written));
    EXPECT_EQ(read.storedLength, 313);
    EXPECT_EQ(file.GetPosition(), 317);
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

// Records of other lengths: only fields wholly inside the stored length are read, and the file
// is left right after the stored record so that the next record is read from its start.
TEST_F(LabelStockFile, StoredLengthDecidesWhatIsRead)
{
    struct Case {
        int32 length;
        bool nameRead;
        bool widthRead;
        bool recentRead;
    };
    // The four texts take 225 bytes, so a length of 225 ends right after them, and 228 holds only
    // 3 of the 8 bytes of the width, which is then not read. At 100 the item number and category
    // are whole, 16 + 64 = 80, but the name is cut and stays empty. At 400 there are 87 bytes more
    // than the fields need, and they are skipped.
    const Case cases[] = {
        {313, true, true, true},   {400, true, true, true},    {225, true, false, false},
        {228, true, false, false}, {100, false, false, false}, {0, false, false, false},
    };
    const TLabel_2 stored = SampleLabel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<unsigned char> bytes = StoredRecord(stored, c.length);
        // Cuts the record for lengths under 313 and fills it up for 400. The filler is not zero,
        // so bytes read by mistake would not pass for empty fields.
        bytes.resize(size_t(4 + c.length), 0xEE);
        bytes.push_back(0x5A); // the next record's first byte
        OpenWith(bytes);

        TLabel_2 read;
        EXPECT_EQ(read.Read(file), 0);
        EXPECT_EQ(read.storedLength, c.length);
        // Reading stops right before the 0x5A byte, whatever the length. With a list of records, a
        // wrong position here would shift every record after this one.
        EXPECT_EQ(file.GetPosition(), 4 + c.length);
        EXPECT_STREQ(read.itemNumber, c.length >= 16 ? "A2100.5" : "");
        EXPECT_STREQ(read.name, c.nameRead ? stored.name : "");
        // A field that was not read keeps the fresh record's value: 2.0 by 3.5 inches.
        EXPECT_EQ(read.width, c.widthRead ? 2.5 : 2.0);
        EXPECT_EQ(read.height, c.widthRead ? 1.5 : 3.5);
        EXPECT_EQ(read.recent, c.recentRead ? 1 : 0);
        EXPECT_EQ(read.unit, c.recentRead ? kUnitCentimeters : kUnitInches);
        // The next round writes and opens the same file, so it has to be closed first.
        file.Close();
    }
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(LabelStockFile, ImpossibleLengthIsRefusedAsEndOfFile)
{
    // The lengths are negative or longer than the data. 314 is the closest case, one more than the
    // 313 bytes present. The 400 in the test above is accepted because that file really holds so
    // many bytes.
    for (int32 length : {-1, std::numeric_limits<int32>::min(), 314, 1 << 30}) {
        SCOPED_TRACE(length);
        OpenWith(StoredRecord(SampleLabel(), length)); // 313 data bytes follow
        // The recorder belongs to the fixture and would otherwise add up the alerts of all rounds,
        // while each round expects exactly one.
        alerts.recorder.Clear();
        TLabel_2 read;
        EXPECT_EQ(read.Read(file), 38);
        EXPECT_STREQ(read.itemNumber, "");
        EXPECT_EQ(read.width, 2.0);
        ASSERT_EQ(alerts.recorder.shown.size(), 1u);
        // rfind with position 0 finds the text only at the very start, so this checks how the
        // message begins and leaves the rest of it open.
        EXPECT_EQ(alerts.recorder.Last().text.rfind("End of file. [38]", 0), 0u);
        file.Close();
    }
}

TEST_F(LabelStockFile, UnterminatedTextsComeBackTerminated)
{
    std::vector<unsigned char> bytes = StoredRecord(SampleLabel(), 313);
    // 225 bytes from byte 4 cover all four text fields, so no zero is left in any of them. Without
    // a terminator put in on reading, each text would run on into the next field.
    std::fill(bytes.begin() + 4, bytes.begin() + 4 + 225, 'x');
    OpenWith(bytes);
    TLabel_2 read;
    ASSERT_EQ(read.Read(file), 0);
    EXPECT_EQ(std::string(read.itemNumber), std::string(15, 'x'));
    EXPECT_EQ(std::string(read.category), std::string(63, 'x'));
    // The name field is 129 bytes, so 128 characters remain beside the terminator; the fields of
    // 16 and 64 bytes keep 15 and 63.
    EXPECT_EQ(std::string(read.name), std::string(128, 'x'));
    EXPECT_EQ(std::string(read.type), std::string(15, 'x'));
}

TEST_F(LabelStockFile, ReadingLeavesTheThrowSettingAsItWas)
{
    OpenWith(StoredRecord(SampleLabel(), -5));
    // A negative length makes the read fail while the file is set to throw. Read must still report
    // through its return value and hand the file back with throwing switched on, since later calls
    // on it rely on that setting.
    file.SetThrowOnError(true);
    TLabel_2 read;
    EXPECT_EQ(read.Read(file), 38); // shown and returned, never thrown
    EXPECT_TRUE(file.ThrowsOnError());
}

TEST(LabelStock, WriteErrorShowsDiskIsFull)
{
    PathSpec full;
    // /dev/full is a Linux device that can be opened but refuses each write for lack of space, so
    // the test depends on that system.
    ASSERT_EQ(MakePathSpec("/dev/full", &full), 0);
    H_CFile file(&full);
    ASSERT_EQ(file.Open(plat::kAccessWrite), 0);
    plat::ScopedAlertRecorder alerts;
    // The error must come back from Write itself, not only when the file is closed, as nothing
    // here closes it first.
    EXPECT_EQ(SampleLabel().Write(file), 39);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().icon, plat::AlertIcon::Error);
    EXPECT_EQ(alerts.recorder.Last().text.rfind("Disk is full. [39]", 0), 0u);
}

TEST(LabelStock, FileErrorTexts)
{
    // 0 means no error and gives an empty text. 5 and -1 stand for codes without a text of their
    // own, which share the general I/O message with 29.
    const std::pair<int32, const char*> cases[] = {
        {0, ""},
        {2, "File not found."},
        {6, "Incorect file parameter."},
        {19, "Write protected."},
        {29, "System I/O error."},
        {38, "End of file."},
        {39, "Disk is full."},
        {5, "System I/O error."},
        {-1, "System I/O error."},
    };
    for (const auto& [code, text] : cases) EXPECT_STREQ(FileErrorText(code), text) << code;
}

TEST(LabelStock, SplitNumberAndName)
{
    struct Case {
        const char* text;
        const char* item;
        const char* name;
    };
    // The text is split at its first blank, and only if a digit comes before it. Otherwise the
    // whole text is the name and the item number is emptied. Just one blank is dropped, so a
    // second one stays at the front of the name. A number that is too long is cut to 15
    // characters, while the name still starts after the blank.
    const Case cases[] = {
        {"21000 Address Labels", "21000", "Address Labels"},
        {"A2100.5 Round Labels 2 in", "A2100.5", "Round Labels 2 in"},
        {"Address Labels 30", "", "Address Labels 30"}, // no digit before the first blank
        {"21000", "", "21000"},                          // no blank
        {"", "", ""},
        {"1234567890123456789 Long", "123456789012345", "Long"}, // cut to the field
        {"7  two blanks", "7", " two blanks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TLabel_2 label;
        // Old values are put in first, so a field that should become empty cannot pass by never
        // having been set.
        SetLabelText(label.itemNumber, kLabelItemNumberSize, "old");
        SetLabelText(label.name, kLabelNameSize, "old");
        label.SplitNumberAndName(c.text);
        EXPECT_STREQ(label.itemNumber, c.item);
        EXPECT_STREQ(label.name, c.name);
    }
}

// Text fields take at most size - 1 characters, stop at the text's first zero and are always
// zero-padded to their end, whether the text comes as a C text or as a part of a longer one.
TEST(LabelStock, SetLabelTextCutsAndPads)
{
    struct Case {
        const char* what;
        std::string_view text;
        const char* stored;
    };
    // The field has 6 bytes, so 5 characters fit beside the zero: "abcde" is stored whole and
    // "abcdefgh" is cut to it. The text with a zero inside is given its length of 5, as a view
    // made from a plain literal would end at that zero.
    const Case cases[] = {
        {"short", "ab", "ab"},
        {"exactly fits", "abcde", "abcde"},
        {"cut", "abcdefgh", "abcde"},
        {"empty", "", ""},
        {"zero inside", std::string_view("ab\0cd", 5), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char viewField[6];
        // The field is filled with a visible character, so that padding left out shows as '#'
        // instead of passing by luck.
        std::memset(viewField, '#', sizeof viewField);
        SetLabelText(viewField, 6, c.text);
        char textField[6];
        std::memset(textField, '#', sizeof textField);
        // The temporary string lives until the call returns, so the pointer stays valid for as
        // long as it is used.
        SetLabelText(textField, 6, std::string(c.text).c_str());
        for (const char* field : {viewField, textField}) {
            EXPECT_STREQ(field, c.stored);
            // Each byte from the terminator to the end of the field is checked, not just the
            // first. The fields go into files at full size, and leftover bytes would go with them.
            for (size_t i = strlen(c.stored); i < 6; ++i) EXPECT_EQ(field[i], 0) << i;
        }
    }
    char field[4] = {'#', '#', '#', '#'};
    // The cast selects the overload for C texts. A null text counts as an empty one and still
    // zeroes the whole field.
    SetLabelText(field, 4, static_cast<const char*>(nullptr));
    EXPECT_EQ(std::string(field, 4), std::string(4, '\0'));
    field[0] = '#';
    SetLabelText(field, 0, "x"); // no room: nothing is written
    EXPECT_EQ(field[0], '#');
}

TEST(LabelStock, DisplayNameNeverPassesItsLimit)
{
    TLabel_2 label;
    SetLabelText(label.itemNumber, kLabelItemNumberSize, "123456789012345");
    SetLabelText(label.name, kLabelNameSize, std::string(128, 'n').c_str());
    // The item number, two blanks and the name: 15 + 2 + 128 = 145 characters.
    const std::string full = "123456789012345  " + std::string(128, 'n');
    // The limit counts characters without the terminator, so a buffer needs n + 1 bytes. 15, 16
    // and 17 cut right before, between and after the two blanks; 145 is the exact length, and 255
    // is more than there is to write.
    for (int32 n : {0, 1, 10, 15, 16, 17, 20, 63, 145, 255}) {
        SCOPED_TRACE(n);
        std::vector<char> buffer(300, '#');
        label.GetDisplayName(buffer.data(), n);
        const size_t length = std::min(size_t(n), full.size());
        EXPECT_EQ(std::string(buffer.data()), full.substr(0, length));
        // At a limit of 255 the terminator is at 145 and byte 146 is still '#', so the rest of the
        // buffer is not padded, unlike a stored text field.
        EXPECT_EQ(buffer[length + 1], '#'); // nothing written past the terminator
    }
    char untouched = '#';
    // With a negative limit not even the terminator is written. At 0 there is one, so the buffer
    // then needs a byte.
    label.GetDisplayName(&untouched, -1);
    EXPECT_EQ(untouched, '#');
}

TEST(LabelStock, UnitTableAndConversion)
{
    EXPECT_STREQ(UnitTable[kUnitPoints].longName, "Points");
    EXPECT_STREQ(UnitTable[kUnitInches].shortName, "Inch");
    EXPECT_STREQ(UnitTable[kUnitCentimeters].longName, "Centimeters");
    EXPECT_STREQ(UnitTable[kUnitCentimeters].shortName, "Cm");
    EXPECT_STREQ(UnitTable[kUnitPicas].longName, "Picas");

    // The centimetre factor is the table's 32-bit float, not 72 / 2.54.
    EXPECT_EQ(UnitsToPoints(1, kUnitCentimeters), double(28.3168f));
    EXPECT_EQ(UnitsToWholePoints(1, kUnitCentimeters), 28);
    EXPECT_EQ(UnitsToWholePoints(10, kUnitCentimeters), 283);
    EXPECT_EQ(UnitsToWholePoints(2.625, kUnitInches), 189);
    // 0.99 * 72 = 71.28 becomes 71, and the negative value becomes -71 and not -72: the fraction
    // is dropped toward zero.
    EXPECT_EQ(UnitsToWholePoints(0.99, kUnitInches), 71); // truncated, not rounded
    EXPECT_EQ(UnitsToWholePoints(-0.99, kUnitInches), -71);
    EXPECT_EQ(UnitsToWholePoints(3, kUnitPicas), 36);
    EXPECT_EQ(UnitsToWholePoints(17.9, kUnitPoints), 17);

    // Values from damaged files neither index past the table nor overflow.
    EXPECT_EQ(UnitPointsPerUnit(4), 1.0f);
    EXPECT_EQ(UnitPointsPerUnit(-1), 1.0f);
    // Converting a double that is too large for an int32 is undefined in C++, so such values end
    // at the nearest limit. A value that is not a number has no nearest limit and gives 0.
    EXPECT_EQ(UnitsToWholePoints(1e300, kUnitInches), std::numeric_limits<int32>::max());
    EXPECT_EQ(UnitsToWholePoints(-1e300, kUnitInches), std::numeric_limits<int32>::min());
    EXPECT_EQ(UnitsToWholePoints(std::nan(""), kUnitInches), 0);
}
