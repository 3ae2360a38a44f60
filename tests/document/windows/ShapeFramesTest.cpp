// The shape frames: the arc's quadrant and anchoring and its hit band, the line's ends, hit
// outline, bounds and geometry values, colours kept equal on lines and arcs, the rectangle's text
// path, runaround sampling and its capacity rules, borders and fills in pixels at two zooms and
// turned, and the group's checkered outline.
#include "document/BezierCurve.h"
#include "document/FArc.h"
#include "document/FGroup.h"
#include "document/FLine.h"
#include "document/FOval.h"
#include "document/FRRect.h"
#include "document/FRect.h"
#include "document/FrameFactory.h"
#include "document/FramePaths.h"

#include "app/LabelsView.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "platform/Region.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Checks the shape frames first by their numbers and then by their pixels. The plain tests build a
// frame on its own, set its geometry through Place or SetBounds, and compare stored geometry, hit
// results, bounds, undo and runaround points with values worked out by hand. The runaround tests
// write into a Buffer whose filler bytes show how far a call wrote. The fixture tests attach the
// frame to a document whose view draws on a small image; OnScreen then turns a point in the
// frame's own axes into the pixel to read. Those pixel tests refill the image before a fresh
// drawing, so a colour read belongs to the frame under test.
constexpr QRgb kGround = 0xFF336699;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
// The colour attributes hold palette indexes, not RGB values; a fill with this index is read back
// from the image as kRed.
constexpr uint8 kRedIndex = 3;

void Place(CFUndef& f, int32 x, int32 y, int16 w, int16 h, float angle = 0.0f)
{
    // The fields are written directly, past the setters, so Recompute has to follow for what the
    // frame derives from its geometry to match. Lines are given their ends through SetBounds
    // instead.
    FrameGeometry& g = f.Attributes().geometry;
    g.x = x;
    g.y = y;
    g.width = w;
    g.height = h;
    g.angle = angle;
    f.Recompute(true);
}

// A document with a view whose current context draws on a 200 x 200 image.
struct ShapeFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the view goes before the document and the dc
    // before the image it points to. Keep this order when adding members.
    CLabelsDoc doc;
    CLabelsView view;
    QImage image{200, 200, QImage::Format_RGB32};
    plat::Dc dc{&image};

    ShapeFixture()
    {
        view.resize(300, 300);
        doc.SetView(&view);
        // The pushed context must be popped again before dc is destroyed; the destructor does so.
        view.PushDC(&dc, 1);
        image.fill(kGround);
        doc.showGuides = 0;
    }
    ~ShapeFixture() override
    {
        // The context is popped and the view detached while all the members still exist; otherwise
        // the document would outlive the view it points to.
        view.PopDC();
        doc.SetView(nullptr);
    }
    // The alpha byte is forced to opaque so that a pixel can be compared directly with the
    // constants above.
    QRgb At(int x, int y) const { return image.pixel(x, y) | 0xFF000000; }
};

TEST(ShapeFrames, FactoryMakesEveryShapeKind)
{
    for (int16 kind : {kFrameKindRect, kFrameKindRoundRect, kFrameKindOval, kFrameKindLine,
                       kFrameKindArc, kFrameKindBezier}) {
        // The factory hands over a frame the caller must delete, hence the unique_ptr.
        std::unique_ptr<CFUndef> f(MakeFrameOfKind(kind));
        ASSERT_NE(f, nullptr) << kind;
        EXPECT_EQ(f->GetKind(), kind);
    }
    EXPECT_EQ(CFLine().Placement().handleCount, 2);
}

