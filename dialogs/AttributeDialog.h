#pragma once
// CAttributeDialog, the base of the attribute dialogs: it builds a dialog from rows of
// number edits and check boxes bound to the fields of the dialog's value record, and runs the
// rules of AttributeMaskModel over them. A derived dialog holds the record and, in its
// constructor, adds its rows in order (AddEdit, AddBox, AddUnits, AddButtons); it may add
// enabling rules in OnOpened and OnBoxChanged. It never touches frames: the caller fills the
// record from the selection, runs the dialog (RunAttributeDialog) and, after OK, applies the
// fields whose bits are set in the record's mask word.
//
// Values reach the record only through the edit rule, in points: data exchange binds the
// controls by id and carries the check boxes (0, 1, 2), never the edit texts, which are shown
// in the chosen unit. Opening shows every known field and empties (or sets indeterminate) every
// mixed one. OK reads what is still unread, refuses a number outside its edit's range (the
// message names the limits in the shown unit, the focus returns to the edit, the dialog stays
// open), exchanges the check boxes into the record and writes the mask word.
#include "controls/FilteredEdit.h"
#include "controls/NumberEdits.h"
#include "dialogs/AttributeMaskModel.h"
#include "platform/framework/FwModal.h"

#include <vector>

class FwCheckBox;
class FwUpDown;
class QComboBox;
class QGridLayout;
class QVBoxLayout;

// The number edit of the attribute dialogs. Leaving it keeps what was typed, also a number
// beyond its limits: OK refuses such a number with a message instead, so nothing is changed
// behind the user's back and what the edit shows is what is applied.
class CAttributeEdit : public CFloatEdit {
public:
    using CFloatEdit::CFloatEdit;

    bool Validate() override { return true; }
    // New limits and step; the text and the modify flag stay as they are.
    void SetLimits(double minimum, double maximum, double step);
    bool Empty() const;
};

class CAttributeDialog : public FwDialog, public FilteredEditOwner {
    Q_OBJECT
public:
    static constexpr int32 kEditChars = 10;

    bool OnInitDialog() override;
    void OnOK() override;
    // "Pml Edit Changed": a number edit's text changed.
    void OnEditChanged(int32 controlId) override;
    // The units combo's new selection.
    void OnUnitChange(int index);
    // A check box was clicked (it already shows its new state).
    void OnBoxClicked(int32 id);

    const AttributeMaskModel& Model() const { return model_; }
    CAttributeEdit* Edit(int32 id) const;
    FwUpDown* UpDown(int32 editId) const;
    FwCheckBox* Box(int32 id) const;
    QComboBox* Units() const { return units_; }

protected:
    CAttributeDialog(const char* title, QWidget* parent);

    void AddEdit(const char* caption, const AttributeEditSpec& spec, double& field);
    void AddBox(const char* caption, const AttributeBoxSpec& spec, int32& field, bool threeState = true);
    // The units combo, bound to the record's unit and mask word.
    void AddUnits(const char* caption, int32 id, int16& unit, uint32& mask);
    void AddButtons();
    // An edit together with its up-down.
    void SetEditEnabled(int32 id, bool on);
    // The record's mask word, for a dialog without a units combo (AddUnits binds it otherwise).
    void BindMask(uint32& mask) { mask_ = &mask; }
    // A control that is not a row of this base (a list, a colour box, a radio button, a number
    // box) chose a value for its field: the field is to be applied.
    void MarkChanged(uint32 bit) { model_.MarkChanged(bit); }

    // After opening, and after each box click once the bit rule has run.
    virtual void OnOpened() {}
    virtual void OnBoxChanged(int32 /*id*/) {}
    // After any value reached the record (an edit read, a box clicked, a new unit): where a
    // dialog's sample pane redraws.
    virtual void OnValuesChanged() {}

private:
    struct EditRow {
        AttributeEditSpec spec;
        double* field;
        CAttributeEdit* edit;
        FwUpDown* upDown;
    };
    struct BoxRow {
        AttributeBoxSpec spec;
        int32* field;
        FwCheckBox* box;
    };

    // The edit rule over every edit of the dialog, in order.
    void TakeTypedEdits();
    const EditRow* FindEdit(int32 id) const;
    const BoxRow* FindBox(int32 id) const;

    AttributeMaskModel model_;
    std::vector<EditRow> edits_;
    std::vector<BoxRow> boxes_;
    QComboBox* units_ = nullptr;
    int16* unit_ = nullptr;
    uint32* mask_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QVBoxLayout* boxLayout_ = nullptr;
};

// The caller's side of every attribute dialog: copies the filled record in, runs the dialog
// modally and, on OK, copies the record back, mask word included. Cancel leaves it untouched.
template <class Dialog, class Values> int RunAttributeDialog(Dialog& dialog, Values& values)
{
    dialog.values = values;
    const int result = dialog.DoModal();
    if (result == FwDialog::IdOk) values = dialog.values;
    return result;
}
