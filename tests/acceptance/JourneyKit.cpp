#include "tests/acceptance/JourneyKit.h"

#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "dbui/ListBrowser.h"
#include "document/LabelCatalogue.h"
#include "dialogs/LabelListDialog.h"
#include "dialogs/PictureBrowser.h"
#include "dialogs/PictureGrid.h"
#include "dialogs/PrintDialog.h"
#include "document/FText.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/Cp1252.h"
#include "platform/ProgramFolder.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwPlatformServices.h"
#include "platform/framework/FwSurface.h"
#include "platform/framework/FwTimers.h"
#include "support/MemoryHandle.h"
#include "text/LTxtMng.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace journey {

namespace {

PlatformEdges* gEdges = nullptr;

QString Plain(QString text)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) text.truncate(tab);
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.trimmed();
}

std::string TestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("outside-a-test");
}

QWindow* WindowOf(QWidget* widget)
{
    QWidget* top = widget->window();
    if (!top->windowHandle()) top->winId();
    return top->windowHandle();
}

QPoint InWindow(QWidget* widget, QPoint pos)
{
    if (pos.isNull()) pos = widget->rect().center();
    return widget->mapTo(widget->window(), pos);
}

// Mouse input in steps: the first one at once, the others from the event loop, so that a drag
// loop started by the press receives them as it would from a person's mouse.
struct MouseStep {
    enum Kind { Press, Move, Release } kind;
    QPoint pos; // in the window
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers = {};
    // A release the next press follows within the double-click interval (the events' clock goes
    // on from the release, where QTest's own steps it past the interval).
    bool clickFollows = false;
};

// What a window manager does that the offscreen platform does not: a press activates the window
// it lands in (unless a popup is open, which takes every press), and a window that closes gives
// the activation back to the window it belonged to.
void ActivateLikeAWindowManager(QWindow* window)
{
    if (!window || QApplication::activePopupWidget() || QGuiApplication::focusWindow() == window) return;
    window->requestActivate();
    QCoreApplication::processEvents();
}

// The window the offscreen platform sends the pointer's motion to: the first shown window under
// the pointer in the list of top-level windows, whatever stands over it.
QWindow* OffscreenMotionWindow(QPoint global)
{
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->type() != Qt::Desktop && w->isExposed() && w->geometry().contains(global)) return w;
    return nullptr;
}

// The pointer goes to the step's point as a display's pointer does (QCursor follows it and the
// window under it gets a motion event), then a press or release happens there. A window system
// sends the motion to the window on top (a dialog over the main window); where the offscreen
// pointer would send it to another window, the step's window gets it directly.
void SendStep(QWindow* window, const MouseStep& s)
{
    const QPoint global = window->mapToGlobal(s.pos);
    const bool onTop = OffscreenMotionWindow(global) == window;
    if (onTop) QCursor::setPos(window->screen(), global);
    if (s.kind == MouseStep::Move) {
        if (!onTop) QTest::mouseMove(window, s.pos);
        return;
    }
    if (s.kind == MouseStep::Press) ActivateLikeAWindowManager(window);
    QCoreApplication::processEvents(); // the motion arrives before the button changes
    if (s.kind == MouseStep::Press)
        QTest::mousePress(window, s.button, s.modifiers, s.pos);
    else
        QTest::mouseRelease(window, s.button, s.modifiers, s.pos);
    if (s.kind == MouseStep::Release && s.clickFollows)
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 1;
}

// The modifier keys of a click or drag are held on the keyboard for its whole length, as a
// person holds them (so the program's own reading of the keyboard agrees with the events).
void HoldModifiers(Qt::KeyboardModifiers modifiers, bool press)
{
    QWindow* w = QGuiApplication::focusWindow();
    if (!w || modifiers == Qt::NoModifier) return;
    const struct {
        Qt::KeyboardModifier modifier;
        Qt::Key key;
    } keys[] = {{Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};
    for (const auto& k : keys)
        if (modifiers & k.modifier) {
            if (press)
                QTest::keyPress(w, k.key, modifiers);
            else
                QTest::keyRelease(w, k.key, modifiers);
        }
}

void Play(QWidget* widget, const std::vector<MouseStep>& steps, int intervalMs = 15)
{
    QPointer<QWindow> window = WindowOf(widget);
    ASSERT_TRUE(window) << "the widget has no window";
    const Qt::KeyboardModifiers held = steps[0].modifiers;
    HoldModifiers(held, true);
    size_t next = 1;
    QTimer timer;
    timer.setInterval(intervalMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (next >= steps.size() || !window) {
            timer.stop();
            return;
        }
        SendStep(window, steps[next++]);
    });
    timer.start();
    SendStep(window, steps[0]);
    EXPECT_TRUE(WaitUntil([&] { return next >= steps.size() || !window; })) << "the mouse steps did not finish";
    timer.stop();
    HoldModifiers(held, false);
    Settle();
}

// The object's own class, also for a class that adds no meta object of its own.
std::string ClassName(QObject* object)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : object->metaObject()->className();
    std::free(name);
    return result;
}

// Notes every top-level window as it is shown, and the window on top after each change of the
// stacking, as a display without a window manager stacks them: a window shown or raised goes
// over the others.
class WindowWatcher : public QObject {
public:
    WindowWatcher(std::vector<std::string>& shown, std::vector<std::string>& tops) : shown_(shown), tops_(tops)
    {
        qApp->installEventFilter(this);
    }
    ~WindowWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const bool window = object->isWidgetType() && static_cast<QWidget*>(object)->isWindow();
        if (event->type() == QEvent::Show && window) {
            shown_.push_back(ClassName(object));
            Stack(static_cast<QWidget*>(object), true);
        }
        if (event->type() == QEvent::ZOrderChange && window && static_cast<QWidget*>(object)->isVisible())
            Stack(static_cast<QWidget*>(object), true);
        if (event->type() == QEvent::Hide && window) Stack(static_cast<QWidget*>(object), false);
        // The last event of a window's showing: a dialog is placed by then.
        if (event->type() == QEvent::ShowToParent && qobject_cast<QDialog*>(object)) {
            EXPECT_TRUE(LiesInsideScreen(static_cast<QWidget*>(object)));
        }
        return false;
    }

private:
    void Stack(QWidget* window, bool onTop)
    {
        std::erase_if(stack_, [window](const QPointer<QWidget>& w) { return !w || w == window; });
        if (onTop) stack_.push_back(window);
        const std::string top = stack_.empty() ? std::string() : ClassName(stack_.back());
        if (tops_.empty() || tops_.back() != top) tops_.push_back(top);
    }

    std::vector<std::string>& shown_;
    std::vector<std::string>& tops_;
    std::vector<QPointer<QWidget>> stack_;
};

