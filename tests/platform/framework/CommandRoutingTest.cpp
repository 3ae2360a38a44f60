#include "FwTestKit.h"

#include "platform/framework/FwIds.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace fwtest;

namespace {

class Target : public FwCmdTarget {
public:
    using FwCmdTarget::OnCommand;
    using FwCmdTarget::OnCommandRange;
    using FwCmdTarget::OnUpdate;
    using FwCmdTarget::OnUpdateRange;
};

} // namespace

// The enabling rule: an update handler that calls Enable decides; otherwise a command handler
// on the route enables the item and its absence disables it (unless the caller asks to leave
// undecided items alone, as for popup entries).
TEST(FwCmdUI, EnablingRuleTable)
{
    enum Update { None, Enables, Disables, Silent };
    struct Case {
        Update update;
        bool command;
        bool disableIfNoHandler;
        bool expectEnabled;
    } cases[] = {
        {None, false, true, false},     {None, true, true, true},      {Enables, false, true, true},
        {Disables, true, true, false},  {Silent, true, true, true},    {Silent, false, true, false},
        {None, false, false, true},     {Disables, false, false, false},
    };
    for (const Case& c : cases) {
        Target t;
        if (c.command) t.OnCommand(7, [] {});
        if (c.update == Enables) t.OnUpdate(7, [](FwCmdUI& ui) { ui.Enable(true); });
        if (c.update == Disables) t.OnUpdate(7, [](FwCmdUI& ui) { ui.Enable(false); });
        if (c.update == Silent) t.OnUpdate(7, [](FwCmdUI& ui) { ui.SetCheck(1); });
        FwCmdUI ui(7);
        ui.DoUpdate(&t, c.disableIfNoHandler);
        EXPECT_EQ(ui.enabled, c.expectEnabled)
            << "update " << c.update << " command " << c.command << " disable " << c.disableIfNoHandler;
    }
}

TEST(FwCmdTarget, RangesAndFirstEntryWins)
{
    Target t;
    std::vector<uint32> got;
    t.OnCommandRange(100, 109, [&](uint32 id) { got.push_back(id); });
    t.OnCommand(105, [&] { got.push_back(9999); });
    EXPECT_TRUE(t.RouteCommand(105));
    EXPECT_TRUE(t.RouteCommand(109));
    EXPECT_FALSE(t.RouteCommand(110));
    EXPECT_EQ(got, (std::vector<uint32>{105, 109}));
    EXPECT_TRUE(t.HasHandlerOnRoute(100));
    EXPECT_EQ(got.size(), 2u) << "probing never runs a handler";
}

class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log().clear();
        doc = app.Kind(0)->OpenDocumentFile(std::string(), true);
        ASSERT_NE(doc, nullptr);
        child = static_cast<TestChild*>(app.Frame()->ActiveChild());
        ASSERT_NE(child, nullptr);
        view = static_cast<TestView*>(child->ActiveView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        app.CloseAllDocuments(false);
        Settle();
    }
    TestApp app;
    FwDocument* doc = nullptr;
    TestChild* child = nullptr;
    TestView* view = nullptr;
};

// Active view, document, child frame, main frame, application: the first with a handler takes
// the command. Each target below registers for 500; removing them front to back shows the order.
TEST_F(RoutingTest, RoutesViewDocumentChildFrameApplication)
{
    std::vector<std::string> who;
    auto* testDoc = static_cast<TestDoc*>(doc);
    Target memo;
    memo.OnCommand(500, [&] { who.push_back("child window"); });
    view->OnCommand(500, [&] { who.push_back("view"); });
    testDoc->OnCommand(500, [&] { who.push_back("document"); });
    child->OnCommand(500, [&] { who.push_back("child frame"); });
    app.Frame()->OnCommand(500, [&] { who.push_back("main frame"); });
    app.OnCommand(500, [&] { who.push_back("application"); });

    EXPECT_TRUE(app.Frame()->SendCommand(500));
    view->commandChild = &memo;
    EXPECT_TRUE(app.Frame()->SendCommand(500));
    EXPECT_EQ(who, (std::vector<std::string>{"view", "child window"}));

    // Update handlers follow the same order: the document's decides before the frame's.
    testDoc->OnUpdate(501, [](FwCmdUI& ui) { ui.Enable(false); });
    app.Frame()->OnUpdate(501, [](FwCmdUI& ui) { ui.Enable(true); });
    app.OnCommand(501, [] {});
    EXPECT_FALSE(app.Frame()->IsCommandEnabled(501));
    EXPECT_FALSE(app.Frame()->SendCommand(501)) << "a command its update handler disables is not run";
}

