#pragma once
// StoreEntry: the 20-byte head of every swappable list element, and CStoreMng, which moves the
// data of one such entry between memory, the swap file and a document file.
//
// In a list's table an entry is kept in its stored form, little-endian:
//   0  4  data: reference number of the entry's data while it is in memory (support/DataRef.h),
//         else 0; it means nothing in a file
//   4  2  id, unique in its list, 1 to 65535 (0: none)
//   6  2  reserved
//   8  4  size of the data as last saved or read
//  12  4  offset of the saved data (in the swap file while kEntryInSwap is set)
//  16  1  flags
//  17  3  spare
#include "platform/Types.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"

class CTFileMng;

inline constexpr int32 kStoreEntrySize = 20;

// Entry flags.
inline constexpr uint8 kEntryInMemory = 0x01;
inline constexpr uint8 kEntryChanged = 0x02;
inline constexpr uint8 kEntryInSwap = 0x04;
inline constexpr uint8 kEntryMark = 0x08;
inline constexpr uint8 kEntryOwnerFlags = 0xE0; // the owner's; reading and copying keep them

// Results of the store operations besides 0 and the file errors.
inline constexpr int32 kStoreLookupFailed = 1;
inline constexpr int32 kStoreNothingToLoad = 103;
inline constexpr int32 kStoreLoadFailed = 104;
inline constexpr int32 kStoreFileWriteFailed = 105;
inline constexpr int32 kStoreFileReadFailed = 106;
inline constexpr int32 kStoreNoSwapFile = 111;
inline constexpr int32 kStoreNoSwapManager = 112;

struct StoreEntry {
    uint32 data = 0;
    uint16 id = 0;
    uint16 reserved = 0;
    int32 size = 0;
    int32 offset = 0;
    uint8 flags = 0;
    uint8 spare[3] = {0, 0, 0};

    // The data block the entry refers to, or null.
    MemoryHandle Handle() const;
    // Drops the data's reference number, disposes its block and forgets it (the flags stay).
    void DisposeData();
    bool Has(uint8 flag) const { return (flags & flag) != 0; }

    // The stored form: kStoreEntrySize bytes.
    void Load(const uint8* bytes);
    void Store(uint8* bytes) const;
};

class CStoreMng {
public:
    explicit CStoreMng(CTFileMng* swap);
    virtual ~CStoreMng();
    CStoreMng(const CStoreMng&) = delete;
    CStoreMng& operator=(const CStoreMng&) = delete;

    // The entry the operations below work on; the list sets it around each call.
    void SetDescriptor(StoreEntry* entry) { mDescriptor = entry; }
    StoreEntry* Descriptor() const { return mDescriptor; }
    CTFileMng* SwapFile() const { return mSwap; }

    // The present size of the entry's data block; 0 without one.
    virtual int32 GetHandleBytes();
    virtual int32 GetStoredSize();
    // Makes the block exist with exactly the entry's size; true when memory runs out.
    virtual bool EnsureHandle();
    // Writes the data to the swap file when it has no current copy there: 0, 111, 112 or the
    // write's result. On failure the data stays in memory and the entry has no swap copy.
    virtual int32 SaveToSwap();
    // Writes size bytes of the block at the offset; 0 without a block.
    virtual int32 WriteSwapData(CTFileMng* swap, int32 offset);
    // Brings the data in from its swap copy when it is not in memory and adds the flags: 0, 103,
    // 104, 111 or 112. A failed load leaves the swap copy as it was.
    virtual int32 LoadFromSwap(uint8 flags);
    // Reads size bytes at the offset into the block: 0, or 104 with the block disposed.
    virtual int32 ReadSwapData(CTFileMng* swap, int32 offset);
    virtual int32 ReadTable(FileHandle file, int32 position) = 0;
    virtual int32 WriteTable(FileHandle file, int32 position) = 0;
    // Reads size bytes at the file's position into the block: 0, or 106 (also when the file does
    // not hold that many bytes more; nothing is allocated then).
    virtual int32 ReadFromFile(FileHandle file);
    // Records the file's position as the entry's offset and writes size bytes of the block
    // there: 0 or 105. Without a block the size becomes 0.
    virtual int32 WriteToFile(FileHandle file);
    // Gives the swap extent back when the entry has one.
    virtual void ReleaseSwap();

protected:
    StoreEntry* mDescriptor = nullptr;
    CTFileMng* mSwap;
};
