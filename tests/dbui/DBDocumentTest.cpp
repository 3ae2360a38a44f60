/*
 * Drives database documents through creation, opening, closing, Save As and the commands that
 * change settings, and checks the results both in the live objects and in the bytes on disk. Most
 * tests build a database in the fixture's folder, let the document go so that its close writes the
 * header and removes the index file, then read the file or open it again. The file picker and the
 * alert recorder belong to the fixture: an answer is queued before the call that asks for it, and
 * the recorder is cleared before the next group of alerts is compared.
 */
#include "database/DbHeaderFile.h"
#include "database/OpenDatabaseList.h"
#include "dbui/DlgFindOne.h"
#include "dbui/DlgQuery.h"
#include "dbui/DlgSelCategories.h"
#include "dbui/DlgSortCriteria.h"
#include "dbui/DlgUserCategories.h"
#include "dbui/DlgUserFields.h"
#include "controls/FilteredEdit.h"
#include "controls/FormDocumentLink.h"
#include "dbui/ListBrowser.h"
#include "platform/ByteCodec.h"
#include "platform/WinErrors.h"
#include "tests/dbui/DbUiTestUtil.h"
#include "tests/dbui/SearchTestKit.h"

#include <unistd.h>

#include <cstring>

namespace {

using dbuitest::DbDocTest;
using Bytes = std::vector<unsigned char>;

// Stores the most significant byte first, whatever the byte order of the machine: 17 at offset 8
// becomes 0, 0, 0, 17. The four bytes must already exist, because the vector's index operator
// checks nothing and the vector is not enlarged.
void PutBigEndian(Bytes& bytes, size_t offset, uint32 value)
{
    for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8(value >> (24 - 8 * i));
}

// The counterpart of PutBigEndian: each step moves the earlier bytes up by eight bits, so 0, 0, 1,
// 2 gives 258. The same precondition holds, offset + 4 must not pass the end.
uint32 GetBigEndian(const Bytes& bytes, size_t offset)
{
    uint32 v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | bytes[offset + size_t(i)];
    return v;
}

// Keeps the order in which the boxes were shown and gives one entry per box, even for an empty
// text, so comparing the whole vector also checks how many there were. Blanks inside a text stay,
// which is why expected texts below have two blanks before a line break.
std::vector<std::string> AlertTexts(const plat::RecordingAlertService& r)
{
    std::vector<std::string> out;
    // Boxes join their parts with blanks; the trailing ones of empty parts do not matter.
    for (const auto& a : r.shown) {
        std::string t = a.text;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        out.push_back(t);
    }
    return out;
}

TEST_F(DbDocTest, NewDatabaseMakesTheThreeFilesWithTheHeaderAndThePreferences)
{
    // Preferences with a sort order of their own, loaded from the file.
    ASSERT_NE(LoadDatabasePreferences(), 0); // missing: written with the defaults
    // These two values differ from what a new header would otherwise hold. They are saved and the
    // copy in memory is forgotten, so finding them in the new database shows that its creation
    // read the preferences file.
    DatabasePreferences().sortSpec[0] = kFieldCity;
    DatabasePreferences().verificationMode = 1;
    ASSERT_EQ(SaveDatabasePreferences(), 0);
    ForgetDatabasePreferences();

    auto doc = NewDatabase("x.dbl");
    ASSERT_TRUE(doc);
    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(picker.requests[0].title, "Create New Database As:");
    EXPECT_EQ(picker.requests[0].filter, "Database (*.dbl)|*.dbl|All Files (*.*)|*.*||");
    EXPECT_EQ(picker.requests[0].defaultExtension, "dbl");
    EXPECT_FALSE(picker.requests[0].open);

    const Bytes bytes = FileBytes("x.dbl");
    // 8000 bytes are the encoded header of 6232 and 1768 bytes of filling, which the loop below
    // checks one by one.
    ASSERT_EQ(bytes.size(), 8000u);
    DbFileHeader expected{};
    InitHeader(expected, true);
    ApplyPreferences(expected);
    uint8 file[6232];
    EncodeDbFileHeader(expected, file);
    EXPECT_EQ(std::memcmp(bytes.data(), file, sizeof file), 0);
    // ASSERT ends the test at the first wrong byte instead of reporting up to 1768 of them.
    for (size_t i = 6232; i < 8000; ++i) ASSERT_EQ(bytes[i], 0x40) << i;
    // Reads the first sort key straight from its place in the file. The comparison above uses the
    // program's own encoder for the expected bytes, so it could not notice a key encoded at
    // another offset.
    EXPECT_EQ(GetBigEndian(bytes, 588), uint32(kFieldCity));
    EXPECT_EQ(doc->Header().verificationMode, 1);
    EXPECT_EQ(doc->AddressFormat(), 1) << "field frames print an international ZipCode as it stands";
    EXPECT_TRUE(Exists("x.mbl"));
    EXPECT_TRUE(Exists("x.ibl"));
    EXPECT_EQ(doc->PendingFirstDisplay(), 1);
    EXPECT_EQ(CountOpenDatabases(), 1);
    EXPECT_TRUE(alerts.recorder.shown.empty());

    // Letting the document go closes the database. The index file lives only while the database is
    // open, and the list of open databases must be empty again.
    doc.reset();
    EXPECT_FALSE(Exists("x.ibl"));
    EXPECT_FALSE(AnyDatabaseOpen());
}

TEST_F(DbDocTest, NewDatabaseCancelledMakesNothing)
{
    // No path stands for a cancelled picker. The document is made by hand here so that the result
    // of OnNewDocument itself can be checked.
    picker.Answer(std::nullopt);
    CDBDocument doc;
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_FALSE(AnyDatabaseOpen());
}

// Makes one sound database, derives altered copies from it, and opens each under a table of
// expected outcomes: the answers to give, whether it opens, and the alerts in order.
TEST_F(DbDocTest, OpeningTable)
{
    // The names are given out of order, so reading Adams before Baker later shows that the list is
    // sorted by the index and not by the order of entry.
    MakeDatabase("x.dbl", {"Baker", "Adams"});
    const Bytes good = FileBytes("x.dbl");
    // Every variant starts from a fresh copy of the good bytes, so alterations do not add up. The
    // memo file is copied beside it under the same stem, which leaves the altered record file as
    // the one difference.
    auto variant = [&](const std::string& name, auto edit) {
        Bytes b = good;
        edit(b);
        ASSERT_TRUE(pmltest::WriteAll(dir.File(QString::fromStdString(name + ".dbl")), b));
        QFile::copy(dir.File("x.mbl"), dir.File(QString::fromStdString(name + ".mbl")));
    };
    variant("sig", [](Bytes& b) { b[12] = 'X'; });
    // The version number is at offset 8. The variants show 16 refused as old, 17 opened after its
    // settings are initialised again, and 19 refused as too new.
    variant("v16", [](Bytes& b) { PutBigEndian(b, 8, 16); });
    variant("v19", [](Bytes& b) { PutBigEndian(b, 8, 19); });
    variant("v17", [](Bytes& b) {
        PutBigEndian(b, 8, 17);
        PutBigEndian(b, 588, kFieldCity); // a setting the re-initialisation forgets
    });
    variant("damaged", [](Bytes& b) { PutBigEndian(b, 0, 1); });
    // One byte less than the 8000 that even an empty database has, so the first block is
    // incomplete.
    variant("short", [](Bytes& b) { b.resize(7999); });

    struct Case {
        const char* name;
        std::vector<int> answers;
        bool opens;
        std::vector<std::string> alerts;
    };
    // Naming the memo file opens the database it belongs to, but the ending is compared with its
    // case, so x.MBL is not found. Where a file is refused for its content, the particular reason
    // comes first and the general box with its code second.
    const std::vector<Case> cases = {
        {"x.mbl", {}, true, {}},
        {"x.MBL", {}, false, {"Erorr Open Database. [2]  \nThe file was not found."}},
        {"short.dbl", {}, false, {"Erorr Open Database."}},
        {"sig.dbl", {}, false, {"This File is not DataBase file.", "Erorr Open Database. [1]"}},
        {"v16.dbl", {}, false, {"DataBase version is old.", "Erorr Open Database. [1]"}},
        {"v19.dbl", {}, false, {"DataBase version is too new.", "Erorr Open Database. [1]"}},
        {"v17.dbl", {}, true, {}},
        {"damaged.dbl",
         {plat::kAnswerCancel},
         false,
         {"Database is damaged. Recover Database ?", "Erorr Open Database. [1]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.recorder.Clear();
        for (int a : c.answers) alerts.recorder.Answer(a);
        auto doc = Open(c.name);
        EXPECT_EQ(doc != nullptr, c.opens);
        EXPECT_EQ(AlertTexts(alerts.recorder), c.alerts);
        if (doc) {
            std::vector<std::string> names = LastNames(*doc);
            EXPECT_EQ(names, (std::vector<std::string>{"Adams", "Baker"}));
            // For v17 this shows that the city key put at offset 588 gave way to the default sort
            // by last name.
            EXPECT_EQ(doc->Header().sortSpec[0], kFieldLastName);
        }
        // Although the memo file was named, the document carries the path of the record file.
        if (std::string(c.name) == "x.mbl" && doc) {
            EXPECT_EQ(doc->PathName().substr(doc->PathName().size() - 6), "/x.dbl");
        }
        // A refused opening must leave no index behind. The check applies only without a document,
        // since an open database rightly has its index file.
        EXPECT_FALSE(Exists(std::string(c.name).substr(0, std::string(c.name).find('.')) + ".ibl") && !doc);
    }

    // Damaged with OK: recovered, records kept.
    alerts.recorder.Clear();
    alerts.recorder.Answer(plat::kAnswerOk);
    auto doc = Open("damaged.dbl");
    ASSERT_TRUE(doc);
    EXPECT_EQ(LastNames(*doc), (std::vector<std::string>{"Adams", "Baker"}));
    EXPECT_EQ(doc->Header().damaged, 0);
}

TEST_F(DbDocTest, ReadOnlyFolderIsRefused)
{
    // Permission bits do not hold back the superuser, so the refusal could not be provoked.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser may write anywhere";
    MakeDatabase("x.dbl", {"Adams"});
    QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(Open("x.dbl"));
    // The folder becomes writable again before the alerts are compared. The check above is an
    // EXPECT, so this line is reached even when that one fails.
    QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(AlertTexts(alerts.recorder), (std::vector<std::string>{"Drive is locked."}));
}

TEST_F(DbDocTest, ClosingWritesTheCountersAndTheRememberedRecordAndRemovesTheIndex)
{
    MakeDatabase("x.dbl", {"Cole", "Adams", "Baker"});
    {
        auto doc = Open("x.dbl");
        ASSERT_TRUE(doc);
        EXPECT_TRUE(Exists("x.ibl"));
        // Record numbers count from 0 in sorted order, so 2 is the third record, Cole. The close
        // writes that number at offset 36, and the next opening makes the record current again.
        ASSERT_TRUE(doc->Engine()->GotoRecord(2, false, true));
    }
    EXPECT_FALSE(Exists("x.ibl"));
    const Bytes b = FileBytes("x.dbl");
    EXPECT_EQ(GetBigEndian(b, 20), 3u); // record images
    EXPECT_EQ(GetBigEndian(b, 24), 3u); // records
    EXPECT_EQ(GetBigEndian(b, 36), 2u); // remembered record
    auto doc = Open("x.dbl");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 2);
}

// Builds a file that is due for compacting, makes the next opening fail at the index, and checks
// by the file's size that the failed opening did not compact on its way out.
TEST_F(DbDocTest, FailedOpeningNeitherCompactsNorKeepsAnIndex)
{
    // Enough deleted records that a normal close would compact.
    {
        auto doc = NewDatabase("x.dbl");
        ASSERT_TRUE(doc);
        for (int i = 0; i < 110; ++i) AddRecord(*doc, "N" + std::to_string(1000 + i));
        for (int i = 0; i < 105; ++i) {
            ASSERT_TRUE(doc->Engine()->GotoRecord(0, true, true));
            ASSERT_EQ(doc->Engine()->DeleteCurrentRecord(true), 1);
        }
        // A record count of 0 keeps this close from seeing how many deleted records there are.
        // Otherwise it would compact now and leave nothing for the failed opening to show.
        doc->Engine()->SetRecordsInFile(0); // this close must not compact either
    }
    const size_t size = FileBytes("x.dbl").size();
    // The index cannot be made: a folder stands where it goes.
    ASSERT_TRUE(QDir(dir.Path()).mkdir("x.ibl"));
    EXPECT_FALSE(Open("x.dbl"));
    // The engine's own box, then the document's.
    ASSERT_FALSE(alerts.recorder.shown.empty());
    EXPECT_EQ(AlertTexts(alerts.recorder).back(), "Erorr Create/Open Database Index file.");
    EXPECT_EQ(FileBytes("x.dbl").size(), size);
}

TEST_F(DbDocTest, SaveAsKeepsARecordSavedJustBefore)
{
    MakeDatabase("x.dbl", {"Adams", "Baker"});
    auto doc = Open("x.dbl");
    ASSERT_TRUE(doc);
    // An edit that keeps the key waits in the cache; a new record goes through.
    // (A longer text moves the record and is written at once; a shorter one then fits.)
    for (const char* city : {"Leeds", "York"}) {
        ASSERT_TRUE(doc->Engine()->GotoRecord(0, false, true));
        doc->Engine()->Current().SetFieldText(kFieldCity, city);
        ASSERT_GE(doc->Engine()->SaveCurrentRecord(true, true), 0);
    }
    AddRecord(*doc, "Clark");

    picker.Answer(Path("y.dbl"));
    doc->OnFileSaveAs();
    EXPECT_TRUE(alerts.recorder.shown.empty()) << alerts.recorder.Last().text;
    ASSERT_EQ(picker.requests.back().title, "Save Database As:");
    EXPECT_EQ(picker.requests.back().filter, "Database (*.dbl)|*.dbl||");
    EXPECT_EQ(picker.requests.back().fileName, "x.dbl");
    EXPECT_EQ(doc->PathName(), Path("y.dbl"));
    EXPECT_TRUE(Exists("y.ibl"));
    EXPECT_FALSE(Exists("x.ibl"));
    // The user continues with the copy: an edit now goes there, not into the old file.
    AddRecord(*doc, "Dunn");
    // The copy is closed first, so the opening below reads what really reached the disk.
    doc.reset();

    auto copy = Open("y.dbl");
    ASSERT_TRUE(copy);
    EXPECT_EQ(LastNames(*copy), (std::vector<std::string>{"Adams", "Baker", "Clark", "Dunn"}));
    ASSERT_TRUE(copy->Engine()->GotoRecord(0, false, true));
    std::string city;
    copy->Engine()->Current().GetFieldText(kFieldCity, city);
    // York and not Leeds shows that the edit waiting in the cache was carried into the copy.
    EXPECT_EQ(city, "York");
    copy.reset();
    auto old = Open("x.dbl");
    ASSERT_TRUE(old);
    // Clark was added before Save As and is in both files; Dunn was added after it and is only in
    // the copy.
    EXPECT_EQ(LastNames(*old), (std::vector<std::string>{"Adams", "Baker", "Clark"}));
}

TEST_F(DbDocTest, SaveAsOntoAnOpenDatabaseIsRefusedAndChangesNothing)
{
    MakeDatabase("x.dbl", {"Adams"});
    MakeDatabase("z.dbl", {"Zane", "Young"});
    auto doc = Open("x.dbl");
    auto other = Open("z.dbl");
    ASSERT_TRUE(doc && other);
    // Both snapshots are taken while the other database is open, so the later comparison covers
    // just what the refused commands might have done to it.
    const Bytes otherRecords = FileBytes("z.dbl");
    const Bytes otherMemo = FileBytes("z.mbl");
    // The document's own file and another open database's file are refused alike, with the same
    // alert, and the document stays on its path with its index.
    for (const char* target : {"x.dbl", "z.dbl"}) {
        SCOPED_TRACE(target);
        alerts.recorder.Clear();
        picker.Answer(Path(target));
        doc->OnFileSaveAs();
        EXPECT_EQ(
            AlertTexts(alerts.recorder),
            (std::vector<std::string>{"Error coping DataBase file. [32]  \nThe file is in use by this program."}));
        EXPECT_EQ(doc->PathName(), Path("x.dbl"));
        EXPECT_TRUE(Exists("x.dbl") && Exists("x.mbl") && Exists("x.ibl"));
        EXPECT_EQ(LastNames(*doc), (std::vector<std::string>{"Adams"}));
    }
    EXPECT_EQ(FileBytes("z.dbl"), otherRecords);
    EXPECT_EQ(FileBytes("z.mbl"), otherMemo);
    EXPECT_EQ(LastNames(*other), (std::vector<std::string>{"Young", "Zane"}));

    // Only the memo file is another database's: the record file this command made goes again.
    alerts.recorder.Clear();
    {
        MakeDatabase("w.dbl", {});
        auto w = Open("w.dbl");
        ASSERT_TRUE(w);
        // On POSIX systems removing an open file takes away its name while the open file lives on.
        // The name w.dbl is thus free to be created, and the command fails only at the locked memo
        // file.
        QFile::remove(dir.File("w.dbl")); // w.mbl stays open and locked
        picker.Answer(Path("w.dbl"));
        doc->OnFileSaveAs();
        EXPECT_EQ(
            AlertTexts(alerts.recorder),
            (std::vector<std::string>{"Error coping DataBase file. [32]  \nThe file is in use by this program."}));
        EXPECT_FALSE(Exists("w.dbl"));
        EXPECT_TRUE(Exists("w.mbl"));
        EXPECT_EQ(doc->PathName(), Path("x.dbl"));
        EXPECT_EQ(LastNames(*doc), (std::vector<std::string>{"Adams"}));
    }
}

TEST_F(DbDocTest, SaveIsNeverEnabledAndNeverWrites)
{
    auto doc = NewDatabase("x.dbl");
    ASSERT_TRUE(doc);
    // Gives false even for the document's own path. The engine puts records into the file as they
    // are stored, so the document never counts as modified here.
    EXPECT_FALSE(doc->OnSaveDocument(Path("x.dbl")));
    EXPECT_FALSE(doc->IsModified());
}

// The settings of a header: everything after the counters and the remembered record at its start,
// which the file takes from the engine whenever the header is written.
constexpr size_t kSettingsOffset = 40;

// Compares the raw memory from byte 40 to the end. The last field left out is the remembered
// record, four bytes at offset 36. Both headers must be fully initialised, as any unused bytes
// would count too.
bool SameSettings(const DbFileHeader& a, const DbFileHeader& b)
{
    return std::memcmp(reinterpret_cast<const char*>(&a) + kSettingsOffset, reinterpret_cast<const char*>(&b) + kSettingsOffset,
                       sizeof a - kSettingsOffset) == 0;
}

TEST_F(DbDocTest, ACommandThatChangesASettingWritesTheHeaderBeforeItReturns)
{
    using namespace dbuitest;
    ScriptedDialogs dialogs;
    auto doc = NewDatabase("h.dbl");
    ASSERT_TRUE(doc);
    AddFields(*doc, {{kFieldLastName, "Ames"}, {kFieldCity, "Springfield"}}, 0x2);
    // Wraps the steps that fill in a dialog into an answer that then closes it with OK, so each
    // case below lists only its own input.
    const auto ok = [](std::function<void(QDialog&)> steps) {
        return [steps](QDialog& d) {
            steps(d);
            return FwDialog::IdOk;
        };
    };
    struct Case {
        const char* what;
        uint32 command;
        FwScriptedModalRunner::DialogAnswer answer; // none: the command has no dialog
    };
    const Case cases[] = {
        {"category names", kCmdUserCategories, ok([](QDialog& d) { SetEdit(d, CDlgUserCategories::IdFirstName + 2, "Family"); })},
        {"user field names", kCmdUserFields, ok([](QDialog& d) { SetEdit(d, CDlgUserFields::IdFirstName, "Birthday"); })},
        {"Data Entry Options", kCmdDataEntryOptions, ok([](QDialog& d) {
             if (auto* city = dynamic_cast<CFilteredEdit*>(FwFindControl(&d, 1050))) city->SetTexts("Salem", nullptr, false, false);
         })},
        {"the sort order", kCmdSort, ok([](QDialog& d) { SetCombo(d, CDlgSortCriteria::IdFirst, GetFieldListPosition(kFieldCity, 2)); })},
        {"the category view", kCmdSelectCategories, ok([](QDialog& d) {
             Ctl<QCheckBox>(d, CDlgSelCategories::IdViewAll)->setChecked(false);
             Ctl<QCheckBox>(d, dbdlg::kFirstCategoryBox + 1)->setChecked(true);
         })},
        {"Find All", kCmdFindAll, ok([](QDialog& d) { SetEdit(d, CDlgFindOne::EditIdOf(kFieldCity), "Spr"); })},
        {"Query", kCmdQuery, ok([](QDialog& d) { SetEdit(d, CDlgQuery::IdValue, "A"); })},
        {"Show All Records", kCmdShowAllRecords, nullptr},
        {"the browse field", kCmdBrowseFieldFirst + 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy and not a reference, because the command changes the header in place.
        const DbFileHeader before = doc->Header();
        if (c.answer) dialogs.Answer(c.answer);
        EXPECT_TRUE(doc->RouteCommand(c.command));
        // Without this check a command that did nothing would pass, since file and header agreed
        // before it as well.
        EXPECT_FALSE(SameSettings(doc->Header(), before)) << "the command changed no setting";
        // The file, read as the next opening reads it, holds the settings now.
        DbFileHeader file{};
        const Bytes bytes = FileBytes("h.dbl");
        // The decoder gets a bare pointer, so the length has to be checked before it reads.
        ASSERT_GE(bytes.size(), size_t(kDbHeaderSize));
        DecodeDbFileHeader(bytes.data(), file);
        EXPECT_TRUE(SameSettings(file, doc->Header()));
        // SameSettings leaves the counters out, so the number of records is compared with the
        // engine's separately.
        EXPECT_EQ(file.recordsInFile, doc->Engine()->GetRecordsInFile());
    }
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(DbDocTest, ItsFormsEditsHearItsVerificationModeAndTellItOfEveryChange)
{
    auto doc = NewDatabase("x.dbl");
    ASSERT_TRUE(doc);
    // Calls go through the interface the edits know, not through the document's own class.
    FormDocumentLink& link = *doc;
    EXPECT_TRUE(link.IsDisplayReady());
    for (const int32 mode : {1, 0}) {
        doc->Header().verificationMode = mode;
        EXPECT_EQ(link.VerificationMode(), mode);
    }
    doc->SetRecordChanged(false);
    link.FieldEdited(1004);
    EXPECT_TRUE(doc->IsRecordChanged());
}

// Entry positions count from 1 and the result is a position in the field list. Positions 0 and 5
// have no field in a new database and give 0.
TEST_F(DbDocTest, FindFieldAtEntryPositionFollowsTheFastFillPriority)
{
    auto doc = NewDatabase("x.dbl");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->FindFieldAtEntryPosition(1), GetFieldListPosition(kFieldLastName, 1));
    EXPECT_EQ(doc->FindFieldAtEntryPosition(2), GetFieldListPosition(kFieldFirstName, 1));
    EXPECT_EQ(doc->FindFieldAtEntryPosition(4), GetFieldListPosition(kFieldCompany, 1));
    EXPECT_EQ(doc->FindFieldAtEntryPosition(5), 0);
    EXPECT_EQ(doc->FindFieldAtEntryPosition(0), 0);
}

} // namespace
