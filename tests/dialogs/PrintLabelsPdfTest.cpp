// A whole print run of a label document merged with a database: the document's Print, the
// print dialog answered by a script, the PDF printer, and the file read back with poppler's
// pdfinfo, pdftotext (each cell's words) and pdftoppm; the same run on a 72 dpi test printer
// inks the same lines of the same cells, as wide as the PDF's.
#include "database/DatabaseEngine.h"
#include "database/DatabaseFieldTable.h"
#include "database/DbRecordBuffer.h"
#include "database/OpenDatabaseList.h"
#include "dbui/DBDocument.h"
#include "document/LabelCatalogue.h"
#include "document/LogFontArray.h"
#include "dialogs/PrintDialog.h"
#include "document/PrintDoc.h"
#include "dialogs/PrintRun.h"
#include "document/CurrPageMng.h"
#include "document/FField.h"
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

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

constexpr int32 kRecords = 100;
constexpr int32 kLabelsPerSheet = 30;
// The label's three lines: first and last name side by side, the street, the city; each line's
// band starts kLineTop + line * kLineStep points below the cell's top.
constexpr int32 kLines = 3;
constexpr int32 kLineTop = 12;
constexpr int32 kLineStep = 18;
constexpr int32 kLineLeft = 10;
constexpr int32 kLastNameLeft = 80;

using LabelLines = std::array<std::string, kLines>;

// Zero-padded, so the database's index keeps the records in the order they were added.
std::string Padded(int32 i)
{
    std::string n = std::to_string(i);
    return std::string(n.size() < 3 ? 3 - n.size() : 0, '0') + n;
}

// Record i's fields, as the database gets them.
void FillRecord(DbRecordBuffer& r, int32 i)
{
    r.SetFieldText(kFieldFirstName, "First" + Padded(i));
    r.SetFieldText(kFieldLastName, "Last" + Padded(i));
    r.SetFieldText(kFieldStreet, std::to_string(i) + " Main Street");
    r.SetFieldText(kFieldCity, "Town" + Padded(i));
}

// Record i's label as its lines read.
LabelLines LinesOf(int32 i)
{
    return {"First" + Padded(i) + " Last" + Padded(i), std::to_string(i) + " Main Street", "Town" + Padded(i)};
}

// The record printed in a cell (row by row) of a sheet, or -1 for an empty cell: the run starts
// in the first sheet's second cell.
int32 RecordInCell(int32 sheet, int32 cell)
{
    const int32 n = sheet * kLabelsPerSheet + cell - 1;
    return n >= 0 && n < kRecords ? n : -1;
}

// A word of the PDF as pdftotext -bbox reads it: its page (from 0), its box in points.
struct PdfWord {
    int32 page = 0;
    QRectF box;
    std::string text;
};

std::vector<PdfWord> ReadPdfWords(const std::string& pdf, int* exitCode)
{
    const QString html = RunTool("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"}, exitCode);
    static const QRegularExpression tag(
        R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int32 page = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).isEmpty()) {
            ++page;
            continue;
        }
        words.push_back({page,
                         QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         m.captured(5).toStdString()});
    }
    return words;
}

// The first and last inked (dark) column in the rectangle; nothing when it holds no ink.
std::optional<std::pair<int, int>> InkColumns(const QImage& img, const QRect& r)
{
    std::optional<std::pair<int, int>> span;
    const QRect inside = r & img.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(img.pixel(x, y)) >= 128) continue;
            if (!span) span = std::make_pair(x, x);
            span->first = std::min(span->first, x);
            span->second = std::max(span->second, x);
        }
    }
    return span;
}

