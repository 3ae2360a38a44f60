// A command that walks the records (a merged print of all records or of a range, Print Preview,
// bulk-mail labels, the Quick Report) leaves the database on the record the form shows: the
// user's next step acts on that record, as the database file read after closing shows. Also the
// same on a full disk with Save As as the store, where the store that cannot be made writes
// nothing.
#include "database/DatabaseFieldTable.h"
#include "database/DbRecordBuffer.h"
#include "database/RecordFileIo.h"
#include "dbui/DlgBulkMailSort.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/PrintPreview.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/PeopleSteps.h"

#include <QFile>
#include <QLineEdit>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace journey {
namespace {

// The people of the address book, typed in this order (Cole's record first in the file, Adams's
// last), listed by last name.
const std::vector<Person> kPeople = {{"Cid", "Cole", "Albany"}, {"Bob", "Baker", "Boston"}, {"Ann", "Adams", "Yuma"}};

std::string Named(const std::string& first, const std::string& last, const std::string& city)
{
    return first + " " + last + " " + city;
}

std::vector<std::string> Names(const std::vector<Person>& people)
{
    std::vector<std::string> out;
    for (const Person& p : people) out.push_back(Named(p.first, p.last, p.city));
    std::sort(out.begin(), out.end());
    return out;
}

// The records the database file holds (neither deleted nor blank), as "first last city", sorted;
// "(unreadable)" when the file cannot be read or a record in it is damaged.
std::vector<std::string> RecordsInFile(const QString& path)
{
    // Read from a copy: the program holds the file of an open database unshared.
    const QString copy = path + QStringLiteral(".read");
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) return {"(unreadable)"};
    std::vector<std::string> out;
    plat::FileHandle h = plat::kInvalidFileHandle;
    int64 size = 0;
    if (plat::OpenFile(plat::ToCp1252(copy), plat::kAccessRead, plat::FileCreation::OpenExisting, h) != 0 ||
        plat::FileSize(h, size) != 0) {
        plat::CloseFile(h);
        QFile::remove(copy);
        return {"(unreadable)"};
    }
    RecordScanner scanner(h, kFirstRecordOffset, int32(size));
    auto image = std::vector<uint8>(size_t(kMaxRecordSize));
    DbRecordBuffer record;
    for (int32 offset = 0;;) {
        const RecordScanner::Result r = scanner.Next(image.data(), kMaxRecordSize, &offset);
        if (r == RecordScanner::kEnd) break;
        if (r != RecordScanner::kRecord) {
            out = {"(unreadable)"};
            break;
        }
        record.AssignImage(image.data(), kMaxRecordSize, false);
        if (record.HasFlag(kRecordDeleted) || record.HasFlag(kRecordBlank)) continue;
        out.push_back(Named(std::string(record.FieldText(kFieldFirstName)),
                            std::string(record.FieldText(kFieldLastName)), std::string(record.FieldText(kFieldCity))));
    }
    plat::CloseFile(h);
    QFile::remove(copy);
    std::sort(out.begin(), out.end());
    return out;
}

class RecordWalks : public Journey {
public:
    // The journey's own steps, for the table's walks and steps.
    using Journey::ActiveLabelDoc;
    using Journey::ChooseFileNext;
    using Journey::CloseActiveWindow;
    using Journey::ExpectAlert;
    using Journey::ExpectDialog;
    using Journey::ExpectStartingNewLabelCancelled;
    using Journey::ImportDelimited;
    using Journey::Main;
    using Journey::NewDatabase;
    using Journey::NewLabel;
    using Journey::OpenDatabase;
    using Journey::RunProgram;
    using Journey::ScratchFile;

