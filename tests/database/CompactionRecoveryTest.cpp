/*
 * Checks what happens to the record file and the memo file when a database with 100 deleted
 * records is closed, and what recovery makes of a damaged record file. The compaction tests fill a
 * TestDatabase, delete records through its engine and close it, then judge the result by scanning
 * the file directly or by opening the database again. Failures and crashes are staged through
 * replaceable write and rename functions, WriteFailures and RenameSeam, kept alive only around the
 * call under test so that filling and reopening work normally. The recovery tests alter the bytes
 * of a closed record file, run RecoverDatabase, and compare the reported counts with the records
 * left.
 */
#include "database/DatabaseEngine.h"
#include "database/DbUiServices.h"
#include "database/Recovery.h"
#include "database/RecordFileIo.h"
#include "platform/FileRename.h"
#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "tests/database/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using dbtest::Fields;
using dbtest::TestDatabase;
using dbtest::WriteFailures;
using Bytes = std::vector<unsigned char>;
using Strings = std::vector<std::string>;

// Strips trailing blanks so that message texts can be compared without their padding; blanks
// inside the text stay.
std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The record images of a record file, scanned as the engine does; damaged is set when the scan
// met bytes that are no record.
struct Scan {
    // records and offsets run in parallel: offsets[i] is where the image in records[i] starts in
    // the file. Both are in file order, which need not be index order.
    std::vector<DbRecordBuffer> records;
    std::vector<int32> offsets;
    bool damaged = false;
};
// Reads the file without the engine or its index, so a test sees what is really stored, deleted
// records included. It checks with EXPECT because the ASSERT macros work only in functions that
// return nothing.
Scan ScanFile(const std::string& path)
{
    Scan scan;
    FileHandle file = kInvalidFileHandle;
    PathSpec spec;
    EXPECT_EQ(MakePathSpec(path.c_str(), &spec), 0);
    EXPECT_EQ(OpenFileFromSpec(&spec, plat::kAccessRead, &file), 0);
    int32 size = 0;
    EXPECT_EQ(GetFileLength(file, &size), 0);
    RecordScanner scanner(file, kFirstRecordOffset, size);
    for (;;) {
        DbRecordBuffer r;
        int32 offset = 0;
        // A fresh buffer is used on each turn, so nothing of the previous record can show through
        // in the next one.
        const RecordScanner::Result result = scanner.Next(r.Image(), r.MaxSize(), &offset);
        if (result != RecordScanner::kRecord) {
            // The scan stops at the first result that is not a record. Only kEnd counts as a clean
            // end, so with damaged set the list holds just the records in front of the damage.
            scan.damaged = result != RecordScanner::kEnd;
            break;
        }
        scan.records.push_back(r);
        scan.offsets.push_back(offset);
    }
    CloseFileHandle(file);
    return scan;
}

// For Notes this gives the stored block reference as digits, not the notes themselves: a record
// without a block reads as "0". NamesAndNotes uses GetFieldValueBytes to get the real notes.
std::string Text(const DbRecordBuffer& r, int32 field)
{
    std::string t;
    r.GetFieldText(field, t);
    return t;
}

// Counting from 1000 keeps the number at four digits for i below 9000, so the names sort in the
// order of i and each is 8 characters long. The file size expected after compaction depends on
// that length.
std::string Name(int32 i) { return "Name" + std::to_string(1000 + i); }

class CompactionTest : public ::testing::Test {
protected:
    // Records Name1000 ... (count of them), then the first `deleted` of them deleted.
    void Fill(int32 count, int32 deleted)
    {
        // Deletion takes index position 0 each time, since the next live record moves up to it.
        // Fill(120, 99) therefore leaves Name1099 to Name1119.
        db.Create();
        for (int32 i = 0; i < count; ++i) ASSERT_NE(db.Add(Name(i).c_str()), -1);
        for (int32 i = 0; i < deleted; ++i) {
            ASSERT_TRUE(db.engine.GotoRecord(0, true, true));
            ASSERT_EQ(db.engine.DeleteCurrentRecord(true), 1);
        }
    }
    // The bytes behind the file head only, so a header written at close does not count as a change
    // to the records.
    Bytes Records() const
    {
        const Bytes all = db.Bytes();
        return Bytes(all.begin() + kFirstRecordOffset, all.end());
    }
    // The recorders are declared before db and so are destroyed after it: a message or beep raised
    // while the database goes away is still caught.
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    TestDatabase db;
};

