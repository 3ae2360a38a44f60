#include "platform/framework/FwInputGuard.h"

#include "platform/CoarseTimer.h"
#include "platform/KeyState.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>

#include <algorithm>

namespace {

FwInputGuard* gInnermost = nullptr;
bool gAbortRequested = false;
int gPumpIntervalMs = 50;
bool gPumping = false; // inside PumpNow: what arrives now was pending

plat::CoarseTimer& SinceLastPump()
{
    static plat::CoarseTimer timer;
    return timer;
}

// The events by which the user acts on a window.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::InputMethod: return true;
    default: return false;
    }
}

bool IsAbortPress(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) return true;
    // The '.' of the main keys, not the keypad's, as the key-state table tells them apart.
    return key->key() == Qt::Key_Period && key->modifiers().testFlag(Qt::ControlModifier) &&
           !key->modifiers().testFlag(Qt::KeypadModifier);
}

} // namespace

class FwInputGuard::Filter : public QObject {
public:
    explicit Filter(FwInputGuard* guard) : guard_(guard) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (!IsUserInput(type)) return false;
        // The loop itself may close a window; only the user's close request is kept out. Both
        // reach the window alike, but the user's comes only while pending events are delivered.
        if (type == QEvent::Close && !gPumping) return false;
        // Qt shows a key to the window first and then to its widget; noting it twice is harmless.
        plat::NoteKeyEvent(event);
        if (IsAbortPress(event)) gAbortRequested = true;
        return guard_->Blocks(watched);
    }

private:
    FwInputGuard* guard_;
};

FwInputGuard::FwInputGuard(QWidget* ownWindow) : filter_(std::make_unique<Filter>(this)), outer_(gInnermost)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            blockedWidgets_.emplace_back(w);
            if (QWindow* handle = w->windowHandle()) blockedWindows_.emplace_back(handle);
        }
        qApp->installEventFilter(filter_.get());
    }
    AllowWindow(ownWindow);
    // A new loop starts without an abort request left over from an earlier one.
    if (!outer_) gAbortRequested = false;
    gInnermost = this;
}

FwInputGuard::~FwInputGuard()
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter_.get());
    // Guards end in the reverse order of their beginning.
    if (gInnermost == this) gInnermost = outer_;
}

void FwInputGuard::AllowWindow(QWidget* window)
{
    if (!window) return;
    QWidget* top = window->window();
    std::erase_if(blockedWidgets_, [top](const QPointer<QWidget>& w) { return w == top; });
    if (QWindow* handle = top->windowHandle())
        std::erase_if(blockedWindows_, [handle](const QPointer<QWindow>& w) { return w == handle; });
}

bool FwInputGuard::Blocks(QObject* receiver) const
{
    if (!receiver) return false;
    if (receiver->isWidgetType()) {
        QWidget* top = static_cast<QWidget*>(receiver)->window();
        return std::any_of(blockedWidgets_.begin(), blockedWidgets_.end(), [top](const QPointer<QWidget>& w) { return w == top; });
    }
    if (receiver->isWindowType()) {
        auto* window = static_cast<QWindow*>(receiver);
        return std::any_of(blockedWindows_.begin(), blockedWindows_.end(),
                           [window](const QPointer<QWindow>& w) { return w == window; });
    }
    return false;
}

void FwInputGuard::Pump()
{
    const plat::CoarseTimer& since = SinceLastPump();
    if (since.IsValid() && since.Elapsed() < gPumpIntervalMs) return;
    PumpNow();
}

void FwInputGuard::PumpNow()
{
    SinceLastPump().Start();
    if (!QCoreApplication::instance()) return;
    const bool outer = gPumping;
    gPumping = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers);
    gPumping = outer;
}

FwInputGuard* FwInputGuard::Current() { return gInnermost; }

void FwInputGuard::PumpPending()
{
    if (gInnermost) {
        gInnermost->Pump();
        return;
    }
    const plat::CoarseTimer& since = SinceLastPump();
    if (since.IsValid() && since.Elapsed() < gPumpIntervalMs) return;
    FwInputGuard once;
    once.PumpNow();
}

bool FwInputGuard::TakeAbortRequest()
{
    const bool requested = gAbortRequested;
    gAbortRequested = false;
    return requested;
}

int FwInputGuard::SetPumpIntervalMs(int ms)
{
    const int old = gPumpIntervalMs;
    gPumpIntervalMs = std::max(0, ms);
    return old;
}
