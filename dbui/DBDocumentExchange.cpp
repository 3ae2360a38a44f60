// The database document's imports (delimited text, vCard, LDIF) into the open database and its
// exports of the record list to the same three formats. The formats and what each field becomes
// are the exchange layer's (database/RecordExchange.h); this is the command around them: the
// file dialogs, the field order and separator, progress and how a run ends.
#include "dbui/DBDocument.h"

#include "database/DatabaseFieldTable.h"
#include "database/DbMessages.h"
#include "database/DbUiServices.h"
#include "database/DelimitedReader.h"
#include "database/Ldif.h"
#include "database/RecordExchange.h"
#include "database/VCard.h"
#include "dbui/DbCommandFiles.h"
#include "dbui/DlgDBExport.h"
#include "dbui/DlgDBImport.h"
#include "dbui/ViewBrowser.h"
#include "platform/Alerts.h"
#include "platform/StringTable.h"
#include "platform/WinErrors.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwMdiFrame.h"
#include "support/AlertMessages.h"
#include "support/UserInput.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32 kExchangeFieldCount = 24; // the fields Date ... Categories of the exchange lists
constexpr int32 kFullFieldList = 0;
constexpr int32 kLineBufferSize = 10000;

constexpr int32 kMsgNoRecordsToExport = 20;
constexpr int32 kMsgSaveExport = 22;
constexpr int32 kMsgSelectTextImport = 29;
constexpr int32 kMsgSelectLdifImport = 38;
constexpr int32 kMsgSaveLdifExport = 39;
constexpr int32 kMsgSelectVCardImport = 40;
constexpr int32 kMsgSaveVCardExport = 41;
constexpr uint32 kTextExporting = 268; // "Exporting..."
constexpr uint32 kTextImporting = 269; // "Importing..."

QWidget* DialogParent()
{
    FwApp* app = FwApp::Get();
    return app ? app->MainWnd() : nullptr;
}

std::string DbText(int32 message) { return plat::ResString(uint32(200 + message)); }

// The header's order of a list of 24 fields as ordered ids (negative: left out).
std::vector<int32> OrderIds(int32* positions)
{
    std::vector<int32> ids(kExchangeFieldCount, 0);
    ConvertFieldOrder(ids.data(), kExchangeFieldCount, positions, true);
    return ids;
}

DbProgressSpec Progress(const std::string& name, uint32 text, int32 count, int32 threshold)
{
    DbProgressSpec spec;
    spec.databaseName = name;
    spec.text = plat::ResString(text);
    spec.recordCount = count;
    spec.threshold = threshold;
    spec.firstRecord = 1;
    return spec;
}

// The image of an import: the flags a built record must not carry are taken off.
void ClearImportFlags(DbRecordBuffer& record)
{
    record.SetFlag(kRecordBlank, false);
    record.SetFlag(kRecordChanged, false);
    record.SetFlag(kRecordMustMove, false);
}

// The record's own memo file for the LDIF import, noting a Notes or Image block it could not
// write (an entry it refuses may also be one that sets no field).
class ImportMemo : public ExchangeMemo {
public:
    std::string ReadMemo(DbRecordBuffer& record, int32 fieldId) override
    {
        return record.GetFieldValueBytes(fieldId, false, nullptr, nullptr);
    }
    bool WriteMemo(DbRecordBuffer& record, int32 fieldId, std::string_view bytes, int32 kind, uint32 type) override
    {
        const bool written = record.SetFieldValue(fieldId, bytes.data(), int32(bytes.size()), kind, int32(type));
        failed_ = failed_ || !written;
        return written;
    }
    // Whether a block of the record last built could not be written; asking starts the next.
    bool TakeFailure() { return std::exchange(failed_, false); }

private:
    bool failed_ = false;
};

// The line after the record limit's message: the last `count` items (the one refused first) of
// the file were not imported.
std::string LastItemsLeftOut(int32 count, const char* item, const char* items)
{
    if (count <= 1) return std::string("The last ") + item + " of the file was not imported.";
    return "The last " + std::to_string(count) + " " + items + " of the file were not imported.";
}

// An imported record whose Notes or Image block could not be written is not added: the blocks
// it did get are given back, and the I/O alert says so and how many records came in before it
// (`taken`); the run ends with it.
void RefuseRecordOfFailedMemo(DbRecordBuffer& record, int32 taken)
{
    const int32 error = record.MemoWriteError();
    record.ClearMemoFields(true);
    ShowIoErrorAlert(error, RecordsAddedLine(taken));
}

