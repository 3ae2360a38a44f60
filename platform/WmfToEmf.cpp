// Windows metafiles translated record by record into enhanced metafiles.
#include "platform/ByteCodec.h"
#include "platform/Cp1252.h"
#include "platform/EmfWriter.h"
#include "platform/Wmf.h"

#include <algorithm>
#include <cstring>

namespace plat {

// Clears the output first, so a failed read leaves a header of zeros. The fields are read one by
// one because the 32-bit ones stand at bytes 6 and 12 of the file, while a struct in memory is
// normally padded to align them.
bool ReadWmfHeader(const uint8* data, size_t size, WmfHeader& out)
{
    out = WmfHeader{};
    if (!data || size < kWmfHeaderSize) return false;
    ByteReader r(data, size);
    out.type = r.U16LE();
    out.headerWords = r.U16LE();
    out.version = r.U16LE();
    out.sizeWords = r.U32LE();
    out.objects = r.U16LE();
    out.maxRecordWords = r.U32LE();
    out.members = r.U16LE();
    return r.Ok();
}

// Stores the fields at the offsets ReadWmfHeader takes them from. The caller must provide
// kWmfHeaderSize (18) bytes.
void WriteWmfHeader(const WmfHeader& h, uint8* out)
{
    StoreU16LE(out, h.type);
    StoreU16LE(out + 2, h.headerWords);
    StoreU16LE(out + 4, h.version);
    StoreU32LE(out + 6, h.sizeWords);
    StoreU16LE(out + 10, h.objects);
    StoreU32LE(out + 12, h.maxRecordWords);
    StoreU16LE(out + 16, h.members);
}

bool ReadWmfPlaceable(const uint8* data, size_t size, WmfPlaceable& out)
{
    out = WmfPlaceable{};
    // The size test comes before the key is loaded, as the load reads four bytes.
    if (!data || size < kWmfPlaceableSize || LoadU32LE(data) != kWmfPlaceableKey) return false;
    // The box starts at byte 6, after the 4-byte key and a 2-byte field that is passed over. Four
    // box values and the units take 10 bytes; bytes 16 to 21 are not read.
    ByteReader r(data + 6, 10);
    out.left = r.I16LE();
    out.top = r.I16LE();
    out.right = r.I16LE();
    out.bottom = r.I16LE();
    out.unitsPerInch = r.U16LE();
    return r.Ok();
}

namespace {

// Record functions.
enum : uint16 {
    // The end record never reaches Translator::Record: both record walks test for it themselves.
    META_EOF = 0x0000,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_RESTOREDC = 0x0127,
    META_INVERTREGION = 0x012A,
    META_PAINTREGION = 0x012B,
    META_SELECTCLIPREGION = 0x012C,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_OFFSETWINDOWORG = 0x020F,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_OFFSETCLIPRGN = 0x0220,
    META_FILLREGION = 0x0228,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_FRAMEREGION = 0x0429,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_SETDIBTODEV = 0x0D33,
    META_STRETCHDIB = 0x0F43,
    META_CREATEPALETTE = 0x00F7,
    META_SAVEDC = 0x001E,
};

// Records start after the header, whose own size in words it gives (never under 18 bytes).
size_t FirstRecord(const WmfHeader& header)
{
    // A header of 9 words gives byte 18 and one of 12 words byte 24; a size of 0 still gives 18,
    // so the walk cannot start inside the header.
    return std::max<size_t>(kWmfHeaderSize, size_t(header.headerWords) * 2);
}

} // namespace

// Both record walks depend on this check. A size of at least 3 words means that the position
// always moves forward and that the parameter length, words * 2 - 6, is never negative. When the
// size is refused, the outputs have already been set, so they mean something only after true.
bool ReadWmfRecordHead(const uint8* data, size_t size, size_t pos, uint32& words, uint16& function)
{
    // Testing pos > size first keeps the unsigned subtraction from wrapping round.
    if (!data || pos > size || size - pos < 6) return false;
    words = LoadU32LE(data + pos);
    function = LoadU16LE(data + pos + 4);
    // Halving the bytes left, rather than doubling words, avoids a 32-bit overflow for huge sizes.
    return words >= 3 && words <= (size - pos) / 2;
}

// Trusts the records rather than the header's total size. With an 18-byte header, one record of 5
// words and an end record of 3, the result is 18 + 10 + 6 = 34.
size_t WmfLengthThroughEnd(const uint8* data, size_t size)
{
    WmfHeader header;
    if (!ReadWmfHeader(data, size, header)) return 0;
    uint32 words = 0;
    uint16 function = 0;
    for (size_t pos = FirstRecord(header); ReadWmfRecordHead(data, size, pos, words, function);
         pos += size_t(words) * 2) {
        if (function == META_EOF) return pos + size_t(words) * 2;
    }
    return 0;
}

namespace {

// Window values are kept within +-2^30, far beyond any 16-bit picture.
int32 ClampWindow(int64 v) { return int32(std::clamp<int64>(v, -(int64(1) << 30), int64(1) << 30)); }

// One pixel at 96 dots per inch, in 0.01 mm.
constexpr double kHundredthsPerPixel = 2540.0 / 96.0;

// Carries the state of one translation: the object table, the current window and its saved copies,
// and the writer that collects the output. Run sets up the picture and passes each record to
// Record, which appends the matching enhanced records. The input bytes are only borrowed and must
// outlive the object.
class Translator {
public:
    Translator(const uint8* data, size_t size, const MetaFilePict& picture, const WmfHeader& header)
        : data_(data), size_(size), header_(header), picture_(picture),
          out_(Rect{0, 0, picture.xExt, picture.yExt}, Size{Side(picture.xExt), Side(picture.yExt)},
               Size{Side(picture.xExt) * 10, Side(picture.yExt) * 10})
    {
    }
    std::vector<uint8> Run();

private:
    // Region and Other entries take up a place in the table but have no object in the enhanced
    // metafile. Region entries keep their rectangles here instead; Other stands for objects that
    // are not translated.
    enum class Kind { Free, Pen, Brush, Font, Region, Other };
    struct Slot {
        Kind kind = Kind::Free;
        std::vector<Rect> rects; // a region's rectangles, logical units
    };
    // The window is tracked here as well as written out, because offsets and scales need the
    // current values and DeviceRects maps through them. Neither extent may be 0, since DeviceRects
    // divides by both.
    struct Window {
        Point org;
        Size ext;
    };

