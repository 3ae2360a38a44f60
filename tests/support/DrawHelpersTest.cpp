// The drawing helpers: savers, colours, fill patterns, rectangles and text wrappers.
#include "platform/Cp1252.h"
#include "support/DcSavers.h"
#include "support/FillPatterns.h"
#include "support/FontText.h"
#include "support/HlsColor.h"
#include "support/RectUtils.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace plat;

namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

// Starts opaque white, so whatever a test paints in another colour stands out.
QImage Blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    return img;
}

// Converts Qt's pixel value to a ColorRef, so that pixels compare directly with the Rgb constants.
ColorRef At(const QImage& img, int x, int y) { return FromQRgb(img.pixel(x, y)); }

// Start-up state of the pattern table, restored after each test that changes it.
class FillPatternTest : public ::testing::Test {
protected:
    // The hatching switch and the bitmaps are shared by the whole program. Setting the switch
    // here, and not in TearDown, lets a test leave it either way.
    void SetUp() override
    {
        EnableHatchPatterns(true);
        ASSERT_EQ(LoadPatternBitmaps(kFirstPatternResource, kPatternResourceCount), 1);
    }
    void TearDown() override
    {
        SetPatternScale(1);
        FreePatternBitmaps();
    }
};

} // namespace

TEST(HlsColor, KnownColoursAndRoundTrips)
{
    // Hue, lightness and saturation all run on a scale of 216. A third of the colour circle is 72,
    // so green is 72 and blue 144, and a pure colour has lightness 108, the middle. Greys have no
    // hue and give 0 for both hue and saturation.
    struct Case {
        ColorRef color;
        int16 h, l, s;
    } cases[] = {
        {kWhite, 0, 216, 0},
        {kBlack, 0, 0, 0},
        {kRed, 0, 108, 216},
        {Rgb(0, 255, 0), 72, 108, 216},
        {kBlue, 144, 108, 216},
        {Rgb(128, 128, 128), 0, 108, 0},
    };
    for (const Case& c : cases) {
        // -1 is outside the expected values, so an output that was not written would fail the
        // check.
        int16 h = -1, l = -1, s = -1;
        RgbToHls(c.color, h, l, s);
        EXPECT_EQ(h, c.h) << std::hex << c.color;
        EXPECT_EQ(l, c.l) << std::hex << c.color;
        EXPECT_EQ(s, c.s) << std::hex << c.color;
    }
    EXPECT_EQ(HlsToRgb(0, 108, 216), kRed);
    EXPECT_EQ(HlsToRgb(144, 108, 216), kBlue);
    EXPECT_EQ(HlsToRgb(0, 216, 0), kWhite);
    // Through HLS and back, colours move by a step of the 0..216 scale at most.
    for (ColorRef c : {Rgb(200, 120, 30), Rgb(10, 90, 200), Rgb(250, 250, 10), Rgb(90, 30, 60)}) {
        int16 h, l, s;
        RgbToHls(c, h, l, s);
        ColorRef back = HlsToRgb(h, l, s);
        // One step of the scale is about 1.2 colour levels (255 / 216), and rounding happens in
        // all three values, so 4 levels leave room for it.
        EXPECT_NEAR(RedOf(back), RedOf(c), 4);
        EXPECT_NEAR(GreenOf(back), GreenOf(c), 4);
        EXPECT_NEAR(BlueOf(back), BlueOf(c), 4);
    }
    // A hue below 0 counts as a large unsigned value: the last range.
    EXPECT_EQ(HueToRgb(10, 200, -5), 10);
    // The rise takes a sixth of the circle, 36 steps: 10 + 190 * 34 / 36 gives 189.
    EXPECT_EQ(HueToRgb(10, 200, 250), 189); // 250 - 216 = 34: still rising
    // Halfway up the rise, 216 * 18 / 36 is 108.
    EXPECT_EQ(HueToRgb(0, 216, 18), 108);
}

