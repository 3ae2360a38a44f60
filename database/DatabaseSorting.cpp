// The record order and the records the index holds: rebuilding the index with the category
// view, the stored filters and the bulk-mail presort; the searches (Find One, search of all
// fields, query, seek, fast fill); and the operations that change one field or the categories
// of every record of the index.
#include "database/DatabaseEngine.h"

#include "database/BulkMailPresort.h"
#include "database/DbDocumentLink.h"
#include "database/DbUiServices.h"
#include "database/RecordFileIo.h"
#include "platform/Cp1252.h"
#include "platform/StringTable.h"
#include "support/AlertMessages.h"
#include "support/Strings.h"
#include "support/UserInput.h"

#include <algorithm>
#include <cstring>
#include <optional>

// A key of a rebuild, before it goes into the index.
struct PendingKey {
    std::string text;
    int32 offset;
};

namespace {

// Database messages (string 200 + n).
constexpr int32 kMsgTooFewFirstClass = 27;
constexpr int32 kMsgTooFewStandard = 28;

// Working texts of the busy and progress windows.
constexpr uint32 kTextWorking = 255;
constexpr uint32 kTextSorting = 257;
constexpr uint32 kTextFinding = 262;
constexpr uint32 kTextSearching = 263;
constexpr uint32 kTextSetCategories = 265;
constexpr uint32 kTextBulkMailSorting = 272;

constexpr const char* kDiskFull = "Disk is Full.";

// Progress windows of finds and bulk operations show after this many records (a seek hardly
// ever).
constexpr int32 kProgressThreshold = 100;
constexpr int32 kSeekThreshold = 63000;


// Index order of the keys of a rebuild. Keys of equal text keep the order of the file in the
// order they are inserted, which the tree shows reversed when descending.
void SortPendingKeys(std::vector<PendingKey>& keys, bool descending, bool tiesReversed)
{
    std::sort(keys.begin(), keys.end(), [descending, tiesReversed](const PendingKey& a, const PendingKey& b) {
        const int c = a.text.compare(b.text);
        if (c != 0) return descending ? c > 0 : c < 0;
        return tiesReversed ? a.offset > b.offset : a.offset < b.offset;
    });
}

// Gives the keys of a bulk-mail index their levels. The keys come in index order; each
// grouping is one pass over them.
void PresortPendingKeys(std::vector<PendingKey>& keys, int32 mode)
{
    const bool standard = mode == kBulkMailStandard;
    DbBusySpec spec;
    spec.text = plat::ResString(kTextBulkMailSorting);
    spec.steps = standard ? 7 : 5;
    DbBusy busy(spec);
    std::vector<std::string> texts;
    texts.reserve(keys.size());
    for (const PendingKey& k : keys) texts.push_back(k.text);
    std::vector<char> levels(keys.size(), kLevelUnsorted);
    busy.Step();
    PresortZipGroups(texts, levels, 5);
    busy.Step();
    PresortZipGroups(texts, levels, 3);
    busy.Step();
    if (standard) {
        PresortStateGroups(texts, levels);
        busy.Step();
        busy.Step();
    }
    PresortRest(levels);
    busy.Step();
    for (size_t i = 0; i < keys.size(); ++i) keys[i].text = PresortKeyText(texts[i], levels[i]);
    busy.Step();
}

} // namespace

// ---- Rebuilding the index ----

