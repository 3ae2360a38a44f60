/*
 * Takes documents of the small test application through opening, activation, saving, closing and
 * reopening, and checks the titles, menus, log entries and document counts that result. A test
 * acts through the application, a template or a child frame, much as a user's command would.
 * Closing a frame only schedules its deletion, so a test calls Settle() before it looks at what is
 * left. Alerts and file dialogs are replaced by recorders whose answers must be queued before the
 * call that asks.
 */
#include "FwTestKit.h"

#include "platform/Alerts.h"
#include "platform/framework/FwDocManager.h"
#include "platform/framework/FwIds.h"
#include "platform/FileDialog.h"
#include "platform/framework/FwRecentFileList.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QSplitter>
#include <QSettings>
#include <gtest/gtest.h>

using namespace fwtest;

namespace {

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is shared by the whole process, so entries from an earlier test, including its
        // teardown, would otherwise show up in this one.
        Log().clear();
        app = std::make_unique<TestApp>();
        app->Frame()->show();
    }
    void TearDown() override
    {
        // Closed frames must be deleted while the application still exists, hence the first
        // Settle() before the reset; the second runs deletions that the application's own end has
        // queued. The pointer can be null if a test stops between dropping one application and
        // building the next.
        if (app) app->CloseAllDocuments(false);
        Settle();
        app.reset();
        Settle();
    }
    std::string Path(const char* name) { return dir.FileStd(name); }

    // Declared before the application so that the folder outlives it.
    pmltest::TempDir dir;
    std::unique_ptr<TestApp> app;
};

} // namespace

TEST_F(DocumentTest, TwoKindsSwitchMenusAndActivateInOrder)
{
    TestFrame* frame = app->Frame();
    EXPECT_EQ(frame->CurrentMenu(), frame->DefaultMenu());

    // An empty path asks for a new, untitled document, which is named after its kind plus a
    // number.
    FwDocument* a = app->Kind(0)->OpenDocumentFile(std::string(), true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Title(), "Alpha1");
    EXPECT_EQ(frame->CurrentMenu(), app->Kind(0)->Menu());

    // The file is never written: TestDoc only refuses paths that contain "missing", so a name is
    // enough to open a document.
    FwDocument* b = app->OpenDocumentFile(Path("letter.bet"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->DocTemplate(), app->Kind(1)) << "the extension picks the template";
    EXPECT_EQ(b->Title(), "letter.bet");
    EXPECT_EQ(frame->CurrentMenu(), app->Kind(1)->Menu());
    EXPECT_EQ(Log(), (std::vector<std::string>{"Alpha1 activated", "Alpha1 deactivated", "letter.bet activated"}));

    // Back to the first: the old child hears first.
    Log().clear();
    frame->MDIActivate(a->Frames().front());
    EXPECT_EQ(frame->CurrentMenu(), app->Kind(0)->Menu());
    EXPECT_EQ(Log(), (std::vector<std::string>{"letter.bet deactivated", "Alpha1 activated"}));

    // The area losing its active window (the application deactivated) keeps the child active.
    Log().clear();
    emit frame->MdiArea()->subWindowActivated(nullptr);
    EXPECT_EQ(frame->ActiveChild(), a->Frames().front());
    EXPECT_TRUE(Log().empty());

    // Closing the active document activates the other one, then the menu set follows.
    a->Frames().front()->OnClose();
    Settle();
    // The activation entries carry the document's title, the deletion entry its kind, hence
    // "Alpha" without the 1. From here on the pointer a is dangling.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Alpha1 deactivated", "letter.bet activated", "Alpha deleted"}));
    EXPECT_EQ(frame->CurrentMenu(), app->Kind(1)->Menu());
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);

    Log().clear();
    b->Frames().front()->OnClose();
    Settle();
    // With no other child left nobody is activated, and the frame falls back to its default menu.
    EXPECT_EQ(Log(), (std::vector<std::string>{"letter.bet deactivated", "Beta deleted"}));
    EXPECT_EQ(frame->CurrentMenu(), frame->DefaultMenu());
    EXPECT_EQ(frame->ActiveChild(), nullptr);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
}

