// Random adds, edits, deletes, moves and reopens, run on two databases at once (record cache on
// and off) and checked against a model of the records, their order, their places in the file and
// the counters. The two record files must stay byte for byte the same.
#include "database/DatabaseEngine.h"
#include "platform/Alerts.h"
#include "tests/database/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using dbtest::TestDatabase;

// One live record as the test expects to find it in the file. The places come from a counter that
// only grows, so a place also serves as the record's identity when a sorted copy is traced back to
// its entry.
struct ModelRecord {
    std::string last;
    std::string first;
    std::string city;
    int64 place = 0; // order of the images in the file
    int64 tie = 0;   // order among equal keys
    // Bytes the image keeps beyond its texts after they shrank: Dorothea changed to Bo leaves 6,
    // and a later growth of up to 6 is taken from them.
    int32 spare = 0;
    int64 offset = 0; // where the image starts
};

class Model {
public:
    // The record list as the index orders it (sort by LastName, the first character lowered).
    std::vector<ModelRecord> Ordered() const
    {
        std::vector<ModelRecord> out = records;
        // The blank gives an empty name a first character to look at. With just that first
        // character lowered, AMES becomes "aMES " and stands before "ames ", since capitals have
        // the lower codes.
        auto key = [](const ModelRecord& r) {
            std::string k = r.last + " ";
            if (k[0] >= 'A' && k[0] <= 'Z') k[0] = char(k[0] - 'A' + 'a');
            return k;
        };
        // std::sort may reorder equal keys, so the tie decides between records such as Ames and
        // ames.
        std::sort(out.begin(), out.end(), [&](const ModelRecord& a, const ModelRecord& b) {
            return std::make_tuple(key(a), a.tie) < std::make_tuple(key(b), b.tie);
        });
        return out;
    }
    static int32 TextLength(const ModelRecord& r)
    {
        return int32(r.last.size() + r.first.size() + r.city.size()) + 2; // and the delivery point
    }
    static int32 ImageSize(const ModelRecord& r) { return kRecordFixedSize + TextLength(r) + r.spare; }
    // A rewrite in place that a kill could cut at a page boundary.
    static bool CrossesPage(int64 offset, int32 size) { return offset / 4096 != (offset + size - 1) / 4096; }
    void Add(const ModelRecord& r)
    {
        ModelRecord n = r;
        n.offset = end;
        end += ImageSize(n);
        n.place = lastPlace = ++counter;
        n.tie = ++ties;
        records.push_back(n);
        ++images;
    }
    // Applies an edit of record n (index order) the way a save does.
    void Edit(int32 n, const ModelRecord& edited)
    {
        // n counts in the sorted copy, so the entry to change is looked up by its place. The copy
        // also keeps the old texts for the comparisons made after the entry is overwritten.
        const ModelRecord before = Ordered()[size_t(n)];
        auto it = Find(before);
        const int32 growth = TextLength(edited) - TextLength(before);
        const bool newKey = edited.last != before.last;
        it->last = edited.last;
        it->first = edited.first;
        it->city = edited.city;
        if (growth == 0 && !newKey && edited.first == before.first && edited.city == before.city) return;
        // Growth is taken from the spare bytes first: with 2 spare and 6 more characters, spare
        // goes to -4, is set to 0, and the image grows by 4. This has to be settled before
        // ImageSize is used below, because the size includes the spare bytes.
        it->spare -= growth;
        const bool grown = it->spare < 0;
        if (grown) it->spare = 0;
        // A record moves to the end when it outgrew its place (unless it ends the file) or when
        // its image would be rewritten across a page boundary.
        const bool last = it->place == lastPlace;
        // Judged by the size after the edit. An image of 48 bytes at 8180 ends at 8227, past the
        // boundary at 8192, so it moves even when no text grew and even when it ends the file.
        const bool crosses = CrossesPage(it->offset, ImageSize(*it));
        if (crosses || (grown && !last)) {
            it->place = lastPlace = ++counter;
            it->offset = end;
            end += ImageSize(*it);
            ++images;
            ++deleted;
        } else if (last) {
            end = std::max(end, it->offset + ImageSize(*it));
        }
        // A changed LastName takes a new tie even when the key stays equal, as from Ames to ames,
        // so the record goes behind its equals.
        if (newKey) it->tie = ++ties;
    }
    void Delete(int32 n)
    {
        // The image stays in the file, so images, end and lastPlace are left alone. If it was the
        // last image, no live record ends the file any more, and one that outgrows its place has
        // to move.
        records.erase(Find(Ordered()[size_t(n)]));
        ++deleted;
    }
    // Closing compacts once 100 records are deleted; opening gives equal keys file order.
    void Reopen()
    {
        if (deleted >= 100) {
            deleted = 0;
            images = int32(records.size());
            lastPlace = 0;
            // Compacting keeps the records in file order. Places are not renumbered; lastPlace
            // becomes the highest one left, or stays 0, which matches no record, when the list is
            // empty.
            std::sort(records.begin(), records.end(), [](const ModelRecord& a, const ModelRecord& b) { return a.place < b.place; });
            end = kFirstRecordOffset;
            for (ModelRecord& r : records) {
                r.spare = 0;
                r.offset = end;
                end += ImageSize(r);
                lastPlace = std::max(lastPlace, r.place);
            }
        }
        for (ModelRecord& r : records) r.tie = r.place;
        // The counter is at least as high as any place, so the next tie handed out sorts behind
        // the ties just set from the places.
        ties = counter;
    }

