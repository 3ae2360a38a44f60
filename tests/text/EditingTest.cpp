// The elementary edits of a story: typing and splitting, deleting and joining, ranges and the
// selection, the clipboard copy, moving the caret, plain text in and out, the quote choice.
#include "tests/text/TextDrawTestKit.h"

#include <cstring>

namespace pmltest {
namespace {

class EditingTest : public TextDrawTest {
protected:
    std::vector<std::string> Texts()
    {
        std::vector<std::string> out;
        for (int32 i = 0; i < engine.Count(); ++i) out.push_back(TextOf(i));
        return out;
    }

    void Import(const std::string& text, bool atFront = false)
    {
        ASSERT_EQ(engine.InsertPlainText(reinterpret_cast<const uint8*>(text.data()), int32(text.size()), atFront), 0);
    }

    // As a member it outlives the locals of a test body, so the folder is still there when the
    // clipboard's swap file object is destroyed.
    TempDir clipDir;
};

TEST_F(EditingTest, TypingAParagraphMarkSplitsOnlyWhereALineShowsIt)
{
    AddParagraph("abc");
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    engine.TypeChar(1, 13); // no box has lines yet
    EXPECT_EQ(Texts(), (std::vector<std::string>{"abc\r"}));

    Box({0, 0, 200, 200});
    FlowChain();
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    engine.TypeChar(1, 13);
    // The new paragraph becomes current with the caret at its start, and the anchor goes along, so
    // no selection is left spanning the split.
    EXPECT_EQ(engine.CurrentIndex(), 1);
    EXPECT_EQ(engine.Caret(), 0);
    EXPECT_EQ(engine.AnchorParagraph(), 1);
    EXPECT_EQ(engine.AnchorChar(), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a\r", "bc\r"}));
}

TEST_F(EditingTest, SplitCarriesLocalOverridesThatDifferFromTheNextStyleAndTheTabs)
{
    const uint32 body = AddStyle([](TextStyle& s) {
        std::strcpy(s.name, "Body");
        // The next style is the style itself, so the overrides are measured against the same
        // values: indent 10 differs from 0 and alignment 3 from 1, and both carry over, while the
        // right indent of 5 loses its bit.
        std::strcpy(s.nextStyle, "Body");
        s.paragraph.leftIndent = 0;
        s.paragraph.alignment = 1;
        s.paragraph.rightIndent = 5;
    });
    AddStyled("ab", body);
    ASSERT_TRUE(engine.AddLocalAttributes());
    LocalParagraphAttributes local;
    local.overrides = kLocalLeftIndent | kLocalAlignment | kLocalRightIndent;
    local.leftIndent = 10;
    local.alignment = 3;
    local.rightIndent = 5; // the same as the style: not carried
    engine.SetLocalAttributes(local);
    ASSERT_TRUE(engine.AddTabTable());
    TabTable tabs;
    tabs.stops[0].position = 72;
    engine.SetOwnTabTable(tabs);
    Box({0, 0, 200, 200});
    FlowChain();

    ASSERT_EQ(engine.LoadParagraph(0), 0);
    engine.TypeChar(2, 13);
    ASSERT_EQ(engine.Count(), 2);
    ASSERT_EQ(engine.CurrentIndex(), 1);
    EXPECT_EQ(engine.CharCount(), 1);
    EXPECT_EQ(engine.StyleId(), body);
    const LocalParagraphAttributes carried = engine.GetLocalAttributes();
    EXPECT_EQ(carried.overrides, kLocalLeftIndent | kLocalAlignment);
    EXPECT_EQ(carried.leftIndent, 10);
    EXPECT_EQ(carried.alignment, 3);
    const TabTable own = engine.GetOwnTabTable();
    EXPECT_EQ(own.hasStops, 1);
    EXPECT_EQ(own.stops[0].position, 72);
    EXPECT_EQ(TextOf(0), "ab\r");
}

TEST_F(EditingTest, TypingNextToAPageNumber)
{
    AddParagraph("a#b");
    AttributeRun page = MakeRun(1, 2, kRunPageNumber);
    page.pageValue = 1;
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    engine.ApplyRunInParagraph(1, 2, kRunPageNumber, &page.pageValue, true);
    const std::vector<AttributeRun> runs = engine.GetRuns();

    engine.TypeChar(2, 'x'); // right after the page number: inert
    EXPECT_EQ(TextOf(0), "a#b\r");
    // In front of the page number typing works, and the run moves from [1,2) to [2,3) with its
    // character instead of growing over the new one.
    engine.TypeChar(1, 'x');
    EXPECT_EQ(TextOf(0), "ax#b\r");
    ASSERT_EQ(engine.GetRuns().size(), 1u);
    EXPECT_EQ(engine.GetRuns()[0].first, 2);
    EXPECT_EQ(engine.GetRuns()[0].end, 3);
}

// DeleteCharOrJoin returns false when it joined two paragraphs and true otherwise, which covers a
// deleted character as well as calls that change nothing, such as Backspace at the story's start
// or Delete at the last mark.
TEST_F(EditingTest, DeleteAndJoin)
{
    AddParagraph("ab");
    AddParagraph("cd");
    Run(1, 0, 1, kRunTypeStyle, {1});

    ASSERT_EQ(engine.LoadParagraph(0), 0);
    EXPECT_TRUE(engine.DeleteCharOrJoin(0, false)); // Backspace at the story's start
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ab\r", "cd\r"}));

    ASSERT_EQ(engine.LoadParagraph(0), 0);
    // Position 2 is the mark of "ab"; deleting it appends the next paragraph. The bold run [0,1)
    // of "cd" moves by the two characters now before it, to [2,3).
    EXPECT_FALSE(engine.DeleteCharOrJoin(2, true));
    EXPECT_EQ(engine.CurrentIndex(), 0);
    EXPECT_EQ(engine.Caret(), 2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"abcd\r"}));
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    const std::vector<AttributeRun> runs = engine.GetRuns();
    ASSERT_EQ(runs.size(), 1u) << Describe(runs);
    EXPECT_TRUE(SameRun(runs[0], MakeRun(2, 3, kRunTypeStyle, {{kRunTypeStyle, 1}}))) << Describe(runs);

