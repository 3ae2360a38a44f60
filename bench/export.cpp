// Exporting 32,000 records (every field of a mailing list filled) to delimited text, vCard and
// LDIF through the database window's commands, each against two peers timed in the same run:
// Python writing the same lines from rows held in memory (bench/export_peer.py, which times only
// its writing loop and reports that time; its file must equal ours byte for byte), and writing
// the same bytes from memory in one buffer through the file layer, created and closed as the
// export does (an export does not sync). Targets: at most 1.0 times Python and under 4 times the
// bytes' write, medians of interleaved repetitions.
#include "bench/BenchTarget.h"
#include "bench/MailingListRecords.h"
#include "database/DatabaseFieldTable.h"
#include "database/DelimitedReader.h"
#include "database/Ldif.h"
#include "database/RecordExchange.h"
#include "dbui/DbCommandFiles.h"
#include "dbui/QtDbUiServices.h"
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "platform/framework/FwModal.h"
#include "support/FileLayer.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#ifndef PML_EXPORT_PEER
#error "PML_EXPORT_PEER names the Python peer"
#endif

namespace {

using namespace pmlbench;

constexpr int32 kFieldsOfTheExchange = 24; // Date ... Categories, the text export's list

struct Format {
    const char* name; // the peer's word for it
    uint32 command;
    const char* extension;
};
constexpr Format kText{"text", kCmdExportText, "txt"};
constexpr Format kVCard{"vcard", kCmdExportVCard, "vcf"};
constexpr Format kLdif{"ldif", kCmdExportLdif, "ldif"};

std::string g_folder;
std::string g_rows; // the rows file the peer reads
CDBDocument* g_doc = nullptr;

std::string OursPath(const Format& f) { return g_folder + "/ours." + f.extension; }

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One export through the command, the dialogs answered.
void RunExport(const Format& f) { pmlbench::ExportThroughCommand(*g_doc, f.command, OursPath(f)); }

// The rows for the peer, in the list's order: a head of what the formats take from the header
// (the text export's field list and separator, the LDIF attributes, the names of named user
// fields and the category names), then one line a record of its 28 stored values (dates in stored form). Values hold no
// tab or line break, so a tab parts them.
bool WriteRows()
{
    CDBDocument& doc = *g_doc;
    DatabaseEngine& engine = *doc.Engine();
    std::string out;
    std::vector<int32> ids(kFieldsOfTheExchange, 0);
    ConvertFieldOrder(ids.data(), kFieldsOfTheExchange, doc.Header().exportOrder, true);
    out += "order";
    for (const int32 id : ids) out += '\t' + std::to_string(id);
    out += "\ndelimiter\t" + std::to_string(doc.Header().exportDelimiter) + '\t' +
           std::to_string(int(uint8(DelimiterCharForIndex(doc.Header().exportDelimiter)))) + "\nattributes";
    CLDIF ldif;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        std::string name;
        GetFieldName(id, name, false);
        out += '\t' + ldif.MapFieldName(name, false);
    }
    out += "\nfieldnames";
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        const std::string_view name(doc.Header().fieldNames[id - 1]);
        out += '\t';
        if (!IsUnnamedUserFieldName(name)) out += name;
    }
    out += "\ncategories";
    for (const auto& name : doc.Header().categoryNames) out += std::string("\t") + name;
    out += '\n';
    std::vector<int32> offsets;
    if (!dbcmd::ListOffsets(engine, offsets)) return false;
    DbRecordBuffer& record = engine.Current();
    const int32 order = record.DateOrder();
    record.SetDateOrder(kDateOrderStored);
    for (const int32 offset : offsets) {
        engine.ReadRecordAt(offset, record);
        for (int32 id = 1; id <= kDbFieldCount; ++id) {
            const std::string value = record.GetFieldValueBytes(id, false, nullptr, nullptr);
            if (value.find_first_of("\t\r\n") != std::string::npos) return false;
            if (id > 1) out += '\t';
            out += value;
        }
        out += '\n';
    }
    record.SetDateOrder(order);
    std::ofstream file(g_rows, std::ios::binary);
    file << out;
    return bool(file);
}

void BM_Ours(benchmark::State& state, const Format& f)
{
    for (auto _ : state) RunExport(f);
    if (QFile(QString::fromStdString(OursPath(f))).size() < kMailingListRecords * 20)
        state.SkipWithError("the export is short");
}

