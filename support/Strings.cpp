/*
 * Converts between zero-terminated and length-prefixed strings, edits and compares both kinds, and
 * turns numbers into text and back. The functions share no state and work directly in the caller's
 * buffers; ReplaceAll and NewStringBuffer hand out new ones, which go back through
 * FreeStringBuffer. Many copies use memmove because source and destination may be the same buffer
 * shifted by one byte. Results for length-prefixed strings are mostly built as C text first and
 * then pass through CStringToPString, which cuts them at 255 characters.
 */
#include "support/Strings.h"

#include "platform/AsciiText.h"
#include "support/MemoryHandle.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

void CopyPString(PStr destination, ConstPStr source)
{
    std::memmove(destination, source, size_t(source[0]) + 1);
}

void CStringToPString(PStr destination, const char* source)
{
    size_t n = source ? std::strlen(source) : 0;
    if (n > kPStringMax) n = kPStringMax;
    // The characters move before the length is stored: when both pointers name the same buffer,
    // writing the length first would destroy the first character.
    std::memmove(destination + 1, source, n);
    destination[0] = uint8(n);
}

PStr MakePString(const char* source, PStr destination)
{
    CStringToPString(destination, source);
    return destination;
}

PStr CToPStringInPlace(void* buffer) { return CToPStringSized(buffer, kPStringBufferSize); }

PStr CToPStringSized(void* buffer, int32 bufferSize)
{
    auto* b = static_cast<uint8*>(buffer);
    size_t n = std::strlen(reinterpret_cast<const char*>(b));
    // One byte is set aside for the length, so a buffer of 10 keeps at most 9 characters. The
    // terminator is not kept.
    size_t limit = bufferSize > 1 ? size_t(bufferSize - 1) : 0;
    if (limit > kPStringMax) limit = kPStringMax;
    if (n > limit) n = limit;
    std::memmove(b + 1, b, n);
    b[0] = uint8(n);
    return b;
}

char* PToCStringInPlace(void* buffer) { return PToCStringSized(buffer, kPStringBufferSize); }

char* PToCStringSized(void* buffer, int32 bufferSize)
{
    auto* b = static_cast<uint8*>(buffer);
    if (bufferSize < 1) return reinterpret_cast<char*>(b);
    // The length is read before the move overwrites byte 0. With a buffer size of 4, a
    // five-character "HELLO" becomes "HEL" and its terminator.
    size_t n = b[0];
    if (n > size_t(bufferSize - 1)) n = size_t(bufferSize - 1);
    std::memmove(b, b + 1, n);
    b[n] = 0;
    return reinterpret_cast<char*>(b);
}

char* PStringToCString(ConstPStr source, char* buffer)
{
    // The buffer needs one byte more than the length, so up to 256.
    size_t n = source[0];
    std::memmove(buffer, source + 1, n);
    buffer[n] = 0;
    return buffer;
}

namespace {
void AppendBytesToP(PStr destination, const void* bytes, size_t n)
{
    size_t have = destination[0];
    // With 250 characters present and 10 to add, n becomes 5; a full string gets nothing more.
    // Because n was read before the length byte changes, a string can also be appended to itself.
    if (have + n > kPStringMax) n = kPStringMax - have;
    std::memmove(destination + 1 + have, bytes, n);
    destination[0] = uint8(have + n);
}
} // namespace

void AppendPString(PStr destination, ConstPStr source)
{
    AppendBytesToP(destination, source + 1, source[0]);
}

void AppendCStringToPString(PStr destination, const char* source)
{
    if (source) AppendBytesToP(destination, source, std::strlen(source));
}

bool PStringsEqual(ConstPStr first, ConstPStr second)
{
    return first[0] == second[0] && std::memcmp(first + 1, second + 1, first[0]) == 0;
}

int16 ComparePStrings(ConstPStr first, ConstPStr second)
{
    // Bytes compare as unsigned here, so 0xE4 sorts after 'z'; CompareCStrings compares signed and
    // puts it before 'A'. When the common part is equal, the shorter string comes first.
    size_t n = first[0] < second[0] ? first[0] : second[0];
    for (size_t i = 1; i <= n; ++i) {
        if (first[i] != second[i]) return first[i] < second[i] ? -1 : 1;
    }
    if (first[0] == second[0]) return 0;
    return first[0] < second[0] ? -1 : 1;
}

void NumToPString(int32 value, PStr destination)
{
    char text[16];
    NumToCString(value, text);
    CStringToPString(destination, text);
}

void CopyCString(char* destination, const char* source, int32 bufferSize)
{
    if (bufferSize < 1) return;
    size_t n = source ? std::strlen(source) : 0;
    if (n > size_t(bufferSize - 1)) n = size_t(bufferSize - 1);
    std::memmove(destination, source, n);
    // Zeroing the whole rest both terminates the text and wipes older contents, so bufferSize must
    // not exceed the real buffer. "abc" in a buffer of 8 is followed by five zeros.
    std::memset(destination + n, 0, size_t(bufferSize) - n);
}

