#pragma once
// Bitmaps compiled in from resources/bitmaps/, found by their resource number: <id>.pbm for a
// monochrome bitmap, <id>.png for a colour one.
#include "platform/GdiObjects.h"

namespace plat {

// A new bitmap of the resource (the caller deletes it); null when there is none.
HBitmap LoadResBitmap(uint32 id);

} // namespace plat
