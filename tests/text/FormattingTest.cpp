// The formatting commands of the text tool on a story, what the engine reports to the tool for
// the caret and for a selection, and the run text typed next gets.
#include "tests/text/TextDrawTestKit.h"

#include <algorithm>

namespace pmltest {
namespace {

// Runs formatting commands on a text engine whose document is a fake host, then compares the runs,
// the local paragraph attributes, the calls the host recorded and the style reported to the tool.
// The selection and the tool's settings live in the host, so a test sets them there before it
// calls the engine. The engine works on one loaded paragraph at a time. The helpers that read
// values load the paragraph they are asked about and leave it loaded, so their place among the
// engine calls matters. Host calls, reports and beeps add up within a test unless it clears them.
class FormattingTest : public TextDrawTest {
protected:
    // Positions are {paragraph, character} and character commands leave out the end character. The
    // selection stays in force until hasSelection is cleared, so later commands in the same test
    // still act on it.
    void Select(StoryPosition start, StoryPosition end) { host.SetSelection(start, end); }

    // The type style in force at each character of a paragraph (-1 without one), without the
    // add marker a run written from new values alone keeps.
    std::vector<int32> StylesOf(int32 paragraph)
    {
        // CharCount counts one place more than the text, so the loop stops one short: "abcd" gives
        // four entries.
        std::vector<int32> out;
        EXPECT_EQ(engine.LoadParagraph(paragraph), 0);
        for (int32 c = 0; c + 1 < engine.CharCount(); ++c) {
            engine.LoadRunAt(c);
            const int16 v = engine.GetCurrentRun().typeStyle;
            // A negative value means no type style and is kept whole, since clearing the marker
            // bit in -1 would turn it into another number.
            out.push_back(v < 0 ? v : (v & ~kTypeStyleAdd));
        }
        return out;
    }

    // Gives -999 where no run covers the character, which keeps that case apart from a run that is
    // there. The paragraph asked about stays loaded afterwards.
    int16 ValueAt(int32 paragraph, int32 c, uint16 bit)
    {
        EXPECT_EQ(engine.LoadParagraph(paragraph), 0);
        if (!engine.LoadRunAt(c)) return -999;
        return engine.GetCurrentRun().Slot(RunSlotOf(bit));
    }

    // Being a fixture member, it starts empty for each test and its count runs on to the test's
    // end.
    plat::ScopedBeepRecorder beeps;
};

TEST_F(FormattingTest, BoldWithoutASelectionIsPendingForTyping)
{
    // With no selection the command writes no run; it leaves the attribute pending for the text
    // typed next.
    AddParagraph("ab");
    engine.SetTypeStyle(int16(1 | kTypeStyleAdd));
    EXPECT_TRUE(engine.PendingAttributes());
    EXPECT_TRUE(engine.GetRuns().empty());

    host.tool.chars.typeStyle = 1;
    EXPECT_TRUE(engine.AttributesDifferFromTool());
    int16 values[kRunValueSlots] = {};
    // The result is a mask of the attributes the typed text needs, and the values are packed from
    // index 0. Type style is the one attribute set here, so it lands in values[0], with the add
    // marker.
    EXPECT_EQ(engine.BuildTypingRun(2, values), kRunTypeStyle);
    EXPECT_EQ(values[0], int16(1 | kTypeStyleAdd));

    // A run before the position carries its attribute to the typed text even when the tool
    // agrees with the style.
    host.tool.chars.typeStyle = 0;
    EXPECT_FALSE(engine.AttributesDifferFromTool());
    engine.ApplyRunInParagraph(1, 2, kRunSize, std::vector<int16>{20}.data(), true);
    // The run on character 1 decides that size is carried, but the value comes from the tool: 12,
    // not the run's 20. At position 1 the character before has no run, so the mask is 0.
    EXPECT_EQ(engine.BuildTypingRun(2, values), kRunSize);
    EXPECT_EQ(values[0], 12);
    EXPECT_EQ(engine.BuildTypingRun(1, values), 0);
}

TEST_F(FormattingTest, CharacterCommandsOverASelectionAndTheWholeStory)
{
    AddParagraph("abcd");
    AddParagraph("ef");
    // Covers "bcd" and "e": character 0 of the first paragraph and character 1 of the second must
    // stay without a run.
    Select({0, 1}, {1, 1});
    engine.SetFont(3);
    EXPECT_EQ(ValueAt(0, 0, kRunFont), -999);
    EXPECT_EQ(ValueAt(0, 1, kRunFont), 3);
    EXPECT_EQ(ValueAt(1, 0, kRunFont), 3);
    EXPECT_EQ(ValueAt(1, 1, kRunFont), -999);
    // No box is active, and the fake host writes a null box as 0.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"MarkBoxChanged 0", "RedrawPage"}));

    host.calls.clear();
    // The earlier selection is still set, yet the whole story is formatted: characters 0 of
    // paragraph 0 and 1 of paragraph 1 lie outside it and get size 30.
    host.storySelected = true;
    engine.SetFontSize(30);
    EXPECT_EQ(ValueAt(0, 0, kRunSize), 30);
    EXPECT_EQ(ValueAt(1, 1, kRunSize), 30);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"MarkStoryForReflow", "SetStorySelectionFlag 0", "RedrawPage",
                                                    "UpdateLinkedBoxes"}));
}

