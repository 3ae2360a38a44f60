/*
 * Chooses a Qt platform through the environment, which must happen before the application object
 * is built, then opens one page and holds the process for the given time.
 */
#include "launcher/PageLaunch.h"

#include "support/WebPage.h"

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <thread>

void PrepareLauncherPlatform()
{
    // A platform already chosen in the environment is kept.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    const QByteArray order = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb;offscreen" : "wayland;xcb;offscreen";
    qputenv("QT_QPA_PLATFORM", order);
}

int RunPageLauncher(uint32 waitMs)
{
    OpenWebPage(kLauncherWebAddress, kShowNormal);
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    return 0;
}
