// Numbers as text with a '.' whatever the C locale says, and read as atof reads them in the C
// locale.
#include "platform/PlainNumbers.h"
#include "tests/common/CommaLocale.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Where text is null, only the length is checked.
struct Written {
    const char* format;
    double value;
    const char* text;
};

struct Read {
    const char* text;
    double value;
    size_t end;
};

void ExpectPlainNumbers()
{
    // -12.25 is exact in binary and so a tie at one decimal; it goes to the even digit, -12.2.
    const Written written[] = {
        {"%.03f", 2.625, "2.625"}, {"%.3g", 0.5, "0.5"}, {"%.1f", -12.25, "-12.2"}, {"%.0lf", 1234567.0, "1234567"},
        {"%f", 1e300, nullptr},
    };
    for (const Written& w : written) {
        SCOPED_TRACE(w.format);
        const std::string text = plat::PrintNumber(w.format, w.value);
        if (w.text) EXPECT_EQ(text, w.text);
        else EXPECT_EQ(text.size(), 308u) << "written whole: 301 digits, the point and six decimals";
    }
    EXPECT_EQ(plat::PrintNumber("%.*f", 2, 0.5), "0.50");

    // The end counts the characters used, leading blanks and sign included: two blanks and +1.5
    // make 6, and the x stops the reading. Where no number starts, both value and end are 0.
    const Read read[] = {
        {"2.625", 2.625, 5}, {"  +1.5x", 1.5, 6}, {"-0.25", -0.25, 5}, {"\t7", 7, 2}, {".5", 0.5, 2},
        {"2,625", 2, 1}, {"abc", 0, 0}, {"", 0, 0}, {"--1", 0, 0}, {"+-1", 0, 0}, {"1e3", 1000, 3},
    };
    for (const Read& r : read) {
        SCOPED_TRACE(r.text);
        size_t end = 99;
        EXPECT_EQ(plat::ReadNumber(r.text, &end), r.value);
        EXPECT_EQ(end, r.end);
    }
}

TEST(PlainNumbers, WrittenAndReadWithAPointInTheCLocale) { ExpectPlainNumbers(); }

TEST(PlainNumbers, WrittenAndReadWithAPointUnderADecimalComma)
{
    const std::string unavailable = pmltest::UseCommaDecimalLocale();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 0.5);
    EXPECT_STREQ(check, "0,5") << "the C library follows the locale";
    ExpectPlainNumbers();
    // The locale belongs to the whole process and must be put back for the tests that follow; the
    // checks above are non-fatal, so a failed one still gets here.
    pmltest::UsePlainLocale();
}

} // namespace
