// The index a rebuild makes (category view, stored filters, bulk-mail presort), navigation in
// bulk-mail order, fast fill and the bulk operations over every record.
#include "database/BulkMailPresort.h"
#include "database/DatabaseEngine.h"
#include "database/DbDocumentLink.h"
#include "database/DbUiServices.h"
#include "database/RecordTests.h"
#include "platform/Alerts.h"
#include "tests/database/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using dbtest::Fields;
using dbtest::LastBox;
using dbtest::TestDatabase;
using Strings = std::vector<std::string>;

std::string Text(const DbRecordBuffer& r, int32 field)
{
    std::string t;
    r.GetFieldText(field, t);
    return t;
}

// The key texts and record offsets of an index in index order.
using Keys = std::vector<std::pair<std::string, int32>>;
// Moves the index's own cursor from the start to the end, so the complete list is gathered before
// a caller reads or changes anything; records left out of the index do not appear.
Keys IndexKeys(DbIndexFile& index)
{
    Keys keys;
    DbIndexKey k;
    index.First();
    while (index.Next(&k) == 1) keys.emplace_back(std::string(k.Text()), k.recordOffset);
    return keys;
}

int32 Append(TestDatabase& db, const Fields& f) { return db.Append(f); }

// The five values go into the test's header and into the engine so that the two agree. No rebuild
// is asked for here: callers follow with Rebuild or Reopen before they look at the order. -1
// leaves a sort field unused.
void SortBy(TestDatabase& db, int32 first, int32 second, int32 bulkMail, int32 descending)
{
    const int32 spec[5] = {first, second, -1, bulkMail, descending};
    std::copy(spec, spec + 5, db.header.sortSpec);
    db.engine.SetSortOrder(spec);
}

void Rebuild(TestDatabase& db) { db.engine.RebuildIndex(db.header.categoryView, &db.header); }

// A field of each record in index order.
Strings WalkField(TestDatabase& db, int32 field)
{
    Strings out;
    DbRecordBuffer r;
    for (const auto& key : IndexKeys(db.engine.Index())) {
        db.engine.ReadRecordAt(key.second, r);
        out.push_back(Text(r, field));
    }
    return out;
}

// The key text of the record whose LastName is the name.
std::string KeyOf(TestDatabase& db, const std::string& last)
{
    // Walks the index and returns the first key whose record has exactly this LastName, so names
    // must be unique for a clear answer. The fallback text is not empty, which lets callers take
    // character 0 without a check; '(' is none of the levels 0 to 3.
    DbRecordBuffer r;
    for (const auto& [text, offset] : IndexKeys(db.engine.Index())) {
        db.engine.ReadRecordAt(offset, r);
        if (Text(r, kFieldLastName) == last) return text;
    }
    return "(no key)";
}

// Fillers whose ZIP prefixes (from 100) and states all differ: none of them joins a group.
void AddFillers(TestDatabase& db, int32 n)
{
    for (int32 i = 0; i < n; ++i) {
        // Record 7 gets ZIP 10700 and state Ah, record 28 gets 12800 and Bc. The lower-case second
        // letter keeps the states apart from IL, IA and the like, and with up to 500 fillers the
        // prefixes end at 599, below the 606 and 700 ranges the tests use for groups.
        const std::string state{char('A' + i / 26), char('a' + i % 26)};
        ASSERT_NE(Append(db, {.last = "F" + std::to_string(i), .zip = std::to_string(100 + i) + "00", .state = state}), -1);
    }
}

// The recorders come before db, so they exist when the database is created and outlive it: members
// are destroyed in reverse order. Moving db up would let boxes and windows at closing escape them.
class SortingTest : public ::testing::Test {
protected:
    void SetUp() override { db.Create(); }
    int32 Append(const Fields& f) { return db.Append(f); }
    void Rebuild() { ::Rebuild(db); }

    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    ScopedDbUiRecorder ui;
    TestDatabase db;
};

// ---- Category view and filters ----

TEST_F(SortingTest, TheCategoryViewDecidesWhichRecordsGetAKey)
{
    Append({.last = "None"});
    Append({.last = "One", .categories = 1});
    // Categories are bits, category n being 1 << (n - 1): 4 is category 3, 5 is categories 1 and
    // 3, 16 is category 5.
    Append({.last = "Three", .categories = 4});
    Append({.last = "OneThree", .categories = 5});
    Append({.last = "Five", .categories = 16});
    struct Case {
        std::vector<int32> checked; // 0 is "all"
        int32 mode;
        Strings shown;
    };
    // Entry 0 wins over other checks. Category 1 checked alone shows the records that have it,
    // other categories show records with at least one of them, and 1 together with others asks for
    // both: only OneThree has 1 and 3, and no record has 1 and 5.
    const Case cases[] = {
        {{}, kViewAll, {"Five", "None", "One", "OneThree", "Three"}},
        {{0, 3}, kViewAll, {"Five", "None", "One", "OneThree", "Three"}},
        {{1}, kViewFirstOnly, {"One", "OneThree"}},
        {{3}, kViewOthers, {"OneThree", "Three"}},
        {{3, 5}, kViewOthers, {"Five", "OneThree", "Three"}},
        {{1, 3}, kViewFirstAndOther, {"OneThree"}},
        {{1, 5}, kViewFirstAndOther, {}},
    };
    for (const Case& c : cases) {
        std::fill(std::begin(db.header.categoryView), std::end(db.header.categoryView), 0);
        for (int32 i : c.checked) db.header.categoryView[i] = 1;
        SCOPED_TRACE(testing::PrintToString(c.checked));
        EXPECT_EQ(GetCategoryViewMode(db.header.categoryView, nullptr), c.mode);
        Rebuild();
        EXPECT_EQ(db.Walk(), c.shown);
        EXPECT_EQ(db.engine.GetRecordCount(), int32(c.shown.size()));
        // Records outside the view are hidden, not deleted: with One and OneThree shown, 2 count
        // as records, 3 as hidden, and the file still holds 5.
        EXPECT_EQ(db.engine.GetHiddenCount(), 5 - int32(c.shown.size()));
        EXPECT_EQ(db.engine.GetDeletedCount(), 0);
        EXPECT_EQ(db.engine.GetRecordsInFile(), 5);
        EXPECT_EQ(db.engine.CurrentNumber(), c.shown.empty() ? -1 : 0);
    }
}

