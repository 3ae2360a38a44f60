#include "text/Runaround.h"

#include "platform/ByteCodec.h"
#include "support/FrameGeometry.h"
#include "support/MemoryHandle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

plat::Rect Line(int32 left, int32 baseline, int32 right) { return {left, baseline, right, baseline}; }

class RunaroundTest : public ::testing::Test {
protected:
    void SetUp() override { TheWrapOutlineBuffer().count = 0; }
    void TearDown() override
    {
        SetAllocationFailureCountdown(-1);
        DisposeHandle(&wrap_);
        TheWrapOutlineBuffer().count = 0;
    }

    static void AddEdge(plat::Point a, plat::Point b)
    {
        WrapOutlineBuffer& buffer = TheWrapOutlineBuffer();
        ASSERT_LE(buffer.count + 2, kWrapOutlineCapacity);
        buffer.points[buffer.count++] = a;
        buffer.points[buffer.count++] = b;
    }
    // A closed rectangle, clockwise on the page.
    static void AddRectangle(int32 l, int32 t, int32 r, int32 b)
    {
        AddEdge({l, t}, {r, t});
        AddEdge({r, t}, {r, b});
        AddEdge({r, b}, {l, b});
        AddEdge({l, b}, {l, t});
    }
    plat::Rect Extent(plat::Rect& line, int32 height = 12, WrapLineBox box = {0, 1000})
    {
        plat::Rect span;
        engine_.GetLineExtent(height, line, span, box);
        return span;
    }
    std::vector<int32> CrossingXs() const
    {
        std::vector<int32> xs;
        for (int32 i = 1; i < engine_.CrossingCount(); ++i) xs.push_back(engine_.Crossing(i).x);
        return xs;
    }

    CRunaround engine_;
    MemoryHandle wrap_ = nullptr;
};

TEST_F(RunaroundTest, NoOutlinesOrAnotherFlowOptionGiveTheWholeLine)
{
    plat::Rect line = Line(0, 50, 100);
    EXPECT_EQ(Extent(line), Line(0, 50, 100));

    AddRectangle(40, 30, 60, 70);
    line = Line(0, 50, 100);
    EXPECT_EQ(Extent(line, 12, {1, 1000}), Line(0, 50, 100));
    EXPECT_EQ(line, Line(0, 50, 100));
}

TEST_F(RunaroundTest, AnOutlineOverTheMiddleLeavesTheWiderSpan)
{
    struct Case {
        int32 left, right;   // of the outline
        plat::Rect expected; // the span on the line 0 .. 100 at baseline 50
    };
    const Case cases[] = {
        {20, 40, Line(40, 50, 100)}, // the right span is wider
        {60, 80, Line(0, 50, 60)},   // the left one
        {40, 60, Line(0, 50, 40)},   // equal spans: the left one
        {-10, 30, Line(30, 50, 100)}, // over the left end
        {70, 130, Line(0, 50, 70)},   // over the right end
    };
    for (const Case& c : cases) {
        TheWrapOutlineBuffer().count = 0;
        AddRectangle(c.left, 30, c.right, 70);
        plat::Rect line = Line(0, 50, 100);
        EXPECT_EQ(Extent(line), c.expected) << c.left << ".." << c.right;
        EXPECT_EQ(line, Line(0, 50, 100));
    }

    // Two outlines: three spans, the middle one widest.
    TheWrapOutlineBuffer().count = 0;
    AddRectangle(10, 30, 20, 70);
    AddRectangle(70, 30, 80, 70);
    plat::Rect line = Line(0, 50, 100);
    EXPECT_EQ(Extent(line), Line(20, 50, 70));
    EXPECT_EQ(engine_.SpanCount(), 3);
}