    // With false the position still names the character that goes, here 'b' at 1, not the one
    // before it; position 0 instead means joining with the paragraph above.
    EXPECT_TRUE(engine.DeleteCharOrJoin(1, false));
    EXPECT_EQ(TextOf(0), "acd\r");
    EXPECT_TRUE(engine.DeleteCharOrJoin(3, true)); // at the mark of the last paragraph
    EXPECT_EQ(TextOf(0), "acd\r");
}

TEST_F(EditingTest, AKerningRunAtTheSecondParagraphsStartMovesWithTheJoin)
{
    AddParagraph("ab");
    AddParagraph("cd");
    Run(0, 0, 2, kRunTypeStyle, {1});
    Run(1, 1, 2, kRunKerning, {3});
    ASSERT_EQ(engine.LoadParagraph(1), 0);
    EXPECT_TRUE(engine.DeleteCharOrJoin(0, true)); // the kerning run now sits at 0
    // ShiftRuns leaves a kerning run at the insertion point where it is, but here the run belongs
    // to the 'd' that arrives and must move from 0 to 2 with it.
    ASSERT_FALSE(engine.DeleteCharOrJoin(0, false));
    EXPECT_EQ(TextOf(0), "abd\r");
    const std::vector<AttributeRun> runs = engine.GetRuns();
    ASSERT_EQ(runs.size(), 2u) << Describe(runs);
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[1].first, 2) << Describe(runs);
    EXPECT_TRUE(runs[1].IsKerning());
}

TEST_F(EditingTest, ARangeAcrossParagraphsMovesEveryRunOfTheLastOnesTail)
{
    AddParagraph("ab");
    AddParagraph("xcd");
    Run(1, 1, 2, kRunKerning, {3});
    Run(1, 2, 3, kRunTypeStyle, {1});
    // The arguments are start paragraph and character, then end paragraph and character. In front
    // of "cd" the 'x' goes and the 'a' comes, so the runs end up at 1 and 2 again, on the same
    // letters.
    EXPECT_TRUE(engine.DeleteRange(0, 1, 1, 1, false));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"acd\r"}));
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    const std::vector<AttributeRun> runs = engine.GetRuns();
    ASSERT_EQ(runs.size(), 2u) << Describe(runs);
    EXPECT_TRUE(runs[0].IsKerning());
    EXPECT_EQ(runs[0].first, 1) << Describe(runs);
    EXPECT_EQ(runs[1].first, 2) << Describe(runs);
}