TEST_F(DocumentTest, SavePromptAnswers)
{
    plat::ScopedAlertRecorder alerts;
    FwDocument* doc = app->OpenDocumentFile(Path("a.alp"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);

    // Cancel keeps the document open and modified.
    alerts.recorder.Answer(plat::kAnswerCancel);
    doc->Frames().front()->OnClose();
    Settle();
    ASSERT_EQ(app->GetOpenDocumentCount(), 1);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, "Save changes to a.alp?");
    EXPECT_EQ(alerts.recorder.Last().buttons, plat::AlertButtons::YesNoCancel);

    // Cancel in Close All as well: nothing closes.
    alerts.recorder.Answer(plat::kAnswerCancel);
    EXPECT_FALSE(app->SaveAllModified());
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);

    // Yes saves to its own path, then closes.
    auto* testDoc = static_cast<TestDoc*>(doc);
    alerts.recorder.Answer(plat::kAnswerYes);
    testDoc->Frames().front()->OnClose();
    Settle();
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    // The document no longer exists at this point, so its list of saves cannot be read; the log is
    // the only witness left.
    EXPECT_EQ(Log().back(), "Alpha deleted");
}

TEST_F(DocumentTest, UntitledSaveAsksForAPathAndCancelKeepsIt)
{
    plat::ScopedAlertRecorder alerts;
    plat::RecordingFilePicker picker;
    // The picker is global to the process. The old one is put back at the end because this one
    // lives on the stack.
    plat::FilePicker* previous = plat::SetFilePicker(&picker);
    auto* doc = static_cast<TestDoc*>(app->Kind(0)->OpenDocumentFile(std::string(), true));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);

    alerts.recorder.Answer(plat::kAnswerYes);
    picker.Answer(std::nullopt); // the user cancels the file dialog
    // Answering Yes and then giving no path counts as a cancel: the result is false, so a caller
    // must not go on to close, and OnSaveDocument was never reached.
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_TRUE(doc->saves.empty());
    ASSERT_EQ(picker.requests.size(), 1u);
    const plat::FileDialogRequest& r = picker.requests[0];
    EXPECT_FALSE(r.open);
    EXPECT_EQ(r.defaultExtension, "alp");
    // The suggested name is the bare title; the extension travels separately in the request.
    EXPECT_EQ(r.fileName, "Alpha1");
    EXPECT_EQ(r.filter, "Alpha (*.alp)|*.alp|All Files (*.*)|*.*||");

    picker.Answer(Path("kept.alp"));
    // An empty path makes DoSave ask the picker. On success the document takes its title from the
    // chosen file and is no longer modified.
    EXPECT_TRUE(doc->DoSave(std::string()));
    ASSERT_EQ(doc->saves.size(), 1u);
    EXPECT_EQ(doc->Title(), "kept.alp");
    EXPECT_FALSE(doc->IsModified());
    plat::SetFilePicker(previous);
}

