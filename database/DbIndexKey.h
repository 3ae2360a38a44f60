#pragma once
// One key of the record index: the record's file offset, the tie-break number that keeps keys
// with equal texts in insertion order, and a zero-terminated key text of at most 149 characters
// (Windows-1252). The same fields make an entry of an index page, where the child offset leads
// to the page of the keys between this entry and the next.
#include "platform/Types.h"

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

// Index order: the texts byte by byte as unsigned characters (a prefix first), then the
// tie-break numbers unless textOnly is set; descending reverses the result. Negative, 0 or
// positive as a is before, equal to or after b.
int CompareIndexKeys(const DbIndexKey& a, const DbIndexKey& b, bool textOnly, bool descending);
