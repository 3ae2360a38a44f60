// Recovers a record file whose records are the input (behind a sound header). Whatever the input,
// the recovered file must read from its first record to its end as sound record images.
#include "database/DbHeaderFile.h"
#include "database/DbRecordBuffer.h"
#include "database/RecordFileIo.h"
#include "database/Recovery.h"
#include "fuzz/FuzzScratch.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::QuietAlerts().Clear();
    pmlfuzz::QuietBeeps().beeps.clear();
    const std::string& path = pmlfuzz::ScratchFile("fuzz.dbl");
    DbFileHeader header{};
    InitHeader(header, true);
    std::vector<uint8> file(kDbHeaderAreaSize, kDbHeaderFiller);
    EncodeDbFileHeader(header, file.data());
    file.insert(file.end(), data, data + size);
    pmlfuzz::WriteScratch(path, file.data(), file.size());

    PathSpec spec;
    if (MakePathSpec(path.c_str(), &spec) != 0) std::abort();
    pmlfuzz::Check(RecoverDatabase(&spec, kDbHeaderAreaSize, 0) == 0);

    FileHandle h = kInvalidFileHandle;
    pmlfuzz::Check(OpenFileFromSpec(&spec, plat::kAccessRead, &h) == 0);
    int32 length = 0;
    pmlfuzz::Check(GetFileLength(h, &length) == 0);
    pmlfuzz::Check(length >= kDbHeaderAreaSize && length <= int32(file.size()));
    RecordScanner scanner(h, kDbHeaderAreaSize, length);
    DbRecordBuffer r;
    int32 offset = 0;
    RecordScanner::Result result;
    while ((result = scanner.Next(r.Image(), r.MaxSize(), &offset)) == RecordScanner::kRecord) {
        pmlfuzz::Check(r.SpareCount() == 0);
    }
    CloseFileHandle(h);
    pmlfuzz::Check(result == RecordScanner::kEnd);
    return 0;
}
