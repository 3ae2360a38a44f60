// The picture frame: its two blocks and their codecs, the stored record, the swap-file copies of
// its pictures, attaching and loading pictures, the geometry of the picture in the frame, the
// rotated picture and the resize hooks. Drawing, pass-through, content drag and the runaround
// outline are in document/FPictDrawing.cpp; kind detection and previews in
// document/PicturePreview.cpp.
#include "document/FPict.h"

#include "document/LabelDocWindows.h"
#include "document/LabelOfFrames.h"
#include "document/LabelPrefs.h"
#include "document/PrintPictureCache.h"
#include "platform/ByteCodec.h"
#include "platform/SlotText.h"
#include "platform/WinErrors.h"
#include "support/FileObject.h"
#include "support/MetafileBits.h"
#include "support/PictureKit.h"
#include "support/TFileMng.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Fills the corners that a turned picture leaves free in its bounding box.
constexpr plat::ColorRef kPictWhite = 0x00FFFFFF;
// Rectangles read from a file are kept within this many units of the origin.
constexpr int32 kPictCoordinateLimit = 1000000;

void EncodeRect(const plat::Rect& r, plat::ByteWriter& out)
{
    for (int32 v : {r.left, r.top, r.right, r.bottom}) out.I32LE(v);
}

plat::Rect DecodeRect(plat::ByteReader& in)
{
    plat::Rect r;
    r.left = in.I32LE();
    r.top = in.I32LE();
    r.right = in.I32LE();
    r.bottom = in.I32LE();
    return r;
}

// A rectangle from a file that lies too far out becomes empty.
plat::Rect UsableRect(const plat::Rect& r)
{
    // One coordinate out of range empties the whole rectangle, since clamping a single edge would
    // distort it.
    for (int32 v : {r.left, r.top, r.right, r.bottom})
        if (v < -kPictCoordinateLimit || v > kPictCoordinateLimit) return {};
    return r;
}

// Every field 0, as a failed read leaves the blocks.
void ZeroBlocks(PictBlock* pict, PictCacheBlock* cache)
{
    uint8 zeros[kPictBlockSize + kPictCacheBlockSize] = {};
    // Zero bytes go through the normal decoders, so their rules apply here too: the places of
    // copies that are not stored become -1.
    plat::ByteReader in(zeros, sizeof zeros);
    DecodePictBlock(in, *pict);
    DecodePictCacheBlock(in, *cache);
    // Set after decoding, because the decoder replaces a scale outside its range by 100.
    pict->scaleX = pict->scaleY = 0.0f;
}

// A copy of a picture through its stored form; null when it cannot be made.
PictureHandle CopyPicture(PictureHandle source)
{
    // Storing and loading gives a copy that shares nothing with the source; the caller owns it. A
    // stored size of 4 bytes or less counts as no picture.
    const int32 size = GetPictureStoredSize(source);
    if (IsPictureEmpty(source) || size <= 4) return nullptr;
    std::vector<uint8> stored(static_cast<size_t>(size));
    PictureHandle copy = NewPictureHandle();
    if (!copy || StorePictureInBuffer(source, stored.data(), size, 0) != 0 ||
        LoadPictureFromBuffer(copy, stored.data(), size, 0) != 0)
        DisposePicture(&copy);
    return copy;
}

// Limits one coordinate to the nearest bound, where UsableRect drops the rectangle: 1500000
// becomes 1000000.
int32 Clamped(int32 v) { return std::clamp(v, -kPictCoordinateLimit, kPictCoordinateLimit); }

float UsableScale(float s)
{
    // A scale that is not finite or is out of range becomes 100 percent and not the nearest limit.
    return std::isfinite(s) && s >= kMinPictScale && s <= kMaxPictScale ? s : 100.0f;
}

void EncodePathSlot(const char* slot, size_t size, plat::ByteWriter& out)
{
    // The bytes after the text are 0, so equal texts give equal bytes whatever the slot held
    // behind its end; the comparison of blocks relies on this. At most size - 1 characters are
    // copied, which keeps a closing zero.
    std::vector<uint8> bytes(size, 0);
    const std::string_view text = plat::SlotText(slot, size);
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), size - 1));
    out.Bytes(bytes.data(), size);
}

void DecodePathSlot(plat::ByteReader& in, char* slot, size_t size)
{
    std::vector<char> bytes(size, 0);
    in.Bytes(reinterpret_cast<uint8*>(bytes.data()), size);
    plat::SetSlotText(slot, size, plat::SlotText(bytes.data(), size));
}

} // namespace

// ---------------------------------------------------------------- codecs

void EncodePictBlock(const PictBlock& b, plat::ByteWriter& out)
{
    // The order, widths and padding have to match DecodePictBlock, and the total has to be
    // kPictBlockSize, because WriteRecord computes the position of the picture data from that
    // constant.
    out.U32LE(b.kind);
    out.I32LE(b.screenSize);
    EncodeRect(b.natural, out);
    out.I32LE(b.offset.x);
    out.I32LE(b.offset.y);
    out.U8(b.fitToFrame);
    out.Fill(0, 3);
    out.F32LE(b.scaleX);
    out.F32LE(b.scaleY);
    out.I16LE(b.angle);
    out.I16LE(b.embed);
    out.U32LE(b.type);
    EncodePathSlot(b.path.drive, sizeof b.path.drive, out);
    EncodePathSlot(b.path.directory, sizeof b.path.directory, out);
    EncodePathSlot(b.path.name, sizeof b.path.name, out);
    EncodePathSlot(b.path.extension, sizeof b.path.extension, out);
    out.U8(b.hasFile);
    EncodeRect(b.loadTime, out);
    out.U8(b.drawInCellMode);
    out.U8(b.drawAtAll);
    out.I16LE(b.reserved);
}

