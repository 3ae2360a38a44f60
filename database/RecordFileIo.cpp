/*
 * Carries record images between memory and a record file, swapping the head's byte order on the
 * way, and builds replacement files beside the originals. Writes and renames pass through two
 * process-wide function objects that fall back to the platform calls when empty. The scanner takes
 * records one after another from a cached window of the file, and a failed load becomes either a
 * read error or a damage result. A rewrite goes through Begin, Append, Commit and Release in that
 * order, and what was not committed is dropped.
 */
#include "database/RecordFileIo.h"

#include "database/DbRecordBuffer.h"
#include "platform/FileIo.h"
#include "platform/FileRename.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int32 kScanBufferSize = 64 * 1024;

RecordWriteFunction& Writer()
{
    static RecordWriteFunction writer;
    return writer;
}

RenameFunction& Renamer()
{
    static RenameFunction renamer;
    return renamer;
}

} // namespace

int32 WriteRecordFileAt(FileHandle file, int32 offset, const void* data, int32 size)
{
    const RecordWriteFunction& write = Writer();
    if (write) return write(file, offset, data, size);
    if (size < 0) return plat::kErrInvalidParameter;
    // One system call, the position left alone: record files are read and written at offsets.
    int32 done = 0;
    return plat::WriteAt(file, offset, data, size, done);
}

RecordWriteFunction SetRecordWriteFunction(RecordWriteFunction write)
{
    // A moved-from std::function is left in an unspecified state, so the slot must be assigned
    // before anyone calls it again.
    RecordWriteFunction previous = std::move(Writer());
    Writer() = std::move(write);
    return previous;
}

int32 RenameDatabaseFile(std::string_view from, std::string_view to)
{
    const RenameFunction& rename = Renamer();
    return rename ? rename(from, to) : plat::RenamePath(from, to);
}

RenameFunction SetRenameFunction(RenameFunction rename)
{
    RenameFunction previous = std::move(Renamer());
    Renamer() = std::move(rename);
    return previous;
}

int32 WriteRecordImage(FileHandle file, int32 offset, const uint8* image, int32 size)
{
    if (size <= 0 || size > kMaxRecordSize) return plat::kErrInvalidParameter;
    uint8 copy[kMaxRecordSize];
    std::memcpy(copy, image, size_t(size));
    // The field count and spare count end at byte 8, so a shorter piece of an image goes out as it
    // stands. The swap works on the copy because the caller's image must stay in memory order.
    if (size >= 8) RecordHeadToFileOrder(copy);
    return WriteRecordFileAt(file, offset, copy, size);
}

FileWindow::FileWindow(FileHandle file, int32 fileSize, int32 pieceSize)
    : file_(file), fileSize_(fileSize), pieceSize_(pieceSize)
{
}

// The pointer holds only until the next Load, which may refill or reallocate the buffer.
const uint8* FileWindow::Load(int32 at, int32 n)
{
    if (at < 0 || n < 0 || int64(at) + n > fileSize_) return nullptr;
    if (at >= start_ && int64(at) + n <= int64(start_) + length_) return buffer_.data() + (at - start_);
    // At least a piece is read, but not past the end: with 100000 bytes in the file, a piece of
    // 65536 and at = 60000, a request for 500 bytes reads 40000.
    const int32 length = int32(std::min<int64>(std::max(n, pieceSize_), int64(fileSize_) - at));
    if (buffer_.size() < size_t(length)) buffer_.resize(size_t(length));
    // Emptied before the read, so that a failed one, which may have overwritten part of the
    // buffer, is not later served as cached bytes.
    length_ = 0;
    const int32 rc = ReadFileAt(file_, at, buffer_.data(), length);
    if (rc != plat::kErrNone) {
        error_ = rc;
        return nullptr;
    }
    start_ = at;
    length_ = length;
    return buffer_.data();
}

RecordScanner::RecordScanner(FileHandle file, int32 from, int32 fileSize)
    : window_(file, fileSize, kScanBufferSize), position_(from)
{
}

