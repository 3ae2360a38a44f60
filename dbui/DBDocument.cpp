#include "dbui/DBDocument.h"

#include "dbui/ViewBrowser.h"
#include "dbui/ViewDataEntry.h"
#include "platform/framework/FwMenu.h"

#include "database/DatabaseFieldTable.h"
#include "database/DbHeaderFile.h"
#include "database/DbUiServices.h"
#include "database/OpenDatabaseList.h"
#include "database/Recovery.h"
#include "dbui/DatabasePreferences.h"
#include "platform/FileDialog.h"
#include "platform/FileRename.h"
#include "platform/SlotText.h"
#include "platform/StringTable.h"
#include "platform/WinErrors.h"
#include "platform/framework/FwIds.h"
#include "support/AlertMessages.h"

#include <cstring>
#include <optional>

namespace {

constexpr const char* kOpenError = "Erorr Open Database.";
constexpr const char* kRecoverError = "Erorr Recover Database.";
constexpr const char* kIndexError = "Erorr Create/Open Database Index file.";
constexpr int32 kMsgCopyError = 7;   // "Error coping DataBase file."
constexpr uint32 kTextCopying = 258; // "Copying..."

bool IsExactExtension(const PathSpec& spec, const char* ext) { return plat::SlotText(spec.extension) == ext; }

std::string FullPath(const PathSpec& spec)
{
    char buffer[kFullPathBufferSize];
    return MakeFullPath(&spec, buffer) == 0 ? std::string(buffer) : std::string();
}

PathSpec WithExtension(PathSpec spec, const char* ext)
{
    plat::SetSlotText(spec.extension, sizeof spec.extension, ext);
    return spec;
}

// A file this command made: created, opened and to be removed again if the copy fails.
struct CopyTarget {
    PathSpec spec{};
    FileHandle handle = kInvalidFileHandle;
    bool created = false;

    int32 Create(const PathSpec& s)
    {
        spec = s;
        const int32 rc = CreateFileFromSpec(&spec, 2, &handle);
        created = rc == 0;
        return rc;
    }
    int32 Finish()
    {
        int32 rc = plat::SyncFile(handle);
        const int32 closeRc = CloseFileHandle(handle);
        handle = kInvalidFileHandle;
        return rc != 0 ? rc : closeRc;
    }
    void Discard()
    {
        if (handle != kInvalidFileHandle) CloseFileHandle(handle);
        handle = kInvalidFileHandle;
        if (created) RemoveFile(&spec);
        created = false;
    }
};

// The copy is whole when everything was copied (the end of the source ends it too).
bool CopyWhole(FileHandle source, FileHandle destination, int32* error)
{
    const int32 rc = CopyFileData(source, -1, destination, 64);
    *error = rc;
    return rc == 0 || rc == plat::kErrHandleEof;
}

} // namespace

CDBDocument::CDBDocument() : engine_(std::make_unique<DatabaseEngine>())
{
    engine_->SetDocument(this);
    LoadDatabasePreferences();

    OnUpdate(FwId::FileSave, [](FwCmdUI& ui) { ui.Enable(false); });
    OnUpdate(FwId::FileSaveAs, [](FwCmdUI& ui) { ui.Enable(true); });
    OnCommand(kCmdDbFilePrint, [] {});
    OnUpdate(kCmdDbLabelTypePane, [](FwCmdUI& ui) { ui.SetText(std::string()); });
    OnCommandRange(kCmdBrowseFieldFirst, kCmdBrowseFieldLast, [this](uint32 id) { OnBrowseField(id); });
    OnUpdateRange(kCmdBrowseFieldFirst, kCmdBrowseFieldLast, [this](FwCmdUI& ui) {
        ui.SetCheck(ui.id == kCmdBrowseFieldFirst + uint32(header_.browseFieldIndex) ? 1 : 0);
    });
    InstallRecordCommands();
    InstallSearchCommands();
    InstallExchangeCommands();
    InstallFastFillCommands();
}

