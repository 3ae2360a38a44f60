// Curve geometry and the Bezier frame: flatness and subdivision, bounds, moving sideways, the
// curve blocks a file may hold, styled strokes in pixels, and the frame's record, fitting,
// rescaling, undo, copying, drawing and runaround.
#include "document/BezierCurve.h"
#include "document/FBezier.h"
#include "document/FramePaths.h"

#include "tests/common/TestUtil.h"
#include "app/LabelsView.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"
#include "platform/DcDevice.h"
#include "platform/FileIo.h"
#include "support/DcSavers.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// A colour distinct from the black, white and red painted in these tests, so a pixel that still
// has it was not painted.
constexpr QRgb kGround = 0xFF336699;
constexpr QRgb kBlack = 0xFF000000;

// The points go in curve order: p[0] and p[3] are the ends, p[1] and p[2] the control points.
BezierSegment Seg(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                  double y3)
{
    return {{{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}}};
}

// A straight segment with its control points at thirds.
BezierSegment Straight(double x0, double y0, double x3, double y3)
{
    // Straight(10, 20, 40, 20) has dx = 30, so the control points lie at x = 20 and x = 30, and
    // the cubic runs evenly along the line.
    const double dx = x3 - x0, dy = y3 - y0;
    return Seg(x0, y0, x0 + dx / 3, y0 + dy / 3, x0 + 2 * dx / 3, y0 + 2 * dy / 3, x3, y3);
}

// Returns a copy of the block's whole contents, so a test can take it before a call and compare it
// with the block afterwards.
std::vector<uint8> BlockBytes(MemoryHandle h)
{
    return std::vector<uint8>(HandleBytes(h), HandleBytes(h) + GetHandleSize(h));
}

int LineTos(const plat::RecordingDevice& device)
{
    int n = 0;
    // rfind with position 0 can match at the start of the note only, so this is a prefix test, and
    // its bool result adds 0 or 1.
    for (const std::string& note : device.Notes()) n += note.rfind("LineTo", 0) == 0;
    return n;
}

TEST(BezierCurve, FlatSegmentsAreOneLine)
{
    // The first two cases pin the limit on the distance between the ends, taken as |dx| + |dy|: 9
    // is flat and 10 is not, though the control points lie up to 20 away in both. The last two are
    // flat at a far greater distance because one coordinate is the same in all four points.
    struct Case {
        const char* name;
        BezierSegment s;
        bool flat;
    } cases[] = {
        {"ends 5 + 4 = 9 apart", Seg(0, 0, 0, 20, 5, 20, 5, 4), true},
        {"ends 6 + 4 = 10 apart", Seg(0, 0, 0, 20, 5, 20, 6, 4), false},
        {"four equal x", Seg(5, 0, 5, 300, 5, -50, 5, 500), true},
        {"four equal y", Seg(0, 7, 300, 7, -50, 7, 500, 7), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsFlatBezierSegment(c.s), c.flat);
        plat::RecordingDevice device(50, 50);
        plat::Dc dc(&device);
        dc.MoveTo(0, 0);
        // Drops whatever the setup noted, so the count covers the segment alone.
        device.ClearNotes();
        DrawBezierSegment(dc, c.s, 0);
        if (c.flat) {
            EXPECT_EQ(LineTos(device), 1);
            std::vector<plat::Point> points;
            FlattenBezierSegment(c.s, points);
            // Flattening leaves out the start point: a flat segment yields its end p[3] and
            // nothing else, which matches the single LineTo above.
            ASSERT_EQ(points.size(), 1u);
            EXPECT_EQ(points[0], (plat::Point{int32(c.s.p[3].x), int32(c.s.p[3].y)}));
        } else {
            EXPECT_GT(LineTos(device), 1);
        }
    }
}

