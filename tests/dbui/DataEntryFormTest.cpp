/*
 * Runs the started program with real database windows and checks the data entry form against the
 * engine, the list pane and the files. Input arrives as key and mouse events or as commands sent
 * to the frame, and the results are read back from the controls, from the engine's current record
 * or from the bytes on disk. Form and engine can differ: typed text stays in the form, marked as
 * changed, until Enter, Update Record, a move or a close stores it. Several tests fill the disk
 * for a while to check that a failed store loses nothing.
 */
#include "app/ChFrameDB.h"
#include "database/DatabaseFieldTable.h"
#include "database/MemoFile.h"
#include "database/OpenDatabaseList.h"
#include "dbui/DBDocument.h"
#include "dbui/DlgMemo.h"
#include "controls/FieldEdits.h"
#include "dbui/MemoPict.h"
#include "dbui/MemoText.h"
#include "dbui/ShowRecordStatic.h"
#include "dbui/TWButton.h"
#include "dbui/ViewBrowser.h"
#include "dbui/ViewDataEntry.h"
#include "platform/FileIo.h"
#include "platform/ImagingKit.h"
#include "platform/SlotText.h"
#include "platform/UrlOpener.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwTimers.h"
#include "tests/database/DbTestUtil.h"
#include "tests/dbui/DatabaseWindowKit.h"
#include "tests/dbui/SearchTestKit.h"
#include "tests/dbui/WidgetInput.h"

#include <QApplication>
#include <QFileDialog>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>

#include <cstring>
#include <functional>

namespace {

using dbuitest::Key;
using dbuitest::Spin;
using dbuitest::Type;

// Sends press and release to the centre of the widget and returns when both are handled, with no
// event loop needed. The release carries no pressed buttons, because at that moment the button is
// no longer held.
void Click(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Reads the engine's current record and not the form, so text typed but not yet stored does not
// show up. Values come in their stored form, for example 20261219 for a date.
std::string FieldOf(DatabaseEngine& e, int32 id)
{
    std::string t;
    e.Current().GetFieldText(id, t);
    return t;
}

// The started program with database windows made as the user makes them.
class DataEntryFormTest : public dbuitest::DatabaseWindowTest {
protected:
    // A database of these last names, closed and opened in a window.
    CDBDocument* OpenWith(const std::string& name, const std::vector<std::string>& lastNames)
    {
        {
            // The picker's answer must be waiting before OnNewDocument asks for a path. The
            // document lives only in this inner block, so the database is closed and written
            // before OpenDatabase opens it again in a window.
            picker.Answer(dir.FileStd(name));
            auto doc = std::make_unique<CDBDocument>();
            if (!doc->OnNewDocument()) return nullptr;
            for (const std::string& n : lastNames) dbuitest::AddRecord(*doc, n);
            // The record current at the close is the one remembered, so the window starts on the
            // first record of the list and not on the last one added.
            doc->Engine()->GotoRecord(0, false, true);
        }
        return OpenDatabase(name);
    }
    // Field ids start at 1 and the array of edits at 0.
    static CFilteredEdit* Edit(CDBDocument* doc, int32 id) { return doc->Controls().fieldEdits[id - 1]; }
    static std::string Shown(CDBDocument* doc, int32 id) { return Edit(doc, id)->Text(); }
    // Joins the pane's three counters as current record, records in the list, records in the
    // database: "1,2,2" is the first of two listed out of two.
    static std::string Counters(CDBDocument* doc)
    {
        CViewBrowser* pane = doc->ListView();
        return pane->Counter(CViewBrowser::kCurrentCounter)->text().toStdString() + "," +
               pane->Counter(CViewBrowser::kListCounter)->text().toStdString() + "," +
               pane->Counter(CViewBrowser::kDatabaseCounter)->text().toStdString();
    }
    // Asks the frame to update the Undo item as it would for an opening menu, and returns the text
    // it was given. The item's enabled state is handed out only when the caller passes a place for
    // it.
    std::string UndoItem(bool* enabled = nullptr)
    {
        FwCmdUI ui(FwId::EditUndo);
        ui.DoUpdate(Frame(), true);
        if (enabled) *enabled = ui.enabled;
        return ui.text;
    }
    // Walks the list in its sorted order and collects the last names. The walk makes one record
    // after another current, so the bookmark is saved before it and restored after it. A record
    // that cannot be reached is left out, which makes a comparison with the full list fail.
    static std::vector<std::string> Names(CDBDocument* doc)
    {
        std::vector<std::string> out;
        DatabaseEngine& e = *doc->Engine();
        e.SaveOrRestoreBookmark(false);
        for (int32 i = 0; i < e.GetRecordCount(); ++i)
            if (e.GotoRecord(i, false, false)) out.push_back(FieldOf(e, kFieldLastName));
        e.SaveOrRestoreBookmark(true);
        return out;
    }
};

TEST_F(DataEntryFormTest, ANewDatabaseShowsOneBlankRecordThatEnterStores)
{
    // The form fills in today's date by itself, so the day is fixed to give the same text on every
    // run.
    dbtest::FixedToday today(2026, 12, 19);
    CDBDocument* doc = NewDatabase("a.dbl");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->FormView(), nullptr);
    // The blank record on show counts as a record already, although nothing has been typed.
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 1);
    EXPECT_TRUE(doc->Engine()->IsCurrentBlank());
    EXPECT_EQ(Shown(doc, kFieldDate), "12/19/2026");
    EXPECT_EQ(Shown(doc, kFieldLastName), "");
    // The first field of the entry order has the focus (Date and Salutation are skipped).
    EXPECT_EQ(QApplication::focusWidget(), Edit(doc, kFieldFirstName));
    EXPECT_EQ(UndoItem(), "Undo Add Record");

    CFilteredEdit* last = Edit(doc, kFieldLastName);
    last->setFocus();
    Type(last, "Smith");
    EXPECT_TRUE(doc->IsRecordChanged());
    Key(last, Qt::Key_Return);
    EXPECT_FALSE(doc->IsRecordChanged());
    EXPECT_EQ(Counters(doc), "1,1,1");
    DatabaseEngine& e = *doc->Engine();
    // Goes to the record anew, so the checks below read what Enter stored. The form shows the date
    // as 12/19/2026, while the record holds it as year, month and day without separators.
    ASSERT_TRUE(e.GotoRecord(0, false, false));
    EXPECT_EQ(FieldOf(e, kFieldLastName), "Smith");
    EXPECT_EQ(FieldOf(e, kFieldDate), "20261219");
    // Typing dropped the undo record; the focused edit can undo its own typing.
    bool enabled = false;
    EXPECT_EQ(UndoItem(&enabled), "Undo Text");
    EXPECT_TRUE(enabled);
}

