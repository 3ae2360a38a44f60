// The label window (offscreen, a 1280 x 1024 view, a page of 100 filled frames at 100 %): a line
// scroll, which moves the picture and draws the strip that comes into view (target 4 ms), and a
// ruler mark following the mouse (target 0.2 ms).
#include "app/ChildFrame.h"
#include "app/LabelsView.h"
#include "app/Ruler.h"
#include "bench/BenchTarget.h"
#include "bench/LabelWindowBench.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using Window = pmlbench::LabelWindow;

Window* g_window = nullptr;

void BM_LineScroll(benchmark::State& state)
{
    CLabelsView* view = g_window->view;
    for (auto _ : state) {
        // Down from the top, up again from one line down.
        view->OnScroll(false, view->ScrollOffsets().y == 0 ? kScrollLineDown : kScrollLineUp, 0);
    }
    if (view->ScrollOffsets().y != 0 && view->ScrollOffsets().y != -view->scrollLine)
        state.SkipWithError(("the view did not scroll by a line: " + std::to_string(view->ScrollOffsets().y)).c_str());
}
BENCHMARK(BM_LineScroll)->Unit(benchmark::kMillisecond);

void BM_RulerMark(benchmark::State& state)
{
    CRuler* ruler = g_window->child->HorizontalRuler();
    const int base = ruler->mapToGlobal(QPoint(0, 0)).x();
    int x = 10;
    for (auto _ : state) {
        ruler->ShowMarks(base + x, -1);
        x = x % 1200 + 7;
    }
    if (ruler->Mark(0) < 0) state.SkipWithError("no mark shown");
}
BENCHMARK(BM_RulerMark)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return pmlbench::RunInLabelWindow(argc, argv, "label window",
                                      g_window, {{"BM_LineScroll", 4.0}, {"BM_RulerMark", 0.2}});
}
