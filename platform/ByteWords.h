#pragma once
// Tests of eight text bytes at once, for the loops that copy text and mostly find nothing to
// change in it: a word that passes is copied or skipped whole, one that does not is looked at
// byte by byte.
#include "platform/Types.h"

#include <cstring>
#include <string_view>

namespace plat {

inline constexpr uint64 kByteOnes = 0x0101010101010101ull;
inline constexpr uint64 kByteHighs = 0x8080808080808080ull;

// Eight bytes from p as one word.
inline uint64 LoadBytes8(const char* p)
{
    uint64 word;
    std::memcpy(&word, p, 8);
    return word;
}

// Nonzero exactly when some byte of the word is below n (n at most 128).
inline uint64 AnyByteBelow(uint64 word, uint8 n) { return (word - kByteOnes * n) & ~word & kByteHighs; }
// Nonzero exactly when some byte of the word is b.
inline uint64 AnyByteIs(uint64 word, uint8 b) { return AnyByteBelow(word ^ (kByteOnes * b), 1); }
// Nonzero exactly when some byte of the word is 0x80 or above.
inline uint64 AnyHighByte(uint64 word) { return word & kByteHighs; }

// True when some word of eight bytes of the text fails test (a word taking a byte test fails
// for one of its bytes); a text of eight bytes or more ends with the word of its last eight, one
// shorter is tested byte by byte.
template <typename WordTest, typename ByteTest>
bool AnyWordFails(std::string_view text, WordTest wordPasses, ByteTest bytePasses)
{
    const size_t n = text.size();
    if (n < 8) {
        for (char c : text) {
            if (!bytePasses(uint8(c))) return true;
        }
        return false;
    }
    for (size_t i = 0; i + 8 <= n; i += 8) {
        if (!wordPasses(LoadBytes8(text.data() + i))) return true;
    }
    return !wordPasses(LoadBytes8(text.data() + n - 8));
}

// Sixteen bytes as one vector of the compiler's vector extension (SSE2 on x86-64): comparing
// it with a byte gives each lane's answer at once.
using Bytes16 = uint8 __attribute__((vector_size(16)));
inline Bytes16 LoadBytes16(const char* p)
{
    Bytes16 v;
    std::memcpy(&v, p, 16);
    return v;
}
// True when some lane of a comparison's answer is set.
template <typename Lanes>
inline bool AnyLane(Lanes lanes)
{
    static_assert(sizeof(Lanes) == 16);
    uint64 halves[2];
    std::memcpy(halves, &lanes, 16);
    return (halves[0] | halves[1]) != 0;
}

// AnyWordFails for texts that run longer: sixteen bytes are tested at once (vectorFails answers
// the lanes that fail; a text of sixteen or more ends with the sixteen that end it), a shorter
// text as AnyWordFails tests it.
template <typename VectorTest, typename WordTest, typename ByteTest>
bool AnyBytesFail(std::string_view text, VectorTest vectorFails, WordTest wordPasses, ByteTest bytePasses)
{
    const size_t n = text.size();
    if (n < 16) return AnyWordFails(text, wordPasses, bytePasses);
    for (size_t i = 0; i + 16 <= n; i += 16) {
        if (AnyLane(vectorFails(LoadBytes16(text.data() + i)))) return true;
    }
    return AnyLane(vectorFails(LoadBytes16(text.data() + n - 16)));
}

// Copies n bytes that do not overlap in pieces of 16, 8 or 4 that may overlap each other, or
// one by one below 4: a copy of the few bytes a field or a piece of text mostly has, without the
// call, or the string move a copy of a size known to be small is expanded into. Longer copies go
// to memcpy.
inline void CopyShortBytes(void* to, const void* from, size_t n)
{
    auto* d = static_cast<char*>(to);
    const auto* s = static_cast<const char*>(from);
    if (n > 256) {
        std::memcpy(d, s, n);
    } else if (n >= 16) {
        for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(d + i, s + i, 16);
        std::memcpy(d + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(d, s, 8);
        std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(d, s, 4);
        std::memcpy(d + n - 4, s + n - 4, 4);
    } else if (n > 0) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

// True when some byte of the text is 0x80 or above.
inline bool HasHighByte(std::string_view text)
{
    return AnyWordFails(text, [](uint64 w) { return !AnyHighByte(w); }, [](uint8 b) { return b < 0x80; });
}

} // namespace plat
