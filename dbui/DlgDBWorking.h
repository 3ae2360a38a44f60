#pragma once
// The database's busy window (dialog 113): a text and, unless hidden, a bar of steps. Its loops
// (copying, closing, compaction) cannot be stopped, so it has no button and ignores Esc and
// close requests; Esc and Ctrl+'.' still reach the loop's own abort checks.
#include "dbui/DbLoopWindow.h"

#include <QLabel>
#include <QProgressBar>

class CDlgDBWorking : public DbLoopWindow {
public:
    static constexpr int kBar = 1003;
    static constexpr int kPercentText = 1004;
    static constexpr int kText = 1005;

    // spec.kind nonzero hides the bar; spec.percent shows the bar's percentage.
    CDlgDBWorking(const DbBusySpec& spec, QWidget* owner);
    ~CDlgDBWorking() override;

    // Pumps pending input and advances the bar one step.
    void Step() override;

    std::string Text() const;
    QProgressBar* Bar() const { return bar_; }

private:
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
};