    QLineEdit* Field(const char* caption)
    {
        return qobject_cast<QLineEdit*>(FieldByCaption(&Main(), QString::fromLatin1(caption)));
    }
    std::string Shown(const char* caption)
    {
        QLineEdit* field = Field(caption);
        return field ? field->text().toStdString() : std::string("(no field)");
    }
    int32 RowOf(const std::string& last) { return ListedRow(Main(), last); }
    void ClickRow(const std::string& last)
    {
        ClickListedRow(Main(), last);
        ASSERT_EQ(Shown("LastName"), last) << "the click did not show " << last;
    }
    // The other of the two windows (Ctrl+Tab), once it is active.
    void ToLabelWindow() { journey::ToLabelWindow(Main()); }
    void ToDatabaseWindow() { journey::ToDatabaseWindow(Main()); }
    // Enter in the form, from its FirstName field.
    void EnterInForm()
    {
        Click(Field("FirstName"));
        Key(Qt::Key_Return);
        Settle();
    }
    // The print dialog on the PDF printer into `pdf`, all records or from..to, and then the
    // dialogs `next` expects; waits for the file.
    void PrintToPdf(const QString& pdf, int from, int to, const std::function<void()>& open,
                    const std::function<void()>& next = {})
    {
        ExpectDialog("CDlgPrint", [pdf, from, to](QDialog& d) {
            ChooseInCombo(FwFindControl(&d, CDlgPrint::IdPrinterName), QStringLiteral("PDF file"));
            TypeInto(FwFindControl(&d, CDlgPrint::IdFileName), pdf);
            if (from > 0) {
                ClickButtonMark(&d, CDlgPrint::IdRange);
                TypeInto(FwFindControl(&d, CDlgPrint::IdFrom), QString::number(from));
                TypeInto(FwFindControl(&d, CDlgPrint::IdTo), QString::number(to));
            }
            ClickControl(&d, FwDialog::IdOk);
        });
        if (next) next();
        open();
        EXPECT_TRUE(WaitUntil([&] { return QFile::exists(pdf); })) << "no PDF at " << pdf.toStdString();
        Settle();
    }
};

// A command that walks the records, from the database window (Adams shown) back to it.
struct Walk {
    const char* name;
    std::function<void(RecordWalks& j, const QString& database)> run;
};

// The user's step on Adams's record: part of it before the walk, part after, and what it makes of
// the people; `afterCheck` looks at the form once it is done.
struct Step {
    const char* name;
    std::function<void(RecordWalks& j)> before;
    std::function<void(RecordWalks& j)> after;
    std::function<void(std::vector<Person>& people)> expect;
    std::function<void(RecordWalks& j)> afterCheck;
};

std::vector<Step> Steps()
{
    return {
        {"Enter after an edit", [](RecordWalks& j) { TypeInto(j.Field("FirstName"), QStringLiteral("Anna")); },
         [](RecordWalks& j) { j.EnterInForm(); }, [](std::vector<Person>& p) { p[2].first = "Anna"; }, nullptr},
        {"Delete Record", nullptr,
         [](RecordWalks& j) {
             j.ExpectAlert(plat::kAnswerOk, "Delete Record");
             Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
             Settle();
         },
         [](std::vector<Person>& p) { p.erase(p.begin() + 2); }, nullptr},
        {"Duplicate Record", nullptr,
         [](RecordWalks&) {
             Key(Qt::Key_D, Qt::ControlModifier);
             Settle();
         },
         [](std::vector<Person>& p) { p.push_back(p[2]); }, nullptr},
        {"Next Record", nullptr,
         [](RecordWalks& j) {
             ChooseMenu(&j.Main(), {QStringLiteral("Record"), QStringLiteral("Next Record")});
         },
         [](std::vector<Person>&) {},
         [](RecordWalks& j) { EXPECT_EQ(j.Shown("LastName"), "Baker") << "Next Record did not go on from Adams"; }},
        {"Undo Duplicate Record",
         [](RecordWalks&) {
             Key(Qt::Key_D, Qt::ControlModifier);
             Settle();
         },
         [](RecordWalks& j) {
             ChooseMenu(&j.Main(), {QStringLiteral("Edit"), QStringLiteral("Undo Duplicate Record")});
         },
         [](std::vector<Person>&) {}, nullptr},
        {"Undo Clear All Fields",
         [](RecordWalks& j) {
             ChooseMenu(&j.Main(), {QStringLiteral("Record"), QStringLiteral("Clear All Fields")});
         },
         [](RecordWalks& j) {
             ChooseMenu(&j.Main(), {QStringLiteral("Edit"), QStringLiteral("Undo Clear All Fields")});
             j.EnterInForm();
         },
         [](std::vector<Person>&) {}, nullptr},
    };
}

