#pragma once
// What the database's progress and busy windows share: a modeless dialog that owns the loop
// while it exists. From construction to destruction (also while a progress window is still
// hidden) an input guard keeps every other window's input out, so closing a database window or
// running another command cannot happen under the loop; only this window and the alerts the
// loop opens get input. Esc and Ctrl+'.' are noted by the guard and stay requested until the
// loop's IsUserAbort takes them. The wait cursor shows while any such window is open.
#include "database/DbUiServices.h"
#include "platform/CoarseTimer.h"
#include "platform/framework/FwInputGuard.h"

#include <QDialog>

#include <memory>

class DbLoopWindow : public QDialog, public DbWindow {
public:
    ~DbLoopWindow() override;

    // The least time between two pumps of a step (30 ms; tests set 0). Returns the old one.
    static int SetPumpIntervalMs(int ms);
    // Windows of this kind open right now.
    static int OpenCount();

protected:
    explicit DbLoopWindow(QWidget* owner);
    // Starts the guard; the subclass calls it once its controls exist.
    void BeginLoop();
    // Delivers pending input when the pump interval has passed (BeforePump first).
    void PumpMessages();
    // What the window shows is brought up to date here: it reaches the screen only in a pump.
    virtual void BeforePump() {}
    // Asks the loop to stop, as Esc does.
    void RequestAbort();

    // The window goes only with its object: Esc and a close request do not close it.
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;
    virtual void OnCloseRequest() {}

private:
    std::unique_ptr<FwInputGuard> guard_;
    plat::CoarseTimer sincePump_;
};