    std::vector<ModelRecord> records;
    int32 images = 0;
    int32 deleted = 0;

private:
    std::vector<ModelRecord>::iterator Find(const ModelRecord& r)
    {
        return std::find_if(records.begin(), records.end(), [&](const ModelRecord& m) { return m.place == r.place; });
    }
    int64 counter = 0;
    int64 lastPlace = 0;
    int64 end = kFirstRecordOffset; // the file's size
    int64 ties = 0;
};

std::string Field(const DbRecordBuffer& r, int32 id)
{
    std::string t;
    r.GetFieldText(id, t);
    return t;
}

void ExpectMatches(TestDatabase& db, const Model& model, const char* what)
{
    SCOPED_TRACE(std::string(what) + (db.engine.IsCacheEnabled() ? ", cache on" : ", cache off"));
    // The walk reads the file: what the cache holds back goes there first.
    ASSERT_TRUE(db.engine.FlushCache());
    const std::vector<ModelRecord> ordered = model.Ordered();
    std::vector<std::string> expected;
    for (const ModelRecord& r : ordered) expected.push_back(r.last + "|" + r.first + "|" + r.city);
    std::vector<std::string> actual;
    const std::vector<std::string> last = db.Walk(kFieldLastName);
    const std::vector<std::string> first = db.Walk(kFieldFirstName);
    const std::vector<std::string> city = db.Walk(kFieldCity);
    for (size_t i = 0; i < last.size(); ++i) actual.push_back(last[i] + "|" + first[i] + "|" + city[i]);
    ASSERT_EQ(actual, expected);
    EXPECT_EQ(db.engine.GetRecordCount(), int32(model.records.size()));
    EXPECT_EQ(db.engine.GetRecordsInFile(), model.images);
    EXPECT_EQ(db.engine.GetDeletedCount(), model.deleted);
}

