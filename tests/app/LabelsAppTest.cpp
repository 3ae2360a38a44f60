/*
 * Runs the application through its start-up, menu commands, document opening and file dropping,
 * and checks what the user would see. The tests share the AppTest fixture, whose Start() brings up
 * app and Frame(). Entries of Services() are replaced with lambdas that record calls or give
 * chosen answers, and those that Start() itself consults must be set before it. Scoped recorders
 * catch message boxes, beeps and opened addresses, so a test can both set the reply and count the
 * calls. Recorded counts add up over a test, so later checks compare with the running total.
 */
#include "AppTestKit.h"

#include "platform/Alerts.h"
#include "platform/UrlOpener.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwRecentFileList.h"
#include "support/FillPatterns.h"
#include "support/SystemServices.h"
#include "platform/ProgramFolder.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace apptest;

TEST_F(AppTest, StartsWithMainMenuStatusPanesAndAboutText)
{
    // Starts as the opposite of the expected value, so the check also fails if start-up does not
    // call the hook at all.
    bool splashAllowed = false;
    Services().enableSplash = [&](bool on) { splashAllowed = on; };
    ASSERT_TRUE(Start());
    EXPECT_TRUE(splashAllowed) << "a start without a file may show the splash window";
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_EQ(app->GetOpenDocumentCount(), 0) << "the New shell command opens nothing";

    FwMenu* bar = Frame()->CurrentMenu();
    ASSERT_EQ(bar, Frame()->DefaultMenu());
    int pos = -1;
    FwMenu* help = bar->FindSubMenuByText("&Help", &pos);
    ASSERT_NE(help, nullptr);
    std::string about;
    ASSERT_TRUE(help->GetText(FwId::AppAbout, about));
    EXPECT_EQ(about, "About Pellmora Labels...");
    EXPECT_EQ(help->ItemId(help->Count() - 1), CLabelsApp::IdCompanyWeb);
    EXPECT_EQ(help->TextAt(help->Count() - 1), "Company on the Web");
    // Start-up has already added the item, so two more calls must leave a single one. The loop
    // adds each comparison as 0 or 1, which makes the sum the number of such items.
    app->AddCompanyWebMenuItem();
    app->AddCompanyWebMenuItem();
    int companies = 0;
    for (int i = 0; i < help->Count(); ++i) companies += help->ItemId(i) == CLabelsApp::IdCompanyWeb;
    EXPECT_EQ(companies, 1);

    FwStatusBar* status = Frame()->StatusBar();
    ASSERT_NE(status, nullptr);
    // The order counts as well as the ids, since pane i is compared with entry i. The size check
    // is an ASSERT because the loop indexes this vector by the bar's own pane count.
    const std::vector<uint32> panes = {0, 34006, 34005, 59137, 59138, 59139};
    ASSERT_EQ(status->PaneCount(), int(panes.size()));
    for (int i = 0; i < status->PaneCount(); ++i) EXPECT_EQ(status->ItemId(i), panes[size_t(i)]);
    EXPECT_EQ(status->MessageText(), "Ready");

    // The program's path is the program folder and the program's name.
    EXPECT_STREQ(app->ProgramPathSpec.name, "PellmoraLabels");
    EXPECT_EQ(std::string(app->ProgramPathSpec.directory), plat::ProgramFolder().toStdString());
    // Hatching is on and the twenty pattern bitmaps are loaded.
    EXPECT_EQ(CountFillPatterns(), 28);
    // The tool cursors are loaded: entry n is resource 389 + n.
    EXPECT_NE(GetTableCursor(0), nullptr);
    // Subtracting the first resource number from the last gives the highest entry, so both ends of
    // the table are checked.
    EXPECT_NE(GetTableCursor(kLastCursorResource - kFirstCursorResource), nullptr);
    // The return address was read from the program folder (a missing file is made).
    EXPECT_TRUE(QFileInfo::exists(plat::ProgramFolder() + QStringLiteral("PMLPreview")));
}

TEST_F(AppTest, StartWithAFileOpensItWithoutSplash)
{
    pmltest::TempDir dir;
    // Starts as true here, so the hook has to be called with false for the check to pass.
    bool splashAllowed = true;
    Services().enableSplash = [&](bool on) { splashAllowed = on; };
    ASSERT_TRUE(Start({dir.File(QStringLiteral("a.lbl"))}));
    EXPECT_FALSE(splashAllowed);
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    ASSERT_NE(Frame()->ActiveDocument(), nullptr);
    EXPECT_EQ(Frame()->ActiveDocument()->Title(), "a.lbl");
}

TEST_F(AppTest, StartFailsWhenTheMainFrameCannotBeMade)
{
    // Must be in place before Start(), as it is called while the main frame is being made. Its
    // false makes the whole start fail and leaves no main window behind.
    Services().createToolBarContents = [](CMainFrame&) { return false; };
    EXPECT_FALSE(Start());
    EXPECT_EQ(app->MainWnd(), nullptr);
}

