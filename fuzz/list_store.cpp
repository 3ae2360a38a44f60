// The swappable list's readers on arbitrary document bytes: a stored entry table read from the
// document and its entries loaded from the swap copy, then entries in document form read one
// after another. Nothing may be read outside the file, every loaded entry holds exactly the
// document's bytes at its offset, and a refused entry leaves the list as it was.
#include "fuzz/FuzzScratch.h"
#include "platform/ByteCodec.h"
#include "support/ListMng.h"
#include "support/TFileMng.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

using pmlfuzz::Check;
using pmlfuzz::MemoryFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 64 * 1024) return 0;
    const int32 tablePosition = int32(plat::LoadU16LE(data)) % int32(size);
    const int32 tableSize = int32(int16(plat::LoadU16LE(data + 2)));
    CTFileMng& swap = pmlfuzz::ScratchSwap();
    pmlfuzz::QuietAlerts().Clear();
    swap.Reset(3);
    Check(swap.WriteAt(0, int32(size), data) == 0);
    const MemoryFile input(data, size);
    const int fd = input.Handle();

    {
        CListMng table(20, &swap);
        table.DescribeTable(tableSize);
        const int32 rc = table.ReadTable(fd, tablePosition);
        Check(rc == 0 || rc == kStoreFileReadFailed);
        for (int32 i = 0; i < table.Count(); ++i) {
            if (table.LoadAt(i, 0) != 0) continue;
            const StoreEntry& e = table.Current();
            Check(e.offset >= 0 && int64(e.offset) + e.size <= int64(size));
            Check(GetHandleSize(e.Handle()) == e.size);
            Check(e.size == 0 || std::memcmp(HandleBytes(e.Handle()), data + e.offset, size_t(e.size)) == 0);
            table.UnloadCurrent();
            table.PutEntry(i, table.Current());
        }
        table.DeleteAll();
    }

    // Extents of a damaged table may overlap; the second reader starts from a clean swap file.
    swap.Reset(3);
    lseek(fd, 0, SEEK_SET);
    {
        CListMng list(20, &swap);
        for (size_t calls = 0; calls <= size / 20 + 1; ++calls) {
            int32 start = 0;
            Check(GetFilePos(fd, &start) == 0);
            const int32 before = list.Count();
            uint16 id = 0;
            if (list.ReadEntry(fd, &id) != 0) {
                Check(list.Count() == before);
                break;
            }
            Check(list.Count() == before + 1);
            Check(list.LoadById(id, 0) == 0);
            const StoreEntry& e = list.Current();
            Check(int64(start) + 20 + e.size <= int64(size));
            Check(e.size == 0 || std::memcmp(HandleBytes(e.Handle()), data + start + 20, size_t(e.size)) == 0);
            list.UnloadById(id);
        }
        list.DeleteAll();
    }
    return 0;
}