// Brings values from a file into the ranges the rest of the class expects, so later code can use
// the scale, angle and offsets without testing them again.
void DecodePictBlock(plat::ByteReader& in, PictBlock& b)
{
    // The low byte alone is looked at, and a kind other than the three known ones becomes none,
    // which draws nothing.
    const uint32 kind = in.U32LE() & 0xFF;
    b.kind = kind == kPictKindBitmap || kind == kPictKindEps || kind == kPictKindMetafile ? kind : uint32(kPictKindNone);
    b.screenSize = std::max(0, in.I32LE());
    b.natural = UsableRect(DecodeRect(in));
    b.offset.x = Clamped(in.I32LE());
    b.offset.y = Clamped(in.I32LE());
    b.fitToFrame = in.U8() ? 1 : 0;
    in.Skip(3);
    b.scaleX = UsableScale(in.F32LE());
    b.scaleY = UsableScale(in.F32LE());
    // Brings any angle into 0 to 359: -90 gives -90 + 360 = 270, and 450 gives 90.
    b.angle = int16(((in.I16LE() % 360) + 360) % 360);
    b.embed = in.I16LE() ? 1 : 0;
    b.type = in.U32LE();
    DecodePathSlot(in, b.path.drive, sizeof b.path.drive);
    DecodePathSlot(in, b.path.directory, sizeof b.path.directory);
    DecodePathSlot(in, b.path.name, sizeof b.path.name);
    DecodePathSlot(in, b.path.extension, sizeof b.path.extension);
    b.hasFile = in.U8();
    b.loadTime = UsableRect(DecodeRect(in));
    b.drawInCellMode = in.U8();
    b.drawAtAll = in.U8();
    b.reserved = in.I16LE();
}

bool PictBlock::operator==(const PictBlock& other) const
{
    // Compares the stored forms, so padding and leftover bytes behind the path texts do not count.
    plat::ByteWriter a, b;
    EncodePictBlock(*this, a);
    EncodePictBlock(other, b);
    return a.Buffer() == b.Buffer();
}

void EncodePictCacheBlock(const PictCacheBlock& c, plat::ByteWriter& out)
{
    // The layout has to match DecodePictCacheBlock byte for byte. The offsets mean places in the
    // swap file in a swap record, and places in the document file in a record from WriteRecord.
    EncodeRect(c.rotatedBounds, out);
    out.I32LE(c.rotatedOffset.x);
    out.I32LE(c.rotatedOffset.y);
    for (const plat::Point& p : c.rotatedCorners.corner) {
        out.I32LE(p.x);
        out.I32LE(p.y);
    }
    out.F32LE(c.rotatedCorners.angle);
    out.U8(c.fullStored);
    out.Fill(0, 3);
    out.I32LE(c.fullOffset);
    out.I32LE(c.fullSize);
    out.U8(c.screenStored);
    out.Fill(0, 3);
    out.I32LE(c.screenOffset);
    out.U8(c.rotatedStored);
    out.U8(0);
    out.I16LE(c.rotatedAngle);
    out.I32LE(c.rotatedSize);
    out.I32LE(c.rotatedOffsetInSwap);
    out.I16LE(c.reserved);
    out.U8(c.redoRotation);
    out.U8(0);
}

void DecodePictCacheBlock(plat::ByteReader& in, PictCacheBlock& c)
{
    c.rotatedBounds = UsableRect(DecodeRect(in));
    c.rotatedOffset.x = Clamped(in.I32LE());
    c.rotatedOffset.y = Clamped(in.I32LE());
    for (plat::Point& p : c.rotatedCorners.corner) {
        p.x = Clamped(in.I32LE());
        p.y = Clamped(in.I32LE());
    }
    c.rotatedCorners.angle = in.F32LE();
    if (!std::isfinite(c.rotatedCorners.angle)) c.rotatedCorners.angle = 0.0f;
    c.fullStored = in.U8() ? 1 : 0;
    in.Skip(3);
    c.fullOffset = in.I32LE();
    c.fullSize = in.I32LE();
    c.screenStored = in.U8() ? 1 : 0;
    in.Skip(3);
    c.screenOffset = in.I32LE();
    c.rotatedStored = in.U8() ? 1 : 0;
    in.Skip(1);
    c.rotatedAngle = in.I16LE();
    c.rotatedSize = in.I32LE();
    c.rotatedOffsetInSwap = in.I32LE();
    c.reserved = in.I16LE();
    c.redoRotation = in.U8() ? 1 : 0;
    in.Skip(1);
    // A stored thing without a usable place is not stored.
    if (c.fullOffset < 0 || c.fullSize <= 0) c.fullStored = 0;
    // Keeps flag, offset and size in step: an offset of 500 with a size of 0 ends as not stored,
    // -1 and 0.
    if (!c.fullStored) {
        c.fullOffset = -1;
        c.fullSize = 0;
    }
    // No size is tested here, because the size of the screen copy is kept in the other block.
    if (c.screenOffset < 0) c.screenStored = 0;
    if (!c.screenStored) c.screenOffset = -1;
    if (c.rotatedOffsetInSwap < 0 || c.rotatedSize <= 0) c.rotatedStored = 0;
    if (!c.rotatedStored) {
        c.rotatedOffsetInSwap = -1;
        c.rotatedSize = 0;
    }
}

bool PictCacheBlock::operator==(const PictCacheBlock& other) const
{
    plat::ByteWriter a, b;
    EncodePictCacheBlock(*this, a);
    EncodePictCacheBlock(other, b);
    return a.Buffer() == b.Buffer();
}

// Halves the longer side until the work size is within the limit. The proportions may change,
// which is acceptable because the result is stretched into place when drawn.
void FitPictureWorkSize(int64* w, int64* h, int64 limit, bool turned)
{
    *w = std::max<int64>(1, *w);
    *h = std::max<int64>(1, *h);
    // Turned by any angle, a picture fits in a square of side w + h. For 3000 by 1000 and a limit
    // of 4000000 the count is 16000000, then 6250000 at 1500 by 1000, then 3062500 at 750 by 1000,
    // where it stops.
    auto pixels = [&] { return turned ? (*w + *h) * (*w + *h) : *w * *h; };
    // The second test ends the loop at 1 by 1 even if the limit is smaller still.
    while (pixels() > limit && (*w > 1 || *h > 1)) {
        int64& longer = *w >= *h ? *w : *h;
        longer = std::max<int64>(1, longer / 2);
    }
}

// ---------------------------------------------------------------- life

CFPict::CFPict() { GeometryToQuad(FrameGeometry{}, cache_.rotatedCorners); }

// Frees memory only. Extents in the swap file stay taken unless ReleasePicture(true) was called
// before, because a swap record may still name them.
CFPict::~CFPict() { ReleasePicture(false); }

CTFileMng* CFPict::Swap() const
{
    // Null without a document or a ready swap file; the pictures then live in memory alone.
    CTFileMng* swap = doc_ ? doc_->SwapFile() : nullptr;
    return swap && swap->IsReady() ? swap : nullptr;
}

void CFPict::FreeSwapExtent(CTFileMng& swap, int32 offset, int32 size)
{
    swap.FreeExtent(offset, size);
    // The extent may be given to another picture, so a print cache entry for the old one must not
    // be found under the same place.
    CPrintPictureCache::Forget(&swap, offset, size);
}

