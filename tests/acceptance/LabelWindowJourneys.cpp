// The label window as a user meets it: the label chooser, keys, tool bars, redraw and the status
// bar.
#include "app/ChildFrame.h"
#include "app/LabelBar.h"
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "app/Ruler.h"
#include "app/ToolBars.h"
#include "app/tools/SelectTool.h"
#include "dialogs/BarcodeDialog.h"
#include "dialogs/DlgFindReplace.h"
#include "dialogs/FontComboBox.h"
#include "dialogs/LabelListDialog.h"
#include "dialogs/LabelTypeDialog.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/PrintPreview.h"
#include "dialogs/SheetPreview.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/Alerts.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwDocument.h"
#include "platform/framework/FwMdiChild.h"
#include "tests/acceptance/JourneyKit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QTreeView>

#include <map>

namespace journey {
namespace {

int FramesShown(CLabelsDoc* doc) { return doc && doc->CurrPageMng() ? doc->CurrPageMng()->FrameCountOnDisplay() : -1; }

int SelectedFrames(CLabelsDoc* doc)
{
    const auto* tool = doc ? dynamic_cast<CFrameTool*>(doc->Tool(kToolSelect)) : nullptr;
    return tool ? tool->Count() : -1;
}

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

// The sheet a preview draws, by its black outline (the shadow beside it left out): the outline's
// first row from its left end to its right end, and its left column down to its bottom.
QSize SheetOutline(const QImage& image)
{
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 64; };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!dark(x, y)) continue;
            int right = x, bottom = y;
            while (right + 1 < image.width() && dark(right + 1, y)) ++right;
            while (bottom + 1 < image.height() && dark(x, bottom + 1)) ++bottom;
            return QSize(right - x + 1, bottom - y + 1);
        }
    return {};
}

::testing::AssertionResult ShowsSheetOf(QWidget* preview, double ratio, const std::string& what)
{
    if (!preview || !preview->isVisible()) return ::testing::AssertionFailure() << what << ": no preview shows";
    const QImage shown = ScreenImage(preview);
    const QSize sheet = SheetOutline(shown);
    if (sheet.height() > 40 && std::abs(double(sheet.width()) / sheet.height() - ratio) < 0.015)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": the sheet is " << sheet.width() << " x " << sheet.height()
                                         << ", not of the ratio " << ratio << "; see " << SaveArtifact(shown, what).toStdString();
}

// The label chooser, Print Preview, the First Label dialog and Label Setup show the paper the
// print goes on: Letter for a Letter stock, A4 for an A4 one.
TEST_F(Journey, ThePreviewsShowTheSheetThePrintGoesOn)
{
    const struct {
        const char* stock;
        double ratio;
    } cases[] = {{"2110", 8.5 / 11.0}, {"A2110", 210.0 / 297.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        const QString stock = QString::fromLatin1(c.stock);
        ExpectStartingNewLabelCancelled();
        RunProgram([&] {
            ExpectDialog("CDlgLabelList2", [&](QDialog& d) {
                ChooseInCombo(FwFindControl(&d, CDlgLabelList2::IdViewBy), QStringLiteral("All"));
                auto* list = FwControl<QListWidget>(&d, CDlgLabelList2::IdList);
                ASSERT_TRUE(list);
                QListWidgetItem* item = nullptr;
                for (int i = 0; i < list->count() && !item; ++i)
                    if (list->item(i)->text().startsWith(stock)) item = list->item(i);
                ASSERT_TRUE(item) << "no type " << c.stock << " in the list";
                list->scrollToItem(item);
                Settle();
                Click(list->viewport(), list->visualItemRect(item).center());
                EXPECT_TRUE(ShowsSheetOf(d.findChild<CPreviewWnd2*>(), c.ratio, "chooser"));
                ClickControl(&d, FwDialog::IdOk);
            });
            ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("New"), QStringLiteral("Label...")});
            WaitForLabelWindow();
            ExpectDialog("CDlgPrintPreview", [&](QDialog& d) {
                EXPECT_TRUE(ShowsSheetOf(d.findChild<CPrintPreviewSample*>(), c.ratio, "print-preview"));
                Key(Qt::Key_Escape);
            });
            ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Print Preview")});
            ExpectDialog("CDlgPrint", [&](QDialog& d) {
                ExpectDialog("CDlgFirstLabel", [&](QDialog& first) {
                    EXPECT_TRUE(ShowsSheetOf(first.findChild<CPreviewWnd2*>(), c.ratio, "first-label"));
                    ClickControl(&first, FwDialog::IdCancel);
                });
                ClickControl(&d, CDlgPrint::IdSkipCards);
                ClickControl(&d, FwDialog::IdCancel);
            });
            ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Sheet of Active Labels...")});
            ASSERT_TRUE(WaitUntil([] { return Edges().modals.dialogs.empty(); })) << "the print dialog did not come";
            ExpectDialog("CDlgLabelType2", [&](QDialog& d) {
                EXPECT_TRUE(ShowsSheetOf(static_cast<CDlgLabelType2&>(d).Preview(), c.ratio, "label-setup"));
                ClickControl(&d, FwDialog::IdCancel);
            });
            Key(Qt::Key_L, Qt::ControlModifier);
        });
    }
}

