/*
 * Moves values between a dialog's controls and its record, in the one direction fixed when the
 * exchange is built. Each transfer looks its control up by id and does nothing once the exchange
 * has failed. The range checks look at the value passed in, not at the control, so they belong
 * after the transfer of the same id. The first Fail shows its message and turns the later calls
 * into no-ops, so the user sees one alert at a time.
 */
#include "platform/framework/FwDataExchange.h"

#include "platform/Alerts.h"
#include "platform/Cp1252.h"
#include "platform/PlainNumbers.h"
#include "platform/framework/FwModal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>

namespace {

// A negative precision makes printf fall back to six decimals, so it is raised to 0 first.
std::string FormatDouble(double v, int decimals)
{
    return plat::PrintNumber("%.*f", decimals < 0 ? 0 : decimals, v);
}

} // namespace

std::string FwIntRangeMessage(int32 minimum, int32 maximum)
{
    return "Please enter a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum) + ".";
}

std::string FwDoubleRangeMessage(double minimum, double maximum, int decimals)
{
    return "Please enter a number from " + FormatDouble(minimum, decimals) + " to " + FormatDouble(maximum, decimals) + ".";
}

void FwDataExchange::Int(int id, int32& value)
{
    auto* edit = Active() ? FwControl<QLineEdit>(dialog_, id) : nullptr;
    if (!edit) return;
    if (!saving_) {
        edit->setText(QString::number(value));
        return;
    }
    const std::string text = plat::ToCp1252(edit->text().trimmed());
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // strtoll must stop at the end of the text, so "12a" is refused; an empty text needs its own
    // test, as it would read as 0. The wide type lets 3000000000 be seen as too large, and numbers
    // beyond long long are clamped to its limits and fail too. On failure the value stays as it
    // was.
    if (text.empty() || *end != 0 || v < INT32_MIN || v > INT32_MAX) {
        Fail(id, "Please enter a whole number.");
        return;
    }
    value = int32(v);
}

void FwDataExchange::Double(int id, double& value, int decimals)
{
    auto* edit = Active() ? FwControl<QLineEdit>(dialog_, id) : nullptr;
    if (!edit) return;
    if (!saving_) {
        edit->setText(QString::fromStdString(FormatDouble(value, decimals)));
        return;
    }
    const std::string text = plat::ToCp1252(edit->text().trimmed());
    size_t end = 0;
    const double v = plat::ReadNumber(text, &end);
    // The comparison of v with itself is false only for NaN, which is refused like trailing
    // characters.
    if (text.empty() || end != text.size() || !(v == v)) {
        Fail(id, "Please enter a number.");
        return;
    }
    value = v;
}

void FwDataExchange::Check(int id, int32& value)
{
    auto* box = Active() ? FwControl<QCheckBox>(dialog_, id) : nullptr;
    if (!box) return;
    if (saving_) value = int32(box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0);
    else box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// The group ends at the first id without a button, so a gap in the ids hides the buttons after it.
// With the third of three buttons checked, saving gives 2; with none checked, or no button at all,
// it gives -1.
void FwDataExchange::Radio(int firstId, int32& index)
{
    if (!Active()) return;
    if (saving_) index = -1;
    for (int32 i = 0;; ++i) {
        auto* button = FwControl<QAbstractButton>(dialog_, firstId + i);
        if (!button) break;
        if (saving_) {
            if (button->isChecked()) {
                index = i;
                return;
            }
        } else {
            button->setChecked(i == index);
        }
    }
}

void FwDataExchange::ComboIndex(int id, int32& index)
{
    auto* combo = Active() ? FwControl<QComboBox>(dialog_, id) : nullptr;
    if (!combo) return;
    // An index outside the list, for example 5 with three entries, selects nothing.
    if (saving_) index = combo->currentIndex();
    else combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void FwDataExchange::IntRange(int id, int32 value, int32 minimum, int32 maximum)
{
    if (Active() && saving_ && (value < minimum || value > maximum)) Fail(id, FwIntRangeMessage(minimum, maximum));
}

void FwDataExchange::DoubleRange(int id, double value, double minimum, double maximum, int decimals)
{
    // Written as a negated "inside" test because comparisons with NaN are false: NaN is refused
    // here, while "below or above" would let it through.
    if (Active() && saving_ && !(value >= minimum && value <= maximum))
        Fail(id, FwDoubleRangeMessage(minimum, maximum, decimals));
}

void FwDataExchange::Fail(int id, const std::string& message)
{
    if (!Active()) return;
    // Set before the control is looked up, so an id without a control still fails the exchange.
    failed_ = true;
    plat::AlertRequest request;
    request.icon = plat::AlertIcon::Warning;
    request.caption = plat::ToCp1252(dialog_->window()->windowTitle());
    request.text = message;
    plat::Alerts().Show(request);
    if (QWidget* control = FwFindControl(dialog_, id)) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    }
}
