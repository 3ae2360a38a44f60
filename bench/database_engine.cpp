// The database operations users wait on, on a database of 32,000 varied records, every field of
// a mailing list filled (a few hundred bytes a record), added in random order: adding them as
// an import does (no record numbers), closing and reopening (the index rebuilt from the record
// file), walking every record in index order, finding by last name, saving an edit that makes a
// record grow (it moves to the end of the file), sorting by city and last name, a query over
// every record, rebuilding with a category view and with a stored Find One filter, the
// bulk-mail presort, and setting one field of every record. Targets: reopen under 60 ms, the
// walk under 50 ms, the 32,000 additions under 2 s, the sort, query, filtered rebuilds and
// presort each under 300 ms, the bulk field change under 2 s; find and the grown save have none
// of their own.
//
// Before those, seven steps are timed side by side with SQLite on the same records in the same
// run (each the median of a few repetitions) and printed as engine/SQLite: adding every record
// (as an import, and by one AddRecord call each as Merge does), closing and reopening with the
// index ready, walking in last-name order reading every field, 1,000 last-name prefix lookups
// giving the record number, 1,000 three-letter last-name prefix seeks each reading the last and
// first name of every record of that prefix in last-name order, and one field changed in 1,000
// records, each saved on its own. SQLite keeps its defaults (rollback journal,
// synchronous=FULL) with each bulk step in one transaction; the per-record saves commit each
// record with synchronous=OFF, which survives a killed process as the engine's save does. The
// goal is a ratio of at most 1.0 for each step (reopening, where the index is rebuilt by design,
// has the 60 ms target instead); a ratio over twice that fails the program.
#include "bench/BenchTarget.h"
#include "database/DatabaseEngine.h"
#include "database/DbHeaderFile.h"
#include "platform/Alerts.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32 kRecords = 32000;

// Every field of a mailing list filled, a few hundred bytes a record.
struct Person {
    std::string salutation, first, last, title, company, street, city, state, zip, country, phone, phone2, mobile,
        fax, www, email;
    uint32 categories = 0;
};
// The fields as the engine and SQLite's table hold them, in the table's order.
struct Column {
    int32 field;
    const char* name;
    std::string Person::*text;
};
constexpr Column kColumns[] = {
    {kFieldLastName, "last", &Person::last},       {kFieldFirstName, "first", &Person::first},
    {kFieldSalutation, "salutation", &Person::salutation}, {kFieldTitle, "title", &Person::title},
    {kFieldCompany, "company", &Person::company},  {kFieldStreet, "street", &Person::street},
    {kFieldCity, "city", &Person::city},           {kFieldState, "state", &Person::state},
    {kFieldZipCode, "zip", &Person::zip},          {kFieldCountry, "country", &Person::country},
    {kFieldPhone1, "phone", &Person::phone},       {kFieldPhone2, "phone2", &Person::phone2},
    {kFieldMobile, "mobile", &Person::mobile},     {kFieldFax, "fax", &Person::fax},
    {kFieldWWW, "www", &Person::www},              {kFieldEMail, "email", &Person::email},
};
constexpr int kColumnCount = int(std::size(kColumns));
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
    static const char* const salutations[] = {"Mr.", "Ms.", "Dr.", "Mx."};
    static const char* const titles[] = {"Sales Manager", "Software Engineer", "Head of Purchasing",
                                         "Office Administrator", "Director of Operations", "Accountant"};
    static const char* const companies[] = {"& Sons Ltd.", "Trading Company", "Industries Inc.",
                                            "Consulting Group", "Logistics LLC"};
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
        p.salutation = salutations[rng() % 4];
        p.title = titles[rng() % 6];
        p.company = std::string(starts[rng() % 20]) + ends[rng() % 20] + " " + companies[rng() % 5];
        p.street += ", Suite " + std::to_string(100 + rng() % 900);
        p.country = "United States of America";
        p.phone2 = "(" + std::to_string(200 + rng() % 800) + ") 555-" + std::to_string(1000 + rng() % 8999);
        p.mobile = "(" + std::to_string(200 + rng() % 800) + ") 555-" + std::to_string(1000 + rng() % 8999);
        p.fax = "(" + std::to_string(200 + rng() % 800) + ") 555-" + std::to_string(1000 + rng() % 8999);
        std::string handle = p.first + "." + (p.last.empty() ? std::string("office") : p.last);
        for (char& c : handle) c = char(std::tolower(uint8(c)));
        p.www = "https://www." + handle.substr(handle.find('.') + 1) + "-" + std::to_string(rng() % 1000) +
                ".example.com/";
        p.email = handle + std::to_string(rng() % 100) + "@mail.example.com";
        g_people.push_back(p);
    }
}

