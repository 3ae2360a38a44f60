/*
 * Draws a ruler with margin and tab markers into an off-screen surface and lets the pointer drag
 * them, add tabs or pull tabs off. The caller's record, current stop and selection mirror are
 * shared by pointer. A drag writes the current stop, ApplyCurrent carries it into the record, and
 * ChangedData reports it; ApplyFromDialog brings edits the other way. Markers are drawn by
 * reversible raster operations, so a second identical draw erases one. Position, alignment and
 * selection must therefore change only between an erasing and a new draw, or be followed by
 * Redraw.
 */
#include "dialogs/TabRuler.h"

#include "controls/RulerScale.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"
#include "platform/ResBitmap.h"
#include "platform/SysColors.h"
#include "platform/framework/FwTimers.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// The order is shared with sizes_ and with the indexes in MarkerBitmap.
constexpr uint32 kBitmapIds[6] = {CTabPreview::kBitmapRightMargin, CTabPreview::kBitmapFirstLine,
                                  CTabPreview::kBitmapLeftMargin,  CTabPreview::kBitmapLeftTab,
                                  CTabPreview::kBitmapCenterTab,   CTabPreview::kBitmapRightTab};

plat::Size SizeOf(plat::HBitmap bitmap)
{
    plat::BitmapInfo info;
    if (!bitmap || !plat::GetObject(bitmap, info)) return {};
    return {info.width, info.height};
}

} // namespace

