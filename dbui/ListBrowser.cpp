/*
 * Draws a scrolling list of database records on a retained surface, fetching each row's text from
 * the engine while the row is painted. Init measures the font and fixes the row height, the
 * whole-row count and the scroll range; until then top_ is -1 and the painting and scrolling
 * methods return at once. Scrolling, relayout, count changes and the auto-scroll timer move top_,
 * shift or repaint rows on the surface, and copy top_ to the bar. PaintRows is where record rows
 * reach the surface, while paintEvent copies finished pixels to the screen. Mouse input goes
 * through HitTest to SetSelection and then to the onSelChange callback.
 */
#include "dbui/ListBrowser.h"

#include "database/DatabaseEngine.h"
#include "database/DatabaseFieldTable.h"
#include "database/Dates.h"
#include "dbui/DBDocument.h"
#include "platform/SysColors.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwTimers.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The list whose auto-scroll timer runs; only one list at a time holds the mouse.
CListBrowser* AutoScrollList = nullptr;

// The timer callback receives an id and no object, so it finds its list through AutoScrollList.
// With no list registered the timer has nobody to serve and stops itself.
void AutoScrollTimerProc(uint32 timerId)
{
    if (AutoScrollList) AutoScrollList->OnAutoScrollTimer(timerId);
    else FwKillThreadTimer(timerId);
}

// Rows read ahead around the view, within the engine's cache.
constexpr int32 kReadAheadBack = 23;
// A window starts 23 records before its reference row and spans 43, so it reaches 20 past it.
// Going up from top item 100 it covers 77 to 120, which favours the direction of travel.
constexpr int32 kReadAheadSpan = 43;
constexpr int32 kWheelRows = 3;

void FillWindowColour(plat::Dc& dc, const plat::Rect& r)
{
    const plat::HBrush b = plat::CreateSolidBrush(plat::GetSysColor(plat::COLOR_WINDOW));
    dc.FillRect(r, b);
    plat::DeleteObject(b);
}

} // namespace

// Leaves top_ at -1, so the list stays blank until Init. The scroll bar is a child widget and is
// deleted by Qt along with the list.
CListBrowser::CListBrowser(QWidget* parent) : QWidget(parent), surface_(this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // By the GDI convention a negative height asks for a character height, not a cell height; the
    // row height comes later from the metrics of the font really created.
    rowFont_.height = -22;
    rowFont_.weight = plat::FW_NORMAL;
    rowFont_.charSet = plat::DEFAULT_CHARSET;
    std::snprintf(rowFont_.faceName, sizeof rowFont_.faceName, "Ms Sans Serif");
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setRange(0, 0);
    connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
        // Actions that arrive while the list itself is setting the bar are ignored, so that an
        // update of the bar cannot scroll the list again.
        if (settingBar_) return;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: Scroll(kSbLineUp, 0); break;
        case QAbstractSlider::SliderSingleStepAdd: Scroll(kSbLineDown, 0); break;
        case QAbstractSlider::SliderPageStepSub: Scroll(kSbPageUp, 0); break;
        case QAbstractSlider::SliderPageStepAdd: Scroll(kSbPageDown, 0); break;
        case QAbstractSlider::SliderToMinimum: Scroll(kSbTop, 0); break;
        case QAbstractSlider::SliderToMaximum: Scroll(kSbBottom, 0); break;
        case QAbstractSlider::SliderMove: Scroll(kSbThumbTrack, bar_->sliderPosition()); break;
        default: return;
        }
        // The list decides where the thumb ends up.
        bar_->setSliderPosition(std::max(top_, 0));
    });
}

// The timer goes first and then the static pointer, so that no later tick can call into a
// destroyed list.
CListBrowser::~CListBrowser()
{
    KillAutoScroll();
    if (AutoScrollList == this) AutoScrollList = nullptr;
    if (font_) plat::DeleteObject(font_);
}