void CFPict::ClearMemory()
{
    DisposePicture(&screen_);
    DisposePicture(&rotated_);
    DisposePicture(&mask_);
    DisposeHandle(&full_);
    // The choice names one of the pictures just freed, so it is reset with them.
    chosen_ = 0;
    // Lets ReloadLinkedPicture look for the linked file once more.
    linkTried_ = false;
}

// With alsoSwap false the cache block keeps its places, and the pictures can be read back later.
// With true the extents are given back and forgotten, so nothing can be restored from them.
void CFPict::ReleasePicture(bool alsoSwap)
{
    ClearMemory();
    if (!alsoSwap) return;
    if (CTFileMng* swap = Swap()) {
        // Has to run before the sizes are cleared below, since freeing needs offset and size.
        if (cache_.screenStored) FreeSwapExtent(*swap, cache_.screenOffset, pict_.screenSize);
        if (cache_.fullStored) FreeSwapExtent(*swap, cache_.fullOffset, cache_.fullSize);
        if (cache_.rotatedStored) FreeSwapExtent(*swap, cache_.rotatedOffsetInSwap, cache_.rotatedSize);
    }
    // Cleared even when there is no swap file, so no place is left that a later one could be asked
    // to free.
    cache_.screenStored = cache_.fullStored = cache_.rotatedStored = 0;
    cache_.screenOffset = cache_.fullOffset = cache_.rotatedOffsetInSwap = -1;
    cache_.fullSize = cache_.rotatedSize = 0;
    pict_.screenSize = 0;
    cache_.redoRotation = 1;
}

// The rotated picture itself stays until UpdateRotation replaces it; the mask is freed at once.
void CFPict::MarkPictureDirty(bool outline)
{
    rotationDirty_ = true;
    maskDirty_ = true;
    if (outline) outlineDirty_ = true;
    DisposePicture(&mask_);
}

int16 CFPict::TotalAngle() const
{
    // Whole degrees of each, taken modulo 360 before they are added (a file may hold any angle).
    const int32 frame = plat::TruncToInt32(std::fmod(double(attr_.geometry.angle), 360.0));
    // A frame at 350 with a picture at 20 gives 10, and a frame at -30 gives 330. Fractions are
    // cut off, so a frame turned by 0.6 degrees counts as upright here.
    return int16((((frame + pict_.angle % 360) % 360) + 360) % 360);
}

// ---------------------------------------------------------------- the swap-file copies

int16 CFPict::LoadFromTempFile(int16 which)
{
    // A which of 2 means the rotated picture, other values the screen picture. Returns 1 or 2 when
    // that copy is not available, 3 when no picture could be made, and 4 when it could not be read
    // or is empty.
    const bool rotated = which == 2;
    if (rotated && !cache_.rotatedStored) return 2;
    if (!rotated && !cache_.screenStored) return 1;
    CTFileMng* swap = Swap();
    if (!swap) return rotated ? 2 : 1;
    PictureHandle picture = NewPictureHandle();
    if (!picture) return 3;
    const int32 rc = ReadPictureFromSwap(*swap, picture, rotated ? cache_.rotatedOffsetInSwap : cache_.screenOffset);
    if (rc != 0 || IsPictureEmpty(picture)) {
        DisposePicture(&picture);
        return rc == 1 ? 3 : 4;
    }
    // The slot is replaced after a good read only, so a failure leaves the picture already in
    // memory.
    PictureHandle& slot = rotated ? rotated_ : screen_;
    DisposePicture(&slot);
    slot = picture;
    return 0;
}

// Replaces the full data and takes the handle over, setting the caller's to null. Called with no
// data it just clears the old.
void CFPict::StoreFullData(MemoryHandle* bits)
{
    DisposeHandle(&full_);
    CTFileMng* swap = Swap();
    if (swap && cache_.fullStored) FreeSwapExtent(*swap, cache_.fullOffset, cache_.fullSize);
    cache_.fullStored = 0;
    cache_.fullOffset = -1;
    cache_.fullSize = 0;
    if (!bits || !*bits) return;
    full_ = *bits;
    *bits = nullptr;
    if (!swap) return;
    int32 size = 0;
    const int32 at = swap->WriteHandle(full_, &size);
    // If the write fails the data stays in memory with the stored flag off, and DropStoredCopies
    // then leaves it there.
    if (at >= 0 && size > 0) {
        cache_.fullStored = 1;
        cache_.fullOffset = at;
        cache_.fullSize = size;
    }
}

// Afterwards full_ holds the data and stays in memory until it is dropped; a caller that wants the
// memory back has to see to that.
bool CFPict::LoadFullData()
{
    if (full_) return true;
    CTFileMng* swap = Swap();
    if (!swap || !cache_.fullStored) return false;
    // Added in 64 bits, since two large 32-bit values could overflow and pass the test.
    if (int64(cache_.fullOffset) + cache_.fullSize > swap->GetLength()) return false;
    MemoryHandle h = NewHandle(cache_.fullSize);
    if (!h) return false;
    if (swap->ReadAt(cache_.fullOffset, cache_.fullSize, HandleBytes(h)) != 0) {
        DisposeHandle(&h);
        return false;
    }
    full_ = h;
    return true;
}

// Frees the memory of whatever can be read back from the swap file. Without a swap file nothing is
// freed, as it would be lost. The choice is reset, so GetPictureForDrawing has to run again before
// DrawingPicture gives a picture.
void CFPict::DropStoredCopies()
{
    if (!Swap()) return;
    if (cache_.screenStored) DisposePicture(&screen_);
    if (cache_.rotatedStored) DisposePicture(&rotated_);
    if (cache_.fullStored) DisposeHandle(&full_);
    chosen_ = 0;
}

// ---------------------------------------------------------------- attaching and loading

