/*
 * Builds a dialog from rows that tie a control to a field of the caller's record, and moves values
 * between the two through the mask model. The rows keep the addresses of those fields, so the
 * record must stay in place while the dialog lives. Opening fills the controls from the record;
 * typing, spinning, box clicks and unit changes write back at once and then call OnValuesChanged.
 * The mask word is written only when OK succeeds, so until then it still holds the entry mask.
 */
#include "dialogs/AttributeDialog.h"

#include "document/LabelStock.h"
#include "platform/framework/FwCheckBox.h"
#include "platform/framework/FwDataExchange.h"
#include "platform/framework/FwUpDown.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

void CAttributeEdit::SetLimits(double minimum, double maximum, double step)
{
    // The number edit sets its limits only together with a value and a text.
    const QString text = this->text();
    // Init replaces the text, and setText clears Qt's modified flag, so both are saved first and
    // the flag is restored last; otherwise typed text would no longer count as unread.
    const bool modified = isModified();
    const double value = Value();
    Init(value, minimum, maximum, step, MaxLength(), 0.0);
    setText(text);
    setModified(modified);
}

// Text of spaces alone counts as empty, the same test EditChanged applies before it reads a
// number.
bool CAttributeEdit::Empty() const { return Text().find_first_not_of(' ') == std::string::npos; }

// ---------------------------------------------------------------------------------------------

CAttributeDialog::CAttributeDialog(const char* title, QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QString::fromLatin1(title));
    layout_ = new QVBoxLayout(this);
    grid_ = new QGridLayout;
    boxLayout_ = new QVBoxLayout;
    layout_->addLayout(grid_);
    layout_->addLayout(boxLayout_);
}

void CAttributeDialog::AddEdit(const char* caption, const AttributeEditSpec& spec, double& field)
{
    auto* edit = new CAttributeEdit(this);
    edit->SetControlId(spec.id);
    FwSetControlId(edit, spec.id);
    auto* upDown = new FwUpDown(this);
    upDown->SetBuddy(edit);
    // The up-down holds no value of its own: resting at 1 in a range of 0 to 2 leaves room for a
    // step either way, and only the sign of the delta reaches the edit.
    upDown->SetRange(0, 2);
    upDown->SetPosition(1);
    upDown->SetDeltaHandler([this, edit](int32, int32 delta) {
        if (edit->Spin(delta > 0 ? 1 : -1)) TakeTypedEdits();
        return true; // the edit stepped itself
    });
    const int row = grid_->rowCount();
    grid_->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
    grid_->addWidget(edit, row, 1);
    grid_->addWidget(upDown, row, 2);
    edits_.push_back({spec, &field, edit, upDown});
}

void CAttributeDialog::AddBox(const char* caption, const AttributeBoxSpec& spec, int32& field, bool threeState)
{
    auto* box = new FwCheckBox(QString::fromLatin1(caption), threeState, this);
    FwSetControlId(box, spec.id);
    // Captures the id rather than a pointer to the row, since adding further boxes can move the
    // elements of boxes_.
    connect(box, &QAbstractButton::clicked, this, [this, id = spec.id] { OnBoxClicked(id); });
    boxLayout_->addWidget(box);
    boxes_.push_back({spec, &field, box});
}

void CAttributeDialog::AddUnits(const char* caption, int32 id, int16& unit, uint32& mask)
{
    units_ = new QComboBox(this);
    FwSetControlId(units_, id);
    unit_ = &unit;
    mask_ = &mask;
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromLatin1(caption), this));
    row->addWidget(units_, 1);
    layout_->addLayout(row);
    // Connected before the list is filled; the index changes raised while OnInitDialog fills it
    // are ignored because the model is not yet initialised.
    connect(units_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) { OnUnitChange(index); });
}

void CAttributeDialog::AddButtons()
{
    FwAddOkCancel(this, layout_);
}

const CAttributeDialog::EditRow* CAttributeDialog::FindEdit(int32 id) const
{
    for (const EditRow& row : edits_)
        if (row.spec.id == id) return &row;
    return nullptr;
}

const CAttributeDialog::BoxRow* CAttributeDialog::FindBox(int32 id) const
{
    for (const BoxRow& row : boxes_)
        if (row.spec.id == id) return &row;
    return nullptr;
}

CAttributeEdit* CAttributeDialog::Edit(int32 id) const
{
    const EditRow* row = FindEdit(id);
    return row ? row->edit : nullptr;
}

FwUpDown* CAttributeDialog::UpDown(int32 editId) const
{
    const EditRow* row = FindEdit(editId);
    return row ? row->upDown : nullptr;
}

FwCheckBox* CAttributeDialog::Box(int32 id) const
{
    const BoxRow* row = FindBox(id);
    return row ? row->box : nullptr;
}

