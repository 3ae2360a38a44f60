// The text engine's story: attaching a paragraph table, loading and storing paragraphs, the
// optional blocks of a record and the memory-error report.
#include "text/LTxtMng.h"

#include "support/AlertMessages.h"
#include "support/DataRef.h"
#include "support/FileLayer.h"

#include <algorithm>
#include <cstring>
#include <vector>

CLTxtMng::CLTxtMng(CTFileMng* swap) : CListMng(swap) {}

CLTxtMng::~CLTxtMng()
{
    if (mHighlightRegion) plat::DeleteObject(mHighlightRegion);
    DetachStory();
}

// Makes the table the engine's story; a null table just detaches. New ids continue from the
// highest one in the table. No paragraph is current afterwards, so Record() gives null until one
// is loaded.
void CLTxtMng::AttachStory(MemoryHandle table, int32 entrySize)
{
    if (!table) {
        DetachStory();
        return;
    }
    InitArray(table, entrySize);
    mIdCounter = GetMaxId();
    mCurrentIndex = -1;
    mCurrent.flags = 0;
}

void CLTxtMng::DetachStory()
{
    mIdCounter = 0;
    ReleaseArray(false);
    mCurrentIndex = -1;
}

// Another parent means another story, so offsets, selection and remembered ranges start afresh;
// the same id keeps them. The ids are compared before the base class takes the new record.
void CLTxtMng::SetParentEntry(const StoreEntry& record)
{
    if (record.id != mParent.id) {
        mTextOffset = kParaHeadSize;
        mRunOffset = 0;
        mSelection = StoryRange();
        mRemembered[0] = mRemembered[1] = StoryRange();
        mJustifyOffset = 0;
    }
    CListMng::SetParentEntry(record);
}

// Brings the current paragraph into memory and sets its part offsets; returns 0 or 1. A record
// coming from the swap file is checked and repaired once here, while one already in memory skips
// the check.
int32 CLTxtMng::LoadCurrent(uint8 flags)
{
    if (!mCurrent.Has(kEntryInMemory)) {
        if (mCurrent.Has(kEntryInSwap) && mCurrent.size == 0) {
            // Stored empty: it becomes the empty paragraph.
            const std::vector<uint8> empty = EmptyParagraphBytes();
            MemoryHandle h = NewHandleFromBytes(empty.data(), empty.size());
            if (!CheckMemError(h ? 0 : kMemErrFull)) return 1;
            mCurrent.data = DataRefOf(h);
            // The block bits are cleared because the new bytes hold no optional blocks. The entry
            // counts as changed since the swap copy still has size 0.
            mCurrent.flags = uint8((mCurrent.flags & ~kParaBlockFlags) | kEntryInMemory | kEntryChanged | flags);
            LocateParagraphParts();
            return 0;
        }
        if (CListMng::LoadCurrent(flags) != 0) return 1;
        switch (RepairParagraphRecord(mCurrent.Handle(), &mCurrent.flags)) {
        case RecordCheck::Sound:
            break;
        case RecordCheck::Repaired:
            // The swap copy still holds the unrepaired bytes, so the block is now the one to keep.
            mCurrent.flags |= kEntryChanged;
            break;
        case RecordCheck::NoMemory:
            // An unchecked record is never worked on; the swap copy stays.
            FreeEntryData(&mCurrent);
            CheckMemError(kMemErrFull);
            return 1;
        }
    } else if (CListMng::LoadCurrent(flags) != 0) {
        return 1;
    }
    LocateParagraphParts();
    return 0;
}

// A paragraph in memory is handed to the base class as changed, even if it was only read. One that
// is not loaded needs no work and gives 0.
int32 CLTxtMng::UnloadCurrent()
{
    if (!mCurrent.Has(kEntryInMemory)) return 0;
    mCurrent.flags |= kEntryChanged;
    return CListMng::UnloadCurrent();
}

uint16 CLTxtMng::AppendEntry(bool mark) { return InsertEntry(Count(), nullptr, mark); }

