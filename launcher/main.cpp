// pagelaunch: opens the maker's web site and ends. Its command line is not looked at.
#include "launcher/PageLaunch.h"

#include <QGuiApplication>

int main(int, char** argv)
{
    PrepareLauncherPlatform();
    int qtArgc = 1; // Qt sees only the program's name
    QGuiApplication app(qtArgc, argv);
    return RunPageLauncher(kLauncherWaitMs);
}
