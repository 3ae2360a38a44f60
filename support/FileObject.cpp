/*
 * Gives record code one object that pairs a PathSpec with a file handle and passes its operations
 * on to the file layer. Nearly every result goes through Finish, which stores the code and then
 * returns or throws it, so state such as counters, buffers and the handle is brought up to date
 * first. Ownership travels with the handle: an attached one is never closed here, an own one is
 * closed on Close, on replacement or on destruction.
 */
#include "support/FileObject.h"

#include "platform/ByteCodec.h"

#include <cstring>

H_CFile::H_CFile()
{
    ClearPathSpec(&mPathSpec);
    mFullPath[0] = '\0';
}

H_CFile::H_CFile(const PathSpec* spec) : H_CFile()
{
    SetPathSpec(spec);
}

H_CFile::~H_CFile()
{
    if (IsOpen() && !mAttached) CloseFileHandle(mHandle);
}

// The code is stored before the throw, so LastError() gives the same value inside a handler.
int32 H_CFile::Finish(int32 code)
{
    mLastError = code;
    if (code != 0 && mThrow) throw H_CFileException{code};
    return code;
}

void H_CFile::SetPathSpec(const PathSpec* spec)
{
    if (!spec) {
        ClearPathSpec(&mPathSpec);
        mFullPath[0] = '\0';
        mLastError = plat::kErrFileNotFound;
        return;
    }
    // GetPathSpec() hands out a reference to this very field, so a caller may pass it back; memcpy
    // must not be given overlapping memory.
    if (spec != &mPathSpec) std::memcpy(&mPathSpec, spec, sizeof mPathSpec);
    // A path too long to hold stays empty here; opening it fails with 206.
    (void)MakeFullPath(&mPathSpec, mFullPath);
}

int32 H_CFile::OpenWith(uint8 access, int32 (*opener)(const PathSpec*, uint8, FileHandle*))
{
    if (IsOpen()) return 0;
    mAccess = access;
    // The opener writes mHandle even when it fails, so a failed open leaves the object closed.
    return Finish(opener(&mPathSpec, access, &mHandle));
}

int32 H_CFile::Create(uint8 access) { return OpenWith(access, CreateFileFromSpec); }

int32 H_CFile::Open(uint8 access) { return OpenWith(access, OpenFileFromSpec); }

int32 H_CFile::OpenShared() { return OpenWith(plat::kAccessRead, OpenSharedFileFromSpec); }

int32 H_CFile::ShareLock() { return Finish(plat::ShareFileLock(mHandle)); }

int32 H_CFile::Close()
{
    if (mAttached) return 0;
    const int32 rc = CloseFileHandle(mHandle);
    // Reset before Finish, because a throw there would otherwise leave a closed handle looking
    // open.
    mHandle = kInvalidFileHandle;
    mAccess = 0;
    return Finish(rc);
}

void H_CFile::Attach(FileHandle handle)
{
    if (IsOpen() && !mAttached) CloseFileHandle(mHandle);
    mAttached = true;
    mHandle = handle;
    mAccess = plat::kAccessReadWrite;
    ClearCounters();
    ClearPathSpec(&mPathSpec);
    mFullPath[0] = '\0';
    mLastError = 0;
}

void H_CFile::TakeHandle(H_CFile& other)
{
    if (&other == this) return;
    if (IsOpen() && !mAttached) CloseFileHandle(mHandle);
    mHandle = other.mHandle;
    mAccess = other.mAccess;
    // The ownership flag moves with the handle, so just one of the two objects will close it.
    mAttached = other.mAttached;
    other.mHandle = kInvalidFileHandle;
    other.mAccess = 0;
    other.mAttached = false;
    ClearCounters();
    mLastError = 0;
}

int32 H_CFile::Read(void* buffer, int32 n)
{
    if (!IsOpen()) return Finish(plat::kErrInvalidHandle);
    // The count goes in as the request and comes back as the bytes moved. With 30 bytes left, a
    // read of 100 succeeds and LastRead() is 30; the next one gives 38.
    int32 count = n;
    int32 rc = ReadFileCount(mHandle, &count, buffer);
    if (rc == 0 && count == 0 && n > 0) rc = plat::kErrHandleEof;
    mTotalRead += uint32(count);
    mLastRead = uint32(count);
    return Finish(rc);
}

