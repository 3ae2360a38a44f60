/*
 * Takes a search text and drives SearchAllFieldsStep of the current CDBDocument, once per click in
 * OnSearch or as the closing action in OnOK. Both go through TakeText first, which copies the edit
 * into text_, the string GetText passes on. Finish unregisters the dialog from
 * SearchAllFieldsDialog and is called from OnOK, OnCancel and the destructor.
 */
#include "dbui/DlgSearchAllFields.h"

#include "database/OpenDatabaseList.h"
#include "dbui/DBDocument.h"
#include "controls/DbDialogKit.h"
#include "platform/SlotText.h"

#include <QVBoxLayout>

QPointer<CDlgSearchAllFields> SearchAllFieldsDialog;

CDlgSearchAllFields::CDlgSearchAllFields(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Search All Fields"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    edit_ = dbdlg::Make<QLineEdit>(this, IdText);
    layout->addWidget(edit_);
    auto* row = dbdlg::OkCancelRow(this, "Search All");
    row->insertWidget(1, dbdlg::Button(this, IdSearch, "Search", [this] { OnSearch(); }));
    layout->addLayout(row);
}

CDlgSearchAllFields::~CDlgSearchAllFields() { Finish(); }

void CDlgSearchAllFields::Finish()
{
    // Lets the work below happen once: after the first call the pointer no longer names this
    // dialog, so the destructor's call ends here.
    if (SearchAllFieldsDialog != this) return;
    SearchAllFieldsDialog = nullptr;
    if (auto* doc = dynamic_cast<CDBDocument*>(GetCurrentDatabase())) doc->UpdateToolBarCombos(0);
}

void CDlgSearchAllFields::SetText(const DbFileHeader& block)
{
    text_ = std::string(plat::SlotText(block.searchAllText));
    if (edit_) dbdlg::SetText(edit_, text_);
}

void CDlgSearchAllFields::GetText(DbFileHeader& block) const
{
    plat::SetSlotText(block.searchAllText, sizeof block.searchAllText, text_.substr(0, kMaxTextChars));
}

bool CDlgSearchAllFields::OnInitDialog()
{
    dbdlg::SetText(edit_, text_);
    return true;
}

bool CDlgSearchAllFields::TakeText()
{
    if (!dbdlg::CheckMaxChars(edit_, kMaxTextChars)) return false;
    text_ = dbdlg::Text(edit_);
    return true;
}

void CDlgSearchAllFields::OnSearch()
{
    // Set before the step, so that code reached from it can already ask Kind().
    kind_ = 1;
    if (!TakeText()) return;
    if (auto* doc = dynamic_cast<CDBDocument*>(GetCurrentDatabase())) doc->SearchAllFieldsStep(1, false);
}

void CDlgSearchAllFields::OnOK()
{
    kind_ = 2;
    if (!TakeText()) return;
    // The step may end with this dialog deleted. The guarded pointer is then null, and no member
    // may be touched any more.
    QPointer<CDlgSearchAllFields> self(this);
    if (auto* doc = dynamic_cast<CDBDocument*>(GetCurrentDatabase())) doc->SearchAllFieldsStep(3, false);
    if (!self) return;
    Finish();
    // EndDialog hides the dialog before it closes, so the close is not refused and
    // WA_DeleteOnClose deletes it (see CDlgFindOne::OnOK).
    EndDialog(IdOk);
}

void CDlgSearchAllFields::OnCancel()
{
    Finish();
    EndDialog(IdCancel);
}