void CFPict::SetPictureData(PictureHandle* picture, bool reset)
{
    // The old pictures go first, then the new one is taken over, written to the swap file, and
    // turned if the frame or the picture has an angle. A null picture is allowed and leaves the
    // frame without a screen picture.
    DisposePicture(&screen_);
    DisposePicture(&rotated_);
    DisposePicture(&mask_);
    chosen_ = 0;
    if (picture && *picture) {
        screen_ = *picture;
        *picture = nullptr;
    }
    int32 width = 0, height = 0;
    int16 depth = 0;
    if (GetPictureSize(screen_, &width, &height, &depth)) {
        // Edges are inclusive: 200 by 100 pixels give {0, 0, 199, 99}. When no size can be had,
        // the old rectangle stays.
        pict_.natural = {0, 0, width - 1, height - 1};
        pict_.loadTime = pict_.natural;
    }
    CTFileMng* swap = Swap();
    // The old extent is freed with the old size, so this must come before screenSize is set to 0.
    if (swap && cache_.screenStored) FreeSwapExtent(*swap, cache_.screenOffset, pict_.screenSize);
    cache_.screenStored = 0;
    cache_.screenOffset = -1;
    pict_.screenSize = 0;
    if (swap && screen_) {
        int32 at = -1, size = 0;
        // If the copy cannot be written, the flag stays 0 and the picture is kept in memory.
        if (WritePictureToSwap(*swap, &screen_, &at, &size) == 0 && at >= 0) {
            cache_.screenStored = 1;
            cache_.screenOffset = at;
            pict_.screenSize = size;
        }
    }
    if (reset) {
        pict_.scaleX = pict_.scaleY = 100.0f;
        pict_.fitToFrame = 0;
        pict_.angle = 0;
        pict_.embed = 1;
        pict_.type = kPictureFileType;
        pict_.hasFile = 0;
        pict_.kind = kPictKindBitmap;
        pict_.offset = {};
    }
    MarkPictureDirty(true);
    cache_.redoRotation = 1;
    // Done before the stored copies are dropped, while the screen picture is still in memory;
    // otherwise it would have to be read back at once.
    UpdateRotation();
    DropStoredCopies();
}

void CFPict::SetMetafilePicture(MemoryHandle* bits)
{
    // Called before any value changes, because it saves the current scale, angle and offset for
    // undo.
    MarkChanged(true, false);
    pict_.scaleX = pict_.scaleY = 100.0f;
    pict_.fitToFrame = 1;
    pict_.angle = 0;
    pict_.embed = 1;
    pict_.type = kPictureKindEmf;
    pict_.kind = kPictKindMetafile;
    pict_.hasFile = 0;
    pict_.offset = {};
    // Takes the bits over. They stay in memory for the rendering and measuring below, even when
    // they were also written to the swap file.
    StoreFullData(bits);
    PictureHandle screen = NewPictureHandle();
    if (screen && full_ && RenderMetafileBits(nullptr, full_, screen, kMetafilePreviewSide) == 0) {
        // The frame's rectangle is the metafile's natural size.
        plat::HEnhMetaFile emf{};
        int32 w = 0, h = 0;
        if (CreateMetafileFromHandle(&emf, full_) == 0) {
            GetMetafileSize(emf, &w, &h, 0);
            plat::DeleteEnhMetaFile(emf);
        }
        // No reset, since that would turn the metafile settings made above into those of a bitmap.
        SetPictureData(&screen, false);
        if (w > 0 && h > 0) {
            // The geometry holds 16-bit sizes, so a larger metafile is limited to 32767.
            attr_.geometry.width = int16(std::clamp<int32>(w, 1, INT16_MAX));
            attr_.geometry.height = int16(std::clamp<int32>(h, 1, INT16_MAX));
            Recompute(true);
        }
    }
    // Frees the preview when the rendering failed; after SetPictureData the handle is null.
    DisposePicture(&screen);
    DropStoredCopies();
}

PictureHandle CFPict::MakeFilePreview(const PictureKindInfo& info) const
{
    PictureHandle picture = NewPictureHandle();
    // A preview that fails gives null and not an empty picture, which is what the callers test
    // for.
    if (!picture || !CreatePicturePreview(&pict_.path, info, kPreviewPicture, picture, nullptr)) DisposePicture(&picture);
    return picture;
}

void CFPict::LoadFileFullData(const PictureKindInfo& info)
{
    MemoryHandle full = nullptr;
    // When the file yields no full data, the data already held stays as it was.
    if (CreatePicturePreview(&pict_.path, info, kPreviewFullData, nullptr, &full)) StoreFullData(&full);
    DisposeHandle(&full);
}

// Returns 0 on success. On failure the frame is left with kind none and no file, so drawing stops
// early.
int16 CFPict::LoadPreview(bool keepInSwap)
{
    PictureHandle picture = MakeFilePreview(DetectPictureKind(&pict_.path));
    if (!picture) {
        pict_.kind = kPictKindNone;
        pict_.hasFile = 0;
        return 1;
    }
    if (keepInSwap) {
        SetPictureData(&picture, false);
    } else {
        DisposePicture(&screen_);
        // Without the swap file the picture is replaced alone: the natural size, the rotated
        // picture and the stored copy are not brought up to date.
        screen_ = picture;
    }
    return 0;
}

// Returns true on failure, which is easy to read the wrong way round. The old picture is given up
// before the new file is looked at, so a failed load does not bring it back.
bool CFPict::LoadPictureFile(const PathSpec* path, bool embed)
{
    if (!path) return true;
    MarkChanged(true, false);
    ReleasePicture(true);
    pict_.path = *path;
    if (!FileExists(path, false)) return true;
    pict_.embed = embed ? 1 : 0;
    pict_.type = kPictureFileType;
    pict_.hasFile = 1;
    pict_.kind = kPictKindBitmap;
    const PictureKindInfo info = DetectPictureKind(path);
    pict_.type = info.type;
    pict_.kind = info.kind;
    if (info.kind == kPictKindNone) {
        pict_.hasFile = 0;
        return true;
    }
    // LoadPreview has already cleared the kind and the file flag when it fails.
    if (LoadPreview(true) != 0) return true;
    // Full data is an extra: if the file gives none, the load still counts as done.
    LoadFileFullData(info);
    DropStoredCopies();
    return false;
}

// Makes the picture of a linked file again when neither memory nor the swap file has it. Embedded
// pictures and frames without a file are left alone.
void CFPict::ReloadLinkedPicture()
{
    if (pict_.embed || !pict_.hasFile || pict_.kind == kPictKindNone || linkTried_) return;
    if (screen_ || cache_.screenStored) return;
    // Tried once: a missing file is not looked for again at every redraw.
    linkTried_ = true;
    if (!FileExists(&pict_.path, false)) return;
    const PictureKindInfo info = DetectPictureKind(&pict_.path);
    if (info.kind == kPictKindNone) return;
    PictureHandle picture = MakeFilePreview(info);
    if (!picture) return;
    // The file may have become another kind of picture since it was linked.
    pict_.type = info.type;
    pict_.kind = info.kind;
    // Without a reset the frame keeps its scale, angle, offset and fit setting for the picture
    // loaded again.
    SetPictureData(&picture, false);
    DisposePicture(&picture);
    if (!full_ && !cache_.fullStored) LoadFileFullData(info);
    DropStoredCopies();
    // After a success the file may be looked for again, should the picture be lost once more.
    linkTried_ = false;
    // The swap record is written again on unloading, so it names the stored picture.
    dirty_ = 1;
}

