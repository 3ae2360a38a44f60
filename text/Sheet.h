#pragma once
// The style sheet of a label document: CSheet, a 1-based array of TextStyle records built with
// the one style "Normal" (id 0). The program adds no other style and the sheet is not stored;
// every lookup of an id that no style has falls back to style 0 and says so.
//
// TextStyle is a memory-only record (never stored as it stands); it also serves as the text
// tool's current settings and as the record through which the engine reports attributes.
#include "platform/Types.h"
#include "support/BaseArray.h"
#include "text/TabTable.h"

// Character attributes in the order of the run bits 0x200 down to 0x001.
struct CharAttributes {
    int16 verticalPosition = 0; // -1 superscript, 0 normal, 1 subscript
    int16 smallCaps = 0;
    int16 font = 0;
    int16 size = 12;
    int16 typeStyle = 0;
    int16 color = 15;
    int16 shade = 100;
    int16 kerning = 0;
    int16 tracking = 0;
    int16 baselineShift = 0;

    // The value of a run bit's slot (0 for 0x200 ... 9 for 0x001).
    int16 Slot(int32 slot) const;
    void SetSlot(int32 slot, int16 value);
};
static_assert(sizeof(CharAttributes) == 20);

// Alignments.
inline constexpr int16 kAlignNone = 0;
inline constexpr int16 kAlignLeft = 1;
inline constexpr int16 kAlignCenter = 2;
inline constexpr int16 kAlignRight = 3;
inline constexpr int16 kAlignJustify = 4;
inline constexpr int16 kAlignJustifyButLast = 5;

// Paragraph attributes; the same layout as bytes 4 to 21 of a paragraph's local block.
struct ParagraphAttributes {
    int16 leftIndent = 0;
    int16 rightIndent = 0;
    int16 firstIndent = 0;
    int16 leading = 0; // 0 leaves the line height to the fonts
    int16 lineSpacing = 0; // 0 single, 3 one and a half, 4 double
    int16 spaceBefore = 0;
    int16 spaceAfter = 0;
    uint8 keepWithNext = 0;
    uint8 keepTogether = 0;
    int16 alignment = kAlignLeft;
};
static_assert(sizeof(ParagraphAttributes) == 18);

// A rule drawn above or below a paragraph; switch 0 is off.
struct ParagraphRule {
    uint8 on = 0;
    int16 value = 0;
    float real1 = 0.0f;
    float real2 = 0.0f;
    int16 values[5] = {};
};
static_assert(sizeof(ParagraphRule) == 24);

inline constexpr int32 kStyleNameSize = 32;

struct TextStyle {
    char name[kStyleNameSize] = {};
    uint32 id = 0;
    CharAttributes chars;
    ParagraphAttributes paragraph;
    ParagraphRule ruleAbove;
    ParagraphRule ruleBelow;
    TabTable tabs;
    char nextStyle[kStyleNameSize] = {};

    // The "Normal" style with the values every new document starts with.
    static TextStyle Normal();
};
static_assert(sizeof(TextStyle) == 288);

class CSheet : public LDynamicArray {
public:
    // A sheet holding "Normal" at index 1.
    CSheet();
    ~CSheet() override;

    // Each copies the part of the style with the id; when no style has it, the part of style 0
    // and false.
    bool GetStyle(uint32 id, TextStyle* out) const;
    bool GetCharAttributes(uint32 id, CharAttributes* out) const;
    bool GetParagraphAttributes(uint32 id, ParagraphAttributes* out) const;
    bool GetTabTable(uint32 id, TabTable* out) const;
    bool GetRuleAbove(uint32 id, ParagraphRule* out) const;
    bool GetRuleBelow(uint32 id, ParagraphRule* out) const;
    // The id of the first style with exactly this name; 0 when none has it.
    uint32 FindStyleIdByName(const char* name) const;

private:
    // One part of the style with the id (or of style 0).
    template <typename Part>
    bool GetPart(uint32 id, Part TextStyle::* part, Part* out) const;

    TextStyle mDefault;
};
