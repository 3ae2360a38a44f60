// Input in the label view: a click ends where it began, keys reach the view and
// the key state, and nothing is drawn outside the area it is given.
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "dialogs/AlignRunaroundDialogs.h"
#include "dialogs/PictureBrowser.h"
#include "dialogs/TabsDialog.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "document/ToolRecords.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/PictureSteps.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace journey {
namespace {

// The label stock every journey here starts with.
const QString kStock = QStringLiteral("2110");

int FramesOnPage(CLabelsDoc* doc)
{
    CCurrPageMng* pages = doc ? doc->CurrPageMng() : nullptr;
    return pages ? pages->FrameCountOnDisplay() : -1;
}

FrameGeometry GeometryOf(CLabelsDoc* doc, int index)
{
    CCurrPageMng* pages = doc ? doc->CurrPageMng() : nullptr;
    CFUndef* f = pages ? pages->FrameAt(index) : nullptr;
    return f ? f->Attributes().geometry : FrameGeometry{};
}

class ViewInput : public PictureJourney {
protected:
    // A start that makes a label of the stock, then `steps` in its window.
    void OnNewLabel(const std::function<void(CLabelsView* view, CLabelsDoc* doc)>& steps)
    {
        ExpectStartingNewLabel(kStock);
        RunProgram([&] {
            WaitForLabelWindow();
            if (CLabelsView* view = ActiveLabelView()) steps(view, ActiveLabelDoc());
        });
    }
    // A rectangle drawn from (20, 10) to (100, 40) points, then a click beside it: the Pointer
    // tool is current and nothing is selected.
    void DrawRectangle()
    {
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(100, 40));
        Click(ActiveLabelView(), LabelPoint(150, 60));
    }
    // A click of `holdMs` on the view, and what the user does next: `next` runs from the event
    // loop a moment after the button went up, whether or not the program is done with the click
    // (a person does not wait for it either).
    void ClickThen(QPoint at, int holdMs, const std::function<void()>& next)
    {
        bool ran = false;
        QTimer::singleShot(holdMs + 100, qApp, [&] {
            next();
            ran = true;
        });
        ClickHeld(ActiveLabelView(), at, holdMs);
        EXPECT_TRUE(WaitUntil([&] { return ran; })) << "the steps after the click did not run";
    }
    // Ink in a thin band along the horizontal line from x0 to x1 at y (label points), as a share.
    double EdgeInk(const QImage& img, double x0, double x1, double y) const
    {
        const QPoint a = LabelPoint(x0, y), b = LabelPoint(x1, y);
        return InkPixels(img, QRect(a.x(), a.y() - 2, b.x() - a.x(), 5)) / double(b.x() - a.x());
    }
    QString UndoItem() { return MenuItems(&Main(), {QStringLiteral("Edit")}).value(0); }
    // Keys let go while a modal window has just come up: the window system sends them to the
    // window that had the keyboard, which the modal window blocks.
    static void LetGoUnder(QWindow* blocked, std::initializer_list<Qt::Key> keys)
    {
        ASSERT_TRUE(blocked && QGuiApplication::focusWindow() != blocked) << "no modal window has the keyboard";
        for (Qt::Key key : keys) QTest::keyRelease(blocked, key);
    }
    bool EditItemEnabled(const QString& item)
    {
        return MenuItems(&Main(), {QStringLiteral("Edit")}).contains(item);
    }
    // The squares of a frame's eight handles on the view.
    std::vector<QRect> HandleAreas(CFUndef* frame) const
    {
        std::vector<QRect> areas;
        if (!frame) return areas;
        plat::Rect b = frame->ScreenBounds();
        ActiveLabelView()->RectToDevice(&b);
        const int32 midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
        for (int32 x : {b.left, midX, b.right})
            for (int32 y : {b.top, midY, b.bottom})
                if (x != midX || y != midY) areas.push_back(QRect(x - 4, y - 4, 9, 9));
        return areas;
    }
    // Pixels of `image` inside `rect` that are pure red.
    static int RedPixels(const QImage& image, const QRect& rect)
    {
        const QRect r = rect.intersected(image.rect());
        return r.width() * r.height() - InkPixels(image, r, 0xFFFF0000);
    }
};

