/*
 * Loads Windows metafiles from disk, converts them to and from bytes in a memory handle, measures
 * them, and draws or renders them into pictures. Whatever the source, the data first becomes an
 * enhanced metafile handle: WMF files are checked and converted by ReadWmfFile, and EMF files and
 * stored bits are taken directly. Whoever receives such a handle must delete it, and the functions
 * that make one only for their own use delete it before they return. The int16 and int32 results
 * are 0 for success and nonzero for failure.
 */
#include "support/MetafileBits.h"

#include "platform/ByteCodec.h"
#include "platform/Cp1252.h"
#include "platform/Dc.h"
#include "support/OffscreenDC.h"
#include "support/RectUtils.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The extension of the path's last name, with its dot, in upper case ("" without one).
std::string UpperExtension(const char* path)
{
    // Cuts off the directories first, so that a dot in a folder name is not taken for an
    // extension: "/v1.2/logo" gives an empty string and "/v1.2/logo.wmf" gives ".WMF".
    const std::string_view p(path ? path : "");
    const size_t slash = p.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? p : p.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string() : plat::ToUpper1252(name.substr(dot));
}

// A picture frame of 0.01 mm from the placeable header's box: 2540 / units per inch per unit.
int32 FrameSide(int32 units, uint16 unitsPerInch)
{
    if (unitsPerInch == 0) return 0; // like a side of 0
    // The fraction is cut off: 100 units at 96 per inch are 2645.83, giving 2645.
    return int32(2540.0 / unitsPerInch * units);
}

} // namespace

bool IsWmfHeaderValid(const plat::WmfHeader& header)
{
    // The header size is counted in 16-bit words, so 9 means 18 bytes.
    return (header.type == 1 || header.type == 2) && header.headerWords == 9 &&
           (header.version == 0x0300 || header.version == 0x0100);
}

plat::HEnhMetaFile ReadWmfFile(const char* fullPath, plat::WmfHeader* header)
{
    PathSpec spec;
    FileHandle file = kInvalidFileHandle;
    // Nothing is open yet when this returns early. From here on, every path must run down to
    // CloseFileHandle.
    if (!fullPath || MakePathSpec(fullPath, &spec) != 0 || OpenFileFromSpec(&spec, 0, &file) != 0) return {};
    plat::HEnhMetaFile emf;
    int32 fileLength = 0;
    uint8 head[plat::kWmfPlaceableSize] = {};
    plat::WmfHeader meta;
    plat::MetaFilePict picture;
    int32 start = 0;
    // Only the first 4 bytes are read to tell the two kinds of file apart; the longer placeable
    // header is read once its key is found.
    if (GetFileLength(file, &fileLength) == 0 && ReadFileAt(file, 0, head, 4) == 0) {
        bool ok = true;
        if (plat::LoadU32LE(head) == plat::kWmfPlaceableKey) {
            plat::WmfPlaceable placeable;
            ok = ReadFileAt(file, 0, head, int32(sizeof head)) == 0 && plat::ReadWmfPlaceable(head, sizeof head, placeable);
            // The ordinary header and the records follow the placeable header, so all later reads
            // and lengths count from start.
            start = int32(plat::kWmfPlaceableSize);
            picture.xExt = FrameSide(int32(placeable.right) - placeable.left, placeable.unitsPerInch);
            picture.yExt = FrameSide(int32(placeable.bottom) - placeable.top, placeable.unitsPerInch);
            picture.window = plat::Rect{placeable.left, placeable.top, placeable.right, placeable.bottom};
        } else {
            picture.xExt = picture.yExt = 254000;
        }
        // If either side is 0, both are replaced, so the conversion never gets an empty frame.
        if (picture.xExt == 0 || picture.yExt == 0) picture.xExt = picture.yExt = 200;
        uint8 bytes[plat::kWmfHeaderSize];
        ok = ok && ReadFileAt(file, start, bytes, int32(sizeof bytes)) == 0 &&
             plat::ReadWmfHeader(bytes, sizeof bytes, meta) && IsWmfHeaderValid(meta);
        // The metafile's length comes from its header: it must lie within the file. Some drawing
        // programs count the placeable header in it too, so a length past the file by exactly
        // those 22 bytes stands for the bytes there, and the records must reach their end record
        // within them.
        const int64 there = int64(fileLength) - start;
        // Widened before doubling, since the word count times 2 may not fit in 32 bits. For a
        // placeable file of 1022 bytes, 1000 follow the first header: a stated length of 1000 is
        // taken as it is, and 1022 is cut to 1000 and then checked against the records.
        int64 length = int64(meta.sizeWords) * 2;
        const bool countsPlaceable = start != 0 && length - there == int64(plat::kWmfPlaceableSize);
        if (countsPlaceable) length = there;
        ok = ok && length >= int64(plat::kWmfHeaderSize) && length <= there;
        if (ok) {
            std::vector<uint8> data;
            // A length that fits the file can still be too much for memory; that is treated like
            // an unreadable file, so the handle is still closed.
            try {
                data.resize(size_t(length));
            } catch (const std::bad_alloc&) {
                ok = false;
            }
            ok = ok && ReadFileAt(file, start, data.data(), int32(length)) == 0;
            if (ok && countsPlaceable) {
                // A result of 0 is taken as a failure to find the end record. Otherwise the length
                // shrinks to the part that the records really use.
                length = int64(plat::WmfLengthThroughEnd(data.data(), data.size()));
                ok = length != 0;
            }
            if (ok) emf = plat::SetWinMetaFileBits(uint32(length), data.data(), picture);
        }
    }
    CloseFileHandle(file);
    // The caller's header is filled only on success and keeps its old contents otherwise.
    if (emf && header) *header = meta;
    return emf;
}

