#include "dialogs/CounterDialog.h"

#include "controls/NumberEdits.h"
#include "dialogs/FreeTextEdit.h"
#include "platform/framework/FwDataExchange.h"
#include "platform/framework/FwUpDown.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cfloat>

namespace {

constexpr int32 kFixedSpinMinimum = 1;
constexpr int32 kFixedSpinMaximum = 12;
constexpr int32 kFixedSpinPosition = 4;

QLabel* Label(QWidget* parent, const char* text) { return new QLabel(QString::fromLatin1(text), parent); }

template <class Edit> Edit* NewEdit(QWidget* parent, int id)
{
    auto* edit = new Edit(parent);
    edit->SetControlId(id);
    FwSetControlId(edit, id);
    return edit;
}

// A spin button that steps its number edit by the edit's step within the edit's limits.
template <class Edit> FwUpDown* NewSpin(QWidget* parent, int id, Edit* edit)
{
    auto* spin = new FwUpDown(parent);
    FwSetControlId(spin, id);
    spin->SetBuddy(edit);
    spin->SetDeltaHandler([edit](int32, int32 delta) {
        edit->Spin(delta > 0 ? 1 : -1);
        return true; // the edit shows the value; the up-down's own position is not used
    });
    return spin;
}

// The length check of a text edit at OK: more than `limit` characters are refused, never cut.
void ExchangeText(FwDataExchange& dx, const CFreeTextEdit* edit, int id, std::string& text, int32 limit)
{
    if (!dx.Ok()) return;
    const std::string typed = edit->Text();
    if (typed.size() > size_t(limit)) {
        dx.Fail(id, "Please enter no more than " + std::to_string(limit) + " characters.");
        return;
    }
    text = typed;
}

// A number of the record that has no upper limit: below 0 it is refused.
void ExchangeNotNegative(FwDataExchange& dx, int id, double& value)
{
    double typed = 0.0;
    dx.Double(id, typed, 0);
    if (dx.Ok() && !(typed >= 0.0)) dx.Fail(id, "Please enter a number of 0 or more.");
    if (dx.Ok()) value = typed;
}

void ExchangeCount(FwDataExchange& dx, int id, int32& value, int32 minimum)
{
    int32 typed = 0;
    dx.Int(id, typed);
    dx.IntRange(id, typed, minimum, INT32_MAX);
    if (dx.Ok()) value = typed;
}

} // namespace

CDlgCounterSpec::CDlgCounterSpec(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Counter Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    preambleEdit_ = NewEdit<CFreeTextEdit>(this, IdPreamble);
    postambleEdit_ = NewEdit<CFreeTextEdit>(this, IdPostamble);
    start_ = NewEdit<CFloatEdit>(this, IdStart);
    increment_ = NewEdit<CFloatEdit>(this, IdIncrement);
    repeat_ = NewEdit<CIntEdit>(this, IdRepeat);
    fixedLength_ = NewEdit<CIntEdit>(this, IdFixedLength);
    startSpin_ = NewSpin(this, IdStartSpin, start_);
    incrementSpin_ = NewSpin(this, IdIncrementSpin, increment_);
    repeatSpin_ = NewSpin(this, IdRepeatSpin, repeat_);
    fixedLengthSpin_ = NewSpin(this, IdFixedLengthSpin, fixedLength_);

    grid->addWidget(Label(this, "Preamble :"), 0, 0);
    grid->addWidget(preambleEdit_, 0, 1, 1, 3);
    grid->addWidget(Label(this, "Postamble :"), 1, 0);
    grid->addWidget(postambleEdit_, 1, 1, 1, 3);
    grid->addWidget(Label(this, "Starting Number :"), 2, 0);
    grid->addWidget(start_, 2, 1);
    grid->addWidget(startSpin_, 2, 2);
    grid->addWidget(Label(this, "Increment by :"), 3, 0);
    grid->addWidget(increment_, 3, 1);
    grid->addWidget(incrementSpin_, 3, 2);
    grid->addWidget(Label(this, "Use Same Value :"), 4, 0);
    grid->addWidget(repeat_, 4, 1);
    grid->addWidget(repeatSpin_, 4, 2);
    grid->addWidget(Label(this, "times"), 4, 3);
    layout->addLayout(grid);

    auto* group = new QGroupBox(QStringLiteral("Padding options"), this);
    auto* groupLayout = new QGridLayout(group);
    const char* names[3] = {"None", "Zero", "Space"};
    for (int i = 0; i < 3; ++i) {
        padding_[i] = new QRadioButton(QString::fromLatin1(names[i]), group);
        FwSetControlId(padding_[i], IdPadNone + i);
        groupLayout->addWidget(padding_[i], 0, i);
        connect(padding_[i], &QRadioButton::clicked, this, [this] { OnPaddingClicked(); });
    }
    groupLayout->addWidget(Label(group, "Fixed Length With"), 1, 0);
    fixedLength_->setParent(group);
    fixedLengthSpin_->setParent(group);
    groupLayout->addWidget(fixedLength_, 1, 1);
    groupLayout->addWidget(fixedLengthSpin_, 1, 2);
    layout->addWidget(group);
    FwAddOkCancel(this, layout);
}

