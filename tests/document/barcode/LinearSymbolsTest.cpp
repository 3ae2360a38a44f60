// Interleaved 2 of 5, Code 39, Code 128 and Codabar: every pattern read back by zbarimg (the
// decode table of every symbology is BarcodeDecodeTest.cpp), laid out as the element list
// shows, refused with their placeholder, and drawn inside their measure.
#include "document/barcode/Barcode.h"
#include "document/barcode/LinearSymbols.h"
#include "tests/document/barcode/BarcodeTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace plat;

using pmltest::BarcodeRecord;
using pmltest::DecodeRow;
using pmltest::ExpectDecodes;

// Every character of each set, so that every row of the pattern tables is read back once.
TEST(LinearSymbols, EveryPatternReads)
{
    std::vector<DecodeRow> rows;
    rows.push_back({"i2of5 digits", kBarcodeInterleaved2of5, "0123456789", "0123456789"});
    rows.push_back({"i2of5 digits swapped", kBarcodeInterleaved2of5, "1032547698", "1032547698"});
    rows.push_back({"code39 letters", kBarcodeCode39, "ABCDEFGHIJKLMNOPQRSTUVW", "ABCDEFGHIJKLMNOPQRSTUVW"});
    rows.push_back({"code39 rest", kBarcodeCode39, "XYZ0123456789-. $/+%", "XYZ0123456789-. $/+%"});
    rows.push_back({"codabar A", kBarcodeCodabar, "A0123456789B", "A0123456789B"});
    rows.push_back({"codabar C", kBarcodeCodabar, "c-$:/.+d", "C-$:/.+D"});
    // Set B: printable ASCII, a few dozen at a time.
    for (int from = 32; from < 127; from += 32) {
        std::string text;
        for (int c = from; c < std::min(from + 32, 127); ++c) text += char(c);
        rows.push_back({"code128 set B", kBarcodeCode128, text, text});
    }
    // Set C: every digit pair, after START C; then CODE B and CODE A out of set C.
    for (int from = 0; from < 100; from += 25) {
        std::string digits;
        for (int pair = from; pair < from + 25; ++pair) {
            digits += char('0' + pair / 10);
            digits += char('0' + pair % 10);
        }
        rows.push_back({"code128 set C", kBarcodeCode128, char(137) + digits, digits});
    }
    rows.push_back({"code128 from C to B and A", kBarcodeCode128,
                    std::string(1, char(137)) + "12" + char(132) + "b" + char(133) + "A" + char(1),
                    "12bA\x01"});
    // The check symbol of "AB" is 102.
    rows.push_back({"code128 check 102", kBarcodeCode128, "AB", "AB"});
    rows.push_back({"code128 shift", kBarcodeCode128,
                    std::string(1, char(135)) + "A" + char(130) + "b" + "C" + char(130) + "d", "AbCd"});
    ExpectDecodes(rows, {{300, 14}});
}

BarcodeElements Layout(const BarcodeSpec& s, bool& drawn, int16 numerator = 1, int16 denominator = 1)
{
    return pmltest::LayoutRecord(s, drawn, numerator, denominator);
}

// The text items of a list, in order, as one string.
std::string Text(const BarcodeElements& list)
{
    std::string text;
    for (const BarcodeElement& e : list.items)
        if (e.kind == BarcodeElement::kText) text += e.text;
    return text;
}

std::vector<BarcodeElement> Bars(const BarcodeElements& list)
{
    std::vector<BarcodeElement> bars;
    for (const BarcodeElement& e : list.items)
        if (e.kind == BarcodeElement::kBar) bars.push_back(e);
    return bars;
}

BarcodeSpec Record(int16 type, const std::string& data, bool check, bool printEnds)
{
    BarcodeSpec s = BarcodeRecord(type, data);
    s.addCheckChar = check;
    s.printStartStop = printEnds;
    return s;
}

