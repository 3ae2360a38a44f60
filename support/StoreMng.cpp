/*
 * Carries the data block of one list entry between memory, the swap file and a document file. The
 * entry holds a reference number instead of a pointer, and the transfers turn it into a handle
 * when they need the bytes. They work on the entry last given to SetDescriptor, so that call comes
 * first. Flags decide whether a swap transfer is needed, while size and offset tell how many bytes
 * move and where they lie.
 */
#include "support/StoreMng.h"

#include "platform/ByteCodec.h"
#include "support/DataRef.h"
#include "support/TFileMng.h"

#include <cstring>

MemoryHandle StoreEntry::Handle() const { return DataRefHandle(data); }

void StoreEntry::DisposeData()
{
    // The handle is fetched first because it is looked up through the reference number, which the
    // next line drops.
    MemoryHandle h = Handle();
    DropDataRef(data);
    DisposeHandle(&h);
    data = 0;
}

void StoreEntry::Load(const uint8* bytes)
{
    data = plat::LoadU32LE(bytes);
    id = plat::LoadU16LE(bytes + 4);
    reserved = plat::LoadU16LE(bytes + 6);
    // The cast to signed turns a stored size of 0xFFFFFFFF into -1, which the n < 0 tests of the
    // transfers refuse.
    size = int32(plat::LoadU32LE(bytes + 8));
    offset = int32(plat::LoadU32LE(bytes + 12));
    flags = bytes[16];
    std::memcpy(spare, bytes + 17, 3);
}

void StoreEntry::Store(uint8* bytes) const
{
    plat::StoreU32LE(bytes, data);
    plat::StoreU16LE(bytes + 4, id);
    plat::StoreU16LE(bytes + 6, reserved);
    plat::StoreU32LE(bytes + 8, uint32(size));
    plat::StoreU32LE(bytes + 12, uint32(offset));
    bytes[16] = flags;
    std::memcpy(bytes + 17, spare, 3);
}

CStoreMng::CStoreMng(CTFileMng* swap) : mSwap(swap) {}

CStoreMng::~CStoreMng() = default;

int32 CStoreMng::GetHandleBytes() { return mDescriptor ? GetHandleSize(mDescriptor->Handle()) : 0; }

int32 CStoreMng::GetStoredSize() { return mDescriptor ? mDescriptor->size : 0; }

bool CStoreMng::EnsureHandle()
{
    // A missing entry counts as failure too, so callers treat true as "no block to use".
    if (!mDescriptor) return true;
    MemoryHandle h = mDescriptor->Handle();
    if (!h) {
        h = NewHandle(mDescriptor->size);
        if (!h) return true;
        mDescriptor->data = DataRefOf(h);
        return false;
    }
    if (GetHandleSize(h) != mDescriptor->size) return SetHandleSize(h, mDescriptor->size) != 0;
    return false;
}

int32 CStoreMng::SaveToSwap()
{
    if (!mSwap) return kStoreNoSwapManager;
    if (!mSwap->IsReady()) return kStoreNoSwapFile;
    if (!mDescriptor) return kStoreLookupFailed;
    StoreEntry& e = *mDescriptor;
    // An entry without a swap copy is written even when unchanged, because there would be nothing
    // to load it back from.
    if (!e.Has(kEntryInMemory) || (!e.Has(kEntryChanged) && e.Has(kEntryInSwap))) return 0;

    // a is the block's present size, b the size of the swap copy. With b = 100 at offset 400 and a
    // = 60, the data is rewritten at 400 and the 40 bytes from 460 are freed.
    const int32 a = GetHandleBytes();
    const int32 b = e.size;
    if (!e.Has(kEntryInSwap)) {
        e.flags |= kEntryChanged | kEntryInSwap;
        e.offset = mSwap->AllocExtent(a);
    } else if (a > b) {
        // Memory holds the newer data, so the old extent is given up before a larger one is
        // sought; its space, joined with free neighbours, can then serve again.
        mSwap->FreeExtent(e.offset, b);
        e.offset = mSwap->AllocExtent(a);
    } else if (a < b) {
        // A shrinking block is rewritten where it is; only its tail comes free.
        mSwap->FreeExtent(e.offset + a, b - a);
    }
    // WriteSwapData takes its byte count from the entry, so the size must be updated before the
    // call.
    e.size = a;
    const int32 rc = WriteSwapData(mSwap, e.offset);
    if (rc == 0) e.flags &= uint8(~kEntryChanged);
    else e.flags &= uint8(~kEntryInSwap); // the data stays in memory; nothing is lost
    return rc;
}

