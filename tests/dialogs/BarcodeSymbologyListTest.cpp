// "Bar Code :" of "Barcode Info" is made from the symbologies' table.
#include "dialogs/BarcodeDialog.h"

#include "platform/framework/FwModal.h"

#include <gtest/gtest.h>

#include <QComboBox>

TEST(BarcodeSymbologyList, TheComboListsTheTablesRowsInTypeOrder)
{
    CDlgBarcodeInfo dialog;
    auto* combo = FwControl<QComboBox>(&dialog, CDlgBarcodeInfo::IdType);
    ASSERT_NE(combo, nullptr);
    // Both ends of the type range count, hence the plus one, and a type's row is its distance from
    // the first type, so the first type sits in row 0.
    ASSERT_EQ(combo->count(), kLastBarcodeType - kFirstBarcodeType + 1);
    for (int16 type = kFirstBarcodeType; type <= kLastBarcodeType; ++type)
        EXPECT_EQ(combo->itemText(type - kFirstBarcodeType).toStdString(), BarcodeSymbology(type)->item) << type;
}
