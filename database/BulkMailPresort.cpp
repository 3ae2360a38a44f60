/*
 * Assigns presort levels by counting how many keys share a prefix. The passes fill in levels, an
 * array parallel to texts and of the same length, and touch only entries still blank; so the
 * five-digit pass has to run before the three-digit one, and the state or rest pass, which leaves
 * no blanks, comes last.
 */
#include "database/BulkMailPresort.h"

#include <unordered_map>

namespace {

std::string_view Part(std::string_view text, int32 at, int32 n)
{
    if (size_t(at) >= text.size()) return {};
    return text.substr(size_t(at), size_t(n));
}

} // namespace

std::string PresortKeyText(std::string_view unsorted, char level)
{
    std::string text(1, level);
    if (level == kLevelState) {
        text += Part(unsorted, kPresortStateAt, kPresortStateWidth);
        text += Part(unsorted, kPresortZipAt, kPresortZipWidth);
    } else if (!unsorted.empty()) {
        text += unsorted.substr(1);
    }
    return text;
}

void PresortZipGroups(const std::vector<std::string>& texts, std::vector<char>& levels, int32 digits)
{
    const char level = digits == 5 ? kLevelZip5 : kLevelZip3;
    const size_t n = texts.size();
    // Runs of unsorted keys with one prefix; keys that already have a level are passed over.
    size_t i = 0;
    while (i < n) {
        if (levels[i] != kLevelUnsorted) {
            ++i;
            continue;
        }
        const std::string_view prefix = Part(texts[i], kPresortZipAt, digits);
        int32 count = 1;
        size_t j = i + 1;
        for (; j < n; ++j) {
            // Keys with a level do not end a run: six keys of 02138, twelve of 02139 already at
            // '0' and four of 02140 count as ten for three digits, and those ten get '1'.
            if (levels[j] != kLevelUnsorted) continue;
            if (Part(texts[j], kPresortZipAt, digits) != prefix) break;
            ++count;
        }
        if (count >= kPresortGroupSize) {
            for (size_t k = i; k < j; ++k) {
                if (levels[k] == kLevelUnsorted) levels[k] = level;
            }
        }
        i = j;
    }
}

void PresortStateGroups(const std::vector<std::string>& texts, std::vector<char>& levels)
{
    // The map's views point into texts, and counting ends before the first level changes, so a
    // whole group gets the same answer.
    std::unordered_map<std::string_view, int32> counts;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (levels[i] == kLevelUnsorted) ++counts[Part(texts[i], kPresortStateAt, 2)];
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        if (levels[i] != kLevelUnsorted) continue;
        levels[i] = counts[Part(texts[i], kPresortStateAt, 2)] >= kPresortGroupSize ? kLevelState : kLevelRest;
    }
}

void PresortRest(std::vector<char>& levels)
{
    for (char& level : levels) {
        if (level == kLevelUnsorted) level = kLevelRest;
    }
}
