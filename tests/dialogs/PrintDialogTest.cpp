// The print dialog with its label options, First Label and Change Database, scripted; and the
// print run through it on a test printer.
#include "dialogs/RunPrintDialog.h"
#include "database/DbDocumentLink.h"
#include "database/OpenDatabaseList.h"
#include "dialogs/ChangeDBto.h"
#include "dialogs/FirstLabel.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/PrintRun.h"
#include "dialogs/SheetPreview.h"
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "platform/ImagePrintDevice.h"
#include "platform/PrinterSetup.h"
#include "tests/common/TestUtil.h"
#include "tests/dialogs/PrintTestSheets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace plat;

namespace {

// A database with a path and nothing behind it: no engine, no shown records, and sorts and field
// searches that answer 0. That is enough for the print dialog, which shows the last part of the
// path, and it makes a run over it one without records.
class FakeDatabase : public DbDocumentLink {
public:
    explicit FakeDatabase(std::string path) : path_(std::move(path)) {}
    DatabaseEngine* Engine() override { return nullptr; }
    std::string PathName() const override { return path_; }
    int32 ShownRecordCount() override { return 0; }
    int32 Sort(int32, int32) override { return 0; }
    int32 FindFieldAtEntryPosition(int32) override { return 0; }

private:
    std::string path_;
};

// Tries the kinds of control in turn, radio buttons and check boxes being found as abstract
// buttons. An id with no such control gives "(no control)", so a comparison fails with readable
// text instead of going through a null pointer.
std::string Text(QDialog& d, int id)
{
    if (auto* b = FwControl<QAbstractButton>(&d, id)) return b->text().toStdString();
    if (auto* l = FwControl<QLabel>(&d, id)) return l->text().toStdString();
    if (auto* e = FwControl<QLineEdit>(&d, id)) return e->text().toStdString();
    return "(no control)";
}

// Asks isHidden and not isVisible, because a child of a window that is not on the screen is never
// visible, while isHidden tells whether the control itself was hidden. The control must exist: the
// pointer is not checked.
bool Hidden(QDialog& d, int id) { return FwFindControl(&d, id)->isHidden(); }

// Types into an edit as the keyboard does.
void Type(QDialog& d, int id, const QString& text)
{
    QLineEdit* edit = FwControl<QLineEdit>(&d, id);
    // The first key replaces the selection, so the old text goes. An empty text sends no key and
    // so leaves the edit as it was.
    edit->selectAll();
    for (QChar c : text) {
        // Key events make the edit emit textEdited, which setText does not, so code that reacts to
        // typing runs here too. The edit inserts the event's text, which is why the key code can
        // stay unknown.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

// Qt ignores click() on a disabled button, so whatever enables the button has to happen first.
// When the click opens a second dialog, the call returns after that dialog has ended.
void Click(QDialog& d, int id) { FwControl<QPushButton>(&d, id)->click(); }

class PrintDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an earlier test of the same process may have left in the globals.
        Reset();
        // At 72 dpi a pixel is a point, so this is a Letter sheet of 612 x 792 pixels. The record
        // is kept to see later which jobs reached the printer.
        record = fake.printers.AddImage("Office", ImagePrinterConfig::Sheet(612, 792, 72, 72));
        request.copies = 1;
        request.labelType.across = 3;
        request.labelType.down = 10;
    }
    // Runs after the test body, when the databases registered there as locals are gone, so the
    // list must not keep their pointers.
    void TearDown() override { Reset(); }
    static void Reset()
    {
        OpenDatabaseList = OpenDatabaseSlots{};
        CurrentDatabase = nullptr;
        PrintWithoutDatabase = UseReturnAddress = PrintingBulkMailLabels = false;
    }

    // Members are destroyed in reverse order: the request, with any printer context it holds, goes
    // first, and the fake printers go last.
    ScopedFakePrinters fake;
    std::shared_ptr<ImagePrintRecord> record;
    FwScopedModalScript script;
    ScopedAlertRecorder alerts;
    PrintRequest request;
};

} // namespace

