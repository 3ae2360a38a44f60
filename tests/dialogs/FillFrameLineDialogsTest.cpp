// The fill, frame and line dialogs, offscreen, driven by control id: what opens selected or
// empty, which bits come back for each change, the side boxes' three-state rule, clamped shade
// and width boxes, the end-shape menus and their failure, and values from outside their lists.
#include "dialogs/FillFrameLineDialogs.h"

#include "dialogs/ColorControls.h"
#include "dialogs/GraphicSamples.h"
#include "dialogs/PatternListBox.h"
#include "document/LabelStock.h"
#include "platform/Alerts.h"
#include "platform/framework/FwCheckBox.h"
#include "support/FillPatterns.h"
#include "tests/common/TestKeys.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

namespace {

using Id = FillFrameLineIds;
// On the way into a dialog a set mask bit means that the field has one known value, and a cleared
// bit that it is mixed. After OnOK the same mask holds only the bits of the fields to apply.
constexpr uint32 kAllKnown = 0xFFFFFFFFu;

using pmltest::PressKey;
using pmltest::TypeReplacing;

CPatternListBox* List(const QWidget& d, int id) { return FwControl<CPatternListBox>(&d, id); }
// The colour box has no meta object of its own.
CColorComboBox* ColorBox(const QWidget& d, int id) { return dynamic_cast<CColorComboBox*>(FwFindControl(&d, id)); }
CPercentBox* Percent(const QWidget& d, int id) { return FwControl<CPercentBox>(&d, id); }
FwCheckBox* Box(const QWidget& d, int id) { return FwControl<FwCheckBox>(&d, id); }
QLineEdit* Edit(const QWidget& d, int id) { return FwControl<QLineEdit>(&d, id); }

// A person picking a colour from the drop-down list.
void PickColor(CColorComboBox* box, int index)
{
    // Qt does not emit activated for a change made in code, so it is emitted here. This also makes
    // it possible to pick the entry that is already current, which the mixed-field test relies on.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// A person typing into a shade or width box and leaving it.
void TypeNumber(CPercentBox* box, const char* text)
{
    // The corrected number is shown when the box loses the focus. The FocusOut event is sent
    // straight to the line edit, so this works without moving the real focus to another control.
    TypeReplacing(box->lineEdit(), text);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box->lineEdit(), &leave);
}

class GraphicDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pattern lists are filled from these tables when a dialog initialises, so both calls
        // come before any dialog is opened.
        EnableHatchPatterns(true);
        ASSERT_EQ(LoadPatternBitmaps(kFirstPatternResource, kPatternResourceCount), 1);
    }
    // GoogleTest runs this even when the ASSERT in SetUp has stopped the test, so it is also
    // called after a failed load.
    void TearDown() override { FreePatternBitmaps(); }
    // The fill and frame dialogs borrow this table by pointer, so it has to outlive them; the line
    // dialogs copy it into their own.
    ColorTable colors;
};

// ---- fill

FillInfoValues SolidRed(uint32 mask = kAllKnown)
{
    // Pattern, colour and background differ from each other, so a value that lands in the wrong
    // control is noticed.
    FillInfoValues v;
    v.fillPattern = 5;
    v.fillColor = 3;
    v.backgroundColor = 0;
    v.fillShade = 60;
    v.opaque = 1;
    v.mask = mask;
    return v;
}