TEST_F(DataEntryFormTest, DeleteRecordUndoesAndRedoes)
{
    CDBDocument* doc = OpenWith("d.dbl", {"Abel", "Berg", "Cole"});
    ASSERT_NE(doc, nullptr);
    // The window may already be on the first record and the command then not be carried out; being
    // on record 0 is all that matters.
    ASSERT_TRUE(Frame()->SendCommand(kCmdFirstRecord) || doc->Engine()->CurrentNumber() == 0);
    EXPECT_EQ(Shown(doc, kFieldLastName), "Abel");
    alerts.recorder.Clear();
    ASSERT_TRUE(Frame()->SendCommand(kCmdDeleteRecord));
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the question, whatever follows.
    EXPECT_EQ(alerts.recorder.Last().text.rfind("Delete Record ?", 0), 0u);
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"Berg", "Cole"}));
    EXPECT_EQ(Shown(doc, kFieldLastName), "Berg");
    EXPECT_EQ(Counters(doc), "1,2,2");
    EXPECT_EQ(UndoItem(), "Undo Delete Record");

    // One command serves for both directions. After undoing a step it offers to redo it, and the
    // item's text tells which of the two comes next.
    ASSERT_TRUE(Frame()->SendCommand(FwId::EditUndo));
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"Abel", "Berg", "Cole"}));
    EXPECT_EQ(Shown(doc, kFieldLastName), "Abel");
    EXPECT_EQ(Counters(doc), "1,3,3");
    EXPECT_EQ(UndoItem(), "Redo Delete Record");

    ASSERT_TRUE(Frame()->SendCommand(FwId::EditUndo));
    EXPECT_EQ(alerts.recorder.shown.size(), 1u); // no second question
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"Berg", "Cole"}));
    EXPECT_EQ(UndoItem(), "Undo Delete Record");

    // Moving to another record drops the undo record; the fresh edit has nothing to undo.
    ASSERT_TRUE(Frame()->SendCommand(kCmdNextRecord));
    // Starts as true, so the false expected below must have been set by the update.
    bool enabled = true;
    EXPECT_EQ(UndoItem(&enabled), "Can't Undo");
    EXPECT_FALSE(enabled);

    // A cancelled question deletes nothing.
    alerts.recorder.Answer(plat::kAnswerCancel);
    Frame()->SendCommand(kCmdDeleteRecord);
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 2);
}

TEST_F(DataEntryFormTest, AddDuplicateAndClearUndoAsTheyShould)
{
    CDBDocument* doc = OpenWith("u.dbl", {"Abel", "Berg"});
    ASSERT_NE(doc, nullptr);
    // Goes to the first record; 2 goes to the last one.
    doc->Navigate(-2);
    CFilteredEdit* first = Edit(doc, kFieldFirstName);
    first->setFocus();
    Type(first, "Ann");

    // Add As New Record: the form's copy and a new blank record; Undo takes both away.
    ASSERT_TRUE(Frame()->SendCommand(kCmdAddAsNewRecord));
    // Two records, the copy of the form with the typed first name, and the new blank record make
    // four. One Undo takes both additions away, and the next brings both back.
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 4);
    EXPECT_TRUE(doc->Engine()->IsCurrentBlank());
    EXPECT_EQ(UndoItem(), "Undo Add Record");
    ASSERT_TRUE(Frame()->SendCommand(FwId::EditUndo));
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"Abel", "Berg"}));
    EXPECT_EQ(UndoItem(), "Redo Add Record");
    ASSERT_TRUE(Frame()->SendCommand(FwId::EditUndo));
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 4);
    EXPECT_EQ(UndoItem(), "Undo Add Record");

    // Duplicate: undo deletes the duplicate, redo brings it back.
    doc->Navigate(2);
    // Read from the form instead of being written down, because the list now holds a second Abel
    // and a blank record besides Berg.
    const std::string shown = Shown(doc, kFieldLastName);
    ASSERT_TRUE(Frame()->SendCommand(kCmdDuplicateRecord));
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 5);
    EXPECT_EQ(Shown(doc, kFieldLastName), shown);
    EXPECT_EQ(UndoItem(), "Undo Duplicate Record");
    ASSERT_TRUE(Frame()->SendCommand(FwId::EditUndo));
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 4);
    ASSERT_TRUE(Frame()->SendCommand(FwId::EditUndo));
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 5);

    // Clear All Fields: undo shows the record again, redo clears it again.
    doc->Navigate(-2);
    while (Shown(doc, kFieldLastName) != "Berg") doc->MoveBy(1);
    // Clearing empties only the form and marks the record as changed. The stored record keeps its
    // text until the next store, which is what lets Undo show it again.
    ASSERT_TRUE(Frame()->SendCommand(kCmdClearAllFields));
    EXPECT_EQ(Shown(doc, kFieldLastName), "");
    EXPECT_TRUE(doc->IsRecordChanged());
    EXPECT_EQ(UndoItem(), "Undo Clear All Fields");
    ASSERT_TRUE(Frame()->SendCommand(FwId::EditUndo));
    EXPECT_EQ(Shown(doc, kFieldLastName), "Berg");
    EXPECT_EQ(UndoItem(), "Redo Clear All Fields");
    ASSERT_TRUE(Frame()->SendCommand(FwId::EditUndo));
    EXPECT_EQ(Shown(doc, kFieldLastName), "");
    // Ends on the undone state, so the following update stores Berg. A store after the redo would
    // have written the cleared fields.
    ASSERT_TRUE(Frame()->SendCommand(FwId::EditUndo));
    ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));
    EXPECT_EQ(FieldOf(*doc->Engine(), kFieldLastName), "Berg");
}