// Pins the threshold from both sides. With 99 deleted records a close leaves the record bytes
// exactly as they were, and the count is still 99 after reopening; with 100 the same 120 records
// shrink to the 20 live ones.
TEST_F(CompactionTest, NinetyNineDeletedRecordsStayAndAHundredGo)
{
    {
        TestDatabase& d = db;
        Fill(120, 99);
        const Bytes before = Records();
        d.Close();
        EXPECT_EQ(Records(), before);
        d.Open();
        EXPECT_EQ(d.engine.GetDeletedCount(), 99);
    }
    TestDatabase other("other");
    other.Create();
    for (int32 i = 0; i < 120; ++i) other.Add(Name(i).c_str());
    for (int32 i = 0; i < 100; ++i) {
        ASSERT_TRUE(other.engine.GotoRecord(0, true, true));
        ASSERT_EQ(other.engine.DeleteCurrentRecord(true), 1);
    }
    // The live names are noted before the close, in index order, to show later that compaction
    // changed neither the set of records nor their order.
    const Strings live = other.Walk();
    ScopedDbUiRecorder ui;
    // The header is brought up to date and written first because the engine is closed directly
    // here, to pass its second argument and watch the progress windows.
    other.engine.SyncHeader(false, other.header);
    ASSERT_EQ(WriteHeader(other.engine.RecordFile(), other.header, true), kFirstRecordOffset);
    other.engine.Close(true, true);
    EXPECT_EQ(ui.recorder.Texts(), (Strings{"Closing...", "Paking..."}));
    EXPECT_EQ(ui.recorder.windows[0].count, 120);
    EXPECT_EQ(ui.recorder.windows[1].count, 1);
    // Twenty records of 37 + 8 + 2 bytes remain, and nothing else.
    EXPECT_EQ(other.FileSize(), kFirstRecordOffset + 20 * 47);
    // The size alone would not show which images were kept, so each one is checked: none is marked
    // deleted and none carries spare bytes.
    const Scan scan = ScanFile(other.path);
    EXPECT_FALSE(scan.damaged);
    ASSERT_EQ(scan.records.size(), 20u);
    for (const DbRecordBuffer& r : scan.records) {
        EXPECT_FALSE(r.HasFlag(kRecordDeleted));
        EXPECT_EQ(r.SpareCount(), 0);
    }
    other.Open();
    EXPECT_EQ(other.Walk(), live);
    EXPECT_EQ(other.engine.GetDeletedCount(), 0);
    EXPECT_EQ(other.engine.GetRecordsInFile(), 20);
}

