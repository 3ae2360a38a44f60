#include "app/LabelsView.h"

#include "app/ChildFrame.h"
#include "app/Ruler.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "platform/framework/FwTrackSession.h"
#include "support/FrameGeometry.h"

#include <algorithm>

namespace {

enum ScrollCode { LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4, ThumbTrack = 5, Top = 6, Bottom = 7 };

// The last position line and page steps reach: maximum - page + 1, not below 0.
int32 LastPosition(const ScrollBarInfo& bar) { return std::max(0, plat::ClampToInt32(int64(bar.max) - bar.page + 1)); }

} // namespace

CLabelsView::CLabelsView()
{
    setFocusPolicy(Qt::StrongFocus);
    // View Size: Fit in Window, 25%, 50%, 75%, Actual Size 100%, 200%.
    for (uint32 level = 0; level <= 5; ++level)
        OnCommand(kIdViewSizeFirst + level, [this, level] {
            if (document_) document_->SetZoomLevel(int16(level), true);
        });
}

CLabelsView::~CLabelsView()
{
    if (document_ && document_->View() == this) document_->SetView(nullptr);
}

CChildFrame* CLabelsView::ChildFrame() const { return dynamic_cast<CChildFrame*>(ParentFrame()); }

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

void CLabelsView::OnInitialUpdate()
{
    FwSurfaceView::OnInitialUpdate();
    document_ = dynamic_cast<CLabelsDoc*>(Document());
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    if (CRuler* r = HorizontalRuler()) r->AlignToView(origin);
    if (CRuler* r = VerticalRuler()) r->AlignToView(origin);
    initialised_ = true;

    plat::Rect client;
    GetLogicalClientRect(&client);
    DoubleRect cell, board;
    cell.Clear();
    board.Clear();
    if (document_) document_->GetWorkRects(&cell, &board);
    if (CChildFrame* f = ChildFrame()) {
        ScrollBarInfo h, v;
        h.max = plat::TruncToInt32(board.right - board.left);
        h.page = client.Width();
        v.max = plat::TruncToInt32(board.bottom - board.top);
        v.page = client.Height();
        f->SetScrollBarInfo(&h, &v);
        f->SetPageIndicator(1, 1);
    }
    if (document_) {
        document_->SetView(this);
        document_->InitialUpdate();
    }
}

void CLabelsView::OnDraw(plat::Dc& dc)
{
    dc.SetViewportOrg(offsetX_, offsetY_);
    if (document_) document_->DrawSheet(dc);
}

void CLabelsView::resizeEvent(QResizeEvent* event)
{
    FwSurfaceView::resizeEvent(event);
    if (initialised_) OnViewAreaSize(width(), height());
}

void CLabelsView::OnViewAreaSize(int32 width, int32 height)
{
    CChildFrame* f = ChildFrame();
    if (!f) return;
    ScrollBarInfo h, v;
    f->GetScrollBarInfo(&h, &v);
    h.mask = v.mask = kSifPage | kSifPos;
    h.page = width;
    v.page = height;
    f->SetScrollBarInfo(&h, &v);
    bool hVisible = false, vVisible = false;
    f->GetScrollBarVisibility(&hVisible, &vVisible);
    f->GetScrollBarInfo(&h, &v);
    SetOffsets(hVisible ? -h.pos : 0, vVisible ? -v.pos : 0);
}

plat::Dc& CLabelsView::OwnDc()
{
    plat::Dc& dc = SurfaceDc();
    dc.SetViewportOrg(offsetX_, offsetY_);
    return dc;
}

plat::Dc& CLabelsView::CurrentDc() { return current_ ? *current_ : OwnDc(); }

void CLabelsView::PushDC(plat::Dc* dc, std::intptr_t callerValue)
{
    if (depth_ >= kDcStackDepth - 1) return;
    ++depth_;
    stack_[depth_] = DcEntry{current_, callerValue_, offsetX_, offsetY_};
    current_ = dc;
    callerValue_ = callerValue;
    offsetX_ = offsetY_ = 0;
}