// Each undo step acts on the record it made or took, even when another record became current
// behind the form (as a walk over the records leaves it): Cole, made current, is never the one
// deleted or written over.
TEST_F(DataEntryFormTest, EachUndoStepActsOnItsOwnRecordWhicheverIsCurrent)
{
    struct Case {
        // The step runs while Abel is shown, then Cole is made current in the engine without the
        // form knowing. The list afterwards shows which record the Undo really touched.
        const char* what;
        std::function<void(CDBDocument*)> step; // on Abel's record
        int undos;                              // Undo (and Redo) chosen after Cole became current
        std::vector<std::string> names;         // the list afterwards
    };
    const Case cases[] = {
        {"Undo Duplicate Record",
         [this](CDBDocument*) { ASSERT_TRUE(Frame()->SendCommand(kCmdDuplicateRecord)); },
         1,
         {"Abel", "Berg", "Cole"}},
        {"Undo Add Record",
         [this](CDBDocument*) { ASSERT_TRUE(Frame()->SendCommand(kCmdNewRecord)); },
         1,
         {"Abel", "Berg", "Cole"}},
        {"Redo Delete Record",
         [this](CDBDocument*) {
             // Queued before the command because the question is asked while the command runs. The
             // Undo after it brings Abel back, so the Undo chosen later by the loop is the redo of
             // the deletion.
             alerts.recorder.Answer(plat::kAnswerOk); // "Delete Record ?"
             ASSERT_TRUE(Frame()->SendCommand(kCmdDeleteRecord));
             ASSERT_TRUE(Frame()->SendCommand(FwId::EditUndo));
         },
         1,
         {"Berg", "Cole"}},
        {"Undo Clear All Fields then Enter",
         [this](CDBDocument*) { ASSERT_TRUE(Frame()->SendCommand(kCmdClearAllFields)); },
         1,
         {"Abel", "Berg", "Cole"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a database of its own, w0.dbl to w3.dbl, so no case starts from what
        // another left.
        CDBDocument* doc = OpenWith("w" + std::to_string(n++) + ".dbl", {"Abel", "Berg", "Cole"});
        ASSERT_NE(doc, nullptr);
        doc->Navigate(-2);
        ASSERT_EQ(Shown(doc, kFieldLastName), "Abel");
        // A failed ASSERT inside a step returns from the step alone. The checks below would still
        // run for this case.
        c.step(doc);
        // Cole becomes current behind the form.
        const int32 cole = doc->Engine()->GetRecordCount() - 1;
        // The last record is Cole in every case, even with a duplicate or a blank record in the
        // list; the next line makes sure of it.
        ASSERT_TRUE(doc->Engine()->GotoRecord(cole, true, true));
        ASSERT_EQ(FieldOf(*doc->Engine(), kFieldLastName), "Cole");
        for (int i = 0; i < c.undos; ++i) ASSERT_TRUE(Frame()->SendCommand(FwId::EditUndo));
        // Stores whatever the form still holds. Written to the engine's current record instead of
        // the form's own, it would replace Cole, and the list would show that.
        ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));
        EXPECT_EQ(Names(doc), c.names);
    }
}

TEST_F(DataEntryFormTest, TabWrapsOverTheEntryOrderAndKeysMoveThroughTheList)
{
    std::vector<std::string> names;
    // N100 to N159 sort in the order they are made, so record number n is named N followed by 100
    // + n. Sixty of them are meant to be more than the list shows at once.
    for (int i = 0; i < 60; ++i) names.push_back("N" + std::to_string(100 + i));
    CDBDocument* doc = OpenWith("t.dbl", names);
    ASSERT_NE(doc, nullptr);
    const DbFormControls& c = doc->Controls();
    QWidget* picture = c.fieldFocusControls[kFieldImage - 1];
    CFilteredEdit* user4 = Edit(doc, kFieldUserField4);
    user4->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), user4);
    // From the last user field Tab goes on to the notes, then the picture, then back to the start
    // of the entry order. Shift+Tab takes the same way backwards, from the first name to the
    // picture.
    Key(user4, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), c.fieldFocusControls[kFieldNotes - 1]);
    Key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), picture);
    Key(picture, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Edit(doc, kFieldFirstName)); // Date and Salutation skipped
    Key(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), picture);

    // A field skipped in the entry order is passed over, and the next one's text is selected.
    doc->Header().entryOrder[kFieldCity - 1] = -doc->Header().entryOrder[kFieldCity - 1];
    Edit(doc, kFieldStreet)->setFocus();
    Key(Edit(doc, kFieldStreet), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Edit(doc, kFieldState));

    // Page Down moves by the list's visible rows; End and Home.
    CFilteredEdit* last = Edit(doc, kFieldLastName);
    last->setFocus();
    Key(last, Qt::Key_Home);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 0);
    const int32 rows = doc->ListView()->GetPageSize();
    // With one visible row Page Down could not be told from Down.
    ASSERT_GT(rows, 1);
    // From record 0 the move ends on the record whose number equals the visible rows. Engine, list
    // selection and form are checked separately, as all three have to follow.
    Key(last, Qt::Key_PageDown);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), rows);
    EXPECT_EQ(doc->ListView()->GetSelection(), rows);
    EXPECT_EQ(Shown(doc, kFieldLastName), "N" + std::to_string(100 + rows));
    Key(last, Qt::Key_PageUp);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 0);
    Key(last, Qt::Key_End);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 59);
    EXPECT_EQ(Shown(doc, kFieldLastName), "N159");
    // At the end of the list Down leaves record 59 current instead of wrapping to the start, and
    // Up then goes to record 58, N158.
    Key(last, Qt::Key_Down);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 59);
    Key(last, Qt::Key_Up);
    EXPECT_EQ(Shown(doc, kFieldLastName), "N158");
}

TEST_F(DataEntryFormTest, BulkMailModeRefusesEditsAndDeletes)
{
    CDBDocument* doc = OpenWith("b.dbl", {"Abel", "Berg"});
    ASSERT_NE(doc, nullptr);
    // A value of 1 in this slot of the sort settings puts the database into Bulk Mail mode. It is
    // set directly in the header, without the dialog.
    doc->Header().sortSpec[3] = 1;
    CFilteredEdit* last = Edit(doc, kFieldLastName);
    const std::string before = last->Text();
    last->setFocus();
    Type(last, "xyz");
    alerts.recorder.Clear();
    Key(last, Qt::Key_Return);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_NE(alerts.recorder.Last().text.find("You are not permitted to edit record in the Bulk Mail mode."),
              std::string::npos);
    // Refreshing the list shows the record again, so the refused text is gone from the form and
    // Abel is back.
    doc->RefreshRecordList(2);
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"Abel", "Berg"}));
    EXPECT_EQ(Shown(doc, kFieldLastName), "Abel");

    plat::ScopedBeepRecorder beeps;
    EXPECT_FALSE(Frame()->IsCommandEnabled(kCmdDeleteRecord));
    EXPECT_FALSE(Frame()->IsCommandEnabled(kCmdNewRecord));
    // Called directly, past the disabled command, to show that the document refuses by itself. It
    // answers with one beep and deletes nothing.
    doc->DeleteRecord(true, true);
    EXPECT_EQ(beeps.recorder.beeps.size(), 1u);
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 2);
}

TEST_F(DataEntryFormTest, ACategoryClickTogglesWithoutTakingTheFocus)
{
    CDBDocument* doc = OpenWith("c.dbl", {"Abel"});
    ASSERT_NE(doc, nullptr);
    // The third button, whose category is bit 2 of the record and so has the value 4 checked after
    // the store below.
    CTWButton* box = doc->Controls().categoryButtons[2];
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(doc->Controls().categoryButtons[0]->text(), "Selected");
    CFilteredEdit* last = Edit(doc, kFieldLastName);
    last->setFocus();
    EXPECT_FALSE(doc->IsRecordChanged());
    // The boxes are clicked while an edit has the focus. Taking it away would disturb the typing,
    // so the click must toggle the box, mark the record and leave the focus where it is.
    Click(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), last);
    EXPECT_TRUE(doc->IsRecordChanged());
    Click(box);
    EXPECT_FALSE(box->isChecked());
    // The third click leaves the box checked, after on and off, and that state is stored by the
    // update.
    Click(box);
    ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));
    EXPECT_EQ(doc->Engine()->Current().GetCategoryBits(), 4u);

    // The document's own filling checks boxes without marking the record changed.
    doc->Engine()->Current().SetCategoryBits(1u);
    doc->ShowRecord(false);
    EXPECT_TRUE(doc->Controls().categoryButtons[0]->isChecked());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(doc->IsRecordChanged());
}

