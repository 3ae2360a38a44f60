#pragma once
// DatabaseEngine: the record-file engine of one open database. It owns the record file "*.dbl"
// (the 8,000-byte head, then record images one after another), the index file "*.ibl" that gives
// the records their order (record n is the n-th key), the memo file "*.mbl", a cache of 46
// record images and four record buffers: the current record, its unedited copy (as last loaded
// or saved), a work buffer and the bookmark.
//
// Records never move backwards while the database is open: a new record is appended; a record
// that outgrows its spare bytes is written again at the end and its old image marked deleted.
// Deleted images stay until compaction at close. The index is made anew at every opening.
//
// Every write is checked. A record operation whose write fails is reported (the I/O error box)
// and fails as a whole: the file is written before the index changes, and what was written for a
// failed operation is taken back, so the index never holds a key for data the file lacks.
#include "database/DbFileHeader.h"
#include "database/DbIndexFile.h"
#include "database/DbIndexKey.h"
#include "database/DbRecordBuffer.h"
#include "database/MemoFile.h"
#include "database/RecordTests.h"
#include "platform/Types.h"
#include "support/FileLayer.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class DbDocumentLink;
struct PendingKey;

inline constexpr int32 kRecordCacheSlots = 46;
inline constexpr int32 kMaxLiveRecords = 32000;
inline constexpr int32 kDefaultAccessValue = 0x40000000;
inline constexpr int32 kFirstRecordOffset = 8000;

// Index modes of Open.
inline constexpr int32 kIndexLeaveAlone = 0;
inline constexpr int32 kIndexCreate = 2;

// Results of SaveCurrentRecord.
inline constexpr int32 kSaveUnchanged = 0;
inline constexpr int32 kSaveWritten = 1;
inline constexpr int32 kSaveNewKey = 2;
inline constexpr int32 kSaveMoved = 10; // added to 0, 1 or 2 when the record outgrew its place
inline constexpr int32 kSaveAdded = 20;
inline constexpr int32 kSaveFailed = -1; // a write failed (reported); the record is as before

// FindRecord.
inline constexpr int32 kFindFromStart = 0;
inline constexpr int32 kFindForward = 1;
inline constexpr int32 kFindBackward = 2;
inline constexpr int32 kFindConditions = 1;
inline constexpr int32 kFindSearchAll = 2;
inline constexpr int32 kFindQuery = 3;
inline constexpr int32 kFindSeek = 4;

// Free bytes RebuildIndex needs on the record file's drive.
inline constexpr double kRebuildFreeSpace = 50000;

// Operations of FieldsOperation.
inline constexpr int32 kFieldsClear = 0;
inline constexpr int32 kFieldsTrim = 1;
inline constexpr int32 kFieldsSet = 2;
inline constexpr int32 kFieldsReplace = 3;

// Operations of ChangeCategories.
inline constexpr int32 kCategoriesSet = 1;
inline constexpr int32 kCategoriesClear = 2;
inline constexpr int32 kCategoriesInvert = 3;

class DatabaseEngine {
public:
    DatabaseEngine();
    // Closes an open database (deleting the index, with the busy window).
    ~DatabaseEngine();
    DatabaseEngine(const DatabaseEngine&) = delete;
    DatabaseEngine& operator=(const DatabaseEngine&) = delete;

    // ---- Files ----
    // Opens the record file unshared for reading and writing (the I/O error box and the error on
    // failure); index mode kIndexCreate also makes a new index (1 when it cannot: everything is
    // closed again); then opens the memo file beside it, offering to create a new one when that
    // fails. 0 or the error.
    int32 Open(const PathSpec* spec, int32 access, int32 indexMode);
    // Creates the record file (replacing one), a new index and a new memo file beside it: the
    // memo file's result, or the record file's error; either failure is shown (the I/O alert).
    int32 Create(const PathSpec* spec);
    // Writes back the cache, compacts when enough was deleted, closes the three files (deleting
    // the index when asked); with busyWindow under "Closing...". Nothing when not open.
    void Close(bool deleteIndex, bool busyWindow);
    // A new empty index "<name>.ibl" beside the record file: 0, or 1 when it cannot be created.
    int32 CreateIndexFile(const PathSpec* spec);
    // With load the counters and the record number come from the image and the damaged and
    // changed flags are cleared; otherwise the damaged and changed flags, the counters and the
    // number of the unedited copy go into it.
    void SyncHeader(bool load, DbFileHeader& image);
    // Three sort field ids (-1 unused), bulk-mail mode (0 none, 1 First Class, 2 Standard Mail
    // (A)) and the descending flag, which goes to the index; the index must then be rebuilt.
    void SetSortOrder(const int32 spec[5]);
    void GetSortOrder(int32 spec[5]) const;

