// Pixel and state tests of the device context on small images.
#include "platform/Dc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <random>

using namespace plat;

namespace {

// Makes a surface of one colour, white unless told otherwise. The colour is a Qt word with red in
// the high colour byte, so a ColorRef has to pass through ToQRgb first.
QImage Blank(int w, int h, uint32 argb = 0xFFFFFFFFu)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(argb);
    return img;
}

// A background of varied colours, so that a mix that is not undone shows.
QImage Noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // The fixed seed makes two calls with the same size return the same picture. Tests rely on
    // this when they compare a result with a second Noise call instead of a saved copy.
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
    return img;
}

// Turns the Qt pixel into a ColorRef, so results compare directly with constants such as kRed,
// whose byte order differs.
ColorRef At(const QImage& img, int x, int y) { return FromQRgb(img.pixel(x, y)); }

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kGrey = Rgb(128, 128, 128);

} // namespace

// Handles are looked up over and over while drawing: a handle just used and then deleted is
// gone, and a handle of one kind is never taken for another.
TEST(DcRules, ADeletedHandleIsGoneEvenRightAfterUse)
{
    const HBrush brush = CreateSolidBrush(0x00112233);
    LogBrush desc;
    ASSERT_TRUE(GetObject(brush, desc));
    EXPECT_EQ(desc.color, ColorRef(0x00112233));
    LogPen asPen;
    // The brush's number is wrapped in a pen handle: the lookup has to compare the kind as well as
    // the number.
    EXPECT_FALSE(GetObject(HPen{brush.id}, asPen)) << "a brush is no pen";
    EXPECT_EQ(GetObjectKind(brush), GdiKind::Brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectKind(brush), GdiKind::None);
    EXPECT_FALSE(GetObject(brush, desc));
    EXPECT_FALSE(DeleteObject(brush));
    const HPen pen = CreatePen(PS_SOLID, 1, 0);
    // The new pen must not get the number just given up, or the stale brush handle would lead to a
    // living object.
    EXPECT_NE(pen.id, brush.id);
    EXPECT_EQ(GetObjectKind(pen), GdiKind::Pen);
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(DcRules, FillRectAndRectangleLeaveRightAndBottomOut)
{
    QImage img = Blank(20, 20);
    Dc dc(&img);
    dc.FillRect(Rect{0, 0, 10, 10}, GetStockBrush(BLACK_BRUSH));
    EXPECT_EQ(At(img, 9, 9), kBlack);
    EXPECT_EQ(At(img, 10, 9), kWhite);
    EXPECT_EQ(At(img, 9, 10), kWhite);

    img.fill(0xFFFFFFFFu);
    HBrush grey = dc.CreateSolidBrush(kGrey);
    dc.SelectObject(grey);
    // With the box 2 to 8, the outline lies on pixels 2 and 7 and the brush fills 3 to 6.
    dc.Rectangle(2, 2, 8, 8);
    EXPECT_EQ(At(img, 2, 2), kBlack);  // outline
    EXPECT_EQ(At(img, 7, 7), kBlack);  // the outline's last pixel is right - 1
    EXPECT_EQ(At(img, 3, 3), kGrey);   // inside
    EXPECT_EQ(At(img, 6, 6), kGrey);
    EXPECT_EQ(At(img, 8, 8), kWhite);
    EXPECT_EQ(At(img, 8, 5), kWhite);

    // Without a pen the filled area ends where the outline would have been.
    img.fill(0xFFFFFFFFu);
    dc.SelectObject(GetStockPen(NULL_PEN));
    dc.Rectangle(2, 2, 8, 8);
    EXPECT_EQ(At(img, 2, 2), kGrey);
    EXPECT_EQ(At(img, 6, 6), kGrey);
    EXPECT_EQ(At(img, 7, 7), kWhite);
    // The grey brush has to be selected out first, since DeleteObject refuses an object still in
    // use by a context.
    dc.SelectObject(GetStockBrush(WHITE_BRUSH));
    DeleteObject(grey);
}

TEST(DcRules, EllipseAndRoundRectKeepInsideTheirBox)
{
    for (int kind = 0; kind < 2; ++kind) {
        QImage img = Blank(14, 14);
        Dc dc(&img);
        dc.SelectObject(GetStockBrush(GRAY_BRUSH));
        if (kind == 0) dc.Ellipse(2, 2, 12, 12);
        else dc.RoundRect(2, 2, 12, 12, 6, 6);
        // Tells whether a column holds a pixel that is not white. With rowInked it finds the
        // extent of the shape without relying on the exact curve.
        auto columnInked = [&](int x) {
            for (int y = 0; y < 14; ++y)
                if (At(img, x, y) != kWhite) return true;
            return false;
        };
        auto rowInked = [&](int y) {
            for (int x = 0; x < 14; ++x)
                if (At(img, x, y) != kWhite) return true;
            return false;
        };
        // The box 2 to 12 must be touched on pixels 2 and 11 at all four sides and must not be
        // passed on 1 or 12. Together the two checks catch a shape that is a pixel too small as
        // well as one too large.
        EXPECT_TRUE(columnInked(2) && columnInked(11) && rowInked(2) && rowInked(11)) << kind;
        EXPECT_FALSE(columnInked(1) || columnInked(12) || rowInked(1) || rowInked(12)) << kind;
        EXPECT_EQ(At(img, 7, 7), Rgb(128, 128, 128));
        EXPECT_EQ(At(img, 7, 2), kBlack);
        EXPECT_EQ(At(img, 2, 7), kBlack);
    }
}

TEST(DcRules, OnePixelLinesLeaveOutTheirLastPixel)
{
    QImage img = Blank(20, 20);
    Dc dc(&img);
    dc.MoveTo(2, 3);
    dc.LineTo(8, 3);
    EXPECT_EQ(At(img, 2, 3), kBlack);
    EXPECT_EQ(At(img, 7, 3), kBlack);
    EXPECT_EQ(At(img, 8, 3), kWhite);
    // The position moves to the end point although that pixel is not drawn, so a following LineTo
    // begins with it and no pixel is drawn twice.
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{8, 3}));

    dc.MoveTo(10, 10);
    dc.LineTo(15, 15);
    EXPECT_EQ(At(img, 14, 14), kBlack);
    EXPECT_EQ(At(img, 15, 15), kWhite);
    // A polyline's corners are drawn once: the next segment starts where the last one stopped.
    img.fill(0xFFFFFFFFu);
    // Under exclusive-or a second touch turns a pixel white again, so a corner shared by two
    // segments would show at once if both drew it.
    dc.SetROP2(R2_XORPEN);
    dc.SelectObject(GetStockPen(WHITE_PEN));
    Point pts[] = {{1, 1}, {6, 1}, {6, 6}};
    dc.Polyline(pts, 3);
    EXPECT_EQ(At(img, 6, 1), kBlack); // XOR of white on white: black, touched once
    EXPECT_EQ(At(img, 6, 5), kBlack);
    EXPECT_EQ(At(img, 6, 6), kWhite);
}

