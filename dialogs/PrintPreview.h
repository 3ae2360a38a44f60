#pragma once
// "Print Preview" (519): the label sheet as it will print, merged with the records of the
// current database. The user pages through the document's pages and, with a database, through
// the records a sheet at a time, or looks at one label at a time; "Print" ends the dialog with
// IdOk so that the caller prints.
//
// The dialog draws with the document's own page display, as printing does: the page is opened
// for cell drawing (CLabelsDoc::BeginPrintPage), the zoom set to the preview's scale, and each
// cell's frames drawn through the label view's pushed context onto the sample's retained image.
//
// PreviewPaging is the paging arithmetic alone (first record, label number, page, the range
// texts and the buttons' enabling), so it is tested without a widget.
#include "platform/Dc.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwSurface.h"

#include <QWidget>

class CLabelsDoc;
class QAbstractButton;
class QGroupBox;
class QLabel;
class QPushButton;

struct PreviewPaging {
    // What the preview pages through.
    bool withDatabase = false;
    int32 recordCount = 0;    // of the current database
    int32 labelsPerSheet = 1; // across x down, at least 1
    int16 firstPage = 1;
    int16 pageCount = 1;
    // Where it stands.
    int32 firstRecord = 1; // the record on the sheet's first cell (from 1)
    int16 labelNumber = 1; // the label shown in one-label mode (from 1)
    int16 currentPage = 1;
    bool oneLabel = false;

    void Start(bool database, int32 records, int32 perSheet, int16 first, int16 pages);
    int16 LastPage() const;
    // One-label mode's labels: a sheet's, or the records left from the first record when fewer.
    int32 LabelsAvailable() const;
    // A step; false, changing nothing, when it would pass either end. In all-labels mode a step
    // shows another page (or the same page with other records) and sets the label number to 1.
    bool Next();
    bool Previous();
    bool CanNext() const;
    bool CanPrevious() const;

    // The texts of group 1447 ("Records"/"Labels" with "From:"/"N#:" and "To:"/"Of:") and of
    // the page group 1451.
    bool RangeShown() const { return oneLabel || withDatabase; }
    int32 RangeFrom() const;
    int32 RangeTo() const;
    bool PagesShown() const { return pageCount > 1; }
    // The count of steps the counter frames take for the sheet (all labels) or the label shown.
    int16 CounterValue() const;
};

// The preview's scale: the sample less 30 pixels over the paper (or the label cell in one-label
// mode), the smaller ratio of width and height, shown 1:1 in one-label mode when that would
// enlarge the label. The numerator is at least 1.
struct PreviewScale {
    int16 numerator = 1;
    int16 denominator = 1;
};
PreviewScale ComputePreviewScale(plat::Size sample, plat::Size paper, bool oneLabel);
// The paper (or cell) of that size at the scale, centred in the sample and moved up and left by
// one pixel; the printable rectangle inside it, shrunk on each side by half the unprintable
// width and height.
void LayoutPreviewSheet(plat::Size sample, plat::Size paper, plat::Size printable, PreviewScale scale,
                        plat::Rect* sheet, plat::Rect* printableRect);

class CDlgPrintPreview;

// The drawing window over static 1438: a retained image drawn by the dialog.
class CPrintPreviewSample : public QWidget {
    Q_OBJECT
public:
    CPrintPreviewSample(CDlgPrintPreview* dialog, QWidget* parent);
    // Draws the image again at once and shows it.
    void RedrawNow();
    FwSurface& Surface() { return surface_; }
    // The image as drawn (for tests), drawn first when it is due.
    const QImage& Image();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawIfDue();
    CDlgPrintPreview* dialog_;
    FwSurface surface_;
    bool dirty_ = true;
};

class CDlgPrintPreview : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdSample = 1438;
    static constexpr int IdModeText = 1440;
    static constexpr int IdNext = 1441;
    static constexpr int IdPrevious = 1442;
    static constexpr int IdFromLabel = 1443;
    static constexpr int IdToLabel = 1444;
    static constexpr int IdFrom = 1445;
    static constexpr int IdTo = 1446;
    static constexpr int IdRangeGroup = 1447;
    static constexpr int IdPageCount = 1452;
    static constexpr int IdPage = 1453;
    static constexpr int IdPageLabel = 1454;
    static constexpr int IdPageCountLabel = 1455;
    static constexpr int IdPageGroup = 1451;
    static constexpr int IdViewMode = 1457;
    static constexpr uint32 kBitmapNext = 520;
    static constexpr uint32 kBitmapPrevious = 521;
    static constexpr uint32 kBitmapOneLabel = 522;
    static constexpr uint32 kBitmapAllLabels = 523;

    explicit CDlgPrintPreview(QWidget* parent = nullptr);
    // A page still open for drawing is closed, however the dialog ended.
    ~CDlgPrintPreview() override;
    void SetDocument(bool withDatabase, CLabelsDoc* document);

    bool OnInitDialog() override;
    void OnOK() override;     // "Print"
    void OnCancel() override; // "Close"

    const PreviewPaging& Paging() const { return paging_; }
    PreviewScale Scale() const { return scale_; }
    plat::Rect SheetRect() const { return sheet_; }
    plat::Rect PrintableRect() const { return printable_; }
    CPrintPreviewSample* Sample() const { return sample_; }
    // Draws the preview on the sample's context (what painting shows).
    void DrawSample(plat::Dc& dc, const plat::Rect& client);

protected:
    // The drawing window follows its place as the dialog is resized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Next (1441) or previous (1442).
    void OnStep(bool forward);
    void OnViewMode();
    void AfterStep(bool moved, bool pageStep, int16 oldPage);
    void ComputeLayout();
    void UpdateTexts();
    void UpdateRanges();
    void UpdateButtons();
    void LeavePreview();
    void DrawAllLabels(plat::Dc& dc);
    void DrawOneLabel(plat::Dc& dc);
    void DrawCell(plat::Dc& dc, const plat::Rect& cell);

    CLabelsDoc* document_ = nullptr;
    PreviewPaging paging_;
    PreviewScale scale_;
    plat::Rect sheet_;
    plat::Rect printable_;
    plat::Size paper_;
    plat::Size paperPrintable_;
    bool pageOpen_ = false;
    CPrintPreviewSample* sample_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* viewMode_ = nullptr; // a checkable button with a picture
    QLabel* modeText_ = nullptr;
    QGroupBox* rangeGroup_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QLabel* from_ = nullptr;
    QLabel* to_ = nullptr;
    QGroupBox* pageGroup_ = nullptr;
    QLabel* page_ = nullptr;
    QLabel* pageCount_ = nullptr;
};
