#include "database/DatabaseEngine.h"

#include "database/BulkMailPresort.h"
#include "database/DbMessages.h"
#include "database/DbUiServices.h"
#include "database/RecordFileIo.h"
#include "database/ReturnAddress.h"
#include "platform/Cp1252.h"
#include "platform/Cursors.h"
#include "platform/StringTable.h"
#include "support/AlertMessages.h"
#include "support/Strings.h"
#include "support/SystemServices.h"
#include "support/UserInput.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Database messages (string 200 + n).
// A process killed inside a write leaves the bytes before a page boundary written and those
// after it as they were; a write that stays within one page lands whole or not at all. Pages are
// 4,096 bytes or a multiple of that.
constexpr int32 kTearUnit = 4096;
bool CrossesPage(int32 offset, int32 size) { return size > 1 && offset / kTearUnit != (offset + size - 1) / kTearUnit; }

constexpr int32 kMsgDamaged = 8;
constexpr int32 kMsgIndexDamaged = 9;
constexpr int32 kMsgTooManyRecords = 10;

// Working texts of the busy and progress windows.
constexpr uint32 kTextClosing = 259;

constexpr const char* kMemoDamaged = "The ( %.255s.mbl )  database file was damaged: %d notes or pictures could not be read "
                                     "and are left empty. ";

constexpr const char* kMemoQuestion = "The ( %.255s.mbl )  database file not found or incorrect. Create a new one? \n"
                                      "( In this case some database data will be lost ). ";

PathSpec WithExtension(const PathSpec& spec, const char* extension)
{
    PathSpec s = spec;
    CopyCString(s.extension, extension, kPathFieldSize);
    return s;
}

} // namespace

DatabaseEngine::DatabaseEngine()
{
    maxSize_ = current_.MaxSize();
    for (DbRecordBuffer* b : {&current_, &original_, &work_, &bookmark_}) {
        b->SetOwner(this);
        b->SetMemoFile(&memo_);
        // A stored image may point at a block until its new image is written (SaveCurrentRecord
        // frees what it no longer references).
        b->SetKeepReplacedBlocks(true);
    }
    slotImages_.resize(size_t(kRecordCacheSlots));
    std::fill(std::begin(slotOffsets_), std::end(slotOffsets_), -1);
    cacheEnabled_ = true;
}

DatabaseEngine::~DatabaseEngine()
{
    if (open_) Close(true, true);
}

// ---- Files ----

int32 DatabaseEngine::OpenRecordFile(const PathSpec* spec, bool create, int32 access)
{
    if (!spec) return plat::kErrInvalidParameter;
    if (open_) Close(true, false);
    spec_ = *spec;
    FileHandle file = kInvalidFileHandle;
    const int32 rc = create ? CreateFileFromSpec(spec, plat::kAccessReadWrite, &file)
                            : OpenFileFromSpec(spec, plat::kAccessReadWrite, &file);
    if (rc != plat::kErrNone) {
        ShowIoErrorAlert(rc);
        return rc;
    }
    file_ = file;
    open_ = true;
    access_ = access;
    ResetSession();
    return plat::kErrNone;
}

int32 DatabaseEngine::Open(const PathSpec* spec, int32 access, int32 indexMode)
{
    const int32 rc = OpenRecordFile(spec, false, access);
    if (rc != plat::kErrNone) return rc;
    if (indexMode == kIndexCreate && CreateIndexFile(spec) != 0) {
        CloseFileHandle(file_);
        file_ = kInvalidFileHandle;
        index_.Close();
        memo_.Close();
        open_ = false;
        return 1;
    }
    const PathSpec memoSpec = WithExtension(*spec, ".mbl");
    SettleInterruptedCompaction(*spec, memoSpec);
    if (memo_.Open(&memoSpec) != 0) {
        char question[600];
        std::snprintf(question, sizeof question, kMemoQuestion, spec->name);
        if (ShowOkCancelAlert(question, 0) == 1) memo_.Create(&memoSpec);
    } else if (memo_.DamagedBlocks() > 0) {
        char report[600];
        std::snprintf(report, sizeof report, kMemoDamaged, spec->name, memo_.DamagedBlocks());
        ShowErrorAlert(report, 0);
    }
    return plat::kErrNone;
}

int32 DatabaseEngine::Create(const PathSpec* spec)
{
    const int32 rc = OpenRecordFile(spec, true, kDefaultAccessValue);
    if (rc != plat::kErrNone) return rc;
    // The index is made anew at every opening: a failure here shows at the first rebuild.
    CreateIndexFile(spec);
    const PathSpec memoSpec = WithExtension(*spec, ".mbl");
    // The record file's failure was told when it was opened; the memo file's is told here.
    const int32 memo = memo_.Create(&memoSpec);
    if (memo != plat::kErrNone) ShowIoErrorAlert(memo);
    return memo;
}

void DatabaseEngine::ResetSession()
{
    fileSize_ = -1;
    ForgetReadBlocks(0);
    ForgetCache();
    ForgetCurrentRecord();
    bookmark_.Clear();
    bookmarkNumber_ = bookmarkOffset_ = -1;
    damaged_ = changed_ = false;
    recordsInFile_ = liveCount_ = deletedCount_ = blankCount_ = hiddenCount_ = 0;
    deletedMemoBytes_ = -1;
    reportIndexErrors_ = true;
    key_ = DbIndexKey{};
}

void DatabaseEngine::Close(bool deleteIndex, bool busyWindow)
{
    if (!open_) return;
    std::optional<DbBusy> busy;
    if (busyWindow) {
        DbBusySpec spec;
        spec.text = plat::ResString(kTextClosing);
        spec.steps = std::max(recordsInFile_, 0);
        busy.emplace(spec);
    }
    // Changed images still waiting in the cache are written whatever state the file is in; a
    // file whose cache could not be written is not compacted on top of it.
    if (FlushCache() && recordsInFile_ > 0) Compact();
    ForgetCache();
    ForgetReadBlocks(0);
    CloseFileHandle(file_);
    file_ = kInvalidFileHandle;
    fileSize_ = -1;
    index_.SetDeleteOnClose(deleteIndex);
    index_.Close();
    memo_.Close();
    open_ = false;
}

int32 DatabaseEngine::CreateIndexFile(const PathSpec* spec)
{
    if (!spec) return 1;
    if (index_.IsOpen()) {
        index_.SetDeleteOnClose(true);
        index_.Close();
    }
    const PathSpec indexSpec = WithExtension(*spec, ".ibl");
    index_.SetDescending(descending_ != 0);
    return index_.Create(&indexSpec, true) == 1 ? 0 : 1;
}

void DatabaseEngine::SyncHeader(bool load, DbFileHeader& image)
{
    if (load) {
        recordsInFile_ = image.recordsInFile;
        liveCount_ = image.recordCount;
        deletedCount_ = image.deletedCount;
        blankCount_ = image.blankCount;
        originalNumber_ = image.currentRecord;
        damaged_ = changed_ = false;
        return;
    }
    image.damaged = damaged_ ? 1 : 0;
    image.changed = changed_ ? 1 : 0;
    image.recordsInFile = recordsInFile_;
    image.recordCount = liveCount_;
    image.deletedCount = deletedCount_;
    image.blankCount = blankCount_;
    image.currentRecord = originalNumber_;
}

