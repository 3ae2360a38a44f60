// The database's settings and dialogs: what the user sets in the database's dialogs is in its
// record file as soon as the dialog closes (read by a second process while the database is
// open, and after the program is killed); the dialogs and the progress window lie inside a
// 1,000-pixel-high screen and show their texts whole; an edit refused in bulk-mail mode leaves
// the stored value shown; in bulk-mail mode the vCard and LDIF imports stay at hand.
#include "app/MainFrame.h"
#include "app/ToolBars.h"
#include "database/DatabaseFieldTable.h"
#include "dbui/DBDocument.h"
#include "dbui/DlgBulkMailSort.h"
#include "dbui/DlgDBProgress.h"
#include "dbui/DlgUserCategories.h"
#include "dbui/DlgUserFields.h"
#include "dbui/FieldOrderLists.h"
#include "dbui/PSDataEntry.h"
#include "dbui/TWButton.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwControlBars.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/SheetSteps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

namespace journey {
namespace {

// ---- The record file's header, read by another program ----

// The settings of a database header as a plain reader of the file finds them: Python reading the
// first 8,000 bytes (big-endian numbers, texts with a length byte) while the program may still
// hold the file.
struct FileSettings {
    bool read = false;
    QString signature;
    QStringList categories; // 14
    QStringList fieldNames; // 28, by field id - 1
    QStringList defaults;   // 28, by field id - 1
    std::vector<int> entryOrder; // 28, by field id - 1
    int verification = -1;
};

FileSettings ReadFileSettings(const QString& path)
{
    static const char* const kReader = R"(
import json, struct, sys
d = open(sys.argv[1], 'rb').read(8000)
def text(at, size):
    n = min(d[at], size - 1)
    return d[at + 1:at + 1 + n].decode('cp1252')
ints = lambda at, n: list(struct.unpack('>%di' % n, d[at:at + 4 * n]))
print(json.dumps({'signature': d[12:20].decode('latin-1'),
                  'categories': [text(5744 + 32 * i, 32) for i in range(14)],
                  'fields': [text(4848 + 32 * i, 32) for i in range(28)],
                  'defaults': [text(3056 + 64 * i, 64) for i in range(28)],
                  'entryOrder': ints(136, 28), 'verification': ints(60, 1)[0]}))
)";
    const ToolOutput o = RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    FileSettings s;
    const QJsonObject j = QJsonDocument::fromJson(o.out.toUtf8()).object();
    if (o.exitCode != 0 || j.isEmpty()) {
        ADD_FAILURE() << "Python could not read the header of " << path.toStdString() << ": " << o.out.toStdString();
        return s;
    }
    s.read = true;
    s.signature = j[QStringLiteral("signature")].toString();
    for (const QJsonValue v : j[QStringLiteral("categories")].toArray()) s.categories << v.toString();
    for (const QJsonValue v : j[QStringLiteral("fields")].toArray()) s.fieldNames << v.toString();
    for (const QJsonValue v : j[QStringLiteral("defaults")].toArray()) s.defaults << v.toString();
    for (const QJsonValue v : j[QStringLiteral("entryOrder")].toArray()) s.entryOrder.push_back(v.toInt());
    s.verification = j[QStringLiteral("verification")].toInt();
    return s;
}

// ---- Steps of these journeys ----

void NameInDialog(int firstId, int index, const QString& name, QDialog& d)
{
    TypeInto(FwFindControl(&d, firstId + index), name);
    ClickControl(&d, FwDialog::IdOk);
}

// ---- A database's settings are in its file as soon as their dialogs close ----

TEST_F(Journey, SettingsAreInTheRecordFileAsSoonAsTheirDialogsClose)
{
    ExpectStartingNewLabelCancelled();
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    RunProgram([&] {
        NewDatabase(path);
        ExpectDialog("CDlgUserCategories", [](QDialog& d) { NameInDialog(CDlgUserCategories::IdFirstName, 1, QStringLiteral("Friends"), d); });
        ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Create User Categories...")});
        ExpectDialog("CDlgUserFields", [](QDialog& d) { NameInDialog(CDlgUserFields::IdFirstName, 0, QStringLiteral("Birthday"), d); });
        ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Create User Fields...")});
        ASSERT_TRUE(FieldByCaption(&Main(), QStringLiteral("Birthday"))) << "the form does not show the new name";

        // The database stays open; another program reads its file.
        FileSettings file = ReadFileSettings(path);
        ASSERT_TRUE(file.read);
        EXPECT_EQ(file.signature, QStringLiteral("PMdbPM_2"));
        EXPECT_EQ(file.categories.value(1), QStringLiteral("Friends"));
        EXPECT_EQ(file.fieldNames.value(kFieldUserField1 - 1), QStringLiteral("Birthday"));

        // "Always fast fill automatically" puts LastName, FirstName, Title, Company and Street
        // first in the entry order, once the question is answered OK; the Field Order page shows it.
        ASSERT_NE(file.entryOrder[size_t(kFieldLastName - 1)], 1);
        ExpectDialog("CPSDataEntry", [this](QDialog& d) {
            ClickTab(d, 3);
            ExpectAlert(plat::kAnswerOk, "requires\nthe Last Name to be entered first");
            ClickRadio(d, 1071);
            ClickTab(d, 1);
            auto* list = dynamic_cast<COnePaneListBox*>(FwFindControl(&d, CPgFieldOrder::kListId));
            ASSERT_TRUE(list);
            EXPECT_EQ(list->RowText(0), QStringLiteral("LastName"));
            ClickControl(&d, FwDialog::IdOk);
        });
        ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Data Entry Options...")});
        file = ReadFileSettings(path);
        ASSERT_TRUE(file.read);
        const int32 order[] = {kFieldLastName, kFieldFirstName, kFieldTitle, kFieldCompany, kFieldStreet};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(file.entryOrder[size_t(order[i] - 1)], i + 1) << "field " << order[i] << " in the file's entry order";
        EXPECT_EQ(file.categories.value(1), QStringLiteral("Friends"));
    });
}

// ---- ... and stay there when the program is killed ----

// One change a child makes through a dialog: a category's name, a user field's name, or the Data
// Entry Options (City's default text and the verification mode).
struct Change {
    enum Kind { kCategory, kUserField, kOptions } kind;
    int index; // category 0-13, user field 0-3, verification 0-1
    QString text;
};

std::vector<Change> ChangesOf(uint32 seed, int count)
{
    std::mt19937 rng(seed);
    std::vector<Change> changes;
    for (int i = 0; i < count; ++i) {
        const auto kind = Change::Kind(rng() % 3);
        const int index = int(rng() % (kind == Change::kCategory ? 14 : kind == Change::kUserField ? 4 : 2));
        changes.push_back({kind, index, QStringLiteral("S%1n%2").arg(seed % 1000).arg(i)});
    }
    return changes;
}

// The settings a change sets, by name.
using Settings = std::map<std::string, QString>;

void Apply(const Change& c, Settings& s)
{
    if (c.kind == Change::kCategory) {
        s["category " + std::to_string(c.index + 1)] = c.text;
    } else if (c.kind == Change::kUserField) {
        s["user field " + std::to_string(c.index + 1)] = c.text;
    } else {
        s["City default"] = c.text;
        s["verification"] = QString::number(c.index);
    }
}

Settings InFile(const FileSettings& f)
{
    Settings s;
    for (int i = 0; i < 14; ++i) s["category " + std::to_string(i + 1)] = f.categories.value(i);
    for (int i = 0; i < 4; ++i) s["user field " + std::to_string(i + 1)] = f.fieldNames.value(kFieldUserField1 - 1 + i);
    s["City default"] = f.defaults.value(kFieldCity - 1);
    s["verification"] = QString::number(f.verification);
    return s;
}

// The child: the program opens the database, and the changes are made one after the other
// through the menus and their dialogs; after each the child says how many have returned. Then it
// waits to be killed.
constexpr const char* kChildDatabase = "PML_KILL_DATABASE";
constexpr const char* kChildSeed = "PML_KILL_SEED";
constexpr int kChangesPerChild = 4;
constexpr int kCityControl = 1050; // City on the Default Data page

void MakeChange(const Change& c, QWidget* main)
{
    switch (c.kind) {
    case Change::kCategory:
        Edges().modals.dialogs.push_back({"CDlgUserCategories", [c](QDialog& d) { NameInDialog(CDlgUserCategories::IdFirstName, c.index, c.text, d); }});
        ChooseMenu(main, {QStringLiteral("Edit"), QStringLiteral("Create User Categories...")});
        break;
    case Change::kUserField:
        Edges().modals.dialogs.push_back({"CDlgUserFields", [c](QDialog& d) { NameInDialog(CDlgUserFields::IdFirstName, c.index, c.text, d); }});
        ChooseMenu(main, {QStringLiteral("Edit"), QStringLiteral("Create User Fields...")});
        break;
    case Change::kOptions:
        Edges().modals.dialogs.push_back({"CPSDataEntry", [c](QDialog& d) {
            TypeInto(FwFindControl(&d, kCityControl), c.text);
            ClickTab(d, 2);
            ClickRadio(d, 1068 + c.index); // "Domestic", "International"
            ClickControl(&d, FwDialog::IdOk);
        }});
        ChooseMenu(main, {QStringLiteral("Edit"), QStringLiteral("Data Entry Options...")});
        break;
    }
}

TEST_F(Journey, ConfirmedSettingsOutliveTheProgramBeingKilled)
{
    if (const char* database = std::getenv(kChildDatabase)) {
        const std::vector<Change> changes = ChangesOf(uint32(std::strtoul(std::getenv(kChildSeed), nullptr, 10)), kChangesPerChild);
        RunProgram([&] {
            ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<CDBDocument*>(ActiveDocument()) != nullptr; }))
            << "the database given on the command line did not open";
            std::printf("kill-test returned 0\n");
            std::fflush(stdout);
            for (size_t i = 0; i < changes.size(); ++i) {
                MakeChange(changes[i], &Main());
                std::printf("kill-test returned %d\n", int(i + 1));
                std::fflush(stdout);
            }
            WaitUntil([] { return false; }, 60000);
        }, {QString::fromLocal8Bit(database)});
        return;
    }

    // A database made and closed by the program, then one copy of it for each child.
    ExpectStartingNewLabelCancelled();
    const QString made = ScratchFile(QStringLiteral("made.dbl"));
    RunProgram([&] { NewDatabase(made); });
    const FileSettings initial = ReadFileSettings(made);
    ASSERT_TRUE(initial.read);

    const char* given = std::getenv(kChildSeed);
    const uint32 base = given ? uint32(std::strtoul(given, nullptr, 10)) : QRandomGenerator::global()->generate();
    std::printf("kill test: %s=%u\n", kChildSeed, base);
    std::mt19937 timing(base);
    constexpr int kChildren = 4;
    struct Child {
        QString database;
        uint32 seed;
        std::unique_ptr<QProcess> process;
        QString output;
        int returned = -1;
        int killAfter = 0; // changes returned, at least one
        int pauseMs = 0;   // after that one returned
        QElapsedTimer since;
        bool killed = false;
    };
    std::vector<Child> children(kChildren);
    const QString childTmp = ScratchFile(QStringLiteral("children"));
    QDir().mkpath(childTmp);
    for (int i = 0; i < kChildren; ++i) {
        Child& c = children[size_t(i)];
        c.seed = base + uint32(i);
        c.database = ScratchFile(QStringLiteral("killed%1.dbl").arg(i));
        ASSERT_TRUE(QFile::copy(made, c.database));
        ASSERT_TRUE(QFile::copy(QString(made).replace(QStringLiteral(".dbl"), QStringLiteral(".mbl")),
                                QString(c.database).replace(QStringLiteral(".dbl"), QStringLiteral(".mbl"))));
        c.killAfter = 1 + int(timing() % kChangesPerChild);
        c.pauseMs = int(timing() % 200);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDatabase), c.database);
        env.insert(QString::fromLatin1(kChildSeed), QString::number(c.seed));
        env.insert(QStringLiteral("PML_TEST_TMP"), childTmp); // the killed children's folders go with ours
        c.process = std::make_unique<QProcess>();
        c.process->setProcessEnvironment(env);
        c.process->setProcessChannelMode(QProcess::MergedChannels);
        c.process->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=Journey.ConfirmedSettingsOutliveTheProgramBeingKilled")});
    }
    // Each child is killed once the changes it was given have returned, and a moment more.
    const bool allKilled = WaitUntil([&] {
        bool all = true;
        for (Child& c : children) {
            if (c.killed) continue;
            c.output += QString::fromLocal8Bit(c.process->readAll());
            int returned = c.returned;
            for (const QString& line : c.output.split(QLatin1Char('\n')))
                if (line.startsWith(QStringLiteral("kill-test returned "))) returned = line.mid(19).toInt();
            if (returned != c.returned) {
                c.returned = returned;
                c.since.start();
            }
            if (c.returned >= c.killAfter && c.since.elapsed() >= c.pauseMs) {
                c.process->kill();
                c.process->waitForFinished();
                c.output += QString::fromLocal8Bit(c.process->readAll());
                for (const QString& line : c.output.split(QLatin1Char('\n')))
                    if (line.startsWith(QStringLiteral("kill-test returned "))) c.returned = line.mid(19).toInt();
                c.killed = true;
                continue;
            }
            all = false;
        }
        return all;
    }, 90000);
    for (Child& c : children) {
        if (!c.killed) {
            c.process->kill();
            c.process->waitForFinished();
        }
    }
    ASSERT_TRUE(allKilled) << "a child did not make its changes; its output:\n" << children[0].output.toStdString();

    int longest = 0;
    for (int i = 0; i < kChildren; ++i) {
        const Child& c = children[size_t(i)];
        std::printf("kill test: child %d (seed %u) killed after %d of %d changes\n", i, c.seed, c.returned, kChangesPerChild);
        SCOPED_TRACE("child seed " + std::to_string(c.seed) + ", " + std::to_string(c.returned) + " changes returned");
        EXPECT_EQ(c.process->exitStatus(), QProcess::CrashExit) << "the child was not killed: " << c.output.toStdString();
        const std::vector<Change> changes = ChangesOf(c.seed, kChangesPerChild);
        Settings before = InFile(initial);
        for (int n = 0; n < c.returned; ++n) Apply(changes[size_t(n)], before);
        // The change in flight when the kill came may be in or not.
        Settings after = before;
        if (c.returned >= 0 && c.returned < kChangesPerChild) Apply(changes[size_t(c.returned)], after);
        const FileSettings file = ReadFileSettings(c.database);
        ASSERT_TRUE(file.read);
        EXPECT_EQ(file.signature, QStringLiteral("PMdbPM_2"));
        for (const auto& [name, value] : InFile(file))
            EXPECT_TRUE(value == before[name] || value == after[name])
                << name << " reads \"" << value.toStdString() << "\" where the returned changes left \""
                << before[name].toStdString() << "\"";
        if (c.returned > children[size_t(longest)].returned) longest = i;
    }

    // The database whose child got furthest, opened in the program: the names are on the form.
    const Child& c = children[size_t(longest)];
    Settings expected = InFile(initial);
    for (int n = 0; n < c.returned; ++n) Apply(ChangesOf(c.seed, kChangesPerChild)[size_t(n)], expected);
    RunProgram([&] {
        ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<CDBDocument*>(ActiveDocument()) != nullptr; }))
            << "the database given on the command line did not open";
        auto* doc = dynamic_cast<CDBDocument*>(ActiveDocument());
        for (int i = 0; i < kDbCategoryCount; ++i) {
            CTWButton* box = doc->Controls().categoryButtons[i];
            ASSERT_TRUE(box);
            const QString name = expected["category " + std::to_string(i + 1)];
            if (!name.isEmpty()) {
                EXPECT_EQ(box->text(), name) << "category " << i + 1;
            }
        }
        for (int i = 0; i < 4; ++i) {
            const QString name = expected["user field " + std::to_string(i + 1)];
            if (name != initial.fieldNames.value(kFieldUserField1 - 1 + i)) {
                EXPECT_TRUE(FieldByCaption(&Main(), name)) << "no field captioned \"" << name.toStdString() << "\"";
            }
        }
    }, {c.database});
}

