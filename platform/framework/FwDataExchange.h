#pragma once
// Data exchange between a dialog's controls and its record, with range checks. One exchange
// object runs in one direction: loading shows the record's values in the controls, saving reads
// them back. A saving check that fails shows one range message ("Please enter a whole number
// from 10 to 400.", "Please enter a number from 0.010 to 455.097."), puts the focus on the edit
// with its text selected, and marks the exchange failed: later calls then change nothing, so
// the dialog stays open and keeps its record.
//
//   FwDataExchange dx(this, true);
//   dx.Int(IdCount, count);  dx.IntRange(IdCount, count, 1, 100);
//   if (!dx.Ok()) return;   // the dialog stays open
#include "platform/Types.h"

#include <string>

class QWidget;

class FwDataExchange {
public:
    FwDataExchange(QWidget* dialog, bool saving) : dialog_(dialog), saving_(saving) {}

    bool Saving() const { return saving_; }
    bool Ok() const { return !failed_; }

    // Edits (QLineEdit): a whole number, a number shown with `decimals` decimals.
    void Int(int id, int32& value);
    void Double(int id, double& value, int decimals = 3);
    // Check boxes: 0 or 1 (2 for a partly checked tri-state box).
    void Check(int id, int32& value);
    // Radio buttons with consecutive ids from `firstId`: the index of the checked one, -1 none.
    void Radio(int firstId, int32& index);
    // Combo boxes: the selected index, -1 for none.
    void ComboIndex(int id, int32& index);

    // While saving: refuses a value outside [minimum, maximum] (inclusive) of the edit `id`.
    void IntRange(int id, int32 value, int32 minimum, int32 maximum);
    void DoubleRange(int id, double value, double minimum, double maximum, int decimals = 3);

    // Shows `message`, focuses the control and selects an edit's text; the exchange fails.
    void Fail(int id, const std::string& message);

private:
    bool Active() const { return dialog_ && !failed_; }

    QWidget* dialog_;
    bool saving_;
    bool failed_ = false;
};

// The range messages, as Fail shows them.
std::string FwIntRangeMessage(int32 minimum, int32 maximum);
std::string FwDoubleRangeMessage(double minimum, double maximum, int decimals = 3);
