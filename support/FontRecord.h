#pragma once
// The 44-byte font record of a label document's font table: which face to draw with and how
// the system knows it. Stored byte for byte in label files (the font table writes it).
#include "platform/Types.h"

// Font type bits.
enum : int32 { kFontTypeRaster = 1, kFontTypeDevice = 2, kFontTypeTrueType = 4 };

struct FontRecord {
    int32 fontType = 0;       // kFontType* bits
    uint8 charSet = 0;        // the system's character set code
    uint8 pitchAndFamily = 0; // as a logical font's pitch-and-family byte
    char faceName[32] = {};   // Windows-1252, zero-terminated
    uint8 unused[2] = {};
    int32 emSize = 0; // design em size of a TrueType face, else 0
};
static_assert(sizeof(FontRecord) == 44);
