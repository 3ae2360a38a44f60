/*
 * Shows a message and an optional progress bar as soon as it is constructed, then handles pending
 * input and moves the bar on by one with each call to Step.
 */
#include "dbui/DlgDBWorking.h"

#include "platform/Cp1252.h"
#include "platform/framework/FwModal.h"

#include <QVBoxLayout>

#include <algorithm>

CDlgDBWorking::CDlgDBWorking(const DbBusySpec& spec, QWidget* owner) : DbLoopWindow(owner)
{
    setObjectName("DlgDBWorking");
    setWindowTitle(spec.caption.empty() ? QStringLiteral("Pellmora Labels") : plat::FromCp1252(spec.caption));
    text_ = new QLabel(spec.text.empty() ? QStringLiteral("Working. One Moment Please...") : plat::FromCp1252(spec.text), this);
    text_->setWordWrap(true);
    bar_ = new QProgressBar(this);
    // A negative step count becomes 0. Qt draws a 0 to 0 range as a busy indicator, and Step then
    // leaves the value alone.
    bar_->setRange(0, std::max(spec.steps, 0));
    bar_->setValue(0);
    bar_->setTextVisible(spec.percent);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(bar_);
    // The hidden bar still exists and Step keeps counting on it.
    if (spec.kind != 0) {
        bar_->setEnabled(false);
        bar_->hide();
    }
    FwPlaceDialog(*this, true);
    show();
    BeginLoop();
}

CDlgDBWorking::~CDlgDBWorking() = default;

void CDlgDBWorking::Step()
{
    PumpMessages();
    // The bar stops at its end as the system's bar does.
    if (bar_->value() < bar_->maximum()) bar_->setValue(bar_->value() + 1);
}

std::string CDlgDBWorking::Text() const { return plat::ToCp1252(text_->text()); }