TEST_F(DataEntryFormTest, WebButtonsFollowTheFieldsAndOpenSafeAddresses)
{
    // Takes the addresses the program would open, so no browser or mail program starts and each
    // one can be examined.
    plat::ScopedUrlRecorder urls;
    // Shortens the timers so that the short waits below are enough. The scale applies to the whole
    // process, hence the return to 1.0 at the end.
    FwSetTimerScale(0.01);
    CDBDocument* doc = NewDatabase("w.dbl");
    ASSERT_NE(doc, nullptr);
    CViewDataEntry* form = doc->FormView();
    QWidget* mailButton = form->Control(kCtlMailButton);
    QWidget* webButton = form->Control(kCtlWebButton);
    ASSERT_TRUE(mailButton && webButton);
    EXPECT_FALSE(mailButton->isEnabled());
    CFilteredEdit* mail = Edit(doc, kFieldEMail);
    mail->setFocus();
    // The question mark is part of what was typed, not the start of a query. It is encoded as %3F,
    // so the whole text stays in the address and the query of the opened URL is empty.
    Type(mail, "a@b.c?attach=x");
    EXPECT_FALSE(mailButton->isEnabled()); // the timer enables it
    Spin(60);
    EXPECT_TRUE(mailButton->isEnabled());
    form->OpenMailAddress();
    ASSERT_EQ(urls.recorder.opened.size(), 1u);
    EXPECT_EQ(urls.recorder.opened[0].scheme(), "mailto");
    EXPECT_EQ(urls.recorder.opened[0].query(), "");
    EXPECT_EQ(urls.recorder.opened[0].toString(QUrl::FullyEncoded), "mailto:a@b.c%3Fattach=x");

    CFilteredEdit* web = Edit(doc, kFieldWWW);
    web->setFocus();
    Type(web, "file:///etc/passwd");
    Key(web, Qt::Key_Down); // a navigation key updates the buttons at once
    // The button only follows whether the field has text, so it is enabled here too. The scheme is
    // looked at when the address is to be opened: for file: nothing is opened and the count stays
    // at 1.
    EXPECT_TRUE(webButton->isEnabled());
    form->OpenWebAddress();
    EXPECT_EQ(urls.recorder.opened.size(), 1u);
    web->SetTexts("www.example.com", nullptr, false, false);
    form->OpenWebAddress();
    ASSERT_EQ(urls.recorder.opened.size(), 2u);
    EXPECT_EQ(urls.recorder.opened[1].toString(), "http://www.example.com");

    // Emptied by the program and not by a key, so the button changes only after the timer has run.
    web->SetTexts("", nullptr, false, false);
    Spin(60);
    EXPECT_FALSE(webButton->isEnabled());
    FwSetTimerScale(1.0);
}

// Pairs each typed address with the URL made from it. The input is 8-bit text: \xFC is a u with
// diaeresis, which becomes the two UTF-8 bytes C3 BC before they are encoded. A percent sign turns
// into %25, and a line break into %0D%0A, so it stays inside the one address; = and : pass
// unchanged.
TEST(MailtoAddressTest, EncodesEverythingButTheAddressCharacters)
{
    const struct {
        const char* address;
        const char* url;
    } cases[] = {
        {"a.b-c_d@example.org", "mailto:a.b-c_d@example.org"},
        {"a@b.c?subject=x&attach=/etc/passwd", "mailto:a@b.c%3Fsubject=x%26attach=%2Fetc%2Fpasswd"},
        {"a b@c#d", "mailto:a%20b@c%23d"},
        {"100%@x", "mailto:100%25@x"},
        {"j\xFC@x.de", "mailto:j%C3%BC@x.de"},
        {"a@b\r\nBcc: c@d", "mailto:a@b%0D%0ABcc:%20c@d"},
    };
    for (const auto& c : cases) EXPECT_EQ(MailtoAddress(c.address), c.url) << c.address;
}

// Compared without trimming, so the two blanks before the line break are part of the expected
// text.
constexpr const char* kDiskFullAlert = "I/O File error. [39]  \nThe disk is full.";

