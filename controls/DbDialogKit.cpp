/*
 * Builds the rows, grids and combos the database dialogs share, and a ready dialog of name edits
 * made from them. NamesDialog creates its edits in the constructor; names is filled before the
 * dialog opens, OnInitDialog copies it into the edits and OnOK copies it back. The returned
 * layouts have no parent yet, so the caller has to add them to its own layout.
 */
#include "controls/DbDialogKit.h"

#include "database/DatabaseFieldTable.h"
#include "platform/SlotText.h"
#include "support/AlertMessages.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QVBoxLayout>

namespace dbdlg {

QHBoxLayout* OkCancelRow(FwDialog* dialog, std::string_view okText, std::string_view cancelText)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* ok = Make<QPushButton>(dialog, FwDialog::IdOk, okText);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->OnOK(); });
    QPushButton* cancel = Make<QPushButton>(dialog, FwDialog::IdCancel, cancelText);
    // Keeps Cancel from becoming the default button when it gets the focus, so Enter stays with
    // OK.
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->OnCancel(); });
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void FillFieldCombo(QComboBox* combo, int32 list)
{
    const int32 n = CountFieldsInList(list);
    // Positions in a field list count from 1. The id is stored as the item's data, so a choice can
    // be read back without its display text.
    for (int32 i = 1; i <= n; ++i) {
        const int32 id = GetFieldIdInList(i, list);
        std::string name;
        GetFieldDisplayName(id, name, true, false);
        combo->addItem(plat::FromCp1252(name), id);
    }
}

QGridLayout* CategoryBoxes(QWidget* parent, QCheckBox* boxes[14])
{
    auto* grid = new QGridLayout;
    for (int i = 0; i < 14; ++i) {
        boxes[i] = Make<QCheckBox>(parent, kFirstCategoryBox + i);
        // Fills down the first column, then the second: box 9 lands in row 2 of column 1.
        grid->addWidget(boxes[i], i % 7, i / 7);
    }
    return grid;
}

void NameCategoryBoxes(QCheckBox* const boxes[14], const char (*names)[32])
{
    for (int i = 0; i < 14; ++i) boxes[i]->setText(plat::FromCp1252(plat::SlotText(names[i], 32)));
}

bool CheckMaxChars(QLineEdit* edit, int32 maxChars)
{
    // A missing edit passes, and so does a text of exactly maxChars.
    if (!edit || edit->text().size() <= maxChars) return true;
    const std::string message = "Please enter no more than " + std::to_string(maxChars) + " characters.";
    ShowAlert(kAlertInfo, message.c_str(), nullptr, nullptr, nullptr);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
}

NamesDialog::NamesDialog(QWidget* parent, const char* title, int firstId, int count, int32 maxChars,
                         QString (*label)(int index))
    : FwDialog(parent), names(size_t(count)), maxChars_(maxChars)
{
    setWindowTitle(QString::fromLatin1(title));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (int i = 0; i < count; ++i) {
        edits_.push_back(Make<QLineEdit>(this, firstId + i));
        form->addRow(label(i), edits_.back());
    }
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this));
}

bool NamesDialog::OnInitDialog()
{
    for (size_t i = 0; i < edits_.size(); ++i) SetText(edits_[i], names[i]);
    if (!edits_.empty()) {
        edits_[0]->setFocus(Qt::OtherFocusReason);
        edits_[0]->selectAll();
    }
    return true;
}

void NamesDialog::OnOK()
{
    // All edits are checked before the first is taken back, so a refusal leaves names unchanged.
    if (maxChars_ > 0)
        for (QLineEdit* e : edits_)
            if (!CheckMaxChars(e, maxChars_)) return;
    for (size_t i = 0; i < edits_.size(); ++i) names[i] = Text(edits_[i]);
    EndDialog(IdOk);
}

} // namespace dbdlg