TEST(BezierCurve, MarksAreDrawnForCurvedSegmentsOnly)
{
    // Counts the Rectangle calls made for one segment. Flags 4 and 8 ask for the marks at the
    // control points, 1 and 2 for those at the ends.
    auto rectangles = [](const BezierSegment& s, int32 flags) {
        plat::RecordingDevice device(80, 80);
        plat::Dc dc(&device);
        dc.MoveTo(int32(s.p[0].x), int32(s.p[0].y));
        device.ClearNotes();
        DrawBezierSegment(dc, s, flags);
        int n = 0;
        for (const std::string& note : device.Notes()) n += note.rfind("Rectangle", 0) == 0;
        return n;
    };
    const BezierSegment curved = Seg(10, 10, 10, 60, 60, 60, 60, 10);
    EXPECT_EQ(rectangles(curved, 4 | 8), 2) << "hollow squares at both control points";
    EXPECT_EQ(rectangles(curved, 4), 1);
    EXPECT_EQ(rectangles(curved, 1 | 2), 0) << "end marks are filled circles";
    EXPECT_EQ(rectangles(Seg(0, 0, 0, 20, 5, 20, 5, 4), 4 | 8), 0) << "a flat segment has none";
}

TEST(BezierCurve, SubdivisionStopsWhateverTheInput)
{
    // Comparisons with NaN are false, so a flatness test alone could not be relied on to end the
    // recursion. The depth limit has to.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300;
    for (const BezierSegment& s :
         {Seg(nan, 0, 1, 2, 3, 4, 50, 60), Seg(0, 0, huge, huge, -huge, huge, huge, 0),
          Seg(-1e6, -1e6, 1e6, -1e6, -1e6, 1e6, 1e6, 1e6)}) {
        std::vector<plat::Point> points;
        FlattenBezierSegment(s, points);
        // Halving at most doubles the number of pieces, and a piece yields one point, so depth d
        // allows no more than 2^d points.
        EXPECT_LE(points.size(), size_t(1) << kBezierMaxDepth);
    }
}

TEST(BezierCurve, BoundsOfFlattenedPoints)
{
    plat::Rect r;
    GetCurveBounds(nullptr, r);
    // With no points the rectangle comes back inverted, left beyond right and top beyond bottom. A
    // caller must expect this for a null handle as well as for a block without segments.
    EXPECT_EQ(r, (plat::Rect{65535, 65535, -65535, -65535}));
    MemoryHandle empty = NewCurveBlock({});
    GetCurveBounds(empty, r);
    EXPECT_EQ(r, (plat::Rect{65535, 65535, -65535, -65535}));
    DisposeHandle(&empty);

    // The second segment peaks at its middle: y = 20 * (1/8 + 1/8) + 60 * (3/8 + 3/8) = 50. The
    // bottom is checked as a range because flattened points need not hit the peak exactly.
    MemoryHandle curve = NewCurveBlock({Straight(10, 20, 40, 20), Seg(40, 20, 40, 60, 0, 60, 0, 20)});
    GetCurveBounds(curve, r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 40);
    EXPECT_GT(r.bottom, 45) << "the second segment bulges down to about 50";
    EXPECT_LT(r.bottom, 52);
    DisposeHandle(&curve);
}

TEST(BezierCurve, MovingSidewaysByLessThanTwoChangesNothing)
{
    MemoryHandle curve = NewCurveBlock({Straight(0, 0, 30, 0), Straight(30, 0, 30, 40)});
    // Comparing raw bytes proves that the coordinates are left exactly as they were, not merely
    // close.
    const std::vector<uint8> before = BlockBytes(curve);
    for (int32 d : {1, -1, 0}) {
        OffsetCurveSideways(curve, d);
        EXPECT_EQ(BlockBytes(curve), before) << d;
    }
    // The side depends on the direction of travel, so one positive distance moves the first
    // segment from y = 0 to 4 and the second from x = 30 to 30 - 4 = 26.
    OffsetCurveSideways(curve, 4);
    const BezierSegment right = GetCurveSegment(curve, 0);
    for (const DoublePoint& p : right.p) EXPECT_DOUBLE_EQ(p.y, 4) << "rightwards moves down";
    const BezierSegment down = GetCurveSegment(curve, 1);
    for (const DoublePoint& p : down.p) EXPECT_DOUBLE_EQ(p.x, 26) << "downwards moves left";
    DisposeHandle(&curve);
}