TEST(ShapeFrames, ArcRunsFromTheCornerWhereTheDragBegan)
{
    // The drag rectangle is deliberately unordered: left and top are where the drag began, right
    // and bottom where it ended.
    struct Case {
        plat::Rect drag;
        int16 quadrant;
        int32 x, y;
        int16 width, height;
    } cases[] = {
        {{10, 10, 50, 40}, 0, 10, 10, 40, 30},
        {{10, 40, 50, 10}, 1, 10, 40, 30, 40},
        {{50, 40, 10, 10}, 2, 50, 40, 40, 30},
        {{50, 10, 10, 40}, 3, 50, 10, 30, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quadrant);
        CFArc arc;
        arc.SetBounds(c.drag);
        const FrameGeometry& g = arc.Attributes().geometry;
        // The quadrant is kept in the length field as a float, and the angle is 90 degrees for
        // each quadrant. Quadrants 1 and 3 swap width and height, because the box is stored
        // unturned: the drag from (10, 40) to (50, 10) spans 40 by 30 but is stored as 30 by 40.
        // Turned by 90 degrees about (10, 40), that box covers x 10 to 50 and y 10 to 40 again.
        EXPECT_EQ(g.length, float(c.quadrant));
        EXPECT_EQ(g.angle, float(90 * c.quadrant));
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        plat::Rect bounds;
        arc.GetBounds(&bounds, 0, false);
        EXPECT_EQ(bounds, (plat::Rect{10, 10, 50, 40})) << "turned, the box covers the drag";
    }
}

TEST(ShapeFrames, ArcHitsInItsBandOrInTheWholeSectorOfASmallBox)
{
    CFArc big;
    Place(big, 0, 0, 100, 100);
    // The arc's centre is (100, 0); the band reaches 5 units in from radius 100.
    EXPECT_TRUE(big.HitTest({31, 69})) << "radius 97.5";
    EXPECT_FALSE(big.HitTest({36, 64})) << "radius 90, inside the band";
    EXPECT_FALSE(big.HitTest({27, 73})) << "radius 103, outside the arc";
    EXPECT_FALSE(big.HitTest({90, 10})) << "near the centre";

    CFArc small;
    // The band of 5 units is wider than this radius of 4, so the whole sector counts. From the
    // centre (4, 0), the point (1, 1) is about 3.2 away and hits, while (0, 3) is 5 away and
    // misses.
    Place(small, 0, 0, 4, 4);
    EXPECT_TRUE(small.HitTest({3, 1}));
    EXPECT_TRUE(small.HitTest({1, 1}));
    EXPECT_FALSE(small.HitTest({0, 3})) << "beyond the curve";
    // The same point hit a moment ago, so only the selectable flag can make it miss.
    small.SetSelectable(false);
    EXPECT_FALSE(small.HitTest({3, 1}));
}

TEST(ShapeFrames, LineHitsWithinItsOutlineWidenedByFour)
{
    CFLine line;
    line.Attributes().geometry.lineWidth = 2;
    line.SetBounds({0, 0, 100, 0});
    EXPECT_TRUE(line.HitTest({50, 2}));
    EXPECT_FALSE(line.HitTest({50, 6}));
    EXPECT_FALSE(line.HitTest({110, 0}));
    plat::Point h;
    line.GetHandlePoint(&h, 1);
    EXPECT_EQ(h, (plat::Point{0, 0}));
    line.GetHandlePoint(&h, 2);
    EXPECT_EQ(h, (plat::Point{100, 0}));
    // The point is preset to a value no handle has, which shows that an index past 2 leaves the
    // caller's point untouched.
    h = {7, 7};
    line.GetHandlePoint(&h, 3);
    EXPECT_EQ(h, (plat::Point{7, 7})) << "a line has two handles only";
    LineEnds ends;
    line.GetEnds(&ends);
    EXPECT_EQ(ends.x2, 100);
    EXPECT_EQ(ends.lineWidth, 2);
}