// Follows memo references through a compaction that has to drop deleted records, a blank one and a
// second claim on the same block. The numbers rest on the memo layout: the first block starts at
// 16, and a block takes 16 bytes plus its text.
TEST_F(CompactionTest, BlankRecordsGoAndMemoReferencesFollowTheirBlocks)
{
    db.Create();
    auto add = [&](const char* last, const char* notes) {
        db.engine.ForgetCurrentRecord();
        db.engine.Current().SetFieldText(kFieldLastName, last);
        if (notes) {
            ASSERT_TRUE(db.engine.Current().SetFieldValue(kFieldNotes, notes, DbRecordBuffer::kValueText, kMemoKindText, 0));
        }
        ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
    };
    // Temp's notes leave a free block at the start of the memo file that Keep's do not fit.
    add("Temp", "tmp");
    // Kept so that Temp can be loaded again by its place in the file once Gone has been added
    // behind it.
    const int32 tempRecord = db.engine.CurrentOffset();
    add("Gone", "gone!");
    db.engine.LoadRecordAt(tempRecord, -1, false, true);
    // Emptying the notes and saving frees Temp's block of 16 + 3 = 19 bytes at the start of the
    // memo file. The save must return plain kSaveWritten, so the record itself has not moved.
    ASSERT_TRUE(db.engine.Current().SetFieldValue(kFieldNotes, "", DbRecordBuffer::kValueText, kMemoKindText, 0));
    ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveWritten);
    add("Keep", "kept notes");
    // "kept notes" needs 16 + 10 = 26 bytes and cannot use the free 19, so it goes behind Temp's
    // 19 and Gone's 16 + 5 = 21 bytes: 16 + 19 + 21 = 56.
    const int32 keptNotes = db.engine.Current().GetMemoOffset(kFieldNotes);
    ASSERT_EQ(keptNotes, 16 + 19 + 21);
    // A second record that refers to the same block.
    db.engine.ForgetCurrentRecord();
    db.engine.Current().SetFieldText(kFieldLastName, "Twin");
    db.engine.Current().SetMemoOffset(kFieldNotes, keptNotes);
    ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
    add("", nullptr); // blank: added and never edited
    ASSERT_TRUE(db.engine.IsCurrentBlank());
    for (int32 i = 0; i < 100; ++i) db.Add(("Zed" + std::to_string(1000 + i)).c_str());
    // In index order: the blank record, Gone, Keep, Temp, Twin, the Zeds.
    auto remove = [&](int32 n) {
        ASSERT_TRUE(db.engine.GotoRecord(n, true, true));
        ASSERT_EQ(db.engine.DeleteCurrentRecord(true), 1);
    };
    // Each removal shifts the later positions down. With Gone out, Temp stands at 2; with Temp
    // out, Twin takes 2 and the first Zed stands at 3, where the next one follows after every
    // deletion. That makes 1 + 1 + 98 = 100 deleted records, just enough for compaction.
    remove(1);                               // Gone
    remove(2);                               // Temp
    for (int32 i = 0; i < 98; ++i) remove(3); // Zed1000 ... Zed1097
    ASSERT_EQ(db.engine.GetDeletedCount(), 100);
    db.Close();

    // Of the 105 records added, 100 are deleted and the blank one is dropped although it was never
    // deleted, which leaves four. They come in the order they were added.
    const Scan scan = ScanFile(db.path);
    ASSERT_FALSE(scan.damaged);
    Strings kept;
    for (const DbRecordBuffer& r : scan.records) kept.push_back(Text(r, kFieldLastName));
    EXPECT_EQ(kept, (Strings{"Keep", "Twin", "Zed1098", "Zed1099"}));
    H_CFileMemo memo;
    PathSpec memoSpec = db.spec;
    std::strcpy(memoSpec.extension, ".mbl");
    ASSERT_EQ(memo.Open(&memoSpec), 0);
    // The reference has to be read from the rewritten record: the old offset 56 no longer applies,
    // since Temp's free 19 bytes were not carried over and the block now starts at 37.
    const int32 moved = scan.records[0].GetMemoOffset(kFieldNotes);
    EXPECT_EQ(moved, 16 + 21); // after Gone's block
    MemoryHandle h = memo.ReadBlockHandle(moved, nullptr, nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HandleBytes(h)), size_t(GetHandleSize(h))), "kept notes");
    DisposeHandle(&h);
    // Keep comes first in the file and takes the block with it. Twin's claim to the same offset is
    // cleared to 0, otherwise freeing the notes of one record would pull them from under the
    // other.
    EXPECT_EQ(Text(scan.records[1], kFieldNotes), "0"); // a block belongs to one record only
    // Gone's block was copied down and then freed: it belongs to no live record.
    EXPECT_EQ(memo.GetFreeBytes(), 16 + 5);
    std::string problem;
    EXPECT_TRUE(memo.CheckChain(&problem)) << problem;
}

