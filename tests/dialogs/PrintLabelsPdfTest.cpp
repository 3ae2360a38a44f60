// A whole print run of a label document merged with a database: the document's Print, the
// print dialog answered by a script, the PDF printer, and the file read back with poppler's
// pdfinfo and pdftoppm; the same run on a 72 dpi test printer gives the same pixels.
#include "database/DatabaseEngine.h"
#include "database/DatabaseFieldTable.h"
#include "database/DbRecordBuffer.h"
#include "database/OpenDatabaseList.h"
#include "dbui/DBDocument.h"
#include "dialogs/LabelCatalogue.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/PrintDoc.h"
#include "dialogs/PrintRun.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/Alerts.h"
#include "platform/Cp1252.h"
#include "platform/FileDialog.h"
#include "platform/ImagePrintDevice.h"
#include "platform/PrinterSetup.h"
#include "tests/common/TestUtil.h"
#include "tests/dialogs/MergeTestKit.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace plat;

namespace {

QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The built-in catalogue's 30-up address labels on US Letter (3 x 10, 2-5/8 x 1 inch).
bool LetterThirtyUp(TLabel_2* out, const pmltest::TempDir& dir)
{
    PathSpec spec;
    MakePathSpec(dir.FileStd("PMLabels.dat").c_str(), &spec);
    CDBLabel2 store;
    if (store.CreateFile(&spec) != 0 || store.WriteBuiltIn() != 0 || store.Load() != 0) return false;
    for (int32 i = 0; i < store.Count(); ++i) {
        const TLabel_2& l = *store.At(i);
        if (std::string(l.category) == "Address Labels" && l.across == 3 && l.down == 10) {
            out->Copy(l);
            return true;
        }
    }
    return false;
}

class PrintLabelsPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        TLabel_2 label;
        ASSERT_TRUE(LetterThirtyUp(&label, dir));
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->ApplyLabelType(label);
        doc->ComputePasteboard(false);
        doc->InitialUpdate();
        ASSERT_EQ(doc->Settings().across, 3);
        ASSERT_EQ(doc->Settings().down, 10);
        // Three boxes where the name, street and city fields go.
        for (int32 line = 0; line < 3; ++line)
            ASSERT_NE(mergetest::AddBlackBox(*doc, kFrameKindUndef, 12 + 18 * line), nullptr);

        database = mergetest::MakeCurrentDatabase(dir.FileStd("addresses.dbl"), 100, [](DbRecordBuffer& r, int32 i) {
            r.SetFieldText(kFieldLastName, "Last" + std::to_string(i));
            r.SetFieldText(kFieldStreet, std::to_string(i) + " Main Street");
            r.SetFieldText(kFieldCity, "Springfield");
        });
        ASSERT_NE(database, nullptr);
        ASSERT_EQ(GetCurrentRecordCount(), 100);

        // The first label of the run is the second cell of the first row.
        doc->PrintDoc()->request.firstLabelColumn = 2;
        doc->PrintDoc()->request.firstLabelRow = 1;
    }
    void TearDown() override
    {
        doc.reset();
        database.reset();
        Reset();
    }
    static void Reset() { mergetest::ResetDatabaseState(); }
    // Prints through the document with the dialog on the printer of that name, All Records.
    void PrintTo(const std::string& printer, const std::string& pdfFile = {})
    {
        script.runner.AnswerDialog([printer, pdfFile](QDialog& d) {
            auto* names = FwControl<QComboBox>(&d, CDlgPrint::IdPrinterName);
            static_cast<CDlgPrint&>(d).SelectPrinter(names->findText(QString::fromStdString(
                printer.empty() ? std::string(kPdfPrinterName) : printer)));
            if (!pdfFile.empty()) {
                FwControl<QLineEdit>(&d, CDlgPrint::IdFileName)->setText(FromCp1252(pdfFile));
                // Letter paper through Properties (the PDF printer follows the locale).
                FwControl<QPushButton>(&d, CDlgPrint::IdProperties)->click();
            }
            return FwDialog::IdOk;
        });
        if (!pdfFile.empty()) {
            script.runner.AnswerDialog([](QDialog& d) {
                static_cast<QPageSetupDialog&>(d).printer()->setPageSize(QPageSize(QPageSize::Letter));
                return FwDialog::IdOk;
            });
        }
        EXPECT_EQ(doc->Print(), kPrintOk);
        EXPECT_TRUE(alerts.recorder.shown.empty()) << alerts.recorder.Last().text;
    }
    // Where a label's first field box is on the page, in points.
    QPoint FieldBox(int32 column, int32 row) const
    {
        const Rect r = doc->GetCellRectAt(column, row);
        return {r.left + 10 + 60, r.top + 12 + 6};
    }

    pmltest::TempDir dir;
    std::unique_ptr<CLabelsDoc> doc;
    std::unique_ptr<CDBDocument> database;
    ScopedFakePrinters fake;
    FwScopedModalScript script;
    ScopedAlertRecorder alerts;
};

} // namespace

TEST_F(PrintLabelsPdf, HundredRecordsFromTheSecondCellGiveFourPagesAsOnTheTestPrinter)
{
    fake.printers.AddPdf();
    std::shared_ptr<ImagePrintRecord> image =
        fake.printers.AddImage("Image 72", ImagePrinterConfig::Sheet(612, 792, 72, 72));
    fake.printers.SetDefault("");

    const std::string target = dir.FileStd("labels.pdf");
    PrintTo("", target);
    const QString info = RunTool("pdfinfo", {QString::fromStdString(target)});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+4\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains("612 x 792 pts")) << info.toStdString();

    int rc = -1;
    const QString prefix = dir.File("page");
    RunTool("pdftoppm", {"-r", "72", "-aa", "no", "-aaVector", "no", "-f", "1", "-l", "1", "-png",
                         QString::fromStdString(target), prefix},
            &rc);
    ASSERT_EQ(rc, 0);
    const QImage page(prefix + "-1.png");
    ASSERT_EQ(page.size(), QSize(612, 792));

    PrintTo("Image 72");
    ASSERT_EQ(image->pages.size(), 4u);
    const QImage& onTestPrinter = image->pages[0];
    ASSERT_EQ(onTestPrinter.size(), QSize(612, 792));

    auto ink = [](const QImage& img, QPoint p) { return qGray(img.pixel(p)) < 128; };
    for (const QImage* img : {&page, &onTestPrinter}) {
        EXPECT_FALSE(ink(*img, FieldBox(0, 0))) << "the first cell stays white";
        EXPECT_TRUE(ink(*img, FieldBox(1, 0))) << "ink in the second cell's field box";
        EXPECT_TRUE(ink(*img, FieldBox(2, 9))) << "the last cell of the sheet";
        EXPECT_FALSE(ink(*img, FieldBox(1, 0) + QPoint(0, 9))) << "between the boxes";
    }
    // The last sheet holds records 90-100: 11 labels.
    auto lastPage = image->pages[3];
    EXPECT_TRUE(ink(lastPage, FieldBox(1, 3)));
    EXPECT_FALSE(ink(lastPage, FieldBox(2, 3)));

    // The document shows its page again, and the run's choices stay for the next one.
    EXPECT_TRUE(doc->HasShownPage());
    EXPECT_EQ(doc->sheetDrawing, 255);
    EXPECT_EQ(doc->PrintDoc()->request.firstLabelColumn, 2);
    EXPECT_EQ(doc->CurrPageMng()->FrameCountOnDisplay(), 3);
}