// ---- The rulers ------------------------------------------------------------------------------------

// The ink of a ruler's image: what differs from its face (the colour most of it has).
std::vector<std::vector<bool>> RulerInk(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    QRgb face = 0;
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most) most = n, face = colour;
    std::vector<std::vector<bool>> ink(size_t(image.width()), std::vector<bool>(size_t(image.height())));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink[size_t(x)][size_t(y)] = image.pixel(x, y) != face;
    return ink;
}

// A ruler's numbers as the screen shows them. Lines across the ruler's axis are counted from its
// far side to the side its ticks rise from; the ticks are the last lines with ink (lines of the
// ruler's frame, inked nearly all along, left out), the numbered ones the longest, and the
// numbers stand beyond them.
struct RulerNumbers {
    std::vector<int> ticks;  // the numbered ticks' places along the axis
    std::vector<int> widths; // the ink of each one's number across the axis (0: not measured)
    std::string fault;       // numbers that touch, or run to the ruler's edge
};

RulerNumbers ReadRuler(const QImage& image, bool horizontal)
{
    RulerNumbers r;
    const auto ink = RulerInk(image);
    const int length = horizontal ? image.width() : image.height();
    const int depth = horizontal ? image.height() : image.width();
    auto at = [&](int a, int d) { return horizontal ? bool(ink[size_t(a)][size_t(d)]) : bool(ink[size_t(d)][size_t(a)]); };
    std::vector<int> count(size_t(depth), 0);
    for (int d = 0; d < depth; ++d)
        for (int a = 0; a < length; ++a) count[size_t(d)] += at(a, d) ? 1 : 0;
    auto frame = [&](int d) { return count[size_t(d)] * 10 > length * 9; };
    int d = depth - 1;
    while (d >= 0 && (frame(d) || count[size_t(d)] == 0)) --d;
    while (d >= 0 && !frame(d) && count[size_t(d)] > 0) --d;
    const int tickTop = d + 1;
    int farSide = 0;
    while (farSide < tickTop && frame(farSide)) ++farSide;
    for (int a = 0; a < length; ++a)
        if (tickTop < depth && at(a, tickTop) && (r.ticks.empty() || r.ticks.back() < a - 1)) r.ticks.push_back(a);
    auto bandEmpty = [&](int a) {
        for (int e = farSide; e < tickTop; ++e)
            if (at(a, e)) return false;
        return true;
    };
    for (size_t i = 1; i < r.ticks.size() && r.fault.empty(); ++i) {
        bool gap = false;
        for (int a = r.ticks[i - 1] + 1; a < r.ticks[i] && !gap; ++a) gap = bandEmpty(a);
        if (!gap) r.fault = "the numbers at " + std::to_string(r.ticks[i - 1]) + " and " + std::to_string(r.ticks[i]) + " touch";
    }
    for (int a = 0; a < length && r.fault.empty(); ++a)
        if (at(a, farSide)) r.fault = "a number runs to the ruler's edge at " + std::to_string(a);
    // A number's ink: on the horizontal ruler centred on its tick, between the middles to the
    // ticks beside it; on the vertical one above its tick, below the tick before it.
    for (size_t i = 0; i < r.ticks.size(); ++i) {
        int from = 0, to = 0;
        if (horizontal && i > 0 && i + 1 < r.ticks.size()) {
            from = (r.ticks[i - 1] + r.ticks[i]) / 2 + 1;
            to = (r.ticks[i] + r.ticks[i + 1]) / 2;
        } else if (!horizontal && i > 0) {
            from = r.ticks[i - 1] + 1;
            to = r.ticks[i];
        }
        int lo = length, hi = -1;
        for (int a = from; a < to; ++a)
            for (int e = farSide; e < tickTop; ++e)
                if (at(a, e)) {
                    const int across = horizontal ? a : e;
                    lo = std::min(lo, across);
                    hi = std::max(hi, across);
                }
        r.widths.push_back(hi >= lo ? hi - lo + 1 : 0);
    }
    return r;
}