TEST_F(GraphicDialogs, FillOpensOnTheRecordAndAppliesOnlyWhatChanged)
{
    CDlgFillInfo d;
    d.values = SolidRed();
    d.colors = &colors;
    d.RunInitOnce();
    EXPECT_EQ(List(d, Id::Pattern)->count(), CountFillPatterns());
    EXPECT_EQ(List(d, Id::Pattern)->currentRow(), 5);
    EXPECT_EQ(ColorBox(d, Id::Color)->currentIndex(), 3);
    EXPECT_EQ(ColorBox(d, Id::Background)->currentIndex(), 0);
    EXPECT_TRUE(FwControl<QRadioButton>(&d, Id::Opaque)->isChecked());
    EXPECT_EQ(Percent(d, Id::Shade)->currentText(), "60");
    ASSERT_NE(FwFindControl(&d, Id::Sample), nullptr);
    EXPECT_EQ(d.Sample()->size(), QSize(160, 100));

    List(d, Id::Pattern)->setCurrentRow(7); // a click
    PressKey(List(d, Id::Pattern), Qt::Key_Down);  // and an arrow key
    // The move from row 7 to 8 is in the record at once, without waiting for OK.
    EXPECT_EQ(d.values.fillPattern, 8);
    PressKey(List(d, Id::Pattern), Qt::Key_Up);
    PickColor(ColorBox(d, Id::Background), 12);
    // The list went 5, 7, 8, 7 and ends on a row other than the opening one, so the pattern is
    // reported along with the background. The fill colour was not touched: its bit is clear and
    // its value is still 3.
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.values.mask, kAttrFillPattern | kAttrBackgroundColor);
    EXPECT_EQ(d.values.fillPattern, 7);
    EXPECT_EQ(d.values.backgroundColor, 12);
    EXPECT_EQ(d.values.fillColor, 3);
}

TEST_F(GraphicDialogs, ClearSelectsNoPatternAndOpaqueAfterwardsKeepsIt)
{
    CDlgFillInfo d;
    d.values = SolidRed();
    d.colors = &colors;
    d.RunInitOnce();
    // Clear does two things: it moves the list to row 1 and sets opaque to 0.
    FwControl<QRadioButton>(&d, Id::Clear)->click();
    EXPECT_EQ(List(d, Id::Pattern)->currentRow(), 1);
    EXPECT_EQ(d.values.fillPattern, 1);
    EXPECT_EQ(d.values.opaque, 0);
    {
        // This dialog opens on the state Clear has just left, pattern 1 and opaque 0, with the
        // mask refilled. Pressing Clear again changes neither value, yet two bits come back: the
        // mask follows what was clicked, not a comparison of old and new values.
        CDlgFillInfo once;
        once.values = d.values;
        once.values.mask = kAllKnown;
        once.RunInitOnce();
        FwControl<QRadioButton>(&once, Id::Clear)->click();
        once.OnOK();
        EXPECT_EQ(once.values.mask, 0x20000u | 0x40000u);
    }
    // Opaque does not bring back pattern 5, because only the opacity changes. That ends at 1, the
    // value it started with, and is still reported because it was clicked.
    FwControl<QRadioButton>(&d, Id::Opaque)->click();
    EXPECT_EQ(List(d, Id::Pattern)->currentRow(), 1);
    d.OnOK();
    EXPECT_EQ(d.values.fillPattern, 1);
    EXPECT_EQ(d.values.opaque, 1);
    EXPECT_EQ(d.values.mask, kAttrFillPattern | kAttrOpacity);
}

TEST_F(GraphicDialogs, MixedFillFieldsOpenAtDefaultsAndApplyNothingUnlessPicked)
{
    const uint32 mixed = kAttrFillColor | kAttrBackgroundColor | kAttrFillPattern | kAttrOpacity | kAttrFillShade;
    // The first pass touches no value and has to report nothing. The second picks colour 0, which
    // the box already shows, and has to report it.
    for (const bool pick : {false, true}) {
        CDlgFillInfo d;
        d.values = SolidRed(kAllKnown & ~mixed);
        // A leftover value in a mixed field must not be shown: the colour box opens at 0, not at
        // 9.
        d.values.fillColor = 9;
        d.colors = &colors;
        d.RunInitOnce();
        EXPECT_EQ(ColorBox(d, Id::Color)->currentIndex(), 0);
        EXPECT_EQ(List(d, Id::Pattern)->currentRow(), -1);
        EXPECT_FALSE(FwControl<QRadioButton>(&d, Id::Opaque)->isChecked());
        EXPECT_FALSE(FwControl<QRadioButton>(&d, Id::Clear)->isChecked());
        EXPECT_EQ(Percent(d, Id::Shade)->currentText(), "");
        // Tabbing into the pattern list moves its current row to the first and picks nothing.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(List(d, Id::Pattern), &focus);
        if (pick) PickColor(ColorBox(d, Id::Color), 0);
        d.OnOK();
        ASSERT_TRUE(d.Ended());
        EXPECT_EQ(d.values.mask, pick ? kAttrFillColor : 0u);
        if (pick) {
            EXPECT_EQ(d.values.fillColor, 0);
        }
    }
}

