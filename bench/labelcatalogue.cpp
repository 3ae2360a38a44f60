// Opening the label chooser reads the whole label-type catalogue; the built-in one has 839
// label types. Target: loading it takes under 10 ms.
#include "bench/BenchTarget.h"
#include "document/LabelCatalogue.h"
#include "platform/Alerts.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// Times opening and loading a label catalogue from disk. main writes the built-in catalogue into a
// temporary folder and leaves its path in g_path, which the benchmark reads, so the file must be
// written before the run starts. A failed write ends the program before anything is timed.
constexpr double kTargetMilliseconds = 10;

std::string g_path;

void BM_LoadBuiltInCatalogue(benchmark::State& state)
{
    PathSpec spec;
    (void)MakePathSpec(g_path.c_str(), &spec);
    for (auto _ : state) {
        // A new store for each pass makes it open and read the file again.
        CDBLabel2 store;
        if (store.OpenFile(&spec) != 0 || store.Load() != 0 || store.Count() != 839) {
            state.SkipWithError("the catalogue did not load");
            break;
        }
        benchmark::DoNotOptimize(store.Count());
    }
}
BENCHMARK(BM_LoadBuiltInCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    plat::RecordingAlertService alerts;
    plat::SetAlertService(&alerts);
    QTemporaryDir dir;
    g_path = (dir.path() + "/PMLabels.dat").toStdString();
    {
        PathSpec spec;
        (void)MakePathSpec(g_path.c_str(), &spec);
        // The block ends before the run, so this store is destroyed before the benchmark opens the
        // same file.
        CDBLabel2 store;
        if (store.CreateFile(&spec) != 0 || store.WriteBuiltIn() != 0) {
            fprintf(stderr, "cannot write the built-in catalogue\n");
            return 1;
        }
    }
    return pmlbench::RunWithTarget(argc, argv, kTargetMilliseconds, "loading the catalogue");
}
