#include "database/Recovery.h"

#include "database/DatabaseFieldTable.h"
#include "database/DbRecordBuffer.h"
#include "database/DbUiServices.h"
#include "database/RecordFileIo.h"
#include "platform/ByteCodec.h"
#include "platform/StringTable.h"
#include "support/AlertMessages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32 kTextFixing = 256;
constexpr int32 kMaxFieldLength = 255;
// A head can claim up to 255 characters a field; that many bytes are looked at.
constexpr int32 kLongestClaim = kRecordFixedSize + kRecordFieldCount * kMaxFieldLength;
constexpr int32 kChunkSize = 5 * kMaxRecordSize;
constexpr uint8 kKnownFlags = kRecordDeleted | kRecordBlank | kRecordChanged | kRecordMustMove;

class RecoveryPass {
public:
    RecoveryPass(FileHandle file, int32 firstRecord, int32 fileSize)
        : window_(file, fileSize, kChunkSize), firstRecord_(firstRecord), fileSize_(fileSize)
    {
    }
    // 0 or the error of a read or write.
    int32 Run(FileRewrite& out, DbProgress& progress);
    int32 Damaged() const { return damaged_; }
    int32 Lost() const { return lost_; }

private:
    // The first record start at or after the position, -1 when none; false on a read error.
    bool FindStart(int32 from, int32* start);
    bool IsStart(const uint8* p) const
    {
        return p[0] == kRecordStartByte && (p[1] & ~kKnownFlags) == 0 && plat::LoadU16BE(p + 2) == kRecordFieldCount;
    }
    // A live image with the moving mark that the end of the file cuts short: the engine's write
    // of a moved record's copy or of a new record, cut by a crash before it returned. The moved
    // record's old image still stands whole (the mark keeps one of the two at the next opening);
    // a new record was never saved. Keeping part of it would put a record the user never saved
    // in place of the one saved.
    static bool UnfinishedWrite(const uint8* bytes, int32 span, bool last)
    {
        // A start is found with its four bytes in the file, so the flags are there.
        if (!last || (bytes[1] & kRecordMustMove) == 0 || (bytes[1] & kRecordDeleted) != 0) return false;
        if (span < kRecordFixedSize) return true;
        int64 size = int64(kRecordFixedSize) + plat::LoadU32BE(bytes + 4);
        for (int32 id = 1; id <= kRecordFieldCount; ++id) size += bytes[kRecordLengthsStart + id - 1];
        return span < size;
    }
    // Builds the record of the span's bytes into image: its size, or 0 when it is lost.
    int32 Trim(const uint8* bytes, int32 span, uint8* image, bool* trimmed) const;

    // The file read in chunks of five records of the greatest size; a record that began in the
    // chunk in memory is taken from there.
    FileWindow window_;
    int32 firstRecord_;
    int32 fileSize_;
    int32 damaged_ = 0;
    int32 lost_ = 0;
};

bool RecoveryPass::FindStart(int32 from, int32* start)
{
    *start = -1;
    for (int32 at = from; int64(at) + 4 <= fileSize_;) {
        const int32 n = int32(std::min<int64>(kChunkSize, int64(fileSize_) - at));
        const uint8* base = window_.Load(at, n);
        if (!base) return window_.Error() == 0;
        // Every position whose four bytes are all in the chunk.
        for (int32 i = 0; i + 4 <= n; ++i) {
            if (IsStart(base + i)) {
                *start = at + i;
                return true;
            }
        }
        at += std::max(n - 3, 1);
    }
    return true;
}

