/*
 * Turns a pattern's letter count and first two letters into a group index, and compares patterns
 * by their letters alone, stepping over the gap digits.
 */
#include "text/HyphenationPatterns.h"

int HyphenGroupIndex(int letters, char first, char second)
{
    if (letters < kHyphenMinLetters || letters > kHyphenMaxLetters) return -1;
    const int c1 = HyphenLetterCode(first);
    const int c2 = HyphenLetterCode(second);
    if (c1 < 0 || c2 < 0) return -1;
    // For "hy3ph", 4 letters: 2 * 729 + 8 * 27 + 25 = 1699.
    const int index = (letters - kHyphenMinLetters) * kHyphenGroupsPerLength + c1 * kHyphenLetterCodes + c2;
    return index < kHyphenGroupCount ? index : -1;
}

char NextPatternLetter(const char** cursor)
{
    const char* p = *cursor;
    while (*p >= '0' && *p <= '9') ++p;
    const char c = *p;
    if (c != 0) ++p;
    *cursor = p;
    return c;
}

int ComparePatternLetters(const char* a, const char* b)
{
    for (;;) {
        const char ca = NextPatternLetter(&a);
        const char cb = NextPatternLetter(&b);
        if (ca == 0 && cb == 0) return 0;
        if (cb == 0) return 1;
        if (ca == 0) return -1;
        // Compared as unsigned bytes, so that codes above 127 sort after the letters.
        if (ca != cb) return int(uint8(ca)) - int(uint8(cb));
    }
}
