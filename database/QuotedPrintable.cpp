/*
 * Converts bytes to quoted-printable text and back; Encode and DecodeToBuffer share one buffer per
 * object, so each call overwrites the text an earlier one returned.
 */
#include "database/QuotedPrintable.h"

#include "platform/AsciiText.h"

#include <cstring>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsLiteral(uint8 b) { return b >= '!' && b <= '~' && b != ';' && b != '='; }

} // namespace

const std::string& H_CQuoted::Encode(const void* data, int32 n, int32 width)
{
    buffer_.clear();
    if (n < 0 || (n > 0 && !data)) n = 0;
    // Three characters per byte is the most without folding; soft breaks may make the string grow
    // further.
    buffer_.reserve(size_t(n) * 3 + 10);
    const auto* bytes = static_cast<const uint8*>(data);
    int32 onLine = 0;
    for (int32 i = 0; i < n; ++i) {
        const uint8 b = bytes[i];
        if (IsLiteral(b)) {
            buffer_ += char(b);
            ++onLine;
        } else {
            buffer_ += '=';
            buffer_ += kHex[b >> 4];
            buffer_ += kHex[b & 0x0F];
            onLine += 3;
        }
        // Tested only after a whole byte, so an escape is never split and a line may overrun: at
        // width 76, 75 characters plus an escape make 78 before the '='.
        if (width > 0 && onLine >= width && i + 1 < n) {
            buffer_ += "=\r\n ";
            onLine = 0;
        }
    }
    return buffer_;
}

int32 H_CQuoted::Decode(std::string_view text, uint8* out)
{
    if (!out) return 0;
    // Each pass writes at most one byte per character read, so a zero always follows the result.
    std::memset(out, 0, text.size() + 1);
    int32 n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n')) {
                // Soft line break: '=' and one line end (CR LF, LF or CR).
                ++i;
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                continue;
            }
            if (i + 2 < text.size() && plat::HexDigitValue(text[i + 1]) >= 0 && plat::HexDigitValue(text[i + 2]) >= 0) {
                // "=3D" gives 3 * 16 + 13 = 61, the '=' itself.
                out[n++] = uint8(plat::HexDigitValue(text[i + 1]) * 16 + plat::HexDigitValue(text[i + 2]));
                i += 2;
                continue;
            }
        }
        out[n++] = uint8(c);
    }
    return n;
}

const std::string& H_CQuoted::DecodeToBuffer(std::string_view text)
{
    // The text must not view buffer_, which is overwritten here before Decode reads.
    buffer_.assign(text.size() + 10, '\0');
    const int32 n = Decode(text, reinterpret_cast<uint8*>(buffer_.data()));
    buffer_.resize(size_t(n));
    return buffer_;
}