bool DatabaseEngine::RebuildIndex(const int32* categoryView, const DbFileHeader* searchBlock)
{
    if (!open_) return false;
    const int32 images = std::max(recordsInFile_, 0);
    const int32 step = GetProgressStep(images);
    std::optional<DbBusy> busy;
    if (step > 0) {
        DbBusySpec spec;
        spec.text = plat::ResString(kTextSorting);
        spec.steps = images / step;
        busy.emplace(spec);
    }
    // Changed images are written first; one that cannot be leaves the old index standing.
    if (!FlushCache()) return false;
    ForgetCache();
    ForgetCurrentRecord();
    const bool indexed = CreateIndexFile(&spec_) == 0;
    recordsInFile_ = liveCount_ = deletedCount_ = blankCount_ = hiddenCount_ = 0;

    char path[kFullPathBufferSize];
    if (MakeFullPath(&spec_, path) != 0 || freeSpace_(path) < kRebuildFreeSpace) {
        ShowErrorAlert(kDiskFull, 0);
        return false;
    }
    if (!indexed) IndexFailure("[10]");
    uint32 mask = 0;
    const int32 viewMode = GetCategoryViewMode(categoryView, &mask);
    std::vector<PendingKey> keys;
    const bool sumMemo = deletedMemoBytes_ < 0;
    int64 memoBytes = 0;
    // Live images with the moving mark: a move that a crash interrupted.
    std::vector<std::pair<int32, uint8>> moving;
    int32 lastOffset = -1;
    bool scanned = false;
    RecordScanner scanner(file_, firstRecordOffset_, FileSize());
    for (int32 seen = 1;; ++seen) {
        int32 offset = 0;
        const RecordScanner::Result r = scanner.Next(work_.Image(), maxSize_, &offset);
        if (r == RecordScanner::kEnd) {
            scanned = true;
            break;
        }
        if (r == RecordScanner::kDamaged) {
            MarkDamaged();
            return true;
        }
        if (r == RecordScanner::kReadError) {
            ShowIoErrorAlert(scanner.Error());
            break;
        }
        ++recordsInFile_;
        lastOffset = offset;
        bool deleted = work_.HasFlag(kRecordDeleted);
        if (!deleted && work_.HasFlag(kRecordMustMove)) {
            moving.emplace_back(offset, work_.Flags());
            work_.SetFlag(kRecordMustMove, false);
        }
        if (deleted) {
            if (sumMemo) memoBytes += work_.GetMemoSize(kFieldImage) + work_.GetMemoSize(kFieldNotes);
        } else if (work_.HasFlag(kRecordBlank) && markBlankDeleted_) {
            // Only the start byte and the flags change.
            const uint8 mark[2] = {kRecordStartByte, uint8(work_.Flags() | kRecordDeleted)};
            const int32 rc = WriteFileBytes(offset, mark, 2);
            if (rc == plat::kErrNone) deleted = true;
            else ShowIoErrorAlert(rc);
        }
        if (deleted) {
            ++deletedCount_;
        } else {
            if (work_.HasFlag(kRecordBlank)) ++blankCount_;
            if (MatchesCategoryView(work_, viewMode, mask) && (!searchBlock || MatchesActiveFilters(work_, *searchBlock))) {
                DbIndexKey key;
                BuildKey(work_, key);
                keys.push_back({std::string(key.Text()), offset});
            } else {
                ++hiddenCount_;
            }
        }
        if (busy && seen % step == 0) busy->Step();
    }
    if (sumMemo) deletedMemoBytes_ = plat::ClampToInt32(memoBytes);
    if (scanned && recordsInFile_ < images) {
        // Fewer images than the head counts: the file was cut, at a record's end or not.
        MarkDamaged();
        return true;
    }
    if (scanned) FinishInterruptedMove(moving, lastOffset, keys);

    // The tree is built bottom-up from the keys in file order: each receives the next insertion
    // number, so that equal texts keep the order of the file, as when inserted while scanning.
    // A bulk-mail index gives its keys their levels in index order first.
    const bool descending = descending_ != 0;
    if (bulkMailMode_ != kBulkMailNone && indexed) {
        SortPendingKeys(keys, descending, false);
        const bool standard = bulkMailMode_ == kBulkMailStandard;
        if (int32(keys.size()) < (standard ? kPresortMinimumStandard : kPresortMinimumFirstClass)) {
            hiddenCount_ += int32(keys.size());
            keys.clear();
            ShowInfoAlertString(kMsgGroupDatabase, standard ? kMsgTooFewStandard : kMsgTooFewFirstClass, 0);
        } else {
            PresortPendingKeys(keys, bulkMailMode_);
            // Giving a key its level inserts it anew in index order, which puts equal texts back
            // into file order when descending: so they go in reversed.
            SortPendingKeys(keys, descending, descending);
        }
    }
    if (indexed) {
        std::vector<DbIndexKey> built(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            built[i].SetText(keys[i].text);
            built[i].recordOffset = keys[i].offset;
        }
        if (index_.Build(built) == 1) {
            liveCount_ = int32(built.size());
        } else {
            IndexFailure("[2]");
        }
    }
    // Keys that could not be inserted leave their records out of the index, not out of the count.
    hiddenCount_ += int32(keys.size()) - liveCount_;
    if (liveCount_ > 0) GotoFirstRecord(true);
    return true;
}

