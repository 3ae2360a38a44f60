// POSTNET and the Facing Identification Marks checked against the USPS figures by reading the
// rendered bars back; the horizontal bars checked on the element list.
#include "document/barcode/Barcode.h"
#include "tests/document/barcode/BarcodeTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using pmltest::BarBox;

using pmltest::BarcodeRecord;

// Digits read back from full and half bars (weights 7 4 2 1 0), frame bars left out.
std::string PostnetDigits(const std::vector<BarBox>& bars, double fullBarInches)
{
    std::string digits;
    // The first and last bars are the frame, so groups of five start at index 1 and must end
    // before the last index: with 32 bars, i runs 1, 6, ... 26 and gives six digits. A shorter
    // remainder is dropped without notice, which is why the caller checks the bar count first.
    for (size_t i = 1; i + 5 < bars.size(); i += 5) {
        static const int kWeights[] = {7, 4, 2, 1, 0};
        int value = 0, full = 0;
        for (int k = 0; k < 5; ++k)
            if (bars[i + k].height > fullBarInches * 0.75) {
                value += kWeights[k];
                ++full;
            }
        // A digit has exactly two full bars, so any other count is a misread. Weights 4 + 1 read
        // as 5, while 7 + 4 = 11 stands for 0. The error text can equal no expected digit string,
        // so the caller's comparison fails.
        if (full != 2) return "bad digit";
        digits += char('0' + (value == 11 ? 0 : value));
    }
    return digits;
}

// The bar count is two frame bars plus five a digit, check digit included: "12345" gives 2 + 6 * 5
// = 32. The check digit brings the digit sum up to a multiple of ten: 15 takes 5, and 12345678901
// with sum 46 takes 4.
struct PostnetCase {
    int dpi;
    std::string data;
    size_t bars;
    std::string digitsWithCheck;
};

TEST(Postnet, MatchesTheUspsFiguresAtPrinterResolutions)
{
    const PostnetCase cases[] = {
        {203, "12345", 32, "123455"},
        {300, "12345", 32, "123455"},
        {600, "12345", 32, "123455"},
        {300, "123456789", 52, "1234567895"},
        {203, "12345678901", 62, "123456789014"},
        {600, "00000", 32, "000000"},
        {300, "95402051334", 62, "954020513344"},
    };
    for (const PostnetCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi " + c.data);
        const auto rendered = pmltest::RenderBarcode(BarcodeRecord(kBarcodePostnet, c.data), int16(c.dpi), 72);
        ASSERT_TRUE(rendered.drawn);
        const std::vector<BarBox> bars = pmltest::ReadBars(rendered);
        ASSERT_EQ(bars.size(), c.bars);
        pmltest::ExpectUspsPostnetGeometry(bars);
        // The first frame bar is a full bar, so its measured height sets the threshold and
        // rounding at each resolution cancels out.
        EXPECT_EQ(PostnetDigits(bars, bars[0].height), c.digitsWithCheck);
    }
}

TEST(Postnet, RefusedDataAndNoText)
{
    // Too short, a letter, a length between the accepted 5 and 9, and nothing at all. A refusal
    // returns false but still fills the list, with the placeholder text last.
    for (const char* data : {"1234", "12a45", "123456", ""}) {
        SCOPED_TRACE(data);
        QImage image(300, 100, QImage::Format_RGB32);
        plat::Dc dc(&image);
        BarcodeElements list;
        EXPECT_FALSE(LayoutBarcode(dc, BarcodeRecord(kBarcodePostnet, data), 1, 1, list));
        ASSERT_FALSE(list.items.empty());
        EXPECT_EQ(list.items.back().text, "Postnet Incorrect Data");
    }
    QImage image(300, 100, QImage::Format_RGB32);
    plat::Dc dc(&image);
    BarcodeElements list;
    ASSERT_TRUE(LayoutBarcode(dc, BarcodeRecord(kBarcodePostnet, "12345"), 1, 1, list));
    for (const BarcodeElement& e : list.items) EXPECT_EQ(e.kind, BarcodeElement::kBar);
}

