// Playing enhanced metafiles on a device context.
//
// The player keeps the metafile's own page mapping and world transform (in the units of the
// reference device the metafile was recorded on) and hands the context one world transform
// that does it all: metafile world, metafile page, the frame-to-rectangle mapping and the
// world transform the context had before. The context's own page mapping then takes the
// result to its device. Everything else (objects, colours, modes, clipping, paths) is the
// context's state, saved before the first record and restored after the last.
#include "platform/ByteCodec.h"
#include "platform/Cp1252.h"
#include "platform/Dc.h"
#include "platform/Dib.h"
#include "platform/Emf.h"
#include "platform/Raster.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace plat {

namespace {

// What a bitmap inside a record came to.
enum class BitmapResult { Ok, Skip, Damaged };

// The floats are read in declaration order, which the language guarantees; as constructor
// arguments their order would be open. A point maps to x' = m11*x + m21*y + dx. The caller checks
// r.Ok() before using the result.
QTransform ReadXform(ByteReader& r)
{
    const double m11 = r.F32LE(), m12 = r.F32LE(), m21 = r.F32LE(), m22 = r.F32LE();
    const double dx = r.F32LE(), dy = r.F32LE();
    return QTransform(m11, m12, m21, m22, dx, dy);
}

// The union of many rectangles, merged pairwise so that it stays cheap.
QRegion UnionOf(std::vector<QRegion> parts)
{
    if (parts.empty()) return QRegion();
    // Each round halves the list: 5 regions become 3, then 2, then 1. Adding them one by one to a
    // single growing region would walk that region again for each rectangle.
    while (parts.size() > 1) {
        std::vector<QRegion> next;
        next.reserve(parts.size() / 2 + 1);
        for (size_t i = 0; i + 1 < parts.size(); i += 2) next.push_back(parts[i].united(parts[i + 1]));
        // An odd last region goes to the next round unmerged.
        if (parts.size() % 2) next.push_back(parts.back());
        parts = std::move(next);
    }
    return parts.front();
}

// A region's data as records carry it: a 32-byte header {size, type, count, bytes, bounds} and
// `count` rectangles. False when it does not fit in `bytes` bytes.
bool ReadRegionData(ByteReader& r, uint32 bytes, std::vector<Rect>& out)
{
    out.clear();
    if (bytes > r.Remaining() || bytes < 32) return false;
    const size_t start = r.Position();
    const uint32 headerSize = r.U32LE();
    r.U32LE(); // type: rectangles
    const uint32 count = r.U32LE();
    // The division keeps the count within the data without overflow: 64 bytes with a 32-byte
    // header allow 2 rectangles. It comes before the resize, so a false count cannot ask for much
    // memory.
    if (!r.Ok() || headerSize < 32 || headerSize > bytes || count > (bytes - headerSize) / 16) return false;
    // A header longer than 32 bytes is allowed; the rectangles start after its stated size.
    r.Seek(start + headerSize);
    out.resize(count);
    for (Rect& rect : out) rect = ReadEmfRect(r);
    // Leaves the reader at the end of the stated data, even when the rectangles do not fill it.
    r.Seek(start + bytes);
    return r.Ok();
}

// The pixels of rectangles taken through a transform (turned ones as polygons).
QRegion MapRects(const std::vector<Rect>& rects, const QTransform& t)
{
    // Without rotation or shear a rectangle stays one, so two mapped corners describe it. They are
    // clamped before the cast because converting a double beyond the int32 range is undefined.
    if (t.m12() == 0 && t.m21() == 0) {
        std::vector<QRegion> parts;
        parts.reserve(rects.size());
        for (const Rect& r : rects) {
            const QPointF a = t.map(QPointF(r.left, r.top)), b = t.map(QPointF(r.right, r.bottom));
            auto px = [](double v) {
                return int32(std::clamp(std::round(v), -double(raster::kMaxCoordinate), double(raster::kMaxCoordinate)));
            };
            parts.push_back(raster::RectRegion(Rect{px(a.x()), px(a.y()), px(b.x()), px(b.y())}));
        }
        return UnionOf(std::move(parts));
    }
    std::vector<QPolygonF> polys;
    for (const Rect& r : rects) {
        // The four corners go round in the same order for each rectangle, so with the winding rule
        // overlapping rectangles add up; counting crossings alternately would leave holes where
        // two overlap.
        polys.push_back(t.map(QPolygonF({QPointF(r.left, r.top), QPointF(r.right, r.top),
                                         QPointF(r.right, r.bottom), QPointF(r.left, r.bottom)})));
    }
    bool tooBig = false;
    return raster::FillPolygons(polys, WINDING, {}, &tooBig);
}

// The rectangles are taken as stored, with no transform: Region hands the result to the context's
// drawing calls. Clipping goes through MapRects instead.
QRegion RectsRegion(const std::vector<Rect>& rects)
{
    std::vector<QRegion> parts;
    parts.reserve(rects.size());
    for (const Rect& r : rects) parts.push_back(raster::RectRegion(r));
    return UnionOf(std::move(parts));
}

// The stock object an object-selecting record names; null for numbers no stock object has.
HGdiObj StockObjectOf(uint32 number)
{
    // Numbers above 19 come out null; Select then leaves the context as it is and BrushOf reports
    // no brush.
    switch (number) {
    case 10: case 11: case 12: case 14: case 16: // the fixed, variable and device fonts
        return GetStockObject(SYSTEM_FONT);
    case 18: return GetStockObject(WHITE_BRUSH); // the context's own brush and pen
    case 19: return GetStockObject(BLACK_PEN);
    default: return number <= 17 ? GetStockObject(int32(number)) : HGdiObj{};
    }
}

// A pen as the drawing layer takes it: unknown styles are drawn solid (the alternate style
// dotted), widths kept within reason.
HPen MakePen(uint32 style, int64 width, ColorRef color)
{
    uint32 kind = style & PS_STYLE_MASK;
    // Style 7, just past PS_INSIDEFRAME, becomes solid; 8 becomes dotted. Caps and joins past the
    // last known value fall back to round in the same way.
    if (kind > PS_INSIDEFRAME) kind = kind == 8 ? PS_DOT : PS_SOLID;
    uint32 cap = style & PS_ENDCAP_MASK, join = style & PS_JOIN_MASK;
    if (cap > PS_ENDCAP_FLAT) cap = PS_ENDCAP_ROUND;
    if (join > PS_JOIN_MITER) join = PS_JOIN_ROUND;
    // A negative width becomes 0, and the upper limit keeps the cast to int32 exact. The mask
    // drops the colour's top byte, leaving the three colour components.
    return CreatePen(kind | cap | join, int32(std::clamp<int64>(width, 0, 1 << 24)), color & 0x00FFFFFFu);
}

// One playing of one metafile. Play runs Setup, passes the records in order to Record and ends
// with Finish; the destructor calls Finish too, for the case that an exception leaves Play early.
// The context and the bytes are borrowed and must outlive the player, and the header must come
// from a successful ParseEmfHeader of the same bytes.
class Player {
public:
    Player(Dc& dc, const uint8* data, size_t size, const EmfHeader& header)
        : dc_(dc), data_(data), size_(size), header_(header)
    {
    }
    ~Player() { Finish(); }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool Play(const Rect& rect);

private:
    // The part of the metafile's state that the context does not hold, since it sees just the
    // combined transform. Saving and restoring must therefore treat it along with the context's
    // own state.
    struct MetaState {
        PageMapping page;
        QTransform world;
    };

