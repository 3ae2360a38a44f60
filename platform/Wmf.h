#pragma once
// Windows metafiles, translated into enhanced metafiles.
//
// A Windows metafile is an 18-byte header and records of {size in 16-bit words, function,
// parameters}; coordinates are 16-bit and most parameter lists run backwards (y before x,
// bottom-right before top-left). Objects live in a table of the header's size: each one made
// takes the lowest free entry, and records name objects by entry.
//
// The translation writes an enhanced metafile whose frame is the given size in 0.01 mm and whose
// reference device has one pixel per 0.01 mm: the metafile's window (its own window origin and
// extent records; before any of them, the default window) maps onto the whole frame.
// Viewport and mapping-mode records are left out, as the frame decides where the picture goes.
// Records the translation does not know are skipped; a record whose size runs past the bytes,
// or whose parameters are too short for it, ends the picture there.
#include "platform/Emf.h"

#include <optional>
#include <vector>

namespace plat {

inline constexpr uint32 kWmfPlaceableKey = 0x9AC6CDD7u;
inline constexpr uint32 kWmfPlaceableSize = 22;
inline constexpr uint32 kWmfHeaderSize = 18;

// The header (METAHEADER), little-endian: type, header size in words, version, size in words,
// objects, largest record in words, parameters (unused).
struct WmfHeader {
    uint16 type = 0;
    uint16 headerWords = 0;
    uint16 version = 0;
    uint32 sizeWords = 0;
    uint16 objects = 0;
    uint32 maxRecordWords = 0;
    uint16 members = 0;
};

// The placeable header in front of some files: its bounding box in metafile units and the units
// per inch.
struct WmfPlaceable {
    int16 left = 0, top = 0, right = 0, bottom = 0;
    uint16 unitsPerInch = 0;
};

// The 18 header bytes read as they stand; false when fewer bytes are given.
bool ReadWmfHeader(const uint8* data, size_t size, WmfHeader& out);
void WriteWmfHeader(const WmfHeader& header, uint8* out);
// The 22 placeable-header bytes; false when fewer are given or the key is not there.
bool ReadWmfPlaceable(const uint8* data, size_t size, WmfPlaceable& out);

// The record at byte `pos` of a metafile's bytes: its size in words and its function; false
// when its six-byte head is not all there, or its size is under 3 words or runs past the bytes.
bool ReadWmfRecordHead(const uint8* data, size_t size, size_t pos, uint32& words, uint16& function);
// The records' walk from the header's end to the end record (META_EOF): the byte length through
// that record, or 0 when the header is not there or a record runs past the bytes before it.
size_t WmfLengthThroughEnd(const uint8* data, size_t size);

// The picture the translation makes: `frame` in 0.01 mm, and the window that maps onto it until
// the metafile sets its own (none: one unit per pixel at 96 dots per inch).
struct MetaFilePict {
    int32 mapMode = 0;
    int32 xExt = 0; // 0.01 mm
    int32 yExt = 0;
    std::optional<Rect> window;
};

// The enhanced-metafile bytes of a Windows metafile (its header and records, without the
// placeable header); empty when the header is not there or the frame has a side of 0.
std::vector<uint8> ConvertWmfToEmf(const uint8* data, size_t size, const MetaFilePict& picture);
// The same as a metafile handle (null when nothing could be made).
HEnhMetaFile SetWinMetaFileBits(uint32 size, const uint8* data, const MetaFilePict& picture);

} // namespace plat