TEST(DcSaversTest, BrushSaverLeavesTheFirstBrushColoursAndNothingAlive)
{
    QImage img = Blank(16, 16);
    Dc dc(&img);
    HBrush original = dc.CurrentBrush();
    dc.SetTextColor(kBlue);
    dc.SetBkColor(kRed);
    {
        CBrushSaver saver(dc);
        // The saver puts in a brush of its own as soon as it is made, before any SetFill.
        EXPECT_NE(dc.CurrentBrush(), original);
        EXPECT_TRUE(saver.SetFill(kBlack, kWhite, 0, 0x13));
        EXPECT_TRUE(saver.SetFill(kBlack, kWhite, 0, 0x23));
        EXPECT_TRUE(saver.SetFill(kRed, kWhite, 0, 3));
        // Three fills leave one live object, so each SetFill must release the brush it replaces.
        // Otherwise brushes would pile up during a long drawing.
        EXPECT_EQ(dc.LiveObjectCount(), 1);
        EXPECT_EQ(dc.GetTextColor(), kRed);
        EXPECT_EQ(dc.GetBkColor(), kWhite);
    }
    // Leaving the block restores the very handle that was selected, along with both colours, and
    // frees the last brush.
    EXPECT_EQ(dc.CurrentBrush(), original);
    EXPECT_EQ(dc.GetTextColor(), kBlue);
    EXPECT_EQ(dc.GetBkColor(), kRed);
    EXPECT_EQ(dc.LiveObjectCount(), 0);
}

TEST(DcSaversTest, BrushSaverFills)
{
    QImage img = Blank(16, 16);
    Dc dc(&img);
    HRgn all = CreateRectRgn(0, 0, 16, 16);
    {
        // The checker: rows 0xAA and 0x55, 1 bits in the background colour.
        CBrushSaver saver(dc);
        // In row 0 (0xAA) the leftmost bit is 1, so pixel 0 is white and pixel 1 black. Row 1
        // (0x55) is shifted by one, so its pixel 0 is black.
        saver.SetFill(kBlack, kWhite, 0, 0x13);
        dc.PaintRgn(all);
        EXPECT_EQ(At(img, 0, 0), kWhite);
        EXPECT_EQ(At(img, 1, 0), kBlack);
        EXPECT_EQ(At(img, 0, 1), kBlack);
        // Hollow: painting and path fills leave the image alone.
        img.fill(0xFF00FF00u);
        // Green is neither of the two fill colours, so any paint landing on the pixel would show.
        saver.SetFill(kBlack, kWhite, 0, 8);
        dc.PaintRgn(all);
        // Between BeginPath and EndPath the rectangle is recorded instead of drawn, and FillPath
        // then uses the current brush, here the hollow one.
        dc.BeginPath();
        dc.Rectangle(0, 0, 16, 16);
        dc.EndPath();
        dc.FillPath();
        EXPECT_EQ(At(img, 5, 5), Rgb(0, 255, 0));
        // Mask 4: solid in the text colour.
        saver.SetFill(kRed, kWhite, 0, 5);
        dc.PaintRgn(all);
        EXPECT_EQ(At(img, 5, 5), kRed);
    }
    DeleteObject(all);
    EXPECT_EQ(dc.LiveObjectCount(), 0);
}