    bool Setup(const Rect& rect);
    void Finish();
    void Apply();
    // False means a damaged record and ends the playing; a record that is merely unsupported or
    // pointless returns true. The reader starts after the type and size, while record points at
    // the type, from where the offsets inside records are counted.
    bool Record(uint32 type, ByteReader& r, const uint8* record, size_t recordSize);

    bool Poly(uint32 type, ByteReader& r);
    bool PolyPoly(uint32 type, ByteReader& r);
    bool Select(uint32 index);
    void Put(uint32 index, HGdiObj object);
    void Discard(HGdiObj object);
    void DeletePending();
    HBrush BrushOf(uint32 index) const;
    bool Region(uint32 type, ByteReader& r);
    bool ClipRegion(ByteReader& r);
    void ResetClip();
    bool Text(uint32 type, ByteReader& r, const uint8* record, size_t recordSize);
    BitmapResult Bitmap(const uint8* record, size_t recordSize, uint32 offBmi, uint32 cbBmi, uint32 offBits,
                        uint32 cbBits, int32 scans, QImage& image, DibLayout& layout) const;
    bool Blit(uint32 type, ByteReader& r, const uint8* record, size_t recordSize);
    bool PatternBrush(uint32 type, ByteReader& r, const uint8* record, size_t recordSize);
    bool ExtPen(ByteReader& r);