TEST(BezierCurve, ScalingRotatingAndOffsetting)
{
    MemoryHandle curve = NewCurveBlock({Straight(10, 0, 40, 20)});
    ScaleCurveXY(curve, 2, 0.5);
    BezierSegment s = GetCurveSegment(curve, 0);
    EXPECT_DOUBLE_EQ(s.p[3].x, 80);
    EXPECT_DOUBLE_EQ(s.p[3].y, 10);
    // The two numbers form a ratio: 1 over 2 halves the curve and takes p[0].x from 20 back to 10.
    // A zero divisor has to leave the curve alone, or the next check would not find 10.
    ScaleCurve(curve, 1, 2);
    ScaleCurve(curve, 3, 0); // no scale
    s = GetCurveSegment(curve, 0);
    EXPECT_DOUBLE_EQ(s.p[0].x, 10);
    // The curve now runs from (10, 0) to (40, 5). The offset takes it to (0, 5) and (30, 10), and
    // the quarter turn about the origin then maps (x, y) to (y, -x).
    OffsetCurve(curve, -10, 5);
    RotateCurve(curve, 0, 0, 90);
    s = GetCurveSegment(curve, 0);
    // (0, 5) and (30, 10) turned a quarter counterclockwise on the page.
    EXPECT_DOUBLE_EQ(s.p[0].x, 5);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which near 0 is next to nothing. A
    // cosine of 90 degrees that came out as 6e-17 would fail here, so the quarter turn must be
    // exact.
    EXPECT_DOUBLE_EQ(s.p[0].y, 0);
    EXPECT_DOUBLE_EQ(s.p[3].x, 10);
    EXPECT_DOUBLE_EQ(s.p[3].y, -30);
    DisposeHandle(&curve);
}

TEST(BezierCurve, BlocksFromFilesMustBeWholeAndFinite)
{
    // Coordinates of exactly plus and minus a million are still accepted; the case with 1000000.5
    // below is the first step beyond. The block is 2 bytes of count and 2 * 64 bytes of segments,
    // 130 in all.
    MemoryHandle good = NewCurveBlock({Straight(0, 0, 10, 10), Straight(10, 10, 1e6, -1e6)});
    const std::vector<uint8> bytes = BlockBytes(good);
    DisposeHandle(&good);
    EXPECT_TRUE(IsUsableCurveBlock(bytes.data(), int32(bytes.size())));
    std::vector<uint8> none = {0, 0};
    EXPECT_TRUE(IsUsableCurveBlock(none.data(), 2)) << "no segments";

    // Overwrites one coordinate in a copy of the good block. Offset 2 is p[0].x of the first
    // segment, 2 + 8 its p[0].y, and 2 + 64 + 56 the last double of the second segment.
    auto with = [&](size_t at, double v) {
        std::vector<uint8> b = bytes;
        plat::ByteWriter w;
        w.F64LE(v);
        std::memcpy(&b[at], w.Buffer().data(), 8);
        return b;
    };
    // Changes the count and leaves the size at 130, so count and size disagree. A block is usable
    // when its size is 2 + 64 * count.
    auto counted = [&](int16 n) {
        std::vector<uint8> b = bytes;
        plat::StoreU16LE(b.data(), uint16(n));
        return b;
    };
    // The size is given apart from the bytes, so a block can be declared too short, 129 for a cut
    // segment or 1 for a cut count, while the memory behind it stays whole.
    struct Case {
        const char* name;
        std::vector<uint8> b;
        int32 size;
    } cases[] = {
        {"NaN", with(2 + 8, std::numeric_limits<double>::quiet_NaN()), 130},
        {"infinity", with(2 + 64 + 56, std::numeric_limits<double>::infinity()), 130},
        {"beyond a million", with(2, 1000000.5), 130},
        {"count larger than the block", counted(3), 130},
        {"count smaller than the block", counted(1), 130},
        {"negative count", counted(-1), 130},
        {"a partial segment", bytes, 129},
        {"no count", bytes, 1},
    };
    for (const Case& c : cases) EXPECT_FALSE(IsUsableCurveBlock(c.b.data(), c.size)) << c.name;
    EXPECT_FALSE(IsUsableCurveBlock(nullptr, 0));
}

