// A story in transfer form (as text boxes come in from the clipboard or another document) read
// from arbitrary bytes. A refused input must leave the story table empty and nothing in memory;
// an accepted story must have at least one paragraph, each a sound record, and must read back
// the same after it is written in transfer form again.
#include "document/StoryTable.h"
#include "fuzz/FuzzScratch.h"
#include "support/DataRef.h"
#include "text/LTxtMng.h"

#include <utility>
#include <vector>

using pmlfuzz::Check;
using pmlfuzz::MemoryFile;

namespace {

using Paragraphs = std::vector<std::pair<std::vector<uint8>, uint8>>;

Paragraphs Load(CGTxtMng& stories, uint16 id)
{
    Paragraphs out;
    Check(stories.LoadById(id, 0) == 0);
    CLTxtMng& engine = *stories.TextEngine();
    Check(engine.Count() >= 1);
    for (int32 i = 0; i < engine.Count() && i < 256; ++i) {
        if (engine.LoadParagraph(i) != 0) {
            out.push_back({{}, 0xFF});
            continue;
        }
        const uint8* r = engine.Record();
        Check(r != nullptr && engine.CharCount() >= 1 && engine.Text()[engine.CharCount() - 1] == 13);
        out.push_back({std::vector<uint8>(r, r + engine.TextOffset() + engine.CharCount()), engine.BlockFlags()});
        engine.UnloadCurrent();
        engine.PutEntry(i, engine.Current());
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) return 0;
    CTFileMng& swap = pmlfuzz::ScratchSwap();
    pmlfuzz::QuietAlerts().Clear();
    swap.Reset(3);
    const size_t references = CountDataRefs();
    {
        CGTxtMng stories(nullptr, &swap);
        const MemoryFile input(data, size);
        uint16 id = 0;
        const int32 rc = stories.ReadStory(input.Handle(), &id);
        if (rc != 0) {
            Check(id == 0 && stories.Count() == 0);
        } else {
            Check(id != 0 && stories.Count() == 1);
            const Paragraphs first = Load(stories, id);
            const MemoryFile output(nullptr, 0);
            if (stories.TextEngine()->Count() <= 256 && stories.WriteStory(output.Handle(), id) == 0) {
                Check(lseek(output.Handle(), 0, SEEK_SET) == 0);
                uint16 again = 0;
                Check(stories.ReadStory(output.Handle(), &again) == 0);
                Check(Load(stories, again) == first);
            }
        }
    }
    Check(CountDataRefs() == references);
    return 0;
}
