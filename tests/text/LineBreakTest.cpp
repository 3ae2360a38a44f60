// Line breaking and the flow of a story through a chain of boxes, on fake font metrics: every
// character of size s is s * 5 / 6 wide (10 at 12 points, 2 more when bold), s high with a
// descent of s / 4, and the paragraph mark is 0 wide.
#include "tests/text/StoryTestKit.h"
#include "text/Runaround.h"
#include "support/FontText.h"
#include "text/TextLine.h"

#include <functional>

namespace pmltest {
namespace {

// Integer arithmetic truncates, and expected values below rely on it: size 10 gives 10 * 5 / 6 = 8
// wide and size 24 gives 20. The font number is ignored, so a change of font alone moves nothing.
bool FakeMetrics(int16 font, int16 height, uint8 style, CharMetrics* m)
{
    (void)font;
    m->ascent = height;
    m->descent = int16(height / 4);
    const int16 w = int16(height * 5 / 6 + ((style & 1) ? 2 : 0));
    // The fill covers the whole table, so the zero width for code 13 has to be written after it.
    for (int16& x : m->widths) x = w;
    m->widths[13] = 0;
    return true;
}

// Fixture for layout on the fake metrics. A test adds its boxes and paragraphs, shapes them with
// Local, Tabs, Run or a style, calls FlowChain once, and then reads the lines with L, Lines and
// LineText. Settings, outlines and attributes have to be in place before FlowChain, since the line
// tables are its result.
class LayoutTest : public StoryTest {
protected:
    void SetUp() override
    {
        StoryTest::SetUp();
        engine.Metrics().SetFiller(FakeMetrics);
        // The outline buffer is shared between tests; points left in it would push lines aside and
        // change the breaks expected here.
        TheWrapOutlineBuffer().count = 0;
    }

    // Each box starts 1000 below the one before it, whatever the heights, so a line's top tells
    // which box it is in: 1012 is a baseline 12 below the top of the second box. The first box
    // becomes the active one only while host.active is null, so a test that clears host.boxes has
    // to null host.active too.
    FakeTextBox* Box(int32 width, int32 height)
    {
        const int32 top = int32(host.boxes.size()) * 1000;
        FakeTextBox* b = host.AddBox({0, top, width, top + height});
        if (!host.active) host.active = b;
        return b;
    }

    void FlowChain() { FlowChainOf(engine, host); }

    // Boxes count from 0, lines from 1: L(0, 1) is the first line of the first box.
    const TextLine& L(int32 box, int32 line) { return host.boxes[size_t(box)]->table.Line(line); }
    int32 Lines(int32 box) { return host.boxes[size_t(box)]->table.Count(); }

    // The text of a line, including the paragraph mark "\r" when the line ends its paragraph. The
    // length comes from the line's count, so embedded codes 0 survive. Loading the line's
    // paragraph is a side effect: afterwards it is the engine's current one.
    std::string LineText(const TextLine& l)
    {
        engine.LoadParagraph(l.paragraph);
        return std::string(reinterpret_cast<const char*>(engine.Text()) + l.first, l.count);
    }

    // Changes a paragraph's local attributes by reading them, letting the callback edit the copy
    // and storing it back, so settings made by an earlier call stay. The callback sets the
    // override bit along with the value. A failed ASSERT here leaves this helper, not the test
    // that called it.
    void Local(int32 paragraph, const std::function<void(LocalParagraphAttributes&)>& set)
    {
        ASSERT_EQ(engine.LoadParagraph(paragraph), 0);
        // The attributes are added only where the paragraph has none yet; an existing block is
        // edited as it is.
        if (!(engine.BlockFlags() & kParaHasLocal)) {
            ASSERT_TRUE(engine.AddLocalAttributes());
        }
        LocalParagraphAttributes a = engine.GetLocalAttributes();
        set(a);
        engine.SetLocalAttributes(a);
    }

    // The paragraph's own tab stops: {position, alignment}.
    void Tabs(int32 paragraph, std::vector<std::pair<int16, uint8>> stops)
    {
        ASSERT_EQ(engine.LoadParagraph(paragraph), 0);
        // The paragraph gets a tab table of its own first, which SetOwnTabTable then fills.
        ASSERT_TRUE(engine.AddTabTable());
        TabTable t;
        t.hasStops = 1;
        for (size_t k = 0; k < stops.size(); ++k) {
            t.stops[k].position = stops[k].first;
            t.stops[k].flags = stops[k].second;
            // The dot marks the paragraph's own stops: a default tab has a blank leader, so a test
            // can tell which kind a tab was resolved to.
            t.stops[k].leader = '.';
        }
        engine.SetOwnTabTable(t);
    }

    // Appends a copy of the Normal style, changed by the callback, and returns its id. The id is
    // the sheet's count before the insertion, while the insert position counts from 1, hence
    // Count() + 1 for the end.
    uint32 AddStyle(const std::function<void(TextStyle&)>& set)
    {
        TextStyle s = TextStyle::Normal();
        s.id = uint32(host.sheet.Count());
        set(s);
        host.sheet.InsertItems(1, host.sheet.Count() + 1, &s);
        return s.id;
    }

