#include "platform/framework/FwSurface.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Paints its whole surface white with a black square at 10, 10 - 30, 30.
class SquareView : public FwSurfaceView {
public:
    void OnDraw(plat::Dc& dc) override
    {
        ++draws;
        const plat::HBrush white = plat::GetStockBrush(plat::WHITE_BRUSH);
        const plat::HBrush black = plat::GetStockBrush(plat::BLACK_BRUSH);
        dc.FillRect(Surface().ClientRect(), white);
        dc.FillRect({10, 10, 30, 30}, black);
    }
    int draws = 0;
};

QRgb PixelOnScreen(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y) & 0xFFFFFF; }

} // namespace

TEST(FwSurfaceView, DrawsOnceAndPaintsFromTheRetainedImage)
{
    SquareView view;
    view.resize(100, 80);
    view.show();
    EXPECT_EQ(PixelOnScreen(view, 15, 15), 0x000000u);
    EXPECT_EQ(PixelOnScreen(view, 30, 30), 0xFFFFFFu) << "the square leaves out its right and bottom edges";
    const int afterFirst = view.draws;
    EXPECT_EQ(afterFirst, 1);
    view.repaint();
    EXPECT_EQ(view.draws, afterFirst) << "a paint only copies the surface";

    // Feedback drawn outside a paint, twice in an inverting mix, leaves the pixels as they were.
    plat::Dc& dc = view.SurfaceDc();
    const QImage before = view.Surface().Image().copy();
    dc.SetROP2(plat::R2_NOTXORPEN);
    dc.SelectObject(plat::GetStockBrush(plat::NULL_BRUSH));
    dc.Rectangle(5, 5, 50, 40);
    EXPECT_NE(view.Surface().Image(), before);
    dc.Rectangle(5, 5, 50, 40);
    EXPECT_EQ(view.Surface().Image(), before);
    EXPECT_EQ(view.draws, afterFirst);

    // A new size starts a new surface, drawn in full.
    view.resize(120, 90);
    EXPECT_EQ(view.Surface().ClientRect(), (plat::Rect{0, 0, 120, 90}));
    EXPECT_EQ(PixelOnScreen(view, 12, 12), 0x000000u);
    EXPECT_EQ(view.draws, afterFirst + 1);
    view.Redraw();
    EXPECT_EQ(PixelOnScreen(view, 12, 12), 0x000000u);
    EXPECT_EQ(view.draws, afterFirst + 2);
}
