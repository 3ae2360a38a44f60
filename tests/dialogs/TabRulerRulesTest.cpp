// The tab ruler's rules without widgets: marker limits, setting tabs, moving the left indent,
// the record as the dialog takes it, the hit walk, the scroll bound and the position text.
#include "dialogs/TabRulerRules.h"

#include "document/LabelStock.h"
#include "tests/common/CommaLocale.h"

#include <gtest/gtest.h>

namespace {

// A text area 300 points wide, indents 20 (left), 30 (first line) and right margin 280.
TabRulerRecord Box(int16 left = 20, int16 first = 30, int16 right = 280, int16 width = 300)
{
    TabRulerRecord r;
    r.textWidth = width;
    r.leftIndent = left;
    r.firstLine = first;
    r.rightMargin = right;
    return r;
}

TabStop Stop(int16 position, uint8 alignment = kTabLeft)
{
    TabStop s;
    s.position = position;
    s.flags = alignment;
    return s;
}

int UsedStops(const TabRulerRecord& r)
{
    int n = 0;
    for (const TabStop& s : r.stops) n += s.InUse();
    return n;
}

struct ClampCase {
    int32 marker;
    TabRulerRecord record;
    int32 p;
    int16 expected;
};

TEST(TabRulerRules, EachMarkerIsHeldWithinItsLimits)
{
    const ClampCase cases[] = {
        {kMarkerRightMargin, Box(), 10, 20},      // not below the left indent
        {kMarkerRightMargin, Box(), 400, 300},    // not beyond the text width
        {kMarkerRightMargin, Box(), 250, 250},
        {kMarkerRightMargin, Box(), 100000, 300}, // computed in 32 bits
        {kMarkerFirstLine, Box(), 10, 20},
        {kMarkerFirstLine, Box(), 290, 280},      // not beyond the right margin
        {kMarkerFirstLine, Box(), 100, 100},
        {kMarkerLeftMargin, Box(), -5, 0},
        {kMarkerLeftMargin, Box(), 290, 280},
        {kMarkerLeftMargin, Box(), 50, 50},
        {0, Box(), 22, 26},                       // at or below left + 6
        {0, Box(), 26, 26},
        {0, Box(), 27, 27},
        {0, Box(), 280, 274},                     // at or above right margin - 6
        {0, Box(), 273, 273},
        {15, Box(), -1, 26},
        // Narrower than 12 points: the right-margin rule is the last word...
        {0, Box(100, 100, 108), 104, 102},
        {0, Box(100, 100, 108), 0, 102},
        // ...but a tab never lands on -1, the mark of a free stop.
        {0, Box(0, 0, 5, 5), 3, 0},
    };
    for (const ClampCase& c : cases)
        EXPECT_EQ(ClampMarkerPosition(c.record, c.marker, c.p), c.expected) << "marker " << c.marker << " p " << c.p;
}

TEST(TabRulerRules, AddSetsOneTabPerPlace)
{
    TabRulerRecord r = Box();
    EXPECT_EQ(AddTabStop(r, Stop(100, kTabCenter)), 0);
    EXPECT_EQ(AddTabStop(r, Stop(100)), -1);
    EXPECT_EQ(AddTabStop(r, Stop(103)), -1); // within 3 points
    EXPECT_EQ(AddTabStop(r, Stop(97)), -1);
    EXPECT_EQ(AddTabStop(r, Stop(104)), 1);
    EXPECT_EQ(UsedStops(r), 2);
    EXPECT_EQ(r.stops[0].position, 100);
    EXPECT_EQ(r.stops[0].flags, kTabCenter | kTabFlagSetByDialog);
    EXPECT_EQ(r.stops[0].leader, kTabLeaderSpace);
    // Clamped as a tab.
    EXPECT_EQ(AddTabStop(r, Stop(0)), 2);
    EXPECT_EQ(r.stops[2].position, 26);
}

TEST(TabRulerRules, AddLooksAtEveryStopBeforeTakingAFreeOne)
{
    TabRulerRecord r = Box();
    r.stops[1].position = 100; // stop 0 was freed
    EXPECT_EQ(AddTabStop(r, Stop(101)), -1);
    EXPECT_FALSE(r.stops[0].InUse());
    EXPECT_EQ(AddTabStop(r, Stop(150)), 0);
}

TEST(TabRulerRules, AddWithAllSixteenUsedSetsNothing)
{
    TabRulerRecord r = Box(0, 0, 1000, 1000);
    for (int i = 0; i < kTabStopCount; ++i) r.stops[i].position = int16(10 + 20 * i);
    const TabRulerRecord before = r;
    EXPECT_EQ(AddTabStop(r, Stop(500)), -1);
    for (int i = 0; i < kTabStopCount; ++i) EXPECT_EQ(r.stops[i].position, before.stops[i].position);
}

TEST(TabRulerRules, MovingTheLeftIndentMovesTheFirstLineUpToTheRightMargin)
{
    TabRulerRecord r = Box(20, 30, 280);
    ApplyStopToMarker(r, kMarkerLeftMargin, Stop(38));
    EXPECT_EQ(r.leftIndent, 38);
    EXPECT_EQ(r.firstLine, 48);

    r = Box(20, 270, 280);
    ApplyStopToMarker(r, kMarkerLeftMargin, Stop(38));
    EXPECT_EQ(r.firstLine, 280);
    // Back again: the first line follows by the same amount from where it stopped.
    ApplyStopToMarker(r, kMarkerLeftMargin, Stop(20));
    EXPECT_EQ(r.firstLine, 262);

    r = Box();
    ApplyStopToMarker(r, kMarkerRightMargin, Stop(200));
    ApplyStopToMarker(r, kMarkerFirstLine, Stop(40));
    EXPECT_EQ(r.rightMargin, 200);
    EXPECT_EQ(r.firstLine, 40);
    EXPECT_EQ(r.leftIndent, 20);
}

TEST(TabRulerRules, ARecordWithoutStopsIsTakenWithEveryStopFree)
{
    TabRulerRecord r = Box();
    for (int i = 0; i < kTabStopCount; ++i) {
        r.stops[i].position = int16(40 + i);
        r.stops[i].flags = uint8(0xF0 | (i % 3));
        r.stops[i].leader = '.';
    }
    TabRulerRecord kept = r;
    r.hasStops = 0;
    NormaliseTabRecord(r);
    kept.hasStops = 1;
    NormaliseTabRecord(kept);
    for (int i = 0; i < kTabStopCount; ++i) {
        EXPECT_EQ(r.stops[i].position, -1);
        EXPECT_EQ(kept.stops[i].position, 40 + i);
        EXPECT_EQ(r.stops[i].flags, (i % 3) | 8);
        EXPECT_EQ(r.stops[i].leader, ' ');
    }
    EXPECT_EQ(ComputeHasStops(r), 0);
    EXPECT_EQ(ComputeHasStops(kept), 1);
}

TEST(TabRulerRules, APressHitsMarginsThenStopsThenTheFirstFreeStop)
{
    const TabMarkerSizes sizes{{7, 11}, {9, 7}, {9, 7}, {9, 9}, {9, 9}, {9, 9}};
    const int32 y0 = 10;
    TabRulerRecord r = Box();
    r.stops[1].position = 100; // stop 0 free
    r.stops[1].flags = kTabRight;
    // Tab 1: x = 20 + 100 - 4, top = 10 - 4.
    EXPECT_EQ(MarkerRect(r, 1, sizes, y0), (plat::Rect{116, 6, 125, 15}));
    EXPECT_EQ(MarkerRect(r, 0, sizes, y0), plat::Rect{});
    EXPECT_EQ(MarkerRect(r, kMarkerRightMargin, sizes, y0), (plat::Rect{294, 5, 301, 16}));
    EXPECT_EQ(MarkerRect(r, kMarkerFirstLine, sizes, y0), (plat::Rect{49, 3, 58, 10}));
    EXPECT_EQ(MarkerRect(r, kMarkerLeftMargin, sizes, y0), (plat::Rect{39, 11, 48, 18}));

    TabRulerHit hit = HitTabRuler(r, sizes, y0, {120, 10});
    EXPECT_EQ(hit.marker, 1); // not a new tab in the free stop 0
    hit = HitTabRuler(r, sizes, y0, {40, 12});
    EXPECT_EQ(hit.marker, kMarkerLeftMargin);
    hit = HitTabRuler(r, sizes, y0, {200, 30});
    EXPECT_EQ(hit.marker, kMarkerNone);
    EXPECT_EQ(hit.freeStop, 0);

    for (TabStop& s : r.stops) s.position = 200;
    hit = HitTabRuler(r, sizes, y0, {60, 30});
    EXPECT_EQ(hit.marker, kMarkerNone);
    EXPECT_EQ(hit.freeStop, -1);
}

TEST(TabRulerRules, ScrollingStopsAtBothEnds)
{
    // 200 pixels wide over 400 points: toward the end until 420 pixels are visible.
    int32 offset = 0;
    for (int i = 0; i < 100; ++i) offset = ScrollTabRuler(offset, false, 200, 400);
    EXPECT_EQ(offset, -220);
    EXPECT_EQ(ScrollTabRuler(-210, false, 200, 400), -220);
    for (int i = 0; i < 100; ++i) offset = ScrollTabRuler(offset, true, 200, 400);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(ScrollTabRuler(-5, true, 200, 400), 0);
    // All of it visible: no scrolling.
    EXPECT_EQ(ScrollTabRuler(0, false, 500, 400), 0);
}

void ExpectThreeSignificantDigits()
{
    const struct {
        int32 points;
        int32 unit;
        const char* text;
    } cases[] = {
        {100, kUnitInches, "1.39"}, {36, kUnitPoints, "36"},     {1234, kUnitPoints, "1230"},
        {0, kUnitInches, "0"},      {72, kUnitInches, "1"},      {108, kUnitInches, "1.5"},
        {100, kUnitCentimeters, "3.53"}, {6, kUnitPicas, "0.5"}, {32767, kUnitPoints, "32800"},
        {-1, kUnitPoints, "-1"},    {5, 9, "5"}, // a unit off the table counts as points
    };
    for (const auto& c : cases) EXPECT_EQ(TabPositionText(c.points, c.unit), c.text) << c.points;
    // What is shown reads back as the position it shows.
    for (const int32 points : {108, 36, 72}) EXPECT_EQ(ReadTabPosition(TabPositionText(points, kUnitInches), kUnitInches), points);
    EXPECT_EQ(ReadTabPosition(TabPositionText(6, kUnitPicas), kUnitPicas), 6);
}

TEST(TabRulerRules, PositionsShowThreeSignificantDigitsWithoutExponent) { ExpectThreeSignificantDigits(); }

// Under a decimal comma the ruler shows and reads the same texts: "0.5", never "0,500".
TEST(TabRulerRules, PositionsAreTheSameUnderADecimalComma)
{
    const std::string unavailable = pmltest::UseCommaDecimalLocale();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    ExpectThreeSignificantDigits();
    EXPECT_EQ(ReadTabPosition("1.39", kUnitInches), 100);
    pmltest::UsePlainLocale();
}

TEST(TabRulerRules, TypedPositionsAreTruncatedPointsHeldIn16Bits)
{
    EXPECT_EQ(ReadTabPosition("1.39", kUnitInches), 100);
    EXPECT_EQ(ReadTabPosition(" 2", kUnitCentimeters), 56);
    EXPECT_EQ(ReadTabPosition("36", kUnitPoints), 36);
    EXPECT_EQ(ReadTabPosition("abc", kUnitPoints), 0);
    EXPECT_EQ(ReadTabPosition("", kUnitInches), 0);
    EXPECT_EQ(ReadTabPosition("1,5", kUnitInches), 72);
    EXPECT_EQ(ReadTabPosition("99999", kUnitInches), 32767);
    EXPECT_EQ(ReadTabPosition("-99999", kUnitInches), -32768);
}

TEST(TabRulerRules, TheAlignmentBoxListsLeftCentreRight)
{
    EXPECT_EQ(AlignmentToComboIndex(kTabLeft | 8), 0);
    EXPECT_EQ(AlignmentToComboIndex(kTabCenter), 1);
    EXPECT_EQ(AlignmentToComboIndex(kTabRight | 8), 2);
    EXPECT_EQ(AlignmentToComboIndex(5), 0);
    EXPECT_EQ(ComboIndexToAlignment(0), kTabLeft);
    EXPECT_EQ(ComboIndexToAlignment(1), kTabCenter);
    EXPECT_EQ(ComboIndexToAlignment(2), kTabRight);
    EXPECT_EQ(ComboIndexToAlignment(-1), kTabLeft);
}

} // namespace