// A compaction that cannot write its new files must be as if it had never started: both files are
// byte for byte the same, no .new file is left, and the user is told.
TEST_F(CompactionTest, AFailedRewriteLeavesBothFilesAsTheyWere)
{
    Fill(110, 100);
    db.engine.ForgetCurrentRecord();
    db.engine.Current().SetFieldText(kFieldLastName, "Memo");
    ASSERT_TRUE(db.engine.Current().SetFieldValue(kFieldNotes, "text", DbRecordBuffer::kValueText, kMemoKindText, 0));
    ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
    // The header is written before the bytes are noted, so that the comparison after the failed
    // close starts from a settled file.
    db.engine.SyncHeader(false, db.header);
    ASSERT_EQ(WriteHeader(db.engine.RecordFile(), db.header, true), kFirstRecordOffset);
    const QString memoPath = QString::fromStdString(db.path.substr(0, db.path.size() - 4) + ".mbl");
    const Bytes records = db.Bytes();
    const Bytes memo = pmltest::ReadAll(memoPath);
    {
        // The new record file, head first, cannot be written.
        WriteFailures failures([](int32 offset, int32) { return offset == 0; });
        db.engine.Close(true, false);
        // Makes sure the failure was really met; without a write passing the hook, the unchanged
        // files would prove nothing.
        EXPECT_GT(failures.writes, 0);
    }
    EXPECT_EQ(db.Bytes(), records);
    EXPECT_EQ(pmltest::ReadAll(memoPath), memo);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(db.path + ".new")));
    EXPECT_FALSE(QFile::exists(memoPath + ".new"));
    EXPECT_EQ(alerts.recorder.Last().text, "I/O File error. [39]  \nThe disk is full.");
    db.Open();
    // 110 - 100 = 10 names plus Memo. The deleted records are still there and counted, so a later
    // close can try the compaction again.
    EXPECT_EQ(db.engine.GetRecordCount(), 11);
    EXPECT_EQ(db.engine.GetDeletedCount(), 100);
}

// Renames of database files fail while it lives: every one for which the test answers true
// (counted from 1), or the test's own action runs in its place.
class RenameSeam {
public:
    // Installs the hook and keeps the function it replaces. The callback's return value is handed
    // back as the result of the rename, so a callback that does not call plat::RenamePath itself
    // leaves the files where they are.
    explicit RenameSeam(std::function<int32(int32 n, std::string_view from, std::string_view to)> rename)
        : previous_(SetRenameFunction([rename, this](std::string_view from, std::string_view to) {
              return rename(++renames, from, to);
          }))
    {
    }
    // Puts the earlier function back. The installed hook holds a pointer to this object, so it
    // must not outlive it; the same pointer is why copying is ruled out.
    ~RenameSeam() { SetRenameFunction(std::move(previous_)); }
    RenameSeam(const RenameSeam&) = delete;
    RenameSeam& operator=(const RenameSeam&) = delete;
    // Raised before the callback runs, so the first rename is seen as 1. After the call under test
    // it holds the number of renames asked for, failed ones included.
    int32 renames = 0;

private:
    RenameFunction previous_;
};

class CompactionCommitTest : public CompactionTest {
protected:
    // 110 records, 100 of them deleted, two more with Notes: due for compaction at close.
    void FillWithNotes()
    {
        // Leaves Name1100 to Name1109 alive. With the two records added below, 12 live records
        // stand beside the 100 deleted ones.
        Fill(110, 100);
        for (const char* last : {"Memo", "Note"}) {
            db.engine.ForgetCurrentRecord();
            db.engine.Current().SetFieldText(kFieldLastName, last);
            const std::string notes = std::string(last) + "'s own notes";
            ASSERT_TRUE(db.engine.Current().SetFieldValue(kFieldNotes, notes.c_str(), DbRecordBuffer::kValueText,
                                                          kMemoKindText, 0));
            ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
        }
        db.engine.SyncHeader(false, db.header);
        ASSERT_EQ(WriteHeader(db.engine.RecordFile(), db.header, true), kFirstRecordOffset);
    }
    // Every record of the index with its Notes.
    static Strings NamesAndNotes(TestDatabase& d)
    {
        // Pairs each name with the notes its own reference leads to, so a record file matched with
        // the wrong memo file shows up as wrong or missing text.
        Strings out;
        d.ForEachIndexed([&out](DbRecordBuffer& r) {
            out.push_back(Text(r, kFieldLastName) + ":" + r.GetFieldValueBytes(kFieldNotes, false, nullptr, nullptr));
        });
        return out;
    }
    Strings Expected() const
    {
        // Listed in index order: "Memo" sorts before "Name" and "Note" after it. The Name records
        // have no notes, so nothing follows their colon.
        Strings out{"Memo:Memo's own notes"};
        for (int32 i = 100; i < 110; ++i) out.push_back(Name(i) + ":");
        out.push_back("Note:Note's own notes");
        return out;
    }
    bool Exists(const char* extension) const
    {
        // The last four characters of the path are its extension, so ".mbl.old" is looked for
        // beside the record file under the same base name.
        return QFile::exists(QString::fromStdString(db.path.substr(0, db.path.size() - 4) + extension));
    }
};

