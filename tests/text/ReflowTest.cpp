// Reflow after one keystroke: the lines the incremental reflow leaves must be the lines a fresh
// layout of the box gives, whatever is typed or deleted where; the cheap paths redraw one line.
#include "tests/text/TextDrawTestKit.h"

#include <random>
#include <set>

namespace pmltest {
namespace {

// Writes a line's fields out as text, so that two tables can be compared with one EXPECT_EQ and a
// mismatch prints readable values. A field left out here is not compared by ExpectFreshLayout.
std::string Describe(const TextLine& l)
{
    return "p" + std::to_string(l.paragraph) + " [" + std::to_string(l.first) + "+" + std::to_string(l.count) + "] y" +
           std::to_string(l.top) + " x" + std::to_string(l.left) + ".." + std::to_string(l.right) + " w" +
           std::to_string(l.width) + " a" + std::to_string(l.ascent) + " d" + std::to_string(l.descent) + " s" +
           std::to_string(l.spaces) + " h" + std::to_string(l.hyphenated);
}

// Lines are numbered from 1, and each gives one row, so tables of different length also differ as
// text.
std::string Describe(const TextLineTable& t)
{
    std::string s;
    for (int32 i = 1; i <= t.Count(); ++i) s += Describe(t.Line(i)) + "\n";
    return s;
}

class ReflowTest : public TextDrawTest {
protected:
    // Loads the line's paragraph into the engine to reach its characters, so a test must load the
    // paragraph it wants to edit afterwards.
    std::string LineText(int32 i)
    {
        const TextLine& l = Lines().Line(i);
        engine.LoadParagraph(l.paragraph);
        return std::string(reinterpret_cast<const char*>(engine.Text()) + l.first, l.count);
    }

    // The baselines of the lines the last drawing touched.
    std::set<int32> DrawnBaselines() const
    {
        // A set, because one line may be drawn with several text calls on the same baseline.
        std::set<int32> ys;
        for (const TextOutCall& c : TextOuts()) ys.insert(c.y);
        return ys;
    }