TEST_F(GraphicDialogs, IndexesBeyondTheirListsSelectNothingAndStayAsTheyAre)
{
    CDlgFillInfo fill;
    fill.values = SolidRed();
    // Rows count from 0, so the number of patterns is itself the first index past the end.
    fill.values.fillPattern = CountFillPatterns();
    fill.values.fillColor = 16;
    fill.values.backgroundColor = -1;
    fill.RunInitOnce(); // no table given: the default colours
    EXPECT_EQ(List(fill, Id::Pattern)->currentRow(), -1);
    EXPECT_EQ(ColorBox(fill, Id::Color)->currentIndex(), -1);
    EXPECT_EQ(ColorBox(fill, Id::Background)->currentIndex(), -1);
    // An index that selects nothing is neither reported nor corrected, so OK leaves the record's
    // own value in place.
    fill.OnOK();
    EXPECT_EQ(fill.values.mask, 0u);
    EXPECT_EQ(fill.values.fillPattern, CountFillPatterns());

    CDlgFrameInfo frame;
    // Styles count from 1 and rows from 0, so style 10 would need row 9, one past the nine rows of
    // a four-sided box.
    frame.values.style = 10;
    frame.values.pattern = 300;
    frame.values.color = 99;
    frame.values.fourSided = 1;
    frame.values.mask = kAllKnown;
    frame.RunInitOnce();
    EXPECT_EQ(List(frame, Id::BorderStyle)->currentRow(), -1);
    EXPECT_EQ(List(frame, Id::Pattern)->currentRow(), -1);
    EXPECT_EQ(ColorBox(frame, Id::Color)->currentIndex(), -1);

    CDlgLineInformation line;
    // Style 0 lies below the first row, which belongs to style 1. Start shape 9 is beyond the
    // seven items of the end menu, and the dialog still has to open with it.
    line.values.style = 0;
    line.values.startShape = 9;
    line.values.color = 400;
    line.values.mask = kAllKnown;
    line.RunInitOnce();
    EXPECT_EQ(List(line, Id::LineStyle)->currentRow(), -1);
    EXPECT_EQ(ColorBox(line, Id::Color)->currentIndex(), -1);
}

TEST_F(GraphicDialogs, ShadeBoxesClampWhatIsTypedAndShowItWhenLeft)
{
    struct Case {
        const char* typed;
        int32 applied;
        const char* shown;
    } const cases[] = {{"150", 100, "100"}, {"-3", 0, "0"}, {"35", 35, "35"}, {"abc", 0, "0"},
                       {"99999999999999", 100, "100"}, {"7x", 7, "7"}};
    // Each case starts from a shade of 60. Leading digits count and the rest is dropped, so "7x"
    // gives 7 and "abc" gives 0. A number too large for 32 bits ends at 100 instead of wrapping
    // round.
    for (const Case& c : cases) {
        CDlgFillInfo d;
        d.values = SolidRed();
        d.RunInitOnce();
        TypeNumber(Percent(d, Id::Shade), c.typed);
        EXPECT_EQ(Percent(d, Id::Shade)->currentText(), c.shown) << c.typed;
        d.OnOK();
        EXPECT_EQ(d.values.fillShade, c.applied) << c.typed;
        EXPECT_EQ(d.values.mask, kAttrFillShade) << c.typed;
    }
    // A picked item.
    CDlgFillInfo d;
    d.values = SolidRed();
    d.RunInitOnce();
    CPercentBox* shade = Percent(d, Id::Shade);
    // The items go up in tens, so item 3 stands for 30. The signal is emitted by hand, as in
    // PickColor.
    shade->setCurrentIndex(3);
    emit shade->activated(3);
    d.OnOK();
    EXPECT_EQ(d.values.fillShade, 30);
}

// ---- frame

FrameInfoValues Box4(uint32 mask = kAllKnown)
{
    // Style 3 exists for ovals as well as boxes, and all four sides start with a border, so a test
    // only has to change what it is about.
    FrameInfoValues v;
    v.style = 3;
    v.color = 15;
    v.width = 4;
    v.shade = 100;
    v.top = v.bottom = v.left = v.right = 1;
    v.pattern = 0;
    v.fillPattern = 1;
    v.fourSided = 1;
    v.mask = mask;
    return v;
}

