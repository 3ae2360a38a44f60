// The frame table on arbitrary document bytes: the entry table is read from the document (whose
// bytes are also the swap file, as when a document opens), the frames of two pages are collected,
// every text-box chain is walked in both modes, and the whole table is written again. Nothing may
// be read outside the file, no walk may run on for ever, and the written section must end with
// its entry table.
#include "document/Frames.h"
#include "fuzz/FuzzScratch.h"
#include "platform/ByteCodec.h"
#include "support/TFileMng.h"

#include <fcntl.h>
#include <unistd.h>

using pmlfuzz::Check;
using pmlfuzz::MemoryFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 64 * 1024) return 0;
    const int32 tablePosition = int32(plat::LoadU16LE(data)) % int32(size);
    const int32 tableSize = int32(int16(plat::LoadU16LE(data + 2)));
    const int32 side0 = int32(data[4]) - 1;
    const int32 side1 = int32(data[5]) - 1;
    CTFileMng& swap = pmlfuzz::ScratchSwap();
    pmlfuzz::QuietAlerts().Clear();
    swap.Reset(3);
    Check(swap.WriteAt(0, int32(size), data) == 0);
    const MemoryFile input(data, size);

    CFrames frames(nullptr, &swap);
    frames.DescribeTable(tableSize);
    const int32 rc = frames.ReadTable(input.Handle(), tablePosition);
    Check(rc == 0 || rc == kStoreFileReadFailed);

    frames.CollectShownFrames(side0, side1, {10, 0}, {-10, 0}, kFrameOnPage, true);
    frames.LoadPasteboardFrames();
    std::vector<CFUndef*> list(kCollectCapacity);
    Check(CFrames::FillDisplayList(list.data(), kCollectCapacity, true) < kCollectCapacity);
    Check(CFrames::FillDisplayList(list.data(), kCollectCapacity, false) < kCollectCapacity);

    for (int32 i = 0; i < frames.Count(); ++i) {
        StoreEntry head;
        frames.GetEntry(i, &head);
        const uint16 id = head.id;
        for (int16 mode : {1, 2}) {
            frames.GetNeighbourBox(true, id, mode);
            frames.GetNeighbourBox(false, id, mode);
            frames.FindChainStart(id, false, mode);
            frames.FindChainStart(id, true, mode);
        }
        frames.FindShownBoxOfStory(id);
        StoryPosition a;
        StoryPosition b;
        frames.GetBoxTextRange(id, &a, &b);
        frames.GetBoxTextStart(id, &a, &b);
    }
    frames.UnloadOtherFrames();
    frames.MarkShownFrames();

    const std::string& out = pmlfuzz::ScratchFile("frames.lbl");
    const int fd = open(out.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    Check(fd >= 0);
    // A frame whose record cannot be written counts in the result and is left out of the table;
    // what follows checks the table against what was written either way.
    (void)frames.WriteAll(fd, 0);
    const StoreEntry table = frames.TableRecord();
    Check(table.size == frames.WrittenCount() * kFrameEntrySize);
    Check(frames.WrittenCount() <= frames.Count());
    Check(int64(lseek(fd, 0, SEEK_END)) == int64(table.offset) + table.size);
    close(fd);
    return 0;
}
