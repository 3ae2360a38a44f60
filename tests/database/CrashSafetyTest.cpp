// What the files hold when the program is killed: every save that has returned is there, with
// the record's own Notes, and what was not saved yet leaves the stored records as they were.
#include "database/DatabaseEngine.h"

#include "database/DbHeaderFile.h"
#include "database/Recovery.h"
#include "platform/Alerts.h"
#include "tests/database/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using dbtest::Fields;
using dbtest::TestDatabase;
using dbtest::WriteFailures;

std::string NotesOf(DbRecordBuffer& r) { return r.GetFieldValueBytes(kFieldNotes, false, nullptr, nullptr); }

bool SetNotes(DbRecordBuffer& r, const std::string& text)
{
    return r.SetFieldValue(kFieldNotes, text.data(), int32(text.size()), kMemoKindText, 0);
}

// Last name -> Notes of every record of a database's index.
std::map<std::string, std::string> NotesByName(TestDatabase& db)
{
    std::map<std::string, std::string> out;
    db.ForEachIndexed([&out](DbRecordBuffer& r) {
        std::string last;
        r.GetFieldText(kFieldLastName, last);
        out[last] = NotesOf(r);
    });
    return out;
}

// What a process killed at this moment would leave: the files copied and opened as after a crash.
std::map<std::string, std::string> NotesAfterKill(const TestDatabase& db)
{
    TestDatabase copy("copy");
    db.CopyFilesTo(copy);
    copy.OpenFromFile();
    EXPECT_FALSE(copy.engine.IsDamaged());
    std::string problem;
    EXPECT_TRUE(copy.engine.Memo().CheckChain(&problem)) << problem;
    return NotesByName(copy);
}

class NotesSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Create();
        AddWithNotes("Ames", std::string(249, 'a'));
        AddWithNotes("Bell", std::string(249, 'b'));
    }
    void AddWithNotes(const char* last, const std::string& notes)
    {
        db.engine.ForgetCurrentRecord();
        db.Set(Fields{last});
        ASSERT_TRUE(SetNotes(db.engine.Current(), notes));
        ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
    }
    void GoTo(int32 n) { ASSERT_TRUE(db.engine.GotoRecord(n, true, true)); }
    using Notes = std::map<std::string, std::string>;
    Notes Saved() const { return {{"Ames", std::string(249, 'a')}, {"Bell", std::string(249, 'b')}}; }

    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    TestDatabase db;
};

TEST_F(NotesSafetyTest, AnUnsavedNotesEditLeavesTheStoredRecordsBlockAlone)
{
    // The same length (once rewritten in place), then a longer text (once the old block freed and
    // taken by the next record's Notes).
    GoTo(0);
    ASSERT_TRUE(SetNotes(db.engine.Current(), std::string(249, 'x')));
    EXPECT_EQ(NotesAfterKill(db), Saved());
    ASSERT_TRUE(SetNotes(db.engine.Current(), std::string(600, 'y')));
    EXPECT_EQ(NotesAfterKill(db), Saved());
    ASSERT_TRUE(SetNotes(db.engine.Current(), ""));
    EXPECT_EQ(NotesAfterKill(db), Saved());

    // Saved, the new text is there and the old block is free for others.
    ASSERT_TRUE(SetNotes(db.engine.Current(), std::string(249, 'z')));
    EXPECT_EQ(db.engine.SaveCurrentRecord(true, true) % kSaveMoved, kSaveWritten);
    Notes expected = Saved();
    expected["Ames"] = std::string(249, 'z');
    EXPECT_EQ(NotesAfterKill(db), expected);
    AddWithNotes("Cole", std::string(249, 'c'));
    expected["Cole"] = std::string(249, 'c');
    db.Reopen();
    EXPECT_EQ(NotesByName(db), expected);
}

TEST_F(NotesSafetyTest, UndoingANotesEditOrAFailedSaveKeepsAValidBlock)
{
    GoTo(1);
    ASSERT_TRUE(SetNotes(db.engine.Current(), std::string(700, 'u')));
    db.engine.RevertToOriginal(true); // undo
    db.engine.Current().SetFieldText(kFieldFirstName, "Bob");
    EXPECT_EQ(db.engine.SaveCurrentRecord(true, true) % kSaveMoved, kSaveWritten);

    GoTo(0);
    const int32 a = db.engine.CurrentOffset();
    ASSERT_TRUE(SetNotes(db.engine.Current(), std::string(800, 'f')));
    {
        WriteFailures failures([&](int32, int32) { return true; });
        EXPECT_LT(db.engine.SaveCurrentRecord(true, true), kSaveWritten);
    }
    EXPECT_EQ(db.engine.CurrentOffset(), a);
    EXPECT_EQ(NotesAfterKill(db), Saved());
    // A new record's Notes never take the block the stored record still points at.
    db.engine.RevertToOriginal(true);
    AddWithNotes("Cole", std::string(249, 'c'));
    Notes expected = Saved();
    expected["Cole"] = std::string(249, 'c');
    db.Reopen();
    EXPECT_EQ(NotesByName(db), expected);
}

