#include "database/OpenDatabaseList.h"
#include "database/ReturnAddress.h"
#include "dbui/DlgBulkMailSort.h"
#include "dbui/DlgFindOne.h"
#include "dbui/DlgQuery.h"
#include "dbui/DlgSearchAllFields.h"
#include "dbui/DlgSortCriteria.h"
#include "platform/SlotText.h"
#include "platform/framework/FwCmdTarget.h"
#include "tests/dbui/SearchTestKit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>

#include <functional>
#include <utility>

namespace {

using namespace dbuitest;

class SearchCommandsTest : public DbDocTest {
protected:
    void TearDown() override
    {
        CurrentDatabase = nullptr;
        DestroySearchDialogs();
        // A dialog closed by the test is deleted with the deferred deletes, also when a failed
        // assertion left the test before its own flush; one still there was left open with
        // nothing pointing at it, which the leak checker would catch only now and then.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<CDlgFindOne*>(w) || qobject_cast<CDlgSearchAllFields*>(w))
                << w->metaObject()->className() << " left behind";
        DbDocTest::TearDown();
    }
    // A new database of these last names.
    std::unique_ptr<CDBDocument> WithNames(const std::vector<std::string>& names)
    {
        auto doc = NewDatabase("s.dbl");
        if (!doc) return nullptr;
        for (const std::string& n : names) AddFields(*doc, {{kFieldLastName, n}});
        doc->RefreshRecordList(2);
        return doc;
    }
    static bool Checked(CDBDocument& doc, uint32 id)
    {
        FwCmdUI ui(id);
        ui.DoUpdate(&doc, true);
        return ui.check == 1;
    }

    ScriptedDialogs dialogs;
    RecordedBars bars;
    plat::ScopedBeepRecorder beeps;
};

TEST(ActiveSearches, KindsAreDigitsWithTheMostRecentOnTop)
{
    struct Case {
        int32 active, kind, expected;
    } cases[] = {
        {0, 1, 1},     {1, 3, 31},    {31, 1, 13},  // Find All, Query, Find All again
        {13, 3, 31},   {321, 2, 231}, {231, 2, 231}, // all three: Search All Fields on top, three kept
        {0, 2, 2},     {2, 2, 2},     {-5, 3, 3}, // a value no search could have counts as none
    };
    for (const Case& c : cases) EXPECT_EQ(AddActiveSearch(c.active, c.kind), c.expected) << c.active << "+" << c.kind;
    EXPECT_EQ(IsSearchActive(13, 0), 1);
    EXPECT_EQ(IsSearchActive(231, 0), 2);
    EXPECT_EQ(IsSearchActive(13, 3), 3);
    EXPECT_EQ(IsSearchActive(13, 2), 0);
    EXPECT_EQ(IsSearchActive(0, 0), 0);
}

TEST_F(SearchCommandsTest, FindAllAndQueryFilterTheListSurviveAReopenAndShowAllClearsThem)
{
    {
        auto doc = WithNames({"Smith", "Smyth", "Jones", "Smithers"});
        ASSERT_TRUE(doc);
        dialogs.Answer([](QDialog& d) {
            SetEdit(d, CDlgFindOne::EditIdOf(kFieldLastName), "Sm");
            return FwDialog::IdOk;
        });
        doc->RouteCommand(kCmdFindAll);
        EXPECT_EQ(doc->Header().activeSearches, 1);
        EXPECT_EQ(plat::SlotText(doc->Header().findAllTexts[kFieldLastName - 1]), "Sm");
        EXPECT_EQ(ListField(*doc, kFieldLastName), (std::vector<std::string>{"Smith", "Smithers", "Smyth"}));
        EXPECT_TRUE(Checked(*doc, kCmdFindAll));
        EXPECT_FALSE(Checked(*doc, kCmdShowAllRecords));

        dialogs.Answer([](QDialog& d) {
            SetCombo(d, CDlgQuery::IdField, GetFieldListPosition(kFieldLastName, 1) - 1);
            SetCombo(d, CDlgQuery::IdOperator, kQueryEndsWith);
            SetEdit(d, CDlgQuery::IdValue, "h");
            return FwDialog::IdOk;
        });
        doc->RouteCommand(kCmdQuery);
        EXPECT_EQ(doc->Header().activeSearches, 31);
        EXPECT_EQ(ListField(*doc, kFieldLastName), (std::vector<std::string>{"Smith", "Smyth"}));

        dialogs.Answer(FwDialog::IdOk);
        doc->RouteCommand(kCmdFindAll);
        EXPECT_EQ(doc->Header().activeSearches, 13);
        // The search-option combo shows the most recent search.
        EXPECT_EQ(doc->SearchOptionChoice(), 1);
        ASSERT_FALSE(bars.findChoices.empty());
        EXPECT_EQ(bars.findChoices.back(), 1);
        EXPECT_TRUE(Checked(*doc, kCmdQuery));
    }
    auto doc = Open("s.dbl");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Header().activeSearches, 13);
    EXPECT_EQ(ListField(*doc, kFieldLastName), (std::vector<std::string>{"Smith", "Smyth"}));