// Black runs down the column x of the image.
std::vector<std::pair<int, int>> BlackRuns(const QImage& image, int x)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < image.height(); ++y) {
        if ((image.pixel(x, y) | 0xFF000000) != kBlack) continue;
        // A black row directly below the last run extends it, otherwise a new run starts. Both
        // ends are inclusive, so {30, 35} is 6 rows.
        if (!runs.empty() && runs.back().second == y - 1) runs.back().second = y;
        else runs.push_back({y, y});
    }
    return runs;
}

TEST(BezierCurve, StyledCurvesDrawTheirBands)
{
    auto draw = [](int32 style, int32 width) {
        QImage image(120, 100, QImage::Format_RGB32);
        image.fill(kGround);
        plat::Dc dc(&image);
        CBrushSaver brush(dc);
        brush.SetFill(plat::kBlack, plat::kWhite, 0, 1 | 4);
        MemoryHandle curve = NewCurveBlock({Straight(0, 0, 100, 0)});
        const std::vector<uint8> before = BlockBytes(curve);
        // The curve is drawn from x = 10 to 110 at y = 30, so column 60 crosses it halfway, well
        // away from both ends.
        DrawStyledCurve(dc, curve, 10, 30, width, style);
        EXPECT_EQ(BlockBytes(curve), before) << "the caller's curve stays";
        DisposeHandle(&curve);
        return BlackRuns(image, 60);
    };
    using Runs = std::vector<std::pair<int, int>>;
    // Width 20 in thick-thin-thick: 6, gap 3, 2, gap 3, 6, from the curve downwards.
    EXPECT_EQ(draw(8, 20), (Runs{{30, 35}, {39, 40}, {44, 49}})) << "short dashes draw as style 6";
    EXPECT_EQ(draw(6, 20), draw(8, 20));
    EXPECT_EQ(draw(1, 20), (Runs{{30, 49}}));
    EXPECT_EQ(draw(0, 20), (Runs{{30, 49}})) << "style 0 draws as 1";
    EXPECT_EQ(draw(1, 0), Runs{}) << "no width, no line";
}

// ---------------------------------------------------------------- the frame

struct BezierFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the view goes before the document, and the
    // context before the image it draws on. Keep this order when adding members.
    CLabelsDoc doc;
    CLabelsView view;
    QImage image{200, 200, QImage::Format_RGB32};
    plat::Dc dc{&image};
    pmltest::TempDir dir;
    FileHandle file = kInvalidFileHandle;

    BezierFixture()
    {
        view.resize(300, 300);
        image.fill(kGround);
        // Guides would add marks of their own to the pixels the tests look at.
        doc.showGuides = 0;
        std::string path;
        // A constructor cannot use the ASSERT macros, since they return from the function, so a
        // failure here is reported without stopping.
        EXPECT_EQ(plat::CreateUniqueFile(dir.PathStd(), "bez", file, path), 0);
    }
    ~BezierFixture() override
    {
        // Not all tests call ShowView, so the context is popped only if a view was attached. The
        // view is detached here because it is destroyed before the document that points to it.
        if (doc.View()) {
            view.PopDC();
            doc.SetView(nullptr);
        }
        // This body runs before the members are destroyed, so the file is closed before dir goes.
        CloseFileHandle(file);
    }
    // Optional setup for tests that fit, resize or draw a frame. The destructor undoes both steps.
    void ShowView()
    {
        doc.SetView(&view);
        view.PushDC(&dc, 1);
    }
    std::vector<uint8> Bytes()
    {
        int32 length = 0;
        EXPECT_EQ(GetFileLength(file, &length), 0);
        std::vector<uint8> out(static_cast<size_t>(length));
        if (length > 0) { EXPECT_EQ(ReadFileAt(file, 0, out.data(), length), 0); }
        return out;
    }
    void Put(const std::vector<uint8>& bytes)
    {
        // Truncating first keeps the tail of a longer earlier record from surviving behind a
        // shorter one. The position is then set back so that reading starts at the first byte.
        EXPECT_EQ(SetFileLength(file, 0), 0);
        EXPECT_EQ(WriteFileAt(file, 0, bytes.data(), int32(bytes.size())), 0);
        EXPECT_EQ(SetFilePos(file, kFromStart, 0), 0);
    }
    // The record of a frame at (x, y) holding the curve.
    std::vector<uint8> RecordOf(const std::vector<BezierSegment>& segments, int32 x, int32 y)
    {
        CFBezier f;
        f.SetCurve(NewCurveBlock(segments));
        f.Attributes().geometry.x = x;
        f.Attributes().geometry.y = y;
        // This 10 x 10 box deliberately does not match the curve, so a test can tell whether a
        // read has refitted it.
        f.Attributes().geometry.width = 10;
        f.Attributes().geometry.height = 10;
        EXPECT_EQ(SetFileLength(file, 0), 0);
        EXPECT_EQ(f.WriteRecord(file, 0), 0);
        std::vector<uint8> bytes = Bytes();
        EXPECT_EQ(int32(bytes.size()), f.RecordSize());
        return bytes;
    }
};

