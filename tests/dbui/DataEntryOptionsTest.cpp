// The Data Entry Options sheet on a database's header and, as Preferences, on the preferences
// file: its pages built when shown, the fast-fill choice reordering the entry, the default data.
#include "app/ChFrameDB.h"
#include "database/DatabaseFieldTable.h"
#include "dbui/DBDocument.h"
#include "controls/FieldEdits.h"
#include "dbui/PSDataEntry.h"
#include "dbui/ListBrowser.h"
#include "dbui/ViewBrowser.h"
#include "tests/database/DbTestUtil.h"
#include "tests/dbui/DatabaseWindowKit.h"
#include "tests/dbui/SearchTestKit.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

#include <cstring>

namespace {

using dbuitest::ScriptedDialogs;

// The scripted answers are handed a plain QDialog, so this cast is how they reach the tabs and the
// pages of the sheet.
CPSDataEntry& Sheet(QDialog& d)
{
    auto* sheet = dynamic_cast<CPSDataEntry*>(&d);
    // A fatal ASSERT_NE returns without a value, which a function returning a reference can't do,
    // so the check is an EXPECT.
    EXPECT_NE(sheet, nullptr);
    return *sheet;
}

// Shows a page as the user does, by its tab.
void ShowPage(QDialog& d, int index) { Sheet(d).Tabs()->setCurrentIndex(index); }

// The page that holds the button must have been shown first, since pages are built when shown. A
// failed ASSERT_NE leaves only this helper, and the calling script goes on.
void ClickRadio(QDialog& d, int id)
{
    auto* button = FwControl<QRadioButton>(&d, id);
    ASSERT_NE(button, nullptr) << id;
    // click() emits clicked() as a user's press does; setChecked() would not, so a handler tied to
    // that signal would be passed by.
    button->click();
}

// The field that takes the focus first: the lowest position not skipped.
int32 FirstEntered(const DbFileHeader& h)
{
    // entryOrder is indexed by field id less one and holds the field's position, negative when the
    // field is skipped. Comparing with a positive p passes over skipped fields: with -1 for field
    // 1 and 2 for field 2, p = 1 finds nothing and p = 2 returns field 2. The result is 0 when
    // every field is skipped.
    for (int p = 1; p <= kDbFieldCount; ++p)
        for (int32 id = 1; id <= kDbFieldCount; ++id)
            if (h.entryOrder[id - 1] == p) return id;
    return 0;
}

// The first entry positions' fields, in order (skipped ones too).
std::vector<int32> EntryFields(const DbFileHeader& h, int count)
{
    std::vector<int32> out;
    // Turns the table round, from position by field to field by position. std::abs lets a skipped
    // field keep its place in the result, so a test that also cares about skipping must look at
    // the sign itself.
    for (int p = 1; p <= count; ++p)
        for (int32 id = 1; id <= kDbFieldCount; ++id)
            if (std::abs(h.entryOrder[id - 1]) == p) out.push_back(id);
    return out;
}

class DataEntryOptionsTest : public dbuitest::DatabaseWindowTest {
protected:
    // Each test queues its script here before sending the command. The script works on the open
    // dialog and returns the id that closes it.
    ScriptedDialogs dialogs;
};

TEST_F(DataEntryOptionsTest, AlwaysFastFillAsksToPutLastNameFirstAndSortsByIt)
{
    CDBDocument* doc = NewDatabase("a.dbl");
    ASSERT_NE(doc, nullptr);
    // The question is about moving LastName to the front, so the test needs an entry order that
    // starts with another field.
    ASSERT_EQ(FirstEntered(doc->Header()), kFieldFirstName);
    // The names go in out of alphabetical order, so that Abel can come first later only through
    // the sort.
    for (const char* last : {"Cole", "Abel", "Berg"}) dbuitest::AddRecord(*doc, last);
    // Sorted by City: the choice also puts the sort on LastName, in the sheet's copy.
    const int32 byCity[5] = {kFieldCity, -1, -1, 0, 0};
    // The engine and the header each hold a sort order; both are set so that they agree before the
    // sheet opens.
    doc->Engine()->SetSortOrder(byCity);
    std::memcpy(doc->Header().sortSpec, byCity, sizeof byCity);
    doc->RefreshRecordList(2);

    // Drops earlier alerts, so the count of one below belongs to the sheet alone.
    alerts.recorder.Clear();
    alerts.recorder.Answer(plat::kAnswerOk);
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Data Entry Options"));
        EXPECT_EQ(Sheet(d).Tabs()->count(), 4); // no Browse Field page here
        // The fast-fill page has to be shown before its radio buttons can be found. 1071 sets
        // alwaysFastFill to 1 and 1070 sets it to 0.
        ShowPage(d, 3);
        ClickRadio(d, 1071);
        return FwDialog::IdOk;
    });
    ASSERT_TRUE(Frame()->SendCommand(kCmdDataEntryOptions));
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    // rfind with a start of 0 can match only at the beginning, so this tests the message's opening
    // words and leaves the rest free.
    EXPECT_EQ(alerts.recorder.Last().text.rfind("The \"Always Fast Fill automatically\" option requires\nthe Last Name", 0), 0u);
    const DbFileHeader& h = doc->Header();
    EXPECT_EQ(EntryFields(h, 5), (std::vector<int32>{kFieldLastName, kFieldFirstName, kFieldTitle, kFieldCompany, kFieldStreet}));
    // EntryFields ignores the sign, so this checks separately that LastName is not skipped.
    EXPECT_GT(h.entryOrder[kFieldLastName - 1], 0);
    EXPECT_EQ(h.alwaysFastFill, 1);
    EXPECT_EQ(h.sortSpec[0], kFieldLastName);
    // The changed sort reached the engine and the list was rebuilt in its order.
    int32 sort[5];
    doc->Engine()->GetSortOrder(sort);
    EXPECT_EQ(sort[0], kFieldLastName);
    ASSERT_TRUE(doc->Engine()->GotoRecord(1, false, false)); // after the blank record
    std::string first;
    doc->Engine()->Current().GetFieldText(kFieldLastName, first);
    EXPECT_EQ(first, "Abel");
    // The three added records and the blank one.
    EXPECT_EQ(doc->ListView()->GetItemCount(), 4);
    EXPECT_EQ(QApplication::focusWidget(), doc->Controls().fieldEdits[kFieldLastName - 1]);
}

