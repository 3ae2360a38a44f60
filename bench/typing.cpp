// Typing in a text box (offscreen, the label window at 200 %): one keystroke through the text
// tool, with the engine's reflow after the key, the drawing of the changed lines, the caret and
// any deferred reflow the key asks for, in a box holding a story of 2,000 characters. Typed
// characters and Backspace alternate, so the story keeps its size. Target 8 ms a keystroke.
#include "app/tools/TextTool.h"
#include "bench/LabelWindowBench.h"
#include "document/FText.h"
#include "document/Frames.h"
#include "document/StoryTable.h"
#include "text/LTxtMng.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Window = pmlbench::LabelWindow;

Window* g_window = nullptr;
CTextTool* g_tool = nullptr;

// A box over most of the label with ten paragraphs of 200 characters (words of five letters),
// edited by the text tool with the caret in the middle of the story.
bool PrepareBox()
{
    CLabelsDoc* doc = g_window->doc;
    const plat::Rect cell = doc->Settings().cellRect[0];
    CFText* box = AsTextBox(doc->CreateFrame(kFrameKindText));
    if (!box) return false;
    FrameGeometry& g = box->Attributes().geometry;
    g.x = cell.left + 10;
    g.y = cell.top + 80;
    g.width = 400;
    g.height = 400;
    box->Recompute(true);
    const uint16 story = doc->Frames()->NewStoryForBox(box, 0);
    CLTxtMng& engine = *doc->Stories()->TextEngine();
    if (!story || doc->Stories()->LoadById(story, 0) != 0) return false;
    for (int p = 0; p < 10; ++p) {
        if (p > 0 ? engine.AppendEntry(false) == 0 : engine.LoadParagraph(0) != 0) return false;
        std::string text;
        while (text.size() < 200) text += std::string(1, char('a' + (text.size() / 6 + p) % 26)) + "word ";
        text.resize(200);
        if (!engine.InsertText(0, reinterpret_cast<const uint8*>(text.data()), int32(text.size()))) return false;
    }
    doc->Frames()->ReflowBox(box->Placement().frameId, false);
    doc->SelectTool(kToolText, 0);
    g_tool = dynamic_cast<CTextTool*>(doc->Tool(kToolText));
    if (!g_tool) return false;
    g_tool->ActivateBox(box, 1);
    g_tool->RebindTextManager();
    if (engine.GoToParagraph(5) != 0) return false;
    engine.SetCaretRaw(100);
    g_tool->RebindAfterEngineEdit();
    g_window->view->Redraw();
    return box->Lines().Count() > 0;
}

void BM_Keystroke(benchmark::State& state)
{
    ToolKeyEvent typed;
    typed.key = 'x';
    ToolKeyEvent backspace;
    backspace.key = 8;
    bool type = true;
    CLTxtMng& engine = *g_window->doc->Stories()->TextEngine();
    auto length = [&] {
        g_tool->RebindTextManager();
        const int32 n = engine.CharCount();
        return n;
    };
    const int32 before = length();
    for (auto _ : state) {
        g_tool->KeyDown(type ? typed : backspace);
        // The deferred reflow, when the key asked for one.
        QCoreApplication::sendPostedEvents();
        type = !type;
    }
    if (engine.Count() != 10) state.SkipWithError("the story lost its paragraphs");
    // Every key took effect: an odd run leaves one typed character.
    if (length() != before + (type ? 0 : 1)) state.SkipWithError("a key did not type or delete");
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    pmlbench::UseScratchProgramFolder(scratch);
    QApplication app(argc, argv);
    plat::RecordingAlertService alerts;
    plat::SetAlertService(&alerts);
    auto window = std::make_unique<Window>();
    if (!window->Open()) {
        std::printf("TARGET FAILED: typing: the window could not be made\n");
        return pmlbench::kExitFailed;
    }
    g_window = window.get();
    if (!PrepareBox()) {
        std::printf("TARGET FAILED: typing: the text box could not be made\n");
        return pmlbench::kExitFailed;
    }
    const int result = pmlbench::RunWithTargets(argc, argv, {{"BM_Keystroke", 8.0}});
    g_tool = nullptr;
    g_window = nullptr;
    window.reset();
    return result;
}