// The built-in catalogue's 30-up address labels on US Letter (3 x 10, 2-5/8 x 1 inch).
bool LetterThirtyUp(TLabel_2* out, const pmltest::TempDir& dir)
{
    PathSpec spec;
    EXPECT_EQ(MakePathSpec(dir.FileStd("PMLabels.dat").c_str(), &spec), 0);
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
        ASSERT_FALSE(doc->FontTable()->Fonts().empty());
        const struct {
            int16 field;
            int32 x, line;
        } fields[] = {{kFieldFirstName, kLineLeft, 0},
                      {kFieldLastName, kLastNameLeft, 0},
                      {kFieldStreet, kLineLeft, 1},
                      {kFieldCity, kLineLeft, 2}};
        for (const auto& f : fields) ASSERT_TRUE(AddFieldFrame(f.field, f.x, f.line));

        database = mergetest::MakeCurrentDatabase(dir.FileStd("addresses.dbl"), kRecords, FillRecord);
        ASSERT_NE(database, nullptr);
        ASSERT_EQ(GetCurrentRecordCount(), kRecords);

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
    // A field frame of the document's font at (x, the line's top) on the label, as text.
    bool AddFieldFrame(int16 field, int32 x, int32 line)
    {
        CFField* f = AsFieldFrame(doc->CreateFrame(kFrameKindField));
        if (!f) return false;
        const Rect cell = doc->Settings().cellRect[0];
        f->Attributes().geometry.x = cell.left + x;
        f->Attributes().geometry.y = cell.top + kLineTop + kLineStep * line;
        f->SetFont(int16(doc->FontTable()->Fonts().begin()->first));
        f->SetFieldId(field);
        f->Recompute(true);
        return f->GetKind() == kFrameKindField && f->Attributes().fieldNumber == field && !f->ShownAsBarcode();
    }
    // The cell (row by row) of the sheet.
    Rect CellRect(int32 cell) const
    {
        const int32 across = doc->Settings().across;
        return doc->GetCellRectAt(cell % across, cell / across);
    }
    // One of a cell's lines, in points.
    QRect LineBand(int32 cell, int32 line) const
    {
        const Rect r = CellRect(cell);
        return {r.left, r.top + kLineTop + kLineStep * line, r.Width(), kLineStep};
    }
    // What each label of each page reads, line by line: the words whose centre falls in one of a
    // cell's line bands, left to right. A word anywhere else goes to `strays`.
    std::vector<std::array<LabelLines, kLabelsPerSheet>> LabelsRead(std::vector<PdfWord> words,
                                                                    std::vector<std::string>* strays) const
    {
        std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
        std::vector<std::array<LabelLines, kLabelsPerSheet>> pages;
        for (const PdfWord& w : words) {
            if (w.page < 0) continue;
            if (size_t(w.page) >= pages.size()) pages.resize(size_t(w.page) + 1);
            bool placed = false;
            for (int32 cell = 0; cell < kLabelsPerSheet && !placed; ++cell) {
                for (int32 line = 0; line < kLines && !placed; ++line) {
                    if (!QRectF(LineBand(cell, line)).contains(w.box.center())) continue;
                    std::string& text = pages[size_t(w.page)][size_t(cell)][size_t(line)];
                    text += (text.empty() ? "" : " ") + w.text;
                    placed = true;
                }
            }
            if (!placed) strays->push_back(w.text);
        }
        return pages;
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

    // Every label reads its own record's fields, in its cell and on its page: the first cell of
    // the first sheet stays empty, the last sheet holds records 90-100 (11 labels), and nothing
    // is printed outside the labels' lines.
    int rc = -1;
    const std::vector<PdfWord> words = ReadPdfWords(target, &rc);
    ASSERT_EQ(rc, 0);
    std::vector<std::string> strays;
    const auto labels = LabelsRead(words, &strays);
    EXPECT_EQ(strays, std::vector<std::string>{}) << "words outside the labels' lines";
    ASSERT_EQ(labels.size(), 4u);
    for (int32 sheet = 0; sheet < 4; ++sheet) {
        for (int32 cell = 0; cell < kLabelsPerSheet; ++cell) {
            SCOPED_TRACE("sheet " + std::to_string(sheet + 1) + ", cell " + std::to_string(cell + 1));
            const int32 record = RecordInCell(sheet, cell);
            EXPECT_EQ(labels[size_t(sheet)][size_t(cell)], record < 0 ? LabelLines{} : LinesOf(record));
        }
    }

    const QString prefix = dir.File("page");
    RunTool("pdftoppm", {"-r", "72", "-aa", "no", "-aaVector", "no", "-png", QString::fromStdString(target), prefix},
            &rc);
    ASSERT_EQ(rc, 0);

    PrintTo("Image 72");
    ASSERT_EQ(image->pages.size(), 4u);

    // The test printer inks the same lines as the PDF, each as wide (to a pixel or two of font
    // rasterising), and nothing else in the cells.
    for (int32 sheet = 0; sheet < 4; ++sheet) {
        const QImage pdfPage(prefix + "-" + QString::number(sheet + 1) + ".png");
        ASSERT_EQ(pdfPage.size(), QSize(612, 792));
        const QImage& onTestPrinter = image->pages[size_t(sheet)];
        ASSERT_EQ(onTestPrinter.size(), QSize(612, 792));
        for (int32 cell = 0; cell < kLabelsPerSheet; ++cell) {
            SCOPED_TRACE("sheet " + std::to_string(sheet + 1) + ", cell " + std::to_string(cell + 1));
            const bool printed = RecordInCell(sheet, cell) >= 0;
            for (int32 line = 0; line < kLines; ++line) {
                const auto pdfInk = InkColumns(pdfPage, LineBand(cell, line));
                const auto testInk = InkColumns(onTestPrinter, LineBand(cell, line));
                ASSERT_EQ(pdfInk.has_value(), printed) << "line " << line;
                ASSERT_EQ(testInk.has_value(), printed) << "line " << line;
                if (!printed) continue;
                // The text starts at the frame's left edge (a glyph's bearing after it).
                const int left = CellRect(cell).left + kLineLeft;
                EXPECT_GE(pdfInk->first, left) << "line " << line;
                EXPECT_LE(pdfInk->first, left + 3) << "line " << line;
                EXPECT_NEAR(testInk->first, pdfInk->first, 2) << "line " << line;
                EXPECT_NEAR(testInk->second, pdfInk->second, 2) << "line " << line;
            }
            const Rect r = CellRect(cell);
            const QRect above(r.left, r.top, r.Width(), kLineTop);
            const QRect below(r.left, r.top + kLineTop + kLineStep * kLines, r.Width(),
                              r.Height() - kLineTop - kLineStep * kLines);
            for (const QImage* img : {&pdfPage, &onTestPrinter}) {
                EXPECT_FALSE(InkColumns(*img, above)) << "above the lines";
                EXPECT_FALSE(InkColumns(*img, below)) << "below the lines";
            }
        }
    }

    // The document shows its page again, and the run's choices stay for the next one.
    EXPECT_TRUE(doc->HasShownPage());
    EXPECT_EQ(doc->sheetDrawing, 255);
    EXPECT_EQ(doc->PrintDoc()->request.firstLabelColumn, 2);
    EXPECT_EQ(doc->CurrPageMng()->FrameCountOnDisplay(), 4);
}
