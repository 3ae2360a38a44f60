// The label document's life with its file: open, save, close, the first update from the view,
// the preferences applied, and the view state restored.
//
// A save never writes into the user's file. The document is written completely into a new file
// beside it (with the old file's permission bits; beside the target of a symbolic link, so the
// link survives), which is synced and renamed over the old one together with its folder, and
// the new file's handle, locked, becomes the label file. Until the rename nothing of the old
// file has changed: a failed write removes the new file and leaves the old file and its handle
// as they were, the document still modified. A save that succeeded removes the new files that
// earlier saves of the file left behind when they crashed.
#include "document/LabelsDoc.h"

#include "document/LogFontArray.h"
#include "document/Autosave.h"
#include "document/CurrPageMng.h"
#include "document/Frames.h"
#include "document/LabelDocWindows.h"
#include "document/LabelFileFormat.h"
#include "document/LabelViewLink.h"
#include "document/StoryTable.h"
#include "platform/FileRename.h"
#include "platform/FileReplace.h"
#include "support/AlertMessages.h"
#include "support/SystemServices.h"
#include "support/TFileMng.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32 kSaveSpareBytes = 10000;

CLabelsDoc::FreeSpaceProbe& SaveFreeSpace()
{
    static CLabelsDoc::FreeSpaceProbe probe = &GetFreeDiskBytes;
    return probe;
}

struct WaitCursorScope {
    WaitCursorScope() { ShowWaitCursor(); }
    ~WaitCursorScope() { ShowArrowCursor(); }
};

// The path made absolute, as the framework keeps it (the view-state key needs that form).
std::string AbsolutePath(const std::string& path)
{
    std::string out;
    if (!plat::PathFromQString(QFileInfo(plat::PathToQString(path)).absoluteFilePath(), out)) return path;
    return out;
}

// Removes a new file that is not to be kept.
void DiscardNewFile(FileHandle handle, const std::string& path)
{
    CloseFileHandle(handle);
    plat::DeletePath(path);
}

} // namespace

void LoadDocViewState(CLabelsDoc* document, const PathSpec* spec)
{
    DocViewState& state = document->ViewState();
    char key[kViewStateKeySize];
    if (!MakeViewStateKey(spec, key)) {
        InitDocViewState(&state);
        return;
    }
    FindDocViewState(key, &state);
}

void SaveDocViewState(CLabelsDoc* document, const PathSpec* spec)
{
    DocViewState& state = document->ViewState();
    char key[kViewStateKeySize];
    if (!MakeViewStateKey(spec, key)) return;
    document->FillViewState(&state);
    std::memcpy(state.key, key, sizeof key);
    state.one = 1;
    state.notFound = 0;
    state.version = kPrefVersion;
    StoreDocViewState(state);
}

void CLabelsDoc::SetSaveFreeSpaceProbe(FreeSpaceProbe probe) { SaveFreeSpace() = probe ? probe : &GetFreeDiskBytes; }

bool CLabelsDoc::OnOpenDocument(const std::string& path)
{
    PathSpec spec;
    if (const int32 rc = MakePathSpec(AbsolutePath(path).c_str(), &spec); rc != 0) {
        ShowIoErrorAlert(rc);
        return false;
    }
    WaitCursorScope wait;
    uint8 access = plat::kAccessReadWrite;
    if (CheckDirectoryWritable(&spec, true) != 0) access = plat::kAccessRead;
    if (!swap_ || swap_->CreateSwapFile(&spec) != 0) return false;
    FileHandle file = kInvalidFileHandle;
    if (const int32 rc = OpenFileFromSpec(&spec, access, &file); rc != 0) {
        ShowIoErrorAlert(rc);
        return false;
    }
    const int32 rc = ReadLabelFile(file);
    if (rc != 0) {
        CloseFileHandle(file);
        if (rc == 1) ShowErrorAlertString(kMsgGroupFiles, 3, 0);
        return false;
    }
    labelFile_ = file;
    pathSpec_ = spec;
    LoadDocViewState(this, &pathSpec_);
    ComputePasteboard(false);
    UpdatePrintableMargins();
    PrepareFirstPage(settings_.firstPageNumber);
    state_ = kStateOpened;
    SetModifiedFlag(false);
    return true;
}

