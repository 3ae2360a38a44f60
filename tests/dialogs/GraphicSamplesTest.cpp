// The samples of the fill, frame and line dialogs and the pattern list, by their pixels on a
// 160 x 100 pane: what shows through a clear fill, shades, border widths and sides, the line's
// thickness and end shapes, the click zones, and the list rows against the brushes they show.
#include "document/ColorTable.h"
#include "dialogs/GraphicSamples.h"
#include "dialogs/PatternListBox.h"
#include "platform/Dc.h"
#include "platform/SysColors.h"
#include "support/DcSavers.h"
#include "support/FillPatterns.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <functional>
#include <set>

namespace {

constexpr int32 kWhite = 0, kRed = 3, kBlack = 15;
constexpr plat::ColorRef kGrey = plat::Rgb(192, 192, 192);

plat::ColorRef At(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return plat::Rgb(uint8(qRed(p)), uint8(qGreen(p)), uint8(qBlue(p)));
}

// The colours found in a rectangle of the image.
std::set<plat::ColorRef> ColorsIn(const QImage& image, int left, int top, int right, int bottom)
{
    std::set<plat::ColorRef> found;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) found.insert(At(image, x, y));
    return found;
}

// How many pixels of `color` follow one another from (x, y) going right.
int RunRight(const QImage& image, int x, int y, plat::ColorRef color)
{
    int n = 0;
    while (x + n < image.width() && At(image, x + n, y) == color) ++n;
    return n;
}

// How many pixels of a column have `color`.
int CountInColumn(const QImage& image, int x, plat::ColorRef color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) n += At(image, x, y) == color;
    return n;
}

class GraphicSamples : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnableHatchPatterns(true);
        ASSERT_EQ(LoadPatternBitmaps(kFirstPatternResource, kPatternResourceCount), 1);
    }
    void TearDown() override { FreePatternBitmaps(); }
    ColorTable colors;
};

// ---- fill

const QImage& DrawFill(CPreviewFillInfo& pane, const FillInfoValues& v, const ColorTable& colors)
{
    pane.resize(160, 100);
    pane.SetValues(&v, &colors);
    pane.Redraw();
    return pane.Image();
}

TEST_F(GraphicSamples, ClearHatchShowsTheGreyBoxThroughAndOpaqueHidesIt)
{
    FillInfoValues v;
    v.fillPattern = 2; // a hatch
    v.fillColor = kBlack;
    v.fillShade = 100;
    v.backgroundColor = kWhite;
    // The fill lies over the grey box from (72, 37) to (108, 83), away from both outlines.
    {
        v.opaque = 0;
        CPreviewFillInfo pane;
        const QImage& image = DrawFill(pane, v, colors);
        ASSERT_EQ(image.size(), QSize(160, 100));
        EXPECT_EQ(ColorsIn(image, 72, 37, 108, 83), (std::set<plat::ColorRef>{plat::kBlack, kGrey}));
        EXPECT_EQ(ColorsIn(image, 10, 10, 60, 30), (std::set<plat::ColorRef>{plat::kBlack, plat::kWhite}));
        EXPECT_EQ(At(image, 130, 60), kGrey); // the box beside the fill
    }
    v.opaque = 1;
    CPreviewFillInfo pane;
    const QImage& image = DrawFill(pane, v, colors);
    EXPECT_EQ(ColorsIn(image, 72, 37, 108, 83), (std::set<plat::ColorRef>{plat::kBlack, plat::kWhite}));
    EXPECT_EQ(At(image, 130, 60), kGrey);
}

