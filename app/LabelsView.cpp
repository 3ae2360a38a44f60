/*
 * Shows the label document in a scrollable window and turns Qt's mouse, key and resize events into
 * tool calls, scrolling and ruler updates. Scroll positions live in the frame's bars, and the view
 * keeps their negatives as viewport offsets; ScrollTo, ScrollByOffset and OnScroll all reach the
 * picture through SetOffsets, which moves the existing pixels and draws just the uncovered strips
 * where it can. A small stack lets another device context stand in for the view's own, with the
 * own offsets parked in its bottom entry meanwhile. OnInitialUpdate connects document, rulers and
 * bars, and size changes are ignored until it has set initialised_.
 */
#include "app/LabelsView.h"

#include "app/ChildFrame.h"
#include "app/MiddleRuler.h"
#include "app/Ruler.h"
#include "app/tools/UndefTool.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwKeys.h"
#include "platform/framework/FwTrackSession.h"
#include "support/FrameGeometry.h"
#include "support/SystemServices.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The last position line and page steps reach: maximum - page + 1, not below 0.
int32 LastPosition(const ScrollBarInfo& bar) { return std::max(0, plat::ClampToInt32(int64(bar.max) - bar.page + 1)); }

// Moves the pixels of a 32-bit image by (dx, dy); what moves out is lost, what is uncovered
// keeps its old pixels until it is drawn.
void ShiftImage(QImage& image, int dx, int dy)
{
    const int w = image.width();
    const int h = image.height();
    // Rows and columns that are still inside after the move. A 100 pixel wide image with dx 30
    // keeps 70 columns, copied from column 0 to column 30; with dx -30 they go from column 30 to
    // column 0.
    const int rows = h - std::abs(dy);
    const int cols = w - std::abs(dx);
    if (rows <= 0 || cols <= 0) return;
    const qsizetype bpl = image.bytesPerLine();
    uchar* bits = image.bits();
    const int srcY = dy > 0 ? 0 : -dy;
    const int dstY = dy > 0 ? dy : 0;
    const int srcX = dx > 0 ? 0 : -dx;
    const int dstX = dx > 0 ? dx : 0;
    // Source and target overlap within a row when dy is 0, which memmove allows and memcpy does
    // not.
    auto moveRow = [&](int i) {
        std::memmove(bits + (dstY + i) * bpl + dstX * 4, bits + (srcY + i) * bpl + srcX * 4, size_t(cols) * 4);
    };
    // A downward move copies from the bottom up, so no row is overwritten before it has been read:
    // with dy 2, row 2 must have moved on before row 0 lands there. An upward move runs the other
    // way for the same reason.
    if (dy > 0)
        for (int i = rows - 1; i >= 0; --i) moveRow(i);
    else
        for (int i = 0; i < rows; ++i) moveRow(i);
}

} // namespace

// Works out the position a scroll code leads to, without touching the bar; codes not listed give
// nullopt, and OnScroll then does nothing.
std::optional<int32> ScrollPositionForCode(int code, const ScrollBarInfo& bar, int32 line, int32 trackPosition)
{
    // In 64 bits the sums and differences below cannot overflow; the result is brought back to 32
    // bits at the end.
    const int64 P = bar.page;
    const int64 M = bar.max;
    const int64 c = bar.pos;
    const int64 last = M - P + 1;
    int64 pos = c;
    switch (code) {
    case kScrollLineUp: pos = line < c ? c - line : 0; break;
    case kScrollLineDown: pos = c < M - P - line + 1 ? c + line : last; break;
    case kScrollPageUp: pos = P < c ? c - P : 0; break;
    // The same stop for a whole page: with maximum 999 and page 100, 750 goes to 850, but 820 goes
    // to 900.
    case kScrollPageDown: pos = c < M - 2 * P + 1 ? c + P : last; break;
    // The tracked position is taken as it comes; OnScroll reads the bar back after setting it.
    case kScrollThumbPosition:
    case kScrollThumbTrack: pos = trackPosition; break;
    case kScrollTop: pos = 0; break;
    case kScrollBottom: pos = M - P; break;
    default: return std::nullopt;
    }
    return plat::ClampToInt32(pos);
}

CLabelsView::CLabelsView()
{
    setFocusPolicy(Qt::StrongFocus);
    // Without mouse tracking Qt reports moves only while a button is down, and the ruler marks and
    // tool cursors would not follow the pointer.
    setMouseTracking(true);
    // View Size: Fit in Window, 25%, 50%, 75%, Actual Size 100%, 200%, Other...
    for (uint32 level = 0; level <= 6; ++level)
        OnCommand(kIdViewSizeFirst + level, [this, level] {
            // The commands are registered before OnInitialUpdate has set document_, so each one
            // tests it when it runs.
            if (document_) document_->SetZoomLevel(int16(level), true);
        });
}

