#include "app/ChildFrame.h"

#include "app/LabelsView.h"
#include "app/Ruler.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwMdiFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kControlId = "controlId";

template <typename W>
W* WithId(W* widget, uint32 id)
{
    widget->setProperty(kControlId, id);
    return widget;
}

// The system's scroll codes.
enum ScrollCode { LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4, ThumbTrack = 5, Top = 6, Bottom = 7 };

} // namespace

CChildFrame::CChildFrame() = default;

CChildFrame::~CChildFrame() = default;

bool CChildFrame::OnCreateClient()
{
    auto* client = new QWidget;
    auto* grid = new QGridLayout(client);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    FwView* attached = AttachView();
    view_ = dynamic_cast<CLabelsView*>(attached);
    if (!view_) {
        delete attached;
        delete client;
        return false;
    }

    // The label bar.
    labelBar_ = WithId(new QWidget, IdLabelBar);
    auto* bar = new QHBoxLayout(labelBar_);
    bar->setContentsMargins(2, 0, 2, 0);
    auto* zoomButton = WithId(new QToolButton, IdZoomButton);
    zoomButton->setText(QStringLiteral("Zoom"));
    zoomField_ = WithId(new QLabel(QStringLiteral("999%")), IdZoomField);
    zoomField_->setAlignment(Qt::AlignCenter);
    prevButton_ = WithId(new QToolButton, IdPrevPage);
    prevButton_->setArrowType(Qt::LeftArrow);
    pageField_ = WithId(new QLabel(QStringLiteral("pg. 99 of 99")), IdPageField);
    pageField_->setAlignment(Qt::AlignCenter);
    nextButton_ = WithId(new QToolButton, IdNextPage);
    nextButton_->setArrowType(Qt::RightArrow);
    hBar_.widget = WithId(new QScrollBar(Qt::Horizontal), IdHScrollBar);
    bar->addWidget(zoomButton);
    bar->addWidget(zoomField_);
    bar->addWidget(prevButton_);
    bar->addWidget(pageField_);
    bar->addWidget(nextButton_);
    bar->addWidget(hBar_.widget, 1);
    prevButton_->setEnabled(false);
    nextButton_->setEnabled(false);
    // The buttons are commands on the normal route (the document turns the pages).
    for (QToolButton* b : {zoomButton, prevButton_, nextButton_}) {
        const uint32 id = b->property(kControlId).toUInt();
        connect(b, &QToolButton::clicked, this, [this, id] {
            if (MdiFrame()) MdiFrame()->SendCommand(id);
        });
    }

    vBar_.widget = WithId(new QScrollBar(Qt::Vertical), 4);
    connect(hBar_.widget, &QScrollBar::actionTriggered, this, [this](int action) { OnBarAction(true, action); });
    connect(vBar_.widget, &QScrollBar::actionTriggered, this, [this](int action) { OnBarAction(false, action); });

    // Rulers: origin 0, inches, 100 %.
    RulerSettings start;
    start.unit = 1;
    start.zoom = 100;
    hRuler_ = new CRuler;
    hRuler_->Create(CRuler::kHorizontal, client, {kRulerWidth, 0, kRulerWidth + 100, kRulerHeight}, 1, start);
    hRuler_->setFixedHeight(kRulerHeight);
    vRuler_ = new CRuler;
    vRuler_->Create(CRuler::kVertical, client, {0, kRulerHeight, kRulerWidth, kRulerHeight + 100}, 2, start);
    vRuler_->setFixedWidth(kRulerWidth);
    corner_ = WithId(new QWidget, 3);
    corner_->setFixedSize(kRulerWidth, kRulerHeight);

    grid->addWidget(corner_, 0, 0);
    grid->addWidget(hRuler_, 0, 1);
    grid->addWidget(vRuler_, 1, 0);
    grid->addWidget(view_, 1, 1);
    grid->addWidget(vBar_.widget, 0, 2, 2, 1);
    grid->addWidget(labelBar_, 2, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    setWidget(client);
    SetActiveView(view_);

    // Both bars start with an empty range.
    ScrollBarInfo empty;
    empty.page = 1;
    SetScrollBarInfo(&empty, &empty);
    return true;
}

QWidget* CChildFrame::LabelBarControl(uint32 id) const
{
    if (!labelBar_) return nullptr;
    for (QWidget* w : labelBar_->findChildren<QWidget*>())
        if (w->property(kControlId).toUInt() == id) return w;
    return nullptr;
}

void CChildFrame::SetZoomText(const std::string& text)
{
    if (zoomField_) zoomField_->setText(plat::FromCp1252(text));
}

void CChildFrame::EnablePageButtons(bool previous, bool next)
{
    if (prevButton_ && prevButton_->isEnabled() != previous) prevButton_->setEnabled(previous);
    if (nextButton_ && nextButton_->isEnabled() != next) nextButton_->setEnabled(next);
}

void CChildFrame::SetPageIndicator(int current, int count)
{
    if (!pageField_) return;
    char text[64];
    std::snprintf(text, sizeof text, "pg. %i of %i", current, count);
    pageField_->setText(QString::fromLatin1(text));
}

void CChildFrame::GetScrollBarInfo(ScrollBarInfo* horizontal, ScrollBarInfo* vertical) const
{
    if (horizontal && hBar_.widget) {
        *horizontal = hBar_.info;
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

bool CChildFrame::ApplyScrollInfo(Bar& bar, const ScrollBarInfo& info)
{
    ScrollBarInfo& s = bar.info;
    if (info.mask & kSifRange) {
        s.min = info.min;
        s.max = std::max(info.min, info.max);
    }
    if (info.mask & kSifPage) s.page = std::clamp<int64>(info.page, 0, int64(s.max) - s.min + 1);
    if (info.mask & kSifPos) s.pos = info.pos;
    const int32 top = plat::ClampToInt32(std::max<int64>(s.min, int64(s.max) - std::max(s.page - 1, 0)));
    s.pos = std::clamp(s.pos, s.min, top);
    const QSignalBlocker block(bar.widget);
    bar.widget->setRange(s.min, top);
    bar.widget->setPageStep(std::max(s.page, 1));
    bar.widget->setValue(s.pos);
    const bool visible = s.min < s.max && int64(s.page) < int64(s.max) - s.min;
    const bool changed = visible != bar.visible;
    bar.visible = visible;
    bar.widget->setVisible(visible);
    return changed;
}

void CChildFrame::SetScrollBarInfo(const ScrollBarInfo* horizontal, const ScrollBarInfo* vertical)
{
    const bool h = horizontal && hBar_.widget;
    const bool v = vertical && vBar_.widget;
    if (h) ApplyScrollInfo(hBar_, *horizontal);
    if (v) ApplyScrollInfo(vBar_, *vertical);
    if (h || v) UpdateRulerOffsets(h, v);
}

void CChildFrame::UpdateRulerOffsets(bool horizontal, bool vertical)
{
    if (horizontal && hRuler_) hRuler_->SetScrollOffset(hBar_.visible ? hBar_.info.pos : 0);
    if (vertical && vRuler_) vRuler_->SetScrollOffset(vBar_.visible ? vBar_.info.pos : 0);
}

void CChildFrame::OnBarAction(bool horizontal, int action)
{
    Bar& bar = horizontal ? hBar_ : vBar_;
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = LineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = PageDown; break;
    case QAbstractSlider::SliderMove: code = ThumbTrack; break;
    case QAbstractSlider::SliderToMinimum: code = Top; break;
    case QAbstractSlider::SliderToMaximum: code = Bottom; break;
    default: break;
    }
    if (code >= 0 && view_) view_->OnScroll(horizontal, code, bar.widget->sliderPosition());
    // The view decided the position; the bar shows that one.
    bar.widget->setSliderPosition(bar.info.pos);
}