CDBDocument::~CDBDocument()
{
    // A form still shown is stored before the database closes (the frame usually did it).
    if (HasFormToStore()) StoreForm(false);
    if (formView_) formView_->DocumentGone();
    formView_ = nullptr;
    controls_ = DbFormControls{};
    if (listView_) listView_->DocumentGone();
    listView_ = nullptr;
    Close();
}

bool CDBDocument::SaveModified()
{
    // A form that cannot be stored keeps its window, and the program, open.
    if (HasFormToStore() && !StoreFormToLeave(false)) return false;
    return FwDocument::SaveModified();
}

void CDBDocument::PreCloseFrame(FwMdiChild* frame)
{
    if (HasFormToStore()) StoreForm(false);
    FwDocument::PreCloseFrame(frame);
}

void CDBDocument::DetachFormView(CViewDataEntry* view)
{
    if (formView_ != view) return;
    formView_ = nullptr;
    controls_ = DbFormControls{};
}

void CDBDocument::SetFastFillOrder()
{
    for (int32& v : fastFillOrder_) v = 0;
    fastFillOrder_[kFieldLastName - 1] = 1;
    fastFillOrder_[kFieldFirstName - 1] = 2;
    fastFillOrder_[kFieldTitle - 1] = 3;
    fastFillOrder_[kFieldCompany - 1] = 4;
}

int32 CDBDocument::FastFillOrder(int32 fieldId) const
{
    return fieldId >= 1 && fieldId <= 28 ? fastFillOrder_[fieldId - 1] : 0;
}

std::string CDBDocument::FileFilter(bool withAllFiles)
{
    std::string filter = "Database (*.dbl)|*.dbl|";
    if (withAllFiles) filter += "All Files (*.*)|*.*|";
    return filter + "|";
}

bool CDBDocument::OnNewDocument()
{
    if (!FwDocument::OnNewDocument()) return false;
    plat::FileDialogRequest request;
    request.open = false;
    request.title = "Create New Database As:";
    request.filter = FileFilter(true);
    request.defaultExtension = "dbl";
    request.confirmOverwrite = true;
    std::string path;
    if (!plat::FilePickers().Pick(request, path)) return false;
    PathSpec spec;
    if (MakePathSpec(path.c_str(), &spec) != 0) {
        ShowIoErrorAlert(plat::kErrFilenameTooLong);
        return false;
    }
    SetPathName(path);

    engine_->Create(&spec); // shows its failure; without a record file the header write below fails
    InitHeader(header_, true);
    SetFastFillOrder();
    ApplyPreferences(header_);
    const int32 first = WriteHeader(engine_->RecordFile(), header_, true);
    fileHeader_ = header_;
    engine_->SetFirstRecordOffset(first);
    engine_->SetSortOrder(header_.sortSpec);
    if (first < 0 || CheckHeader(header_, false) != kHeaderValid) return false;

    header_.damaged = 0;
    notYetOpened_ = 0;
    recordChanged_ = 0;
    registered_ = RegisterOpenDatabase(this) >= 0;
    firstDisplay_ = 1;
    return true;
}

