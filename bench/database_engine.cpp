// The database operations users wait on, on a database of 32,000 varied records: adding them as
// an import does (no record numbers), closing and reopening (the index rebuilt from the record
// file), walking every record in index order, finding by last name, saving an edit that makes a
// record grow (it moves to the end of the file), sorting by city and last name, a query over
// every record, rebuilding with a category view and with a stored Find One filter, the
// bulk-mail presort, and setting one field of every record. Targets: reopen under 150 ms, the
// walk under 50 ms, the 32,000 additions under 2 s, the sort, query, filtered rebuilds and
// presort each under 300 ms, the bulk field change under 2 s; find and the grown save have none
// of their own.
#include "bench/BenchTarget.h"
#include "database/DatabaseEngine.h"
#include "database/DbHeaderFile.h"
#include "platform/Alerts.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32 kRecords = 32000;

struct Person {
    std::string last, first, street, city, state, zip, phone;
    uint32 categories = 0;
};
std::vector<Person> g_people;
std::string g_folder;

void MakePeople()
{
    static const char* const starts[] = {"Mil", "Smi", "Jo", "Bro", "Gar", "Le", "Wal", "Yo", "Ki", "Wri",
                                         "Lo", "Hi", "Sco", "Gre", "Ada", "Ba", "Ne", "Ca", "Ro", "Mo"};
    static const char* const ends[] = {"ller", "th", "nes", "wn", "rcia", "e", "ker", "ung", "ng", "ght",
                                       "pez", "ll", "tt", "en", "ms", "ker", "lson", "rter", "gers", "rris"};
    static const char* const firsts[] = {"Anna", "Ben", "Carla", "David", "Eva", "Frank", "Gina", "Hugo",
                                         "Ines", "Jakob", "Karin", "Lars", "Mia", "Nils", "Olga", "Paul"};
    static const char* const streets[] = {"Main St", "Oak Ave", "Elm Rd", "Pine Ln", "Maple Dr", "Cedar Ct"};
    static const char* const cities[] = {"Springfield", "Riverside", "Franklin", "Greenville", "Bristol", "Salem"};
    static const char* const states[] = {"IL", "CA", "TX", "NY", "OH", "WA"};
    std::mt19937 rng(11);
    for (int32 i = 0; i < kRecords; ++i) {
        Person p;
        // Some records without a last name, so that equal keys are many.
        if (rng() % 20 != 0) p.last = std::string(starts[rng() % 20]) + ends[rng() % 20];
        if (rng() % 3 == 0) p.last += "-" + std::string(starts[rng() % 20]) + ends[rng() % 20];
        p.first = firsts[rng() % 16];
        p.street = std::to_string(1 + rng() % 9999) + " " + streets[rng() % 6];
        p.city = cities[rng() % 6];
        p.state = states[rng() % 6];
        p.zip = std::to_string(10000 + rng() % 89999);
        p.phone = "555-" + std::to_string(1000 + rng() % 8999);
        p.categories = rng() % 16384;
        g_people.push_back(p);
    }
}

class BenchDatabase {
public:
    explicit BenchDatabase(const std::string& name)
    {
        path = g_folder + "/" + name + ".dbl";
        MakePathSpec(path.c_str(), &spec);
    }
    ~BenchDatabase()
    {
        if (engine.IsOpen()) engine.Close(true, false);
    }
    void Create()
    {
        engine.Create(&spec);
        InitHeader(header, true);
        WriteHeader(engine.RecordFile(), header, true);
        engine.SetFirstRecordOffset(kFirstRecordOffset);
        engine.SetSortOrder(header.sortSpec);
    }
    // As an import: each record built in the current image and appended without its number.
    bool Fill()
    {
        for (const Person& p : g_people) {
            DbRecordBuffer& r = engine.Current();
            r.Clear();
            r.SetFieldText(kFieldLastName, p.last);
            r.SetFieldText(kFieldFirstName, p.first);
            r.SetFieldText(kFieldStreet, p.street);
            r.SetFieldText(kFieldCity, p.city);
            r.SetFieldText(kFieldState, p.state);
            r.SetFieldText(kFieldZipCode, p.zip);
            r.SetFieldText(kFieldPhone1, p.phone);
            if (p.categories) r.SetCategoryBits(p.categories);
            r.SetFlag(kRecordBlank, false);
            if (engine.AddRecord(false, false) == -1) return false;
        }
        return true;
    }
    void Close()
    {
        engine.SyncHeader(false, header);
        WriteHeader(engine.RecordFile(), header, true);
        engine.Close(true, false);
    }
    void Open()
    {
        engine.Open(&spec, kDefaultAccessValue, kIndexLeaveAlone);
        engine.SetFirstRecordOffset(kFirstRecordOffset);
        engine.SyncHeader(true, header);
        engine.CreateIndexFile(&spec);
        engine.SetSortOrder(header.sortSpec);
        engine.RebuildIndex(header.categoryView, &header);
    }

