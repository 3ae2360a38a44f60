/*
 * Checks the integer geometry of frames and lines, which the code holds either as a position, size
 * and angle or as four corners. Page y grows downward while positive angles turn counterclockwise,
 * so a turn of 90 degrees sends the top side up the page. Corners run clockwise from the top left
 * of the unturned frame; handles 1 to 4 are these corners and 5 to 8 the midpoints of the top,
 * right, bottom and left sides. Many expected values depend on truncation, so a change of rounding
 * or of the order of steps shows up as a difference of one unit.
 */
#include "support/FrameGeometry.h"

#include "platform/Alerts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::Point;
using plat::Rect;

// The angle is stored as given and not checked against the corners, which lets tests build quads
// whose two descriptions disagree.
FrameQuad Quad(Point a, Point b, Point c, Point d, float angle = 0.0f)
{
    FrameQuad q;
    q.corner[0] = a;
    q.corner[1] = b;
    q.corner[2] = c;
    q.corner[3] = d;
    q.angle = angle;
    return q;
}

FrameQuad FlatQuad(int32 left, int32 top, int32 right, int32 bottom)
{
    FrameQuad q;
    QuadFromRect({left, top, right, bottom}, q);
    return q;
}

FrameGeometry Geometry(int32 x, int32 y, int16 w, int16 h, float angle = 0.0f)
{
    FrameGeometry g;
    g.x = x;
    g.y = y;
    g.width = w;
    g.height = h;
    g.angle = angle;
    return g;
}

// The expected list must hold four points, since the loop indexes it without a check. Messages
// number the corners from 1, as the handles do.
void ExpectCorners(const FrameQuad& q, std::vector<Point> expected, const char* what)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.corner[i].x, expected[i].x) << what << " corner " << i + 1;
        EXPECT_EQ(q.corner[i].y, expected[i].y) << what << " corner " << i + 1;
    }
}

TEST(VectorAngle, DirectionsAndLengths)
{
    plat::ScopedBeepRecorder beeps;
    struct Case {
        // Because dy points down the page, (0, -10) is 90 degrees. Directions to the left run on
        // past 180: (-5, 5) gives 225, where atan2 would give -135.
        double dx, dy, angle, length;
    } cases[] = {
        {10, 0, 0, 10},     {0, -10, 90, 10},   {-10, 0, 180, 10}, {0, 10, -90, 10},
        {5, -5, 45, 7.071}, {-5, -5, 135, 7.071}, {-5, 5, 225, 7.071}, {5, 5, -45, 7.071},
        {3, -4, 53.130, 5},
    };
    for (const Case& c : cases) {
        double angle = 1234;
        const double length = ComputeVectorAngle(c.dx, c.dy, angle);
        EXPECT_NEAR(angle, c.angle, 1e-3) << c.dx << "," << c.dy;
        EXPECT_NEAR(length, c.length, 1e-3) << c.dx << "," << c.dy;
    }
    EXPECT_TRUE(beeps.recorder.beeps.empty());
}

TEST(VectorAngle, ZeroVectorBeepsOnceUnlessSilent)
{
    plat::ScopedBeepRecorder beeps;
    LineEnds line{40, 50, 40, 50, 0, 0, 1, 1};
    FrameGeometry g;
    // Stale values, so that the test sees both fields being reset and not merely left at zero.
    g.angle = 33.0f;
    g.length = 7.0f;
    LineEndsToGeometry(line, g);
    EXPECT_EQ(g.length, 0.0f);
    EXPECT_EQ(g.angle, 0.0f);
    ASSERT_EQ(beeps.recorder.beeps.size(), 1u);
    EXPECT_EQ(beeps.recorder.beeps[0], plat::BeepKind::Exclamation);

    double angle = 5;
    EXPECT_EQ(ComputeSegmentAngleSilent({40, 50}, {40, 50}, angle), 0.0);
    EXPECT_EQ(angle, 0.0);
    // Still the one beep from before: the silent variant returns the same zeros without a sound.
    EXPECT_EQ(beeps.recorder.beeps.size(), 1u);
}