// Every shape drawn twice with an exclusive-or mix leaves the image as it was.
TEST(DcRules, ExclusiveOrShapesDrawnTwiceRestoreTheImage)
{
    struct Case {
        const char* name;
        std::function<void(Dc&)> draw;
    };
    // An entry is called twice on one context and must reach the same pixels both times. So the
    // lines set their own starting point, and regions, brushes and bitmaps are made and deleted
    // within the call.
    const std::vector<Case> cases = {
        {"line", [](Dc& dc) { dc.MoveTo(1, 1); dc.LineTo(30, 17); }},
        {"polyline", [](Dc& dc) {
             Point p[] = {{2, 2}, {30, 5}, {5, 28}, {28, 28}, {2, 2}};
             dc.Polyline(p, 5);
         }},
        {"rectangle", [](Dc& dc) { dc.Rectangle(3, 4, 25, 20); }},
        {"ellipse", [](Dc& dc) { dc.Ellipse(1, 2, 30, 25); }},
        {"round rectangle", [](Dc& dc) { dc.RoundRect(2, 2, 29, 28, 10, 8); }},
        {"self-crossing polygon", [](Dc& dc) {
             Point p[] = {{2, 2}, {30, 30}, {30, 2}, {2, 30}};
             dc.Polygon(p, 4);
         }},
        {"pie", [](Dc& dc) { dc.Pie(2, 2, 30, 30, 30, 16, 16, 2); }},
        {"bezier", [](Dc& dc) {
             Point p[] = {{1, 30}, {5, -10}, {25, 40}, {30, 1}};
             dc.PolyBezier(p, 4);
         }},
        {"region", [](Dc& dc) {
             HRgn a = CreateEllipticRgn(0, 0, 20, 20), b = CreateRectRgn(10, 10, 30, 30);
             // The result region is also the first operand; its old shape is read before it is
             // replaced. The part both shapes share drops out.
             CombineRgn(a, a, b, RGN_XOR);
             dc.PaintRgn(a);
             DeleteObject(a);
             DeleteObject(b);
         }},
        {"band between two rectangles", [](Dc& dc) {
             // Between BeginPath and EndPath the rectangles are collected instead of drawn.
             // FillPath then fills the band between them, since the default fill mode leaves out
             // what is enclosed twice.
             dc.BeginPath();
             dc.Rectangle(2, 2, 30, 30);
             dc.Rectangle(8, 8, 24, 24);
             dc.EndPath();
             dc.FillPath();
         }},
        {"checker band", [](Dc& dc) {
             // A one-pixel band as guide marks draw it: a polygon region in a checker brush.
             const uint8 rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
             // Rows of a one-bit bitmap are padded to 16 bits, so 8 rows take 16 bytes and the
             // second byte of each pair is padding. 0xAA and 0x55 are 10101010 and 01010101, which
             // gives the checker.
             HBitmap bits = CreateBitmap(8, 8, 1, 1, rows);
             HBrush checker = CreatePatternBrush(bits);
             // The band runs from y = 9 to y = 10 and covers row 9 alone, because the bottom edge
             // is outside.
             Point band[] = {{3, 9}, {29, 9}, {29, 10}, {3, 10}};
             HRgn rgn = CreatePolygonRgn(band, 4, WINDING);
             dc.FillRgn(rgn, checker);
             DeleteObject(rgn);
             DeleteObject(checker);
             DeleteObject(bits);
         }},
        {"framed region", [](Dc& dc) {
             HRgn a = CreateEllipticRgn(2, 2, 30, 30);
             dc.FrameRgn(a, GetStockBrush(GRAY_BRUSH), 3, 2);
             DeleteObject(a);
         }},
    };
    // These three modes undo themselves. With d for the destination and p for the pen, (d ^ p) ^ p
    // is d, the inverted form cancels in the same way, and R2_NOT inverts twice.
    for (int32 mode : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
        for (const Case& c : cases) {
            for (int wide = 0; wide < 2; ++wide) {
                const QImage before = Noise(32, 32);
                QImage img = before.copy();
                Dc dc(&img);
                HPen pen = dc.CreatePen(PS_SOLID, wide ? 5 : 1, Rgb(200, 30, 90));
                HBrush brush = dc.CreateSolidBrush(Rgb(10, 220, 40));
                dc.SelectObject(pen);
                dc.SelectObject(brush);
                dc.SetROP2(mode);
                c.draw(dc);
                // Without this check a shape that draws nothing would pass the comparison after
                // the second call.
                EXPECT_NE(img, before) << c.name << " drew nothing";
                c.draw(dc);
                EXPECT_EQ(img, before) << c.name << " mode " << mode << " wide " << wide;
                // The stock objects take the place of the pen and brush, which could not be
                // deleted while selected. Checking the deletions also shows that drawing leaves no
                // other hold on them.
                dc.SelectObject(GetStockPen(BLACK_PEN));
                dc.SelectObject(GetStockBrush(WHITE_BRUSH));
                EXPECT_TRUE(DeleteObject(pen));
                EXPECT_TRUE(DeleteObject(brush));
            }
        }
    }
}

