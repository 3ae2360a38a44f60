/*
 * Edits a category view kept in values_. SetData fills it, OnInitDialog shows it, TakeValues reads
 * the controls back into it and EnableBoxes sets the state of the category boxes from its first
 * element. OnOK takes the values a last time for GetData.
 */
#include "dbui/DlgSelCategories.h"

#include "controls/DbDialogKit.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <cstring>

CDlgSelCategories::CDlgSelCategories(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Categories to View"));
    auto* layout = new QVBoxLayout(this);
    viewAll_ = dbdlg::Make<QCheckBox>(this, IdViewAll, "View All Categories");
    layout->addWidget(viewAll_);
    layout->addLayout(dbdlg::CategoryBoxes(this, boxes_));
    layout->addLayout(dbdlg::OkCancelRow(this));
    // setChecked does not emit clicked, so OnInitDialog does not set this off. TakeValues must run
    // first because EnableBoxes reads values_[0].
    connect(viewAll_, &QCheckBox::clicked, this, [this] {
        TakeValues();
        EnableBoxes();
    });
}

void CDlgSelCategories::SetData(const char (*names)[kDbNameSize], const int32 values[15])
{
    std::memcpy(names_, names, sizeof names_);
    // Ends a name that fills its whole slot.
    for (auto& n : names_) n[kDbNameSize - 1] = 0;
    std::memcpy(values_, values, sizeof values_);
}

void CDlgSelCategories::GetData(int32 values[15]) const { std::memcpy(values, values_, sizeof values_); }

bool CDlgSelCategories::OnInitDialog()
{
    dbdlg::NameCategoryBoxes(boxes_, names_);
    viewAll_->setChecked(values_[0] != 0);
    for (int i = 0; i < kDbCategoryCount; ++i) boxes_[i]->setChecked(values_[i + 1] != 0);
    EnableBoxes();
    return true;
}

void CDlgSelCategories::TakeValues()
{
    values_[0] = viewAll_->isChecked() ? 1 : 0;
    // Disabled boxes are read too, so their checks survive while all categories are viewed.
    for (int i = 0; i < kDbCategoryCount; ++i) values_[i + 1] = boxes_[i]->isChecked() ? 1 : 0;
}

void CDlgSelCategories::EnableBoxes()
{
    for (QCheckBox* b : boxes_) b->setEnabled(values_[0] == 0);
}

void CDlgSelCategories::OnOK()
{
    TakeValues();
    EndDialog(IdOk);
}
