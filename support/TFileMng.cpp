#include "support/TFileMng.h"

#include "platform/FileIo.h"
#include "support/AlertMessages.h"

#include <QDir>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr int32 kMsgCannotCreateSwap = 7; // group 450
constexpr int32 kMsgDiskFull = 6;         // group 450

} // namespace

CTFileMng::CTFileMng() : CBaseArray(int32(sizeof(SwapExtent))) { ClearPathSpec(&mSpec); }

CTFileMng::~CTFileMng()
{
    // The name was removed when the file was made, so closing is all it takes; deleting by name
    // could remove another file that has taken the name since.
    CloseFileHandle(mHandle);
    mHandle = kInvalidFileHandle;
}

int32 CTFileMng::TryCreateIn(const std::string& folder)
{
    FileHandle h = kInvalidFileHandle;
    std::string path;
    int32 rc = plat::CreateUniqueFile(folder, "PML", h, path);
    if (rc != plat::kErrNone) return rc;
    PathSpec spec;
    rc = MakePathSpec(path.c_str(), &spec);
    if (rc == plat::kErrNone) {
        char full[kFullPathBufferSize];
        if (MakeFullPath(&spec, full) != 0) rc = plat::kErrFilenameTooLong;
    }
    plat::DeletePath(path);
    if (rc != plat::kErrNone) {
        plat::CloseFile(h);
        return rc;
    }
    mSpec = spec;
    mHandle = h;
    return plat::kErrNone;
}

int32 CTFileMng::CreateSwapFile(const PathSpec* folder)
{
    mState = 0;
    int32 rc = TryCreateIn(PathSpecFolder(folder));
    if (rc != plat::kErrNone) {
        // An empty answer means the system has no usable temporary folder.
        std::string temp;
        const QString system = QDir::tempPath();
        if (!system.isEmpty() && plat::PathFromQString(system, temp)) {
            if (!temp.empty() && temp.back() != '/') temp.push_back('/');
            rc = TryCreateIn(temp);
        }
    }
    if (rc != plat::kErrNone) ShowErrorAlertString(kMsgGroupFiles, kMsgCannotCreateSwap, rc);
    return rc;
}

int32 CTFileMng::GetLength()
{
    int32 length = 0;
    if (mHandle == kInvalidFileHandle) return 0;
    (void)GetFileLength(mHandle, &length); // 0 on error, as without a file
    return length;
}

double CTFileMng::FreeBytes()
{
    char path[kFullPathBufferSize];
    (void)MakeFullPath(&mSpec, path); // a path too long is empty, and the probe answers 0 free
    return mFreeSpace(path);
}

bool CTFileMng::HasFreeSpace(double n) { return FreeBytes() > n; }

bool CTFileMng::Seek(int32 offset)
{
    if (mHandle == kInvalidFileHandle || offset == -1) return true;
    const int32 rc = SetFilePos(mHandle, kFromStart, offset);
    return rc != plat::kErrNone && rc != plat::kErrHandleEof;
}

int32 CTFileMng::GetPosition()
{
    if (mHandle == kInvalidFileHandle) return -1;
    int32 position = 0;
    return GetFilePos(mHandle, &position) == plat::kErrNone ? position : -1;
}

int32 CTFileMng::ReadAt(int32 offset, int32 n, void* buffer)
{
    if (mHandle == kInvalidFileHandle || offset == -1) return 1;
    return ReadFileAt(mHandle, offset, buffer, n);
}

int32 CTFileMng::WriteAt(int32 offset, int32 n, const void* buffer)
{
    if (mHandle == kInvalidFileHandle || offset == -1) return 1;
    return WriteFileAt(mHandle, offset, buffer, n);
}

SwapExtent CTFileMng::ExtentAt(int32 index) const
{
    SwapExtent e{0, 0};
    if (index >= 0 && index < mCount) GetElement(index, &e, int32(sizeof e));
    return e;
}

void CTFileMng::PutExtent(int32 index, const SwapExtent& extent) { SetElement(index, &extent, int32(sizeof extent)); }

int32 CTFileMng::FindBestFit(int32 n)
{
    int32 best = -1;
    int32 bestSize = 0;
    for (int32 i = 0; i < mCount; ++i) {
        const SwapExtent e = ExtentAt(i);
        if (e.size >= n && (best < 0 || e.size < bestSize)) {
            best = i;
            bestSize = e.size;
        }
    }
    return best;
}

int32 CTFileMng::AllocExtent(int32 n)
{
    if (n < 0) return -1;
    const int32 i = FindBestFit(n);
    if (i >= 0) {
        SwapExtent e = ExtentAt(i);
        const int32 offset = e.offset;
        if (n < e.size) {
            e.offset += n;
            e.size -= n;
            PutExtent(i, e);
        } else {
            RemoveElement(i);
        }
        return offset;
    }
    if (FreeBytes() < double(n)) {
        if (mDiskWarningArmed) ShowErrorAlertString(kMsgGroupFiles, kMsgDiskFull, 0);
        mDiskWarningArmed = false;
        return -1;
    }
    const int32 length = GetLength();
    // Offsets are 32-bit: space beyond them cannot be handed out.
    if (n > 0 && length > INT32_MAX - n) return -1;
    mDiskWarningArmed = true;
    return length;
}

void CTFileMng::FreeExtent(int32 offset, int32 size)
{
    // Space outside the 32-bit offsets was never handed out, and space at or past the end of
    // the file is handed out from the end anyway: kept on the list it would be given twice.
    if (size < 1 || offset < 0 || int64(offset) + size > INT32_MAX) return;
    const int32 length = GetLength();
    if (offset >= length) return;
    if (size > length - offset) size = length - offset;
    int32 at = mCount;
    for (int32 i = 0; i < mCount; ++i) {
        if (ExtentAt(i).offset > offset) {
            at = i;
            break;
        }
    }
    const SwapExtent e{offset, size};
    if (InsertElement(at, &e) != 0) return; // the space is lost to this file, nothing else
    MergeFreeExtents();
}

void CTFileMng::MergeFreeExtents()
{
    for (int32 j = 0; j + 1 < mCount; ++j) {
        SwapExtent e = ExtentAt(j);
        bool merged = false;
        while (j + 1 < mCount) {
            const SwapExtent next = ExtentAt(j + 1);
            const int64 end = int64(e.offset) + e.size;
            if (end < next.offset) break;
            // Touching extents join; overlapping ones (given back twice, or from a damaged
            // document's table) become their union, so no byte is ever on the list twice.
            e.size = int32(std::max(end, int64(next.offset) + next.size) - e.offset);
            RemoveElement(j + 1);
            merged = true;
        }
        if (merged) PutExtent(j, e);
    }
}

int32 CTFileMng::WriteHandle(MemoryHandle h, int32* size)
{
    if (size) *size = 0;
    if (!h) return -1;
    const int32 n = GetHandleSize(h);
    if (size) *size = n;
    const int32 offset = AllocExtent(n);
    if (mHandle == kInvalidFileHandle || offset == -1) return -1;
    if (WriteAt(offset, n, HandleBytes(h)) != 0) return -1;
    return offset;
}

int32 CTFileMng::Reset(int16 mode)
{
    if (mode == 2 || mode == 3) RemoveElements(0, mCount);
    if (mHandle == kInvalidFileHandle) return 1;
    if (mode == 1 || mode == 3) return SetFileLength(mHandle, 0);
    return 0;
}