    // Applies character attributes to the characters from first up to, but not including, end: (0,
    // 3, 5) on "aa bb" covers "bb". The engine receives a bare pointer with no length, so values
    // needs an entry for each bit set in flags.
    void Run(int32 paragraph, int32 first, int32 end, uint16 flags, std::vector<int16> values)
    {
        ASSERT_EQ(engine.LoadParagraph(paragraph), 0);
        engine.ApplyRunInParagraph(first, end, flags, values.data(), true);
    }
};

// The line breaker's cases, each a story flowed into one box.
struct BreakCase {
    // Shown with a failure, as the whole table runs inside one test.
    const char* name;
    int32 width;
    int32 height;
    // Runs on an empty story with default settings and the box already in place; it may still
    // change host.settings, because the flow comes after it.
    std::function<void(LayoutTest&)> build;
    // Runs after the flow. An ASSERT that fails inside leaves only this callback, so the remaining
    // cases still run.
    std::function<void(LayoutTest&)> check;
};

// Makes the protected helpers of LayoutTest public, so that the callbacks of the case table, which
// are not members, can call them. They receive a LayoutTest& and cast it down; that holds because
// RunCase passes *this, which is a LineBreakCases.
class LineBreakCases : public LayoutTest {
public:
    // Takes a case from a clean start to its checks: empty the host and the story, restore the
    // settings, add the box, build, flow, check. The style sheet is not emptied, so a style added
    // by one case remains for the later ones.
    void RunCase(const BreakCase& c)
    {
        SCOPED_TRACE(c.name);
        host.boxes.clear();
        // Box makes its box active only when this is null, so it must be cleared along with the
        // boxes.
        host.active = nullptr;
        engine.DeleteAll();
        // Cases switch word wrap and hyphenation; without this reset the next case would inherit
        // them.
        host.settings = TextSettings();
        Box(c.width, c.height);
        c.build(*this);
        FlowChain();
        c.check(*this);
    }
    using LayoutTest::AddParagraph;
    using LayoutTest::L;
    using LayoutTest::LineText;
    using LayoutTest::Lines;
    using LayoutTest::Local;
    using LayoutTest::Run;
    using LayoutTest::Tabs;
    using LayoutTest::AddStyle;
    using LayoutTest::host;
    using LayoutTest::engine;
};

TEST_F(LineBreakCases, EdgeCases)
{
    const std::vector<BreakCase> cases = {
        {"a paragraph of only its mark", 100, 100, [](LayoutTest& t) { static_cast<LineBreakCases&>(t).AddParagraph(""); },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 1);
             const TextLine& l = c.L(0, 1);
             // The one character is the mark itself, which has no width but still gives the line
             // the height of its font.
             EXPECT_EQ(l.count, 1);
             EXPECT_EQ(l.width, 0);
             EXPECT_EQ(l.ascent, 12);
             EXPECT_EQ(l.descent, 3);
             // top is the line's baseline, not its upper edge: box top 0 plus ascent 12.
             EXPECT_EQ(l.top, 12);
         }},
        {"leading spaces skipped after a break, kept on the first line", 75, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             // Without word wrap the line breaks at the character that overflows: seven characters
             // take 70 of the 75, and the space after them would reach 80.
             c.host.settings.wordWrap = 0;
             c.AddParagraph("  aaaaa   bb");
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 2);
             EXPECT_EQ(c.LineText(c.L(0, 1)), "  aaaaa");
             EXPECT_EQ(c.L(0, 1).spaces, 2);
             EXPECT_EQ(c.L(0, 1).width, 70);
             // The three spaces at 7, 8 and 9 belong to neither line, so first can be greater than
             // the end of the line before.
             EXPECT_EQ(c.L(0, 2).first, 10);
             EXPECT_EQ(c.LineText(c.L(0, 2)), "bb\r");
         }},
        {"the 17th tab is measured as a character", 1000, 100,
         [](LayoutTest& t) { static_cast<LineBreakCases&>(t).AddParagraph(std::string(17, '\t') + "x"); },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 1);
             const TextLine& l = c.L(0, 1);
             EXPECT_EQ(l.hasTabs, 1);
             EXPECT_EQ(l.tabChars[15], 15);
             // Character 16 is the 17th tab. A line has 16 tab entries, and -1 says that this tab
             // has none.
             EXPECT_EQ(l.TabAt(16), -1);
             for (int k = 0; k < 16; ++k) EXPECT_EQ(l.tabs[k].position, 20 * (k + 1));
             // Sixteen stops 20 apart reach 320, the 17th tab adds the default width of 20 and the
             // "x" 10, giving 350.
             EXPECT_EQ(l.width, 16 * 20 + 20 + 10);
         }},
        {"a right tab absorbs the overflowing character", 120, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             c.AddParagraph("\tabcd");
             c.Tabs(0, {{100, kTabRight}});
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 2);
             EXPECT_EQ(c.LineText(c.L(0, 1)), "\tabc");
             // A gap of 80 is the stop at 100 less two characters of 10. The third one stays on
             // the line as well, so the line reaches 80 + 30 = 110, which is 10 past the stop.
             EXPECT_EQ(c.L(0, 1).tabs[0].gap, 80);
             EXPECT_EQ(c.L(0, 1).tabs[0].placed, 0);
             EXPECT_EQ(c.L(0, 1).width, 110);
         }},
        {"text wider than a right tab's gap gets gap 0", 1000, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             c.AddParagraph("\tabcdef");
             c.Tabs(0, {{30, kTabRight}});
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 1);
             // The text is 60 wide and the stop lies at 30; the gap ends at 0 instead of becoming
             // -30, and the text simply starts at the tab.
             EXPECT_EQ(c.L(0, 1).tabs[0].gap, 0);
             EXPECT_EQ(c.L(0, 1).width, 60);
         }},
        {"a centre tab centres its text on the stop", 1000, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             c.AddParagraph("\tabcd");
             c.Tabs(0, {{100, kTabCenter}});
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             // Half of the 40 wide text lies before the stop: 100 - 20 = 80. The other half
             // carries the line to 120.
             EXPECT_EQ(c.L(0, 1).tabs[0].gap, 80);
             EXPECT_EQ(c.L(0, 1).width, 120);
         }},
        {"code 0 ends its line and stays on it", 1000, 100,
         [](LayoutTest& t) { static_cast<LineBreakCases&>(t).AddParagraph(std::string("ab\0cd", 5)); },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 2);
             // The two letters and the code 0 itself, so the next line starts at 3.
             EXPECT_EQ(c.L(0, 1).count, 3);
             EXPECT_EQ(c.L(0, 2).first, 3);
             EXPECT_EQ(c.LineText(c.L(0, 2)), "cd\r");
         }},
        {"a line of only a forced end keeps its font's height; spaces before it do not count", 1000, 100,
         [](LayoutTest& t) { static_cast<LineBreakCases&>(t).AddParagraph(std::string("ab \0\0cd", 7)); },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 3);
             EXPECT_EQ(c.L(0, 1).width, 20);
             EXPECT_EQ(c.L(0, 1).spaces, 0);
             EXPECT_EQ(c.L(0, 2).count, 1);
             EXPECT_EQ(c.L(0, 2).ascent, 12);
             // In single spacing a baseline lies the previous line's descent plus its own ascent
             // below the one before: 12, then 27, then 42.
             EXPECT_EQ(c.L(0, 2).top, 12 + 3 + 12);
             EXPECT_EQ(c.L(0, 3).top, 27 + 3 + 12);
         }},
        {"an unset or normal vertical position adds no rise in a superscript style", 1000, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             const uint32 sup = c.AddStyle([](TextStyle& s) { s.chars.verticalPosition = -1; });
             c.AddParagraph("ab");
             c.engine.SetStyleId(sup);
             c.AddParagraph("ab");
             c.engine.SetStyleId(sup);
             // The first character gets a run that sets a size and leaves the vertical position
             // unset; the second gets one that sets the position to normal. Neither may take over
             // the style's rise. The second paragraph has no runs and shows what the style alone
             // does.
             c.Run(0, 0, 1, kRunSize, {12});
             c.Run(0, 1, 2, kRunVertical, {0});
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 2);
             EXPECT_EQ(c.L(0, 1).ascent, 12);
             EXPECT_EQ(c.L(0, 1).runs, 1);
             EXPECT_EQ(c.L(0, 2).ascent, 12 + 8); // the style's rise: 70% of 12
             EXPECT_EQ(c.L(0, 2).runs, 0);
         }},
        {"a box narrower than a character fills with empty lines", 5, 20,
         [](LayoutTest& t) { static_cast<LineBreakCases&>(t).AddParagraph("ab"); },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             // No character fits, so each line is empty and moves down by its descent of 3 alone.
             // The tops 0, 3 and so on up to 18 fit the height of 20; an eighth would lie at 21.
             // The box's height is what ends this flow.
             ASSERT_EQ(c.Lines(0), 7);
             for (int32 i = 1; i <= 7; ++i) {
                 EXPECT_EQ(c.L(0, i).count, 0);
                 EXPECT_EQ(c.L(0, i).first, 0);
                 EXPECT_EQ(c.L(0, i).descent, 3);
                 EXPECT_EQ(c.L(0, i).top, 3 * (i - 1));
             }
             // Nothing was placed, so the end stays at the start of the story.
             EXPECT_EQ(c.host.boxes[0]->textEnd, (StoryPosition{0, 0}));
         }},
        {"one and a half spacing scales every growth but the chain's first", 60, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             c.AddParagraph("aaaa bbbb");
             c.Local(0, [](LocalParagraphAttributes& a) {
                 a.overrides |= kLocalLineSpacing;
                 // The value 3 selects one and a half spacing.
                 a.lineSpacing = 3;
             });
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 2);
             EXPECT_EQ(c.L(0, 1).top, 12);
             // The ascent of 12 grows to 18 while the descent of 3 is added unscaled: 12 + 3 + 18
             // = 33. The first line above keeps its plain 12.
             EXPECT_EQ(c.L(0, 2).top, 12 + 3 + 18);
         }},
        {"a fixed leading starts the first line at the first-line indent", 80, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             c.AddParagraph("aaaa bbbb");
             c.Local(0, [](LocalParagraphAttributes& a) {
                 a.overrides |= kLocalLeading | kLocalFirstIndent;
                 a.leading = 20;
                 a.firstIndent = 15;
             });
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 2);
             EXPECT_EQ(c.L(0, 1).left, 15);
             // With a fixed leading the baselines lie at multiples of it, 20 and 40, and ascent
             // and descent play no part.
             EXPECT_EQ(c.L(0, 1).top, 20);
             EXPECT_EQ(c.L(0, 1).width, 40); // the space that ends the line does not count
             EXPECT_EQ(c.L(0, 2).left, 0);
             EXPECT_EQ(c.L(0, 2).top, 40);
         }},
        {"a fixed leading keeps a wrapped line one leading below", 55, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             c.AddParagraph("aa bb");
             // The letters "bb" become 20 wide each. After "aa " at 30 the first one still fits at
             // 50 and the second overflows at 70, so the line has already met a 24 point character
             // when it breaks back to the space.
             c.Run(0, 3, 5, kRunSize, {24});
             c.Local(0, [](LocalParagraphAttributes& a) {
                 a.overrides |= kLocalLeading;
                 a.leading = 20;
             });
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 2);
             EXPECT_EQ(c.L(0, 1).top, 20);
             // The 24 point letter went to the next line, so the ascent and descent are again
             // those of "aa " alone.
             EXPECT_EQ(c.L(0, 1).ascent, 12);
             EXPECT_EQ(c.L(0, 1).descent, 3);
             EXPECT_EQ(c.L(0, 2).top, 40);
             EXPECT_EQ(c.L(0, 2).ascent, 24);
         }},
        {"single spacing: a wrapped line's baseline is set by what stays on it", 55, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             c.AddParagraph("aa bb");
             c.Run(0, 3, 5, kRunSize, {24});
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 2);
             // Had the 24 point letter that was tried and moved on still counted, this baseline
             // would lie at 24.
             EXPECT_EQ(c.L(0, 1).top, 12);
             EXPECT_EQ(c.L(0, 1).width, 20);
             EXPECT_EQ(c.L(0, 1).spaces, 0);
             EXPECT_EQ(c.L(0, 2).top, 12 + 3 + 24);
         }},
        {"hyphenation breaks at the word's last point before the overflow", 100, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             c.host.settings.hyphenation = 1;
             c.host.settings.wordWrap = 0;
             c.AddParagraph("a hyphenation");
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             // Only the first line is pinned down; how the rest of the word is divided is left
             // open.
             ASSERT_GE(c.Lines(0), 2);
             const TextLine& l = c.L(0, 1);
             EXPECT_EQ(l.hyphenated, 1);
             EXPECT_EQ(c.LineText(l), "a hyphen"); // hy-phen-ation: "hyphena" would overflow
             // Eight characters of 10. The hyphen that will be drawn is neither in the line's text
             // nor in its width.
             EXPECT_EQ(l.width, 80);
         }},
        {"tracking is dropped on a line's first character; small caps measure at their size", 1000, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             c.AddParagraph("abcdef");
             c.Run(0, 0, 3, kRunTracking, {2});
             c.Run(0, 3, 6, kRunSmallCaps, {1});
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 1);
             // 10 + 12 + 12, then three characters at 85% of 12 (10 points: 8 wide).
             EXPECT_EQ(c.L(0, 1).width, 34 + 3 * 8);
             EXPECT_EQ(c.L(0, 1).ascent, 12);
         }},
        {"with neither word wrap nor hyphenation a line breaks before the overflow", 45, 100,
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             c.host.settings.wordWrap = 0;
             c.AddParagraph("ab cdef");
         },
         [](LayoutTest& t) {
             auto& c = static_cast<LineBreakCases&>(t);
             ASSERT_EQ(c.Lines(0), 2);
             // Four characters take 40 of the 45 and a fifth would reach 50, so the word is cut
             // after its "c".
             EXPECT_EQ(c.LineText(c.L(0, 1)), "ab c");
         }},
    };
    for (const BreakCase& c : cases) RunCase(c);
}