// ---- Dialogs on a 1,000-pixel-high screen ----

TEST_F(Journey, DataEntryOptionsOpensWholeInsideTheScreen)
{
    ExpectStartingNewLabelCancelled();
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    RunProgram([&] {
        NewDatabase(path);
        ASSERT_EQ(Main().screen()->availableGeometry().height(), 1000);
        ExpectDialog("CPSDataEntry", [&](QDialog& d) {
            // Its pages built, the sheet lies inside the screen, OK and Cancel with it, centred on
            // the program's window.
            EXPECT_TRUE(LiesInsideScreen(&d));
            const QRect area = d.screen()->availableGeometry();
            for (int id : {FwDialog::IdOk, FwDialog::IdCancel}) {
                QWidget* button = FwFindControl(&d, id);
                ASSERT_TRUE(button && button->isVisible());
                EXPECT_TRUE(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                    << "button " << id << " is off the screen";
            }
            EXPECT_LE((d.frameGeometry().center() - Main().frameGeometry().center()).manhattanLength(), 4);
            // Every tab reads whole.
            QTabBar* tabs = SheetTabs(d);
            ASSERT_TRUE(tabs);
            for (int i = 0; i < tabs->count(); ++i) {
                const QRect tab = tabs->tabRect(i);
                EXPECT_TRUE(tabs->rect().contains(tab)) << "tab " << tabs->tabText(i).toStdString() << " is cut";
                EXPECT_GE(tab.width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)))
                    << "tab " << tabs->tabText(i).toStdString() << " is too narrow for its text";
            }
            ClickControl(&d, FwDialog::IdCancel);
        });
        ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Data Entry Options...")});
    });
}