TEST_F(EditingTest, JoinsThatWouldPassTheParagraphLimitChangeNothing)
{
    // Each paragraph fits by itself, but 40000 + 40000 characters pass 65535, and so do the 60000
    // + 39900 that the range further down would join.
    AddParagraph(std::string(40000, 'a'));
    AddParagraph(std::string(40000, 'b'));
    AddParagraph(std::string(65000, 'c'));
    const Bytes p0 = UsedAt(0);
    const Bytes p1 = UsedAt(1);
    const Bytes p2 = UsedAt(2);
    ASSERT_EQ(engine.LoadParagraph(1), 0);
    engine.SetCaretRaw(0);

    EXPECT_TRUE(engine.DeleteCharOrJoin(0, false));
    EXPECT_EQ(engine.CurrentIndex(), 1);
    EXPECT_EQ(engine.Caret(), 0);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(Trimmed(alerts.recorder.Last().text), "Paragraph is too large. Please make a new one.");

    // From character 60,000 of the third paragraph to character 100 of a fourth.
    AddParagraph(std::string(40000, 'd'));
    const Bytes p3 = UsedAt(3);
    // A refused range returns false, unlike the refused Backspace above. The joined length has to
    // be known before either paragraph is cut, or text would be lost without a join.
    EXPECT_FALSE(engine.DeleteRange(2, 60000, 3, 100, false));
    EXPECT_EQ(alerts.recorder.shown.size(), 2u);
    EXPECT_EQ(UsedAt(0), p0);
    EXPECT_EQ(UsedAt(1), p1);
    EXPECT_EQ(UsedAt(2), p2);
    EXPECT_EQ(UsedAt(3), p3);
}

// Each range runs from (pa, ca) up to but without (pb, cb); in these three-letter paragraphs 3 is
// the mark. What remains at both ends is joined: {0,1,2,2} leaves "a" and "i". With the end at a
// mark nothing of the last paragraph remains, so {0,2,1,3} keeps "ab" and joins nothing.
TEST_F(EditingTest, DeleteRanges)
{
    struct Case {
        int32 pa, ca, pb, cb;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {0, 1, 2, 2, {"ai\r"}},                   // across three: ends joined
        {0, 1, 0, 2, {"ac\r", "def\r", "ghi\r"}}, // inside one paragraph
        {0, 0, 0, 3, {"\r", "def\r", "ghi\r"}},   // from 0 to the mark: the text goes, the mark stays
        {0, 0, 1, 1, {"ef\r", "ghi\r"}},          // the first from 0: removed whole
        {0, 2, 1, 3, {"ab\r", "ghi\r"}},          // the last to its mark: removed whole
        {0, 0, 1, 3, {"\r", "ghi\r"}},            // from a start to a mark: one empty paragraph there
        {0, 0, 2, 3, {"\r"}},                     // everything: one empty paragraph stays
        {1, 2, 1, 2, {"abc\r", "def\r", "ghi\r"}}, // empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pa << "," << c.ca << " " << c.pb << "," << c.cb);
        engine.DeleteAll();
        for (const char* t : {"abc", "def", "ghi"}) AddParagraph(t);
        engine.DeleteRange(c.pa, c.ca, c.pb, c.cb, false);
        EXPECT_EQ(Texts(), c.after);
    }

    // A whole paragraph selected by the click kind goes even when the range is smaller.
    engine.DeleteAll();
    for (const char* t : {"abc", "def"}) AddParagraph(t);
    // The range [1,2) alone would remove just the 'e', but with this click kind the paragraph goes
    // together with its mark.
    host.clickKind = 4;
    engine.DeleteRange(1, 1, 1, 2, false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"abc\r"}));
}

TEST_F(EditingTest, DeleteSelection)
{
    for (const char* t : {"abc", "def"}) AddParagraph(t);
    host.SetSelection({0, 2}, {1, 1});
    EXPECT_TRUE(engine.DeleteSelection(false));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"abef\r"}));

    // The whole-story flag takes precedence over the ends of the selection.
    host.storySelected = true;
    EXPECT_TRUE(engine.DeleteSelection(false));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"\r"}));
}