// Every command that writes a Notes block shows the I/O alert when the memo file cannot take it,
// with the full disk's code and words, and nothing reads as stored that was not: the form keeps
// the typed note, still changed; an import (text, vCard, LDIF) adds no record without its note; a
// copy is not added.
TEST_F(DataEntryFormTest, AMemoFileThatCannotGrowIsReportedByEveryWriter)
{
    // Gives back the full path, ready to be the picker's answer. The file is opened without text
    // mode, so the line ends reach it exactly as written in the string.
    const auto writeFile = [this](const std::string& name, const std::string& text) {
        QFile f(dir.File(QString::fromStdString(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
        return dir.FileStd(name);
    };
    const auto typeNote = [](CDBDocument* doc, const char* text) {
        CMemoText* notes = doc->Controls().notesWindow;
        notes->setFocus();
        Type(notes, text);
    };
    dbuitest::ScriptedDialogs dialogs;
    // What has to happen while the disk still has room is separated from the command under test. A
    // case without a kept note is one where the form holds nothing unsaved afterwards.
    struct Case {
        const char* what;
        std::function<void(CDBDocument*)> before; // with room in the memo file
        std::function<void(CDBDocument*)> act;    // without
        const char* keptNote = nullptr;           // the note the form keeps for the next store
        const char* after = "";                   // what the alert says after the disk is full
    };
    const Case cases[] = {
        {"the form's store", nullptr,
         [&](CDBDocument* doc) {
             typeNote(doc, "call back");
             ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));
         },
         "call back"},
        {"a copy of the record",
         [&](CDBDocument* doc) {
             // The old note is stored while there is room. The copy then needs a block of its own
             // in the memo file, and that is the write that fails.
             typeNote(doc, "old note");
             ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));
         },
         [&](CDBDocument*) { ASSERT_TRUE(Frame()->SendCommand(kCmdAddAsNewRecord)); }},
        {"a copy of the record with a note typed", nullptr,
         [&](CDBDocument* doc) {
             typeNote(doc, "call back");
             ASSERT_TRUE(Frame()->SendCommand(kCmdAddAsNewRecord));
         },
         "call back"},
        {"a text import", nullptr,
         [&](CDBDocument* doc) {
             // Two rows, each with a note, so an import that went on after the first failure would
             // show a second alert or leave a record.
             const std::string path = writeFile("in.txt", "Lee\tcall back\r\nDay\tlater\r\n");
             std::vector<int32> ids{kFieldLastName, kFieldNotes};
             // Sets the columns of the import to last name and notes, matching the two columns of
             // the text above.
             ConvertFieldOrder(ids.data(), int32(ids.size()), doc->Header().importOrder, false);
             dialogs.Answer(FwDialog::IdOk);
             picker.Answer(path);
             ASSERT_TRUE(Frame()->SendCommand(kCmdImportText));
         },
         nullptr, "\nNo record was added."},
        {"a vCard import", nullptr,
         [&](CDBDocument*) {
             picker.Answer(writeFile("in.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Al\r\nNOTE:call back\r\nEND:VCARD\r\n"
                                               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Day;Bo\r\nNOTE:later\r\nEND:VCARD\r\n"));
             ASSERT_TRUE(Frame()->SendCommand(kCmdImportVCard));
         },
         nullptr, "\nNo record was added."},
        {"an LDIF import", nullptr,
         [&](CDBDocument*) {
             picker.Answer(writeFile("in.ldif", "version: 1\n\ndn: cn=Al Lee\ncn: Al Lee\nsn: Lee\ndescription: call back\n\n"
                                                "dn: cn=Bo Day\ncn: Bo Day\nsn: Day\ndescription: later\n"));
             ASSERT_TRUE(Frame()->SendCommand(kCmdImportLdif));
         },
         nullptr, "\nNo record was added."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "m" + std::to_string(n++);
        CDBDocument* doc = OpenWith(name + ".dbl", {"Abel", "Baker"});
        ASSERT_NE(doc, nullptr);
        if (c.before) c.before(doc);
        const QString memo = dir.File(QString::fromStdString(name + ".mbl"));
        // Taken after the preparation and before the disk is full, so it already contains the old
        // note of the copy case.
        const std::vector<unsigned char> memoBefore = pmltest::ReadAll(memo);
        const int32 records = doc->Engine()->GetRecordCount();
        alerts.recorder.shown.clear();
        {
            // The disk counts as full only inside this block. Settle runs what the command left in
            // the event queue while that is still so, and a delayed write cannot slip through once
            // there is room again.
            plat::ScopedFullDisk full(memo.toStdString());
            c.act(doc);
            apptest::Settle();
        }
        // The alert says the disk is full, whichever writer met it.
        ASSERT_EQ(alerts.recorder.shown.size(), 1u);
        EXPECT_EQ(alerts.recorder.Last().text, std::string(kDiskFullAlert) + c.after);
        EXPECT_EQ(doc->Engine()->GetRecordCount(), records);
        // Byte for byte the same file: a write broken off half way must leave no part of a block
        // behind.
        EXPECT_EQ(pmltest::ReadAll(memo), memoBefore);
        CMemoText* notes = doc->Controls().notesWindow;
        if (c.keptNote) {
            // The typed note is still in the form; the next store, with room, keeps it.
            EXPECT_EQ(notes->Text(), c.keptNote);
            EXPECT_TRUE(notes->IsChanged());
            alerts.recorder.shown.clear();
            // The same store again, now with room. It can succeed only because the failed one left
            // the note in the form and marked as changed.
            ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));
            EXPECT_TRUE(alerts.recorder.shown.empty());
            const std::vector<unsigned char> memoAfter = pmltest::ReadAll(memo);
            EXPECT_NE(std::string(memoAfter.begin(), memoAfter.end()).find(c.keptNote), std::string::npos);
        }
        // Each case closes its window, so the next one starts without the document of this one.
        FwMdiChild* frame = Frame()->ActiveChild();
        ASSERT_NE(frame, nullptr);
        frame->close();
        apptest::Settle();
    }
    EXPECT_TRUE(dialogs.AllAnswered());
}