    // The lower bound keeps a side from being 0. The upper bound, 2^26, lets the constructor
    // multiply by 10 without overflow: 671,088,640 still fits in an int32.
    static int32 Side(int32 v) { return std::clamp(std::abs(v), 1, 1 << 26); }
    // False means that the parameters were too short or inconsistent and ends the picture. A
    // record that is merely skipped returns true.
    bool Record(uint16 function, ByteReader& r, uint32 words);
    int32 Take(Kind kind);
    void SetWindow();
    std::vector<Rect> DeviceRects(const std::vector<Rect>& rects) const;
    bool Text(ByteReader& r, bool ext);
    bool Bitmap(uint16 function, ByteReader& r, uint32 words);
    bool Region(ByteReader& r);
    // Null for an index beyond the table or an entry of another kind. The pointer stays good while
    // the table keeps its size, which is fixed once Run has assigned it.
    const Slot* SlotOf(uint16 index, Kind kind) const
    {
        return index < slots_.size() && slots_[index].kind == kind ? &slots_[index] : nullptr;
    }

    const uint8* data_;
    size_t size_;
    WmfHeader header_;
    MetaFilePict picture_;
    EmfWriter out_;
    std::vector<Slot> slots_;
    Window window_;
    // One entry for each save not yet restored, kept in step with the EMR_SAVEDC records written.
    std::vector<Window> saved_;
};

// Returns the lowest free entry, as records refer to objects by the places this rule gives them.
// With entries 0 to 2 in use and 1 deleted, the next object gets 1. An object's handle in the
// enhanced metafile is its entry + 1, because handle 0 there stands for the metafile itself.
int32 Translator::Take(Kind kind)
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].kind == Kind::Free) {
            slots_[i] = Slot{kind, {}};
            return int32(i);
        }
    return -1; // the table is full: the object is not made
}

