/*
 * Builds an enhanced metafile in memory as one run of little-endian records. Each record opens
 * through Begin, which closes the one before it, so callers only append fields while padding and
 * size follow later. The constructor writes the header first; Finish adds the end record and goes
 * back to fill in the header's totals. Records with a bitmap derive its offsets from the byte
 * count of their fixed fields, so those fields and that count must change together.
 */
#include "platform/EmfWriter.h"

#include "platform/Cp1252.h"
#include "platform/Dib.h"
#include "platform/SlotText.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

void PutRect(ByteWriter& w, const Rect& r)
{
    w.I32LE(r.left);
    w.I32LE(r.top);
    w.I32LE(r.right);
    w.I32LE(r.bottom);
}

void PutPoints(ByteWriter& w, const std::vector<Point>& points, bool small)
{
    for (const Point& p : points) {
        if (small) {
            // The cast keeps the low 16 bits, so small records need coordinates from -32768 to
            // 32767; 40000 would come out as -25536.
            w.I16LE(int16(p.x));
            w.I16LE(int16(p.y));
        } else {
            w.I32LE(p.x);
            w.I32LE(p.y);
        }
    }
}

Rect BoundsOf(const std::vector<Point>& points) { return PointBounds(points.data(), points.size()); }

// Where a bitmap goes in a record whose fixed fields take `fixed` bytes: right after them.
struct DibPlace {
    uint32 offBmi, cbBmi, offBits, cbBits;
};

DibPlace PlaceOf(size_t fixed, const std::vector<uint8>& dib)
{
    if (dib.empty()) return {0, 0, 0, 0};
    const size_t head = DibHeaderBytes(dib);
    // Offsets count from the start of the record. An 80-byte bitmap with 48 bytes of header, after
    // 32 fixed bytes, has its header at 32 and its 32 bytes of rows at 80. The caller must write
    // the bitmap whole, directly after the fixed fields.
    return {uint32(fixed), uint32(head), uint32(fixed + head), uint32(dib.size() - head)};
}

void PutDibPlace(ByteWriter& w, const DibPlace& d)
{
    w.U32LE(d.offBmi);
    w.U32LE(d.cbBmi);
    w.U32LE(d.offBits);
    w.U32LE(d.cbBits);
}

// The fields the two device-independent bitmap records share: the destination corner, the
// source rectangle, where the bitmap lies and its colours.
void PutDibSource(ByteWriter& w, Point dest, const Rect& source, const DibPlace& d)
{
    w.I32LE(dest.x);
    w.I32LE(dest.y);
    w.I32LE(source.left);
    w.I32LE(source.top);
    w.I32LE(source.Width());
    w.I32LE(source.Height());
    PutDibPlace(w, d);
    w.U32LE(DIB_RGB_COLORS);
}

} // namespace

size_t DibHeaderBytes(const std::vector<uint8>& dib)
{
    DibLayout layout;
    // A bitmap that does not parse counts as all header, which leaves PlaceOf zero bytes of rows.
    if (ParseDib(dib.data(), int64(dib.size()), layout) != DibFault::None) return dib.size();
    return size_t(layout.bitsOffset);
}