QAction* ActionByText(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* a : actions)
        if (!a->isSeparator() && Plain(a->text()) == text) return a;
    return nullptr;
}

// The popup item a choice names: "#n" the n-th item that is not a separator, else by its text.
QAction* ChosenAction(const QList<QAction*>& actions, const QString& choice)
{
    if (!choice.startsWith(u'#')) return ActionByText(actions, choice);
    int n = choice.mid(1).toInt();
    for (QAction* a : actions)
        if (!a->isSeparator() && --n == 0) return a;
    return nullptr;
}

QString Texts(const QList<QAction*>& actions)
{
    QStringList t;
    for (QAction* a : actions)
        if (!a->isSeparator()) t << Plain(a->text());
    return t.join(QStringLiteral(", "));
}

} // namespace

PlatformEdges& Edges() { return *gEdges; }

QByteArray ScreenConfigJson()
{
    return R"({"screens":[{"name":"journey","x":0,"y":0,"width":1600,"height":1000,)"
           R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
}

void InstallPlatformEdges(const QString& scratch)
{
    gEdges = new PlatformEdges;
    gEdges->scratch = scratch;
    FwSetModalRunner(&gEdges->modals);
    plat::SetAlertService(&gEdges->alerts);
    plat::SetFilePicker(&gEdges->files);
    plat::SetUrlOpener(&gEdges->urls);
    FwSetTimerScale(kTimerScale);
    // The desktop's setting of a caret that does not blink: a text field's caret is on the
    // screen the same each time the screen is read, however long apart the readings are.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void RemovePlatformEdges()
{
    FwSetModalRunner(nullptr);
    plat::SetAlertService(nullptr);
    plat::SetFilePicker(nullptr);
    plat::SetUrlOpener(nullptr);
    delete gEdges;
    gEdges = nullptr;
}

// ---- The platform's edges ----------------------------------------------------------------------

// A caption whose mnemonic has no control to go to shows its '&' as it stands.
void ExpectCaptionsHaveBuddies(QDialog& dialog)
{
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        const QString text = label->text();
        const bool mnemonic = QString(text).replace(QStringLiteral("&&"), QString()).contains(QLatin1Char('&'));
        if (mnemonic && label->textFormat() != Qt::RichText && !label->buddy())
            ADD_FAILURE() << dialog.metaObject()->className() << ": the caption \"" << text.toStdString()
                          << "\" has no control to go to and shows its '&'";
    }
}

namespace {

// A modal window gone: the window manager gives the keyboard to its owner, to the next modal
// window, or to the main window.
void GiveBackTheKeyboard(QWidget* owner)
{
    if (QGuiApplication::focusWindow()) return;
    QWidget* next = owner ? owner : QApplication::activeModalWidget();
    if (!next)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QMainWindow*>(w)) next = w;
    if (next && next->windowHandle()) ActivateLikeAWindowManager(next->windowHandle());
}

} // namespace

int ModalScript::RunDialog(QDialog& dialog)
{
    const std::string name = dialog.metaObject()->className();
    shown.push_back(name);
    DialogSteps steps;
    if (!dialogs.empty() && (dialogs.front().className.empty() || dialogs.front().className == name)) {
        steps = std::move(dialogs.front().steps);
        dialogs.pop_front();
    } else {
        ADD_FAILURE() << "a dialog no step expects: " << name
                      << (dialogs.empty() ? std::string() : " (expected " + dialogs.front().className + ")");
        steps = [](QDialog& d) { d.reject(); };
    }
    // The steps run once the dialog is on the screen, from its own event loop; a dialog still
    // open when the watchdog fires is a journey that would wait for a person.
    QPointer<QDialog> guard(&dialog);
    bool done = false;
    QTimer start;
    start.setSingleShot(true);
    QElapsedTimer since;
    since.start();
    QRect placed;
    QObject::connect(&start, &QTimer::timeout, [&] {
        if (!guard) return;
        // A person acts once the dialog is on the screen, has the keyboard, stands still (a
        // dialog that places itself after it shows would move its controls from under a click)
        // and no menu is left open (a popup takes the first press to close itself).
        const bool ready = guard->isVisible() && QGuiApplication::focusWindow() == guard->windowHandle() &&
                           guard->frameGeometry() == placed && !QApplication::activePopupWidget();
        placed = guard->frameGeometry();
        if (!ready && since.elapsed() < kWaitMs) {
            start.start(5);
            return;
        }
        if (!ready) ADD_FAILURE() << "dialog " << name << " was not on the screen with the keyboard " << kWaitMs << " ms after it opened";
        ExpectCaptionsHaveBuddies(*guard);
        steps(*guard);
        done = true;
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&, name] {
        if (!guard || !guard->isVisible()) return;
        ADD_FAILURE() << "dialog " << name << " still open " << watchdogMs << " ms after it opened"
                      << (done ? " (its steps did not end it)" : "");
        guard->reject();
    });
    start.start(0);
    watchdog.start(watchdogMs);
    QPointer<QWidget> owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    const int result = FwQtModalRunner().RunDialog(dialog);
    GiveBackTheKeyboard(owner);
    return result;
}

uint32 ModalScript::RunPopupMenu(FwMenu& menu, const QPoint& screenPos)
{
    shown.push_back("popup menu");
    QString choice;
    bool expected = !popupChoices.empty();
    if (expected) {
        choice = popupChoices.front();
        popupChoices.pop_front();
    } else {
        ADD_FAILURE() << "a popup menu no step expects";
    }
    QMenu* qmenu = menu.QtMenu();
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] {
        if (!qmenu->isVisible()) {
            start.start(5);
            return;
        }
        QAction* a = choice.isEmpty() ? nullptr : ChosenAction(qmenu->actions(), choice);
        if (!a) {
            if (!choice.isEmpty())
                ADD_FAILURE() << "the popup has no item \"" << choice.toStdString() << "\" (it has "
                              << Texts(qmenu->actions()).toStdString() << ")";
            qmenu->close();
            return;
        }
        EXPECT_TRUE(a->isEnabled()) << "popup item \"" << choice.toStdString() << "\" is disabled";
        QTest::mouseClick(WindowOf(qmenu), Qt::LeftButton, {}, qmenu->actionGeometry(a).center());
        if (qmenu->isVisible()) qmenu->close();
    });
    start.start(0);
    QPointer<QWindow> before = QGuiApplication::focusWindow();
    const uint32 chosen = FwQtModalRunner().RunPopupMenu(menu, screenPos);
    // A popup never takes the activation on a real display; the offscreen platform gives it the
    // activation and keeps it there when it closes.
    if (!QGuiApplication::focusWindow() || !QGuiApplication::focusWindow()->isVisible())
        if (before && before->isVisible()) ActivateLikeAWindowManager(before);
    return chosen;
}

