// Every writer of a stored file under the fault sweep (tests/common/FileFaultSweep.h): whichever
// of its reads, writes, syncs and renames fails, the stored file is whole, old or new, and the
// failure is reported. Each writer's count of operations is printed with its name.
#include "database/DatabaseEngine.h"
#include "dbui/DatabasePreferences.h"
#include "document/FUndef.h"
#include "document/FontArray.h"
#include "document/Frames.h"
#include "document/LabelCatalogue.h"
#include "document/LabelPrefs.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"
#include "platform/PrinterSetup.h"
#include "platform/ProgramFolder.h"
#include "support/MemoryHandle.h"
#include "support/TFileMng.h"
#include "tests/common/FileFaultSweep.h"
#include "tests/common/TestUtil.h"
#include "tests/database/EngineTestUtil.h"
#include "text/SpellDict.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string FileText(const QString& path)
{
    const std::vector<unsigned char> bytes = pmltest::ReadAll(path);
    return QFile::exists(path) ? "[" + std::string(bytes.begin(), bytes.end()) + "]" : "(no file)";
}

std::string FileText(const std::string& path) { return FileText(QString::fromStdString(path)); }

QString ProgramFile(const char* name) { return plat::ProgramFolder() + QString::fromLatin1(name); }

// The files in a folder, hidden ones too: what a writer left beside its file.
std::string FolderNames(const pmltest::TempDir& dir)
{
    return QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(',')).toStdString();
}

PathSpec SpecOf(const std::string& path)
{
    PathSpec spec;
    EXPECT_EQ(MakePathSpec(path.c_str(), &spec), 0);
    return spec;
}

// What a new opening of a copy of the database's files finds: each last name with its Notes, and
// with `deleted` how many deleted images the record file still holds.
std::string ReopenedRecords(const dbtest::TestDatabase& db, bool deleted = false)
{
    dbtest::TestDatabase copy("copy");
    db.CopyFilesTo(copy);
    copy.OpenFromFile();
    std::string out;
    copy.ForEachIndexed([&out](DbRecordBuffer& r) {
        std::string last;
        r.GetFieldText(kFieldLastName, last);
        out += last + "=" + r.GetFieldValueBytes(kFieldNotes, false, nullptr, nullptr) + ";";
    });
    return deleted ? out + " deleted " + std::to_string(copy.engine.GetDeletedCount()) : out;
}

// ---------------------------------------------------------------- the writers

// A label document saved over its own file after a frame was added.
struct LabelFileWriter {
    pmltest::TempDir dir;
    std::string path = dir.FileStd("sweep.lbl");
    std::unique_ptr<CLabelsDoc> doc;

    void Prepare()
    {
        doc.reset();
        QFile::remove(QString::fromStdString(path));
        doc = std::make_unique<CLabelsDoc>();
        doc->autoDelete = false;
        ASSERT_TRUE(doc->OnNewDocument());
        doc->InitialUpdate();
        ASSERT_TRUE(doc->OnSaveDocument(path));
        doc->SetPathName(path, false);
        CFUndef* frame = doc->CreateFrame(kFrameKindUndef);
        ASSERT_NE(frame, nullptr);
        FrameGeometry& g = frame->Attributes().geometry;
        g.x = doc->Settings().cellRect[0].left + 5;
        g.y = doc->Settings().cellRect[0].top + 5;
        g.width = 20;
        g.height = 15;
        frame->Recompute(true);
    }
    bool Write() { return doc->OnSaveDocument(path); }
    // The file as a copy of it opens: its size, pages and frames. The bytes alone would not
    // do: each frame's entry carries its swap state (in the swap file, or kept in memory after a
    // swap write failed), which the file keeps and an opening sets anew.
    std::string Stored() const
    {
        if (!QFile::exists(QString::fromStdString(path))) return "(no file)";
        const std::vector<unsigned char> bytes = pmltest::ReadAll(QString::fromStdString(path));
        const std::string copy = dir.FileStd("copy.lbl");
        EXPECT_TRUE(pmltest::WriteAll(QString::fromStdString(copy), bytes));
        std::string out = std::to_string(bytes.size()) + " bytes: ";
        {
            CLabelsDoc opened;
            opened.autoDelete = false;
            if (!opened.OnOpenDocument(copy)) return out + "(does not open)";
            out += std::to_string(opened.GetPageCount()) + " pages, " +
                   std::to_string(opened.Frames() ? opened.Frames()->Count() : -1) + " frames";
        }
        QFile::remove(QString::fromStdString(copy));
        return out;
    }
};