// The save dialog of an export ("<database>_exp" in the database's folder) and the file created.
bool CreateExportFile(const DatabaseEngine& engine, int32 titleMessage, const std::string& extension,
                      FileHandle* handle, std::string* defaultName)
{
    const dbcmd::DatabaseNames names = dbcmd::NamesOf(engine);
    const std::string pattern = "*." + extension;
    dbcmd::SaveRequest request{DbText(titleMessage),
                               "Export Files (" + pattern + ")|" + pattern + "|All Files (*.*)|*.*||", extension,
                               names.base + "_exp", names.folder};
    *defaultName = request.fileName;
    return dbcmd::CreateChosenFile(request, handle);
}

} // namespace

bool CDBDocument::RefuseEmptyList(int32 message)
{
    if (ListCount() > 0) return false;
    ShowDbMessage("", message);
    return true;
}

void CDBDocument::InstallExchangeCommands()
{
    OnCommand(kCmdImportText, [this] { ImportText(); });
    OnUpdate(kCmdImportText, [this](FwCmdUI& ui) { ui.Enable(!IsBulkMailMode()); });
    OnCommand(kCmdImportVCard, [this] { ImportVCard(); });
    OnCommand(kCmdImportLdif, [this] { ImportLdif(); });
    OnCommand(kCmdExportText, [this] { ExportText(); });
    OnCommand(kCmdExportVCard, [this] { ExportVCard(); });
    OnCommand(kCmdExportLdif, [this] { ExportLdif(); });
    InstallReportCommands();
}

int32 CDBDocument::PrepareListRun()
{
    StoreForm(false);
    engine_->FlushCache();
    return engine_->CurrentOffset();
}

void CDBDocument::ImportFinished(int32 added, bool names, int32 currentOffset)
{
    // The records were built in the engine's current image; the record the form shows becomes
    // current again, so that a later store cannot land on the last record added.
    if (currentOffset >= 0) {
        engine_->LoadRecordAt(currentOffset, -1, false, true);
        engine_->LoadRecordAt(currentOffset, engine_->ComputeRecordNumber(true), false, true);
    } else {
        engine_->ForgetCurrentRecord();
    }
    if (added > 0 && listView_) {
        listView_->AddItems(added);
        listView_->RedrawList();
    }
    UpdateCounters(true, false);
    if (names) {
        // The file may have named user fields.
        WriteChangedHeader();
        UpdateNamesAndCaptions(0, false);
    }
}

int32 CDBDocument::ForEachListRecord(const std::string& name, uint32 text, int32 threshold,
                                     const std::function<bool(DbRecordBuffer&)>& each)
{
    std::vector<int32> offsets;
    if (!dbcmd::ListOffsets(*engine_, offsets)) return 0;
    // The records are read into the current image; the engine is back on its record after.
    DatabaseEngine::RecordPlace place;
    engine_->KeepPlace(place);
    int32 done = 0;
    {
        DbProgress progress(Progress(name, text, int32(offsets.size()), threshold));
        for (size_t i = 0; i < offsets.size(); ++i) {
            const int32 offset = offsets[i];
            // The records of the list lie anywhere in the file: the one two on is fetched meanwhile.
            if (i + 2 < offsets.size()) engine_->PrefetchRecord(offsets[i + 2]);
            engine_->ReadRecordAt(offset, engine_->Current());
            if (engine_->IsDamaged()) break;
            if (!each(engine_->Current())) break;
            ++done;
            progress.Step();
            if (IsUserAbort()) break;
        }
    }
    engine_->ReturnToPlace(place);
    return done;
}

// ---- Imports ----

