#include "platform/FileIo.h"

#include "platform/Cp1252.h"
#include "platform/FileFaults.h"
#include "platform/WinErrors.h"

#include <QList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace plat {
namespace {

// The folder part of a native path ("" for a bare name).
std::string ParentOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    if (slash == 0) return std::string("/");
    return path.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The resolved folder a path lies in (or the path itself when it is a folder that exists), with a
// trailing '/'; empty when it cannot be resolved.
std::string ResolvedFolderOf(const std::string& native)
{
    char resolved[PATH_MAX];
    if (IsFolder(native) && ::realpath(native.c_str(), resolved)) return std::string(resolved) + "/";
    const std::string parent = ParentOf(native);
    if (!::realpath(parent.empty() ? "." : parent.c_str(), resolved)) return std::string();
    std::string folder(resolved);
    if (folder.back() != '/') folder.push_back('/');
    return folder;
}

// A read or write on a descriptor opened the other way fails with EBADF; Windows calls that
// access denied and keeps "invalid handle" for a handle that is not open at all.
int32 TransferError(FileHandle handle, int error, bool reading)
{
    if (error == EBADF && ::fcntl(handle, F_GETFL) != -1) return kErrAccessDenied;
    if (error == EIO) return reading ? kErrReadFault : kErrWriteFault;
    return ErrorFromErrno(error);
}

// Takes the exclusive (or shared) lock of an open descriptor. File systems without locks let the
// open go on.
int32 LockDescriptor(int fd, int operation)
{
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return kErrSharingViolation;
        if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return kErrNone;
        return ErrorFromErrno(errno);
    }
    return kErrNone;
}

int32 LockExclusive(int fd) { return LockDescriptor(fd, LOCK_EX); }

