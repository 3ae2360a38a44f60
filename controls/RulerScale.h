#pragma once
// The scale of a ruler: ticks and whole-unit numbers in one of the four units at a zoom, drawn
// from a start position towards an end position on a grid through an origin. The label window's
// rulers and the Tabs dialog's tab ruler draw with it.
//
// The tick step is the unit (or a fraction or multiple of it, by unit and zoom) in pixels at
// the zoom; every tick has an index within the unit's period that gives its length and whether
// it carries a number. Numbers count whole units from the origin in both directions.
#include "platform/GdiObjects.h"
#include "platform/Types.h"

#include <vector>

namespace plat {
class Dc;
}

inline constexpr uint8 kRulerScaleHorizontal = 1;
inline constexpr uint8 kRulerScaleVertical = 2;

struct RulerScaleRecord {
    plat::Dc* dc = nullptr;
    // The drawing area in the context's coordinates; horizontal ticks stand on its bottom,
    // vertical ones on its right edge.
    int32 left = 0;
    int32 top = 0;
    int32 right = 0;
    int32 bottom = 0;
    uint8 orientation = kRulerScaleHorizontal;
    int16 unit = 0; // index into UnitTable
    int16 zoom = 0; // percent; 0 or below draws nothing
    int32 origin = 0; // where zero lies, in the context's coordinates
    double start = 0.0;
    double end = 0.0;
};

// One tick: its position along the axis, its length in pixels and its number (-1 for none).
struct RulerTick {
    int32 position = 0;
    int32 length = 0;
    int32 number = -1;
};

// The tick step in pixels and the period in ticks of a unit at a zoom; false (nothing to draw)
// for a zoom of 0 or below.
bool RulerTickStep(int16 unit, int16 zoom, double* step, int32* period);
// The ticks DrawRulerScale draws, in order from the start.
std::vector<RulerTick> RulerScaleTicks(const RulerScaleRecord& record);
// Draws the ticks with the context's pen and the numbers in its font and text alignment.
void DrawRulerScale(const RulerScaleRecord& record);
// Draws the scale across lo..hi along the record's axis (its start and end are set here): from
// the origin towards both ends when it lies between them, so that the ticks keep to the grid
// through it, or in one pass from the end nearer to it.
void DrawRulerScaleAcross(RulerScaleRecord record, int32 lo, int32 hi);
// The rulers' font: a narrow sans-serif face of height -9 (the caller deletes it).
plat::HFont CreateRulerFont();
