// Nothing a user types is lost or refused without a word: a note the memo file cannot take (the
// form, each way of leaving its record, a text import, a vCard import), notes whose memo file
// holds no block for them (a memo file of another database, the record stored meanwhile), a note
// longer than the Notes dialog or the form's Notes field holds, accented names pasted into the
// form, file names the program cannot use (File > Open, a start-up argument, a running copy's
// hand-over, a drop), and full or read-only disks met by a print, an opening and an import.
#include "app/MainFrame.h"
#include "app/ToolBars.h"
#include "controls/EditRules.h"
#include "dbui/DBDocument.h"
#include "dbui/DlgFindOne.h"
#include "dbui/DlgMemo.h"
#include "dbui/MemoText.h"
#include "dbui/ShowRecordStatic.h"
#include "dbui/ViewBrowser.h"
#include "dialogs/PrintDialog.h"
#include "platform/Cp1252.h"
#include "platform/FileDialog.h"
#include "platform/FileIo.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwSingleInstance.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/PeopleSteps.h"
#include "tests/acceptance/SheetSteps.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <functional>
#include <optional>

namespace journey {
namespace {

CMemoText* NotesWindow(CMainFrame& main)
{
    CDBDocument* doc = ActiveDatabase(main);
    return doc ? doc->Controls().notesWindow : nullptr;
}

std::string DatabaseCount(CMainFrame& main)
{
    CDBDocument* doc = ActiveDatabase(main);
    CShowRecordStatic* counter = doc && doc->ListView() ? doc->ListView()->Counter(CViewBrowser::kDatabaseCounter) : nullptr;
    return counter ? counter->text().toStdString() : std::string("(no counter)");
}

// The memo file beside a database file.
QString MemoFileOf(const QString& database) { return database.left(database.size() - 4) + QStringLiteral(".mbl"); }

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << path.toStdString();
}

// A line of delimited text in the database's import order: LastName is column 4, Notes 22.
QByteArray ImportLine(const QByteArray& lastName, const QByteArray& notes)
{
    QList<QByteArray> columns(22);
    columns[3] = lastName;
    columns[21] = notes;
    return columns.join('\t') + "\r\n";
}

QByteArray VCard(const QByteArray& lastName, const QByteArray& notes)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + lastName + ";\r\nNOTE:" + notes + "\r\nEND:VCARD\r\n";
}

constexpr const char* kIoAlert = "I/O File error.";
constexpr const char* kDiskFull = "I/O File error. [39]  \nThe disk is full.";

class NothingLost : public Journey {
protected:
    void ImportVCard(const QString& path)
    {
        ChooseFileNext(path);
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Import Database"), QStringLiteral("Database (vCard file)...")});
        Settle();
    }
    void UpdateRecord() { ChooseMenu(&Main(), {QStringLiteral("Record"), QStringLiteral("Update Record")}); }
    // The caption "Notes" of the form, which opens the Notes dialog.
    QLabel* NotesCaption()
    {
        for (QLabel* label : Main().findChildren<QLabel*>())
            if (label->isVisible() && label->text() == QStringLiteral("Notes") && label->cursor().shape() == Qt::PointingHandCursor)
                return label;
        return nullptr;
    }
    // Every alert shown from `from` on whose text holds `part`.
    // File > New > Database at the path, with Abel typed into the first record's LastName: the
    // form's Notes window (null when the form is not there).
    CMemoText* NewDatabaseOfAbel(const QString& path)
    {
        NewDatabase(path);
        QWidget* last = FieldByCaption(&Main(), QStringLiteral("LastName"));
        if (!last) return nullptr;
        Click(last);
        Type(QStringLiteral("Abel"));
        return NotesWindow(Main());
    }
    // What the form's LastName shows.
    QString LastNameShown()
    {
        auto* field = qobject_cast<QLineEdit*>(FieldByCaption(&Main(), QStringLiteral("LastName")));
        return field ? field->text() : QString();
    }
    int AlertsHolding(const std::string& part, size_t from = 0) const
    {
        int n = 0;
        const auto& shown = Edges().alerts.shown;
        for (size_t i = from; i < shown.size(); ++i) n += shown[i].text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(NothingLost, ANoteTheMemoFileCannotTakeStaysInTheFormWithTheAlert)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        CMemoText* notes = NewDatabaseOfAbel(path);
        ASSERT_TRUE(notes);
        UpdateRecord();
        {
            // The disk fills: the memo file cannot grow.
            plat::ScopedFullDisk full(plat::ToCp1252(MemoFileOf(path)));
            Click(notes);
            Type(QStringLiteral("Call after five"));
            ExpectAlert(plat::kAnswerOk, kIoAlert);
            UpdateRecord();
            Settle();
            EXPECT_EQ(AlertsHolding(kIoAlert), 1);
            // The typed note is still in the form, and still a change to store.
            EXPECT_EQ(notes->toPlainText(), QStringLiteral("Call after five"));
            EXPECT_TRUE(notes->IsChanged());
            EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "note-kept"));
            EXPECT_FALSE(FileBytes(MemoFileOf(path)).contains("Call after five"));
        }
        // With room again the next store keeps it, and it is there after a reopening.
        UpdateRecord();
        Settle();
        EXPECT_EQ(AlertsHolding(kIoAlert), 1) << "another alert with room on the disk";
        EXPECT_TRUE(FileBytes(MemoFileOf(path)).contains("Call after five"));
        CloseActiveWindow();
        OpenDatabase(path);
        ASSERT_TRUE(NotesWindow(Main()));
        EXPECT_EQ(NotesWindow(Main())->toPlainText(), QStringLiteral("Call after five"));
    });
}

