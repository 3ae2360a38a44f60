// Opening the text import's dialog on a file picked by mistake, 200 MB of three shapes made
// here: one field with no separator and no line end, millions of comma-separated fields on one
// line, and random bytes; through the command on a new database (the file chosen, the reader
// opened on it, the dialog shown with its rows, then cancelled or confirmed), against reading the
// same file once through the file layer, 64 KB at a time. What the file adds to the command, its
// time less the time of the same command on a file of one short line (the dialog's own cost, some
// milliseconds, more than reading 20 MB from the system's cache), may be at most 1.5 times the
// reading; the whole command's ratio is printed too. The program's memory while the dialog is up
// (its peak) may pass what it holds at rest (started, before the first command) by at most
// 100 MB, and once the dialog has closed, after Cancel and after OK (the file's records
// imported), what it still holds may pass that by at most 20 MB. Each figure is printed, and so are those of a comma-separated line of 20 MB and
// of files of ordinary lines, beside them (no target).
#include "bench/BenchTarget.h"
#include "bench/MailingListRecords.h"
#include "dbui/DBDocument.h"
#include "dbui/DlgDBImport.h"
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "platform/FileIo.h"
#include "platform/framework/FwModal.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pmlbench;

constexpr double kMaxRatio = 1.5;
constexpr double kMaxMemoryMB = 100.0;
constexpr double kMaxKeptMB = 20.0;

QTemporaryDir* g_folder = nullptr;

enum class Shape { ShortLine, OneField, Comma, Random, Lines };

struct Input {
    const char* name; // of its benchmarks
    Shape shape;
    int64 bytes;
    bool target; // its figures are held to the targets
    std::string path;
};
std::vector<Input> g_inputs = {
    {"one short line", Shape::ShortLine, 64, false, {}},
    {"one field of 200 MB, no separator", Shape::OneField, 200LL << 20, true, {}},
    {"one line of 200 MB, comma separated", Shape::Comma, 200LL << 20, true, {}},
    {"200 MB of random bytes", Shape::Random, 200LL << 20, true, {}},
    {"one line of 20 MB, comma separated", Shape::Comma, 20LL << 20, false, {}},
    {"ordinary lines, 20 MB", Shape::Lines, 20LL << 20, false, {}},
    {"ordinary lines, 200 MB", Shape::Lines, 200LL << 20, false, {}},
};

// The file, written a megabyte at a time.
bool MakeFile(const Input& input)
{
    QFile f(QString::fromStdString(input.path));
    if (!f.open(QIODevice::WriteOnly)) return false;
    std::string piece;
    uint64 random = 0x9E3779B97F4A7C15ull;
    int64 written = 0;
    for (int64 i = 0; written < input.bytes; ++i) {
        switch (input.shape) {
        case Shape::ShortLine: piece += "short,line"; break;
        case Shape::OneField: piece.append(4096, 'x'); break;
        case Shape::Comma: piece += "field" + std::to_string(i) + ","; break;
        case Shape::Random:
            for (int k = 0; k < 512; ++k) {
                random ^= random << 13;
                random ^= random >> 7;
                random ^= random << 17;
                piece.append(reinterpret_cast<const char*>(&random), sizeof random);
            }
            break;
        case Shape::Lines:
            piece += "Date\tMr\tFirst" + std::to_string(i) + "\tLast" + std::to_string(i % 32000) + "\tDr\tCompany\t" +
                     std::to_string(i) + " Main Street\tSpringfield\tIL\t62701\r\n";
            break;
        }
        if (piece.size() >= (1u << 20) || written + int64(piece.size()) >= input.bytes) {
            const qint64 n = std::min<qint64>(qint64(piece.size()), input.bytes - written);
            if (f.write(piece.data(), n) != n) return false;
            written += n;
            piece.clear();
        }
    }
    return f.flush();
}

