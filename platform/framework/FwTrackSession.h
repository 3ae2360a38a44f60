#pragma once
// The mouse tracking session behind the synchronous drag loops: it takes the mouse for one
// widget, keeps every other window from seeing input meanwhile, and reports the pointer and
// the button each time the loop asks. It starts from the button as the window system has it
// (a button already up ends it at once) and ends when the left button is released, the grab is
// lost, the application is deactivated or Esc is pressed. Key presses and releases it keeps from
// the windows still reach the key-state table.
//
//     FwTrackSession session(view);
//     FwTrackSample s;
//     while (session.Next(s)) { ... s.position ... }   // s.leftDown is false on the last sample
//
// Tests install a scripted input (FwScriptedTrackInput) that plays a list of samples.
#include "platform/Types.h"

#include <QPoint>
#include <Qt>
#include <deque>
#include <memory>

class QWidget;

enum class FwTrackEnd { None, Released, GrabLost, Deactivated, Escape };

struct FwTrackSample {
    QPoint position; // screen coordinates
    bool leftDown = true;
    Qt::KeyboardModifiers modifiers = {};
};

class FwTrackInput {
public:
    virtual ~FwTrackInput() = default;
    virtual void Begin(QWidget* widget) = 0;
    // Waits at most maxWaitMs for input and returns the state now.
    virtual FwTrackSample Poll(int maxWaitMs) = 0;
    virtual FwTrackEnd Ended() const = 0;
    virtual void End() = 0;
};

class FwTrackSession {
public:
    // The widget takes the mouse; the input is the installed default unless one is given.
    explicit FwTrackSession(QWidget* widget, FwTrackInput* input = nullptr);
    ~FwTrackSession();
    FwTrackSession(const FwTrackSession&) = delete;
    FwTrackSession& operator=(const FwTrackSession&) = delete;

    // The next sample; false once the session has ended (the sample then holds the last state,
    // with leftDown false). maxWaitMs bounds the wait so that a loop can scroll while the
    // pointer stands still outside its window.
    bool Next(FwTrackSample& sample, int maxWaitMs = 20);
    FwTrackEnd EndReason() const { return reason_; }
    // False once the session has ended, also when it ended as it began (the button was up by
    // then): a drag loop then has no sample to take and ends where it was pressed.
    bool Running() const { return reason_ == FwTrackEnd::None; }
    QPoint ToWidget(const QPoint& screen) const;

    // Installs the input that sessions use by default (null: the Qt one). Returns the old one.
    static FwTrackInput* SetDefaultInput(FwTrackInput* input);
    // True while a session runs: thread timers and idle-time work wait until it ends.
    static bool IsActive();

private:
    QWidget* widget_;
    FwTrackInput* input_;
    std::unique_ptr<FwTrackInput> owned_;
    FwTrackEnd reason_ = FwTrackEnd::None;
    FwTrackSample last_;
    bool counted_ = false;
};

// Plays samples in order; an entry may end the session with a reason. When the script runs
// out, the button counts as released, so a loop never waits for input that will not come.
class FwScriptedTrackInput : public FwTrackInput {
public:
    struct Step {
        FwTrackSample sample;
        FwTrackEnd end = FwTrackEnd::None;
    };
    void Move(QPoint position, Qt::KeyboardModifiers modifiers = {}) { steps.push_back({{position, true, modifiers}, FwTrackEnd::None}); }
    void Release(QPoint position) { steps.push_back({{position, false, {}}, FwTrackEnd::Released}); }
    void EndWith(FwTrackEnd reason) { steps.push_back({{}, reason}); }

    void Begin(QWidget* widget) override;
    FwTrackSample Poll(int maxWaitMs) override;
    FwTrackEnd Ended() const override { return ended_; }
    void End() override {}

    std::deque<Step> steps;
    int polls = 0;

private:
    FwTrackSample last_;
    FwTrackEnd ended_ = FwTrackEnd::None;
};
