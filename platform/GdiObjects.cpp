/*
 * Holds pens, brushes, fonts and bitmaps in one process-wide table that owns them, and hands out
 * numeric ids as handles. The create functions check and tidy a description, build the object and
 * pass it through Add to Insert; later calls go back through Lookup, where a handle of the wrong
 * kind counts as missing. Stock objects are made on first request and stay for good, while others
 * live until DeleteObject, which refuses one that is still selected. The table has no lock, so
 * calls must not overlap between threads.
 */
#include "platform/GdiObjects.h"

#include <cstring>
#include <unordered_map>

namespace plat {
namespace gdi_detail {
namespace {

struct Table {
    std::unordered_map<uint32, std::unique_ptr<Object>> objects;
    // The id to try next; 0 is left out because it stands for no object.
    uint32 next = 1;
    int32 live = 0; // non-stock objects
    // The object last looked up: drawing uses the same few handles over and over. DeleteObject,
    // the only erase, forgets it, so it always names a live entry.
    uint32 lastId = 0;
    // Points at the object itself, which the map holds by unique_ptr, so a rehash during Insert
    // does not disturb it.
    Object* last = nullptr;
};

Table& TheTable()
{
    static Table table;
    return table;
}

} // namespace

// Finds an object by id; GdiKind::None accepts an object of whatever kind. An unknown id or
// another kind gives null.
Object* Lookup(uint32 id, GdiKind kind)
{
    // Must come first: lastId is 0 while nothing is remembered, so id 0 would match it and a null
    // pointer would be read below.
    if (id == 0) return nullptr;
    auto& t = TheTable();
    Object* o = t.last;
    if (id != t.lastId) {
        auto it = t.objects.find(id);
        if (it == t.objects.end()) return nullptr;
        o = it->second.get();
        t.lastId = id;
        t.last = o;
    }
    if (kind != GdiKind::None && o->kind != kind) return nullptr;
    return o;
}

uint32 Insert(std::unique_ptr<Object> object)
{
    // Once the counter wraps, ids still in use must be passed over. After 0xFFFFFFFF is handed
    // out, next becomes 0, and the following insert takes the first free id from 1 up.
    auto& t = TheTable();
    while (t.next == 0 || t.objects.count(t.next)) ++t.next;
    uint32 id = t.next++;
    // Read before the move below, which leaves `object` null.
    if (!object->stock) ++t.live;
    t.objects.emplace(id, std::move(object));
    return id;
}

void SetCreator(uint32 id, uint32 dcSerial)
{
    // Stock objects are shared by all users, so they are not put down to one creator.
    if (Object* o = Lookup(id, GdiKind::None); o && !o->stock) o->creator = dcSerial;
}

int32 CountCreatedBy(uint32 dcSerial)
{
    int32 n = 0;
    for (auto& [id, o] : TheTable().objects)
        if (o->creator == dcSerial) ++n;
    return n;
}

void ForgetCreator(uint32 dcSerial)
{
    // The objects stay alive; they merely stop being counted under this serial.
    for (auto& [id, o] : TheTable().objects)
        if (o->creator == dcSerial) o->creator = 0;
}

} // namespace gdi_detail

using namespace gdi_detail;

namespace {

// K is stamped on the object and is what later lookups compare. Nothing here checks that it
// matches T, so each caller must pair the two correctly.
template <GdiKind K, class T>
GdiHandle<K> Add(std::unique_ptr<T> object, bool stock = false)
{
    object->kind = K;
    object->stock = stock;
    return GdiHandle<K>{Insert(std::move(object))};
}

bool ValidPenStyle(uint32 style)
{
    // Each masked field is compared on its own; bits outside the three masks pass unchecked.
    return (style & PS_STYLE_MASK) <= PS_INSIDEFRAME &&
           (style & PS_ENDCAP_MASK) <= PS_ENDCAP_FLAT && (style & PS_JOIN_MASK) <= PS_JOIN_MITER;
}

// Rows of 1-bit pixels, leftmost pixel in the high bit; 1 is white, 0 black.
QImage MonoImageFromBits(int32 width, int32 height, const uint8* bits, int32 rowBytes)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFF000000u);
    // Without bits the bitmap stays all black.
    if (!bits) return image;
    for (int32 y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<uint32*>(image.scanLine(y));
        // Widened before multiplying, so the offset of a far row does not overflow 32 bits. Pixel
        // x = 10 in that row is byte 1, mask 0x80 >> 2 = 0x20.
        const uint8* row = bits + size_t(y) * size_t(rowBytes);
        for (int32 x = 0; x < width; ++x)
            if (row[x >> 3] & (0x80 >> (x & 7))) line[x] = 0xFFFFFFFFu;
    }
    return image;
}

} // namespace