// Both pointers are borrowed and never deleted here, so they must stay valid as long as the list
// may paint. With either one null, rows are drawn without text.
void CListBrowser::SetDocument(CDBDocument* document, DatabaseEngine* engine)
{
    document_ = document;
    engine_ = engine;
}

// The scroll bar's width is taken off in Qt's logical units before scaling. A list 200 wide with a
// bar of 16 at ratio 1.5 gives 184 * 1.5 = 276 device pixels.
int32 CListBrowser::ClientWidth() const
{
    const int w = width() - (bar_ ? bar_->sizeHint().width() : 0);
    return std::max(0, int32(std::lround(w * devicePixelRatioF())));
}

int32 CListBrowser::ClientHeight() const { return int32(std::lround(height() * devicePixelRatioF())); }

plat::Rect CListBrowser::ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

// Drawing code gets its device context here, so that the surface is fitted to the widget first.
// When Fit reports a change, the surface is filled with the window colour before anything is drawn
// on it.
plat::Dc& CListBrowser::SurfaceDc()
{
    if (surface_.Fit()) FillWindowColour(surface_.Dc(), surface_.ClientRect());
    return surface_.Dc();
}

// The order matters: the font gives the row height, that gives the visible rows, and those give
// the scroll range. Calling it again replaces the font and starts over from the first item.
void CListBrowser::Init(int32 itemCount, bool takeFocus)
{
    if (font_) plat::DeleteObject(font_);
    font_ = plat::CreateFontIndirect(rowFont_);
    plat::Dc& dc = SurfaceDc();
    const plat::HFont old = dc.SelectObject(font_);
    plat::TextMetric tm;
    dc.GetTextMetrics(tm);
    dc.SelectObject(old);
    rowHeight_ = std::max(0, tm.height);
    count_ = std::max(0, itemCount);
    top_ = 0;
    takeFocus_ = takeFocus;
    ComputeVisibleRows();
    TrimPartialRow();
    UpdateScrollBar();
    // Cleared directly so that SetSelection(0) sees a change even when item 0 was selected before.
    // An empty list stays at -1.
    selection_ = -1;
    if (count_ > 0) SetSelection(0);
    RepaintAll();
}

// Counts a cut-off last row as visible and flags it in partial_. A height of 105 with rows of 20
// gives 5 + 1 = 6 visible rows and partial_ 1. A row height of 0 gives no rows and avoids a
// division by zero.
void CListBrowser::ComputeVisibleRows()
{
    const int32 h = ClientHeight();
    if (rowHeight_ <= 0) {
        visible_ = 0;
        partial_ = 0;
        return;
    }
    partial_ = (h % rowHeight_) > 0 ? 1 : 0;
    visible_ = h / rowHeight_ + partial_;
}

// Shrinks the widget to whole rows: in the case of 105 pixels and rows of 20, visible_ drops from
// 6 to 5 and the height becomes 100. It relies on ComputeVisibleRows having just run, and clears
// partial_ so that a second call does nothing.
void CListBrowser::TrimPartialRow()
{
    if (!partial_) return;
    visible_ = std::max(0, visible_ - 1);
    partial_ = 0;
    const qreal ratio = devicePixelRatioF();
    const int h = int(std::floor(rowHeight_ * visible_ / ratio));
    if (h != height()) resize(width(), h);
}

// The bar's range matches the range of top_: 100 items with 12 visible rows give 0 to 88. A list
// that fits in the view gets the range 0 to 0.
void CListBrowser::UpdateScrollBar()
{
    settingBar_ = true;
    bar_->setRange(0, std::max(0, count_ - visible_));
    bar_->setPageStep(std::max(1, visible_));
    bar_->setSingleStep(1);
    bar_->setValue(std::max(top_, 0));
    settingBar_ = false;
}