// Without a block the new entry gets the bytes of an empty paragraph. Returns the new id, or 0 on
// failure, in which case caret and part offsets are left alone.
uint16 CLTxtMng::InsertEntry(int32 index, MemoryHandle block, bool mark)
{
    if (!block) {
        const std::vector<uint8> empty = EmptyParagraphBytes();
        block = NewHandleFromBytes(empty.data(), empty.size());
        if (!CheckMemError(block ? 0 : kMemErrFull)) return 0;
    }
    // The list adopts the block, also when it cannot take the entry (the block is then freed).
    const uint16 id = CListMng::InsertEntry(index, block, mark);
    if (id == 0) return 0;
    mCaret = 0;
    LocateParagraphParts();
    return id;
}

int32 CLTxtMng::ResaveAll()
{
    int32 sum = 0;
    for (int32 i = 0; i < Count(); ++i) {
        mCurrentIndex = i;
        GetEntry(i, &mCurrent);
        sum += ResaveCurrent();
        // The resave works on the copy in mCurrent, so the entry is put back to keep what it
        // changed.
        PutEntry(i, mCurrent);
    }
    mCurrentIndex = -1;
    return sum;
}

int32 CLTxtMng::ReadEntries(FileHandle file, int32 count)
{
    // After a refused record the file's position is inside it: nothing after it is read.
    for (int32 k = 0; k < count; ++k) {
        uint16 id = 0;
        if (const int32 rc = ReadEntry(file, &id); rc != 0) return rc;
    }
    return 0;
}

// Goes on after a failed record, unlike ReadEntries, and returns the sum of the results.
int32 CLTxtMng::WriteAllEntries(FileHandle file)
{
    int32 sum = 0;
    StoreEntry e;
    for (int32 i = 0; i < Count(); ++i) {
        GetEntry(i, &e);
        sum += WriteEntry(file, e.id);
    }
    return sum;
}

// Writes the paragraphs and then the table that points at them; position -1 means the file's
// current place. While the table is written its entries carry offsets in this file, and afterwards
// they get their swap file places back. Returns 0 or a sum of errors, and leaves no paragraph
// current.
int32 CLTxtMng::WriteTable(FileHandle file, int32 position)
{
    if (position != -1 && SetFilePos(file, kFromStart, position) != 0) return kStoreFileWriteFailed;
    struct SwapCopy {
        int32 offset;
        int32 size;
        uint8 flags;
        bool stored; // the record could not be loaded: its flags come back too
    };
    std::vector<SwapCopy> swapCopies;
    swapCopies.reserve(size_t(Count()));
    int32 errors = 0;
    const std::vector<uint8> empty = EmptyParagraphBytes();
    for (int32 i = 0; i < Count(); ++i) {
        StoreEntry before;
        GetEntry(i, &before);
        swapCopies.push_back({before.offset, before.size, before.flags, false});
        const bool loaded = LoadParagraph(i) == 0;
        if (!loaded) {
            // Stored as the empty paragraph, so that the story reads back whole; still an error.
            ++errors;
            // The failed load may have altered mCurrent, so the entry is read again from the
            // table.
            GetEntry(i, &mCurrent);
            swapCopies.back().stored = true;
        }
        const uint8* bytes = loaded ? Record() : empty.data();
        // Counts up to the last character, so spare bytes behind the text in the block are not
        // written.
        const int32 used = loaded ? mTextOffset + CharCount() : kEmptyParagraphSize;
        int32 at = 0;
        if (GetFilePos(file, &at) != 0 || WriteFileExact(file, bytes, used) != 0) errors += kStoreFileWriteFailed;
        mCurrent.offset = at;
        mCurrent.size = used;
        // The empty paragraph has no optional blocks; with the old bits a reader would look for
        // them in its bytes.
        if (!loaded) mCurrent.flags &= uint8(~kParaBlockFlags);
        // A changed paragraph stays in memory: its only up-to-date copy is the block.
        if (loaded && mCurrent.Has(kEntryInSwap) && !mCurrent.Has(kEntryChanged)) FreeEntryData(&mCurrent);
        PutEntry(i, mCurrent);
    }
    DescribeTable(-1);
    mCurrentIndex = -1;
    errors += CListMng::WriteTable(file, -1);
    mParent.offset = mTableRecord.offset;
    mParent.size = mTableRecord.size;
    // Without this step, later loads would look in the swap file at offsets that belong to the
    // written file. Flags come back just for records that failed to load, since the others may
    // have been loaded or freed meanwhile.
    for (int32 i = 0; i < Count(); ++i) {
        StoreEntry e;
        GetEntry(i, &e);
        e.offset = swapCopies[size_t(i)].offset;
        e.size = swapCopies[size_t(i)].size;
        if (swapCopies[size_t(i)].stored) e.flags = swapCopies[size_t(i)].flags;
        PutEntry(i, e);
    }
    mCurrent = StoreEntry();
    return errors;
}

