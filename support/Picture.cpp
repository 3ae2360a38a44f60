/*
 * Keeps a picture as one block, a DIB header followed by its colour table and bottom-up pixel
 * rows, with a small record in the handle that points into it. Blocks arriving from files, swap
 * storage, buffers or packed DIBs pass through AdoptDibBlock, which checks or converts them before
 * the record is set. Pixel code then builds a fresh DibView for each call and works directly in
 * the block, so a view is valid only until the picture is cleared or replaced. Stored pictures are
 * a 4-byte size followed by the block, with size 0 for an empty one.
 */
#include "support/Picture.h"

#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/Dib.h"
#include "platform/WinErrors.h"
#include "support/FileObject.h"
#include "support/TFileMng.h"

#include <cstring>

namespace {

using plat::ColorRef;

// A picture's pixels as the drawing and pixel code sees them.
struct DibView {
    int32 width = 0;
    int32 height = 0;
    int32 bits = 0;
    int64 rowBytes = 0;
    int32 tableEntries = 0;
    uint8* table = nullptr;
    // Points at the bottom row of the picture, because that row is stored first.
    uint8* pixels = nullptr;

    // With a height of 50, row 0 starts 49 rows into the pixels. The row is not checked here, so
    // callers test Inside or stay within the height.
    uint8* Row(int32 y) const { return pixels + rowBytes * (height - 1 - y); }
    bool Inside(int32 x, int32 y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    ColorRef Entry(uint32 i) const
    {
        // An index beyond the table reads as black instead of running into the pixels. The
        // comparison is 64-bit so that a large index cannot turn negative.
        if (int64(i) >= tableEntries) return 0;
        const uint8* e = table + 4 * i;
        return plat::Rgb(e[2], e[1], e[0]);
    }
};

// The view of a non-empty picture; its header was checked when the block came in, so only the
// sizes are checked again here.
bool ViewOf(PictureHandle picture, DibView& v)
{
    PictureFields* f = GetPictureFields(picture);
    if (!f || !f->block || !f->bits || f->size < plat::kDibHeaderSize) return false;
    const plat::DibHeader h = plat::LoadDibHeader(f->block);
    v.width = h.width;
    v.height = h.height;
    v.bits = h.bitCount;
    if (v.width <= 0 || v.height <= 0 || !plat::IsDibDepth(v.bits)) return false;
    v.rowBytes = plat::DibRowBytes(v.width, v.bits);
    // The minimum is taken unsigned, so a huge count becomes 256 rather than a negative number.
    v.tableEntries = int32(std::min<uint32>(h.clrUsed, 256));
    v.table = f->block + plat::kDibHeaderSize;
    v.pixels = f->bits;
    // The last row must end within the block; after this, pixel code needs to check only its
    // coordinates.
    return (v.pixels - f->block) + v.rowBytes * v.height <= f->size;
}

ColorRef ColorAt(const DibView& v, const uint8* row, int32 x)
{
    switch (v.bits) {
    case 1:
    case 4:
    case 8: return v.Entry(plat::DibIndexAt(row, x, v.bits));
    case 16: {
        const uint16 p = plat::LoadU16LE(row + 2 * x);
        // Widens 5 bits to 8 by repeating the top bits at the bottom, so that 0 stays 0 and 31
        // becomes 255, where a plain shift would stop at 248; 16 gives 128 + 4 = 132.
        auto five = [](uint32 c) { return uint8((c << 3) | (c >> 2)); };
        return plat::Rgb(five((p >> 10) & 31), five((p >> 5) & 31), five(p & 31));
    }
    case 24: return plat::Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: return plat::Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
}

void SetFields(PictureFields* f, uint8* block, int32 size)
{
    // The DIB header holds its count of table entries at offset 32, and the pixels start right
    // after that many: with 256 entries at 40 + 1024 = 1064. The block must therefore be
    // canonical, with a table exactly as long as the header says.
    const uint32 entries = plat::LoadU32LE(block + 32);
    f->size = size;
    f->block = block;
    f->bits = block + plat::kDibHeaderSize + 4 * entries;
    f->colorsUsed = int32(std::min<uint32>(entries, 256));
}

// Takes a block from outside (which this function then owns and frees or keeps): a canonical
// block is kept as it is (with `exactBlock`, all of its bytes, else only the part the DIB uses);
// another valid layout is converted; anything else is refused. 0, or 1.
int32 AdoptDibBlock(PictureHandle picture, uint8* block, int32 size, bool exactBlock)
{
    PictureFields* f = GetPictureFields(picture);
    plat::DibLayout layout;
    // The block is freed on refusal too, so callers must not touch it after the call, whatever the
    // result.
    if (!f || plat::ParseDib(block, size, layout) != plat::DibFault::None) {
        DisposeBlock(&block);
        return 1;
    }
    // With exactBlock, bytes after the pixels stay part of the picture, so it is stored again at
    // the size it was read with.
    if (layout.canonical && (exactBlock || layout.usedBytes == size)) {
        SetFields(f, block, size);
        return 0;
    }
    const int32 outSize = int32(layout.canonical ? layout.usedBytes : layout.canonicalSize);
    auto* out = static_cast<uint8*>(NewBlock(outSize));
    if (!out) {
        DisposeBlock(&block);
        return 1;
    }
    if (layout.canonical) std::memcpy(out, block, size_t(outSize));
    else plat::WriteCanonicalDib(block, layout, out);
    // Freed only now, since both ways of filling the new block read from it.
    DisposeBlock(&block);
    SetFields(f, out, outSize);
    return 0;
}

// Copies a packed DIB from outside into the picture.
int32 ImportDib(PictureHandle picture, const uint8* dib, int64 size)
{
    // Clearing first leaves the picture empty on every failure below. It also means that the
    // source must not lie in the picture's own block.
    ClearPicture(&picture);
    if (!GetPictureFields(picture) || !dib || size <= 0 || size > INT32_MAX) return 1;
    auto* block = static_cast<uint8*>(NewBlock(int32(size)));
    if (!block) return 1;
    // The caller keeps its memory; AdoptDibBlock gets a copy it may keep or free.
    std::memcpy(block, dib, size_t(size));
    return AdoptDibBlock(picture, block, int32(size), false);
}

// The bytes a picture stores after its size: its block, or nothing without one.
int32 StoredBytes(const PictureFields* f) { return f && f->block ? f->size : 0; }

// Throws like the file would when the caller asked it to.
int32 FileResult(H_CFile& file, int32 code)
{
    // For failures detected here rather than by the file's own calls, so that a caller who asked
    // for exceptions gets them for these as well.
    if (code && file.ThrowsOnError()) throw H_CFileException{code};
    return code;
}

} // namespace

// A zeroed record is a valid empty picture.
PictureHandle NewPictureHandle() { return NewHandleClear(int32(sizeof(PictureFields))); }

PictureFields* GetPictureFields(PictureHandle picture)
{
    // The handle's size serves as the type check: a handle of another size gives null, which the
    // functions here treat as no picture.
    if (!picture || GetHandleSize(picture) != int32(sizeof(PictureFields))) return nullptr;
    return static_cast<PictureFields*>(picture->data);
}

bool IsPictureEmpty(PictureHandle picture)
{
    const PictureFields* f = GetPictureFields(picture);
    return !f || !f->block || !f->bits;
}

int16 AllocatePicture(PictureHandle picture, int32 width, int32 height, int16 bitsPerPixel)
{
    ClearPicture(&picture);
    PictureFields* f = GetPictureFields(picture);
    if (!f || !plat::IsDibDepth(bitsPerPixel) || width <= 0 || height <= 0 ||
        int64(width) * height > plat::kMaxDibPixels)
        return 1;
    const int32 capacity = plat::DibTableCapacity(bitsPerPixel);
    // Summed in 64 bits and checked before narrowing. At 8 bits with 256 entries, 100 x 50 pixels
    // take 40 + 1024 + 5000 = 6064 bytes.
    const int64 size = plat::kDibHeaderSize + 4 * int64(capacity) + plat::DibRowBytes(width, bitsPerPixel) * height;
    if (size > INT32_MAX) return 1;
    auto* block = static_cast<uint8*>(NewBlockClear(int32(size)));
    if (!block) return 1;
    plat::StoreDibHeader(plat::MakeDibHeader(width, height, bitsPerPixel), block);
    SetFields(f, block, int32(size));
    f->colorsUsed = 0; // the zeroed table holds no chosen colour yet
    return 0;
}

// Frees the block but keeps the handle, which can be filled again. A null holder or a handle that
// is no picture is ignored.
void ClearPicture(PictureHandle* holder)
{
    if (!holder) return;
    PictureFields* f = GetPictureFields(*holder);
    if (!f) return;
    DisposeBlock(&f->block);
    f->size = 0;
    f->bits = nullptr;
    f->colorsUsed = 0;
}

void DisposePicture(PictureHandle* holder)
{
    if (!holder || !*holder) return;
    // The handle holds only the record, so the block has to be freed before it.
    ClearPicture(holder);
    DisposeHandle(holder);
}

// Moves the whole record, so no pixels are copied and the pointers into the block stay right. A
// target that is a picture loses its old contents, even when the source has none to give.
void TakePicture(PictureHandle target, PictureHandle* source, bool disposeSource)
{
    // Taking a picture from itself does nothing, even with disposeSource; going on would clear the
    // very block that is to be moved.
    if (!source || *source == target) return;
    PictureFields* to = GetPictureFields(target);
    PictureFields* from = GetPictureFields(*source);
    if (to) {
        ClearPicture(&target);
        if (from) {
            *to = *from;
            *from = PictureFields{};
        }
    }
    // After a move only the empty handle is left to free. If the target was no picture, the
    // source's pixels go here as well.
    if (disposeSource) DisposePicture(source);
}

bool GetPictureSize(PictureHandle picture, int32* width, int32* height, int16* bitsPerPixel)
{
    DibView v;
    const bool ok = ViewOf(picture, v);
    if (width) *width = ok ? v.width : 0;
    if (height) *height = ok ? v.height : 0;
    if (bitsPerPixel) *bitsPerPixel = int16(ok ? v.bits : 0);
    return ok;
}

// ---- stored pictures

int32 WritePictureToFile(H_CFile& file, PictureHandle picture)
{
    const PictureFields* f = GetPictureFields(picture);
    const int32 size = StoredBytes(f);
    // An empty picture still writes its size, 0, so that a reader finds the next item in its
    // place.
    file.WriteLong(size);
    if (file.LastError() || size == 0) return file.LastError();
    return file.Write(f->block, size);
}

int32 ReadPictureFromFile(H_CFile& file, PictureHandle picture)
{
    ClearPicture(&picture);
    int32 size = 0;
    file.ReadLong(&size);
    if (int32 rc = file.LastError()) return rc;
    // A size of 0 or below is an empty picture, not an error.
    if (size <= 0) return 0;
    int32 position = file.GetPosition(), length = 0;
    if (int32 rc = file.LastError()) return rc;
    if (int32 rc = GetFileLength(file.Handle(), &length)) return FileResult(file, rc);
    // Checked before allocating, so a damaged size cannot ask for a huge block. The position is
    // already past the size field: at 104 in a file of 1000 bytes, 896 is the largest size
    // accepted.
    if (size > length - position) return FileResult(file, plat::kErrHandleEof);
    if (!GetPictureFields(picture)) return 1;
    auto* block = static_cast<uint8*>(NewBlock(size));
    if (!block) return 1;
    int32 rc = 0;
    // The file may throw, and until AdoptDibBlock is called nothing else owns the block.
    try {
        rc = file.Read(block, size);
    } catch (...) {
        DisposeBlock(&block);
        throw;
    }
    // A short read that reported no error is still a failure, because the rest of the block would
    // be uninitialised.
    if (rc == 0 && file.LastRead() != uint32(size)) rc = FileResult(file, plat::kErrHandleEof);
    if (rc) {
        DisposeBlock(&block);
        return rc;
    }
    return AdoptDibBlock(picture, block, size, true);
}

int32 WritePictureToSwap(CTFileMng& swap, PictureHandle* holder, int32* offset, int32* storedSize)
{
    // Set before anything can fail, so an offset of -1 tells the caller that nothing is stored. A
    // null holder also ends this way, with result 0.
    if (offset) *offset = -1;
    if (storedSize) *storedSize = 0;
    if (!holder || !*holder) return 0;
    const PictureFields* f = GetPictureFields(*holder);
    const int32 size = StoredBytes(f);
    if (size > INT32_MAX - 4) return 1;
    const int32 at = swap.AllocExtent(size + 4);
    if (at < 0) return 1;
    uint8 head[4];
    plat::StoreU32LE(head, uint32(size));
    int32 rc = swap.WriteAt(at, 4, head);
    if (rc == 0 && size) rc = swap.WriteAt(at + 4, size, f->block);
    if (rc) {
        // A failed write gives the extent back with the same length it was allocated with, size
        // field included.
        swap.FreeExtent(at, size + 4);
        return rc;
    }
    if (offset) *offset = at;
    if (storedSize) *storedSize = size + 4;
    return 0;
}

int32 ReadPictureFromSwap(CTFileMng& swap, PictureHandle picture, int32 offset)
{
    // Tested before the clear: a negative offset leaves the picture as it was, while later
    // failures leave it empty.
    if (offset < 0) return 1;
    ClearPicture(&picture);
    uint8 head[4];
    if (int32 rc = swap.ReadAt(offset, 4, head)) return rc;
    const int32 size = int32(plat::LoadU32LE(head));
    if (size <= 0) return 0;
    // What remains after the 4-byte size, in 64 bits so the subtraction cannot overflow.
    const int64 left = int64(swap.GetLength()) - offset - 4;
    if (size > left) return plat::kErrHandleEof;
    if (!GetPictureFields(picture)) return 1;
    auto* block = static_cast<uint8*>(NewBlock(size));
    if (!block) return 1;
    if (int32 rc = swap.ReadAt(offset + 4, size, block)) {
        DisposeBlock(&block);
        return rc;
    }
    return AdoptDibBlock(picture, block, size, true);
}

// The space StorePictureInBuffer needs, size field included: 4 for an empty picture.
int32 GetPictureStoredSize(PictureHandle picture)
{
    const PictureFields* f = GetPictureFields(picture);
    return StoredBytes(f) + 4;
}

int32 StorePictureInBuffer(PictureHandle picture, uint8* buffer, int32 bufferSize, int32 offset)
{
    const PictureFields* f = GetPictureFields(picture);
    const int32 size = StoredBytes(f);
    // The sum is 64-bit, so an offset near the 32-bit limit cannot wrap round and pass the test.
    if (!buffer || offset < 0 || int64(offset) + 4 + size > bufferSize) return 1;
    plat::StoreU32LE(buffer + offset, uint32(size));
    if (size) std::memcpy(buffer + offset + 4, f->block, size_t(size));
    return 0;
}

int32 LoadPictureFromBuffer(PictureHandle picture, const uint8* buffer, int32 bufferSize, int32 offset)
{
    ClearPicture(&picture);
    if (!buffer || offset < 0 || int64(offset) + 4 > bufferSize) return 1;
    const int32 size = int32(plat::LoadU32LE(buffer + offset));
    if (size <= 0) return 0;
    if (size > int64(bufferSize) - offset - 4 || !GetPictureFields(picture)) return 1;
    auto* block = static_cast<uint8*>(NewBlock(size));
    if (!block) return 1;
    std::memcpy(block, buffer + offset + 4, size_t(size));
    return AdoptDibBlock(picture, block, size, true);
}

// ---- packed DIBs

int32 PictureToGlobalDib(PictureHandle picture, MemoryHandle* global)
{
    if (!global) return 1;
    // Whatever the caller's handle held is disposed of first, so it must be null or valid on
    // entry.
    DisposeHandle(global);
    const PictureFields* f = GetPictureFields(picture);
    if (IsPictureEmpty(picture)) return 1;
    MemoryHandle h = NewHandle(f->size);
    if (!h) return 1;
    // The block is already a packed DIB, with header, table and pixels in sequence, so a plain
    // copy is enough.
    std::memcpy(HandleBytes(h), f->block, size_t(f->size));
    *global = h;
    return 0;
}

int32 PictureFromGlobalDib(PictureHandle picture, const uint8* dib, int32 size)
{
    return ImportDib(picture, dib, size);
}

int32 PictureFromDibHandle(MemoryHandle* dib, PictureHandle picture)
{
    if (!dib || !*dib) {
        ClearPicture(&picture);
        return 1;
    }
    // The DIB is copied and its handle is not disposed of here, so it remains the caller's.
    return ImportDib(picture, HandleBytes(*dib), GetHandleSize(*dib));
}

// ---- pixels

int16 GetPictureColorCount(PictureHandle picture)
{
    DibView v;
    // Follows from the depth alone, not from how many colours are in use.
    return ViewOf(picture, v) ? int16(plat::DibTableCapacity(v.bits)) : 0;
}

// The value depends on the depth: a table index up to 8 bits, a colour at 24, and 0 at 16 and 32.
// As 0 also stands for a point outside or no picture, it cannot be used to detect failure.
uint32 GetPicturePixel(PictureHandle picture, int32 x, int32 y)
{
    DibView v;
    if (!ViewOf(picture, v) || !v.Inside(x, y)) return 0;
    const uint8* row = v.Row(y);
    if (v.bits <= 8) return plat::DibIndexAt(row, x, v.bits);
    if (v.bits == 24) return ColorAt(v, row, x);
    return 0;
}

void SetPicturePixel(PictureHandle picture, int32 x, int32 y, uint32 value)
{
    DibView v;
    if (!ViewOf(picture, v) || !v.Inside(x, y)) return;
    uint8* row = v.Row(y);
    // Takes the same kinds of value as GetPicturePixel returns; at 16 and 32 bits the pixel is
    // left unchanged.
    if (v.bits <= 8) {
        plat::DibPutIndex(row, x, v.bits, value);
    } else if (v.bits == 24) {
        row[3 * x] = plat::BlueOf(value);
        row[3 * x + 1] = plat::GreenOf(value);
        row[3 * x + 2] = plat::RedOf(value);
    }
}

ColorRef GetPicturePixelColor(PictureHandle picture, int32 x, int32 y)
{
    DibView v;
    if (!ViewOf(picture, v) || !v.Inside(x, y)) return 0;
    return ColorAt(v, v.Row(y), x);
}

void SetPicturePixelColor(PictureHandle picture, int32 x, int32 y, ColorRef color)
{
    DibView v;
    if (!ViewOf(picture, v) || !v.Inside(x, y)) return;
    if (v.bits > 8) {
        SetPicturePixel(picture, x, y, color);
        return;
    }
    // Table entries are compared with a zero top byte, so the colour must have one too.
    color &= 0x00FFFFFFu;
    PictureFields* f = GetPictureFields(picture);
    // Only entries already handed out are searched. A fresh picture starts with none, but one read
    // from outside counts its whole table as used, so a colour missing there goes straight to the
    // recolouring at the end.
    const int32 used = std::clamp(f->colorsUsed, 0, v.tableEntries);
    for (int32 i = 0; i < used; ++i) {
        if (v.Entry(uint32(i)) == color) {
            plat::DibPutIndex(v.Row(y), x, v.bits, uint32(i));
            return;
        }
    }
    auto put = [&](uint32 index) {
        uint8* e = v.table + 4 * index;
        e[0] = plat::BlueOf(color);
        e[1] = plat::GreenOf(color);
        e[2] = plat::RedOf(color);
        e[3] = 0;
    };
    // A new colour takes the next unused entry while there is one...
    if (used < v.tableEntries) {
        // In a freshly allocated picture every pixel has index 0, so the first colour set becomes
        // entry 0 and shows in all of them.
        put(uint32(used));
        f->colorsUsed = used + 1;
        plat::DibPutIndex(v.Row(y), x, v.bits, uint32(used));
        return;
    }
    // ...and, once every entry is in use, the entry of the pixel's own index (every pixel of
    // that index changes colour).
    const uint32 index = plat::DibIndexAt(v.Row(y), x, v.bits);
    if (int64(index) < v.tableEntries) put(index);
}

int16 MakeColorMask(PictureHandle picture, PictureHandle mask, ColorRef color)
{
    DibView v;
    if (!ViewOf(picture, v)) return 1;
    // This clears the mask before the pixels are read, so the mask must be a different picture
    // from the source.
    if (AllocatePicture(mask, v.width, v.height, 1)) return 1;
    DibView m;
    if (!ViewOf(mask, m)) return 1;
    std::memset(m.table, 0xFF, 3); // entry 0 white, entry 1 black
    GetPictureFields(mask)->colorsUsed = 2;
    color &= 0x00FFFFFFu;
    for (int32 y = 0; y < v.height; ++y) {
        const uint8* src = v.Row(y);
        uint8* dst = m.Row(y);
        // Pixels of the given colour become white and all others black, which is the polarity
        // DrawPictureMasked expects.
        for (int32 x = 0; x < v.width; ++x) plat::DibPutIndex(dst, x, 1, ColorAt(v, src, x) == color ? 0u : 1u);
    }
    return 0;
}

// Appends a closed outline to the points: down the left edge of the content, up its right edge and
// back to the first point. Returns how many were added, or 0 with the count untouched when there
// is no room or no content.
int32 TracePictureOutline(PictureHandle picture, int16* count, plat::Point* points, int32 capacity,
                          const plat::Rect* area, ColorRef background)
{
    DibView v;
    if (!count || !points || *count < 0 || !ViewOf(picture, v)) return 0;
    const int32 room = capacity - *count;
    // Five points are the outline of two rows. That minimum also keeps rows at 2 or more, so the
    // division by rows - 1 below is never by zero.
    if (capacity < 5 || room < 5) return 0;
    int32 left = 0, top = 0, right = v.width - 1, bottom = v.height - 1;
    if (area) {
        left = std::clamp(area->left, 0, v.width - 1);
        right = std::clamp(area->right, 0, v.width - 1);
        top = std::clamp(area->top, 0, v.height - 1);
        bottom = std::clamp(area->bottom, 0, v.height - 1);
    }
    if (left > right || top > bottom) return 0;
    background &= 0x00FFFFFFu;
    // The leftmost and rightmost content pixels of a row; false when it has none.
    auto span = [&](int32 y, int32& first, int32& last) {
        const uint8* row = v.Row(y);
        // Stays -1 while the row shows only background; last is set only together with it, so it
        // means nothing when the result is false.
        first = -1;
        for (int32 x = left; x <= right; ++x) {
            if (ColorAt(v, row, x) != background) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return first >= 0;
    };
    int32 first = 0, last = 0;
    int32 contentTop = top;
    while (contentTop <= bottom && !span(contentTop, first, last)) ++contentTop;
    if (contentTop > bottom) return 0;
    // The search upwards needs no lower limit, since it stops at contentTop at the latest, a row
    // known to have content.
    int32 contentBottom = bottom;
    while (!span(contentBottom, first, last)) --contentBottom;

    // With k rows the outline has 2k + 1 points; at most (room - 1) / 2 rows fit. Rows are
    // sampled at a step that keeps their number there: rows top, top + s, ... below the bottom
    // row and the bottom row itself number at most height / s + 1.
    const int32 rows = (room - 1) / 2;
    // This is (height - 1) / (rows - 1) rounded up. With height 100 and room for 41 points, rows
    // is 20 and the step 118 / 19 = 6; rows 0, 6, ... 96 and 99 make 18, so 37 points.
    const int32 step = std::max(1, (v.height + rows - 2) / (rows - 1));
    std::vector<plat::Point> rights;
    const int32 start = *count;
    auto sample = [&](int32 y) {
        // A row without content adds no point, so the outline runs straight across the gap between
        // its neighbours.
        if (int32(rights.size()) >= rows || !span(y, first, last)) return;
        points[(*count)++] = {first, y};
        // Right-hand points wait here because they have to follow all the left-hand ones, in
        // reverse order.
        rights.push_back({last, y});
    };
    int32 y = contentTop;
    for (;;) {
        sample(y);
        if (y + step >= contentBottom) break;
        y += step;
    }
    // The step rarely lands on the last content row, which is added so that the outline reaches
    // the bottom. With a single content row y is already there and the outline has 3 points.
    if (y != contentBottom) sample(contentBottom);
    for (auto it = rights.rbegin(); it != rights.rend(); ++it) points[(*count)++] = *it;
    points[(*count)++] = points[start];
    return *count - start;
}

std::vector<ColorRef> CreatePicturePalette(PictureHandle picture)
{
    std::vector<ColorRef> colors;
    DibView v;
    if (!ViewOf(picture, v) || v.bits > 8) return colors;
    // Lists the whole table, entries not yet given a colour included; deeper pictures return an
    // empty list.
    for (int32 i = 0; i < v.tableEntries; ++i) colors.push_back(v.Entry(uint32(i)));
    return colors;
}

// ---- drawing

QImage PictureToImage(PictureHandle picture)
{
    const PictureFields* f = GetPictureFields(picture);
    plat::DibLayout layout;
    // The layout is not kept with the picture, so the block is parsed again for each image.
    if (IsPictureEmpty(picture) || plat::ParseDib(f->block, f->size, layout) != plat::DibFault::None)
        return QImage();
    QImage image = plat::DibToImage(f->block, layout);
    // Whatever the picture's depth, callers get one pixel format.
    if (!image.isNull() && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

void DrawPicture(plat::Dc& dc, PictureHandle picture, const plat::Rect& rect, uint32 rop, bool usePalette)
{
    (void)usePalette;
    const QImage image = PictureToImage(picture);
    if (image.isNull()) return;
    // The rectangle's right and bottom lie inside it, hence the + 1: 0 to 99 stretches the image
    // over 100 pixels.
    dc.StretchDIBits(rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1, 0, 0,
                     image.width(), image.height(), image, rop);
}

void DrawPictureMasked(plat::Dc& dc, PictureHandle picture, PictureHandle mask, const plat::Rect& rect,
                       bool masked)
{
    if (masked) {
        // MERGEPAINT ORs the inverted mask into the target: black mask pixels turn it white, white
        // ones leave it alone. SRCAND then puts the picture into the whitened part; elsewhere the
        // target survives unchanged only where the picture itself is white, so the masked colour
        // should be white.
        DrawPicture(dc, mask, rect, plat::MERGEPAINT, false);
        DrawPicture(dc, picture, rect, plat::SRCAND, false);
    } else {
        DrawPicture(dc, picture, rect, plat::SRCCOPY, false);
    }
}

int32 GetDeviceColors(plat::Dc& dc, int32* count)
{
    (void)dc;
    // A fixed count, given without asking the context.
    if (count) *count = 0xFFFFFF;
    return 0;
}