    Dc& dc_;
    const uint8* data_;
    size_t size_;
    EmfHeader header_;
    // Size and resolution of the recording device, used for the metafile's mapping modes in place
    // of the target's metrics.
    PageMetrics reference_;
    QTransform frameToRect_; // reference device pixels to the context's logical units
    // Read before the first Apply, because from then on the context returns the combined
    // transform.
    QTransform callerWorld_;
    MetaState meta_;
    // One entry for each context state saved by a record, innermost last; its size limits how far
    // a restore record may go back.
    std::vector<MetaState> saved_;
    // The metafile's object table, owned by the player. A null entry is free, and entry 0 is never
    // filled.
    std::vector<HGdiObj> objects_;
    std::vector<HGdiObj> pending_; // deleted by the metafile while still selected
    HRgn initialClip_;
    bool hadClip_ = false;
    // The context's level saved by Setup. Restoring it also drops the levels that records saved
    // above it and did not restore.
    int32 baseLevel_ = 0;
    bool started_ = false;
    bool visible_ = true; // false while the combined transform cannot be used
};

bool Player::Setup(const Rect& rect)
{
    const EmfHeader& h = header_;
    // The reference device: pixels and micrometres, one pixel at 96 dots per inch when the header
    // gives no usable size.
    const bool microns = h.micrometers.cx > 0 && h.micrometers.cy > 0;
    // Pixel counts alone are not enough: without a physical size as well, both pixels and
    // micrometres fall back to 96 pixels over 25400 micrometres.
    const bool sized = h.device.cx > 0 && h.device.cy > 0 &&
                       (microns || (h.millimeters.cx > 0 && h.millimeters.cy > 0));
    reference_.pixelsX = sized ? h.device.cx : 96;
    reference_.pixelsY = sized ? h.device.cy : 96;
    reference_.micronsX = !sized ? 25400 : microns ? h.micrometers.cx : int64(h.millimeters.cx) * 1000;
    reference_.micronsY = !sized ? 25400 : microns ? h.micrometers.cy : int64(h.millimeters.cy) * 1000;
    // The frame (0.01 mm) in reference pixels; without a frame, the bounds.
    const double kx = reference_.pixelsX * 10.0 / double(reference_.micronsX);
    const double ky = reference_.pixelsY * 10.0 / double(reference_.micronsY);
    // One frame unit is 10 micrometres, hence the factor above. With the fallback device a frame
    // width of 2540 gives 2540 * 960 / 25400 = 96 pixels.
    double x0 = h.frame.left * kx, x1 = h.frame.right * kx, y0 = h.frame.top * ky, y1 = h.frame.bottom * ky;
    if (!(x1 - x0 != 0 && y1 - y0 != 0)) {
        x0 = h.bounds.left;
        // The bounds include their last pixel, so 0 to 99 is 100 wide. The conversion comes before
        // the addition, so the largest int32 does not overflow.
        x1 = double(h.bounds.right) + 1;
        y0 = h.bounds.top;
        y1 = double(h.bounds.bottom) + 1;
    }
    // Leaves before anything in the context is changed; started_ is still false, so Finish has
    // nothing to undo.
    if (x1 == x0 || y1 == y0) return false;
    const double sx = (double(rect.right) - rect.left) / (x1 - x0);
    const double sy = (double(rect.bottom) - rect.top) / (y1 - y0);
    // Scale first, then shift so that the frame's corner lands on the rectangle's. A frame from 0
    // to 96 put on 10 to 202 has scale 2 and shift 10: 0 goes to 10 and 96 to 202. A rectangle
    // with its right edge left of its left edge gives a negative scale and a mirrored picture.
    frameToRect_ = QTransform(sx, 0, 0, sy, rect.left - x0 * sx, rect.top - y0 * sy);

    // A header that gives no handles still gets the reserved entry.
    objects_.assign(std::max<size_t>(1, h.handles), HGdiObj{});
    callerWorld_ = dc_.GetWorldTransform();
    // GetClipRgn fills a region that must already exist, and its result 1 says that there was a
    // clip. Without one the region stays empty, and hadClip_ keeps that apart from a clip that is
    // empty.
    initialClip_ = CreateRectRgn(0, 0, 0, 0);
    hadClip_ = dc_.GetClipRgn(initialClip_) == 1;
    baseLevel_ = dc_.SaveDC();
    started_ = true;
    // Set after SaveDC, so that restoring brings back the caller's mode. GDI takes world
    // transforms in the advanced mode alone, so this must also precede Apply.
    dc_.SetGraphicsMode(GM_ADVANCED);
    Apply();
    return true;
}

void Player::Finish()
{
    // Makes a second call harmless: Play calls this at its end and the destructor once more.
    if (!started_) return;
    started_ = false;
    // The restore comes first because it puts the caller's pen, brush and font back; the
    // metafile's objects are then no longer selected and can be deleted.
    dc_.RestoreDC(baseLevel_);
    for (HGdiObj& o : objects_)
        if (o) Discard(o);
    objects_.clear();
    // A last try for the objects that could not be deleted while they were selected, including
    // those the loop above has just added.
    for (HGdiObj o : pending_) DeleteObject(o);
    pending_.clear();
    DeleteObject(initialClip_);
}

// Must follow each change to meta_, or the context goes on drawing with the old mapping.
void Player::Apply()
{
    // QTransform products apply the left factor first, so a point passes through the metafile's
    // world, its page, the frame mapping and the caller's world in this order.
    const QTransform t = meta_.world * meta_.page.Transform() * frameToRect_ * callerWorld_;
    // When the context refuses the transform, drawing records are checked but not drawn until a
    // later Apply succeeds. Records that change colours, objects or modes still take effect.
    visible_ = dc_.SetWorldTransform(t);
}

bool Player::Play(const Rect& rect)
{
    if (!Setup(rect)) return false;
    size_t pos = header_.headerSize;
    bool ended = false, sound = true;
    // The subtraction cannot wrap: the header's size is at most size_, and pos grows by sizes that
    // were checked against the rest. Fewer than 8 bytes cannot hold a type and a size.
    while (size_ - pos >= 8) {
        const uint32 type = LoadU32LE(data_ + pos);
        const uint32 recordSize = LoadU32LE(data_ + pos + 4);
        // The minimum of 8 also makes the loop advance; a size of 0 would read the same record for
        // ever.
        if (recordSize < 8 || recordSize % 4 || recordSize > size_ - pos) {
            sound = false;
            break;
        }
        if (type == EMR_EOF) {
            ended = true;
            break;
        }
        // The reader is confined to this record's fields, so a field that is missing makes it fail
        // instead of reading on into the next record.
        ByteReader r(data_ + pos + 8, recordSize - 8);
        if (!Record(type, r, data_ + pos, recordSize)) {
            sound = false;
            break;
        }
        pos += recordSize;
    }
    Finish();
    // Bytes that run out without an end record count as damaged too, although everything before
    // was drawn.
    return sound && ended;
}

// ---------------------------------------------------------------- objects

void Player::Discard(HGdiObj object)
{
    // An object that still exists after a refused deletion is taken to be selected in the context,
    // and waits in pending_. One of no kind is already gone and needs no second try.
    if (!DeleteObject(object) && GetObjectKind(object) != GdiKind::None) pending_.push_back(object);
}

void Player::DeletePending()
{
    // The predicate does the deleting: an entry leaves the list when its deletion works or when
    // the object no longer exists, and otherwise stays for the next call.
    std::erase_if(pending_, [](HGdiObj o) { return DeleteObject(o) || GetObjectKind(o) == GdiKind::None; });
}

// Takes ownership of the object: it lands in the table or is deleted here. A null object, from a
// creation that failed, leaves the entry's former object in place.
void Player::Put(uint32 index, HGdiObj object)
{
    if (!object) return;
    if (index == 0 || index >= objects_.size()) {
        DeleteObject(object);
        return;
    }
    // A metafile may reuse an index without deleting first; the old object would otherwise be lost
    // to Finish.
    if (objects_[index]) Discard(objects_[index]);
    objects_[index] = object;
}

bool Player::Select(uint32 index)
{
    HGdiObj h;
    if (index & kEmfStockObjectBit) h = StockObjectOf(index & ~kEmfStockObjectBit);
    else if (index < objects_.size()) h = objects_[index];
    switch (GetObjectKind(h)) {
    case GdiKind::Pen: dc_.SelectObject(HPen{h.id}); break;
    case GdiKind::Brush: dc_.SelectObject(HBrush{h.id}); break;
    case GdiKind::Font: dc_.SelectObject(HFont{h.id}); break;
    // An empty entry, an index beyond the table or another kind of object changes nothing and is
    // not counted as damage.
    default: return true;
    }
    // The new selection may have released an object whose deletion was waiting.
    DeletePending();
    return true;
}

// Null when the index names no brush, on which Region skips the drawing.
HBrush Player::BrushOf(uint32 index) const
{
    HGdiObj h;
    if (index & kEmfStockObjectBit) h = StockObjectOf(index & ~kEmfStockObjectBit);
    else if (index < objects_.size()) h = objects_[index];
    return GetObjectKind(h) == GdiKind::Brush ? HBrush{h.id} : HBrush{};
}

bool Player::ExtPen(ByteReader& r)
{
    const uint32 index = r.U32LE();
    r.Skip(16); // a pattern bitmap: such pens draw in their colour
    const uint32 style = r.U32LE();
    const uint32 width = r.U32LE();
    const uint32 brushStyle = r.U32LE();
    const ColorRef color = r.U32LE();
    if (!r.Ok()) return false;
    // A null brush style makes a pen that draws nothing. Without the geometric bit the width is
    // not in logical units, so 0 is passed instead of the stored number.
    HPen pen = brushStyle == BS_NULL ? CreatePen(PS_NULL, 0, 0)
                                     : MakePen(style, (style & kPenGeometric) ? int64(width) : 0, color);
    Put(index, pen);
    return true;
}

BitmapResult Player::Bitmap(const uint8* record, size_t recordSize, uint32 offBmi, uint32 cbBmi,
                            uint32 offBits, uint32 cbBits, int32 scans, QImage& image, DibLayout& layout) const
{
    // The sums are made in 64 bits: in 32 bits an offset of 0xFFFFFFF0 and a length of 0x20 would
    // wrap to 0x10 and pass. Ranges outside the record are damage; a bitmap that lies inside it
    // but cannot be read is just skipped.
    if (uint64(offBmi) + cbBmi > recordSize || uint64(offBits) + cbBits > recordSize) return BitmapResult::Damaged;
    if (cbBmi < uint32(kDibHeaderSize)) return BitmapResult::Skip;
    // The header and colour table followed by the rows, as one packed bitmap.
    std::vector<uint8> packed(record + offBmi, record + offBmi + cbBmi);
    packed.insert(packed.end(), record + offBits, record + offBits + cbBits);
    DibFault fault = ParseDib(packed.data(), int64(packed.size()), layout);
    if (fault == DibFault::Truncated && scans > 0) {
        // Rows for a band of the bitmap only: read them as a bitmap of that many rows.
        const int32 height = int32(LoadU32LE(packed.data() + 8));
        // Rows are only ever taken away, and the sign, which tells top-down from bottom-up, is
        // kept: with 20 rows, 100 becomes 20 and -100 becomes -20. The 64-bit abs also copes with
        // the smallest int32.
        if (std::abs(int64(height)) > scans) {
            StoreU32LE(packed.data() + 8, uint32(height < 0 ? -scans : scans));
            fault = ParseDib(packed.data(), int64(packed.size()), layout);
        }
    }
    if (fault != DibFault::None) return BitmapResult::Skip;
    if (layout.bitsOffset < int64(cbBmi)) {
        // Padding after the colour table: the rows start where the table ends.
        packed.erase(packed.begin() + layout.bitsOffset, packed.begin() + cbBmi);
        if (ParseDib(packed.data(), int64(packed.size()), layout) != DibFault::None) return BitmapResult::Skip;
    } else if (layout.bitsOffset > int64(cbBmi)) {
        return BitmapResult::Skip; // the colour table runs into the rows
    }
    // Format_Indexed8 up to 8 bits per pixel (with the full colour table), Format_RGB32 above.
    image = DibToImage(packed.data(), layout);
    return image.isNull() ? BitmapResult::Skip : BitmapResult::Ok;
}

bool Player::PatternBrush(uint32 type, ByteReader& r, const uint8* record, size_t recordSize)
{
    const uint32 index = r.U32LE();
    const uint32 usage = r.U32LE();
    const uint32 offBmi = r.U32LE(), cbBmi = r.U32LE(), offBits = r.U32LE(), cbBits = r.U32LE();
    if (!r.Ok()) return false;
    // Checked before the usage, so that a damaged record stops the playing even when its brush
    // would be skipped.
    if (uint64(offBmi) + cbBmi > recordSize || uint64(offBits) + cbBits > recordSize) return false;
    // A skipped brush leaves the table entry as it was.
    if (usage != DIB_RGB_COLORS) return true;
    QImage image;
    DibLayout layout;
    const BitmapResult got = Bitmap(record, recordSize, offBmi, cbBmi, offBits, cbBits, 0, image, layout);
    if (got == BitmapResult::Damaged) return false;
    if (got != BitmapResult::Ok) return true;
    // A monochrome brush paints its 0 bits in the text colour and its 1 bits in the background
    // colour, whatever colours its table holds.
    const bool mono = type == EMR_CREATEMONOBRUSH && layout.bitsPerPixel == 1;
    if (mono && image.format() == QImage::Format_Indexed8) {
        image.setColorCount(2);
        // Index 0 becomes black and index 1 white, so the bits alone decide the pattern.
        image.setColor(0, 0xFF000000u);
        image.setColor(1, 0xFFFFFFFFu);
    }
    const HBitmap bitmap = CreateBitmapFromImage(image, mono);
    // Put takes over the brush; the bitmap remains this method's and is deleted next.
    Put(index, CreatePatternBrush(bitmap));
    DeleteObject(bitmap);
    return true;
}

// ---------------------------------------------------------------- drawing

bool Player::Poly(uint32 type, ByteReader& r)
{
    // Holds for the types Record sends here: the 32-bit ones are 2 to 6, the 16-bit ones 85 to 89.
    const bool small = type >= EMR_POLYBEZIER16;
    r.Skip(16); // bounds
    const uint32 count = r.U32LE();
    std::vector<Point> pts;
    // The points are read even when nothing can be drawn, so that damage is found regardless of
    // the transform.
    if (!r.Ok() || !ReadEmfPoints(r, count, small, pts)) return false;
    if (!visible_) return true;
    const int32 n = int32(pts.size());
    // The 16-bit types follow the same order 83 higher, so 86 becomes 3, a polygon.
    switch (small ? type - (EMR_POLYBEZIER16 - EMR_POLYBEZIER) : type) {
    case EMR_POLYBEZIER: dc_.PolyBezier(pts.data(), n); break;
    case EMR_POLYGON: dc_.Polygon(pts.data(), n); break;
    case EMR_POLYLINE: dc_.Polyline(pts.data(), n); break;
    case EMR_POLYBEZIERTO: dc_.PolyBezierTo(pts.data(), n); break;
    case EMR_POLYLINETO: dc_.PolylineTo(pts.data(), n); break;
    default: break;
    }
    return true;
}

bool Player::PolyPoly(uint32 type, ByteReader& r)
{
    const bool small = type == EMR_POLYPOLYLINE16 || type == EMR_POLYPOLYGON16;
    r.Skip(16);
    const uint32 polys = r.U32LE();
    const uint32 count = r.U32LE();
    // Each polygon needs a 4-byte count, which limits their number before the vector is made.
    if (!r.Ok() || polys > r.Remaining() / 4) return false;
    std::vector<int32> counts(polys);
    uint64 total = 0;
    for (int32& c : counts) {
        const uint32 v = r.U32LE();
        // Summed in 64 bits, so that large counts cannot wrap round to a small total.
        total += v;
        c = int32(std::min<uint32>(v, INT32_MAX));
    }
    std::vector<Point> pts;
    // With the total inside the point count, each polygon's points lie within pts, and the walk
    // below stays in range. Points left over are ignored.
    if (!r.Ok() || total > count || !ReadEmfPoints(r, count, small, pts)) return false;
    if (!visible_ || polys == 0) return true;
    if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16) {
        dc_.PolyPolygon(pts.data(), counts.data(), int32(polys));
    } else {
        // Each line is drawn by itself from where the one before ended: counts of 3 and 4 start at
        // points 0 and 3.
        size_t at = 0;
        for (int32 c : counts) {
            dc_.Polyline(pts.data() + at, c);
            at += size_t(c);
        }
    }
    return true;
}

