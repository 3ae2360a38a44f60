/*
 * Keeps two masks over the same bits: one for fields that can be shown, one collecting fields to
 * apply. Open resets both and must come first; afterwards box clicks, edits and unit changes set
 * or clear bits, while the conversion methods use the current unit.
 */
#include "dialogs/AttributeMaskModel.h"

#include "document/LabelStock.h"
#include "platform/PlainNumbers.h"
#include "platform/framework/FwCheckBox.h"

#include <algorithm>
#include <string>

void AttributeMaskModel::Open(uint32 entryMask, int32 unit)
{
    initialised_ = false;
    shown_ = entryMask;
    mask_ = 0;
    unit_ = unit >= 0 && unit < kUnitCount ? unit : kUnitPoints;
}

double AttributeMaskModel::PointsPerUnit() const { return double(UnitPointsPerUnit(unit_)); }

void AttributeMaskModel::BoxClicked(uint32 bit, int32 value)
{
    if (!initialised_) return;
    mask_ |= bit;
    // A box going from 0 to 1 keeps its bit; one clicked on to 2 loses it again.
    if (value == kCheckIndeterminate) mask_ &= ~bit;
}

AttributeMaskModel::EditResult AttributeMaskModel::EditChanged(const AttributeEditSpec& edit, bool modified, std::string_view text,
                                                               double& stored)
{
    if (!modified) return EditResult::Untouched;
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        // The stored value is left as it was; only the bit says that it is not to be applied.
        mask_ &= ~edit.bit;
        return EditResult::Emptied;
    }
    // Read as the number edit itself reads its text.
    stored = ToStored(edit, plat::ReadNumber(text.substr(first)));
    mask_ |= edit.bit;
    return EditResult::Taken;
}

bool AttributeMaskModel::ChangeUnit(int32 unit)
{
    if (unit == unit_ || unit < 0 || unit >= kUnitCount) return false;
    unit_ = unit;
    MarkChanged(kAttrUnit);
    shown_ |= kAttrUnit;
    return true;
}

bool AttributeMaskModel::RewritesOnUnitChange(const AttributeEditSpec& edit, bool empty) const
{
    return edit.inUnit && !empty && ((mask_ | shown_) & edit.bit) != 0;
}

double AttributeMaskModel::ToShown(const AttributeEditSpec& edit, double stored) const
{
    return edit.inUnit ? stored / PointsPerUnit() : stored;
}

double AttributeMaskModel::ToStored(const AttributeEditSpec& edit, double shown) const
{
    return edit.inUnit ? shown * PointsPerUnit() : shown;
}

double AttributeMaskModel::Maximum(const AttributeEditSpec& edit) const
{
    return edit.shortPoints ? ShortPointsMaximum(edit.maximum, unit_) : edit.maximum;
}

double AttributeMaskModel::ShortPointsMaximum(double maximum, int32 unit)
{
    // At 72 points per unit the limit is 32767 / 72, about 455.1, so a maximum of 1000 drops to
    // that while 100 stays.
    return std::min(maximum, kAttrShortPointsMax / double(UnitPointsPerUnit(unit)));
}
