// The input guard of long loops: only the loop's own windows, and windows it opens, get the
// user's input while it runs; keys reach the key-state table and abort presses are kept.
#include "platform/framework/FwInputGuard.h"

#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwTimers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A window that counts the presses it gets.
class CountingWindow : public QWidget {
public:
    CountingWindow() { resize(40, 30); }
    int clicks = 0;
    int keys = 0;
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        QWidget::closeEvent(event);
    }
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

void PostClick(QWidget* w)
{
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                                                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

void PostKey(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QCoreApplication::postEvent(w, new QKeyEvent(type, key, modifiers));
}

struct ImmediatePumps {
    ImmediatePumps() : old(FwInputGuard::SetPumpIntervalMs(0)) {}
    ~ImmediatePumps()
    {
        FwInputGuard::SetPumpIntervalMs(old);
        plat::KeyStates().Clear();
        FwInputGuard::TakeAbortRequest();
    }
    int old;
};

} // namespace

TEST(InputGuard, OnlyTheLoopsOwnWindowsGetInput)
{
    ImmediatePumps immediate;
    CountingWindow document, progress;
    document.show();
    progress.show();
    {
        FwInputGuard guard(&progress);
        EXPECT_EQ(FwInputGuard::Current(), &guard);
        PostClick(&document);
        PostClick(&progress);
        PostKey(&document, QEvent::KeyPress, Qt::Key_A);
        // A window the loop opens meanwhile (an alert) is its own.
        CountingWindow alert;
        alert.show();
        PostClick(&alert);
        QCoreApplication::postEvent(&document, new QCloseEvent);
        guard.PumpNow();
        EXPECT_EQ(document.closeRequests, 0) << "a close request that arrives meanwhile is kept out";
        EXPECT_EQ(document.clicks, 0);
        EXPECT_EQ(document.keys, 0);
        EXPECT_EQ(progress.clicks, 1);
        EXPECT_EQ(alert.clicks, 1);
        // The key did not arrive, but the table knows it is down.
        EXPECT_TRUE(plat::KeyStates().IsDown('A'));
        EXPECT_FALSE(FwInputGuard::TakeAbortRequest());

        // The loop itself may still close a window it did not open.
        CountingWindow other;
        other.show();
        {
            FwInputGuard inner;
            EXPECT_TRUE(other.close());
            EXPECT_FALSE(other.isVisible());
            EXPECT_EQ(other.closeRequests, 1);
        }

        // A nested loop keeps its outer loop's window out as well.
        {
            FwInputGuard inner;
            PostClick(&progress);
            inner.PumpNow();
            EXPECT_EQ(progress.clicks, 1);
        }
        EXPECT_EQ(FwInputGuard::Current(), &guard);
    }
    EXPECT_FALSE(FwInputGuard::IsActive());
    // Afterwards every window gets its input again; what was dropped stays dropped.
    PostClick(&document);
    QCoreApplication::processEvents();
    EXPECT_EQ(document.clicks, 1);
}

TEST(InputGuard, KeepsAbortPressesUntilTaken)
{
    ImmediatePumps immediate;
    CountingWindow document;
    document.show();
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool abort;
    } cases[] = {{Qt::Key_Escape, Qt::NoModifier, true},
                 {Qt::Key_Period, Qt::ControlModifier, true},
                 {Qt::Key_Period, Qt::NoModifier, false},
                 {Qt::Key_Period, Qt::KeypadModifier | Qt::ControlModifier, false}}; // the keypad's '.' is another key
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        FwInputGuard guard;
        // Pressed and released before the loop looks: the press still counts, once.
        PostKey(&document, QEvent::KeyPress, c.key, c.modifiers);
        PostKey(&document, QEvent::KeyRelease, c.key, c.modifiers);
        guard.PumpNow();
        EXPECT_EQ(FwInputGuard::TakeAbortRequest(), c.abort);
        EXPECT_FALSE(FwInputGuard::TakeAbortRequest());
        EXPECT_EQ(document.keys, 0);
    }
}

TEST(InputGuard, PumpsAtMostOncePerInterval)
{
    const int old = FwInputGuard::SetPumpIntervalMs(10000);
    CountingWindow own;
    own.show();
    {
        FwInputGuard guard(&own);
        guard.PumpNow();
        PostClick(&own);
        guard.Pump(); // too soon after the last pump
        EXPECT_EQ(own.clicks, 0);
        FwInputGuard::SetPumpIntervalMs(0);
        guard.Pump();
        EXPECT_EQ(own.clicks, 1);
    }
    FwInputGuard::SetPumpIntervalMs(old);
}

TEST(InputGuard, ThreadTimersWaitUntilTheLoopEnds)
{
    ImmediatePumps immediate;
    int ticks = 0;
    const uint32 id = FwSetThreadTimer(1, [&](uint32) { ++ticks; });
    {
        FwInputGuard guard;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 40) guard.PumpNow();
        EXPECT_EQ(ticks, 0);
    }
    QElapsedTimer t;
    t.start();
    while (ticks == 0 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_GT(ticks, 0);
    FwKillThreadTimer(id);
}
