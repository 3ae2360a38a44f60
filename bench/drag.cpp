// Drags in the label window (offscreen, a 1280 x 1024 view, a page of 100 filled frames): one
// pass of the tracking loop, which takes the pointer, keeps it on the pasteboard, erases the old
// feedback and draws the new one with the NOT-XOR pen. A rectangle drawn at 200 % (target 1 ms);
// at 100 % the selection tool's drags (target 4 ms, a quarter of a 60 Hz frame): an outline move
// of 1 and of 100 frames, a live move of 100, a resize of one frame, a rotation of 100, and a
// marquee's rectangle; and the marquee's end selecting all 100 frames at once, and then all 449
// of a full page (target 20 ms).
#include "app/ChildFrame.h"
#include "app/LabelsView.h"
#include "app/tools/SelectTasks.h"
#include "app/tools/SelectTool.h"
#include "app/tools/UndefTask.h"
#include "app/tools/UndefTool.h"
#include "bench/BenchTarget.h"
#include "bench/LabelWindowBench.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/PointerWait.h"
#include "platform/framework/FwTrackSession.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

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


// The selection tool at 100 % with the first `count` frames selected (rotatable ones when asked).
template <typename Tool>
Tool* SelectFrames(int count, bool rotatable = false)
{
    CLabelsDoc* doc = g_window->doc;
    doc->SetZoomLevel(kZoom100, false);
    auto* tool = dynamic_cast<Tool*>(doc->Tool(std::is_same_v<Tool, CRotateTool> ? kToolRotate : kToolSelect));
    if (!tool) return nullptr;
    CCurrPageMng* pages = doc->CurrPageMng();
    tool->ClearSelection(false);
    for (int i = 0; i < count && i < pages->FrameCountOnDisplay(); ++i) {
        pages->FrameAt(i)->Placement().rotatable = rotatable ? 1 : 0;
        tool->SelectFrameOrGroup(pages->FrameAt(i), false);
    }
    return tool;
}

// Passes of a task from the middle of the first frame, the pointer going right and back.
void RunPasses(benchmark::State& state, CUndefTask* task, plat::Point anchor, int reach)
{
    CLabelsView* view = g_window->view;
    // Every frame goes back where it was afterwards, so that each benchmark starts alike.
    CCurrPageMng* pages = g_window->doc->CurrPageMng();
    std::vector<FrameGeometry> saved;
    for (int i = 0; i < pages->FrameCountOnDisplay(); ++i) saved.push_back(pages->FrameAt(i)->Attributes().geometry);
    task->StartTrack(anchor);
    plat::Point device = anchor;
    view->PointToDevice(&device);
    const QPoint origin = view->mapToGlobal(QPoint(device.x, device.y));
    FwTrackSample sample;
    int step = 0;
    for (auto _ : state) {
        const int d = 1 + (step < reach ? step : 2 * reach - step);
        step = (step + 1) % (2 * reach);
        sample.position = origin + QPoint(d, d / 2);
        task->TrackPass(sample);
    }
    if (!task->moved) state.SkipWithError("the feedback never moved");
    task->EndTrack({});
    for (int i = 0; i < pages->FrameCountOnDisplay() && i < int(saved.size()); ++i) {
        pages->FrameAt(i)->SetGeometry(saved[size_t(i)]);
        pages->FrameAt(i)->MarkChanged(false, false);
    }
}

