/*
 * Drives the database engine through adds, saves, deletes, undeletes, imports, finds, rebuilds and
 * reopens, and compares return codes, counters, index order and file bytes with values worked out
 * by hand. The fixture gives a test a fresh database and records alerts and beeps instead of
 * showing them. Records are also read straight from the file's bytes, so that a mistake in the
 * engine's own reading or caching cannot hide one in its writing. Write errors are set up by
 * scoped objects: an operation fails while one lives and is usually repeated after it is gone. The
 * tests of query operators, progress steps and window hooks need no database.
 */
#include "database/DatabaseEngine.h"

#include "database/DbMessages.h"
#include "database/DbUiServices.h"
#include "database/RecordTests.h"
#include "platform/Alerts.h"
#include "platform/FileIo.h"
#include "tests/database/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using dbtest::Fields;
using dbtest::LastBox;
using dbtest::TestDatabase;
using dbtest::WriteFailures;
using Strings = std::vector<std::string>;

// The record image stored at an offset of the file, read apart from the engine.
DbRecordBuffer Stored(TestDatabase& db, int32 offset)
{
    DbRecordBuffer r;
    const std::vector<unsigned char> bytes = db.Bytes();
    const int32 size = int32(bytes.size());
    EXPECT_LT(offset, size);
    // Copies as much as the buffer can hold or the file still has, so the bytes of later records
    // may follow the wanted image. The image's own size tells where it ends.
    std::copy(bytes.begin() + offset, bytes.begin() + std::min(size, offset + r.MaxSize()), r.Image());
    // The head's numbers are stored in the file's byte order and have to be turned round before
    // the buffer's methods can use them.
    RecordHeadToMemoryOrder(r.Image());
    return r;
}

std::string Text(const DbRecordBuffer& r, int32 field)
{
    std::string t;
    r.GetFieldText(field, t);
    return t;
}

// Goes to the record whose LastName is the text, keeping it as the unedited copy.
void GoTo(TestDatabase& db, const std::string& last)
{
    // The position in the walk is the record number, since the walk follows the index. With equal
    // names the first one is taken.
    const Strings names = db.Walk();
    const auto at = std::find(names.begin(), names.end(), last);
    ASSERT_NE(at, names.end()) << last;
    ASSERT_TRUE(db.engine.GotoRecord(int32(at - names.begin()), true, true));
    ASSERT_EQ(db.CurrentText(), last);
}

class EngineTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no records or alerts carry over from one
    // test to the next.
    void SetUp() override { db.Create(); }
    // Ames (Ann, at the offset returned) and Bell; Ames's first name then saved as Amy, in place,
    // with the record in the cache.
    int32 SaveAnEditInTheCache()
    {
        // Ann and Amy have the same length, so the save fits the old place and the offset returned
        // stays valid after it.
        const int32 a = db.Add({"Ames", "Ann"});
        db.Add({"Bell", "Bob"});
        GoTo(db, "Ames");
        db.engine.Current().SetFieldText(kFieldFirstName, "Amy");
        EXPECT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveWritten);
        return a;
    }
    // Members are destroyed in reverse order, so the recorders declared before the database are
    // still there to catch an alert raised while it is torn down.
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    TestDatabase db;
};