// Data Entry Options shows the record again once its settings are taken: what was typed into the
// form is stored first, and where it cannot be, the settings wait and the form keeps it.
TEST_F(NothingLost, DataEntryOptionsKeepsWhatWasTypedIntoTheForm)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    const auto options = [&](int32 verification) {
        ExpectDialog("CPSDataEntry", [verification](QDialog& d) {
            ClickTab(d, 2); // Verification: domestic 1068, international 1069
            ClickRadio(d, verification == 0 ? 1068 : 1069);
            ClickControl(&d, FwDialog::IdOk);
        });
        ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Data Entry Options...")});
        Settle();
    };
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        CMemoText* notes = NewDatabaseOfAbel(path);
        ASSERT_TRUE(notes);
        Click(notes);
        Type(QStringLiteral("Call after five"));
        options(1);
        EXPECT_EQ(LastNameShown(), QStringLiteral("Abel"));
        EXPECT_EQ(NotesWindow(Main())->toPlainText(), QStringLiteral("Call after five"));
        EXPECT_TRUE(FileBytes(MemoFileOf(path)).contains("Call after five")) << "the form was not stored";
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "options-taken"));
        {
            // The disk fills: the note cannot be stored, so the options are not taken.
            plat::ScopedFullDisk full(plat::ToCp1252(MemoFileOf(path)));
            Click(NotesWindow(Main()));
            Key(Qt::Key_End, Qt::ControlModifier);
            Type(QStringLiteral(" on weekdays"));
            const size_t before = Edges().alerts.shown.size();
            ExpectAlert(plat::kAnswerOk, kDiskFull);
            options(0);
            EXPECT_EQ(AlertsHolding(kDiskFull, before), 1);
            EXPECT_EQ(NotesWindow(Main())->toPlainText(), QStringLiteral("Call after five on weekdays"));
            EXPECT_TRUE(NotesWindow(Main())->IsChanged());
            ASSERT_TRUE(ActiveDatabase(Main()));
            EXPECT_EQ(ActiveDatabase(Main())->VerificationMode(), 1) << "the options were taken without the form";
        }
        UpdateRecord();
        Settle();
        CloseActiveWindow();
        OpenDatabase(path);
        ASSERT_TRUE(NotesWindow(Main()));
        EXPECT_EQ(NotesWindow(Main())->toPlainText(), QStringLiteral("Call after five on weekdays"));
    });
}

// Typing into the Notes is a change of the record as typing into a field is: Undo then takes back
// the typing, never the New Record before it (which would delete the record with the note).
TEST_F(NothingLost, UndoAfterTypingIntoTheNotesTakesBackTheTypingNotTheNewRecord)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    const auto undoItem = [&] {
        for (const ShownMenuItem& item : ShownMenu(&Main(), {QStringLiteral("Edit")}))
            if (item.text.startsWith(QStringLiteral("Undo")) || item.text.startsWith(QStringLiteral("Can't")))
                return item.text.section(u'\t', 0, 0).toStdString();
        return std::string("no Undo item");
    };
    const std::function<void()> undos[] = {
        [&] { ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Undo Text")}); },
        [] { Key(Qt::Key_Z, Qt::ControlModifier); },
    };
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        ASSERT_TRUE(NewDatabaseOfAbel(path));
        UpdateRecord();
        Settle();
        for (const auto& undo : undos) {
            ChooseMenu(&Main(), {QStringLiteral("Record"), QStringLiteral("New Record")});
            Settle();
            const int32 records = RecordList(Main())->ItemCount();
            ASSERT_EQ(undoItem(), "Undo Add Record");
            Click(NotesWindow(Main()));
            Type(QStringLiteral("Call after five"));
            EXPECT_EQ(undoItem(), "Undo Text");
            Click(NotesWindow(Main())); // the keyboard back in the Notes once the menu has been looked at
            undo();
            Settle();
            ASSERT_TRUE(ActiveDatabase(Main()));
            EXPECT_EQ(RecordList(Main())->ItemCount(), records) << "Undo took the new record away";
            EXPECT_NE(NotesWindow(Main())->toPlainText(), QStringLiteral("Call after five")) << "the typing stayed";
            Click(NotesWindow(Main()));
            Key(Qt::Key_A, Qt::ControlModifier);
            Type(QStringLiteral("Call after six"));
            UpdateRecord();
            Settle();
            EXPECT_TRUE(FileBytes(MemoFileOf(path)).contains("Call after six"));
        }
    });
}

