// The font list's geometry: the window beside its parent menu, rows on the screen's height, the
// scrolling rows, the first face shown, and the owner-drawn item's size.
#include "dialogs/FontMenu.h"

#include "document/FontArray.h"

#include <gtest/gtest.h>

namespace {

using fontlist::Layout;
using fontlist::Position;

constexpr int32 kText = 200;
constexpr int32 kFrame = 2;
// The list's width: the names, three margins, the type mark (11) and the current mark (10).
constexpr int32 kWidth = kText + 9 + 11 + 10 + kFrame;
const plat::Rect kScreen{0, 0, 1024, 768};

TEST(FontListGeometry, FewFacesFitWithoutScrolling)
{
    const plat::Rect parent{100, 50, 300, 400};
    const Layout l = Position(24, kText, {300, 120, 420, 200}, parent, kFrame, kFrame, kScreen);
    EXPECT_EQ(l.rows, 24);
    EXPECT_FALSE(l.scrolling);
    EXPECT_EQ(l.window, (plat::Rect{300, 120, 300 + kWidth, 120 + 24 * 19 + kFrame}));
    // Without arrows the first row is a face.
    EXPECT_EQ(fontlist::FirstFace(24, 24, false, 20, 12), 0);
}

TEST(FontListGeometry, ManyFacesScrollAndStopTenPixelsAboveTheScreensBottom)
{
    const plat::Rect parent{100, 50, 300, 400};
    const Layout l = Position(1000, kText, {300, 100, 420, 700}, parent, kFrame, kFrame, kScreen);
    EXPECT_TRUE(l.scrolling);
    EXPECT_EQ(l.rows, (768 - kFrame - 20) / 19);
    EXPECT_EQ(l.window.bottom, 768 - 10);
    EXPECT_EQ(l.window.Height(), l.rows * 19 + kFrame);
    // A list near the top keeps its top and fits.
    const Layout top = Position(1000, kText, {300, 0, 420, 700}, parent, kFrame, kFrame, kScreen);
    EXPECT_EQ(top.window.top, 0);
    EXPECT_LE(top.window.bottom, 768);
}

TEST(FontListGeometry, AParentAtTheRightEdgeOpensTheListToItsLeft)
{
    // The system put the popup left of a parent at the screen's right edge: the list keeps its
    // right edge and grows to the left.
    const plat::Rect parent{824, 50, 1024, 400};
    const Layout l = Position(24, kText, {700, 120, 824, 300}, parent, kFrame, kFrame, kScreen);
    EXPECT_EQ(l.window.right, 824);
    EXPECT_EQ(l.window.left, 824 - kWidth);
    // On the right of its parent it keeps its left edge.
    const Layout right = Position(24, kText, {300, 120, 420, 300}, {100, 50, 300, 400}, kFrame, kFrame, kScreen);
    EXPECT_EQ(right.window.left, 300);
}

TEST(FontListGeometry, TheCurrentFaceLandsOnThePointersRow)
{
    struct Case {
        int32 count, rows;
        bool scrolling;
        int32 current, pointerRow, first;
    };
    const Case cases[] = {
        {1000, 39, true, 500, 19, 482}, // row 19 shows face first + 18
        {1000, 39, true, 3, 19, 0},     // would start before the list
        {1000, 39, true, 999, 19, 963}, // held so the last face is on the last face row
        {1000, 39, true, -3, 19, 0},    // no current face
        {1000, 39, true, 1000, 19, 0},  // stale index
        {10, 10, false, 9, 5, 0},
    };
    for (const Case& c : cases) {
        const int32 first = fontlist::FirstFace(c.count, c.rows, c.scrolling, c.current, c.pointerRow);
        EXPECT_EQ(first, c.first) << c.count << " " << c.current;
        if (c.current == 500) { EXPECT_EQ(first + c.pointerRow - 1, c.current); }
    }
}

TEST(FontListGeometry, ItemSizeCoversTheRowsTheScreenHolds)
{
    int32 w = 0, h = 0;
    fontlist::ItemSize(24, kText, 768, w, h);
    EXPECT_EQ(w, kText + 18);
    EXPECT_EQ(h, 24 * 19 + 3);
    fontlist::ItemSize(1000, kText, 768, w, h);
    EXPECT_EQ(h, 19 * ((768 - 23) / 19) + 3);
}

TEST(FontListGeometry, TextWidthIsTwiceTheWidestName)
{
    CFontArray faces;
    faces.AddFace("Aa", 0x22, 2048, kFontTypeTrueType, true);
    const int32 narrow = fontlist::MeasureTextWidth(faces);
    faces.AddFace("Aa Much Longer Face", 0x22, 2048, kFontTypeTrueType, true);
    const int32 wide = fontlist::MeasureTextWidth(faces);
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(wide % 2, 0);
}

} // namespace

namespace {

TEST(FontMenu, BuildsIntoTheTextContextMenusFontItem)
{
    auto menu = FwMenu::Load(536);
    ASSERT_TRUE(menu);
    FwMenu* text = menu->SubMenu(0);
    ASSERT_NE(text, nullptr);
    const int pos = text->FindItemPosition(fontlist::kFontItem);
    ASSERT_GE(pos, 0);
    CFontArray faces;
    for (const char* name : {"Alpha", "Beta", "Gamma"}) faces.AddFace(name, 0x22, 2048, kFontTypeTrueType, true);
    CStdFontMenu font;
    EXPECT_FALSE(font.Built());
    EXPECT_EQ(font.ItemWidth(), 100);
    EXPECT_EQ(font.ItemHeight(), 19);
    ASSERT_TRUE(font.BuildInto(*menu, fontlist::kFontItem, fontlist::kFontMenuCommand, &faces));
    EXPECT_TRUE(font.Built());
    EXPECT_EQ(text->SubMenu(pos), &font);
    EXPECT_EQ(text->TextAt(pos), "Font");
    EXPECT_EQ(font.ParentMenu(), text);
    EXPECT_EQ(font.ItemPosition(), pos);
    ASSERT_EQ(font.Count(), 1);
    EXPECT_EQ(font.ItemId(0), fontlist::kFontMenuCommand);
    EXPECT_TRUE(font.IsOwnerDrawAt(0));
    // The item is the whole list: three rows.
    FwMeasureItemInfo info;
    font.MeasureItem(info);
    EXPECT_EQ(info.itemHeight, 3 * 19 + 3);
    EXPECT_EQ(info.itemWidth, fontlist::MeasureTextWidth(faces) + 18);
    // A second build replaces the item.
    font.Build(fontlist::kFontMenuCommand, text, pos, &faces);
    EXPECT_EQ(font.Count(), 1);
    // Without the item there is nothing to build into.
    CStdFontMenu other;
    EXPECT_FALSE(other.BuildInto(*menu));
}

} // namespace