RecordScanner::Result RecordScanner::Next(uint8* image, int32 maxSize, int32* offset)
{
    *offset = position_;
    if (position_ >= window_.FileSize()) return kEnd;
    const uint8* at = window_.Load(position_, kRecordFixedSize);
    if (!at) return window_.Error() != 0 ? kReadError : kDamaged;
    uint8 head[kRecordFixedSize];
    // The size is known only from the head, so that is swapped in a copy. The window stays in file
    // order for the full copy below, which is swapped once itself.
    std::memcpy(head, at, sizeof head);
    RecordHeadToMemoryOrder(head);
    const int32 size = ValidRecordSize(head, maxSize);
    if (size < 0) return kDamaged;
    // The second load may move the buffer, so the earlier pointer is replaced. The position
    // advances only after a whole record.
    at = window_.Load(position_, size);
    if (!at) return window_.Error() != 0 ? kReadError : kDamaged;
    std::memcpy(image, at, size_t(size));
    std::memset(image + size, 0, size_t(maxSize - size));
    RecordHeadToMemoryOrder(image);
    position_ += size;
    return kRecord;
}

// ---- FileRewrite ----

namespace {
constexpr size_t kRewritePiece = 256 * 1024;
} // namespace

int32 FileRewrite::Begin(const PathSpec& spec)
{
    Discard();
    char target[kFullPathBufferSize];
    if (MakeFullPath(&spec, target) != 0) return plat::kErrFilenameTooLong;
    target_ = target;
    if (target_.size() + 4 > size_t(kMaxPathLength)) return plat::kErrFilenameTooLong;
    path_ = target_ + ".new";
    written_ = size_ = error_ = 0;
    completed_ = committed_ = false;
    pending_.clear();
    const int32 rc = plat::OpenFile(path_, plat::kAccessReadWrite, plat::FileCreation::CreateAlways, file_);
    if (rc != plat::kErrNone) {
        file_ = kInvalidFileHandle;
        path_.clear();
    }
    return rc;
}

int32 FileRewrite::Flush()
{
    // The first error sticks: later pieces are dropped unwritten and the same error is returned.
    if (error_ == 0 && !pending_.empty()) {
        error_ = WriteRecordFileAt(file_, written_, pending_.data(), int32(pending_.size()));
        written_ += int32(pending_.size());
    }
    pending_.clear();
    return error_;
}

int32 FileRewrite::Append(const void* data, int32 size)
{
    if (file_ == kInvalidFileHandle) return plat::kErrInvalidHandle;
    if (error_ != 0) return error_;
    // Added in 64 bits because offsets in the file are int32 and the sum could overflow.
    if (int64(size_) + size > INT32_MAX) return error_ = plat::kErrFileTooLarge;
    const auto* bytes = static_cast<const uint8*>(data);
    pending_.insert(pending_.end(), bytes, bytes + size);
    size_ += size;
    return pending_.size() >= kRewritePiece ? Flush() : 0;
}

int32 FileRewrite::Complete()
{
    if (file_ == kInvalidFileHandle) return plat::kErrInvalidHandle;
    // A repeated call does not flush, so all appends must come before the first successful one.
    if (completed_) return 0;
    int32 rc = Flush();
    // Synced before the rename, so the old name does not come to stand for contents still
    // unwritten.
    if (rc == 0) rc = plat::SyncFile(file_);
    completed_ = rc == 0;
    return rc;
}

int32 FileRewrite::Commit()
{
    if (file_ == kInvalidFileHandle) return plat::kErrInvalidHandle;
    int32 rc = Complete();
    if (rc == 0) rc = RenameDatabaseFile(path_, target_);
    if (rc != 0) {
        Discard();
        return rc;
    }
    committed_ = true;
    return 0;
}

void FileRewrite::Discard()
{
    if (file_ == kInvalidFileHandle) return;
    CloseFileHandle(file_);
    // After a commit the file bears the target's name, and only the handle is closed.
    if (!committed_) plat::DeletePath(path_);
    file_ = kInvalidFileHandle;
    path_.clear();
    pending_.clear();
}

FileHandle FileRewrite::Release()
{
    if (!committed_) return kInvalidFileHandle;
    const FileHandle file = file_;
    // Forgetting the handle keeps the destructor from closing what the caller now owns.
    file_ = kInvalidFileHandle;
    path_.clear();
    return file;
}