namespace {

// The program's own box for the request, with `whileOpen` run from its loop once it is shown.
int ShowRealBox(const plat::AlertRequest& request, const std::function<void()>& whileOpen)
{
    bool ran = false;
    QTimer start;
    start.setSingleShot(true);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&start, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!qobject_cast<QMessageBox*>(box) || !box->isVisible()) {
            if (clock.elapsed() < 2 * kWaitMs) start.start(5);
            return;
        }
        ran = true;
        whileOpen();
    });
    // A box the steps left open would wait for a person.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the message box \"" << request.text << "\" was still open";
            box->reject();
        }
    });
    start.start(0);
    watchdog.start(2 * kWaitMs);
    plat::QtAlertService service;
    const int answer = service.Show(request);
    EXPECT_TRUE(ran) << "the steps under the box \"" << request.text << "\" did not run";
    return answer;
}

} // namespace

int AlertScript::Show(const plat::AlertRequest& request)
{
    shown.push_back(request);
    if (quietly) return request.defaultAnswer == plat::kAnswerYes ? plat::kAnswerNo : request.defaultAnswer;
    if (!script.empty() && (script.front().textPart.empty() || request.text.find(script.front().textPart) != std::string::npos)) {
        const Expected expected = script.front();
        script.pop_front();
        if (expected.realBox) return ShowRealBox(request, expected.whileOpen);
        if (expected.holdOpenMs > 0) QTest::qWait(expected.holdOpenMs);
        if (expected.whileOpen) ShowStandIn(plat::FromCp1252(request.caption), expected.whileOpen);
        return expected.answer;
    }
    ADD_FAILURE() << "a message box no step expects: \"" << request.text << "\""
                  << (script.empty() ? std::string() : " (expected one holding \"" + script.front().textPart + "\")");
    return request.defaultAnswer;
}

bool FileChooserScript::Pick(const plat::FileDialogRequest& request, std::string& chosenPath)
{
    requests.push_back(request);
    if (script.empty()) {
        ADD_FAILURE() << "a file chooser no step expects: \"" << request.title << "\"";
        return false;
    }
    const Expected expected = script.front();
    script.pop_front();
    if (expected.whileOpen) ShowStandIn(plat::FromCp1252(request.title), expected.whileOpen);
    if (!expected.path) return false;
    return plat::UsableFileName(*expected.path, chosenPath);
}

void ShowStandIn(const QString& title, const std::function<void()>& steps)
{
    QDialog standIn;
    standIn.setWindowTitle(title);
    standIn.setWindowModality(Qt::ApplicationModal);
    standIn.resize(320, 120);
    bool ran = false;
    QTimer start;
    start.setSingleShot(true);
    int waits = 0;
    QObject::connect(&start, &QTimer::timeout, [&] {
        if ((!standIn.isVisible() || QGuiApplication::focusWindow() != standIn.windowHandle()) && ++waits < 400) {
            start.start(5);
            return;
        }
        steps();
        ran = true;
        standIn.accept();
    });
    start.start(0);
    standIn.exec();
    GiveBackTheKeyboard(nullptr);
    EXPECT_TRUE(ran) << "the steps under \"" << title.toStdString() << "\" did not run";
}

// ---- Input -------------------------------------------------------------------------------------

void Settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QTest::qWait(5);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    bool ok = done();
    while (!ok && clock.elapsed() < timeoutMs) {
        // The loop waits for events as the program's own loop does while the user does nothing,
        // so the work the program leaves for such a moment (idle updates of bars and panes) runs.
        QEventLoop loop;
        QTimer tick; // goes with the loop, whether or not it ran
        tick.setSingleShot(true);
        QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        tick.start(5);
        loop.exec();
        ok = done();
    }
    Settle();
    return ok;
}

void SettleIdle()
{
    Settle();
    FwApp* app = FwApp::Get();
    if (!app) return;
    app->RequestIdle();
    EXPECT_TRUE(WaitUntil([&] { return !app->IdlePending(); })) << "the program's idle-time updates did not run";
}

void Click(QWidget* widget, QPoint pos, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    ASSERT_TRUE(widget);
    const QPoint p = InWindow(widget, pos);
    Play(widget, {{MouseStep::Press, p, button, modifiers}, {MouseStep::Release, p, button, modifiers}}, 60);
}

void DoubleClick(QWidget* widget, QPoint pos, Qt::KeyboardModifiers modifiers) { Clicks(widget, pos, 2, modifiers); }

void PauseBetweenClicks()
{
    const int interval =
        std::max(QGuiApplication::styleHints()->mouseDoubleClickInterval(), QTest::mouseDoubleClickInterval);
    QTest::lastMouseTimestamp += interval + 1;
}

void Clicks(QWidget* widget, QPoint pos, int count, Qt::KeyboardModifiers modifiers)
{
    ASSERT_TRUE(widget);
    const QPoint p = InWindow(widget, pos);
    std::vector<MouseStep> steps;
    for (int i = 0; i < count; ++i) {
        steps.push_back({MouseStep::Press, p, Qt::LeftButton, modifiers});
        steps.push_back({MouseStep::Release, p, Qt::LeftButton, modifiers, i + 1 < count});
    }
    Play(widget, steps);
}

void Drag(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers, int steps)
{
    ASSERT_TRUE(widget);
    std::vector<MouseStep> s;
    const QPoint a = InWindow(widget, from);
    const QPoint b = InWindow(widget, to);
    s.push_back({MouseStep::Press, a, Qt::LeftButton, modifiers});
    for (int i = 1; i <= steps; ++i) s.push_back({MouseStep::Move, a + (b - a) * i / steps, Qt::LeftButton, modifiers});
    s.push_back({MouseStep::Release, b, Qt::LeftButton, modifiers});
    Play(widget, s);
}

void MoveMouse(QWidget* widget, QPoint pos)
{
    ASSERT_TRUE(widget);
    SendStep(WindowOf(widget), {MouseStep::Move, InWindow(widget, pos)});
    Settle();
}

