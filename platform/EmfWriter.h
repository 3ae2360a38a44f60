#pragma once
// Writes enhanced metafiles record by record: the Windows-metafile translation makes its
// pictures with it, and tests build the metafiles they play.
//
//   EmfWriter w(Rect{0, 0, 2540, 2540}, Size{100, 100}, Size{25400, 25400});
//   w.Fields(EMR_SETMAPMODE, {MM_ANISOTROPIC});
//   w.Box(EMR_RECTANGLE, Rect{10, 10, 50, 50});
//   std::vector<uint8> bytes = w.Finish();
#include "platform/ByteCodec.h"
#include "platform/Emf.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace plat {

class EmfWriter {
public:
    // The frame in 0.01 mm and the reference device's size in pixels and micrometres; the
    // header's bounds are the frame in device pixels.
    EmfWriter(const Rect& frame, Size devicePixels, Size deviceMicrons);

    // Starts a record and gives the writer its fields go to; the record ends at the next Begin
    // or at Finish (padded to 4 bytes, its size filled in).
    ByteWriter& Begin(uint32 type);
    // A record of 32-bit fields.
    void Fields(uint32 type, std::initializer_list<int64> values);
    void Box(uint32 type, const Rect& box);
    // Polygon, polyline and Bezier records with their bounds, in 16 or 32 bits.
    void Poly(uint32 type, const std::vector<Point>& points);
    void PolyPoly(uint32 type, const std::vector<std::vector<Point>>& figures);
    // Text at (x, y) in the current font: UTF-16 or Windows-1252 bytes, options with their
    // rectangle, and advances (none when empty).
    void TextW(int32 x, int32 y, const std::u16string& text, uint32 options = 0, const Rect& rect = {},
               const std::vector<int32>& advances = {});
    void TextA(int32 x, int32 y, const std::string& text, uint32 options = 0, const Rect& rect = {},
               const std::vector<int32>& advances = {});
    // Object records; the object table grows to hold the index.
    void Pen(uint32 index, uint32 style, int32 width, ColorRef color);
    void Brush(uint32 index, uint32 style, ColorRef color, uint32 hatch = 0);
    void Font(uint32 index, const LogFont& font);
    // A pattern brush (EMR_CREATEDIBPATTERNBRUSHPT or EMR_CREATEMONOBRUSH) of a packed bitmap.
    void PatternBrush(uint32 type, uint32 index, const std::vector<uint8>& dib);
    // A packed bitmap (info header, colour table, rows) stretched from its source rectangle
    // (bottom-up rows: y counts from the bottom) to the destination.
    void StretchDIBits(const Rect& dest, const Rect& source, const std::vector<uint8>& dib, uint32 rop = SRCCOPY);
    // The bitmap copied one to one (its rows from startScan, scans of them).
    void SetDIBitsToDevice(Point dest, const Rect& source, int32 startScan, int32 scans, const std::vector<uint8>& dib);
    // BitBlt and StretchBlt (a source rectangle of another size); no bitmap for operations
    // without a source.
    void Blt(const Rect& dest, Point sourceOrigin, Size sourceSize, const std::vector<uint8>& dib, uint32 rop);
    // Region records: rectangles in logical units (device units for the clip record).
    void Region(uint32 type, const std::vector<Rect>& rects, uint32 brush = 0, Size stroke = {});
    void ClipRegion(const std::vector<Rect>& rects, uint32 mode);
    void NoteObject(uint32 index);

    // The end record, and the header's counts; the metafile's bytes.
    std::vector<uint8> Finish();

private:
    void End();
    void RegionData(ByteWriter& w, const std::vector<Rect>& rects);
    void Text(uint32 type, int32 x, int32 y, const std::vector<uint8>& chars, uint32 count, uint32 options,
              const Rect& rect, const std::vector<int32>& advances);
    void Dib(ByteWriter& w, size_t recordStart, size_t fieldsAt, const std::vector<uint8>& dib);

    ByteWriter out_;
    size_t recordStart_ = 0;
    bool open_ = false;
    uint32 records_ = 0;
    uint32 handles_ = 1;
};

// The bytes of a packed bitmap's info header and colour table (what comes before its rows).
size_t DibHeaderBytes(const std::vector<uint8>& dib);

} // namespace plat
