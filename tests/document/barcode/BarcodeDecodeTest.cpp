// The decode table: every symbology a scanner reads, drawn as a barcode frame prints it and read
// back by zbarimg to the text it must report.
#include "document/barcode/BarcodeSpec.h"
#include "tests/document/barcode/BarcodeTestUtil.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using pmltest::DecodeRow;
using pmltest::ExpectDecodes;

const std::vector<std::string> kAddOns = {"ean2.enable", "ean5.enable"};

std::vector<DecodeRow> Rows()
{
    const std::string tab(1, '\t');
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
        {.name = "ean-8", .type = kBarcodeEan8, .data = "9638507", .expected = "96385074"},
        {.name = "isbn", .type = kBarcodeIsbn, .data = "030640615", .expected = "9780306406157",
         .settings = {"isbn13.enable"}, .isbnPrefix = 1},
        {.name = "issn", .type = kBarcodeIssn, .data = "031784700", .expected = "9770317847001"},
        {"i2of5", kBarcodeInterleaved2of5, "123456", "123456", false, 1, 0, {"i25.min=2"}},
        {"i2of5 with check", kBarcodeInterleaved2of5, "123456", "01234565", true, 1, 0,
         {"i25.min=2"}},
        {"code39 with check and gap 5", kBarcodeCode39, "ABC-123", "ABC-123W", true, 5},
        {"code39 typed asterisks", kBarcodeCode39, "*ABC*", "ABC"},
        {"code39 turned", kBarcodeCode39, "abc", "ABC", false, 3, 90},
        {"code128", kBarcodeCode128, "Hello 128", "Hello 128"},
        {"code128 set A control character", kBarcodeCode128, startA + "PML" + tab + "42",
         "PML" + tab + "42", true},
        // Codabar is reported with its start and stop characters.
        {"codabar", kBarcodeCodabar, "A40156B", "A40156B"},
    };
}

TEST(BarcodeDecode, ScannersReadEverySymbology)
{
    for (const DecodeRow& row : Rows())
        ExpectDecodes(row, {std::begin(pmltest::kPrintSettings), std::end(pmltest::kPrintSettings)});
}

// The first row of every type once more, turned by 90 degrees.
TEST(BarcodeDecode, ScannersReadEverySymbologyTurned)
{
    std::set<int16> done;
    for (DecodeRow row : Rows()) {
        if (!done.insert(row.type).second) continue;
        row.angle = 90;
        ExpectDecodes(row, {{300, 14}});
    }
}

} // namespace
