/*
 * Runs a mouse drag as a plain loop: the session's constructor picks an input and begins it, and
 * Next polls that input until an end reason appears. The Qt input turns filtered application
 * events into a state and a reason; the scripted one takes both from a queue of steps. Once a
 * reason is set, Next repeats the last sample without polling. A count shared by the sessions in
 * this program answers IsActive.
 */
#include "platform/framework/FwTrackSession.h"

#include "platform/KeyState.h"
#include "platform/PointerWait.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Not owned: whoever installs an input keeps it alive while sessions use it.
FwTrackInput* gDefaultInput = nullptr;
int gActiveSessions = 0;

// The Qt input: grabs the mouse, filters every input event of the application while it runs
// (they change the state it reports, and no other window acts on them), and waits for events
// with the event loop.
class QtTrackInput : public FwTrackInput, public QObject {
public:
    QtTrackInput() { wake_.setSingleShot(true); }

    void Begin(QWidget* widget) override
    {
        widget_ = widget;
        state_.position = QCursor::pos();
        // The button as the window system has it now: a press whose button went up before the
        // session began (while the loop's owner waited) ends the session at once.
        state_.leftDown = plat::Pointer().Read().leftDown;
        state_.modifiers = QApplication::keyboardModifiers();
        if (!state_.leftDown) {
            // Returns before the filter and the grab are in place, so active_ stays false and End
            // has nothing to undo.
            ended_ = FwTrackEnd::Released;
            return;
        }
        qApp->installEventFilter(this);
        if (widget_) widget_->grabMouse();
        active_ = true;
    }

    FwTrackSample Poll(int maxWaitMs) override
    {
        if (ended_ == FwTrackEnd::None) {
            // Takes what is there; waits for more only when nothing changed, and never longer
            // than maxWaitMs (the timer wakes the loop).
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // A change noted since the last poll skips the wait. An event of another kind, such as
            // a timer's, can end the wait early too, so a return does not mean that maxWaitMs has
            // passed.
            if (!changed_ && ended_ == FwTrackEnd::None && maxWaitMs > 0) {
                wake_.start(maxWaitMs);
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                wake_.stop();
            }
            changed_ = false;
        }
        // Catches a grab that went to another widget without an UngrabMouse event seen by the
        // filter.
        if (ended_ == FwTrackEnd::None && widget_ && QWidget::mouseGrabber() != widget_) ended_ = FwTrackEnd::GrabLost;
        // The guarded pointer turns null when the widget is destroyed during the drag, which ends
        // the session too.
        if (ended_ == FwTrackEnd::None && !widget_) ended_ = FwTrackEnd::GrabLost;
        if (ended_ != FwTrackEnd::None) state_.leftDown = false;
        return state_;
    }

    FwTrackEnd Ended() const override { return ended_; }

    void End() override
    {
        if (!active_) return;
        active_ = false;
        qApp->removeEventFilter(this);
        // Leaves the mouse alone when another widget has grabbed it since.
        if (widget_ && QWidget::mouseGrabber() == widget_) widget_->releaseMouse();
    }

