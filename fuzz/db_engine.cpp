// Opens a record file whose records are the input (behind a sound header), rebuilds its index
// and works on it: walks it both ways, goes to records by number, finds, edits and saves,
// deletes and undeletes, and closes it (compacting when due). The counters and the index must
// agree all along; a damaged file may only be reported, never read past or crashed on.
#include "database/DatabaseEngine.h"
#include "database/DbHeaderFile.h"
#include "fuzz/FuzzScratch.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

void Remove(const std::string& path) { unlink(path.c_str()); }

} // namespace

// The low bits of the first byte choose the run: 1 sorts descending, 2 puts the first name into
// the sort specification, 4 turns the cache off, 8 has blank records marked deleted. An options
// byte of 5 therefore gives a descending sort without the cache.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::QuietAlerts().Clear();
    pmlfuzz::QuietBeeps().beeps.clear();
    if (size < 1) return 0;
    const uint8 options = data[0];
    const std::string& path = pmlfuzz::ScratchFile("fuzz.dbl");
    // Cuts the four characters of ".dbl", so the companion files share the record file's stem.
    const std::string stem = path.substr(0, path.size() - 4);

    DbFileHeader header{};
    InitHeader(header, true);
    header.sortSpec[4] = options & 1; // descending
    if (options & 2) header.sortSpec[1] = kFieldFirstName;
    // The filler runs up to kFirstRecordOffset and the encoded header overwrites its start, so the
    // input's second byte lands exactly where the engine is told the first record lies.
    std::vector<uint8> file(kFirstRecordOffset, kDbHeaderFiller);
    EncodeDbFileHeader(header, file.data());
    file.insert(file.end(), data + 1, data + size);
    pmlfuzz::WriteScratch(path, file.data(), file.size());
    Remove(stem + ".mbl");

    PathSpec spec;
    if (MakePathSpec(path.c_str(), &spec) != 0) std::abort();
    {
        DatabaseEngine engine;
        engine.EnableCache((options & 4) == 0);
        if (engine.Open(&spec, kDefaultAccessValue, kIndexLeaveAlone) != 0) std::abort();
        engine.SetFirstRecordOffset(kFirstRecordOffset);
        engine.SyncHeader(true, header);
        if (engine.CreateIndexFile(&spec) != 0) std::abort();
        engine.SetSortOrder(header.sortSpec);
        engine.SetMarkBlankRecordsDeleted((options & 8) != 0);
        engine.RebuildIndex(header.categoryView, &header);

        const int32 live = engine.GetRecordCount();
        // The bound ends the walk even if the index loops. With 3 live records a sound index stops
        // at 3, while a looping one stops at 4 and fails the check below.
        int32 walked = engine.GotoFirstRecord(true) == -1 ? 0 : 1;
        while (walked <= live && engine.MoveRelative(true, 1, true, true) != -1) ++walked;
        pmlfuzz::Check(walked == live);
        pmlfuzz::Check(live == 0 || engine.CurrentNumber() == live - 1);
        while (engine.MoveRelative(true, -1, true, false) != -1) {
        }
        pmlfuzz::Check(live == 0 || engine.CurrentNumber() == 0);

        // At most six records are edited. The city grows with the number, from empty for record 0
        // to 35 characters for record 5, so saves meet different record sizes.
        for (int32 n = 0; n < live && n < 6; ++n) {
            pmlfuzz::Check(engine.GotoRecord(n, true, true));
            pmlfuzz::Check(engine.ComputeRecordNumber(true) == n);
            DbRecordBuffer& r = engine.Current();
            std::string text;
            r.GetFieldText(kFieldLastName, text);
            r.SetFieldText(kFieldLastName, text + "x");
            r.SetFieldText(kFieldCity, std::string(size_t(n) * 7, 'c'));
            pmlfuzz::Check(engine.SaveCurrentRecord(true, true) != kSaveFailed);
        }
        pmlfuzz::Check(engine.GetRecordCount() == live);
        engine.PreloadRecords(0, 50);
        if (live > 0 && engine.GotoRecord(live / 2, true, true)) {
            // Taken before the delete, because undeleting goes by file offset and not by record
            // number.
            const int32 offset = engine.CurrentOffset();
            pmlfuzz::Check(engine.DeleteCurrentRecord(true) == 1);
            pmlfuzz::Check(engine.GetRecordCount() == live - 1);
            pmlfuzz::Check(engine.UndeleteRecord(offset));
            pmlfuzz::Check(engine.GetRecordCount() == live);
        }
        std::snprintf(header.seekText, sizeof header.seekText, "m");
        engine.FindRecord(kFindSeek, kFindSeek, header);
        std::snprintf(header.searchAllText, sizeof header.searchAllText, "a");
        engine.FindRecord(kFindFromStart, kFindSearchAll, header);

        std::string problem;
        // Checked while the engine is still open, after the edits, the delete and undelete and
        // both searches have worked on the index.
        pmlfuzz::Check(engine.Index().CheckStructure(&problem));
        engine.SyncHeader(false, header);
        engine.Close(true, false);
    }
    // The record file itself is rewritten by the next input and unlinked at exit. These two must
    // go here, since the scratch folder can only be removed when it is empty.
    Remove(stem + ".mbl");
    Remove(stem + ".ibl");
    return 0;
}
