// The hand, view and zoom tools on a real label window (offscreen), driven by scripted presses
// and drags.
#include "app/Ruler.h"
#include "app/tools/ViewTools.h"
#include "database/DatabaseFieldTable.h"
#include "document/FPict.h"
#include "platform/VirtualKeys.h"
#include "tests/app/tools/ToolTestKit.h"
#include "tests/common/TestUtil.h"

#include <QImage>

namespace {

using tooltest::Step;

// Plays clicks and drags on a label window through the view's own mouse events, then compares
// document zoom, scroll offsets, frame flags, picture offset and undo text with expected values.
// Each test selects its tool first, since input goes to whichever tool is current. The inherited
// press point is shared state: drags start there, Click overwrites it, and MakePicture builds its
// frame around it. Points are view units, so a test that compares positions across a zoom converts
// them to document units before the input changes the mapping.
class ViewToolsTest : public tooltest::ToolWindowTest {
protected:
    // A frame of the kind over the view rectangle (view units are document units at 100 %).
    CFUndef* MakeFrame(int16 kind, plat::Rect r)
    {
        // Yields null when the document makes no frame of this kind, so callers assert on the
        // result. The bounds are set before Recompute, which may change the size; callers that
        // need the real extent read ScreenBounds afterwards.
        CFUndef* frame = doc->CreateFrame(kind);
        if (!frame) return nullptr;
        frame->SetBounds(r);
        frame->Recompute(true);
        frame->MarkChanged(false, false);
        return frame;
    }
    // A picture frame showing a red picture that it does not fit to itself, around the press.
    CFPict* MakePicture()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        if (!image.save(dir.File(QStringLiteral("red.png")), "PNG")) return nullptr;
        auto* pict = dynamic_cast<CFPict*>(
            MakeFrame(kFrameKindPicture, plat::Rect{press.x - 40, press.y - 30, press.x + 40, press.y + 30}));
        PathSpec spec;
        // The order matters: a null frame stops the chain before the load is tried, and a nonzero
        // MakePathSpec result means there is no usable spec to load from.
        if (!pict || MakePathSpec(dir.FileStd("red.png").c_str(), &spec) != 0 || pict->LoadPictureFile(&spec, true))
            return nullptr;
        // Cleared only after the load, and followed by MarkChanged so that the frame takes up the
        // new setting. The hand test relies on the picture keeping an offset of its own inside the
        // frame.
        pict->Block().fitToFrame = 0;
        pict->MarkChanged(false, false);
        return pict;
    }
    // The middle of the view in document units.
    plat::Point ViewCentre()
    {
        plat::Rect client;
        view->GetLogicalClientRect(&client);
        plat::Point c{client.left + client.Width() / 2, client.top + client.Height() / 2};
        doc->ScreenToDocPoint(&c);
        return c;
    }
    // A click is a drag without moves whose release has zero offset, so press and release fall on
    // the same point. The new press point remains in force after the call.
    void Click(plat::Point at, Qt::KeyboardModifiers mods = {})
    {
        press = at;
        // Drag sends its press without modifiers and puts them only on the release step, so the
        // key table is what shows Ctrl as down at the moment of the press. It is reset after the
        // drag so that the next click starts without Ctrl.
        plat::KeyStates().SetDown(plat::kVkControl, mods.testFlag(Qt::ControlModifier));
        Drag({}, {0, 0, mods});
        plat::KeyStates().SetDown(plat::kVkControl, false);
    }

    pmltest::TempDir dir;
};

