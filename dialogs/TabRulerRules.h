#pragma once
// The rules of the Tabs dialog's tab ruler, as plain functions over the record it edits: the
// limits of each marker, setting a tab, the hit walk of a press, applying the current stop to a
// marker, the scroll bound and the text of a position. The ruler widget (TabRuler.h) only maps
// the mouse and its painting onto these; the dialog (TabsDialog.h) maps its controls.
//
// Positions are points from the left edge of the text area; on the ruler one point is one pixel
// (the scale is drawn at 100 %) and position 0 lies kTabRulerOrigin pixels from the left edge of
// the scrolled ruler. Markers are numbered kMarkerRightMargin (-3), kMarkerFirstLine (-2),
// kMarkerLeftMargin (-1) and 0 to 15 for the tab stops; kMarkerNone (-4) is no marker.
//
// Positions are held in 16 bits; every rule computes in 32 bits and brings its result back into
// 16 bits, so a number typed beyond the range is held at its end instead of wrapping.
#include "platform/Rect.h"
#include "platform/Types.h"
#include "text/TabTable.h"

#include <string>
#include <string_view>

inline constexpr int16 kMarkerNone = -4;
inline constexpr int16 kMarkerRightMargin = -3;
inline constexpr int16 kMarkerFirstLine = -2;
inline constexpr int16 kMarkerLeftMargin = -1;

inline constexpr int32 kTabRulerOrigin = 20;   // pixels from the scrolled ruler's left edge to 0
inline constexpr int32 kTabRulerScrollStep = 10; // pixels per scroll step
inline constexpr int32 kTabRulerEndMargin = 20;  // scrolling stops once text width + this shows
inline constexpr int32 kTabIndentGap = 6;        // a tab keeps this far from both indents
inline constexpr int32 kTabNearDistance = 3;     // Add sets no tab this close to another
inline constexpr uint8 kTabFlagSetByDialog = 8;  // bit 3 of a stop's flags
inline constexpr uint8 kTabLeaderSpace = 32;

// The record the Tabs dialog edits and its ruler shows.
struct TabRulerRecord {
    uint8 hasStops = 0;
    uint8 spare = 0;
    TabStop stops[kTabStopCount];
    int16 textWidth = 0;   // the width of the text area: the ruler's end
    int16 firstLine = 0;   // first-line indent
    int16 leftIndent = 0;
    int16 rightMargin = 0; // text width minus the right indent
};

inline bool IsMarginMarker(int32 marker) { return marker >= kMarkerRightMargin && marker <= kMarkerLeftMargin; }
inline bool IsTabMarker(int32 marker) { return marker >= 0 && marker < kTabStopCount; }

// What the dialog does to a record it is given: with has-stops 0 every position becomes -1;
// every stop gets a space as leader and (flags & 7) | 8 as flags.
void NormaliseTabRecord(TabRulerRecord& record);
// 1 when any stop is in use, else 0.
uint8 ComputeHasStops(const TabRulerRecord& record);
// Every position -1 and has-stops 0.
void ClearAllTabs(TabRulerRecord& record);

// The position p held within the limits of a marker:
// - right margin: not below the left indent, not above the text width;
// - first line: not below the left indent, not above the right margin;
// - left margin: not below 0, not above the right margin;
// - a tab stop: at or below left indent + 6 it becomes left indent + 6, at or above right
//   margin - 6 it becomes right margin - 6 (in a box narrower than 12 points the second wins);
//   never below 0, since -1 would mark the stop free.
// Where a lower limit lies above an upper one the upper limit holds.
int16 ClampMarkerPosition(const TabRulerRecord& record, int32 marker, int32 p);

// A marker's position, -1 for a free tab stop (and for a marker number off the list).
int16 MarkerPosition(const TabRulerRecord& record, int32 marker);

// Sets the current stop's position (clamped as a tab) and alignment in the first free stop. No
// tab is set when a stop in use lies within 3 points of the position, nor when all 16 are in use.
// The stop set, or -1. Has-stops is left to the caller.
int32 AddTabStop(TabRulerRecord& record, const TabStop& current);

// Applies the current stop to a marker: the right margin or the first line take its position;
// the left margin takes it and the first line moves by the same amount and is then held within
// its limits; a tab stop takes its position and alignment (a position of -1 frees it). The
// position is taken as it stands: the caller clamps it first.
void ApplyStopToMarker(TabRulerRecord& record, int32 marker, const TabStop& current);

// The pictures of the markers and where they stand.
struct TabMarkerSizes {
    plat::Size rightMargin, firstLine, leftMargin, leftTab, centerTab, rightTab;
};
// The size of the picture a marker shows (a tab by its alignment).
plat::Size MarkerPictureSize(const TabRulerRecord& record, int32 marker, const TabMarkerSizes& sizes);
// A marker's rectangle in the ruler's logical coordinates with the marker line at y0; empty for a
// free tab stop.
plat::Rect MarkerRect(const TabRulerRecord& record, int32 marker, const TabMarkerSizes& sizes, int32 y0);

// What a press at a logical point hits: a marker in use whose rectangle holds the point (the
// margins first, then the stops in order), else the first free stop (where a click sets a new
// tab), else nothing.
struct TabRulerHit {
    int16 marker = kMarkerNone; // the marker hit
    int16 freeStop = -1;        // with no marker hit: the stop a new tab goes to
};
TabRulerHit HitTabRuler(const TabRulerRecord& record, const TabMarkerSizes& sizes, int32 y0, plat::Point point);

// The scroll offset (0 or negative) after one step: toward the start it grows by 10 up to 0;
// toward the end it shrinks by 10 while the visible right edge (client width - offset) is below
// text width + 20.
int32 ScrollTabRuler(int32 offset, bool towardStart, int32 clientWidth, int32 textWidth);

// A position in points shown in a unit (UnitTable index) with three significant digits and no
// exponent: 100 points in inches "1.39", 36 points "36", 1234 points "1230".
std::string TabPositionText(int32 points, int32 unit);
// The number typed in the position edit times the unit's points, truncated toward zero and held
// within 16 bits; text that is not a number reads as 0.
int16 ReadTabPosition(std::string_view text, int32 unit);

// The alignment box's list: index 0 left tab, 1 centre tab, 2 right tab.
int32 AlignmentToComboIndex(uint8 flags);
uint8 ComboIndexToAlignment(int32 index);
