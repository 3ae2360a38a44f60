/*
 * Tests the process-wide list of open databases and the label text that is read through it.
 * FakeDocument plays the open document: it hands back a given engine and path and logs sort
 * requests. Tests register a document, select it by its position among the open ones, and then ask
 * for the current name, index, record or field text. The list, the current pointer, the print
 * flags and the return-address texts are shared state, so the fixture resets them around each
 * test.
 */
#include "database/OpenDatabaseList.h"

#include "database/CurrentRecordValues.h"
#include "database/DatabaseEngine.h"
#include "database/DbDocumentLink.h"
#include "database/ReturnAddress.h"
#include "platform/Alerts.h"
#include "tests/database/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The engine pointer is borrowed and may be null, which makes a document without a usable
// database. The shown count and sort result are public so that a test can change the answers
// between calls.
class FakeDocument : public DbDocumentLink {
public:
    explicit FakeDocument(DatabaseEngine* engine = nullptr, std::string path = "/data/addr.dbl")
        : engine_(engine), path_(std::move(path))
    {
    }
    DatabaseEngine* Engine() override { return engine_; }
    std::string PathName() const override { return path_; }
    int32 ShownRecordCount() override { return shown; }
    // Logs the arguments before giving the preset result, so a test can also prove that no request
    // was made.
    int32 Sort(int32 kind, int32 value) override
    {
        sorts.push_back({kind, value});
        return sortResult;
    }
    int32 FindFieldAtEntryPosition(int32) override { return 0; }

    int32 shown = 0;
    int32 sortResult = 0;
    std::vector<std::pair<int32, int32>> sorts;

private:
    DatabaseEngine* engine_;
    std::string path_;
};

// Every test starts and ends with no database open and no printing flag set.
class OpenDatabaseListTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Replaces the list whole instead of unregistering documents: by TearDown the documents,
    // locals of the test body, are already destroyed and their pointers must not be followed.
    static void Reset()
    {
        OpenDatabaseList = OpenDatabaseSlots{};
        CurrentDatabase = nullptr;
        PrintWithoutDatabase = UseReturnAddress = PrintingBulkMailLabels = false;
        for (int32 id = 1; id <= kDbFieldCount; ++id) {
            std::string empty;
            GetOrSetReturnAddressText(id, true, empty);
        }
    }
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
};

// Slots count from 0 and stay fixed while a document is open; positions count from 1 over the used
// slots, so they shift as others come and go.
TEST_F(OpenDatabaseListTest, TwentySlotsThatKeepTheirPlaces)
{
    DatabaseEngine engine;
    std::vector<std::unique_ptr<FakeDocument>> documents;
    for (int32 i = 0; i < 21; ++i) {
        documents.push_back(std::make_unique<FakeDocument>(&engine, "/data/db" + std::to_string(i) + ".dbl"));
        EXPECT_EQ(RegisterOpenDatabase(documents.back().get()), i < 20 ? i : -1);
    }
    EXPECT_EQ(CountOpenDatabases(), 20);
    // Freeing slots 3 to 19 and then slot 1 leaves a hole, which makes position and slot number
    // differ.
    for (int32 i = 3; i < 20; ++i) UnregisterOpenDatabase(documents[size_t(i)].get());
    EXPECT_TRUE(UnregisterOpenDatabase(documents[1].get()));
    EXPECT_FALSE(UnregisterOpenDatabase(documents[1].get()));
    // Slots 0 and 2 are used: the second open database is the one in slot 2.
    EXPECT_TRUE(SelectOpenDatabase(2));
    EXPECT_EQ(GetCurrentDatabase(), documents[2].get());
    EXPECT_EQ(GetCurrentDatabaseIndex(), 2);
    // With two documents open, positions 3 and 0 are out of range, and a failed selection leaves
    // the current document as it was.
    EXPECT_FALSE(SelectOpenDatabase(3));
    EXPECT_FALSE(SelectOpenDatabase(0));
    EXPECT_EQ(GetCurrentDatabase(), documents[2].get());
    std::string name;
    EXPECT_EQ(GetOpenDatabaseFileName(2, name), 0);
    EXPECT_EQ(name, "db2.dbl");
    EXPECT_EQ(GetCurrentDatabaseFileName(name), 0);
    EXPECT_EQ(name, "db2.dbl");
    // The string still holds db2.dbl here, so the failing call must also clear it.
    EXPECT_EQ(GetOpenDatabaseFileName(3, name), 1);
    EXPECT_EQ(name, "");
    EXPECT_EQ(GetOpenDatabaseFileName(0, name), 1);
    // A new database takes the first free slot.
    EXPECT_EQ(RegisterOpenDatabase(documents[20].get()), 1);
    // Document 20 went into slot 1, ahead of the current document in slot 2, so the current
    // position rises from 2 to 3 without a new selection.
    EXPECT_EQ(GetCurrentDatabaseIndex(), 3);

    // Removing the current document leaves none current, although two others are still open.
    EXPECT_TRUE(UnregisterOpenDatabase(documents[2].get()));
    EXPECT_EQ(GetCurrentDatabase(), nullptr);
    EXPECT_EQ(GetCurrentDatabaseIndex(), 0);
    EXPECT_EQ(GetCurrentDatabaseFileName(name), 1);
    EXPECT_TRUE(AnyDatabaseOpen());
    UnregisterOpenDatabase(documents[0].get());
    UnregisterOpenDatabase(documents[20].get());
    EXPECT_FALSE(AnyDatabaseOpen());

    // A document that was made current without a slot stops being current when it goes.
    CurrentDatabase = documents[5].get();
    // Document 5 gave up its slot earlier, so the result is false, yet the current pointer has to
    // be cleared or it would outlive the document.
    EXPECT_FALSE(UnregisterOpenDatabase(documents[5].get()));
    EXPECT_EQ(GetCurrentDatabase(), nullptr);
}