// Each walk with each step, each on an address book of its own: after the step the file, read
// once the program has closed it, holds exactly what the step makes of the people, and the
// database opened again lists them.
void RunTable(RecordWalks& j, const Walk& walk)
{
    const std::vector<Step> steps = Steps();
    std::vector<QString> paths;
    j.ExpectStartingNewLabelCancelled();
    j.RunProgram([&] {
        j.NewLabel(QStringLiteral("2100"));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const QString path =
                j.ScratchFile(QString::fromLatin1(step.name).replace(u' ', u'_') + QStringLiteral(".dbl"));
            paths.push_back(path);
            j.NewDatabase(path);
            TypePeople(j.Main(), kPeople);
            ASSERT_EQ(RecordList(j.Main())->ItemCount(), 3);
            j.ClickRow("Adams");
            if (step.before) step.before(j);
            walk.run(j, path);
            ASSERT_TRUE(ActiveDatabase(j.Main())) << "not back in the database window";
            step.after(j);
            if (step.afterCheck) step.afterCheck(j);
            std::vector<Person> expected = kPeople;
            step.expect(expected);
            j.CloseActiveWindow();
            // Opened again, it lists the people the step leaves.
            j.OpenDatabase(path);
            ASSERT_TRUE(ActiveDatabase(j.Main()));
            EXPECT_EQ(RecordList(j.Main())->ItemCount(), int32(expected.size()));
            j.CloseActiveWindow();
        }
    });
    for (size_t i = 0; i < steps.size() && i < paths.size(); ++i) {
        std::vector<Person> expected = kPeople;
        steps[i].expect(expected);
        EXPECT_EQ(RecordsInFile(paths[i]), Names(expected)) << walk.name << ", then " << steps[i].name;
    }
}

// Labels merged with the database printed from the label window (Ctrl+P) to a PDF file beside
// it: all records (from 0), or from..to.
Walk MergedPrint(const char* name, int from, int to)
{
    return {name, [from, to](RecordWalks& j, const QString& database) {
                j.ToLabelWindow();
                j.PrintToPdf(database + QStringLiteral(".%1-%2.pdf").arg(from).arg(to), from, to,
                             [] { Key(Qt::Key_P, Qt::ControlModifier); });
                j.ToDatabaseWindow();
            }};
}

TEST_F(RecordWalks, PrintingAllRecordsLeavesTheDatabaseOnTheRecordShown)
{
    RunTable(*this, MergedPrint("Print All", 0, 0));
}

TEST_F(RecordWalks, PrintingARangeLeavesTheDatabaseOnTheRecordShown)
{
    RunTable(*this, MergedPrint("Print 1 to 2", 1, 2));
}

TEST_F(RecordWalks, PrintPreviewLeavesTheDatabaseOnTheRecordShown)
{
    RunTable(*this, {"Print Preview", [](RecordWalks& j, const QString&) {
                         j.ToLabelWindow();
                         j.ExpectDialog("CDlgPrintPreview", [](QDialog& d) {
                             // The sheet drawn with its labels, a record each.
                             auto* sample = d.findChild<CPrintPreviewSample*>();
                             ASSERT_TRUE(sample);
                             ScreenImage(sample);
                             Key(Qt::Key_Escape);
                         });
                         ChooseMenu(&j.Main(), {QStringLiteral("File"), QStringLiteral("Print Preview")});
                         Settle();
                         j.ToDatabaseWindow();
                     }});
}

TEST_F(RecordWalks, TheQuickReportLeavesTheDatabaseOnTheRecordShown)
{
    RunTable(*this, {"Quick Database Report", [](RecordWalks& j, const QString& database) {
                         const QString pdf = database.left(database.size() - 4) + QStringLiteral(".pdf");
                         j.ExpectDialog("CDlgDBReport", [](QDialog& d) { ClickControl(&d, FwDialog::IdOk); });
                         ChooseMenu(&j.Main(), {QStringLiteral("File"), QStringLiteral("Print"),
                                                QStringLiteral("Quick Database Report...")});
                         EXPECT_TRUE(WaitUntil([&] { return QFile::exists(pdf); })) << "no report";
                         Settle();
                     }});
}

