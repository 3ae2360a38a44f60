#include "text/Hyphenation.h"

#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The word with a "-" in front of every character whose gap holds a point (and after the last
// one when the gap behind it does).
std::string Marked(const std::string& word)
{
    HyphenResult r;
    HyphenateWord(word.c_str(), r);
    std::string out;
    for (size_t m = 0; m < word.size(); ++m) {
        if (r[m]) out += '-';
        out += word[m];
    }
    if (r[word.size()]) out += '-';
    return out;
}

bool AllZero(const HyphenResult& r)
{
    return std::all_of(r.begin(), r.end(), [](uint8 v) { return v == 0; });
}

std::string LettersOf(const char* pattern)
{
    std::string out;
    for (const char* p = pattern; *p; ++p)
        if (*p < '0' || *p > '9') out += *p;
    return out;
}

TEST(Hyphenation, KnownWords)
{
    struct Case {
        const char* word;
        const char* marked;
    };
    const Case cases[] = {
        {"hyphenation", "hy-phen-ation"},
        // The gap in front of the first letter also gets a point; the line breaker never uses it.
        {"supercalifragilistic", "-su-per-cal-ifrag-ilis-tic"},
        {"programming", "pro-gram-ming"},
        {"table", "table"},
        // The patterns mark "recal-l"; a doubled final pair is never split.
        {"recall", "re-call"},
        // The pair rule compares the bytes as written.
        {"recaLl", "re-caL-l"},
        {"antibody", "anti-body"},
        {"antibodies", "anti-bod-ies"},
        {"antic", "an-tic"},
        // The prefix rule compares as written; the patterns see lower case.
        {"Antibody", "An-ti-body"},
        {"ANTIBODY", "AN-TI-BODY"},
        {"HYPHENATION", "HY-PHEN-ATION"},
        // No minimum at either end.
        {"present", "p-re-sen-t"},
        {"ant", "an-t"},
    };
    for (const Case& c : cases) EXPECT_EQ(Marked(c.word), c.marked) << c.word;
}

TEST(Hyphenation, ResultHoldsOnlyOddValuesInsideTheWord)
{
    for (const char* word : {"hyphenation", "supercalifragilistic", "antibody", "present"}) {
        HyphenResult r;
        r.fill(0xEE);
        HyphenateWord(word, r);
        const size_t n = strlen(word);
        for (size_t m = 0; m < r.size(); ++m) {
            if (m > n) {
                EXPECT_EQ(r[m], 0) << word << " gap " << m;
            }
            EXPECT_TRUE(r[m] == 0 || r[m] % 2 == 1) << word << " gap " << m;
        }
    }
}

TEST(Hyphenation, WordsOutsideTheLengthsGetNoPoint)
{
    HyphenResult r;
    r.fill(1);
    HyphenateWord("ab", r);
    EXPECT_TRUE(AllZero(r));
    r.fill(1);
    HyphenateWord(nullptr, r);
    EXPECT_TRUE(AllZero(r));
    r.fill(1);
    HyphenateWord("", r);
    EXPECT_TRUE(AllZero(r));

    std::string longWord;
    while (longWord.size() < 253) longWord += "hyphenation";
    longWord.resize(253);
    r.fill(1);
    HyphenateWord(longWord.c_str(), r);
    EXPECT_TRUE(AllZero(r));
    longWord.resize(252); // the longest word still hyphenated, reaching the last result bytes
    HyphenateWord(longWord.c_str(), r);
    EXPECT_FALSE(AllZero(r));
    EXPECT_NE(r[2], 0); // hy-phen...
}