// The label-type catalogue saved after a label type was added.
struct CatalogueWriter {
    pmltest::TempDir dir;
    std::string path = dir.FileStd("PMLabels.dat");
    std::unique_ptr<CDBLabel2> store;

    void Prepare()
    {
        store.reset();
        QFile::remove(QString::fromStdString(path));
        // A small catalogue of its own: the built-in one made on a first start, cut to two types.
        const PathSpec spec = SpecOf(path);
        store = std::make_unique<CDBLabel2>();
        ASSERT_EQ(store->CreateFile(&spec), 0);
        ASSERT_EQ(store->WriteBuiltIn(), 0);
        ASSERT_EQ(store->Load(), 0);
        while (store->Count() > 2) ASSERT_EQ(store->RemoveEqual(store->At(store->Count() - 1)), 0);
        ASSERT_EQ(store->Save(), 0);
        TLabel_2 label = *store->At(0);
        SetLabelText(label.itemNumber, kLabelItemNumberSize, "99999");
        ASSERT_EQ(store->Add(label), 0);
    }
    bool Write() { return store->Save() == 0; }
    std::string Stored() const { return FileText(path); }
};

// The database preferences written with another export separator.
struct DatabasePreferencesWriter {
    void Prepare()
    {
        QFile::remove(ProgramFile("PMLDBPref"));
        InitHeader(DatabasePreferences(), true);
        DatabasePreferences().exportDelimiter = 1;
        ASSERT_EQ(SaveDatabasePreferences(), 0);
        DatabasePreferences().exportDelimiter = 2;
    }
    bool Write() { return SaveDatabasePreferences() == 0; }
    std::string Stored() const { return FileText(ProgramFile("PMLDBPref")) + FileText(ProgramFile("PMLDBPref.new")); }
};

// The label defaults saved with another autosave time, beside stored Quick Address defaults.
struct LabelDefaultsWriter {
    void Prepare()
    {
        QFile::remove(ProgramFile("PMLLBPref"));
        ASSERT_EQ(EnsureLabelDefaultsFile(), 0);
        QuickAddressDefaults q;
        InitQuickAddressDefaults(&q);
        q.values[22] = 7;
        ASSERT_EQ(SaveQuickAddressDefaults(q), 0);
    }
    bool Write()
    {
        LabelDefaults d;
        InitLabelDefaults(&d);
        d.autosaveMinutes = 9;
        return SaveLabelDefaults(d) == 0;
    }
    std::string Stored() const { return FileText(ProgramFile("PMLLBPref")); }
};

// A picture put into a swap file that already holds one.
struct SwapFileWriter {
    pmltest::TempDir dir;
    std::unique_ptr<CTFileMng> swap;
    int32 oldOffset = -1, newOffset = -1;
    const std::string oldBytes = std::string(300, 'o'), newBytes = std::string(500, 'n');

