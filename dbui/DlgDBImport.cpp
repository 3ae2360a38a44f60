/*
 * Pairs the columns of a delimited file with database fields, row by row, and turns the pairs into
 * a mapping. SetData must come first: it sets the reader's separator and line and builds the rows.
 * Changing the record or the separator moves the same reader and refreshes the column texts, while
 * the pairing made so far stays. GetMapping reads the pairs from the rows, so it reflects whatever
 * the list has changed in them.
 */
#include "dbui/DlgDBImport.h"

#include "database/DatabaseFieldTable.h"
#include "database/DelimitedReader.h"
#include "controls/DbDialogKit.h"
#include "dbui/DlgDBExport.h"
#include "platform/SlotText.h"

#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32 kFullFieldList = 0;

void SetRowText(TOrder& row, std::string_view text)
{
    // A copy: an empty view may hold no pointer at all.
    const std::string cut(text.substr(0, CDlgDBImport::kRowTextChars));
    plat::SetSlotText(row.text, sizeof row.text, cut);
}

} // namespace

CDlgDBImport::CDlgDBImport(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Import database"));
    auto* layout = new QVBoxLayout(this);
    auto* names = new QHBoxLayout;
    importLabel_ = dbdlg::Make<QLabel>(this, IdImportName);
    databaseLabel_ = dbdlg::Make<QLabel>(this, IdDatabaseName);
    names->addWidget(importLabel_);
    names->addWidget(databaseLabel_);
    layout->addLayout(names);
    lists_ = dbdlg::Make<CTwoPaneListBox>(this, IdLists);
    lists_->setMinimumSize(420, 300);
    layout->addWidget(lists_);
    columnsLeftOut_ = dbdlg::Make<QLabel>(this, -1);
    // One arg call fills both %1 places with the same limit.
    columnsLeftOut_->setText(QStringLiteral("This record has more than %1 columns; only the first %1 are shown and "
                                            "imported.")
                                 .arg(kDelimitedColumnLimit));
    columnsLeftOut_->setWordWrap(true);
    columnsLeftOut_->hide();
    layout->addWidget(columnsLeftOut_);
    fieldCut_ = dbdlg::Make<QLabel>(this, -1);
    fieldCut_->setText(
        QStringLiteral("A field of this record is longer than the 32,000 characters a note holds; only its "
                       "first part is shown and imported."));
    fieldCut_->setWordWrap(true);
    fieldCut_->hide();
    layout->addWidget(fieldCut_);
    auto* row = new QHBoxLayout;
    row->addWidget(dbdlg::Make<QLabel>(this, -1, "Show record :"));
    record_ = dbdlg::Make<QSpinBox>(this, IdRecordShown);
    record_->setRange(1, 32767);
    row->addWidget(record_);
    row->addWidget(dbdlg::Make<QLabel>(this, -1, "Delimiter :"));
    combo_ = MakeDelimiterCombo(this, IdDelimiter);
    row->addWidget(combo_);
    layout->addLayout(row);
    layout->addLayout(dbdlg::OkCancelRow(this));
    // Both signals also fire when code sets the controls, which is why ControlsChanged looks at
    // started_.
    connect(record_, &QSpinBox::valueChanged, this, [this] { ControlsChanged(); });
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] { ControlsChanged(); });
}

void CDlgDBImport::SetData(const std::string& importName, const std::string& databaseName, const int32* ids,
                           int32 count, int32 delimiter)
{
    importName_ = importName;
    databaseName_ = databaseName;
    ids_.assign(ids, ids + std::max(count, 0));
    delimiter_ = std::clamp(delimiter, 0, kDelimiterCount - 1);
    shown_ = 1;
    SetDelimiterByIndex(delimiter_);
    GotoDelimitedLine(shown_);
    // Without this reset the row count of an earlier file would carry over, since BuildRows never
    // lowers it.
    rows_ = 0;
    BuildRows(true);
}

