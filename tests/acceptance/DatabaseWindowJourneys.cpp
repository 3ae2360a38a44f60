// The database window as a user meets it: the tool bar's sort and find boxes (also as database
// windows take turns), Select All and the keys a disabled command leaves to the focused control,
// an import that fills the database, the File menu, Merge Database, and Save As, also when neither
// the copy nor the old database opens.
#include "app/MainFrame.h"
#include "app/ToolBars.h"
#include "database/DatabaseFieldTable.h"
#include "database/OpenDatabaseList.h"
#include "dbui/DBDocument.h"
#include "dbui/DlgDBImport.h"
#include "dbui/DlgFindOne.h"
#include "dbui/DlgSearchAllFields.h"
#include "dbui/ListBrowser.h"
#include "dbui/MemoText.h"
#include "dbui/ShowRecordStatic.h"
#include "dbui/ViewBrowser.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/PeopleSteps.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>

#include <algorithm>
#include <vector>

namespace journey {
namespace {

// Three people whose last names and cities sort differently.
constexpr Person kPeople[] = {{"Carl", "Cobb", "Springfield"}, {"Ann", "Abel", "Riverton"}, {"Bea", "Baker", "Ashland"}};

// The last names of the list's rows, as it draws them, in order.
std::vector<std::string> ListedLastNames(CMainFrame& main) { return journey::ListedLastNames(main, {std::begin(kPeople), std::end(kPeople)}); }

std::string CounterText(CMainFrame& main, int controlId)
{
    CDBDocument* doc = ActiveDatabase(main);
    CShowRecordStatic* counter = doc && doc->ListView() ? doc->ListView()->Counter(controlId) : nullptr;
    return counter ? counter->text().toStdString() : std::string("(no counter)");
}

// The find box shows its choice ("Show All Records"): a click, its text selected from the end
// back to the start, then the typing.
void TypeIntoFindBox(QLineEdit* find, const QString& text)
{
    Click(find);
    Key(Qt::Key_End);
    Key(Qt::Key_Home, Qt::ShiftModifier);
    Type(text);
}

QWidget* LastNameField(CMainFrame& main) { return FieldByCaption(&main, QStringLiteral("LastName")); }

// The line of a dialog whose text holds `part`, null when none does.
QLabel* LineHolding(QDialog& d, const QString& part)
{
    for (QLabel* label : d.findChildren<QLabel*>())
        if (label->text().contains(part)) return label;
    return nullptr;
}

// Whether a row of the record list shows `text`.
bool Listed(CMainFrame& main, const std::string& text) { return ListedRow(main, text) >= 0; }

TEST_F(Journey, TheSortBoxSortsTheListAndTheDatabaseKeepsItsChoice)
{
    ExpectStartingNewLabelCancelled();
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    RunProgram([&] {
        NewDatabase(path);
        // The new database's boxes show its sort and that no search is active.
        QComboBox* sortBox = CMainFrameBars::Of(Main())->Database()->SortBox();
        QComboBox* findBox = CMainFrameBars::Of(Main())->Database()->FindBox();
        EXPECT_EQ(sortBox->currentText(), QStringLiteral("LastName"));
        EXPECT_EQ(findBox->currentText(), QStringLiteral("Show All Records"));
        TypePeople(Main(), {std::begin(kPeople), std::end(kPeople)});
        ASSERT_EQ(ListedLastNames(Main()), (std::vector<std::string>{"Abel", "Baker", "Cobb"}));

        ChooseInCombo(sortBox, QStringLiteral("City"));
        // Ashland, Riverton, Springfield; the database itself is now sorted by City.
        EXPECT_EQ(ListedLastNames(Main()), (std::vector<std::string>{"Baker", "Abel", "Cobb"}));
        int32 spec[5] = {};
        ActiveDatabase(Main())->Engine()->GetSortOrder(spec);
        EXPECT_EQ(spec[0], kFieldCity);
        EXPECT_EQ(spec[1], -1);
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "sorted-by-city"));

        CloseActiveWindow();
        OpenDatabase(path);
        ASSERT_TRUE(ActiveDatabase(Main()));
        EXPECT_EQ(sortBox->currentText(), QStringLiteral("City")) << "the sort box does not show the database's sort";
        EXPECT_EQ(ListedLastNames(Main()), (std::vector<std::string>{"Baker", "Abel", "Cobb"}));
    });
}