// The process's resident memory now and at its peak since the peak was last reset, in MB.
double StatusMB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The program's memory at rest: started, the files made, and the dialog shown once (the first
// dialog loads what every later one uses). The figures are taken against it, so memory one
// command keeps is seen by the next one's too.
double g_restingMB = 0;

struct Memory {
    double above = 0;     // the peak during the command above the program at rest
    double keptAfter = 0; // what is still held after it, above the program at rest
};
std::map<const Input*, Memory> g_memory;       // the dialog cancelled
std::map<const Input*, Memory> g_importMemory; // the dialog confirmed: the file imported

// The dialog shown as the program shows it, its rows painted, then cancelled or confirmed.
class ShowThenAnswer : public FwModalRunner {
public:
    explicit ShowThenAnswer(bool ok) : ok_(ok) {}
    int RunDialog(QDialog& dialog) override
    {
        auto* import = qobject_cast<CDlgDBImport*>(&dialog);
        shown = import != nullptr;
        dialog.show();
        QCoreApplication::processEvents();
        if (ok_ && import) {
            import->OnOK();
            return FwDialog::IdOk;
        }
        dialog.reject();
        return FwDialog::IdCancel;
    }
    uint32 RunPopupMenu(FwMenu&, const QPoint&) override { return 0; }
    bool shown = false;

private:
    bool ok_;
};

void BM_ReadOnce(benchmark::State& state, const Input* input)
{
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        plat::FileHandle h = plat::kInvalidFileHandle;
        if (plat::OpenFile(input->path, plat::kAccessRead, plat::FileCreation::OpenExisting, h) != 0)
            return state.SkipWithError("the file does not open");
        int64 total = 0;
        for (int32 done = 0;; total += done) {
            if (plat::ReadFile(h, buffer.data(), int32(buffer.size()), done) != 0 || done == 0) break;
        }
        plat::CloseFile(h);
        if (total != input->bytes) return state.SkipWithError("the file was not read whole");
    }
}

// The import command on the input (its dialog cancelled, or confirmed with `ok`), each run on the
// same new database; the memory of the runs into `memory`.
// The file chosen and the dialog answered for the commands `run` gives; whether the dialog opened.
bool WithDialogAnswered(const Input& input, bool ok, const std::function<void()>& run)
{
    plat::RecordingFilePicker picker;
    plat::FilePicker* old = plat::SetFilePicker(&picker);
    picker.Answer(input.path);
    ShowThenAnswer runner(ok);
    FwModalRunner* previous = FwSetModalRunner(&runner);
    run();
    FwSetModalRunner(previous);
    plat::SetFilePicker(old);
    return runner.shown;
}

void ImportCommand(benchmark::State& state, const Input* input, bool ok, Memory& memory)
{
    const std::string base = g_folder->filePath(QStringLiteral("db")).toStdString() + std::to_string(state.range(0));
    auto doc = NewDatabase(base + ".dbl");
    if (!doc) return state.SkipWithError("could not make the database");
    for (auto _ : state) {
        state.PauseTiming();
        const bool shown = WithDialogAnswered(*input, ok, [&] {
            ResetPeak();
            state.ResumeTiming();
            doc->RouteCommand(kCmdImportText);
            state.PauseTiming();
            memory.above = std::max(memory.above, StatusMB("VmHWM:") - g_restingMB);
            memory.keptAfter = std::max(memory.keptAfter, StatusMB("VmRSS:") - g_restingMB);
        });
        if (!shown) state.SkipWithError("the import dialog did not open");
        state.ResumeTiming();
    }
}

void BM_OpenImportDialog(benchmark::State& state, const Input* input)
{
    ImportCommand(state, input, false, g_memory[input]);
}