int32 CLTxtMng::LoadParagraph(int32 index) { return LoadAt(index, 0) == 0 ? 0 : 1; }

// Index -1, no paragraph, is refused with 1 and leaves the current paragraph as it is.
int32 CLTxtMng::GoToParagraph(int32 index) { return index == -1 ? 1 : LoadParagraph(index); }

uint8* CLTxtMng::Record() const
{
    if (mCurrentIndex < 0 || !mCurrent.Has(kEntryInMemory)) return nullptr;
    // A block handed in by InsertEntry is checked only when it next comes in from the swap
    // file; one too short for its head is not a record yet.
    MemoryHandle h = mCurrent.Handle();
    return GetHandleSize(h) >= kParaHeadSize ? HandleBytes(h) : nullptr;
}

uint16 CLTxtMng::CharCount() const
{
    const uint8* r = Record();
    return r ? ParaCharCount(r) : 0;
}

uint32 CLTxtMng::StyleId() const
{
    const uint8* r = Record();
    return r ? ParaStyleId(r) : 0;
}

// The id is not checked against the style sheet. mCurrent is a copy of the table's entry, so the
// changed flag has to be put back.
void CLTxtMng::SetStyleId(uint32 id)
{
    if (uint8* r = Record()) {
        SetParaStyleId(r, id);
        mCurrent.flags |= kEntryChanged;
        PutCurrent();
    }
}

// Points into the block, so it goes stale when the record is resized or unloaded. CharCount()
// gives the length.
const uint8* CLTxtMng::Text() const
{
    const uint8* r = Record();
    return r ? r + mTextOffset : nullptr;
}

// Must run after each change of the block flags or the run table size. An offset of 0 means the
// part is absent, which is unambiguous because the head occupies the start of the record.
void CLTxtMng::LocateParagraphParts()
{
    const uint8 flags = mCurrent.flags;
    const uint8* r = Record();
    mLocalOffset = (flags & kParaHasLocal) ? kParaHeadSize : 0;
    mTabOffset = (flags & kParaHasTabs) ? ParaTabTableOffset(flags) : 0;
    mRunOffset = (flags & kParaHasRuns) ? ParaRunTableOffset(flags) : 0;
    mTextOffset = ParaTextOffset(flags, r ? ParaRunTableSize(r) : 0);
}

// Opens a zeroed gap of delta bytes at offset, or removes -delta bytes from there. With size 100
// and offset 20, delta 30 moves bytes 20..99 to 50..129; delta -30 moves 50..99 to 20..69 and
// leaves size 70. On false the record is unchanged. Block flags, part offsets and the table's
// entry are left to the caller.
bool CLTxtMng::ResizeRecordAt(int32 offset, int32 delta)
{
    MemoryHandle h = Record() ? mCurrent.Handle() : nullptr;
    if (!h) return false;
    const int32 size = GetHandleSize(h);
    // For a removal, offset - delta is the end of the removed range and must lie within the
    // record.
    if (offset < 0 || offset > size || (delta < 0 && offset - delta > size)) return false;
    if (delta > 0) {
        if (!CheckMemError(SetHandleSize(h, size + delta))) return false;
        // Fetched after the resize, which may move the block.
        uint8* b = HandleBytes(h);
        std::memmove(b + offset + delta, b + offset, size_t(size - offset));
        std::memset(b + offset, 0, size_t(delta));
    } else if (delta < 0) {
        uint8* b = HandleBytes(h);
        const std::vector<uint8> removed(b + offset, b + offset - delta);
        std::memmove(b + offset, b + offset - delta, size_t(size - offset + delta));
        if (!CheckMemError(SetHandleSize(h, size + delta))) {
            // The block keeps its size: put the removed bytes back where they were.
            b = HandleBytes(h);
            std::memmove(b + offset - delta, b + offset, size_t(size - offset + delta));
            std::memcpy(b + offset, removed.data(), removed.size());
            return false;
        }
    }
    mCurrent.flags |= kEntryChanged;
    return true;
}