    // ---- Counters and state ----
    int32 GetRecordsInFile() const { return recordsInFile_; }
    int32 GetRecordCount() const { return liveCount_; }
    int32 GetDeletedCount() const { return deletedCount_; }
    int32 GetBlankCount() const { return blankCount_; }
    // Records neither deleted nor in the index: kept out by the category view or the filters of
    // the last rebuild (or by a bulk-mail presort refused for too few records).
    int32 GetHiddenCount() const { return hiddenCount_; }
    // The document sets 0 when closing should not compact.
    void SetRecordsInFile(int32 n) { recordsInFile_ = n; }
    bool IsCurrentDeleted() const { return current_.HasFlag(kRecordDeleted); }
    bool IsCurrentBlank() const { return current_.HasFlag(kRecordBlank); }
    // True when the field's text differs from the unedited copy's; with checkLength a different
    // length alone is enough.
    bool CompareFieldWithOriginal(int32 position, bool checkLength) const;
    void KeepCurrentAsOriginal();
    void RevertToOriginal(bool withImage);
    void SaveOrRestoreBookmark(bool restore);
    // The record the engine stands on: the current record and its unedited copy with their
    // numbers and offsets. A walk that makes one record after another current for a while (a
    // print, a preview) keeps the place and returns to it, so that the document's next store,
    // delete or undo lands on the record its form shows. Nothing may be written meanwhile.
    struct RecordPlace {
        DbRecordBuffer current;
        DbRecordBuffer original;
        int32 currentNumber = -1;
        int32 currentOffset = -1;
        int32 originalNumber = -1;
        int32 originalOffset = -1;
    };
    void KeepPlace(RecordPlace& place) const;
    // Back on the kept record, the index's cursor on its key again.
    void ReturnToPlace(const RecordPlace& place);
    // No current record: current image and unedited copy blank, numbers and offsets (the index
    // key's too) -1.
    void ForgetCurrentRecord();