void DatabaseEngine::SetSortOrder(const int32 spec[5])
{
    std::copy(spec, spec + 3, sortFields_);
    bulkMailMode_ = spec[3];
    descending_ = spec[4];
    index_.SetDescending(descending_ != 0);
}

void DatabaseEngine::GetSortOrder(int32 spec[5]) const
{
    std::copy(sortFields_, sortFields_ + 3, spec);
    spec[3] = bulkMailMode_;
    spec[4] = descending_;
}

// ---- State ----

bool DatabaseEngine::CompareFieldWithOriginal(int32 position, bool checkLength) const
{
    const std::string_view now = current_.FieldText(position);
    const std::string_view before = original_.FieldText(position);
    if (checkLength && now.size() != before.size()) return true;
    const size_t n = std::min(now.size(), before.size());
    return std::memcmp(now.data(), before.data(), n) != 0;
}

void DatabaseEngine::KeepCurrentAsOriginal()
{
    original_.CopyFrom(current_);
    originalNumber_ = currentNumber_;
    originalOffset_ = currentOffset_;
}

void DatabaseEngine::RevertToOriginal(bool withImage)
{
    currentNumber_ = originalNumber_;
    currentOffset_ = originalOffset_;
    if (withImage) current_.CopyFrom(original_);
}

void DatabaseEngine::SaveOrRestoreBookmark(bool restore)
{
    if (restore) {
        current_.CopyFrom(bookmark_);
        currentNumber_ = bookmarkNumber_;
        currentOffset_ = bookmarkOffset_;
    } else {
        bookmark_.CopyFrom(current_);
        bookmarkNumber_ = currentNumber_;
        bookmarkOffset_ = currentOffset_;
    }
}

void DatabaseEngine::KeepPlace(RecordPlace& place) const
{
    place.current.CopyFrom(current_);
    place.original.CopyFrom(original_);
    place.currentNumber = currentNumber_;
    place.currentOffset = currentOffset_;
    place.originalNumber = originalNumber_;
    place.originalOffset = originalOffset_;
}

void DatabaseEngine::ReturnToPlace(const RecordPlace& place)
{
    current_.CopyFrom(place.current);
    original_.CopyFrom(place.original);
    currentNumber_ = place.currentNumber;
    currentOffset_ = place.currentOffset;
    originalNumber_ = place.originalNumber;
    originalOffset_ = place.originalOffset;
    // The walk left the cursor on its last key. The key is found from the unedited copy where
    // that is the current record (the form may have cleared the current image); a key the index
    // has lost is said by the next operation that needs it, not here.
    if (index_.IsOpen()) {
        reportIndexErrors_ = false;
        LocateCurrentKey(currentOffset_ == originalOffset_);
    }
}

void DatabaseEngine::ForgetCurrentRecord()
{
    current_.Clear();
    original_.Clear();
    currentNumber_ = originalNumber_ = -1;
    currentOffset_ = originalOffset_ = -1;
    key_.recordOffset = -1;
}

void DatabaseEngine::KeepIfAsked(bool keep)
{
    if (keep) KeepCurrentAsOriginal();
}

// ---- Reading and writing records ----

int32 DatabaseEngine::FileSize()
{
    if (fileSize_ < 0) {
        int32 length = 0;
        if (GetFileLength(file_, &length) != plat::kErrNone) return 0;
        fileSize_ = length;
    }
    return fileSize_;
}

void DatabaseEngine::DropBlock(ReadBlock& block)
{
    if (block.start >= 0 && size_t(block.start / kReadBlockSize) < blockOf_.size())
        blockOf_[size_t(block.start / kReadBlockSize)] = -1;
    block.start = -1;
}

int32 DatabaseEngine::BlockAt(int32 offset, const uint8** bytes, int32* available)
{
    *bytes = nullptr;
    *available = 0;
    if (offset < 0) return plat::kErrInvalidParameter;
    if (readBlocks_.empty()) readBlocks_.resize(size_t(kReadBlockCount));
    const size_t number = size_t(offset / kReadBlockSize);
    const int32 start = int32(number) * kReadBlockSize;
    if (number >= blockOf_.size()) blockOf_.resize(number + 1, -1);
    ReadBlock* block = blockOf_[number] >= 0 ? &readBlocks_[size_t(blockOf_[number])] : nullptr;
    if (!block) {
        block = &*std::min_element(readBlocks_.begin(), readBlocks_.end(),
                                   [](const ReadBlock& a, const ReadBlock& b) { return a.used < b.used; });
        DropBlock(*block);
        block->bytes.resize(size_t(kReadBlockSize));
        int32 got = 0;
        const int32 rc = plat::ReadAt(file_, start, block->bytes.data(), kReadBlockSize, got);
        if (rc != plat::kErrNone) return rc;
        block->start = start;
        block->length = got;
        blockOf_[number] = int16(block - readBlocks_.data());
    }
    block->used = ++readClock_;
    const int32 inside = offset - start;
    *bytes = block->bytes.data() + inside;
    *available = std::max(block->length - inside, 0);
    return plat::kErrNone;
}

void DatabaseEngine::PrefetchRecord(int32 offset) const
{
    if (offset < 0 || size_t(offset / kReadBlockSize) >= blockOf_.size()) return;
    const int32 held = blockOf_[size_t(offset / kReadBlockSize)];
    if (held < 0) return;
    const ReadBlock& block = readBlocks_[size_t(held)];
    const int32 inside = offset - block.start;
    // A record of every field of an address filled takes up to eight cache lines.
    for (int32 at = inside; at < inside + 512 && at < block.length; at += 64)
        __builtin_prefetch(block.bytes.data() + at);
}

int32 DatabaseEngine::ReadFileBytes(int32 offset, uint8* out, int32 want, int32* done)
{
    *done = 0;
    if (offset < 0 || want < 0) return plat::kErrInvalidParameter;
    while (*done < want) {
        const int64 at = int64(offset) + *done;
        if (at > INT32_MAX) break;
        const uint8* bytes = nullptr;
        int32 available = 0;
        const int32 rc = BlockAt(int32(at), &bytes, &available);
        if (rc != plat::kErrNone) return rc;
        const int32 n = std::min(want - *done, available);
        if (n <= 0) break; // the end of the file
        std::memcpy(out + *done, bytes, size_t(n));
        *done += n;
        // A block the file ends in: nothing follows it.
        if (int32(at % kReadBlockSize) + available < kReadBlockSize) break;
    }
    return plat::kErrNone;
}

