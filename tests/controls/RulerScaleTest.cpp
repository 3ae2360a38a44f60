// The ruler scale: tick steps, lengths and numbers by unit and zoom, drawn through a recording
// device, and the grid through an origin in and outside the range.
#include "controls/RulerScale.h"
#include "platform/Dc.h"
#include "platform/DcDevice.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Expect {
    int index;    // tick number from the start
    int position; // along the axis
    int length;
    int number; // -1: none
};

struct ScaleCase {
    const char* name;
    int16 unit;
    int16 zoom;
    int32 origin;
    double start, end;
    std::vector<Expect> ticks;
    size_t count; // ticks drawn in all
};

// The ticks and numbers a recording of DrawRulerScale shows on a horizontal scale whose bottom
// is `bottom`: position -> {length, digits of the number or 0}; where ticks closer than a
// pixel meet, the longest.
std::map<int, std::pair<int, int>> Recorded(const RulerScaleRecord& r, int bottom)
{
    plat::RecordingDevice device(400, 60);
    plat::Dc dc(&device);
    RulerScaleRecord rec = r;
    rec.dc = &dc;
    DrawRulerScale(rec);
    std::map<int, std::pair<int, int>> out;
    for (const std::string& note : device.Notes()) {
        std::istringstream in(note);
        std::string what;
        int x = 0, y = 0, n = 0;
        in >> what >> x >> y;
        if (what == "LineTo") out[x].first = std::max(out[x].first, bottom - y);
        if (what == "TextOut" && (in >> n)) {
            EXPECT_EQ(y, bottom - 8) << note;
            out[x].second = n;
        }
    }
    return out;
}

int Digits(int n) { return int(std::to_string(n).size()); }

TEST(RulerScale, TicksLengthsAndNumbersByUnitAndZoom)
{
    const ScaleCase cases[] = {
        // 1/16 inch every 4.5 pixels, a number every inch, the half inch one pixel shorter.
        {"inches 100 %", 1, 100, 0, 0, 80,
         {{0, 0, 8, 0}, {1, 4, 3, -1}, {2, 9, 5, -1}, {4, 18, 6, -1}, {8, 36, 7, -1}, {16, 72, 8, 1}}, 19},
        // 1/8 inch every 2.25 pixels; numbers every 2 inches, the inch tick without one.
        {"inches 25 %", 1, 25, 0, 0, 150, {{0, 0, 6, 0}, {1, 2, 1, -1}, {8, 18, 5, -1}, {16, 36, 6, 2}}, 68},
        // Every 5 points, a number every 25.
        {"points 100 %", 0, 100, 0, 0, 100,
         {{0, 0, 6, 0}, {1, 5, 3, -1}, {5, 25, 6, 25}, {10, 50, 6, 50}, {20, 100, 6, 100}}, 22},
        // Every 10 points; only every 200 points a number.
        {"points 22 %", 0, 22, 0, 0, 50, {{0, 0, 6, 0}, {5, 11, 5, -1}, {10, 22, 5, -1}, {20, 44, 6, 200}}, 24},
        // Every 2 mm, a number every 2 cm, the centimetre tick of length 5.
        {"centimetres 50 %", 2, 50, 0, 0, 40, {{0, 0, 6, 0}, {1, 2, 3, -1}, {5, 14, 5, -1}, {10, 28, 6, 2}}, 16},
        // The origin left of the range: the grid runs through it, numbers count from it.
        {"inches, origin before the range", 1, 100, -100, 0, 100, {{0, -1, 5, -1}, {10, 44, 8, 2}}, 24},
        // An origin so far away that the steps to it do not fit 32 bits.
        {"inches 10 %, far origin", 1, 10, -2147483000, 0, 50,
         {{2, 1, 6, 298261528}, {18, 16, 6, 298261530}, {34, 30, 6, 298261532}, {50, 44, 6, 298261534}}, 57},
        // A unit index from a damaged file draws as points.
        {"unit outside the table", 7, 100, 0, 0, 100, {{5, 25, 6, 25}}, 22},
        {"zoom 0", 1, 0, 0, 0, 100, {}, 0},
        {"zoom -5", 0, -5, 0, 0, 100, {}, 0},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        RulerScaleRecord r;
        r.left = 0;
        r.top = 0;
        r.right = 400;
        r.bottom = 22;
        r.orientation = kRulerScaleHorizontal;
        r.unit = c.unit;
        r.zoom = c.zoom;
        r.origin = c.origin;
        r.start = c.start;
        r.end = c.end;
        const std::vector<RulerTick> ticks = RulerScaleTicks(r);
        ASSERT_EQ(ticks.size(), c.count);
        const auto recorded = Recorded(r, 22);
        for (const Expect& e : c.ticks) {
            SCOPED_TRACE(e.index);
            ASSERT_LT(size_t(e.index), ticks.size());
            EXPECT_EQ(ticks[size_t(e.index)].position, e.position);
            EXPECT_EQ(ticks[size_t(e.index)].length, e.length);
            EXPECT_EQ(ticks[size_t(e.index)].number, e.number);
            const auto at = recorded.find(e.position);
            ASSERT_NE(at, recorded.end()) << "drawn at " << e.position;
            EXPECT_EQ(at->second.first, e.length);
            EXPECT_EQ(at->second.second, e.number < 0 ? 0 : Digits(e.number));
        }
        if (c.count == 0) { EXPECT_TRUE(recorded.empty()); }
    }
}

TEST(RulerScale, AnOriginInsideTheRangeCountsUpwardsBothWays)
{
    // The ruler draws from the origin to each end.
    RulerScaleRecord r;
    r.unit = 1;
    r.zoom = 100;
    r.origin = 150;
    r.right = 400;
    r.bottom = 22;
    r.start = 150;
    r.end = 0;
    const std::vector<RulerTick> left = RulerScaleTicks(r);
    r.end = 300;
    const std::vector<RulerTick> right = RulerScaleTicks(r);
    ASSERT_GT(left.size(), 17u);
    ASSERT_GT(right.size(), 17u);
    EXPECT_EQ(left[0].position, 150);
    EXPECT_EQ(left[0].number, 0);
    EXPECT_EQ(right[0].number, 0);
    EXPECT_EQ(left[16].position, 150 - 72);
    EXPECT_EQ(left[16].number, 1);
    EXPECT_EQ(right[16].position, 150 + 72);
    EXPECT_EQ(right[16].number, 1);
}

TEST(RulerScale, AVerticalScaleStandsOnTheRightEdge)
{
    plat::RecordingDevice device(40, 200);
    plat::Dc dc(&device);
    RulerScaleRecord r;
    r.dc = &dc;
    r.right = 28;
    r.bottom = 200;
    r.orientation = kRulerScaleVertical;
    r.unit = 0;
    r.zoom = 100;
    r.start = 0;
    r.end = 30;
    DrawRulerScale(r);
    std::vector<std::string> lines, texts;
    for (const std::string& note : device.Notes()) {
        if (note.rfind("LineTo", 0) == 0) lines.push_back(note);
        if (note.rfind("TextOut", 0) == 0) texts.push_back(note);
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "LineTo 22 0");  // a numbered tick: 6 pixels from the right edge
    EXPECT_EQ(lines[1], "LineTo 25 5");  // a small one: 3 pixels
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("TextOut 19 ", 0), 0u) << texts[0]; // right - 9
}

} // namespace
