#include "support/LineRender.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::Point;

TEST(SplitBorderWidth, LinesAndGaps)
{
    struct Case {
        int16 style, width;
        BorderLines expected;
    } cases[] = {
        {1, 5, {5, -1, -1, -1, -1}},  {7, -6, {6, -1, -1, -1, -1}}, {9, 3, {3, -1, -1, -1, -1}},
        {0, 5, {-1, -1, -1, -1, -1}}, {10, 5, {-1, -1, -1, -1, -1}}, {2, 0, {-1, -1, -1, -1, -1}},
        {2, 16, {3, 10, 3, -1, -1}},  {2, 1, {1, 0, 1, -1, -1}},
        {3, 16, {2, 7, 7, -1, -1}},   {3, 1, {1, 0, 0, -1, -1}},
        {4, 16, {7, 7, 2, -1, -1}},   {4, 2, {1, 1, 0, -1, -1}},
        {5, 16, {2, 4, 4, 4, 2}},     {5, 4, {1, 1, 1, 1, 0}},
        {6, 16, {4, 3, 2, 3, 4}},     {6, 3, {1, 0, 0, 1, 1}},       {6, 2, {1, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        BorderLines b;
        b.firstLine = 99;
        SplitBorderWidth(c.style, c.width, b);
        const int16 got[5] = {b.firstLine, b.firstGap, b.secondLine, b.secondGap, b.thirdLine};
        const int16 want[5] = {c.expected.firstLine, c.expected.firstGap, c.expected.secondLine,
                               c.expected.secondGap, c.expected.thirdLine};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(got[i], want[i]) << "style " << c.style << " width " << c.width << " part " << i;
    }
}

std::vector<Point> Outline(const LineEnds& line, int part, bool plain = false, int32 inset = 0)
{
    Point pts[kLineOutlineMaxPoints];
    int16 n = -1;
    BuildLineOutline(line, plain, part, pts, n, inset);
    return std::vector<Point>(pts, pts + n);
}

TEST(LineOutline, ArrowAndNotchAtWidthFour)
{
    // Width 4: half width 2, shape unit 8.
    LineEnds arrow{10, 20, 110, 20, 0, 2, 4, 1};
    EXPECT_EQ(Outline(arrow, kOutlineBody),
              (std::vector<Point>{{10, 19}, {94, 19}, {94, 22}, {10, 22}}));
    // The body stops 16 short of the tip; the wings reach 4 beyond its edges.
    EXPECT_EQ(Outline(arrow, kOutlineEnd),
              (std::vector<Point>{{94, 19}, {94, 15}, {110, 20}, {94, 26}, {94, 22}, {94, 19}}));

    LineEnds notch{10, 20, 110, 20, 4, 4, 4, 1};
    EXPECT_EQ(Outline(notch, kOutlineEnd),
              (std::vector<Point>{{97, 19}, {99, 17}, {110, 17}, {106, 20}, {110, 24}, {99, 24},
                                  {97, 22}, {97, 19}}));
    EXPECT_EQ(Outline(notch, kOutlineStart),
              (std::vector<Point>{{23, 22}, {21, 24}, {10, 24}, {14, 20}, {10, 17}, {21, 17},
                                  {23, 19}, {23, 22}}));

    // The whole outline runs round the second end, then the first, and closes.
    LineEnds both{10, 20, 110, 20, 2, 4, 4, 1};
    EXPECT_EQ(Outline(both, kOutlineWhole),
              (std::vector<Point>{{97, 19}, {99, 17}, {110, 17}, {106, 20}, {110, 24}, {99, 24},
                                  {97, 22}, {26, 22}, {26, 26}, {10, 20}, {26, 15}, {26, 19},
                                  {97, 19}}));
}

TEST(LineOutline, PlainModeAndInset)
{
    // Plain mode lays the body below the axis and ignores the end shapes.
    LineEnds line{10, 20, 110, 20, 2, 2, 4, 1};
    EXPECT_EQ(Outline(line, kOutlineBody, true),
              (std::vector<Point>{{10, 20}, {110, 20}, {110, 24}, {10, 24}}));
    EXPECT_EQ(Outline(line, kOutlineEnd, true),
              (std::vector<Point>{{110, 20}, {110, 24}, {110, 20}}));

    // An inset of 1 shortens both ends and narrows the line to width 2 (unit 12).
    LineEnds plainEnds{10, 20, 110, 20, 0, 0, 4, 1};
    EXPECT_EQ(Outline(plainEnds, kOutlineBody, false, 1),
              (std::vector<Point>{{11, 20}, {109, 20}, {109, 21}, {11, 21}}));

    // Round ends: the body stops half a width less one short of each end.
    LineEnds round{0, 0, 50, 0, 1, 6, 6, 1};
    const std::vector<Point> body = Outline(round, kOutlineBody);
    EXPECT_EQ(body[0], (Point{2, -2}));
    EXPECT_EQ(body[1], (Point{44, -2}));
}

} // namespace
