// A start on a machine slower than the splash window's time: the splash's time runs out while
// start-up still runs, and New Label, which the splash runs as it closes, still opens its window.
#include "platform/framework/FwTimers.h"
#include "tests/acceptance/JourneyKit.h"

#include <algorithm>
#include <string>
#include <vector>

namespace journey {
namespace {

// The program's timers this much faster than the journeys' own clock for as long as it lives.
struct FastTimers {
    explicit FastTimers(double factor) { FwSetTimerScale(kTimerScale / factor); }
    ~FastTimers() { FwSetTimerScale(kTimerScale); }
};

TEST_F(Journey, ASplashWhoseTimeRunsOutDuringStartUpStillOpensTheNewLabel)
{
    // The splash's 5 seconds take a twentieth of a millisecond: every tick comes before the main
    // window is shown.
    const FastTimers fast(1000);
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        const std::vector<std::string>& shown = ShownWindows();
        const auto main = std::find(shown.begin(), shown.end(), "CMainFrame");
        const auto chooser = std::find(shown.begin(), shown.end(), "CDlgLabelList2");
        EXPECT_LT(main, chooser) << "the label chooser came before the main window";
    });
}

} // namespace
} // namespace journey