TEST_F(NotesSafetyTest, ABulkNotesChangeStoppedByAFailedSaveLeavesEveryRecordValid)
{
    db.Reopen();
    DbRecordBuffer second;
    ASSERT_TRUE(db.engine.GotoRecord(1, true, true));
    const int32 b = db.engine.CurrentOffset();
    {
        WriteFailures failures([&](int32 offset, int32) { return offset == b; });
        EXPECT_EQ(db.engine.FieldsOperation(kFieldsSet, kFieldNotes, std::string(249, 'n').c_str(), nullptr), 1);
    }
    Notes expected = Saved();
    expected["Ames"] = std::string(249, 'n');
    EXPECT_EQ(NotesAfterKill(db), expected);
    db.Reopen();
    EXPECT_EQ(NotesByName(db), expected);
}

TEST_F(NotesSafetyTest, AMoveCutShortByACrashLeavesTheRecordOnce)
{
    // Ames grows past its place: the copy goes to the end of the file, then the old image is
    // marked deleted, then the copy loses its moving mark. A crash before each of these writes
    // leaves Ames once, as before the save or as after it.
    GoTo(0);
    const int32 a = db.engine.CurrentOffset();
    const int32 end = db.FileSize();
    db.engine.Current().SetFieldText(kFieldStreet, std::string(30, 's'));
    std::vector<std::map<std::string, std::string>> seen;
    std::vector<std::string> streets;
    bool inside = false; // the copies' own writes pass the same seam
    {
        WriteFailures watch([&](int32 offset, int32) {
            if (!inside && (offset == a || offset == end)) {
                inside = true;
                TestDatabase copy("copy");
                db.CopyFilesTo(copy);
                copy.OpenFromFile();
                EXPECT_FALSE(copy.engine.IsDamaged());
                seen.push_back(NotesByName(copy));
                const std::vector<std::string> s = copy.Walk(kFieldStreet);
                streets.push_back(s.empty() ? "?" : s[0]);
                copy.engine.Close(true, false);
                // Opening the copy settled it as a crash there would: both images now agree.
                TestDatabase again("again");
                copy.CopyFilesTo(again);
                again.OpenFromFile();
                EXPECT_EQ(again.Walk(kFieldStreet), s);
                inside = false;
            }
            return false;
        });
        EXPECT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveWritten + kSaveMoved);
    }
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& notes : seen) EXPECT_EQ(notes, Saved());
    EXPECT_EQ(streets, (std::vector<std::string>{"", "", std::string(30, 's'), std::string(30, 's')}));
    db.Reopen();
    EXPECT_EQ(db.Walk(kFieldStreet), (std::vector<std::string>{std::string(30, 's'), ""}));
}

TEST_F(NotesSafetyTest, NotesWhoseBlockIsDamagedReadAsNothingAndAreReported)
{
    // Ames's block header damaged: Ames's Notes read as nothing, Bell's stay Bell's, and a new
    // record's Notes do not take Ames's place.
    GoTo(0);
    const int32 block = db.engine.Current().GetMemoOffset(kFieldNotes);
    db.Close();
    const QString memoPath = QString::fromStdString(db.path.substr(0, db.path.size() - 4) + ".mbl");
    std::vector<unsigned char> memo = pmltest::ReadAll(memoPath);
    memo[size_t(block) + 1] = 'X';
    ASSERT_TRUE(pmltest::WriteAll(memoPath, memo));
    db.Open();
    EXPECT_EQ(dbtest::LastBox(alerts.recorder),
              "The ( addr.mbl )  database file was damaged: 1 notes or pictures could not be read and are left empty.");
    AddWithNotes("Cole", std::string(249, 'c'));
    db.Reopen();
    EXPECT_EQ(NotesByName(db), (Notes{{"Ames", ""}, {"Bell", std::string(249, 'b')}, {"Cole", std::string(249, 'c')}}));
}

// ---- A kill inside one write ----

