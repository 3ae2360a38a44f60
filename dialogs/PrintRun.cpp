/*
 * Runs a label print job from the print dialog to the last page, and holds the range and tile
 * arithmetic it rests on. CPrintRun::PrintLabels shows the dialog, turns the chosen labels into a
 * count of job pages and hands them to PrintLoop, which opens the printer job and calls PrintPage
 * for each page of each copy. Drawing goes through a sheet source, here the document, so the loop
 * itself knows only pages, labels and offsets. The skip count, the first label's cell and the
 * resolution are shared state: ComputeTiles and PrintLabels set them before the loop starts, and
 * PrintLoop changes the skip count and the cell from page to page.
 */
#include "dialogs/PrintRun.h"

#include "dialogs/RunPrintDialog.h"
#include "database/OpenDatabaseList.h"
#include "dialogs/PrintProgress.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "platform/GdiTypes.h"
#include "platform/PrintDevice.h"
#include "platform/StringTable.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwMdiFrame.h"
#include "support/AlertMessages.h"
#include "support/FillPatterns.h"

#include <algorithm>

// Cells left empty before the first label. PrintLabels sets it from the computed range, PrintLoop
// reads it once and then switches it page by page, and PrintPage hands the current value to the
// sheet source.
int32 PrintSkipCount = 0;

namespace {

// Messages of the print run (resources/strings/printing.txt).
constexpr uint32 kStrErrorWhilePrinting = 5321;
constexpr uint32 kStrCanceledByUser = 5322;
constexpr uint32 kStrNoRecordsInRange = 5323;
constexpr uint32 kStrPrintedTo = 5326;

constexpr size_t kMaxDocumentName = 255;

// The printer's last error; 0 without a context or a printer.
int32 PrinterError(plat::Dc* dc)
{
    plat::PrintDevice* printer = dc ? dc->Printer() : nullptr;
    return printer ? printer->LastError() : 0;
}

} // namespace

// Does nothing for a null context, a device that is not a PDF one, a job without a target or a
// main window without a status bar, so it can be called after any successful job.
void TellWherePdfWent(const plat::Dc* dc)
{
    const auto* pdf = dc ? dynamic_cast<const plat::PdfPrintDevice*>(dc->Printer()) : nullptr;
    FwApp* app = FwApp::Get();
    FwStatusBar* bar = app && app->MainWnd() ? app->MainWnd()->StatusBar() : nullptr;
    if (!pdf || pdf->JobTarget().empty() || !bar) return;
    std::string text = plat::ResString(kStrPrintedTo);
    if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, pdf->JobTarget());
    bar->SetMessageText(text);
}

// ---------------------------------------------------------------- the arithmetic

void KeepFirstLabelOnSheet(int32* column, int32* row, int32 across, int32 down)
{
    // 0 means "not chosen" and starts at the first cell anyway.
    const bool columnOff = *column < 0 || *column > across;
    // Both go back to 1 together when either is off: with 3 across and 8 down, column 4 of row 5
    // becomes column 1 of row 1, not column 1 of row 5.
    const bool rowOff = *row < 0 || *row > down;
    if (columnOff || rowOff) {
        *column = 1;
        *row = 1;
    }
}

