/*
 * Shows a label document as it will print, either a whole sheet or one label, and lets the user
 * step through pages and merged database records. PreviewPaging holds the position,
 * ComputePreviewScale and LayoutPreviewSheet turn paper and window sizes into a scale and
 * rectangles, and the sample widget keeps a drawn image that it has the dialog renew when it is
 * out of date. SetDocument must come before the dialog runs, since OnInitDialog opens a print page
 * in the document. A page opened there or by a step is closed again by the next page step or by
 * LeavePreview. Drawing moves the current database record and sets the document's counters, so it
 * also affects state outside the dialog.
 */
#include "dialogs/PrintPreview.h"

#include "controls/AppServices.h"
#include "database/OpenDatabaseList.h"
#include "document/CurrPageMng.h"
#include "document/LabelViewLink.h"
#include "document/LabelsDoc.h"
#include "document/SheetDrawing.h"
#include "platform/Region.h"
#include "platform/SysColors.h"
#include "support/AlertMessages.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

namespace {

constexpr int16 kBeepStepFailed = 10;
constexpr int16 kZoomLevelPreview = 7;
constexpr plat::ColorRef kBandGrey = 0x00C0C0C0;
constexpr plat::ColorRef kCellOutline = 0x0000FF00;
constexpr plat::ColorRef kBlack = 0x00000000;
// The drawing area: a fixed size, so the scale's room (less 30 pixels) is never empty.
constexpr int kSampleWidth = 300;
constexpr int kSampleHeight = 380;


QIcon ResIcon(uint32 id) { return QIcon(QPixmap(QStringLiteral(":/pml/bitmaps/%1.png").arg(id))); }

} // namespace

// ============================================================================ paging

void PreviewPaging::Start(bool database, int32 records, int32 perSheet, int16 first, int16 pages)
{
    // The lower limits protect the other methods: CounterValue divides by labelsPerSheet, and a
    // page count of at least 1 keeps LastPage from falling before firstPage. Records and labels
    // count from 1.
    withDatabase = database;
    recordCount = std::max(records, 0);
    labelsPerSheet = std::max(perSheet, 1);
    firstPage = first;
    pageCount = std::max<int16>(pages, 1);
    firstRecord = 1;
    labelNumber = 1;
    currentPage = first;
}

// Numbering need not start at 1: first page 5 with 3 pages ends at 7. The sum is made in 32 bits
// and then limited to 16.
int16 PreviewPaging::LastPage() const { return plat::ClampToInt16(int32(firstPage) + pageCount - 1); }

// The last sheet may be partly filled: with 25 records and 10 labels a sheet, the sheet starting
// at record 21 has 5. Without a database each sheet is full.
int32 PreviewPaging::LabelsAvailable() const
{
    if (!withDatabase) return labelsPerSheet;
    return std::clamp(recordCount - firstRecord + 1, 0, labelsPerSheet);
}

// One-label mode stays on the present sheet. Otherwise the pages of the document advance first and
// the records after them: with 2 pages and 10 labels a sheet, page 2 of records 1 to 10 is
// followed by page 1 of records 11 to 20. Without a database the last page wraps to the first.
// False means nothing moved.
bool PreviewPaging::Next()
{
    if (oneLabel) {
        if (labelNumber >= LabelsAvailable()) return false;
        ++labelNumber;
        return true;
    }
    if (currentPage < LastPage()) {
        ++currentPage;
    } else if (withDatabase) {
        // With 25 records and 10 a sheet, 11 + 10 = 21 may still move on, but 21 + 10 = 31 is past
        // the end. The 64-bit sum cannot overflow.
        if (int64(firstRecord) + labelsPerSheet > recordCount) return false;
        firstRecord += labelsPerSheet;
        currentPage = firstPage;
    } else {
        currentPage = firstPage;
    }
    // Back to the first label, because the new sheet may hold fewer labels than the old number.
    labelNumber = 1;
    return true;
}

