#pragma once
// Reading and writing record images in a record file ("*.dbl": the 8,000-byte head, then record
// images one after another). In the file the field count and spare count of a head are
// big-endian; the images handed in and out here are in memory order.
//
// Every write of a record file goes through WriteRecordFileAt, so that tests can make one fail.
#include "platform/Types.h"
#include "support/FileLayer.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using RecordWriteFunction = std::function<int32(FileHandle file, int32 offset, const void* data, int32 size)>;
// Writes the bytes at the offset, the file's position left where it is: 0 or the Windows error
// (plat::WriteAt unless replaced).
[[nodiscard]] int32 WriteRecordFileAt(FileHandle file, int32 offset, const void* data, int32 size);
// Replaces the writer (an empty function restores plat::WriteAt); returns the previous one.
RecordWriteFunction SetRecordWriteFunction(RecordWriteFunction write);

using RenameFunction = std::function<int32(std::string_view from, std::string_view to)>;
// Renames a database file over another (compaction, recovery): 0 or the error (plat::RenamePath
// unless replaced).
[[nodiscard]] int32 RenameDatabaseFile(std::string_view from, std::string_view to);
// Replaces the renamer (an empty function restores plat::RenamePath); returns the previous one.
RenameFunction SetRenameFunction(RenameFunction rename);

// Writes an image in memory order at the offset in file order: 0 or the error.
[[nodiscard]] int32 WriteRecordImage(FileHandle file, int32 offset, const uint8* image, int32 size);

// A window on a file's bytes, read in pieces of at least the piece size.
class FileWindow {
public:
    FileWindow(FileHandle file, int32 fileSize, int32 pieceSize);
    // The bytes [at, at + n) in memory (read when they are not): null when they reach past the end
    // of the file or cannot be read (Error()).
    const uint8* Load(int32 at, int32 n);
    int32 Error() const { return error_; }
    int32 FileSize() const { return fileSize_; }

private:
    FileHandle file_;
    int32 fileSize_;
    int32 pieceSize_;
    std::vector<uint8> buffer_;
    int32 start_ = 0;
    int32 length_ = 0;
    int32 error_ = 0;
};

// Reads the record images of a file in file order through a buffer of many records, so that a
// whole file is read with few calls.
class RecordScanner {
public:
    enum Result {
        kRecord,    // an image was read
        kEnd,       // the end of the file was reached
        kDamaged,   // the head at the position is not one a record can have, or is cut short
        kReadError, // the file could not be read (Error())
    };
    RecordScanner(FileHandle file, int32 from, int32 fileSize);
    // The next image, in memory order, into the image buffer (at least maxSize bytes; the bytes
    // after the record are zeroed). offset receives the image's offset.
    Result Next(uint8* image, int32 maxSize, int32* offset);
    // Where the next image would start.
    int32 Position() const { return position_; }
    int32 Error() const { return window_.Error(); }

private:
    FileWindow window_;
    int32 position_;
};

// A file written completely beside the one it replaces ("<path>.new") and renamed over it only
// when complete, so that a crash or a full disk part-way leaves the old file whole. Appends are
// gathered and written in large pieces through WriteRecordFileAt. Dropped unless committed.
class FileRewrite {
public:
    FileRewrite() = default;
    ~FileRewrite() { Discard(); }
    FileRewrite(const FileRewrite&) = delete;
    FileRewrite& operator=(const FileRewrite&) = delete;

    // Creates the new file beside the file of the PathSpec: 0 or the error.
    int32 Begin(const PathSpec& spec);
    // 0 or the error of a write (the file is then dropped at the end).
    int32 Append(const void* data, int32 size);
    // Writes what is gathered and syncs: 0 or the error. Commit does it when not done.
    int32 Complete();
    // Writes what is gathered, syncs and renames the new file over the old one: 0, or the error
    // with the new file removed and the old one untouched. The new file stays open (Release).
    int32 Commit();
    // The new file's path ("<path>.new").
    const std::string& NewPath() const { return path_; }
    // Removes the new file unless committed.
    void Discard();
    // The committed file's handle, now the caller's.
    FileHandle Release();
    int32 Size() const { return size_; }

private:
    int32 Flush();

    FileHandle file_ = kInvalidFileHandle;
    std::string path_;
    std::string target_;
    std::vector<uint8> pending_;
    int32 written_ = 0;
    int32 size_ = 0;
    int32 error_ = 0;
    bool completed_ = false;
    bool committed_ = false;
};
