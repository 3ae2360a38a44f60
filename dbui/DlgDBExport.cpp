/*
 * Lets the user arrange the exported fields and pick a separator. The caller passes both in with
 * SetData before the dialog runs and fetches them with GetData afterwards; the list works on the
 * dialog's own copy of the field ids.
 */
#include "dbui/DlgDBExport.h"

#include "database/DelimitedReader.h"
#include "controls/DbDialogKit.h"

#include <QVBoxLayout>

#include <algorithm>

// The item order is the meaning: the dialogs store the combo's index as the separator, so
// inserting or moving a text changes what stored indexes select.
QComboBox* MakeDelimiterCombo(QWidget* parent, int id)
{
    QComboBox* combo = dbdlg::Make<QComboBox>(parent, id);
    for (const char* text : {"Space", "Comma", "Tab", "Colon", "Semicolon", "Double Quotes AND Comma"})
        combo->addItem(QString::fromLatin1(text));
    return combo;
}

CDlgDBExport::CDlgDBExport(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Export database"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbdlg::Make<QLabel>(this, -1, "Fields to export (drag to reorder, double-click to skip):"));
    list_ = dbdlg::Make<COnePaneListBox>(this, IdFieldList);
    list_->setMinimumHeight(240);
    layout->addWidget(list_);
    auto* row = new QHBoxLayout;
    row->addWidget(dbdlg::Make<QLabel>(this, -1, "Delimiter :"));
    combo_ = MakeDelimiterCombo(this, IdDelimiter);
    row->addWidget(combo_);
    layout->addLayout(row);
    layout->addLayout(dbdlg::OkCancelRow(this));
}

void CDlgDBExport::SetData(const int32* entries, int32 count, int32 delimiter)
{
    entries_.assign(entries, entries + std::max(count, 0));
    delimiter_ = std::clamp(delimiter, 0, kDelimiterCount - 1);
}

void CDlgDBExport::GetData(int32* entries, int32* delimiter) const
{
    // No count is passed, so the caller's array must have room for as many entries as SetData was
    // given.
    std::copy(entries_.begin(), entries_.end(), entries);
    if (delimiter) *delimiter = delimiter_;
}

bool CDlgDBExport::OnInitDialog()
{
    // The list gets the vector's own storage. OnOK copies nothing back from it, so a new order
    // reaches entries_ only through this pointer.
    list_->Init(int32(entries_.size()), nullptr, entries_.data());
    combo_->setCurrentIndex(delimiter_);
    return true;
}

void CDlgDBExport::OnOK()
{
    // An empty selection is index -1 and becomes 0.
    delimiter_ = std::max(combo_->currentIndex(), 0);
    EndDialog(IdOk);
}