void ClickHeld(QWidget* widget, QPoint pos, int holdMs, Qt::KeyboardModifiers modifiers)
{
    ASSERT_TRUE(widget);
    const QPoint p = InWindow(widget, pos);
    Play(widget, {{MouseStep::Press, p, Qt::LeftButton, modifiers}, {MouseStep::Release, p, Qt::LeftButton, modifiers}}, holdMs);
}

void DragLettingGoOfModifier(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifier modifier, int keyUpStep,
                             int steps)
{
    ASSERT_TRUE(widget);
    const Qt::Key key = modifier == Qt::ShiftModifier ? Qt::Key_Shift
                        : modifier == Qt::AltModifier ? Qt::Key_Alt
                                                      : Qt::Key_Control;
    QPointer<QWindow> window = WindowOf(widget);
    const QPoint a = InWindow(widget, from);
    const QPoint b = InWindow(widget, to);
    SendStep(window, {MouseStep::Move, a});
    QTest::keyPress(window, key, modifier);
    // The mouse steps as Drag plays them; the key goes up before move keyUpStep + 1.
    int sent = 0;
    QTimer timer;
    timer.setInterval(15);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!window || sent > steps) {
            timer.stop();
            return;
        }
        ++sent;
        if (sent == keyUpStep + 1) QTest::keyRelease(window, key);
        const Qt::KeyboardModifiers held = sent <= keyUpStep ? Qt::KeyboardModifiers(modifier) : Qt::KeyboardModifiers();
        if (sent <= steps) SendStep(window, {MouseStep::Move, a + (b - a) * sent / steps, Qt::LeftButton, held});
        else SendStep(window, {MouseStep::Release, b, Qt::LeftButton, held});
    });
    timer.start();
    SendStep(window, {MouseStep::Press, a, Qt::LeftButton, modifier});
    EXPECT_TRUE(WaitUntil([&] { return sent > steps || !window; })) << "the mouse steps did not finish";
    timer.stop();
    Settle();
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWindow* w = QGuiApplication::focusWindow();
    ASSERT_TRUE(w) << "no window has the keyboard focus";
    QTest::keyClick(w, key, modifiers);
    Settle();
}

void Type(const QString& text)
{
    for (const QChar c : text) {
        QWindow* w = QGuiApplication::focusWindow();
        ASSERT_TRUE(w) << "no window has the keyboard focus";
        const bool upper = c.isUpper();
        Qt::Key key = Qt::Key(c.toUpper().unicode());
        if (c == QLatin1Char(' ')) key = Qt::Key_Space;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), upper ? Qt::ShiftModifier : Qt::NoModifier);
    }
    Settle();
}

void ClickControl(QWidget* dialog, int controlId)
{
    QWidget* control = FwFindControl(dialog, controlId);
    ASSERT_TRUE(control) << "no control " << controlId;
    ASSERT_TRUE(control->isVisible() && control->isEnabled()) << "control " << controlId << " is hidden or disabled";
    Click(control);
}

void ClickButtonMark(QWidget* dialog, int controlId)
{
    QWidget* control = FwFindControl(dialog, controlId);
    ASSERT_TRUE(control) << "no control " << controlId;
    ASSERT_TRUE(control->isVisible() && control->isEnabled()) << "control " << controlId << " is hidden or disabled";
    Click(control, QPoint(control->height() / 2, control->height() / 2));
}

void TypeInto(QWidget* field, const QString& text)
{
    ASSERT_TRUE(field);
    Click(field);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    Type(text);
}

QWidget* FieldByCaption(QWidget* root, const QString& caption)
{
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible() && Plain(label->text()) == caption && label->buddy()) return label->buddy();
    return nullptr;
}

void ChooseInCombo(QWidget* comboWidget, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(comboWidget);
    ASSERT_TRUE(combo) << "not a combo box";
    ASSERT_TRUE(combo->isVisible() && combo->isEnabled()) << "the combo box is hidden or disabled";
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << "the combo box has no entry \"" << text.toStdString() << "\"";
    // An editable box opens from its arrow; its middle is the text field.
    QPoint opener;
    if (combo->isEditable()) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = true;
        opener = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo).center();
    }
    // The press opens the list. Where the release lands on the list depends on how long after
    // the press it comes (a late one chooses the entry under it), so the pointer goes to the
    // entry before it is let go: a release taken as a choice chooses the entry, one taken as the
    // end of the opening click leaves the list open for a click on the entry.
    QAbstractItemView* list = combo->view();
    int chosen = 0;
    QObject counting; // the count ends with this step, however it ends
    QObject::connect(combo, &QComboBox::activated, &counting, [&](int i) { chosen += i == index ? 1 : 0; });
    QPointer<QWindow> window = WindowOf(combo);
    SendStep(window, {MouseStep::Press, InWindow(combo, opener)});
    ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); })) << "the combo box's list did not open";
    const QModelIndex mi = combo->model()->index(index, combo->modelColumn());
    list->scrollTo(mi);
    Settle();
    QWidget* viewport = list->viewport();
    const QPoint entry = list->visualRect(mi).center();
    Play(viewport, {{MouseStep::Move, InWindow(viewport, entry)}, {MouseStep::Release, InWindow(viewport, entry)}});
    if (list->isVisible()) Click(viewport, entry);
    EXPECT_TRUE(WaitUntil([&] { return !list->isVisible(); })) << "the combo box's list did not close on a click on \""
                                                               << text.toStdString() << "\"";
    EXPECT_EQ(chosen, 1) << "the combo box did not take \"" << text.toStdString() << "\" once";
}

