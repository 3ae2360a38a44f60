// The print preview: its paging and range texts alone, its scale, the pixels it draws of a small
// document (with and without a database), and the document's command, which gives the shown
// page back whichever button ends the dialog.
#include "database/DatabaseEngine.h"
#include "database/DatabaseFieldTable.h"
#include "database/DbRecordBuffer.h"
#include "database/OpenDatabaseList.h"
#include "dbui/DBDocument.h"
#include "document/LogFontArray.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/PrintPreview.h"
#include "document/CurrPageMng.h"
#include "document/FField.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "platform/ImagePrintDevice.h"
#include "platform/PrinterSetup.h"
#include "tests/common/TestUtil.h"
#include "tests/dialogs/MergeTestKit.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace plat;

namespace {

// The ranges shown and the two buttons, as "from-to next previous".
std::string State(const PreviewPaging& p)
{
    // A letter marks a direction that can be taken and a dash one that cannot: "1-30 N-" is a
    // first sheet with more to come, "61-70 -P" a last one.
    return std::to_string(p.RangeFrom()) + "-" + std::to_string(p.RangeTo()) + (p.CanNext() ? " N" : " -") +
           (p.CanPrevious() ? "P" : "-");
}

} // namespace

TEST(PreviewPaging, SheetsOfRecordsOnAOnePageDocument)
{
    PreviewPaging p;
    // Start() takes the database flag, the record count, the labels on a sheet, the first page's
    // number and the page count. Seventy records at 30 to a sheet give sheets that start at
    // records 1, 31 and 61.
    p.Start(true, 70, 30, 1, 1);
    EXPECT_TRUE(p.RangeShown());
    EXPECT_FALSE(p.PagesShown());
    EXPECT_EQ(State(p), "1-30 N-");
    EXPECT_FALSE(p.Previous()) << "before the first sheet";
    EXPECT_EQ(State(p), "1-30 N-");
    const char* after[] = {"31-60 NP", "61-70 -P"};
    for (const char* want : after) {
        ASSERT_TRUE(p.Next());
        EXPECT_EQ(State(p), want);
    }
    EXPECT_EQ(p.CounterValue(), 60);
    EXPECT_FALSE(p.Next()) << "no record is left for another sheet";
    EXPECT_EQ(p.firstRecord, 61);
    ASSERT_TRUE(p.Previous());
    EXPECT_EQ(State(p), "31-60 NP");

    // One label at a time on the sheet from record 61: ten labels.
    p.Next();
    // Changing the mode keeps firstRecord at 61, but the range now counts labels within the sheet:
    // 70 - 61 + 1 gives the end, 10.
    p.oneLabel = true;
    EXPECT_EQ(State(p), "1-10 N-");
    for (int i = 2; i <= 10; ++i) ASSERT_TRUE(p.Next());
    EXPECT_EQ(State(p), "10-10 -P");
    EXPECT_FALSE(p.Next());
    EXPECT_EQ(p.labelNumber, 10);
    // The counter is the number of records before the shown one: 60 before the sheet and 9 before
    // label 10.
    EXPECT_EQ(p.CounterValue(), 69);
}

TEST(PreviewPaging, PagesWithAndWithoutADatabase)
{
    // Without a database the pages wrap round both ways, and no range is shown.
    PreviewPaging p;
    p.Start(false, 0, 30, 1, 3);
    EXPECT_FALSE(p.RangeShown());
    EXPECT_TRUE(p.PagesShown());
    EXPECT_FALSE(p.CanPrevious());
    // The step succeeds by wrapping to page 3 although CanPrevious() has just said no, so a flag
    // and the result of its step have to be checked apart.
    ASSERT_TRUE(p.Previous());
    EXPECT_EQ(p.currentPage, 3);
    EXPECT_FALSE(p.CanNext());
    ASSERT_TRUE(p.Next());
    EXPECT_EQ(p.currentPage, 1);
    EXPECT_EQ(p.CounterValue(), 0);

    // With one, every page shows the same records; after the last page the next sheet's
    // records start on the first page again, and back before the first page on the last.
    p.Start(true, 70, 30, 5, 2);
    // A label number left from before must fall back to 1 when the page changes.
    p.labelNumber = 4;
    ASSERT_TRUE(p.Next());
    EXPECT_EQ(p.currentPage, 6);
    EXPECT_EQ(p.labelNumber, 1);
    EXPECT_EQ(State(p), "1-30 NP");
    ASSERT_TRUE(p.Next());
    EXPECT_EQ(p.currentPage, 5);
    EXPECT_EQ(State(p), "31-60 NP");
    ASSERT_TRUE(p.Previous());
    EXPECT_EQ(p.currentPage, 6);
    EXPECT_EQ(p.firstRecord, 1);

    // A database without records: nothing to step to in either mode.
    p.Start(true, 0, 30, 1, 1);
    // The range ends at the record count when that is lower than the sheet's end, so no records
    // give the empty range 1-0.
    EXPECT_EQ(State(p), "1-0 --");
    p.oneLabel = true;
    EXPECT_EQ(State(p), "1-0 --");
}

