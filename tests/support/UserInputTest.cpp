/*
 * Checks how keys and the pointer are read while a long operation runs: the abort keys, the table
 * of keys held down, the conversion of characters and Qt keys to virtual key codes, and the wait
 * for a still mouse. Key events sent or posted through Qt end up in the process-wide key table
 * that IsKeyDown and IsUserAbort query. The pointer is read through a replaceable source, so a
 * script can stand in for the mouse. Small guard objects put both back after a test.
 */
#include "support/UserInput.h"

#include "platform/KeyState.h"
#include "platform/PointerWait.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwInputGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Clears the key table on every way out of a test, a failed ASSERT included, so a key held down
// cannot reach the next one.
struct KeysUp {
    ~KeysUp() { plat::KeyStates().Clear(); }
};

// Answers `still` reads with the start state, then a changed one.
class ScriptedPointer : public plat::PointerSource {
public:
    plat::PointerState Read() override
    {
        // Counts before comparing: with still = 3, reads 1 to 3 give the start state and read 4
        // the changed one.
        ++reads;
        if (reads > still) return changed;
        return {};
    }
    int reads = 0;
    // High enough that the pointer stays still unless a test sets a lower number.
    int still = 1 << 30;
    plat::PointerState changed{0, 0, false};
};

// Must be declared after the source it installs, so that the previous source is back before that
// one is destroyed.
struct ScopedPointer {
    explicit ScopedPointer(plat::PointerSource* s) : previous(plat::SetPointerSource(s)) {}
    ~ScopedPointer() { plat::SetPointerSource(previous); }
    plat::PointerSource* previous;
};

} // namespace

TEST(UserInput, AbortKeys)
{
    KeysUp up;
    EXPECT_FALSE(IsUserAbort());
    plat::KeyStates().SetDown(plat::kVkOemPeriod, true);
    EXPECT_FALSE(IsUserAbort()); // '.' alone is typing
    plat::KeyStates().SetDown(plat::kVkControl, true);
    EXPECT_TRUE(IsUserAbort());
    EXPECT_TRUE(IsKeyDown(plat::kVkControl));
    plat::KeyStates().Clear();
    plat::KeyStates().SetDown(plat::kVkEscape, true);
    EXPECT_TRUE(IsUserAbort());
    // Codes outside the table, below 0 or too high, count as not pressed.
    EXPECT_FALSE(IsKeyDown(-1));
    EXPECT_FALSE(IsKeyDown(300));
}

TEST(UserInput, KeyEventsFeedTheTable)
{
    KeysUp up;
    IsKeyDown(plat::kVkShift); // installs the filter
    QWidget target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers before it returns, so the table can be checked without running an event
    // loop.
    QApplication::sendEvent(&target, &press);
    EXPECT_TRUE(IsKeyDown(plat::kVkEscape));
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&target, &repeat);
    EXPECT_TRUE(IsKeyDown(plat::kVkEscape)); // an auto-repeat release is not a release
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&target, &release);
    EXPECT_FALSE(IsKeyDown(plat::kVkEscape));

    // The keypad modifier decides the code: the same Qt key without it would be the ordinary
    // period.
    QKeyEvent keypadDot(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier);
    QApplication::sendEvent(&target, &keypadDot);
    EXPECT_TRUE(IsKeyDown(plat::kVkDecimal));
    EXPECT_FALSE(IsKeyDown(plat::kVkOemPeriod));
}