    // ---- Records ----
    // Reads the record at the offset into the buffer: with size -1 a whole record of the size its
    // head gives, else that many bytes; the head is turned into memory order and the rest of the
    // buffer zeroed. The offset after the bytes read. Offset -1 gives a blank head and -1. A head
    // no record can have (or one cut short by the end of the file) gives a blank head with the
    // flags 0xFF, marks the database damaged and gives the file size; so does a failed read
    // (with the I/O error box instead of the damage).
    int32 ReadRecordAt(int32 offset, DbRecordBuffer& buffer, int32 size = -1);
    // The stored texts of fields of the record at the offset, where they lie, without loading the
    // record: texts[i] for ids[i] (a position outside 1-28 gives an empty text). They come from
    // the record cache's image of it when it holds one (which may be newer than the file), else
    // from the read cache's block, or from the record read into a buffer of the engine's when it
    // runs past its block. Valid until the engine next reads or writes. False, with empty texts,
    // for a record ReadRecordAt refuses, with what that does (the damage marked, the I/O alert).
    bool FieldTextsAt(int32 offset, const int32* ids, int32 count, std::string_view* texts);
    // Asks the processor to fetch the record at the offset while other work goes on, when its
    // block is held: the next record of a walk is on its way while the current one is read.
    void PrefetchRecord(int32 offset) const;
    // Writes size bytes of an image in memory order at the offset in file order; offset -1
    // writes nothing. 0 or the error.
    int32 WriteRecordAt(int32 offset, const uint8* image, int32 size);
    // Appends the current record and gives it a key: its offset, or -1 (32,000 live records,
    // an index failure or a failed write; nothing is then written).
    int32 AddRecord(bool computeNumber, bool keep);
    // kSaveUnchanged, kSaveWritten, kSaveNewKey, plus kSaveMoved when it had to move, kSaveAdded
    // for a new record; kSaveFailed when a write failed (or adding failed).
    int32 SaveCurrentRecord(bool computeNumber, bool keep);
    // Adds records as an import does, in one call: next fills the current record (cleared
    // before each) and answers false when there are no more; each gets its delivery point and
    // its key and is appended without a number, as AddRecord(false, false) does. The images are
    // gathered and written in pieces of kBulkAddPiece bytes, every one of them before the call
    // returns. A piece whose write fails is taken back with its keys (reported) and ends the
    // import, as does a record refused (32,000 live records, an index failure). The number of
    // records added; the last one is the current record. At the record limit leftOut, when
    // given, says on a line after the message what of the source was left out (the record
    // refused included).
    int32 AddRecords(const std::function<bool(DbRecordBuffer&)>& next,
                     const std::function<std::string()>& leftOut = {});
    static constexpr int32 kBulkAddPiece = 64 * 1024;
    // Adds the current record as a copy with memo blocks of its own.
    int32 AddRecordAsNew(bool computeNumber, bool keep);
    // 1 done; 0 nothing to delete, the key could not be removed, or the write failed.
    int32 DeleteCurrentRecord(bool keep);
    bool UndeleteRecord(int32 offset);

    // ---- Navigation ----
    void LoadRecordAt(int32 offset, int32 number, bool locate, bool keep);
    // True when record n was reached and made current.
    bool GotoRecord(int32 n, bool locate, bool keep);
    int32 MoveRelative(bool locateFirst, int32 count, bool load, bool keep);
    int32 ComputeRecordNumber(bool locate);
    // Offset of record 0, made current; -1 when there is none.
    int32 GotoFirstRecord(bool keep);
    // Rebuilds the index from every record image of the file: only records that pass the
    // category view (15 ints; null shows all) and the active filters of the search block (null:
    // none) get a key, from the sort fields or, in bulk-mail mode, presorted. Makes record 0
    // current. False when it stopped early (the cache could not be written back, or the disk is
    // full).
    bool RebuildIndex(const int32* categoryView, const DbFileHeader* searchBlock);
    // The number of the found record (made current) or -1.
    int32 FindRecord(int32 direction, int32 kind, const DbFileHeader& block);
    // The first record in index order from where the typed text of the first sort field puts it
    // (from the first key when that field was not typed, unless requireKey) whose fast-fill
    // fields each begin with their typed text: its number, made current (not kept as the
    // unedited copy), or -1.
    int32 FindFastFillMatch(const FastFillForm& form, bool requireKey);

    // ---- Bulk operations over every record of the index ----
    // Clears, trims, sets or replaces text in one field (1-28) of every record and saves each:
    // the number of records changed. The document rebuilds the index without sort fields first.
    // Stops at a failed save (reported).
    int32 FieldsOperation(int32 operation, int32 fieldId, const char* text, const char* replacement);
    // Sets, clears or inverts the checked categories (flags 1-14 of 15 ints) of every record;
    // records that outgrow their place move. The current record is read again afterwards.
    void ChangeCategories(const int32* flags, int32 operation);

    // ---- Record cache ----
    // Writes every changed slot; false (reported, the slots kept) when a write failed.
    bool FlushCache();
    int32 PreloadRecords(int32 first, int32 last);
    // n -1 forgets every number; else numbers from n on move up (inserted) or n is forgotten and
    // higher numbers move down.
    void RenumberCache(int32 n, bool inserted);
    void RefreshCache();
    void ForgetCachedOffset(int32 offset);
    void ForgetCache();
    bool IsCacheEnabled() const { return cacheEnabled_; }
    // Switching the cache off writes it back and empties it first; when a changed image cannot
    // be written (reported) the cache stays on, keeping it, and false results.
    bool EnableCache(bool on);