    doc->RouteCommand(kCmdShowAllRecords);
    EXPECT_EQ(doc->Header().activeSearches, 0);
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 4);
    EXPECT_TRUE(Checked(*doc, kCmdShowAllRecords));
    EXPECT_EQ(bars.findChoices.back(), 4);
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(SearchCommandsTest, FindNextAndPreviousStepThroughMatchesAndBeepWhenNothingIsFound)
{
    auto doc = WithNames({"Adams", "Brown", "Evans", "Green", "Hanson"});
    ASSERT_TRUE(doc);
    plat::SetSlotText(doc->Header().findOneTexts[kFieldLastName - 1], kDbFindTextSize, "an");
    EXPECT_EQ(doc->FindOneStep(0, 0), 2);
    doc->RouteCommand(kCmdFindNext);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 4);
    EXPECT_TRUE(beeps.recorder.beeps.empty());

    doc->RouteCommand(kCmdFindNext); // no further match: a beep, the record stays
    EXPECT_EQ(beeps.recorder.beeps, std::vector<plat::BeepKind>{plat::BeepKind::Default});
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 4);
    EXPECT_EQ(FieldOfCurrent(*doc, kFieldLastName), "Hanson");

    doc->RouteCommand(kCmdFindPrevious);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 2);
    // Ctrl+[ and Ctrl+] of the form's fields: Find One's previous and next match.
    doc->FieldKey(']');
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 4);
    doc->FieldKey('[');
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 2);
    // With Shift: the next record holding Search All Fields' text.
    plat::SetSlotText(doc->Header().searchAllText, kDbSearchTextSize, "ree");
    doc->FieldKey('}');
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 3);

    // Bulk-mail mode: the searches that move the current record only beep.
    beeps.recorder.beeps.clear();
    doc->Header().sortSpec[3] = 1;
    doc->RouteCommand(kCmdFindNext);
    doc->RouteCommand(kCmdFindPrevious);
    EXPECT_EQ(doc->SearchAllFieldsStep(1, false), -1);
    EXPECT_EQ(beeps.recorder.beeps.size(), 3u);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 3);
}

