/*
 * Sorts picture files by kind, turns them into bytes for a picture frame, and runs kit operations
 * on DIB pictures. Metafiles go through LoadMetafileBits, while raster files are decoded into a
 * KitBitmap and re-encoded by SaveLeadBitmapAsJpeg. Painting, rotating and scaling share one
 * route: PictureToLeadBitmap copies the picture in, the kit works on that copy, and, except for
 * painting, PictureFromLeadBitmap carries the result back. The bitmap on that route is temporary
 * and has to be released on the way out.
 */
#include "support/PictureKit.h"

#include "platform/Cp1252.h"
#include "platform/Dib.h"
#include "support/EpsPassThrough.h"
#include "support/MetafileBits.h"

#include <vector>

namespace {

// A recognised format without a case of its own counts as JPEG, the form LoadPictureFile
// re-encodes raster files to.
uint32 KindOfFormat(int32 format)
{
    switch (format) {
    case plat::kKitFormatEps:
    case plat::kKitFormatDosEps: return kPictureKindEps;
    case plat::kKitFormatWmf: return kPictureKindWmf;
    case plat::kKitFormatEmf: return kPictureKindEmf;
    default: return kPictureKindJpeg;
    }
}

} // namespace

int16 GetPictureFileKind(const PathSpec* spec, uint32* type, uint32* kind)
{
    uint32 t = 0, k = 0;
    int16 result = 0;
    char path[kFullPathBufferSize];
    plat::KitFileInfo info;
    if (spec && MakeFullPath(spec, path) == 0) {
        if (plat::KitReadFileInfo(path, info)) {
            t = kPictureFileType;
            k = KindOfFormat(info.format);
            result = 1;
        } else {
            // The extension is a fallback that leaves result at 0 even when it finds a kind, so
            // callers that accept such files must look at the kind.
            const std::string ext = plat::ToUpper1252(spec->extension);
            plat::Rect box;
            if (ext == ".WMF") {
                t = kPictureFileType, k = kPictureKindWmf;
            } else if (ext == ".EMF") {
                t = kPictureFileType, k = kPictureKindEmf;
            } else if ((ext == ".EPS" || ext == ".PS") && ReadEpsBoundingBox(spec, &box) == 0) {
                t = kPictureFileType, k = kPictureKindEps;
            }
        }
    }
    if (type) *type = t;
    if (kind) *kind = k;
    return result;
}

MemoryHandle LoadPictureFile(const PathSpec* spec, uint32* kind)
{
    if (kind) *kind = 0;
    uint32 type = 0, fileKind = 0;
    // The result is ignored on purpose here: a metafile known by its extension alone gives 0 but
    // still has a kind.
    GetPictureFileKind(spec, &type, &fileKind);
    if (fileKind == kPictureKindWmf || fileKind == kPictureKindEmf) {
        MemoryHandle bits = NewHandle(0);
        if (bits && LoadMetafileBits(spec, bits) == 0) {
            if (kind) *kind = kPictureKindWmf;
            return bits;
        }
        // A metafile whose bits do not load falls through to the raster path below and may still
        // come back as JPEG.
        DisposeHandle(&bits);
    }
    char path[kFullPathBufferSize];
    if (!spec || MakeFullPath(spec, path) != 0) return nullptr;
    plat::KitBitmap bitmap;
    if (!plat::KitLoadFile(path, bitmap)) return nullptr;
    MemoryHandle jpeg = SaveLeadBitmapAsJpeg(bitmap, kind);
    plat::KitFreeBitmap(bitmap);
    return jpeg;
}

MemoryHandle SaveLeadBitmapAsJpeg(const plat::KitBitmap& bitmap, uint32* kind)
{
    if (kind) *kind = 0;
    std::vector<uint8> bytes;
    if (!plat::KitSaveJpeg(bitmap, kPictureJpegQuality, bytes)) return nullptr;
    MemoryHandle h = bytes.empty() ? nullptr : NewHandleFromBytes(bytes.data(), bytes.size());
    if (h && kind) *kind = kPictureKindJpeg;
    return h;
}

int16 LoadLeadBitmapFromMemory(MemoryHandle bytes, plat::KitBitmap& bitmap)
{
    plat::KitFreeBitmap(bitmap);
    if (!bytes) return 1;
    return plat::KitLoadFromMemory(HandleBytes(bytes), GetHandleSize(bytes), bitmap) ? 0 : 1;
}