void DatabaseEngine::FinishInterruptedMove(const std::vector<std::pair<int32, uint8>>& moving, int32 lastOffset,
                                           std::vector<PendingKey>& keys)
{
    // A moved record's copy is always the last image of the file: with it in place the old image
    // is deleted, as the move would have done; without it the old image simply stays.
    size_t done = moving.size();
    if (moving.size() >= 2 && moving.back().first == lastOffset) {
        const int32 old = moving[moving.size() - 2].first;
        const uint8 flags = moving[moving.size() - 2].second;
        if (WriteFlags(old, uint8((flags | kRecordDeleted) & ~kRecordMustMove & ~kRecordBlank))) {
            done = moving.size() - 2;
            ++deletedCount_;
            if (flags & kRecordBlank) --blankCount_;
            const auto at = std::find_if(keys.begin(), keys.end(), [old](const PendingKey& k) { return k.offset == old; });
            if (at != keys.end()) keys.erase(at);
            else --hiddenCount_;
        }
    }
    for (size_t i = 0; i < moving.size(); ++i) {
        if (i != done) WriteFlags(moving[i].first, uint8(moving[i].second & ~kRecordMustMove));
    }
}

// ---- Searches ----

int32 DatabaseEngine::FindRecord(int32 direction, int32 kind, const DbFileHeader& block)
{
    RevertToOriginal(true);
    if (!open_ || !index_.IsOpen()) return -1;
    DbProgressSpec spec;
    spec.databaseName = spec_.name;
    if (kind == kFindConditions || kind == kFindSeek) spec.text = plat::ResString(kTextFinding);
    else if (kind == kFindSearchAll) spec.text = plat::ResString(kTextSearching);
    if (direction == kFindFromStart) spec.recordCount = liveCount_;
    else if (direction == kFindForward) spec.recordCount = std::max(liveCount_ - currentNumber_ - 1, 0);
    else spec.recordCount = std::max(currentNumber_, 0);
    spec.threshold = kind == kFindSeek ? kSeekThreshold : kProgressThreshold;
    DbProgress progress(spec);

    if (!FlushCache()) return -1;
    if (kind == kFindSeek) {
        // The text is sought in the keys' own form, whose first character is lower-cased, so
        // that "Bak" reaches "baker".
        std::string seek(block.seekText, strnlen(block.seekText, sizeof block.seekText));
        if (!seek.empty()) seek[0] = char(plat::ToLower1252(uint8(seek[0])));
        if (SeekText(seek.c_str()) != 1) return -1;
        const int32 offset = key_.recordOffset;
        const int32 number = ComputeRecordNumber(false);
        LoadRecordAt(offset, number, false, true);
        return number;
    }
    if (kind < kFindConditions || kind > kFindQuery) return -1;

    int32 number = -1;
    if (direction == kFindFromStart) {
        index_.First();
    } else {
        if (currentOffset_ == -1 || !LocateCurrentKey(false)) return -1;
        number = currentNumber_ >= 0 ? currentNumber_ : ComputeRecordNumber(false);
    }
    const bool backward = direction == kFindBackward;
    for (;;) {
        if (IsUserAbort()) return -1;
        DbIndexKey k;
        if ((backward ? index_.Prev(&k) : index_.Next(&k)) != 1) return -1;
        number += backward ? -1 : 1;
        // The records lie in the file in another order than the keys: the next one is fetched
        // while this one is tested.
        PrefetchRecord(index_.NeighbourRecordOffset(!backward));
        int32 end = 0;
        if (!ReadRecord(k.recordOffset, work_, -1, &end)) return -1;
        if (RecordMatches(kind, block)) {
            key_ = k;
            LoadRecordAt(k.recordOffset, number, false, true);
            return number;
        }
        progress.Step();
    }
}

