// A story flowed through a chain of linked text boxes of a real document: every line shows in
// exactly one box, also where a box's text ends on the story's first character, and a story
// position is looked up in the box that shows it.
#include "app/LabelsView.h"
#include "document/FText.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/Dc.h"
#include "tests/text/FakeTextHost.h"
#include "tests/text/StoryTestKit.h"
#include "tests/text/TextDrawTestKit.h"
#include "text/LTxtMng.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ChainFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        view.resize(300, 300);
        doc->SetView(&view);
        view.PushDC(&dc, 1);
        doc->Stories()->TextEngine()->Metrics().SetFiller(pmltest::FixedMetrics);
    }
    void TearDown() override
    {
        view.PopDC();
        doc->SetView(nullptr);
        doc.reset();
    }

    // Linked boxes 100 wide of the heights, one below the other, sharing a story of the
    // paragraphs.
    void NewChain(const std::vector<int16>& heights, const std::vector<std::string>& paragraphs)
    {
        CFrames* frames = doc->Frames();
        int32 y = 10;
        for (const int16 h : heights) {
            CFText* box = AsTextBox(frames->NewFrame(kFrameKindText, true));
            ASSERT_NE(box, nullptr);
            box->SetDocument(doc.get());
            FrameGeometry& g = box->Attributes().geometry;
            g.x = 10;
            g.y = y;
            g.width = 100;
            g.height = h;
            box->Recompute(true);
            if (boxes.empty()) ASSERT_NE(frames->NewStoryForBox(box, 0), 0);
            else frames->LinkBoxAfter(boxes.back()->Placement().frameId, box);
            boxes.push_back(box);
            y += h + 10;
        }
        CLTxtMng& engine = *doc->Stories()->TextEngine();
        ASSERT_EQ(doc->Stories()->LoadById(uint16(boxes[0]->Placement().storyId), 0), 0);
        for (size_t p = 0; p < paragraphs.size(); ++p) {
            if (p > 0) ASSERT_NE(engine.AppendEntry(false), 0);
            else ASSERT_EQ(engine.LoadParagraph(0), 0);
            const std::string& t = paragraphs[p];
            if (!t.empty()) {
                ASSERT_TRUE(engine.InsertText(0, reinterpret_cast<const uint8*>(t.data()), int32(t.size())));
            }
        }
    }
    // The paragraph of every line of every box, box by box.
    std::vector<std::vector<int32>> Shown()
    {
        std::vector<std::vector<int32>> out;
        for (CFText* box : boxes) {
            std::vector<int32> lines;
            for (int32 i = 1; i <= box->Lines().Count(); ++i) lines.push_back(box->Lines().Line(i).paragraph);
            out.push_back(lines);
        }
        return out;
    }
    int BoxShowing(StoryPosition position)
    {
        const uint16 id = doc->Frames()->FindBoxForTextPosition(boxes[0]->Placement().frameId, position);
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i]->Placement().frameId == id) return int(i);
        return -1;
    }

    std::unique_ptr<CLabelsDoc> doc;
    CLabelsView view;
    QImage image{300, 300, QImage::Format_RGB32};
    plat::Dc dc{&image};
    std::vector<CFText*> boxes;
};

// A box 22 high holds one line of 12 points, one 8 high none.
TEST_F(ChainFlowTest, EveryParagraphShowsInOneBoxWhenABoxEndsOnTheStorysFirstCharacter)
{
    struct Case {
        const char* what;
        std::vector<int16> heights;
        std::vector<std::string> paragraphs;
        std::vector<std::vector<int32>> shown;
        int boxOfStart; // the box FindBoxForTextPosition gives for (0, 0)
    };
    const Case cases[] = {
        {"an empty first paragraph fills the first box", {22, 22, 22}, {"", "bbb", "ccc"}, {{0}, {1}, {2}}, 0},
        {"a box holding nothing between", {22, 8, 22}, {"", "bbb"}, {{0}, {}, {1}}, 0},
        {"a first paragraph of one character", {22, 22}, {"a", "bbb"}, {{0}, {1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        boxes.clear();
        SetUp();
        NewChain(c.heights, c.paragraphs);
        if (HasFatalFailure()) return;
        for (CFText* box : boxes) doc->Frames()->ReflowBox(box->Placement().frameId, false);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(BoxShowing({0, 0}), c.boxOfStart);

        // With every box's lines gone, laid out again from the last box back: each box asks the
        // boxes before it.
        for (CFText* box : boxes) box->Lines().Clear();
        for (size_t i = boxes.size(); i-- > 0;) doc->Frames()->ReflowBox(boxes[i]->Placement().frameId, false);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(ChainFlowTest, StoryStartIsLookedUpInTheFirstBoxThatShowsALine)
{
    // A paragraph kept together that does not fit the first box leaves it empty.
    NewChain({22, 80}, {"aaaa bbbb cccc dddd", "e"});
    CLTxtMng& engine = *doc->Stories()->TextEngine();
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    if (!(engine.BlockFlags() & kParaHasLocal)) {
        ASSERT_TRUE(engine.AddLocalAttributes());
    }
    LocalParagraphAttributes a = engine.GetLocalAttributes();
    a.overrides |= kLocalKeepTogether;
    a.keepTogether = 1;
    engine.SetLocalAttributes(a);
    for (CFText* box : boxes) doc->Frames()->ReflowBox(box->Placement().frameId, false);
    EXPECT_EQ(Shown(), (std::vector<std::vector<int32>>{{}, {0, 0, 0, 1}}));
    EXPECT_EQ(BoxShowing({0, 0}), 1);
    EXPECT_EQ(BoxShowing({0, 5}), 1);
}

} // namespace

namespace pmltest {
namespace {

// The test host's chain flow follows the same rule.
TEST_F(StoryTest, ChainAfterAnEmptyFirstParagraphThatFillsTheFirstBox)
{
    TheWrapOutlineBuffer().count = 0;
    FakeTextBox* first = host.AddBox({0, 0, 100, 16});
    FakeTextBox* second = host.AddBox({0, 100, 100, 140});
    host.active = first;
    AddParagraph("");
    AddParagraph("bbb");
    FlowChainOf(engine, host);
    ASSERT_EQ(first->table.Count(), 1);
    EXPECT_EQ(first->table.Line(1).paragraph, 0);
    ASSERT_GE(second->table.Count(), 1);
    EXPECT_EQ(second->table.Line(1).paragraph, 1);
}

} // namespace
} // namespace pmltest
