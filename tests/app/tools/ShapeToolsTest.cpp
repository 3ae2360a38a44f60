// The drawing tools on a real label window (offscreen): drags played through a scripted pointer,
// the outline feedback on the view's surface, the one undo step, and the view's input (click
// counts, Ctrl+Alt panning, keys) reaching the current tool.
#include "app/ChildFrame.h"
#include "app/LabelDocTemplate.h"
#include "app/LabelsView.h"
#include "app/tools/NewLineTask.h"
#include "app/tools/ShapeTools.h"
#include "app/tools/UndefTask.h"
#include "document/CurrPageMng.h"
#include "document/FLine.h"
#include "document/LabelsDoc.h"
#include "platform/KeyState.h"
#include "support/SystemServices.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwCmdTarget.h"
#include "platform/framework/FwTrackSession.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/tools/ToolTestKit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::AppTest;
using apptest::Settle;

// A tool for the view's input: it records what reaches it and takes the press or not.
class ProbeTool : public CUndefTool {
public:
    ProbeTool(CLabelsDoc* doc, int16 number, bool takesPress) : CUndefTool(doc), number_(number), takes_(takesPress) {}
    int16 GetToolNumber() const override { return number_; }
    bool MouseDown(const ToolMouseEvent& mouse) override
    {
        clicks.push_back(ClickCount());
        presses.push_back(mouse);
        return takes_;
    }
    bool KeyDown(const ToolKeyEvent& key) override
    {
        keys.push_back(key);
        return false;
    }
    bool ContextMenu(int32 x, int32 y) override
    {
        menus.push_back(QPoint(x, y));
        return true;
    }
    int32 GetCursor(plat::Point viewPoint) override { return viewPoint.x < 0 ? 0 : 19; }
    std::vector<QPoint> menus;
    std::vector<int32> clicks;
    std::vector<ToolMouseEvent> presses;
    std::vector<ToolKeyEvent> keys;

private:
    int16 number_;
    bool takes_;
};

using tooltest::Step;
// An entry of the tool table that no tool of the program takes, for the probes.
constexpr int16 kProbeTool = 18;
using ShapeToolsTest = tooltest::ToolWindowTest;