bool Player::Region(uint32 type, ByteReader& r)
{
    r.Skip(16); // bounds
    const uint32 bytes = r.U32LE();
    uint32 brush = 0;
    Size stroke;
    // The extra fields stand between the byte count and the region data, so they must be read
    // before ReadRegionData.
    if (type == EMR_FILLRGN || type == EMR_FRAMERGN) brush = r.U32LE();
    if (type == EMR_FRAMERGN) {
        stroke.cx = r.I32LE();
        stroke.cy = r.I32LE();
    }
    std::vector<Rect> rects;
    if (!r.Ok() || !ReadRegionData(r, bytes, rects)) return false;
    if (!visible_) return true;
    const HRgn region = CreateRegionFrom(RectsRegion(rects));
    switch (type) {
    case EMR_FILLRGN:
        // Without a usable brush nothing is drawn, but the region is still deleted below.
        if (HBrush b = BrushOf(brush)) dc_.FillRgn(region, b);
        break;
    case EMR_FRAMERGN:
        if (HBrush b = BrushOf(brush)) dc_.FrameRgn(region, b, std::clamp(stroke.cx, 0, 1 << 16), std::clamp(stroke.cy, 0, 1 << 16));
        break;
    case EMR_INVERTRGN: dc_.InvertRgn(region); break;
    default: dc_.PaintRgn(region); break;
    }
    DeleteObject(region);
    return true;
}

