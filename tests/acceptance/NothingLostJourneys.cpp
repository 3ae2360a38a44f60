// Nothing a user types is lost or refused without a word: a note the memo file cannot take (the
// form, a text import, a vCard import), notes whose memo file holds no block for them (a memo
// file of another database), a note longer than the Notes dialog holds, accented names
// pasted into the form, and file names the program cannot use (File > Open, a start-up argument,
// a running copy's hand-over, a drop).
#include "app/MainFrame.h"
#include "dbui/DBDocument.h"
#include "dbui/DlgMemo.h"
#include "dbui/EditRules.h"
#include "dbui/MemoText.h"
#include "dbui/ShowRecordStatic.h"
#include "dbui/ViewBrowser.h"
#include "platform/Cp1252.h"
#include "platform/FileDialog.h"
#include "platform/FileIo.h"
#include "platform/framework/FwSingleInstance.h"
#include "tests/acceptance/JourneyKit.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <functional>

namespace journey {
namespace {

CDBDocument* ActiveDatabase(CMainFrame& main) { return dynamic_cast<CDBDocument*>(main.ActiveDocument()); }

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
        NewDatabase(path);
        QWidget* last = FieldByCaption(&Main(), QStringLiteral("LastName"));
        CMemoText* notes = NotesWindow(Main());
        ASSERT_TRUE(last && notes);
        Click(last);
        Type(QStringLiteral("Abel"));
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
    ASSERT_TRUE(QFile::remove(MemoFileOf(people)));
    ASSERT_TRUE(QFile::copy(MemoFileOf(other), MemoFileOf(people)));

    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        // The database opens on Baker, the record shown last: its notes are said to be damaged
        // and the Notes window stays empty.
        ExpectAlert(plat::kAnswerOk, "The notes of this record are damaged and are not shown");
        OpenDatabase(people);
        ASSERT_TRUE(NotesWindow(Main()));
        EXPECT_EQ(FieldByCaption(&Main(), QStringLiteral("LastName"))->property("text").toString(),
                  QStringLiteral("Baker"));
        EXPECT_EQ(NotesWindow(Main())->toPlainText(), QString());
        EXPECT_EQ(AlertsHolding("people.mbl"), 1);
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "damaged-notes"));
        // Shown again without another record between, it is not said again.
        UpdateRecord();
        Settle();
        EXPECT_EQ(AlertsHolding("are damaged"), 1);
    });
    // Nothing was written over the other database's note.
    EXPECT_TRUE(FileBytes(MemoFileOf(people)).contains("Not yours"));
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