TEST_F(ShapeToolsTest, DragsMakeFramesWithShiftClampingAndSnapping)
{
    struct Case {
        const char* name;
        int16 tool;
        std::vector<Step> moves;
        Step release;
        bool snap;
        bool makesFrame;
        // Expected geometry relative to the press (rectangles) or the line's end.
        int32 x, y, w, h;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const std::vector<Case> cases = {
        {"click", kToolRect, {}, {0, 0}, false, false, 0, 0, 0, 0},
        {"3 by 3", kToolRect, {{2, 2}}, {3, 3}, false, false, 0, 0, 0, 0},
        {"3 by 10", kToolRect, {{1, 5}}, {3, 10}, false, true, 0, 0, 3, 10},
        {"shift square", kToolRect, {{30, 10, shift}}, {30, 10, shift}, false, true, 0, 0, 30, 30},
        {"shift square up-left", kToolOval, {{-12, -40, shift}}, {-12, -40, shift}, false, true, -40, -40, 40, 40},
        {"shift let go", kToolRect, {{30, 10, shift}, {31, 12}}, {31, 12}, false, true, 0, 0, 31, 12},
        {"rounded", kToolRoundRect, {{20, 20}}, {25, 15}, false, true, 0, 0, 25, 15},
        {"arc", kToolArc, {{20, -20}}, {25, -15}, false, true, 0, -15, 25, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->snapToGuides = 0;
        doc->SelectTool(c.tool, 0);
        ASSERT_EQ(doc->CurrentToolNumber(), c.tool);
        const int32 before = pages->FrameCountOnDisplay();
        const int32 after = Drag(c.moves, c.release);
        ASSERT_EQ(after, before + (c.makesFrame ? 1 : 0));
        if (!c.makesFrame) continue;
        // The frame's bounds (an arc keeps its quadrant in a turned geometry).
        plat::Rect b;
        TopFrame()->GetBounds(&b, 0, false);
        EXPECT_EQ(TopFrame()->GetKind(), doc->Tool(c.tool)->GetFrameKind());
        EXPECT_EQ(b.left, press.x + c.x);
        EXPECT_EQ(b.top, press.y + c.y);
        EXPECT_EQ(b.Width(), c.w);
        EXPECT_EQ(b.Height(), c.h);
    }
}

TEST_F(ShapeToolsTest, ThePointIsClampedToThePasteboardAndSnappedToGuides)
{
    doc->SelectTool(kToolRect, 0);
    // Far past the pasteboard's left-top corner: the frame reaches its edge and no further.
    ASSERT_EQ(Drag({{-20000, -20000}}, {-20000, -20000}), 1);
    const FrameGeometry& g = TopFrame()->Attributes().geometry;
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);

    // With "Snap to Guide" the released point is the last snapped one.
    doc->SetZoomLevel(kZoom100, false);
    plat::Rect client;
    view->GetLogicalClientRect(&client);
    press = {client.left + client.Width() / 2, client.top + client.Height() / 2};
    ASSERT_TRUE(pages->AddGuide(kGuideVertical, {press.x + 40, press.y}));
    doc->snapToGuides = 1;
    doc->SelectTool(kToolOval, 0);
    ASSERT_EQ(Drag({{20, 20}, {38, 30}}, {38, 30}), 2);
    EXPECT_EQ(TopFrame()->Attributes().geometry.width, 40);
    EXPECT_EQ(TopFrame()->Attributes().geometry.height, 30);
}

TEST_F(ShapeToolsTest, ALineWithShiftIsHorizontalVerticalOrDiagonal)
{
    struct Case {
        Step end;
        int32 dx, dy;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Case cases[] = {
        {{30, 5, shift}, 30, 0},
        {{-4, 30, shift}, 0, 30},
        {{20, -22, shift}, 22, -22},
        {{-21, 19, shift}, -21, 21},
        {{30, 5}, 30, 5},
    };
    // Ctrl keeps the line tool current after each line.
    plat::KeyStates().SetDown(plat::kVkControl, true);
    doc->SelectTool(kToolLine, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx * 1000 + c.dy);
        const int32 before = pages->FrameCountOnDisplay();
        ASSERT_EQ(Drag({c.end}, c.end), before + 1);
        auto* line = dynamic_cast<CFLine*>(TopFrame());
        ASSERT_NE(line, nullptr);
        LineEnds ends;
        line->GetEnds(&ends);
        EXPECT_EQ(ends.x1, press.x);
        EXPECT_EQ(ends.y1, press.y);
        EXPECT_EQ(ends.x2, press.x + c.dx);
        EXPECT_EQ(ends.y2, press.y + c.dy);
    }
}

TEST_F(ShapeToolsTest, PastTheViewTheDragScrollsAndAStillPointerCountsOnlyWithoutRawMoveTest)
{
    plat::Rect client;
    view->GetLogicalClientRect(&client);
    ASSERT_GT(client.left, 40); // room to scroll left
    for (bool raw : {false, true}) {
        SCOPED_TRACE(raw);
        doc->SetZoomLevel(kZoom100, false);
        view->GetLogicalClientRect(&client);
        const plat::Point start{client.left + 20, client.top + 50};
        const plat::Point outside{client.left - 10, client.top + 50};
        FwScriptedTrackInput input;
        for (int i = 0; i < 4; ++i) input.Move(Screen(outside));
        input.Release(Screen(outside));
        CUndefTool* tool = doc->Tool(kToolRect);
        std::unique_ptr<CUndefTask> task(tool->NewTask(kTaskDraw));
        task->rawMoveTest = raw ? 1 : 0;
        const int32 before = view->ScrollOffsets().x;
        FwTrackInput* old = FwTrackSession::SetDefaultInput(&input);
        task->Track(start);
        FwTrackSession::SetDefaultInput(old);
        EXPECT_EQ(task->resultFlags, kTaskMoved | kTaskScrolled);
        EXPECT_EQ(task->moved, 1);
        // One scroll step when only the first pass counts as a move; one per pass otherwise.
        const int32 scrolled = view->ScrollOffsets().x - before;
        EXPECT_EQ(scrolled, raw ? CLabelsView::kAutoScrollDistance : 5 * CLabelsView::kAutoScrollDistance);
    }
}

TEST_F(ShapeToolsTest, FeedbackDrawnTwiceRestoresThePictureAndADragLeavesNoOutline)
{
    view->repaint();
    CUndefTool* tool = doc->Tool(kToolRect);
    for (int16 shape : {kFrameKindRect, kFrameKindRoundRect, kFrameKindOval, kFrameKindArc, kFrameKindLine}) {
        SCOPED_TRACE(shape);
        std::unique_ptr<CUndefTask> task(shape == kFrameKindLine ? new CNewLineTask(tool, kTaskDraw, true)
                                                                 : tool->NewTask(kTaskDraw));
        task->feedbackShape = shape;
        const QImage before = Picture();
        for (const plat::Point to : {plat::Point{press.x + 60, press.y + 40}, plat::Point{press.x - 50, press.y - 30}}) {
            task->DrawFeedback(press, to);
            EXPECT_NE(Picture(), before);
            task->DrawFeedback(press, to);
            EXPECT_EQ(Picture(), before);
        }
    }

    doc->SelectTool(kToolOval, 0);
    ASSERT_EQ(Drag({{10, 10}, {50, 30}, {70, 45}}, {80, 50}), 1);
    const QImage afterDrag = Picture();
    EXPECT_EQ(afterDrag, FreshPicture());

    // A drag too small to make a frame leaves the surface as it was, for outlines and lines.
    for (int16 number : {kToolRect, kToolLine}) {
        SCOPED_TRACE(number);
        doc->SelectTool(number, 0);
        const QImage before = FreshPicture();
        const int32 frames = pages->FrameCountOnDisplay();
        ASSERT_EQ(Drag({{1, 1}}, {2, 2}), frames);
        EXPECT_EQ(Picture(), before);
    }
}

TEST_F(ShapeToolsTest, OneUndoStepNewFrameUndoneWhateverToolIsCurrent)
{
    bool enabled = true;
    EXPECT_EQ(UndoText(&enabled), "Can't Undo");
    EXPECT_FALSE(enabled);
    ASSERT_NE(doc->Tool(kToolSelect), nullptr);
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        plat::KeyStates().SetDown(plat::kVkControl, ctrl);
        doc->SelectTool(kToolRect, 0);
        ASSERT_EQ(Drag({{20, 20}}, {30, 25}), 1);
        // Without Ctrl the selection tool is current again, and the step survived the switch.
        EXPECT_EQ(doc->CurrentToolNumber(), ctrl ? kToolRect : kToolSelect);
        EXPECT_EQ(UndoText(&enabled), "Undo New Frame");
        EXPECT_TRUE(enabled);
        const QImage withFrame = Picture();
        doc->OnEditUndo();
        EXPECT_EQ(pages->FrameCountOnDisplay(), 0);
        EXPECT_EQ(UndoText(&enabled), "Can't Undo");
        EXPECT_FALSE(enabled);
        EXPECT_NE(Picture(), withFrame);
        EXPECT_EQ(Picture(), FreshPicture());
        doc->OnEditUndo(); // nothing left to undo
        EXPECT_EQ(pages->FrameCountOnDisplay(), 0);
    }
    plat::KeyStates().SetDown(plat::kVkControl, false);

    // Any tool switch drops the step.
    doc->SelectTool(kToolRect, 0);
    plat::KeyStates().SetDown(plat::kVkControl, true);
    ASSERT_EQ(Drag({{20, 20}}, {30, 25}), 1);
    EXPECT_EQ(UndoText(), "Undo New Frame");
    doc->SelectTool(kToolLine, 0);
    EXPECT_EQ(UndoText(), "Can't Undo");
    doc->OnEditUndo();
    EXPECT_EQ(pages->FrameCountOnDisplay(), 1);
}