TEST_F(NothingLost, NotesTheMemoFileHoldsNoBlockForAreReportedNotShownFromAnotherDatabase)
{
    // Two databases; the second one's memo file is then replaced by the first one's, which is
    // shorter: the second record's notes point past its end.
    const QString other = ScratchFile(QStringLiteral("other.dbl"));
    const QString people = ScratchFile(QStringLiteral("people.dbl"));
    auto typeRecord = [&](const QString& lastName, const QString& note) {
        QWidget* last = FieldByCaption(&Main(), QStringLiteral("LastName"));
        ASSERT_TRUE(last && NotesWindow(Main()));
        Click(last);
        Type(lastName);
        Click(NotesWindow(Main()));
        Type(note);
        UpdateRecord();
        Settle();
    };
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(other);
        typeRecord(QStringLiteral("Other"), QStringLiteral("Not yours"));
        CloseActiveWindow();
        NewDatabase(people);
        typeRecord(QStringLiteral("Abel"), QStringLiteral("Call after five"));
        ChooseMenu(&Main(), {QStringLiteral("Record"), QStringLiteral("New Record")});
        Settle();
        typeRecord(QStringLiteral("Baker"), QStringLiteral("Send the catalogue in May"));
        CloseActiveWindow();
    });
    const QString right = ScratchFile(QStringLiteral("people.mbl.right"));
    ASSERT_TRUE(QFile::copy(MemoFileOf(people), right));
    ASSERT_TRUE(QFile::remove(MemoFileOf(people)));
    ASSERT_TRUE(QFile::copy(MemoFileOf(other), MemoFileOf(people)));

    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        // The database opens on Baker, the record shown last: its notes are said to be damaged
        // and the Notes window stays empty.
        ExpectAlert(plat::kAnswerOk, "The notes of this record are damaged and are not shown");
        OpenDatabase(people);
        ASSERT_TRUE(NotesWindow(Main()));
        EXPECT_EQ(LastNameShown(), QStringLiteral("Baker"));
        EXPECT_EQ(NotesWindow(Main())->toPlainText(), QString());
        EXPECT_EQ(AlertsHolding("people.mbl"), 1);
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "damaged-notes"));
        // Shown again without another record between, it is not said again.
        UpdateRecord();
        Settle();
        EXPECT_EQ(AlertsHolding("are damaged"), 1);
        // A city typed, then the record left for Abel's: it is stored with its notes' reference
        // as it was.
        QWidget* city = FieldByCaption(&Main(), QStringLiteral("City"));
        ASSERT_TRUE(city);
        Click(city);
        Type(QStringLiteral("Ashland"));
        CListBrowser* list = RecordList(Main());
        ASSERT_TRUE(list && list->RowText(0).find("Abel") != std::string::npos);
        Click(list, QPoint(20, list->RowHeight() / 2));
        Settle();
        EXPECT_EQ(LastNameShown(), QStringLiteral("Abel"));
        CloseActiveWindow();
    });
    // Nothing was written over the other database's note.
    EXPECT_TRUE(FileBytes(MemoFileOf(people)).contains("Not yours"));

    // With its own memo file back, Baker's note is there again, and so is the city.
    ASSERT_TRUE(QFile::remove(MemoFileOf(people)));
    ASSERT_TRUE(QFile::copy(right, MemoFileOf(people)));
    const size_t before = Edges().alerts.shown.size();
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        OpenDatabase(people);
        CListBrowser* list = RecordList(Main());
        ASSERT_TRUE(list && NotesWindow(Main()));
        ASSERT_NE(list->RowText(1).find("Baker"), std::string::npos);
        Click(list, QPoint(20, list->RowHeight() + list->RowHeight() / 2));
        Settle();
        EXPECT_EQ(LastNameShown(), QStringLiteral("Baker"));
        EXPECT_EQ(NotesWindow(Main())->toPlainText().toStdString(), "Send the catalogue in May");
        auto* city = qobject_cast<QLineEdit*>(FieldByCaption(&Main(), QStringLiteral("City")));
        ASSERT_TRUE(city);
        EXPECT_EQ(city->text().toStdString(), "Ashland");
        EXPECT_EQ(AlertsHolding("are damaged", before), 0)
            << "the notes are said to be damaged with their own memo file";
    });
}

