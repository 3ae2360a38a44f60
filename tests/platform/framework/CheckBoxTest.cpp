// The check box of the attribute dialogs: its click order from every state, in both kinds, and
// its values through the data exchange.
#include "platform/framework/FwCheckBox.h"
#include "platform/framework/FwDataExchange.h"
#include "platform/framework/FwModal.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

TEST(CheckBox, ClicksStepInTheRecordsOrder)
{
    struct Case {
        bool threeState;
        int32 start;
        int32 after[3]; // after one, two and three clicks
    };
    const Case cases[] = {
        {true, kCheckIndeterminate, {kCheckUnchecked, kCheckChecked, kCheckIndeterminate}},
        {true, kCheckUnchecked, {kCheckChecked, kCheckIndeterminate, kCheckUnchecked}},
        {true, kCheckChecked, {kCheckIndeterminate, kCheckUnchecked, kCheckChecked}},
        {false, kCheckIndeterminate, {kCheckChecked, kCheckUnchecked, kCheckChecked}},
        {false, kCheckChecked, {kCheckUnchecked, kCheckChecked, kCheckUnchecked}},
    };
    for (const Case& c : cases) {
        FwCheckBox box(QStringLiteral("Locked"), c.threeState);
        box.SetValue(c.start);
        for (int i = 0; i < 3; ++i) {
            box.click();
            EXPECT_EQ(box.Value(), c.after[i]) << c.threeState << " from " << c.start << " click " << i + 1;
        }
    }
}

TEST(CheckBox, DataExchangeCarriesZeroOneAndTwo)
{
    QWidget dialog;
    auto* box = new FwCheckBox(QStringLiteral("Visible"), true, &dialog);
    FwSetControlId(box, 1199);
    for (int32 value : {kCheckChecked, kCheckIndeterminate, kCheckUnchecked}) {
        FwDataExchange(&dialog, false).Check(1199, value);
        EXPECT_EQ(box->Value(), value);
        int32 back = -1;
        FwDataExchange(&dialog, true).Check(1199, back);
        EXPECT_EQ(back, value);
    }
    box->SetValue(7); // not a state: unchecked
    EXPECT_EQ(box->Value(), kCheckUnchecked);
}

} // namespace
