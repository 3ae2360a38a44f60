// The program starts fast: the application object's start-up (settings, recent files, the main
// window with its menus, bars and status panes, placement, the hand-over socket) and its
// shut-down. Target: under 50 ms for one start and end, on the offscreen platform.
#include "app/LabelsApp.h"
#include "bench/BenchTarget.h"
#include "platform/Alerts.h"
#include "platform/framework/FwModal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kTargetMilliseconds = 50;

void BM_StartAndEnd(benchmark::State& state)
{
    for (auto _ : state) {
        CLabelsApp app;
        app.SetArguments({});
        if (!app.InitInstance()) {
            state.SkipWithError("start-up failed");
            break;
        }
        QCoreApplication::processEvents();
        app.ExitInstance();
    }
}
BENCHMARK(BM_StartAndEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Settings, the hand-over socket and the program folder stay in a folder of the run's own.
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", (scratch.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", scratch.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("PML_PROGRAM_FOLDER"))
        qputenv("PML_PROGRAM_FOLDER", (scratch.path() + QStringLiteral("/program")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Pellmora Labels"));
    plat::RecordingAlertService alerts;
    plat::SetAlertService(&alerts);
    FwScriptedModalRunner modals;
    FwSetModalRunner(&modals);

    return pmlbench::RunWithTarget(argc, argv, kTargetMilliseconds, "start and end");
}