// Works out which labels print, how many cells are skipped and how many pages the job has. Records
// keep their numbers when a database is used; without one the labels are renumbered from 1 and
// firstRecordOffset carries the distance.
PrintRange ComputePrintRange(const PrintRangeInput& in)
{
    PrintRange out;
    // Zero or less means an open end on either side, and the ends are put in order only after
    // that. So 0 to 0 becomes the full range, and 20 to 5 becomes 5 to 20.
    int32 first = in.firstLabel <= 0 ? 1 : in.firstLabel;
    int32 last = in.lastLabel <= 0 || in.lastLabel > kMaxPrintLabel ? kMaxPrintLabel : in.lastLabel;
    if (first > last) std::swap(first, last);
    const int32 across = std::max(1, in.across);
    const int32 down = std::max(1, in.down);
    const int32 perSheet = across * down;
    const int32 column = in.firstColumn;
    const int32 row = in.firstRow;

    if (!in.database)
        out.firstRecordOffset = first - 1 + (column == 0 ? 0 : across * (row - 1) + column - 1);

    // Must be decided before the last label is cut to the records or to the sheet, because the
    // limit then no longer shows that no range was chosen.
    out.full = first == 1 && last == kMaxPrintLabel;
    if (in.database) {
        if (last > in.recordCount) last = std::max(0, in.recordCount);
    } else if (out.full && last > perSheet) {
        last = perSheet;
    }
    if (out.full) {
        first = 1;
        last = in.database ? in.recordCount : perSheet;
    }
    // Also catches a range beyond the records: labels 50 to 60 of 40 records leave a last label of
    // 40, below the first. The sheet and page counts are not computed then, so the caller has to
    // look at nothingToPrint first.
    if (in.database && (in.recordCount <= 0 || first > last)) {
        out.firstLabel = first;
        out.lastLabel = last;
        out.nothingToPrint = true;
        return out;
    }

    // With 3 across, a start at column 3 of row 2 skips 3 + 2 = 5 cells. A column or row of 0 adds
    // nothing.
    out.skip = (row > 0 ? across * (row - 1) : 0) + (column > 0 ? column - 1 : 0);
    const int32 n = last - first + 1;
    if (n <= perSheet - out.skip) {
        out.sheets = 1;
    } else {
        // With 10 labels a sheet, 25 labels and 6 skipped cells: 25 / 10 gives 2, the remainder 5
        // makes it 3, and 5 + 6 is more than 10, so it becomes 4, which holds the 31 cells. With
        // 20 labels and 3 skipped the remainder is 0, and the skipped cells alone add the third
        // sheet.
        out.sheets = n / perSheet;
        const int32 r = n % perSheet;
        if (in.database || !out.full) {
            if (r > 0) ++out.sheets;
            // The labels moved on by the skipped cells need one more sheet.
            if (out.skip > 0 && (r + out.skip > perSheet || r == 0)) ++out.sheets;
        }
    }
    const int32 pages = std::max(1, in.pageCount);
    // The full range without a database prints each document page once. Otherwise every sheet
    // takes a round through all document pages, so 2 pages and 3 sheets make 6 job pages; the
    // product is taken in 64 bits and clamped.
    out.jobPages = !in.database && out.full ? pages : plat::ClampToInt32(int64(pages) * out.sheets);
    // Labels 5 to 12 become 1 to 8 here, after the sheets were counted; the 4 labels before them
    // are already in firstRecordOffset.
    if (!in.database) {
        last = last - first + 1;
        first = 1;
    }
    out.firstLabel = first;
    out.lastLabel = last;
    return out;
}

// The distance from one tile to the next. A negative overlap counts as 0, and the step stays at
// least 1 even when the overlap is as wide as the page, since TileCount divides by it.
int32 TileStep(int32 printableLength, int32 overlap)
{
    return std::max(1, printableLength - std::max(0, overlap));
}

// One tile, plus the steps needed to cover what it leaves, rounded up. A length of 1000 on a
// printable 500 with overlap 20 has a step of 480 and 500 left over, which takes 2 more steps: 3
// tiles, starting at 0, 480 and 960.
int32 TileCount(int32 labelLength, int32 printableLength, int32 overlap)
{
    if (printableLength <= 0 || labelLength <= printableLength) return 1;
    const int64 step = TileStep(printableLength, overlap);
    const int64 beyond = int64(labelLength) - printableLength;
    return plat::ClampToInt32(1 + (beyond + step - 1) / step);
}

// ---------------------------------------------------------------- the document as sheet source

int32 DocumentSheetSource::PageCount() const { return doc_.GetPageCount(); }
int32 DocumentSheetSource::LabelsAcross() const { return doc_.Settings().across; }
int32 DocumentSheetSource::LabelsDown() const { return doc_.Settings().down; }
int32 DocumentSheetSource::LabelWidth() const { return doc_.Settings().labelWidth; }
int32 DocumentSheetSource::LabelHeight() const { return doc_.Settings().labelHeight; }

std::string DocumentSheetSource::DocumentName() const
{
    // The name serves both the printer job and the progress window; the title stands in when there
    // is no path.
    std::string name = doc_.PathName();
    if (name.empty()) name = doc_.Title();
    if (name.size() > kMaxDocumentName) name.resize(kMaxDocumentName);
    return name;
}

