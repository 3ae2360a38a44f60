/*
 * Checks the services around the user interface: the cursor table, the wait cursor, menu lookups,
 * window relations, version texts and hyperlink error boxes. Most results come back through an
 * output argument beside a return code, so the tests preset those variables with values the call
 * would not produce and can tell written from untouched. The cursor table and the override cursor
 * are shared by the whole process; their tests therefore end with both put back. Alerts are caught
 * by a recorder and compared as text.
 */
#include "support/SystemServices.h"

#include "platform/Alerts.h"
#include "platform/framework/FwLookups.h"
#include "platform/framework/FwMenu.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

TEST(SystemServices, CursorTableHoldsTheToolCursors)
{
    // Both ends of the range count: 422 - 389 + 1 = 34 entries, and entry i belongs to resource
    // 389 + i.
    ASSERT_EQ(LoadCursorTable(389, 422), 0);
    EXPECT_EQ(CursorTableCount(), 34);
    for (int32 i = 0; i < 34; ++i) {
        SCOPED_TRACE(i);
        CursorHandle c = GetTableCursor(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->pixmap().size(), QSize(32, 32));
        EXPECT_LT(c->hotSpot().x(), 32);
        EXPECT_LT(c->hotSpot().y(), 32);
    }
    EXPECT_EQ(GetTableCursor(0)->hotSpot(), QPoint(1, 1));    // the arrow's tip
    EXPECT_EQ(GetTableCursor(10)->hotSpot(), QPoint(15, 15)); // the crosshair's centre
    EXPECT_EQ(GetTableCursor(34), nullptr);
    EXPECT_EQ(GetTableCursor(-1), nullptr);

    // Missing resources leave empty entries; a table of no entries cannot be made.
    ASSERT_EQ(LoadCursorTable(421, 424), 0);
    EXPECT_EQ(CursorTableCount(), 4);
    EXPECT_NE(GetTableCursor(1), nullptr);
    EXPECT_NE(GetTableCursor(2), nullptr); // 423, the pan cursor of Select Image
    EXPECT_EQ(GetTableCursor(3), nullptr);
    // A range that ends before it starts is refused with 1, and the table loaded before is gone as
    // well.
    EXPECT_EQ(LoadCursorTable(5, 4), 1);
    EXPECT_EQ(CursorTableCount(), 0);
    EXPECT_EQ(GetTableCursor(0), nullptr);
    FreeCursorTable();
}

