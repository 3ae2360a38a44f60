// UPC-A, UPC-E, EAN-13, EAN-8, ISBN and ISSN: digits and parity on the element list, the add-on
// guard and delineators, the measuring rules, the text lines, refusals, and every element inside
// the measure. The decode table (BarcodeDecodeTest.cpp) reads them back with zbarimg.
#include "document/barcode/Barcode.h"
#include "document/barcode/RetailSymbols.h"
#include "tests/document/barcode/BarcodeTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace plat;

using pmltest::BarcodeRecord;

// The list is the return value, so success comes back through drawn, which callers check before
// they trust the list.
BarcodeElements Layout(const BarcodeSpec& s, bool& drawn, int16 numerator = 1, int16 denominator = 1)
{
    return pmltest::LayoutRecord(s, drawn, numerator, denominator);
}

// The bars of a list at one module a unit, as modules from the first bar: '1' bar, '0' space.
std::string Modules(const BarcodeElements& list)
{
    // Works only at 1:1 with bars and spaces one unit wide, where a coordinate difference is a
    // module count. The first bar in the list must also be the leftmost, since a negative
    // difference would wrap in the cast to size_t.
    std::vector<const BarcodeElement*> bars;
    for (const BarcodeElement& e : list.items)
        if (e.kind == BarcodeElement::kBar) bars.push_back(&e);
    if (bars.empty()) return {};
    const int32 left = bars.front()->x;
    std::string modules;
    for (const BarcodeElement* b : bars) {
        const size_t from = size_t(b->x - left);
        // The string only grows as far as the right edge of a bar, so gaps stay '0' and the result
        // ends with the last bar. A bar two units wide becomes "11".
        if (modules.size() < from + b->width) modules.resize(from + b->width, '0');
        std::fill(modules.begin() + from, modules.begin() + from + b->width, '1');
    }
    return modules;
}

// L or G per digit of seven modules: a digit of set L has an odd number of bar modules.
std::string Parity(const std::string& modules, size_t from, size_t digits)
{
    std::string parity;
    for (size_t i = 0; i < digits; ++i) {
        // A 0 is 0001101 in set L, three bar modules, and 0100111 in set G, four. Right-half
        // digits of set R are even too and would read as G, so this is meant for left halves,
        // UPC-E and add-ons only.
        const std::string digit = modules.substr(from + 7 * i, 7);
        parity += std::count(digit.begin(), digit.end(), '1') % 2 ? 'L' : 'G';
    }
    return parity;
}

// List order is kept, because the text line of an ISBN or ISSN is looked for at the end.
std::vector<std::string> Texts(const BarcodeElements& list)
{
    std::vector<std::string> texts;
    for (const BarcodeElement& e : list.items)
        if (e.kind == BarcodeElement::kText) texts.push_back(e.text);
    return texts;
}

BarcodeSpec Plain(int16 type, const std::string& data)
{
    BarcodeSpec s = BarcodeRecord(type, data);
    s.showText = 0;
    return s;
}