// Descriptor 0 is never handed out: callers take 0 for "no handle".
int KeepAwayFromZero(int fd)
{
    if (fd != 0) return fd;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

// Empties a file opened read-only through a second, write-only descriptor of the same file.
int32 TruncateReadOnly(int fd, const std::string& native)
{
    int wfd;
    do {
        wfd = ::open(native.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (wfd < 0 && errno == EINTR);
    if (wfd < 0) return ErrorFromErrno(errno, native.c_str());
    struct stat a, b;
    int32 rc = kErrNone;
    if (::fstat(fd, &a) != 0 || ::fstat(wfd, &b) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino)
        rc = kErrSharingViolation; // the name now points at another file
    else if (::ftruncate(wfd, 0) != 0)
        rc = ErrorFromErrno(errno);
    ::close(wfd);
    return rc;
}

} // namespace

int32 ErrorFromErrno(int error, const char* nativePath)
{
    switch (error) {
    case 0: return kErrNone;
    case ENOENT:
        if (nativePath && !IsFolder(ParentOf(nativePath))) return kErrPathNotFound;
        return kErrFileNotFound;
    case ENOTDIR:
    case ELOOP: return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return kErrAccessDenied;
    case EBADF: return kErrInvalidHandle;
    case EROFS: return kErrWriteProtect;
    case EIO: return kErrWriteFault;
    case ENOSPC:
    case EDQUOT: return kErrHandleDiskFull;
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY: return kErrSharingViolation;
    case ENAMETOOLONG: return kErrFilenameTooLong;
    case EEXIST: return kErrFileExists;
    case EINVAL: return kErrInvalidParameter;
    case EMFILE:
    case ENFILE: return kErrTooManyOpenFiles;
    case ENOMEM: return kErrNotEnoughMemory;
    case EFBIG:
    case EOVERFLOW: return kErrFileTooLarge;
    default: return kErrGeneralFailure;
    }
}

std::string ToNativePath(std::string_view path) { return Cp1252ToUtf8(path); }

QString PathToQString(std::string_view path) { return FromCp1252(path); }

bool PathFromQString(const QString& name, std::string& path)
{
    path.clear();
    std::string out;
    out.reserve(size_t(name.size()));
    for (char32_t cp : name.toUcs4()) {
        uint8 b;
        if (!UnicodeToCp1252(cp, b)) return false;
        out.push_back(char(b));
    }
    path = std::move(out);
    return true;
}

namespace {

int32 OpenLocked(std::string_view path, uint8 access, FileCreation how, int lock, FileHandle& handle)
{
    handle = kInvalidFileHandle;
    const std::string native = ToNativePath(path);
    if (native.empty()) return kErrPathNotFound;
    if (native.find('\0') != std::string::npos) return kErrInvalidParameter;

    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK; // never wait on a pipe's other end
    flags |= access == kAccessWrite ? O_WRONLY : access == kAccessReadWrite ? O_RDWR : O_RDONLY;
    if (how != FileCreation::OpenExisting) flags |= O_CREAT;
    if (const int32 readOnly = ReadOnlyFolderError(native)) {
        struct stat existing;
        const bool creates = how == FileCreation::CreateAlways ||
                             (how == FileCreation::OpenAlways && ::stat(native.c_str(), &existing) != 0);
        if ((flags & O_ACCMODE) != O_RDONLY || creates) return readOnly;
    }

    int fd;
    do {
        fd = ::open(native.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return ErrorFromErrno(errno, native.c_str());
    fd = KeepAwayFromZero(fd);
    if (fd < 0) return ErrorFromErrno(errno);

    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int32 rc = ErrorFromErrno(errno);
        ::close(fd);
        return rc;
    }
    if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode)) {
        ::close(fd);
        return kErrAccessDenied;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    int32 rc = LockDescriptor(fd, lock);
    if (rc == kErrNone && how == FileCreation::CreateAlways && S_ISREG(st.st_mode) && st.st_size != 0) {
        if ((flags & O_ACCMODE) == O_RDONLY)
            rc = TruncateReadOnly(fd, native);
        else if (::ftruncate(fd, 0) != 0)
            rc = ErrorFromErrno(errno);
    }
    if (rc != kErrNone) {
        ::close(fd);
        return rc;
    }
    handle = fd;
    return kErrNone;
}

} // namespace

int32 OpenFile(std::string_view path, uint8 access, FileCreation how, FileHandle& handle)
{
    return OpenLocked(path, access, how, LOCK_EX, handle);
}

int32 OpenFileShared(std::string_view path, FileHandle& handle)
{
    return OpenLocked(path, kAccessRead, FileCreation::OpenExisting, LOCK_SH, handle);
}

int32 ShareFileLock(FileHandle handle)
{
    if (handle == kInvalidFileHandle || handle == 0) return kErrInvalidHandle;
    return LockDescriptor(handle, LOCK_SH);
}

int32 CloseFile(FileHandle handle)
{
    if (handle == kInvalidFileHandle || handle == 0) return kErrNone;
    if (::close(handle) != 0 && errno != EINTR) return ErrorFromErrno(errno);
    return kErrNone;
}

namespace {

// Repeats a transfer until n bytes have moved: move(done) moves some of the rest and answers what
// the system call answered. A read ends at the end of the file; a write that moves nothing finds
// the disk full.
template <typename Move>
int32 TransferAll(FileHandle handle, int32 n, int32& done, bool reading, Move move)
{
    done = 0;
    if (handle == kInvalidFileHandle || handle == 0) return kErrInvalidHandle;
    if (const int32 rc = InjectedFileFault(reading ? FileOperation::Read : FileOperation::Write)) return rc;
    while (done < n) {
        const ssize_t moved = move(done);
        if (moved < 0) {
            if (errno == EINTR) continue;
            return TransferError(handle, errno, reading);
        }
        if (moved == 0) return reading ? kErrNone : kErrHandleDiskFull;
        done += int32(moved);
    }
    return kErrNone;
}

// What ScopedFullDisk holds full: one file (by its device and inode) or every file of a folder,
// with the bytes the disk still takes.
struct FullSpot {
    const ScopedFullDisk* owner;
    uint64 device;
    uint64 inode;
    std::string folder; // resolved, with a trailing '/'; empty for one file
    int64 room;
};
std::mutex fullSpotsLock;
std::vector<FullSpot> fullSpots;
std::atomic<int> fullSpotCount{0};

// The folder a descriptor's file lies in, resolved, with a trailing '/'.
std::string FolderOfDescriptor(FileHandle handle)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", int(handle));
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return std::string();
    std::string path(target, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The spot that holds the open file full (null when none), with the file's size; the lock held.
FullSpot* FullSpotOf(FileHandle handle, int64* size)
{
    struct stat st;
    if (fullSpots.empty() || ::fstat(handle, &st) != 0) return nullptr;
    *size = int64(st.st_size);
    std::string folder;
    for (FullSpot& spot : fullSpots) {
        if (spot.folder.empty()) {
            if (spot.device == uint64(st.st_dev) && spot.inode == uint64(st.st_ino)) return &spot;
            continue;
        }
        if (folder.empty()) folder = FolderOfDescriptor(handle);
        if (!folder.empty() && folder.compare(0, spot.folder.size(), spot.folder) == 0) return &spot;
    }
    return nullptr;
}

// How many of the n bytes a write at `offset` may move on a disk a ScopedFullDisk holds: all of
// them (-1) when none holds the file or its room takes the growth, which the room then loses;
// otherwise what lies inside the file's length and what the room still takes, which a real disk
// writes before it runs out.
int64 FullDiskAllows(FileHandle handle, int64 offset, int64 n)
{
    if (fullSpotCount.load(std::memory_order_relaxed) == 0) return -1;
    const std::lock_guard<std::mutex> hold(fullSpotsLock);
    int64 size = 0;
    FullSpot* spot = FullSpotOf(handle, &size);
    if (!spot || offset + n <= size) return -1;
    const int64 growth = offset + n - std::max(size, offset);
    if (growth <= spot->room) {
        spot->room -= growth;
        return -1;
    }
    const int64 allowed = std::clamp<int64>(size + spot->room - offset, 0, n);
    spot->room = 0;
    return allowed;
}

// Whether a ScopedFullDisk refuses a file a length of `length` (also room reserved to it).
bool FullDiskRefusesLength(FileHandle handle, int64 length, bool consume)
{
    if (fullSpotCount.load(std::memory_order_relaxed) == 0) return false;
    const std::lock_guard<std::mutex> hold(fullSpotsLock);
    int64 size = 0;
    FullSpot* spot = FullSpotOf(handle, &size);
    if (!spot || length <= size) return false;
    if (length - size > spot->room) return true;
    if (consume) spot->room -= length - size;
    return false;
}

// The room a ScopedFullDisk leaves the disk of a (native) path, or -1 when none holds it.
int64 FullDiskRoomAt(const std::string& native)
{
    if (fullSpotCount.load(std::memory_order_relaxed) == 0) return -1;
    const std::lock_guard<std::mutex> hold(fullSpotsLock);
    struct stat st;
    const bool stated = ::stat(native.c_str(), &st) == 0;
    const std::string folder = ResolvedFolderOf(native);
    for (const FullSpot& spot : fullSpots) {
        if (spot.folder.empty()) {
            if (stated && spot.device == uint64(st.st_dev) && spot.inode == uint64(st.st_ino)) return spot.room;
        } else if (folder.compare(0, spot.folder.size(), spot.folder) == 0) {
            return spot.room;
        }
    }
    return -1;
}

} // namespace

ScopedFullDisk::ScopedFullDisk(std::string_view path, int64 room)
{
    const std::string native = ToNativePath(path);
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) return;
    FullSpot spot{this, uint64(st.st_dev), uint64(st.st_ino), std::string(), std::max<int64>(room, 0)};
    if (S_ISDIR(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(native.c_str(), resolved)) return;
        spot.folder = std::string(resolved) + "/";
    }
    const std::lock_guard<std::mutex> hold(fullSpotsLock);
    fullSpots.push_back(std::move(spot));
    ++fullSpotCount;
}

ScopedFullDisk::~ScopedFullDisk()
{
    const std::lock_guard<std::mutex> hold(fullSpotsLock);
    const auto it =
        std::find_if(fullSpots.begin(), fullSpots.end(), [&](const FullSpot& f) { return f.owner == this; });
    if (it == fullSpots.end()) return;
    fullSpots.erase(it);
    --fullSpotCount;
}

namespace {

struct ReadOnlyFolder {
    std::string folder; // resolved, with a trailing '/'
    int32 error;
};
std::mutex readOnlyFoldersLock;
std::vector<ReadOnlyFolder> readOnlyFolders;
std::atomic<int> readOnlyFolderCount{0};

} // namespace

ScopedReadOnlyFolder::ScopedReadOnlyFolder(std::string_view path, int32 error)
{
    std::string native = ToNativePath(path);
    if (!native.empty() && native.back() != '/') native.push_back('/');
    folder_ = ResolvedFolderOf(native);
    if (folder_.empty()) return;
    const std::lock_guard<std::mutex> hold(readOnlyFoldersLock);
    readOnlyFolders.push_back({folder_, error});
    ++readOnlyFolderCount;
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder()
{
    if (folder_.empty()) return;
    const std::lock_guard<std::mutex> hold(readOnlyFoldersLock);
    const auto it = std::find_if(readOnlyFolders.begin(), readOnlyFolders.end(),
                                 [&](const ReadOnlyFolder& f) { return f.folder == folder_; });
    if (it != readOnlyFolders.end()) readOnlyFolders.erase(it);
    --readOnlyFolderCount;
}

int32 ReadOnlyFolderError(const std::string& nativePath)
{
    if (readOnlyFolderCount.load(std::memory_order_relaxed) == 0) return kErrNone;
    const std::string folder = ResolvedFolderOf(nativePath);
    const std::lock_guard<std::mutex> hold(readOnlyFoldersLock);
    for (const ReadOnlyFolder& f : readOnlyFolders)
        if (folder.compare(0, f.folder.size(), f.folder) == 0) return f.error;
    return kErrNone;
}


int32 ReadFile(FileHandle handle, void* buffer, int32 n, int32& done)
{
    auto* p = static_cast<uint8*>(buffer);
    return TransferAll(handle, n, done, true, [&](int32 at) { return ::read(handle, p + at, size_t(n - at)); });
}

namespace {

// A write that begins inside a file and ends past its end first asks the disk for its growth,
// keeping the file's length: a disk that cannot take it fails the write before a byte of the
// file is written over (a real disk would write the part inside and stop in the new one, leaving
// a record or a block header half new). File systems that reserve nothing let the write go on.
int32 ReserveGrowth(FileHandle handle, int64 offset, int64 n)
{
    struct stat st;
    if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode) || offset >= int64(st.st_size) ||
        offset + n <= int64(st.st_size))
        return kErrNone;
    if (FullDiskRefusesLength(handle, offset + n, false)) return kErrHandleDiskFull;
    const off_t from = st.st_size;
    while (::fallocate(handle, FALLOC_FL_KEEP_SIZE, from, off_t(offset + n) - from) != 0) {
        if (errno == EINTR) continue;
        if (errno == ENOSPC || errno == EDQUOT) return kErrHandleDiskFull;
        break;
    }
    return kErrNone;
}

// A write of n bytes at `offset`: the growth reserved first, and on a disk a ScopedFullDisk holds
// only what it allows, after which the disk is full. move(done) moves some of the bytes from done
// up to `upto`, which this sets.
template <typename Move>
int32 WriteChecked(FileHandle handle, int64 offset, int32 n, int32& done, int32& upto, Move move)
{
    done = 0;
    upto = n;
    if (n > 0 && handle != kInvalidFileHandle && handle != 0) {
        if (const int32 rc = ReserveGrowth(handle, offset, n)) return rc;
        if (const int64 allowed = FullDiskAllows(handle, offset, n); allowed >= 0) {
            upto = int32(allowed);
            const int32 rc = TransferAll(handle, upto, done, false, move);
            return rc != kErrNone ? rc : kErrHandleDiskFull;
        }
    }
    return TransferAll(handle, n, done, false, move);
}

} // namespace

int32 WriteFile(FileHandle handle, const void* buffer, int32 n, int32& done)
{
    const auto* p = static_cast<const uint8*>(buffer);
    int32 upto = n;
    const auto move = [&](int32 at) { return ::write(handle, p + at, size_t(upto - at)); };
    const off_t position = n > 0 && handle != kInvalidFileHandle && handle != 0 ? ::lseek(handle, 0, SEEK_CUR) : 0;
    // A descriptor that keeps no position (a pipe, a terminal) grows nothing in place.
    if (position < 0) return TransferAll(handle, n, done, false, move);
    return WriteChecked(handle, int64(position), n, done, upto, move);
}

int32 ReadAt(FileHandle handle, int64 offset, void* buffer, int32 n, int32& done)
{
    done = 0;
    if (offset < 0) return kErrNegativeSeek;
    auto* p = static_cast<uint8*>(buffer);
    return TransferAll(handle, n, done, true,
                       [&](int32 at) { return ::pread(handle, p + at, size_t(n - at), off_t(offset + at)); });
}

int32 WriteAt(FileHandle handle, int64 offset, const void* buffer, int32 n, int32& done)
{
    done = 0;
    if (offset < 0) return kErrNegativeSeek;
    const auto* p = static_cast<const uint8*>(buffer);
    int32 upto = n;
    return WriteChecked(handle, offset, n, done, upto,
                        [&](int32 at) { return ::pwrite(handle, p + at, size_t(upto - at), off_t(offset + at)); });
}

int32 SeekFile(FileHandle handle, int64 offset, SeekFrom from, int64* newPosition)
{
    if (handle == kInvalidFileHandle || handle == 0) return kErrInvalidHandle;
    int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::End ? SEEK_END : SEEK_CUR;
    if (whence != SEEK_SET) {
        off_t base = from == SeekFrom::End ? 0 : ::lseek(handle, 0, SEEK_CUR);
        if (from == SeekFrom::End) {
            struct stat st;
            if (::fstat(handle, &st) != 0) return ErrorFromErrno(errno);
            base = st.st_size;
        }
        if (base < 0) return ErrorFromErrno(errno);
        if (int64(base) + offset < 0) return kErrNegativeSeek;
    } else if (offset < 0) {
        return kErrNegativeSeek;
    }
    off_t pos = ::lseek(handle, off_t(offset), whence);
    if (pos < 0) return ErrorFromErrno(errno);
    if (newPosition) *newPosition = int64(pos);
    return kErrNone;
}

int32 FileSize(FileHandle handle, int64& size)
{
    size = 0;
    if (handle == kInvalidFileHandle || handle == 0) return kErrInvalidHandle;
    struct stat st;
    if (::fstat(handle, &st) != 0) return ErrorFromErrno(errno);
    size = int64(st.st_size);
    return kErrNone;
}

int32 TruncateFile(FileHandle handle, int64 length)
{
    if (handle == kInvalidFileHandle || handle == 0) return kErrInvalidHandle;
    if (length < 0) return kErrNegativeSeek;
    if (FullDiskRefusesLength(handle, length, true)) return kErrHandleDiskFull;
    while (::ftruncate(handle, off_t(length)) != 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL || errno == EBADF) return TransferError(handle, EBADF, false);
        return ErrorFromErrno(errno);
    }
    return kErrNone;
}