// Each way of leaving a record whose note the memo file cannot take: the alert names a full disk,
// the form stays on the record with the note, still a change, and the move is refused; once there
// is room the same way stores the note, which is there after the database and the program are
// opened again. Each way has a person of its own, whose record had no note before.
TEST_F(NothingLost, ANoteTheDiskCannotTakeKeepsTheFormOnItsRecordEachWayOfLeavingIt)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    const Person people[] = {{"Ann", "Abel", "Riverton"}, {"Bea", "Baker", "Ashland"}, {"Carl", "Cobb", "Springfield"},
                             {"Dora", "Dunn", "Oakdale"}, {"Ed", "Eads", "Fairview"},  {"Flo", "Ford", "Madison"},
                             {"Gil", "Gray", "Dayton"}};
    const std::vector<Person> all(std::begin(people), std::end(people));
    const auto noteOf = [](const Person& p) { return "Call " + std::string(p.first) + " after five on weekdays"; };
    const auto lastName = [&] { return LastNameShown().toStdString(); };
    const auto notesShown = [&] { return NotesWindow(Main())->toPlainText().toStdString(); };
    const auto rowOf = [&](const char* last) { return ListedRow(Main(), last); };
    const auto clickRow = [&](int32 row) {
        CListBrowser* list = RecordList(Main());
        ASSERT_TRUE(list && row >= 0);
        Click(list, QPoint(20, list->RowHeight() * row + list->RowHeight() / 2));
        Settle();
    };
    struct Way {
        const char* name;
        std::function<void()> leave;
        std::function<void()> refused;   // more to see once it was refused (none: nothing)
        std::function<void()> afterRoom; // once it has worked with room (none: nothing)
    };
    std::optional<plat::ScopedFullDisk> full;
    // The way of leaving, tried on the disk that is full and then with room.
    const auto tryWay = [&](const Way& way, const Person& p) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(NotesWindow(Main()));
        clickRow(rowOf(p.last));
        ASSERT_EQ(lastName(), p.last);
        Click(NotesWindow(Main()));
        Type(QString::fromStdString(noteOf(p)));
        const int row = RecordList(Main())->Selection();
        const size_t before = Edges().alerts.shown.size();
        full.emplace(plat::ToCp1252(MemoFileOf(path)));
        ExpectAlert(plat::kAnswerOk, kDiskFull);
        way.leave();
        Settle();
        EXPECT_EQ(AlertsHolding(kDiskFull, before), 1);
        EXPECT_EQ(AlertsHolding(kIoAlert, before), 1) << "more than the one alert";
        ASSERT_TRUE(ActiveDatabase(Main())) << "the window went";
        EXPECT_TRUE(Main().isVisible()) << "the program ended";
        EXPECT_EQ(lastName(), p.last) << "the form left the record";
        EXPECT_EQ(notesShown(), noteOf(p));
        EXPECT_TRUE(NotesWindow(Main())->IsChanged());
        EXPECT_EQ(RecordList(Main())->Selection(), row) << "the list shows another record as current";
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), std::string("kept-") + p.last));
        EXPECT_FALSE(FileBytes(MemoFileOf(path)).contains(noteOf(p).c_str()));
        if (way.refused) way.refused();
        // With room the same way stores the note.
        full.reset();
        way.leave();
        Settle();
        EXPECT_EQ(AlertsHolding(kIoAlert, before), 1) << "an alert with room on the disk";
        EXPECT_TRUE(FileBytes(MemoFileOf(path)).contains(noteOf(p).c_str())) << "the note was not stored";
        if (way.afterRoom) way.afterRoom();
    };

    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(path);
        TypePeople(Main(), all);
        ASSERT_EQ(RecordList(Main())->ItemCount(), int32(all.size()));
        QComboBox* sortBox = CMainFrameBars::Of(Main())->Database()->SortBox();
        const Way ways[] = {
            {"a list click", [&] { clickRow(rowOf("Eads")); }, nullptr, [&] { EXPECT_EQ(lastName(), "Eads"); }},
            {"the next-record button",
             [&] { ClickToolBarButton(Main().DatabaseToolBar(), QStringLiteral("Next Record")); }, nullptr,
             [&] { EXPECT_EQ(lastName(), "Cobb"); }},
            {"Find One's Next",
             [&] {
                 if (!FindOneDialog) {
                     ChooseMenu(&Main(), {QStringLiteral("Search"), QStringLiteral("Find One...")});
                     ASSERT_TRUE(WaitUntil([] { return FindOneDialog && FindOneDialog->isVisible(); }))
                         << "no Find One";
                     TypeInto(FwFindControl(FindOneDialog, CDlgFindOne::EditIdOf(kFieldLastName)),
                              QStringLiteral("Ford"));
                 }
                 ClickControl(FindOneDialog, CDlgFindOne::IdNext);
             },
             nullptr,
             [&] {
                 EXPECT_EQ(lastName(), "Ford");
                 Click(FindOneDialog);
                 Key(Qt::Key_Escape);
                 EXPECT_TRUE(WaitUntil([] { return !FindOneDialog; })) << "Find One stayed";
             }},
            {"a sort", [&] { ChooseInCombo(sortBox, QStringLiteral("City")); },
             [&] {
                 EXPECT_EQ(sortBox->currentText().toStdString(), "LastName")
                     << "the box shows a sort the list does not have";
                 EXPECT_NE(RecordList(Main())->RowText(0).find("Abel"), std::string::npos);
             },
             [&] {
                 EXPECT_EQ(sortBox->currentText().toStdString(), "City");
                 EXPECT_NE(RecordList(Main())->RowText(0).find("Baker"), std::string::npos) << "not sorted by City";
             }},
            {"closing the window", [&] { CloseActiveWindow(); }, nullptr,
             [&] {
                 EXPECT_EQ(Main().ActiveDocument(), nullptr);
                 OpenDatabase(path);
             }},
            {"Ctrl+F4", [&] { Key(Qt::Key_F4, Qt::ControlModifier); }, nullptr,
             [&] {
                 EXPECT_EQ(Main().ActiveDocument(), nullptr) << "Ctrl+F4 left the window open";
                 OpenDatabase(path);
             }},
        };
        for (size_t i = 0; i < std::size(ways); ++i) tryWay(ways[i], people[i]);
        // The program's end: refused while the note cannot be stored; with room it ends.
        const Way exit{"Exit",
                       [&] {
                           ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Exit")});
                       },
                       nullptr, [&] { EXPECT_FALSE(Main().isVisible()); }};
        tryWay(exit, people[std::size(ways)]);
    });
    // Every note is there when the database is opened again.
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        OpenDatabase(path);
        for (const Person& p : people) {
            SCOPED_TRACE(p.last);
            clickRow(rowOf(p.last));
            EXPECT_EQ(notesShown(), noteOf(p));
        }
    });
}