TEST(RetailSymbols, DigitsParityAndAddOnOnTheElementList)
{
    // The data comes without a check digit: RetailDigits appends it to main and puts surplus
    // digits in addOn. For 03600029145 the odd places sum to 14 and the even ones to 16, 3 * 14 +
    // 16 = 58, so the check digit is 2.
    std::string main, addOn;
    ASSERT_TRUE(RetailDigits(kBarcodeUpcA, "03600029145", main, addOn));
    EXPECT_EQ(main, "036000291452");
    ASSERT_TRUE(RetailDigits(kBarcodeUpcA, "0360002914512", main, addOn));
    EXPECT_EQ(addOn, "12");
    ASSERT_TRUE(RetailDigits(kBarcodeEan8, "9638507", main, addOn));
    EXPECT_EQ(main, "96385074");
    // A last digit of 1 moves behind the first two and is followed by four zeros: 0, 65, 1, 0000,
    // 432. The check digit is computed on this long form: 3 * 11 + 10 = 43 gives the 7 expected
    // below.
    EXPECT_EQ(ExpandUpcE("654321"), "06510000432");
    ASSERT_TRUE(RetailDigits(kBarcodeUpcE, "654321", main, addOn));
    EXPECT_EQ(main, "6543217");
    // The result is the twelve digits before the EAN check digit: three of prefix and the nine of
    // the data.
    EXPECT_EQ(IsbnEanData([] {
                  BarcodeSpec s = BarcodeRecord(kBarcodeIsbn, "030640615");
                  s.isbnPrefix = 0; // old files: "977"
                  return s;
              }()),
              "977030640615");

    bool drawn = false;
    // EAN-13 4006381333931: digits 2-7 follow the first digit's parity.
    const std::string ean = Modules(Layout(Plain(kBarcodeEan13, "400638133393"), drawn));
    ASSERT_TRUE(drawn);
    // Start guard 3, six digits of 7, centre guard 5, six digits of 7, end guard 3. The centre
    // guard therefore starts at 3 + 42 = 45 and the end guard at 92.
    ASSERT_EQ(ean.size(), 95u);
    EXPECT_EQ(ean.substr(0, 3), "101");
    // The leading 4 has no modules of its own; this parity pattern is what carries it.
    EXPECT_EQ(Parity(ean, 3, 6), "LGLLGG");
    EXPECT_EQ(ean.substr(45, 5), "01010");
    EXPECT_EQ(ean.substr(92), "101");
    // UPC-E 654321 with check 7: GLGLGL, then the end guard 010101.
    const std::string upcE = Modules(Layout(Plain(kBarcodeUpcE, "654321"), drawn));
    ASSERT_TRUE(drawn);
    // Start guard 3, six digits of 7 and an end guard of 6. The check digit is not drawn as
    // modules but selects the parity pattern.
    ASSERT_EQ(upcE.size(), 51u);
    EXPECT_EQ(Parity(upcE, 3, 6), "GLGLGL");
    EXPECT_EQ(upcE.substr(45), "010101");
    // UPC-A: all six left digits in set L.
    EXPECT_EQ(Parity(Modules(Layout(Plain(kBarcodeUpcA, "03600029145"), drawn)), 3, 6), "LLLLLL");

    // Add-ons 10 modules after the symbol: guard 1011, digits of 7 with a delineator 01 between.
    const std::string two = Modules(Layout(Plain(kBarcodeEan13, "40063813339342"), drawn));
    ASSERT_TRUE(drawn);
    // The add-on is guard 4, digit 7, delineator 2, digit 7 = 20 modules. It starts at 95 + 10 =
    // 105, which puts its digits at 109 and 118 and the delineator at 116.
    ASSERT_EQ(two.size(), 95u + 10 + 20);
    EXPECT_EQ(two.substr(95, 10), std::string(10, '0'));
    EXPECT_EQ(two.substr(105, 4), "1011");
    EXPECT_EQ(two.substr(116, 2), "01");
    EXPECT_EQ(Parity(two, 109, 1) + Parity(two, 118, 1), "GL"); // 42 mod 4 = 2
    const std::string five = Modules(Layout(Plain(kBarcodeEan13, "40063813339352495"), drawn));
    ASSERT_TRUE(drawn);
    // Five digits of 7, four delineators of 2 and the guard of 4 make 47.
    ASSERT_EQ(five.size(), 95u + 10 + 47);
    std::string parity5;
    for (int i = 0; i < 5; ++i) {
        // A digit and its delineator take 9 modules, so digits start at 109, 118, ... 145. The
        // last digit has no delineator after it.
        parity5 += Parity(five, 109 + 9 * i, 1);
        if (i < 4) {
            EXPECT_EQ(five.substr(116 + 9 * i, 2), "01") << "delineator " << i;
        }
    }
    EXPECT_EQ(parity5, "GLGLL"); // 3 (5 + 4 + 5) + 9 (2 + 9) = 141, pattern 1
}