int32 StatPath(std::string_view path, PathStatus& status)
{
    status = PathStatus{};
    const std::string native = ToNativePath(path);
    if (native.empty()) return kErrPathNotFound;
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) {
        const int error = errno;
        if (::lstat(native.c_str(), &st) != 0) return ErrorFromErrno(error, native.c_str());
    }
    status.isDirectory = S_ISDIR(st.st_mode);
    status.isReadOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    status.size = int64(st.st_size);
    status.accessSeconds = int64(st.st_atim.tv_sec);
    status.accessNanos = int32(st.st_atim.tv_nsec);
    status.modifySeconds = int64(st.st_mtim.tv_sec);
    status.modifyNanos = int32(st.st_mtim.tv_nsec);
    status.changeSeconds = int64(st.st_ctim.tv_sec);
    status.changeNanos = int32(st.st_ctim.tv_nsec);
    return kErrNone;
}

int32 DeletePath(std::string_view path)
{
    const std::string native = ToNativePath(path);
    if (native.empty()) return kErrPathNotFound;
    if (const int32 rc = ReadOnlyFolderError(native)) return rc;
    if (::unlink(native.c_str()) != 0) return ErrorFromErrno(errno, native.c_str());
    return kErrNone;
}

int32 CreateUniqueFile(std::string_view folder, std::string_view prefix, FileHandle& handle,
                       std::string& path)
{
    handle = kInvalidFileHandle;
    path.clear();
    std::string dir(folder);
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    std::string native = ToNativePath(dir + std::string(prefix)) + "XXXXXX";
    if (const int32 rc = ReadOnlyFolderError(native)) return rc;
    int fd = ::mkostemp(native.data(), O_CLOEXEC);
    if (fd < 0) {
        // mkostemp's template is not the name to test for the folder: its folder is.
        const std::string probe = ToNativePath(dir.empty() ? std::string("./x") : dir + "x");
        return ErrorFromErrno(errno, probe.c_str());
    }
    fd = KeepAwayFromZero(fd);
    if (fd < 0) return ErrorFromErrno(errno);
    int32 rc = LockExclusive(fd);
    if (rc != kErrNone) {
        ::close(fd);
        ::unlink(native.c_str());
        return rc;
    }
    handle = fd;
    path = dir + std::string(prefix) + native.substr(native.size() - 6);
    return kErrNone;
}

