// The four object info dialogs, offscreen, driven by control id: mixed fields in and out, typed
// values in points, the unit switch, the enabling rules, OK's refusals and Cancel.
#include "dialogs/ObjectInfoDialogs.h"

#include "document/LabelStock.h"
#include "platform/Alerts.h"
#include "platform/framework/FwCheckBox.h"
#include "platform/framework/FwUpDown.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using Id = ObjectInfoIds;

// With key code 0 and a text, as Type sends it, the edit inserts the text. With a code such as Up
// and no text, the code alone decides what happens.
void Key(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// Replaces the edit's text by typing, one key at a time.
void Type(QLineEdit* edit, const char* text)
{
    // Backspace removes the selection first, so an empty text still empties the edit by a real
    // keystroke, which the dialog sees as an edit.
    edit->selectAll();
    Key(edit, Qt::Key_Backspace);
    for (const char* p = text; *p; ++p) Key(edit, 0, QString(QChar::fromLatin1(*p)));
}

// Gives null when the dialog has no such control, as for the height of a group. Other callers use
// the result unchecked, so the id must belong to the dialog.
QLineEdit* Edit(const QWidget& d, int id) { return FwControl<QLineEdit>(&d, id); }
QCheckBox* Box(const QWidget& d, int id) { return FwControl<QCheckBox>(&d, id); }
// The unit constants serve directly as indexes of the combo. Choosing the unit already shown sends
// no change signal.
void ChooseUnit(const QWidget& d, int id, int32 unit) { FwControl<QComboBox>(&d, id)->setCurrentIndex(unit); }

// Going in, a set bit means the selection agrees on that field, and a clear bit means it is mixed.
// After OK the same mask names the fields to apply.
constexpr uint32 kAllKnown = 0xFFFFFFFFu;

// Lengths are in points whatever `unit` says; the unit only governs what the edits show. The box
// is thus 2 inches wide and 1 inch high.
ObjectInfoValues Rectangle(uint32 mask = kAllKnown)
{
    ObjectInfoValues v;
    v.originAcross = 36;
    v.originDown = 72;
    v.height = 72;
    v.width = 144;
    v.printable = 1;
    v.visible = 1;
    v.unit = kUnitPoints;
    v.mask = mask;
    return v;
}

TEST(ObjectInfoDialog, MixedWidthOpensEmptyAndTypedWidthComesBackInPoints)
{
    // Two frames of different widths.
    ObjectInfoValues two = Rectangle(kAllKnown & ~kAttrWidth);
    // A number that must not appear: the clear mask bit, not the value, makes the edit open empty.
    two.width = -1111;
    {
        CDlgGraficsItem d;
        d.values = two;
        d.RunInitOnce();
        EXPECT_EQ(Edit(d, Id::Width)->text(), "");
        EXPECT_EQ(Edit(d, Id::Height)->text(), "72.000");
        EXPECT_EQ(FwControl<QComboBox>(&d, Id::Units)->currentText(), "Points");
        d.OnOK();
        ASSERT_TRUE(d.Ended());
        EXPECT_EQ(d.values.mask, 0u); // nothing changed: neither width nor anything else
    }
    CDlgGraficsItem d;
    d.values = two;
    d.RunInitOnce();
    ChooseUnit(d, Id::Units, kUnitInches);
    EXPECT_EQ(Edit(d, Id::Height)->text(), "1.000");
    EXPECT_EQ(Edit(d, Id::Width)->text(), ""); // a mixed field stays empty
    Type(Edit(d, Id::Width), "2");
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_DOUBLE_EQ(d.values.width, 144);
    EXPECT_DOUBLE_EQ(d.values.height, 72);
    EXPECT_EQ(d.values.unit, kUnitInches);
    // The height was shown in the new unit but not typed, so its bit stays clear. Choosing another
    // unit sets a bit of its own.
    EXPECT_EQ(d.values.mask, kAttrWidth | kAttrUnit);
}

TEST(ObjectInfoDialog, UnitSwitchKeepsStoredValuesAndReadsUnreadText)
{
    CDlgGraficsItem d;
    d.values = Rectangle();
    d.values.originAcross = 100;
    d.RunInitOnce();
    ChooseUnit(d, Id::Units, kUnitInches);
    // 100 / 72 is 1.3889. Reading the rounded 1.389 back would give 100.008 points, so the exact
    // 100 after the second switch shows that the stored value was used, not the text.
    EXPECT_EQ(Edit(d, Id::OriginAcross)->text(), "1.389");
    EXPECT_EQ(Edit(d, Id::BoxAngle)->text(), "0.000");
    ChooseUnit(d, Id::Units, kUnitPoints);
    EXPECT_EQ(Edit(d, Id::OriginAcross)->text(), "100.000");
    EXPECT_DOUBLE_EQ(d.values.originAcross, 100);

    // Text put in without a change notice is read in the old unit before the switch.
    QLineEdit* width = Edit(d, Id::Width);
    width->selectAll();
    // insert() leaves the edit marked as modified, where setText() would clear that mark. The
    // assertion below makes sure the case really is set up.
    width->insert(QStringLiteral("36"));
    ASSERT_TRUE(width->isModified());
    ChooseUnit(d, Id::Units, kUnitInches);
    // 36 points are half an inch. Read after the switch, the same text would have meant 36 inches,
    // or 2592 points.
    EXPECT_EQ(width->text(), "0.500");
    EXPECT_DOUBLE_EQ(d.values.width, 36);
    d.OnOK();
    EXPECT_EQ(d.values.mask, kAttrWidth | kAttrUnit);
}

TEST(ObjectInfoDialog, EditedBackAndEmptiedFields)
{
    CDlgGraficsItem d;
    d.values = Rectangle();
    d.RunInitOnce();
    Type(Edit(d, Id::Height), "72.000"); // typed back to the old text: still applied
    Type(Edit(d, Id::Width), "");        // emptied: left as it is
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    // Being typed in is what sets the bit, not a difference from the old value. An empty edit
    // holds no number to apply, so the width has no bit.
    EXPECT_EQ(d.values.mask, kAttrHeight);
    EXPECT_DOUBLE_EQ(d.values.height, 72);
}

TEST(ObjectInfoDialog, SizeFixedSelectionDisablesHeightAndWidthInObjectInfoOnly)
{
    for (const int32 fixed : {0, 1}) {
        CDlgGraficsItem d;
        d.values = Rectangle();
        d.values.sizeFixed = fixed;
        d.RunInitOnce();
        EXPECT_EQ(Edit(d, Id::Height)->isEnabled(), fixed == 0);
        EXPECT_EQ(Edit(d, Id::Width)->isEnabled(), fixed == 0);
        // The up-down has to be locked with its edit, or it could still step a size that is fixed.
        // The origin stays free, as a fixed size does not stop a move.
        EXPECT_EQ(d.UpDown(Id::Width)->isEnabled(), fixed == 0);
        EXPECT_TRUE(Edit(d, Id::OriginAcross)->isEnabled());
    }
    CDlgTextBoxInfo t;
    t.RunInitOnce();
    EXPECT_TRUE(Edit(t, Id::Height)->isEnabled());
    EXPECT_TRUE(Edit(t, Id::Width)->isEnabled());
}

TEST(ObjectInfoDialog, MixedLockedBoxClickedRoundIsNotApplied)
{
    struct Case {
        int clicks;
        int32 value;
        uint32 mask;
    };
    // From mixed, the clicks go to unchecked, to checked and back to mixed. One click gives 0, two
    // give 1 and three give 2; the last leaves the mask clear, since mixed is nothing to apply.
    const Case cases[] = {{1, 0, kAttrLocked}, {2, 1, kAttrLocked}, {3, 2, 0}};
    for (const Case& c : cases) {
        CDlgGraficsItem d;
        d.values = Rectangle(kAllKnown & ~kAttrLocked);
        d.RunInitOnce();
        QCheckBox* locked = Box(d, Id::Locked);
        EXPECT_EQ(locked->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(Box(d, Id::Printable)->checkState(), Qt::Checked);
        for (int i = 0; i < c.clicks; ++i) locked->click();
        d.OnOK();
        EXPECT_EQ(d.values.locked, c.value) << c.clicks;
        EXPECT_EQ(d.values.mask, c.mask) << c.clicks;
    }
}

TEST(ObjectInfoDialog, OkRefusesANumberOutOfRange)
{
    plat::ScopedAlertRecorder alerts;
    CDlgGraficsItem d;
    d.values = Rectangle();
    d.RunInitOnce();
    d.show();
    // In points the width edit goes up to 1000, so 5000 is refused, the dialog stays open and the
    // focus goes to the width.
    Type(Edit(d, Id::Width), "5000");
    d.OnOK();
    EXPECT_FALSE(d.Ended());
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, "Please enter a number from 0.000 to 1000.000.");
    EXPECT_EQ(d.focusWidget(), Edit(d, Id::Width));

    // In inches the size edits stop at 32767 points; origins keep 1000.
    ChooseUnit(d, Id::Units, kUnitInches);
    EXPECT_EQ(Edit(d, Id::Width)->text(), "69.444"); // the refused 5000 points, now in inches
    EXPECT_NEAR(d.Edit(Id::Width)->Maximum(), 32767.0 / 72, 1e-9);
    EXPECT_DOUBLE_EQ(d.Edit(Id::OriginAcross)->Maximum(), 1000);
    // 456 inches are 32832 points, over the 32767 allowed, while the 455 typed next makes 32760.
    Type(Edit(d, Id::Width), "456");
    d.OnOK();
    EXPECT_FALSE(d.Ended());
    EXPECT_EQ(alerts.recorder.Last().text, "Please enter a number from 0.000 to 455.097.");
    Type(Edit(d, Id::Width), "455");
    // 999 inches are 71928 points, far beyond 32767, and still accepted, because origins are not
    // held to the size limit.
    Type(Edit(d, Id::OriginAcross), "999");
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_DOUBLE_EQ(d.values.width, 455 * 72);
    EXPECT_DOUBLE_EQ(d.values.originAcross, 999 * 72);

    // Leaving an edit keeps the number typed there; OK refuses it.
    CDlgGraficsItem e;
    e.values = Rectangle();
    e.RunInitOnce();
    // The cast is unchecked and relies on the dialog building its height edit as a CAttributeEdit;
    // ValidateGuarded is not reachable through QLineEdit.
    auto* height = static_cast<CAttributeEdit*>(Edit(e, Id::Height));
    Type(height, "2000");
    // Called directly to stand for the focus leaving. The 2000 is over the limit of 1000 but is
    // kept as typed, so the refusal is left to OK.
    height->ValidateGuarded();
    EXPECT_EQ(height->text(), "2000");
    e.OnOK();
    EXPECT_FALSE(e.Ended());
}

TEST(ObjectInfoDialog, SpinStepsTheValueAndMarksItChanged)
{
    CDlgGroupInfo d;
    d.values.originAcross = 72;
    d.values.mask = kAllKnown;
    d.values.unit = kUnitInches;
    d.RunInitOnce();
    EXPECT_EQ(Edit(d, Id::Height), nullptr); // a group has no size
    Key(Edit(d, Id::OriginAcross), Qt::Key_Up);
    // 72 points show as 1.000 inch and one step adds 0.010, which comes back as 72.72 points. The
    // step counts as an edit, so the bit is set without typing.
    EXPECT_EQ(Edit(d, Id::OriginAcross)->text(), "1.010");
    d.OnOK();
    EXPECT_NEAR(d.values.originAcross, 72.72, 1e-9);
    EXPECT_EQ(d.values.mask, kAttrOriginAcross);
}

TEST(TextBoxInfoDialog, RunaroundAndInsetSetTheirBits)
{
    CDlgTextBoxInfo d;
    d.values.textInset = 4;
    // Only the runaround is mixed; its box opens partially checked while the inset shows its
    // number.
    d.values.mask = kAllKnown & ~kAttrTextRunaround;
    d.RunInitOnce();
    EXPECT_EQ(Edit(d, Id::TextInset)->text(), "4.000");
    EXPECT_EQ(Box(d, Id::TextRunaround)->checkState(), Qt::PartiallyChecked);
    // The first click on a mixed box unchecks it. The runaround therefore comes back as 0 with its
    // bit set, which means turn it off, not leave it alone.
    Box(d, Id::TextRunaround)->click();
    Type(Edit(d, Id::TextInset), "6");
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.values.mask, kAttrTextRunaround | kAttrTextInset);
    EXPECT_EQ(d.values.textRunaround, 0);
    EXPECT_DOUBLE_EQ(d.values.textInset, 6);
}