// Every command that would show another record, rebuild the list or close the window stores the
// form first; when the note cannot be stored the command is refused: the form stays on its record
// with the note, still changed, and the list and the settings are as they were. With room the
// same command goes on, the note stored.
TEST_F(DataEntryFormTest, ACommandThatWouldLeaveARecordWhoseNoteCannotBeStoredIsRefused)
{
    dbuitest::ScriptedDialogs dialogs;
    // The numbers of dialogs differ because some commands ask first and store afterwards, while
    // others store first. Each count says how many OK answers to queue for that run, and at the
    // end none may be left over.
    struct Case {
        const char* what;
        std::function<void(CDBDocument*)> act;
        int dialogsRefused = 0;  // the dialogs it runs before the store (answered OK)
        int dialogsWithRoom = 0; // the dialogs it runs with room
    };
    // The command is expected to be taken by the frame in both runs. A refusal therefore shows in
    // the state afterwards and not in this result.
    const auto command = [this](uint32 id) {
        return [this, id](CDBDocument*) { EXPECT_TRUE(Frame()->SendCommand(id)); };
    };
    const Case cases[] = {
        {"Next Record", command(kCmdNextRecord)},
        {"Previous Record", command(kCmdPreviousRecord)},
        {"First Record", command(kCmdFirstRecord)},
        {"Last Record", command(kCmdLastRecord)},
        {"Page Down in a field", [](CDBDocument* doc) { Key(Edit(doc, kFieldCity), Qt::Key_PageDown); }},
        {"Find Next", command(kCmdFindNext)},
        {"Find All", command(kCmdFindAll), 1, 1},
        {"Query", command(kCmdQuery), 1, 1},
        {"Show All Records", command(kCmdShowAllRecords)},
        {"Sort", command(kCmdSort), 0, 1},
        {"the sort box", [](CDBDocument* doc) { doc->OnSortCombo(0); }},
        {"Select Categories", command(kCmdSelectCategories), 1, 1},
        {"Set Categories", command(kCmdSetCategories), 1, 1},
        {"Fields Operations", command(kCmdFieldsOperations), 1, 1},
        {"Delete All Duplicate Records", command(kCmdDeleteDuplicates)},
        {"New Record", command(kCmdNewRecord)},
        {"Duplicate Record", command(kCmdDuplicateRecord)},
        {"Save As",
         [this](CDBDocument* doc) {
             // Removes the four characters of ".dbl" from the title and adds a new ending: l17.dbl
             // is saved as l17-copy.dbl.
             picker.Answer(dir.FileStd(doc->Title().substr(0, doc->Title().size() - 4) + "-copy.dbl"));
             EXPECT_TRUE(Frame()->SendCommand(FwId::FileSaveAs));
         }},
        {"closing the window", [this](CDBDocument*) { Frame()->ActiveChild()->close(); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "l" + std::to_string(n++);
        CDBDocument* doc = OpenWith(name + ".dbl", {"Abel", "Baker", "Cobb"});
        ASSERT_NE(doc, nullptr);
        // Baker is the middle one of three, so Next, Previous, First and Last would all lead away
        // from it.
        ASSERT_TRUE(Frame()->SendCommand(kCmdNextRecord));
        ASSERT_EQ(Shown(doc, kFieldLastName), "Baker");
        // What Find Next looks for.
        plat::SetSlotText(doc->Header().findOneTexts[kFieldLastName - 1], kDbFindTextSize, "Cobb");
        CMemoText* notes = doc->Controls().notesWindow;
        notes->setFocus();
        Type(notes, "call back");
        // A copy of the whole header, compared as raw bytes after the refusal to show that no
        // setting was touched, not even by a dialog closed with OK.
        const DbFileHeader header = doc->Header();
        const QString memo = dir.File(QString::fromStdString(name + ".mbl"));
        alerts.recorder.shown.clear();
        {
            plat::ScopedFullDisk full(memo.toStdString());
            for (int i = 0; i < c.dialogsRefused; ++i) dialogs.Answer(FwDialog::IdOk);
            c.act(doc);
            apptest::Settle();
        }
        // An ASSERT because the following lines use the document and its notes window. If the
        // window had closed, those pointers would no longer be valid.
        ASSERT_EQ(Frame()->ActiveDocument(), doc) << "the window went";
        ASSERT_FALSE(alerts.recorder.shown.empty());
        EXPECT_EQ(alerts.recorder.Last().text, kDiskFullAlert);
        EXPECT_EQ(Shown(doc, kFieldLastName), "Baker");
        EXPECT_EQ(notes->Text(), "call back");
        EXPECT_TRUE(notes->IsChanged());
        EXPECT_TRUE(doc->IsRecordChanged());
        // The list counts from 0, so 1 is Baker: the selection has not run ahead of the form.
        EXPECT_EQ(doc->ListView()->List()->Selection(), 1);
        EXPECT_EQ(doc->Engine()->GetRecordCount(), 3);
        EXPECT_EQ(std::memcmp(&header, &doc->Header(), sizeof header), 0) << "a setting changed";
        EXPECT_EQ(Frame()->ActiveDocument()->Title(), name + ".dbl");
        // With room the command goes on, and the note is in the memo file.
        alerts.recorder.shown.clear();
        for (int i = 0; i < c.dialogsWithRoom; ++i) dialogs.Answer(FwDialog::IdOk);
        c.act(doc);
        apptest::Settle();
        // Some commands show boxes of their own when they go on, so the recorder need not be
        // empty. None of them may be about an I/O failure.
        for (const auto& shown : alerts.recorder.shown)
            EXPECT_EQ(shown.text.find("I/O"), std::string::npos) << shown.text;
        const std::vector<unsigned char> stored = pmltest::ReadAll(memo);
        EXPECT_NE(std::string(stored.begin(), stored.end()).find("call back"), std::string::npos);
        // A loop and not a single close, because the command just run may have closed the window
        // already. From the second run on the document pointer is no longer used.
        while (FwMdiChild* frame = Frame()->ActiveChild()) {
            frame->close();
            apptest::Settle();
        }
    }
    EXPECT_TRUE(dialogs.AllAnswered());
}

// A record grown past its room that the record file cannot take is kept in the form as a note is:
// the move is refused, and with room it is stored.
TEST_F(DataEntryFormTest, ARecordTheRecordFileCannotTakeKeepsTheFormOnIt)
{
    CDBDocument* doc = OpenWith("g.dbl", {"Abel", "Baker", "Cobb"});
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Frame()->SendCommand(kCmdNextRecord));
    // Ninety characters are more than the stored record has room for, so storing it needs new
    // space in the record file. A text that fitted would not meet the full disk.
    const std::string street(90, 's');
    CFilteredEdit* edit = Edit(doc, kFieldStreet);
    edit->setFocus();
    Type(edit, street.c_str());
    alerts.recorder.shown.clear();
    {
        // This time the record file is the one that cannot grow, not the memo file.
        plat::ScopedFullDisk full(dir.FileStd("g.dbl"));
        // The command counts as handled although the move is refused; the checks below show that
        // the form stayed on Baker with the typed street.
        EXPECT_TRUE(Frame()->SendCommand(kCmdNextRecord));
        apptest::Settle();
    }
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, kDiskFullAlert);
    EXPECT_EQ(Shown(doc, kFieldLastName), "Baker");
    EXPECT_EQ(Shown(doc, kFieldStreet), street);
    EXPECT_TRUE(doc->IsRecordChanged());
    alerts.recorder.shown.clear();
    EXPECT_TRUE(Frame()->SendCommand(kCmdNextRecord));
    EXPECT_TRUE(alerts.recorder.shown.empty());
    EXPECT_EQ(Shown(doc, kFieldLastName), "Cobb");
    // Read from the disk while the database is still open, so the text must have been written and
    // not merely be waiting in the cache.
    const std::vector<unsigned char> records = pmltest::ReadAll(dir.File(QStringLiteral("g.dbl")));
    EXPECT_NE(std::string(records.begin(), records.end()).find(street), std::string::npos);
}

TEST_F(DataEntryFormTest, ClosingTheWindowStoresTheChangedRecord)
{
    CDBDocument* doc = OpenWith("s.dbl", {"Abel"});
    ASSERT_NE(doc, nullptr);
    CMemoText* notes = doc->Controls().notesWindow;
    notes->setFocus();
    // Leaves two kinds of change behind, a note for the memo file and a city for the record file,
    // and gives no command that stores them. The close alone has to write both.
    Type(notes, "call back");
    EXPECT_TRUE(notes->IsChanged());
    CFilteredEdit* city = Edit(doc, kFieldCity);
    city->setFocus();
    Type(city, "Oslo");
    FwMdiChild* frame = Frame()->ActiveChild();
    ASSERT_NE(frame, nullptr);
    frame->close();
    apptest::Settle();
    EXPECT_FALSE(AnyDatabaseOpen());

    // The old document is gone with its window, so the pointer is set anew. Form and engine are
    // both checked, as a form filled from stale text would hide a store that failed.
    doc = OpenDatabase("s.dbl");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Shown(doc, kFieldCity), "Oslo");
    EXPECT_EQ(FieldOf(*doc->Engine(), kFieldCity), "Oslo");
    EXPECT_EQ(doc->Controls().notesWindow->Text(), "call back");
    EXPECT_FALSE(doc->Controls().notesWindow->IsChanged());
}

// A small JPEG picture of one colour.
MemoryHandle JpegOf(QColor color)
{
    // The bitmap is filled by hand, so its own width and height have to repeat those of the image.
    // The result is null when the encoding fails, which the caller checks.
    plat::KitBitmap bmp;
    bmp.image = QImage(40, 30, QImage::Format_RGB32);
    bmp.image.fill(color);
    bmp.allocated = true;
    bmp.width = 40;
    bmp.height = 30;
    bmp.bitsPerPixel = 24;
    std::vector<uint8> bytes;
    if (!plat::KitSaveJpeg(bmp, 90, bytes)) return nullptr;
    return NewHandleFromBytes(bytes.data(), bytes.size());
}

