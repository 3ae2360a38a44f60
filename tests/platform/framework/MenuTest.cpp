/*
 * Checks menus and accelerator tables parsed from text, and how a menu tree stays in step with the
 * Qt menus that show it. Parsing yields a tree of FwMenu nodes; QtMenu gives the QMenu of a node,
 * whose actions follow later changes to that node. Commands and opening notices climb from the
 * submenu that was used to the host set on the top menu. A popup attached with ModifyToPopup still
 * belongs to whoever made it, so either side may be destroyed first.
 */
#include "platform/framework/FwAccel.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwModal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// Positions count separators: in Edit, Undo is 0, the separator 1 and the fields item 2. In this
// raw string \t is a backslash and a letter; the parser turns it into the tab that the test
// compares with.
const char* kTable = R"(# a small menu bar
popup "&Edit"
  item 57643 "&Undo\tCtrl+Z"
  separator
  item 32844 "Create User Fields..."
end
popup "&Text"
  item 33088 "Color"
  item 33442 "Font"
end
popup "&Help"
  item 57664 "&About Labels..."
end
)";

} // namespace

TEST(FwMenu, ParsesTablesAndFindsByIdAndText)
{
    auto menu = FwMenu::Parse(kTable);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Count(), 3);
    // A popup entry has no command id, so it answers with the marker PopupItem, while a separator
    // answers 0.
    EXPECT_EQ(menu->ItemId(0), FwId::PopupItem);
    FwMenu* edit = menu->SubMenu(0);
    EXPECT_EQ(edit->TextAt(0), "&Undo\tCtrl+Z");
    EXPECT_EQ(edit->ItemId(1), 0u);
    EXPECT_TRUE(edit->IsSeparator(1));

    // Starts at a value that no lookup here returns, so a position left unwritten would be
    // noticed. A failed lookup writes -1.
    int pos = 99;
    EXPECT_EQ(menu->FindSubMenuByText("&Help", &pos), menu->SubMenu(2));
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(menu->FindSubMenuByText("Help", &pos), nullptr) << "exact text only";
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(menu->FindItemPosition(33088), -1) << "only this level";
    // Unlike FindItemPosition, this one goes down into submenus: 33088 is the first item of Text,
    // so the result is that submenu with position 0.
    EXPECT_EQ(menu->FindMenuHolding(33088, &pos), menu->SubMenu(1));
    EXPECT_EQ(pos, 0);

    // Deleting by id from the top also reaches into submenus. Edit drops from three entries to
    // two, and a second try finds nothing to delete.
    EXPECT_TRUE(menu->DeleteItem(32844));
    EXPECT_EQ(edit->Count(), 2);
    EXPECT_FALSE(menu->DeleteItem(32844));
}

// A single bad line makes the whole parse fail: the result is null and the error text is filled
// in.
TEST(FwMenu, RejectsMalformedTables)
{
    const char* bad[] = {
        "popup \"&File\"\n item 1 \"x\"\n",       // not closed
        "end\n",                                  // nothing to close
        "item 70000 \"too big\"\n",               // id out of range
        "item 12 unquoted\n",                     // text without quotes
        "popup \"x\n end\n",                      // quote not closed
        "frobnicate\n",                           // unknown word
    };
    for (const char* t : bad) {
        // Fresh for each table, so a message left by the one before cannot satisfy the check.
        std::string error;
        EXPECT_EQ(FwMenu::Parse(t, &error), nullptr) << t;
        EXPECT_FALSE(error.empty());
    }
}