TEST_F(PrintDialog, OneOpenDatabaseShowsItsNameAndTheRecordTexts)
{
    FakeDatabase db("/data/people/addr.dbl");
    // The first database in an emptied list gets number 1, the number the request names below.
    RegisterOpenDatabase(&db);
    SelectOpenDatabase(1);
    request.databaseNumber = 1;
    // The answer has to be queued before the dialog opens. The function runs while the dialog is
    // open, and what it returns is the button that ends it.
    script.runner.AnswerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Print");
        EXPECT_EQ(Text(d, CDlgPrint::IdAll), "All Records");
        EXPECT_EQ(Text(d, CDlgPrint::IdRange), "Records");
        EXPECT_EQ(Text(d, CDlgPrint::IdDatabaseLabel), "Database :");
        EXPECT_EQ(Text(d, CDlgPrint::IdDatabaseName), "addr.dbl");
        EXPECT_EQ(Text(d, CDlgPrint::IdSkipCards), "Skip cards");
        EXPECT_FALSE(Hidden(d, CDlgPrint::IdChangeDatabase));
        EXPECT_TRUE(FwControl<QRadioButton>(&d, CDlgPrint::IdAll)->isChecked());
        return FwDialog::IdOk;
    });
    ASSERT_EQ(RunPrintDialog(request), FwDialog::IdOk);
    EXPECT_EQ(PrintDialogRequest, &request);
    // Both bounds at 0 stand for everything; a chosen range puts its own numbers here, such as 5
    // and 12.
    EXPECT_EQ(request.firstLabel, 0) << "All";
    EXPECT_EQ(request.lastLabel, 0);
    EXPECT_EQ(request.copies, 1);
    // OK leaves a printer context in the request. The assertion stops the test before the next
    // line would go through a null pointer.
    ASSERT_NE(request.printerDC, nullptr);
    EXPECT_NE(request.printerDC->Printer(), nullptr);

    // A database number of no open database says so.
    request.databaseNumber = 4;
    script.runner.AnswerDialog([](QDialog& d) {
        EXPECT_EQ(Text(d, CDlgPrint::IdDatabaseName), "No database is choosen");
        return FwDialog::IdCancel;
    });
    EXPECT_EQ(RunPrintDialog(request), FwDialog::IdCancel);
}

TEST_F(PrintDialog, PrintingWithoutADatabaseHidesTheDatabaseLine)
{
    request.withoutDatabase = 1;
    script.runner.AnswerDialog([](QDialog& d) {
        EXPECT_TRUE(Hidden(d, CDlgPrint::IdDatabaseLabel));
        EXPECT_TRUE(Hidden(d, CDlgPrint::IdDatabaseName));
        EXPECT_TRUE(Hidden(d, CDlgPrint::IdChangeDatabase));
        // Skipping cards concerns the sheet and not the data, so this button stays when the
        // database controls go.
        EXPECT_FALSE(Hidden(d, CDlgPrint::IdSkipCards));
        EXPECT_EQ(Text(d, CDlgPrint::IdAll), "All");
        EXPECT_EQ(Text(d, CDlgPrint::IdRange), "Labels");
        return FwDialog::IdCancel;
    });
    EXPECT_EQ(RunPrintDialog(request), FwDialog::IdCancel);
}