// Bulk-mail labels sort the list into its presort first (storing the form), and bulk-mail mode
// then refuses edits and deletes: Enter, Delete Record and Next Record are the steps that apply.
// Next Record goes on from the record the form shows after the print, the list's first.
TEST_F(RecordWalks, BulkMailLabelsLeaveTheDatabaseOnTheRecordShown)
{
    const QString others = ScratchFile(QStringLiteral("others.txt"));
    std::vector<Person> everyone = kPeople;
    std::vector<std::string> lasts, firsts;
    {
        QFile f(others);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        // Standard Mail (A) presorts 200 records or more.
        for (int i = 0; i < 197; ++i) {
            lasts.push_back("Zed" + std::to_string(100 + i));
            firsts.push_back("First" + std::to_string(i));
            out << "\t\t" << firsts.back().c_str() << "\t" << lasts.back().c_str() << "\t\t\t" << i
                << " Main Street\tTown\tIL\t627" << QString::number(10 + i % 50) << "\r\n";
        }
    }
    for (size_t i = 0; i < lasts.size(); ++i) everyone.push_back({firsts[i].c_str(), lasts[i].c_str(), "Town"});
    struct BulkStep {
        const char* name;
        bool edit; // Anna typed over Ann before the print (the presort stores it)
        std::function<void(RecordWalks& j)> after;
    };
    const BulkStep steps[] = {
        {"Enter after an edit", true, [](RecordWalks& j) { j.EnterInForm(); }},
        {"Delete Record", false,
         [](RecordWalks&) {
             // Disabled in bulk-mail mode: the key does nothing.
             Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
             Settle();
         }},
        {"Next Record", false,
         [](RecordWalks& j) {
             CListBrowser* list = RecordList(j.Main());
             ASSERT_TRUE(list);
             const int32 shown = j.RowOf(j.Shown("LastName"));
             ASSERT_GE(shown, 0);
             ASSERT_LT(shown + 1, list->ItemCount());
             std::string next = list->RowText(shown + 1);
             ChooseMenu(&j.Main(), {QStringLiteral("Record"), QStringLiteral("Next Record")});
             EXPECT_NE(next.find(j.Shown("LastName")), std::string::npos)
                 << "Next Record went to " << j.Shown("LastName") << ", not to the row after the one shown";
         }},
    };
    std::vector<QString> paths;
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewLabel(QStringLiteral("2100"));
        for (const BulkStep& step : steps) {
            SCOPED_TRACE(step.name);
            const QString path =
                ScratchFile(QString::fromLatin1(step.name).replace(u' ', u'_') + QStringLiteral(".dbl"));
            paths.push_back(path);
            NewDatabase(path);
            TypePeople(Main(), kPeople);
            ImportDelimited(others);
            ASSERT_EQ(RecordList(Main())->ItemCount(), 200);
            ClickRow("Adams");
            if (step.edit) TypeInto(Field("FirstName"), QStringLiteral("Anna"));
            ToLabelWindow();
            // The print dialog, then the presort's.
            PrintToPdf(
                path + QStringLiteral(".bulk.pdf"), 0, 0,
                [&] {
                    ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Bulk Mail Labels...")});
                },
                [&] {
                    ExpectDialog("CDlgBulkMailSort", [](QDialog& d) {
                        ClickControl(&d, CDlgBulkMailSort::IdStandard);
                        ClickControl(&d, FwDialog::IdOk);
                    });
                });
            ToDatabaseWindow();
            ASSERT_TRUE(ActiveDatabase(Main()) && ActiveDatabase(Main())->IsBulkMailMode());
            step.after(*this);
            CloseActiveWindow();
        }
    });
    for (size_t i = 0; i < paths.size(); ++i) {
        std::vector<Person> expected = everyone;
        if (steps[i].edit) expected[2].first = "Anna";
        EXPECT_EQ(RecordsInFile(paths[i]), Names(expected)) << "bulk-mail labels, then " << steps[i].name;
    }
}

// Save As stores the form first: after a print, on a disk that cannot take the edited record's
// growth, the store fails with the disk's words and writes nothing, so the file holds exactly
// the records it held; with room the same edit is stored into Adams's record.
TEST_F(RecordWalks, SaveAsOnAFullDiskAfterAPrintWritesNothing)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    const QString copy = ScratchFile(QStringLiteral("copy.dbl"));
    const std::string longName = "Annabelle Josephine Marie"; // grows the record
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewLabel(QStringLiteral("2100"));
        NewDatabase(path);
        TypePeople(Main(), kPeople);
        ClickRow("Adams");
        TypeInto(Field("FirstName"), QString::fromStdString(longName));
        ToLabelWindow();
        PrintToPdf(ScratchFile(QStringLiteral("all.pdf")), 0, 0, [] { Key(Qt::Key_P, Qt::ControlModifier); });
        ToDatabaseWindow();
        {
            plat::ScopedFullDisk full(plat::ToCp1252(ScratchFile(QString())));
            ChooseFileNext(copy);
            ExpectAlert(plat::kAnswerOk, "I/O File error. [39]  \nThe disk is full.");
            ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Save As...")});
            Settle();
            EXPECT_EQ(Shown("FirstName"), longName) << "the form let go of the edit";
            EXPECT_EQ(RecordsInFile(path), Names(kPeople)) << "a store that failed wrote into the file";
        }
        EnterInForm();
        EXPECT_FALSE(QFile::exists(copy));
    });
    std::vector<Person> expected = kPeople;
    expected[2].first = longName.c_str();
    EXPECT_EQ(RecordsInFile(path), Names(expected));
}

} // namespace
} // namespace journey
