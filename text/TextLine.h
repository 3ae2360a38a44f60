#pragma once
// TextLine: one laid-out line of a text box, the element of the box's line table. LineTab is one
// resolved tab of a line. Both are memory-only: a box's lines are rebuilt by flowing its story
// and never stored.
#include "platform/Types.h"

#include <vector>

inline constexpr int32 kLineTabCount = 16;
inline constexpr uint16 kUnusedTabChar = 65535;

struct LineTab {
    int16 position = 0; // from the text area's left edge; filled for left and default tabs
    int16 gap = 0;      // the white gap the tab makes on this line
    uint8 placed = 0;   // 1 when position holds the resolved position
    uint8 flags = 0;    // the stop's flags; bits 0-2 the alignment (0 left, 1 right, 2 centre)
    uint8 leader = 32;

    uint8 Alignment() const { return flags & 7; }
};

struct TextLine {
    int32 paragraph = 0; // set by whoever stores the line
    int32 left = 0;      // the free span of the line
    int32 top = 0;       // the baseline
    int32 right = 0;
    int32 bottom = 0; // the baseline again
    uint16 first = 0; // first character in the paragraph
    uint16 count = 0; // characters on the line (a forced line end and the mark included)
    int16 ascent = 0;
    int16 descent = 0;
    int16 width = 0;  // advance of the placed characters from left
    int16 spaces = 0; // spaces that take part in justification
    uint8 hyphenated = 0;
    uint8 runs = 0;   // a character was measured with an attribute run
    uint8 hasTabs = 0;
    LineTab tabs[kLineTabCount];
    uint16 tabChars[kLineTabCount] = {kUnusedTabChar, kUnusedTabChar, kUnusedTabChar, kUnusedTabChar,
                                      kUnusedTabChar, kUnusedTabChar, kUnusedTabChar, kUnusedTabChar,
                                      kUnusedTabChar, kUnusedTabChar, kUnusedTabChar, kUnusedTabChar,
                                      kUnusedTabChar, kUnusedTabChar, kUnusedTabChar, kUnusedTabChar};

    int32 End() const { return first + count; }
    // The index of the resolved tab at a character of the line, or -1.
    int32 TabAt(int32 character) const
    {
        for (int32 k = 0; k < kLineTabCount; ++k)
            if (tabChars[k] == character) return k;
        return -1;
    }
};

// A box's line table, 1-based like the stored tables of the program.
class TextLineTable {
public:
    int32 Count() const { return int32(lines_.size()); }
    // Line i (1 .. Count()).
    TextLine& Line(int32 i) { return lines_[size_t(i - 1)]; }
    const TextLine& Line(int32 i) const { return lines_[size_t(i - 1)]; }
    void Append(const TextLine& line) { lines_.push_back(line); }
    // Removes line i and every line after it.
    void RemoveFrom(int32 i)
    {
        if (i >= 1 && i <= Count()) lines_.resize(size_t(i - 1));
    }
    void Clear() { lines_.clear(); }

private:
    std::vector<TextLine> lines_;
};
