/*
 * Collects a field, an operation and up to two texts; the operation itself is not carried out
 * here, and the caller reads the result through GetChoice. The choice lives in one static object
 * shared by all instances, updated as the combos change and again at OK, so the next dialog starts
 * from it. The two combos restrict each other: the image field allows only Clear, and it is listed
 * only while Clear is chosen. Each handler therefore edits the other combo with that combo's
 * signals blocked and stores the resulting choice itself.
 */
#include "dbui/DlgDBTools.h"

#include "database/DatabaseFieldTable.h"
#include "controls/DbDialogKit.h"

#include <QGridLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int32 kEntryOrderList = 4;
// The position in this table is the operation number: it serves as combo index, as
// Choice::operation and as the constants below, so the order must stay in step with them.
const char* const kOperations[] = {"Clear", "Trim Spaces", "Set Value", "Find/Replace"};
constexpr int32 kClear = 0;
constexpr int32 kSetValue = 2;
constexpr int32 kFindReplace = 3;

// The grid: the field combo over columns 0-1, the operation combo in column 2; each label in
// column 0 with its edit from column 1, to the end of the field combo or of the operation combo.
constexpr int kEditColumn = 1;

} // namespace

CDlgDBTools::Choice& CDlgDBTools::LastChoice()
{
    static Choice last;
    return last;
}

CDlgDBTools::CDlgDBTools(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Fields Operations"));
    auto* layout = new QVBoxLayout(this);
    grid_ = new QGridLayout;
    fields_ = dbdlg::Make<QComboBox>(this, IdField);
    operations_ = dbdlg::Make<QComboBox>(this, IdOperation);
    grid_->addWidget(fields_, 0, 0, 1, 2);
    grid_->addWidget(operations_, 0, 2);
    const int labelIds[2] = {IdLabel1, IdLabel2};
    const int editIds[2] = {IdEdit1, IdEdit2};
    for (int i = 0; i < 2; ++i) {
        labels_[i] = dbdlg::Make<QLabel>(this, labelIds[i]);
        edits_[i] = dbdlg::Make<QLineEdit>(this, editIds[i]);
        grid_->addWidget(labels_[i], i + 1, 0);
        grid_->addWidget(edits_[i], i + 1, kEditColumn);
    }
    grid_->setColumnStretch(1, 1);
    grid_->setColumnStretch(2, 1);
    layout->addLayout(grid_);
    layout->addStretch(1);
    layout->addLayout(dbdlg::OkCancelRow(this, "Make"));
    connect(fields_, &QComboBox::currentIndexChanged, this, [this] { FieldChanged(); });
    connect(operations_, &QComboBox::currentIndexChanged, this, [this] { OperationChanged(); });
}

int CDlgDBTools::FieldIndexOf(int32 fieldId) const { return fields_->findData(fieldId); }

bool CDlgDBTools::OnInitDialog()
{
    {
        const QSignalBlocker a(fields_);
        const QSignalBlocker b(operations_);
        dbdlg::FillFieldCombo(fields_, kEntryOrderList);
        operations_->clear();
        for (const char* op : kOperations) operations_->addItem(QString::fromLatin1(op));
        const Choice& last = LastChoice();
        // findData gives -1 for a field that is not in the combo, and the first entry is then
        // selected.
        fields_->setCurrentIndex(std::max(0, FieldIndexOf(last.fieldId)));
        operations_->setCurrentIndex(last.operation >= 0 && last.operation <= kFindReplace ? last.operation : 0);
    }
    SetLayout();
    // The remembered texts must be in the edits before OperationChanged runs, since its TakeValues
    // copies the edits back into LastChoice and would otherwise replace those texts with empty
    // ones.
    ShowValues();
    started_ = true;
    OperationChanged();
    FieldChanged();
    return true;
}

