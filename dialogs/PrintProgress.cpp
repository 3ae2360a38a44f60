#include "dialogs/PrintProgress.h"

#include "platform/Cp1252.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwMdiFrame.h"
#include "support/SystemServices.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

CDlgPrintProgress* g_current = nullptr;

QWidget* OwnerOrMainWindow(QWidget* owner)
{
    if (owner) return owner->window();
    FwApp* app = FwApp::Get();
    return app ? app->MainWnd() : nullptr;
}

} // namespace

CDlgPrintProgress::CDlgPrintProgress(QWidget* owner, const std::string& documentName, int64 totalSteps)
    : FwDialog(OwnerOrMainWindow(owner)), owner_(OwnerOrMainWindow(owner)), total_(std::max<int64>(0, totalSteps))
{
    // The owner takes no input while the job runs.
    if (owner_) {
        ownerWasEnabled_ = owner_->isEnabled();
        // A window disabled loses its focus inside; the control that had it gets it back.
        ownerFocus_ = owner_->focusWidget();
        owner_->setEnabled(false);
        setEnabled(true);
    }
    setWindowTitle(QStringLiteral("Printing progress..."));
    auto* layout = new QVBoxLayout(this);
    document_ = new QLabel(this);
    FwSetControlId(document_, IdDocument);
    document_->setText(documentName.empty() ? QStringLiteral("One Moment Please...") : plat::FromCp1252(documentName));
    page_ = new QLabel(this);
    FwSetControlId(page_, IdPage);
    bar_ = new QProgressBar(this);
    FwSetControlId(bar_, IdBar);
    bar_->setRange(0, kBarMaximum);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    auto* percent = new QLabel(this);
    FwSetControlId(percent, IdPercent);
    percent->setEnabled(false);
    percent->hide();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    FwSetControlId(cancel, IdCancel);
    layout->addWidget(document_);
    layout->addWidget(page_);
    layout->addWidget(bar_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    setModal(false);
    setWindowModality(Qt::ApplicationModal);
    RunInitOnce();
    show(); // placed by the framework: centred on its owner, inside the screen
    guard_ = std::make_unique<FwInputGuard>(this);
    ShowWaitCursor();
    g_current = this;
}

CDlgPrintProgress::~CDlgPrintProgress()
{
    if (g_current == this) g_current = nullptr;
    guard_.reset();
    ShowArrowCursor();
    const bool hadKeyboard = isActiveWindow();
    if (owner_ && ownerWasEnabled_) owner_->setEnabled(true);
    hide();
    // The owner takes the keyboard back, so that the next command can be typed: a window system
    // without a window manager (or one that does not give the focus to the window a closing one
    // belonged to) would leave no window with it.
    if (owner_ && owner_->isVisible() && (hadKeyboard || !QGuiApplication::focusWindow())) owner_->activateWindow();
    if (ownerFocus_ && ownerFocus_->isVisible() && ownerFocus_->isEnabled())
        ownerFocus_->setFocus(Qt::OtherFocusReason);
}

CDlgPrintProgress* CDlgPrintProgress::Current() { return g_current; }

void CDlgPrintProgress::SetPage(int64 page)
{
    char text[96];
    std::snprintf(text, sizeof text, "Now printing page: %lld of %lld", static_cast<long long>(page),
                  static_cast<long long>(total_ / 2));
    page_->setText(QString::fromLatin1(text));
}

void CDlgPrintProgress::Step()
{
    if (guard_) guard_->Pump();
    // Esc and Ctrl+'.' count as Cancel wherever they were pressed.
    if (FwInputGuard::TakeAbortRequest()) cancelled_ = true;
    if (done_ < total_) ++done_;
    const int value = total_ > 0 ? int(done_ * kBarMaximum / total_) : 0;
    if (value != bar_->value()) bar_->setValue(value);
}

void CDlgPrintProgress::closeEvent(QCloseEvent* event)
{
    // Closing the window is a Cancel; the window itself goes only with the job.
    event->ignore();
    OnCancel();
}