// The flag masks the selection without dropping it: once it is cleared, the same database answers
// again with no new selection.
TEST_F(OpenDatabaseListTest, PrintingWithoutADatabaseHidesTheCurrentOne)
{
    dbtest::TestDatabase db;
    db.Create();
    db.Add("Ames");
    db.Add("Bell");
    FakeDocument document(&db.engine);
    // The record count comes from the document's shown count, not from the number of records in
    // the engine.
    document.shown = 2;
    RegisterOpenDatabase(&document);
    ASSERT_TRUE(SelectOpenDatabase(1));
    EXPECT_EQ(GetCurrentDatabaseEngine(), &db.engine);
    EXPECT_EQ(GetCurrentRecordCount(), 2);
    EXPECT_EQ(GetCurrentDatabaseIndex(), 1);

    PrintWithoutDatabase = true;
    EXPECT_EQ(GetCurrentDatabase(), nullptr);
    EXPECT_EQ(GetCurrentDatabaseEngine(), nullptr);
    EXPECT_EQ(GetCurrentRecordCount(), 0);
    EXPECT_EQ(GetCurrentDatabaseIndex(), 0);
    EXPECT_FALSE(GotoCurrentDatabaseRecord(0));
    // A sheet of the active label still shows the current record.
    std::string text;
    GetCurrentFieldText(kFieldLastName, text);
    EXPECT_EQ(text, "Bell");
    PrintWithoutDatabase = false;

    // Records are reached by their place in the record list as it is shown.
    EXPECT_TRUE(GotoCurrentDatabaseRecord(0));
    GetCurrentFieldText(kFieldLastName, text);
    EXPECT_EQ(text, "Ames");
    // Positions are zero-based, so two shown records allow 0 and 1. With one shown, 1 is refused
    // too, although the engine still holds both records.
    EXPECT_FALSE(GotoCurrentDatabaseRecord(2));
    document.shown = 1;
    EXPECT_FALSE(GotoCurrentDatabaseRecord(1));
    EXPECT_FALSE(GotoCurrentDatabaseRecord(-1));

    // A document without an engine can be registered and selected, but it gives index 0 and
    // refuses moves.
    FakeDocument without(nullptr);
    RegisterOpenDatabase(&without);
    ASSERT_TRUE(SelectOpenDatabase(2));
    EXPECT_EQ(GetCurrentDatabaseIndex(), 0); // no engine
    EXPECT_FALSE(GotoCurrentDatabaseRecord(0));
}

// The result is 0 when printing may go on. Without the bulk mail flag no database is needed; with
// it, the result follows the document's sort.
TEST_F(OpenDatabaseListTest, BulkMailPrintingAsksTheCurrentDatabaseToSort)
{
    DatabaseEngine engine;
    FakeDocument document(&engine);
    EXPECT_EQ(PrepareBulkMailPrint(), 0);
    PrintingBulkMailLabels = true;
    EXPECT_EQ(PrepareBulkMailPrint(), 1); // no database
    RegisterOpenDatabase(&document);
    SelectOpenDatabase(1);
    document.sortResult = 0;
    EXPECT_EQ(PrepareBulkMailPrint(), 0);
    document.sortResult = 1;
    EXPECT_EQ(PrepareBulkMailPrint(), 1);
    EXPECT_EQ(document.sorts, (std::vector<std::pair<int32, int32>>{{2, 0}, {2, 0}}));
    PrintWithoutDatabase = true;
    EXPECT_EQ(PrepareBulkMailPrint(), 1);
    // The sort result is still 1, so the return value alone proves little; the unchanged count
    // shows that the hidden document was not asked.
    EXPECT_EQ(document.sorts.size(), 2u);
}