EmfWriter::EmfWriter(const Rect& frame, Size devicePixels, Size deviceMicrons)
{
    // Pixels per 0.01 mm, which is 10 micrometres: 100 pixels over 4000 micrometres give 0.25. A
    // device size of zero gives a factor of 0 instead of a division by zero.
    const double kx = deviceMicrons.cx > 0 ? devicePixels.cx * 10.0 / deviceMicrons.cx : 0;
    const double ky = deviceMicrons.cy > 0 ? devicePixels.cy * 10.0 / deviceMicrons.cy : 0;
    auto px = [](double v) { return TruncToInt32(v); };
    // Finish patches this record at bytes 48, 52 and 56, so the fields up to there must keep their
    // order and widths.
    ByteWriter& w = Begin(EMR_HEADER);
    // The bounds include their last pixel, hence the 1 taken off: at 0.25, a frame edge of 400
    // becomes 100 and is written as 99.
    PutRect(w, Rect{px(frame.left * kx), px(frame.top * ky), px(frame.right * kx) - 1, px(frame.bottom * ky) - 1});
    PutRect(w, frame);
    w.U32LE(kEmfSignature);
    w.U32LE(0x10000); // version
    w.U32LE(0);       // bytes, records: filled in by Finish
    w.U32LE(0);
    w.U16LE(0);       // handles
    w.U16LE(0);
    w.U32LE(0); // no description
    w.U32LE(0);
    w.U32LE(0); // no palette
    w.I32LE(devicePixels.cx);
    w.I32LE(devicePixels.cy);
    // Whole millimetres lose the fraction, 25400 becoming 25, so the exact micrometres end the
    // header.
    w.I32LE(deviceMicrons.cx / 1000);
    w.I32LE(deviceMicrons.cy / 1000);
    w.U32LE(0); // no pixel format
    w.U32LE(0);
    w.U32LE(0); // no OpenGL
    w.I32LE(deviceMicrons.cx);
    w.I32LE(deviceMicrons.cy);
}

ByteWriter& EmfWriter::Begin(uint32 type)
{
    End();
    recordStart_ = out_.Size();
    out_.U32LE(type);
    // Holds the place of the size until End knows it.
    out_.U32LE(0);
    open_ = true;
    ++records_;
    return out_;
}

void EmfWriter::End()
{
    if (!open_) return;
    while ((out_.Size() - recordStart_) % 4) out_.U8(0);
    // Measured after the padding, which belongs to the record's size: 82 bytes of content are
    // stored as 84.
    out_.PatchU32LE(recordStart_ + 4, uint32(out_.Size() - recordStart_));
    open_ = false;
}

void EmfWriter::NoteObject(uint32 index)
{
    // Index 0 stands for the metafile itself, so handles_ starts at 1, and index 3 makes it 4. The
    // limit keeps the count within the header's 16-bit field.
    if (index < 0xFFFF) handles_ = std::max(handles_, index + 1);
}

void EmfWriter::Fields(uint32 type, std::initializer_list<int64> values)
{
    ByteWriter& w = Begin(type);
    // int64 lets signed and unsigned fields share one list; the cast keeps the low 32 bits, so -1
    // becomes 0xFFFFFFFF.
    for (int64 v : values) w.U32LE(uint32(v));
}

void EmfWriter::Box(uint32 type, const Rect& box)
{
    PutRect(Begin(type), box);
}

void EmfWriter::Poly(uint32 type, const std::vector<Point>& points)
{
    // Relies on the 16-bit point records being numbered after the 32-bit ones.
    const bool small = type >= EMR_POLYBEZIER16;
    ByteWriter& w = Begin(type);
    PutRect(w, BoundsOf(points));
    w.U32LE(uint32(points.size()));
    PutPoints(w, points, small);
}

void EmfWriter::PolyPoly(uint32 type, const std::vector<std::vector<Point>>& figures)
{
    const bool small = type == EMR_POLYPOLYLINE16 || type == EMR_POLYPOLYGON16;
    std::vector<Point> all;
    // The points lie end to end and only the counts separate the figures: figures of 3 and 4
    // points give 2, 7, 3, 4 and then 7 points.
    for (const auto& f : figures) all.insert(all.end(), f.begin(), f.end());
    ByteWriter& w = Begin(type);
    PutRect(w, BoundsOf(all));
    w.U32LE(uint32(figures.size()));
    w.U32LE(uint32(all.size()));
    for (const auto& f : figures) w.U32LE(uint32(f.size()));
    PutPoints(w, all, small);
}