TEST(ShapeFrames, LineGeometryValuesKeepTheStartAndTheOtherValues)
{
    struct Case {
        const char* name;
        plat::Rect ends;
        // Index 0 is x, 1 is y, 2 is the length, and both 3 and 4 set the angle. Values are
        // absolute, not increments. Angles turn counterclockwise on a y axis that points down, so
        // 90 degrees sends the end of a 100 unit line from (100, 0) to (0, -100).
        int16 index, value;
        plat::Point start, end;
    } cases[] = {
        {"length", {0, 0, 100, 0}, 2, 50, {0, 0}, {50, 0}},
        {"length of a downward line", {10, 10, 10, 110}, 2, 50, {10, 10}, {10, 60}},
        {"angle", {0, 0, 100, 0}, 4, 90, {0, 0}, {0, -100}},
        {"angle by index 3", {0, 0, 100, 0}, 3, 180, {0, 0}, {-100, 0}},
        {"x moves the whole line", {0, 0, 100, 0}, 0, 20, {20, 0}, {120, 0}},
        {"y moves the whole line", {0, 0, 100, 0}, 1, -5, {0, -5}, {100, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFLine line;
        line.SetBounds(c.ends);
        // Opens the change and keeps the state that SwapWithUndoCopy brings back below, so it has
        // to come before the new value is set.
        line.MarkChanged(false, false);
        line.SetGeometryValue(c.index, c.value);
        LineEnds e;
        line.GetEnds(&e);
        EXPECT_EQ((plat::Point{e.x1, e.y1}), c.start);
        EXPECT_EQ((plat::Point{e.x2, e.y2}), c.end);
        EXPECT_TRUE(line.IsChanging());
        line.SwapWithUndoCopy();
        line.GetEnds(&e);
        EXPECT_EQ((plat::Rect{e.x1, e.y1, e.x2, e.y2}), c.ends) << "undo";
    }
}

TEST(ShapeFrames, LineRotationTurnsBothEnds)
{
    CFLine line;
    line.SetBounds({10, 0, 110, 0});
    line.MarkChanged(false, false);
    // The pivot is the line's own start, so that end stays where it is. The other lies at (100, 0)
    // from the pivot, turns to (0, -100), and lands on (10, -100).
    line.Rotate(90, {10, 0}, 0);
    LineEnds e;
    line.GetEnds(&e);
    EXPECT_EQ((plat::Rect{e.x1, e.y1, e.x2, e.y2}), (plat::Rect{10, 0, 10, -100}));
    line.Attributes().locked = 1;
    // A second quarter turn would bring the end to (-90, 0), so a y2 still at -100 proves that the
    // lock stopped it.
    line.Rotate(90, {10, 0}, 0);
    line.GetEnds(&e);
    EXPECT_EQ(e.y2, -100) << "a locked line stays";
}

TEST(ShapeFrames, LinesAndArcsKeepLineAndFillEqual)
{
    CFLine line;
    CFArc arc;
    // The casts give the braced list one common element type, which two different pointer types
    // would not have.
    for (CFUndef* f : {static_cast<CFUndef*>(&line), static_cast<CFUndef*>(&arc)}) {
        SCOPED_TRACE(f->GetKind());
        // The second argument chooses the target: 0 is the line, 1 the fill and 2 the background.
        // Shade and pattern are numbered the same way for line and fill.
        f->SetColor(kRedIndex, 1);
        EXPECT_EQ(f->Attributes().lineColor, kRedIndex) << "a fill colour sets the line colour";
        EXPECT_EQ(f->Attributes().fillColor, kRedIndex);
        f->SetColor(5, 0);
        EXPECT_EQ(f->Attributes().fillColor, 5) << "and a line colour the fill colour";
        f->SetColor(7, 2);
        EXPECT_EQ(f->Attributes().backgroundColor, 7);
        EXPECT_EQ(f->Attributes().lineColor, 5) << "a background leaves both";
        f->SetShade(40, 1);
        EXPECT_EQ(f->Attributes().lineShade, 40);
        f->SetPattern(4, 0);
        EXPECT_EQ(f->Attributes().fillPattern, 4);
        // The setters above ran without a MarkChanged from the test. One swap still goes back past
        // all of them to 15, the line colour a new frame starts with, so the later setters must
        // not replace the undo copy made for the first.
        f->SwapWithUndoCopy();
        EXPECT_EQ(f->Attributes().lineColor, 15) << "one change, one undo";
    }
    CFRect rect;
    rect.SetColor(kRedIndex, 1);
    EXPECT_EQ(rect.Attributes().lineColor, 15) << "a rectangle keeps them apart";
}

TEST(ShapeFrames, LineBoundsHoldItsEndShapes)
{
    // Width 4 along +x: the body runs from y = -1 to 2; an arrowhead at the end and a notched
    // tail at the start stand out on both sides.
    CFLine line;
    line.Attributes().geometry.lineWidth = 4;
    line.SetBounds({0, 0, 100, 0});
    plat::Rect plain;
    line.GetBounds(&plain, 0, false);
    EXPECT_EQ(plain, (plat::Rect{0, -1, 100, 2}));

    LineEnds ends;
    line.GetEnds(&ends);
    // The shapes are set on a copy of the ends. GetCapBounds works from the ends it is passed, so
    // the line itself stays plain.
    ends.startShape = 4;
    ends.endShape = 2;
    plat::Rect caps;
    line.GetCapBounds(ends, &caps);
    EXPECT_LT(caps.top, -1);
    EXPECT_GT(caps.bottom, 2);
    EXPECT_LE(caps.left, 0);
    EXPECT_EQ(caps.right, 100) << "the arrow's point is the line's end";

    // The same line turned a quarter: its bounds turn with it, ordered.
    LineEnds up = ends;
    up.x2 = 0;
    up.y2 = -100;
    plat::Rect turned;
    line.GetCapBounds(up, &turned);
    // The end now lies above the start, yet top must still be the smaller y. Width and height
    // trade places with those of the level line.
    EXPECT_EQ(turned.top, -100);
    EXPECT_EQ(turned.right - turned.left, caps.bottom - caps.top);
    EXPECT_EQ(turned.bottom - turned.top, caps.right - caps.left);
}

TEST(ShapeFrames, RectangleTextPathRunsAlongTheInsetEdges)
{
    CFRect rect;
    Place(rect, 10, 20, 40, 30);
    // The path is inset by the font size on all sides, which takes twice the size from the width
    // of 40 and the height of 30. Size 15 leaves a height of 0, size 20 a width of 0, and size 21
    // makes both negative; a box without area gives no path.
    for (int16 size : {21, 20, 15}) {
        rect.OutlineText().fontSize = size;
        EXPECT_EQ(rect.CreateTextPath(), nullptr) << "size " << size << " leaves no box";
    }
    rect.OutlineText().fontSize = 5;
    MemoryHandle path = rect.CreateTextPath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(GetHandleSize(path), 258);
    ASSERT_EQ(CurveSegmentCount(path), 4);
    const BezierSegment top = GetCurveSegment(path, 0);
    // With size 5 the inset box runs from x 15 to 45 and from y 25 to 45. The top edge is 30 long,
    // so its inner control points lie 10 apart, at 25 and 35.
    EXPECT_EQ(top.p[0].x, 15);
    EXPECT_EQ(top.p[0].y, 25);
    EXPECT_EQ(top.p[3].x, 45);
    EXPECT_EQ(top.p[1].x, 25) << "control points at thirds: a straight segment";
    EXPECT_EQ(top.p[2].x, 35);
    EXPECT_EQ(top.p[1].y, 25);
    const BezierSegment last = GetCurveSegment(path, 3);
    EXPECT_EQ(last.p[0].x, 15);
    EXPECT_EQ(last.p[0].y, 45);
    EXPECT_EQ(last.p[3].y, 25) << "the fourth segment closes the box";
    // The caller owns the returned path and must dispose of it, here before the handle variable is
    // used again for the arc.
    DisposeHandle(&path);

    CFArc arc;
    Place(arc, 0, 0, 40, 40);
    arc.OutlineText().fontSize = 5;
    path = arc.CreateTextPath();
    EXPECT_NE(path, nullptr) << "an arc keeps the rectangle's path";
    DisposeHandle(&path);
}

// ---------------------------------------------------------------- runaround

std::vector<plat::Point> Numbered(int32 n)
{
    // The x of a point is its index, so a sampled point read back from a buffer tells which input
    // point it came from.
    std::vector<plat::Point> points;
    for (int32 i = 0; i < n; ++i) points.push_back({i, 1000 + i});
    return points;
}

struct Buffer {
    std::vector<uint8> bytes;
    // The layout is a 4 byte count followed by 8 bytes a point. The 64 spare bytes take up to
    // eight points written past the capacity, so an overrun lands in memory the buffer owns and is
    // noticed. The count bytes are then cleared, because appending starts from the count found
    // there.
    explicit Buffer(int32 capacity) : bytes(4 + 8 * size_t(capacity) + 64, 0xEE)
    {
        bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
    }
    uint8* data() { return bytes.data(); }
    int32 count() const { return WrapOutlineCount(bytes.data()); }
    plat::Point at(int32 i) const
    {
        const uint8* p = bytes.data() + 4 + 8 * size_t(i);
        // The stored words are unsigned; the casts bring negative coordinates such as -3 back.
        return {int32(plat::LoadU32LE(p)), int32(plat::LoadU32LE(p + 4))};
    }
    // Nothing written past the points counted.
    bool untouchedFrom(int32 points) const
    {
        for (size_t i = 4 + 8 * size_t(points); i < bytes.size(); ++i)
            if (bytes[i] != 0xEE) return false;
        return true;
    }
};

TEST(ShapeRunaround, ShapesSampleTwentyTwoEdgesFromTheEnd)
{
    // The expected steps fit 1 up to the limit and n / limit + 1 in whole numbers above it: 23 /
    // 22 + 1 = 2 and 200 / 22 + 1 = 10.
    EXPECT_EQ(WrapSamplingStep(22, kShapeWrapEdges), 1);
    EXPECT_EQ(WrapSamplingStep(23, kShapeWrapEdges), 2);
    EXPECT_EQ(WrapSamplingStep(200, kShapeWrapEdges), 10);

    Buffer b(200);
    ASSERT_TRUE(AppendSampledEdges(b.data(), 200, Numbered(200), kShapeWrapEdges));
    // An edge is stored as two points, its start and its end. Going down from 199 in steps of 10
    // reaches 9 after 19 edges; the closing edge makes 20, hence 40 points.
    ASSERT_EQ(b.count(), 40) << "19 edges and the closing edge";
    EXPECT_EQ(b.at(0).x, 199);
    EXPECT_EQ(b.at(1).x, 189);
    EXPECT_EQ(b.at(36).x, 19);
    EXPECT_EQ(b.at(37).x, 9);
    EXPECT_EQ(b.at(38).x, 9) << "closing edge from the last point reached";
    EXPECT_EQ(b.at(39).x, 199);
    EXPECT_TRUE(b.untouchedFrom(40));
}

TEST(ShapeRunaround, CurvesSampleFortyEdges)
{
    struct Case {
        // With n = 200 the step is 200 / 40 + 1 = 6, where plain rounding up would give 5. The
        // walk 199, 193, ... 1 visits 34 points, and with the closing edge that is 34 edges or 68
        // points. With n = 41 it visits 21 points and stores 42.
        int32 n, step, points;
    } cases[] = {{40, 1, 80}, {41, 2, 42}, {200, 6, 68}, {2, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(WrapSamplingStep(c.n, kCurveWrapEdges), c.step);
        Buffer b(100);
        ASSERT_TRUE(AppendSampledEdges(b.data(), 100, Numbered(c.n), kCurveWrapEdges));
        EXPECT_EQ(b.count(), c.points);
        // The closing edge returns to where the walk began, so the last stored point is the last
        // input point.
        EXPECT_EQ(b.at(c.points - 1).x, c.n - 1);
        EXPECT_TRUE(b.untouchedFrom(c.points));
    }
}

TEST(ShapeRunaround, SamplingNeverPassesTheCapacity)
{
    // 200 points give 40: the count must stay below the capacity.
    Buffer exact(40);
    EXPECT_FALSE(AppendSampledEdges(exact.data(), 40, Numbered(200), kShapeWrapEdges));
    // A refused call must leave both the count and the bytes after it as they were, so a caller
    // never sees half an outline.
    EXPECT_EQ(exact.count(), 0);
    EXPECT_TRUE(exact.untouchedFrom(0));
    Buffer room(41);
    EXPECT_TRUE(AppendSampledEdges(room.data(), 41, Numbered(200), kShapeWrapEdges));

    // 201 points at step 10 give 21 edges, one more than 201 / 10: the whole count is checked.
    Buffer tight(42);
    EXPECT_FALSE(AppendSampledEdges(tight.data(), 42, Numbered(201), kShapeWrapEdges));
    EXPECT_TRUE(tight.untouchedFrom(0));
    Buffer enough(43);
    EXPECT_TRUE(AppendSampledEdges(enough.data(), 43, Numbered(201), kShapeWrapEdges));
    EXPECT_EQ(enough.count(), 42);
    EXPECT_TRUE(enough.untouchedFrom(42));

    Buffer none(100);
    // One point or none makes no edge, so the call fails however much room there is.
    EXPECT_FALSE(AppendSampledEdges(none.data(), 100, Numbered(1), kShapeWrapEdges));
    EXPECT_FALSE(AppendSampledEdges(none.data(), 100, {}, kShapeWrapEdges));
}

TEST_F(ShapeFixture, CurvedShapesWrapCloseToTheirOutline)
{
    CFRRect rrect;
    CFOval oval;
    CFArc arc;
    for (CFUndef* f : {static_cast<CFUndef*>(&rrect), static_cast<CFUndef*>(&oval),
                       static_cast<CFUndef*>(&arc)}) {
        SCOPED_TRACE(f->GetKind());
        f->SetDocument(&doc);
        Place(*f, 20, 30, 100, 60);
        f->Placement().runaroundMode = 2;
        Buffer small(46);
        EXPECT_FALSE(f->AppendWrapOutline(f->DrawingDc(), small.data(), 46)) << "46 points of room needed";
        EXPECT_TRUE(small.untouchedFrom(0));

        Buffer b(200);
        ASSERT_TRUE(f->AppendWrapOutline(f->DrawingDc(), b.data(), 200));
        const int32 n = b.count();
        // Points are stored in pairs, one pair an edge, so an odd count would mean a broken edge.
        EXPECT_EQ(n % 2, 0);
        EXPECT_GE(n, 16);
        EXPECT_LE(n, 2 * (kShapeWrapEdges + 2));
        EXPECT_TRUE(b.untouchedFrom(n));
        // Every point lies within the box grown by the standoff of 3 (and a unit of rounding).
        for (int32 i = 0; i < n; ++i) {
            const plat::Point p = b.at(i);
            // The box spans x 20 to 120 and y 30 to 90. The standoff of 3 gives 17 to 123 and 27
            // to 93, and one more unit on each side allows for rounding.
            EXPECT_GE(p.x, 16);
            EXPECT_LE(p.x, 124);
            EXPECT_GE(p.y, 26);
            EXPECT_LE(p.y, 94);
        }
    }
}

TEST(ShapeRunaround, LineWrapsItsOutlineOrItsBounds)
{
    CFLine line;
    line.Attributes().geometry.lineWidth = 4;
    line.SetBounds({0, 0, 100, 0});
    Buffer rect(9);
    // Four edges make 8 points, and the count must stay below the capacity, so 9 is the least that
    // works. Point 4 starts the third edge, which is the corner opposite point 0: the bounds (0,
    // -1, 100, 2) grown by 3 end at (103, 5).
    EXPECT_TRUE(line.AppendWrapRectPoints(line.DrawingDc(), rect.data(), 9));
    EXPECT_EQ(rect.count(), 8);
    EXPECT_EQ(rect.at(0), (plat::Point{-3, -4})) << "the cap bounds grown by the standoff";
    EXPECT_EQ(rect.at(4), (plat::Point{103, 5}));

    // The square-ended outline has 5 points with its closing one: 10 points of edges.
    Buffer tight(10);
    EXPECT_FALSE(line.AppendWrapShapePoints(line.DrawingDc(), tight.data(), 10));
    EXPECT_TRUE(tight.untouchedFrom(0));
    Buffer shape(11);
    EXPECT_TRUE(line.AppendWrapShapePoints(line.DrawingDc(), shape.data(), 11));
    EXPECT_EQ(shape.count(), 10);
    EXPECT_EQ(shape.at(0).x, 103) << "grown by the standoff at the ends";
    EXPECT_TRUE(shape.untouchedFrom(10));
}

// ---------------------------------------------------------------- pixels

// Where a point given in the frame's own axes (document units from its origin) lands on the
// screen at a zoom and angle.
plat::Point OnScreen(int32 x, int32 y, double angle, int32 zoom, double lx, double ly)
{
    // Positive angles turn counterclockwise on the screen, so the sine is subtracted in y. At zoom
    // 2 and 30 degrees, the point (30, 20) of a frame at (30, 40) becomes (60 + 52 + 20, 80 + 34.6
    // - 30), which rounds to (132, 85). Adding 0.5 and taking the floor rounds negative results
    // the same way as positive ones.
    double s = 0, c = 1;
    SinCosDegrees(angle, s, c);
    const double dx = lx * zoom, dy = ly * zoom;
    return {int32(std::floor(x * zoom + c * dx + s * dy + 0.5)),
            int32(std::floor(y * zoom + c * dy - s * dx + 0.5))};
}

TEST_F(ShapeFixture, BordersAndFillsInPixels)
{
    struct Sample {
        double x, y;
        QRgb color;
        const char* what;
    };
    // These points suit all three shapes: the rounded rectangle and the oval also touch the box at
    // the middle of its sides. The border is 3 wide and the samples lie 1.5 in, at its middle,
    // which leaves room for rounding when the frame is turned. The samples listed with a shape
    // tell the shapes apart at the corners and along the top.
    const std::vector<Sample> box = {
        {1.5, 20, kBlack, "left border"}, {30, 38.5, kBlack, "bottom border"},
        {30, 20, kRed, "fill"},           {-3, 20, kGround, "outside"},
    };
    struct Shape {
        const char* name;
        std::function<CFUndef*()> make;
        std::vector<Sample> samples;
    } shapes[] = {
        {"rectangle", [] { return new CFRect; }, {{1.5, 1.5, kBlack, "corner"}}},
        {"rounded rectangle", [] { return new CFRRect; },
         {{1.5, 1.5, kGround, "cut corner"}, {10, 1.5, kBlack, "top border"}}},
        {"oval", [] { return new CFOval; },
         {{4, 4, kGround, "outside the ellipse"}, {30, 1.5, kBlack, "top of the ellipse"}}},
    };
    for (const Shape& shape : shapes)
        for (int32 zoom : {1, 2})
            for (double angle : {0.0, 30.0}) {
                SCOPED_TRACE(std::string(shape.name) + " zoom " + std::to_string(zoom) + " angle " +
                             std::to_string(angle));
                image.fill(kGround);
                doc.CurrPageMng()->SetZoom(int16(zoom), 1, 4, false);
                std::unique_ptr<CFUndef> f(shape.make());
                f->SetDocument(&doc);
                f->Attributes().geometry.lineWidth = 3;
                // Background and fill get the same index, so the inside reads red whichever of the
                // two colours a pixel takes.
                f->Attributes().backgroundColor = kRedIndex;
                f->Attributes().fillColor = kRedIndex;
                Place(*f, 30, 40, 60, 40, float(angle));
                f->Draw(dc, false);
                std::vector<Sample> all = box;
                all.insert(all.end(), shape.samples.begin(), shape.samples.end());
                for (const Sample& s : all) {
                    const plat::Point p = OnScreen(30, 40, angle, zoom, s.x, s.y);
                    EXPECT_EQ(At(p.x, p.y), s.color) << s.what << " at " << p.x << "," << p.y;
                }
            }
}

TEST_F(ShapeFixture, LinesAndArcsInPixels)
{
    for (int32 zoom : {1, 2})
        for (double angle : {0.0, 30.0}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + " angle " + std::to_string(angle));
            doc.CurrPageMng()->SetZoom(int16(zoom), 1, 4, false);
            image.fill(kGround);
            CFLine line;
            line.SetDocument(&doc);
            line.Attributes().geometry.lineWidth = 3;
            // The end is computed at zoom 1 because SetBounds takes document units; the zoom
            // enters only when pixels are looked up. At 30 degrees the end rounds to (72, 30).
            const plat::Point end = OnScreen(20, 60, angle, 1, 60, 0);
            line.SetBounds({20, 60, end.x, end.y});
            line.Draw(dc, false);
            struct Sample {
                double x, y;
                QRgb color;
            };
            // In the line's own axes the samples lie in the body, below it, above it, and 5 units
            // beyond its end at 60.
            for (const Sample& s : {Sample{30, 1, kBlack}, Sample{30, 5.5, kGround},
                                    Sample{30, -2.5, kGround}, Sample{65, 1.5, kGround}}) {
                const plat::Point p = OnScreen(20, 60, angle, zoom, s.x, s.y);
                EXPECT_EQ(At(p.x, p.y), s.color) << "line at " << s.x << "," << s.y;
            }

            image.fill(kGround);
            CFArc arc;
            arc.SetDocument(&doc);
            arc.Attributes().geometry.lineWidth = 3;
            // Written directly, the red leaves the line colour alone; SetColor would have turned
            // the line red as well. The curve is therefore expected black, and the ground colour
            // at (50, 10), inside the curve, shows that an arc paints no fill.
            arc.Attributes().backgroundColor = kRedIndex;
            arc.Attributes().fillColor = kRedIndex;
            Place(arc, 20, 20, 60, 40, float(angle));
            arc.Draw(dc, false);
            // Centre at (60, 0) in the arc's axes; radii 60 and 40.
            for (const Sample& s : {Sample{1.5, 2, kBlack}, Sample{58, 38.5, kBlack},
                                    Sample{10, 30, kGround}, Sample{50, 10, kGround}}) {
                const plat::Point p = OnScreen(20, 20, angle, zoom, s.x, s.y);
                EXPECT_EQ(At(p.x, p.y), s.color) << "arc at " << s.x << "," << s.y;
            }
        }
}

TEST_F(ShapeFixture, HighlightFollowsTheShapeAndLinesAndArcsHaveNone)
{
    struct Case {
        const char* name;
        std::function<CFUndef*()> make;
        QRgb corner, side;
    } cases[] = {
        {"rectangle", [] { return new CFRect; }, kBlack, kBlack},
        {"rounded rectangle", [] { return new CFRRect; }, kGround, kBlack},
        {"oval", [] { return new CFOval; }, kGround, kBlack},
        {"arc", [] { return new CFArc; }, kGround, kGround},
        {"line", [] { return new CFLine; }, kGround, kGround},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.fill(kGround);
        std::unique_ptr<CFUndef> f(c.make());
        f->SetDocument(&doc);
        // A line takes its geometry from its two ends, so it cannot go through Place. Its start is
        // (30, 40), the corner sampled below.
        if (f->GetKind() == kFrameKindLine) f->SetBounds({30, 40, 90, 80});
        else Place(*f, 30, 40, 60, 40);
        // Draw is not called here, so black at a sampled point can only come from the highlight.
        f->DrawHighlight(dc, true, false, false);
        EXPECT_EQ(At(30, 40), c.corner) << "the box's corner";
        EXPECT_EQ(At(30, 60), c.side) << "the middle of the left side";
    }
}

TEST_F(ShapeFixture, GroupOutlineDrawnTwiceRestoresTheImage)
{
    CFGroup group;
    group.SetDocument(&doc);
    Place(group, 20, 20, 60, 40);
    const QImage before = image;
    group.Draw(dc, false);
    group.DrawHighlight(dc, true, false, false);
    EXPECT_EQ(image, before) << "a group draws nothing and has no highlight";

    group.MarkChanged(true, false);
    group.PaintHandles(dc);
    EXPECT_FALSE(group.IsChanging()) << "the change under way ends";
    int changed = 0;
    // The outline's top edge covers 60 pixels. A solid line would change all of them and a checker
    // about 30, so the limits of 20 and 40 accept the checker wherever its pattern starts.
    for (int x = 20; x < 80; ++x) changed += At(x, 20) != kGround;
    EXPECT_GT(changed, 20);
    EXPECT_LT(changed, 40) << "a checker, not a solid line";
    EXPECT_EQ(At(50, 40), kGround) << "only the outline";
    // The second call must undo the first pixel by pixel, which is how the outline is taken off
    // without redrawing what lies beneath.
    group.PaintHandles(dc);
    EXPECT_EQ(image, before);
}

} // namespace