int32 DatabaseEngine::WriteFileBytes(int32 offset, const void* data, int32 size)
{
    const int32 rc = WriteRecordFileAt(file_, offset, data, size);
    // A failed write may have written part of the bytes, even past the end.
    if (rc != plat::kErrNone) fileSize_ = -1;
    else if (fileSize_ >= 0) fileSize_ = int32(std::max<int64>(fileSize_, int64(offset) + size));
    // The blocks the bytes reach take them in as written; after a failed write those blocks are
    // read again.
    const int64 end = int64(offset) + size;
    for (size_t number = size_t(offset / kReadBlockSize); number < blockOf_.size() && int64(number) * kReadBlockSize < end;
         ++number) {
        if (blockOf_[number] < 0) continue;
        ReadBlock& b = readBlocks_[size_t(blockOf_[number])];
        const int32 from = std::max(offset, b.start);
        const int32 to = int32(std::min<int64>(int64(offset) + size, int64(b.start) + kReadBlockSize));
        if (rc != plat::kErrNone || from - b.start > b.length) {
            DropBlock(b);
            continue;
        }
        std::memcpy(b.bytes.data() + (from - b.start), static_cast<const uint8*>(data) + (from - offset), size_t(to - from));
        b.length = std::max(b.length, to - b.start);
    }
    return rc;
}

void DatabaseEngine::ForgetReadBlocks(int32 from)
{
    for (ReadBlock& b : readBlocks_) {
        if (b.start >= 0 && int64(b.start) + kReadBlockSize > from) DropBlock(b);
    }
}

bool DatabaseEngine::ReadRecord(int32 offset, DbRecordBuffer& buffer, int32 size, int32* end)
{
    const int32 capacity = std::min(buffer.MaxSize(), kMaxRecordSize);
    // A whole record: its head first, then the rest of the size it gives. Most records lie in
    // one block of the read cache and are taken from there.
    int32 want = size < 0 ? std::min(kRecordFixedSize, capacity) : std::min(size, capacity);
    const uint8* bytes = nullptr;
    int32 done = 0;
    int32 rc = BlockAt(offset, &bytes, &done);
    // The size a sound head gives; -1 for a head no record can have.
    int32 recordSize = -1;
    auto sizeFromHead = [&](const uint8* head) {
        recordSize = ValidRecordSize(head, capacity, true);
        if (recordSize > 0) want = recordSize;
    };
    if (rc == plat::kErrNone && size < 0 && done >= want) sizeFromHead(bytes);
    uint8 gathered[kMaxRecordSize];
    if (rc == plat::kErrNone && done < want) {
        // The bytes run on into the next block.
        const int32 wanted = want;
        rc = ReadFileBytes(offset, gathered, want, &done);
        if (rc == plat::kErrNone && size < 0 && done == want) sizeFromHead(gathered);
        if (rc == plat::kErrNone && want > wanted && done == wanted) {
            int32 more = 0;
            rc = ReadFileBytes(offset + done, gathered + done, want - done, &more);
            done += more;
        }
        bytes = gathered;
    }
    done = std::min(done, want);
    auto refuse = [&](bool damage) {
        buffer.Clear();
        buffer.SetFlags(0xFF);
        if (damage) MarkDamaged();
        *end = FileSize();
        return false;
    };
    if (rc != plat::kErrNone) {
        ShowIoErrorAlert(rc);
        return refuse(false);
    }
    if (size >= 0) {
        buffer.AssignImage(bytes, done, true);
        *end = offset + done;
        return true;
    }
    if (done < kRecordFixedSize || recordSize < 0 || recordSize > done) return refuse(true);
    buffer.AssignImage(bytes, recordSize, true);
    *end = offset + recordSize;
    return true;
}

int32 DatabaseEngine::ReadRecordAt(int32 offset, DbRecordBuffer& buffer, int32 size)
{
    if (offset < 0 || !open_) {
        buffer.Clear();
        return -1;
    }
    int32 end = -1;
    ReadRecord(offset, buffer, size, &end);
    return end;
}

bool DatabaseEngine::FieldTextsAt(int32 offset, const int32* ids, int32 count, std::string_view* texts)
{
    auto fromImage = [&](const DbRecordBuffer& image) {
        for (int32 i = 0; i < count; ++i) texts[i] = image.FieldText(ids[i]);
    };
    if (offset < 0 || !open_) {
        std::fill(texts, texts + count, std::string_view());
        return false;
    }
    if (const int32 slot = FindSlot(offset); slot >= 0) {
        fromImage(SlotImage(slot));
        return true;
    }
    // A sound record that lies whole in its block is read there: its 28 lengths give where each
    // text starts.
    const uint8* bytes = nullptr;
    int32 available = 0;
    if (BlockAt(offset, &bytes, &available) == plat::kErrNone && available >= kRecordFixedSize) {
        const int32 size = ValidRecordSize(bytes, std::min(current_.MaxSize(), kMaxRecordSize), true);
        if (size > 0 && size <= available) {
            const uint8* lengths = bytes + kRecordLengthsStart;
            for (int32 i = 0; i < count; ++i) {
                const int32 id = ids[i];
                if (!DbRecordBuffer::IsValidPosition(id)) {
                    texts[i] = {};
                    continue;
                }
                int32 start = kRecordTextStart;
                for (int32 k = 0; k < id - 1; ++k) start += lengths[k];
                texts[i] = std::string_view(reinterpret_cast<const char*>(bytes) + start, lengths[id - 1]);
            }
            return true;
        }
    }
    int32 end = 0;
    const bool read = ReadRecord(offset, fieldsImage_, -1, &end);
    fromImage(fieldsImage_);
    if (!read) std::fill(texts, texts + count, std::string_view());
    return read;
}

int32 DatabaseEngine::WriteRecordAt(int32 offset, const uint8* image, int32 size)
{
    if (offset < 0) return plat::kErrNone;
    const int32 n = std::clamp(size, 1, maxSize_);
    uint8 copy[kMaxRecordSize];
    std::memcpy(copy, image, size_t(n));
    if (n >= 8) RecordHeadToFileOrder(copy);
    const int32 rc = WriteFileBytes(offset, copy, n);
    if (rc != plat::kErrNone) ShowIoErrorAlert(rc);
    return rc;
}

bool DatabaseEngine::WriteImage(int32 offset, const DbRecordBuffer& buffer)
{
    return WriteRecordAt(offset, buffer.Image(), buffer.GetImageSize()) == plat::kErrNone;
}

bool DatabaseEngine::ReadImage(int32 offset, DbRecordBuffer& buffer)
{
    const int32 slot = FindSlot(offset);
    if (slot >= 0) {
        buffer.CopyFrom(SlotImage(slot));
        return true;
    }
    int32 end = 0;
    return ReadRecord(offset, buffer, -1, &end);
}

void DatabaseEngine::TakeBackAppend(int32 oldSize)
{
    // Whatever a failed append left behind the old end goes again.
    fileSize_ = SetFileLength(file_, oldSize) == plat::kErrNone ? oldSize : -1;
    ForgetReadBlocks(oldSize);
    for (int32 s = 0; s < kRecordCacheSlots; ++s) {
        if (slots_[s].offset >= oldSize) FreeSlot(s);
    }
}

void DatabaseEngine::MarkDamaged()
{
    recordsInFile_ = -1;
    deletedCount_ = -1;
    blankCount_ = 0;
    liveCount_ = 0;
    hiddenCount_ = 0;
    damaged_ = true;
    if (index_.IsOpen()) CreateIndexFile(&spec_);
    ShowDbMessage(nullptr, kMsgDamaged);
}