TEST_F(DataEntryOptionsTest, CancellingTheQuestionKeepsTheOrderButTheOptionApplies)
{
    CDBDocument* doc = NewDatabase("b.dbl");
    ASSERT_NE(doc, nullptr);
    // A copy by value, so it keeps the old order whatever the sheet writes into the header.
    const DbFileHeader before = doc->Header();
    alerts.recorder.Answer(plat::kAnswerCancel);
    dialogs.Answer([](QDialog& d) {
        ShowPage(d, 3);
        ClickRadio(d, 1071);
        return FwDialog::IdOk;
    });
    Frame()->SendCommand(kCmdDataEntryOptions);
    EXPECT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(std::memcmp(doc->Header().entryOrder, before.entryOrder, sizeof before.entryOrder), 0);
    EXPECT_EQ(doc->Header().alwaysFastFill, 1);

    // Back to "only on command": FirstName goes first again, without a question.
    alerts.recorder.Clear();
    dialogs.Answer([](QDialog& d) {
        ShowPage(d, 1);
        auto& order = Sheet(d).FieldOrder();
        int32* ids = const_cast<int32*>(order.Ids());
        // Puts City first in the page's own list, which moves FirstName away from the front.
        // Without this, the check below would pass even if the option did no reordering, because
        // the refused question had left FirstName in first place.
        CPgFieldOrder::MoveFieldTo(ids, CPgFieldOrder::kOrderCount, 1, kFieldCity);
        ShowPage(d, 3);
        ClickRadio(d, 1070);
        return FwDialog::IdOk;
    });
    Frame()->SendCommand(kCmdDataEntryOptions);
    EXPECT_TRUE(alerts.recorder.shown.empty());
    EXPECT_EQ(doc->Header().alwaysFastFill, 0);
    EXPECT_EQ(EntryFields(doc->Header(), 1), std::vector<int32>{kFieldFirstName});
    // Together with the line above: FirstName holds position 1 and is not skipped either.
    EXPECT_EQ(FirstEntered(doc->Header()), kFieldFirstName);
}

