#pragma once
// What the platform below the windows asks of the windows above it: the services that show
// something (boxes, beeps, file choosers), whether a popup is open, whether a drag or a long
// loop holds the input, and how a long loop lets pending input in. pml_platform builds without
// the widgets; the framework (pml_framework, platform/framework/FwPlatformServices.h) fills
// these in before main runs in every program that links it. A program without the windows (the
// model's and the database's tests, a program that links the database alone) leaves them empty:
// then a box is answered with its default answer, a beep is silent, a file chooser is cancelled,
// no popup is open, nothing holds the input and there is no pending input to deliver.
namespace plat {

class AlertService;
class BeepService;
class FilePicker;

struct WindowServices {
    AlertService* alerts = nullptr; // platform/Alerts.h, behind any service a test installs
    BeepService* beeps = nullptr;
    FilePicker* files = nullptr; // platform/FileDialog.h, the same
    // True while a menu or a combo box's list is open (InModalLoop, platform/ModalLoop.h).
    bool (*popupOpen)() = nullptr;
    // True while a drag session or an input guard holds the input: thread timers wait.
    bool (*inputHeld)() = nullptr;
    // Delivers pending input through the innermost input guard, or one made for this pump, at
    // most once per pump interval (IsUserAbort, support/UserInput.h).
    void (*pumpPendingInput)() = nullptr;
    // True once Esc or Ctrl+'.' has been pressed since the request was last taken; clears it.
    bool (*takeAbortRequest)() = nullptr;
};

WindowServices& Windows();

} // namespace plat