TEST_F(SearchCommandsTest, FindOneShowsTheDateInTheDateOrderAndGivesItBackStored)
{
    auto doc = WithNames({"Adams", "Brown"});
    ASSERT_TRUE(doc);
    CurrentDatabase = doc.get();
    plat::SetSlotText(doc->Header().findOneTexts[kFieldDate - 1], kDbFindTextSize, "20240131");
    doc->RouteCommand(kCmdFindOne);
    ASSERT_TRUE(FindOneDialog);
    EXPECT_EQ(doc->SearchOptionChoice(), 0);
    EXPECT_EQ(bars.findChoices.back(), 0);
    auto* date = FwControl<QLineEdit>(FindOneDialog, CDlgFindOne::EditIdOf(kFieldDate));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), "01/31/2024");
    // Find One again on a database in day-first order converts the open dialog.
    doc->Header().verificationMode = 1;
    doc->RouteCommand(kCmdFindOne);
    EXPECT_EQ(date->text(), "31/01/2024");
    date->setText("28/02/2023");
    plat::SetSlotText(doc->Header().findOneTexts[kFieldLastName - 1], kDbFindTextSize, "");
    doc->FindOneStep(0, 0); // the dialog's texts go into the header first
    EXPECT_EQ(plat::SlotText(doc->Header().findOneTexts[kFieldDate - 1]), "20230228");

    // A 40-character condition keeps its slot's terminator: 39 characters are stored.
    auto* last = FwControl<QLineEdit>(FindOneDialog, CDlgFindOne::EditIdOf(kFieldLastName));
    last->setText(QString(40, QLatin1Char('x')));
    FwControl<QPushButton>(FindOneDialog, CDlgFindOne::IdNext)->click();
    EXPECT_EQ(plat::SlotText(doc->Header().findOneTexts[kFieldLastName - 1]), std::string(39, 'x'));
    EXPECT_EQ(plat::SlotText(doc->Header().findOneTexts[kFieldLastName]), "");

    // A dialog made in day-first order shows the stored date day first.
    DestroySearchDialogs();
    EXPECT_FALSE(FindOneDialog);
    plat::SetSlotText(doc->Header().findOneTexts[kFieldDate - 1], kDbFindTextSize, "20240131");
    doc->RouteCommand(kCmdFindOne);
    ASSERT_TRUE(FindOneDialog);
    EXPECT_EQ(FwControl<QLineEdit>(FindOneDialog, CDlgFindOne::EditIdOf(kFieldDate))->text(), "31/01/2024");
    // Cancel closes it: the pointer is cleared and the combo shows the searches again.
    FwControl<QPushButton>(FindOneDialog, FwDialog::IdCancel)->click();
    EXPECT_FALSE(FindOneDialog);
    EXPECT_EQ(bars.findChoices.back(), 4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Find, Cancel and the window's own close each take the dialog away: hidden at once and deleted
// with the deferred deletes, not left open after its pointer is cleared.
TEST_F(SearchCommandsTest, FindOneIsDeletedHoweverItCloses)
{
    auto doc = WithNames({"Adams", "Brown"});
    ASSERT_TRUE(doc);
    CurrentDatabase = doc.get();
    const std::pair<const char*, std::function<void(CDlgFindOne&)>> ways[] = {
        {"Find", [](CDlgFindOne& d) { FwControl<QPushButton>(&d, FwDialog::IdOk)->click(); }},
        {"Cancel", [](CDlgFindOne& d) { FwControl<QPushButton>(&d, FwDialog::IdCancel)->click(); }},
        {"window closed", [](CDlgFindOne& d) { EXPECT_TRUE(d.close()); }},
    };
    for (const auto& [way, closeIt] : ways) {
        doc->RouteCommand(kCmdFindOne);
        QPointer<CDlgFindOne> dialog = FindOneDialog;
        ASSERT_TRUE(dialog) << way;
        closeIt(*dialog);
        EXPECT_FALSE(FindOneDialog) << way;
        ASSERT_TRUE(dialog) << way; // deleted later, not inside its own click
        EXPECT_FALSE(dialog->isVisible()) << way;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog) << way;
    }
}

// A database closed while Find One is open: the dialog goes with the last database (its
// destructor then finds no current database to tell), stays for the others, and a dialog closed
// just before is deleted with the deferred deletes after the document is gone. None of it
// touches a closed document.
TEST_F(SearchCommandsTest, ClosingADatabaseWithFindOneOpenTouchesNoClosedDocument)
{
    // Find One opened on the database, which is made current.
    const auto openOn = [](CDBDocument& doc) {
        CurrentDatabase = &doc;
        doc.RouteCommand(kCmdFindOne);
        return QPointer<CDlgFindOne>(FindOneDialog);
    };
    {
        auto doc = WithNames({"Adams"});
        ASSERT_TRUE(doc);
        QPointer<CDlgFindOne> dialog = openOn(*doc);
        ASSERT_TRUE(dialog);
        const size_t told = bars.findChoices.size();
        doc.reset();
        EXPECT_FALSE(dialog);
        EXPECT_EQ(bars.findChoices.size(), told);
    }
    {
        auto other = WithNames({"Brown"});
        auto doc = NewDatabase("t.dbl");
        ASSERT_TRUE(other && doc);
        QPointer<CDlgFindOne> dialog = openOn(*doc);
        ASSERT_TRUE(dialog);
        doc.reset();
        ASSERT_TRUE(dialog) << "another database is open";
        EXPECT_EQ(GetCurrentDatabase(), nullptr);
        FwControl<QPushButton>(dialog, FwDialog::IdCancel)->click();
        other.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog);
    }
    {
        auto doc = WithNames({"Clark"});
        ASSERT_TRUE(doc);
        QPointer<CDlgFindOne> dialog = openOn(*doc);
        ASSERT_TRUE(dialog);
        FwControl<QPushButton>(dialog, FwDialog::IdCancel)->click();
        ASSERT_TRUE(dialog);
        doc.reset();
        const size_t told = bars.findChoices.size();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog);
        EXPECT_EQ(bars.findChoices.size(), told);
    }
    {
        // A database that found no free slot in the open list was made current by its window
        // and closed: the pointer it leaves is not followed by the buttons, nor by the dialog's
        // end when the last open database closes.
        auto doc = WithNames({"Davis"});
        ASSERT_TRUE(doc);
        QPointer<CDlgFindOne> dialog = openOn(*doc);
        ASSERT_TRUE(dialog);
        {
            auto unlisted = std::make_unique<CDBDocument>();
            CurrentDatabase = unlisted.get();
        }
        const int32 number = doc->Engine()->CurrentNumber();
        FwControl<QPushButton>(dialog, CDlgFindOne::IdNext)->click();
        EXPECT_EQ(doc->Engine()->CurrentNumber(), number);
        const size_t told = bars.findChoices.size();
        doc.reset();
        EXPECT_FALSE(dialog);
        EXPECT_EQ(bars.findChoices.size(), told);
        CurrentDatabase = nullptr;
    }
}