// Writes origin and extent together, so every change of the tracked window goes out through this
// one place.
void Translator::SetWindow()
{
    out_.Fields(EMR_SETWINDOWORGEX, {window_.org.x, window_.org.y});
    out_.Fields(EMR_SETWINDOWEXTEX, {window_.ext.cx, window_.ext.cy});
}

// Logical rectangles in the reference device's pixels (0.01 mm over the frame).
std::vector<Rect> Translator::DeviceRects(const std::vector<Rect>& rects) const
{
    // With origin 0, extent 1000 and a frame of 5000, the value 250 maps to 250 * 5000 / 1000 =
    // 1250. The clamp comes before the conversion, because converting a double outside int32's
    // range is undefined.
    auto map = [](int64 v, int64 org, int64 ext, int64 frame) {
        const double d = double(v - org) * double(frame) / double(ext);
        return int32(std::clamp(std::round(d), -1e9, 1e9));
    };
    std::vector<Rect> out;
    out.reserve(rects.size());
    for (const Rect& r : rects) {
        Rect d{map(r.left, window_.org.x, window_.ext.cx, picture_.xExt), map(r.top, window_.org.y, window_.ext.cy, picture_.yExt),
               map(r.right, window_.org.x, window_.ext.cx, picture_.xExt),
               map(r.bottom, window_.org.y, window_.ext.cy, picture_.yExt)};
        // A negative extent flips the picture and swaps a rectangle's edges, so they are put back
        // in order.
        d.Normalize();
        out.push_back(d);
    }
    return out;
}

// Reads both text records, whose layouts differ: the extended one has position, count, options and
// perhaps a rectangle before the text and advances after it, while the plain one has the count
// first and the position after the text.
bool Translator::Text(ByteReader& r, bool ext)
{
    int32 x = 0, y = 0, count = 0;
    uint32 options = 0;
    Rect rect;
    if (ext) {
        y = r.I16LE();
        x = r.I16LE();
        count = r.I16LE();
        options = r.U16LE();
        // The rectangle is present only when one of these options is set; reading it otherwise
        // would eat into the text.
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            rect.left = r.I16LE();
            rect.top = r.I16LE();
            rect.right = r.I16LE();
            rect.bottom = r.I16LE();
        }
    } else {
        count = r.I16LE();
    }
    // Checked before the string is allocated: a negative count would turn into a huge size.
    if (!r.Ok() || count < 0 || size_t(count) > r.Remaining()) return false;
    std::string text(size_t(count), '\0');
    r.Bytes(text.data(), text.size());
    // Text is padded to whole words: 5 characters take 6 bytes, and what follows starts after the
    // pad byte.
    if (count % 2) r.Skip(1);
    std::vector<int32> advances;
    if (ext) {
        // Advances follow the text when the record has room for them.
        if (r.Remaining() >= size_t(count) * 2) {
            advances.resize(size_t(count));
            for (int32& a : advances) a = r.I16LE();
        }
    } else {
        y = r.I16LE();
        x = r.I16LE();
    }
    if (!r.Ok()) return false;
    out_.TextA(x, y, text, options & (ETO_OPAQUE | ETO_CLIPPED), rect, advances);
    return true;
}