void CAttributeDialog::SetEditEnabled(int32 id, bool on)
{
    if (const EditRow* row = FindEdit(id)) {
        row->edit->setEnabled(on);
        row->upDown->setEnabled(on);
    }
}

bool CAttributeDialog::OnInitDialog()
{
    model_.Open(mask_ ? *mask_ : 0, unit_ ? *unit_ : kUnitPoints);
    // Written back because Open replaces a unit outside the table with points.
    if (unit_) *unit_ = int16(model_.Unit());
    if (units_) {
        units_->clear();
        for (const UnitTableEntry& unit : UnitTable) units_->addItem(QString::fromLatin1(unit.longName));
        units_->setCurrentIndex(model_.Unit());
    }
    for (const EditRow& row : edits_) {
        const double minimum = row.spec.minimum;
        const double maximum = model_.Maximum(row.spec);
        const bool known = model_.Known(row.spec.bit);
        double shown = model_.ToShown(row.spec, *row.field);
        // A mixed field shows nothing; its edit spins from within its range.
        if (!known) shown = std::clamp(shown, minimum, maximum);
        row.edit->Init(shown, minimum, maximum, row.spec.step, kEditChars, 0.0);
        // Cleared after Init, which needs a number to set the limits and the starting value.
        if (!known) row.edit->clear();
        row.edit->setModified(false);
    }
    FwDataExchange dx(this, false);
    for (const BoxRow& row : boxes_) {
        if (model_.Known(row.spec.bit)) dx.Check(row.spec.id, *row.field);
        else row.box->SetValue(kCheckIndeterminate);
    }
    // Set once every control is filled; from here on box clicks and unit changes take effect.
    model_.SetInitialised(true);
    OnOpened();
    return true;
}

// Clearing the modified flag makes each typed text count once, so a repeated call without new
// typing changes nothing. An emptied edit also counts as taken, since its bit may have changed,
// and OnValuesChanged runs once for the whole pass.
void CAttributeDialog::TakeTypedEdits()
{
    bool taken = false;
    for (const EditRow& row : edits_) {
        const auto result = model_.EditChanged(row.spec, row.edit->isModified(), row.edit->Text(), *row.field);
        if (result == AttributeMaskModel::EditResult::Untouched) continue;
        row.edit->setModified(false);
        taken = true;
    }
    if (taken) OnValuesChanged();
}

void CAttributeDialog::OnEditChanged(int32 /*controlId*/) { TakeTypedEdits(); }

void CAttributeDialog::OnUnitChange(int index)
{
    if (!model_.Initialised()) return;
    // Text typed in the old unit and not yet read is read first, so nothing typed is lost.
    TakeTypedEdits();
    // Must follow TakeTypedEdits, which converts with the model's current unit: 2 typed at 72
    // points per unit has to be stored as 144 before the factor changes.
    if (!model_.ChangeUnit(index)) return;
    if (unit_) *unit_ = int16(index);
    model_.SetInitialised(false);
    for (const EditRow& row : edits_) {
        if (!row.spec.inUnit) continue;
        row.edit->SetLimits(row.spec.minimum, model_.Maximum(row.spec), row.spec.step);
        if (model_.RewritesOnUnitChange(row.spec, row.edit->Empty()))
            row.edit->SetValueEx(model_.ToShown(row.spec, *row.field), 0.0, false, false, true);
        // The rewritten text is not user input; left flagged, it would be read back and could
        // replace the exact stored points with a rounded number.
        row.edit->setModified(false);
    }
    model_.SetInitialised(true);
    OnValuesChanged();
}

void CAttributeDialog::OnBoxClicked(int32 id)
{
    const BoxRow* row = FindBox(id);
    if (!row || !model_.Initialised()) return;
    *row->field = row->box->Value();
    model_.BoxClicked(row->spec.bit, *row->field);
    OnBoxChanged(id);
    OnValuesChanged();
}

void CAttributeDialog::OnOK()
{
    TakeTypedEdits();
    FwDataExchange dx(this, true);
    for (const EditRow& row : edits_) {
        // Only edits to be applied are checked, so a mixed field left empty cannot block OK. The
        // number read here serves the range check alone; the record already holds the value in
        // points.
        if (!model_.Changed(row.spec.bit)) continue;
        double shown = 0;
        dx.Double(row.spec.id, shown);
        dx.DoubleRange(row.spec.id, shown, row.spec.minimum, model_.Maximum(row.spec));
    }
    // A refused number leaves the dialog open with the mask word unwritten.
    if (!dx.Ok()) return;
    for (const BoxRow& row : boxes_) dx.Check(row.spec.id, *row.field);
    if (mask_) *mask_ = model_.Mask();
    EndDialog(IdOk);
}
