/*
 * Holds a document's path, title, modified state and views, and runs the save and close sequences
 * over them. Windows, templates and the application are reached only through gWindows. File Close
 * asks SaveModified first, which may save through DoFileSave and DoSave, and then calls
 * OnCloseDocument, which asks nothing. OnCloseDocument and RemoveView can both delete the
 * document, so callers must not touch it afterwards.
 */
#include "platform/framework/FwDocument.h"

#include "platform/Alerts.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "platform/StringTable.h"
#include "platform/framework/FwDocumentWindows.h"
#include "platform/framework/FwIds.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// AddView refuses views while this is null, so a document that never had windows keeps an empty
// view list and its loops over views_ do not reach the pointer.
FwDocumentWindows* gWindows = nullptr;

} // namespace

FwDocumentWindows* FwSetDocumentWindows(FwDocumentWindows* windows)
{
    FwDocumentWindows* old = gWindows;
    gWindows = windows;
    return old;
}

FwDocument::FwDocument()
{
    OnCommand(FwId::FileClose, [this] { OnFileClose(); });
    OnCommand(FwId::FileSave, [this] { DoFileSave(); });
    OnCommand(FwId::FileSaveAs, [this] { OnFileSaveAs(); });
}

FwDocument::~FwDocument()
{
    if (!gWindows) return;
    // The back pointers are cleared directly, because RemoveView could start OnCloseDocument in
    // the middle of destruction.
    for (FwView* v : views_) gWindows->SetViewDocument(*v, nullptr);
    if (template_) gWindows->RemoveFromTemplate(*template_, *this);
}

void FwDocument::SetPathName(const std::string& path, bool addToRecentFiles)
{
    const QFileInfo info(plat::PathToQString(path));
    // The path is kept as given when its absolute form cannot be converted back.
    if (!plat::PathFromQString(info.absoluteFilePath(), path_)) path_ = path;
    SetTitle(plat::ToCp1252(info.fileName()));
    if (addToRecentFiles && gWindows) gWindows->AddToRecentFiles(path_);
}

void FwDocument::SetTitle(const std::string& title)
{
    title_ = title;
    for (FwMdiChild* f : Frames()) gWindows->UpdateFrameTitle(*f);
}

void FwDocument::AddView(FwView* view)
{
    if (!view || !gWindows || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
    FwDocument* shown = gWindows->DocumentOfView(*view);
    // A view belongs to one document at a time. The old one lets go first, because RemoveView
    // clears the view's document and would otherwise wipe the new link. Losing its last view can
    // also delete the old document.
    if (shown && shown != this) shown->RemoveView(view);
    views_.push_back(view);
    gWindows->SetViewDocument(*view, this);
}

void FwDocument::RemoveView(FwView* view)
{
    auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end()) return;
    views_.erase(it);
    gWindows->SetViewDocument(*view, nullptr);
    // A document no view shows any more goes away with its last view.
    if (views_.empty() && autoDelete && !closing_) OnCloseDocument();
}

std::vector<FwMdiChild*> FwDocument::Frames() const
{
    std::vector<FwMdiChild*> frames;
    for (FwView* v : views_) {
        FwMdiChild* f = gWindows->FrameOfView(*v);
        if (f && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
    }
    return frames;
}

void FwDocument::UpdateAllViews(FwView* sender, std::intptr_t hint)
{
    const std::vector<FwView*> views = views_;
    for (FwView* v : views)
        if (v != sender) gWindows->UpdateView(*v, sender, hint);
}

bool FwDocument::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool FwDocument::OnOpenDocument(const std::string&)
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool FwDocument::OnSaveDocument(const std::string&)
{
    SetModifiedFlag(false);
    return true;
}

void FwDocument::OnCloseDocument()
{
    if (closing_) return;
    // Destroying a frame can lead back here through RemoveView when the last view goes. The flag
    // stops that nested close, which would delete the document under this loop.
    closing_ = true;
    for (FwMdiChild* f : Frames()) {
        PreCloseFrame(f);
        gWindows->DestroyFrame(*f);
    }
    // Frames are gone from the screen; views that are not in a frame are let go here.
    const std::vector<FwView*> views = views_;
    for (FwView* v : views) gWindows->SetViewDocument(*v, nullptr);
    views_.clear();
    DeleteContents();
    if (gWindows) {
        if (template_) gWindows->RemoveFromTemplate(*template_, *this);
        gWindows->RequestIdle();
    }
    if (autoDelete) delete this;
    else closing_ = false;
}

bool FwDocument::SaveModified()
{
    if (!IsModified()) return true;
    std::string name = title_;
    if (name.empty()) name = plat::ResString(FwId::StrUntitled);
    std::string text = plat::ResString(FwId::StrAskToSave);
    const size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, name);
    plat::AlertRequest request;
    request.icon = plat::AlertIcon::Warning;
    request.buttons = plat::AlertButtons::YesNoCancel;
    request.caption = gWindows ? gWindows->ProfileName() : std::string();
    request.text = text;
    request.defaultAnswer = plat::kAnswerYes;
    // A failed or cancelled save refuses the close, as does any answer but Yes or No.
    switch (plat::Alerts().Show(request)) {
    case plat::kAnswerYes: return DoFileSave();
    case plat::kAnswerNo: return true;
    default: return false;
    }
}

bool FwDocument::CanCloseFrame(FwMdiChild* frame)
{
    for (FwMdiChild* f : Frames())
        if (f != frame) return true;
    return SaveModified();
}

bool FwDocument::DoSave(const std::string& path, bool replace)
{
    std::string target = path;
    if (target.empty()) {
        // The prompt starts from the current path, or from the title when there is no path yet.
        target = path_;
        if (target.empty()) target = title_;
        if (!gWindows || !gWindows->PromptSavePath(target, template_)) return false;
    }
    // The path changes only after the save succeeded, so a failed Save As leaves the document tied
    // to its old file.
    if (!OnSaveDocument(target)) return false;
    if (replace) SetPathName(target);
    return true;
}

bool FwDocument::DoFileSave() { return DoSave(path_, true); }

void FwDocument::OnFileClose()
{
    if (!SaveModified()) return;
    OnCloseDocument();
}
