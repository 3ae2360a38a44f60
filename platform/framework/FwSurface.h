#pragma once
// Retained drawing surfaces. A window the program draws into outside its paint events (views,
// rulers, sample panes) keeps an image at device-pixel size: drawing goes to the image through a
// plat::Dc at any time (so exclusive-or feedback drawn twice restores the pixels exactly), and the
// paint event only copies the image out.
//
// Coordinates of the Dc are device pixels; ToDevice maps a widget position (a mouse event's) to
// them. A new size starts a new, white surface that is redrawn in full.
#include "platform/Dc.h"
#include "platform/Rect.h"
#include "platform/framework/FwView.h"

#include <QImage>
#include <QPoint>
#include <memory>

class QPainter;
class QWidget;

class FwSurface {
public:
    explicit FwSurface(QWidget* owner);
    ~FwSurface();
    FwSurface(const FwSurface&) = delete;
    FwSurface& operator=(const FwSurface&) = delete;

    // Makes the image match the owner's size and pixel ratio; true when it was made anew.
    bool Fit();
    QImage& Image() { return image_; }
    // The context that draws on the image (valid until the next Fit that makes a new image).
    plat::Dc& Dc();
    // The surface in device pixels.
    plat::Rect ClientRect() const { return {0, 0, image_.width(), image_.height()}; }
    QPoint ToDevice(const QPoint& widgetPos) const;
    // Shows a changed part (device pixels) on the screen at the next paint.
    void Invalidate(const plat::Rect& deviceRect);
    void InvalidateAll();
    // Copies the exposed part (widget coordinates) of the image.
    void Paint(QPainter& painter, const QRect& exposed) const;

private:
    QWidget* owner_;
    QImage image_;
    std::unique_ptr<plat::Dc> dc_;
};

// A view with a retained surface: OnDraw paints the whole surface when it is new or invalidated
// with Redraw; code that draws directly uses SurfaceDc() and then ShowChanged(). While OnDraw
// paints the whole surface, which is shown in full, ShowChanged has nothing to add.
class FwSurfaceView : public FwView {
    Q_OBJECT
public:
    explicit FwSurfaceView(QWidget* parent = nullptr);
    ~FwSurfaceView() override;

    FwSurface& Surface() { return surface_; }
    plat::Dc& SurfaceDc();
    // Redraws the whole surface through OnDraw at the next paint.
    void Redraw();
    void ShowChanged(const plat::Rect& deviceRect)
    {
        if (!drawingAll_) surface_.Invalidate(deviceRect);
    }

protected:
    virtual void OnDraw(plat::Dc& dc) = 0;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawAll();

    FwSurface surface_;
    bool dirty_ = true;
    bool drawingAll_ = false;
};