TEST_F(DataEntryOptionsTest, CancelKeepsTheHeaderAndPutsTheSortBackFromTheEngine)
{
    CDBDocument* doc = NewDatabase("c.dbl");
    ASSERT_NE(doc, nullptr);
    const int32 byCity[5] = {kFieldCity, -1, -1, 0, 0};
    doc->Engine()->SetSortOrder(byCity);
    std::memcpy(doc->Header().sortSpec, byCity, sizeof byCity);
    doc->RefreshRecordList(2);
    doc->Header().sortSpec[0] = kFieldState; // out of step with the engine
    DbFileHeader before = doc->Header();
    // The question is accepted, so the sheet's copy does get changed before Cancel; none of that
    // may reach the header.
    alerts.recorder.Answer(plat::kAnswerOk);
    dialogs.Answer([](QDialog& d) {
        ShowPage(d, 3);
        ClickRadio(d, 1071);
        return FwDialog::IdCancel;
    });
    Frame()->SendCommand(kCmdDataEntryOptions);
    // The one expected difference: sortSpec[0] goes from State back to City, the value the engine
    // still holds. All other bytes must match.
    before.sortSpec[0] = kFieldCity;
    EXPECT_EQ(std::memcmp(&doc->Header(), &before, sizeof before), 0);
}

TEST_F(DataEntryOptionsTest, OkWithoutOpeningAPageChangesNothing)
{
    // A new database's default date is today's, so the day is fixed to keep the test independent
    // of the clock.
    dbtest::FixedToday today(2026, 12, 19);
    CDBDocument* doc = NewDatabase("d.dbl");
    ASSERT_NE(doc, nullptr);
    // This text sits on the one page that gets built, so OK must bring it back unchanged.
    plat::SetSlotText(doc->Header().defaultData[kFieldCity - 1], kDbDefaultTextSize, "Springfield");
    const DbFileHeader before = doc->Header();
    dialogs.Answer([](QDialog& d) {
        // Only the first page was built.
        EXPECT_TRUE(Sheet(d).DefData().IsBuilt());
        EXPECT_FALSE(Sheet(d).FieldOrder().IsBuilt());
        EXPECT_FALSE(Sheet(d).FastFill().IsBuilt());
        return FwDialog::IdOk;
    });
    Frame()->SendCommand(kCmdDataEntryOptions);
    // Compares raw bytes, so even what lies behind the end of a text in its slot must stay as it
    // was.
    EXPECT_EQ(std::memcmp(&doc->Header(), &before, sizeof before), 0);
}

TEST_F(DataEntryOptionsTest, DefaultDataFollowsTheVerificationModeAndIsCutAt62)
{
    dbtest::FixedToday today(2026, 12, 19);
    CDBDocument* doc = NewDatabase("e.dbl");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(plat::SlotText(doc->Header().defaultData[kFieldDate - 1]), "20261219");
    // One character more than the 62 that are kept.
    const std::string longText(63, 'w');
    dialogs.Answer([&](QDialog& d) {
        CPgDefData& page = Sheet(d).DefData();
        // Stored as 20261219 but shown month first in mode 0. Only the display depends on the
        // mode.
        EXPECT_EQ(page.Edit(kFieldDate)->Text(), "12/19/2026");
        ShowPage(d, 2);
        ClickRadio(d, 1069);
        // The first page was built when the sheet opened, so coming back to it must rewrite the
        // date already in its edit.
        ShowPage(d, 0);
        EXPECT_EQ(page.Edit(kFieldDate)->Text(), "19/12/2026");
        auto* www = dynamic_cast<CFilteredEdit*>(FwFindControl(&d, 1060));
        EXPECT_EQ(www, page.Edit(kFieldWWW));
        if (www) www->SetTexts(longText.c_str(), nullptr, false, false);
        return FwDialog::IdOk;
    });
    Frame()->SendCommand(kCmdDataEntryOptions);
    const DbFileHeader& h = doc->Header();
    EXPECT_EQ(h.verificationMode, 1);
    // The day-first display is turned back into the same stored form, with day and month not
    // swapped.
    EXPECT_EQ(plat::SlotText(h.defaultData[kFieldDate - 1]), "20261219");
    EXPECT_EQ(std::string(plat::SlotText(h.defaultData[kFieldWWW - 1])), longText.substr(0, 62));
}