TEST_F(FormattingTest, PlainResetsSuperscriptOnlyWhenTheToolIsRaised)
{
    // The run is raised by -1 in both passes. With the tool at 0 the plain command leaves that -1
    // alone; with the tool at -1 it resets the run to 0.
    for (int16 toolVertical : {0, -1}) {
        SCOPED_TRACE(toolVertical);
        // The second pass needs fresh text, since the first has already changed the runs.
        engine.DeleteAll();
        AddParagraph("ab");
        engine.ApplyRunInParagraph(0, 2, kRunVertical | kRunTypeStyle, std::vector<int16>{-1, 1}.data(), true);
        host.tool.chars.verticalPosition = toolVertical;
        Select({0, 0}, {0, 2});
        engine.SetTypeStyle(0);
        EXPECT_EQ(ValueAt(0, 0, kRunTypeStyle), 0);
        EXPECT_EQ(ValueAt(0, 1, kRunVertical), toolVertical == 0 ? -1 : 0);
    }
}

TEST_F(FormattingTest, TypeStyleBitsToggleOrAdd)
{
    AddParagraph("abcd");
    engine.ApplyRunInParagraph(0, 2, kRunTypeStyle, std::vector<int16>{1}.data(), true);
    Select({0, 0}, {0, 4});
    engine.SetTypeStyle(1); // toggles: off where set, on where not
    // Toggling is decided run by run, not by the first selected character: 1 becomes 0 on "ab",
    // and the unformatted "cd" becomes 1.
    EXPECT_EQ(StylesOf(0), (std::vector<int32>{0, 0, 1, 1}));
    engine.SetTypeStyle(int16(2 | kTypeStyleAdd));
    EXPECT_EQ(StylesOf(0), (std::vector<int32>{2, 2, 3, 3}));
}

TEST_F(FormattingTest, ApplyCharacterAttributesFromTheTool)
{
    AddParagraph("abcd");
    engine.ApplyRunInParagraph(0, 2, kRunTypeStyle, std::vector<int16>{4}.data(), true);
    host.tool.chars.typeStyle = 1 | 2;
    host.tool.chars.size = 18;
    Select({0, 0}, {0, 4});
    // The mask names bits 1, 2 and 4. Those set in the tool are added, and the one clear in the
    // tool is toggled: 4 becomes 7 and then 3 on "ab", while 0 becomes 3 and then 7 on "cd".
    engine.ApplyCharacterAttributes(kRunTypeStyle | kRunSize, 1 | 2 | 4);
    // Bold and italic added everywhere; underline toggled.
    EXPECT_EQ(StylesOf(0), (std::vector<int32>{3, 3, 7, 7}));
    EXPECT_EQ(ValueAt(0, 3, kRunSize), 18);

    // A tool style of 0 makes the text plain instead of toggling the masked bits: "cd" goes from 7
    // to 0, losing bit 4 although the mask is 1 | 2.
    host.tool.chars.typeStyle = 0;
    engine.ApplyCharacterAttributes(kRunTypeStyle, 1 | 2);
    EXPECT_EQ(StylesOf(0), (std::vector<int32>{0, 0, 0, 0}));
    engine.ApplyCharacterAttributes(0, 1);
}

