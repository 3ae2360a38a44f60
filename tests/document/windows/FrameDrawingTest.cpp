// The base frame's drawing on a pixel image: what each layer paints and with which mix, the
// hairline thickening, the highlight, handles and drag outline in exclusive-or, fit to content
// and the clip under opaque frames.
#include "document/FUndef.h"

#include "app/LabelsView.h"
#include "document/CurrPageMng.h"
#include "document/FRect.h"
#include "document/LabelsDoc.h"
#include "platform/Region.h"
#include "support/FillPatterns.h"
#include "tests/document/FramePlacing.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr QRgb kGround = 0xFF336699;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr uint8 kRedIndex = 3;
constexpr uint8 kBlackIndex = 15;

// A document with a view whose current context draws on a 100 x 100 image.
struct DrawFixture : ::testing::Test {
    CLabelsDoc doc;
    CLabelsView view;
    QImage image{100, 100, QImage::Format_RGB32};
    plat::Dc dc{&image};

    DrawFixture()
    {
        view.resize(200, 200);
        doc.SetView(&view);
        view.PushDC(&dc, 1);
        image.fill(kGround);
        doc.showGuides = 0;
    }
    ~DrawFixture() override
    {
        view.PopDC();
        doc.SetView(nullptr);
    }
    QRgb At(int x, int y) const { return image.pixel(x, y) | 0xFF000000; }
    // A frame on this document at (x, y) of w x h.
    void Place(CFUndef& f, int32 x, int32 y, int16 w, int16 h)
    {
        f.SetDocument(&doc);
        PlaceFrame(f, x, y, w, h);
    }
};

using FrameDrawing = DrawFixture;

TEST_F(FrameDrawing, FramesThatAreNotOnDisplayDrawNothing)
{
    const QImage before = image;
    struct Case {
        const char* name;
        bool shown, visible, cell, printable;
    } cases[] = {
        {"not shown", false, true, false, true},
        {"hidden", true, false, false, true},
        {"not printable in a cell", true, true, true, false},
    };
    for (const Case& c : cases) {
        CFUndef f;
        Place(f, 10, 10, 40, 30);
        f.SetShown(c.shown);
        f.Attributes().visible = c.visible ? 1 : 0;
        f.Attributes().printable = c.printable ? 1 : 0;
        if (c.cell) f.SetCellMode(true, 1, 0, 0);
        f.Draw(dc, false);
        EXPECT_EQ(image, before) << c.name;
    }
    CFUndef f;
    Place(f, 10, 10, 40, 30);
    f.Draw(dc, false);
    EXPECT_EQ(At(20, 20), kWhite) << "a frame on display paints its white background";
    EXPECT_EQ(At(10, 20), kBlack) << "and its black border";
}

