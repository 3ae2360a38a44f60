/*
 * Checks the pixel arithmetic of a scrolling grid of thumbnails and the rules for what it lists. A
 * client width gives the columns, the columns and the number of pictures give the rows and a
 * content height, and that height with the client's gives the scroll range that bounds each move.
 * Cells come from an index, and hit testing reverses that mapping. No test depends on another
 * having run.
 */
#include "dialogs/PictureGrid.h"

#include <gtest/gtest.h>

#include <string>

// A column takes 122 pixels after a 10-pixel margin, so (500 - 10) / 122 gives 4. Thirteen
// pictures round up to 4 rows, and 4 * 115 + 15 makes 475.
TEST(PictureGrid, ThirteenPicturesInFiveHundredPixels)
{
    const int32 columns = GridColumns(500);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(GridRows(13, columns), 4);
    EXPECT_EQ(GridContentHeight(GridRows(13, columns)), 475);
    EXPECT_EQ(GridRows(0, columns), 0);
    EXPECT_EQ(GridRows(12, columns), 3);
}

// The count rises only when another full 122 fits: 253 - 10 = 243 gives one column, 254 - 10 = 244
// gives two. Zero and negative widths still give 1.
TEST(PictureGrid, ColumnRuleBoundaries)
{
    struct Case {
        int32 width, columns;
    } cases[] = {{0, 1}, {1, 1}, {-50, 1}, {131, 1}, {132, 1}, {253, 1}, {254, 2}, {375, 2}, {376, 3}, {122 * 7 + 10, 7}, {122 * 7 + 9, 6}};
    for (const Case& c : cases) EXPECT_EQ(GridColumns(c.width), c.columns) << c.width;
}

TEST(PictureGrid, CellsAreasStripsAndFrames)
{
    // Index 5 is row 1, column 1: left 10 + 122, top 15 + 115. The cell splits at y 218 into 88
    // rows of picture and 12 of name. The frame reaches out 2 pixels at left and top, 3 at right
    // and bottom.
    const plat::Rect cell = ThumbCell(5, 4); // second row, second column
    EXPECT_EQ(cell, (plat::Rect{132, 130, 244, 230}));
    EXPECT_EQ(ThumbPictureArea(cell), (plat::Rect{132, 130, 244, 218}));
    EXPECT_EQ(ThumbNameStrip(cell), (plat::Rect{132, 218, 244, 230}));
    EXPECT_EQ(SelectionFrameRect(cell), (plat::Rect{130, 128, 247, 233}));
    EXPECT_EQ(ThumbPictureArea(ThumbCell(0, 4)).GetSize(), (plat::Size{112, 88}));
}

