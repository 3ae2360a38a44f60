#pragma once
// A database in a temporary folder, opened and reopened the way the database document does it.
#include "tests/common/TestUtil.h"
#include "database/DatabaseEngine.h"
#include "database/DbHeaderFile.h"
#include "database/RecordFileIo.h"
#include "platform/Alerts.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <string>
#include <vector>

namespace dbtest {

struct Fields {
    std::string last = {};
    std::string first = {};
    std::string street = {};
    std::string city = {};
    std::string zip = {};
    std::string state = {};
    uint32 categories = 0;
    std::string phone = {};
};

// The last box's text without the blanks the alert layer puts after its parts.
inline std::string LastBox(const plat::RecordingAlertService& alerts)
{
    if (alerts.shown.empty()) return "(no box)";
    std::string text = alerts.Last().text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class TestDatabase {
public:
    explicit TestDatabase(const std::string& name = "addr")
    {
        path = dir.FileStd(name + ".dbl");
        EXPECT_EQ(MakePathSpec(path.c_str(), &spec), 0);
    }
    ~TestDatabase()
    {
        if (engine.IsOpen()) engine.Close(true, false);
    }

    // Creates the three files and writes a new header, as the document does.
    void Create()
    {
        ASSERT_EQ(engine.Create(&spec), 0);
        InitHeader(header, true);
        ASSERT_EQ(WriteHeader(engine.RecordFile(), header, true), kFirstRecordOffset);
        engine.SetFirstRecordOffset(kFirstRecordOffset);
        engine.SetSortOrder(header.sortSpec);
    }
    // Stores the counters in the header and closes (compacting when due).
    void Close()
    {
        engine.SyncHeader(false, header);
        ASSERT_EQ(WriteHeader(engine.RecordFile(), header, true), kFirstRecordOffset);
        engine.Close(true, false);
    }
    // Opens again with a new index built from the record file (blank records purged), with the
    // header as the file holds it.
    void Open()
    {
        ASSERT_EQ(engine.Open(&spec, kDefaultAccessValue, kIndexLeaveAlone), 0);
        ASSERT_EQ(ReadHeader(engine.RecordFile(), header, false, false), kFirstRecordOffset);
        engine.SetFirstRecordOffset(kFirstRecordOffset);
        engine.SyncHeader(true, header);
        ASSERT_EQ(engine.CreateIndexFile(&spec), 0);
        engine.SetSortOrder(header.sortSpec);
        engine.SetMarkBlankRecordsDeleted(true);
        engine.RebuildIndex(header.categoryView, &header);
        engine.SetMarkBlankRecordsDeleted(false);
    }
    void Reopen()
    {
        Close();
        Open();
    }
    // Opens as the document does after the program ended without closing.
    void OpenFromFile() { Open(); }
    // The files as they stand (what a killed process leaves) copied into another database's
    // place, which is then opened from them.
    void CopyFilesTo(TestDatabase& other) const
    {
        // With the files a compaction keeps beside them while it replaces the two.
        for (const char* extension : {".dbl", ".mbl", ".dbl.new", ".mbl.new", ".mbl.old"}) {
            const QString from = QString::fromStdString(path.substr(0, path.size() - 4) + extension);
            const QString to = QString::fromStdString(other.path.substr(0, other.path.size() - 4) + extension);
            QFile::remove(to);
            if (QFile::exists(from)) {
                ASSERT_TRUE(pmltest::WriteAll(to, pmltest::ReadAll(from)));
            }
        }
    }

    // A new record made current and saved: its offset, or -1.
    int32 Add(const Fields& f)
    {
        engine.ForgetCurrentRecord();
        Set(f);
        return engine.SaveCurrentRecord(true, true) == kSaveAdded ? engine.CurrentOffset() : -1;
    }
    int32 Add(const char* last) { return Add(Fields{last, "", "", "", ""}); }
    // A record appended the way an import does it (no number, not kept): its offset, or -1.
    int32 Append(const Fields& f)
    {
        engine.Current().Clear();
        Set(f);
        engine.Current().SetFlag(kRecordBlank, false);
        return engine.AddRecord(false, false);
    }
    void Set(const Fields& f)
    {
        DbRecordBuffer& r = engine.Current();
        if (!f.last.empty()) r.SetFieldText(kFieldLastName, f.last);
        if (!f.first.empty()) r.SetFieldText(kFieldFirstName, f.first);
        if (!f.street.empty()) r.SetFieldText(kFieldStreet, f.street);
        if (!f.city.empty()) r.SetFieldText(kFieldCity, f.city);
        if (!f.zip.empty()) r.SetFieldText(kFieldZipCode, f.zip);
        if (!f.state.empty()) r.SetFieldText(kFieldState, f.state);
        if (!f.phone.empty()) r.SetFieldText(kFieldPhone1, f.phone);
        if (f.categories != 0) r.SetCategoryBits(f.categories);
    }

    // A field of every record in index order, read through the index alone.
    std::vector<std::string> Walk(int32 field = kFieldLastName)
    {
        std::vector<std::string> out;
        DbRecordBuffer r;
        DbIndexKey k;
        engine.Index().First();
        while (engine.Index().Next(&k) == 1) {
            engine.ReadRecordAt(k.recordOffset, r);
            std::string text;
            r.GetFieldText(field, text);
            out.push_back(text);
        }
        return out;
    }
    // Every record of the index in index order, read apart from the engine's buffers with the
    // database's memo file, handed to the function.
    void ForEachIndexed(const std::function<void(DbRecordBuffer&)>& visit)
    {
        DbRecordBuffer r;
        r.SetMemoFile(&engine.Memo());
        DbIndexKey k;
        engine.Index().First();
        while (engine.Index().Next(&k) == 1) {
            engine.ReadRecordAt(k.recordOffset, r);
            visit(r);
        }
    }
    std::string CurrentText(int32 field = kFieldLastName) const
    {
        std::string text;
        engine.Current().GetFieldText(field, text);
        return text;
    }
    std::vector<unsigned char> Bytes() const { return pmltest::ReadAll(QString::fromStdString(path)); }
    int32 FileSize() const { return int32(Bytes().size()); }

    pmltest::TempDir dir;
    std::string path;
    PathSpec spec{};
    DatabaseEngine engine;
    DbFileHeader header{};
};

// Makes record-file writes fail while it lives: every write for which the test answers true.
class WriteFailures {
public:
    explicit WriteFailures(std::function<bool(int32 offset, int32 size)> fail)
        : previous_(SetRecordWriteFunction([fail, this](FileHandle file, int32 offset, const void* data, int32 size) {
              ++writes;
              if (fail(offset, size)) return int32(plat::kErrHandleDiskFull);
              return WriteFileAt(file, offset, data, size);
          }))
    {
    }
    ~WriteFailures() { SetRecordWriteFunction(std::move(previous_)); }
    WriteFailures(const WriteFailures&) = delete;
    WriteFailures& operator=(const WriteFailures&) = delete;
    int32 writes = 0;

private:
    RecordWriteFunction previous_;
};

} // namespace dbtest
