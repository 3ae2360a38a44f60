#pragma once
// What every benchmark program shares: a console reporter that keeps the slowest mean time per
// iteration, and the check of that time against the program's target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace pmlbench {

class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                failed = true;
            } else if (run.iterations > 0) {
                const double ms = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                  benchmark::GetTimeUnitMultiplier(run.time_unit);
                milliseconds = std::max(milliseconds, ms);
                double& slowest = byName[run.run_name.function_name];
                slowest = std::max(slowest, ms);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double milliseconds = 0;
    // The slowest mean time of each benchmark function.
    std::map<std::string, double> byName;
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

// Runs the registered benchmarks, each checked against its own target (milliseconds by benchmark
// function name); 0 when every one that ran stayed within its target, else 1.
inline int RunWithTargets(int& argc, char** argv, const std::map<std::string, double>& targets)
{
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int result = reporter.failed ? 1 : 0;
    for (const auto& [name, ms] : reporter.byName) {
        const auto target = targets.find(name);
        if (target == targets.end()) continue;
        const bool met = ms <= target->second;
        std::fprintf(met ? stdout : stderr, "target %s: %s took %.2f ms (target %.0f ms)\n", met ? "met" : "missed",
                     name.c_str(), ms, target->second);
        if (!met) result = 1;
    }
    return result;
}

} // namespace pmlbench
