#pragma once
// Shared set-up of the database document tests: a temporary folder, recorded boxes and a
// scripted file picker, and the preferences of the process forgotten before each test.
#include "database/DatabaseEngine.h"
#include "database/DatabaseFieldTable.h"
#include "dbui/DBDocument.h"
#include "dbui/DatabasePreferences.h"
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <string>
#include <vector>

namespace dbuitest {

inline void RemovePreferencesFile()
{
    PathSpec spec;
    MakeDatabasePrefPath(&spec);
    RemoveFile(&spec);
    PathSpec temp = spec;
    std::snprintf(temp.extension, sizeof temp.extension, ".new");
    RemoveFile(&temp);
    ForgetDatabasePreferences();
}

// A new record with this last name, as the form stores one.
inline void AddRecord(CDBDocument& doc, const std::string& last)
{
    DatabaseEngine& e = *doc.Engine();
    e.ForgetCurrentRecord();
    e.Current().SetFieldText(kFieldLastName, last);
    ASSERT_EQ(e.SaveCurrentRecord(true, true), kSaveAdded);
}

class DbDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemovePreferencesFile();
        previousPicker_ = plat::SetFilePicker(&picker);
    }
    void TearDown() override
    {
        plat::SetFilePicker(previousPicker_);
        RemovePreferencesFile();
    }

    std::string Path(const std::string& name) const { return dir.FileStd(name); }
    bool Exists(const std::string& name) const { return QFile::exists(dir.File(QString::fromStdString(name))); }
    std::vector<unsigned char> FileBytes(const std::string& name) const
    {
        return pmltest::ReadAll(dir.File(QString::fromStdString(name)));
    }

    // A new database through File, New with the picker answering the path.
    std::unique_ptr<CDBDocument> NewDatabase(const std::string& name)
    {
        picker.Answer(Path(name));
        auto doc = std::make_unique<CDBDocument>();
        if (!doc->OnNewDocument()) return nullptr;
        return doc;
    }
    std::unique_ptr<CDBDocument> Open(const std::string& name)
    {
        auto doc = std::make_unique<CDBDocument>();
        if (!doc->OnOpenDocument(Path(name))) return nullptr;
        doc->SetPathName(Path(name), false); // as the framework does after opening
        doc->SetFormViewReady();
        doc->SetListViewReady();
        doc->FirstDisplay();
        return doc;
    }
    // A database of the given last names, closed again.
    void MakeDatabase(const std::string& name, const std::vector<std::string>& lastNames)
    {
        auto doc = NewDatabase(name);
        ASSERT_TRUE(doc);
        for (const std::string& last : lastNames) AddRecord(*doc, last);
    }
    static void AddRecord(CDBDocument& doc, const std::string& last) { dbuitest::AddRecord(doc, last); }
    static std::vector<std::string> LastNames(CDBDocument& doc)
    {
        std::vector<std::string> out;
        DatabaseEngine& e = *doc.Engine();
        for (int32 i = 0; i < e.GetRecordCount(); ++i) {
            if (!e.GotoRecord(i, false, true)) break;
            std::string t;
            e.Current().GetFieldText(kFieldLastName, t);
            out.push_back(t);
        }
        return out;
    }

    pmltest::TempDir dir;
    plat::ScopedAlertRecorder alerts;
    plat::RecordingFilePicker picker;

private:
    plat::FilePicker* previousPicker_ = nullptr;
};

} // namespace dbuitest
