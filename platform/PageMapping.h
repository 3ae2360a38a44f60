#pragma once
// The page mapping of a device context: how page coordinates (logical coordinates after any
// world transform) become device pixels. It holds the mapping mode and the window and viewport
// origins and extents:
//
//   device = (page - window origin) x viewport extent / window extent + viewport origin
//
// MM_TEXT keeps both extents at 1. The fixed modes (MM_LOMETRIC ... MM_TWIPS) take their extents
// from the device's size, y growing upwards; their extents cannot be changed. MM_ISOTROPIC and
// MM_ANISOTROPIC take the extents they are given (a zero extent is refused); MM_ISOTROPIC then
// shrinks the viewport extent along one axis so that a unit has the same physical size on both.
// Switching to MM_ISOTROPIC or MM_ANISOTROPIC keeps the extents the previous mode had.
//
// The device context uses it for its own device, and the metafile player for the reference
// device a metafile was recorded on.
#include "platform/GdiTypes.h"

#include <QPointF>
#include <QTransform>

namespace plat {

// A device's size in pixels and in micrometres (the physical modes and the isotropic adjustment
// need both).
struct PageMetrics {
    int32 pixelsX = 1;
    int32 pixelsY = 1;
    int64 micronsX = 265; // one pixel at 96 dots per inch
    int64 micronsY = 265;
};

class PageMapping {
public:
    int32 Mode() const { return mode_; }
    Point WindowOrg() const { return windowOrg_; }
    Point ViewportOrg() const { return viewportOrg_; }
    Size WindowExt() const { return windowExt_; }
    Size ViewportExt() const { return viewportExt_; }

    // False (nothing changed) for an unknown mode.
    bool SetMode(int32 mode, const PageMetrics& device);
    void SetWindowOrg(Point origin) { windowOrg_ = origin; }
    void SetViewportOrg(Point origin) { viewportOrg_ = origin; }
    // Outside MM_ISOTROPIC and MM_ANISOTROPIC the extents stay as they are (true); a zero extent
    // is refused (false).
    bool SetWindowExt(Size extent, const PageMetrics& device);
    bool SetViewportExt(Size extent, const PageMetrics& device);
    // extent = extent x num / den on each axis; false for a zero denominator or a result of 0.
    bool ScaleWindowExt(int32 xNum, int32 xDen, int32 yNum, int32 yDen, const PageMetrics& device);
    bool ScaleViewportExt(int32 xNum, int32 xDen, int32 yNum, int32 yDen, const PageMetrics& device);

    // True when a page unit is a device pixel (only the origins move it).
    bool IsUnitScale() const { return windowExt_ == viewportExt_; }
    double ScaleX() const { return double(viewportExt_.cx) / windowExt_.cx; }
    double ScaleY() const { return double(viewportExt_.cy) / windowExt_.cy; }
    // Whole-unit conversions, rounded half away from zero and kept within 32 bits.
    Point ToDevice(Point page) const;
    Point ToPage(Point device) const;
    QPointF ToDevice(QPointF page) const;
    // The same mapping as a transform (page to device).
    QTransform Transform() const;

private:
    bool SetExtent(Size& which, Size extent, const PageMetrics& device);
    // True outside MM_ISOTROPIC and MM_ANISOTROPIC, where extents are not set.
    bool IgnoresExtents() const { return mode_ != MM_ISOTROPIC && mode_ != MM_ANISOTROPIC; }
    void FixIsotropic(const PageMetrics& device);

    int32 mode_ = MM_TEXT;
    Point windowOrg_, viewportOrg_;
    Size windowExt_{1, 1}, viewportExt_{1, 1};
};

} // namespace plat