// A refused list click after a new last name and a note: the name was stored and the record moved
// in the list, the note was not; the list shows the record at its new place as the current one.
TEST_F(NothingLost, ARefusedListClickListsTheRecordAsItWasStored)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    const Person people[] = {{"Ann", "Abel", "Riverton"}, {"Bea", "Baker", "Ashland"}, {"Carl", "Cobb", "Springfield"}};
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(path);
        TypePeople(Main(), {std::begin(people), std::end(people)});
        CListBrowser* list = RecordList(Main());
        ASSERT_TRUE(list);
        const auto clickRow = [&](int32 row) {
            Click(list, QPoint(20, list->RowHeight() * row + list->RowHeight() / 2));
        };
        clickRow(1);
        QWidget* last = FieldByCaption(&Main(), QStringLiteral("LastName"));
        ASSERT_TRUE(last && NotesWindow(Main()));
        Click(last);
        Key(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("Zed"));
        Click(NotesWindow(Main()));
        Type(QStringLiteral("Moved away"));
        {
            plat::ScopedFullDisk full(plat::ToCp1252(MemoFileOf(path)));
            ExpectAlert(plat::kAnswerOk, kDiskFull);
            clickRow(0);
            Settle();
        }
        ASSERT_EQ(list->Selection(), 2);
        EXPECT_NE(list->RowText(2).find("Zed"), std::string::npos);
        EXPECT_EQ(NotesWindow(Main())->toPlainText().toStdString(), "Moved away");
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "renamed-kept"));
    });
}

TEST_F(NothingLost, APathOfFourThousandCharactersIsRefusedWithItsReason)
{
    // A name chosen in the file chooser or given at start-up (folders nested deep) that no file
    // can have: the box names the reason under the error and its number.
    QString path = ScratchFile(QString());
    while (path.size() < 4000) path += QStringLiteral("folder-of-a-long-name/");
    path = path.left(3990) + QStringLiteral("x.dbl");
    ASSERT_EQ(path.size(), 3995);
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        struct Way {
            QStringList menu;
        } ways[] = {
            {{QStringLiteral("File"), QStringLiteral("Open"), QStringLiteral("Database...")}},
            {{QStringLiteral("File"), QStringLiteral("Open"), QStringLiteral("Label...")}},
        };
        for (const Way& way : ways) {
            const size_t before = Edges().alerts.shown.size();
            ExpectAlert(plat::kAnswerOk, "[206]");
            ChooseFileNext(path);
            ChooseMenu(&Main(), way.menu);
            Settle();
            ASSERT_EQ(Edges().alerts.shown.size(), before + 1) << way.menu.join('>').toStdString();
            const std::string said = Edges().alerts.shown.back().text;
            EXPECT_NE(said.find("The name of the file or folder is too long."), std::string::npos) << said;
        }
    });
    // The same name given when the program starts.
    Edges().alerts.shown.clear();
    ExpectAlert(plat::kAnswerOk, "[206]");
    RunProgramEndingAtStart({path});
    ASSERT_EQ(Edges().alerts.shown.size(), 1u);
    EXPECT_NE(Edges().alerts.shown[0].text.find("The name of the file or folder is too long."), std::string::npos)
        << Edges().alerts.shown[0].text;
}

