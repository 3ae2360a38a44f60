#pragma once
// What every benchmark program shares: each benchmark runs several times (3 repetitions, or the
// program's own number, unless --benchmark_repetitions or PML_BENCH_REPETITIONS says otherwise)
// and its figure is the median of those runs, never the slowest or the mean, because the
// machines are shared and noisy. The figure is checked against the program's target:
//
//   within the target              "target met: ..."                            exit 0
//   over it, up to twice it        "target missed (warning): ..."               exit 3
//   over twice it, or an error     "TARGET FAILED: ..."                         exit 1
//
// With PML_BENCH_STRICT=1 every miss fails (exit 1). tools/run-benchmarks.sh runs the programs,
// counts exit 3 as a warning and anything else but 0 as a failure.
//
// A benchmark that has a peer (another implementation of the same job timed in the same run)
// names it in the ratios of RunWithTargets; its figure is printed beside the peer's as a ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pmlbench {

inline constexpr int kExitMet = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitWarning = 3;

class TargetReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the output goes to logs.
    TargetReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.error_occurred) {
                failed = true;
                shown.push_back(run);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const double ms = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                  benchmark::GetTimeUnitMultiplier(run.time_unit);
                timesByRun_[run.benchmark_name()].push_back(ms);
                functionOf_[run.benchmark_name()] = run.run_name.function_name;
                if (run.repetitions <= 1) shown.push_back(run);
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                shown.push_back(run);
            }
        }
        // Repeated runs show only their median line, the figure that counts.
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
        Update();
    }

    // The figure of the slowest benchmark.
    double milliseconds = 0;
    // The figure of each benchmark function: the median of its repetitions (the slowest of its
    // argument variants).
    std::map<std::string, double> byName;
    // The figure of each benchmark run by its full name (with its arguments): its median.
    std::map<std::string, double> byRun;
    bool failed = false;

private:
    static double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    void Update()
    {
        milliseconds = 0;
        byName.clear();
        byRun.clear();
        for (const auto& [run, times] : timesByRun_) {
            const double median = Median(times);
            byRun[run] = median;
            double& figure = byName[functionOf_[run]];
            figure = std::max(figure, median);
            milliseconds = std::max(milliseconds, median);
        }
    }
    std::map<std::string, std::vector<double>> timesByRun_;
    std::map<std::string, std::string> functionOf_;
};

// The verdict on one value against its target, printed with its unit ("%.2f ms", "%.2f"):
// kExitMet, kExitWarning or kExitFailed.
inline int CheckValue(const std::string& what, double value, double target, const char* unit)
{
    const bool strict = [] {
        const char* s = std::getenv("PML_BENCH_STRICT");
        return s && std::strcmp(s, "1") == 0;
    }();
    if (value <= target) {
        std::printf("target met: %s took %.2f%s (target %.2f%s)\n", what.c_str(), value, unit, target, unit);
        return kExitMet;
    }
    if (value <= 2 * target && !strict) {
        std::printf("target missed (warning): %s took %.2f%s (target %.2f%s; a run fails only above %.2f%s)\n",
                    what.c_str(), value, unit, target, unit, 2 * target, unit);
        return kExitWarning;
    }
    std::printf("TARGET FAILED: %s took %.2f%s (target %.2f%s%s)\n", what.c_str(), value, unit, target, unit,
                strict ? ", strict" : "");
    return kExitFailed;
}

// The verdict on one figure in milliseconds.
inline int CheckFigure(const std::string& what, double ms, double targetMs)
{
    return CheckValue(what, ms, targetMs, " ms");
}

// The worse of two verdicts.
inline int WorseOf(int a, int b)
{
    auto rank = [](int r) { return r == kExitFailed ? 2 : r == kExitWarning ? 1 : 0; };
    return rank(a) >= rank(b) ? a : b;
}

// Runs the registered benchmarks with the repetitions added to the command line (the program's
// default where neither the command line nor the environment gives a number).
inline void RunRepeated(int& argc, char** argv, TargetReporter& reporter, int defaultRepetitions = 3)
{
    std::vector<std::string> words(argv, argv + argc);
    bool repetitionsGiven = false;
    for (const std::string& w : words) repetitionsGiven = repetitionsGiven || w.rfind("--benchmark_repetitions", 0) == 0;
    if (!repetitionsGiven) {
        const char* env = std::getenv("PML_BENCH_REPETITIONS");
        const int n = env && std::atoi(env) > 0 ? std::atoi(env) : defaultRepetitions;
        words.push_back("--benchmark_repetitions=" + std::to_string(n));
    }
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    int count = int(words.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    (void)argc;
}

// RunRepeated with the repetitions of every benchmark taking turns with the others', so that a
// change in the machine's load falls on ours and its peer alike.
inline void RunInterleaved(int argc, char** argv, TargetReporter& reporter, int defaultRepetitions = 3)
{
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    RunRepeated(count, args.data(), reporter, defaultRepetitions);
}

// Runs the registered benchmarks and checks the slowest figure against the target.
inline int RunWithTarget(int& argc, char** argv, double targetMilliseconds, const char* what)
{
    TargetReporter reporter;
    RunRepeated(argc, argv, reporter);
    if (reporter.failed) {
        std::printf("TARGET FAILED: %s: a benchmark reported an error\n", what);
        return kExitFailed;
    }
    return CheckFigure(what, reporter.milliseconds, targetMilliseconds);
}

// Runs the registered benchmarks, each checked against its own target (milliseconds by benchmark
// function name), and prints the ratio of each (benchmark, peer) pair that ran; the worst
// verdict.
inline int RunWithTargets(int& argc, char** argv, const std::map<std::string, double>& targets,
                          const std::vector<std::pair<std::string, std::string>>& ratios = {})
{
    TargetReporter reporter;
    RunRepeated(argc, argv, reporter);
    int result = kExitMet;
    if (reporter.failed) {
        std::printf("TARGET FAILED: a benchmark reported an error\n");
        result = kExitFailed;
    }
    for (const auto& [name, ms] : reporter.byName) {
        const auto target = targets.find(name);
        if (target != targets.end()) result = WorseOf(result, CheckFigure(name, ms, target->second));
    }
    for (const auto& [ours, peer] : ratios) {
        const auto a = reporter.byName.find(ours);
        const auto b = reporter.byName.find(peer);
        if (a == reporter.byName.end() || b == reporter.byName.end() || b->second <= 0) continue;
        std::printf("ratio: %s takes %.2f times as long as %s (%.2f ms against %.2f ms)\n", ours.c_str(),
                    a->second / b->second, peer.c_str(), a->second, b->second);
    }
    return result;
}

// One benchmark against a peer timed in the same run: the ratio of their figures checked against
// its target as a figure is (met, a warning within twice it, failed beyond); failed when either
// did not run.
inline int CheckRatio(const TargetReporter& reporter, const std::string& ours, const std::string& peer, double maxRatio)
{
    const auto a = reporter.byName.find(ours);
    const auto b = reporter.byName.find(peer);
    if (a == reporter.byName.end() || b == reporter.byName.end() || b->second <= 0) {
        std::printf("TARGET FAILED: %s or %s did not run\n", ours.c_str(), peer.c_str());
        return kExitFailed;
    }
    std::printf("ratio: %s took %.3f ms, %s %.3f ms\n", ours.c_str(), a->second, peer.c_str(), b->second);
    return CheckValue(ours + " against " + peer + " (time ratio)", a->second / b->second, maxRatio, "");
}

} // namespace pmlbench
