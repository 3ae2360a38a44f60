#include "database/ReturnAddress.h"

#include "database/DatabaseFieldTable.h"
#include "database/DbRecordBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Empties every return-address text when a test ends.
struct ClearReturnAddressAfter {
    ~ClearReturnAddressAfter()
    {
        for (int32 id = 1; id <= kDbFieldCount; ++id) {
            std::string empty;
            GetOrSetReturnAddressText(id, true, empty);
        }
    }
};

void Store(int32 id, std::string text) { GetOrSetReturnAddressText(id, true, text); }

std::string Read(int32 id)
{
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
    EXPECT_EQ(Read(kFieldDeliveryPoint), "45");
    EXPECT_EQ(Read(kFieldPostalDigits), "12345678945");
    EXPECT_EQ(Read(kFieldCountry), "");
    EXPECT_EQ(Read(0), "[???]");
    EXPECT_EQ(Read(101), "[???]");

    std::string out;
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
    r.SetFieldText(kFieldZipCode, "5432");
    PostalDigitsOf(&r, out);
    EXPECT_EQ(out, "543207");
}