TEST(RetailSymbols, MeasuringRules)
{
    auto with = [](int16 type, const std::string& data, bool system, bool check) {
        BarcodeSpec s = BarcodeRecord(type, data);
        s.printSystemNumber = system;
        s.printCheckChar = check;
        return s;
    };
    const struct {
        const char* name;
        BarcodeSpec spec;
        // A printed system digit adds 10 modules, and so does a printed check digit on UPC-A and
        // UPC-E: 95 + 20 = 115, 51 + 20 = 71. EAN-13 gains only the first 10, EAN-8 none. A
        // two-digit add-on adds 32, two more than its bars reach, and a five-digit one 57. With an
        // add-on, UPC-A gets no room for the check digit: 95 + 32 = 127.
        int32 width; // modules (m = 1 here), without the quiet margin
    } cases[] = {
        {"ean-13", with(kBarcodeEan13, "400638133393", false, false), 95},
        {"ean-13 system digit", with(kBarcodeEan13, "400638133393", true, true), 105},
        {"upc-a system and check digits", with(kBarcodeUpcA, "03600029145", true, true), 115},
        {"upc-a 2-digit add-on, no check digit printed", with(kBarcodeUpcA, "0360002914512", false, true), 127},
        {"ean-13 5-digit add-on", with(kBarcodeEan13, "40063813339352495", false, false), 152},
        {"upc-e system and check digits", with(kBarcodeUpcE, "654321", true, true), 71},
        {"upc-e 5-digit add-on", with(kBarcodeUpcE, "65432112345", false, false), 108},
        {"ean-8 2-digit add-on", with(kBarcodeEan8, "963850712", true, true), 99},
        {"isbn", with(kBarcodeIsbn, "030640615", false, false), 95},
        {"isbn 2-digit add-on", with(kBarcodeIsbn, "03064061512", false, false), 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(8, 8, QImage::Format_RGB32);
        Dc dc(&image);
        BarcodeSpec s = c.spec;
        s.textSize = 6; // small digits: the rooms are the 10 modules of the rule
        Rect r;
        MeasureBarcode(dc, s, &r, 1, 1);
        // The 8 is the quiet margin, 4 on each side.
        EXPECT_EQ(r.Width() - 8, c.width);
        // The height is compared with text off, so that 36 is free of any room for text.
        s.showText = 0;
        MeasureBarcode(dc, s, &r, 1, 1);
        EXPECT_EQ(r.Height() - 8, 36);
    }
}

TEST(RetailSymbols, TextLinesAndDigits)
{
    BarcodeSpec isbn = BarcodeRecord(kBarcodeIsbn, "030640615");
    isbn.isbnPrefix = 1;
    // The check character after the hyphen is the modulo 11 one, not the EAN check digit. Weights
    // 10 down to 2 give 130 here, and 2 more reach 132 = 12 * 11.
    EXPECT_EQ(IsbnTextLine(isbn), " ISBN 030640615-2");
    EXPECT_EQ(IsbnEanData(isbn), "978030640615");
    // An ISSN shows only the first seven of the nine digits. Weights 8 down to 2 give 120, and 1
    // more reaches 121 = 11 * 11.
    EXPECT_EQ(IsbnTextLine(BarcodeRecord(kBarcodeIssn, "031784700")), " ISSN 0317-8471");
    // The sum is 6 * 2 = 12 and needs 10 more to reach 22; ten is written as X.
    EXPECT_EQ(IsbnTextLine(BarcodeRecord(kBarcodeIsbn, "000000006")), " ISBN 000000006-X");

    // The text line is drawn whether or not the record was measured first, and the same.
    const auto texts = [](BarcodeSpec s, bool measureFirst) {
        // The record is a copy, so a call without measuring starts from one that no earlier call
        // has touched.
        s.barHeight = 72;
        s.barWidth = s.spaceWidth = 2;
        if (measureFirst) {
            QImage image(8, 8, QImage::Format_RGB32);
            Dc dc(&image);
            // No rectangle is wanted here, only whatever measuring does to the record before it is
            // laid out.
            MeasureBarcode(dc, s, nullptr, 1, 1);
        }
        bool drawn = false;
        const auto t = Texts(Layout(s, drawn));
        // A fatal ASSERT returns void and would not compile in a lambda that returns a value.
        EXPECT_TRUE(drawn);
        return t;
    };
    for (const BarcodeSpec& s : {isbn, BarcodeRecord(kBarcodeIssn, "031784700")}) {
        const std::vector<std::string> measured = texts(s, true);
        // Guards the call to back() on the next line.
        ASSERT_FALSE(measured.empty());
        EXPECT_EQ(measured.back(), IsbnTextLine(s));
        EXPECT_EQ(texts(s, false), measured);
    }

    // The digits printed: UPC-A's outer digits only when asked for, EAN-8 all eight.
    BarcodeSpec upc = BarcodeRecord(kBarcodeUpcA, "03600029145");
    bool drawn = false;
    auto joined = [&](const BarcodeSpec& s) {
        std::string all;
        for (const std::string& t : Texts(Layout(s, drawn))) all += t;
        return all;
    };
    // The full number is 036000291452; its outer 0 and 2 are missing until both flags are set.
    EXPECT_EQ(joined(upc), "3600029145");
    upc.printSystemNumber = upc.printCheckChar = 1;
    EXPECT_EQ(joined(upc), "036000291452");
    // The check digit 4 is printed without any flag, followed by the add-on 12.
    EXPECT_EQ(joined(BarcodeRecord(kBarcodeEan8, "963850712")), "9638507412");
    BarcodeSpec upcE = BarcodeRecord(kBarcodeUpcE, "654321");
    upcE.printSystemNumber = upcE.printCheckChar = 1;
    // System digit 0, the six digits of the data, then check digit 7.
    EXPECT_EQ(joined(upcE), "06543217");
}

TEST(RetailSymbols, RefusedDataShowsItsPlaceholder)
{
    // Lengths are counted without the check digit, so the complete ten-digit ISBN and eight-digit
    // EAN-8 are refused: their last digit would be an add-on of one digit, and only two or five
    // are accepted. Counter data has a message of its own.
    const struct {
        const char* name;
        BarcodeSpec spec;
        const char* text;
    } cases[] = {
        {"ean-13 of 10 digits", BarcodeRecord(kBarcodeEan13, "4006381333"), "EAN-13 Incorrect Data"},
        {"ean-13 with letters", BarcodeRecord(kBarcodeEan13, "40063813339A"), "EAN-13 Incorrect Data"},
        {"ean-13 with a 3-digit add-on", BarcodeRecord(kBarcodeEan13, "400638133393123"),
         "EAN-13 Incorrect Data"},
        {"isbn of ten digits", BarcodeRecord(kBarcodeIsbn, "0306406152"), "ISBN Incorrect Data"},
        {"upc-e of 5 digits", BarcodeRecord(kBarcodeUpcE, "65432"), "UPC-E Incorrect Data"},
        {"upc-a counter", BarcodeRecord(kBarcodeUpcA, "[Counter]"), "UPC-A Counter Based"},
        {"ean-8 of 8 digits", BarcodeRecord(kBarcodeEan8, "96385074"), "EAN-8 Incorrect Data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pmltest::ExpectPlaceholder(c.spec, c.text, 50);
    }
}

// Every bar and every text reference point lies inside the rectangle MeasureBarcode gives, for
// every retail type, add-on, option and text sizes 6 to 24.
TEST(RetailSymbols, DrawingStaysInsideTheMeasure)
{
    // Each type appears without an add-on and with at least one of the two lengths.
    const struct {
        int16 type;
        std::vector<std::string> data;
    } symbols[] = {
        {kBarcodeUpcA, {"03600029145", "0360002914512", "0360002914512345"}},
        {kBarcodeUpcE, {"654321", "65432112", "65432112345"}},
        {kBarcodeEan13, {"400638133393", "40063813339342", "40063813339352495"}},
        {kBarcodeEan8, {"9638507", "963850712", "963850712345"}},
        {kBarcodeIsbn, {"030640615", "03064061512"}},
        {kBarcodeIssn, {"031784700", "03178470012345"}},
    };
    const std::pair<double, double> widths[] = {{1, 1}, {0.864, 1.152}, {1.5, 0.5}, {0.3, 3}};
    const std::pair<int16, int16> zooms[] = {{1, 1}, {300, 72}};
    for (const auto& symbol : symbols)
        for (const std::string& data : symbol.data)
            for (auto [bar, space] : widths)
                for (auto [num, den] : zooms)
                    for (int size = 6; size <= 24; size += 3)
                        for (int options = 0; options < 4; ++options) {
                            BarcodeSpec s = BarcodeRecord(symbol.type, data);
                            s.barWidth = bar;
                            s.spaceWidth = space;
                            s.textSize = size;
                            s.barHeight = 48;
                            // Bit 0 is the system digit and bit 1 the check digit, so the four
                            // options cover every combination.
                            s.printSystemNumber = options & 1;
                            s.printCheckChar = (options >> 1) & 1;
                            s.isbnPrefix = 1;
                            SCOPED_TRACE(std::to_string(symbol.type) + " \"" + data + "\" " +
                                         std::to_string(bar) + "/" + std::to_string(space) +
                                         " zoom " + std::to_string(num) + " size " +
                                         std::to_string(size) + " options " + std::to_string(options));
                            QImage image(8, 8, QImage::Format_RGB32);
                            // The resolution follows the zoom, 72 at 1:1 and 72 * 300 / 72 = 300
                            // at 300:72, so that text and bars scale together.
                            Dc dc(&image, 72 * num / den);
                            Rect r;
                            // The same record is measured and then laid out, so anything measuring
                            // stores in it reaches the layout.
                            MeasureBarcode(dc, s, &r, num, den);
                            // The measured rectangle is relative to the origin, while elements
                            // have absolute positions.
                            const Rect inside{s.origin.x + r.left, s.origin.y + r.top,
                                              s.origin.x + r.right, s.origin.y + r.bottom};
                            BarcodeElements list;
                            ASSERT_TRUE(LayoutBarcode(dc, s, num, den, list));
                            for (const BarcodeElement& e : list.items) {
                                int32 right = e.x + e.width;
                                if (e.kind == BarcodeElement::kText) {
                                    // The whole character, not only its reference point.
                                    Dc measure(&image, 72 * num / den);
                                    // The extent must come from the element's own font size at the
                                    // same resolution as the layout. A separate Dc keeps this font
                                    // change away from the one used for drawing.
                                    CFontSaver font(measure);
                                    font.SetSizeAndAngle(e.fontSize, 0);
                                    Size extent;
                                    measure.GetTextExtentPoint(e.text.data(), int32(e.text.size()), extent);
                                    right += extent.cx;
                                }
                                EXPECT_GE(e.x, inside.left);
                                EXPECT_GE(e.y, inside.top);
                                EXPECT_LE(right, inside.right) << e.text;
                                EXPECT_LE(e.y + e.height, inside.bottom);
                                // A negative height would slip through the check of the bottom
                                // edge above.
                                EXPECT_GE(e.height, 0);
                            }
                        }
}

// A large system digit pushes UPC-A's bars right; the measure grows with it rather than let
// the symbol run past its right edge.
TEST(RetailSymbols, OutsideDigitsWidenTheMeasure)
{
    // Remembers whether any size really pushed the bars beyond the usual 10 modules; without that
    // the loop could pass and prove nothing.
    bool widened = false;
    for (int size = 6; size <= 24; ++size) {
        SCOPED_TRACE(size);
        BarcodeSpec s = BarcodeRecord(kBarcodeUpcA, "03600029145");
        s.printSystemNumber = s.printCheckChar = 1;
        s.textSize = size;
        QImage image(8, 8, QImage::Format_RGB32);
        Dc dc(&image);
        // Measuring works on a copy, so the layout below gets the record as it was set up, and
        // both must reach the same offset independently.
        BarcodeSpec measured = s;
        Rect r;
        MeasureBarcode(dc, measured, &r, 1, 1);
        bool drawn = false;
        const BarcodeElements list = Layout(s, drawn);
        ASSERT_TRUE(drawn);
        const auto bar = std::find_if(list.items.begin(), list.items.end(),
                                      [](const BarcodeElement& e) { return e.kind == BarcodeElement::kBar; });
        // Must come before bar is dereferenced.
        ASSERT_NE(bar, list.items.end());
        const int32 offset = bar->x - (s.origin.x + 4); // from the origin after the quiet margin
        // The symbol's 95 modules and at least 10 for the check digit after the offset.
        EXPECT_LE(offset + 95 + 10, r.Width() - 8);
        widened |= offset > 10;
    }
    EXPECT_TRUE(widened) << "no size made the system digit wider than its 10 modules";
}

} // namespace