TEST_F(GraphicDialogs, FrameOfAnOvalHasSixStylesAndNoSideBoxes)
{
    for (const uint8 fourSided : {uint8(0), uint8(1)}) {
        CDlgFrameInfo d;
        d.values = Box4();
        // The flag decides both the length of the style list and whether the side boxes can be
        // used. Style 3 is at row 2 in either list.
        d.values.fourSided = fourSided;
        d.colors = &colors;
        d.RunInitOnce();
        EXPECT_EQ(List(d, Id::BorderStyle)->count(), fourSided ? 9 : 6);
        EXPECT_EQ(List(d, Id::BorderStyle)->currentRow(), 2);
        for (const int32 id : {Id::Above, Id::Below, Id::Right, Id::Left})
            EXPECT_EQ(Box(d, id)->isEnabled(), fourSided != 0) << id;
    }
}

TEST_F(GraphicDialogs, FrameWidthIsClampedAndRedrawsTheSample)
{
    struct Case {
        const char* typed;
        int16 width;
        int sampled; // pixels across the sample's left side
    } const cases[] = {{"150", 100, 20}, {"-3", 0, 2}, {"6", 6, 6}};
    for (const Case& c : cases) {
        CDlgFrameInfo d;
        d.values = Box4();
        // The count of black pixels below needs a side without gaps, which style 1 draws.
        d.values.style = 1;
        d.colors = &colors;
        d.RunInitOnce();
        TypeNumber(Percent(d, Id::Width), c.typed);
        EXPECT_EQ(d.values.width, c.width) << c.typed;
        const QImage& image = d.Sample()->Image();
        // Counts black pixels to the right from x = 8 at y = 45, across the left side. The sample
        // limits only what it draws: width 100 is drawn 20 pixels thick and width 0 is drawn 2
        // thick, while the record keeps 100 and 0.
        int run = 0;
        while (image.pixel(8 + run, 45) == qRgb(0, 0, 0)) ++run;
        EXPECT_EQ(run, c.sampled) << c.typed;
        d.OnOK();
        EXPECT_EQ(d.values.mask, kAttrLineWidth) << c.typed;
        EXPECT_EQ(d.values.width, c.width);
    }
}

TEST_F(GraphicDialogs, FrameSideBoxesFollowTheThreeStateRule)
{
    // The member pointer lets one loop check that each box reports its own bit and writes its own
    // field, so two sides that were swapped would fail.
    struct Side {
        int32 id;
        uint32 bit;
        uint8 FrameInfoValues::*field;
    } const sides[] = {{Id::Above, 0x400, &FrameInfoValues::top},
                       {Id::Below, 0x100, &FrameInfoValues::bottom},
                       {Id::Right, 0x200, &FrameInfoValues::right},
                       {Id::Left, 0x80, &FrameInfoValues::left}};
    for (const Side& s : sides) {
        // Mixed: indeterminate, then unchecked (applied 0), checked (1), indeterminate (left).
        struct Step {
            int clicks;
            int32 shown;
            bool applied;
            uint8 value;
        } const steps[] = {{1, kCheckUnchecked, true, 0}, {2, kCheckChecked, true, 1}, {3, kCheckIndeterminate, false, 0}};
        for (const Step& step : steps) {
            // Each number of clicks gets a new dialog, because the mask to check exists only after
            // OK. One click gives unchecked, two give checked, and three come back to
            // indeterminate, where the side's bit stays clear.
            CDlgFrameInfo d;
            // Only the side under test is mixed; the other three are known, so a bit of theirs in
            // the result would fail the mask check.
            d.values = Box4(kAllKnown & ~s.bit);
            d.values.*s.field = 0;
            d.RunInitOnce();
            EXPECT_EQ(Box(d, s.id)->Value(), kCheckIndeterminate) << s.id;
            for (int i = 0; i < step.clicks; ++i) Box(d, s.id)->click();
            EXPECT_EQ(Box(d, s.id)->Value(), step.shown) << s.id;
            d.OnOK();
            EXPECT_EQ(d.values.mask, step.applied ? s.bit : 0u) << s.id << " after " << step.clicks;
            if (step.applied) {
                EXPECT_EQ(d.values.*s.field, step.value) << s.id;
            }
        }
    }
    // A known side clicked round to unchecked (through indeterminate, which leaves it) takes
    // the border off that side of the sample.
    CDlgFrameInfo d;
    d.values = Box4();
    d.values.style = 1;
    d.RunInitOnce();
    EXPECT_EQ(Box(d, Id::Left)->Value(), kCheckChecked);
    // The box goes round from checked to indeterminate to unchecked. The first click therefore
    // leaves left at 1 with the border drawn, and only the second writes 0 and removes it.
    Box(d, Id::Left)->click();
    EXPECT_EQ(d.values.left, 1);
    EXPECT_EQ(d.Sample()->Image().pixel(8, 45), qRgb(0, 0, 0));
    Box(d, Id::Left)->click();
    EXPECT_EQ(d.values.left, 0);
    EXPECT_NE(d.Sample()->Image().pixel(8, 45), qRgb(0, 0, 0));
}