TEST_F(NothingLost, AnImportWhoseNotesTheMemoFileCannotTakeAddsNothingAndSaysSo)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    const QString text = ScratchFile(QStringLiteral("people.txt"));
    const QString cards = ScratchFile(QStringLiteral("people.vcf"));
    WriteFile(text, ImportLine("Abel", "Likes tea") + ImportLine("Baker", "Call after five"));
    WriteFile(cards, VCard("Cobb", "Owes a book") + VCard("Dunn", "Moved in May"));
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(path);
        ASSERT_EQ(DatabaseCount(Main()), "1");
        const std::function<void()> imports[] = {[&] { ImportDelimited(text); }, [&] { ImportVCard(cards); }};
        for (const auto& import : imports) {
            const size_t before = Edges().alerts.shown.size();
            {
                plat::ScopedFullDisk full(plat::ToCp1252(MemoFileOf(path)));
                ExpectAlert(plat::kAnswerOk, kIoAlert);
                import();
            }
            EXPECT_EQ(AlertsHolding(kIoAlert, before), 1);
            EXPECT_EQ(DatabaseCount(Main()), "1") << "records were added without their notes";
        }
        // With room, both add their records and notes.
        for (const auto& import : imports) import();
        EXPECT_EQ(DatabaseCount(Main()), "5");
        const QByteArray memo = FileBytes(MemoFileOf(path));
        for (const char* note : {"Likes tea", "Call after five", "Owes a book", "Moved in May"})
            EXPECT_TRUE(memo.contains(note)) << note;
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "imported"));
    });
}

TEST_F(NothingLost, TheNotesDialogHoldsItsLimitWithAWordAndNeverCutsALongerNote)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    const QString cards = ScratchFile(QStringLiteral("long.vcf"));
    WriteFile(cards, VCard("Long", QByteArray(40000, 'n')));
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(path);
        QWidget* last = FieldByCaption(&Main(), QStringLiteral("LastName"));
        ASSERT_TRUE(last && NotesCaption());
        Click(last);
        Type(QStringLiteral("Abel"));

        // A 40,000-character paste is held to 32,000, and the user is told.
        QGuiApplication::clipboard()->setText(QString(40000, u'x'));
        ExpectAlert(plat::kAnswerOk, kMemoCutText);
        ExpectDialog("CDlgMemo", [&](QDialog& d) {
            auto* dialog = static_cast<CDlgMemo*>(&d);
            Click(dialog->Edit());
            Key(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(dialog->Edit()->Text().size(), size_t(kMemoMaxChars));
            ClickControl(&d, FwDialog::IdOk);
        });
        Click(NotesCaption());
        Settle();
        EXPECT_EQ(AlertsHolding(kMemoCutText), 1);
        UpdateRecord();
        Settle();
        EXPECT_TRUE(FileBytes(MemoFileOf(path)).contains(QByteArray(32000, 'x')));

        // A 40,000-character note from a vCard opens whole; typing at its end only beeps, and a
        // deleted character is all that goes.
        ImportVCard(cards);
        ChooseMenu(&Main(), {QStringLiteral("Record"), QStringLiteral("Last Record")});
        Settle();
        ASSERT_EQ(NotesWindow(Main())->toPlainText().size(), 40000);
        ExpectDialog("CDlgMemo", [&](QDialog& d) {
            auto* dialog = static_cast<CDlgMemo*>(&d);
            EXPECT_EQ(dialog->Edit()->Text().size(), 40000u) << "the note was cut on opening";
            Click(dialog->Edit());
            Key(Qt::Key_End, Qt::ControlModifier);
            Type(QStringLiteral("z"));
            EXPECT_EQ(dialog->Edit()->Text().size(), 40000u);
            Key(Qt::Key_Backspace);
            ClickControl(&d, FwDialog::IdOk);
        });
        Click(NotesCaption());
        Settle();
        EXPECT_EQ(NotesWindow(Main())->toPlainText(), QString(39999, u'n'));
        UpdateRecord();
        Settle();
        const QByteArray memo = FileBytes(MemoFileOf(path));
        EXPECT_TRUE(memo.contains(QByteArray(39999, 'n')) && !memo.contains(QByteArray(39999, 'n') + 'z'));
    });
}

// The form's Notes field takes a paste that would pass 32,000 characters as the Notes dialog
// does: the part that fits goes in and the user is told; by Ctrl+V and by Edit > Paste.
TEST_F(NothingLost, ALongPasteIntoTheFormsNotesPutsInWhatFitsWithAWord)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        CMemoText* notes = NewDatabaseOfAbel(path);
        ASSERT_TRUE(notes);
        const std::function<void()> pastes[] = {
            [] { Key(Qt::Key_V, Qt::ControlModifier); },
            [&] {
                ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Paste")});
            },
        };
        for (const auto& paste : pastes) {
            const size_t before = Edges().alerts.shown.size();
            // Four characters typed first: 31,996 of the 40,000 fit.
            Click(notes);
            Key(Qt::Key_A, Qt::ControlModifier);
            Type(QStringLiteral("abcd"));
            QGuiApplication::clipboard()->setText(QString(40000, u'x'));
            ExpectAlert(plat::kAnswerOk, kMemoCutText);
            paste();
            Settle();
            EXPECT_EQ(AlertsHolding(kMemoCutText, before), 1) << "no word about the rest";
            const QString shown = notes->toPlainText();
            EXPECT_TRUE(shown == QStringLiteral("abcd") + QString(31996, u'x')) << shown.size() << " characters";
            EXPECT_TRUE(notes->IsChanged());
        }
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "long-paste"));
        UpdateRecord();
        Settle();
        const QByteArray memo = FileBytes(MemoFileOf(path));
        EXPECT_TRUE(memo.contains("abcd" + QByteArray(31996, 'x')) && !memo.contains(QByteArray(31997, 'x')));
    });
}