TEST_F(BezierFixture, RecordRoundTripsByteForByte)
{
    const std::vector<uint8> record = RecordOf({Straight(0, 0, 97, 47), Seg(97, 47, 120, 0, 50, -30, 3, 5)}, 20, 30);
    // 394 bytes come before the curve, then 4 for its length, 2 for the segment count and 2 * 64
    // for the segments. The length covers the count too, hence 130.
    EXPECT_EQ(record.size(), 394u + 4 + 2 + 128);
    EXPECT_EQ(plat::LoadU32LE(&record[394]), 130u);
    // This frame has no document, and its box must come back as the stored 10 x 10, or the
    // rewritten bytes would differ.
    CFBezier back;
    Put(record);
    ASSERT_EQ(back.ReadRecord(file, 0, 12), 0);
    EXPECT_EQ(CurveSegmentCount(back.Curve()), 2);
    EXPECT_EQ(SetFileLength(file, 0), 0);
    ASSERT_EQ(back.WriteRecord(file, 0), 0);
    EXPECT_EQ(Bytes(), record);

    // No curve: a length of 0 and nothing more.
    CFBezier bare;
    EXPECT_EQ(SetFileLength(file, 0), 0);
    ASSERT_EQ(bare.WriteRecord(file, 0), 0);
    EXPECT_EQ(Bytes().size(), 398u);
    EXPECT_EQ(SetFilePos(file, kFromStart, 0), 0);
    CFBezier bareBack;
    EXPECT_EQ(bareBack.ReadRecord(file, 0, 12), 0);
    EXPECT_EQ(bareBack.Curve(), nullptr);
}