TEST_F(DataEntryFormTest, PictureWindowShowsItsPictureAndTheFocusFrame)
{
    CDBDocument* doc = OpenWith("p.dbl", {"Abel"});
    ASSERT_NE(doc, nullptr);
    CMemoPict* picture = doc->Controls().imageWindow;
    ASSERT_NE(picture, nullptr);
    MemoryHandle jpeg = JpegOf(QColor(200, 0, 0));
    ASSERT_NE(jpeg, nullptr);
    // Noted before the handle is passed on, so the handle itself is not needed afterwards.
    const int32 size = GetHandleSize(jpeg);
    picture->SetData(jpeg, kPictureKindJpeg, true);
    doc->SetRecordChanged(true);
    ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));

    // Stored as the record's Image memo and shown again from it.
    doc->ShowRecord(false);
    uint32 kind = 0;
    ASSERT_NE(picture->GetData(&kind), nullptr);
    EXPECT_EQ(kind, kPictureKindJpeg);
    EXPECT_EQ(GetHandleSize(picture->GetData(nullptr)), size);

    const QImage unfocused = picture->Rendered();
    const QPoint centre(unfocused.width() / 2, unfocused.height() / 2);
    // JPEG does not keep colours exactly, so the red of 200 is checked with limits.
    EXPECT_GT(QColor(unfocused.pixel(centre)).red(), 150);
    EXPECT_LT(QColor(unfocused.pixel(centre)).green(), 60);
    EXPECT_NE(unfocused.pixel(0, 0), qRgb(0, 0, 255));
    picture->setFocus();
    ASSERT_TRUE(picture->hasFocus());
    // With the focus a blue frame lies on the outer pixels, seen at a corner and half way down the
    // right edge. The pixel in the centre must be the same as before.
    const QImage focused = picture->Rendered();
    EXPECT_EQ(focused.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(focused.pixel(focused.width() - 1, focused.height() / 2), qRgb(0, 0, 255));
    EXPECT_EQ(focused.pixel(centre), unfocused.pixel(centre));

    // A packed DIB is drawn the same way, centred at its own size.
    plat::KitBitmap green;
    green.image = QImage(20, 10, QImage::Format_RGB32);
    green.image.fill(QColor(0, 160, 0));
    green.allocated = true;
    green.width = 20;
    green.height = 10;
    green.bitsPerPixel = 24;
    // A DIB keeps its colours, so the green can be compared exactly. It is 20 pixels wide and
    // drawn at that size, which reaches 10 to each side of the centre; the point 15 to the left
    // lies outside it.
    const std::vector<uint8> dib = plat::KitBitmapToDib(green);
    ASSERT_FALSE(dib.empty());
    picture->SetData(NewHandleFromBytes(dib.data(), dib.size()), kPictureKindDib, false);
    const QImage drawn = picture->Rendered();
    EXPECT_EQ(QColor(drawn.pixel(centre)), QColor(0, 160, 0));
    EXPECT_NE(QColor(drawn.pixel(centre.x() - 15, centre.y())), QColor(0, 160, 0));
    // The same bytes announced as JPEG cannot be decoded. The centre then has the same colour as a
    // point near the corner, which is plain background.
    picture->SetData(NewHandleFromBytes(dib.data(), dib.size()), kPictureKindJpeg, false);
    EXPECT_EQ(picture->Rendered().pixel(centre), picture->Rendered().pixel(3, 3)); // not JPEG: nothing drawn

    // Delete clears the picture and marks the record changed; the store empties the memo.
    EXPECT_FALSE(doc->IsRecordChanged());
    Key(picture, Qt::Key_Delete);
    EXPECT_EQ(picture->GetData(nullptr), nullptr);
    EXPECT_TRUE(picture->IsChanged());
    EXPECT_TRUE(doc->IsRecordChanged());
    ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));
    // An offset of 0 means that the record has no block in the memo file for this field.
    EXPECT_EQ(doc->Engine()->Current().GetMemoOffset(kFieldImage), 0);

    // With the focus, the window takes the form's commands: Select Image and Import Graphics, and
    // the clipboard (Ctrl+V stores a pasted picture as JPEG, Ctrl+X copies and empties).
    picture->setFocus();
    EXPECT_TRUE(Frame()->IsCommandEnabled(kCmdSelectImage));
    EXPECT_TRUE(Frame()->IsCommandEnabled(kCmdImportGraphics));
    // The window is empty after the deletion, so there is nothing to copy yet.
    EXPECT_FALSE(Frame()->IsCommandEnabled(FwId::EditCopy));
    QImage pasted(30, 20, QImage::Format_RGB32);
    pasted.fill(QColor(0, 0, 200));
    QApplication::clipboard()->setImage(pasted);
    Key(picture, Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(picture->GetData(&kind), nullptr);
    EXPECT_EQ(kind, kPictureKindJpeg);
    EXPECT_TRUE(doc->IsRecordChanged());
    EXPECT_TRUE(Frame()->IsCommandEnabled(FwId::EditCut));
    // Emptied first, so the picture found on the clipboard afterwards was put there by the cut and
    // is not left from the paste.
    QApplication::clipboard()->clear();
    Key(picture, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(picture->GetData(nullptr), nullptr);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(30, 20));
    {
        FwScopedModalScript script;
        // Shows that the command reaches its dialog from the picture window; cancelling it ends
        // the matter without a file.
        script.runner.AnswerDialog(FwDialog::IdCancel);
        ASSERT_TRUE(Frame()->SendCommand(kCmdImportGraphics));
        ASSERT_EQ(script.runner.shownDialogs.size(), 1u);
    }
}

TEST_F(DataEntryFormTest, AMemoOfTheWrongKindIsStoredRepaired)
{
    {
        picker.Answer(dir.FileStd("m.dbl"));
        auto made = std::make_unique<CDBDocument>();
        ASSERT_TRUE(made->OnNewDocument());
        DatabaseEngine& e = *made->Engine();
        // Without a current record the save below adds a new one, as its expected result says,
        // instead of writing over the blank record of the new database.
        e.ForgetCurrentRecord();
        e.Current().SetFieldText(kFieldLastName, "Abel");
        const char text[] = "some notes";
        MemoryHandle h = NewHandleFromBytes(text, std::strlen(text));
        ASSERT_TRUE(e.Current().WriteMemo(kFieldNotes, h, kMemoKindText, 0));
        // The memo has been written by now, so the handle is given back here by the code that made
        // it.
        DisposeHandle(&h);
        // The picture field points at the text block.
        e.Current().SetMemoOffset(kFieldImage, e.Current().GetMemoOffset(kFieldNotes));
        ASSERT_EQ(e.SaveCurrentRecord(true, true), kSaveAdded);
    }
    CDBDocument* doc = OpenDatabase("m.dbl");
    ASSERT_NE(doc, nullptr);
    // Opening finds that the block at the picture's offset is text, leaves the picture window
    // empty and marks the record as changed, though nobody has edited it. The mark is what makes
    // the next store write the repair.
    EXPECT_TRUE(doc->IsRecordChanged());
    EXPECT_EQ(doc->Controls().imageWindow->GetData(nullptr), nullptr);
    EXPECT_EQ(doc->Controls().notesWindow->Text(), "some notes");
    ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));
    // Closes the window so that the second opening reads the file. That one must find nothing to
    // repair, and so an unchanged record.
    app->CloseAllDocuments(false);
    apptest::Settle();

    doc = OpenDatabase("m.dbl");
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsRecordChanged());
    EXPECT_EQ(doc->Engine()->Current().GetMemoOffset(kFieldImage), 0);
    // Both fields pointed at one block. Emptying the picture field must leave the block alone,
    // because the notes still use it.
    EXPECT_NE(doc->Engine()->Current().GetMemoOffset(kFieldNotes), 0);
    EXPECT_EQ(doc->Controls().notesWindow->Text(), "some notes");
}