CLabelsView::~CLabelsView()
{
    // The document may have been given another view meanwhile, and that link must stay.
    if (document_ && document_->View() == this) document_->SetView(nullptr);
}

// Null when the parent frame is of another type; the methods that go through it test for that.
CChildFrame* CLabelsView::ChildFrame() const { return dynamic_cast<CChildFrame*>(ParentFrame()); }

CLabelsView* LabelsViewOf(const LabelOfFrames* label) { return dynamic_cast<CLabelsView*>(ViewOf(label)); }

CRuler* CLabelsView::HorizontalRuler() const
{
    CChildFrame* f = ChildFrame();
    return f ? f->HorizontalRuler() : nullptr;
}

CRuler* CLabelsView::VerticalRuler() const
{
    CChildFrame* f = ChildFrame();
    return f ? f->VerticalRuler() : nullptr;
}

// Returns false and leaves settings untouched when there is no such ruler.
bool CLabelsView::GetRulerSettings(bool vertical, RulerSettings* settings) const
{
    CRuler* ruler = vertical ? VerticalRuler() : HorizontalRuler();
    if (!ruler) return false;
    ruler->GetSettings(settings);
    return true;
}

void CLabelsView::SetRulerSettings(bool vertical, uint32 mask, const RulerSettings& settings)
{
    // The caller's mask goes to the ruler unchanged, so the bits of both classes have to agree.
    static_assert(LabelViewLink::kRulerUnit == CRuler::kMaskUnit && LabelViewLink::kRulerZoom == CRuler::kMaskZoom);
    if (CRuler* ruler = vertical ? VerticalRuler() : HorizontalRuler()) ruler->SetSettings(mask, settings, true);
}

void CLabelsView::ShowTableCursor(int32 index)
{
    if (CursorHandle cursor = GetTableCursor(index)) setCursor(*cursor);
}

// Returns only when the drag has ended. The samples are in widget coordinates, not logical ones,
// so a callback has to convert them itself.
void CLabelsView::TrackDrag(const std::function<void(plat::Point windowPoint)>& sample)
{
    FwTrackSession session(this);
    FwTrackSample next;
    while (session.Next(next)) {
        const QPoint w = session.ToWidget(next.position);
        sample(plat::Point{w.x(), w.y()});
    }
}

void CLabelsView::SetZoomText(const std::string& text)
{
    if (CChildFrame* frame = ChildFrame()) frame->SetZoomText(text);
}

void CLabelsView::SetPageIndicator(int32 page, int32 count)
{
    if (CChildFrame* frame = ChildFrame()) frame->SetPageIndicator(page, count);
}

void CLabelsView::EnablePageButtons(bool back, bool forward)
{
    if (CChildFrame* frame = ChildFrame()) frame->EnablePageButtons(back, forward);
}

bool CLabelsView::GetWindowPlacement(plat::Rect* window, plat::Point* scroll) const
{
    CChildFrame* frame = ChildFrame();
    if (!frame) return false;
    // The stored right and bottom edges lie one past the last pixel: left 10 and width 300 give
    // 310, where QRect::right() would say 309. PlaceWindow uses the same convention.
    const QRect g = frame->geometry();
    *window = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    ScrollBarInfo h, v;
    frame->GetScrollBarInfo(&h, &v);
    *scroll = {h.pos, v.pos};
    return true;
}

void CLabelsView::PlaceWindow(const plat::Rect& stored)
{
    CChildFrame* frame = ChildFrame();
    if (!frame || !frame->parentWidget()) return;
    const QRect c = frame->parentWidget()->rect();
    const plat::Rect client{c.left(), c.top(), c.left() + c.width(), c.top() + c.height()};
    // A stored place may lie outside the present parent area, so it is fitted to that area first.
    const plat::Rect w = plat::KeepInside(stored, client);
    frame->setGeometry(w.left, w.top, w.Width(), w.Height());
    frame->update();
}

