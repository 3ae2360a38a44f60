// The sheet preview's pixels on Letter paper, first-label picking, and panes too small to draw.
#include "dialogs/SheetPreview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QApplication>

namespace {

constexpr QRgb kGrey = 0xFFC0C0C0;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Letter 30-up: 2.625 x 1 inch labels, 3 across and 10 down.
TLabel_2 Letter30()
{
    TLabel_2 l;
    l.Clear();
    l.unit = kUnitInches;
    l.width = 2.625;
    l.height = 1;
    l.topMargin = 0.5;
    l.leftMargin = 0.1875;
    l.horizontalSpacing = 0.125;
    l.verticalSpacing = 0;
    l.cornerRadius = 0.0625;
    l.across = 3;
    l.down = 10;
    return l;
}

class SheetPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview.resize(200, 240);
        preview.SetPage({0, 0, 612, 792}, {18, 18, 594, 774});
        preview.SetLabel(Letter30());
    }
    QImage Render()
    {
        QImage image(preview.size(), QImage::Format_RGB32);
        QPainter p(&image);
        preview.Draw(p, preview.size());
        return image;
    }
    void Click(QPoint at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(preview.mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&preview, &press);
    }
    CPreviewWnd2 preview;
};

TEST_F(SheetPreview, SheetBandFrameShadowAndOutlines)
{
    TLabel_2 rounded = Letter30();
    rounded.cornerRadius = 0.25; // a corner of about five pixels
    preview.SetLabel(rounded);
    const QImage image = Render();
    // Scale: 792 points over 210 pixels of room; the sheet is centred, one pixel up and left.
    const QRect sheet = preview.SheetRect();
    EXPECT_NEAR(preview.Scale(), 792.0 / 210, 1e-9);
    EXPECT_EQ(sheet.width(), 162);
    EXPECT_GE(sheet.height(), 209);
    EXPECT_EQ(sheet.left(), 18);
    const QRect printable = preview.PrintableRect();
    EXPECT_EQ(printable.left() - sheet.left(), 4);
    EXPECT_EQ(printable.top() - sheet.top(), 4);

    EXPECT_EQ(image.pixel(sheet.left() + 2, sheet.top() + 2), kGrey);
    EXPECT_EQ(image.pixel(sheet.left(), sheet.top() + 50), kBlack);
    EXPECT_EQ(image.pixel(sheet.right(), sheet.top() + 50), kBlack);
    // The shadow: below the bottom from two pixels in, and right of the right edge from two down.
    EXPECT_EQ(image.pixel(sheet.left() + 2, sheet.bottom() + 1), kBlack);
    EXPECT_EQ(image.pixel(sheet.left() + 2, sheet.bottom() + 2), kBlack);
    EXPECT_NE(image.pixel(sheet.left() + 1, sheet.bottom() + 1), kBlack);
    EXPECT_EQ(image.pixel(sheet.right() + 2, sheet.top() + 2), kBlack);
    EXPECT_NE(image.pixel(sheet.right() + 1, sheet.top() + 1), kBlack);

    const auto cells = preview.Cells(preview.size());
    ASSERT_EQ(cells.size(), 30u);
    const QRect first = cells.front().rect;
    const QRect last = cells[2].rect;
    // First column: 0.1875 inch in, 0.5 down; third column two pitches of 2.75 inches along.
    EXPECT_EQ(first.left(), sheet.left() + int(72 * 0.1875 / preview.Scale()));
    EXPECT_EQ(first.top(), sheet.top() + int(72 * 0.5 / preview.Scale()));
    EXPECT_EQ(last.left() - sheet.left(), int(72 * 2.75 * 2 / preview.Scale()) + int(72 * 0.1875 / preview.Scale()));
    // The outer edges of the outer columns lie in the unprintable band and are clipped away;
    // the inner edges show the outline, rounded at the corners.
    struct Edge {
        QRect r;
        int x;
    };
    for (const Edge& e : {Edge{first, first.right()}, Edge{last, last.left()}}) {
        const int midY = e.r.top() + e.r.height() / 2;
        EXPECT_EQ(image.pixel(e.x, midY), kGreen);
        EXPECT_EQ(image.pixel(e.r.center().x(), e.r.top()), kGreen);
        EXPECT_EQ(image.pixel(e.r.center().x(), midY), kWhite);
        EXPECT_NE(image.pixel(e.x, e.r.top()), kGreen);
    }
    EXPECT_EQ(image.pixel(first.left(), first.center().y()), kGrey);
}

TEST_F(SheetPreview, PickingTheFirstLabelGreysTheOnesBefore)
{
    preview.SetFirstLabelPicking(Letter30(), 1, 1);
    const auto cells = preview.Cells(preview.size());
    // Label (2, 3): column 2, row 3.
    const QRect target = cells[2 * 3 + 1].rect;
    Click(target.center());
    int32 column = 0, row = 0;
    preview.GetFirstLabel(&column, &row);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 3);
    const QImage image = Render();
    auto inside = [&](int index) { return image.pixel(cells[index].rect.center()); };
    EXPECT_EQ(inside(0), kGrey);          // (1, 1)
    EXPECT_EQ(inside(2 * 3 + 0), kGrey);  // (1, 3)
    EXPECT_EQ(inside(2 * 3 + 1), kWhite); // the first label itself
    EXPECT_EQ(inside(2 * 3 + 2), kWhite); // (3, 3)

    // Between two columns: nothing changes.
    Click(QPoint(cells[0].rect.right() + 2, cells[0].rect.center().y()));
    preview.GetFirstLabel(&column, &row);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 3);
}

TEST_F(SheetPreview, TooSmallOrNoPaperDrawsOnlyTheBackground)
{
    for (QSize size : {QSize(29, 240), QSize(200, 30)}) {
        preview.resize(size);
        EXPECT_TRUE(preview.Cells(size).empty());
        const QImage image = Render();
        EXPECT_EQ(image.pixel(size.width() / 2, size.height() / 2), preview.palette().color(QPalette::Window).rgb());
    }
    preview.resize(200, 240);
    preview.SetPage({0, 0, 0, 0}, {0, 0, 0, 0});
    EXPECT_TRUE(preview.Cells(preview.size()).empty());
    EXPECT_EQ(Render().pixel(100, 120), preview.palette().color(QPalette::Window).rgb());
}

} // namespace
