// The selection and rotate tools on a real label window (offscreen): presses and drags through
// a scripted pointer, the frames and the Undo item afterwards, and the feedback on the view's
// surface.
#include "app/tools/SelectTasks.h"
#include "app/tools/SelectTool.h"
#include "document/FBarCode.h"
#include "document/FLine.h"
#include "document/FPict.h"
#include "document/Pages.h"
#include "platform/Alerts.h"
#include "platform/PointerWait.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwMenu.h"
#include "tests/app/tools/ToolTestKit.h"

#include <memory>

namespace {

using tooltest::Step;


class SelectToolsTest : public tooltest::ToolWindowTest {
protected:
    void SetUp() override
    {
        ToolWindowTest::SetUp();
        previousPointer_ = plat::SetPointerSource(&pointer);
        doc->SelectTool(kToolSelect, 0);
        ASSERT_EQ(doc->CurrentToolNumber(), kToolSelect);
        tool = dynamic_cast<CFrameTool*>(doc->CurrentTool());
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override
    {
        plat::SetPointerSource(previousPointer_);
        ToolWindowTest::TearDown();
    }
    // A filled rectangle at the view rectangle relative to the press point.
    CFUndef* AddFrame(plat::Rect r, int16 kind = kFrameKindRect)
    {
        CFUndef* f = doc->CreateFrame(kind);
        EXPECT_NE(f, nullptr);
        FrameAttributes a = doc->Tool(kToolRect)->Defaults();
        a.fillColor = 3;
        a.backgroundColor = 3;
        f->SetAttributes(a);
        r.Offset(press.x, press.y);
        f->ScreenToDocRect(&r);
        f->SetBounds(r);
        f->MarkChanged(false, false);
        FreshPicture();
        return f;
    }
    plat::Point At(int32 dx, int32 dy) const { return {press.x + dx, press.y + dy}; }
    // A press at `from` (relative to `press`) dragged through the steps and released at the
    // last one, with the modifiers of the press.
    void DragFrom(plat::Point from, const std::vector<Step>& moves, Step release, Qt::KeyboardModifiers mods = {})
    {
        FwScriptedTrackInput input;
        for (const Step& s : moves) input.Move(Screen(At(from.x + s.dx, from.y + s.dy)), s.mods | mods);
        input.steps.push_back(
            {{Screen(At(from.x + release.dx, from.y + release.dy)), false, release.mods | mods}, FwTrackEnd::Released});
        FwTrackInput* old = FwTrackSession::SetDefaultInput(&input);
        Press(At(from.x, from.y), mods);
        FwTrackSession::SetDefaultInput(old);
        SendMouse(QEvent::MouseButtonRelease, At(from.x + release.dx, from.y + release.dy), Qt::LeftButton);
    }
    void Click(plat::Point at, Qt::KeyboardModifiers mods = {}) { DragFrom(at, {}, {0, 0}, mods); }
    const FrameGeometry& G(const CFUndef* f) const { return f->Attributes().geometry; }
    void Key(int32 vk, bool shift = false)
    {
        ToolKeyEvent k;
        k.key = k.second = vk;
        k.shift = shift ? 1 : 0;
        doc->ForwardKeyDown(k);
    }

    // The pointer as WaitMouseStill reads it: still (the wait runs out) or moving.
    plat::StillOrMovingPointer pointer;
    CFrameTool* tool = nullptr;

private:
    plat::PointerSource* previousPointer_ = nullptr;
};

TEST_F(SelectToolsTest, ClicksShiftClicksCtrlClicksAndTheMarquee)
{
    CFUndef* a = AddFrame({0, 0, 40, 30});
    CFUndef* b = AddFrame({100, 0, 140, 30});
    CFUndef* c = AddFrame({200, 0, 240, 30});
    // A click selects the frame alone.
    Click({10, 10});
    ASSERT_EQ(tool->Count(), 1);
    EXPECT_EQ(tool->Selected(0), a);
    Click({110, 10});
    ASSERT_EQ(tool->Count(), 1);
    EXPECT_EQ(tool->Selected(0), b);
    // Shift adds and removes, the list staying in display order.
    Click({10, 10}, Qt::ShiftModifier);
    ASSERT_EQ(tool->Count(), 2);
    EXPECT_EQ(tool->Selected(0), a);
    EXPECT_EQ(tool->Selected(1), b);
    Click({110, 10}, Qt::ShiftModifier);
    ASSERT_EQ(tool->Count(), 1);
    EXPECT_EQ(tool->Selected(0), a);
    // Empty space clears; a marquee over part of a frame selects it, a locked one too.
    Click({-50, 100});
    EXPECT_EQ(tool->Count(), 0);
    c->Attributes().locked = 1;
    DragFrom({90, -20}, {{60, 20}}, {130, 30});
    ASSERT_EQ(tool->Count(), 2);
    EXPECT_EQ(tool->Selected(0), b);
    EXPECT_EQ(tool->Selected(1), c);
    EXPECT_EQ(tool->GetFrameKind(), kFrameKindRect);
}

TEST_F(SelectToolsTest, ANewFrameIsSelectedWhenTheSelectionToolComesBack)
{
    doc->SelectTool(kToolRect, 0);
    ASSERT_EQ(Drag({{20, 20}}, {30, 25}), 1);
    ASSERT_EQ(doc->CurrentToolNumber(), kToolSelect);
    ASSERT_EQ(tool->Count(), 1);
    EXPECT_EQ(tool->Selected(0), TopFrame());
    EXPECT_EQ(UndoText(), "Undo New Frame");
    // Leaving the page lets go of everything.
    tool->ReleasePage();
    EXPECT_EQ(tool->Count(), 0);
}

TEST_F(SelectToolsTest, GroupMembersGoTogetherAndCtrlClickAddsTheFrameBeneath)
{
    CFUndef* a = AddFrame({0, 0, 40, 30});
    CFUndef* b = AddFrame({50, 0, 90, 30});
    CFUndef* group = doc->CreateFrame(kFrameKindGroup);
    ASSERT_NE(group, nullptr);
    pages->RemoveFrame(group);
    ASSERT_TRUE(pages->AddGroupFrame(group));
    a->PushGroupId(group->Placement().frameId);
    b->PushGroupId(group->Placement().frameId);
    Click({10, 10});
    EXPECT_EQ(tool->Count(), 2);
    EXPECT_EQ(tool->GroupCount(), 1);
    Click({60, 10}, Qt::ShiftModifier);
    EXPECT_EQ(tool->Count(), 0);
    EXPECT_EQ(tool->GroupCount(), 0);

    // A frame over another: Ctrl-click on the selected top one adds the one beneath, and the
    // drag moves both.
    CFUndef* low = AddFrame({0, 100, 60, 160});
    CFUndef* high = AddFrame({20, 120, 80, 180});
    Click({30, 130});
    ASSERT_EQ(tool->Count(), 1);
    EXPECT_EQ(tool->Selected(0), high);
    const int32 lowX = G(low).x, highX = G(high).x;
    DragFrom({30, 130}, {{10, 0}}, {20, 0}, Qt::ControlModifier);
    ASSERT_EQ(tool->Count(), 2);
    EXPECT_EQ(G(low).x, lowX + 20);
    EXPECT_EQ(G(high).x, highX + 20);
}

TEST_F(SelectToolsTest, AGuideHeldStillIsPickedUpElseAMarqueeStarts)
{
    ASSERT_TRUE(pages->AddGuide(kGuideVertical, At(150, 0)));
    int32 vertical = 0, horizontal = 0;
    pages->CountGuides(&vertical, &horizontal);
    ASSERT_EQ(vertical, 1);
    // At once: a marquee, the guide stays.
    pointer.still = false;
    DragFrom({151, 10}, {{20, 20}}, {40, 30});
    pages->CountGuides(&vertical, &horizontal);
    EXPECT_EQ(vertical, 1);
    int32 side = 0, index = 0;
    EXPECT_TRUE(pages->FindGuideNear(At(150, 10), &side, &index, 0, 2));
    // Held still: the guide moves to where the button goes up.
    pointer.still = true;
    DragFrom({151, 10}, {{20, 0}}, {40, 0});
    pages->CountGuides(&vertical, &horizontal);
    EXPECT_EQ(vertical, 1);
    EXPECT_FALSE(pages->FindGuideNear(At(150, 10), &side, &index, 0, 2));
    EXPECT_TRUE(pages->FindGuideNear(At(191, 10), &side, &index, 0, 2));
}

TEST_F(SelectToolsTest, MovesOutlineOrLiveWithUndoRedoAndNoStepAtThePressPoint)
{
    CFUndef* a = AddFrame({0, 0, 40, 30});
    const FrameGeometry start = G(a);
    for (bool live : {false, true}) {
        SCOPED_TRACE(live);
        pointer.still = live;
        Click({10, 10});
        doc->SetUndoHolder(nullptr);
        // Released where it was pressed: nothing changes and no step is recorded.
        DragFrom({10, 10}, {}, {0, 0});
        if (!live) {
            EXPECT_EQ(G(a).x, start.x);
            EXPECT_EQ(UndoText(), "Can't Undo");
        }
        const int32 x0 = G(a).x, y0 = G(a).y;
        DragFrom({10, 10}, {{5, 5}, {15, 8}}, {25, 12});
        EXPECT_EQ(G(a).x, x0 + 25);
        EXPECT_EQ(G(a).y, y0 + 12);
        EXPECT_EQ(UndoText(), "Undo Move Frame");
        doc->OnEditUndo();
        EXPECT_EQ(G(a).x, x0);
        EXPECT_EQ(UndoText(), "Redo Move Frame");
        doc->OnEditUndo();
        EXPECT_EQ(G(a).x, x0 + 25);
        EXPECT_FALSE(a->IsXorDrawing());
        EXPECT_TRUE(a->IsShown());
        // Nothing of the drag is left on the surface.
        const QImage after = Picture();
        EXPECT_EQ(after, FreshPicture());
        DragFrom({35, 22}, {{-5, -2}}, {-25, -12});
    }
}

TEST_F(SelectToolsTest, ALockedFrameGivesNoMoveTaskAndSnappingPutsTheNearestCornerOnTheGuide)
{
    CFUndef* a = AddFrame({0, 0, 40, 30});
    a->Attributes().locked = 1;
    const FrameGeometry start = G(a);
    Click({10, 10});
    ASSERT_EQ(tool->Count(), 1);
    EXPECT_EQ(tool->NewTask(kTaskMove), nullptr);
    EXPECT_EQ(tool->GetCursor(At(10, 10)), kCursorLocked);
    DragFrom({10, 10}, {{10, 10}}, {20, 20});
    EXPECT_EQ(G(a).x, start.x);
    a->Attributes().locked = 0;

    // The right edge at 40 comes within snapping distance of a guide at 60: it lands there.
    ASSERT_TRUE(pages->AddGuide(kGuideVertical, At(60, 0)));
    doc->snapToGuides = 1;
    DragFrom({10, 10}, {{10, 0}}, {17, 0});
    plat::Rect b;
    a->GetBounds(&b, 0, true);
    EXPECT_EQ(b.right, press.x + 60);
    doc->snapToGuides = 0;
}

TEST_F(SelectToolsTest, NudgesByOneOrTenClampedAndAtFourHundredPercentByWholePoints)
{
    Key(plat::kVkLeft); // nothing selected: nothing happens
    EXPECT_EQ(UndoText(), "Can't Undo");
    CFUndef* a = AddFrame({0, 0, 40, 30});
    Click({10, 10});
    const int32 x0 = G(a).x, y0 = G(a).y;
    Key(plat::kVkRight);
    EXPECT_EQ(G(a).x, x0 + 1);
    Key(plat::kVkDown, true);
    EXPECT_EQ(G(a).y, y0 + 10);
    Key(plat::kVkLeft, true);
    EXPECT_EQ(G(a).x, x0 - 9);
    Key(plat::kVkUp);
    EXPECT_EQ(G(a).y, y0 + 9);
    EXPECT_EQ(UndoText(), "Undo Move Frame");
    // At the pasteboard's edge the frame stops.
    for (int i = 0; i < 2000; i += 10) Key(plat::kVkLeft, true);
    EXPECT_EQ(G(a).x, 0);

    pages->SetZoom(4, 1, kZoomOther, true);
    const int32 x1 = G(a).x + 100;
    for (int i = 0; i < 10; ++i) Key(plat::kVkRight, true);
    ASSERT_EQ(G(a).x, x1 - 100 + 10 * 2);
    const struct {
        int32 vk;
        bool shift;
        int32 dx;
    } cases[] = {{plat::kVkLeft, false, -1}, {plat::kVkRight, false, 1}, {plat::kVkLeft, true, -2}, {plat::kVkRight, true, 2}};
    for (const auto& c : cases) {
        const int32 before = G(a).x;
        Key(c.vk, c.shift);
        EXPECT_EQ(G(a).x - before, c.dx);
    }
}

TEST_F(SelectToolsTest, ResizeByEachHandleWithShiftAndLineEndsWithUndo)
{
    CFUndef* a = AddFrame({0, 0, 40, 30});
    Click({10, 10});
    // Handle n's point and where the frame's bounds go when it is dragged by (10, 10).
    const struct {
        int16 handle;
        plat::Rect expected; // relative to the press point
    } cases[] = {
        // The corners clockwise from the top left, then the middles of the top, right, bottom
        // and left sides.
        {1, {10, 10, 40, 30}}, {2, {0, 10, 50, 30}}, {3, {0, 0, 50, 40}}, {4, {10, 0, 40, 40}},
        {5, {0, 10, 40, 30}},  {6, {0, 0, 50, 30}},  {7, {0, 0, 40, 40}}, {8, {10, 0, 40, 30}},
    };
    const FrameGeometry start = G(a);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        a->SetGeometry(start);
        a->MarkChanged(false, false);
        FreshPicture();
        Click({10, 10});
        plat::Point h;
        a->GetHandlePoint(&h, c.handle);
        const plat::Point from{h.x - press.x, h.y - press.y};
        ASSERT_EQ(a->FindHandleAt(h), c.handle);
        DragFrom(from, {{5, 5}}, {10, 10});
        plat::Rect b;
        a->GetBounds(&b, 0, true);
        b.Offset(-press.x, -press.y);
        EXPECT_EQ(b, c.expected) << b.left << "," << b.top << "," << b.right << "," << b.bottom;
        EXPECT_EQ(UndoText(), "Undo Resize Frame");
        EXPECT_EQ(Picture(), FreshPicture());
    }
    doc->OnEditUndo();
    EXPECT_EQ(UndoText(), "Redo Resize Frame");