void CLabelsView::PopDC()
{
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
    if (current_) d = d - dc.GetWindowOrg();
    plat::OffsetRgn(region, d.x, d.y);
}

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

void CLabelsView::GetLogicalClientRect(plat::Rect* rect)
{
    *rect = CurrentDc().DPtoLP(plat::Rect{0, 0, width(), height()});
}

void CLabelsView::UpdateNow() { repaint(); }

bool CLabelsView::DragGuide(plat::Point start, bool vertical)
{
    plat::Rect client;
    GetLogicalClientRect(&client);
    plat::Dc& dc = CurrentDc();
    auto invert = [&](plat::Point p) {
        if (vertical) InvertLine(dc, p.x, client.top, p.x, client.bottom);
        else InvertLine(dc, client.left, p.y, client.right, p.y);
    };
    plat::Point at = start;
    invert(at);
    {
        FwTrackSession session(this);
        FwTrackSample sample;
        bool more = true;
        while (more) {
            more = session.Next(sample);
            const QPoint w = session.ToWidget(sample.position);
            plat::Point p{w.x(), w.y()};
            PointToLogical(&p);
            if (p == at) continue;
            invert(at);
            at = p;
            invert(at);
        }
    }
    invert(at);
    if (!document_ || !document_->CurrPageMng()) return false;
    return document_->CurrPageMng()->AddGuide(vertical ? kGuideVertical : kGuideHorizontal, at);
}

void CLabelsView::SetOffsets(int32 x, int32 y)
{
    if (x == offsetX_ && y == offsetY_) return;
    offsetX_ = x;
    offsetY_ = y;
    if (document_ && document_->CurrPageMng()) document_->CurrPageMng()->SetRedrawState(1);
    Redraw();
}

void CLabelsView::SetScrollSizes(int32 width, int32 height, bool checkBars)
{
    plat::Rect client;
    GetLogicalClientRect(&client);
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
    if (!checkBars) hVisible = vVisible = f != nullptr;
    x = hVisible ? std::clamp(x, 0, LastPosition(h)) : 0;
    y = vVisible ? std::clamp(y, 0, LastPosition(v)) : 0;
    if (x == h.pos && y == v.pos && -x == offsetX_ && -y == offsetY_) return;
    SetOffsets(-x, -y);
    h.pos = x;
    v.pos = y;
    SetBarPositions();
}

void CLabelsView::SetBarPositions()
{
    CChildFrame* f = ChildFrame();
    if (!f) return;
    ScrollBarInfo h, v;
    h.mask = v.mask = kSifPos;
    h.pos = -offsetX_;
    v.pos = -offsetY_;
    f->SetScrollBarInfo(&h, &v);
}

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

void CLabelsView::OnScroll(bool horizontal, int code, int32 trackPosition)
{
    CChildFrame* f = ChildFrame();
    if (!f) return;
    ScrollBarInfo h, v;
    f->GetScrollBarInfo(&h, &v);
    ScrollBarInfo& bar = horizontal ? h : v;
    const int32 P = bar.page;
    const int64 M = bar.max;
    const int32 c = bar.pos;
    const int32 line = std::min(scrollLine, P);
    const int32 last = plat::ClampToInt32(M - P + 1);
    int32 pos = c;
    switch (code) {
    case LineUp: pos = line < c ? c - line : 0; break;
    case LineDown: pos = c < M - P - line + 1 ? c + line : last; break;
    case PageUp: pos = P < c ? c - P : 0; break;
    case PageDown: pos = c < M - 2 * int64(P) + 1 ? c + P : last; break;
    case ThumbPosition:
    case ThumbTrack: pos = trackPosition; break;
    case Top: pos = 0; break;
    case Bottom: pos = plat::ClampToInt32(M - P); break;
    default: return;
    }
    if (pos == c) return;
    ScrollBarInfo set;
    set.mask = kSifPos;
    set.pos = pos;
    if (horizontal) f->SetScrollBarInfo(&set, nullptr);
    else f->SetScrollBarInfo(nullptr, &set);
    f->GetScrollBarInfo(&h, &v);
    SetOffsets(-h.pos, -v.pos);
}
