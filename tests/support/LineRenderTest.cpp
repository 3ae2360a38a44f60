// Pixel checks of lines and borders drawn on a small image. Bands are painted in the brush
// (red here) and one-unit strokes in the pen (blue), so each check also says which was used.
#include "support/LineRender.h"

#include "platform/Dc.h"
#include "support/FillPatterns.h"

#include <random>

#include <gtest/gtest.h>

namespace {

using namespace plat;

constexpr ColorRef kBrush = Rgb(255, 0, 0);
constexpr ColorRef kPen = Rgb(0, 0, 255);

struct Canvas {
    QImage image;
    Dc dc;
    explicit Canvas(int w = 200, int h = 200) : image(White(w, h)), dc(&image)
    {
        dc.SelectObject(dc.CreateSolidBrush(kBrush));
        dc.SelectObject(dc.CreatePen(PS_SOLID, 1, kPen));
    }
    static QImage White(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(0xFFFFFFFFu);
        return img;
    }
    ColorRef At(int x, int y) const { return FromQRgb(image.pixel(x, y)); }
    int Count(ColorRef c) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += At(x, y) == c;
        return n;
    }
};

// A point expected in a colour.
struct Probe {
    int x, y;
    ColorRef color;
};

void ExpectProbes(const Canvas& c, std::initializer_list<Probe> probes, const char* what)
{
    for (const Probe& p : probes)
        EXPECT_EQ(c.At(p.x, p.y), p.color) << what << " at " << p.x << "," << p.y;
}

LineEnds Line(int32 x1, int32 y1, int32 x2, int32 y2, int16 width, int16 style, uint8 start = 0,
              uint8 end = 0)
{
    return LineEnds{x1, y1, x2, y2, start, end, width, style};
}

FrameGeometry Box(int32 x, int32 y, int16 w, int16 h, int16 width, int16 style, uint8 sides = 255,
                  float angle = 0.0f)
{
    FrameGeometry g;
    g.x = x;
    g.y = y;
    g.width = w;
    g.height = h;
    g.lineWidth = width;
    g.lineStyle = style;
    g.sides = sides;
    g.angle = angle;
    return g;
}

TEST(StyledLine, NothingForWidthZeroOrBadStyle)
{
    Canvas c;
    DrawStyledLine(c.dc, Line(10, 20, 60, 20, 0, 1), false);
    DrawStyledLine(c.dc, Line(10, 20, 60, 20, 3, 10), false);
    DrawStyledLine(c.dc, Line(10, 20, 60, 20, 3, 0), false);
    EXPECT_EQ(c.Count(kWhite), 200 * 200);
}

TEST(StyledLine, HairlineLiesOneBelowTheAxis)
{
    Canvas c;
    DrawStyledLine(c.dc, Line(10, 20, 60, 20, 1, 1), false);
    ExpectProbes(c, {{10, 21, kPen}, {59, 21, kPen}, {60, 21, kWhite}, {30, 20, kWhite},
                     {30, 22, kWhite}},
                 "hairline");
    EXPECT_EQ(c.Count(kPen), 50);
}

TEST(StyledLine, WideSolidAndMultiLineBands)
{
    Canvas c;
    // Width 4 straddles the axis: rows y1 - 1 to y1 + 2.
    DrawStyledLine(c.dc, Line(10, 20, 60, 20, 4, 1), false);
    ExpectProbes(c, {{10, 19, kBrush}, {59, 22, kBrush}, {30, 18, kWhite}, {30, 23, kWhite},
                     {60, 20, kWhite}},
                 "solid");
    // Style 2 at width 16: lines of 3 with a gap of 10, rows 93-95 and 106-108.
    DrawStyledLine(c.dc, Line(10, 100, 60, 100, 16, 2), false);
    ExpectProbes(c, {{30, 93, kBrush}, {30, 95, kBrush}, {30, 96, kWhite}, {30, 105, kWhite},
                     {30, 106, kBrush}, {30, 108, kBrush}, {30, 109, kWhite}, {30, 92, kWhite}},
                 "double");
    // Turned a quarter (drawn upwards), the same line stands on its first end.
    Canvas u;
    DrawStyledLine(u.dc, Line(100, 150, 100, 100, 4, 1), false);
    ExpectProbes(u, {{99, 149, kBrush}, {102, 101, kBrush}, {98, 120, kWhite}, {103, 120, kWhite}},
                 "upwards");
}