TEST(FwMenu, ModifyToPopupKeepsTextAndRealisedMenuFollows)
{
    auto menu = FwMenu::Parse(kTable);
    ASSERT_NE(menu, nullptr);
    // Declared after menu and therefore destroyed before it, while menu still shows it.
    FwMenu colors;
    colors.AppendItem(33089, "Black");
    colors.AppendItem(33090, "White");

    // Asked for before the change, so that an existing Qt menu has to be updated in place. Asking
    // afterwards would show only that a new one is built correctly.
    QMenu* textQt = menu->SubMenu(1)->QtMenu();
    ASSERT_EQ(textQt->actions().size(), 2);
    // The item turns into a popup at the same position and with the same text, but its command id
    // is gone, which is why the lookup below gives -1.
    ASSERT_TRUE(menu->ModifyToPopup(33088, &colors));
    EXPECT_EQ(menu->SubMenu(1)->TextAt(0), "Color");
    EXPECT_EQ(menu->SubMenu(1)->SubMenu(0), &colors);
    EXPECT_EQ(menu->FindItemPosition(33088), -1);
    ASSERT_EQ(textQt->actions().size(), 2);
    EXPECT_EQ(textQt->actions()[0]->text(), QStringLiteral("Color"));
    EXPECT_EQ(textQt->actions()[0]->menu(), colors.QtMenu());
    // Doing it again finds no item 33088 any more: one popup, never two.
    EXPECT_FALSE(menu->ModifyToPopup(33088, &colors));

    menu->SubMenu(1)->EnableAt(1, false);
    menu->SubMenu(1)->CheckAt(1, true);
    EXPECT_FALSE(textQt->actions()[1]->isEnabled());
    EXPECT_TRUE(textQt->actions()[1]->isChecked());
}

TEST(FwMenu, CommandsReachTheHostOfTheTopMenu)
{
    struct Host : FwMenuHost {
        void OnMenuCommand(uint32 id) override { ids.push_back(id); }
        void OnInitMenuPopup(FwMenu& popup) override { opened.push_back(&popup); }
        std::vector<uint32> ids;
        std::vector<FwMenu*> opened;
    } host;
    auto menu = FwMenu::Parse(kTable);
    menu->SetHost(&host);
    // The host is set on the top menu only, and the command is triggered in a submenu, so it has
    // to find its way up through the tree.
    QMenu* edit = menu->SubMenu(0)->QtMenu();
    edit->actions()[0]->trigger();
    // Emitted by hand, so the opening notice is tested without a window being shown.
    emit edit->aboutToShow();
    EXPECT_EQ(host.ids, std::vector<uint32>{57643});
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], menu->SubMenu(0));
}

TEST(FwAccelTable, ParsesAndFinds)
{
    auto table = FwAccelTable::Parse("# keys\n32780 Ctrl+N\n32781 Ctrl+Shift+N\n57670 F1\n57669 Shift+F1\n");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Find(Qt::Key_N, Qt::ControlModifier), 32780u);
    EXPECT_EQ(table->Find(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier), 32781u);
    // The keypad flag is ignored in the match; the other modifiers have to agree exactly, and 0
    // means that no entry fits.
    EXPECT_EQ(table->Find(Qt::Key_N, Qt::ControlModifier | Qt::KeypadModifier), 32780u);
    EXPECT_EQ(table->Find(Qt::Key_F1, Qt::NoModifier), 57670u);
    EXPECT_EQ(table->Find(Qt::Key_F1, Qt::ShiftModifier), 57669u);
    EXPECT_EQ(table->Find(Qt::Key_N, Qt::NoModifier), 0u);
    // Both lines are malformed: the first has an id and no key, the second an id that is not a
    // number.
    EXPECT_EQ(FwAccelTable::Parse("32780\n"), nullptr);
    EXPECT_EQ(FwAccelTable::Parse("abc Ctrl+N\n"), nullptr);
}

