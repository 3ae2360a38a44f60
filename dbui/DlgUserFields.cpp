#include "dbui/DlgUserFields.h"

#include "dbui/DbDialogKit.h"

#include <QFormLayout>
#include <QVBoxLayout>

CDlgUserFields::CDlgUserFields(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Name User Fields"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (int i = 0; i < kCount; ++i) {
        edits_[i] = dbdlg::Make<QLineEdit>(this, IdFirstName + i);
        form->addRow(QStringLiteral("User Field %1").arg(i + 1), edits_[i]);
    }
    layout->addLayout(form);
    layout->addLayout(dbdlg::OkCancelRow(this));
}

bool CDlgUserFields::OnInitDialog()
{
    for (int i = 0; i < kCount; ++i) dbdlg::SetText(edits_[i], names[i]);
    edits_[0]->setFocus(Qt::OtherFocusReason);
    edits_[0]->selectAll();
    return true;
}

void CDlgUserFields::OnOK()
{
    // A name over 31 characters is refused and the dialog stays open.
    for (QLineEdit* e : edits_)
        if (!dbdlg::CheckMaxChars(e, kMaxNameChars)) return;
    for (int i = 0; i < kCount; ++i) names[i] = dbdlg::Text(edits_[i]);
    EndDialog(IdOk);
}