    // Shift makes the shape a square reaching the pointer.
    a->SetGeometry(start);
    a->MarkChanged(false, false);
    Click({10, 10});
    plat::Point h;
    a->GetHandlePoint(&h, 3);
    DragFrom({h.x - press.x, h.y - press.y}, {{20, 2, Qt::ShiftModifier}}, {40, 2, Qt::ShiftModifier});
    EXPECT_EQ(G(a).width, G(a).height);
    EXPECT_GT(G(a).width, start.width);

    // A line end moves only that end.
    CFUndef* line = AddFrame({0, 100, 60, 100}, kFrameKindLine);
    Click({30, 100});
    ASSERT_EQ(tool->Count(), 1);
    LineEnds before;
    static_cast<CFLine*>(line)->GetEnds(&before);
    line->GetHandlePoint(&h, 2);
    DragFrom({h.x - press.x, h.y - press.y}, {{5, 10}}, {10, 20});
    LineEnds after;
    static_cast<CFLine*>(line)->GetEnds(&after);
    EXPECT_EQ(after.x1, before.x1);
    EXPECT_EQ(after.y1, before.y1);
    EXPECT_EQ(after.x2, before.x2 + 10);
    EXPECT_EQ(after.y2, before.y2 + 20);
    EXPECT_EQ(UndoText(), "Undo Resize Frame");
    // A locked frame gives no resize task.
    line->Attributes().locked = 1;
    EXPECT_EQ(line->NewResizeTask(tool, 1), nullptr);
}

TEST_F(SelectToolsTest, APictureResizeCropsWithoutAltAndScalesWithAlt)
{
    auto* pict = static_cast<CFPict*>(AddFrame({0, 0, 40, 30}, kFrameKindPicture));
    pict->Block().fitToFrame = 0;
    Click({10, 10});
    ASSERT_EQ(tool->Count(), 1);
    const FrameGeometry start = G(pict);
    plat::Point h;

    // Without Alt the top-left corner moves in and the picture moves against it, so it stays
    // where it was on the page; its scale is untouched.
    pict->GetHandlePoint(&h, 1);
    DragFrom({h.x - press.x, h.y - press.y}, {{5, 5}}, {10, 10});
    EXPECT_LT(G(pict).width, start.width);
    EXPECT_EQ(pict->Block().scaleX, 100.0f);
    EXPECT_EQ(pict->Block().scaleY, 100.0f);
    EXPECT_EQ(pict->Block().offset.x, start.x - G(pict).x);
    EXPECT_EQ(pict->Block().offset.y, start.y - G(pict).y);
    EXPECT_EQ(UndoText(), "Undo Resize Frame");
    doc->OnEditUndo();
    EXPECT_EQ(G(pict).x, start.x);
    EXPECT_EQ(G(pict).width, start.width);
    EXPECT_EQ(pict->Block().offset.x, 0);

    // With Alt the bottom-right corner grows the frame by half and the picture scales along.
    pict->GetHandlePoint(&h, 3);
    DragFrom({h.x - press.x, h.y - press.y}, {{10, 5}}, {20, 15}, Qt::AltModifier);
    const int32 grownX = (G(pict).width - start.width) * 100 / start.width;
    const int32 grownY = (G(pict).height - start.height) * 100 / start.height;
    EXPECT_GT(grownX, 40);
    EXPECT_EQ(pict->Block().scaleX, float(100 + grownX));
    EXPECT_EQ(pict->Block().scaleY, float(100 + grownY));
    EXPECT_EQ(pict->Block().offset.x, 0);
    EXPECT_EQ(pict->Block().offset.y, 0);
    doc->OnEditUndo();
    EXPECT_EQ(pict->Block().scaleX, 100.0f);
    EXPECT_EQ(G(pict).width, start.width);

    // Alt inside the one selected picture drags the picture in its frame; Undo puts it back.
    DragFrom({20, 15}, {{0, 0}, {6, 4}}, {10, 8}, Qt::AltModifier);
    EXPECT_GT(pict->Block().offset.x, 0);
    EXPECT_GT(pict->Block().offset.y, 0);
    EXPECT_EQ(G(pict).width, start.width);
    EXPECT_EQ(UndoText(), "Undo Move Picture");
    doc->OnEditUndo();
    EXPECT_EQ(pict->Block().offset.x, 0);
    EXPECT_EQ(pict->Block().offset.y, 0);

    // A locked picture gives no resize task.
    pict->Attributes().locked = 1;
    EXPECT_EQ(pict->NewResizeTask(tool, 3), nullptr);
}

TEST_F(SelectToolsTest, ADoubleClickOpensTheFramesSettingsOrTheTextTool)
{
    CFUndef* code = AddFrame({0, 0, 40, 30}, kFrameKindBarcode);
    int opened = 0;
    BarcodeFrameEditors& editors = FrameEditors();
    const BarcodeFrameEditors saved = editors;
    editors.editBarcode = [&](LabelOfFrames* d, const BarcodeSpec* record) {
        EXPECT_EQ(d, doc);
        EXPECT_EQ(record, nullptr);
        ++opened;
    };
    quint64 t = clock_ + 100000;
    // Two presses 100 ms apart, each released where it went down (a press on a frame may
    // start a drag, which takes its release from the scripted input).
    auto doubleClick = [&](plat::Point at) {
        for (quint64 time : {t + 100, t + 200}) {
            FwScriptedTrackInput input;
            input.steps.push_back({{Screen(At(at.x, at.y)), false, {}}, FwTrackEnd::Released});
            FwTrackInput* old = FwTrackSession::SetDefaultInput(&input);
            Press(At(at.x, at.y), {}, time);
            FwTrackSession::SetDefaultInput(old);
            SendMouse(QEvent::MouseButtonRelease, At(at.x, at.y), Qt::LeftButton);
        }
    };
    doubleClick({10, 10});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(tool->Count(), 1);
    EXPECT_EQ(tool->Selected(0), code);
    editors = saved;

    // A text box goes to the text tool.
    CFUndef* box = AddFrame({0, 60, 40, 90}, kFrameKindText);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(doc->Tool(kToolText), nullptr);
    t += 100000;
    doubleClick({10, 70});
    EXPECT_EQ(doc->CurrentToolNumber(), kToolText);
}

TEST_F(SelectToolsTest, APageDragScrollsChangesNoFrameAndLeavesNoStep)
{
    CFUndef* a = AddFrame({0, 0, 40, 30});
    DragFrom({10, 10}, {{10, 0}}, {20, 0});
    EXPECT_EQ(UndoText(), "Undo Move Frame");
    const FrameGeometry moved = G(a);
    view->ScrollTo(100, 100, true);
    const plat::Point before = view->ScrollOffsets();
    DragFrom({10, 10}, {{-10, -5}}, {-20, -10}, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_NE(view->ScrollOffsets(), before);
    EXPECT_EQ(G(a).x, moved.x);
    EXPECT_EQ(G(a).y, moved.y);
    EXPECT_EQ(UndoText(), "Can't Undo");
}

TEST_F(SelectToolsTest, MoveOutlinesDrawnTwiceRestoreTheSurface)
{
    CFUndef* a = AddFrame({0, 0, 40, 30});
    AddFrame({60, 0, 100, 30});
    for (bool both : {false, true}) {
        SCOPED_TRACE(both);
        Click({10, 10});
        if (both) Click({70, 10}, Qt::ShiftModifier);
        tool->SaveDragCopies(false);
        view->repaint();
        const QImage before = Picture();
        tool->MoveSelectionBy({7, 5}, 2, false);
        tool->DrawMoveOutline(false);
        EXPECT_NE(Picture(), before);
        // One rectangle around both frames crosses the gap between them; one frame's own
        // outline does not reach it.
        const QPoint gap = Local(At(57, 5));
        EXPECT_EQ(Picture().pixel(gap) != before.pixel(gap), both);
        tool->DrawMoveOutline(false);
        EXPECT_EQ(Picture(), before);
    }
    (void)a;

    // The resize feedback: the frame's outline for the quad, drawn twice, is gone.
    Click({10, 10});
    std::unique_ptr<CUndefTask> made(a->NewResizeTask(tool, 3));
    auto* resize = dynamic_cast<CResizeRectTask*>(made.get());
    ASSERT_NE(resize, nullptr);
    view->repaint();
    const QImage before = Picture();
    a->GetCorners(&resize->startQuad, false, false);
    resize->ResizeToPoint(At(70, 50));
    resize->DrawQuadFeedback(resize->quad);
    EXPECT_NE(Picture(), before);
    resize->DrawQuadFeedback(resize->quad);
    EXPECT_EQ(Picture(), before);
}

TEST_F(SelectToolsTest, RotateInStepsOfFortyFiveWithShiftBeepsWhenLockedAndUndoes)
{
    CFUndef* a = AddFrame({0, 0, 40, 30});
    a->Placement().rotatable = 1;
    Click({10, 10});
    doc->SelectTool(kToolRotate, 0);
    auto* rotate = dynamic_cast<CRotateTool*>(doc->CurrentTool());
    ASSERT_NE(rotate, nullptr);
    // The selection comes along from the selection tool.
    ASSERT_EQ(rotate->Count(), 1);
    EXPECT_EQ(rotate->GetCursor(At(10, 10)), kCursorRotate);
    // From the centre towards (30, -20) with Shift: 45 degrees.
    DragFrom({20, 15}, {{20, -10, Qt::ShiftModifier}}, {30, -20, Qt::ShiftModifier});
    EXPECT_NEAR(G(a).angle, 45.0, 0.01);
    EXPECT_EQ(UndoText(), "Undo Rotate Frame");
    doc->OnEditUndo();
    EXPECT_NEAR(G(a).angle, 0.0, 0.01);
    EXPECT_EQ(UndoText(), "Redo Rotate Frame");
    doc->OnEditUndo();
    EXPECT_NEAR(G(a).angle, 45.0, 0.01);
    EXPECT_EQ(Picture(), FreshPicture());

    // A locked frame or one that cannot turn beeps and stays.
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        a->Attributes().locked = locked ? 1 : 0;
        a->Placement().rotatable = locked ? 1 : 0;
        plat::ScopedBeepRecorder beeps;
        DragFrom({20, 15}, {{20, 0}}, {30, 0});
        EXPECT_EQ(beeps.recorder.beeps.size(), 1u);
        EXPECT_NEAR(G(a).angle, 45.0, 0.01);
    }
}

TEST_F(SelectToolsTest, RotateFeedbackDrawnTwiceRestoresTheSurface)
{
    AddFrame({0, 0, 40, 30})->Placement().rotatable = 1;
    Click({10, 10});
    doc->SelectTool(kToolRotate, 0);
    auto* rotate = dynamic_cast<CRotateTool*>(doc->CurrentTool());
    view->repaint();
    const QImage before = Picture();
    CFrameToolRotateTask task(rotate, kTaskRotate, true);
    plat::Point centre = At(20, 15);
    // Line, turned outline and centre mark: each pass drawn again disappears.
    task.Begin(centre);
    const QImage afterBegin = Picture();
    EXPECT_NE(afterBegin, before);
    plat::Point to = At(60, -10), prev = centre;
    task.Constrain(to, prev, centre, 1, true);
    EXPECT_NE(Picture(), afterBegin);
    task.Constrain(to, prev, centre, 1, false);
    EXPECT_EQ(Picture(), afterBegin);
    rotate->SaveDragCopies(false);
    plat::Point back = centre;
    task.Constrain(back, prev, centre, 1, false);
    EXPECT_EQ(Picture(), before);
}

TEST_F(SelectToolsTest, ContextMenusByKindAndAlignObjectOnlyForTwoOrMore)
{
    const struct {
        int16 kind;
        int32 selected;
        int32 menu;
    } cases[] = {{kFrameKindCounter, 1, 530}, {kFrameKindField, 1, 531}, {kFrameKindFieldMemoText, 2, 531},
                 {kFrameKindQuickAddress, 1, 532}, {kFrameKindBarcode, 1, 533}, {kFrameKindRect, 1, 534},
                 {0, 3, 534}, {kFrameKindRect, 0, 535}};
    for (const auto& c : cases) EXPECT_EQ(CFrameTool::ContextMenuIdForKind(c.kind, c.selected), c.menu) << c.kind;

    auto alignPresent = [&] {
        std::unique_ptr<FwMenu> menu = tool->MakeContextMenu();
        EXPECT_NE(menu, nullptr);
        return menu && menu->SubMenu(0)->FindItemPosition(CFrameTool::kIdAlignObject) >= 0;
    };
    EXPECT_FALSE(alignPresent());
    AddFrame({0, 0, 40, 30});
    AddFrame({60, 0, 100, 30});
    Click({10, 10});
    EXPECT_FALSE(alignPresent());
    Click({70, 10}, Qt::ShiftModifier);
    std::unique_ptr<FwMenu> menu = tool->MakeContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->TextAt(0), "__Simple Objects__");
    FwMenu* popup = menu->SubMenu(0);
    const int at = popup->FindItemPosition(CFrameTool::kIdAlignObject);
    ASSERT_EQ(at, popup->Count() - 1);
    EXPECT_TRUE(popup->IsSeparator(at - 1));
}

} // namespace
