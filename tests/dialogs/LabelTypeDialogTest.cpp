// The Label Type dialog: the modes' locks, unit changes, OK's conversion and refusals, the
// up-downs, and the preview following typed values.
#include "dialogs/LabelTypeDialog.h"

#include "controls/NumberEdits.h"
#include "dialogs/SheetPreview.h"
#include "platform/Alerts.h"
#include "platform/framework/FwUpDown.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <string>

namespace {

// Sends the press and its release straight to the widget with sendEvent, which returns once they
// are handled, so a test can check the result on its next line. The text is what a line edit
// inserts; a key such as Up is sent without one.
void Key(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// One inch square, 3 across and 10 down, in inches. The category can be chosen because mode 1
// locks the name by it. The pitches and the corner radius are not set here, so a test that needs
// them sets its own.
TLabel_2 Address(const char* category = "Address Labels")
{
    TLabel_2 l;
    SetLabelText(l.itemNumber, kLabelItemNumberSize, "30-160");
    SetLabelText(l.category, kLabelCategorySize, category);
    SetLabelText(l.name, kLabelNameSize, "Address");
    l.width = 1.0;
    l.height = 1.0;
    l.topMargin = 0.5;
    l.leftMargin = 0.25;
    l.across = 3;
    l.down = 10;
    l.unit = kUnitInches;
    return l;
}

class LabelType : public ::testing::Test {
protected:
    // The mode and the label must be in place before RunInitOnce, which sets the locks and fills
    // the edits from them.
    void Start(int32 mode, const TLabel_2& l)
    {
        dialog.mode = mode;
        dialog.label.Copy(l);
        dialog.RunInitOnce();
    }
    QLineEdit* Edit(int id) const { return FwControl<QLineEdit>(&dialog, id); }
    // Declared before the dialog, so it exists first and is destroyed last.
    plat::ScopedAlertRecorder alerts;
    CDlgLabelType2 dialog;
};

TEST_F(LabelType, ModesLockTheNameAndItemNumber)
{
    struct Case {
        int32 mode;
        const char* category;
        bool name, item;
        const char* category_after;
        const char* item_after;
    };
    // Mode 1 frees only the name, and only for the Custom category. Mode 3 frees both edits, moves
    // the label to Custom and empties the item number. Mode 2 frees both and leaves the label as
    // it was.
    const Case cases[] = {
        {1, "Address Labels", false, false, "Address Labels", "30-160"},
        {1, "Custom", true, false, "Custom", "30-160"},
        {3, "Address Labels", true, true, "Custom", ""},
        {2, "Address Labels", true, true, "Address Labels", "30-160"},
    };
    for (const Case& c : cases) {
        CDlgLabelType2 d;
        d.mode = c.mode;
        d.label.Copy(Address(c.category));
        d.RunInitOnce();
        EXPECT_EQ(FwControl<QLineEdit>(&d, CDlgLabelType2::IdName)->isEnabled(), c.name) << c.mode << c.category;
        EXPECT_EQ(FwControl<QLineEdit>(&d, CDlgLabelType2::IdItemNumber)->isEnabled(), c.item) << c.mode << c.category;
        // Read from the record with no OK pressed: mode 3 has already changed the category during
        // initialization.
        EXPECT_STREQ(d.label.category, c.category_after);
        EXPECT_EQ(FwControl<QLineEdit>(&d, CDlgLabelType2::IdItemNumber)->text().toStdString(), c.item_after);
    }
}

TEST_F(LabelType, UnitChangeShowsAndOkConverts)
{
    Start(2, Address());
    EXPECT_EQ(Edit(CDlgLabelType2::IdWidth)->text(), "1.000");
    dialog.OnUnitChange(kUnitCentimeters);
    // Not 2.540: the program counts 28.3168 points to a centimeter, so an inch is 72 / 28.3168 =
    // 2.54266.
    EXPECT_EQ(Edit(CDlgLabelType2::IdWidth)->text(), "2.543");
    EXPECT_DOUBLE_EQ(dialog.label.width, 1.0); // the record keeps its unit
    EXPECT_EQ(dialog.label.unit, kUnitInches);
    dialog.OnOK();
    ASSERT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.label.unit, kUnitCentimeters);
    EXPECT_NEAR(dialog.label.width, 2.54266, 1e-5);
    // The top margin was not edited, yet 0.5 becomes 1.27133, because OK converts the whole
    // record. Counts such as across have no unit and stay.
    EXPECT_NEAR(dialog.label.topMargin, 1.27133, 1e-5);
    EXPECT_EQ(dialog.label.across, 3);
}

TEST_F(LabelType, OkRefusesAnEmptyItemNumberAndOutOfRangeNumbers)
{
    // Mode 3 opens with an empty item number, so the first OK meets that refusal at once.
    Start(3, Address());
    dialog.OnOK();
    EXPECT_FALSE(dialog.Ended());
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_TRUE(alerts.recorder.Last().text.starts_with("Please assign new an item number to the new label."));
    EXPECT_EQ(alerts.recorder.Last().buttons, plat::AlertButtons::Ok);

    // The blanks around the number are dropped when OK stores it. With the item number filled, the
    // next OK gets as far as the width.
    Edit(CDlgLabelType2::IdItemNumber)->setText(QStringLiteral("  77-1  "));
    Edit(CDlgLabelType2::IdWidth)->setText(QStringLiteral("0"));
    dialog.OnOK();
    EXPECT_FALSE(dialog.Ended());
    EXPECT_TRUE(alerts.recorder.Last().text.starts_with("Please enter a number from 0.010 to 455.097."));
    EXPECT_EQ(dialog.focusWidget(), Edit(CDlgLabelType2::IdWidth));

    // Sizes are held within the document's 16-bit points, whatever the unit.
    EXPECT_DOUBLE_EQ(CDlgLabelType2::MeasurementLimit(kUnitPoints), 10000);
    EXPECT_NEAR(CDlgLabelType2::MeasurementLimit(kUnitInches) * 72, 32767, 1e-9);
    // 456 inches would be 32832 points, just over 32767, while the limit itself is about 455.097
    // inches.
    Edit(CDlgLabelType2::IdWidth)->setText(QStringLiteral("456"));
    dialog.OnOK();
    EXPECT_FALSE(dialog.Ended());
    Edit(CDlgLabelType2::IdWidth)->setText(QStringLiteral("2"));
    dialog.OnOK();
    ASSERT_TRUE(dialog.Ended());
    EXPECT_STREQ(dialog.label.itemNumber, "77-1");
}

TEST_F(LabelType, TypedAndSteppedValuesReachThePreview)
{
    Start(2, Address());
    QLineEdit* width = Edit(CDlgLabelType2::IdWidth);
    width->setFocus();
    // With everything selected, the typed 2 replaces "1.000" instead of being inserted into it.
    width->selectAll();
    Key(width, Qt::Key_2, QStringLiteral("2"));
    // The record follows each keystroke, before any OK, and the preview's copy of the label
    // follows with it.
    EXPECT_DOUBLE_EQ(dialog.label.width, 2.0);
    EXPECT_DOUBLE_EQ(dialog.Preview()->Label().width, 2.0);
    EXPECT_DOUBLE_EQ(dialog.label.height, 1.0); // an edit not touched keeps the record's value

    // Up in an edit with an up-down steps it; the up-down's own position stays.
    Key(width, Qt::Key_Up);
    EXPECT_EQ(width->text(), "2.005");
    EXPECT_DOUBLE_EQ(dialog.Preview()->Label().width, 2.005);
    EXPECT_EQ(dialog.UpDown(CDlgLabelType2::IdWidth)->Position(), 4);
    QLineEdit* across = Edit(CDlgLabelType2::IdAcross);
    // Across opens at 3 and has an up-down too, so one Down gives 2.
    Key(across, Qt::Key_Down);
    EXPECT_EQ(dialog.Preview()->Label().across, 2);
}

// A number beyond the limit is corrected when the focus leaves the edit, without a change
// notice: OK applies the corrected number that is shown, not the one typed before.
TEST_F(LabelType, AValueCorrectedOnLeavingTheEditIsTheOneApplied)
{
    Start(2, Address());
    QLineEdit* width = Edit(CDlgLabelType2::IdWidth);
    width->setFocus();
    width->selectAll();
    // The key code can stay the same for each digit because the edit inserts the text. The first 5
    // replaces the selection, and the edit ends at 500.
    for (const char* digit : {"5", "0", "0"}) Key(width, Qt::Key_0, QString::fromLatin1(digit));
    // Typing is not held to the limit: 500 reaches the record although the most allowed is about
    // 455.097.
    ASSERT_DOUBLE_EQ(dialog.label.width, 500.0);
    dialog.FloatEdit(CDlgLabelType2::IdWidth)->Validate();
    const double limit = CDlgLabelType2::MeasurementLimit(kUnitInches);
    ASSERT_DOUBLE_EQ(dialog.FloatEdit(CDlgLabelType2::IdWidth)->Value(), limit);
    dialog.OnOK();
    ASSERT_TRUE(dialog.Ended());
    // The edit shows three decimals, so OK reads 455.097 where the limit is 455.09722. The
    // tolerance is half of the last decimal shown.
    EXPECT_NEAR(dialog.label.width, limit, 0.0005);
}

TEST(LabelStockUnits, ConvertUnitScalesEveryLength)
{
    TLabel_2 l = Address();
    l.verticalPitch = 2;
    l.horizontalPitch = 1;
    l.cornerRadius = 0.125;
    l.ConvertUnit(kUnitPoints);
    EXPECT_EQ(l.unit, kUnitPoints);
    // An inch is 72 points, so the radius 0.125 becomes 9 and the margin 0.25 becomes 18.
    EXPECT_DOUBLE_EQ(l.width, 72);
    EXPECT_DOUBLE_EQ(l.verticalPitch, 144);
    EXPECT_DOUBLE_EQ(l.cornerRadius, 9);
    EXPECT_DOUBLE_EQ(l.leftMargin, 18);
    EXPECT_EQ(l.across, 3);
    // Converts from the points now held, not from the first inches: 72 points at 12 to a pica give
    // 6.
    l.ConvertUnit(kUnitPicas);
    EXPECT_DOUBLE_EQ(l.width, 6);
}

} // namespace