// Right and bottom edges are exclusive: x 121 is the last of column 0, 122 to 131 is gap. Point
// (260, 200) lies in cell 6, which six pictures leave unfilled.
TEST(PictureGrid, HitTestFindsCellsOnlyInsideThem)
{
    // 6 pictures in 4 columns: the second row holds two.
    struct Case {
        plat::Point p;
        int32 index;
    } cases[] = {
        {{10, 15}, 0},   {{121, 114}, 0}, {{122, 50}, -1}, {{131, 50}, -1}, {{132, 50}, 1}, {{50, 115}, -1},
        {{50, 129}, -1}, {{50, 130}, 4},  {{140, 200}, 5}, {{260, 200}, -1}, {{5, 5}, -1},  {{500, 50}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ThumbAt(c.p, 6, 4), c.index) << c.p.x << "," << c.p.y;
    EXPECT_EQ(ThumbAt({20, 20}, 0, 4), -1);
}

TEST(PictureGrid, ScrollRangeAndMoves)
{
    // 475 pixels of content in a 300-pixel client: maximum 290, page 115, last reachable 176.
    const GridScrollRange range = ScrollRangeFor(475, 300);
    EXPECT_EQ(range.maximum, 290);
    EXPECT_EQ(range.page, 115);
    EXPECT_EQ(range.LastPosition(), 176);
    using A = GridScrollAction;
    // Line and page actions both move 115 and are then clamped: 115 + 115 = 230 becomes 176.
    // Bottom goes to 290 - 115 = 175, one short of LastPosition.
    struct Case {
        A action;
        int32 from, thumb, to;
    } cases[] = {
        {A::LineDown, 0, 0, 115}, {A::LineDown, 115, 0, 176}, {A::PageDown, 176, 0, 176}, {A::PageDown, 30, 0, 145},
        {A::LineUp, 176, 0, 61},  {A::PageUp, 61, 0, 0},      {A::LineUp, 115, 0, 0},     {A::PageUp, 116, 0, 1},
        {A::Top, 100, 0, 0},      {A::Bottom, 0, 0, 175},     {A::Thumb, 0, 42, 42},      {A::Thumb, 0, 500, 176},
        {A::Thumb, 50, -5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollPositionAfter(c.action, c.from, range, c.thumb), c.to) << int(c.action) << " from " << c.from;
    EXPECT_EQ(ClampScrollPosition(400, range), 176);
}

TEST(PictureGrid, ContentThatFitsHasNoRange)
{
    for (int32 client : {475, 600}) {
        const GridScrollRange range = ScrollRangeFor(475, client);
        EXPECT_FALSE(range.HasRange());
        EXPECT_EQ(range.LastPosition(), 0);
        for (GridScrollAction a : {GridScrollAction::LineDown, GridScrollAction::Bottom, GridScrollAction::Thumb})
            EXPECT_EQ(ScrollPositionAfter(a, 0, range, 80), 0);
    }
    EXPECT_TRUE(ScrollRangeFor(476, 475).HasRange());
}

TEST(PictureGrid, FitKeepsEveryPictureInsideItsArea)
{
    // For 100 x 95 the full width needs more than 88 rows, so the height becomes 88 and the width
    // 88 * 100 / 95 = 92, centred from x 10. A zero side gives the empty rectangle.
    const plat::Rect area{0, 0, 112, 88};
    struct Case {
        int32 w, h;
        plat::Rect fit;
    } cases[] = {
        {50, 50, {0, 0, 112, 88}},       // square: the whole area
        {200, 100, {0, 16, 112, 72}},    // twice as wide: 56 high, centred vertically
        {100, 95, {10, 0, 102, 88}},     // nearly square: would be 107 high, scaled down instead
        {50, 100, {34, 0, 78, 88}},      // tall: 44 wide, centred horizontally
        {4000, 3000, {0, 2, 112, 86}},   // a photograph: 84 high, centred
        {0, 10, {}},
        {10, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitPictureInArea(c.w, c.h, area), c.fit) << c.w << "x" << c.h;
    }
    // Every shape stays inside, at any offset of the area.
    const plat::Rect moved{132, 130, 244, 218};
    // The sweep includes slivers such as 1 x 298, whose scaled width is below one pixel but must
    // still come out non-empty.
    for (int32 w = 1; w < 300; w += 7)
        for (int32 h = 1; h < 300; h += 11) {
            const plat::Rect fit = FitPictureInArea(w, h, moved);
            EXPECT_EQ(plat::Rect::Intersect(fit, moved), fit) << w << "x" << h;
            EXPECT_FALSE(fit.IsEmpty());
        }
}

TEST(PictureGrid, ExtensionRuleIsTheLastFourCharactersLowerCased)
{
    struct Case {
        const char* name;
        bool picture;
    } cases[] = {
        {"photo.JPG", true},  {"photo.jpeg", false}, {"scan.fxs", false}, {"art.wpg", false}, {"a.tif", true},
        {"a.tiff", false},    {"logo.EMF", true},    {"logo.wmf", true},  {"x.Pcx", true},     {"bmp", false},
        {"photo.jpg.txt", false}, {"\xC9T\xC9.GIF", true}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPictureFileName(c.name), c.picture) << c.name;
    // Every shown row of the table is recognised, the two hidden ones are not.
    for (int32 i = 0; i < kPictureFormatCount; ++i)
        EXPECT_EQ(IsPictureFileName(std::string("x") + (kPictureFormats[i].pattern + 1)), i < kShownPictureFormatCount)
            << kPictureFormats[i].pattern;
}

// Path and type can each rule a volume out: "/dev/shm" fails even as ext4, while "/devices"
// passes, so a folder name must match whole and not as a bare prefix.
TEST(PictureGrid, OnlyRealVolumesAreDrives)
{
    struct Case {
        const char* root;
        const char* type;
        bool shown;
    } cases[] = {
        {"/", "ext4", false}, // listed on its own
        {"/media/user/USB", "vfat", true},
        {"/run/media/user/disk", "ext4", true},
        {"/home", "btrfs", true},
        {"/proc", "proc", false},
        {"/proc/sys/fs/binfmt_misc", "binfmt_misc", false},
        {"/sys/fs/cgroup", "cgroup2", false},
        {"/dev/shm", "ext4", false},
        {"/run/user/1000", "tmpfs", false},
        {"/devices", "ext4", true},
        {"/snap/core/1", "squashfs", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsBrowsableVolume(c.root, c.type), c.shown) << c.root;
}
