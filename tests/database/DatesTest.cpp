/*
 * Pins down how dates move between three forms: the stored digits with the year first, the display
 * text, and the partial text a user types. Order 0 or 'A' puts the month first, 1, 'e' or 'E' the
 * day first, and the other orders tried here are refused. Most of the functions rewrite the string
 * they are given, so the tests set it again before a new case or check what the last call left in
 * it.
 */
#include "database/Dates.h"

#include "DbTestUtil.h"

#include <gtest/gtest.h>

#include <string>

TEST(Dates, StoredFormToDisplayAndBack)
{
    struct Case {
        std::string stored;
        int32 order;
        std::string display;
    };
    const Case cases[] = {
        {"20070131", 0, "01/31/2007"},
        {"20070131", 'A', "01/31/2007"},
        {"20070131", 1, "31/01/2007"},
        {"20070131", 'e', "31/01/2007"},
    };
    for (const Case& c : cases) {
        // One string makes the whole trip: 20070131 becomes 01/31/2007 and has to turn back into
        // 20070131 under the same order.
        std::string t = c.stored;
        EXPECT_TRUE(FormatStoredDate(t, c.order));
        EXPECT_EQ(t, c.display) << c.order;
        EXPECT_TRUE(ToStoredDate(t, c.order));
        EXPECT_EQ(t, c.stored) << c.order;
    }

    // Only the first eight characters are read; shorter texts are left alone.
    std::string t = "20070131xyz";
    FormatStoredDate(t, 0);
    EXPECT_EQ(t, "01/31/2007");
    for (std::string s : {std::string(), std::string("2007"), std::string("2007013")}) {
        const std::string before = s;
        EXPECT_TRUE(FormatStoredDate(s, 0));
        EXPECT_EQ(s, before);
    }
    t = "20070131";
    // An unknown order fails here without touching the text, whereas ToStoredDate below empties
    // it.
    EXPECT_FALSE(FormatStoredDate(t, 2));
    EXPECT_EQ(t, "20070131");

    // An 8-character text stays; any other length or an unknown order empties the text.
    t = "01/31/07";
    EXPECT_TRUE(ToStoredDate(t, 0));
    EXPECT_EQ(t, "01/31/07");
    for (auto [text, order] : {std::pair<std::string, int32>{"1/31/2007", 0}, {"01/31/2007", 5}}) {
        EXPECT_FALSE(ToStoredDate(text, order));
        EXPECT_EQ(text, "");
    }
}

TEST(Dates, Validity)
{
    struct Case {
        const char* text;
        int32 order;
        bool valid;
    };
    // 2000 divides by 400 and has a 29 February; 1900 divides by 100 but not by 400 and has none.
    // Slash, hyphen and colon pass as separators, the dot does not, and a one-digit month is
    // refused.
    const Case cases[] = {
        {"02/29/2000", 0, true},  {"02/29/1996", 0, true}, {"02/29/1900", 0, false},
        {"02-29-96", 0, true},    {"2/29/1996", 0, false}, {"02/30/2000", 0, false},
        {"13/01/2000", 0, false}, {"13/01/2000", 1, true}, {"31:12:1999", 'E', true},
        {"00/10/2000", 0, false}, {"0a/10/2000", 0, false}, {"01.10.2000", 0, false},
        {"01/10/2000", 7, false}, {"", 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidDateText(c.text, c.order), c.valid) << c.text << " " << c.order;

    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsValidDay(29, 2, 2023));

    int32 d, m, y;
    EXPECT_TRUE(ParseDateText("05/07/96", d, m, y, 1));
    // Packs the parts into one number: 5 * 10000 + 7 * 100 + 96 is 50796, which also shows that
    // the typed year 96 was read as 1996.
    EXPECT_EQ(d * 10000 + m * 100 + (y - 1900), 50796);
    EXPECT_FALSE(ParseDateText("5/7/96", d, m, y, 1));
    // The variables still held 5, 7 and 1996 from the parse above, so 0 shows that a failed parse
    // resets them.
    EXPECT_EQ(d + m + y, 0);

    std::string out = "untouched";
    EXPECT_EQ(FormatDateText(out, 30, 2, 2000, 0), 0);
    EXPECT_EQ(out, "untouched");
    EXPECT_NE(FormatDateText(out, 5, 7, 96, 1), 0);
    EXPECT_EQ(out, "05/07/96");
    EXPECT_NE(FormatDateText(out, 5, 7, 1996, 0), 0);
    EXPECT_EQ(out, "07/05/1996");
}

TEST(Dates, CompletionFromToday)
{
    dbtest::FixedToday today(2024, 3, 15);
    std::string t;
    GetTodayDateText(t, 0);
    EXPECT_EQ(t, "03/15/2024");
    GetTodayDateText(t, 1);
    EXPECT_EQ(t, "15/03/2024");

    struct Case {
        const char* typed;
        int32 order;
        const char* completed;
    };
    // Missing parts come from the fixed day, 03/15/2024 with the month first. In "6-8" the 8 ends
    // the year as 2028 and the 6 turns day 15 into 16.
    const Case cases[] = {
        {"1/5/07", 0, "01/05/2007"},     // one-digit parts get their zero
        {"1/5/07", 1, "01/05/2007"},
        {"07", 0, "03/15/2007"},         // two digits replace the end of the year
        {"3/4/1999", 0, "03/04/1999"},
        {"12/31/2007", 0, "12/31/2007"}, // a complete date stays
        {"6-8", 0, "03/16-2028"},        // the last group always lands in the year
        {"//1234567", 0, "0/123/4567"},  // runs off the front of the text without harm
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        t = c.typed;
        CompleteDateText(t, c.order);
        EXPECT_EQ(t, c.completed) << c.typed;
    }

    t = "12/31/2007";
    EXPECT_EQ(NormalizeDateForStorage(t, 0), "20071231");
    t = "12/31/2007";
    EXPECT_EQ(NormalizeDateForStorage(t, 1), "20073112"); // read as day 12 of month 31, unchecked
    t = "1/5/24";
    // Typed text is completed as well as converted: day first, 1/5/24 stands for 01/05/2024.
    EXPECT_EQ(NormalizeDateForStorage(t, 1), "20240501");
    t = "";
    EXPECT_EQ(NormalizeDateForStorage(t, 0), "");
}