void EmfWriter::Text(uint32 type, int32 x, int32 y, const std::vector<uint8>& chars, uint32 count, uint32 options,
                     const Rect& rect, const std::vector<int32>& advances)
{
    constexpr uint32 kFixed = 76;
    // Rounded up to 4 so that the advances start aligned: 5 bytes of text take 8, which puts the
    // advances at 76 + 8 = 84.
    const uint32 stringBytes = uint32((chars.size() + 3) / 4 * 4);
    ByteWriter& w = Begin(type);
    PutRect(w, Rect{x, y, x, y}); // bounds: not used when playing
    w.U32LE(GM_COMPATIBLE);
    w.F32LE(1.0f);
    w.F32LE(1.0f);
    w.I32LE(x);
    w.I32LE(y);
    w.U32LE(count);
    w.U32LE(kFixed);
    w.U32LE(options);
    PutRect(w, rect);
    w.U32LE(advances.empty() ? 0 : kFixed + stringBytes);
    w.Bytes(chars.data(), chars.size());
    w.Fill(0, stringBytes - chars.size());
    for (int32 a : advances) w.I32LE(a);
}

void EmfWriter::TextW(int32 x, int32 y, const std::u16string& text, uint32 options, const Rect& rect,
                      const std::vector<int32>& advances)
{
    std::vector<uint8> chars;
    for (char16_t c : text) {
        chars.push_back(uint8(c));
        chars.push_back(uint8(c >> 8));
    }
    // The count is in UTF-16 units, not bytes, so a surrogate pair counts as two.
    Text(EMR_EXTTEXTOUTW, x, y, chars, uint32(text.size()), options, rect, advances);
}

void EmfWriter::TextA(int32 x, int32 y, const std::string& text, uint32 options, const Rect& rect,
                      const std::vector<int32>& advances)
{
    Text(EMR_EXTTEXTOUTA, x, y, std::vector<uint8>(text.begin(), text.end()), uint32(text.size()), options, rect,
         advances);
}

void EmfWriter::Pen(uint32 index, uint32 style, int32 width, ColorRef color)
{
    NoteObject(index);
    // A pen's width is stored as a point whose y goes unused, hence the 0.
    Fields(EMR_CREATEPEN, {index, style, width, 0, color});
}

void EmfWriter::Brush(uint32 index, uint32 style, ColorRef color, uint32 hatch)
{
    NoteObject(index);
    Fields(EMR_CREATEBRUSHINDIRECT, {index, style, color, hatch});
}

void EmfWriter::Font(uint32 index, const LogFont& f)
{
    NoteObject(index);
    ByteWriter& w = Begin(EMR_EXTCREATEFONTINDIRECTW);
    w.U32LE(index);
    w.I32LE(f.height);
    w.I32LE(f.width);
    w.I32LE(f.escapement);
    w.I32LE(f.orientation);
    w.I32LE(f.weight);
    for (uint8 b : {f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision, f.quality,
                    f.pitchAndFamily})
        w.U8(b);
    const QString face = FromCp1252(SlotText(f.faceName));
    // The field is 32 units wide whatever the name's length: a shorter name is filled up with
    // zeros, a longer one is cut.
    for (int i = 0; i < 32; ++i) w.U16LE(i < face.size() ? face[i].unicode() : 0);
}

void EmfWriter::PatternBrush(uint32 type, uint32 index, const std::vector<uint8>& dib)
{
    NoteObject(index);
    const DibPlace d = PlaceOf(32, dib);
    ByteWriter& w = Begin(type);
    w.U32LE(index);
    w.U32LE(DIB_RGB_COLORS);
    PutDibPlace(w, d);
    w.Bytes(dib.data(), dib.size());
}

void EmfWriter::StretchDIBits(const Rect& dest, const Rect& source, const std::vector<uint8>& dib, uint32 rop)
{
    // 8 bytes of type and size, 16 of bounds, 44 from PutDibSource and 12 for the operation and
    // destination size make 80.
    const DibPlace d = PlaceOf(80, dib);
    ByteWriter& w = Begin(EMR_STRETCHDIBITS);
    PutRect(w, dest);
    PutDibSource(w, dest.TopLeft(), source, d);
    w.U32LE(rop);
    w.I32LE(dest.Width());
    w.I32LE(dest.Height());
    w.Bytes(dib.data(), dib.size());
}