// People in a delimited file, in the columns the import offers: date, salutation, first name,
// last name, title, company, street, city, state, ZIP code.
QString PeopleFile(const QString& path, int count)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QTextStream out(&f);
    for (int i = 0; i < count; ++i)
        out << "12/01/2026\t\tFirst" << i << "\tLast" << QString::number(1000 + i) << "\t\t\t" << i
            << " Main Street\tSpringfield\tIL\t627" << QString::number(10 + i % 50) << "\r\n";
    return path;
}

// What a progress window shows as it comes onto the screen.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;
    QRect frame;
    QString caption;
    QStringList texts; // the database, the operation, the records
    QStringList cut;   // texts with less room than they take
    QPoint ownerCentre;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* window = dynamic_cast<CDlgDBProgress*>(object);
        if (!window || event->type() != QEvent::ShowToParent) return false;
        ++shown;
        frame = window->frameGeometry();
        caption = window->windowTitle();
        if (window->parentWidget()) ownerCentre = window->parentWidget()->window()->frameGeometry().center();
        texts.clear();
        for (int id : {CDlgDBProgress::kDatabaseText, CDlgDBProgress::kOperationText, CDlgDBProgress::kRecordsText})
            texts << QString::fromStdString(window->ControlText(id));
        cut.clear();
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->width() < label->sizeHint().width()) cut << label->text();
        return false;
    }
};

