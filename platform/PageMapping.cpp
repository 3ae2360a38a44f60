/*
 * Converts between page units and device pixels: one origin is taken off, the rest is scaled by
 * the ratio of the extents, and the other origin is added. SetMode and the extent setters prepare
 * the extents and keep them non-zero, since both directions divide by one of them. The
 * whole-number conversions work in wide integers and clamp at the end, while the QPointF version
 * and Transform use doubles without rounding.
 */
#include "platform/PageMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plat {

namespace {

// number x num / den rounded half away from zero (den is never 0 here).
int64 ScaleRounded(int64 number, int64 num, int64 den)
{
    // The 128-bit product of two 64-bit values cannot overflow. With the divisor made positive,
    // half of it is added to the magnitude: 5/2 gives 3 and -5/2 gives -3.
    __int128 p = __int128(number) * num;
    __int128 q = den;
    if (q < 0) {
        p = -p;
        q = -q;
    }
    const __int128 r = p >= 0 ? (p + q / 2) / q : -((-p + q / 2) / q);
    // A quarter of the 64-bit range leaves room for the callers to add a 32-bit origin without
    // overflow.
    return int64(std::clamp<__int128>(r, INT64_MIN / 4, INT64_MAX / 4));
}

// Logical units per millimetre of the fixed modes, as a fraction.
struct UnitsPerMm {
    int64 num, den;
};

bool FixedUnits(int32 mode, UnitsPerMm& out)
{
    switch (mode) {
    case MM_LOMETRIC: out = {10, 1}; return true;
    case MM_HIMETRIC: out = {100, 1}; return true;
    // An inch is 25.4 mm, so 100 units per inch are 1000/254 per mm, kept as an exact fraction.
    case MM_LOENGLISH: out = {1000, 254}; return true;
    case MM_HIENGLISH: out = {10000, 254}; return true;
    case MM_TWIPS: out = {14400, 254}; return true;
    default: return false;
    }
}

int32 NonZero(int64 v) { return v == 0 ? 1 : ClampToInt32(v); }

} // namespace

bool PageMapping::SetMode(int32 mode, const PageMetrics& device)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return false;
    mode_ = mode;
    UnitsPerMm units{};
    if (mode == MM_TEXT) {
        windowExt_ = viewportExt_ = {1, 1};
    } else if (FixedUnits(mode, units)) {
        // micrometres x units per mm / 1000
        windowExt_ = {NonZero(ScaleRounded(device.micronsX, units.num, units.den * 1000)),
                      NonZero(ScaleRounded(device.micronsY, units.num, units.den * 1000))};
        // The negative y extent makes device y fall as page y grows. For a device 320000
        // micrometres wide, MM_LOMETRIC maps 320000 x 10 / 1000 = 3200 units onto the pixel width.
        viewportExt_ = {std::max(1, device.pixelsX), -std::max(1, device.pixelsY)};
    } else if (mode == MM_ISOTROPIC) {
        FixIsotropic(device);
    }
    return true;
}

bool PageMapping::SetWindowExt(Size extent, const PageMetrics& device) { return SetExtent(windowExt_, extent, device); }

bool PageMapping::SetViewportExt(Size extent, const PageMetrics& device)
{
    return SetExtent(viewportExt_, extent, device);
}

bool PageMapping::SetExtent(Size& which, Size extent, const PageMetrics& device)
{
    if (IgnoresExtents()) return true;
    if (extent.cx == 0 || extent.cy == 0) return false;
    which = extent;
    // Runs after a window extent change too, and a shrunk viewport is not grown back, so the order
    // of the two setters can change the result in MM_ISOTROPIC.
    FixIsotropic(device);
    return true;
}

namespace {

bool ScaleExtent(Size& extent, int32 xNum, int32 xDen, int32 yNum, int32 yDen)
{
    if (xDen == 0 || yDen == 0) return false;
    // The division truncates: 5 scaled by 1/2 becomes 2, while 1 scaled by 1/2 becomes 0 and is
    // refused.
    const int64 cx = int64(extent.cx) * xNum / xDen, cy = int64(extent.cy) * yNum / yDen;
    if (cx == 0 || cy == 0) return false;
    extent = {ClampToInt32(cx), ClampToInt32(cy)};
    return true;
}

} // namespace