void CLabelsView::OnInitialUpdate()
{
    FwSurfaceView::OnInitialUpdate();
    document_ = dynamic_cast<CLabelsDoc*>(Document());
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    if (CRuler* r = HorizontalRuler()) r->AlignToView(origin);
    if (CRuler* r = VerticalRuler()) r->AlignToView(origin);
    LabelSetOriginMessage();
    LabelSetGuideMessage();
    mode_ = kModeNone;
    // Set before the bars are filled in, so that an area change reported by the frame from here on
    // is acted on.
    initialised_ = true;

    plat::Rect client;
    GetLogicalClientRect(&client);
    DoubleRect cell, board;
    // Without a document the rectangles stay cleared, and the ranges computed from them are empty.
    cell.Clear();
    board.Clear();
    if (document_) document_->GetWorkRects(&cell, &board);
    CChildFrame* f = ChildFrame();
    if (f) {
        ScrollBarInfo h, v;
        h.max = plat::TruncToInt32(board.right - board.left);
        h.page = client.Width();
        v.max = plat::TruncToInt32(board.bottom - board.top);
        v.page = client.Height();
        f->SetScrollBarInfo(&h, &v);
        f->SetPageIndicator(1, 1);
    }
    if (document_) {
        // The document gets its view before its own first update runs, which may already need it
        // for drawing and scrolling.
        document_->SetView(this);
        if (f && f->Corner()) f->Corner()->SetDocument(document_);
        document_->InitialUpdate();
    }
}

void CLabelsView::OnDraw(plat::Dc& dc)
{
    // The origin is set on every draw, so the document can draw in sheet coordinates whatever the
    // scroll position.
    dc.SetViewportOrg(offsetX_, offsetY_);
    if (document_) document_->DrawSheet(dc);
}

void CLabelsView::resizeEvent(QResizeEvent* event)
{
    FwSurfaceView::resizeEvent(event);
    // "Fit in Window" follows the window; other zooms keep their scale.
    if (!initialised_ || fitting_ || !document_ || !document_->CurrPageMng()) return;
    if (document_->CurrPageMng()->Zoom().level != kZoomFit) return;
    // A zoom change can alter the bars and so resize the view again; the flag keeps that resize
    // from starting another zoom.
    fitting_ = true;
    document_->SetZoomLevel(kZoomFit, true);
    fitting_ = false;
}

void CLabelsView::OnViewAreaSize(int32 width, int32 height)
{
    CChildFrame* f = ChildFrame();
    // The bars' settings below may show or hide the vertical bar, and the frame then reports
    // the area again: this call has taken the bar's width into account already.
    if (!initialised_ || !f || inAreaSize_) return;
    inAreaSize_ = true;
    // Clears the flag on every way out, including the early return below.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{inAreaSize_};
    ScrollBarInfo h, v;
    f->GetScrollBarInfo(&h, &v);
    // Only page and position are written; the range stays as SetScrollSizes or OnInitialUpdate set
    // it.
    h.mask = v.mask = kSifPage | kSifPos;
    v.page = height;
    // A taller view can leave the old position beyond the end. With maximum 999 and height 400 the
    // position is held to 600; a view larger than the range gives 0.
    v.pos = std::min(v.pos, std::max(0, plat::ClampToInt32(int64(v.max) - height + 1)));
    // A range that fits vertically hides the vertical bar, and its width joins the view.
    if (v.min >= v.max || int64(height) >= int64(v.max) - v.min) width += CChildFrame::ScrollBarWidth();
    h.page = width;
    h.pos = std::min(h.pos, std::max(0, plat::ClampToInt32(int64(h.max) - width + 1)));
    f->SetScrollBarInfo(&h, &v);
    // Setting the bars may change which of them are shown, so visibility and positions are read
    // again before the offsets are taken from them. A hidden bar means offset 0.
    bool hVisible = false, vVisible = false;
    f->GetScrollBarVisibility(&hVisible, &vVisible);
    f->GetScrollBarInfo(&h, &v);
    const int32 x = hVisible ? -h.pos : 0;
    const int32 y = vVisible ? -v.pos : 0;
    if (x == offsetX_ && y == offsetY_) return;
    offsetX_ = x;
    offsetY_ = y;
    // Here the whole picture is drawn again; no pixels are moved as in SetOffsets.
    if (document_ && document_->CurrPageMng()) document_->CurrPageMng()->SetRedrawState(1);
    Redraw();
    UpdateNow();
}

plat::Dc& CLabelsView::OwnDc()
{
    plat::Dc& dc = SurfaceDc();
    dc.SetViewportOrg(offsetX_, offsetY_);
    return dc;
}

plat::Dc& CLabelsView::CurrentDc() { return current_ ? *current_ : OwnDc(); }

// Makes dc the current context and saves the previous state. depth_ is the index of the top entry
// and below 0 when nothing is pushed, so entry 0 holds the view's own offsets for as long as
// something is pushed.
void CLabelsView::PushDC(plat::Dc* dc, std::intptr_t callerValue)
{
    if (depth_ >= kDcStackDepth - 1) return;
    ++depth_;
    stack_[depth_] = DcEntry{current_, callerValue_, offsetX_, offsetY_};
    current_ = dc;
    callerValue_ = callerValue;
    // The view's scroll offsets do not apply to the pushed context, which brings its own origin.
    offsetX_ = offsetY_ = 0;
}

