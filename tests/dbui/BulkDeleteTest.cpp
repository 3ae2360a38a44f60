/*
 * Runs the commands that delete duplicates and delete all records on a small database and checks
 * which records are left. Each test adds records, sets a filter or sort, rebuilds the list and
 * queues the answer to the confirmation before it routes the command, which asks during the call.
 * The results are then read back through the list and the engine. For random data the expected
 * result comes from LiteralWalkKeeps, a plain model of the deletion that works on a copy of the
 * list made by ListRecords.
 */
#include "database/RecordFileIo.h"
#include "platform/SlotText.h"
#include "platform/WinErrors.h"
#include "tests/dbui/SearchTestKit.h"

#include <algorithm>
#include <random>
#include <set>

namespace {

using namespace dbuitest;

class BulkDeleteTest : public DbDocTest {
protected:
    std::unique_ptr<CDBDocument> Db()
    {
        // May return null: GoogleTest allows ASSERT only in functions returning void, so each test
        // checks the document itself.
        auto doc = NewDatabase("d.dbl");
        if (doc) doc->RefreshRecordList(2);
        return doc;
    }
    // Has to be called before the command, since the question is answered while RouteCommand runs.
    void Confirm() { alerts.recorder.Answer(plat::kAnswerOk); }
    // The records of the list, each as "LastName/FirstName/Date".
    static std::multiset<std::string> Shown(CDBDocument& doc)
    {
        // A multiset ignores the order of the list but keeps repeats, so a duplicate that was not
        // deleted shows up as a second equal entry.
        std::multiset<std::string> out;
        const auto last = ListField(doc, kFieldLastName);
        const auto first = ListField(doc, kFieldFirstName);
        const auto date = ListField(doc, kFieldDate);
        for (size_t i = 0; i < last.size(); ++i) out.insert(last[i] + "/" + first[i] + "/" + date[i]);
        return out;
    }
};

TEST_F(BulkDeleteTest, EqualRecordsKeepTheFirstAndOnlyTheTextFieldsCount)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    // The returned offset identifies this record in the file; it is compared below with the offset
    // of the survivor.
    const int32 first = AddFields(*doc, {{kFieldLastName, "Lee"}, {kFieldFirstName, "Al"}});
    AddFields(*doc, {{kFieldLastName, "Lee"}, {kFieldFirstName, "Al"}}, 0x3); // categories differ
    AddFields(*doc, {{kFieldLastName, "Lee"}, {kFieldFirstName, "Al"}, {kFieldDate, "20240101"}}); // Date differs
    AddFields(*doc, {{kFieldLastName, "Lee"}, {kFieldFirstName, "Al "}}); // one more blank: differs
    // Notes and Image do not count either.
    {
        DatabaseEngine& e = *doc->Engine();
        // Clears the current record first, so that the save adds a new record; the ASSERT on
        // kSaveAdded confirms it.
        e.ForgetCurrentRecord();
        e.Current().SetFieldText(kFieldLastName, "Lee");
        e.Current().SetFieldText(kFieldFirstName, "Al");
        const char notes[] = "a note";
        // The seven bytes include the closing zero. The handle still belongs to the test after
        // WriteMemo and is disposed of here.
        MemoryHandle h = NewHandleFromBytes(notes, sizeof notes);
        ASSERT_TRUE(e.Current().WriteMemo(kFieldNotes, h, kMemoKindText, 0));
        DisposeHandle(&h);
        ASSERT_EQ(e.SaveCurrentRecord(true, true), kSaveAdded);
    }
    AddFields(*doc, {{kFieldLastName, "Moe"}, {kFieldFirstName, "Al"}});
    // The command works on the list, so the list must be rebuilt to take in the records just
    // added.
    doc->RefreshRecordList(2);
    Confirm();
    doc->RouteCommand(kCmdDeleteDuplicates);
    // front() is the first alert shown, the question; find returning 0 means that the text begins
    // with these words.
    EXPECT_EQ(alerts.recorder.shown.front().text.find("Delete All Duplicate Records ?"), 0u);
    EXPECT_EQ(Shown(*doc), (std::multiset<std::string>{"Lee/Al/", "Lee/Al/20240101", "Lee/Al /", "Moe/Al/"}));
    // The first in list order stayed.
    doc->Engine()->GotoRecord(0, false, true);
    EXPECT_EQ(doc->Engine()->CurrentOffset(), first);

    // Cancel deletes nothing.
    AddFields(*doc, {{kFieldLastName, "Moe"}, {kFieldFirstName, "Al"}});
    doc->RefreshRecordList(2);
    alerts.recorder.Answer(plat::kAnswerCancel);
    doc->RouteCommand(kCmdDeleteDuplicates);
    // Four records were left by the first run, and the second Moe makes five; after Cancel all
    // five are still there.
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 5);
}

