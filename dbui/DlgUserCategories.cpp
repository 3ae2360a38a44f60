#include "dbui/DlgUserCategories.h"

#include "dbui/DbDialogKit.h"

#include <QFormLayout>
#include <QVBoxLayout>

CDlgUserCategories::CDlgUserCategories(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Name User Categories"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (int i = 0; i < kCount; ++i) {
        edits_[i] = dbdlg::Make<QLineEdit>(this, IdFirstName + i);
        form->addRow(QString::number(i + 1) + QLatin1Char('.'), edits_[i]);
    }
    layout->addLayout(form);
    layout->addLayout(dbdlg::OkCancelRow(this));
}

bool CDlgUserCategories::OnInitDialog()
{
    for (int i = 0; i < kCount; ++i) dbdlg::SetText(edits_[i], names[i]);
    edits_[0]->setFocus(Qt::OtherFocusReason);
    edits_[0]->selectAll();
    return true;
}

void CDlgUserCategories::OnOK()
{
    for (int i = 0; i < kCount; ++i) names[i] = dbdlg::Text(edits_[i]);
    EndDialog(IdOk);
}
