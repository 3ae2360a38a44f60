// The label window as a user meets it: the label chooser, keys, tool bars, redraw and the status
// bar.
#include "app/ChildFrame.h"
#include "app/LabelBar.h"
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "app/ToolBars.h"
#include "dialogs/DlgFindReplace.h"
#include "dialogs/FontComboBox.h"
#include "dialogs/LabelListDialog.h"
#include "dialogs/PrintPreview.h"
#include "dialogs/SheetPreview.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/Alerts.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwDocument.h"
#include "tests/acceptance/JourneyKit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

namespace journey {
namespace {

int FramesShown(CLabelsDoc* doc) { return doc && doc->CurrPageMng() ? doc->CurrPageMng()->FrameCountOnDisplay() : -1; }

// The width a combo box needs to show its longest entry whole (as the style draws one).
int WidthForLongestEntry(QComboBox* combo)
{
    int text = 0;
    for (int i = 0; i < combo->count(); ++i) text = std::max(text, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, combo->fontMetrics().height()), combo).width();
}

::testing::AssertionResult ShowsItsLongestEntry(QComboBox* combo, const char* what)
{
    if (!combo || !combo->isVisible()) return ::testing::AssertionFailure() << what << " is not shown";
    if (combo->width() >= WidthForLongestEntry(combo)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " is " << combo->width() << " pixels wide, its longest entry needs "
                                         << WidthForLongestEntry(combo);
}

// Pixels of the sheet preview's pure green label outlines.
int GreenPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0x00FF00) ++n;
    return n;
}

// A bar cut short hides its last items behind its extension arrow.
bool ShowsOverflowArrow(FwToolBar* bar)
{
    for (QToolButton* b : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        if (b->isVisible()) return true;
    return false;
}

::testing::AssertionResult BarsFitTheirRows(CMainFrame& main)
{
    FwToolBar* db = main.DatabaseToolBar();
    FwToolBar* text = main.TextToolBar();
    for (FwToolBar* bar : {db, text, main.ToolPalette()})
        if (bar->isVisible() && ShowsOverflowArrow(bar))
            return ::testing::AssertionFailure() << bar->windowTitle().toStdString() << " shows its overflow arrow at a window "
                                                 << main.width() << " pixels wide";
    if (db->y() == text->y()) return ::testing::AssertionFailure() << "the database and text tool bars share a row";
    return ::testing::AssertionSuccess();
}

// ---- The label chooser ----------------------------------------------------------------------------

TEST_F(Journey, OneClickOnALabelTypeEnablesOkAndFillsThePreview)
{
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        ExpectDialog("CDlgLabelList2", [](QDialog& d) {
            auto* list = FwControl<QListWidget>(&d, CDlgLabelList2::IdList);
            auto* preview = d.findChild<CPreviewWnd2*>();
            ASSERT_TRUE(list && preview);
            EXPECT_TRUE(ShowsItsLongestEntry(FwControl<QComboBox>(&d, CDlgLabelList2::IdViewBy), "the view-by box"));
            EXPECT_TRUE(ShowsItsLongestEntry(FwControl<QComboBox>(&d, CDlgLabelList2::IdValue), "the category box"));
            EXPECT_EQ(GreenPixels(ScreenImage(preview)), 0) << "a label type shows before one is chosen";
            QListWidgetItem* item = nullptr;
            for (int i = 0; i < list->count() && !item; ++i)
                if (list->item(i)->text().startsWith(QStringLiteral("2110"))) item = list->item(i);
            ASSERT_TRUE(item);
            list->scrollToItem(item);
            Settle();
            Click(list->viewport(), list->visualItemRect(item).center());
            EXPECT_TRUE(FwFindControl(&d, CDlgLabelList2::IdEdit)->isEnabled()) << "Edit stays disabled after a click";
            EXPECT_GT(GreenPixels(ScreenImage(preview)), 50) << "the preview stays blank after a click";
            ClickControl(&d, FwDialog::IdOk);
        });
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("New"), QStringLiteral("Label...")});
        WaitForLabelWindow();
        ASSERT_TRUE(ActiveLabelDoc());
        EXPECT_EQ(std::string(ActiveLabelDoc()->LabelType().itemNumber).substr(0, 4), "2110");
    });
}

// ---- Keys in the label window ---------------------------------------------------------------------

