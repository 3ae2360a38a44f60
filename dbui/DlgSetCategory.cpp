/*
 * Asks for a set of categories, with the boxes clear at each start. SetData supplies title and
 * names, OnInitDialog applies them and OnOK stores the checks for GetData, which gives zeros until
 * then.
 */
#include "dbui/DlgSetCategory.h"

#include "controls/DbDialogKit.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <cstring>

CDlgSetCategory::CDlgSetCategory(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Set Category"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dbdlg::CategoryBoxes(this, boxes_));
    layout->addLayout(dbdlg::OkCancelRow(this));
}

void CDlgSetCategory::SetData(const std::string& caption, const char (*names)[kDbNameSize])
{
    caption_ = caption.substr(0, 255);
    std::memcpy(names_, names, sizeof names_);
    for (auto& n : names_) n[kDbNameSize - 1] = 0;
}

void CDlgSetCategory::GetData(int32 values[15]) const { std::memcpy(values, values_, sizeof values_); }

bool CDlgSetCategory::OnInitDialog()
{
    if (!caption_.empty()) setWindowTitle(plat::FromCp1252(caption_));
    dbdlg::NameCategoryBoxes(boxes_, names_);
    for (QCheckBox* b : boxes_) b->setChecked(false);
    return true;
}

void CDlgSetCategory::OnOK()
{
    values_[0] = 0;
    // Box i belongs to element i + 1: checking only the third box sets values_[3].
    for (int i = 0; i < kDbCategoryCount; ++i) values_[i + 1] = boxes_[i]->isChecked() ? 1 : 0;
    EndDialog(IdOk);
}
