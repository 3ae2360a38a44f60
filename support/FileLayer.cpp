/*
 * Wraps the platform's file calls for code that names files by PathSpec and counts in 32 bits.
 * Functions that open, examine or delete a PathSpec's file first join it through JoinPath, and the
 * open variants then share OpenSpec. Functions that take a handle work on the file's one position,
 * which reads and writes advance and ReadFileLine moves back to the start of the next line.
 * Positions and lengths beyond INT32_MAX are answered with kErrFileTooLarge.
 */
#include "support/FileLayer.h"

#include "platform/ByteCodec.h"
#include "support/AlertMessages.h"
#include "support/MemoryHandle.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int32 kLineChunk = 4096;

// The joined path of a PathSpec, or kErrFilenameTooLong when it is longer than 255 characters.
int32 JoinPath(const PathSpec* spec, std::string& path)
{
    path.clear();
    if (!spec) return plat::kErrPathNotFound;
    path = PathSpecFolder(spec);
    path.append(PathSpecField(spec->name));
    path.append(PathSpecField(spec->extension));
    if (path.size() > size_t(kMaxPathLength)) {
        // An empty path on failure lets MakeFullPath hand out an empty string without looking at
        // the error.
        path.clear();
        return plat::kErrFilenameTooLong;
    }
    return plat::kErrNone;
}

bool StoreField(char* field, size_t size, std::string_view text)
{
    if (text.size() >= size) return false;
    if (!text.empty()) std::memcpy(field, text.data(), text.size());
    // The zeros up to the field's end terminate the text and clear old bytes; GetFileInfo relies
    // on them when it loads four bytes of the extension.
    std::memset(field + text.size(), 0, size - text.size());
    return true;
}

int32 OpenSpec(const PathSpec* spec, uint8 access, plat::FileCreation how, bool shared, FileHandle* handle)
{
    FileHandle h = kInvalidFileHandle;
    std::string path;
    int32 rc = JoinPath(spec, path);
    if (rc == plat::kErrNone) rc = shared ? plat::OpenFileShared(path, h) : plat::OpenFile(path, access, how, h);
    // For a path that cannot be joined the caller gets kInvalidFileHandle. Without a place for the
    // handle the file is closed at once, as nobody else could close it.
    if (handle) *handle = h;
    else plat::CloseFile(h);
    return rc;
}

// 100-nanosecond intervals since 1601 of a time since 1970.
uint64 ToFileTime(int64 seconds, int32 nanos)
{
    constexpr int64 kEpochDifference = 11644473600LL;
    // Time 0 with 250 nanoseconds gives 116444736000000000 + 2: what is below 100 nanoseconds is
    // dropped. Times before 1601 become 0, since the result is unsigned.
    const int64 s = seconds + kEpochDifference;
    if (s < 0) return 0;
    return uint64(s) * 10000000ULL + uint64(nanos / 100);
}

} // namespace

// No separator is put between the parts, so the directory must end in its own slash, as
// MakePathSpec stores it.
std::string PathSpecFolder(const PathSpec* spec)
{
    std::string folder;
    if (!spec) return folder;
    folder.append(PathSpecField(spec->drive));
    folder.append(PathSpecField(spec->directory));
    return folder;
}

// Cuts at the last slash and at the last dot after it: "/a.d/c.tar.gz" becomes "/a.d/", "c.tar"
// and ".gz", and ".rc" alone is all extension. Slash and dot stay in their parts and the drive
// stays empty, so joining the fields gives the path back. A null path leaves a cleared spec and is
// no error.
int32 MakePathSpec(const char* path, PathSpec* spec)
{
    if (!spec) return plat::kErrInvalidParameter;
    ClearPathSpec(spec);
    if (!path) return plat::kErrNone;
    const std::string_view all(path);
    const size_t slash = all.find_last_of('/');
    const std::string_view directory = slash == std::string_view::npos ? std::string_view() : all.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? all : all.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    const std::string_view name = dot == std::string_view::npos ? file : file.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
    if (!StoreField(spec->directory, sizeof spec->directory, directory) ||
        !StoreField(spec->name, sizeof spec->name, name) ||
        !StoreField(spec->extension, sizeof spec->extension, extension)) {
        ClearPathSpec(spec);
        return plat::kErrFilenameTooLong;
    }
    return plat::kErrNone;
}