bool CDBDocument::OnOpenDocument(const std::string& path)
{
    PathSpec spec;
    if (int32 rc = MakePathSpec(path.c_str(), &spec); rc != 0) {
        ShowFileErrorAlert(kOpenError, rc, kAlertInfo);
        return false;
    }
    if (IsExactExtension(spec, ".mbl")) spec = WithExtension(spec, ".dbl");
    if (CheckDirectoryWritable(&spec, true) != 0) return false;

    InitHeader(header_, true);
    SetFastFillOrder();
    SetModifiedFlag(false);

    // The header is read and checked on a handle of its own, before the engine has the file.
    FileHandle file = kInvalidFileHandle;
    if (int32 rc = OpenFileFromSpec(&spec, 0, &file); rc != 0) {
        ShowFileErrorAlert(kOpenError, rc, kAlertInfo);
        return false;
    }
    const int32 read = ReadHeader(file, header_, false, false);
    CloseFileHandle(file);
    if (read < 0) {
        ShowInfoAlert(kOpenError, 0);
        return false;
    }
    fileHeader_ = header_;
    switch (CheckHeader(header_, true)) {
    case kHeaderValid: break;
    case kHeaderBadMarker:
        InitHeader(header_, false);
        SetFastFillOrder();
        break;
    case kHeaderVersion17:
        InitHeader(header_, true);
        SetFastFillOrder();
        break;
    case kHeaderRecover:
        if (int32 rc = RecoverDatabase(&spec, kFirstRecordOffset, header_.recordsInFile); rc != 0) {
            ShowInfoAlert(kRecoverError, rc);
            return false;
        }
        header_.activeSearches = 0;
        header_.categoryView[0] = 1;
        break;
    default: ShowInfoAlert(kOpenError, 1); return false;
    }

    if (engine_->Open(&spec, kDefaultAccessValue, kIndexLeaveAlone) != 0) {
        ShowInfoAlert(kOpenError, 0);
        return false;
    }
    engine_->SetFirstRecordOffset(kFirstRecordOffset);
    engine_->SyncHeader(true, header_);
    header_.deleteIndexAtClose = 1;
    if (engine_->CreateIndexFile(&spec) != 0) {
        ShowInfoAlert(kIndexError, 0);
        return false;
    }
    // The index is built from the record file now, blank records dropped, so that a database
    // whose index cannot be built (a disk too full for it) is refused with the reason instead of
    // showing as an empty one; the first display only fills the list from it.
    engine_->SetSortOrder(header_.sortSpec);
    engine_->SetMarkBlankRecordsDeleted(true);
    const bool indexed = engine_->RebuildIndex(header_.categoryView, &header_);
    engine_->SetMarkBlankRecordsDeleted(false);
    if (!indexed) {
        ShowInfoAlert(kIndexError, 0);
        return false;
    }
    header_.damaged = 0;
    notYetOpened_ = 0;
    recordChanged_ = 0;
    registered_ = RegisterOpenDatabase(this) >= 0;
    firstDisplay_ = 2;
    return true;
}

bool CDBDocument::OnSaveDocument(const std::string&) { return false; }

void CDBDocument::SetPathName(const std::string& path, bool addToRecentFiles)
{
    // The memo file stands for its record file.
    std::string p = path;
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".mbl") == 0) p.replace(p.size() - 4, 4, ".dbl");
    FwDocument::SetPathName(p, addToRecentFiles);
}

void CDBDocument::FirstDisplay()
{
    if (!formViewReady_ || !listViewReady_ || firstDisplay_ == 0) return;
    const int32 kind = firstDisplay_;
    firstDisplay_ = 0;
    recordChanged_ = 0;
    if (kind == 1) {
        UpdateNamesAndCaptions(0, true);
        NewRecord();
        FocusEntryField(false);
        UpdateToolBarCombos(0);
    } else if (kind == 2) {
        // Opening built the index: the list is filled from it.
        displayReady_ = 0;
        RefreshRecordList(0);
        UpdateNamesAndCaptions(0, true);
        if (!GotoRecordNumber(header_.currentRecord, false, true)) GotoRecordNumber(0, false, true);
        SelectCurrentInList(true, true);
        UpdateCounters(true, true);
        FocusEntryField(false);
        displayReady_ = 1;
        UpdateToolBarCombos(0);
    }
}

int32 CDBDocument::ShownRecordCount()
{
    if (listView_) return listView_->GetItemCount();
    return engine_ ? engine_->GetRecordCount() : 0;
}

void CDBDocument::RefreshRecordList(int32 mode)
{
    if (mode == 1 && engine_->GetRecordCount() > 0) StoreForm(false);
    if (mode == 1 || mode == 2) engine_->RebuildIndex(header_.categoryView, &header_);
    if (listView_) {
        listView_->RemoveAllItems();
        listView_->AddItems(engine_->GetRecordCount());
    }
    engine_->GotoFirstRecord(true);
    SelectCurrentInList(true, true);
    ShowRecord(false);
}

