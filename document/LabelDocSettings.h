#pragma once
// LabelDocSettings: the label geometry of a label document, stored as one 176-byte block in
// every label file. Lengths are points; the cell rectangles lie on the pasteboard, which runs
// from (0, 0) to (pasteboard width, pasteboard height).
#include "platform/Rect.h"
#include "platform/Types.h"

inline constexpr int32 kLabelDocSettingsSize = 176;
inline constexpr int32 kLabelDisplayNameSize = 64;

struct LabelDocSettings {
    int16 labelWidth = 0;
    int16 labelHeight = 0;
    // The parts of the label the printer cannot reach: left, top, right, bottom.
    int32 nonprintLeft = 0;
    int32 nonprintTop = 0;
    int32 nonprintRight = 0;
    int32 nonprintBottom = 0;
    int16 firstPageNumber = 1;
    int16 initialPageCount = 1;
    uint8 reserved24 = 0;
    uint8 spread = 0;     // two labels side by side on the pasteboard
    uint8 pageOption = 0; // inserting after the shown page reloads it
    uint8 reserved27 = 0;
    int16 overflowCount = 0;
    int16 reserved30 = 0;
    uint8 overflowSwitch1 = 0;
    uint8 overflowSwitch2 = 0;
    int16 horizontalRulerUnit = 0;
    int16 pasteboardWidth = 0;
    int16 pasteboardHeight = 0;
    int32 cellOriginX = 0;
    int32 cellOriginY = 0;
    plat::Rect cellRect[2];
    char displayName[kLabelDisplayNameSize]{};
    int16 across = 0;
    int16 down = 0;
    int16 verticalSpacing = 0;
    int16 horizontalSpacing = 0;
    int16 leftMargin = 0;
    int16 topMargin = 0;
    uint8 reserved156[20]{};
};
