// Compaction at close: deleted and blank record images and free memo space are removed once
// enough has piled up. The memo file and the record file are both written anew beside the old
// ones and synced; then the memo file takes the old one's place (which stays aside as
// "<name>.mbl.old") and the record file takes its own. Should the record file's rename fail, the
// old memo file goes back: both files are replaced or neither. A crash between the two renames
// is settled at the next opening (SettleInterruptedCompaction).
#include "database/DatabaseEngine.h"

#include "database/DbFileHeader.h"
#include "database/DbUiServices.h"
#include "database/RecordFileIo.h"
#include "platform/FileIo.h"
#include "platform/StringTable.h"
#include "support/AlertMessages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32 kTextPacking = 274;
constexpr int32 kDeletedThreshold = 100;
constexpr int32 kMemoThreshold = 100000;
constexpr int32 kStepRecords = 200;

} // namespace

void DatabaseEngine::SettleInterruptedCompaction(const PathSpec& recordSpec, const PathSpec& memoSpec)
{
    char records[kFullPathBufferSize];
    char memo[kFullPathBufferSize];
    if (MakeFullPath(&recordSpec, records) != 0 || MakeFullPath(&memoSpec, memo) != 0) return;
    const std::string oldMemo = std::string(memo) + ".old";
    const std::string newRecords = std::string(records) + ".new";
    plat::PathStatus status{};
    if (plat::StatPath(oldMemo, status) != plat::kErrNone) return;
    if (plat::StatPath(newRecords, status) == plat::kErrNone) {
        // The record file was not replaced: the memo file it points into goes back.
        if (RenameDatabaseFile(oldMemo, memo) == plat::kErrNone) plat::DeletePath(newRecords);
    } else {
        plat::DeletePath(oldMemo);
    }
}

void DatabaseEngine::Compact()
{
    if (damaged_) return;
    const int32 memoFree = memo_.IsOpen() ? memo_.GetFreeBytes() : 0;
    if (deletedCount_ < kDeletedThreshold && memoFree <= kMemoThreshold && deletedMemoBytes_ <= kMemoThreshold) return;

    DbBusySpec spec;
    spec.text = plat::ResString(kTextPacking);
    spec.steps = std::max(recordsInFile_, 0) / 100;
    DbBusy busy(spec);
    int32 seen = 0;
    auto step = [&] {
        if (++seen % kStepRecords == 0) busy.Step();
    };
    const int32 fileSize = FileSize();

    // Deleted and blank images let go of their memo blocks, in place; the rest are counted for
    // the head of the new file.
    int32 kept = 0;
    {
        RecordScanner scanner(file_, firstRecordOffset_, fileSize);
        std::vector<uint8> before(static_cast<size_t>(maxSize_));
        for (;;) {
            int32 offset = 0;
            const RecordScanner::Result r = scanner.Next(work_.Image(), maxSize_, &offset);
            if (r == RecordScanner::kEnd) break;
            if (r != RecordScanner::kRecord) {
                if (r == RecordScanner::kDamaged) MarkDamaged();
                else ShowIoErrorAlert(scanner.Error());
                return;
            }
            step();
            if (!work_.HasFlag(kRecordDeleted) && !work_.HasFlag(kRecordBlank)) {
                ++kept;
                continue;
            }
            std::copy(work_.Image(), work_.Image() + maxSize_, before.begin());
            work_.SetFlag(kRecordMustMove, false);
            work_.SetFlag(kRecordChanged, false);
            work_.ClearMemoFields(false);
            if (!std::equal(before.begin(), before.end(), work_.Image()) && !WriteImage(offset, work_)) return;
        }
    }

    // A memo file that is closed or read-only (1) is not compacted, and neither are the records
    // that point into it; a failure of its rewrite is reported, as the record file's is below.
    if (const int32 rc = memo_.BeginCompact(); rc != 0) {
        if (rc != 1) ShowIoErrorAlert(rc);
        return;
    }

    // The live records, one after another, with their memo blocks' new places.
    FileRewrite rewrite;
    int32 rc = rewrite.Begin(spec_);
    std::vector<uint8> head(size_t(std::min(firstRecordOffset_, fileSize)));
    if (rc == 0 && !head.empty()) rc = ReadFileAt(file_, 0, head.data(), int32(head.size()));
    if (rc == 0 && head.size() >= size_t(kDbHeaderSize)) {
        // The counters of the head describe the new file, whose next opening compares them with
        // the images it finds.
        DbFileHeader header{};
        DecodeDbFileHeader(head.data(), header);
        header.recordsInFile = kept;
        header.deletedCount = 0;
        header.blankCount = 0;
        EncodeDbFileHeader(header, head.data());
    }
    if (rc == 0 && !head.empty()) rc = rewrite.Append(head.data(), int32(head.size()));
    int32 written = 0;
    RecordScanner scanner(file_, firstRecordOffset_, fileSize);
    while (rc == 0) {
        int32 offset = 0;
        const RecordScanner::Result r = scanner.Next(work_.Image(), maxSize_, &offset);
        if (r == RecordScanner::kEnd) break;
        if (r != RecordScanner::kRecord) {
            rc = r == RecordScanner::kReadError ? scanner.Error() : plat::kErrReadFault;
            break;
        }
        step();
        if (work_.HasFlag(kRecordDeleted) || work_.HasFlag(kRecordBlank)) continue;
        for (int32 field : {kFieldImage, kFieldNotes})
            work_.SetMemoOffset(field, memo_.MapOffset(work_.GetMemoOffset(field)));
        work_.SetSpareCount(0);
        work_.SetFlag(kRecordMustMove, false);
        work_.SetFlag(kRecordChanged, false);
        const int32 size = work_.GetImageSize();
        RecordHeadToFileOrder(work_.Image());
        rc = rewrite.Append(work_.Image(), size);
        ++written;
    }
    if (rc == 0 && written != kept) rc = plat::kErrReadFault; // the file changed under the walk
    if (rc == 0) rc = rewrite.Complete();
    if (rc == 0 && (rc = memo_.CommitCompact()) == 0 && (rc = rewrite.Commit()) != 0) {
        // The record file stays: so does the memo file it points into.
        const int32 back = memo_.RevertCompact();
        if (back != 0) ShowIoErrorAlert(back);
    }
    if (rc != 0) {
        memo_.AbandonCompact();
        ShowIoErrorAlert(rc);
        return;
    }
    CloseFileHandle(file_);
    file_ = rewrite.Release();
    ForgetReadBlocks(0);
    fileSize_ = -1;
    memo_.FinishCompact();
    memo_.FreeUnmappedBlocks();

    recordsInFile_ = kept;
    deletedCount_ = 0;
    blankCount_ = 0;
    deletedMemoBytes_ = 0;
    changed_ = true;
}