TEST_F(BulkDeleteTest, AFindAllLimitsTheDeletionAndTheSortIsKept)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    for (int i = 0; i < 2; ++i) {
        AddFields(*doc, {{kFieldLastName, "Ray"}, {kFieldCity, "Oslo"}});
        AddFields(*doc, {{kFieldLastName, "Ray"}, {kFieldCity, "Rome"}});
    }
    plat::SetSlotText(doc->Header().findAllTexts[kFieldCity - 1], kDbFindTextSize, "Rome");
    doc->AddActiveSearch(kSearchFindAll);
    const int32 sort[5] = {kFieldCity, kFieldFirstName, -1, 0, 1};
    // The document header and the engine each hold a copy of the sort, so both are set before the
    // list is rebuilt.
    std::copy(sort, sort + 5, doc->Header().sortSpec);
    doc->Engine()->SetSortOrder(sort);
    doc->RefreshRecordList(2);
    Confirm();
    doc->RouteCommand(kCmdDeleteDuplicates);
    // The deletion needs the list by LastName to bring equal names together, so it has to put back
    // the user's sort in both copies afterwards.
    EXPECT_TRUE(SameSortSpec(doc->Header().sortSpec, sort));
    int32 engineSpec[5];
    doc->Engine()->GetSortOrder(engineSpec);
    EXPECT_TRUE(SameSortSpec(engineSpec, sort));
    // Two of the four records passed the filter and one of them was deleted.
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 1);
    doc->RouteCommand(kCmdShowAllRecords);
    // The two Oslo records are duplicates as well but were outside the filter, so both remain.
    // Rome before Oslo also shows that the list is again sorted by city, in descending order.
    EXPECT_EQ(ListField(*doc, kFieldCity), (std::vector<std::string>{"Rome", "Oslo", "Oslo"}));
}

// The deletion as a walk over the list one reference at a time: every record is compared with
// the later records up to the first of another LastName.
std::set<int32> LiteralWalkKeeps(const std::vector<std::pair<int32, std::vector<std::string>>>& list)
{
    const size_t n = list.size();
    std::vector<bool> deleted(n, false);
    // List positions count from 1 and the vector from 0.
    const size_t lastName = size_t(GetFieldListPosition(kFieldLastName, 1) - 1);
    size_t i = 0;
    // ref is the index of the record being compared with the later ones, or -1 while the next one
    // is still to be chosen.
    long ref = -1;
    for (;;) {
        // At the end of the list the record after ref becomes the next candidate; the walk ends
        // when there is no reference either. Each new reference lies behind the last, so the loop
        // cannot run forever.
        if (i >= n) {
            if (ref < 0) break;
            i = size_t(ref) + 1;
            ref = -1;
            continue;
        }
        // A deleted record is neither compared again nor used as a reference.
        if (deleted[i]) {
            ++i;
            continue;
        }
        if (ref < 0) {
            ref = long(i++);
            continue;
        }
        // Names compare exactly, letter case included, and the first different one ends the scan.
        // In the list smith, Smith, smith the two equal records are therefore both kept, because
        // Smith stands between them.
        if (list[i].second[lastName] != list[size_t(ref)].second[lastName]) {
            i = size_t(ref) + 1;
            ref = -1;
            continue;
        }
        // The later record of an equal pair goes, so the first in list order stays.
        if (list[i].second == list[size_t(ref)].second) deleted[i] = true;
        ++i;
    }
    std::set<int32> keep;
    for (size_t k = 0; k < n; ++k)
        if (!deleted[k]) keep.insert(list[k].first);
    return keep;
}

// Gives each record of the list as its file offset and its list fields. The offset does not change
// when other records are deleted, so it can be compared before and after the command.
std::vector<std::pair<int32, std::vector<std::string>>> ListRecords(CDBDocument& doc)
{
    std::vector<std::pair<int32, std::vector<std::string>>> out;
    DatabaseEngine& e = *doc.Engine();
    for (int32 i = 0; i < e.GetRecordCount(); ++i) {
        if (!e.GotoRecord(i, false, false)) break;
        std::vector<std::string> fields;
        for (int32 p = 1; p <= CountFieldsInList(1); ++p) {
            std::string t;
            e.Current().GetFieldText(GetFieldIdInList(p, 1), t);
            fields.push_back(t);
        }
        out.emplace_back(e.CurrentOffset(), fields);
    }
    return out;
}