TEST_F(LayoutTest, TabStopsAndDefaultTabs)
{
    TabTable t;
    t.hasStops = 1;
    t.stops[0].position = 72;
    t.stops[1].position = 36;
    t.stops[2].position = -1;
    t.stops[3].position = 36000;
    // The result is the index of the nearest stop strictly beyond the position, and the stops need
    // not be sorted: from 40 it is the 72 at index 0, from 10 the 36 at index 1. From 72 the stop
    // at 72 itself does not count, and neither -1 nor 36000 is taken, so there is none.
    EXPECT_EQ(CLTxtMng::NextTabStop(40, t), 0);
    EXPECT_EQ(CLTxtMng::NextTabStop(10, t), 1);
    EXPECT_EQ(CLTxtMng::NextTabStop(72, t), -1);

    // x is a position in the same coordinates as the text rectangle, while the result is measured
    // from its left edge at 100. For x = 150, which is 50 in, the next multiple of 36 is 72. An x
    // left of the rectangle gives 0. Widths of 0 and -5 behave like 20, so 50 goes to 60.
    struct Case {
        int32 width, x, expected;
    } const cases[] = {{36, 150, 72}, {36, 270, 199}, {36, 50, 0}, {36, 100, 36}, {0, 150, 60}, {-5, 150, 60}};
    AddParagraph("");
    engine.SetTextRect({100, 0, 300, 100});
    for (const Case& c : cases) {
        host.settings.tabWidth = c.width;
        // Repeated for each case, so that the paragraph is prepared with the tab width just set.
        engine.PrepareParagraph();
        EXPECT_EQ(engine.NextDefaultTab(c.x), c.expected) << c.width << " " << c.x;
    }
}

