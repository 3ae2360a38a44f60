/*
 * Implements a GDI-style drawing context on top of Qt. Drawing calls take logical coordinates, map
 * them through the world transform and the page mapping to device pixels, and then either write
 * pixel regions into a QImage or, where the device has no image, draw painter paths with the
 * device's QPainter. While a path is open, figures are recorded in it and nothing is painted.
 * Attributes, clip and selected objects sit together in state_, which SaveDC copies and RestoreDC
 * puts back. Each selected object carries a selection count, which must stay balanced through
 * every swap, restore and destruction.
 */
#include "platform/Dc.h"
#include "platform/PrintDevice.h"

#include "platform/DcPaint.h"
#include "platform/Raster.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#ifndef M_PI
// M_PI is not part of standard C++, so some math headers leave it out.
#define M_PI 3.14159265358979323846
#endif

namespace plat {

using gdi_detail::Get;
using dc_detail::MonoOf;
using dc_detail::Px;
using dc_detail::Round;
using dc_detail::Sum;

// Works in 64 bits so the product cannot overflow, and rounds to nearest with halves away from
// zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3. A zero denominator or a result outside
// int32 gives -1, which is also an ordinary result of, say, -1 * 1 / 1.
int32 MulDiv(int32 number, int32 numerator, int32 denominator)
{
    if (denominator == 0) return -1;
    int64 p = int64(number) * numerator;
    int64 q = denominator;
    // The sign moves to the numerator, so the rounding below has to deal with a negative p only.
    if (q < 0) {
        p = -p;
        q = -q;
    }
    int64 r = p >= 0 ? (p + q / 2) / q : -((-p + q / 2) / q);
    if (r > INT32_MAX || r < INT32_MIN) return -1;
    return int32(r);
}

namespace {

// The first context gets 1. The serial is stamped on the objects a context creates, and
// LiveObjectCount counts by it.
uint32 NextSerial()
{
    static uint32 serial = 0;
    return ++serial;
}

// Built on the first call and then shared by the memory contexts, which start with it selected.
// Its stock flag is what lets several contexts hold it at the same time, where an ordinary bitmap
// may be in one only.
HBitmap StockMonoBitmap()
{
    static HBitmap stock = [] {
        auto o = std::make_unique<gdi_detail::Bitmap>();
        o->kind = GdiKind::Bitmap;
        o->stock = true;
        o->mono = true;
        o->image = QImage(1, 1, QImage::Format_RGB32);
        o->image.fill(0xFF000000u);
        return HBitmap{gdi_detail::Insert(std::move(o))};
    }();
    return stock;
}

} // namespace

// ---------------------------------------------------------------- construction

Dc::Dc() : serial_(NextSerial()) {}

// The device is held by plain pointer and must outlive the context. It has to be set before
// InitDefaults, as in the other constructors. The next two constructors own their device through
// ownDevice_ instead.
Dc::Dc(DcDevice* device) : Dc()
{
    device_ = device;
    InitDefaults();
}

Dc::Dc(std::unique_ptr<DcDevice> device) : Dc()
{
    ownDevice_ = std::move(device);
    device_ = ownDevice_.get();
    InitDefaults();
}

Dc::Dc(QImage* image, int32 dpi) : Dc()
{
    ownDevice_ = std::make_unique<ImageDevice>(image, dpi);
    device_ = ownDevice_.get();
    InitDefaults();
}

// Makes a memory context. memory_ must be set before InitDefaults, which selects the one-pixel
// stock bitmap only when it sees that flag. The reference's device is shared by pointer, mainly
// for its resolution, so that device must outlive the new context too; with no reference there is
// no device at all.
std::unique_ptr<Dc> Dc::CreateCompatible(const Dc* reference)
{
    std::unique_ptr<Dc> dc(new Dc());
    dc->memory_ = true;
    if (reference) dc->device_ = reference->device_;
    dc->InitDefaults();
    return dc;
}

void Dc::InitDefaults()
{
    state_.pen = GetStockPen(BLACK_PEN);
    state_.brush = GetStockBrush(WHITE_BRUSH);
    state_.font = GetStockFont(SYSTEM_FONT);
    Retain(state_.pen);
    Retain(state_.brush);
    Retain(state_.font);
    if (memory_) {
        state_.bitmap = StockMonoBitmap();
        Retain(state_.bitmap);
    }
}

// The painter goes first because it may still be painting on the selected bitmap. Only the current
// state's counts are given back: the copies in saved_ hold none. Objects made through this context
// are not deleted here.
Dc::~Dc()
{
    runPainter_.reset();
    Release(state_.pen);
    Release(state_.brush);
    Release(state_.font);
    Release(state_.bitmap);
}

// A handle that no longer resolves is skipped, so empty slots, such as the bitmap of a context
// that is not a memory context, can be passed without a test.
void Dc::Retain(HGdiObj h)
{
    if (auto* o = gdi_detail::Lookup(h.id, GdiKind::None)) ++o->selections;
}

void Dc::Release(HGdiObj h)
{
    if (auto* o = gdi_detail::Lookup(h.id, GdiKind::None); o && o->selections > 0) --o->selections;
}

// ---------------------------------------------------------------- devices

DeviceCaps Dc::Caps() const
{
    DeviceCaps caps;
    if (device_) caps = device_->Caps();
    // A memory context keeps the resolution of the device it was made from, but takes its size and
    // depth from the selected bitmap and does not count as a printer, even when that device is
    // one.
    if (memory_) {
        const QImage* img = SurfaceImage();
        caps.width = img ? img->width() : 0;
        caps.height = img ? img->height() : 0;
        caps.physicalWidth = caps.width;
        caps.physicalHeight = caps.height;
        caps.physicalOffsetX = caps.physicalOffsetY = 0;
        caps.bitsPerPixel = IsMonoBitmap(state_.bitmap) ? 1 : 32;
        caps.printer = false;
    }
    return caps;
}

int32 Dc::GetDeviceCaps(int32 index) const
{
    const DeviceCaps c = Caps();
    switch (index) {
    case TECHNOLOGY: return c.printer ? DT_RASPRINTER : DT_RASDISPLAY;
    // Millimetres from pixels, with an inch taken as 254 tenths of a millimetre: 2400 pixels at
    // 300 dpi give 2400 * 254 / 3000 = 203.2, rounded to 203.
    case HORZSIZE: return c.dpiX > 0 ? MulDiv(c.width, 254, c.dpiX * 10) : 0;
    case VERTSIZE: return c.dpiY > 0 ? MulDiv(c.height, 254, c.dpiY * 10) : 0;
    case HORZRES: return c.width;
    case VERTRES: return c.height;
    case BITSPIXEL: return c.bitsPerPixel;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX: return c.dpiX;
    case LOGPIXELSY: return c.dpiY;
    case PHYSICALWIDTH: return c.physicalWidth;
    case PHYSICALHEIGHT: return c.physicalHeight;
    case PHYSICALOFFSETX: return c.physicalOffsetX;
    case PHYSICALOFFSETY: return c.physicalOffsetY;
    default: return 0;
    }
}

bool Dc::IsPrinting() const { return !memory_ && device_ && device_->Caps().printer; }

QImage* Dc::SurfaceImage() const
{
    if (memory_) return GetBitmapImage(state_.bitmap);
    return device_ ? device_->Surface() : nullptr;
}

// Chooses between the two drawing routes: true means pixels are written into an image, false means
// the device's painter gets vector paths.
bool Dc::IsRaster() const
{
    QImage* img = SurfaceImage();
    return img && !img->isNull();
}

bool Dc::SupportsPassThrough() const { return !memory_ && device_ && device_->SupportsPassThrough(); }

int32 Dc::Escape(int32 escape, int32 size, const void* in)
{
    if (memory_ || !device_) return 0;
    return device_->Escape(escape, static_cast<const char*>(in), size);
}

// memory_ is tested first because a memory context made from a printer shares its device. Without
// the test, StartPage or EndDoc on the off-screen context would act on the real print job; with it
// they return -1.
PrintDevice* Dc::Printer() const { return memory_ ? nullptr : dynamic_cast<PrintDevice*>(device_); }

int32 Dc::StartDoc(const std::string& docName)
{
    PrintDevice* p = Printer();
    return p ? p->StartDoc(docName) : -1;
}

int32 Dc::StartPage()
{
    PrintDevice* p = Printer();
    return p ? p->StartPage() : -1;
}

int32 Dc::EndPage()
{
    PrintDevice* p = Printer();
    return p ? p->EndPage() : -1;
}

int32 Dc::EndDoc()
{
    PrintDevice* p = Printer();
    return p ? p->EndDoc() : -1;
}

int32 Dc::AbortDoc()
{
    PrintDevice* p = Printer();
    return p ? p->AbortDoc() : -1;
}

bool Dc::PassThrough(const char* data, int32 size)
{
    return SupportsPassThrough() && device_->PassThrough(data, size);
}

// Builds one line from the name and the arguments, separated by spaces, such as "LineTo 10 20".
// The early return keeps the string work away from devices that do not want notes, and drawing
// into a memory context is not noted.
void Dc::Note(const char* name, std::initializer_list<int64> args)
{
    if (memory_ || !device_ || !device_->WantsNotes()) return;
    std::string line = name;
    for (int64 a : args) {
        line += ' ';
        line += std::to_string(a);
    }
    device_->Note(std::move(line));
}

// ---------------------------------------------------------------- objects

template <class H>
H Dc::Adopt(H handle)
{
    // The tag is for counting and gives the context no ownership: the object lives on until
    // somebody deletes it.
    gdi_detail::SetCreator(handle.id, serial_);
    return handle;
}

HPen Dc::CreatePen(uint32 style, int32 width, ColorRef color)
{
    return Adopt(plat::CreatePen(style, width, color));
}
HPen Dc::CreatePenIndirect(const LogPen& pen) { return Adopt(plat::CreatePenIndirect(pen)); }
HBrush Dc::CreateSolidBrush(ColorRef color) { return Adopt(plat::CreateSolidBrush(color)); }
HBrush Dc::CreateHatchBrush(int32 hatch, ColorRef color)
{
    return Adopt(plat::CreateHatchBrush(hatch, color));
}
HBrush Dc::CreatePatternBrush(HBitmap bitmap) { return Adopt(plat::CreatePatternBrush(bitmap)); }
HBrush Dc::CreateBrushIndirect(const LogBrush& brush)
{
    return Adopt(plat::CreateBrushIndirect(brush));
}
HFont Dc::CreateFontIndirect(const LogFont& font) { return Adopt(plat::CreateFontIndirect(font)); }
HBitmap Dc::CreateBitmap(int32 width, int32 height, uint32 planes, uint32 bitsPerPixel,
                         const void* bits)
{
    return Adopt(plat::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
// The result is monochrome only while a monochrome bitmap is selected into a memory context. A
// fresh memory context holds the stock monochrome bitmap, so asking it before selecting a colour
// bitmap gives one bit per pixel; asking the screen or printer context gives 32.
HBitmap Dc::CreateCompatibleBitmap(int32 width, int32 height)
{
    bool mono = memory_ && IsMonoBitmap(state_.bitmap);
    return Adopt(plat::CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr));
}
HRgn Dc::CreateRectRgn(int32 left, int32 top, int32 right, int32 bottom)
{
    return Adopt(plat::CreateRectRgn(left, top, right, bottom));
}
HRgn Dc::CreatePolygonRgn(const Point* points, int32 count, int32 fillMode)
{
    return Adopt(plat::CreatePolygonRgn(points, count, fillMode));
}

int32 Dc::LiveObjectCount() const { return gdi_detail::CountCreatedBy(serial_); }

template <class H>
H Dc::Swap(H& slot, H handle)
{
    // A dead handle changes nothing and returns an empty handle, which callers can take as
    // failure.
    if (!Get(handle)) return {};
    H old = slot;
    // Retaining before releasing keeps the count from touching zero when the same object is
    // selected again: it goes from 1 to 2 and back to 1.
    Retain(handle);
    Release(old);
    slot = handle;
    return old;
}

HPen Dc::SelectObject(HPen pen) { return Swap(state_.pen, pen); }
HBrush Dc::SelectObject(HBrush brush) { return Swap(state_.brush, brush); }
HFont Dc::SelectObject(HFont font) { return Swap(state_.font, font); }

// Bitmaps can be selected into memory contexts only, and an ordinary bitmap into one context at a
// time, since two contexts would otherwise draw on the same image. A refusal returns an empty
// handle and leaves the selection as it was.
HBitmap Dc::SelectObject(HBitmap bitmap)
{
    auto* b = Get(bitmap);
    if (!memory_ || !b) return {};
    // This must come before the count test below, because the bitmap's own selection here would
    // make it look as if another context held it.
    if (bitmap == state_.bitmap) return bitmap;
    if (b->selections > 0 && !b->stock) return {}; // in another context already
    runPainter_.reset(); // it paints on the bitmap going out
    return Swap(state_.bitmap, bitmap);
}

int32 Dc::SelectObject(HRgn region) { return SelectClipRgn(region); }

// ---------------------------------------------------------------- attributes

ColorRef Dc::SetTextColor(ColorRef color)
{
    // The high byte is dropped, so 0x02123456 is stored as 0x00123456. Like the other attribute
    // setters, it returns the value that was in force before.
    return std::exchange(state_.textColor, color & 0x00FFFFFFu);
}
ColorRef Dc::SetBkColor(ColorRef color) { return std::exchange(state_.bkColor, color & 0x00FFFFFFu); }
int32 Dc::SetBkMode(int32 mode)
{
    // An unknown mode leaves the state alone and returns 0. The mode setters below follow the same
    // rule.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(state_.bkMode, mode);
}
int32 Dc::SetROP2(int32 mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return std::exchange(state_.rop2, mode);
}
int32 Dc::SetPolyFillMode(int32 mode)
{
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return std::exchange(state_.polyFillMode, mode);
}
int32 Dc::SetStretchBltMode(int32 mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(state_.stretchMode, mode);
}
uint32 Dc::SetTextAlign(uint32 align) { return std::exchange(state_.textAlign, align); }
int32 Dc::SetArcDirection(int32 direction)
{
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) return 0;
    return std::exchange(state_.arcDirection, direction);
}
Point Dc::SetBrushOrg(int32 x, int32 y) { return std::exchange(state_.brushOrg, Point{x, y}); }

// ---------------------------------------------------------------- coordinates

PageMetrics Dc::Metrics() const
{
    const DeviceCaps c = Caps();
    PageMetrics m;
    m.pixelsX = std::max(1, c.width);
    m.pixelsY = std::max(1, c.height);
    // Microns across the surface, at 25400 to the inch: 2400 pixels at 300 dpi give 203200. The
    // product is widened to 64 bits because it passes int32 beyond 84546 pixels. The lower bounds
    // of 1 keep the sizes non-zero and the divisor valid when there is no device or bitmap.
    m.micronsX = int64(m.pixelsX) * 25400 / std::max(1, c.dpiX);
    m.micronsY = int64(m.pixelsY) * 25400 / std::max(1, c.dpiY);
    return m;
}

// The old mode has to be read before the change. A refused mode returns 0.
int32 Dc::SetMapMode(int32 mode)
{
    const int32 old = state_.page.Mode();
    return state_.page.SetMode(mode, Metrics()) ? old : 0;
}
Point Dc::SetWindowOrg(int32 x, int32 y)
{
    const Point old = state_.page.WindowOrg();
    state_.page.SetWindowOrg({x, y});
    return old;
}
Point Dc::OffsetWindowOrg(int32 dx, int32 dy)
{
    const Point old = state_.page.WindowOrg();
    state_.page.SetWindowOrg({Sum(old.x, dx), Sum(old.y, dy)});
    return old;
}
Point Dc::SetViewportOrg(int32 x, int32 y)
{
    const Point old = state_.page.ViewportOrg();
    state_.page.SetViewportOrg({x, y});
    return old;
}
Point Dc::OffsetViewportOrg(int32 dx, int32 dy)
{
    const Point old = state_.page.ViewportOrg();
    state_.page.SetViewportOrg({Sum(old.x, dx), Sum(old.y, dy)});
    return old;
}
bool Dc::SetWindowExt(int32 cx, int32 cy, Size* old)
{
    // The old extent is written before the change is tried, so the caller receives it even when
    // the call returns false. The three functions below do the same.
    if (old) *old = GetWindowExt();
    return state_.page.SetWindowExt({cx, cy}, Metrics());
}
bool Dc::SetViewportExt(int32 cx, int32 cy, Size* old)
{
    if (old) *old = GetViewportExt();
    return state_.page.SetViewportExt({cx, cy}, Metrics());
}
bool Dc::ScaleWindowExt(int32 xNum, int32 xDen, int32 yNum, int32 yDen, Size* old)
{
    if (old) *old = GetWindowExt();
    return state_.page.ScaleWindowExt(xNum, xDen, yNum, yDen, Metrics());
}
bool Dc::ScaleViewportExt(int32 xNum, int32 xDen, int32 yNum, int32 yDen, Size* old)
{
    if (old) *old = GetViewportExt();
    return state_.page.ScaleViewportExt(xNum, xDen, yNum, yDen, Metrics());
}

int32 Dc::SetGraphicsMode(int32 mode)
{
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
    // Compatible mode has no world transform, so leaving advanced mode is refused until the
    // transform has been reset, for example with MWT_IDENTITY.
    if (mode == GM_COMPATIBLE && HasWorld()) return 0;
    return std::exchange(state_.graphicsMode, mode);
}

// Accepts affine transforms with finite terms of moderate size that can be inverted, since DPtoLP
// needs the inverse. The determinant is the factor by which areas grow: scaling by 0.001 on both
// axes gives 0.000001 and passes, while flattening one axis to 0 gives 0 and is refused.
bool IsUsableWorldTransform(const QTransform& t)
{
    if (!t.isAffine()) return false;
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        if (!std::isfinite(v) || std::abs(v) > 1e9) return false;
    const double det = t.m11() * t.m22() - t.m12() * t.m21();
    return std::abs(det) > 1e-12;
}

// Works in advanced mode only; a refusal keeps the transform already set. ModifyWorldTransform
// sends its products through here, so a series of multiplications cannot build up to an unusable
// transform.
bool Dc::SetWorldTransform(const QTransform& xform)
{
    if (state_.graphicsMode != GM_ADVANCED || !IsUsableWorldTransform(xform)) return false;
    state_.world = QTransform(xform.m11(), xform.m12(), xform.m21(), xform.m22(), xform.dx(), xform.dy());
    return true;
}

// Qt applies the left factor of a product first. With a shift by 10 as the world and a scale by 2
// passed in, left multiplication takes x = 5 to 10 and then 20, while right multiplication takes
// it to 15 and then 30. MWT_IDENTITY ignores xform.
bool Dc::ModifyWorldTransform(const QTransform& xform, int32 mode)
{
    if (state_.graphicsMode != GM_ADVANCED) return false;
    switch (mode) {
    case MWT_IDENTITY: state_.world = QTransform(); return true;
    case MWT_LEFTMULTIPLY: return SetWorldTransform(xform * state_.world);
    case MWT_RIGHTMULTIPLY: return SetWorldTransform(state_.world * xform);
    case MWT_SET: return SetWorldTransform(xform);
    default: return false;
    }
}

// Device pixels per logical unit along the x axis, measured as the length of the transformed unit
// vector, so a pure rotation leaves the scale as it was: terms 3 and 4 give 5 times the page
// scale. The sign follows m11 and shows a mirrored axis; callers that need a size take the
// absolute value.
double Dc::ScaleX() const
{
    const double page = state_.page.ScaleX();
    if (!HasWorld()) return page;
    const QTransform& w = state_.world;
    const double len = std::hypot(w.m11(), w.m12());
    return (w.m11() < 0 ? -len : len) * page;
}
double Dc::ScaleY() const
{
    const double page = state_.page.ScaleY();
    if (!HasWorld()) return page;
    const QTransform& w = state_.world;
    const double len = std::hypot(w.m21(), w.m22());
    return (w.m22() < 0 ? -len : len) * page;
}

// Logical to device in fractions: the world transform comes first, then the page mapping. DPtoLP
// undoes them in the opposite order.
QPointF Dc::ToDevice(double x, double y) const
{
    if (!HasWorld()) return state_.page.ToDevice(QPointF(x, y));
    return state_.page.ToDevice(state_.world.map(QPointF(x, y)));
}

// Without a world transform the page's own whole-number mapping is used. With one, both steps are
// worked out in fractions and rounded once at the end, so that rounding errors do not add up.
Point Dc::LPtoDP(Point p) const
{
    if (!HasWorld()) return state_.page.ToDevice(p);
    const QPointF d = ToDevice(p);
    return {Round(d.x()), Round(d.y())};
}

Point Dc::DPtoLP(Point p) const
{
    const Point page = state_.page.ToPage(p);
    if (!HasWorld()) return page;
    // The inverse exists because SetWorldTransform refuses transforms with a determinant near
    // zero.
    const QPointF l = state_.world.inverted().map(QPointF(page.x, page.y));
    return {Round(l.x()), Round(l.y())};
}

void Dc::LPtoDP(Point* points, int32 count) const
{
    // A null array or a count of zero or less does nothing.
    for (int32 i = 0; points && i < count; ++i) points[i] = LPtoDP(points[i]);
}

void Dc::DPtoLP(Point* points, int32 count) const
{
    for (int32 i = 0; points && i < count; ++i) points[i] = DPtoLP(points[i]);
}

// Under a turning transform the result is the upright box around the four mapped corners, which
// can be larger than the shape itself. Otherwise just two corners are mapped and are not put in
// order, so an axis that runs upwards can give a top greater than the bottom; code that needs an
// ordered rectangle must normalise it.
Rect Dc::LPtoDP(const Rect& r) const
{
    if (Turned()) {
        const Point c[4] = {LPtoDP(Point{r.left, r.top}), LPtoDP(Point{r.right, r.top}),
                            LPtoDP(Point{r.right, r.bottom}), LPtoDP(Point{r.left, r.bottom})};
        return PointBounds(c, 4);
    }
    Point a = LPtoDP(r.TopLeft()), b = LPtoDP(r.BottomRight());
    return {a.x, a.y, b.x, b.y};
}

Rect Dc::DPtoLP(const Rect& r) const
{
    if (Turned()) {
        const Point c[4] = {DPtoLP(Point{r.left, r.top}), DPtoLP(Point{r.right, r.top}),
                            DPtoLP(Point{r.right, r.bottom}), DPtoLP(Point{r.left, r.bottom})};
        return PointBounds(c, 4);
    }
    Point a = DPtoLP(r.TopLeft()), b = DPtoLP(r.BottomRight());
    return {a.x, a.y, b.x, b.y};
}

// Takes a region from logical units to device pixels by the cheapest way that fits: a plain shift,
// rectangle by rectangle, or as turned polygons.
QRegion Dc::RegionToDevice(const QRegion& logical) const
{
    // At unit scale the whole region moves by the device position of the logical origin, without
    // touching its rectangles one by one.
    if (!HasWorld() && state_.page.IsUnitScale()) {
        const Point o = state_.page.ToDevice(Point{0, 0});
        return raster::Translated(logical, o.x, o.y);
    }
    if (!Turned()) {
        QRegion out;
        for (const QRect& r : logical) out += raster::RectRegion(LPtoDP(Rect::FromQRect(r)));
        return out;
    }
    // Each rectangle is a closed polygon of its own, so one that lies wholly off the surface
    // adds nothing to any pixel on it and is left out: a region of many thousand rows turned
    // onto a small surface costs only the rows that can show. A vector device's region is cut
    // to its page too (nothing beyond it prints), so it gets the same bound.
    const Rect limit = SurfaceRect();
    std::vector<QPolygonF> polys;
    for (const QRect& r : logical) {
        const Rect g = Rect::FromQRect(r);
        QPolygonF poly({ToDevice(g.left, g.top), ToDevice(g.right, g.top), ToDevice(g.right, g.bottom),
                        ToDevice(g.left, g.bottom)});
        // The margin of one pixel keeps polygons that only brush the edge of the surface. With an
        // empty surface there is no bound, and all the polygons are kept.
        if (!limit.IsEmpty()) {
            const QRectF box = poly.boundingRect();
            if (box.right() < limit.left - 1 || box.left() > limit.right + 1 || box.bottom() < limit.top - 1 ||
                box.top() > limit.bottom + 1)
                continue;
        }
        polys.push_back(std::move(poly));
    }
    // The polygons all run the same way round, so under the winding rule neighbours that touch or
    // overlap add up; alternate filling could punch holes where they overlap.
    return raster::FillPolygons(polys, WINDING, limit);
}

QRegion Dc::LogicalRectPixels(const Rect& r) const
{
    // An upright rectangle stays a rectangle and needs only its corners mapped; a turned one must
    // go through the polygon route, since its bounding box would cover too many pixels.
    if (!Turned()) return raster::RectRegion(LPtoDP(r));
    return RegionToDevice(raster::RectRegion(r));
}

Rect Dc::SurfaceRect() const
{
    const DeviceCaps c = Caps();
    return {0, 0, c.width, c.height};
}

// The pixels that drawing can reach: the surface cut by the clip region, both in device pixels. An
// empty surface gives an empty region, whatever the clip.
QRegion Dc::Visible() const
{
    Rect s = SurfaceRect();
    QRegion area = s.IsEmpty() ? QRegion() : QRegion(s.ToQRect());
    return state_.hasClip ? area.intersected(state_.clip) : area;
}

// ---------------------------------------------------------------- state stack

int32 Dc::SaveDC()
{
    // The copy takes no selection counts, so objects in a saved state can still be deleted or
    // selected elsewhere; ApplyState sorts that out on the way back. The returned depth, 1 for the
    // first save, can be handed to RestoreDC as a positive level.
    saved_.push_back(state_);
    return int32(saved_.size());
}

// Makes a saved state current. Handles are checked first, then the new objects are retained and
// the old ones released, so every count matches what is really selected.
void Dc::ApplyState(const State& s)
{
    State next = s;
    // Objects deleted since the state was saved fall back to the defaults.
    if (!Get(next.pen)) next.pen = GetStockPen(BLACK_PEN);
    if (!Get(next.brush)) next.brush = GetStockBrush(WHITE_BRUSH);
    if (!Get(next.font)) next.font = GetStockFont(SYSTEM_FONT);
    if (memory_ && !Get(next.bitmap)) next.bitmap = StockMonoBitmap();
    // The saved bitmap may have been selected into another context in the meantime, in which case
    // the stock bitmap takes its place. A bitmap that is still selected here skips the test, as
    // its count is this context's own.
    if (memory_ && next.bitmap != state_.bitmap) {
        auto* b = Get(next.bitmap);
        if (b->selections > 0 && !b->stock) next.bitmap = StockMonoBitmap();
    }
    // All the new objects are retained before any old one is released, so an object present in
    // both states does not drop to zero on the way.
    Retain(next.pen);
    Retain(next.brush);
    Retain(next.font);
    Retain(next.bitmap);
    Release(state_.pen);
    Release(state_.brush);
    Release(state_.font);
    Release(state_.bitmap);
    state_ = next;
}

// A positive level is a depth returned by SaveDC, a negative one counts back from the latest save.
// With three states saved, -1 restores the third and keeps two, while 1 restores the first and
// drops all three. Level 0 and levels beyond the stack fail without changing anything.
bool Dc::RestoreDC(int32 level)
{
    if (saved_.empty()) return false;
    size_t index;
    if (level < 0) {
        // Widened before negating, because the lowest int32 has no positive counterpart.
        if (size_t(-int64(level)) > saved_.size()) return false;
        index = saved_.size() - size_t(-int64(level));
    } else {
        if (level == 0 || size_t(level) > saved_.size()) return false;
        index = size_t(level) - 1;
    }
    // Copied out first, because the resize below destroys the entry along with those saved after
    // it.
    State s = saved_[index];
    saved_.resize(index);
    ApplyState(s);
    return true;
}

// ---------------------------------------------------------------- clipping

int32 Dc::SelectClipRgn(HRgn region)
{
    // An empty handle means no clipping at all, unlike a region that is empty, which hides
    // everything. A handle that is set but dead is an error and leaves the clip as it was.
    if (!region) {
        Note("SelectClipRgn", {});
        state_.hasClip = false;
        state_.clip = QRegion();
        return SIMPLEREGION;
    }
    auto* r = Get(region);
    if (!r) return RGN_ERROR;
    const QRect b = r->region.boundingRect();
    // QRect's right and bottom are the last pixels inside, so 1 is added to note the edges as
    // exclusive: columns 0 to 9 are written as 0 and 10.
    Note("SelectClipRgn", {b.left(), b.top(), b.right() + 1, b.bottom() + 1});
    state_.hasClip = true;
    // The region is copied, in device pixels and without any mapping. The caller may change or
    // delete its own region afterwards, and later changes of map mode do not move the clip.
    state_.clip = r->region;
    return RegionKind(state_.clip);
}

// Combines the region with the current clip. Only RGN_COPY accepts an empty handle, as a way to
// remove the clip. The work is done on a local copy, so an unknown mode returns an error with the
// state untouched.
int32 Dc::ExtSelectClipRgn(HRgn region, int32 mode)
{
    if (mode == RGN_COPY) return SelectClipRgn(region);
    auto* r = Get(region);
    if (!r) return RGN_ERROR;
    // Without a clip region everything on the surface can be drawn.
    QRegion current = state_.hasClip ? state_.clip : QRegion(SurfaceRect().ToQRect());
    switch (mode) {
    case RGN_AND: current = current.intersected(r->region); break;
    case RGN_OR: current = current.united(r->region); break;
    case RGN_XOR: current = current.xored(r->region); break;
    case RGN_DIFF: current = current.subtracted(r->region); break;
    default: return RGN_ERROR;
    }
    state_.hasClip = true;
    state_.clip = current;
    return RegionKind(current);
}

int32 Dc::SelectClipPath(int32 mode)
{
    if (mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
    // The path becomes a temporary region object, which must be deleted again below; that is
    // harmless to the clip, since selecting copies the region.
    const HRgn area = PathToRegion();
    if (!area) return RGN_ERROR;
    const int32 kind = mode == RGN_COPY ? SelectClipRgn(area) : ExtSelectClipRgn(area, mode);
    plat::DeleteObject(area);
    return kind;
}

// With no clip set, the box itself becomes the clip. It may reach past the surface, because
// Visible cuts it to the surface when something is drawn. The rectangle is in logical units and
// mapped now, so later mapping changes do not affect it.
int32 Dc::IntersectClipRect(int32 left, int32 top, int32 right, int32 bottom)
{
    QRegion box = LogicalRectPixels(Rect{left, top, right, bottom});
    state_.clip = state_.hasClip ? state_.clip.intersected(box) : box;
    state_.hasClip = true;
    return RegionKind(state_.clip);
}

// Unlike an intersection, this needs something to subtract from, so without a clip it starts from
// the whole surface.
int32 Dc::ExcludeClipRect(int32 left, int32 top, int32 right, int32 bottom)
{
    QRegion box = LogicalRectPixels(Rect{left, top, right, bottom});
    QRegion current = state_.hasClip ? state_.clip : QRegion(SurfaceRect().ToQRect());
    state_.clip = current.subtracted(box);
    state_.hasClip = true;
    return RegionKind(state_.clip);
}

int32 Dc::OffsetClipRgn(int32 dx, int32 dy)
{
    if (!state_.hasClip) return SIMPLEREGION;
    // The offsets are logical distances, so only the scale applies and not the origins: at 2
    // pixels to the unit, an offset of 10 moves the clip by 20 pixels.
    state_.clip = raster::Translated(state_.clip, Round(dx * ScaleX()), Round(dy * ScaleY()));
    return RegionKind(state_.clip);
}

// Returns 1 with the clip copied into the caller's region, 0 when there is no clip, in which case
// that region keeps its old content, and -1 for a dead handle.
int32 Dc::GetClipRgn(HRgn out) const
{
    auto* r = Get(out);
    if (!r) return -1;
    if (!state_.hasClip) return 0;
    r->region = state_.clip;
    return 1;
}

int32 Dc::GetClipBox(Rect& box) const
{
    QRegion v = Visible();
    box = DPtoLP(raster::BoundsOf(v));
    // Mapping back to logical units can swap the edges when an axis runs the other way, so they
    // are put in order here.
    box.Normalize();
    return RegionKind(v);
}

bool Dc::PtVisible(int32 x, int32 y) const
{
    Point d = LPtoDP(Point{x, y});
    return Visible().contains(QPoint(d.x, d.y));
}

// ---------------------------------------------------------------- painting

namespace {

constexpr uint8 kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, // horizontal
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}, // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // forward diagonal, top left to bottom right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // backward diagonal
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10}, // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // diagonal cross
};

} // namespace

