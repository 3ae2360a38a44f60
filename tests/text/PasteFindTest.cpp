// Paste from the clipboard's engine, the selection highlight and the points of story positions,
// and find and replace.
#include "tests/text/KeyEditTestKit.h"

#include "platform/Dc.h"
#include "platform/Region.h"

#include <QImage>

#include <cstring>

namespace pmltest {
namespace {

// The clipboard's own engine on a swap file of its own.
class PasteTest : public KeyEditTest {
protected:
    void SetUp() override
    {
        KeyEditTest::SetUp();
        PathSpec folder;
        EXPECT_EQ(MakePathSpec((clipDir.PathStd() + "/").c_str(), &folder), 0);
        ASSERT_EQ(clipSwap.CreateSwapFile(&folder), 0);
        clipTable = NewHandle(0);
        clip = std::make_unique<CLTxtMng>(&clipSwap);
        clip->AttachStory(clipTable);
        host.clipboard = clip.get();
    }

    void TearDown() override
    {
        clip->DeleteAll();
        clip->DetachStory();
        clip.reset();
        DisposeHandle(&clipTable);
        KeyEditTest::TearDown();
    }

    void Clip(const std::vector<std::string>& paragraphs)
    {
        for (const std::string& p : paragraphs) {
            ASSERT_NE(clip->AppendEntry(false), 0);
            if (!p.empty()) { ASSERT_TRUE(clip->InsertText(0, reinterpret_cast<const uint8*>(p.data()), int32(p.size()))); }
        }
    }

    TempDir clipDir;
    CTFileMng clipSwap;
    MemoryHandle clipTable = nullptr;
    std::unique_ptr<CLTxtMng> clip;
};

TEST_F(PasteTest, OneParagraphWithItsRunsAndAFieldMarkedAgain)
{
    Box({0, 0, 300, 200});
    Story({"abcd"});
    Clip({"XYZ"});
    ASSERT_EQ(clip->LoadParagraph(0), 0);
    const int16 bold = 1 | kTypeStyleAdd;
    clip->ApplyRunInParagraph(0, 2, kRunTypeStyle, &bold, true);
    clip->MarkFieldRun(2, 3, 1);
    At(0, 2);
    engine.PasteFromClipboard();
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    // The field's text is refreshed by the layout after the paste: its run is what counts.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.Text()), 4), "abXY");
    int32 fieldStart = -1;
    EXPECT_GT(engine.FindFieldRun(4, &fieldStart), 0);
    EXPECT_EQ(fieldStart, 4);
    EXPECT_EQ(engine.FieldIdAt(4), 3);
    ASSERT_TRUE(engine.LoadRunAt(2));
    EXPECT_EQ(engine.GetCurrentRun().typeStyle & 7, 1);
    EXPECT_EQ(engine.GetCurrentRun().end, 4);
    EXPECT_FALSE(engine.LoadRunAt(1));
    EXPECT_EQ(engine.Caret(), 5);
    EXPECT_EQ(Calls("RebindTextManager"), 1);
    EXPECT_EQ(Calls("UpdateCaret"), 1);
}

TEST_F(PasteTest, SeveralParagraphsAreJoinedAtBothEndsWithTheCaretAfterThem)
{
    Box({0, 0, 300, 200});
    Story({"first", "abcd", "last"});
    Clip({"one", "two", "three"});
    At(1, 2);
    engine.PasteFromClipboard();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"first\r", "abone\r", "two\r", "threecd\r", "last\r"}));
    EXPECT_EQ(Pos(CaretPosition()), "3:5");

    // Over a selection: it goes first.
    At(0, 1);
    Select({0, 1}, {1, 2});
    clip->DeleteAll();
    Clip({"P", "Q"});
    engine.PasteFromClipboard();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"fP\r", "Qone\r", "two\r", "threecd\r", "last\r"}));
    EXPECT_FALSE(host.hasSelection);
    EXPECT_EQ(Pos(CaretPosition()), "1:1");
}