TEST_F(Journey, TheSortBoxShowsTheSortOfTheDatabaseWindowThatBecomesActive)
{
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("by-city.dbl")));
        FwMdiChild* byCity = Main().ActiveChild();
        QComboBox* sortBox = CMainFrameBars::Of(Main())->Database()->SortBox();
        ChooseInCombo(sortBox, QStringLiteral("City"));
        NewDatabase(ScratchFile(QStringLiteral("by-name.dbl")));
        FwMdiChild* byName = Main().ActiveChild();
        ASSERT_TRUE(byCity && byName && byCity != byName);
        EXPECT_EQ(sortBox->currentText(), QStringLiteral("LastName"));
        // A click into the other window where no window covers it makes it active, and the box
        // shows its sort.
        for (const auto& [window, sort] : {std::pair{byCity, "City"}, std::pair{byName, "LastName"}}) {
            QWidget* area = Main().MdiArea()->viewport();
            const QRect other = (window == byCity ? byName : byCity)->geometry();
            QPoint free;
            for (int y = window->y() + 40; free.isNull() && y < window->geometry().bottom(); y += 10)
                for (int x = window->x() + 10; free.isNull() && x < window->geometry().right(); x += 10)
                    if (!other.contains(x, y) && area->rect().contains(x, y)) free = QPoint(x, y);
            ASSERT_FALSE(free.isNull()) << "the window is covered";
            Click(area, free);
            ASSERT_EQ(Main().ActiveChild(), window);
            EXPECT_EQ(sortBox->currentText(), QString::fromLatin1(sort));
        }
    });
}

TEST_F(Journey, TheFindBoxSeeksWhileTypingAndItsChoicesOpenTheirDialogs)
{
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        TypePeople(Main(), {std::begin(kPeople), std::end(kPeople)});
        CListBrowser* list = RecordList(Main());
        ASSERT_TRUE(list);
        // Cobb, the third row, is current; typing "Bak" into the find box moves to Baker.
        Click(list, QPoint(20, list->RowHeight() * 5 / 2));
        ASSERT_EQ(static_cast<QLineEdit*>(LastNameField(Main()))->text(), QStringLiteral("Cobb"));
        QComboBox* findBox = CMainFrameBars::Of(Main())->Database()->FindBox();
        TypeIntoFindBox(findBox->lineEdit(), QStringLiteral("Bak"));
        EXPECT_EQ(static_cast<QLineEdit*>(LastNameField(Main()))->text(), QStringLiteral("Baker"));
        EXPECT_EQ(list->Selection(), 1);
        EXPECT_EQ(findBox->lineEdit()->text(), QStringLiteral("Bak")) << "the typed text stays in the box";
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "found-baker"));

        // Each choice of the box: the modal dialog it runs (answered here), or the modeless one it
        // shows (closed again), and the records listed afterwards. Find All looks for Abel alone.
        const struct {
            const char* choice;
            const char* modal;
            const char* modeless;
            int32 listed;
        } choices[] = {{"Find One", nullptr, "CDlgFindOne", 3},
                       {"Find All", "CDlgFindOne", nullptr, 1},
                       {"Search All Fields", nullptr, "CDlgSearchAllFields", 1},
                       {"Query", "CDlgQuery", nullptr, 1},
                       {"Show All Records", nullptr, nullptr, 3}};
        for (const auto& c : choices) {
            SCOPED_TRACE(c.choice);
            if (c.modal && std::string(c.choice) == "Find All") {
                ExpectDialog(c.modal, [](QDialog& d) {
                    TypeInto(FwFindControl(&d, CDlgFindOne::EditIdOf(kFieldLastName)), QStringLiteral("Abel"));
                    ClickControl(&d, FwDialog::IdOk);
                });
            } else if (c.modal) {
                ExpectDialog(c.modal, [](QDialog& d) { ClickControl(&d, FwDialog::IdCancel); });
            }
            const auto before = std::count(ShownWindows().begin(), ShownWindows().end(), std::string(c.modeless ? c.modeless : ""));
            ChooseInCombo(findBox, QString::fromLatin1(c.choice));
            if (c.modeless) {
                EXPECT_EQ(std::count(ShownWindows().begin(), ShownWindows().end(), std::string(c.modeless)), before + 1)
                    << "no " << c.modeless << " showed";
                QDialog* shown = std::string(c.modeless) == "CDlgFindOne" ? static_cast<QDialog*>(FindOneDialog.data())
                                                                           : SearchAllFieldsDialog.data();
                ASSERT_TRUE(shown && shown->isVisible());
                Click(shown);
                Key(Qt::Key_Escape);
                EXPECT_TRUE(WaitUntil([&] { return !FindOneDialog && !SearchAllFieldsDialog; })) << "Esc did not close the search dialog";
            }
            EXPECT_TRUE(Edges().modals.dialogs.empty()) << "the choice ran no dialog";
            EXPECT_EQ(list->ItemCount(), c.listed);
        }
        EXPECT_EQ(ListedLastNames(Main()), (std::vector<std::string>{"Abel", "Baker", "Cobb"}));
    });
}

