/*
 * Checks the style sheet's built-in default style and how the text engine lays a paragraph's own
 * attributes and tab stops over its style. The first test works on a bare sheet; the other two use
 * the story fixture, where a paragraph must be added, and its local block or tab table opened,
 * before own values can be set. Each query fills a caller's struct, which the tests then read
 * field by field.
 */
#include "tests/text/StoryTestKit.h"

#include <cstring>

using namespace pmltest;

TEST(StyleSheet, HoldsNormalAndFallsBackToIt)
{
    CSheet sheet;
    ASSERT_EQ(sheet.Count(), 1);
    TextStyle s;
    EXPECT_TRUE(sheet.GetStyle(0, &s));
    EXPECT_STREQ(s.name, "Normal");
    EXPECT_STREQ(s.nextStyle, "Normal");
    EXPECT_EQ(s.chars.size, 12);
    EXPECT_EQ(s.chars.color, 15);
    EXPECT_EQ(s.chars.shade, 100);
    EXPECT_EQ(s.paragraph.alignment, kAlignLeft);
    EXPECT_EQ(s.tabs.hasStops, 0);
    EXPECT_EQ(s.tabs.stops[0].position, -1);
    EXPECT_EQ(s.ruleAbove.values[1], 3);
    EXPECT_EQ(s.ruleBelow.values[3], 15);

    // Every lookup of a missing id copies style 0 and says it was not found.
    std::strcpy(s.name, "junk");
    s.chars.size = 99;
    EXPECT_FALSE(sheet.GetStyle(7, &s));
    EXPECT_STREQ(s.name, "Normal");
    CharAttributes chars;
    EXPECT_FALSE(sheet.GetCharAttributes(7, &chars));
    EXPECT_EQ(chars.size, 12);
    ParagraphAttributes para;
    // Preset to a value the default style does not have, so the check below shows that the failed
    // lookup overwrote it; the tab table is preset the same way.
    para.alignment = 3;
    EXPECT_FALSE(sheet.GetParagraphAttributes(7, &para));
    EXPECT_EQ(para.alignment, kAlignLeft);
    TabTable tabs;
    tabs.hasStops = 1;
    EXPECT_FALSE(sheet.GetTabTable(7, &tabs));
    EXPECT_EQ(tabs.hasStops, 0);
    ParagraphRule rule;
    EXPECT_FALSE(sheet.GetRuleAbove(7, &rule));
    EXPECT_EQ(rule.values[3], 5);
    EXPECT_TRUE(sheet.GetRuleBelow(0, &rule));
    EXPECT_EQ(rule.values[2], 10);

    EXPECT_EQ(sheet.FindStyleIdByName("Normal"), 0u);
    EXPECT_EQ(sheet.FindStyleIdByName("normal"), 0u);
    EXPECT_EQ(sheet.FindStyleIdByName(""), 0u);
}

TEST_F(StoryTest, EffectiveParagraphAttributesLayTheLocalOnesOverTheStyle)
{
    AddParagraph("text");
    EXPECT_EQ(engine.GetNextStyleId(), 0u);
    engine.SetStyleId(7); // not in the sheet: behaves as "Normal"
    EXPECT_EQ(engine.GetNextStyleId(), 0u);
    ParagraphAttributes a;
    engine.GetParagraphAttributes(&a);
    EXPECT_EQ(a.alignment, kAlignLeft);
    EXPECT_EQ(a.leading, 0);

    // The local block has to exist first: SetLocalAttributes does nothing on a paragraph without
    // one.
    ASSERT_TRUE(engine.AddLocalAttributes());
    LocalParagraphAttributes local;
    // Each bit makes one local field count. The right indent set below has no bit here, so the
    // style's 0 wins over 40.
    local.overrides = kLocalFirstIndent | kLocalAlignment | kLocalLeadingDelta | kLocalKeepWithNext;
    local.firstIndent = -12;
    local.rightIndent = 40; // its bit is clear: it does not count
    local.alignment = kAlignJustify;
    local.leadingDelta = 3;
    local.keepWithNext = 1;
    engine.SetLocalAttributes(local);
    engine.GetParagraphAttributes(&a);
    EXPECT_EQ(a.firstIndent, -12);
    EXPECT_EQ(a.rightIndent, 0);
    EXPECT_EQ(a.leading, 12 + 3); // the style's font size plus the delta
    EXPECT_EQ(a.keepWithNext, 1);
    EXPECT_EQ(a.alignment, kAlignJustify);
    // The host's setting is applied when the attributes are asked for: the stored alignment stays
    // kAlignJustify, yet the answer changes.
    host.justifyAllButLast = true;
    engine.GetParagraphAttributes(&a);
    EXPECT_EQ(a.alignment, kAlignJustifyButLast);

    // The local block survives a trip through the swap file.
    const uint16 id = engine.Current().id;
    engine.UnloadById(id);
    engine.LoadParagraph(0);
    EXPECT_EQ(engine.GetLocalAttributes().firstIndent, -12);
    EXPECT_EQ(engine.GetLocalAttributes().overrides, local.overrides);
}

TEST_F(StoryTest, TabStopsBeyondTheTextAreaAreDropped)
{
    AddParagraph("a\tb");
    engine.SetTextRect({10, 0, 110, 50}); // 100 points wide
    TabTable t;
    engine.GetTabStops(&t);
    EXPECT_EQ(t.hasStops, 0);

    ASSERT_TRUE(engine.AddTabTable());
    TabTable own;
    own.hasStops = 1;
    own.stops[0].position = 36;
    // The limit is exclusive: in a width of 110 - 10 = 100 a stop at 100 is dropped, while one at
    // 99 stays.
    own.stops[3].position = 100;
    own.stops[5].position = 99;
    own.stops[5].flags = kTabCenter;
    engine.SetOwnTabTable(own);
    engine.GetTabStops(&t);
    EXPECT_EQ(t.hasStops, 1);
    EXPECT_EQ(t.stops[0].position, 36);
    EXPECT_EQ(t.stops[3].position, -1);
    EXPECT_EQ(t.stops[5].position, 99);
    EXPECT_EQ(t.stops[5].Alignment(), kTabCenter);

    // At width 30 the stops at 36 and 99 both fall outside, so the table reports no stops at all.
    engine.SetTextRect({0, 0, 30, 50});
    engine.GetTabStops(&t);
    EXPECT_EQ(t.hasStops, 0);
    EXPECT_EQ(engine.GetTextRect().right, 30);

    // An own table without stops leaves the style's.
    own.hasStops = 0;
    engine.SetOwnTabTable(own);
    // Wide enough for the stop at 36, so its absence below comes from hasStops and not from the
    // width.
    engine.SetTextRect({0, 0, 500, 50});
    engine.GetTabStops(&t);
    EXPECT_EQ(t.stops[0].position, -1);
}