CTabPreview::CTabPreview(QWidget* parent) : QWidget(parent), surface_(this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click on the ruler leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

CTabPreview::~CTabPreview()
{
    // The timer's callback holds this object, so it has to stop first; the memory context goes
    // before the bitmaps that were selected into it.
    StopAutoScroll();
    memory_.reset();
    FreeBitmaps();
    if (font_) plat::DeleteObject(font_);
}

void CTabPreview::FreeBitmaps()
{
    for (plat::HBitmap& b : bitmaps_) {
        if (b) plat::DeleteObject(b);
        b = {};
    }
}

// Keeps the pointers, so the caller's objects must stay alive while the ruler uses them. It may be
// called again: bitmaps are reloaded, while the memory context and the font are reused.
void CTabPreview::SetData(CLabelsDoc* document, TabRulerRecord* record, TabStop* current, int16* selectedMirror)
{
    record_ = record;
    current_ = current;
    mirror_ = selectedMirror;
    unit_ = document ? document->Settings().horizontalRulerUnit : int16(0);
    FreeBitmaps();
    for (int i = 0; i < 6; ++i) bitmaps_[i] = plat::LoadResBitmap(kBitmapIds[i]);
    sizes_ = {SizeOf(bitmaps_[0]), SizeOf(bitmaps_[1]), SizeOf(bitmaps_[2]),
              SizeOf(bitmaps_[3]), SizeOf(bitmaps_[4]), SizeOf(bitmaps_[5])};
    if (!memory_) memory_ = plat::Dc::CreateCompatible();
    if (!font_) font_ = CreateRulerFont();
    // Runs after mirror_ is set, so the new mirror is told that nothing is selected.
    SetSelected(kMarkerNone);
    Redraw();
}

int32 CTabPreview::MarkerLine() const { return surface_.ClientRect().Height() / 4; }

const QImage& CTabPreview::Image()
{
    EnsureDrawn();
    return surface_.Image();
}

void CTabPreview::Redraw()
{
    dirty_ = true;
    update();
}

void CTabPreview::EnsureDrawn()
{
    if (surface_.Fit()) dirty_ = true;
    if (!dirty_) return;
    // Cleared before drawing, because DrawWhole calls DrawMarker, which calls back here and would
    // otherwise start over without end.
    dirty_ = false;
    DrawWhole(surface_.Dc());
    surface_.InvalidateAll();
}

void CTabPreview::DrawWhole(plat::Dc& dc)
{
    const plat::Rect client = surface_.ClientRect();
    dc.SetViewportOrg(0, 0);
    const plat::HBrush window = plat::CreateSolidBrush(plat::GetSysColor(plat::COLOR_WINDOW));
    dc.FillRect(client, window);
    plat::DeleteObject(window);
    const plat::HPen oldPen = dc.SelectObject(plat::GetStockPen(plat::BLACK_PEN));
    dc.MoveTo(0, client.Height() / 2);
    dc.LineTo(client.right, client.Height() / 2);
    if (record_) {
        // The scale in the lower half, position 0 at the ruler's origin, across the visible part.
        dc.SetViewportOrg(offset_, 0);
        const plat::HFont oldFont = font_ ? dc.SelectObject(font_) : plat::HFont{};
        const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
        const uint32 oldAlign = dc.SetTextAlign(plat::TA_BASELINE | plat::TA_CENTER);
        RulerScaleRecord r;
        r.dc = &dc;
        // Ruler coordinates are surface coordinates minus offset_. With an offset of -50 and a
        // client 300 wide, the scale runs from 50 to 350.
        r.left = -offset_;
        r.right = client.right - offset_;
        r.top = client.Height() / 2;
        r.bottom = client.bottom;
        r.orientation = kRulerScaleHorizontal;
        r.unit = unit_;
        r.zoom = 100;
        r.origin = kTabRulerOrigin;
        DrawRulerScaleAcross(r, r.left, r.right);
        dc.SetTextAlign(oldAlign);
        dc.SetBkMode(oldMode);
        if (font_) dc.SelectObject(oldFont);
        dc.SetViewportOrg(0, 0);
    }
    dc.SelectObject(oldPen);
    // Markers are combined with the pixels below them, so the scale has to be there first.
    if (record_)
        for (int32 m = kMarkerRightMargin; m < kTabStopCount; ++m) DrawMarker(m);
}

plat::HBitmap CTabPreview::MarkerBitmap(int32 marker) const
{
    switch (marker) {
    case kMarkerRightMargin: return bitmaps_[0];
    case kMarkerFirstLine: return bitmaps_[1];
    case kMarkerLeftMargin: return bitmaps_[2];
    default:
        if (!IsTabMarker(marker) || !record_) return {};
        switch (record_->stops[marker].Alignment()) {
        case kTabRight: return bitmaps_[5];
        case kTabCenter: return bitmaps_[4];
        default: return bitmaps_[3];
        }
    }
}

void CTabPreview::DrawMarker(int32 marker)
{
    if (!record_ || !memory_ || marker == kMarkerNone) return;
    // A pending full redraw would paint over a marker drawn before it.
    EnsureDrawn();
    const plat::Rect r = MarkerRect(*record_, marker, sizes_, MarkerLine());
    const plat::HBitmap bitmap = MarkerBitmap(marker);
    if (r.IsEmpty() || !bitmap) return;
    plat::Dc& dc = surface_.Dc();
    dc.SetViewportOrg(offset_, 0);
    const plat::HBitmap previous = memory_->SelectObject(bitmap);
    // SRCINVERT and DSXN each undo themselves when repeated, which is how markers are erased. The
    // operation depends on selected_, so the erasing draw must come before the selection changes.
    // The marker includes its right and bottom pixels, hence the + 1 here and in the invalidated
    // area.
    dc.BitBlt(r.left, r.top, r.Width() + 1, r.Height() + 1, memory_.get(), 0, 0,
              marker == selected_ ? plat::SRCINVERT : plat::DSXN);
    memory_->SelectObject(previous);
    dc.SetViewportOrg(0, 0);
    plat::Rect shown = r;
    shown.Offset(offset_, 0);
    surface_.Invalidate({shown.left, shown.top, shown.right + 1, shown.bottom + 1});
}

// Draws nothing; SelectMarker wraps it in the draws that change the marker's look.
void CTabPreview::SetSelected(int16 marker)
{
    selected_ = marker;
    if (mirror_) *mirror_ = marker;
}

void CTabPreview::SelectMarker(int16 marker)
{
    if (marker == selected_) return;
    EnsureDrawn();
    if (selected_ != kMarkerNone) {
        const int16 old = selected_;
        // Erases the marker in its selected look; the draw after SetSelected puts it back in the
        // plain one.
        DrawMarker(old);
        SetSelected(kMarkerNone);
        DrawMarker(old);
    }
    if (marker == kMarkerNone) return;
    DrawMarker(marker);
    SetSelected(marker);
    DrawMarker(marker);
}

void CTabPreview::DropSelection() { SetSelected(kMarkerNone); }

void CTabPreview::ApplyCurrent()
{
    if (!record_ || !current_ || selected_ == kMarkerNone) return;
    // Brings the picture up to date while the record still holds the old positions, so that the
    // next draw erases what is really there.
    EnsureDrawn();
    const bool leftMargin = selected_ == kMarkerLeftMargin;
    DrawMarker(selected_);
    // Moving the left margin can shift the first-line marker too, so both are lifted before the
    // change and put back after it.
    if (leftMargin) DrawMarker(kMarkerFirstLine);
    ApplyStopToMarker(*record_, selected_, *current_);
    DrawMarker(selected_);
    if (leftMargin) DrawMarker(kMarkerFirstLine);
}

void CTabPreview::ApplyFromDialog(int32 kind)
{
    // During a drag the pointer owns the current stop, so a call made from a ChangedData handler
    // must not apply it again.
    if (dragging_ || !record_ || !current_) return;
    switch (kind) {
    case kApplyPosition:
        if (selected_ == kMarkerNone) return;
        // The clamped value is written back to the shared stop, where the caller can read the
        // position really used.
        current_->position = ClampMarkerPosition(*record_, selected_, current_->position);
        ApplyCurrent();
        break;
    case kApplyAlignment:
        if (IsTabMarker(selected_))
            ApplyCurrent();
        else if (IsMarginMarker(selected_))
            SelectMarker(kMarkerNone);
        break;
    case kApplyDelete: ApplyCurrent(); break;
    default: break;
    }
}

void CTabPreview::AddTab()
{
    if (!record_ || !current_) return;
    // Must precede the change. A redraw still pending afterwards would already include the new
    // tab, and DrawMarker would then erase it.
    EnsureDrawn();
    const int32 added = AddTabStop(*record_, *current_);
    if (added >= 0) DrawMarker(added);
}

void CTabPreview::Scroll(bool towardStart)
{
    if (!record_) return;
    offset_ = ScrollTabRuler(offset_, towardStart, surface_.ClientRect().Width(), record_->textWidth);
    Redraw();
}

void CTabPreview::paintEvent(QPaintEvent* event)
{
    EnsureDrawn();
    QPainter painter(this);
    surface_.Paint(painter, event->rect());
}

void CTabPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    dirty_ = true;
}

void CTabPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !record_ || !current_ || dragging_) return;
    EnsureDrawn();
    const QPoint device = surface_.ToDevice(event->position().toPoint());
    const plat::Point point{device.x() - offset_, device.y()};
    const TabRulerHit hit = HitTabRuler(*record_, sizes_, MarkerLine(), point);
    if (hit.marker != kMarkerNone) {
        const int16 m = hit.marker;
        // Keeps the distance between pointer and marker, so the marker does not jump when grabbed.
        // A press 3 pixels right of a marker at 72 gives -3, and DragTo gets 72 back for the same
        // point.
        grab_ = kTabRulerOrigin + MarkerPosition(*record_, m) - point.x;
        current_->position = MarkerPosition(*record_, m);
        current_->flags = IsTabMarker(m) ? uint8(record_->stops[m].flags & 7) : uint8(0);
        // Set before ChangedData goes out, so that ApplyFromDialog ignores calls from its
        // handlers.
        dragging_ = true;
        lastPointer_ = event->position().toPoint();
        SelectMarker(m);
        emit ChangedData();
        return;
    }
    if (hit.freeStop < 0) return;
    // A click on empty ruler sets a new tab there.
    SelectMarker(kMarkerNone);
    grab_ = 0;
    TabStop& stop = record_->stops[hit.freeStop];
    stop.position = ClampMarkerPosition(*record_, hit.freeStop, point.x - kTabRulerOrigin);
    // The new tab takes its low flag bits from the current stop. It is neither selected nor
    // dragged, and no ChangedData is sent.
    stop.flags = uint8((current_->flags & 7) | kTabFlagSetByDialog);
    stop.leader = kTabLeaderSpace;
    record_->hasStops = 1;
    DrawMarker(hit.freeStop);
}

