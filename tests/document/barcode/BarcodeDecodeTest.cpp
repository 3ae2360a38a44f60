// The decode table: every symbology a scanner reads, drawn as a barcode frame prints it at every
// resolution and width of EveryPrintSetting, upright and turned, and read back by zbarimg to the
// text it must report.
#include "document/barcode/BarcodeSpec.h"
#include "tests/document/barcode/BarcodeTestUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using pmltest::DecodeRow;
using pmltest::ExpectDecodes;

// Rows whose data carries extra digits pass both settings, whatever the length of the add-on, and
// then expect the add-on on a line of its own: "0036000291452" and then "12".
const std::vector<std::string> kAddOns = {"ean2.enable", "ean5.enable"};

// Data is written without its check digit and the expected text shows what the library adds. For
// EAN-13 400638133393 the digits weighted 1, 3, 1, 3 and so on sum to 89, so the check digit is 1.
// UPC-E 654321 ends in 1 and so expands to 0 65100 00432 with check digit 7, plus the leading 0 of
// the EAN-13 form. In the i2of5 row the check digit 5 would make seven digits, so a 0 goes in
// front to keep the pairs whole: 01234565.
std::vector<DecodeRow> Rows()
{
    const std::string tab(1, '\t');
    // This byte goes in front of the data and is absent from the expected text, so it steers the
    // encoding and is not part of the message.
    const std::string startA(1, char(135));
    return {
        // zbarimg reports UPC-A and UPC-E as the 13 digits of their EAN-13 form.
        {.name = "upc-a", .type = kBarcodeUpcA, .data = "03600029145", .expected = "0036000291452"},
        {.name = "upc-a with system and check digits printed", .type = kBarcodeUpcA,
         .data = "03600029145", .expected = "0036000291452", .printSystemNumber = 1,
         .printCheckChar = 1},
        {.name = "upc-a with a 2-digit add-on", .type = kBarcodeUpcA, .data = "0360002914512",
         .expected = "0036000291452\n12", .settings = kAddOns, .printSystemNumber = 1},
        {.name = "upc-e", .type = kBarcodeUpcE, .data = "654321", .expected = "0065100004327",
         .printSystemNumber = 1, .printCheckChar = 1},
        {.name = "ean-13", .type = kBarcodeEan13, .data = "400638133393", .expected = "4006381333931",
         .printSystemNumber = 1},
        {.name = "ean-13 with a 2-digit add-on", .type = kBarcodeEan13, .data = "40063813339342",
         .expected = "4006381333931\n42", .settings = kAddOns},
        {.name = "ean-13 with a 5-digit add-on", .type = kBarcodeEan13, .data = "40063813339352495",
         .expected = "4006381333931\n52495", .settings = kAddOns, .printSystemNumber = 1},
        {.name = "upc-e with a 5-digit add-on", .type = kBarcodeUpcE, .data = "65432152495",
         .expected = "0065100004327\n52495", .settings = kAddOns, .printSystemNumber = 1},
        {.name = "ean-8", .type = kBarcodeEan8, .data = "9638507", .expected = "96385074"},
        {.name = "ean-8 with a 2-digit add-on", .type = kBarcodeEan8, .data = "963850742",
         .expected = "96385074\n42", .settings = kAddOns},
        {.name = "isbn", .type = kBarcodeIsbn, .data = "030640615", .expected = "9780306406157",
         .settings = {"isbn13.enable"}, .isbnPrefix = 1},
        {.name = "issn", .type = kBarcodeIssn, .data = "031784700", .expected = "9770317847001"},
        {.name = "i2of5", .type = kBarcodeInterleaved2of5, .data = "123456", .expected = "123456",
         .settings = {"i25.min=2"}},
        {.name = "i2of5 with check", .type = kBarcodeInterleaved2of5, .data = "123456",
         .expected = "01234565", .addCheck = true, .settings = {"i25.min=2"}},
        {.name = "code39 with check and gap 5", .type = kBarcodeCode39, .data = "ABC-123",
         .expected = "ABC-123W", .addCheck = true, .gap = 5},
        {.name = "code39 typed asterisks", .type = kBarcodeCode39, .data = "*ABC*", .expected = "ABC"},
        {.name = "code39 gap 3", .type = kBarcodeCode39, .data = "abc", .expected = "ABC", .gap = 3},
        {.name = "code128", .type = kBarcodeCode128, .data = "Hello 128", .expected = "Hello 128"},
        {.name = "code128 set A control character", .type = kBarcodeCode128,
         .data = startA + "PML" + tab + "42", .expected = "PML" + tab + "42", .addCheck = true},
        // Codabar is reported with its start and stop characters.
        {.name = "codabar", .type = kBarcodeCodabar, .data = "A40156B", .expected = "A40156B"},
    };
}

// The types the table leaves out, and why.
const std::map<int16, const char*> kLeftOut = {
    {kBarcodePostnet, "zbar cannot read it"},
    {kBarcodeFimA, "zbar cannot read it"},
    {kBarcodeFimB, "zbar cannot read it"},
    {kBarcodeFimC, "zbar cannot read it"},
    {kBarcodeHorBars, "a block of bars, no symbology"},
};

// A type added to the library without a row or a reason fails here before anything is drawn. The
// loop relies on the type numbers running without holes from the first to the last.
TEST(BarcodeDecode, ScannersReadEverySymbology)
{
    const std::vector<DecodeRow> rows = Rows();
    // Every type is in the table or left out with its reason.
    std::set<int16> types;
    for (const DecodeRow& row : rows) types.insert(row.type);
    // Both counts are 0 or 1, so "not equal" means exactly one of them holds the type. Neither (0
    // and 0) and both (1 and 1) fail alike.
    for (int16 type = kFirstBarcodeType; type <= kLastBarcodeType; ++type)
        EXPECT_NE(types.count(type), kLeftOut.count(type)) << "type " << type;
    // The coverage checks above are EXPECTs, so the rows are still drawn and read when a type is
    // unaccounted for.
    ExpectDecodes(rows, pmltest::EveryPrintSetting());
}

} // namespace
