// The database document's reports of the record list (a text file, or printed on the
// application's printer), their bulk-mail variants, and Merge and Split Database.
#include "dbui/DBDocument.h"

#include "controls/AppServices.h"
#include "database/DatabaseFieldTable.h"
#include "database/DbHeaderFile.h"
#include "database/DbMessages.h"
#include "database/DbUiServices.h"
#include "dbui/DbCommandFiles.h"
#include "dbui/DlgDBReport.h"
#include "dbui/ReportPrinter.h"
#include "dbui/ViewBrowser.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/PrintRun.h"
#include "platform/Alerts.h"
#include "platform/PrintDevice.h"
#include "platform/SlotText.h"
#include "platform/StringTable.h"
#include "platform/WinErrors.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwMdiFrame.h"
#include "support/AlertMessages.h"
#include "support/UserInput.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

constexpr int32 kReportFieldCount = 24;
constexpr int32 kMsgDamagedHead = 8; // "Database is damaged. Please reopen the Database."
constexpr int32 kMsgSelectMerge = 15;
constexpr int32 kMsgCannotMerge = 16;
constexpr int32 kMsgNoRecordsToSplit = 18;
constexpr int32 kMsgSaveSplit = 19;
constexpr int32 kMsgNoRecordsToReport = 23;
constexpr int32 kMsgSaveTabular = 24;
constexpr int32 kMsgSaveRoster = 25;
constexpr uint32 kTextMerging = 260;  // "Merge Database..."
constexpr uint32 kTextSplitting = 261; // "Split DataDase..."
constexpr uint32 kTextPrinting = 270; // "Printing..."
constexpr uint32 kTextTesting = 271;  // "Testing..."
constexpr uint32 kTextTabularSuffix = 378; // then 379 roster, 380 / 381 the bulk-mail ones
constexpr uint32 kTextSplitQuestion = 494;

std::string DbText(int32 message) { return plat::ResString(uint32(200 + message)); }

QWidget* DialogParent()
{
    FwApp* app = FwApp::Get();
    return app ? app->MainWnd() : nullptr;
}

// A field's value as a report shows it: line breaks and tabs as blanks, dates in the display
// order, the Notes text without its terminator.
std::string ReportValue(DbRecordBuffer& record, int32 id, int32 dateOrder)
{
    const int32 previous = record.DateOrder();
    record.SetDateOrder(dateOrder);
    std::string value = record.GetFieldValueBytes(id, true, nullptr, nullptr);
    record.SetDateOrder(previous);
    if (id == kFieldNotes) {
        const size_t end = value.find('\0');
        if (end != std::string::npos) value.resize(end);
    }
    return value;
}

// Copies the record's Image and Notes blocks into the target's memo file as new blocks (the
// target's references were emptied): 0, or the error of a block that could not be written.
int32 CopyMemos(DbRecordBuffer& source, DbRecordBuffer& target)
{
    for (const int32 id : {kFieldImage, kFieldNotes}) {
        if (source.GetMemoOffset(id) == 0) continue;
        int32 kind = 0;
        int32 extra = 0;
        MemoryHandle data = source.ReadMemo(id, &kind, &extra);
        if (!data) continue;
        const bool written = target.WriteMemo(id, data, kind, extra);
        DisposeHandle(&data);
        if (!written) return target.MemoWriteError();
    }
    return plat::kErrNone;
}

} // namespace

std::string FormatNow(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == std::time_t(-1) || !localtime_r(&now, &local)) return {};
    char text[128];
    const size_t n = std::strftime(text, sizeof text, format, &local);
    return n == 0 ? std::string() : std::string(text, n);
}

void CDBDocument::InstallReportCommands()
{
    OnCommand(kCmdTextReport, [this] {
        TextReport(false);
        UpdateToolBarCombos(0);
    });
    OnCommand(kCmdBulkMailReport, [this] { BulkMailReport(false); });
    OnCommand(kCmdPrintReport, [this] { PrintReport(); });
    OnCommand(kCmdPrintBulkMailReport, [this] { BulkMailReport(true); });
    OnCommand(kCmdMergeDatabase, [this] { MergeDatabase(); });
    OnUpdate(kCmdMergeDatabase, [this](FwCmdUI& ui) { ui.Enable(!IsBulkMailMode()); });
    OnCommand(kCmdSplitDatabase, [this] { SplitDatabase(); });
}

