/*
 * Works out limits, hits, scrolling and texts from the arguments alone, keeping no state between
 * calls. HitTabRuler tests a point against the rectangles MarkerRect builds from MarkerPosition
 * and MarkerPictureSize. AddTabStop clamps the position itself, but ApplyStopToMarker stores what
 * it is given, so ClampMarkerPosition has to run before it. Neither of the two updates has-stops;
 * the caller does that afterwards.
 */
#include "dialogs/TabRulerRules.h"

#include "document/LabelStock.h"
#include "platform/PlainNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Saturates: 40000 becomes 32767, where a plain cast would give -25536.
int16 To16(int32 v)
{
    return int16(std::clamp<int32>(v, std::numeric_limits<int16>::min(), std::numeric_limits<int16>::max()));
}

// Not below lo and not above hi, the upper limit holding where the two cross.
int32 Limit(int32 p, int32 lo, int32 hi) { return std::min(std::max(p, lo), hi); }

} // namespace

void NormaliseTabRecord(TabRulerRecord& record)
{
    for (TabStop& s : record.stops) {
        // With has-stops 0 the positions carry no meaning; left as they are, InUse would take them
        // for real tabs.
        if (record.hasStops == 0) s.position = kFreeTabStop;
        s.leader = kTabLeaderSpace;
        // Keeps only the alignment bits before setting bit 3: flags 0x12 become 0x0A.
        s.flags = uint8((s.flags & 7) | kTabFlagSetByDialog);
    }
}

uint8 ComputeHasStops(const TabRulerRecord& record)
{
    return std::any_of(std::begin(record.stops), std::end(record.stops), [](const TabStop& s) { return s.InUse(); })
               ? 1
               : 0;
}

void ClearAllTabs(TabRulerRecord& record)
{
    for (TabStop& s : record.stops) s.position = kFreeTabStop;
    record.hasStops = 0;
}

int16 ClampMarkerPosition(const TabRulerRecord& r, int32 marker, int32 p)
{
    switch (marker) {
    case kMarkerRightMargin: return To16(Limit(p, r.leftIndent, r.textWidth));
    case kMarkerFirstLine: return To16(Limit(p, r.leftIndent, r.rightMargin));
    case kMarkerLeftMargin: return To16(Limit(p, 0, r.rightMargin));
    default: {
        // The order of the two tests matters when the indents are close. Left indent 100 and right
        // margin 105 give low 106 and high 99, so p = 100 goes to 106 and then to 99.
        const int32 low = int32(r.leftIndent) + kTabIndentGap;
        const int32 high = int32(r.rightMargin) - kTabIndentGap;
        if (p <= low) p = low;
        if (p >= high) p = high;
        return To16(std::max(p, 0));
    }
    }
}

int16 MarkerPosition(const TabRulerRecord& r, int32 marker)
{
    switch (marker) {
    case kMarkerRightMargin: return r.rightMargin;
    case kMarkerFirstLine: return r.firstLine;
    case kMarkerLeftMargin: return r.leftIndent;
    default: return IsTabMarker(marker) ? r.stops[marker].position : kFreeTabStop;
    }
}

int32 AddTabStop(TabRulerRecord& record, const TabStop& current)
{
    // Marker 0 merely selects the tab limits; stop 0 itself is not read. The distance test needs
    // the clamped position, since clamping can bring different inputs to the same place.
    const int16 p = ClampMarkerPosition(record, 0, current.position);
    // Every stop in use is looked at first: one freed before another must not let a second tab
    // in at the same place.
    for (const TabStop& s : record.stops)
        if (s.InUse() && std::abs(int32(p) - s.position) <= kTabNearDistance) return -1;
    // With a tab at 100, positions 97 to 103 have been refused by now and 104 gets here.
    for (int32 i = 0; i < kTabStopCount; ++i) {
        TabStop& s = record.stops[i];
        if (s.InUse()) continue;
        s.position = p;
        s.flags = uint8((current.flags & 7) | kTabFlagSetByDialog);
        s.leader = kTabLeaderSpace;
        return i;
    }
    return -1;
}

void ApplyStopToMarker(TabRulerRecord& r, int32 marker, const TabStop& current)
{
    switch (marker) {
    case kMarkerRightMargin: r.rightMargin = current.position; break;
    case kMarkerFirstLine: r.firstLine = current.position; break;
    case kMarkerLeftMargin: {
        const int32 moved = int32(r.firstLine) + current.position - r.leftIndent;
        r.leftIndent = current.position;
        r.firstLine = ClampMarkerPosition(r, kMarkerFirstLine, moved);
        break;
    }
    default:
        if (!IsTabMarker(marker)) return;
        r.stops[marker].position = current.position;
        r.stops[marker].flags = uint8((current.flags & 7) | kTabFlagSetByDialog);
        r.stops[marker].leader = kTabLeaderSpace;
        break;
    }
}

