#pragma once
// CListMng: a list of swappable entries. Every element begins with a StoreEntry; the entry's
// data lives in a memory block while it is worked on and in the swap file otherwise, and is
// copied into a document file when the document is saved. Most operations make an entry
// current (a copy of it is kept in the list), work on the copy and write it back.
//
// Subclasses with elements longer than 20 bytes keep their own whole-element copy and override
// GetEntry and PutEntry; the operations that create entries insert a StoreEntry followed by
// zeros as a whole element.
//
// Nothing here shows a message: every failure is a result code (StoreMng.h), which the owner
// turns into its own message.
#include "platform/Types.h"
#include "support/BaseArray.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"
#include "support/StoreMng.h"

class CTFileMng;

class CListMng : public CBaseArray, public CStoreMng {
public:
    // An empty table of elements of that size (at least 20 bytes).
    CListMng(int32 elementSize, CTFileMng* swap);
    // No table yet: the owner attaches one with InitArray.
    explicit CListMng(CTFileMng* swap);
    // Disposes the table block only; the entries' data is released by the subclass or by
    // DeleteAll beforehand.
    ~CListMng() override;

    virtual void SetParentEntry(const StoreEntry& record);
    // A new entry: no data, a new id, size and offset 0, flags in memory, changed and mark.
    virtual void InitEntry(StoreEntry* record);
    virtual uint16 GetMaxId();
    // The smallest id from 1 up that no entry uses (0 when every id is taken).
    virtual uint16 GetFreeId();
    // Continues after the largest id in use; once the counter has passed 65535, the smallest
    // free id. Never an id that an entry carries.
    virtual uint16 NewId();
    // The index of the first entry whose data is the object, made current; -1 when absent
    // (for null without touching the current entry).
    virtual int32 FindByHandle(const void* data);
    // The same by id (for id 0, -1 without touching the current entry).
    virtual int32 FindById(uint16 id);
    // Disposes the record's block and clears its in-memory flag.
    virtual void FreeEntryData(StoreEntry* record);
    // FreeEntryData when the record has a swap copy.
    virtual void PurgeEntryData(StoreEntry* record);
    // Writes the record into the element at the index; an index outside the table is ignored.
    virtual void PutEntry(int32 index, const StoreEntry& record);
    // The element at the index (-1 reads element 0); a zero record outside the table.
    virtual void GetEntry(int32 index, StoreEntry* record);
    virtual void LockEntry(uint16 id, bool lock);
    virtual void UnlockEntry(uint16 id);
    // 0, or 1 on any failure.
    virtual int32 LoadCurrent(uint8 flags);
    virtual int32 LoadById(uint16 id, uint8 flags);
    virtual int32 LoadAt(int32 index, uint8 flags);
    // Saves the current entry to the swap file and frees its block; the save's result (the
    // block stays on failure).
    virtual int32 UnloadCurrent();
    virtual int32 UnloadById(uint16 id);
    // Unloads every entry in memory that has none of the mask's flags (mask 0: all); the sum of
    // the results. No entry is current afterwards.
    virtual int32 UnloadAll(uint8 mask);
    virtual void ClearMarks();
    // Releases the current entry's swap extent and block (the element is not updated).
    virtual void DiscardCurrent();
    virtual int32 DeleteById(uint16 id);
    virtual void DeleteAll();
    // Deletes count entries from the index; the current entry stays as it was.
    virtual void DeleteRange(int32 index, int32 count);
    // A new entry with an empty block at the end, made current: its id, 0 when memory ran out.
    virtual uint16 AppendEntry(bool mark);
    // The same at the index, adopting the block when one is given.
    virtual uint16 InsertEntry(int32 index, MemoryHandle block, bool mark);
    // Saves the current entry to a fresh swap extent and frees its block.
    virtual int32 ResaveCurrent();
    // Reads one entry in document form at the file's position as a new entry (unloaded to the
    // swap file): 0 with its id, or the error with the list unchanged.
    virtual int32 ReadEntry(FileHandle file, uint16* id);
    // Writes the entry in document form at the file's position: 0 or the sum of the errors.
    virtual int32 WriteEntry(FileHandle file, uint16 id);
    // Copies the entries first .. last of the source to this list from the index on; true when
    // an entry could not be copied (it is then empty).
    virtual bool CopyEntriesFrom(CListMng* source, int32 first, int32 last, int32 destination);

    // The table in a document file; the owner first describes it in the current entry
    // (DescribeTable). Reading leaves every entry with only its swap copy and the owner's flags.
    // A table whose entries' extents overlap or run past the file is refused (106) and leaves the
    // list empty.
    int32 ReadTable(FileHandle file, int32 position) override;
    int32 WriteTable(FileHandle file, int32 position) override;

    bool HasChangedEntries();
    // Copies one whole element (the list's element size) into the table.
    void PutFullEntry(int32 index, const void* buffer);
    // Makes the current entry describe the table block with the size: the stored size when it
    // is read, the table's size when it is written (-1).
    void DescribeTable(int32 size);

    StoreEntry& Current() { return mCurrent; }
    int32 CurrentIndex() const { return mCurrentIndex; }
    void SetCurrentIndex(int32 index) { mCurrentIndex = index; }
    const StoreEntry& TableRecord() const { return mTableRecord; }
    const StoreEntry& ParentEntry() const { return mParent; }
    uint16 IdCounter() const { return mIdCounter; }
    bool InFreeIdMode() const { return mWrapped != 0; }

protected:
    // Runs a store operation on the record.
    template <typename F>
    auto WithDescriptor(StoreEntry* record, F f)
    {
        SetDescriptor(record);
        auto result = f();
        SetDescriptor(nullptr);
        return result;
    }
    // Appends or inserts a record as a whole element: false when the table cannot grow.
    bool InsertRecord(int32 index, const StoreEntry& record);
    // True when every entry's stored extent lies inside the file and none overlaps another.
    bool ExtentsFitFile(FileHandle file) const;

    uint16 mIdCounter = 0;
    uint8 mWrapped = 0;
    int32 mCurrentIndex = -1;
    StoreEntry mCurrent;
    StoreEntry mTableRecord;
    StoreEntry mParent;
};
