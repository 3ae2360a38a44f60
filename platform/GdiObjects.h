#pragma once
// Drawing objects: pens, brushes, fonts, bitmaps and regions, addressed through handles.
//
// A handle is a number into one process-wide table, never a pointer: a handle that was deleted
// simply finds nothing, so a stale handle cannot crash the program. Objects live until
// DeleteObject; an object selected into a device context cannot be deleted until it is
// selected out. Stock objects (GetStockObject) are never deleted.
//
// Objects made through a Dc's own Create... functions carry that Dc as their creator, so a
// test can ask a Dc how many of the objects it made are still alive.
#include "platform/GdiTypes.h"

#include <QFont>
#include <QImage>
#include <QRegion>

#include <memory>
#include <type_traits>

namespace plat {

enum class GdiKind : uint8 { None = 0, Pen, Brush, Font, Bitmap, Region };

// A typed handle; the null handle has id 0.
template <GdiKind K>
struct GdiHandle {
    uint32 id = 0;
    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const GdiHandle&) const = default;
};

using HPen = GdiHandle<GdiKind::Pen>;
using HBrush = GdiHandle<GdiKind::Brush>;
using HFont = GdiHandle<GdiKind::Font>;
using HBitmap = GdiHandle<GdiKind::Bitmap>;
using HRgn = GdiHandle<GdiKind::Region>;

// A handle of any kind.
struct HGdiObj {
    uint32 id = 0;
    constexpr HGdiObj() = default;
    template <GdiKind K>
    constexpr HGdiObj(GdiHandle<K> h) : id(h.id)
    {
    }
    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const HGdiObj&) const = default;
};

// The pixels of a pattern brush: a copy of the bitmap it was made from. A monochrome pattern
// (`mono`) paints its black pixels (0 bits) in the text colour and its white pixels (1 bits)
// in the background colour of the device context it is used in; a colour pattern paints its
// own colours.
struct BrushPattern {
    QImage image; // Format_RGB32
    bool mono = true;
};

// Creation. A null handle comes back when the object cannot be made.
HPen CreatePen(uint32 style, int32 width, ColorRef color);
HPen CreatePenIndirect(const LogPen& pen);
HBrush CreateSolidBrush(ColorRef color);
HBrush CreateHatchBrush(int32 hatch, ColorRef color);
// Copies the bitmap's pixels; the bitmap may be deleted at once.
HBrush CreatePatternBrush(HBitmap bitmap);
// BS_PATTERN is refused here (it needs a bitmap).
HBrush CreateBrushIndirect(const LogBrush& brush);
HFont CreateFontIndirect(const LogFont& font);
// A bitmap of width x height pixels. bitsPerPixel 1 makes a monochrome bitmap; `bits` (or
// null for all black) are rows of 1-bit pixels, leftmost pixel in the high bit, each row padded
// to a 16-bit boundary. Any other depth makes a colour bitmap, `bits` then being ignored and the
// pixels black.
HBitmap CreateBitmap(int32 width, int32 height, uint32 planes, uint32 bitsPerPixel,
                     const void* bits);
// A colour or monochrome bitmap holding a copy of the image.
HBitmap CreateBitmapFromImage(const QImage& image, bool mono = false);

HGdiObj GetStockObject(int32 which);
HPen GetStockPen(int32 which);
HBrush GetStockBrush(int32 which);
HFont GetStockFont(int32 which);

// Deletes the object; false for a null, unknown, stock or selected object.
bool DeleteObject(HGdiObj object);
GdiKind GetObjectKind(HGdiObj object);
bool IsStockObject(HGdiObj object);

// Read-back of an object's description; false for a handle of no such object.
bool GetObject(HPen pen, LogPen& out);
bool GetObject(HBrush brush, LogBrush& out);
bool GetObject(HFont font, LogFont& out);
bool GetObject(HBitmap bitmap, BitmapInfo& out);

// The bitmap's pixels (Format_RGB32; a monochrome bitmap holds only black and white), null for
// an unknown handle. Drawing into a Dc that has the bitmap selected changes them.
QImage* GetBitmapImage(HBitmap bitmap);
bool IsMonoBitmap(HBitmap bitmap);

// The number of objects alive, stock objects left out.
int32 LiveGdiObjectCount();

namespace gdi_detail {

struct Object {
    GdiKind kind = GdiKind::None;
    bool stock = false;
    uint32 creator = 0;   // serial of the Dc that made it, 0 for none
    int32 selections = 0; // how many device contexts have it selected
    virtual ~Object() = default;
};
struct Pen final : Object {
    LogPen desc;
};
struct Brush final : Object {
    LogBrush desc;
    std::shared_ptr<const BrushPattern> pattern;
};
struct Font final : Object {
    LogFont desc;
};
struct Bitmap final : Object {
    QImage image;
    bool mono = false;
};
struct Region final : Object {
    QRegion region;
};

Object* Lookup(uint32 id, GdiKind kind);
template <class T, GdiKind K>
T* As(GdiHandle<K> h)
{
    return static_cast<T*>(Lookup(h.id, K));
}
inline Pen* Get(HPen h) { return As<Pen>(h); }
inline Brush* Get(HBrush h) { return As<Brush>(h); }
inline Font* Get(HFont h) { return As<Font>(h); }
inline Bitmap* Get(HBitmap h) { return As<Bitmap>(h); }
inline Region* Get(HRgn h) { return As<Region>(h); }

uint32 Insert(std::unique_ptr<Object> object);
void SetCreator(uint32 id, uint32 dcSerial);
int32 CountCreatedBy(uint32 dcSerial);
void ForgetCreator(uint32 dcSerial);

} // namespace gdi_detail

} // namespace plat