    // The box's table against a fresh layout of the chain (which then stands).
    void ExpectFreshLayout(const std::string& what)
    {
        // The text has to be taken before FlowChain, which lays the lines out anew in the table
        // that Lines() returns.
        const std::string incremental = Describe(Lines());
        FlowChain();
        EXPECT_EQ(incremental, Describe(Lines())) << what;
    }
};

TEST_F(ReflowTest, LetterMidLineShiftsOnlyTheFollowingLines)
{
    Box({0, 0, 125, 200});
    AddParagraph("aaaa bbbb cccc dddd eeee ffff");
    FlowChain();
    ASSERT_EQ(Lines().Count(), 3);
    // Copies, not references: the reflow changes these entries, and the old starts are needed for
    // the comparison.
    const TextLine second = Lines().Line(2), third = Lines().Line(3);
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    ASSERT_TRUE(engine.InsertChar(1, 'x'));
    // From here on DrawnBaselines sees only what the reflow draws.
    device.ClearNotes();
    EXPECT_TRUE(engine.ReflowAfterTyping(1, true));
    EXPECT_EQ(Lines().Line(2).first, second.first + 1);
    EXPECT_EQ(Lines().Line(3).first, third.first + 1);
    EXPECT_EQ(DrawnBaselines(), (std::set<int32>{Lines().Line(1).top}));
    // Six words of four letters and five spaces make 29 characters; the typed one makes 30.
    EXPECT_EQ(host.active->textEnd, (StoryPosition{0, 30}));
    ExpectFreshLayout("after typing");
}

TEST_F(ReflowTest, SpacePullsAWordBackOntoThePreviousLine)
{
    Box({0, 0, 115, 200});
    AddParagraph("aaaaaaa bbcccc dd");
    FlowChain();
    ASSERT_EQ(LineText(1), "aaaaaaa ");
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    ASSERT_TRUE(engine.InsertChar(10, ' '));
    engine.ReflowAfterTyping(10, true);
    EXPECT_EQ(LineText(1), "aaaaaaa bb ");
    ExpectFreshLayout("after the space");
}

TEST_F(ReflowTest, DeletionRedrawsOneLine)
{
    Box({0, 0, 105, 200});
    AddParagraph("aaaa bbbb cccc dddd eeee ffff");
    FlowChain();
    const TextLine second = Lines().Line(2);
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    ASSERT_EQ(engine.DeleteChars(6, 6, false, false), 1);
    device.ClearNotes();
    EXPECT_TRUE(engine.ReflowAfterDeletion(6));
    EXPECT_EQ(Lines().Line(2).first, second.first - 1);
    EXPECT_EQ(DrawnBaselines(), (std::set<int32>{Lines().Line(1).top}));
    ExpectFreshLayout("after deleting");

    // The first or last character of a line, or a shorter first word that may now fit on the
    // line before, is left to a full reflow.
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    const int32 lineStart = Lines().Line(2).first;
    ASSERT_EQ(engine.DeleteChars(lineStart, lineStart, false, false), 1);
    EXPECT_FALSE(engine.ReflowAfterDeletion(lineStart));
}

class RandomReflowTest : public ReflowTest, public ::testing::WithParamInterface<std::pair<uint32, int32>> {};

TEST_P(RandomReflowTest, RandomEditsMatchAFreshLayout)
{
    std::mt19937 rng(GetParam().first);
    host.settings.hyphenation = GetParam().second;
    // Gives 0 to n - 1, so n must be at least 1. The distribution's results may differ between
    // standard libraries, so a seed repeats a run only with the same one.
    auto pick = [&rng](int32 n) { return int32(std::uniform_int_distribution<int32>(0, n - 1)(rng)); };
    // Five of the 31 characters are spaces, so about one typed character in six splits a word or
    // widens a gap.
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz     ";
    Box({0, 0, 130, 160});
    Box({0, 1000, 130, 1160});
    for (int p = 0; p < 4; ++p) {
        std::string text;
        const int32 words = 4 + pick(10);
        for (int w = 0; w < words; ++w) {
            if (w) text += ' ';
            text += std::string(size_t(1 + pick(8)), char('a' + pick(26)));
        }
        AddParagraph(text);
    }
    FlowChain();
    FakeTextBox* box = host.active;
    int32 checked = 0, fast = 0;
    for (int step = 0; step < 600; ++step) {
        ASSERT_GT(Lines().Count(), 0);
        // A copy, since the paragraph number is still needed for the message after the reflow has
        // changed the table.
        const TextLine line = Lines().Line(1 + pick(Lines().Count()));
        ASSERT_EQ(engine.LoadParagraph(line.paragraph), 0);
        // An empty line has nothing to pick from; its start is taken.
        const int32 position = line.first + pick(std::max<int32>(line.count, 1));
        const int32 count = engine.CharCount();
        // Deletion needs at least four characters and spares the paragraph's last one: with 10
        // characters, position 9 always types and 0 to 8 may delete.
        const bool typing = count < 4 || pick(2) == 0 || position >= count - 1;
        const bool redraw = pick(2) == 0;
        device.ClearNotes();
        bool ok;
        std::string what;
        if (typing) {
            const char c = alphabet[size_t(pick(int32(alphabet.size())))];
            ASSERT_TRUE(engine.InsertChar(position, uint8(c)));
            engine.ShiftRuns(position, 1);
            ok = engine.ReflowAfterTyping(position, redraw);
            what = "typed '" + std::string(1, c) + "' at " + std::to_string(position);
        } else {
            ASSERT_EQ(engine.DeleteChars(position, position, false, false), 1);
            engine.ShrinkRuns(position, 1);
            ok = engine.ReflowAfterDeletion(position);
            what = "deleted at " + std::to_string(position);
        }
        what += " of paragraph " + std::to_string(line.paragraph) + ", step " + std::to_string(step);
        // A deferred reflow is not compared: the mark is cleared and the chain laid out in full.
        // Every way through the loop ends with a full layout, so a mismatch belongs to the step
        // named in the message.
        if (box->deferred) {
            box->deferred = 0;
            FlowChain();
            continue;
        }
        // A typed character always leaves lines a fresh layout agrees with; a deletion only
        // when its reflow says so.
        if (ok || typing) {
            ++checked;
            fast += ok;
            ExpectFreshLayout(what);
            if (HasFailure()) return;
        } else {
            FlowChain();
        }
    }
    // Lower bounds, so that the test cannot pass when hardly any step took the fast path or was
    // compared.
    EXPECT_GT(fast, 100);
    EXPECT_GT(checked, 250);
}

// Seeds, with word wrap or with hyphenation.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomReflowTest,
                         ::testing::Values(std::make_pair(20261219u, 0), std::make_pair(7u, 0), std::make_pair(99u, 0),
                                           std::make_pair(5u, 1), std::make_pair(123u, 1)));

} // namespace
} // namespace pmltest