TEST_F(LayoutTest, ParagraphSpacingTakesTheLargerOfSpaceAndRule)
{
    // Spacing: the larger of space after and the rule below, plus the larger of space before
    // and the rule above (both rules weigh 10).
    const uint32 ruled = AddStyle([](TextStyle& s) {
        s.ruleAbove.on = 1;
        s.ruleBelow.on = 1;
    });
    Box(60, 100);
    Box(60, 40);
    Box(60, 100);
    AddParagraph("aaa");
    engine.SetStyleId(ruled);
    AddParagraph("bbb");
    engine.SetStyleId(ruled);
    Local(0, [](LocalParagraphAttributes& a) {
        a.overrides |= kLocalSpaceAfter;
        a.spaceAfter = 16;
    });
    Local(1, [](LocalParagraphAttributes& a) {
        a.overrides |= kLocalSpaceBefore;
        a.spaceBefore = 4;
    });
    FlowChain();
    ASSERT_EQ(Lines(0), 2);
    // The rule above weighs 10 and the paragraph sets no space before, so the first baseline is 10
    // + 12, even at the top of the box.
    EXPECT_EQ(L(0, 1).top, 10 + 12);
    // After the descent of 3 the space after wins below "aaa" (16 against 10), and the rule wins
    // above "bbb" (10 against 4).
    EXPECT_EQ(L(0, 2).top, 22 + 3 + 16 + 10 + 12);
    EXPECT_EQ(Lines(1), 0);
    EXPECT_EQ(host.boxes[1]->textEnd, (StoryPosition{1, 3})); // nothing left: the start stays
}