TEST_F(Journey, SelectAllSelectsTheTextOfTheFocusedField)
{
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        TypePeople(Main(), {kPeople[2]});
        auto* last = static_cast<QLineEdit*>(LastNameField(Main()));
        QWidget* title = FieldByCaption(&Main(), QStringLiteral("Title"));
        CMemoText* notes = ActiveDatabase(Main())->Controls().notesWindow;
        ASSERT_TRUE(last && title && notes);
        Click(notes);
        Type(QStringLiteral("Likes tea"));

        // Edit > Select All: enabled while the focused field holds text, and it selects that text.
        Click(title);
        EXPECT_TRUE(MenuItems(&Main(), {QStringLiteral("Edit")}).contains(QStringLiteral("Select All (disabled)")))
            << "Select All is enabled in an empty field";
        Click(last);
        ASSERT_TRUE(last->selectedText().isEmpty());
        ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Select All")});
        EXPECT_EQ(last->selectedText(), QStringLiteral("Baker"));
        EXPECT_EQ(QApplication::focusWidget(), last);

        // Ctrl+A in a field and in the Notes window.
        Click(last);
        ASSERT_TRUE(last->selectedText().isEmpty());
        Key(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(last->selectedText(), QStringLiteral("Baker"));
        Click(notes);
        ASSERT_FALSE(notes->textCursor().hasSelection());
        Key(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(notes->textCursor().selectedText(), QStringLiteral("Likes tea"));
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "notes-selected"));
    });
}

TEST_F(Journey, AKeyWhoseCommandIsDisabledReachesTheFocusedControl)
{
    // The find box is no field of the form: Select All and Copy are disabled there, so Ctrl+A
    // and Ctrl+C are the box's own.
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        TypePeople(Main(), {kPeople[2]});
        QLineEdit* find = CMainFrameBars::Of(Main())->Database()->FindBox()->lineEdit();
        TypeIntoFindBox(find, QStringLiteral("Bak"));
        ASSERT_EQ(QApplication::focusWidget(), CMainFrameBars::Of(Main())->Database()->FindBox());
        ASSERT_TRUE(find->selectedText().isEmpty());
        Key(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(find->selectedText(), QStringLiteral("Bak"));
        QGuiApplication::clipboard()->clear();
        Key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Bak"));
    });
}