// Where the ruler's zero lies along it (it may be out of sight): its origin, scrolled, on the
// numbered tick there when that is shown.
int RulerZero(const CRuler& ruler, const RulerNumbers& numbers)
{
    RulerSettings settings;
    ruler.GetSettings(&settings);
    const int origin = int(settings.zoom / 100.0 * settings.origin) - ruler.ScrollPosition() - ruler.AlignmentOffset();
    for (int t : numbers.ticks)
        if (std::abs(t - origin) <= 3) return t;
    return origin;
}

// On a large label both rulers' numbers, four digits among them, read whole and apart at every
// zoom the View Size menu has.
TEST_F(Journey, TheRulersNumbersStandWholeAndApart)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        // A label of 540 x 648 points, one on a sheet.
        ExpectDialog("CDlgLabelType2", [](QDialog& d) {
            ChooseInCombo(FwFindControl(&d, CDlgLabelType2::IdUnits), QStringLiteral("Point"));
            const struct {
                int id;
                const char* value;
            } fields[] = {{CDlgLabelType2::IdWidth, "540"},       {CDlgLabelType2::IdHeight, "648"},
                          {CDlgLabelType2::IdTopMargin, "72"},    {CDlgLabelType2::IdLeftMargin, "36"},
                          {CDlgLabelType2::IdAcross, "1"},        {CDlgLabelType2::IdDown, "1"}};
            for (const auto& f : fields) TypeInto(FwFindControl(&d, f.id), QString::fromLatin1(f.value));
            ClickControl(&d, FwDialog::IdOk);
        });
        Key(Qt::Key_L, Qt::ControlModifier);
        ASSERT_EQ(ActiveLabelDoc()->GetLabelWidth(), 540);
        CLabelsView* view = ActiveLabelView();
        CChildFrame* frame = nullptr;
        for (QWidget* w = view; w && !frame; w = w->parentWidget()) frame = qobject_cast<CChildFrame*>(w);
        ASSERT_TRUE(frame && frame->LabelBar() && frame->LabelBar()->ScrollBar());
        QScrollBar* scroll = frame->LabelBar()->ScrollBar();
        auto check = [&](const std::string& name, bool fourDigitsShown) {
            CRuler* across = view->HorizontalRuler();
            CRuler* down = view->VerticalRuler();
            const QImage acrossImage = ScreenImage(across), downImage = ScreenImage(down);
            const RulerNumbers h = ReadRuler(acrossImage, true), v = ReadRuler(downImage, false);
            EXPECT_GE(h.ticks.size(), 3u);
            EXPECT_GE(v.ticks.size(), 3u);
            EXPECT_EQ(h.fault, "") << "horizontal; see " << SaveArtifact(acrossImage, "horizontal-" + name).toStdString();
            EXPECT_EQ(v.fault, "") << "vertical; see " << SaveArtifact(downImage, "vertical-" + name).toStdString();
            // A number on the vertical ruler is as wide as the same number on the horizontal
            // one: none has lost a digit beyond the ruler's edge.
            const double pixelsPerPoint = ActiveLabelDoc()->DocToScreenReal(1.0);
            auto value = [&](int place, int zero) { return int(std::lround(std::abs(place - zero) / pixelsPerPoint)); };
            const int zeroAcross = RulerZero(*across, h), zeroDown = RulerZero(*down, v);
            std::map<int, int> acrossWidths;
            int fourDigits = 0;
            for (size_t i = 0; i < h.ticks.size(); ++i)
                if (h.widths[i] > 0) {
                    acrossWidths[value(h.ticks[i], zeroAcross)] = h.widths[i];
                    if (value(h.ticks[i], zeroAcross) >= 1000) ++fourDigits;
                }
            int compared = 0;
            for (size_t i = 0; i < v.ticks.size(); ++i) {
                const auto same = acrossWidths.find(value(v.ticks[i], zeroDown));
                if (v.widths[i] == 0 || same == acrossWidths.end()) continue;
                ++compared;
                EXPECT_NEAR(v.widths[i], same->second, 1)
                    << "the vertical ruler's " << same->first << " is " << v.widths[i] << " pixels wide, the horizontal one's "
                    << same->second << "; see " << SaveArtifact(downImage, "vertical-" + name).toStdString() << " and "
                    << SaveArtifact(acrossImage, "horizontal-" + name).toStdString();
            }
            EXPECT_GE(compared, 2) << "too few numbers are shown on both rulers";
            if (fourDigitsShown) { EXPECT_GE(fourDigits, 3) << "too few four-digit numbers are shown"; }
        };
        for (const char* zoom : {"25%", "50%", "Actual Size 100%", "200%"}) {
            SCOPED_TRACE(zoom);
            ChooseMenu(&Main(), {QStringLiteral("View"), QStringLiteral("View Size"), QString::fromLatin1(zoom)});
            Settle();
            const std::string name = std::string(zoom).substr(std::string(zoom).rfind(' ') + 1);
            check(name, std::string(zoom) == "25%");
            // Scrolled to the pasteboard's right end, a page at a time.
            for (int i = 0; i < 40 && scroll->isVisible() && scroll->value() < scroll->maximum(); ++i)
                Click(scroll, QPoint(scroll->width() - scroll->height() * 2, scroll->height() / 2));
            check(name + "-right", std::string(zoom) == "Actual Size 100%");
        }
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