    ~QtTrackInput() override { End(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(event);
            state_.position = m->globalPosition().toPoint();
            state_.modifiers = m->modifiers();
            // buttons() tells what is still down after this event, so releasing the right button
            // while the left is held does not end the drag.
            state_.leftDown = (m->buttons() & Qt::LeftButton) != 0;
            // The first reason wins: a release that arrives after Esc leaves Escape in place.
            if (!state_.leftDown && ended_ == FwTrackEnd::None) ended_ = FwTrackEnd::Released;
            changed_ = true;
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // The keys held stay known to the program, though no window sees them now.
            plat::NoteKeyEvent(event);
            auto* k = static_cast<QKeyEvent*>(event);
            state_.modifiers = k->modifiers();
            if (event->type() == QEvent::KeyPress && k->key() == Qt::Key_Escape && ended_ == FwTrackEnd::None)
                ended_ = FwTrackEnd::Escape;
            changed_ = true;
            return true;
        }
        case QEvent::ShortcutOverride:
            plat::NoteKeyEvent(event);
            return true;
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        case QEvent::ApplicationDeactivate:
            if (ended_ == FwTrackEnd::None) ended_ = FwTrackEnd::Deactivated;
            changed_ = true;
            // Passed on, unlike the mouse and key events: the application still has to handle its
            // own deactivation.
            return false;
        case QEvent::UngrabMouse:
            if (ended_ == FwTrackEnd::None) ended_ = FwTrackEnd::GrabLost;
            changed_ = true;
            return false;
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> widget_;
    QTimer wake_;
    FwTrackSample state_;
    FwTrackEnd ended_ = FwTrackEnd::None;
    bool changed_ = false;
    bool active_ = false;
};

} // namespace

FwTrackSession::FwTrackSession(QWidget* widget, FwTrackInput* input) : widget_(widget), input_(input)
{
    if (!input_) input_ = gDefaultInput;
    if (!input_) {
        owned_ = std::make_unique<QtTrackInput>();
        input_ = owned_.get();
    }
    ++gActiveSessions;
    // Marks this session's share of the count, so that either Next or the destructor takes it
    // back, but not both.
    counted_ = true;
    input_->Begin(widget_);
    // Ended before it began: the button was already up.
    if (input_->Ended() != FwTrackEnd::None) {
        FwTrackSample ended;
        // Next takes over the reason, ends the input and lowers the count, so Running() is already
        // false when the constructor returns.
        Next(ended, 0);
    }
}

FwTrackSession::~FwTrackSession()
{
    // Next may have called End already, so an input must accept a second call; the Qt one returns
    // early through active_.
    input_->End();
    if (counted_) --gActiveSessions;
}

bool FwTrackSession::IsActive() { return gActiveSessions > 0; }

bool FwTrackSession::Next(FwTrackSample& sample, int maxWaitMs)
{
    if (reason_ != FwTrackEnd::None) {
        sample = last_;
        return false;
    }
    last_ = input_->Poll(maxWaitMs);
    reason_ = input_->Ended();
    // An input that reports the button up without giving a reason counts as released.
    if (reason_ == FwTrackEnd::None && !last_.leftDown) reason_ = FwTrackEnd::Released;
    if (reason_ != FwTrackEnd::None) {
        last_.leftDown = false;
        input_->End();
        if (counted_) {
            counted_ = false;
            --gActiveSessions;
        }
    }
    sample = last_;
    return reason_ == FwTrackEnd::None;
}

QPoint FwTrackSession::ToWidget(const QPoint& screen) const { return widget_ ? widget_->mapFromGlobal(screen) : screen; }

FwTrackInput* FwTrackSession::SetDefaultInput(FwTrackInput* input)
{
    FwTrackInput* old = gDefaultInput;
    gDefaultInput = input;
    return old;
}

void FwScriptedTrackInput::Begin(QWidget*)
{
    // The steps left and the last sample stay, so one script can serve several sessions in turn.
    ended_ = FwTrackEnd::None;
}

FwTrackSample FwScriptedTrackInput::Poll(int)
{
    ++polls;
    if (ended_ != FwTrackEnd::None) return last_;
    if (steps.empty()) {
        ended_ = FwTrackEnd::Released;
        last_.leftDown = false;
        return last_;
    }
    Step step = steps.front();
    steps.pop_front();
    if (step.end != FwTrackEnd::None) {
        ended_ = step.end;
        // Only a release brings its own position; EndWith leaves its sample empty. After Move to
        // (10, 10) and EndWith(Escape), the final sample is still at (10, 10), with the button up.
        if (step.end == FwTrackEnd::Released) last_ = step.sample;
        last_.leftDown = false;
        return last_;
    }
    last_ = step.sample;
    return last_;
}