TEST(PictureInfoDialog, ScaleWithBoxLocksThePictureEdits)
{
    // The edits that scaling with the box takes over. The picture's origin is left out, since it
    // must stay free in both states.
    const int32 locked[] = {Id::PictureAngle, Id::OffsetAcross, Id::OffsetDown, Id::ScaleAcross, Id::ScaleDown};
    // True when every listed edit is in the state `on` and the origin is enabled. Both states are
    // checked by expecting true, so a locked origin fails either way.
    auto allEnabled = [&](const CDlgPictureInfo& d, bool on) {
        for (const int32 id : locked)
            if (Edit(d, id)->isEnabled() != on) return false;
        return Edit(d, Id::PictureOriginAcross)->isEnabled();
    };
    {
        // Known and on: locked at opening; a click turns it off and frees them at once.
        CDlgPictureInfo d;
        d.values.mask = kAllKnown;
        d.values.scaleWithBox = 1;
        d.RunInitOnce();
        EXPECT_TRUE(allEnabled(d, false));
        Box(d, Id::ScaleWithBox)->click();
        EXPECT_TRUE(allEnabled(d, true));
        Box(d, Id::ScaleWithBox)->click();
        EXPECT_TRUE(allEnabled(d, false));
    }
    {
        // Mixed: free at opening; the two-state box checks on its first click and then toggles.
        CDlgPictureInfo d;
        // The value is 1 but its bit is clear, so it does not count as on and the edits open
        // unlocked.
        d.values.mask = kAllKnown & ~kAttrPictureScalesWithBox;
        d.values.scaleWithBox = 1;
        d.RunInitOnce();
        QCheckBox* box = Box(d, Id::ScaleWithBox);
        EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(allEnabled(d, true));
        box->click();
        EXPECT_EQ(box->checkState(), Qt::Checked);
        EXPECT_TRUE(allEnabled(d, false));
        // Two more clicks uncheck and check it again. Mixed does not come back after three clicks,
        // as it does with the Locked box, so a clicked box has a definite value.
        box->click();
        box->click();
        EXPECT_EQ(box->checkState(), Qt::Checked);
        d.OnOK();
        // The value equals the one passed in, but the bit must be set: the frames disagreed, and
        // the click gave them one answer.
        EXPECT_EQ(d.values.mask, kAttrPictureScalesWithBox);
        EXPECT_EQ(d.values.scaleWithBox, 1);
    }
}