// A Code 128 symbol with its text line, placed through the barcode dialog, reaches the screen
// as a scanner reads it, its characters under the bars, and as a full repaint draws it.
TEST_F(Journey, ACode128BarcodeWithItsTextShowsAsAScannerReadsIt)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        CLabelsView* view = ActiveLabelView();
        ExpectDialog("CDlgBarcodeInfo", [](QDialog& d) {
            ChooseInCombo(FwFindControl(&d, CDlgBarcodeInfo::IdType), QStringLiteral("Code128"));
            TypeInto(FwFindControl(&d, CDlgBarcodeInfo::IdData), QStringLiteral("PML-128"));
            ClickControl(&d, FwDialog::IdOk);
        });
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Place Barcode...")});
        Click(view, LabelPoint(12, 8));
        ASSERT_EQ(FramesShown(ActiveLabelDoc()), 1) << "no barcode placed";
        ChooseMenu(&Main(), {QStringLiteral("View"), QStringLiteral("View Size"), QStringLiteral("200%")});
        Settle();
        plat::Rect r;
        ActiveLabelDoc()->CurrPageMng()->FrameAt(0)->GetBounds(&r, 0, true);
        view->RectToDevice(&r);
        // Inside the selection's outline.
        const QRect frame =
            QRect(r.left, r.top, r.Width(), r.Height()).adjusted(3, 3, -3, -3).intersected(view->rect());
        ASSERT_FALSE(frame.isEmpty()) << "the barcode is not in view";
        const QImage shown = ScreenImage(view).copy(frame);
        // The text line: ink in the bottom fifth of the symbol, below the bars.
        const QRect band(0, shown.height() * 4 / 5, shown.width(), shown.height() - shown.height() * 4 / 5);
        EXPECT_GT(InkPixels(shown, band), 0) << "no text under the bars";
        // What the screen shows, on a white margin and three times as large, for the scanner.
        QImage page(shown.width() * 3 + 120, shown.height() * 3 + 120, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            p.drawImage(QRect(60, 60, shown.width() * 3, shown.height() * 3), shown);
        }
        const QString png = ScratchFile(QStringLiteral("code128-on-screen.png"));
        ASSERT_TRUE(page.save(png));
        const ToolOutput scan =
            RunTool(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
        EXPECT_EQ(scan.exitCode, 0) << "zbarimg found no symbol";
        EXPECT_EQ(scan.out.trimmed(), QStringLiteral("PML-128"));
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "code128"));
    });
}

