#pragma once
// The print job's progress window (dialog 532, "Printing progress..."): the document's name,
// the page being printed, a bar and Cancel. It is shown application-modal but never run in a
// loop of its own: the print loop calls Step twice a page, which delivers the waiting events.
// From construction to destruction an input guard keeps every other window's input out (the
// owner is also disabled), and thread timers and idle work wait, so nothing else of the
// program (an autosave, a command) runs inside the job. Cancel, Esc and Ctrl+'.' only set the
// cancelled flag; the loop notices it at its next look. When the window goes, its owner takes
// the keyboard back.
//
// Steps are counted in 64 bits (pages x copies x 2 can pass 2^31 on the largest runs); the bar
// shows them scaled to its own range.
#include "platform/framework/FwInputGuard.h"
#include "platform/framework/FwModal.h"

#include <QPointer>

#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

class CDlgPrintProgress : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdPercent = 1004;
    static constexpr int IdDocument = 1005;
    static constexpr int IdPage = 1461;
    static constexpr int IdBar = 1003;
    // The bar's own range.
    static constexpr int kBarMaximum = 10000;

    // The owner is the given window or the application's main window; an empty name shows
    // "One Moment Please...".
    CDlgPrintProgress(QWidget* owner, const std::string& documentName, int64 totalSteps);
    ~CDlgPrintProgress() override;

    // "Now printing page: %d of %d" with the running page and total steps / 2.
    void SetPage(int64 page);
    // Delivers the waiting events, then advances the bar one step.
    void Step();
    bool Cancelled() const { return cancelled_; }

    int64 StepsDone() const { return done_; }
    int64 TotalSteps() const { return total_; }
    // The window of the job in progress (null when none); tests press its Cancel.
    static CDlgPrintProgress* Current();

    void OnCancel() override { cancelled_ = true; }
    void OnOK() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* owner_ = nullptr;
    QPointer<QWidget> ownerFocus_; // the owner's control that had the focus when the job began
    bool ownerWasEnabled_ = false;
    bool cancelled_ = false;
    int64 total_ = 0;
    int64 done_ = 0;
    QLabel* document_ = nullptr;
    QLabel* page_ = nullptr;
    QProgressBar* bar_ = nullptr;
    std::unique_ptr<FwInputGuard> guard_;
};