// The kind is decided by the extension alone, in either case of letters; a file with another
// extension is not opened and gives a null handle.
plat::HEnhMetaFile LoadMetafile(const char* fullPath)
{
    const std::string ext = UpperExtension(fullPath);
    if (ext == ".WMF") return ReadWmfFile(fullPath, nullptr);
    if (ext == ".EMF") return plat::GetEnhMetaFile(fullPath);
    return {};
}

int16 LoadMetafileByPath(plat::HEnhMetaFile* emf, const char* fullPath)
{
    const plat::HEnhMetaFile loaded = LoadMetafile(fullPath);
    // With a null emf the call only tells whether the file loads, and the metafile is deleted at
    // once.
    if (emf) *emf = loaded;
    else plat::DeleteEnhMetaFile(loaded);
    return loaded ? 0 : 1;
}

int16 LoadMetafileSpec(const PathSpec* spec, plat::HEnhMetaFile* emf)
{
    char path[kFullPathBufferSize];
    if (!spec || MakeFullPath(spec, path) != 0) {
        // Sets the handle to null on this path too, which RenderMetafileFile relies on when it
        // ignores the result.
        if (emf) *emf = {};
        return 1;
    }
    return LoadMetafileByPath(emf, path);
}

// When loading fails, bits keeps its old contents; when copying fails, CopyMetafileToHandle has
// dealt with the handle. The metafile itself is deleted either way.
int32 LoadMetafileBits(const PathSpec* spec, MemoryHandle bits)
{
    plat::HEnhMetaFile emf;
    if (LoadMetafileSpec(spec, &emf) != 0) return 1;
    const int16 result = CopyMetafileToHandle(emf, bits);
    plat::DeleteEnhMetaFile(emf);
    return result;
}

int16 CopyMetafileToHandle(plat::HEnhMetaFile emf, MemoryHandle bits)
{
    // The first call, without a buffer, only asks for the size; the second fetches the bytes.
    const uint32 size = plat::GetEnhMetaFileBits(emf, 0, nullptr);
    // The limit keeps the cast from giving a negative size. A metafile that large is still refused
    // below, and the handle is emptied so that no partial data stays in it.
    if (const int16 error = SetHandleSize(bits, int32(std::min<uint32>(size, INT32_MAX)))) return error;
    if (size == 0 || size > INT32_MAX || plat::GetEnhMetaFileBits(emf, size, HandleBytes(bits)) != size) {
        SetHandleSize(bits, 0);
        return 1;
    }
    return 0;
}

int16 CreateMetafileFromHandle(plat::HEnhMetaFile* emf, MemoryHandle bits)
{
    const int32 size = bits ? GetHandleSize(bits) : 0;
    // A null or empty handle gives a null metafile and the result 1, without asking the platform
    // to parse nothing.
    const plat::HEnhMetaFile made = size > 0 ? plat::SetEnhMetaFileBits(uint32(size), HandleBytes(bits)) : plat::HEnhMetaFile{};
    if (emf) *emf = made;
    else plat::DeleteEnhMetaFile(made);
    return made ? 0 : 1;
}

// A frame of 2540 by 5080 gives 720 by 1440. If the header cannot be read, both sides are 0, which
// RenderMetafile then refuses.
void GetMetafileSize(plat::HEnhMetaFile emf, int32* width, int32* height, int32 maximum)
{
    plat::EmfHeader h;
    int32 w = 0, ht = 0;
    if (plat::GetEnhMetaFileHeader(emf, h)) {
        // 0.01 mm to 720 units per inch, truncated.
        w = int32((int64(h.frame.right) - h.frame.left) * 72 / 254);
        ht = int32((int64(h.frame.bottom) - h.frame.top) * 72 / 254);
        if (maximum > 0 && (w > maximum || ht > maximum)) {
            // The smaller quotient keeps both sides within the maximum and the proportions intact:
            // 720 by 1440 with a maximum of 720 gives a factor of 0.5 and a size of 360 by 720.
            // Smaller metafiles are not enlarged.
            const double factor = std::min(double(maximum) / w, double(maximum) / ht);
            w = int32(w * factor);
            ht = int32(ht * factor);
        }
    }
    if (width) *width = w;
    if (height) *height = ht;
}

