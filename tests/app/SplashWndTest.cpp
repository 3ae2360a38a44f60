// The splash and About window in a started program, with timers running a hundred times faster.
#include "AppTestKit.h"

#include "app/HyperLink.h"
#include "app/SplashWnd.h"
#include "platform/Alerts.h"
#include "platform/UrlOpener.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwTimers.h"
#include "tests/common/TestUtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace apptest;

namespace {

// Fixture that runs the real splash window with shortened timers and counts how often New Label's
// chooser is run, which is how the tests see what closing the splash sets off.
class SplashTest : public AppTest {
protected:
    void SetUp() override
    {
        // The base runs first, so the assignments below replace whatever it put into the services.
        AppTest::SetUp();
        // The application object fills these with the real splash window.
        AppServices& s = Services();
        s.enableSplash = nullptr;
        s.showSplash = nullptr;
        s.isSplashOpen = nullptr;
        s.splashFilter = nullptr;
        // Counts the run and returns false without filling in a label type, so the tests can count
        // New Label runs without a label being chosen.
        s.runLabelChooser = [this](CLabelsApp&) {
            ++chooserRuns;
            return false;
        };
        // Scaled this way, the 5000 ms splash timer fires after about 50 ms and the 10000 ms About
        // timer after about 100 ms.
        FwSetTimerScale(0.01);
    }
    void TearDown() override
    {
        // Puts normal timer speed back, so the short times do not reach tests that run later.
        FwSetTimerScale(1.0);
        AppTest::TearDown();
    }
    // Runs the event loop until the splash window has closed (false after 3 seconds).
    static bool WaitForClose()
    {
        // This clock measures real time and is not scaled, so 3 seconds leave ample room for a
        // timer of about 100 ms.
        QElapsedTimer clock;
        clock.start();
        while (CSplashWnd::Current() && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        Settle();
        // Also true when no splash was open to begin with, so a test that needs one must check
        // Current() before waiting.
        return CSplashWnd::Current() == nullptr;
    }
    // Runs the event loop for a while.
    static void Spin(int milliseconds)
    {
        // Used to show that something does not happen: 100 real milliseconds are 10000 scaled
        // ones, twice the start-up splash's delay.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    void About() { Frame()->SendCommand(FwId::AppAbout); }

    // Grows for each New Label run, whether it came from the splash closing or from a command.
    int chooserRuns = 0;
};

// Follows one run from the start-up splash through its timed close to a later About, to show that
// New Label waits for the first close and is not repeated by the second.
TEST_F(SplashTest, StartWithoutAFileShowsItUntilItsTimerThenRunsNewLabelOnce)
{
    ASSERT_TRUE(Start());
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    // Delay() gives the nominal time, not the scaled one.
    EXPECT_EQ(CSplashWnd::Delay(), 5000);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->parentWidget(), Frame());
    EXPECT_TRUE(Services().isSplashOpen());
    EXPECT_EQ(chooserRuns, 0);

    // The picture inside the frame, the link centred on it from y 220 to 246.
    const QImage& picture = splash->Picture();
    ASSERT_FALSE(picture.isNull());
    // The frame is 5 pixels wide on each side, hence 10 more in both directions.
    EXPECT_EQ(splash->size(), picture.size() + QSize(10, 10));
    EXPECT_EQ(splash->ClientRect(), QRect(QPoint(5, 5), picture.size()));
    CHyperLink* link = splash->Link();
    ASSERT_NE(link, nullptr);
    // The link is 160 x 26 and placed from the picture's corner at (5, 5). For a picture 400 wide,
    // x would be 5 + (400 - 160) / 2 = 125; y is 5 + 220 = 225.
    EXPECT_EQ(link->geometry(), QRect(5 + (picture.width() - 160) / 2, 5 + 220, 160, 26));
    EXPECT_EQ(link->GetURL(), CLabelsApp::kCompanyWebAddress);
    EXPECT_EQ(link->WindowText(), CLabelsApp::kCompanyWebAddress);
    EXPECT_EQ(link->TextColour(), plat::kWhite);

    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(chooserRuns, 1) << "the first close with no document open runs New Label";
    EXPECT_FALSE(Services().isSplashOpen());

    // About opens it again for 10 seconds; its close runs nothing more.
    About();
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::Delay(), 10000);
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(chooserRuns, 1);
}

// Sends the same key twice, once with the splash open and once without, so the count tells who
// handled it.
TEST_F(SplashTest, AKeyClosesItAtOnceAndIsConsumed)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    // Ctrl+Shift+N is New Label's own accelerator: had the key gone on, the chooser would run twice.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    // The key goes to the frame and not to the splash, so the splash must catch keys meant for
    // other windows. sendEvent returns after delivery, so the close can be checked without running
    // the event loop.
    QCoreApplication::sendEvent(Frame(), &press);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(chooserRuns, 1);
    // With the window closed, keys are the program's again.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(Frame(), &again);
    EXPECT_EQ(chooserRuns, 2);
    Spin(100);
    EXPECT_EQ(chooserRuns, 2) << "the stopped timer closes nothing later";
}

