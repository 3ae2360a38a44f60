#pragma once
// Stored text is Windows-1252 bytes. This is the one table that converts it to and from Unicode
// (at the screen, keyboard, clipboard and exchange-format boundaries) and the one pair of case
// tables that case-insensitive comparisons use. The locale is never consulted.
#include "platform/Types.h"

#include <QString>
#include <string>
#include <string_view>

namespace plat {

// The Unicode code point of a 1252 byte. The five bytes 1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control of the same value, as the system's own conversion does.
char16_t Cp1252ToUnicode(uint8 byte);
// The 1252 byte of a code point; false when 1252 has no such character.
bool UnicodeToCp1252(char32_t cp, uint8& byte);

QString FromCp1252(std::string_view text);
// Characters 1252 cannot hold become the replacement character.
std::string ToCp1252(const QString& text, char replacement = '?');

// UTF-8 <-> 1252. Utf8ToCp1252 expects valid UTF-8 (see IsValidUtf8).
std::string Cp1252ToUtf8(std::string_view text);
// The same UTF-8 put at the end of out (runs of ASCII copied as they are).
void AppendCp1252AsUtf8(std::string& out, std::string_view text);
// The UTF-8 of one 1252 byte: its length (1-3) and bytes.
struct Utf8OfByte {
    uint8 length;
    char bytes[3];
};
const Utf8OfByte& Cp1252ByteAsUtf8(uint8 byte);
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');
bool IsValidUtf8(std::string_view bytes);

uint8 ToLower1252(uint8 c);
uint8 ToUpper1252(uint8 c);
std::string ToLower1252(std::string_view s);
std::string ToUpper1252(std::string_view s);
// Compares two texts ignoring 1252 letter case, bytes compared unsigned after lowering:
// negative, 0 or positive.
int CompareNoCase1252(std::string_view a, std::string_view b);
bool EqualNoCase1252(std::string_view a, std::string_view b);

} // namespace plat
