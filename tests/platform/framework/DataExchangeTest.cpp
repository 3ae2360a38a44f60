// Data exchange with range refusal, and the up-down control's steps, acceleration and refusal.
#include "platform/framework/FwDataExchange.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwUpDown.h"

#include "platform/Alerts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class DataExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.setWindowTitle(QStringLiteral("Zoom"));
        // Parents are set here, not in the constructors, because the controls are plain members.
        // They are declared after the dialog, so they are destroyed before it and detach
        // themselves; in the other order the dialog would delete members it did not allocate.
        for (QLineEdit* e : {&count, &size}) e->setParent(&dialog);
        FwSetControlId(&count, 10);
        FwSetControlId(&size, 11);
        check.setParent(&dialog);
        FwSetControlId(&check, 12);
        // The buttons get consecutive ids 20, 21 and 22, and the tests address the group by the
        // first: Radio(20, r) with r = 2 checks the button with id 22.
        for (int i = 0; i < 3; ++i) {
            radios[i].setParent(&dialog);
            FwSetControlId(&radios[i], 20 + i);
        }
        combo.setParent(&dialog);
        FwSetControlId(&combo, 30);
        combo.addItems({"a", "b", "c"});
        dialog.show();
    }
    plat::ScopedAlertRecorder alerts;
    QWidget dialog;
    QLineEdit count, size;
    QCheckBox check;
    QRadioButton radios[3];
    QComboBox combo;
};

TEST_F(DataExchange, LoadsAndSavesEachKind)
{
    int32 n = 42, c = 1, r = 2, k = 1;
    double d = 2.5;
    // The second argument sets the direction: false copies the variables into the controls, true
    // reads the controls back into the variables.
    FwDataExchange load(&dialog, false);
    load.Int(10, n);
    load.Double(11, d);
    load.Check(12, c);
    load.Radio(20, r);
    load.ComboIndex(30, k);
    EXPECT_EQ(count.text(), "42");
    EXPECT_EQ(size.text(), "2.500");
    EXPECT_TRUE(check.isChecked());
    EXPECT_TRUE(radios[2].isChecked());
    EXPECT_EQ(combo.currentIndex(), 1);

    // The blanks around the digit must not count as an error: this reads back as 7.
    count.setText(" 7 ");
    size.setText("0.125");
    check.setChecked(false);
    // Checking this one also clears radios[2], since Qt makes radio buttons under one parent
    // exclusive, so the save finds index 0.
    radios[0].setChecked(true);
    combo.setCurrentIndex(2);
    FwDataExchange save(&dialog, true);
    save.Int(10, n);
    save.Double(11, d);
    save.Check(12, c);
    save.Radio(20, r);
    save.ComboIndex(30, k);
    EXPECT_TRUE(save.Ok());
    EXPECT_EQ(n, 7);
    EXPECT_DOUBLE_EQ(d, 0.125);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(k, 2);
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(DataExchange, OutOfRangeIsRefusedWithOneMessageAndTheFocusOnTheEdit)
{
    count.setText("500");
    size.setText("0");
    int32 n = 1;
    double d = 1;
    FwDataExchange save(&dialog, true);
    // 500 is a valid whole number, so this call passes and the range check after it is what fails.
    // The 0 in the other edit is below 0.01 as well, yet adds no second alert, because the first
    // failure stops the exchange.
    save.Int(10, n);
    save.IntRange(10, n, 10, 400);
    save.Double(11, d);
    save.DoubleRange(11, d, 0.01, 455.097);
    EXPECT_FALSE(save.Ok());
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, "Please enter a whole number from 10 to 400.");
    EXPECT_EQ(FwDoubleRangeMessage(0.01, 455.097), "Please enter a number from 0.010 to 455.097.");
    EXPECT_EQ(dialog.focusWidget(), &count);
    EXPECT_EQ(count.selectedText(), "500");
    EXPECT_DOUBLE_EQ(d, 1); // nothing read after the failure

    // Text that is no number at all is refused too; a range's ends are accepted.
    size.setText("1.5x");
    FwDataExchange again(&dialog, true);
    again.Double(11, d);
    EXPECT_FALSE(again.Ok());
    FwDataExchange ends(&dialog, true);
    // The range calls judge the value passed in, not the edit's text: the edits still hold "500"
    // and "1.5x" here.
    ends.IntRange(10, 400, 10, 400);
    ends.DoubleRange(11, 0.01, 0.01, 1);
    EXPECT_TRUE(ends.Ok());
}

TEST(UpDown, StepsWithinTheRangeWithAccelerationAndRefusal)
{
    QLineEdit buddy;
    FwUpDown spin;
    spin.SetBuddy(&buddy);
    spin.SetRange(0, 10);
    spin.SetPosition(9);
    // Each entry pairs a threshold with an increment. A plain step uses the one from 0 and moves
    // by 1, 9 to 10; the step with 2500 below is past the threshold of 2 and moves by 5, 10 to 5.
    spin.SetAccel({{2, 5}, {0, 1}});
    EXPECT_TRUE(spin.Step(+1));
    EXPECT_EQ(buddy.text(), "10");
    EXPECT_FALSE(spin.Step(+1)); // at the top
    EXPECT_TRUE(spin.Step(-1, 2500));
    EXPECT_EQ(spin.Position(), 5);

    // A handler that applies the step itself refuses it: the position stays.
    std::vector<int32> deltas;
    spin.SetDeltaHandler([&](int32, int32 delta) {
        deltas.push_back(delta);
        return true;
    });
    EXPECT_FALSE(spin.Step(+1));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The key goes to the edit, not to the spin control, and still arrives as a delta of -1. Both
    // deltas are refused, so the position remains 5.
    QApplication::sendEvent(&buddy, &down);
    EXPECT_EQ(deltas, (std::vector<int32>{1, -1}));
    EXPECT_EQ(spin.Position(), 5);
}

} // namespace
