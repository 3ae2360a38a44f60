// Opening or re-sorting a database fills a new index with a key per record and then reads it in
// order; deleting records removes keys. Target: 32,000 keys of name-like texts inserted into a new
// index file and walked in order in under 300 ms, and all of them removed again in under 300 ms.
// Beside them, the keys inserted one by one in record order and then removed one by one are timed
// against the sorted rebuild of the same keys (as the engine fills a new index), and the ratio
// printed: the work of single edits should stay near the rebuild's. The rebuild from keys in
// record order, built bottom-up, is timed against a stable sort of the same keys.
#include "bench/BenchTarget.h"
#include "database/DbIndexFile.h"
#include "platform/Alerts.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kTargetMilliseconds = 300;
constexpr int kKeys = 32000;

std::string g_path;
std::vector<DbIndexKey> g_keys;

void MakeKeys()
{
    static const char* const lasts[] = {"miller", "smith", "jones", "brown", "garcia", "lee", "walker", "young",
                                        "king", "wright", "lopez", "hill", "scott", "green", "adams", "baker"};
    static const char* const firsts[] = {"anna", "ben", "carla", "david", "eva", "frank", "gina", "hugo"};
    std::mt19937 rng(3);
    for (int i = 0; i < kKeys; ++i) {
        // Sort fields blank-padded as the engine builds them: last name, first name, city.
        std::string text = std::string(lasts[rng() % 16]) + std::to_string(rng() % 500);
        text.resize(20, ' ');
        text += firsts[rng() % 8];
        text.resize(40, ' ');
        text += "springfield " + std::to_string(rng() % 90);
        DbIndexKey k;
        k.SetText(text);
        k.recordOffset = 8000 + 150 * i;
        g_keys.push_back(k);
    }
}

void Fill(DbIndexFile& index)
{
    PathSpec spec;
    (void)MakePathSpec(g_path.c_str(), &spec);
    index.Create(&spec, true);
    for (DbIndexKey k : g_keys) index.Insert(&k);
}

void BM_FillAndWalk(benchmark::State& state)
{
    for (auto _ : state) {
        DbIndexFile index;
        Fill(index);
        DbIndexKey k;
        int count = 0;
        index.First();
        while (index.Next(&k) == 1) ++count;
        if (count != kKeys) {
            state.SkipWithError("the walk missed keys");
            break;
        }
        index.SetDeleteOnClose(true);
        index.Close();
    }
}
BENCHMARK(BM_FillAndWalk)->Unit(benchmark::kMillisecond);

void BM_RemoveAll(benchmark::State& state)
{
    std::vector<DbIndexKey> order = g_keys;
    std::shuffle(order.begin(), order.end(), std::mt19937(9));
    for (auto _ : state) {
        state.PauseTiming();
        DbIndexFile index;
        Fill(index);
        state.ResumeTiming();
        for (const DbIndexKey& k : order) {
            if (index.Remove(k) != 1) {
                state.SkipWithError("a key was not removed");
                break;
            }
        }
        state.PauseTiming();
        index.SetDeleteOnClose(true);
        index.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveAll)->Unit(benchmark::kMillisecond);

// The rebuild of an index as the engine does it: the keys in record order, built into a new
// index bottom-up, against a std::stable_sort of the same keys (equal texts keep record order)
// in the same run. Target: the rebuild at most 1.5 times the sort.
void BM_RebuildFromRecordOrder(benchmark::State& state)
{
    PathSpec spec;
    (void)MakePathSpec(g_path.c_str(), &spec);
    for (auto _ : state) {
        std::vector<DbIndexKey> keys = g_keys;
        DbIndexFile index;
        index.Create(&spec, true);
        if (index.Build(keys) != 1) {
            state.SkipWithError("the index was not built");
            break;
        }
        index.SetDeleteOnClose(true);
        index.Close();
    }
}
BENCHMARK(BM_RebuildFromRecordOrder)->Unit(benchmark::kMillisecond);

void BM_StableSortOfTheKeys(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<DbIndexKey> keys = g_keys;
        std::stable_sort(keys.begin(), keys.end(), [](const DbIndexKey& a, const DbIndexKey& b) {
            return CompareIndexKeys(a, b, true, false) < 0;
        });
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_StableSortOfTheKeys)->Unit(benchmark::kMillisecond);

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double Milliseconds(void (*run)())
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(Since(start));
    }
    return Median(times);
}

// The insertion and the removal half of each one-by-one run, reported apart.
std::vector<double> g_insertTimes;
std::vector<double> g_removeTimes;

void SortedRebuild()
{
    std::vector<DbIndexKey> sorted = g_keys;
    std::stable_sort(sorted.begin(), sorted.end(), [](const DbIndexKey& a, const DbIndexKey& b) {
        return CompareIndexKeys(a, b, true, false) < 0;
    });
    DbIndexFile index;
    PathSpec spec;
    (void)MakePathSpec(g_path.c_str(), &spec);
    index.Create(&spec, true);
    for (DbIndexKey k : sorted) index.Insert(&k);
    index.SetDeleteOnClose(true);
    index.Close();
}

void OneByOne()
{
    DbIndexFile index;
    const auto start = std::chrono::steady_clock::now();
    Fill(index);
    g_insertTimes.push_back(Since(start));
    std::vector<DbIndexKey> order = g_keys;
    std::shuffle(order.begin(), order.end(), std::mt19937(9));
    const auto removal = std::chrono::steady_clock::now();
    for (const DbIndexKey& k : order) index.Remove(k);
    g_removeTimes.push_back(Since(removal));
    index.SetDeleteOnClose(true);
    index.Close();
}

} // namespace

int main(int argc, char** argv)
{
    plat::RecordingAlertService alerts;
    plat::SetAlertService(&alerts);
    QTemporaryDir dir;
    g_path = (dir.path() + "/Bench.ibl").toStdString();
    MakeKeys();
    const double rebuild = Milliseconds(SortedRebuild);
    const double single = Milliseconds(OneByOne);
    std::printf("32,000 keys: sorted rebuild %.2f ms, inserted and removed one by one %.2f ms: %.2f times the rebuild\n",
                rebuild, single, single / rebuild);
    const double inserted = Median(g_insertTimes);
    const double removed = Median(g_removeTimes);
    std::printf("  of which inserted %.2f ms (%.2f times the rebuild), removed %.2f ms (%.2f times the rebuild)\n", inserted,
                inserted / rebuild, removed, removed / rebuild);
    // Seven repetitions taking turns: the rebuild went from 6.5 to 9.8 ms between two full runs
    // here while the sort stayed at 6.
    pmlbench::TargetReporter reporter;
    pmlbench::RunInterleaved(argc, argv, reporter, 7);
    if (reporter.failed) {
        std::printf("TARGET FAILED: a benchmark reported an error\n");
        return pmlbench::kExitFailed;
    }
    // A filtered run checks only what it ran.
    int result = pmlbench::kExitMet;
    for (const char* name : {"BM_FillAndWalk", "BM_RemoveAll"}) {
        const auto figure = reporter.byName.find(name);
        if (figure != reporter.byName.end())
            result = pmlbench::WorseOf(result, pmlbench::CheckFigure(name, figure->second, kTargetMilliseconds));
    }
    if (reporter.byName.count("BM_RebuildFromRecordOrder") || reporter.byName.count("BM_StableSortOfTheKeys"))
        result = pmlbench::WorseOf(
            result, pmlbench::CheckRatio(reporter, "BM_RebuildFromRecordOrder", "BM_StableSortOfTheKeys", 1.5));
    return result;
}