int32 CStoreMng::WriteSwapData(CTFileMng* swap, int32 offset)
{
    MemoryHandle h = mDescriptor ? mDescriptor->Handle() : nullptr;
    if (!h) return 0;
    if (!swap) return kStoreLookupFailed;
    const int32 n = mDescriptor->size;
    if (n < 0 || n > GetHandleSize(h)) return plat::kErrInvalidParameter;
    return swap->WriteAt(offset, n, HandleBytes(h));
}

int32 CStoreMng::LoadFromSwap(uint8 flags)
{
    if (!mSwap) return kStoreNoSwapManager;
    if (!mSwap->IsReady()) return kStoreNoSwapFile;
    if (!mDescriptor) return kStoreLookupFailed;
    StoreEntry& e = *mDescriptor;
    if (!e.Has(kEntryInMemory)) {
        if (!e.Has(kEntryInSwap)) return kStoreNothingToLoad;
        if (ReadSwapData(mSwap, e.offset) != 0) return kStoreLoadFailed;
        // Memory and swap copy now agree. The mark is cleared before the caller's flags are added,
        // so a kEntryChanged passed in survives.
        e.flags &= uint8(~kEntryChanged);
        e.flags |= kEntryInMemory;
    }
    e.flags |= flags;
    return 0;
}

int32 CStoreMng::ReadSwapData(CTFileMng* swap, int32 offset)
{
    if (!mDescriptor || !swap) return kStoreLoadFailed;
    // Sizes and offsets may come from a document file: they must lie inside the swap file
    // before anything is allocated for them.
    const int32 n = mDescriptor->size;
    // The sum is taken in 64 bits: offset 2000000000 plus size 500000000 would overflow 32.
    if (n < 0 || offset < 0 || int64(offset) + n > int64(swap->GetLength())) return kStoreLoadFailed;
    if (EnsureHandle() || swap->ReadAt(offset, n, HandleBytes(mDescriptor->Handle())) != 0) {
        mDescriptor->DisposeData();
        return kStoreLoadFailed;
    }
    return 0;
}

int32 CStoreMng::ReadFromFile(FileHandle file)
{
    if (!mDescriptor) return kStoreFileReadFailed;
    const int32 n = mDescriptor->size;
    int32 position = 0;
    int32 length = 0;
    // With a length of 1000 and a position of 900, a size of 120 is refused because 100 bytes
    // remain.
    if (n < 0 || GetFilePos(file, &position) != 0 || GetFileLength(file, &length) != 0 ||
        int64(n) > int64(length) - position)
        return kStoreFileReadFailed;
    if (EnsureHandle()) return kStoreFileReadFailed;
    return ReadFileExact(file, HandleBytes(mDescriptor->Handle()), n) == 0 ? 0 : kStoreFileReadFailed;
}

int32 CStoreMng::WriteToFile(FileHandle file)
{
    if (!mDescriptor) return kStoreFileWriteFailed;
    int32 position = 0;
    if (GetFilePos(file, &position) != 0) return kStoreFileWriteFailed;
    // The swap copy is located by this same field, so a swap offset that is still needed must be
    // kept elsewhere before this call.
    mDescriptor->offset = position;
    MemoryHandle h = mDescriptor->Handle();
    if (!h) {
        mDescriptor->size = 0;
        return 0;
    }
    const int32 n = mDescriptor->size;
    if (n < 0 || n > GetHandleSize(h)) return kStoreFileWriteFailed;
    return WriteFileExact(file, HandleBytes(h), n) == 0 ? 0 : kStoreFileWriteFailed;
}

void CStoreMng::ReleaseSwap()
{
    if (!mDescriptor) return;
    // Only space the swap file really holds comes back; a damaged table may claim more.
    const StoreEntry& e = *mDescriptor;
    if (e.Has(kEntryInSwap) && mSwap && e.offset >= 0 && e.size > 0 && int64(e.offset) + e.size <= mSwap->GetLength())
        mSwap->FreeExtent(e.offset, e.size);
    mDescriptor->flags &= uint8(~kEntryInSwap);
}