// A pen handle that no longer resolves counts as a null pen, so nothing is stroked with it.
bool Dc::PenIsNull() const
{
    auto* p = Get(state_.pen);
    return !p || (p->desc.style & PS_STYLE_MASK) == PS_NULL;
}

// Pens of width 0 or 1 are one pixel wide at any scale. Wider ones scale with the x axis but do
// not fall below a pixel: width 3 is 6 pixels at scale 2, and 1 pixel at scale 0.2.
double Dc::PenDeviceWidth() const
{
    auto* p = Get(state_.pen);
    if (!p || p->desc.width <= 1) return 1.0;
    return std::max(1.0, std::abs(p->desc.width * ScaleX()));
}

Dc::Paint Dc::PenPaint() const
{
    Paint paint;
    auto* p = Get(state_.pen);
    if (!p || (p->desc.style & PS_STYLE_MASK) == PS_NULL) return paint;
    paint.kind = Paint::Solid;
    paint.color = Px(p->desc.color);
    paint.rop2 = state_.rop2;
    // A monochrome bitmap takes only the two colours MonoOf can give, so the colour is reduced
    // before it is mixed. PenGapPaint and BrushPaint do the same.
    if (memory_ && IsMonoBitmap(state_.bitmap)) paint.color = MonoOf(paint.color);
    return paint;
}