TEST(DcSaversTest, PenFontAndMixSaversRestore)
{
    QImage img = Blank(16, 16);
    Dc dc(&img);
    // A width of 7 differs from the saver's own pen, which makes both the change and the later
    // restore visible.
    HPen thick = dc.CreatePen(PS_SOLID, 7, kBlue);
    dc.SelectObject(thick);
    HFont original = dc.CurrentFont();
    {
        // Making the saver selects a pen 1 wide that keeps the colour of the pen it replaces.
        CPenSaver pens(dc);
        LogPen lp;
        GetObject(dc.CurrentPen(), lp);
        EXPECT_EQ(lp.width, 1);
        EXPECT_EQ(lp.color, kBlue);
        EXPECT_TRUE(pens.SetPen(kRed, 3, 3, PS_DASH));
        GetObject(dc.CurrentPen(), lp);
        EXPECT_EQ(lp, (LogPen{PS_DASH, 3, kRed}));
        // Only the third argument and the style differ from the call above. With 4 the pen becomes
        // a null pen, although PS_SOLID was asked for.
        EXPECT_TRUE(pens.SetPen(kRed, 3, 4, PS_SOLID));
        GetObject(dc.CurrentPen(), lp);
        EXPECT_EQ(lp.style, PS_NULL);
        EXPECT_TRUE(pens.SetWidth(5, 5));
        EXPECT_TRUE(pens.SelectThinCopy());

        // The three savers end in reverse order of declaration: mix, font, pen. Each restores only
        // its own part of the drawing state.
        CFontSaver fonts(dc);
        FontRecord rec;
        rec.fontType = kFontTypeTrueType;
        rec.pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        std::strcpy(rec.faceName, "Arial");
        // Style 3 is bold (1) plus italic (2); the underline bit (4) is not set, so underline
        // stays 0.
        EXPECT_TRUE(fonts.SetFont(rec, 24, 3, kRed, 0, 0xF));
        LogFont lf;
        GetObject(dc.CurrentFont(), lf);
        EXPECT_STREQ(lf.faceName, "Arial");
        // A negative height asks for the height of the characters, without the internal leading
        // that a positive cell height includes.
        EXPECT_EQ(lf.height, -24);
        EXPECT_EQ(lf.weight, FW_BOLD);
        EXPECT_EQ(lf.italic, 1);
        EXPECT_EQ(lf.underline, 0);
        EXPECT_EQ(lf.outPrecision, OUT_TT_ONLY_PRECIS);
        EXPECT_EQ(dc.GetTextColor(), kRed);
        // The angle is cut to whole degrees before it becomes tenths: 45.9 gives 45, then 450. The
        // face chosen earlier is kept.
        EXPECT_TRUE(fonts.SetSizeAndAngle(10, 45.9));
        GetObject(dc.CurrentFont(), lf);
        EXPECT_EQ(lf.height, -10);
        EXPECT_EQ(lf.escapement, 450);
        EXPECT_EQ(lf.orientation, 450);
        EXPECT_STREQ(lf.faceName, "Arial");
        // The font type of the record decides the output precision: TrueType fonts only before,
        // device fonts now. Style 0 also takes the bold weight back to normal.
        rec.fontType = kFontTypeDevice;
        fonts.SetFace(rec, 8, 0);
        GetObject(dc.CurrentFont(), lf);
        EXPECT_EQ(lf.outPrecision, OUT_DEVICE_PRECIS);
        EXPECT_EQ(lf.weight, FW_NORMAL);

        CRop2Saver mix(dc);
        mix.SetRop2(R2_XORPEN);
        EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
    }
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.CurrentPen(), thick);
    EXPECT_EQ(dc.CurrentFont(), original);
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.LiveObjectCount(), 1); // the caller's own pen
    // A pen must not be selected in a Dc when it is deleted, so a stock pen takes its place first.
    dc.SelectObject(GetStockPen(BLACK_PEN));
    DeleteObject(thick);
}