    void Prepare()
    {
        swap = std::make_unique<CTFileMng>();
        PathSpec folder = SpecOf(dir.PathStd() + "/");
        ASSERT_EQ(swap->CreateSwapFile(&folder), 0);
        oldOffset = Put(oldBytes);
        ASSERT_EQ(oldOffset, 0);
        newOffset = -1;
    }
    int32 Put(const std::string& bytes)
    {
        MemoryHandle h = NewHandleFromBytes(bytes.data(), bytes.size());
        int32 size = 0;
        const int32 offset = swap->WriteHandle(h, &size);
        DisposeHandle(&h);
        return offset;
    }
    bool Write() { return (newOffset = Put(newBytes)) >= 0; }
    std::string Stored()
    {
        return Read(oldOffset, int32(oldBytes.size())) + "|" + (newOffset < 0 ? "" : Read(newOffset, int32(newBytes.size())));
    }
    std::string Read(int32 offset, int32 n)
    {
        std::string bytes(size_t(n), '\0');
        return swap->ReadAt(offset, n, bytes.data()) == 0 ? bytes : "(unreadable)";
    }
};

// A record with Notes added to a database of two.
struct DatabaseWriter {
    std::unique_ptr<dbtest::TestDatabase> db;

    void Prepare()
    {
        db.reset();
        db = std::make_unique<dbtest::TestDatabase>();
        db->Create();
        for (const char* last : {"Ames", "Bell"}) ASSERT_EQ(Add(last), kSaveAdded);
    }
    int32 Add(const char* last)
    {
        db->engine.ForgetCurrentRecord();
        db->Set(dbtest::Fields{last});
        // The Notes go to the memo file at once; a record whose Notes were refused is not saved.
        const std::string notes(200, last[0]);
        if (!db->engine.Current().SetFieldValue(kFieldNotes, notes.data(), int32(notes.size()), kMemoKindText, 0))
            return kSaveFailed;
        return db->engine.SaveCurrentRecord(true, true);
    }
    bool Write() { return Add("Cole") == kSaveAdded; }
    std::string Stored() const { return ReopenedRecords(*db); }
};

// The user dictionary written back at the end of a Spelling command that added a word.
struct UserDictionaryWriter {
    pmltest::TempDir dir;
    std::string path = dir.FileStd("user.dic");

    void Prepare()
    {
        SpellDict::Close(true);
        ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), std::vector<unsigned char>(3124, 0)));
        SpellDict::SetRememberedFile(SpecOf(path));
        ASSERT_TRUE(SpellDict::Open(true, false));
        ASSERT_EQ(SpellDict::AddUserWord("Pellmora"), 0);
    }
    // Closing writes the dictionary back and reports a failure with an alert.
    bool Write()
    {
        SpellDict::Close(false);
        return true;
    }
    // The file, and nothing else left in its folder.
    std::string Stored() const { return FileText(path) + FolderNames(dir); }
};

// A page printed to a PDF file that is already there.
struct PdfFileWriter {
    pmltest::TempDir dir;
    std::string path = dir.FileStd("labels.pdf");

    void Prepare() { ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), {'o', 'l', 'd'})); }
    bool Write()
    {
        plat::PrinterSetup setup;
        setup.pageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
        setup.outputFile = path;
        plat::Dc dc(plat::CreatePrintDevice(setup));
        if (dc.StartDoc("Sweep") <= 0) return false;
        if (dc.StartPage() <= 0) return false;
        dc.Rectangle(100, 100, 1200, 600);
        if (dc.EndPage() <= 0) return false;
        return dc.EndDoc() > 0;
    }
    // The old bytes, or a PDF that ends where a PDF ends; and nothing else left in the folder.
    std::string Stored() const
    {
        const std::vector<unsigned char> bytes = pmltest::ReadAll(QString::fromStdString(path));
        const std::string text(bytes.begin(), bytes.end());
        const bool pdf = text.rfind("%PDF-", 0) == 0;
        const bool ends = text.size() >= 16 && text.find("%%EOF", text.size() - 16) != std::string::npos;
        const std::string state = text == "old" ? "old"
                                  : pdf && ends ? "a whole PDF"
                                                : "(" + std::to_string(text.size()) + " bytes)";
        return state + " " + FolderNames(dir);
    }
};

// A database with a hundred records deleted, compacted as it closes.
struct CompactionWriter {
    std::unique_ptr<dbtest::TestDatabase> db;

