#pragma once
// The frame factory: the constructor of each frame kind, by kind code. Each frame kind adds its
// row to the table in FrameFactory.cpp; kinds without a row (8, 10 and 16 have no class) give
// null, and so does a constructor that runs out of memory.
#include "platform/Types.h"

class CFUndef;

using FrameConstructor = CFUndef* (*)();

struct FrameFactoryRow {
    int16 kind;
    FrameConstructor make;
};

// The frame of the kind, or null.
CFUndef* MakeFrameOfKind(int16 kind);
// Whether the factory has a row for the kind.
bool FrameKindIsKnown(int16 kind);