TEST_F(SearchCommandsTest, SearchAllFieldsFindsOneAtATimeOrMakesTheList)
{
    auto doc = WithNames({"Adams", "Brown", "Evans", "Hanson"});
    ASSERT_TRUE(doc);
    CurrentDatabase = doc.get();
    doc->RouteCommand(kCmdSearchAllFields);
    ASSERT_TRUE(SearchAllFieldsDialog);
    FwControl<QLineEdit>(SearchAllFieldsDialog, CDlgSearchAllFields::IdText)->setText("ANS");
    FwControl<QPushButton>(SearchAllFieldsDialog, CDlgSearchAllFields::IdSearch)->click();
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 2); // Evans: letter case ignored
    QPointer<CDlgSearchAllFields> closed = SearchAllFieldsDialog;
    FwControl<QPushButton>(SearchAllFieldsDialog, FwDialog::IdOk)->click();
    EXPECT_FALSE(SearchAllFieldsDialog);
    EXPECT_EQ(doc->Header().activeSearches, 2);
    EXPECT_EQ(ListField(*doc, kFieldLastName), (std::vector<std::string>{"Evans", "Hanson"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closed); // the closed dialog is deleted, not left open

    // Both dialogs go with the last database.
    doc->RouteCommand(kCmdSearchAllFields);
    doc->RouteCommand(kCmdFindOne);
    ASSERT_TRUE(SearchAllFieldsDialog && FindOneDialog);
    CurrentDatabase = nullptr;
    doc.reset();
    EXPECT_FALSE(SearchAllFieldsDialog);
    EXPECT_FALSE(FindOneDialog);
}

TEST_F(SearchCommandsTest, ReturnAddressInfoEditsTheReturnAddressAndActivateRecordFillsIt)
{
    auto doc = NewDatabase("r.dbl");
    ASSERT_TRUE(doc);
    AddFields(*doc, {{kFieldLastName, "Marsh"}, {kFieldCity, "Dover"}, {kFieldDate, "20240131"}});
    doc->RefreshRecordList(2);
    CurrentDatabase = doc.get();
    std::string city = "Old Town";
    GetOrSetReturnAddressText(kFieldCity, true, city);

    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Return Address Info");
        EXPECT_EQ(EditText(d, CDlgFindOne::EditIdOf(kFieldCity)), "Old Town");
        EXPECT_FALSE(Ctl<QPushButton>(d, CDlgFindOne::IdNext)->isVisibleTo(&d));
        SetEdit(d, CDlgFindOne::EditIdOf(kFieldCity), "New Town");
        return FwDialog::IdOk;
    });
    doc->RouteCommand(kCmdReturnAddressInfo);
    std::string text;
    GetOrSetReturnAddressText(kFieldCity, false, text);
    EXPECT_EQ(text, "New Town");

    dialogs.Answer([](QDialog& d) {
        auto* activate = Ctl<QPushButton>(d, CDlgFindOne::IdActivateRecord);
        EXPECT_TRUE(activate->isEnabled());
        activate->click();
        EXPECT_EQ(EditText(d, CDlgFindOne::EditIdOf(kFieldLastName)), "Marsh");
        EXPECT_EQ(EditText(d, CDlgFindOne::EditIdOf(kFieldDate)), "01/31/2024");
        return FwDialog::IdOk;
    });
    doc->RouteCommand(kCmdReturnAddressInfo);
    GetOrSetReturnAddressText(kFieldCity, false, text);
    EXPECT_EQ(text, "Dover");
    GetOrSetReturnAddressText(kFieldDate, false, text);
    EXPECT_EQ(text, "20240131");
}

