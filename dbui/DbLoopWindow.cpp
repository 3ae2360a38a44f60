#include "dbui/DbLoopWindow.h"

#include "support/SystemServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include <algorithm>
#include <vector>

namespace {

int g_pumpIntervalMs = 30;
std::vector<DbLoopWindow*> g_open; // in the order of opening

} // namespace

DbLoopWindow::DbLoopWindow(QWidget* owner) : QDialog(owner)
{
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    g_open.push_back(this);
    ShowWaitCursor();
}

DbLoopWindow::~DbLoopWindow()
{
    guard_.reset();
    std::erase(g_open, this);
    if (g_open.empty()) {
        ShowArrowCursor();
    } else if (QWidget* next = g_open.back(); next->isVisible()) {
        // The window opened before this one takes the focus back.
        next->activateWindow();
    }
}

int DbLoopWindow::SetPumpIntervalMs(int ms)
{
    const int old = g_pumpIntervalMs;
    g_pumpIntervalMs = std::max(0, ms);
    return old;
}

int DbLoopWindow::OpenCount() { return int(g_open.size()); }

void DbLoopWindow::BeginLoop()
{
    guard_ = std::make_unique<FwInputGuard>(this);
    sincePump_.Start();
}

void DbLoopWindow::PumpMessages()
{
    if (!guard_) return;
    if (sincePump_.Elapsed() < g_pumpIntervalMs) return;
    sincePump_.Start();
    BeforePump();
    guard_->PumpNow();
}

void DbLoopWindow::RequestAbort()
{
    // The guard keeps an abort request from the keys it sees; the window's Cancel is the same
    // Esc, pressed and released, so the key-state table is left as it was.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
    QCoreApplication::sendEvent(this, &release);
}

void DbLoopWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    OnCloseRequest();
}
