/*
 * Works out where a ruler's ticks fall for a unit and a zoom in percent, and draws them with their
 * numbers. RulerTickStep gives the tick distance and the length of the repeating pattern,
 * RulerScaleTicks lays that pattern out from the origin, and DrawRulerScale draws the result. The
 * layout needs a range that runs away from the origin, which DrawRulerScaleAcross arranges by
 * splitting or turning the range.
 */
#include "controls/RulerScale.h"

#include "document/LabelStock.h"
#include "platform/Dc.h"

#include <cstring>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A scale asking for more ticks than this is not a ruler on a screen (a damaged range).
constexpr double kMaxTicks = double(1 << 22);

// A unit outside the table counts as points, which keeps every UnitTable index here in range.
int16 TableUnit(int16 unit) { return unit >= 0 && unit < kUnitCount ? unit : int16(kUnitPoints); }

struct TickKind {
    int32 extra = 2;
    bool numbered = false;
};

// n is the tick's place in the period, from 0 up to the period less one. The zoom limits must
// match those in RulerTickStep: inches at zoom 100 have 16 ticks to the inch, so numbers at 0 and
// 16 mark every inch, while above 100 there are 32 and n = 16 is an unnumbered half inch.
TickKind KindOf(int16 unit, int16 zoom, int32 n)
{
    switch (unit) {
    case kUnitInches: {
        const int32 b = zoom > 50 ? 2 : 0;
        if (n == 0) return {b + 5, true};
        if (n == 16) return zoom <= 100 ? TickKind{b + 5, true} : TickKind{b + 4, false};
        if (n == 8 || n == 24) return {b + 4, false};
        if (n % 4 == 0) return {b + 3, false};
        if (n % 2 == 0) return {b + 2, false};
        return {b, false};
    }
    case kUnitCentimeters:
        if (n == 0) return {5, true};
        if (n == 5) return {4, false};
        return {2, false};
    case kUnitPicas:
        if (n == 0) return {5, true};
        if (n == 3 || n == 6 || n == 12 || n == 15) return {4, false};
        if (n == 9) return zoom > 100 ? TickKind{4, false} : TickKind{5, true};
        return {2, false};
    default: // points
        if (n == 0) return {5, true};
        if (n == 5 || n == 15) return zoom < 50 ? TickKind{4, false} : TickKind{5, true};
        if (n == 10) return zoom >= 21 && zoom <= 24 ? TickKind{4, false} : TickKind{5, true};
        return {2, false};
    }
}

} // namespace

// factor is the number of units from one tick to the next, larger at low zoom so that ticks do not
// crowd. With 72 points to the inch, zoom 100 gives 72 / 16 = 4.5. When zoom is not positive the
// outputs stay unset.
bool RulerTickStep(int16 unit, int16 zoom, double* step, int32* period)
{
    if (zoom <= 0) return false;
    unit = TableUnit(unit);
    double factor = 1.0;
    int32 n = 20;
    switch (unit) {
    case kUnitInches:
        factor = zoom <= 25 ? 1.0 / 8 : zoom <= 100 ? 1.0 / 16 : 1.0 / 32;
        n = 32;
        break;
    case kUnitCentimeters:
        factor = zoom <= 35 ? 1.0 : zoom <= 99 ? 1.0 / 5 : 1.0 / 10;
        n = 10;
        break;
    case kUnitPicas:
        factor = zoom <= 8 ? 9.0 : zoom <= 16 ? 6.0 : zoom <= 49 ? 3.0 : zoom <= 100 ? 1.0 : 1.0 / 3;
        n = 18;
        break;
    default:
        factor = 5.0 * (zoom <= 15 ? 8 : zoom <= 20 ? 4 : zoom <= 99 ? 2 : 1);
        n = 20;
        break;
    }
    *step = double(UnitTable[unit].pointsPerUnit) * zoom / 100.0 * factor;
    *period = n;
    return true;
}

