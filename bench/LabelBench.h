#pragma once
// What the label document benchmarks share: a program folder of the run's own (the swap files
// live there), their main, and a large document of plain frames.
#include "bench/BenchTarget.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"

#include "platform/Alerts.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace pmlbench {

// The program folder below the scratch folder, unless the caller's environment names one; and
// the offscreen platform unless another is named.
inline void UseScratchProgramFolder(const QTemporaryDir& scratch)
{
    QDir().mkpath(scratch.path() + QStringLiteral("/program"));
    if (qEnvironmentVariableIsEmpty("PML_PROGRAM_FOLDER"))
        qputenv("PML_PROGRAM_FOLDER", (scratch.path() + QStringLiteral("/program")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The main of a benchmark on label documents: the scratch program folder, the offscreen display
// unless one is given, and alerts recorded instead of shown; `run` (given the scratch folder)
// runs the benchmarks against their targets and gives the exit code.
template <class Run>
int RunDocumentBench(int argc, char** argv, Run run)
{
    QTemporaryDir scratch;
    UseScratchProgramFolder(scratch);
    QGuiApplication app(argc, argv);
    plat::RecordingAlertService alerts;
    plat::AlertService* previous = plat::SetAlertService(&alerts);
    const int rc = run(scratch);
    plat::SetAlertService(previous);
    return rc;
}

inline int RunDocumentBench(int argc, char** argv, double targetMilliseconds, const char* what)
{
    return RunDocumentBench(argc, argv,
                            [&](const QTemporaryDir&) { return RunWithTarget(argc, argv, targetMilliseconds, what); });
}

// A new document of `pages` pages with `framesPerPage` small frames on each, in rows of 8;
// null when it could not be made.
inline std::unique_ptr<CLabelsDoc> MakeFramesDocument(int pages, int framesPerPage)
{
    auto doc = std::make_unique<CLabelsDoc>();
    doc->autoDelete = false;
    if (!doc->OnNewDocument()) return nullptr;
    doc->InsertPages(1, int16(pages - 1), kPageKindNormal, 0);
    doc->InitialUpdate();
    const plat::Rect cell = doc->Settings().cellRect[0];
    for (int page = 1; page <= pages; ++page) {
        doc->GoToPage(int16(page));
        for (int i = 0; i < framesPerPage; ++i) {
            CFUndef* f = doc->CreateFrame(kFrameKindUndef);
            if (!f) return nullptr;
            f->Attributes().geometry.x = cell.left + (i % 8) * 10;
            f->Attributes().geometry.y = cell.top + (i / 8) * 10;
            f->Attributes().geometry.width = 8;
            f->Attributes().geometry.height = 8;
        }
    }
    return doc;
}

} // namespace pmlbench
