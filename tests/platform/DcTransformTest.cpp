// Mapping modes, world transforms, clip paths and ExtTextOut of the device context.
#include "platform/Dc.h"

#include "tests/platform/PixelBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace plat;

namespace {

QImage Blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    return img;
}

ColorRef At(const QImage& img, int x, int y) { return FromQRgb(img.pixel(x, y)); }

} // namespace

TEST(DcMapModes, FixedModesMeasureAnInchUpwards)
{
    // At 96 dots per inch one inch is 96 pixels, and y grows upwards.
    struct Case {
        int32 mode;
        int32 inch;
    } cases[] = {{MM_LOMETRIC, 254}, {MM_HIMETRIC, 2540}, {MM_LOENGLISH, 100}, {MM_HIENGLISH, 1000}, {MM_TWIPS, 1440}};
    for (const Case& c : cases) {
        QImage img = Blank(200, 200);
        Dc dc(&img, 96);
        EXPECT_EQ(dc.SetMapMode(c.mode), MM_TEXT);
        EXPECT_EQ(dc.LPtoDP(Point{c.inch, -c.inch}), (Point{96, 96})) << c.mode;
        EXPECT_EQ(dc.DPtoLP(Point{96, 96}).x, c.inch) << c.mode;
        // Their extents are fixed.
        const Size ext = dc.GetWindowExt();
        EXPECT_TRUE(dc.SetWindowExt(5, 5));
        EXPECT_EQ(dc.GetWindowExt(), ext);
    }
    QImage img = Blank(10, 10);
    Dc dc(&img);
    EXPECT_EQ(dc.SetMapMode(99), 0);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST(DcMapModes, IsotropicKeepsUnitsSquareAnisotropicDoesNot)
{
    QImage img = Blank(100, 100);
    Dc dc(&img);
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 50);
    EXPECT_EQ(dc.GetViewportExt(), (Size{50, 50})); // the larger unit came down to the smaller
    EXPECT_EQ(dc.LPtoDP(Point{100, 100}), (Point{50, 50}));

    dc.SetMapMode(MM_ANISOTROPIC); // keeps the extents it had
    EXPECT_EQ(dc.GetViewportExt(), (Size{50, 50}));
    dc.SetViewportExt(200, 50);
    EXPECT_EQ(dc.LPtoDP(Point{100, 100}), (Point{200, 50}));
    // Scaling the extents, and the refusals.
    EXPECT_TRUE(dc.ScaleWindowExt(1, 2, 1, 1));
    EXPECT_EQ(dc.GetWindowExt(), (Size{50, 100}));
    EXPECT_FALSE(dc.ScaleWindowExt(1, 0, 1, 1));
    EXPECT_FALSE(dc.ScaleViewportExt(0, 1, 1, 1));
    EXPECT_TRUE(dc.ScaleViewportExt(1, 2, 2, 1));
    EXPECT_EQ(dc.GetViewportExt(), (Size{100, 100}));
    // MM_TEXT puts both extents back to 1.
    dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(dc.GetWindowExt(), (Size{1, 1}));
    EXPECT_EQ(dc.LPtoDP(Point{7, 9}), (Point{7, 9}));
}

TEST(DcWorld, TransformsNeedTheAdvancedModeAndCombineInOrder)
{
    QImage img = Blank(60, 60);
    Dc dc(&img);
    EXPECT_FALSE(dc.SetWorldTransform(QTransform::fromScale(2, 2)));
    EXPECT_EQ(dc.SetGraphicsMode(GM_ADVANCED), GM_COMPATIBLE);
    EXPECT_FALSE(dc.SetWorldTransform(QTransform(0, 0, 0, 0, 1, 1))); // not invertible
    EXPECT_TRUE(dc.SetWorldTransform(QTransform::fromScale(2, 2)));
    // Left multiplication applies the new transform first, right multiplication after.
    EXPECT_TRUE(dc.ModifyWorldTransform(QTransform::fromTranslate(5, 0), MWT_LEFTMULTIPLY));
    EXPECT_EQ(dc.LPtoDP(Point{1, 1}), (Point{12, 2}));
    EXPECT_TRUE(dc.ModifyWorldTransform(QTransform::fromTranslate(5, 0), MWT_RIGHTMULTIPLY));
    EXPECT_EQ(dc.LPtoDP(Point{1, 1}), (Point{17, 2}));
    EXPECT_EQ(dc.DPtoLP(Point{17, 2}), (Point{1, 1}));
    // The world transform comes before the page mapping.
    dc.SetViewportOrg(3, 4);
    EXPECT_EQ(dc.LPtoDP(Point{1, 1}), (Point{20, 6}));
    EXPECT_EQ(dc.SetGraphicsMode(GM_COMPATIBLE), 0); // refused while a transform is set

    const int32 level = dc.SaveDC();
    dc.ModifyWorldTransform(QTransform(), MWT_IDENTITY);
    EXPECT_EQ(dc.LPtoDP(Point{1, 1}), (Point{4, 5}));
    dc.RestoreDC(level);
    EXPECT_EQ(dc.LPtoDP(Point{1, 1}), (Point{20, 6}));

    // Shapes follow it: the box (5, 5)-(16, 11) scaled by 2 is (10, 10)-(32, 22), and without a
    // pen the fill stops one pixel inside its right and bottom edges.
    dc.SetViewportOrg(0, 0);
    dc.SetWorldTransform(QTransform::fromScale(2, 2));
    dc.SelectObject(GetStockPen(NULL_PEN));
    dc.SelectObject(GetStockBrush(BLACK_BRUSH));
    dc.Rectangle(5, 5, 16, 11);
    EXPECT_EQ(pmltest::InkBox(img), (Rect{10, 10, 31, 21}));
}

