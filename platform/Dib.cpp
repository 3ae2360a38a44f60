/*
 * Turns packed bitmap blocks into a described layout, into the canonical block form or into a
 * QImage, and builds canonical blocks from a QImage. ParseDib comes first: it fills the DibLayout
 * whose offsets and row size the converters then use without bounds checks of their own, so they
 * need the same bytes and a result of None. Rows are addressed by their position counted from the
 * bottom, which hides the stored order from both converters. Palette indices stay indices
 * throughout, while deeper pixels pass through one decoder that yields 0x00RRGGBB.
 */
#include "platform/Dib.h"

#include "platform/ByteCodec.h"

#include <bit>
#include <cstring>

namespace plat {

namespace {

// Each accepted size is at least 40, so once ParseDib has seen that many bytes, LoadDibHeader can
// read its 40 without a further check.
bool IsKnownHeaderSize(uint32 size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// One colour channel of a mask: where it starts and how many bits it has (up to 8 are used).
struct Channel {
    int shift = 0;
    int bits = 0;
};

// Only the lowest unbroken run of ones counts: 0xF800 gives shift 11 and 5 bits. A zero mask
// returns early because countr_zero would give 32, and shifting a 32-bit value by 32 is undefined.
Channel ChannelOf(uint32 mask)
{
    Channel c;
    if (!mask) return c;
    c.shift = std::countr_zero(mask);
    c.bits = std::countr_one(mask >> c.shift);
    return c;
}

// The value must fit in the given bits. With 5 bits, 16 is repeated to 528 (10 bits) and shifted
// right by 2 to give 132; 31 gives 255. From 8 bits up, only the top 8 are kept.
uint8 Expand(uint32 value, int bits)
{
    if (bits <= 0) return 0;
    if (bits >= 8) return uint8(value >> (bits - 8));
    // Repeat the bits so that the largest value becomes 255.
    uint32 out = 0;
    int have = 0;
    while (have < 8) {
        out = (out << bits) | value;
        have += bits;
    }
    return uint8(out >> (have - 8));
}

// The colour of pixel x of a source row above 8 bits per pixel, as 0x00RRGGBB.
struct PixelDecoder {
    int32 bits = 0;
    bool masks = false;
    Channel r, g, b;

    explicit PixelDecoder(const DibLayout& layout) : bits(layout.bitsPerPixel), masks(layout.hasMasks)
    {
        if (masks) {
            r = ChannelOf(layout.masks[0]);
            g = ChannelOf(layout.masks[1]);
            b = ChannelOf(layout.masks[2]);
        }
    }
    uint32 Rgb(const uint8* row, int32 x) const
    {
        uint32 v = 0;
        // Bytes are assembled one by one or through little-endian loads, so the row needs no
        // alignment.
        if (bits == 16) v = LoadU16LE(row + 2 * x);
        else if (bits == 24) return (uint32(row[3 * x + 2]) << 16) | (uint32(row[3 * x + 1]) << 8) | row[3 * x];
        else v = LoadU32LE(row + 4 * x);
        if (masks) {
            auto take = [v](const Channel& c) {
                // A 32-bit wide channel needs its own constant, since 1u << 32 is undefined. A
                // channel without bits reads as 0.
                return c.bits ? Expand((v >> c.shift) & ((c.bits >= 32 ? 0xFFFFFFFFu : (1u << c.bits) - 1)), c.bits) : uint8(0);
            };
            return (uint32(take(r)) << 16) | (uint32(take(g)) << 8) | take(b);
        }
        if (bits == 16) {
            // 5-5-5, the high bit unused.
            return (uint32(Expand((v >> 10) & 31, 5)) << 16) | (uint32(Expand((v >> 5) & 31, 5)) << 8) |
                   Expand(v & 31, 5);
        }
        return v & 0x00FFFFFFu;
    }
};

const uint8* SourceRow(const uint8* data, const DibLayout& l, int32 bottomUpIndex)
{
    // With height 10 and top-down storage, bottom-up index 0 is stored row 9.
    const int32 stored = l.topDown ? l.height - 1 - bottomUpIndex : bottomUpIndex;
    return data + l.bitsOffset + l.rowBytes * stored;
}

} // namespace

DibHeader LoadDibHeader(const uint8* p)
{
    // The reader advances with each call, so these statements must stay in stored order.
    ByteReader r(p, kDibHeaderSize);
    DibHeader h;
    h.size = r.U32LE();
    h.width = r.I32LE();
    h.height = r.I32LE();
    h.planes = r.U16LE();
    h.bitCount = r.U16LE();
    h.compression = r.U32LE();
    h.sizeImage = r.U32LE();
    h.xPelsPerMeter = r.I32LE();
    h.yPelsPerMeter = r.I32LE();
    h.clrUsed = r.U32LE();
    h.clrImportant = r.U32LE();
    return h;
}

void StoreDibHeader(const DibHeader& h, uint8* p)
{
    StoreU32LE(p, h.size);
    StoreU32LE(p + 4, uint32(h.width));
    StoreU32LE(p + 8, uint32(h.height));
    StoreU16LE(p + 12, h.planes);
    StoreU16LE(p + 14, h.bitCount);
    StoreU32LE(p + 16, h.compression);
    StoreU32LE(p + 20, h.sizeImage);
    StoreU32LE(p + 24, uint32(h.xPelsPerMeter));
    StoreU32LE(p + 28, uint32(h.yPelsPerMeter));
    StoreU32LE(p + 32, h.clrUsed);
    StoreU32LE(p + 36, h.clrImportant);
}

// Widening before the multiplication matters: 2^28 pixels at 32 bits are 2^33 bits. Three pixels
// at 24 bits are 72 bits, which round up to 12 bytes.
int64 DibRowBytes(int64 width, int32 bitsPerPixel) { return (int64(bitsPerPixel) * width + 31) / 32 * 4; }

int32 DibTableCapacity(int32 bitsPerPixel)
{
    return bitsPerPixel == 1 ? 2 : bitsPerPixel == 4 ? 16 : bitsPerPixel == 8 ? 256 : 0;
}

bool IsDibDepth(int32 b) { return b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32; }

DibFault ParseDib(const uint8* data, int64 size, DibLayout& l)
{
    // Clears results of an earlier call. After a fault the layout may be partly filled, so the
    // return value decides whether it can be used.
    l = DibLayout{};
    if (!data || size < 4) return DibFault::TooShort;
    const uint32 headerSize = LoadU32LE(data);
    if (!IsKnownHeaderSize(headerSize)) return DibFault::HeaderSize;
    if (size < int64(headerSize)) return DibFault::TooShort;
    const DibHeader h = LoadDibHeader(data);
    l.header = h;
    // INT32_MIN is refused because its negation below would overflow.
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return DibFault::Dimensions;
    l.width = h.width;
    l.height = h.height < 0 ? -h.height : h.height;
    l.topDown = h.height < 0;
    if (int64(l.width) * l.height > kMaxDibPixels) return DibFault::Dimensions;
    if (h.planes != 1) return DibFault::Planes;
    if (!IsDibDepth(h.bitCount)) return DibFault::Depth;
    l.bitsPerPixel = h.bitCount;
    if (h.compression == BI_BITFIELDS) {
        if (h.bitCount != 16 && h.bitCount != 32) return DibFault::Compression;
        l.hasMasks = true;
    } else if (h.compression != BI_RGB) {
        return DibFault::Compression;
    }
    int64 tableOffset = headerSize;
    // Both cases read the masks at offset 40. They push the table to offset 52 after a 40-byte
    // header, while a 108-byte header already contains them and keeps the table at 108.
    if (l.hasMasks) {
        // The three masks follow the 40 header fields: after a 40-byte header, or inside a
        // longer one.
        if (headerSize == kDibHeaderSize) tableOffset += 12;
        if (size < kDibHeaderSize + 12) return DibFault::Truncated;
        for (int i = 0; i < 3; ++i) l.masks[i] = LoadU32LE(data + kDibHeaderSize + 4 * i);
    }
    const int32 capacity = DibTableCapacity(l.bitsPerPixel);
    if (capacity) {
        // Compared unsigned before the cast, so a huge count cannot turn negative. Zero stands for
        // a full table.
        if (h.clrUsed > uint32(capacity)) return DibFault::ColorCount;
        l.tableEntries = h.clrUsed ? int32(h.clrUsed) : capacity;
    } else {
        // Above 8 bits a table is optional and its colours are not used, but its entries must be
        // counted to find the first pixel row.
        if (h.clrUsed > 256) return DibFault::ColorCount;
        l.tableEntries = int32(h.clrUsed);
    }
    l.tableOffset = int32(tableOffset);
    l.rowBytes = DibRowBytes(l.width, l.bitsPerPixel);
    l.bitsOffset = tableOffset + 4 * int64(l.tableEntries);
    l.usedBytes = l.bitsOffset + l.rowBytes * l.height;
    // Bytes after the last row are accepted; only a shortfall is a fault.
    if (l.usedBytes > size) return DibFault::Truncated;

    // An 8-bit block with clrUsed 0 is valid but not canonical, since the stored count must be
    // 256.
    l.canonical = headerSize == kDibHeaderSize && !l.hasMasks && !l.topDown &&
                  h.clrUsed == uint32(capacity);
    // Masked pixels go to 24 bits because each channel decodes to 8 bits. A masked 100 x 50 block
    // needs 40 + 300 x 50 = 15040 bytes.
    l.canonicalBits = l.hasMasks ? 24 : l.bitsPerPixel;
    l.canonicalSize = kDibHeaderSize + 4 * int64(DibTableCapacity(l.canonicalBits)) +
                      DibRowBytes(l.width, l.canonicalBits) * l.height;
    return DibFault::None;
}

DibHeader MakeDibHeader(int32 width, int32 height, int32 bits)
{
    DibHeader h;
    h.width = width;
    h.height = height;
    h.bitCount = uint16(bits);
    // A row takes at most 4 bytes per pixel, so within kMaxDibPixels the product stays at or below
    // 2^30 and fits.
    h.sizeImage = uint32(DibRowBytes(width, bits) * height);
    h.clrUsed = uint32(DibTableCapacity(bits));
    return h;
}

// The header and table are written before the source is fully read, so out must not overlap data.
void WriteCanonicalDib(const uint8* data, const DibLayout& l, uint8* out)
{
    DibHeader h = MakeDibHeader(l.width, l.height, l.canonicalBits);
    h.xPelsPerMeter = l.header.xPelsPerMeter;
    h.yPelsPerMeter = l.header.yPelsPerMeter;
    const int32 capacity = DibTableCapacity(l.canonicalBits);
    // Limits the count to the new table, which makes it 0 above 8 bits.
    h.clrImportant = std::min(l.header.clrImportant, uint32(capacity));
    StoreDibHeader(h, out);
    uint8* table = out + kDibHeaderSize;
    std::memset(table, 0, size_t(capacity) * 4);
    if (capacity) std::memcpy(table, data + l.tableOffset, size_t(std::min(capacity, l.tableEntries)) * 4);
    uint8* bits = table + size_t(capacity) * 4;
    const int64 outRow = DibRowBytes(l.width, l.canonicalBits);
    const PixelDecoder decode(l);
    for (int32 r = 0; r < l.height; ++r) {
        const uint8* src = SourceRow(data, l, r);
        uint8* dst = bits + outRow * r;
        if (!l.hasMasks) {
            // Without masks the depth is unchanged, so source and output rows have equal length
            // and only their order may differ.
            std::memcpy(dst, src, size_t(outRow));
            continue;
        }
        // Clears the padding after the last pixel, which the loop does not write.
        std::memset(dst, 0, size_t(outRow));
        for (int32 x = 0; x < l.width; ++x) {
            const uint32 c = decode.Rgb(src, x);
            dst[3 * x] = uint8(c);
            dst[3 * x + 1] = uint8(c >> 8);
            dst[3 * x + 2] = uint8(c >> 16);
        }
    }
}

QImage DibToImage(const uint8* data, const DibLayout& l)
{
    const bool paletted = l.bitsPerPixel <= 8;
    QImage image(l.width, l.height, paletted ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull()) return image;
    if (paletted) {
        const int32 capacity = DibTableCapacity(l.bitsPerPixel);
        // Sized to the full capacity so that pixels whose index lies beyond the stored entries
        // still find a colour, opaque black.
        QList<QRgb> colors(capacity, 0xFF000000u);
        for (int32 i = 0; i < l.tableEntries && i < capacity; ++i) {
            const uint8* e = data + l.tableOffset + 4 * i;
            colors[i] = qRgb(e[2], e[1], e[0]);
        }
        image.setColorTable(colors);
    }
    const PixelDecoder decode(l);
    for (int32 y = 0; y < l.height; ++y) {
        const uint8* src = SourceRow(data, l, l.height - 1 - y);
        if (paletted) {
            uint8* line = image.scanLine(y);
            for (int32 x = 0; x < l.width; ++x) line[x] = uint8(DibIndexAt(src, x, l.bitsPerPixel));
        } else {
            auto* line = reinterpret_cast<uint32*>(image.scanLine(y));
            for (int32 x = 0; x < l.width; ++x) line[x] = 0xFF000000u | decode.Rgb(src, x);
        }
    }
    return image;
}

std::vector<uint8> ImageToDib(const QImage& source, int32 bits)
{
    std::vector<uint8> out;
    if (source.isNull() || !IsDibDepth(bits)) return out;
    const int32 w = source.width(), h = source.height();
    if (int64(w) * h > kMaxDibPixels) return out;
    const int32 capacity = DibTableCapacity(bits);
    const int64 rowBytes = DibRowBytes(w, bits);
    // The zero fill supplies what is not written later: row padding, the fourth byte of table
    // entries and of 32-bit pixels, and entries the image has no colour for.
    out.assign(size_t(kDibHeaderSize + 4 * capacity + rowBytes * h), 0);
    StoreDibHeader(MakeDibHeader(w, h, bits), out.data());
    uint8* table = out.data() + kDibHeaderSize;
    uint8* pixels = table + 4 * capacity;
    if (capacity) {
        const QImage image = source.format() == QImage::Format_Indexed8
                                 ? source
                                 : source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        const QList<QRgb> colors = image.colorTable();
        for (int32 i = 0; i < capacity && i < colors.size(); ++i) {
            table[4 * i] = uint8(qBlue(colors[i]));
            table[4 * i + 1] = uint8(qGreen(colors[i]));
            table[4 * i + 2] = uint8(qRed(colors[i]));
        }
        for (int32 y = 0; y < h; ++y) {
            const uint8* line = image.constScanLine(y);
            uint8* row = pixels + rowBytes * (h - 1 - y);
            // Indices past the depth's table are clamped to the last entry: 200 at 4 bits becomes
            // 15.
            for (int32 x = 0; x < w; ++x) DibPutIndex(row, x, bits, std::min<uint32>(line[x], uint32(capacity - 1)));
        }
        return out;
    }
    // The loop below reads each pixel as one 32-bit value, which holds only for this format.
    const QImage image = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    for (int32 y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const uint32*>(image.constScanLine(y));
        uint8* row = pixels + rowBytes * (h - 1 - y);
        for (int32 x = 0; x < w; ++x) {
            const uint32 c = line[x];
            const uint8 r = uint8(c >> 16), g = uint8(c >> 8), b = uint8(c);
            if (bits == 16) {
                // Drops the low 3 bits of each channel: 200 is stored as 25, which Expand later
                // turns into 206.
                StoreU16LE(row + 2 * x, uint16(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)));
            } else {
                uint8* p = row + (bits == 24 ? 3 : 4) * x;
                p[0] = b;
                p[1] = g;
                p[2] = r;
            }
        }
    }
    return out;
}

} // namespace plat