void DatabaseEngine::ComputeDeliveryPointField(DbRecordBuffer& record)
{
    const std::string_view zip = record.FieldText(kFieldZipCode);
    std::string point;
    if (zip.size() == 12) {
        // The form of an 11-digit code: five digits, a hyphen, six digits.
        point.append(zip.substr(10));
    } else {
        ComputeDeliveryPoint(record.FieldText(kFieldStreet), record.FieldText(kFieldCity), point);
    }
    // Deriving the field is no edit of the record: a record never edited stays blank.
    const bool changed = record.HasFlag(kRecordChanged);
    record.SetFieldText(kFieldDeliveryPoint, point);
    record.SetFlag(kRecordChanged, changed);
}

// ---- Keys ----

void DatabaseEngine::BuildKey(const DbRecordBuffer& record, DbIndexKey& key) const
{
    // At most 149 characters; a field that would pass them is cut.
    char text[kIndexKeyMaxText];
    size_t n = 0;
    // Appends a field's text, then blanks up to the width it is given (pad) or one blank when it
    // is shorter than its width: false when the key is full.
    auto append = [&](int32 id, bool pad) {
        const size_t width = size_t(record.Descriptor(id).width);
        const std::string_view field = record.FieldText(id).substr(0, pad ? width : std::string_view::npos);
        const size_t blanks = pad ? width - std::min(width, field.size()) : field.size() < width ? 1 : 0;
        const size_t room = sizeof text - n;
        const size_t copied = std::min(field.size(), room);
        std::memcpy(text + n, field.data(), copied);
        n += copied;
        const size_t padded = std::min(blanks, sizeof text - n);
        std::memset(text + n, ' ', padded);
        n += padded;
        return field.size() + blanks < room;
    };
    if (bulkMailMode_ != 0) {
        text[n++] = ' ';
        append(kFieldZipCode, true);
        append(kFieldState, true);
    } else {
        for (int32 id : sortFields_) {
            if (!DbRecordBuffer::IsValidPosition(id)) continue;
            const bool room = append(id, false);
            if (n > 0) text[0] = char(plat::ToLower1252(uint8(text[0])));
            if (!room) break;
        }
    }
    key = DbIndexKey{};
    key.SetText(std::string_view(text, n));
}

void DatabaseEngine::IndexFailure(const char* prefix)
{
    ShowDbMessage(prefix, kMsgIndexDamaged);
    changed_ = true;
}

bool DatabaseEngine::IndexReady()
{
    if (index_.IsOpen()) return true;
    IndexFailure("[10]");
    return false;
}

bool DatabaseEngine::FindKeyOf(const DbRecordBuffer& record, int32 offset)
{
    BuildKey(record, key_);
    key_.recordOffset = offset;
    if (!index_.IsOpen()) return false;
    if (bulkMailMode_ == kBulkMailNone) {
        // After a step to the record the cursor stands on its key already: no descent then.
        DbIndexKey here;
        if (index_.CurrentKey(&here) == 1 && here.recordOffset == offset && CompareIndexTexts(here.text, key_.text) == 0) {
            key_ = here;
            return true;
        }
        return index_.Find(&key_) == 1;
    }
    // The presort gave the key a level the record does not tell: each level is one descent.
    const std::string unsorted(key_.Text());
    for (char level : kPresortLevels) {
        key_ = DbIndexKey{};
        key_.SetText(PresortKeyText(unsorted, level));
        key_.recordOffset = offset;
        if (index_.Find(&key_) == 1) return true;
    }
    return false;
}

bool DatabaseEngine::KeyFieldsChanged() const
{
    if (bulkMailMode_ != kBulkMailNone)
        return CompareFieldWithOriginal(kFieldZipCode, true) || CompareFieldWithOriginal(kFieldState, true);
    for (int32 id : sortFields_) {
        if (DbRecordBuffer::IsValidPosition(id) && CompareFieldWithOriginal(id, true)) return true;
    }
    return false;
}

bool DatabaseEngine::LocateCurrentKey(bool fromOriginal)
{
    const int32 offset = fromOriginal ? originalOffset_ : currentOffset_;
    bool found = true;
    if (offset == -1) {
        index_.First();
    } else {
        found = FindKeyOf(fromOriginal ? original_ : current_, offset);
        if (!found && reportIndexErrors_) IndexFailure("[1]");
    }
    reportIndexErrors_ = true;
    return found;
}

bool DatabaseEngine::InsertKeyAt(const DbRecordBuffer& record, int32 offset)
{
    if (!IndexReady()) return false;
    BuildKey(record, key_);
    key_.recordOffset = offset;
    if (index_.Insert(&key_) == 1) return true;
    IndexFailure("[2]");
    return false;
}

bool DatabaseEngine::UpdateCurrentKeyOffset()
{
    if (!IndexReady()) return false;
    if (FindKeyOf(original_, originalOffset_) && index_.SetRecordOffset(&key_, currentOffset_) == 1) return true;
    IndexFailure("[5]");
    return false;
}

bool DatabaseEngine::ReinsertCurrentKey()
{
    if (!IndexReady()) return false;
    DbIndexKey old;
    if (FindKeyOf(original_, originalOffset_)) {
        old = key_;
        if (index_.Remove(old) == 1) {
            BuildKey(current_, key_);
            // In bulk-mail order the record keeps the level the presort gave it.
            if (bulkMailMode_ != kBulkMailNone) key_.SetText(PresortKeyText(std::string(key_.Text()), old.text[0]));
            key_.recordOffset = currentOffset_;
            if (index_.Insert(&key_) == 1) return true;
            // The record keeps a key: its old one, at the end of its equal texts.
            DbIndexKey back = old;
            index_.Insert(&back);
        }
    }
    IndexFailure("[4]");
    return false;
}

int32 DatabaseEngine::StepKeys(int32 count, bool* onKey)
{
    const bool forward = count >= 0;
    const int32 n = forward ? count : -count;
    int32 made = 0;
    // A step that fails leaves the key as it was.
    while (made < n) {
        const int32 r = forward ? index_.Next(&key_) : index_.Prev(&key_);
        if (r != 1) {
            // One step back the other way: the cursor stands on the last key reached.
            const int32 back = forward ? index_.Prev(&key_) : index_.Next(&key_);
            if (onKey) *onKey = back == 1;
            return made;
        }
        ++made;
        if (onKey) *onKey = true;
    }
    return made;
}

int32 DatabaseEngine::SeekText(const char* text, bool afterEqual)
{
    // A tie-break number before (or after) every real one in the index's order, so that the seek
    // stops at the first key of an equal text (or the first key after them) in either direction.
    DbIndexKey k;
    k.SetText(text ? text : "");
    k.tieBreak = (descending_ != 0) != afterEqual ? INT32_MAX : INT32_MIN;
    if (!index_.IsOpen()) return 0;
    const int32 r = index_.Seek(&k);
    if (r != 0 && r != 1) return 0;
    key_ = k;
    return 1;
}

