#include "text/Hyphenation.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cstring>

const char* FindHyphenPattern(const char* substring, int length)
{
    if (!substring || length < kHyphenMinLetters || length > kHyphenMaxLetters) return nullptr;
    // The comparison skips digits, so a substring holding one must be refused here.
    char key[kHyphenMaxLetters + 1];
    for (int i = 0; i < length; ++i) {
        if (HyphenLetterCode(substring[i]) < 0) return nullptr;
        key[i] = substring[i];
    }
    key[length] = 0;

    const int index = HyphenGroupIndex(length, key[0], key[1]);
    if (index < 0) return nullptr;
    const HyphenPatternGroup group = kHyphenationGroups[index];
    if (group.count == 0) return nullptr;
    const char* const* patterns = kHyphenationPatterns + group.first;
    auto match = [&](int k) -> const char* {
        return ComparePatternLetters(key, patterns[k]) == 0 ? patterns[k] : nullptr;
    };
    switch (group.count) {
    case 1:
        return match(0);
    case 2:
        if (const char* p = match(0)) return p;
        return match(1);
    case 3: {
        const int order = ComparePatternLetters(key, patterns[1]);
        if (order == 0) return patterns[1];
        return match(order < 0 ? 0 : 2);
    }
    default: {
        // Larger groups are scanned in order, never past the end of the list.
        const int last = std::min<int>(group.first + group.count, kHyphenationPatternCount);
        for (int k = 0; group.first + k < last; ++k)
            if (const char* p = match(k)) return p;
        return nullptr;
    }
    }
}

void GetPatternValues(const char* substring, int length, uint8 (&values)[kHyphenValueCount])
{
    std::fill(std::begin(values), std::end(values), uint8(0));
    const char* pattern = FindHyphenPattern(substring, length);
    if (!pattern) return;
    int position = 0;
    for (const char* p = pattern; *p && position < kHyphenValueCount; ++p) {
        if (*p >= '0' && *p <= '9')
            values[position] = uint8(*p - '0');
        else
            ++position;
    }
}

void HyphenateWord(const char* word, HyphenResult& result)
{
    result.fill(0);
    if (!word) return;
    const int length = int(strnlen(word, kHyphenMaxWord + 1));
    if (length < kHyphenMinWord || length > kHyphenMaxWord) return;

    // "." + word + ".", lowered up to the closing dot.
    char dotted[kHyphenMaxWord + 3];
    dotted[0] = '.';
    for (int i = 0; i < length; ++i) dotted[i + 1] = char(plat::ToLower1252(uint8(word[i])));
    dotted[length + 1] = '.';
    dotted[length + 2] = 0;

    // Gap m of the result lies in front of word character m, i.e. in front of dotted[m + 1].
    for (int i = 0; i <= length; ++i) {
        for (int j = kHyphenMinLetters; j <= kHyphenMaxLetters && i + j <= length + 2; ++j) {
            uint8 values[kHyphenValueCount];
            GetPatternValues(dotted + i, j, values);
            for (int k = i == 0 ? 1 : 0; k <= j; ++k) {
                uint8& gap = result[size_t(i + k - 1)];
                gap = std::max(gap, values[k]);
            }
        }
    }

    for (uint8& gap : result)
        if (gap % 2 == 0) gap = 0;
    // A doubled final letter is never split ("recall" is not "recal-l").
    if (word[length - 1] == word[length - 2]) result[size_t(length - 1)] = 0;
    // "anti" as written splits off whole, and only after its last letter.
    if (length >= 8 && std::memcmp(word, "anti", 4) == 0) {
        result[0] = result[1] = result[2] = result[3] = 0;
        result[4] = 5;
    }
}
