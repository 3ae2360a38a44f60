// The Tabs dialog offscreen: the ruler driven by pressed, moved and released mouse events, its
// pixels, the scroll buttons held with the timers scaled, the alignment box and the position
// edit, and the record through OK and Cancel.
#include "dialogs/TabComboBox.h"
#include "dialogs/TabRuler.h"
#include "dialogs/TabScrollButton.h"
#include "dialogs/TabsDialog.h"
#include "document/LabelStock.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"
#include "platform/SysColors.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwTimers.h"
#include "tests/common/TestKeys.h"
#include "tests/dbui/WidgetInput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <cstring>
#include <functional>

namespace {

// Drives the Tabs dialog and its ruler with synthetic mouse and key events and checks the record,
// the controls and the ruler's pixels after them. The fixture's Open loads a record, shows the
// dialog and notes the marker line y0; tests then turn positions into ruler coordinates with X().
// Mouse events are delivered synchronously, so their effect can be checked on the next line, while
// held scroll buttons and edge scrolling need the event loop to run through WaitFor or Spin. Two
// tests at the end run the dialog modally through a script and draw the alignment box without a
// dialog.
void SendMouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    // Follows Qt's convention: a release no longer lists its own button as held, and a move names
    // no button but reports the left one as held, which makes it a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void Press(QWidget* w, int x, int y) { SendMouse(w, QEvent::MouseButtonPress, x, y); }
void Move(QWidget* w, int x, int y) { SendMouse(w, QEvent::MouseMove, x, y); }
void Release(QWidget* w, int x, int y) { SendMouse(w, QEvent::MouseButtonRelease, x, y); }

// Runs the event loop until done() or the time is up; done()'s last answer.
bool WaitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        // The clock is read only after done() has failed, so a condition that already holds
        // succeeds without any event being processed.
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A text area 300 points wide: left indent 20, first line 20, right margin 280.
TabRulerRecord Box()
{
    TabRulerRecord r;
    // With hasStops 0 the dialog takes the stops as free whatever positions they hold; WithTabs
    // sets it to 1 so that its stops count.
    r.hasStops = 0;
    r.textWidth = 300;
    r.leftIndent = 20;
    r.firstLine = 20;
    r.rightMargin = 280;
    return r;
}

// Fills the stops from 0 in list order, so a tab's place in the list is also its marker number on
// the ruler. The list must not be longer than the record's stops.
TabRulerRecord WithTabs(std::initializer_list<std::pair<int16, uint8>> tabs)
{
    TabRulerRecord r = Box();
    int i = 0;
    for (const auto& [position, alignment] : tabs) {
        r.stops[i].position = position;
        r.stops[i].flags = alignment;
        ++i;
    }
    r.hasStops = 1;
    return r;
}

int UsedStops(const TabRulerRecord& r)
{
    int n = 0;
    for (const TabStop& s : r.stops) n += s.InUse();
    return n;
}

// The dialog shown offscreen on a record; the ruler's marker line is y0.
class TabsDialog : public ::testing::Test {
protected:
    void Open(const TabRulerRecord& tabs, CLabelsDoc* doc = nullptr)
    {
        dialog.SetTabs(doc, tabs);
        dialog.show();
        ruler = dialog.Ruler();
        QCoreApplication::processEvents();
        // The tests' coordinates rest on these sizes: positions up to the right margin have to be
        // on the ruler or near its edge, y 30 has to be inside it and y 100 below it.
        ASSERT_GE(ruler->width(), 300);
        ASSERT_EQ(ruler->height(), 40);
        y0 = ruler->MarkerLine();
        // Connected after the record is loaded and shown, so changes counts only what the test
        // itself causes.
        QObject::connect(ruler, &CTabPreview::ChangedData, [this] { ++changes; });
    }
    // The timer scale is global, so it is put back here, which also happens when a test that
    // shortened it fails halfway.
    void TearDown() override { FwSetTimerScale(1.0); }
    // The ruler's x of a position (no scrolling).
    static int X(int position) { return kTabRulerOrigin + position; }
    QPushButton* Button(int id) { return FwControl<QPushButton>(&dialog, id); }

