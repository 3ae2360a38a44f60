#include "platform/framework/FwTimers.h"

#include "platform/ModalLoop.h"
#include "platform/WindowServices.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

struct TimerEntry {
    std::unique_ptr<QTimer> timer;
    FwTimerProc proc;
    bool heldBack = false; // a tick came while a drag loop held the program
    bool documentWork = false; // also waits while a modal loop runs
    int interval = 0;
};

std::map<uint32, TimerEntry>& Timers()
{
    static std::map<uint32, TimerEntry> timers;
    return timers;
}

uint32 gNextId = 1;
double gScale = 1.0;

uint32 StartTimer(uint32 milliseconds, FwTimerProc proc, bool documentWork)
{
    if (!proc) return 0;
    auto& timers = Timers();
    uint32 id = gNextId;
    while (id == 0 || timers.count(id)) ++id;
    gNextId = id + 1;
    TimerEntry e;
    e.timer = std::make_unique<QTimer>();
    e.interval = int(std::lround(std::max(0.0, double(milliseconds) * gScale)));
    e.timer->setInterval(e.interval);
    e.proc = std::move(proc);
    e.documentWork = documentWork;
    QObject::connect(e.timer.get(), &QTimer::timeout, [id] {
        auto& all = Timers();
        auto it = all.find(id);
        if (it == all.end()) return;
        // Nothing else of the program runs during a drag or a long loop, and no work on a
        // document under a modal loop: the tick comes once it ends.
        const bool held = plat::Windows().inputHeld && plat::Windows().inputHeld();
        if (held || (it->second.documentWork && plat::InModalLoop())) {
            it->second.heldBack = true;
            it->second.timer->setInterval(std::min(it->second.timer->interval(), 20));
            return;
        }
        if (it->second.heldBack) {
            it->second.heldBack = false;
            it->second.timer->setInterval(it->second.interval);
        }
        // A copy: the procedure may kill its own timer.
        FwTimerProc p = it->second.proc;
        p(id);
    });
    e.timer->start();
    timers.emplace(id, std::move(e));
    return id;
}

} // namespace

uint32 FwSetThreadTimer(uint32 milliseconds, FwTimerProc proc) { return StartTimer(milliseconds, std::move(proc), false); }

uint32 FwSetDocumentTimer(uint32 milliseconds, FwTimerProc proc) { return StartTimer(milliseconds, std::move(proc), true); }

bool FwKillThreadTimer(uint32 timerId)
{
    auto& timers = Timers();
    auto it = timers.find(timerId);
    if (it == timers.end()) return false;
    it->second.timer->stop();
    // The timer may be the one whose signal is running: delete it from the event loop.
    it->second.timer.release()->deleteLater();
    timers.erase(it);
    return true;
}

int FwThreadTimerCount() { return int(Timers().size()); }
void FwSetTimerScale(double scale) { gScale = scale > 0 ? scale : 1.0; }
double FwTimerScale() { return gScale; }