TEST_F(GraphicSamples, FillTakesTheShadedColourAndStandsInForUnknownPatterns)
{
    FillInfoValues v;
    v.fillPattern = 0;
    v.fillColor = kRed;
    v.fillShade = 50;
    v.opaque = 1;
    CPreviewFillInfo pane;
    const QImage& image = DrawFill(pane, v, colors);
    EXPECT_EQ(At(image, 30, 20), colors.GetShadedColor(kRed, 50));
    EXPECT_NE(colors.GetShadedColor(kRed, 50), colors.GetColor(kRed));

    // A pattern and colours beyond their tables: drawn as no pattern, nothing read past a table.
    v.fillPattern = CountFillPatterns();
    v.fillColor = 40;
    v.backgroundColor = -7;
    v.fillShade = 100000;
    const QImage& odd = DrawFill(pane, v, colors);
    EXPECT_EQ(At(odd, 30, 20), plat::kWhite);
    EXPECT_EQ(At(odd, 90, 60), kGrey);
}

// ---- frame

FrameInfoValues Border(int16 width, int16 color)
{
    FrameInfoValues v;
    v.style = 1;
    v.width = width;
    v.color = color;
    v.shade = 100;
    v.top = v.bottom = v.left = v.right = 1;
    v.fillPattern = 1; // no fill: only the border draws
    v.fillShade = 100;
    v.fourSided = 1;
    return v;
}

const QImage& DrawFrame(CPreviewFrameInfo& pane, const FrameInfoValues& v, const ColorTable& colors)
{
    pane.resize(160, 100);
    pane.SetValues(&v, &colors);
    pane.Redraw();
    return pane.Image();
}

TEST_F(GraphicSamples, FrameBorderWidthIsSampledBetweenTwoAndTwentyPixels)
{
    // The frame's left side starts at x = 8 (3 + 5 in from the pane's edge).
    struct Case {
        int16 width;
        int sampled;
    } const cases[] = {{0, 2}, {1, 1}, {4, 4}, {20, 20}, {50, 20}, {-5, 2}};
    for (const Case& c : cases) {
        CPreviewFrameInfo pane;
        const QImage& image = DrawFrame(pane, Border(c.width, kRed), colors);
        const plat::ColorRef red = colors.GetColor(kRed);
        EXPECT_EQ(At(image, 7, 45), plat::kWhite) << c.width;
        EXPECT_EQ(RunRight(image, 8, 45, red), c.sampled) << c.width;
    }
    EXPECT_EQ(CPreviewFrameInfo::SampleWidth(100), 20);
}

TEST_F(GraphicSamples, FrameWithOnlyTheTopSideHasNoBorderElsewhere)
{
    FrameInfoValues v = Border(8, kRed);
    v.bottom = v.left = v.right = 0;
    CPreviewFrameInfo pane;
    const QImage& image = DrawFrame(pane, v, colors);
    const plat::ColorRef red = colors.GetColor(kRed);
    // The frame runs from (8, 8) to (122, 82).
    EXPECT_TRUE(ColorsIn(image, 8, 8, 122, 16).count(red));
    EXPECT_FALSE(ColorsIn(image, 8, 16, 122, 82).count(red)); // left, right and bottom
    EXPECT_FALSE(ColorsIn(image, 0, 0, 160, 8).count(red));
}

TEST_F(GraphicSamples, FrameInsideIsFilledClearOrOpaqueInsideTheBorder)
{
    FrameInfoValues v = Border(4, kBlack);
    v.fillPattern = 0;
    v.fillColor = kRed;
    v.opaque = 0;
    CPreviewFrameInfo pane;
    // Clear: the solid fill masks the grey box, red AND grey.
    const plat::ColorRef red = colors.GetColor(kRed);
    const plat::ColorRef masked = plat::Rgb(192, 0, 0);
    const QImage& clear = DrawFrame(pane, v, colors);
    EXPECT_EQ(At(clear, 20, 20), red);
    EXPECT_EQ(At(clear, 100, 60), masked);
    EXPECT_EQ(At(clear, 9, 45), plat::kBlack); // the border stays
    v.opaque = 1;
    const QImage& opaque = DrawFrame(pane, v, colors);
    EXPECT_EQ(At(opaque, 100, 60), red);
    // A fill pattern beyond the list is drawn solid, a style outside 1-9 as solid.
    v.fillPattern = 500;
    v.style = 12;
    v.pattern = -4;
    const QImage& odd = DrawFrame(pane, v, colors);
    EXPECT_EQ(At(odd, 100, 60), red);
    EXPECT_EQ(RunRight(odd, 8, 45, plat::kBlack), 4);
}