TEST(PreviewScale, RoomLess30OverThePaperAndOneToOneForALabelThatWouldGrow)
{
    // Taking 30 from each side of the room leaves 266 x 346. The side that needs the stronger
    // reduction gives the fraction: letter needs 2.30 across and 2.29 down, so it is 266/612.
    const PreviewScale letter = ComputePreviewScale({296, 376}, {612, 792}, false);
    EXPECT_EQ(letter.numerator, 266); // the width decides: 612 / 266 > 792 / 346
    EXPECT_EQ(letter.denominator, 612);
    const PreviewScale tall = ComputePreviewScale({296, 376}, {400, 1000}, false);
    EXPECT_EQ(tall.numerator, 346);
    EXPECT_EQ(tall.denominator, 1000);
    // Filling the room would enlarge the label by 266/189, about 1.4; with the last argument true
    // the scale stops at 1/1.
    const PreviewScale label = ComputePreviewScale({296, 376}, {189, 72}, true);
    EXPECT_EQ(label.numerator, 1);
    EXPECT_EQ(label.denominator, 1);
    const PreviewScale big = ComputePreviewScale({296, 376}, {612, 792}, true);
    EXPECT_EQ(big.numerator, 266) << "a label larger than the room stays reduced";
    // A room of 10 less 30 is negative, and a numerator below 1 would make the sheet vanish or
    // turn it over.
    const PreviewScale none = ComputePreviewScale({10, 10}, {612, 792}, false);
    EXPECT_GE(none.numerator, 1);

    Rect sheet, printable;
    // At 266/612 the sheet is 266 x 344 pixels. The unprintable strips are equal on opposite
    // sides: (612 - 552) / 2 is 30 points, or 13 pixels, so the printable part runs from 14 + 13
    // to 280 - 13.
    LayoutPreviewSheet({296, 376}, {612, 792}, {552, 730}, letter, &sheet, &printable);
    EXPECT_EQ(sheet, (Rect{14, 15, 280, 359}));
    EXPECT_EQ(printable, (Rect{27, 28, 267, 346}));
}