int32 RecoveryPass::Trim(const uint8* bytes, int32 span, uint8* image, bool* trimmed) const
{
    *trimmed = false;
    if (span < kRecordFixedSize) return 0;
    std::memcpy(image, bytes, size_t(kRecordTextStart));
    plat::StoreU32BE(image + 4, 0); // no spare bytes
    // Field texts stand where the head's lengths put them; each keeps at most its width and
    // what lies before the span's last byte.
    const int32 textEnd = span - 1;
    int32 source = kRecordTextStart;
    int32 target = kRecordTextStart;
    for (int32 id = 1; id <= kRecordFieldCount; ++id) {
        const int32 claimed = bytes[kRecordLengthsStart + id - 1];
        const int32 available = std::max(0, std::min(claimed, textEnd - source));
        const int32 kept = std::min(available, GetFieldWidth(id));
        if (kept != claimed) *trimmed = true;
        std::memcpy(image + target, bytes + source, size_t(kept));
        image[kRecordLengthsStart + id - 1] = uint8(kept);
        source += claimed;
        target += kept;
    }
    // The final byte: the record's own when it is kept whole.
    image[target] = *trimmed ? 0 : bytes[target];
    return target + 1;
}

int32 RecoveryPass::Run(FileRewrite& out, DbProgress& progress)
{
    int32 start = -1;
    if (!FindStart(firstRecord_, &start)) return window_.Error();
    uint8 image[kLongestClaim];
    while (start != -1) {
        int32 next = -1;
        if (!FindStart(start + 1, &next)) return window_.Error();
        const int32 span = (next == -1 ? fileSize_ : next) - start;
        const int32 n = std::min(span, kLongestClaim);
        const uint8* bytes = window_.Load(start, n);
        if (!bytes) return window_.Error() != 0 ? window_.Error() : plat::kErrReadFault;
        bool trimmed = false;
        const int32 size = UnfinishedWrite(bytes, span, next == -1) ? -1 : Trim(bytes, n, image, &trimmed);
        if (size < 0) {
            // Nothing to keep and nothing lost: see UnfinishedWrite.
        } else if (size == 0) {
            ++lost_;
        } else {
            if (trimmed) ++damaged_;
            const int32 rc = out.Append(image, size);
            if (rc != plat::kErrNone) return rc;
        }
        progress.Step();
        start = next;
    }
    return 0;
}

} // namespace

int32 RecoverDatabase(const PathSpec* spec, int32 firstRecordOffset, int32 recordCount)
{
    if (!spec) return plat::kErrInvalidParameter;
    FileHandle file = kInvalidFileHandle;
    int32 rc = OpenFileFromSpec(spec, plat::kAccessReadWrite, &file);
    if (rc != plat::kErrNone) return rc;
    int32 fileSize = 0;
    rc = GetFileLength(file, &fileSize);
    const int32 first = std::max(firstRecordOffset, 0);

    DbProgressSpec progressSpec;
    progressSpec.databaseName = spec->name;
    progressSpec.text = plat::ResString(kTextFixing);
    progressSpec.recordCount = recordCount;
    RecoveryPass pass(file, first, fileSize);
    FileRewrite out;
    {
        DbProgress progress(progressSpec);
        if (rc == 0) rc = out.Begin(*spec);
        // The head as it stands, filled up to the first record.
        std::vector<uint8> head(size_t(first), 0);
        const int32 present = std::min(first, fileSize);
        if (rc == 0 && present > 0) rc = ReadFileAt(file, 0, head.data(), present);
        if (rc == 0 && first > 0) rc = out.Append(head.data(), first);
        if (rc == 0) rc = pass.Run(out, progress);
        if (rc == 0) rc = out.Commit();
    }
    CloseFileHandle(file);
    if (rc != plat::kErrNone) {
        out.Discard();
        ShowErrorAlert("I/O Erorr", rc);
        return 1;
    }
    CloseFileHandle(out.Release());

    const std::string report = plat::ResString(kTextFixing) + " Ok.\nNumber of damage records: " +
                               std::to_string(pass.Damaged()) + "\nNumber of lost records: " +
                               std::to_string(pass.Lost());
    ShowInfoAlert(report.c_str(), 0);
    return 0;
}