TEST_F(CompactionCommitTest, AFailedRenameReplacesBothFilesOrNeither)
{
    // The renames: the old memo file aside, the new one in its place, the new record file in
    // its place.
    for (int32 failing = 1; failing <= 4; ++failing) {
        SCOPED_TRACE("rename " + std::to_string(failing) + " fails");
        FillWithNotes();
        int32 renames = 0;
        {
            // Only the chosen rename fails; the ones after it go through, so the way back from a
            // failure can do its work. Round 4 names a rename that does not come, and so is the
            // round in which everything succeeds.
            RenameSeam seam([failing](int32 n, std::string_view from, std::string_view to) {
                return n == failing ? int32(plat::kErrAccessDenied) : plat::RenamePath(from, to);
            });
            db.engine.Close(true, false);
            renames = seam.renames;
        }
        // Works out to 1, 3, 4 and 3 renames for the four rounds. A failure at the first needs
        // nothing undone. At the second or third the old memo file is already aside, and one more
        // rename brings it back: 2 + 1 = 3 and 3 + 1 = 4.
        EXPECT_EQ(renames, std::min(failing, 3) + (failing == 2 ? 1 : 0) + (failing == 3 ? 1 : 0));
        EXPECT_FALSE(Exists(".mbl.old"));
        EXPECT_FALSE(Exists(".dbl.new"));
        db.Open();
        EXPECT_FALSE(db.engine.IsDamaged());
        EXPECT_EQ(NamesAndNotes(db), Expected());
        // Tells which pair of files won: 100 deleted records mean the old pair is in use, 0 the
        // compacted one. The names and notes must be the same either way.
        EXPECT_EQ(db.engine.GetDeletedCount(), failing <= 3 ? 100 : 0);
        // The seam is gone by now, so this close renames for real. The next round creates the
        // database anew.
        db.engine.Close(true, false);
    }
}

TEST_F(CompactionCommitTest, ACrashBetweenTheRenamesIsSettledAtTheNextOpening)
{
    // The process is killed before each rename and after the last one: the files as they stand
    // then open to the same records with their own Notes.
    for (int32 killed = 1; killed <= 4; ++killed) {
        SCOPED_TRACE("killed before rename " + std::to_string(killed));
        FillWithNotes();
        TestDatabase copy("copy");
        {
            RenameSeam seam([&](int32 n, std::string_view from, std::string_view to) {
                // The copy is taken inside the hook, before the rename is carried out, and so
                // holds what a process killed at that moment would leave. Before rename 3, for
                // example, the new memo file is already in place beside the old record file.
                if (n == killed) db.CopyFilesTo(copy);
                const int32 rc = plat::RenamePath(from, to);
                // A successful commit has no fourth rename to stop at, so the state after the last
                // one is copied once the third has been done.
                if (n == 3 && killed == 4) db.CopyFilesTo(copy);
                return rc;
            });
            db.engine.Close(true, false);
        }
        // Opening has to settle what the commit left half done: whichever step was reached, the
        // notes must fit the record file found, and the old memo file set aside must be gone.
        copy.Open();
        EXPECT_FALSE(copy.engine.IsDamaged());
        EXPECT_EQ(NamesAndNotes(copy), Expected());
        const QString base = QString::fromStdString(copy.path.substr(0, copy.path.size() - 4));
        EXPECT_FALSE(QFile::exists(base + ".mbl.old"));
        copy.engine.Close(true, false);
        // The original finished its compaction undisturbed; opening and closing it shows that
        // taking the copy did it no harm.
        db.Open();
        db.engine.Close(true, false);
    }
}