// Returns false when the item is outside the view or before Init. It does not compare the item
// with count_; RedrawItem does that itself.
bool CListBrowser::GetRowRect(int32 item, plat::Rect& row) const
{
    if (top_ < 0 || item < top_ || item > top_ + visible_ - 1) return false;
    const int32 y = (item - top_) * rowHeight_;
    row = {0, y, ClientWidth(), std::min(y + rowHeight_, ClientHeight())};
    return true;
}

// Takes y in device pixels. With top item 10 and rows of 20, y 45 gives 10 + 2 = 12. Above the
// list it answers the first visible row, below it the last, which is what a drag outside should
// select. Inside a short list the result may lie past the last item, and SetSelection clamps it.
int32 CListBrowser::HitTest(int32 y) const
{
    const int32 top = std::max(top_, 0);
    if (y < 0) return top;
    if (y < ClientHeight()) return rowHeight_ > 0 ? top + y / rowHeight_ : top;
    return std::min(top + visible_ - 1, count_ - 1);
}

// Expects the row font to be selected into dc already, as PaintRows does. Text colour and
// background mode are put back at the end, so one row's highlight cannot leak into the next.
void CListBrowser::DrawRow(int32 item, plat::Dc& dc, const plat::Rect& row)
{
    const bool selected = item == selection_;
    const plat::HBrush fill = plat::CreateSolidBrush(
        plat::GetSysColor(selected ? plat::COLOR_HIGHLIGHT : plat::COLOR_WINDOW));
    dc.FillRect(row, fill);
    plat::DeleteObject(fill);
    if (selected && hasFocus()) dc.DrawFocusRect(row);
    const plat::ColorRef oldColor =
        dc.SetTextColor(plat::GetSysColor(selected ? plat::COLOR_HIGHLIGHTTEXT : plat::COLOR_WINDOWTEXT));
    const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
    const std::string text = RowText(item);
    if (!text.empty()) {
        plat::TextMetric tm;
        dc.GetTextMetrics(tm);
        const int32 y = row.top + (row.bottom - row.top - tm.height) / 2;
        plat::Rect clip{row.left + 4, row.top, row.right, row.bottom};
        dc.ExtTextOut(row.left + 4, y, plat::ETO_CLIPPED, &clip, text.data(), int32(text.size()), nullptr);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
}

// Moves the engine to the item and reads from its current record, so the engine's position
// changes. PaintRows brackets its rows with bookmark calls for this reason; a direct caller has no
// such bracket. The result is empty when the record cannot be reached.
std::string CListBrowser::RowText(int32 item)
{
    std::string text;
    if (!document_ || !engine_) return text;
    // The kept copy of the record being edited stays as it is.
    if (!engine_->GotoRecord(item, false, false)) return text;
    const int32 field = document_->Header().browseField;
    engine_->Current().GetFieldText(field, text);
    // The cut to 255 bytes comes before the date formatting, so it limits the stored text and not
    // the formatted date.
    if (text.size() > 255) text.resize(255);
    if (field == kFieldDate) FormatStoredDate(text, document_->Header().verificationMode);
    return text;
}

// Paints n view rows starting at firstRow, with items counted from first. Rows past the last item
// are filled with the window colour, so a caller may ask for a full view of a short list.
void CListBrowser::PaintRows(int32 first, int32 firstRow, int32 n)
{
    if (top_ < 0 || n <= 0) return;
    // A damaged database leaves what is there.
    if (engine_ && document_ && document_->Header().damaged) return;
    if (engine_) engine_->SaveOrRestoreBookmark(false);
    // Reading ahead is used only when the list has more records than the cache has slots.
    if (engine_ && engine_->IsCacheEnabled() && count_ > kRecordCacheSlots) {
        int32 s = -1;
        bool load = false;
        // A new window is loaded only when the view leaves the present one, at the top or at the
        // bottom. After a reset to 0..0, top 0 with 12 visible rows gives s = 0 + 12 - 23 = -11
        // and a window of -11 to 32, which is then clamped to 0 to 32.
        if (top_ < readAheadFirst_) {
            s = top_ - kReadAheadBack;
            load = true;
        } else if (top_ + visible_ > readAheadLast_) {
            s = top_ + visible_ - kReadAheadBack;
            load = true;
        }
        if (load) {
            readAheadFirst_ = s;
            readAheadLast_ = s + kReadAheadSpan;
            engine_->PreloadRecords(std::max(s, 0), std::min(s + kReadAheadSpan, count_));
            if (readAheadFirst_ < 0) readAheadFirst_ = 0;
            if (readAheadLast_ > count_) readAheadLast_ = count_;
        }
    }
    plat::Dc& dc = SurfaceDc();
    const plat::HFont old = font_ ? dc.SelectObject(font_) : plat::HFont{};
    // The number of requested rows that have an item behind them; it is 0 for an empty list, and
    // the whole area is then filled as background.
    const int32 k = std::max(0, std::min(n, count_ - first));
    const int32 width = ClientWidth();
    for (int32 i = 0; i < k; ++i) {
        const int32 y = (firstRow + i) * rowHeight_;
        DrawRow(first + i, dc, {0, y, width, y + rowHeight_});
    }
    const int32 yTop = firstRow * rowHeight_;
    int32 yEnd = (firstRow + n) * rowHeight_;
    // When the painted block reaches the last visible row, the background goes on to the bottom
    // edge, so no strip of old pixels stays below the rows.
    if (firstRow + n >= visible_) yEnd = std::max(yEnd, ClientHeight());
    const int32 yDrawn = (firstRow + k) * rowHeight_;
    // With 3 items, 5 requested rows and a row height of 20, the rows end at 60 and this fills 60
    // to 100.
    if (yDrawn < yEnd) FillWindowColour(dc, {0, yDrawn, width, yEnd});
    if (font_) dc.SelectObject(old);
    if (engine_) engine_->SaveOrRestoreBookmark(true);
    surface_.Invalidate({0, yTop, width, yEnd});
}

void CListBrowser::RepaintAll()
{
    if (top_ < 0) return;
    // At least one row is requested, because PaintRows returns on 0 and a view without a whole row
    // would then keep its old pixels.
    PaintRows(top_, 0, std::max(visible_, 1));
}

// Items out of view, past the end or equal to -1 are skipped, so callers can pass an old selection
// without checking it.
void CListBrowser::RedrawItem(int32 item)
{
    plat::Rect row;
    if (!GetRowRect(item, row) || item >= count_) return;
    PaintRows(item, item - top_, 1);
}

// Shifts n rows of finished pixels, whole scan lines at a time. The rows left uncovered keep their
// old pixels, so the caller must redraw them. memmove is needed because source and destination
// overlap.
void CListBrowser::ScrollRows(int32 fromRow, int32 toRow, int32 n)
{
    if (n <= 0 || rowHeight_ <= 0) return;
    // Fits the surface to the widget before its image and line size are read.
    SurfaceDc();
    QImage& image = surface_.Image();
    // Limits the copy by the lower of the two blocks, so that neither reading nor writing goes
    // past the end of the image.
    const int32 rows = std::min(n * rowHeight_, image.height() - std::max(fromRow, toRow) * rowHeight_);
    if (rows <= 0) return;
    const qsizetype line = image.bytesPerLine();
    uchar* bits = image.bits();
    std::memmove(bits + qsizetype(toRow) * rowHeight_ * line, bits + qsizetype(fromRow) * rowHeight_ * line,
                 size_t(rows) * size_t(line));
    const int32 y0 = std::min(fromRow, toRow) * rowHeight_;
    surface_.Invalidate({0, y0, ClientWidth(), std::max(fromRow, toRow) * rowHeight_ + rows});
}

// Position matters to the two thumb codes alone, and a negative one means the bar's present slider
// position. Short moves shift pixels and paint the new rows, while longer ones repaint the view.
// The selection is not touched.
void CListBrowser::Scroll(int32 code, int32 position)
{
    if (top_ < 0) return;
    if (position < 0) position = bar_->sliderPosition();
    const int32 maxTop = std::max(0, count_ - visible_);
    const int32 old = top_;
    int32 top = old;
    bool fullPaint = true;
    switch (code) {
    case kSbLineUp:
        top = std::max(old - 1, 0);
        if (top == old) return;
        // Set before the redraw, since GetRowRect works out the row from top_.
        top_ = top;
        if (visible_ > 1) ScrollRows(0, 1, visible_ - 1);
        RedrawItem(top_);
        fullPaint = false;
        break;
    case kSbLineDown:
        top = old < count_ - visible_ + partial_ ? old + 1 : count_ - visible_;
        top = std::clamp(top, 0, maxTop);
        if (top == old) return;
        top_ = top;
        if (visible_ > 1) ScrollRows(1, 0, visible_ - 1);
        RedrawItem(top_ + visible_ - 1);
        fullPaint = false;
        break;
    // One row of the old page stays in view: with 10 visible rows, top item 30 goes to 21.
    case kSbPageUp: top = std::max(old - visible_ + 1, 0); break;
    // The last visible row becomes the first. With 10 visible rows of 100 items, top 30 goes to
    // 39; from top 85, 85 + 20 - 2 = 103 is past item 99, so the top becomes 90.
    case kSbPageDown:
        // Clamped at 0: a short list has no page below.
        top = old + 2 * visible_ - 2 > count_ - 1 ? count_ - visible_ : old + visible_ - 1;
        top = std::clamp(top, 0, maxTop);
        break;
    case kSbThumbPosition:
    case kSbThumbTrack: {
        position = std::clamp(position, 0, maxTop);
        // Positive when moving up. With 10 visible rows, going from 20 to 17 gives d = 3: rows 0
        // to 6 move down by 3 and items 17 to 19 are painted above them. Going from 20 to 24 gives
        // d = -4: six rows move up and items 30 to 33 fill rows 6 to 9. A distance of 0 or of a
        // whole view or more goes to the full-paint path.
        const int32 d = old - position;
        if (d > 0 && d < visible_) {
            top_ = position;
            ScrollRows(0, d, visible_ - d);
            PaintRows(position, 0, d);
            fullPaint = false;
        } else if (-d > 0 && -d < visible_) {
            top_ = position;
            ScrollRows(-d, 0, visible_ + d);
            PaintRows(old + visible_, visible_ + d, -d);
            fullPaint = false;
        } else {
            top = position;
        }
        break;
    }
    case kSbTop: top = 0; break;
    case kSbBottom: top = maxTop; break;
    default: return;
    }
    if (fullPaint) {
        if (top == old) return;
        top_ = top;
        PaintRows(top_, 0, std::max(1, std::min(visible_, count_ - top_)));
    }
    settingBar_ = true;
    bar_->setValue(top_);
    settingBar_ = false;
}

// Scrolls as little as needed: an item above the view becomes the first row, one below becomes the
// last. With 10 visible rows, item 50 below the view gives top 41. Nothing happens when the whole
// list fits.
void CListBrowser::EnsureVisible(int32 item)
{
    if (count_ < visible_ || item < 0 || top_ < 0) return;
    if (item >= top_ && item < top_ + visible_) return;
    const int32 top = item < top_ ? item : (item < visible_ - 1 ? 0 : item - visible_ + 1);
    Scroll(kSbThumbPosition, top);
}

// Pulls top_ back when the list got shorter and drops a selection past the end to -1, without
// calling onSelChange. With repaint false the old pixels stay until the caller repaints.
void CListBrowser::SetItemCount(int32 count, bool repaint)
{
    count_ = std::max(0, count);
    if (top_ < 0) top_ = 0;
    top_ = count_ < visible_ ? 0 : std::min(top_, count_ - visible_);
    UpdateScrollBar();
    if (selection_ >= count_) selection_ = -1;
    // The read-ahead window may name records that moved.
    readAheadFirst_ = readAheadLast_ = 0;
    if (repaint) PaintRows(top_, 0, std::max(visible_, 1));
}

void CListBrowser::SetSelection(int32 item)
{
    if (item == selection_) return;
    if (count_ <= 0) {
        // Nothing to select in an empty list.
        selection_ = -1;
        return;
    }
    // Out-of-range items are clamped, so passing -1 to a filled list selects item 0 and does not
    // clear the selection.
    item = std::clamp(item, 0, count_ - 1);
    if (item == selection_) return;
    const int32 old = selection_;
    // Changed before both redraws, because DrawRow compares each item with selection_: the old row
    // then loses its highlight and the new one gets it.
    selection_ = item;
    RedrawItem(old);
    RedrawItem(item);
}

// Repeats Init's layout steps for a new height but keeps the selection, and keeps the top item
// where the new view allows it.
void CListBrowser::Relayout()
{
    if (top_ < 0) return;
    ComputeVisibleRows();
    TrimPartialRow();
    top_ = count_ < visible_ ? 0 : std::min(top_, count_ - visible_);
    UpdateScrollBar();
    RepaintAll();
}

// Takes the client size in device pixels and converts it to Qt's units, adding the scroll bar's
// width. Relayout may then make the list shorter to end on a whole row.
void CListBrowser::ResizeClient(int32 width, int32 height)
{
    const qreal ratio = devicePixelRatioF();
    resize(std::max(0, int(std::lround(width / ratio)) + bar_->sizeHint().width()),
           std::max(0, int(std::lround(height / ratio))));
    Relayout();
}

void CListBrowser::resizeEvent(QResizeEvent*)
{
    const int w = bar_->sizeHint().width();
    bar_->setGeometry(std::max(0, width() - w), 0, w, height());
    if (surface_.Fit()) {
        // A new surface starts in the window colour (a damaged database then leaves it so).
        FillWindowColour(surface_.Dc(), surface_.ClientRect());
        RepaintAll();
    }
}

void CListBrowser::paintEvent(QPaintEvent* event)
{
    SurfaceDc();
    QPainter painter(this);
    surface_.Paint(painter, event->rect());
}

void CListBrowser::NotifySelChange()
{
    if (onSelChange) onSelChange(selection_, kControlId);
}

// The id becomes 0 whether or not the kill succeeds, so OnAutoScrollTimer ignores a tick that is
// still on its way.
void CListBrowser::KillAutoScroll()
{
    if (timerId_ && FwKillThreadTimer(timerId_)) timerId_ = 0;
    timerId_ = 0;
}

// Coordinates are converted to device pixels because HitTest and the row heights use them. In an
// empty list the notification carries -1. A right click opens the field menu and leaves the
// selection alone.
void CListBrowser::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = surface_.ToDevice(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        if (takeFocus_) setFocus(Qt::MouseFocusReason);
        tracking_ = true;
        SetSelection(HitTest(p.y()));
        // Sent also when the selection did not change.
        NotifySelChange();
    } else if (event->button() == Qt::RightButton) {
        ContextMenu(event->globalPosition().toPoint());
    }
}