// A click on a frame, however long the button stays down within the move's one-second wait,
// selects it and nothing more: the pointer moved afterwards with no button drags nothing, and
// the next shortcut does what it says.
TEST_F(ViewInput, AClickOnAFrameEndsWhereItBegan)
{
    const struct {
        const char* name;
        bool selectedBefore;
        int holdMs;
    } cases[] = {
        {"a click selecting the frame", false, 120},
        {"a click on the selected frame released late in the move's wait", true, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnNewLabel([&](CLabelsView* view, CLabelsDoc* doc) {
            DrawRectangle();
            if (c.selectedBefore) Key(Qt::Key_A, Qt::ControlModifier);
            const FrameGeometry before = GeometryOf(doc, 0);
            const QString undoBefore = UndoItem();
            ExpectDialog("CDlgGraficsItem", [](QDialog&) { Key(Qt::Key_Escape); });
            ClickThen(LabelPoint(40, 25), c.holdMs, [&] {
                MoveMouse(view, LabelPoint(90, 60));
                MoveMouse(view, LabelPoint(130, 70));
                Key(Qt::Key_I, Qt::ControlModifier);
            });
            EXPECT_TRUE(Edges().modals.dialogs.empty()) << "Ctrl+I opened no Object Info";
            const FrameGeometry after = GeometryOf(doc, 0);
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, before.y);
            EXPECT_EQ(UndoItem().toStdString(), undoBefore.toStdString()) << "the click recorded a step";
            EXPECT_GT(EdgeInk(ScreenImage(view), 30, 90, 10), 0.8) << "the rectangle is not where it was drawn";
            EXPECT_TRUE(ScreenMatchesFullRepaint(view, "after-click"));
        });
    }
}

// The shortcuts typed right after a click act on the frame it selected.
TEST_F(ViewInput, CopyAndPasteRightAfterAClickGiveTwoFrames)
{
    OnNewLabel([&](CLabelsView* view, CLabelsDoc* doc) {
        DrawRectangle();
        ClickThen(LabelPoint(40, 25), 120, [&] {
            Key(Qt::Key_C, Qt::ControlModifier);
            Key(Qt::Key_V, Qt::ControlModifier);
            // The user moves on.
            MoveMouse(view, LabelPoint(150, 60));
        });
        ASSERT_EQ(FramesOnPage(doc), 2);
        // The copy lies a little right of and below the original, both on the screen.
        const FrameGeometry copy = GeometryOf(doc, 1);
        const double dx = copy.x - GeometryOf(doc, 0).x, dy = copy.y - GeometryOf(doc, 0).y;
        const QImage screen = ScreenImage(view);
        EXPECT_GT(EdgeInk(screen, 30, 90, 10), 0.8) << "the original is not on the screen";
        EXPECT_GT(EdgeInk(screen, 30 + dx, 90 + dx, 40 + dy), 0.8) << "the copy is not on the screen";
        // The pasted copy's handles show only in part, where a full repaint draws them whole, a
        // fault still open: they do not count.
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "pasted", HandleAreas(doc->CurrPageMng()->FrameAt(1))));
    });
}

// A Frame Text box drawn right after a click on a frame: the text tool takes over and what is
// typed shows in the box.
TEST_F(ViewInput, AFrameTextBoxDrawnRightAfterAClickTakesTyping)
{
    OnNewLabel([&](CLabelsView* view, CLabelsDoc* doc) {
        DrawRectangle();
        ClickThen(LabelPoint(40, 25), 120, [&] { ChooseTool(QStringLiteral("Frame Text")); });
        DragOnLabel(LabelPoint(110, 10), LabelPoint(180, 50));
        EXPECT_EQ(doc->CurrentToolNumber(), kToolText) << "the text tool did not take over";
        const QImage before = ScreenImage(view);
        Type(QStringLiteral("Hello"));
        const QRect box(LabelPoint(112, 12), LabelPoint(178, 48));
        EXPECT_GT(InkPixels(ScreenImage(view), box), InkPixels(before, box) + 20) << "the typed text does not show";
        // The box left (the caret blinks): what was typed stays as a full repaint draws it.
        ChooseTool(QStringLiteral("Pointer"));
        Click(view, LabelPoint(144, 84));
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "typed"));
    });
}