TEST(StyledLine, DashesSpreadOverTheBody)
{
    // Only one dash fits: it starts at the body's start and keeps its length.
    Canvas c;
    DrawStyledLine(c.dc, Line(10, 50, 25, 50, 2, 7), false);
    ExpectProbes(c, {{10, 50, kBrush}, {21, 51, kBrush}, {22, 50, kWhite}, {24, 50, kWhite}},
                 "single dash");

    // Short dashes of 6 with gaps of about 6: nine dashes, the last ending at the body's end.
    Canvas d;
    DrawStyledLine(d.dc, Line(10, 50, 110, 50, 2, 8), false);
    ExpectProbes(d, {{10, 50, kBrush}, {15, 50, kBrush}, {16, 50, kWhite}, {21, 50, kBrush},
                     {104, 50, kBrush}, {109, 51, kBrush}, {110, 50, kWhite}, {102, 50, kWhite}},
                 "short dashes");

    // Dots are filled circles in the brush.
    Canvas e;
    DrawStyledLine(e.dc, Line(10, 50, 110, 50, 6, 9), false);
    EXPECT_EQ(e.At(13, 50), kBrush);
    EXPECT_EQ(e.Count(kPen), 0);
    EXPECT_GT(e.Count(kBrush), 8 * 20);
}

TEST(StyledLine, EndShapes)
{
    Canvas c;
    // An arrowhead on a 4-unit line: the body stops 16 short; the head reaches the tip.
    DrawStyledLine(c.dc, Line(10, 100, 110, 100, 4, 1, 0, 2), false);
    ExpectProbes(c, {{93, 100, kBrush}, {95, 96, kBrush}, {95, 104, kBrush}, {108, 100, kBrush},
                     {95, 94, kWhite}, {111, 100, kWhite}, {10, 99, kBrush}},
                 "arrow");
    // Round ends of a 6-unit line: circles of the line's width that end where the line does.
    Canvas r;
    DrawStyledLine(r.dc, Line(20, 50, 80, 50, 6, 1, 1, 1), false);
    ExpectProbes(r, {{20, 50, kBrush}, {79, 50, kBrush}, {50, 48, kBrush}, {50, 53, kBrush},
                     {18, 50, kWhite}, {81, 50, kWhite}, {50, 47, kWhite}, {50, 54, kWhite}},
                 "round ends");
    // Plain mode draws no end shapes.
    Canvas p;
    DrawStyledLine(p.dc, Line(10, 100, 110, 100, 4, 1, 0, 2), true);
    EXPECT_EQ(p.At(108, 101), kBrush); // the body runs to the tip
    EXPECT_EQ(p.At(105, 99), kWhite);  // and lies below the axis
}

TEST(RectBorder, LeftSideOnly)
{
    for (int16 style : {1, 8}) {
        Canvas c;
        DrawRectBorder(c.dc, Box(20, 20, 60, 40, 4, style, kSideLeft));
        ExpectProbes(c, {{20, 20, kBrush}, {23, 20, kBrush}, {24, 20, kWhite}, {50, 21, kWhite},
                         {78, 40, kWhite}, {50, 58, kWhite}},
                     style == 1 ? "solid left" : "dashed left");
        int left = 0;
        for (int y = 20; y < 60; ++y) left += c.At(21, y) == kBrush;
        EXPECT_EQ(c.Count(kBrush), 4 * left);
        if (style == 1) EXPECT_EQ(left, 40);
        else EXPECT_LT(left, 40);
    }
    Canvas none;
    DrawRectBorder(none.dc, Box(20, 20, 60, 40, 4, 1, 0));
    DrawRectBorder(none.dc, Box(20, 20, 60, 40, 4, 8, 0));
    EXPECT_EQ(none.Count(kWhite), 200 * 200);
}

TEST(RectBorder, ThreeSidedDoubleIsTwoOpenBands)
{
    Canvas c;
    // 100 x 80 at (20, 20), style 2 at width 16: lines of 3, gap 10, open at the top.
    DrawRectBorder(c.dc, Box(20, 20, 100, 80, 16, 2, kSideLeft | kSideBottom | kSideRight));
    ExpectProbes(c,
                 {{21, 20, kBrush}, {21, 60, kBrush}, {22, 60, kBrush}, {23, 60, kWhite},
                  {32, 60, kWhite}, {33, 60, kBrush}, {35, 20, kBrush}, {36, 60, kWhite},
                  {70, 99, kBrush}, {70, 97, kBrush}, {70, 96, kWhite}, {70, 86, kBrush},
                  {70, 84, kBrush}, {70, 83, kWhite}, {119, 60, kBrush}, {117, 60, kBrush},
                  {104, 60, kBrush}, {103, 60, kWhite}, {70, 20, kWhite}, {70, 22, kWhite}},
                 "three sides");
}