int32 H_CFile::ReadLine(char* buffer, int32 length)
{
    if (!IsOpen()) return Finish(plat::kErrInvalidHandle);
    if (length == 0 || !buffer) return 0;
    const bool keepEnd = length < 0;
    // INT32_MIN has no positive counterpart, so negating it would overflow.
    const int32 limit = keepEnd ? (length == INT32_MIN ? INT32_MAX : -length) : length;

    LineScan scan;
    // The lookahead byte shows whether an LF follows a CR that falls on the limit. It uses the
    // buffer's extra byte, which the terminator may overwrite later.
    int32 rc = ScanFileLine(mHandle, buffer, limit, true, &scan);
    if (rc == 0 && scan.read == 0) rc = plat::kErrHandleEof;
    if (rc != 0) {
        // Steps back over the bytes already read, so a failed call does not lose part of a line.
        if (scan.read > 0) (void)SetFilePos(mHandle, kFromCurrent, -scan.read); // the read's error is answered
        buffer[0] = '\0';
        mLastRead = 0;
        return Finish(rc);
    }

    // For "AB\r\nCD" and length 10, six bytes are read and the line end is index 2. Two characters
    // are stored, four are consumed, and the position moves back by two. Length -10 stores "AB\n"
    // instead.
    int32 stored = scan.read;
    int32 consumed = scan.read;
    const int32 end = scan.lineEnd;
    if (end >= 0) {
        consumed = end + 1;
        // A CR ends the line by itself and takes a following LF with it.
        if (buffer[end] == '\r' && consumed < scan.read && buffer[consumed] == '\n') ++consumed;
        if (keepEnd) {
            buffer[end] = '\n';
            stored = end + 1;
        } else {
            stored = end;
        }
    }
    // Back over bytes just read: a move that fails leaves the position after them.
    if (consumed < scan.read) (void)SetFilePos(mHandle, kFromCurrent, consumed - scan.read);
    buffer[stored] = '\0';
    mLastRead = uint32(consumed);
    mTotalRead += uint32(consumed);
    return Finish(0);
}

int32 H_CFile::Write(const void* buffer, int32 n)
{
    // A negative count is the caller's mistake: nothing is written and no counter moves.
    if (n < 0) return plat::kErrInvalidParameter;
    if (!IsOpen()) return Finish(plat::kErrInvalidHandle);
    const int32 rc = WriteFileExact(mHandle, buffer, n);
    mTotalWritten += uint32(n);
    mLastWritten = uint32(n);
    return Finish(rc);
}

int32 H_CFile::Seek(int32 offset, int16 mode)
{
    const int16 from = mode == 1 ? kFromStart : mode == 2 ? kFromEnd : kFromCurrent;
    return Finish(SetFilePos(mHandle, from, offset));
}

int32 H_CFile::GetPosition()
{
    int32 position = 0;
    Finish(GetFilePos(mHandle, &position));
    return position;
}

int32 H_CFile::SetLength(int32 length) { return Finish(SetFileLength(mHandle, length)); }

void H_CFile::WriteExact(const void* source, int32 n)
{
    mTotalWritten += uint32(n);
    Finish(IsOpen() ? WriteFileExact(mHandle, source, n) : plat::kErrInvalidHandle);
}

void H_CFile::ReadExact(void* destination, int32 n)
{
    // Counted before the outcome is known, so a loop that reads fields while TotalRead() is below
    // the record size still ends when reads fail.
    mTotalRead += uint32(n);
    Finish(IsOpen() ? ReadFileExact(mHandle, destination, n) : plat::kErrInvalidHandle);
}

H_CFile& H_CFile::WriteLong(int32 value)
{
    uint8 bytes[4];
    plat::StoreU32LE(bytes, uint32(value));
    WriteExact(bytes, 4);
    return *this;
}

H_CFile& H_CFile::WriteDouble(double value)
{
    plat::ByteWriter bytes;
    bytes.F64LE(value);
    WriteExact(bytes.Buffer().data(), 8);
    return *this;
}

H_CFile& H_CFile::ReadLong(int32* destination)
{
    uint8 bytes[4] = {};
    ReadExact(bytes, 4);
    // mLastError was just set by ReadExact, so the destination changes only after a full read. A
    // null destination skips the four bytes.
    if (mLastError == 0 && destination) *destination = int32(plat::LoadU32LE(bytes));
    return *this;
}

H_CFile& H_CFile::ReadDouble(double* destination)
{
    uint8 bytes[8] = {};
    ReadExact(bytes, 8);
    if (mLastError == 0 && destination) *destination = plat::ByteReader(bytes).F64LE();
    return *this;
}
