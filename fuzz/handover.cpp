// What a second start (or anyone who can reach the user's socket) sends to the running program,
// the command line, and the stored window placement: none of it may crash or hang the program.
#include "app/MainFrame.h"
#include "fuzz/FuzzScratch.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwSingleInstance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_handover";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    (void)app;
    // A name the program cannot hold is reported in a box: recorded here.
    pmlfuzz::QuietAlerts().Clear();

    // The request, arriving in two pieces split where the first byte says.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = size ? qsizetype(data[0]) % (bytes.size() + 1) : 0;
    QByteArray buffer = bytes.left(split);
    size_t opened = 0;
    auto handler = [&opened](const std::string& path) {
        if (!path.empty() && path[0] != '/') __builtin_trap(); // only absolute paths reach the program
        ++opened;
    };
    FwSingleInstance::TakeRequests(buffer, handler);
    buffer += bytes.mid(split);
    FwSingleInstance::TakeRequests(buffer, handler);
    if (opened > size) __builtin_trap();

    // The same bytes as command-line arguments, split at blanks.
    const QStringList args = QString::fromUtf8(bytes).split(QLatin1Char(' '));
    const FwCommandLineInfo info = FwCommandLineInfo::Parse(args);
    if (info.shellCommand == FwCommandLineInfo::FileOpen && info.fileName.empty() && info.unusableFileName.isEmpty())
        __builtin_trap();

    // And as a stored "Rect" value: whatever it holds, the window lies on the screen.
    const plat::Rect screen{0, 0, 1920, 1080};
    const plat::Rect r = CMainFrame::PlacementRect(std::string(bytes.constData(), size_t(bytes.size())), screen);
    if (r.left < screen.left || r.top < screen.top || r.right > screen.right || r.bottom > screen.bottom || r.IsEmpty())
        __builtin_trap();
    return 0;
}