TEST_F(SortingTest, EachDigitOfTheActiveFiltersIsATestTheRecordsMustPass)
{
    Append({.last = "Ames", .first = "Ann", .city = "Boston", .zip = "02110", .state = "MA"});
    Append({.last = "Bell", .first = "Bob", .city = "Austin", .zip = "78701", .state = "TX"});
    Append({.last = "Cole", .first = "Cy", .city = "Boston", .zip = "02116", .state = "MA"});
    Append({.last = "Dunn", .first = "Di", .city = "Denver", .zip = "80202", .state = "CO"});
    // The stored filter uses the second condition set; the first one belongs to Find One.
    std::strcpy(db.header.findAllTexts[kFieldCity - 1], "bos");
    std::strcpy(db.header.findOneTexts[kFieldCity - 1], "den");
    std::strcpy(db.header.searchAllText, "tx");
    db.header.queryField = kFieldZipCode;
    db.header.queryOperator = kQueryEndsWith;
    std::strcpy(db.header.queryText, "6");
    // Digit 1 is the set of field texts, 2 the search-all text, 3 the query. 31 needs both Boston
    // and a ZIP ending in 6, which Ames with 02110 fails; 12 needs Boston and tx, which no record
    // has.
    const std::pair<int32, Strings> cases[] = {
        {0, {"Ames", "Bell", "Cole", "Dunn"}},
        {1, {"Ames", "Cole"}},
        {2, {"Bell"}},
        {3, {"Cole"}},
        {31, {"Cole"}},
        {12, {}},
        {4, {"Ames", "Bell", "Cole", "Dunn"}}, // not a filter
        {-3, {"Ames", "Bell", "Cole", "Dunn"}},
    };
    for (const auto& [active, shown] : cases) {
        db.header.activeSearches = active;
        Rebuild();
        EXPECT_EQ(db.Walk(), shown) << active;
    }
    // With a category view as well.
    db.header.activeSearches = 1;
    db.header.categoryView[2] = 1;
    db.header.categoryView[0] = 0;
    // The index still comes from the last case, -3, which showed all four records, so zero-based
    // number 2 is Cole.
    db.engine.GotoRecord(2, true, true); // Cole
    ASSERT_EQ(db.CurrentText(), "Cole");
    // Bit 2 is category 2, the one checked above. Ames passes the city filter but has no category,
    // so both conditions together leave Cole.
    db.engine.Current().SetCategoryBits(2);
    ASSERT_GE(db.engine.SaveCurrentRecord(true, true), kSaveWritten);
    Rebuild();
    EXPECT_EQ(db.Walk(), Strings{"Cole"});
}

TEST_F(SortingTest, RecordsKeptOutOfTheIndexCountAgainstTheRecordLimit)
{
    Append({.last = "Kept", .categories = 4});
    Append({.last = "Hidden"});
    db.header.categoryView[0] = 0;
    db.header.categoryView[3] = 1;
    Rebuild();
    ASSERT_EQ(db.engine.GetRecordCount(), 1);
    ASSERT_EQ(db.engine.GetHiddenCount(), 1);
    // 31,999 live records and one outside the view make 32,000.
    db.header.recordCount = kMaxLiveRecords - 1;
    // Handing the engine an altered count reaches the limit without appending thousands of
    // records. The append must then be refused with -1 and one box, because the hidden record is
    // added to the count.
    db.engine.SyncHeader(true, db.header);
    alerts.recorder.Clear();
    EXPECT_EQ(Append({.last = "One too many"}), -1);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, "Database can consist not more then 32000 records.");
    // Deleted records do not count.
    db.header.recordCount = kMaxLiveRecords - 2;
    db.engine.SyncHeader(true, db.header);
    EXPECT_NE(Append({.last = "Fits"}), -1);
}

// ---- Bulk-mail presort ----