TEST_F(ViewToolsTest, TheHandMovesAPictureInsideItsFrameAndElseScrollsThePage)
{
    CFPict* pict = MakePicture();
    ASSERT_NE(pict, nullptr);
    doc->SelectTool(kToolHand, 0);
    ASSERT_EQ(doc->CurrentToolNumber(), kToolHand);
    CUndefTool* hand = doc->CurrentTool();
    EXPECT_EQ(hand->GetCursor(press), kCursorHandPicture);
    // The picture frame reaches 40 units either side of the press, so 200 to the right is off it.
    EXPECT_EQ(hand->GetCursor({press.x + 200, press.y}), 0);

    // Both offsets are kept because the drag must change exactly one of them: the picture's by
    // (10, 6), the view's not at all.
    const plat::Point offset = pict->Block().offset;
    const plat::Point scroll = view->ScrollOffsets();
    Drag({{0, 0}, {10, 6}}, {10, 6});
    EXPECT_EQ(pict->Block().offset.x, offset.x + 10);
    EXPECT_EQ(pict->Block().offset.y, offset.y + 6);
    EXPECT_EQ(view->ScrollOffsets(), scroll);
    EXPECT_EQ(UndoText(), "Undo Move Picture");
    EXPECT_EQ(FreshPicture(), Picture());
    // Undo holds one step that swaps back and forth: the first call restores the old offset and
    // turns the text to Redo, the second applies the move again. The picture therefore stays at
    // +10 for the checks below.
    doc->OnEditUndo();
    EXPECT_EQ(pict->Block().offset, offset);
    EXPECT_EQ(UndoText(), "Redo Move Picture");
    doc->OnEditUndo();
    EXPECT_EQ(pict->Block().offset.x, offset.x + 10);

    // Off the picture the page follows the pointer; no frame changes.
    press = {press.x + 200, press.y};
    // (The offsets are the viewport origin: minus the scroll position.)
    Drag({{0, 0}, {-20, -10}, {-20, -10}}, {-20, -10});
    // The pointer reports (-20, -10) twice and is released there too, yet the total is -20 and
    // -10: a pointer that rests adds no further scrolling.
    EXPECT_EQ(view->ScrollOffsets().x, scroll.x - 20);
    EXPECT_EQ(view->ScrollOffsets().y, scroll.y - 10);
    EXPECT_EQ(pict->Block().offset.x, offset.x + 10);
}

TEST_F(ViewToolsTest, TheViewToolTogglesFieldLikeFramesOnly)
{
    struct Case {
        int16 kind;
        int32 cursor;
    };
    // The cursor column also says whether a click toggles the frame: a nonzero cursor means
    // showRecordData goes to 1, a zero means the click must leave the frame alone.
    const Case cases[] = {
        {kFrameKindText, kCursorViewData},    {kFrameKindCounter, kCursorViewData},
        {kFrameKindField, kCursorViewData},   {kFrameKindQuickAddress, kCursorViewData},
        {kFrameKindFieldPicture, kCursorViewData}, {kFrameKindFieldMemoPicture, kCursorViewData},
        {kFrameKindFieldMemoText, kCursorViewData},
        {kFrameKindRect, 0},                  {kFrameKindBarcode, 0},
        {kFrameKindOval, 0},                  {kFrameKindPicture, 0},
    };
    doc->SelectTool(kToolView, 0);
    CUndefTool* tool = doc->CurrentTool();
    ASSERT_EQ(tool->GetToolNumber(), kToolView);
    int32 x = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CFUndef* frame = MakeFrame(c.kind, plat::Rect{press.x - 300 + x, press.y, press.x - 300 + x + 60, press.y + 40});
        ASSERT_NE(frame, nullptr);
        // Read back after Recompute, because the frame may no longer have the size it was given;
        // the click goes 3 units inside its real top left corner.
        const plat::Rect b = frame->ScreenBounds();
        const plat::Point inside{b.left + 3, b.top + 3};
        EXPECT_EQ(tool->GetCursor(inside), c.cursor);
        x += std::max<int32>(b.Width(), 60) + 20;

        // A click shows the record's value, a second one the frame's own content again.
        view->repaint();
        // Taken after the repaint, so the new frame is already in the picture and any later
        // difference comes from the click.
        const QImage before = Picture();
        Click(inside);
        EXPECT_EQ(frame->Placement().showRecordData, c.cursor ? 1 : 0);
        if (!c.cursor) {
            EXPECT_EQ(Picture(), before);
        }
        Click(inside);
        // Zero for both groups: the field-like kinds have toggled back, the others never changed.
        EXPECT_EQ(frame->Placement().showRecordData, 0);
    }
    EXPECT_EQ(tool->GetCursor({press.x + 400, press.y + 200}), 0);

    // A field frame shows "[FirstName]" in layout and the (empty) value with record data.
    CFUndef* field = MakeFrame(kFrameKindField, plat::Rect{press.x, press.y + 100, press.x + 60, press.y + 130});
    ASSERT_NE(field, nullptr);
    field->SetFieldId(kFieldFirstName);
    field->Recompute(true);
    // Measured after the field id is set and the frame recomputed, so it is the width of the name
    // in brackets. The clicks below read the bounds afresh, since each toggle changes the width.
    const int16 layoutWidth = field->Attributes().geometry.width;
    Click({field->ScreenBounds().left + 2, field->ScreenBounds().top + 2});
    EXPECT_NE(field->Attributes().geometry.width, layoutWidth);
    Click({field->ScreenBounds().left + 2, field->ScreenBounds().top + 2});
    EXPECT_EQ(field->Attributes().geometry.width, layoutWidth);
}

