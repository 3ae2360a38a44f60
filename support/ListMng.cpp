/*
 * Keeps a table of fixed-size elements, each starting with a little-endian store record, and moves
 * the entries' data between memory blocks, the swap file and document files. An operation finds an
 * element, loads it into mCurrent with its position in mCurrentIndex, runs a store operation on
 * that copy through WithDescriptor, and writes it back with PutEntry. Until that write-back the
 * table does not know about a changed block or flag, so the steps must stay in this order. Reading
 * or writing the whole table uses mCurrent too, but DescribeTable must first make it describe the
 * table block.
 */
#include "support/ListMng.h"

#include "platform/ByteCodec.h"
#include "support/DataRef.h"
#include "support/TFileMng.h"

#include <algorithm>
#include <vector>

namespace {

// Byte positions inside a stored record, whose data reference takes the first four bytes. The
// scans below read these fields straight from the element without decoding a whole record, so both
// offsets must match what StoreEntry::Store writes.
constexpr int32 kIdOffset = 4;
constexpr int32 kFlagsOffset = 16;

} // namespace

// The size is raised to kStoreEntrySize because every scan and write-back assumes that a complete
// record fits at the start of an element.
CListMng::CListMng(int32 elementSize, CTFileMng* swap)
    : CBaseArray(std::max(elementSize, kStoreEntrySize)), CStoreMng(swap)
{
}

CListMng::CListMng(CTFileMng* swap) : CStoreMng(swap) {}

CListMng::~CListMng()
{
    // The table block goes with the array; a borrowed one has been released before.
    if (mBlock) DropDataRef(FindDataRef(mBlock));
}

void CListMng::SetParentEntry(const StoreEntry& record) { mParent = record; }

void CListMng::InitEntry(StoreEntry* record)
{
    record->data = 0;
    record->id = NewId();
    record->size = 0;
    record->offset = 0;
    record->flags = kEntryInMemory | kEntryChanged | kEntryMark;
}

// Returns 0 for an empty table, which makes NewId hand out 1 first.
uint16 CListMng::GetMaxId()
{
    uint16 largest = 0;
    for (int32 i = 0; i < mCount; ++i) largest = std::max(largest, plat::LoadU16LE(ElementAt(i) + kIdOffset));
    return largest;
}

uint16 CListMng::GetFreeId()
{
    // One bit for each possible 16-bit id, filled in a single pass, so the search needs no nested
    // scan of the table. The search starts at 1 because 0 means no entry: with ids 1, 2 and 4 in
    // use it returns 3.
    std::vector<bool> used(65536, false);
    for (int32 i = 0; i < mCount; ++i) used[plat::LoadU16LE(ElementAt(i) + kIdOffset)] = true;
    for (uint32 id = 1; id < used.size(); ++id)
        if (!used[id]) return uint16(id);
    return 0;
}

uint16 CListMng::NewId()
{
    // A counter of 0 means that no id has been handed out yet, so counting resumes from the table:
    // ids 3 and 7 give 8. The increment after 65535 wraps to 0, which sets mWrapped for good, and
    // from then on each call searches for a gap instead of counting.
    if (mIdCounter == 0) mIdCounter = GetMaxId();
    ++mIdCounter;
    if (mIdCounter == 0) mWrapped = 1;
    if (mWrapped) mIdCounter = GetFreeId();
    return mIdCounter;
}

int32 CListMng::FindByHandle(const void* data)
{
    if (!data) return -1;
    const uint32 ref = FindDataRef(data);
    // A reference of 0 is not searched for, because entries without a block in memory, such as
    // those ReadTable leaves, store 0 and would match.
    for (int32 i = 0; ref != 0 && i < mCount; ++i) {
        if (plat::LoadU32LE(ElementAt(i)) == ref) {
            mCurrentIndex = i;
            GetEntry(i, &mCurrent);
            return i;
        }
    }
    mCurrentIndex = -1;
    return -1;
}