// ---- Record cache ----

int32 DatabaseEngine::FindSlot(int32 offset) const
{
    if (!cacheEnabled_ || offset < 0) return -1;
    // First whether any slot holds it, counted without a branch so that the compiler compares
    // several offsets at once.
    int32 held = 0;
    for (int32 s = 0; s < kSlotOffsetsSize; ++s) held += slotOffsets_[s] == offset ? 1 : 0;
    if (held == 0) return -1;
    for (int32 s = 0; s < kRecordCacheSlots; ++s) {
        if (slotOffsets_[s] == offset) return s;
    }
    return -1;
}

void DatabaseEngine::SetSlot(int32 slot, const CacheSlot& contents)
{
    slots_[slot] = contents;
    slotOffsets_[slot] = contents.offset;
}

bool DatabaseEngine::WriteBackSlot(int32 slot)
{
    CacheSlot& s = slots_[slot];
    if (!s.changed) return true;
    if (!WriteImage(s.offset, SlotImage(slot))) return false;
    s.changed = false;
    return true;
}

int32 DatabaseEngine::NextSlot()
{
    const int32 slot = (slotUsed_ + 1) % kRecordCacheSlots;
    slotUsed_ = slot;
    return WriteBackSlot(slot) ? slot : -1;
}

void DatabaseEngine::FreeSlot(int32 slot) { SetSlot(slot, CacheSlot{}); }

void DatabaseEngine::FillSlot(int32 slot, int32 offset, int32 number)
{
    if (slot < 0) return;
    SlotImage(slot).CopyFrom(current_);
    SetSlot(slot, CacheSlot{false, number, offset});
}

void DatabaseEngine::SetSlotNumber(int32 offset, int32 number)
{
    const int32 slot = FindSlot(offset);
    if (slot >= 0) slots_[slot].number = number;
}

bool DatabaseEngine::PrepareSlot(int32 offset, int32* slot)
{
    *slot = -1;
    if (!cacheEnabled_ || FindSlot(offset) >= 0) return true;
    *slot = NextSlot();
    return *slot >= 0;
}

void DatabaseEngine::LoadThroughCache(int32 offset, int32 number)
{
    if (offset < 0) {
        current_.Clear();
        return;
    }
    int32 slot = FindSlot(offset);
    if (slot >= 0) {
        if (number >= 0) slots_[slot].number = number;
        current_.CopyFrom(SlotImage(slot));
        return;
    }
    int32 end = 0;
    if (!cacheEnabled_) {
        ReadRecord(offset, current_, -1, &end);
        return;
    }
    slot = NextSlot();
    if (ReadRecord(offset, current_, -1, &end)) FillSlot(slot, offset, number);
    else if (slot >= 0) FreeSlot(slot);
}

bool DatabaseEngine::WriteThroughCache(int32 offset, int32 number, bool writeThrough, int32 slotReady)
{
    const int32 slot = FindSlot(offset);
    if (slot >= 0) {
        if (writeThrough && !WriteImage(offset, current_)) return false;
        SlotImage(slot).CopyFrom(current_);
        slots_[slot].changed = !writeThrough;
        slots_[slot].number = number;
        return true;
    }
    if (!WriteImage(offset, current_)) return false;
    if (!current_.HasFlag(kRecordDeleted)) FillSlot(slotReady, offset, number);
    return true;
}

bool DatabaseEngine::FlushCache()
{
    bool ok = true;
    for (int32 s = 0; s < kRecordCacheSlots; ++s) {
        if (slots_[s].offset >= 0 && !WriteBackSlot(s)) ok = false;
    }
    return ok;
}

void DatabaseEngine::RenumberCache(int32 n, bool inserted)
{
    if (n < 0) {
        for (CacheSlot& s : slots_) s.number = -1;
        return;
    }
    for (CacheSlot& s : slots_) {
        if (s.number < 0) continue;
        if (inserted && s.number >= n) ++s.number;
        else if (!inserted && s.number == n) s.number = -1;
        else if (!inserted && s.number > n) --s.number;
    }
}

void DatabaseEngine::RefreshCache()
{
    for (int32 s = 0; s < kRecordCacheSlots; ++s) {
        if (slots_[s].offset < 0 || slots_[s].changed) continue;
        int32 end = 0;
        if (!ReadRecord(slots_[s].offset, SlotImage(s), -1, &end)) FreeSlot(s);
    }
}

void DatabaseEngine::ForgetCachedOffset(int32 offset)
{
    const int32 slot = FindSlot(offset);
    if (slot >= 0) FreeSlot(slot);
}

void DatabaseEngine::ForgetCache()
{
    for (int32 s = 0; s < kRecordCacheSlots; ++s) FreeSlot(s);
    slotUsed_ = kRecordCacheSlots - 1;
}

bool DatabaseEngine::EnableCache(bool on)
{
    if (!on && cacheEnabled_) {
        // Changed images that cannot be written stay in the cache, which stays on with them.
        if (!FlushCache()) return false;
        ForgetCache();
    }
    cacheEnabled_ = on && !slotImages_.empty();
    return true;
}

int32 DatabaseEngine::PreloadRecords(int32 first, int32 last)
{
    if (last < first || first < 0) return -1;
    const plat::SystemCursor cursor = plat::ShownSystemCursor();
    const bool wait = liveCount_ > 500;
    if (wait) ShowWaitCursor();
    int32 offset = SeekRecordNumber(first, true);
    if (offset == -1) offset = SeekRecordNumber(first, false);
    const int32 result = offset;
    for (int32 n = first; offset != -1 && cacheEnabled_ && n <= last; ++n) {
        if (n > first) {
            DbIndexKey k;
            if (index_.Next(&k) != 1) break; // the index ended before last
            key_ = k;
            offset = k.recordOffset;
        }
        const int32 held = FindSlot(offset);
        if (held >= 0) {
            slots_[held].number = n;
            continue;
        }
        // A slot that keeps neither the record being edited nor one of the rows wanted.
        int32 slot = -1;
        for (int32 tries = 0; tries < kRecordCacheSlots + 1 && slot < 0; ++tries) {
            const int32 s = (slotUsed_ + 1) % kRecordCacheSlots;
            slotUsed_ = s;
            const CacheSlot& c = slots_[s];
            if (c.offset >= 0 && c.offset == originalOffset_) continue;
            if (c.number >= first && c.number <= last) continue;
            if (WriteBackSlot(s)) slot = s;
        }
        if (slot < 0) break;
        int32 end = 0;
        if (!ReadRecord(offset, SlotImage(slot), -1, &end)) {
            FreeSlot(slot);
            break;
        }
        SetSlot(slot, CacheSlot{false, n, offset});
    }
    if (wait) plat::ShowSystemCursor(cursor);
    return result;
}

// ---- Adding, saving, deleting ----

