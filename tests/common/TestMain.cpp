// The test main: every test program gets an application object (offscreen) and its own temporary
// program folder, home, configuration, data, cache (the font cache's) and runtime folder, removed
// again when the program ends. Built twice: with PML_TEST_WINDOWS for the programs that link the
// windows (a QApplication and the scripted modal runner), without for those of the libraries
// below them (a QGuiApplication, no widget).
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "platform/UrlOpener.h"

#ifdef PML_TEST_WINDOWS
#include "platform/framework/FwModal.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    // Parallel test processes must not share files: each takes a fresh folder below the root
    // that CTest names (or below the system's temporary folder when run by hand).
    QString root = qEnvironmentVariable("PML_TEST_TMP");
    if (root.isEmpty()) root = QDir::tempPath();
    QDir().mkpath(root);
    auto scratch = std::make_unique<QTemporaryDir>(root + QStringLiteral("/run-XXXXXX"));
    if (!scratch->isValid()) {
        fprintf(stderr, "cannot create a temporary folder below %s\n", qPrintable(root));
        return 2;
    }
    const QString program = scratch->path() + QStringLiteral("/program");
    const QString home = scratch->path() + QStringLiteral("/home");
    QDir().mkpath(program);
    QDir().mkpath(home);
    qputenv("PML_PROGRAM_FOLDER", program.toUtf8());
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", scratch->path().toUtf8());
    qputenv("TMPDIR", scratch->path().toUtf8());

    TestApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Pellmora Labels"));
    // No test ever waits on a real box: boxes are recorded and answered with their default.
    plat::RecordingAlertService alerts;
    plat::RecordingBeepService beeps;
    plat::SetAlertService(&alerts);
    plat::SetBeepService(&beeps);
    // File dialogs are cancelled unless a test scripts them.
    plat::RecordingFilePicker picker;
    plat::SetFilePicker(&picker);
    // No browser ever opens: addresses are recorded and count as opened.
    plat::RecordingUrlOpener urls;
    plat::SetUrlOpener(&urls);
#ifdef PML_TEST_WINDOWS
    // Dialogs are answered from each test's script; one that no script expects fails the test
    // (and is answered Cancel) instead of waiting for a person.
    FwScriptedModalRunner modals;
    modals.unexpected = [](const std::string& what) { ADD_FAILURE() << "unexpected modal: " << what; };
    FwSetModalRunner(&modals);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    scratch.reset();
    return rc;
}