// ---- line

LineInfoValues RedLine(int32 width, int32 start, int32 end)
{
    LineInfoValues v;
    v.style = 1;
    v.color = kRed;
    v.shade = 100;
    v.width = width;
    v.startShape = start;
    v.endShape = end;
    return v;
}

const QImage& DrawLine(CPreviewLineStyle& pane, const LineInfoValues& v, const ColorTable& colors)
{
    pane.resize(160, 100);
    pane.SetZones({0, 0, 160, 100}, &colors);
    pane.SetValues(v);
    pane.Redraw();
    return pane.Image();
}

// The thickest column of line colour among the columns [left, right).
int Thickest(const QImage& image, int left, int right, plat::ColorRef color)
{
    int most = 0;
    for (int x = left; x < right; ++x) most = std::max(most, CountInColumn(image, x, color));
    return most;
}

TEST_F(GraphicSamples, LineIsTenPixelsThickWithItsEndShapesAtBothEnds)
{
    const plat::ColorRef red = colors.GetColor(kRed);
    for (const int32 width : {1, 10, 50}) {
        CPreviewLineStyle pane;
        const QImage& image = DrawLine(pane, RedLine(width, 0, 0), colors);
        EXPECT_EQ(CountInColumn(image, 80, red), 10) << width;
        EXPECT_EQ(Thickest(image, 7, 40, red), 10) << width;
    }
    // Arrowhead at the first end, large dot at the second: both wider than the body, and the
    // body stays 10.
    CPreviewLineStyle pane;
    const QImage& image = DrawLine(pane, RedLine(3, 2, 6), colors);
    EXPECT_EQ(CountInColumn(image, 80, red), 10);
    EXPECT_GT(Thickest(image, 7, 40, red), 10);
    EXPECT_GT(Thickest(image, 120, 153, red), 10);
    EXPECT_EQ(CountInColumn(image, 5, red), 0);
    EXPECT_EQ(CountInColumn(image, 155, red), 0);

    // Shapes and a style from outside their tables draw a plain solid line.
    const QImage& odd = DrawLine(pane, RedLine(3, 40, -2), colors);
    EXPECT_EQ(Thickest(odd, 7, 153, red), 10);
}