TEST_F(Journey, TheProgressWindowShowsItsCaptionAndTextsWhole)
{
    const QString text = PeopleFile(ScratchFile(QStringLiteral("people.txt")), 150);
    ExpectStartingNewLabelCancelled();
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    RunProgram([&] {
        NewDatabase(path);
        ProgressWatch watch;
        ImportDelimited(text);
        ASSERT_GE(watch.shown, 1) << "the import showed no progress window";
        EXPECT_EQ(watch.caption, QStringLiteral("Database progress"));
        EXPECT_TRUE(WideEnoughForCaption(watch.caption, watch.frame.width()));
        // Its texts are in as it shows, each with room for all of it, and it is centred on the
        // program's window (so it does not grow after it was placed).
        EXPECT_EQ(watch.texts, (QStringList{QStringLiteral("people.dbl"), QStringLiteral("Importing..."), QStringLiteral("1")}));
        EXPECT_TRUE(watch.cut.isEmpty()) << "no room for " << watch.cut.join(QStringLiteral(", ")).toStdString();
        EXPECT_LE((watch.frame.center() - watch.ownerCentre).manhattanLength(), 4);
    });
}

// The dialogs of the database window read their captions whole.
TEST_F(Journey, DatabaseDialogsAreAsWideAsTheirCaptions)
{
    const struct {
        QStringList menu;
        const char* dialog;
        const char* caption;
    } cases[] = {
        {{QStringLiteral("Search"), QStringLiteral("Sort...")}, "CDlgSortCriteria", "Sorting Criteria"},
        {{QStringLiteral("Edit"), QStringLiteral("Create User Categories...")}, "CDlgUserCategories", "Name User Categories"},
    };
    ExpectStartingNewLabelCancelled();
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    RunProgram([&] {
        NewDatabase(path);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.caption);
            ExpectDialog(c.dialog, [&](QDialog& d) {
                EXPECT_EQ(d.windowTitle(), QString::fromLatin1(c.caption));
                EXPECT_TRUE(WideEnoughForCaption(d.windowTitle(), d.frameGeometry().width()));
                EXPECT_TRUE(LiesInsideScreen(&d));
                ClickControl(&d, FwDialog::IdCancel);
            });
            ChooseMenu(&Main(), c.menu);
        }
    });
}