void CDBDocument::UpdateCounters(bool redraw, bool useCurrentNumber)
{
    if (!listView_) return;
    const int32 n = useCurrentNumber ? engine_->CurrentNumber() : engine_->OriginalNumber();
    const int32 inDatabase = engine_->GetRecordsInFile() - engine_->GetDeletedCount();
    listView_->SetCounters(std::to_string(n + 1), std::to_string(listView_->GetItemCount()),
                           std::to_string(inDatabase), redraw);
}

void CDBDocument::SelectCurrentInList(bool scroll, bool useCurrentNumber)
{
    if (!listView_) return;
    int32 n = useCurrentNumber ? engine_->CurrentNumber() : engine_->OriginalNumber();
    if (n < 0 && engine_->CurrentOffset() >= 0) n = engine_->ComputeRecordNumber(true);
    if (n < 0) n = 0;
    if (scroll) listView_->EnsureVisible(n);
    listView_->SetSelection(n);
}

void CDBDocument::ListSelectionChanged()
{
    if (!listView_ || listView_->GetItemCount() == 0) return;
    const int32 selected = listView_->GetSelection();
    bool stored = false;
    if (!StoreFormToLeave(false, &stored)) return;
    if (stored && listView_) {
        listView_->RedrawList();
        listView_->SetSelection(selected);
    }
    if (selected < 0 || !engine_->GotoRecord(selected, false, true)) SelectCurrentInList(true, true);
    engine_->RevertToOriginal(false);
    ShowRecord(true);
    ClearUndo();
    if (engine_->IsCurrentBlank()) StartFastFill();
}

void CDBDocument::OnBrowseField(uint32 command)
{
    const int32 index = int32(command - kCmdBrowseFieldFirst);
    const int32 id = GetFieldIdInList(index + 1, 2);
    if (index < 0 || id <= 0) return;
    header_.browseFieldIndex = index;
    header_.browseField = id;
    WriteChangedHeader();
    if (listView_) listView_->RedrawList();
}

void CDBDocument::UpdateBrowseFieldMenu(FwMenu& menu)
{
    for (int i = 0; i < menu.Count(); ++i) menu.CheckAt(i, menu.ItemId(i) == kCmdBrowseFieldFirst + uint32(header_.browseFieldIndex));
}

int32 CDBDocument::FindFieldAtEntryPosition(int32 n)
{
    if (n <= 0) return 0;
    for (int32 id = 1; id <= 28; ++id)
        if (fastFillOrder_[id - 1] == n) return GetFieldListPosition(id, 1);
    return 0;
}

void CDBDocument::StoreAndGoFirst()
{
    // The First Record command: the form is stored first.
    Navigate(-2);
    if (engine_->CurrentOffset() < 0) engine_->GotoFirstRecord(true);
}

bool CDBDocument::WriteHeaderBack()
{
    engine_->SyncHeader(false, header_);
    return WriteHeaderImage(header_);
}

void CDBDocument::WriteChangedHeader()
{
    if (notYetOpened_ || !engine_ || !engine_->IsOpen()) return;
    if (std::memcmp(&header_, &fileHeader_, sizeof header_) == 0) return;
    // The engine's counters go into the file with the settings, as at closing; the image takes
    // them only then.
    DbFileHeader image = header_;
    engine_->SyncHeader(false, image);
    WriteHeaderImage(image);
}

bool CDBDocument::WriteHeaderImage(const DbFileHeader& image)
{
    int32 error = plat::kErrNone;
    if (WriteHeader(engine_->RecordFile(), image, true, &error) >= 0) {
        fileHeader_ = header_;
        return true;
    }
    ShowIoErrorAlert(error);
    return false;
}