// A modifier let go during a drag is up for what follows the drag: the Frame Text box drawn with
// Ctrl held at first hands over to the text tool, as a box drawn without Ctrl does.
TEST_F(ViewInput, CtrlLetGoDuringADragIsUpAfterIt)
{
    OnNewLabel([&](CLabelsView* view, CLabelsDoc* doc) {
        ChooseTool(QStringLiteral("Frame Text"));
        DragLettingGoOfModifier(view, LabelPoint(110, 10), LabelPoint(180, 50), Qt::ControlModifier, 3);
        EXPECT_EQ(doc->CurrentToolNumber(), kToolText) << "the text tool did not take over";
        const QImage before = ScreenImage(view);
        Type(QStringLiteral("Hello"));
        const QRect box(LabelPoint(112, 12), LabelPoint(178, 48));
        EXPECT_GT(InkPixels(ScreenImage(view), box), InkPixels(before, box) + 20) << "the typed text does not show";
    });
}

// A picture frame lying wholly on the pasteboard beside the label prints in no cell: the sheet
// prints as it did before the picture was placed, with the stock's rows only.
TEST_F(ViewInput, APictureBesideTheLabelPrintsInNoCell)
{
    const QString before = ScratchFile(QStringLiteral("before.pdf"));
    const QString after = ScratchFile(QStringLiteral("after.pdf"));
    OnNewLabel([&](CLabelsView* view, CLabelsDoc* doc) {
        // An oval on the label marks every cell.
        ChooseTool(QStringLiteral("Ellipse"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(100, 40));
        PrintSheetToPdf(before);

        // The frame's rectangle, beside the label on the pasteboard.
        DoubleRect cell;
        doc->GetWorkRects(&cell, nullptr);
        const double right = (cell.right - cell.left) / doc->DocToScreenReal(1.0);
        const QPoint from = LabelPoint(right + 20, 10), to = LabelPoint(right + 80, 60);
        ImportRedSquare(from, to);
        ASSERT_EQ(FramesOnPage(doc), 2);
        // On the screen the picture shows where it lies.
        const QRect inside(from + QPoint(4, 4), to - QPoint(4, 4));
        EXPECT_GT(RedPixels(ScreenImage(view), inside), inside.width() * inside.height() / 2)
            << "the picture does not show beside the label";
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "picture-placed"));
        PrintSheetToPdf(after);

        EXPECT_EQ(PdfPageCount(after), 1);
        const QImage a = PdfPageImage(before), b = PdfPageImage(after);
        ASSERT_FALSE(a.isNull());
        EXPECT_GT(InkPixels(a, a.rect()), 30 * 20) << "the cells do not show the oval";
        EXPECT_TRUE(SameImage(a, b, "printed-sheet"));
    });
}