TEST_F(NothingLost, AccentedNamesPasteIntoNameFieldsAndTheZipFieldKeepsItsRule)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(path);
        auto* last = qobject_cast<QLineEdit*>(FieldByCaption(&Main(), QStringLiteral("LastName")));
        auto* street = qobject_cast<QLineEdit*>(FieldByCaption(&Main(), QStringLiteral("Street")));
        auto* zip = qobject_cast<QLineEdit*>(FieldByCaption(&Main(), QStringLiteral("ZipCode")));
        ASSERT_TRUE(last && street && zip);
        const struct {
            QLineEdit* field;
            QString pasted;
            QString shown;
        } pastes[] = {
            {last, QStringLiteral("\u00C5ngstr\u00F6m"), QStringLiteral("\u00C5ngstr\u00F6m")},
            {street, QStringLiteral("12 Rue de l'\u00C9glise"), QStringLiteral("12 Rue de l'\u00C9glise")},
            {zip, QStringLiteral("\u00C9"), QString()},
        };
        for (const auto& p : pastes) {
            Click(p.field);
            QGuiApplication::clipboard()->setText(p.pasted);
            Key(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(p.field->text(), p.shown) << p.pasted.toStdString();
        }
        // Typed, the ZIP field refuses a letter as it refused the pasted one.
        Click(zip);
        Type(QStringLiteral("E"));
        EXPECT_EQ(zip->text(), QString());
        Type(QStringLiteral("12345"));
        UpdateRecord();
        Settle();
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "accented-names"));
        const QByteArray records = FileBytes(path);
        EXPECT_TRUE(records.contains("\xC5ngstr\xF6m")) << "the name is not in the record file";
        EXPECT_TRUE(records.contains("12 Rue de l'\xC9glise"));
    });
}

// A file error says what happened under its text and number: a missing label or database given
// at start-up, and Save As onto the database that is open.
TEST_F(NothingLost, FileErrorsAreSaidInWordsUnderTheirNumbers)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(path);
        const std::string inUse = "Error coping DataBase file. [32]  \nThe file is in use by this program.";
        ExpectAlert(plat::kAnswerOk, inUse);
        ChooseFileNext(path);
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Save As...")});
        Settle();
        ASSERT_FALSE(Edges().alerts.shown.empty());
        EXPECT_EQ(Edges().alerts.shown.back().text, inUse);
        ASSERT_TRUE(ActiveDatabase(Main())) << "the database closed";
    });
    const struct {
        const char* file;
        const char* told;
    } missing[] = {{"gone.lbl", "I/O File error. [2]  \nThe file was not found."},
                   {"gone.dbl", "Erorr Open Database. [2]  \nThe file was not found."}};
    for (const auto& m : missing) {
        SCOPED_TRACE(m.file);
        const size_t before = Edges().alerts.shown.size();
        ExpectAlert(plat::kAnswerOk, m.told);
        RunProgramEndingAtStart({ScratchFile(QString::fromLatin1(m.file))});
        ASSERT_EQ(Edges().alerts.shown.size(), before + 1);
        EXPECT_EQ(Edges().alerts.shown.back().text, m.told);
    }
}