int32 CListMng::FindById(uint16 id)
{
    if (id == 0) return -1;
    for (int32 i = 0; i < mCount; ++i) {
        if (plat::LoadU16LE(ElementAt(i) + kIdOffset) == id) {
            mCurrentIndex = i;
            GetEntry(i, &mCurrent);
            return i;
        }
    }
    // A failed search leaves no current index, yet mCurrent still holds the earlier record.
    // Callers must therefore test the result before they use mCurrent.
    mCurrentIndex = -1;
    return -1;
}

// Works on the given record only. When that is mCurrent, the caller still has to store it with
// PutEntry, or the element keeps a reference to a disposed block.
void CListMng::FreeEntryData(StoreEntry* record)
{
    record->DisposeData();
    record->flags &= uint8(~kEntryInMemory);
}

void CListMng::PurgeEntryData(StoreEntry* record)
{
    // Without a swap copy the block holds the only data, so it stays.
    if (record->Has(kEntryInSwap)) FreeEntryData(record);
}

void CListMng::PutEntry(int32 index, const StoreEntry& record)
{
    if (index >= 0 && index < mCount) record.Store(ElementAt(index));
}

void CListMng::GetEntry(int32 index, StoreEntry* record)
{
    if (index == -1) index = 0;
    if (index >= 0 && index < mCount) record->Load(ElementAt(index));
    else *record = StoreEntry();
}

// Makes the entry current as a side effect. An unknown id, or an entry without a block in memory,
// is passed over silently.
void CListMng::LockEntry(uint16 id, bool lock)
{
    if (FindById(id) < 0) return;
    if (MemoryHandle h = mCurrent.Handle()) LockHandle(h, lock);
}

void CListMng::UnlockEntry(uint16 id) { LockEntry(id, false); }

int32 CListMng::LoadCurrent(uint8 flags)
{
    return WithDescriptor(&mCurrent, [&] { return LoadFromSwap(flags); }) == 0 ? 0 : 1;
}

int32 CListMng::LoadById(uint16 id, uint8 flags)
{
    if (FindById(id) < 0) return 1;
    const int32 rc = LoadCurrent(flags);
    // Written back even when loading failed, so that the element matches whatever state the load
    // left in mCurrent.
    PutEntry(mCurrentIndex, mCurrent);
    return rc == 0 ? 0 : 1;
}

int32 CListMng::LoadAt(int32 index, uint8 flags)
{
    if (index < 0 || index >= mCount) return 1;
    mCurrentIndex = index;
    GetEntry(index, &mCurrent);
    const int32 rc = LoadCurrent(flags);
    PutEntry(mCurrentIndex, mCurrent);
    return rc == 0 ? 0 : 1;
}

int32 CListMng::UnloadCurrent()
{
    const int32 rc = WithDescriptor(&mCurrent, [&] { return SaveToSwap(); });
    // The block is given up only after a successful save; on an error it is still the entry's data
    // and the in-memory flag stays set.
    if (rc == 0) FreeEntryData(&mCurrent);
    return rc;
}

int32 CListMng::UnloadById(uint16 id)
{
    if (FindById(id) < 0) return 1;
    const int32 rc = UnloadCurrent();
    PutEntry(mCurrentIndex, mCurrent);
    return rc;
}

int32 CListMng::UnloadAll(uint8 mask)
{
    int32 sum = 0;
    for (int32 i = 0; i < mCount; ++i) {
        mCurrent.Load(ElementAt(i));
        // Skips entries without a block, and those that carry at least one flag of the mask. With
        // kEntryChanged as the mask, for example, changed entries stay in memory and the unchanged
        // ones are unloaded.
        if (!mCurrent.Has(kEntryInMemory) || (mask != 0 && (mCurrent.flags & mask) != 0)) continue;
        sum += UnloadCurrent();
        PutEntry(i, mCurrent);
    }
    mCurrentIndex = -1;
    return sum;
}

void CListMng::ClearMarks()
{
    // Changes the flag byte in the table directly. mCurrent is not touched, so a copy loaded
    // earlier still carries its mark.
    for (int32 i = 0; i < mCount; ++i) ElementAt(i)[kFlagsOffset] &= uint8(~kEntryMark);
}