TEST(RotatePoints, RightAnglesAreExact)
{
    struct Case {
        double angle;
        // Results are truncated, not rounded: at 37 degrees the point (1007.99, 493.98) becomes
        // (1007, 493). 90.5 gives the same point as 90; calculated exactly, x would be 999.91 and
        // end up as 999.
        Point expected; // where (cx + 10, cy) goes
    } cases[] = {
        {90, {1000, 490}},   {-90, {1000, 510}}, {90.5, {1000, 490}}, {180, {990, 500}},
        {270, {1000, 510}}, {-360, {1010, 500}}, {-270, {1000, 490}}, {37, {1007, 493}},
    };
    for (const Case& c : cases) {
        Point p{1010, 500};
        RotatePoints(&p, 1, 1000, 500, c.angle);
        EXPECT_EQ(p, c.expected) << c.angle;
    }

    Point untouched{3, 4};
    RotatePoints(&untouched, 0, 0, 0, 90);
    EXPECT_EQ(untouched, (Point{3, 4}));

    DoublePoint d{10.0, 0.0};
    RotateDoublePoints(&d, 1, 0.0, 0.0, 37);
    // Even with double coordinates the result is cut to whole units toward zero: 7.99 becomes 7
    // and -6.02 becomes -6.
    EXPECT_EQ(d.x, 7.0);
    EXPECT_EQ(d.y, -6.0);
}

TEST(QuadGeometry, RoundTrips)
{
    plat::ScopedBeepRecorder beeps;
    FrameQuad q;
    FrameGeometry back;

    GeometryToQuad(Geometry(10, 200, 100, 50), q);
    ExpectCorners(q, {{10, 200}, {110, 200}, {110, 250}, {10, 250}}, "0 degrees");
    QuadToGeometry(q, back);
    EXPECT_EQ(back.x, 10);
    EXPECT_EQ(back.y, 200);
    EXPECT_EQ(back.width, 100);
    EXPECT_EQ(back.height, 50);
    EXPECT_EQ(back.angle, 0.0f);

    // A quarter turn counterclockwise: the top side now runs straight up from corner 1.
    GeometryToQuad(Geometry(10, 200, 100, 50, 90.0f), q);
    ExpectCorners(q, {{10, 200}, {10, 100}, {60, 100}, {60, 200}}, "90 degrees");
    QuadToGeometry(q, back);
    EXPECT_EQ(back.width, 100);
    EXPECT_EQ(back.height, 50);
    EXPECT_EQ(back.angle, 90.0f);

    // At 37 degrees every corner is truncated, so the way back loses a unit of width.
    GeometryToQuad(Geometry(10, 200, 100, 50, 37.0f), q);
    // The offset from corner 1 is truncated before the position is added. For corner 2 it is
    // (79.86, -60.18), cut to (79, -60), which gives (89, 140); truncating the sum would give y =
    // 139.
    ExpectCorners(q, {{10, 200}, {89, 140}, {119, 180}, {40, 239}}, "37 degrees");
    QuadToGeometry(q, back);
    // The side from corner 1 to 2 is now (79, -60), 99.2 long, hence 99. A height of 50 fits the
    // side from corner 2 to 3, (30, 40); the opposite side, (30, 39), is only 49.2 long.
    EXPECT_EQ(back.width, 99);
    EXPECT_EQ(back.height, 50);
    EXPECT_NEAR(back.angle, 37.2164, 1e-3);

    // Tiny frames at right angles carry no rounding noise into their corners.
    GeometryToQuad(Geometry(5, 5, 1, 1, 180.0f), q);
    ExpectCorners(q, {{5, 5}, {4, 5}, {4, 4}, {5, 4}}, "1 x 1 at 180");
    GeometryToQuad(Geometry(5, 5, 1, 1, 90.0f), q);
    ExpectCorners(q, {{5, 5}, {5, 4}, {6, 4}, {6, 5}}, "1 x 1 at 90");
    EXPECT_TRUE(beeps.recorder.beeps.empty());

    Rect bounds;
    GetGeometryBounds(Geometry(10, 200, 100, 50, 90.0f), bounds);
    EXPECT_EQ(bounds, (Rect{10, 100, 60, 200}));
}