// ---- Bulk-mail mode ----

TEST_F(Journey, AnEditRefusedInBulkMailModeShowsTheStoredValueAgain)
{
    // Standard Mail (A) presorts 200 records or more.
    const QString text = PeopleFile(ScratchFile(QStringLiteral("people.txt")), 200);
    ExpectStartingNewLabelCancelled();
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    RunProgram([&] {
        NewDatabase(path);
        ImportDelimited(text);
        // Bulk Mail Records: Standard Mail (A), then the report itself cancelled; the list stays
        // in bulk-mail order.
        ExpectDialog("CDlgBulkMailSort", [](QDialog& d) {
            ClickControl(&d, CDlgBulkMailSort::IdStandard);
            ClickControl(&d, FwDialog::IdOk);
        });
        ExpectDialog("CDlgDBReport", [](QDialog& d) { ClickControl(&d, FwDialog::IdCancel); });
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Export"), QStringLiteral("Bulk Mail Records...")});
        auto* doc = dynamic_cast<CDBDocument*>(ActiveDocument());
        ASSERT_TRUE(doc && doc->IsBulkMailMode());

        auto* first = qobject_cast<QLineEdit*>(FieldByCaption(&Main(), QStringLiteral("FirstName")));
        ASSERT_TRUE(first);
        std::string stored;
        doc->Engine()->Original().GetFieldText(kFieldFirstName, stored);
        ASSERT_EQ(first->text().toStdString(), stored);
        // The click at the end of the text puts the caret there.
        Click(first, QPoint(first->width() - 4, first->height() / 2));
        Type(QStringLiteral("xyz"));
        ASSERT_EQ(first->text().toStdString(), stored + "xyz");
        ExpectAlert(plat::kAnswerOk, "not permitted to edit record in the Bulk Mail mode");
        Key(Qt::Key_Return);
        EXPECT_EQ(first->text().toStdString(), stored) << "the refused text still shows";
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "database-window"));
        // Nothing of it was stored.
        std::string now;
        doc->Engine()->Original().GetFieldText(kFieldFirstName, now);
        EXPECT_EQ(now, stored);
    });
}