void AppendCString(char* destination, const char* source, int32 bufferSize)
{
    if (bufferSize < 1 || !source) return;
    // The search for the end stops at bufferSize. If no terminator is found, the last byte is made
    // one and nothing is appended.
    size_t have = strnlen(destination, size_t(bufferSize));
    if (have >= size_t(bufferSize)) {
        destination[bufferSize - 1] = 0;
        return;
    }
    size_t n = std::strlen(source);
    if (have + n > size_t(bufferSize - 1)) n = size_t(bufferSize - 1) - have;
    std::memmove(destination + have, source, n);
    destination[have + n] = 0;
}

int32 CStringLength(const char* text) { return text ? int32(std::strlen(text)) : 0; }

int32 TrimRight(char* text)
{
    // The result is the index of the last character kept, not a length: "ab" with trailing spaces
    // gives 1, and an empty or all-blank text gives -1.
    int32 i = CStringLength(text) - 1;
    while (i >= 0 && text[i] == ' ') text[i--] = 0;
    return i;
}

void TrimLeft(char* text)
{
    if (!text) return;
    size_t skip = 0;
    while (text[skip] == ' ') ++skip;
    if (skip) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

// The mode settles what happens when one text ends first. Mode 0 sorts the shorter one first; mode
// 1 returns 0 when second is a prefix of first, mode 2 when first is a prefix of second, and other
// values in both cases. Null also gives 0, so a 0 does not prove equal texts.
int16 CompareCStrings(const char* first, const char* second, int16 mode)
{
    if (!first || !second) return 0;
    size_t i = 0;
    while (first[i] && second[i]) {
        const auto a = static_cast<signed char>(first[i]);
        const auto b = static_cast<signed char>(second[i]);
        if (a != b) return a > b ? 1 : -1;
        ++i;
    }
    const bool firstEnded = first[i] == 0;
    const bool secondEnded = second[i] == 0;
    if (firstEnded && !secondEnded && (mode == 0 || mode == 1)) return -1;
    if (!firstEnded && secondEnded && (mode == 0 || mode == 2)) return 1;
    return 0;
}

char* ReplaceAll(const char* text, const char* pattern, const char* replacement)
{
    // An empty pattern is refused because strstr would find it at the same place forever.
    if (!text || !pattern || !replacement || !*pattern) return nullptr;
    const size_t textLen = std::strlen(text);
    const size_t patLen = std::strlen(pattern);
    const size_t repLen = std::strlen(replacement);
    size_t count = 0;
    for (const char* p = std::strstr(text, pattern); p; p = std::strstr(p + patLen, pattern)) ++count;
    // Matches are counted from the left without overlap, just as the copy loop takes them, so the
    // size is exact. Replacing "X" by "--" in "aXbX" needs 4 + 2 * (2 - 1) + 1 = 7 bytes.
    const int64 size = int64(textLen) + int64(count) * (int64(repLen) - int64(patLen)) + 1;
    if (size > INT32_MAX) return nullptr;
    char* out = NewStringBuffer(int32(size));
    if (!out) return nullptr;
    char* w = out;
    for (const char* r = text; *r;) {
        // Mode 1 makes this a prefix test: 0 means that the pattern starts at r, whatever follows
        // it.
        if (CompareCStrings(r, pattern, 1) == 0) {
            std::memcpy(w, replacement, repLen);
            w += repLen;
            r += patLen;
        } else {
            *w++ = *r++;
        }
    }
    // No terminator is written, so the code relies on the buffer arriving filled with zeros.
    return out;
}

void KeepDigits(const char* source, char* destination, int32 maximum)
{
    int32 n = 0;
    for (const char* p = source; p && *p; ++p) {
        // A negative maximum means no limit. The destination needs room for the digits kept and a
        // terminator; it may be the source itself, as writing does not overtake reading.
        if (maximum >= 0 && n >= maximum) break;
        if (plat::IsAsciiDigit(*p)) destination[n++] = *p;
    }
    destination[n] = 0;
}

// Twelve bytes are just enough for "-2147483648" and its terminator.
void NumToCString(int32 value, char* buffer) { std::snprintf(buffer, 12, "%d", int(value)); }

int32 CStringToNum(const char* text, int32* value)
{
    int64 v = 0;
    bool negative = false;
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    while (plat::IsAsciiDigit(*p)) {
        v = v * 10 + (*p++ - '0');
        // The cap lies one above INT32_MAX so that "-2147483648" still comes out exactly; a
        // positive value is brought down to 2147483647 after the sign is applied.
        if (v > int64(INT32_MAX) + 1) v = int64(INT32_MAX) + 1; // saturate, no overflow
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    const int32 result = int32(v);
    if (value) *value = result;
    return result;
}

void DoubleToCString(double value, char* buffer, int16 decimals)
{
    buffer[0] = 0;
    if (!std::isfinite(value)) {
        std::strcpy(buffer, "0");
        return;
    }
    std::string out;
    if (std::signbit(value) && value != 0) {
        out.push_back('-');
        value = -value;
    }
    if (decimals > 7) decimals = 7;
    if (decimals < 0) decimals = 0;
    // Beyond this the integer part would not fit the buffer; such values do not occur in labels.
    if (value >= 1e18) value = 1e18;
    // The shortest text that reads back as the same double: its digits are the ones the user
    // meant (2.3 stays 2.3 and is not cut from 2.2999999999999998).
    char text[400];
    auto res = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed);
    *res.ptr = 0;
    const char* dot = std::strchr(text, '.');
    std::string intPart = dot ? std::string(text, size_t(dot - text)) : std::string(text);
    std::string frac = dot ? std::string(dot + 1) : std::string();
    out += intPart;
    // Digits are cut, not rounded: 1.999 with two decimals gives "1.99". Zeros left at the end
    // then go, so 2.04 with one decimal gives "2".
    if (frac.size() > size_t(decimals)) frac.resize(size_t(decimals));
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    if (!frac.empty()) {
        out.push_back('.');
        out += frac;
    }
    // Cutting can leave a sign on nothing: -0.004 with two decimals arrives here as "-0".
    if (out == "-0" || out == "-") out.assign(1, '0');
    std::memcpy(buffer, out.c_str(), out.size() + 1);
}

char* NewStringBuffer(int32 size) { return static_cast<char*>(NewBlockClear(size)); }

void FreeStringBuffer(char* buffer)
{
    if (buffer) DisposeBlock(&buffer);
}

void NumberToLetters(int16 value, PStr destination)
{
    char text[16];
    int32 n = value;
    if (n == 0) {
        CStringToPString(destination, "0");
        return;
    }
    std::string s;
    const bool negative = n < 0;
    if (negative) n = -n;
    while (n > 0) {
        // The letters run from 1 to 26 without a zero, hence the n - 1 in both steps. For 28, 27 %
        // 26 gives 'B' and 27 / 26 leaves 1, which gives 'A': "AB".
        s.insert(s.begin(), char('A' + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    if (negative) s.insert(s.begin(), '-');
    std::snprintf(text, sizeof text, "%s", s.c_str());
    CStringToPString(destination, text);
}

void NumberToRoman(int16 value, PStr destination)
{
    static const char* const kUnits[10] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    static const char* const kTens[10] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char* const kHundreds[10] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char* const kThousands[10] = {"", "M", "MM", "MMM", "MMMM", "", "", "", "", ""};
    int32 n = value;
    if (n == 0) {
        CStringToPString(destination, "0");
        return;
    }
    std::string s;
    if (n < 0) {
        s = "-";
        n = -n;
    }
    // Each decimal place picks its own text, so 1994 becomes "M", "CM", "XC", "IV". The tables
    // cover values up to 4999.
    s += kThousands[(n / 1000) % 10];
    s += kHundreds[(n / 100) % 10];
    s += kTens[(n / 10) % 10];
    s += kUnits[n % 10];
    CStringToPString(destination, s.c_str());
}

void IntToBitString(uint32 value, int16 length, char* buffer)
{
    int16 i = 0;
    // Character i shows bit i, lowest first: 5 with length 4 gives "1010". The test i < 32 comes
    // first because a shift by 32 or more is undefined. The buffer needs length + 1 bytes.
    for (; i < length; ++i) buffer[i] = (i < 32 && (value >> i) & 1u) ? '1' : '0';
    buffer[i > 0 ? i : 0] = 0;
}

int16 BitStringToInt(const char* text, int16 length, bool lowestBitFirst, uint32* value)
{
    uint32 v = 0;
    int16 n = 0;
    while (text && n < length && text[n]) ++n;
    for (int16 i = 0; i < n; ++i) {
        const bool one = text[i] == '1';
        if (lowestBitFirst) {
            // "1010" read this way gives 5, and 10 with the highest bit first. Characters past the
            // 32nd are ignored here, while in the other order they push the earliest bits out.
            if (one && i < 32) v |= 1u << i;
        } else {
            v = (v << 1) | (one ? 1u : 0u);
        }
    }
    if (value) *value = v;
    return n;
}

uint16 SwapBytes16(uint16 value) { return uint16((value >> 8) | (value << 8)); }

uint32 SwapBytes32(uint32 value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}
