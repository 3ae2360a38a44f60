/*
 * Checks how Qt key events become virtual-key records with one-byte characters, and how a
 * drag-tracking session runs from its first sample to its end reason. A session takes its input
 * from a script handed to it or, without one, from real events queued for the widget. The Qt-input
 * tests install a fixed pointer first, because the session looks at the left button as it starts,
 * and they queue their events or a timer before they build the session. The pointer source and the
 * key-state table are shared by the whole process, so the tests that change them put them back or
 * clear them.
 */
#include "platform/KeyState.h"
#include "platform/ModalLoop.h"
#include "platform/PointerWait.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwKeys.h"
#include "platform/framework/FwTimers.h"
#include "platform/framework/FwTrackSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

TEST(FwKeys, TranslationTable)
{
    const auto S = Qt::ShiftModifier, C = Qt::ControlModifier, A = Qt::AltModifier, K = Qt::KeypadModifier;
    const auto N = Qt::NoModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        // Virtual-key code, or 0 where the character is expected to have none, as for the euro
        // sign, which still yields a character. Shifted symbols go back to their key: '%' is
        // expected as the '5' key, while a keypad 5 gives 0x65 with the same character as the main
        // 5.
        uint16 vk;
        // False means the key types nothing; ch is then not compared and its 0 in the table is
        // only a filler.
        bool hasChar;
        // One byte in code page 1252, so U+20AC is expected as 0x80. With Ctrl alone a letter
        // becomes its control code: Z, the 26th letter, gives 0x1A even though Qt supplies no text
        // for it.
        uint8 ch;
    } cases[] = {
        {Qt::Key_A, N, QStringLiteral("a"), 'A', true, 'a'},
        {Qt::Key_A, S, QStringLiteral("A"), 'A', true, 'A'},
        {Qt::Key_A, C, QStringLiteral("\x01"), 'A', true, 0x01},
        {Qt::Key_Z, C, QString(), 'Z', true, 0x1A},
        {Qt::Key_A, A, QStringLiteral("a"), 'A', false, 0},             // a menu key
        {Qt::Key_Delete, N, QStringLiteral("\x7f"), 0x2E, false, 0},    // Delete types nothing
        {Qt::Key_Return, N, QStringLiteral("\r"), 0x0D, true, 0x0D},
        {Qt::Key_Return, S, QStringLiteral("\r"), 0x0D, true, 0x0D},    // Shift+Enter
        {Qt::Key_Enter, K, QStringLiteral("\r"), 0x0D, true, 0x0D},
        {Qt::Key_Return, C, QString(), 0x0D, true, 0x0A},
        {Qt::Key_Backspace, N, QStringLiteral("\b"), 0x08, true, 0x08},
        {Qt::Key_Tab, N, QStringLiteral("\t"), 0x09, true, 0x09},
        {Qt::Key_Backtab, S, QString(), 0x09, true, 0x09},
        {Qt::Key_Escape, N, QString(), 0x1B, true, 0x1B},
        {Qt::Key_Left, N, QString(), 0x25, false, 0},
        {Qt::Key_F1, N, QString(), 0x70, false, 0},
        {Qt::Key_F12, S, QString(), 0x7B, false, 0},
        {0x20AC, N, QString(QChar(0x20AC)), 0, true, 0x80},             // the euro sign
        {Qt::Key_Eacute, N, QString(QChar(0xE9)), 0, true, 0xE9},
        {0x3B1, N, QString(QChar(0x3B1)), 0, false, 0},                  // alpha: not in 1252
        {Qt::Key_5, K, QStringLiteral("5"), 0x65, true, '5'},
        {Qt::Key_5, N, QStringLiteral("5"), '5', true, '5'},
        {Qt::Key_Percent, S, QStringLiteral("%"), '5', true, '%'},
        {Qt::Key_Semicolon, N, QStringLiteral(";"), 0xBA, true, ';'},
        {Qt::Key_Question, S, QStringLiteral("?"), 0xBF, true, '?'},
        {Qt::Key_Space, N, QStringLiteral(" "), 0x20, true, ' '},
        {Qt::Key_E, C | A, QString(QChar(0x20AC)), 'E', true, 0x80},   // AltGr+E on many layouts
        {Qt::Key_Shift, S, QString(), 0x10, false, 0},
    };
    for (const Case& c : cases) {
        const FwKeyRecord r = FwTranslateKey(c.key, c.mods, c.text);
        EXPECT_EQ(r.vk, c.vk) << "key " << std::hex << c.key;
        EXPECT_EQ(r.hasChar, c.hasChar) << "key " << std::hex << c.key;
        if (c.hasChar) {
            EXPECT_EQ(r.ch, c.ch) << "key " << std::hex << c.key;
        }
    }
    // Enter gives the character 0x0D with or without Shift, so a caller can tell the two apart
    // only by the shift flag of the record.
    const FwKeyRecord shiftEnter = FwTranslateKey(Qt::Key_Return, S, QStringLiteral("\r"));
    EXPECT_TRUE(shiftEnter.shift);
    EXPECT_FALSE(shiftEnter.ctrl);
}