void DocumentSheetSource::PrintLabelSheet(plat::Dc& dc, int32 resolutionX, int32 resolutionY, int32 sheet,
                                          int16 printMode, int32 skipCount, int32 firstLabel,
                                          plat::Point firstPosition, int32 lastLabel)
{
    doc_.PrintLabelSheet(dc, resolutionX, resolutionY, sheet, printMode, skipCount, firstLabel, firstPosition,
                         lastLabel);
}

void DocumentSheetSource::ResetCounters()
{
    if (CFrames* frames = doc_.Frames()) frames->SetAllCounterValues(0);
}

void DocumentSheetSource::SetScreenDrawing(bool on) { doc_.sheetDrawing = on ? 255 : 0; }

// ---------------------------------------------------------------- the run

int32 CPrintRun::ReportPrintResult(int32 result, int32 startError)
{
    if (result == kPrintOk) return result;
    if (result == kPrintCancelledByUser) {
        ShowInfoAlert(plat::ResString(kStrCanceledByUser).c_str(), 0);
    } else {
        // A failure (never 0) shows its number, and what a file error means in a plain line.
        ShowFileErrorAlert(plat::ResString(kStrErrorWhilePrinting).c_str(), result, kAlertError,
                           result == kPrintCouldNotStart ? startError : result);
    }
    return result;
}

// The context the request carries comes before the print object's own, and may still be null when
// neither can be had. PrintLoop and PrintPage both ask here, so they work on the same context as
// long as the request keeps it.
plat::Dc* CPrintRun::PrinterContext()
{
    if (print_.request.printerDC) return print_.request.printerDC.get();
    if (!print_.OwnPrinterDC()) {
        // The print object's own context, made (and remembered) through its rectangles.
        plat::Rect paper, printable;
        print_.GetPrinterRects(&paper, &printable);
    }
    return print_.OwnPrinterDC();
}

void CPrintRun::ComputeTiles()
{
    print_.GetPrinterRects(&print_.paperRect, &print_.printableRect, &print_.xResolution, &print_.yResolution);
    // The fields hold 16 bits: a larger size stops at 32767 instead of wrapping to a negative one.
    print_.labelWidth = int16(std::clamp<int32>(source_.LabelWidth(), 0, INT16_MAX));
    print_.labelHeight = int16(std::clamp<int32>(source_.LabelHeight(), 0, INT16_MAX));
    const plat::Rect& paper = print_.paperRect;
    // The paper can begin left of and above the origin: from -18 to 594 it is 18 + 594 = 612 wide.
    print_.tileWidth = std::abs(paper.left) + paper.right;
    print_.tileHeight = std::abs(paper.top) + paper.bottom;
    print_.tileOverlap = plat::TruncToInt32(print_.settings.TileOverlap());
    if (print_.tileWidth != 0 && print_.tileHeight != 0) {
        // A page shows the printable area only, so the tiles are counted from it.
        print_.tileColumns = TileCount(print_.labelWidth, print_.printableRect.Width(), print_.tileOverlap);
        print_.tileRows = TileCount(print_.labelHeight, print_.printableRect.Height(), print_.tileOverlap);
    } else {
        print_.tileColumns = 1;
        print_.tileRows = 1;
    }
}

// Compares the label sheet with the whole paper, while the tile counts come from the smaller
// printable area. A sheet that fits the paper but not the printable area can thus have a count of
// 2 and still not be tiled.
bool CPrintRun::IsTiled() const
{
    return print_.tileWidth < print_.labelWidth || print_.tileHeight < print_.labelHeight;
}

