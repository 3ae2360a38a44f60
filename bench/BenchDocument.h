#pragma once
// The main of a benchmark that works on label documents: the swap files live in a program
// folder of the run's own, the display is offscreen unless one is given, and alerts are
// recorded instead of shown. Then the program's benchmarks run against their target.
#include "bench/BenchTarget.h"
#include "platform/Alerts.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace pmlbench {

inline int RunDocumentBench(int argc, char** argv, double targetMilliseconds, const char* what)
{
    QTemporaryDir scratch;
    QDir().mkpath(scratch.path() + QStringLiteral("/program"));
    if (qEnvironmentVariableIsEmpty("PML_PROGRAM_FOLDER"))
        qputenv("PML_PROGRAM_FOLDER", (scratch.path() + QStringLiteral("/program")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    plat::RecordingAlertService alerts;
    plat::AlertService* previous = plat::SetAlertService(&alerts);
    const int rc = RunWithTarget(argc, argv, targetMilliseconds, what);
    plat::SetAlertService(previous);
    return rc;
}

} // namespace pmlbench