// The records of a database in index order, each as its fields.
std::vector<std::string> Records(TestDatabase& db)
{
    std::vector<std::string> out;
    const std::vector<std::string> last = db.Walk(kFieldLastName);
    const std::vector<std::string> first = db.Walk(kFieldFirstName);
    const std::vector<std::string> street = db.Walk(kFieldStreet);
    const std::vector<std::string> phone = db.Walk(kFieldPhone1);
    for (size_t i = 0; i < last.size(); ++i) out.push_back(last[i] + "|" + first[i] + "|" + street[i] + "|" + phone[i]);
    return out;
}

bool CrossesPage(int32 offset, int32 size) { return offset / 4096 != (offset + size - 1) / 4096; }

// While it lives, every record-file write that crosses a page boundary is first written only up
// to the boundary, as a process killed inside the write leaves it; the files are then opened as
// the document opens them after a crash (recovered when damaged), their records noted, and the
// write completed.
class TornWrites {
public:
    explicit TornWrites(const TestDatabase& db)
        : previous_(SetRecordWriteFunction([this, &db](FileHandle file, int32 offset, const void* data, int32 size) {
              if (!inside_ && CrossesPage(offset, size)) {
                  inside_ = true;
                  const int32 cut = (offset / 4096 + 1) * 4096 - offset;
                  EXPECT_EQ(WriteFileAt(file, offset, data, cut), plat::kErrNone);
                  seen.push_back(AfterKill(db));
                  inside_ = false;
              }
              return WriteFileAt(file, offset, data, size);
          }))
    {
    }
    ~TornWrites() { SetRecordWriteFunction(std::move(previous_)); }
    TornWrites(const TornWrites&) = delete;
    TornWrites& operator=(const TornWrites&) = delete;
    std::vector<std::vector<std::string>> seen;

private:
    static std::vector<std::string> AfterKill(const TestDatabase& db)
    {
        TestDatabase copy("copy");
        db.CopyFilesTo(copy);
        copy.OpenFromFile();
        if (copy.engine.IsDamaged()) {
            copy.engine.Close(true, false);
            EXPECT_EQ(RecoverDatabase(&copy.spec, kFirstRecordOffset, 0), 0);
            copy.OpenFromFile();
            EXPECT_FALSE(copy.engine.IsDamaged());
        }
        std::vector<std::string> records = Records(copy);
        copy.engine.Close(true, false);
        return records;
    }
    bool inside_ = false;
    RecordWriteFunction previous_;
};