void CDBDocument::BulkMailReport(bool print)
{
    if (Sort(2, 2) == 1) return;
    if (print) PrintReport();
    else TextReport(true);
    UpdateToolBarCombos(0);
}

namespace {
// The report dialog's choices.
struct ReportChoice {
    std::vector<int32> ids; // the report order (negative: not printed)
    int32 kind = 0;
    int32 maxLength = 100;
};

// The report dialog on the header's report order: nothing on Cancel; OK writes the order back.
std::optional<ReportChoice> RunReportDialog(DbFileHeader& header)
{
    ReportChoice choice;
    choice.ids.assign(kReportFieldCount, 0);
    ConvertFieldOrder(choice.ids.data(), kReportFieldCount, header.reportOrder, true);
    CDlgDBReport dialog(DialogParent());
    dialog.SetData(choice.ids.data(), kReportFieldCount, 0, 100);
    if (dialog.DoModal() != FwDialog::IdOk) return std::nullopt;
    dialog.GetData(choice.ids.data(), &choice.kind, &choice.maxLength);
    ConvertFieldOrder(choice.ids.data(), kReportFieldCount, header.reportOrder, false);
    return choice;
}
} // namespace

void CDBDocument::TextReport(bool bulk)
{
    std::optional<ReportChoice> choice;
    if (RefuseEmptyList(kMsgNoRecordsToReport) || !(choice = RunReportDialog(header_))) return;
    WriteChangedHeader(); // the report order
    const std::vector<int32>& ids = choice->ids;
    const int32 kind = choice->kind;
    const int32 maxLength = choice->maxLength;
    const dbcmd::DatabaseNames names = dbcmd::NamesOf(*engine_);
    const uint32 suffix = kTextTabularSuffix + (bulk ? 2 : 0) + uint32(kind);
    dbcmd::SaveRequest request{DbText(kind == 0 ? kMsgSaveTabular : kMsgSaveRoster),
                               "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", "txt",
                               names.base + plat::ResString(suffix), names.folder};
    FileHandle handle = kInvalidFileHandle;
    if (!dbcmd::CreateChosenFile(request, &handle)) return;
    dbcmd::OutputFile out(handle);
    PrepareListRun();

    // First pass: the longest stored value of each field.
    std::vector<int32> longest(ids.size(), 0);
    const int32 total = engine_->GetRecordCount();
    const int32 measured = ForEachListRecord(request.fileName, kTextTesting, 100, [&](DbRecordBuffer& record) {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] != 0) longest[i] = std::max(longest[i], record.GetFieldLength(std::abs(ids[i])));
        return true;
    });
    if (measured < total) return; // stopped: the file is closed as it is

    std::string line;
    ForEachListRecord(request.fileName, kTextPrinting, 100, [&](DbRecordBuffer& record) {
        line.clear();
        int32 column = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] <= 0) continue;
            const std::string value = ReportValue(record, ids[i], header_.verificationMode);
            if (kind == 0) {
                line += value;
                line.append(size_t(std::max(longest[i] + 2 - int32(value.size()), 0)), ' ');
                line += '\t';
                continue;
            }
            if (column > 0 && column + longest[i] > maxLength) {
                line += "\r\n";
                column = 0;
            }
            // A length of 0 writes the value whole.
            if (maxLength <= 0 || int32(value.size()) <= maxLength) {
                line += value;
            } else {
                for (size_t at = 0; at < value.size(); at += size_t(maxLength)) {
                    if (at > 0) line += "\r\n";
                    line.append(value, at, size_t(maxLength));
                }
            }
            column += longest[i] + 2;
            line += "  ";
        }
        line += kind == 0 ? "\r\n" : "\r\n\r\n";
        return out.Write(line);
    });
    out.Close();
}

