// A page change in a large label document: 100 pages of 40 frames each, over the document's
// swap file. Each step releases the shown page (its frames stored back cell-relative, with
// their z-order) and shows another (its frames loaded from the swap file). Target: under 50 ms.
#include "bench/LabelBench.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kTargetMilliseconds = 50;
constexpr int kPages = 100;
constexpr int kFramesPerPage = 40;

void BM_PageChange(benchmark::State& state)
{
    auto doc = pmlbench::MakeFramesDocument(kPages, kFramesPerPage);
    if (!doc) {
        state.SkipWithError("the document could not be made");
        return;
    }
    int page = 1;
    for (auto _ : state) {
        page = page % kPages + 1;
        doc->GoToPage(int16(page));
        if (doc->CurrPageMng()->FrameCountOnDisplay() != kFramesPerPage) {
            state.SkipWithError("a page lost frames");
            break;
        }
    }
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return pmlbench::RunDocumentBench(argc, argv, kTargetMilliseconds, "page change");
}
