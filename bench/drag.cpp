// A rectangle drag in the label window (offscreen, a 1280 x 1024 view, a page of 100 filled
// frames at 200 %): one pass of the tracking loop, which takes the pointer, keeps it on the
// pasteboard, erases the old outline and draws the new one with the NOT-XOR pen. Target: 1 ms.
#include "app/ChildFrame.h"
#include "app/LabelsView.h"
#include "app/tools/UndefTask.h"
#include "app/tools/UndefTool.h"
#include "bench/BenchTarget.h"
#include "bench/LabelWindowBench.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/framework/FwTrackSession.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using Window = pmlbench::LabelWindow;

Window* g_window = nullptr;

void BM_DragPass(benchmark::State& state)
{
    CLabelsView* view = g_window->view;
    CUndefTool* tool = g_window->doc->Tool(kToolRect);
    std::unique_ptr<CUndefTask> task(tool->NewTask(kTaskDraw));
    // The outline grows from the view's left-top part towards its middle and back, a pixel a pass.
    plat::Point anchor{100, 100};
    view->PointToLogical(&anchor);
    task->StartTrack(anchor);
    FwTrackSample sample;
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    int step = 0;
    for (auto _ : state) {
        const int d = 200 + (step < 400 ? step : 800 - step);
        step = (step + 1) % 800;
        sample.position = origin + QPoint(100 + d, 100 + d / 2);
        task->TrackPass(sample);
    }
    if (!task->moved) state.SkipWithError("the outline never moved");
    task->EndTrack({});
}
BENCHMARK(BM_DragPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return pmlbench::RunInLabelWindow(argc, argv, "drag",
                                      g_window, {{"BM_DragPass", 1.0}});
}
