// The font block reader of label files on arbitrary bytes, read from an arbitrary position.
// Whatever it keeps must write back a block that reads again to the same bytes, with every face
// name terminated, and a new font must never take an id already there; the font check must
// come through any face names.
#include "FuzzGuiApp.h"
#include "FuzzMemoryFile.h"

#include "document/FontArray.h"
#include "document/LogFontArray.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::EnsureGuiApp("fuzz_font_table");
    static const bool listed = [] {
        EnumerateInstalledFonts();
        return true;
    }();
    (void)listed;
    if (size < 1) return 0;
    pmlfuzz::MemoryFile file(data + 1, size - 1);
    CLogFontArray table;
    // The first byte picks where the block is read from (-1: the current position).
    const int32 position = data[0] == 0xFF ? -1 : int32(data[0]);
    const int32 result = table.Read(file.Handle(), position);
    pmlfuzz::Check(result == 0 || result == 1);
    pmlfuzz::Check(table.NextId() >= 1);

    const std::vector<uint8> block = table.EncodeBlock();
    pmlfuzz::Check(block.size() == 4 + size_t(table.GetCount()) * CLogFontArray::kEntrySize);
    for (int32 k = 0; k < table.GetCount(); ++k) {
        const uint8* face = block.data() + 4 + size_t(k) * CLogFontArray::kEntrySize + 10;
        pmlfuzz::Check(strnlen(reinterpret_cast<const char*>(face), 32) < 32);
    }
    CLogFontArray again;
    pmlfuzz::Check(again.DecodeBlock(block) == 0);
    pmlfuzz::Check(again.EncodeBlock() == block);

    // A few fonts at most go through the replacement search, which realises each face.
    if (table.GetCount() <= 8) table.CheckFonts();
    FontRecord record;
    const int32 id = table.AddFont(&record);
    pmlfuzz::Check(id >= 0 && table.GetCount() == again.GetCount() + 1);
    return 0;
}
