#pragma once
// Hyphenation points of a word by Liang's pattern method over the built-in US English pattern
// table (text/HyphenationPatterns.h).
//
// HyphenateWord fills one byte per gap of the word: byte m is the gap in front of character m
// (m = 0 .. length). An odd value marks a hyphenation point, 0 marks none. The line breaker may
// break between characters m - 1 and m when byte m is non-zero; it never uses the gap in front of
// the first or second character. No minimum is kept at the right end, so "present" may break as
// "presen-t".
//
// Words are Windows-1252 bytes; letters are lowered for the lookup only. Characters outside
// a-z match no pattern, so words with digits, accented letters or punctuation get points only
// from their plain-letter parts.
#include "platform/Types.h"
#include "text/HyphenationPatterns.h"

#include <array>

inline constexpr int kHyphenMinWord = 3;
inline constexpr int kHyphenMaxWord = 252;
// One byte for every gap of the longest word, the gap after the closing edge and the two more
// that the clearing step reaches, rounded up.
inline constexpr int kHyphenResultSize = 256;
using HyphenResult = std::array<uint8, kHyphenResultSize>;

// Fills the result for a zero-terminated word. Words of fewer than 3 or more than 252 characters
// (and a null word) get all zeros.
void HyphenateWord(const char* word, HyphenResult& result);

// The pattern whose letters equal the substring (length characters, "." for the word's edge),
// or null: also for lengths outside 2..8 and for substrings holding anything but a-z and ".".
const char* FindHyphenPattern(const char* substring, int length);

// The gap values of the substring's pattern: value k is the gap in front of letter k (k = 0 ..
// length). All 0 when no pattern matches.
void GetPatternValues(const char* substring, int length, uint8 (&values)[kHyphenValueCount]);
