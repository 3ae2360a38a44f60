// The print run: the range and sheet arithmetic, the tile grid, and the print loop on test
// printers with a sheet source that records what it was asked to draw.
#include "dialogs/PrintRun.h"
#include "tests/dialogs/PrintTestSheets.h"

#include "dialogs/PrintDialog.h"
#include "dialogs/PrintProgress.h"
#include "document/SheetDrawing.h"
#include "platform/Alerts.h"
#include "platform/FileIo.h"
#include "platform/ImagePrintDevice.h"
#include "platform/PrinterSetup.h"
#include "platform/framework/FwInputGuard.h"
#include "platform/framework/FwTimers.h"
#include "support/SystemServices.h"
#include "tests/common/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace plat;

namespace {

// A print object whose request carries a test printer's context.
struct Job {
    // The default paper is letter at 72 dpi, so a point is a pixel, with offsets of 30 on each
    // side. The device shares the record with the test, which can therefore read the log after the
    // run.
    explicit Job(const ImagePrinterConfig& config = ImagePrinterConfig::Sheet(612, 792, 72, 72, 30, 30))
        : record(std::make_shared<ImagePrintRecord>())
    {
        print.request.printerDC = std::make_unique<Dc>(std::make_unique<ImagePrintDevice>(config, record));
        print.request.copies = 1;
    }
    int32 Loop(int32 pages, int32 first = 1, int32 last = 30)
    {
        // The tile grid has to be worked out before PrintLoop(), which prints by it. Tests that
        // call PrintLoop() themselves call ComputeTiles() first.
        run.ComputeTiles();
        return run.PrintLoop(1, pages, first, last);
    }
    CPrintDoc print{nullptr};
    FakeSheets sheets;
    // The run is built from the print object and the sheets, so it is declared after both; members
    // are constructed in the order of their declaration.
    CPrintRun run{print, sheets};
    std::shared_ptr<ImagePrintRecord> record;
    ScopedAlertRecorder alerts;
};

int Count(const std::vector<std::string>& log, const std::string& what)
{
    int n = 0;
    // The comparison yields 0 or 1, so only entries equal to the whole text are counted.
    for (const std::string& s : log) n += s == what;
    return n;
}

// The alert's text ends in blanks when no reason follows the number, and the tests compare it
// without them.
std::string Trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

} // namespace