// The new block is all zeros, so no override bit is set and the style still decides everything.
// The flag is set after the resize has succeeded, so flags and bytes agree on failure too. An
// existing block is kept with its values.
bool CLTxtMng::AddLocalAttributes()
{
    if (mCurrent.Has(kParaHasLocal)) return true;
    if (!ResizeRecordAt(kParaHeadSize, kLocalBlockSize)) return false;
    mCurrent.flags |= kParaHasLocal;
    PutCurrent();
    LocateParagraphParts();
    return true;
}

bool CLTxtMng::RemoveLocalAttributes()
{
    if (!mCurrent.Has(kParaHasLocal)) return true;
    if (!ResizeRecordAt(kParaHeadSize, -kLocalBlockSize)) return false;
    mCurrent.flags &= uint8(~kParaHasLocal);
    PutCurrent();
    LocateParagraphParts();
    return true;
}

bool CLTxtMng::AddTabTable()
{
    if (mCurrent.Has(kParaHasTabs)) return true;
    const int32 at = ParaTabTableOffset(mCurrent.flags);
    if (!ResizeRecordAt(at, kTabTableSize)) return false;
    // The default table replaces the gap's zeros, because an unused stop has position -1 and 0
    // would be a real position. Record() is asked again since the resize may have moved the block.
    TabTable().Store(Record() + at);
    mCurrent.flags |= kParaHasTabs;
    PutCurrent();
    LocateParagraphParts();
    return true;
}

bool CLTxtMng::RemoveTabTable()
{
    if (!mCurrent.Has(kParaHasTabs)) return true;
    // The tab table's place depends on whether a local block precedes it, so it is worked out from
    // the flags.
    if (!ResizeRecordAt(ParaTabTableOffset(mCurrent.flags), -kTabTableSize)) return false;
    mCurrent.flags &= uint8(~kParaHasTabs);
    PutCurrent();
    LocateParagraphParts();
    return true;
}

// Returns a copy, with default values when there is no local block; edits take effect through
// SetLocalAttributes.
LocalParagraphAttributes CLTxtMng::GetLocalAttributes() const
{
    const uint8* r = Record();
    return r && mLocalOffset ? LocalParagraphAttributes::Load(r + mLocalOffset) : LocalParagraphAttributes();
}

void CLTxtMng::SetLocalAttributes(const LocalParagraphAttributes& attributes)
{
    uint8* r = Record();
    if (!r || !mLocalOffset) return;
    attributes.Store(r + mLocalOffset);
    mCurrent.flags |= kEntryChanged;
    PutCurrent();
}

TabTable CLTxtMng::GetOwnTabTable() const
{
    const uint8* r = Record();
    return r && mTabOffset ? TabTable::Load(r + mTabOffset) : TabTable();
}

// Does nothing without a tab table, so AddTabTable must have succeeded first.
void CLTxtMng::SetOwnTabTable(const TabTable& table)
{
    uint8* r = Record();
    if (!r || !mTabOffset) return;
    table.Store(r + mTabOffset);
    mCurrent.flags |= kEntryChanged;
    PutCurrent();
}

// Shows the alert itself and returns false on an error, so callers just back out without reporting
// it again.
bool CLTxtMng::CheckMemError(int32 error)
{
    if (error == 0) return true;
    ShowErrorAlert("Mem error in work.", error);
    return false;
}
