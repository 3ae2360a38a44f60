#pragma once
// Quoted-printable text for the exchange formats.
//
// The encoder writes bytes '!' to '~' as they are, except ';' and '=', and every other byte as
// '=' and two upper-case hex digits. With folding, a line that has reached `width` characters
// ends with '=', CR, LF and a blank when more bytes follow: the continuation form of vCard 3.0
// cards, which the vCard reader unfolds before it decodes.
//
// The decoder reads what mail programs and phones write: '=' with two hex digits (either case)
// is that byte, '=' at the end of a line is a soft line break, and any other '=' stands for
// itself. Other line ends are hard line breaks of the text and stay as they are.
#include "platform/Types.h"

#include <string>
#include <string_view>

class H_CQuoted {
public:
    // The encoded text of n bytes; width -1 (or any width below 1) for no folding.
    const std::string& Encode(const void* data, int32 n, int32 width);
    // Decodes into out, which must hold at least text.size() + 1 bytes (it is zeroed first).
    // Returns the number of bytes written.
    int32 Decode(std::string_view text, uint8* out);
    // Decodes into the object's buffer.
    const std::string& DecodeToBuffer(std::string_view text);

private:
    std::string buffer_;
};