TEST(DcSaversTest, FontAngleOfAnyMagnitudeStaysInRange)
{
    // Stored records carry any angle: tenths of a degree must not overflow on the way.
    QImage img = Blank(8, 8);
    Dc dc(&img);
    CFontSaver fonts(dc);
    // Degrees are cut toward zero, so -90.5 gives -90 and then -900. Too large an angle ends at
    // the limit of int32: 3.0e8 degrees would be 3.0e9 tenths, above 2147483647. 1.0e300 fits no
    // integer type, so it has to be limited while still a double.
    const struct {
        double angle;
        int32 tenths;
    } cases[] = {{-90.5, -900},          {359.9, 3590},         {3.0e8, INT32_MAX},
                 {-3.0e8, INT32_MIN},    {1.0e300, INT32_MAX},  {-1.0e300, INT32_MIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        ASSERT_TRUE(fonts.SetSizeAndAngle(12, c.angle));
        LogFont lf;
        GetObject(dc.CurrentFont(), lf);
        EXPECT_EQ(lf.escapement, c.tenths);
        EXPECT_EQ(lf.orientation, c.tenths);
        EXPECT_EQ(lf.height, -12);
    }
}

TEST_F(FillPatternTest, NumberingFollowsTheHatchingSwitch)
{
    EXPECT_EQ(GetPatternBitmapCount(), 20);
    // The 20 bitmaps come after solid, hollow and six hatches: 20 + 8 = 28. Without the hatches
    // only solid and hollow go before them, which makes 22.
    EXPECT_EQ(CountFillPatterns(), 28);
    EnableHatchPatterns(false);
    EXPECT_EQ(CountFillPatterns(), 22);
    EnableHatchPatterns(true);
    // Bitmap indexes run from 0 to 19, and one past the end gives an empty handle.
    EXPECT_FALSE(GetPatternBitmap(20));
    EXPECT_TRUE(GetPatternBitmap(19));

    QImage img = Blank(8, 8);
    Dc dc(&img);
    CBrushSaver saver(dc);
    // Numbers up to 0 are solid and 1 is hollow. With hatching on, 2 to 7 are hatches and bitmaps
    // take 8 to 27; with it off, bitmaps move down to 2 to 21. A stored pattern number therefore
    // means a different fill when the switch changes.
    struct Case {
        bool hatching;
        int16 pattern;
        LogBrush expected; // style and hatch; pattern brushes compared by style
        bool made;
    } cases[] = {
        {true, 0, {BS_SOLID, 0, 0}, true},   {true, -3, {BS_SOLID, 0, 0}, true},
        {true, 1, {BS_NULL, 0, 0}, true},    {true, 2, {BS_HATCHED, 0, HS_HORIZONTAL}, true},
        {true, 7, {BS_HATCHED, 0, HS_DIAGCROSS}, true}, {true, 8, {BS_PATTERN, 0, 0}, true},
        {true, 27, {BS_PATTERN, 0, 0}, true}, {true, 28, {}, false},
        {false, 2, {BS_PATTERN, 0, 0}, true}, {false, 21, {BS_PATTERN, 0, 0}, true},
        {false, 22, {}, false},
    };
    for (const Case& c : cases) {
        EnableHatchPatterns(c.hatching);
        // MakePatternBrush selects nothing and hands the brush to the caller, hence the
        // DeleteObject at the end of the loop.
        HBrush b = saver.MakePatternBrush(c.pattern);
        ASSERT_EQ(bool(b), c.made) << c.pattern;
        if (!b) continue;
        LogBrush lb;
        GetObject(b, lb);
        EXPECT_EQ(lb.style, c.expected.style) << c.pattern;
        EXPECT_EQ(lb.hatch, c.expected.hatch) << c.pattern;
        DeleteObject(b);
    }
    EnableHatchPatterns(true);
    // SetFill reports failure when the pattern number has no brush.
    EXPECT_FALSE(saver.SetFill(kBlack, kWhite, 28, 0));
}

TEST_F(FillPatternTest, PatternEightPaintsItsZeroBitsInTheTextColourFromTheDeviceOrigin)
{
    // Pattern 8 is the first bitmap: rows FF FF F7 FF FF FF 7F FF.
    QImage img = Blank(16, 16);
    Dc dc(&img);
    // With this origin the logical rectangle from (-3, -5) to (13, 11) covers device pixels 0 to
    // 16 on both axes, the whole image.
    dc.SetViewportOrg(3, 5); // logical origin moved; patterns stay on device pixels
    {
        CBrushSaver saver(dc);
        ASSERT_TRUE(saver.SetFill(kRed, kBlue, 8, 3));
        dc.FillRect(Rect{-3, -5, 13, 11}, dc.CurrentBrush());
    }
    // 0xF7 is 11110111 with the leftmost bit at x = 0, so its 0 bit is at x = 4. If the pattern
    // followed the logical origin, that pixel would move to (7, 7) and this one would be blue.
    EXPECT_EQ(At(img, 4, 2), kRed);   // the 0 bit of row 2 (0xF7)
    EXPECT_EQ(At(img, 0, 6), kRed);   // the 0 bit of row 6 (0x7F)
    EXPECT_EQ(At(img, 12, 10), kRed); // repeated 8 pixels on
    EXPECT_EQ(At(img, 3, 2), kBlue);
    EXPECT_EQ(At(img, 0, 0), kBlue);
}

TEST_F(FillPatternTest, ScaledCopiesAreMonochromeAndKeptForTheSameEvenScale)
{
    // An odd scale is lowered to the even one below it, so 9 counts as 8 and the 8 x 8 bitmap
    // grows to 64 x 64.
    SetPatternScale(9);
    HBitmap copy = GetPatternBitmap(0);
    BitmapInfo info;
    ASSERT_TRUE(GetObject(copy, info));
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 64);
    // The copy has to stay at one bit per pixel, because only a monochrome pattern takes its
    // colours from the text and background colours of the Dc.
    EXPECT_EQ(info.bitsPerPixel, 1);
    SetPatternScale(8);
    // The same handle comes back, since 9 had already been reduced to 8 and no new copy is needed.
    EXPECT_EQ(GetPatternBitmap(0), copy);
    SetPatternScale(3);
    GetObject(GetPatternBitmap(0), info);
    EXPECT_EQ(info.width, 16);

    // Coloured pattern fills keep their colours at print scale: the 0 bit at (4, 2) of the
    // first pattern covers 2 x 2 pixels from (8, 4).
    QImage img = Blank(32, 32);
    Dc dc(&img);
    {
        CBrushSaver saver(dc);
        ASSERT_TRUE(saver.SetFill(kRed, kBlue, 8, 3));
        dc.FillRect(Rect{0, 0, 32, 32}, dc.CurrentBrush());
    }
    EXPECT_EQ(At(img, 8, 4), kRed);
    EXPECT_EQ(At(img, 9, 5), kRed);
    EXPECT_EQ(At(img, 10, 4), kBlue);
    EXPECT_EQ(At(img, 0, 0), kBlue);
    // Scale 1 is not lowered to an even number; it gives the bitmap at its own size of 8.
    SetPatternScale(1);
    GetObject(GetPatternBitmap(0), info);
    EXPECT_EQ(info.width, 8);
}