TEST_F(Journey, DeleteDeletesTheSelectedFramesAndUndoBringsOneBack)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        CLabelsView* view = ActiveLabelView();
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(100, 40));
        const QImage drawn = ScreenImage(view);
        ASSERT_EQ(FramesShown(ActiveLabelDoc()), 1);
        Key(Qt::Key_Delete);
        EXPECT_EQ(FramesShown(ActiveLabelDoc()), 0) << "Delete left the selected frame";
        EXPECT_EQ(InkPixels(ScreenImage(view), QRect(LabelPoint(30, 8), LabelPoint(90, 12))), 0) << "the frame still shows";
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "deleted"));
        EXPECT_EQ(MenuItems(&Main(), {QStringLiteral("Edit")}).value(0), QStringLiteral("Undo Delete Frame"));
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(FramesShown(ActiveLabelDoc()), 1) << "Undo did not bring the frame back";
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "undone"));
        EXPECT_TRUE(SameImage(drawn, ScreenImage(view), "undone-as-drawn"));

        // Two frames selected: the question, then both go; with none selected Delete does nothing.
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(120, 10), LabelPoint(200, 40));
        DragOnLabel(LabelPoint(10, 5), LabelPoint(210, 50)); // a marquee around both
        ExpectAlert(plat::kAnswerOk, "delete several items");
        Key(Qt::Key_Delete);
        EXPECT_EQ(FramesShown(ActiveLabelDoc()), 0) << "Delete left frames of a selection of two";
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "both-deleted"));
        Key(Qt::Key_Delete);
        EXPECT_EQ(FramesShown(ActiveLabelDoc()), 0);
    });
}

// Copy, Cut and Paste by their keys from every place the keyboard focus can be left in.
TEST_F(Journey, TheClipboardKeysWorkWhereverTheFocusWasLeft)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        auto copyAndPaste = [&](const char* after) {
            const int before = FramesShown(ActiveLabelDoc());
            Key(Qt::Key_C, Qt::ControlModifier);
            Key(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(FramesShown(ActiveLabelDoc()), before + 1) << "Ctrl+C, Ctrl+V after " << after;
        };
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(100, 40));
        Key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(FramesShown(ActiveLabelDoc()), 0) << "Ctrl+X";
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(FramesShown(ActiveLabelDoc()), 1) << "Ctrl+X, Ctrl+V";
        copyAndPaste("drawing a frame");

        ChooseTool(QStringLiteral("Pointer"));
        copyAndPaste("a click on the tool palette");

        ExpectDialog("CDlgTextPreferences", [](QDialog&) { Key(Qt::Key_Escape); });
        Key(Qt::Key_Y, Qt::ControlModifier); // Preferences
        copyAndPaste("a dialog");

        Edges().modals.popupChoices.push_back(QStringLiteral("200%"));
        Click(ActiveLabelView()->ChildFrame()->findChild<CLabelBar*>()->ZoomButton());
        copyAndPaste("the zoom popup");

        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(120, 10), LabelPoint(200, 40));
        Type(QStringLiteral("Hello"));
        ChooseTool(QStringLiteral("Pointer"));
        copyAndPaste("typing in a text box");

        // The tool palette dragged off its dock floats in a window of its own.
        FwToolBar* palette = Main().ToolPalette();
        Drag(palette, QPoint(palette->width() / 2, 4), QPoint(700, 400));
        ASSERT_TRUE(palette->isFloating());
        ChooseTool(QStringLiteral("Pointer"));
        copyAndPaste("a click on the floating tool palette");
    });
}

// ---- Tool bars, boxes and panes -------------------------------------------------------------------

TEST_F(Journey, EveryToolBarFitsItsRowInALaptopWideWindow)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        Main().showNormal();
        Main().setGeometry(0, 30, 1366, 700);
        Settle();
        EXPECT_TRUE(BarsFitTheirRows(Main()));
        CToolBarDraw* text = CMainFrameBars::Of(Main())->Text();
        for (QWidget* box : {static_cast<QWidget*>(text->FontBox()), static_cast<QWidget*>(text->SizeBox())}) {
            ASSERT_TRUE(box->isVisible()) << "a box of the text tool bar is hidden";
            const QRect inBar(box->mapTo(Main().TextToolBar(), QPoint(0, 0)), box->size());
            EXPECT_TRUE(Main().TextToolBar()->rect().contains(inBar)) << "a box of the text tool bar is cut";
        }
        EXPECT_TRUE(ShowsItsLongestEntry(CMainFrameBars::Of(Main())->Database()->FindBox(), "the find box"));
        // The label type's pane shows the whole item number and name.
        FwStatusBar* status = Main().StatusBar();
        const int pane = status->CommandToIndex(CMainFrame::IdPaneLabelType);
        ASSERT_TRUE(WaitUntil([&] { return !status->PaneText(pane).empty(); })) << "the label type pane is empty";
        auto* label = qobject_cast<QLabel*>(status->PaneWidget(pane));
        ASSERT_TRUE(label && label->isVisible());
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
            << "the label type pane cuts \"" << status->PaneText(pane) << "\"";
    });
}