TEST(QuadGeometry, RectConversionsKeepOtherFields)
{
    FrameGeometry g;
    g.lineWidth = 3;
    g.lineStyle = 5;
    g.length = 9.0f;
    g.sides = 1;
    GeometryFromRectAngle({10, 20, 70, 40}, 15.0, g);
    EXPECT_EQ(g.x, 10);
    EXPECT_EQ(g.y, 20);
    EXPECT_EQ(g.width, 60);
    EXPECT_EQ(g.height, 20);
    EXPECT_EQ(g.angle, 15.0f);
    // The conversion overwrites sides, set to 1 above, but leaves the line fields alone.
    EXPECT_EQ(g.sides, 255);
    EXPECT_EQ(g.lineWidth, 3);
    EXPECT_EQ(g.lineStyle, 5);
    EXPECT_EQ(g.length, 9.0f);
    Rect r;
    GetGeometryRect(g, r);
    // The angle of 15 degrees plays no part here: the result is the unturned rectangle.
    EXPECT_EQ(r, (Rect{10, 20, 70, 40}));
    ClearFrameGeometry(g);
    EXPECT_EQ(g.lineWidth, 0);
    EXPECT_EQ(g.sides, 0);
}

TEST(QuadHandles, PositionsAndOutOfRange)
{
    // The negative, odd coordinates show how midpoints round: halfway between -3 and 0 is -1.5,
    // which goes down to -2, whereas integer division in C++ would give -1.
    const FrameQuad q = Quad({-3, 0}, {0, 0}, {0, 9}, {-3, 9});
    struct Case {
        int handle;
        Point expected;
    } cases[] = {
        {1, {-3, 0}}, {3, {0, 9}},  {5, {-2, 0}}, {6, {0, 4}},
        {7, {-2, 9}}, {8, {-3, 4}}, {0, {0, 0}},  {9, {0, 0}},
    };
    for (const Case& c : cases) {
        // Handles 0 and 9 are out of range and must still overwrite this marker, with (0, 0).
        Point p{77, 77};
        GetQuadHandlePoint(q, c.handle, p);
        EXPECT_EQ(p, c.expected) << "handle " << c.handle;
    }
    // Positions are 16-bit values.
    Point p;
    GetQuadHandlePoint(Quad({40000, 0}, {40000, 0}, {0, 0}, {0, 0}), 5, p);
    // The midpoint 40000 does not fit in 16 bits and wraps: 40000 - 65536 = -25536.
    EXPECT_EQ(p.x, -25536);
}