TEST_F(PrintDialog, TypedBoundsChooseTheRangeAndAreChecked)
{
    script.runner.AnswerDialog([](QDialog& d) {
        Type(d, CDlgPrint::IdFrom, "5");
        EXPECT_TRUE(FwControl<QRadioButton>(&d, CDlgPrint::IdRange)->isChecked()) << "typing chooses the range";
        Type(d, CDlgPrint::IdTo, "40000");
        Type(d, CDlgPrint::IdCopies, "2");
        // OnOK is called directly, not returned, so that the script still has the open dialog
        // after the refusal and can correct the value.
        static_cast<FwDialog&>(d).OnOK();
        EXPECT_FALSE(static_cast<FwDialog&>(d).Ended()) << "beyond 32761";
        Type(d, CDlgPrint::IdTo, "12");
        // The upper bound is back in range at 12, so only the copies, 1000 against a limit of 999,
        // can cause this refusal.
        Type(d, CDlgPrint::IdCopies, "1000");
        static_cast<FwDialog&>(d).OnOK();
        EXPECT_FALSE(static_cast<FwDialog&>(d).Ended()) << "more than 999 copies";
        Type(d, CDlgPrint::IdCopies, "2");
        return FwDialog::IdOk;
    });
    ASSERT_EQ(RunPrintDialog(request), FwDialog::IdOk);
    EXPECT_EQ(request.firstLabel, 5);
    EXPECT_EQ(request.lastLabel, 12);
    EXPECT_EQ(request.copies, 2);
    // Each of the two refusals shows an alert. The first is about the range, because the copies
    // were a valid 2 at that time.
    ASSERT_GE(alerts.recorder.shown.size(), 2u);
    const std::string& message = alerts.recorder.shown[0].text;
    EXPECT_NE(message.find("from 0 to 32761"), std::string::npos) << message;
}

TEST_F(PrintDialog, NoPrinterAtAllOpensNothing)
{
    // The inner set takes the place of the fixture's until the test ends, so the Office printer is
    // not found.
    ScopedFakePrinters none;
    EXPECT_EQ(RunPrintDialog(request), 0);
    EXPECT_TRUE(script.runner.shownDialogs.empty());
}

TEST_F(PrintDialog, PrintToFileWritesAPdfOfTheChosenName)
{
    pmltest::TempDir dir;
    const std::string target = dir.FileStd("out.pdf");
    RecordingFilePicker picker;
    // The former picker is kept to be put back, since the new one is a local of this test.
    FilePicker* old = SetFilePicker(&picker);
    picker.Answer(target);
    script.runner.AnswerDialog([](QDialog& d) {
        auto* toFile = FwControl<QAbstractButton>(&d, CDlgPrint::IdPrintToFile);
        EXPECT_TRUE(toFile->isEnabled()) << "a queue may print to a file";
        EXPECT_FALSE(FwFindControl(&d, CDlgPrint::IdBrowse)->isEnabled());
        // Checking the box enables Browse. In the other order the click on Browse would do nothing
        // and the picker would get no request.
        toFile->click();
        Click(d, CDlgPrint::IdBrowse);
        return FwDialog::IdOk;
    });
    ASSERT_EQ(RunPrintDialog(request), FwDialog::IdOk);
    SetFilePicker(old);
    ASSERT_EQ(picker.requests.size(), 1u);
    // The picker is asked for a name to save under, not for a file to open.
    EXPECT_FALSE(picker.requests[0].open);
    // Office is an image printer, yet the context holds a PDF device: printing to a file changes
    // the device. For any other device the cast gives null.
    auto* pdf = dynamic_cast<PdfPrintDevice*>(request.printerDC->Printer());
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->Target(), target);
}

TEST_F(PrintDialog, ChangeDatabaseListsTheOpenDatabasesAndStoresTheChoice)
{
    FakeDatabase a("/x/first.dbl"), b("/y/second.dbl");
    RegisterOpenDatabase(&a);
    RegisterOpenDatabase(&b);
    request.databaseNumber = 1;
    // Answers are used in the order the dialogs open: this one for the print dialog, the next for
    // Change Database, which opens inside the click. Both must be queued before the run.
    script.runner.AnswerDialog([](QDialog& d) {
        Click(d, CDlgPrint::IdChangeDatabase);
        EXPECT_EQ(Text(d, CDlgPrint::IdDatabaseName), "second.dbl");
        return FwDialog::IdCancel;
    });
    script.runner.AnswerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Change Database");
        auto* list = FwControl<QComboBox>(&d, CDlgChangeDBto::IdDatabases);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0).toStdString(), "first.dbl");
        EXPECT_EQ(list->currentIndex(), 0) << "the held database";
        list->setCurrentIndex(1);
        return FwDialog::IdOk;
    });
    RunPrintDialog(request);
    // List rows count from 0 and database numbers from 1, so row 1 is database 2.
    EXPECT_EQ(request.databaseNumber, 2) << "kept in the request even when the print dialog is cancelled";

    // With no open database the list is empty; OK stores 0 and the name line stays.
    Reset();
    script.runner.AnswerDialog([](QDialog& d) {
        const std::string before = Text(d, CDlgPrint::IdDatabaseName);
        Click(d, CDlgPrint::IdChangeDatabase);
        EXPECT_EQ(Text(d, CDlgPrint::IdDatabaseName), before);
        return FwDialog::IdCancel;
    });
    script.runner.AnswerDialog([](QDialog& d) {
        EXPECT_EQ(FwControl<QComboBox>(&d, CDlgChangeDBto::IdDatabases)->count(), 0);
        return FwDialog::IdOk;
    });
    RunPrintDialog(request);
    // The request held 2 until now, so this 0 was stored by the OK. It fits the same counting: an
    // empty combo box has row -1, and one more is 0.
    EXPECT_EQ(request.databaseNumber, 0);
}

