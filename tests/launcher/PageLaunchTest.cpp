/*
 * Checks the launcher in two ways. Recorders first stand in for the browser and the alerts within
 * the test process; then the real program runs with an environment stripped of ways to open a
 * page. Both expect 0, so the exit code does not tell whether a page was opened.
 */
#include "launcher/PageLaunch.h"

#include "platform/Alerts.h"
#include "platform/UrlOpener.h"
#include "tests/common/TestUtil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

TEST(PageLaunch, OpensTheFixedAddressAndEndsWithZeroEitherWay)
{
    plat::ScopedAlertRecorder alerts;
    for (const bool opened : {true, false}) {
        // A recorder per round keeps the count at one address for both answers.
        plat::ScopedUrlRecorder opener;
        opener.recorder.Answer(opened);
        EXPECT_EQ(RunPageLauncher(0), 0);
        ASSERT_EQ(opener.recorder.opened.size(), 1u);
        EXPECT_EQ(opener.recorder.opened[0].toString(), QStringLiteral("https://www.pellmora.example/"));
    }
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

// With no window system and nothing that could open a browser, the program still waits its two
// seconds and ends with 0.
TEST(PageLaunch, ProgramEndsQuietlyWithoutAnOpener)
{
    pmltest::TempDir empty;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "BROWSER", "DEFAULT_BROWSER"})
        env.remove(QString::fromLatin1(name));
    // PATH names a fresh directory, so no opener is found by name.
    env.insert(QStringLiteral("PATH"), empty.Path());
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    launcher.start(QStringLiteral(PML_PAGELAUNCH), {QStringLiteral("--ignored"), QStringLiteral("arguments")});
    ASSERT_TRUE(launcher.waitForStarted(10000));
    ASSERT_TRUE(launcher.waitForFinished(30000)) << launcher.readAllStandardError().constData();
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit) << launcher.readAllStandardError().constData();
    EXPECT_EQ(launcher.exitCode(), 0);
    // The lower bound sits 100 ms under the two-second wait, so a slightly early timer still
    // passes.
    EXPECT_GE(elapsed, 1900);
    EXPECT_LT(elapsed, 20000);
}
