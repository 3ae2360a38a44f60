// The device context's pixels and blits: single pixels, pattern blits and copies between
// contexts with stretching and raster operations.
#include "platform/Dc.h"

#include "platform/DcPaint.h"
#include "platform/Raster.h"


#include <algorithm>
#include <cmath>

namespace plat {

using gdi_detail::Get;
using dc_detail::MonoOf;
using dc_detail::Px;
using dc_detail::Rop2FromRop3;
using dc_detail::Scaled;
using dc_detail::Sum;

// ---------------------------------------------------------------- pixels and blits

ColorRef Dc::SetPixel(int32 x, int32 y, ColorRef color)
{
    Note("SetPixel", {x, y, int64(color)});
    Point d = LPtoDP(Point{x, y});
    QImage* img = SurfaceImage();
    if (!img || img->isNull()) {
        Paint p;
        p.kind = Paint::Solid;
        p.color = Px(color);
        PaintPixels(QRegion(d.x, d.y, 1, 1), p);
        return color & 0x00FFFFFFu;
    }
    if (!Visible().contains(QPoint(d.x, d.y))) return CLR_INVALID;
    uint32 px = Px(color);
    if (memory_ && IsMonoBitmap(state_.bitmap)) px = MonoOf(px);
    reinterpret_cast<uint32*>(img->scanLine(d.y))[d.x] = 0xFF000000u | px;
    return FromQRgb(px);
}

ColorRef Dc::GetPixel(int32 x, int32 y) const
{
    Point d = LPtoDP(Point{x, y});
    const QImage* img = SurfaceImage();
    if (!img || img->isNull() || !Visible().contains(QPoint(d.x, d.y))) return CLR_INVALID;
    return FromQRgb(reinterpret_cast<const uint32*>(img->constScanLine(d.y))[d.x]);
}

bool Dc::PatBlt(int32 x, int32 y, int32 width, int32 height, uint32 rop)
{
    const uint8 index = uint8(rop >> 16);
    if (raster::Rop3UsesSource(index)) return false;
    Note("PatBlt", {x, y, width, height, int64(rop)});
    QRegion area = LogicalRectPixels(Rect{x, y, Sum(x, width), Sum(y, height)});
    if (raster::Rop3UsesPattern(index)) {
        PaintPixels(area, BrushPaint(state_.brush, Rop2FromRop3(index)));
    } else {
        Paint p;
        p.kind = Paint::Solid;
        p.rop2 = Rop2FromRop3(index);
        PaintPixels(area, p);
    }
    return true;
}

bool Dc::BitBlt(int32 x, int32 y, int32 width, int32 height, const Dc* source, int32 xSrc,
                int32 ySrc, uint32 rop)
{
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool Dc::StretchBlt(int32 x, int32 y, int32 width, int32 height, const Dc* source, int32 xSrc,
                    int32 ySrc, int32 widthSrc, int32 heightSrc, uint32 rop)
{
    const uint8 index = uint8(rop >> 16);
    if (!raster::Rop3UsesSource(index)) return PatBlt(x, y, width, height, rop);
    if (!source) return false;
    const QImage* src = source->SurfaceImage();
    if (!src || src->isNull()) return false;
    Note("StretchBlt", {x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, int64(rop)});
    const Rect dst = LPtoDP(Rect{x, y, Sum(x, width), Sum(y, height)});
    const Rect from = source->LPtoDP(Rect{xSrc, ySrc, Sum(xSrc, widthSrc), Sum(ySrc, heightSrc)});
    const bool srcMono = source->memory_ && IsMonoBitmap(source->state_.bitmap);
    return Blit(dst, src, srcMono, from, source->state_.bkColor, rop);
}

bool Dc::StretchDIBits(int32 x, int32 y, int32 width, int32 height, int32 xSrc, int32 ySrc,
                       int32 widthSrc, int32 heightSrc, const QImage& image, uint32 rop)
{
    if (image.isNull()) return false;
    Note("StretchDIBits", {x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, int64(rop)});
    const QImage src = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const Rect dst = LPtoDP(Rect{x, y, Sum(x, width), Sum(y, height)});
    const Rect from{xSrc, ySrc, Sum(xSrc, widthSrc), Sum(ySrc, heightSrc)};
    return Blit(dst, &src, false, from, kWhite, rop);
}

bool Dc::Blit(Rect dst, const QImage* src, bool srcMono, Rect from, ColorRef srcBk, uint32 rop)
{
    // Rectangles flipped on one side and not on the other mirror the picture.
    const bool mirrorX = (dst.right < dst.left) != (from.right < from.left);
    const bool mirrorY = (dst.bottom < dst.top) != (from.bottom < from.top);
    dst.Normalize();
    from.Normalize();
    if (dst.IsEmpty() || from.IsEmpty()) return true;
    const uint8 index = uint8(rop >> 16);
    const bool dstMono = memory_ && IsMonoBitmap(state_.bitmap);
    const Paint pattern = raster::Rop3UsesPattern(index) ? BrushPaint(state_.brush, R2_COPYPEN) : Paint{};
    const uint32 fore = Px(state_.textColor), back = Px(state_.bkColor), srcKey = Px(srcBk);
    const int64 dw = int64(dst.right) - dst.left, dh = int64(dst.bottom) - dst.top;
    const int64 sw = int64(from.right) - from.left, sh = int64(from.bottom) - from.top;
    // The source pixel of a destination pixel (nearest, by pixel centres), or -1 outside it.
    auto srcX = [&](int32 x) -> int32 {
        int64 i = int64(x) - dst.left;
        if (mirrorX) i = dw - 1 - i;
        int64 sx = from.left + Scaled(i, sw, dw);
        return sx >= 0 && sx < src->width() ? int32(sx) : -1;
    };
    auto srcY = [&](int32 y) -> int32 {
        int64 i = int64(y) - dst.top;
        if (mirrorY) i = dh - 1 - i;
        int64 sy = from.top + Scaled(i, sh, dh);
        return sy >= 0 && sy < src->height() ? int32(sy) : -1;
    };
    auto sourceValue = [&](uint32 px) {
        px &= 0x00FFFFFFu;
        if (srcMono && !dstMono) return px ? back : fore;
        if (!srcMono && dstMono) return px == srcKey ? 0x00FFFFFFu : 0u;
        return px;
    };
    QImage* img = SurfaceImage();
    if (!img || img->isNull()) {
        // Vector devices get, at the source's resolution, what the operation gives on white
        // paper, scaled into place by the painter.
        QPainter* p = device_ ? device_->Painter() : nullptr;
        if (!p) return false;
        if (!ReadyPainter(p)) return true; // an empty clip shows nothing
        const Rect part = Rect::Intersect(from, Rect{0, 0, src->width(), src->height()});
        if (part.IsEmpty()) return true;
        QImage out(part.Width(), part.Height(), QImage::Format_RGB32);
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<uint32*>(out.scanLine(y));
            auto* sline = reinterpret_cast<const uint32*>(src->constScanLine(part.top + y));
            for (int x = 0; x < out.width(); ++x) {
                const int64 dx = dst.left + Scaled(int64(part.left) + x - from.left, dw, sw);
                const int64 dy = dst.top + Scaled(int64(part.top) + y - from.top, dh, sh);
                uint32 pat = pattern.kind == Paint::None ? 0 : pattern.At(int32(dx), int32(dy));
                if (pat == Paint::kSkip) pat = 0;
                line[x] = 0xFF000000u | raster::Mix3(index, pat, sourceValue(sline[part.left + x]), 0x00FFFFFFu);
            }
        }
        auto at = [](int64 origin, int64 offset, int64 dstSize, int64 srcSize) {
            return double(origin) + double(offset) * double(dstSize) / double(srcSize);
        };
        const double x0 = at(dst.left, mirrorX ? from.right - part.right : part.left - from.left, dw, sw);
        const double y0 = at(dst.top, mirrorY ? from.bottom - part.bottom : part.top - from.top, dh, sh);
        const QRectF target(x0, y0, double(part.Width()) * dw / sw, double(part.Height()) * dh / sh);
        p->drawImage(target, (mirrorX || mirrorY) ? out.mirrored(mirrorX, mirrorY) : out);
        return true;
    }
    // A source that is also the destination is read from a copy.
    QImage copy;
    if (src == img || src->constBits() == img->constBits()) {
        copy = img->copy();
        src = &copy;
    }
    const QRegion vis = raster::RectRegion(dst).intersected(Visible());
    for (const QRect& r : vis) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const int32 sy = srcY(y);
            if (sy < 0) continue;
            auto* line = reinterpret_cast<uint32*>(img->scanLine(y));
            auto* sline = reinterpret_cast<const uint32*>(src->constScanLine(sy));
            for (int x = r.left(); x <= r.right(); ++x) {
                const int32 sx = srcX(x);
                if (sx < 0) continue;
                uint32 s = sourceValue(sline[sx]);
                uint32 pat = 0;
                if (pattern.kind != Paint::None) {
                    pat = pattern.At(x, y);
                    if (pat == Paint::kSkip) pat = 0;
                }
                uint32 out = raster::Mix3(index, pat, s, line[x] & 0x00FFFFFFu);
                if (dstMono) out = MonoOf(out);
                line[x] = 0xFF000000u | out;
            }
        }
    }
    return true;
}

} // namespace plat