TEST(FwTrackSession, ScriptedSessionEndsOnReleaseAndOnGrabLoss)
{
    QWidget w;
    {
        FwScriptedTrackInput script;
        script.Move({10, 10});
        script.Move({20, 15}, Qt::ShiftModifier);
        script.Release({25, 18});
        script.Move({99, 99}); // never read
        FwTrackSession session(&w, &script);
        std::vector<QPoint> seen;
        // Declared outside the loop because the call that returns false still fills it: the
        // release point is read from it afterwards.
        FwTrackSample s;
        while (session.Next(s)) seen.push_back(s.position);
        // The release is not a pass of the loop. Next returns false for it, so only the two moves
        // are collected.
        EXPECT_EQ(seen, (std::vector<QPoint>{{10, 10}, {20, 15}}));
        EXPECT_EQ(session.EndReason(), FwTrackEnd::Released);
        EXPECT_EQ(s.position, QPoint(25, 18));
        EXPECT_FALSE(s.leftDown);
        EXPECT_FALSE(session.Next(s)) << "an ended session stays ended";
    }
    {
        FwScriptedTrackInput script;
        script.Move({5, 5});
        // Unlike Release, this end carries no position, so the sample has to keep the point of the
        // last move.
        script.EndWith(FwTrackEnd::GrabLost);
        FwTrackSession session(&w, &script);
        FwTrackSample s;
        int passes = 0;
        while (session.Next(s)) ++passes;
        EXPECT_EQ(passes, 1);
        EXPECT_EQ(session.EndReason(), FwTrackEnd::GrabLost);
        EXPECT_EQ(s.position, QPoint(5, 5)) << "the last known point stays";
    }
    {
        // A script that runs dry counts as a release: a loop never waits for input forever.
        FwScriptedTrackInput script;
        FwTrackSession session(&w, &script);
        FwTrackSample s;
        EXPECT_FALSE(session.Next(s));
        EXPECT_EQ(session.EndReason(), FwTrackEnd::Released);
    }
}

namespace {

// The left button as the window system reports it while a Qt-input session starts.
class ButtonAtStart {
public:
    // Fills in the pointer before installing it and keeps the source that was in place. An
    // instance has to be made before the session under test, which reads the button while it is
    // being built.
    explicit ButtonAtStart(bool down)
    {
        pointer_.still = true;
        pointer_.state.leftDown = down;
        old_ = plat::SetPointerSource(&pointer_);
    }
    // Puts the former source back before pointer_ is destroyed, so the shared source never points
    // at a dead member.
    ~ButtonAtStart() { plat::SetPointerSource(old_); }

private:
    // Installed by address, so it has to live as long as it is the current source.
    plat::StillOrMovingPointer pointer_;
    plat::PointerSource* old_ = nullptr;
};

} // namespace