TEST_F(CompactionTest, TheMemoWalkPassesOverADamagedHeader)
{
    // Three blocks; the second one's header damaged after opening: the third is still copied.
    db.Create();
    // The blocks are written straight to the memo file and no record refers to them, so this tests
    // only the walk over the blocks.
    H_CFileMemo& memo = db.engine.Memo();
    const std::string a(40, 'a'), b(40, 'b'), c(40, 'c');
    const int32 first = memo.WriteNewBlock(a.data(), 40, kMemoKindText, 0);
    const int32 second = memo.WriteNewBlock(b.data(), 40, kMemoKindText, 0);
    const int32 third = memo.WriteNewBlock(c.data(), 40, kMemoKindText, 0);
    db.engine.Close(true, false);
    const QString memoPath = QString::fromStdString(db.path.substr(0, db.path.size() - 4) + ".mbl");
    H_CFileMemo m;
    PathSpec memoSpec = db.spec;
    std::strcpy(memoSpec.extension, ".mbl");
    ASSERT_EQ(m.Open(&memoSpec), 0);
    {
        // The braces close the QFile, and with it flush the four bytes to disk, before
        // BeginCompact reads the blocks.
        QFile f(memoPath);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(second);
        f.write("XXXX", 4);
    }
    // The order is fixed: BeginCompact copies the blocks, MapOffset turns an old offset into the
    // new one, or 0 for a block that was not copied, and the new file is in use only after the
    // commit. That is why the moved offset is read back last.
    ASSERT_EQ(m.BeginCompact(), 0);
    EXPECT_NE(m.MapOffset(first), 0);
    EXPECT_EQ(m.MapOffset(second), 0);
    const int32 moved = m.MapOffset(third);
    ASSERT_NE(moved, 0);
    ASSERT_EQ(m.CommitCompact(), 0);
    m.FinishCompact();
    MemoryHandle h = m.ReadBlockHandle(moved, nullptr, nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HandleBytes(h)), size_t(GetHandleSize(h))), c);
    DisposeHandle(&h);
}

// The cut falls exactly between two records, so the bytes that remain are three whole records and
// nothing in them looks broken. The loss must be noticed all the same when the database is opened.
TEST_F(CompactionTest, ARecordFileCutAtARecordsEndIsReportedAsDamaged)
{
    Fill(5, 0);
    db.Close();
    Bytes bytes = db.Bytes();
    const Scan scan = ScanFile(db.path);
    ASSERT_EQ(scan.offsets.size(), 5u);
    // offsets[3] is the start of the fourth record, and so the length of the file that ends with
    // the third.
    bytes.resize(size_t(scan.offsets[3])); // the last two records gone
    ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(db.path), bytes));
    db.Open();
    EXPECT_TRUE(db.engine.IsDamaged());
    EXPECT_EQ(Trimmed(alerts.recorder.Last().text), "Database is damaged. Please reopen the Database.");
    // The document stores the counters as damaged, recovers and opens again.
    db.Close();
    // Recovery cannot bring back the two lost records; it makes the file agree with the three it
    // holds, so the next opening is accepted.
    ASSERT_EQ(RecoverDatabase(&db.spec, kFirstRecordOffset, 0), 0);
    db.Open();
    EXPECT_FALSE(db.engine.IsDamaged());
    EXPECT_EQ(db.Walk(), (Strings{Name(0), Name(1), Name(2)}));
}

// ---- Recovery ----