// Looks at the full path, then for the bare file name in the current folder, then in the program
// folder. The stored path is not changed; the place found goes to the caller.
bool CFPict::FindPictureFile(PathSpec* found) const
{
    if (FileExists(&pict_.path, false)) {
        *found = pict_.path;
        return true;
    }
    // Only name and extension are used from here on: "/old/pics/a.png" is looked for as "a.png".
    const std::string file = std::string(PathSpecField(pict_.path.name)) + std::string(PathSpecField(pict_.path.extension));
    if (file.empty()) return false;
    PathSpec here;
    const std::string current = QDir::currentPath().toStdString() + "/" + file;
    if (MakePathSpec(current.c_str(), &here) == 0 && FileExists(&here, false)) {
        *found = here;
        return true;
    }
    PathSpec program;
    GetProgramPathSpec(&program);
    const std::string inProgram = PathSpecFolder(&program) + file;
    if (MakePathSpec(inProgram.c_str(), &here) == 0 && FileExists(&here, false)) {
        *found = here;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- geometry

plat::Rect CFPict::ScaledRect() const
{
    // The natural edges are inclusive, hence the 1 added before scaling and taken off after it:
    // {0, 0, 199, 99} at 50 percent is 200 by 100, then 100 by 50, and gives {0, 0, 99, 49}.
    const plat::Rect& n = pict_.natural;
    const int64 w = int64(n.right) - n.left + 1, h = int64(n.bottom) - n.top + 1;
    const int64 right = int64(plat::TruncToInt32(double(w) * pict_.scaleX / 100.0)) - 1;
    const int64 bottom = int64(plat::TruncToInt32(double(h) * pict_.scaleY / 100.0)) - 1;
    return {0, 0, Clamped(plat::ClampToInt32(right)), Clamped(plat::ClampToInt32(bottom))};
}

// The frame less its inset on both sides, with inclusive edges: a width of 100 and an inset of 5
// give 0 to 89. An inset too large for the frame gives an edge of -1, which means empty.
plat::Rect CFPict::FittedRect() const
{
    const FrameGeometry& g = attr_.geometry;
    const int32 inset = std::max<int32>(0, place_.textInset);
    return {0, 0, std::max(0, g.width - 2 * inset) - 1, std::max(0, g.height - 2 * inset) - 1};
}

// Either output may be null. For a turned picture the result rests on the bounds and corners that
// UpdateRotation cached, so those have to be up to date.
void CFPict::GetPictureGeometry(bool screen, plat::Rect* rect, FrameQuad* corners) const
{
    const FrameGeometry& g = attr_.geometry;
    const int32 inset = std::max<int32>(0, place_.textInset);
    plat::Rect r;
    FrameQuad q;
    if (TotalAngle() != 0) {
        // The picture offset lies in the frame's own axes; it turns with the frame.
        plat::Point off = pict_.fitToFrame ? plat::Point{inset, inset} : pict_.offset;
        // With the frame at 90 degrees an offset of (10, 0) moves the picture along y and not
        // along x.
        RotatePoints(&off, 1, 0, 0, g.angle);
        const int32 x = Clamped(int32(int64(g.x) + off.x + cache_.rotatedOffset.x));
        const int32 y = Clamped(int32(int64(g.y) + off.y + cache_.rotatedOffset.y));
        r = cache_.rotatedBounds;
        r.Offset(x, y);
        q = cache_.rotatedCorners;
        OffsetQuad(q, x, y);
    } else {
        if (pict_.fitToFrame) {
            r = FittedRect();
            r.Offset(g.x + inset, g.y + inset);
        } else {
            r = ScaledRect();
            r.Offset(Clamped(int32(int64(g.x) + pict_.offset.x)), Clamped(int32(int64(g.y) + pict_.offset.y)));
        }
        // The corners are the outer edges, so the inclusive right and bottom get 1 added: 0 to 99
        // gives a corner at 100.
        QuadFromRect({r.left, r.top, r.right + 1, r.bottom + 1}, q);
    }
    if (screen) {
        DocToScreenRect(&r);
        DocToScreenCorners(&q);
    }
    if (rect) *rect = r;
    if (corners) *corners = q;
}

// Works out the turned bounds and corners and makes the turned picture, in memory and in the swap
// file. At a total angle of 0 the cached values stay untouched, as the upright paths do not read
// them.
void CFPict::UpdateRotation()
{
    const int16 angle = TotalAngle();
    if (angle == 0) return;
    const bool haveRotated = rotated_ || cache_.rotatedStored;
    // The cached result is kept only if nothing was marked dirty, the angle is the same and a
    // turned picture exists. If none could be made, the next call therefore tries again.
    if (!rotationDirty_ && !cache_.redoRotation && cache_.rotatedAngle == angle && haveRotated) return;

    // The rotated bounds and corners: the (scaled or fitted) picture turned by the picture angle
    // about its centre, then with the frame about the frame's origin.
    const plat::Rect s = pict_.fitToFrame ? FittedRect() : ScaledRect();
    // At least 1 each way, so that a picture scaled down to nothing still has corners to turn.
    const int32 w = std::max(1, s.right + 1), h = std::max(1, s.bottom + 1);
    plat::Point p[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // A fitted picture has no angle of its own and turns with the frame alone.
    if (!pict_.fitToFrame && pict_.angle != 0) RotatePoints(p, 4, w / 2, h / 2, pict_.angle);
    RotatePoints(p, 4, 0, 0, attr_.geometry.angle);
    int32 minX = p[0].x, minY = p[0].y, maxX = p[0].x, maxY = p[0].y;
    for (const plat::Point& c : p) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    // A 100 by 50 picture turned by 90 degrees gets the bounds {0, 0, 49, 99}. The bounds start at
    // 0, and the offset below says where that corner lies from the frame's origin.
    cache_.rotatedBounds = {0, 0, std::max(0, maxX - minX - 1), std::max(0, maxY - minY - 1)};
    cache_.rotatedOffset = {minX, minY};
    for (int i = 0; i < 4; ++i) cache_.rotatedCorners.corner[i] = {p[i].x - minX, p[i].y - minY};
    cache_.rotatedCorners.angle = float(angle);

    CTFileMng* swap = Swap();
    // The old copy is given back before the new one is written.
    if (swap && cache_.rotatedStored) FreeSwapExtent(*swap, cache_.rotatedOffsetInSwap, cache_.rotatedSize);
    cache_.rotatedStored = 0;
    cache_.rotatedOffsetInSwap = -1;
    cache_.rotatedSize = 0;
    DisposePicture(&rotated_);

    // The source may be in the swap file only, after DropStoredCopies.
    if (!screen_ && cache_.screenStored) LoadFromTempFile(1);
    if (screen_) {
        // The picture is scaled to the rectangle first (never beyond the work limit; a smaller one
        // is stretched into place when drawn), then turned with white corners.
        int32 pw = 0, ph = 0;
        int16 depth = 0;
        GetPictureSize(screen_, &pw, &ph, &depth);
        int64 tw = w, th = h;
        // The corners above keep the full size; just the pixels to be turned are limited.
        FitPictureWorkSize(&tw, &th, kMaxPictRotatedPixels, true);
        PictureHandle scaled = nullptr;
        PictureHandle source = screen_;
        if (tw != pw || th != ph) {
            scaled = NewPictureHandle();
            PictureHandle from = screen_;
            // If scaling fails, the unscaled screen picture is turned instead. A copy of the
            // handle is passed, so the member itself cannot be changed by the call.
            if (scaled && ScalePictureToRect(scaled, {0, 0, int32(tw) - 1, int32(th) - 1}, &from, false) == 0)
                source = scaled;
        }
        PictureHandle turned = NewPictureHandle();
        if (turned && RotatePicture(turned, source, angle, kPictWhite, false) == 0 && !IsPictureEmpty(turned)) {
            rotated_ = turned;
            // The frame owns the picture now, and the cleanup below must not free it.
            turned = nullptr;
            if (swap) {
                int32 at = -1, size = 0;
                if (WritePictureToSwap(*swap, &rotated_, &at, &size) == 0 && at >= 0) {
                    cache_.rotatedStored = 1;
                    cache_.rotatedOffsetInSwap = at;
                    cache_.rotatedSize = size;
                }
            }
        }
        DisposePicture(&turned);
        DisposePicture(&scaled);
    }
    // Recorded even when no picture came out, since the bounds and corners are valid for this
    // angle.
    cache_.rotatedAngle = angle;
    cache_.redoRotation = 0;
    rotationDirty_ = false;
    maskDirty_ = true;
    DisposePicture(&mask_);
}

// Picks the picture to draw and makes sure it is in memory: 0 with the choice set, 1 when there is
// nothing to draw.
int16 CFPict::GetPictureForDrawing(int16 mode)
{
    (void)mode;
    chosen_ = 0;
    if (pict_.kind == kPictKindNone) return 1;
    ReloadLinkedPicture();
    if (TotalAngle() != 0) {
        UpdateRotation();
        // UpdateRotation may have found its result current while the picture is in the swap file
        // only.
        if (!rotated_ && cache_.rotatedStored) LoadFromTempFile(2);
        if (rotated_) {
            chosen_ = 2;
            return 0;
        }
        // There is no fallback to the upright picture, which would not match the turned corners.
        return 1;
    }
    if (!screen_ && cache_.screenStored) LoadFromTempFile(1);
    if (!screen_) return 1;
    chosen_ = 1;
    return 0;
}

// The handle still belongs to the frame and is gone once the pictures are released or dropped.
PictureHandle CFPict::DrawingPicture() const
{
    return chosen_ == 2 ? rotated_ : chosen_ == 1 ? screen_ : nullptr;
}

// ---------------------------------------------------------------- the resize hooks and undo

CUndefTask* CFPict::NewResizeTask(CUndefTool* tool, int16 handle)
{
    if (attr_.locked) return nullptr;
    CUndefTask* task = DocWindows().newResizeTask ? DocWindows().newResizeTask(tool, *this, handle, FrameResize::Picture) : nullptr;
    // In a fitted frame the picture follows the frame's size, so a resize makes the turned
    // picture, the outline and the mask out of date.
    if (task && pict_.fitToFrame) {
        rotationDirty_ = true;
        outlineDirty_ = true;
        maskDirty_ = true;
    }
    return task;
}

void CFPict::ChangeScale(int32 dx, int32 dy)
{
    MarkChanged(true, false);
    const float oldX = pict_.scaleX, oldY = pict_.scaleY;
    auto change = [](float scale, int32 d) {
        // The change is a percentage of the current scale, cut to whole steps: 80 with 10 gives
        // 88, while 50 with 1 gives a step of 0 and no change.
        const int32 step = plat::TruncToInt32(double(scale) * d / 100.0);
        return std::clamp(float(double(scale) + step), kMinPictScale, kMaxPictScale);
    };
    pict_.scaleX = change(pict_.scaleX, dx);
    pict_.scaleY = change(pict_.scaleY, dy);
    // Either scale changes the picture drawn (a vertical-only resize included).
    if (pict_.scaleX != oldX || pict_.scaleY != oldY) MarkPictureDirty(true);
}

void CFPict::OffsetContent(int32 dx, int32 dy)
{
    // A fitted picture is placed by the inset, so its offset has no effect and is not changed.
    if (pict_.fitToFrame) return;
    MarkChanged(true, false);
    pict_.offset.x = Clamped(int32(int64(pict_.offset.x) + dx));
    pict_.offset.y = Clamped(int32(int64(pict_.offset.y) + dy));
    // The turned picture stays valid, because GetPictureGeometry adds the offset afterwards.
    outlineDirty_ = true;
}

// Returns the setting from before the call. Switching it on also clears the picture's own angle,
// and switching it off does not bring the angle back; undo does.
bool CFPict::SetFitToFrame(bool on)
{
    const bool was = pict_.fitToFrame != 0;
    MarkChanged(true, false);
    pict_.fitToFrame = on ? 1 : 0;
    if (on) pict_.angle = 0;
    rotationDirty_ = true;
    maskDirty_ = true;
    DisposePicture(&mask_);
    return was;
}

void CFPict::MarkChanged(bool begin, bool keepOutline)
{
    // Saved at the start of a change only. Later calls within the same change would otherwise
    // replace the values that undo has to return to.
    if (begin && !IsChanging()) {
        undoScaleX_ = pict_.scaleX;
        undoScaleY_ = pict_.scaleY;
        undoOffset_ = pict_.offset;
        undoAngle_ = pict_.angle;
        undoFitToFrame_ = pict_.fitToFrame;
        undoDrawAtAll_ = pict_.drawAtAll;
        undoDrawInCellMode_ = pict_.drawInCellMode;
        outlineDirty_ = true;
    }
    CFRect::MarkChanged(begin, keepOutline);
}

// Swaps rather than copies, so a second call restores what the first one undid.
void CFPict::SwapWithUndoCopy()
{
    std::swap(pict_.scaleX, undoScaleX_);
    std::swap(pict_.scaleY, undoScaleY_);
    std::swap(pict_.offset, undoOffset_);
    std::swap(pict_.angle, undoAngle_);
    std::swap(pict_.fitToFrame, undoFitToFrame_);
    std::swap(pict_.drawAtAll, undoDrawAtAll_);
    std::swap(pict_.drawInCellMode, undoDrawInCellMode_);
    CFRect::SwapWithUndoCopy();
    MarkPictureDirty(true);
}

// ---------------------------------------------------------------- copy

void CFPict::CopyInto(CFUndef* target) const
{
    // A target that is not a picture frame gets the base frame's values alone, and a copy onto
    // itself is passed straight on.
    auto* copy = dynamic_cast<CFPict*>(target);
    if (copy && copy != this) {
        // Must come before the cache block is overwritten, as the target's own extents are named
        // there.
        copy->ReleasePicture(true);
        copy->pict_ = pict_;
        copy->cache_ = cache_;
        PictCacheBlock& c = copy->cache_;
        // The copied places belong to this frame. If the copy kept them, both would free the same
        // extents.
        c.screenStored = c.fullStored = c.rotatedStored = 0;
        c.screenOffset = c.fullOffset = c.rotatedOffsetInSwap = -1;
        c.fullSize = c.rotatedSize = 0;
        c.redoRotation = 1;
        copy->pict_.screenSize = 0;
        // The copy gets pictures of its own: a copy of the screen picture and of the full data,
        // each stored again for the copy.
        auto* self = const_cast<CFPict*>(this);
        // Reading a picture back fills this frame's memory although the method is const; what the
        // frame shows does not change.
        if (!self->screen_ && self->cache_.screenStored) self->LoadFromTempFile(1);
        PictureHandle picture = self->screen_ ? CopyPicture(self->screen_) : nullptr;
        MemoryHandle full = nullptr;
        if (self->LoadFullData() && self->full_)
            full = NewHandleFromBytes(HandleBytes(self->full_), size_t(GetHandleSize(self->full_)));
        // Gives back the memory of whatever was read in for the copying.
        self->DropStoredCopies();
        // The geometry has to be in place before SetPictureData, which turns the picture by the
        // frame's angle.
        CFRect::CopyInto(target);
        copy->StoreFullData(&full);
        DisposeHandle(&full);
        if (picture) copy->SetPictureData(&picture, false);
        DisposePicture(&picture);
        return;
    }
    CFRect::CopyInto(target);
}

// ---------------------------------------------------------------- the stored record

int32 CFPict::RecordSize() const { return CFRect::RecordSize() + kPictBlockSize + kPictCacheBlockSize; }

// The cache block is a parameter because WriteRecord stores places other than the frame's own.
void CFPict::EncodeBlocks(plat::ByteWriter& out, const PictCacheBlock& cache) const
{
    EncodePictBlock(pict_, out);
    EncodePictCacheBlock(cache, out);
}

// The outputs are filled after a complete read only; otherwise the error code is returned and they
// stay as they were.
int32 CFPict::ReadBlocks(FileHandle file, PictBlock* pict, PictCacheBlock* cache)
{
    uint8 bytes[kPictBlockSize + kPictCacheBlockSize];
    const int32 rc = ReadFileExact(file, bytes, int32(sizeof bytes));
    if (rc != 0) return rc;
    plat::ByteReader in(bytes, sizeof bytes);
    DecodePictBlock(in, *pict);
    DecodePictCacheBlock(in, *cache);
    return 0;
}

// Writes the frame with the real places of its copies. The pictures themselves stay in their
// extents and are not written here. A position of -1 means no place and returns 1.
int32 CFPict::WriteSwap(FileHandle file, int32 position)
{
    if (position == -1) return 1;
    plat::ByteWriter out;
    EncodeBaseRecord(out);
    EncodeBlocks(out, cache_);
    if (int32 rc = SetFilePos(file, kFromStart, position)) return rc;
    return WriteFileExact(file, out.Buffer().data(), int32(out.Size()));
}

int32 CFPict::ReadSwap(FileHandle file, int32 position)
{
    if (position == -1) return 1;
    // The base version is called by name, since this class's ReadRecord would go on to load
    // picture data from the file.
    int32 rc = CFRect::ReadRecord(file, position, kFrameRecordLayout);
    PictBlock pict;
    PictCacheBlock cache;
    if (rc == 0) rc = ReadBlocks(file, &pict, &cache);
    // Frees memory only; the extents named by the record just read are still in use.
    ClearMemory();
    if (rc != 0) {
        pict_ = PictBlock{};
        cache_ = PictCacheBlock{};
        return rc;
    }
    pict_ = pict;
    cache_ = cache;
    // Stored extents must lie inside the swap file.
    int32 length = 0;
    if (GetFileLength(file, &length) == 0) {
        // The size of this copy is not in the cache block, so only its first 4 bytes are tested
        // against the length.
        if (cache_.screenStored && int64(cache_.screenOffset) + 4 > length) cache_.screenStored = 0, cache_.screenOffset = -1;
        if (cache_.fullStored && int64(cache_.fullOffset) + cache_.fullSize > length) {
            cache_.fullStored = 0;
            cache_.fullOffset = -1;
            cache_.fullSize = 0;
        }
        if (cache_.rotatedStored && int64(cache_.rotatedOffsetInSwap) + cache_.rotatedSize > length) {
            cache_.rotatedStored = 0;
            cache_.rotatedOffsetInSwap = -1;
            cache_.rotatedSize = 0;
        }
    }
    outlineDirty_ = true;
    maskDirty_ = true;
    // The frame now equals its swap record.
    dirty_ = 0;
    return 0;
}

// Writes the base record, both blocks and then the picture data in one stretch, and puts file
// positions for that data into the cache block. A position of -1 writes at the current place.
int32 CFPict::WriteRecord(FileHandle file, int32 position)
{
    if (position != -1) {
        if (int32 rc = SetFilePos(file, kFromStart, position)) return rc;
    }
    int32 start = 0;
    if (int32 rc = GetFilePos(file, &start)) return rc;

    // What follows the blocks: with embed, the full data when there is any, else the screen
    // picture; the clipboard's record carries both, so a pasted copy shows the very picture the
    // original showed.
    MemoryHandle full = nullptr;
    // These flags remember what was read in for writing alone, so that memory is as before at the
    // end.
    bool ownFull = false;
    PictureHandle screen = nullptr;
    bool ownScreen = false;
    if ((pict_.embed || carryPicture_) && pict_.kind != kPictKindNone) {
        if (full_) {
            full = full_;
        } else if (cache_.fullStored && LoadFullData()) {
            full = full_;
            ownFull = true;
        }
        // The screen picture is needed when there is no full data, or when the record carries
        // both.
        if (!full || carryPicture_) {
            if (screen_) {
                screen = screen_;
            } else if (cache_.screenStored && LoadFromTempFile(1) == 0) {
                screen = screen_;
                ownScreen = true;
            }
        }
    }

    plat::ByteWriter out;
    EncodeBaseRecord(out);
    // Positions count from the start of the file: a base record of 100 bytes written at 1000 puts
    // the data at 1100 plus the two block sizes.
    const int64 dataAt = int64(start) + int64(out.Size()) + kPictBlockSize + kPictCacheBlockSize;
    // Changes go into a copy, since the frame itself still needs its places in the swap file. The
    // turned picture is not written and is made again after reading.
    PictCacheBlock written = cache_;
    written.fullStored = written.screenStored = written.rotatedStored = 0;
    written.fullOffset = written.screenOffset = written.rotatedOffsetInSwap = -1;
    written.fullSize = written.rotatedSize = 0;
    written.rotatedAngle = 0;
    written.redoRotation = 1;
    const int64 fullSize = full ? GetHandleSize(full) : 0;
    // The stored offsets have 32 bits, so data that would end beyond that range is refused before
    // anything is written.
    int32 rc = dataAt + fullSize > INT32_MAX ? plat::kErrInvalidParameter : 0;
    if (full) {
        written.fullStored = 1;
        written.fullOffset = int32(dataAt);
        written.fullSize = int32(fullSize);
    }
    if (screen) {
        written.screenStored = 1;
        // The screen picture follows the full data directly, an order that ReadRecord checks for
        // relative records.
        written.screenOffset = int32(dataAt + fullSize);
    }
    EncodeBlocks(out, written);
    if (full && rc == 0) out.Bytes(HandleBytes(full), size_t(fullSize));
    if (rc == 0) rc = WriteFileExact(file, out.Buffer().data(), int32(out.Size()));
    // The file position is now right behind the buffer, which is the place stored as the screen
    // offset.
    if (rc == 0 && screen) {
        H_CFile f;
        f.Attach(file);
        rc = WritePictureToFile(f, screen);
    }
    // Runs after a failed write too.
    if (ownFull) DisposeHandle(&full_);
    if (ownScreen) DisposePicture(&screen_);
    return rc;
}

int32 CFPict::WriteRecordRelative(FileHandle file, plat::Point origin)
{
    // Frames of derived kinds, such as the field pictures, do not carry their picture along. The
    // flag is set for this one call, and WriteRecord reads it.
    carryPicture_ = GetKind() == kFrameKindPicture;
    const int32 rc = CFRect::WriteRecordRelative(file, origin);
    carryPicture_ = false;
    return rc;
}

int32 CFPict::ReadRecordRelative(FileHandle file, plat::Point offset)
{
    // Tells ReadRecord to insist on data directly behind the blocks.
    readingRelative_ = true;
    const int32 rc = CFRect::ReadRecordRelative(file, offset);
    readingRelative_ = false;
    return rc;
}

// Everything is read into local variables first and moved into the frame once the whole record is
// good. On failure the pictures are freed and both blocks are cleared.
int32 CFPict::ReadRecord(FileHandle file, int32 position, int32 layout)
{
    int32 rc = CFRect::ReadRecord(file, position, layout);
    PictBlock pict;
    PictCacheBlock cache;
    if (rc == 0) rc = ReadBlocks(file, &pict, &cache);
    // The clipboard's record holds its data right after the blocks, the full data first: data
    // named anywhere else would be another record's bytes.
    if (rc == 0 && readingRelative_) {
        int32 blocksEnd = 0;
        rc = GetFilePos(file, &blocksEnd);
        // With the blocks ending at 2000 and 300 bytes of full data, the screen picture has to
        // start at 2300.
        const int64 screenAt = int64(blocksEnd) + (cache.fullStored ? cache.fullSize : 0);
        if (rc == 0 && ((cache.fullStored && cache.fullOffset != blocksEnd) ||
                        (cache.screenStored && cache.screenOffset != screenAt)))
            rc = plat::kErrInvalidParameter;
    }
    ReleasePicture(false);
    cache_ = PictCacheBlock{};
    MemoryHandle full = nullptr;
    PictureHandle screen = nullptr;
    int32 length = 0;
    if (rc == 0) rc = GetFileLength(file, &length);
    // The data the cache block names must lie inside the file before anything is allocated.
    if (rc == 0 && cache.fullStored) {
        // Summed in 64 bits and tested before NewHandle, so a damaged size cannot cause a huge
        // allocation.
        if (int64(cache.fullOffset) + cache.fullSize > length) rc = plat::kErrHandleEof;
        if (rc == 0) rc = SetFilePos(file, kFromStart, cache.fullOffset);
        if (rc == 0) {
            full = NewHandle(cache.fullSize);
            rc = full ? ReadFileExact(file, HandleBytes(full), cache.fullSize) : plat::kErrNotEnoughMemory;
        }
    }
    if (rc == 0 && cache.screenStored) {
        if (int64(cache.screenOffset) + 4 > length) rc = plat::kErrHandleEof;
        if (rc == 0) rc = SetFilePos(file, kFromStart, cache.screenOffset);
        if (rc == 0) {
            screen = NewPictureHandle();
            H_CFile f;
            f.Attach(file);
            rc = screen ? ReadPictureFromFile(f, screen) : plat::kErrNotEnoughMemory;
        }
    }
    if (rc != 0) {
        DisposeHandle(&full);
        DisposePicture(&screen);
        ZeroBlocks(&pict_, &cache_);
        return rc;
    }
    pict_ = pict;
    cache_ = cache;
    // The places read are positions in the document file. Kept, they would be taken for swap
    // extents, and freed or read as such.
    cache_.fullStored = cache_.screenStored = cache_.rotatedStored = 0;
    cache_.fullOffset = cache_.screenOffset = cache_.rotatedOffsetInSwap = -1;
    cache_.fullSize = cache_.rotatedSize = 0;
    pict_.screenSize = 0;
    cache_.redoRotation = 1;
    // Takes the data over and writes it to the swap file, where it gets its new place.
    StoreFullData(&full);
    if (screen && !IsPictureEmpty(screen)) SetPictureData(&screen, false);
    DisposePicture(&screen);
    // Needed for a record without a screen picture, where SetPictureData was not called.
    MarkPictureDirty(true);
    DropStoredCopies();
    return 0;
}