void BM_ImportByOk(benchmark::State& state, const Input* input)
{
    ImportCommand(state, input, true, g_importMemory[input]);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::ScopedAlertRecorder alerts;
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    g_folder = &folder;
    int n = 0;
    for (Input& input : g_inputs) {
        input.path = folder.filePath(QStringLiteral("input%1.txt").arg(n++)).toStdString();
        if (!MakeFile(input)) {
            std::fprintf(stderr, "could not write %s\n", input.path.c_str());
            return 1;
        }
    }
    {
        auto doc = NewDatabase(g_folder->filePath(QStringLiteral("rest.dbl")).toStdString());
        if (!doc || !WithDialogAnswered(g_inputs[0], false, [&] { doc->RouteCommand(kCmdImportText); })) return 1;
    }
    g_restingMB = StatusMB("VmRSS:");
    int64 id = 0;
    for (const Input& input : g_inputs) {
        const int iterations = input.bytes > (100LL << 20) ? 2 : 8;
        if (input.shape != Shape::ShortLine)
            benchmark::RegisterBenchmark((std::string("BM_ReadOnce/") + input.name).c_str(), BM_ReadOnce, &input)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterations);
        benchmark::RegisterBenchmark((std::string("BM_OpenImportDialog/") + input.name).c_str(), BM_OpenImportDialog,
                                     &input)
            ->Arg(id++)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
        if (input.target)
            benchmark::RegisterBenchmark((std::string("BM_ImportByOk/") + input.name).c_str(), BM_ImportByOk, &input)
                ->Arg(id++)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    }
    TargetReporter reporter;
    RunInterleaved(argc, argv, reporter);
    const std::string own = std::string("BM_OpenImportDialog/") + g_inputs[0].name;
    const auto ownCost = reporter.byName.find(own);
    int result = reporter.failed ? kExitFailed : kExitMet;
    if (reporter.failed) std::printf("TARGET FAILED: a benchmark reported an error\n");
    for (const Input& input : g_inputs) {
        const std::string dialog = std::string("BM_OpenImportDialog/") + input.name;
        const Memory& memory = g_memory[&input];
        std::printf("memory: %s: %.1f MB above the program at rest at its peak, %.1f MB still held after Cancel\n",
                    dialog.c_str(), memory.above, memory.keptAfter);
        if (input.shape == Shape::ShortLine) continue;
        const std::string read = std::string("BM_ReadOnce/") + input.name;
        const auto a = reporter.byName.find(dialog);
        const auto b = reporter.byName.find(read);
        if (a == reporter.byName.end() || b == reporter.byName.end() || b->second <= 0 ||
            ownCost == reporter.byName.end()) {
            std::printf("TARGET FAILED: %s, %s or %s did not run\n", dialog.c_str(), read.c_str(), own.c_str());
            result = kExitFailed;
            continue;
        }
        const double added = std::max(a->second - ownCost->second, 0.0);
        std::printf("ratio: %s took %.3f ms (%.3f ms more than on one short line), %s %.3f ms: %.2f times as long, "
                    "the file's part %.2f times\n",
                    dialog.c_str(), a->second, added, read.c_str(), b->second, a->second / b->second,
                    added / b->second);
        if (!input.target) continue; // beside them, no target
        result = WorseOf(result, CheckValue(dialog + ": what the file adds against reading it once (time ratio)",
                                            added / b->second, kMaxRatio, ""));
        result = WorseOf(result,
                         CheckValue(dialog + " memory above the program at rest", memory.above, kMaxMemoryMB, " MB"));
        result = WorseOf(result,
                         CheckValue(dialog + " memory still held after Cancel", memory.keptAfter, kMaxKeptMB, " MB"));
        const std::string ok = std::string("BM_ImportByOk/") + input.name;
        const Memory& imported = g_importMemory[&input];
        std::printf("memory: %s: %.1f MB above the program at rest at its peak, %.1f MB still held after OK\n",
                    ok.c_str(), imported.above, imported.keptAfter);
        result =
            WorseOf(result, CheckValue(ok + " memory above the program at rest", imported.above, kMaxMemoryMB, " MB"));
        result = WorseOf(result, CheckValue(ok + " memory still held after OK", imported.keptAfter, kMaxKeptMB, " MB"));
    }
    return result;
}