CDlgCounterSpec::~CDlgCounterSpec() = default;

void CDlgCounterSpec::SetCounterSpec(const CounterSpec& spec)
{
    record_ = spec;
    preamble_ = CounterFieldText(spec.preamble);
    postamble_ = CounterFieldText(spec.postamble);
}

void CDlgCounterSpec::GetCounterSpec(CounterSpec& out) const
{
    out = record_;
    // OK let no text longer than 254 characters through, so both fit their fields.
    SetCounterFieldText(out.postamble, postamble_);
    SetCounterFieldText(out.preamble, preamble_);
}

FwUpDown* CDlgCounterSpec::UpDown(int editId) const
{
    switch (editId) {
    case IdStart: return startSpin_;
    case IdIncrement: return incrementSpin_;
    case IdRepeat: return repeatSpin_;
    case IdFixedLength: return fixedLengthSpin_;
    default: return nullptr;
    }
}

bool CDlgCounterSpec::OnInitDialog()
{
    preambleEdit_->Setup(preamble_, kMaxTextChars, std::string(), nullptr);
    postambleEdit_->Setup(postamble_, kMaxTextChars, std::string(), nullptr);
    fixedLengthSpin_->SetRange(kFixedSpinMinimum, kFixedSpinMaximum);
    fixedLengthSpin_->SetPosition(kFixedSpinPosition);
    for (CFloatEdit* edit : {start_, increment_}) edit->SetFormat("%.0lf");
    start_->Init(record_.start, 0.0, DBL_MAX, 1.0, kNumberChars, 0.0);
    increment_->Init(record_.increment, 0.0, DBL_MAX, 1.0, kNumberChars, 0.0);
    repeat_->Init(record_.repeat, 1, INT32_MAX, 1, kNumberChars, 0);
    fixedLength_->Init(record_.fixedLength, 0, INT32_MAX, 1, kNumberChars, 0);
    FwDataExchange dx(this, false);
    int32 padding = record_.padding;
    dx.Radio(IdPadNone, padding);
    OnPaddingClicked();
    return true;
}

void CDlgCounterSpec::OnPaddingClicked()
{
    const bool fixed = !padding_[0]->isChecked();
    fixedLength_->setEnabled(fixed);
    fixedLengthSpin_->setEnabled(fixed);
}

void CDlgCounterSpec::OnOK()
{
    FwDataExchange dx(this, true);
    std::string preamble = preamble_;
    std::string postamble = postamble_;
    ExchangeText(dx, preambleEdit_, IdPreamble, preamble, kMaxTextChars);
    ExchangeText(dx, postambleEdit_, IdPostamble, postamble, kMaxTextChars);
    CounterSpec edited = record_;
    ExchangeNotNegative(dx, IdStart, edited.start);
    ExchangeNotNegative(dx, IdIncrement, edited.increment);
    // A repeat of 0 would leave the counter nothing to divide by.
    ExchangeCount(dx, IdRepeat, edited.repeat, 1);
    // A disabled fixed length (no padding) is not used, so it is kept as it is.
    if (fixedLength_->isEnabled()) ExchangeCount(dx, IdFixedLength, edited.fixedLength, 0);
    int32 padding = -1;
    dx.Radio(IdPadNone, padding);
    if (!dx.Ok()) return;
    // No button checked (a value from a file that none shows): the padding stays as it was.
    if (padding >= 0) edited.padding = padding;
    record_ = edited;
    preamble_ = preamble;
    postamble_ = postamble;
    EndDialog(IdOk);
}

int RunCounterSpecDialog(CounterSpec& spec, QWidget* parent)
{
    CDlgCounterSpec dialog(parent);
    dialog.SetCounterSpec(spec);
    const int result = dialog.DoModal();
    if (result == FwDialog::IdOk) dialog.GetCounterSpec(spec);
    return result;
}
