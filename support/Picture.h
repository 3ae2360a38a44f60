#pragma once
// Bitmap pictures. Every raster picture of the program (picture frames, record images, the
// document's thumbnail, clipboard bitmaps, rendered metafiles) is a device-independent bitmap held
// by a PictureHandle: a MemoryHandle of one PictureFields record {block size, DIB block, bits}.
// The DIB block is a plain heap block (NewBlock) with the 40-byte info header, the colour table
// and the pixel rows; `bits` points at the first row inside it. Whoever holds the handle owns the
// block.
//
// Every picture is in the DIB form of platform/Dib.h's "canonical" rule: bottom-up, uncompressed,
// the full colour table up to 8 bits per pixel. Blocks from outside (stored pictures, the
// clipboard, other handles) are checked before use and converted to that form when they are
// valid DIBs of another layout; anything else is refused.
//
// Stored form (document files, the swap file, buffers): a 32-bit little-endian block size, then
// the block as it is in memory. A stored size of 0 or less is an empty picture.
#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "support/MemoryHandle.h"

#include <QImage>

#include <vector>

namespace plat {
class Dc;
}
class H_CFile;
class CTFileMng;

struct PictureFields {
    int32 size;   // bytes of the DIB block
    uint8* block; // header, colour table, rows
    uint8* bits;  // the first row, inside the block
    // Colour-table entries that hold a colour someone chose. The table itself is always full
    // (its header counts every entry); a new picture has none in use, a picture from outside or
    // from a file has all of them.
    int32 colorsUsed;
};
using PictureHandle = MemoryHandle;

// The picture file type and the picture kinds.
inline constexpr uint32 kPictureFileType = plat::FourCC("PICT");
inline constexpr uint32 kPictureKindJpeg = plat::FourCC("JPEG");
inline constexpr uint32 kPictureKindEps = plat::FourCC("EPSF");
inline constexpr uint32 kPictureKindWmf = plat::FourCC("WMF ");
inline constexpr uint32 kPictureKindEmf = plat::FourCC("EMF ");

// A new empty picture (null when memory is short).
PictureHandle NewPictureHandle();
// True unless the handle exists, holds a PictureFields record and both pointers are set.
bool IsPictureEmpty(PictureHandle picture);
// The record of a picture handle, or null for anything else.
PictureFields* GetPictureFields(PictureHandle picture);

// A zeroed DIB (all pixels 0, colour table black): 0, or 1 for a depth other than 1, 4, 8, 16,
// 24 or 32, a size not above 0 or beyond what a surface holds, or when memory is short (the
// picture is then empty).
int16 AllocatePicture(PictureHandle picture, int32 width, int32 height, int16 bitsPerPixel);
// Frees the block and zeroes the record; the handle stays.
void ClearPicture(PictureHandle* holder);
// Frees the block and the handle and sets the holder to null; a null holder is left alone.
void DisposePicture(PictureHandle* holder);
// Moves the source's block into the target (whose own block is freed first); the source is left
// empty, and with `disposeSource` its handle is disposed as well.
void TakePicture(PictureHandle target, PictureHandle* source, bool disposeSource);

// Width, height and bits per pixel of a picture; false for an empty one.
bool GetPictureSize(PictureHandle picture, int32* width, int32* height, int16* bitsPerPixel);

// Stored pictures.
// Writes the size and the block at the file's position: 0 or the file's error.
int32 WritePictureToFile(H_CFile& file, PictureHandle picture);
// Reads a stored picture at the file's position: 0, the file's error (38 also when the stored
// size runs past the end of the file), or 1 when memory is short or the block is no usable DIB.
// The picture is cleared first and stays empty on failure.
int32 ReadPictureFromFile(H_CFile& file, PictureHandle picture);
// Writes the stored picture to fresh swap space: 0 (also without a handle, offset -1 and size 0),
// 1 when no space could be had, else the write error (the space is given back).
int32 WritePictureToSwap(CTFileMng& swap, PictureHandle* holder, int32* offset, int32* storedSize);
// Reads a stored picture from the swap file: as ReadPictureFromFile; 1 for offset -1 (the
// picture is then left as it was).
int32 ReadPictureFromSwap(CTFileMng& swap, PictureHandle picture, int32 offset);
// The bytes of the stored form: block size + 4.
int32 GetPictureStoredSize(PictureHandle picture);
// Writes the stored form at buffer + offset: 0, or 1 when it does not fit in the buffer.
int32 StorePictureInBuffer(PictureHandle picture, uint8* buffer, int32 bufferSize, int32 offset);
// Reads a stored form from buffer + offset: 0, or 1 when memory is short, the size runs past the
// buffer or the block is no usable DIB (the picture is then empty).
int32 LoadPictureFromBuffer(PictureHandle picture, const uint8* buffer, int32 bufferSize, int32 offset);