namespace {

// A 30-up sheet of 189 x 72 point labels with a black box in every label.
class PreviewPixels : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        // The dialog goes first because it was given a bare pointer to the document.
        dialog.reset();
        doc.reset();
        database.reset();
        Reset();
    }
    static void Reset() { mergetest::ResetDatabaseState(); }
    void MakeDocument(double cornerRadius = 0)
    {
        // The grid fits a letter sheet: 14 + 3 x 189 + 2 x 9 is 599 of 612 points across, and 36 +
        // 10 x 72 is 756 of 792 down.
        TLabel_2 label;
        label.width = 189;
        label.height = 72;
        label.topMargin = 36;
        label.leftMargin = 14;
        label.horizontalSpacing = 9;
        label.across = 3;
        label.down = 10;
        label.cornerRadius = cornerRadius;
        label.unit = 0;
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->ApplyLabelType(label);
        doc->ComputePasteboard(false);
        doc->InitialUpdate();
        ASSERT_NE(mergetest::AddBlackBox(*doc, kFrameKindRect, 12), nullptr);
    }
    void MakeDatabase(int32 records)
    {
        database = mergetest::MakeCurrentDatabase(dir.FileStd("addresses.dbl"), records, [](DbRecordBuffer& r, int32 i) {
            r.SetFieldText(kFieldLastName, "Last" + std::to_string(i));
        });
        ASSERT_NE(database, nullptr);
    }
    // The dialog is set up here without waiting for an answer, so a test can click its buttons and
    // read the sample between clicks. Each test closes it itself with OnCancel().
    void Open(bool withDatabase)
    {
        doc->ClosePage();
        dialog = std::make_unique<CDlgPrintPreview>();
        dialog->SetDocument(withDatabase, doc.get());
        dialog->RunInitOnce();
    }
    const QImage& Image() { return dialog->Sample()->Image(); }
    // QRgb carries alpha in its top byte; masking it off lets black compare equal to 0 and the
    // colours below be written without alpha.
    QRgb Pixel(int x, int y) { return Image().pixel(x, y) & 0xFFFFFF; }
    // A cell's rectangle in the sample's pixels.
    Rect CellOnSample(int32 column, int32 row)
    {
        Rect r = doc->GetCellRectAt(column, row);
        // The conversion gives pixels counted from the sheet's corner, so the corner's place in
        // the sample is added after it, not before.
        doc->DocToScreenRect(&r);
        r.Offset(dialog->SheetRect().left, dialog->SheetRect().top);
        return r;
    }
    int CountColour(const Rect& r, QRgb colour)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (Pixel(x, y) == colour) ++n;
        return n;
    }
    // The centre of the label's box.
    QRgb BoxCentre(int32 column, int32 row)
    {
        Rect r = doc->GetCellRectAt(column, row);
        // The box lies 10 and 12 points into the label and measures 120 x 12, so its centre is at
        // 10 + 60 and 12 + 6. An empty rectangle serves as the point to convert.
        Rect box{r.left + 70, r.top + 18, r.left + 70, r.top + 18};
        doc->DocToScreenRect(&box);
        return Pixel(box.left + dialog->SheetRect().left, box.top + dialog->SheetRect().top);
    }

    static constexpr QRgb kGreen = 0x00FF00;
    static constexpr QRgb kGrey = 0xC0C0C0;
    pmltest::TempDir dir;
    std::unique_ptr<CLabelsDoc> doc;
    std::unique_ptr<CDBDocument> database;
    std::unique_ptr<CDlgPrintPreview> dialog;
    ScopedAlertRecorder alerts;
    ScopedBeepRecorder beeps;
};

} // namespace

TEST_F(PreviewPixels, SheetBandShadowAndEveryCellOutlinedWithItsLabel)
{
    MakeDocument();
    Open(false);
    const Rect s = dialog->SheetRect();
    const Rect p = dialog->PrintableRect();
    // The edges are probed at their middles, away from the corners, where outline and shadow meet.
    // Right and bottom are exclusive: the outline is at right - 1 and the shadow takes the two
    // pixels from right on.
    const int midY = (s.top + s.bottom) / 2;
    const int midX = (s.left + s.right) / 2;
    EXPECT_EQ(Pixel(s.left, midY), 0u) << "black outline";
    EXPECT_EQ(Pixel(s.right - 1, midY), 0u);
    EXPECT_EQ(Pixel(midX, s.top), 0u);
    for (int d : {0, 1}) {
        EXPECT_EQ(Pixel(s.right + d, midY), 0u) << "shadow on the right";
        EXPECT_EQ(Pixel(midX, s.bottom + d), 0u) << "shadow below";
    }
    EXPECT_NE(Pixel(s.right, s.top), 0u) << "the shadow starts two pixels in";
    EXPECT_NE(Pixel(s.right + 2, midY), 0u);
    EXPECT_EQ(Pixel(s.left + 1, midY), kGrey);
    EXPECT_EQ(Pixel(p.left - 1, s.top + 5), kGrey); // above the first row of cells
    EXPECT_EQ(Pixel(midX, s.top + 1), kGrey);
    EXPECT_EQ(Pixel(midX, p.bottom), kGrey);

    for (int32 row = 0; row < 10; ++row) {
        for (int32 column = 0; column < 3; ++column) {
            const Rect c = CellOnSample(column, row);
            const Rect top{c.left, c.top, c.right, c.top + 1};
            // Only the cell's top pixel row is counted: some green proves the line is there, and
            // less than the full width proves it has gaps.
            const int green = CountColour(top, kGreen);
            EXPECT_GT(green, 0) << column << "," << row;
            EXPECT_LT(green, c.Width()) << "dash-dot, not solid";
            EXPECT_EQ(BoxCentre(column, row), 0u) << "the label's box in cell " << column << "," << row;
        }
    }
    EXPECT_TRUE(beeps.recorder.beeps.empty());
    dialog->OnCancel();
}