// A disk that is full or a file system that is read-only, met by a print, an opening and an
// import: each alert says why in a plain line under its own text, a database whose index cannot
// be built is not opened (it would show fewer records than its file holds), and an import that
// the disk stops says how many records came in.
TEST_F(NothingLost, FullAndReadOnlyDisksAreSaidInWordsAndNoDatabaseShowsEmptierThanItsFile)
{
    const QString folder = ScratchFile(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/people.dbl");
    const QString lines = ScratchFile(QStringLiteral("many.txt"));
    {
        QByteArray text;
        for (int i = 0; i < 2000; ++i)
            text += "12/01/2026\t\tFirst" + QByteArray::number(i) + "\tLast" + QByteArray::number(1000 + i) + "\t\t\t" +
                    QByteArray::number(i) + " Main Street\tSpringfield\tIL\t62701\r\n";
        WriteFile(lines, text);
    }
    const std::string disk = plat::ToCp1252(folder);
    const std::string indexAlert = "Erorr Create/Open Database Index file.";
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(path);
        TypePeople(Main(), {{"Ann", "Adams", "Yuma"}, {"Bob", "Baker", "Boston"}, {"Cid", "Cole", "Albany"}});
        CloseActiveWindow();

        // A read-only file system.
        {
            plat::ScopedReadOnlyFolder readOnly(disk, plat::kErrWriteProtect);
            ExpectAlert(plat::kAnswerOk, "Drive is locked.   \nThe file system is read-only.");
            OpenDatabase(path);
        }
        EXPECT_EQ(Main().ActiveDocument(), nullptr);
        // No room at all: the index cannot be made.
        {
            plat::ScopedFullDisk full(disk);
            ExpectAlert(plat::kAnswerOk, "Error while writing file [1] \nRecord 0 \nFile people\nThe disk is full.");
            ExpectAlert(plat::kAnswerOk, indexAlert);
            OpenDatabase(path);
        }
        EXPECT_EQ(Main().ActiveDocument(), nullptr) << "a database without its index opened";
        // Too little room to build it.
        {
            plat::ScopedFullDisk full(disk, 28 * 1024);
            ExpectAlert(plat::kAnswerOk, "Disk is Full.");
            ExpectAlert(plat::kAnswerOk, indexAlert);
            OpenDatabase(path);
        }
        EXPECT_EQ(Main().ActiveDocument(), nullptr) << "a database shown without its records";
        // With room it opens with its three records.
        OpenDatabase(path);
        ASSERT_TRUE(ActiveDatabase(Main()));
        EXPECT_EQ(DatabaseCount(Main()), "3");
        EXPECT_EQ(RecordList(Main())->ItemCount(), 3);

        // An import the disk stops part-way: the records written stay, and the alert says how many.
        const size_t before = Edges().alerts.shown.size();
        {
            plat::ScopedFullDisk full(disk, 100 * 1024);
            ExpectAlert(plat::kAnswerOk, "I/O File error. [39]  \nThe disk is full.\nOnly the first ");
            ImportDelimited(lines);
        }
        ASSERT_EQ(AlertsHolding("Only the first ", before), 1);
        const std::string told = Edges().alerts.shown.back().text;
        const int added = std::atoi(told.substr(told.find("Only the first ") + 15).c_str());
        EXPECT_GT(added, 0);
        EXPECT_LT(added, 2000);
        EXPECT_EQ(DatabaseCount(Main()), std::to_string(3 + added));
        CloseActiveWindow();
        OpenDatabase(path);
        EXPECT_EQ(DatabaseCount(Main()), std::to_string(3 + added)) << "the file does not hold what the alert said";

        // A print to a file on a full disk.
        NewLabel(QStringLiteral("2100"));
        const QString pdf = folder + QStringLiteral("/labels.pdf");
        {
            plat::ScopedFullDisk full(disk);
            ExpectDialog("CDlgPrint", [pdf](QDialog& d) {
                ChooseInCombo(FwFindControl(&d, CDlgPrint::IdPrinterName), QStringLiteral("PDF file"));
                TypeInto(FwFindControl(&d, CDlgPrint::IdFileName), pdf);
                ClickControl(&d, FwDialog::IdOk);
            });
            ExpectAlert(plat::kAnswerOk, "Error while printing. [39]  \nThe disk is full.");
            Key(Qt::Key_P, Qt::ControlModifier);
            EXPECT_TRUE(WaitUntil([&] { return AlertsHolding("Error while printing.") == 1; }))
                << "the print said nothing";
        }
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_TRUE(QDir(folder)
                        .entryList({QStringLiteral(".*PML*"), QStringLiteral("*.pdf*")}, QDir::Files | QDir::Hidden)
                        .isEmpty())
            << "the print left a file behind";
    });
}

// A name in Cyrillic: the program cannot use it, and says so naming the file, each way it comes.
TEST_F(NothingLost, AFileNameTheProgramCannotUseIsReportedEachWayItComes)
{
    const QString name = ScratchFile(QStringLiteral("\u0410\u0434\u0440\u0435\u0441\u0430.dbl"));
    WriteFile(name, "not opened");
    const std::string told = plat::UnusableFileNameText(name);
    ASSERT_NE(told.find("/\?\?\?\?\?\?.dbl"), std::string::npos) << told;
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        // File > Open.
        ExpectAlert(plat::kAnswerOk, told);
        OpenDatabase(name);
        EXPECT_EQ(AlertsHolding(told), 1);
        // Handed over by a second start.
        ExpectAlert(plat::kAnswerOk, told);
        ASSERT_TRUE(FwSingleInstance::ForwardToRunning({name}));
        EXPECT_TRUE(WaitUntil([&] { return AlertsHolding(told) == 2; })) << "the running copy said nothing";
        // Dropped on the window.
        ExpectAlert(plat::kAnswerOk, told);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(name)});
        const QPoint at(Main().width() / 2, Main().height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Main(), &enter);
        ASSERT_TRUE(enter.isAccepted()) << "the window refused the drag";
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Main(), &drop);
        EXPECT_TRUE(WaitUntil([&] { return AlertsHolding(told) == 3; })) << "the drop said nothing";
        EXPECT_EQ(Main().ActiveDocument(), nullptr);
    });
    // As the argument of a start: the program says so and ends, as for a file it cannot open.
    const size_t before = Edges().alerts.shown.size();
    ExpectAlert(plat::kAnswerOk, told);
    RunProgramEndingAtStart({name});
    EXPECT_EQ(AlertsHolding(told, before), 1);
    EXPECT_EQ(AlertsHolding("Erorr Open Database.", before), 0);
}

} // namespace
} // namespace journey