// ---- A label opened from its file ------------------------------------------------------------------

// The label window of the active document is at least half as wide and as high as the window
// area (or fills it, maximized).
::testing::AssertionResult UsableWindow(CMainFrame& main, const char* how)
{
    FwMdiChild* child = main.ActiveChild();
    if (!child) return ::testing::AssertionFailure() << how << ": no window";
    const QSize area = main.MdiArea()->viewport()->size();
    if (child->isMaximized() || (2 * child->width() >= area.width() && 2 * child->height() >= area.height()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << how << ": the window is " << child->width() << " x " << child->height()
                                         << " in a window area of " << area.width() << " x " << area.height();
}

// A label saved under two names, the program ended and started again: the label opened from the
// recent list and from File > Open comes up in a window at least half as large as the window
// area each way, under the name the window was last saved as and under the one it was not.
TEST_F(Journey, ALabelOpenedAfterARestartComesUpInAUsableWindow)
{
    const QString first = ScratchFile(QStringLiteral("badge.lbl"));
    const QString second = ScratchFile(QStringLiteral("badge 2.lbl"));
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        SaveLabelAs(first);
        SaveLabelAs(second);
    });
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        QString recent;
        for (const QString& item : MenuItems(&Main(), {QStringLiteral("File")}))
            if (item.endsWith(QStringLiteral("/badge.lbl"))) recent = item;
        ASSERT_FALSE(recent.isEmpty()) << "the recent list does not hold badge.lbl";
        ChooseMenu(&Main(), {QStringLiteral("File"), recent});
        ASSERT_TRUE(WaitUntil([&] { return ActiveLabelDoc() != nullptr; })) << "no label window from the recent list";
        EXPECT_TRUE(UsableWindow(Main(), "badge.lbl from the recent list"));
        EXPECT_TRUE(ScreenMatchesFullRepaint(ActiveLabelView(), "from-the-recent-list"));
        CloseActiveWindow();
        for (const QString& path : {first, second}) {
            OpenLabel(path);
            EXPECT_TRUE(UsableWindow(Main(), "from File > Open"));
            EXPECT_TRUE(ScreenMatchesFullRepaint(ActiveLabelView(), "from-file-open"));
            CloseActiveWindow();
        }
    });
}

// Every child window lies wholly inside the window area, and a maximized one covers it.
::testing::AssertionResult ChildrenInsideTheArea(CMainFrame& main, const std::string& how)
{
    const QRect area = main.MdiArea()->viewport()->rect();
    for (FwMdiChild* child : main.Children()) {
        if (!child->isVisible() || child->isMinimized()) continue;
        const QRect g = child->geometry();
        const std::string name = child->windowTitle().toStdString();
        if (!area.contains(g))
            return ::testing::AssertionFailure()
                   << how << ": \"" << name << "\" at " << g.x() << "," << g.y() << " " << g.width() << " x "
                   << g.height() << " sticks out of the window area of " << area.width() << " x " << area.height();
        if (child->isMaximized() && g != area)
            return ::testing::AssertionFailure()
                   << how << ": \"" << name << "\" is maximized but covers " << g.width() << " x " << g.height()
                   << " of " << area.width() << " x " << area.height();
    }
    return ::testing::AssertionSuccess();
}