// The paint for the spaces in a dashed line: the background colour when the background mode is
// OPAQUE, and otherwise a paint left at its defaults.
Dc::Paint Dc::PenGapPaint() const
{
    Paint paint;
    if (state_.bkMode != OPAQUE) return paint;
    paint.kind = Paint::Solid;
    paint.color = Px(state_.bkColor);
    paint.rop2 = state_.rop2;
    if (memory_ && IsMonoBitmap(state_.bitmap)) paint.color = MonoOf(paint.color);
    return paint;
}

// Turns a brush into either one solid colour or a tile of ready converted pixels, so that the
// painting loops need not know about brush kinds. Colours are read from the context at this
// moment, which is why the paint is built afresh for each drawing call. The tile is anchored at
// the brush origin.
Dc::Paint Dc::BrushPaint(HBrush brush, int32 rop2) const
{
    Paint paint;
    paint.rop2 = rop2;
    paint.org = state_.brushOrg;
    auto* b = Get(brush);
    if (!b || b->desc.style == BS_NULL) return paint;
    const bool mono = memory_ && IsMonoBitmap(state_.bitmap);
    auto conv = [mono](uint32 px) { return mono ? MonoOf(px) : px; };
    if (b->desc.style == BS_SOLID) {
        paint.kind = Paint::Solid;
        paint.color = conv(Px(b->desc.color));
        return paint;
    }
    paint.kind = Paint::Pattern;
    if (b->desc.style == BS_HATCHED) {
        // Clamping keeps an out-of-range hatch number inside the table: 9 draws as 5.
        const uint8* rows = kHatches[std::clamp(b->desc.hatch, 0, 5)];
        const uint32 line = conv(Px(b->desc.color));
        // In transparent mode the gaps get a marker value that the painting loops leave out, so
        // what lies beneath shows through.
        const uint32 gap = state_.bkMode == OPAQUE ? conv(Px(state_.bkColor)) : Paint::kSkip;
        paint.width = paint.height = 8;
        paint.pixels.resize(64);
        // The highest bit of a row byte is its leftmost pixel, as 0x80 is shifted right by x.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) paint.pixels[y * 8 + x] = (rows[y] & (0x80 >> x)) ? line : gap;
        return paint;
    }
    // A pattern brush.
    const BrushPattern* pat = b->pattern.get();
    if (!pat || pat->image.isNull()) {
        paint.kind = Paint::None;
        return paint;
    }
    paint.width = pat->image.width();
    paint.height = pat->image.height();
    paint.pixels.resize(size_t(paint.width) * size_t(paint.height));
    // Monochrome patterns carry no colours of their own: their zero pixels take the text colour
    // and the others the background colour. Colour patterns keep their pixels.
    const uint32 fore = conv(Px(state_.textColor)), back = conv(Px(state_.bkColor));
    for (int y = 0; y < paint.height; ++y) {
        auto* line = reinterpret_cast<const uint32*>(pat->image.constScanLine(y));
        for (int x = 0; x < paint.width; ++x) {
            uint32 px = line[x] & 0x00FFFFFFu;
            paint.pixels[size_t(y) * paint.width + x] = pat->mono ? (px ? back : fore) : conv(px);
        }
    }
    return paint;
}

