// Laying a story out: a full flow of a 32,000-character story (16 paragraphs of 2,000 characters
// of words, with bold and size runs, tabs and a page number) through a chain of 16 linked text
// boxes of a new label document, each box laid out by the frame table from where the one before
// it ends, with the document's own text host, style sheet, text settings and font table (its
// default font, "Arial", which fontconfig draws with Liberation Sans): lines 288 points wide, page
// numbers and fields refreshed, measured through the metrics cache. In the same run QTextLayout
// lays out the same 16 paragraphs in Liberation Sans (a fresh layout each time, pixel size 12,
// line width 288). Target: at most 1.0 times QTextLayout.
//
// One keystroke: a character typed into a 2,000-character paragraph in a box of the same width,
// then the reflow after typing (no drawing); worst case a character on the first line whose
// effect runs through every later break, plain case one in the middle of a line. The paragraph
// is put back outside the timing. Beside it QTextLayout lays that one paragraph out afresh.
// A space that makes the reflow break every later line of the paragraph again is timed too.
// Target: the worst cases at most 1.0 times QTextLayout.
#include "bench/BenchTarget.h"
#include "bench/LabelBench.h"
#include "bench/TextLayoutPeer.h"
#include "document/FText.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "text/LTxtMng.h"
#include "text/TextLine.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParagraphs = 16;
constexpr int kParagraphChars = 2000;
constexpr int kLineWidth = 288;
constexpr int kBoxHeight = 720;
constexpr int kBoxes = 16;

// Words of 2 to 9 letters, a tab now and then; the same text for both layouts.
std::vector<std::string> StoryTexts()
{
    static const char* const kWords[] = {"label", "sheet", "address", "print", "to", "merge", "the", "of",
                                         "document", "records", "layout", "text", "frame", "with", "and", "page"};
    std::vector<std::string> texts;
    uint32 seed = 7;
    for (int p = 0; p < kParagraphs; ++p) {
        std::string t;
        while (int(t.size()) < kParagraphChars) {
            seed = seed * 1103515245u + 12345u;
            t += kWords[(seed >> 16) % 16];
            t += ((seed >> 8) % 23 == 0) ? '\t' : ' ';
        }
        t.resize(kParagraphChars - 1);
        texts.push_back(t);
    }
    return texts;
}

struct Story {
    // The paragraphs with runs in a chain of boxes, or one plain paragraph in one box, in a new
    // document as the program makes one (its first update gives it its default font).
    explicit Story(bool single = false)
    {
        doc->autoDelete = false;
        if (!doc->OnNewDocument()) return;
        doc->InitialUpdate();
        CFrames* frames = doc->Frames();
        const plat::Rect cell = doc->Settings().cellRect[0];
        for (int b = 0; b < (single ? 1 : kBoxes); ++b) {
            CFText* box = AsTextBox(frames->NewFrame(kFrameKindText, true));
            if (!box) return;
            box->SetDocument(doc.get());
            FrameGeometry& g = box->Attributes().geometry;
            g.x = cell.left;
            g.y = cell.top;
            // The text area is the box less its inset on both sides.
            g.width = kLineWidth + 2 * box->Placement().textInset;
            g.height = kBoxHeight;
            box->Recompute(true);
            if (boxes.empty()) {
                if (frames->NewStoryForBox(box, 0) == 0) return;
            } else {
                frames->LinkBoxAfter(boxes.back()->Placement().frameId, box);
            }
            boxes.push_back(box);
        }
        CGTxtMng* stories = doc->Stories();
        if (stories->LoadById(uint16(boxes[0]->Placement().storyId), 0) != 0 || engine().LoadParagraph(0) != 0) return;
        const std::vector<std::string> texts = StoryTexts();
        for (int p = 0; p < (single ? 1 : kParagraphs); ++p) {
            if (p > 0 && engine().AppendEntry(false) == 0) return;
            engine().InsertText(0, reinterpret_cast<const uint8*>(texts[size_t(p)].data()), int32(texts[size_t(p)].size()));
            if (single) break;
            // Bold and size runs, and a page number at the start.
            for (int k = 100; k + 40 < kParagraphChars; k += 300) {
                const int16 bold = int16(kTypeStyleAdd | 1);
                engine().ApplyRunInParagraph(k, k + 40, kRunTypeStyle, &bold, true);
                const int16 size = 14;
                engine().ApplyRunInParagraph(k + 150, k + 180, kRunSize, &size, true);
            }
            const int16 page = 1;
            engine().ApplyRunInParagraph(0, 1, kRunPageNumber, &page, true);
        }
        ready = true;
    }
    ~Story()
    {
        if (CFText::EditedBox() && std::count(boxes.begin(), boxes.end(), CFText::EditedBox())) CFText::SetEditedBox(nullptr);
    }

    CLTxtMng& engine() { return *doc->Stories()->TextEngine(); }

    // The whole chain, each box laid out by the frame table from where the one before it ended;
    // the lines placed.
    int32 Flow()
    {
        int32 lines = 0;
        for (CFText* box : boxes) {
            doc->Frames()->ReflowBox(box->Placement().frameId, false);
            lines += box->Lines().Count();
        }
        return lines;
    }

    std::unique_ptr<CLabelsDoc> doc = std::make_unique<CLabelsDoc>();
    std::vector<CFText*> boxes;
    bool ready = false;
};

void BM_FlowStory(benchmark::State& state)
{
    Story story;
    if (!story.ready) {
        state.SkipWithError("the story could not be made");
        return;
    }
    int32 lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = story.Flow());
    state.counters["lines"] = lines;
}