// Bulk-mail mode keeps the vCard and LDIF imports and takes only the text import away: the
// submenu stays enabled, and the two open their file choosers.
TEST_F(Journey, InBulkMailModeTheVCardAndLdifImportsOpenTheirDialogsAndTheTextImportIsDisabled)
{
    // First-Class Mail presorts 500 records or more.
    const QString text = PeopleFile(ScratchFile(QStringLiteral("people.txt")), 500);
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        ImportDelimited(text);
        ExpectDialog("CDlgBulkMailSort", [](QDialog& d) {
            ClickControl(&d, CDlgBulkMailSort::IdFirstClass);
            ClickControl(&d, FwDialog::IdOk);
        });
        ChooseInCombo(CMainFrameBars::Of(Main())->Database()->SortBox(), QStringLiteral("Bulk Mail"));
        auto* doc = dynamic_cast<CDBDocument*>(ActiveDocument());
        ASSERT_TRUE(doc && doc->IsBulkMailMode());

        const QString import = QStringLiteral("Import Database");
        bool found = false;
        for (const ShownMenuItem& item : ShownMenu(&Main(), {QStringLiteral("File")})) {
            if (item.text != import) continue;
            found = true;
            EXPECT_TRUE(item.enabled) << "the Import Database submenu is greyed";
        }
        EXPECT_TRUE(found);
        std::map<std::string, std::string> shown;
        for (const ShownMenuItem& item : ShownMenu(&Main(), {QStringLiteral("File"), import}))
            shown[item.text.toStdString()] = item.enabled ? "enabled" : "disabled";
        EXPECT_EQ(TableDifferences({{"Database (Plane text)...", "disabled"},
                                    {"Database (vCard file)...", "enabled"},
                                    {"Database (LDIF file)...", "enabled"}},
                                   shown),
                  "");
        const struct {
            const char* item;
            const char* title;
        } opened[] = {{"Database (vCard file)...", "Select vCard file for Import Database."},
                      {"Database (LDIF file)...", "Select LDIF file for Import Database."}};
        for (const auto& o : opened) {
            SCOPED_TRACE(o.item);
            const size_t before = Edges().files.requests.size();
            Edges().files.script.push_back({std::nullopt, {}}); // the chooser cancelled
            ChooseMenu(&Main(), {QStringLiteral("File"), import, QString::fromLatin1(o.item)});
            Settle();
            ASSERT_EQ(Edges().files.requests.size(), before + 1) << "no file chooser";
            EXPECT_EQ(Edges().files.requests.back().title, o.title);
        }
        EXPECT_TRUE(doc->IsBulkMailMode());
    });
}