void CDlgDBImport::BuildRows(bool rebuild)
{
    // The reader takes at most kDelimitedColumnLimit columns of a line.
    const int32 columns = std::max(GetDelimitedFieldCount(), 0);
    columnsLeftOut_->setVisible(DelimitedLineHasMoreFields());
    fieldCut_->setVisible(DelimitedLineHasLongField());
    // The count only grows: 40 fields and a line of 12 columns give 40 rows, a later line of 55
    // columns gives 55, and going back to the short line keeps 55 with the extra texts empty.
    rows_ = std::max({rows_, columns, int32(ids_.size())});
    if (rebuild) {
        left_.assign(size_t(rows_), TOrder{});
        right_.assign(size_t(rows_), TOrder{});
        leftSet_.assign(size_t(rows_), false);
        for (size_t i = 0; i < ids_.size(); ++i) {
            std::string name;
            GetFieldDisplayName(ids_[i], name, false, false);
            SetRowText(right_[i], name);
            // The sign is kept here, as it tells below whether the column starts skipped.
            right_[i].value = ids_[i];
        }
    }
    left_.resize(size_t(rows_));
    right_.resize(size_t(rows_));
    leftSet_.resize(size_t(rows_), false);
    for (int32 i = 0; i < rows_; ++i) {
        const char* text = i < columns ? GetDelimitedField(i) : nullptr;
        SetRowText(left_[size_t(i)], text ? std::string_view(text) : std::string_view(""));
        // A column the user or an earlier line decided keeps its choice; a new row takes its
        // field: imported when the field is offered, skipped when the stored order leaves it out.
        if (!leftSet_[size_t(i)]) {
            // Field id 12 gives 12, so the column is taken; id -12 gives 0, so it is skipped.
            left_[size_t(i)].value = std::max(right_[size_t(i)].value, 0);
            leftSet_[size_t(i)] = true;
        }
    }
}

// Leaves the two controls as they are, so a direct call can show a record other than the one in
// the spin box.
void CDlgDBImport::ShowLine(int32 record, int32 delimiter)
{
    shown_ = std::max(record, 1);
    delimiter_ = std::clamp(delimiter, 0, kDelimiterCount - 1);
    SetDelimiterByIndex(delimiter_);
    GotoDelimitedLine(shown_);
    BuildRows(false);
    // The rows are handed over again because BuildRows may have lengthened the vectors.
    if (started_) lists_->SetItems(&left_, &right_, rows_);
}

// Asks for the explicit hidden state, because isVisible would also be false for a label whose
// dialog is not on screen yet.
bool CDlgDBImport::SaysColumnsLeftOut() const { return !columnsLeftOut_->isHidden(); }

bool CDlgDBImport::SaysFieldCut() const { return !fieldCut_->isHidden(); }

void CDlgDBImport::ControlsChanged()
{
    if (!started_) return;
    ShowLine(record_->value(), std::max(combo_->currentIndex(), 0));
}

bool CDlgDBImport::OnInitDialog()
{
    // Held false while the controls get their starting values; otherwise setting the record would
    // call ShowLine with the combo's old index and overwrite delimiter_ before the combo is set
    // from it.
    started_ = false;
    lists_->Init(&left_, &right_, rows_);
    importLabel_->setText(QStringLiteral("Contents of ") + plat::FromCp1252(importName_));
    databaseLabel_->setText(QStringLiteral("Contents of ") + plat::FromCp1252(databaseName_));
    record_->setValue(shown_);
    combo_->setCurrentIndex(delimiter_);
    started_ = true;
    return true;
}

void CDlgDBImport::OnOK()
{
    delimiter_ = std::max(combo_->currentIndex(), 0);
    EndDialog(IdOk);
}

void CDlgDBImport::GetMapping(std::vector<int32>& mapping, int32* delimiter) const
{
    // Sized by the full field list, not by the rows, so a field without a column keeps 0.
    mapping.assign(size_t(kDbFieldCount), 0);
    for (int32 i = 0; i < rows_ && size_t(i) < right_.size(); ++i) {
        const int32 id = right_[size_t(i)].value;
        // A field the stored order leaves out (negative) is never filled.
        if (id <= 0 || left_[size_t(i)].value <= 0) continue;
        // List positions count from 1. If the field in row 4 (from 0) has position 9, mapping[8]
        // becomes 5, the fifth column; a position below 1 is passed over.
        const int32 position = GetFieldListPosition(std::abs(id), kFullFieldList) - 1;
        // Rows run upwards, so if two rows held the same field the later column would win.
        if (position >= 0 && position < kDbFieldCount) mapping[size_t(position)] = i + 1;
    }
    if (delimiter) *delimiter = delimiter_;
}