// Dragging inside the list moves the selection directly; outside it a timer takes over. Each move
// stops the old timer and starts one for the new distance: 30 pixels beyond the edge ticks every
// 40 ms, 31 pixels every 5 ms.
void CListBrowser::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_ || !(event->buttons() & Qt::LeftButton)) return;
    const int32 y = surface_.ToDevice(event->position().toPoint()).y();
    const int32 old = selection_;
    SetSelection(HitTest(y));
    if (selection_ != old) NotifySelChange();
    KillAutoScroll();
    int32 distance = 0;
    if (y < 0) {
        upward_ = true;
        distance = -y;
    } else if (y > ClientHeight()) {
        upward_ = false;
        distance = y - ClientHeight();
    } else {
        return;
    }
    const uint32 id = FwSetThreadTimer(distance <= kSlowScrollZone ? kSlowScrollMs : kFastScrollMs, AutoScrollTimerProc);
    timerId_ = id;
    if (id) AutoScrollList = this;
}

void CListBrowser::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    tracking_ = false;
    KillAutoScroll();
}

void CListBrowser::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 units for a standard wheel step, so a delta of 240 gives 2 notches and 6 line
    // scrolls. A delta below 120 gives 0 and is left unhandled.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) return;
    // The wheel moves the view only: neither the selection nor the current record.
    const int32 code = notches > 0 ? kSbLineUp : kSbLineDown;
    for (int32 i = 0; i < kWheelRows * std::abs(notches); ++i) Scroll(code, 0);
    event->accept();
}

