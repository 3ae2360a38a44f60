// Drawing shapes with the tools, changing them, and undoing.
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "document/LabelsDoc.h"
#include "tests/acceptance/JourneyKit.h"

namespace journey {
namespace {

TEST_F(Journey, ShapesDrawnMovedResizedRotatedAndUndone)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        CLabelsView* view = ActiveLabelView();
        ASSERT_TRUE(view);
        int step = 0;
        auto shot = [&](const char* name, const std::vector<QRect>& ignored = {}) {
            const QImage img = ScreenImage(view);
            EXPECT_TRUE(ScreenMatchesFullRepaint(view, std::to_string(++step) + "-" + name, ignored));
            return img;
        };
        // Ink in a thin band along a horizontal edge from x0 to x1 at y (label points).
        auto edgeInk = [&](const QImage& img, double x0, double x1, double y) {
            const QPoint a = LabelPoint(x0, y), b = LabelPoint(x1, y);
            return InkPixels(img, QRect(a.x(), a.y() - 2, b.x() - a.x(), 5)) / double(b.x() - a.x());
        };
        // The same along a vertical edge from y0 to y1 at x.
        auto sideInk = [&](const QImage& img, double x, double y0, double y1) {
            const QPoint a = LabelPoint(x, y0), b = LabelPoint(x, y1);
            return InkPixels(img, QRect(a.x() - 2, a.y(), 5, b.y() - a.y())) / double(b.y() - a.y());
        };
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(100, 40));
        const QImage rect = shot("rect");
        EXPECT_GT(edgeInk(rect, 30, 90, 10), 0.8) << "the rectangle's top edge is not on the screen";
        ChooseTool(QStringLiteral("Ellipse"));
        DragOnLabel(LabelPoint(120, 10), LabelPoint(200, 40));
        shot("oval");
        ChooseTool(QStringLiteral("Line"));
        DragOnLabel(LabelPoint(210, 10), LabelPoint(270, 60));
        shot("line");
        ChooseTool(QStringLiteral("Pointer"));
        Click(view, LabelPoint(188, 36)); // on the oval's outline
        shot("oval-selected");
        const QImage ovalBefore = ScreenImage(view);
        DragOnLabel(LabelPoint(188, 36), LabelPoint(188, 46)); // on the oval's outline
        const QImage moved = shot("moved");
        EXPECT_GT(edgeInk(ovalBefore, 150, 170, 10), 0.8) << "the oval was not where it was drawn";
        EXPECT_EQ(edgeInk(moved, 150, 170, 10), 0.0) << "the oval's old top is still on the screen";
        EXPECT_GT(edgeInk(moved, 150, 170, 20), 0.8) << "the oval's new top is not on the screen";
        DragOnLabel(LabelPoint(200, 50), LabelPoint(230, 60));
        shot("resized");
        Click(view, LabelPoint(40, 25));
        const QImage beforeRotation = shot("rect-selected");
        ChooseTool(QStringLiteral("Rotate"));
        DragOnLabel(LabelPoint(100, 40), LabelPoint(100, 50));
        const QImage rotated = shot("rotated");
        // A drag straight down from the corner (100, 40) turns the rectangle a quarter turn
        // clockwise about that corner: 30 wide from x 100 and 80 high up to y 40. Its new right
        // side and bottom show (the part of it above the label lies outside the view); its old
        // top and left side are gone.
        auto see = [&] { return "; see " + SaveArtifact(rotated, "rotated").toStdString(); };
        EXPECT_GT(sideInk(rotated, 130, 5, 35), 0.8) << "the turned right side is not on the screen" << see();
        EXPECT_GT(edgeInk(rotated, 105, 125, 40), 0.8) << "the turned bottom is not on the screen" << see();
        EXPECT_EQ(edgeInk(rotated, 30, 90, 10), 0.0) << "the old top is still on the screen" << see();
        EXPECT_EQ(sideInk(rotated, 20, 15, 35), 0.0) << "the old left side is still on the screen" << see();
        // One step of undo: each Undo takes back the rotation or does it again.
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(SameImage(beforeRotation, shot("undo1"), "undo1-is-before"));
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(SameImage(rotated, shot("undo2"), "undo2-is-rotated"));
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(SameImage(beforeRotation, shot("undo3"), "undo3-is-before"));
        EXPECT_EQ(MenuItems(&Main(), {QStringLiteral("Edit")}).value(0), QStringLiteral("Redo Rotate Frame"));
        ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Redo Rotate Frame")});
        EXPECT_TRUE(SameImage(rotated, shot("redo"), "redo-is-rotated"));
        EXPECT_EQ(MenuItems(&Main(), {QStringLiteral("Edit")}).value(0), QStringLiteral("Undo Rotate Frame"));
    });
}

} // namespace
} // namespace journey
