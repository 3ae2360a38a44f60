/*
 * Lets the user order the report's fields, pick tabular or roster and set the roster's line
 * length. SetData belongs before the dialog opens, because OnInitDialog fills the controls from
 * the stored values. The kind is stored as soon as the combo changes, the length only once OnOK
 * accepts it, and GetData hands back what is stored.
 */
#include "dbui/DlgDBReport.h"

#include "controls/DbDialogKit.h"
#include "support/AlertMessages.h"

#include <QIntValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

CDlgDBReport::CDlgDBReport(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Report Database"));
    auto* layout = new QVBoxLayout(this);
    list_ = dbdlg::Make<COnePaneListBox>(this, IdFieldList);
    list_->setMinimumHeight(240);
    layout->addWidget(list_);
    auto* grid = new QGridLayout;
    grid->addWidget(dbdlg::Make<QLabel>(this, -1, "Report type :"), 0, 0);
    combo_ = dbdlg::Make<QComboBox>(this, IdKind);
    combo_->addItem(QStringLiteral("Tabular"));
    combo_->addItem(QStringLiteral("Roster"));
    grid->addWidget(combo_, 0, 1);
    grid->addWidget(dbdlg::Make<QLabel>(this, -1, "Max String Length :"), 1, 0);
    length_ = dbdlg::Make<QLineEdit>(this, IdMaxLength);
    length_->setValidator(new QIntValidator(0, 99999, length_)); // digits only; the range is checked at OK
    grid->addWidget(length_, 1, 1);
    layout->addLayout(grid);
    layout->addLayout(dbdlg::OkCancelRow(this));
    // Connected after the items are in and length_ exists: adding the first item already changes
    // the index, and KindChanged uses length_.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
}

void CDlgDBReport::SetData(const int32* entries, int32 count, int32 kind, int32 maxLength)
{
    entries_.assign(entries, entries + std::max(count, 0));
    kind_ = kind == 1 ? 1 : 0;
    maxLength_ = std::clamp(maxLength, 0, kMaxLineLength);
}

void CDlgDBReport::GetData(int32* entries, int32* kind, int32* maxLength) const
{
    // Writes as many entries as SetData took, so the caller's array needs room for all of them.
    std::copy(entries_.begin(), entries_.end(), entries);
    if (kind) *kind = kind_;
    if (maxLength) *maxLength = maxLength_;
}

bool CDlgDBReport::OnInitDialog()
{
    list_->Init(int32(entries_.size()), nullptr, entries_.data());
    combo_->setCurrentIndex(kind_);
    length_->setText(QString::number(maxLength_));
    // Called by hand because setting index 0 on a combo already at 0 emits no signal, which would
    // leave the length edit enabled for a tabular report.
    KindChanged();
    return true;
}

void CDlgDBReport::KindChanged()
{
    kind_ = combo_->currentIndex() == 1 ? 1 : 0;
    length_->setEnabled(kind_ == 1);
}

void CDlgDBReport::OnOK()
{
    KindChanged();
    bool ok = false;
    const int value = length_->text().toInt(&ok);
    // The validator lets 45000 be typed, which is refused here; empty text fails toInt and is
    // refused too.
    if (!ok || value < 0 || value > kMaxLineLength) {
        ShowAlert(kAlertInfo, "Please enter an integer between 0 and 32000.", nullptr, nullptr, nullptr);
        length_->setFocus();
        length_->selectAll();
        return;
    }
    maxLength_ = value;
    EndDialog(IdOk);
}
