/*
 * Checks how the engine keeps a paragraph's attribute runs: half-open character ranges that carry
 * values, kept in order in a table inside the paragraph's record. Start builds and loads a raw
 * record, the test changes runs through the engine, and ExpectRuns compares the decoded runs, the
 * flag, the table size and the text. Later tests cover lookups, the size limit, ranges over
 * several paragraphs and random changes against a simple model.
 */
#include "support/AlertMessages.h"
#include "tests/text/StoryTestKit.h"

#include <map>
#include <random>

using namespace pmltest;

namespace {

class Runs : public StoryTest {
protected:
    // A current paragraph of ten characters and the mark with the runs.
    void Start(const std::vector<AttributeRun>& runs)
    {
        const uint8 flags = runs.empty() ? 0 : kParaHasRuns;
        const int32 index = AddRaw(RecordBytes("0123456789\r", flags, runs), flags);
        // A failed ASSERT here leaves only Start, not the test that called it, so the test would
        // go on with whatever paragraph is current.
        ASSERT_EQ(engine.LoadParagraph(index), 0);
        ASSERT_FALSE(engine.Current().Has(kEntryChanged)); // the start is a sound record
    }

    void ExpectRuns(const std::vector<AttributeRun>& expected)
    {
        const std::vector<AttributeRun> runs = engine.GetRuns();
        ASSERT_EQ(runs.size(), expected.size()) << Describe(runs);
        for (size_t i = 0; i < runs.size(); ++i) EXPECT_TRUE(SameRun(runs[i], expected[i])) << Describe(runs);
        // When the last run goes, the flag must go too, and the table must take exactly the bytes
        // that the expected runs need. The text check catches a table edit that damages the
        // characters.
        EXPECT_EQ(engine.BlockFlags() & kParaHasRuns, expected.empty() ? 0 : kParaHasRuns);
        EXPECT_EQ(ParaRunTableSize(engine.Record()), EncodedRunsSize(expected));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.Text()), engine.CharCount()), "0123456789\r");
    }
};

const int16 kBold = 1;
const int16 kItalic = 2;

} // namespace