TEST_F(FormattingTest, KerningAtTheCaret)
{
    AddParagraph("abc");
    host.tool.chars.kerning = 7;
    // At caret 0 kerning is refused: one beep, no run, and the tool's 7 put back to 0 and sent
    // out.
    engine.SetCaretRaw(0);
    engine.SetTrackingOrKerning(5);
    ASSERT_EQ(beeps.recorder.beeps.size(), 1u);
    EXPECT_EQ(beeps.recorder.beeps[0], plat::BeepKind::Simple);
    EXPECT_EQ(host.tool.chars.kerning, 0);
    EXPECT_TRUE(engine.GetRuns().empty());
    EXPECT_NE(std::ranges::find(host.calls, "SendTextAttributes"), host.calls.end());

    engine.SetCaretRaw(2);
    engine.SetTrackingOrKerning(5);
    ASSERT_EQ(engine.GetRuns().size(), 1u);
    EXPECT_TRUE(engine.GetRuns()[0].IsKerning());
    // The kerning run starts at the caret, so the value sits on the character after it.
    EXPECT_EQ(engine.GetRuns()[0].first, 2);
    EXPECT_EQ(ValueAt(0, 2, kRunKerning), 5);

    // Over a selection the value is tracking.
    Select({0, 0}, {0, 2});
    engine.SetTrackingOrKerning(9);
    EXPECT_EQ(ValueAt(0, 1, kRunTracking), 9);

    // The Character Info dialog's kerning at caret 0 is refused the same way.
    host.hasSelection = false;
    host.tool.chars.kerning = 4;
    engine.SetCaretRaw(0);
    engine.ApplyCharacterAttributes(kRunKerning, 0);
    EXPECT_EQ(beeps.recorder.beeps.size(), 2u);
    EXPECT_EQ(host.tool.chars.kerning, 0);
    EXPECT_TRUE(engine.PendingAttributes());
}

TEST_F(FormattingTest, ParagraphOverrides)
{
    const uint32 centred = AddStyle([](TextStyle& s) { s.paragraph.alignment = 2; });
    AddStyled("ab", centred);

    engine.SetAlignment(3);
    EXPECT_EQ(engine.BlockFlags() & kParaHasLocal, kParaHasLocal);
    EXPECT_EQ(engine.GetLocalAttributes().overrides, kLocalAlignment);
    EXPECT_EQ(engine.GetLocalAttributes().alignment, 3);
    engine.SetAlignment(2); // the style's: the override and its block go
    EXPECT_EQ(engine.BlockFlags() & kParaHasLocal, 0);
    // Alignment 0 makes no override even though the style has 2, so no local block appears.
    engine.SetAlignment(0);
    EXPECT_EQ(engine.BlockFlags() & kParaHasLocal, 0);

    engine.SetLeading(14);
    engine.SetLineSpacing(4);
    EXPECT_EQ(engine.GetLocalAttributes().overrides, kLocalLeading | kLocalLineSpacing);
    EXPECT_EQ(engine.GetLocalAttributes().leading, 14);
    // Line spacings 1 and 2 are ignored and the 4 set before stays. A leading of -1 is ignored in
    // the same way below.
    for (int16 inert : {1, 2}) {
        engine.SetLineSpacing(inert);
        EXPECT_EQ(engine.GetLocalAttributes().lineSpacing, 4);
    }
    engine.SetLeading(-1);
    EXPECT_EQ(engine.GetLocalAttributes().leading, 14);
    // Zero drops the leading override, but the block stays while line spacing still uses it. It
    // goes with the last override.
    engine.SetLeading(0);
    EXPECT_EQ(engine.GetLocalAttributes().overrides, kLocalLineSpacing);
    engine.SetLineSpacing(0);
    EXPECT_EQ(engine.BlockFlags() & kParaHasLocal, 0);
}

