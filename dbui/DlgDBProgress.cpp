#include "dbui/DlgDBProgress.h"

#include "platform/Cp1252.h"
#include "platform/framework/FwModal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {


std::string Number(int32 n)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%li", long(n));
    return buffer;
}

} // namespace

CDlgDBProgress::CDlgDBProgress(const DbProgressSpec& spec, QWidget* owner)
    : DbLoopWindow(owner), databaseName_(spec.databaseName), text_(spec.text), recordCount_(spec.recordCount),
      threshold_(spec.threshold), current_(spec.firstRecord)
{
    setObjectName("DlgDBProgress");
    setWindowTitle(QStringLiteral("Database progress"));
    database_ = new QLabel(this);
    operation_ = new QLabel(this);
    records_ = new QLabel(this);
    record_ = new QLabel(this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Database:"), database_);
    form->addRow(QStringLiteral("Operation:"), operation_);
    form->addRow(QStringLiteral("Records:"), records_);
    form->addRow(QStringLiteral("Record:"), record_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] { RequestAbort(); });
    hide();
    BeginLoop();
}

CDlgDBProgress::~CDlgDBProgress() = default;

void CDlgDBProgress::Step()
{
    if (current_ >= threshold_) {
        if (current_ == threshold_) Appear();
        // Only the record counted changes; the other texts stand from the window's showing.
        if (countdown_ <= 0) {
            countdown_ = 5;
            counted_ = current_;
        }
        --countdown_;
    }
    if (current_ < INT32_MAX) ++current_;
    PumpMessages();
}

void CDlgDBProgress::BeforePump()
{
    // The record counted goes into its text when the screen can show it, not on every fifth
    // record of a loop that runs many of them between two pumps.
    if (counted_ == shownCounted_) return;
    shownCounted_ = counted_;
    record_->setText(plat::FromCp1252(Number(counted_)));
}

void CDlgDBProgress::Appear()
{
    database_->setText(plat::FromCp1252(databaseName_));
    operation_->setText(plat::FromCp1252(text_));
    records_->setText(plat::FromCp1252(Number(recordCount_)));
    // The window is placed with its texts in, as wide as they and its caption are. The record
    // counted has a fixed size with room for as many digits as the records take, so that its
    // changes on every fifth record never lay the window out again.
    record_->setText(plat::FromCp1252(Number(std::max(recordCount_, current_))));
    record_->setFixedSize(record_->sizeHint());
    record_->setText(plat::FromCp1252(Number(current_)));
    shownCounted_ = current_;
    FwPlaceDialog(*this, true);
    show();
}

QLabel* CDlgDBProgress::Control(int id) const
{
    switch (id) {
    case kDatabaseText: return database_;
    case kOperationText: return operation_;
    case kRecordsText: return records_;
    case kCurrentText: return record_;
    default: return nullptr;
    }
}

std::string CDlgDBProgress::ControlText(int id) const
{
    const QLabel* label = Control(id);
    return label ? plat::ToCp1252(label->text()) : std::string();
}
