// The symbologies' table: a row for every type, in type order, with both routines and a name;
// and the texts refused data measures by, as they have always been.
#include "document/barcode/BarcodeSymbologies.h"
#include "document/barcode/Barcode.h"
#include "tests/document/barcode/BarcodeTestUtil.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

using namespace plat;

// Lookup by type and position in the table must agree, because a row's index is its type minus
// kFirstBarcodeType.
TEST(BarcodeSymbologies, EveryTypeFromFirstToLastHasARowWithBothRoutinesAndAName)
{
    EXPECT_EQ(kBarcodeSymbologies.size(), size_t(kLastBarcodeType - kFirstBarcodeType + 1));
    for (int16 type = kFirstBarcodeType; type <= kLastBarcodeType; ++type) {
        const BarcodeSymbologyRow* row = BarcodeSymbology(type);
        ASSERT_NE(row, nullptr) << type;
        // Comparing addresses proves that the lookup returns the table's own row and not an equal
        // one elsewhere.
        EXPECT_EQ(row, &kBarcodeSymbologies[size_t(type - kFirstBarcodeType)]) << type;
        EXPECT_EQ(row->type, type);
        EXPECT_NE(row->draw, nullptr) << type;
        EXPECT_NE(row->measure, nullptr) << type;
        ASSERT_NE(row->item, nullptr) << type;
        EXPECT_STRNE(row->item, "") << type;
        // A null placeholder has to stop the test here, since the next line compares it as text.
        ASSERT_NE(row->placeholder, nullptr) << type;
        EXPECT_EQ(GetBarcodeTypeName(type), row->placeholder);
    }
    // The types just outside either end have no row.
    EXPECT_EQ(BarcodeSymbology(kFirstBarcodeType - 1), nullptr);
    EXPECT_EQ(BarcodeSymbology(kLastBarcodeType + 1), nullptr);
}

// Data a symbology cannot encode, and the "[Counter]" text, are measured by a message instead of
// by bars.
TEST(BarcodeSymbologies, RefusedDataMeasuresAsTheWidthOfItsText)
{
    struct Case {
        int16 type;
        const char* data;
        const char* text; // measured in "Arial" at the fitted size
    };
    const Case cases[] = {
        {kBarcodeInterleaved2of5, "12A4", "Interleaved Incorrect Data"},
        {kBarcodeInterleaved2of5, "[Counter]", "Interleaved Counter Based"},
        {kBarcodeCode39, "A@", "Code39 Incorrect Data"},
        {kBarcodeCode39, "[Counter]", "Code39 Counter Based"},
        {kBarcodeCode128, "A\x8A", "Code128 Incorrect Data"},
        {kBarcodeCode128, "[Counter]", "Code128 Counter Based"},
        {kBarcodeUpcE, "12A", "UPC-E Incorrect Data"},
        {kBarcodeUpcE, "[Counter]", "UPC-E Counter Based"},
        {kBarcodeEan8, "12A", "EAN Incorrect Data"},
        {kBarcodeEan8, "[Counter]", "EAN Counter Based"},
        {kBarcodeCodabar, "A1E2B", "Codabar Incorrect Data"},
        {kBarcodeCodabar, "[Counter]", "Codebar Counter Based"},
    };
    // Nothing is drawn on this image; it gives the Dc a surface, and 72 dpi matches the 1/1 scale
    // passed to MeasureBarcode.
    QImage image(8, 8, QImage::Format_RGB32);
    Dc dc(&image, 72);
    for (const Case& c : cases) {
        BarcodeSpec s = pmltest::BarcodeRecord(c.type, c.data);
        s.showText = 1;
        s.textSize = 12;
        Rect r;
        MeasureBarcode(dc, s, &r, 1, 1);
        BarcodeContext ctx(dc);
        // Adding the edges cancels an equal margin on both sides: a rectangle from -3 to 103 gives
        // 100, the bare text width. The expected width comes from the same Dc, so both sides use
        // the same font metrics.
        EXPECT_EQ(r.right + r.left, ctx.PlaceholderTextWidth(c.text, s.textSize)) << c.text;
    }
}