TEST(DcWorld, TurningTransformsTurnShapesRegionsAndClips)
{
    // A quarter turn about the origin, then a move to the middle: logical x runs down the image.
    const QTransform turn = QTransform().rotate(90) * QTransform::fromTranslate(30, 30);
    auto draw = [&](const std::function<void(Dc&)>& f) {
        QImage img = Blank(60, 60);
        Dc dc(&img);
        dc.SetGraphicsMode(GM_ADVANCED);
        dc.SetWorldTransform(turn);
        dc.SelectObject(GetStockPen(NULL_PEN));
        dc.SelectObject(GetStockBrush(BLACK_BRUSH));
        f(dc);
        return pmltest::InkBox(img);
    };
    // A wide rectangle comes out tall.
    Rect r = draw([](Dc& dc) { dc.Rectangle(0, 0, 21, 7); });
    EXPECT_NEAR(r.Width(), 6, 1);
    EXPECT_NEAR(r.Height(), 20, 1);
    EXPECT_NEAR(r.top, 30, 1);
    EXPECT_LE(r.right, 31);
    // So does a wide ellipse, a filled rectangle and a clip rectangle.
    r = draw([](Dc& dc) { dc.Ellipse(-20, -5, 21, 6); });
    EXPECT_NEAR(r.Height(), 40, 2);
    EXPECT_NEAR(r.Width(), 10, 2);
    r = draw([](Dc& dc) { dc.FillRect(Rect{0, 0, 20, 6}, GetStockBrush(BLACK_BRUSH)); });
    EXPECT_EQ(r.Width(), 6);
    EXPECT_EQ(r.Height(), 20);
    r = draw([](Dc& dc) {
        dc.IntersectClipRect(0, 0, 20, 6);
        dc.ModifyWorldTransform(QTransform(), MWT_IDENTITY);
        dc.FillRect(Rect{0, 0, 60, 60}, GetStockBrush(BLACK_BRUSH));
    });
    EXPECT_EQ(r.Width(), 6);
    EXPECT_EQ(r.Height(), 20);
}

TEST(DcClip, SelectClipPathUsesThePathsArea)
{
    QImage img = Blank(30, 30);
    Dc dc(&img);
    dc.BeginPath();
    dc.Rectangle(5, 5, 15, 15);
    dc.EndPath();
    EXPECT_EQ(dc.SelectClipPath(RGN_COPY), SIMPLEREGION);
    EXPECT_FALSE(dc.InPath());
    dc.FillRect(Rect{0, 0, 30, 30}, GetStockBrush(BLACK_BRUSH));
    EXPECT_EQ(At(img, 6, 6), kBlack);
    EXPECT_EQ(At(img, 4, 6), kWhite);
    EXPECT_EQ(At(img, 20, 20), kWhite);
    EXPECT_EQ(dc.SelectClipPath(RGN_AND), RGN_ERROR); // no path left
}

TEST(DcText, ExtTextOutOpaqueRectangleClippingAndAdvances)
{
    QImage img = Blank(120, 40);
    Dc dc(&img);
    LogFont lf;
    lf.height = -20;
    std::strcpy(lf.faceName, "DejaVu Sans");
    HFont font = dc.CreateFontIndirect(lf);
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(Rgb(0, 0, 255));

    // The opaque rectangle is filled whatever the background mode; clipping keeps the glyphs in it.
    const Rect box{10, 5, 30, 35};
    dc.ExtTextOut(10, 5, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWWW", 5, nullptr);
    EXPECT_EQ(At(img, 10, 5), Rgb(0, 0, 255));
    EXPECT_EQ(At(img, 29, 34), Rgb(0, 0, 255));
    for (int y = 0; y < 40; ++y) EXPECT_EQ(At(img, 31, y), kWhite) << y;

    // Given advances place the characters and move the current position by their sum.
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(0, 0);
    const int32 dx[3] = {10, 12, 14};
    dc.ExtTextOut(0, 0, 0, nullptr, "iii", 3, dx);
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{36, 0}));
    dc.SetTextAlign(0);

    // Text that 1252 cannot hold still draws.
    img.fill(0xFFFFFFFFu);
    const char16_t zhe[] = {0x0416, 0x0416};
    dc.ExtTextOutW(40, 5, 0, nullptr, zhe, 2, nullptr);
    EXPECT_FALSE(pmltest::InkBox(img).IsEmpty());
    EXPECT_GE(pmltest::InkBox(img).left, 40);
    dc.SelectObject(GetStockFont(SYSTEM_FONT));
    DeleteObject(font);
}