TEST(RectUtilsTest, FitAndZoom)
{
    const Rect src{0, 0, 100, 50};
    // A size that fits is centred unscaled: (100 - 40) / 2 = 30 and (50 - 20) / 2 = 15. One that
    // is too large shrinks in proportion: 400 x 100 becomes 100 x 25, and its top, 12.5, is cut to
    // 12. For 1 x 20 the full height of 50 gives a width of 2.5, cut to 2. Ratio 1 gives a square
    // of 50 in the middle.
    struct Case {
        double w, h;
        Rect expected;
    } cases[] = {
        {40, 20, {30, 15, 70, 35}},   // fits: centred
        {400, 100, {0, 12, 100, 37}}, // too wide: full width, height 25
        {1, 20, {48, 0, 50, 50}},     // a width of 1 falls back to the proportional fit
        {0, 20, {25, 0, 75, 50}},     // a side that is not positive: ratio 1
        {100, 50, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        Rect out;
        FitRectToSize(src, c.w, c.h, out);
        EXPECT_EQ(out, c.expected) << c.w << " x " << c.h;
    }
    // The result keeps the offset of the source: 10 + 30 = 40 across and 10 + 15 = 25 down.
    Rect moved{10, 10, 110, 60}, out;
    FitRectToSize(moved, 40, 20, out);
    EXPECT_EQ(out, (Rect{40, 25, 80, 45}));

    // Zoom by 2 about the centre of (0, 0, 100, 100) after moving by (10, 0).
    ZoomRectAbout(Rect{40, 40, 60, 60}, 10, 0, 2.0f, Rect{0, 0, 100, 100}, out);
    // After the move the rectangle is (50, 40, 70, 60). Its distances from the centre (50, 50) are
    // doubled, raised by 0.5 and truncated: the top gives -10 * 2 + 0.5 = -19.5, so 50 - 19 = 31,
    // and the right side gives 50 + 40 = 90.
    EXPECT_EQ(out, (Rect{50, 31, 90, 70})); // -19.5 truncates to -19
    ZoomRectAbout(Rect{0, 0, 10, 10}, 0, 0, 0.5f, Rect{0, 0, 11, 11}, out);
    EXPECT_EQ(out, (Rect{3, 3, 8, 8})); // centre 5: 5 + trunc(-2.5 + 0.5), 5 + trunc(2.5 + 0.5)

    Rect r{0, 0, 10, 20};
    // Both frames count their last pixel, so the factors are (19 + 1) / (9 + 1) = 2 and (39 + 1) /
    // (9 + 1) = 4. That turns 10 into 20 and 20 into 80.
    ScaleRectBetween(r, Rect{0, 0, 9, 9}, Rect{0, 0, 19, 39});
    EXPECT_EQ(r, (Rect{0, 0, 20, 80}));
}

TEST(RectUtilsTest, SmallOperations)
{
    EXPECT_FALSE(RectsEqual(Rect{0, 0, 10, 10}, Rect{1, 0, 10, 10}));
    Point move{50, -50};
    EXPECT_EQ(LimitOffsetToRect(move, Rect{10, 10, 100, 20}, Rect{0, 0, 100, 100}), -10);
    EXPECT_EQ(move, (Point{0, -10})); // touching the right side: no move right
    move = {-50, 200};
    // Left has only 10 to go before the edge, and down has 100 - 20 = 80, so both parts of the
    // move are cut.
    LimitOffsetToRect(move, Rect{10, 10, 20, 20}, Rect{0, 0, 100, 100});
    EXPECT_EQ(move, (Point{-10, 80}));

    Rect r{5, 5, 5, 9};
    // Only the side without extent grows by 1; the height of 4 stays.
    EXPECT_EQ(MakeRectNonEmpty(r), (Rect{5, 5, 6, 9}));
    r = {1, 2, 3, 4};
    EXPECT_EQ(MakeRectNonEmpty(r), (Rect{1, 2, 3, 4}));
    r = {10, 8, 2, 1};
    OrderRect(&r);
    EXPECT_EQ(r, (Rect{2, 1, 10, 8}));
    OrderRect(nullptr);
    // The rectangle is changed in place as well as returned, so the inset below starts from (0, 0,
    // 8, 7).
    EXPECT_EQ(MoveRectToOrigin(r), (Rect{0, 0, 8, 7}));
    InsetRect(r, 2, 1);
    EXPECT_EQ(r, (Rect{2, 1, 6, 6}));
    Rect u;
    UnionRects(Rect{0, 0, 0, 0}, Rect{5, 5, 10, 10}, u);
    EXPECT_EQ(u, (Rect{0, 0, 10, 10})); // an empty rectangle still counts
    // Rectangles that only share the edge x = 5 don't intersect, and the output is cleared instead
    // of keeping its old value.
    EXPECT_FALSE(IntersectRects(Rect{0, 0, 5, 5}, Rect{5, 0, 9, 5}, u));
    EXPECT_EQ(u, (Rect{}));
    // Shared edges still count as inside.
    EXPECT_TRUE(IsRectInside(Rect{2, 2, 4, 4}, Rect{0, 0, 4, 4}));
    EXPECT_FALSE(IsRectInside(Rect{2, 2, 5, 4}, Rect{0, 0, 4, 4}));
    EXPECT_TRUE(IsRectSmaller(Rect{10, 10, 0, 0}, 11, 11));
    // Smaller is strict and must hold for both sides: 5 is below 11, but 10 is not below 10.
    EXPECT_FALSE(IsRectSmaller(Rect{0, 0, 10, 5}, 10, 11));

    Point pts[] = {{0, 0}, {10, 20}, {5, 5}};
    GetPointArrayBounds(pts, 0, u);
    EXPECT_EQ(u, (Rect{}));
    GetPointArrayBounds(pts, 3, u);
    EXPECT_EQ(u, (Rect{0, 0, 10, 20}));
    // The bounds end on the largest coordinates, not one past them, so a single point gives a
    // rectangle without extent.
    GetPointsBounds(pts + 1, 1, u);
    EXPECT_EQ(u, (Rect{10, 20, 10, 20}));
    // The bounds (0, 0, 10, 20) grow to (-5, -10, 15, 30). Both sides double, and each point keeps
    // its relative place within them.
    InflatePoints(pts, 3, 5, 10);
    EXPECT_EQ(pts[0], (Point{-5, -10}));
    EXPECT_EQ(pts[1], (Point{15, 30}));
    EXPECT_EQ(pts[2], (Point{5, 0})); // -5 + 2 * 5, -10 + 2 * 5
    Point line[] = {{3, 0}, {3, 10}};
    // Points with one shared x have no width to scale by, so x is left alone.
    InflatePoints(line, 2, 4, 0);
    EXPECT_EQ(line[0].x, 3); // one shared x: kept
}

TEST(RectUtilsTest, RegionHelpersAndClipping)
{
    HRgn r = NewRegion();
    Rect box;
    EXPECT_EQ(GetRgnBox(r, box), NULLREGION);
    SetRectRegion(r, Rect{0, 0, 4, 4});
    HRgn copy = NewRegion(), sum = NewRegion();
    CopyRegion(r, copy);
    EXPECT_TRUE(EqualRgn(r, copy));
    // The copy now spans x from 2 to 6 and overlaps the first region from 2 to 4. The union
    // includes x = 5, while the exclusive-or drops x = 3 and keeps x = 1.
    OffsetRgn(copy, 2, 0);
    UnionRegions(r, copy, sum);
    EXPECT_TRUE(PtInRegion(sum, 5, 1));
    XorRegions(r, copy, sum);
    EXPECT_FALSE(PtInRegion(sum, 3, 1));
    EXPECT_TRUE(PtInRegion(sum, 1, 1));

    QImage img = Blank(8, 8);
    Dc dc(&img);
    // The clip starts at row 2, so (1, 2) is painted while (1, 1), also in the region, stays
    // white.
    Rect clip{0, 2, 2, 4};
    ClipToRect(dc, &clip);
    dc.SelectObject(GetStockBrush(BLACK_BRUSH));
    PaintRegion(dc, sum);
    EXPECT_EQ(At(img, 1, 2), kBlack);
    EXPECT_EQ(At(img, 1, 1), kWhite);
    // A null rectangle removes the clip, and the same region now reaches row 1.
    ClipToRect(dc, nullptr);
    PaintRegion(dc, sum);
    EXPECT_EQ(At(img, 1, 1), kBlack);
    for (HRgn h : {r, copy, sum}) DeleteGdiObject(h);
    // Deleting an empty handle is allowed, so callers need no test of their own.
    DeleteGdiObject(HRgn{});
}

TEST(FontTextTest, MeasuringAndDrawingSkipTheCarriageReturn)
{
    QImage img = Blank(120, 40);
    Dc dc(&img);
    // The saver owns the fonts selected below, and they last only as long as it does.
    CFontSaver saver(dc);
    ASSERT_TRUE(SelectFontName("Arial", dc));
    ASSERT_TRUE(SetFontHeight(14, dc));
    const char text[] = "ab\r";
    Size ab;
    dc.GetTextExtentPoint("ab", 2, ab);
    EXPECT_GT(ab.cx, 0);
    // Start 0 and count 3 take in the carriage return, which adds no width, so the result equals
    // that of "ab" alone.
    EXPECT_EQ(MeasureTextRun(text, 0, 3, dc), ab.cx);
    EXPECT_EQ(MeasureTextRun(text, 2, 1, dc), 0);
    EXPECT_EQ(MeasureChar('\r', dc), 0);
    EXPECT_EQ(MeasureChar('a', dc) + MeasureChar('b', dc), ab.cx);

    // TA_UPDATECP makes text start at the current position and move it on by the width drawn, so
    // the position shows how far each call went. TA_BASELINE makes y = 30 the baseline.
    dc.SetTextAlign(TA_BASELINE | TA_UPDATECP);
    dc.MoveTo(5, 30);
    // A run of only the carriage return must neither paint nor move the position.
    DrawTextRun(text, 2, 1, dc);
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{5, 30}));
    EXPECT_EQ(img, Blank(120, 40));
    DrawTextRun(text, 0, 3, dc);
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{5 + ab.cx, 30}));
    DrawChar('a', dc);
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{5 + ab.cx + MeasureChar('a', dc), 30}));

    FontMetrics fm;
    GetFontMetrics(fm, dc);
    EXPECT_GT(fm.ascent, fm.descent);
    EXPECT_GT(fm.maxCharWidth, 0);
}