TEST_F(BezierFixture, DamagedCurvesFailTheRead)
{
    const std::vector<uint8> record = RecordOf({Straight(0, 0, 30, 20), Straight(30, 20, 60, 0)}, 0, 0);
    // Applies one change to a fresh copy of the record, so the cases do not build on each other.
    auto damaged = [&](auto change) {
        std::vector<uint8> b = record;
        change(b);
        return b;
    };
    // The whole record is 394 + 4 + 130 = 528 bytes. A length of 194 would suit 3 segments (2 + 3
    // * 64) but reaches 64 bytes past the end, and a cut at 396 leaves half of the length field.
    struct Case {
        const char* name;
        std::vector<uint8> bytes;
    } cases[] = {
        {"a NaN coordinate", damaged([](std::vector<uint8>& b) {
             // 398 is the start of the block, 2 skips the count, 16 skips p[0] and 4 the low word.
             // An exponent of all ones with a fraction that is not zero makes the double a NaN.
             plat::StoreU32LE(&b[398 + 2 + 16 + 4], 0x7FF80000); // high word of p1.x
         })},
        {"a length that is not whole segments", damaged([](std::vector<uint8>& b) { plat::StoreU32LE(&b[394], 129); })},
        {"a length past the end", damaged([](std::vector<uint8>& b) { plat::StoreU32LE(&b[394], 194); })},
        {"a negative length", damaged([](std::vector<uint8>& b) { plat::StoreU32LE(&b[394], 0xFFFFFFFF); })},
        {"a count that disagrees", damaged([](std::vector<uint8>& b) { plat::StoreU16LE(&b[398], 3); })},
        {"a cut record", std::vector<uint8>(record.begin(), record.end() - 1)},
        {"no length", std::vector<uint8>(record.begin(), record.begin() + 396)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.bytes);
        CFBezier f;
        // The record holds x = 0 and the frame starts with -7 and a group, so anything stored
        // before the curve is found to be bad would show.
        f.Attributes().geometry.x = -7;
        f.PushGroupId(44);
        EXPECT_NE(f.ReadRecord(file, 0, 12), 0);
        EXPECT_EQ(f.Curve(), nullptr);
        EXPECT_EQ(f.Attributes().geometry.x, -7) << "a failed read changes nothing";
        EXPECT_EQ(f.GetGroupId(0), 44);
    }
}

TEST_F(BezierFixture, ReadingFitsTheBoxAndTheFirstResizeScales)
{
    ShowView();
    // Flattened bounds (0, 0, 97, 47), grown by 1 and then 1 more: a 100 x 50 box.
    const std::vector<BezierSegment> original = {Straight(0, 0, 97, 47), Straight(97, 47, 40, 10)};
    Put(RecordOf(original, 20, 30));
    CFBezier f;
    f.SetDocument(&doc);
    ASSERT_EQ(f.ReadRecord(file, 0, 12), 0);
    // A reference, so the checks further down see the box as it is after each resize, undo and
    // redo.
    const FrameGeometry& g = f.Attributes().geometry;
    EXPECT_EQ(g.width, 100);
    EXPECT_EQ(g.height, 50);
    EXPECT_EQ(f.CurveOffset(), (plat::Point{1, 1}));
    // The read has already fitted the box and leaves nothing pending, so the SetBounds below is
    // treated as a true resize and scales the curve.
    EXPECT_FALSE(f.FirstUpdatePending());
    EXPECT_FALSE(f.SkipRescalePending());
    EXPECT_FALSE(f.IsChanging());

    // The box goes from 100 to 200 wide and stays 50 high, so the factors are 2 and 1.
    f.SetBounds({20, 30, 220, 80});
    const std::vector<BezierSegment> scaled = CurveSegments(f.Curve());
    ASSERT_EQ(scaled.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            EXPECT_DOUBLE_EQ(scaled[i].p[k].x, 2 * original[i].p[k].x);
            EXPECT_DOUBLE_EQ(scaled[i].p[k].y, original[i].p[k].y);
        }
    // The requested width of 200 does not stay: doubling the curve gives 2 * 97 = 194, and the
    // margin of 3 is added without being scaled.
    EXPECT_EQ(g.width, 197) << "refitted to the scaled curve: 194 + 3";
    EXPECT_EQ(g.height, 50);
    EXPECT_EQ(g.x, 20);

    // The call exchanges the current state with the kept one, so the first call undoes and a
    // second one redoes. Curve and box have to change together.
    f.SwapWithUndoCopy();
    EXPECT_EQ(g.width, 100);
    EXPECT_EQ(g.height, 50);
    const std::vector<BezierSegment> undone = CurveSegments(f.Curve());
    EXPECT_DOUBLE_EQ(undone[0].p[3].x, 97) << "undo brings the curve back";
    f.SwapWithUndoCopy();
    EXPECT_EQ(g.width, 197);
    EXPECT_DOUBLE_EQ(CurveSegments(f.Curve())[0].p[3].x, 194) << "and redo the scaled one";
}