TEST_F(DocumentTest, FailedOpenLeavesNothingAndOpenTwiceActivates)
{
    FwDocument* first = app->OpenDocumentFile(Path("one.alp"));
    ASSERT_NE(first, nullptr);
    // TestDoc refuses this name after the template has begun to open it, so the checks below look
    // for a leftover document or child frame and for the first document still being active.
    EXPECT_EQ(app->OpenDocumentFile(Path("missing.alp")), nullptr);
    Settle();
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    EXPECT_EQ(app->Frame()->Children().size(), 1u);
    EXPECT_EQ(app->Frame()->ActiveDocument(), first);

    FwDocument* other = app->OpenDocumentFile(Path("two.alp"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(app->OpenDocumentFile(Path("one.alp")), first) << "an open file is not opened twice";
    EXPECT_EQ(app->Frame()->ActiveDocument(), first);
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);
}

// The same file under another name, or opened through its template's own Open (as a kind's Open
// command does), activates the document that has it instead of making a second one.
TEST_F(DocumentTest, AnOpenFileUnderAnyNameActivatesItsDocument)
{
    // The file has to exist on disk, unlike in the other tests, because a symbolic link can only
    // be followed to a real file. The folder "sub" is needed for the same reason, to make
    // "sub/../one.alp" a path the system can resolve.
    ASSERT_TRUE(pmltest::WriteAll(dir.File("one.alp"), {'x'}));
    ASSERT_TRUE(QDir(dir.Path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(dir.File("one.alp"), dir.File("link.alp")));
    FwDocument* first = app->OpenDocumentFile(Path("one.alp"));
    ASSERT_NE(first, nullptr);
    FwDocument* other = app->OpenDocumentFile(Path("two.alp"));
    ASSERT_NE(other, nullptr);
    const std::string names[] = {Path("sub/../one.alp"), dir.PathStd() + "//one.alp", Path("link.alp")};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The other document is brought to the front before each open; otherwise the first would
        // already be active and the check after it would prove nothing.
        FwDocManager::ActivateDocument(other);
        Settle();
        EXPECT_EQ(app->OpenDocumentFile(name), first);
        EXPECT_EQ(app->Frame()->ActiveDocument(), first);
        FwDocManager::ActivateDocument(other);
        Settle();
        // Kind(1) is the Beta template while the file belongs to an Alpha document, so the search
        // for an open file has to cover the documents of every template.
        EXPECT_EQ(app->Kind(1)->OpenDocumentFile(name, true), first) << "through another template";
        EXPECT_EQ(app->Frame()->ActiveDocument(), first);
        EXPECT_EQ(app->GetOpenDocumentCount(), 2);
    }
    EXPECT_FALSE(FwDocManager::IsSameFile(Path("one.alp"), Path("two.alp")));
    // Neither the file nor the folder "gone" exists, so the names must be compared without help
    // from the disk: "gone/.." cancels out and both end as none.alp.
    EXPECT_TRUE(FwDocManager::IsSameFile(Path("gone/../none.alp"), Path("none.alp")));
}

TEST_F(DocumentTest, RecentFilesSurviveARestartAndFillTheMenu)
{
    app->LoadStdProfileSettings(4);
    for (const char* name : {"1.alp", "2.alp", "3.bet", "4.alp", "5.bet"}) {
        FwDocument* d = app->OpenDocumentFile(Path(name));
        ASSERT_NE(d, nullptr);
        d->OnCloseDocument();
    }
    // With room for four, the five opens leave 5, 4, 3, 2 and push out 1. Opening 3 again moves it
    // instead of listing it twice: 3, 5, 4, 2.
    app->OpenDocumentFile(Path("3.bet"))->OnCloseDocument(); // moves to the top
    Settle();
    const std::vector<std::string> expected = {Path("3.bet"), Path("5.bet"), Path("4.alp"), Path("2.alp")};
    auto listed = [](const FwRecentFileList& l) {
        std::vector<std::string> v;
        for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
        return v;
    };
    EXPECT_EQ(listed(*app->RecentFileList()), expected);

    // A new run reads them back.
    app->ExitInstance();
    app.reset();
    Settle();
    app = std::make_unique<TestApp>();
    app->LoadStdProfileSettings(4);
    EXPECT_EQ(listed(*app->RecentFileList()), expected);
    // Stored entries count from 1, the list from 0, so File1 holds element 0.
    EXPECT_EQ(app->GetProfileString("Recent File List", "File1"), Path("3.bet"));

    // The File menu shows them in place of its "Recent File" item.
    FwMenu* file = app->Frame()->DefaultMenu()->SubMenu(0);
    FwUpdateMenuItems(*file, app->Frame());
    // Four files replace the one placeholder, next to Open, the separator and Exit: the files sit
    // at 1 to 4, the separator at 5 and Exit at 6.
    ASSERT_EQ(file->Count(), 4 + 3);
    EXPECT_EQ(file->ItemId(1), FwId::FileMruFirst);
    EXPECT_EQ(file->ItemId(4), FwId::FileMruFirst + 3);
    EXPECT_EQ(file->TextAt(1).substr(0, 3), "&1 ");
    EXPECT_TRUE(file->IsEnabledAt(4));
    EXPECT_EQ(file->ItemId(6), FwId::AppExit);
    FwUpdateMenuItems(*file, app->Frame());
    EXPECT_EQ(file->Count(), 7) << "updating again does not add entries twice";

    // Choosing one opens it.
    EXPECT_TRUE(app->Frame()->SendCommand(FwId::FileMruFirst + 2));
    ASSERT_NE(app->Frame()->ActiveDocument(), nullptr);
    EXPECT_EQ(app->Frame()->ActiveDocument()->PathName(), Path("4.alp"));
}

TEST_F(DocumentTest, RecentFileMenuTextIsShortAndEscaped)
{
    FwRecentFileList list(FwId::FileMruFirst, "S", "File%d", 4);
    // Added first, this path ends up second, as the newest goes on top. It is cut down to its
    // first folder and its file name, and the & is doubled because a single one would mark a
    // shortcut letter in the menu.
    list.Add("/home/someone/a folder with a long name/and another/Labels & Co.lbl");
    list.Add("/tmp/x.lbl");
    EXPECT_EQ(list.MenuText(0), "&1 /tmp/x.lbl");
    EXPECT_EQ(list.MenuText(1), "&2 /home/.../Labels && Co.lbl");
}

// A frame with two panes (as the database window has) shows one document in two views: the
// active one gets the commands, and the document goes with the frame.
TEST_F(DocumentTest, TwoPaneFrameShowsOneDocumentTwice)
{
    class TwoPane : public TestChild {
    public:
        bool OnCreateClient() override
        {
            auto* splitter = new QSplitter;
            left = static_cast<TestView*>(AttachView());
            right = static_cast<TestView*>(AttachView(new TestView));
            if (!left || !right) return false;
            splitter->addWidget(left);
            splitter->addWidget(right);
            setWidget(splitter);
            // Decides which pane receives commands until another is made active; without it the
            // first command below would have no defined pane.
            SetActiveView(left);
            return true;
        }
        TestView* left = nullptr;
        TestView* right = nullptr;
    };
    FwDocTemplate::Factories f;
    f.document = [] { return new TestDoc("Pair"); };
    f.frame = [] { return new TwoPane; };
    f.view = [] { return new TestView; };
    // Registers a third kind beside the two from TestApp. The .par field is what makes x.par open
    // through it, and its frame factory is what makes the cast to TwoPane below valid.
    app->AddDocTemplate(std::make_unique<FwDocTemplate>(1003, "\nPair\nPair\nPair (*.par)\n.par\nTest.Pair\n", f));

    FwDocument* doc = app->OpenDocumentFile(Path("x.par"));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Views().size(), 2u);
    ASSERT_EQ(doc->Frames().size(), 1u);
    auto* frame = static_cast<TwoPane*>(doc->Frames().front());
    std::vector<std::string> who;
    frame->left->OnCommand(800, [&] { who.push_back("left"); });
    frame->right->OnCommand(800, [&] { who.push_back("right"); });
    // Both panes handle 800, so the order in the list shows that only the active one is asked.
    app->Frame()->SendCommand(800);
    frame->SetActiveView(frame->right);
    app->Frame()->SendCommand(800);
    EXPECT_EQ(who, (std::vector<std::string>{"left", "right"}));

    frame->OnClose();
    Settle();
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_EQ(Log().back(), "Pair deleted");
}