// Reads the four bitmap records into one set of source and destination values, then writes the
// enhanced record that fits. Whatever is left after the parameters is the bitmap itself.
bool Translator::Bitmap(uint16 function, ByteReader& r, uint32 words)
{
    // Without a bitmap the record has one more parameter word and nothing after it.
    const bool none = words == uint32(function >> 8) + 3;
    uint32 rop = SRCCOPY;
    int32 xSrc = 0, ySrc = 0, wSrc = 0, hSrc = 0, xDst = 0, yDst = 0, wDst = 0, hDst = 0;
    int32 startScan = 0, scans = 0;
    switch (function) {
    case META_DIBBITBLT:
        rop = r.U32LE();
        ySrc = r.I16LE(), xSrc = r.I16LE();
        // The extra word stands between the source and destination values, so it must be passed
        // over here for the rest to line up.
        if (none) r.Skip(2);
        hDst = r.I16LE(), wDst = r.I16LE(), yDst = r.I16LE(), xDst = r.I16LE();
        // This record copies without scaling and stores one size, which serves for source and
        // destination.
        wSrc = wDst, hSrc = hDst;
        break;
    case META_DIBSTRETCHBLT:
        rop = r.U32LE();
        hSrc = r.I16LE(), wSrc = r.I16LE(), ySrc = r.I16LE(), xSrc = r.I16LE();
        if (none) r.Skip(2);
        hDst = r.I16LE(), wDst = r.I16LE(), yDst = r.I16LE(), xDst = r.I16LE();
        break;
    case META_STRETCHDIB:
        rop = r.U32LE();
        r.U16LE(); // colour usage
        hSrc = r.I16LE(), wSrc = r.I16LE(), ySrc = r.I16LE(), xSrc = r.I16LE();
        hDst = r.I16LE(), wDst = r.I16LE(), yDst = r.I16LE(), xDst = r.I16LE();
        break;
    default: // META_SETDIBTODEV
        r.U16LE(); // colour usage
        scans = r.U16LE(), startScan = r.U16LE();
        ySrc = r.I16LE(), xSrc = r.I16LE();
        hSrc = r.I16LE(), wSrc = r.I16LE(), yDst = r.I16LE(), xDst = r.I16LE();
        break;
    }
    if (!r.Ok()) return false;
    // The sums are of values read as 16 bits, so they cannot overflow an int32.
    const Rect dest{xDst, yDst, xDst + wDst, yDst + hDst};
    if (none || (function != META_STRETCHDIB && function != META_SETDIBTODEV && r.Remaining() == 0)) {
        // With no bitmap the blit goes out with empty bits, for operations that paint without a
        // source.
        out_.Blt(dest, Point{xSrc, ySrc}, dest.GetSize(), {}, rop);
        return true;
    }
    const std::span<const uint8> dib = r.View(r.Remaining());
    const std::vector<uint8> bits(dib.begin(), dib.end());
    switch (function) {
    case META_SETDIBTODEV:
        // This call takes a destination point but no size, as the bitmap is drawn unscaled;
        // startScan and scans tell which of its rows the record holds.
        out_.SetDIBitsToDevice(Point{xDst, yDst}, Rect{xSrc, ySrc, xSrc + wSrc, ySrc + hSrc}, startScan, scans, bits);
        break;
    case META_STRETCHDIB:
        out_.StretchDIBits(dest, Rect{xSrc, ySrc, xSrc + wSrc, ySrc + hSrc}, bits, rop);
        break;
    default:
        // The DIB blits count source rows from the top of the bitmap, as the stretch-DIB record
        // does from its bottom.
        out_.Blt(dest, Point{xSrc, ySrc}, Size{wSrc, hSrc}, bits, rop);
        break;
    }
    return true;
}

// A region object: a header of 10 words with the bounding box, then scans {count, top, bottom,
// count / 2 pairs of left and right, count}.
bool Translator::Region(ByteReader& r)
{
    // These 10 bytes, the scan count and the 10 bytes after it put the first scan at byte 22 of
    // the parameters.
    r.Skip(2 + 2 + 4 + 2); // next in chain, object type, object count, region size
    const int32 scanCount = r.I16LE();
    r.Skip(2 + 8); // largest scan, bounding box
    if (!r.Ok() || scanCount < 0) return false;
    std::vector<Rect> rects;
    for (int32 s = 0; s < scanCount; ++s) {
        const uint32 count = r.U16LE();
        const int32 top = r.I16LE(), bottom = r.I16LE();
        // The count is in words and a pair takes two of them, or 4 bytes: a count of 4 means 2
        // pairs in 8 bytes. Comparing with the bytes left first keeps a false count from filling
        // the list.
        if (!r.Ok() || count / 2 > r.Remaining() / 4) return false;
        for (uint32 i = 0; i < count / 2; ++i) {
            const int32 left = r.I16LE(), right = r.I16LE();
            rects.push_back(Rect{left, top, right, bottom});
        }
        // The repeated count closes the scan; it is read only to reach the next one.
        r.U16LE();
        if (!r.Ok()) return false;
    }
    // No record is written here, as the rectangles are passed along when the region is used. The
    // entry is taken only once the whole region has been read.
    const int32 at = Take(Kind::Region);
    if (at >= 0) slots_[size_t(at)].rects = std::move(rects);
    return true;
}