TEST_F(LayoutTest, KeepRulesMoveLinesToTheNextBox)
{
    // Keep lines together: the paragraph that does not fit leaves box 1 whole.
    Box(60, 40);
    Box(60, 100);
    Box(60, 100);
    AddParagraph("aaa");
    AddParagraph("aaaa bbbb cccc dddd");
    Local(1, [](LocalParagraphAttributes& a) {
        a.overrides |= kLocalKeepTogether;
        a.keepTogether = 1;
    });
    FlowChain();
    // The first line of the long paragraph, at 27, would fit the height of 40, but its second, at
    // 42, would not, so the whole paragraph moves on.
    ASSERT_EQ(Lines(0), 1);
    EXPECT_EQ(L(0, 1).paragraph, 0);
    // Position 3 is the mark after "aaa": an end position names the last character shown, not the
    // one after it.
    EXPECT_EQ(host.boxes[0]->textEnd, (StoryPosition{0, 3}));
    ASSERT_EQ(Lines(1), 4);
    EXPECT_EQ(L(1, 1).paragraph, 1);
    EXPECT_EQ(L(1, 1).first, 0);
    EXPECT_EQ(L(1, 1).top, 1000 + 12); // space before only where a paragraph begins a box
    EXPECT_EQ(host.boxes[1]->textEnd, (StoryPosition{1, 19}));
    EXPECT_EQ(Lines(2), 0);
}

TEST_F(LayoutTest, KeepWithNextGivesItsLastLineAway)
{
    Box(60, 40);
    Box(60, 100);
    Box(60, 100);
    AddParagraph("aaaa bbbb");
    AddParagraph("ccc");
    Local(0, [](LocalParagraphAttributes& a) {
        a.overrides |= kLocalKeepWithNext;
        a.keepWithNext = 1;
    });
    FlowChain();
    // "bbbb" would fit at 27, but "ccc" at 42 would not. Keeping with the next paragraph moves
    // only the last line of the first one, and "aaaa " stays.
    ASSERT_EQ(Lines(0), 1);
    // Position 4 is the space that ends "aaaa ".
    EXPECT_EQ(host.boxes[0]->textEnd, (StoryPosition{0, 4}));
    ASSERT_EQ(Lines(1), 2);
    EXPECT_EQ(LineText(L(1, 1)), "bbbb\r");
    EXPECT_EQ(L(1, 1).top, 1000 + 12); // a box continuing a paragraph: no space before
    EXPECT_EQ(LineText(L(1, 2)), "ccc\r");
}

// Rebuilds the text of each paragraph from the lines of the three boxes and compares it with the
// original, checking at each box boundary that the next box goes on where the last one ended.
TEST_F(LayoutTest, EndPositionsChainAndEveryCharacterShowsOnce)
{
    Box(60, 40);
    Box(60, 40);
    Box(60, 400);
    const std::vector<std::string> texts = {"one two three four", "five six", "", "seven eight nine ten eleven"};
    for (const std::string& s : texts) AddParagraph(s);
    FlowChain();
    std::vector<std::string> shown(texts.size());
    for (size_t b = 0; b < host.boxes.size(); ++b) {
        const TextLineTable& t = host.boxes[b]->table;
        for (int32 i = 1; i <= t.Count(); ++i) {
            const TextLine& l = t.Line(i);
            engine.LoadParagraph(l.paragraph);
            // What was skipped before the line are the spaces of a break.
            while (int32(shown[size_t(l.paragraph)].size()) < l.first) shown[size_t(l.paragraph)] += ' ';
            shown[size_t(l.paragraph)] += LineText(l);
        }
        // The last box has no successor, and an empty box has no last line to compare.
        if (b + 1 < host.boxes.size() && t.Count() > 0) {
            const TextLine& last = t.Line(t.Count());
            EXPECT_EQ(host.boxes[b]->textEnd, (StoryPosition{last.paragraph, last.first + last.count - 1}));
            const TextLine& next = host.boxes[b + 1]->table.Line(1);
            if (next.paragraph == last.paragraph) {
                // Not an equality, because spaces at the break may be skipped between the two
                // lines.
                EXPECT_GE(next.first, last.End());
            } else {
                EXPECT_EQ(next.first, 0);
            }
        }
    }
    // Text shown twice would make the result longer, and lost letters would appear as the filling
    // spaces above, so either one fails here.
    for (size_t p = 0; p < texts.size(); ++p) EXPECT_EQ(shown[p], texts[p] + "\r");
    // Without lines in the first two boxes the boundary checks above would be skipped or mean
    // little.
    EXPECT_GT(Lines(0), 0);
    EXPECT_GT(Lines(1), 0);
}

