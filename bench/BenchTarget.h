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

// Runs the registered benchmarks and checks one against another timed in the same run: 0 when
// ours took at most maxRatio times the peer's time, else 1 (also when either did not run).
inline int RunWithRatio(int& argc, char** argv, const std::string& ours, const std::string& peer, double maxRatio)
{
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto a = reporter.byName.find(ours);
    const auto b = reporter.byName.find(peer);
    if (reporter.failed || a == reporter.byName.end() || b == reporter.byName.end() || b->second <= 0) {
        std::fprintf(stderr, "target missed: %s or %s did not run\n", ours.c_str(), peer.c_str());
        return 1;
    }
    const double ratio = a->second / b->second;
    const bool met = ratio <= maxRatio;
    std::fprintf(met ? stdout : stderr, "target %s: %s took %.3f ms, %s %.3f ms, ratio %.2f (target %.2f)\n",
                 met ? "met" : "missed", ours.c_str(), a->second, peer.c_str(), b->second, ratio, maxRatio);
    return met ? 0 : 1;
}

} // namespace pmlbench
