/*
 * Turns the bytes of exchange files into text, either a whole file at once or as a forward stream.
 * Both routes look for a byte-order mark first: UTF-16 is converted to UTF-8, while other bytes
 * pass through undecoded once a UTF-8 mark is dropped. ExchangeBytesToRecordText later settles the
 * character set value by value. For streaming, Attach must succeed before bytes can be read; Peek
 * then calls Fill whenever the position leaves the buffered piece.
 */
#include "database/ExchangeText.h"

#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "platform/WinErrors.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace {

// Reads count bytes at the file's current position into out (appending); 0 or the error.
int32 ReadRest(FileHandle file, int32 count, std::string& out)
{
    const size_t start = out.size();
    out.resize(start + size_t(count));
    int32 done = count;
    const int32 rc = ReadFileCount(file, &done, out.data() + start);
    // Cuts the text back to the bytes delivered, so a short read leaves no zero bytes at its end.
    out.resize(start + size_t(done < 0 ? 0 : done));
    return rc;
}

} // namespace

std::string RecordTextToUtf8(std::string_view cp1252) { return plat::Cp1252ToUtf8(cp1252); }

std::string ExchangeBytesToRecordText(std::string_view bytes)
{
    // ASCII is the same in both character sets, so the first byte from 0x80 up decides: the whole
    // value is then checked once as UTF-8.
    for (char c : bytes) {
        if (uint8(c) >= 0x80) return plat::IsValidUtf8(bytes) ? plat::Utf8ToCp1252(bytes) : std::string(bytes);
    }
    return std::string(bytes);
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        // The uint8 casts keep a signed char from extending its sign over the other half of the
        // unit. Little-endian bytes AC 20 give 0x20AC.
        const uint8 a = uint8(bytes[2 * i]), b = uint8(bytes[2 * i + 1]);
        units[i] = bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
    }
    if (bytes.size() % 2 != 0) units.push_back(u'\xFFFD');
    // Qt turns unpaired surrogates into U+FFFD.
    return QString::fromUtf16(units.data(), qsizetype(units.size())).toUtf8().toStdString();
}

ExchangeEncoding DetectByteOrderMark(std::string_view head, int32* markLength)
{
    int32 length = 0;
    ExchangeEncoding encoding = ExchangeEncoding::Bytes;
    // substr shortens to what is there, so a head of 0 to 2 bytes compares unequal here without a
    // length check.
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding = ExchangeEncoding::Utf8Bom;
        length = 3;
    } else if (head.substr(0, 2) == "\xFF\xFE") {
        encoding = ExchangeEncoding::Utf16LE;
        length = 2;
    } else if (head.substr(0, 2) == "\xFE\xFF") {
        encoding = ExchangeEncoding::Utf16BE;
        length = 2;
    }
    if (markLength) *markLength = length;
    return encoding;
}

int32 ReadExchangeFile(FileHandle file, std::string& text, ExchangeEncoding* encoding)
{
    text.clear();
    if (encoding) *encoding = ExchangeEncoding::Bytes;
    int32 length = 0;
    int32 rc = GetFileLength(file, &length);
    if (rc == 0) rc = SetFilePos(file, kFromStart, 0);
    if (rc == 0) rc = ReadRest(file, length, text);
    if (rc != 0) {
        text.clear();
        return rc;
    }
    text = ExchangeFileText(std::move(text), encoding);
    return 0;
}

std::string ExchangeFileText(std::string bytes, ExchangeEncoding* encoding)
{
    int32 mark = 0;
    const ExchangeEncoding found = DetectByteOrderMark(bytes, &mark);
    if (encoding) *encoding = found;
    if (found == ExchangeEncoding::Utf16LE || found == ExchangeEncoding::Utf16BE)
        return Utf16ToUtf8(std::string_view(bytes).substr(size_t(mark)), found == ExchangeEncoding::Utf16BE);
    bytes.erase(0, size_t(mark));
    return bytes;
}

int32 ExchangeInput::Attach(FileHandle file)
{
    Detach();
    int32 length = 0;
    int32 rc = GetFileLength(file, &length);
    std::string head;
    if (rc == 0) rc = SetFilePos(file, kFromStart, 0);
    if (rc == 0) rc = ReadRest(file, length < 3 ? length : 3, head);
    if (rc != 0) return rc;

    int32 mark = 0;
    encoding_ = DetectByteOrderMark(head, &mark);
    file_ = file;
    attached_ = true;
    markLength_ = mark;
    // Converted whole, since positions count UTF-8 bytes and have no fixed relation to offsets in
    // a UTF-16 file.
    if (encoding_ == ExchangeEncoding::Utf16LE || encoding_ == ExchangeEncoding::Utf16BE) {
        std::string raw;
        rc = SetFilePos(file, kFromStart, mark);
        if (rc == 0) rc = ReadRest(file, length - mark, raw);
        if (rc != 0) {
            Detach();
            return rc;
        }
        const std::string text = Utf16ToUtf8(raw, encoding_ == ExchangeEncoding::Utf16BE);
        chunk_.assign(text.begin(), text.end());
        chunkStart_ = 0;
        inMemory_ = true;
        size_ = int64(chunk_.size());
    } else {
        size_ = length - mark;
    }
    return 0;
}

void ExchangeInput::Detach()
{
    file_ = kInvalidFileHandle;
    attached_ = false;
    encoding_ = ExchangeEncoding::Bytes;
    markLength_ = 0;
    size_ = pos_ = 0;
    error_ = 0;
    inMemory_ = false;
    // The room goes too (a UTF-16 file's whole text was one piece).
    std::vector<char>().swap(chunk_);
    chunkStart_ = 0;
}

bool ExchangeInput::Fill()
{
    if (inMemory_ || error_ != 0 || !attached_) return false;
    // Peek calls this only with pos_ below size_, so want is at least 1. With 70,000 bytes of text
    // and pos_ at 65,536, it is 4,464.
    const int64 want = std::min<int64>(kExchangeChunkSize, size_ - pos_);
    chunk_.resize(size_t(want));
    // One read at the piece's place.
    int32 done = 0;
    int32 rc = plat::ReadAt(file_, markLength_ + pos_, chunk_.data(), int32(want), done);
    // A read that succeeds with no bytes counts as an error; otherwise Peek would index an empty
    // chunk.
    if (rc == 0 && done <= 0) rc = plat::kErrHandleEof;
    if (rc != 0) {
        error_ = rc;
        chunk_.clear();
        // Nothing more can be read: what was read so far is the whole text.
        size_ = pos_;
        return false;
    }
    // A short read is no error: the next Peek beyond these bytes fills again from there.
    chunk_.resize(size_t(done));
    chunkStart_ = pos_;
    return true;
}