TEST_F(DataEntryOptionsTest, PreferencesWriteTheFileAndOnlyNewDatabasesTakeThem)
{
    CDBDocument* open = NewDatabase("p.dbl");
    ASSERT_NE(open, nullptr);
    const DbFileHeader before = open->Header();
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Preferences"));
        EXPECT_EQ(Sheet(d).Tabs()->count(), 5);
        ShowPage(d, 2);
        ClickRadio(d, 1069);
        ShowPage(d, 4);
        // The page's own control: the Default Data page's captions use the same id.
        auto* combo = FwControl<QComboBox>(&Sheet(d).BrowserMenu(), CPgBrowserMenu::kComboId);
        EXPECT_NE(combo, nullptr);
        // The list position counts from 1 and the combo's index from 0, hence the minus one.
        if (combo) combo->setCurrentIndex(GetFieldListPosition(kFieldCity, 2) - 1);
        return FwDialog::IdOk;
    });
    ASSERT_TRUE(Frame()->SendCommand(kCmdDbPreferences));
    // The database that is already open keeps its header byte for byte; the choices go to the
    // preferences file.
    EXPECT_EQ(std::memcmp(&open->Header(), &before, sizeof before), 0);
    PathSpec spec;
    MakeDatabasePrefPath(&spec);
    char path[kFullPathBufferSize];
    ASSERT_EQ(MakeFullPath(&spec, path), 0);
    FileHandle file = kInvalidFileHandle;
    ASSERT_EQ(OpenFileFromSpec(&spec, 0, &file), 0) << path;
    // Starts zeroed, so the mode of 1 checked below must have come from the file.
    DbFileHeader stored{};
    EXPECT_EQ(ReadDatabasePreferencesFile(file, stored), 0);
    CloseFileHandle(file);
    EXPECT_EQ(stored.verificationMode, 1);
    EXPECT_EQ(stored.browseField, kFieldCity);

    CDBDocument* created = NewDatabase("q.dbl");
    ASSERT_NE(created, nullptr);
    ASSERT_NE(created, open);
    EXPECT_EQ(created->Header().verificationMode, 1);
    EXPECT_EQ(created->Header().browseField, kFieldCity);
    // Checked again after the second database was created, since that is when the preferences are
    // taken up.
    EXPECT_EQ(open->Header().verificationMode, 0);
}

TEST_F(DataEntryOptionsTest, MoveFieldToSwapsAndUnskipsTheMovedField)
{
    // Here the index is the position and the value the field id, the reverse of entryOrder; a
    // minus sign again marks a skipped field.
    int32 ids[5] = {3, -4, 5, -6, 7};
    // Field 6 is found as -6 in the fourth place and goes to the first without its sign, while 3
    // takes the fourth place.
    CPgFieldOrder::MoveFieldTo(ids, 5, 1, 6);
    EXPECT_EQ(std::vector<int32>(ids, ids + 5), (std::vector<int32>{6, -4, 5, 3, 7}));
    // Field 4 is already in second place, so the move only removes its skip mark.
    CPgFieldOrder::MoveFieldTo(ids, 5, 2, 4);
    EXPECT_EQ(std::vector<int32>(ids, ids + 5), (std::vector<int32>{6, 4, 5, 3, 7}));
    CPgFieldOrder::MoveFieldTo(ids, 5, 1, 9); // not there: nothing
    EXPECT_EQ(std::vector<int32>(ids, ids + 5), (std::vector<int32>{6, 4, 5, 3, 7}));
}

} // namespace

namespace {

TEST_F(DataEntryOptionsTest, WithDateAsBrowseFieldTheListRepaintsInTheNewDateOrder)
{
    CDBDocument* doc = NewDatabase("g.dbl");
    ASSERT_NE(doc, nullptr);
    DatabaseEngine& e = *doc->Engine();
    for (const char* last : {"Abel", "Berg"}) {
        // Leaves the current record first, so that the save adds a new one, as kSaveAdded
        // confirms, instead of updating the last.
        e.ForgetCurrentRecord();
        e.Current().SetFieldText(kFieldLastName, last);
        // 3 December reads differently in the two orders, 12/03 and 03/12, so a row left in the
        // old order shows up.
        e.Current().SetFieldText(kFieldDate, "20261203");
        ASSERT_EQ(e.SaveCurrentRecord(true, true), kSaveAdded);
    }
    doc->RefreshRecordList(2);
    doc->Header().browseField = kFieldDate;
    // The header keeps the browse field both as an id and as an index from 0, and the two must
    // name the same field.
    doc->Header().browseFieldIndex = GetFieldListPosition(kFieldDate, 2) - 1;
    doc->ListView()->RedrawList();
    apptest::Settle();
    CListBrowser* list = doc->ListView()->List();
    // Row 0 is the blank record, so row 1 is the first one added here.
    EXPECT_EQ(list->RowText(1), "12/03/2026");
    const QImage before = list->grab().toImage();
    dialogs.Answer([](QDialog& d) {
        ShowPage(d, 2);
        ClickRadio(d, 1069);
        return FwDialog::IdOk;
    });
    Frame()->SendCommand(kCmdDataEntryOptions);
    apptest::Settle();
    EXPECT_EQ(list->RowText(1), "03/12/2026");
    EXPECT_NE(list->grab().toImage(), before); // painted anew, not only the text behind it
}

} // namespace