// The mirror of Next: going back over a change of records lands on the last page of the earlier
// ones.
bool PreviewPaging::Previous()
{
    if (oneLabel) {
        if (labelNumber <= 1) return false;
        --labelNumber;
        return true;
    }
    if (currentPage > firstPage) {
        --currentPage;
    } else if (withDatabase) {
        // From record 11 with 10 a sheet this gives 1 and moves; from record 1 it gives -9 and
        // refuses.
        if (firstRecord - labelsPerSheet <= 0) return false;
        firstRecord -= labelsPerSheet;
        currentPage = LastPage();
    } else {
        currentPage = LastPage();
    }
    labelNumber = 1;
    return true;
}

// Has to agree with Next, as it enables the button. With a database, the last record of the sheet
// is compared with the count: 21 + 10 - 1 = 30 is not below 25, so there is no next sheet. Without
// one, the button stops at the last page although Next itself would wrap.
bool PreviewPaging::CanNext() const
{
    if (oneLabel) return labelNumber < LabelsAvailable();
    if (withDatabase) return currentPage != LastPage() || int64(firstRecord) + labelsPerSheet - 1 < recordCount;
    return currentPage != LastPage();
}

bool PreviewPaging::CanPrevious() const
{
    if (oneLabel) return labelNumber != 1;
    if (withDatabase) return currentPage != firstPage || firstRecord != 1;
    return currentPage != firstPage;
}

int32 PreviewPaging::RangeFrom() const { return oneLabel ? labelNumber : firstRecord; }

int32 PreviewPaging::RangeTo() const
{
    if (oneLabel) return LabelsAvailable();
    // The last sheet ends at the last record: 21 to 25 in the example of 25 records, not 21 to 30.
    return int32(std::min<int64>(recordCount, int64(firstRecord) + labelsPerSheet - 1));
}

// The counter starts at 0. With 10 labels a sheet, label 3 of the sheet starting at record 11
// gives 12, and that whole sheet gives 10, the value for its first label. Large values are limited
// to 16 bits.
int16 PreviewPaging::CounterValue() const
{
    if (oneLabel) return plat::ClampToInt16(withDatabase ? int64(firstRecord) - 1 + labelNumber - 1 : labelNumber - 1);
    if (!withDatabase) return 0;
    return plat::ClampToInt16(int64((firstRecord - 1) / labelsPerSheet) * labelsPerSheet);
}

// ============================================================================ scale and layout

PreviewScale ComputePreviewScale(plat::Size sample, plat::Size paper, bool oneLabel)
{
    // The 30 pixels leave a margin around the sheet, and the limit of 1 keeps a tiny window or an
    // empty paper size from giving a zero factor or divisor. The 64-bit types hold the products
    // compared below.
    const int64 roomW = std::max(sample.cx - 30, 1);
    const int64 roomH = std::max(sample.cy - 30, 1);
    const int64 w = std::max(paper.cx, 1);
    const int64 h = std::max(paper.cy, 1);
    PreviewScale s;
    // h / roomH against w / roomW, without dividing: the larger ratio decides.
    if (h * roomW >= w * roomH) {
        // Height decides: for a sample of 296 by 376 and paper of 600 by 800 the room is 266 by
        // 346, and 800 * 266 = 212800 exceeds 600 * 346 = 207600, so the scale is 346/800 and the
        // width becomes 259.
        s.numerator = plat::ClampToInt16(roomH);
        s.denominator = plat::ClampToInt16(h);
    } else {
        s.numerator = plat::ClampToInt16(roomW);
        s.denominator = plat::ClampToInt16(w);
    }
    s.numerator = std::max<int16>(s.numerator, 1);
    s.denominator = std::max<int16>(s.denominator, 1);
    // A single label is not enlarged: 346/100 gives 3 here and is set to 1:1, while 346/400 gives
    // 0 and stays. A whole sheet keeps its fitted scale.
    if (oneLabel && s.numerator * 100 / s.denominator / 100 > 0) s = PreviewScale{1, 1};
    return s;
}