TEST_F(FormattingTest, ParagraphCommandsOverSelectedParagraphsKeepTheCaretsParagraph)
{
    for (const char* t : {"a", "b", "c"}) AddParagraph(t);
    ASSERT_EQ(engine.LoadParagraph(2), 0);
    engine.SetCaretRaw(1);
    // The selection ends before the first character of paragraph 1, yet a paragraph command takes
    // in that paragraph too.
    Select({0, 0}, {1, 0});
    engine.SetLeading(20);
    // The command loads other paragraphs on its way, so it must bring back paragraph 2 and its
    // caret. These checks come before the loop, which loads paragraphs itself.
    EXPECT_EQ(engine.CurrentIndex(), 2);
    EXPECT_EQ(engine.Caret(), 1);
    EXPECT_EQ(engine.BlockFlags() & kParaHasLocal, 0);
    for (int32 p : {0, 1}) {
        ASSERT_EQ(engine.LoadParagraph(p), 0);
        EXPECT_EQ(engine.GetLocalAttributes().leading, 20);
    }
}

TEST_F(FormattingTest, ApplyParagraphAttributesComparesWithTheEffectiveOnes)
{
    AddParagraph("ab");
    // The local block is added first, then filled with the override the tool is compared against.
    ASSERT_TRUE(engine.AddLocalAttributes());
    LocalParagraphAttributes local;
    local.overrides = kLocalLeftIndent;
    local.leftIndent = 30;
    engine.SetLocalAttributes(local);

    host.tool.paragraph.leftIndent = 30; // the same as the effective value: not taken again
    host.tool.paragraph.rightIndent = 8;
    host.tool.paragraph.lineSpacing = 4; // never taken over
    engine.ApplyParagraphAttributes(true);
    EXPECT_EQ(engine.GetLocalAttributes().overrides, kLocalLeftIndent | kLocalRightIndent);
    EXPECT_EQ(engine.GetLocalAttributes().rightIndent, 8);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"MarkBoxChanged 0", "RedrawPage"}));

    host.calls.clear();
    // A changed space before asks for the whole story to be reflowed, where the indent change
    // above marked just the box.
    host.tool.paragraph.spaceBefore = 6;
    engine.ApplyParagraphAttributes(true);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"MarkStoryForReflow", "RedrawPage"}));

    // With false the local block is removed, overrides and all.
    engine.ApplyParagraphAttributes(false);
    EXPECT_EQ(engine.BlockFlags() & kParaHasLocal, 0);
}

TEST_F(FormattingTest, TabStops)
{
    AddParagraph("ab");
    TabTable table;
    table.hasStops = 7;
    table.stops[3].position = 100;
    engine.SetTabStops(table);
    ASSERT_EQ(engine.BlockFlags() & kParaHasTabs, kParaHasTabs);
    // A non-zero hasStops is stored as 1, and the stop keeps its index. With hasStops 0 the table
    // goes, even though stops[3] is still filled in.
    EXPECT_EQ(engine.GetOwnTabTable().hasStops, 1);
    EXPECT_EQ(engine.GetOwnTabTable().stops[3].position, 100);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"MarkBoxChanged 0", "RedrawPage"}));
    table.hasStops = 0;
    engine.SetTabStops(table);
    EXPECT_EQ(engine.BlockFlags() & kParaHasTabs, 0);
}

TEST_F(FormattingTest, SettingTheStyleAtTheCaretReflowsTheChainAfterTheBox)
{
    const uint32 heading = AddStyle([](TextStyle& s) { s.paragraph.keepWithNext = 1; });
    AddParagraph("ab");
    FakeTextBox* box = Box({0, 0, 200, 100});
    FlowChain();
    // Laying out the chain works through the engine's loaded paragraph, so the one to be styled is
    // loaded again.
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    engine.SetParagraphStyle(heading);
    EXPECT_EQ(engine.StyleId(), heading);
    EXPECT_NE(std::ranges::find(host.calls, "ReflowBox 1"), host.calls.end());
    EXPECT_NE(std::ranges::find(host.calls, "MarkChainForReflow 1"), host.calls.end());
    EXPECT_EQ(host.reports, 1);
    (void)box;

    Select({0, 0}, {0, 1});
    engine.SetParagraphStyle(0);
    EXPECT_EQ(engine.StyleId(), 0u);
}

