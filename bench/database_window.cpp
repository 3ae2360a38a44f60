// The record list of a database window over 32,000 records, showing 40 rows (offscreen): the
// first display of an opened database with its first page painted (target 300 ms); a line scroll
// (1 ms); a thumb jump to the end or the middle with the page drawn (16 ms); Page Down through
// the list (5 ms a page); a sort by City with the list refilled and its first page (150 ms); Next
// Record near the end of the list with the data-entry form filled and the list following (5 ms a
// step, so that a held Down key keeps up with the key repeat); Delete All Duplicate Records over
// 32,000 records holding 16,000 duplicate pairs, 5,000 of the records without a LastName (2 s);
// with "Always fast fill automatically", a keystroke in LastName of a blank record until the
// suggestion is painted, the list sorted by LastName so that the engine seeks (20 ms), and for
// the record the same keystroke sorted by City, where the engine walks the list (no target).
// Importing a 32,000-line text file through the command into a new database, once with the Qt
// progress window and once with recorded windows (3 s each; the Qt window may add at most 10 %,
// and the import with it at most 1.5 times the engine's bulk add of the same records, timed in the
// same run); merging a database of 16,000 records into a new one through the command, at most 1.5
// times the bulk add of its records; exporting the 32,000 records to text, vCard and LDIF
// through the commands (2 s each); and Find One from the start to a record near the end of the
// list, at most twice as long as Find All for the same condition, both with the Qt windows.
#include "bench/BenchTarget.h"
#include "bench/MailingListRecords.h"
#include "database/DatabaseFieldTable.h"
#include "database/Dates.h"
#include "dbui/DBDocument.h"
#include "dbui/DatabasePreferences.h"
#include "dbui/QtDbUiServices.h"
#include "controls/FieldEdits.h"
#include "dbui/ViewBrowser.h"
#include "dbui/ViewDataEntry.h"
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "platform/SlotText.h"
#include "platform/framework/FwModal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace pmlbench;

constexpr int32 kRecords = pmlbench::kMailingListRecords;
constexpr int32 kRows = 40;

std::string g_path;
QSize g_paneSize;
plat::RecordingAlertService* g_alerts = nullptr;

// An opened database in a list pane of 40 rows.
struct Window {
    std::unique_ptr<CDBDocument> doc = std::make_unique<CDBDocument>();
    CViewBrowser pane;

    bool Open()
    {
        doc->autoDelete = false;
        doc->AddView(&pane);
        pane.resize(g_paneSize);
        if (!doc->OnOpenDocument(g_path)) return false;
        doc->SetFormViewReady();
        pane.OnInitialUpdate();
        return pane.GetItemCount() == kRecords && pane.GetPageSize() == kRows;
    }
    ~Window()
    {
        doc->RemoveView(&pane);
        pane.DocumentGone();
    }
};

void BM_FirstDisplay(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<Window>();
        state.ResumeTiming();
        const bool ok = w->Open();
        state.PauseTiming();
        if (!ok) state.SkipWithError("the list did not show the database");
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstDisplay)->Unit(benchmark::kMillisecond)->Iterations(3);

// Scrolls by the code through the whole list, back to the top (untimed) at its end.
void ScrollThrough(benchmark::State& state, int32 code)
{
    Window w;
    if (!w.Open()) return state.SkipWithError("the list did not show the database");
    CListBrowser* list = w.pane.List();
    for (auto _ : state) {
        list->Scroll(code, 0);
        if (list->TopItem() >= kRecords - kRows) {
            state.PauseTiming();
            list->Scroll(kSbTop, 0);
            state.ResumeTiming();
        }
    }
}