// A label maximized and a database opened from the recent list take the maximized state in turn
// (as MDI windows do) and cover the window area; after the program is ended and started again the
// label opened from the recent list lies inside the area, and so does the label opened from File >
// Open after it was dragged against the area's right side and closed.
TEST_F(Journey, ChildWindowsLieInsideTheWindowAreaAndAMaximizedOneCoversIt)
{
    const QString label = ScratchFile(QStringLiteral("badge.lbl"));
    const QString database = ScratchFile(QStringLiteral("people.dbl"));
    auto fromRecentList = [&](const QString& name) {
        QString recent;
        for (const QString& item : MenuItems(&Main(), {QStringLiteral("File")}))
            if (item.endsWith(QLatin1Char('/') + name)) recent = item;
        ASSERT_FALSE(recent.isEmpty()) << "the recent list does not hold " << name.toStdString();
        ChooseMenu(&Main(), {QStringLiteral("File"), recent});
        Settle();
    };
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        FwMdiChild* labelWindow = Main().ActiveChild();
        NewDatabase(database);
        CloseActiveWindow();
        ASSERT_EQ(Main().ActiveChild(), labelWindow);
        ASSERT_TRUE(labelWindow->isMaximized()) << "a new label window comes up maximized";
        SaveLabelAs(label);
        EXPECT_TRUE(ChildrenInsideTheArea(Main(), "a new label"));
        fromRecentList(QStringLiteral("people.dbl"));
        FwMdiChild* databaseWindow = Main().ActiveChild();
        ASSERT_TRUE(databaseWindow && databaseWindow != labelWindow) << "no database window";
        EXPECT_TRUE(databaseWindow->isMaximized()) << "the database window did not take the maximized state";
        EXPECT_TRUE(ChildrenInsideTheArea(Main(), "the database from the recent list"));
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "database-over-maximized-label"));
        // Ctrl+F6 to the label and back: the maximized state goes with the active window.
        Key(Qt::Key_F6, Qt::ControlModifier);
        EXPECT_EQ(Main().ActiveChild(), labelWindow);
        EXPECT_TRUE(ChildrenInsideTheArea(Main(), "back to the label"));
        Key(Qt::Key_F6, Qt::ControlModifier);
        EXPECT_EQ(Main().ActiveChild(), databaseWindow);
        EXPECT_TRUE(ChildrenInsideTheArea(Main(), "back to the database"));
    });
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        fromRecentList(QStringLiteral("badge.lbl"));
        ASSERT_TRUE(ActiveLabelDoc()) << "no label window from the recent list";
        EXPECT_TRUE(ChildrenInsideTheArea(Main(), "the label from the recent list"));
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "label-from-the-recent-list"));
        fromRecentList(QStringLiteral("people.dbl"));
        EXPECT_TRUE(ChildrenInsideTheArea(Main(), "the database beside it"));
        CloseActiveWindow();
        // The label dragged by its title bar against the right side and closed: it comes back
        // inside the area that its tool palette narrows as the window becomes active.
        FwMdiChild* labelWindow = Main().ActiveChild();
        ASSERT_TRUE(labelWindow && !labelWindow->isMaximized());
        const int title = labelWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, labelWindow);
        const QPoint grip(labelWindow->width() / 2, title / 2);
        Drag(labelWindow, grip, grip + QPoint(Main().MdiArea()->viewport()->width(), 0));
        ASSERT_GT(labelWindow->geometry().right(), Main().MdiArea()->viewport()->width()) << "the window did not move";
        CloseActiveWindow();
        OpenLabel(label);
        EXPECT_TRUE(ChildrenInsideTheArea(Main(), "the label from File > Open"));
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "label-from-file-open"));
    });
}

// ---- Selections taken off ------------------------------------------------------------------------

