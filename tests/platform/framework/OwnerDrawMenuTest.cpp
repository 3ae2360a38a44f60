/*
 * Checks menu items whose size and pixels come from an owner object instead of the Qt style. Each
 * item is appended with an owner and a data number; the owner is asked for its size and later told
 * to draw, and the tests compare the recorded calls with the pixels grabbed from the menu. The
 * data number sets both height and grey, so an item that is mixed up with another shows at once.
 * Clicks and keys are sent straight to the QMenu, and the resulting commands arrive at the menu's
 * host.
 */
#include "platform/Dc.h"
#include "platform/SysColors.h"
#include "platform/framework/FwMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Paints item data n as a solid grey of n * 40, framed in red while highlighted.
struct Owner : FwMenuItemOwner {
    void MeasureItem(FwMeasureItemInfo& info) override
    {
        info.itemWidth = 60;
        // Data 1, 2 and 3 give heights of 21, 22 and 23, so each item can be recognised by its
        // height.
        info.itemHeight = 20 + int32(info.itemData);
        measured.push_back(info.itemId);
    }
    // Leaves the leftmost 10 pixels alone, so a test can see what the menu itself painted there.
    // The inside is filled only for a whole draw; for a change of highlight just the frame is
    // drawn, and the grey seen inside must come from the earlier painting.
    void DrawItem(const FwDrawItemInfo& info) override
    {
        draws.push_back(info);
        plat::Dc& dc = *info.dc;
        // Data 2 gives 80. The value has to stay at 6 or below, because 7 * 40 = 280 no longer
        // fits in eight bits.
        const uint8 g = uint8(info.itemData * 40);
        if (info.itemAction == ODA_DRAWENTIRE) {
            plat::Rect inner{info.rect.left + 10, info.rect.top, info.rect.right, info.rect.bottom};
            const plat::HBrush b = dc.CreateSolidBrush(plat::Rgb(g, g, g));
            dc.FillRect(inner, b);
            plat::DeleteObject(b);
        }
        // Without the highlight the frame takes the item's own grey, which covers a red frame left
        // by an earlier draw.
        const plat::HBrush frame = dc.CreateSolidBrush((info.itemState & ODS_SELECTED) ? plat::Rgb(255, 0, 0) : plat::Rgb(g, g, g));
        dc.FrameRect({info.rect.left + 10, info.rect.top, info.rect.right, info.rect.bottom}, frame);
        plat::DeleteObject(frame);
    }
    std::vector<uint32> measured;
    std::vector<FwDrawItemInfo> draws;
};

struct Host : FwMenuHost {
    void OnMenuCommand(uint32 id) override { ids.push_back(id); }
    void OnInitMenuPopup(FwMenu&) override {}
    std::vector<uint32> ids;
};

// Runs the pending events first, so that a menu just opened or highlighted has settled. The fixed
// 32-bit format makes single pixels comparable.
QImage Shot(QMenu* q)
{
    QCoreApplication::processEvents();
    return q->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

plat::ColorRef At(const QImage& image, QPoint p) { return plat::FromQRgb(image.pixel(p)); }

// Moves to the point before pressing, as a real mouse would, so the menu can make the item there
// its active one. sendEvent delivers at once, so the events may live on the stack.
void Click(QMenu* q, QPoint p)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), q->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(q, &move);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), q->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(q, &press);
    // The button list holds what is still down after the event, so it is empty for the release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), q->mapToGlobal(QPointF(p)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(q, &release);
}

void Key(QMenu* q, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(q, &press);
}

} // namespace