void CLabelsView::PopDC()
{
    // On an empty stack there is nothing to restore.
    if (depth_ < 0) return;
    const DcEntry e = stack_[depth_];
    stack_[depth_] = DcEntry{};
    --depth_;
    current_ = e.dc;
    callerValue_ = e.callerValue;
    offsetX_ = e.offsetX;
    offsetY_ = e.offsetY;
}

void CLabelsView::RegionToDevice(plat::HRgn region)
{
    plat::Dc& dc = CurrentDc();
    plat::Point d = dc.GetViewportOrg();
    // A region is only shifted, not scaled. For the view's own context the viewport origin is the
    // whole shift: with origin x -50, logical 80 becomes device 30. A pushed context may have a
    // window origin as well, which counts the other way.
    if (current_) d = d - dc.GetWindowOrg();
    plat::OffsetRgn(region, d.x, d.y);
}

// The exact reverse of RegionToDevice: the same shift with both signs turned.
void CLabelsView::RegionToLogical(plat::HRgn region)
{
    plat::Dc& dc = CurrentDc();
    plat::Point d = dc.GetViewportOrg();
    if (current_) d = d - dc.GetWindowOrg();
    plat::OffsetRgn(region, -d.x, -d.y);
}

void CLabelsView::PointToDevice(plat::Point* p) { *p = CurrentDc().LPtoDP(*p); }

void CLabelsView::RectToDevice(plat::Rect* r) { *r = CurrentDc().LPtoDP(*r); }

void CLabelsView::PointToLogical(plat::Point* p) { *p = CurrentDc().DPtoLP(*p); }

void CLabelsView::RectToLogical(plat::Rect* r) { *r = CurrentDc().DPtoLP(*r); }

// The visible part of the sheet in logical coordinates: at a one-to-one mapping, offsetX_ -50 and
// a width of 400 give 50 to 450.
void CLabelsView::GetLogicalClientRect(plat::Rect* rect)
{
    *rect = CurrentDc().DPtoLP(plat::Rect{0, 0, width(), height()});
}

// repaint() paints before it returns, whereas update() would wait for the event loop.
void CLabelsView::UpdateNow() { repaint(); }

// Takes screen coordinates; -1 tells a ruler that there is no second mark.
void CLabelsView::ShowRulerMarks(QPoint screen, const QPoint* second)
{
    if (CRuler* r = HorizontalRuler()) r->ShowMarks(screen.x(), second ? second->x() : -1);
    if (CRuler* r = VerticalRuler()) r->ShowMarks(screen.y(), second ? second->y() : -1);
}

// Drags an inverted line with the pointer and adds a guide where it ends. Inverting the same line
// twice restores the pixels, so each draw needs exactly one matching erase at the same point.
bool CLabelsView::DragGuide(plat::Point start, bool vertical)
{
    plat::Rect client;
    GetLogicalClientRect(&client);
    plat::Dc& dc = CurrentDc();
    auto invert = [&](plat::Point p) {
        if (vertical) InvertLine(dc, p.x, client.top, p.x, client.bottom);
        else InvertLine(dc, client.left, p.y, client.right, p.y);
        ShowChanged(Surface().ClientRect());
    };
    plat::Point at = start;
    invert(at);
    {
        // The session ends with this block, before the last erase and the new guide.
        FwTrackSession session(this);
        FwTrackSample sample;
        // A button already up leaves the guide where the drag began.
        bool more = session.Running();
        // The sample of the call that ends the loop is still handled, since more is tested again
        // only after the body.
        while (more) {
            more = session.Next(sample);
            ShowRulerMarks(sample.position);
            const QPoint w = session.ToWidget(sample.position);
            plat::Point p{w.x(), w.y()};
            PointToLogical(&p);
            // An unmoved point needs no erase and redraw, which would only flicker.
            if (p == at) continue;
            invert(at);
            at = p;
            invert(at);
        }
    }
    // Takes the line off the picture whether or not a guide can be added.
    invert(at);
    if (!document_ || !document_->CurrPageMng()) return false;
    return document_->CurrPageMng()->AddGuide(vertical ? kGuideVertical : kGuideHorizontal, at);
}

void CLabelsView::Capture(bool on)
{
    captured_ = on;
    // Qt can grab the mouse only for a visible widget; captured_ is set either way.
    if (on && isVisible()) grabMouse();
    else if (!on && QWidget::mouseGrabber() == this) releaseMouse();
}

