#pragma once
// The file layer: files named by a PathSpec, operations that answer 0 or a Windows error code
// and never throw, and the machine questions that long file operations ask (free disk space,
// whether a folder can be written).
//
// A PathSpec splits a path into four fixed, zero-terminated fields. On this system the drive is
// always empty and the directory uses '/' separators, with the trailing '/' kept ("/data/labels/").
// A path is at most 255 characters: a PathSpec whose joined path is longer is never cut to fit;
// MakeFullPath reports it and every file operation on it fails with kErrFilenameTooLong (206).
// Texts are Windows-1252; the platform layer converts them for the system.
#include "platform/FileIo.h"
#include "platform/SlotText.h"
#include "platform/Types.h"
#include "platform/WinErrors.h"

#include <cstring>
#include <string>
#include <string_view>

using FileHandle = plat::FileHandle;
inline constexpr FileHandle kInvalidFileHandle = plat::kInvalidFileHandle;

inline constexpr int kPathDriveSize = 3;
inline constexpr int kPathFieldSize = 256;
// The longest path the program handles, in characters.
inline constexpr int kMaxPathLength = 255;
// A buffer of this size holds any full path MakeFullPath writes.
inline constexpr int kFullPathBufferSize = 256;

struct PathSpec {
    char drive[kPathDriveSize];     // always empty here
    char directory[kPathFieldSize]; // with leading and trailing '/', or empty
    char name[kPathFieldSize];      // without extension
    char extension[kPathFieldSize]; // with its dot (".lbl"), or empty
};
static_assert(sizeof(PathSpec) == 3 + 3 * 256);

// File attributes in the system's find data.
inline constexpr uint32 kFileAttributeReadOnly = 0x01;
inline constexpr uint32 kFileAttributeDirectory = 0x10;
inline constexpr uint32 kFileAttributeArchive = 0x20;

struct FileFindData {
    uint32 attributes;
    // 100-nanosecond intervals since 1 January 1601.
    uint64 creationTime;
    uint64 lastAccessTime;
    uint64 lastWriteTime;
    uint32 sizeHigh;
    uint32 sizeLow;
    char fileName[260];
    char alternateName[14]; // always empty here
};

struct FileInfo {
    // The first four bytes of the extension field, the first in the high byte
    // (".lbl" gives plat::FourCC(".lbl")).
    uint32 typeCode;
    FileFindData findData;
};

// A PathSpec field's text: up to its terminator or, without one, the whole field.
template <size_t N>
[[nodiscard]] std::string_view PathSpecField(const char (&field)[N])
{
    return plat::SlotText(field);
}
// The drive and directory of a PathSpec joined; empty for null.
[[nodiscard]] std::string PathSpecFolder(const PathSpec* spec);

// Path operations.
// Splits a path into the four fields; 0. A path with a part that does not fit its field
// (more than 255 characters) leaves the PathSpec cleared and gives kErrFilenameTooLong.
[[nodiscard]] int32 MakePathSpec(const char* path, PathSpec* spec);
// Joins the four fields into a buffer of kFullPathBufferSize bytes: 0, or 1 (and an empty
// text) when the joined path is longer than 255 characters.
[[nodiscard]] int16 MakeFullPath(const PathSpec* spec, char* buffer);
void ClearPathSpec(PathSpec* spec);
// Exact comparison of the four fields, letter case included.
[[nodiscard]] bool EqualPathSpecs(const PathSpec* a, const PathSpec* b);
// True when a file or folder of that name exists; with deleteFile set an existing file (not a
// folder) is deleted as well.
[[nodiscard]] bool FileExists(const PathSpec* spec, bool deleteFile);
// Clears the FileInfo; 0 with the FileInfo filled when the file exists, else 1.
[[nodiscard]] int16 GetFileInfo(const PathSpec* spec, FileInfo* info);
int32 RemoveFile(const PathSpec* spec);