TEST_F(RunaroundTest, AFullWidthCoverPushesTheLineDownUntilItIsClear)
{
    AddRectangle(-10, 30, 110, 70);
    // Height 2: the height is raised to 6, so the line moves in steps of 3 until the band
    // (baseline - 5 .. baseline) lies below the outline's bottom at 70.
    plat::Rect line = Line(0, 40, 100);
    EXPECT_EQ(Extent(line, 2), Line(0, 76, 100));
    EXPECT_EQ(line, Line(0, 76, 100));

    // A taller line moves by half its height.
    line = Line(0, 40, 100);
    EXPECT_EQ(Extent(line, 20), Line(0, 90, 100)); // 40, 50, ... 90: band 71 .. 90 is clear
    EXPECT_EQ(line, Line(0, 90, 100));

    // The text area ends first: width 0 at the last baseline tried.
    line = Line(0, 40, 100);
    const plat::Rect span = Extent(line, 2, {0, 60});
    EXPECT_EQ(span.Width(), 0);
    EXPECT_EQ(line, Line(0, 61, 100)); // 58 + 1 < 60 moved on to 61; 61 + 1 is not
    EXPECT_EQ(span.top, 61);
}

TEST_F(RunaroundTest, ARotatedBoxSeesTheOutlinesInItsOwnFrame)
{
    // In the box's frame the outline covers x 150 .. 170 of the line 100 .. 200 at baseline 150.
    // On the page the box is turned by 90 degrees about its position (100, 100).
    const plat::Point position{100, 100};
    std::vector<plat::Point> page = {{150, 130}, {170, 130}, {170, 130}, {170, 170},
                                     {170, 170}, {150, 170}, {150, 170}, {150, 130}};
    RotatePoints(page.data(), int16(page.size()), position.x, position.y, 90.0);

    CollectBoxWrapOutlines(&wrap_, [&](WrapOutlineBuffer& buffer, int16 capacity) {
        EXPECT_EQ(capacity, kWrapOutlineCapacity);
        for (const plat::Point& p : page) buffer.points[buffer.count++] = p;
        return 1;
    });
    ASSERT_NE(wrap_, nullptr);

    LoadBoxWrapOutlines(wrap_, position, 0.0); // as if unrotated: the outline misses the line
    plat::Rect line = Line(100, 150, 200);
    EXPECT_EQ(Extent(line), Line(100, 150, 200));

    LoadBoxWrapOutlines(wrap_, position, 90.0);
    EXPECT_EQ(TheWrapOutlineBuffer().points[0], (plat::Point{150, 130}));
    line = Line(100, 150, 200);
    EXPECT_EQ(Extent(line), Line(100, 150, 150));
}

TEST_F(RunaroundTest, TheWrapHandleHoldsCountAndPoints)
{
    auto rectangle = [](WrapOutlineBuffer& buffer, int16) {
        const plat::Point p[] = {{1, 2}, {3, 2}, {3, 2}, {-3, 70000}};
        for (const plat::Point& q : p) buffer.points[buffer.count++] = q;
        return 2;
    };
    CollectBoxWrapOutlines(&wrap_, rectangle);
    ASSERT_NE(wrap_, nullptr);
    ASSERT_EQ(GetHandleSize(wrap_), 4 * 8 + 4);
    const uint8* b = HandleBytes(wrap_);
    EXPECT_EQ(plat::LoadU16LE(b), 4);
    EXPECT_EQ(plat::LoadU16LE(b + 2), 0);
    EXPECT_EQ(int32(plat::LoadU32LE(b + 4 + 3 * 8)), -3);
    EXPECT_EQ(int32(plat::LoadU32LE(b + 4 + 3 * 8 + 4)), 70000);

    TheWrapOutlineBuffer().count = 0;
    LoadBoxWrapOutlines(wrap_, {0, 0}, 0.0);
    ASSERT_EQ(TheWrapOutlineBuffer().count, 4);
    EXPECT_EQ(TheWrapOutlineBuffer().points[3], (plat::Point{-3, 70000}));

    // Frames listed but nothing appended, or nothing listed: the box has no handle.
    CollectBoxWrapOutlines(&wrap_, [](WrapOutlineBuffer&, int16) { return 3; });
    EXPECT_EQ(wrap_, nullptr);
    CollectBoxWrapOutlines(&wrap_, rectangle);
    CollectBoxWrapOutlines(&wrap_, nullptr);
    EXPECT_EQ(wrap_, nullptr);
    LoadBoxWrapOutlines(wrap_, {0, 0}, 30.0);
    EXPECT_EQ(TheWrapOutlineBuffer().count, 0);

    // Out of memory, both for a new handle and for a larger one: no runaround.
    SetAllocationFailureCountdown(0);
    CollectBoxWrapOutlines(&wrap_, rectangle);
    EXPECT_EQ(wrap_, nullptr);
    SetAllocationFailureCountdown(-1);
    CollectBoxWrapOutlines(&wrap_, [](WrapOutlineBuffer& buffer, int16) {
        buffer.points[0] = {1, 1};
        buffer.points[1] = {2, 2};
        buffer.count = 2;
        return 1;
    });
    ASSERT_NE(wrap_, nullptr);
    SetAllocationFailureCountdown(0);
    CollectBoxWrapOutlines(&wrap_, rectangle);
    SetAllocationFailureCountdown(-1);
    EXPECT_EQ(wrap_, nullptr);
}