void CLabelsView::InvertCrosshair(plat::Point p)
{
    // The point (-1, -1) stands for no crosshair, so the first move after a start has nothing to
    // erase.
    if (p.x == -1 && p.y == -1) return;
    plat::Rect client;
    GetLogicalClientRect(&client);
    plat::Dc& dc = CurrentDc();
    InvertLine(dc, p.x, client.top, p.x, client.bottom);
    InvertLine(dc, client.left, p.y, client.right, p.y);
    ShowChanged(Surface().ClientRect());
}

std::intptr_t CLabelsView::OnRegisteredMessage(uint32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Message numbers come from function calls at run time, so they cannot be case labels. A
    // result of 1 means handled, 0 not.
    if (message == LabelSetOriginMessage()) {
        mode_ = kModeOrigin;
        mouse_ = {-1, -1};
        Capture(true);
        return 1;
    }
    if (message == LabelSetGuideMessage()) {
        // The ruler sends the press in the view's client coordinates.
        plat::Point start{0, 0};
        // wParam carries the address of a point, which is copied before the drag starts; 0 stands
        // for the view's corner.
        if (wParam) start = *reinterpret_cast<const plat::Point*>(wParam);
        PointToLogical(&start);
        DragGuide(start, lParam != CRuler::kHorizontal);
        return 1;
    }
    return 0;
}

void CLabelsView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    ShowRulerMarks(global);
    const QPoint local = event->position().toPoint();
    plat::Point client{local.x(), local.y()};
    if (captured_) {
        if (mode_ == kModeOrigin) {
            plat::Point p = client;
            PointToLogical(&p);
            // The old crosshair is inverted away at its old point before mouse_ changes; the other
            // order would leave it on the picture.
            InvertCrosshair(mouse_);
            mouse_ = p;
            InvertCrosshair(mouse_);
        } else if (mode_ == kModePanning) {
            // The page follows the pointer.
            mouse_ = client;
            // Moving from 100 to 130 asks for -30, so the scroll position falls and the page moves
            // right. The anchor advances only when something scrolled: past the end of the range
            // it stays, and the page moves again once the pointer comes back across it.
            if (ScrollByOffset(panAnchor_.x - client.x, panAnchor_.y - client.y)) panAnchor_ = client;
        } else {
            mouse_ = client;
        }
    } else if (CUndefTool* tool = document_ ? document_->CurrentTool() : nullptr) {
        plat::Point p = client;
        PointToLogical(&p);
        // Without a cursor from the table the present one stays.
        if (CursorHandle cursor = GetTableCursor(tool->GetCursor(p))) setCursor(*cursor);
    }
    FwSurfaceView::mouseMoveEvent(event);
}

void CLabelsView::mouseReleaseEvent(QMouseEvent* event)
{
    if (captured_ && event->button() == Qt::LeftButton) {
        if (mode_ == kModeOrigin) {
            // Erases the crosshair before mouse_ is reset, while its place is still known.
            InvertCrosshair(mouse_);
            const QPoint global = event->globalPosition().toPoint();
            RulerSettings s;
            if (CRuler* r = HorizontalRuler()) {
                s.origin = global.x();
                // The mask limits the call to the origin, so the untouched defaults in s do not
                // reach the ruler's other settings. Origins are given in screen coordinates.
                r->SetSettings(CRuler::kMaskOrigin, s, true);
            }
            if (CRuler* r = VerticalRuler()) {
                s.origin = global.y();
                r->SetSettings(CRuler::kMaskOrigin, s, true);
            }
        }
        mouse_ = {-1, -1};
        Capture(false);
        mode_ = kModeNone;
    }
    // A context menu needs a right press seen before; a release alone opens none.
    if (event->button() == Qt::RightButton && RightPressed()) {
        const QPoint global = event->globalPosition().toPoint();
        if (CUndefTool* tool = document_ ? document_->CurrentTool() : nullptr) tool->ContextMenu(global.x(), global.y());
        RightPressed() = false;
    }
    FwSurfaceView::mouseReleaseEvent(event);
}

// One record shared by all views: each key press overwrites it, so its contents hold only until
// the next key.
ToolKeyEvent& CLabelsView::KeyEventRecord()
{
    static ToolKeyEvent record;
    return record;
}

bool& CLabelsView::RightPressed()
{
    static bool pressed = false;
    return pressed;
}

bool CLabelsView::FollowsLastPress(const QMouseEvent* event) const
{
    const quint64 time = event->timestamp();
    const QStyleHints* hints = QGuiApplication::styleHints();
    // The first test keeps the unsigned subtraction from wrapping when the timestamps run
    // backwards. Distance is the sum of the horizontal and vertical moves.
    return time >= lastPressTime_ && time - lastPressTime_ <= quint64(hints->mouseDoubleClickInterval()) &&
           (event->position().toPoint() - lastPressPos_).manhattanLength() <= hints->mouseDoubleClickDistance();
}