    CDlgTabs dialog;
    CTabPreview* ruler = nullptr;
    int y0 = 0;
    int changes = 0;
};

TEST_F(TabsDialog, OpeningWithoutStopsShowsNothingInTheBoxAndZeroInTheEdit)
{
    TabRulerRecord r = Box();
    r.stops[3].position = 77; // has-stops 0: not a stop
    Open(r);
    EXPECT_EQ(UsedStops(dialog.record), 0);
    EXPECT_EQ(dialog.Alignment()->currentIndex(), -1);
    EXPECT_EQ(dialog.Alignment()->CurrentValue(), kMarkerNone);
    EXPECT_EQ(dialog.Alignment()->count(), 3);
    EXPECT_EQ(dialog.PositionEdit()->text(), QStringLiteral("0"));
    // The ruler takes no keys; the edit, the box and the three buttons do.
    EXPECT_EQ(ruler->focusPolicy(), Qt::NoFocus);
    for (QWidget* w : {static_cast<QWidget*>(dialog.PositionEdit()), static_cast<QWidget*>(dialog.Alignment()),
                       static_cast<QWidget*>(Button(CDlgTabs::IdAdd)), static_cast<QWidget*>(Button(CDlgTabs::IdDelete)),
                       static_cast<QWidget*>(Button(CDlgTabs::IdClearAll))})
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(dialog.PositionEdit()->nextInFocusChain(), dialog.Alignment());
}

TEST_F(TabsDialog, AClickOnEmptyRulerSetsALeftTabClearOfTheLeftIndent)
{
    Open(Box());
    Press(ruler, X(22), 30); // 2 points right of the left indent, under the markers
    Release(ruler, X(22), 30);
    // A tab is held at least 6 points right of the left indent, so 22 is raised to 20 + 6 = 26.
    EXPECT_EQ(dialog.record.stops[0].position, 26);
    EXPECT_EQ(dialog.record.stops[0].Alignment(), kTabLeft);
    EXPECT_EQ(dialog.record.hasStops, 1);
    EXPECT_EQ(ruler->SelectedMarker(), kMarkerNone);
    // Setting a tab by a click neither selects it nor reports a change, unlike pressing an
    // existing marker.
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(ruler->IsDragging());
}

TEST_F(TabsDialog, ATabDraggedAlongFollowsAndOffTheRulerIsRemoved)
{
    Open(WithTabs({{100, kTabRight}}));
    Press(ruler, X(101), y0); // grabbed one point right of its position
    EXPECT_EQ(ruler->SelectedMarker(), 0);
    EXPECT_TRUE(ruler->IsDragging());
    Move(ruler, X(131), y0);
    // The distance between the press and the tab is kept through the drag: grabbed at 101 for a
    // tab at 100, it lands on 130 when the mouse is at 131.
    EXPECT_EQ(dialog.record.stops[0].position, 130);
    EXPECT_EQ(dialog.record.stops[0].Alignment(), kTabRight);
    EXPECT_EQ(dialog.PositionEdit()->text(), QStringLiteral("130"));
    Move(ruler, X(131), 100); // below the ruler: gone while there
    EXPECT_FALSE(dialog.record.stops[0].InUse());
    Move(ruler, X(151), y0 + 1); // back
    EXPECT_EQ(dialog.record.stops[0].position, 150);
    Move(ruler, X(151), 100);
    // Releasing below the ruler makes the removal final. It was the only tab, so hasStops drops to
    // 0, and both the ruler and the dialog's copy of the selection must be cleared.
    Release(ruler, X(151), 100);
    EXPECT_FALSE(dialog.record.stops[0].InUse());
    EXPECT_EQ(dialog.record.hasStops, 0);
    EXPECT_EQ(ruler->SelectedMarker(), kMarkerNone);
    EXPECT_EQ(dialog.SelectedMirror(), kMarkerNone);
    EXPECT_FALSE(ruler->IsDragging());
}

TEST_F(TabsDialog, AMarginDraggedOffTheRulerStillFollows)
{
    Open(WithTabs({{200, kTabLeft}}));
    // Both indents stand at 20 and their markers share an x. The left indent's marker lies below
    // the marker line and the first line's above it, so 3 pixels down picks the left indent.
    Press(ruler, X(20), y0 + 3); // the left indent's marker
    ASSERT_EQ(ruler->SelectedMarker(), kMarkerLeftMargin);
    Move(ruler, X(38), 100);
    Release(ruler, X(38), 100);
    EXPECT_EQ(dialog.record.leftIndent, 38);
    // The first line moves with the left indent by the same 18 points, from 20 to 38, while the
    // tab at 200 stays.
    EXPECT_EQ(dialog.record.firstLine, 38);
    EXPECT_EQ(dialog.record.stops[0].position, 200);
}

TEST_F(TabsDialog, AfterDeletingTabZeroTabOneCanStillBeGrabbed)
{
    Open(WithTabs({{60, kTabLeft}, {150, kTabCenter}}));
    Press(ruler, X(60), y0);
    Release(ruler, X(60), y0);
    ASSERT_EQ(ruler->SelectedMarker(), 0);
    Button(CDlgTabs::IdDelete)->click();
    EXPECT_FALSE(dialog.record.stops[0].InUse());
    EXPECT_EQ(dialog.record.hasStops, 1);
    EXPECT_EQ(ruler->SelectedMarker(), kMarkerNone);

    // Deleting does not shift the remaining stops: the tab at 150 is still stop 1 and stop 0 is
    // free. The press must find that tab before it considers setting a new one in the free stop.
    Press(ruler, X(150), y0);
    EXPECT_EQ(ruler->SelectedMarker(), 1);
    Release(ruler, X(150), y0);
    EXPECT_EQ(UsedStops(dialog.record), 1);
    EXPECT_EQ(dialog.record.stops[1].position, 150);
    EXPECT_EQ(dialog.Alignment()->CurrentValue(), 1);
}

TEST_F(TabsDialog, ThePressedMarkerShowsInTheEditAndTheBox)
{
    Open(WithTabs({{200, kTabRight}}));
    Press(ruler, X(200), y0);
    EXPECT_EQ(changes, 1);
    Release(ruler, X(200), y0);
    // Press and release each report a change, so one click on a marker counts twice.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(dialog.PositionEdit()->text(), QStringLiteral("200"));
    EXPECT_EQ(dialog.Alignment()->currentIndex(), 2);

    Press(ruler, X(20), y0 + 3); // left indent
    Release(ruler, X(20), y0 + 3);
    EXPECT_EQ(dialog.PositionEdit()->text(), QStringLiteral("20"));
    EXPECT_EQ(dialog.Alignment()->CurrentValue(), kMarkerLeftMargin);
    // The closed box shows the margin's entry, the list underneath its first row.
    EXPECT_EQ(dialog.Alignment()->currentIndex(), 0);
    // The entries run right margin, first line, left margin, then the three tabs. Row 0 therefore
    // stands for entry 2 in the closed box and for entry 3, the left tab, in the open list.
    EXPECT_EQ(dialog.Alignment()->EntryFor(0, true), 2);
    EXPECT_EQ(dialog.Alignment()->EntryFor(0, false), 3);

    // Choosing an alignment while a margin is selected unselects it.
    emit dialog.Alignment()->activated(1);
    EXPECT_EQ(ruler->SelectedMarker(), kMarkerNone);
    EXPECT_EQ(dialog.record.leftIndent, 20);
}

TEST_F(TabsDialog, ShowingAStopNeverMovesItAndTypingApplies)
{
    CLabelsDoc doc;
    doc.SetRulerUnits(kUnitInches, kUnitInches);
    Open(WithTabs({{101, kTabLeft}}), &doc);
    ASSERT_EQ(dialog.Unit(), kUnitInches);
    Press(ruler, X(101), y0);
    Release(ruler, X(101), y0);
    EXPECT_EQ(dialog.PositionEdit()->text(), QStringLiteral("1.4"));
    // 101 / 72 is 1.403, shown as "1.4"; read back, 1.4 * 72 = 100.8 is cut to 100. Filling the
    // edit must therefore not be taken for typing.
    EXPECT_EQ(dialog.record.stops[0].position, 101); // not 100 from the rounded text

    pmltest::TypeReplacing(dialog.PositionEdit(), "2");
    EXPECT_EQ(dialog.record.stops[0].position, 144);
    pmltest::TypeReplacing(dialog.PositionEdit(), "9"); // clamped to right margin - 6
    // 9 inches are 648 points, held to 280 - 6 = 274. The edit keeps the typed "9", so the text is
    // not rewritten under the user's hands.
    EXPECT_EQ(dialog.record.stops[0].position, 274);
    EXPECT_EQ(dialog.PositionEdit()->text(), QStringLiteral("9"));

    dialog.Alignment()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // test sends it.
    emit dialog.Alignment()->activated(1);
    EXPECT_EQ(dialog.record.stops[0].Alignment(), kTabCenter);
}

TEST_F(TabsDialog, ATabIsSetAndRemovedFromTheKeyboard)
{
    Open(Box());
    pmltest::TypeReplacing(dialog.PositionEdit(), "50"); // nothing selected: applies nowhere
    EXPECT_EQ(UsedStops(dialog.record), 0);
    pmltest::PressKey(Button(CDlgTabs::IdAdd), Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(dialog.record.stops[0].position, 50);
    EXPECT_EQ(dialog.record.hasStops, 1);
    pmltest::PressKey(Button(CDlgTabs::IdAdd), Qt::Key_Space, QStringLiteral(" "));
    // The second Add finds a tab already at 50 and sets nothing.
    EXPECT_EQ(UsedStops(dialog.record), 1);
    pmltest::PressKey(Button(CDlgTabs::IdClearAll), Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(UsedStops(dialog.record), 0);
    EXPECT_EQ(dialog.record.hasStops, 0);
}

TEST_F(TabsDialog, SelectingAndUnselectingAMarkerRestoresThePicture)
{
    Open(WithTabs({{100, kTabLeft}}));
    // A deep copy, so that later drawing on the ruler cannot alter the picture it is compared
    // with.
    const QImage before = ruler->Image().copy();
    const plat::Rect r = MarkerRect(dialog.record, 0, ruler->Sizes(), y0);
    // The marker's corner is white in its bitmap: unselected it shows the white ruler, selected
    // it shows inverted.
    EXPECT_EQ(before.pixel(r.left, r.top) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(before.pixel(X(100), r.top) & 0xFFFFFF, 0u); // the stem
    ruler->SelectMarker(0);
    const QImage selected = ruler->Image().copy();
    EXPECT_EQ(selected.pixel(r.left, r.top) & 0xFFFFFF, 0u);
    EXPECT_EQ(selected.pixel(X(100), r.top) & 0xFFFFFF, 0xFFFFFFu);
    ruler->SelectMarker(kMarkerNone);
    const QImage after = ruler->Image();
    // The sizes must agree first, because memcmp reads the same number of bytes from both images.
    ASSERT_EQ(after.sizeInBytes(), before.sizeInBytes());
    EXPECT_EQ(std::memcmp(after.constBits(), before.constBits(), size_t(before.sizeInBytes())), 0);
    // The same after a drag that ends where it began.
    Press(ruler, X(100), y0);
    Move(ruler, X(160), y0);
    Move(ruler, X(100), y0);
    Release(ruler, X(100), y0);
    // A dragged marker stays selected after the release and is drawn inverted, so it has to be
    // unselected before the pictures can match.
    ruler->SelectMarker(kMarkerNone);
    EXPECT_EQ(std::memcmp(ruler->Image().constBits(), before.constBits(), size_t(before.sizeInBytes())), 0);
}

TEST_F(TabsDialog, AHeldScrollButtonStepsUntilTheBoundAndStopsWhenReleased)
{
    TabRulerRecord r = Box();
    r.textWidth = 700;
    r.rightMargin = 680;
    Open(r);
    FwSetTimerScale(0.2);
    auto* right = FwControl<CBnTabScrl>(&dialog, CDlgTabs::IdScrollRight);
    auto* left = FwControl<CBnTabScrl>(&dialog, CDlgTabs::IdScrollLeft);
    ASSERT_TRUE(right && left);
    EXPECT_EQ(right->RepeatInterval(), 25u);
    // The bound: the visible right edge at text width + 20 or beyond, in 10-pixel steps.
    int bound = 0;
    while (ruler->width() - bound < 720) bound -= 10;

    Press(right, 5, 5);
    EXPECT_EQ(ruler->ScrollOffset(), -10); // one step at once
    EXPECT_TRUE(WaitFor([&] { return ruler->ScrollOffset() == bound; }));
    // The button is still held here, so further repeats must leave the offset at the bound.
    dbuitest::Spin(40);
    EXPECT_EQ(ruler->ScrollOffset(), bound);
    Release(right, 5, 5);
    EXPECT_FALSE(right->IsRepeating());

    Press(left, 5, 5);
    EXPECT_TRUE(WaitFor([&] { return ruler->ScrollOffset() >= bound + 30; }));
    Release(left, 5, 5);
    const int32 stopped = ruler->ScrollOffset();
    // The ruler must have stopped short of 0; at the start it could not scroll further anyway, and
    // the unchanged offset below would prove nothing about the release.
    EXPECT_LT(stopped, 0);
    dbuitest::Spin(60);
    EXPECT_EQ(ruler->ScrollOffset(), stopped);
}

TEST_F(TabsDialog, ATabDraggedPastTheEdgeScrollsTheRulerAlong)
{
    TabRulerRecord r = WithTabs({{200, kTabLeft}});
    r.textWidth = 700;
    r.rightMargin = 680;
    Open(r);
    FwSetTimerScale(0.2);
    Press(ruler, X(200), y0);
    const int edge = ruler->width() + 10;
    Move(ruler, edge, y0);
    // No further mouse moves are sent: the ruler has to keep scrolling by itself while the mouse
    // is held 10 pixels beyond its edge.
    EXPECT_TRUE(WaitFor([&] { return ruler->ScrollOffset() <= -40; }));
    Release(ruler, edge, y0);
    const int32 offset = ruler->ScrollOffset();
    // The tab stays under the mouse while the ruler scrolls. With a width of 400, an offset of -40
    // and an origin of 20 it would be at 410 + 40 - 20 = 430.
    EXPECT_EQ(dialog.record.stops[0].position, edge - offset - kTabRulerOrigin);
    dbuitest::Spin(40);
    EXPECT_EQ(ruler->ScrollOffset(), offset);
}

TEST_F(TabsDialog, OkReturnsTheRecordAndCancelLeavesTheCallersAsItWas)
{
    FwScopedModalScript script;
    TabRulerRecord mine = WithTabs({{100, kTabLeft}});
    auto addTab = [](QDialog& d) {
        auto& tabs = static_cast<CDlgTabs&>(d);
        // No marker is selected, so typing 150 only fills the edit; it is Add that sets the tab.
        pmltest::TypeReplacing(tabs.PositionEdit(), "150");
        FwControl<QPushButton>(&tabs, CDlgTabs::IdAdd)->click();
        return 0;
    };
    script.runner.AnswerDialog([&](QDialog& d) {
        addTab(d);
        return int(FwDialog::IdCancel);
    });
    EXPECT_EQ(RunTabsDialog(nullptr, mine), FwDialog::IdCancel);
    EXPECT_EQ(UsedStops(mine), 1);
    EXPECT_EQ(mine.stops[0].flags, kTabLeft); // not even normalised

    script.runner.AnswerDialog([&](QDialog& d) {
        addTab(d);
        return int(FwDialog::IdOk);
    });
    EXPECT_EQ(RunTabsDialog(nullptr, mine), FwDialog::IdOk);
    // Two stops and not three: the tab added before Cancel did not reach the caller's record, so
    // this run began with the tab at 100 alone.
    EXPECT_EQ(UsedStops(mine), 2);
    EXPECT_EQ(mine.stops[1].position, 150);
    EXPECT_EQ(mine.stops[0].flags, kTabLeft | kTabFlagSetByDialog);
    EXPECT_EQ(mine.stops[0].leader, ' ');
}

TEST(TabComboBox, ShowsMarginsClosedAndDrawsPicturesInTheRowColours)
{
    CTabComboBox box;
    box.SetItems(3, 3, CTabPreview::kBitmapRightMargin, CTabPreview::kBitmapRightTab,
                 {"Right margin", "First line", "Left margin", "Left tab", "Center tab", "Right tab"});
    EXPECT_EQ(box.ItemHeight(), 19); // 17 is taller than every picture, plus 2
    box.SetSelection(-5); // below the margins
    box.SetSelection(3);  // beyond the list
    EXPECT_EQ(box.CurrentValue(), kMarkerNone);
    EXPECT_EQ(box.currentIndex(), -1);
    box.SetSelection(kMarkerFirstLine);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.EntryFor(0, true), 1);
    box.SetSelection(2);
    EXPECT_EQ(box.currentIndex(), 2);
    // Row 2 comes after the three margin entries, so it shows entry 3 + 2 = 5, the right tab.
    EXPECT_EQ(box.EntryFor(2, true), 5);

    QImage image(100, 20, QImage::Format_RGB32);
    auto draw = [&](uint32 state) {
        image.fill(Qt::gray);
        // The Dc is local to the lambda, so it is gone before the pixels are read.
        plat::Dc dc(&image);
        FwDrawItemInfo info;
        info.dc = &dc;
        info.rect = {0, 0, 100, 20};
        info.itemId = 0; // the left tab: a stem in column 4, 9 pixels high
        info.itemState = state;
        box.DrawItem(info, false);
    };
    auto at = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return plat::Rgb(uint8(qRed(p)), uint8(qGreen(p)), uint8(qBlue(p)));
    };
    draw(0);
    EXPECT_EQ(at(99, 1), plat::GetSysColor(plat::COLOR_WINDOW));
    // The picture starts 2 pixels from the row's left edge, which puts the stem at x 6. Column 2
    // is blank in the picture and must show the row's background, so the picture takes on both row
    // colours.
    EXPECT_EQ(at(2 + 4, 5), plat::GetSysColor(plat::COLOR_WINDOWTEXT));
    EXPECT_EQ(at(2, 5), plat::GetSysColor(plat::COLOR_WINDOW));
    draw(ODS_SELECTED);
    EXPECT_EQ(at(99, 1), plat::GetSysColor(plat::COLOR_HIGHLIGHT));
    EXPECT_EQ(at(2 + 4, 5), plat::GetSysColor(plat::COLOR_HIGHLIGHTTEXT));
    draw(ODS_DISABLED);
    EXPECT_EQ(at(99, 1), plat::GetSysColor(plat::COLOR_BTNFACE));
}

} // namespace
