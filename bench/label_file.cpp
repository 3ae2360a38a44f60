// Opening and saving a label document of 4,000 frames (100 pages of 40): the open checks the
// header, copies the file into the swap file and reads the sections and tables; the save writes
// the whole file beside the old one (frames not in memory copied from the swap file), syncs it
// and renames it over the old one. Target: under 1 s each.
#include "bench/BenchTarget.h"
#include "bench/LabelBench.h"
#include "document/FUndef.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "platform/Alerts.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr double kTargetMilliseconds = 1000;
constexpr int kPages = 100;
constexpr int kFramesPerPage = 40;

std::string& DocumentPath()
{
    static std::string path;
    return path;
}

// The document, saved once to the benchmark's file.
std::unique_ptr<CLabelsDoc> MakeDocument()
{
    auto doc = pmlbench::MakeFramesDocument(kPages, kFramesPerPage);
    if (!doc) return nullptr;
    doc->GoToPage(1);
    if (!doc->OnSaveDocument(DocumentPath())) return nullptr;
    // As the framework does after a save: the document takes the name of its file.
    doc->SetPathName(DocumentPath(), false);
    return doc;
}

void BM_OpenLabelFile(benchmark::State& state)
{
    if (!MakeDocument()) {
        state.SkipWithError("the document could not be made");
        return;
    }
    for (auto _ : state) {
        CLabelsDoc doc;
        doc.autoDelete = false;
        if (!doc.OnOpenDocument(DocumentPath()) || doc.Frames()->Count() != kPages * kFramesPerPage) {
            state.SkipWithError("the document did not open whole");
            break;
        }
    }
}
BENCHMARK(BM_OpenLabelFile)->Unit(benchmark::kMillisecond);

void BM_SaveLabelFile(benchmark::State& state)
{
    auto doc = MakeDocument();
    if (!doc) {
        state.SkipWithError("the document could not be made");
        return;
    }
    for (auto _ : state) {
        doc->SetModifiedFlag(true);
        if (!doc->OnSaveDocument(DocumentPath())) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveLabelFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The swap files and the document live in folders of the run's own.
    return pmlbench::RunDocumentBench(argc, argv, [&](const QTemporaryDir& scratch) {
        DocumentPath() = (scratch.path() + QStringLiteral("/bench.lbl")).toStdString();
        return pmlbench::RunWithTargets(argc, argv,
                                        {{"BM_OpenLabelFile", kTargetMilliseconds}, {"BM_SaveLabelFile", kTargetMilliseconds}});
    });
}