TEST_F(SearchCommandsTest, SortCriteriaWithNoneInAllThreeGivesNoSortFields)
{
    auto doc = WithNames({"B", "A"});
    ASSERT_TRUE(doc);
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(Ctl<QComboBox>(d, CDlgSortCriteria::IdFirst)->currentIndex(),
                  GetFieldListPosition(kFieldLastName, 2));
        for (int id : {CDlgSortCriteria::IdFirst, CDlgSortCriteria::IdSecond, CDlgSortCriteria::IdThird}) SetCombo(d, id, 0);
        Ctl<QRadioButton>(d, CDlgSortCriteria::IdDescending)->setChecked(true);
        return FwDialog::IdOk;
    });
    EXPECT_EQ(doc->Sort(0, 0), 0);
    const int32 expected[5] = {-1, -1, -1, 0, 1};
    EXPECT_TRUE(SameSortSpec(doc->Header().sortSpec, expected));
    int32 engineSpec[5];
    doc->Engine()->GetSortOrder(engineSpec);
    EXPECT_TRUE(SameSortSpec(engineSpec, expected));
    EXPECT_EQ(bars.sortItems.back(), 0);
}

TEST_F(SearchCommandsTest, TheSortComboMapsChoicesToSortFieldsAndBack)
{
    auto doc = WithNames({"B", "A"});
    ASSERT_TRUE(doc);
    struct Case {
        int choice;
        int32 field;
    } cases[] = {{0, -1}, {2, GetFieldIdInList(1, 2)}, {5, GetFieldIdInList(4, 2)}, {9, GetFieldIdInList(8, 2)},
                 {2 + 21, GetFieldIdInList(22, 2)}};
    for (const Case& c : cases) {
        doc->OnSortCombo(c.choice);
        EXPECT_EQ(doc->Header().sortSpec[0], c.field) << c.choice;
        EXPECT_EQ(doc->Header().sortSpec[1], -1);
        EXPECT_EQ(doc->SortComboItem(), c.choice) << c.choice;
        EXPECT_EQ(bars.sortItems.back(), c.choice);
    }
    // The first field set counts; in bulk-mail order the combo shows item 1.
    doc->Header().sortSpec[0] = -1;
    doc->Header().sortSpec[1] = kFieldCity;
    EXPECT_EQ(doc->SortComboItem(), GetFieldListPosition(kFieldCity, 2) + 1);
    doc->Header().sortSpec[3] = 2;
    EXPECT_EQ(doc->SortComboItem(), 1);
}

TEST_F(SearchCommandsTest, FirstClassWithTooFewRecordsInTheListIsRefused)
{
    auto doc = NewDatabase("b.dbl");
    ASSERT_TRUE(doc);
    for (int i = 0; i < 499; ++i) AddFields(*doc, {{kFieldLastName, "N" + std::to_string(i)}, {kFieldZipCode, "12345"}});
    doc->RefreshRecordList(2);
    dialogs.Answer([](QDialog& d) {
        Ctl<QRadioButton>(d, CDlgBulkMailSort::IdFirstClass)->setChecked(true);
        return FwDialog::IdOk;
    });
    alerts.recorder.Clear();
    doc->OnSortCombo(1);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_NE(alerts.recorder.Last().text.find("The number of records is less then 500."), std::string::npos);
    EXPECT_EQ(doc->Header().sortSpec[3], 0);
    EXPECT_FALSE(doc->IsBulkMailMode());
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 499);
    // Cancel: 1, nothing changed.
    dialogs.Answer(FwDialog::IdCancel);
    EXPECT_EQ(doc->Sort(2, 2), 1);
    EXPECT_EQ(doc->Header().sortSpec[3], 0);
}

} // namespace
