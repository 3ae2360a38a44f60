#pragma once
// Tests of eight text bytes at once, for the loops that copy text and mostly find nothing to
// change in it: a word that passes is copied or skipped whole, one that does not is looked at
// byte by byte.
#include "platform/Types.h"

#include <cstring>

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

} // namespace plat