TEST_F(EngineTest, SaveClassesMoveOnlyRecordsThatOutgrowTheirPlace)
{
    const int32 a = db.Add({"Adams", "Anna"});
    const int32 b = db.Add({"Brown", "Bert"});
    const int32 c = db.Add({"Clark", "Carl"});
    // 37 bytes of head and final byte, the two names and the delivery point "99".
    EXPECT_EQ(a, 8000);
    EXPECT_EQ(b, 8000 + 48);
    EXPECT_EQ(c, 8000 + 96);
    ASSERT_EQ(db.FileSize(), 8000 + 144);

    // The cases share one database and run in order, each starting from the file the one before
    // left behind. Inserting or reordering a case changes the sizes and orders expected after it.
    struct Case {
        const char* what;
        std::string record;
        std::function<void(DbRecordBuffer&)> edit;
        int32 result;
        int32 growth;   // of the file
        bool moves;     // to the end of the file, its old image marked deleted
        Strings order;  // LastNames in index order afterwards
    };
    // A move adds the whole new image to the file: Adams, Annabelle, "99" and 37 fixed bytes make
    // 5 + 9 + 2 + 37 = 53, and Abbott with Carl makes 49. Abbott then ends the file, so Carla adds
    // 1 byte and the offset stays, although the result still contains kSaveMoved.
    const Case cases[] = {
        {"no change", "Adams", [](DbRecordBuffer&) {}, kSaveUnchanged, 0, false, {"Adams", "Brown", "Clark"}},
        {"same size", "Adams", [](DbRecordBuffer& r) { r.SetFieldText(kFieldFirstName, "Anne"); }, kSaveWritten, 0,
         false, {"Adams", "Brown", "Clark"}},
        {"new key", "Brown", [](DbRecordBuffer& r) { r.SetFieldText(kFieldLastName, "Aaron"); }, kSaveNewKey, 0,
         false, {"Aaron", "Adams", "Clark"}},
        {"grown", "Adams", [](DbRecordBuffer& r) { r.SetFieldText(kFieldFirstName, "Annabelle"); },
         kSaveMoved + kSaveWritten, 53, true, {"Aaron", "Adams", "Clark"}},
        {"grown with a new key", "Clark", [](DbRecordBuffer& r) { r.SetFieldText(kFieldLastName, "Abbott"); },
         kSaveMoved + kSaveNewKey, 49, true, {"Aaron", "Abbott", "Adams"}},
        {"grown at the end of the file", "Abbott", [](DbRecordBuffer& r) { r.SetFieldText(kFieldFirstName, "Carla"); },
         kSaveMoved + kSaveWritten, 1, false, {"Aaron", "Abbott", "Adams"}},
        // Grown without being marked changed: it still moves, never over the next record.
        {"grown, unmarked", "Aaron",
         [](DbRecordBuffer& r) {
             r.SetFieldText(kFieldCity, "Springfield");
             // The flag is cleared after the text is set, so that the save finds a longer record
             // with no mark of an edit. The result is then kSaveMoved alone.
             r.SetFlag(kRecordChanged, false);
         },
         kSaveMoved, 48 + 11, true, {"Aaron", "Abbott", "Adams"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GoTo(db, k.record);
        const int32 before = db.FileSize();
        const int32 images = db.engine.GetRecordsInFile();
        const int32 deleted = db.engine.GetDeletedCount();
        const int32 offset = db.engine.CurrentOffset();
        // Taken before the edit, so that the bytes behind the old image can be compared after a
        // move.
        const std::vector<unsigned char> bytes = db.Bytes();
        k.edit(db.engine.Current());
        EXPECT_EQ(db.engine.SaveCurrentRecord(true, true), k.result);
        EXPECT_EQ(db.FileSize(), before + k.growth);
        EXPECT_EQ(db.Walk(), k.order);
        if (k.moves) {
            // The new copy starts exactly where the file ended before the save.
            EXPECT_EQ(db.engine.CurrentOffset(), before);
            EXPECT_EQ(db.engine.GetRecordsInFile(), images + 1);
            EXPECT_EQ(db.engine.GetDeletedCount(), deleted + 1);
            const DbRecordBuffer old = Stored(db, offset);
            EXPECT_TRUE(old.HasFlag(kRecordDeleted));
            // Everything after the old image is as it was.
            const std::vector<unsigned char> now = db.Bytes();
            // The old image keeps its size when it is marked deleted, so its offset plus that size
            // is the start of the next record.
            const size_t end = size_t(offset + old.GetImageSize());
            EXPECT_TRUE(std::equal(bytes.begin() + end, bytes.end(), now.begin() + end));
        } else {
            EXPECT_EQ(db.engine.CurrentOffset(), offset);
            EXPECT_EQ(db.engine.GetRecordsInFile(), images);
        }
        EXPECT_FALSE(db.engine.Current().HasFlag(kRecordChanged));
        EXPECT_FALSE(db.engine.Current().HasFlag(kRecordMustMove));
    }
    db.Reopen();
    EXPECT_EQ(db.Walk(), (Strings{"Aaron", "Abbott", "Adams"}));
    EXPECT_EQ(db.Walk(kFieldFirstName), (Strings{"Bert", "Carla", "Annabelle"}));
    EXPECT_EQ(db.Walk(kFieldCity), (Strings{"Springfield", "", ""}));
    // Three moves left three deleted images beside the three live ones, which makes six. Reopening
    // keeps them at so low a count.
    EXPECT_EQ(db.engine.GetDeletedCount(), 3);
    EXPECT_EQ(db.engine.GetRecordsInFile(), 6);
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(EngineTest, TheRecordAfterThirtyTwoThousandIsRefused)
{
    db.Add("First");
    db.header.recordCount = kMaxLiveRecords;
    // With true the header's values go into the engine, and with false, as used further down, the
    // engine's go into the header. Raising the count this way puts the engine at its limit without
    // adding 32000 records.
    db.engine.SyncHeader(true, db.header);
    const std::vector<unsigned char> bytes = db.Bytes();
    // With no current record, the text set next belongs to a new one and not to First.
    db.engine.ForgetCurrentRecord();
    db.engine.Current().SetFieldText(kFieldLastName, "One too many");
    EXPECT_EQ(db.engine.AddRecord(true, true), -1);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, "Database can consist not more then 32000 records.");
    EXPECT_EQ(alerts.recorder.Last().icon, plat::AlertIcon::Error);
    // The refusal has to come before anything is written, so the file is the same to the last
    // byte.
    EXPECT_EQ(db.Bytes(), bytes);
    EXPECT_EQ(db.Walk(), Strings{"First"});
}

TEST_F(EngineTest, AnImportThatFillsTheDatabaseExactlyShowsNoMessage)
{
    // Room for two more records: two offered all go in silently; a third is refused with the
    // message once, and the two before it stay.
    const struct {
        int32 offered;
        int32 added;
        size_t messages;
    } cases[] = {{2, 2, 0}, {3, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        TestDatabase full("full" + std::to_string(c.offered));
        full.Create();
        // The index stays empty and just the count is raised, which leaves room for two records.
        full.header.recordCount = kMaxLiveRecords - 2;
        full.engine.SyncHeader(true, full.header);
        alerts.recorder.shown.clear();
        int32 n = 0;
        // Returning false ends the import. With 3 offered the third record is still filled in and
        // handed over, and it is the engine that turns it away.
        const int32 added = full.engine.AddRecords([&](DbRecordBuffer& r) {
            if (n == c.offered) return false;
            r.SetFieldText(kFieldLastName, "Import" + std::to_string(n++));
            // The import fills the buffer directly, so it takes off the blank mark itself.
            r.SetFlag(kRecordBlank, false);
            return true;
        });
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(full.engine.GetRecordCount(), kMaxLiveRecords);
        ASSERT_EQ(alerts.recorder.shown.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(alerts.recorder.Last().text, "Database can consist not more then 32000 records.");
        }
    }
}

TEST_F(EngineTest, DeletingTheLastRecordGoesBackAndTheOnlyOneLeavesNone)
{
    for (const char* name : {"Ames", "Bell", "Cole"}) db.Add(name);
    // Numbers start at 0, so this is Cole, the last of the three. With no next record to show, the
    // delete goes back to Bell.
    ASSERT_TRUE(db.engine.GotoRecord(2, true, true));
    EXPECT_EQ(db.engine.DeleteCurrentRecord(true), 1);
    EXPECT_EQ(db.CurrentText(), "Bell");
    EXPECT_EQ(db.engine.CurrentNumber(), 1);
    // The unedited copy has to follow to the new record too, or the next save would compare Bell
    // with the deleted Cole.
    EXPECT_EQ(db.engine.OriginalOffset(), db.engine.CurrentOffset());

    ASSERT_TRUE(db.engine.GotoRecord(0, true, true));
    EXPECT_EQ(db.engine.DeleteCurrentRecord(true), 1);
    EXPECT_EQ(db.CurrentText(), "Bell"); // the next one, now record 0
    EXPECT_EQ(db.engine.CurrentNumber(), 0);

    EXPECT_EQ(db.engine.DeleteCurrentRecord(true), 1);
    // With no record left, offset and number are both -1 and the current record is an empty one.
    EXPECT_EQ(db.engine.CurrentOffset(), -1);
    EXPECT_EQ(db.engine.CurrentNumber(), -1);
    EXPECT_TRUE(db.engine.IsCurrentBlank());
    EXPECT_EQ(db.engine.GetRecordCount(), 0);
    EXPECT_EQ(db.engine.DeleteCurrentRecord(true), 0); // nothing left to delete
    EXPECT_EQ(db.engine.GetDeletedCount(), 3);
    EXPECT_EQ(db.engine.MoveRelative(true, 1, true, true), -1);
    db.Reopen();
    EXPECT_TRUE(db.Walk().empty());
    // Deleted images are counted again from the file, so the count survives with no live record.
    EXPECT_EQ(db.engine.GetDeletedCount(), 3);
}

TEST_F(EngineTest, AnEditedThenDeletedRecordStaysDeleted)
{
    for (bool cache : {true, false}) {
        SCOPED_TRACE(cache ? "cache on" : "cache off");
        TestDatabase fresh;
        fresh.Create();
        fresh.engine.EnableCache(cache);
        fresh.Add({"Ames", "Ann"});
        fresh.Add("Bell");
        GoTo(fresh, "Ames");
        // Saved in place, into the cache only, then deleted.
        fresh.engine.Current().SetFieldText(kFieldFirstName, "Amy");
        ASSERT_EQ(fresh.engine.SaveCurrentRecord(true, true), kSaveWritten);
        ASSERT_EQ(fresh.engine.DeleteCurrentRecord(true), 1);
        // If the cache still held the saved image without its deleted mark, writing it out now
        // would bring the record back, and the walk after reopening would show Ames.
        ASSERT_TRUE(fresh.engine.FlushCache());
        fresh.Reopen();
        EXPECT_EQ(fresh.Walk(), Strings{"Bell"});
        EXPECT_EQ(fresh.engine.GetDeletedCount(), 1);
    }
}

TEST_F(EngineTest, ASavedEditIsInTheFileAtOnceAndStaysThereWhenTheDatabaseIsMarkedDamaged)
{
    const int32 a = SaveAnEditInTheCache();
    EXPECT_EQ(Text(Stored(db, a), kFieldFirstName), "Amy"); // written through, not left in the cache

    DbRecordBuffer r;
    // One byte past the start is no record head. The read answers with the file's size, as if
    // nothing followed, marks the database as damaged and sets the buffer's flags to 0xFF.
    EXPECT_EQ(db.engine.ReadRecordAt(a + 1, r), db.FileSize()); // not a record head
    EXPECT_TRUE(db.engine.IsDamaged());
    EXPECT_EQ(r.Flags(), 0xFF);
    // Once damaged, the engine reports -1 images and no records, although the file still holds
    // both.
    EXPECT_EQ(db.engine.GetRecordsInFile(), -1);
    EXPECT_EQ(db.engine.GetRecordCount(), 0);
    EXPECT_EQ(alerts.recorder.Last().text, "Database is damaged. Please reopen the Database.");
    // Copies the engine's state into the header, which is how the damage mark gets there.
    db.engine.SyncHeader(false, db.header);
    EXPECT_EQ(db.header.damaged, 1);

    db.engine.Close(true, false);
    EXPECT_EQ(Text(Stored(db, a), kFieldFirstName), "Amy");
}

TEST(EngineFailureTest, AFailedWriteFailsTheOperationAndLeavesFileAndIndexAsTheyWere)
{
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    // Two records, Ames at a and Bell at b, the file ending at end.
    struct Case {
        // prepare brings the database to the point just before the operation, fail picks by offset
        // the write that goes wrong, and run does the operation and can be called a second time.
        const char* what;
        std::function<void(TestDatabase&)> prepare;
        std::function<bool(int32 offset, int32 a, int32 b, int32 end)> fail;
        std::function<bool(TestDatabase&, int32 b)> run; // true when the operation reported success
    };
    // Builds a run function that sets one field of the current record and saves it. The number and
    // the text pointer are captured by value, and the pointers come from string literals, so they
    // outlive the lambda.
    auto edit = [](int32 id, const char* text) {
        return [id, text](TestDatabase& d, int32) {
            d.engine.Current().SetFieldText(id, text);
            return d.engine.SaveCurrentRecord(true, true) != kSaveFailed;
        };
    };
    // A grown record needs two writes, its copy at the end and the deleted mark on its old image
    // at a, and each gets its own case. When the second fails, the copy already written has to be
    // taken off again, or the file would be longer than before.
    const Case cases[] = {
        {"add", [](TestDatabase& d) { d.engine.ForgetCurrentRecord(); },
         [](int32 offset, int32, int32, int32 end) { return offset >= end; }, edit(kFieldLastName, "Cole")},
        {"save in place", [](TestDatabase& d) { GoTo(d, "Ames"); },
         [](int32 offset, int32 a, int32, int32) { return offset == a; }, edit(kFieldFirstName, "Amy")},
        {"save with a new key", [](TestDatabase& d) { GoTo(d, "Ames"); },
         [](int32 offset, int32 a, int32, int32) { return offset == a; }, edit(kFieldLastName, "Cobb")},
        {"grown record, its copy", [](TestDatabase& d) { GoTo(d, "Ames"); },
         [](int32 offset, int32, int32, int32 end) { return offset >= end; },
         edit(kFieldFirstName, "Annabelle")},
        {"grown record, its old image", [](TestDatabase& d) { GoTo(d, "Ames"); },
         [](int32 offset, int32 a, int32, int32) { return offset == a; }, edit(kFieldFirstName, "Annabelle")},
        {"delete", [](TestDatabase& d) { GoTo(d, "Bell"); },
         [](int32 offset, int32, int32 b, int32) { return offset == b; },
         [](TestDatabase& d, int32) { return d.engine.DeleteCurrentRecord(true) == 1; }},
        {"undelete",
         [](TestDatabase& d) {
             // The record is deleted before the starting state is taken, so a failed undelete has
             // to leave it deleted.
             GoTo(d, "Bell");
             ASSERT_EQ(d.engine.DeleteCurrentRecord(true), 1);
         },
         [](int32 offset, int32, int32 b, int32) { return offset == b; },
         [](TestDatabase& d, int32 b) { return d.engine.UndeleteRecord(b); }},
    };
    for (bool cache : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + (cache ? ", cache on" : ", cache off"));
            TestDatabase db;
            db.Create();
            db.engine.EnableCache(cache);
            const int32 a = db.Add({"Ames", "Ann"});
            const int32 b = db.Add({"Bell", "Bob"});
            const int32 end = db.FileSize();
            k.prepare(db);
            // What a cache holds back is in the file before the failure is set up.
            ASSERT_TRUE(db.engine.FlushCache());
            const std::vector<unsigned char> bytes = db.Bytes();
            const Strings walk = db.Walk();
            const int32 live = db.engine.GetRecordCount();
            const int32 images = db.engine.GetRecordsInFile();
            const int32 deleted = db.engine.GetDeletedCount();
            alerts.recorder.Clear();
            bool ok = true;
            {
                WriteFailures failures([&](int32 offset, int32) { return k.fail(offset, a, b, end); });
                // With the cache on, a failed write might come to light only at the flush, so the
                // operation counts as done when both succeed.
                ok = k.run(db, b) && db.engine.FlushCache();
            }
            EXPECT_FALSE(ok);
            ASSERT_FALSE(alerts.recorder.shown.empty());
            // The first 20 characters end with the error number. What follows is not compared
            // here.
            EXPECT_EQ(alerts.recorder.shown[0].text.substr(0, 20), "I/O File error. [39]");
            // File, index and counters are checked separately, since an operation could take back
            // one and forget another.
            EXPECT_EQ(db.Bytes(), bytes);
            EXPECT_EQ(db.Walk(), walk);
            EXPECT_EQ(db.engine.GetRecordCount(), live);
            EXPECT_EQ(db.engine.GetRecordsInFile(), images);
            EXPECT_EQ(db.engine.GetDeletedCount(), deleted);
            // Nothing stands in the way of the same operation once writing works again.
            alerts.recorder.Clear();
            // Run again without prepare: the record the failed attempt was working on has to be
            // still current for this to succeed.
            EXPECT_TRUE(k.run(db, b));
            EXPECT_TRUE(alerts.recorder.shown.empty()) << LastBox(alerts.recorder);
            const Strings after = db.Walk();
            // Reopening makes the index anew from the file, so equal walks show that the index
            // kept in memory agreed with what was written.
            db.Reopen();
            EXPECT_EQ(db.Walk(), after);
        }
    }
}

TEST_F(EngineTest, AFailedSaveKeepsTheEditForTheNextSave)
{
    const int32 a = db.Add({"Ames", "Ann"});
    db.Add({"Bell", "Bob"});
    GoTo(db, "Ames");
    db.engine.Current().SetFieldText(kFieldFirstName, "Amy");
    {
        // Writes at the record's own offset fail while this object lives, and the end of the block
        // lets them through again.
        WriteFailures failures([&](int32 offset, int32) { return offset == a; });
        EXPECT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveFailed);
    }
    EXPECT_EQ(LastBox(alerts.recorder), "I/O File error. [39]  \nThe disk is full.");
    // The file still has the old name and the current record the new one. The next save must see
    // the record as changed, or it would report kSaveUnchanged and the edit would be lost.
    EXPECT_EQ(Text(Stored(db, a), kFieldFirstName), "Ann");
    EXPECT_EQ(db.CurrentText(kFieldFirstName), "Amy");
    EXPECT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveWritten);
    EXPECT_EQ(Text(Stored(db, a), kFieldFirstName), "Amy");
}