void BM_LineScroll(benchmark::State& state) { ScrollThrough(state, kSbLineDown); }
BENCHMARK(BM_LineScroll)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_ThumbJump(benchmark::State& state)
{
    Window w;
    if (!w.Open()) return state.SkipWithError("the list did not show the database");
    CListBrowser* list = w.pane.List();
    int32 n = 0;
    for (auto _ : state) {
        list->Scroll(kSbThumbTrack, (n++ % 2) ? kRecords - kRows : kRecords / 2 + (n % 7) * 100);
    }
}
BENCHMARK(BM_ThumbJump)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PageDown(benchmark::State& state) { ScrollThrough(state, kSbPageDown); }
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_SortByCity(benchmark::State& state)
{
    Window w;
    if (!w.Open()) return state.SkipWithError("the list did not show the database");
    int32 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int32 byCity[5] = {kFieldCity, -1, -1, 0, 0};
        const int32 byName[5] = {kFieldLastName, -1, -1, 0, 0};
        w.doc->Engine()->SetSortOrder((n++ % 2) ? byName : byCity);
        state.ResumeTiming();
        w.doc->RefreshRecordList(2);
        state.PauseTiming();
        if (w.pane.GetItemCount() != kRecords) state.SkipWithError("the list lost records");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortByCity)->Unit(benchmark::kMillisecond)->Iterations(4);

// The whole database window: the list pane and the data-entry form side by side, shown.
struct FormWindow {
    explicit FormWindow(std::string path = g_path, int32 records = kRecords) : path_(std::move(path)), records_(records) {}
    std::string path_;
    int32 records_;
    std::unique_ptr<CDBDocument> doc = std::make_unique<CDBDocument>();
    QWidget host;
    CViewBrowser* pane = new CViewBrowser;
    CViewDataEntry* form = new CViewDataEntry;

    bool Open()
    {
        doc->autoDelete = false;
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(pane);
        row->addWidget(form);
        pane->setFixedSize(g_paneSize);
        doc->AddView(pane);
        doc->AddView(form);
        if (!doc->OnOpenDocument(path_)) return false;
        host.show();
        pane->OnInitialUpdate();
        form->OnInitialUpdate();
        QCoreApplication::processEvents();
        return pane->GetItemCount() == records_ && doc->FormView() == form;
    }
    ~FormWindow()
    {
        doc->RemoveView(pane);
        doc->RemoveView(form);
        pane->DocumentGone();
        form->DocumentGone();
        doc->DetachFormView(form);
        doc->DetachListView(pane);
    }
};

void BM_NextRecordWithForm(benchmark::State& state)
{
    FormWindow w;
    if (!w.Open()) return state.SkipWithError("the window did not show the database");
    const int32 start = kRecords - 1 - int32(state.max_iterations);
    if (!w.doc->GotoRecordNumber(start, true, false)) return state.SkipWithError("no record to start from");
    for (auto _ : state) w.doc->Navigate(1);
    std::string last;
    w.doc->Engine()->Current().GetFieldText(kFieldFirstName, last);
    if (w.doc->Engine()->CurrentNumber() != kRecords - 1 || w.pane->GetSelection() != kRecords - 1 ||
        last.empty() || w.doc->Controls().fieldEdits[kFieldFirstName - 1]->Text() != last)
        state.SkipWithError("the form or the list did not follow");
}
BENCHMARK(BM_NextRecordWithForm)->Unit(benchmark::kMillisecond)->Iterations(1000);

// One key typed into an edit, as the keyboard sends it.
void TypeKey(QWidget* edit, char c)
{
    const QString text(QChar::fromLatin1(c));
    QKeyEvent press(QEvent::KeyPress, QChar::fromLatin1(c).toUpper().unicode(), Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, QChar::fromLatin1(c).toUpper().unicode(), Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &release);
}

// The database of the fast-fill benchmarks: one record fewer, so that the blank record makes it
// 32,000, the most a database holds.
std::string g_fastFillPath;