// Goes back to the clip the context had before the playing; a null region stands for no clip.
void Player::ResetClip() { dc_.SelectClipRgn(hadClip_ ? initialClip_ : HRgn{}); }

bool Player::ClipRegion(ByteReader& r)
{
    const uint32 bytes = r.U32LE();
    const uint32 mode = r.U32LE();
    if (!r.Ok()) return false;
    // A record without region data asks for the default clip, which here is the caller's; with
    // other modes there is nothing to combine.
    if (bytes == 0) {
        if (mode == RGN_COPY) ResetClip();
        return true;
    }
    std::vector<Rect> rects;
    if (!ReadRegionData(r, bytes, rects)) return false;
    if (mode < RGN_AND || mode > RGN_COPY) return true;
    // The region is in the reference device's pixels: it goes through the frame mapping and the
    // context's own transforms only.
    const QTransform toDevice = frameToRect_ * callerWorld_ * dc_.GetPageTransform();
    const HRgn region = CreateRegionFrom(MapRects(rects, toDevice));
    // A copied region replaces what the metafile clipped before, but not the caller's clip: that
    // is put back first and then intersected with the new region.
    if (mode == RGN_COPY) {
        ResetClip();
        dc_.ExtSelectClipRgn(region, RGN_AND);
    } else {
        dc_.ExtSelectClipRgn(region, int32(mode));
    }
    DeleteObject(region);
    return true;
}