// Translates one record. Each case reads all its parameters and then asks the reader once whether
// they were there, before any state changes or output. The reads must stay in this order, mostly
// the reverse of the output's; as separate declarators they run left to right, which function
// arguments would not guarantee.
bool Translator::Record(uint16 function, ByteReader& r, uint32 words)
{
    switch (function) {
    case META_SETWINDOWORG: case META_SETWINDOWEXT: case META_OFFSETWINDOWORG: {
        const int32 y = r.I16LE(), x = r.I16LE();
        if (!r.Ok()) return false;
        if (function == META_SETWINDOWORG) window_.org = {x, y};
        else if (function == META_OFFSETWINDOWORG) window_.org = {ClampWindow(int64(window_.org.x) + x), ClampWindow(int64(window_.org.y) + y)};
        else if (x != 0 && y != 0) window_.ext = {x, y};
        SetWindow();
        return true;
    }
    case META_SCALEWINDOWEXT: {
        // Each denominator comes before its numerator. An extent of 1000 with numerator 1 and
        // denominator 2 becomes 500.
        const int32 yDen = r.I16LE(), yNum = r.I16LE(), xDen = r.I16LE(), xNum = r.I16LE();
        if (!r.Ok()) return false;
        if (xDen != 0 && yDen != 0) {
            // The product is formed in 64 bits, as an extent near 2^30 times a 16-bit factor does
            // not fit in 32.
            const int32 cx = ClampWindow(int64(window_.ext.cx) * xNum / xDen), cy = ClampWindow(int64(window_.ext.cy) * yNum / yDen);
            // Integer division can bring a small extent to 0 (1 * 1 / 2); then neither axis
            // changes, which keeps the extents non-zero.
            if (cx != 0 && cy != 0) {
                window_.ext = {cx, cy};
                SetWindow();
            }
        }
        return true;
    }
    case META_SAVEDC:
        // The window is saved along with the device context; otherwise, after a restore, later
        // offsets and region mappings would start from the wrong window.
        saved_.push_back(window_);
        out_.Fields(EMR_SAVEDC, {});
        return true;
    case META_RESTOREDC: {
        const int32 level = r.I16LE();
        if (!r.Ok()) return false;
        // A positive level counts from the first save, a negative one back from the last.
        const int64 depth = int64(saved_.size());
        // After two saves, level -1 gives back = 1 and restores the second; level 1 gives 2 - 1 +
        // 1 = 2 and restores the first, dropping both. Level 0 gives 3, beyond the depth, and is
        // ignored.
        const int64 back = level < 0 ? -int64(level) : depth - level + 1;
        if (back >= 1 && back <= depth) {
            window_ = saved_[size_t(depth - back)];
            saved_.resize(size_t(depth - back));
            // The level is always written in its relative, negative form, whichever form the
            // record used.
            out_.Fields(EMR_RESTOREDC, {-back});
        }
        return true;
    }

    case META_SETBKMODE: case META_SETROP2: case META_SETPOLYFILLMODE: case META_SETSTRETCHBLTMODE:
    case META_SETTEXTALIGN: {
        const uint16 v = r.U16LE();
        if (!r.Ok()) return false;
        const uint32 type = function == META_SETBKMODE         ? EMR_SETBKMODE
                            : function == META_SETROP2         ? EMR_SETROP2
                            : function == META_SETPOLYFILLMODE ? EMR_SETPOLYFILLMODE
                            : function == META_SETTEXTALIGN    ? EMR_SETTEXTALIGN
                                                               : EMR_SETSTRETCHBLTMODE;
        out_.Fields(type, {v});
        return true;
    }
    case META_SETBKCOLOR: case META_SETTEXTCOLOR: {
        const uint32 c = r.U32LE();
        if (!r.Ok()) return false;
        // Only the three colour bytes are kept; the high byte is cleared here and in the pen,
        // brush and pixel records.
        out_.Fields(function == META_SETBKCOLOR ? EMR_SETBKCOLOR : EMR_SETTEXTCOLOR, {c & 0x00FFFFFFu});
        return true;
    }

    case META_CREATEPENINDIRECT: {
        const uint16 style = r.U16LE();
        const int16 width = r.I16LE();
        // The pen's width is stored as a point, and only its x counts.
        r.I16LE();
        const uint32 color = r.U32LE();
        if (!r.Ok()) return false;
        // A full table drops the object but not the picture: at is -1, nothing is written and the
        // translation goes on.
        const int32 at = Take(Kind::Pen);
        if (at >= 0) out_.Pen(uint32(at + 1), style, width, color & 0x00FFFFFFu);
        return true;
    }
    case META_CREATEBRUSHINDIRECT: {
        const uint16 style = r.U16LE();
        const uint32 color = r.U32LE();
        const uint16 hatch = r.U16LE();
        if (!r.Ok()) return false;
        // Styles other than null and hatched are written as solid brushes in the record's colour.
        const int32 at = Take(Kind::Brush);
        if (at >= 0)
            out_.Brush(uint32(at + 1), style == BS_NULL || style == BS_HATCHED ? style : uint32(BS_SOLID),
                       color & 0x00FFFFFFu, hatch);
        return true;
    }
    case META_CREATEFONTINDIRECT: {
        LogFont lf;
        lf.height = r.I16LE();
        lf.width = r.I16LE();
        lf.escapement = r.I16LE();
        lf.orientation = r.I16LE();
        lf.weight = r.I16LE();
        ReadLogFontFlags(r, lf);
        if (!r.Ok()) return false;
        // The face name fills what is left of the record, up to its terminator.
        const size_t n = std::min<size_t>(r.Remaining(), sizeof lf.faceName - 1);
        r.Bytes(lf.faceName, n);
        lf.faceName[n] = 0;
        const int32 at = Take(Kind::Font);
        if (at >= 0) out_.Font(uint32(at + 1), lf);
        return true;
    }
    case META_DIBCREATEPATTERNBRUSH: {
        const uint16 style = r.U16LE();
        r.U16LE(); // colour usage
        if (!r.Ok()) return false;
        const std::span<const uint8> dib = r.View(r.Remaining());
        // A BS_PATTERN brush only holds its place in the table; for other styles the rest of the
        // record is taken as the bitmap.
        const int32 at = Take(style == BS_PATTERN ? Kind::Other : Kind::Brush);
        if (at >= 0 && style != BS_PATTERN)
            out_.PatternBrush(EMR_CREATEDIBPATTERNBRUSHPT, uint32(at + 1), std::vector<uint8>(dib.begin(), dib.end()));
        return true;
    }
    case META_CREATEPATTERNBRUSH: case META_CREATEPALETTE:
        Take(Kind::Other); // kept in the table so that later objects take the right entries
        return true;
    case META_CREATEREGION: return Region(r);
    case META_SELECTOBJECT: case META_SELECTCLIPREGION: case META_DELETEOBJECT: {
        const uint16 index = r.U16LE();
        if (!r.Ok()) return false;
        if (index >= slots_.size()) return true;
        Slot& slot = slots_[index];
        if (function == META_DELETEOBJECT) {
            // Regions and untranslated objects were never created in the output, so there is
            // nothing to delete there. The entry is freed in every case, ready for the next
            // object.
            if (slot.kind == Kind::Pen || slot.kind == Kind::Brush || slot.kind == Kind::Font)
                out_.Fields(EMR_DELETEOBJECT, {index + 1});
            slot = Slot{};
        } else if (slot.kind == Kind::Region) {
            // Selecting a region by either record replaces the clipping. Clip regions are in
            // device units, unlike the logical ones of the drawing records, so the rectangles are
            // mapped now, through the window in force at this moment.
            out_.ClipRegion(DeviceRects(slot.rects), RGN_COPY);
        } else if (function == META_SELECTOBJECT && slot.kind != Kind::Free && slot.kind != Kind::Other) {
            out_.Fields(EMR_SELECTOBJECT, {index + 1});
        }
        return true;
    }

    case META_MOVETO: case META_LINETO: case META_OFFSETCLIPRGN: {
        const int32 y = r.I16LE(), x = r.I16LE();
        if (!r.Ok()) return false;
        out_.Fields(function == META_MOVETO ? EMR_MOVETOEX : function == META_LINETO ? EMR_LINETO : EMR_OFFSETCLIPRGN, {x, y});
        return true;
    }
    case META_SETPIXEL: {
        const uint32 color = r.U32LE();
        const int32 y = r.I16LE(), x = r.I16LE();
        if (!r.Ok()) return false;
        out_.Fields(EMR_SETPIXELV, {x, y, color & 0x00FFFFFFu});
        return true;
    }
    case META_RECTANGLE: case META_ELLIPSE: case META_EXCLUDECLIPRECT: case META_INTERSECTCLIPRECT: {
        // The box is stored backwards: bottom, right, top, left.
        const int32 b = r.I16LE(), rt = r.I16LE(), t = r.I16LE(), l = r.I16LE();
        if (!r.Ok()) return false;
        const uint32 type = function == META_RECTANGLE          ? EMR_RECTANGLE
                            : function == META_ELLIPSE          ? EMR_ELLIPSE
                            : function == META_EXCLUDECLIPRECT  ? EMR_EXCLUDECLIPRECT
                                                                : EMR_INTERSECTCLIPRECT;
        out_.Box(type, Rect{l, t, rt, b});
        return true;
    }
    case META_ROUNDRECT: {
        const int32 h = r.I16LE(), w = r.I16LE(), b = r.I16LE(), rt = r.I16LE(), t = r.I16LE(), l = r.I16LE();
        if (!r.Ok()) return false;
        out_.Fields(EMR_ROUNDRECT, {l, t, rt, b, w, h});
        return true;
    }
    case META_ARC: case META_PIE: case META_CHORD: {
        // The end point comes first in the record, then the start point, then the box; the output
        // wants box, start, end.
        const int32 ye = r.I16LE(), xe = r.I16LE(), ys = r.I16LE(), xs = r.I16LE();
        const int32 b = r.I16LE(), rt = r.I16LE(), t = r.I16LE(), l = r.I16LE();
        if (!r.Ok()) return false;
        out_.Fields(function == META_ARC ? EMR_ARC : function == META_PIE ? EMR_PIE : EMR_CHORD,
                    {l, t, rt, b, xs, ys, xe, ye});
        return true;
    }
    case META_POLYGON: case META_POLYLINE: {
        const uint16 count = r.U16LE();
        std::vector<Point> pts;
        if (!r.Ok() || !ReadEmfPoints(r, count, true, pts)) return false;
        out_.Poly(function == META_POLYGON ? EMR_POLYGON16 : EMR_POLYLINE16, pts);
        return true;
    }
    case META_POLYPOLYGON: {
        const uint16 polys = r.U16LE();
        // Each polygon needs a 2-byte count, so this bounds the allocation below by the bytes
        // really present.
        if (!r.Ok() || polys > r.Remaining() / 2) return false;
        std::vector<uint16> counts(polys);
        // All the counts stand before the first point, so they must be read in a pass of their
        // own.
        for (uint16& c : counts) c = r.U16LE();
        std::vector<std::vector<Point>> figures(polys);
        for (size_t i = 0; i < polys; ++i)
            if (!ReadEmfPoints(r, counts[i], true, figures[i])) return false;
        out_.PolyPoly(EMR_POLYPOLYGON16, figures);
        return true;
    }
    case META_FILLREGION: case META_FRAMEREGION: case META_INVERTREGION: case META_PAINTREGION: {
        const uint16 region = r.U16LE();
        // Inverting and painting name no brush in the record. The 0 kept for them is not checked
        // against the table.
        const uint16 brush = function == META_FILLREGION || function == META_FRAMEREGION ? r.U16LE() : 0;
        int32 h = 0, w = 0;
        if (function == META_FRAMEREGION) h = r.I16LE(), w = r.I16LE();
        if (!r.Ok()) return false;
        const Slot* rg = SlotOf(region, Kind::Region);
        // A region or brush that is not in the table skips this one drawing; the picture goes on.
        if (!rg) return true;
        if ((function == META_FILLREGION || function == META_FRAMEREGION) && !SlotOf(brush, Kind::Brush)) return true;
        const uint32 type = function == META_FILLREGION    ? EMR_FILLRGN
                            : function == META_FRAMEREGION ? EMR_FRAMERGN
                            : function == META_INVERTREGION ? EMR_INVERTRGN
                                                            : EMR_PAINTRGN;
        // Here the rectangles stay in logical units, as stored.
        out_.Region(type, rg->rects, uint32(brush) + 1, Size{w, h});
        return true;
    }
    case META_PATBLT: {
        const uint32 rop = r.U32LE();
        const int32 h = r.I16LE(), w = r.I16LE(), y = r.I16LE(), x = r.I16LE();
        if (!r.Ok()) return false;
        out_.Blt(Rect{x, y, x + w, y + h}, Point{}, Size{w, h}, {}, rop);
        return true;
    }
    case META_DIBBITBLT: case META_DIBSTRETCHBLT: case META_STRETCHDIB: case META_SETDIBTODEV:
        return Bitmap(function, r, words);
    case META_TEXTOUT: return Text(r, false);
    case META_EXTTEXTOUT: return Text(r, true);
    default:
        // Mapping modes and viewports (the frame places the picture), palettes, escapes, flood
        // fills and the old device-dependent bitmaps.
        return true;
    }
}