    // ---- Access ----
    bool IsOpen() const { return open_; }
    bool IsDamaged() const { return damaged_; }
    bool IsChanged() const { return changed_; }
    DbRecordBuffer& Current() { return current_; }
    const DbRecordBuffer& Current() const { return current_; }
    DbRecordBuffer& Original() { return original_; }
    const DbRecordBuffer& Original() const { return original_; }
    int32 CurrentNumber() const { return currentNumber_; }
    int32 CurrentOffset() const { return currentOffset_; }
    int32 OriginalNumber() const { return originalNumber_; }
    int32 OriginalOffset() const { return originalOffset_; }
    DbIndexFile& Index() { return index_; }
    H_CFileMemo& Memo() { return memo_; }
    // The record file's handle, for the document to read and write its head through. The engine
    // keeps the file's size while only it writes there: handing the handle out makes it ask the
    // file again.
    FileHandle RecordFile() const
    {
        fileSize_ = -1;
        return file_;
    }
    const PathSpec& RecordFileSpec() const { return spec_; }
    int32 AccessValue() const { return access_; }
    DbDocumentLink* Document() const { return document_; }
    void SetDocument(DbDocumentLink* document) { document_ = document; }
    int32 FirstRecordOffset() const { return firstRecordOffset_; }
    void SetFirstRecordOffset(int32 offset) { firstRecordOffset_ = offset; }
    void SetMarkBlankRecordsDeleted(bool on) { markBlankDeleted_ = on; }
    // The date order of field values given to labels (0 month first).
    int32 LabelDateOrder() const { return labelDateOrder_; }
    int32 DeletedMemoBytes() const { return deletedMemoBytes_; }
    // Free bytes of the record file's drive (GetFreeDiskBytes unless replaced).
    using FreeSpaceProbe = double (*)(const char* path);
    void SetFreeSpaceProbe(FreeSpaceProbe probe) { freeSpace_ = probe ? probe : &GetFreeDiskBytes; }

    // Key text of a record as the index orders it (the sort fields, or the bulk-mail form).
    void BuildKey(const DbRecordBuffer& record, DbIndexKey& key) const;

private:
    struct CacheSlot {
        bool changed = false;
        int32 number = -1;
        int32 offset = -1;
    };

    // Opens (or creates) the record file unshared and starts a new session: 0 or the error (shown).
    int32 OpenRecordFile(const PathSpec* spec, bool create, int32 access);
    void ResetSession();
    DbRecordBuffer& SlotImage(int32 slot) { return slotImages_[size_t(slot)]; }
    int32 FindSlot(int32 offset) const;
    // The slot after the one used last, its changed image written back first: the slot, or -1
    // when that write failed (reported; the slot keeps its image).
    int32 NextSlot();
    // Writes a slot's changed image back: false (reported) when the write failed.
    bool WriteBackSlot(int32 slot);
    void FreeSlot(int32 slot);
    // Gives a slot its contents, its offset also to slotOffsets_.
    void SetSlot(int32 slot, const CacheSlot& contents);
    // Puts the current image into the slot (nothing for -1), unchanged.
    void FillSlot(int32 slot, int32 offset, int32 number);
    void SetSlotNumber(int32 offset, int32 number);
    // A slot for an image about to be written to an offset no slot holds (-1 when the cache is
    // off or a slot holds the offset); false when the slot's old image could not be written back.
    bool PrepareSlot(int32 offset, int32* slot);
    // Loads the record at the offset into the current buffer (through the cache when on).
    void LoadThroughCache(int32 offset, int32 number);
    // Writes the current image at the offset: into its slot when one holds it (at once with
    // writeThrough, else only marked changed), or straight to the file, after which it goes into
    // the slot prepared for it unless deleted.
    bool WriteThroughCache(int32 offset, int32 number, bool writeThrough, int32 slotReady);
    // Reads an image into a buffer, the cache's image when a slot holds it; false when the
    // record cannot be read.
    bool ReadImage(int32 offset, DbRecordBuffer& buffer);
    // ReadRecordAt with its outcome: false for a damaged or unreadable record (end: the file size).
    bool ReadRecord(int32 offset, DbRecordBuffer& buffer, int32 size, int32* end);