class BenchDatabase {
public:
    explicit BenchDatabase(const std::string& name)
    {
        path = g_folder + "/" + name + ".dbl";
        (void)MakePathSpec(path.c_str(), &spec);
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
        size_t i = 0;
        const int32 added = engine.AddRecords([&i](DbRecordBuffer& r) {
            if (i == g_people.size()) return false;
            Put(r, g_people[i++]);
            return true;
        });
        return added == int32(g_people.size());
    }
    // As Merge adds them: each record built in the current image and added by a call of its own.
    bool AddOneByOne()
    {
        for (const Person& p : g_people) {
            engine.Current().Clear();
            Put(engine.Current(), p);
            if (engine.AddRecord(false, false) < 0) return false;
        }
        return true;
    }
    static void Put(DbRecordBuffer& r, const Person& p)
    {
        for (const Column& c : kColumns) r.SetFieldText(c.field, p.*c.text);
        if (p.categories) r.SetCategoryBits(p.categories);
        r.SetFlag(kRecordBlank, false);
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

// ---- Side by side with SQLite ----

class SqliteDatabase {
public:
    explicit SqliteDatabase(std::string file) : path(std::move(file)) {}
    ~SqliteDatabase() { Close(); }
    bool Open() { return sqlite3_open(path.c_str(), &db) == SQLITE_OK; }
    void Close()
    {
        if (db) sqlite3_close(db);
        db = nullptr;
    }
    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        return statement;
    }
    std::string Pragma(const char* name)
    {
        sqlite3_stmt* statement = Prepare((std::string("PRAGMA ") + name).c_str());
        std::string value = "?";
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return value;
    }
    // A new file with the table and its last-name index.
    bool Create()
    {
        Close();
        std::remove(path.c_str());
        std::string table = "CREATE TABLE people(id INTEGER PRIMARY KEY";
        for (const Column& c : kColumns) table += std::string(", ") + c.name + " TEXT";
        table += ", categories INTEGER, notes TEXT)";
        return Open() && Exec(table.c_str()) && Exec("CREATE INDEX people_last ON people(last)");
    }
    // Every person in one transaction.
    bool Fill()
    {
        std::string names, values;
        for (int i = 0; i < kColumnCount; ++i) {
            names += std::string(kColumns[i].name) + ", ";
            values += "?" + std::to_string(i + 1) + ", ";
        }
        const std::string sql = "INSERT INTO people(" + names + "categories) VALUES(" + values + "?" +
                                std::to_string(kColumnCount + 1) + ")";
        sqlite3_stmt* insert = Prepare(sql.c_str());
        bool ok = insert && Exec("BEGIN");
        for (const Person& p : g_people) {
            if (!ok) break;
            int column = 1;
            for (const Column& c : kColumns)
                sqlite3_bind_text(insert, column++, (p.*c.text).data(), int((p.*c.text).size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, column, p.categories);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        return ok && Exec("COMMIT");
    }

    std::string path;
    sqlite3* db = nullptr;
};

double Milliseconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A timed step; prepare runs untimed before each repetition.
struct Step {
    std::function<void()> prepare;
    std::function<void()> run;
};

// The median of each step's repetitions, the steps timed in turn (one repetition of each, then
// the next), so that a change in the machine's load falls on the engine and SQLite alike.
std::vector<double> Medians(int repetitions, const std::vector<Step>& steps)
{
    std::vector<std::vector<double>> times(steps.size());
    for (int i = 0; i < repetitions; ++i)
        for (size_t k = 0; k < steps.size(); ++k) {
            if (steps[k].prepare) steps[k].prepare();
            times[k].push_back(Milliseconds(steps[k].run));
        }
    std::vector<double> medians;
    for (std::vector<double>& t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

// The last-name prefixes the lookups seek, as the engine's key holds them (first letter lowered)
// and as stored.
struct Lookup {
    std::string key;
    std::string text;
};
std::vector<Lookup> MakeLookups()
{
    std::mt19937 rng(5);
    std::vector<Lookup> lookups;
    while (lookups.size() < 1000) {
        const Person& p = g_people[rng() % g_people.size()];
        if (p.last.size() < 3) continue;
        const std::string prefix = p.last.substr(0, 3);
        std::string key = prefix;
        key[0] = char(std::tolower(uint8(key[0])));
        lookups.push_back({key, prefix});
    }
    return lookups;
}

bool g_comparisonMissed = false;

// A step with a goal of 1.0 fails the program beyond twice that (the figures are noisy).
void PrintRatio(const char* step, double engine, double sqlite, bool hasGoal = true)
{
    const double ratio = sqlite > 0 ? engine / sqlite : 0;
    std::printf("%-34s engine %9.2f ms   SQLite %9.2f ms   engine/SQLite %6.2f  %s\n", step, engine, sqlite, ratio,
                !hasGoal ? "(no goal: the index is rebuilt by design)" : ratio <= 1.0 ? "(goal met)" : "(goal 1.0 missed)");
    if (hasGoal && ratio > 2.0) g_comparisonMissed = true;
}

// The steps side by side. The engine's database is the benchmarks' own (g_db), its copy in
// SQLite is made by the first step.
void CompareWithSqlite()
{
    SqliteDatabase lite(g_folder + "/people.sqlite");
    if (!lite.Open()) return;
    const std::string journal = lite.Pragma("journal_mode");
    const std::string synchronous = lite.Pragma("synchronous");
    std::printf("SQLite %s: journal_mode=%s, synchronous=%s (2 is FULL) for the bulk steps, each in one "
                "transaction;\n",
                sqlite3_libversion(), journal.c_str(), synchronous.c_str());
    std::printf("the per-record saves: synchronous=OFF, each record committed on its own.\n");

    // Adding every record (as an import).
    // Each side times the additions alone: the engine's records are in the file when the call
    // returns, SQLite's when its transaction is committed.
    std::optional<BenchDatabase> fresh;
    const auto freshDatabase = [&] {
        fresh.reset();
        fresh.emplace("compare");
        fresh->Create();
    };
    // Besides, the same records added by 32,000 calls of AddRecord, each in the file when it
    // returns.
    bool addedOneByOne = true;
    int32 addedCount = kRecords;
    const auto addOneByOne = [&] {
        addedOneByOne = fresh->AddOneByOne() && addedOneByOne;
        addedCount = std::min(addedCount, fresh->engine.GetRecordCount());
    };
    const std::vector<double> adds = Medians(5, {{freshDatabase, [&] { fresh->Fill(); }},
                                                 {freshDatabase, addOneByOne},
                                                 {[&] { lite.Create(); }, [&] { lite.Fill(); }}});
    if (!addedOneByOne || addedCount != kRecords) g_comparisonMissed = true;
    fresh.reset();
    const double engineAdd = adds[0], engineAddOne = adds[1], sqliteAdd = adds[2];
    PrintRatio("add 32,000 records", engineAdd, sqliteAdd);
    // SQLite's side is the same: its insert statement runs once a record.
    PrintRatio("add 32,000 records one call each", engineAddOne, sqliteAdd);

    // Closing, reopening and having the index ready.
    sqlite3_stmt* ready = nullptr;
    const auto engineReopens = [] {
        g_db->Close();
        g_db->Open();
    };
    const auto sqliteReopens = [&] {
        lite.Close();
        lite.Open();
        ready = lite.Prepare("SELECT id FROM people WHERE last >= ?1 ORDER BY last LIMIT 1");
        sqlite3_bind_text(ready, 1, "M", 1, SQLITE_STATIC);
        sqlite3_step(ready);
        sqlite3_finalize(ready);
    };
    const std::vector<double> reopens = Medians(5, {{nullptr, engineReopens}, {nullptr, sqliteReopens}});
    const double engineReopen = reopens[0], sqliteReopen = reopens[1];
    PrintRatio("close, reopen, index ready", engineReopen, sqliteReopen, false);
    std::printf("%-34s engine %9.2f ms   (target 60 ms)\n", "reopen", engineReopen);
    if (engineReopen > 120) g_comparisonMissed = true;

    // Walking in last-name order, reading every field the SQLite table has.
    size_t engineBytes = 0;
    size_t sqliteBytes = 0;
    const auto engineWalk = [&] {
        engineBytes = 0;
        std::string text;
        std::vector<int32> fields;
        for (const Column& c : kColumns) fields.push_back(c.field);
        fields.push_back(kFieldCategories);
        fields.push_back(kFieldNotes);
        for (int32 offset = g_db->engine.GotoFirstRecord(false); offset != -1;
             offset = g_db->engine.MoveRelative(false, 1, true, false)) {
            engineBytes += std::to_string(offset).size();
            for (int32 field : fields) {
                g_db->engine.Current().GetFieldText(field, text);
                engineBytes += text.size();
            }
        }
    };
    const auto sqliteWalk = [&] {
        sqliteBytes = 0;
        std::string select = "SELECT id";
        for (const Column& c : kColumns) select += std::string(", ") + c.name;
        sqlite3_stmt* walk = lite.Prepare((select + ", categories, notes FROM people ORDER BY last").c_str());
        while (sqlite3_step(walk) == SQLITE_ROW) {
            for (int column = 0; column < kColumnCount + 3; ++column) {
                const unsigned char* text = sqlite3_column_text(walk, column);
                if (text) sqliteBytes += size_t(sqlite3_column_bytes(walk, column));
            }
        }
        sqlite3_finalize(walk);
    };
    const std::vector<double> walks = Medians(5, {{nullptr, engineWalk}, {nullptr, sqliteWalk}});
    PrintRatio("walk in last-name order", walks[0], walks[1]);

    // 1,000 last-name prefix lookups, each giving the record number.
    const std::vector<Lookup> lookups = MakeLookups();
    int64 engineSum = 0;
    int64 sqliteSum = 0;
    const auto engineFind = [&] {
        engineSum = 0;
        for (const Lookup& l : lookups) {
            std::snprintf(g_db->header.seekText, sizeof g_db->header.seekText, "%s", l.key.c_str());
            engineSum += g_db->engine.FindRecord(kFindFromStart, kFindSeek, g_db->header);
        }
    };
    const auto sqliteFind = [&] {
        sqliteSum = 0;
        sqlite3_stmt* first = lite.Prepare("SELECT id FROM people WHERE last >= ?1 ORDER BY last LIMIT 1");
        sqlite3_stmt* number = lite.Prepare("SELECT count(*) FROM people WHERE last < ?1");
        for (const Lookup& l : lookups) {
            sqlite3_bind_text(first, 1, l.text.data(), int(l.text.size()), SQLITE_STATIC);
            sqlite3_bind_text(number, 1, l.text.data(), int(l.text.size()), SQLITE_STATIC);
            if (sqlite3_step(first) == SQLITE_ROW && sqlite3_step(number) == SQLITE_ROW)
                sqliteSum += sqlite3_column_int64(number, 0);
            sqlite3_reset(first);
            sqlite3_reset(number);
        }
        sqlite3_finalize(first);
        sqlite3_finalize(number);
    };
    const std::vector<double> finds = Medians(5, {{nullptr, engineFind}, {nullptr, sqliteFind}});
    PrintRatio("1,000 last-name lookups", finds[0], finds[1]);

    // 1,000 last-name prefix seeks, each followed by the last and first name of every record
    // whose last name begins with the prefix, in last-name order. SQLite gets an index of both
    // names first (untimed), so that it reads them from the index alone.
    lite.Exec("CREATE INDEX people_last_first ON people(last, first)");
    int64 engineRead = 0;
    int64 sqliteRead = 0;
    int64 engineRecords = 0;
    int64 sqliteRecords = 0;
    const auto engineSeek = [&] {
        engineRead = engineRecords = 0;
        // Only the two names of each record are read, where they lie.
        const int32 names[] = {kFieldLastName, kFieldFirstName};
        std::string_view texts[2];
        DatabaseEngine& engine = g_db->engine;
        for (const Lookup& l : lookups) {
            std::snprintf(g_db->header.seekText, sizeof g_db->header.seekText, "%s", l.key.c_str());
            if (engine.FindRecord(kFindFromStart, kFindSeek, g_db->header) < 0) continue;
            for (int32 offset = engine.CurrentOffset(); offset != -1; offset = engine.MoveRelative(false, 1, false, false)) {
                if (!engine.FieldTextsAt(offset, names, 2, texts)) break;
                if (texts[0].compare(0, l.text.size(), l.text) != 0) break;
                engineRead += int64(texts[1].size());
                ++engineRecords;
            }
        }
    };
    const auto sqliteSeek = [&] {
        sqliteRead = sqliteRecords = 0;
        sqlite3_stmt* range = lite.Prepare("SELECT last, first FROM people WHERE last >= ?1 AND last < ?2 ORDER BY last");
        for (const Lookup& l : lookups) {
            std::string end = l.text;
            end.back() = char(uint8(end.back()) + 1);
            sqlite3_bind_text(range, 1, l.text.data(), int(l.text.size()), SQLITE_STATIC);
            sqlite3_bind_text(range, 2, end.data(), int(end.size()), SQLITE_STATIC);
            while (sqlite3_step(range) == SQLITE_ROW) {
                if (sqlite3_column_text(range, 0) && sqlite3_column_text(range, 1))
                    sqliteRead += sqlite3_column_bytes(range, 1);
                ++sqliteRecords;
            }
            sqlite3_reset(range);
        }
        sqlite3_finalize(range);
    };
    const std::vector<double> seeks = Medians(5, {{nullptr, engineSeek}, {nullptr, sqliteSeek}});
    PrintRatio("1,000 prefix seeks, names read", seeks[0], seeks[1]);

    // One field changed in 1,000 records, each saved on its own.
    std::vector<int32> offsets;
    for (int32 offset = g_db->engine.GotoFirstRecord(false); offset != -1;
         offset = g_db->engine.MoveRelative(false, 1, false, false))
        offsets.push_back(offset);
    std::mt19937 rng(9);
    std::vector<int32> chosen;
    for (int32 i = 0; i < 1000; ++i) chosen.push_back(int32(rng() % offsets.size()));
    // Each side writes the two numbers in turn, so that every save changes the record.
    int engineRound = 0, sqliteRound = 0;
    const auto engineSave = [&] {
        const char* phone = engineRound++ % 2 ? "555-1111" : "555-2222";
        for (int32 i : chosen) {
            g_db->engine.LoadRecordAt(offsets[size_t(i)], -1, false, true);
            g_db->engine.Current().SetFieldText(kFieldPhone1, phone);
            g_db->engine.SaveCurrentRecord(false, true);
            // A record rewritten across a 4 KB boundary moves to the end of the file.
            offsets[size_t(i)] = g_db->engine.CurrentOffset();
        }
    };
    lite.Exec("PRAGMA synchronous=OFF");
    const auto sqliteSave = [&] {
        const char* phone = sqliteRound++ % 2 ? "555-1111" : "555-2222";
        sqlite3_stmt* update = lite.Prepare("UPDATE people SET phone = ?1 WHERE id = ?2");
        for (int32 i : chosen) {
            sqlite3_bind_text(update, 1, phone, -1, SQLITE_STATIC);
            sqlite3_bind_int64(update, 2, i + 1);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
    };
    const std::vector<double> saves = Medians(3, {{nullptr, engineSave}, {nullptr, sqliteSave}});
    PrintRatio("1,000 records saved one by one", saves[0], saves[1]);
    std::printf("(checks: walked %zu / %zu field bytes, record numbers summed %lld / %lld, prefix seeks read %lld / "
                "%lld records, %lld / %lld first-name bytes)\n",
                engineBytes, sqliteBytes, static_cast<long long>(engineSum), static_cast<long long>(sqliteSum),
                static_cast<long long>(engineRecords), static_cast<long long>(sqliteRecords),
                static_cast<long long>(engineRead), static_cast<long long>(sqliteRead));
    lite.Close();
}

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
    // PML_BENCH_NO_SQLITE=1 leaves the side-by-side steps out (for profiling the engine alone).
    if (!std::getenv("PML_BENCH_NO_SQLITE")) CompareWithSqlite();
    int result = pmlbench::RunWithTargets(argc, argv,
                                                {{"BM_ReopenWithIndexRebuild", 60},
                                                 {"BM_WalkInIndexOrder", 50},
                                                 {"BM_AddAsImport", 2000},
                                                 {"BM_SortByCityThenLastName", 300},
                                                 {"BM_QueryOverAllRecords", 300},
                                                 {"BM_RebuildWithCategoryView", 300},
                                                 {"BM_RebuildWithFindOneFilter", 300},
                                                 {"BM_BulkMailPresort", 300},
                                                 {"BM_SetOneFieldInEveryRecord", 2000}});
    g_db = nullptr;
    if (g_comparisonMissed) {
        std::fprintf(stderr, "target missed: a step took more than twice SQLite's time (or reopening 120 ms)\n");
        result = 1;
    }
    return result;
}
