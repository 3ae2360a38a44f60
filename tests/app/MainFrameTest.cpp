/*
 * Checks the main window's stored placement, its menus, tool palette, status panes and help
 * contexts. The placement-text, show-command and help tests call static functions of CMainFrame
 * with plain values, so they need no running application. The AppTest cases call Start() first and
 * then work through app and Frame(). A test that replaces a hook in Services() does so before
 * Start(). Results are read back from the profile, the menus, the bars and, in one test, from a
 * second application started after the first is gone.
 */
#include "AppTestKit.h"

#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwIds.h"
#include "tests/common/TestUtil.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

using namespace apptest;

TEST(MainFramePlacement, StoredRectangleTable)
{
    const plat::Rect screen{0, 0, 1280, 1024};
    // A first start: 80 % of the screen, centred.
    const plat::Rect fallback{128, 102, 1152, 921};
    // The edges are a tenth and nine tenths of the screen with fractions dropped: 1024 gives 102.4
    // and 921.6, so 102 and 921.
    EXPECT_EQ(CMainFrame::FirstStartRect(screen), fallback);
    EXPECT_EQ(CMainFrame::FirstStartRect({}), (plat::Rect{10, 10, 500, 400})) << "no screen to go by";
    // The four numbers are the left, top, right and bottom edges, not a size. Moving back onto the
    // screen keeps the size: 1200 to 1800 is 600 wide, so the left edge becomes 1280 - 600 = 680.
    // A rectangle wider than the screen is cut to it.
    struct Case {
        const char* text;
        plat::Rect expect;
    } cases[] = {
        {"", fallback},                                         // first start
        {"0010 0010 0500 0400", fallback},                      // the small default earlier versions wrote
        {"0100 0050 0900 0650", {100, 50, 900, 650}},
        {"-010 0020 0600 0500", {0, 20, 610, 500}},             // moved back onto the screen
        {"10000 0010 0500 0400", fallback},                     // shifted: a five-character field
        {"-1000 0010 0500 0400", {0, 10, 1280, 400}},           // five characters, read whole, clamped
        {"0100 0100 0100 0400", fallback},                      // no width
        {"0100 0100 0150 0400", fallback},                      // too small to use
        {"0100 0100 0900", fallback},                           // three numbers
        {"0100 0100 0900 0700 0003", fallback},                 // five numbers
        {"01x0 0100 0900 0700", fallback},                      // not a number
        {"0000 0000 3000 2000", {0, 0, 1280, 1024}},            // larger than the screen
        {"1200 0900 1800 1400", {680, 524, 1280, 1024}},        // off the bottom right
        {"  0100   0050 0900 0650 ", {100, 50, 900, 650}},      // any white space
    };
    for (const Case& c : cases) EXPECT_EQ(CMainFrame::PlacementRect(c.text, screen), c.expect) << '"' << c.text << '"';

    EXPECT_EQ(CMainFrame::PlacementText({10, 10, 500, 400}), "0010 0010 0500 0400");
    // Each field is padded to four characters and a minus sign uses one of them, so -10 is written
    // as -010. The table above reads that form back.
    EXPECT_EQ(CMainFrame::PlacementText({-10, 5, 500, 400}), "-010 0005 0500 0400");
}

TEST(MainFramePlacement, ShowCommandOfIconAndMax)
{
    // The icon flag decides the show command before max is looked at, while max alone decides the
    // flags. A window minimised from the maximised state therefore starts as an icon and still
    // restores to full size.
    struct Case {
        int icon, max;
        int showCmd;
        uint32 flags;
    } cases[] = {
        {0, 0, FwSwShowNormal, FwWindowPlacement::SetMinPosition},
        {0, 1, FwSwShowMaximized, FwWindowPlacement::RestoreToMaximized},
        {1, 1, FwSwShowMinNoActive, FwWindowPlacement::RestoreToMaximized},
        {1, 0, FwSwShowMinNoActive, FwWindowPlacement::SetMinPosition},
    };
    for (const Case& c : cases) {
        // Both outputs start from odd values, so one that PlacementShow leaves unwritten shows up
        // in the comparison.
        int cmd = -1;
        uint32 flags = 99;
        CMainFrame::PlacementShow(c.icon, c.max, cmd, flags);
        EXPECT_EQ(cmd, c.showCmd) << c.icon << c.max;
        EXPECT_EQ(flags, c.flags) << c.icon << c.max;
    }
}

