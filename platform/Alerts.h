#pragma once
// The alert (message box) and beep services. All of the program's boxes and sounds go through
// these, so that tests can install a recorder that answers scripted instead of a real box.
// The test main installs a RecordingAlertService and a RecordingBeepService for every test
// program. Below those, the windows' services serve (QtAlertService and QtBeepService,
// platform/framework/FwPlatformServices.h, in every program that links the framework); without
// the windows a box is answered with its default answer and a beep is silent
// (platform/WindowServices.h).
#include "platform/Types.h"

#include <deque>
#include <string>
#include <vector>

namespace plat {

enum class AlertIcon { None, Information, Question, Warning, Error };
enum class AlertButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// Answers, numbered as the system's box results are.
enum AlertAnswer : int {
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerAbort = 3,
    kAnswerRetry = 4,
    kAnswerIgnore = 5,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

struct AlertRequest {
    AlertIcon icon = AlertIcon::None;
    AlertButtons buttons = AlertButtons::Ok;
    std::string caption; // Windows-1252
    std::string text;    // Windows-1252; "\n" breaks lines
    int defaultAnswer = kAnswerOk;
};

class AlertService {
public:
    virtual ~AlertService() = default;
    // Shows the box modally and returns the answer (an AlertAnswer).
    virtual int Show(const AlertRequest& request) = 0;
};

enum class BeepKind { Simple = 0, Default = 1, Question = 2, Exclamation = 3, Asterisk = 4 };

class BeepService {
public:
    virtual ~BeepService() = default;
    virtual void Beep(BeepKind kind) = 0;
};

// The services in use. Until one is installed, the windows' services serve. Every box shown
// through Alerts() counts as a modal loop (platform/ModalLoop.h) while it is up.
AlertService& Alerts();
BeepService& Beeps();
// Installs a service (not owned; null restores the windows' service). Returns the previous one.
AlertService* SetAlertService(AlertService* service);
BeepService* SetBeepService(BeepService* service);

// Records every box and answers from a script; with an empty script it answers each box's
// default answer.
class RecordingAlertService : public AlertService {
public:
    int Show(const AlertRequest& request) override;
    void Answer(int answer) { script.push_back(answer); }
    void Clear()
    {
        shown.clear();
        script.clear();
    }
    const AlertRequest& Last() const { return shown.back(); }

    std::vector<AlertRequest> shown;
    std::deque<int> script;
};

class RecordingBeepService : public BeepService {
public:
    void Beep(BeepKind kind) override { beeps.push_back(kind); }
    std::vector<BeepKind> beeps;
};

// Installs a recorder for the lifetime of a scope and restores the previous service after.
class ScopedAlertRecorder {
public:
    ScopedAlertRecorder() : previous_(SetAlertService(&recorder)) {}
    ~ScopedAlertRecorder() { SetAlertService(previous_); }
    ScopedAlertRecorder(const ScopedAlertRecorder&) = delete;
    ScopedAlertRecorder& operator=(const ScopedAlertRecorder&) = delete;
    RecordingAlertService recorder;

private:
    AlertService* previous_;
};

class ScopedBeepRecorder {
public:
    ScopedBeepRecorder() : previous_(SetBeepService(&recorder)) {}
    ~ScopedBeepRecorder() { SetBeepService(previous_); }
    ScopedBeepRecorder(const ScopedBeepRecorder&) = delete;
    ScopedBeepRecorder& operator=(const ScopedBeepRecorder&) = delete;
    RecordingBeepService recorder;

private:
    BeepService* previous_;
};

} // namespace plat