TEST_F(LayoutTest, TabStopsBeyondTheWidthAndJustification)
{
    Box(80, 100);
    AddParagraph("\t\tx");
    // The stops are given out of order: the first tab still goes to 30, the nearer one.
    Tabs(0, {{100, kTabLeft}, {30, kTabLeft}});
    Local(0, [](LocalParagraphAttributes& a) {
        a.overrides |= kLocalAlignment;
        a.alignment = kAlignJustify;
    });
    // With this host setting the stored justify alignment is reported as "justify but last" below;
    // the paragraph's own value is not rewritten by the test.
    host.justifyAllButLast = true;
    FlowChain();
    ASSERT_EQ(Lines(0), 1);
    const TextLine& l = L(0, 1);
    EXPECT_EQ(l.tabs[0].position, 30);
    EXPECT_EQ(l.tabs[0].leader, '.');
    // The stop at 100 lies beyond the width: the second tab goes to the default 40.
    EXPECT_EQ(l.tabs[1].position, 40);
    EXPECT_EQ(l.tabs[1].gap, 10);
    EXPECT_EQ(l.tabs[1].leader, ' ');
    EXPECT_EQ(l.width, 50);
    // The attributes asked for are those of the current paragraph, so it is loaded explicitly
    // after the flow.
    engine.LoadParagraph(0);
    ParagraphAttributes a;
    engine.GetParagraphAttributes(&a);
    EXPECT_EQ(a.alignment, kAlignJustifyButLast);
}

// Values from preference files and label files that would otherwise hang the layout.
TEST_F(LayoutTest, HostileValuesEnd)
{
    // The delta flag decides whether the number goes into the leading or into the leading delta; a
    // leading of 0 leaves the paragraph without local attributes.
    struct Case {
        const char* name;
        int32 width;
        int16 leading;
        bool delta;
        int32 tabWidth;
    } const cases[] = {
        {"tab width 0", 200, 0, false, 0},
        {"leading -12", 60, -12, false, 20},
        {"a box 1 point wide with leading -12", 1, -12, false, 20},
        {"a leading delta making a negative leading", 60, -20, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.boxes.clear();
        host.active = nullptr;
        engine.DeleteAll();
        host.settings.tabWidth = c.tabWidth;
        Box(c.width, 100);
        for (int k = 0; k < 4; ++k) {
            AddParagraph("\t\taaaa bbbb cccc dddd");
            if (c.leading != 0)
                Local(k, [&](LocalParagraphAttributes& a) {
                    a.overrides |= c.delta ? kLocalLeadingDelta : kLocalLeading;
                    (c.delta ? a.leadingDelta : a.leading) = c.leading;
                });
        }
        FlowChain();
        const TextLineTable& t = host.boxes[0]->table;
        ASSERT_GT(t.Count(), 0);
        // Strictly growing baselines are what makes a flow end: if a line could stay at the same
        // height or move up, the bottom of the box might never be reached.
        for (int32 i = 2; i <= t.Count(); ++i) EXPECT_GT(t.Line(i).top, t.Line(i - 1).top);
        EXPECT_LE(t.Line(t.Count()).top, 100);
    }
}

TEST_F(LayoutTest, LineTableUpkeep)
{
    FakeTextBox* box = Box(60, 80);
    AddParagraph("aaaa bbbb cccc");
    AddParagraph("dddd");
    FlowChain();
    ASSERT_EQ(Lines(0), 4);
    // The calls below work on the active box and the loaded paragraph, so both are set again after
    // the flow, along with the text area.
    engine.SetActiveBox(box);
    engine.SetTextRect(box->GetTextArea());
    engine.LoadParagraph(0);
    engine.ShiftLineStarts(2, 2, 2);
    EXPECT_EQ(L(0, 2).first, 7);
    EXPECT_EQ(L(0, 3).first, 12);
    EXPECT_EQ(L(0, 4).first, 0); // another paragraph's line stays
    engine.ShiftLineStarts(2, 2, 1);
    EXPECT_EQ(L(0, 2).first, 5);
    const int32 top3 = L(0, 3).top;
    engine.ShiftLinesDown(20, 3);
    EXPECT_EQ(L(0, 3).top, top3 + 20);
    EXPECT_EQ(L(0, 3).bottom, top3 + 20);
    // Line 4 now reaches below the text area and goes.
    EXPECT_EQ(Lines(0), 3);
}

TEST_F(LayoutTest, MetricsCacheKeysOnTheStyleBitsAndIsFilledOnce)
{
    TextMetricsCache& cache = engine.Metrics();
    // Fills are counted from here, so entries made earlier do not matter.
    const int32 fills = cache.FillCount();
    EXPECT_EQ(cache.Select(0, 12, 0x4001).widths['a'], 12);
    EXPECT_EQ(cache.Select(0, 12, 1).widths['a'], 12);
    EXPECT_EQ(cache.Select(0, 12, 0).widths['a'], 10);
    // Three lookups but two fills: styles 0x4001 and 1 share an entry because the high bit is not
    // part of the key.
    EXPECT_EQ(cache.FillCount(), fills + 2);
    CharMetrics m;
    // The fake filler would give an ascent of 9 at this height, so a 7 proves that the entry
    // stored by hand was found.
    m.ascent = 7;
    cache.Put(3, 9, 2, m);
    EXPECT_EQ(cache.Select(3, 9, 0x4002).ascent, 7);
}

} // namespace
} // namespace pmltest