// Centres the scaled area in the sample. With 296 by 376 pixels and 600 by 800 at 346/800, the
// sheet is 259 by 346 and lies at 17, 14 to 276, 360.
void LayoutPreviewSheet(plat::Size sample, plat::Size paper, plat::Size printable, PreviewScale scale,
                        plat::Rect* sheet, plat::Rect* printableRect)
{
    const auto scaled = [&scale](int64 v) { return plat::ClampToInt32(v * scale.numerator / scale.denominator); };
    const int32 w = scaled(paper.cx);
    const int32 h = scaled(paper.cy);
    const int32 left = (sample.cx - w) / 2 - 1;
    const int32 top = (sample.cy - h) / 2 - 1;
    *sheet = plat::Rect{left, top, left + w, top + h};
    // Only the size of the printable area is known here, not its offset, so the difference is
    // split evenly between opposite sides: 40 units at 346/800 are 17 pixels, 8 on each side. A
    // printable area larger than the paper gives no margin.
    const int32 dx = scaled(std::max(paper.cx - printable.cx, 0)) / 2;
    const int32 dy = scaled(std::max(paper.cy - printable.cy, 0)) / 2;
    *printableRect = plat::Rect{left + dx, top + dy, left + w - dx, top + h - dy};
}

// ============================================================================ sample window

