#pragma once
// What every benchmark program shares: a console reporter that keeps the slowest mean time per
// iteration, and the check of that time against the program's target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace pmlbench {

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

// Runs the registered benchmarks; 0 when the slowest stayed within the target, else 1.
inline int RunWithTarget(int& argc, char** argv, double targetMilliseconds, const char* what)
{
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed || reporter.milliseconds > targetMilliseconds) {
        fprintf(stderr, "target missed: %s took %.2f ms (target %.0f ms)\n", what, reporter.milliseconds,
                targetMilliseconds);
        return 1;
    }
    printf("target met: %s took %.2f ms (target %.0f ms)\n", what, reporter.milliseconds, targetMilliseconds);
    return 0;
}

} // namespace pmlbench