TEST(QuadShapes, UnrotateInsetRebuild)
{
    // Angle 0 leaves even a skewed quad alone.
    FrameQuad skew = Quad({0, 0}, {10, 3}, {12, 20}, {1, 17});
    FrameQuad copy = skew;
    UnrotateQuad(copy);
    ExpectCorners(copy, {{0, 0}, {10, 3}, {12, 20}, {1, 17}}, "unrotate at 0");

    FrameQuad turned;
    GeometryToQuad(Geometry(10, 200, 100, 50, 37.0f), turned);
    UnrotateQuad(turned);
    // The right side lies at 109 and not 110, because the truncated corners of the turned quad are
    // only 99 units apart. The angle field is kept, so the corners now lie flat while the quad
    // still says 37.
    ExpectCorners(turned, {{10, 200}, {109, 200}, {109, 250}, {10, 250}}, "laid flat");
    EXPECT_EQ(turned.angle, 37.0f);

    Rect r;
    GeometryToQuad(Geometry(10, 200, 100, 50, 90.0f), turned);
    GetUnrotatedQuadBounds(turned, r);
    EXPECT_EQ(r, (Rect{10, 200, 110, 250}));
    EXPECT_EQ(turned.angle, 90.0f);

    FrameQuad flat = FlatQuad(0, 0, 100, 50);
    InsetQuad(flat, 5, 10);
    ExpectCorners(flat, {{5, 10}, {95, 10}, {95, 40}, {5, 40}}, "inset flat");
    GeometryToQuad(Geometry(10, 200, 100, 50, 90.0f), turned);
    InsetQuad(turned, 5, 10);
    // The insets follow the frame's own axes. Its width runs up the page here, so 5 moves corner 1
    // from y 200 to 195, and 10 moves it from x 10 to 20.
    ExpectCorners(turned, {{20, 195}, {20, 105}, {50, 105}, {50, 195}}, "inset at 90");

    FrameQuad spun = Quad({0, 10}, {10, 0}, {20, 10}, {10, 20}, 45.0f);
    // Mode 0 takes the bounds of all four corners and clears the angle.
    RebuildQuad(spun, 0);
    ExpectCorners(spun, {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, "rebuild 0");
    EXPECT_EQ(spun.angle, 0.0f);
    FrameQuad crossed = Quad({50, 60}, {0, 0}, {10, 20}, {0, 0}, 12.0f);
    // Mode 1 uses corners 1 and 3 alone, puts them in order and keeps the angle. Corners 2 and 4
    // lie at (0, 0) and would stretch the result if they counted.
    RebuildQuad(crossed, 1);
    ExpectCorners(crossed, {{10, 20}, {50, 20}, {50, 60}, {10, 60}}, "rebuild 1");
    EXPECT_EQ(crossed.angle, 12.0f);
}

TEST(QuadResize, ByHandle)
{
    const FrameQuad start = FlatQuad(10, 20, 110, 70); // 100 x 50
    struct Case {
        // Constraint 0 moves freely, 1 keeps the proportions, 2 allows only the horizontal move
        // and 3 only the vertical one. With 1 the larger growth factor wins: a move of (20, 4)
        // gives 120/100 = 1.2 against 54/50 = 1.08, so the height becomes 60.
        int handle, dx, dy, constraint;
        Rect expected;
    } cases[] = {
        {3, 10, 5, 0, {10, 20, 120, 75}},
        {3, 20, 4, 1, {10, 20, 130, 80}},   // width decides, height follows the proportion
        {3, 2, 25, 1, {10, 20, 160, 95}},   // height decides
        {3, 20, 4, 2, {10, 20, 130, 70}},
        {3, 20, 4, 3, {10, 20, 110, 74}},
        {5, 7, -10, 0, {10, 10, 110, 70}},  // top side: vertical move only
        {6, 7, -10, 0, {10, 20, 117, 70}},  // right side: horizontal move only
        {1, -5, -5, 0, {5, 15, 110, 70}},
        {3, -150, 0, 0, {-40, 20, 10, 70}}, // dragged past the opposite corner
    };
    for (const Case& c : cases) {
        FrameQuad q = start;
        ResizeQuadByHandle(q, c.dx, c.dy, c.handle, start, c.constraint);
        Rect r;
        GetQuadBounds(q, r);
        EXPECT_EQ(r, c.expected) << "handle " << c.handle << " constraint " << c.constraint;
        // In the last case the right edge lands at 110 - 150 = -40, beyond the fixed left edge at
        // 10. Corner 1 must still be the top left, so the edges change places.
        EXPECT_EQ(q.corner[0], r.TopLeft());
    }

    // A frame turned a quarter: a move straight up the page runs along its width.
    FrameQuad turned;
    GeometryToQuad(Geometry(0, 100, 100, 50, 90.0f), turned);
    FrameQuad q = turned;
    ResizeQuadByHandle(q, 0, -10, 3, turned, 0);
    // The move of -10 lengthens the width from 100 to 110, and the far corners go from y 0 to -10.
    ExpectCorners(q, {{0, 100}, {0, -10}, {50, -10}, {50, 100}}, "resize at 90");
    EXPECT_EQ(q.angle, 90.0f);

    // Keeping proportions with an empty starting side falls back to a free move.
    const FrameQuad empty = FlatQuad(0, 0, 100, 0);
    q = empty;
    ResizeQuadByHandle(q, 10, 20, 3, empty, 1);
    Rect r;
    GetQuadBounds(q, r);
    EXPECT_EQ(r, (Rect{0, 0, 110, 20}));
}

TEST(QuadResize, ToSquare)
{
    const FrameQuad start = FlatQuad(10, 20, 110, 70); // 100 x 50
    struct Case {
        // The side of the square is the larger distance from the fixed corner: 30 and 80 give 80.
        // For a side handle only the distance across from the opposite midpoint counts: handle 6
        // at x 80 is 70 from (10, 45), so the square reaches 35 above and below y 45, from 10 to
        // 80.
        int handle;
        Point point;
        Rect expected;
    } cases[] = {
        {3, {40, 100}, {10, 20, 90, 100}},  // 30 right, 80 down of corner 1
        {3, {-20, 100}, {10, 20, 90, 100}}, // left of corner 1: still to the right
        {1, {50, 40}, {50, 10, 110, 70}},   // corner 3 fixed, square grows up and left
        {6, {80, 0}, {10, 10, 80, 80}},     // centred on the left side's midpoint
        {7, {0, 60}, {40, 20, 80, 60}},     // centred on the top side's midpoint
    };
    for (const Case& c : cases) {
        FrameQuad q = start;
        ResizeQuadToPoint(q, c.handle, c.point, start);
        Rect r;
        GetQuadBounds(q, r);
        EXPECT_EQ(r, c.expected) << "handle " << c.handle;
        EXPECT_EQ(q.corner[0], r.TopLeft());
    }

    FrameQuad turned;
    GeometryToQuad(Geometry(0, 100, 100, 50, 90.0f), turned);
    FrameQuad q = turned;
    ResizeQuadToPoint(q, 3, {80, 20}, turned); // 80 along the width, 80 across it
    ExpectCorners(q, {{0, 100}, {0, 20}, {80, 20}, {80, 100}}, "square at 90");
}

TEST(QuadResize, PlaceAtCornerExtendsAwayFromIt)
{
    const FrameQuad ref = FlatQuad(0, 0, 10, 10);
    FrameQuad q = FlatQuad(100, 100, 200, 200);
    // A corner handle is anchored on the quad's own corner, (200, 200), not on the reference,
    // whose corner 3 is at (10, 10). The new angle is stored without turning the corners.
    PlaceQuadAtHandle(q, 3, 30, 20, 12.0, ref);
    ExpectCorners(q, {{170, 180}, {200, 180}, {200, 200}, {170, 200}}, "corner 3");
    EXPECT_EQ(q.angle, 12.0f);
    // Side midpoints come from the reference; odd sizes lose their last unit.
    PlaceQuadAtHandle(q, 5, 7, 4, 0.0, ref);
    // Half of 7 is cut to 3, so the top side runs from 5 - 3 = 2 to 5 + 3 = 8.
    ExpectCorners(q, {{2, 0}, {8, 0}, {8, 4}, {2, 4}}, "top midpoint");
}

TEST(GeometryEdits, InsetScaleRotate)
{
    FrameGeometry g = Geometry(0, 0, 40, 100);
    // The inset is limited to half the smaller side. Of the 30 asked for, 20 is applied on both
    // axes, so the height drops to 80 and not 70.
    InsetGeometrySides(g, 30, kSideLeft | kSideTop);
    EXPECT_EQ(g.x, 20);
    EXPECT_EQ(g.y, 20);
    EXPECT_EQ(g.width, 20);
    EXPECT_EQ(g.height, 80);
    g = Geometry(0, 0, 40, 100);
    InsetGeometrySides(g, 30, kSidesAll);
    EXPECT_EQ(g.width, 0);
    EXPECT_EQ(g.height, 60);

    g = Geometry(0, 100, 100, 50, 90.0f);
    InsetRotatedGeometrySides(g, 3, kSidesAll);
    // Turned a quarter, the frame's own left and top sides face down and left on the page.
    EXPECT_EQ(g.x, 3);
    EXPECT_EQ(g.y, 97);
    EXPECT_EQ(g.width, 96);
    EXPECT_EQ(g.height, 46);
    g = Geometry(0, 0, 100, 50);
    InsetRotatedGeometrySides(g, 3, kSideRight | kSideBottom);
    // With only the right and bottom sides chosen, the origin stays and just the size shrinks.
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.width, 97);
    EXPECT_EQ(g.height, 47);

    FrameGeometry s = Geometry(-7, 33, 90, 15);
    s.lineWidth = 1;
    s.length = 12.0f;
    FrameGeometry same = s;
    EXPECT_EQ(ScaleFrameGeometry(same, 3, 3), 1);
    EXPECT_EQ(same.x, -7);
    EXPECT_EQ(same.width, 90);
    EXPECT_EQ(same.length, 12.0f);
    // The return value is the scaled line width. A third of 1 would vanish, so a visible line is
    // held at 1, while a width of 0 stays 0 at any enlargement, as the 5 : 1 case shows. The
    // position is cut toward zero: -7 / 3 gives -2.
    EXPECT_EQ(ScaleFrameGeometry(s, 1, 3), 1);
    EXPECT_EQ(s.x, -2);
    EXPECT_EQ(s.y, 11);
    EXPECT_EQ(s.width, 30);
    EXPECT_EQ(s.height, 5);
    EXPECT_EQ(s.length, 4.0f);
    s.lineWidth = 0;
    EXPECT_EQ(ScaleFrameGeometry(s, 5, 1), 0);
    // A frame 4,000 points wide at a 600 dpi printer's 600 : 72 is held within its 16-bit fields.
    FrameGeometry wide = Geometry(10, -4000, 4000, -4000);
    wide.lineWidth = 4000;
    // 4000 * 600 / 72 = 33333 is above the 16-bit limit. The position fields are 32 bits wide, so
    // y keeps the full -33333.
    EXPECT_EQ(ScaleFrameGeometry(wide, 600, 72), 32767);
    EXPECT_EQ(wide.width, 32767);
    EXPECT_EQ(wide.height, -32768);
    EXPECT_EQ(wide.x, 83);
    EXPECT_EQ(wide.y, -33333);

    struct Case {
        // Both angles lose their fraction before they are added: 10.7 + 5.6 gives 10 + 5 = 15, not
        // 16. A sum outside a full turn is brought back by 360, so 400 becomes 40 and -365 becomes
        // -5, but -320 keeps its sign.
        float from;
        double by;
        float expected;
    } turns[] = {{-350, 30, -320}, {200, 200, 40}, {10.7f, 5.6, 15}, {-10, -355, -5}};
    for (const Case& c : turns) {
        FrameGeometry r = Geometry(110, 50, 10, 10, c.from);
        RotateFrameGeometry(r, c.by, {100, 50});
        EXPECT_EQ(r.angle, c.expected) << c.from << " + " << c.by;
    }
    FrameGeometry r = Geometry(110, 50, 10, 10);
    RotateFrameGeometry(r, 90, {100, 50});
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 40);
}