int32 DatabaseEngine::AddRecord(bool computeNumber, bool keep)
{
    // Records the view or the filters keep out of the index count as well.
    if (liveCount_ + hiddenCount_ >= kMaxLiveRecords) {
        ShowDbMessage(nullptr, kMsgTooManyRecords);
        return -1;
    }
    if (!open_) return -1;
    const int32 offset = FileSize();
    ComputeDeliveryPointField(current_);
    int32 slot = -1;
    if (!PrepareSlot(offset, &slot) || !IndexReady()) return -1;

    const uint8 flags = current_.Flags();
    current_.SetFlag(kRecordChanged, false);
    // The record is in the file before its key is in the index. An image that crosses a page
    // carries the moving mark until it is whole in the file: cut short by a kill, recovery
    // knows it for an unfinished write and drops it rather than keep part of it.
    const bool marked = CrossesPage(offset, current_.GetImageSize());
    current_.SetFlag(kRecordMustMove, marked);
    bool written = WriteImage(offset, current_);
    current_.SetFlag(kRecordMustMove, false);
    if (written && marked) written = WriteFlags(offset, current_.Flags());
    if (!written) {
        current_.SetFlags(flags);
        TakeBackAppend(offset);
        return -1;
    }
    if (!InsertKeyAt(current_, offset)) {
        current_.SetFlags(flags);
        TakeBackAppend(offset);
        return -1;
    }
    if (current_.HasFlag(kRecordBlank)) ++blankCount_;
    ++liveCount_;
    recordsInFile_ = std::max(recordsInFile_, 0) + 1;
    currentOffset_ = offset;
    currentNumber_ = computeNumber ? ComputeRecordNumber(false) : -1;
    RenumberCache(currentNumber_, true);
    FillSlot(slot, offset, currentNumber_);
    KeepIfAsked(keep);
    return offset;
}

int32 DatabaseEngine::AddRecords(const std::function<bool(DbRecordBuffer&)>& next,
                                 const std::function<std::string()>& leftOut)
{
    if (!open_ || !IndexReady()) return 0;
    std::vector<uint8> piece;
    piece.reserve(size_t(kBulkAddPiece + maxSize_));
    int32 pieceStart = FileSize();
    // What the records of the piece not yet written added, to be taken back if its write fails.
    std::vector<DbIndexKey> pieceKeys;
    int32 pieceBlank = 0;
    int32 added = 0;
    auto write = [&]() {
        if (piece.empty()) return true;
        const int32 rc = WriteFileBytes(pieceStart, piece.data(), int32(piece.size()));
        if (rc == plat::kErrNone) {
            pieceStart += int32(piece.size());
            piece.clear();
            pieceKeys.clear();
            pieceBlank = 0;
            return true;
        }
        TakeBackAppend(pieceStart);
        for (const DbIndexKey& k : pieceKeys) index_.Remove(k);
        const int32 lost = int32(pieceKeys.size());
        liveCount_ -= lost;
        recordsInFile_ -= lost;
        blankCount_ -= pieceBlank;
        added -= lost;
        currentOffset_ = -1;
        // The records written before the failed piece stay: the alert says how many they are.
        ShowIoErrorAlert(rc, RecordsAddedLine(added));
        return false;
    };
    bool written = true;
    for (;;) {
        current_.Clear();
        if (!next(current_)) break;
        // Only a record that does not fit brings the message: an import that fills the
        // database exactly ends without one.
        if (liveCount_ + hiddenCount_ >= kMaxLiveRecords) {
            ShowDbMessage(nullptr, kMsgTooManyRecords, leftOut ? leftOut() : std::string());
            break;
        }
        ComputeDeliveryPointField(current_);
        current_.SetFlag(kRecordMustMove, false);
        current_.SetFlag(kRecordChanged, false);
        const int32 offset = pieceStart + int32(piece.size());
        if (int64(offset) + maxSize_ > INT32_MAX) break;
        BuildKey(current_, key_);
        key_.recordOffset = offset;
        if (index_.Insert(&key_) != 1) {
            IndexFailure("[2]");
            break;
        }
        pieceKeys.push_back(key_);
        const size_t at = piece.size();
        const int32 size = std::clamp(current_.GetImageSize(), 1, maxSize_);
        const uint8* image = std::as_const(current_).Image();
        piece.insert(piece.end(), image, image + size);
        if (size >= 8) RecordHeadToFileOrder(piece.data() + at);
        if (current_.HasFlag(kRecordBlank)) {
            ++blankCount_;
            ++pieceBlank;
        }
        ++liveCount_;
        recordsInFile_ = std::max(recordsInFile_, 0) + 1;
        ++added;
        currentOffset_ = offset;
        if (int32(piece.size()) >= kBulkAddPiece && !(written = write())) break;
    }
    if (written) write();
    currentNumber_ = -1;
    RenumberCache(-1, true);
    return added;
}

int32 DatabaseEngine::AddRecordAsNew(bool computeNumber, bool keep)
{
    // The copy gets blocks of its own: the original's stay the original's.
    const int32 before[2] = {current_.GetMemoOffset(kFieldNotes), current_.GetMemoOffset(kFieldImage)};
    const int32 fields[2] = {kFieldNotes, kFieldImage};
    int32 written[2] = {0, 0};
    bool ok = true;
    for (int32 i = 0; i < 2 && ok; ++i) {
        int32 kind = 0;
        int32 extra = 0;
        MemoryHandle data = current_.ReadMemo(fields[i], &kind, &extra);
        current_.SetMemoOffset(fields[i], 0);
        if (data) {
            ok = current_.WriteMemo(fields[i], data, kind, extra);
            written[i] = current_.GetMemoOffset(fields[i]);
        }
        DisposeHandle(&data);
    }
    const int32 offset = ok ? AddRecord(computeNumber, keep) : -1;
    if (offset != -1) return offset;
    if (!ok) ShowIoErrorAlert(current_.MemoWriteError());
    for (int32 i = 0; i < 2; ++i) {
        if (written[i] != 0) memo_.FreeBlock(written[i]);
        current_.SetMemoOffset(fields[i], before[i]);
    }
    return -1;
}

int32 DatabaseEngine::SaveCurrentRecord(bool computeNumber, bool keep)
{
    if (!open_) return kSaveFailed;
    const uint8 flags = current_.Flags();
    ComputeDeliveryPointField(current_);
    if (currentOffset_ == -1) {
        if (current_.HasFlag(kRecordChanged)) current_.SetFlag(kRecordBlank, false);
        if (AddRecord(computeNumber, keep) != -1) return kSaveAdded;
        current_.SetFlags(flags);
        return kSaveFailed;
    }

    int32 saveClass = kSaveUnchanged;
    bool wasBlank = false;
    if (current_.HasFlag(kRecordChanged)) {
        current_.SetFlag(kRecordChanged, false);
        wasBlank = current_.HasFlag(kRecordBlank);
        current_.SetFlag(kRecordBlank, false);
        saveClass = KeyFieldsChanged() ? kSaveNewKey : kSaveWritten;
    }
    if (current_.HasFlag(kRecordMustMove)) {
        current_.SetFlag(kRecordMustMove, false);
        saveClass += kSaveMoved;
    }
    if (saveClass == kSaveUnchanged) return kSaveUnchanged;
    // An image rewritten across a page boundary could be left half new, half old by a kill: it
    // moves instead, so that the stored image stays whole until the copy is.
    if (saveClass < kSaveMoved && CrossesPage(currentOffset_, current_.GetImageSize())) saveClass += kSaveMoved;

    // The memo blocks the stored image points at stay until the new image is in the file.
    int32 stored[2] = {0, 0};
    const bool storedKnown = StoredMemoOffsets(currentOffset_, stored);
    bool written = false;
    if (saveClass >= kSaveMoved) {
        // A record that outgrew its place always moves (unless it ends the file).
        written = SaveGrown(saveClass, computeNumber);
    } else {
        // The image is in the file when the save returns; a new key goes into the index only
        // with the record in the file behind it.
        int32 slot = -1;
        written = PrepareSlot(currentOffset_, &slot) && WriteThroughCache(currentOffset_, currentNumber_, true, slot);
        if (written && saveClass == kSaveNewKey) ChangeKey(computeNumber);
    }
    if (!written) {
        current_.SetFlags(flags);
        return kSaveFailed;
    }
    if (wasBlank && blankCount_ > 0) --blankCount_;
    KeepIfAsked(keep);
    if (storedKnown) FreeReplacedBlocks(stored);
    return saveClass;
}