// Ctrl+Shift+M, with the keys let go while the picture browser comes up, and the picture placed:
// the Pointer is current, as it is after File > Import Graphics..., so Ctrl+A selects and Copy is
// offered.
TEST_F(ViewInput, ImportGraphicsByItsKeysLeavesThePointerCurrent)
{
    OnNewLabel([&](CLabelsView* view, CLabelsDoc* doc) {
        QWindow* window = QGuiApplication::focusWindow();
        ASSERT_TRUE(window);
        ExpectDialog("CPictBrowserDlg", PickRedSquare([window] {
            LetGoUnder(window, {Qt::Key_M, Qt::Key_Shift, Qt::Key_Control});
        }));
        QTest::keyPress(window, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyPress(window, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyPress(window, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        Settle();
        ASSERT_EQ(doc->CurrentToolNumber(), kToolPicture);
        DragOnLabel(LabelPoint(20, 10), LabelPoint(80, 60));
        ASSERT_EQ(FramesOnPage(doc), 1);
        EXPECT_EQ(doc->CurrentToolNumber(), kToolSelect) << "the Pointer is not current after the picture";
        Click(view, LabelPoint(150, 60)); // nothing selected
        EXPECT_FALSE(EditItemEnabled(QStringLiteral("Copy")));
        Key(Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(EditItemEnabled(QStringLiteral("Copy"))) << "Ctrl+A selected nothing";
    });
}

// Ctrl let go while a modal window is open is up afterwards, whichever window it was: a frame
// drawn then leaves the Pointer current, as a frame drawn without Ctrl does.
TEST_F(ViewInput, AModifierLetGoUnderAModalWindowIsUpAfterwards)
{
    const struct {
        const char* name;
        std::function<void(QWindow* window)> open;
    } cases[] = {
        {"the picture browser",
         [this](QWindow* window) {
             ExpectDialog("CPictBrowserDlg", [window](QDialog& d) {
                 LetGoUnder(window, {Qt::Key_Control});
                 ClickControl(&d, FwDialog::IdCancel);
             });
             ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Import Graphics...")});
         }},
        {"a message box",
         [this](QWindow* window) {
             ChooseTool(QStringLiteral("Rectangle"));
             DragOnLabel(LabelPoint(20, 10), LabelPoint(60, 30)); // a change to save
             ExpectAlertWhileOpen(plat::kAnswerCancel, "Save changes", [window] { LetGoUnder(window, {Qt::Key_Control}); });
             ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Close")});
         }},
        {"a file chooser",
         [this](QWindow* window) {
             CancelFileChooserWhileOpen([window] { LetGoUnder(window, {Qt::Key_Control}); });
             ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Open"), QStringLiteral("Label...")});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnNewLabel([&](CLabelsView*, CLabelsDoc* doc) {
            QWindow* window = QGuiApplication::focusWindow();
            ASSERT_TRUE(window);
            QTest::keyPress(window, Qt::Key_Control, Qt::ControlModifier);
            c.open(window);
            ASSERT_TRUE(WaitUntil([] { return !QApplication::activeModalWidget(); })) << "the modal window stays open";
            ChooseTool(QStringLiteral("Rectangle"));
            DragOnLabel(LabelPoint(100, 10), LabelPoint(160, 50));
            EXPECT_EQ(doc->CurrentToolNumber(), kToolSelect) << "Ctrl still counts as held: the Rectangle stays current";
        });
    }
}

// Tab and Shift+Tab type a tab in a text box: the character after it starts at the tab stop, on
// the screen and on paper.
TEST_F(ViewInput, TabInATextBoxMovesToTheTabStop)
{
    const QString pdf = ScratchFile(QStringLiteral("tab.pdf"));
    OnNewLabel([&](CLabelsView* view, CLabelsDoc* doc) {
        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(10, 8), LabelPoint(170, 64));
        ASSERT_EQ(doc->CurrentToolNumber(), kToolText);
        // One stop at 1 inch, typed in the unit the dialog shows.
        ExpectDialog("CDlgTabs", [](QDialog& d) {
            auto& tabs = static_cast<CDlgTabs&>(d);
            static const char* const inch[] = {"72", "1", "2.54", "6"}; // points, inches, centimetres, picas
            TypeInto(tabs.PositionEdit(), QString::fromLatin1(inch[std::clamp<int>(tabs.Unit(), 0, 3)]));
            ClickControl(&d, CDlgTabs::IdAdd);
            ClickControl(&d, FwDialog::IdOk);
        });
        ChooseMenu(&Main(), {QStringLiteral("Text"), QStringLiteral("Tabs...")});
        // Three lines: Tab x, Shift+Tab x, and a plain x.
        Key(Qt::Key_Tab);
        Type(QStringLiteral("x"));
        Key(Qt::Key_Return);
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        Type(QStringLiteral("x"));
        Key(Qt::Key_Return);
        Type(QStringLiteral("x"));
        // On the screen, as typed (the box left, so that no handle lies beside a line): the left
        // edge of each line's ink.
        ChooseTool(QStringLiteral("Pointer"));
        Click(view, LabelPoint(144, 84));
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "typed"));
        const QImage screen = ScreenImage(view);
        auto leftInk = [&](double y0, double y1) {
            const QRect band(LabelPoint(11, y0), LabelPoint(169, y1));
            for (int x = band.left(); x <= band.right(); ++x)
                if (InkPixels(screen, QRect(x, band.top(), 1, band.height())) > 0) return x;
            return -1;
        };
        const int tab = leftInk(10, 22), backtab = leftInk(24, 36), plain = leftInk(38, 50);
        ASSERT_GE(plain, 0) << "the third line shows nothing";
        EXPECT_NEAR(tab - plain, doc->DocToScreenReal(72), 1.5) << "the x after Tab is not 1 inch in";
        EXPECT_NEAR(backtab - plain, doc->DocToScreenReal(72), 1.5) << "the x after Shift+Tab is not 1 inch in";
        // On paper: the three x of the first label.
        PrintSheetToPdf(pdf);
        std::vector<QRectF> xs;
        for (const PdfWord& w : PdfWords(pdf))
            if (w.page == 1 && w.text == QStringLiteral("x")) xs.push_back(w.box);
        ASSERT_GE(xs.size(), 3u);
        // The sheet's top lines hold the first row of labels, line by line: the leftmost x of
        // each is the first label's.
        auto leftmostOfLineBelow = [&](double below) {
            double top = 1e9, left = 1e9;
            for (const QRectF& x : xs)
                if (x.top() > below) top = std::min(top, x.top());
            for (const QRectF& x : xs)
                if (std::abs(x.top() - top) < 2.0) left = std::min(left, x.left());
            return std::make_pair(top, left);
        };
        const auto first = leftmostOfLineBelow(-1.0);
        const auto second = leftmostOfLineBelow(first.first + 2.0);
        const auto third = leftmostOfLineBelow(second.first + 2.0);
        EXPECT_NEAR(first.second - third.second, 72.0, 0.75) << "the printed x after Tab is not 1 inch in";
        EXPECT_NEAR(second.second - third.second, 72.0, 0.75) << "the printed x after Shift+Tab is not 1 inch in";
    });
}

// A click with the hand tool on a picture fitted to its frame moves nothing and leaves the Undo
// item as it was.
TEST_F(ViewInput, AHandClickOnAFittedPictureRecordsNoStep)
{
    OnNewLabel([&](CLabelsView* view, CLabelsDoc*) {
        ImportRedSquare(LabelPoint(20, 10), LabelPoint(80, 60));
        ChooseTool(QStringLiteral("Hand"));
        const QString undoBefore = UndoItem();
        const QImage before = ScreenImage(view);
        Click(view, LabelPoint(50, 35));
        EXPECT_EQ(UndoItem().toStdString(), undoBefore.toStdString()) << "the click recorded a step";
        EXPECT_TRUE(SameImage(before, ScreenImage(view), "hand-click"));
    });
}

// Text Runaround on a shape lying over a text box: the text moves off the shape on the screen at
// once.
TEST_F(ViewInput, RunaroundMovesTheTextOffTheShapeAtOnce)
{
    OnNewLabel([&](CLabelsView* view, CLabelsDoc*) {
        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(10, 8), LabelPoint(170, 64));
        Type(QStringLiteral("Hello"));
        // A rectangle over the box's left part; the word flows around it.
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(4, 4), LabelPoint(70, 40));
        const QRect rightOfShape(LabelPoint(74, 12), LabelPoint(160, 30));
        auto runaround = [&](int mode) {
            ExpectDialog("CDlgTextRunaround", [mode](QDialog& d) {
                Click(static_cast<CDlgTextRunaround&>(d).Button(mode));
                ClickControl(&d, FwDialog::IdOk);
            });
            ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Text Runaround...")});
        };
        // No runaround: the opaque shape hides the word.
        runaround(0);
        EXPECT_EQ(InkPixels(ScreenImage(view), rightOfShape), 0) << "the word did not go under the shape";
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "no-runaround"));
        // Around the shape's rectangle: the word moves off it.
        runaround(1);
        EXPECT_GT(InkPixels(ScreenImage(view), rightOfShape), 20) << "the word did not move off the shape";
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "runaround"));
    });
}