// Prints one job page, as a single printer page or as a row-by-row series of tiles, each a printer
// page of its own. Returns kPrintOk or the first failure, leaving the rest of the tiles unprinted.
int32 CPrintRun::PrintPage(int32 page, int32 printMode, int32 firstLabel, int32 lastLabel)
{
    plat::Dc* dc = PrinterContext();
    if (!dc) return kPrintCouldNotStart;
    const int32 r = std::max(1, std::min(print_.xResolution, print_.yResolution));
    const bool tiled = print_.settings.TilingSwitch() != 0 && IsTiled();
    const int32 stepX = TileStep(print_.printableRect.Width(), print_.tileOverlap);
    const int32 stepY = TileStep(print_.printableRect.Height(), print_.tileOverlap);
    // The value 1 stands in when the printer names no error, so a failed call never returns 0.
    auto failure = [dc] {
        const int32 error = PrinterError(dc);
        return error != 0 ? error : 1;
    };
    for (int32 i = 0; i < std::max(1, print_.tileRows); ++i) {
        for (int32 j = 0; j < std::max(1, print_.tileColumns); ++j) {
            int64 x, y;
            if (tiled) {
                // Tile (i, j) shows the sheet from j steps across and i steps down.
                x = int64(j) * stepX;
                y = int64(i) * stepY;
            } else {
                // The sheet's corner on the paper's corner.
                x = -int64(print_.pageOffsetX) - print_.paperRect.left;
                y = -int64(print_.pageOffsetY) - print_.paperRect.top;
            }
            if (dc->StartPage() <= 0) return failure();
            // Set again for each page, so that no page depends on the state the drawing of the one
            // before left in the context.
            dc->SetMapMode(plat::MM_TEXT);
            dc->SetWindowOrg(plat::ClampToInt32(x * r / 72), plat::ClampToInt32(y * r / 72));
            dc->SelectClipRgn(plat::HRgn{});
            dc->SetTextAlign(plat::TA_BASELINE | plat::TA_UPDATECP);
            dc->SetBkColor(0x00FFFFFF);
            source_.PrintLabelSheet(*dc, print_.xResolution, print_.yResolution, page, int16(printMode),
                                    PrintSkipCount, firstLabel,
                                    plat::Point{print_.firstLabelColumn, print_.firstLabelRow}, lastLabel);
            dc->SetWindowOrg(0, 0);
            if (dc->EndPage() <= 0) return failure();
            // The tile counts may exceed 1 even when the page is not tiled, and without this
            // return the same page would print again for each of them.
            if (!tiled) return kPrintOk;
        }
    }
    return kPrintOk;
}

int32 CPrintRun::PrintLoop(int32 firstPage, int32 lastPage, int32 firstLabel, int32 lastLabel)
{
    const int32 pageCount = source_.PageCount();
    // Kept aside because the loop overwrites all three for each page and needs the starting values
    // again for the next copy.
    const int32 skip = PrintSkipCount;
    const int32 column = print_.firstLabelColumn;
    const int32 row = print_.firstLabelRow;

    const int32 printMode = print_.QueryPrintMode();
    const int32 copies = std::clamp<int32>(print_.request.copies, 1, INT16_MAX);
    print_.tileOverlap = plat::TruncToInt32(print_.settings.TileOverlap());
    const std::string name = source_.DocumentName();

    const int64 pagesPerCopy = std::max<int64>(0, int64(lastPage) - firstPage + 1);
    // Two steps a page, matching the two Step calls below. The window goes when this function
    // returns, so its owner is enabled again before ReportPrintResult shows an alert.
    auto progress = std::make_unique<CDlgPrintProgress>(nullptr, name, pagesPerCopy * copies * 2);
    plat::Dc* dc = PrinterContext();
    startError_ = 0;
    if (!dc || dc->StartDoc(name) <= 0) {
        // The returned code says only that the job did not start; the printer's reason is kept
        // here for ReportPrintResult. No job is open yet, so there is nothing to abort.
        startError_ = PrinterError(dc);
        return kPrintCouldNotStart;
    }

    int32 result = kPrintOk;
    for (int32 copy = 0; copy < copies && result == kPrintOk; ++copy) {
        // Every copy starts its counters from 0, so that the copies come out alike.
        source_.ResetCounters();
        for (int32 p = firstPage; p <= lastPage; ++p) {
            progress->SetPage(int64(copy) * pagesPerCopy + (p - firstPage + 1));
            progress->Step();
            if (progress->Cancelled()) {
                result = kPrintCancelledByUser;
                break;
            }
            // With 2 document pages, job pages 1 and 2 are the first round and use the chosen cell
            // with no skip count. From page 3 on the cell is the first one, and the skip count
            // tells the source how many cells the first sheet lost.
            if (p > pageCount + firstPage - 1) {
                // A sheet of the second or a later round starts at its first cell.
                PrintSkipCount = skip;
                print_.firstLabelColumn = 1;
                print_.firstLabelRow = 1;
            } else {
                PrintSkipCount = 0;
                print_.firstLabelColumn = column;
                print_.firstLabelRow = row;
            }
            result = PrintPage(p, printMode, firstLabel, lastLabel);
            progress->Step();
            // A cancel during the page outweighs the page's own result, and after the last page it
            // still aborts the job.
            if (progress->Cancelled()) result = kPrintCancelledByUser;
            if (result != kPrintOk) break;
        }
    }
    if (result == kPrintOk) {
        // The job counts as printed only once the printer took all of it.
        if (dc->EndDoc() <= 0) {
            const int32 error = PrinterError(dc);
            result = error != 0 ? error : 1;
        }
    } else {
        dc->AbortDoc();
    }
    // Done after a cancelled or failed job too, so no counts stay behind in the document.
    source_.ResetCounters();
    return result;
}

