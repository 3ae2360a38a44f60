#pragma once
// Enhanced metafiles: pictures stored as the drawing calls that made them.
//
// A metafile is a run of records, each {type, size in bytes (a multiple of 4, at least 8), the
// record's fields}; the first is the header, the last the end record. The header gives the
// picture's frame in 0.01 mm and the size of the reference device it was recorded on, in pixels
// and in millimetres (micrometres in longer headers); records use logical coordinates of that
// device. Playing maps the frame onto a rectangle of the target device context.
//
// HEnhMetaFile is a handle into a process-wide table of metafiles (their bytes and header);
// the holder deletes it with DeleteEnhMetaFile. A handle that was deleted finds nothing.
//
// The bytes come from outside (files, documents, the clipboard) and are trusted in nothing:
// every size, count and offset is checked against the bytes of its record; a record that does
// not fit stops the playing there, with what came before it drawn.
#include "platform/GdiTypes.h"
#include "platform/Rect.h"

#include <string>
#include <vector>

namespace plat {

class ByteReader;
class Dc;

// Record types.
enum EmrType : uint32 {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_SETBRUSHORGEX = 13,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPPERFLAGS = 16,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_OFFSETCLIPRGN = 26,
    EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_LINETO = 54,
    EMR_SETARCDIRECTION = 57,
    EMR_SETMITERLIMIT = 58,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_FLATTENPATH = 65,
    EMR_WIDENPATH = 66,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_GDICOMMENT = 70,
    EMR_FILLRGN = 71,
    EMR_FRAMERGN = 72,
    EMR_INVERTRGN = 73,
    EMR_PAINTRGN = 74,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_SETDIBITSTODEVICE = 80,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
};

inline constexpr uint32 kEmfSignature = 0x464D4520u; // " EMF"
inline constexpr uint32 kEmfHeaderMinSize = 88;
inline constexpr uint32 kEmfHeaderMicronsSize = 108; // with the size in micrometres
// A stock object in an object-selecting record: this bit and the stock object number.
inline constexpr uint32 kEmfStockObjectBit = 0x80000000u;
// Pen style bit of extended pens whose width is in logical units.
inline constexpr uint32 kPenGeometric = 0x00010000u;
// Colours in bitmap records: the colour table holds colours (or palette indices).
enum : uint32 { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };

// The header record's fields.
struct EmfHeader {
    uint32 headerSize = 0;
    Rect bounds;         // device pixels, inclusive
    Rect frame;          // 0.01 mm, inclusive
    uint32 version = 0;
    uint32 bytes = 0;    // the whole metafile's size as the header gives it
    uint32 records = 0;
    uint16 handles = 0;  // entries of the object table, the reserved entry 0 included
    uint32 descriptionChars = 0;
    uint32 descriptionOffset = 0;
    uint32 paletteEntries = 0;
    Size device;         // reference device, pixels
    Size millimeters;    // reference device, millimetres
    Size micrometers;    // reference device, micrometres; 0 when the header has none
};

// Field readers shared by the metafile readers: a rectangle of four 32-bit values, `count`
// points of 16-bit (`small`) or 32-bit coordinates (false when they are not all there), and the
// eight byte-sized fields of a font description (italic to pitch and family, in their stored order).
Rect ReadEmfRect(ByteReader& r);
bool ReadEmfPoints(ByteReader& r, uint32 count, bool small, std::vector<Point>& out);
void ReadLogFontFlags(ByteReader& r, LogFont& font);

// True and the fields when the bytes begin with a header record: type 1, a size of at least
// 88 bytes that lies within the bytes, and the signature.
bool ParseEmfHeader(const uint8* data, size_t size, EmfHeader& out);
// The length of the metafile held in the bytes: the header's byte count when it lies between the
// header's end and the end of the bytes, else all the bytes; 0 when they are no metafile.
size_t EmfLength(const uint8* data, size_t size);

struct HEnhMetaFile {
    uint32 id = 0;
    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const HEnhMetaFile&) const = default;
};

// A metafile holding a copy of the bytes (up to its length); null when they are no metafile or
// memory is short.
HEnhMetaFile SetEnhMetaFileBits(uint32 size, const uint8* data);
// Copies the bytes out: with a null buffer the size needed; else the bytes copied (0 when the
// buffer is too small or the handle unknown).
uint32 GetEnhMetaFileBits(HEnhMetaFile emf, uint32 size, uint8* buffer);
bool GetEnhMetaFileHeader(HEnhMetaFile emf, EmfHeader& out);
// The bytes of a metafile (empty for an unknown handle).
const std::vector<uint8>& EnhMetaFileBytes(HEnhMetaFile emf);
// Reads an enhanced-metafile file (the path in Windows-1252); null when it cannot be read or is
// no metafile.
HEnhMetaFile GetEnhMetaFile(const std::string& path);
// False for an unknown handle.
bool DeleteEnhMetaFile(HEnhMetaFile emf);
// Metafiles alive (for tests).
int32 LiveEnhMetaFileCount();

// Plays the metafile into the rectangle (logical units of the context): its frame is mapped onto
// the rectangle. The context's state is the same afterwards as before, and every object the
// records made is deleted. False when a record was damaged (what came before it is drawn) or the
// metafile cannot be mapped.
bool PlayEnhMetaFile(Dc& dc, HEnhMetaFile emf, const Rect& rect);
bool PlayEnhMetaFileBits(Dc& dc, const uint8* data, size_t size, const Rect& rect);

} // namespace plat
