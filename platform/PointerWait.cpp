/*
 * Reads the mouse through a replaceable source and waits in a nested event loop for the pointer to
 * stay still. A wait takes one starting state and compares later reads with it from two places, an
 * event filter on the application and a short poll timer. Both use the same check, which sets a
 * flag and quits the loop. When the time runs out first, the flag stays clear and the wait answers
 * true.
 */
#include "platform/PointerWait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>

namespace plat {
namespace {

class WindowSystemPointer : public PointerSource {
public:
    PointerState Read() override
    {
        PointerState s;
        // Cursor and buttons need a QGuiApplication; without one the state stays at 0, 0 with the
        // button up.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return s;
        const QPoint p = QCursor::pos();
        s.x = p.x();
        s.y = p.y();
        s.leftDown = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
        return s;
    }
};

WindowSystemPointer gWindowSystemPointer;
PointerSource* gPointer = nullptr;

// Swallows mouse moves while a wait runs and ends the wait on any mouse event that changed
// the pointer's state.
class MouseWatch : public QObject {
public:
    MouseWatch(const PointerState& start, QEventLoop& loop, bool& changed)
        : start_(start), loop_(loop), changed_(changed)
    {
    }
    void Check()
    {
        // Once the flag is set, later events neither read the pointer again nor quit the loop
        // twice.
        if (!changed_ && Pointer().Read() != start_) {
            changed_ = true;
            loop_.quit();
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            Check();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: Check(); break;
        default: break;
        }
        return false;
    }

private:
    PointerState start_;
    QEventLoop& loop_;
    bool& changed_;
};

} // namespace

PointerSource* SetPointerSource(PointerSource* source)
{
    PointerSource* old = gPointer;
    gPointer = source;
    return old;
}

PointerSource& Pointer() { return gPointer ? *gPointer : gWindowSystemPointer; }

bool WaitPointerStill(uint32 ms)
{
    if (ms == 0) return true;
    const PointerState start = Pointer().Read();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return true;

    QEventLoop loop;
    bool changed = false;
    MouseWatch watch(start, loop, changed);
    app->installEventFilter(&watch);
    QElapsedTimer clock;
    clock.start();
    // The pointer is also read every few milliseconds: it may move without events reaching us.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        watch.Check();
        // The time is looked at only on a tick: with ticks at 5, 10 and 15 ms, a wait of 12 ms
        // ends at the third.
        if (!changed && clock.elapsed() >= qint64(ms)) loop.quit();
    });
    poll.start();
    loop.exec();
    app->removeEventFilter(&watch);
    return !changed;
}

} // namespace plat