TEST_F(AppTest, PlacementSurvivesARestart)
{
    ASSERT_TRUE(Start());
    Frame()->setGeometry(120, 80, 640, 480);
    Frame()->SaveWindowPlacement();
    // setGeometry takes a size but the profile holds edges: 120 + 640 = 760 and 80 + 480 = 560.
    EXPECT_EQ(app->GetProfileString("Window size", "Rect"), "0120 0080 0760 0560");
    // The default of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(app->GetProfileInt("Window size", "max", -1), 0);
    Frame()->showMaximized();
    Frame()->ShowControlBar(Frame()->DatabaseToolBar(), false);
    Frame()->SaveWindowPlacement();
    EXPECT_EQ(app->GetProfileInt("Window size", "max", -1), 1);
    EXPECT_EQ(app->GetProfileInt("Window size", "icon", -1), 0);
    app->CloseAllDocuments(false);
    // The first application is released before the second Start(), so the new frame has to take
    // its state from what was stored.
    app.reset();
    Settle();

    ASSERT_TRUE(Start());
    EXPECT_EQ(app->showCmd, FwSwShowMaximized);
    EXPECT_TRUE(Frame()->isMaximized());
    EXPECT_FALSE(Frame()->DatabaseToolBar()->isVisibleTo(Frame())) << "the bars keep their state";
    // This bar was left showing, so the hidden database bar above is a restored state and not the
    // result of all bars being hidden.
    EXPECT_TRUE(Frame()->TextToolBar()->isVisibleTo(Frame()));
}

TEST_F(AppTest, LabelMenusAreBuiltOnceKeepingTheirTexts)
{
    // The test owns the popups and the hook returns plain pointers, one menu for each item id.
    // That lets the checks below compare submenus by identity.
    std::map<uint32, std::unique_ptr<FwMenu>> popups;
    int asked = 0;
    Services().attributePopup = [&](CMainFrame&, uint32 item) -> FwMenu* {
        // Counted before the lookup, so a second request for a menu already in the map is noticed
        // too.
        ++asked;
        auto& m = popups[item];
        if (!m) {
            m = std::make_unique<FwMenu>();
            m->AppendItem(item + 1, "first");
        }
        return m.get();
    };
    ASSERT_TRUE(Start());
    pmltest::TempDir dir;
    ASSERT_NE(app->OpenDocumentFile(dir.FileStd("a.lbl")), nullptr);
    FwMenu* bar = Frame()->CurrentMenu();
    ASSERT_EQ(bar, app->DocManager().Templates()[0]->Menu());

    Frame()->BuildLabelMenus();
    FwMenu* text = bar->FindSubMenuByText("&Text");
    ASSERT_NE(text, nullptr);
    // Attaching a popup must not replace the text of the entry that opens it.
    EXPECT_EQ(text->TextAt(0), "Font");
    EXPECT_EQ(text->SubMenu(0), popups[33442].get());
    EXPECT_EQ(text->TextAt(1), "Color");
    EXPECT_EQ(text->SubMenu(1), popups[33088].get());
    EXPECT_EQ(bar->SubMenu(3)->SubMenu(0), popups[33138].get());
    EXPECT_EQ(bar->FindMenuHolding(32844), nullptr) << "Create User Fields... is gone from Edit";
    std::string about;
    ASSERT_TRUE(bar->GetText(FwId::AppAbout, about));
    EXPECT_EQ(about, "About Pellmora Labels...");
    EXPECT_NE(bar->FindSubMenuByText("&Help")->FindItemPosition(CLabelsApp::IdCompanyWeb), -1);

    // A second label window does not build a second set.
    const int askedOnce = asked;
    ASSERT_NE(app->OpenDocumentFile(dir.FileStd("b.lbl")), nullptr);
    Frame()->BuildLabelMenus();
    EXPECT_EQ(asked, askedOnce);
    EXPECT_EQ(text->Count(), 2);
    EXPECT_TRUE(Frame()->LabelMenusBuilt());
    // The label and database sets have separate flags; label windows alone leave the database set
    // unbuilt.
    EXPECT_FALSE(Frame()->DatabaseMenusBuilt());

    ASSERT_NE(app->OpenDocumentFile(dir.FileStd("c.dbl")), nullptr);
    Frame()->BuildDatabaseMenus();
    // Fetched again because the frame shows another menu bar once a database window is active; bar
    // still points to the label one.
    FwMenu* dbBar = Frame()->CurrentMenu();
    EXPECT_EQ(dbBar->SubMenu(1)->SubMenu(0), popups[32805].get());
    EXPECT_EQ(dbBar->SubMenu(1)->TextAt(0), "Browse Field");
}