TEST_F(PreviewPixels, ALabelTypeWithARadiusOutlinesRoundedCells)
{
    for (double radius : {0.0, 9.0}) {
        MakeDocument(radius);
        Open(false);
        const Rect c = CellOnSample(1, 4);
        const int atCorner = CountColour({c.left, c.top, c.left + 2, c.top + 2}, kGreen);
        if (radius > 0) EXPECT_EQ(atCorner, 0) << "the corner is cut";
        else EXPECT_GT(atCorner, 0);
        // Eight pixels of the left edge are searched because a single one could fall into a gap of
        // the dash-dot line.
        EXPECT_GT(CountColour({c.left, c.top + c.Height() / 2 - 4, c.left + 1, c.top + c.Height() / 2 + 4}, kGreen), 0);
        dialog->OnCancel();
        // The dialog must be gone before its document is, and before the next round makes a new
        // one.
        dialog.reset();
        doc.reset();
    }
}

TEST_F(PreviewPixels, TheLastSheetOfRecordsLeavesTheCellsPastTheRecordsEmpty)
{
    MakeDocument();
    MakeDatabase(70);
    Open(true);
    auto* next = FwControl<QPushButton>(dialog.get(), CDlgPrintPreview::IdNext);
    auto text = [this](int id) { return FwControl<QLabel>(dialog.get(), id)->text().toStdString(); };
    EXPECT_EQ(text(CDlgPrintPreview::IdFrom) + "-" + text(CDlgPrintPreview::IdTo), "1-30");
    next->click();
    next->click();
    EXPECT_EQ(text(CDlgPrintPreview::IdFrom) + "-" + text(CDlgPrintPreview::IdTo), "61-70");
    EXPECT_FALSE(next->isEnabled());
    // Cells 1-10 hold records 61-70; the cell after them is neither drawn nor outlined.
    EXPECT_EQ(BoxCentre(0, 3), 0u);
    EXPECT_EQ(CountColour(CellOnSample(0, 3), kGreen) > 0, true);
    // k counts cells from 0 along the rows, so k = 10 is column 1 of row 3, the eleventh cell.
    for (int32 k = 10; k < 30; ++k) {
        const Rect c = CellOnSample(k % 3, k / 3);
        EXPECT_NE(BoxCentre(k % 3, k / 3), 0u) << "cell " << k + 1;
        EXPECT_EQ(CountColour(c, kGreen), 0) << "cell " << k + 1;
    }
    EXPECT_TRUE(beeps.recorder.beeps.empty());
    // Paging past the end: the beep, and nothing else.
    const PreviewPaging before = dialog->Paging();
    // Qt ignores click() on a disabled button, so the button is enabled by hand to reach the
    // handler past the last sheet.
    next->setEnabled(true);
    next->click();
    EXPECT_EQ(beeps.recorder.beeps.size(), 1u);
    EXPECT_EQ(dialog->Paging().firstRecord, before.firstRecord);
    EXPECT_EQ(dialog->Paging().currentPage, before.currentPage);

    // One label of that sheet: "Of:" is the ten records left.
    FwControl<QPushButton>(dialog.get(), CDlgPrintPreview::IdViewMode)->click();
    EXPECT_EQ(text(CDlgPrintPreview::IdToLabel), "Of:");
    EXPECT_EQ(text(CDlgPrintPreview::IdTo), "10");
    dialog->OnCancel();
}