TEST_F(AppTest, ProgramFolderTooLongStopsStartUpWithAMessage)
{
    plat::ScopedAlertRecorder alerts;
    const QByteArray saved = qgetenv("PML_PROGRAM_FOLDER");
    // The two parts and their separators come to 262 characters on top of the temporary path. Each
    // part stays below 255, the usual limit for one file name, so it is the length of the whole
    // path that is excessive.
    const QString longFolder = QDir::tempPath() + QLatin1Char('/') + QString(120, QLatin1Char('a')) +
                               QLatin1Char('/') + QString(140, QLatin1Char('b'));
    qputenv("PML_PROGRAM_FOLDER", longFolder.toUtf8());
    const bool started = Start();
    // Put back before the first check, because a failed ASSERT leaves the function at once and
    // later tests in the same process would still see the long folder.
    qputenv("PML_PROGRAM_FOLDER", saved);
    EXPECT_FALSE(started);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().icon, plat::AlertIcon::Error);
    EXPECT_NE(alerts.recorder.Last().text.find("is too long"), std::string::npos);
    EXPECT_NE(alerts.recorder.Last().text.find(std::string(140, 'b')), std::string::npos) << "names the folder";
}

TEST_F(AppTest, MemoFilesOpenTheirDatabaseAndTenDocumentsAreTheLimit)
{
    ASSERT_TRUE(Start());
    pmltest::TempDir dir;
    // A memo file's name is turned into that of its database before opening, so asking for
    // names.mbl yields a document whose path is names.dbl.
    FwDocument* db = app->OpenDocumentFile(dir.FileStd("names.mbl"));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->PathName(), dir.FileStd("names.dbl"));
    // Capitals are not mapped: the framework gets that path as it is.
    FwDocument* other = app->OpenDocumentFile(dir.FileStd("OTHER.MBL"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->PathName(), dir.FileStd("OTHER.MBL"));

    // Two documents are open already, so i runs from 2 to 9 and adds eight, which makes ten.
    for (int i = 2; i < CLabelsApp::kMaxOpenDocuments; ++i)
        ASSERT_NE(app->OpenDocumentFile(dir.FileStd("l" + std::to_string(i) + ".lbl")), nullptr);
    ASSERT_EQ(app->GetOpenDocumentCount(), 10);
    plat::ScopedAlertRecorder alerts;
    EXPECT_EQ(app->OpenDocumentFile(dir.FileStd("eleventh.lbl")), nullptr);
    EXPECT_TRUE(alerts.recorder.shown.empty()) << "the eleventh is refused without a message";
    // At the limit the four commands that would add a document are disabled, while Close All stays
    // available.
    for (uint32 id : {CLabelsApp::IdFileNewDatabase, CLabelsApp::IdFileNewLabel, CLabelsApp::IdFileOpenDatabase,
                      CLabelsApp::IdFileOpenLabel})
        EXPECT_FALSE(Frame()->IsCommandEnabled(id)) << id;
    EXPECT_TRUE(Frame()->IsCommandEnabled(CLabelsApp::IdCloseAll));
    // A recent file refused for the limit stays in the list.
    ASSERT_EQ(app->RecentFileList()->Count(), 4);
    const std::string third = (*app->RecentFileList())[2];
    // The command offset matches the list index, so FileMruFirst + 2 asks for the entry just saved
    // as third.
    EXPECT_TRUE(Frame()->SendCommand(FwId::FileMruFirst + 2));
    EXPECT_EQ(app->RecentFileList()->Count(), 4);
    EXPECT_EQ((*app->RecentFileList())[2], third);

    // Closing one takes the count from ten to nine, which is enough to enable New Label again.
    db->OnCloseDocument();
    EXPECT_TRUE(Frame()->IsCommandEnabled(CLabelsApp::IdFileNewLabel));
}

TEST_F(AppTest, CloseAllAsksAndCancelKeepsEverything)
{
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Frame()->IsCommandEnabled(CLabelsApp::IdCloseAll)) << "nothing to close";
    pmltest::TempDir dir;
    FwDocument* a = app->OpenDocumentFile(dir.FileStd("a.lbl"));
    FwDocument* b = app->OpenDocumentFile(dir.FileStd("b.dbl"));
    ASSERT_TRUE(a && b);
    b->SetModifiedFlag(true);
    plat::ScopedAlertRecorder alerts;
    // Cancel at the question about b stops the whole command, so the unmodified a stays open too.
    alerts.recorder.Answer(plat::kAnswerCancel);
    EXPECT_TRUE(Frame()->SendCommand(CLabelsApp::IdCloseAll));
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);
    alerts.recorder.Answer(plat::kAnswerNo);
    EXPECT_TRUE(Frame()->SendCommand(CLabelsApp::IdCloseAll));
    Settle();
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    // Two messages in all, one from each Close All and both caused by b; a is closed without a
    // question.
    EXPECT_EQ(alerts.recorder.shown.size(), 2u) << "only the modified document asks";
}