void CDBDocument::OnFileSaveAs()
{
    if (!engine_ || !engine_->IsOpen()) return;
    const PathSpec oldSpec = engine_->RecordFileSpec();
    plat::FileDialogRequest request;
    request.open = false;
    request.title = "Save Database As:";
    request.filter = FileFilter(false);
    request.defaultExtension = "dbl";
    request.folder = PathSpecFolder(&oldSpec);
    request.fileName = std::string(plat::SlotText(oldSpec.name)) + std::string(plat::SlotText(oldSpec.extension));
    request.confirmOverwrite = true;
    std::string path;
    if (!plat::FilePickers().Pick(request, path)) return;
    PathSpec newSpec;
    if (MakePathSpec(path.c_str(), &newSpec) != 0) {
        ShowIoErrorAlert(plat::kErrFilenameTooLong);
        return;
    }
    if (CheckDirectoryWritable(&newSpec, true) != 0) return;
    // A form that cannot be stored is not left for the copy.
    if (!StoreFormToLeave(true)) return;

    DbBusySpec busySpec;
    busySpec.kind = 1;
    busySpec.caption = plat::ResString(kTextCopying);
    std::optional<DbBusy> busy(std::in_place, busySpec);

    // Everything the user stored goes into the record file before it is copied: the form, the
    // records waiting in the cache, then the header with the counters.
    StoreAndGoFirst();
    engine_->FlushCache();
    WriteHeaderBack();

    int32 error = 0;
    CopyTarget records;
    CopyTarget memo;
    bool copied = false;
    // The database's own files and those of another open database are locked: 32, untouched.
    if ((error = records.Create(newSpec)) == 0 && CopyWhole(engine_->RecordFile(), records.handle, &error) &&
        (error = records.Finish()) == 0) {
        // The memo file is copied through a handle of its own, so the engine lets it go meanwhile.
        const PathSpec oldMemo = WithExtension(oldSpec, ".mbl");
        engine_->Memo().Close();
        FileHandle source = kInvalidFileHandle;
        if ((error = OpenFileFromSpec(&oldMemo, 0, &source)) == 0) {
            if ((error = memo.Create(WithExtension(newSpec, ".mbl"))) == 0 &&
                CopyWhole(source, memo.handle, &error) && (error = memo.Finish()) == 0)
                copied = true;
            CloseFileHandle(source);
        }
        if (!copied) engine_->Memo().Open(&oldMemo);
    }
    if (!copied) {
        memo.Discard();
        records.Discard();
        busy.reset();
        ShowFileErrorAlertString(kMsgGroupDatabase, kMsgCopyError, error);
        return;
    }

    engine_->Close(true, true);
    busy.reset();
    if (engine_->Open(&newSpec, kDefaultAccessValue, kIndexCreate) != 0) {
        // The copy is whole on disk; without it the old database is taken up again.
        ShowInfoAlert(kOpenError, 0);
        if (engine_->Open(&oldSpec, kDefaultAccessValue, kIndexCreate) != 0) {
            // Neither opens: the window goes, as after a failed opening, rather than stay on a
            // closed database that every command would meet.
            ShowInfoAlert(kOpenError, 0);
            OnCloseDocument();
            return;
        }
        newSpec = oldSpec;
    }
    engine_->SetFirstRecordOffset(kFirstRecordOffset);
    engine_->SyncHeader(true, header_);
    engine_->SetSortOrder(header_.sortSpec);
    RefreshRecordList(2);
    SetPathName(FullPath(newSpec));
}

void CDBDocument::Close()
{
    if (!engine_) return;
    if (notYetOpened_) {
        // Creation or opening failed: nothing to compact, no index to keep.
        engine_->SetRecordsInFile(0);
        header_.deleteIndexAtClose = 1;
    } else if (engine_->IsOpen()) {
        WriteHeaderBack();
        if (header_.damaged || header_.changed) {
            engine_->SetRecordsInFile(0);
            header_.deleteIndexAtClose = 1;
        }
    }
    engine_->Close(header_.deleteIndexAtClose != 0, true);
    UnregisterOpenDatabase(this);
    registered_ = false;
    // The search dialogs serve every database and go with the last one.
    if (!AnyDatabaseOpen()) DestroySearchDialogs();
    engine_.reset();
}