    // The size of the record file, asked of the file only when the engine does not know it.
    int32 FileSize();
    // The bytes of the record file from an offset to the end of its block of the read cache (or
    // to the end of the file), read when the block is not held: 0 or the error.
    int32 BlockAt(int32 offset, const uint8** bytes, int32* available);
    // Reads bytes of the record file at an offset through the read cache: 0 or the error, done
    // the bytes there were (fewer at the end of the file).
    int32 ReadFileBytes(int32 offset, uint8* out, int32 want, int32* done);
    // Writes bytes of the record file (WriteRecordFileAt), keeping the read cache true: 0 or
    // the error.
    int32 WriteFileBytes(int32 offset, const void* data, int32 size);
    // Drops the read cache's blocks that reach at or past the offset (a file cut or replaced).
    void ForgetReadBlocks(int32 from);
    // Writes the buffer's image at the offset: false (reported) when the write failed.
    bool WriteImage(int32 offset, const DbRecordBuffer& buffer);
    // Cuts off what a failed append left behind the old end of the file.
    void TakeBackAppend(int32 oldSize);
    void MarkDamaged();
    void ComputeDeliveryPointField(DbRecordBuffer& record);
    void KeepIfAsked(bool keep);

    // Keys. key_ holds the key the index cursor stands on after each of them.
    bool IndexReady();
    void IndexFailure(const char* prefix);
    // Puts the cursor on the key of the record at the offset (no message).
    bool FindKeyOf(const DbRecordBuffer& record, int32 offset);
    bool LocateCurrentKey(bool fromOriginal);
    bool InsertKeyAt(const DbRecordBuffer& record, int32 offset);
    bool UpdateCurrentKeyOffset();
    bool ReinsertCurrentKey();
    // The key of a saved record changed: the key goes to its new place, the cache's numbers
    // follow.
    void ChangeKey(bool computeNumber);
    // The memo offsets (Notes, Image) of the image stored at the offset; false when unreadable.
    bool StoredMemoOffsets(int32 offset, int32 stored[2]);
    // Frees the blocks a saved record's old image pointed at and no buffer holds any more.
    void FreeReplacedBlocks(const int32 stored[2]);
    int32 SeekRecordNumber(int32 n, bool useCache);
    // Steps the cursor count keys (negative: back); a step that fails is taken back and ends the
    // walk. The steps made; onKey tells whether the cursor stands on a key (in key_).
    int32 StepKeys(int32 count, bool* onKey);
    // Puts the cursor on the first key whose text is not before the text in index order (with
    // afterEqual: the first key after the keys of that text): 1, or 0 when there is none.
    int32 SeekText(const char* text, bool afterEqual = false);
    // True when a field the record's key is built from differs from the unedited copy.
    bool KeyFieldsChanged() const;

    // The bytes a record takes in the file at the offset.
    int32 PlaceSize(int32 offset);
    // Saves a record that outgrew its place: at the end of the file, the old image marked
    // deleted, the key following. False when a write failed (nothing changed).
    bool SaveGrown(int32 saveClass, bool computeNumber);
    bool MarkOldImageDeleted(int32 offset);
    // Writes the start byte and the flags of the image at the offset: false (reported) on failure.
    bool WriteFlags(int32 offset, uint8 flags);
    bool RecordMatches(int32 kind, const DbFileHeader& block) const;
    // The ids of the fields fast fill compares, in the document's fast-fill order.
    std::vector<int32> FastFillFields() const;
    // Loads every record of the index, in index order, as the current record (kept as the
    // unedited copy), lets edit change it and saves it, with the cache written back and off
    // meanwhile: how many records edit counted. Stops at a record that cannot be read or saved.
    // follow: an offset that is updated when its record moves.
    template <typename Edit>
    int32 EditEveryRecord(uint32 text, Edit edit, int32* follow);