int32 CDBDocument::ImportText()
{
    if (IsBulkMailMode()) {
        PlayBeep(0);
        return 0;
    }
    FileHandle file = kInvalidFileHandle;
    std::string path;
    if (!dbcmd::OpenChosenFile(DbText(kMsgSelectTextImport), "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", "txt",
                               &file, &path))
        return 0;
    if (!OpenDelimitedReader(file, kLineBufferSize, kExchangeFieldCount)) {
        CloseFileHandle(file);
        return 0;
    }
    SetDelimiterByChar(GuessDelimiter());
    const int32 delimiter = GetDelimiterIndex();
    const dbcmd::DatabaseNames names = dbcmd::NamesOf(*engine_);
    std::vector<int32> ids = OrderIds(header_.importOrder);
    CDlgDBImport dialog(DialogParent());
    PathSpec spec;
    (void)MakePathSpec(path.c_str(), &spec); // a path that does not fit only leaves the shown name empty
    dialog.SetData(std::string(plat::SlotText(spec.name)) + std::string(plat::SlotText(spec.extension)),
                   names.fileName, ids.data(), int32(ids.size()), delimiter);
    if (dialog.DoModal() != FwDialog::IdOk) {
        CloseDelimitedReader();
        CloseFileHandle(file);
        return 0;
    }
    std::vector<int32> mapping;
    int32 chosen = 0;
    dialog.GetMapping(mapping, &chosen);
    int32 columns[kDbFieldCount] = {};
    for (int32 p = 0; p < kDbFieldCount; ++p) {
        const int32 id = GetFieldIdInList(p + 1, kFullFieldList);
        if (id >= 1 && id <= kDbFieldCount) columns[id - 1] = mapping[size_t(p)];
    }
    RunTextImport(columns, chosen);
    CloseDelimitedReader();
    CloseFileHandle(file);
    return 0;
}

int32 CDBDocument::RunTextImport(const int32 columns[kDbFieldCount], int32 delimiter)
{
    SetDelimiterByIndex(delimiter);
    RewindDelimitedReader();
    const int32 current = PrepareListRun();
    const dbcmd::DatabaseNames names = dbcmd::NamesOf(*engine_);
    int32 added = 0;
    {
        DbProgress progress(Progress(names.fileName, kTextImporting, engine_->GetRecordCount(), 1));
        bool stop = false;
        // The engine gathers the records and writes them in large pieces; at the record limit it
        // shows its own message, and a failed write its I/O alert. A line whose Notes block
        // cannot be written ends the run.
        const auto leftOut = [delimiter] {
            // The file's lines were counted when it was measured; the one refused is read.
            const bool records = delimiter == kDelimiterQuotedComma;
            return LastItemsLeftOut(GetDelimitedLineCount() - GetDelimitedLineNumber() + 1, records ? "record" : "line",
                                    records ? "records" : "lines");
        };
        int32 taken = 0;
        const auto next = [&](DbRecordBuffer& record) {
            if (stop || !ReadNextDelimitedLine()) return false;
            if (!StoreDelimitedLine(record, columns, header_.verificationMode, nullptr)) {
                RefuseRecordOfFailedMemo(record, taken);
                stop = true;
                return false;
            }
            ++taken;
            ClearImportFlags(record);
            progress.Step();
            if (IsUserAbort()) stop = true;
            return true;
        };
        added = engine_->AddRecords(next, leftOut);
    }
    ImportFinished(added, false, current);
    return added;
}

void CDBDocument::ImportVCard()
{
    FileHandle file = kInvalidFileHandle;
    if (!dbcmd::OpenChosenFile(DbText(kMsgSelectVCardImport), "Text Files (*.vcf)|*.vcf|All Files (*.*)|*.*||", "vcf",
                               &file))
        return;
    RunVCardImport(file);
    CloseFileHandle(file);
}

int32 CDBDocument::RunVCardImport(FileHandle file)
{
    VCardReader reader(file);
    if (reader.LoadError() != 0) {
        ShowIoErrorAlert(reader.LoadError());
        return 0;
    }
    ReadVCardNames(reader, header_);
    const int32 current = PrepareListRun();
    const dbcmd::DatabaseNames names = dbcmd::NamesOf(*engine_);
    int32 added = 0;
    {
        DbProgress progress(Progress(names.fileName, kTextImporting, reader.CountCards(), 1));
        int32 card = 0;
        int32 taken = 0;
        bool stop = false;
        const auto leftOut = [&] { return LastItemsLeftOut(reader.CountCards() - card + 1, "card", "cards"); };
        const auto next = [&](DbRecordBuffer& record) {
            // A card that cannot be read is passed over; one whose memo block cannot be written
            // ends the run.
            while (!stop && card < reader.CountCards()) {
                const int32 n = card++;
                if (reader.ParseCard(n) != 0) continue;
                if (!StoreVCardCard(reader, record, header_, nullptr)) {
                    RefuseRecordOfFailedMemo(record, taken);
                    stop = true;
                    return false;
                }
                ++taken;
                ClearImportFlags(record);
                progress.Step();
                if (IsUserAbort()) stop = true;
                return true;
            }
            return false;
        };
        added = engine_->AddRecords(next, leftOut);
    }
    ImportFinished(added, true, current);
    return added;
}