bool FreeDiskBytes(std::string_view path, double& bytes)
{
    bytes = 0;
    std::string native = ToNativePath(path);
    if (native.empty()) native.assign(1, '.');
    if (const int64 room = FullDiskRoomAt(native); room >= 0) {
        bytes = double(room);
        return true;
    }
    for (;;) {
        struct statvfs vfs;
        if (::statvfs(native.c_str(), &vfs) == 0) {
            bytes = double(vfs.f_bfree) * double(vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize);
            return true;
        }
        if (errno != ENOENT && errno != ENOTDIR) return false;
        std::string parent = ParentOf(native);
        if (parent.empty()) parent.assign(1, '.');
        if (parent == native) return false;
        native = parent;
    }
}

bool ReadWholeFile(std::string_view path, int64 maxBytes, QByteArray& bytes)
{
    FileHandle h = kInvalidFileHandle;
    if (OpenFile(path, kAccessRead, FileCreation::OpenExisting, h) != 0) return false;
    int64 size = 0;
    bool ok = FileSize(h, size) == 0 && size <= maxBytes && size <= INT32_MAX;
    if (ok) {
        bytes.resize(qsizetype(size));
        int32 done = 0;
        ok = ReadFile(h, bytes.data(), int32(size), done) == 0 && done == int32(size);
    }
    CloseFile(h);
    return ok;
}

} // namespace plat