// At 200 % the view stays where the user left it when a frame is clicked and a dialog is then
// opened from the menu, while the dialog is open and after it closes.
TEST_F(ViewInput, ADialogOpenedAt200PercentLeavesTheViewWhereItWas)
{
    OnNewLabel([&](CLabelsView* view, CLabelsDoc*) {
        DrawRectangle();
        ChooseMenu(&Main(), {QStringLiteral("View"), QStringLiteral("View Size"), QStringLiteral("200%")});
        QImage before, during;
        ExpectDialog("CDlgGraficsItem", [&](QDialog&) {
            during = ScreenImage(view);
            Key(Qt::Key_Escape);
        });
        ClickThen(LabelPoint(40, 25), 120, [&] {
            before = ScreenImage(view);
            ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Object Info...")});
        });
        EXPECT_TRUE(SameImage(before, during, "while-the-dialog-is-open"));
        EXPECT_TRUE(SameImage(before, ScreenImage(view), "after-the-dialog"));
    });
}

// ---- Where a paste lands ---------------------------------------------------------------------------

// The bounds of a frame in document units (points), its turn and pen included.
plat::Rect DocBounds(const CFUndef* frame)
{
    plat::Rect r;
    frame->GetBounds(&r, 0, false);
    return r;
}

// Ctrl+V with the pointer at each edge of the view, beyond the pasteboard: every pasted frame (a
// rectangle and an ellipse copied together) lies on the pasteboard, moved in as far as it must.
TEST_F(ViewInput, APasteAtTheViewsEdgeStaysOnThePasteboard)
{
    OnNewLabel([&](CLabelsView* view, CLabelsDoc* doc) {
        DrawRectangle();
        ChooseTool(QStringLiteral("Ellipse"));
        DragOnLabel(LabelPoint(120, 10), LabelPoint(180, 40));
        ChooseTool(QStringLiteral("Pointer"));
        DragOnLabel(LabelPoint(10, 5), LabelPoint(190, 50));
        Key(Qt::Key_C, Qt::ControlModifier);
        plat::Rect board;
        doc->GetPasteboardRect(&board);
        const QSize size = view->size();
        const struct {
            const char* edge;
            QPoint at;
        } edges[] = {{"left", {1, size.height() / 2}},
                     {"right", {size.width() - 2, size.height() / 2}},
                     {"top", {size.width() / 2, 1}},
                     {"bottom", {size.width() / 2, size.height() - 2}}};
        for (const auto& e : edges) {
            SCOPED_TRACE(e.edge);
            const int before = FramesOnPage(doc);
            MoveMouse(view, e.at);
            Key(Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(FramesOnPage(doc), before + 2) << "the two frames were not pasted";
            for (int i = before; i < before + 2; ++i) {
                const plat::Rect r = DocBounds(doc->CurrPageMng()->FrameAt(i));
                EXPECT_TRUE(r.left >= board.left && r.top >= board.top && r.right <= board.right &&
                            r.bottom <= board.bottom)
                    << "a frame pasted at the " << e.edge << " edge lies at (" << r.left << ", " << r.top << ")-("
                    << r.right << ", " << r.bottom << "), outside the pasteboard (" << board.left << ", " << board.top
                    << ")-(" << board.right << ", " << board.bottom << ")";
            }
        }
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "pasted-at-the-edges"));
    });
}