void CDBDocument::ImportLdif()
{
    FileHandle file = kInvalidFileHandle;
    if (!dbcmd::OpenChosenFile(DbText(kMsgSelectLdifImport), "Text Files (*.ldif)|*.ldif|All Files (*.*)|*.*||",
                               "ldif", &file))
        return;
    RunLdifImport(file);
    CloseFileHandle(file);
}

int32 CDBDocument::RunLdifImport(FileHandle file)
{
    CLDIF ldif;
    int32 rc = ldif.AttachFile(file);
    if (rc != 0) {
        ShowIoErrorAlert(rc);
        return 0;
    }
    if (!ldif.ReadHeader()) ShowInfoAlert("The file is not LDIF data file", 0);
    const int32 current = PrepareListRun();
    const dbcmd::DatabaseNames names = dbcmd::NamesOf(*engine_);
    int32 added = 0;
    {
        DbProgress progress(Progress(names.fileName, kTextImporting, engine_->GetRecordCount(), 1));
        bool stop = false;
        int32 taken = 0;
        ImportMemo memo;
        // Entries are found by reading: the rest of the file is not read to count them.
        const auto leftOut = [] {
            return std::string("The entry that did not fit and the rest of the file were not imported.");
        };
        const auto next = [&](DbRecordBuffer& record) {
            while (!stop && !ldif.IsEndOfFile()) {
                progress.Step();
                if (IsUserAbort()) stop = true;
                // A nonzero result ends the run after this entry; a read error is shown.
                const int32 read = ldif.ReadRecord();
                if (read != 0) {
                    stop = true;
                    if (read != 38) ShowIoErrorAlert(read);
                }
                // An entry that sets no field (a bare dn line) is no record; one whose memo block
                // cannot be written ends the run.
                if (!StoreLdifEntry(ldif, record, header_, &memo)) {
                    if (!memo.TakeFailure()) continue;
                    RefuseRecordOfFailedMemo(record, taken);
                    stop = true;
                    return false;
                }
                ++taken;
                ClearImportFlags(record);
                return true;
            }
            return false;
        };
        added = engine_->AddRecords(next, leftOut);
    }
    ImportFinished(added, true, current);
    return added;
}

// ---- Exports ----

void CDBDocument::ExportText()
{
    if (RefuseEmptyList(kMsgNoRecordsToExport)) return;
    std::vector<int32> ids = OrderIds(header_.exportOrder);
    CDlgDBExport dialog(DialogParent());
    dialog.SetData(ids.data(), int32(ids.size()), header_.exportDelimiter);
    if (dialog.DoModal() != FwDialog::IdOk) return;
    int32 delimiter = 0;
    dialog.GetData(ids.data(), &delimiter);
    ConvertFieldOrder(ids.data(), int32(ids.size()), header_.exportOrder, false);
    header_.exportDelimiter = delimiter;
    WriteChangedHeader();
    SetDelimiterByIndex(delimiter);

    DelimitedExport lines(ids.data(), int32(ids.size()), delimiter, header_.verificationMode);
    ExportList(kMsgSaveExport, "txt", {}, [&](DbRecordBuffer& record, std::string& out) {
        return lines.AppendRecord(out, record, nullptr);
    });
}

void CDBDocument::ExportList(int32 titleMessage, const char* extension, std::string_view head,
                             const std::function<int32(DbRecordBuffer&, std::string&)>& format)
{
    FileHandle handle = kInvalidFileHandle;
    std::string name;
    if (!CreateExportFile(*engine_, titleMessage, extension, &handle, &name)) return;
    dbcmd::OutputFile out(handle);
    if (!out.Write(head)) return;
    PrepareListRun();
    ForEachListRecord(name, kTextExporting, 100, [&](DbRecordBuffer& record) {
        return out.Append([&](std::string& pending) { return format(record, pending); });
    });
    out.Close();
}

void CDBDocument::ExportVCard()
{
    if (RefuseEmptyList(kMsgNoRecordsToExport)) return;
    VCardExport cards(header_);
    ExportList(kMsgSaveVCardExport, "vcf", {}, [&](DbRecordBuffer& record, std::string& out) {
        return cards.AppendRecord(out, record, nullptr);
    });
}

void CDBDocument::ExportLdif()
{
    if (RefuseEmptyList(kMsgNoRecordsToExport)) return;
    CLDIF ldif;
    std::string head;
    ldif.AppendHeader(head);
    LdifExport entries(header_);
    ExportList(kMsgSaveLdifExport, "ldif", head, [&](DbRecordBuffer& record, std::string& out) {
        return entries.AppendRecord(out, record, nullptr);
    });
}