TEST(EngineModelTest, RandomOperationsMatchTheModelWithTheCacheOnAndOff)
{
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    const char* const lasts[] = {"", "Ames", "ames", "AMES", "Bell", "Cole", "Delacroix-Montgomery", "b"};
    const char* const firsts[] = {"A", "Bo", "Cyd", "Dorothea", "Evangeline Margaret"};
    const char* const cities[] = {"", "", "Rome", "San Francisco"};

    for (uint32 seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // Taking the generator's raw output modulo the list size gives the same choices with any
        // standard library, which the standard distributions do not promise.
        auto pick = [&](auto& list) { return std::string(list[rng() % std::size(list)]); };
        TestDatabase cached("cached");
        TestDatabase direct("direct");
        cached.Create();
        direct.Create();
        direct.engine.EnableCache(false);
        TestDatabase* both[] = {&cached, &direct};
        Model model;

        for (int step = 0; step < 1500; ++step) {
            const uint32 roll = rng() % 100;
            const int32 count = int32(model.records.size());
            // Of 100 rolls 35 add, 35 edit, 20 delete, 4 move, 3 walk and 3 reopen. An empty
            // database forces an add, which also keeps the divisions by count below from dividing
            // by zero.
            if (roll < 35 || count == 0) {
                const ModelRecord r{pick(lasts), pick(firsts), pick(cities)};
                for (TestDatabase* db : both) ASSERT_NE(db->Add({r.last, r.first, "", r.city, ""}), -1);
                model.Add(r);
            } else if (roll < 70) {
                const int32 n = int32(rng() % uint32(count));
                ModelRecord edited = model.Ordered()[size_t(n)];
                switch (rng() % 3) {
                case 0: edited.last = pick(lasts); break;
                case 1: edited.first = pick(firsts); break;
                default: edited.city = pick(cities); break;
                }
                // The save's first argument varies at random but is the same for both databases.
                // The model is not told of it, so it must make no difference to order, places or
                // counters.
                const bool number = rng() % 2 == 0;
                for (TestDatabase* db : both) {
                    ASSERT_TRUE(db->engine.GotoRecord(n, true, true));
                    DbRecordBuffer& r = db->engine.Current();
                    r.SetFieldText(kFieldLastName, edited.last);
                    r.SetFieldText(kFieldFirstName, edited.first);
                    r.SetFieldText(kFieldCity, edited.city);
                    ASSERT_NE(db->engine.SaveCurrentRecord(number, true), kSaveFailed);
                }
                model.Edit(n, edited);
            } else if (roll < 90) {
                const int32 n = int32(rng() % uint32(count));
                for (TestDatabase* db : both) {
                    ASSERT_TRUE(db->engine.GotoRecord(n, true, true));
                    ASSERT_EQ(db->engine.DeleteCurrentRecord(true), 1);
                }
                model.Delete(n);
            } else if (roll < 94) {
                // Moving through the list lands where the model says.
                const int32 n = int32(rng() % uint32(count));
                const int32 by = int32(rng() % 11) - 5;
                const int32 to = std::clamp(n + by, 0, count - 1);
                const ModelRecord expected = model.Ordered()[size_t(to)];
                for (TestDatabase* db : both) {
                    ASSERT_TRUE(db->engine.GotoRecord(n, true, true));
                    const int32 reached = db->engine.MoveRelative(true, by, true, true);
                    // A move cut short at either end reports -1 but still lands on the end record:
                    // with 8 records, 4 on from record 6 gives to = 7, while n + by is 10.
                    EXPECT_EQ(reached != -1, n + by == to);
                    EXPECT_EQ(db->engine.CurrentNumber(), to);
                    EXPECT_EQ(Field(db->engine.Current(), kFieldLastName), expected.last);
                    EXPECT_EQ(Field(db->engine.Current(), kFieldFirstName), expected.first);
                }
            } else if (roll < 97) {
                for (TestDatabase* db : both) ExpectMatches(*db, model, "walk");
            } else {
                for (TestDatabase* db : both) db->Close();
                // The files are compared while both databases are closed, so nothing is still held
                // back in memory.
                ASSERT_EQ(cached.Bytes(), direct.Bytes()) << "after step " << step;
                for (TestDatabase* db : both) db->Open();
                direct.engine.EnableCache(false);
                model.Reopen();
                for (TestDatabase* db : both) ExpectMatches(*db, model, "reopened");
            }
            // A failed ASSERT inside ExpectMatches leaves just that function, so the loop has to
            // stop here before one mismatch causes hundreds more.
            if (::testing::Test::HasFatalFailure()) return;
        }
        for (TestDatabase* db : both) db->Close();
        EXPECT_EQ(cached.Bytes(), direct.Bytes());
        for (TestDatabase* db : both) db->Open();
        model.Reopen();
        for (TestDatabase* db : both) ExpectMatches(*db, model, "at the end");
    }
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

} // namespace
