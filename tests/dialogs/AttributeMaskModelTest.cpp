// The attribute dialogs' shared rules without widgets: the check-box rule over the box's click
// order, the edit rule, the unit rule and the size maximum per unit.
#include "dialogs/AttributeMaskModel.h"

#include "document/LabelStock.h"
#include "platform/framework/FwCheckBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr AttributeEditSpec kWidth = {1002, kAttrWidth, true, 0, 1000, 0.01, true};
constexpr AttributeEditSpec kOrigin = {1201, kAttrOriginAcross, true, 0, 1000, 0.01, false};
constexpr AttributeEditSpec kAngle = {1203, kAttrBoxAngle, false, -359, 359, 1, false};

std::string Shown(const AttributeMaskModel& model, const AttributeEditSpec& spec, double stored)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.03f", model.ToShown(spec, stored));
    return text;
}

AttributeMaskModel Opened(uint32 entryMask, int32 unit)
{
    AttributeMaskModel model;
    model.Open(entryMask, unit);
    model.SetInitialised(true);
    return model;
}

TEST(AttributeMaskModel, CheckBoxRuleFollowsTheClickOrder)
{
    // A mixed box (indeterminate, bit clear) clicked once, twice, three times.
    struct Case {
        bool threeState;
        int clicks;
        int32 value;
        bool bit;
    };
    const Case cases[] = {
        {true, 1, kCheckUnchecked, true},    {true, 2, kCheckChecked, true},  {true, 3, kCheckIndeterminate, false},
        {true, 4, kCheckUnchecked, true},    {false, 1, kCheckChecked, true}, {false, 2, kCheckUnchecked, true},
        {false, 3, kCheckChecked, true},
    };
    for (const Case& c : cases) {
        AttributeMaskModel model = Opened(kAttrWidth, kUnitPoints); // locked is mixed
        int32 value = kCheckIndeterminate;
        for (int i = 0; i < c.clicks; ++i) {
            value = FwNextCheckValue(value, c.threeState);
            model.BoxClicked(kAttrLocked, value);
        }
        EXPECT_EQ(value, c.value) << c.threeState << " " << c.clicks;
        EXPECT_EQ(model.Changed(kAttrLocked), c.bit) << c.threeState << " " << c.clicks;
        EXPECT_EQ(model.Mask() & ~kAttrLocked, 0u); // no other field is touched
    }
    // A known box steps from its value in the same order.
    EXPECT_EQ(FwNextCheckValue(kCheckUnchecked, true), kCheckChecked);
    EXPECT_EQ(FwNextCheckValue(kCheckChecked, true), kCheckIndeterminate);

    // While the dialog opens or rewrites its edits, clicks are not counted.
    AttributeMaskModel opening;
    opening.Open(0, kUnitPoints);
    opening.BoxClicked(kAttrLocked, kCheckChecked);
    EXPECT_EQ(opening.Mask(), 0u);
}

TEST(AttributeMaskModel, EditRuleReadsOnlyWhatWasTyped)
{
    struct Case {
        const char* what;
        bool modified;
        const char* text;
        AttributeMaskModel::EditResult result;
        double stored; // after the rule; starts at 72 points
        bool bit;
    };
    using R = AttributeMaskModel::EditResult;
    const Case cases[] = {
        {"untouched", false, "1.000", R::Untouched, 72, false},
        {"untouched, even when empty", false, "", R::Untouched, 72, false},
        {"typed", true, "2", R::Taken, 144, true},
        {"typed back to the old text", true, "1.000", R::Taken, 72, true},
        {"emptied", true, "", R::Emptied, 72, false},
        {"emptied to blanks", true, "  ", R::Emptied, 72, false},
    };
    for (const Case& c : cases) {
        AttributeMaskModel model = Opened(kAttrWidth, kUnitInches);
        double stored = 72;
        EXPECT_EQ(model.EditChanged(kWidth, c.modified, c.text, stored), c.result) << c.what;
        EXPECT_DOUBLE_EQ(stored, c.stored) << c.what;
        EXPECT_EQ(model.Changed(kAttrWidth), c.bit) << c.what;
    }
    // Emptying takes back a field typed before; angles are stored as typed, whatever the unit.
    AttributeMaskModel model = Opened(0, kUnitInches);
    double width = 0, angle = 0;
    model.EditChanged(kWidth, true, "3", width);
    ASSERT_TRUE(model.Changed(kAttrWidth));
    model.EditChanged(kWidth, true, "", width);
    EXPECT_FALSE(model.Changed(kAttrWidth));
    model.EditChanged(kAngle, true, "-45", angle);
    EXPECT_DOUBLE_EQ(angle, -45);
}

TEST(AttributeMaskModel, UnitRuleShowsAgainWithoutRounding)
{
    AttributeMaskModel model = Opened(kAttrWidth | kAttrBoxAngle, kUnitPoints);
    const double width = 72, origin = 100;
    EXPECT_FALSE(model.ChangeUnit(kUnitPoints)); // the same unit: nothing happens
    EXPECT_FALSE(model.ChangeUnit(kUnitCount));
    EXPECT_EQ(model.Mask(), 0u);

    ASSERT_TRUE(model.ChangeUnit(kUnitInches));
    EXPECT_EQ(Shown(model, kWidth, width), "1.000");
    EXPECT_EQ(Shown(model, kOrigin, origin), "1.389");
    EXPECT_EQ(Shown(model, kAngle, 30), "30.000");
    EXPECT_TRUE(model.Mask() & kAttrUnit);
    EXPECT_TRUE(model.ShownMask() & kAttrUnit);

    ASSERT_TRUE(model.ChangeUnit(kUnitPoints));
    EXPECT_EQ(Shown(model, kWidth, width), "72.000");
    EXPECT_EQ(Shown(model, kOrigin, origin), "100.000"); // the stored 100 was never rounded

    // Which edits are shown again: converted ones that are known or typed, and hold text.
    struct Case {
        const AttributeEditSpec& spec;
        bool empty;
        bool rewritten;
    };
    const Case cases[] = {
        {kWidth, false, true},   // known at opening
        {kWidth, true, false},   // emptied by the user: it stays empty
        {kOrigin, false, false}, // mixed and untouched
        {kAngle, false, false},  // angles keep their text
    };
    for (const Case& c : cases) EXPECT_EQ(model.RewritesOnUnitChange(c.spec, c.empty), c.rewritten) << c.spec.id << c.empty;
    double typed = 0;
    model.EditChanged(kOrigin, true, "5", typed);
    EXPECT_TRUE(model.RewritesOnUnitChange(kOrigin, false));

    // A unit outside the table opens as points.
    AttributeMaskModel odd = Opened(0, 9);
    EXPECT_EQ(odd.Unit(), kUnitPoints);
}

TEST(AttributeMaskModel, SizeMaximumKeepsSixteenBitPoints)
{
    struct Case {
        int32 unit;
        double size; // height, width, text inset
    };
    const Case cases[] = {
        {kUnitPoints, 1000},
        {kUnitInches, 32767.0 / 72},
        {kUnitCentimeters, 1000},
        {kUnitPicas, 1000},
    };
    for (const Case& c : cases) {
        AttributeMaskModel model = Opened(0, c.unit);
        EXPECT_NEAR(model.Maximum(kWidth), c.size, 1e-9) << c.unit;
        EXPECT_LE(model.ToStored(kWidth, model.Maximum(kWidth)), 32767.0 + 1e-6) << c.unit;
        EXPECT_DOUBLE_EQ(model.Maximum(kOrigin), 1000) << c.unit; // origins are 32-bit
    }
}

} // namespace