TEST_F(PrintDialog, TheFirstLabelAndCopiesOfOneRunAreOfferedAtTheNext)
{
    CPrintDoc print(nullptr);
    FakeSheets sheets;
    // The run works on the print object's request, which outlives a single PrintLabels call; that
    // is how the choices reach the second call below.
    CPrintRun run(print, sheets);
    print.request.labelType.across = 3;
    print.request.labelType.down = 10;
    // No database is open here. Without this flag the run would look for records and end as the
    // one over an empty database does.
    PrintWithoutDatabase = true;

    script.runner.AnswerDialog([](QDialog& d) {
        EXPECT_EQ(Text(d, CDlgPrint::IdCopies), "1") << "a new print object asks for one copy";
        // Opens First Label, which takes the second answer, and only then are the copies typed.
        Click(d, CDlgPrint::IdSkipCards);
        Type(d, CDlgPrint::IdCopies, "3");
        return FwDialog::IdOk;
    });
    script.runner.AnswerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "First Label");
        CPreviewWnd2* preview = static_cast<CDlgFirstLabel&>(d).Preview();
        EXPECT_EQ(preview->Label().across, 3);
        // What a click in the second cell of the first row chooses.
        preview->SetFirstLabelPicking(preview->Label(), 2, 1);
        return FwDialog::IdOk;
    });
    EXPECT_EQ(run.PrintLabels(), kPrintOk);
    EXPECT_EQ(print.request.firstLabelColumn, 2);
    EXPECT_EQ(print.request.firstLabelRow, 1);
    EXPECT_EQ(print.request.copies, 3);
    EXPECT_EQ(print.request.printerDC, nullptr) << "the context goes with the run";
    ASSERT_EQ(sheets.calls.size(), 3u) << "one sheet of the active label, three copies";
    EXPECT_EQ(sheets.calls[0].column, 2);
    EXPECT_EQ(sheets.calls[0].firstLabel, 1);
    // Labels 1 to 30 are a full sheet of 3 x 10. The starting cell is passed beside them as column
    // and row and does not shift these bounds.
    EXPECT_EQ(sheets.calls[0].lastLabel, 30);
    EXPECT_TRUE(sheets.screenDrawing) << "back on after the job";
    // Three copies are three sheets within one job, not three jobs.
    EXPECT_EQ(record->jobsDelivered, 1);
    EXPECT_TRUE(alerts.recorder.shown.empty());

    script.runner.AnswerDialog([](QDialog& d) {
        EXPECT_EQ(Text(d, CDlgPrint::IdCopies), "3");
        Click(d, CDlgPrint::IdSkipCards);
        return FwDialog::IdCancel;
    });
    // The new dialog's preview starts with the cell picked in the first run, column 2 and row 1,
    // although nothing is picked here.
    script.runner.AnswerDialog([](QDialog& d) {
        int32 column = 0, row = 0;
        static_cast<CDlgFirstLabel&>(d).Preview()->GetFirstLabel(&column, &row);
        EXPECT_EQ(column, 2);
        EXPECT_EQ(row, 1);
        return FwDialog::IdCancel;
    });
    EXPECT_EQ(run.PrintLabels(), kPrintDialogCancelled);
    EXPECT_EQ(record->jobsDelivered, 1) << "a cancelled dialog prints nothing";
}