TEST_F(GraphicDialogs, FrameMixedFieldsTakeTheirDefaults)
{
    const uint32 mixed = kAttrLineStyle | kAttrLinePattern | kAttrLineColor | kAttrLineShade | kAttrLineWidth;
    CDlgFrameInfo d;
    d.values = Box4(kAllKnown & ~mixed);
    // The leftover 20 and 9 are replaced in the record by the defaults 100 and 1, which the sample
    // can be drawn from, while the width box stays empty to show that the field is mixed.
    d.values.shade = 20;
    d.values.width = 9;
    d.RunInitOnce();
    EXPECT_EQ(d.values.style, 1);
    EXPECT_EQ(d.values.shade, 100);
    EXPECT_EQ(d.values.width, 1);
    EXPECT_EQ(Percent(d, Id::Width)->currentText(), "");
    EXPECT_EQ(List(d, Id::BorderStyle)->currentRow(), -1);
    // Row 5 stands for style 6.
    List(d, Id::BorderStyle)->setCurrentRow(5);
    PickColor(ColorBox(d, Id::Color), 4);
    d.OnOK();
    // The defaults for shade and width were filled in by the dialog and not chosen by the user, so
    // their bits must stay clear.
    EXPECT_EQ(d.values.mask, kAttrLineStyle | kAttrLineColor);
    EXPECT_EQ(d.values.style, 6);
    EXPECT_EQ(d.values.color, 4);
}

// ---- line

LineInfoValues OneLine(uint32 mask = kAllKnown)
{
    // The two ends have different shapes, 4 and 1, so a test can tell which end was changed. The
    // points are in typographic points, where 72 make an inch.
    LineInfoValues v;
    v.style = 1;
    v.color = 3;
    v.shade = 100;
    v.width = 2;
    v.startShape = 4;
    v.endShape = 1;
    v.printable = v.visible = 1;
    v.firstAcross = 72;
    v.firstDown = 36;
    v.secondAcross = 144;
    v.secondDown = 36;
    v.unit = kUnitPoints;
    v.selectedCount = 1;
    v.mask = mask;
    return v;
}

// The position chooses the end: in the 160-pixel-wide sample, the tests use x = 20 or 30 for the
// first end and 120 for the second. The popup is opened and answered during this call, so its
// answer has to be queued beforehand.
void ClickSample(CDlgLineInformation& d, QPoint at)
{
    QWidget* pane = d.Sample();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), pane->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &press);
}

// Gives the position of the one checked item, -1 if there is none and -2 if there are two or more,
// so comparing with a position also proves that no other item is checked.
int CheckedShape(CCapsMenu& menu)
{
    int checked = -1;
    for (int pos = 0; pos < menu.Count(); ++pos)
        if (menu.IsCheckedAt(pos)) checked = checked == -1 ? pos : -2;
    return checked;
}

TEST_F(GraphicDialogs, LineWithTwoLinesDisablesTheRightEndPoint)
{
    // With two lines selected only the first point can be edited; with one line all four edits are
    // enabled.
    for (const int32 count : {1, 2}) {
        CDlgLineInformation d;
        d.values = OneLine();
        d.values.selectedCount = count;
        d.RunInitOnce();
        EXPECT_TRUE(Edit(d, Id::FirstAcross)->isEnabled());
        EXPECT_TRUE(Edit(d, Id::FirstDown)->isEnabled());
        EXPECT_EQ(Edit(d, Id::SecondAcross)->isEnabled(), count == 1);
        EXPECT_EQ(Edit(d, Id::SecondDown)->isEnabled(), count == 1);
    }
}