// Ranges are cut to the 11 characters that include the mark: [8,40) becomes [8,11). A partly
// covered run is split, so a size on [3,7) of a font run [0,10) gives three runs, the middle one
// with both values. Gaps get new runs. Neighbours with equal values stay apart, as [2,4) and [4,6)
// with shade 20 do.
TEST_F(Runs, ApplyingAttributesSplitsAndMergesRuns)
{
    struct Case {
        const char* name;
        std::vector<AttributeRun> before;
        int32 first, end;
        uint16 flags;
        // One value for each bit set in flags, in the order of the slots.
        std::vector<int16> values;
        // False lets a type style combine with the old one. A plain bit toggles in each run by
        // itself: bold over bold gives 0, over italic 3. With kTypeStyleAdd it is set, and 0x41
        // plus 0x20 gives 0x21 because 0x20 drives out 0x40. A value of 0 clears the style but
        // keeps the run. True stores the value as given.
        bool replace;
        std::vector<AttributeRun> after;
    };
    const AttributeRun font0_10 = MakeRun(0, 10, kRunFont, {{kRunFont, 3}});
    const std::vector<Case> cases = {
        {"bold with the marker on plain text", {}, 2, 5, kRunTypeStyle, {kTypeStyleAdd | kBold}, false,
         {MakeRun(2, 5, kRunTypeStyle, {{kRunTypeStyle, kTypeStyleAdd | kBold}})}},
        {"a plain bold toggles", {MakeRun(0, 5, kRunTypeStyle, {{kRunTypeStyle, kBold}}), MakeRun(5, 10, kRunTypeStyle, {{kRunTypeStyle, kItalic}})},
         0, 10, kRunTypeStyle, {kBold}, false,
         {MakeRun(0, 5, kRunTypeStyle, {{kRunTypeStyle, 0}}), MakeRun(5, 10, kRunTypeStyle, {{kRunTypeStyle, kBold | kItalic}})}},
        {"bold with the marker adds to all", {MakeRun(0, 5, kRunTypeStyle, {{kRunTypeStyle, kBold}}), MakeRun(5, 10, kRunTypeStyle, {{kRunTypeStyle, kItalic}})},
         0, 10, kRunTypeStyle, {kTypeStyleAdd | kBold}, false,
         {MakeRun(0, 5, kRunTypeStyle, {{kRunTypeStyle, kBold}}), MakeRun(5, 10, kRunTypeStyle, {{kRunTypeStyle, kBold | kItalic}})}},
        {"plain clears, replace sets, 0x20 and 0x40 exclude each other",
         {MakeRun(0, 3, kRunTypeStyle, {{kRunTypeStyle, 0x47}}), MakeRun(3, 6, kRunTypeStyle, {{kRunTypeStyle, 0x47}}), MakeRun(6, 9, kRunTypeStyle, {{kRunTypeStyle, 0x41}})},
         0, 3, kRunTypeStyle, {0}, false,
         {MakeRun(0, 3, kRunTypeStyle, {{kRunTypeStyle, 0}}), MakeRun(3, 6, kRunTypeStyle, {{kRunTypeStyle, 0x47}}), MakeRun(6, 9, kRunTypeStyle, {{kRunTypeStyle, 0x41}})}},
        {"replace", {MakeRun(3, 6, kRunTypeStyle, {{kRunTypeStyle, 0x47}})}, 3, 6, kRunTypeStyle, {kItalic}, true,
         {MakeRun(3, 6, kRunTypeStyle, {{kRunTypeStyle, kItalic}})}},
        {"0x20 removes 0x40", {MakeRun(6, 9, kRunTypeStyle, {{kRunTypeStyle, 0x41}})}, 6, 9, kRunTypeStyle, {kTypeStyleAdd | 0x20}, false,
         {MakeRun(6, 9, kRunTypeStyle, {{kRunTypeStyle, 0x21}})}},
        {"a size inside a font run splits it in three", {font0_10}, 3, 7, kRunSize, {24}, false,
         {MakeRun(0, 3, kRunFont, {{kRunFont, 3}}), MakeRun(3, 7, kRunFont | kRunSize, {{kRunFont, 3}, {kRunSize, 24}}), MakeRun(7, 10, kRunFont, {{kRunFont, 3}})}},
        {"a range over a gap and two runs", {MakeRun(2, 4, kRunColor, {{kRunColor, 1}}), MakeRun(6, 8, kRunShade, {{kRunShade, 50}})}, 0, 7, kRunFont, {5},
         false,
         {MakeRun(0, 2, kRunFont, {{kRunFont, 5}}), MakeRun(2, 4, kRunColor | kRunFont, {{kRunColor, 1}, {kRunFont, 5}}), MakeRun(4, 6, kRunFont, {{kRunFont, 5}}),
          MakeRun(6, 7, kRunShade | kRunFont, {{kRunShade, 50}, {kRunFont, 5}}), MakeRun(7, 8, kRunShade, {{kRunShade, 50}})}},
        {"before a run and after the last", {MakeRun(6, 8, kRunShade, {{kRunShade, 50}})}, 1, 3, kRunShade, {20}, false,
         {MakeRun(1, 3, kRunShade, {{kRunShade, 20}}), MakeRun(6, 8, kRunShade, {{kRunShade, 50}})}},
        {"the end of a run and beyond", {MakeRun(0, 4, kRunShade, {{kRunShade, 50}})}, 2, 6, kRunShade, {20}, false,
         {MakeRun(0, 2, kRunShade, {{kRunShade, 50}}), MakeRun(2, 4, kRunShade, {{kRunShade, 20}}), MakeRun(4, 6, kRunShade, {{kRunShade, 20}})}},
        {"a range cut at the mark", {}, 8, 40, kRunColor, {2}, false, {MakeRun(8, 11, kRunColor, {{kRunColor, 2}})}},
        {"flag word 0x8000 is inert", {font0_10}, 0, 10, 0x8000, {1}, false, {font0_10}},
        {"flag word 0 is inert", {font0_10}, 0, 10, 0, {1}, false, {font0_10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.before);
        engine.ApplyRunInParagraph(c.first, c.end, c.flags, c.values.data(), c.replace);
        ExpectRuns(c.after);
    }
}

// ShiftRuns moves a run that starts at or after the insertion and stretches one that contains it
// or ends at it: for [2,5), one character at 2 gives [3,6), at 5 gives [2,6), at 6 changes
// nothing. A kerning run stays one character long and does not move when the insertion is at its
// own start.
TEST_F(Runs, RunsFollowInsertedAndRemovedCharacters)
{
    struct Case {
        const char* name;
        std::vector<AttributeRun> before;
        char op; // 'i' ShiftRuns, 'r' ShrinkRuns
        // ShrinkRuns removes the characters [at, at + count): taking [2,6) from a run [4,10)
        // leaves four of its six characters, now at [2,6). A run left without characters is
        // dropped. ShiftRuns with a negative count does the same.
        int32 at, count;
        std::vector<AttributeRun> after;
    };
    const AttributeRun bold2_5 = MakeRun(2, 5, kRunTypeStyle, {{kRunTypeStyle, kBold}});
    // In one case bold [2,4) ends just where this run starts. Two characters inserted at 4 would
    // stretch the bold to [2,6), over this run, which stays at 4, so the bold must stay as well.
    const AttributeRun kern4 = MakeRun(4, 5, kRunKerning, {{kRunKerning, 3}});
    const std::vector<Case> cases = {
        {"typing at a run's end extends it", {bold2_5}, 'i', 5, 1, {MakeRun(2, 6, kRunTypeStyle, {{kRunTypeStyle, kBold}})}},
        {"typing inside a run extends it", {bold2_5}, 'i', 3, 2, {MakeRun(2, 7, kRunTypeStyle, {{kRunTypeStyle, kBold}})}},
        {"typing before a run moves it", {bold2_5}, 'i', 2, 1, {MakeRun(3, 6, kRunTypeStyle, {{kRunTypeStyle, kBold}})}},
        {"typing after a run leaves it", {bold2_5}, 'i', 6, 1, {bold2_5}},
        {"a kerning run stays at the typing position", {kern4}, 'i', 4, 1, {kern4}},
        {"a kerning run does not stretch", {kern4}, 'i', 5, 1, {kern4}},
        {"a kerning run before the position moves", {kern4}, 'i', 3, 1, {MakeRun(5, 6, kRunKerning, {{kRunKerning, 3}})}},
        {"a run ending at a kerning run's position does not stretch over it",
         {MakeRun(2, 4, kRunTypeStyle, {{kRunTypeStyle, kBold}}), kern4, MakeRun(6, 8, kRunFont, {{kRunFont, 1}})}, 'i', 4, 2,
         {MakeRun(2, 4, kRunTypeStyle, {{kRunTypeStyle, kBold}}), kern4, MakeRun(8, 10, kRunFont, {{kRunFont, 1}})}},
        {"a field run is not stretched", {FieldRun(5, 2, 4)}, 'i', 6, 1, {FieldRun(5, 2, 4)}},
        {"a negative count removes", {MakeRun(4, 10, kRunFont, {{kRunFont, 1}})}, 'i', 2, -4, {MakeRun(2, 6, kRunFont, {{kRunFont, 1}})}},
        {"removing [2,6) against [4,10)", {MakeRun(4, 10, kRunFont, {{kRunFont, 1}})}, 'r', 2, 4, {MakeRun(2, 6, kRunFont, {{kRunFont, 1}})}},
        {"removing a whole run drops it", {bold2_5, MakeRun(6, 8, kRunFont, {{kRunFont, 1}})}, 'r', 1, 5, {MakeRun(1, 3, kRunFont, {{kRunFont, 1}})}},
        {"removing the tail of a run", {MakeRun(2, 6, kRunFont, {{kRunFont, 1}})}, 'r', 4, 5, {MakeRun(2, 4, kRunFont, {{kRunFont, 1}})}},
        {"removing inside a run", {MakeRun(2, 8, kRunFont, {{kRunFont, 1}})}, 'r', 3, 2, {MakeRun(2, 6, kRunFont, {{kRunFont, 1}})}},
        {"removing from a run's start to its end", {bold2_5}, 'r', 2, 3, {}},
        {"removing after the runs", {bold2_5}, 'r', 6, 3, {bold2_5}},
        {"removing nothing", {bold2_5}, 'r', 0, 0, {bold2_5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.before);
        if (c.op == 'i') engine.ShiftRuns(c.at, c.count);
        else engine.ShrinkRuns(c.at, c.count);
        ExpectRuns(c.after);
    }
}

TEST_F(Runs, LookupsAndInlineFields)
{
    // A field run is stored as one character, here [5,6), with the number of characters it covers
    // beside it; the arguments are first, id and length.
    Start({MakeRun(1, 3, kRunFont | kRunKerning, {{kRunFont, 4}, {kRunKerning, -2}}), FieldRun(5, 7, 3)});
    EXPECT_TRUE(engine.LoadRunAt(2));
    const CurrentRun& run = engine.GetCurrentRun();
    EXPECT_EQ(run.font, 4);
    EXPECT_EQ(run.kerning, -2);
    // What the run does not set reads as a marker that differs by field: -1, -1000 or -100. Real
    // values can be negative too, like the kerning of -2.
    EXPECT_EQ(run.size, -1);
    EXPECT_EQ(run.tracking, -1000);
    EXPECT_EQ(run.verticalPosition, -100);
    EXPECT_EQ(run.fieldId, -1);
    EXPECT_EQ(run.first, 1);
    EXPECT_EQ(run.end, 3);
    EXPECT_TRUE(engine.LoadRunAt(5));
    EXPECT_EQ(engine.GetCurrentRun().fieldId, 7);
    EXPECT_EQ(engine.GetCurrentRun().fieldLength, 3);
    EXPECT_FALSE(engine.LoadRunAt(4));
    EXPECT_EQ(engine.GetCurrentRun().font, -1);
    EXPECT_FALSE(engine.LoadRunAt(65535));

    int32 end = 0, first = 0;
    // The end comes before the first in the argument list. Position 3 is just past the run [1,3),
    // and the answer is the next run, [5,6); at 9 no run follows, and both become -1.
    engine.GetRunBounds(3, &end, &first);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(end, 6);
    engine.GetRunBounds(9, &end, &first);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(end, -1);

    // The field covers characters 5 to 7 as one.
    EXPECT_EQ(engine.FieldIdAt(4), -1);
    EXPECT_EQ(engine.FieldIdAt(7), 7);
    EXPECT_EQ(engine.FieldIdAt(8), -1);
    // The second argument settles the edge: 8 is just past the covered characters 5 to 7 and
    // counts as inside with false but not with true.
    EXPECT_TRUE(engine.IsInsideField(6, true));
    EXPECT_TRUE(engine.IsInsideField(8, false));
    EXPECT_FALSE(engine.IsInsideField(8, true));
    EXPECT_FALSE(engine.IsInsideField(0, false));
    EXPECT_EQ(engine.FindFieldRun(5, &first), 3);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(engine.FindFieldRun(4, &first), 0);
    EXPECT_EQ(first, -1);
    engine.SetFieldRunLength(5, 2);
    EXPECT_EQ(engine.FieldIdAt(7), -1);
    // A negative length is ignored: the field keeps the 2 set before, so character 6 still belongs
    // to it.
    engine.SetFieldRunLength(5, int16(-5));
    EXPECT_EQ(engine.FieldIdAt(6), 7);

    // Marking a field: nothing for negative values; the anchor follows the caret.
    engine.SetCaret(9, 1);
    engine.MarkFieldRun(8, -1, 2);
    EXPECT_EQ(engine.GetRuns().size(), 2u);
    engine.MarkFieldRun(8, 12, 2);
    ExpectRuns({MakeRun(1, 3, kRunFont | kRunKerning, {{kRunFont, 4}, {kRunKerning, -2}}), FieldRun(5, 7, 2), FieldRun(8, 12, 2)});
    EXPECT_EQ(engine.AnchorChar(), 9);
}

TEST_F(Runs, ARunTablePastItsLimitIsRefused)
{
    // 2047 runs of all ten values fill 65504 bytes of run table: one more would pass 65535.
    std::vector<AttributeRun> runs;
    // A run with all ten values takes 32 bytes, so 2047 of them take 65504 and one more would make
    // 65536.
    AttributeRun full = MakeRun(0, 1, kRunValueBits);
    for (int32 slot = 0; slot < kRunValueSlots; ++slot) full.values[slot] = int16(slot);
    for (uint16 i = 0; i < 2047; ++i) {
        full.first = i;
        full.end = uint16(i + 1);
        runs.push_back(full);
    }
    // Longer than the runs, which end at 2047, so the range [2050,2052) lies in free text and
    // needs a new run.
    const std::string text(2100, 'a');
    const int32 index = AddRaw(RecordBytes(text + "\r", kParaHasRuns, runs), kParaHasRuns);
    ASSERT_EQ(engine.LoadParagraph(index), 0);
    ASSERT_EQ(ParaRunTableSize(engine.Record()), 65504);
    // A refusal has to leave each byte as it was, so the limit must be checked before the record
    // is touched.
    const Bytes before = Used();
    const int16 values[kRunValueSlots] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    engine.ApplyRunInParagraph(2050, 2052, kRunValueBits, values, false);
    EXPECT_EQ(Used(), before);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(Trimmed(alerts.recorder.Last().text), "Paragraph is too large. Please make a new one.");
    EXPECT_EQ(alerts.recorder.Last().icon, plat::AlertIcon::Error);
}

TEST_F(Runs, AttributesApplyAcrossParagraphs)
{
    for (const char* text : {"first", "second", "third"}) AddParagraph(text);
    const int16 color[] = {6};
    // The arguments are first character, first paragraph, end character and end paragraph. The
    // first paragraph is covered from 2 through its mark, [2,6), the middle one whole with its
    // mark, and the last up to 3.
    EXPECT_EQ(engine.ApplyRunAttribute(2, 0, 3, 2, kRunColor, color, false), 0);
    const auto colourRuns = [&](int32 index) {
        engine.LoadParagraph(index);
        std::vector<std::pair<int, int>> r;
        for (const AttributeRun& run : engine.GetRuns()) r.push_back({run.first, run.end});
        return r;
    };
    using Ranges = std::vector<std::pair<int, int>>;
    EXPECT_EQ(colourRuns(0), (Ranges{{2, 6}}));
    EXPECT_EQ(colourRuns(1), (Ranges{{0, 7}}));
    EXPECT_EQ(colourRuns(2), (Ranges{{0, 3}}));

    // A whole-story selection runs to the last paragraph's end; an unloadable paragraph stops it.
    AddParagraph("fourth");
    // The flag overrides the end given below, character 1 of paragraph 2: the shade runs to the
    // end of paragraph 3. Paragraph 2 then has [0,3) with colour and shade and [3,6) with shade
    // alone.
    host.storySelected = true;
    const int16 shade[] = {40};
    EXPECT_EQ(engine.ApplyRunAttribute(0, 2, 1, 2, kRunShade, shade, false), 0);
    EXPECT_EQ(colourRuns(3), (Ranges{{0, 7}}));
    EXPECT_EQ(colourRuns(2), (Ranges{{0, 3}, {3, 6}}));
    host.storySelected = false;
    // Paragraph 4 does not exist, so the walk stops there with 1. A negative start paragraph or
    // negative flags return 0, the same as success.
    EXPECT_EQ(engine.ApplyRunAttribute(0, 3, 1, 9, kRunShade, shade, false), 1);
    EXPECT_EQ(engine.ApplyRunAttribute(0, -1, 1, 9, kRunShade, shade, false), 0);
    EXPECT_EQ(engine.ApplyRunAttribute(0, 0, 1, 3, int16(-3), shade, false), 0);
}

TEST_F(Runs, RandomApplicationsAgreeWithAPerCharacterModel)
{
    // Each character's attributes as a map of bit to value; the runs, expanded character by
    // character, must say the same after every step and stay ordered and inside the paragraph.
    std::mt19937 random(25);
    // The model lets the last value win. kRunTypeStyle would not fit here, since without replace
    // it combines with the old value.
    const uint16 bits[] = {kRunVertical, kRunSmallCaps, kRunFont, kRunSize, kRunColor, kRunShade, kRunTracking, kRunBaseline};
    Start({});
    const int32 count = engine.CharCount();
    using Attributes = std::vector<std::map<uint16, int16>>;
    Attributes model(static_cast<size_t>(count));
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const int32 first = int32(random() % uint32(count));
        const int32 end = first + 1 + int32(random() % uint32(count - first));
        uint16 flags = 0;
        std::vector<int16> values;
        for (uint16 bit : bits) {
            if (random() % 3 == 0) {
                flags |= bit;
            }
        }
        if (flags == 0) flags = kRunFont;
        // Walks the slots rather than the bits array because ApplyRunInParagraph reads its values
        // in slot order.
        for (int32 slot = 0; slot < kRunValueSlots; ++slot) {
            if (flags & RunBitOfSlot(slot)) {
                values.push_back(int16(random() % 50));
                for (int32 c = first; c < end; ++c) model[size_t(c)][RunBitOfSlot(slot)] = values.back();
            }
        }
        engine.ApplyRunInParagraph(first, end, flags, values.data(), false);

        Attributes seen(static_cast<size_t>(count));
        int32 previousEnd = 0;
        for (const AttributeRun& run : engine.GetRuns()) {
            ASSERT_LT(run.first, run.end);
            ASSERT_LE(run.end, count);
            ASSERT_GE(run.first, previousEnd);
            previousEnd = run.end;
            for (int32 c = run.first; c < run.end; ++c)
                for (int32 slot = 0; slot < kRunValueSlots; ++slot)
                    if (run.flags & RunBitOfSlot(slot)) seen[size_t(c)][RunBitOfSlot(slot)] = run.values[slot];
        }
        // A map tells an attribute set to 0 from one that is absent, so a lost run is noticed even
        // when its value was 0.
        ASSERT_EQ(seen, model);
    }
}