TEST(FwMenuOwnerDraw, ItemsAreSizedAndPaintedByTheirOwner)
{
    Owner owner;
    FwMenu menu;
    // Ids run from 33089 to 33091 with data 1 to 3, so position 1 is id 33090 with data 2.
    for (uint32 i = 0; i < 3; ++i) menu.AppendOwnerDrawItem(33089 + i, i + 1, &owner);
    EXPECT_TRUE(menu.IsOwnerDrawAt(1));
    EXPECT_EQ(menu.ItemDataAt(2), 3u);
    menu.CheckAt(2, true);
    menu.EnableAt(0, false);
    QMenu* q = menu.QtMenu();
    q->popup(QPoint(50, 50));
    const QImage shot = Shot(q);
    const QList<QAction*> actions = q->actions();
    ASSERT_EQ(actions.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(q->actionGeometry(actions[i]).height(), 21 + i) << i;
    EXPECT_EQ(q->actionGeometry(actions[0]).width(), 60);

    ASSERT_EQ(owner.draws.size(), 3u);
    EXPECT_EQ(owner.draws[0].itemState, ODS_GRAYED | ODS_DISABLED);
    EXPECT_EQ(owner.draws[2].itemState, ODS_CHECKED);
    EXPECT_EQ(owner.draws[1].itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(owner.draws[1].itemId, 33090u);
    // The rectangle starts at (0, 0), not at the item's place in the menu: 60 wide and 20 + 2 = 22
    // high for the second item.
    EXPECT_EQ(owner.draws[1].rect, (plat::Rect{0, 0, 60, 22}));
    const QRect second = q->actionGeometry(actions[1]);
    // x = 30 lies in the fill, which starts at 10, and shows 2 * 40 = 80; x = 3 lies in the strip
    // the owner leaves alone.
    EXPECT_EQ(At(shot, second.topLeft() + QPoint(30, 10)), plat::Rgb(80, 80, 80));
    EXPECT_EQ(At(shot, second.topLeft() + QPoint(3, 10)), plat::GetSysColor(plat::COLOR_MENU))
        << "what the owner leaves keeps the menu colour";

    // Highlighting the item draws only the change, on what the item showed.
    owner.draws.clear();
    q->setActiveAction(actions[1]);
    const QImage lit = Shot(q);
    ASSERT_FALSE(owner.draws.empty());
    // Only the last draw is looked at, so other draws before it do not matter.
    EXPECT_EQ(owner.draws.back().itemAction, ODA_SELECT);
    EXPECT_EQ(owner.draws.back().itemState, ODS_SELECTED);
    // (10, 0) is the top left corner of the frame. The grey at (30, 10) was not painted by this
    // draw and must have been kept.
    EXPECT_EQ(At(lit, second.topLeft() + QPoint(10, 0)), plat::Rgb(255, 0, 0));
    EXPECT_EQ(At(lit, second.topLeft() + QPoint(30, 10)), plat::Rgb(80, 80, 80));
    q->hide();

    // Opening again draws every item whole.
    owner.draws.clear();
    q->popup(QPoint(50, 50));
    Shot(q);
    ASSERT_EQ(owner.draws.size(), 3u);
    for (const FwDrawItemInfo& d : owner.draws) EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
    q->hide();
}

TEST(FwMenuOwnerDraw, ChosenByClickOrByKeysRoutesTheCommand)
{
    Owner owner;
    Host host;
    FwMenu menu;
    menu.SetHost(&host);
    // All three carry data 0 and look the same; only their ids tell which was chosen.
    for (uint32 i = 0; i < 3; ++i) menu.AppendOwnerDrawItem(35100 + i, 0, &owner);
    QMenu* q = menu.QtMenu();
    q->popup(QPoint(50, 50));
    Shot(q);
    Click(q, q->actionGeometry(q->actions()[2]).center());
    // Lets anything the choice has queued run before the command and the closed menu are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.ids, std::vector<uint32>{35102});
    EXPECT_FALSE(q->isVisible()) << "choosing closes the menu";

    q->popup(QPoint(50, 50));
    Shot(q);
    // No item is active after opening, so the first Down goes to item 0 and the second to item 1,
    // which is 35101.
    Key(q, Qt::Key_Down);
    Key(q, Qt::Key_Down);
    Key(q, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.ids, (std::vector<uint32>{35102, 35101}));
}
