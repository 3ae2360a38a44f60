/*
 * Keeps metafiles in one process-wide table and reads the header that lets bytes in.
 * SetEnhMetaFileBits measures the bytes, copies that length, parses the copy's header and files
 * both under a new number; GetEnhMetaFile reads a file and takes the same way. The getters, the
 * deletion and PlayEnhMetaFile look the number up again on each call. The field readers advance
 * the caller's ByteReader, whose Ok() then tells whether the bytes sufficed.
 */
#include "platform/Emf.h"

#include "platform/ByteCodec.h"
#include "platform/FileIo.h"

#include <QByteArray>

#include <cstring>
#include <memory>
#include <unordered_map>

namespace plat {

namespace {

// The largest metafile file read whole.
constexpr int64 kMaxEmfFileBytes = int64(256) << 20;

Size ReadSize(ByteReader& r)
{
    Size out;
    out.cx = r.I32LE();
    out.cy = r.I32LE();
    return out;
}

struct Metafile {
    std::vector<uint8> bytes;
    EmfHeader header;
};

struct Table {
    std::unordered_map<uint32, std::unique_ptr<Metafile>> files;
    // Zero is the null handle, so numbering starts at 1.
    uint32 next = 1;
};

Table& TheTable()
{
    static Table table;
    return table;
}

// The pointer stays good while other entries come and go, and dies when this one is deleted.
Metafile* Find(HEnhMetaFile emf)
{
    auto& t = TheTable();
    auto it = t.files.find(emf.id);
    return it == t.files.end() ? nullptr : it->second.get();
}

} // namespace

Rect ReadEmfRect(ByteReader& r)
{
    Rect out;
    out.left = r.I32LE();
    out.top = r.I32LE();
    out.right = r.I32LE();
    out.bottom = r.I32LE();
    return out;
}

bool ReadEmfPoints(ByteReader& r, uint32 count, bool small, std::vector<Point>& out)
{
    // Dividing what is left, instead of multiplying the count, cannot overflow and stops a huge
    // count before any memory is taken: 10 bytes left allow 2 small points or 1 large one.
    if (count > r.Remaining() / (small ? 4 : 8)) return false;
    out.resize(count);
    for (Point& p : out) {
        if (small) {
            p.x = r.I16LE();
            p.y = r.I16LE();
        } else {
            p.x = r.I32LE();
            p.y = r.I32LE();
        }
    }
    return r.Ok();
}

void ReadLogFontFlags(ByteReader& r, LogFont& font)
{
    font.italic = r.U8();
    font.underline = r.U8();
    font.strikeOut = r.U8();
    font.charSet = r.U8();
    font.outPrecision = r.U8();
    font.clipPrecision = r.U8();
    font.quality = r.U8();
    font.pitchAndFamily = r.U8();
}

bool ParseEmfHeader(const uint8* data, size_t size, EmfHeader& out)
{
    // A failed parse leaves default fields, not those of an earlier call.
    out = EmfHeader{};
    if (!data || size < kEmfHeaderMinSize) return false;
    ByteReader r(data, size);
    const uint32 type = r.U32LE();
    const uint32 recordSize = r.U32LE();
    if (type != EMR_HEADER || recordSize < kEmfHeaderMinSize || recordSize > size || recordSize % 4) return false;
    EmfHeader h;
    h.headerSize = recordSize;
    h.bounds = ReadEmfRect(r);
    h.frame = ReadEmfRect(r);
    if (r.U32LE() != kEmfSignature) return false;
    h.version = r.U32LE();
    h.bytes = r.U32LE();
    h.records = r.U32LE();
    h.handles = r.U16LE();
    r.U16LE(); // reserved
    h.descriptionChars = r.U32LE();
    h.descriptionOffset = r.U32LE();
    h.paletteEntries = r.U32LE();
    h.device = ReadSize(r);
    h.millimeters = ReadSize(r);
    if (recordSize >= kEmfHeaderMicronsSize) {
        // The fields above end at byte 88; the 12 bytes up to here are passed over.
        r.Seek(100);
        h.micrometers = ReadSize(r);
    }
    if (!r.Ok()) return false;
    out = h;
    return true;
}

size_t EmfLength(const uint8* data, size_t size)
{
    EmfHeader h;
    if (!ParseEmfHeader(data, size, h)) return 0;
    // A header saying 500 in a buffer of 600 gives 500; in a buffer of 400 it gives 400.
    return h.bytes >= h.headerSize && h.bytes <= size ? h.bytes : size;
}

HEnhMetaFile SetEnhMetaFileBits(uint32 size, const uint8* data)
{
    const size_t length = EmfLength(data, size);
    if (length == 0) return {};
    auto file = std::make_unique<Metafile>();
    try {
        file->bytes.assign(data, data + length);
    } catch (const std::bad_alloc&) {
        return {};
    }
    // Parsing the copy succeeds as it did before, because length is at least the header's size.
    ParseEmfHeader(file->bytes.data(), file->bytes.size(), file->header);
    // Once the counter wraps, 0 and numbers still in use are passed over.
    auto& t = TheTable();
    while (t.next == 0 || t.files.count(t.next)) ++t.next;
    const uint32 id = t.next++;
    t.files.emplace(id, std::move(file));
    return HEnhMetaFile{id};
}

uint32 GetEnhMetaFileBits(HEnhMetaFile emf, uint32 size, uint8* buffer)
{
    const Metafile* f = Find(emf);
    if (!f) return 0;
    const uint32 length = uint32(f->bytes.size());
    if (!buffer) return length;
    if (size < length) return 0;
    std::memcpy(buffer, f->bytes.data(), length);
    return length;
}

bool GetEnhMetaFileHeader(HEnhMetaFile emf, EmfHeader& out)
{
    const Metafile* f = Find(emf);
    if (!f) return false;
    out = f->header;
    return true;
}

const std::vector<uint8>& EnhMetaFileBytes(HEnhMetaFile emf)
{
    // Static, so that the reference returned for an unknown handle outlives the call.
    static const std::vector<uint8> none;
    const Metafile* f = Find(emf);
    return f ? f->bytes : none;
}

HEnhMetaFile GetEnhMetaFile(const std::string& path)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, kMaxEmfFileBytes, bytes)) return {};
    return SetEnhMetaFileBits(uint32(bytes.size()), reinterpret_cast<const uint8*>(bytes.constData()));
}

bool DeleteEnhMetaFile(HEnhMetaFile emf) { return TheTable().files.erase(emf.id) > 0; }

int32 LiveEnhMetaFileCount() { return int32(TheTable().files.size()); }

bool PlayEnhMetaFile(Dc& dc, HEnhMetaFile emf, const Rect& rect)
{
    const Metafile* f = Find(emf);
    if (!f) return false;
    return PlayEnhMetaFileBits(dc, f->bytes.data(), f->bytes.size(), rect);
}

} // namespace plat