TEST_F(GraphicDialogs, LineEndMenusChooseTheShapeOfTheClickedEnd)
{
    FwScopedModalScript script;
    CDlgLineInformation d;
    d.colors.CopyFrom(colors);
    d.values = OneLine();
    d.RunInitOnce();
    ASSERT_EQ(d.EndMenu(1).Count(), 7);
    ASSERT_EQ(d.Sample()->size(), QSize(160, 100));
    // A deep copy, so that redrawing the sample cannot alter the picture it is compared with.
    const QImage before = d.Sample()->Image().copy();

    script.runner.AnswerPopup(Id::FirstShapeCommand + 2); // the third item
    ClickSample(d, {20, 50});
    EXPECT_EQ(script.runner.shownDialogs, std::vector<std::string>{"popup menu"});
    EXPECT_EQ(CheckedShape(d.EndMenu(1)), 4); // it opened with the current shape checked
    // The shape is the command's offset from FirstShapeCommand. Only the clicked end takes it; the
    // other keeps its 1.
    EXPECT_EQ(d.values.startShape, 2);
    EXPECT_EQ(d.values.endShape, 1);
    EXPECT_EQ(d.PendingEnd(), CDlgLineInformation::kPendingNone);
    EXPECT_EQ(d.Sample()->Values().startShape, 2);
    EXPECT_NE(d.Sample()->Image(), before); // redrawn at once

    // Closed with Esc: nothing changes and the end stays pending; the next menu decides.
    script.runner.AnswerPopup(0);
    ClickSample(d, {30, 50});
    EXPECT_EQ(d.PendingEnd(), CDlgLineInformation::kPendingFirst);
    EXPECT_EQ(d.values.startShape, 2);
    script.runner.AnswerPopup(Id::FirstShapeCommand + 5);
    // The first end is still pending from the closed menu. This click makes the second end pending
    // instead, so shape 5 goes there and the first keeps its 2.
    ClickSample(d, {120, 50});
    EXPECT_EQ(CheckedShape(d.EndMenu(2)), 1);
    EXPECT_EQ(d.values.startShape, 2);
    EXPECT_EQ(d.values.endShape, 5);
    // A shape command with no end pending is ignored.
    d.OnMenuCommand(Id::FirstShapeCommand);
    EXPECT_EQ(d.values.endShape, 5);
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.values.mask, kAttrStartShape | kAttrEndShape);
}

// Replaces the building of both menus and fills neither. Only the call for strip 179 reports
// failure, which is why a single alert is expected.
class LineDialogWithoutMenus : public CDlgLineInformation {
protected:
    bool BuildEndMenu(CCapsMenu&, uint32 stripId) override { return stripId != 179; }
};

TEST_F(GraphicDialogs, FailedShapeMenuIsReportedAndTheDialogStillWorks)
{
    FwScopedModalScript script;
    plat::ScopedAlertRecorder alerts;
    LineDialogWithoutMenus d;
    d.values = OneLine();
    d.RunInitOnce();
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, "Popup Initialization failed");
    EXPECT_EQ(alerts.recorder.Last().buttons, plat::AlertButtons::Ok);
    // The empty menu offers nothing: no popup opens and nothing is pending.
    ClickSample(d, {120, 50});
    EXPECT_TRUE(script.runner.shownDialogs.empty());
    EXPECT_EQ(d.PendingEnd(), CDlgLineInformation::kPendingNone);
    // An ordinary edit still works after the failure: row 7 is stored as style 8, and its bit is
    // the only one reported.
    List(d, Id::LineStyle)->setCurrentRow(7);
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.values.style, 8);
    EXPECT_EQ(d.values.mask, kAttrLineStyle);
}