TEST_F(RunaroundTest, AHandleThatDoesNotHoldItsCountLoadsNothing)
{
    const uint8 head[4] = {3, 0, 0, 0}; // three points announced, none there
    wrap_ = NewHandleFromBytes(head, sizeof head);
    TheWrapOutlineBuffer().count = 5;
    LoadBoxWrapOutlines(wrap_, {0, 0}, 0.0);
    EXPECT_EQ(TheWrapOutlineBuffer().count, 0);
    DisposeHandle(&wrap_);

    std::vector<uint8> big(4 + 601 * 8, 0);
    plat::StoreU16LE(big.data(), 601); // more than the buffer holds
    wrap_ = NewHandleFromBytes(big.data(), big.size());
    LoadBoxWrapOutlines(wrap_, {0, 0}, 0.0);
    EXPECT_EQ(TheWrapOutlineBuffer().count, 0);
}

TEST_F(RunaroundTest, IntersectingOneEdgeWithTheBand)
{
    const plat::Rect line = Line(0, 50, 200);
    struct Case {
        const char* what;
        plat::Point from, to;
        int32 height;
        int result;
        int32 x, y;
        int16 direction;
    };
    const Case cases[] = {
        {"horizontal", {0, 50}, {100, 50}, 12, CRunaround::kNoCrossing, 0, 0, 0},
        {"above the band", {10, 0}, {20, 38}, 12, CRunaround::kNoCrossing, 0, 0, 0},
        {"below the baseline", {10, 51}, {20, 90}, 12, CRunaround::kNoCrossing, 0, 0, 0},
        {"vertical, downwards", {60, 30}, {60, 70}, 12, CRunaround::kCrossing, 60, 50, 1},
        {"vertical, upwards", {60, 70}, {60, 30}, 12, CRunaround::kCrossing, 60, 50, -1},
        {"right of the line", {260, 70}, {260, 30}, 12, CRunaround::kRightOfLine, 0, 0, -1},
        {"left of the line", {-5, 30}, {-5, 70}, 12, CRunaround::kLeftOfLine, 0, 0, 1},
        // Running right: taken at the baseline.
        {"sloped, running right", {0, 100}, {100, 0}, 12, CRunaround::kCrossing, 50, 50, -1},
        // Not running right: moved down by the band, so taken where it enters the band's top.
        {"sloped, running left", {100, 0}, {0, 100}, 12, CRunaround::kCrossing, 61, 50, 1},
        {"sloped, running left, thin line", {100, 0}, {0, 100}, 1, CRunaround::kCrossing, 51, 50, 1},
        {"lower end in the band", {100, 40}, {90, 30}, 12, CRunaround::kCrossing, 99, 50, -1},
        {"lower end in the band, running right", {90, 40}, {100, 30}, 12, CRunaround::kNoCrossing, 0, 0, 0},
        {"running right from the baseline upwards", {10, 50}, {20, 40}, 12, CRunaround::kNoCrossing, 0, 0, 0},
        {"running left from the baseline downwards", {20, 50}, {10, 60}, 12, CRunaround::kNoCrossing, 0, 0, 0},
        {"straight down from the baseline", {20, 50}, {20, 60}, 12, CRunaround::kCrossing, 20, 50, 1},
    };
    for (const Case& c : cases) {
        WrapCrossing crossing;
        const int result = CRunaround::IntersectWrapEdge(line, c.from, c.to, crossing, c.height);
        EXPECT_EQ(result, c.result) << c.what;
        if (result != CRunaround::kNoCrossing) {
            EXPECT_EQ(crossing.direction, c.direction) << c.what;
        }
        if (result == CRunaround::kCrossing) {
            EXPECT_EQ(crossing.x, c.x) << c.what;
            EXPECT_EQ(crossing.y, c.y) << c.what;
        }
    }

    // A line of zero width: the crossing lies on the edge at the line's left.
    WrapCrossing crossing;
    EXPECT_EQ(CRunaround::IntersectWrapEdge(Line(30, 50, 30), {0, 100}, {100, 0}, crossing, 12),
              CRunaround::kCrossing);
    EXPECT_EQ(crossing.x, 30);
    EXPECT_EQ(crossing.y, 70);
}