// The find box with the focus, in a database window with another behind it and a form field
// that holds text: Ctrl+A selects the box's text and the list keeps its current record; Ctrl+C,
// Ctrl+X, Ctrl+V and Ctrl+Z act on the box's text (not on the records); Tab moves the focus on
// and leaves the window in front; Ctrl+P from the box still opens the Quick Database Report.
TEST_F(Journey, TheFindBoxKeepsItsOwnKeys)
{
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("other.dbl")));
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        FwMdiChild* front = Main().ActiveChild();
        TypePeople(Main(), {std::begin(kPeople), std::end(kPeople)});
        auto* last = qobject_cast<QLineEdit*>(LastNameField(Main()));
        ASSERT_TRUE(last);
        Click(last);
        QComboBox* findBox = CMainFrameBars::Of(Main())->Database()->FindBox();
        QLineEdit* find = findBox->lineEdit();
        TypeIntoFindBox(find, QStringLiteral("Bak"));
        auto inTheBox = [&] { return QApplication::focusWidget() == findBox || QApplication::focusWidget() == find; };
        ASSERT_TRUE(inTheBox());
        CListBrowser* list = RecordList(Main());
        const int32 row = list->Selection();
        const QString name = last->text();

        Key(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(find->selectedText(), QStringLiteral("Bak")) << "Ctrl+A did not select the box's text";
        EXPECT_EQ(list->Selection(), row) << "Ctrl+A moved the list";
        EXPECT_TRUE(last->selectedText().isEmpty()) << "Ctrl+A selected the form's field";
        QGuiApplication::clipboard()->clear();
        Key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Bak"));
        Key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(find->text(), QString()) << "Ctrl+X did not cut the box's text";
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(find->text(), QStringLiteral("Bak")) << "Ctrl+V did not paste into the box";
        Type(QStringLiteral("e"));
        ASSERT_EQ(find->text(), QStringLiteral("Bake"));
        const int32 records = list->ItemCount();
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(find->text(), QStringLiteral("Bak")) << "Ctrl+Z did not undo the box's typing";
        EXPECT_EQ(list->ItemCount(), records) << "Ctrl+Z undid a change of the database";
        EXPECT_EQ(last->text(), name) << "the keys reached the form";

        Key(Qt::Key_Tab);
        EXPECT_FALSE(inTheBox()) << "Tab left the focus in the find box";
        EXPECT_EQ(Main().ActiveChild(), front) << "Tab brought the other database to the front";

        Click(find);
        ASSERT_TRUE(inTheBox());
        ExpectDialog("CDlgDBReport", [](QDialog& d) { ClickControl(&d, FwDialog::IdCancel); });
        Key(Qt::Key_P, Qt::ControlModifier);
        Settle();
    });
}

TEST_F(Journey, AnImportThatFillsTheDatabaseShowsNoMessageAndOneMoreLineDoes)
{
    // A new database holds the one record its first display makes; 31,999 imported lines make
    // it full without a word; one line more is refused with the message, once.
    const QString full = ScratchFile(QStringLiteral("full.txt"));
    const QString more = ScratchFile(QStringLiteral("more.txt"));
    {
        QByteArray text;
        text.reserve(31999 * 24);
        for (int i = 0; i < 31999; ++i) text += "\t\tFirst" + QByteArray::number(i) + "\tLast" + QByteArray::number(i) + "\r\n";
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
        QFile g(more);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly) && g.write("\t\tOne\tMore\r\n") > 0);
    }
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        ASSERT_EQ(CounterText(Main(), CViewBrowser::kDatabaseCounter), "1");
        ImportDelimited(full);
        EXPECT_EQ(CounterText(Main(), CViewBrowser::kDatabaseCounter), "32000");
        EXPECT_EQ(RecordList(Main())->ItemCount(), 32000);
        EXPECT_TRUE(Edges().alerts.shown.empty()) << "a message: " << Edges().alerts.shown.front().text;

        ExpectAlert(plat::kAnswerOk, "Database can consist not more then 32000 records.");
        ImportDelimited(more);
        EXPECT_EQ(Edges().alerts.shown.size(), 1u);
        EXPECT_EQ(CounterText(Main(), CViewBrowser::kDatabaseCounter), "32000");
        EXPECT_EQ(RecordList(Main())->ItemCount(), 32000);
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "full-database"));
    });
}

// File > Import Database > `item` of the file at `path`.
void ImportThrough(CMainFrame& main, const QString& item)
{
    ChooseMenu(&main, {QStringLiteral("File"), QStringLiteral("Import Database"), item});
    Settle();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << path.toStdString();
}

constexpr const char* kRecordLimit = "Database can consist not more then 32000 records.";