TEST(BulkMailTest, TooFewRecordsLeaveTheIndexEmpty)
{
    struct Case {
        int32 mode;
        int32 records;
        const char* box; // null: presorted
    };
    const Case cases[] = {
        {kBulkMailFirstClass, 499, "The number of records is less then 500."},
        {kBulkMailFirstClass, 500, nullptr},
        {kBulkMailStandard, 199, "The number of records is less then 200."},
        {kBulkMailStandard, 200, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.records);
        plat::ScopedAlertRecorder alerts;
        ScopedDbUiRecorder ui;
        TestDatabase db;
        db.Create();
        AddFillers(db, c.records);
        SortBy(db, kFieldLastName, -1, c.mode, 0);
        Rebuild(db);
        // With a box the presort gives up: no record keeps a key, and all of them are reported as
        // hidden.
        const int32 live = c.box ? 0 : c.records;
        EXPECT_EQ(db.engine.GetRecordCount(), live);
        EXPECT_EQ(int32(IndexKeys(db.engine.Index()).size()), live);
        EXPECT_EQ(db.engine.GetHiddenCount(), c.records - live);
        if (c.box) {
            ASSERT_EQ(alerts.recorder.shown.size(), 1u);
            EXPECT_EQ(LastBox(alerts.recorder), c.box);
            EXPECT_EQ(alerts.recorder.Last().icon, plat::AlertIcon::Information);
            EXPECT_EQ(db.engine.CurrentOffset(), -1);
        } else {
            EXPECT_TRUE(alerts.recorder.shown.empty());
            ASSERT_EQ(ui.recorder.Texts().back(), "BulkMail Sorting...");
            const int32 steps = c.mode == kBulkMailStandard ? 7 : 5;
            EXPECT_EQ(ui.recorder.windows.back().count, steps);
            EXPECT_EQ(ui.recorder.windows.back().steps, steps);
            EXPECT_EQ(db.engine.CurrentNumber(), 0);
        }
    }
}