    std::string path;
    PathSpec spec{};
    DatabaseEngine engine;
    DbFileHeader header{};
};

BenchDatabase* g_db = nullptr;

void BM_AddAsImport(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchDatabase db("import");
        db.Create();
        state.ResumeTiming();
        if (!db.Fill()) state.SkipWithError("a record was refused");
        state.PauseTiming();
        db.engine.Close(true, false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddAsImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReopenWithIndexRebuild(benchmark::State& state)
{
    for (auto _ : state) {
        g_db->Close();
        g_db->Open();
        if (g_db->engine.GetRecordCount() != kRecords) state.SkipWithError("records missing after reopening");
    }
}
BENCHMARK(BM_ReopenWithIndexRebuild)->Unit(benchmark::kMillisecond);

void BM_WalkInIndexOrder(benchmark::State& state)
{
    for (auto _ : state) {
        int32 count = g_db->engine.GotoFirstRecord(false) == -1 ? 0 : 1;
        while (g_db->engine.MoveRelative(false, 1, true, false) != -1) ++count;
        if (count != kRecords) state.SkipWithError("the walk missed records");
    }
}
BENCHMARK(BM_WalkInIndexOrder)->Unit(benchmark::kMillisecond);

void BM_FindByLastName(benchmark::State& state)
{
    std::mt19937 rng(5);
    for (auto _ : state) {
        const Person& p = g_people[rng() % g_people.size()];
        std::string seek = p.last + " ";
        if (!seek.empty()) seek[0] = char(std::tolower(uint8(seek[0])));
        std::snprintf(g_db->header.seekText, sizeof g_db->header.seekText, "%s", seek.c_str());
        if (g_db->engine.FindRecord(kFindFromStart, kFindSeek, g_db->header) < 0) state.SkipWithError("not found");
    }
}
BENCHMARK(BM_FindByLastName)->Unit(benchmark::kMillisecond);

void BM_SaveGrownRecord(benchmark::State& state)
{
    std::mt19937 rng(7);
    for (auto _ : state) {
        state.PauseTiming();
        g_db->engine.GotoRecord(int32(rng() % kRecords), true, true);
        std::string street;
        g_db->engine.Current().GetFieldText(kFieldStreet, street);
        state.ResumeTiming();
        g_db->engine.Current().SetFieldText(kFieldStreet, street + " Apt 12");
        const int32 result = g_db->engine.SaveCurrentRecord(true, true);
        if (result < kSaveMoved) state.SkipWithError("the record did not grow");
    }
}
BENCHMARK(BM_SaveGrownRecord)->Unit(benchmark::kMillisecond)->Iterations(50);

// Sorts by the five words of a sort order and rebuilds the index.
void SortAndRebuild(const int32 (&spec)[5])
{
    std::copy(spec, spec + 5, g_db->header.sortSpec);
    g_db->engine.SetSortOrder(spec);
    g_db->engine.RebuildIndex(g_db->header.categoryView, &g_db->header);
}
constexpr int32 kByLastName[5] = {kFieldLastName, -1, -1, 0, 0};

// Rebuilds sorted by that order, then sorts by last name again.
void TimeSortedRebuild(benchmark::State& state, const int32 (&spec)[5])
{
    for (auto _ : state) {
        SortAndRebuild(spec);
        if (g_db->engine.GetRecordCount() != kRecords) state.SkipWithError("records missing after sorting");
    }
    SortAndRebuild(kByLastName);
}

void BM_SortByCityThenLastName(benchmark::State& state)
{
    constexpr int32 spec[5] = {kFieldCity, kFieldLastName, -1, 0, 0};
    TimeSortedRebuild(state, spec);
}
BENCHMARK(BM_SortByCityThenLastName)->Unit(benchmark::kMillisecond);

void BM_QueryOverAllRecords(benchmark::State& state)
{
    // No record matches: every one is read and tested.
    g_db->header.queryField = kFieldCity;
    g_db->header.queryOperator = kQueryContains;
    std::snprintf(g_db->header.queryText, sizeof g_db->header.queryText, "%s", "Atlantis");
    for (auto _ : state) {
        if (g_db->engine.FindRecord(kFindFromStart, kFindQuery, g_db->header) != -1) state.SkipWithError("found");
    }
}
BENCHMARK(BM_QueryOverAllRecords)->Unit(benchmark::kMillisecond);

void BM_RebuildWithCategoryView(benchmark::State& state)
{
    std::fill(std::begin(g_db->header.categoryView), std::end(g_db->header.categoryView), 0);
    g_db->header.categoryView[2] = 1;
    g_db->header.categoryView[5] = 1;
    for (auto _ : state) {
        g_db->engine.RebuildIndex(g_db->header.categoryView, &g_db->header);
        const int32 shown = g_db->engine.GetRecordCount();
        if (shown == 0 || shown == kRecords) state.SkipWithError("the view showed all or nothing");
    }
    std::fill(std::begin(g_db->header.categoryView), std::end(g_db->header.categoryView), 0);
    g_db->header.categoryView[0] = 1;
    g_db->engine.RebuildIndex(g_db->header.categoryView, &g_db->header);
}
BENCHMARK(BM_RebuildWithCategoryView)->Unit(benchmark::kMillisecond);

void BM_RebuildWithFindOneFilter(benchmark::State& state)
{
    g_db->header.activeSearches = 1;
    std::snprintf(g_db->header.findAllTexts[kFieldCity - 1], kDbFindTextSize, "%s", "field");
    std::snprintf(g_db->header.findAllTexts[kFieldFirstName - 1], kDbFindTextSize, "%s", "a");
    for (auto _ : state) {
        g_db->engine.RebuildIndex(g_db->header.categoryView, &g_db->header);
        const int32 shown = g_db->engine.GetRecordCount();
        if (shown == 0 || shown == kRecords) state.SkipWithError("the filter kept all or nothing");
    }
    g_db->header.activeSearches = 0;
    g_db->engine.RebuildIndex(g_db->header.categoryView, &g_db->header);
}
BENCHMARK(BM_RebuildWithFindOneFilter)->Unit(benchmark::kMillisecond);

void BM_BulkMailPresort(benchmark::State& state)
{
    // Standard Mail (A): ZIP groups, then state groups.
    constexpr int32 spec[5] = {kFieldLastName, -1, -1, 2, 0};
    TimeSortedRebuild(state, spec);
}
BENCHMARK(BM_BulkMailPresort)->Unit(benchmark::kMillisecond);

void BM_SetOneFieldInEveryRecord(benchmark::State& state)
{
    // As the document does it: the index without sort fields, then the operation. The first
    // run makes every record grow, so each moves to the end of the file.
    constexpr int32 noSort[5] = {-1, -1, -1, 0, 0};
    SortAndRebuild(noSort);
    int32 run = 0;
    for (auto _ : state) {
        const char* text = run++ % 2 ? "555-0101" : "555-0199";
        if (g_db->engine.FieldsOperation(kFieldsSet, kFieldPhone2, text, "") != kRecords)
            state.SkipWithError("records were left out");
    }
    SortAndRebuild(kByLastName);
}
BENCHMARK(BM_SetOneFieldInEveryRecord)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    plat::RecordingAlertService alerts;
    plat::SetAlertService(&alerts);
    plat::RecordingBeepService beeps;
    plat::SetBeepService(&beeps);
    QTemporaryDir dir;
    g_folder = dir.path().toStdString();
    MakePeople();
    BenchDatabase db("bench");
    db.Create();
    if (!db.Fill()) return 1;
    db.Close();
    db.Open();
    g_db = &db;
    const int result = pmlbench::RunWithTargets(argc, argv,
                                                {{"BM_ReopenWithIndexRebuild", 150},
                                                 {"BM_WalkInIndexOrder", 50},
                                                 {"BM_AddAsImport", 2000},
                                                 {"BM_SortByCityThenLastName", 300},
                                                 {"BM_QueryOverAllRecords", 300},
                                                 {"BM_RebuildWithCategoryView", 300},
                                                 {"BM_RebuildWithFindOneFilter", 300},
                                                 {"BM_BulkMailPresort", 300},
                                                 {"BM_SetOneFieldInEveryRecord", 2000}});
    g_db = nullptr;
    return result;
}