// The buffer needs room for kMaxPathLength characters and a zero. On failure it receives an empty
// text, and every error is reported as 1.
int16 MakeFullPath(const PathSpec* spec, char* buffer)
{
    std::string path;
    const int32 rc = JoinPath(spec, path);
    if (buffer) {
        if (!path.empty()) std::memcpy(buffer, path.data(), path.size());
        buffer[path.size()] = '\0';
    }
    return rc == plat::kErrNone ? 0 : 1;
}

void ClearPathSpec(PathSpec* spec)
{
    if (spec) std::memset(spec, 0, sizeof *spec);
}

// Compares field by field and by case, so one path split in two ways counts as different. Two null
// pointers are equal; a null and a spec are not.
bool EqualPathSpecs(const PathSpec* a, const PathSpec* b)
{
    if (!a || !b) return a == b;
    return PathSpecField(a->drive) == PathSpecField(b->drive) &&
           PathSpecField(a->directory) == PathSpecField(b->directory) &&
           PathSpecField(a->name) == PathSpecField(b->name) &&
           PathSpecField(a->extension) == PathSpecField(b->extension);
}

bool FileExists(const PathSpec* spec, bool deleteFile)
{
    std::string path;
    if (JoinPath(spec, path) != plat::kErrNone) return false;
    plat::PathStatus status;
    if (plat::StatPath(path, status) != plat::kErrNone) return false;
    // Directories count as existing but are not deleted. The result tells what was there before
    // the deletion; whether that worked is not reported.
    if (deleteFile && !status.isDirectory) plat::DeletePath(path);
    return true;
}

int16 GetFileInfo(const PathSpec* spec, FileInfo* info)
{
    if (!info) return 1;
    std::memset(info, 0, sizeof *info);
    std::string path;
    if (JoinPath(spec, path) != plat::kErrNone) return 1;
    plat::PathStatus status;
    if (plat::StatPath(path, status) != plat::kErrNone) return 1;

    // Big-endian, so the characters read in order from the top byte: ".lbl" gives 0x2E6C626C, and
    // a shorter extension ends in zero bytes.
    info->typeCode = plat::LoadU32BE(reinterpret_cast<const uint8*>(spec->extension));
    FileFindData& fd = info->findData;
    fd.attributes = status.isDirectory ? kFileAttributeDirectory : kFileAttributeArchive;
    if (status.isReadOnly) fd.attributes |= kFileAttributeReadOnly;
    fd.creationTime = ToFileTime(status.changeSeconds, status.changeNanos);
    fd.lastAccessTime = ToFileTime(status.accessSeconds, status.accessNanos);
    fd.lastWriteTime = ToFileTime(status.modifySeconds, status.modifyNanos);
    fd.sizeHigh = uint32(uint64(status.size) >> 32);
    fd.sizeLow = uint32(uint64(status.size));
    std::string leaf(PathSpecField(spec->name));
    leaf.append(PathSpecField(spec->extension));
    const size_t n = std::min(leaf.size(), sizeof fd.fileName - 1);
    std::memcpy(fd.fileName, leaf.data(), n);
    return 0;
}

int32 RemoveFile(const PathSpec* spec)
{
    std::string path;
    int32 rc = JoinPath(spec, path);
    if (rc != plat::kErrNone) return rc;
    return plat::DeletePath(path);
}

int32 CreateFileFromSpec(const PathSpec* spec, uint8 access, FileHandle* handle)
{
    return OpenSpec(spec, access, plat::FileCreation::CreateAlways, false, handle);
}