// The Qt input: real events queued for the widget drive the session.
TEST(FwTrackSession, QtInputFollowsMouseEventsToTheRelease)
{
    // If the button were reported as up, the session would end as it starts and the queued events
    // would never become samples.
    ButtonAtStart held(true);
    QWidget w;
    w.resize(200, 200);
    w.show();
    // The events are posted rather than sent, so they wait in the queue until the session runs the
    // event loop; sent ones would reach the widget before there is a session. The queue takes
    // ownership of each event.
    auto post = [&w](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QApplication::postEvent(&w, new QMouseEvent(type, QPointF(p), w.mapToGlobal(QPointF(p)),
                                                     Qt::LeftButton, buttons, Qt::NoModifier));
    };
    post(QEvent::MouseMove, {30, 40}, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, {35, 45}, Qt::NoButton);
    FwTrackSession session(&w);
    FwTrackSample s;
    // Bounds the loop, so that a release that never arrives fails the check below instead of
    // hanging the test.
    int passes = 0;
    while (session.Next(s, 5) && passes < 1000) ++passes;
    EXPECT_LT(passes, 1000);
    EXPECT_EQ(session.EndReason(), FwTrackEnd::Released);
    // The release was posted at widget point (35, 45), so the sample is converted back to widget
    // coordinates before it is compared.
    EXPECT_EQ(session.ToWidget(s.position), QPoint(35, 45));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the grab is given back";
}

// A button that went up before the session began (the release already delivered while the
// press's handler waited) ends it at once: no sample, no grab, nothing held.
TEST(FwTrackSession, QtInputStartsFromTheButtonAsTheWindowSystemHasIt)
{
    ButtonAtStart released(false);
    QWidget w;
    w.show();
    QApplication::postEvent(&w, new QMouseEvent(QEvent::MouseMove, QPointF(30, 40), w.mapToGlobal(QPointF(30, 40)),
                                                Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    FwTrackSession session(&w);
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(session.EndReason(), FwTrackEnd::Released);
    // IsActive is static and asks about the program, not this object: a session that ended while
    // it was being built must not leave the program marked as busy.
    EXPECT_FALSE(FwTrackSession::IsActive());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    FwTrackSample s;
    EXPECT_FALSE(session.Next(s, 5));
    EXPECT_FALSE(s.leftDown);
}

// Keys the session keeps from the windows still reach the key-state table: Ctrl let go during a
// drag is up afterwards.
TEST(FwTrackSession, QtInputNotesTheKeysItKeepsFromTheWindows)
{
    ButtonAtStart held(true);
    plat::InstallKeyStateFilter();
    // Stands for a Ctrl press made before the drag. Only the Ctrl release queued below can bring
    // it up again.
    plat::KeyStates().SetDown(plat::kVkControl, true);
    QWidget w;
    w.show();
    // Shift gets a press and no release, so it must read as down afterwards; this shows that
    // presses are noted as well as releases.
    QApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier));
    QApplication::postEvent(&w, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier));
    QApplication::postEvent(&w, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)),
                                                Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier));
    {
        FwTrackSession session(&w);
        FwTrackSample s;
        int passes = 0;
        while (session.Next(s, 5) && passes < 1000) ++passes;
        EXPECT_EQ(session.EndReason(), FwTrackEnd::Released);
    }
    EXPECT_FALSE(plat::KeyStates().IsDown(plat::kVkControl));
    EXPECT_TRUE(plat::KeyStates().IsDown(plat::kVkShift));
    // The table outlives the test, and the Shift left down here would otherwise show up in later
    // ones.
    plat::KeyStates().Clear();
}