CPrintPreviewSample::CPrintPreviewSample(CDlgPrintPreview* dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), surface_(this)
{
    // Qt need not erase the background first, because the image covers the widget; DrawSample
    // fills all of it before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Redraws the image only when it was marked or when Fit reports a change. The mark is cleared
// before the drawing, so a request raised during DrawSample is not lost.
void CPrintPreviewSample::DrawIfDue()
{
    if (surface_.Fit()) dirty_ = true;
    if (!dirty_) return;
    dirty_ = false;
    dialog_->DrawSample(surface_.Dc(), surface_.ClientRect());
    surface_.InvalidateAll();
}

void CPrintPreviewSample::RedrawNow()
{
    dirty_ = true;
    DrawIfDue();
    // repaint shows the new image before returning instead of waiting for the event loop; the
    // paint event finds nothing due and only copies.
    repaint();
}

const QImage& CPrintPreviewSample::Image()
{
    DrawIfDue();
    return surface_.Image();
}

// Uncovering the window just copies the exposed part of the image, without drawing labels or
// moving through records again.
void CPrintPreviewSample::paintEvent(QPaintEvent* event)
{
    DrawIfDue();
    QPainter p(this);
    surface_.Paint(p, event->rect());
}

void CPrintPreviewSample::resizeEvent(QResizeEvent* event)
{
    dirty_ = true;
    QWidget::resizeEvent(event);
}

// ============================================================================ dialog

CDlgPrintPreview::CDlgPrintPreview(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    auto* layout = new QHBoxLayout(this);

    placeholder_ = new QFrame(this);
    static_cast<QFrame*>(placeholder_)->setFrameShape(QFrame::Box);
    // The sheet grows with the window (it can be maximized), never below its first size.
    placeholder_->setMinimumSize(kSampleWidth, kSampleHeight);
    placeholder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The sample is not in a layout, so the frame's resize events are what keep it the right size;
    // see eventFilter.
    placeholder_->installEventFilter(this);
    FwSetControlId(placeholder_, IdSample);
    layout->addWidget(placeholder_, 1);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* side = new QVBoxLayout;
    modeText_ = new QLabel(this);
    FwSetControlId(modeText_, IdModeText);
    viewMode_ = new QPushButton(this);
    viewMode_->setCheckable(true);
    viewMode_->setAutoDefault(false);
    FwSetControlId(viewMode_, IdViewMode);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(viewMode_);
    modeRow->addWidget(modeText_);
    side->addLayout(modeRow);

    previous_ = new QPushButton(this);
    next_ = new QPushButton(this);
    // A focused auto-default button would take over the Enter key from "Print".
    for (QPushButton* b : {previous_, next_}) b->setAutoDefault(false);
    FwSetControlId(previous_, IdPrevious);
    FwSetControlId(next_, IdNext);
    auto* steps = new QHBoxLayout;
    steps->addWidget(previous_);
    steps->addWidget(next_);
    side->addLayout(steps);

    rangeGroup_ = new QGroupBox(this);
    FwSetControlId(rangeGroup_, IdRangeGroup);
    auto* range = new QGridLayout(rangeGroup_);
    fromLabel_ = new QLabel(rangeGroup_);
    toLabel_ = new QLabel(rangeGroup_);
    from_ = new QLabel(rangeGroup_);
    to_ = new QLabel(rangeGroup_);
    FwSetControlId(fromLabel_, IdFromLabel);
    FwSetControlId(toLabel_, IdToLabel);
    FwSetControlId(from_, IdFrom);
    FwSetControlId(to_, IdTo);
    range->addWidget(fromLabel_, 0, 0);
    range->addWidget(from_, 0, 1);
    range->addWidget(toLabel_, 1, 0);
    range->addWidget(to_, 1, 1);
    side->addWidget(rangeGroup_);

    pageGroup_ = new QGroupBox(QStringLiteral("Label Pages"), this);
    FwSetControlId(pageGroup_, IdPageGroup);
    auto* pages = new QGridLayout(pageGroup_);
    auto* pageLabel = new QLabel(QStringLiteral("N#:"), pageGroup_);
    auto* countLabel = new QLabel(QStringLiteral("Of:"), pageGroup_);
    page_ = new QLabel(pageGroup_);
    pageCount_ = new QLabel(pageGroup_);
    FwSetControlId(pageLabel, IdPageLabel);
    FwSetControlId(countLabel, IdPageCountLabel);
    FwSetControlId(page_, IdPage);
    FwSetControlId(pageCount_, IdPageCount);
    pages->addWidget(pageLabel, 0, 0);
    pages->addWidget(page_, 0, 1);
    pages->addWidget(countLabel, 1, 0);
    pages->addWidget(pageCount_, 1, 1);
    side->addWidget(pageGroup_);
    side->addStretch(1);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* print = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    print->setDefault(true);
    FwSetControlId(print, IdOk);
    FwSetControlId(close, IdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    side->addWidget(buttons);
    layout->addLayout(side);

    connect(next_, &QPushButton::clicked, this, [this] { OnStep(true); });
    connect(previous_, &QPushButton::clicked, this, [this] { OnStep(false); });
    connect(viewMode_, &QPushButton::clicked, this, [this] { OnViewMode(); });
}

// Covers a dialog destroyed without OnOK or OnCancel; after either of them LeavePreview finds no
// open page. While a page is open the document must still exist.
CDlgPrintPreview::~CDlgPrintPreview() { LeavePreview(); }

// The document is only referred to, not owned.
void CDlgPrintPreview::SetDocument(bool withDatabase, CLabelsDoc* document)
{
    document_ = document;
    paging_.withDatabase = withDatabase;
}

bool CDlgPrintPreview::OnInitDialog()
{
    sample_ = new CPrintPreviewSample(this, placeholder_);
    // Two pixels on each side keep the frame visible around the sample.
    sample_->setGeometry(placeholder_->rect().adjusted(2, 2, -2, -2));
    sample_->show();
    next_->setIcon(ResIcon(kBitmapNext));
    previous_->setIcon(ResIcon(kBitmapPrevious));
    viewMode_->setIcon(ResIcon(kBitmapAllLabels));
    for (QPushButton* b : {next_, previous_, viewMode_}) b->setIconSize(QSize(32, 32));

    if (document_) {
        const LabelDocSettings& s = document_->Settings();
        // Multiplied in 64 bits and limited to 1 up to INT32_MAX, so large or zero settings still
        // give a usable number of labels.
        const int32 perSheet = int32(std::clamp<int64>(int64(s.across) * s.down, 1, INT32_MAX));
        const int32 records = paging_.withDatabase ? GetCurrentRecordCount() : 0;
        paging_.Start(paging_.withDatabase, records, perSheet, plat::ClampToInt16(s.firstPageNumber),
                      plat::ClampToInt16(document_->GetPageCount()));
        // DrawSample shows only an empty background until pageOpen_ is set. The page opened here
        // is the one that the first step or LeavePreview closes.
        document_->BeginPrintPage(1, paging_.currentPage);
        pageOpen_ = true;
    }
    ComputeLayout();
    pageGroup_->setVisible(paging_.PagesShown());
    UpdateTexts();
    UpdateRanges();
    UpdateButtons();
    return true;
}

bool CDlgPrintPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Resizes that come before OnInitDialog has made the sample are skipped. The layout is
    // computed after the sample has its new size and before the redraw that uses it.
    if (watched == placeholder_ && event->type() == QEvent::Resize && sample_) {
        sample_->setGeometry(placeholder_->rect().adjusted(2, 2, -2, -2));
        ComputeLayout();
        sample_->RedrawNow();
    }
    return FwDialog::eventFilter(watched, event);
}

void CDlgPrintPreview::ComputeLayout()
{
    plat::Size printableSize;
    // One-label mode needs no paper, so the sizes found for the whole sheet are kept. Without a
    // document the printer's page stands in for the label paper.
    if (!paging_.oneLabel || !document_) {
        plat::Rect printable;
        if (document_) Services().labelPrintPage(document_->LabelType(), &paper_, &printable);
        else Services().printerPage(&paper_, &printable, nullptr, nullptr);
        paperPrintable_ = plat::Size{printable.Width(), printable.Height()};
        printableSize = paperPrintable_;
    }
    plat::Size area = paper_;
    if (paging_.oneLabel && document_) {
        area = plat::Size{document_->Settings().labelWidth, document_->Settings().labelHeight};
        printableSize = area;
    }
    // The room is the sample's image, in device pixels.
    plat::Size sample{kSampleWidth - 4, kSampleHeight - 4};
    if (sample_) {
        // Fit's answer is dropped here, so DrawIfDue may not see that the size changed. The
        // callers after start-up therefore follow with RedrawNow, which marks the image itself.
        sample_->Surface().Fit();
        const plat::Rect c = sample_->Surface().ClientRect();
        sample = plat::Size{c.Width(), c.Height()};
    }
    scale_ = ComputePreviewScale(sample, area, paging_.oneLabel);
    // The document draws with the same fraction as the sheet rectangles; otherwise labels and
    // outline would not match.
    if (document_ && document_->CurrPageMng())
        document_->CurrPageMng()->SetZoom(scale_.numerator, scale_.denominator, kZoomLevelPreview, true);
    LayoutPreviewSheet(sample, area, printableSize, scale_, &sheet_, &printable_);
}

void CDlgPrintPreview::UpdateTexts()
{
    const bool one = paging_.oneLabel;
    // The text beside the button names the mode a click leads to, not the present one, while the
    // group captions below describe what is shown now.
    modeText_->setText(one ? QStringLiteral("View All Labels") : QStringLiteral("View One Label"));
    rangeGroup_->setTitle(one ? QStringLiteral("Labels") : QStringLiteral("Records"));
    fromLabel_->setText(one ? QStringLiteral("N#:") : QStringLiteral("From:"));
    toLabel_->setText(one ? QStringLiteral("Of:") : QStringLiteral("To:"));
    if (paging_.PagesShown()) {
        page_->setText(QString::number(paging_.currentPage));
        pageCount_->setText(QString::number(paging_.pageCount));
    }
}

void CDlgPrintPreview::UpdateRanges()
{
    rangeGroup_->setVisible(paging_.RangeShown());
    if (!paging_.RangeShown()) return;
    from_->setText(QString::number(paging_.RangeFrom()));
    to_->setText(QString::number(paging_.RangeTo()));
}

void CDlgPrintPreview::UpdateButtons()
{
    next_->setEnabled(paging_.CanNext());
    previous_->setEnabled(paging_.CanPrevious());
}

void CDlgPrintPreview::OnStep(bool forward)
{
    // Remembered before the move, because the document has to close the page that was open, not
    // the new one.
    const int16 page = paging_.currentPage;
    const bool moved = forward ? paging_.Next() : paging_.Previous();
    // A step between labels of one sheet passes false for the page step, so the print page stays
    // open.
    AfterStep(moved, !paging_.oneLabel, page);
}

void CDlgPrintPreview::AfterStep(bool moved, bool pageStep, int16 oldPage)
{
    if (!moved) {
        PlayBeep(kBeepStepFailed);
    } else if (pageStep && document_) {
        // Another page, or the same page with the next records: opened afresh for drawing.
        if (pageOpen_) document_->EndPrintPage(oldPage);
        // The old page is closed before this one is opened. After it, the layout is computed
        // again, as paper and zoom belong to the page now open.
        document_->BeginPrintPage(1, paging_.currentPage);
        pageOpen_ = true;
        ComputeLayout();
        UpdateTexts();
    }
    // Ranges, buttons and image are brought up to date even after a refused step.
    UpdateRanges();
    UpdateButtons();
    if (sample_) sample_->RedrawNow();
}

void CDlgPrintPreview::OnViewMode()
{
    // A checkable button has already changed its state when clicked arrives, so this is the new
    // mode. The page and the records stay where they were.
    paging_.oneLabel = viewMode_->isChecked();
    viewMode_->setIcon(ResIcon(paging_.oneLabel ? kBitmapOneLabel : kBitmapAllLabels));
    UpdateTexts();
    UpdateRanges();
    UpdateButtons();
    // The area to fit changes between sheet and label, so scale and rectangles must be renewed
    // before the redraw.
    ComputeLayout();
    if (sample_) sample_->RedrawNow();
}

void CDlgPrintPreview::LeavePreview()
{
    // pageOpen_ makes a second call harmless, which matters because OnOK, OnCancel and the
    // destructor all come here.
    if (!document_ || !pageOpen_) return;
    document_->EndPrintPage(paging_.currentPage);
    pageOpen_ = false;
    if (CCurrPageMng* mng = document_->CurrPageMng()) {
        // Drawing left the counters at the previewed label or sheet; they go back to 0 and the
        // frames are computed and marked again so that the document does not keep the preview's
        // values.
        mng->SetCounterValues(0);
        mng->RecomputeAll();
        mng->MarkAllChanged();
        mng->SetRedrawState(2);
    }
}

void CDlgPrintPreview::OnOK()
{
    // The page is closed before the dialog ends, so the caller gets IdOk with no preview page
    // open. Nothing is printed here.
    LeavePreview();
    EndDialog(IdOk);
}

void CDlgPrintPreview::OnCancel()
{
    LeavePreview();
    EndDialog(IdCancel);
}

// ============================================================================ drawing

void CDlgPrintPreview::DrawSample(plat::Dc& dc, const plat::Rect& client)
{
    // Filling everything first removes the previous picture, also when the checks below end the
    // drawing early.
    if (const plat::HBrush window = plat::CreateSolidBrush(plat::GetSysColor(plat::COLOR_WINDOW))) {
        dc.FillRect(client, window);
        plat::DeleteObject(window);
    }
    dc.SetStretchBltMode(plat::HALFTONE);
    // Text is placed on its baseline and continues from the current position, which each output
    // moves on.
    dc.SetTextAlign(plat::TA_BASELINE | plat::TA_UPDATECP);
    if (!document_ || !pageOpen_ || !document_->CurrPageMng()) return;
    if (paging_.oneLabel) DrawOneLabel(dc);
    else DrawAllLabels(dc);
}

void CDlgPrintPreview::DrawAllLabels(plat::Dc& dc)
{
    const plat::Rect& s = sheet_;
    {
        const plat::HPen pen = plat::CreatePen(plat::PS_SOLID, 1, kBlack);
        const plat::HPen oldPen = dc.SelectObject(pen);
        // The empty brush makes Rectangle draw the outline only. The old objects are selected back
        // before the pen is deleted, as GDI does not allow deleting a selected one.
        const plat::HBrush oldBrush = dc.SelectObject(plat::GetStockBrush(plat::NULL_BRUSH));
        dc.Rectangle(s.left, s.top, s.right, s.bottom);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        plat::DeleteObject(pen);
    }
    if (const plat::HBrush black = plat::CreateSolidBrush(kBlack)) {
        // Two strips, 2 pixels wide and shifted by 2, form the sheet's shadow: for a sheet at 17,
        // 14 to 276, 360 they cover 19 to 278 below it and 16 to 360 beside it.
        dc.FillRect({s.left + 2, s.bottom, s.right + 2, s.bottom + 2}, black);
        dc.FillRect({s.right, s.top + 2, s.right + 2, s.bottom}, black);
        plat::DeleteObject(black);
    }
    // The band between the outline and the printable area, as one region.
    const plat::HRgn band = plat::CreateRectRgn(s.left + 1, s.top + 1, s.right - 1, s.bottom - 1);
    const plat::HRgn inner = plat::CreateRectRgn(printable_.left, printable_.top, printable_.right, printable_.bottom);
    const plat::HBrush grey = plat::CreateSolidBrush(kBandGrey);
    if (band && inner && grey) {
        // The inner region is cut out of the band, which is source and result at once, so the fill
        // leaves the printable area untouched.
        plat::CombineRgn(band, band, inner, plat::RGN_DIFF);
        dc.FillRgn(band, grey);
    }
    for (plat::HGdiObj o : {plat::HGdiObj(band), plat::HGdiObj(inner), plat::HGdiObj(grey)})
        if (o) plat::DeleteObject(o);

    CCurrPageMng* mng = document_->CurrPageMng();
    // Set on each redraw, so that a sheet numbers its labels from its own first one: 10 for the
    // second sheet of 10.
    mng->SetCounterValues(paging_.CounterValue());
    const LabelDocSettings& settings = document_->Settings();
    std::function<bool(int32)> gotoRecord;
    // Without a database there is no record function and no record limit; with one, the list ends
    // at the last record.
    int32 last = INT32_MAX;
    if (paging_.withDatabase) {
        gotoRecord = [](int32 record) { return GotoCurrentDatabaseRecord(record); };
        last = paging_.recordCount;
    }
    const std::vector<SheetCell> cells =
        ListSheetCells(settings.across, settings.down, 0, 0, paging_.firstRecord, last, gotoRecord);
    // A negative origin moves the document's 0, 0 to the sheet's corner in the sample. It is put
    // back at the end because the sample's Dc is used again for later redraws.
    const plat::Point oldOrg = dc.SetWindowOrg(-s.left, -s.top);
    LabelViewLink* view = ViewOf(document_);
    // The view draws into this Dc until PopDC, so the two calls must stay paired.
    if (view) view->PushDC(&dc, 0);
    // Each cell with its own record: listing the cells moved through all of the sheet's.
    ForEachSheetCell(cells, gotoRecord,
                     [&](const SheetCell& c) { DrawCell(dc, document_->GetCellRectAt(c.column, c.row)); });
    if (view) view->PopDC();
    dc.SetWindowOrg(oldOrg.x, oldOrg.y);
}

void CDlgPrintPreview::DrawOneLabel(plat::Dc& dc)
{
    if (paging_.withDatabase) {
        // The record number passed on counts from 0: first record 11 and label 3 give 12. If the
        // record cannot be reached, the sample stays empty.
        const int64 record = int64(paging_.firstRecord) + paging_.labelNumber - 2;
        if (record > INT32_MAX || !GotoCurrentDatabaseRecord(int32(record))) return;
    }
    document_->CurrPageMng()->SetCounterValues(paging_.CounterValue());
    // In this mode sheet_ is the rectangle of the label itself, so the cell below starts at 0, 0.
    const plat::Point oldOrg = dc.SetWindowOrg(-sheet_.left, -sheet_.top);
    LabelViewLink* view = ViewOf(document_);
    if (view) view->PushDC(&dc, 0);
    const LabelDocSettings& settings = document_->Settings();
    DrawCell(dc, plat::Rect{0, 0, settings.labelWidth, settings.labelHeight});
    if (view) view->PopDC();
    dc.SetWindowOrg(oldOrg.x, oldOrg.y);
}

void CDlgPrintPreview::DrawCell(plat::Dc& dc, const plat::Rect& cell)
{
    // The contents come first, so the outline lies on top of them. `cell` is in document units,
    // and the copy `r` is converted to screen units for the outline.
    DrawInSheetCell(*document_, dc, cell, [&](const plat::Rect&) { document_->CurrPageMng()->DrawFrames(dc, true); });
    plat::Rect r = cell;
    document_->DocToScreenRect(&r);

    const plat::HPen pen = plat::CreatePen(plat::PS_DASHDOT, 1, kCellOutline);
    const plat::HPen oldPen = dc.SelectObject(pen);
    const plat::HBrush oldBrush = dc.SelectObject(plat::GetStockBrush(plat::NULL_BRUSH));
    const int32 radius = document_->CornerRadiusPoints();
    if (radius > 0) {
        // RoundRect takes the full width and height of the corner ellipse, hence twice the radius:
        // a radius of 9 gives 18, which is then scaled.
        const int32 corner = document_->DocToScreenValue(2 * radius);
        dc.RoundRect(r.left, r.top, r.right, r.bottom, corner, corner);
    } else {
        dc.Rectangle(r.left, r.top, r.right, r.bottom);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    if (pen) plat::DeleteObject(pen);
}
