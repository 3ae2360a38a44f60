/*
 * Keeps a number and its edit's text in step, once for int32 and once for double. A value set by
 * code is printed by SetValueEx; a typed one comes back through NotifyChange, which parses the
 * text into value_. Only Spin and Validate test the limits, so Init, SetValueEx and typing can
 * leave value_ outside them.
 */
#include "controls/NumberEdits.h"

#include "platform/PlainNumbers.h"

namespace {

// The value written whole with the edit's format ("%f" of a large double, a counter start read
// from a file, say, runs to over 300 characters), with a '.' whatever the locale.
template <class T> std::string FormatNumber(const std::string& format, T v) { return plat::PrintNumber(format.c_str(), v); }

} // namespace

std::string CIntEdit::Format(int32 v) const { return FormatNumber(format_, v); }

void CIntEdit::Init(int32 value, int32 minimum, int32 maximum, int32 step, int32 maxLength, int32 second)
{
    value_ = value;
    minimum_ = minimum;
    maximum_ = maximum;
    step_ = step;
    Setup(Format(value), maxLength, Format(second), nullptr);
}

// With showSecond false the null pointer keeps the earlier suggestion text; showSuggestion decides
// separately whether a suggestion is drawn.
void CIntEdit::SetValueEx(int32 value, int32 second, bool showSecond, bool showSuggestion, bool redraw)
{
    value_ = value;
    const std::string text = Format(value);
    const std::string secondText = Format(second);
    SetTexts(text.c_str(), showSecond ? secondText.c_str() : nullptr, showSuggestion, redraw);
}

bool CIntEdit::Spin(int32 delta)
{
    // Widened to 64 bits so the sum cannot wrap: 2147483647 + 1 * 1 becomes 2147483648 and fails
    // the test against maximum_.
    const int64 candidate = static_cast<int64>(value_) + static_cast<int64>(delta) * step_;
    if (candidate < minimum_ || candidate > maximum_) return false;
    SetValueEx(static_cast<int32>(candidate), 0, false, false, true);
    // Comes after the new text, because setting a QLineEdit's text from code clears its modified
    // flag.
    setModified(true);
    return true;
}

// std::atoi gives 0 for empty text, so under the default minimum of 1 Validate turns an emptied
// edit into 1.
int32 CIntEdit::GetValue() const { return static_cast<int32>(std::atoi(Text().c_str())); }

bool CIntEdit::IsCharAllowed(uint8 ch, int32 pos) { return IntEditAllows(State(), ch, pos); }

bool CIntEdit::Validate()
{
    const int32 v = GetValue();
    if (v < minimum_) SetValueEx(minimum_, 0, false, false, true);
    else if (v > maximum_) SetValueEx(maximum_, 0, false, false, true);
    if (!Text().empty()) SetSelection(static_cast<int32>(Text().size()), static_cast<int32>(Text().size()));
    return true;
}

// value_ is stored first because Spin steps from it. With limits 1 to 100, step 1 and 250 typed,
// Spin(-1) computes 249 and refuses until Validate has put 100.
void CIntEdit::NotifyChange()
{
    value_ = GetValue();
    CFilteredEdit::NotifyChange();
}

std::string CFloatEdit::Format(double v) const { return FormatNumber(format_, v); }

void CFloatEdit::Init(double value, double minimum, double maximum, double step, int32 maxLength, double second)
{
    value_ = value;
    minimum_ = minimum;
    maximum_ = maximum;
    step_ = step;
    Setup(Format(value), maxLength, Format(second), nullptr);
}

void CFloatEdit::SetValueEx(double value, double second, bool showSecond, bool showSuggestion, bool redraw)
{
    value_ = value;
    const std::string text = Format(value);
    const std::string secondText = Format(second);
    SetTexts(text.c_str(), showSecond ? secondText.c_str() : nullptr, showSuggestion, redraw);
}

// Steps from value_, not from the text, which the default format rounds to three decimals.
bool CFloatEdit::Spin(int32 delta)
{
    const double candidate = value_ + delta * step_;
    if (candidate < minimum_ || candidate > maximum_) return false;
    SetValueEx(candidate, 0.0, false, false, true);
    setModified(true);
    return true;
}

double CFloatEdit::GetValue() const { return plat::ReadNumber(Text()); }

bool CFloatEdit::IsCharAllowed(uint8 ch, int32 pos) { return FloatEditAllows(State(), ch, pos); }

uint8 CFloatEdit::TypedAs(uint8 ch) const { return ch == ',' && plat::LocaleUsesDecimalComma() ? uint8('.') : ch; }

// Replaces byte for byte, so the length the paste rules measure does not change.
std::string CFloatEdit::StoredPaste(const std::string& text) const
{
    std::string taken = text;
    for (char& c : taken) c = static_cast<char>(TypedAs(static_cast<uint8>(c)));
    return taken;
}

// Corrects instead of refusing, so the result is true in every case. A number within the limits
// keeps its text as typed.
bool CFloatEdit::Validate()
{
    const double v = GetValue();
    if (v < minimum_) SetValueEx(minimum_, 0.0, false, false, true);
    else if (v > maximum_) SetValueEx(maximum_, 0.0, false, false, true);
    if (!Text().empty()) SetSelection(static_cast<int32>(Text().size()), static_cast<int32>(Text().size()));
    return true;
}

void CFloatEdit::NotifyChange()
{
    value_ = GetValue();
    CFilteredEdit::NotifyChange();
}