TEST_F(FrameDrawing, FillMixesWithWhatLiesBelow)
{
    const bool hatching = HatchPatternsEnabled();
    EnableHatchPatterns(true); // pattern 2: horizontal lines
    image.fill(kRed);
    // A clear background with a pattern: the pattern's white lets the red show (MASKPEN).
    CFUndef clear;
    Place(clear, 10, 10, 40, 40);
    clear.Attributes().backgroundColor = 255;
    clear.Attributes().fillColor = kBlackIndex;
    clear.Attributes().fillPattern = 2;
    clear.Attributes().linePattern = 1;
    clear.Draw(dc, false);
    int red = 0, black = 0, other = 0;
    for (int y = 11; y < 49; ++y)
        for (int x = 11; x < 49; ++x) {
            const QRgb p = At(x, y);
            (p == kRed ? red : p == kBlack ? black : other)++;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(black, 0);
    EXPECT_EQ(other, 0) << "no white dots over the red";

    // With a white background the same pattern covers the ground (COPYPEN).
    CFUndef opaque;
    Place(opaque, 50, 10, 40, 40);
    opaque.Attributes().fillColor = kBlackIndex;
    opaque.Attributes().fillPattern = 2;
    opaque.Draw(dc, false);
    red = 0;
    for (int y = 11; y < 49; ++y)
        for (int x = 51; x < 89; ++x) red += At(x, y) == kRed;
    EXPECT_EQ(red, 0);

    // A pattern number the table does not hold draws solid.
    EnableHatchPatterns(false);
    image.fill(kRed);
    clear.Attributes().fillPattern = 200;
    clear.Draw(dc, false);
    EXPECT_EQ(At(30, 30), kBlack);
    // A colour index outside the table draws as none.
    image.fill(kRed);
    clear.Attributes().fillColor = 40;
    clear.Draw(dc, false);
    EXPECT_EQ(At(30, 30), kRed);
    EnableHatchPatterns(hatching);
}

TEST_F(FrameDrawing, FillEqualToTheBackgroundPaintsTheBackgroundOnly)
{
    CFUndef f;
    Place(f, 10, 10, 40, 40);
    f.Attributes().backgroundColor = kRedIndex;
    f.Attributes().fillColor = kRedIndex;
    f.Attributes().fillPattern = 2;
    f.Draw(dc, false);
    for (int y = 11; y < 49; ++y)
        for (int x = 11; x < 49; ++x) ASSERT_EQ(At(x, y), kRed) << x << "," << y;
}

TEST_F(FrameDrawing, ABackgroundWithNoLineStillDrawsTheWhiteUnderStroke)
{
    CFUndef f;
    Place(f, 10, 10, 40, 40);
    f.Attributes().backgroundColor = kRedIndex;
    f.Attributes().fillColor = kRedIndex;
    f.Attributes().linePattern = 1;
    f.Draw(dc, false);
    EXPECT_EQ(At(10, 30), kWhite);
    EXPECT_EQ(At(30, 30), kRed);

    image.fill(kGround);
    f.Attributes().backgroundColor = 255;
    f.Attributes().fillColor = 255;
    f.Draw(dc, false);
    EXPECT_EQ(At(10, 30), kGround) << "no background and no line: no border at all";
}

TEST_F(FrameDrawing, HairlinesThickenOnScreenWithGuidesOnly)
{
    doc.CurrPageMng()->SetZoom(3, 4, 5, false);
    doc.showGuides = 1;
    CFUndef f;
    Place(f, 20, 20, 80, 80); // (15, 15) - (75, 75) on screen
    f.Draw(dc, false);
    EXPECT_EQ(At(16, 40), kBlack) << "2 pixels at 75 % with guides";
    EXPECT_EQ(At(17, 40), kWhite);

    image.fill(kGround);
    f.SetCellMode(true, 1, 0, 0);
    f.Draw(dc, false);
    EXPECT_EQ(At(15, 40), kBlack);
    EXPECT_EQ(At(16, 40), kWhite) << "1 pixel in a printed cell";
}

TEST_F(FrameDrawing, HighlightIsSolidAndTheGuideOutlineCheckered)
{
    CFUndef f;
    Place(f, 10, 10, 40, 40);
    f.Attributes().backgroundColor = 255;
    f.Attributes().fillColor = 255;
    f.Attributes().linePattern = 1;
    auto TopEdge = [&] {
        int black = 0;
        for (int x = 12; x < 48; ++x) black += At(x, 10) == kBlack;
        return black;
    };
    f.DrawHighlight(dc, false, false, false);
    EXPECT_EQ(TopEdge(), 0) << "no guides, not highlighted: nothing";
    EXPECT_FALSE(f.IsHighlighted());
    f.DrawHighlight(dc, true, false, false);
    EXPECT_EQ(TopEdge(), 36);
    EXPECT_TRUE(f.IsHighlighted());

    image.fill(kGround);
    doc.showGuides = 1;
    f.DrawHighlight(dc, false, false, false);
    EXPECT_EQ(TopEdge(), 18) << "a 50 % checker";
    EXPECT_EQ(At(30, 30), kGround);
}

TEST_F(FrameDrawing, HandlesAndTheDragOutlineUndoThemselves)
{
    CFUndef f;
    Place(f, 20, 20, 40, 40);
    f.Placement().handlesShown = 1;
    f.Draw(dc, false);
    const QImage before = image;
    f.DrawHandles(dc, true);
    EXPECT_NE(image, before);
    EXPECT_EQ(At(20, 20), kWhite) << "the corner pixel of black border is inverted";
    f.DrawHandles(dc, true);
    EXPECT_EQ(image, before);

    // A locked frame: a checker, half the square inverted.
    f.Attributes().locked = 1;
    f.DrawHandles(dc, true);
    int changed = 0;
    for (int y = 38; y < 42; ++y)
        for (int x = 58; x < 62; ++x) changed += image.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changed, 8);
    f.DrawHandles(dc, true);
    EXPECT_EQ(image, before);

    f.Attributes().locked = 0;
    f.PushGroupId(4);
    f.DrawHandles(dc, true);
    EXPECT_EQ(image, before) << "a grouped frame has no handles";

    f.DragCopy() = f.Attributes().geometry;
    f.DragCopy().x += 5;
    f.DrawDragOutline(dc);
    EXPECT_NE(image, before);
    f.DrawDragOutline(dc);
    EXPECT_EQ(image, before);
}

// A frame whose content is narrower than the frame, recording where its fill was drawn.
class FittingFrame : public CFUndef {
public:
    void GetContentRect(plat::Rect* r) override { *r = {20, 0, 80, 12}; }
    void DrawFill(plat::Dc& dc) override
    {
        (void)dc;
        drawn = ScreenBounds();
    }
    plat::Rect drawn;
};