TEST(FontTextTest, StyleAndFaceChanges)
{
    QImage img = Blank(4, 4);
    Dc dc(&img);
    {
        CFontSaver saver(dc);
        LogFont lf;
        // Style 6 is italic (2) plus underline (4), without bold (1).
        SetFontStyle(6, dc);
        GetObject(dc.CurrentFont(), lf);
        EXPECT_EQ(lf.weight, FW_NORMAL);
        EXPECT_EQ(lf.italic, 1);
        EXPECT_EQ(lf.underline, 1);
        SetFontStyle(0, dc);
        GetObject(dc.CurrentFont(), lf);
        EXPECT_EQ(lf.italic + lf.underline + lf.strikeOut, 0);
        LogFont face;
        std::strcpy(face.faceName, "Courier New");
        face.pitchAndFamily = FIXED_PITCH | FF_MODERN;
        // The width is set on purpose to show that it is not taken over: only face and pitch come
        // from this record, and the height of 20 stays from the current font.
        face.width = 9;
        SetFontHeight(20, dc);
        SelectLogFontFace(face, dc);
        GetObject(dc.CurrentFont(), lf);
        EXPECT_STREQ(lf.faceName, "Courier New");
        EXPECT_EQ(lf.pitchAndFamily, FIXED_PITCH | FF_MODERN);
        EXPECT_EQ(lf.height, -20);
        EXPECT_EQ(lf.width, 0);
        // Each change makes a new font and must release the one before, so after four changes one
        // is left.
        EXPECT_EQ(dc.LiveObjectCount(), 1);
    }
    EXPECT_EQ(dc.LiveObjectCount(), 0);
    EXPECT_EQ(dc.CurrentFont(), GetStockFont(SYSTEM_FONT));

    // The literal is split because 'B' and 'c' are hex digits and would otherwise be read as part
    // of the \xC0 escape.
    char buf[] = "\xC0" "Bc" "\xD6";
    // The count of 3 stops before the last letter, so \xD6 keeps its case while \xC0 becomes \xE0,
    // its lower case in code page 1252.
    LowerCaseBuffer(buf, 3);
    EXPECT_EQ(std::string(buf), "\xE0" "bc\xD6");
}
