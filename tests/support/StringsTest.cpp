/*
 * Runs the string helpers on literal inputs and compares the results with literal expectations:
 * length-prefixed and C strings, number and numeral texts, bit strings and byte swaps. PBuf turns
 * ordinary text into a length-prefixed buffer and P turns such a buffer back into a std::string,
 * so both kinds can be compared with plain literals. The tests share no state, but inside a test a
 * buffer often carries the result of one step into the next, so the order of the lines matters.
 */
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Takes the length from the first byte and looks for no terminator, so a wrong length byte shows
// up as a wrong text.
std::string P(ConstPStr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// 256 bytes hold the length byte and the 255 characters it can count at most. A temporary PBuf
// lives to the end of its full expression, so its b can be passed straight to a call.
struct PBuf {
    uint8 b[256] = {};
    explicit PBuf(const std::string& s = {}) { CStringToPString(b, s.c_str()); }
};

} // namespace

TEST(Strings, LengthPrefixedCutsAt255)
{
    PBuf p(std::string(300, 'x'));
    EXPECT_EQ(p.b[0], 255);
    PBuf a(std::string(250, 'a'));
    PBuf ten("0123456789");
    // 250 + 10 would be 260, so five of the ten characters fit and the tail is "01234".
    AppendPString(a.b, ten.b);
    EXPECT_EQ(a.b[0], 255);
    EXPECT_EQ(P(a.b).substr(250), "01234");
    AppendCStringToPString(a.b, "more");
    EXPECT_EQ(a.b[0], 255);

    EXPECT_FALSE(PStringsEqual(PBuf("a").b, PBuf("b").b));
    EXPECT_TRUE(PStringsEqual(PBuf().b, PBuf().b));
    EXPECT_EQ(ComparePStrings(PBuf("ab").b, PBuf("abc").b), -1);
    EXPECT_EQ(ComparePStrings(PBuf("b").b, PBuf("abc").b), 1);
    EXPECT_EQ(ComparePStrings(PBuf("\xE9").b, PBuf("z").b), 1); // unsigned bytes
    EXPECT_EQ(ComparePStrings(PBuf("abc").b, PBuf("abc").b), 0);
}

TEST(Strings, InPlaceAndSizedConversions)
{
    char buf[256] = "hello";
    PStr p = CToPStringInPlace(buf);
    EXPECT_EQ(P(p), "hello");
    EXPECT_STREQ(PToCStringInPlace(buf), "hello");
    char small[8] = "abcdefg";
    // The size counts the length byte too: 4 leaves room for three characters.
    CToPStringSized(small, 4);
    EXPECT_EQ(P(reinterpret_cast<uint8*>(small)), "abc");
    uint8 src[6] = {5, 'w', 'o', 'r', 'l', 'd'};
    // Here the size counts the terminator, so 4 again keeps three characters.
    PToCStringSized(src, 4);
    EXPECT_STREQ(reinterpret_cast<char*>(src), "wor");
    NumToPString(-1234, p);
    EXPECT_EQ(P(p), "-1234");
}

TEST(Strings, CStringsBoundedAndTrimmed)
{
    char b[6];
    std::memset(b, 'z', sizeof b);
    CopyCString(b, "abcdefgh", 6);
    EXPECT_STREQ(b, "abcde");
    CopyCString(b, "ab", 6);
    EXPECT_EQ(b[5], 0); // the rest is cleared
    // The last argument is the size of the whole buffer, not the room left: "ab" gains three
    // characters and the end byte.
    AppendCString(b, "cdefg", 6);
    EXPECT_STREQ(b, "abcde");

    char blanks[] = "    ";
    // The result is the index of the last character kept, so -1 means that nothing is left. In "
    // ab c  " below, the c stands at index 5.
    EXPECT_EQ(TrimRight(blanks), -1);
    EXPECT_STREQ(blanks, "");
    char t[] = "  ab c  ";
    EXPECT_EQ(TrimRight(t), 5);
    TrimLeft(t);
    EXPECT_STREQ(t, "ab c");

    char digits[16];
    // The limit counts digits kept, not characters read; -1 sets no limit.
    KeepDigits("(555) 123-4567", digits, 5);
    EXPECT_STREQ(digits, "55512");
    KeepDigits("a1b2", digits, -1);
    EXPECT_STREQ(digits, "12");

    int32 v = 0;
    EXPECT_EQ(CStringToNum("  -42xyz", &v), -42);
    EXPECT_EQ(v, -42);
    EXPECT_EQ(CStringToNum("99999999999", nullptr), INT32_MAX);
    EXPECT_EQ(CStringLength(nullptr), 0);
}