TEST_F(PasteTest, MemoryRunningOutNeverLosesText)
{
    Box({0, 0, 300, 200});
    Story({"first", "abcd"});
    Clip({"one", "two", "three"});
    const std::string original = "first\rabcd\r";
    const std::string pasted = "first\rabone\rtwo\rthreecd\r";
    int32 whole = 0;
    int32 refused = 0;
    for (int32 n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        engine.DeleteAll();
        Story({"first", "abcd"});
        At(1, 2);
        alerts.recorder.Clear();
        SetAllocationFailureCountdown(n);
        engine.PasteFromClipboard();
        SetAllocationFailureCountdown(-1);
        std::string text;
        for (const std::string& t : Texts()) text += t;
        // Either nothing was pasted, or all of it (a join that failed keeps its pieces apart).
        std::string flat = text;
        std::erase(flat, '\r');
        EXPECT_TRUE(text == original || flat == "firstabonetwothreecd") << text;
        whole += text == pasted;
        refused += text == original;
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(PasteTest, AParagraphThatWouldPassTheLimitRefusesThePasteWhole)
{
    Box({0, 0, 100, 40});
    Story({std::string(65000, 'a'), "z"});
    // The first piece after the text before the caret fits, but the last piece before the text
    // after the caret does not: nothing is pasted.
    Clip({"x", std::string(600, 'b')});
    At(0, 100);
    const auto before = Records();
    engine.PasteFromClipboard();
    EXPECT_EQ(Records(), before);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(Trimmed(alerts.recorder.Last().text), "Can't paste text because paragraph is too large.");

    // One piece: the receiving paragraph with it.
    clip->DeleteAll();
    Clip({std::string(501, 'c')});
    engine.PasteFromClipboard();
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(alerts.recorder.shown.size(), 2u);

    // At the end of the big paragraph the same two pieces fit.
    clip->DeleteAll();
    Clip({"x", std::string(600, 'b')});
    At(0, 65000);
    engine.PasteFromClipboard();
    EXPECT_EQ(alerts.recorder.shown.size(), 2u);
    EXPECT_EQ(engine.Count(), 3);
}

TEST_F(PasteTest, OverASelectionTheParagraphItsDeletionLeavesIsChecked)
{
    Box({0, 0, 100, 40});
    Story({std::string(40000, 'a'), std::string(25000, 'b')});
    Clip({std::string(600, 'c')});
    At(1, 10);
    Select({0, 39990}, {1, 10});
    const auto before = Records();
    engine.PasteFromClipboard();
    EXPECT_EQ(Records(), before);
    EXPECT_TRUE(host.hasSelection);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(Trimmed(alerts.recorder.Last().text), "Can't paste text because paragraph is too large.");

    // A selection that leaves room takes the text.
    Select({0, 30000}, {1, 10});
    engine.PasteFromClipboard();
    EXPECT_EQ(alerts.recorder.shown.size(), 1u);
    ASSERT_EQ(engine.Count(), 1);
    EXPECT_EQ(int32(Texts()[0].size()), 30000 + 600 + 24991);
}

TEST_F(KeyEditTest, TextColourAndShadeOfTheSelection)
{
    Box({0, 0, 100, 200});
    Story({"aaaa bbbb cccc"});
    At(0, 0);
    engine.SetTextColor(4, 2); // not the text colour: nothing
    EXPECT_FALSE(engine.PendingAttributes());
    engine.SetTextColor(4, 3);
    EXPECT_TRUE(engine.PendingAttributes()); // no selection: the next typed characters
    engine.SetPendingAttributes(false);

    Select({0, 2}, {0, 7});
    engine.SetTextColor(4, 3);
    engine.SetTextShade(50, 3);
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    for (int32 c : {2, 6}) {
        ASSERT_TRUE(engine.LoadRunAt(c));
        EXPECT_EQ(engine.GetCurrentRun().color, 4);
        EXPECT_EQ(engine.GetCurrentRun().shade, 50);
    }
    EXPECT_FALSE(engine.LoadRunAt(7));
    EXPECT_EQ(Lines().Line(1).runs, 1);
    EXPECT_EQ(Lines().Line(2).runs, 1);
    EXPECT_TRUE(engine.HighlightRegion()); // highlighted again
    EXPECT_TRUE(host.hasSelection);
}

TEST_F(KeyEditTest, TheHighlightIsItsLinesInvertedAndRemovingItRestoresTheImage)
{
    Box({0, 0, 100, 200});
    Story({"aaaa bbbb cccc dddd eeee"});
    ASSERT_GE(Lines().Count(), 3);
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    plat::Dc imageDc(&image);
    host.dc = &imageDc;
    engine.DrawLines(1, Lines().Count(), false, 0);
    const QImage drawn = image.copy();

    At(0, 12);
    Select({0, 2}, {0, 12});
    EXPECT_EQ(engine.HighlightSelection(nullptr), 1);
    EXPECT_NE(image, drawn);
    EXPECT_EQ(imageDc.GetROP2(), plat::R2_COPYPEN);
    // Start, middle and end rectangles over the lines' heights.
    auto band = [&](int32 i, int32 left, int32 right) {
        const TextLine& l = Lines().Line(i);
        return plat::CreateRectRgn(left, l.top - l.ascent, right, l.top + l.descent);
    };
    plat::HRgn expected = plat::CreateRectRgn(0, 0, 0, 0);
    for (plat::HRgn part : {band(1, 20, 100), band(2, 0, 100), band(3, 0, 20)}) {
        plat::CombineRgn(expected, expected, part, plat::RGN_OR);
        plat::DeleteObject(part);
    }
    ASSERT_TRUE(engine.HighlightRegion());
    EXPECT_TRUE(plat::EqualRgn(engine.HighlightRegion(), expected));
    plat::DeleteObject(expected);
    // Inside the selection the white paper is black now, outside it untouched.
    EXPECT_EQ(image.pixel(50, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(10, 5), drawn.pixel(10, 5));

    engine.RemoveHighlight();
    EXPECT_EQ(image, drawn);
    EXPECT_FALSE(engine.HighlightRegion());
    EXPECT_EQ(imageDc.GetROP2(), plat::R2_COPYPEN);

    // Only a shown selection is drawn; one of start = end draws nothing.
    host.hasSelection = false;
    EXPECT_EQ(engine.HighlightSelection(nullptr), 0);
    Select({0, 3}, {0, 3});
    EXPECT_EQ(engine.HighlightSelection(nullptr), 0);
    EXPECT_EQ(image, drawn);

    // On one line: the rectangle between the two ends.
    Select({0, 1}, {0, 3});
    engine.HighlightSelection(nullptr);
    plat::Rect box;
    plat::GetRgnBox(engine.HighlightRegion(), box);
    EXPECT_EQ(box, (plat::Rect{10, 0, 30, 15}));
    engine.RemoveHighlight();
    EXPECT_EQ(image, drawn);
    host.dc = &dc;
}

TEST_F(KeyEditTest, PointsAndStoryPositions)
{
    Box({0, 0, 100, 200});
    Story({"aaaa bbbb", "cc"});
    ASSERT_EQ(Lines().Count(), 2);
    At(1, 2);

    // Below every line: the caret goes to the last line's end, the hit test finds nothing.
    engine.PlaceCaretAtPoint({50, 190});
    EXPECT_EQ(Pos(CaretPosition()), "1:2");
    plat::Point p;
    int32 height = 0;
    StoryPosition at;
    engine.HitTest({50, 190}, &p, &height, &at);
    EXPECT_EQ(at.paragraph, -1);

    // In the first line: before the first character whose middle is right of the point.
    engine.HitTest({25, 5}, &p, &height, &at);
    EXPECT_EQ(Pos(at), "0:3");
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, Lines().Line(1).top + Lines().Line(1).descent);
    EXPECT_EQ(height, 15);
    EXPECT_EQ(Pos(CaretPosition()), "1:2"); // the hit test leaves the caret
    engine.PlaceCaretAtPoint({24, 20});
    EXPECT_EQ(Pos(CaretPosition()), "1:2");
    engine.PlaceCaretAtPoint({26, 5});
    EXPECT_EQ(Pos(CaretPosition()), "0:3");
    EXPECT_EQ(engine.AnchorParagraph(), 0);
    EXPECT_EQ(engine.AnchorChar(), 3);

    // At a zoom of 2:1 the view point is twice as far.
    host.zoomNum = 2;
    engine.PlaceCaretAtPoint({2 * 26, 10});
    EXPECT_EQ(Pos(CaretPosition()), "0:3");
    EXPECT_TRUE(engine.GetCharScreenPoint(&p, 3, 0, &height));
    EXPECT_EQ(p.x, 60);
    EXPECT_EQ(height, 24);
    host.zoomNum = 1;
    EXPECT_FALSE(engine.GetCharScreenPoint(&p, 3, 5, &height));
}

// A line is hit from its top down to its baseline plus descent, at 1:1 and 2:1: the caret and a
// hit test land on that line at its top, its middle, its baseline and its last row, and below
// the last line the caret goes to that line's end.
TEST_F(KeyEditTest, APointFromALinesTopToItsBottomIsOnThatLine)
{
    Box({0, 0, 100, 200});
    Story({"aaaa bbbb", "cc", "dd"});
    ASSERT_EQ(Lines().Count(), 3);
    for (const int32 zoom : {1, 2}) {
        host.zoomNum = zoom;
        for (int32 i = 1; i <= Lines().Count(); ++i) {
            const TextLine line = Lines().Line(i);
            const int32 top = (line.top - line.ascent) * zoom;
            const int32 bottom = (line.top + line.descent) * zoom;
            ASSERT_GT(line.descent, 0);
            for (const int32 y : {top, (top + bottom) / 2, line.top * zoom, bottom - 1}) {
                SCOPED_TRACE("zoom " + std::to_string(zoom) + ", line " + std::to_string(i) + ", y " +
                             std::to_string(y));
                At(0, 0);
                engine.PlaceCaretAtPoint({12 * zoom, y});
                EXPECT_EQ(engine.CurrentIndex(), line.paragraph);
                EXPECT_EQ(engine.Caret(), line.first + 1);
                plat::Point p;
                int32 height = 0;
                StoryPosition at;
                engine.HitTest({12 * zoom, y}, &p, &height, &at);
                EXPECT_EQ(Pos(at), std::to_string(line.paragraph) + ":" + std::to_string(line.first + 1));
            }
        }
        const TextLine last = Lines().Line(3);
        At(0, 0);
        engine.PlaceCaretAtPoint({12 * zoom, (last.top + last.descent) * zoom});
        EXPECT_EQ(Pos(CaretPosition()), "2:2") << "zoom " << zoom;
    }
    host.zoomNum = 1;
}

// --- Find and replace -------------------------------------------------------------------------

FindReplaceRecord Search(const std::string& find, const std::string& replace = "", bool whole = false,
                         bool ignoreCase = false)
{
    FindReplaceRecord r;
    r.find[0] = uint8(find.size());
    std::memcpy(r.find + 1, find.data(), find.size());
    r.replace[0] = uint8(replace.size());
    std::memcpy(r.replace + 1, replace.data(), replace.size());
    r.wholeWord = whole ? 1 : 0;
    r.ignoreCase = ignoreCase ? 1 : 0;
    return r;
}

class FindTest : public KeyEditTest {
protected:
    // Where a search from the start of the story lands: "p:s-e", or "" for nothing.
    std::string FindFromStart(const FindReplaceRecord& search)
    {
        At(0, 0);
        engine.FindText(0, search);
        const FoundRange& f = engine.Found();
        if (f.endPara < 0) return "";
        return std::to_string(f.startPara) + ":" + std::to_string(f.startChar) + "-" + std::to_string(f.endChar);
    }
};

TEST_F(FindTest, WholeWordsAndCaseFolding)
{
    Box({0, 0, 300, 200});
    struct Case {
        std::string text;
        std::string find;
        bool whole;
        bool ignoreCase;
        std::string found;
    };
    const std::vector<Case> cases = {
        {"cats", "cat", true, false, ""},
        {"@cat", "cat", true, false, ""},
        {"2cat", "cat", true, false, ""},
        {"cat.", "cat", true, false, "0:0-3"},
        {"(cat)", "cat", true, false, "0:1-4"},
        {"concat cat", "cat", true, false, "0:7-10"},
        {"cats", "cat", false, false, "0:0-3"},
        {"CAT", "cat", false, false, ""},
        {"CAT", "cat", false, true, "0:0-3"},
        {"cAt", "CaT", false, true, "0:0-3"},
        {"\xc9t\xe9", "\xe9T\xe9", false, true, ""}, // accented letters are compared exactly
        {"\xe9t\xe9", "\xe9T\xe9", false, true, "0:0-3"},
        {"[cat]", "[CAT]", false, true, "0:0-5"},
        {"{", "[", false, true, ""},
        {"x", "", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.find);
        engine.DeleteAll();
        Story({c.text});
        EXPECT_EQ(FindFromStart(Search(c.find, "", c.whole, c.ignoreCase)), c.found);
    }
    // A match in a later paragraph, and none before the start character.
    engine.DeleteAll();
    Story({"a cat", "no", "cat"});
    At(0, 3);
    engine.FindText(3, Search("cat"));
    EXPECT_EQ(engine.Found().startPara, 2);
    EXPECT_EQ(engine.Found().startChar, 0);
}

TEST_F(FindTest, FindNextSelectsEachMatchAndBeepsAtTheEnd)
{
    Box({0, 0, 300, 200});
    Story({"cat x cat"});
    At(0, 0);
    const FindReplaceRecord search = Search("cat");
    engine.FindReplace(0, search);
    EXPECT_TRUE(host.hasSelection);
    EXPECT_EQ(Pos(host.selectionStart) + "-" + Pos(host.selectionEnd), "0:0-0:3");
    EXPECT_EQ(Pos(CaretPosition()), "0:3");
    EXPECT_TRUE(engine.MatchSelected());
    EXPECT_TRUE(engine.HighlightRegion());
    EXPECT_EQ(Calls("ScrollIntoView 30 15"), 1);
    engine.FindReplace(0, search);
    EXPECT_EQ(Pos(host.selectionStart) + "-" + Pos(host.selectionEnd), "0:6-0:9");
    engine.FindReplace(0, search);
    EXPECT_FALSE(host.hasSelection);
    EXPECT_FALSE(engine.MatchSelected());
    EXPECT_EQ(host.beepKinds, std::vector<int16>{10});

    // Replace with nothing selected finds first; then it replaces and finds the next.
    At(0, 0);
    engine.FindReplace(1, Search("cat", "dog"));
    EXPECT_EQ(Texts()[0], "cat x cat\r");
    EXPECT_TRUE(engine.MatchSelected());
    engine.FindReplace(1, Search("cat", "dog"));
    EXPECT_EQ(Texts()[0], "dog x cat\r");
    EXPECT_EQ(Calls("PrepareUndo 4"), 1);
    EXPECT_EQ(Pos(host.selectionStart) + "-" + Pos(host.selectionEnd), "0:6-0:9");
    // A key clears the selected match: Replace then only finds.
    Nav(plat::kVkLeft);
    EXPECT_FALSE(engine.MatchSelected());
}

TEST_F(FindTest, ReplaceAllCountsOrBeeps)
{
    Box({0, 0, 300, 200});
    Story({"dog"});
    At(0, 0);
    engine.FindReplace(2, Search("cat", "dog"));
    EXPECT_EQ(host.beepKinds, std::vector<int16>{10});
    EXPECT_TRUE(alerts.recorder.shown.empty());

    engine.DeleteAll();
    Story({"cat cat", "a cat", "cats"});
    At(0, 0);
    host.beepKinds.clear();
    host.calls.clear();
    engine.FindReplace(2, Search("cat", "cat and dog", true));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"cat and dog cat and dog\r", "a cat and dog\r", "cats\r"}));
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(Trimmed(alerts.recorder.Last().text), "3 instances changed !");
    EXPECT_EQ(alerts.recorder.Last().icon, plat::AlertIcon::Information);
    EXPECT_EQ(Calls("PrepareUndo 4"), 3);
    EXPECT_TRUE(host.beepKinds.empty());
    EXPECT_FALSE(host.hasSelection);
    EXPECT_EQ(Calls("ShowCaret"), 1);

    // A whole-word match rejected everywhere: nothing to replace.
    alerts.recorder.Clear();
    At(2, 0);
    engine.FindReplace(2, Search("cat", "x", true));
    EXPECT_EQ(host.beepKinds, std::vector<int16>{10});
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(FindTest, TheReplacementTakesTheAttributesOfTheFirstReplacedCharacter)
{
    Box({0, 0, 300, 200});
    Story({"a cat."});
    Run(0, 2, 3, kRunSize, {20});
    Run(0, 3, 5, kRunSize, {30});
    At(0, 0);
    engine.FindReplace(2, Search("cat", "mouse"));
    ASSERT_EQ(Texts()[0], "a mouse.\r");
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    for (int32 c = 2; c < 7; ++c) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(engine.LoadRunAt(c));
        EXPECT_EQ(engine.GetCurrentRun().size, 20);
    }
    EXPECT_FALSE(engine.LoadRunAt(7));
    // A match that is all of its paragraph's text leaves the paragraph in place.
    engine.DeleteAll();
    Story({"cat", "next"});
    At(0, 0);
    engine.FindReplace(2, Search("cat", ""));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"\r", "next\r"}));
}