// The file's last record grows where it lies; on a full disk its save fails before a byte of the
// stored image is written over (a real disk would take the part inside the file and stop past
// its end), and the edit stays for the next save.
TEST_F(EngineTest, TheLastRecordGrowingOnAFullDiskLeavesItsStoredImageWhole)
{
    db.Add({"Ames", "Ann"});
    const int32 last = db.Add({"Bell", "Bob"});
    GoTo(db, "Bell");
    ASSERT_EQ(db.engine.CurrentOffset(), last);
    const std::vector<unsigned char> before = db.Bytes();
    // The image grows by 6 bytes, from 46 to 52, so the write would begin inside the file and run
    // past its end.
    db.engine.Current().SetFieldText(kFieldFirstName, "Bobby-Joe");
    {
        plat::ScopedFullDisk full(db.path);
        EXPECT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveFailed);
    }
    EXPECT_EQ(LastBox(alerts.recorder), "I/O File error. [39]  \nThe disk is full.");
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the whole file.
    EXPECT_TRUE(db.Bytes() == before) << "the failed save wrote over the stored record";
    EXPECT_EQ(db.CurrentText(kFieldFirstName), "Bobby-Joe");
    // The result contains kSaveMoved because the record outgrew its place, yet the stored image is
    // read back at the same offset, since nothing lies behind it.
    EXPECT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveMoved + kSaveWritten);
    EXPECT_EQ(Text(Stored(db, last), kFieldFirstName), "Bobby-Joe");
}