int16 DrawMetafileHandle(plat::Dc& dc, MemoryHandle bits, const plat::Rect& rect, bool fit)
{
    plat::HEnhMetaFile emf;
    if (CreateMetafileFromHandle(&emf, bits) != 0) return 1;
    plat::Rect target = rect;
    if (fit) {
        int32 w = 0, h = 0;
        // No maximum is passed, because only the proportions matter for fitting.
        GetMetafileSize(emf, &w, &h, 0);
        FitRectToSize(rect, w, h, target);
    }
    plat::PlayEnhMetaFile(dc, emf, target);
    plat::DeleteEnhMetaFile(emf);
    return 0;
}

int16 RenderMetafile(plat::HEnhMetaFile emf, plat::Dc* reference, int32 width, int32 height, PictureHandle picture)
{
    // Cleared before anything can fail, so an error never leaves the earlier image in place. The
    // metafile stays the caller's and is not deleted here.
    ClearPicture(&picture);
    if (width <= 0 || height <= 0) return 1;
    // A bitmap of width x height pixels (the renderer's corners are both inside it); the
    // metafile fills the part the renderer really covers, smaller when the bitmap had to shrink.
    COffscreenDC offscreen(reference);
    plat::Rect area;
    if (offscreen.Begin(0, 0, width - 1, height - 1, kMetafileBackground, &area, true) != 0) return 1;
    // The area's corners are inclusive while the playing rectangle ends one past them: a width of
    // 200 gives corners 0 and 199, and the right edge becomes 200 again.
    plat::PlayEnhMetaFile(*offscreen.MemoryDc(), emf, plat::Rect{area.left, area.top, area.right + 1, area.bottom + 1});
    offscreen.End(picture);
    return 0;
}

namespace {

// Renders at the natural size fitted to the maximum and deletes the metafile; a null one
// (nothing loaded) gives 1 and an empty picture.
int16 RenderNatural(plat::HEnhMetaFile emf, plat::Dc* reference, PictureHandle picture, int32 maximum)
{
    if (!emf) {
        ClearPicture(&picture);
        return 1;
    }
    int32 w = 0, h = 0;
    GetMetafileSize(emf, &w, &h, maximum);
    // A metafile without a usable size fails in RenderMetafile, and the handle is still deleted
    // below.
    const int16 result = RenderMetafile(emf, reference, w, h, picture);
    plat::DeleteEnhMetaFile(emf);
    return result;
}

} // namespace

int16 RenderMetafileBits(plat::Dc* reference, MemoryHandle bits, PictureHandle picture, int32 maximum)
{
    plat::HEnhMetaFile emf;
    // The result can be ignored because a failure leaves emf null, and RenderNatural handles that.
    CreateMetafileFromHandle(&emf, bits);
    return RenderNatural(emf, reference, picture, maximum);
}

int16 RenderMetafileBitsInRect(plat::Dc* reference, MemoryHandle bits, PictureHandle picture, const plat::Rect& rect)
{
    plat::HEnhMetaFile emf;
    if (CreateMetafileFromHandle(&emf, bits) != 0) {
        ClearPicture(&picture);
        return 1;
    }
    // The rectangle includes its right and bottom edges, so left 10 and right 19 are 10 pixels.
    // The difference is taken in 64 bits and then clamped, so extreme coordinates cannot overflow;
    // a reversed rectangle gives a size that RenderMetafile refuses.
    const int16 result = RenderMetafile(emf, reference, plat::ClampToInt32(int64(rect.right) - rect.left + 1),
                                        plat::ClampToInt32(int64(rect.bottom) - rect.top + 1), picture);
    plat::DeleteEnhMetaFile(emf);
    return result;
}

int16 RenderMetafileFile(const PathSpec* spec, plat::Dc* reference, PictureHandle picture, int32 maximum)
{
    plat::HEnhMetaFile emf;
    LoadMetafileSpec(spec, &emf);
    return RenderNatural(emf, reference, picture, maximum);
}

// Forgets the handles without releasing them, so a record that still owns pictures or a metafile
// must go through Free instead.
void PictureRecord::Clear(PictureRecord* record)
{
    *record = PictureRecord{};
}

void PictureRecord::Free(PictureRecord* record)
{
    for (PictureHandle& picture : record->pictures)
        DisposePicture(&picture);
    if (record->metafile)
        plat::DeleteEnhMetaFile(record->metafile);
    // Resets the record after the release, so that a second Free does not release the same
    // metafile again.
    Clear(record);
}