TEST_F(ShapeToolsTest, AGeometryChangeUndoesAndRedoesByTurns)
{
    plat::KeyStates().SetDown(plat::kVkControl, true);
    doc->SelectTool(kToolRect, 0);
    ASSERT_EQ(Drag({{20, 20}}, {30, 25}), 1);
    CUndefTool* tool = doc->CurrentTool();
    ASSERT_EQ(tool->CurrentFrame(), TopFrame());
    tool->SetGeometryValue(2, 50, 0, true);
    EXPECT_EQ(TopFrame()->Attributes().geometry.width, 50);
    EXPECT_EQ(UndoText(), "Undo Change Frame");
    doc->OnEditUndo();
    EXPECT_EQ(TopFrame()->Attributes().geometry.width, 30);
    EXPECT_EQ(UndoText(), "Redo Change Frame");
    doc->OnEditUndo();
    EXPECT_EQ(TopFrame()->Attributes().geometry.width, 50);
    EXPECT_EQ(UndoText(), "Undo Change Frame");

    // Without a current frame nothing changes.
    tool->Deactivate();
    tool->SetGeometryValue(2, 70, 0, true);
    EXPECT_EQ(TopFrame()->Attributes().geometry.width, 50);
}

TEST_F(ShapeToolsTest, ClickCountsAndCtrlAltPanning)
{
    auto* text = new ProbeTool(doc, kToolText, true);
    auto* hand = new ProbeTool(doc, kProbeTool, false);
    doc->RemoveTool(kToolText); // the probe stands in for the text tool
    ASSERT_TRUE(doc->InstallTool(kToolText, text));
    ASSERT_TRUE(doc->InstallTool(kProbeTool, hand));
    ASSERT_FALSE(doc->InstallTool(kToolRect, new ProbeTool(doc, kToolRect, true))); // taken

    // Five quick presses at one point: the text tool counts on, any other tool gives 1 and 2.
    for (ProbeTool* tool : {text, hand}) {
        doc->SelectTool(tool->GetToolNumber(), 0);
        quint64 t = clock_ + 100000;
        for (int i = 0; i < 5; ++i) {
            Press(press, {}, t += 100);
            SendMouse(QEvent::MouseButtonRelease, press, Qt::LeftButton);
        }
        EXPECT_EQ(view->ClickCount(), 0);
        const std::vector<int32> expected =
            tool == text ? std::vector<int32>{1, 2, 3, 4, 1} : std::vector<int32>{1, 2, 1, 2, 1};
        EXPECT_EQ(tool->clicks, expected);
    }
    // After a pause longer than the double-click interval a click starts a series again: a
    // double click, the pause, one click, the pause, a triple click.
    {
        doc->SelectTool(kToolText, 0);
        text->clicks.clear();
        const quint64 pause = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 1;
        quint64 t = clock_ + 200000;
        for (const quint64 after : {quint64(100), quint64(100), pause, pause, quint64(100), quint64(100)}) {
            Press(press, {}, t += after);
            SendMouse(QEvent::MouseButtonRelease, press, Qt::LeftButton);
        }
        EXPECT_EQ(text->clicks, (std::vector<int32>{1, 2, 1, 1, 2, 3}));
    }

    // Ctrl+Alt with a tool that declines pans; the page follows the pointer.
    doc->SelectTool(kProbeTool, 0);
    view->ScrollTo(100, 100, true);
    const plat::Point start = view->ScrollOffsets();
    Press(press, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(view->MouseMode(), CLabelsView::kModePanning);
    const QPoint local = Local(press) + QPoint(12, 7);
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(view->mapToGlobal(local)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    EXPECT_EQ(view->ScrollOffsets().x, start.x + 12);
    EXPECT_EQ(view->ScrollOffsets().y, start.y + 7);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(view->mapToGlobal(local)), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(view, &release);
    EXPECT_EQ(view->MouseMode(), CLabelsView::kModeNone);
    // The tool that takes the press keeps it: no panning.
    doc->SelectTool(kToolText, 0);
    Press(press, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(view->MouseMode(), CLabelsView::kModeNone);
}

TEST_F(ShapeToolsTest, KeysReachTheCurrentToolAsKeyRecords)
{
    auto* probe = new ProbeTool(doc, kProbeTool, false);
    ASSERT_TRUE(doc->InstallTool(kProbeTool, probe));
    doc->SelectTool(kProbeTool, 0);
    struct Case {
        int qtKey;
        const char* text;
        Qt::KeyboardModifiers mods;
        bool reaches;
        int32 key, second;
        uint8 shift;
    };
    const Case cases[] = {
        {Qt::Key_Left, "", {}, true, plat::kVkLeft, plat::kVkLeft, 0},
        {Qt::Key_Down, "", Qt::ShiftModifier, true, plat::kVkDown, plat::kVkDown, 1},
        {Qt::Key_Home, "", {}, true, plat::kVkHome, plat::kVkHome, 0},
        {Qt::Key_Delete, "", {}, true, plat::kVkDelete, plat::kVkDelete, 0},
        {Qt::Key_A, "a", {}, true, 'a', 0, 0},
        {Qt::Key_A, "A", Qt::ShiftModifier, true, 'A', 0, 1},
        {Qt::Key_Return, "\r", {}, true, 0x0D, 0, 0},
        {Qt::Key_Shift, "", Qt::ShiftModifier, false, 0, 0, 0},
        {Qt::Key_F5, "", {}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qtKey);
        probe->keys.clear();
        QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods, QString::fromLatin1(c.text));
        QApplication::sendEvent(view, &e);
        ASSERT_EQ(probe->keys.size(), c.reaches ? 1u : 0u);
        if (!c.reaches) continue;
        EXPECT_EQ(probe->keys[0].key, c.key);
        EXPECT_EQ(probe->keys[0].second, c.second);
        EXPECT_EQ(probe->keys[0].shift, c.shift);
    }
}

TEST_F(ShapeToolsTest, ToolsNotCurrentChangeOnlyTheirDefaultsAndMissingToolsNothing)
{
    // Ctrl keeps the rectangle tool current after each frame.
    plat::KeyStates().SetDown(plat::kVkControl, true);
    doc->SelectTool(kToolRect, 0);
    ASSERT_EQ(Drag({{20, 20}}, {30, 25}), 1);
    const FrameAttributes frameBefore = TopFrame()->Attributes();
    const GraphicAttributes copyBefore = doc->GraphicAttributeCopy();
    EXPECT_EQ(copyBefore.lineWidth, 2);
    CUndefTool* oval = doc->Tool(kToolOval);
    oval->SetColor(3, 1);
    oval->SetLineWidth(6);
    oval->SetFontSize(14);
    EXPECT_EQ(oval->Defaults().fillColor, 3);
    EXPECT_EQ(oval->Defaults().geometry.lineWidth, 6);
    EXPECT_EQ(oval->Defaults().fontSize, 14);
    EXPECT_TRUE(TopFrame()->Attributes() == frameBefore);
    EXPECT_EQ(doc->GraphicAttributeCopy().lineWidth, copyBefore.lineWidth);
    EXPECT_EQ(doc->GraphicAttributeCopy().fillColor, copyBefore.fillColor);
    // The current tool's setters reach the document's copy.
    doc->CurrentTool()->SetLineWidth(8);
    EXPECT_EQ(doc->GraphicAttributeCopy().lineWidth, 8);
    // Its next frame takes the changed defaults.
    ASSERT_EQ(Drag({{20, 20}}, {30, 25}), 2);
    EXPECT_EQ(TopFrame()->Attributes().geometry.lineWidth, 8);
    EXPECT_EQ(TopFrame()->Attributes().geometry.sides, 255);

    // Entry 17 never holds a tool: nothing changes, neither the tool nor its button.
    EXPECT_EQ(doc->SelectTool(17, 0), 0);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolRect);
    // Selecting the current tool again answers its number.
    EXPECT_EQ(doc->SelectTool(kToolRect, 0), kToolRect);
    // The tool palette's buttons run SelectTool.
    doc->RouteCommand(33284 + kToolOval);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolOval);
}