// Compares the two mouse buttons at one point and then checks that the early close runs New Label
// just once.
TEST_F(SplashTest, AClickOnThePictureClosesItAtOnce)
{
    ASSERT_TRUE(Start());
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    // The right button does nothing.
    const QPointF at(20, 20);
    // The point (20, 20) lies inside the 5 pixel frame and well above the link, which starts at y
    // 225.
    QMouseEvent right(QEvent::MouseButtonPress, at, splash->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(splash, &right);
    EXPECT_EQ(CSplashWnd::Current(), splash);
    QMouseEvent left(QEvent::MouseButtonPress, at, splash->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(splash, &left);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(chooserRuns, 1);
    Settle();
    // Lasts longer than the scaled 50 ms timer, so a timer left running would have had time to
    // fire and show up in the count.
    Spin(100);
    EXPECT_EQ(chooserRuns, 1);
}

// With a file on the command line the program opens the document directly, and neither the splash
// nor New Label may appear.
TEST_F(SplashTest, StartWithALabelFileOpensNoSplash)
{
    pmltest::TempDir dir;
    ASSERT_TRUE(Start({dir.File(QStringLiteral("a.lbl"))}));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(CSplashWnd::IsAllowed());
    Spin(100);
    EXPECT_EQ(chooserRuns, 0);
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
}

// An open document keeps the closing splash from running New Label, even though the chooser has
// not run before.
TEST_F(SplashTest, AboutWithADocumentOpenShowsItForTenSecondsAndNothingFollows)
{
    pmltest::TempDir dir;
    ASSERT_TRUE(Start({dir.File(QStringLiteral("a.lbl"))}));
    About();
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::Delay(), 10000);
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(chooserRuns, 0);
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
}

// Starting with a file means no splash has yet run New Label. Once the documents are closed, the
// first About does so and the second must not.
TEST_F(SplashTest, AboutAfterARunWithoutTheChooserRunsNewLabelOnce)
{
    pmltest::TempDir dir;
    ASSERT_TRUE(Start({dir.File(QStringLiteral("a.lbl"))}));
    app->CloseAllDocuments(false);
    Settle();
    ASSERT_EQ(app->GetOpenDocumentCount(), 0);
    About();
    CSplashWnd* first = CSplashWnd::Current();
    ASSERT_NE(first, nullptr);
    About(); // a second About while it is open opens nothing more
    EXPECT_EQ(CSplashWnd::Current(), first);
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(chooserRuns, 1);
    About();
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(chooserRuns, 1) << "New Label runs from the splash once per run";
}

// Counts timers and top-level windows around the call, since a half-made splash could leave either
// behind even with Current() null.
TEST_F(SplashTest, AMissingPictureCreatesNothing)
{
    pmltest::TempDir dir;
    ASSERT_TRUE(Start({dir.File(QStringLiteral("a.lbl"))}));
    app->CloseAllDocuments(false);
    Settle();
    const int timers = FwThreadTimerCount();
    const qsizetype windows = QApplication::topLevelWidgets().size();
    // Starting with a file leaves the splash disallowed. Without this call ShowSplash could refuse
    // for that reason and the missing picture would go untested.
    CSplashWnd::AllowSplash(true);
    CSplashWnd::ShowSplash(Frame(), 5000, 9999);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(FwThreadTimerCount(), timers);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    Spin(100);
    EXPECT_EQ(chooserRuns, 0);
}

// Draws the window into an image and looks for text pixels by brightness, which avoids depending
// on exact glyph shapes.
TEST_F(SplashTest, ThePictureCarriesTheVersionAndTheLink)
{
    ASSERT_TRUE(Start());
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    const QImage shot = splash->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect client = splash->ClientRect();
    // The checks below use widget coordinates as pixel positions, which holds only if the image
    // has the widget's size. On a screen with a scale of 2 it would not, and the test stops here.
    ASSERT_EQ(shot.size(), splash->size());
    const QImage& picture = splash->Picture();
    EXPECT_EQ(shot.pixel(client.topLeft() + QPoint(3, 3)), picture.pixel(3, 3));

    // Light grey text where the version starts, white link text on its line; neither is in
    // the picture itself.
    auto count = [&](const QRect& area, auto match) {
        // QRect's bottom() and right() are the last row and column inside the area, so the loops
        // include them.
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += match(QColor(shot.pixel(x, y))) ? 1 : 0;
        return n;
    };
    auto light = [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    // QRect's right() is left + width - 1, so 1 is added to get the true edge. The area starts 181
    // pixels left of the picture's right edge and 50 above its bottom.
    const QRect version(client.right() + 1 - 181, client.bottom() + 1 - 50, 120, 16);
    EXPECT_GT(count(version, light), 10);
    // Checks the same area in the bare picture, so the light pixels found above can only come from
    // the text drawn over it.
    int inPicture = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 120; ++x)
            inPicture += light(QColor(picture.pixel(picture.width() - 181 + x, picture.height() - 50 + y)));
    EXPECT_EQ(inPicture, 0);
    const QRect line = splash->Link()->geometry();
    EXPECT_GT(count(line, [](const QColor& c) { return c == Qt::white; }), 10);
}

// A box that stays open until the splash window has closed on its timer, as a user who reads it.
class BoxOpenUntilTheSplashCloses : public plat::AlertService {
public:
    // Runs the event loop from inside the call, so the splash's timer can close the window while
    // the code that opened the box is still waiting for its answer.
    int Show(const plat::AlertRequest& request) override
    {
        texts.push_back(request.text);
        QElapsedTimer clock;
        clock.start();
        while (CSplashWnd::Current() && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Carries out deletions posted with deleteLater before Show returns, as plain event
        // processing may leave them pending. The caller then goes on with those objects really
        // gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return plat::kAnswerOk;
    }
    // Kept so the test can check how many boxes were shown and what they said.
    std::vector<std::string> texts;
};

// Clicks the link with an opener that fails, then lets the splash close under the error box that
// follows.
TEST_F(SplashTest, TheLinksErrorBoxMayOutliveTheSplash)
{
    ASSERT_TRUE(Start());
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    plat::ScopedUrlRecorder urls;
    urls.recorder.Answer(false);
    BoxOpenUntilTheSplashCloses box;
    // The previous service is kept and put back below, because the box is a local object and must
    // not stay installed after the test.
    plat::AlertService* previous = plat::SetAlertService(&box);
    CHyperLink* link = splash->Link();
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, link->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, link->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(link, &press);
    EXPECT_EQ(CSplashWnd::Current(), splash) << "a click on the link does not close the window";
    // The address is opened on the release, not on the press. After this call the splash and link
    // may be deleted, so nothing below uses either pointer.
    QCoreApplication::sendEvent(link, &release);
    ASSERT_EQ(urls.recorder.opened.size(), 1u);
    Settle();
    plat::SetAlertService(previous);
    ASSERT_EQ(box.texts.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(box.texts[0].rfind("Unable to open hyperlink:", 0), 0u);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(chooserRuns, 1);
}

// Gives the filter the same key and receiver twice. Only the box's visibility changes between the
// calls, so the modal box must be what made the first one pass through.
TEST_F(SplashTest, KeysTypedIntoABoxStayThere)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    QWidget box(nullptr, Qt::Dialog);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    // The test means nothing unless Qt really treats the box as the active modal widget, so it
    // stops here otherwise.
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(CSplashWnd::FilterAppMessage(&box, &press));
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    box.hide();
    // True means the key was consumed. With the box hidden, the key closes the splash again.
    EXPECT_TRUE(CSplashWnd::FilterAppMessage(&box, &press));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

// Each 32-bit field holds two 16-bit numbers. The first gives major 1 and minor 2, the upper half
// of the second gives build 3, and its lower half, 9, is left out of the text.
TEST(SplashVersion, ReadsMajorMinorAndBuild)
{
    plat::FileVersionInfo info;
    info.fileVersionMS = (1u << 16) | 2u;
    info.fileVersionLS = (3u << 16) | 9u;
    EXPECT_EQ(CSplashWnd::VersionText(info), "Version 1.2.3");
    EXPECT_EQ(CSplashWnd::ProgramVersionText(), "Version " PML_VERSION_STRING);
}

} // namespace
