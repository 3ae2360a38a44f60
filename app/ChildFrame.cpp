/*
 * Runs the window of a label document: it builds the view and the controls around it, lays them
 * out, and carries scrolling between bars, rulers and view. OnCreateClient has to make all the
 * parts before RecalcLayout does anything; later a resized client, a ruler toggle, preview mode or
 * a vertical bar that comes or goes leads to a new layout. The view sends ranges and positions
 * through SetScrollBarInfo, and the user's moves go to the view through OnBarAction. The stored
 * Bar records are the shared truth from which widgets and ruler offsets are set.
 */
#include "app/ChildFrame.h"

#include "app/LabelBar.h"
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "app/MiddleRuler.h"
#include "app/Ruler.h"
#include "controls/RulerScale.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwControlBars.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstdio>

namespace {

// The client area of the frame: it tells the frame when its size changes.
class ChildClient : public QWidget {
public:
    explicit ChildClient(CChildFrame* frame) : frame_(frame) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // A resize can arrive while the frame is still being built. OnSize tests view_ and
        // RecalcLayout tests the other parts, so an early call places nothing.
        frame_->OnSize();
    }

private:
    CChildFrame* frame_;
};

} // namespace

CChildFrame::CChildFrame()
{
    setMinimumSize(kMinTrackSize, kMinTrackSize);
    OnCommand(IdShowRulers, [this] { OnShowRulers(); });
    OnUpdate(IdShowRulers, [this](FwCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(rulersShown_ ? 1 : 0);
    });
}

QSize CChildFrame::sizeHint() const
{
    const QMdiArea* area = mdiArea();
    if (!area) return FwMdiChild::sizeHint();
    const QSize client = area->viewport()->size();
    // An area of 1000 by 80 gives 750 by 60, which the minimum size raises to 750 by 100.
    return QSize(client.width() * 3 / 4, client.height() * 3 / 4).expandedTo(minimumSize());
}

CChildFrame::~CChildFrame()
{
    // The font the rulers share goes with the frame (the rulers never draw while it dies).
    if (rulerFont_) plat::DeleteObject(rulerFont_);
}

int CChildFrame::ScrollBarWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

bool CChildFrame::OnCreateClient()
{
    auto* client = new ChildClient(this);

    // 1. The view.
    FwView* attached = AttachView();
    view_ = dynamic_cast<CLabelsView*>(attached);
    if (!view_) {
        delete attached;
        delete client;
        return false;
    }
    // From here the view is a child of the client, so deleting the client on a later failure
    // deletes the view too and just the pointers need clearing.
    view_->setParent(client);

    // 2, 3. The label bar.
    labelBar_ = new CLabelBar(client);
    if (!labelBar_->Create()) {
        delete client;
        view_ = nullptr;
        labelBar_ = nullptr;
        return false;
    }
    labelBar_->Init();
    hBar_.widget = labelBar_->ScrollBar();

    // 4. The vertical scroll bar.
    vBar_.widget = new QScrollBar(Qt::Vertical, client);
    vBar_.widget->setProperty("controlId", IdVScrollBar);
    vBar_.widget->hide();
    connect(hBar_.widget, &QScrollBar::actionTriggered, this, [this](int action) { OnBarAction(true, action); });
    connect(vBar_.widget, &QScrollBar::actionTriggered, this, [this](int action) { OnBarAction(false, action); });

    // 5. The rulers and the corner box.
    client_ = client;
    CreateRulers();
    setWidget(client);
    SetActiveView(view_);

    // 6. Both bars start with an empty range.
    ScrollBarInfo empty;
    // A range of 0 to 0 is empty, so ApplyScrollInfo hides both bars until the view reports its
    // content.
    empty.page = 1;
    SetScrollBarInfo(&empty, &empty);
    RecalcLayout();
    return true;
}