TEST(Strings, CompareCStringsModes)
{
    // Mode 0 compares whole strings. Mode 1 also accepts a first string that merely continues the
    // second, mode 2 the reverse, and mode 3 either of them.
    struct Case {
        const char *a, *b;
        int16 mode, expect;
    } cases[] = {
        {"abc", "ab", 1, 0},  {"abc", "ab", 0, 1},  {"ab", "abc", 2, 0},  {"ab", "abc", 0, -1},
        {"ab", "abc", 1, -1}, {"abc", "ab", 2, 1},  {"ab", "abc", 3, 0},  {"abc", "ab", 3, 0},
        {"abc", "abd", 3, -1}, {"same", "same", 0, 0},
        // characters above 127 compare as signed bytes, so they sort before plain letters
        {"\xE9", "a", 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareCStrings(c.a, c.b, c.mode), c.expect) << c.a << " / " << c.b << " mode " << c.mode;
    EXPECT_EQ(CompareCStrings(nullptr, "a", 0), 0);
}

TEST(Strings, ReplaceAll)
{
    struct Case {
        const char *text, *pattern, *replacement, *expect;
    } cases[] = {
        {"aaaa", "aa", "b", "bb"},
        {"no match", "xyz", "q", "no match"},
        {"a.b.c", ".", "--", "a--b--c"},
        {"abab", "ab", "", ""},
        {"aaa", "aa", "xyz", "xyza"},
    };
    for (const auto& c : cases) {
        // Matches are taken from left to right without overlap: "aaa" with "aa" gives "xyz" and
        // the leftover "a". The caller owns the result and returns it through FreeStringBuffer; an
        // empty pattern or null text gives null.
        char* r = ReplaceAll(c.text, c.pattern, c.replacement);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r, c.expect) << c.text;
        FreeStringBuffer(r);
    }
    EXPECT_EQ(ReplaceAll("abc", "", "x"), nullptr);
    EXPECT_EQ(ReplaceAll(nullptr, "a", "x"), nullptr);
}

TEST(Strings, DoubleToCString)
{
    // Digits are cut, not rounded, and trailing zeros are dropped. 2.3 and 4.35 are stored
    // slightly below their decimal values, so a plain cut would print 2.2 and 4.34. A negative
    // digit count acts as 0, and a result of zero loses its minus sign.
    struct Case {
        double x;
        int16 d;
        const char* expect;
    } cases[] = {
        {3.25, 2, "3.25"}, {0.05, 3, "0.05"}, {2.0, 4, "2"},    {-0.5, 1, "-0.5"},
        {7.0, 0, "7"},     {1.999, 2, "1.99"}, {2.3, 1, "2.3"},  {0.1, 1, "0.1"},
        {4.35, 2, "4.35"}, {123.456, 9, "123.456"}, {1.23456789, 9, "1.2345678"},
        {5.5, -2, "5"},    {-0.0, 2, "0"},     {-0.001, 2, "0"},  {0.3, 8, "0.3"},
    };
    for (const auto& c : cases) {
        char buf[kDoubleTextSize];
        DoubleToCString(c.x, buf, c.d);
        EXPECT_STREQ(buf, c.expect) << c.x << " with " << c.d;
    }
}

TEST(Strings, LettersAndRomanNumerals)
{
    // There is no zero digit: 52 is 1 * 26 + 26, hence "AZ", and 703 is the first number with
    // three letters.
    struct L {
        int16 n;
        const char* expect;
    } letters[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"},
                   {702, "ZZ"}, {703, "AAA"}, {-3, "-C"}, {0, "0"}};
    uint8 out[256];
    for (const auto& c : letters) {
        NumberToLetters(c.n, out);
        EXPECT_EQ(P(out), c.expect) << c.n;
    }
    L roman[] = {{1999, "MCMXCIX"}, {4000, "MMMM"}, {5000, ""},    {12345, "MMCCCXLV"},
                 {4, "IV"},         {0, "0"},       {-14, "-XIV"}, {3888, "MMMDCCCLXXXVIII"}};
    for (const auto& c : roman) {
        NumberToRoman(c.n, out);
        EXPECT_EQ(P(out), c.expect) << c.n;
    }
}

TEST(Strings, BitStringsAndSwaps)
{
    char bits[16];
    // The lowest bit is written first: bits 0, 2 and 12 are set, so the ones stand at those
    // indexes of the text.
    IntToBitString(0b1000000000101, 14, bits);
    EXPECT_STREQ(bits, "10100000000010");
    uint32 v = 0;
    EXPECT_EQ(BitStringToInt(bits, 14, &v), 14);
    EXPECT_EQ(v, 0b1000000000101u);
    EXPECT_EQ(BitStringToInt("11", 14, &v), 2); // stops at the text's end
    EXPECT_EQ(v, 3u);
    EXPECT_EQ(BitStringToInt("1000", 2, false, &v), 2); // highest bit first
    EXPECT_EQ(v, 2u);
    EXPECT_EQ(BitStringToInt("0001", 4, false, &v), 4);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
    EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
}