TEST(DcRules, MixModesCombinePenAndDestination)
{
    // The bytes differ enough to tell the modes apart. For red, 0xF0 and 0x3C give 0xCC by
    // exclusive-or, 0x30 by and, 0xFC by or. Where the expected value uses ~, the mask clears the
    // top byte, which a ColorRef keeps at 0.
    const ColorRef dst = Rgb(0xF0, 0x0F, 0x55), pen = Rgb(0x3C, 0xC3, 0xFF);
    struct Case {
        int32 mode;
        ColorRef expected;
    } cases[] = {
        {R2_COPYPEN, pen},
        {R2_XORPEN, dst ^ pen},
        {R2_NOTXORPEN, ~(dst ^ pen) & 0xFFFFFF},
        {R2_MASKPEN, dst & pen},
        {R2_MERGEPEN, dst | pen},
        {R2_NOT, ~dst & 0xFFFFFF},
        {R2_NOP, dst},
        {R2_BLACK, 0},
        {R2_WHITE, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        QImage img = Blank(4, 4, ToQRgb(dst));
        Dc dc(&img);
        HPen p = dc.CreatePen(PS_SOLID, 1, pen);
        dc.SelectObject(p);
        dc.SetROP2(c.mode);
        dc.MoveTo(0, 1);
        // The end point x = 4 is just off the image, so leaving out the last pixel still covers
        // the whole row. The row below must keep the destination colour.
        dc.LineTo(4, 1);
        EXPECT_EQ(At(img, 2, 1), c.expected) << "mode " << c.mode;
        EXPECT_EQ(At(img, 2, 2), dst);
        dc.SelectObject(GetStockPen(BLACK_PEN));
        DeleteObject(p);
    }
}

TEST(DcRules, MonochromePatternsTakeTheContextColoursAndAlignToTheDevice)
{
    // Rows: a 1 bit takes the background colour, a 0 bit the text colour.
    const uint8 rows[16] = {0x80, 0, 0x7F, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    HBitmap bits = CreateBitmap(8, 8, 1, 1, rows);
    ASSERT_TRUE(bits);
    QImage img = Blank(24, 24);
    Dc dc(&img);
    HBrush brush = dc.CreatePatternBrush(bits);
    DeleteObject(bits); // the brush keeps its own copy
    dc.SetTextColor(kRed);
    dc.SetBkColor(kBlue);
    // The logical origin moves; the pattern stays on the device's pixel grid.
    dc.SetViewportOrg(3, 5);
    // With the origin at (3, 5) this logical rectangle is exactly the device area 0 to 24.
    dc.FillRect(Rect{-3, -5, 21, 19}, brush);
    EXPECT_EQ(At(img, 0, 0), kBlue);  // bit 1 of row 0
    EXPECT_EQ(At(img, 1, 0), kRed);   // bit 0
    EXPECT_EQ(At(img, 8, 0), kBlue);  // repeats every 8 pixels
    EXPECT_EQ(At(img, 0, 1), kRed);   // row 1 is 0x7F
    EXPECT_EQ(At(img, 1, 1), kBlue);
    // Column 16 and row 9 fall on column 0 and row 1 of the pattern. The row is 0x7F, whose
    // leftmost bit is 0, hence the text colour. A pattern tied to the moved origin would land
    // differently.
    EXPECT_EQ(At(img, 16, 9), kRed);
    EXPECT_EQ(At(img, 17, 9), kBlue);
    EXPECT_EQ(At(img, 1, 8), kRed);
    DeleteObject(brush);
}

TEST(DcRules, HatchGapsShowOnlyInOpaqueMode)
{
    QImage img = Blank(8, 8, 0xFF00FF00u);
    Dc dc(&img);
    HBrush hatch = dc.CreateHatchBrush(HS_HORIZONTAL, kRed);
    dc.SetBkColor(kBlue);
    dc.SetBkMode(TRANSPARENT);
    dc.FillRect(Rect{0, 0, 8, 4}, hatch);
    dc.SetBkMode(OPAQUE);
    dc.FillRect(Rect{0, 4, 8, 8}, hatch);
    // The hatch line lies on row 3 of the pattern; rows 0 and 4 are gaps. The first gap keeps the
    // green surface, the second is filled with the background colour set on the context.
    EXPECT_EQ(At(img, 0, 3), kRed);
    EXPECT_EQ(At(img, 0, 0), Rgb(0, 255, 0));
    EXPECT_EQ(At(img, 0, 4), kBlue);
    DeleteObject(hatch);
}

TEST(DcRules, DashedPenGapsUseTheBackgroundInOpaqueMode)
{
    QImage img = Blank(40, 4, 0xFF00FF00u);
    Dc dc(&img);
    HPen dash = dc.CreatePen(PS_DASH, 0, kRed);
    dc.SelectObject(dash);
    // The two lines differ only in the background mode. Both start the dash pattern at x = 0, so x
    // = 20 falls in the same gap on either row.
    dc.SetBkColor(kBlue);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 1);
    dc.LineTo(40, 1);
    dc.SetBkMode(OPAQUE);
    dc.MoveTo(0, 2);
    dc.LineTo(40, 2);
    EXPECT_EQ(At(img, 0, 1), kRed);
    EXPECT_EQ(At(img, 20, 1), Rgb(0, 255, 0)); // in the first gap
    EXPECT_EQ(At(img, 20, 2), kBlue);
    EXPECT_EQ(At(img, 25, 2), kRed); // the second dash
    dc.SelectObject(GetStockPen(BLACK_PEN));
    DeleteObject(dash);
}

TEST(DcPaths, AlternateBandFillLeavesItsHole)
{
    for (int32 mode : {ALTERNATE, WINDING}) {
        QImage img = Blank(24, 24);
        Dc dc(&img);
        dc.SelectObject(GetStockBrush(BLACK_BRUSH));
        // ALTERNATE is not set, so its round also checks that it is the default of a new context.
        if (mode == WINDING) dc.SetPolyFillMode(WINDING);
        EXPECT_EQ(dc.GetPolyFillMode(), mode);
        dc.BeginPath();
        dc.Rectangle(0, 0, 20, 20);
        dc.Rectangle(5, 5, 15, 15);
        EXPECT_EQ(At(img, 2, 2), kWhite); // nothing is drawn while a path is open
        dc.EndPath();
        EXPECT_TRUE(dc.FillPath());
        EXPECT_EQ(At(img, 2, 2), kBlack);
        // The point lies in both rectangles. Alternate filling counts two crossings, an even
        // number, and leaves it out. Both outlines turn the same way, so winding gives 2, which is
        // not zero, and fills it.
        EXPECT_EQ(At(img, 10, 10), mode == ALTERNATE ? kWhite : kBlack);
        EXPECT_FALSE(dc.FillPath()); // the path was used up
    }
}

TEST(DcPaths, FlattenGetPathAndRegion)
{
    QImage img = Blank(40, 40);
    Dc dc(&img);
    dc.SetViewportOrg(10, 0);
    dc.BeginPath();
    dc.MoveTo(0, 0);
    Point bez[] = {{0, 20}, {20, 20}, {20, 0}};
    // The curve starts at the current position, so three more points complete it. With the MoveTo
    // the path holds four, the count GetPath returns.
    dc.PolyBezierTo(bez, 3);
    dc.CloseFigure();
    dc.EndPath();
    std::vector<Point> pts;
    std::vector<uint8> kinds;
    ASSERT_EQ(dc.GetPath(pts, kinds), 4);
    EXPECT_EQ(kinds[0], PT_MOVETO);
    EXPECT_EQ(kinds[1], PT_BEZIERTO);
    EXPECT_EQ(pts[3], (Point{20, 0})); // logical units
    ASSERT_TRUE(dc.FlattenPath());
    ASSERT_GT(dc.GetPath(pts, kinds), 4);
    // The closing flag is a bit added to the kind of a figure's last point, so it has to be masked
    // off before the kinds are compared.
    for (size_t i = 1; i < kinds.size(); ++i) EXPECT_EQ(kinds[i] & ~PT_CLOSEFIGURE, PT_LINETO);
    EXPECT_TRUE(kinds.back() & PT_CLOSEFIGURE);
    HRgn rgn = dc.PathToRegion();
    ASSERT_TRUE(rgn);
    // Device (20, 10) is logical (10, 10). The middle of the curve is at logical (10, 15), below
    // that point, so it is inside. Device (5, 10) is logical (-5, 10), left of the shape.
    EXPECT_TRUE(PtInRegion(rgn, 20, 10));  // device units: moved by the viewport origin
    EXPECT_FALSE(PtInRegion(rgn, 5, 10));
    // PathToRegion used up the path; -1 means there is none, as opposed to an empty one.
    EXPECT_EQ(dc.GetPath(pts, kinds), -1);
    DeleteObject(rgn);
}

TEST(DcObjects, SelectionReturnsThePreviousObjectAndDescriptionsReadBack)
{
    QImage img = Blank(4, 4);
    Dc dc(&img);
    HPen pen = dc.CreatePen(PS_DOT, 3, kRed);
    // The pen handed back is the one to select again later, so that the new pen can be released.
    HPen first = dc.SelectObject(pen);
    EXPECT_EQ(first, GetStockPen(BLACK_PEN));
    EXPECT_EQ(dc.CurrentPen(), pen);
    LogPen lp;
    ASSERT_TRUE(GetObject(pen, lp));
    EXPECT_EQ(lp, (LogPen{PS_DOT, 3, kRed}));
    LogBrush lb;
    ASSERT_TRUE(GetObject(dc.CurrentBrush(), lb));
    EXPECT_EQ(lb.style, BS_SOLID);
    EXPECT_EQ(lb.color, kWhite);

    EXPECT_FALSE(DeleteObject(pen)); // still selected
    EXPECT_FALSE(DeleteObject(GetStockPen(BLACK_PEN)));
    // Counts objects made through this context that are still alive. The refused deletions just
    // before must not lower it, and stock objects are not part of it.
    EXPECT_EQ(dc.LiveObjectCount(), 1);
    EXPECT_EQ(dc.SelectObject(first), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(dc.LiveObjectCount(), 0);
    // A stale handle finds nothing and changes nothing.
    EXPECT_FALSE(dc.SelectObject(pen));
    // Selecting a deleted pen gives an empty handle, and the context keeps drawing with what it
    // had.
    EXPECT_EQ(dc.CurrentPen(), first);
    EXPECT_FALSE(GetObject(pen, lp));
    EXPECT_FALSE(DeleteObject(pen));
    // Objects of another context are not counted here.
    Dc other(&img);
    HBrush b = other.CreateSolidBrush(kRed);
    EXPECT_EQ(dc.LiveObjectCount(), 0);
    EXPECT_EQ(other.LiveObjectCount(), 1);
    DeleteObject(b);

    LogFont lf;
    lf.height = -12;
    lf.weight = FW_BOLD;
    std::strcpy(lf.faceName, "Arial");
    HFont font = dc.CreateFontIndirect(lf);
    LogFont back;
    ASSERT_TRUE(GetObject(font, back));
    // The whole description is compared, so the fields left at their defaults must come back as
    // well.
    EXPECT_EQ(back, lf);
    DeleteObject(font);
}

TEST(DcObjects, RefusesBadDescriptions)
{
    EXPECT_FALSE(CreatePen(15, 1, 0));
    // The hatch styles run from 0 to 5, so 6 is the first number past them.
    EXPECT_FALSE(CreateHatchBrush(6, 0));
    // A pattern brush needs a bitmap, which this description has no way to give.
    EXPECT_FALSE(CreateBrushIndirect(LogBrush{BS_PATTERN, 0, 0}));
    EXPECT_FALSE(CreateBitmap(0, 5, 1, 1, nullptr));
    // 2^20 by 2^20 pixels of 4 bytes are 2^42 bytes. The size has to be refused by calculation; in
    // 32 bits the product would wrap to 0.
    EXPECT_FALSE(CreateBitmap(1 << 20, 1 << 20, 1, 32, nullptr));
    EXPECT_FALSE(CreatePatternBrush(HBitmap{}));
}

TEST(DcState, SaveAndRestoreBringBackObjectsModesOriginsAndClip)
{
    QImage img = Blank(20, 20);
    Dc dc(&img);
    HBrush red = dc.CreateSolidBrush(kRed);
    // SaveDC returns the level it made. That number stays valid while deeper levels are added, so
    // one RestoreDC can go back past several.
    const int32 level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    dc.SelectObject(red);
    dc.SetROP2(R2_XORPEN);
    dc.SetTextColor(kBlue);
    dc.SetWindowOrg(5, 5);
    dc.IntersectClipRect(5, 5, 10, 10);
    dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    EXPECT_TRUE(dc.RestoreDC(level)); // drops both levels
    EXPECT_EQ(dc.CurrentBrush(), GetStockBrush(WHITE_BRUSH));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    // The window origin is back at (0, 0), and with it logical and device coordinates agree again.
    EXPECT_EQ(dc.GetWindowOrg(), (Point{}));
    EXPECT_EQ(dc.GetClipRgn(CreateRectRgn(0, 0, 0, 0)), 0);
    // A negative number counts back from the latest save. Both levels are gone, so there is
    // nothing to return to.
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_TRUE(DeleteObject(red)); // restoring selected it out
}

TEST(DcState, ClippingAndOriginsDecideWhereDrawingLands)
{
    QImage img = Blank(20, 20);
    Dc dc(&img);
    dc.SetWindowOrg(10, 0); // logical (10, 0) is device (0, 0)
    dc.SetViewportOrg(2, 3); // ... now device (2, 3)
    // Device is logical minus window origin plus viewport origin: 10 - 10 + 2 = 2 and 0 - 0 + 3 =
    // 3. DPtoLP runs the same sum backwards.
    EXPECT_EQ(dc.LPtoDP(Point{10, 0}), (Point{2, 3}));
    EXPECT_EQ(dc.DPtoLP(Point{2, 3}), (Point{10, 0}));
    dc.IntersectClipRect(10, 0, 14, 4); // device (2, 3)-(6, 7)
    // The rectangle covers the whole image in device units, so the clip alone decides which pixels
    // turn black.
    dc.FillRect(Rect{0, -10, 30, 30}, GetStockBrush(BLACK_BRUSH));
    EXPECT_EQ(At(img, 2, 3), kBlack);
    EXPECT_EQ(At(img, 5, 6), kBlack);
    EXPECT_EQ(At(img, 6, 6), kWhite);
    EXPECT_EQ(At(img, 1, 3), kWhite);
    Rect box;
    EXPECT_EQ(dc.GetClipBox(box), SIMPLEREGION);
    // The clip is tested on device pixels, but the box is returned in logical units, the same
    // numbers that were passed in.
    EXPECT_EQ(box, (Rect{10, 0, 14, 4}));
    // Logical (9, 0) is device (1, 3), which exists on the image but lies one pixel left of the
    // clip.
    EXPECT_EQ(dc.GetPixel(9, 0), CLR_INVALID); // outside the clip
    EXPECT_EQ(dc.GetPixel(10, 0), kBlack);

    // Extents scale under MM_ANISOTROPIC.
    Dc scaled(&img);
    img.fill(0xFFFFFFFFu);
    scaled.SetMapMode(MM_ANISOTROPIC);
    scaled.SetWindowExt(1, 1);
    scaled.SetViewportExt(2, 2);
    // One logical unit is two pixels here, so 1 to 3 becomes device 2 to 6, the right and bottom
    // edges left out.
    scaled.FillRect(Rect{1, 1, 3, 3}, GetStockBrush(BLACK_BRUSH));
    EXPECT_EQ(At(img, 2, 2), kBlack);
    EXPECT_EQ(At(img, 5, 5), kBlack);
    EXPECT_EQ(At(img, 6, 6), kWhite);
    EXPECT_EQ(At(img, 1, 1), kWhite);
}

TEST(DcRegions, CombineOffsetHitTestAndFrame)
{
    HRgn a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int32 mode;
        Point in, out;
        int32 kind;
    } cases[] = {
        {RGN_AND, {7, 7}, {2, 2}, SIMPLEREGION},
        {RGN_OR, {12, 12}, {12, 2}, COMPLEXREGION},
        {RGN_XOR, {2, 2}, {7, 7}, COMPLEXREGION},
        {RGN_DIFF, {2, 2}, {12, 12}, COMPLEXREGION},
    };
    for (const Case& c : cases) {
        // The region kind depends on the shape of the result. The overlap, 5 to 10 both ways, is
        // one rectangle. The union, the exclusive-or and the difference have steps or gaps and are
        // complex.
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(out, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(out, c.out.x, c.out.y)) << c.mode;
    }
    EXPECT_FALSE(PtInRegion(a, 10, 5)); // the right edge is outside
    // Moves a itself, so this has to come after the combinations, which rely on its place at 0 to
    // 10.
    EXPECT_EQ(OffsetRgn(a, 100, 0), SIMPLEREGION);
    Rect box;
    GetRgnBox(a, box);
    EXPECT_EQ(box, (Rect{100, 0, 110, 10}));
    // An empty handle is no region with nothing in it: the call fails instead of copying a.
    EXPECT_EQ(CombineRgn(out, a, HRgn{}, RGN_OR), RGN_ERROR);

    // A polygon region fills like a polygon; a frame lies inside the region's edge.
    Point tri[] = {{0, 0}, {10, 0}, {0, 10}};
    // The long side follows x + y = 10. The point (4, 4) sums to 8 and is inside, (6, 6) sums to
    // 12 and is not.
    HRgn t = CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(t, 0, 0));
    EXPECT_TRUE(PtInRegion(t, 4, 4));
    EXPECT_FALSE(PtInRegion(t, 6, 6));
    EXPECT_FALSE(PtInRegion(t, 10, 0));
    QImage img = Blank(12, 12);
    Dc dc(&img);
    HRgn sq = CreateRectRgn(1, 1, 11, 11);
    // The frame is 2 pixels thick on the left and right and 1 on the top and bottom. For this
    // square it takes columns 1, 2, 9 and 10 and rows 1 and 10.
    dc.FrameRgn(sq, GetStockBrush(BLACK_BRUSH), 2, 1);
    EXPECT_EQ(At(img, 1, 5), kBlack);
    EXPECT_EQ(At(img, 2, 5), kBlack);
    EXPECT_EQ(At(img, 3, 5), kWhite);
    EXPECT_EQ(At(img, 5, 1), kBlack);
    EXPECT_EQ(At(img, 5, 2), kWhite);
    EXPECT_EQ(At(img, 10, 10), kBlack);
    EXPECT_EQ(At(img, 11, 11), kWhite);
    for (HRgn r : {a, b, out, t, sq}) EXPECT_TRUE(DeleteObject(r));
}