bool PageMapping::ScaleWindowExt(int32 xNum, int32 xDen, int32 yNum, int32 yDen, const PageMetrics& device)
{
    Size scaled = windowExt_;
    // A refused scaling still reports success in the modes that ignore extents, as SetExtent does.
    return ScaleExtent(scaled, xNum, xDen, yNum, yDen) ? SetExtent(windowExt_, scaled, device) : IgnoresExtents();
}

bool PageMapping::ScaleViewportExt(int32 xNum, int32 xDen, int32 yNum, int32 yDen, const PageMetrics& device)
{
    Size scaled = viewportExt_;
    return ScaleExtent(scaled, xNum, xDen, yNum, yDen) ? SetExtent(viewportExt_, scaled, device) : IgnoresExtents();
}

void PageMapping::FixIsotropic(const PageMetrics& device)
{
    if (mode_ != MM_ISOTROPIC) return;
    // The physical size of one logical unit along each axis; the larger one is brought down to
    // the smaller by shrinking that axis's viewport extent.
    const double pitchX = double(std::max<int64>(1, device.micronsX)) / std::max(1, device.pixelsX);
    const double pitchY = double(std::max<int64>(1, device.micronsY)) / std::max(1, device.pixelsY);
    const double unitX = std::abs(double(viewportExt_.cx) / windowExt_.cx) * pitchX;
    const double unitY = std::abs(double(viewportExt_.cy) / windowExt_.cy) * pitchY;
    auto shrink = [](int32& ext, double factor) {
        const int32 sign = ext < 0 ? -1 : 1;
        const double v = std::floor(std::abs(double(ext)) * factor + 0.5);
        ext = sign * std::max(1, int32(std::min(v, 2147483647.0)));
    };
    // With square pixels, a 100 x 100 window and a 400 x 200 viewport, the units are 4 and 2
    // pixels, so the viewport becomes 200 x 200.
    if (unitX > unitY) shrink(viewportExt_.cx, unitY / unitX);
    else if (unitY > unitX) shrink(viewportExt_.cy, unitX / unitY);
}

Point PageMapping::ToDevice(Point page) const
{
    if (IsUnitScale())
        return {ClampToInt32(int64(page.x) - windowOrg_.x + viewportOrg_.x),
                ClampToInt32(int64(page.y) - windowOrg_.y + viewportOrg_.y)};
    // Page x 30 with window origin 10, extents 200 over 100 and viewport origin 5 gives 20 x 2 + 5
    // = 45.
    return {ClampToInt32(ScaleRounded(int64(page.x) - windowOrg_.x, viewportExt_.cx, windowExt_.cx) + viewportOrg_.x),
            ClampToInt32(ScaleRounded(int64(page.y) - windowOrg_.y, viewportExt_.cy, windowExt_.cy) + viewportOrg_.y)};
}

Point PageMapping::ToPage(Point device) const
{
    if (IsUnitScale())
        return {ClampToInt32(int64(device.x) - viewportOrg_.x + windowOrg_.x),
                ClampToInt32(int64(device.y) - viewportOrg_.y + windowOrg_.y)};
    return {ClampToInt32(ScaleRounded(int64(device.x) - viewportOrg_.x, windowExt_.cx, viewportExt_.cx) + windowOrg_.x),
            ClampToInt32(ScaleRounded(int64(device.y) - viewportOrg_.y, windowExt_.cy, viewportExt_.cy) + windowOrg_.y)};
}

QPointF PageMapping::ToDevice(QPointF page) const
{
    return QPointF((page.x() - windowOrg_.x) * ScaleX() + viewportOrg_.x,
                   (page.y() - windowOrg_.y) * ScaleY() + viewportOrg_.y);
}

QTransform PageMapping::Transform() const
{
    const double sx = ScaleX(), sy = ScaleY();
    return QTransform(sx, 0, 0, sy, viewportOrg_.x - windowOrg_.x * sx, viewportOrg_.y - windowOrg_.y * sy);
}

} // namespace plat