TEST_F(PrintDialog, ARunOverNoRecordsPrintsNothingAndSaysSo)
{
    FakeDatabase empty("/data/empty.dbl");
    RegisterOpenDatabase(&empty);
    SelectOpenDatabase(1);
    CPrintDoc print(nullptr);
    FakeSheets sheets;
    CPrintRun run(print, sheets);
    script.runner.AnswerDialog(FwDialog::IdOk);
    // Having nothing to print is not an error for the caller; the user learns of it from the
    // information alert.
    EXPECT_EQ(run.PrintLabels(), kPrintOk);
    EXPECT_TRUE(sheets.calls.empty());
    EXPECT_TRUE(record->log.empty()) << "no job was started";
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().icon, AlertIcon::Information);
}

TEST_F(PrintDialog, AStartDocFailureThroughTheRunShowsTheMinusOneAlert)
{
    // The printer can still be chosen and the dialog still ends with OK; the failure comes only
    // when the job is started.
    fake.printers.Config("Office")->failStartDoc = true;
    CPrintDoc print(nullptr);
    FakeSheets sheets;
    CPrintRun run(print, sheets);
    PrintWithoutDatabase = true;
    script.runner.AnswerDialog(FwDialog::IdOk);
    EXPECT_EQ(run.PrintLabels(), kPrintOk) << "the user has been told";
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    // The job's -1, and under it why the printer could not start it (the fake's access denied).
    EXPECT_EQ(alerts.recorder.Last().text,
              "Error while printing. [-1]  \nYou do not have permission to use this file or folder.");
}

TEST_F(PrintDialog, AFirstLabelKeptOutsideTheLabelTypeStartsAtTheFirstCell)
{
    CPrintDoc print(nullptr);
    FakeSheets sheets; // 3 x 10
    CPrintRun run(print, sheets);
    PrintWithoutDatabase = true;
    print.request.firstLabelColumn = 4; // kept from a run on a 4-across type
    print.request.firstLabelRow = 2;
    script.runner.AnswerDialog(FwDialog::IdOk);
    EXPECT_EQ(run.PrintLabels(), kPrintOk);
    ASSERT_EQ(sheets.calls.size(), 1u);
    EXPECT_EQ(sheets.calls[0].column, 1);
    // Row 2 would fit in 10 rows, but column 4 does not fit in 3, and the whole cell goes back to
    // 1, 1, not just the column.
    EXPECT_EQ(sheets.calls[0].row, 1);
    EXPECT_EQ(sheets.calls[0].skip, 0);
    // The corrected cell is also written back to the request, so the next dialog offers it too.
    EXPECT_EQ(print.request.firstLabelColumn, 1);
}

TEST_F(PrintDialog, ARefusedBulkMailPreparationPrintsNothingAndSaysNothing)
{
    CPrintDoc print(nullptr);
    FakeSheets sheets;
    CPrintRun run(print, sheets);
    PrintingBulkMailLabels = true; // and no database to sort
    script.runner.AnswerDialog(FwDialog::IdOk);
    EXPECT_EQ(run.PrintLabels(), kPrintOk);
    // The run ends before a sheet is drawn or a job is started.
    EXPECT_TRUE(sheets.calls.empty());
    EXPECT_TRUE(record->log.empty());
    // Unlike the run over no records, this one shows no alert of its own.
    EXPECT_TRUE(alerts.recorder.shown.empty());
    EXPECT_EQ(print.request.printerDC, nullptr);
}