// A group and a text box selected together (a Shift+click, then a marquee), with the guides shown
// and hidden, then the selection ended with a click beside the label: the screen is the label
// drawn anew, also onto a blank surface (no outline of the group and no handle stays behind).
TEST_F(Journey, AGroupAndATextBoxSelectedLeaveNothingBehindWhenTheSelectionEnds)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        CLabelsView* view = ActiveLabelView();
        // A text box and a rectangle grouped, and a text box beside them.
        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(10, 8), LabelPoint(90, 40));
        Type(QStringLiteral("Grouped"));
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(100, 10), LabelPoint(140, 30));
        ChooseTool(QStringLiteral("Pointer"));
        DragOnLabel(LabelPoint(5, 3), LabelPoint(145, 45));
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Group")});
        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(160, 10), LabelPoint(240, 40));
        Type(QStringLiteral("Hello"));
        for (const char* guides : {"shown", "hidden"}) {
            SCOPED_TRACE(std::string("guides ") + guides);
            if (std::string(guides) == "hidden")
                ChooseMenu(&Main(), {QStringLiteral("View"), QStringLiteral("Show Guides")});
            // The box edited last is selected with the Pointer; the group joins it.
            ChooseTool(QStringLiteral("Text"));
            Click(view, LabelPoint(200, 25));
            ChooseTool(QStringLiteral("Pointer"));
            ASSERT_EQ(SelectedFrames(ActiveLabelDoc()), 1) << "the text box left is not selected";
            Click(view, LabelPoint(120, 10), Qt::ShiftModifier);
            EXPECT_TRUE(ScreenMatchesFullRepaint(view, std::string("shift-selected-") + guides));
            Click(view, LabelPoint(-8, 60));
            EXPECT_TRUE(ScreenMatchesRepaintOnBlank(view, std::string("shift-selection-ended-") + guides));
            DragOnLabel(LabelPoint(2, 2), LabelPoint(250, 50));
            EXPECT_TRUE(ScreenMatchesFullRepaint(view, std::string("marquee-selected-") + guides));
            Click(view, LabelPoint(-8, 60));
            EXPECT_TRUE(ScreenMatchesRepaintOnBlank(view, std::string("marquee-selection-ended-") + guides));
        }
    });
}

// ---- Windows of the system's kind ------------------------------------------------------------------

// A message box with a short text is as wide as its caption needs, as the dialogs are: Import Text
// of an empty file says "Error import text" in the program's own box.
TEST_F(Journey, AShortMessageBoxIsAsWideAsItsCaption)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(10, 10), LabelPoint(200, 40));
        const QString empty = ScratchFile(QStringLiteral("empty.txt"));
        ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
        ChooseFileNext(empty);
        SystemEdges system(SystemEdges::MessageBoxes);
        WindowWatch watch([](QWidget& w) { return qobject_cast<QMessageBox*>(&w) != nullptr; },
                          [](QWidget& w) {
                              auto& box = static_cast<QMessageBox&>(w);
                              EXPECT_EQ(box.text().trimmed(), QStringLiteral("Error import text"));
                              EXPECT_TRUE(WideEnoughForCaption(box.windowTitle(), box.frameGeometry().width()));
                              EXPECT_TRUE(LiesInsideScreen(&box));
                              box.accept();
                          });
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Import Text...")});
        EXPECT_TRUE(WaitUntil([&] { return watch.Seen() == 1; })) << "no message box came";
    });
}

// The program's own file chooser (File > Open > Label...) shows its size, type and date columns
// whole beside a long name.
TEST_F(Journey, TheOpenDialogShowsItsColumnsWhole)
{
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        const QString folder = ScratchFile(QStringLiteral("labels"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile label(folder + QStringLiteral("/the return address label of the whole family.lbl"));
        ASSERT_TRUE(label.open(QIODevice::WriteOnly));
        label.close();
        SystemEdges system(SystemEdges::FileChoosers);
        WindowWatch watch(
            [](QWidget& w) { return qobject_cast<QFileDialog*>(&w) != nullptr; },
            [&](QWidget& w) {
                auto& dialog = static_cast<QFileDialog&>(w);
                dialog.setDirectory(folder);
                auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
                ASSERT_TRUE(details && details->isVisible()) << "no list of details";
                ASSERT_TRUE(WaitUntil([&] { return details->model()->rowCount(details->rootIndex()) == 1; }))
                    << "the folder's file is not listed";
                Settle();
                QHeaderView* header = details->header();
                for (int column = 1; column < header->count(); ++column) {
                    const QString text = details->model()->index(0, column, details->rootIndex()).data().toString();
                    const int needed = details->fontMetrics().horizontalAdvance(text);
                    EXPECT_GE(header->sectionSize(column), needed)
                        << "column " << column << " cuts \"" << text.toStdString() << "\"";
                    EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                              details->viewport()->width())
                        << "column " << column << " runs past the list";
                }
                dialog.reject();
            });
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Open"), QStringLiteral("Label...")});
        EXPECT_TRUE(WaitUntil([&] { return watch.Seen() == 1; })) << "no file chooser came";
    });
}

} // namespace
} // namespace journey