TEST(RectBorder, AllSidesTurnedAQuarter)
{
    Canvas c;
    // 100 x 50 turned 90 degrees about its origin (20, 120): it stands over x 20-70, y 20-120.
    DrawRectBorder(c.dc, Box(20, 120, 100, 50, 3, 1, 255, 90.0f));
    ExpectProbes(c, {{20, 70, kBrush}, {22, 70, kBrush}, {23, 70, kWhite}, {69, 70, kBrush},
                     {67, 70, kBrush}, {66, 70, kWhite}, {45, 20, kBrush}, {45, 119, kBrush},
                     {45, 70, kWhite}, {70, 70, kWhite}, {45, 120, kWhite}},
                 "turned frame");
}

TEST(OvalBorder, RingsOfSeveralWidths)
{
    // An oval over (20, 20)-(120, 80): left midpoint (20, 50), top midpoint (70, 20).
    Canvas thin;
    DrawOvalBorder(thin.dc, Box(20, 20, 100, 60, 1, 1), true, 0);
    ExpectProbes(thin, {{20, 50, kPen}, {70, 20, kPen}, {22, 50, kWhite}, {70, 50, kWhite}},
                 "width 1");
    EXPECT_EQ(thin.Count(kBrush), 0);

    Canvas wide;
    DrawOvalBorder(wide.dc, Box(20, 20, 100, 60, 6, 1), true, 0);
    ExpectProbes(wide, {{20, 50, kBrush}, {25, 50, kBrush}, {27, 50, kWhite}, {70, 21, kBrush},
                        {70, 28, kWhite}, {70, 50, kWhite}, {18, 50, kWhite}, {22, 22, kWhite}},
                 "width 6");

    Canvas twin;
    DrawOvalBorder(twin.dc, Box(20, 20, 100, 60, 16, 2), true, 0);
    ExpectProbes(twin, {{21, 50, kBrush}, {23, 50, kWhite}, {31, 50, kWhite}, {34, 50, kBrush},
                        {37, 50, kWhite}, {70, 50, kWhite}},
                 "double");

    // Dashed styles draw ovals solid.
    Canvas dashed, solid;
    DrawOvalBorder(dashed.dc, Box(20, 20, 100, 60, 5, 7), true, 0);
    DrawOvalBorder(solid.dc, Box(20, 20, 100, 60, 5, 1), true, 0);
    EXPECT_EQ(dashed.image, solid.image);
}

TEST(OvalBorder, ArcBands)
{
    // Kind 1: centre at the box's top-right; the arc runs from the top-left corner round the
    // bottom-left to the bottom-right corner.
    Canvas c;
    DrawOvalBorder(c.dc, Box(20, 20, 100, 60, 6, 1), false, 1);
    ExpectProbes(c, {{21, 21, kBrush}, {24, 21, kBrush}, {28, 21, kWhite}, {117, 78, kBrush},
                     {117, 72, kWhite}, {100, 30, kWhite}, {15, 21, kWhite}},
                 "arc band");

    // A band as wide as the box's shorter side fills the quarter up to its chord.
    Canvas full;
    DrawOvalBorder(full.dc, Box(20, 20, 100, 60, 60, 1), false, 1);
    ExpectProbes(full, {{40, 45, kBrush}, {40, 60, kWhite}, {80, 30, kWhite}}, "filled quarter");

    Canvas thin;
    DrawOvalBorder(thin.dc, Box(20, 20, 100, 60, 1, 1), false, 1);
    EXPECT_EQ(thin.At(20, 20), kPen);
    EXPECT_EQ(thin.Count(kBrush), 0);
}