TEST_F(EngineTest, SwitchingTheCacheOffWhileWritesFailLosesNoSavedEdit)
{
    const int32 a = SaveAnEditInTheCache();
    {
        // Any write fails here, so a saved edit still waiting in the cache could not be rescued
        // when the cache is switched off.
        WriteFailures failures([](int32, int32) { return true; });
        EXPECT_TRUE(db.engine.EnableCache(false)); // nothing was waiting to be written
    }
    db.engine.EnableCache(true);
    db.Reopen();
    EXPECT_EQ(Text(Stored(db, a), kFieldFirstName), "Amy");
}

TEST_F(EngineTest, AnImportAddsItsRecordsInPiecesAndTakesBackAPieceThatCannotBeWritten)
{
    // 3,000 records of one size: three pieces of 64 KB. The second piece's write fails: the
    // first piece stays, the rest is gone from the file and the index.
    const int32 first = db.FileSize();
    int32 n = 0;
    auto next = [&n](DbRecordBuffer& r) {
        if (n == 3000) return false;
        // Counting from 10000 keeps the names at six characters, so the images have one size and
        // the names sort in the order they were made.
        r.SetFieldText(kFieldLastName, "N" + std::to_string(10000 + n++));
        r.SetFlag(kRecordBlank, false);
        return true;
    };
    {
        // The first piece is written at first itself and passes. The second starts further on and
        // fails.
        WriteFailures failures([first](int32 offset, int32) { return offset > first; });
        const int32 added = db.engine.AddRecords(next);
        // One write went through and one failed, and after the failure no third piece is tried.
        EXPECT_EQ(failures.writes, 2);
        ASSERT_GT(added, 0);
        const int32 size = (db.FileSize() - first) / added;
        EXPECT_EQ(db.FileSize(), first + added * size);
        // A piece is closed by the record that brings it to the limit. At 45 bytes a record and
        // 65536 bytes a piece that is record 1457: 1456 make 65520 bytes, 1457 make 65565.
        EXPECT_TRUE(added * size >= DatabaseEngine::kBulkAddPiece && (added - 1) * size < DatabaseEngine::kBulkAddPiece);
        EXPECT_EQ(db.engine.GetRecordCount(), added);
        EXPECT_EQ(db.engine.GetRecordsInFile(), added);
        // The records of the pieces written stay, and the alert says how many they are.
        EXPECT_EQ(LastBox(alerts.recorder), "I/O File error. [39]  \nThe disk is full.\nOnly the first " +
                                                std::to_string(added) + " records were added.");
        EXPECT_EQ(int32(db.Walk().size()), added);
    }
    const int32 kept = db.engine.GetRecordCount();
    // The names start over, so those of the piece kept now occur twice. N10000 is still first and
    // N12999 last.
    n = 0;
    EXPECT_EQ(db.engine.AddRecords(next), 3000);
    db.Reopen();
    const Strings names = db.Walk();
    ASSERT_EQ(int32(names.size()), kept + 3000);
    EXPECT_EQ(names.front(), "N10000");
    EXPECT_EQ(names.back(), "N12999");
    EXPECT_EQ(db.engine.GetRecordsInFile(), kept + 3000);
}

// Fields read where they lie: an edit the record cache holds before it is written, positions
// outside the record, and a place where no record starts (refused and marked, as a read is).
TEST_F(EngineTest, FieldsReadWhereTheyLieAndARefusedRecordGivesNone)
{
    const int32 a = db.Add({"Ames", "Ann"});
    GoTo(db, "Ames");
    db.engine.Current().SetFieldText(kFieldFirstName, "Amy");
    ASSERT_NE(db.engine.SaveCurrentRecord(false, true), kSaveFailed);
    // Fields are numbered from 1 to kDbFieldCount, so the last two positions lie just outside on
    // either side and must give empty texts.
    const int32 ids[] = {kFieldFirstName, kFieldLastName, 0, kDbFieldCount + 1};
    std::string_view texts[4];
    ASSERT_TRUE(db.engine.FieldTextsAt(db.engine.CurrentOffset(), ids, 4, texts));
    EXPECT_EQ(texts[0], "Amy");
    EXPECT_EQ(texts[1], "Ames");
    EXPECT_TRUE(texts[2].empty() && texts[3].empty());

    // Filled in beforehand, so that the check below shows the refused call clearing the texts and
    // not merely leaving them alone.
    texts[0] = "x";
    EXPECT_FALSE(db.engine.FieldTextsAt(a + 1, ids, 4, texts));
    EXPECT_TRUE(texts[0].empty() && texts[1].empty());
    EXPECT_TRUE(db.engine.IsDamaged());
    EXPECT_EQ(alerts.recorder.Last().text, "Database is damaged. Please reopen the Database.");
}