TEST_F(Journey, AnImportPastTheRecordLimitSaysHowMuchOfTheFileWasLeftOut)
{
    // A new database holds the one record its first display makes: of 33,000 cards 31,999 fit.
    // Into the full database, a text file of three lines and an LDIF file of two entries.
    const QString cards = ScratchFile(QStringLiteral("people.vcf"));
    const QString lines = ScratchFile(QStringLiteral("more.txt"));
    const QString entries = ScratchFile(QStringLiteral("more.ldif"));
    {
        QByteArray text;
        text.reserve(33000 * 60);
        for (int i = 0; i < 33000; ++i)
            text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Last" + QByteArray::number(i) + ";First" + QByteArray::number(i) +
                    "\r\nEND:VCARD\r\n";
        WriteBytes(cards, text);
        WriteBytes(lines, "\t\tOne\tMore\r\n\t\tTwo\tMore\r\n\t\tThree\tMore\r\n");
        WriteBytes(entries, "version: 1\n\ndn: cn=A One\ncn: A\nsn: One\n\ndn: cn=B Two\ncn: B\nsn: Two\n");
    }
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        ASSERT_EQ(CounterText(Main(), CViewBrowser::kDatabaseCounter), "1");
        struct Step {
            QString path;
            QString item;
            std::string said;
        } steps[] = {
            {cards, QStringLiteral("Database (vCard file)..."), "The last 1001 cards of the file were not imported."},
            {lines, QStringLiteral("Database (Plane text)..."), "The last 3 lines of the file were not imported."},
            {entries, QStringLiteral("Database (LDIF file)..."),
             "The entry that did not fit and the rest of the file were not imported."},
        };
        for (const Step& step : steps) {
            ExpectAlert(plat::kAnswerOk, kRecordLimit);
            ChooseFileNext(step.path);
            if (step.path == lines) ExpectDialog("CDlgDBImport", [](QDialog& d) { ClickControl(&d, FwDialog::IdOk); });
            const size_t before = Edges().alerts.shown.size();
            ImportThrough(Main(), step.item);
            ASSERT_EQ(Edges().alerts.shown.size(), before + 1) << step.said;
            EXPECT_EQ(Edges().alerts.shown.back().text, std::string(kRecordLimit) + "\n" + step.said);
            EXPECT_EQ(CounterText(Main(), CViewBrowser::kDatabaseCounter), "32000") << step.said;
            EXPECT_EQ(RecordList(Main())->ItemCount(), 32000) << step.said;
        }
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "full-database"));
    });
}

TEST_F(Journey, TheImportDialogOnALineOfTooManyColumnsShowsTheFirstOnesAndSaysSo)
{
    // A file picked by mistake: one line of 100,000 comma-separated fields (about a megabyte).
    const QString wide = ScratchFile(QStringLiteral("wide.txt"));
    {
        QByteArray line;
        for (int i = 0; i < 100000; ++i) line += "col" + QByteArray::number(i) + "x,";
        WriteBytes(wide, line);
    }
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        ChooseFileNext(wide);
        ExpectDialog("CDlgDBImport", [](QDialog& d) {
            QLabel* notice = LineHolding(d, QStringLiteral("more than"));
            ASSERT_TRUE(notice);
            EXPECT_TRUE(notice->isVisible());
            EXPECT_EQ(
                notice->text(),
                QStringLiteral("This record has more than 256 columns; only the first 256 are shown and imported."));
            // The rows: one for each of the 256 columns taken.
            auto& dialog = static_cast<CDlgDBImport&>(d);
            EXPECT_EQ(dialog.RowCount(), 256);
            EXPECT_EQ(FwControl<QListWidget>(&d, CDlgDBImport::IdLists)->count(), 256);
            EXPECT_STREQ(dialog.Left()[0].text, "col0x");
            EXPECT_STREQ(dialog.Left()[255].text, "col255x");
            ClickControl(&d, FwDialog::IdOk);
        });
        ImportThrough(Main(), QStringLiteral("Database (Plane text)..."));
        EXPECT_TRUE(Edges().alerts.shown.empty()) << "a message: " << Edges().alerts.shown.front().text;
        // The line became one record, its columns in the import order's fields.
        EXPECT_EQ(CounterText(Main(), CViewBrowser::kDatabaseCounter), "2");
        EXPECT_TRUE(Listed(Main(), "col3x")) << "the imported record is not in the list";
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "imported-wide-line"));
    });
}

