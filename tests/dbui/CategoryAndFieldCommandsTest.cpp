/*
 * Drives the commands for categories, user field names, browse field and field operations the way
 * a user would, but with scripted dialogs. A test queues a function that fills in the controls and
 * returns the closing button, then routes the command that opens the dialog, and finally looks at
 * the header, the listed records, the shared field table and the recorded calls to the bars. The
 * script must be queued first, because it runs inside RouteCommand. The last choice of CDlgDBTools
 * and the user field names outlive a single document, so the tests put them back.
 */
#include "dbui/DlgDBTools.h"
#include "dbui/ListBrowser.h"
#include "dbui/DlgFindOne.h"
#include "dbui/DlgQuery.h"
#include "dbui/DlgSelCategories.h"
#include "dbui/DlgSetCategory.h"
#include "dbui/DlgUserFields.h"
#include "platform/SlotText.h"
#include "platform/framework/FwCmdTarget.h"
#include "tests/dbui/SearchTestKit.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>

namespace {

using namespace dbuitest;

// The control id of the box for category 1; the box for category c is kFirstBox + c - 1.
constexpr int kFirstBox = 1238;

// GoogleTest builds a new fixture for each test, so queued answers and recorded counts do not
// carry over.
class CategoryAndFieldCommandsTest : public DbDocTest {
protected:
    ScriptedDialogs dialogs;
    RecordedBars bars;
};

// Gives the bits in list order, with bit c - 1 standing for category c. Only listed records are
// visited, so what a filter hides does not appear.
std::vector<uint32> ListCategories(CDBDocument& doc)
{
    std::vector<uint32> out;
    DatabaseEngine& e = *doc.Engine();
    for (int32 i = 0; i < e.GetRecordCount(); ++i)
        if (e.GotoRecord(i, false, false)) out.push_back(e.Current().GetCategoryBits());
    return out;
}

TEST_F(CategoryAndFieldCommandsTest, SetResetAndInvertChangeOnlyTheRecordsOfTheFilteredList)
{
    auto doc = NewDatabase("c.dbl");
    ASSERT_TRUE(doc);
    // Sorted by LastName: Ann, Bob (in the list), Cid (kept out by Find All on the first name).
    AddFields(*doc, {{kFieldLastName, "Ann"}, {kFieldFirstName, "x"}}, 0x1);
    AddFields(*doc, {{kFieldLastName, "Bob"}, {kFieldFirstName, "x"}}, 0x4);
    AddFields(*doc, {{kFieldLastName, "Cid"}, {kFieldFirstName, "y"}}, 0x1);
    // The Find All texts are indexed by field id minus 1; the text takes effect only through
    // AddActiveSearch and the rebuild of the list.
    plat::SetSlotText(doc->Header().findAllTexts[kFieldFirstName - 1], kDbFindTextSize, "x");
    doc->AddActiveSearch(kSearchFindAll);
    doc->RefreshRecordList(2);
    ASSERT_EQ(doc->Engine()->GetRecordCount(), 2);

    const auto check = [](std::vector<int> categories) {
        // The categories are captured by copy, because the script runs later, when the argument of
        // check no longer exists.
        return [categories](QDialog& d) {
            for (int c : categories) Ctl<QCheckBox>(d, kFirstBox + c - 1)->setChecked(true);
            return FwDialog::IdOk;
        };
    };
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Set Categories...");
        return check({2})(d);
    });
    doc->RouteCommand(kCmdSetCategories);
    // Category 2 is bit 0x2, and setting it keeps the others: 0x1 becomes 0x3 and 0x4 becomes 0x6.
    EXPECT_EQ(ListCategories(*doc), (std::vector<uint32>{0x3, 0x6}));
    dialogs.Answer(check({1, 3}));
    doc->RouteCommand(kCmdInvertCategories);
    // Categories 1 and 3 make the mask 0x5, and each of these bits flips: 0x3 becomes 0x6 and 0x6
    // becomes 0x3.
    EXPECT_EQ(ListCategories(*doc), (std::vector<uint32>{0x6, 0x3}));
    dialogs.Answer(check({2}));
    doc->RouteCommand(kCmdResetCategories);
    // Reset clears only the ticked category: 0x6 without 0x2 is 0x4, and 0x3 without it is 0x1.
    EXPECT_EQ(ListCategories(*doc), (std::vector<uint32>{0x4, 0x1}));

    // The record kept out is as it was.
    doc->RouteCommand(kCmdShowAllRecords);
    EXPECT_EQ(ListCategories(*doc), (std::vector<uint32>{0x4, 0x1, 0x1}));
    // An answer left in the queue would mean that one of the commands never opened its dialog.
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(CategoryAndFieldCommandsTest, SelectCategoriesToViewLimitsTheListAndChecksTheItem)
{
    auto doc = NewDatabase("v.dbl");
    ASSERT_TRUE(doc);
    // Name slot 1 is the second category, so it belongs to bit 0x2 and to the box kFirstBox + 1.
    plat::SetSlotText(doc->Header().categoryNames[1], kDbNameSize, "Friends");
    AddFields(*doc, {{kFieldLastName, "A"}}, 0x2);
    AddFields(*doc, {{kFieldLastName, "B"}}, 0x4);
    AddFields(*doc, {{kFieldLastName, "C"}}, 0x6);
    doc->RefreshRecordList(2);
    const auto itemChecked = [&] {
        // Asks the document for the state of the menu item the way an opening menu does.
        FwCmdUI ui(kCmdSelectCategories);
        ui.DoUpdate(doc.get(), true);
        return ui.check == 1;
    };
    EXPECT_FALSE(itemChecked());
    dialogs.Answer([](QDialog& d) {
        auto* all = Ctl<QCheckBox>(d, CDlgSelCategories::IdViewAll);
        EXPECT_TRUE(all->isChecked());
        EXPECT_FALSE(Ctl<QCheckBox>(d, kFirstBox + 1)->isEnabled());
        EXPECT_EQ(Ctl<QCheckBox>(d, kFirstBox + 1)->text(), "Friends");
        // Uses click() because setChecked() does not emit clicked(), so a handler for the user's
        // click would not run.
        all->click(); // the boxes are enabled at once
        EXPECT_TRUE(Ctl<QCheckBox>(d, kFirstBox + 1)->isEnabled());
        Ctl<QCheckBox>(d, kFirstBox + 1)->setChecked(true);
        return FwDialog::IdOk;
    });
    doc->RouteCommand(kCmdSelectCategories);
    EXPECT_EQ(doc->Header().categoryView[0], 0);
    // In the header, entry 0 means all categories, so the second category is entry 2, one more
    // than its name slot.
    EXPECT_EQ(doc->Header().categoryView[2], 1);
    // A (0x2) and C (0x6) have the bit of the chosen category; B (0x4) does not. One common bit is
    // enough.
    EXPECT_EQ(ListField(*doc, kFieldLastName), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(itemChecked());
}

TEST_F(CategoryAndFieldCommandsTest, RenamedUserFieldsReachTheFieldTableMenuAndToolBar)
{
    auto doc = NewDatabase("u.dbl");
    ASSERT_TRUE(doc);
    dialogs.Answer([](QDialog& d) {
        // The edits follow one another by id, so IdFirstName + 1 is the name of the second user
        // field.
        SetEdit(d, CDlgUserFields::IdFirstName + 1, "Birthday");
        return FwDialog::IdOk;
    });
    doc->RouteCommand(kCmdUserFields);
    EXPECT_EQ(plat::SlotText(doc->Header().fieldNames[kFieldUserField2 - 1]), "Birthday");
    std::string name;
    // Read from the field table, which takes no document, so this checks more than the header
    // entry above.
    GetFieldDisplayName(kFieldUserField2, name, true, false);
    EXPECT_EQ(name, "Birthday");
    EXPECT_EQ(bars.menuRenames, 1);
    EXPECT_EQ(bars.fieldListFills, 1);
    EXPECT_FALSE(bars.sortItems.empty());

    // A name over 31 characters is refused and the dialog stays open.
    alerts.recorder.Clear();
    dialogs.Answer([](QDialog& d) {
        // 32 characters are one more than the limit.
        SetEdit(d, CDlgUserFields::IdFirstName, std::string(32, 'n'));
        return FwDialog::IdOk;
    });
    // The cast reaches the scripted runner itself, whose callback is exchanged below.
    FwScriptedModalRunner* runner = dynamic_cast<FwScriptedModalRunner*>(&FwModal());
    ASSERT_NE(runner, nullptr);
    std::vector<std::string> unexpected;
    const auto previous = runner->unexpected;
    // The script returns OK but the refused name keeps the dialog open. The runner reports that
    // through this callback, so the message is collected here as an expected result.
    runner->unexpected = [&](const std::string& w) { unexpected.push_back(w); };
    doc->RouteCommand(kCmdUserFields);
    // Must be put back before the test ends, because the callback refers to a local vector.
    runner->unexpected = previous;
    EXPECT_EQ(unexpected.size(), 1u); // did not close on OK
    EXPECT_EQ(alerts.recorder.shown.size(), 1u);
    // The refused name must not reach the header either; the first field still has the unnamed
    // mark.
    EXPECT_EQ(plat::SlotText(doc->Header().fieldNames[kFieldUserField1 - 1]), kUnnamedUserField);
    // The table is shared by all documents, so "Birthday" must not be left in it for the tests
    // that follow.
    ApplyUserFieldNames(nullptr);
}

TEST_F(CategoryAndFieldCommandsTest, RenamedUserFieldsReachTheFieldTableWithoutAToolBarOrFieldMenus)
{
    // A database window without the main frame's bars: their entries are skipped.
    AppServices& s = Services();
    // s is a reference, so the shared table of services itself is changed and the document finds
    // these entries null.
    s.setDbSortChoice = nullptr;
    s.setDbFindChoice = nullptr;
    s.fillDbFieldLists = nullptr;
    s.renameDbFieldMenuItems = nullptr;
    auto doc = NewDatabase("n.dbl");
    ASSERT_TRUE(doc);
    dialogs.Answer([](QDialog& d) {
        SetEdit(d, CDlgUserFields::IdFirstName + 1, "Birthday");
        return FwDialog::IdOk;
    });
    doc->RouteCommand(kCmdUserFields);
    std::string name;
    GetFieldDisplayName(kFieldUserField2, name, true, false);
    // The name has to reach the field table even when there is no bar to tell about it.
    EXPECT_EQ(name, "Birthday");
    EXPECT_EQ(bars.menuRenames, 0);
    EXPECT_TRUE(bars.sortItems.empty());
    ApplyUserFieldNames(nullptr);
}

TEST_F(CategoryAndFieldCommandsTest, DateAsBrowseFieldBecomesLastNameAtTheNextNameRefresh)
{
    auto doc = NewDatabase("d.dbl");
    ASSERT_TRUE(doc);
    // The command ids for the browse fields follow one another, and the first of them is the Date
    // field.
    doc->OnBrowseField(kCmdBrowseFieldFirst + 0);
    EXPECT_EQ(doc->Header().browseField, kFieldDate);
    doc->UpdateNamesAndCaptions(0, false);
    EXPECT_EQ(doc->Header().browseField, kFieldLastName);
    // The index counts from 0 while list positions count from 1. It has to move together with the
    // field, or the two would name different fields.
    EXPECT_EQ(doc->Header().browseFieldIndex, GetFieldListPosition(kFieldLastName, 2) - 1);
}

// ---- Fields Operations ----

int ComboIndexOfField(QComboBox* fields, int32 id) { return fields->findData(id); }

TEST(FieldsOperationsDialog, TheImageFieldOffersOnlyClearAndSetValueRemovesIt)
{
    // The dialog starts from the last choice, which is shared by all its instances, so it is
    // cleared before the dialog is built.
    CDlgDBTools::LastChoice() = {};
    CDlgDBTools d;
    // Fills the controls without showing the dialog.
    d.RunInitOnce();
    auto* fields = FwControl<QComboBox>(&d, CDlgDBTools::IdField);
    auto* ops = FwControl<QComboBox>(&d, CDlgDBTools::IdOperation);
    ASSERT_TRUE(fields && ops);
    EXPECT_EQ(fields->count(), CountFieldsInList(4));
    EXPECT_EQ(fields->currentData().toInt(), kFieldDate);
    EXPECT_EQ(ops->count(), 4);

    fields->setCurrentIndex(ComboIndexOfField(fields, kFieldImage));
    // An ASSERT, because the next line reads the item at index 0.
    ASSERT_EQ(ops->count(), 1);
    EXPECT_EQ(ops->itemText(0), "Clear");
    fields->setCurrentIndex(ComboIndexOfField(fields, kFieldCity));
    EXPECT_EQ(ops->count(), 4);

    fields->setCurrentIndex(ComboIndexOfField(fields, kFieldImage));
    fields->setCurrentIndex(ComboIndexOfField(fields, kFieldCity));
    ops->setCurrentIndex(2); // Set Value
    // findData returns -1 when no item carries the id, so a negative index means that the Image
    // field is not offered.
    EXPECT_LT(ComboIndexOfField(fields, kFieldImage), 0);
    // Compares the field id and not the index, since removing an item can move the items after it.
    EXPECT_EQ(fields->currentData().toInt(), kFieldCity);
    ops->setCurrentIndex(0); // Clear brings the Image field back
    EXPECT_GE(ComboIndexOfField(fields, kFieldImage), 0);

    // Set Value with the Image field selected selects the first field instead.
    fields->setCurrentIndex(ComboIndexOfField(fields, kFieldImage));
    fields->setCurrentIndex(ComboIndexOfField(fields, kFieldCity));
    fields->setCurrentIndex(ComboIndexOfField(fields, kFieldImage));
    EXPECT_EQ(ops->count(), 1);
}

TEST(FieldsOperationsDialog, TheValueEditEndsWithTheOperationComboOrWithTheFieldCombo)
{
    CDlgDBTools::LastChoice() = {};
    CDlgDBTools d;
    d.resize(500, 200);
    // A child widget counts as visible only when its window is shown, so the checks with isVisible
    // need this.
    d.show();
    auto* fields = FwControl<QComboBox>(&d, CDlgDBTools::IdField);
    auto* ops = FwControl<QComboBox>(&d, CDlgDBTools::IdOperation);
    auto* edit = FwControl<QLineEdit>(&d, CDlgDBTools::IdEdit1);
    auto* second = FwControl<QLineEdit>(&d, CDlgDBTools::IdEdit2);
    auto* label = FwControl<QLabel>(&d, CDlgDBTools::IdLabel1);
    // Geometry and visibility are settled only after the layout has run and pending events are
    // handled, so this is called after each change and before any check.
    const auto settle = [&] {
        d.layout()->activate();
        QApplication::processEvents();
    };
    settle();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(second->isVisible());

    ops->setCurrentIndex(2);
    settle();
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(label->text(), "Value:");
    // With one edit the value may use the full width, up to the right edge of the operation combo.
    EXPECT_EQ(edit->geometry().right(), ops->geometry().right());

    ops->setCurrentIndex(3);
    settle();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(label->text(), "Find:");
    // Find and replace needs two edits, so the first shrinks to end with the field combo and
    // leaves the other half to the second.
    EXPECT_EQ(edit->geometry().right(), fields->geometry().right());
    EXPECT_LT(edit->width(), d.width() / 2 + 1);

    // The choices are offered again by the next dialog.
    edit->setText("Old");
    second->setText("New");
    // Called directly, without a modal loop; it stores the choice that the next dialog starts
    // from.
    d.OnOK();
    const CDlgDBTools::Choice c = d.GetChoice();
    EXPECT_EQ(c.operation, 3);
    EXPECT_EQ(c.text, "Old");
    EXPECT_EQ(c.replacement, "New");
    CDlgDBTools again;
    again.RunInitOnce();
    EXPECT_EQ(FwControl<QComboBox>(&again, CDlgDBTools::IdOperation)->currentIndex(), 3);
    EXPECT_EQ(FwControl<QLineEdit>(&again, CDlgDBTools::IdEdit1)->text(), "Old");
    CDlgDBTools::LastChoice() = {};
}

TEST_F(CategoryAndFieldCommandsTest, FieldsOperationsReportsTheRecordsChangedAndKeepsTheSort)
{
    auto doc = NewDatabase("f.dbl");
    ASSERT_TRUE(doc);
    AddFields(*doc, {{kFieldLastName, "A"}, {kFieldCity, "  Rome "}});
    AddFields(*doc, {{kFieldLastName, "B"}, {kFieldCity, "Oslo"}});
    AddFields(*doc, {{kFieldLastName, "C"}, {kFieldCity, " Bern"}});
    const int32 sort[5] = {kFieldCity, -1, -1, 0, 1};
    std::copy(sort, sort + 5, doc->Header().sortSpec);
    doc->Engine()->SetSortOrder(sort);
    doc->RefreshRecordList(2);
    CDlgDBTools::LastChoice() = {};
    dialogs.Answer([](QDialog& d) {
        // The field is chosen before the operation, because a change of field can refill the list
        // of operations.
        SetCombo(d, CDlgDBTools::IdField, Ctl<QComboBox>(d, CDlgDBTools::IdField)->findData(kFieldCity));
        SetCombo(d, CDlgDBTools::IdOperation, 1); // Trim Spaces
        return FwDialog::IdOk;
    });
    alerts.recorder.Clear();
    doc->RouteCommand(kCmdFieldsOperations);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    // Only "  Rome " and " Bern" have outer blanks. Oslo is not changed by trimming and so is not
    // counted.
    EXPECT_NE(alerts.recorder.Last().text.find("2 records are changing."), std::string::npos);
    EXPECT_TRUE(SameSortSpec(doc->Header().sortSpec, sort));
    int32 engineSpec[5];
    doc->Engine()->GetSortOrder(engineSpec);
    EXPECT_TRUE(SameSortSpec(engineSpec, sort));
    // Blanks are gone at both ends, and the list is in descending order of the trimmed texts.
    EXPECT_EQ(ListField(*doc, kFieldCity), (std::vector<std::string>{"Rome", "Oslo", "Bern"}));
    CDlgDBTools::LastChoice() = {};
}

} // namespace