// The peer's writing loop, as it times it; its file must equal ours.
void BM_Python(benchmark::State& state, const Format& f)
{
    const std::string out = g_folder + "/python." + f.extension;
    const std::string command = std::string("python3 '") + PML_EXPORT_PEER + "' " + f.name + " '" + g_rows + "' '" +
                                out + "'";
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        double seconds = -1;
        if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
        if (pipe && pclose(pipe) != 0) seconds = -1;
        if (seconds < 0) return state.SkipWithError("the Python peer did not run");
        state.SetIterationTime(seconds);
    }
    if (ReadWhole(out) != ReadWhole(OursPath(f))) state.SkipWithError("Python's file differs from ours");
}

// Our export's bytes from memory: the file created, one write, closed.
void BM_BytesWrite(benchmark::State& state, const Format& f)
{
    const std::string bytes = ReadWhole(OursPath(f));
    const std::string path = g_folder + "/bytes." + f.extension;
    for (auto _ : state) {
        PathSpec spec;
        FileHandle handle = kInvalidFileHandle;
        if (MakePathSpec(path.c_str(), &spec) != 0 || CreateFileFromSpec(&spec, 2, &handle) != 0 ||
            WriteFileExact(handle, bytes.data(), int32(bytes.size())) != 0 || CloseFileHandle(handle) != 0)
            return state.SkipWithError("the bytes could not be written");
    }
}

void BM_ExportText(benchmark::State& state) { BM_Ours(state, kText); }
void BM_ExportTextPython(benchmark::State& state) { BM_Python(state, kText); }
void BM_ExportTextBytesWrite(benchmark::State& state) { BM_BytesWrite(state, kText); }
void BM_ExportVCard(benchmark::State& state) { BM_Ours(state, kVCard); }
void BM_ExportVCardPython(benchmark::State& state) { BM_Python(state, kVCard); }
void BM_ExportVCardBytesWrite(benchmark::State& state) { BM_BytesWrite(state, kVCard); }
void BM_ExportLdif(benchmark::State& state) { BM_Ours(state, kLdif); }
void BM_ExportLdifPython(benchmark::State& state) { BM_Python(state, kLdif); }
void BM_ExportLdifBytesWrite(benchmark::State& state) { BM_BytesWrite(state, kLdif); }
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportTextPython)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ExportTextBytesWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportVCard)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportVCardPython)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ExportVCardBytesWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportLdif)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportLdifPython)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ExportLdifBytesWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::ScopedAlertRecorder alerts;
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    g_folder = folder.path().toStdString();
    g_rows = g_folder + "/rows.tsv";
    const std::string path = g_folder + "/bench.dbl";
    if (!MakeDatabase(path, kMailingListRecords)) {
        std::fprintf(stderr, "could not make the database\n");
        return 1;
    }
    QtDbUiServices windows;
    DbUiServices* previous = SetDbUiServices(&windows);
    int result = pmlbench::kExitMet;
    {
        auto doc = std::make_unique<CDBDocument>();
        if (!doc->OnOpenDocument(path)) return 1;
        doc->SetPathName(path, false);
        doc->SetFormViewReady();
        doc->SetListViewReady();
        doc->FirstDisplay();
        g_doc = doc.get();
        // The files the peers are held to, and the rows they read.
        for (const Format* f : {&kText, &kVCard, &kLdif}) RunExport(*f);
        if (!WriteRows()) {
            std::fprintf(stderr, "could not write the rows\n");
            return 1;
        }
        // Repetitions taking turns; nine of them, because a write of a few megabytes here takes
        // from 3 to 60 ms from one moment to the next, which three repetitions do not outvote.
        pmlbench::TargetReporter reporter;
        pmlbench::RunInterleaved(argc, argv, reporter, 9);
        if (reporter.failed) {
            std::printf("TARGET FAILED: a benchmark reported an error\n");
            result = pmlbench::kExitFailed;
        }
        for (const char* name : {"BM_ExportText", "BM_ExportVCard", "BM_ExportLdif"}) {
            if (!reporter.byName.count(name)) continue;
            const std::string ours(name);
            result = pmlbench::WorseOf(result, pmlbench::CheckRatio(reporter, ours, ours + "Python", 1.0));
            result = pmlbench::WorseOf(result, pmlbench::CheckRatio(reporter, ours, ours + "BytesWrite", 4.0));
        }
        g_doc = nullptr;
    }
    SetDbUiServices(previous);
    return result;
}