TEST_F(BezierFixture, LineWidthRefitsWithoutScaling)
{
    ShowView();
    Put(RecordOf({Straight(0, 0, 97, 0)}, 0, 0));
    CFBezier f;
    f.SetDocument(&doc);
    ASSERT_EQ(f.ReadRecord(file, 0, 12), 0);
    // The curve has no height and the width is 1, so only the margin of 3 remains. With width 10
    // the sideways copy lies 10 lower, which gives 10 + 3 = 13.
    EXPECT_EQ(f.Attributes().geometry.height, 3);
    f.SetLineWidth(10);
    EXPECT_EQ(f.Attributes().geometry.height, 13) << "the curve moved sideways by the width is measured too";
    // The box grew from 3 to 13, but that came from fitting. Treating it as a resize would have
    // scaled the curve.
    EXPECT_DOUBLE_EQ(GetCurveSegment(f.Curve(), 0).p[3].x, 97) << "the curve keeps its size";
    f.SwapWithUndoCopy();
    EXPECT_EQ(f.Attributes().geometry.lineWidth, 1);
}

TEST_F(BezierFixture, CopiesTakeTheirOwnCurveAndScaleOnTheFirstResize)
{
    ShowView();
    Put(RecordOf({Straight(0, 0, 97, 47)}, 10, 10));
    CFBezier f;
    f.SetDocument(&doc);
    ASSERT_EQ(f.ReadRecord(file, 0, 12), 0);
    CFBezier copy;
    copy.SetDocument(&doc);
    f.CopyInto(&copy);
    ASSERT_NE(copy.Curve(), nullptr);
    // Equal bytes in a different block: with a shared handle, scaling the copy below would change
    // the original too.
    EXPECT_NE(copy.Curve(), f.Curve());
    EXPECT_EQ(BlockBytes(copy.Curve()), BlockBytes(f.Curve()));
    EXPECT_EQ(copy.CurveOffset(), f.CurveOffset());
    EXPECT_FALSE(copy.FirstUpdatePending());
    copy.MarkChanged(false, false);
    // The copied box is 100 x 50 (97 + 3 by 47 + 3), so a width of 200 doubles x and takes 97 to
    // 194.
    copy.SetBounds({10, 10, 210, 60});
    EXPECT_DOUBLE_EQ(GetCurveSegment(copy.Curve(), 0).p[3].x, 194);
    EXPECT_DOUBLE_EQ(GetCurveSegment(f.Curve(), 0).p[3].x, 97) << "the original keeps its curve";
}

TEST_F(BezierFixture, DrawsItsCurveAtTwoZoomsAndTurned)
{
    ShowView();
    for (int16 zoom : {1, 2})
        for (float angle : {0.0f, 30.0f}) {
            SCOPED_TRACE(std::to_string(zoom) + " " + std::to_string(angle));
            doc.CurrPageMng()->SetZoom(zoom, 1, 4, false);
            image.fill(kGround);
            CFBezier f;
            f.SetDocument(&doc);
            f.SetCurve(NewCurveBlock({Straight(0, 0, 60, 0)}));
            FrameGeometry& g = f.Attributes().geometry;
            g.x = 20;
            g.y = 60;
            g.width = 60;
            g.height = 4;
            g.angle = angle;
            g.lineWidth = 4;
            // 255 means no background, so the ground stays visible beside the line.
            f.Attributes().backgroundColor = 255;
            f.Recompute(true);
            f.Draw(dc, false);
            double s = 0, c = 1;
            SinCosDegrees(angle, s, c);
            // Maps a point of the unturned frame to its pixel: turned counterclockwise about the
            // corner (20, 60), then zoomed and rounded. At 30 degrees (30, 2) becomes about
            // (46.98, 46.73), which is pixel (47, 47) at zoom 1 and (94, 93) at zoom 2.
            auto at = [&](double lx, double ly) {
                const double x = zoom * (20 + c * lx + s * ly), y = zoom * (60 + c * ly - s * lx);
                return image.pixel(int(std::floor(x + 0.5)), int(std::floor(y + 0.5))) | 0xFF000000;
            };
            // The line is 4 wide and lies below the curve, from 0 to 4, so 2 is its middle, while
            // 6 and -2 are 2 units clear of it on either side.
            EXPECT_EQ(at(30, 2), kBlack) << "on the band below the curve";
            EXPECT_EQ(at(30, 6), kGround);
            EXPECT_EQ(at(30, -2), kGround);
            EXPECT_EQ(at(66, 2), kGround) << "past the end";
        }
}

