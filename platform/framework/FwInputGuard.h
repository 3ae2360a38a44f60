#pragma once
// FwInputGuard: keeps a long loop's input to itself. The program has one user-interface thread,
// so a loop that must notice Esc, Ctrl+'.' or its Cancel button has to deliver pending events
// while it runs; the guard makes sure that nothing else of the program runs inside it.
//
// While a guard is in force, one application event filter drops the user's input (keys, mouse,
// wheel, touch, context menus, drags, window close requests) to every window that was open when
// the guard began, except the windows the loop names as its own (its progress or busy window).
// Windows opened during the loop (its alerts, a progress window made later) get their input as
// usual. Key events are noted in the key-state table (platform/KeyState.h) before they are
// dropped, and a press of Esc or Ctrl+'.' is kept as an abort request until the loop takes it,
// so a key pressed and released between two looks is not missed. Pending events are delivered
// only through Pump, at most once per pump interval, and never those of socket notifiers (a
// second instance's "open this file" waits until the loop is over); the framework's idle work
// and thread timers also wait while a guard is in force.
//
//     FwInputGuard guard(progressWindow);      // or FwInputGuard guard; without a window
//     for (...) { ...; guard.Pump(); if (FwInputGuard::TakeAbortRequest()) break; }
//
// IsUserAbort (support/UserInput.h) pumps through the innermost guard, or through a guard of its
// own for one pump when the loop has none. Guards nest; each one keeps out what it found open.
#include "platform/Types.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <vector>

class FwInputGuard {
public:
    // The loop's own windows, if it has any: they keep their input (with their children).
    explicit FwInputGuard(QWidget* ownWindow = nullptr);
    ~FwInputGuard();
    FwInputGuard(const FwInputGuard&) = delete;
    FwInputGuard& operator=(const FwInputGuard&) = delete;

    // Another window of the loop's own, made before the guard began.
    void AllowWindow(QWidget* window);
    // Delivers pending events when the pump interval has passed since the last pump of any
    // guard; otherwise does nothing. PumpNow delivers them at once.
    void Pump();
    void PumpNow();

    // The innermost guard in force, or null.
    static FwInputGuard* Current();
    static bool IsActive() { return Current() != nullptr; }
    // Pumps through the innermost guard, or through a guard made for this one pump.
    static void PumpPending();
    // True once Esc or Ctrl+'.' has been pressed since the request was last taken; clears it.
    static bool TakeAbortRequest();
    // The least time between two pumps (50 ms unless changed; tests set 0). Returns the old one.
    static int SetPumpIntervalMs(int ms);

private:
    class Filter;
    bool Blocks(QObject* receiver) const;

    std::vector<QPointer<QWidget>> blockedWidgets_;
    std::vector<QPointer<QWindow>> blockedWindows_;
    std::unique_ptr<Filter> filter_;
    FwInputGuard* outer_ = nullptr;
};