// Listing a sheet's cells moves through all of its records: each cell must still be drawn with
// its own. The records sort by name in their own order; even ones have a long city, odd ones
// none, so a cell's field frame is inked exactly when its record is even; with the sheet's last
// record current they would all match.
TEST_F(PreviewPixels, EachCellOfAMergedSheetShowsItsOwnRecord)
{
    MakeDocument();
    CFField* field = AsFieldFrame(doc->CreateFrame(kFrameKindField));
    ASSERT_NE(field, nullptr);
    const Rect label = doc->Settings().cellRect[0];
    // The field starts 34 points down, below the black box, which ends at 12 + 12 = 24; otherwise
    // the box would be taken for the field's ink.
    field->Attributes().geometry.x = label.left + 10;
    field->Attributes().geometry.y = label.top + 34;
    ASSERT_FALSE(doc->FontTable()->Fonts().empty());
    field->SetFont(int16(doc->FontTable()->Fonts().begin()->first));
    field->SetFontSize(24);
    field->SetFieldId(kFieldCity);
    field->Recompute(true);
    database = mergetest::MakeCurrentDatabase(dir.FileStd("names.dbl"), 40, [](DbRecordBuffer& r, int32 i) {
        // The leading zero keeps text order equal to number order; without it "Name10" would sort
        // before "Name2".
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        r.SetFieldText(kFieldLastName, "Name" + number);
        r.SetFieldText(kFieldFirstName, "Name" + number);
        r.SetFieldText(kFieldZipCode, "100" + number);
        r.SetFieldText(kFieldCity, i % 2 == 0 ? "WWWWWWWW" : "");
    });
    ASSERT_NE(database, nullptr);
    Open(true);
    auto inked = [this](int32 cell) {
        const Rect c = CellOnSample(cell % 3, cell / 3);
        // The field's band: below the black box, above the outline's bottom edge.
        const Rect band{c.left + 2, c.top + c.Height() * 40 / 72, c.right - 2, c.bottom - 2};
        // Pure green has a grey value of 127 in qGray() and would count as dark, so the band has
        // to stay clear of the outline by its two-pixel inset.
        int dark = 0;
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                if (qGray(Pixel(x, y)) < 128) ++dark;
        return dark > 0;
    };

    for (int32 sheet = 0; sheet < 2; ++sheet) {
        const int32 cells = sheet == 0 ? 30 : 10;
        // The first sheet takes 30 records, an even number, so even cells belong to even records
        // on the second sheet as well.
        for (int32 k = 0; k < cells; ++k)
            EXPECT_EQ(inked(k), k % 2 == 0) << "sheet " << sheet + 1 << ", cell " << k + 1;
        if (sheet == 0) FwControl<QPushButton>(dialog.get(), CDlgPrintPreview::IdNext)->click();
    }
    dialog->OnCancel();
}

TEST_F(PreviewPixels, OneLabelAtFullSizeIsDrawnOneToOne)
{
    MakeDocument();
    Open(false);
    FwControl<QPushButton>(dialog.get(), CDlgPrintPreview::IdViewMode)->click();
    EXPECT_EQ(FwControl<QLabel>(dialog.get(), CDlgPrintPreview::IdModeText)->text().toStdString(), "View All Labels");
    ASSERT_EQ(dialog->Scale().numerator, 1);
    ASSERT_EQ(dialog->Scale().denominator, 1);
    const Rect s = dialog->SheetRect();
    EXPECT_EQ(s.Width(), 189);
    EXPECT_EQ(s.Height(), 72);
    // The box: 120 points wide, 12 high, 10 and 12 points into the label, pixel for pixel.
    const int y = s.top + 18;
    int black = 0;
    // The whole row is counted, edges included, so exactly 120 also means that no black sheet
    // outline is drawn around a single label.
    for (int x = s.left; x < s.right; ++x)
        if (Pixel(x, y) == 0) ++black;
    EXPECT_EQ(black, 120);
    EXPECT_EQ(Pixel(s.left + 10, y), 0u);
    EXPECT_NE(Pixel(s.left + 9, y), 0u);
    EXPECT_GT(CountColour({s.left, s.top, s.right, s.top + 1}, kGreen), 0);
    dialog->OnCancel();
}

