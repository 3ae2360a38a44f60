#pragma once
// Packed device-independent bitmaps: a 40-byte (or longer) info header, an optional set of colour
// masks, a colour table of blue-green-red-zero entries and the pixel rows, each row padded to 32
// bits. This is the one place that reads such blocks, wherever they come from (stored pictures,
// the clipboard, the imaging kit), and it trusts nothing in them: ParseDib checks the header, the
// depth, the compression, the colour count and that header, masks, table and rows all lie inside
// the block before anything else looks at the bytes.
//
// The program's own form ("canonical") is a 40-byte header, one plane, 1, 4, 8, 16, 24 or 32 bits
// per pixel, no compression, bottom-up rows (positive height) and, up to 8 bits per pixel, the
// full colour table (biClrUsed = 2^bits), none above. Other valid blocks (short colour tables,
// colour masks, top-down rows, longer headers) are converted to it with WriteCanonicalDib.
#include "platform/ColorRef.h"
#include "platform/Types.h"

#include <QImage>

#include <vector>

namespace plat {

enum : uint32 { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };
inline constexpr int32 kDibHeaderSize = 40;
// The most pixels a DIB may have: what a drawing surface can hold.
inline constexpr int64 kMaxDibPixels = int64(1) << 28;

// The fields of the 40-byte info header, in their stored order.
struct DibHeader {
    uint32 size = kDibHeaderSize;
    int32 width = 0;
    int32 height = 0; // negative: rows stored top-down
    uint16 planes = 1;
    uint16 bitCount = 0;
    uint32 compression = BI_RGB;
    uint32 sizeImage = 0;
    int32 xPelsPerMeter = 0;
    int32 yPelsPerMeter = 0;
    uint32 clrUsed = 0;
    uint32 clrImportant = 0;
};

// Reads and writes the 40 bytes little-endian.
DibHeader LoadDibHeader(const uint8* p);
void StoreDibHeader(const DibHeader& header, uint8* p);

// Bytes of one row: (bits x width + 31) / 32 x 4.
int64 DibRowBytes(int64 width, int32 bitsPerPixel);
// 2, 16 or 256 entries for 1, 4 and 8 bits per pixel, else 0.
int32 DibTableCapacity(int32 bitsPerPixel);
bool IsDibDepth(int32 bitsPerPixel);

// The palette index of pixel x of a row at 1, 4 or 8 bits per pixel, and its change: the
// leftmost pixel sits in the high bits of its byte (at 4 bits, even x in the high nibble).
inline uint32 DibIndexAt(const uint8* row, int32 x, int32 bits)
{
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? row[x >> 1] & 0x0Fu : uint32(row[x >> 1] >> 4);
    default: return row[x];
    }
}
inline void DibPutIndex(uint8* row, int32 x, int32 bits, uint32 index)
{
    switch (bits) {
    case 1: {
        const uint8 bit = uint8(0x80 >> (x & 7));
        row[x >> 3] = uint8((index & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        break;
    }
    case 4:
        row[x >> 1] = uint8((x & 1) ? (row[x >> 1] & 0xF0) | (index & 0x0F)
                                    : (row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
        break;
    default: row[x] = uint8(index);
    }
}

enum class DibFault {
    None,
    TooShort,    // fewer bytes than the header says it has
    HeaderSize,  // not an info header this reader knows (40, 52, 56, 108 or 124 bytes)
    Dimensions,  // width not above 0, height 0, or more pixels than a surface holds
    Planes,      // planes other than 1
    Depth,       // bits per pixel other than 1, 4, 8, 16, 24 or 32
    Compression, // run-length, embedded JPEG/PNG, or masks at a depth that has none
    ColorCount,  // more colour-table entries than the depth allows (or above 256)
    Truncated,   // masks, table or rows run past the end of the block
};

// Where the parts of a valid block lie.
struct DibLayout {
    DibHeader header;     // as stored
    int32 width = 0;
    int32 height = 0;     // always positive
    int32 bitsPerPixel = 0;
    bool topDown = false;
    bool hasMasks = false;
    uint32 masks[3] = {}; // red, green, blue (BI_BITFIELDS)
    int32 tableOffset = 0;
    int32 tableEntries = 0; // entries present in the block
    int64 rowBytes = 0;
    int64 bitsOffset = 0;
    int64 usedBytes = 0;    // header, masks, table and rows
    // Already in the program's own form (the block can be used as it is).
    bool canonical = false;
    // The depth and the size of the canonical form.
    int32 canonicalBits = 0;
    int64 canonicalSize = 0;
};

DibFault ParseDib(const uint8* data, int64 size, DibLayout& layout);

// Writes the canonical form of a parsed block into `out` (layout.canonicalSize bytes): the full
// colour table (missing entries black), masks decoded into 24-bit pixels, rows bottom-up.
void WriteCanonicalDib(const uint8* data, const DibLayout& layout, uint8* out);

// A canonical header for a new DIB.
DibHeader MakeDibHeader(int32 width, int32 height, int32 bitsPerPixel);

// The pixels of a parsed block as an image: Format_Indexed8 with the full colour table for 1, 4
// and 8 bits per pixel, Format_RGB32 above. A null image when it cannot be allocated.
QImage DibToImage(const uint8* data, const DibLayout& layout);
// The block as a canonical DIB of the given depth, from an Indexed8 image (1, 4, 8 bits: its
// indices and colour table) or any other image (16, 24, 32 bits: its colours). Empty when the
// depth is unknown or the image too large.
std::vector<uint8> ImageToDib(const QImage& image, int32 bitsPerPixel);

} // namespace plat