// A key let go while a modal window is open may never reach the program; at the end of the
// outermost modal loop the table takes the modifiers from the window system and every other key
// as up. A nested loop's end changes nothing.
TEST(KeyStates, TheEndOfAModalLoopBringsTheTableInLineWithTheKeyboard)
{
    // The expected modifiers are asked for, not assumed to be up, since someone may be holding a
    // key while the test runs.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    // Ctrl is set to the opposite of its real state, so the check after the loop passes only if
    // the table was really rewritten. With Ctrl up on the keyboard, the table says down here and
    // must say up later.
    plat::KeyStates().SetDown(plat::kVkControl, !held.testFlag(Qt::ControlModifier));
    plat::KeyStates().SetDown('A', true);
    {
        plat::ModalLoopScope outer;
        {
            plat::ModalLoopScope inner;
        }
        EXPECT_TRUE(plat::KeyStates().IsDown('A')) << "a nested loop's end took the key up";
    }
    EXPECT_EQ(plat::KeyStates().IsDown(plat::kVkControl), held.testFlag(Qt::ControlModifier));
    EXPECT_EQ(plat::KeyStates().IsDown(plat::kVkShift), held.testFlag(Qt::ShiftModifier));
    EXPECT_FALSE(plat::KeyStates().IsDown('A'));
    plat::KeyStates().Clear();
}

TEST(FwTrackSession, QtInputEndsWhenAnotherWindowTakesTheMouse)
{
    ButtonAtStart held(true);
    QWidget w, thief;
    w.show();
    thief.show();
    // The grab has to happen while the session is running, so it is left to a timer that fires
    // while Next processes events.
    QTimer::singleShot(10, &thief, [&thief] { thief.grabMouse(); });
    FwTrackSession session(&w);
    FwTrackSample s;
    int passes = 0;
    while (session.Next(s, 5) && passes < 1000) ++passes;
    EXPECT_LT(passes, 1000);
    EXPECT_EQ(session.EndReason(), FwTrackEnd::GrabLost);
    // The grab belongs to the thief, not to the session that lost it, so it is given back by hand.
    thief.releaseMouse();
}

TEST(FwTrackSession, QtInputEndsOnEscapeAndOnDeactivation)
{
    ButtonAtStart held(true);
    QWidget w;
    w.show();
    struct Case {
        // Handed over to postEvent, which deletes it after delivery, so a case can run only once.
        QEvent* event;
        QObject* target;
        FwTrackEnd reason;
    } cases[] = {
        {new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier), &w, FwTrackEnd::Escape},
        {new QEvent(QEvent::ApplicationDeactivate), qApp, FwTrackEnd::Deactivated},
    };
    for (const Case& c : cases) {
        // Deactivation is addressed to the application object and Escape to the widget. Either
        // event is already waiting when the session starts, and the session is destroyed at the
        // end of each round, before the next case begins one.
        QApplication::postEvent(c.target, c.event);
        FwTrackSession session(&w);
        EXPECT_TRUE(FwTrackSession::IsActive());
        FwTrackSample s;
        int passes = 0;
        while (session.Next(s, 5) && passes < 1000) ++passes;
        EXPECT_EQ(session.EndReason(), c.reason);
        EXPECT_FALSE(FwTrackSession::IsActive()) << "an ended session no longer holds the program";
    }
}

// Nothing else runs while a drag holds the program: a thread timer's tick waits for its end.
TEST(FwTrackSession, ThreadTimersWaitForTheDragToEnd)
{
    QWidget w;
    int ticks = 0;
    const uint32 id = FwSetThreadTimer(5, [&](uint32) { ++ticks; });
    {
        FwScriptedTrackInput script;
        // Next is never called, so the scripted session does not reach its end and holds the
        // program for the whole block.
        FwTrackSession session(&w, &script);
        // 60 ms leaves room for about twelve ticks of a 5 ms timer, so a count of zero means they
        // were held back and not merely late.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        EXPECT_EQ(ticks, 0);
    }
    // The session is gone by now. Two seconds is only a ceiling: the loop stops at the first tick.
    QElapsedTimer clock;
    clock.start();
    while (ticks == 0 && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_GE(ticks, 1);
    // The callback refers to the local ticks, so the timer has to be killed before this function
    // returns.
    FwKillThreadTimer(id);
}