TEST(TornWriteTest, AKillInsideAWriteLeavesTheRecordsAsBeforeOrAfterTheCall)
{
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    // Ames and Bell end the file short of the first page boundary (8,192); Cole, when there,
    // crosses it in the middle of its Street.
    const dbtest::Fields cole{"Cole", "Carl", "cccccccccccccccccccccccccccccc", "", "", "", 0, "01234567890123456789"};
    struct Case {
        const char* what;
        bool withCole;
        std::function<void(TestDatabase&)> call;
    };
    auto edit = [](int32 n, std::function<void(DbRecordBuffer&)> change) {
        return [n, change](TestDatabase& db) {
            ASSERT_TRUE(db.engine.GotoRecord(n, true, true));
            change(db.engine.Current());
            ASSERT_NE(db.engine.SaveCurrentRecord(true, true), kSaveFailed);
        };
    };
    const std::vector<Case> cases{
        {"a new record", false, [&](TestDatabase& db) { ASSERT_NE(db.Add(cole), -1); }},
        {"a record that outgrew its place", false,
         edit(0, [](DbRecordBuffer& r) {
             r.SetFieldText(kFieldStreet, std::string(30, 's'));
             r.SetFieldText(kFieldPhone1, std::string(20, '1'));
         })},
        {"the same length", true, edit(2, [](DbRecordBuffer& r) { r.SetFieldText(kFieldStreet, std::string(30, 'x')); })},
        {"a shorter key", true, edit(2, [](DbRecordBuffer& r) { r.SetFieldText(kFieldLastName, "Co"); })},
        {"the last record growing", true, edit(2, [](DbRecordBuffer& r) { r.SetFieldText(kFieldFirstName, "Carlotta Maria"); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db;
        db.Create();
        ASSERT_NE(db.Add({"Ames", "Anna", "1 Elm"}), -1);
        ASSERT_NE(db.Add({"Bell", "Bert", "2 Oak Lane, Little Whinging"}), -1);
        ASSERT_LT(db.FileSize(), 8192 - 50);
        if (c.withCole) {
            const int32 at = db.Add(cole);
            ASSERT_TRUE(CrossesPage(at, db.FileSize() - at));
        }
        const std::vector<std::string> before = Records(db);
        std::vector<std::vector<std::string>> seen;
        {
            TornWrites torn(db);
            c.call(db);
            seen = torn.seen;
        }
        const std::vector<std::string> after = Records(db);
        EXPECT_NE(after, before);
        for (const auto& records : seen) {
            EXPECT_TRUE(records == before || records == after) << ::testing::PrintToString(records);
        }
        db.Reopen();
        EXPECT_EQ(Records(db), after);
    }
}

// ---- The kill test ----

enum OpKind { kAdd, kSameLength, kGrow, kNewKey, kNotes, kDelete };

struct Rec {
    std::string last;
    std::string first;
    std::string street;
    std::string notes;
    bool operator==(const Rec&) const = default;
};

struct Op {
    OpKind kind;
    int32 id;
    Rec after; // the record once the operation is done (unused for a deletion)
};

using Model = std::map<int32, Rec>;

std::string Letters(std::mt19937& rng, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char('a' + rng() % 26);
    return s;
}

// The operations of a round, each on a record of the model as the operations before it leave it.
std::vector<Op> MakeOps(uint32 seed, int32 count)
{
    std::mt19937 rng(seed);
    std::vector<Op> ops;
    Model model;
    int32 nextId = 0;
    auto notes = [&](int32 id) {
        const size_t n = rng() % 4 == 0 ? 0 : 1 + rng() % 1500;
        return n == 0 ? std::string() : "#" + std::to_string(id) + " " + Letters(rng, n);
    };
    for (int32 i = 0; i < count; ++i) {
        const uint32 roll = rng() % 100;
        if (model.size() < 4 || roll < 25) {
            const int32 id = nextId++;
            Rec r{Letters(rng, 1 + rng() % 8), Letters(rng, 6), Letters(rng, 4 + rng() % 10), notes(id)};
            ops.push_back({kAdd, id, r});
            model[id] = r;
            continue;
        }
        auto it = model.begin();
        std::advance(it, long(rng() % model.size()));
        const int32 id = it->first;
        Rec r = it->second;
        OpKind kind = kSameLength;
        if (roll < 40) {
            r.first = Letters(rng, r.first.size());
        } else if (roll < 55) {
            kind = kGrow;
            r.street = r.street.size() >= 34 ? Letters(rng, 4) : Letters(rng, r.street.size() + 1 + rng() % 12);
        } else if (roll < 70) {
            kind = kNewKey;
            r.last = Letters(rng, 1 + rng() % 8);
        } else if (roll < 88) {
            kind = kNotes;
            r.notes = notes(id);
        } else {
            kind = kDelete;
        }
        ops.push_back({kind, id, r});
        if (kind == kDelete) model.erase(id);
        else model[id] = r;
    }
    return ops;
}

Model ModelAfter(const std::vector<Op>& ops, int32 done)
{
    Model model;
    for (int32 i = 0; i < done && i < int32(ops.size()); ++i) {
        if (ops[size_t(i)].kind == kDelete) model.erase(ops[size_t(i)].id);
        else model[ops[size_t(i)].id] = ops[size_t(i)].after;
    }
    return model;
}

void PutRecord(DbRecordBuffer& r, int32 id, const Rec& rec)
{
    r.SetFieldText(kFieldLastName, rec.last);
    r.SetFieldText(kFieldFirstName, rec.first);
    r.SetFieldText(kFieldStreet, rec.street);
    r.SetFieldText(kFieldPhone1, "#" + std::to_string(id));
}

// The child: makes the database and runs the operations, writing the number of each one that
// returned into the pipe; then waits to be killed.
[[noreturn]] void RunChild(const PathSpec& spec, const std::vector<Op>& ops, int fd)
{
    auto report = [fd](int32 n) {
        if (write(fd, &n, sizeof n) != ssize_t(sizeof n)) _exit(4);
    };
    DatabaseEngine engine;
    if (engine.Create(&spec) != 0) _exit(2);
    DbFileHeader header{};
    InitHeader(header, true);
    if (WriteHeader(engine.RecordFile(), header, true) != kFirstRecordOffset) _exit(2);
    engine.SetFirstRecordOffset(kFirstRecordOffset);
    engine.SetSortOrder(header.sortSpec);
    std::map<int32, int32> offsets;
    report(0);
    for (size_t i = 0; i < ops.size(); ++i) {
        const Op& op = ops[i];
        bool ok = true;
        if (op.kind == kAdd) {
            engine.ForgetCurrentRecord();
            PutRecord(engine.Current(), op.id, op.after);
            ok = SetNotes(engine.Current(), op.after.notes) && engine.SaveCurrentRecord(true, true) == kSaveAdded;
        } else {
            engine.LoadRecordAt(offsets[op.id], -1, true, true);
            if (op.kind == kDelete) {
                ok = engine.DeleteCurrentRecord(true) == 1;
            } else {
                PutRecord(engine.Current(), op.id, op.after);
                if (op.kind == kNotes) ok = SetNotes(engine.Current(), op.after.notes);
                ok = ok && engine.SaveCurrentRecord(true, true) != kSaveFailed;
            }
        }
        if (!ok) _exit(3);
        if (op.kind == kDelete) offsets.erase(op.id);
        else offsets[op.id] = engine.CurrentOffset();
        report(int32(i) + 1);
    }
    for (;;) pause();
}

// id -> record of every record in the index of the database opened after the kill.
Model ReadBack(TestDatabase& db, std::string* problem)
{
    Model out;
    db.ForEachIndexed([&](DbRecordBuffer& r) {
        std::string phone;
        Rec rec;
        r.GetFieldText(kFieldPhone1, phone);
        r.GetFieldText(kFieldLastName, rec.last);
        r.GetFieldText(kFieldFirstName, rec.first);
        r.GetFieldText(kFieldStreet, rec.street);
        rec.notes = NotesOf(r);
        const int32 id = phone.size() > 1 ? std::atoi(phone.c_str() + 1) : -1;
        if (out.count(id)) *problem += "record #" + std::to_string(id) + " twice; ";
        out[id] = rec;
    });
    return out;
}

std::string Describe(const Model& got, const Model& want)
{
    std::string s;
    for (const auto& [id, rec] : want) {
        const auto it = got.find(id);
        if (it == got.end()) s += "#" + std::to_string(id) + " missing; ";
        else if (!(it->second == rec))
            s += "#" + std::to_string(id) + " differs (notes " + std::to_string(it->second.notes.size()) + " bytes, want " +
                 std::to_string(rec.notes.size()) + "); ";
    }
    for (const auto& [id, rec] : got)
        if (!want.count(id)) s += "#" + std::to_string(id) + " should not be there; ";
    return s;
}

TEST(KillTest, EveryReturnedSaveSurvivesTheProcessBeingKilled)
{
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    constexpr int32 kRounds = 60;
    constexpr int32 kOps = 160;
    const char* given = std::getenv("PML_KILL_SEED");
    const uint32 base = given ? uint32(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("kill test: PML_KILL_SEED=%u\n", base);
    std::mt19937 timing(base);
    int32 inFlightHits[6] = {};
    int32 recoveries = 0;
    for (int32 round = 0; round < kRounds; ++round) {
        const uint32 seed = base + uint32(round);
        SCOPED_TRACE("round seed " + std::to_string(seed));
        const std::vector<Op> ops = MakeOps(seed, kOps);
        TestDatabase db("kill");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunChild(db.spec, ops, fds[1]);
        }
        close(fds[1]);
        // Killed after a random number of returned operations and a random pause.
        const int32 killAfter = int32(timing() % (kOps + 1));
        int32 done = -1;
        int32 n = 0;
        while (done < killAfter && read(fds[0], &n, sizeof n) == ssize_t(sizeof n)) done = n;
        std::this_thread::sleep_for(std::chrono::microseconds(timing() % 400));
        kill(child, SIGKILL);
        while (read(fds[0], &n, sizeof n) == ssize_t(sizeof n)) done = n;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
        if (done < 0) continue; // killed before the database was made
        if (done < kOps) ++inFlightHits[ops[size_t(done)].kind];

        db.OpenFromFile();
        if (db.engine.IsDamaged()) {
            // A write the kill cut short at the end of the file (the system may stop a write
            // between pages): the document recovers the file and opens it again.
            ++recoveries;
            db.engine.Close(true, false);
            ASSERT_EQ(RecoverDatabase(&db.spec, kFirstRecordOffset, 0), 0);
            db.OpenFromFile();
            ASSERT_FALSE(db.engine.IsDamaged());
        }
        std::string problem;
        EXPECT_TRUE(db.engine.Memo().CheckChain(&problem)) << problem;
        const Model got = ReadBack(db, &problem);
        const Model before = ModelAfter(ops, done);
        const Model after = ModelAfter(ops, done + 1); // the call in flight may go either way
        if (got != before && got != after)
            problem += "after " + std::to_string(done) + " returned calls: " + Describe(got, before);
        EXPECT_EQ(problem, "");
        db.engine.Close(true, false);
    }
    std::printf("kill test: calls in flight when killed: add %d, same length %d, growing %d, new key %d, "
                "notes %d, delete %d; recovered %d\n",
                inFlightHits[0], inFlightHits[1], inFlightHits[2], inFlightHits[3], inFlightHits[4], inFlightHits[5],
                recoveries);
}

} // namespace
