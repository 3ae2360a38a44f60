// The print settings block of a label file on arbitrary bytes: the first four bytes are the
// position to read at (little-endian, -1 for the current one), the rest the file. A read either
// takes the 48 bytes there (the tile overlap brought into its range) or leaves the settings as
// they were, and what was read is written back unchanged.
#include "FuzzMemoryFile.h"

#include "document/PrintDoc.h"
#include "platform/ByteCodec.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    const int32 position = int32(plat::LoadU32LE(data));
    const uint8_t* file = data + 4;
    const size_t fileSize = size - 4;
    pmlfuzz::MemoryFile in(file, fileSize);

    CPrintDoc print(nullptr);
    const auto before = print.settings.bytes;
    const int32 rc = print.ReadSettings(in.Handle(), position);
    if (rc != 0) {
        pmlfuzz::Check(print.settings.bytes == before);
        return 0;
    }
    const size_t at = position == -1 ? 0 : size_t(uint32(position));
    pmlfuzz::Check(at + PrintSettings::kSize <= fileSize);
    const double overlap = print.settings.TileOverlap();
    pmlfuzz::Check(overlap >= 0 && overlap <= kMaxTileOverlap);
    // Every byte as stored, but an overlap out of its range.
    const uint8_t* stored = file + at;
    const double storedOverlap = plat::ByteReader(stored + PrintSettings::kOverlapOffset, 8).F64LE();
    const bool sound = std::isfinite(storedOverlap) && storedOverlap >= 0 && storedOverlap <= kMaxTileOverlap;
    const uint8_t* read = print.settings.bytes.data();
    constexpr size_t overlapEnd = PrintSettings::kOverlapOffset + 8;
    pmlfuzz::Check(sound ? std::memcmp(read, stored, PrintSettings::kSize) == 0
                         : std::memcmp(read, stored, PrintSettings::kOverlapOffset) == 0 &&
                               std::memcmp(read + overlapEnd, stored + overlapEnd, PrintSettings::kSize - overlapEnd) == 0);

    pmlfuzz::MemoryFile out(nullptr, 0);
    pmlfuzz::Check(print.WriteSettings(out.Handle(), -1) == 0);
    uint8_t back[PrintSettings::kSize];
    pmlfuzz::Check(pread(out.Handle(), back, sizeof back, 0) == ssize_t(sizeof back));
    pmlfuzz::Check(std::memcmp(back, print.settings.bytes.data(), sizeof back) == 0);
    return 0;
}