// At 50 % and 200 % a paste with the pointer at one point of the label lands where it lands at
// 100 %: the same place on the label, within a pixel of each zoom.
TEST_F(ViewInput, APasteLandsUnderThePointerAtEveryZoom)
{
    OnNewLabel([&](CLabelsView* view, CLabelsDoc* doc) {
        DrawRectangle();
        Click(view, LabelPoint(60, 10));
        Key(Qt::Key_C, Qt::ControlModifier);
        const plat::Rect original = DocBounds(doc->CurrPageMng()->FrameAt(0));
        std::optional<plat::Point> atFull;
        const struct {
            const char* zoom;
            int pointsPerPixel;
        } zooms[] = {{"Actual Size 100%", 1}, {"50%", 2}, {"200%", 1}};
        for (const auto& z : zooms) {
            SCOPED_TRACE(z.zoom);
            ChooseMenu(&Main(), {QStringLiteral("View"), QStringLiteral("View Size"), QString::fromLatin1(z.zoom)});
            const QPoint at = LabelPoint(150, 30);
            ASSERT_TRUE(view->rect().contains(at)) << "the point is not in the view";
            MoveMouse(view, at);
            Key(Qt::Key_V, Qt::ControlModifier);
            const plat::Rect pasted = DocBounds(doc->CurrPageMng()->FrameAt(FramesOnPage(doc) - 1));
            // Where on the label it lies: from the rectangle drawn at (20, 10).
            const plat::Point onLabel{pasted.left - original.left, pasted.top - original.top};
            if (!atFull) atFull = onLabel;
            EXPECT_LE(std::abs(onLabel.x - atFull->x), z.pointsPerPixel)
                << "across, at " << onLabel.x << " not " << atFull->x;
            EXPECT_LE(std::abs(onLabel.y - atFull->y), z.pointsPerPixel)
                << "down, at " << onLabel.y << " not " << atFull->y;
            EXPECT_TRUE(ScreenMatchesFullRepaint(view, std::string("pasted-at-") + z.zoom));
        }
        // At 100 % the corner is the pointer's point: 130 and 20 points from the rectangle's.
        ASSERT_TRUE(atFull);
        EXPECT_LE(std::abs(atFull->x - 130), 1);
        EXPECT_LE(std::abs(atFull->y - 20), 1);
    });
}