TEST(Postnet, TurnsWithTheRecord)
{
    // A quarter turn about the origin: the bars lie across, reaching upwards from it.
    QImage image(200, 200, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the scan below counts everything darker than 128.
    image.fill(Qt::white);
    plat::Dc dc(&image, 300);
    plat::HBrush black = dc.CreateSolidBrush(plat::kBlack);
    dc.SelectObject(black);
    BarcodeSpec s = BarcodeRecord(kBarcodePostnet, "12345");
    // Turning about the origin leaves it in place, and y = 180 leaves room above it for a symbol
    // about 102 pixels long.
    s.origin = s.rotationCentre = plat::Point{20, 180};
    s.angle = 90;
    ASSERT_TRUE(DrawBarcode(dc, s, 1, 1));
    // The bounds start inverted, so an image without dark pixels gives an extent of -200 and
    // fails.
    int left = 200, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // At 1:1 a point is one pixel, so the full bar of 1/8 inch is 72 / 8 = 9.
    EXPECT_NEAR(right - left + 1, 9, 1) << "the full bar height across";
    EXPECT_NEAR(bottom - top + 1, 102, 2) << "the symbol's length upwards";
    EXPECT_LT(bottom, 180);
}

TEST(Fim, MarksMatchTheUspsFigures)
{
    // One character per slot of 1/16 inch: '1' a bar, '0' a gap.
    const struct {
        int16 type;
        const char* pattern;
    } cases[] = {{kBarcodeFimA, "110010011"}, {kBarcodeFimB, "101101101"}, {kBarcodeFimC, "110101011"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto rendered = pmltest::RenderBarcode(BarcodeRecord(c.type, "ignored"), 300, 72);
        ASSERT_TRUE(rendered.drawn);
        const std::vector<BarBox> bars = pmltest::ReadBars(rendered);
        std::string pattern(9, '0');
        for (const BarBox& b : bars) {
            // A bar is 1/32 inch wide, give or take 0.008, and 5/8 inch high, give or take 1/8.
            EXPECT_GE(b.width, 0.023);
            EXPECT_LE(b.width, 0.039);
            EXPECT_GE(b.height, 0.500);
            EXPECT_LE(b.height, 0.750);
            // Slots count from the first bar, which works because all three patterns begin with
            // one.
            const double sixteenths = (b.left - bars[0].left) * 16.0;
            const long slot = std::lround(sixteenths);
            EXPECT_NEAR(sixteenths / 16.0, slot / 16.0, 0.008) << "pitch 1/16 inch";
            // Stops the test before a stray slot indexes past the nine characters.
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, 9);
            pattern[size_t(slot)] = '1';
        }
        EXPECT_EQ(pattern, c.pattern);
    }
}

TEST(Fim, ZoomDoublesPositions)
{
    QImage image(8, 8, QImage::Format_RGB32);
    plat::Dc dc(&image);
    BarcodeSpec s = BarcodeRecord(kBarcodeFimA);
    BarcodeElements list;
    ASSERT_TRUE(LayoutBarcode(dc, s, 2, 1, list));
    ASSERT_EQ(list.items.size(), 5u);
    // The last bar of this mark is in slot 8, so 8/16 inch = 36 points, doubled to 72.
    EXPECT_EQ(list.items.back().x - list.items.front().x, 72);
    EXPECT_EQ(list.items.front().x - s.origin.x, 8) << "the quiet margin doubles too";
    ASSERT_TRUE(LayoutBarcode(dc, BarcodeRecord(kBarcodeFimB), 1, 1, list));
    // The list still held five items; 6 rather than 11 shows that a layout replaces them.
    EXPECT_EQ(list.items.size(), 6u);
}

TEST(HorBars, EvenlySpacedBarsFillTheBarHeight)
{
    QImage image(8, 8, QImage::Format_RGB32);
    plat::Dc dc(&image);
    BarcodeSpec s = BarcodeRecord(kBarcodeHorBars);
    s.barHeight = 72;
    BarcodeElements list;
    ASSERT_TRUE(LayoutBarcode(dc, s, 1, 1, list));
    ASSERT_EQ(list.items.size(), 8u);
    for (size_t i = 0; i < list.items.size(); ++i) {
        const BarcodeElement& e = list.items[i];
        // The pitch is 9 after a quiet margin of 4, so the eighth bar covers 63 to 68 of the 72.
        EXPECT_EQ(e.y - s.origin.y - 4, int32(9 * i));
        EXPECT_EQ(e.x - s.origin.x, 4);
        EXPECT_EQ(e.width, 72);
        EXPECT_EQ(e.height, 5);
    }
    // A height below one pitch, even zero, still gives a single bar.
    for (double height : {3.0, 0.0}) {
        s.barHeight = height;
        ASSERT_TRUE(LayoutBarcode(dc, s, 1, 1, list));
        ASSERT_EQ(list.items.size(), 1u) << height;
        EXPECT_EQ(list.items[0].y - s.origin.y, 4);
    }
    // A negative height is accepted but draws nothing, and the bar left from the previous pass
    // must be gone.
    s.barHeight = -100;
    EXPECT_TRUE(LayoutBarcode(dc, s, 1, 1, list));
    EXPECT_TRUE(list.items.empty());
}

} // namespace
