/*
 * Draws a ruler's scale and mouse marks onto a retained surface and turns presses into guide
 * requests to the view. Changes of settings, alignment, scroll or size just set dirty_; Update
 * redraws the picture when it is next needed, by a paint, by ShowMarks or by Picture. Screen
 * positions become client positions through ScreenToAxis, and adding the alignment offset and the
 * scroll position gives the view's coordinates. Marks are kept in client coordinates and erased by
 * inverting them a second time, so marks_ must match what is on the surface.
 */
#include "app/Ruler.h"

#include "controls/RulerScale.h"
#include "platform/SysColors.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwRegisteredMessages.h"
#include "platform/framework/FwView.h"
#include "support/DcSavers.h"
#include "support/FrameGeometry.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

uint32 LabelSetGuideMessage()
{
    // Zero stands for not yet registered; later calls return the stored number.
    static uint32 message = 0;
    if (message == 0) message = FwRegisterWindowMessage("Label message set guide");
    return message;
}

uint32 LabelSetOriginMessage()
{
    static uint32 message = 0;
    if (message == 0) message = FwRegisterWindowMessage("Label message set origin");
    return message;
}

void FillRulerBackground(plat::Dc& dc, const plat::Rect& rect)
{
    const plat::HBrush face = plat::CreateSolidBrush(plat::GetSysColor(plat::COLOR_BTNFACE));
    dc.FillRect(rect, face);
    plat::DeleteObject(face);
}

FwView* ActiveViewOf(const QWidget* w)
{
    // The walk starts at w itself and ends at the nearest enclosing child frame; without one the
    // result is null.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto* child = qobject_cast<const FwMdiChild*>(p)) return child->ActiveView();
    return nullptr;
}

CRuler::CRuler(QWidget* parent) : QWidget(parent), surface_(this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held, and the mark would not
    // follow the mouse.
    setMouseTracking(true);
}

CRuler::~CRuler() = default;

bool CRuler::Create(int kind, QWidget* parent, const plat::Rect& rect, uint32 id, const RulerSettings& settings,
                    plat::HFont font)
{
    kind_ = kind;
    settings_ = settings;
    font_ = font;
    LabelSetGuideMessage();
    if (parent) setParent(parent);
    setProperty("controlId", id);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    show();
    return true;
}

void CRuler::SetSettings(uint32 mask, const RulerSettings& settings, bool repaintNow)
{
    // The zoom goes first because the origin below is divided by it, so a call that sets both uses
    // the new zoom.
    if (mask & kMaskZoom) settings_.zoom = settings.zoom;
    // Without a zoom there is no scale to put the origin on: it stays where it was.
    if ((mask & kMaskOrigin) && settings_.zoom > 0) {
        const int32 along = ScreenToAxis(plat::TruncToInt32(settings.origin));
        // Client position plus alignment and scroll is the zoomed view position; dividing by the
        // zoom brings it to 100 %. At zoom 200, along 150, offset 10 and scroll 40 give 200 * 100
        // / 200 = 100. The sum is taken in 64 bits so that it cannot overflow.
        settings_.origin = double(int64(along) + alignOffset_ + ScrollPosition()) * 100.0 / settings_.zoom;
    }
    if (mask & kMaskUnit) settings_.unit = settings.unit;
    dirty_ = true;
    if (repaintNow) {
        update();
        repaint();
    }
}

void CRuler::AlignToView(QPoint viewOrigin)
{
    const QPoint own = mapToGlobal(QPoint(0, 0));
    // Negative when the ruler starts before the view: ruler at screen x 100 and view at 120 give
    // -20, so client x 20 is the view's x 0 when unscrolled.
    alignOffset_ = kind_ == kVertical ? own.y() - viewOrigin.y() : own.x() - viewOrigin.x();
    dirty_ = true;
}

void CRuler::SetScrollOffset(int32 position)
{
    if (kind_ == kVertical) scrollY_ = position;
    else scrollX_ = position;
    // The scale follows at the next paint, together with the view's moved picture.
    dirty_ = true;
    update();
}

int32 CRuler::ScreenToAxis(int32 screen) const
{
    // The one value serves as both x and y, and the coordinate along the ruler's axis is picked
    // afterwards.
    const QPoint local = mapFromGlobal(QPoint(screen, screen));
    return kind_ == kVertical ? local.y() : local.x();
}