TEST_F(BulkDeleteTest, TheResultEqualsTheWalkOneReferenceAtATime)
{
    // Fixed seeds make a failure repeatable, and SCOPED_TRACE adds the seed to its message.
    for (const unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto doc = NewDatabase("r" + std::to_string(seed) + ".dbl");
        ASSERT_TRUE(doc);
        const char* names[] = {"smith", "Smith", "SMITH", "", "Jones", "jones"};
        const char* texts[] = {"", "a", "b"};
        // The lists allow 6 * 3 * 2 * 2 = 72 different records, so among 80 there must be repeats.
        // The category bits are random too, but do not count in the comparison.
        for (int i = 0; i < 80; ++i) {
            AddFields(*doc, {{kFieldLastName, names[rng() % 6]},
                             {kFieldFirstName, texts[rng() % 3]},
                             {kFieldCity, texts[rng() % 2]},
                             {kFieldDate, rng() % 4 == 0 ? "20240101" : ""}},
                      rng() % 4);
        }
        // Listed as the command walks them: by LastName.
        const int32 byName[5] = {kFieldLastName, -1, -1, 0, 0};
        std::copy(byName, byName + 5, doc->Header().sortSpec);
        doc->Engine()->SetSortOrder(byName);
        doc->RefreshRecordList(2);
        const auto list = ListRecords(*doc);
        // Names differing only in letter case are interleaved in the list.
        int changes = 0;
        for (size_t k = 1; k < list.size(); ++k) changes += list[k].second[3] != list[k - 1].second[3];
        // If each of the six spellings stood in one block, there would be at most five changes.
        // More than six means that some spelling comes back after another, which is the case where
        // the walk stops early.
        ASSERT_GT(changes, 6);
        const std::set<int32> expected = LiteralWalkKeeps(list);
        // Makes sure that there is something to delete; otherwise a command that did nothing would
        // pass.
        ASSERT_LT(expected.size(), list.size());

        Confirm();
        doc->RouteCommand(kCmdDeleteDuplicates);
        std::set<int32> kept;
        for (const auto& r : ListRecords(*doc)) kept.insert(r.first);
        EXPECT_EQ(kept, expected);
    }
}

TEST_F(BulkDeleteTest, DeleteAllWithAFilterDeletesTheListAndShowAllShowsTheRest)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    AddFields(*doc, {{kFieldLastName, "Ann"}}, 0x1);
    AddFields(*doc, {{kFieldLastName, "Bea"}}, 0x2);
    AddFields(*doc, {{kFieldLastName, "Cy"}}, 0x1);
    // Entry 0 stands for all categories and entry 1 for the first one, whose bit is 0x1. With this
    // view Ann and Cy are listed and Bea is not.
    doc->Header().categoryView[0] = 0;
    doc->Header().categoryView[1] = 1;
    const int32 sort[5] = {kFieldCity, -1, -1, 0, 0};
    std::copy(sort, sort + 5, doc->Header().sortSpec);
    doc->Engine()->SetSortOrder(sort);
    doc->RefreshRecordList(2);
    ASSERT_EQ(doc->Engine()->GetRecordCount(), 2);
    Confirm();
    doc->RouteCommand(kCmdDeleteAllRecords);
    EXPECT_TRUE(SameSortSpec(doc->Header().sortSpec, sort));
    EXPECT_EQ(alerts.recorder.shown.front().text.find("Delete All Records ?"), 0u);
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 0);
    // -1 means that no record is current, as the list is empty.
    EXPECT_EQ(doc->Engine()->CurrentOffset(), -1);
    EXPECT_FALSE(doc->IsRecordChanged());
    // The category view still hides Bea, so it is opened again before the list is rebuilt.
    doc->Header().categoryView[0] = 1;
    doc->RouteCommand(kCmdShowAllRecords);
    EXPECT_EQ(ListField(*doc, kFieldLastName), (std::vector<std::string>{"Bea"}));
    EXPECT_EQ(doc->Engine()->GetDeletedCount(), 2);
}

TEST_F(BulkDeleteTest, AFailedWriteStopsTheWalkAndIsReported)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    for (int i = 0; i < 3; ++i) AddFields(*doc, {{kFieldLastName, "Same"}});
    doc->RefreshRecordList(2);
    // Put in place only after the records are added, since adding them needs working writes.
    const RecordWriteFunction previous = SetRecordWriteFunction(
        [](FileHandle, int32, const void*, int32) -> int32 { return plat::kErrWriteFault; });
    Confirm();
    doc->RouteCommand(kCmdDeleteDuplicates);
    // Restored before the checks, because a failing ASSERT leaves the test at once and the failing
    // writer would stay on for the tests that follow.
    SetRecordWriteFunction(previous);
    // The first deletion failed: the error was shown once, nothing was deleted, the list rebuilt.
    ASSERT_EQ(alerts.recorder.shown.size(), 2u);
    // Entry 0 is the confirmation. Two of the three equal records were due for deletion, so a
    // single error shows that the walk stopped at the first failure.
    EXPECT_EQ(alerts.recorder.shown[1].icon, plat::AlertIcon::Error);
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 3);
}

} // namespace