void CTabPreview::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) return;
    // A button let go where the ruler did not hear it ends the drag at the next move.
    DragTo(event->position().toPoint(), !(event->buttons() & Qt::LeftButton));
}

void CTabPreview::hideEvent(QHideEvent* event)
{
    // A hidden ruler may not get the button's release, so the drag ends at the last known place,
    // which also stops the timer.
    if (dragging_) DragTo(lastPointer_, true);
    QWidget::hideEvent(event);
}

void CTabPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ && event->button() == Qt::LeftButton) DragTo(event->position().toPoint(), true);
}

void CTabPreview::DragTo(QPoint widgetPos, bool release)
{
    if (!record_ || !current_ || selected_ == kMarkerNone) {
        EndDrag();
        return;
    }
    EnsureDrawn();
    lastPointer_ = widgetPos;
    const QPoint device = surface_.ToDevice(widgetPos);
    const int32 x = device.x() - offset_;
    const int16 p = ClampMarkerPosition(*record_, selected_, grab_ + x - kTabRulerOrigin);
    // Only the height counts; leaving sideways scrolls the ruler instead. A margin marker keeps
    // following the pointer above or below the ruler, but ChangedData is held back there.
    const bool inside = device.y() >= 0 && device.y() < surface_.ClientRect().Height();
    if (inside || IsMarginMarker(selected_)) {
        current_->position = p;
        ApplyCurrent();
        if (release) {
            EndDrag();
        } else {
            // The marker follows the pointer out of the visible part: the ruler scrolls to it.
            const int32 at = kTabRulerOrigin + p;
            // With an offset of -50 and a width of 300, positions 50 to 349 are visible and 350
            // starts the scrolling.
            const bool outside = at < -offset_ || at >= surface_.ClientRect().Width() - offset_;
            if (outside)
                StartAutoScroll();
            else
                StopAutoScroll();
        }
        if (inside) emit ChangedData();
        return;
    }
    // A tab dragged off the ruler disappears; released there it is removed.
    StopAutoScroll();
    TabStop& stop = record_->stops[selected_];
    // True only for the first move off the ruler. The marker is erased while its position is still
    // known. selected_ keeps naming the slot, so moving back inside lets ApplyCurrent fill it
    // again.
    if (stop.InUse()) {
        DrawMarker(selected_);
        stop.position = kFreeTabStop;
    }
    if (release) {
        // The marker is already erased, so changing the number is enough.
        SetSelected(kMarkerNone);
        record_->hasStops = ComputeHasStops(*record_);
        EndDrag();
    }
}

// Leaves selected_ alone, so a released marker can still be edited through ApplyFromDialog.
void CTabPreview::EndDrag()
{
    StopAutoScroll();
    grab_ = 0;
    dragging_ = false;
}

void CTabPreview::StartAutoScroll()
{
    // Further moves outside the visible part keep the running timer instead of starting a second
    // one.
    if (autoScrollTimer_) return;
    autoScrollTimer_ = FwSetThreadTimer(kAutoScrollMs, [this](uint32) { AutoScrollTick(); });
}

void CTabPreview::StopAutoScroll()
{
    if (autoScrollTimer_) FwKillThreadTimer(autoScrollTimer_);
    autoScrollTimer_ = 0;
}

void CTabPreview::AutoScrollTick()
{
    if (!dragging_ || !record_ || selected_ == kMarkerNone) {
        StopAutoScroll();
        return;
    }
    const int32 at = kTabRulerOrigin + MarkerPosition(*record_, selected_);
    const bool towardStart = at < -offset_;
    const int32 next = ScrollTabRuler(offset_, towardStart, surface_.ClientRect().Width(), record_->textWidth);
    // No change means the ruler can scroll no further that way.
    if (next == offset_) {
        StopAutoScroll();
        return;
    }
    // Moving the offset from -50 to -60 raises the ruler position under a still pointer by 10, so
    // the DragTo below carries the marker on and stops the timer once it is visible.
    offset_ = next;
    Redraw();
    // The pointer stays where it is over the moved scale: its position is read again.
    DragTo(lastPointer_, false);
}
