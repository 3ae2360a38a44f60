#pragma once
// Metafile pictures. Whatever the source (.WMF files with or without the placeable header, .EMF
// files, the clipboard), the program keeps vector pictures as enhanced-metafile bits in a
// MemoryHandle whose size is exactly their length (picture kind 'WMF '), plays them into a
// rectangle when drawing, and renders them into a bitmap picture when a raster copy is needed.
//
// Natural size: the header's frame (0.01 mm) x 72 / 254, 720 units per inch, each side
// truncated.
//
// Every function reports failure by a nonzero result (or a null handle); pictures are left
// empty, handles emptied, files closed and memory freed on every path. Nothing is shown.
#include "platform/Emf.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "platform/Wmf.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"
#include "support/Picture.h"

namespace plat {
class Dc;
}

// The near-white a metafile is rendered on.
inline constexpr plat::ColorRef kMetafileBackground = 0x00FEFFFFu;

// A ".WMF" file (through ReadWmfFile) or a ".EMF" file, chosen by the extension in upper case;
// null for other extensions or when the file cannot be read.
plat::HEnhMetaFile LoadMetafile(const char* fullPath);
// LoadMetafile into *emf: 1 when nothing was loaded, else 0.
int16 LoadMetafileByPath(plat::HEnhMetaFile* emf, const char* fullPath);
int16 LoadMetafileSpec(const PathSpec* spec, plat::HEnhMetaFile* emf);
// Loads the metafile file and stores its enhanced-metafile bits in the handle (resized to
// their length): 0, or nonzero when nothing could be loaded.
int32 LoadMetafileBits(const PathSpec* spec, MemoryHandle bits);

// The header test of Windows metafiles: type 1 or 2, a header of 9 words, version 0x0300 or
// 0x0100.
bool IsWmfHeaderValid(const plat::WmfHeader& header);
// Converts a Windows metafile file into an enhanced metafile whose frame is the placeable
// header's box (2540 / units per inch per unit), else 254000 x 254000, and 200 x 200 when a side
// comes to 0 (also for 0 units per inch). Null when the file cannot be read, its header is
// refused or the length it gives runs past the end of the file; a length that also counts the
// placeable header (past the end by exactly its 22 bytes) is read as the records there, through
// their end record, and refused when they do not reach one. With `header` the 18 header bytes
// are copied there on success, as they stand.
plat::HEnhMetaFile ReadWmfFile(const char* fullPath, plat::WmfHeader* header);

// Resizes the handle to the bits' length and copies them: 0, the resize error, or 1 when the
// copy fails (the handle is then emptied).
int16 CopyMetafileToHandle(plat::HEnhMetaFile emf, MemoryHandle bits);
// A metafile of the whole handle's bytes: 0, or 1 when they are no metafile. The caller deletes it.
int16 CreateMetafileFromHandle(plat::HEnhMetaFile* emf, MemoryHandle bits);
// The natural size; with a maximum above 0 that a side exceeds, both sides scaled by
// min(max / width, max / height), truncated.
void GetMetafileSize(plat::HEnhMetaFile emf, int32* width, int32* height, int32 maximum);

// Plays the bits into the rectangle; with `fit`, into the natural size centred in it when it
// fits, else the largest rectangle of its proportions centred in it. 1 when the bits are no
// metafile, else 0.
int16 DrawMetafileHandle(plat::Dc& dc, MemoryHandle bits, const plat::Rect& rect, bool fit);

// Plays the metafile into an off-screen bitmap of width x height pixels on the near-white
// background, shrunk when it is too large, and stores it in the picture: 0, or 1 (the picture
// is then empty). The reference context may be null.
int16 RenderMetafile(plat::HEnhMetaFile emf, plat::Dc* reference, int32 width, int32 height, PictureHandle picture);
// Renders at the natural size fitted to the maximum side.
int16 RenderMetafileBits(plat::Dc* reference, MemoryHandle bits, PictureHandle picture, int32 maximum);
// Renders at the rectangle's inclusive size (right - left + 1 by bottom - top + 1).
int16 RenderMetafileBitsInRect(plat::Dc* reference, MemoryHandle bits, PictureHandle picture, const plat::Rect& rect);
// Loads a metafile file and renders it at its natural size fitted to the maximum side.
int16 RenderMetafileFile(const PathSpec* spec, plat::Dc* reference, PictureHandle picture, int32 maximum);

// The working record of a picture paste: two pictures, a 32-bit value (the size), a flag, a
// rectangle and an enhanced metafile. Clear zeroes it without releasing anything; Free disposes
// both pictures and deletes the metafile when one is set, leaving the record cleared.
struct PictureRecord {
    PictureHandle pictures[2];
    int32 value;
    uint8 flag;
    plat::Rect rect;
    plat::HEnhMetaFile metafile;

    static void Clear(PictureRecord* record);
    static void Free(PictureRecord* record);
};
