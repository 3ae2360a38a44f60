#pragma once
// Base64 (the standard alphabet, '=' padding) for binary values of the exchange formats: record
// pictures in vCard and LDIF files, and LDIF values that are not safe as plain text.
//
// The encoder can fold its output for continuation lines: when the text is longer than one line it
// starts with CR LF and a blank, so that the value begins on a continuation line, and every `width`
// alphabet characters are followed by CR LF and a blank. The object owns its result, which the next
// call replaces.
#include "platform/Types.h"

#include <string>
#include <string_view>

class CBase64 {
public:
    // The encoded text of n bytes; width -1 (or any width below 1) for no folding.
    const std::string& Encode(const void* data, int32 n, int32 width);
    // Decodes into out, which must hold at least text.size() + 1 bytes (it is zeroed first).
    // CR, LF, blanks and '=' are skipped; any other character outside the alphabet makes the
    // result 0. Returns the number of bytes written; bits left over at the end are dropped.
    int32 Decode(std::string_view text, uint8* out);
    // Decodes into the object's buffer: the decoded bytes, empty for an invalid text.
    const std::string& DecodeToBuffer(std::string_view text);

private:
    // Takes the next `bits` (at most 8) bits of the input, most significant first; past the end
    // the remaining bits are shifted up and padded with zero bits. False when nothing is left.
    bool ReadBits(int32 bits, uint32& value);
    // Appends the low `bits` bits of value and writes out every completed byte.
    void WriteBits(int32 bits, uint32 value);

    int32 inputLength_ = 0;
    int32 bitCount_ = 0;
    uint32 accumulator_ = 0;
    const uint8* input_ = nullptr;
    int32 inputPos_ = 0;
    uint8* output_ = nullptr;
    int32 outputPos_ = 0;
    std::string buffer_;
};