// Judges this press and then records it as the last one, so it may be called only once per press.
// A double click's second press cannot start another: three quick presses give single, double,
// single.
bool CLabelsView::IsDoubleClick(const QMouseEvent* event)
{
    const bool isDouble = lastPressSingle_ && FollowsLastPress(event);
    lastPressTime_ = event->timestamp();
    lastPressPos_ = event->position().toPoint();
    lastPressSingle_ = !isDouble;
    return isDouble;
}

void CLabelsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Has to be asked first, because IsDoubleClick replaces the stored press with this one.
        const bool follows = FollowsLastPress(event);
        LeftPress(event, IsDoubleClick(event), follows);
        return;
    }
    if (event->button() == Qt::RightButton) RightPressed() = true;
    FwSurfaceView::mousePressEvent(event);
}

void CLabelsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's widgets get the second press of a double click as this event in place of a press.
    // Where a press came first, it was taken as the double click (IsDoubleClick) already.
    const bool pressSeen = !lastPressSingle_ && lastPressTime_ == event->timestamp();
    if (event->button() == Qt::LeftButton && !pressSeen) {
        // Leaves the same record that IsDoubleClick leaves after a double click, so a quick third
        // press is not taken for another one.
        lastPressTime_ = event->timestamp();
        lastPressPos_ = event->position().toPoint();
        lastPressSingle_ = false;
        LeftPress(event, true, true);
        return;
    }
    event->accept();
}

void CLabelsView::LeftPress(QMouseEvent* event, bool doubleClick, bool followsLastPress)
{
    const QPoint local = event->position().toPoint();
    const plat::Point client{local.x(), local.y()};
    plat::Point p = client;
    PointToLogical(&p);
    const Qt::KeyboardModifiers mods = event->modifiers();
    ToolMouseEvent record;
    record.x = p.x;
    record.y = p.y;
    record.shift = mods.testFlag(Qt::ShiftModifier) ? 1 : 0;
    record.ctrl = mods.testFlag(Qt::ControlModifier) ? 1 : 0;
    // Alt counts from the event's modifiers or from the key state, whichever reports it.
    record.alt = mods.testFlag(Qt::AltModifier) || plat::IsAsyncKeyDown(plat::kVkMenu) ? 1 : 0;
    CUndefTool* tool = document_ ? document_->CurrentTool() : nullptr;
    int32 count = doubleClick ? 2 : 1;
    // A third and a fourth click count as such only as quickly and as near after the click before
    // as a double click's second: after a pause a click starts again.
    if (tool && tool->GetToolNumber() == kToolText && followsLastPress) {
        // Four quick presses in the text tool: the third arrives as a single press and becomes 3
        // because the last count was 2; the fourth arrives as a double click and becomes 4 because
        // the last was 3.
        if (lastClickCount_ == 2) count = 3;
        else if (lastClickCount_ == 3) count = 4;
    }
    // The count is set before MouseDown, so it stands while the tool works, and is cleared again
    // on both ways out.
    clickCount_ = uint8(count);
    event->accept();
    const bool handled = tool && tool->MouseDown(record);
    if (handled && !doubleClick) {
        lastClickCount_ = clickCount_;
        clickCount_ = 0;
        return;
    }
    // A Ctrl+Alt press that no tool took pans the view.
    if (!handled && !doubleClick && record.ctrl && record.alt) {
        mode_ = kModePanning;
        panAnchor_ = client;
        Capture(true);
    }
    mouse_ = client;
    // After a fourth click the count starts over, so a fifth quick click is a 1 again.
    lastClickCount_ = clickCount_ > 3 ? 0 : clickCount_;
    clickCount_ = 0;
}

void CLabelsView::keyPressEvent(QKeyEvent* event)
{
    const FwKeyRecord key = FwTranslateKey(*event);
    ToolKeyEvent& record = KeyEventRecord();
    record.key = key.vk;
    record.second = int32(event->nativeScanCode() & 0xFF);
    record.shift = key.shift ? 1 : 0;
    record.ctrl = key.ctrl ? 1 : 0;
    record.extended = 0;
    // A modifier key on its own updates the record but is not forwarded to the document.
    switch (key.vk) {
    case plat::kVkShift:
    case plat::kVkControl:
    case plat::kVkMenu:
    case plat::kVkCapital: FwSurfaceView::keyPressEvent(event); return;
    default: break;
    }
    if (document_) {
        switch (key.vk) {
        case plat::kVkUp:
        case plat::kVkDown:
        case plat::kVkRight:
        case plat::kVkLeft:
        case plat::kVkEnd:
        case plat::kVkHome:
        case plat::kVkDelete:
            // Editing and arrow keys go out with their key code in both fields, typed characters
            // with 0 in second. That tells Delete from a full stop, which share the code 46 in the
            // Windows numbering.
            record.second = key.vk;
            document_->ForwardKeyDown(record);
            break;
        default:
            // The character the key types (what the character message would carry).
            if (key.hasChar) {
                // Keys that type nothing and are not listed above do not reach the document.
                record.key = key.ch;
                record.second = 0;
                document_->ForwardKeyDown(record);
            }
            break;
        }
    }
    FwSurfaceView::keyPressEvent(event);
}