void CDBDocument::PrintReport()
{
    std::optional<ReportChoice> choice;
    if (RefuseEmptyList(kMsgNoRecordsToReport) || !(choice = RunReportDialog(header_))) return;
    WriteChangedHeader(); // the report order
    const std::vector<int32>& ids = choice->ids;
    const int32 kind = choice->kind;
    const int32 maxLength = choice->maxLength;
    // The PDF printer writes the database's PDF beside it, asking before it replaces one, and
    // the status bar says where it went.
    const dbcmd::DatabaseNames names = dbcmd::NamesOf(*engine_);
    std::unique_ptr<plat::Dc> dc;
    if (!Services().makePrinterDC(&dc, plat::DefaultPdfTarget(names.folder + names.fileName, names.fileName)) || !dc) {
        ShowErrorAlert("Printing error ", 0);
        return;
    }
    if (const auto* pdf = dynamic_cast<const plat::PdfPrintDevice*>(dc->Printer()); pdf && !MayReplacePrintFile(pdf->Target()))
        return;
    DcReportJob job(*dc);
    if (RunPrintReport(*dc, job, kind, maxLength, ids) == 0) TellWherePdfWent(dc.get());
}

int32 CDBDocument::RunPrintReport(plat::Dc& dc, ReportJob& job, int32 kind, int32 maxLength,
                                  const std::vector<int32>& ids, ReportPrinter* printerOut)
{
    const dbcmd::DatabaseNames names = dbcmd::NamesOf(*engine_);
    const std::string dateLine = FormatNow("%A, %B %d, %Y, %H:%M");
    PrepareListRun();
    std::vector<int32> offsets;
    if (!dbcmd::ListOffsets(*engine_, offsets)) return 1;
    ReportPrinter local(dc, job);
    ReportPrinter& printer = printerOut ? *printerOut : local;
    printer.SetLayout(kind, maxLength, ids);
    engine_->SaveOrRestoreBookmark(false);
    int32 result = 0;
    {
        std::unique_ptr<DbProgress> progress;
        int32 pass = 0;
        auto fetch = [&](int32 n, std::vector<std::string>& values) {
            if (n == 0) {
                // Each pass has its window: measuring, then printing.
                progress.reset();
                progress = std::make_unique<DbProgress>(DbProgressSpec{
                    names.fileName, plat::ResString(pass++ == 0 ? kTextTesting : kTextPrinting),
                    int32(offsets.size()), 100, 1});
            }
            if (n < 0 || size_t(n) >= offsets.size()) return false;
            engine_->ReadRecordAt(offsets[size_t(n)], engine_->Current());
            if (engine_->IsDamaged()) return false;
            values.clear();
            for (const int32 id : ids)
                values.push_back(id == 0 ? std::string() : ReportValue(engine_->Current(), std::abs(id), header_.verificationMode));
            if (progress) progress->Step();
            return true;
        };
        auto ask = [](int32) {
            const std::string question = plat::ResString(kTextSplitQuestion);
            plat::AlertRequest request;
            request.icon = plat::AlertIcon::Question;
            request.buttons = plat::AlertButtons::YesNoCancel;
            request.text = question;
            request.defaultAnswer = plat::kAnswerYes;
            const int answer = plat::Alerts().Show(request);
            return answer == plat::kAnswerYes ? 0 : answer == plat::kAnswerNo ? 1 : 2;
        };
        result = printer.Print(names.fileName, dateLine, int32(offsets.size()), fetch, ask, [] { return IsUserAbort(); });
    }
    engine_->SaveOrRestoreBookmark(true);
    if (result > 1) ShowErrorAlert("Printing error ", result);
    return result;
}

// ---- Merge and split ----