TEST_F(OpenDatabaseListTest, LabelsShowTheRecordAsLastSavedOrTheReturnAddress)
{
    dbtest::TestDatabase db;
    db.Create();
    // Leaves the existing record first, so that the save below adds a new one.
    db.engine.ForgetCurrentRecord();
    DbRecordBuffer& r = db.engine.Current();
    // The three trailing blanks are deliberate: reading as text trims them, reading into a handle
    // keeps them.
    r.SetFieldText(kFieldLastName, "Ames   ");
    r.SetFieldText(kFieldDate, "20240315");
    // The delivery point is worked out from the street: PO BOX 45 gives 45, and 7 Elm in the
    // return address gives 07.
    r.SetFieldText(kFieldStreet, "PO BOX 45");
    r.SetFieldText(kFieldZipCode, "12345-6789");
    ASSERT_TRUE(r.SetFieldValue(kFieldNotes, "call first", DbRecordBuffer::kValueText, kMemoKindText, 0));
    ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
    // An edit not yet saved is not what labels print.
    r.SetFieldText(kFieldLastName, "Edited");

    std::string text;
    GetOrSetReturnAddressText(kFieldLastName, true, text = "Sender");
    GetOrSetReturnAddressText(kFieldStreet, true, text = "7 Elm");
    GetOrSetReturnAddressText(kFieldZipCode, true, text = "54321");

    // Without a database: the return address.
    GetCurrentFieldText(kFieldLastName, text);
    EXPECT_EQ(text, "Sender");
    GetCurrentFieldText(kFieldDeliveryPoint, text);
    EXPECT_EQ(text, "07");
    GetDeliveryPointText(nullptr, text);
    EXPECT_EQ(text, "07");
    GetPostalCodeDigits(nullptr, text);
    // A five-digit code stays as it is, while the record's nine digits are followed by its
    // delivery point: 123456789 and 45 make 12345678945.
    EXPECT_EQ(text, "54321");

    FakeDocument document(&db.engine);
    RegisterOpenDatabase(&document);
    SelectOpenDatabase(1);
    struct Case {
        int32 field;
        const char* text;
    };
    const Case cases[] = {{kFieldLastName, "Ames"},
                          {kFieldDate, "03/15/2024"},
                          {kFieldDeliveryPoint, "45"},
                          {kFieldPostalDigits, "12345678945"},
                          {kFieldFirstName, ""}};
    for (const Case& k : cases) {
        GetCurrentFieldText(k.field, text);
        EXPECT_EQ(text, k.text) << k.field;
        MemoryHandle h = NewCurrentFieldTextHandle(k.field);
        if (*k.text == 0) {
            EXPECT_EQ(h, nullptr);
        } else {
            ASSERT_TRUE(h) << k.field;
            // The handle has the value as stored, its trailing blanks too.
            const std::string value(reinterpret_cast<char*>(HandleBytes(h)), size_t(GetHandleSize(h)));
            EXPECT_EQ(value, k.field == kFieldLastName ? "Ames   " : k.text);
        }
        // The handles are new and belong to the caller. This also runs for the null handle of the
        // empty first name.
        DisposeHandle(&h);
    }
    MemoryHandle notes = NewCurrentFieldTextHandle(kFieldNotes);
    ASSERT_TRUE(notes);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HandleBytes(notes)), size_t(GetHandleSize(notes))), "call first");
    DisposeHandle(&notes);
    GetDeliveryPointText(&db.engine, text);
    EXPECT_EQ(text, "45");
    EXPECT_TRUE(GetRecordFieldText(&db.engine, kFieldLastName, true, text));
    // Field id 29 is refused despite the engine, and a null engine is refused with no fallback to
    // the return address.
    EXPECT_FALSE(GetRecordFieldText(&db.engine, 29, false, text));
    EXPECT_FALSE(GetRecordFieldText(nullptr, kFieldLastName, false, text));

    // While return-address labels print, every field comes from the return address.
    UseReturnAddress = true;
    GetCurrentFieldText(kFieldLastName, text);
    EXPECT_EQ(text, "Sender");
    MemoryHandle h = NewCurrentFieldTextHandle(kFieldLastName);
    ASSERT_TRUE(h);
    DisposeHandle(&h);
    // Reset cleared the return address and this test set no first name.
    EXPECT_EQ(NewCurrentFieldTextHandle(kFieldFirstName), nullptr); // an empty text
    UseReturnAddress = false;

    // A record added and never edited gives nothing.
    db.engine.ForgetCurrentRecord();
    ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
    ASSERT_TRUE(db.engine.Original().HasFlag(kRecordBlank));
    EXPECT_EQ(NewCurrentFieldTextHandle(kFieldDeliveryPoint), nullptr);
    EXPECT_EQ(NewCurrentFieldTextHandle(kFieldPostalDigits), nullptr);
    // With true a blank record is refused and the text emptied; with false the delivery point is
    // still worked out, and the empty street gives 99.
    EXPECT_FALSE(GetRecordFieldText(&db.engine, kFieldDeliveryPoint, true, text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(GetRecordFieldText(&db.engine, kFieldDeliveryPoint, false, text));
    EXPECT_EQ(text, "99");
}

} // namespace
