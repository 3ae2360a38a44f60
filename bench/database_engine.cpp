// The database operations users wait on, on a database of 32,000 varied records: adding them as
// an import does (no record numbers), closing and reopening (the index rebuilt from the record
// file), walking every record in index order, finding by last name, and saving an edit that
// makes a record grow (it moves to the end of the file). Targets: reopen under 150 ms, the walk
// under 50 ms, the 32,000 additions under 2 s; find and the grown save have none of their own.
#include "bench/BenchTarget.h"
#include "database/DatabaseEngine.h"
#include "database/DbHeaderFile.h"
#include "platform/Alerts.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32 kRecords = 32000;

struct Person {
    std::string last, first, street, city, state, zip, phone;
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
                                                 {"BM_AddAsImport", 2000}});
    g_db = nullptr;
    return result;
}