HPen CreatePenIndirect(const LogPen& pen)
{
    if (!ValidPenStyle(pen.style)) return {};
    auto o = std::make_unique<Pen>();
    o->desc = pen;
    // Drops the top byte, so a description read back with GetObject holds a plain 24-bit colour.
    o->desc.color &= 0x00FFFFFFu;
    if (o->desc.width < 0) o->desc.width = 0;
    return Add<GdiKind::Pen>(std::move(o));
}

HPen CreatePen(uint32 style, int32 width, ColorRef color)
{
    return CreatePenIndirect(LogPen{style, width, color});
}

HBrush CreateBrushIndirect(const LogBrush& brush)
{
    // Pattern brushes are refused here because a LogBrush carries no image; CreatePatternBrush
    // makes them.
    if (brush.style != BS_SOLID && brush.style != BS_NULL && brush.style != BS_HATCHED) return {};
    if (brush.style == BS_HATCHED && (brush.hatch < HS_HORIZONTAL || brush.hatch > HS_DIAGCROSS))
        return {};
    auto o = std::make_unique<Brush>();
    o->desc = brush;
    o->desc.color &= 0x00FFFFFFu;
    if (brush.style != BS_HATCHED) o->desc.hatch = 0;
    return Add<GdiKind::Brush>(std::move(o));
}

HBrush CreateSolidBrush(ColorRef color) { return CreateBrushIndirect(LogBrush{BS_SOLID, color, 0}); }

HBrush CreateHatchBrush(int32 hatch, ColorRef color)
{
    return CreateBrushIndirect(LogBrush{BS_HATCHED, color, hatch});
}

HBrush CreatePatternBrush(HBitmap bitmap)
{
    Bitmap* b = Get(bitmap);
    if (!b || b->image.isNull()) return {};
    auto pattern = std::make_shared<BrushPattern>();
    // A deep copy, so the bitmap may be drawn on or deleted afterwards without changing the brush.
    pattern->image = b->image.copy();
    pattern->mono = b->mono;
    auto o = std::make_unique<Brush>();
    o->desc = LogBrush{BS_PATTERN, 0, 0};
    o->pattern = std::move(pattern);
    return Add<GdiKind::Brush>(std::move(o));
}

HFont CreateFontIndirect(const LogFont& font)
{
    auto o = std::make_unique<Font>();
    o->desc = font;
    // Guarantees a terminator: a name that fills the whole array loses its last byte.
    o->desc.faceName[sizeof(o->desc.faceName) - 1] = 0;
    return Add<GdiKind::Font>(std::move(o));
}

HBitmap CreateBitmap(int32 width, int32 height, uint32 planes, uint32 bitsPerPixel,
                     const void* bits)
{
    // The size limit keeps a bad request from exhausting memory: 2^28 pixels is 1 GB.
    if (width <= 0 || height <= 0 || planes != 1 || int64(width) * height > (int64(1) << 28))
        return {};
    auto o = std::make_unique<Bitmap>();
    if (bitsPerPixel == 1) {
        // Rows are padded to whole 16-bit words: width 16 takes 2 bytes, width 17 takes 4.
        int32 rowBytes = ((width + 15) / 16) * 2;
        o->image = MonoImageFromBits(width, height, static_cast<const uint8*>(bits), rowBytes);
        o->mono = true;
    } else {
        o->image = QImage(width, height, QImage::Format_RGB32);
        if (o->image.isNull()) return {};
        o->image.fill(0xFF000000u);
    }
    if (o->image.isNull()) return {};
    return Add<GdiKind::Bitmap>(std::move(o));
}