TEST(RoundRectBorder, BandsAndCorners)
{
    // 100 x 60: corner radius 15.
    Canvas c;
    DrawRoundRectBorder(c.dc, Box(20, 20, 100, 60, 4, 1));
    ExpectProbes(c, {{70, 20, kBrush}, {70, 23, kBrush}, {70, 24, kWhite}, {20, 50, kBrush},
                     {119, 50, kBrush}, {70, 79, kBrush}, {20, 20, kWhite}, {22, 22, kWhite},
                     {70, 50, kWhite}},
                 "width 4");

    Canvas thin;
    DrawRoundRectBorder(thin.dc, Box(20, 20, 100, 60, 1, 1));
    ExpectProbes(thin, {{70, 20, kPen}, {20, 50, kPen}, {20, 20, kWhite}}, "width 1");

    // Style 5 at width 16: three bands 2, 4 and 2 wide with gaps of 4.
    Canvas triple;
    DrawRoundRectBorder(triple.dc, Box(20, 20, 100, 60, 16, 5));
    ExpectProbes(triple, {{70, 21, kBrush}, {70, 22, kWhite}, {70, 26, kBrush}, {70, 29, kBrush},
                          {70, 30, kWhite}, {70, 34, kBrush}, {70, 36, kWhite}},
                 "triple");

    // Inset so deep that no radius is left: square corners.
    Canvas square;
    DrawRoundRectBand(square.dc, Box(20, 20, 40, 40, 1, 1), 11, 1);
    ExpectProbes(square, {{31, 31, kPen}, {40, 31, kPen}, {31, 40, kPen}}, "square corners");
    Canvas round;
    DrawRoundRectBand(round.dc, Box(20, 20, 80, 80, 1, 1), 11, 1);
    EXPECT_EQ(round.At(31, 31), kWhite);
}

TEST(Markers, InvertLineTwiceRestoresThePixels)
{
    QImage noise(80, 80, QImage::Format_RGB32);
    std::mt19937 rng(5);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) noise.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
    QImage image = noise;
    Dc dc(&image);
    const HBrush brush = dc.CreateSolidBrush(kBrush);
    const HPen pen = dc.CreatePen(PS_SOLID, 3, kPen);
    dc.SelectObject(brush);
    dc.SelectObject(pen);
    dc.SetTextColor(kBrush);
    dc.SetBkColor(kPen);
    dc.SetROP2(R2_MASKPEN);

    struct Case {
        int x1, y1, x2, y2;
        Rect band;
    } cases[] = {{10, 20, 60, 20, {10, 20, 60, 21}}, {30, 5, 30, 70, {30, 5, 31, 70}}};
    for (const Case& c : cases) {
        InvertLine(dc, c.x1, c.y1, c.x2, c.y2);
        int inverted = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const uint32 was = noise.pixel(x, y) & 0xFFFFFFu, now = image.pixel(x, y) & 0xFFFFFFu;
                if (now == was) continue;
                ASSERT_TRUE(c.band.Contains({x, y})) << x << "," << y;
                EXPECT_EQ(now, was ^ 0xFFFFFFu);
                ++inverted;
            }
        // The checker inverts every other pixel of the band.
        const int n = c.band.Width() * c.band.Height();
        EXPECT_GE(inverted, n / 2);
        EXPECT_LE(inverted, (n + 1) / 2);
        InvertLine(dc, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(image, noise);
    }
    EXPECT_EQ(dc.CurrentBrush(), brush);
    EXPECT_EQ(dc.CurrentPen(), pen);
    EXPECT_EQ(dc.GetTextColor(), kBrush);
    EXPECT_EQ(dc.GetBkColor(), kPen);
    EXPECT_EQ(dc.GetROP2(), R2_MASKPEN);
    EXPECT_EQ(dc.LiveObjectCount(), 2);
}

TEST(PatternStrip, OneFramedSamplePerPattern)
{
    EnableHatchPatterns(true);
    ASSERT_EQ(LoadPatternBitmaps(kFirstPatternResource, kPatternResourceCount), 1);
    const int32 count = CountFillPatterns();
    ASSERT_EQ(count, 28);
    const HBitmap strip = CreatePatternStripBitmap(60, 20, 186);
    ASSERT_TRUE(strip);
    BitmapInfo info;
    ASSERT_TRUE(GetObject(strip, info));
    EXPECT_EQ(info.width, 60);
    EXPECT_EQ(info.height, 20 * count);
    const QImage* pixels = GetBitmapImage(strip);
    ASSERT_NE(pixels, nullptr);
    auto at = [&](int x, int y) { return FromQRgb(pixels->pixel(x, y)); };
    for (int i = 0; i < count; ++i) {
        const int top = i * 20;
        EXPECT_EQ(at(0, top + 10), kWhite) << "pattern " << i; // the cell's white margin
        EXPECT_EQ(at(1, top), kWhite) << "pattern " << i;
        EXPECT_EQ(at(1, top + 1), kBlack) << "pattern " << i;  // the sample's black frame
        EXPECT_EQ(at(59, top + 18), kBlack) << "pattern " << i;
    }
    EXPECT_EQ(at(30, 10), kBlack);      // pattern 0 is solid
    EXPECT_EQ(at(30, 20 + 10), kWhite); // pattern 1 is hollow
    DeleteObject(strip);
}

} // namespace
