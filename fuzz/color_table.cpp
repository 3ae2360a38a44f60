// The colour block reader of label files on arbitrary bytes, read from an arbitrary position.
// Whatever reads must write back 576 bytes that read again to the same table, with every name
// terminated and zero-filled.
#include "FuzzMemoryFile.h"

#include "document/ColorTable.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    pmlfuzz::MemoryFile file(data + 1, size - 1);
    ColorTable table;
    // The first byte picks where the block is read from (-1: the current position).
    const int32 position = data[0] == 0xFF ? -1 : int32(data[0]);
    if (table.Read(file.Handle(), position) != 0) {
        pmlfuzz::Check(table == ColorTable());
        return 0;
    }
    uint8 block[ColorTable::kBlockSize];
    table.EncodeBlock(block);
    for (int32 i = 0; i < ColorTable::kEntryCount; ++i) {
        const uint8* name = block + i * ColorTable::kEntrySize + 4;
        const size_t n = strnlen(reinterpret_cast<const char*>(name), ColorTable::kNameSize);
        pmlfuzz::Check(n < size_t(ColorTable::kNameSize));
        for (size_t k = n; k < size_t(ColorTable::kNameSize); ++k) pmlfuzz::Check(name[k] == 0);
    }
    ColorTable again;
    pmlfuzz::Check(again.DecodeBlock(block));
    pmlfuzz::Check(again == table);
    for (int32 shade : {-5, 0, 37, 100, 250}) table.GetShadedColor(data[0] % 20 - 2, shade);
    return 0;
}