TEST_F(ShapeToolsTest, CursorsContextMenusAndClickFeedbackGoThroughTheTool)
{
    auto* probe = new ProbeTool(doc, kProbeTool, false);
    ASSERT_TRUE(doc->InstallTool(kProbeTool, probe));
    doc->SelectTool(kProbeTool, 0);
    // A move without capture shows the tool's cursor from the cursor table.
    ASSERT_NE(GetTableCursor(19), nullptr);
    const QPoint local = Local(press);
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(view->mapToGlobal(local)), Qt::NoButton,
                     Qt::NoButton, {});
    QApplication::sendEvent(view, &move);
    EXPECT_EQ(view->cursor().pixmap().toImage(), GetTableCursor(19)->pixmap().toImage());

    // A right press and release hands the screen point to the tool once.
    SendMouse(QEvent::MouseButtonPress, press, Qt::RightButton);
    EXPECT_TRUE(CLabelsView::RightPressed());
    SendMouse(QEvent::MouseButtonRelease, press, Qt::RightButton);
    SendMouse(QEvent::MouseButtonRelease, press, Qt::RightButton);
    ASSERT_EQ(probe->menus.size(), 1u);
    EXPECT_EQ(probe->menus[0], view->mapToGlobal(local));
    EXPECT_FALSE(CLabelsView::RightPressed());

    // The click feedback inverts the frame's outline until the release and then restores it.
    doc->SelectTool(kToolRect, 0);
    ASSERT_EQ(Drag({{20, 20}}, {40, 30}), 1);
    view->repaint();
    const QImage before = Picture();
    FwScriptedTrackInput input;
    input.Release(Screen(press));
    FwTrackInput* old = FwTrackSession::SetDefaultInput(&input);
    doc->CurrentTool()->TrackClickFeedback(TopFrame());
    FwTrackSession::SetDefaultInput(old);
    EXPECT_EQ(input.polls, 1);
    EXPECT_EQ(Picture(), before);
}