bool DatabaseEngine::RecordMatches(int32 kind, const DbFileHeader& block) const
{
    switch (kind) {
    case kFindConditions: return MatchesFindOneConditions(work_, block.findOneTexts);
    case kFindSearchAll: return MatchesSearchAll(work_, block.searchAllText);
    case kFindQuery: return MatchesQuery(work_, block);
    default: return false;
    }
}

std::vector<int32> DatabaseEngine::FastFillFields() const
{
    // The document names the fields by their fast-fill priority, as positions of the data-entry
    // text fields; without a document every one of them takes part.
    std::vector<int32> ids;
    const int32 count = CountFieldsInList(1);
    for (int32 n = 1; n <= count; ++n) {
        const int32 position = document_ ? document_->FindFieldAtEntryPosition(n) : n;
        const int32 id = position > 0 ? GetFieldIdInList(position, 1) : 0;
        if (DbRecordBuffer::IsValidPosition(id)) ids.push_back(id);
    }
    return ids;
}

int32 DatabaseEngine::FindFastFillMatch(const FastFillForm& form, bool requireKey)
{
    if (!open_ || !index_.IsOpen()) return -1;
    // The key field: the first sort field, when it was typed. Bulk-mail keys hold no sort field.
    int32 keyField = -1;
    if (bulkMailMode_ == kBulkMailNone) {
        for (int32 id : sortFields_) {
            if (DbRecordBuffer::IsValidPosition(id)) {
                keyField = id;
                break;
            }
        }
    }
    if (keyField == -1 || form.typed[keyField - 1] == 0) {
        if (requireKey) return -1;
        keyField = -1;
    }
    const std::string keyText(FastFillText(form, keyField));
    // Seeded by the key field's text the walk goes through the keys that begin with it: they
    // follow the seek's place, or come before it when descending.
    const bool backward = keyField != -1 && descending_ != 0;
    bool onCandidate = false;
    if (keyField != -1) {
        std::string seek = keyText;
        if (!seek.empty()) seek[0] = char(plat::ToLower1252(uint8(seek[0])));
        const bool found = SeekText(seek.c_str(), backward) == 1;
        if (!found && !backward) return -1;
        onCandidate = !backward;
    } else {
        index_.First();
    }
    const std::vector<int32> fields = FastFillFields();
    std::string text;
    DbIndexKey k = key_;
    for (;;) {
        if (!onCandidate && (backward ? index_.Prev(&k) : index_.Next(&k)) != 1) return -1;
        onCandidate = false;
        if (!ReadImage(k.recordOffset, work_)) return -1;
        if (keyField != -1) {
            work_.GetFieldText(keyField, text);
            if (!BeginsWithNoCase(text, keyText)) return -1;
        }
        if (MatchesFastFill(work_, form, fields)) break;
    }
    key_ = k;
    const int32 number = ComputeRecordNumber(false);
    LoadRecordAt(k.recordOffset, number, false, false);
    return number;
}

// ---- Bulk operations ----