// Each tick moves the selection one item past the edge the mouse has crossed and scrolls the view
// with it. Ticks from a timer already replaced are ignored, and the timer stops itself once the
// end of the list is selected.
void CListBrowser::OnAutoScrollTimer(uint32 timerId)
{
    if (timerId != timerId_ || timerId_ == 0) return;
    const int32 old = selection_;
    if (upward_) {
        const int32 sel = std::max(top_ - 1, 0);
        if (sel != selection_) {
            selection_ = sel;
            top_ = sel;
            // Row 0 held the highlighted item, so its pixels are not moved; rows 0 and 1 are drawn
            // afresh and the rest shifts down by one.
            if (visible_ > 2) ScrollRows(1, 2, visible_ - 2);
            RedrawItem(old);
            RedrawItem(top_);
            if (visible_ > 1) RedrawItem(top_ + 1);
            settingBar_ = true;
            bar_->setValue(top_);
            settingBar_ = false;
            NotifySelChange();
        } else if (top_ == 0) {
            KillAutoScroll();
        }
    } else {
        const int32 sel = std::min(count_ - 1, top_ + visible_);
        if (sel != selection_ && sel >= 0) {
            selection_ = sel;
            top_ = std::max(0, std::min(top_ + 1, count_ - visible_));
            // With top 8, 10 visible rows and item 17 selected, item 18 is selected and top
            // becomes 9. Rows 1 to 8 move up, and items 17 and 18 are drawn afresh in the last two
            // rows, because row 9 carried the old highlight.
            if (visible_ > 2) ScrollRows(1, 0, visible_ - 2);
            RedrawItem(old);
            RedrawItem(top_ + visible_ - 2);
            RedrawItem(top_ + visible_ - 1);
            settingBar_ = true;
            bar_->setValue(top_);
            settingBar_ = false;
            NotifySelChange();
        } else if (top_ + visible_ >= count_) {
            KillAutoScroll();
        }
    }
}

// Each field's command is the first id plus its index, while the field list itself counts from 1.
// The id range has room for 30 fields, and the loop stops there.
void CListBrowser::ContextMenu(const QPoint& globalPos)
{
    FwMenu menu;
    const int32 n = CountFieldsInList(2);
    for (int32 i = 0; i < n && kCmdBrowseFieldFirst + uint32(i) <= kCmdBrowseFieldLast; ++i) {
        std::string name;
        GetFieldName(GetFieldIdInList(i + 1, 2), name, true);
        menu.AppendItem(kCmdBrowseFieldFirst + uint32(i), name);
    }
    if (updateMenu) updateMenu(menu);
    const uint32 cmd = runMenu ? runMenu(menu, globalPos) : FwModal().RunPopupMenu(menu, globalPos);
    // A dismissed menu returns 0, which falls outside the range, so nothing is sent.
    if (cmd >= kCmdBrowseFieldFirst && cmd <= kCmdBrowseFieldLast && onCommand) onCommand(cmd);
}
