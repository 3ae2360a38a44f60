#pragma once
// CTFileMng: a label document's (or the clipboard's) temporary swap file. List entries and
// pictures that are not in memory live in it; its space is handed out like a heap, from a
// sorted list of free extents (best fit, neighbours merged when extents come back) or else from
// the end of the file, which grows when the caller writes there. Allocated space is recorded by
// its owner, not here.
//
// The file is created with a unique "PML" name in the owner's folder (or the system's temporary
// folder) and its name is removed at once, so it disappears when it is closed, also when the
// program is killed. The name is kept: the free-space checks measure the disk through it.
#include "platform/Types.h"
#include "support/BaseArray.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"

// One element of the free list.
struct SwapExtent {
    int32 offset;
    int32 size; // at least 1
};

class CTFileMng : public CBaseArray {
public:
    // Free bytes of the disk that holds a path (GetFreeDiskBytes); tests put in their own.
    using FreeSpaceProbe = double (*)(const char* path);

    CTFileMng();
    // Closes the file, which removes it.
    ~CTFileMng() override;

    // Creates the swap file in the folder of the PathSpec (its drive and directory), else in the
    // system's temporary folder; 0, or the error after the alert "Can't create temporary file.".
    int32 CreateSwapFile(const PathSpec* folder);
    bool IsReady() const { return mState == 0; }
    // The file's length; 0 without a file.
    int32 GetLength();
    // True when the swap file's disk has more than n bytes free.
    bool HasFreeSpace(double n);

    // True on failure: no file, offset -1 or a positioning error.
    bool Seek(int32 offset);
    // The current position; -1 without a file or on error.
    int32 GetPosition();
    // n bytes at the offset: 1 without a file or for offset -1, else 0 or the error (38 short).
    [[nodiscard]] int32 ReadAt(int32 offset, int32 n, void* buffer);
    // 1 without a file or for offset -1, else 0 or the error (39 short).
    [[nodiscard]] int32 WriteAt(int32 offset, int32 n, const void* buffer);

    // The offset of n bytes of swap space, or -1 for a negative n or when there is no room (the
    // disk-full alert is shown once until an allocation at the end of the file succeeds again).
    int32 AllocExtent(int32 n);
    // Gives an extent back; nothing for a size below 1. Only the part inside the file is kept
    // (an extent taken at the end and never written holds no bytes of the file).
    void FreeExtent(int32 offset, int32 size);
    // The index of the smallest free extent of at least n bytes (the lowest offset among equals);
    // -1 when none fits.
    int32 FindBestFit(int32 n);
    // Joins free extents that touch.
    void MergeFreeExtents();
    // Allocates room for the handle's bytes and writes them there: the offset, or -1. The size
    // is the handle's size (0 for a null handle).
    [[nodiscard]] int32 WriteHandle(MemoryHandle h, int32* size);
    // 1 truncates the file, 2 empties the free list, 3 both; 1 without a file, else the
    // truncation's result.
    int32 Reset(int16 mode);

    FileHandle Handle() const { return mHandle; }
    const PathSpec& Spec() const { return mSpec; }
    SwapExtent ExtentAt(int32 index) const;
    bool DiskWarningArmed() const { return mDiskWarningArmed; }
    void SetFreeSpaceProbe(FreeSpaceProbe probe) { mFreeSpace = probe ? probe : &GetFreeDiskBytes; }

private:
    int32 TryCreateIn(const std::string& folder);
    double FreeBytes();
    void PutExtent(int32 index, const SwapExtent& extent);

    uint8 mState = 255;
    PathSpec mSpec;
    FileHandle mHandle = kInvalidFileHandle;
    bool mDiskWarningArmed = true;
    FreeSpaceProbe mFreeSpace = &GetFreeDiskBytes;
};
