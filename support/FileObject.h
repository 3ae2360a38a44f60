#pragma once
// H_CFile: a file on a PathSpec for code that reads and writes records field by field.
//
// Every operation goes straight to the file layer and leaves its Windows error code as the last
// error. It returns that code, or, while the throw flag is set, throws it as H_CFileException
// when it is not 0. The byte counters let record readers handle records of several versions: a
// reader remembers a record's stored size, reads fields while TotalRead() is below it, and skips
// the rest with Seek from the current position.
//
// States: closed (handle -1); open (Create or Open; Close closes it); attached (a handle adopted
// with Attach that belongs to someone else; Close and the destructor leave it open).
#include "platform/Types.h"
#include "support/FileLayer.h"

// What a throwing H_CFile throws: the Windows error code of the failed operation.
struct H_CFileException {
    int32 code;
};

class H_CFile {
public:
    H_CFile();
    explicit H_CFile(const PathSpec* spec);
    // Closes the file (never throws, whatever the throw flag says).
    virtual ~H_CFile();
    H_CFile(const H_CFile&) = delete;
    H_CFile& operator=(const H_CFile&) = delete;

    // Copies the PathSpec and builds the full path; null clears both and sets the last error 2.
    void SetPathSpec(const PathSpec* spec);
    bool IsOpen() const { return mHandle != kInvalidFileHandle && mHandle != 0; }

    // Unless open: records the access mode (0 read, 1 write, 2 both) and creates the file,
    // replacing an existing one. When already open nothing happens and 0 results.
    int32 Create(uint8 access);
    // As Create, but the file must exist.
    int32 Open(uint8 access);
    // Opens the existing file for reading under a shared lock: others may read it meanwhile
    // (OpenSharedFileFromSpec).
    int32 OpenShared();
    // Turns the open file's lock into a shared one.
    int32 ShareLock();
    // Closes a handle of its own; an attached handle is left alone (0).
    int32 Close();
    // Takes over the other file's handle, with its access mode and its ownership, and keeps this
    // file's PathSpec (the file has been renamed to it, say); an own open file is closed first.
    // The other one is left closed; counters and last error are cleared.
    void TakeHandle(H_CFile& other);
    // Adopts a handle that stays its owner's (closing an own open file first). Access mode 2,
    // counters, PathSpec, full path and last error are cleared.
    void Attach(FileHandle handle);

    // Reads up to n bytes; 38 when nothing came although n was above 0.
    [[nodiscard]] int32 Read(void* buffer, int32 n);
    // Reads one line of at most |length| characters into a buffer of |length| + 1 bytes. LF,
    // CR LF or a lone CR ends a line. A positive length drops the line end; a negative one keeps
    // it as one LF. The position is left just after the line end; 38 at the end of the file.
    int32 ReadLine(char* buffer, int32 length);
    // Writes n bytes; 39 on a short write. A negative n changes nothing (not even the counters
    // or the last error) and gives 87.
    [[nodiscard]] int32 Write(const void* buffer, int32 n);
    // Modes 1 from the start, 2 from the end, any other from the current position.
    int32 Seek(int32 offset, int16 mode);
    // The position, 0 on error (the error becomes the last error or is thrown).
    int32 GetPosition();
    int32 SetLength(int32 length);

    // 32-bit integers and doubles, least significant byte first; the result is the object for
    // chaining and the error stays in LastError(). The counters grow by 4 or 8 whatever the
    // outcome.
    H_CFile& WriteLong(int32 value);
    H_CFile& WriteInt(int32 value) { return WriteLong(value); }
    H_CFile& WriteDouble(double value);
    H_CFile& ReadLong(int32* destination);
    H_CFile& ReadInt(int32* destination) { return ReadLong(destination); }
    H_CFile& ReadDouble(double* destination);

    void SetThrowOnError(bool on) { mThrow = on; }
    bool ThrowsOnError() const { return mThrow; }

    int32 LastError() const { return mLastError; }
    FileHandle Handle() const { return mHandle; }
    uint8 AccessMode() const { return mAccess; }
    bool IsAttached() const { return mAttached; }
    const PathSpec& GetPathSpec() const { return mPathSpec; }
    const char* FullPath() const { return mFullPath; }
    uint32 TotalRead() const { return mTotalRead; }
    uint32 LastRead() const { return mLastRead; }
    uint32 TotalWritten() const { return mTotalWritten; }
    uint32 LastWritten() const { return mLastWritten; }
    void ClearCounters() { mTotalRead = mLastRead = mTotalWritten = mLastWritten = 0; }

private:
    // Keeps the code as the last error and returns it, or throws it when asked to.
    int32 Finish(int32 code);
    int32 OpenWith(uint8 access, int32 (*opener)(const PathSpec*, uint8, FileHandle*));
    void ReadExact(void* destination, int32 n);
    void WriteExact(const void* source, int32 n);

    PathSpec mPathSpec;
    FileHandle mHandle = kInvalidFileHandle;
    char mFullPath[kFullPathBufferSize];
    int32 mLastError = 0;
    uint8 mAccess = 0;
    bool mThrow = false;
    uint32 mTotalRead = 0;
    uint32 mLastRead = 0;
    uint32 mTotalWritten = 0;
    uint32 mLastWritten = 0;
    bool mAttached = false;
};