TEST_F(EngineTest, RecordsRunningFromOneBlockOfTheReadCacheIntoTheNextReadAsWritten)
{
    // Records of many sizes over several of the read cache's 64 KB blocks, added one by one and
    // as an import: some records and some record heads run on into the next block.
    constexpr int32 kBlock = 64 * 1024;
    std::map<std::string, std::string> streets;
    // Lengths run from 0 to 99 in a scattered order: record 1 gets 37 letters, record 2 gets 74
    // and record 3 gets 11. Any 100 records in a row use each length once, so the block boundaries
    // fall at varying points of a record.
    auto street = [](int32 i) { return std::string(size_t(i * 37 % 100), char('a' + i % 26)); };
    auto name = [](int32 i) { return "R" + std::to_string(10000 + i); };
    for (int32 i = 0; i < 1200; ++i) {
        ASSERT_NE(db.Append({name(i), "", street(i)}), -1);
        streets[name(i)] = street(i);
    }
    int32 i = 1200;
    EXPECT_EQ(db.engine.AddRecords([&](DbRecordBuffer& r) {
        if (i == 2400) return false;
        r.SetFieldText(kFieldLastName, name(i));
        r.SetFieldText(kFieldStreet, street(i));
        r.SetFlag(kRecordBlank, false);
        streets[name(i)] = street(i);
        ++i;
        return true;
    }), 1200);
    // What the engine reads through its cache, record by record in index order: loading each
    // record, and reading only the two fields where they lie.
    auto read = [&] {
        std::map<std::string, std::string> seen;
        // Moving returns the offset of the record reached, or -1 past the last one, which ends the
        // loop.
        for (int32 at = db.engine.GotoFirstRecord(false); at != -1; at = db.engine.MoveRelative(false, 1, true, false))
            seen[db.CurrentText()] = db.CurrentText(kFieldStreet);
        std::map<std::string, std::string> fields;
        const int32 ids[] = {kFieldLastName, kFieldStreet};
        std::string_view texts[2];
        // The same walk without loading the records: the third argument is false, and the offset
        // returned is all FieldTextsAt needs.
        for (int32 at = db.engine.GotoFirstRecord(false); at != -1; at = db.engine.MoveRelative(false, 1, false, false)) {
            EXPECT_TRUE(db.engine.FieldTextsAt(at, ids, 2, texts));
            // A string_view does not own its text, so both are copied before the next record is
            // read.
            fields[std::string(texts[0])] = std::string(texts[1]);
        }
        EXPECT_EQ(fields, seen);
        return seen;
    };
    std::vector<int32> headsAcross;
    std::vector<int32> bodiesAcross;
    DbRecordBuffer r;
    for (int32 at = kFirstRecordOffset; at < db.FileSize();) {
        // The read returns the offset just behind the image, which is where the next one starts,
        // so this loop goes through the file from head to head.
        const int32 end = db.engine.ReadRecordAt(at, r);
        ASSERT_GT(end, at);
        // A record starting at 65520 has its fixed part run to 65556, over the boundary at 65536,
        // and counts as a head across. If the fixed part fits and just the texts run over, it
        // counts as a body.
        if (at / kBlock != (at + kRecordFixedSize - 1) / kBlock) headsAcross.push_back(at);
        else if (at / kBlock != (end - 1) / kBlock) bodiesAcross.push_back(at);
        at = end;
    }
    // Without a record of either kind the checks below would pass and prove nothing, so the sizes
    // chosen above have to produce both.
    ASSERT_FALSE(headsAcross.empty());
    ASSERT_FALSE(bodiesAcross.empty());
    EXPECT_EQ(read(), streets);

    // Edits of those records (each crosses a page, so it moves to the end) and of one inside a
    // block are read back as saved, from the cache and after reopening.
    for (int32 at : {headsAcross.front(), bodiesAcross.front(), kFirstRecordOffset + 3 * kBlock / 2}) {
        // Goes from record to record until one ends behind at, which is the record holding that
        // byte. For a position that is itself a start, the record before ends exactly there and is
        // passed over.
        int32 start = kFirstRecordOffset;
        while (db.engine.ReadRecordAt(start, r) <= at) start = db.engine.ReadRecordAt(start, r);
        // The offset came from the file and not from the index, so the record's number is given as
        // -1, unknown.
        db.engine.LoadRecordAt(start, -1, true, true);
        const std::string edited(size_t(40), 'z');
        db.engine.Current().SetFieldText(kFieldStreet, edited);
        ASSERT_NE(db.engine.SaveCurrentRecord(false, true), kSaveFailed);
        streets[db.CurrentText()] = edited;
    }
    EXPECT_EQ(read(), streets);
    db.Reopen();
    EXPECT_EQ(read(), streets);
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(EngineTest, UndeletingARecordThatIsNotDeletedLeavesTheCurrentRecordAlone)
{
    // Ames, Bell, Cole; Bell current; undeleting Cole (not deleted) is refused, and Bell edited
    // and saved stays Bell's.
    db.Add({"Ames"});
    db.Add({"Bell"});
    const int32 c = db.Add({"Cole"});
    GoTo(db, "Bell");
    EXPECT_FALSE(db.engine.UndeleteRecord(c));
    EXPECT_EQ(db.CurrentText(), "Bell");
    db.engine.Current().SetFieldText(kFieldFirstName, "Bob");
    // Bell lies between two records and grows by 3, so the save also moves it. The remainder takes
    // off kSaveMoved and leaves what is tested here, the kind of save.
    EXPECT_EQ(db.engine.SaveCurrentRecord(true, true) % kSaveMoved, kSaveWritten);
    db.Reopen();
    EXPECT_EQ(db.Walk(), (Strings{"Ames", "Bell", "Cole"}));
    EXPECT_EQ(db.Walk(kFieldFirstName), (Strings{"", "Bob", ""}));
}

TEST_F(EngineTest, MovingThroughTheIndex)
{
    std::vector<int32> offsets;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) offsets.push_back(db.Add(name));
    db.Reopen();
    ASSERT_EQ(db.engine.CurrentNumber(), 0);

    ASSERT_TRUE(db.engine.GotoRecord(5, true, true));
    // From record 5 five more would be record 10, but the last is 7. The answer is -1, and H
    // becomes current all the same.
    EXPECT_EQ(db.engine.MoveRelative(true, 5, true, true), -1); // stops on the last record
    EXPECT_EQ(db.CurrentText(), "H");
    EXPECT_EQ(db.engine.CurrentNumber(), 7);
    EXPECT_EQ(db.engine.MoveRelative(true, -3, true, true), offsets[4]);
    EXPECT_EQ(db.engine.CurrentNumber(), 4);
    // A move by 0 is no failure: it returns the offset of the record already current.
    EXPECT_EQ(db.engine.MoveRelative(true, 0, true, true), offsets[4]);
    EXPECT_EQ(db.engine.MoveRelative(true, -10, true, true), -1);
    EXPECT_EQ(db.CurrentText(), "A");
    EXPECT_EQ(db.engine.CurrentNumber(), 0);

    ASSERT_TRUE(db.engine.GotoRecord(3, true, false));
    // Counted anew from the index, and it has to agree with the number used to get here.
    EXPECT_EQ(db.engine.ComputeRecordNumber(true), 3);
    EXPECT_EQ(db.engine.MoveRelative(true, 1, true, false), offsets[4]);
    // Numbers end at 7. A number past the end leaves no current record, unlike a relative move,
    // which stops on the last one.
    EXPECT_FALSE(db.engine.GotoRecord(8, true, true));
    EXPECT_EQ(db.engine.CurrentOffset(), -1);

    // A number unknown to the engine is counted from the index.
    db.engine.LoadRecordAt(offsets[6], -1, false, false);
    EXPECT_EQ(db.engine.MoveRelative(true, -1, true, false), offsets[5]);
    EXPECT_EQ(db.engine.CurrentNumber(), 5);

    // Cached records carry their numbers, also across insertions.
    EXPECT_EQ(db.engine.PreloadRecords(2, 6), offsets[2]);
    EXPECT_EQ(db.engine.PreloadRecords(6, 2), -1);
    EXPECT_EQ(db.engine.PreloadRecords(6, 40), offsets[6]); // stops at the end of the index
    EXPECT_EQ(db.engine.PreloadRecords(8, 9), -1);
    // The key "ba " sorts behind "b ", so C to H go up by one. A cached record that kept its old
    // number would show the wrong text in the loop below.
    db.Add("Ba"); // record 2 now
    for (int32 n = 0; n < 9; ++n) {
        ASSERT_TRUE(db.engine.GotoRecord(n, false, false));
        EXPECT_EQ(db.CurrentText(), (Strings{"A", "B", "Ba", "C", "D", "E", "F", "G", "H"})[size_t(n)]);
    }
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(EngineTest, KeysLowerTheirFirstCharacterAndKeepEqualTextsInInsertionOrder)
{
    // The first name repeats the last name as typed, which tells apart the records whose keys are
    // equal.
    for (const char* name : {"Smith", "smith", "SMITH", "Baker"}) db.Add({name, name});
    EXPECT_EQ(db.Walk(kFieldFirstName), (Strings{"Baker", "SMITH", "Smith", "smith"}));

    // A seek stops at the first of the equal texts, in either order.
    std::strcpy(db.header.seekText, "smith ");
    // The keys in order are "baker ", "sMITH ", "smith " and "smith ", so the first match is
    // record 2. SMITH is no match, since its other letters stay capitals.
    EXPECT_EQ(db.engine.FindRecord(kFindSeek, kFindSeek, db.header), 2);
    EXPECT_EQ(db.CurrentText(kFieldFirstName), "Smith");
    // The sought text is taken in the keys' form: a capital first letter finds them too.
    std::strcpy(db.header.seekText, "Sm");
    EXPECT_EQ(db.engine.FindRecord(kFindSeek, kFindSeek, db.header), 2);
    EXPECT_EQ(db.CurrentText(kFieldFirstName), "Smith");
    std::strcpy(db.header.seekText, "smith ");
    // A 1 in the last place of the sort order turns it round. Equal keys turn round with it, so
    // smith, added after Smith, now comes first.
    db.header.sortSpec[4] = 1;
    db.engine.SetSortOrder(db.header.sortSpec);
    // The new order is set first and the index is then made again under it, since the existing
    // keys were laid out in the old one.
    db.engine.RebuildIndex(db.header.categoryView, &db.header);
    EXPECT_EQ(db.Walk(kFieldFirstName), (Strings{"smith", "Smith", "SMITH", "Baker"}));
    EXPECT_EQ(db.engine.FindRecord(kFindSeek, kFindSeek, db.header), 0);
    EXPECT_EQ(db.CurrentText(kFieldFirstName), "smith");
    std::strcpy(db.header.seekText, "zz");
    EXPECT_EQ(db.engine.FindRecord(kFindSeek, kFindSeek, db.header), 0); // descending: the first key
    std::strcpy(db.header.seekText, "a");
    // In descending order a seek wants the first key not above the text. Even "baker " is above
    // "a", so there is none.
    EXPECT_EQ(db.engine.FindRecord(kFindSeek, kFindSeek, db.header), -1);

    // Three sort fields, each followed by a blank unless it fills its width.
    const int32 spec[5] = {kFieldFirstName, kFieldState, kFieldLastName, 0, 0};
    db.engine.SetSortOrder(spec);
    DbRecordBuffer r;
    r.SetFieldText(kFieldFirstName, "Zoe");
    r.SetFieldText(kFieldState, "ABCD");
    r.SetFieldText(kFieldLastName, "Quill");
    DbIndexKey key;
    db.engine.BuildKey(r, key);
    // The state fills its four characters and gets no blank behind it. Just the first letter of
    // the whole key is lowered, so Quill keeps its capital.
    EXPECT_EQ(key.Text(), "zoe ABCDQuill ");
    const int32 bulk[5] = {kFieldLastName, -1, -1, 1, 0};
    db.engine.SetSortOrder(bulk);
    r.SetFieldText(kFieldZipCode, "12345");
    r.SetFieldText(kFieldState, "IL");
    db.engine.BuildKey(r, key);
    // In this form the key leaves out LastName, although Quill is still set, and gives the other
    // texts fixed widths: IL is filled up with blanks to four characters.
    EXPECT_EQ(key.Text(), " 12345        IL  ");
}

TEST_F(EngineTest, TheDeliveryPointComesFromTheZipCodeOrTheStreet)
{
    db.Add({"Lang", "", "", "", "12345-678901"});
    // The two digits behind the nine of the long zip code are the delivery point.
    EXPECT_EQ(db.CurrentText(kFieldDeliveryPoint), "01");
    db.Add({"Kerr", "", "123 Main St", "", "12345"});
    // With a five-digit zip code the last two digits of the house number are taken, so 123 gives
    // 23.
    EXPECT_EQ(db.CurrentText(kFieldDeliveryPoint), "23");
    // Deriving it is no edit: a record added and never edited stays blank.
    db.engine.ForgetCurrentRecord();
    EXPECT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
    EXPECT_TRUE(db.engine.IsCurrentBlank());
    // With neither a long zip code nor a house number to go by, the field gets 99.
    EXPECT_EQ(db.CurrentText(kFieldDeliveryPoint), "99");
    EXPECT_EQ(db.engine.GetBlankCount(), 1);
    db.engine.Current().SetFieldText(kFieldLastName, "Now");
    // The record ends the file, so it grows where it lies, and the text gives it a new key. That
    // first edit also takes it off the count of blank records.
    EXPECT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveMoved + kSaveNewKey);
    EXPECT_FALSE(db.engine.IsCurrentBlank());
    EXPECT_EQ(db.engine.GetBlankCount(), 0);
}