TEST_F(FormattingTest, CaretAttributesComeFromTheRunsAroundIt)
{
    AddParagraph("abc");
    engine.ApplyRunInParagraph(0, 1, kRunSize | kRunTypeStyle, std::vector<int16>{20, 2}.data(), true);
    engine.ApplyRunInParagraph(1, 2, kRunKerning, std::vector<int16>{-30}.data(), true);
    // At caret 1, size and type style come from the character before it and kerning from the
    // character after it. The field entry is -1111 where there is no field.
    engine.ReportCaretAttributes(1);
    ASSERT_EQ(host.reports, 1);
    EXPECT_EQ(host.reported.chars.size, 20);
    EXPECT_EQ(host.reported.chars.typeStyle, 2);
    EXPECT_EQ(host.reported.chars.kerning, -30);
    EXPECT_EQ(host.fieldEntry, -1111);
    engine.ReportCaretAttributes(3);
    // The character before caret 3 has no run, so the size is the style's 12.
    EXPECT_EQ(host.reported.chars.size, 12);

    Select({0, 0}, {0, 1});
    engine.ReportCaretAttributes(1);
    EXPECT_EQ(host.reports, 2); // nothing while a selection is shown
}

TEST_F(FormattingTest, SelectionAttributesMerge)
{
    AddParagraph("abcd");
    engine.ApplyRunInParagraph(0, 1, kRunSize | kRunTypeStyle, std::vector<int16>{12, 1}.data(), true);
    engine.ApplyRunInParagraph(1, 2, kRunSize | kRunTypeStyle, std::vector<int16>{14, 3}.data(), true);
    Select({0, 0}, {0, 2});
    // Sizes 12 and 14 differ, which is reported as -1. Type styles keep their common bits: 1 and 3
    // share 1.
    EXPECT_EQ(engine.ReportSelectionAttributes(), 0);
    EXPECT_EQ(host.reported.chars.size, -1);
    EXPECT_EQ(host.reported.chars.typeStyle, 1);
    EXPECT_EQ(host.reported.chars.font, 0);

    // Bold and italic have nothing in common: mixed.
    engine.ApplyRunInParagraph(1, 2, kRunTypeStyle, std::vector<int16>{2}.data(), true);
    engine.ReportSelectionAttributes();
    EXPECT_EQ(host.reported.chars.typeStyle, -1111);
}

// The merge of font, size and type style written character by character, each run looked up
// on its own.
struct PerCharacter {
    // Each field holds a value or a marker for mixed text, -1 or -1111.
    int16 font = 0, size = 0, typeStyle = 0;
};

// A slow reference for the engine's own merge. It leaves the last selected paragraph loaded, so
// the caller must load its own again.
PerCharacter MergeByCharacter(CLTxtMng& engine, const CSheet& sheet, StoryPosition start, StoryPosition end)
{
    PerCharacter m;
    bool seen = false;
    for (int32 p = start.paragraph; p <= end.paragraph; ++p) {
        EXPECT_EQ(engine.LoadParagraph(p), 0);
        TextStyle style;
        sheet.GetStyle(engine.StyleId(), &style);
        // The end character is left out, and so is the place after the text in the paragraphs
        // before the last.
        const int32 to = p == end.paragraph ? end.character : engine.CharCount() - 1;
        for (int32 c = p == start.paragraph ? start.character : 0; c < to; ++c) {
            engine.LoadRunAt(c);
            const CurrentRun& run = engine.GetCurrentRun();
            // A negative slot means the run does not carry that attribute, and the paragraph
            // style's value counts instead.
            const bool fontRun = run.font >= 0, sizeRun = run.size >= 0, styleRun = run.typeStyle >= 0;
            const int16 font = fontRun ? run.font : style.chars.font;
            const int16 size = sizeRun ? run.size : style.chars.size;
            const int16 ts = styleRun ? run.typeStyle : style.chars.typeStyle;
            if (!seen) {
                m = {font, size, ts};
                seen = true;
                continue;
            }
            // Once mixed, the marker differs from the fonts that follow, so the last character
            // decides which marker stays: style font 0, run font 3, style font 0 gives -1111 and
            // then -1.
            if (font != m.font) m.font = fontRun ? -1111 : -1;
            if (size != m.size) m.size = -1;
            // Here -1 means nothing in common so far. A style's value leaves it, but a run starts
            // again from its own bits: 1 and 2 give -1, and a run of 3 then gives 3.
            if (ts != m.typeStyle && (styleRun || m.typeStyle != -1)) {
                const int16 common = int16((m.typeStyle == -1 ? 0x7FFF : m.typeStyle) & ts);
                m.typeStyle = common == 0 ? -1 : common;
            }
        }
    }
    if (m.typeStyle == -1) m.typeStyle = -1111;
    return m;
}

