#pragma once
// The imaging kit: reading picture files, loading them into bitmaps, saving JPEG, resampling,
// rotating, painting and the clipboard's pictures, over Qt's image classes.
//
// A kit bitmap (`KitBitmap`) holds its pixels in a QImage: Format_Indexed8 with the bitmap's
// palette as its colour table for 1, 4 and 8 bits per pixel, Format_RGB32 for 16, 24 and 32.
// Callers zero-initialise one (`KitBitmap bmp;`), let the kit fill it and free it with
// KitFreeBitmap (the QImage frees itself too; freeing only says the bitmap is empty again).
//
// Files are recognised by their first bytes, not by their names: the raster formats Qt reads
// (BMP, PNG, GIF, JPEG, TIFF, WebP, the portable any-maps and TGA) and, so that callers can tell
// them apart, PostScript (EPS, plain or with the DOS binary header), Windows metafiles and
// enhanced metafiles. The last three have file information but cannot be loaded into a bitmap
// here; their loads fail like any file Qt cannot decode.
#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/Types.h"

#include <QImage>

#include <memory>
#include <string_view>
#include <vector>

namespace plat {

class Dc;

// Format codes of the file information.
enum : int32 {
    kKitFormatUnknown = 0,
    kKitFormatBmp = 1,
    kKitFormatPng = 2,
    kKitFormatGif = 3,
    kKitFormatTiff = 4,
    kKitFormatTga = 5,
    kKitFormatWebp = 6,
    kKitFormatPnm = 7,
    kKitFormatJpeg = 10,
    kKitFormatWmf = 15,    // a Windows metafile, with or without the placeable header
    kKitFormatEps = 16,    // PostScript text ("%!")
    kKitFormatEmf = 17,    // an enhanced metafile
    kKitFormatDosEps = 63, // PostScript behind the DOS EPS binary header
};

// Files larger than this are not read.
inline constexpr int64 kKitMaxFileBytes = int64(256) << 20;

struct KitFileInfo {
    int32 format = kKitFormatUnknown;
    int32 width = 0; // 0 when the format does not tell (metafiles, PostScript)
    int32 height = 0;
    int32 bitsPerPixel = 0; // of the file's pixels: 1, 8 (palette or grey) or 24
    int64 fileSize = 0;
};

struct KitBitmap {
    bool allocated = false; // holds pixels
    int32 width = 0;
    int32 height = 0;
    int32 bitsPerPixel = 0;
    QImage image;
};

// Describes an empty bitmap of that size and depth (nothing is allocated; pixels held before are
// dropped).
void KitInitBitmap(KitBitmap& bitmap, int32 width, int32 height, int32 bitsPerPixel);
// Allocates the described bitmap's pixels: index 0 (with a grey-scale palette) or black. False
// when the size or depth cannot be had.
bool KitAllocateBitmap(KitBitmap& bitmap);
void KitFreeBitmap(KitBitmap& bitmap);

// Fills the bitmap from a packed DIB (the block is checked first, see platform/Dib.h); false
// for a block that is no DIB or when memory is short (the bitmap is then empty).
bool KitBitmapFromDib(KitBitmap& bitmap, const uint8* dib, int64 size);
// A new packed DIB (canonical form) of the bitmap at its depth; empty on failure. The bitmap
// stays as it is.
std::vector<uint8> KitBitmapToDib(const KitBitmap& bitmap);
// Copies `count` palette entries from `first` as blue-green-red-zero quads; the number copied.
int32 KitGetPalette(const KitBitmap& bitmap, int32 first, int32 count, uint8* quads);
// The colours to realise before painting: the palette of a palette bitmap, else none (every
// device here is true colour, so there is nothing to select).
std::vector<ColorRef> KitPaintPalette(const KitBitmap& bitmap);

// Resamples the whole source into the destination, which was described (KitInitBitmap) with
// the target size; the destination takes the source's depth and palette. False on failure.
bool KitResample(const KitBitmap& source, KitBitmap& destination);
// Turns the bitmap by hundredths of a degree, counter-clockwise. With `grow` the bitmap becomes
// large enough to hold the turned picture, otherwise it keeps its size; uncovered corners get the
// fill colour. Right angles are exact and keep the depth; other angles give 24 bits per pixel.
bool KitRotate(KitBitmap& bitmap, int32 hundredths, bool grow, ColorRef fill);

// The format of file bytes by their first bytes (kKitFormatUnknown when none fits).
int32 KitDetectFormat(const uint8* data, int64 size);
// File information of picture-file bytes or of a file (Windows-1252 path); false when the
// bytes are no picture the kit knows or the file cannot be read.
bool KitMemoryInfo(const uint8* data, int64 size, KitFileInfo& info);
bool KitReadFileInfo(std::string_view path, KitFileInfo& info);
// Loads picture-file bytes or a file into the bitmap (its pixels held before are dropped). Pixels
// with transparency are laid over white. False for metafiles, PostScript, damaged files and
// pictures too large to decode; the bitmap is then empty.
bool KitLoadFromMemory(const uint8* data, int64 size, KitBitmap& bitmap);
bool KitLoadFile(std::string_view path, KitBitmap& bitmap);
// The bitmap as JPEG file bytes (24 bits per pixel) at a quality of 0 to 100; false on failure.
bool KitSaveJpeg(const KitBitmap& bitmap, int32 quality, std::vector<uint8>& out);

// Paints the bitmap (or the source part of it, in bitmap pixels) stretched into the destination
// rectangle of the device context (logical units), clipped to `clip` when given, with a raster
// operation. False for an empty bitmap.
bool KitPaint(Dc& dc, const KitBitmap& bitmap, const Rect* source, const Rect& destination,
              const Rect* clip, uint32 rop);

// A device context that draws into the bitmap's pixels until it goes away; palette bitmaps take
// the nearest colour of their palette for what was drawn.
class KitBitmapDc {
public:
    explicit KitBitmapDc(KitBitmap& bitmap);
    ~KitBitmapDc();
    KitBitmapDc(const KitBitmapDc&) = delete;
    KitBitmapDc& operator=(const KitBitmapDc&) = delete;
    // Null when the bitmap holds no pixels.
    Dc* Get() const { return dc_.get(); }

private:
    KitBitmap& bitmap_;
    QImage canvas_;
    std::unique_ptr<Dc> dc_;
};

// The system clipboard's picture.
bool KitClipboardHasImage();
bool KitPasteFromClipboard(KitBitmap& bitmap);
bool KitCopyToClipboard(const KitBitmap& bitmap);

} // namespace plat