class RecoveryTest : public ::testing::Test {
protected:
    // A closed database of the records, and the offsets of their images.
    std::vector<int32> Make(const std::vector<Fields>& records)
    {
        // The database is closed before the offsets are handed back, so a test may change the
        // bytes on disk without an engine holding the file.
        db.Create();
        std::vector<int32> offsets;
        for (const Fields& f : records) offsets.push_back(db.Add(f));
        db.Close();
        return offsets;
    }
    // The result is 0 when the file was recovered, 1 when a write failed, and the platform's error
    // when the file cannot be found.
    int32 Recover() { return RecoverDatabase(&db.spec, kFirstRecordOffset, 0); }
    std::string Report() const { return Trimmed(alerts.recorder.Last().text); }
    static std::string Counts(int32 damaged, int32 lost)
    {
        // Must match the message to the letter, including the order of the two counts: damaged
        // records that were kept come first, lost ones second.
        return "Fixing... Ok.\nNumber of damage records: " + std::to_string(damaged) +
               "\nNumber of lost records: " + std::to_string(lost);
    }
    void Write(const Bytes& bytes) { ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(db.path), bytes)); }

    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    TestDatabase db;
};

// Five bytes are missing: the 2 of the delivery point and the last 3 of the street, so "3 Pine Rd"
// comes back as "3 Pine". The record counts as damaged, not lost, and its neighbours are
// untouched.
TEST_F(RecoveryTest, ARecordCutShortKeepsWhatItsBytesHold)
{
    Make({{"Adams", "Anna", "1 Elm St"}, {"Brown", "Bert", "2 Oak St"}, {"Clark", "Carl", "3 Pine Rd"}});
    Bytes bytes = db.Bytes();
    // The last record loses its delivery point and the end of its street.
    bytes.resize(bytes.size() - 5);
    Write(bytes);
    EXPECT_EQ(Recover(), 0);
    EXPECT_EQ(Report(), Counts(1, 0));
    const Scan scan = ScanFile(db.path);
    EXPECT_FALSE(scan.damaged);
    ASSERT_EQ(scan.records.size(), 3u);
    EXPECT_EQ(Text(scan.records[2], kFieldLastName), "Clark");
    EXPECT_EQ(Text(scan.records[2], kFieldStreet), "3 Pine");
    EXPECT_EQ(Text(scan.records[2], kFieldDeliveryPoint), "");
    EXPECT_EQ(Text(scan.records[1], kFieldStreet), "2 Oak St");
    db.Open();
    EXPECT_FALSE(db.engine.IsDamaged());
    EXPECT_EQ(db.Walk(), (Strings{"Adams", "Brown", "Clark"}));
}

// A record image starts with the same byte 0xFC, so a search for that byte alone would cut these
// names apart. The literals are split after some escapes because a following letter such as "e" or
// "b" would be read as another hex digit.
TEST_F(RecoveryTest, ALetterWithTheStartByteDoesNotSplitItsRecord)
{
    // 0xFC is "u" with diaeresis.
    const std::vector<Fields> people{{"M\xFCller", "J\xFCrgen", "Hauptstra\xDF" "e 1", "M\xFCnchen"},
                                     {"Gr\xFCn", "\xFC", "\xFC\xFC\xFC", "K\xFCste"},
                                     {"Schmidt", "Uwe", "Am \xFC" "ber 3", "Essen"}};
    const std::vector<int32> offsets = Make(people);
    const Bytes before = db.Bytes();
    EXPECT_EQ(Recover(), 0);
    EXPECT_EQ(Report(), Counts(0, 0));
    // Recovering a sound file changes nothing: the same bytes, with each record at the offset it
    // was added at.
    EXPECT_EQ(db.Bytes(), before);
    const Scan scan = ScanFile(db.path);
    ASSERT_EQ(scan.records.size(), 3u);
    EXPECT_EQ(scan.offsets, offsets);
    for (size_t i = 0; i < people.size(); ++i) {
        EXPECT_EQ(Text(scan.records[i], kFieldLastName), people[i].last);
        EXPECT_EQ(Text(scan.records[i], kFieldCity), people[i].city);
    }
}