int32 OpenFileFromSpec(const PathSpec* spec, uint8 access, FileHandle* handle)
{
    return OpenSpec(spec, access, plat::FileCreation::OpenExisting, false, handle);
}

int32 OpenSharedFileFromSpec(const PathSpec* spec, uint8, FileHandle* handle)
{
    return OpenSpec(spec, plat::kAccessRead, plat::FileCreation::OpenExisting, true, handle);
}

int32 OpenOrCreateFileFromSpec(const PathSpec* spec, uint8 access, FileHandle* handle)
{
    return OpenSpec(spec, access, plat::FileCreation::OpenAlways, false, handle);
}

int32 CloseFileHandle(FileHandle handle)
{
    // Closing kInvalidFileHandle is no error, so cleanup can run without a test, while 0 is
    // refused before it reaches the platform.
    if (handle == kInvalidFileHandle) return plat::kErrNone;
    if (handle == 0) return plat::kErrInvalidHandle;
    return plat::CloseFile(handle);
}

int32 ReadFileExact(FileHandle handle, void* buffer, int32 n)
{
    if (n < 0) return plat::kErrInvalidParameter;
    int32 done = 0;
    const int32 rc = plat::ReadFile(handle, buffer, n, done);
    if (rc != plat::kErrNone) return rc;
    // A read that ends early becomes kErrHandleEof, though the bytes that arrived are in the
    // buffer.
    return done < n ? plat::kErrHandleEof : plat::kErrNone;
}

int32 WriteFileExact(FileHandle handle, const void* buffer, int32 n)
{
    if (n < 0) return plat::kErrInvalidParameter;
    int32 done = 0;
    const int32 rc = plat::WriteFile(handle, buffer, n, done);
    // Checked before rc, so a short write is reported as a full disk whatever error the platform
    // gave.
    if (done < n) return plat::kErrHandleDiskFull;
    return rc;
}

int32 ReadFileAt(FileHandle handle, int32 offset, void* buffer, int32 n)
{
    // Offsets are 32-bit and never negative, so one move from the start is all it takes.
    const int32 rc = plat::SeekFile(handle, offset, plat::SeekFrom::Start);
    return rc != plat::kErrNone ? rc : ReadFileExact(handle, buffer, n);
}

int32 WriteFileAt(FileHandle handle, int32 offset, const void* buffer, int32 n)
{
    const int32 rc = plat::SeekFile(handle, offset, plat::SeekFrom::Start);
    return rc != plat::kErrNone ? rc : WriteFileExact(handle, buffer, n);
}

namespace {

// Moves up to *count bytes one way and stores how many moved.
template <typename Buffer, typename Transfer>
int32 CountedTransfer(FileHandle handle, int32* count, Buffer buffer, Transfer transfer)
{
    if (!count) return plat::kErrInvalidParameter;
    if (*count < 0) {
        *count = 0;
        return plat::kErrInvalidParameter;
    }
    // The count is stored even when the transfer fails, and a short one is not made an error here,
    // unlike in ReadFileExact and WriteFileExact.
    int32 done = 0;
    const int32 rc = transfer(handle, buffer, *count, done);
    *count = done;
    return rc;
}

} // namespace

int32 ReadFileCount(FileHandle handle, int32* count, void* buffer)
{
    return CountedTransfer(handle, count, buffer, plat::ReadFile);
}

int32 WriteFileCount(FileHandle handle, int32* count, const void* buffer)
{
    return CountedTransfer(handle, count, buffer, plat::WriteFile);
}