    // Deletes the old image of a move that a crash interrupted after its copy was written, and
    // takes the moving mark off the images that still carry it (RebuildIndex).
    void FinishInterruptedMove(const std::vector<std::pair<int32, uint8>>& moving, int32 lastOffset,
                               std::vector<PendingKey>& keys);

    // Compaction at close (DatabaseCompaction.cpp).
    void Compact();
    // A compaction that a crash cut short between replacing the memo file and the record file is
    // finished or taken back, whichever the files on disk allow.
    static void SettleInterruptedCompaction(const PathSpec& recordSpec, const PathSpec& memoSpec);

    bool open_ = false;
    int32 currentNumber_ = -1;
    int32 originalNumber_ = -1;
    int32 currentOffset_ = -1;
    int32 originalOffset_ = -1;
    DbRecordBuffer current_;
    DbRecordBuffer fieldsImage_; // a record FieldTextsAt read whole
    DbRecordBuffer original_;
    DbRecordBuffer work_;
    int32 bookmarkNumber_ = -1;
    int32 bookmarkOffset_ = -1;
    DbRecordBuffer bookmark_;
    DbDocumentLink* document_ = nullptr;

    bool cacheEnabled_ = false;
    std::vector<DbRecordBuffer> slotImages_;
    CacheSlot slots_[kRecordCacheSlots];
    // The slots' offsets side by side (the places after the last slot -1), so that the search
    // for an offset compares several at a time: most loads ask for one that no slot holds.
    static constexpr int32 kSlotOffsetsSize = (kRecordCacheSlots + 7) / 8 * 8;
    int32 slotOffsets_[kSlotOffsetsSize];
    int32 slotFound_ = -1;
    int32 slotUsed_ = kRecordCacheSlots - 1;

    PathSpec spec_{};
    int32 access_ = kDefaultAccessValue;
    FileHandle file_ = kInvalidFileHandle;
    // The record file's size as the engine's own writes left it; -1 while not known.
    mutable int32 fileSize_ = -1;
    int32 firstRecordOffset_ = kFirstRecordOffset;
    bool damaged_ = false;
    bool changed_ = false;
    int32 sortFields_[3] = {kFieldLastName, -1, -1};
    int32 bulkMailMode_ = 0;
    int32 descending_ = 0;
    DbIndexFile index_;
    DbIndexKey key_;
    bool reportIndexErrors_ = true;
    int32 recordsInFile_ = 0;
    int32 liveCount_ = 0;
    int32 deletedCount_ = 0;
    int32 blankCount_ = 0;
    int32 hiddenCount_ = 0;
    bool markBlankDeleted_ = false;
    int32 labelDateOrder_ = 0;
    H_CFileMemo memo_;
    int32 deletedMemoBytes_ = -1;
    int32 maxSize_ = kMaxRecordSize;
    FreeSpaceProbe freeSpace_ = &GetFreeDiskBytes;

    // The read cache of the record file: blocks of the file as last read or written through the
    // engine, the least recently used one given up for a new one. Every write of the engine
    // passes through it, so it never holds bytes the file lacks. A record read from a held block
    // costs no system call and is copied once, from the block into the buffer. 256 blocks hold
    // 16 MB, a file of 32,000 records of 500 bytes, so that walking the index, whose order is not
    // the file's, keeps finding its records in the blocks it read before.
    struct ReadBlock {
        int32 start = -1;
        int32 length = 0;
        uint64 used = 0;
        std::vector<uint8> bytes;
    };
    static constexpr int32 kReadBlockSize = 64 * 1024;
    static constexpr int32 kReadBlockCount = 256;
    // Gives a block up (its place in blockOf_ too).
    void DropBlock(ReadBlock& block);
    std::vector<ReadBlock> readBlocks_;
    // The read block holding each block of the file (offset / kReadBlockSize), -1 none.
    std::vector<int16> blockOf_;
    uint64 readClock_ = 0;
};