TEST(BulkMailTest, ZipGroupsOfTenGetTheirLevel)
{
    struct Case {
        const char* what;
        Strings zips;
        char level;
    };
    // In the second case 60614 occurs nine times, one short of a five-digit group, but 60699
    // brings the prefix 606 to ten, so all ten records get the three-digit level, the nine
    // included.
    const Case cases[] = {
        {"ten share five digits", Strings(10, "60614"), kLevelZip5},
        {"nine share five, ten share three", [] {
             Strings z(9, "60614");
             z.push_back("60699");
             return z;
         }(), kLevelZip3},
        {"nine share five digits", Strings(9, "60614"), kLevelRest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::ScopedAlertRecorder alerts;
        TestDatabase db;
        db.Create();
        AddFillers(db, 200);
        // The states Z0 to Z9 all differ, so a missed ZIP group cannot turn into a state group.
        for (size_t i = 0; i < c.zips.size(); ++i)
            Append(db, {.last = "G" + std::to_string(i), .zip = c.zips[i], .state = "Z" + std::to_string(i)});
        SortBy(db, kFieldLastName, -1, kBulkMailStandard, 0);
        Rebuild(db);
        ASSERT_EQ(db.engine.GetRecordCount(), 200 + int32(c.zips.size()));
        for (size_t i = 0; i < c.zips.size(); ++i)
            EXPECT_EQ(KeyOf(db, "G" + std::to_string(i))[0], c.level) << i;
        // Level 3, then the ZIP padded to 13 characters, then the state padded to 4. LastName was
        // named as sort field but has no place in a bulk-mail key.
        EXPECT_EQ(KeyOf(db, "F7"), "310700        Ah  ");
    }
    // The key of a 5-digit group: the level, then ZipCode and State as before.
    TestDatabase db;
    db.Create();
    AddFillers(db, 200);
    // Ten records share both ZIP and state. The five-digit ZIP is tried before the state, so the
    // level is 0 and not 2.
    for (int32 i = 0; i < 10; ++i) Append(db, {.last = "G" + std::to_string(i), .zip = "60614", .state = "IL"});
    SortBy(db, kFieldLastName, -1, kBulkMailStandard, 0);
    Rebuild(db);
    EXPECT_EQ(KeyOf(db, "G3"), "060614        IL  ");
}

TEST(BulkMailTest, StateGroupsSortByStateThenZip)
{
    plat::ScopedAlertRecorder alerts;
    TestDatabase db;
    db.Create();
    AddFillers(db, 200);
    // ZIP prefixes of their own, so that no ZIP group forms; in no order.
    for (int32 i : {7, 2, 9, 0, 4, 1, 8, 3, 6, 5}) {
        Append(db, {.last = "IL" + std::to_string(i), .zip = std::to_string(700 + i) + "01", .state = "IL"});
        Append(db, {.last = "IA" + std::to_string(i), .zip = std::to_string(720 + i) + "01", .state = "IA"});
    }
    for (int32 i = 0; i < 9; ++i) Append(db, {.last = "WI" + std::to_string(i), .zip = std::to_string(740 + i) + "01", .state = "WI"});
    SortBy(db, kFieldLastName, -1, kBulkMailStandard, 0);
    Rebuild(db);
    ASSERT_EQ(db.engine.GetRecordCount(), 229);
    const Strings names = db.Walk();
    Strings expected;
    for (const char* state : {"IA", "IL"})
        for (int32 i = 0; i < 10; ++i) expected.push_back(state + std::to_string(i));
    // Level 2 sorts before level 3, so the two state groups come ahead of everything else. Within
    // it the state leads the key: IA is first although its ZIPs from 720 lie above those of IL
    // from 700.
    EXPECT_EQ(Strings(names.begin(), names.begin() + 20), expected);
    // At the state level the two parts change places: state in 4 characters, then ZIP in 13. WI
    // has nine records, one short of a group, so WI3 is at level 3 with the ZIP first.
    EXPECT_EQ(KeyOf(db, "IL3"), "2IL  70301        ");
    EXPECT_EQ(KeyOf(db, "WI3"), "374301        WI  ");
    // First Class knows no state groups.
    SortBy(db, kFieldLastName, -1, kBulkMailFirstClass, 0);
    // First Class needs 500 records: 229 plus 300 are enough. The first 200 fillers now exist
    // twice, which still stays far below a group of ten.
    AddFillers(db, 300);
    Rebuild(db);
    EXPECT_EQ(KeyOf(db, "IL3"), "370301        IL  ");
}

// The presort as its rule reads, on an index of unsorted keys: walk from the first key, give a
// group its level, and start again from the first key.
class LiteralPresort {
public:
    explicit LiteralPresort(DbIndexFile& index) : index_(index) {}
    // Expects an index whose keys are still at the unsorted level. Each helper relabels one group
    // and reports whether it did, so a loop ends when no group is left; the labelled keys are
    // skipped from then on. The order matters, because a key taken by a five-digit group must not
    // be counted again for its three-digit prefix.
    void Run(int32 mode)
    {
        while (ZipGroup(5, kLevelZip5)) {
        }
        while (ZipGroup(3, kLevelZip3)) {
        }
        if (mode == kBulkMailStandard) {
            while (StateGroup()) {
            }
        }
        Relabel([](const DbIndexKey&) { return true; }, kLevelRest);
    }

private:
    static bool Unsorted(const DbIndexKey& k) { return k.text[0] == kLevelUnsorted; }
    // Cuts a piece from the key as the unsorted layout places it: ZIP from 1, state from 14. For
    // ILL the two characters give IL, so both count as one state. A start beyond the end gives an
    // empty text rather than the exception substr would throw.
    static std::string Part(const DbIndexKey& k, size_t at, size_t n)
    {
        const std::string_view t = k.Text();
        return at < t.size() ? std::string(t.substr(at, n)) : std::string();
    }
    // Every unsorted key that matches, in index order, is removed and inserted with the level.
    template <typename Matches>
    void Relabel(Matches matches, char level)
    {
        // Matching keys are collected first, since removing and inserting while walking would
        // disturb the cursor and could bring a relabelled key up again.
        std::vector<DbIndexKey> chosen;
        DbIndexKey k;
        index_.First();
        while (index_.Next(&k) == 1) {
            if (Unsorted(k) && matches(k)) chosen.push_back(k);
        }
        for (const DbIndexKey& c : chosen) {
            ASSERT_EQ(index_.Remove(c), 1);
            DbIndexKey again;
            again.SetText(PresortKeyText(c.Text(), level));
            again.recordOffset = c.recordOffset;
            ASSERT_EQ(index_.Insert(&again), 1);
        }
    }
    // Counts a run of neighbouring unsorted keys with the same first n digits. This works because
    // unsorted keys are ordered by ZIP, so equal prefixes stand together. At the tenth key all
    // matching keys change level, also those beyond the tenth: twelve records with 60614 move as
    // twelve. The walk then ends, as Relabel has moved the cursor.
    bool ZipGroup(size_t n, char level)
    {
        DbIndexKey k;
        std::string prefix;
        int32 count = 0;
        index_.First();
        while (index_.Next(&k) == 1) {
            if (!Unsorted(k)) continue;
            const std::string p = Part(k, 1, n);
            if (count == 0 || p != prefix) {
                prefix = p;
                count = 1;
            } else {
                ++count;
            }
            if (count == kPresortGroupSize) {
                Relabel([&](const DbIndexKey& o) { return Part(o, 1, n) == prefix; }, level);
                return true;
            }
        }
        return false;
    }
    // Takes the state of the first unsorted key and settles it for good: with ten records it
    // becomes a state group, with fewer it goes to the last level. Unlike ZIPs, equal states are
    // scattered in ZIP order, so the walk counts matches and not a run. Each true result takes at
    // least one key off the unsorted ones, so the caller's loop ends.
    bool StateGroup()
    {
        DbIndexKey k;
        std::string state;
        bool found = false;
        int32 count = 0;
        index_.First();
        while (index_.Next(&k) == 1) {
            if (!Unsorted(k)) continue;
            if (!found) {
                state = Part(k, 14, 2);
                found = true;
            }
            if (Part(k, 14, 2) == state && ++count == kPresortGroupSize) break;
        }
        if (!found) return false;
        Relabel([&](const DbIndexKey& o) { return Part(o, 14, 2) == state; },
                count == kPresortGroupSize ? kLevelState : kLevelRest);
        return true;
    }

    DbIndexFile& index_;
};

TEST(BulkMailTest, OnePassGivesTheOrderOfTheRuleAsWritten)
{
    for (int32 mode : {kBulkMailFirstClass, kBulkMailStandard}) {
        for (int32 descending : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " descending " << descending);
            plat::ScopedAlertRecorder alerts;
            TestDatabase db;
            db.Create();
            // Set before the appends so that BuildKey below makes keys in the bulk-mail layout, at
            // the unsorted level that LiteralPresort expects.
            SortBy(db, kFieldLastName, -1, mode, descending);
            // Popular five-digit ZIPs around the group size, many three-digit prefixes, a few
            // short and empty ZIPs, few common states and some rare ones, and many records with
            // equal keys.
            std::mt19937 rng(uint32(17 + mode * 2 + descending));
            const char* const states[] = {"IL", "WI", "NY", "CA", "TX", "IA", "ILL", ""};
            Keys unsorted;
            // Both counts clear the minimum, 200 for Standard and 500 for First Class; below it
            // the index would stay empty.
            const int32 n = mode == kBulkMailStandard ? 300 : 560;
            for (int32 i = 0; i < n; ++i) {
                std::string zip;
                const uint32 kind = rng() % 20;
                if (kind < 6) zip = std::to_string(60600 + rng() % 12);
                else if (kind < 19) zip = std::to_string(100 + rng() % 40) + std::to_string(10 + rng() % 6);
                else zip = kind % 2 ? "606" : "";
                std::string state = states[rng() % (mode == kBulkMailStandard ? 8 : 3)];
                if (rng() % 10 == 0) state = {'Q', char('a' + rng() % 20)}; // rare states
                const int32 offset = Append(db, {.last = "P" + std::to_string(i), .zip = zip, .state = state});
                ASSERT_NE(offset, -1);
                DbIndexKey key;
                // Relies on the appended record being the current one. The text is kept before any
                // presort, so the reference starts from the same keys as the engine.
                db.engine.BuildKey(db.engine.Current(), key);
                unsorted.emplace_back(std::string(key.Text()), offset);
            }
            Rebuild(db);
            const Keys presorted = IndexKeys(db.engine.Index());
            ASSERT_EQ(int32(presorted.size()), n);

            DbIndexFile literal;
            PathSpec spec{};
            ASSERT_EQ(MakePathSpec(db.dir.FileStd("literal.ibl").c_str(), &spec), 0);
            literal.SetDescending(descending != 0);
            ASSERT_EQ(literal.Create(&spec, true), 1);
            for (const auto& [text, offset] : unsorted) {
                DbIndexKey key;
                key.SetText(text);
                key.recordOffset = offset;
                ASSERT_EQ(literal.Insert(&key), 1);
            }
            // The data gives every level its keys.
            std::string levels;
            for (const auto& key : presorted) {
                if (levels.find(key.first[0]) == std::string::npos) levels += key.first[0];
            }
            std::sort(levels.begin(), levels.end());
            // Without this check the comparison below could pass on data that never forms a group.
            // First Class has no 2, the state level.
            EXPECT_EQ(levels, mode == kBulkMailStandard ? "0123" : "013");
            LiteralPresort(literal).Run(mode);
            // Offsets are compared as well as texts, so records with equal keys must also stand in
            // the same order.
            EXPECT_EQ(presorted, IndexKeys(literal));
            std::string problem;
            EXPECT_TRUE(db.engine.Index().CheckStructure(&problem)) << problem;
            literal.SetDeleteOnClose(true);
            literal.Close();
        }
    }
}

