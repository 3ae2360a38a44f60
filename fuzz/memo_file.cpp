// Opens a memo file of any content, which walks and repairs its chain of blocks; the chain must
// then be sound. Reads every block, writes, rewrites and frees blocks, compacts the file and
// checks the chain after each step.
#include "database/MemoFile.h"
#include "fuzz/FuzzScratch.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void ExpectSound(H_CFileMemo& memo)
{
    if (!memo.CheckChain(nullptr)) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = pmlfuzz::ScratchFile("fuzz.mbl");
    pmlfuzz::WriteScratch(path, data, size);
    PathSpec spec;
    if (MakePathSpec(path.c_str(), &spec) != 0) abort();

    H_CFileMemo memo;
    if (memo.Open(&spec) != 0) return 0;
    if (memo.FileSize() > int32(size)) abort(); // a walk never grows the file
    ExpectSound(memo);

    // Every block, by following the chain.
    std::vector<int32> used;
    for (int32 pos = kMemoHeaderSize; pos < memo.FileSize();) {
        int32 kind = 0;
        const int32 n = memo.ReadBlock(pos, nullptr, &kind, nullptr);
        if (kind != kMemoKindFree && used.size() < 64) used.push_back(pos);
        MemoryHandle h = memo.ReadBlockHandle(pos, nullptr, nullptr);
        if (h && GetHandleSize(h) != n) abort();
        DisposeHandle(&h);
        pos += kMemoBlockHeaderSize + n;
    }

    const std::string text(size % 300 + 1, 't');
    const int32 fresh = memo.WriteNewBlock(text.data(), int32(text.size()), kMemoKindText, 1);
    ExpectSound(memo);
    for (size_t i = 0; i < used.size(); ++i) {
        const int32 n = memo.ReadBlock(used[i], nullptr, nullptr, nullptr);
        const std::string same(size_t(n), 's');
        switch (i % 3) {
        case 0: memo.RewriteBlock(used[i], same.data(), n, 0, 2); break;
        case 1: memo.RewriteBlock(used[i], text.data(), int32(text.size()), kMemoKindPicture, 3); break;
        default: memo.FreeBlock(used[i]); break;
        }
        ExpectSound(memo);
    }
    if (fresh) memo.FreeBlock(fresh);
    ExpectSound(memo);

    if (memo.Compact() == 0) {
        for (int32 offset : used) memo.MapOffset(offset);
        memo.FreeUnmappedBlocks();
        ExpectSound(memo);
    }
    memo.Close();
    return 0;
}