namespace pmltest {
namespace {

// One layout through a real memory context with Liberation Sans: the cache's widths are the
// context's own, so a line's width is the sum of MeasureChar over its characters.
TEST_F(StoryTest, LayoutThroughARealContext)
{
    // This test uses StoryTest directly, without the set-up of LayoutTest: the fake filler is not
    // installed, and the outlines have to be cleared here.
    TheWrapOutlineBuffer().count = 0;
    host.fonts[0] = "Liberation Sans";
    FakeTextBox* box = host.AddBox({0, 0, 100, 200});
    host.active = box;
    AddParagraph("Hello world, wrapped text");
    StoryPosition end;
    engine.FlowIntoBox(0, 0, &end, box);
    ASSERT_GE(box->table.Count(), 2);

    // A second context, set to the same font, height and plain style as the text, provides the
    // expected widths independently of the engine.
    auto dc = plat::Dc::CreateCompatible();
    ASSERT_TRUE(SelectFontName("Liberation Sans", *dc));
    ASSERT_TRUE(SetFontHeight(12, *dc));
    ASSERT_TRUE(SetFontStyle(0, *dc));
    FontMetrics fm;
    GetFontMetrics(fm, *dc);
    const TextLine& first = box->table.Line(1);
    int32 expected = 0;
    engine.LoadParagraph(0);
    // The line ends after a space that does not count.
    for (int32 i = first.first; i < first.End() - 1; ++i) expected += MeasureChar(char(engine.Text()[i]), *dc);
    EXPECT_EQ(first.width, expected);
    EXPECT_EQ(first.ascent, 12);
    EXPECT_EQ(first.descent, fm.descent);
    EXPECT_GT(expected, 0);
    EXPECT_LT(expected, 100);
    // Confirms what the sum above assumes: the character it leaves out is a space.
    EXPECT_EQ(engine.Text()[first.End() - 1], ' ');
    const CharMetrics& cached = engine.Metrics().Select(0, 12, 0);
    // Starts at 32, so control codes such as the tab and the paragraph mark are not compared.
    for (int c = 32; c < 256; ++c) EXPECT_EQ(cached.widths[c], MeasureChar(char(c), *dc)) << c;

    // A changed font table empties the cache; bold is measured apart.
    const int32 entries = engine.Metrics().EntryCount();
    // An empty cache here would make the check for 0 below meaningless.
    EXPECT_GE(entries, 1);
    // The changed stamp tells the engine that the font table is another one; the cache is found
    // empty once the next paragraph has been prepared.
    host.fontStamp++;
    engine.LoadParagraph(0);
    engine.PrepareParagraph();
    EXPECT_EQ(engine.Metrics().EntryCount(), 0);
}

} // namespace
} // namespace pmltest

namespace pmltest {
namespace {

// Lines flow around a frame above the box: the span of each line it meets starts right of it;
// a box whose flow option is not 0 ignores it.
TEST_F(LayoutTest, LinesFlowAroundOutlines)
{
    for (uint8 option : {uint8(0), uint8(1)}) {
        SCOPED_TRACE(int(option));
        host.boxes.clear();
        host.active = nullptr;
        engine.DeleteAll();
        WrapOutlineBuffer& buffer = TheWrapOutlineBuffer();
        buffer.count = 0;
        // An edge is stored as two successive points, so count counts points: the closed rectangle
        // of four edges, 50 wide and 30 high, makes 8.
        auto edge = [&](plat::Point a, plat::Point b) {
            buffer.points[buffer.count++] = a;
            buffer.points[buffer.count++] = b;
        };
        edge({0, 0}, {50, 0});
        edge({50, 0}, {50, 30});
        edge({50, 30}, {0, 30});
        edge({0, 30}, {0, 0});
        FakeTextBox* box = Box(200, 200);
        // Set before the flow, which is when the box's option matters.
        box->flowOption = option;
        AddParagraph("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll");
        FlowChain();
        ASSERT_GE(Lines(0), 3);
        for (int32 i = 1; i <= Lines(0); ++i) {
            const TextLine& l = L(0, i);
            // With baselines 15 apart, those at 12, 27 and 42 meet the rectangle (42 - 15 = 27,
            // above its lower edge at 30) and start at 50. The one at 57 gives 42 and starts at 0
            // again.
            const bool meets = l.top - 15 < 30; // the band of a line reaches from its baseline up
            EXPECT_EQ(l.left, option == 0 && meets ? 50 : 0) << "line " << i << " at " << l.top;
        }
        // The buffer is shared, so the rectangle must not stay for later layouts.
        buffer.count = 0;
    }
}

} // namespace
} // namespace pmltest