TEST_F(EditingTest, CopySelectionToTheClipboardsEngine)
{
    // The clipboard is a second engine with a swap file and table of its own. It is attached to
    // the table before use and detached before it goes out of scope; only then is the table
    // disposed of.
    CTFileMng clipSwap;
    PathSpec folder;
    EXPECT_EQ(MakePathSpec((clipDir.PathStd() + "/").c_str(), &folder), 0);
    ASSERT_EQ(clipSwap.CreateSwapFile(&folder), 0);
    MemoryHandle clipTable = NewHandle(0);
    {
        CLTxtMng clip(&clipSwap);
        clip.AttachStory(clipTable);
        for (const char* t : {"p0", "abcdef", "mid", "xyz12"}) AddParagraph(t);
        Run(3, 0, 4, kRunTypeStyle, {1});

        EXPECT_FALSE(engine.CopySelectionToClipboard()); // no clipboard engine
        host.clipboard = &clip;
        EXPECT_FALSE(engine.CopySelectionToClipboard()); // no selection
        // Covers "def" of paragraph 1, all of "mid" and "xy" of paragraph 3. Each piece gets a
        // mark, and the bold run [0,4) of "xyz12" is cut to [0,2).
        host.SetSelection({1, 3}, {3, 2});
        ASSERT_TRUE(engine.CopySelectionToClipboard());
        std::vector<std::string> texts;
        for (int32 i = 0; i < clip.Count(); ++i) {
            ASSERT_EQ(clip.LoadParagraph(i), 0);
            texts.emplace_back(reinterpret_cast<const char*>(clip.Text()), clip.CharCount());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"def\r", "mid\r", "xy\r"}));
        ASSERT_EQ(clip.LoadParagraph(2), 0);
        ASSERT_EQ(clip.GetRuns().size(), 1u);
        EXPECT_EQ(clip.GetRuns()[0].end, 2);
        EXPECT_EQ(host.calls.back(), "ClipboardHoldsText");
        EXPECT_EQ(Texts(), (std::vector<std::string>{"p0\r", "abcdef\r", "mid\r", "xyz12\r"}));

        // Inside one paragraph.
        clip.DeleteAll();
        host.SetSelection({1, 1}, {1, 4});
        ASSERT_TRUE(engine.CopySelectionToClipboard());
        ASSERT_EQ(clip.Count(), 1);
        ASSERT_EQ(clip.LoadParagraph(0), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(clip.Text()), clip.CharCount()), "bcd\r");
        clip.DeleteAll();
        clip.DetachStory();
    }
    DisposeHandle(&clipTable);
}

TEST_F(EditingTest, CaretMovesAcrossParagraphMarks)
{
    AddParagraph("ab");
    AddParagraph("c");
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    engine.SetCaretRaw(1);
    engine.CaretRight();
    EXPECT_EQ(engine.Caret(), 2);
    // Position 2 is in front of the mark, so one more step lands at 0 of the next paragraph; going
    // left, 0 leads back to 2, not behind the mark.
    engine.CaretRight();
    EXPECT_EQ(engine.CurrentIndex(), 1);
    EXPECT_EQ(engine.Caret(), 0);
    engine.CaretRight();
    engine.CaretRight(); // at the last mark: stays
    EXPECT_EQ(engine.CurrentIndex(), 1);
    EXPECT_EQ(engine.Caret(), 1);
    engine.CaretLeft();
    engine.CaretLeft();
    EXPECT_EQ(engine.CurrentIndex(), 0);
    EXPECT_EQ(engine.Caret(), 2);
    engine.SetCaretRaw(0);
    engine.CaretLeft();
    EXPECT_EQ(engine.CurrentIndex(), 0);
    EXPECT_EQ(engine.Caret(), 0);
}

