// Typing in a text box (offscreen, the label window at 200 %): one keystroke through the text
// tool, with the engine's reflow after the key, the drawing of the changed lines, the caret, what
// reaches the screen and any deferred reflow the key asks for, in a box holding a story of 2,000
// characters, laid out and drawn with the document's own text host and fonts. Typed characters
// and Backspace alternate, so the story keeps its size. Target 8 ms a keystroke.
//
// The reflow after one keystroke: in the same box, a character typed at the tool's caret and the
// engine's reflow of its paragraph (no drawing; the paragraph put back outside the timing). In
// the same run QTextLayout lays that paragraph (200 characters) out afresh in lines as wide as
// the box's text area, in Liberation Sans at 12 pixels. Target: at most 1.0 times QTextLayout.
#include "app/tools/TextTool.h"
#include "bench/LabelWindowBench.h"
#include "bench/TextLayoutPeer.h"
#include "document/FText.h"
#include "document/Frames.h"
#include "document/StoryTable.h"
#include "text/LTxtMng.h"
#include "text/TextLine.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using Window = pmlbench::LabelWindow;

constexpr int kEditedParagraph = 5;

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
    if (engine.GoToParagraph(kEditedParagraph) != 0) return false;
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

void BM_KeystrokeReflow(benchmark::State& state)
{
    CFText* box = g_tool->ActiveBox();
    CLTxtMng& engine = *g_window->doc->Stories()->TextEngine();
    g_tool->RebindTextManager();
    const int32 position = engine.Caret();
    const TextLineTable saved = box->Lines();
    for (auto _ : state) {
        engine.InsertChar(position, 'x');
        engine.ShiftRuns(position, 1);
        engine.ReflowAfterTyping(position, false);
        state.PauseTiming();
        engine.DeleteChars(position, position, false, false);
        engine.ShrinkRuns(position, 1);
        box->Lines() = saved;
        state.ResumeTiming();
    }
    int32 lines = 0;
    for (int32 i = 1; i <= saved.Count(); ++i) lines += saved.Line(i).paragraph == kEditedParagraph;
    state.counters["lines"] = lines; // of the edited paragraph
}
BENCHMARK(BM_KeystrokeReflow)->Unit(benchmark::kMillisecond);

// The edited paragraph as QTextLayout lays it out in lines as wide as the box's text area.
void BM_QTextLayoutParagraph(benchmark::State& state)
{
    CFText* box = g_tool->ActiveBox();
    CLTxtMng& engine = *g_window->doc->Stories()->TextEngine();
    g_tool->RebindTextManager();
    // The paragraph without its mark.
    const size_t length = size_t(std::max(engine.CharCount() - 1, 0));
    const QString text = pmlbench::PeerText(std::string(reinterpret_cast<const char*>(engine.Text()), length));
    plat::Rect area;
    box->GetTextRect(&area);
    const QFont font = pmlbench::PeerFont();
    int lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = pmlbench::PeerLayOut(text, font, area.right - area.left));
    state.counters["lines"] = lines;
}
BENCHMARK(BM_QTextLayoutParagraph)->Unit(benchmark::kMillisecond);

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
    pmlbench::TargetReporter reporter;
    pmlbench::RunRepeated(argc, argv, reporter);
    int result = reporter.failed ? pmlbench::kExitFailed : pmlbench::kExitMet;
    // A filtered run checks only what it ran.
    if (const auto keystroke = reporter.byName.find("BM_Keystroke"); keystroke != reporter.byName.end())
        result = pmlbench::WorseOf(result, pmlbench::CheckFigure("BM_Keystroke", keystroke->second, 8.0));
    if (reporter.byName.count("BM_KeystrokeReflow") || reporter.byName.count("BM_QTextLayoutParagraph"))
        result = pmlbench::WorseOf(result, pmlbench::CheckRatio(reporter, "BM_KeystrokeReflow", "BM_QTextLayoutParagraph", 1.0));
    g_tool = nullptr;
    g_window = nullptr;
    window.reset();
    return result;
}