namespace pmltest {
namespace {

// Random paragraph and document settings, as damaged files and preferences may bring them:
// every flow ends, lines move down, and every line lies inside its paragraph.
TEST_F(LayoutTest, RandomSettingsAlwaysEnd)
{
    // A fixed seed, so a failing round can be run again; the trace below names the round.
    uint32 seed = 12345;
    // Returns a number from lo to hi, both included. The unsigned arithmetic wraps by design, and
    // the lowest 8 bits are dropped because they vary least in a generator of this kind.
    auto next = [&](int32 lo, int32 hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + int32((seed >> 8) % uint32(hi - lo + 1));
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        host.boxes.clear();
        host.active = nullptr;
        engine.DeleteAll();
        host.settings.tabWidth = next(-5, 40);
        host.settings.hyphenation = next(0, 1);
        host.settings.wordWrap = next(0, 1);
        host.settings.smallCapsPercent = next(-10, 300);
        // Sizes may be zero or negative; such a box may end up without lines, and then the checks
        // below have nothing to go through.
        Box(next(-10, 200), next(-10, 200));
        Box(next(-10, 200), next(-10, 200));
        for (int p = 0; p < 3; ++p) {
            std::string text;
            const int32 n = next(0, 60);
            for (int32 k = 0; k < n; ++k) {
                const int32 r = next(0, 12);
                // Of 13 equally likely draws one gives a tab, one a space and one a code 0, which
                // forces a line end; the others give letters.
                text += r == 0 ? '\t' : r == 1 ? ' ' : r == 2 ? '\0' : char('a' + next(0, 25));
            }
            AddParagraph(text);
            Local(p, [&](LocalParagraphAttributes& a) {
                // Any mix of the eleven low bits, so the values below are sometimes in force and
                // sometimes present but not overridden.
                a.overrides = uint16(next(0, 0x7FF));
                a.leading = int16(next(-40, 40));
                a.leadingDelta = int16(next(-40, 40));
                a.lineSpacing = int16(next(-1, 5));
                a.leftIndent = int16(next(-50, 50));
                a.rightIndent = int16(next(-50, 50));
                a.firstIndent = int16(next(-50, 50));
                a.spaceBefore = int16(next(-30, 30));
                a.spaceAfter = int16(next(-30, 30));
                a.keepWithNext = uint8(next(0, 1));
                a.keepTogether = uint8(next(0, 1));
            });
            // The run covers characters 1 and 2, so the text must be long enough to hold them.
            if (n > 4) {
                Run(p, 1, 3, kRunSize | kRunTracking | kRunSmallCaps, {int16(next(0, 1)), int16(next(-5, 60)), int16(next(-600, 50))});
                Tabs(p, {{int16(next(-5, 300)), uint8(next(0, 3))}, {int16(next(-5, 300)), uint8(next(0, 3))}});
            }
        }
        FlowChain();
        for (auto& b : host.boxes) {
            const TextLineTable& t = b->table;
            for (int32 i = 1; i <= t.Count(); ++i) {
                const TextLine& l = t.Line(i);
                if (i > 1) {
                    EXPECT_GT(l.top, t.Line(i - 1).top);
                }
                // CharCount belongs to the loaded paragraph, so the line's own paragraph has to be
                // loaded first.
                ASSERT_EQ(engine.LoadParagraph(l.paragraph), 0);
                EXPECT_LE(l.End(), engine.CharCount());
            }
        }
    }
}

} // namespace
} // namespace pmltest

namespace pmltest {
namespace {

// With one and a half spacing only the chain's first box takes its first growth unscaled; a box
// that continues the story scales it like any other.
TEST_F(LayoutTest, OneAndAHalfSpacingInTheNextBox)
{
    Box(60, 20);
    Box(60, 100);
    AddParagraph("aaaa bbbb");
    Local(0, [](LocalParagraphAttributes& a) {
        a.overrides |= kLocalLineSpacing;
        a.lineSpacing = 3;
    });
    FlowChain();
    // The second line would lie at 12 + 3 + 18 = 33, below the height of 20, so it moves to the
    // next box.
    ASSERT_EQ(Lines(0), 1);
    EXPECT_EQ(L(0, 1).top, 12);
    ASSERT_EQ(Lines(1), 1);
    EXPECT_EQ(L(1, 1).first, 5);
    // The ascent of 12 is scaled to 18 although this is the first line of its box.
    EXPECT_EQ(L(1, 1).top, 1000 + 18);
}

} // namespace
} // namespace pmltest

namespace pmltest {
namespace {

// A tab measured as a character takes the gap its box's line gave it, else the default width.
TEST_F(LayoutTest, MeasuringATabTakesItsLinesGap)
{
    FakeTextBox* box = Box(1000, 100);
    AddParagraph("ab\tx" + std::string(17, '\t'));
    FlowChain();
    ASSERT_EQ(Lines(0), 1);
    EXPECT_EQ(L(0, 1).tabs[0].gap, 20); // from 20 to the default stop at 40
    engine.SetActiveBox(box);
    engine.SetTextRect(box->GetTextArea());
    engine.LoadParagraph(0);
    engine.PrepareParagraph();
    // Changed after the flow on purpose: at the old width of 20 the stored gap and the default
    // width would be equal, and the checks could not tell them apart.
    host.settings.tabWidth = 33;
    // Prepared again, so that the new width is the one in use when the tabs are measured.
    engine.PrepareParagraph();
    int16 h = 0, w = 0, d = 0;
    engine.MeasureTextChar(2, &h, &w, &d);
    EXPECT_EQ(w, L(0, 1).tabs[0].gap);
    engine.MeasureTextChar(20, &h, &w, &d); // the 18th tab: not resolved on its line
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(d, 3);
}

} // namespace
} // namespace pmltest
