#pragma once
// The picture formats the program offers, in one table: the picture browser matches file names
// against it and the picture-open dialog builds its filter list from it.
#include "platform/Types.h"

// One row: a format's name and one of its patterns. A format with several extensions has one
// row per extension, the rows next to each other. Every pattern keeps its dot: the filter
// "*jff" would also list any name that merely ends in "jff".
struct PictureFormat {
    const char* name;
    const char* pattern;
};
inline constexpr int32 kPictureFormatCount = 22;
// The browser shows only the first rows; the last two (WinFax, WordPerfect) are offered by the
// open dialog's filter list but never shown in the browser.
inline constexpr int32 kShownPictureFormatCount = 20;
extern const PictureFormat kPictureFormats[kPictureFormatCount];