int32 SetFilePos(FileHandle handle, int16 mode, int32 offset)
{
    plat::SeekFrom from;
    switch (mode) {
    case kFromStart: from = plat::SeekFrom::Start; break;
    case kFromEnd: from = plat::SeekFrom::End; break;
    case kFromCurrent:
    case 3: from = plat::SeekFrom::Current; break;
    default: return plat::kErrInvalidParameter; // the system knows no other mode
    }
    // The old position is asked for first, because a move that succeeds but lands too far is taken
    // back: 1000000000 bytes on from 2000000000 is past 2147483647.
    int64 old = 0;
    int32 rc = plat::SeekFile(handle, 0, plat::SeekFrom::Current, &old);
    if (rc != plat::kErrNone) return rc;
    int64 position = 0;
    rc = plat::SeekFile(handle, offset, from, &position);
    if (rc == plat::kErrNone && position > INT32_MAX) {
        // Positions are 32-bit here: stay where the file was.
        (void)plat::SeekFile(handle, old, plat::SeekFrom::Start); // the move's own error is answered
        return plat::kErrFileTooLarge;
    }
    return rc;
}

int32 GetFilePos(FileHandle handle, int32* position)
{
    int64 pos = 0;
    int32 rc = plat::SeekFile(handle, 0, plat::SeekFrom::Current, &pos);
    if (rc == plat::kErrNone && pos > INT32_MAX) rc = plat::kErrFileTooLarge;
    if (position) *position = rc == plat::kErrNone ? int32(pos) : 0;
    return rc;
}

int32 GetFileLength(FileHandle handle, int32* length)
{
    int64 size = 0;
    int32 rc = plat::FileSize(handle, size);
    if (rc == plat::kErrNone && size > INT32_MAX) rc = plat::kErrFileTooLarge;
    if (length) *length = rc == plat::kErrNone ? int32(size) : 0;
    return rc;
}

int32 SetFileLength(FileHandle handle, int32 length)
{
    int32 old = 0;
    int32 rc = GetFilePos(handle, &old);
    if (rc != plat::kErrNone) return rc;
    // Moving first lets a bad handle or length fail before the file is changed. Afterwards the
    // position returns to where it was unless that was cut off: 500 becomes 200 when the file is
    // cut to 200, and stays 500 when the length is set to 800.
    rc = SetFilePos(handle, kFromStart, length);
    if (rc != plat::kErrNone) return rc;
    // A file that cannot be ended there is a failure too, not only a failing move.
    rc = plat::TruncateFile(handle, length);
    (void)SetFilePos(handle, kFromStart, std::min(old, length)); // the truncation's result is answered
    return rc;
}

int32 ScanFileLine(FileHandle handle, char* buffer, int32 limit, bool lookahead, LineScan* scan)
{
    // The buffer must hold limit bytes, and one more with lookahead. The scan may read past the
    // line it finds, so the caller has to move the file back.
    LineScan s;
    int32 rc = plat::kErrNone;
    while (s.read < limit) {
        int32 got = 0;
        rc = plat::ReadFile(handle, buffer + s.read, std::min(kLineChunk, limit - s.read), got);
        const int32 from = s.read;
        s.read += got;
        if (rc != plat::kErrNone || got == 0) break;
        if (s.lineEnd < 0) {
            for (int32 i = from; i < s.read; ++i) {
                if (buffer[i] == '\r' || buffer[i] == '\n') {
                    s.lineEnd = i;
                    break;
                }
            }
        }
        // A line end is settled once the byte after it is known.
        if (s.lineEnd >= 0 && s.lineEnd + 1 < s.read) break;
    }
    // When the line end is the last byte that fits, one extra byte tells whether a CR is followed
    // by its LF. It lands at buffer[limit] and makes the read count limit + 1.
    if (rc == plat::kErrNone && lookahead && s.read == limit && s.lineEnd == limit - 1) {
        int32 got = 0;
        rc = plat::ReadFile(handle, buffer + limit, 1, got);
        s.read += got;
    }
    if (scan) *scan = s;
    return rc;
}

