#pragma once
// "Counter Settings" (137): edits a counter record whole (no validity mask, no units): the
// text before and after the number, the starting number, the increment, how many labels repeat
// one value and the padding of the number to a fixed length.
//
// SetCounterSpec takes the record in; the preamble and postamble are edited as text and written
// back by GetCounterSpec in the record's own length-prefixed form (the counter frame's), every
// other byte of the record as it came. OK refuses, with the dialog left open and the focus on
// the edit: a preamble or postamble of more than 254 characters, a starting number or an
// increment below 0, a "Use Same Value" below 1 and a fixed length below 0 (a value typed and
// confirmed with Enter has not left its edit, so only OK can catch it).
//
// The caller's side: RunCounterSpecDialog(record) copies in, runs modally and copies back on OK.
#include "document/FCounter.h"
#include "platform/framework/FwModal.h"

#include <string>

class CFloatEdit;
class CFreeTextEdit;
class CIntEdit;
class FwUpDown;
class QRadioButton;

class CDlgCounterSpec : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdPreamble = 1121;
    static constexpr int IdPostamble = 1122;
    static constexpr int IdStart = 1123;
    static constexpr int IdIncrement = 1124;
    static constexpr int IdRepeat = 1125;
    static constexpr int IdPadNone = 1126;
    static constexpr int IdPadZero = 1127;
    static constexpr int IdPadSpace = 1128;
    static constexpr int IdFixedLength = 1129;
    static constexpr int IdFixedLengthSpin = 1130;
    static constexpr int IdStartSpin = 1131;
    static constexpr int IdIncrementSpin = 1119;
    static constexpr int IdRepeatSpin = 1120;
    static constexpr int32 kMaxTextChars = 254;
    static constexpr int32 kNumberChars = 12;

    explicit CDlgCounterSpec(QWidget* parent = nullptr);
    ~CDlgCounterSpec() override;

    void SetCounterSpec(const CounterSpec& spec);
    void GetCounterSpec(CounterSpec& out) const;

    bool OnInitDialog() override;
    void OnOK() override;
    // Any of the padding buttons clicked.
    void OnPaddingClicked();

    FwUpDown* UpDown(int editId) const;

private:
    CounterSpec record_;
    std::string preamble_;
    std::string postamble_;
    CFreeTextEdit* preambleEdit_ = nullptr;
    CFreeTextEdit* postambleEdit_ = nullptr;
    CFloatEdit* start_ = nullptr;
    CFloatEdit* increment_ = nullptr;
    CIntEdit* repeat_ = nullptr;
    CIntEdit* fixedLength_ = nullptr;
    FwUpDown* startSpin_ = nullptr;
    FwUpDown* incrementSpin_ = nullptr;
    FwUpDown* repeatSpin_ = nullptr;
    FwUpDown* fixedLengthSpin_ = nullptr;
    QRadioButton* padding_[3] = {};
};

// Runs "Counter Settings" on a copy of `spec`; on OK the edited record is written back.
// The answer (FwDialog::IdOk or IdCancel).
int RunCounterSpecDialog(CounterSpec& spec, QWidget* parent = nullptr);