// Every raster figure ends up here. The area is in device pixels and is clipped here, so callers
// need not do it. Without an image the area is handed to VectorFill as a path.
void Dc::PaintPixels(const QRegion& area, const Paint& paint)
{
    if (paint.kind == Paint::None || area.isEmpty()) return;
    if (paint.rop2 == R2_NOP) return;
    QImage* img = SurfaceImage();
    if (!img || img->isNull()) {
        QPainterPath path;
        path.addRegion(area);
        VectorFill(path, paint);
        return;
    }
    // An area on the surface and unclipped is all visible, as it is.
    const bool onSurface = !state_.hasClip && SurfaceRect().ToQRect().contains(area.boundingRect());
    // Skipping the intersection saves work for the common unclipped case. Whichever branch is
    // taken, the region must lie within the image, because the loops below write to memory without
    // checking bounds.
    const QRegion vis = onSurface ? area : area.intersected(Visible());
    // The surface is detached once and its rows written in place: a solid paint mixes each row
    // of a rectangle as one span, a tile pixel by pixel.
    uchar* const bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    if (paint.kind == Paint::Solid) {
        // The rectangles of one band (a region's rectangles side by side, with the same top and
        // bottom) are painted a few rows at a time, every rectangle of the band each time, so
        // that the rows being written stay in the nearest cache: a barcode's bars are one band
        // of many narrow rectangles down a few hundred rows.
        constexpr int kRowsAtOnce = 16;
        const raster::SpanMix mix(paint.rop2, paint.color);
        for (auto band = vis.begin(), end = vis.end(); band != end;) {
            auto next = band + 1;
            while (next != end && next->top() == band->top() && next->bottom() == band->bottom()) ++next;
            for (int y = band->top(); y <= band->bottom(); y += kRowsAtOnce) {
                // The last slice of a band is shorter: 40 rows are painted as 16, 16 and 8.
                const int rows = std::min(kRowsAtOnce, band->bottom() + 1 - y);
                uchar* const row = bits + qsizetype(y) * stride;
                for (auto r = band; r != next; ++r) mix.Apply(row + qsizetype(r->left()) * 4, stride, r->width(), rows);
            }
            band = next;
        }
        return;
    }
    for (const QRect& r : vis) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<uint32*>(bits + qsizetype(y) * stride);
            for (int x = r.left(); x <= r.right(); ++x) {
                uint32 src = paint.At(x, y);
                if (src == Paint::kSkip) continue;
                // Mixing works on the 24 colour bits, so the top byte is masked off going in and
                // set to opaque coming out.
                line[x] = 0xFF000000u | raster::Mix2(paint.rop2, src, line[x] & 0x00FFFFFFu);
            }
        }
    }
}