TEST_F(DataEntryFormTest, AnInternationalDatabaseShowsAndStoresDatesDayFirst)
{
    {
        picker.Answer(dir.FileStd("i.dbl"));
        auto made = std::make_unique<CDBDocument>();
        ASSERT_TRUE(made->OnNewDocument());
        // Mode 1 makes this an international database. It is set in the header before the close,
        // so the window opens with it from the file.
        made->Header().verificationMode = 1;
        DatabaseEngine& e = *made->Engine();
        e.ForgetCurrentRecord();
        e.Current().SetFieldText(kFieldLastName, "Abel");
        e.Current().SetFieldText(kFieldDate, "20261219");
        ASSERT_EQ(e.SaveCurrentRecord(true, true), kSaveAdded);
    }
    CDBDocument* doc = OpenDatabase("i.dbl");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Shown(doc, kFieldDate), "19/12/2026");
    CFilteredEdit* date = Edit(doc, kFieldDate);
    date->setFocus();
    date->selectAll();
    // Only digits are typed; the edit puts the separators in. Day first, 01/02/2027 is the first
    // of February and is stored as 20270201. Read month first it would have been 20270102.
    Type(date, "01022027");
    EXPECT_EQ(date->Text(), "01/02/2027");
    ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));
    EXPECT_EQ(FieldOf(*doc->Engine(), kFieldDate), "20270201");
}

TEST_F(DataEntryFormTest, TheFormScrollsInsideItsPaneAndEditCommandsGoToTheFocusedField)
{
    CDBDocument* doc = OpenWith("e.dbl", {"Abel"});
    ASSERT_NE(doc, nullptr);
    CViewDataEntry* form = doc->FormView();
    // The pane asks for at least the width of the form inside it.
    EXPECT_GE(form->sizeHint().width(), form->ScrollArea()->widget()->sizeHint().width());
    // Every control carries its id.
    for (int id : {1317, 1333, 1629, 1092, 1500, 1621, 1337, 1350, 1463, 1464, 1314, 1623, 1626})
        EXPECT_NE(form->Control(id), nullptr) << id;

    CFilteredEdit* last = Edit(doc, kFieldLastName);
    last->setFocus();
    // Nothing is selected yet, so there is nothing to copy. Select All, Cut and Paste then have to
    // reach the focused edit through the frame.
    EXPECT_FALSE(Frame()->IsCommandEnabled(FwId::EditCopy));
    ASSERT_TRUE(Frame()->SendCommand(kCmdSelectAll));
    EXPECT_EQ(last->selectedText(), "Abel");
    ASSERT_TRUE(Frame()->SendCommand(FwId::EditCut));
    EXPECT_EQ(last->Text(), "");
    EXPECT_TRUE(doc->IsRecordChanged());
    ASSERT_TRUE(Frame()->IsCommandEnabled(FwId::EditPaste));
    ASSERT_TRUE(Frame()->SendCommand(FwId::EditPaste));
    EXPECT_EQ(last->Text(), "Abel");

    // The Notes caption runs the Notes dialog: a cancelled one changes nothing.
    ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));
    std::string given;
    // Replaces what runs the Notes dialog and keeps the earlier runner for later. False stands for
    // a cancelled dialog, so the record must stay unchanged.
    NotesDialogRunner old = SetNotesDialogRunner([&given](std::string& text) {
        given = text;
        return false;
    });
    Click(form->Control(kCtlNotesCaption));
    EXPECT_EQ(given, "");
    EXPECT_FALSE(doc->IsRecordChanged());
    // True stands for OK: the text set here goes into the notes window and marks both the window
    // and the record as changed.
    SetNotesDialogRunner([](std::string& text) {
        text = "line 1\r\nline 2";
        return true;
    });
    Click(form->Control(kCtlNotesCaption));
    EXPECT_TRUE(doc->IsRecordChanged());
    EXPECT_EQ(doc->Controls().notesWindow->Text(), "line 1\r\nline 2");
    EXPECT_TRUE(doc->Controls().notesWindow->IsChanged());
    // The earlier runner has to be back before the next part, which wants the real dialog to open.
    SetNotesDialogRunner(std::move(old));

    // The Notes dialog itself: its changed text reaches the Notes window and marks the record.
    ASSERT_TRUE(Frame()->SendCommand(kCmdUpdateRecord));
    {
        FwScopedModalScript script;
        script.runner.AnswerDialog([](QDialog& d) {
            // The cast to a reference throws when another kind of dialog is shown, so the steps
            // below work only on the Notes dialog.
            auto& notes = dynamic_cast<CDlgMemo&>(d);
            EXPECT_EQ(notes.Edit()->Text(), "line 1\r\nline 2");
            notes.Edit()->setPlainText(QStringLiteral("line 3"));
            return FwDialog::IdOk;
        });
        Click(form->Control(kCtlNotesCaption));
        // No answer is left in the script, which shows that the click did open the dialog.
        EXPECT_TRUE(script.runner.dialogs.empty());
    }
    EXPECT_TRUE(doc->IsRecordChanged());
    EXPECT_EQ(doc->Controls().notesWindow->Text(), "line 3");

    // Import Graphics is for the first user field only.
    EXPECT_FALSE(Frame()->IsCommandEnabled(kCmdImportGraphics));
    CFilteredEdit* user1 = Edit(doc, kFieldUserField1);
    user1->setFocus();
    EXPECT_TRUE(Frame()->IsCommandEnabled(kCmdImportGraphics));
    // The program asks through the picture-open dialog.
    {
        FwScopedModalScript script;
        script.runner.AnswerDialog([&](QDialog& d) {
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            // EXPECT does not leave the lambda, so a wrong dialog is cancelled here before the
            // pointer is used. The casts to int give both returns the same type, which the deduced
            // return type requires.
            if (!dialog) return int(FwDialog::IdCancel);
            EXPECT_EQ(dialog->windowTitle().toStdString(), "Select graphics file");
            dialog->selectFile(QString::fromStdString(dir.FileStd("photo.jpg")));
            return int(FwDialog::IdOk);
        });
        ASSERT_TRUE(Frame()->SendCommand(kCmdImportGraphics));
    }
    // The field receives the full path of the chosen file as text, not the picture itself.
    EXPECT_EQ(user1->Text(), dir.FileStd("photo.jpg"));
}

} // namespace