TEST_F(FrameDrawing, FitToContentDrawsTheContentAndComesBack)
{
    struct Case {
        int16 mode;
        int32 left;
    } cases[] = {{3, 30}, {2, 20}};
    for (const Case& c : cases) {
        FittingFrame f;
        Place(f, 10, 10, 100, 40);
        f.Placement().showRecordData = 1;
        f.Attributes().fitMode = c.mode;
        const FrameAttributes stored = f.Attributes();
        f.Draw(dc, false);
        EXPECT_EQ(f.drawn, (plat::Rect{c.left, 10, c.left + 60, 22})) << c.mode;
        EXPECT_EQ(f.Attributes(), stored);
        EXPECT_EQ(f.ScreenBounds(), (plat::Rect{10, 10, 110, 50}));
    }
}

TEST_F(FrameDrawing, AFrameUnderAnOpaqueFrameIsClipped)
{
    CFUndef below, above;
    Place(below, 10, 10, 40, 40);
    below.Attributes().backgroundColor = kRedIndex;
    below.Attributes().fillColor = kRedIndex;
    Place(above, 30, 30, 40, 40);
    CCurrPageMng& mng = *doc.CurrPageMng();
    ASSERT_TRUE(mng.InsertFrameAt(&below, 0));
    ASSERT_TRUE(mng.InsertFrameAt(&above, 1));
    below.Draw(dc, true);
    EXPECT_EQ(At(20, 20), kRed);
    EXPECT_EQ(At(40, 40), kGround) << "under the opaque frame";
    const plat::HRgn clip = plat::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(dc.GetClipRgn(clip), 0) << "the context is unclipped again";

    // Drawing the list with clipping builds the same clips in one pass from the top. The top
    // frame is not redrawn, so what it covers stays as it was.
    CFUndef clear;
    Place(clear, 5, 5, 20, 20);
    clear.Attributes().backgroundColor = 255;
    clear.Attributes().fillColor = 255;
    ASSERT_TRUE(mng.InsertFrameAt(&clear, 2)); // on top, but not opaque
    image.fill(kGround);
    below.SetRedrawState(1);
    above.SetRedrawState(0);
    clear.SetRedrawState(0);
    mng.DrawFrames(dc, true);
    EXPECT_EQ(At(20, 20), kRed) << "a clear frame above clips nothing";
    EXPECT_EQ(At(40, 40), kGround);
    EXPECT_EQ(dc.GetClipRgn(clip), 0);
    plat::DeleteObject(clip);
    mng.RemoveFrame(&clear);
    mng.RemoveFrame(&above);
    mng.RemoveFrame(&below);
}

} // namespace

namespace {

// A printer's zoom takes a large frame beyond the 16-bit screen fields: it is held at their
// limit instead of wrapping to a negative size.
TEST(FrameScreenGeometry, APrinterZoomHoldsTheSizeWithinItsField)
{
    CLabelsDoc doc;
    doc.CurrPageMng()->SetZoom(600, 72, -1, false);
    CFUndef f;
    f.SetDocument(&doc);
    f.Attributes().geometry = FrameGeometry{10, 10, 20, 4000, 0.0f, 0.0f, 1, 1, 255};
    f.Recompute(false);
    EXPECT_EQ(f.ScreenGeometry().width, 32767);
    EXPECT_EQ(f.ScreenGeometry().height, 166);
    EXPECT_GT(f.ScreenBounds().right, f.ScreenBounds().left);
}

} // namespace

namespace {

// On the screen the sheet is left out under the whole outline of an opaque frame, so a turned
// one paints every pixel of its outline: none keeps what lay there before, whichever way its
// border's turned corners are rounded.
TEST_F(FrameDrawing, ATurnedOpaqueFramePaintsEveryPixelOfItsOutline)
{
    for (const float angle : {11.0f, 23.0f, -11.0f, 37.0f, 101.0f}) {
        image.fill(kGround);
        CFRect f;
        f.Attributes().geometry.lineWidth = 2;
        f.Attributes().geometry.angle = angle;
        Place(f, 30, 40, 60, 30);
        f.Draw(dc, false);
        const plat::HRgn outline = plat::CreateRectRgn(0, 0, 0, 0);
        ASSERT_TRUE(f.GetOutlineRegion(outline));
        int inside = 0, left = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (!plat::PtInRegion(outline, x, y)) continue;
                ++inside;
                if (At(x, y) == kGround) ++left;
            }
        plat::DeleteObject(outline);
        EXPECT_GT(inside, 1000) << angle;
        EXPECT_EQ(left, 0) << "turned by " << angle << ": outline pixels not painted";
    }
}

} // namespace