TEST_F(FindTest, AReplacementTooLargeForItsParagraphEndsReplaceAllWithOneAlert)
{
    Box({0, 0, 100, 40});
    Story({"cat " + std::string(64990, 'a')});
    At(0, 0);
    const auto before = Records();
    engine.FindReplace(2, Search("cat", "0123456789"));
    EXPECT_EQ(Records(), before);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(Trimmed(alerts.recorder.Last().text), "Can't paste text because paragraph is too large.");
    EXPECT_EQ(host.beepKinds, std::vector<int16>{10});

    // After one replacement: the refusal ends the run, and the count so far is shown.
    engine.DeleteAll();
    alerts.recorder.Clear();
    host.beepKinds.clear();
    Story({"cat", "cat " + std::string(64990, 'a')});
    At(0, 0);
    engine.FindReplace(2, Search("cat", "0123456789"));
    EXPECT_EQ(Texts()[0], "0123456789\r");
    ASSERT_EQ(alerts.recorder.shown.size(), 2u);
    EXPECT_EQ(Trimmed(alerts.recorder.shown[0].text), "Can't paste text because paragraph is too large.");
    EXPECT_EQ(Trimmed(alerts.recorder.shown[1].text), "1 instances changed !");
    EXPECT_TRUE(host.beepKinds.empty());
}

TEST_F(FindTest, SelectedTextForTheDialog)
{
    Box({0, 0, 300, 200});
    Story({"the cat sat", std::string(300, 'x')});
    uint8 text[256];
    // No selection, across paragraphs, 255 characters: empty.
    engine.GetSelectedText(text);
    EXPECT_EQ(text[0], 0);
    Select({0, 4}, {1, 2});
    engine.GetSelectedText(text);
    EXPECT_EQ(text[0], 0);
    Select({1, 0}, {1, 255});
    engine.GetSelectedText(text);
    EXPECT_EQ(text[0], 0);
    Select({1, 1}, {1, 255});
    engine.GetSelectedText(text);
    EXPECT_EQ(text[0], 254);

    // The selection becomes the found range, which Replace then replaces.
    At(0, 7);
    Select({0, 4}, {0, 7});
    engine.GetSelectedText(text);
    ASSERT_EQ(text[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), 3), "cat");
    EXPECT_EQ(engine.Found().startChar, 4);
    EXPECT_EQ(engine.Found().endChar, 7);
    engine.FindReplace(1, Search("cat", "dog"));
    EXPECT_EQ(Texts()[0], "the dog sat\r");
}

} // namespace
} // namespace pmltest
