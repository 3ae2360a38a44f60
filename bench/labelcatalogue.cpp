// Opening the label chooser reads the whole label-type catalogue; the built-in one has 839
// label types. Target: loading it takes under 10 ms.
#include "dialogs/LabelCatalogue.h"
#include "platform/Alerts.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

constexpr double kTargetMilliseconds = 10;

std::string g_path;

void BM_LoadBuiltInCatalogue(benchmark::State& state)
{
    PathSpec spec;
    MakePathSpec(g_path.c_str(), &spec);
    for (auto _ : state) {
        CDBLabel2 store;
        if (store.OpenFile(&spec) != 0 || store.Load() != 0 || store.Count() != 839) {
            state.SkipWithError("the catalogue did not load");
            break;
        }
        benchmark::DoNotOptimize(store.Count());
    }
}
BENCHMARK(BM_LoadBuiltInCatalogue)->Unit(benchmark::kMillisecond);

// Keeps the slowest mean time per iteration that the run reported.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) failed = true;
            else if (run.iterations > 0)
                milliseconds = std::max(milliseconds, run.GetAdjustedRealTime() *
                                                          benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                                          benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double milliseconds = 0;
    bool failed = false;
};

} // namespace

int main(int argc, char** argv)
{
    plat::RecordingAlertService alerts;
    plat::SetAlertService(&alerts);
    QTemporaryDir dir;
    g_path = (dir.path() + "/PMLabels.dat").toStdString();
    {
        PathSpec spec;
        MakePathSpec(g_path.c_str(), &spec);
        CDBLabel2 store;
        if (store.CreateFile(&spec) != 0 || store.WriteBuiltIn() != 0) {
            fprintf(stderr, "cannot write the built-in catalogue\n");
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed || reporter.milliseconds > kTargetMilliseconds) {
        fprintf(stderr, "target missed: loading the catalogue took %.2f ms (target %.0f ms)\n",
                reporter.milliseconds, kTargetMilliseconds);
        return 1;
    }
    printf("target met: loading the catalogue took %.2f ms (target %.0f ms)\n", reporter.milliseconds,
           kTargetMilliseconds);
    return 0;
}