TEST_F(FormattingTest, ALongMixedSelectionGivesThePerCharacterResult)
{
    const uint32 wide = AddStyle([](TextStyle& s) {
        s.paragraph.leftIndent = 9;
        s.chars.font = 2;
    });
    AddParagraph(std::string(3000, 'x'));
    for (int32 c = 0; c < 3000; c += 2) {
        // Values follow the engine's slot order, not the order in the mask, so size comes first.
        // Character 2 gets size 12 and style 3; character 4 gets 11 and 1.
        const std::vector<int16> v{int16(10 + c % 3), int16(1 | (c % 4 ? 2 : 0))}; // size, type style
        engine.ApplyRunInParagraph(c, c + 1, kRunTypeStyle | kRunSize, v.data(), true);
    }
    // Two-character runs every seven characters fall across the even-character runs, so font and
    // size change at different places.
    for (int32 c = 0; c < 3000; c += 7)
        engine.ApplyRunInParagraph(c, c + 2, kRunFont, std::vector<int16>{int16(c % 5)}.data(), true);
    AddStyled(std::string(3000, 'y'), wide);
    engine.ApplyRunInParagraph(2990, 2991, kRunFont, std::vector<int16>{5}.data(), true);
    AddParagraph(std::string(500, 'z'));
    engine.ApplyRunInParagraph(0, 500, kRunTypeStyle | kRunSize, std::vector<int16>{12, 3}.data(), true);

    const std::vector<std::pair<StoryPosition, StoryPosition>> selections = {
        {{0, 1}, {1, 2995}}, {{0, 0}, {0, 1}}, {{0, 0}, {0, 2999}}, {{1, 2980}, {2, 400}},
        {{0, 2}, {0, 3}},    {{2, 0}, {2, 499}}};
    for (const auto& [start, end] : selections) {
        SCOPED_TRACE(::testing::Message() << start.paragraph << "," << start.character << " " << end.paragraph << ","
                                          << end.character);
        const PerCharacter expected = MergeByCharacter(engine, host.sheet, start, end);
        Select(start, end);
        // Paragraph 1 is loaded even for selections that do not touch it, to check that the report
        // returns to it.
        ASSERT_EQ(engine.LoadParagraph(1), 0);
        EXPECT_EQ(engine.ReportSelectionAttributes(), 1);
        EXPECT_EQ(engine.CurrentIndex(), 1);
        EXPECT_EQ(host.reported.chars.font, expected.font);
        EXPECT_EQ(host.reported.chars.size, expected.size);
        EXPECT_EQ(host.reported.chars.typeStyle, expected.typeStyle);
    }
    Select({0, 1}, {1, 2995});
    engine.ReportSelectionAttributes();
    // The two paragraphs have different styles, so the indent and the style id are both reported
    // as -1.
    EXPECT_EQ(host.reported.paragraph.leftIndent, -1);
    EXPECT_EQ(host.reported.id, uint32(-1));
    Select({2, 0}, {2, 499});
    engine.ReportSelectionAttributes();
    EXPECT_EQ(host.reported.chars.typeStyle, 3);
    EXPECT_EQ(host.reported.chars.size, 12);
}

TEST_F(FormattingTest, PageNumberRuns)
{
    AddParagraph("ab#");
    engine.MarkPageNumberRun(2, 2);
    ASSERT_EQ(engine.GetRuns().size(), 1u);
    EXPECT_TRUE(engine.GetRuns()[0].Has(kRunPageNumber));
    EXPECT_EQ(engine.GetRuns()[0].pageValue, 3);
    // Position 5 lies past "ab#", so no run is added.
    engine.MarkPageNumberRun(5, 0);
    EXPECT_EQ(engine.GetRuns().size(), 1u);

    engine.MarkFieldRun(0, 4, 2);
    engine.MarkPageNumberRun(0, 1);
    // The count covers the whole test, so the calls above make one beep between them.
    EXPECT_EQ(beeps.recorder.beeps.size(), 1u);
}

} // namespace
} // namespace pmltest
