/*
 * Assembles a working application in TestApp's constructor and lets tests register handlers on
 * each of its command targets from outside. TestDoc and TestChild write to one shared log, which a
 * test clears before the part it wants to check. Closing a frame leaves its deletion queued until
 * Settle() runs, so counts and "deleted" entries are reliable only after that call.
 */
#pragma once
// A small application for the framework tests: a main frame, and two kinds of documents
// ("Alpha" .alp and "Beta" .bet) with their own menu bars and a log of what happened to them.
#include "platform/framework/FwAccel.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwDocManager.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwDocument.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwMdiFrame.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwView.h"

#include <QCoreApplication>
#include <QEvent>
#include <memory>
#include <string>
#include <vector>

namespace fwtest {

inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class TestDoc : public FwDocument {
public:
    explicit TestDoc(std::string kind) : kind_(std::move(kind)) {}
    ~TestDoc() override { Log().push_back(kind_ + " deleted"); }
    bool OnOpenDocument(const std::string& path) override
    {
        // The whole path is searched, so a folder with this word in its name would make the open
        // fail too.
        if (path.find("missing") != std::string::npos) return false;
        return FwDocument::OnOpenDocument(path);
    }
    bool OnSaveDocument(const std::string& path) override
    {
        // Recorded before the base class saves, so the list shows attempts, not successes.
        saves.push_back(path);
        return FwDocument::OnSaveDocument(path);
    }
    using FwCmdTarget::OnCommand;
    using FwCmdTarget::OnUpdate;
    std::vector<std::string> saves;

private:
    std::string kind_;
};

class TestView : public FwView {
public:
    using FwCmdTarget::OnCommand;
    using FwCmdTarget::OnUpdate;
    FwCmdTarget* CommandChild() override { return commandChild; }
    // Not owned: the test must keep the target alive while commands can reach it. Null means there
    // is none.
    FwCmdTarget* commandChild = nullptr;
};

class TestChild : public FwMdiChild {
public:
    using FwCmdTarget::OnCommand;
    using FwCmdTarget::OnUpdate;
    void OnMDIActivate(bool activate, FwMdiChild* other) override
    {
        // A child can hear this without having a document; the entry then starts with "?".
        const std::string title = ActiveDocument() ? ActiveDocument()->Title() : std::string("?");
        Log().push_back(title + (activate ? " activated" : " deactivated"));
        FwMdiChild::OnMDIActivate(activate, other);
    }
};

class TestFrame : public FwMdiFrame {
public:
    using FwCmdTarget::OnCommand;
    using FwCmdTarget::OnUpdate;
};

class TestApp : public FwApp {
public:
    TestApp()
    {
        auto frame = std::make_unique<TestFrame>();
        auto menu = FwMenu::Parse(R"(
popup "&File"
  item 57601 "&Open..."
  item 57616 "Recent File"
  separator
  item 57665 "E&xit"
end
)");
        auto accel = std::make_unique<FwAccelTable>();
        // Same id as the Open item above, so the key and the menu entry run one command.
        accel->Add(Qt::Key_O, Qt::ControlModifier, 57601);
        frame->CreateFrame(std::move(menu), std::move(accel), "Test");
        frame->resize(640, 480);
        SetMainWnd(std::move(frame));
        // The order fixes the indices: Kind(0) is Alpha, Kind(1) is Beta.
        AddKind("Alpha", ".alp", 1001, "&Alpha");
        AddKind("Beta", ".bet", 1002, "&Beta");
    }

    void AddKind(const std::string& name, const std::string& ext, uint32 id, const std::string& menuName)
    {
        FwDocTemplate::Factories f;
        // The name is captured by value, since the template calls this long after AddKind() has
        // returned.
        f.document = [name] { return new TestDoc(name); };
        f.frame = [] { return new TestChild; };
        f.view = [] { return new TestView; };
        auto t = std::make_unique<FwDocTemplate>(
            id, "\n" + name + "\n" + name + "\n" + name + " (*" + ext + ")\n" + ext + "\nTest." + name + "\n", f);
        // Each kind gets its own menu object, which lets a test tell from the frame's current menu
        // which kind is active.
        t->SetMenu(FwMenu::Parse("popup \"&File\"\n item 57602 \"&Close\"\n item 57603 \"&Save\"\nend\npopup \"" +
                                 menuName + "\"\n item " + std::to_string(id) + " \"Do\"\nend\n"));
        AddDocTemplate(std::move(t));
    }

    TestFrame* Frame() const { return static_cast<TestFrame*>(MainWnd()); }
    FwDocTemplate* Kind(int i) const { return DocManager().Templates()[size_t(i)].get(); }
    using FwCmdTarget::OnCommand;
    using FwCmdTarget::OnUpdate;
    void OnMainWindowClosed() override { mainClosed = true; }
    bool mainClosed = false;
};

// Runs the deferred deletions of closed frames.
inline void Settle()
{
    // Deferred deletions are sent explicitly because processEvents() alone does not run them when
    // no event loop is active. The second call handles what those deletions have posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace fwtest