// On a new blank record "Last123" is typed (untimed) and then "4" (timed), which finds a record
// of "Last1234..." and paints it as the suggestion.
void FastFillKeystroke(benchmark::State& state, int32 sortField)
{
    FormWindow w(g_fastFillPath, kRecords - 1);
    if (!w.Open()) return state.SkipWithError("the window did not show the database");
    const int32 sort[5] = {sortField, -1, -1, 0, 0};
    w.doc->Engine()->SetSortOrder(sort);
    w.doc->RefreshRecordList(2);
    w.doc->Header().alwaysFastFill = 1;
    CFilteredEdit* last = w.doc->Controls().fieldEdits[kFieldLastName - 1];
    for (auto _ : state) {
        state.PauseTiming();
        w.doc->NewRecord();
        last->setFocus();
        for (const char c : std::string("Last123")) TypeKey(last, c);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        TypeKey(last, '4');
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (w.doc->FastFillResult() < 0 || last->Text() != "Last1234" ||
            last->SuggestionText().rfind("Last1234", 0) != 0 || !last->SuggestionShown()) {
            std::fprintf(stderr, "found %d, shown \"%s\", suggestion \"%s\"\n", w.doc->FastFillResult(),
                         last->Text().c_str(), last->SuggestionText().c_str());
            state.SkipWithError("the keystroke found no suggestion");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_FastFillKeystroke(benchmark::State& state) { FastFillKeystroke(state, kFieldLastName); }
BENCHMARK(BM_FastFillKeystroke)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_FastFillKeystrokeSortedByCity(benchmark::State& state) { FastFillKeystroke(state, kFieldCity); }
BENCHMARK(BM_FastFillKeystrokeSortedByCity)->Unit(benchmark::kMillisecond)->Iterations(10);

// A new database of 16,000 records, each twice, the pairs far apart in the file; the first 2,500
// records (5,000 with their copies) have no LastName, the others share 3,000 last names.
std::unique_ptr<CDBDocument> MakeDuplicates(const std::string& path)
{
    auto doc = NewDatabase(path);
    if (!doc) return nullptr;
    constexpr int32 kDistinct = kRecords / 2;
    int32 i = 0;
    const int32 added = doc->Engine()->AddRecords([&i](DbRecordBuffer& r) {
        if (i == kRecords) return false;
        const int32 p = i % kDistinct;
        r.SetFieldText(kFieldLastName, p < 2500 ? std::string() : "Last" + std::to_string(p % 3000));
        r.SetFieldText(kFieldFirstName, "First" + std::to_string(p));
        r.SetFieldText(kFieldStreet, std::to_string(p) + " Main Street");
        r.SetFieldText(kFieldCity, "Springfield");
        r.SetFlag(kRecordBlank, false);
        ++i;
        return true;
    });
    if (added != kRecords) return nullptr;
    doc->RefreshRecordList(2);
    return doc;
}

void BM_DeleteAllDuplicates(benchmark::State& state)
{
    int32 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = MakeDuplicates(g_path + ".dups" + std::to_string(n++) + ".dbl");
        if (!doc) return state.SkipWithError("could not make the database");
        g_alerts->Answer(plat::kAnswerOk);
        state.ResumeTiming();
        doc->DeleteAllDuplicates();
        state.PauseTiming();
        if (doc->Engine()->GetRecordCount() != kRecords / 2) state.SkipWithError("the duplicates were not deleted");
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteAllDuplicates)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- Find One against Find All ----

// The condition of both finds: the LastName that only the record second from the end of the list
// (sorted by LastName) holds.
constexpr const char* kFoundName = "Last9998";

// The database window of 32,000 records shown, with the Qt progress and busy windows, for a
// benchmark's body.
void InQtWindow(benchmark::State& state, const std::function<void(FormWindow&)>& body)
{
    QtDbUiServices windows;
    DbUiServices* previous = SetDbUiServices(&windows);
    {
        FormWindow w;
        if (w.Open()) body(w);
        else state.SkipWithError("the window did not show the database");
    }
    SetDbUiServices(previous);
}

// Find One from the start, as the dialog's Find First runs it: the record near the end found,
// shown in the form and selected in the list.
void BM_FindOneNearTheEnd(benchmark::State& state)
{
    InQtWindow(state, [&state](FormWindow& w) {
        plat::SetSlotText(w.doc->Header().findOneTexts[kFieldLastName - 1], kDbFindTextSize, kFoundName);
        for (auto _ : state) {
            if (w.doc->FindOneStep(0, 0) != kRecords - 2 || w.pane->GetSelection() != kRecords - 2) {
                state.SkipWithError("Find One did not show the record");
                break;
            }
        }
    });
}
BENCHMARK(BM_FindOneNearTheEnd)->Unit(benchmark::kMillisecond)->Iterations(6);

// Find All for the same condition: the list rebuilt to hold that record.
void BM_FindAllSameCondition(benchmark::State& state)
{
    InQtWindow(state, [&state](FormWindow& w) {
        plat::SetSlotText(w.doc->Header().findAllTexts[kFieldLastName - 1], kDbFindTextSize, kFoundName);
        w.doc->AddActiveSearch(kSearchFindAll);
        for (auto _ : state) {
            w.doc->RefreshRecordList(1);
            if (w.pane->GetItemCount() != 1) {
                state.SkipWithError("Find All did not list the record");
                break;
            }
        }
        // The database keeps showing all its records to the next benchmark.
        w.doc->Header().activeSearches = 0;
    });
}
BENCHMARK(BM_FindAllSameCondition)->Unit(benchmark::kMillisecond)->Iterations(6);

// ---- Import and export through the commands ----

std::string g_importFile;

// Line i of the import file: date, salutation, first and last name, title, company, street,
// city, state and ZIP code, the columns the import offers.
std::string ImportLine(int32 i)
{
    return "Date\tMr\tFirst" + std::to_string(i) + "\tLast" + std::to_string((i * 7919) % kRecords) +
           "\tDr\tCompany\t" + std::to_string(i) + " Main Street\tSpringfield\tIL\t62701\r\n";
}

// The records of the peers below, made before they are timed.
RecordTexts g_importRecords;
RecordTexts g_mergedRecords;

// The records the import makes of the file's lines: the texts of the ten columns, the date in
// stored form, and the categories of the empty Categories column.
RecordTexts ImportRecords()
{
    static constexpr int32 kColumns[] = {kFieldDate,   kFieldSalutation, kFieldFirstName, kFieldLastName, kFieldTitle,
                                         kFieldCompany, kFieldStreet,    kFieldCity,      kFieldState,    kFieldZipCode};
    RecordTexts records(kRecords);
    for (int32 i = 0; i < kRecords; ++i) {
        const std::string line = ImportLine(i);
        size_t at = 0;
        for (const int32 field : kColumns) {
            const size_t end = line.find_first_of("\t\r", at);
            std::string text = line.substr(at, end - at);
            if (field == kFieldDate) NormalizeDateForStorage(text, 0);
            records[size_t(i)].emplace_back(field, std::move(text));
            at = end + 1;
        }
        records[size_t(i)].emplace_back(kFieldCategories, "0");
    }
    return records;
}

bool MakeImportFile()
{
    std::string text;
    for (int32 i = 0; i < kRecords; ++i) text += ImportLine(i);
    QFile f(QString::fromStdString(g_importFile));
    return f.open(QIODevice::WriteOnly) && f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// A new database for one run of a benchmark (removed by Finish), its list rebuilt as a window's
// would be.
struct RunDatabase {
    explicit RunDatabase(std::string base) : base(std::move(base)), doc(NewDatabase(this->base + ".dbl"))
    {
        if (doc) doc->RefreshRecordList(2);
    }
    void Finish()
    {
        doc.reset();
        for (const char* ext : {".dbl", ".mbl", ".ibl"}) QFile::remove(QString::fromStdString(base + ext));
    }
    std::string base;
    std::unique_ptr<CDBDocument> doc;
};

// A command run on a new database in every iteration (only the command timed), with these
// windows, the file chooser answered with `chosen` and a dialog, when one comes, with OK; the
// database holds `expected` records afterwards. Each run has a database of a name of its own,
// removed afterwards, so that no benchmark meets files another left.
void CommandOnNewDatabases(benchmark::State& state, DbUiServices& windows, const char* name, uint32 command,
                           const std::string& chosen, int32 expected)
{
    DbUiServices* previous = SetDbUiServices(&windows);
    int32 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunDatabase run(g_path + "." + name + std::to_string(n++));
        if (!run.doc) return state.SkipWithError("could not make the database");
        plat::RecordingFilePicker picker;
        plat::FilePicker* old = plat::SetFilePicker(&picker);
        picker.Answer(chosen);
        FwScopedModalScript script;
        script.runner.AnswerDialog(FwDialog::IdOk);
        state.ResumeTiming();
        run.doc->RouteCommand(command);
        state.PauseTiming();
        plat::SetFilePicker(old);
        if (run.doc->Engine()->GetRecordCount() != expected) state.SkipWithError("the command lost records");
        run.Finish();
        state.ResumeTiming();
    }
    SetDbUiServices(previous);
}

// The text import command into a new database, the dialog answered OK, with these windows.
void ImportText(benchmark::State& state, DbUiServices& windows, const char* name)
{
    CommandOnNewDatabases(state, windows, name, kCmdImportText, g_importFile, kRecords);
}

void BM_ImportTextQtProgress(benchmark::State& state)
{
    QtDbUiServices windows;
    ImportText(state, windows, "qt");
}
BENCHMARK(BM_ImportTextQtProgress)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_ImportTextRecorded(benchmark::State& state)
{
    RecordingDbUiServices windows;
    ImportText(state, windows, "recorded");
}
BENCHMARK(BM_ImportTextRecorded)->Unit(benchmark::kMillisecond)->Iterations(6);

// The peer of a command that adds records: the engine's bulk add of the same records alone, their
// texts ready.
void BareAddRecords(benchmark::State& state, const char* name, const RecordTexts& records)
{
    int32 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunDatabase run(g_path + "." + name + std::to_string(n++));
        if (!run.doc) return state.SkipWithError("could not make the database");
        state.ResumeTiming();
        const int32 added = AddTexts(*run.doc->Engine(), records);
        state.PauseTiming();
        if (added != int32(records.size())) state.SkipWithError("the engine lost records");
        run.Finish();
        state.ResumeTiming();
    }
}

void BM_AddRecordsOfTheImport(benchmark::State& state) { BareAddRecords(state, "bare", g_importRecords); }
BENCHMARK(BM_AddRecordsOfTheImport)->Unit(benchmark::kMillisecond)->Iterations(6);

// Merge Database of the 16,000 records of another database into a new one, through the command
// with the Qt progress window, against the engine's bulk add of the same records.
constexpr int32 kMergedRecords = kRecords / 2;
std::string g_mergedPath;

void BM_MergeDatabase(benchmark::State& state)
{
    QtDbUiServices windows;
    CommandOnNewDatabases(state, windows, "merge", kCmdMergeDatabase, g_mergedPath, kMergedRecords);
}
BENCHMARK(BM_MergeDatabase)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_AddRecordsOfTheMerge(benchmark::State& state) { BareAddRecords(state, "baremerge", g_mergedRecords); }
BENCHMARK(BM_AddRecordsOfTheMerge)->Unit(benchmark::kMillisecond)->Iterations(6);

// An export command of the 32,000 records (the dialogs answered OK) with the Qt windows.
void Export(benchmark::State& state, uint32 command, const char* extension)
{
    QtDbUiServices windows;
    DbUiServices* previous = SetDbUiServices(&windows);
    auto doc = std::make_unique<CDBDocument>();
    if (!doc->OnOpenDocument(g_path)) return state.SkipWithError("could not open the database");
    doc->SetPathName(g_path, false);
    doc->SetFormViewReady();
    doc->SetListViewReady();
    doc->FirstDisplay();
    const std::string target = g_path + ".export." + extension;
    for (auto _ : state) pmlbench::ExportThroughCommand(*doc, command, target);
    if (QFile(QString::fromStdString(target)).size() < kRecords * 20) state.SkipWithError("the export is short");
    doc.reset();
    SetDbUiServices(previous);
}

void BM_ExportText(benchmark::State& state) { Export(state, kCmdExportText, "txt"); }
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->Iterations(2);
void BM_ExportVCard(benchmark::State& state) { Export(state, kCmdExportVCard, "vcf"); }
BENCHMARK(BM_ExportVCard)->Unit(benchmark::kMillisecond)->Iterations(2);
void BM_ExportLdif(benchmark::State& state) { Export(state, kCmdExportLdif, "ldif"); }
BENCHMARK(BM_ExportLdif)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::ScopedAlertRecorder alerts;
    g_alerts = &alerts.recorder;
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    g_path = folder.filePath(QStringLiteral("bench.dbl")).toStdString();
    g_importFile = folder.filePath(QStringLiteral("import.txt")).toStdString();
    g_fastFillPath = folder.filePath(QStringLiteral("fastfill.dbl")).toStdString();
    g_mergedPath = folder.filePath(QStringLiteral("merged.dbl")).toStdString();
    if (!MakeDatabase(g_path, kRecords) || !MakeDatabase(g_fastFillPath, kRecords - 1) ||
        !MakeDatabase(g_mergedPath, kMergedRecords) || !MakeImportFile()) {
        std::fprintf(stderr, "could not make the database\n");
        return 1;
    }
    g_importRecords = ImportRecords();
    g_mergedRecords = DatabaseRecords(kMergedRecords);
    {
        // The pane height that gives 40 rows under the counters.
        CViewBrowser probe;
        probe.resize(200, 600);
        probe.OnInitialUpdate();
        g_paneSize = QSize(200, kRows * probe.List()->RowHeight() + probe.CounterHeight() +
                                    2 * CViewBrowser::kListTop + 4);
    }
    const std::map<std::string, double> targets = {{"BM_FirstDisplay", 300.0},
                                     {"BM_LineScroll", 1.0},
                                     {"BM_ThumbJump", 16.0},
                                     {"BM_PageDown", 5.0},
                                     {"BM_SortByCity", 150.0},
                                     {"BM_NextRecordWithForm", 5.0},
                                     {"BM_FastFillKeystroke", 20.0},
                                     {"BM_DeleteAllDuplicates", 2000.0},
                                     {"BM_ImportTextQtProgress", 3000.0},
                                     {"BM_ImportTextRecorded", 3000.0},
                                     {"BM_ExportText", 2000.0},
                                     {"BM_ExportVCard", 2000.0},
                                     {"BM_ExportLdif", 2000.0}};
    pmlbench::TargetReporter reporter;
    pmlbench::RunRepeated(argc, argv, reporter);
    int result = pmlbench::kExitMet;
    if (reporter.failed) {
        std::printf("TARGET FAILED: a benchmark reported an error\n");
        result = pmlbench::kExitFailed;
    }
    for (const auto& [name, ms] : reporter.byName) {
        const auto target = targets.find(name);
        if (target != targets.end()) result = pmlbench::WorseOf(result, pmlbench::CheckFigure(name, ms, target->second));
    }
    // Find One walks the list to a record near its end at most twice as long as Find All takes
    // to test every record for the same condition.
    if (reporter.byName.count("BM_FindOneNearTheEnd") && reporter.byName.count("BM_FindAllSameCondition"))
        result = pmlbench::WorseOf(result,
                                   pmlbench::CheckRatio(reporter, "BM_FindOneNearTheEnd", "BM_FindAllSameCondition", 2.0));
    // The Qt progress window's share of the import: at most 10 % over the recorded windows.
    if (reporter.byName.count("BM_ImportTextQtProgress") && reporter.byName.count("BM_ImportTextRecorded"))
        result = pmlbench::WorseOf(
            result, pmlbench::CheckRatio(reporter, "BM_ImportTextQtProgress", "BM_ImportTextRecorded", 1.10));
    // The import and the merge against the engine's bulk add of their records: at most 1.5 times.
    const std::pair<const char*, const char*> againstBareAdd[] = {{"BM_ImportTextQtProgress", "BM_AddRecordsOfTheImport"},
                                                                  {"BM_MergeDatabase", "BM_AddRecordsOfTheMerge"}};
    for (const auto& [command, bare] : againstBareAdd)
        if (reporter.byName.count(command) && reporter.byName.count(bare))
            result = pmlbench::WorseOf(result, pmlbench::CheckRatio(reporter, command, bare, 1.5));
    return result;
}