TEST(BulkMailTest, NavigationFindsEveryRecordInPresortOrder)
{
    plat::ScopedAlertRecorder alerts;
    TestDatabase db;
    db.Create();
    AddFillers(db, 200);
    // Three ZIPs with four records each form no five-digit group, but all twelve share 606, so
    // they become numbers 0 to 11 at the three-digit level and the fillers follow from 12.
    for (int32 i = 0; i < 12; ++i) Append(db, {.last = "Z" + std::to_string(i), .zip = "6061" + std::to_string(i % 3), .state = "IL"});
    SortBy(db, kFieldLastName, -1, kBulkMailStandard, 0);
    Rebuild(db);
    const Keys keys = IndexKeys(db.engine.Index());
    ASSERT_EQ(keys.size(), 212u);
    ASSERT_EQ(keys.front().first[0], kLevelZip3);

    for (int32 n : {0, 5, 11, 12, 100, 211}) {
        ASSERT_TRUE(db.engine.GotoRecord(n, true, true)) << n;
        EXPECT_EQ(db.engine.CurrentOffset(), keys[size_t(n)].second);
        EXPECT_EQ(db.engine.ComputeRecordNumber(true), n);
    }
    // Step through some records from the locate of the current key.
    ASSERT_TRUE(db.engine.GotoRecord(3, false, true));
    for (int32 n = 4; n < 20; ++n) {
        ASSERT_EQ(db.engine.MoveRelative(true, 1, true, true), keys[size_t(n)].second) << n;
        EXPECT_EQ(db.engine.CurrentNumber(), n);
    }
    EXPECT_EQ(db.engine.MoveRelative(true, -19, true, true), keys[0].second);

    // Record numbers of cached records lead the way to others: 150 is reached from 100.
    db.engine.GotoRecord(100, false, false);
    ASSERT_TRUE(db.engine.GotoRecord(150, true, true));
    EXPECT_EQ(db.engine.CurrentOffset(), keys[150].second);

    // Finding forward from the current record, deleting, saving a grown record.
    std::strcpy(db.header.searchAllText, "Z1");
    ASSERT_TRUE(db.engine.GotoRecord(0, false, true));
    const int32 found = db.engine.FindRecord(kFindForward, kFindSearchAll, db.header);
    ASSERT_GT(found, 0);
    // Z1, Z10 and Z11 all contain the text, so only the first two characters are certain.
    EXPECT_EQ(db.CurrentText().substr(0, 2), "Z1");
    ASSERT_EQ(db.engine.DeleteCurrentRecord(true), 1);
    EXPECT_EQ(db.engine.GetRecordCount(), 211);
    EXPECT_EQ(db.engine.CurrentNumber(), found);
    const std::string level = KeyOf(db, db.CurrentText()).substr(0, 1);
    db.engine.Current().SetFieldText(kFieldCity, "Springfield");
    // The record was appended without a city, so with one it no longer fits its old place and is
    // written elsewhere. City is not part of the key, so the number stays.
    EXPECT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveMoved + kSaveWritten);
    EXPECT_EQ(db.engine.ComputeRecordNumber(true), found);
    // A new ZipCode is a new key, at the level the record had.
    db.engine.Current().SetFieldText(kFieldZipCode, "60619");
    // The ZIP keeps its five characters, so the record stays in place and only its key changes.
    // Saving does not regroup: the level is carried over from the old key until the next rebuild.
    EXPECT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveNewKey);
    EXPECT_EQ(KeyOf(db, db.CurrentText()).substr(0, 6), level + "60619");
    EXPECT_NE(db.engine.MoveRelative(true, 1, true, true), -1);
    EXPECT_EQ(db.Walk().size(), 211u);
    EXPECT_TRUE(alerts.recorder.shown.empty()) << alerts.recorder.Last().text;
}

