#pragma once
// One print run of a label document: the print dialog, the label range and the number of
// sheets, the tile grid of a label larger than the paper, the print job with its progress
// window and Cancel, and the printing of one job page.
//
// The arithmetic is in pure functions (ComputePrintRange, TileCount, TileStep), so the run and
// its tests share it. The job itself (CPrintRun) works on the print object's request and on a
// PrintSheetSource, which draws one sheet of labels: the label document (DocumentSheetSource)
// in the program, a fake in tests. Results: 0 success, 10 the print dialog was cancelled or
// could not open, 1111 cancelled by the user, -1 the job could not start, any other value the
// system's error of a failed page.
//
// Lengths are in points (72 per inch); label and record numbers are 1-based.
#include "document/PrintDoc.h"
#include "platform/Rect.h"

#include <string>

// The number of label cells left empty before the first printed label on the first sheet of a
// run; written by the run and its loop, read by the sheet drawing.
extern int32 PrintSkipCount;

inline constexpr int32 kMaxPrintLabel = 32761;

// After a job printed to a PDF file on `dc`: the status bar says where the file went (nothing for
// another printer).
void TellWherePdfWent(const plat::Dc* dc);

// The run's results (kPrintOk ...) are the print object's (document/PrintDoc.h).

// What the range arithmetic starts from: the dialog's range (0 for a bound not given), the
// database (whether one is current and its record count), the sheet and the first label
// position (1-based; 0 not chosen), and the document's page count.
struct PrintRangeInput {
    int32 firstLabel = 0;
    int32 lastLabel = 0;
    bool database = false;
    int32 recordCount = 0;
    int32 across = 1;
    int32 down = 1;
    int32 firstColumn = 0;
    int32 firstRow = 0;
    int32 pageCount = 1;
};

struct PrintRange {
    int32 firstLabel = 1;
    int32 lastLabel = kMaxPrintLabel;
    bool full = false;        // the whole range (All) was asked for
    int32 skip = 0;           // cells left empty on the first sheet
    int32 sheets = 0;
    int32 jobPages = 0;       // pages of one copy
    int32 firstRecordOffset = 0;
    // With a database, no record lies in the range (an empty database, or a range past its
    // end): nothing is to be printed.
    bool nothingToPrint = false;
};

// The range, the skipped cells, the sheets and the job pages. Without a database the range
// comes back renumbered from 1 (a count of labels from the first position on).
PrintRange ComputePrintRange(const PrintRangeInput& in);

// A first label position outside the label type's across x down becomes 1, 1; 0 (not chosen)
// stays.
void KeepFirstLabelOnSheet(int32* column, int32* row, int32 across, int32 down);

// Tiles along one axis: a page shows the printable length, and every tile after the first
// reaches back into the one before it by the overlap. The step between tile origins is the
// printable length less the overlap (at least 1 point; a negative overlap counts as 0).
int32 TileStep(int32 printableLength, int32 overlap);
// 1 when the label fits the printable length, else 1 + ceil((label - printable) / step).
int32 TileCount(int32 labelLength, int32 printableLength, int32 overlap);

// What the print loop draws from: one sheet of labels at a time.
class PrintSheetSource {
public:
    virtual ~PrintSheetSource() = default;
    virtual int32 PageCount() const = 0;
    virtual int32 LabelsAcross() const = 0;
    virtual int32 LabelsDown() const = 0;
    // The size of one label cell in points.
    virtual int32 LabelWidth() const = 0;
    virtual int32 LabelHeight() const = 0;
    // The name the job carries: the document's path, or its title.
    virtual std::string DocumentName() const = 0;
    // Draws job page `sheet` into the printer's context (the label document's PrintLabelSheet
    // and its argument order).
    virtual void PrintLabelSheet(plat::Dc& dc, int32 resolutionX, int32 resolutionY, int32 sheet,
                                 int16 printMode, int32 skipCount, int32 firstLabel,
                                 plat::Point firstPosition, int32 lastLabel) = 0;
    // Every counter frame back to its start.
    virtual void ResetCounters() = 0;
    // The screen drawing is off while the job prints.
    virtual void SetScreenDrawing(bool on) { (void)on; }
};

class CLabelsDoc;

// The label document as the loop's sheet source.
class DocumentSheetSource final : public PrintSheetSource {
public:
    explicit DocumentSheetSource(CLabelsDoc& doc) : doc_(doc) {}
    int32 PageCount() const override;
    int32 LabelsAcross() const override;
    int32 LabelsDown() const override;
    int32 LabelWidth() const override;
    int32 LabelHeight() const override;
    std::string DocumentName() const override;
    void PrintLabelSheet(plat::Dc& dc, int32 resolutionX, int32 resolutionY, int32 sheet,
                         int16 printMode, int32 skipCount, int32 firstLabel, plat::Point firstPosition,
                         int32 lastLabel) override;
    void ResetCounters() override;
    void SetScreenDrawing(bool on) override;

private:
    CLabelsDoc& doc_;
};

class CPrintRun {
public:
    CPrintRun(CPrintDoc& print, PrintSheetSource& source) : print_(print), source_(source) {}

    // The print dialog and, unless it was cancelled, the whole job: 10 when the dialog was
    // cancelled or could not open, else 0 (the user has been told how the job ended).
    int32 PrintLabels();
    // The paper and printable rectangles, resolutions, label size, tile size and tile grid.
    void ComputeTiles();
    // True when the label is larger than the paper in either direction.
    bool IsTiled() const;
    // The job of pages firstPage .. lastPage, every copy: 0, 1111, -1 or a page's error.
    int32 PrintLoop(int32 firstPage, int32 lastPage, int32 firstLabel, int32 lastLabel);
    // One job page, as one printer page or as a grid of tiles: 0 or an error.
    int32 PrintPage(int32 page, int32 printMode, int32 firstLabel, int32 lastLabel);
    // 0 says nothing; 1111 "Printing canceled by user."; anything else "Error while printing."
    // with the value, and under it the plain line of the file error the value is, or for a job
    // that could not start (-1) of `startError`. Returns the value.
    static int32 ReportPrintResult(int32 result, int32 startError = 0);
    // The printer's error when the last loop's job could not start (0 when it started).
    int32 StartError() const { return startError_; }

private:
    plat::Dc* PrinterContext();

    CPrintDoc& print_;
    PrintSheetSource& source_;
    int32 startError_ = 0;
};

// The document's print entry: the run on the document's print object.
int32 PrintLabels(CPrintDoc& print);
