#pragma once
// The check every benchmark program ends with: the slowest mean time per iteration of its runs
// against the program's target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace pmlbench {

// Keeps the slowest mean time per iteration that the run reported, in milliseconds.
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

// Runs the registered benchmarks and reports whether `what` met the target: the exit code.
inline int RunAgainstTarget(int argc, char** argv, double targetMilliseconds, const char* what)
{
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed || reporter.milliseconds > targetMilliseconds) {
        std::fprintf(stderr, "target missed: %s took %.2f ms (target %.0f ms)\n", what, reporter.milliseconds,
                     targetMilliseconds);
        return 1;
    }
    std::printf("target met: %s took %.2f ms (target %.0f ms)\n", what, reporter.milliseconds, targetMilliseconds);
    return 0;
}

} // namespace pmlbench