TEST_F(GraphicSamples, ClickZonesGiveTheEndAtTheScreenPoint)
{
    CPreviewLineStyle pane;
    pane.resize(160, 100);
    pane.SetZones({0, 0, 160, 100}, &colors);
    std::vector<std::pair<QPoint, int>> sent;
    QObject::connect(&pane, &CPreviewLineStyle::CapsClicked, [&](QPoint at, int end) { sent.push_back({at, end}); });
    struct Case {
        QPoint at;
        int end; // kNoEnd: nothing sent
    } const cases[] = {
        {{0, 0}, CPreviewLineStyle::kFirstEnd},    {{79, 50}, CPreviewLineStyle::kFirstEnd},
        {{80, 50}, CPreviewLineStyle::kSecondEnd}, {{159, 99}, CPreviewLineStyle::kSecondEnd},
        {{-1, 50}, CPreviewLineStyle::kNoEnd},     {{40, 100}, CPreviewLineStyle::kNoEnd},
        {{160, 10}, CPreviewLineStyle::kNoEnd},
    };
    for (const Case& c : cases) {
        sent.clear();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(c.at), pane.mapToGlobal(QPointF(c.at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&pane, &press);
        EXPECT_EQ(pane.LastClick().x, c.at.x());
        if (c.end == CPreviewLineStyle::kNoEnd) {
            EXPECT_TRUE(sent.empty()) << c.at.x() << "," << c.at.y();
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(sent[0].second, c.end) << c.at.x();
        EXPECT_EQ(sent[0].first, pane.mapToGlobal(c.at));
    }
    // The zones follow the pane's size.
    pane.resize(200, 100);
    sent.clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(90, 50), pane.mapToGlobal(QPointF(90, 50)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&pane, &press);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second, CPreviewLineStyle::kFirstEnd);
    EXPECT_EQ(pane.SecondZone().left, 100);
}

// ---- pattern list

TEST_F(GraphicSamples, PatternListHasARowPerPatternShowingItsBrush)
{
    CPatternListBox list;
    list.Init(CPatternListBox::kModePatterns, CountFillPatterns(), 20, 246);
    EXPECT_EQ(list.count(), 28);
    EXPECT_EQ(list.item(0)->text(), "---");

    const QSize row(246, 20);
    const plat::ColorRef ink = plat::GetSysColor(plat::COLOR_WINDOWTEXT);
    const plat::ColorRef paper = plat::GetSysColor(plat::COLOR_WINDOW);
    for (const int32 pattern : {2, 9}) {
        const QImage swatch = list.RowImage(pattern, row, false);
        QImage brushed(row, QImage::Format_RGB32);
        {
            plat::Dc dc(&brushed);
            CBrushSaver brush(dc);
            ASSERT_TRUE(brush.SetFill(ink, paper, int16(pattern), 1 | 2));
            dc.FillRect({0, 0, row.width(), row.height()}, dc.CurrentBrush());
        }
        int differing = 0;
        for (int y = 2; y < 18; ++y)
            for (int x = 3; x < 243; x += 7) differing += At(swatch, x, y) != At(brushed, x, y);
        EXPECT_EQ(differing, 0) << pattern;
        EXPECT_EQ(At(swatch, 0, 0), paper);
        EXPECT_EQ(At(swatch, 2, 5), ink); // the swatch's frame
    }
    // On the screen the rows are the images RowImage draws.
    list.resize(260, 120);
    const QImage shot = list.viewport()->grab().toImage();
    const QRect second = list.visualItemRect(list.item(2));
    ASSERT_EQ(second.height(), 20);
    const QImage drawn = list.RowImage(2, second.size(), false);
    for (const QPoint p : {QPoint(10, 5), QPoint(31, 9), QPoint(100, 14)})
        EXPECT_EQ(shot.pixel(second.topLeft() + p), drawn.pixel(p)) << p.x();

    // A hatch row differs from the solid row, and a selected row is drawn in the highlight.
    EXPECT_NE(list.RowImage(2, row, false), list.RowImage(0, row, false));
    EXPECT_EQ(At(list.RowImage(3, row, true), 0, 0), plat::GetSysColor(plat::COLOR_HIGHLIGHT));
}

TEST_F(GraphicSamples, StyleListRowsAreTenUnitLinesOfEachStyle)
{
    CPatternListBox list;
    list.Init(CPatternListBox::kModeStyles, 9, 20, 208);
    ASSERT_EQ(list.count(), 9);
    const plat::ColorRef ink = plat::GetSysColor(plat::COLOR_WINDOWTEXT);
    const QImage solid = list.RowImage(0, QSize(208, 20), false);
    EXPECT_EQ(CountInColumn(solid, 100, ink), 10);
    EXPECT_EQ(CountInColumn(solid, 1, ink), 0);
    // Style 2 (double) leaves a gap in the middle of its 10 units.
    const QImage twin = list.RowImage(1, QSize(208, 20), false);
    EXPECT_LT(CountInColumn(twin, 100, ink), 10);
    EXPECT_GT(CountInColumn(twin, 100, ink), 0);

    // Quiet selection: an index beyond the list selects nothing and reports nothing.
    int reports = 0;
    QObject::connect(&list, &QListWidget::currentRowChanged, [&](int) { ++reports; });
    list.SelectQuietly(4);
    EXPECT_EQ(list.currentRow(), 4);
    list.SelectQuietly(9);
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_EQ(reports, 0);
}

} // namespace