plat::Point FirstFrameMiddle()
{
    plat::Rect r;
    g_window->doc->CurrPageMng()->FrameAt(0)->GetBounds(&r, 0, true);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Move(benchmark::State& state, int count, bool live)
{
    CFrameTool* tool = SelectFrames<CFrameTool>(count);
    if (!tool) return state.SkipWithError("no selection tool");
    // Still: a live move; moving: an outline move.
    plat::StillOrMovingPointer pointer;
    pointer.still = live;
    plat::PointerSource* old = plat::SetPointerSource(&pointer);
    {
        std::unique_ptr<CUndefTask> task(tool->NewTask(kTaskMove));
        RunPasses(state, task.get(), FirstFrameMiddle(), 100);
    }
    plat::SetPointerSource(old);
    tool->ClearSelection(false);
}

void BM_MoveOutline1(benchmark::State& state) { Move(state, 1, false); }
void BM_MoveOutline100(benchmark::State& state) { Move(state, 100, false); }
void BM_MoveLive100(benchmark::State& state) { Move(state, 100, true); }
BENCHMARK(BM_MoveOutline1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveOutline100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveLive100)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ResizeOne(benchmark::State& state)
{
    CFrameTool* tool = SelectFrames<CFrameTool>(1);
    if (!tool) return state.SkipWithError("no selection tool");
    CFUndef* frame = tool->Selected(0);
    plat::Rect r;
    frame->GetBounds(&r, 0, true);
    std::unique_ptr<CUndefTask> task(frame->NewResizeTask(tool, 3));
    if (!task) return state.SkipWithError("no resize task");
    RunPasses(state, task.get(), {r.right, r.bottom}, 100);
    tool->ClearSelection(false);
}
BENCHMARK(BM_ResizeOne)->Unit(benchmark::kMillisecond);

void BM_Rotate100(benchmark::State& state)
{
    CRotateTool* tool = SelectFrames<CRotateTool>(100, true);
    if (!tool) return state.SkipWithError("no rotate tool");
    std::unique_ptr<CUndefTask> task(tool->NewTask(kTaskRotate));
    RunPasses(state, task.get(), FirstFrameMiddle(), 100);
    tool->ClearSelection(false);
}
BENCHMARK(BM_Rotate100)->Unit(benchmark::kMillisecond);

// One pass of the marquee's rectangle over the page.
void BM_MarqueePass(benchmark::State& state)
{
    CFrameTool* tool = SelectFrames<CFrameTool>(0);
    if (!tool) return state.SkipWithError("no selection tool");
    std::unique_ptr<CUndefTask> task(tool->NewTask(kTaskDraw));
    RunPasses(state, task.get(), FirstFrameMiddle(), 100);
}
BENCHMARK(BM_MarqueePass)->Unit(benchmark::kMillisecond);

// The marquee's end: every frame of the page selected at once and shown highlighted.
void SelectAll(benchmark::State& state)
{
    CFrameTool* tool = SelectFrames<CFrameTool>(0);
    if (!tool) return state.SkipWithError("no selection tool");
    plat::Rect all;
    g_window->doc->GetPasteboardRect(&all);
    g_window->doc->DocToScreenRect(&all);
    CCurrPageMng* pages = g_window->doc->CurrPageMng();
    for (auto _ : state) {
        tool->MakeFrame(all);
        if (tool->Count() != pages->FrameCountOnDisplay()) {
            state.SkipWithError("not every frame was selected");
            break;
        }
        state.PauseTiming();
        tool->ClearSelection(true);
        state.ResumeTiming();
    }
    tool->ClearSelection(true);
}
void BM_SelectAll100(benchmark::State& state) { SelectAll(state); }
BENCHMARK(BM_SelectAll100)->Unit(benchmark::kMillisecond);

// The same with the page full: 449 frames, as many as a page shows. The frames added here
// stay, so this one runs last.
void BM_SelectAll449(benchmark::State& state)
{
    CLabelsDoc* doc = g_window->doc;
    const plat::Rect cell = doc->Settings().cellRect[0];
    for (int i = doc->CurrPageMng()->FrameCountOnDisplay(); i < 449; ++i) {
        CFUndef* frame = doc->CreateFrame(kFrameKindUndef);
        if (!frame) return state.SkipWithError("the page took fewer than 449 frames");
        FrameGeometry& g = frame->Attributes().geometry;
        g.x = cell.left + (i % 20) * 6;
        g.y = cell.top + 60 + (i / 20) * 3;
        g.width = 5;
        g.height = 2;
        frame->Attributes().fillColor = uint8(i % 16);
        frame->Recompute(true);
    }
    if (doc->CurrPageMng()->FrameCountOnDisplay() != 449) return state.SkipWithError("the page does not show 449 frames");
    g_window->view->Redraw();
    SelectAll(state);
}
BENCHMARK(BM_SelectAll449)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return pmlbench::RunInLabelWindow(argc, argv, "drag",
                                      g_window, {{"BM_DragPass", 1.0},
                                       {"BM_MoveOutline1", 4.0},
                                       {"BM_MoveOutline100", 4.0},
                                       {"BM_MoveLive100", 4.0},
                                       {"BM_ResizeOne", 4.0},
                                       {"BM_Rotate100", 4.0},
                                       {"BM_MarqueePass", 4.0},
                                       {"BM_SelectAll100", 20.0},
                                       {"BM_SelectAll449", 20.0}});
}