int16 PictureToLeadBitmap(plat::KitBitmap& bitmap, PictureHandle picture, bool clearPicture)
{
    const PictureFields* f = GetPictureFields(picture);
    // The emptiness test must come first, since f is null for a handle that holds no picture
    // record.
    const bool ok = !IsPictureEmpty(picture) && plat::KitBitmapFromDib(bitmap, f->block, f->size);
    if (!ok) plat::KitFreeBitmap(bitmap);
    // Clearing waits until the copy is done because the kit reads straight from f->block.
    if (clearPicture) ClearPicture(&picture);
    return ok ? 0 : 1;
}

int16 PictureFromLeadBitmap(PictureHandle picture, plat::KitBitmap& bitmap, bool freeBitmap)
{
    ClearPicture(&picture);
    const std::vector<uint8> dib = plat::KitBitmapToDib(bitmap);
    if (dib.empty() || dib.size() > size_t(INT32_MAX)) return 1;
    // On this failure the bitmap is kept even with freeBitmap set, so the caller still has to free
    // it.
    if (PictureFromGlobalDib(picture, dib.data(), int32(dib.size()))) return 1;
    if (freeBitmap) plat::KitFreeBitmap(bitmap);
    return 0;
}

int16 PaintPictureLead(plat::Dc& dc, PictureHandle picture, const plat::Rect& rect, uint32 rop)
{
    plat::KitBitmap bitmap;
    if (PictureToLeadBitmap(bitmap, picture, false)) return 1;
    const bool ok = plat::KitPaint(dc, bitmap, nullptr, rect, &rect, rop);
    plat::KitFreeBitmap(bitmap);
    return ok ? 0 : 1;
}

int16 RotatePicture(PictureHandle destination, PictureHandle source, int16 angle, plat::ColorRef fill,
                    bool clearSource)
{
    plat::KitBitmap bitmap;
    int16 rc = PictureToLeadBitmap(bitmap, source, clearSource);
    // The kit counts in hundredths of a degree: 90 becomes 9000.
    if (rc == 0 && !plat::KitRotate(bitmap, int32(angle) * 100, true, fill)) rc = 1;
    if (rc == 0) rc = PictureFromLeadBitmap(destination, bitmap, true);
    // Needed when an earlier step failed, because the destination would otherwise still show its
    // old picture.
    if (rc) ClearPicture(&destination);
    plat::KitFreeBitmap(bitmap);
    return rc;
}

int16 RotatePictureInPlace(PictureHandle picture, int16 angle, plat::ColorRef fill)
{
    // RotatePicture empties its destination on failure, so the turn goes into a separate picture
    // and the original is replaced only after success.
    PictureHandle turned = NewPictureHandle();
    if (!turned) return 1;
    const int16 rc = RotatePicture(turned, picture, angle, fill, false);
    if (rc == 0) TakePicture(picture, &turned, true);
    DisposePicture(&turned);
    return rc;
}

int16 ScalePictureToRect(PictureHandle destination, const plat::Rect& rect, PictureHandle* source,
                         bool clearSource)
{
    // Both edges count, so {0, 0, 99, 49} gives 100 by 50; 64-bit arithmetic keeps extreme
    // coordinates from overflowing.
    const int64 w = int64(rect.right) - rect.left + 1, h = int64(rect.bottom) - rect.top + 1;
    plat::KitBitmap from, to;
    int16 rc = PictureToLeadBitmap(from, source ? *source : nullptr, clearSource && source);
    // The size is checked after the source was copied, so clearSource takes effect even when the
    // size is refused. The destination then keeps its old picture.
    if (rc == 0 && (w <= 0 || h <= 0 || w * h > plat::kMaxDibPixels)) rc = 1;
    if (rc == 0) {
        // The target takes its depth from the source bitmap, so this must run before that one is
        // freed.
        plat::KitInitBitmap(to, int32(w), int32(h), from.bitsPerPixel);
        if (!plat::KitResample(from, to)) rc = 1;
    }
    plat::KitFreeBitmap(from);
    if (rc == 0) rc = PictureFromLeadBitmap(destination, to, true);
    plat::KitFreeBitmap(to);
    return rc;
}