TEST_F(AppTest, ToolPaletteFollowsTheKindOfActiveWindow)
{
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Frame()->ToolPalette()->isVisibleTo(Frame())) << "hidden until a label window";
    EXPECT_FALSE(Frame()->IsCommandEnabled(CMainFrame::IdShowToolPalette));

    Frame()->OnLabelFrameActivate(true);
    EXPECT_TRUE(Frame()->IsCommandEnabled(CMainFrame::IdShowToolPalette));
    // Activation only enables the command. The palette appears when the toggle itself is sent.
    EXPECT_TRUE(Frame()->SendCommand(CMainFrame::IdShowToolPalette));
    EXPECT_TRUE(Frame()->ToolPalette()->isVisibleTo(Frame()));

    Frame()->OnDatabaseFrameActivate(true);
    EXPECT_FALSE(Frame()->ToolPalette()->isVisibleTo(Frame()));
    EXPECT_FALSE(Frame()->IsCommandEnabled(CMainFrame::IdShowToolPalette));
    EXPECT_FALSE(Frame()->SendCommand(CMainFrame::IdShowToolPalette)) << "disabled: not run";

    // The other toggles are always there and carry their check marks.
    FwCmdUI ui(CMainFrame::IdShowTextToolBar);
    ui.DoUpdate(Frame(), true);
    EXPECT_TRUE(ui.enabled);
    // The check mark reflects a visible bar, and sending the same command then hides it.
    EXPECT_EQ(ui.check, 1);
    EXPECT_TRUE(Frame()->SendCommand(CMainFrame::IdShowTextToolBar));
    EXPECT_FALSE(Frame()->TextToolBar()->isVisibleTo(Frame()));
}

TEST_F(AppTest, StatusPanesShowTheCurrentDatabase)
{
    std::string name;
    // The hook captures name by reference, so assigning to name later changes what the frame is
    // told.
    Services().currentDatabaseFileName = [&] { return name; };
    ASSERT_TRUE(Start());
    Frame()->OnIdleUpdateCmdUI();
    EXPECT_EQ(Frame()->StatusBar()->PaneText(1), "");
    name = "Friends.dbl";
    Frame()->OnIdleUpdateCmdUI();
    EXPECT_EQ(Frame()->StatusBar()->PaneText(1), "Friends.dbl");
    EXPECT_EQ(Frame()->StatusBar()->PaneText(2), "");

    // At idle time, when the event loop is about to wait, the panes follow by themselves.
    name = "Clients.dbl";
    app->RequestIdle();
    QElapsedTimer clock;
    clock.start();
    // Runs the event loop in slices of about 20 ms until the pane changes. The limit of two
    // seconds turns a missing idle update into a failed check instead of a hang.
    while (Frame()->StatusBar()->PaneText(1) != name && clock.elapsed() < 2000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(Frame()->StatusBar()->PaneText(1), "Clients.dbl");
}

TEST(MainFrameHelp, HelpContexts)
{
    // The argument is an id plus 0x10000. The contexts do not follow the ids by a fixed distance:
    // 32827 and 32828 are neighbours, yet give 1618 and 1621.
    EXPECT_EQ(CMainFrame::HelpContextFor(0x10000 + 32780), 1617u);
    EXPECT_EQ(CMainFrame::HelpContextFor(0x10000 + 32827), 1618u);
    EXPECT_EQ(CMainFrame::HelpContextFor(0x10000 + 32828), 1621u);
    EXPECT_EQ(CMainFrame::HelpContextFor(0x10000 + 1), 0u) << "unknown: the contents";
}
