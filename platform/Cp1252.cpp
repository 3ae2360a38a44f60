/*
 * Converts text between Windows-1252 bytes, Qt strings and UTF-8, and folds letter case.
 * Conversions go through a code point: kHigh holds those of 0x80 to 0x9F, the other bytes equal
 * theirs, and the way back searches the same entries, so both directions agree. UTF-8 output is
 * copied from a table built on first use, while UTF-8 input is decoded and checked one sequence at
 * a time. Case conversion and comparison share kCase and work on the bytes directly.
 */
#include "platform/Cp1252.h"

#include "platform/ByteWords.h"

#include <QList>
#include <array>

namespace plat {
namespace {

// Code points of 0x80..0x9F; the rest of the bytes are their own code point.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte first maps to itself, then letter pairs are entered both ways. Bytes without a partner
// in 1252, such as 0xDF and 0xB5, therefore come back unchanged.
struct CaseTables {
    std::array<uint8, 256> lower{};
    std::array<uint8, 256> upper{};
    constexpr CaseTables()
    {
        for (int i = 0; i < 256; ++i) lower[i] = upper[i] = uint8(i);
        auto pair = [this](int up, int low) {
            lower[up] = uint8(low);
            upper[low] = uint8(up);
        };
        for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
        // 0xD7 and 0xF7 are the multiplication and division signs, which lie 32 apart like letters
        // but are no case pair.
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7) pair(c, c + 32);
        pair(0x8A, 0x9A);
        pair(0x8C, 0x9C);
        pair(0x8E, 0x9E);
        // The distance of 32 does not hold here, as 0xDF is a letter of its own.
        pair(0x9F, 0xFF);
    }
};
constexpr CaseTables kCase;

// The lead byte tells the length and each later byte carries six bits: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when it is not valid UTF-8.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp)
{
    uint8 b0 = uint8(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t n;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        uint8 b = uint8(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, surrogates and values beyond Unicode. C1 81 would give 0x41, below
    // the two-byte minimum of 0x80. On a result of 0, cp may hold a partial value and must not be
    // used.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

} // namespace

char16_t Cp1252ToUnicode(uint8 byte)
{
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return char16_t(byte);
}

bool UnicodeToCp1252(char32_t cp, uint8& byte)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = uint8(cp);
        return true;
    }
    // The index gives the byte: 0x2122 is entry 25, so 0x99. Without a match, byte is left
    // untouched.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp) {
            byte = uint8(0x80 + i);
            return true;
        }
    }
    return false;
}

QString FromCp1252(std::string_view text)
{
    QString out;
    out.reserve(qsizetype(text.size()));
    for (char c : text) out.append(QChar(Cp1252ToUnicode(uint8(c))));
    return out;
}

std::string ToCp1252(const QString& text, char replacement)
{
    std::string out;
    out.reserve(size_t(text.size()));
    // toUcs4 joins surrogate pairs, so a character outside the basic plane costs one replacement,
    // not two.
    for (char32_t cp : text.toUcs4()) {
        uint8 b;
        out.push_back(UnicodeToCp1252(cp, b) ? char(b) : replacement);
    }
    return out;
}

const Utf8OfByte& Cp1252ByteAsUtf8(uint8 byte)
{
    // Built once, by the first call. Code points here stay below 0x10000, so three bytes are
    // enough for each entry.
    static const auto kTable = [] {
        std::array<Utf8OfByte, 256> table{};
        for (int b = 0; b < 256; ++b) {
            std::string bytes;
            AppendUtf8(bytes, Cp1252ToUnicode(uint8(b)));
            table[size_t(b)].length = uint8(bytes.size());
            for (size_t i = 0; i < bytes.size(); ++i) table[size_t(b)].bytes[i] = bytes[i];
        }
        return table;
    }();
    return kTable[byte];
}

void AppendCp1252AsUtf8(std::string& out, std::string_view text)
{
    size_t run = 0; // where the ASCII not yet copied starts
    for (size_t i = 0; i < text.size(); ++i) {
        while (i + 8 <= text.size() && !AnyHighByte(LoadBytes8(text.data() + i))) i += 8;
        // The skip by eights can stop exactly at the end, where there is no byte left to read.
        if (i >= text.size()) break;
        const uint8 b = uint8(text[i]);
        if (b < 0x80) continue;
        // Flushes the ASCII before this byte, then writes its UTF-8. For 61 62 80 63 that is 61
        // 62, then E2 82 AC; the last 63 is added after the loop.
        out.append(text.data() + run, i - run);
        const Utf8OfByte& u = Cp1252ByteAsUtf8(b);
        out.append(u.bytes, u.length);
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    // Only a first guess: a byte can grow to three, and the string then grows by itself.
    out.reserve(text.size() + text.size() / 2);
    AppendCp1252AsUtf8(out, text);
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        size_t n = DecodeUtf8(utf8, i, cp);
        // Moves on by a single byte, so decoding picks up again at the next valid start. A text
        // ending in the cut-off pair E2 82 gives two replacements.
        if (n == 0) {
            out.push_back(replacement);
            ++i;
            continue;
        }
        uint8 b;
        out.push_back(UnicodeToCp1252(cp, b) ? char(b) : replacement);
        i += n;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp;
        size_t n = DecodeUtf8(bytes, i, cp);
        if (n == 0) return false;
        // n is at least 1 here, so the loop ends; an empty text counts as valid.
        i += n;
    }
    return true;
}

uint8 ToLower1252(uint8 c) { return kCase.lower[c]; }
uint8 ToUpper1252(uint8 c) { return kCase.upper[c]; }

std::string ToLower1252(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = char(kCase.lower[uint8(c)]);
    return out;
}

std::string ToUpper1252(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = char(kCase.upper[uint8(c)]);
    return out;
}

int CompareNoCase1252(std::string_view a, std::string_view b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The tables hold unsigned bytes, so accented letters come after ASCII. Since letters are
        // lowered, '_' (0x5F) sorts before 'A', which counts as 0x61.
        int ca = kCase.lower[uint8(a[i])];
        int cb = kCase.lower[uint8(b[i])];
        if (ca != cb) return ca - cb;
    }
    // With an equal common part the shorter text comes first: "ab" before "ABC".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool EqualNoCase1252(std::string_view a, std::string_view b)
{
    // Folding maps byte to byte, so texts of different length can never be equal and need no
    // comparison.
    return a.size() == b.size() && CompareNoCase1252(a, b) == 0;
}

} // namespace plat
