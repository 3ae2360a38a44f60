#pragma once
// TextAttributes: the record a tool, or the text engine for the text tool, fills for the text
// toolbar and the text menus. An in-memory record only (never stored); its size and offsets are
// fixed because the menus, toolbars and dialogs read it field by field.
#include "platform/Types.h"

#include <cstddef>

// The mixed-or-none marker of every attribute record (64425 read as an unsigned 16-bit value).
inline constexpr int32 kAttrMixed = -1111;

// What a tool reports for the text toolbar and the text menus.
struct TextAttributes {
    int32 fontId = 0;          // 0; the document turns it into the installed face's index
    char fontName[64] = {};    // 4, left empty by the tools
    int32 fontSize = 0;        // 68, points
    int32 typeStyle = 0;       // 72: 1 bold, 2 italic, 4 underline; -1 or kAttrMixed no style
    uint8 alignment = 0;       // 76
    int32 lineSpacing = 0;     // 80: 0 single, 3 one and a half, 4 double
    int32 leading = 0;         // 84
    int32 tracking = 0;        // 88
    int32 styleIndex = 0;      // 92, -1 none
    char secondText[64] = {};  // 96, left empty by the tools
    uint8 smallCaps = 0;       // 160
    uint8 verticalPosition = 0; // 161
};
static_assert(sizeof(TextAttributes) == 164);
static_assert(offsetof(TextAttributes, fontSize) == 68);
static_assert(offsetof(TextAttributes, alignment) == 76);
static_assert(offsetof(TextAttributes, lineSpacing) == 80);
static_assert(offsetof(TextAttributes, styleIndex) == 92);
static_assert(offsetof(TextAttributes, secondText) == 96);
static_assert(offsetof(TextAttributes, smallCaps) == 160);
static_assert(offsetof(TextAttributes, verticalPosition) == 161);