plat::Size MarkerPictureSize(const TabRulerRecord& r, int32 marker, const TabMarkerSizes& sizes)
{
    switch (marker) {
    case kMarkerRightMargin: return sizes.rightMargin;
    case kMarkerFirstLine: return sizes.firstLine;
    case kMarkerLeftMargin: return sizes.leftMargin;
    default:
        if (!IsTabMarker(marker)) return {};
        switch (r.stops[marker].Alignment()) {
        case kTabRight: return sizes.rightTab;
        case kTabCenter: return sizes.centerTab;
        default: return sizes.leftTab;
        }
    }
}

plat::Rect MarkerRect(const TabRulerRecord& r, int32 marker, const TabMarkerSizes& sizes, int32 y0)
{
    const plat::Size s = MarkerPictureSize(r, marker, sizes);
    const int32 w = s.cx, h = s.cy;
    const int32 p = MarkerPosition(r, marker);
    int32 x = 0, top = 0;
    switch (marker) {
    case kMarkerRightMargin:
        // The last column falls on the position: p = 100 and w = 9 give x = 112 and last column
        // 120.
        x = kTabRulerOrigin + p - w + 1;
        top = y0 - (h - 1) / 2;
        break;
    case kMarkerFirstLine:
        x = kTabRulerOrigin + p - 1;
        // Ends just above the marker line, while the left margin's picture starts just below it,
        // so the two stay apart even at equal positions.
        top = y0 - h;
        break;
    case kMarkerLeftMargin:
        x = kTabRulerOrigin + p - 1;
        top = y0 + 1;
        break;
    default:
        if (!IsTabMarker(marker) || p == kFreeTabStop) return {};
        // Centred on the position: p = 100 and w = 9 cover columns 116 to 124, with 120 in the
        // middle.
        x = kTabRulerOrigin + p - (w - 1) / 2;
        top = y0 - (h - 1) / 2;
        break;
    }
    return {x, top, x + w, top + h};
}

TabRulerHit HitTabRuler(const TabRulerRecord& r, const TabMarkerSizes& sizes, int32 y0, plat::Point point)
{
    TabRulerHit hit;
    for (int32 m = kMarkerRightMargin; m < kTabStopCount; ++m) {
        if (IsTabMarker(m) && !r.stops[m].InUse()) {
            // Only remembered while the walk goes on, because a later stop in use may still hold
            // the point and wins.
            if (hit.freeStop < 0) hit.freeStop = int16(m);
            continue;
        }
        if (MarkerRect(r, m, sizes, y0).Contains(point)) {
            hit.marker = int16(m);
            hit.freeStop = -1;
            return hit;
        }
    }
    return hit;
}

int32 ScrollTabRuler(int32 offset, bool towardStart, int32 clientWidth, int32 textWidth)
{
    if (towardStart) return offset < 0 ? std::min(offset + kTabRulerScrollStep, 0) : offset;
    // Client width 360 and text width 500 allow steps down to offset -160, where 360 + 160 reaches
    // 520. The 64-bit sums cannot overflow.
    if (int64(clientWidth) - offset < int64(textWidth) + kTabRulerEndMargin) return offset - kTabRulerScrollStep;
    return offset;
}

std::string TabPositionText(int32 points, int32 unit)
{
    const double value = double(points) / double(UnitPointsPerUnit(unit));
    // Zero must leave here, as its logarithm below would be minus infinity.
    if (value == 0 || !std::isfinite(value)) return "0";
    // Rounded to three significant digits, then written out in full.
    const double rounded = plat::ReadNumber(plat::PrintNumber("%.3g", value));
    const int32 magnitude = int32(std::floor(std::log10(std::abs(rounded))));
    // 1.39 has magnitude 0 and keeps two decimals; 1230 has magnitude 3 and keeps none.
    const int32 decimals = std::max(0, 2 - magnitude);
    std::string out = plat::PrintNumber("%.*f", int(decimals), rounded);
    // Zeros are stripped only when there is a decimal point: 36.0 becomes 36, but 1230 must not
    // become 123.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return out;
}

int16 ReadTabPosition(std::string_view text, int32 unit)
{
    const int32 points = UnitsToWholePoints(plat::ReadNumber(text), unit);
    return To16(points);
}

int32 AlignmentToComboIndex(uint8 flags)
{
    switch (flags & 7) {
    case kTabRight: return 2;
    case kTabCenter: return 1;
    default: return 0;
    }
}

uint8 ComboIndexToAlignment(int32 index)
{
    switch (index) {
    case 1: return kTabCenter;
    case 2: return kTabRight;
    default: return kTabLeft;
    }
}