// Brings the device's shared painter to this context's clip, without smoothing, before each use.
// Settings are compared first, so a run of similar shapes does not set the same state again. False
// means the clip is empty and there is nothing to draw.
bool Dc::ReadyPainter(QPainter* p) const
{
    if (state_.hasClip && state_.clip.isEmpty()) return false;
    if (p->testRenderHint(QPainter::Antialiasing)) p->setRenderHint(QPainter::Antialiasing, false);
    if (!state_.hasClip) {
        if (p->hasClipping()) p->setClipping(false);
        return true;
    }
    if (p->hasClipping() && p->clipRegion() == state_.clip) return true;
    p->setClipRegion(state_.clip);
    return true;
}

void Dc::VectorFill(const QPainterPath& area, const Paint& paint)
{
    QPainter* p = device_ ? device_->Painter() : nullptr;
    if (!p || paint.kind == Paint::None || paint.rop2 == R2_NOP) return;
    if (!ReadyPainter(p)) return;
    // A printer has no mixes: each colour is drawn as it would come out on white paper.
    auto onPaper = [&](uint32 px) { return 0xFF000000u | raster::Mix2(paint.rop2, px, 0x00FFFFFFu); };
    if (p->pen().style() != Qt::NoPen) p->setPen(Qt::NoPen);
    if (paint.kind == Paint::Solid) {
        const QColor colour = QColor::fromRgb(onPaper(paint.color));
        if (p->brush().style() != Qt::SolidPattern || p->brush().color() != colour) p->setBrush(colour);
        p->drawPath(area);
    } else {
        // Skipped pixels become fully transparent in the tile, so the gaps of a transparent hatch
        // leave the paper as it is.
        QImage tile(paint.width, paint.height, QImage::Format_ARGB32);
        for (int y = 0; y < paint.height; ++y)
            for (int x = 0; x < paint.width; ++x) {
                uint32 px = paint.pixels[size_t(y) * paint.width + x];
                tile.setPixel(x, y, px == Paint::kSkip ? 0u : onPaper(px));
            }
        p->setBrushOrigin(paint.org.x, paint.org.y);
        p->setBrush(QBrush(tile));
        p->drawPath(area);
        // The painter is shared by later drawing, so the origin goes back to zero and the next
        // tile does not inherit it.
        p->setBrushOrigin(0, 0);
    }
}

