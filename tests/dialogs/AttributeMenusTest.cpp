/*
 * Draws single items of two owner-drawn menus into 60 x 20 images in memory and checks their
 * pixels; a third menu, of database fields, is checked by its ids and texts. DrawOne is the common
 * path: it fills a draw-item record by hand and calls the menu's own DrawItem, so nothing has to
 * pop up on screen. The line styles are compared with a reference made by the line renderer
 * itself. Field names are state shared outside the menu, so the last test resets them before and
 * after its work.
 */
#include "dialogs/AttributeMenus.h"

#include "database/DatabaseFieldTable.h"
#include "platform/Dc.h"
#include "platform/SysColors.h"
#include "support/FrameGeometry.h"
#include "support/LineRender.h"

#include <QImage>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Qt's pixel value is converted first, so that it compares directly with the system colours and
// the plat constants.
plat::ColorRef Px(const QImage& image, int x, int y) { return plat::FromQRgb(image.pixel(x, y)); }

// Draws one item of a menu on a 60 x 20 image that starts in the menu colour.
QImage DrawOne(FwMenuItemOwner& owner, uint32 id, uint32 state, QImage image = {})
{
    // Callers pass an image in a colour the items do not paint, such as green, to see which pixels
    // were left alone.
    if (image.isNull()) {
        image = QImage(60, 20, QImage::Format_RGB32);
        image.fill(plat::ToQRgb(plat::GetSysColor(plat::COLOR_MENU)));
    }
    plat::Dc dc(&image);
    FwDrawItemInfo info;
    info.dc = &dc;
    info.rect = {0, 0, 60, 20};
    info.itemId = id;
    info.itemState = state;
    owner.DrawItem(info);
    return image;
}

// A strip of two 50 x 20 pictures on white: a black column at x 20 in the first, x 30 in the
// second.
plat::HBitmap TwoPictureStrip()
{
    // The pictures are stacked, so the second one begins at row 20 and its column is drawn at y +
    // 20.
    QImage strip(50, 40, QImage::Format_RGB32);
    strip.fill(Qt::white);
    for (int y = 0; y < 20; ++y) {
        strip.setPixel(20, y, 0xFF000000);
        strip.setPixel(30, y + 20, 0xFF000000);
    }
    return plat::CreateBitmapFromImage(strip);
}

} // namespace

TEST(CapsMenu, SlicesAreCopiedOnTheMenuAndTheHighlightColours)
{
    const plat::ColorRef menu = plat::GetSysColor(plat::COLOR_MENU);
    const plat::ColorRef highlight = plat::GetSysColor(plat::COLOR_HIGHLIGHT);
    ASSERT_NE(menu, highlight);
    CCapsMenu caps;
    ASSERT_TRUE(caps.Build(TwoPictureStrip(), 2, 50, 20, 507, 33314, 33315, true));
    EXPECT_EQ(caps.Count(), 2);
    EXPECT_EQ(caps.ItemId(1), 33315u);
    EXPECT_EQ(caps.ItemDataAt(1), 0u);

    // Plain: SRCAND keeps the dark lines dark and turns white into the menu colour.
    QImage plain = DrawOne(caps, 33315, 0);
    // The picture begins at x 10, right of the check column, so its column 30 lands at 40; at 30
    // the first picture would have been black.
    EXPECT_EQ(Px(plain, 10 + 30, 5), plat::kBlack);
    EXPECT_EQ(Px(plain, 10 + 20, 5), menu) << "the second slice, not the first";
    EXPECT_EQ(Px(plain, 3, 5), menu);

    // Highlighted: MERGEPAINT shows the lines light on the highlight; the check column stays.
    QImage lit(60, 20, QImage::Format_RGB32);
    lit.fill(Qt::green);
    lit = DrawOne(caps, 33315, ODS_SELECTED, lit);
    // MERGEPAINT ors the inverted picture onto the background: black turns white, and white,
    // inverted to 0, keeps the highlight.
    EXPECT_EQ(Px(lit, 10 + 30, 5), plat::kWhite);
    EXPECT_EQ(Px(lit, 10 + 20, 5), highlight);
    EXPECT_EQ(Px(lit, 3, 5), plat::Rgb(0, 255, 0));

    // Grayed: a checker of the menu colour over white; checked: the check mark in the column.
    QImage grayed = DrawOne(caps, 33314, ODS_GRAYED);
    // Columns 44 and 45 are picture columns 34 and 35, clear of the black line; neighbours differ
    // and diagonal pixels match, as a checker must.
    EXPECT_NE(Px(grayed, 44, 5), Px(grayed, 45, 5));
    EXPECT_EQ(Px(grayed, 44, 5), Px(grayed, 45, 6));
    QImage checked = DrawOne(caps, 33314, ODS_CHECKED);
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) black += Px(checked, x, y) == plat::kBlack;
    EXPECT_GT(black, 5);

    // Ids outside the range draw nothing.
    QImage none(60, 20, QImage::Format_RGB32);
    none.fill(Qt::green);
    none = DrawOne(caps, 33316, ODS_SELECTED, none);
    EXPECT_EQ(Px(none, 30, 10), plat::Rgb(0, 255, 0));
}

