// Opens an index file of any content (its clean byte set, so that it is not simply deleted),
// walks it both ways, seeks, finds, removes and inserts keys, checks the tree, and closes it.
#include "database/DbIndexFile.h"
#include "fuzz/FuzzScratch.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Bounds the walks: pages shared by several parents could make a damaged tree seem endless.
constexpr int kMaxSteps = 20000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::QuietAlerts().Clear();
    const std::string& path = pmlfuzz::ScratchFile("fuzz.ibl");
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() > 2056) bytes[2056] = 1;
    pmlfuzz::WriteScratch(path, bytes.data(), bytes.size());
    PathSpec spec;
    if (MakePathSpec(path.c_str(), &spec) != 0) abort();

    DbIndexFile index;
    index.SetDescending(size % 2 == 1);
    if (index.Open(&spec, true) != 1) return 0;
    index.SetDeleteOnClose(true);

    std::vector<DbIndexKey> seen;
    DbIndexKey k;
    int steps = 0;
    index.First();
    while (steps < kMaxSteps && index.Next(&k) == 1) {
        if (k.TextLength() > kIndexKeyMaxText) abort();
        if (seen.size() < 12) seen.push_back(k);
        ++steps;
    }
    for (int i = 0; i < kMaxSteps && index.Prev(&k) == 1; ++i) {
    }
    for (const DbIndexKey& key : seen) {
        DbIndexKey probe = key;
        index.Seek(&probe);
        probe = key;
        index.Find(&probe);
        index.Remove(key);
    }
    for (int i = 0; i < 40; ++i) {
        DbIndexKey fresh;
        fresh.SetText(std::string(size_t(i * 37 % 150), char('a' + i % 26)));
        fresh.recordOffset = i;
        index.Insert(&fresh);
        if (i % 3 == 0) index.Remove(fresh);
    }
    index.CheckStructure(nullptr);
    index.Close();
    return 0;
}