TEST_F(RoutingTest, LaterTargetsTakeWhatEarlierOnesLack)
{
    std::vector<std::string> who;
    child->OnCommand(600, [&] { who.push_back("child frame"); });
    app.OnCommand(601, [&] { who.push_back("application"); });
    app.Frame()->OnCommand(602, [&] { who.push_back("main frame"); });
    EXPECT_TRUE(app.Frame()->SendCommand(600));
    EXPECT_TRUE(app.Frame()->SendCommand(601));
    EXPECT_TRUE(app.Frame()->SendCommand(602));
    EXPECT_FALSE(app.Frame()->SendCommand(603));
    EXPECT_EQ(who, (std::vector<std::string>{"child frame", "application", "main frame"}));
}

namespace {
// A widget that counts the keys that reach it.
class KeyCounter : public QWidget {
public:
    using QWidget::QWidget;
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};
} // namespace

// Keys reach the accelerators through the application's event hook: an enabled command takes
// its key; the key of a disabled one goes on to the widget, as Ctrl+A to a text box.
TEST_F(RoutingTest, ADisabledAcceleratorLeavesItsKeyToTheWidget)
{
    int opened = 0;
    bool allowed = false;
    app.Frame()->OnCommand(FwId::FileOpen, [&] { ++opened; });
    app.Frame()->OnUpdate(FwId::FileOpen, [&](FwCmdUI& ui) { ui.Enable(allowed); });
    app.Frame()->show();
    KeyCounter field(view);

    auto press = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier, QStringLiteral("\x0f"));
        QApplication::sendEvent(&field, &key);
    };
    press();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(field.keys, 1) << "the disabled command's key does not reach the widget";
    allowed = true;
    press();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(field.keys, 1) << "the enabled command's key also reaches the widget";
    // Without the modifier the key is no accelerator.
    EXPECT_FALSE(app.Frame()->TranslateAccelerator(Qt::Key_O, Qt::NoModifier));
    EXPECT_EQ(opened, 1);
}

TEST_F(RoutingTest, PopupEntryFollowsItsFirstItem)
{
    auto menu = FwMenu::Parse(R"(
popup "&Text"
  popup "Size"
    item 700 "Small"
    item 701 "Large"
  end
  popup "Empty"
  end
  item 702 "Plain"
end
)");
    ASSERT_NE(menu, nullptr);
    FwMenu* text = menu->SubMenu(0);
    bool sizeEnabled = false;
    app.Frame()->OnUpdate(700, [&](FwCmdUI& ui) { ui.Enable(sizeEnabled); });
    FwUpdateMenuItems(*text, app.Frame());
    EXPECT_FALSE(text->IsEnabledAt(0)) << "popup entry takes its first item's update";
    EXPECT_TRUE(text->IsEnabledAt(1)) << "an empty popup is left alone";
    EXPECT_FALSE(text->IsEnabledAt(2)) << "a command without handler is disabled";
    sizeEnabled = true;
    app.Frame()->OnCommand(702, [] {});
    FwUpdateMenuItems(*text, app.Frame());
    EXPECT_TRUE(text->IsEnabledAt(0));
    EXPECT_TRUE(text->IsEnabledAt(2));
}