void CRuler::DrawMark(int32 position)
{
    // Negative positions draw nothing, which covers -1 for no mark. Any other call toggles the
    // line: the first shows it, the second at the same position restores the pixels.
    if (position < 0) return;
    plat::Dc& dc = surface_.Dc();
    const plat::Rect r = surface_.ClientRect();
    plat::Rect changed;
    if (kind_ == kVertical) {
        InvertLine(dc, r.left, position, r.right, position);
        changed = {r.left, position, r.right, position + 1};
    } else {
        InvertLine(dc, position, r.top, position, r.bottom);
        changed = {position, r.top, position + 1, r.bottom};
    }
    surface_.Invalidate(changed);
}

void CRuler::ShowMarks(int32 first, int32 second)
{
    // A pending redraw must come first: it wipes the old marks, and inverting them on the fresh
    // picture afterwards would draw them instead of erasing them.
    Update();
    DrawMark(marks_[0]);
    DrawMark(marks_[1]);
    marks_[0] = first == -1 ? -1 : ScreenToAxis(first);
    marks_[1] = second == -1 ? -1 : ScreenToAxis(second);
    DrawMark(marks_[0]);
    DrawMark(marks_[1]);
}

void CRuler::DrawRuler(plat::Dc& dc)
{
    // The background first (as erasing the window would), in the drawing coordinates of a
    // fresh context.
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(0, 0);
    FillRulerBackground(dc, surface_.ClientRect());

    // The ruler's drawing coordinates are the view's along its axis.
    dc.SetViewportOrg(kind_ == kVertical ? 0 : -alignOffset_, kind_ == kVertical ? -alignOffset_ : 0);
    dc.SetWindowOrg(scrollX_, scrollY_);
    const plat::HFont oldFont = font_ ? dc.SelectObject(font_) : plat::HFont{};
    const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
    const uint32 oldAlign = dc.SetTextAlign(plat::TA_BASELINE | (kind_ == kVertical ? plat::TA_RIGHT : plat::TA_CENTER));

    // Converted after the origins are set, so the rectangle is in the view's coordinates and
    // bounds the part of the scale to draw.
    painted_ = dc.DPtoLP(surface_.ClientRect());
    if (settings_.zoom > 0) {
        // The origin is stored at 100 % and scaled here: 80 at zoom 150 lies at 120. With a zoom
        // of 0 or below just the background is drawn.
        const int32 originPos = plat::TruncToInt32(settings_.zoom / 100.0 * settings_.origin);
        const int32 lo = kind_ == kVertical ? painted_.top : painted_.left;
        const int32 hi = kind_ == kVertical ? painted_.bottom : painted_.right;
        RulerScaleRecord r;
        r.dc = &dc;
        r.left = painted_.left;
        r.top = painted_.top;
        r.right = painted_.right;
        r.bottom = painted_.bottom;
        r.orientation = kind_ == kVertical ? kRulerScaleVertical : kRulerScaleHorizontal;
        r.unit = settings_.unit;
        r.zoom = settings_.zoom;
        r.origin = originPos;
        DrawRulerScaleAcross(r, lo, hi);
    }

    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
    if (font_) dc.SelectObject(oldFont);
    // The context stays with the surface, and DrawMark draws in client coordinates, so the origins
    // must be back at zero.
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(0, 0);
}

void CRuler::Update()
{
    // A surface that had to be refitted needs a new picture even if no setting changed.
    if (surface_.Fit()) dirty_ = true;
    if (!dirty_) return;
    dirty_ = false;
    DrawRuler(surface_.Dc());
    // The new picture has no marks: the second is dropped, the first drawn again.
    marks_[1] = -1;
    // marks_[0] is still set, so this single inversion puts the line back and keeps the surface in
    // step with it.
    DrawMark(marks_[0]);
    surface_.InvalidateAll();
}

const QImage& CRuler::Picture()
{
    Update();
    return surface_.Image();
}

void CRuler::paintEvent(QPaintEvent* event)
{
    Update();
    QPainter painter(this);
    surface_.Paint(painter, event->rect());
}

void CRuler::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    dirty_ = true;
}

void CRuler::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    // Passing -1 also removes a second mark left from a drag.
    ShowMarks(kind_ == kVertical ? global.y() : global.x(), -1);
    QWidget::mouseMoveEvent(event);
}

void CRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (FwView* view = ActiveViewOf(this)) {
            // The press lies on the ruler, so the point can fall outside the view's client area,
            // with negative coordinates.
            const QPoint p = view->mapFromGlobal(event->globalPosition().toPoint());
            plat::Point start{p.x(), p.y()};
            // The message carries the address of a local, valid only during this call; a receiver
            // must copy the point to keep it.
            FwSendRegisteredMessage(view, LabelSetGuideMessage(), reinterpret_cast<std::uintptr_t>(&start), kind_);
        }
    }
    QWidget::mousePressEvent(event);
}
