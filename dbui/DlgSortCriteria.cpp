/*
 * Edits a five-element sort record through three field combos and two radio buttons. SetData
 * copies the record in, OnInitDialog shows it, OnOK writes back elements 0 to 2 and 4, and GetData
 * copies it out. Element 3 has no control here and passes through.
 */
#include "dbui/DlgSortCriteria.h"

#include "database/DatabaseFieldTable.h"
#include "controls/DbDialogKit.h"

#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int32 kSortableList = 2;
}

CDlgSortCriteria::CDlgSortCriteria(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Sorting Criteria"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* labels[3] = {"First :", "Second :", "Third :"};
    const int ids[3] = {IdFirst, IdSecond, IdThird};
    for (int i = 0; i < 3; ++i) {
        combos_[i] = dbdlg::Make<QComboBox>(this, ids[i]);
        form->addRow(QString::fromLatin1(labels[i]), combos_[i]);
    }
    layout->addLayout(form);
    // The two buttons share a parent, so Qt keeps them exclusive and OnInitDialog needs to check
    // just one.
    ascending_ = dbdlg::Make<QRadioButton>(this, IdAscending, "Ascending Order");
    descending_ = dbdlg::Make<QRadioButton>(this, IdDescending, "Descending Order");
    layout->addWidget(ascending_);
    layout->addWidget(descending_);
    layout->addLayout(dbdlg::OkCancelRow(this));
}

void CDlgSortCriteria::SetData(const int32 spec[5])
{
    for (int i = 0; i < 5; ++i) spec_[i] = spec[i];
}

void CDlgSortCriteria::GetData(int32 spec[5]) const
{
    for (int i = 0; i < 5; ++i) spec[i] = spec_[i];
}

bool CDlgSortCriteria::OnInitDialog()
{
    for (int i = 0; i < 3; ++i) {
        combos_[i]->clear();
        // "None" takes index 0 and shifts the fields by one, so a combo index equals the field's
        // position in the list, which counts from 1. Neither direction needs a correction.
        combos_[i]->addItem(QStringLiteral("None"), -1);
        dbdlg::FillFieldCombo(combos_[i], kSortableList);
        // "None" (position 0) for -1 and for a field the list does not hold.
        combos_[i]->setCurrentIndex(spec_[i] == -1 ? 0 : GetFieldListPosition(spec_[i], kSortableList));
    }
    (spec_[4] ? descending_ : ascending_)->setChecked(true);
    return true;
}

void CDlgSortCriteria::OnOK()
{
    for (int i = 0; i < 3; ++i) {
        const int index = combos_[i]->currentIndex();
        // Both "None" (0) and no selection (-1) are stored as -1; index 3 gives the third field of
        // the list.
        spec_[i] = index <= 0 ? -1 : GetFieldIdInList(index, kSortableList);
    }
    spec_[4] = descending_->isChecked() ? 1 : 0;
    EndDialog(IdOk);
}