void CListMng::DiscardCurrent()
{
    // The swap extent is released before the block, while the record still describes both. The
    // lambda returns 0 because WithDescriptor needs a result to pass on.
    WithDescriptor(&mCurrent, [&] {
        ReleaseSwap();
        return 0;
    });
    FreeEntryData(&mCurrent);
}

int32 CListMng::DeleteById(uint16 id)
{
    if (FindById(id) < 0) return 1;
    DiscardCurrent();
    RemoveElement(mCurrentIndex);
    // The entry is gone: leaving its index current would let a later write-back land on the
    // entry that moved into its place.
    mCurrentIndex = -1;
    return 0;
}

void CListMng::DeleteAll()
{
    // Each entry's data is released before any element is removed, because the elements hold the
    // only references to the blocks and extents.
    for (int32 i = 0; i < mCount; ++i) {
        mCurrentIndex = i;
        mCurrent.Load(ElementAt(i));
        DiscardCurrent();
    }
    RemoveElements(0, mCount);
    mCurrentIndex = -1;
}

void CListMng::DeleteRange(int32 index, int32 count)
{
    if (index < 0 || index >= mCount || count <= 0) return;
    // Trims the count to the end of the table: with 10 entries, index 8 and count 5 delete 2. The
    // limit is compared as a difference, so a huge count cannot overflow index + count.
    const int32 n = std::min(count, mCount - index);
    // DiscardCurrent works on mCurrent, so the loop has to borrow it; the caller's copy and index
    // are put back at the end.
    const StoreEntry saved = mCurrent;
    const int32 savedIndex = mCurrentIndex;
    for (int32 i = index; i < index + n; ++i) {
        mCurrentIndex = i;
        mCurrent.Load(ElementAt(i));
        DiscardCurrent();
    }
    RemoveElements(index, n);
    mCurrent = saved;
    mCurrentIndex = savedIndex;
}

bool CListMng::InsertRecord(int32 index, const StoreEntry& record)
{
    // Builds a full element in a zeroed buffer, so the bytes after the record are defined when
    // elements are longer. The larger of the two sizes leaves room for the record even if
    // mElementSize is smaller.
    std::vector<uint8> element(size_t(std::max(mElementSize, kStoreEntrySize)), 0);
    record.Store(element.data());
    return InsertElement(index, element.data()) == 0;
}

uint16 CListMng::AppendEntry(bool mark) { return InsertEntry(mCount, nullptr, mark); }

// Takes over a given block: when the insertion fails, the block is disposed with the new record,
// so the caller must not use or free it afterwards. Without a block it creates one of size 0.
uint16 CListMng::InsertEntry(int32 index, MemoryHandle block, bool mark)
{
    InitEntry(&mCurrent);
    if (mark) mCurrent.flags |= kEntryMark;
    else mCurrent.flags &= uint8(~kEntryMark);
    if (!block) block = NewHandle(0);
    if (!block) return 0;
    mCurrent.data = DataRefOf(block);
    // Computed while mCount is still the old count, so an index past the end gives the place of
    // the new last element: with mIndexBase 0 and 5 entries, index 9 gives 5.
    const int32 at = std::clamp(index - mIndexBase, 0, mCount);
    if (!mBlock || !InsertRecord(index, mCurrent)) {
        // The entry is lost, the table stays as it was.
        FreeEntryData(&mCurrent);
        mCurrentIndex = -1;
        return 0;
    }
    mCurrentIndex = at;
    return mCurrent.id;
}

int32 CListMng::ResaveCurrent()
{
    // The data must be in memory before the swap flag is cleared below, since the old extent may
    // be its only copy. The element itself is not updated; the caller has to store mCurrent.
    const int32 loaded = WithDescriptor(&mCurrent, [&] { return LoadFromSwap(0); });
    if (loaded != 0) return loaded;
    // A fresh extent: the old one stays with whoever shares it.
    mCurrent.flags &= uint8(~kEntryInSwap);
    const int32 rc = WithDescriptor(&mCurrent, [&] { return SaveToSwap(); });
    if (rc == 0) FreeEntryData(&mCurrent);
    return rc;
}