TEST_F(RunaroundTest, RepeatedDirectionsAndOddOutlines)
{
    // One open run of edges: up at 20, up at 30 (replaces 20, once per query), up at 40 (dropped),
    // down at 50, down at 60 (dropped).
    AddEdge({20, 70}, {20, 30});
    AddEdge({30, 70}, {30, 30});
    AddEdge({40, 70}, {40, 30});
    AddEdge({50, 30}, {50, 70});
    AddEdge({60, 30}, {60, 70});
    engine_.BeginQuery(Line(0, 50, 100));
    engine_.CollectWrapEdges(12);
    EXPECT_EQ(CrossingXs(), (std::vector<int32>{30, 50}));

    // A closed outline with one crossing, followed by another outline: the crossing is dropped.
    TheWrapOutlineBuffer().count = 0;
    AddEdge({20, 60}, {20, 40}); // up across the line
    AddEdge({25, 70}, {20, 60}); // below the line, back to the first point: closed
    AddRectangle(70, 30, 80, 70);
    engine_.BeginQuery(Line(0, 50, 100));
    engine_.CollectWrapEdges(12);
    EXPECT_EQ(CrossingXs(), (std::vector<int32>{80, 70}));

    // The last outline of the buffer keeps an odd crossing (no outline follows it).
    TheWrapOutlineBuffer().count = 0;
    AddEdge({20, 60}, {20, 40});
    AddEdge({25, 70}, {20, 60});
    engine_.BeginQuery(Line(0, 50, 100));
    engine_.CollectWrapEdges(12);
    EXPECT_EQ(CrossingXs(), (std::vector<int32>{20}));
}

TEST_F(RunaroundTest, TheCrossingTableKeepsSixHundred)
{
    engine_.BeginQuery(Line(0, 50, 100));
    int32 added = 0;
    for (int i = 0; i < 700; ++i) added += engine_.AddCrossing({i % 100, 50, int16(i % 2 ? 1 : -1)});
    EXPECT_EQ(added, 600);
    EXPECT_EQ(engine_.CrossingCount(), 601); // with the reserved entry 0

    // A full buffer (300 edges, every one crossing) stays within the table, and a query on it
    // still ends with the line's right end.
    for (int i = 0; i < 300; ++i) {
        const int32 x = 2 + 3 * (i / 2);
        if (i % 2 == 0)
            AddEdge({x, 70}, {x, 30});
        else
            AddEdge({x, 30}, {x, 70});
    }
    plat::Rect line = Line(0, 50, 1000);
    EXPECT_EQ(Extent(line), Line(449, 50, 1000));
    EXPECT_EQ(engine_.CrossingCount(), 302);
    EXPECT_EQ(engine_.Crossing(301).x, 1000);
}

} // namespace
