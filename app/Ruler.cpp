#include "app/Ruler.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

CRuler::CRuler(QWidget* parent) : QWidget(parent) {}

bool CRuler::Create(int kind, QWidget* parent, const plat::Rect& rect, uint32 id, const RulerSettings& settings)
{
    kind_ = kind;
    settings_ = settings;
    if (parent) setParent(parent);
    setProperty("controlId", id);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    show();
    return true;
}

void CRuler::SetSettings(uint32 mask, const RulerSettings& settings, bool repaintNow)
{
    if (mask & kMaskZoom) settings_.zoom = settings.zoom;
    if ((mask & kMaskOrigin) && settings_.zoom > 0) {
        const int32 o = plat::TruncToInt32(settings.origin);
        const QPoint local = mapFromGlobal(QPoint(o, o));
        const int32 along = kind_ == kVertical ? local.y() : local.x();
        settings_.origin = double(int64(along) + alignOffset_ + ScrollPosition()) * 100.0 / settings_.zoom;
    }
    if (mask & kMaskUnit) settings_.unit = settings.unit;
    if (repaintNow) repaint();
}

void CRuler::AlignToView(QPoint viewOrigin)
{
    const QPoint own = mapToGlobal(QPoint(0, 0));
    alignOffset_ = kind_ == kVertical ? own.y() - viewOrigin.y() : own.x() - viewOrigin.x();
}

void CRuler::SetScrollOffset(int32 position)
{
    if (kind_ == kVertical) scrollY_ = position;
    else scrollX_ = position;
    repaint();
}

void CRuler::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), palette().button());
}