// ---- Fast fill ----

// The fast-fill priorities of a document: LastName, then FirstName.
class FastFillDocument : public DbDocumentLink {
public:
    DatabaseEngine* Engine() override { return nullptr; }
    std::string PathName() const override { return {}; }
    int32 ShownRecordCount() override { return 0; }
    int32 Sort(int32, int32) override { return 1; }
    int32 FindFieldAtEntryPosition(int32 n) override
    {
        if (n == 1) return GetFieldListPosition(kFieldLastName, 1);
        if (n == 2) return GetFieldListPosition(kFieldFirstName, 1);
        return 0;
    }
};

FastFillForm Typed(std::initializer_list<std::pair<int32, const char*>> texts)
{
    // Braces zero the form, so fields not listed count as not typed. Slots are addressed by id -
    // 1, and a text with its terminator must fit the slot.
    FastFillForm form{};
    for (const auto& [id, text] : texts) {
        form.typed[id - 1] = 1;
        std::strcpy(form.text[id - 1], text);
    }
    return form;
}

TEST_F(SortingTest, FastFillFindsTheFirstRecordBeginningWithEveryTypedText)
{
    FastFillDocument document;
    db.engine.SetDocument(&document);
    Append({.last = "Smithers", .first = "Ann", .city = "Boston"});
    Append({.last = "Smith", .first = "Bob", .city = "Austin"});
    Append({.last = "smithson", .first = "Cy", .city = "Boston"});
    Append({.last = "Jones", .first = "Ann", .city = "Denver"});
    Append({.last = "SMALL", .first = "Di", .city = "Boston"});
    Rebuild(); // jones, sMALL, smith, smithers, smithson
    struct Case {
        FastFillForm form;
        bool requireKey;
        const char* ascending;  // the LastName found, null none
        const char* descending;
    };
    // The walk for ANN meets Jones first in ascending order and Smithers first in descending, so
    // those two differ. In the last case Smith from Austin is accepted although Boston was typed,
    // because the document names just LastName and FirstName.
    const Case cases[] = {
        {Typed({{kFieldLastName, "smi"}}), false, "Smith", "Smith"},
        {Typed({{kFieldLastName, "SMI"}, {kFieldFirstName, "c"}}), false, "smithson", "smithson"},
        // Only the first character of a key is lower-cased.
        {Typed({{kFieldLastName, "SMA"}}), false, "SMALL", "SMALL"},
        // The walk ends at the first key that no longer begins with the text.
        {Typed({{kFieldLastName, "smit"}, {kFieldFirstName, "di"}}), false, nullptr, nullptr},
        {Typed({{kFieldLastName, "smithsonian"}}), false, nullptr, nullptr},
        {Typed({{kFieldLastName, "zz"}}), false, nullptr, nullptr},
        // The key field not typed: a walk over every record, unless a key is required.
        {Typed({{kFieldFirstName, "ANN"}}), false, "Jones", "Smithers"},
        {Typed({{kFieldFirstName, "ann"}}), true, nullptr, nullptr},
        // Only the document's fast-fill fields count.
        {Typed({{kFieldLastName, "smi"}, {kFieldCity, "Boston"}}), false, "Smith", "Smith"},
    };
    for (int32 descending : {0, 1}) {
        SortBy(db, kFieldLastName, -1, 0, descending);
        Rebuild();
        const Strings order = db.Walk();
        for (const Case& c : cases) {
            const char* wanted = descending ? c.descending : c.ascending;
            SCOPED_TRACE(testing::Message() << descending << " " << (wanted ? wanted : "none"));
            // Starting from number 1 gives a failed search something to preserve: it must leave
            // the current record where it was.
            ASSERT_TRUE(db.engine.GotoRecord(1, true, true));
            const int32 kept = db.engine.OriginalOffset();
            const int32 n = db.engine.FindFastFillMatch(c.form, c.requireKey);
            if (!wanted) {
                EXPECT_EQ(n, -1);
                EXPECT_EQ(db.engine.CurrentNumber(), 1);
                continue;
            }
            ASSERT_GE(n, 0);
            EXPECT_EQ(order[size_t(n)], wanted);
            EXPECT_EQ(db.CurrentText(), wanted);
            EXPECT_EQ(db.engine.CurrentNumber(), n);
            EXPECT_EQ(db.engine.OriginalOffset(), kept); // not kept as the unedited copy
        }
    }
    // Without a document every typed data-entry field counts.
    db.engine.SetDocument(nullptr);
    SortBy(db, kFieldLastName, -1, 0, 0);
    Rebuild();
    // Jones, SMALL and Smith are numbers 0 to 2; Smith fails on the city, so the answer is 3.
    EXPECT_EQ(db.engine.FindFastFillMatch(Typed({{kFieldLastName, "smi"}, {kFieldCity, "bos"}}), false), 3);
    EXPECT_EQ(db.CurrentText(), "Smithers");
}

