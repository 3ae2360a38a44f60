/*
 * Checks the return-address texts at three levels: the delivery point worked out from street and
 * city, the postal digits built from a ZIP code, and the file that stores the texts in fixed
 * 256-byte blocks. The texts are shared state reached by field id through
 * GetOrSetReturnAddressText, so a value stored in one test would still be there in the next. Tests
 * that store texts therefore hold a ClearReturnAddressAfter, and the file tests run on a test
 * folder.
 */
#include "database/ReturnAddress.h"

#include "database/DatabaseFieldTable.h"
#include "database/DbRecordBuffer.h"
#include "tests/support/FileTestFolder.h"

#include <QDir>
#include <QFile>
#include <cstring>

#include <gtest/gtest.h>

#include <string>

namespace {

// Empties every return-address text when a test ends.
struct ClearReturnAddressAfter {
    // As a destructor this also runs when a failed ASSERT leaves the test early.
    ~ClearReturnAddressAfter()
    {
        for (int32 id = 1; id <= kDbFieldCount; ++id) {
            std::string empty;
            GetOrSetReturnAddressText(id, true, empty);
        }
    }
};

// Takes the text by value because the call needs a modifiable string, which a literal cannot
// supply.
void Store(int32 id, std::string text) { GetOrSetReturnAddressText(id, true, text); }

class ReturnAddressFile : public FileTestFolder {};

std::string Read(int32 id)
{
    // The starting value exposes a call that leaves the text untouched, which would otherwise pass
    // for an empty field.
    std::string text = "stale";
    GetOrSetReturnAddressText(id, false, text);
    return text;
}

} // namespace

TEST(DeliveryPoint, Table)
{
    struct Case {
        const char* street;
        const char* city;
        const char* point;
    };
    // The point is the last two digits of the street number, padded with a zero: 123 gives 23 and
    // 7 gives 07. Without a usable number, or with APO or FPO as a word of the city, it is 99.
    const Case cases[] = {
        {"123 Main St", "Springfield", "23"},
        {"7 Elm", "", "07"},
        {"12B Oak", "", "12"},
        {"12-B Oak", "", "99"},  // '-' before any digit ends the walk
        {"1/2 Pine", "", "99"},  // fractions give none
        {"PO BOX 45", "", "45"},
        {"P.O. BOX   9", "", "09"},
        {"123 Main St", "APO", "99"},
        {"123 Main St", "New York FPO AE", "99"},
        {"123 Main St", "APOLLO", "23"}, // only the whole word counts
        {"   4711 Oak", "", "11"},
        {"12B 45 Oak", "", "45"},         // a digits-only second word is the number
        {"Main St", "", "99"},
        {"", "", "99"},
        {"BOX", "", "99"},
    };
    for (const Case& c : cases) {
        std::string out;
        ComputeDeliveryPoint(c.street, c.city, out);
        EXPECT_EQ(out, c.point) << c.street << " / " << c.city;
    }
}

TEST(DeliveryPoint, PostalDigits)
{
    struct Case {
        const char* zip;
        const char* digits;
    };
    // Non-digits are dropped and the result is capped at 11 digits. Exactly five digits stay
    // alone; other short codes get the point appended, so 1234 becomes 123423.
    const Case cases[] = {
        {"12345-6789", "12345678923"},
        {"12345", "12345"},
        {"12345   ", "12345"},
        {"12345-6789-01", "12345678901"},
        {"123456789012345", "12345678901"},
        {"1234", "123423"},
        {"", "23"},
    };
    for (const Case& c : cases) {
        std::string out;
        MakePostalDigits(c.zip, "23", out);
        EXPECT_EQ(out, c.digits) << c.zip;
    }
}

TEST(ReturnAddress, TextsAndComputedFields)
{
    ClearReturnAddressAfter clear;
    Store(kFieldStreet, "PO BOX 45   ");
    Store(kFieldCity, "Springfield");
    Store(kFieldZipCode, "12345-6789");
    Store(kFieldLastName, std::string(300, 'L'));

    EXPECT_EQ(Read(kFieldStreet), "PO BOX 45"); // trailing blanks are not kept
    EXPECT_EQ(Read(kFieldLastName), std::string(255, 'L'));
    // Never stored here: it is computed from the street, and the next line appends it to the nine
    // ZIP digits.
    EXPECT_EQ(Read(kFieldDeliveryPoint), "45");
    EXPECT_EQ(Read(kFieldPostalDigits), "12345678945");
    EXPECT_EQ(Read(kFieldCountry), "");
    EXPECT_EQ(Read(0), "[???]");
    EXPECT_EQ(Read(101), "[???]");

    std::string out;
    // A null record means the stored return address, hence 45 from PO BOX 45.
    DeliveryPointOf(nullptr, out);
    EXPECT_EQ(out, "45");

    // A record answers from its own fields.
    DbRecordBuffer r;
    r.SetFieldText(kFieldZipCode, "54321");
    r.SetFieldText(kFieldDeliveryPoint, "07");
    DeliveryPointOf(&r, out);
    EXPECT_EQ(out, "07");
    PostalDigitsOf(&r, out);
    EXPECT_EQ(out, "54321");
    // Four digits instead of five, so the record's own point 07 is now appended.
    r.SetFieldText(kFieldZipCode, "5432");
    PostalDigitsOf(&r, out);
    EXPECT_EQ(out, "543207");
}