bool Player::Text(uint32 type, ByteReader& r, const uint8* record, size_t recordSize)
{
    r.Skip(16); // bounds
    r.U32LE();  // graphics mode: text never mirrors here, in either mode
    r.Skip(8);  // scales of the compatible mode
    const int32 x = r.I32LE(), y = r.I32LE();
    const uint32 chars = r.U32LE();
    const uint32 offString = r.U32LE();
    const uint32 options = r.U32LE();
    const Rect rect = ReadEmfRect(r);
    const uint32 offDx = r.U32LE();
    if (!r.Ok()) return false;
    const bool wide = type == EMR_EXTTEXTOUTW;
    // In 64 bits the products cannot overflow, whatever the character count.
    const uint64 stringBytes = uint64(chars) * (wide ? 2 : 1);
    const uint64 dxBytes = uint64(chars) * ((options & ETO_PDY) ? 8 : 4);
    // Offsets count from the record's start, so one below 8 would point into its type and size. An
    // empty string has no use for its offset, which is then not checked.
    if (chars > 0 && (offString < 8 || offString + stringBytes > recordSize)) return false;
    if (offDx != 0 && chars > 0 && (offDx < 8 || offDx + dxBytes > recordSize)) return false;
    if (!visible_ || (options & ETO_GLYPH_INDEX)) return true; // glyph numbers of another font
    std::vector<int32> dx;
    if (offDx != 0 && chars > 0) {
        // With ETO_PDY each character has two distances: 3 characters give 24 bytes, or 6 values.
        dx.resize(size_t(dxBytes / 4));
        for (size_t i = 0; i < dx.size(); ++i) dx[i] = int32(LoadU32LE(record + offDx + 4 * i));
    }
    const uint32 used = options & (ETO_OPAQUE | ETO_CLIPPED | ETO_PDY);
    // The rectangle matters only for filling or clipping; otherwise the context gets none.
    const Rect* box = (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &rect : nullptr;
    const int32 n = int32(std::min<uint32>(chars, INT32_MAX));
    if (wide) {
        std::u16string text(size_t(n), u'\0');
        // Nothing requires the offset to be even, so the characters are loaded one at a time and
        // not through a char16_t pointer.
        for (int32 i = 0; i < n; ++i) text[size_t(i)] = char16_t(LoadU16LE(record + offString + 2 * size_t(i)));
        dc_.ExtTextOutW(x, y, used, box, text.data(), n, dx.empty() ? nullptr : dx.data());
    } else {
        const char* text = reinterpret_cast<const char*>(record + offString);
        // With no characters the offset was not checked, so an empty literal stands in for the
        // pointer into the record.
        dc_.ExtTextOut(x, y, used, box, n ? text : "", n, dx.empty() ? nullptr : dx.data());
    }
    return true;
}

// Brings four record layouts into one set of variables, fetches the bitmap and finds the top row
// of the source in it. The reads follow the stored order of the fields, and the comma operator
// keeps it within a line.
bool Player::Blit(uint32 type, ByteReader& r, const uint8* record, size_t recordSize)
{
    r.Skip(16); // bounds
    int32 xDest = 0, yDest = 0, cxDest = 0, cyDest = 0, xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    uint32 rop = SRCCOPY, usage = 0, offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0;
    int32 scans = 0, startScan = 0;
    if (type == EMR_BITBLT || type == EMR_STRETCHBLT) {
        xDest = r.I32LE(), yDest = r.I32LE(), cxDest = r.I32LE(), cyDest = r.I32LE();
        rop = r.U32LE();
        xSrc = r.I32LE(), ySrc = r.I32LE();
        r.Skip(24); // the source's transform
        r.U32LE();  // the source's background colour
        usage = r.U32LE();
        offBmi = r.U32LE(), cbBmi = r.U32LE(), offBits = r.U32LE(), cbBits = r.U32LE();
        // A plain bit block has no source size of its own, so it is copied at the size of the
        // destination; the stretching record overrides this with two more fields.
        cxSrc = cxDest, cySrc = cyDest;
        if (type == EMR_STRETCHBLT) cxSrc = r.I32LE(), cySrc = r.I32LE();
    } else {
        xDest = r.I32LE(), yDest = r.I32LE();
        xSrc = r.I32LE(), ySrc = r.I32LE(), cxSrc = r.I32LE(), cySrc = r.I32LE();
        offBmi = r.U32LE(), cbBmi = r.U32LE(), offBits = r.U32LE(), cbBits = r.U32LE();
        usage = r.U32LE();
        if (type == EMR_STRETCHDIBITS) {
            rop = r.U32LE();
            cxDest = r.I32LE(), cyDest = r.I32LE();
        } else {
            startScan = r.I32LE();
            scans = r.I32LE();
            // This record gives the size once, for source and destination alike.
            cxDest = cxSrc, cyDest = cySrc;
        }
    }
    if (!r.Ok()) return false;
    if (cbBmi == 0) {
        // No bitmap: an operation on the brush and the destination alone.
        if (visible_) dc_.PatBlt(xDest, yDest, cxDest, cyDest, rop);
        return true;
    }
    QImage image;
    DibLayout layout;
    // Only EMR_SETDIBITSTODEVICE passes a row count, which lets Bitmap accept a band of the
    // picture. A negative count becomes 0, which means no band.
    const BitmapResult got = Bitmap(record, recordSize, offBmi, cbBmi, offBits, cbBits,
                                    type == EMR_SETDIBITSTODEVICE ? std::max(0, scans) : 0, image, layout);
    if (got == BitmapResult::Damaged) return false;
    // Bitmaps that cannot be read or that use palette indices are passed over without ending the
    // playing.
    if (got != BitmapResult::Ok || usage != DIB_RGB_COLORS || !visible_) return true;
    int64 top = ySrc;
    if (type == EMR_STRETCHDIBITS || type == EMR_SETDIBITSTODEVICE) {
        // Rows count from the bottom in bottom-up bitmaps; a band starts at its first scan line.
        int64 from = ySrc;
        if (type == EMR_SETDIBITSTODEVICE && layout.height == scans) from -= startScan;
        top = layout.topDown ? from : int64(layout.height) - from - cySrc;
    } else if ((int64(xSrc) + cxSrc > layout.width || int64(ySrc) + cySrc > layout.height) &&
               int64(std::abs(int64(cxSrc))) == layout.width && int64(std::abs(int64(cySrc))) == layout.height) {
        // The bitmap holds just the source rectangle.
        xSrc = 0;
        top = 0;
    }
    dc_.StretchDIBits(xDest, yDest, cxDest, cyDest, xSrc, ClampToInt32(top),
                      cxSrc, cySrc, image, rop);
    return true;
}

// ---------------------------------------------------------------- records

bool Player::Record(uint32 type, ByteReader& r, const uint8* record, size_t recordSize)
{
    // Cases with fields read them and check r.Ok() before they act, so a record that is too short
    // changes nothing. Keep that order when adding one.
    switch (type) {
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16:
        return Poly(type, r);
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16:
        return PolyPoly(type, r);

    case EMR_SETWINDOWEXTEX: case EMR_SETWINDOWORGEX: case EMR_SETVIEWPORTEXTEX: case EMR_SETVIEWPORTORGEX: {
        const int32 a = r.I32LE(), b = r.I32LE();
        if (!r.Ok()) return false;
        // The metafile's mapping is kept in meta_ and worked out with the reference device; the
        // context's own page mapping is not touched.
        if (type == EMR_SETWINDOWEXTEX) meta_.page.SetWindowExt({a, b}, reference_);
        else if (type == EMR_SETVIEWPORTEXTEX) meta_.page.SetViewportExt({a, b}, reference_);
        else if (type == EMR_SETWINDOWORGEX) meta_.page.SetWindowOrg({a, b});
        else meta_.page.SetViewportOrg({a, b});
        Apply();
        return true;
    }
    case EMR_SCALEVIEWPORTEXTEX: case EMR_SCALEWINDOWEXTEX: {
        const int32 xn = r.I32LE(), xd = r.I32LE(), yn = r.I32LE(), yd = r.I32LE();
        if (!r.Ok()) return false;
        if (type == EMR_SCALEWINDOWEXTEX) meta_.page.ScaleWindowExt(xn, xd, yn, yd, reference_);
        else meta_.page.ScaleViewportExt(xn, xd, yn, yd, reference_);
        Apply();
        return true;
    }
    case EMR_SETMAPMODE: {
        const int32 mode = r.I32LE();
        if (!r.Ok()) return false;
        meta_.page.SetMode(mode, reference_);
        Apply();
        return true;
    }
    case EMR_SETWORLDTRANSFORM: case EMR_MODIFYWORLDTRANSFORM: {
        const QTransform x = ReadXform(r);
        // The setting record has no mode field; reading one would make a sound record fail.
        const uint32 mode = type == EMR_SETWORLDTRANSFORM ? uint32(MWT_SET) : r.U32LE();
        if (!r.Ok()) return false;
        QTransform next = meta_.world;
        switch (mode) {
        case MWT_IDENTITY: next = QTransform(); break;
        // The left factor works first. With a world that doubles and an x that adds 10, point 1
        // goes to (1 + 10) * 2 = 22 here and to 1 * 2 + 10 = 12 with the right multiplication.
        case MWT_LEFTMULTIPLY: next = x * meta_.world; break;
        case MWT_RIGHTMULTIPLY: next = meta_.world * x; break;
        case MWT_SET: next = x; break;
        default: return true;
        }
        // A transform that cannot be used leaves the one before in force.
        if (IsUsableWorldTransform(next)) {
            meta_.world = next;
            Apply();
        }
        return true;
    }
    case EMR_SAVEDC:
        // Pushed only when the context has saved too, so that both stacks stay equally deep.
        if (dc_.SaveDC() > 0) saved_.push_back(meta_);
        return true;
    case EMR_RESTOREDC: {
        const int32 relative = r.I32LE();
        if (!r.Ok()) return false;
        // Only the metafile's own saved states can be restored.
        if (relative < 0 && uint64(-int64(relative)) <= saved_.size()) {
            // With 3 saved states and -2, back is 2: the context goes back two levels, meta_
            // becomes saved_[1], and one entry remains.
            const size_t back = size_t(-int64(relative));
            dc_.RestoreDC(-int32(back));
            meta_ = saved_[saved_.size() - back];
            saved_.resize(saved_.size() - back);
            // Also brings visible_ up to date, which is not part of the saved state.
            Apply();
        }
        return true;
    }

    case EMR_SETBKMODE: case EMR_SETPOLYFILLMODE: case EMR_SETROP2: case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN: case EMR_SETTEXTCOLOR: case EMR_SETBKCOLOR: case EMR_SETARCDIRECTION: {
        const uint32 v = r.U32LE();
        if (!r.Ok()) return false;
        switch (type) {
        case EMR_SETBKMODE: dc_.SetBkMode(int32(v)); break;
        case EMR_SETPOLYFILLMODE: dc_.SetPolyFillMode(int32(v)); break;
        case EMR_SETROP2: dc_.SetROP2(int32(v)); break;
        case EMR_SETSTRETCHBLTMODE: dc_.SetStretchBltMode(int32(v)); break;
        // Other bits of the stored alignment are dropped before they reach the context.
        case EMR_SETTEXTALIGN: dc_.SetTextAlign(v & (TA_UPDATECP | TA_HORZ_MASK | TA_VERT_MASK)); break;
        case EMR_SETTEXTCOLOR: dc_.SetTextColor(v); break;
        case EMR_SETBKCOLOR: dc_.SetBkColor(v); break;
        default: dc_.SetArcDirection(int32(v)); break;
        }
        return true;
    }

    case EMR_SELECTOBJECT: {
        const uint32 index = r.U32LE();
        return r.Ok() && Select(index);
    }
    case EMR_DELETEOBJECT: {
        const uint32 index = r.U32LE();
        if (!r.Ok()) return false;
        // Stock object numbers have the top bit set and so lie beyond the table, which has at most
        // 65535 entries.
        if (index > 0 && index < objects_.size() && objects_[index]) {
            Discard(objects_[index]);
            // Cleared even if the object is still waiting in pending_, so that it has one owner
            // and the index can be used again.
            objects_[index] = {};
        }
        return true;
    }
    case EMR_CREATEPEN: {
        const uint32 index = r.U32LE();
        const uint32 style = r.U32LE();
        const int32 width = r.I32LE();
        r.I32LE(); // the unused height of the width
        const ColorRef color = r.U32LE();
        if (!r.Ok()) return false;
        Put(index, MakePen(style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK), width, color));
        return true;
    }
    case EMR_EXTCREATEPEN: return ExtPen(r);
    case EMR_CREATEBRUSHINDIRECT: {
        const uint32 index = r.U32LE();
        const uint32 style = r.U32LE();
        const ColorRef color = r.U32LE();
        const uint32 hatch = r.U32LE();
        if (!r.Ok()) return false;
        // Other brush styles are skipped and leave their entry as it was. The hatch number is
        // limited to the last known pattern.
        if (style == BS_SOLID || style == BS_NULL || style == BS_HATCHED)
            Put(index, CreateBrushIndirect(LogBrush{style, color & 0x00FFFFFFu, int32(std::min<uint32>(hatch, HS_DIAGCROSS))}));
        return true;
    }
    case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT: return PatternBrush(type, r, record, recordSize);
    case EMR_EXTCREATEFONTINDIRECTW: {
        const uint32 index = r.U32LE();
        LogFont lf;
        lf.height = r.I32LE();
        lf.width = r.I32LE();
        lf.escapement = r.I32LE();
        lf.orientation = r.I32LE();
        lf.weight = std::clamp(r.I32LE(), 0, 1000);
        ReadLogFontFlags(r, lf);
        QString face;
        for (int i = 0; i < 32; ++i) {
            const char16_t c = char16_t(r.U16LE());
            // The rest of the name field is not read: nothing behind the terminating zero is used.
            if (c == 0) break;
            face += QChar(c);
        }
        if (!r.Ok()) return false;
        // One byte less than the field holds, which leaves room for the closing zero.
        const std::string name = ToCp1252(face).substr(0, sizeof lf.faceName - 1);
        std::copy(name.begin(), name.end(), lf.faceName);
        // Heights beyond any page are of no use and only cost time.
        lf.height = std::clamp(lf.height, -(1 << 24), 1 << 24);
        lf.width = std::clamp(lf.width, -(1 << 24), 1 << 24);
        Put(index, CreateFontIndirect(lf));
        return true;
    }

    case EMR_MOVETOEX: case EMR_LINETO: case EMR_OFFSETCLIPRGN: case EMR_SETBRUSHORGEX: {
        const int32 x = r.I32LE(), y = r.I32LE();
        if (!r.Ok()) return false;
        if (type == EMR_MOVETOEX) dc_.MoveTo(x, y);
        else if (type == EMR_LINETO) {
            // An undrawable line still moves the current position, so that the next one starts
            // where the metafile expects.
            if (visible_) dc_.LineTo(x, y);
            else dc_.MoveTo(x, y);
        } else if (type == EMR_OFFSETCLIPRGN) dc_.OffsetClipRgn(x, y);
        // The brush origin is left as the context has it: patterns stay aligned to its pixels.
        return true;
    }
    case EMR_SETPIXELV: {
        const int32 x = r.I32LE(), y = r.I32LE();
        const ColorRef color = r.U32LE();
        if (!r.Ok()) return false;
        if (visible_) dc_.SetPixel(x, y, color);
        return true;
    }
    case EMR_EXCLUDECLIPRECT: case EMR_INTERSECTCLIPRECT: {
        const Rect c = ReadEmfRect(r);
        if (!r.Ok()) return false;
        if (type == EMR_EXCLUDECLIPRECT) dc_.ExcludeClipRect(c.left, c.top, c.right, c.bottom);
        else dc_.IntersectClipRect(c.left, c.top, c.right, c.bottom);
        return true;
    }
    case EMR_ELLIPSE: case EMR_RECTANGLE: {
        const Rect b = ReadEmfRect(r);
        if (!r.Ok()) return false;
        if (!visible_) return true;
        if (type == EMR_ELLIPSE) dc_.Ellipse(b.left, b.top, b.right, b.bottom);
        else dc_.Rectangle(b.left, b.top, b.right, b.bottom);
        return true;
    }
    case EMR_ROUNDRECT: {
        const Rect b = ReadEmfRect(r);
        const int32 w = r.I32LE(), h = r.I32LE();
        if (!r.Ok()) return false;
        if (visible_) dc_.RoundRect(b.left, b.top, b.right, b.bottom, w, h);
        return true;
    }
    case EMR_ARC: case EMR_CHORD: case EMR_PIE: {
        const Rect b = ReadEmfRect(r);
        const int32 xs = r.I32LE(), ys = r.I32LE(), xe = r.I32LE(), ye = r.I32LE();
        if (!r.Ok()) return false;
        if (!visible_) return true;
        if (type == EMR_ARC) dc_.Arc(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
        else if (type == EMR_CHORD) dc_.Chord(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
        else dc_.Pie(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
        return true;
    }

    case EMR_BEGINPATH: dc_.BeginPath(); return true;
    case EMR_ENDPATH: dc_.EndPath(); return true;
    case EMR_CLOSEFIGURE: dc_.CloseFigure(); return true;
    case EMR_ABORTPATH: dc_.AbortPath(); return true;
    case EMR_FLATTENPATH: dc_.FlattenPath(); return true;
    case EMR_FILLPATH: case EMR_STROKEANDFILLPATH: case EMR_STROKEPATH:
        // Filling or stroking would use up the path; when it cannot be drawn it is dropped, so
        // that it does not linger for later records.
        if (!visible_) dc_.AbortPath();
        else if (type == EMR_FILLPATH) dc_.FillPath();
        else if (type == EMR_STROKEPATH) dc_.StrokePath();
        else dc_.StrokeAndFillPath();
        return true;
    case EMR_SELECTCLIPPATH: {
        const uint32 mode = r.U32LE();
        if (!r.Ok()) return false;
        // As in ClipRegion, copying means the caller's clip intersected with the new shape.
        if (mode == RGN_COPY) {
            ResetClip();
            dc_.SelectClipPath(RGN_AND);
        } else {
            dc_.SelectClipPath(int32(mode));
        }
        return true;
    }

    case EMR_FILLRGN: case EMR_FRAMERGN: case EMR_INVERTRGN: case EMR_PAINTRGN: return Region(type, r);
    case EMR_EXTSELECTCLIPRGN: return ClipRegion(r);
    case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_SETDIBITSTODEVICE: case EMR_STRETCHDIBITS:
        // Bitmaps and texts need the whole record, because their offsets count from its start.
        return Blit(type, r, record, recordSize);
    case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: return Text(type, r, record, recordSize);

    default:
        // The header again, comments, palettes, colour management and records of drawing this
        // program never makes: skipped.
        return true;
    }
}

} // namespace

bool PlayEnhMetaFileBits(Dc& dc, const uint8* data, size_t size, const Rect& rect)
{
    EmfHeader header;
    if (!ParseEmfHeader(data, size, header)) return false;
    // Bytes after the length the header states are not played. The length is at least the header's
    // size, on which the loop in Play relies.
    const size_t length = EmfLength(data, size);
    Player player(dc, data, length, header);
    return player.Play(rect);
}

} // namespace plat