bool CChildFrame::CreateRulers()
{
    rulerFont_ = CreateRulerFont();

    // The client may have no useful size yet; the extra pixel keeps both ruler rectangles from
    // being empty.
    const int w = std::max(client_->width(), kRulerWidth + 1);
    const int h = std::max(client_->height(), kRulerHeight + 1);
    RulerSettings start;
    start.unit = 1;
    start.zoom = 100;
    hRuler_ = new CRuler;
    hRuler_->Create(CRuler::kHorizontal, client_, {kRulerWidth, 0, w, kRulerHeight}, 1, start, rulerFont_);
    vRuler_ = new CRuler;
    vRuler_->Create(CRuler::kVertical, client_, {0, kRulerHeight, kRulerWidth, h}, 2, start, rulerFont_);
    corner_ = new CMiddleRuler;
    corner_->Create(client_, {0, 0, kRulerWidth, kRulerHeight}, 3, rulerFont_, hRuler_, vRuler_);
    return true;
}

void CChildFrame::RecalcLayout()
{
    if (!client_ || !hRuler_ || !vRuler_ || !corner_ || !labelBar_ || !view_) return;
    ++layouts_;
    const QRect c = client_->rect();
    const int sb = ScrollBarWidth();
    if (preview_) {
        // The horizontal scroll bar needs no entry here, since it belongs to the label bar and
        // disappears with it.
        for (QWidget* w : {static_cast<QWidget*>(hRuler_), static_cast<QWidget*>(vRuler_),
                           static_cast<QWidget*>(corner_), static_cast<QWidget*>(labelBar_),
                           static_cast<QWidget*>(vBar_.widget)})
            w->hide();
        view_->setGeometry(c);
        return;
    }
    const int left = rulersShown_ ? kRulerWidth : 0;
    const int top = rulersShown_ ? kRulerHeight : 0;
    const int right = vBarShown_ ? sb : 0;
    const int labelHeight = CLabelBar::TemplateHeight();
    // The label bar across the bottom, the view inside the border space above it.
    labelBar_->setGeometry(c.left(), c.bottom() + 1 - labelHeight, c.width(), labelHeight);
    // QRect built from two points includes the second one. In a client of 400 by 300 with rulers,
    // a bar 16 wide and a label bar 20 high, the corners are (28, 22) and (383, 279), which makes
    // a view of 356 by 258.
    view_->setGeometry(QRect(QPoint(c.left() + left, c.top() + top),
                             QPoint(c.right() - right, c.bottom() - labelHeight)));
    for (QWidget* w : {static_cast<QWidget*>(hRuler_), static_cast<QWidget*>(vRuler_), static_cast<QWidget*>(corner_)})
        w->setVisible(rulersShown_);
    labelBar_->show();
    vBar_.widget->setVisible(vBarShown_);

    // QRect's right and bottom are the last pixels inside, so one is added to get edges that
    // widths can be subtracted from.
    const int cRight = c.right() + 1;
    const int cBottom = c.bottom() + 1;
    vBar_.widget->setGeometry(cRight - sb, c.top(), sb, std::max(0, cBottom - labelHeight - c.top()));
    const int rulerRight = vBarShown_ ? cRight - sb : cRight;
    hRuler_->setGeometry(kRulerWidth, c.top(), std::max(0, rulerRight - kRulerWidth), kRulerHeight - c.top());
    vRuler_->setGeometry(c.left(), kRulerHeight, kRulerWidth - c.left(), std::max(0, cBottom - labelHeight - kRulerHeight));
    // The rulers follow the view's client origin.
    const QPoint origin = view_->mapToGlobal(QPoint(0, 0));
    hRuler_->AlignToView(origin);
    vRuler_->AlignToView(origin);
}

void CChildFrame::GetViewAreaSize(int32* width, int32* height) const
{
    const QSize c = client_ ? client_->size() : QSize();
    const int sb = ScrollBarWidth();
    if (width) *width = c.width() - (rulersShown_ ? sb + kRulerWidth : sb);
    if (height) *height = c.height() - (rulersShown_ ? kRulerHeight : 0) - (labelBar_ ? CLabelBar::TemplateHeight() : 0);
}

void CChildFrame::OnSize()
{
    if (view_) {
        int32 w = 0, h = 0;
        GetViewAreaSize(&w, &h);
        // The view hears of its area first, so a change it makes to the bars in response is
        // already in the layout that follows.
        view_->OnViewAreaSize(w, h);
    }
    if (!isMinimized()) RecalcLayout();
    OnUpdateFrameTitle();
}