int32 CListMng::ReadEntry(FileHandle file, uint16* id)
{
    // The new record is built in mCurrent, so the caller's current entry is saved here and
    // restored on every way out.
    const StoreEntry saved = mCurrent;
    const int32 savedIndex = mCurrentIndex;
    auto restore = [&] {
        mCurrent = saved;
        mCurrentIndex = savedIndex;
    };

    InitEntry(&mCurrent);
    if (id) *id = mCurrent.id;
    uint8 head[kStoreEntrySize];
    const int32 e = ReadFileExact(file, head, kStoreEntrySize);
    int32 f = 0;
    if (e == 0) {
        StoreEntry stored;
        stored.Load(head);
        // Only the size and the owner's flags are taken from the stored header. Its id and offset
        // are ignored: the id belongs to another table, and the new entry already has one from
        // InitEntry.
        mCurrent.size = stored.size;
        mCurrent.flags = uint8((mCurrent.flags & ~kEntryOwnerFlags) | (stored.flags & kEntryOwnerFlags));
        f = WithDescriptor(&mCurrent, [&] { return ReadFromFile(file); });
    }
    if (e != 0 || f != 0) {
        FreeEntryData(&mCurrent);
        restore();
        return e + f;
    }
    const int32 at = mCount;
    if (!mBlock || !InsertRecord(at, mCurrent)) {
        FreeEntryData(&mCurrent);
        restore();
        return kStoreFileReadFailed;
    }
    mCurrentIndex = at;
    // The result is not passed on: if the save fails, UnloadCurrent keeps the block, and PutEntry
    // then records the entry as still in memory.
    UnloadCurrent();
    PutEntry(at, mCurrent);
    restore();
    return 0;
}

int32 CListMng::WriteEntry(FileHandle file, uint16 id)
{
    const StoreEntry saved = mCurrent;
    const int32 savedIndex = mCurrentIndex;
    if (LoadById(id, 0) != 0) {
        mCurrent = saved;
        mCurrentIndex = savedIndex;
        return 1;
    }
    int32 position = 0;
    int32 e = GetFilePos(file, &position);
    StoreEntry record = mCurrent;
    record.size = GetHandleSize(mCurrent.Handle());
    // The data follows its header directly: at file position 100 the header takes bytes 100 to 119
    // and the offset becomes 120.
    record.offset = position + kStoreEntrySize;
    StoreEntry stored = record;
    stored.data = 0; // a reference number means nothing in a file
    stored.spare[0] = stored.spare[1] = stored.spare[2] = 0;
    uint8 head[kStoreEntrySize];
    stored.Store(head);
    if (e == 0) e = WriteFileExact(file, head, kStoreEntrySize);
    // Uses record and not stored, because only record still has the reference to the block whose
    // bytes are written.
    const int32 f = WithDescriptor(&record, [&] { return WriteToFile(file); });
    UnloadCurrent();
    PutEntry(mCurrentIndex, mCurrent);
    mCurrent = saved;
    mCurrentIndex = savedIndex;
    return e + f;
}

bool CListMng::CopyEntriesFrom(CListMng* source, int32 first, int32 last, int32 destination)
{
    if (!source || last < first) return false;
    bool failed = false;
    for (int32 k = 0; first + k <= last; ++k) {
        MemoryHandle clone = nullptr;
        const bool loaded = source->LoadAt(first + k, 0) == 0;
        if (loaded) {
            // CloneHandle replaces only this local pointer, so the source entry keeps its own
            // block and the copy belongs to the new entry.
            clone = source->Current().Handle();
            if (CloneHandle(&clone) != 0) {
                clone = nullptr;
                failed = true;
            }
        } else {
            // The copy gets an empty entry in its place; the caller learns that it is not whole.
            failed = true;
        }
        StoreEntry original;
        source->GetEntry(first + k, &original);
        const uint16 id = InsertEntry(destination + k, clone, false);
        if (id == 0) {
            failed = true;
        } else {
            // InsertEntry gave the new entry its own id and state flags; only the owner's flags
            // come from the original. They are stored before UnloadById, which reloads the record
            // from the table.
            mCurrent.flags = uint8((mCurrent.flags & ~kEntryOwnerFlags) | (original.flags & kEntryOwnerFlags));
            PutEntry(mCurrentIndex, mCurrent);
            UnloadById(id);
        }
        // The source entry is unloaded as soon as it is copied, so a long range never needs all
        // its data in memory at once.
        if (loaded) source->UnloadById(original.id);
    }
    return failed;
}