TEST(LinearSymbols, ElementListsOfTheExamples)
{
    std::string digits;
    ASSERT_TRUE(Interleaved2of5Digits("123", false, digits));
    EXPECT_EQ(digits, "0123");
    ASSERT_TRUE(Interleaved2of5Digits("123", true, digits));
    EXPECT_EQ(digits, "1236");

    const struct {
        const char* name;
        BarcodeSpec spec;
        const char* text;
        size_t bars;
    } cases[] = {
        // Start two bars, five a pair, stop two; every digit is printed, the ends too.
        {"i2of5 123", Record(kBarcodeInterleaved2of5, "123", false, false), "0123", 14},
        {"i2of5 123 with check", Record(kBarcodeInterleaved2of5, "123", true, false), "1236", 14},
        {"code39 abc with check", Record(kBarcodeCode39, "abc", true, true), "*ABCX*", 30},
        {"code39 without start and stop", Record(kBarcodeCode39, "abc", false, false), "ABC", 25},
        {"code39 typed asterisks", Record(kBarcodeCode39, "*abc*", false, true), "*ABC*", 25},
        {"code128 AB", Record(kBarcodeCode128, "AB", false, false), "AB", 16},
        // "A" has the check value 34, printed as "B" in a slot of its own.
        {"code128 check printed", Record(kBarcodeCode128, "A", true, true), "AB", 13},
        {"code128 check not printed", Record(kBarcodeCode128, "A", true, false), "A", 13},
        {"codabar A123B", Record(kBarcodeCodabar, "A123B", false, true), "A123B", 20},
        {"codabar without start and stop", Record(kBarcodeCodabar, "a123b", true, false), "123", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool drawn = false;
        const BarcodeElements list = Layout(c.spec, drawn);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(Text(list), c.text);
        EXPECT_EQ(Bars(list).size(), c.bars);
    }

    std::vector<int> values;
    ASSERT_TRUE(EncodeCode128("AB", values));
    EXPECT_EQ(values, (std::vector<int>{104, 33, 34, 102, 106}));
    // "AB" spans 11 modules a symbol and the closing bar's two (m = 1 here, bars as wide as
    // spaces).
    bool drawn = false;
    const std::vector<BarcodeElement> bars = Bars(Layout(BarcodeRecord(kBarcodeCode128, "AB"), drawn));
    EXPECT_EQ(bars.back().x + bars.back().width - bars.front().x, 57);
    // Codabar draws no check character, whatever the record says.
    const std::vector<BarcodeElement> plain =
        Bars(Layout(Record(kBarcodeCodabar, "A40156B", false, false), drawn));
    EXPECT_EQ(Bars(Layout(Record(kBarcodeCodabar, "A40156B", true, false), drawn)).size(), plain.size());
}

// Code 39's wide elements: 2.5 modules for a module under 20 mil (before the width adjustment),
// 2 modules from 20 mil on; the adjustment still thins or thickens every bar.
TEST(LinearSymbols, Code39WideElementsFollowTheModule)
{
    const struct {
        double mils, adjust;
        int32 narrowBar, wideBar; // pixels at 1000 dpi, one a mil
    } cases[] = {
        {14, 0, 14, 35}, {14, -2, 12, 33}, {10, -2, 8, 23}, {18, 0, 18, 45},
        {20, 0, 20, 40}, {20, -2, 18, 38}, {25, 0, 25, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mils) + " mil, adjustment " + std::to_string(c.adjust));
        BarcodeSpec s = pmltest::ScannableRecord(kBarcodeCode39, "ABC", c.mils, c.adjust);
        s.showText = 0;
        bool drawn = false;
        const std::vector<BarcodeElement> bars = Bars(Layout(s, drawn, 1000, 72));
        ASSERT_TRUE(drawn);
        const auto [narrow, wide] = std::minmax_element(
            bars.begin(), bars.end(), [](const auto& a, const auto& b) { return a.width < b.width; });
        EXPECT_EQ(narrow->width, c.narrowBar);
        EXPECT_EQ(wide->width, c.wideBar);
    }
}

