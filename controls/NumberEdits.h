#pragma once
// Number edits of the dialogs: a value with limits and a spin step. The text is the value
// written with the edit's format, with a '.' for the decimal point under every locale; what is
// typed is read back on every change. Under a locale that writes a decimal comma, a comma typed
// into a CFloatEdit goes in as its '.', so "2,75" is 2.75.
//
// Use from a dialog:
//   edit.SetControlId(id);                      // the id the owner hears of
//   edit.Init(value, min, max, step, maxLength, secondValue);
//   edit.SetValueEx(v, second, showSecond, showSuggestion, redraw);  // show another value
//   edit.Spin(+1) / edit.Spin(-1);              // from the dialog's spin buttons
//   edit.GetValue();                            // the typed value, unclamped
// The dialog (a FilteredEditOwner ancestor) hears of every typed change through
// OnEditChanged(id), after the edit has stored the typed value. When the focus leaves, a value
// outside the limits is replaced by the limit it passed. The second value is shown as the red
// suggestion when asked (the value of another selected object, for example).
#include "controls/FilteredEdit.h"

class CIntEdit : public CFilteredEdit {
public:
    using CFilteredEdit::CFilteredEdit;

    void Init(int32 value, int32 minimum, int32 maximum, int32 step, int32 maxLength, int32 second);
    void SetValueEx(int32 value, int32 second, bool showSecond, bool showSuggestion, bool redraw);
    // value + delta * step when it lies within the limits (inclusive): shown, the edit marked
    // modified, true; otherwise nothing changes and false.
    bool Spin(int32 delta);
    int32 GetValue() const;
    int32 Value() const { return value_; }
    int32 Minimum() const { return minimum_; }
    int32 Maximum() const { return maximum_; }
    void SetFormat(std::string format) { format_ = std::move(format); }

    bool IsCharAllowed(uint8 ch, int32 pos) override;
    bool Validate() override;
    void NotifyChange() override;

private:
    std::string Format(int32 v) const;

    std::string format_ = "%d";
    int32 value_ = 0;
    int32 minimum_ = 1;
    int32 maximum_ = 100;
    int32 step_ = 1;
};

class CFloatEdit : public CFilteredEdit {
public:
    using CFilteredEdit::CFilteredEdit;

    void Init(double value, double minimum, double maximum, double step, int32 maxLength, double second);
    void SetValueEx(double value, double second, bool showSecond, bool showSuggestion, bool redraw);
    void SetValue(double value) { SetValueEx(value, 0.0, false, false, true); }
    bool Spin(int32 delta);
    double GetValue() const;
    double Value() const { return value_; }
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    void SetFormat(std::string format) { format_ = std::move(format); }

    bool IsCharAllowed(uint8 ch, int32 pos) override;
    // Under a locale that writes a decimal comma, a comma typed or pasted is the edit's '.'.
    uint8 TypedAs(uint8 ch) const override;
    std::string StoredPaste(const std::string& text) const override;
    bool Validate() override;
    void NotifyChange() override;

private:
    std::string Format(double v) const;

    std::string format_ = "%.03f";
    double minimum_ = 1.0;
    double maximum_ = 100.0;
    double value_ = 0.0;
    double step_ = 1.0;
};
