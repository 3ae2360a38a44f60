/*
 * Converts between Qt's check states and the values 0, 1 and 2, and puts FwNextCheckValue's order
 * in place of Qt's on a click.
 */
#include "platform/framework/FwCheckBox.h"

int32 FwNextCheckValue(int32 value, bool threeState)
{
    switch (value) {
    case kCheckChecked: return threeState ? kCheckIndeterminate : kCheckUnchecked;
    case kCheckIndeterminate: return threeState ? kCheckUnchecked : kCheckChecked;
    default: return kCheckChecked;
    }
}

FwCheckBox::FwCheckBox(const QString& text, bool threeState, QWidget* parent) : QCheckBox(text, parent), threeState_(threeState)
{
    setTristate(threeState);
}

int32 FwCheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Checked: return kCheckChecked;
    case Qt::PartiallyChecked: return kCheckIndeterminate;
    default: return kCheckUnchecked;
    }
}

void FwCheckBox::SetValue(int32 value)
{
    setCheckState(value == kCheckChecked ? Qt::Checked : value == kCheckIndeterminate ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Uses threeState_ rather than isTristate(), because Qt turns its own flag on when a two-state box
// is set partly checked.
void FwCheckBox::nextCheckState() { SetValue(FwNextCheckValue(Value(), threeState_)); }