// ---------------------------------------------------------------- shapes

namespace {

// The figures' outlines as a painter path, moved by `shift`.
template <class Figure>
QPainterPath OutlinePath(const std::vector<Figure>& figures, QPointF shift)
{
    QPainterPath path;
    for (const Figure& f : figures) {
        if (f.points.isEmpty()) continue;
        path.moveTo(f.points[0] + shift);
        for (int i = 1; i < f.points.size(); ++i) path.lineTo(f.points[i] + shift);
        if (f.closed) path.closeSubpath();
    }
    return path;
}

} // namespace

// Works out the pixels of the outlines without painting them. A pen wider than one device pixel is
// stroked solid with its caps and joins, whatever its dash style, and leaves gaps untouched. A
// one-pixel pen is drawn figure by figure with its dashes, and the spaces between them go to gaps.
QRegion Dc::StrokePixels(const std::vector<Figure>& figures, QRegion* gaps) const
{
    auto* p = Get(state_.pen);
    if (!p) return QRegion();
    const uint32 style = p->desc.style & PS_STYLE_MASK;
    const Rect limit = IsRaster() ? SurfaceRect() : Rect{};
    const double width = PenDeviceWidth();
    if (width > 1.0) {
        return raster::StrokeWide(OutlinePath(figures, QPointF(0, 0)), width, p->desc.style & PS_ENDCAP_MASK,
                                  p->desc.style & PS_JOIN_MASK, limit);
    }
    static const std::vector<int32> kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6},
        kDashDotDot{9, 3, 3, 3, 3, 3}, kSolid{};
    const std::vector<int32>& dashes = style == PS_DASH         ? kDash
                                       : style == PS_DOT        ? kDot
                                       : style == PS_DASHDOT    ? kDashDot
                                       : style == PS_DASHDOTDOT ? kDashDotDot
                                                                : kSolid;
    QRegion out, gapsOut;
    for (const Figure& f : figures) {
        QRegion g;
        out += raster::StrokeThin(raster::RoundedPoints(f.points, f.closed), dashes, &g, limit);
        gapsOut += g;
    }
    // Where one figure's dash crosses another's gap the dash wins, and the two regions never share
    // a pixel.
    if (gaps) *gaps = gapsOut.subtracted(out);
    return out;
}

QRegion Dc::FillPixels(const std::vector<Figure>& figures, int32 fillMode) const
{
    std::vector<QPolygonF> polys;
    // Figures with fewer than three points enclose no area.
    for (const Figure& f : figures)
        if (f.points.size() >= 3) polys.push_back(f.points);
    return raster::FillPolygons(polys, fillMode == WINDING ? 2 : 1, IsRaster() ? SurfaceRect() : Rect{});
}

// Strokes on the device's painter, the counterpart of StrokePixels for devices without an image.
// Dash styles apply to one-pixel lines only, as they do there.
void Dc::VectorStroke(const std::vector<Figure>& figures)
{
    QPainter* painter = device_ ? device_->Painter() : nullptr;
    auto* p = Get(state_.pen);
    if (!painter || !p || PenIsNull()) return;
    Paint paint = PenPaint();
    if (paint.rop2 == R2_NOP) return;
    const uint32 style = p->desc.style & PS_STYLE_MASK;
    const double width = PenDeviceWidth();
    // The colour follows the same white paper rule as VectorFill: a white pen in R2_XORPEN comes
    // out black, because white combined with white paper gives 0.
    QPen pen(QColor::fromRgb(0xFF000000u | raster::Mix2(paint.rop2, paint.color, 0x00FFFFFFu)));
    pen.setWidthF(width);
    if (width <= 1.0) {
        pen.setStyle(style == PS_DASH         ? Qt::DashLine
                     : style == PS_DOT        ? Qt::DotLine
                     : style == PS_DASHDOT    ? Qt::DashDotLine
                     : style == PS_DASHDOTDOT ? Qt::DashDotDotLine
                                              : Qt::SolidLine);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        const uint32 cap = p->desc.style & PS_ENDCAP_MASK, join = p->desc.style & PS_JOIN_MASK;
        pen.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
        pen.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin : join == PS_JOIN_MITER ? Qt::MiterJoin : Qt::RoundJoin);
    }
    // Figures name pixels by whole numbers, while a painter's whole numbers lie on pixel edges, so
    // half a pixel moves the line to the pixel centres. DrawShape shifts its vector fills by the
    // same amount, which keeps fill and outline together.
    const QPainterPath path = OutlinePath(figures, QPointF(0.5, 0.5));
    if (!ReadyPainter(painter)) return;
    painter->strokePath(path, pen);
}