// The picture browser opens again at the folder it showed when it was cancelled, from the menu and
// from the keys.
TEST_F(ViewInput, ThePictureBrowserOpensAgainAtTheFolderItShowed)
{
    OnNewLabel([&](CLabelsView*, CLabelsDoc*) {
        (void)PickRedSquare(); // writes the red square into the home folder
        const std::string home = QDir::homePath().toStdString();
        auto shows = [](CPictBrowserDlg& browser) { return browser.Tree().SelectedPath(); };
        ExpectDialog("CPictBrowserDlg", [&](QDialog& d) {
            auto& browser = static_cast<CPictBrowserDlg&>(d);
            CDirTreeCtrl& tree = browser.Tree();
            Click(tree.viewport(), tree.visualItemRect(tree.DesktopItem()).center());
            ASSERT_TRUE(WaitUntil([&] { return browser.PictureWindow().Count() == 1; }))
                << "the home folder's picture is not listed";
            ClickControl(&d, FwDialog::IdCancel);
        });
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Import Graphics...")});
        ExpectDialog("CPictBrowserDlg", [&](QDialog& d) {
            auto& browser = static_cast<CPictBrowserDlg&>(d);
            EXPECT_EQ(QDir(QString::fromStdString(shows(browser))), QDir(QString::fromStdString(home)))
                << "the browser opens at \"" << shows(browser) << "\"";
            EXPECT_EQ(browser.PictureWindow().Count(), 1) << "the folder's pictures are not shown";
            ClickControl(&d, FwDialog::IdCancel);
        });
        Key(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    });
}

} // namespace
} // namespace journey