void BM_QTextLayout(benchmark::State& state)
{
    std::vector<QString> texts;
    for (const std::string& t : StoryTexts()) texts.push_back(pmlbench::PeerText(t));
    const QFont font = pmlbench::PeerFont();
    int lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const QString& t : texts) lines += pmlbench::PeerLayOut(t, font, kLineWidth);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
}

// Lines of the box that begin elsewhere than before (neither where they did nor one character
// later), and lines added or lost.
int32 RebrokenLines(const TextLineTable& before, const TextLineTable& after)
{
    int32 n = std::abs(before.Count() - after.Count());
    for (int32 i = 2; i <= std::min(before.Count(), after.Count()); ++i) {
        const int32 was = before.Line(i).first, is = after.Line(i).first;
        if (is != was && is != was + 1) ++n;
    }
    return n;
}

// One keystroke at a position in the box the text tool edits; the paragraph and its lines put
// back after it.
struct Keystroke {
    Story story{true};
    CFText* box = nullptr;
    TextLineTable saved;
    int32 position = 0;
    uint8 character = 'm';

    Keystroke()
    {
        if (!story.ready) return;
        story.Flow();
        box = story.boxes[0];
        CFText::SetEditedBox(box);
        story.engine().SetActiveBox(box);
        story.engine().LoadParagraph(0);
        saved = box->Lines();
    }
    void Type()
    {
        CLTxtMng& engine = story.engine();
        engine.InsertChar(position, character);
        engine.ShiftRuns(position, 1);
        engine.ReflowAfterTyping(position, false);
    }
    void Reset()
    {
        CLTxtMng& engine = story.engine();
        engine.DeleteChars(position, position, false, false);
        engine.ShrinkRuns(position, 1);
        box->Lines() = saved;
    }
    // The place on the first line (and the character) that moves the most later breaks.
    int32 ChooseWorst()
    {
        int32 best = -1;
        const TextLine first = saved.Line(1);
        for (uint8 c : {uint8('m'), uint8('W'), uint8('i')}) {
            for (int32 p = first.first; p < first.End(); ++p) {
                position = p;
                character = c;
                Type();
                const int32 n = RebrokenLines(saved, box->Lines());
                Reset();
                if (n > best) {
                    best = n;
                    choice = {p, c};
                }
            }
        }
        position = choice.first;
        character = choice.second;
        return best;
    }
    std::pair<int32, uint8> choice{0, 'm'};
};

void Keystrokes(benchmark::State& state, Keystroke& k, int32 rebroken)
{
    if (!k.box) {
        state.SkipWithError("the box could not be made");
        return;
    }
    if (rebroken < 0) {
        k.Type();
        rebroken = RebrokenLines(k.saved, k.box->Lines());
        k.Reset();
    }
    for (auto _ : state) {
        k.Type();
        state.PauseTiming();
        k.Reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = k.saved.Count();
    state.counters["moved"] = rebroken; // lines whose break moved
}

void BM_KeystrokeWorst(benchmark::State& state)
{
    Keystroke k;
    const int32 rebroken = k.box ? k.ChooseWorst() : 0;
    Keystrokes(state, k, rebroken);
}

void BM_KeystrokePlain(benchmark::State& state)
{
    Keystroke k;
    if (!k.box) return Keystrokes(state, k, 0);
    const TextLine middle = k.saved.Line(k.saved.Count() / 2);
    k.position = middle.first + middle.count / 2;
    k.character = 'i';
    Keystrokes(state, k, -1);
}

// A space after the first word of the second line: the reflow starts a line early and breaks
// every later line of the paragraph again, the most one keystroke makes it do.
void BM_KeystrokeWholeParagraph(benchmark::State& state)
{
    Keystroke k;
    if (!k.box) return Keystrokes(state, k, 0);
    const TextLine second = k.saved.Line(2);
    k.story.engine().LoadParagraph(0);
    const uint8* text = k.story.engine().Text();
    int32 p = second.first;
    while (p < second.End() && text[p] != ' ') ++p;
    k.position = std::max<int32>(p - 1, second.first + 1);
    k.character = ' ';
    Keystrokes(state, k, -1);
}

void BM_QTextLayoutParagraph(benchmark::State& state)
{
    const QString text = pmlbench::PeerText(StoryTexts()[0]);
    const QFont font = pmlbench::PeerFont();
    int lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = pmlbench::PeerLayOut(text, font, kLineWidth));
    state.counters["lines"] = lines;
}

BENCHMARK(BM_FlowStory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeWorst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeWholeParagraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextLayoutParagraph)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    pmlbench::UseScratchProgramFolder(scratch);
    QApplication app(argc, argv);
    plat::RecordingAlertService alerts;
    plat::SetAlertService(&alerts);
    pmlbench::TargetReporter reporter;
    pmlbench::RunRepeated(argc, argv, reporter);
    if (reporter.failed) return pmlbench::kExitFailed;
    // A filtered run checks only the pairs it ran.
    int result = pmlbench::kExitMet;
    const std::pair<const char*, const char*> pairs[] = {{"BM_FlowStory", "BM_QTextLayout"},
                                                         {"BM_KeystrokeWorst", "BM_QTextLayoutParagraph"},
                                                         {"BM_KeystrokeWholeParagraph", "BM_QTextLayoutParagraph"}};
    for (const auto& [ours, peer] : pairs)
        if (reporter.byName.count(ours) || reporter.byName.count(peer)) result = pmlbench::WorseOf(result, pmlbench::CheckRatio(reporter, ours, peer, 1.0));
    if (reporter.byName.count("BM_KeystrokePlain")) {
        const auto plain = reporter.byName.find("BM_KeystrokePlain");
        std::printf("plain keystroke: %.3f ms\n", plain->second);
    }
    return result;
}