    void Prepare()
    {
        db.reset();
        db = std::make_unique<dbtest::TestDatabase>();
        db->Create();
        for (int32 i = 0; i < 110; ++i) ASSERT_NE(db->Add(("Name" + std::to_string(1000 + i)).c_str()), -1);
        for (int32 i = 0; i < 100; ++i) {
            ASSERT_TRUE(db->engine.GotoRecord(0, true, true));
            ASSERT_EQ(db->engine.DeleteCurrentRecord(true), 1);
        }
        db->engine.ForgetCurrentRecord();
        db->Set(dbtest::Fields{"Memo"});
        const std::string notes = "the notes of the memo";
        ASSERT_TRUE(
            db->engine.Current().SetFieldValue(kFieldNotes, notes.data(), int32(notes.size()), kMemoKindText, 0));
        ASSERT_EQ(db->engine.SaveCurrentRecord(true, true), kSaveAdded);
        db->engine.SyncHeader(false, db->header);
        ASSERT_EQ(WriteHeader(db->engine.RecordFile(), db->header, true), kFirstRecordOffset);
    }
    // Closing compacts and reports a failure with an alert.
    bool Write()
    {
        db->engine.Close(true, false);
        return true;
    }
    // With the deleted images the record file still holds.
    std::string Stored() const { return ReopenedRecords(*db, true); }
};

template <typename Writer>
pmltest::FaultSweepWriter Sweep(const char* name, Writer& w)
{
    return {name, [&w] { w.Prepare(); }, [&w] { return w.Write(); }, [&w] { return w.Stored(); }};
}

struct StoredFileFaults : ::testing::TestWithParam<int> {
    static void SetUpTestSuite() { EnumerateInstalledFonts(); }
    void TearDown() override
    {
        for (const char* name : {"PMLDBPref", "PMLDBPref.new", "PMLLBPref"}) QFile::remove(ProgramFile(name));
        SpellDict::Close(true);
        SpellDict::ForgetFile();
    }

    LabelFileWriter labelFile;
    CatalogueWriter catalogue;
    DatabasePreferencesWriter databasePreferences;
    LabelDefaultsWriter labelDefaults;
    SwapFileWriter swapFile;
    DatabaseWriter database;
    UserDictionaryWriter userDictionary;
    PdfFileWriter pdfFile;
    CompactionWriter compaction;
};

// The table of writers, one test each.
const struct {
    const char* name;
    pmltest::FaultSweepWriter (*writer)(StoredFileFaults&);
} kWriters[] = {
    {"LabelFile", [](StoredFileFaults& t) { return Sweep("label file", t.labelFile); }},
    {"LabelCatalogue", [](StoredFileFaults& t) { return Sweep("label catalogue", t.catalogue); }},
    {"DatabasePreferences", [](StoredFileFaults& t) { return Sweep("database preferences", t.databasePreferences); }},
    {"LabelDefaults", [](StoredFileFaults& t) { return Sweep("label defaults", t.labelDefaults); }},
    {"SwapFile", [](StoredFileFaults& t) { return Sweep("swap file", t.swapFile); }},
    {"DatabaseRecord", [](StoredFileFaults& t) { return Sweep("database record", t.database); }},
    {"UserDictionary", [](StoredFileFaults& t) { return Sweep("user dictionary", t.userDictionary); }},
    {"PdfFile", [](StoredFileFaults& t) { return Sweep("PDF file", t.pdfFile); }},
    {"Compaction", [](StoredFileFaults& t) { return Sweep("compaction at close", t.compaction); }},
};

} // namespace

TEST_P(StoredFileFaults, EveryFailingOperationLeavesAWholeFileAndIsReported)
{
    const pmltest::FaultSweepWriter writer = kWriters[GetParam()].writer(*this);
    const int32 count = pmltest::SweepFileFaults(writer);
    std::printf("%s: %d file operations\n", writer.name, count);
}

INSTANTIATE_TEST_SUITE_P(Writers, StoredFileFaults, ::testing::Range(0, int(std::size(kWriters))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kWriters[info.param].name);
                         });