void CDBDocument::MergeDatabase()
{
    if (IsBulkMailMode()) {
        PlayBeep(0);
        return;
    }
    FileHandle file = kInvalidFileHandle;
    std::string path;
    if (!dbcmd::OpenChosenFile(DbText(kMsgSelectMerge), FileFilter(false), "dbl", &file, &path)) return;
    // Every message about the chosen file names it: a file too short for a database's head is no
    // database (the damage message would read as this database's).
    const std::string named = "\"" + path + "\"\n";
    int32 length = 0;
    const bool headFits = GetFileLength(file, &length) == 0 && length >= HeaderAreaSize(true);
    DbFileHeader other{};
    const int32 read = headFits ? ReadHeader(file, other, false, false) : -1;
    CloseFileHandle(file);
    if (read < 0) {
        ShowDbMessage(named.c_str(), headFits ? kMsgDamagedHead : kMsgNotDatabase);
        return;
    }
    if (CheckHeader(other, true, named.c_str()) != 0) return;
    PathSpec spec;
    (void)MakePathSpec(path.c_str(), &spec); // a path that does not fit stays empty and the open refuses it
    auto merged = std::make_unique<DatabaseEngine>();
    if (merged->Open(&spec, kDefaultAccessValue, kIndexLeaveAlone) != 0) {
        ShowDbMessage("", kMsgCannotMerge);
        merged->Close(true, false);
        return;
    }
    merged->SetFirstRecordOffset(kFirstRecordOffset);
    merged->SetSortOrder(other.sortSpec);

    const dbcmd::DatabaseNames mergedNames = dbcmd::NamesOf(*merged);
    const int32 current = PrepareListRun();
    engine_->RenumberCache(-1, false);
    ClearUndo();
    int32 added = 0;
    {
        DbProgressSpec spec{mergedNames.fileName, plat::ResString(kTextMerging), 0, 100, 1};
        DbProgress progress(spec);
        int32 size = 0;
        (void)GetFileLength(merged->RecordFile(), &size); // the file was just read; 0 would merge nothing
        int32 offset = kFirstRecordOffset;
        DbRecordBuffer& source = merged->Current();
        bool stop = false;
        // The engine's bulk add, as the imports use it: the records are written in large pieces,
        // the record limit shows the engine's message once and a failed write its I/O alert.
        added = engine_->AddRecords([&](DbRecordBuffer& target) {
            while (!stop && offset >= kFirstRecordOffset && offset < size) {
                const int32 next = merged->ReadRecordAt(offset, source);
                if (next <= offset || merged->IsDamaged()) break;
                offset = next;
                if (source.HasFlag(kRecordDeleted) || source.HasFlag(kRecordBlank)) continue;
                target.CopyFrom(source);
                target.ClearMemoFields(false);
                if (const int32 rc = CopyMemos(source, target); rc != plat::kErrNone) {
                    ShowIoErrorAlert(rc);
                    break;
                }
                progress.Step();
                if (IsUserAbort()) stop = true;
                return true;
            }
            return false;
        });
    }
    merged->Close(true, false);
    merged.reset();
    ImportFinished(added, false, current);
}

void CDBDocument::SplitDatabase()
{
    if (RefuseEmptyList(kMsgNoRecordsToSplit)) return;
    const dbcmd::DatabaseNames names = dbcmd::NamesOf(*engine_);
    dbcmd::SaveRequest request{DbText(kMsgSaveSplit), FileFilter(false), "dbl", names.base + "_spl", names.folder};
    std::string path;
    PathSpec spec;
    if (!dbcmd::ChooseSavePath(request, &path, &spec)) return;
    auto split = std::make_unique<DatabaseEngine>();
    if (split->Create(&spec) != 0) return;

    // The new database carries this one's whole header; its counters are its own at the end.
    engine_->SyncHeader(false, header_);
    DbFileHeader image = header_;
    int32 error = plat::kErrNone;
    const int32 first = WriteHeader(split->RecordFile(), image, true, &error);
    if (first < 0) {
        ShowIoErrorAlert(error);
        split->Close(true, true);
        return;
    }
    split->SetFirstRecordOffset(first);
    split->SetSortOrder(header_.sortSpec);

    PrepareListRun();
    ForEachListRecord(std::string(plat::SlotText(spec.name)) + std::string(plat::SlotText(spec.extension)),
                      kTextSplitting, 100, [&](DbRecordBuffer& record) {
                          DbRecordBuffer& target = split->Current();
                          target.CopyFrom(record);
                          target.ClearMemoFields(false);
                          if (const int32 rc = CopyMemos(record, target); rc != plat::kErrNone) {
                              ShowIoErrorAlert(rc);
                              return false;
                          }
                          // A failed append was reported by the engine.
                          return split->AddRecord(false, false) >= 0;
                      });
    split->SyncHeader(false, image);
    if (WriteHeader(split->RecordFile(), image, true, &error) < 0) ShowIoErrorAlert(error);
    split->Close(true, true);
}
