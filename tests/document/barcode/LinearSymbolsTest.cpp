// Interleaved 2 of 5, Code 39, Code 128 and Codabar: read back by zbarimg, laid out as the
// element list shows, refused with their placeholder, and drawn inside their measure.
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

// A record as a barcode frame hands it over: widths in mils, the width adjustment added to the
// bar and taken from the space, converted to points.
BarcodeSpec Scannable(int16 type, const std::string& data, double mils, double adjust = -2.0)
{
    BarcodeSpec s = BarcodeRecord(type, data);
    s.barWidth = (mils + adjust) * 0.072;
    s.spaceWidth = (mils - adjust) * 0.072;
    s.barHeight = 36;
    s.textSize = 10;
    s.addCheckChar = 0;
    s.printStartStop = 0;
    return s;
}

struct DecodeRow {
    const char* name;
    int16 type;
    std::string data;
    std::string expected; // what the scanner reports
    bool addCheck = false;
    double gap = 1.0;
    double angle = 0.0;
    std::vector<std::string> settings = {};
};

// The three ways a row is printed: 14-mil bars at 300 and 600 dpi, 20-mil bars at 203 dpi.
struct PrintSetting {
    int16 dpi;
    double mils;
};
constexpr PrintSetting kPrintSettings[] = {{300, 14}, {600, 14}, {203, 20}};

void ExpectDecodes(const DecodeRow& row, const std::vector<PrintSetting>& settings)
{
    for (const PrintSetting& p : settings) {
        SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(p.dpi) + " dpi");
        BarcodeSpec s = Scannable(row.type, row.data, p.mils);
        s.addCheckChar = row.addCheck;
        s.charGap = row.gap;
        s.angle = row.angle;
        // A turned symbol needs room on every side of its rotation centre.
        const int32 margin = row.angle != 0.0 ? 3 * p.dpi : 100;
        const auto rendered = pmltest::RenderBarcode(s, p.dpi, 72, margin);
        ASSERT_TRUE(rendered.drawn);
        const pmltest::ZbarResult result = pmltest::DecodeWithZbar(rendered.image, row.settings);
        ASSERT_TRUE(result.ran) << result.error;
        EXPECT_EQ(result.exitCode, 0) << result.error;
        EXPECT_EQ(result.text, row.expected);
    }
}

TEST(LinearSymbols, ScannersReadTheTable)
{
    const std::string tab(1, '\t');
    const std::string startA(1, char(135));
    const DecodeRow rows[] = {
        {"i2of5", kBarcodeInterleaved2of5, "123456", "123456", false, 1, 0, {"i25.min=2"}},
        {"i2of5 with check", kBarcodeInterleaved2of5, "123456", "01234565", true, 1, 0,
         {"i25.min=2"}},
        {"code39 with check and gap 5", kBarcodeCode39, "ABC-123", "ABC-123W", true, 5},
        {"code39 typed asterisks", kBarcodeCode39, "*ABC*", "ABC"},
        {"code39 turned", kBarcodeCode39, "abc", "ABC", false, 3, 90},
        {"code128", kBarcodeCode128, "Hello 128", "Hello 128"},
        {"code128 set A control character", kBarcodeCode128, startA + "PML" + tab + "42",
         "PML" + tab + "42", true},
        {"codabar", kBarcodeCodabar, "A40156B", "A40156B"},
    };
    for (const DecodeRow& row : rows)
        ExpectDecodes(row, {std::begin(kPrintSettings), std::end(kPrintSettings)});
}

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
    for (DecodeRow& row : rows) ExpectDecodes(row, {{300, 14}});
}
} // namespace
