/*
 * Keeps a picture in an image and rebuilds it no more often than needed. Fit compares the image
 * with the widget's size and pixel ratio; when it makes a new one, the view sets dirty_, and the
 * next paint or SurfaceDc call runs OnDraw before going on. Redraw sets the same flag without
 * touching the image.
 */
#include "platform/framework/FwSurface.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

FwSurface::FwSurface(QWidget* owner) : owner_(owner) {}
FwSurface::~FwSurface() = default;

bool FwSurface::Fit()
{
    const qreal ratio = owner_->devicePixelRatioF();
    // At least one pixel each way, so a widget of no size still gets an image that can be drawn
    // on.
    const QSize size(std::max(1, int(std::ceil(owner_->width() * ratio))),
                     std::max(1, int(std::ceil(owner_->height() * ratio))));
    if (!image_.isNull() && image_.size() == size && image_.devicePixelRatio() == ratio) return false;
    // The context points at image_ and was made for its old resolution, so it goes first; Dc()
    // makes another when asked.
    dc_.reset();
    image_ = QImage(size, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(Qt::white);
    return true;
}

plat::Dc& FwSurface::Dc()
{
    if (image_.isNull()) Fit();
    if (!dc_) dc_ = std::make_unique<plat::Dc>(&image_, int32(std::lround(96 * image_.devicePixelRatio())));
    return *dc_;
}

QPoint FwSurface::ToDevice(const QPoint& widgetPos) const
{
    const qreal ratio = image_.isNull() ? owner_->devicePixelRatioF() : image_.devicePixelRatio();
    return QPoint(int(std::floor(widgetPos.x() * ratio)), int(std::floor(widgetPos.y() * ratio)));
}

void FwSurface::Invalidate(const plat::Rect& r)
{
    if (r.IsEmpty()) return;
    const qreal ratio = image_.isNull() ? 1.0 : image_.devicePixelRatio();
    const int left = int(std::floor(r.left / ratio));
    const int top = int(std::floor(r.top / ratio));
    // Rounds outward so no changed pixel is missed: at ratio 1.5, device pixels 10 to 20 become
    // widget positions 6 to 14.
    const int right = int(std::ceil(r.right / ratio));
    const int bottom = int(std::ceil(r.bottom / ratio));
    owner_->update(QRect(left, top, right - left, bottom - top));
}

void FwSurface::InvalidateAll() { owner_->update(); }

void FwSurface::Paint(QPainter& painter, const QRect& exposed) const
{
    if (image_.isNull()) return;
    const qreal ratio = image_.devicePixelRatio();
    const QRect source(int(std::floor(exposed.left() * ratio)), int(std::floor(exposed.top() * ratio)),
                       int(std::ceil(exposed.width() * ratio)), int(std::ceil(exposed.height() * ratio)));
    painter.drawImage(QRectF(exposed), image_, QRectF(source));
}

FwSurfaceView::FwSurfaceView(QWidget* parent) : FwView(parent), surface_(this)
{
    // The surface covers every pixel: nothing needs to be erased under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

FwSurfaceView::~FwSurfaceView() = default;

plat::Dc& FwSurfaceView::SurfaceDc()
{
    if (surface_.Fit()) dirty_ = true;
    // Direct drawing lands on a complete picture.
    if (dirty_) DrawAll();
    return surface_.Dc();
}

void FwSurfaceView::DrawAll()
{
    // Cleared before OnDraw: a SurfaceDc call in there would otherwise start DrawAll again, and a
    // Redraw in there stays set for a later paint.
    dirty_ = false;
    drawingAll_ = true;
    OnDraw(surface_.Dc());
    drawingAll_ = false;
}

void FwSurfaceView::Redraw()
{
    dirty_ = true;
    surface_.InvalidateAll();
}

void FwSurfaceView::paintEvent(QPaintEvent* event)
{
    if (surface_.Fit()) dirty_ = true;
    if (dirty_) DrawAll();
    QPainter painter(this);
    surface_.Paint(painter, event->rect());
}

void FwSurfaceView::resizeEvent(QResizeEvent* event)
{
    FwView::resizeEvent(event);
    if (surface_.Fit()) dirty_ = true;
}