bool DatabaseEngine::StoredMemoOffsets(int32 offset, int32 stored[2])
{
    if (!ReadImage(offset, work_)) return false;
    stored[0] = work_.GetMemoOffset(kFieldNotes);
    stored[1] = work_.GetMemoOffset(kFieldImage);
    return true;
}

void DatabaseEngine::FreeReplacedBlocks(const int32 stored[2])
{
    for (int32 i = 0; i < 2; ++i) {
        const int32 block = stored[i];
        if (block == 0) continue;
        // A block a buffer still holds may be written back (a revert, the bookmark): it stays,
        // for compaction to collect when no record keeps it.
        bool held = false;
        for (const DbRecordBuffer* b : {&current_, &original_, &bookmark_}) {
            if (b->GetMemoOffset(kFieldNotes) == block || b->GetMemoOffset(kFieldImage) == block) held = true;
        }
        if (!held) memo_.FreeBlock(block);
    }
}

void DatabaseEngine::ChangeKey(bool computeNumber)
{
    RenumberCache(currentNumber_, false);
    ReinsertCurrentKey();
    currentNumber_ = computeNumber ? ComputeRecordNumber(false) : -1;
    RenumberCache(currentNumber_, true);
    SetSlotNumber(currentOffset_, currentNumber_);
}

int32 DatabaseEngine::PlaceSize(int32 offset)
{
    if (offset == originalOffset_) return original_.GetImageSize();
    if (!ReadImage(offset, work_)) return INT32_MAX;
    return work_.GetImageSize();
}

bool DatabaseEngine::SaveGrown(int32 saveClass, bool computeNumber)
{
    const int32 oldOffset = currentOffset_;
    const int32 fileSize = FileSize();
    const int32 place = PlaceSize(oldOffset);
    if (place == INT32_MAX) return false;
    const bool newKey = saveClass == kSaveMoved + kSaveNewKey;
    int32 slot = -1;
    if (int64(oldOffset) + place >= fileSize && !CrossesPage(oldOffset, current_.GetImageSize())) {
        // The last record of the file grows where it is, within its page.
        if (!PrepareSlot(oldOffset, &slot) || !WriteThroughCache(oldOffset, currentNumber_, true, slot)) {
            if (FileSize() > fileSize) TakeBackAppend(fileSize);
            return false;
        }
        if (newKey) ChangeKey(computeNumber);
        return true;
    }
    const int32 newOffset = fileSize;
    if (!PrepareSlot(newOffset, &slot)) return false;
    // The move takes several writes. Both images carry the moving mark while the old one is
    // still live, so that opening after a crash keeps exactly one of them (RebuildIndex).
    if (!ReadImage(oldOffset, work_)) return false;
    const uint8 oldFlags = work_.Flags();
    if (!WriteFlags(oldOffset, uint8(oldFlags | kRecordMustMove))) return false;
    current_.SetFlag(kRecordMustMove, true);
    const bool copied = WriteImage(newOffset, current_);
    current_.SetFlag(kRecordMustMove, false);
    if (!copied || !MarkOldImageDeleted(oldOffset)) {
        TakeBackAppend(fileSize);
        WriteFlags(oldOffset, oldFlags);
        return false;
    }
    // Should this last write fail, the next opening takes the mark off.
    WriteFlags(newOffset, current_.Flags());
    currentOffset_ = newOffset;
    FillSlot(slot, newOffset, currentNumber_);
    if (newKey) ChangeKey(computeNumber);
    else UpdateCurrentKeyOffset();
    return true;
}

bool DatabaseEngine::WriteFlags(int32 offset, uint8 flags)
{
    const uint8 head[2] = {kRecordStartByte, flags};
    const int32 rc = WriteFileBytes(offset, head, 2);
    if (rc != plat::kErrNone) ShowIoErrorAlert(rc);
    return rc == plat::kErrNone;
}

bool DatabaseEngine::MarkOldImageDeleted(int32 offset)
{
    if (!ReadImage(offset, work_)) return false;
    work_.SetFlag(kRecordMustMove, false);
    // The blocks now belong to the moved copy.
    work_.ClearMemoFields(false);
    work_.SetFlag(kRecordDeleted, true);
    work_.SetFlag(kRecordBlank, false);
    if (!WriteImage(offset, work_)) return false;
    ForgetCachedOffset(offset);
    recordsInFile_ = std::max(recordsInFile_, 0) + 1;
    deletedCount_ = std::max(deletedCount_, 0) + 1;
    return true;
}

int32 DatabaseEngine::DeleteCurrentRecord(bool keep)
{
    if (currentOffset_ == -1 || !open_ || !IndexReady()) return 0;
    // The key must be there before the record is marked.
    if (!FindKeyOf(original_, originalOffset_)) {
        IndexFailure("[3]");
        return 0;
    }
    const DbIndexKey key = key_;
    const int32 offset = currentOffset_;
    const uint8 flags = current_.Flags();
    const int32 memoBytes = current_.GetMemoSize(kFieldImage) + current_.GetMemoSize(kFieldNotes);

    // An image that outgrew its place would run into the next record: the stored image is marked
    // instead.
    DbRecordBuffer& marked = current_.HasFlag(kRecordMustMove) ? work_ : current_;
    if (&marked == &work_ && !ReadImage(offset, work_)) return 0;
    const uint8 markedFlags = marked.Flags();
    marked.SetFlag(kRecordDeleted, true);
    if (!WriteImage(offset, marked)) {
        marked.SetFlags(markedFlags);
        current_.SetFlags(flags);
        return 0;
    }
    // The cached image would bring the record back when written back later.
    ForgetCachedOffset(offset);
    if (index_.Remove(key) != 1) {
        IndexFailure("[3]");
        marked.SetFlags(markedFlags);
        WriteImage(offset, marked);
        current_.SetFlags(flags);
        return 0;
    }

    deletedCount_ = std::max(deletedCount_, 0) + 1;
    if (deletedMemoBytes_ >= 0) deletedMemoBytes_ += memoBytes;
    RenumberCache(currentNumber_, false);
    --liveCount_;

    // The cursor stands where the key was.
    const int32 number = currentNumber_;
    DbIndexKey k;
    if (index_.Next(&k) == 1) {
        key_ = k;
        currentOffset_ = k.recordOffset;
        currentNumber_ = number;
    } else if (index_.Prev(&k) == 1) {
        key_ = k;
        currentOffset_ = k.recordOffset;
        currentNumber_ = number > 0 ? number - 1 : -1;
    } else {
        currentOffset_ = -1;
        currentNumber_ = -1;
    }
    LoadThroughCache(currentOffset_, currentNumber_);
    KeepIfAsked(keep);
    return 1;
}

