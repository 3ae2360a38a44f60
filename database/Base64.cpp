/*
 * Turns bytes into Base64 text and back through one bit accumulator. Encoding pulls six-bit groups
 * out of the input with ReadBits; decoding pushes each character's six bits in with WriteBits,
 * which emits bytes as they fill up. Both directions share accumulator_ and bitCount_, so Encode
 * and Decode clear them before they start, and an object can serve only one call at a time.
 */
#include "database/Base64.h"

#include <array>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both marks lie above 63, so they cannot be taken for a character's value.
constexpr uint8 kInvalid = 0xFF;
constexpr uint8 kSkip = 0xFE;

// Alphabet characters give their value (also with the top bit set, as the low 7 bits are
// looked up); '=' and the folding characters are skipped.
constexpr std::array<uint8, 128> MakeTable()
{
    std::array<uint8, 128> t{};
    for (auto& v : t) v = kInvalid;
    for (uint8 i = 0; i < 64; ++i) t[uint8(kAlphabet[i])] = i;
    t['='] = kSkip;
    t['\r'] = kSkip;
    t['\n'] = kSkip;
    t[' '] = kSkip;
    return t;
}
constexpr std::array<uint8, 128> kTable = MakeTable();

} // namespace

bool CBase64::ReadBits(int32 bits, uint32& value)
{
    while (bitCount_ < bits) {
        if (inputPos_ >= inputLength_) {
            if (bitCount_ == 0) return false;
            // For the single byte 0x4D the first call gives 19 and leaves the bits 01; the second
            // shifts them up by four and gives 16, so Encode writes "TQ" and then two '='.
            value = (accumulator_ << (bits - bitCount_)) & ((1u << bits) - 1);
            bitCount_ = 0;
            accumulator_ = 0;
            return true;
        }
        accumulator_ = (accumulator_ << 8) | input_[inputPos_++];
        bitCount_ += 8;
    }
    bitCount_ -= bits;
    value = (accumulator_ >> bitCount_) & ((1u << bits) - 1);
    accumulator_ &= (1u << bitCount_) - 1;
    return true;
}

void CBase64::WriteBits(int32 bits, uint32 value)
{
    accumulator_ = (accumulator_ << bits) | (value & ((1u << bits) - 1));
    bitCount_ += bits;
    while (bitCount_ >= 8) {
        bitCount_ -= 8;
        output_[outputPos_++] = uint8(accumulator_ >> bitCount_);
        accumulator_ &= (1u << bitCount_) - 1;
    }
}

const std::string& CBase64::Encode(const void* data, int32 n, int32 width)
{
    buffer_.clear();
    if (n < 0 || (n > 0 && !data)) n = 0;
    const bool fold = width > 0;
    const int64 estimate = int64(n) * 4 / 3;
    buffer_.reserve(size_t(estimate + 10 + (fold ? (estimate / width) * 3 : 0)));
    if (fold && width < estimate) buffer_ += "\r\n ";

    input_ = static_cast<const uint8*>(data);
    inputLength_ = n;
    inputPos_ = 0;
    bitCount_ = 0;
    accumulator_ = 0;
    int64 written = 0;
    int32 onLine = 0;
    uint32 group = 0;
    while (ReadBits(6, group)) {
        buffer_ += kAlphabet[group];
        ++written;
        if (fold && ++onLine == width) {
            buffer_ += "\r\n ";
            onLine = 0;
        }
    }
    // Only alphabet characters are counted, so line breaks do not disturb the padding.
    while (written % 4 != 0) {
        buffer_ += '=';
        ++written;
    }
    input_ = nullptr;
    return buffer_;
}

int32 CBase64::Decode(std::string_view text, uint8* out)
{
    if (!out) return 0;
    std::memset(out, 0, text.size() + 1);
    output_ = out;
    outputPos_ = 0;
    bitCount_ = 0;
    accumulator_ = 0;
    for (char c : text) {
        const uint8 v = kTable[uint8(c) & 0x7F];
        if (v == kSkip) continue;
        if (v == kInvalid) {
            // Bytes already written are wiped, so a bad character leaves no partial result in out.
            std::memset(out, 0, size_t(outputPos_));
            outputPos_ = 0;
            break;
        }
        WriteBits(6, v);
    }
    output_ = nullptr;
    bitCount_ = 0;
    accumulator_ = 0;
    return outputPos_;
}

const std::string& CBase64::DecodeToBuffer(std::string_view text)
{
    // The text must not be a view of this object's own last result: assign overwrites the buffer
    // before Decode reads it.
    buffer_.assign(text.size() + 10, '\0');
    const int32 n = Decode(text, reinterpret_cast<uint8*>(buffer_.data()));
    buffer_.resize(size_t(n));
    return buffer_;
}