// ---- Bulk operations ----

TEST(FieldsOperationTest, EachOperationCountsTheRecordsItChanges)
{
    struct Case {
        const char* what;
        int32 operation;
        int32 field;
        const char* text;
        const char* replacement;
        int32 count;
        Strings phones; // Phone1 of Ames, Bell, Cole, Dunn afterwards
    };
    // The counts cover changed records only: clearing skips Cole, whose phone is empty, trimming
    // touches just the padded one of Ames, and setting reaches all four. An unknown field or
    // operation changes nothing and returns 0.
    const Case cases[] = {
        {"clear", kFieldsClear, kFieldPhone1, "", "", 3, {"", "", "", ""}},
        {"trim", kFieldsTrim, kFieldPhone1, "", "", 1, {"555", "555-1234", "", "x555x"}},
        {"set", kFieldsSet, kFieldPhone1, "999", "", 4, {"999", "999", "999", "999"}},
        {"replace, growing", kFieldsReplace, kFieldPhone1, "555", "(0)555", 3,
         {" (0)555 ", "(0)555-1234", "", "x(0)555x"}},
        {"replace, case counts", kFieldsReplace, kFieldPhone1, "X", "y", 0, {" 555 ", "555-1234", "", "x555x"}},
        {"field 29", kFieldsSet, 29, "1", "", 0, {" 555 ", "555-1234", "", "x555x"}},
        {"field 0", kFieldsSet, 0, "1", "", 0, {" 555 ", "555-1234", "", "x555x"}},
        {"unknown operation", 4, kFieldPhone1, "1", "", 0, {" 555 ", "555-1234", "", "x555x"}},
        {"categories", kFieldsSet, kFieldCategories, "10100000000000", "", 4, {" 555 ", "555-1234", "", "x555x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::ScopedAlertRecorder alerts;
        ScopedDbUiRecorder ui;
        TestDatabase db;
        db.Create();
        EXPECT_EQ(db.engine.FieldsOperation(c.operation, kFieldPhone1, "1", ""), 0); // no records
        const char* const names[] = {"Ames", "Bell", "Cole", "Dunn"};
        const char* const phones[] = {" 555 ", "555-1234", "", "x555x"};
        for (int32 i = 0; i < 4; ++i) Append(db, {.last = names[i], .phone = phones[i]});
        SortBy(db, -1, -1, 0, 0); // as the document does first
        Rebuild(db);
        const int32 sizeBefore = db.FileSize();
        EXPECT_EQ(db.engine.FieldsOperation(c.operation, c.field, c.text, c.replacement), c.count);
        EXPECT_EQ(WalkField(db, kFieldPhone1), c.phones);
        EXPECT_TRUE(db.engine.IsCacheEnabled());
        EXPECT_TRUE(alerts.recorder.shown.empty());
        if (c.field == kFieldCategories) {
            // Each digit of the text is one category from the first on: 101 sets 1 and 3, bits 1
            // and 4, stored as 5.
            for (const std::string& bits : WalkField(db, kFieldCategories)) EXPECT_EQ(bits, "5");
        }
        if (std::string(c.what) == "replace, growing") {
            // Grown records moved to the end; the index leads to their new places.
            EXPECT_GT(db.FileSize(), sizeBefore);
            EXPECT_EQ(db.engine.GetDeletedCount(), 3);
            EXPECT_EQ(db.engine.GetRecordCount(), 4);
            // The names were appended in alphabetical order, so the same list holds when sorted by
            // LastName and read again from the file.
            SortBy(db, kFieldLastName, -1, 0, 0);
            db.Reopen();
            EXPECT_EQ(WalkField(db, kFieldPhone1), c.phones);
        }
        if (c.count > 0) {
            EXPECT_EQ(ui.recorder.Texts().back(), "Working...");
        }
    }
}

TEST_F(SortingTest, FieldsOperationMeetsEveryRecordOnceWhileItsKeyMoves)
{
    for (const char* last : {"Ames", "Bell", "Cole"}) Append({.last = last});
    Rebuild(); // sorted by LastName
    // The replaced field is the sort key, so keys move while the records are walked. A record met
    // twice would show it: Ames would become Amzzes, and the count would exceed 3.
    EXPECT_EQ(db.engine.FieldsOperation(kFieldsReplace, kFieldLastName, "e", "ze"), 3);
    EXPECT_EQ(db.Walk(), (Strings{"Amzes", "Bzell", "Colze"}));
}

TEST_F(SortingTest, AFailedSaveEndsAFieldsOperation)
{
    for (const char* last : {"Ames", "Bell", "Cole", "Dunn"}) Append({.last = last, .phone = "1"});
    Rebuild();
    int32 records = 0;
    // Writes fail from the third on. Each save here makes one, as the text keeps its length, so
    // Ames and Bell are changed and the operation stops at Cole without trying Dunn.
    dbtest::WriteFailures failures([&](int32, int32) { return ++records > 2; });
    EXPECT_EQ(db.engine.FieldsOperation(kFieldsSet, kFieldPhone1, "2", ""), 2);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u); // one box, not one per record
    EXPECT_EQ(WalkField(db, kFieldPhone1), (Strings{"2", "2", "1", "1"}));
    EXPECT_TRUE(db.engine.IsCacheEnabled());
}

TEST(ChangeCategoriesTest, GrownRecordsMoveAndTheirKeysFollow)
{
    struct Case {
        int32 operation;
        std::vector<int32> checked;
        Strings categories; // of A, B, C, D afterwards
        int32 moved;
    };
    // A starts without categories and has nothing stored for them, so a first category makes it
    // grow and move. Clearing category 1 leaves B with the digit 0 rather than an empty text, so
    // nothing changes size. Inverting 1 and 3 flips both bits: 0, 1, 4, 5 become 5, 4, 1, 0.
    const Case cases[] = {
        {kCategoriesSet, {1, 3}, {"5", "5", "5", "5"}, 1},
        {kCategoriesClear, {1}, {"", "0", "4", "4"}, 0},
        {kCategoriesInvert, {1, 3}, {"5", "4", "1", "0"}, 1},
        {kCategoriesInvert, {}, {"", "1", "4", "5"}, 0},
        {kCategoriesInvert + 1, {1}, {"", "1", "4", "5"}, 0},
    };
    const Strings texts = {"Set Categories...", "Reset Categories...", "Invert Categories..."};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.operation << " " << testing::PrintToString(c.checked));
        plat::ScopedAlertRecorder alerts;
        ScopedDbUiRecorder ui;
        TestDatabase db;
        db.Create();
        const uint32 bits[] = {0, 1, 4, 5};
        for (int32 i = 0; i < 4; ++i) Append(db, {.last = std::string(1, char('A' + i)), .categories = bits[i]});
        Rebuild(db);
        ASSERT_TRUE(db.engine.GotoRecord(0, true, true)); // A, which grows when it gets a category
        const int32 before = db.FileSize();
        int32 flags[15] = {};
        for (int32 i : c.checked) flags[i] = 1;
        ui.recorder.Clear();
        db.engine.ChangeCategories(flags, c.operation);
        // Read through the index: keys of moved records lead to their new places.
        EXPECT_EQ(WalkField(db, kFieldCategories), c.categories);
        EXPECT_EQ(db.engine.GetDeletedCount(), c.moved);
        EXPECT_EQ(db.FileSize() > before, c.moved > 0);
        EXPECT_EQ(db.engine.GetRecordCount(), 4);
        // The current record is read again, where it is now.
        EXPECT_EQ(db.CurrentText(), "A");
        EXPECT_EQ(db.CurrentText(kFieldCategories), c.categories[0]);
        EXPECT_FALSE(db.engine.IsCurrentDeleted());
        EXPECT_EQ(db.engine.CurrentNumber(), 0);
        // The unedited copy must follow to the new place too; otherwise it would still point at
        // the deleted one.
        EXPECT_EQ(db.engine.OriginalOffset(), db.engine.CurrentOffset());
        EXPECT_NE(db.engine.MoveRelative(true, 1, true, true), -1);
        EXPECT_EQ(db.CurrentText(), "B");
        // Operations are numbered from 1. A known one shows its window even with no category
        // checked; an unknown one shows none.
        if (c.operation <= kCategoriesInvert) {
            EXPECT_EQ(ui.recorder.Texts(), Strings{texts[size_t(c.operation - 1)]});
        } else {
            EXPECT_TRUE(ui.recorder.Texts().empty());
        }
        EXPECT_TRUE(alerts.recorder.shown.empty());
        db.Reopen();
        EXPECT_EQ(WalkField(db, kFieldCategories), c.categories);
    }
}

} // namespace