std::vector<RulerTick> RulerScaleTicks(const RulerScaleRecord& r)
{
    std::vector<RulerTick> ticks;
    double s = 0;
    int32 period = 0;
    if (!RulerTickStep(r.unit, r.zoom, &s, &period) || !(s > 0)) return ticks;
    const int16 unit = TableUnit(r.unit);
    const double span = std::abs(r.start - r.end) / s;
    // Tested before the conversion to int64 below, which is undefined for a double that is not
    // finite or does not fit.
    if (!std::isfinite(span) || span > kMaxTicks || !std::isfinite(r.start)) return ticks;
    const double d = r.end > r.start ? 1.0 : -1.0;
    const int64 count = int64(span) + 1;
    // The phase from the whole steps between origin and start, kept within the period without
    // ever converting the (possibly huge) step count to an integer.
    const double fromOrigin = std::abs(double(r.origin) - r.start);
    // Example: inches at zoom 100, origin 0, start 100, step 4.5. 22 whole steps fit, so the phase
    // is 22 and p0 is 99; ten ticks on, at 144, the place is 32 % 32 = 0 and the number is 2.
    const int32 phase = int32(std::fmod(std::floor(fromOrigin / s), double(period)));
    const double p0 = r.start - d * std::fmod(fromOrigin, s);
    const double perUnit = double(r.zoom) * UnitTable[unit].pointsPerUnit;
    ticks.reserve(size_t(count) + 1);
    for (int64 i = 0; i <= count; ++i) {
        // Computed afresh from i, so rounding errors do not add up along the ruler.
        const double p = p0 + double(i) * d * s;
        const TickKind kind = KindOf(unit, r.zoom, int32((i + phase) % period));
        RulerTick t;
        t.position = plat::TruncToInt32(p);
        t.length = kind.extra + 1;
        // The distance from the origin is positive on both sides of it. The small addition keeps a
        // 3 that came out as 2.9999999 from being cut to 2.
        if (kind.numbered) t.number = plat::TruncToInt32(std::abs(p - r.origin) * 100.0 / perUnit + 0.0001);
        ticks.push_back(t);
    }
    return ticks;
}

// Ticks grow inward from the right or bottom edge. No font is selected here, so the caller selects
// one into the dc beforehand.
void DrawRulerScale(const RulerScaleRecord& r)
{
    if (!r.dc) return;
    plat::Dc& dc = *r.dc;
    const bool vertical = r.orientation == kRulerScaleVertical;
    for (const RulerTick& t : RulerScaleTicks(r)) {
        if (vertical) {
            dc.MoveTo(r.right, t.position);
            dc.LineTo(r.right - t.length, t.position);
        } else {
            dc.MoveTo(t.position, r.bottom);
            dc.LineTo(t.position, r.bottom - t.length);
        }
        if (t.number < 0) continue;
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%i", int(t.number));
        if (vertical) {
            plat::Size size;
            dc.GetTextExtentPoint(text, n, size);
            dc.TextOut(r.right - 9, t.position - size.cy / 2, text, n);
        } else {
            dc.TextOut(t.position, r.bottom - 8, text, n);
        }
    }
}

// r is a copy, so the caller's start and end stay as they were.
void DrawRulerScaleAcross(RulerScaleRecord r, int32 lo, int32 hi)
{
    auto scale = [&r](int32 from, int32 to) {
        r.start = from;
        r.end = to;
        DrawRulerScale(r);
    };
    if (lo < r.origin && r.origin < hi) {
        scale(r.origin, lo);
        scale(r.origin, hi);
    } else if (r.origin >= hi) {
        // Runs downward, away from the origin. Upward from -100 with origin 0 and step 4.5, the
        // first tick would land on -101 instead of the grid's -99.
        scale(hi, lo);
    } else {
        scale(lo, hi);
    }
}

plat::HFont CreateRulerFont()
{
    constexpr uint8 kOutRasterPrecis = 6;
    constexpr uint8 kProofQuality = 2;
    plat::LogFont lf;
    // Negative by the LOGFONT convention: the height of the characters, not of the whole cell.
    lf.height = -9;
    lf.weight = plat::FW_NORMAL;
    lf.outPrecision = kOutRasterPrecis;
    lf.quality = kProofQuality;
    lf.pitchAndFamily = plat::VARIABLE_PITCH | plat::FF_SWISS;
    lf.charSet = 0;
    // A narrow face, so that four-digit numbers fit between the numbered ticks (25 pixels apart
    // at the closest) and inside the vertical ruler left of its numbers' right edge.
    std::strcpy(lf.faceName, "Nimbus Sans Narrow");
    return plat::CreateFontIndirect(lf);
}
