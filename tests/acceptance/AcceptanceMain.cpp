// The acceptance program's main: one process per journey (CTest runs each test on its own), each
// with its own program folder, home, configuration, data, cache and runtime folder (the program is
// single-instance per runtime folder), a 1600 x 1000 offscreen screen, and the platform's edges
// replaced as the journey kit says (JourneyKit.h). Everything else is the program's own.
#include "app/LabelsApp.h"
#include "tests/acceptance/JourneyKit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// The offscreen platform says, once per window, which window-manager requests it cannot carry
// out (raising, grabbing the keyboard, size hints); nothing else of the program's output is
// dropped.
QtMessageHandler gDefaultHandler = nullptr;
void FilterPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    if (gDefaultHandler) gDefaultHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    QString root = qEnvironmentVariable("PML_TEST_TMP");
    if (root.isEmpty()) root = QDir::tempPath();
    QDir().mkpath(root);
    auto scratch = std::make_unique<QTemporaryDir>(root + QStringLiteral("/journey-XXXXXX"));
    if (!scratch->isValid()) {
        fprintf(stderr, "cannot create a temporary folder below %s\n", qPrintable(root));
        return 2;
    }
    const QString base = scratch->path();
    for (const char* sub : {"program", "home", "home/.local/share", "home/.config", "home/.cache", "runtime", "tmp"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(base + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                 QFileDevice::ExeOwner);
    qputenv("PML_PROGRAM_FOLDER", (base + QStringLiteral("/program")).toUtf8());
    qputenv("HOME", (base + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/home/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/home/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/home/.cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toUtf8());
    qputenv("TMPDIR", (base + QStringLiteral("/tmp")).toUtf8());

    // The offscreen platform with a screen of a common laptop-to-desktop size, unless the journeys
    // are run on a display of the developer's choice (QT_QPA_PLATFORM=xcb under Xvfb).
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == QStringLiteral("offscreen")) {
        const QString config = base + QStringLiteral("/screen.json");
        QFile f(config);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(journey::ScreenConfigJson());
            f.close();
        }
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    }

    gDefaultHandler = qInstallMessageHandler(FilterPlatformNotes);
    QApplication qapp(argc, argv);
    CLabelsApp::SetProcessIdentity();
    journey::InstallPlatformEdges(base);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    journey::RemovePlatformEdges();
    scratch.reset();
    return rc;
}