bool CLabelsDoc::SaveHadWriteErrors(int32 sum)
{
    if (sum == 0) return false;
    // Every frame record and story table that cannot be read back from the swap file was
    // written as an empty entry and counted as 1; any other part of the sum is a failed write.
    int32 unreadable = 0;
    std::vector<uint8> buffer;
    auto readable = [&](const StoreEntry& e) {
        if (!(e.flags & kEntryInSwap) || (e.flags & kEntryInMemory) || e.size <= 0) return true;
        buffer.resize(size_t(e.size));
        return swap_->ReadAt(e.offset, e.size, buffer.data()) == 0;
    };
    if (frames_) {
        for (int32 i = 0; i < frames_->Count(); ++i) {
            StoreEntry e;
            frames_->GetEntry(i, &e);
            if (!(e.flags & kFrameDeleted) && !readable(e)) ++unreadable;
        }
    }
    if (stories_) {
        for (int32 i = 0; i < stories_->Count(); ++i) {
            StoreEntry e;
            stories_->GetEntry(i, &e);
            if (!readable(e)) ++unreadable;
        }
    }
    return sum != unreadable;
}

void CLabelsDoc::ShowPageAfterSave(int16 page)
{
    if (page != kNoPageNumber) ShowPage(page, true);
    RepaintAll();
    if (currPage_) currPage_->SetRedrawState(2);
}

bool CLabelsDoc::OnSaveDocument(const std::string& path)
{
    PathSpec spec;
    char full[kFullPathBufferSize];
    if (int32 rc = MakePathSpec(AbsolutePath(path).c_str(), &spec); rc != 0 || MakeFullPath(&spec, full) != 0) {
        ShowIoErrorAlert(rc != 0 ? rc : plat::kErrFilenameTooLong);
        return false;
    }
    if (CheckDirectoryWritable(&spec, true) != 0) return false;
    if (!swap_) return false;

    // The document's own file is held already; any other file of that name is opened (and so
    // locked) for the length of the save, so a file another document or program holds is never
    // replaced.
    const bool ownFile = labelFile_ != kInvalidFileHandle && EqualPathSpecs(&pathSpec_, &spec);
    FileHandle held = kInvalidFileHandle;
    if (!ownFile && FileExists(&spec, false)) {
        if (const int32 rc = OpenFileFromSpec(&spec, plat::kAccessReadWrite, &held); rc != 0) {
            ShowIoErrorAlert(rc);
            return false;
        }
    }
    auto fail = [&] {
        CloseFileHandle(held);
        return false;
    };

    // The new file is written whole before the old one goes, so the disk must hold all of it.
    const std::string target = plat::ResolveFileTarget(full);
    const double required = double(swap_->GetLength()) + kSaveSpareBytes;
    if (SaveFreeSpace()(target.c_str()) < required) {
        ShowErrorAlert("Disk is full", 0);
        return fail();
    }

    const int16 page = GetCurrentPageNumber();
    ClosePage();
    FileHandle file = kInvalidFileHandle;
    std::string newPath;
    if (const int32 rc = plat::CreateFileBeside(target, file, newPath); rc != 0) {
        ShowIoErrorAlert(rc);
        ShowPageAfterSave(page);
        return fail();
    }
    const int32 sum = WriteLabelFile(file, kLabelFileSignature);
    bool written = !SaveHadWriteErrors(sum) && plat::SyncFile(file) == 0;
    // A file with an unreadable record is complete but flagged: it never replaces the
    // document's own file, yet under another name it is kept, so the work is saved somewhere.
    if (written && sum != 0 && ownFile) written = false;
    if (written) written = plat::RenamePath(newPath, target) == 0;
    if (!written) {
        DiscardNewFile(file, newPath);
        ShowErrorAlertString(kMsgGroupFiles, 4, 0);
        ShowPageAfterSave(page);
        return fail();
    }
    (void)plat::SyncFolderOf(target); // the file is in place: the save has succeeded either way
    // What a save that crashed left beside the file goes with this one.
    plat::RemoveStaleFilesBeside(target);
    CloseFileHandle(held);
    if (sum != 0) {
        // Kept under the other name, but the document is not saved: its own file stays its file.
        CloseFileHandle(file);
        ShowErrorAlertString(kMsgGroupFiles, 4, 0);
        ShowPageAfterSave(page);
        return false;
    }
    CloseFileHandle(labelFile_);
    labelFile_ = file;
    ShowPageAfterSave(page);
    SetModifiedFlag(false);
    return true;
}