TEST(DcText, UpdateCpAdvancesTheCurrentPositionByTheExtent)
{
    QImage img = Blank(200, 40);
    Dc dc(&img);
    LogFont lf;
    lf.height = -14;
    std::strcpy(lf.faceName, "Arial");
    HFont font = dc.CreateFontIndirect(lf);
    dc.SelectObject(font);
    Size ext;
    ASSERT_TRUE(dc.GetTextExtentPoint("Label", 5, ext));
    EXPECT_GT(ext.cx, 10);
    // With TA_UPDATECP the text starts at the current position and the coordinates given to
    // TextOut are ignored, which is why they can be 0 here. The position is on the baseline, y =
    // 30.
    dc.SetTextAlign(TA_BASELINE | TA_UPDATECP);
    dc.MoveTo(10, 30);
    EXPECT_TRUE(dc.TextOut(0, 0, "Label", 5));
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{10 + ext.cx, 30}));
    // Something was drawn above the baseline and nothing below the descent.
    bool ink = false;
    for (int y = 15; y < 30; ++y)
        for (int x = 10; x < 10 + ext.cx; ++x) ink |= At(img, x, y) != kWhite;
    EXPECT_TRUE(ink);
    // Right alignment moves the position back.
    dc.SetTextAlign(TA_RIGHT | TA_UPDATECP);
    dc.TextOut(0, 0, "Label", 5);
    // Right-aligned text ends at the current position, 10 plus the extent. The move to its start
    // takes the extent off again and returns to 10.
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{10, 30}));
    dc.SelectObject(GetStockFont(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(DcText, HeightsNegativeEmPositiveCell)
{
    QImage img = Blank(4, 4);
    Dc dc(&img);
    LogFont lf;
    std::strcpy(lf.faceName, "Times New Roman");
    lf.height = 40;
    HFont cell = dc.CreateFontIndirect(lf);
    lf.height = -40;
    HFont em = dc.CreateFontIndirect(lf);
    TextMetric tm;
    dc.SelectObject(cell);
    dc.GetTextMetrics(tm);
    // A positive height asks for the whole cell, ascent plus descent. The tolerance of one pixel
    // allows for rounding when a size is fitted to a font.
    EXPECT_NEAR(tm.height, 40, 1);
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    dc.SelectObject(em);
    dc.GetTextMetrics(tm);
    // A negative height asks for the em, which is the cell without the internal leading. The same
    // number therefore gives a taller font than the positive one.
    EXPECT_NEAR(tm.height - tm.internalLeading, 40, 1);
    EXPECT_GT(tm.height, 40);
    dc.SelectObject(GetStockFont(SYSTEM_FONT));
    DeleteObject(cell);
    DeleteObject(em);
}

TEST(DcText, OpaqueBackgroundAndEscapement)
{
    QImage img = Blank(60, 60);
    Dc dc(&img);
    LogFont lf;
    lf.height = -16;
    // Escapement counts tenths of a degree counter-clockwise, so 900 is a quarter turn. What lies
    // below the top of upright text then lies to the right of x = 30.
    lf.escapement = 900; // upwards
    std::strcpy(lf.faceName, "Arial");
    HFont up = dc.CreateFontIndirect(lf);
    dc.SelectObject(up);
    dc.SetBkColor(kBlue);
    dc.SetBkMode(OPAQUE);
    Size ext;
    dc.GetTextExtentPoint("MM", 2, ext);
    dc.TextOut(30, 50, "MM", 2);
    // The text cell runs upwards from (30, 50): its background is below x = 30 + ascent.
    EXPECT_NE(At(img, 32, 50 - ext.cx + 2), kWhite);
    EXPECT_EQ(At(img, 32, 52), kWhite);
    EXPECT_EQ(At(img, 20, 45), kWhite);
    dc.SelectObject(GetStockFont(SYSTEM_FONT));
    DeleteObject(up);
}

TEST(DcBlits, RasterOperationsAndMonochromeConversion)
{
    QImage srcImg = Blank(4, 1);
    srcImg.setPixel(0, 0, 0xFF000000u);
    srcImg.setPixel(1, 0, 0xFFFF0000u);
    Dc src(&srcImg);
    // The colour has mixed bits in each channel, so the operations give different results. Red
    // with SRCINVERT gives (0xAA, 0xAA, 0x0F), with MERGEPAINT (0x55, 0xFF, 0xFF).
    const ColorRef d = Rgb(0x55, 0xAA, 0x0F);
    struct Case {
        uint32 rop;
        std::function<ColorRef(ColorRef, ColorRef)> f;
    } cases[] = {
        {SRCCOPY, [](ColorRef s, ColorRef) { return s; }},
        {SRCAND, [](ColorRef s, ColorRef t) { return s & t; }},
        {SRCINVERT, [](ColorRef s, ColorRef t) { return s ^ t; }},
        {SRCPAINT, [](ColorRef s, ColorRef t) { return s | t; }},
        {MERGEPAINT, [](ColorRef s, ColorRef t) { return (~s | t) & 0xFFFFFF; }},
        {DSXN, [](ColorRef s, ColorRef t) { return ~(s ^ t) & 0xFFFFFF; }},
    };
    for (const Case& c : cases) {
        QImage img = Blank(4, 1, ToQRgb(d));
        Dc dc(&img);
        ASSERT_TRUE(dc.BitBlt(0, 0, 4, 1, &src, 0, 0, c.rop));
        // Two source pixels are enough: black has all bits clear, and red has one channel full and
        // two empty.
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(img, x, 0), c.f(At(srcImg, x, 0), d)) << std::hex << c.rop;
    }
    // Twice with SRCINVERT or DSXN restores.
    for (uint32 rop : {SRCINVERT, DSXN}) {
        const QImage before = Noise(8, 8);
        QImage img = before.copy();
        Dc dc(&img);
        QImage pic = Noise(3, 3);
        // Stretching 3 by 3 to 6 by 6 must pick the same source pixel for a given target pixel
        // both times and mix it in once; otherwise the second call would not cancel the first.
        dc.StretchDIBits(1, 1, 6, 6, 0, 0, 3, 3, pic, rop);
        EXPECT_NE(img, before);
        dc.StretchDIBits(1, 1, 6, 6, 0, 0, 3, 3, pic, rop);
        EXPECT_EQ(img, before);
    }

    // A monochrome bitmap's 0 bits come out in the text colour, its 1 bits in the background.
    auto mem = Dc::CreateCompatible();
    // The leftmost pixel is the highest bit: 0x40 starts with the bits 0 and 1, so the first pixel
    // is a 0 and the second a 1. The second byte pads the row to 16 bits.
    const uint8 bits[2] = {0x40, 0};
    HBitmap mono = CreateBitmap(2, 1, 1, 1, bits);
    // The bitmap that was selected before is kept, because it has to go back in before the
    // monochrome one can be deleted.
    HBitmap old = mem->SelectObject(mono);
    ASSERT_TRUE(old);
    QImage img = Blank(2, 1);
    Dc dc(&img);
    dc.SetTextColor(kRed);
    dc.SetBkColor(kBlue);
    dc.BitBlt(0, 0, 2, 1, mem.get(), 0, 0, SRCCOPY);
    EXPECT_EQ(At(img, 0, 0), kRed);
    EXPECT_EQ(At(img, 1, 0), kBlue);
    // And colour into monochrome: the source's background colour becomes white.
    src.SetBkColor(kBlack);
    // The choice depends on the background colour of the source context, not of the target. The
    // black pixel matches it and turns white; the red one does not and turns black.
    mem->BitBlt(0, 0, 2, 1, &src, 0, 0, SRCCOPY);
    EXPECT_EQ(mem->GetPixel(0, 0), kWhite);
    EXPECT_EQ(mem->GetPixel(1, 0), kBlack);
    EXPECT_FALSE(DeleteObject(mono)); // selected
    mem->SelectObject(old);
    EXPECT_TRUE(DeleteObject(mono));
}

TEST(DcBlits, StretchAndPatBlt)
{
    QImage pic(2, 2, QImage::Format_RGB32);
    pic.setPixel(0, 0, 0xFFFF0000u);
    pic.setPixel(1, 0, 0xFF00FF00u);
    pic.setPixel(0, 1, 0xFF0000FFu);
    pic.setPixel(1, 1, 0xFF000000u);
    QImage img = Blank(8, 8);
    Dc dc(&img);
    // Each source pixel becomes a block of 4 by 4. Pixels 3 and 4 lie on either side of the border
    // and hold pure colours, so nothing is blended.
    dc.StretchDIBits(0, 0, 8, 8, 0, 0, 2, 2, pic, SRCCOPY);
    EXPECT_EQ(At(img, 3, 3), kRed);
    EXPECT_EQ(At(img, 4, 3), Rgb(0, 255, 0));
    EXPECT_EQ(At(img, 3, 4), kBlue);
    EXPECT_EQ(At(img, 7, 7), kBlack);
    // Mirrored by a negative width.
    dc.StretchDIBits(8, 0, -8, 8, 0, 0, 2, 2, pic, SRCCOPY);
    // The target runs from x = 8 down to 0, so the first source column, red over blue, now fills
    // the right half.
    EXPECT_EQ(At(img, 7, 0), kRed);
    // Inverts what the mirrored picture left: red at the top right becomes cyan, and blue below it
    // becomes yellow, which the check at (4, 4) finds after the black square is drawn.
    dc.PatBlt(0, 0, 8, 8, DSTINVERT);
    EXPECT_EQ(At(img, 7, 0), Rgb(0, 255, 255));
    dc.PatBlt(0, 0, 4, 4, BLACKNESS);
    EXPECT_EQ(At(img, 3, 3), kBlack);
    EXPECT_EQ(At(img, 4, 4), Rgb(255, 255, 0));
    EXPECT_FALSE(dc.PatBlt(0, 0, 1, 1, SRCCOPY)); // reads a source
}

TEST(DcDevices, RecordingDeviceNotesCallsAndPrinterModeDrawsVectors)
{
    RecordingDevice screen(20, 20);
    {
        // The inner block ends the context before the notes and the image of the device are read.
        Dc dc(&screen);
        dc.Rectangle(2, 2, 8, 8);
        dc.MoveTo(0, 0);
        dc.LineTo(5, 0);
    }
    // MoveTo draws nothing and leaves no note, so three calls give two entries.
    ASSERT_EQ(screen.Notes().size(), 2u);
    EXPECT_EQ(screen.Notes()[0], "Rectangle 2 2 8 8");
    EXPECT_EQ(screen.Notes()[1], "LineTo 5 0");
    EXPECT_EQ(FromQRgb(screen.Image().pixel(2, 2)), kBlack);

    // The further arguments make the device a printer with 600 dots per inch, which the context
    // reports through IsPrinting and LOGPIXELSX.
    RecordingDevice printer(20, 20, true, 600);
    {
        Dc dc(&printer);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_FALSE(dc.IsRaster());
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
        HBrush red = dc.CreateSolidBrush(kRed);
        dc.SelectObject(red);
        dc.Rectangle(2, 2, 12, 12);
        dc.SetROP2(R2_NOTXORPEN); // on paper: black pen over white gives black
        dc.MoveTo(0, 15);
        dc.LineTo(10, 15);
        QImage pic(2, 1, QImage::Format_RGB32);
        pic.setPixel(0, 0, 0xFF0000FFu);
        pic.setPixel(1, 0, 0xFF00FF00u);
        dc.StretchDIBits(20, 0, -6, 4, 0, 0, 2, 1, pic, SRCCOPY); // mirrored into 14..19
        // Raw data is refused until the device allows it, and the refused bytes must not turn up
        // in PassedThrough later.
        EXPECT_FALSE(dc.PassThrough("%!", 2));
        printer.SetPassThrough(true);
        EXPECT_TRUE(dc.PassThrough("%!PS", 4));
        dc.SelectObject(GetStockBrush(WHITE_BRUSH));
        DeleteObject(red);
    }
    const QImage& out = printer.Image();
    EXPECT_EQ(FromQRgb(out.pixel(6, 6)), kRed);
    EXPECT_EQ(FromQRgb(out.pixel(5, 15)), kBlack);
    EXPECT_EQ(FromQRgb(out.pixel(15, 6)), kWhite);
    // The six pixels from 14 to 19 are shared by two source pixels in mirrored order: green takes
    // 14 to 16 and blue 17 to 19. Pixel 13 must stay untouched.
    EXPECT_EQ(FromQRgb(out.pixel(15, 1)), Rgb(0, 255, 0));
    EXPECT_EQ(FromQRgb(out.pixel(18, 1)), kBlue);
    EXPECT_EQ(FromQRgb(out.pixel(13, 1)), kWhite);
    EXPECT_EQ(printer.PassedThrough(), "%!PS");
}

// Shapes far larger than the surface (a zoomed-in view, a bad file) cost only what shows.
TEST(DcRules, HugeShapesDrawOnlyWhatShows)
{
    QImage img = Blank(16, 16);
    Dc dc(&img);
    HPen dots = dc.CreatePen(PS_DOT, 0, kRed);
    dc.SelectObject(dots);
    // The line begins a billion pixels to the left of the image. Visible dots must still alternate
    // with gaps, so the pattern has to be carried to the part that shows.
    dc.MoveTo(-1000000000, 3);
    dc.LineTo(1000000000, 3);
    EXPECT_NE(At(img, 5, 3), At(img, 8, 3)); // dots and gaps
    dc.SelectObject(GetStockPen(BLACK_PEN));
    // Of the outline only the bottom edge crosses the image; the other three are far outside. The
    // white brush covers the dotted line drawn before.
    dc.Rectangle(-1000000000, -1000000000, 1000000000, 10);
    EXPECT_EQ(At(img, 0, 9), kBlack); // the bottom edge, one pixel above 10
    EXPECT_EQ(At(img, 5, 5), kWhite);
    EXPECT_EQ(At(img, 5, 10), kWhite);
    Point far[] = {{-2000000000, -2000000000}, {2000000000, -2000000000},
                   {2000000000, 2000000000}, {-2000000000, 2000000000}};
    // A polygon region that tall is refused rather than built row by row.
    EXPECT_FALSE(CreatePolygonRgn(far, 4, WINDING));
    EXPECT_FALSE(CreateEllipticRgn(-2000000000, -2000000000, 2000000000, 2000000000));
    // As wide as the refused polygon but only 5000 rows high, so it is accepted: height is what
    // costs, width does not. Row 4999 is the last one inside.
    Point wide[] = {{-2000000000, 0}, {2000000000, 0}, {2000000000, 5000}, {-2000000000, 5000}};
    HRgn rgn = CreatePolygonRgn(wide, 4, WINDING);
    EXPECT_TRUE(PtInRegion(rgn, 123456789, 4999));
    DeleteObject(rgn);
    // The largest rectangle that int32 can describe is allowed, unlike the tall polygon and
    // ellipse, since a rectangle needs no rows worked out.
    rgn = CreateRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    EXPECT_TRUE(PtInRegion(rgn, 0, 0));
    dc.FillRgn(rgn, GetStockBrush(GRAY_BRUSH));
    EXPECT_EQ(At(img, 15, 15), Rgb(128, 128, 128));
    DeleteObject(rgn);
    QImage pic = Noise(2, 2);
    // Starting at -2000000000 with a size of 2147483647, the picture ends at 147483647, beyond the
    // image, so it covers all of it while nearly all of the stretch is outside.
    EXPECT_TRUE(dc.StretchDIBits(-2000000000, -2000000000, INT32_MAX, INT32_MAX, 0, 0, 2, 2, pic, SRCCOPY));
    // A pen two billion pixels wide (a file can ask for one) covers all it reaches, at once.
    HPen fat = dc.CreatePen(PS_SOLID, 2000000000, kRed);
    dc.SelectObject(fat);
    // The outline runs hundreds of thousands of pixels outside the image, but half the pen's width
    // is a billion pixels, so the stroke still reaches across it.
    dc.RoundRect(-300000, -200000, 300000, 200000, 40000, 40000);
    EXPECT_EQ(At(img, 8, 8), kRed);
    // Each join of such a pen was an arc of a billion pixels flattened into points: 400 of them
    // took longer than any test may.
    std::vector<Point> zigzag;
    // The points step 1000 to the right and swing between y = 0 and y = 1000, so there is a sharp
    // join at nearly every point.
    for (int32 i = 0; i < 400; ++i) zigzag.push_back({i * 1000, (i % 2) * 1000});
    dc.Polyline(zigzag.data(), int32(zigzag.size()));
    EXPECT_EQ(At(img, 0, 15), kRed);
    dc.SelectObject(GetStockPen(BLACK_PEN));
    DeleteObject(fat);
    DeleteObject(dots);
}

TEST(DcRules, PolyPolygonHolesAndArcDirections)
{
    Point squares[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
    // The counts split the one list of points into two squares of four. Both are listed in the
    // same direction, so the inner square has a winding number of 2 and is a hole only in
    // alternate mode.
    const int32 counts[] = {4, 4};
    for (int32 mode : {ALTERNATE, WINDING}) {
        QImage img = Blank(24, 24);
        Dc dc(&img);
        dc.SelectObject(GetStockPen(NULL_PEN));
        dc.SelectObject(GetStockBrush(BLACK_BRUSH));
        dc.SetPolyFillMode(mode);
        ASSERT_TRUE(dc.PolyPolygon(squares, counts, 2));
        EXPECT_EQ(At(img, 2, 2), kBlack);
        EXPECT_EQ(At(img, 10, 10), mode == ALTERNATE ? kWhite : kBlack);
    }

    // From the radial through the start point to the one through the end point:
    // counter-clockwise by default, the other way round with AD_CLOCKWISE.
    auto inked = [](const QImage& img, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(img, x, y) != kWhite) return true;
        return false;
    };
    for (int32 dir : {AD_COUNTERCLOCKWISE, AD_CLOCKWISE}) {
        QImage img = Blank(24, 24);
        Dc dc(&img);
        dc.SetArcDirection(dir);
        // The ellipse covers pixels 0 to 20 with its centre at (10, 10). Counter-clockwise from
        // the right to the top is one quarter; clockwise covers the other three, so the checked
        // quarters swap.
        dc.Arc(0, 0, 21, 21, 20, 10, 10, 0); // start at the right, end at the top
        const bool ccw = dir == AD_COUNTERCLOCKWISE;
        EXPECT_EQ(inked(img, 14, 0, 21, 7), ccw) << dir;       // the top-right quarter
        EXPECT_EQ(inked(img, 0, 14, 7, 21), !ccw) << dir;      // bottom left
        EXPECT_EQ(inked(img, 14, 14, 21, 21), !ccw) << dir;    // bottom right
    }
    QImage img = Blank(24, 24);
    Dc dc(&img);
    dc.SelectObject(GetStockBrush(GRAY_BRUSH));
    dc.Chord(0, 0, 21, 21, 20, 10, 10, 0);
    // The chord runs from (20, 10) to (10, 0), along y = x - 10. At x = 17 it is at y = 7, so (17,
    // 5) lies beyond it, and (8, 8) lies on the side of the centre.
    EXPECT_EQ(At(img, 17, 5), Rgb(128, 128, 128)); // inside the segment beyond the chord
    EXPECT_EQ(At(img, 8, 8), kWhite);              // the centre side of the chord
}

// A printer's painter keeps its clip and colours between drawing calls: each call must still
// draw with the clip and colours the context holds at that moment.
TEST(DcPrinterState, EachCallDrawsWithTheClipAndColoursOfItsMoment)
{
    constexpr ColorRef kGreen = Rgb(0, 255, 0);
    RecordingDevice printer(40, 20, true, 96);
    {
        Dc dc(&printer);
        const HBrush red = dc.CreateSolidBrush(kRed);
        const HBrush blue = dc.CreateSolidBrush(kBlue);
        const HBrush black = dc.CreateSolidBrush(kBlack);
        const HRgn left = CreateRectRgn(0, 0, 20, 20);
        const HRgn right = CreateRectRgn(20, 0, 40, 20);
        dc.SelectClipRgn(left);
        dc.FillRect({0, 0, 40, 20}, red);
        // From here the clip alternates between the halves and colours change in between. A
        // painter still holding an earlier clip would put paint in the wrong half, where the
        // checks below would find it.
        dc.SelectClipRgn(right);
        dc.FillRect({0, 0, 40, 20}, blue);
        dc.SelectClipRgn(left);
        dc.SetTextColor(kGreen);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(12, 2, "WWWW", 4); // runs on into the right half, which the clip keeps out
        // An empty handle removes the clip altogether, so the black strip in rows 18 and 19 must
        // reach across both halves.
        dc.SelectClipRgn(HRgn{});
        dc.FillRect({0, 18, 40, 20}, black);
        dc.SelectClipRgn(left);
        // The same clip as earlier, but set again after there was none. Rows 16 and 17 turn red on
        // the left and keep their blue on the right.
        dc.FillRect({0, 16, 40, 18}, red);
        for (HGdiObj o : {HGdiObj(red), HGdiObj(blue), HGdiObj(black), HGdiObj(left), HGdiObj(right)}) DeleteObject(o);
    }
    const QImage& out = printer.Image();
    auto at = [&](int x, int y) { return FromQRgb(out.pixel(x, y)); };
    EXPECT_EQ(at(2, 10), kRed);
    EXPECT_EQ(at(38, 10), kBlue);
    int greenLeft = 0, greenRight = 0;
    // Stops above row 16, since the rows below are painted over after the text. Only pure green
    // counts, so blended edges of the letters are passed over.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x)
            if (at(x, y) == kGreen) ++(x < 20 ? greenLeft : greenRight);
    EXPECT_GT(greenLeft, 0) << "the text in its own colour";
    EXPECT_EQ(greenRight, 0) << "and inside the clip";
    EXPECT_EQ(at(2, 19), kBlack) << "no clip: across the page";
    EXPECT_EQ(at(38, 19), kBlack);
    EXPECT_EQ(at(2, 17), kRed) << "the left clip again";
    EXPECT_EQ(at(38, 17), kBlue);
}

// A solid brush mixes each row of a rectangle of the region as one span; a pattern brush goes
// pixel by pixel. A pattern of one colour must leave the same pixels as the solid brush of that
// colour, under every mix mode, cut by a clip with a hole and by the surface's edges, for
// regions, shapes and rectangles.
TEST(DcRules, SolidFillsGiveThePixelsOfThePixelByPixelMix)
{
    const uint8 zeros[16] = {}; // every bit 0: the text colour
    const HBitmap plain = CreateBitmap(8, 8, 1, 1, zeros);
    const ColorRef colour = Rgb(0x3C, 0xC3, 0x5A);
    // Draws the whole scene on a fresh copy of the noise and returns the image, so two results can
    // differ only through the kind of brush.
    auto draw = [&](int32 mode, bool solid) {
        QImage img = Noise(41, 29);
        Dc dc(&img);
        dc.SetTextColor(colour);
        dc.SetBkColor(kWhite);
        dc.SetROP2(mode);
        // The pattern has no 1 bits, so it gives the text colour everywhere. The white background
        // colour must never appear.
        const HBrush brush = solid ? dc.CreateSolidBrush(colour) : dc.CreatePatternBrush(plain);
        dc.SelectObject(brush);
        dc.SelectObject(GetStockPen(NULL_PEN));
        const HRgn clip = CreateRectRgn(2, 3, 38, 27), hole = CreateRectRgn(10, 9, 13, 21);
        // Takes a strip of 3 by 12 pixels out of the clip. Rows that cross it have to be filled in
        // two pieces.
        CombineRgn(clip, clip, hole, RGN_DIFF);
        dc.SelectClipRgn(clip);
        // The corners lie left of the image and below it, and two of the sides are slanted, so
        // spans start and end at a different x from row to row.
        const Point triangle[3] = {{-5, 2}, {30, 8}, {12, 40}};
        const HRgn turned = CreatePolygonRgn(triangle, 3, WINDING);
        const HRgn over = CreateRectRgn(25, -4, 50, 13); // past the top and right edges
        // A region of one pixel, the shortest span there can be.
        const HRgn dot = CreateRectRgn(33, 20, 34, 21);
        for (HRgn r : {turned, over, dot}) dc.FillRgn(r, brush);
        dc.Ellipse(-3, 14, 21, 33);
        dc.Rectangle(30, 22, 31, 40); // one column, off the bottom
        for (HGdiObj o : {HGdiObj(clip), HGdiObj(hole), HGdiObj(turned), HGdiObj(over), HGdiObj(dot)})
            DeleteObject(o);
        dc.SelectObject(GetStockBrush(WHITE_BRUSH));
        DeleteObject(brush);
        return img;
    };
    // The mix modes are consecutive numbers from R2_BLACK to R2_WHITE, 16 in all, so the loop
    // needs no list.
    for (int32 mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        SCOPED_TRACE(mode);
        const QImage solid = draw(mode, true);
        EXPECT_EQ(solid, draw(mode, false));
        if (mode != R2_NOP) {
            // Two images that were both left alone would also be equal. R2_NOP is excluded because
            // it is meant to change nothing.
            EXPECT_NE(solid, Noise(41, 29)) << "the fill lands";
        }
    }
    DeleteObject(plain);
}

// Text drawn in a run keeps one painter: it must land as single calls land, also turned, clipped
// and with fills between the characters.
TEST(DcText, RunsDrawWhatSingleCallsDraw)
{
    auto draw = [](bool run) {
        QImage img = Blank(120, 60);
        Dc dc(&img);
        LogFont lf;
        lf.height = -14;
        std::strcpy(lf.faceName, "Arial");
        const HFont straight = dc.CreateFontIndirect(lf);
        lf.escapement = 900;
        const HFont up = dc.CreateFontIndirect(lf);
        const HBrush red = dc.CreateSolidBrush(kRed);
        dc.SetBkMode(TRANSPARENT);
        {
            // The optional lets one sequence of calls serve both cases: the run exists only if
            // asked for, and it ends with this block, before the fonts are deleted and the image
            // is returned.
            std::optional<Dc::TextRun> scope;
            if (run) scope.emplace(dc);
            dc.SelectObject(straight);
            dc.TextOut(4, 4, "A");
            // A fill in the middle of the run has to land between the two characters in the order
            // of the calls, and the text after it must still come out right.
            dc.FillRect({12, 2, 16, 40}, red);
            dc.TextOut(18, 4, "B");
            dc.SelectObject(up);
            dc.TextOut(40, 50, "C");
            // The text starts at x = 56 and the clip at x = 60, so the first letter is cut. The
            // clip changes while the run is open and must take effect at once.
            dc.IntersectClipRect(60, 0, 70, 60);
            dc.SelectObject(straight);
            dc.TextOut(56, 10, "WW");
            dc.SelectClipRgn(HRgn{});
            // Mode and background colour also change within the run, so the last letter must bring
            // its blue cell with it.
            dc.SetBkMode(OPAQUE);
            dc.SetBkColor(kBlue);
            dc.TextOut(80, 30, "D");
        }
        dc.SelectObject(GetStockFont(SYSTEM_FONT));
        for (HGdiObj o : {HGdiObj(straight), HGdiObj(up), HGdiObj(red)}) DeleteObject(o);
        return img;
    };
    const QImage single = draw(false);
    EXPECT_EQ(draw(true), single);
    EXPECT_NE(single, Blank(120, 60));
}

// Several texts drawn at once (one run of glyphs when the surface allows it) land as one TextOut
// a text does: characters above 127 and ones the face may lack among them, in every alignment,
// and the same again once the font knows its glyphs.
TEST(DcText, TextOutEachDrawsWhatOneCallEachDraws)
{
    // Besides plain letters there are bytes above 127, two that Windows-1252 leaves undefined, and
    // an empty text, which must neither fail nor shift the texts after it.
    const std::string_view texts[] = {"Ab9", "\x80\xE9\xDF", "\x81\x9D", "", "Z \xFF"};
    // One point for each text, matched by index, so both arrays must keep the same length.
    const Point points[] = {{4, 20}, {40, 20}, {80, 20}, {90, 20}, {100, 44}};
    // The casts give the list one element type. The alignment changes where a text lies around its
    // point, so an error in one of them cannot hide behind the others.
    for (const uint32 align : {uint32(TA_BOTTOM), uint32(TA_TOP), uint32(TA_BASELINE | TA_CENTER), uint32(TA_BOTTOM | TA_RIGHT)}) {
        SCOPED_TRACE(align);
        auto draw = [&](bool together, int times) {
            QImage img = Blank(140, 60);
            Dc dc(&img);
            LogFont lf;
            lf.height = -16;
            std::strcpy(lf.faceName, "Arial");
            const HFont font = dc.CreateFontIndirect(lf);
            const HFont old = dc.SelectObject(font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(align);
            // With two rounds the texts are drawn over themselves, and the second finds glyphs
            // already prepared by the first.
            for (int i = 0; i < times; ++i) {
                if (together) {
                    EXPECT_TRUE(dc.TextOutEach(points, texts, int32(std::size(texts))));
                } else {
                    for (size_t k = 0; k < std::size(texts); ++k)
                        EXPECT_TRUE(dc.TextOut(points[k].x, points[k].y, texts[k].data(), int32(texts[k].size())));
                }
            }
            dc.SelectObject(old);
            DeleteObject(font);
            return img;
        };
        const QImage single = draw(false, 1);
        EXPECT_NE(single, Blank(140, 60));
        // Two rounds are compared with two rounds of single calls, not with one, because drawing
        // smoothed edges twice can make them darker.
        EXPECT_EQ(draw(true, 1), single);
        EXPECT_EQ(draw(true, 2), draw(false, 2));
    }
}