void CDlgDBTools::TakeValues()
{
    Choice& last = LastChoice();
    last.operation = std::max(0, operations_->currentIndex());
    const int f = fields_->currentIndex();
    if (f >= 0) last.fieldId = fields_->itemData(f).toInt();
    // Hidden edits are read as well, so a text typed for Find/Replace survives a switch to Clear
    // and back.
    last.text = dbdlg::Text(edits_[0]).substr(0, 255);
    last.replacement = dbdlg::Text(edits_[1]).substr(0, 255);
}

void CDlgDBTools::ShowValues()
{
    dbdlg::SetText(edits_[0], LastChoice().text);
    dbdlg::SetText(edits_[1], LastChoice().replacement);
}

void CDlgDBTools::SetLayout()
{
    const int op = operations_->currentIndex();
    const bool first = op == kSetValue || op == kFindReplace;
    const bool second = op == kFindReplace;
    labels_[0]->setVisible(first);
    edits_[0]->setVisible(first);
    labels_[1]->setVisible(second);
    edits_[1]->setVisible(second);
    if (op == kSetValue) labels_[0]->setText(QStringLiteral("Value:"));
    if (op == kFindReplace) {
        labels_[0]->setText(QStringLiteral("Find:"));
        labels_[1]->setText(QStringLiteral("Replace:"));
    }
    // Set Value's edit reaches to the end of the operation combo; Find/Replace's pair ends with
    // the field combo.
    grid_->removeWidget(edits_[0]);
    // A widget's span is set when it is added to the grid, hence the removal first. Set Value
    // covers columns 1 and 2, the other operations column 1 alone.
    grid_->addWidget(edits_[0], 1, kEditColumn, 1, op == kSetValue ? 2 : 1);
}

void CDlgDBTools::FieldChanged()
{
    if (!started_) return;
    const int f = fields_->currentIndex();
    if (f >= 0) LastChoice().fieldId = fields_->itemData(f).toInt();
    // Without the block, clear() would report index -1; OperationChanged takes that as something
    // other than Clear and would remove the image field the user has just selected.
    const QSignalBlocker block(operations_);
    if (LastChoice().fieldId == kFieldImage) {
        // A picture can only be cleared.
        operations_->clear();
        operations_->addItem(QString::fromLatin1(kOperations[kClear]));
        operations_->setCurrentIndex(0);
        LastChoice().operation = kClear;
        SetLayout();
    } else if (operations_->count() == 1) {
        // A single entry means the image field had cut the list down. Appending operations 1 to 3
        // makes index and operation number agree again, and Clear stays selected.
        for (int32 i = kClear + 1; i <= kFindReplace; ++i) operations_->addItem(QString::fromLatin1(kOperations[i]));
    }
}

void CDlgDBTools::OperationChanged()
{
    if (!started_) return;
    TakeValues();
    SetLayout();
    const QSignalBlocker block(fields_);
    const int image = FieldIndexOf(kFieldImage);
    if (operations_->currentIndex() == kClear) {
        if (image < 0) {
            std::string name;
            GetFieldDisplayName(kFieldImage, name, true, false);
            fields_->addItem(plat::FromCp1252(name), kFieldImage);
        }
    } else if (image >= 0) {
        // Noted before the removal, because removeItem moves the selection on its own.
        const bool wasSelected = fields_->currentIndex() == image;
        fields_->removeItem(image);
        if (wasSelected) fields_->setCurrentIndex(0);
    }
    // TakeValues ran before the field list was changed, and the blocked signal keeps FieldChanged
    // from running, so the field now selected is stored here.
    const int f = fields_->currentIndex();
    if (f >= 0) LastChoice().fieldId = fields_->itemData(f).toInt();
}

CDlgDBTools::Choice CDlgDBTools::GetChoice() const { return LastChoice(); }

void CDlgDBTools::OnOK()
{
    // Typing in the edits triggers no handler, so text entered since the last operation change is
    // picked up only here.
    TakeValues();
    EndDialog(IdOk);
}