TEST_F(BezierFixture, FillsTheAreaTheCurveEncloses)
{
    ShowView();
    CFBezier f;
    f.SetDocument(&doc);
    // A closed triangle (0, 0) - (80, 0) - (40, 60) of straight segments.
    f.SetCurve(NewCurveBlock({Straight(0, 0, 80, 0), Straight(80, 0, 40, 60), Straight(40, 60, 0, 0)}));
    FrameGeometry& g = f.Attributes().geometry;
    g.x = 20;
    g.y = 20;
    g.width = 80;
    g.height = 60;
    f.Attributes().backgroundColor = 3; // red
    f.Attributes().fillColor = 3;
    f.Recompute(true);
    f.Draw(dc, false);
    // In the frame this is (40, 20), where the triangle spans x from about 13 to 67. The next
    // pixel is (5, 50), where it spans only 33 to 47, though the box is 80 wide.
    EXPECT_EQ(image.pixel(60, 40) | 0xFF000000, 0xFFFF0000u) << "inside";
    EXPECT_EQ(image.pixel(25, 70) | 0xFF000000, kGround) << "outside the triangle, inside the box";
    EXPECT_EQ(image.pixel(60, 20) | 0xFF000000, kBlack) << "the border along the top";
}

TEST_F(BezierFixture, RunaroundFollowsTheCurve)
{
    CFBezier f;
    // The buffer starts with a 4-byte count, followed by 8 bytes for each of the 200 points, with
    // 16 bytes to spare.
    std::vector<uint8> buffer(4 + 8 * 200 + 16, 0);
    EXPECT_FALSE(f.AppendWrapShapePoints(f.DrawingDc(), buffer.data(), 200)) << "no curve";
    f.SetCurve(NewCurveBlock({Seg(0, 0, 30, 80, 70, 80, 100, 0)}));
    FrameGeometry& g = f.Attributes().geometry;
    g.x = 10;
    g.y = 10;
    g.width = 100;
    // The control points reach y = 80, but the curve itself peaks at 0.75 * 80 = 60, which is the
    // height of the box.
    g.height = 60;
    EXPECT_FALSE(f.AppendWrapShapePoints(f.DrawingDc(), buffer.data(), 80)) << "80 points of room needed";
    // Too little room refuses the outline as a whole: the count stays 0 and no partial outline is
    // reported.
    EXPECT_EQ(WrapOutlineCount(buffer.data()), 0);
    ASSERT_TRUE(f.AppendWrapShapePoints(f.DrawingDc(), buffer.data(), 200));
    const int32 n = WrapOutlineCount(buffer.data());
    EXPECT_EQ(n % 2, 0);
    EXPECT_GE(n, 20);
    EXPECT_LE(n, 2 * (kCurveWrapEdges + 1));
    for (int32 i = 0; i < n; ++i) {
        // Coordinates are stored as 32-bit little-endian values and cast back to signed, so a
        // point left of or above the page would read as negative and fail the range check.
        const int32 x = int32(plat::LoadU32LE(&buffer[4 + 8 * size_t(i)]));
        const int32 y = int32(plat::LoadU32LE(&buffer[8 + 8 * size_t(i)]));
        // The box spans 10 to 110 across and 10 to 70 down. Outline points may lie up to 8 outside
        // it on any side.
        EXPECT_GE(x, 10 - 8);
        EXPECT_LE(x, 110 + 8);
        EXPECT_GE(y, 10 - 8);
        EXPECT_LE(y, 70 + 8);
    }
}

} // namespace