TEST(PictureInfoDialog, OffsetsConvertAndScalesStayAsTyped)
{
    CDlgPictureInfo d;
    d.values.mask = kAllKnown;
    d.values.unit = kUnitInches;
    // An offset is a length, so 36 points show as 0.500 inch. A scale is a plain factor and shows
    // as 1.500 in any unit.
    d.values.offsetAcross = 36;
    d.values.scaleAcross = 1.5;
    d.RunInitOnce();
    EXPECT_EQ(FwControl<QComboBox>(&d, Id::PictureUnits)->currentText(), "Inches");
    EXPECT_EQ(Edit(d, Id::OffsetAcross)->text(), "0.500");
    EXPECT_EQ(Edit(d, Id::ScaleAcross)->text(), "1.500");
    Type(Edit(d, Id::ScaleAcross), "2");
    Type(Edit(d, Id::OffsetDown), "1");
    Box(d, Id::Printout)->click();
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_DOUBLE_EQ(d.values.scaleAcross, 2);
    EXPECT_DOUBLE_EQ(d.values.offsetDown, 72);
    // Only what was typed or clicked is marked. The across offset and the unit were shown but not
    // touched.
    EXPECT_EQ(d.values.mask, kAttrPictureScaleAcross | kAttrPictureOffsetDown | kAttrPicturePrintout);
}