// Sets up the table and the coordinate mapping, then translates records up to the end record, the
// first unreadable head or the first record that fails. What was written until then is still
// finished and returned.
std::vector<uint8> Translator::Run()
{
    // The table gets its full size here and never grows, so Take can run out of entries.
    slots_.assign(header_.objects, Slot{});
    // The picture: the window mapped anisotropically onto the whole frame, arcs drawn
    // counter-clockwise as Windows metafiles always draw them.
    if (picture_.window && picture_.window->Width() != 0 && picture_.window->Height() != 0) {
        window_ = {picture_.window->TopLeft(), picture_.window->GetSize()};
    } else {
        // A frame side of 5000 gives 5000 / 26.458 = 188 units after truncation; the minimum of 1
        // keeps the extent from being 0.
        window_ = {Point{}, Size{std::max(1, int32(picture_.xExt / kHundredthsPerPixel)),
                                 std::max(1, int32(picture_.yExt / kHundredthsPerPixel))}};
    }
    // The mapping mode must come before the extents, since the fixed mapping modes ignore them.
    out_.Fields(EMR_SETMAPMODE, {MM_ANISOTROPIC});
    out_.Fields(EMR_SETVIEWPORTORGEX, {0, 0});
    out_.Fields(EMR_SETVIEWPORTEXTEX, {picture_.xExt, picture_.yExt});
    SetWindow();
    out_.Fields(EMR_SETARCDIRECTION, {AD_COUNTERCLOCKWISE});
    // These are the entry + 1 handles that the create records use later.
    for (uint32 i = 0; i < header_.objects; ++i) out_.NoteObject(i + 1);

    uint32 words = 0;
    uint16 function = 0;
    for (size_t pos = FirstRecord(header_); ReadWmfRecordHead(data_, size_, pos, words, function);) {
        if (function == META_EOF) break;
        // The reader covers this record's parameters alone, so a bad count inside it cannot reach
        // into the next record.
        ByteReader r(data_ + pos + 6, size_t(words) * 2 - 6);
        if (!Record(function, r, words)) break;
        pos += size_t(words) * 2;
    }
    return out_.Finish();
}

} // namespace

// Refuses a frame side of 0 before translating, as the viewport would have no extent and region
// rectangles would collapse onto a line.
std::vector<uint8> ConvertWmfToEmf(const uint8* data, size_t size, const MetaFilePict& picture)
{
    WmfHeader header;
    if (!ReadWmfHeader(data, size, header) || picture.xExt == 0 || picture.yExt == 0) return {};
    Translator t(data, size, picture, header);
    return t.Run();
}

HEnhMetaFile SetWinMetaFileBits(uint32 size, const uint8* data, const MetaFilePict& picture)
{
    const std::vector<uint8> emf = ConvertWmfToEmf(data, size, picture);
    // An empty conversion gives the empty handle without calling SetEnhMetaFileBits.
    if (emf.empty()) return {};
    return SetEnhMetaFileBits(uint32(emf.size()), emf.data());
}

} // namespace plat