TEST(Hyphenation, LookupFindsPatternsByLettersOnly)
{
    EXPECT_STREQ(FindHyphenPattern(".ach", 4), ".ach4");
    EXPECT_STREQ(FindHyphenPattern("hyph", 4), "hy3ph");
    EXPECT_STREQ(FindHyphenPattern("ad", 2), "a2d");
    EXPECT_STREQ(FindHyphenPattern("abitab", 6), "ab5it5ab");
    EXPECT_STREQ(FindHyphenPattern(".rationa", 8), ".ratio5na");
    EXPECT_STREQ(FindHyphenPattern("hyphxxxx", 4), "hy3ph"); // only length characters count

    struct Miss {
        const char* substring;
        int length;
    };
    const Miss misses[] = {
        {"a1d", 3},      // a digit, although "a2d" has the letters "ad"
        {"hy3ph", 5},    // a pattern as written is no substring
        {"Ad", 2},       // upper case
        {"a-d", 3},
        {"\xe9t\xe9", 3},
        {"a", 1},        // lengths outside 2 .. 8
        {".ratio5na", 9},
        {"ab", 0},
        {"ab", -1},
        {"zzzzzzzz", 8}, // beyond the last index entry
        {"qqq", 3},      // no such pattern
    };
    for (const Miss& m : misses) EXPECT_EQ(FindHyphenPattern(m.substring, m.length), nullptr) << m.substring;
    EXPECT_EQ(FindHyphenPattern(nullptr, 2), nullptr);

    uint8 v[kHyphenValueCount];
    GetPatternValues("abitab", 6, v);
    const uint8 expected[7] = {0, 0, 5, 0, 5, 0, 0};
    EXPECT_TRUE(std::equal(expected, expected + 7, v));
    GetPatternValues(".ach", 4, v);
    EXPECT_EQ(v[4], 4);
    std::fill(std::begin(v), std::end(v), uint8(9));
    GetPatternValues("a1d", 3, v);
    EXPECT_TRUE(std::all_of(std::begin(v), std::end(v), [](uint8 x) { return x == 0; }));
}