TEST_F(Journey, AFirstStartOpensAWindowThatHoldsEveryToolBar)
{
    // No stored placement, as on a new machine.
    QSettings().remove(QStringLiteral("Window size"));
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        EXPECT_GE(Main().width(), 1280);
        EXPECT_GE(Main().height(), 800);
        EXPECT_TRUE(Main().screen()->availableGeometry().contains(Main().frameGeometry())) << "the window is off the screen";
        EXPECT_TRUE(BarsFitTheirRows(Main()));
    });
}

TEST_F(Journey, TheStatusBarNamesTheCurrentDatabase)
{
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        FwStatusBar* status = Main().StatusBar();
        const int pane = status->CommandToIndex(CMainFrame::IdPaneDatabaseName);
        for (const char* name : {"friends.dbl", "clients.dbl"}) {
            NewDatabase(ScratchFile(QString::fromLatin1(name)));
            EXPECT_TRUE(WaitUntil([&] { return status->PaneText(pane) == name; }))
                << "the pane shows \"" << status->PaneText(pane) << "\" with " << name << " current";
            auto* label = qobject_cast<QLabel*>(status->PaneWidget(pane));
            ASSERT_TRUE(label && label->isVisible());
            EXPECT_EQ(label->text().toStdString(), name);
        }
    });
}

// ---- Windows ----------------------------------------------------------------------------------

TEST_F(Journey, ControlF6ReachesTheOtherDocumentAndARestoredWindowStaysInSight)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        CLabelsDoc* first = ActiveLabelDoc();
        NewLabel(QStringLiteral("2100"));
        CLabelsDoc* second = ActiveLabelDoc();
        ASSERT_NE(first, second);
        ASSERT_TRUE(Main().ActiveChild()->isMaximized());
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        } keys[] = {{Qt::Key_F6, Qt::ControlModifier, "Ctrl+F6"},
                    {Qt::Key_Tab, Qt::ControlModifier, "Ctrl+Tab"},
                    {Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+F6"}};
        for (const auto& k : keys) {
            CLabelsDoc* before = ActiveLabelDoc();
            Key(k.key, k.modifiers);
            EXPECT_TRUE(ActiveLabelDoc() && ActiveLabelDoc() != before) << k.name << " left the same document active";
            EXPECT_TRUE(Main().ActiveChild()->isMaximized()) << "the document " << k.name << " reached is not maximized";
        }
        // Restored in a main window made smaller since, the window lies inside the window area.
        Main().showNormal();
        Main().setGeometry(100, 100, 900, 600);
        Settle();
        FwMdiChild* child = Main().ActiveChild();
        child->showNormal();
        Settle();
        const QRect area = Main().MdiArea()->viewport()->rect();
        const QRect shown = child->geometry().intersected(area);
        EXPECT_GE(shown.width() * shown.height() * 2, child->width() * child->height())
            << "the restored window lies mostly outside the window area: " << child->x() << ", " << child->y() << ", "
            << child->width() << " x " << child->height() << " in " << area.width() << " x " << area.height();
    });
}

TEST_F(Journey, ClosingTheLastDocumentTakesItsNameOffTheTitle)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        const std::string title = ActiveDocument()->Title();
        EXPECT_TRUE(Main().windowTitle().contains(QString::fromStdString(title)));
        CloseActiveWindow();
        ASSERT_FALSE(ActiveDocument());
        EXPECT_FALSE(Main().windowTitle().contains(QString::fromStdString(title)))
            << "the title still reads \"" << Main().windowTitle().toStdString() << "\"";
    });
}

// ---- Print Preview ------------------------------------------------------------------------------

