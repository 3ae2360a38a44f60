/*
 * Lets the user choose a field, an operator and a value for a query. SetQuery copies the three
 * from a header block into members, OnInitDialog shows them, OnOK reads the controls back and
 * GetQuery writes the members to a block. Without an accepted OK the members stay as SetQuery left
 * them.
 */
#include "dbui/DlgQuery.h"

#include "database/DatabaseFieldTable.h"
#include "database/RecordTests.h"
#include "controls/DbDialogKit.h"
#include "platform/SlotText.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace {
constexpr int32 kTextFieldList = 1;
// The combo index is stored as the operator number, so the order here must agree with
// kQueryIsBlank, kQueryIsNotBlank and the numbers held in header blocks.
const char* const kOperators[] = {"Starts With",   "Ends With",     "Contains",
                                  "Does Not Contain", "Is Greater Than", "Is Less Than",
                                  "Length Equals", "Length does not Equal", "Length is Greater Than",
                                  "Length is Less Than", "Is Blank", "Is not Blank"};
} // namespace

CDlgQuery::CDlgQuery(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Query"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    fields_ = dbdlg::Make<QComboBox>(this, IdField);
    operators_ = dbdlg::Make<QComboBox>(this, IdOperator);
    edit_ = dbdlg::Make<QLineEdit>(this, IdValue);
    form->addRow(QStringLiteral("Field :"), fields_);
    form->addRow(QStringLiteral("Operator :"), operators_);
    form->addRow(QStringLiteral("Value :"), edit_);
    layout->addLayout(form);
    layout->addLayout(dbdlg::OkCancelRow(this));
}

void CDlgQuery::SetQuery(const DbFileHeader& block)
{
    field_ = block.queryField;
    operator_ = block.queryOperator;
    value_ = std::string(plat::SlotText(block.queryText));
}

void CDlgQuery::GetQuery(DbFileHeader& block) const
{
    block.queryField = field_;
    block.queryOperator = operator_;
    plat::SetSlotText(block.queryText, sizeof block.queryText, value_);
}

bool CDlgQuery::OnInitDialog()
{
    dbdlg::FillFieldCombo(fields_, kTextFieldList);
    for (const char* op : kOperators) operators_->addItem(QString::fromLatin1(op));
    // List positions count from 1, combo indexes from 0. Position 0, for a field the list does not
    // hold, becomes -1 and selects nothing.
    fields_->setCurrentIndex(GetFieldListPosition(field_, kTextFieldList) - 1);
    operators_->setCurrentIndex(operator_ >= 0 && operator_ <= kQueryIsNotBlank ? operator_ : -1);
    dbdlg::SetText(edit_, value_);
    // Only a choice of the user enables or disables the value: "Is Blank" and "Is not Blank"
    // need none.
    connect(operators_, &QComboBox::currentIndexChanged, this,
            [this](int index) { edit_->setEnabled(index >= 0 && index < kQueryIsBlank); });
    return true;
}

void CDlgQuery::OnOK()
{
    // Tested before any member is written, so a refused value leaves the earlier query whole and
    // the dialog open.
    if (!dbdlg::CheckMaxChars(edit_, kMaxValueChars)) return;
    const int index = fields_->currentIndex();
    // The reverse of OnInitDialog: index 0 asks for position 1, and no selection is stored as
    // field 0.
    field_ = index < 0 ? 0 : GetFieldIdInList(index + 1, kTextFieldList);
    operator_ = operators_->currentIndex();
    value_ = dbdlg::Text(edit_);
    EndDialog(IdOk);
}
