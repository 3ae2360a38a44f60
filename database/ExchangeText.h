#pragma once
// The text of exchange files (delimited text, vCard, LDIF): byte-order marks, the character set
// of values, and a buffered forward reader over a file.
//
// Records keep Windows-1252 text; vCard and LDIF files carry UTF-8. Files people bring may also be
// Windows-1252 or UTF-16: a byte-order mark (UTF-8, UTF-16 LE or BE) is honoured, and without one
// a value that is valid UTF-8 is read as UTF-8 and any other value as Windows-1252 bytes.
// Characters that Windows-1252 cannot hold become '?'.
#include "support/FileLayer.h"

#include <string>
#include <string_view>
#include <vector>

enum class ExchangeEncoding {
    Bytes,   // no byte-order mark
    Utf8Bom, // UTF-8 with its mark (dropped)
    Utf16LE, // UTF-16 with its mark, turned into UTF-8
    Utf16BE,
};

// Stored text as the UTF-8 of vCard and LDIF files.
std::string RecordTextToUtf8(std::string_view cp1252);
// Bytes of a file's value as stored text: valid UTF-8 is converted, other bytes are taken as
// Windows-1252.
std::string ExchangeBytesToRecordText(std::string_view bytes);
// UTF-16 code units (without their mark) as UTF-8; an unpaired surrogate and a dangling last
// byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
// The encoding that the first bytes of a file announce, and the length of that mark.
ExchangeEncoding DetectByteOrderMark(std::string_view head, int32* markLength);

// The text of a whole file's bytes: a UTF-8 mark is dropped, UTF-16 with a mark becomes UTF-8,
// other bytes stay as they are. encoding, when given, receives the mark found.
std::string ExchangeFileText(std::string bytes, ExchangeEncoding* encoding = nullptr);
// Reads the whole file from its start as ExchangeFileText does. Returns 0 or the file layer's
// error (text then empty).
int32 ReadExchangeFile(FileHandle file, std::string& text, ExchangeEncoding* encoding = nullptr);

// The pieces ExchangeInput reads a file in.
inline constexpr int32 kExchangeChunkSize = 64 * 1024;

// Forward reading of an exchange file through a buffer, with positions that can be returned to.
// Positions count bytes of the text after its byte-order mark; UTF-16 files are converted to UTF-8
// in memory when attached, so their positions count UTF-8 bytes. The file is the caller's.
class ExchangeInput {
public:
    // Takes the file from its start: the size, the mark. Returns 0 or the file error.
    int32 Attach(FileHandle file);
    void Detach();
    bool Attached() const { return attached_; }

    ExchangeEncoding Encoding() const { return encoding_; }
    int64 Size() const { return size_; }
    int64 Position() const { return pos_; }
    bool AtEnd() const { return pos_ >= size_; }
    void Seek(int64 position) { pos_ = position < 0 ? 0 : (position > size_ ? size_ : position); }
    // The first read error met (reading then behaves as at the end of the text).
    int32 Error() const { return error_; }

    // The next byte (0-255), or -1 at the end of the text or after a read error.
    int Get()
    {
        const int c = Peek();
        if (c >= 0) ++pos_;
        return c;
    }
    int Peek()
    {
        if (pos_ >= size_) return -1;
        if (pos_ < chunkStart_ || pos_ >= chunkStart_ + int64(chunk_.size())) {
            if (!Fill()) return -1;
        }
        return uint8(chunk_[size_t(pos_ - chunkStart_)]);
    }
    // The bytes from the position to the end of the buffered piece, for a reader that scans
    // them at once; empty at the end of the text or after a read error. Skip passes over some.
    std::string_view Available()
    {
        if (Peek() < 0) return {};
        const size_t at = size_t(pos_ - chunkStart_);
        return std::string_view(chunk_.data() + at, chunk_.size() - at);
    }
    void Skip(size_t n) { pos_ += int64(n); }

private:
    bool Fill();

    FileHandle file_ = kInvalidFileHandle;
    bool attached_ = false;
    ExchangeEncoding encoding_ = ExchangeEncoding::Bytes;
    int64 markLength_ = 0;
    int64 size_ = 0;
    int64 pos_ = 0;
    int32 error_ = 0;
    bool inMemory_ = false; // UTF-16 files: the converted text is the one chunk
    std::vector<char> chunk_;
    int64 chunkStart_ = 0;
};