HBitmap CreateBitmapFromImage(const QImage& image, bool mono)
{
    if (image.isNull()) return {};
    auto o = std::make_unique<Bitmap>();
    o->image = image.convertToFormat(QImage::Format_RGB32);
    o->mono = mono;
    if (mono) {
        // Anything lighter than mid-grey becomes white.
        for (int y = 0; y < o->image.height(); ++y) {
            // The non-const scanLine detaches the pixels, so a source image already in RGB32,
            // whose data is shared until then, is not altered.
            auto* line = reinterpret_cast<uint32*>(o->image.scanLine(y));
            for (int x = 0; x < o->image.width(); ++x) {
                uint32 p = line[x];
                int sum = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
                // 384 is three times 128: grey 128 sums to 384 and turns white, grey 127 sums to
                // 381 and turns black. Pure red, at 255, turns black too.
                line[x] = sum >= 384 ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
    }
    return Add<GdiKind::Bitmap>(std::move(o));
}

HGdiObj GetStockObject(int32 which)
{
    static std::unordered_map<int32, uint32> made;
    // HPen serves only to wrap the id here; the real kind is read from the object.
    if (auto it = made.find(which); it != made.end()) return HGdiObj(HPen{it->second});
    HGdiObj h;
    auto pen = [](uint32 style, ColorRef c) {
        auto o = std::make_unique<Pen>();
        o->desc = LogPen{style, 0, c};
        return HGdiObj(Add<GdiKind::Pen>(std::move(o), true));
    };
    auto brush = [](uint32 style, ColorRef c) {
        auto o = std::make_unique<Brush>();
        o->desc = LogBrush{style, c, 0};
        return HGdiObj(Add<GdiKind::Brush>(std::move(o), true));
    };
    auto font = [](int32 height, int32 weight, const char* face) {
        auto o = std::make_unique<Font>();
        o->desc.height = height;
        o->desc.weight = weight;
        o->desc.pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        std::strncpy(o->desc.faceName, face, sizeof(o->desc.faceName) - 1);
        return HGdiObj(Add<GdiKind::Font>(std::move(o), true));
    };
    switch (which) {
    case WHITE_BRUSH: h = brush(BS_SOLID, kWhite); break;
    case LTGRAY_BRUSH: h = brush(BS_SOLID, Rgb(192, 192, 192)); break;
    case GRAY_BRUSH: h = brush(BS_SOLID, Rgb(128, 128, 128)); break;
    case DKGRAY_BRUSH: h = brush(BS_SOLID, Rgb(64, 64, 64)); break;
    case BLACK_BRUSH: h = brush(BS_SOLID, kBlack); break;
    case NULL_BRUSH: h = brush(BS_NULL, 0); break;
    case WHITE_PEN: h = pen(PS_SOLID, kWhite); break;
    case BLACK_PEN: h = pen(PS_SOLID, kBlack); break;
    case NULL_PEN: h = pen(PS_NULL, 0); break;
    case SYSTEM_FONT: h = font(16, FW_BOLD, "System"); break;
    case DEFAULT_GUI_FONT: h = font(-11, FW_NORMAL, "MS Shell Dlg"); break;
    // Leaves before the table of made objects is written, so an unknown number is not remembered.
    default: return {};
    }
    made[which] = h.id;
    return h;
}

namespace {

template <GdiKind K>
GdiHandle<K> StockOf(int32 which)
{
    HGdiObj h = GetStockObject(which);
    // The kind is checked because the number may name something else: GetStockPen(WHITE_BRUSH)
    // gives an empty handle, though the brush has been made by then.
    return GetObjectKind(h) == K ? GdiHandle<K>{h.id} : GdiHandle<K>{};
}

} // namespace

HPen GetStockPen(int32 which) { return StockOf<GdiKind::Pen>(which); }
HBrush GetStockBrush(int32 which) { return StockOf<GdiKind::Brush>(which); }
HFont GetStockFont(int32 which) { return StockOf<GdiKind::Font>(which); }

bool DeleteObject(HGdiObj object)
{
    Object* o = Lookup(object.id, GdiKind::None);
    if (!o || o->stock || o->selections > 0) return false;
    auto& t = TheTable();
    // The Lookup above has just remembered this object, so it must be forgotten before the erase
    // frees it.
    if (t.lastId == object.id) t.lastId = 0, t.last = nullptr;
    t.objects.erase(object.id);
    --t.live;
    return true;
}

GdiKind GetObjectKind(HGdiObj object)
{
    Object* o = Lookup(object.id, GdiKind::None);
    return o ? o->kind : GdiKind::None;
}

bool IsStockObject(HGdiObj object)
{
    Object* o = Lookup(object.id, GdiKind::None);
    return o && o->stock;
}

namespace {

// On failure `out` keeps its old contents.
template <class H, class Desc>
bool ReadDesc(H handle, Desc& out)
{
    auto* o = Get(handle);
    if (!o) return false;
    out = o->desc;
    return true;
}

} // namespace

bool GetObject(HPen pen, LogPen& out) { return ReadDesc(pen, out); }
bool GetObject(HBrush brush, LogBrush& out) { return ReadDesc(brush, out); }
bool GetObject(HFont font, LogFont& out) { return ReadDesc(font, out); }

bool GetObject(HBitmap bitmap, BitmapInfo& out)
{
    Bitmap* b = Get(bitmap);
    if (!b) return false;
    out.width = b->image.width();
    out.height = b->image.height();
    out.bitsPerPixel = b->mono ? 1 : 32;
    // Describes the Windows layout, not the 32-bit storage used for both kinds: width 17 gives 4
    // bytes for mono and 68 for colour.
    out.widthBytes = b->mono ? ((out.width + 15) / 16) * 2 : out.width * 4;
    return true;
}

// The image still belongs to the table; the pointer is good until the bitmap is deleted.
QImage* GetBitmapImage(HBitmap bitmap)
{
    Bitmap* b = Get(bitmap);
    return b ? &b->image : nullptr;
}

bool IsMonoBitmap(HBitmap bitmap)
{
    Bitmap* b = Get(bitmap);
    return b && b->mono;
}

int32 LiveGdiObjectCount() { return TheTable().live; }

} // namespace plat