TEST(PrintRange, SheetsAndJobPagesOfTheRuns)
{
    // The input reads: from, to, database flag, record count, labels across and down, first column
    // and row, pages. From and to of 0 mean All. In the first case column 2 skips 1 cell, and 100
    // + 1 cells need 4 sheets of 30; in the last, column 3 of row 10 skips 9 x 3 + 2 = 29, and 31
    // + 29 fills exactly 2. Without a database a range is renumbered from 1, so 11 to 55 becomes 1
    // to 45, and All stays one sheet even with cells skipped.
    struct Case {
        const char* what;
        PrintRangeInput in;
        int32 first, last, skip, sheets, jobPages;
    } cases[] = {
        {"100 records from column 2", {0, 0, true, 100, 3, 10, 2, 1, 1}, 1, 100, 1, 4, 4},
        {"60 records skip 1: one more sheet for r = 0", {0, 0, true, 60, 3, 10, 2, 1, 1}, 1, 60, 1, 3, 3},
        {"25 records fit one sheet", {0, 0, true, 25, 3, 10, 0, 0, 1}, 1, 25, 0, 1, 1},
        {"a range beyond the records is cut to them", {20, 500, true, 100, 3, 10, 0, 0, 1}, 20, 100, 0, 3, 3},
        {"40 to 10 prints 10 to 40", {40, 10, true, 100, 3, 10, 0, 0, 1}, 10, 40, 0, 2, 2},
        {"two pages: every sheet on each page", {0, 0, true, 100, 3, 10, 0, 0, 2}, 1, 100, 0, 4, 8},
        {"a sheet of the active label, All, two pages", {0, 0, false, 0, 3, 10, 0, 0, 2}, 1, 30, 0, 1, 2},
        {"All without a database from row 2", {0, 0, false, 0, 3, 10, 1, 2, 1}, 1, 30, 3, 1, 1},
        {"labels 11 to 55 without a database", {11, 55, false, 0, 3, 10, 0, 0, 1}, 1, 45, 0, 2, 2},
        {"31 labels from the last cell", {31, 61, false, 0, 3, 10, 3, 10, 1}, 1, 31, 29, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrintRange r = ComputePrintRange(c.in);
        EXPECT_FALSE(r.nothingToPrint);
        EXPECT_EQ(r.firstLabel, c.first);
        EXPECT_EQ(r.lastLabel, c.last);
        EXPECT_EQ(r.skip, c.skip);
        EXPECT_EQ(r.sheets, c.sheets);
        EXPECT_EQ(r.jobPages, c.jobPages);
    }
}

TEST(PrintRange, TheSheetsHoldEveryLabelOnceWithTheSkippedCells)
{
    // Against the sheet arithmetic: the sheets the run counts are exactly those the labels need.
    for (int32 n = 1; n <= 95; ++n) {
        for (int32 column = 1; column <= 3; ++column) {
            for (int32 row = 1; row <= 4; ++row) {
                const PrintRange r = ComputePrintRange({0, 0, true, n, 3, 4, column, row, 1});
                // Cells are counted along the rows from 1, so row 2, column 3 skips 3 + 2 = 5.
                // Adding 11 before dividing by the 12 cells rounds up: 12 labels with 1 cell
                // skipped give 24 / 12 = 2 sheets.
                const int32 skip = 3 * (row - 1) + column - 1;
                EXPECT_EQ(r.sheets, (n + skip + 11) / 12) << n << " " << column << " " << row;
            }
        }
    }
}

TEST(PrintRange, NoRecordInTheRangeIsNothingToPrint)
{
    EXPECT_TRUE(ComputePrintRange({0, 0, true, 0, 3, 10, 0, 0, 1}).nothingToPrint) << "an empty database";
    // Cutting the end to 40 leaves it below the start, 50, so the range is empty; starting at 40
    // still leaves one record.
    EXPECT_TRUE(ComputePrintRange({50, 60, true, 40, 3, 10, 0, 0, 1}).nothingToPrint) << "records 50 to 60 of 40";
    EXPECT_FALSE(ComputePrintRange({40, 60, true, 40, 3, 10, 0, 0, 1}).nothingToPrint);
    EXPECT_FALSE(ComputePrintRange({0, 0, false, 0, 3, 10, 0, 0, 1}).nothingToPrint) << "no database: a sheet";
}

TEST(PrintRange, AFirstLabelOutsideTheSheetStartsAtTheFirstCell)
{
    struct Case {
        // Column and row are reset together: one value off the sheet sends both to 1, even if the
        // other was valid. The pair 0, 0 is kept as it is and skips no cell.
        int32 column, row, wantColumn, wantRow;
    } cases[] = {{2, 3, 2, 3}, {3, 10, 3, 10}, {4, 1, 1, 1}, {1, 11, 1, 1}, {0, 0, 0, 0}, {-1, 2, 1, 1}};
    for (const Case& c : cases) {
        int32 column = c.column, row = c.row;
        KeepFirstLabelOnSheet(&column, &row, 3, 10);
        EXPECT_EQ(column, c.wantColumn) << c.column << "," << c.row;
        EXPECT_EQ(row, c.wantRow) << c.column << "," << c.row;
    }
}

TEST(PrintTiles, EveryTileOverlapsTheOneBeforeAndTogetherTheyCoverTheLabel)
{
    // Letter with 30-point offsets: 552 points printable across, 732 down.
    EXPECT_EQ(TileCount(1300, 552, 25), 3);
    EXPECT_EQ(TileCount(1220, 552, 25), 3) << "two tiles would cover only 1,079 points";
    EXPECT_EQ(TileCount(552, 552, 25), 1);
    EXPECT_EQ(TileCount(553, 552, 25), 2);
    // The step is held at 1 point at least, or the count would never end: 700 - 552 is 148 steps,
    // and the first tile makes 149.
    EXPECT_EQ(TileCount(700, 552, 600), 149) << "an overlap as wide as the page moves on by a point";
    // The values sit on both sides of the limits: 1079 is the most that two tiles cover and 1080
    // needs a third. All are wider than a page, so the count is at least 2 and count - 2 below
    // stays valid.
    for (int32 label : {553, 1079, 1080, 1300, 5000}) {
        const int32 count = TileCount(label, 552, 25);
        const int32 step = TileStep(552, 25);
        EXPECT_EQ(step, 527);
        for (int32 j = 1; j < count; ++j)
            EXPECT_EQ((j - 1) * step + 552 - j * step, 25) << "the overlap between tiles " << j - 1 << " and " << j;
        EXPECT_GE((count - 1) * step + 552, label) << label;
        EXPECT_LT((count - 2) * step + 552, label) << "no tile more than needed";
    }
}

TEST(PrintTiles, AnOversizedLabelPrintsAGridOfTilesOrOnePageWithTilingOff)
{
    Job job;
    job.sheets.labelWidth = 1300;
    job.sheets.labelHeight = 500;
    job.sheets.across = job.sheets.down = 1;
    job.run.ComputeTiles();
    EXPECT_TRUE(job.run.IsTiled());
    EXPECT_EQ(job.print.tileColumns, 3);
    EXPECT_EQ(job.print.tileRows, 1);
    // The tile's width is the full paper's 612 points, while the step between tiles comes from the
    // printable 552.
    EXPECT_EQ(job.print.tileWidth, 612);
    EXPECT_EQ(job.run.PrintLoop(1, 1, 1, 1), kPrintOk);
    EXPECT_EQ(Count(job.record->log, "EndPage"), 3);
    ASSERT_EQ(job.sheets.calls.size(), 3u);
    // At 72 dpi a point is a pixel: the tiles show the sheet from 0, 527 and 1054.
    EXPECT_EQ(job.sheets.calls[0].windowOrg, (Point{0, 0}));
    EXPECT_EQ(job.sheets.calls[1].windowOrg, (Point{527, 0}));
    EXPECT_EQ(job.sheets.calls[2].windowOrg, (Point{1054, 0}));

    Job off;
    // The copy takes the label's measures along, but also the calls already recorded, which are
    // cleared so that only the second run is counted.
    off.sheets = job.sheets;
    off.sheets.calls.clear();
    off.print.settings.SetTilingSwitch(0);
    EXPECT_EQ(off.Loop(1, 1, 1), kPrintOk);
    EXPECT_EQ(Count(off.record->log, "EndPage"), 1);
    ASSERT_EQ(off.sheets.calls.size(), 1u);
    // With tiling off the origin is moved by the printer's offsets of 30, unlike the first tile
    // above, which starts at 0, 0.
    EXPECT_EQ(off.sheets.calls[0].windowOrg, (Point{30, 30})) << "the sheet's corner on the paper's";
}

TEST(PrintLoop, AJobThatCannotStartGivesTheMinusOneAlert)
{
    ImagePrinterConfig config = ImagePrinterConfig::Sheet(612, 792, 72, 72);
    config.failStartDoc = true;
    Job job(config);
    const int32 result = job.Loop(2);
    // A failed start ends the run before any sheet is drawn. ReportPrintResult() then both shows
    // the alert and returns the number in it.
    EXPECT_EQ(result, kPrintCouldNotStart);
    EXPECT_TRUE(job.sheets.calls.empty());
    EXPECT_EQ(CDlgPrintProgress::Current(), nullptr) << "the progress window is gone";
    EXPECT_EQ(CPrintRun::ReportPrintResult(result), -1);
    ASSERT_EQ(job.alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(job.alerts.recorder.Last().icon, AlertIcon::Error);
    EXPECT_EQ(Trimmed(job.alerts.recorder.Last().text), "Error while printing. [-1]");
}

// A PDF file on a file system turned read-only, and one on a disk that fills: the alert keeps
// its number (-1 for a job that could not start) and says why under it.
TEST(PrintLoop, APrintToAReadOnlyOrFullDiskSaysWhyUnderItsNumber)
{
    pmltest::TempDir dir;
    const std::string target = dir.FileStd("labels.pdf");
    // The job's image printer is replaced by one that writes a PDF into the temporary folder, so
    // that the folder's state decides how the job ends.
    const auto pdfJob = [&](Job& job) {
        job.print.request.printerDC = std::make_unique<Dc>(std::make_unique<PdfPrintDevice>(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()), target));
    };
    {
        Job job;
        pdfJob(job);
        // The folder is made read-only only for this block. The result says that the job could not
        // start, and the cause is kept apart in StartError(), which is passed on to give the alert
        // its second line.
        plat::ScopedReadOnlyFolder readOnly(dir.PathStd(), plat::kErrWriteProtect);
        const int32 result = job.Loop(2);
        EXPECT_EQ(result, kPrintCouldNotStart);
        EXPECT_EQ(job.run.StartError(), plat::kErrWriteProtect);
        CPrintRun::ReportPrintResult(result, job.run.StartError());
        EXPECT_EQ(job.alerts.recorder.Last().text, "Error while printing. [-1]  \nThe file system is read-only.");
    }
    {
        Job job;
        pdfJob(job);
        plat::ScopedFullDisk full(dir.PathStd());
        const int32 result = job.Loop(2);
        // Here the result is itself the system's error, so the alert shows 39 instead of -1.
        EXPECT_EQ(result, plat::kErrHandleDiskFull);
        CPrintRun::ReportPrintResult(result, job.run.StartError());
        EXPECT_EQ(job.alerts.recorder.Last().text, "Error while printing. [39]  \nThe disk is full.");
    }
    EXPECT_TRUE(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "a job file was left";
}

TEST(PrintLoop, AFailedPageAbortsTheJobAndShowsItsError)
{
    ImagePrinterConfig config = ImagePrinterConfig::Sheet(612, 792, 72, 72);
    // The third page is drawn before its EndPage fails, so three sheets are recorded and pages 4
    // and 5 are not begun. The job then ends with AbortDoc in place of EndDoc, and the device's
    // own error becomes the result.
    config.failEndPage = 3;
    config.endPageError = 112;
    Job job(config);
    const int32 result = job.Loop(5);
    EXPECT_EQ(result, 112);
    EXPECT_EQ(job.sheets.calls.size(), 3u);
    EXPECT_EQ(Count(job.record->log, "AbortDoc"), 1);
    EXPECT_EQ(Count(job.record->log, "EndDoc"), 0);
    EXPECT_EQ(job.record->jobsDelivered, 0);
    EXPECT_EQ(job.sheets.counter, 0) << "counters back to their start";
    CPrintRun::ReportPrintResult(result);
    EXPECT_EQ(Trimmed(job.alerts.recorder.Last().text), "Error while printing. [112]");
}

TEST(PrintLoop, CancelDuringTheFirstPageAbortsAndLeavesNoFile)
{
    pmltest::TempDir dir;
    const std::string target = dir.FileStd("labels.pdf");
    Job job;
    job.print.request.printerDC = std::make_unique<Dc>(std::make_unique<PdfPrintDevice>(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()), target));
    job.sheets.counter = 0;
    bool sawProgress = false;
    job.sheets.onSheet = [&](int32) {
        CDlgPrintProgress* progress = CDlgPrintProgress::Current();
        ASSERT_NE(progress, nullptr);
        sawProgress = progress->isVisible();
        // The click comes from inside the drawing of sheet 1, so the run finds the cancel when
        // that sheet returns and does not ask for the other three.
        FwControl<QPushButton>(progress, FwDialog::IdCancel)->click();
    };
    const int32 result = job.Loop(4);
    EXPECT_EQ(result, kPrintCancelledByUser);
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(job.sheets.calls.size(), 1u);
    EXPECT_EQ(job.sheets.counter, 0) << "the counters read as before the run";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
    // Hidden files are listed too, so a partly written file under another name would also be
    // found.
    EXPECT_TRUE(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no job file left";
    CPrintRun::ReportPrintResult(result);
    // A cancel is reported as information without a number, unlike the failures, which use the
    // error icon.
    EXPECT_EQ(job.alerts.recorder.Last().icon, AlertIcon::Information);
    EXPECT_EQ(Trimmed(job.alerts.recorder.Last().text), "Printing canceled by user.");
}

TEST(PrintLoop, CollatedCopiesPrintThePageSequenceAgainWithTheRunningPageNumber)
{
    Job job;
    job.sheets.pages = 2;
    job.print.request.copies = 2;
    std::vector<std::string> pageTexts;
    job.sheets.onSheet = [&](int32) {
        CDlgPrintProgress* progress = CDlgPrintProgress::Current();
        pageTexts.push_back(FwControl<QLabel>(progress, CDlgPrintProgress::IdPage)->text().toStdString());
    };
    EXPECT_EQ(job.Loop(2), kPrintOk);
    std::vector<int32> sheets;
    for (const FakeSheets::Call& c : job.sheets.calls) sheets.push_back(c.sheet);
    // The loop itself repeats the sequence, giving 1, 2, 1, 2 within one delivered job. The page
    // text does not start again with the second copy but runs on to 4, which is 2 pages times 2
    // copies.
    EXPECT_EQ(sheets, (std::vector<int32>{1, 2, 1, 2}));
    EXPECT_EQ(job.record->jobsDelivered, 1);
    EXPECT_EQ(job.record->pages.size(), 4u);
    EXPECT_EQ(job.sheets.resets, 3) << "before each copy and after the job";
    EXPECT_EQ(pageTexts, (std::vector<std::string>{"Now printing page: 1 of 4", "Now printing page: 2 of 4",
                                                   "Now printing page: 3 of 4", "Now printing page: 4 of 4"}));
}

TEST(PrintLoop, LaterRoundsStartAtTheFirstCellAndTheSheetsCarryTheRecords)
{
    // 100 records, 3 x 10, from column 2: the sheets hold records 1-29, 30-59, 60-89, 90-100.
    Job job;
    const PrintRange range = ComputePrintRange({0, 0, true, 100, 3, 10, 2, 1, 1});
    // The skipped cells reach the loop through this global, so it must be set before PrintLoop()
    // runs.
    PrintSkipCount = range.skip;
    job.print.firstLabelColumn = 2;
    job.print.firstLabelRow = 1;
    job.run.ComputeTiles();
    ASSERT_EQ(job.run.PrintLoop(1, range.jobPages, range.firstLabel, range.lastLabel), kPrintOk);
    ASSERT_EQ(job.sheets.calls.size(), 4u);
    const int32 want[4][2] = {{1, 29}, {30, 59}, {60, 89}, {90, 100}};
    for (size_t s = 0; s < 4; ++s) {
        const FakeSheets::Call& c = job.sheets.calls[s];
        // The sheet source only records its arguments, so the cells are worked out from them here.
        // The first sheet has 30 - 1 = 29 free cells, and the next one therefore starts at record
        // 30. The callback tells whether another record follows, which is true up to 99.
        const SheetStart start = ComputeSheetStart(1, 1, c.sheet, 3, 10, c.column, c.row, c.firstLabel, c.skip);
        const std::vector<SheetCell> cells = ListSheetCells(3, 10, c.column, c.row, start.firstNumber, c.lastLabel,
                                                            [](int32 record) { return record < 100; });
        ASSERT_FALSE(cells.empty()) << s;
        EXPECT_EQ(cells.front().number, want[s][0]) << s;
        EXPECT_EQ(cells.back().number, want[s][1]) << s;
    }
    EXPECT_EQ(job.sheets.calls[0].column, 2);
    // The chosen first column holds for the first sheet only; a later sheet starting at column 2
    // would leave a gap at its head.
    EXPECT_EQ(job.sheets.calls[1].column, 1);
}

TEST(PrintLoop, ThreadTimersWaitWhileTheJobRuns)
{
    // An autosave due in the middle of a job waits until the job is over.
    Job job;
    job.sheets.pages = 3;
    int fired = 0;
    const uint32 timer = FwSetThreadTimer(1, [&](uint32) { ++fired; });
    ASSERT_NE(timer, 0u);
    // With no pause between pumps each Step() may handle events, which gives the timer every
    // chance to fire during the job. The old interval is put back afterwards.
    const int oldInterval = FwInputGuard::SetPumpIntervalMs(0);
    job.sheets.onSheet = [&](int32) {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 20) CDlgPrintProgress::Current()->Step();
    };
    EXPECT_EQ(job.Loop(3), kPrintOk);
    EXPECT_EQ(fired, 0);
    FwInputGuard::SetPumpIntervalMs(oldInterval);
    QElapsedTimer wait;
    wait.start();
    while (fired == 0 && wait.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GT(fired, 0) << "it runs after the job";
    // The callback refers to a local variable, so the timer has to be stopped before the test
    // returns.
    FwKillThreadTimer(timer);
}

TEST(PrintProgress, StepsBeyondThirtyTwoBitsMoveTheBarAndTheRunningPage)
{
    // The cast stands on the first factor because 999 x 32761000 alone, 32728239000, no longer
    // fits in 32 bits. Each page takes two steps, so total / 2 is also the page count in the text.
    const int64 total = int64(999) * 32761000 * 2; // the largest run: far beyond 2^31 steps
    CDlgPrintProgress progress(nullptr, "", total);
    EXPECT_EQ(FwControl<QLabel>(&progress, CDlgPrintProgress::IdDocument)->text().toStdString(),
              "One Moment Please...");
    EXPECT_TRUE(FwFindControl(&progress, CDlgPrintProgress::IdPercent)->isHidden());
    progress.SetPage(total / 2);
    EXPECT_EQ(FwControl<QLabel>(&progress, CDlgPrintProgress::IdPage)->text().toStdString(),
              "Now printing page: 32728239000 of 32728239000");
    auto* bar = FwControl<QProgressBar>(&progress, CDlgPrintProgress::IdBar);
    progress.Step();
    // One step is far too small a share of the total to move the bar, but it must still be counted
    // in StepsDone().
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(progress.StepsDone(), 1);
    EXPECT_FALSE(progress.Cancelled());

    CDlgPrintProgress small(nullptr, "a.lbl", 4);
    auto* smallBar = FwControl<QProgressBar>(&small, CDlgPrintProgress::IdBar);
    small.Step();
    small.Step();
    // The bar has its own fixed range and shows the share done: 2 of 4 steps put it at half of
    // kBarMaximum.
    EXPECT_EQ(smallBar->value(), CDlgPrintProgress::kBarMaximum / 2);
    small.close();
    EXPECT_TRUE(small.Cancelled()) << "closing the window is Cancel";
}

TEST(PrintProgress, TheOwnerTakesNoInputWhileTheWindowIsOpen)
{
    QWidget owner;
    owner.show();
    {
        // The block sets the window's lifetime: its constructor blocks the owner and makes it the
        // current one, and its destructor undoes both, as the checks after the block expect.
        CDlgPrintProgress progress(&owner, "/labels/job.lbl", 10);
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_TRUE(progress.isEnabled());
        EXPECT_TRUE(progress.isVisible());
        EXPECT_EQ(progress.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(progress.windowTitle().toStdString(), "Printing progress...");
        EXPECT_EQ(FwControl<QLabel>(&progress, CDlgPrintProgress::IdDocument)->text().toStdString(), "/labels/job.lbl");
        EXPECT_EQ(CDlgPrintProgress::Current(), &progress);
    }
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(CDlgPrintProgress::Current(), nullptr);
}

TEST(PrintLoop, APrinterThatCannotTakeTheFinishedJobIsAFailureNotSuccess)
{
    // The PDF file cannot be put in place: a folder stands at its name.
    pmltest::TempDir dir;
    const std::string target = dir.FileStd("labels.pdf");
    // A folder at the target's path does not keep the page from being drawn, so the one sheet is
    // recorded and the error comes only when the file is to take its name. A result of kPrintOk
    // would hide that nothing was delivered.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(target)));
    Job job;
    job.print.request.printerDC = std::make_unique<Dc>(std::make_unique<PdfPrintDevice>(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()), target));
    const int32 result = job.Loop(1);
    EXPECT_NE(result, kPrintOk);
    EXPECT_NE(result, kPrintCancelledByUser);
    EXPECT_EQ(job.sheets.calls.size(), 1u);
    // The filter lists files only, so the folder made above is not counted.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no job file left";
}