void CChildFrame::OnShowRulers()
{
    rulersShown_ = !rulersShown_;
    if (view_) {
        int32 w = 0, h = 0;
        GetViewAreaSize(&w, &h);
        view_->OnViewAreaSize(w, h);
    }
    RecalcLayout();
}

void CChildFrame::OnSetPreviewMode(bool preview)
{
    preview_ = preview;
    RecalcLayout();
}

QWidget* CChildFrame::ToolPalette() const
{
    auto* main = dynamic_cast<CMainFrame*>(MdiFrame());
    return main ? main->ToolPalette() : nullptr;
}

void CChildFrame::ActivateFrame()
{
    FwMdiChild::ActivateFrame();
    if (auto* main = dynamic_cast<CMainFrame*>(MdiFrame())) {
        main->BuildLabelMenus();
        // isVisibleTo asks whether the palette would show along with the main window, so the
        // answer does not depend on the main window being visible itself.
        if (QWidget* palette = ToolPalette()) paletteVisible_ = palette->isVisibleTo(main);
    }
}

void CChildFrame::OnMDIActivate(bool activate, FwMdiChild* other)
{
    FwMdiChild::OnMDIActivate(activate, other);
    auto* main = dynamic_cast<CMainFrame*>(MdiFrame());
    if (!main) return;
    if (QWidget* palette = ToolPalette()) {
        if (activate) {
            main->ShowControlBar(palette, paletteVisible_, false);
        } else {
            // Remember first, then hide: the other way round, false would be stored and the
            // palette would stay away at the next activation.
            paletteVisible_ = palette->isVisibleTo(main);
            main->ShowControlBar(palette, false, false);
        }
    }
    main->OnLabelFrameActivate(activate);
    CLabelsDoc* doc = view_ ? view_->GetDocument() : nullptr;
    if (!activate || !doc) return;
    doc->SetCommandFlag(130, 1);
    doc->CheckToolButton(doc->CurrentToolNumber());
    doc->SetCommandFlag(132, doc->CurrentToolNumber() == kToolText ? 1 : 0);
    main->SetColorTable(&doc->Colors());
    if (CCurrPageMng* pages = doc->CurrPageMng()) {
        pages->RefreshDataFrames();
        pages->SetRedrawState(1);
        if (pages->ApplyAlignLinks()) doc->RepaintAll();
    }
}

QWidget* CChildFrame::LabelBarControl(uint32 id) const { return labelBar_ ? labelBar_->Control(id) : nullptr; }

void CChildFrame::SetZoomText(const std::string& text)
{
    if (labelBar_ && labelBar_->ZoomField()) labelBar_->ZoomField()->setText(plat::FromCp1252(text));
}

void CChildFrame::EnablePageButtons(bool previous, bool next)
{
    if (!labelBar_) return;
    QWidget* prev = labelBar_->PrevButton();
    QWidget* nxt = labelBar_->NextButton();
    if (prev && prev->isEnabled() != previous) prev->setEnabled(previous);
    if (nxt && nxt->isEnabled() != next) nxt->setEnabled(next);
}

void CChildFrame::SetPageIndicator(int current, int count)
{
    if (!labelBar_ || !labelBar_->PageField()) return;
    char text[64];
    // Two 11-character numbers and the fixed text make at most 30 characters, well within the
    // buffer.
    std::snprintf(text, sizeof text, "pg. %i of %i", current, count);
    labelBar_->PageField()->setText(QString::fromLatin1(text));
}

void CChildFrame::GetScrollBarInfo(ScrollBarInfo* horizontal, ScrollBarInfo* vertical) const
{
    if (horizontal && hBar_.widget) {
        *horizontal = hBar_.info;
        // The full mask lets a caller change a field and hand the record straight back to
        // SetScrollBarInfo. For a bar that does not exist yet, the caller's record is left
        // untouched.
        horizontal->mask = kSifAll;
    }
    if (vertical && vBar_.widget) {
        *vertical = vBar_.info;
        vertical->mask = kSifAll;
    }
}

void CChildFrame::GetScrollBarVisibility(bool* horizontal, bool* vertical) const
{
    if (horizontal) *horizontal = hBar_.widget && hBar_.visible;
    if (vertical) *vertical = vBar_.widget && vBar_.visible;
}