// Four kinds of damage in one file: junk between records, a length that is too large, stray bytes
// behind a record and a fragment at the end. Two whole records must come out of it, one of them
// counted as damaged.
TEST_F(RecoveryTest, DamagedHeadsAndJunkAreTrimmedOrLost)
{
    Make({{"Adams", "Anna"}, {"Brown", "Bert"}});
    // Each record takes 37 + 5 + 4 + 2 = 48 bytes, so Brown starts at 48, and at 48 + 6 once the
    // junk is in. Its length bytes begin 8 bytes into the image, with fields numbered from 1.
    // Claiming 40 characters instead of 5 makes the record 35 bytes longer, which the 40 added
    // bytes behind it cover.
    Bytes bytes = db.Bytes();
    Bytes junk{'j', 'u', 'n', 'k', 0xFC, 'x'}; // a start byte that starts nothing
    bytes.insert(bytes.begin() + kFirstRecordOffset + 48, junk.begin(), junk.end());
    // Brown's LastName claims 40 characters, more than its field holds: capped, the rest in place.
    bytes[size_t(kFirstRecordOffset + 48 + 6 + 8 + kFieldLastName - 1)] = 40;
    // Bytes after Brown, so that its span holds all the head claims.
    bytes.insert(bytes.begin() + kFirstRecordOffset + 48 + 6 + 48, 40, 'q');
    // A head fragment too short to be a record.
    const Bytes fragment{0xFC, 0x40, 0x00, 0x1C, 1, 2, 3};
    bytes.insert(bytes.end(), fragment.begin(), fragment.end());
    Write(bytes);
    EXPECT_EQ(Recover(), 0);
    EXPECT_EQ(Report(), Counts(1, 1));
    const Scan scan = ScanFile(db.path);
    EXPECT_FALSE(scan.damaged);
    ASSERT_EQ(scan.records.size(), 2u);
    EXPECT_EQ(Text(scan.records[0], kFieldLastName), "Adams");
    EXPECT_EQ(Text(scan.records[0], kFieldFirstName), "Anna");
    // The claimed 40 is cut to the 30 characters LastName can hold; the text still starts with the
    // real name.
    EXPECT_EQ(Text(scan.records[1], kFieldLastName).size(), 30u);
    EXPECT_EQ(Text(scan.records[1], kFieldLastName).substr(0, 5), "Brown");
}

TEST_F(RecoveryTest, AFileOfOnlyTheHeadStaysEightThousandBytes)
{
    Make({});
    EXPECT_EQ(db.FileSize(), kFirstRecordOffset);
    // Set up after Make, so that only the window shown by the recovery is recorded.
    ScopedDbUiRecorder ui;
    EXPECT_EQ(Recover(), 0);
    EXPECT_EQ(Report(), Counts(0, 0));
    EXPECT_EQ(db.FileSize(), kFirstRecordOffset);
    ASSERT_EQ(ui.recorder.windows.size(), 1u);
    EXPECT_EQ(ui.recorder.windows[0].text, "Fixing...");
    EXPECT_EQ(ui.recorder.windows[0].databaseName, "addr");
}

TEST_F(RecoveryTest, AFailedWriteLeavesTheFileAsItWas)
{
    Make({{"Adams", "Anna"}, {"Brown", "Bert"}});
    Bytes bytes = db.Bytes();
    // The cut gives recovery something to repair, so that it has a reason to write and can fail at
    // it.
    bytes.resize(bytes.size() - 3);
    Write(bytes);
    {
        WriteFailures failures([](int32, int32) { return true; });
        EXPECT_EQ(Recover(), 1);
    }
    EXPECT_EQ(Report(), "I/O Erorr [39]");
    // The damaged file is left exactly as it was found, so another attempt can still recover
    // everything its bytes hold.
    EXPECT_EQ(db.Bytes(), bytes);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(db.path + ".new")));
    // A missing file is told apart from a failed write by its return value.
    PathSpec missing = db.spec;
    std::strcpy(missing.name, "missing");
    EXPECT_EQ(RecoverDatabase(&missing, kFirstRecordOffset, 0), plat::kErrFileNotFound);
}

} // namespace
