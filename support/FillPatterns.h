#pragma once
// Fill patterns: the numbers that choose a brush for frame fills, borders, shades and text.
//
//   0 or less       solid, in the context's text colour
//   1               hollow (the null brush)
//   2-7             the six hatch styles in the text colour (while hatching is on)
//   8 and up        bitmap pattern number - 8 (hatching on), or number - 2 (hatching off)
//
// The bitmap patterns are 8 x 8 monochrome bitmaps loaded from consecutive resources; their
// 0 bits paint in the text colour and their 1 bits in the background colour of the context they
// are used in. While labels print, enlarged copies (also monochrome, so they keep taking the
// context's colours) stand in for them so that a pattern keeps its size on paper.
#include "platform/GdiObjects.h"

// The resources of the twenty patterns loaded at start-up.
constexpr int32 kFirstPatternResource = 26022;
constexpr int32 kPatternResourceCount = 20;

// Frees a previous table and loads `count` bitmaps from consecutive resource ids. 1, or 0 when
// the table cannot be made (a negative count).
int16 LoadPatternBitmaps(int32 firstId, int32 count);
// The bitmap of a pattern index at the current scale; null beyond the count or without a table.
plat::HBitmap GetPatternBitmap(int32 index);
int32 GetPatternBitmapCount();
// Scale 1 uses the base bitmaps; another scale k uses copies enlarged by k rounded down to
// an even number, built when that differs from the copies there are.
void SetPatternScale(int16 scale);
int16 GetPatternScale();
void FreeScaledPatternBitmaps(bool freeArray);
void FreePatternBitmaps();
void EnableHatchPatterns(bool on);
bool HatchPatternsEnabled();
// The number of pattern numbers offered: the bitmap count + 8 with hatching, + 2 without.
int32 CountFillPatterns();