template <typename Edit>
int32 DatabaseEngine::EditEveryRecord(uint32 text, Edit edit, int32* follow)
{
    if (!open_ || !index_.IsOpen() || !FlushCache()) return 0;
    // The walk goes over the records the index held at its start: a record that moves or gets
    // another key meanwhile is not met twice.
    std::vector<int32> offsets;
    offsets.reserve(size_t(std::max(liveCount_, 0)));
    index_.First();
    DbIndexKey k;
    int32 r = 0;
    while ((r = index_.Next(&k)) == 1) offsets.push_back(k.recordOffset);
    if (r != DbIndexFile::kNoMoreKeys) return 0; // an index page could not be read (reported)

    const bool cacheWasOn = cacheEnabled_;
    EnableCache(false);
    DbProgressSpec spec;
    spec.databaseName = spec_.name;
    spec.text = plat::ResString(text);
    spec.recordCount = liveCount_;
    spec.threshold = kProgressThreshold;
    int32 count = 0;
    {
        DbProgress progress(spec);
        for (int32 offset : offsets) {
            int32 end = 0;
            if (!ReadRecord(offset, current_, -1, &end)) break;
            currentOffset_ = offset;
            currentNumber_ = -1;
            KeepCurrentAsOriginal();
            const bool counted = edit(current_);
            // Kept as the unedited copy, so that the blocks the edit replaced are let go.
            if (SaveCurrentRecord(false, true) == kSaveFailed) break;
            if (follow && *follow == offset) *follow = currentOffset_;
            if (counted) ++count;
            progress.Step();
        }
    }
    EnableCache(cacheWasOn);
    return count;
}

int32 DatabaseEngine::FieldsOperation(int32 operation, int32 fieldId, const char* text, const char* replacement)
{
    if (!DbRecordBuffer::IsValidPosition(fieldId) || operation < kFieldsClear || operation > kFieldsReplace) return 0;
    const std::string given = text ? text : "";
    const std::string with = replacement ? replacement : "";
    const int32 memoKind = fieldId == kFieldImage ? kMemoKindPicture : kMemoKindText;
    auto edit = [&](DbRecordBuffer& record) {
        int32 kind = 0;
        int32 extra = 0;
        const std::string value = record.GetFieldValueBytes(fieldId, false, &kind, &extra);
        std::string result;
        switch (operation) {
        case kFieldsClear:
            if (value.empty()) return false;
            break;
        case kFieldsTrim: {
            if (value.empty() || (value.front() != ' ' && value.back() != ' ')) return false;
            const size_t first = value.find_first_not_of(' ');
            if (first != std::string::npos) result = value.substr(first, value.find_last_not_of(' ') - first + 1);
            break;
        }
        case kFieldsSet: result = given; break;
        default: {
            if (given.empty() || value.find(given) == std::string::npos) return false;
            char* replaced = ReplaceAll(value.c_str(), given.c_str(), with.c_str());
            if (!replaced) return false;
            result = replaced;
            FreeStringBuffer(replaced);
            break;
        }
        }
        return record.SetFieldValue(fieldId, result.data(), int32(result.size()), kind != 0 ? kind : memoKind, extra);
    };
    return EditEveryRecord(kTextWorking, edit, nullptr);
}

void DatabaseEngine::ChangeCategories(const int32* flags, int32 operation)
{
    if (!open_ || !flags || operation < kCategoriesSet || operation > kCategoriesInvert) return;
    uint32 mask = 0;
    for (int32 i = 1; i <= kDbCategoryCount; ++i) {
        if (flags[i] != 0) mask |= 1u << (i - 1);
    }
    auto edit = [mask, operation](DbRecordBuffer& record) {
        const uint32 before = record.GetCategoryBits();
        uint32 bits = before;
        if (operation == kCategoriesSet) bits |= mask;
        else if (operation == kCategoriesClear) bits &= ~mask;
        else bits ^= mask;
        // A record whose categories stay is left as it is ("" and "0" both mean none).
        if (bits != before) record.SetCategoryBits(bits);
        return true;
    };
    int32 restore = originalOffset_;
    const int32 number = originalNumber_;
    EditEveryRecord(kTextSetCategories + uint32(operation - kCategoriesSet), edit, &restore);
    // The record that was current, as the file now holds it (where it moved to, if it grew).
    LoadRecordAt(restore, number, false, true);
}
