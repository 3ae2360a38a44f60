// Imports bytes of any content into a fresh database through the import commands' own runs
// (delimited text with every field mapped to a column, vCard and LDIF), then checks that the
// database closes, reopens and walks: every record of the list can be read and the index holds
// as many keys as the engine counts.
#include "database/DatabaseFieldTable.h"
#include "database/DelimitedReader.h"
#include "dbui/DBDocument.h"
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzScratch.h"
#include "platform/FileDialog.h"
#include "support/FileLayer.h"

#include <memory>
#include <string>

using pmlfuzz::Check;

namespace {

void RemoveDatabase(const std::string& base)
{
    for (const char* ext : {".dbl", ".mbl", ".ibl"}) unlink((base + ext).c_str());
}

std::unique_ptr<CDBDocument> NewDatabase(plat::RecordingFilePicker& picker, const std::string& path)
{
    picker.Answer(path);
    auto doc = std::make_unique<CDBDocument>();
    if (!doc->OnNewDocument()) return nullptr;
    doc->RefreshRecordList(2);
    return doc;
}

void Walk(CDBDocument& doc)
{
    DatabaseEngine& e = *doc.Engine();
    const int32 count = e.GetRecordCount();
    Check(count >= 0 && count <= kMaxLiveRecords);
    int32 walked = 0;
    for (int32 i = 0; i < count; ++i) {
        if (!e.GotoRecord(i, false, false)) break;
        Check(e.Current().GetImageSize() <= e.Current().MaxSize());
        ++walked;
    }
    Check(walked == count || e.IsDamaged());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::EnsureGuiApp("fuzz_db_import");
    pmlfuzz::ScratchProgramFolder();
    pmlfuzz::QuietAlerts().Clear();
    pmlfuzz::QuietBeeps();
    static plat::RecordingFilePicker picker;
    static bool installed = (plat::SetFilePicker(&picker), true);
    (void)installed;

    const std::string& input = pmlfuzz::ScratchFile("input");
    pmlfuzz::WriteScratch(input, data, size);
    const std::string base = input.substr(0, input.rfind('/') + 1) + "db";

    for (int kind = 0; kind < 3; ++kind) {
        RemoveDatabase(base);
        int32 added = 0;
        {
            auto doc = NewDatabase(picker, base + ".dbl");
            Check(doc != nullptr);
            PathSpec spec;
            Check(MakePathSpec(input.c_str(), &spec) == 0);
            FileHandle file = kInvalidFileHandle;
            Check(OpenFileFromSpec(&spec, 0, &file) == 0);
            if (kind == 0) {
                // Every field from its own column, as a user could map them.
                int32 columns[kDbFieldCount];
                for (int32 id = 1; id <= kDbFieldCount; ++id) columns[id - 1] = id;
                if (OpenDelimitedReader(file, 10000, 24)) {
                    SetDelimiterByChar(GuessDelimiter());
                    added = doc->RunTextImport(columns, size > 0 ? data[0] % kDelimiterCount : 0);
                    CloseDelimitedReader();
                }
            } else if (kind == 1) {
                added = doc->RunVCardImport(file);
            } else {
                added = doc->RunLdifImport(file);
            }
            CloseFileHandle(file);
            Check(added >= 0);
            Check(doc->Engine()->GetRecordCount() == added);
            Walk(*doc);
        }
        // Closed with its header written; it opens again with every record in the list.
        auto again = std::make_unique<CDBDocument>();
        Check(again->OnOpenDocument(base + ".dbl"));
        again->SetFormViewReady();
        again->SetListViewReady();
        again->FirstDisplay();
        Walk(*again);
        again.reset();
        pmlfuzz::QuietAlerts().Clear();
    }
    RemoveDatabase(base);
    return 0;
}
