#include "database/DbFileHeader.h"

#include "platform/ByteCodec.h"

#include <cstring>
#include <vector>

namespace {

// The header's field groups in layout order. A group is either a run of 32-bit numbers
// (slotSize 0) or a run of text slots of slotSize bytes; each number run and each text slot is
// one transfer.
struct Group {
    int32 offset;
    int32 count;
    int32 slotSize;
};

constexpr Group kGroups[] = {
    {0, 15, 0},     // flags, version, signatures, counters, markers, reserved
    {60, 2, 0},     // verification mode, reserved option
    {68, 15, 0},    // category view
    {128, 2, 0},    // browse field index and id
    {136, 28, 0},   // entry order
    {248, 28, 0},   // export order
    {360, 28, 0},   // report order
    {472, 28, 0},   // import order
    {584, 1, 0},    // export delimiter
    {588, 5, 0},    // sort fields, presort mode, descending flag
    {608, 4, 0},    // active searches, query field, search field, query operator
    {624, 28, kDbFindTextSize},
    {1744, 28, kDbFindTextSize},
    {2864, 3, kDbSearchTextSize},
    {3056, 28, kDbDefaultTextSize},
    {4848, 28, kDbNameSize},
    {5744, kDbCategoryCount, kDbNameSize},
    {6192, 1, 0},   // always fast fill
    {6196, 9, 0},   // reserved
};

constexpr int32 kMarkerOffset = 44;

constexpr bool GroupsCoverHeader()
{
    int32 at = 0;
    for (const Group& g : kGroups) {
        if (g.offset != at) return false;
        at += g.count * (g.slotSize ? g.slotSize : 4);
    }
    return at == kDbHeaderSize;
}
static_assert(GroupsCoverHeader());

// The image's bytes as they lie in memory: numbers in native order.
const uint8* ImageBytes(const DbFileHeader& image) { return reinterpret_cast<const uint8*>(&image); }

template <typename Fn>
int32 ForEachTransfer(Fn&& fn)
{
    for (const Group& g : kGroups) {
        if (g.slotSize == 0) {
            if (int32 rc = fn(g.offset, g.count * 4)) return rc;
            continue;
        }
        for (int32 i = 0; i < g.count; ++i) {
            if (int32 rc = fn(g.offset + i * g.slotSize, g.slotSize)) return rc;
        }
    }
    return 0;
}

} // namespace

void EncodeDbFileHeader(const DbFileHeader& image, uint8* out)
{
    const uint8* in = ImageBytes(image);
    for (const Group& g : kGroups) {
        if (g.slotSize == 0) {
            for (int32 i = 0; i < g.count; ++i) {
                const int32 at = g.offset + i * 4;
                uint32 v;
                std::memcpy(&v, in + at, 4);
                if (at == kMarkerOffset) v = uint32(kDbHeaderMarker);
                plat::StoreU32BE(out + at, v);
            }
            continue;
        }
        for (int32 i = 0; i < g.count; ++i) {
            const int32 at = g.offset + i * g.slotSize;
            const uint8* slot = in + at;
            uint8* dst = out + at;
            const size_t n = strnlen(reinterpret_cast<const char*>(slot), size_t(g.slotSize - 1));
            // The bytes after the text are carried as they stand.
            std::memcpy(dst, slot, size_t(g.slotSize));
            std::memmove(dst + 1, slot, n);
            dst[0] = uint8(n);
        }
    }
}

void DecodeDbFileHeader(const uint8* in, DbFileHeader& image)
{
    auto* out = reinterpret_cast<uint8*>(&image);
    for (const Group& g : kGroups) {
        if (g.slotSize == 0) {
            for (int32 i = 0; i < g.count; ++i) {
                const int32 at = g.offset + i * 4;
                const uint32 v = plat::LoadU32BE(in + at);
                std::memcpy(out + at, &v, 4);
            }
            continue;
        }
        for (int32 i = 0; i < g.count; ++i) {
            const int32 at = g.offset + i * g.slotSize;
            const uint8* slot = in + at;
            uint8* dst = out + at;
            const size_t n = std::min<size_t>(slot[0], size_t(g.slotSize - 1));
            std::memcpy(dst, slot, size_t(g.slotSize));
            std::memmove(dst, slot + 1, n);
            dst[n] = 0;
        }
    }
}

int32 DbFileHeader::WriteTo(const WriteFunction& write) const
{
    std::vector<uint8> file(kDbHeaderSize);
    EncodeDbFileHeader(*this, file.data());
    return ForEachTransfer([&](int32 at, int32 size) { return write(file.data() + at, size); });
}

int32 DbFileHeader::ReadFrom(const ReadFunction& read)
{
    std::vector<uint8> file(kDbHeaderSize);
    const int32 rc = ForEachTransfer([&](int32 at, int32 size) { return read(file.data() + at, size); });
    if (rc == 0) DecodeDbFileHeader(file.data(), *this);
    return rc;
}

int32 DbFileHeader::Write(FileHandle file) const
{
    return WriteTo([file](const uint8* data, int32 size) { return WriteFileExact(file, data, size); });
}

int32 DbFileHeader::Read(FileHandle file)
{
    return ReadFrom([file](uint8* data, int32 size) { return ReadFileExact(file, data, size); });
}