TEST_F(EngineTest, UndeleteGivesTheRecordItsKeyAgain)
{
    const int32 a = db.Add({"Ames", "Ann"});
    db.Add("Bell");
    GoTo(db, "Ames");
    ASSERT_EQ(db.engine.DeleteCurrentRecord(true), 1);
    // Deleting Ames made the next record, Bell, current, so this offset is Bell's.
    EXPECT_FALSE(db.engine.UndeleteRecord(db.engine.CurrentOffset())); // Bell is not deleted
    EXPECT_TRUE(db.engine.UndeleteRecord(a));
    // Undeleting also makes the record current again, with its texts and its number.
    EXPECT_EQ(db.CurrentText(kFieldFirstName), "Ann");
    EXPECT_EQ(db.engine.CurrentNumber(), 0);
    EXPECT_EQ(db.Walk(), (Strings{"Ames", "Bell"}));
    EXPECT_EQ(db.engine.GetDeletedCount(), 0);
    EXPECT_EQ(db.engine.GetRecordCount(), 2);
    // The second call is refused, so the key cannot get into the index twice.
    EXPECT_FALSE(db.engine.UndeleteRecord(a));
    db.Reopen();
    EXPECT_EQ(db.Walk(), (Strings{"Ames", "Bell"}));
}

TEST_F(EngineTest, ACopyOwnsMemoBlocksOfItsOwn)
{
    db.engine.ForgetCurrentRecord();
    db.engine.Current().SetFieldText(kFieldLastName, "Ames");
    ASSERT_TRUE(db.engine.Current().SetFieldValue(kFieldNotes, "met in June", DbRecordBuffer::kValueText,
                                                  kMemoKindText, 7));
    ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
    const int32 notes = db.engine.Current().GetMemoOffset(kFieldNotes);
    ASSERT_NE(notes, 0);
    const int32 copy = db.engine.AddRecordAsNew(true, true);
    ASSERT_NE(copy, -1);
    const int32 copied = db.engine.Current().GetMemoOffset(kFieldNotes);
    // If both records pointed to one block, a change to the notes of one would show in the other.
    EXPECT_NE(copied, notes);
    int32 kind = 0;
    int32 extra = 0;
    MemoryHandle h = db.engine.Memo().ReadBlockHandle(copied, &kind, &extra);
    ASSERT_TRUE(h);
    // The handle holds the text without a closing zero, so the length has to come from its size.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HandleBytes(h)), size_t(GetHandleSize(h))), "met in June");
    EXPECT_EQ(kind, kMemoKindText);
    EXPECT_EQ(extra, 7);
    // The handle belongs to the caller and has to be freed here.
    DisposeHandle(&h);
    // The original block can still be read, and the 11 returned is the length of "met in June".
    EXPECT_EQ(db.engine.Memo().ReadBlock(notes, nullptr, nullptr, nullptr), 11);
    EXPECT_EQ(db.engine.GetRecordCount(), 2);
}