TEST(ToolRecords, TheBaseFillsBothRecordsFromItsDefaults)
{
    CUndefTool tool(nullptr);
    GraphicAttributes g;
    g.reserved3 = 77;
    tool.GetGraphicAttributes(&g);
    EXPECT_EQ(g.frameColor, 15);
    EXPECT_EQ(g.frameShade, 100);
    EXPECT_EQ(g.lineStyle, 1);
    EXPECT_EQ(g.lineWidth, 0);
    EXPECT_EQ(g.fieldIndex, kAttrMixed);
    EXPECT_EQ(g.reserved1, kAttrMixed);
    EXPECT_EQ(g.reserved3, 77); // never written
    TextAttributes t;
    tool.GetTextAttributes(&t);
    EXPECT_EQ(t.fontId, kAttrMixed);
    EXPECT_EQ(t.alignment, 169);
    EXPECT_EQ(t.leading, kAttrMixed);
    EXPECT_EQ(t.styleIndex, -1);
    EXPECT_EQ(CRectTool(nullptr).Defaults().geometry.lineWidth, 2);
    EXPECT_EQ(CLineTool(nullptr).Defaults().geometry.sides, 0);
    // The Shift square: the larger distance wins, signs kept, zero counting as positive.
    EXPECT_EQ(CUndefTask::SquarePoint({10, 10}, {40, 20}), (plat::Point{40, 40}));
    EXPECT_EQ(CUndefTask::SquarePoint({10, 10}, {10, -5}), (plat::Point{25, -5}));
    EXPECT_EQ(CUndefTask::SquarePoint({10, 10}, {-20, 10}), (plat::Point{-20, 40}));
    char text[kUndoTextSize];
    EXPECT_FALSE(tool.GetUndoText(text));
    EXPECT_STREQ(text, "Can't Undo");
}

} // namespace
