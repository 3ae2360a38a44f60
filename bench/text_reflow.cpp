// The reflow of a chain of linked text boxes: ten boxes of 200 x 300 points over a story of
// 2,000 paragraphs of 80 characters. Each step marks every box of the story and reflows them
// from the first, as the frame table does before a redraw. Target: under 100 ms.
#include "bench/LabelBench.h"
#include "document/FText.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "text/LTxtMng.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr double kTargetMilliseconds = 100;
constexpr int kBoxes = 10;
constexpr int kParagraphs = 2000;

// The boxes are plain pointers to frames made in doc's frame table, so they are of use only while
// doc lives.
struct Chain {
    std::unique_ptr<CLabelsDoc> doc;
    CFText* boxes[kBoxes] = {};
    int16 story = 0;
};

bool MakeChain(Chain& chain)
{
    chain.doc = std::make_unique<CLabelsDoc>();
    if (!chain.doc->OnNewDocument()) return false;
    CFrames* frames = chain.doc->Frames();
    for (int i = 0; i < kBoxes; ++i) {
        CFText* box = AsTextBox(frames->NewFrame(kFrameKindText, true));
        if (!box) return false;
        FrameGeometry& g = box->Attributes().geometry;
        // Five boxes to a row with 10 points between neighbours: i = 7 gives column 2, row 1, so x
        // = 430 and y = 320.
        g.x = 10 + 210 * (i % 5);
        g.y = 10 + 310 * (i / 5);
        g.width = 200;
        g.height = 300;
        box->Recompute(true);
        chain.boxes[i] = box;
        if (i == 0) {
            if (frames->NewStoryForBox(box, 0) == 0) return false;
        } else {
            frames->LinkBoxAfter(chain.boxes[i - 1]->Placement().frameId, box);
        }
    }
    chain.story = chain.boxes[0]->Placement().storyId;
    CGTxtMng* stories = chain.doc->Stories();
    CLTxtMng& engine = *stories->TextEngine();
    if (stories->LoadById(uint16(chain.story), 0) != 0 || engine.LoadParagraph(0) != 0) return false;
    for (int p = 0; p < kParagraphs; ++p) {
        // Paragraph 0 is already loaded by LoadParagraph above, so only the later ones are
        // appended before their text goes in.
        if (p > 0 && engine.AppendEntry(false) == 0) return false;
        // Whole pieces are added until 80 is reached, then cut: "label text 0 " is 13 characters,
        // so seven make 91, trimmed to 80.
        std::string text;
        while (text.size() < 80) text += "label text " + std::to_string(p) + " ";
        text.resize(80);
        if (!engine.InsertText(0, reinterpret_cast<const uint8*>(text.data()), int32(text.size()))) return false;
    }
    return true;
}

void BM_ChainReflow(benchmark::State& state)
{
    Chain chain;
    if (!MakeChain(chain)) {
        state.SkipWithError("the chain could not be made");
        return;
    }
    CFrames* frames = chain.doc->Frames();
    for (auto _ : state) {
        // Marked anew in each pass and inside the timing, so the figure covers the marking as well
        // as the reflow.
        frames->MarkStoryForReflow(false, chain.story);
        frames->ReflowShownBoxes(false);
        // Text has to reach the last box, or the figure would stand for a shorter chain; after
        // SkipWithError the loop must be left by hand.
        if (chain.boxes[kBoxes - 1]->LineCount() == 0) {
            state.SkipWithError("the last box holds no text");
            break;
        }
    }
}
BENCHMARK(BM_ChainReflow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return pmlbench::RunDocumentBench(argc, argv, kTargetMilliseconds, "text chain reflow");
}