TEST_F(EngineTest, RebuildingCountsImagesAndPurgesBlankRecords)
{
    db.Add("Ames");
    db.engine.ForgetCurrentRecord();
    db.engine.SaveCurrentRecord(true, true); // blank
    // Taken while the blank record is still current, because its flags are looked up in the file's
    // bytes at the end.
    const int32 blank = db.engine.CurrentOffset();
    db.Add("Bell");
    GoTo(db, "Bell");
    db.engine.DeleteCurrentRecord(true);
    const std::vector<unsigned char> before = db.Bytes();

    // With the purge off a blank record counts as live: three images, less the deleted Bell, leave
    // two.
    db.engine.SetMarkBlankRecordsDeleted(false);
    db.engine.RebuildIndex(db.header.categoryView, &db.header);
    EXPECT_EQ(db.engine.GetRecordsInFile(), 3);
    EXPECT_EQ(db.engine.GetRecordCount(), 2); // the blank record has its key
    EXPECT_EQ(db.engine.GetBlankCount(), 1);
    EXPECT_EQ(db.engine.GetDeletedCount(), 1);
    EXPECT_EQ(db.engine.CurrentNumber(), 0);
    EXPECT_EQ(db.engine.OriginalNumber(), 0);

    db.Reopen(); // with blank records purged
    EXPECT_EQ(db.engine.GetRecordCount(), 1);
    EXPECT_EQ(db.engine.GetBlankCount(), 0);
    EXPECT_EQ(db.engine.GetDeletedCount(), 2);
    // Of the records only the blank one's flags changed.
    std::vector<unsigned char> expected(before.begin() + kFirstRecordOffset, before.end());
    // The flags are the second byte of an image. The vector starts at the first record, so the
    // file offset is brought down by kFirstRecordOffset, which also keeps changes in the header
    // out of the comparison.
    expected[size_t(blank + 1 - kFirstRecordOffset)] |= kRecordDeleted;
    const std::vector<unsigned char> now = db.Bytes();
    EXPECT_EQ(std::vector<unsigned char>(now.begin() + kFirstRecordOffset, now.end()), expected);
}

TEST_F(EngineTest, RebuildingStopsOnAFullDiskAndOnADamagedRecord)
{
    db.Add("Ames");
    db.Add("Bell");
    // The probe stands in for the disk's real free space. 49999 bytes are too few and 50000 are
    // enough, which pins down the limit.
    db.engine.SetFreeSpaceProbe([](const char*) { return 49999.0; });
    EXPECT_FALSE(db.engine.RebuildIndex(db.header.categoryView, &db.header));
    EXPECT_EQ(LastBox(alerts.recorder), "Disk is Full.");
    // A rebuild that stops leaves both counters at 0 and not at what it had before.
    EXPECT_EQ(db.engine.GetRecordCount(), 0);
    EXPECT_EQ(db.engine.GetRecordsInFile(), 0);
    db.engine.SetFreeSpaceProbe(nullptr);
    db.engine.SetFreeSpaceProbe([](const char*) { return 50000.0; });
    EXPECT_TRUE(db.engine.RebuildIndex(db.header.categoryView, &db.header));
    EXPECT_EQ(db.engine.GetRecordCount(), 2);

    // Bytes after the last record that are no record.
    db.Close();
    std::vector<unsigned char> bytes = db.Bytes();
    bytes.insert(bytes.end(), {0xFC, 0x00, 0x00, 0x1C, 0x7F, 0x7F});
    ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(db.path), bytes));
    alerts.recorder.Clear();
    db.Open();
    EXPECT_TRUE(db.engine.IsDamaged());
    // The two good records in front of the bad bytes do not count either: a damaged database shows
    // none.
    EXPECT_EQ(db.engine.GetRecordCount(), 0);
    EXPECT_TRUE(db.Walk().empty());
    EXPECT_EQ(alerts.recorder.Last().text, "Database is damaged. Please reopen the Database.");
    db.engine.SyncHeader(false, db.header);
    EXPECT_EQ(db.header.damaged, 1);
    EXPECT_EQ(db.header.recordsInFile, -1);
}

TEST_F(EngineTest, FindingRecords)
{
    db.Add({"Ames", "Ann", "12 Main St", "Boston", "02110"});
    db.Add({"Bell", "Bob", "9 Oak Ave", "Austin", "78701"});
    db.Add({"Cole", "Cy", "3 main road", "Denver", "80202"});

    std::strcpy(db.header.searchAllText, "MAIN");
    // Capitals and small letters count as equal, and any field may match, so MAIN finds the
    // streets of Ames and of Cole.
    EXPECT_EQ(db.engine.FindRecord(kFindFromStart, kFindSearchAll, db.header), 0);
    // A search forward begins behind the current record, so it does not find Ames a second time.
    EXPECT_EQ(db.engine.FindRecord(kFindForward, kFindSearchAll, db.header), 2);
    EXPECT_EQ(db.engine.FindRecord(kFindForward, kFindSearchAll, db.header), -1); // from the last record
    EXPECT_EQ(db.CurrentText(), "Cole"); // left where it was
    // Going back from record 2 passes over Bell, which has no match, to Ames.
    EXPECT_EQ(db.engine.FindRecord(kFindBackward, kFindSearchAll, db.header), 0);

    // Fields are numbered from 1 and the array from 0, hence the - 1. The texts given must hold
    // together: Austin contains TIN and Bob contains b, so Bell is found, and changing b to x
    // leaves no match.
    std::strcpy(db.header.findOneTexts[kFieldCity - 1], "TIN");
    std::strcpy(db.header.findOneTexts[kFieldFirstName - 1], "b");
    EXPECT_EQ(db.engine.FindRecord(kFindFromStart, kFindConditions, db.header), 1);
    std::strcpy(db.header.findOneTexts[kFieldFirstName - 1], "x");
    EXPECT_EQ(db.engine.FindRecord(kFindFromStart, kFindConditions, db.header), -1);

    db.header.queryField = kFieldZipCode;
    db.header.queryOperator = kQueryStartsWith;
    std::strcpy(db.header.queryText, "80");
    EXPECT_EQ(db.engine.FindRecord(kFindFromStart, kFindQuery, db.header), 2);

    // Unsaved edits are dropped first.
    db.engine.Current().SetFieldText(kFieldLastName, "Edited");
    EXPECT_EQ(db.engine.FindRecord(kFindFromStart, kFindQuery, db.header), 2);
    EXPECT_EQ(db.CurrentText(), "Cole");
}