// Attribute popups belong to their own owners, who may go first: the menus showing them must
// not keep a dangling entry (the sanitizer build catches a use after free here).
TEST(FwMenu, PopupDestroyedBeforeTheMenuShowingIt)
{
    auto menu = FwMenu::Parse(kTable);
    ASSERT_NE(menu, nullptr);
    QMenu* text = menu->SubMenu(1)->QtMenu();
    {
        // Dies at the end of this block while menu still shows it.
        FwMenu colors;
        colors.AppendItem(33089, "Black");
        ASSERT_TRUE(menu->ModifyToPopup(33088, &colors));
        ASSERT_EQ(text->actions()[0]->menu(), colors.QtMenu());
    }
    // The entry falls back to a plain item: it keeps its text and loses its popup on both the
    // FwMenu and the Qt side.
    EXPECT_FALSE(menu->SubMenu(1)->IsPopup(0));
    EXPECT_EQ(menu->SubMenu(1)->TextAt(0), "Color");
    EXPECT_EQ(text->actions()[0]->menu(), nullptr);

    // And the other way round: the menu goes first, the popup lives on.
    auto other = FwMenu::Parse(kTable);
    FwMenu fonts;
    fonts.AppendItem(33504, "Fonts");
    ASSERT_TRUE(other->ModifyToPopup(33442, &fonts));
    other.reset();
    // The popup must have let go of the destroyed menu. The QtMenu call after this has no check of
    // its own; it only has to run without touching freed memory.
    EXPECT_EQ(fonts.Host(), nullptr);
    fonts.QtMenu();
}

TEST(FwMenu, ContextPopupRunsThroughTheModalRunner)
{
    struct Host : FwMenuHost {
        void OnMenuCommand(uint32 id) override { ids.push_back(id); }
        // Called as the popup opens, so position 1, item 216, is disabled before any answer is
        // applied.
        void OnInitMenuPopup(FwMenu& popup) override { popup.EnableAt(1, false); }
        std::vector<uint32> ids;
    } host;
    auto menu = FwMenu::Parse("item 215 \"Fit in Window\"\nitem 216 \"25%\"\n");
    ASSERT_NE(menu, nullptr);
    FwScopedModalScript modals;
    std::vector<std::string> surprises;
    modals.runner.unexpected = [&](const std::string& what) { surprises.push_back(what); };

    // Answers have to be queued before TrackPopup, which returns only once the popup is done.
    modals.runner.AnswerPopup(215);
    EXPECT_EQ(menu->TrackPopup(QPoint(10, 10), &host), 215u);
    EXPECT_EQ(host.ids, std::vector<uint32>{215}) << "sent once, after the popup closed";

    modals.runner.AnswerPopup(216); // disabled by the host's update: a person could not pick it
    EXPECT_EQ(menu->TrackPopup(QPoint(10, 10), &host), 0u);
    EXPECT_EQ(menu->TrackPopup(QPoint(10, 10), &host), 0u); // no answer scripted
    // One surprise is the pick of a disabled item, the other the missing answer. Neither sends a
    // command, so ids still holds just the 215 from the first run.
    EXPECT_EQ(surprises.size(), 2u);
    EXPECT_EQ(host.ids.size(), 1u);
}

TEST(FwMenu, OnlyTheMenuShownInTheBarChangesIt)
{
    // Declared before the menus, so it outlives both of them.
    QMenuBar bar;
    auto first = FwMenu::Parse("popup \"&File\"\nend\npopup \"&Help\"\nend\n");
    auto second = FwMenu::Parse("popup \"&File\"\nend\npopup \"&Record\"\nend\npopup \"&Help\"\nend\n");
    first->ShowInMenuBar(&bar);
    ASSERT_EQ(bar.actions().size(), 2);
    second->ShowInMenuBar(&bar);
    ASSERT_EQ(bar.actions().size(), 3);
    // The bar has to stay at the three entries of second; if first still fed it, the count or the
    // texts would change.
    first->AppendItem(57665, "E&xit"); // a change of the menu no longer shown
    first->SetTextAt(0, "&Files");
    ASSERT_EQ(bar.actions().size(), 3);
    EXPECT_EQ(bar.actions()[1]->text(), QStringLiteral("&Record"));
    second->SetTextAt(1, "&Records");
    EXPECT_EQ(bar.actions()[1]->text(), QStringLiteral("&Records"));
    first.reset();
    EXPECT_EQ(bar.actions().size(), 3) << "a menu that goes leaves the bar it no longer shows in";
}