int32 ReadFileLine(FileHandle handle, char* buffer, int32 size)
{
    if (!buffer || size < 1) return 0;
    buffer[0] = '\0';
    if (size == 1) return 0;
    LineScan scan;
    (void)ScanFileLine(handle, buffer, size - 1, false, &scan); // a failed read ends the line where it failed
    if (scan.read == 0) return 0;
    int32 stored = scan.read;
    int32 consumed = scan.read;
    // With "ab\r\ncd" read in one go the line end is at 2, 3 bytes are stored including the CR, 4
    // are consumed, and the file moves back by 6 - 4 = 2 bytes. Without a line end everything read
    // is the line.
    if (scan.lineEnd >= 0) {
        stored = scan.lineEnd + 1;
        consumed = stored;
        if (stored < scan.read && (buffer[stored] == '\r' || buffer[stored] == '\n')) ++consumed;
    }
    // Back over bytes just read: a move that fails leaves the position after them.
    if (consumed < scan.read) (void)SetFilePos(handle, kFromCurrent, consumed - scan.read);
    buffer[stored] = '\0';
    return stored;
}

int32 CopyFileData(FileHandle source, int32 count, FileHandle destination, int16 kilobytes)
{
    if (source == kInvalidFileHandle || destination == kInvalidFileHandle) return -1;
    // At least one kilobyte, and at most 32767 * 1024 bytes, which fits int32. The size is then
    // halved until a block can be had.
    int32 size = int32(std::max<int16>(kilobytes, 1)) * 1024;
    void* block = nullptr;
    while (size > 0 && !(block = NewBlock(size))) size /= 2;
    if (!block) return 1;

    int32 rc = plat::kErrNone;
    // -1 means the whole file from its start; other counts copy from the current position, and 0
    // or less copies nothing.
    if (count == -1) {
        rc = GetFileLength(source, &count);
        if (rc == plat::kErrNone) rc = SetFilePos(source, kFromStart, 0);
    }
    while (rc == plat::kErrNone && count > 0) {
        int32 got = std::min(size, count);
        const int32 read = ReadFileCount(source, &got, block);
        // End of file is let through so that the bytes before it are still written. A pass that
        // gets none answers 1, as the source was shorter than count.
        if (read != plat::kErrNone && read != plat::kErrHandleEof) {
            rc = read;
            break;
        }
        if (got == 0) {
            rc = 1;
            break;
        }
        rc = WriteFileExact(destination, block, got);
        count -= got;
    }
    DisposeBlock(&block);
    return rc;
}

double GetFreeDiskBytes(const char* path)
{
    double bytes = 0;
    // A failed query and a full disk look alike to the caller: both beep and give 0.
    if (!plat::FreeDiskBytes(path ? path : "", bytes) || bytes <= 0) {
        PlayBeep(4);
        return 0;
    }
    return bytes;
}

int32 CheckDirectoryWritable(const PathSpec* spec, bool showAlert)
{
    const std::string folder = PathSpecFolder(spec);
    FileHandle h = kInvalidFileHandle;
    std::string made;
    int32 rc = plat::kErrFilenameTooLong;
    // The unique name adds nine characters to the folder.
    if (folder.size() + 9 <= size_t(kMaxPathLength)) rc = plat::CreateUniqueFile(folder, "Z_@", h, made);
    // A missing folder is not tried again in the root folder: here that is "/", which says
    // nothing of the folder asked about (a run as root could write there, anyone else is told
    // the drive is locked). It is reported as missing, through the I/O alert.
    if (rc == plat::kErrPathNotFound) {
        if (showAlert) ShowIoErrorAlert(rc);
        return rc;
    }
    if (rc == plat::kErrNone) {
        plat::CloseFile(h);
        // Opening the file again by name tests write access to an existing file, not just
        // creation. It is deleted whether or not this works.
        rc = plat::OpenFile(made, plat::kAccessReadWrite, plat::FileCreation::OpenExisting, h);
        if (rc == plat::kErrNone) plat::CloseFile(h);
        plat::DeletePath(made);
    }
    if (rc != plat::kErrNone && showAlert) ShowAlertWithFileReason("Drive is locked.", rc, kAlertInfo);
    return rc;
}