void CLabelsDoc::OnCloseDocument()
{
    if (state_ > kStateReady) {
        StopAutosave(this);
        SaveDocViewState(this, &pathSpec_);
    }
    FwDocument::OnCloseDocument();
}

void CLabelsDoc::ApplyPreferences(bool reload)
{
    if (view_) view_->SetScrollLine(std::max<int32>(1, defaults_.scrollSpeed));
    SetRulerUnits(int16(defaults_.horizontalMeasure), int16(defaults_.verticalMeasure));
    if (defaults_.autosaveOn) StartAutosave(this, defaults_.autosaveMinutes);
    else StopAutosave(this);
    const int16 page = GetCurrentPageNumber();
    if (reload) ClosePage();
    // The pasteboard percentages may have changed; the zoom stays.
    ComputePasteboard(false);
    if (reload) {
        UpdateScrollSizes();
        if (page != kNoPageNumber) ShowPage(page, true);
    }
}

void CLabelsDoc::InitialUpdate()
{
    if (state_ == kStateNew) {
        if (fonts_) fonts_->AddDefaultFont();
        ApplyPreferences(false);
        ShowPage(settings_.firstPageNumber, true);
        SetZoomLevel(kZoom100, false);
        SetModifiedFlag(false);
        if (DocWindows().selectTool) DocWindows().selectTool(*this, kToolSelect, 0);
        UpdatePageCounter();
    } else if (state_ == kStateOpened) {
        // A replacement made permanent changes the fonts the file names: the document then has
        // something to save, and says so when it closes.
        bool fontsChanged = false;
        if (fonts_) {
            fonts_->CheckFonts();
            if (!fonts_->Replacements().empty()) {
                const std::vector<uint8> before = fonts_->EncodeBlock();
                if (DocWindows().offerFontReplacements) DocWindows().offerFontReplacements(*this);
                fontsChanged = fonts_->EncodeBlock() != before;
            }
        }
        ApplyPreferences(false);
        if (RestoreDocViewState() == 1) {
            ShowPage(settings_.firstPageNumber, true);
            SetZoomLevel(kZoom100, false);
        }
        SetModifiedFlag(fontsChanged);
        if (DocWindows().selectTool) DocWindows().selectTool(*this, kToolSelect, 0);
        UpdatePageCounter();
    }
    state_ = int16(state_ + kStateReady);
}

int32 CLabelsDoc::RestoreDocViewState()
{
    if (viewState_.notFound) return 1;
    const DocViewState& s = viewState_;
    if (view_) view_->PlaceWindow({s.windowRect[0], s.windowRect[1], s.windowRect[2], s.windowRect[3]});
    ShowPage(s.pageNumber, true);
    if (currPage_) currPage_->SetZoom(s.zoomNumerator, s.zoomDenominator, s.zoomLevel, true);
    if (view_) {
        view_->SetRulerSettings(false, LabelViewLink::kRulerUnit | LabelViewLink::kRulerZoom, s.horizontalRuler);
        view_->SetRulerSettings(true, LabelViewLink::kRulerUnit | LabelViewLink::kRulerZoom, s.verticalRuler);
    }
    ShowZoomText(s.zoomLevel == kZoomOther);
    ComputePasteboard(false);
    UpdateScrollSizes();
    if (view_) view_->ScrollTo(s.scrollX, s.scrollY, true);
    RepaintAll();
    return 0;
}