TEST_F(GraphicDialogs, LineEndPointsFlagsAndUnitFollowTheAttributeRules)
{
    CDlgLineInformation d;
    // Three fields open as mixed, and the record is in inches: 72 points show as 1.000, while the
    // mixed FirstDown stays empty.
    d.values = OneLine(kAllKnown & ~(kAttrLocked | kAttrOriginDown | kAttrLineWidth));
    d.values.unit = kUnitInches;
    d.RunInitOnce();
    EXPECT_EQ(Edit(d, Id::FirstAcross)->text(), "1.000");
    EXPECT_EQ(Edit(d, Id::FirstDown)->text(), "");
    EXPECT_EQ(Box(d, Id::Locked)->Value(), kCheckIndeterminate);
    EXPECT_EQ(Percent(d, Id::Width)->currentText(), "");
    TypeReplacing(Edit(d, Id::SecondDown), "2");
    Box(d, Id::Locked)->click();
    TypeNumber(Percent(d, Id::Width), "250");
    // The units change after "2" was typed, so the conversion has to take in the new text: 2
    // inches become 144 points, in the edit and in the record.
    FwControl<QComboBox>(&d, Id::Units)->setCurrentIndex(kUnitPoints);
    EXPECT_EQ(Edit(d, Id::SecondDown)->text(), "144.000");
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_DOUBLE_EQ(d.values.secondDown, 144);
    EXPECT_EQ(d.values.locked, kCheckUnchecked);
    EXPECT_EQ(d.values.width, 100);
    EXPECT_EQ(d.values.unit, kUnitPoints);
    // The unit change also rewrote the other edits, but only SecondDown was typed into, so the
    // first point and SecondAcross are not reported.
    EXPECT_EQ(d.values.mask, kAttrHeight | kAttrLocked | kAttrLineWidth | kAttrUnit);

    // A unit from outside the table opens in points; Cancel hands nothing back.
    LineInfoValues v = OneLine();
    v.unit = 77;
    CDlgLineInformation other;
    FwScopedModalScript script;
    script.runner.AnswerDialog([](QDialog& dialog) {
        EXPECT_EQ(FwControl<QComboBox>(&dialog, Id::Units)->currentIndex(), kUnitPoints);
        List(dialog, Id::LinePattern)->setCurrentRow(3);
        return FwDialog::IdCancel;
    });
    // The list was moved to row 3 before Cancel. The caller's record still has pattern 0, and also
    // unit 77, although the dialog itself showed points.
    EXPECT_EQ(RunAttributeDialog(other, v), FwDialog::IdCancel);
    EXPECT_EQ(v.unit, 77);
    EXPECT_EQ(v.pattern, 0);
}

TEST_F(GraphicDialogs, LineListsAndColourRedrawTheSampleFromTheRecord)
{
    CDlgLineInformation d;
    d.colors.CopyFrom(colors);
    d.values = OneLine(kAllKnown & ~(kAttrLineShade | kAttrLineColor));
    // Shade and colour are mixed, so these leftovers must give way to 100 and 0 as the dialog
    // opens.
    d.values.shade = 5;
    d.values.color = 8;
    d.RunInitOnce();
    EXPECT_EQ(d.values.shade, 100);
    EXPECT_EQ(d.values.color, 0);
    EXPECT_EQ(List(d, Id::LineStyle)->count(), 9);
    PickColor(ColorBox(d, Id::Color), 6);
    List(d, Id::LinePattern)->setCurrentRow(0); // already the record's: no change
    List(d, Id::LineStyle)->setCurrentRow(1);
    EXPECT_EQ(d.Sample()->Values().color, 6);
    EXPECT_EQ(d.Sample()->Values().style, 2);
    // The blue line crosses the sample's middle.
    EXPECT_GT(d.Sample()->Image().pixel(80, 57) & 0xFFFFFF, 0u);
    // Counts the blue pixels in one column through the line. The upper limit would be passed if
    // the whole column were painted.
    int blue = 0;
    for (int y = 0; y < 100; ++y) blue += d.Sample()->Image().pixel(80, y) == qRgb(0, 0, 255);
    EXPECT_GT(blue, 0);
    EXPECT_LT(blue, 10); // style 2 has a gap
    d.OnOK();
    // Choosing row 0 of the pattern list again set no bit, so only the colour and the style are
    // reported.
    EXPECT_EQ(d.values.mask, kAttrLineColor | kAttrLineStyle);
}

} // namespace