// Opening and closing. access: 0 read, 1 write, 2 read and write, any other value reads. No
// file is shared (but among readers that open it with OpenSharedFileFromSpec): a second opener
// fails with kErrSharingViolation (32). The handle is written in every case (kInvalidFileHandle
// on failure).
[[nodiscard]] int32 CreateFileFromSpec(const PathSpec* spec, uint8 access, FileHandle* handle);
[[nodiscard]] int32 OpenFileFromSpec(const PathSpec* spec, uint8 access, FileHandle* handle);
[[nodiscard]] int32 OpenOrCreateFileFromSpec(const PathSpec* spec, uint8 access, FileHandle* handle);
// Opens an existing file for reading under a shared lock (plat::OpenFileShared); the access
// byte is not used.
[[nodiscard]] int32 OpenSharedFileFromSpec(const PathSpec* spec, uint8 access, FileHandle* handle);
// kInvalidFileHandle is ignored. Its result and RemoveFile's may be dropped, as plat::CloseFile's
// and plat::DeletePath's: every other call here answers what must be looked at.
int32 CloseFileHandle(FileHandle handle);

// Reading, writing and positioning.
// The error of a failing read; else 38 when fewer than n bytes came; else 0.
[[nodiscard]] int32 ReadFileExact(FileHandle handle, void* buffer, int32 n);
// 39 when fewer than n bytes were written (also after a failure part-way); else the error or 0.
[[nodiscard]] int32 WriteFileExact(FileHandle handle, const void* buffer, int32 n);
// ReadFileExact / WriteFileExact at a file offset (the position is left after the bytes moved).
[[nodiscard]] int32 ReadFileAt(FileHandle handle, int32 offset, void* buffer, int32 n);
[[nodiscard]] int32 WriteFileAt(FileHandle handle, int32 offset, const void* buffer, int32 n);
// Reads up to *count bytes and stores the number read; a short read is no error.
[[nodiscard]] int32 ReadFileCount(FileHandle handle, int32* count, void* buffer);
// Writes *count bytes and stores the number written.
[[nodiscard]] int32 WriteFileCount(FileHandle handle, int32* count, const void* buffer);
// Position modes: 1 from the start, 2 from the end, 0 and 3 from the current position.
inline constexpr int16 kFromCurrent = 0;
inline constexpr int16 kFromStart = 1;
inline constexpr int16 kFromEnd = 2;
[[nodiscard]] int32 SetFilePos(FileHandle handle, int16 mode, int32 offset);
// The current position (0 stored on error).
[[nodiscard]] int32 GetFilePos(FileHandle handle, int32* position);
[[nodiscard]] int32 GetFileLength(FileHandle handle, int32* length);
// Ends the file at length (shortening or extending it); the position becomes the smaller of the
// old position and the new length.
[[nodiscard]] int32 SetFileLength(FileHandle handle, int32 length);

// Reads one text line into a buffer of `size` bytes: at most size - 1 characters, ending with
// the first CR or LF (kept as the last character); a CR or LF right after it is consumed but not
// stored. The position is left just after what was consumed. Returns the characters stored, 0 at
// the end of the file; a size of 1 or less stores nothing more than a terminator and returns 0.
[[nodiscard]] int32 ReadFileLine(FileHandle handle, char* buffer, int32 size);

// The shared part of the line readers: reads forward in chunks of at most 4 KB into the buffer
// until a line end has been read together with the byte after it, `limit` bytes have been read,
// or the file ends. With lookahead set and the limit reached on a line end, one more byte is read
// into buffer[limit] (the buffer then holds limit + 1 bytes). The caller seeks back over what it
// does not use.
struct LineScan {
    int32 read = 0;     // bytes read into the buffer
    int32 lineEnd = -1; // index of the first CR or LF among them, or -1
};
[[nodiscard]] int32 ScanFileLine(FileHandle handle, char* buffer, int32 limit, bool lookahead, LineScan* scan);

// Copies count bytes (-1: the whole source from its start) from the source's position to the
// destination through a buffer of kilobytes KB (at least 1, halved until it can be allocated).
// 0 when all was copied; -1 for an invalid handle; 1 without a buffer or when the source gave
// nothing more; else the error of the read or write.
[[nodiscard]] int32 CopyFileData(FileHandle source, int32 count, FileHandle destination, int16 kilobytes);

// Machine questions.
// Free bytes (all free blocks) of the file system that holds the path; 0, with the asterisk
// beep, when that cannot be told or nothing is free.
[[nodiscard]] double GetFreeDiskBytes(const char* path);
// 0 when a file can be created, opened and deleted in the PathSpec's folder (a missing folder
// retries once in the root folder), else the Windows error; with showAlert set a failure shows
// the information alert "Drive is locked.".
[[nodiscard]] int32 CheckDirectoryWritable(const PathSpec* spec, bool showAlert);
