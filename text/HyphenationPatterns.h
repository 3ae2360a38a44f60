#pragma once
// The built-in hyphenation pattern table and the pattern notation it is written in.
//
// A pattern is a zero-terminated string of lower-case letters, "." for the edge of a word and
// digits 1-9 between them, each digit the value of the gap where it stands (no digit: 0), as in
// ".ach4" or "hy3ph". The table is generated at build time from the US English TeX patterns
// (tools/hyphenation) and compiled in; this header is shared by the generator and the program so
// that both order the patterns with the same comparison.
//
// Layout: the pattern list is sorted by letter count (2 to 8, the "." counted as a letter), then
// by first letter, second letter, and within those by ComparePatternLetters. The group index has
// one entry per (letter count, first letter, second letter), at HyphenGroupIndex; each entry
// names the group's first pattern in the list and how many patterns share the key.
#include "platform/Types.h"

inline constexpr int kHyphenMinLetters = 2;
inline constexpr int kHyphenMaxLetters = 8;
inline constexpr int kHyphenLetterCodes = 27; // "." = 0, "a" = 1 ... "z" = 26
inline constexpr int kHyphenGroupsPerLength = kHyphenLetterCodes * kHyphenLetterCodes; // 729
// Entries 0 .. 5101; an 8-letter key "zz" would fall on 5102 and has no entry (the generator
// refuses a pattern there).
inline constexpr int kHyphenGroupCount = 5102;
// Holds the largest gap value a pattern of 8 letters can carry (9 gaps) with room to spare.
inline constexpr int kHyphenValueCount = 16;

struct HyphenPatternGroup {
    int16 first; // index of the group's first pattern in the list
    uint8 count; // patterns in the group, 0 for none
    uint8 spare;
};
static_assert(sizeof(HyphenPatternGroup) == 4);

// The generated table (its source is written by tools/hyphenation at build time).
extern const char* const kHyphenationPatterns[];
extern const int32 kHyphenationPatternCount;
extern const HyphenPatternGroup kHyphenationGroups[kHyphenGroupCount];

// The code of a pattern letter: "." 0, "a" .. "z" 1 .. 26, -1 for anything else.
constexpr int HyphenLetterCode(char c)
{
    return c == '.' ? 0 : (c >= 'a' && c <= 'z') ? c - 'a' + 1 : -1;
}

// The group index of a key; -1 when the length or a letter is outside the table's range, or
// the index is beyond the last entry.
int HyphenGroupIndex(int letters, char first, char second);

// The next letter or "." of a pattern at *cursor, digits skipped; 0 at the end (the cursor then
// stays on the terminating zero).
char NextPatternLetter(const char** cursor);

// 0 when both strings hold the same letters and dots in the same order (digits skipped in both);
// otherwise the difference of the first differing codes (a's minus b's), +1 when b ends first and
// -1 when a ends first.
int ComparePatternLetters(const char* a, const char* b);