TEST(AttributeDialogRun, CancelLeavesTheCallersRecordAndOkCopiesIt)
{
    // Has to stay alive across both runs, as it holds the queued answers and the list of dialogs
    // shown. The answers are used in the order given, Cancel first.
    FwScopedModalScript script;
    ObjectInfoValues record = Rectangle();
    const ObjectInfoValues before = record;
    // Makes the same edits for both answers, so the button is the only difference between the
    // runs. Its own result is not used.
    const auto typeWidth = [](QDialog& dialog) {
        Type(Edit(dialog, Id::Width), "10");
        Box(dialog, Id::Locked)->click();
        return 0;
    };
    script.runner.AnswerDialog([&](QDialog& dialog) {
        typeWidth(dialog);
        return int(FwDialog::IdCancel);
    });
    script.runner.AnswerDialog([&](QDialog& dialog) {
        typeWidth(dialog);
        return int(FwDialog::IdOk);
    });
    {
        CDlgGraficsItem d;
        EXPECT_EQ(RunAttributeDialog(d, record), FwDialog::IdCancel);
    }
    // The dialog's values had changed by then, but Cancel does not copy them to the caller, whose
    // mask still says that every field is known.
    EXPECT_DOUBLE_EQ(record.width, before.width);
    EXPECT_EQ(record.locked, before.locked);
    EXPECT_EQ(record.mask, before.mask);
    {
        CDlgGraficsItem d;
        EXPECT_EQ(RunAttributeDialog(d, record), FwDialog::IdOk);
    }
    EXPECT_DOUBLE_EQ(record.width, 10);
    EXPECT_EQ(record.locked, 1);
    // After OK the caller's mask has changed its meaning: it holds the two fields to apply, no
    // longer the fields that were known.
    EXPECT_EQ(record.mask, kAttrWidth | kAttrLocked);
    ASSERT_EQ(script.runner.shownDialogs.size(), 2u);
    EXPECT_EQ(script.runner.shownDialogs[0], "CDlgGraficsItem");
}

} // namespace