TEST_F(ReturnAddressFile, CreatedWrittenAndRead)
{
    ClearReturnAddressAfter clear;
    const PathSpec anyFile = Spec("PellmoraLabels");

    // Missing: created with 21 empty blocks, and read as empty texts.
    Store(kFieldCity, "stale");
    EXPECT_EQ(ReadWriteReturnAddressFile(anyFile, false), 0);
    // 21 blocks of 256 bytes make 5376.
    ASSERT_EQ(Get("PMLPreview"), std::string(5376, '\0'));
    EXPECT_EQ(Read(kFieldCity), "");

    Store(kFieldDate, "20240305");
    Store(kFieldLastName, "Nakamura");
    Store(kFieldEMail, "ann@example.org");
    Store(kFieldUserField1, "member 17");
    Store(kFieldUserField4, std::string(255, 'u'));
    Store(kFieldImagePath, "/not/in/list/one"); // not a field of the file
    EXPECT_EQ(ReadWriteReturnAddressFile(anyFile, true), 0);

    // Blocks in list order: 1-17 are ids 1-17, 18-21 the user fields 19-22.
    const std::string bytes = Get("PMLPreview");
    ASSERT_EQ(bytes.size(), 5376u);
    // Positions count from 1, so block 4 starts at byte 768. strnlen keeps an unterminated block
    // from running into the next.
    auto block = [&](int32 position) {
        const char* p = &bytes[size_t(position - 1) * 256];
        return std::string(p, strnlen(p, 256));
    };
    EXPECT_EQ(block(1), "20240305");
    EXPECT_EQ(block(4), "Nakamura");
    EXPECT_EQ(block(17), "ann@example.org");
    EXPECT_EQ(block(18), "member 17");
    EXPECT_EQ(block(21), std::string(255, 'u'));
    // The last byte of block 21 stays zero even after a text of 255 characters.
    EXPECT_EQ(bytes[21 * 256 - 1], 0);
    EXPECT_EQ(block(5), "");

    // Emptied in memory first, so the values read below can only come from the file.
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        std::string empty;
        GetOrSetReturnAddressText(id, true, empty);
    }
    EXPECT_EQ(ReadWriteReturnAddressFile(anyFile, false), 0);
    EXPECT_EQ(Read(kFieldLastName), "Nakamura");
    EXPECT_EQ(Read(kFieldUserField1), "member 17");
    EXPECT_EQ(Read(kFieldUserField4), std::string(255, 'u'));
    EXPECT_EQ(Read(kFieldImagePath), "");
}

TEST_F(ReturnAddressFile, FailedWriteKeepsTheOldFile)
{
    ClearReturnAddressAfter clear;
    const PathSpec anyFile = Spec("x");
    Store(kFieldLastName, "Kept");
    ASSERT_EQ(ReadWriteReturnAddressFile(anyFile, true), 0);
    const std::string before = Get("PMLPreview");

    // The new file is written beside the old one; when that cannot be made the old one stays.
    ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("PMLPreview.new")));
    // The folder occupying the name PMLPreview.new makes the next write fail.
    Store(kFieldLastName, "Lost");
    EXPECT_NE(ReadWriteReturnAddressFile(anyFile, true), 0);
    EXPECT_EQ(Get("PMLPreview"), before);

    ASSERT_TRUE(QDir(dir.Path()).rmdir(QStringLiteral("PMLPreview.new")));
    // Lost is still in memory, so this write changes the file.
    EXPECT_EQ(ReadWriteReturnAddressFile(anyFile, true), 0);
    EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("PMLPreview.new"))));
    EXPECT_NE(Get("PMLPreview"), before);
}

TEST_F(ReturnAddressFile, DamagedOrMissing)
{
    ClearReturnAddressAfter clear;
    const PathSpec anyFile = Spec("x");

    // A block without a terminator keeps 255 characters; a file that ends early stops the read
    // with 38 and keeps what was read.
    std::string bytes(3 * 256 + 10, '\0');
    // Fills block 1 completely, leaving no zero byte in it.
    bytes.replace(0, 256, 256, 'd');
    bytes.replace(2 * 256, 3, "Ann");
    Put("PMLPreview", bytes);
    // The file holds three whole blocks and ten bytes of a fourth, so the read ends before
    // replacing this text.
    Store(kFieldTitle, "kept");
    EXPECT_EQ(ReadWriteReturnAddressFile(anyFile, false), 38);
    EXPECT_EQ(Read(kFieldDate), std::string(255, 'd'));
    EXPECT_EQ(Read(kFieldFirstName), "Ann");
    EXPECT_EQ(Read(kFieldTitle), "kept");

    // A folder that does not exist.
    PathSpec nowhere = Spec("missing/x");
    // Unlike a missing file, a missing folder is not created: both directions return 3.
    EXPECT_EQ(ReadWriteReturnAddressFile(nowhere, false), 3);
    EXPECT_EQ(ReadWriteReturnAddressFile(nowhere, true), 3);
}