bool DatabaseEngine::UndeleteRecord(int32 offset)
{
    if (!open_ || offset < firstRecordOffset_) return false;
    // The image is checked in the work buffer: the current record stays as it is unless the
    // undelete succeeds.
    DbRecordBuffer& r = work_;
    if (!ReadImage(offset, r) || !r.HasFlag(kRecordDeleted)) return false;
    const uint8 deletedFlags = r.Flags();
    r.SetFlag(kRecordDeleted, false);
    const std::vector<uint8> asStored(r.Image(), r.Image() + maxSize_);
    ComputeDeliveryPointField(r);
    // A delivery point that no longer fits the record's place stays as it was stored.
    if (r.HasFlag(kRecordMustMove)) std::memcpy(r.Image(), asStored.data(), asStored.size());
    const int32 memoBytes = r.GetMemoSize(kFieldImage) + r.GetMemoSize(kFieldNotes);
    r.SetFlag(kRecordMustMove, false);
    r.SetFlag(kRecordChanged, true);
    int32 slot = -1;
    if (!PrepareSlot(offset, &slot) || !WriteImage(offset, r)) return false;
    if (!InsertKeyAt(r, offset)) {
        r.SetFlags(deletedFlags);
        WriteImage(offset, r);
        return false;
    }
    current_.CopyFrom(r);
    if (deletedMemoBytes_ >= 0) deletedMemoBytes_ = std::max(0, deletedMemoBytes_ - memoBytes);
    ++liveCount_;
    if (deletedCount_ > 0) --deletedCount_;
    currentOffset_ = offset;
    currentNumber_ = ComputeRecordNumber(false);
    RenumberCache(currentNumber_, true);
    FillSlot(slot, offset, currentNumber_);
    KeepCurrentAsOriginal();
    return true;
}

// ---- Navigation ----

void DatabaseEngine::LoadRecordAt(int32 offset, int32 number, bool locate, bool keep)
{
    currentOffset_ = offset;
    currentNumber_ = offset < 0 ? -1 : number;
    LoadThroughCache(offset, currentNumber_);
    if (locate) LocateCurrentKey(false);
    KeepIfAsked(keep);
}

bool DatabaseEngine::GotoRecord(int32 n, bool locate, bool keep)
{
    if (cacheEnabled_ && n >= 0) {
        for (const CacheSlot& s : slots_) {
            if (s.number == n && s.offset >= 0) {
                LoadRecordAt(s.offset, n, locate, keep);
                return true;
            }
        }
    }
    // A cache whose numbers went stale is no reason for a message: the walk from the first key
    // is the answer then.
    reportIndexErrors_ = false;
    int32 offset = SeekRecordNumber(n, true);
    reportIndexErrors_ = true;
    if (offset == -1) offset = SeekRecordNumber(n, false);
    LoadRecordAt(offset, n, locate, keep);
    return offset != -1;
}

int32 DatabaseEngine::SeekRecordNumber(int32 n, bool useCache)
{
    if (n < 0 || !index_.IsOpen()) return -1;
    if (useCache && cacheEnabled_) {
        int32 best = -1;
        int32 bestDistance = n;
        for (int32 s = 0; s < kRecordCacheSlots && bestDistance > 0; ++s) {
            const CacheSlot& c = slots_[s];
            if (c.number < 0 || c.offset < 0) continue;
            const int32 distance = c.number > n ? c.number - n : n - c.number;
            if (distance < bestDistance) {
                best = s;
                bestDistance = distance;
            }
        }
        if (best >= 0) {
            if (!FindKeyOf(SlotImage(best), slots_[best].offset)) {
                if (reportIndexErrors_) IndexFailure("[1]");
                return -1;
            }
            const int32 steps = n - slots_[best].number;
            return StepKeys(steps, nullptr) == (steps < 0 ? -steps : steps) ? key_.recordOffset : -1;
        }
    }
    index_.First();
    return StepKeys(n + 1, nullptr) == n + 1 ? key_.recordOffset : -1;
}

int32 DatabaseEngine::MoveRelative(bool locateFirst, int32 count, bool load, bool keep)
{
    if (liveCount_ <= 0 || !index_.IsOpen()) {
        ForgetCurrentRecord();
        return -1;
    }
    bool onKey = currentOffset_ != -1;
    if (locateFirst) {
        if (!LocateCurrentKey(false)) {
            currentOffset_ = -1;
            currentNumber_ = -1;
            index_.First();
        }
        onKey = currentOffset_ != -1;
    }
    const int32 oldNumber = currentNumber_;
    int32 made = 0;
    if (count != 0) made = StepKeys(count, &onKey);
    if (!onKey) {
        currentOffset_ = -1;
        currentNumber_ = -1;
    } else {
        if (count != 0) currentOffset_ = key_.recordOffset;
        const int32 moved = count < 0 ? -made : made;
        currentNumber_ = oldNumber != -1 ? oldNumber + moved : ComputeRecordNumber(false);
    }
    // The record two steps on: the next one was asked for at the step before (a walk that does
    // not load reads the records' fields where they lie).
    if (onKey) PrefetchRecord(index_.NeighbourRecordOffset(count >= 0, 2));
    if (load) {
        LoadThroughCache(currentOffset_, currentNumber_);
        KeepIfAsked(keep);
    }
    const int32 wanted = count < 0 ? -count : count;
    return onKey && made == wanted ? currentOffset_ : -1;
}

int32 DatabaseEngine::ComputeRecordNumber(bool locate)
{
    if (!index_.IsOpen()) return -1;
    if (locate && !LocateCurrentKey(false)) return -1;
    // The index counts the keys before the cursor from the key counts of its pages.
    const int32 before = index_.KeysBefore();
    if (before >= 0) return before;
    const DbIndexKey here = key_;
    int32 count = 0;
    DbIndexKey k;
    while (index_.Prev(&k) == 1) ++count;
    // Back where the count started.
    DbIndexKey again = here;
    if (index_.Find(&again) == 1) key_ = again;
    return count;
}

int32 DatabaseEngine::GotoFirstRecord(bool keep)
{
    DbIndexKey k;
    if (!index_.IsOpen() || index_.First() != 1 || index_.Next(&k) != 1) {
        ForgetCurrentRecord();
        return -1;
    }
    key_ = k;
    LoadRecordAt(k.recordOffset, 0, false, keep);
    return k.recordOffset;
}