TEST(LineGeometry, EndsRoundTripAndRotate)
{
    LineEnds line{10, 20, 40, -20, 2, 4, 3, 7};
    FrameGeometry g;
    LineEndsToGeometry(line, g);
    // Width and height of a line are signed differences from its first end, so a line going up the
    // page has a negative height.
    EXPECT_EQ(g.width, 30);
    EXPECT_EQ(g.height, -40);
    EXPECT_EQ(g.length, 50.0f);
    EXPECT_NEAR(g.angle, 53.1301, 1e-3);
    // The start shape sits in the upper four bits and the end shape in the lower four: 2 * 16 + 4.
    EXPECT_EQ(g.sides, 0x24);
    LineEnds back;
    GeometryToLineEnds(g, back);
    EXPECT_EQ(back.x2, 40);
    EXPECT_EQ(back.y2, -20);
    EXPECT_EQ(back.startShape, 2);
    EXPECT_EQ(back.endShape, 4);
    EXPECT_EQ(back.lineWidth, 3);
    EXPECT_EQ(back.lineStyle, 7);

    FrameGeometry h;
    LineEndsToGeometry({100, 100, 150, 100, 0, 0, 1, 1}, h);
    RotateLineGeometry(h, 90, {100, 100});
    EXPECT_EQ(h.x, 100);
    EXPECT_EQ(h.width, 0);
    EXPECT_EQ(h.height, -50);
    EXPECT_EQ(h.angle, 90.0f);

    SegmentPoints end;
    ComputeLineEndPoint(5, 7, 20, 37, end);
    EXPECT_EQ(end.x2, 20);
    // 7 - 20 * sin 37 is -5.04, cut toward zero.
    EXPECT_EQ(end.y2, -5);
    // Straight down from a positive x keeps its x.
    ComputeLineEndPoint(100, 0, 100, 270, end);
    EXPECT_EQ(end.x2, 100);
    EXPECT_EQ(end.y2, 100);
}