// ---- The Quick Database Report on the PDF printer ----

TEST_F(Journey, TheQuickReportGoesBesideTheDatabaseAndAsksBeforeReplacing)
{
    const QString records = ScratchFile(QStringLiteral("records.txt"));
    {
        QFile f(records);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("\t\tAda\tLovelace\r\n\t\tAlan\tTuring\r\n") > 0);
    }
    ExpectStartingNewLabelCancelled();
    const QString database = ScratchFile(QStringLiteral("people.dbl"));
    const QString pdf = ScratchFile(QStringLiteral("people.pdf"));
    RunProgram([&] {
        NewDatabase(database);
        ImportDelimited(records);
        const QStringList quickReport{QStringLiteral("File"), QStringLiteral("Print"), QStringLiteral("Quick Database Report...")};
        ExpectDialog("CDlgDBReport", [](QDialog& d) { ClickControl(&d, FwDialog::IdOk); });
        ChooseMenu(&Main(), quickReport);
        ASSERT_TRUE(QFile::exists(pdf)) << "no PDF beside the database";
        EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Lovelace"))) << PdfText(pdf).toStdString();
        EXPECT_NE(Main().StatusBar()->MessageText().find(plat::ToCp1252(pdf)), std::string::npos)
            << "the status bar says " << Main().StatusBar()->MessageText();

        // Again: No keeps the file that is there, Yes replaces it.
        const QByteArray first = FileBytes(pdf);
        ExpectDialog("CDlgDBReport", [](QDialog& d) { ClickControl(&d, FwDialog::IdOk); });
        ExpectAlert(plat::kAnswerNo, "already exists");
        ChooseMenu(&Main(), quickReport);
        EXPECT_EQ(FileBytes(pdf), first) << "the file was replaced after No";
        {
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("older") == 5);
        }
        ExpectDialog("CDlgDBReport", [](QDialog& d) { ClickControl(&d, FwDialog::IdOk); });
        ExpectAlert(plat::kAnswerYes, "already exists");
        ChooseMenu(&Main(), quickReport);
        EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Turing"))) << "the file was not replaced after Yes";
    });
}

} // namespace
} // namespace journey