TEST(CapsMenu, LineEndStripsLoadFromTheResources)
{
    for (uint32 id : {26020u, 179u}) {
        CCapsMenu caps;
        ASSERT_TRUE(caps.BuildFromResource(id, 7, 25, 20, 507, 33314, 33320, true));
        EXPECT_EQ(caps.Count(), 7);
        // Every one of the seven pictures draws something of its own.
        std::set<std::string> pictures;
        for (uint32 i = 0; i < 7; ++i) {
            QImage img = DrawOne(caps, 33314 + i, 0);
            // The raw pixel bytes serve as the key, so seven entries mean that no two pictures are
            // alike.
            pictures.insert(std::string(reinterpret_cast<const char*>(img.constBits()), size_t(img.sizeInBytes())));
            // Row 10 is the middle of the 20; more than half of the 24 columns counted must be
            // black, which leaves room for the end shapes.
            int black = 0;
            for (int x = 10; x < 34; ++x) black += Px(img, x, 10) == plat::kBlack;
            EXPECT_GT(black, 12) << "the line runs across picture " << i;
        }
        EXPECT_EQ(pictures.size(), 7u) << id;
    }
}

TEST(LineStyleMenu, ItemsShowTheNineStylesInOrder)
{
    CLineStyleMenu styles;
    ASSERT_TRUE(styles.Build(9, 60, 20, 507, 33321, 33329, false));
    ASSERT_EQ(styles.Count(), 9);
    EXPECT_EQ(styles.ItemId(8), 33329u);
    std::set<std::string> seen;
    for (int n = 1; n <= 9; ++n) {
        const QImage item = DrawOne(styles, 33320 + uint32(n), 0);
        // The reference: style n drawn black, 10 wide, across the middle from 10 to 57.
        QImage expect(60, 20, QImage::Format_RGB32);
        expect.fill(plat::ToQRgb(plat::GetSysColor(plat::COLOR_MENU)));
        {
            plat::Dc dc(&expect);
            const plat::HBrush black = dc.CreateSolidBrush(plat::kBlack);
            const plat::HBrush oldBrush = dc.SelectObject(black);
            const plat::HPen pen = dc.CreatePen(plat::PS_SOLID, 1, plat::kBlack);
            const plat::HPen oldPen = dc.SelectObject(pen);
            LineEnds line;
            line.x1 = 10;
            line.y1 = 10;
            line.x2 = 57;
            line.y2 = 10;
            line.lineWidth = 10;
            line.lineStyle = int16(n);
            DrawStyledLine(dc, line, false);
            // Selecting the old brush returns the black one, which may be deleted once it is no
            // longer selected; the pen goes the same way.
            plat::DeleteObject(dc.SelectObject(oldBrush));
            plat::DeleteObject(dc.SelectObject(oldPen));
        }
        EXPECT_EQ(item, expect) << "style " << n;
        seen.insert(std::string(reinterpret_cast<const char*>(item.constBits()), size_t(item.sizeInBytes())));
    }
    EXPECT_EQ(seen.size(), 9u) << "nine different lines";

    const QImage lit = DrawOne(styles, 33321, ODS_SELECTED);
    EXPECT_EQ(Px(lit, 30, 10), plat::kWhite);
    EXPECT_EQ(Px(lit, 30, 1), plat::GetSysColor(plat::COLOR_HIGHLIGHT));
    EXPECT_EQ(Px(lit, 3, 10), plat::GetSysColor(plat::COLOR_MENU)) << "the check column is left alone";
}

TEST(DBMenu, FieldsOfAListByPositionAndRenaming)
{
    ApplyUserFieldNames(nullptr);
    CDBMenu menu;
    menu.Build(35200, 3);
    EXPECT_EQ(menu.List(), 3);
    const int32 n = CountFieldsInList(3);
    ASSERT_GT(n, 0);
    EXPECT_EQ(menu.Count(), n);
    for (int k = 0; k < menu.Count(); ++k) {
        const uint32 id = menu.ItemId(k);
        std::string name;
        // The id, not k, gives the list position, so the texts agree in whatever order the items
        // stand; id offsets count from 0 and list positions from 1.
        GetFieldDisplayName(GetFieldIdInList(int32(id - 35200) + 1, 3), name, true, false);
        EXPECT_EQ(menu.TextAt(k), name);
    }
    const int32 p = GetFieldListPosition(kFieldUserField2, 3);
    ASSERT_GT(p, 0);
    const int pos = menu.FindItemPosition(35200 + uint32(p - 1));
    ASSERT_GE(pos, 0);
    EXPECT_EQ(menu.TextAt(pos), "UserField2");

    SetFieldName(kFieldUserField2, "Birthday");
    EXPECT_EQ(menu.TextAt(pos), "UserField2") << "until the menu is told";
    // The menu keeps the texts it was built with; RenameItems takes up the new name and leaves the
    // item's id and position as they were.
    menu.RenameItems();
    EXPECT_EQ(menu.TextAt(pos), "Birthday");
    EXPECT_EQ(menu.ItemId(pos), 35200 + uint32(p - 1));
    ApplyUserFieldNames(nullptr);
}