bool CLabelsView::focusNextPrevChild(bool next)
{
    (void)next;
    // Qt would use Tab to move the focus; false lets it arrive in keyPressEvent as a key.
    return false;
}

plat::Point CLabelsView::OwnOffsets() const
{
    return depth_ >= 0 ? plat::Point{stack_[0].offsetX, stack_[0].offsetY} : plat::Point{offsetX_, offsetY_};
}

// Moves the picture to new offsets, the negatives of the scroll positions, but leaves the bars
// alone: callers set those themselves.
void CLabelsView::SetOffsets(int32 x, int32 y)
{
    if (plat::Point{x, y} == OwnOffsets()) return;
    if (document_ && document_->CurrPageMng()) document_->CurrPageMng()->SetRedrawState(1);
    if (depth_ >= 0) {
        // Another context is current: the view's own offsets wait on the stack.
        stack_[0].offsetX = x;
        stack_[0].offsetY = y;
        Redraw();
        return;
    }
    // The picture as it stands at the old offsets, then moved.
    plat::Dc& dc = SurfaceDc();
    QImage& image = Surface().Image();
    // Taken before the offsets change and in 64 bits, so that far apart values cannot overflow.
    const int64 dx64 = int64(x) - offsetX_;
    const int64 dy64 = int64(y) - offsetY_;
    offsetX_ = x;
    offsetY_ = y;
    const int w = image.width();
    const int h = image.height();
    // A move by the full width or height keeps no old pixels. Past this test both distances also
    // fit an int.
    if (std::abs(dx64) >= w || std::abs(dy64) >= h) {
        Redraw();
        return;
    }
    const int dx = int(dx64);
    const int dy = int(dy64);
    ShiftImage(image, dx, dy);
    const plat::HRgn strip = plat::CreateRectRgn(0, 0, 0, 0);
    auto add = [strip](int32 l, int32 t, int32 r, int32 b) {
        const plat::HRgn part = plat::CreateRectRgn(l, t, r, b);
        plat::CombineRgn(strip, strip, part, plat::RGN_OR);
        plat::DeleteObject(part);
    };
    // The uncovered strips: on a 400 pixel wide image dx -20 leaves 380 to 400 open. A diagonal
    // move joins two strips into one region.
    if (dx > 0) add(0, 0, dx, h);
    if (dx < 0) add(w + dx, 0, w, h);
    if (dy > 0) add(0, 0, w, dy);
    if (dy < 0) add(0, h + dy, w, h);
    // The clip limits the drawing to the strips, and OnDraw already uses the new offsets. The clip
    // is taken off before the region is deleted.
    dc.SelectClipRgn(strip);
    OnDraw(dc);
    dc.SelectClipRgn(plat::HRgn{});
    plat::DeleteObject(strip);
    ShowChanged(Surface().ClientRect());
}

void CLabelsView::SetScrollSizes(int32 width, int32 height, bool checkBars)
{
    plat::Rect client;
    GetLogicalClientRect(&client);
    // A sheet smaller than the view in either direction goes back to the corner first, while the
    // bars still have their old range.
    if (width < client.Width() || height < client.Height()) ScrollTo(0, 0, checkBars);
    CChildFrame* f = ChildFrame();
    if (!f) return;
    ScrollBarInfo h, v;
    h.mask = v.mask = kSifRange | kSifPage;
    h.max = width;
    h.page = client.Width();
    v.max = height;
    v.page = client.Height();
    f->SetScrollBarInfo(&h, &v);
}

void CLabelsView::ScrollTo(int32 x, int32 y, bool checkBars)
{
    CChildFrame* f = ChildFrame();
    ScrollBarInfo h, v;
    bool hVisible = false, vVisible = false;
    if (f) {
        f->GetScrollBarInfo(&h, &v);
        f->GetScrollBarVisibility(&hVisible, &vVisible);
    }
    // Without the check both bars count as shown, provided there is a frame; without a frame the
    // target is always 0, 0.
    if (!checkBars) hVisible = vVisible = f != nullptr;
    x = hVisible ? std::clamp(x, 0, LastPosition(h)) : 0;
    y = vVisible ? std::clamp(y, 0, LastPosition(v)) : 0;
    const plat::Point own = OwnOffsets();
    // Nothing to do only when bars and offsets both agree with the target; if either differs, both
    // are set.
    if (x == h.pos && y == v.pos && -x == own.x && -y == own.y) return;
    SetOffsets(-x, -y);
    // Reads the new offsets, so it has to follow SetOffsets.
    SetBarPositions();
}