// A field longer than the reader holds (a quarter of a megabyte without a separator in it): the
// dialog shows its first part in its row and says so, and the line is imported as one record.
TEST_F(Journey, TheImportDialogOnAFieldLongerThanItHoldsShowsItsFirstPartAndSaysSo)
{
    const QString file = ScratchFile(QStringLiteral("long.txt"));
    WriteBytes(file, "12/01/2026\t\tAda\tLee\t" + QByteArray(250000, 'x') + "\r\n");
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        ChooseFileNext(file);
        ExpectDialog("CDlgDBImport", [](QDialog& d) {
            QLabel* notice = LineHolding(d, QStringLiteral("longer than"));
            ASSERT_TRUE(notice);
            EXPECT_TRUE(notice->isVisible());
            auto& dialog = static_cast<CDlgDBImport&>(d);
            EXPECT_TRUE(dialog.SaysFieldCut());
            EXPECT_FALSE(dialog.SaysColumnsLeftOut());
            ASSERT_GE(dialog.RowCount(), 5);
            EXPECT_STREQ(dialog.Left()[3].text, "Lee");
            EXPECT_EQ(std::string(dialog.Left()[4].text).find_first_not_of('x'), std::string::npos);
            ClickControl(&d, FwDialog::IdOk);
        });
        ImportThrough(Main(), QStringLiteral("Database (Plane text)..."));
        EXPECT_TRUE(Edges().alerts.shown.empty()) << "a message: " << Edges().alerts.shown.front().text;
        EXPECT_EQ(CounterText(Main(), CViewBrowser::kDatabaseCounter), "2");
        EXPECT_TRUE(Listed(Main(), "Lee")) << "the imported record is not in the list";
    });
}

TEST_F(Journey, TheFileMenuOfTheDatabaseWindowHasItsTextsInTheirPlaces)
{
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        Click(LastNameField(Main()));
        QStringList file = MenuItems(&Main(), {QStringLiteral("File")});
        // The recent files and Exit follow Print.
        file = file.mid(0, file.indexOf(QStringLiteral("Print")) + 1);
        EXPECT_EQ(file, (QStringList{"New", "Open", "Close", "Save (disabled)", "Save As...", "Import Database", "Export",
                                     "Merge Database", "Split Database", "Print Setup...", "Print"}));
        EXPECT_EQ(MenuItems(&Main(), {QStringLiteral("File"), QStringLiteral("Import Database")}),
                  (QStringList{"Database (Plane text)...", "Database (vCard file)...", "Database (LDIF file)..."}));
        EXPECT_EQ(MenuItems(&Main(), {QStringLiteral("File"), QStringLiteral("Export")}),
                  (QStringList{"Database (Plane text)...", "Database (vCard file)...", "Database (LDIF file)...",
                               "Database Report...", "Bulk Mail Records..."}));
        EXPECT_EQ(MenuItems(&Main(), {QStringLiteral("File"), QStringLiteral("Print")}),
                  (QStringList{"Quick Database Report..."}));
    });
}

TEST_F(Journey, MergeDatabaseAddsTheOtherDatabasesRecords)
{
    ExpectStartingNewLabelCancelled();
    const QString other = ScratchFile(QStringLiteral("other.dbl"));
    RunProgram([&] {
        NewDatabase(other);
        TypePeople(Main(), {kPeople[0], kPeople[1]});
        CloseActiveWindow();
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        TypePeople(Main(), {kPeople[2]});
        ChooseFileNext(other);
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Merge Database")});
        EXPECT_EQ(ListedLastNames(Main()), (std::vector<std::string>{"Abel", "Baker", "Cobb"}));
        EXPECT_EQ(CounterText(Main(), CViewBrowser::kDatabaseCounter), "3");
        EXPECT_EQ(static_cast<QLineEdit*>(LastNameField(Main()))->text(), QStringLiteral("Baker"))
            << "the form keeps the record it showed";
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "merged"));
    });
}