// True asks for the pair that depends on quoteStyle, 0 to 7; false gives 96 and 180 in each of
// these styles. An unknown style is refused, as -1 is even with false.
TEST_F(EditingTest, QuoteCharacters)
{
    uint8 open = 0;
    uint8 close = 0;
    EXPECT_FALSE(engine.GetQuoteCharacters(&open, &close, true));
    host.typographicQuotes = true;
    const uint8 expected[8][2] = {{147, 148}, {148, 148}, {132, 147}, {171, 187},
                                  {187, 171}, {40, 41},   {91, 93},   {123, 125}};
    for (int32 style = 0; style < 8; ++style) {
        SCOPED_TRACE(style);
        host.quoteStyle = style;
        ASSERT_TRUE(engine.GetQuoteCharacters(&open, &close, true));
        EXPECT_EQ(open, expected[style][0]);
        EXPECT_EQ(close, expected[style][1]);
        ASSERT_TRUE(engine.GetQuoteCharacters(&open, &close, false));
        EXPECT_EQ(open, 96);
        EXPECT_EQ(close, 180);
    }
    host.quoteStyle = 8;
    EXPECT_FALSE(engine.GetQuoteCharacters(&open, &close, true));
    host.quoteStyle = -1;
    EXPECT_FALSE(engine.GetQuoteCharacters(&open, &close, false));
}

// CR followed by LF is one line end, but LF followed by CR is two, which gives the empty paragraph
// in between. A last line without a line end still gets a mark, and empty text adds no paragraph.
TEST_F(EditingTest, PlainTextLineEnds)
{
    Import("a\r\nb", true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a\r", "b\r"}));
    engine.DeleteAll();
    Import("a\n\rb", true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a\r", "\r", "b\r"}));
    engine.DeleteAll();
    Import("", true);
    EXPECT_EQ(engine.Count(), 0);
}

// A piece holds at most 64000 characters plus a mark: 70000 gives 64001 and 6001. A CR at the end
// closes the second piece and does not start a third, empty one.
TEST_F(EditingTest, ALongLineIsCutIntoPieces)
{
    for (const std::string end : {"", "\r"}) {
        SCOPED_TRACE(end.size());
        engine.DeleteAll();
        Import(std::string(70000, 'x') + end, true);
        ASSERT_EQ(engine.Count(), 2);
        ASSERT_EQ(engine.LoadParagraph(0), 0);
        EXPECT_EQ(engine.CharCount(), 64001);
        ASSERT_EQ(engine.LoadParagraph(1), 0);
        EXPECT_EQ(engine.CharCount(), 6001);
    }
}

// Unlike typing a mark, importing splits without laid-out lines: "xy" parts at 1, the two lines go
// between, and the caret ends before the old 'y', now paragraph 3.
TEST_F(EditingTest, ImportIntoAStoryWithoutLinesSplitsAtTheCaret)
{
    AddParagraph("xy");
    engine.SetCaretRaw(1);
    Import("a\rb");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"x\r", "a\r", "b\r", "y\r"}));
    EXPECT_EQ(engine.CurrentIndex(), 3);
    EXPECT_EQ(engine.Caret(), 0);
}

TEST_F(EditingTest, ExportSeparatesParagraphsWithCr)
{
    AddParagraph("ab");
    AddParagraph("c");
    MemoryHandle text = nullptr;
    // The caller disposes of the returned handle. The CR stands between paragraphs, so the last
    // one has none and 'c' is the final byte.
    ASSERT_EQ(engine.GetPlainText(&text), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Bytes(HandleBytes(text), HandleBytes(text) + GetHandleSize(text)), (Bytes{'a', 'b', 13, 'c'}));
    DisposeHandle(&text);
}

TEST_F(EditingTest, ExportKeepsTheTextOfTheParagraphsThatLoadAndSaysOneWasMissing)
{
    for (const char* t : {"ab", "cd", "ef"}) AddParagraph(t);
    // Drops the paragraphs from memory, so that the next access must read the swap file, where the
    // false offset set below makes paragraph 1 fail.
    ASSERT_EQ(engine.UnloadAll(0), 0);
    StoreEntry e;
    engine.GetEntry(1, &e);
    e.offset = 0x7FFFFF00; // far past the swap file's end
    engine.PutEntry(1, e);
    MemoryHandle text = nullptr;
    // The 1 reports the gap, yet the handle is filled: "ab" and "ef" with a single CR, and no
    // empty line in place of the missing paragraph.
    EXPECT_EQ(engine.GetPlainText(&text), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Bytes(HandleBytes(text), HandleBytes(text) + GetHandleSize(text)), (Bytes{'a', 'b', 13, 'e', 'f'}));
    DisposeHandle(&text);
    // Takes the false offset out of the table again before the fixture is torn down.
    e.offset = 0;
    e.size = 0;
    engine.PutEntry(1, e);
}

} // namespace
} // namespace pmltest