TEST(SystemServices, WaitCursorUntilTheArrowReturns)
{
    ShowWaitCursor();
    // Qt keeps override cursors on a stack, yet a single ShowArrowCursor must leave none however
    // often the wait cursor was asked for. One more call with nothing set does no harm.
    ShowWaitCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ShowArrowCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ShowArrowCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(SystemServices, MenuLookupsByTextAndCommand)
{
    // Top-level positions count from 0: the File popup, the Window item, then the Help popup at 2.
    std::unique_ptr<FwMenu> bar = FwMenu::Parse("popup \"&File\"\n"
                                                "item 57601 \"&Open...\"\n"
                                                "end\n"
                                                "item 33000 \"&Window\"\n"
                                                "popup \"&Help\"\n"
                                                "item 57664 \"&About...\"\n"
                                                "separator\n"
                                                "item 34025 \"Company on the Web\"\n"
                                                "end\n");
    ASSERT_NE(bar, nullptr);
    FwMenu* help = bar->SubMenu(2);
    ASSERT_NE(help, nullptr);

    int32 position = 99;
    EXPECT_EQ(FindSubMenuByText(bar.get(), "&Help", &position), help);
    EXPECT_EQ(position, 2);
    // The text must match exactly, with its ampersand and its case.
    EXPECT_EQ(FindSubMenuByText(bar.get(), "&help", &position), nullptr);
    EXPECT_EQ(position, -1);
    // A null result has two meanings, told apart by the position: -1 if the text was not found,
    // the item's index if it was found but opens no submenu.
    EXPECT_EQ(FindSubMenuByText(bar.get(), "&Window", &position), nullptr); // an item without submenu
    EXPECT_EQ(position, 1);
    EXPECT_EQ(FindSubMenuByText(nullptr, "&Help", &position), nullptr);
    EXPECT_EQ(position, -1);

    EXPECT_EQ(FindMenuItemPosition(help, 34025), 2); // the separator counts
    EXPECT_EQ(FindMenuItemPosition(help, 57664), 0);
    EXPECT_EQ(FindMenuItemPosition(help, 1), -1);
    EXPECT_EQ(FindMenuItemPosition(nullptr, 34025), -1);
}

TEST(SystemServices, ChildWindowsAndTheirRectangles)
{
    QWidget parent;
    parent.resize(200, 100);
    // Created after its parent and thus destroyed first, which takes it off the parent's child
    // list. In the other order the parent would delete an object that lives on the stack.
    QWidget child(&parent);
    child.setGeometry(10, 20, 30, 40);
    QWidget grandChild(&child);
    QWidget popup(&parent, Qt::Window);
    QWidget other;

    // 1 means a direct child, 2 any other relation and 0 that a window was not given.
    EXPECT_EQ(GetChildRelation(&parent, &child), 1);
    EXPECT_EQ(GetChildRelation(&parent, &grandChild), 2);
    EXPECT_EQ(GetChildRelation(&parent, &popup), 2); // owned, but a window of its own
    EXPECT_EQ(GetChildRelation(&parent, &other), 2);
    EXPECT_EQ(GetChildRelation(nullptr, &child), 0);
    EXPECT_EQ(GetChildRelation(&parent, nullptr), 0);

    plat::Rect r{1, 2, 3, 4};
    EXPECT_EQ(GetChildRect(&parent, &child, &r), 0);
    // The rectangle holds edges, not sizes, relative to the parent: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(r, (plat::Rect{10, 20, 40, 60}));
    plat::Rect untouched{1, 2, 3, 4};
    // Only a direct child has a rectangle here; on failure the output keeps its old values.
    EXPECT_EQ(GetChildRect(&parent, &grandChild, &untouched), 1);
    EXPECT_EQ(untouched, (plat::Rect{1, 2, 3, 4}));
    EXPECT_EQ(GetChildRect(&parent, &child, nullptr), 1);

    uint32 build = 7;
    EXPECT_TRUE(IsWindowsNT(&build));
    EXPECT_EQ(build, 0u);
}

TEST(SystemServices, VersionTexts)
{
    plat::FileVersionInfo info;
    // The major number sits in the high 16 bits. 258 is 0x102, whose low byte is 2, so the text
    // begins with "5.2".
    info.fileVersionMS = (5u << 16) | 258u; // only the low byte of the minor number shows
    info.fileVersionLS = 3u << 16;
    info.legalCopyright = "Copyright notice";
    info.privateBuild = "nightly";
    struct Case {
        int16 kind;
        int32 size;
        const char* text;
    };
    // Size 4 leaves three characters and the terminator, so "5.2.3" becomes "5.2"; size 1 leaves
    // the terminator alone.
    const Case cases[] = {
        {0, 50, "5.2.3"}, {1, 50, "Copyright notice"}, {2, 50, "nightly"},
        {3, 50, ""},      {0, 4, "5.2"},               {1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Longer than the largest size in the table, so the byte just behind the given size exists
        // and can be checked for an overrun.
        char text[64];
        std::memset(text, 'x', sizeof text);
        FormatVersionInfo(info, text, c.size, c.kind);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(text[c.size - 1], '\0'); // the whole given size is cleared
        EXPECT_EQ(text[c.size], 'x');
    }
    info.fileVersionMS = 5u << 16 | 2u;
    char text[16];
    FormatVersionInfo(info, text, sizeof text, 0);
    EXPECT_STREQ(text, "5.2.3");

    // The program's own file carries the project's version; other files have none.
    char own[50];
    // The minor number is masked in the expectation too, so the test still holds when the
    // project's number passes 255.
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    ASSERT_EQ(ReadVersionInfo(self.c_str(), own, sizeof own, 0), 0);
    EXPECT_EQ(std::string(own), std::to_string(PML_VERSION_MAJOR) + "." + std::to_string(PML_VERSION_MINOR & 0xFF) +
                                    "." + std::to_string(PML_VERSION_PATCH));
    char none[8] = "keep";
    // An existing file without version data and a path that does not exist give the same code, and
    // the buffer keeps its text.
    EXPECT_EQ(ReadVersionInfo("/bin/sh", none, sizeof none, 0), 1);
    EXPECT_STREQ(none, "keep");
    EXPECT_EQ(ReadVersionInfo("/no/such/file", none, sizeof none, 0), 1);
}

TEST(SystemServices, HyperlinkErrorBoxes)
{
    plat::ScopedAlertRecorder alerts;
    ReportHyperlinkError(31);
    // A code without a text of its own appears as a number inside the general message.
    ReportHyperlinkError(99);
    ReportHyperlinkError(26);
    ASSERT_EQ(alerts.recorder.shown.size(), 3u);
    const plat::AlertRequest& first = alerts.recorder.shown[0];
    EXPECT_EQ(first.caption, "Error");
    EXPECT_EQ(first.icon, plat::AlertIcon::Warning);
    EXPECT_EQ(first.buttons, plat::AlertButtons::Ok);
    EXPECT_EQ(first.text, "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.");
    EXPECT_EQ(alerts.recorder.shown[1].text, "Unable to open hyperlink:\n\nUnknown Error (99) occurred.");
    EXPECT_EQ(alerts.recorder.shown[2].text, "Unable to open hyperlink:\n\nA sharing violation occurred. ");
}