// Returns kPrintDialogCancelled when the dialog is not accepted and kPrintOk otherwise; how the
// job itself went reaches the user through ReportPrintResult.
int32 CPrintRun::PrintLabels()
{
    PrintRequest& request = print_.request;
    const int32 across = source_.LabelsAcross();
    const int32 down = source_.LabelsDown();
    if (CLabelsDoc* doc = print_.Document()) {
        doc->CopyLabelType(request.labelType);
        request.pdfFile = plat::DefaultPdfTarget(doc->PathName(), doc->Title());
    }
    request.databaseNumber = int16(GetCurrentDatabaseIndex());
    request.withoutDatabase = PrintWithoutDatabase ? 1 : 0;
    // A new print object asks for one copy.
    if (request.copies <= 0) request.copies = 1;
    // Needed before the dialog, as the stored cell may not fit this sheet's layout, and again
    // after it for what the user entered.
    KeepFirstLabelOnSheet(&request.firstLabelColumn, &request.firstLabelRow, across, down);

    int32 result = kPrintOk;
    if (RunPrintDialog(request) != FwDialog::IdOk) {
        result = kPrintDialogCancelled;
    } else {
        KeepFirstLabelOnSheet(&request.firstLabelColumn, &request.firstLabelRow, across, down);
        print_.firstLabelColumn = request.firstLabelColumn;
        print_.firstLabelRow = request.firstLabelRow;
        // Must come before the range input is filled, since the record count is read from the
        // current database.
        if (request.databaseNumber > 0) SelectOpenDatabase(request.databaseNumber);
        if (PrepareBulkMailPrint() == 0) {
            PrintRangeInput in;
            in.firstLabel = request.firstLabel;
            in.lastLabel = request.lastLabel;
            in.database = GetCurrentDatabase() != nullptr;
            in.recordCount = GetCurrentRecordCount();
            in.across = across;
            in.down = down;
            in.firstColumn = request.firstLabelColumn;
            in.firstRow = request.firstLabelRow;
            in.pageCount = source_.PageCount();
            // Also fills in the printer's resolution, which the pattern scale below and PrintPage
            // use.
            ComputeTiles();
            const PrintRange range = ComputePrintRange(in);
            print_.firstRecordOffset = range.firstRecordOffset;
            if (range.nothingToPrint) {
                ShowInfoAlert(plat::ResString(kStrNoRecordsInRange).c_str(), 0);
            } else {
                PrintSkipCount = range.skip;
                // Fill patterns are enlarged for the printer: a resolution of 600 gives 600 / 72 =
                // 8. The scale and the screen drawing switch are both put back after the loop,
                // whatever its result.
                SetPatternScale(int16(std::clamp(std::min(print_.xResolution, print_.yResolution) / 72, 1, 255)));
                source_.SetScreenDrawing(false);
                const int32 loop = PrintLoop(1, range.jobPages, range.firstLabel, range.lastLabel);
                source_.SetScreenDrawing(true);
                SetPatternScale(1);
                ReportPrintResult(loop, startError_);
                if (loop == kPrintOk) TellWherePdfWent(request.printerDC.get());
            }
        }
    }
    // Released only now, because the PDF message above still reads the target from this context.
    request.printerDC.reset();
    return result;
}

int32 PrintLabels(CPrintDoc& print)
{
    CLabelsDoc* doc = print.Document();
    // Without a document the caller gets the same answer as for a cancelled dialog.
    if (!doc) return kPrintDialogCancelled;
    DocumentSheetSource source(*doc);
    return CPrintRun(print, source).PrintLabels();
}