namespace {

void CloseAllPopups()
{
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// Opens the menus of `path` one after the other through the menu bar and gives the last one
// opened with its item `path.last()` in `item` (or, with `openLast`, that item's own submenu and
// no item); null, after a failure naming what was missing, when a menu or item is not there.
QMenu* OpenMenus(QWidget* mainWindow, const QStringList& path, bool openLast, QAction** item)
{
    auto* main = qobject_cast<QMainWindow*>(mainWindow);
    if (!main || path.isEmpty()) {
        ADD_FAILURE() << "no main window or no menu path";
        return nullptr;
    }
    QMenuBar* bar = main->menuBar();
    QAction* top = ActionByText(bar->actions(), path[0]);
    if (!top || !top->menu()) {
        ADD_FAILURE() << "the menu bar has no \"" << path[0].toStdString() << "\" (it has "
                      << Texts(bar->actions()).toStdString() << ")";
        return nullptr;
    }
    QPointer<QMenu> menu = top->menu();
    Click(bar, bar->actionGeometry(top).center());
    if (!WaitUntil([&] { return menu && menu->isVisible(); })) {
        ADD_FAILURE() << "menu " << path[0].toStdString() << " did not open";
        return nullptr;
    }
    const int submenus = openLast ? int(path.size()) : int(path.size()) - 1;
    for (int i = 1; i < path.size(); ++i) {
        QAction* a = ActionByText(menu->actions(), path[i]);
        if (!a || (i < submenus && !a->menu())) {
            ADD_FAILURE() << "menu \"" << path[i - 1].toStdString() << "\" has no " << (i < submenus ? "submenu" : "item")
                          << " \"" << path[i].toStdString() << "\" (it has " << Texts(menu->actions()).toStdString() << ")";
            CloseAllPopups();
            return nullptr;
        }
        if (i == submenus) {
            *item = a;
            return menu;
        }
        QPointer<QMenu> sub = a->menu();
        Click(menu, menu->actionGeometry(a).center());
        if (!WaitUntil([&] { return sub && sub->isVisible(); })) {
            ADD_FAILURE() << "submenu " << path[i].toStdString() << " did not open";
            CloseAllPopups();
            return nullptr;
        }
        menu = sub;
    }
    return menu;
}

} // namespace

void ChooseMenu(QWidget* mainWindow, const QStringList& path)
{
    ASSERT_GE(path.size(), 2) << "a menu command needs a menu and an item";
    QAction* item = nullptr;
    QMenu* menu = OpenMenus(mainWindow, path, false, &item);
    if (!menu) return;
    if (!item->isEnabled()) {
        CloseAllPopups();
        FAIL() << "menu item \"" << path.last().toStdString() << "\" is disabled";
    }
    // A click chooses it (and the command may run a dialog from here).
    Click(menu, menu->actionGeometry(item).center());
    Settle();
    // The closed menus give the activation back to the main window, as a window manager does.
    if (!QGuiApplication::focusWindow()) ActivateLikeAWindowManager(WindowOf(mainWindow));
}

std::vector<ShownMenuItem> ShownMenu(QWidget* mainWindow, const QStringList& path)
{
    std::vector<ShownMenuItem> items;
    QAction* none = nullptr;
    QMenu* menu = OpenMenus(mainWindow, path, true, &none);
    if (menu)
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible())
                items.push_back({Plain(a->text()), a->isEnabled(), a->isCheckable() && a->isChecked(), a->menu() != nullptr});
    // Esc closes them as a person does; one the offscreen platform left without the keyboard
    // (after its submenu closed) is closed directly, so the loop cannot wait for ever.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (QGuiApplication::focusWindow() && QGuiApplication::focusWindow() == popup->windowHandle()) Key(Qt::Key_Escape);
        else popup->close();
    }
    Settle();
    // The window the menus belong to has the keyboard again, as a window manager gives it back.
    if (!QGuiApplication::focusWindow()) ActivateLikeAWindowManager(WindowOf(mainWindow));
    return items;
}

QStringList MenuItems(QWidget* mainWindow, const QStringList& path)
{
    QStringList items;
    for (const ShownMenuItem& item : ShownMenu(mainWindow, path))
        items << item.text + (item.enabled ? QString() : QStringLiteral(" (disabled)"));
    return items;
}

std::string TableDifferences(const std::map<std::string, std::string>& expected,
                             const std::map<std::string, std::string>& shown)
{
    std::map<std::string, std::pair<std::string, std::string>> all;
    for (const auto& [name, state] : expected) all[name].first = state;
    for (const auto& [name, state] : shown) all[name].second = state;
    std::string out;
    for (const auto& [name, states] : all)
        if (states.first != states.second)
            out += "\n  " + name + ": shows " + (states.second.empty() ? "nothing" : "\"" + states.second + "\"") +
                   ", should be " + (states.first.empty() ? "absent" : "\"" + states.first + "\"");
    return out;
}

void ClickToolBarButton(FwToolBar* bar, const QString& tooltip)
{
    ASSERT_TRUE(bar);
    for (QAction* a : bar->actions()) {
        if (a->isSeparator() || Plain(a->toolTip()) != tooltip) continue;
        QWidget* button = bar->widgetForAction(a);
        ASSERT_TRUE(button && button->isVisible()) << "tool bar button \"" << tooltip.toStdString() << "\" is not shown";
        ASSERT_TRUE(a->isEnabled()) << "tool bar button \"" << tooltip.toStdString() << "\" is disabled";
        Click(button);
        return;
    }
    FAIL() << "the tool bar has no button \"" << tooltip.toStdString() << "\"";
}

// ---- What reaches the screen -------------------------------------------------------------------

QImage ScreenImage(QWidget* widget)
{
    Settle();
    QWidget* top = widget->window();
    QScreen* screen = top->screen();
    if (!screen) return {};
    const QImage whole = screen->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = top->devicePixelRatioF();
    const QRect area(widget->mapTo(top, QPoint(0, 0)) * dpr, widget->size() * dpr);
    return whole.copy(area);
}

void ForceFullRepaint(QWidget* window, bool fromDocument)
{
    QWidget* top = window->window();
    if (fromDocument) {
        for (FwSurfaceView* view : top->findChildren<FwSurfaceView*>()) view->Redraw();
        for (CListBrowser* list : top->findChildren<CListBrowser*>()) list->RepaintAll();
    }
    // Every widget is marked for painting (a repaint of the window alone leaves opaque children
    // as they are), then the window is painted at once.
    for (QWidget* w : top->findChildren<QWidget*>())
        if (w->isVisible()) w->update();
    top->update();
    top->repaint();
}

::testing::AssertionResult SameImage(const QImage& expected, const QImage& actual, const std::string& what,
                                     const std::vector<QRect>& ignored)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << what << ": sizes differ";
    int differing = 0;
    QRect bounds;
    for (int y = 0; y < expected.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x)
            if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF) &&
                std::none_of(ignored.begin(), ignored.end(), [&](const QRect& r) { return r.contains(x, y); })) {
                ++differing;
                bounds |= QRect(x, y, 1, 1);
            }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const QString e = SaveArtifact(expected, what + "-expected");
    const QString a = SaveArtifact(actual, what + "-actual");
    return ::testing::AssertionFailure() << what << ": " << differing << " pixels differ within (" << bounds.x() << ", "
                                         << bounds.y() << ", " << bounds.width() << " x " << bounds.height()
                                         << "); see " << e.toStdString() << " and " << a.toStdString();
}

