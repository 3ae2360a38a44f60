#pragma once
// Painting a widget's area through a device context: the area is drawn by `draw` on a white
// image of its size (a raster surface, so mixes and blits work exactly) and the image is then
// copied to the painter at `at`. Owner-drawn rows, wells and fields paint this way.
#include "platform/Dc.h"

#include <QImage>
#include <QPainter>

namespace plat {

// draw(Dc&, Rect client) with client {0, 0, width, height}; nothing for an empty size.
template <class Draw>
void PaintThroughDc(QPainter& painter, QPoint at, QSize size, Draw draw)
{
    if (size.isEmpty()) return;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        Dc dc(&image);
        draw(dc, Rect{0, 0, size.width(), size.height()});
    }
    painter.drawImage(at, image);
}

} // namespace plat
