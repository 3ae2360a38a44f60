#pragma once
// Picture files and the bridge between pictures and the imaging kit (platform/ImagingKit.h):
// what kind of picture a file holds, loading a picture file into the bytes a picture frame keeps
// (enhanced-metafile bits for metafiles, JPEG file bytes for every raster picture), and the kit's
// resampling, rotation and painting applied to pictures.
#include "platform/ColorRef.h"
#include "platform/ImagingKit.h"
#include "platform/Rect.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"
#include "support/Picture.h"

namespace plat {
class Dc;
}

// The JPEG quality at which pictures are kept.
inline constexpr int32 kPictureJpegQuality = 50;

// The file's type and kind: 'PICT' and 'EPSF', 'WMF ', 'EMF ' or (any raster picture the kit
// reads) 'JPEG', with result 1, when the kit recognises the file; otherwise result 0, and by the
// extension (compared in upper case) 'PICT' with 'WMF ' for ".WMF", 'EMF ' for ".EMF", and
// 'EPSF' for ".EPS" and ".PS" when the file has a bounding-box comment. Both are 0 for anything
// else.
int16 GetPictureFileKind(const PathSpec* spec, uint32* type, uint32* kind);
// The picture's bytes in a new handle, with kind 'WMF ' (metafile bits, for .WMF and .EMF files)
// or 'JPEG' (any raster picture, re-encoded as JPEG); null and kind 0 when nothing loads.
MemoryHandle LoadPictureFile(const PathSpec* spec, uint32* kind);

// The kit bitmap as JPEG file bytes (24 bits per pixel, quality 50) in a new handle, kind
// 'JPEG'; null and kind 0 on failure. The bitmap stays as it is.
MemoryHandle SaveLeadBitmapAsJpeg(const plat::KitBitmap& bitmap, uint32* kind);
// Loads picture-file bytes into the bitmap (dropping what it held): 0, or 1 (the bitmap empty).
int16 LoadLeadBitmapFromMemory(MemoryHandle bytes, plat::KitBitmap& bitmap);
// Copies the picture into the kit bitmap: 0 or 1. With `clearPicture` the picture is cleared in
// either case.
int16 PictureToLeadBitmap(plat::KitBitmap& bitmap, PictureHandle picture, bool clearPicture);
// Copies the kit bitmap into the picture (whose block is freed first): 0, or 1 (the picture
// empty). With `freeBitmap` the bitmap is freed after a successful copy.
int16 PictureFromLeadBitmap(PictureHandle picture, plat::KitBitmap& bitmap, bool freeBitmap);
// Paints the whole picture into the rectangle (right and bottom outside it), clipped to it: 0,
// or 1.
int16 PaintPictureLead(plat::Dc& dc, PictureHandle picture, const plat::Rect& rect, uint32 rop);
// The source turned by whole degrees counter-clockwise, grown to hold it, corners in the fill
// colour: 0, or 1 (the destination empty). With `clearSource` the source is cleared.
int16 RotatePicture(PictureHandle destination, PictureHandle source, int16 angle, plat::ColorRef fill,
                    bool clearSource);
int16 RotatePictureInPlace(PictureHandle picture, int16 angle, plat::ColorRef fill);
// The whole source resampled to the rectangle's size (right - left + 1 by bottom - top + 1) at
// its depth: 0, or 1. With `clearSource` the source is cleared.
int16 ScalePictureToRect(PictureHandle destination, const plat::Rect& rect, PictureHandle* source,
                         bool clearSource);
