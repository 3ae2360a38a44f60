#pragma once
// One key of the record index: the record's file offset, the tie-break number that keeps keys
// with equal texts in insertion order, and a zero-terminated key text of at most 149 characters
// (Windows-1252). The same fields make an entry of an index page, where the child offset leads
// to the page of the keys between this entry and the next.
#include "platform/Types.h"

#include <cstdint>
#include <cstring>

#include <string_view>

inline constexpr int32 kIndexKeyMaxText = 149;
// Child offset, record offset, tie-break number and the text's terminator.
inline constexpr int32 kIndexEntryFixedSize = 13;
inline constexpr int32 kIndexEntryMaxSize = kIndexEntryFixedSize + kIndexKeyMaxText;
// The child offset of an entry in a leaf page.
inline constexpr int32 kIndexNoChild = -1;

struct DbIndexKey {
    int32 childPage = kIndexNoChild;
    int32 recordOffset = 0;
    int32 tieBreak = 0;
    char text[kIndexKeyMaxText + 1] = {};

    // Stores the text cut at 149 characters (and at an embedded zero).
    void SetText(std::string_view value);
    std::string_view Text() const;
    int32 TextLength() const;
    // The bytes the key takes as a page entry: 13 + the text's length.
    int32 EntrySize() const { return kIndexEntryFixedSize + TextLength(); }
};

// The texts byte by byte as unsigned characters up to the first terminator (a prefix first):
// -1, 0 or 1. As strncmp over the whole array, eight bytes at a time while they are equal and
// hold no terminator: a page search compares keys that often share long blank-padded prefixes.
inline int CompareIndexTexts(const char* a, const char* b)
{
    constexpr size_t size = kIndexKeyMaxText + 1;
    constexpr uint64_t ones = 0x0101010101010101u;
    constexpr uint64_t highs = 0x8080808080808080u;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) break;
        // Equal words holding a terminator: both texts end there.
        if ((x - ones) & ~x & highs) return 0;
    }
    for (; i < size; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
    return 0;
}

// Index order: the texts byte by byte as unsigned characters (a prefix first), then the
// tie-break numbers unless textOnly is set; descending reverses the result. Negative, 0 or
// positive as a is before, equal to or after b.
inline int CompareIndexKeys(const DbIndexKey& a, const DbIndexKey& b, bool textOnly, bool descending)
{
    int result = CompareIndexTexts(a.text, b.text);
    if (result == 0 && !textOnly) result = a.tieBreak < b.tieBreak ? -1 : (a.tieBreak > b.tieBreak ? 1 : 0);
    return descending ? -result : result;
}