void CLabelsView::SetBarPositions()
{
    CChildFrame* f = ChildFrame();
    if (!f) return;
    ScrollBarInfo h, v;
    h.mask = v.mask = kSifPos;
    const plat::Point own = OwnOffsets();
    h.pos = -own.x;
    v.pos = -own.y;
    f->SetScrollBarInfo(&h, &v);
}

// Positive distances move towards the end of the range. Returns whether anything moved: with a
// last position of 600, 590 plus 50 stops at 600 and the next call returns false, which panning
// relies on.
bool CLabelsView::ScrollByOffset(int32 dx, int32 dy)
{
    if (dx == 0 && dy == 0) return false;
    CChildFrame* f = ChildFrame();
    if (!f) return false;
    ScrollBarInfo h, v;
    bool hVisible = false, vVisible = false;
    f->GetScrollBarInfo(&h, &v);
    f->GetScrollBarVisibility(&hVisible, &vVisible);
    const int32 x = hVisible ? std::clamp(plat::ClampToInt32(int64(h.pos) + dx), 0, LastPosition(h)) : 0;
    const int32 y = vVisible ? std::clamp(plat::ClampToInt32(int64(v.pos) + dy), 0, LastPosition(v)) : 0;
    if (x == h.pos && y == v.pos) return false;
    SetOffsets(-x, -y);
    SetBarPositions();
    return true;
}

bool CLabelsView::ScrollBy(int32 dx, int32 dy) { return ScrollByOffset(dx, dy); }

// Scrolls a logical point to the middle of the view if it lies outside, each direction on its own.
// With 1000 to 1400 visible, 1450 gives 1450 - (200 + 1000) = 250, so 1250 to 1650 shows, and 940
// gives 940 + 200 - 1400 = -260. The far edge itself counts as outside.
bool CLabelsView::ScrollIntoView(int32 x, int32 y)
{
    plat::Rect client;
    GetLogicalClientRect(&client);
    const int32 halfW = int16(client.Width() / 2);
    const int32 halfH = int16(client.Height() / 2);
    auto delta = [](int32 p, int32 nearEdge, int32 farEdge, int32 half) -> int32 {
        if (p < nearEdge) return plat::ClampToInt32(int64(p) + half - farEdge);
        if (p >= farEdge) return plat::ClampToInt32(int64(p) - (int64(half) + nearEdge));
        return 0;
    };
    const int32 dx = delta(x, client.left, client.right, halfW);
    const int32 dy = delta(y, client.top, client.bottom, halfH);
    if (dx == 0 && dy == 0) return false;
    return ScrollBy(dx, dy);
}

// Takes widget coordinates and returns whether the point is outside the view, even if nothing was
// or could be scrolled. The step is fixed, however far out the point is.
bool CLabelsView::AutoScroll(int32 x, int32 y, bool scrollNow)
{
    auto step = [](int32 p, int32 size) {
        if (p < 0) return -kAutoScrollDistance;
        if (p >= size) return kAutoScrollDistance;
        return 0;
    };
    const int32 dx = step(x, width());
    const int32 dy = step(y, height());
    if (scrollNow && (dx || dy)) ScrollByOffset(dx, dy);
    return dx != 0 || dy != 0;
}

void CLabelsView::OnScroll(bool horizontal, int code, int32 trackPosition)
{
    CChildFrame* f = ChildFrame();
    if (!f) return;
    ScrollBarInfo h, v;
    f->GetScrollBarInfo(&h, &v);
    const ScrollBarInfo& bar = horizontal ? h : v;
    // A line step is held to the page size, so in a small window it does not skip content.
    const std::optional<int32> pos = ScrollPositionForCode(code, bar, std::min(scrollLine, bar.page), trackPosition);
    if (!pos || *pos == bar.pos) return;
    ScrollBarInfo set;
    set.mask = kSifPos;
    set.pos = *pos;
    if (horizontal) f->SetScrollBarInfo(&set, nullptr);
    else f->SetScrollBarInfo(nullptr, &set);
    // The frame may have adjusted the position, so the offset follows what the bar now holds. The
    // other direction keeps its own offset.
    f->GetScrollBarInfo(&h, &v);
    const plat::Point own = OwnOffsets();
    SetOffsets(horizontal ? -h.pos : own.x, horizontal ? own.y : -v.pos);
}
