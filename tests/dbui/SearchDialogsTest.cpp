/*
 * Drives the query and bulk-mail dialogs without showing them: values go in through a setter,
 * RunInitOnce fills the controls, and OnOK is called directly before the result is read back.
 */
#include "dbui/DlgBulkMailSort.h"
#include "dbui/DlgQuery.h"
#include "tests/dbui/SearchTestKit.h"

namespace {

using namespace dbuitest;

TEST(SearchDialogs, AQueryOpenedWithIsBlankKeepsItsValueEditUntilTheOperatorChanges)
{
    DbFileHeader block{};
    block.queryField = kFieldCity;
    block.queryOperator = kQueryIsBlank;
    CDlgQuery d;
    d.SetQuery(block);
    d.RunInitOnce();
    auto* value = FwControl<QLineEdit>(&d, CDlgQuery::IdValue);
    EXPECT_TRUE(value->isEnabled());
    EXPECT_EQ(FwControl<QComboBox>(&d, CDlgQuery::IdField)->currentData().toInt(), kFieldCity);
    // Moves to a different index on purpose, since a combo box signals only a real change;
    // selecting the blank test again would leave the edit enabled.
    SetCombo(d, CDlgQuery::IdOperator, kQueryIsNotBlank);
    EXPECT_FALSE(value->isEnabled());
    SetCombo(d, CDlgQuery::IdOperator, kQueryContains);
    EXPECT_TRUE(value->isEnabled());
    value->setText("Lake");
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    d.GetQuery(block);
    EXPECT_EQ(block.queryOperator, kQueryContains);
    EXPECT_STREQ(block.queryText, "Lake");
}

TEST(SearchDialogs, BulkMailSortingShowsTheKindSetOrNoneAndGivesBackTheChoice)
{
    {
        // SetKind is not called here, so neither button starts checked and OK gives back 0.
        CDlgBulkMailSort d;
        d.RunInitOnce();
        EXPECT_FALSE(FwControl<QRadioButton>(&d, CDlgBulkMailSort::IdFirstClass)->isChecked());
        EXPECT_FALSE(FwControl<QRadioButton>(&d, CDlgBulkMailSort::IdStandard)->isChecked());
        d.OnOK();
        EXPECT_EQ(d.GetKind(), 0);
    }
    CDlgBulkMailSort d;
    d.SetKind(2);
    d.RunInitOnce();
    EXPECT_TRUE(FwControl<QRadioButton>(&d, CDlgBulkMailSort::IdStandard)->isChecked());
    // Checking one radio button unchecks its sibling, so the kind goes from 2 to 1.
    FwControl<QRadioButton>(&d, CDlgBulkMailSort::IdFirstClass)->setChecked(true);
    d.OnOK();
    EXPECT_EQ(d.GetKind(), 1);
}

} // namespace
