// Page numbers and inline database fields rewritten when a paragraph is laid out.
#include "database/CurrentRecordValues.h"
#include "database/DatabaseFieldTable.h"
#include "database/ReturnAddress.h"
#include "tests/text/StoryTestKit.h"

namespace pmltest {
namespace {

// Lays out one paragraph in one active box and compares its text and runs after the engine has
// refreshed the inline characters. The box lies inside the page rectangle that Refresh() gives the
// host, so the host's page list decides which number the box shows; with an empty list the box is
// on no page. PageParagraph() must come before Refresh(), which reloads paragraph 0. The field
// test skips both helpers and switches the box's own flags instead.
class InlineRefreshTest : public StoryTest {
protected:
    void SetUp() override
    {
        StoryTest::SetUp();
        box = host.AddBox({0, 0, 300, 100});
        box->bounds = {10, 10, 200, 100};
        host.active = box;
        engine.SetActiveBox(box);
    }

    // A paragraph "Page <number> x" with a page-number run of the style on the number's first
    // character (position 5), refreshed for the page number given (-1: the pasteboard).
    std::string Refresh(int32 page)
    {
        // Both lists are rebuilt on each call, so a test can move the same paragraph from page to
        // page.
        host.pages.clear();
        host.pageNumbers.clear();
        if (page >= 0) {
            host.pages.push_back({0, 0, 500, 500});
            host.pageNumbers.push_back(page);
        }
        engine.LoadParagraph(0);
        engine.RefreshInlineCharacters(0);
        return TextOf(0);
    }

    void PageParagraph(const std::string& text, int16 style)
    {
        AddParagraph(text);
        const int16 v = style;
        // "Page " takes positions 0 to 4, so the run 5 to 6 covers the number's first character,
        // however many digits follow.
        engine.ApplyRunInParagraph(5, 6, kRunPageNumber, &v, true);
    }

    FakeTextBox* box = nullptr;
};

TEST_F(InlineRefreshTest, PageNumbersFollowTheirPage)
{
    PageParagraph("Page 9 x", 1);
    EXPECT_EQ(Refresh(-1), "Page - x\r");
    EXPECT_EQ(Refresh(9), "Page 9 x\r");
    // The first character carries bold too: the inserted digit takes it, not the page run.
    const int16 bold = int16(kTypeStyleAdd | 1);
    engine.ApplyRunInParagraph(5, 6, kRunTypeStyle, &bold, false);
    // "10" needs one character more than "9": the page run keeps 5 to 6 and the new "0" gets a run
    // of its own at 6 to 7.
    EXPECT_EQ(Refresh(10), "Page 10 x\r");
    std::vector<AttributeRun> runs = engine.GetRuns();
    ASSERT_EQ(runs.size(), 2u) << Describe(runs);
    EXPECT_TRUE(runs[0].Has(kRunPageNumber));
    EXPECT_EQ(runs[0].end, 6);
    EXPECT_EQ(runs[1].first, 6);
    EXPECT_EQ(runs[1].end, 7);
    EXPECT_EQ(runs[1].flags, kRunTypeStyle);
    EXPECT_EQ(runs[1].Value(kRunTypeStyle) & 7, 1);
    // Going back to one digit removes the "0" together with its bold run.
    EXPECT_EQ(Refresh(9), "Page 9 x\r");
    runs = engine.GetRuns();
    ASSERT_EQ(runs.size(), 1u) << Describe(runs);
    EXPECT_EQ(runs[0].end, 6);
}

TEST_F(InlineRefreshTest, NumberingStylesAndLettersTypedAfterTheNumber)
{
    // Style 4 counts on in letters after Z: 28 is 26 + 2, hence "AB". In "9abc" the letters up to
    // the blank are replaced along with the digit.
    struct Case {
        const char* text;
        int16 style;
        int32 page;
        const char* expected;
    } const cases[] = {
        {"Page 1 x", 3, 4, "Page iv x\r"},
        {"Page 1 x", 2, 14, "Page XIV x\r"},
        {"Page 1 x", 4, 28, "Page AB x\r"},
        {"Page 1 x", 5, 3, "Page c x\r"},
        {"Page 9abc x", 1, 12, "Page 12 x\r"},
        {"Page 1", 1, 123, "Page 123\r"},
        {"Page 7 x", 2, 6000, "Page 7 x\r"}, // no Roman numeral: the number stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Empties the story so that the next case's text is paragraph 0 again, the one Refresh()
        // loads.
        engine.DeleteAll();
        PageParagraph(c.text, c.style);
        EXPECT_EQ(Refresh(c.page), c.expected);
    }
}

TEST_F(InlineRefreshTest, SwitchOffOrNoBoxLeavesTheNumber)
{
    PageParagraph("Page 9 x", 1);
    engine.SetPageNumberRefresh(false);
    EXPECT_EQ(Refresh(12), "Page 9 x\r");
    // Switched on again, so that the missing box is the sole reason the number stays.
    engine.SetPageNumberRefresh(true);
    engine.SetActiveBox(nullptr);
    EXPECT_EQ(Refresh(12), "Page 9 x\r");
}

TEST_F(InlineRefreshTest, FieldsShowTheRecordInCellModeAndTheirNameOtherwise)
{
    std::string saved;
    // The value lives outside the engine and outlasts the test, so it is read here and written
    // back at the end.
    GetOrSetReturnAddressText(kFieldLastName, false, saved);
    std::string value = "Smith";
    GetOrSetReturnAddressText(kFieldLastName, true, value);

    AddParagraph("Dear XX, hello");
    // The two characters "XX" at position 5 stand in for the field until the first refresh.
    engine.MarkFieldRun(5, int16(kFieldLastName), 2);
    std::string name;
    GetFieldDisplayName(kFieldLastName, name, true, true);
    engine.RefreshInlineCharacters(0);
    EXPECT_EQ(TextOf(0), "Dear " + name + ", hello\r");
    EXPECT_EQ(engine.GetRuns().at(0).fieldLength, int16(name.size()));

    box->cellMode = true;
    engine.RefreshInlineCharacters(0);
    EXPECT_EQ(TextOf(0), "Dear Smith, hello\r");
    EXPECT_EQ(engine.GetRuns().at(0).fieldLength, 5);

    // An empty value shows one blank.
    value.clear();
    GetOrSetReturnAddressText(kFieldLastName, true, value);
    engine.RefreshInlineCharacters(0);
    EXPECT_EQ(TextOf(0), "Dear  , hello\r");
    // The blank keeps the field at length 1, so it still has a character to carry its run.
    EXPECT_EQ(engine.GetRuns().at(0).fieldLength, 1);
    box->cellMode = false;
    // With cell mode off, showsData alone is enough to show the record's value.
    box->showsData = true;
    GetOrSetReturnAddressText(kFieldLastName, true, saved);
    value = "Jones";
    GetOrSetReturnAddressText(kFieldLastName, true, value);
    engine.RefreshInlineCharacters(0);
    EXPECT_EQ(TextOf(0), "Dear Jones, hello\r");
    GetOrSetReturnAddressText(kFieldLastName, true, saved);
}

} // namespace
} // namespace pmltest