// A long loop that polls IsUserAbort stops at a posted Esc (the event is delivered to the key
// table through the input guard), while a click posted on another window never arrives.
TEST(UserInput, AbortArrivesWhileALoopPollsAndNothingElseDoes)
{
    KeysUp up;
    struct Window : QWidget {
        int clicks = 0;
        int keys = 0;
        void mousePressEvent(QMouseEvent*) override { ++clicks; }
        void keyPressEvent(QKeyEvent*) override { ++keys; }
    } other;
    other.resize(40, 30);
    other.show();
    // Handles the events caused by showing the window before the test posts its own.
    QCoreApplication::processEvents();
    // The call returns the former interval, which is put back at the end because the setting is
    // shared.
    const int interval = FwInputGuard::SetPumpIntervalMs(0);
    for (bool control : {false, true}) {
        SCOPED_TRACE(control);
        // postEvent takes ownership of the event, so it must come from new and is not deleted
        // here.
        QCoreApplication::postEvent(&other, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        const int key = control ? Qt::Key_Period : Qt::Key_Escape;
        const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
        QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, key, modifiers));
        // The release is queued before the first poll, so the abort must be noticed even if the
        // key is up again by then.
        QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
        // The limit turns an abort that never arrives into a failed check and not an endless loop.
        int polls = 0;
        while (polls < 1000 && !IsUserAbort()) ++polls;
        EXPECT_LT(polls, 1000);
        EXPECT_EQ(other.clicks, 0);
        EXPECT_EQ(other.keys, 0);
        EXPECT_FALSE(IsUserAbort()); // the press counted once
    }
    FwInputGuard::SetPumpIntervalMs(interval);
}

TEST(UserInput, KeysOfKeysAndCharacters)
{
    // Both characters of a key give the same code, as '7' and '&' do on a US layout. Characters
    // without a key give 0xFF.
    struct {
        char c;
        int16 vk;
    } const chars[] = {{'x', 'X'}, {'X', 'X'}, {'7', '7'}, {'&', '7'}, {'.', 0xBE}, {'>', 0xBE},
                       {'[', 219}, {'}', 221}, {' ', 0x20}, {'\r', 0x0D}, {'\x80', 0xFF}, {'\0', 0xFF}};
    for (const auto& c : chars) EXPECT_EQ(GetKeyForChar(c.c), c.vk) << int(c.c);

    // The keypad flag separates the two fives, while a shifted sign such as '!' leads back to its
    // digit key. An unknown key gives 0 here, not 0xFF.
    struct {
        int key;
        bool keypad;
        int vk;
    } const keys[] = {{Qt::Key_A, false, 'A'},         {Qt::Key_5, true, 0x65},
                      {Qt::Key_Period, false, 0xBE},   {Qt::Key_F12, false, 0x7B},
                      {Qt::Key_PageDown, false, 34},   {Qt::Key_BracketLeft, false, 219},
                      {Qt::Key_Control, false, 0x11},  {Qt::Key_Enter, true, 0x0D},
                      {Qt::Key_Exclam, false, '1'},    {Qt::Key_unknown, false, 0}};
    for (const auto& k : keys) EXPECT_EQ(plat::VirtualKeyFromQtKey(k.key, k.keypad), k.vk) << k.key;
}

TEST(UserInput, WaitMouseStill)
{
    ScriptedPointer pointer;
    ScopedPointer use(&pointer);
    // With no time to wait the answer is true and the pointer is not read at all.
    EXPECT_TRUE(WaitMouseStill(0));
    EXPECT_EQ(pointer.reads, 0);
    EXPECT_TRUE(WaitMouseStill(30));

    // Events keep running while it waits.
    bool ran = false;
    // The timer can fire only if the wait processes events; 5 ms lies well inside the 40 ms.
    QTimer::singleShot(5, [&] { ran = true; });
    EXPECT_TRUE(WaitMouseStill(40));
    EXPECT_TRUE(ran);

    // A moved coordinate and a changed flag must each end the wait.
    for (plat::PointerState changed : {plat::PointerState{1, 0, false}, plat::PointerState{0, 0, true}}) {
        pointer.reads = 0;
        pointer.still = 3;
        pointer.changed = changed;
        EXPECT_FALSE(WaitMouseStill(10000)); // ends at the change, long before the time
        // Three unchanged reads and the changed one: the wait stops there without reading again.
        EXPECT_EQ(pointer.reads, 4);
    }
}
