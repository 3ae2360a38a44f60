// The program: hands its files to a program already running, or starts.
#include "app/LabelsApp.h"
#include "platform/FileIo.h"
#include "platform/framework/FwSingleInstance.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    CLabelsApp::SetProcessIdentity();

    // A start with a file while the program runs opens the file there (as a second start from
    // the file manager does) and ends.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const FwCommandLineInfo info = FwCommandLineInfo::Parse(arguments);
    if (info.shellCommand == FwCommandLineInfo::FileOpen &&
        FwSingleInstance::ForwardToRunning(
            {info.unusableFileName.isEmpty() ? plat::PathToQString(info.fileName) : info.unusableFileName}))
        return 0;

    CLabelsApp app;
    app.SetArguments(arguments);
    return app.Run();
}