TEST(LinearSymbols, Code128EncodesByTheValueDrawn)
{
    const std::string startA(1, char(135)), startB(1, char(136)), startC(1, char(137));
    const std::string shift(1, char(130)), codeB(1, char(132)), codeA(1, char(133));
    const struct {
        const char* name;
        std::string data;
        std::vector<int> values; // empty: refused
    } cases[] = {
        {"set B", "AB", {104, 33, 34, 102, 106}},
        {"a first START B replaces the one put in front", startB + "A", {104, 33, 34, 106}},
        {"set A control character counts as drawn", startA + "A\t", {103, 33, 73, 76, 106}},
        {"set C pairs", startC + "1234", {105, 12, 34, 82, 106}},
        {"CODE B in set B is left out", "A" + codeB + "B", {104, 33, 34, 102, 106}},
        {"CODE A in set A is left out", startA + "A" + codeA + "B", {103, 33, 34, 101, 106}},
        {"SHIFT takes the next from the other set", startA + shift + "a", {103, 98, 65, 22, 106}},
        {"CODE B out of set C", startC + "12" + codeB + "a", {105, 12, 100, 65, 100, 106}},
        {"empty", "", {}},
        {"a start alone", startA, {}},
        {"byte 138", "A" + std::string(1, char(138)), {}},
        {"byte 7 in set B", "A\x07", {}},
        {"byte 96 in set A", startA + "a", {}},
        {"START inside", "A" + startC + "12", {}},
        {"odd last digit in set C", startC + "123", {}},
        {"non-digit pair in set C", startC + "1A", {}},
        {"SHIFT in set C", startC + "12" + shift + "A", {}},
        {"SHIFT last", "A" + shift, {}},
        {"SHIFT before a function byte", "A" + shift + codeA, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> values;
        EXPECT_EQ(EncodeCode128(c.data, values), !c.values.empty());
        if (!c.values.empty()) {
            EXPECT_EQ(values, c.values);
        }
    }
}

TEST(LinearSymbols, RefusedDataShowsItsPlaceholder)
{
    const struct {
        const char* name;
        BarcodeSpec spec;
        const char* text;
    } cases[] = {
        {"code39 exclamation mark", BarcodeRecord(kBarcodeCode39, "!"), "Code39 Incorrect Data"},
        {"code39 asterisk inside", BarcodeRecord(kBarcodeCode39, "A*B"), "Code39 Incorrect Data"},
        {"code39 at sign", BarcodeRecord(kBarcodeCode39, "A@"), "Code39 Incorrect Data"},
        {"codabar without start and stop", BarcodeRecord(kBarcodeCodabar, "123"),
         "Codabar Incorrect Data"},
        {"codabar E", BarcodeRecord(kBarcodeCodabar, "A1E2B"), "Codabar Incorrect Data"},
        {"codabar start inside", BarcodeRecord(kBarcodeCodabar, "A1B2C"), "Codabar Incorrect Data"},
        {"code128 byte 138", BarcodeRecord(kBarcodeCode128, "A\x8A"), "Code128 Incorrect Data"},
        {"code128 byte 7 in set B", BarcodeRecord(kBarcodeCode128, "A\x07"), "Code128 Incorrect Data"},
        {"code128 counter", BarcodeRecord(kBarcodeCode128, "[Counter]"), "Code128 Counter Based"},
        {"i2of5 letter", BarcodeRecord(kBarcodeInterleaved2of5, "12A4"), "Interleaved Incorrect Data"},
        {"i2of5 counter", BarcodeRecord(kBarcodeInterleaved2of5, "[Counter]"),
         "Interleaved Counter Based"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pmltest::ExpectPlaceholder(c.spec, c.text, 60);
    }
}

TEST(LinearSymbols, MeasuringRules)
{
    // Bars and spaces 1 wide at 1:1: m = 1, the quiet margin 4 on each side.
    auto gap = [](double g) {
        BarcodeSpec s = BarcodeRecord(kBarcodeCode39, "A");
        s.addCheckChar = 0;
        s.charGap = g;
        return s;
    };
    const struct {
        const char* name;
        BarcodeSpec spec;
        int32 width; // without the quiet margin
    } cases[] = {
        {"i2of5: lead-in, start, 9 a digit, stop", BarcodeRecord(kBarcodeInterleaved2of5, "123456"), 64},
        // A 1-point module is 13.9 mil: wide elements of 2.5 modules, a character 13.5.
        {"code39 gap 1 is one module", gap(1), 43},
        {"code39 gap 5 is three modules", gap(5), 47},
        // From 20 mil on, wide elements of 2 modules, a character 12.
        {"code39 at 20 mil", pmltest::ScannableRecord(kBarcodeCode39, "A", 20, 0), 55},
        {"code39 just under 20 mil", pmltest::ScannableRecord(kBarcodeCode39, "A", 19.9, 0), 61},
        {"code128: 11 a symbol and the closing bar", BarcodeRecord(kBarcodeCode128, "AB"), 57},
        {"codabar: A-D and :/.+ take 14, the rest 12", BarcodeRecord(kBarcodeCodabar, "A40:56B"), 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(8, 8, QImage::Format_RGB32);
        Dc dc(&image);
        BarcodeSpec s = c.spec;
        Rect r;
        MeasureBarcode(dc, s, &r, 1, 1);
        EXPECT_EQ(r.Width() - 8, c.width);
        EXPECT_EQ(r.Height() - 8, 36);
    }
}

// Every bar (bearer bars included) and every text reference point lies inside the rectangle
// MeasureBarcode gives, whatever the data, widths, zoom and options; and the rectangle ends
// close after the last bar.
TEST(LinearSymbols, DrawingStaysInsideTheMeasure)
{
    const std::string startA(1, char(135)), startC(1, char(137));
    const struct {
        int16 type;
        std::vector<std::string> data;
    } symbols[] = {
        {kBarcodeInterleaved2of5, {"", "1", "123456", "0123456789"}},
        {kBarcodeCode39, {"A", "*ABC-123*", "HELLO WORLD"}},
        {kBarcodeCode128, {"A", "Hello 128", startC + "123456", startA + "AB\t"}},
        {kBarcodeCodabar, {"A1B", "A40156B", "C:/.+D"}},
    };
    // Narrow bar and space: even, thinner bars, wider bars, wide modules, very uneven.
    const std::pair<double, double> widths[] = {{1, 1}, {0.864, 1.152}, {1.5, 0.5}, {10, 10}, {0.3, 3}};
    const std::pair<int16, int16> zooms[] = {{1, 1}, {300, 72}};
    for (const auto& symbol : symbols)
        for (const std::string& data : symbol.data)
            for (auto [bar, space] : widths)
                for (auto [num, den] : zooms)
                    for (int options = 0; options < 8; ++options) {
                        BarcodeSpec s = BarcodeRecord(symbol.type, data);
                        s.barWidth = bar;
                        s.spaceWidth = space;
                        s.showText = options & 1;
                        s.addCheckChar = (options >> 1) & 1;
                        s.bearerBars = (options >> 2) & 1;
                        s.printStartStop = 1;
                        s.charGap = options & 4 ? 5 : 1;
                        SCOPED_TRACE(std::to_string(symbol.type) + " \"" + data + "\" " +
                                     std::to_string(bar) + "/" + std::to_string(space) + " zoom " +
                                     std::to_string(num) + " options " + std::to_string(options));
                        QImage image(8, 8, QImage::Format_RGB32);
                        Dc dc(&image, 72 * num / den);
                        BarcodeSpec measured = s;
                        Rect r;
                        MeasureBarcode(dc, measured, &r, num, den);
                        const Rect inside{s.origin.x + r.left, s.origin.y + r.top,
                                          s.origin.x + r.right, s.origin.y + r.bottom};
                        BarcodeElements list;
                        ASSERT_TRUE(LayoutBarcode(dc, s, num, den, list));
                        int32 lastRight = inside.left;
                        for (const BarcodeElement& e : list.items) {
                            EXPECT_GE(e.x, inside.left);
                            EXPECT_GE(e.y, inside.top);
                            EXPECT_LE(e.x + e.width, inside.right);
                            EXPECT_LE(e.y + e.height, inside.bottom);
                            if (e.kind == BarcodeElement::kBar)
                                lastRight = std::max(lastRight, e.x + e.width);
                        }
                        if (!data.empty()) {
                            const double m = (bar + space) / 2 * num / den;
                            // At most the space after the last bar and the width adjustment.
                            EXPECT_LE(inside.right - lastRight, 2 * m + 2) << "no space left over";
                        }
                    }
}
} // namespace