::testing::AssertionResult ScreenMatchesFullRepaint(QWidget* widget, const std::string& what,
                                                    const std::vector<QRect>& ignored)
{
    if (!widget) return ::testing::AssertionFailure() << what << ": no widget";
    // What the program shows once it has waited for the person, its bars brought up to date.
    SettleIdle();
    const QImage shown = ScreenImage(widget);
    // What the retained surfaces hold, copied out again: a difference is drawn but not shown.
    ForceFullRepaint(widget, false);
    const QImage copied = ScreenImage(widget);
    if (auto r = SameImage(copied, shown, what + "-drawn-not-shown", ignored); !r) return r;
    // The surfaces drawn again from their documents: a difference is shown but stale.
    ForceFullRepaint(widget, true);
    const QImage redrawn = ScreenImage(widget);
    return SameImage(redrawn, shown, what + "-shown-but-stale", ignored);
}

::testing::AssertionResult ScreenMatchesRepaintOnBlank(QWidget* widget, const std::string& what,
                                                       const std::vector<QRect>& ignored)
{
    if (!widget) return ::testing::AssertionFailure() << what << ": no widget";
    SettleIdle();
    const QImage shown = ScreenImage(widget);
    if (auto r = ScreenMatchesFullRepaint(widget, what, ignored); !r) return r;
    // A surface made anew starts white.
    for (FwSurfaceView* view : widget->window()->findChildren<FwSurfaceView*>())
        view->Surface().Image().fill(Qt::white);
    ForceFullRepaint(widget, true);
    return SameImage(ScreenImage(widget), shown, what + "-not-drawn-by-a-repaint-on-blank", ignored);
}

::testing::AssertionResult WideEnoughForCaption(const QString& caption, int width)
{
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int needed = title.horizontalAdvance(caption) + 4 * title.height();
    if (width >= needed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window is " << width << " pixels wide, its caption \""
                                         << caption.toStdString() << "\" needs " << needed;
}

SystemEdges::SystemEdges(int kinds)
    : alerts_(kinds & MessageBoxes ? plat::SetAlertService(nullptr) : nullptr),
      files_(kinds & FileChoosers ? plat::SetFilePicker(nullptr) : nullptr)
{}

SystemEdges::~SystemEdges()
{
    if (alerts_) plat::SetAlertService(alerts_);
    if (files_) plat::SetFilePicker(files_);
}

WindowWatch::WindowWatch(std::function<bool(QWidget&)> matches, std::function<void(QWidget&)> shown)
    : matches_(std::move(matches)), shown_(std::move(shown))
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !matches_(*w)) continue;
            if (std::find(handled_.begin(), handled_.end(), w) != handled_.end()) continue;
            handled_.emplace_back(w);
            ++seen_;
            shown_(*w);
        }
    });
    timer_.start();
}

WindowWatch::~WindowWatch() { timer_.stop(); }

int InkPixels(const QImage& image, const QRect& rect, QRgb background)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) ++n;
    return n;
}

QString ArtifactFolder()
{
#ifdef PML_BINARY_DIR
    return QStringLiteral(PML_BINARY_DIR "/acceptance-artifacts/") + QString::fromStdString(TestName());
#else
    return QDir::tempPath() + QStringLiteral("/acceptance-artifacts/") + QString::fromStdString(TestName());
#endif
}

QString SaveArtifact(const QImage& image, const std::string& name)
{
    const QString folder = ArtifactFolder();
    QDir().mkpath(folder);
    QString file = QString::fromStdString(name);
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString path = folder + QLatin1Char('/') + file + QStringLiteral(".png");
    image.save(path);
    return path;
}

::testing::AssertionResult LiesInsideScreen(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) return ::testing::AssertionFailure() << "no window or no screen";
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ClassName(const_cast<QWidget*>(window)) << " \"" << window->windowTitle().toStdString()
                                         << "\" lies at (" << frame.x() << ", " << frame.y() << ", " << frame.width()
                                         << " x " << frame.height() << "), outside the available area (" << area.x() << ", "
                                         << area.y() << ", " << area.width() << " x " << area.height() << ")";
}

// ---- The document -----------------------------------------------------------------------------

std::string StoryText(CLabelsDoc* doc, const CFText* box)
{
    CGTxtMng* stories = doc->Stories();
    CLTxtMng* engine = stories->TextEngine();
    if (stories->LoadById(uint16(box->Placement().storyId), 0) != 0) return "(no story)";
    MemoryHandle text = nullptr;
    engine->GetPlainText(&text);
    std::string out = text ? std::string(reinterpret_cast<const char*>(HandleBytes(text)), size_t(GetHandleSize(text))) : "";
    DisposeHandle(&text);
    return out;
}

DialogSteps PickRedSquare(std::function<void()> first)
{
    const QString picture = QDir::homePath() + QStringLiteral("/square.bmp");
    if (!QFile::exists(picture)) {
        QImage red(48, 48, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        EXPECT_TRUE(red.save(picture));
    }
    return [first](QDialog& d) {
        if (first) first();
        auto* browser = static_cast<CPictBrowserDlg*>(&d);
        CDirTreeCtrl& tree = browser->Tree();
        Click(tree.viewport(), tree.visualItemRect(tree.DesktopItem()).center());
        CPictWnd& grid = browser->PictureWindow();
        ASSERT_TRUE(WaitUntil([&] { return grid.Count() == 1; })) << "the browser does not list the picture";
        DoubleClick(grid.viewport(), QPoint(kThumbMarginX + kThumbWidth / 2, kThumbMarginY + kThumbHeight / 2));
    };
}

// ---- Files -------------------------------------------------------------------------------------

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ToolOutput RunTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    ToolOutput out;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        out.out = QStringLiteral("did not finish");
        return out;
    }
    out.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    out.out = QString::fromUtf8(p.readAllStandardOutput());
    return out;
}

int PdfPageCount(const QString& path)
{
    const ToolOutput o = RunTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                         QRegularExpression::MultilineOption).match(o.out);
    return o.exitCode == 0 && m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF PdfPageSize(const QString& path)
{
    const ToolOutput o = RunTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"), QRegularExpression::MultilineOption)
            .match(o.out);
    return o.exitCode == 0 && m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QString PdfText(const QString& path)
{
    const ToolOutput o = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    return o.exitCode == 0 ? o.out : QString();
}

QImage PdfPageImage(const QString& path, int page, int dpi)
{
    const QString base = QDir::tempPath() + QStringLiteral("/pdfpage-%1").arg(QCoreApplication::applicationPid());
    const QString n = QString::number(page);
    const ToolOutput o = RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                                             QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                                             QStringLiteral("-singlefile"), path, base});
    const QString file = base + QStringLiteral(".png");
    QImage image = o.exitCode == 0 ? QImage(file).convertToFormat(QImage::Format_RGB32) : QImage();
    QFile::remove(file);
    return image;
}

