#pragma once
// TabTable: the 16 tab stops of a paragraph (stored in its record) or of a style. Stored form,
// 130 bytes little-endian: has-stops byte, reserved byte, then 16 stops of 8 bytes
// {reserved 2, position 2, reserved 1, flags 1 (bits 0-2 alignment), leader 1, reserved 1}.
// A position of -1 marks a free stop; stops need not be sorted.
#include "platform/Types.h"

inline constexpr int32 kTabStopCount = 16;
inline constexpr int16 kFreeTabStop = -1;

// Alignments in the low three bits of a stop's flags.
inline constexpr uint8 kTabLeft = 0;
inline constexpr uint8 kTabRight = 1;
inline constexpr uint8 kTabCenter = 2;

struct TabStop {
    int16 reserved = 0; // the line layout reuses it
    int16 position = kFreeTabStop;
    uint8 reserved2 = 0;
    uint8 flags = 0;
    uint8 leader = 0;
    uint8 reserved3 = 0;

    uint8 Alignment() const { return flags & 7; }
    bool InUse() const { return position != kFreeTabStop; }
};
static_assert(sizeof(TabStop) == 8);

struct TabTable {
    uint8 hasStops = 0;
    uint8 reserved = 0;
    TabStop stops[kTabStopCount];

    // Reads or writes the 130-byte stored form.
    static TabTable Load(const uint8* bytes);
    void Store(uint8* bytes) const;
};
static_assert(sizeof(TabTable) == 130);