// With no file named, the PDF printer's file is the request's, shown in the empty file field;
// when it is there already, OK asks first: No keeps the dialog open, Yes prints over it.
TEST_F(PrintDialog, ThePdfPrintersFileIsShownAndOneThatIsThereIsReplacedOnlyOnYes)
{
    fake.printers.AddPdf();
    pmltest::TempDir dir;
    request.pdfFile = dir.FileStd("party.pdf");
    // Finds the printer by name, because its row depends on which printers were added.
    auto choosePdf = [](QDialog& d) {
        auto* names = FwControl<QComboBox>(&d, CDlgPrint::IdPrinterName);
        static_cast<CDlgPrint&>(d).SelectPrinter(names->findText(QString::fromLatin1(kPdfPrinterName)));
    };
    script.runner.AnswerDialog([&](QDialog& d) {
        choosePdf(d);
        auto* file = FwControl<QLineEdit>(&d, CDlgPrint::IdFileName);
        EXPECT_TRUE(file->text().isEmpty());
        EXPECT_EQ(file->placeholderText().toStdString(), request.pdfFile);
        return FwDialog::IdOk;
    });
    ASSERT_EQ(RunPrintDialog(request), FwDialog::IdOk);
    EXPECT_TRUE(alerts.recorder.shown.empty()) << "nothing to replace";
    const auto* pdf = dynamic_cast<PdfPrintDevice*>(request.printerDC->Printer());
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->Target(), request.pdfFile);

    // Puts a file under the chosen name, so that the second OK has something to replace.
    ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(request.pdfFile), {'o', 'l', 'd'}));
    script.runner.AnswerDialog([&](QDialog& d) {
        choosePdf(d);
        auto& print = static_cast<CDlgPrint&>(d);
        // This No answers the question raised by the OnOK below; the Yes is queued afterwards for
        // the OK that the script returns.
        alerts.recorder.Answer(kAnswerNo);
        print.OnOK();
        EXPECT_FALSE(print.Ended()) << "No keeps the dialog open";
        alerts.recorder.Answer(kAnswerYes);
        return FwDialog::IdOk;
    });
    ASSERT_EQ(RunPrintDialog(request), FwDialog::IdOk);
    ASSERT_EQ(alerts.recorder.shown.size(), 2u);
    EXPECT_EQ(alerts.recorder.Last().text, request.pdfFile + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(alerts.recorder.Last().buttons, AlertButtons::YesNo);
}

// The PDF printer's page is the paper of the label type's stock: A4 where its category says so,
// else Letter, unless only A4 holds its labels.
TEST(PdfPaper, TheLabelTypesStockIsThePage)
{
    // Lengths are in inches. The left margin is always 0.25 and counts towards the width the
    // labels need.
    auto type = [](const char* category, double width, double height, double top, int32 across, int32 down) {
        TLabel_2 t;
        SetLabelText(t.category, kLabelCategorySize, category);
        t.unit = kUnitInches;
        t.width = width;
        t.height = height;
        t.topMargin = top;
        t.leftMargin = 0.25;
        t.across = across;
        t.down = down;
        return t;
    };
    const double mm = 1 / 25.4;
    // The custom types are decided by size. Ten labels of 1.14 under a margin of 0.2 need 11.6
    // inches, more than Letter's 11 but within A4's 11.69. Three of 2.75 beside 0.25 need 8.5,
    // which Letter has and A4, at 8.27, has not. When neither paper holds the labels, or a length
    // is no number, Letter stays.
    const struct {
        const char* what;
        TLabel_2 label;
        QPageSize::PageSizeId page;
    } cases[] = {
        {"address labels", type("Address Labels", 4, 1, 0.5, 2, 10), QPageSize::Letter},
        {"address labels (A4)", type("Address Labels (A4)", 70 * mm, 37 * mm, 0.5 * mm, 3, 8), QPageSize::A4},
        {"a custom type taller than Letter", type("Custom", 2, 1.14, 0.2, 3, 10), QPageSize::A4},
        {"a custom type wider than A4", type("Custom", 2.75, 1, 0.5, 3, 10), QPageSize::Letter},
        {"a label larger than any paper (tiled)", type("Custom", 20, 30, 0, 1, 1), QPageSize::Letter},
        {"lengths that are no numbers", type("Custom", std::nan(""), 1, 0.5, 2, 10), QPageSize::Letter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPageLayout layout = LabelSheetLayout(c.label);
        EXPECT_EQ(layout.pageSize().id(), c.page);
        EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
        // The layout has no margins of its own.
        EXPECT_EQ(layout.margins(), QMarginsF());
    }
}
