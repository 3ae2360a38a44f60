#pragma once
// A frame put at (x, y) of w x h, unrotated, with no change under way: its screen state made at
// its label's zoom (1:1 without a label).
#include "document/FUndef.h"

inline void PlaceFrame(CFUndef& f, int32 x, int32 y, int16 w, int16 h)
{
    FrameGeometry& g = f.Attributes().geometry;
    g.x = x;
    g.y = y;
    g.width = w;
    g.height = h;
    f.Recompute(true);
}