TEST_F(ViewToolsTest, ZoomClicksStepAndStopAtTheLimits)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers mods;
        int clicks;
        int32 percent;
    };
    // One click from 100 moves by 25 either way. Twenty steps of that size would lead to 600 or
    // -400, so 400 and 10 show the limits holding.
    const Case cases[] = {
        {"in", {}, 1, 125},
        {"out with Ctrl", Qt::ControlModifier, 1, 75},
        {"in to the top", {}, 20, 400},
        {"out to the bottom", Qt::ControlModifier, 20, 10},
    };
    // Any step the tool held goes with the tool's activation.
    doc->SelectTool(kToolRect, 0);
    // Leaves a drawn rectangle and its undo step behind. The step must be gone once the zoom tool
    // is active, and the rectangle is the one frame counted at the end of each round.
    Drag({{20, 20}}, {30, 25});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zoom is put back before the tool is taken up again, so that the newly activated tool
        // starts from 100 and not from the last round's limit.
        doc->SetZoomLevel(kZoom100, false);
        doc->SelectTool(kToolSelect, 0);
        doc->SelectTool(kToolZoom, 0);
        EXPECT_EQ(UndoText(), "Can't Undo");
        auto* zoom = dynamic_cast<CZoomTool*>(doc->CurrentTool());
        ASSERT_NE(zoom, nullptr);
        EXPECT_EQ(zoom->zoomPercent, 100);
        plat::Rect client;
        view->GetLogicalClientRect(&client);
        for (int i = 0; i < c.clicks; ++i) {
            // Read again for each click, because the logical client rectangle changes with zoom
            // and scroll; docAt has to be converted before the click for the same reason.
            view->GetLogicalClientRect(&client);
            plat::Point at{client.left + client.Width() / 2, client.top + client.Height() / 2};
            plat::Point docAt = at;
            doc->ScreenToDocPoint(&docAt);
            Click(at, c.mods);
            // The clicked point is in the middle of the view again.
            if (c.clicks == 1) {
                EXPECT_NEAR(ViewCentre().x, docAt.x, 2);
                EXPECT_NEAR(ViewCentre().y, docAt.y, 2);
            }
        }
        // The same percentage has to show in the document, the tool, the ruler and the attribute
        // copy, where it travels in the height with geometryMeaning 2.
        EXPECT_EQ(doc->GetZoomPercent(), c.percent);
        EXPECT_EQ(zoom->zoomPercent, c.percent);
        ASSERT_NE(view->HorizontalRuler(), nullptr);
        RulerSettings ruler;
        view->HorizontalRuler()->GetSettings(&ruler);
        EXPECT_EQ(ruler.zoom, c.percent);
        EXPECT_EQ(doc->GraphicAttributeCopy().height, float(c.percent));
        EXPECT_EQ(doc->GraphicAttributeCopy().geometryMeaning, 2);
        // The press made no frame.
        EXPECT_EQ(pages->FrameCountOnDisplay(), 1);
    }

    // A right click zooms out about the point; the tool takes the release (no menu).
    doc->SetZoomLevel(kZoom100, false);
    doc->SelectTool(kToolSelect, 0);
    doc->SelectTool(kToolZoom, 0);
    plat::Rect client;
    view->GetLogicalClientRect(&client);
    // Off the middle by (40, 30) on purpose: at the exact middle the centring checks could pass
    // without the view having moved to the clicked point.
    const plat::Point at{client.left + client.Width() / 2 + 40, client.top + client.Height() / 2 + 30};
    plat::Point docAt = at;
    doc->ScreenToDocPoint(&docAt);
    SendMouse(QEvent::MouseButtonPress, at, Qt::RightButton);
    SendMouse(QEvent::MouseButtonRelease, at, Qt::RightButton);
    EXPECT_EQ(doc->GetZoomPercent(), 75);
    EXPECT_FALSE(CLabelsView::RightPressed());
    EXPECT_EQ(dynamic_cast<CZoomTool*>(doc->CurrentTool())->zoomOutClick, 0);
    EXPECT_NEAR(ViewCentre().x, docAt.x, 2);
    EXPECT_NEAR(ViewCentre().y, docAt.y, 2);
    EXPECT_EQ(doc->CurrentTool()->GetCursor(at), kCursorZoomIn);
    // No mouse event is sent here: the cursor follows the key table alone.
    plat::KeyStates().SetDown(plat::kVkControl, true);
    EXPECT_EQ(doc->CurrentTool()->GetCursor(at), kCursorZoomOut);
    plat::KeyStates().SetDown(plat::kVkControl, false);
}

