#pragma once
// Where pixels of a kind lie in an image, for the drawing tests.
#include "platform/ColorRef.h"
#include "platform/Rect.h"

#include <QImage>

namespace pmltest {

// The bounding box of the pixels for which `take` holds (empty when there are none).
template <class Pred>
plat::Rect PixelBox(const QImage& img, Pred take)
{
    plat::Rect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (take(plat::FromQRgb(img.pixel(x, y)))) r = plat::Rect::Union(r, plat::Rect{x, y, x + 1, y + 1});
    return r;
}

// The pixels of one colour, and those that are not white.
inline plat::Rect ColourBox(const QImage& img, plat::ColorRef colour)
{
    return PixelBox(img, [colour](plat::ColorRef c) { return c == colour; });
}
inline plat::Rect InkBox(const QImage& img)
{
    return PixelBox(img, [](plat::ColorRef c) { return c != plat::kWhite; });
}

} // namespace pmltest