// Applies range, page and position in that order, because each is clamped by the ones before it.
// With range 0 to 99 and page 20 the highest position is 99 - 19 = 80, so a requested 95 becomes
// 80. The position is clamped again even when the mask leaves it out, since a new range or page
// may have moved its limit.
bool CChildFrame::ApplyScrollInfo(Bar& bar, const ScrollBarInfo& info)
{
    ScrollBarInfo& s = bar.info;
    if (info.mask & kSifRange) {
        s.min = info.min;
        s.max = std::max(info.min, info.max);
    }
    // Computed in 64 bits, because maximum minus minimum can exceed 32 bits when the range spans
    // both signs.
    if (info.mask & kSifPage) s.page = int32(std::clamp<int64>(info.page, 0, int64(s.max) - s.min + 1));
    if (info.mask & kSifPos) s.pos = info.pos;
    const int32 top = plat::ClampToInt32(std::max<int64>(s.min, int64(s.max) - std::max(s.page - 1, 0)));
    s.pos = std::clamp(s.pos, s.min, top);
    // Range, page and value go in by separate calls; with signals blocked, nobody hears of a value
    // that Qt adjusted halfway through.
    const QSignalBlocker block(bar.widget);
    bar.widget->setRange(s.min, top);
    bar.widget->setPageStep(std::max(s.page, 1));
    bar.widget->setValue(s.pos);
    // For a range of 0 to 99, a page of 98 shows the bar and a page of 99 hides it.
    const bool visible = s.min < s.max && int64(s.page) < int64(s.max) - s.min;
    const bool changed = visible != bar.visible;
    bar.visible = visible;
    return changed;
}

void CChildFrame::SetScrollBarInfo(const ScrollBarInfo* horizontal, const ScrollBarInfo* vertical)
{
    // A null record leaves that bar as it is.
    const bool h = horizontal && hBar_.widget;
    const bool v = vertical && vBar_.widget;
    if (h) {
        ApplyScrollInfo(hBar_, *horizontal);
        hBar_.widget->setVisible(hBar_.visible);
    }
    if (v) {
        ApplyScrollInfo(vBar_, *vertical);
        const bool was = vBarShown_;
        // Stored before RecalcLayout and the view are called, as both depend on it. If the view
        // answers by setting the bars again, the nested call compares with the new state and lays
        // out again just when the bar flips once more.
        vBarShown_ = vBar_.visible;
        if (was != vBarShown_) RecalcLayout();
        if (h || v) UpdateRulerOffsets(h, v);
        // The view lost or gained the bar's width: its pages follow.
        if (was != vBarShown_ && view_) {
            int32 w = 0, hh = 0;
            GetViewAreaSize(&w, &hh);
            view_->OnViewAreaSize(w, hh);
        }
        return;
    }
    if (h) UpdateRulerOffsets(h, false);
}

void CChildFrame::UpdateRulerOffsets(bool horizontal, bool vertical)
{
    // A hidden bar means that the content is not scrolled, so the ruler starts at 0 whatever
    // position is stored.
    if (horizontal && hRuler_) hRuler_->SetScrollOffset(hBar_.visible ? hBar_.info.pos : 0);
    if (vertical && vRuler_) vRuler_->SetScrollOffset(vBar_.visible ? vBar_.info.pos : 0);
}

void CChildFrame::OnBarAction(bool horizontal, int action)
{
    Bar& bar = horizontal ? hBar_ : vBar_;
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = kScrollLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = kScrollLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = kScrollPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = kScrollPageDown; break;
    case QAbstractSlider::SliderMove: code = kScrollThumbTrack; break;
    case QAbstractSlider::SliderToMinimum: code = kScrollTop; break;
    case QAbstractSlider::SliderToMaximum: code = kScrollBottom; break;
    default: break;
    }
    // Qt has already put the attempted move into sliderPosition but not yet into the value, so the
    // view sees where the user wants to go. An action with no code of its own skips the view.
    if (code >= 0 && view_) view_->OnScroll(horizontal, code, bar.widget->sliderPosition());
    // The view decided the position; the bar shows that one.
    bar.widget->setSliderPosition(bar.info.pos);
}
