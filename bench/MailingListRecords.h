#pragma once
// The database records of the window and export benchmarks: every field of a mailing list filled
// (a few hundred bytes a record), "Last" numbers spread over the file, ten cities.
#include "database/DatabaseEngine.h"
#include "database/DatabaseFieldTable.h"
#include "dbui/DBDocument.h"
#include "platform/FileDialog.h"
#include "platform/framework/FwModal.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pmlbench {

inline constexpr int32 kMailingListRecords = 32000;

// A new empty database at the path, or null.
inline std::unique_ptr<CDBDocument> NewDatabase(const std::string& path)
{
    plat::RecordingFilePicker picker;
    plat::FilePicker* old = plat::SetFilePicker(&picker);
    picker.Answer(path);
    auto doc = std::make_unique<CDBDocument>();
    const bool made = doc->OnNewDocument();
    plat::SetFilePicker(old);
    return made ? std::move(doc) : nullptr;
}

// One export of the database through its command into the file at target, the chooser and the
// export dialog answered as a user answers them.
inline void ExportThroughCommand(CDBDocument& doc, uint32 command, const std::string& target)
{
    plat::RecordingFilePicker picker;
    plat::FilePicker* old = plat::SetFilePicker(&picker);
    picker.Answer(target);
    FwScopedModalScript script;
    script.runner.AnswerDialog(FwDialog::IdOk);
    doc.RouteCommand(command);
    plat::SetFilePicker(old);
}

// The field texts of record i of the benchmarks' databases, every field of a mailing list
// filled (a few hundred bytes): "Last" numbers spread over the file, ten cities.
inline std::vector<std::pair<int32, std::string>> RecordFields(int32 i)
{
    static const char* const kCities[] = {"Springfield", "Riverton", "Lakeside", "Fairview", "Georgetown",
                                          "Ashland", "Milton", "Clinton", "Salem", "Madison"};
    static const char* const kTitles[] = {"Sales Manager", "Software Engineer", "Head of Purchasing", "Accountant"};
    const std::string last = "Last" + std::to_string((i * 7919) % kMailingListRecords);
    const std::string first = "First" + std::to_string(i);
    const std::string phone = std::to_string(200 + i % 800) + ") 555-" + std::to_string(1000 + (i * 13) % 9000);
    return {{kFieldLastName, last},
            {kFieldFirstName, first},
            {kFieldCity, kCities[(i * 31) % 10]},
            {kFieldStreet, std::to_string(i) + " Main Street, Suite " + std::to_string(100 + i % 900)},
            {kFieldSalutation, i % 2 ? "Ms." : "Mr."},
            {kFieldTitle, kTitles[i % 4]},
            {kFieldCompany, last + " Trading Company"},
            {kFieldState, "IL"},
            {kFieldZipCode, std::to_string(10000 + (i * 37) % 89999)},
            {kFieldCountry, "United States of America"},
            {kFieldPhone1, '(' + phone},
            {kFieldPhone2, '(' + std::to_string(300 + i % 600) + ") 555-0100"},
            {kFieldMobile, '(' + std::to_string(400 + i % 500) + ") 555-0199"},
            {kFieldFax, '(' + phone + '9'},
            {kFieldWWW, "https://www." + last + ".example.com/"},
            {kFieldEMail, first + "." + last + "@mail.example.com"}};
}

// Field texts of records, by field id.
using RecordTexts = std::vector<std::vector<std::pair<int32, std::string>>>;

// The engine's bulk add of the records: how many it added.
inline int32 AddTexts(DatabaseEngine& engine, const RecordTexts& records)
{
    size_t i = 0;
    return engine.AddRecords([&](DbRecordBuffer& r) {
        if (i == records.size()) return false;
        for (const auto& [field, text] : records[i++]) r.SetFieldText(field, text);
        r.SetFlag(kRecordBlank, false);
        return true;
    });
}

// The first `count` records of the benchmarks' databases.
inline RecordTexts DatabaseRecords(int32 count)
{
    RecordTexts records;
    for (int32 i = 0; i < count; ++i) records.push_back(RecordFields(i));
    return records;
}

// A database of `records` records at the path.
inline bool MakeDatabase(const std::string& path, int32 records)
{
    auto doc = NewDatabase(path);
    return doc && AddTexts(*doc->Engine(), DatabaseRecords(records)) == records;
}

} // namespace pmlbench
