/*
 * Offers two presort kinds as radio buttons and keeps the choice as an index from 0, which OK
 * alone takes over from the buttons.
 */
#include "dbui/DlgBulkMailSort.h"

#include "controls/DbDialogKit.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgBulkMailSort::CDlgBulkMailSort(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Bulk Mail Sorting"));
    auto* layout = new QVBoxLayout(this);
    radios_[0] = dbdlg::Make<QRadioButton>(this, IdFirstClass, "First Class Bulk Mail Presort");
    radios_[1] = dbdlg::Make<QRadioButton>(this, IdStandard, "Standart Mail (A) Presort");
    auto* group = new QButtonGroup(this);
    for (QRadioButton* r : radios_) {
        group->addButton(r);
        layout->addWidget(r);
    }
    layout->addLayout(dbdlg::OkCancelRow(this));
}

bool CDlgBulkMailSort::OnInitDialog()
{
    // An index outside the two buttons selects none: SetKind(3) gives index 2, and OK without a
    // choice then stores -1, read back as kind 0.
    if (index_ >= 0 && index_ < 2) radios_[index_]->setChecked(true);
    return true;
}

void CDlgBulkMailSort::OnOK()
{
    index_ = radios_[0]->isChecked() ? 0 : radios_[1]->isChecked() ? 1 : -1;
    EndDialog(IdOk);
}