TEST_F(Journey, PrintPreviewMaximizedShowsTheSheetAtTheWindowsHeight)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        ExpectDialog("CDlgPrintPreview", [](QDialog& d) {
            d.showMaximized(); // the window's maximize button
            ASSERT_TRUE(WaitUntil([&] { return d.isMaximized(); })) << "the preview did not maximize";
            auto* sample = d.findChild<CPrintPreviewSample*>();
            ASSERT_TRUE(sample);
            // The sheet's black outline: its first and last rows in the drawing window.
            const QImage shown = ScreenImage(sample);
            int top = -1, bottom = -1;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (qGray(shown.pixel(x, y)) < 64) {
                        if (top < 0) top = y;
                        bottom = y;
                        break;
                    }
            EXPECT_GE(bottom - top, d.height() * 3 / 4) << "the sheet is " << bottom - top << " pixels high in a window "
                                                        << d.height() << " high; see " << SaveArtifact(shown, "preview").toStdString();
            Key(Qt::Key_Escape);
        });
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Print Preview")});
    });
}

// ---- What stays on the screen ------------------------------------------------------------------

TEST_F(Journey, NothingOfASelectionStaysOnTheScreen)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        CLabelsView* view = ActiveLabelView();
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(100, 40));
        // Resized by its bottom right handle, then deselected with a click on the empty label.
        DragOnLabel(LabelPoint(100, 40), LabelPoint(130, 55));
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "resized"));
        Click(view, LabelPoint(200, 60));
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "deselected"));

        // Text selected in a text box, then the pointer: the box is selected, its text shows
        // without the selection's highlight and its handles as a repaint draws them.
        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(150, 10), LabelPoint(250, 40));
        Type(QStringLiteral("Hello there"));
        for (int i = 0; i < 5; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
        ChooseTool(QStringLiteral("Pointer"));
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "text-box-left"));

        // A frame selected with a click and dropped on the pasteboard below the label.
        Click(view, LabelPoint(60, 55));
        DragOnLabel(LabelPoint(60, 55), LabelPoint(60, 130));
        CFUndef* frame = ActiveLabelDoc()->CurrPageMng()->FrameAt(0);
        ASSERT_TRUE(frame);
        EXPECT_GT(frame->Attributes().geometry.y, 72 * 1) << "the frame did not reach the pasteboard";
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "on-the-pasteboard"));
    });
}

// A box whose text changes is drawn again, and so is what lies in front of it.
TEST_F(Journey, ABarcodeInFrontOfATextBoxStillShowsAfterReplaceAll)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        CLabelsView* view = ActiveLabelView();
        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(10, 5), LabelPoint(200, 65));
        Type(QStringLiteral("Hello Hello Hello"));
        ChooseTool(QStringLiteral("Pointer"));
        ExpectDialog("CDlgBarcodeInfo", [](QDialog& d) { ClickControl(&d, FwDialog::IdOk); });
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Place Barcode...")});
        Click(view, LabelPoint(40, 30));
        ASSERT_EQ(FramesShown(ActiveLabelDoc()), 2) << "no barcode placed";
        const QRect barcode = [&] {
            plat::Rect r;
            ActiveLabelDoc()->CurrPageMng()->FrameAt(1)->GetBounds(&r, 0, true);
            view->RectToDevice(&r);
            return QRect(r.left, r.top, r.Width(), r.Height());
        }();
        const int barsBefore = InkPixels(ScreenImage(view), barcode);

        // Replace All from the start of the text box's text.
        ChooseTool(QStringLiteral("Text"));
        Click(view, LabelPoint(190, 60));
        Key(Qt::Key_Home, Qt::ControlModifier);
        Key(Qt::Key_F, Qt::ControlModifier);
        CDlgFindReplace* find = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<CDlgFindReplace*>(w); f && f->isVisible()) find = f;
            return find != nullptr;
        })) << "no Find/Replace dialog";
        TypeInto(FwFindControl(find, CDlgFindReplace::IdFindText), QStringLiteral("Hello"));
        TypeInto(FwFindControl(find, CDlgFindReplace::IdReplaceText), QStringLiteral("World"));
        ExpectAlert(plat::kAnswerOk, "3 instances changed");
        ClickControl(find, CDlgFindReplace::IdReplaceAll);
        Settle();
        EXPECT_GT(InkPixels(ScreenImage(view), barcode) * 10, barsBefore * 9) << "the text box covers the barcode";
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "replaced"));
    });
}

} // namespace
} // namespace journey
