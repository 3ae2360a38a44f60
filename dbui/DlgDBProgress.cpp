#include "dbui/DlgDBProgress.h"

#include "platform/Cp1252.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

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
    // The record number changes all the time: a label of fixed size as wide as the longest number
    // takes a new text without laying the window out again.
    for (QLabel* label : {database_, operation_, records_, record_}) label->setTextFormat(Qt::PlainText);
    record_->setFixedSize(record_->fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")) + 4,
                          record_->fontMetrics().height());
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
    PumpMessages();
    if (current_ >= threshold_) {
        if (current_ == threshold_) {
            if (QWidget* owner = parentWidget()) move(owner->window()->geometry().center() - rect().center());
            show();
        }
        if (countdown_ <= 0) {
            countdown_ = 5;
            // The name, the operation and the count stay as they are once written; only the
            // record number moves, so it alone is written again.
            if (!textsWritten_) {
                database_->setText(plat::FromCp1252(databaseName_));
                operation_->setText(plat::FromCp1252(text_));
                records_->setText(plat::FromCp1252(Number(recordCount_)));
                textsWritten_ = true;
            }
            record_->setText(QString::number(current_));
        }
        --countdown_;
    }
    if (current_ < INT32_MAX) ++current_;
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