TEST(QueryOperatorTest, EachOperatorOnFieldAndText)
{
    struct Case {
        int32 op;
        const char* field;
        const char* text;
        bool holds;
    };
    // Start, end and contents are compared without regard to capitals, but greater and less go by
    // character code, so B is not greater than a. The length operators read the text as a number,
    // a field of nothing but spaces counts as blank, and a number that stands for no operator
    // gives false.
    const Case cases[] = {
        {kQueryStartsWith, "Smithers", "SMITH", true},  {kQueryStartsWith, "Smi", "Smith", false},
        {kQueryEndsWith, "Goldsmith", "SMITH", true},    {kQueryEndsWith, "ith", "smith", false},
        {kQueryContains, "Blacksmiths", "smith", true},  {kQueryContains, "Black", "smith", false},
        {kQueryDoesNotContain, "Black", "smith", true},  {kQueryDoesNotContain, "ab", "abc", true},
        {kQueryDoesNotContain, "xABcx", "abc", false},   {kQueryGreaterThan, "abd", "abc", true},
        {kQueryGreaterThan, "abcd", "abc", true},        {kQueryGreaterThan, "B", "a", false},
        {kQueryLessThan, "ab", "abc", true},             {kQueryLessThan, "abc", "abc", false},
        {kQueryLengthEquals, "60614", "5", true},        {kQueryLengthEquals, "6061", "5", false},
        {kQueryLengthNotEqual, "6061", "5", true},       {kQueryLengthGreater, "123456", "5", true},
        {kQueryLengthLess, "1234", "5", true},           {kQueryIsBlank, "   ", "", true},
        {kQueryIsBlank, "", "", true},                   {kQueryIsBlank, " x ", "", false},
        {kQueryIsNotBlank, " x ", "", true},             {kQueryIsNotBlank, "", "", false},
        {12, "a", "a", false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(QueryHolds(k.op, k.field, k.text), k.holds) << k.op << " '" << k.field << "' '" << k.text << "'";
}

TEST_F(EngineTest, OpeningAskedToMakeAMissingMemoFile)
{
    db.Add("Ames");
    db.Close();
    PathSpec memo = db.spec;
    std::strcpy(memo.extension, ".mbl");
    ASSERT_EQ(RemoveFile(&memo), 0);
    // The answer is set before the call that raises the question. Cancel leaves the memo file
    // missing, yet the database still opens and Open returns 0.
    alerts.recorder.Answer(plat::kAnswerCancel);
    ASSERT_EQ(db.engine.Open(&db.spec, 7, kIndexLeaveAlone), 0);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(LastBox(alerts.recorder), "The ( addr.mbl )  database file not found or incorrect. Create a new one? \n"
                                           "( In this case some database data will be lost ).");
    EXPECT_FALSE(FileExists(&memo, false));
    EXPECT_EQ(db.engine.AccessValue(), 7);
    // Closed between the two attempts, so that the second one finds the memo file still missing
    // and asks again.
    db.engine.Close(true, false);

    alerts.recorder.Answer(plat::kAnswerOk);
    ASSERT_EQ(db.engine.Open(&db.spec, kDefaultAccessValue, kIndexCreate), 0);
    EXPECT_TRUE(FileExists(&memo, false));
    EXPECT_TRUE(db.engine.Index().IsOpen());
    db.engine.Close(true, false);
    PathSpec index = db.spec;
    std::strcpy(index.extension, ".ibl");
    EXPECT_FALSE(FileExists(&index, false)); // deleted at close

    PathSpec missing = db.spec;
    std::strcpy(missing.name, "missing");
    alerts.recorder.Clear();
    // A missing record file is an error and brings no offer to create one. The engine stays
    // closed.
    EXPECT_EQ(db.engine.Open(&missing, kDefaultAccessValue, kIndexLeaveAlone), plat::kErrFileNotFound);
    EXPECT_EQ(LastBox(alerts.recorder), "I/O File error. [2]  \nThe file was not found.");
    EXPECT_FALSE(db.engine.IsOpen());
}

TEST_F(EngineTest, IndexFailuresAreReportedWithTheirStep)
{
    db.Add("Ames");
    db.engine.Index().SetDeleteOnClose(true);
    // The index is closed without the engine's knowledge, so the next add fails at the step that
    // puts in the key.
    db.engine.Index().Close();
    alerts.recorder.Clear();
    EXPECT_EQ(db.Add("Bell"), -1);
    EXPECT_EQ(alerts.recorder.Last().text, "[10]Index file is damaged. Please remove Index file and reopen the Database.");
    EXPECT_TRUE(db.engine.IsChanged());
    // The file holds just Ames, with 4 + 2 + 37 = 43 bytes, so nothing of Bell stays behind
    // without a key.
    EXPECT_EQ(db.FileSize(), 8000 + 43);

    // A record whose key is not where its texts say is not found by its number.
    ASSERT_EQ(db.engine.CreateIndexFile(&db.spec), 0);
    db.engine.LoadRecordAt(8000, 0, true, true);
    EXPECT_EQ(alerts.recorder.Last().text, "[1]Index file is damaged. Please remove Index file and reopen the Database.");
}

TEST(DbProgressStepTest, StepsGrowWithTheRecordCount)
{
    // The pairs lie on both sides of each limit: 499 gives 0 and 500 gives 100. From 40000 on the
    // step falls back to 100.
    const std::pair<int32, int32> cases[] = {{0, 0},      {499, 0},     {500, 100},    {999, 100},
                                             {1000, 200}, {4999, 200},  {5000, 500},   {9999, 500},
                                             {10000, 1000}, {39999, 1000}, {40000, 100}};
    for (const auto& [n, step] : cases) EXPECT_EQ(GetProgressStep(n), step) << n;
}

TEST(DbWindowsTest, TheHooksHearOfTheFirstAndLastWindowAndOfBoxesMeanwhile)
{
    ScopedDbUiRecorder ui;
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    // With no window open the message calls no hook, so the list stays empty.
    ShowDbMessage(nullptr, 8);
    EXPECT_TRUE(ui.recorder.hooks.empty());
    {
        // Both windows live until the block ends and close in reverse order, so this first one is
        // also the last to go.
        DbBusy busy(DbBusySpec{0, "Sorting...", "", 3, false});
        DbProgress progress(DbProgressSpec{"addr", "Finding...", 10, 100, 0});
        progress.Step();
        EXPECT_EQ(OpenDbWindowCount(), 2);
        ShowDbMessage("[2]", 9);
    }
    EXPECT_EQ(OpenDbWindowCount(), 0);
    using Calls = std::vector<std::pair<int32, int32>>;
    // The first window gives {6, 1}, and the second adds nothing. The message box gives {6, 0}
    // before it and {6, 1} after it, and the last window to close gives the final {6, 0}.
    EXPECT_EQ(ui.recorder.hooks, (Calls{{6, 1}, {6, 0}, {6, 1}, {6, 0}}));
    EXPECT_EQ(ui.recorder.Texts(), (Strings{"Sorting...", "Finding..."}));
    EXPECT_EQ(ui.recorder.windows[1].steps, 1);
    EXPECT_FALSE(ui.recorder.windows[0].open);
    EXPECT_EQ(alerts.recorder.Last().text, "[2]Index file is damaged. Please remove Index file and reopen the Database.");
}

} // namespace