std::vector<PdfWord> PdfWords(const QString& path)
{
    const ToolOutput o = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    std::vector<PdfWord> words;
    if (o.exitCode != 0) return words;
    int page = 0;
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const QString& line : o.out.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page "))) ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (!m.hasMatch()) continue;
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({page, m.captured(5), QRectF(a, b)});
    }
    return words;
}

// ---- The journey -------------------------------------------------------------------------------

void Journey::SetUp()
{
    // The images of an earlier run of this journey are not this run's.
    QDir(ArtifactFolder()).removeRecursively();
    PlatformEdges& e = Edges();
    e.modals.dialogs.clear();
    e.modals.popupChoices.clear();
    e.modals.shown.clear();
    e.alerts.script.clear();
    e.alerts.shown.clear();
    e.alerts.quietly = false;
    e.files.script.clear();
    e.files.requests.clear();
    e.urls.opened.clear();
    // A user who has used the program before: the main window where it was left, large enough
    // for its bars (a first start has journeys of its own).
    QSettings settings;
    settings.clear();
    settings.setValue(QStringLiteral("Window size/Rect"), QStringLiteral("0020 0020 1420 0960"));
    settings.sync();
    // The label stock is installed, as the program's first start leaves it.
    CDBLabel2 store;
    const PathSpec path = CataloguePathSpec();
    if (!QFile::exists(plat::ProgramFolder() + QString::fromLatin1(kCatalogueFileName))) {
        ASSERT_EQ(store.CreateFile(&path), 0);
        ASSERT_EQ(store.WriteBuiltIn(), 0);
        store.CloseFile();
    }
}

void Journey::TearDown()
{
    PlatformEdges& e = Edges();
    EXPECT_TRUE(e.modals.dialogs.empty()) << e.modals.dialogs.size() << " expected dialogs never came, the first "
                                          << e.modals.dialogs.front().className;
    EXPECT_TRUE(e.alerts.script.empty()) << e.alerts.script.size() << " expected message boxes never came, the first holding \""
                                         << e.alerts.script.front().textPart << "\"";
    EXPECT_TRUE(e.files.script.empty()) << e.files.script.size() << " expected file choosers never came";
    // Images are kept for a journey that failed only.
    if (!HasFailure()) QDir(ArtifactFolder()).removeRecursively();
}

int Journey::RunProgram(const std::function<void()>& steps, const QStringList& arguments)
{
    shownWindows_.clear();
    topWindows_.clear();
    WindowWatcher watcher(shownWindows_, topWindows_);
    auto app = std::make_unique<CLabelsApp>();
    app->SetArguments(arguments);
    app_ = app.get();
    bool ran = false;
    // Ends the program's loop should a window stay open; stopped once the loop is over, so a
    // quit left pending cannot end a later loop of the journey's own.
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    QTimer begin;
    begin.setSingleShot(true);
    QObject::connect(&begin, &QTimer::timeout, [&] {
        // The steps begin in the program's own event loop, once start-up is over (an event
        // processed during start-up, or a dialog's loop, is not that yet: a dialog run before the
        // program's loop began runs at the same level, so the main window must be there and no
        // dialog up).
        if (QThread::currentThread()->loopLevel() != 1 || !app_->MainFrame() || QApplication::activeModalWidget()) {
            begin.start(10);
            return;
        }
        ran = true;
        Settle();
        if (startsWithChooser_) {
            EXPECT_TRUE(WaitUntil([&] {
                return std::count(shownWindows_.begin(), shownWindows_.end(), "CDlgLabelList2") > 0 && !QApplication::activeModalWidget();
            })) << "the splash window did not run New Label";
            startsWithChooser_ = false;
        }
        steps();
        // The user ends the program (questions about unsaved work answered No), unless the steps
        // did; a journey that failed half-way is ended the same way.
        Edges().alerts.quietly = true;
        Edges().modals.dialogs.clear();
        CloseAllPopups();
        if (app_->MainFrame() && app_->MainFrame()->isVisible()) {
            ChooseMenu(app_->MainFrame(), {QStringLiteral("File"), QStringLiteral("Exit")});
            Settle();
        }
        if (app_->MainFrame() && app_->MainFrame()->isVisible()) {
            ADD_FAILURE() << "File > Exit left the main window open";
            app_->CloseAllDocuments(true);
            app_->MainFrame()->close();
        }
        // The program's loop ends when its last window closes; in case one stays, it ends here.
        end.start(0);
    });
    begin.start(0);
    const int rc = app->Run();
    begin.stop();
    end.stop();
    app.reset();
    app_ = nullptr;
    Settle();
    Edges().alerts.quietly = false;
    if (!ran) ADD_FAILURE() << "the program ended before the journey's steps ran (start-up failed?)";
    return rc;
}

int Journey::RunProgramEndingAtStart(const QStringList& arguments)
{
    shownWindows_.clear();
    topWindows_.clear();
    WindowWatcher watcher(shownWindows_, topWindows_);
    auto app = std::make_unique<CLabelsApp>();
    app->SetArguments(arguments);
    app_ = app.get();
    QTimer running;
    running.setSingleShot(true);
    QObject::connect(&running, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() != 1) {
            running.start(10);
            return;
        }
        ADD_FAILURE() << "the program started after all";
        Edges().alerts.quietly = true;
        if (app_->MainFrame()) {
            app_->CloseAllDocuments(true);
            app_->MainFrame()->close();
        }
        QCoreApplication::exit(0);
    });
    running.start(0);
    const int rc = app->Run();
    running.stop();
    app.reset();
    app_ = nullptr;
    Settle();
    Edges().alerts.quietly = false;
    return rc;
}

CLabelsApp& Journey::App() const { return *app_; }
CMainFrame& Journey::Main() const { return *app_->MainFrame(); }