int32 CListMng::ReadTable(FileHandle file, int32 position)
{
    // Only the list's own table block can be read into.
    if (!mBlock || mCurrent.Handle() != mBlock) return kStoreFileReadFailed;
    if (position != -1 && SetFilePos(file, kFromStart, position) != 0) return kStoreFileReadFailed;
    int32 rc = WithDescriptor(&mCurrent, [&] { return ReadFromFile(file); });
    // The read may have changed the size of the block, so the element count has to follow it
    // before any element is looked at.
    CountElements();
    if (rc == 0 && !ExtentsFitFile(file)) {
        // Writing one entry of such a table later would overwrite another's bytes.
        SetHandleSize(mBlock, 0);
        CountElements();
        rc = kStoreFileReadFailed;
    }
    // Continues numbering after the ids just read, so new entries do not repeat them.
    mIdCounter = GetMaxId();
    // Every entry now has only its stored copy, which the swap file holds at the same offset; the
    // owner's flags stay with it.
    for (int32 i = 0; i < mCount; ++i) {
        uint8* element = ElementAt(i);
        plat::StoreU32LE(element, 0);
        element[kFlagsOffset] = uint8(kEntryInSwap | (element[kFlagsOffset] & kEntryOwnerFlags));
    }
    return rc;
}

bool CListMng::ExtentsFitFile(FileHandle file) const
{
    int32 length = 0;
    if (GetFileLength(file, &length) != 0) return false;
    std::vector<std::pair<int32, int32>> extents;
    extents.reserve(size_t(mCount));
    for (int32 i = 0; i < mCount; ++i) {
        StoreEntry e;
        e.Load(ElementAt(i));
        if (e.size < 0 || e.offset < 0) return false;
        if (e.size == 0) continue; // holds no bytes
        // Added in 64 bits, since an offset near the int32 limit plus a size would wrap to a
        // negative value and pass the test.
        if (int64(e.offset) + e.size > length) return false;
        extents.emplace_back(e.offset, e.size);
    }
    // Once sorted by offset, comparing neighbours is enough to find an overlap. An extent at 100
    // of 50 bytes may be followed by one at 150, but not by one at 149.
    std::sort(extents.begin(), extents.end());
    for (size_t i = 1; i < extents.size(); ++i)
        if (int64(extents[i - 1].first) + extents[i - 1].second > extents[i].first) return false;
    return true;
}

int32 CListMng::WriteTable(FileHandle file, int32 position)
{
    if (position != -1 && SetFilePos(file, kFromStart, position) != 0) return kStoreFileWriteFailed;
    const int32 rc = WithDescriptor(&mCurrent, [&] { return WriteToFile(file); });
    // Copied after the write, so TableRecord returns the descriptor as WriteToFile left it, also
    // when the result is an error.
    mTableRecord = mCurrent;
    return rc;
}

bool CListMng::HasChangedEntries()
{
    for (int32 i = 0; i < mCount; ++i)
        if (ElementAt(i)[kFlagsOffset] & kEntryChanged) return true;
    return false;
}

void CListMng::PutFullEntry(int32 index, const void* buffer)
{
    if (index >= 0 && index < mCount && buffer) SetElement(index, buffer, mElementSize);
}

void CListMng::DescribeTable(int32 size)
{
    // mCurrentIndex is left alone, so mCurrent no longer matches the element it names; do not
    // write it back with PutEntry.
    mCurrent.data = DataRefOf(mBlock);
    mCurrent.size = size >= 0 ? size : mCount * mElementSize;
}
