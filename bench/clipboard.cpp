// The clipboard with 100 frames (offscreen, the label window of the view benchmarks): a copy
// (their records into the clipboard's swap file, their picture at 1:1 onto the clipboard) and a
// paste with the selection tool (100 new frames read back and selected). Target: 100 ms each.
#include "app/Clipboard.h"
#include "app/tools/SelectTool.h"
#include "bench/LabelWindowBench.h"
#include "support/TFileMng.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <vector>

namespace {

using Window = pmlbench::LabelWindow;

Window* g_window = nullptr;

// The clipboard on a swap file in the run's program folder, made when first used; the window's
// main frame owns it, so it goes with the window.
CClipboard* Clipboard()
{
    static CTFileMng swap;
    static CClipboard* clipboard = nullptr;
    if (!clipboard) {
        PathSpec folder;
        (void)MakePathSpec((qgetenv("PML_PROGRAM_FOLDER").toStdString() + "/").c_str(), &folder);
        if (swap.CreateSwapFile(&folder) != 0) return nullptr;
        clipboard = new CClipboard(&swap, &g_window->main);
    }
    return clipboard;
}

std::vector<CFUndef*> PageFrames()
{
    std::vector<CFUndef*> frames;
    CCurrPageMng* pages = g_window->doc->CurrPageMng();
    for (int32 i = 0; i < pages->FrameCountOnDisplay() && i < pmlbench::kFrames; ++i) frames.push_back(pages->FrameAt(i));
    return frames;
}

void BM_CopyFrames100(benchmark::State& state)
{
    CClipboard* clipboard = Clipboard();
    if (!clipboard) return state.SkipWithError("no swap file");
    const std::vector<CFUndef*> frames = PageFrames();
    for (auto _ : state) {
        if (clipboard->CopyFrames(frames.data(), int32(frames.size())) != 0) state.SkipWithError("the copy failed");
    }
    if (!QGuiApplication::clipboard()->mimeData()->hasImage()) state.SkipWithError("no picture on the clipboard");
}
BENCHMARK(BM_CopyFrames100)->Unit(benchmark::kMillisecond);

void BM_PasteFrames100(benchmark::State& state)
{
    CLabelsDoc* doc = g_window->doc;
    CCurrPageMng* pages = doc->CurrPageMng();
    CClipboard* clipboard = Clipboard();
    if (!clipboard) return state.SkipWithError("no swap file");
    const std::vector<CFUndef*> frames = PageFrames();
    clipboard->CopyFrames(frames.data(), int32(frames.size()));
    doc->SelectTool(kToolSelect, 0);
    auto* tool = dynamic_cast<CFrameTool*>(doc->Tool(kToolSelect));
    CClipboard::SetCursorSource([] { return QPoint(-10000, -10000); });
    for (auto _ : state) {
        clipboard->Paste(*doc);
        state.PauseTiming();
        if (pages->FrameCountOnDisplay() != 2 * pmlbench::kFrames) state.SkipWithError("the paste did not make 100 frames");
        // The pasted frames go again, so every paste starts alike.
        if (tool) tool->ClearSelection(false);
        while (pages->FrameCountOnDisplay() > pmlbench::kFrames) doc->DeleteFrame(pages->FrameAt(pages->FrameCountOnDisplay() - 1));
        state.ResumeTiming();
    }
    CClipboard::SetCursorSource(nullptr);
}
BENCHMARK(BM_PasteFrames100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return pmlbench::RunInLabelWindow(argc, argv, "clipboard", g_window,
                                      {{"BM_CopyFrames100", 100.0}, {"BM_PasteFrames100", 100.0}});
}