// A file chosen for Merge that is no database is named in the message, and the open database is
// not said to be damaged: a short text file, and one long enough for a database's head.
TEST_F(Journey, MergingAFileThatIsNoDatabaseNamesThatFile)
{
    const QString shortFile = ScratchFile(QStringLiteral("notes.dbl"));
    const QString longFile = ScratchFile(QStringLiteral("long notes.dbl"));
    for (const auto& [path, bytes] : {std::pair{shortFile, QByteArray("These are my notes, not a database at all.\n")},
                                      std::pair{longFile, QByteArray(9000, 'n')}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        TypePeople(Main(), {kPeople[2]});
        for (const QString& path : {shortFile, longFile}) {
            SCOPED_TRACE(path.toStdString());
            const size_t before = Edges().alerts.shown.size();
            const std::string named = "\"" + path.toStdString() + "\"\nThis File is not DataBase file.";
            ExpectAlert(plat::kAnswerOk, named);
            ChooseFileNext(path);
            ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Merge Database")});
            Settle();
            ASSERT_EQ(Edges().alerts.shown.size(), before + 1);
            EXPECT_EQ(Edges().alerts.shown.back().text, named);
            EXPECT_EQ(Edges().alerts.shown.back().text.find("damaged"), std::string::npos);
            EXPECT_EQ(CounterText(Main(), CViewBrowser::kDatabaseCounter), "1") << "something was merged";
        }
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "nothing-merged"));
    });
}

TEST_F(Journey, SaveAsCopiesTheDatabaseAndTheWindowGoesOnWithTheCopy)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    const QString copy = ScratchFile(QStringLiteral("copy.dbl"));
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(path);
        TypePeople(Main(), {std::begin(kPeople), std::end(kPeople)});
        ChooseFileNext(copy);
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Save As...")});
        ASSERT_TRUE(QFile::exists(copy) && QFile::exists(ScratchFile(QStringLiteral("copy.mbl"))));
        ASSERT_TRUE(ActiveDatabase(Main()));
        EXPECT_EQ(ActiveDatabase(Main())->Title(), "copy.dbl");
        EXPECT_EQ(ListedLastNames(Main()), (std::vector<std::string>{"Abel", "Baker", "Cobb"}));
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "saved-as-copy"));
    });
}

// The message boxes, with one thing done on the disk while a box holding `part` is up (the
// first such box), as another program might do it meanwhile.
class AlertWithAction : public plat::AlertService {
public:
    AlertWithAction(std::string part, std::function<void()> action)
        : part_(std::move(part)), action_(std::move(action)), next_(plat::SetAlertService(this))
    {
    }
    ~AlertWithAction() override { plat::SetAlertService(next_); }
    int Show(const plat::AlertRequest& request) override
    {
        if (action_ && request.text.find(part_) != std::string::npos) std::exchange(action_, nullptr)();
        return next_->Show(request);
    }

private:
    std::string part_;
    std::function<void()> action_;
    plat::AlertService* next_;
};

TEST_F(Journey, SaveAsClosesTheWindowWhenNeitherTheCopyNorTheOldDatabaseOpens)
{
    // The copy's index cannot be made (a folder stands in its place); while the box about it is
    // up, the old database's index place is taken the same way, so it cannot be opened again.
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    const QString copy = ScratchFile(QStringLiteral("copy.dbl"));
    ASSERT_TRUE(QDir().mkpath(ScratchFile(QStringLiteral("copy.ibl"))));
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(path);
        TypePeople(Main(), {std::begin(kPeople), std::end(kPeople)});
        // The engine's own message about each index, then the document's.
        for (const char* name : {"File copy", "File people"}) {
            ExpectAlert(plat::kAnswerOk, std::string("cannot open/close index file [5] \nRecord 0 \n") + name);
            ExpectAlert(plat::kAnswerOk, "Erorr Open Database.");
        }
        ChooseFileNext(copy);
        {
            AlertWithAction takeIndexPlace("File copy",
                                           [&] { QDir().mkpath(ScratchFile(QStringLiteral("people.ibl"))); });
            ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Save As...")});
        }
        EXPECT_TRUE(WaitUntil([&] { return Main().MdiArea()->subWindowList().isEmpty(); }))
            << "the database window stayed on a closed database";
        EXPECT_EQ(Main().ActiveDocument(), nullptr);
        EXPECT_EQ(GetCurrentDatabase(), nullptr);
        // The records stay in the old file.
        QDir().rmdir(ScratchFile(QStringLiteral("people.ibl")));
        OpenDatabase(path);
        EXPECT_EQ(ListedLastNames(Main()), (std::vector<std::string>{"Abel", "Baker", "Cobb"}));
    });
}

} // namespace
} // namespace journey