TEST_F(AppTest, NewLabelRunsTheChooserAndMaximizes)
{
    ASSERT_TRUE(Start());
    bool answer = false;
    int asked = 0;
    // Captures answer by reference, so changing the variable later changes the chooser's reply
    // without setting the hook again.
    Services().runLabelChooser = [&](CLabelsApp&) {
        ++asked;
        return answer;
    };
    EXPECT_TRUE(Frame()->SendCommand(CLabelsApp::IdFileNewLabel));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0) << "Cancel in the chooser opens nothing";

    answer = true;
    EXPECT_TRUE(Frame()->SendCommand(CLabelsApp::IdFileNewLabel));
    ASSERT_EQ(app->GetOpenDocumentCount(), 1);
    ASSERT_NE(Frame()->ActiveChild(), nullptr);
    EXPECT_TRUE(Frame()->ActiveChild()->isMaximized());
    // The cancelled attempt used up no number, so the first label really opened is still Label1.
    EXPECT_EQ(Frame()->ActiveDocument()->Title(), "Label1");
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Pellmora Labels - [Label1]"));
    // A maximized child puts its title in brackets in the frame's caption; restoring it must
    // rewrite the caption without them.
    Frame()->ActiveChild()->MDIRestore();
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Pellmora Labels - Label1"));

    // New Database opens one as it is.
    EXPECT_TRUE(Frame()->SendCommand(CLabelsApp::IdFileNewDatabase));
    // Databases are numbered apart from labels, so this one is Database1 although Label1 is
    // already open.
    EXPECT_EQ(Frame()->ActiveDocument()->Title(), "Database1");
    EXPECT_EQ(Frame()->ActiveDocument()->DocTemplate()->ResourceId(), 130u);
}

TEST_F(AppTest, CompanyOnTheWebReportsAFailedOpen)
{
    ASSERT_TRUE(Start());
    plat::ScopedBeepRecorder beeps;
    plat::ScopedAlertRecorder alerts;
    plat::ScopedUrlRecorder urls;
    // The recorder notes the address and reports failure, which must lead to one message and one
    // beep.
    urls.recorder.Answer(false);
    EXPECT_TRUE(Frame()->SendCommand(CLabelsApp::IdCompanyWeb));
    ASSERT_EQ(urls.recorder.opened.size(), 1u);
    EXPECT_EQ(urls.recorder.opened[0].toString().toStdString(), CLabelsApp::kCompanyWebAddress);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u); // the unanswered open is explained
    EXPECT_EQ(alerts.recorder.Last().caption, "Error");
    ASSERT_EQ(beeps.recorder.beeps.size(), 1u);
    EXPECT_EQ(beeps.recorder.beeps[0], plat::BeepKind::Exclamation);

    urls.recorder.Answer(true);
    EXPECT_TRUE(Frame()->SendCommand(CLabelsApp::IdCompanyWeb));
    // The second open succeeds, so the address count rises to two while messages and beeps stay at
    // one.
    EXPECT_EQ(urls.recorder.opened.size(), 2u);
    EXPECT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(beeps.recorder.beeps.size(), 1u);
}

TEST_F(AppTest, AboutShowsTheSplashUnlessItIsOpen)
{
    ASSERT_TRUE(Start());
    std::vector<int> shown;
    bool open = false;
    Services().isSplashOpen = [&] { return open; };
    Services().showSplash = [&](CMainFrame&, int ms) { shown.push_back(ms); };
    Frame()->SendCommand(FwId::AppAbout);
    open = true;
    Frame()->SendCommand(FwId::AppAbout);
    // The braces make a vector with the single element 10000. The second command came while the
    // splash counted as open and added nothing.
    EXPECT_EQ(shown, std::vector<int>{10000});
}

TEST_F(AppTest, DroppedFilesOpenUpToTheLimit)
{
    ASSERT_TRUE(Start());
    pmltest::TempDir dir;
    EXPECT_TRUE(Frame()->acceptDrops());
    // Hands the addresses straight to the frame without a real drag, which is why accepting drops
    // is checked separately above.
    auto drop = [this](const QList<QUrl>& urls) { Frame()->OpenDroppedFiles(urls); };
    drop({QUrl::fromLocalFile(dir.File(QStringLiteral("a.lbl"))), QUrl::fromLocalFile(dir.File(QStringLiteral("b.dbl"))),
          QUrl(QStringLiteral("https://example.com/c.lbl"))});
    EXPECT_EQ(app->GetOpenDocumentCount(), 2) << "local files only";

    for (int i = 2; i < CLabelsApp::kMaxOpenDocuments; ++i)
        ASSERT_NE(app->OpenDocumentFile(dir.FileStd("l" + std::to_string(i) + ".lbl")), nullptr);
    // The limit holds for drops as well: with ten documents open, z.lbl is not added and the count
    // stays at ten.
    drop({QUrl::fromLocalFile(dir.File(QStringLiteral("z.lbl")))});
    EXPECT_EQ(app->GetOpenDocumentCount(), CLabelsApp::kMaxOpenDocuments);
}
