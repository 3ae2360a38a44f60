#pragma once
// A check box that holds the values the dialogs' records keep: 0 unchecked, 1 checked,
// 2 indeterminate (the state of a field that differs among the selected objects).
//
// A three-state box steps, on each click, unchecked -> checked -> indeterminate -> unchecked, so
// that a mixed box clicked three times is back where it started. Qt's own order (unchecked ->
// partly checked -> checked) and its "partly checked" value of 1 would not allow that.
// A two-state box may still be set indeterminate; a click then checks it, and from there on it
// toggles between unchecked and checked and never returns to indeterminate.
//
// The data exchange (FwDataExchange::Check) reads and writes these boxes like any other.
#include "platform/Types.h"

#include <QCheckBox>

inline constexpr int32 kCheckUnchecked = 0;
inline constexpr int32 kCheckChecked = 1;
inline constexpr int32 kCheckIndeterminate = 2;

// The value a click leaves: the order above. A value outside 0-2 counts as unchecked.
int32 FwNextCheckValue(int32 value, bool threeState);

class FwCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit FwCheckBox(const QString& text, bool threeState, QWidget* parent = nullptr);

    bool ThreeState() const { return threeState_; }
    // 0, 1 or 2; SetValue with another value leaves the box unchecked.
    int32 Value() const;
    void SetValue(int32 value);

protected:
    void nextCheckState() override;

private:
    bool threeState_;
};