TEST_F(PreviewPixels, ATwoPageDocumentShowsItsPageNumbers)
{
    MakeDocument();
    doc->InsertPages(doc->GetCurrentPageNumber(), 1, kPageKindNormal, 0);
    Open(false);
    auto* group = FwControl<QGroupBox>(dialog.get(), CDlgPrintPreview::IdPageGroup);
    // isHidden() tells what was set on the group itself; isVisible() would also depend on the
    // dialog being on the screen.
    EXPECT_FALSE(group->isHidden());
    EXPECT_EQ(group->title().toStdString(), "Label Pages");
    auto text = [this](int id) { return FwControl<QLabel>(dialog.get(), id)->text().toStdString(); };
    EXPECT_EQ(text(CDlgPrintPreview::IdPageLabel), "N#:");
    EXPECT_EQ(text(CDlgPrintPreview::IdPageCountLabel), "Of:");
    EXPECT_EQ(text(CDlgPrintPreview::IdPage) + "/" + text(CDlgPrintPreview::IdPageCount), "1/2");
    EXPECT_TRUE(FwControl<QGroupBox>(dialog.get(), CDlgPrintPreview::IdRangeGroup)->isHidden())
        << "no record range without a database";
    FwControl<QPushButton>(dialog.get(), CDlgPrintPreview::IdNext)->click();
    EXPECT_EQ(text(CDlgPrintPreview::IdPage), "2");
    EXPECT_EQ(doc->CurrPageMng()->ShownPageNumber(0), 2);
    dialog->OnCancel();
    dialog.reset();

    // Assigning the new document destroys the two-page one, which is why the dialog was reset just
    // before.
    MakeDocument();
    Open(false);
    EXPECT_TRUE(FwControl<QGroupBox>(dialog.get(), CDlgPrintPreview::IdPageGroup)->isHidden());
    dialog->OnCancel();
}

TEST(PrintPreviewCommand, TheShownPageComesBackAfterCloseAndAfterPrint)
{
    ScopedFakePrinters fake;
    fake.printers.AddImage("Office", ImagePrinterConfig::Sheet(612, 792, 72, 72));
    FwScopedModalScript script;
    ScopedAlertRecorder alerts;
    auto doc = std::make_unique<CLabelsDoc>();
    ASSERT_TRUE(doc->OnNewDocument());
    doc->InitialUpdate();
    doc->InsertPages(doc->GetCurrentPageNumber(), 1, kPageKindNormal, 0);
    const int16 second = int16(doc->GetCurrentPageNumber() + 1);
    doc->GoToPage(second);
    // The frame marks the second page: finding one frame on display at the end shows that this
    // page's contents came back, not just its number.
    ASSERT_NE(doc->CreateFrame(kFrameKindRect), nullptr);

    for (int answer : {FwDialog::IdCancel, FwDialog::IdOk}) {
        bool seen = false;
        // RouteCommand() returns only after its dialogs are answered, so the answers have to be
        // queued before it. The checks inside see the document's state while the preview is open.
        script.runner.AnswerDialog([&](QDialog& d) {
            seen = true;
            EXPECT_EQ(doc->previewing, 1);
            EXPECT_EQ(doc->sheetDrawing, 0);
            EXPECT_EQ(doc->printing, 1) << "the page is open for drawing";
            EXPECT_NE(dynamic_cast<CDlgPrintPreview*>(&d), nullptr);
            return answer;
        });
        if (answer == FwDialog::IdOk) {
            // "Print" goes on to the print dialog with the screen drawing set again.
            script.runner.AnswerDialog([&](QDialog& d) {
                EXPECT_NE(dynamic_cast<CDlgPrint*>(&d), nullptr);
                EXPECT_EQ(doc->previewing, 0);
                EXPECT_EQ(doc->sheetDrawing, 255);
                return FwDialog::IdCancel;
            });
        }
        doc->RouteCommand(CLabelsDoc::IdPrintPreview);
        EXPECT_TRUE(seen);
        // An empty queue proves that each expected dialog did open, the print dialog included.
        EXPECT_TRUE(script.runner.dialogs.empty());
        EXPECT_EQ(doc->previewing, 0);
        EXPECT_EQ(doc->sheetDrawing, 255);
        EXPECT_EQ(doc->printing, 0);
        EXPECT_EQ(doc->GetCurrentPageNumber(), second);
        EXPECT_EQ(doc->CurrPageMng()->FrameCountOnDisplay(), 1);
    }
    EXPECT_TRUE(alerts.recorder.shown.empty());
}