TEST(Quadrants, VectorsAndAngles)
{
    struct VCase {
        SegmentPoints s;
        // Quadrants 1, 2 and 3 are up right, up left and down left. Down right gives 0, and so
        // does a vector with no extent in one direction. The difference 40000 wraps to -25536 and
        // so counts as pointing left.
        int16 expected;
    } vectors[] = {
        {{0, 0, 0, -10}, 0},  {{0, 0, 5, 5}, 0},  {{0, 0, 5, -5}, 1},
        {{0, 0, -5, -5}, 2},  {{0, 0, -5, 5}, 3}, {{0, 0, -5, 0}, 0},
        {{0, 0, 40000, -5}, 2}, // differences are 16-bit
    };
    for (const VCase& c : vectors) EXPECT_EQ(GetVectorQuadrant(c.s), c.expected) << c.s.x2;

    // Angles are numbered differently from vectors: 45 degrees is quadrant 0, although a vector
    // pointing up right is 1.
    EXPECT_EQ(GetAngleQuadrant(45), 0);
    EXPECT_EQ(GetAngleQuadrant(-10), 3);
    EXPECT_EQ(GetAngleQuadrant(180), 2);
    const uint8 first[2] = {1, 0}, both[2] = {1, 1}, second[2] = {0, 1};
    EXPECT_EQ(GetAngleQuadrant(300, first), 0);
    EXPECT_EQ(GetAngleQuadrant(300, both), 1);
    EXPECT_EQ(GetAngleQuadrant(10, second), 3);

    // A half goes up, unlike rounding to the nearest even number, which would give 2.
    EXPECT_EQ(RoundToInt(2.5), 3);
    EXPECT_EQ(RoundToInt(2.49), 2);
}

} // namespace

// A position from a damaged file at the end of 32 bits: the corners stay there instead of
// wrapping round to the other end.
TEST(QuadGeometry, CornersAtTheEndOfThePositionRangeAreHeldThere)
{
    FrameGeometry g;
    g.x = INT32_MAX - 5;
    g.y = INT32_MIN + 2;
    g.width = 15;
    g.height = -10;
    FrameQuad q;
    GeometryToQuad(g, q);
    // Corner() counts from 1, unlike the corner array. The sums would pass the limits by 10 at the
    // right and by 8 at the top.
    EXPECT_EQ(q.Corner(2).x, INT32_MAX);
    EXPECT_EQ(q.Corner(3).y, INT32_MIN);
    GeometryToFlatQuad(g, q);
    EXPECT_EQ(q.Corner(2).x, INT32_MAX);
    g.angle = 30.0f;
    GeometryToQuad(g, q);
    EXPECT_EQ(q.Corner(2).x, INT32_MAX);
}
