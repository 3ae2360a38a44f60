#pragma once
// Modal dialogs run through one injectable runner, so that tests answer them
// from a script and an unexpected one fails the test instead of waiting for a person.
//
// FwDialog is the base of the program's dialogs: DoModal() runs it through the runner and
// returns the answer it ended with (FwDialog::IdOk, IdCancel or any EndDialog value).
// FwDialog::DoModal, FwMenu::TrackPopup and the Qt runner's loops count as modal loops
// (platform/ModalLoop.h) for as long as they run.
// Controls carry their numeric id in the "controlId" property; FwControl finds them by it.
#include "platform/Types.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class FwDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int IdOk = 1;
    static constexpr int IdCancel = 2;

    explicit FwDialog(QWidget* parent = nullptr);

    int DoModal();
    void EndDialog(int result);
    bool Ended() const { return ended_; }
    int EndResult() const { return result_; }

    // Called once before the dialog shows (also when a script answers it). The dialog is placed
    // after it (FwPlaceDialog), so controls it adds count in the dialog's size.
    virtual bool OnInitDialog() { return true; }
    // OK and Cancel buttons, Enter and Esc end up here; OnOK may refuse to close.
    virtual void OnOK() { EndDialog(IdOk); }
    virtual void OnCancel() { EndDialog(IdCancel); }

    // Used by the runners.
    void RunInitOnce();

protected:
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void showEvent(QShowEvent* event) override;

private:
    bool initialised_ = false;
    bool ended_ = false;
    int result_ = 0;
};

// How every dialog comes onto the screen, once its content is built: it takes the size of that
// content (unless it set a size of its own), widened to its caption's width (FwCaptionWidth,
// while the screen has room), is centred on its owner's window (on the screen
// without one) when `centre` is set, and is moved, and shrunk as far as its minimum size allows
// when it is larger, so that the whole window lies inside the available area of the owner's
// screen. FwDialog places itself so at every show (centred unless it was moved explicitly);
// windows of other kinds call it before they show.
void FwPlaceDialog(QWidget& dialog, bool centre);
// The width a window needs for its caption to read whole in its title bar: the caption in the
// title font with room for the window's icon and buttons.
int FwCaptionWidth(const QWidget& window);

// The control of `parent` (or below it) that carries `id`; null when none does.
QWidget* FwFindControl(const QWidget* parent, int id);
void FwSetControlId(QWidget* control, int id);
int FwControlId(const QWidget* control); // 0 when it has none
template <class T> T* FwControl(const QWidget* parent, int id) { return qobject_cast<T*>(FwFindControl(parent, id)); }
// A combo box as wide as its longest entry, and at least `minimumWidth` pixels; run again after
// its entries change.
class QComboBox;
void FwFitComboToEntries(QComboBox* combo, int minimumWidth = 0);

// The OK and Cancel row of a dialog (ids IdOk and IdCancel, OK the default button) added to the
// layout and wired to OnOK and OnCancel; the box, for dialogs that add buttons of their own.
class QBoxLayout;
class QDialogButtonBox;
QDialogButtonBox* FwAddOkCancel(FwDialog* dialog, QBoxLayout* layout);

class FwMenu;
class QPoint;

class FwModalRunner {
public:
    virtual ~FwModalRunner() = default;
    // Runs the dialog until it ends; returns its end result.
    virtual int RunDialog(QDialog& dialog) = 0;
    // Opens a context popup at a screen point until it closes; the chosen command or 0.
    virtual uint32 RunPopupMenu(FwMenu& menu, const QPoint& screenPos) = 0;
};

// The runner in use (the Qt one until another is installed).
FwModalRunner& FwModal();
FwModalRunner* FwSetModalRunner(FwModalRunner* runner);

class FwQtModalRunner : public FwModalRunner {
public:
    int RunDialog(QDialog& dialog) override;
    uint32 RunPopupMenu(FwMenu& menu, const QPoint& screenPos) override;
};

// Answers modals from a script, in order. A dialog answer may work on the dialog's controls
// before it returns the answer (IdOk runs the dialog's OnOK, IdCancel its OnCancel). A modal with
// no answer left is reported through `unexpected` and answered Cancel.
class FwScriptedModalRunner : public FwModalRunner {
public:
    using DialogAnswer = std::function<int(QDialog& dialog)>;

    int RunDialog(QDialog& dialog) override;
    uint32 RunPopupMenu(FwMenu& menu, const QPoint& screenPos) override;

    // A popup answer is the command chosen (0: closed without a choice).
    void AnswerPopup(uint32 id) { popups.push_back(id); }
    void AnswerDialog(DialogAnswer answer) { dialogs.push_back(std::move(answer)); }
    void AnswerDialog(int result)
    {
        dialogs.push_back([result](QDialog&) { return result; });
    }
    void Clear()
    {
        dialogs.clear();
        popups.clear();
        shownDialogs.clear();
    }

    std::deque<DialogAnswer> dialogs;
    std::deque<uint32> popups;
    std::vector<std::string> shownDialogs; // class names, in order
    std::function<void(const std::string& what)> unexpected;
};

class FwScopedModalScript {
public:
    // Keeps the report of unexpected modals of the runner it stands in for.
    FwScopedModalScript() : previous_(FwSetModalRunner(&runner))
    {
        if (auto* p = dynamic_cast<FwScriptedModalRunner*>(previous_)) runner.unexpected = p->unexpected;
    }
    ~FwScopedModalScript() { FwSetModalRunner(previous_); }
    FwScopedModalScript(const FwScopedModalScript&) = delete;
    FwScopedModalScript& operator=(const FwScopedModalScript&) = delete;
    FwScriptedModalRunner runner;

private:
    FwModalRunner* previous_;
};