QString Journey::ScratchFile(const QString& name) const
{
    const QString folder = Edges().scratch + QStringLiteral("/files");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

void Journey::ExpectDialog(const std::string& className, DialogSteps steps)
{
    Edges().modals.dialogs.push_back({className, std::move(steps)});
}

void Journey::ExpectAlert(int answer, const std::string& textPart) { Edges().alerts.script.push_back({answer, textPart, 0, {}}); }

void Journey::ExpectAlertHeldOpen(int answer, const std::string& textPart, int holdOpenMs)
{
    Edges().alerts.script.push_back({answer, textPart, holdOpenMs, {}});
}

void Journey::ChooseFileNext(const QString& path) { Edges().files.script.push_back({path, {}}); }

void Journey::ExpectAlertWhileOpen(int answer, const std::string& textPart, std::function<void()> whileOpen)
{
    Edges().alerts.script.push_back({answer, textPart, 0, std::move(whileOpen)});
}

void Journey::ExpectRealAlert(const std::string& textPart, std::function<void()> whileOpen)
{
    Edges().alerts.script.push_back({plat::kAnswerOk, textPart, 0, std::move(whileOpen), true});
}

void Journey::CancelFileChooserWhileOpen(std::function<void()> whileOpen)
{
    Edges().files.script.push_back({std::nullopt, std::move(whileOpen)});
}

DialogSteps Journey::ChooseLabelType(const QString& typeText)
{
    return [typeText](QDialog& d) {
        // The list of "Select a Label", reached with the keyboard: Tab moves the focus until the
        // list has it, then typing the start of the entry moves to it, and Enter is OK.
        auto* list = FwControl<QListWidget>(&d, CDlgLabelList2::IdList);
        ASSERT_TRUE(list);
        for (int i = 0; i < 20 && QApplication::focusWidget() != list; ++i) Key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), list) << "Tab never reached the label list";
        Type(typeText);
        QListWidgetItem* current = list->currentItem();
        ASSERT_TRUE(current && current->text().startsWith(typeText))
            << "typing \"" << typeText.toStdString() << "\" did not reach its label type";
        Key(Qt::Key_Return);
    };
}

void Journey::ExpectStartingNewLabel(const QString& typeText)
{
    ExpectDialog("CDlgLabelList2", ChooseLabelType(typeText));
    startsWithChooser_ = true;
}

void Journey::ExpectStartingNewLabelCancelled()
{
    ExpectDialog("CDlgLabelList2", [](QDialog&) { Key(Qt::Key_Escape); });
    startsWithChooser_ = true;
}

void Journey::WaitForLabelWindow()
{
    ASSERT_TRUE(WaitUntil([&] { return ActiveLabelView() != nullptr; }))
        << "no label window; the windows shown: " << ::testing::PrintToString(shownWindows_)
        << ", the dialogs run: " << ::testing::PrintToString(Edges().modals.shown);
}

void Journey::NewLabel(const QString& typeText)
{
    CLabelsDoc* before = ActiveLabelDoc();
    ExpectDialog("CDlgLabelList2", ChooseLabelType(typeText));
    ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("New"), QStringLiteral("Label...")});
    ASSERT_TRUE(WaitUntil([&] { return ActiveLabelDoc() && ActiveLabelDoc() != before; })) << "no new label window";
}

FwDocument* Journey::ActiveDocument() const { return app_ && app_->MainFrame() ? app_->MainFrame()->ActiveDocument() : nullptr; }

CLabelsDoc* Journey::ActiveLabelDoc() const { return dynamic_cast<CLabelsDoc*>(ActiveDocument()); }

CLabelsView* Journey::ActiveLabelView() const
{
    return app_ && app_->MainFrame() ? dynamic_cast<CLabelsView*>(app_->MainFrame()->ActiveView()) : nullptr;
}

void Journey::ChooseTool(const QString& name) { ClickToolBarButton(Main().ToolPalette(), name); }

void Journey::DragOnLabel(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    CLabelsView* view = ActiveLabelView();
    ASSERT_TRUE(view);
    Drag(view, from, to, modifiers);
}

QPoint Journey::LabelPoint(double xPoints, double yPoints) const
{
    CLabelsDoc* doc = ActiveLabelDoc();
    CLabelsView* view = ActiveLabelView();
    if (!doc || !view) return {};
    DoubleRect cell;
    doc->GetWorkRects(&cell, nullptr);
    plat::Point p{int32(cell.left + doc->DocToScreenReal(xPoints) + 0.5), int32(cell.top + doc->DocToScreenReal(yPoints) + 0.5)};
    view->PointToDevice(&p);
    return {p.x, p.y};
}

void Journey::SaveLabelAs(const QString& path)
{
    ChooseFileNext(path);
    ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Save As...")});
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(path); })) << "no file at " << path.toStdString();
}

void Journey::CloseActiveWindow()
{
    FwDocument* doc = ActiveDocument();
    ASSERT_TRUE(doc);
    ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Close")});
    Settle();
}

void Journey::OpenLabel(const QString& path)
{
    ChooseFileNext(path);
    ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Open"), QStringLiteral("Label...")});
    ASSERT_TRUE(WaitUntil([&] { return ActiveLabelDoc() != nullptr; })) << "no label window for " << path.toStdString();
}

void Journey::NewDatabase(const QString& path)
{
    ChooseFileNext(path);
    ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("New"), QStringLiteral("Database...")});
    Settle();
}

void Journey::OpenDatabase(const QString& path)
{
    ChooseFileNext(path);
    ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Open"), QStringLiteral("Database...")});
    Settle();
}

void Journey::ImportDelimited(const QString& path)
{
    ChooseFileNext(path);
    ExpectDialog("CDlgDBImport", [](QDialog& d) { ClickControl(&d, FwDialog::IdOk); });
    ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Import Database"), QStringLiteral("Database (Plane text)...")});
    Settle();
}

void Journey::PrintLabelsToPdf(const QString& path)
{
    ExpectDialog("CDlgPrint", [path](QDialog& d) {
        ChooseInCombo(FwFindControl(&d, CDlgPrint::IdPrinterName), QStringLiteral("PDF file"));
        TypeInto(FwFindControl(&d, CDlgPrint::IdFileName), path);
        ClickControl(&d, FwDialog::IdOk);
    });
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(path); }, 60000)) << "no PDF at " << path.toStdString();
}

void Journey::PrintSheetToPdf(const QString& path)
{
    ExpectDialog("CDlgPrint", [path](QDialog& d) {
        ChooseInCombo(FwFindControl(&d, CDlgPrint::IdPrinterName), QStringLiteral("PDF file"));
        TypeInto(FwFindControl(&d, CDlgPrint::IdFileName), path);
        ClickControl(&d, FwDialog::IdOk);
    });
    ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Sheet of Active Labels...")});
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(path); }, 60000)) << "no PDF at " << path.toStdString();
}

} // namespace journey