// The common end of the line and shape calls; the figures are in device coordinates. An open path
// takes the figures and nothing is painted. Otherwise they are filled and stroked, either through
// the painter or as pixel regions.
bool Dc::DrawShape(const std::vector<Figure>& figures, bool fill, bool stroke)
{
    if (pathOpen_) {
        AddToPath(figures);
        return true;
    }
    if (!IsRaster()) {
        if (fill) {
            QPainterPath area;
            area.setFillRule(state_.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
            for (const Figure& f : figures) {
                if (f.points.size() < 3) continue;
                area.addPolygon(f.points.translated(0.5, 0.5));
                area.closeSubpath();
            }
            VectorFill(area, BrushPaint(state_.brush, state_.rop2));
        }
        // On paper the outline is drawn after the fill and covers its edge.
        if (stroke) VectorStroke(figures);
        return true;
    }
    // The outline is worked out before the fill, so that its pixels and its gaps can be taken out
    // of the inside. Each pixel is then painted at most once, which matters for mixes such as
    // R2_XORPEN, where a second pass would undo the first.
    QRegion gaps;
    QRegion line = stroke && !PenIsNull() ? StrokePixels(figures, &gaps) : QRegion();
    if (fill) {
        QRegion inside = FillPixels(figures, state_.polyFillMode).subtracted(line).subtracted(gaps);
        PaintPixels(inside, BrushPaint(state_.brush, state_.rop2));
    }
    PaintPixels(line, PenPaint());
    if (!gaps.isEmpty()) PaintPixels(gaps, PenGapPaint());
    return true;
}

// Curves are flattened in device pixels. Under a world transform that turns, they are worked out
// in logical space scaled to about the device's pixel size and then taken to the device point by
// point, so an ellipse turns with the transform and stays as smooth as an upright one.
struct Dc::CurveSpace {
    bool logical = false;
    double sx = 1, sy = 1; // logical units to curve-space units on each axis
    QTransform toDevice;   // curve space to device pixels (logical only)
    const Dc* dc = nullptr;

    // The two calls are used as a pair: In brings logical points into curve space and Out takes
    // the finished outline to the device. Without a turn, In already gives device pixels and Out
    // changes nothing; sx and sy then serve only to scale lengths such as corner sizes.
    QPointF In(double x, double y) const { return logical ? QPointF(x * sx, y * sy) : dc->ToDevice(x, y); }
    QPolygonF Out(QPolygonF points) const { return logical ? toDevice.map(points) : points; }
};

Dc::CurveSpace Dc::CurveSpaceOf() const
{
    CurveSpace sp;
    sp.dc = this;
    if (!Turned()) {
        sp.sx = ScaleX();
        sp.sy = ScaleY();
        return sp;
    }
    // One factor serves both axes, the larger of the two, so that curves get enough points. With
    // scales 2 and 3 it is 3: the logical point (10, 20) becomes (30, 60), and toDevice first
    // divides by 3 again. The tiny lower bound keeps that division valid.
    const double s = std::max({std::abs(ScaleX()), std::abs(ScaleY()), 1e-6});
    sp.logical = true;
    sp.sx = sp.sy = s;
    sp.toDevice = QTransform::fromScale(1 / s, 1 / s) * state_.world * state_.page.Transform();
    return sp;
}

namespace {

// The outermost pixel centres of a box whose right and bottom edges are outside it.
QRectF InnerBox(QPointF a, QPointF c)
{
    // The corners may come in either order: 0 and 10, or 10 and 0 on a mirrored axis, both give
    // the centres 0 and 9.
    const double x0 = std::min(a.x(), c.x()), x1 = std::max(a.x(), c.x()) - 1;
    const double y0 = std::min(a.y(), c.y()), y1 = std::max(a.y(), c.y()) - 1;
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

} // namespace

Dc::Figure Dc::BoxFigure(int32 l, int32 t, int32 r, int32 b) const
{
    const CurveSpace sp = CurveSpaceOf();
    Figure f;
    f.closed = true;
    // Qt turns a rectangle into five points, the last repeating the first. Four are kept, since
    // the closed flag already joins the ends.
    f.points = sp.Out(QPolygonF(InnerBox(sp.In(l, t), sp.In(r, b))).mid(0, 4));
    return f;
}

// Kind 0 is an ellipse and ignores width and height; other kinds are a rounded rectangle. The
// corner sizes are made positive, because a mirrored axis has a negative scale.
Dc::Figure Dc::EllipticFigureOf(int32 l, int32 t, int32 r, int32 b, int kind, int32 width, int32 height) const
{
    const CurveSpace sp = CurveSpaceOf();
    const QRectF box = InnerBox(sp.In(l, t), sp.In(r, b));
    Figure f;
    f.closed = true;
    f.points = kind == 0 ? raster::EllipseFigure(box.left(), box.top(), box.right(), box.bottom())
                         : raster::RoundRectFigure(box.left(), box.top(), box.right(), box.bottom(),
                                                   std::abs(width * sp.sx), std::abs(height * sp.sy));
    f.points = sp.Out(f.points);
    return f;
}

// Kind 0 is an open arc, 1 closes it with a straight line, and 2 closes it through the centre. The
// start and end points need not lie on the ellipse, as only their direction from its centre
// counts.
Dc::Figure Dc::ArcFigureOf(int32 l, int32 t, int32 r, int32 b, int32 xs, int32 ys, int32 xe,
                           int32 ye, int kind) const
{
    const CurveSpace sp = CurveSpaceOf();
    const QRectF box = InnerBox(sp.In(l, t), sp.In(r, b));
    const double x0 = box.left(), x1 = box.right(), y0 = box.top(), y1 = box.bottom();
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    QPointF s = sp.In(xs, ys), e = sp.In(xe, ye);
    // Angles counter-clockwise on the screen, so y is turned round.
    const double a0 = std::atan2(-(s.y() - cy), s.x() - cx);
    const double a1 = std::atan2(-(e.y() - cy), e.x() - cx);
    // The sweep gets the sign of the arc direction. From 90 degrees to 0 the difference is -90:
    // counter-clockwise it becomes 270, clockwise it stays -90. Equal angles give a full turn
    // either way.
    double sweep = a1 - a0;
    if (state_.arcDirection == AD_COUNTERCLOCKWISE) {
        if (sweep <= 0) sweep += 2 * M_PI;
    } else if (sweep >= 0) {
        sweep -= 2 * M_PI;
    }
    Figure f;
    f.points = raster::ArcFigure(x0, y0, x1, y1, a0, sweep);
    // Putting the centre first makes the closed figure a wedge. In device pixels it is rounded to
    // a whole pixel; in logical curve space that would shift it, so it stays exact.
    if (kind == 2) f.points.prepend(sp.logical ? QPointF(cx, cy) : QPointF(std::round(cx), std::round(cy)));
    f.points = sp.Out(f.points);
    f.closed = kind != 0;
    return f;
}

// ---------------------------------------------------------------- lines and shapes

void Dc::StartFigureAtCurrent()
{
    // Lines and curves that continue from the current position need a starting point in the path.
    // One is added only when the path is empty or its last figure has been closed; otherwise the
    // open figure simply goes on.
    if (path_.empty() || (path_.back().kind & PT_CLOSEFIGURE)) path_.push_back({ToDevice(state_.cp), PT_MOVETO});
}

// Each group of three points is two controls and an end, and starts from the last point already in
// the figure, so the figure must not be empty. An incomplete group at the end is ignored.
void Dc::AppendBeziers(QPolygonF& figure, const Point* points, int32 count) const
{
    for (int32 i = 0; i + 2 < count; i += 3)
        raster::FlattenBezier(figure.last(), ToDevice(points[i]), ToDevice(points[i + 1]),
                              ToDevice(points[i + 2]), figure);
}

bool Dc::MoveTo(int32 x, int32 y, Point* old)
{
    if (old) *old = state_.cp;
    state_.cp = {x, y};
    // The path stores device coordinates, so changing the mapping later does not move points
    // already recorded. The current position itself stays in logical units and does follow the
    // mapping.
    if (pathOpen_) path_.push_back({ToDevice(x, y), PT_MOVETO});
    return true;
}

bool Dc::LineTo(int32 x, int32 y)
{
    Note("LineTo", {x, y});
    if (pathOpen_) {
        // This must run before the current position changes, since it may start the figure there.
        StartFigureAtCurrent();
        path_.push_back({ToDevice(x, y), PT_LINETO});
        state_.cp = {x, y};
        return true;
    }
    Figure f;
    f.points << ToDevice(state_.cp) << ToDevice(x, y);
    state_.cp = {x, y};
    return DrawShape({f}, false, true);
}

// Neither starts from the current position nor moves it, unlike PolylineTo, so an open path can
// receive it through DrawShape as a separate figure.
bool Dc::Polyline(const Point* points, int32 count)
{
    if (!points || count < 2) return false;
    Note("Polyline", {count});
    Figure f;
    for (int32 i = 0; i < count; ++i) f.points << ToDevice(points[i]);
    return DrawShape({f}, false, true);
}

bool Dc::PolylineTo(const Point* points, int32 count)
{
    if (!points || count < 1) return false;
    Note("PolylineTo", {count});
    // The points go straight into the path here, so that they continue the open figure; passing
    // through DrawShape would start from a separate list of points.
    if (pathOpen_) {
        StartFigureAtCurrent();
        for (int32 i = 0; i < count; ++i) path_.push_back({ToDevice(points[i]), PT_LINETO});
        state_.cp = points[count - 1];
        return true;
    }
    Figure f;
    f.points << ToDevice(state_.cp);
    for (int32 i = 0; i < count; ++i) f.points << ToDevice(points[i]);
    state_.cp = points[count - 1];
    return DrawShape({f}, false, true);
}

bool Dc::PolyBezier(const Point* points, int32 count)
{
    // One starting point and three more for each curve, so valid counts are 4, 7, 10 and so on.
    // PolyBezierTo starts from the current position and takes 3, 6, 9.
    if (!points || count < 4 || (count - 1) % 3 != 0) return false;
    Note("PolyBezier", {count});
    // The path keeps the control points as they are; flattening into short lines happens only when
    // the curve is drawn at once.
    if (pathOpen_) {
        path_.push_back({ToDevice(points[0]), PT_MOVETO});
        for (int32 i = 1; i < count; ++i) path_.push_back({ToDevice(points[i]), PT_BEZIERTO});
        return true;
    }
    Figure f;
    f.points << ToDevice(points[0]);
    AppendBeziers(f.points, points + 1, count - 1);
    return DrawShape({f}, false, true);
}

bool Dc::PolyBezierTo(const Point* points, int32 count)
{
    if (!points || count < 3 || count % 3 != 0) return false;
    Note("PolyBezierTo", {count});
    if (pathOpen_) {
        StartFigureAtCurrent();
        for (int32 i = 0; i < count; ++i) path_.push_back({ToDevice(points[i]), PT_BEZIERTO});
        state_.cp = points[count - 1];
        return true;
    }
    Figure f;
    f.points << ToDevice(state_.cp);
    AppendBeziers(f.points, points, count);
    state_.cp = points[count - 1];
    return DrawShape({f}, false, true);
}

bool Dc::Arc(int32 l, int32 t, int32 r, int32 b, int32 xs, int32 ys, int32 xe, int32 ye)
{
    Note("Arc", {l, t, r, b, xs, ys, xe, ye});
    return DrawShape({ArcFigureOf(l, t, r, b, xs, ys, xe, ye, 0)}, false, true);
}

bool Dc::Chord(int32 l, int32 t, int32 r, int32 b, int32 xs, int32 ys, int32 xe, int32 ye)
{
    Note("Chord", {l, t, r, b, xs, ys, xe, ye});
    return DrawShape({ArcFigureOf(l, t, r, b, xs, ys, xe, ye, 1)}, true, true);
}

bool Dc::Pie(int32 l, int32 t, int32 r, int32 b, int32 xs, int32 ys, int32 xe, int32 ye)
{
    Note("Pie", {l, t, r, b, xs, ys, xe, ye});
    return DrawShape({ArcFigureOf(l, t, r, b, xs, ys, xe, ye, 2)}, true, true);
}

bool Dc::Rectangle(int32 l, int32 t, int32 r, int32 b)
{
    Note("Rectangle", {l, t, r, b});
    return DrawShape({BoxFigure(l, t, r, b)}, true, true);
}

bool Dc::Ellipse(int32 l, int32 t, int32 r, int32 b)
{
    Note("Ellipse", {l, t, r, b});
    return DrawShape({EllipticFigureOf(l, t, r, b, 0, 0, 0)}, true, true);
}

bool Dc::RoundRect(int32 l, int32 t, int32 r, int32 b, int32 width, int32 height)
{
    Note("RoundRect", {l, t, r, b, width, height});
    return DrawShape({EllipticFigureOf(l, t, r, b, 1, width, height)}, true, true);
}

bool Dc::Polygon(const Point* points, int32 count)
{
    // Two points are enough for an outline, though the fill skips such a figure because it has no
    // area.
    if (!points || count < 2) return false;
    Note("Polygon", {count});
    Figure f;
    f.closed = true;
    for (int32 i = 0; i < count; ++i) f.points << ToDevice(points[i]);
    return DrawShape({f}, true, true);
}

// All the polygons go to DrawShape together, so the fill mode works across them: in ALTERNATE mode
// a square inside a larger one leaves a hole. Drawn one at a time, the inner one would be filled.
bool Dc::PolyPolygon(const Point* points, const int32* counts, int32 polygons)
{
    if (!points || !counts || polygons <= 0) return false;
    Note("PolyPolygon", {polygons});
    std::vector<Figure> figs;
    int64 at = 0;
    for (int32 i = 0; i < polygons; ++i) {
        // A count below two fails the whole call, and since drawing waits until all figures are
        // built, no part of it has been painted.
        if (counts[i] < 2) return false;
        Figure f;
        f.closed = true;
        for (int32 k = 0; k < counts[i]; ++k) f.points << ToDevice(points[at + k]);
        at += counts[i];
        figs.push_back(std::move(f));
    }
    return DrawShape(figs, true, true);
}

// ---------------------------------------------------------------- rectangles and regions

namespace {

// The one-pixel border just inside a device rectangle.
QRegion BorderPixels(Rect d)
{
    d = raster::Bounded(d);
    d.Normalize();
    Rect inner = d;
    inner.Inflate(-1, -1);
    // The border is the box less the same box shrunk by a pixel on each side: 10 by 10 pixels
    // leave 100 - 64 = 36.
    return raster::RectRegion(d).subtracted(raster::RectRegion(inner));
}

} // namespace

bool Dc::FillRect(const Rect& rect, HBrush brush)
{
    if (!Get(brush)) return false;
    Note("FillRect", {rect.left, rect.top, rect.right, rect.bottom});
    // Rectangles filled with a given brush replace what is there, whatever mix SetROP2 has chosen.
    // FillRgn and FrameRgn do use that mix.
    PaintPixels(LogicalRectPixels(rect), BrushPaint(brush, R2_COPYPEN));
    return true;
}

bool Dc::FrameRect(const Rect& rect, HBrush brush)
{
    if (!Get(brush)) return false;
    Note("FrameRect", {rect.left, rect.top, rect.right, rect.bottom});
    // The border is taken after mapping to the device, so it is one pixel wide at any scale.
    PaintPixels(BorderPixels(LPtoDP(rect)), BrushPaint(brush, R2_COPYPEN));
    return true;
}

bool Dc::InvertRect(const Rect& rect)
{
    Note("InvertRect", {rect.left, rect.top, rect.right, rect.bottom});
    Paint p;
    p.kind = Paint::Solid;
    // R2_NOT depends only on what is already there, so the paint needs no colour.
    p.rop2 = R2_NOT;
    PaintPixels(LogicalRectPixels(rect), p);
    return true;
}

bool Dc::DrawFocusRect(const Rect& rect)
{
    Note("DrawFocusRect", {rect.left, rect.top, rect.right, rect.bottom});
    Paint p;
    p.kind = Paint::Pattern;
    p.rop2 = R2_XORPEN;
    p.width = p.height = 2;
    // A two by two chequerboard of white and zero under an exclusive-or mix: every other pixel of
    // the border is inverted and the rest are unchanged. On an image, the same call made again
    // removes the rectangle.
    p.pixels = {0x00FFFFFFu, 0, 0, 0x00FFFFFFu};
    PaintPixels(BorderPixels(LPtoDP(rect)), p);
    return true;
}

bool Dc::FillRgn(HRgn region, HBrush brush)
{
    auto* r = Get(region);
    if (!r || !Get(brush)) return false;
    Note("FillRgn", {});
    PaintPixels(RegionToDevice(r->region), BrushPaint(brush, state_.rop2));
    return true;
}

bool Dc::PaintRgn(HRgn region) { return FillRgn(region, state_.brush); }

namespace {

// The pixels of the region whose neighbours up to n pixels away along one axis are all in it.
// Erosion by a and then by b (b <= 2a + 1) is erosion by a + b, so n costs log n steps.
QRegion ErodeRegion(const QRegion& region, int32 n, bool horizontal)
{
    const Rect box = raster::BoundsOf(region);
    const int64 extent = horizontal ? int64(box.right) - box.left : int64(box.bottom) - box.top;
    // No pixel has that many neighbours on both sides within the region's extent, so the answer is
    // empty without any shifting.
    if (n >= extent) return QRegion();
    QRegion eroded = region;
    int32 done = 0;
    while (done < n && !eroded.isEmpty()) {
        // The steps grow as the erosion goes on. For n = 10 they are 1, 3 and 6, three rounds in
        // place of ten. A surviving pixel already vouches for the 2 * done + 1 pixels around it,
        // so a longer step would leave some neighbours unchecked.
        const int32 b = int32(std::min<int64>(n - done, 2 * int64(done) + 1));
        eroded = eroded.intersected(eroded.translated(horizontal ? b : 0, horizontal ? 0 : b))
                     .intersected(eroded.translated(horizontal ? -b : 0, horizontal ? 0 : -b));
        done += b;
    }
    return eroded;
}

} // namespace

// Paints a band along the inside of the region's edge, by taking the eroded region away from the
// whole. Where the region is too thin to have an inside, all of it is painted.
bool Dc::FrameRgn(HRgn region, HBrush brush, int32 width, int32 height)
{
    auto* r = Get(region);
    if (!r || !Get(brush) || width < 0 || height < 0) return false;
    Note("FrameRgn", {width, height});
    const QRegion area = RegionToDevice(r->region);
    // The frame is at least one pixel wide, even for a width of 0 or at a small scale: 3 units at
    // scale 0.1 round to 0 and become 1.
    const int32 w = std::max(1, Round(width * std::abs(ScaleX())));
    const int32 h = std::max(1, Round(height * std::abs(ScaleY())));
    // The inside: the pixels whose neighbours up to w pixels left and right, and up to h
    // pixels up and down, all lie in the region.
    QRegion inside = ErodeRegion(area, w, true).intersected(ErodeRegion(area, h, false));
    PaintPixels(area.subtracted(inside), BrushPaint(brush, state_.rop2));
    return true;
}

bool Dc::InvertRgn(HRgn region)
{
    auto* r = Get(region);
    if (!r) return false;
    Note("InvertRgn", {});
    Paint p;
    p.kind = Paint::Solid;
    p.rop2 = R2_NOT;
    PaintPixels(RegionToDevice(r->region), p);
    return true;
}

} // namespace plat