void EmfWriter::SetDIBitsToDevice(Point dest, const Rect& source, int32 startScan, int32 scans,
                                  const std::vector<uint8>& dib)
{
    const DibPlace d = PlaceOf(76, dib);
    ByteWriter& w = Begin(EMR_SETDIBITSTODEVICE);
    PutRect(w, Rect{dest.x, dest.y, dest.x + source.Width(), dest.y + source.Height()});
    PutDibSource(w, dest, source, d);
    w.I32LE(startScan);
    w.I32LE(scans);
    w.Bytes(dib.data(), dib.size());
}

void EmfWriter::Blt(const Rect& dest, Point sourceOrigin, Size sourceSize, const std::vector<uint8>& dib, uint32 rop)
{
    // Equal sizes select the shorter record, with or without a bitmap. The stretch record carries
    // the source size before the bitmap, which moves the bitmap 8 bytes further on.
    const bool stretch = sourceSize != dest.GetSize();
    const DibPlace d = PlaceOf(stretch ? 108 : 100, dib);
    ByteWriter& w = Begin(stretch ? EMR_STRETCHBLT : EMR_BITBLT);
    PutRect(w, dest);
    w.I32LE(dest.left);
    w.I32LE(dest.top);
    w.I32LE(dest.Width());
    w.I32LE(dest.Height());
    w.U32LE(rop);
    w.I32LE(sourceOrigin.x);
    w.I32LE(sourceOrigin.y);
    for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) w.F32LE(v);
    w.U32LE(kWhite);
    w.U32LE(DIB_RGB_COLORS);
    PutDibPlace(w, d);
    if (stretch) {
        w.I32LE(sourceSize.cx);
        w.I32LE(sourceSize.cy);
    }
    w.Bytes(dib.data(), dib.size());
}

void EmfWriter::RegionData(ByteWriter& w, const std::vector<Rect>& rects)
{
    Rect bounds;
    for (const Rect& r : rects) bounds = Rect::Union(bounds, r);
    w.U32LE(32);
    w.U32LE(1); // rectangles
    w.U32LE(uint32(rects.size()));
    w.U32LE(uint32(rects.size() * 16));
    PutRect(w, bounds);
    for (const Rect& r : rects) PutRect(w, r);
}

void EmfWriter::Region(uint32 type, const std::vector<Rect>& rects, uint32 brush, Size stroke)
{
    Rect bounds;
    for (const Rect& r : rects) bounds = Rect::Union(bounds, r);
    ByteWriter& w = Begin(type);
    PutRect(w, bounds);
    // The 32-byte region header plus 16 bytes for each rectangle, as RegionData writes them: two
    // rectangles make 64. Brush and stroke are not counted.
    w.U32LE(uint32(32 + rects.size() * 16));
    if (type == EMR_FILLRGN || type == EMR_FRAMERGN) w.U32LE(brush);
    if (type == EMR_FRAMERGN) {
        w.I32LE(stroke.cx);
        w.I32LE(stroke.cy);
    }
    RegionData(w, rects);
}

void EmfWriter::ClipRegion(const std::vector<Rect>& rects, uint32 mode)
{
    ByteWriter& w = Begin(EMR_EXTSELECTCLIPRGN);
    // With no rectangles the record ends after the mode; under RGN_COPY that takes clipping back
    // to the default.
    w.U32LE(rects.empty() ? 0 : uint32(32 + rects.size() * 16));
    w.U32LE(mode);
    if (!rects.empty()) RegionData(w, rects);
}

std::vector<uint8> EmfWriter::Finish()
{
    // No palette entries; the last value repeats this record's own size, 8 + 3 * 4 = 20, so that a
    // reader can find the record from the end of the file.
    Fields(EMR_EOF, {0, 16, 20});
    End();
    // End has to come first so that the total covers the finished end record. records_ includes
    // the header and the end record, since both went through Begin.
    out_.PatchU32LE(48, uint32(out_.Size()));
    out_.PatchU32LE(52, records_);
    std::vector<uint8> bytes = out_.Take();
    StoreU16LE(bytes.data() + 56, uint16(handles_));
    return bytes;
}

} // namespace plat
