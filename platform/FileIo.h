#pragma once
// The operating system's file calls, answering with the Windows error codes of WinErrors.h.
//
// Paths are the program's own Windows-1252 text; they are converted to UTF-8 for the system here
// and nowhere else. Every file is opened unshared: an exclusive flock is taken on each open, so a
// second opener of the same file, also inside this process, fails with kErrSharingViolation
// (OpenFileShared is the one open that readers share). A create that replaces an existing file
// takes the lock before it truncates, so it never empties a file that someone else holds open.
// Handles are POSIX descriptors, never 0 and never shared with a child process.
#include "platform/Types.h"
#include "platform/WinErrors.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace plat {

using FileHandle = int32;
inline constexpr FileHandle kInvalidFileHandle = -1;

// The access byte: 0 read, 1 write, 2 read and write; any other value reads.
inline constexpr uint8 kAccessRead = 0;
inline constexpr uint8 kAccessWrite = 1;
inline constexpr uint8 kAccessReadWrite = 2;

enum class FileCreation {
    CreateAlways, // create, replacing an existing file
    OpenExisting, // the file must exist
    OpenAlways,   // open, or create when missing
};

// Opens a regular file (or a character device such as /dev/full). Folders, pipes and sockets are
// refused with kErrAccessDenied. The handle is kInvalidFileHandle on failure.
[[nodiscard]] int32 OpenFile(std::string_view path, uint8 access, FileCreation how, FileHandle& handle);
// Opens an existing regular file for reading under a shared lock: other readers that open it so
// are let in, an unshared open is not, and this open fails with kErrSharingViolation while an
// unshared one holds the file.
[[nodiscard]] int32 OpenFileShared(std::string_view path, FileHandle& handle);
// Turns the lock of an open file into a shared one, so that readers may open it too; 0 or the
// error.
[[nodiscard]] int32 ShareFileLock(FileHandle handle);
// Closes a handle; kInvalidFileHandle and 0 are ignored. Unlike the other calls here its result
// may be dropped (as DeletePath's may): most closes and deletes clean up after a failure or a
// read, where it adds nothing. A writer syncs the file first and checks that.
int32 CloseFile(FileHandle handle);

// Read and write at the current position and move it. `done` is the number of bytes moved, also
// when an error ends the transfer part-way. A read returns 0 with done < n at the end of the file.
[[nodiscard]] int32 ReadFile(FileHandle handle, void* buffer, int32 n, int32& done);
[[nodiscard]] int32 WriteFile(FileHandle handle, const void* buffer, int32 n, int32& done);

// Test hook: while one lives, the disk is full for the file that `path` names (at the hook's
// making) or, when `path` names a folder, for every file in that folder, those made later too,
// but for `room` bytes it still takes: a write or a length change that would grow such a file by
// more than the room left fails with kErrHandleDiskFull, having written, as a real disk does,
// what lies inside the file's length and what the room took. Growth within the room goes through
// and uses it up. FreeDiskBytes answers the room for a path the hook holds.
class ScopedFullDisk {
public:
    explicit ScopedFullDisk(std::string_view path, int64 room = 0);
    ~ScopedFullDisk();
    ScopedFullDisk(const ScopedFullDisk&) = delete;
    ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;
};

// Test hook: while one lives, the folder that `path` names (at the hook's making) and everything
// under it can be read but not written: opening a file there for writing, creating, deleting or
// renaming one fails with `error` and moves nothing. kErrAccessDenied (the default) is a folder
// without write permission for the user whose files are read-only too, kErrWriteProtect a file
// system mounted read-only. For tests that run as root, whom permissions do not stop.
class ScopedReadOnlyFolder {
public:
    explicit ScopedReadOnlyFolder(std::string_view path, int32 error = kErrAccessDenied);
    ~ScopedReadOnlyFolder();
    ScopedReadOnlyFolder(const ScopedReadOnlyFolder&) = delete;
    ScopedReadOnlyFolder& operator=(const ScopedReadOnlyFolder&) = delete;

private:
    std::string folder_; // native, with a trailing '/'
};
// The error a ScopedReadOnlyFolder gives writes in the (native) path's folder; 0 when none holds it.
[[nodiscard]] int32 ReadOnlyFolderError(const std::string& nativePath);

// Read and write at an offset, leaving the position where it is: one system call for a whole
// transfer as a rule. `done` and the results as for ReadFile and WriteFile.
[[nodiscard]] int32 ReadAt(FileHandle handle, int64 offset, void* buffer, int32 n, int32& done);
[[nodiscard]] int32 WriteAt(FileHandle handle, int64 offset, const void* buffer, int32 n, int32& done);

enum class SeekFrom { Start, Current, End };
// Moves the position; a position before the start gives kErrNegativeSeek.
[[nodiscard]] int32 SeekFile(FileHandle handle, int64 offset, SeekFrom from, int64* newPosition = nullptr);
[[nodiscard]] int32 FileSize(FileHandle handle, int64& size);
// Sets the file's size (shortening or extending with zeros); the position is not moved.
[[nodiscard]] int32 TruncateFile(FileHandle handle, int64 length);

struct PathStatus {
    bool isDirectory = false;
    bool isReadOnly = false;
    int64 size = 0;
    // Seconds and nanoseconds since 1970.
    int64 accessSeconds = 0, modifySeconds = 0, changeSeconds = 0;
    int32 accessNanos = 0, modifyNanos = 0, changeNanos = 0;
};
// 0 and the status when a file or folder of that name exists (a dangling symbolic link counts
// as a file), else the Windows error.
[[nodiscard]] int32 StatPath(std::string_view path, PathStatus& status);
int32 DeletePath(std::string_view path);

// Creates a new file with a unique name made of the prefix and six characters in the folder
// ("" is the current folder; a missing trailing '/' is added), opened for reading and writing and
// locked like every other file. `path` receives the file's path.
[[nodiscard]] int32 CreateUniqueFile(std::string_view folder, std::string_view prefix, FileHandle& handle,
                       std::string& path);

// Total free bytes (all free blocks) of the file system holding the path; the nearest existing
// folder above a missing path answers (or a ScopedFullDisk holding it). False when the system
// cannot tell.
[[nodiscard]] bool FreeDiskBytes(std::string_view path, double& bytes);

// The system's error number as a Windows code; the path (UTF-8), when given, separates "file
// not found" from "path not found".
[[nodiscard]] int32 ErrorFromErrno(int error, const char* nativePath = nullptr);

// Windows-1252 path text <-> the system's form.
[[nodiscard]] std::string ToNativePath(std::string_view path);
[[nodiscard]] QString PathToQString(std::string_view path);
// False when the name holds characters that Windows-1252 cannot hold.
[[nodiscard]] bool PathFromQString(const QString& name, std::string& path);

// The whole of a readable regular file of at most maxBytes; false otherwise.
[[nodiscard]] bool ReadWholeFile(std::string_view path, int64 maxBytes, QByteArray& bytes);

} // namespace plat