// Packed DIBs, as the clipboard carries them.
// Replaces *global (disposing what it held) with a new handle holding a copy of the block:
// 0, or 1 for an empty picture or when memory is short.
int32 PictureToGlobalDib(PictureHandle picture, MemoryHandle* global);
// The picture becomes a copy of a packed DIB from outside (checked, and converted when it has
// a short colour table, colour masks, top-down rows or a longer header): 0, or 1 when the bytes
// are no usable DIB or memory is short (the picture is then empty).
int32 PictureFromGlobalDib(PictureHandle picture, const uint8* dib, int32 size);
// The same from a memory handle holding a packed DIB.
int32 PictureFromDibHandle(MemoryHandle* dib, PictureHandle picture);

// Pixels. y counts from the top; pixels outside the picture read as 0 and are not written.
// 2, 16 or 256 for 1, 4 and 8 bits per pixel, else 0.
int16 GetPictureColorCount(PictureHandle picture);
// The palette index (1, 4, 8 bits) or the colour (24 bits), 0 at other depths.
uint32 GetPicturePixel(PictureHandle picture, int32 x, int32 y);
void SetPicturePixel(PictureHandle picture, int32 x, int32 y, uint32 value);
// The colour a pixel shows, at every depth.
plat::ColorRef GetPicturePixelColor(PictureHandle picture, int32 x, int32 y);
// Sets the pixel to a colour: a palette picture uses the colour's entry when it has one, else
// recolours the entry of the pixel's index (every pixel of that index changes).
void SetPicturePixelColor(PictureHandle picture, int32 x, int32 y, plat::ColorRef color);

// A 1-bit mask of the picture's size: index 0 (white) where the pixel has the colour, index 1
// (black) elsewhere. 0, or 1 for an empty picture or when memory is short.
int16 MakeColorMask(PictureHandle picture, PictureHandle mask, plat::ColorRef color);
// Appends the outline of the pixels that differ from the background to a point list (count and
// points; `capacity` counts all points the list can hold): the leftmost content pixel of sampled
// rows from top to bottom, then the rightmost ones from bottom to top and the first point again.
// The area is the whole picture or the part within `area` (inclusive bounds). Rows are sampled
// so that the points always fit; nothing is added for a capacity below 5 or less than 5 points of
// room. Returns the points added.
int32 TracePictureOutline(PictureHandle picture, int16* count, plat::Point* points, int32 capacity,
                          const plat::Rect* area, plat::ColorRef background);
// The colour table of a 1-, 4- or 8-bit picture; empty otherwise.
std::vector<plat::ColorRef> CreatePicturePalette(PictureHandle picture);

// Drawing. The rectangle's right and bottom are inside it (width right - left + 1); the whole
// picture is stretched into it with the raster operation. Every device here is true colour, so
// the palette flag selects nothing.
void DrawPicture(plat::Dc& dc, PictureHandle picture, const plat::Rect& rect, uint32 rop, bool usePalette);
// Transparent drawing: the mask with MERGEPAINT, then the picture with SRCAND; unmasked, the
// picture with SRCCOPY.
void DrawPictureMasked(plat::Dc& dc, PictureHandle picture, PictureHandle mask, const plat::Rect& rect,
                       bool masked);
// The colours a device shows: always 0xFFFFFF. Result 0.
int32 GetDeviceColors(plat::Dc& dc, int32* count);
// The picture as an image for drawing (Format_RGB32); null for an empty picture.
QImage PictureToImage(PictureHandle picture);