TEST_F(ViewToolsTest, AZoomDragFillsTheViewAndEveryValueIsHeldInItsRange)
{
    struct Case {
        const char* name;
        Step release;
        // Expected: the percentage from the client size (0: use `fixed`).
        bool fromClient;
        int32 fixed;
    };
    const Case cases[] = {
        {"wide", {200, 100}, true, 0},
        {"tall, up-left", {-90, -160}, true, 0},
        {"flat line", {200, 0}, true, 0},
        {"tiny", {6, 2}, false, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->SetZoomLevel(kZoom100, false);
        doc->SelectTool(kToolSelect, 0);
        doc->SelectTool(kToolZoom, 0);
        plat::Rect client;
        view->GetLogicalClientRect(&client);
        press = {client.left + client.Width() / 2, client.top + client.Height() / 2};
        // Converted before the drag, as the zoom it causes changes the mapping between view and
        // document.
        plat::Point docPress = press;
        doc->ScreenToDocPoint(&docPress);
        Drag({{c.release.dx / 2, c.release.dy / 2}}, c.release);
        // A side of zero counts as 1, which keeps the division valid and lets the other side
        // decide. With a client of 600 by 400, the wide drag gives min(300, 400) = 300 and the
        // flat line min(300, 40000) = 300.
        const int64 w = std::max<int32>(std::abs(c.release.dx), 1);
        const int64 h = std::max<int32>(std::abs(c.release.dy), 1);
        const int64 fill = std::min<int64>(int64(client.Width()) * 100 / w, int64(client.Height()) * 100 / h);
        const int32 expected = c.fromClient ? int32(std::clamp<int64>(fill, 10, 400)) : c.fixed;
        EXPECT_EQ(doc->GetZoomPercent(), expected);
        // Centred on the rectangle.
        const plat::Point centre{docPress.x + std::min(c.release.dx, 0) + int32(w / 2),
                                 docPress.y + std::min(c.release.dy, 0) + int32(h / 2)};
        EXPECT_NEAR(ViewCentre().x, centre.x, 2);
        EXPECT_NEAR(ViewCentre().y, centre.y, 2);
    }

    // The toolbar's values: the percentage is held in 10..400 before anything divides by it,
    // the step changes nothing until the next click, and the scroll position stays on the
    // pasteboard.
    auto* zoom = dynamic_cast<CZoomTool*>(doc->CurrentTool());
    ASSERT_NE(zoom, nullptr);
    // The first argument picks the value: 3 is the percentage, 2 the step, 0 and 1 the horizontal
    // and vertical scroll position.
    for (auto [value, held] : {std::pair{1000, 400}, std::pair{0, 10}, std::pair{-7, 10}, std::pair{150, 150}}) {
        zoom->SetGeometryValue(3, int16(value), 0, true);
        EXPECT_EQ(doc->GetZoomPercent(), held);
        EXPECT_EQ(zoom->zoomPercent, held);
    }
    zoom->SetGeometryValue(2, 50, 0, true);
    EXPECT_EQ(zoom->step, 50);
    EXPECT_EQ(doc->GetZoomPercent(), 150);
    zoom->SetGeometryValue(0, -5000, 0, true);
    // Offsets are the negated scroll position, so the sign is turned before comparing; a request
    // for -5000 stops at 0.
    EXPECT_EQ(-view->ScrollOffsets().x, 0);
    zoom->SetGeometryValue(1, 32000, 0, true);
    plat::Rect pasteboard;
    doc->GetPasteboardRect(&pasteboard);
    doc->DocToScreenRect(&pasteboard);
    plat::Rect client;
    view->GetLogicalClientRect(&client);
    EXPECT_GT(-view->ScrollOffsets().y, 0);
    // The furthest position lies half a client height before the pasteboard's bottom, so a request
    // for 32000 cannot scroll it out of view.
    EXPECT_LE(-view->ScrollOffsets().y, pasteboard.bottom - client.Height() / 2);
}

} // namespace