TEST(Hyphenation, ComparePatternLettersSkipsDigits)
{
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    const Case cases[] = {
        {"hy3ph", "hyph", 0},  {"a2b", "ab1", 0},     {"", "", 0},        {"4", "", 0},
        {"abc", "abd", -1},    {"abz", "aba", 25},    {".a", "a", '.' - 'a'},
        {"abc", "ab", 1},      {"ab", "abc", -1},     {"2ab3c", "ab", 1}, {"", "a", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ComparePatternLetters(c.a, c.b), c.result) << c.a << " / " << c.b;

    const char* cursor = "1a2.3";
    EXPECT_EQ(NextPatternLetter(&cursor), 'a');
    EXPECT_EQ(NextPatternLetter(&cursor), '.');
    EXPECT_EQ(NextPatternLetter(&cursor), 0);
    EXPECT_EQ(NextPatternLetter(&cursor), 0);
}

// The compiled table: the figures of the source file, every group sorted under its own key, and
// every pattern found again by its letters through whichever search its group size takes.
TEST(Hyphenation, TableIsSortedAndEveryPatternIsFound)
{
    ASSERT_EQ(kHyphenationPatternCount, 4447);
    int used = 0, single = 0, largest = 0, seen = 0, shortest = 99, longest = 0;
    for (int k = 0; k < kHyphenGroupCount; ++k) {
        const HyphenPatternGroup g = kHyphenationGroups[k];
        if (g.count == 0) continue;
        ++used;
        single += g.count == 1;
        largest = std::max<int>(largest, g.count);
        ASSERT_EQ(g.first, seen) << "group " << k;
        for (int i = g.first; i < g.first + g.count; ++i) {
            const std::string letters = LettersOf(kHyphenationPatterns[i]);
            shortest = std::min<int>(shortest, int(letters.size()));
            longest = std::max<int>(longest, int(letters.size()));
            EXPECT_EQ(HyphenGroupIndex(int(letters.size()), letters[0], letters[1]), k) << letters;
            if (i > g.first) {
                EXPECT_LT(ComparePatternLetters(kHyphenationPatterns[i - 1], kHyphenationPatterns[i]), 0);
            }
            EXPECT_EQ(FindHyphenPattern(letters.c_str(), int(letters.size())), kHyphenationPatterns[i])
                << letters;
        }
        seen += g.count;
    }
    EXPECT_EQ(seen, 4447);
    EXPECT_EQ(used, 1308);
    EXPECT_EQ(single, 604);
    EXPECT_EQ(largest, 23);
    EXPECT_EQ(shortest, 2);
    EXPECT_EQ(longest, 8);
}

// A plain reference: a map from letters to gap values, searched over every substring of the
// dotted word, then the even values, the doubled final pair and the "anti" prefix.
class ReferenceHyphenator {
public:
    ReferenceHyphenator()
    {
        for (int i = 0; i < kHyphenationPatternCount; ++i) {
            const char* p = kHyphenationPatterns[i];
            std::vector<uint8> values(LettersOf(p).size() + 1, 0);
            size_t position = 0;
            for (; *p; ++p) {
                if (*p >= '0' && *p <= '9')
                    values[position] = uint8(*p - '0');
                else
                    ++position;
            }
            patterns_[LettersOf(kHyphenationPatterns[i])] = values;
        }
    }
    const std::map<std::string, std::vector<uint8>>& Patterns() const { return patterns_; }

    std::vector<uint8> Hyphenate(const std::string& word) const
    {
        const size_t n = word.size();
        std::vector<uint8> gaps(n + 2, 0);
        std::string dotted = ".";
        for (char c : word) dotted += char(plat::ToLower1252(uint8(c)));
        dotted += '.';
        for (size_t i = 0; i < dotted.size(); ++i)
            for (size_t j = 2; j <= 8 && i + j <= dotted.size(); ++j) {
                auto it = patterns_.find(dotted.substr(i, j));
                if (it == patterns_.end()) continue;
                for (size_t k = 0; k <= j; ++k) {
                    if (i + k == 0) continue; // the gap in front of the opening dot
                    uint8& g = gaps[i + k - 1];
                    g = std::max(g, it->second[k]);
                }
            }
        for (uint8& g : gaps)
            if (g % 2 == 0) g = 0;
        if (word[n - 1] == word[n - 2]) gaps[n - 1] = 0;
        if (n >= 8 && word.compare(0, 4, "anti") == 0) {
            std::fill(gaps.begin(), gaps.begin() + 4, uint8(0));
            gaps[4] = 5;
        }
        return gaps;
    }

private:
    std::map<std::string, std::vector<uint8>> patterns_;
};

TEST(Hyphenation, MatchesAPlainReferenceOnWordsBuiltFromThePatterns)
{
    const ReferenceHyphenator reference;
    std::vector<std::string> pieces;
    for (const auto& [letters, values] : reference.Patterns()) {
        std::string piece;
        for (char c : letters)
            if (c != '.') piece += c;
        pieces.push_back(piece);
    }

    std::mt19937 rng(36);
    auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    for (int round = 0; round < 4000; ++round) {
        std::string word = round % 10 == 0 ? "anti" : "";
        const size_t parts = 1 + pick(4);
        for (size_t p = 0; p < parts; ++p) word += pieces[pick(pieces.size())];
        if (round % 7 == 0) word += word.back();                              // a doubled final letter
        if (round % 5 == 0) word[pick(word.size())] = char(std::toupper(word[0])); // mixed case
        if (word.size() < 3) word += "ing";
        if (word.size() > 252) word.resize(252);

        HyphenResult r;
        HyphenateWord(word.c_str(), r);
        const std::vector<uint8> expected = reference.Hyphenate(word);
        for (size_t m = 0; m < r.size(); ++m) {
            const uint8 want = m < expected.size() ? expected[m] : 0;
            ASSERT_EQ(r[m], want) << word << " gap " << m;
        }
    }
}

} // namespace
