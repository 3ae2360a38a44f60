/*
 * Ties one kind of document to its factories, menu, accelerators and descriptive strings, and
 * keeps the list of its open documents. OpenDocumentFile is the main path: it creates and
 * registers the document, builds a frame around it, loads or initializes the contents, and only
 * then runs the view's first update and shows the frame. A failure on the way takes the frame, the
 * views and the document down again and returns null. The list holds plain pointers, and a
 * document's template_ is set and cleared together with its entry.
 */
#include "platform/FileIo.h"
#include "platform/framework/FwDocTemplate.h"

#include "platform/Cp1252.h"
#include "platform/framework/FwAccel.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwDocManager.h"
#include "platform/framework/FwDocument.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwMdiFrame.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwView.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

FwDocTemplate::FwDocTemplate(uint32 resourceId, std::string docString, Factories factories)
    : resourceId_(resourceId), factories_(std::move(factories))
{
    size_t start = 0;
    // Empty fields are kept, because a field's position is its DocStringIndex: "a", newline,
    // newline, "b" gives "a", an empty field and "b".
    for (;;) {
        const size_t nl = docString.find('\n', start);
        fields_.push_back(docString.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    menu_ = FwMenu::Load(resourceId);
    accel_ = FwAccelTable::Load(resourceId);
}

FwDocTemplate::~FwDocTemplate()
{
    // Documents still open go with their template (normally all are closed by now).
    const std::vector<FwDocument*> docs = documents_;
    for (FwDocument* d : docs) d->template_ = nullptr;
    documents_.clear();
}

bool FwDocTemplate::GetDocString(std::string& out, DocStringIndex index) const
{
    out.clear();
    if (size_t(index) >= fields_.size()) return false;
    out = fields_[size_t(index)];
    // False means absent or empty alike; callers such as SetDefaultTitle then use their own
    // fallback.
    return !out.empty();
}

std::string FwDocTemplate::DocString(DocStringIndex index) const
{
    std::string s;
    GetDocString(s, index);
    return s;
}

void FwDocTemplate::SetMenu(std::unique_ptr<FwMenu> menu) { menu_ = std::move(menu); }
void FwDocTemplate::SetAccelerators(std::unique_ptr<FwAccelTable> accel) { accel_ = std::move(accel); }

FwDocTemplate::Match FwDocTemplate::MatchDocType(const std::string& path, FwDocument*& open) const
{
    open = nullptr;
    const QString full = QFileInfo(plat::PathToQString(path)).absoluteFilePath();
    for (FwDocument* d : documents_) {
        // A document without a path, such as a new one, cannot match a file.
        if (!d->PathName().empty() && FwDocManager::IsSameFile(d->PathName(), path)) {
            open = d;
            return Match::AlreadyOpen;
        }
    }
    const std::string ext = DocString(filterExt);
    if (!ext.empty()) {
        const QString e = plat::FromCp1252(ext);
        // Compares the end of the full path without regard to case, so "/d/A.TXT" is native to
        // ".txt". A template without an extension gets no further than a foreign match, which
        // still lets it open the file as a fallback.
        if (full.endsWith(e, Qt::CaseInsensitive) && full.size() > e.size()) return Match::AttemptNative;
    }
    return Match::AttemptForeign;
}

FwDocument* FwDocTemplate::CreateNewDocument()
{
    if (!factories_.document) return nullptr;
    FwDocument* doc = factories_.document();
    // Registered before it has any contents, so a failed open must take it out of the list again.
    if (doc) AddDocument(doc);
    return doc;
}

FwView* FwDocTemplate::CreateView() { return factories_.view ? factories_.view() : nullptr; }

FwMdiChild* FwDocTemplate::CreateNewFrame(FwDocument* document)
{
    FwApp* app = FwApp::Get();
    FwMdiFrame* main = app ? app->MainWnd() : nullptr;
    // A child frame needs the main frame as its parent, so without an application or a main window
    // no document can be opened.
    if (!main || !factories_.frame) return nullptr;
    FwMdiChild* frame = factories_.frame();
    if (!frame) return nullptr;
    if (!frame->Create(this, document, main)) {
        frame->DestroyFrame();
        return nullptr;
    }
    return frame;
}

void FwDocTemplate::InitialUpdateFrame(FwMdiChild* frame, FwDocument* document, bool makeVisible)
{
    (void)document;
    // The view gets its initial update before the frame is activated, so it has taken in the
    // loaded document by the time it comes to the front.
    if (FwView* v = frame->ActiveView()) v->OnInitialUpdate();
    if (makeVisible) frame->ActivateFrame();
    frame->OnUpdateFrameTitle();
}

void FwDocTemplate::SetDefaultTitle(FwDocument* document)
{
    std::string base = DocString(fileNewName);
    if (base.empty()) base = "Untitled";
    // The counter belongs to this template and rises before use: at 2, the next title is
    // "Untitled3".
    document->SetTitle(base + std::to_string(++untitledCount_));
}

FwDocument* FwDocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible)
{
    // A file that is open already, in any template, is brought to the front: a second document
    // of it could only fail on the first one's lock.
    if (!path.empty()) {
        FwDocument* open = nullptr;
        // With an application the search covers all templates; without one, only this template's
        // own documents.
        if (FwApp::Get()) open = FwApp::Get()->DocManager().FindOpenDocument(path);
        else if (MatchDocType(path, open) != Match::AlreadyOpen) open = nullptr;
        if (open) {
            FwDocManager::ActivateDocument(open);
            return open;
        }
    }
    FwDocument* doc = CreateNewDocument();
    if (!doc) return nullptr;
    // Nothing may delete the document behind our back while it is being built.
    const bool autoDelete = doc->autoDelete;
    doc->autoDelete = false;
    FwMdiChild* frame = CreateNewFrame(doc);
    doc->autoDelete = autoDelete;
    // Undoes a partial open. autoDelete goes off first, so that losing its frame or last view
    // cannot delete the document before the explicit delete. It leaves the list and its views let
    // go of it while it still exists.
    auto fail = [&]() -> FwDocument* {
        doc->autoDelete = false;
        if (frame) frame->DestroyFrame();
        RemoveDocument(doc);
        // A copy, since RemoveView may change the document's own list during the loop.
        const std::vector<FwView*> views = doc->Views();
        for (FwView* v : views) doc->RemoveView(v);
        delete doc;
        if (path.empty()) --untitledCount_;
        return nullptr;
    };
    if (!frame) return fail();
    if (path.empty()) {
        // The default title is in place before OnNewDocument runs, so that call can still replace
        // it.
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) return fail();
    } else {
        if (!doc->OnOpenDocument(path)) return fail();
        // The path is recorded only after the load succeeded.
        doc->SetPathName(path);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    if (FwApp::Get()) FwApp::Get()->RequestIdle();
    return doc;
}

void FwDocTemplate::AddDocument(FwDocument* document)
{
    // Adding a document twice has no effect, so it is listed once and one RemoveDocument is
    // enough.
    if (std::find(documents_.begin(), documents_.end(), document) != documents_.end()) return;
    documents_.push_back(document);
    document->template_ = this;
}

void FwDocTemplate::RemoveDocument(FwDocument* document)
{
    auto it = std::find(documents_.begin(), documents_.end(), document);
    // A document that is not in this list keeps its template_, which may point to another
    // template.
    if (it == documents_.end()) return;
    documents_.erase(it);
    document->template_ = nullptr;
}

bool FwDocTemplate::SaveAllModified()
{
    // Works on a copy so that a document leaving or joining the list while it is being saved does
    // not invalidate the loop. The first refusal ends it, and later documents are not asked.
    const std::vector<FwDocument*> docs = documents_;
    for (FwDocument* d : docs)
        if (!d->SaveModified()) return false;
    return true;
}

void FwDocTemplate::CloseAllDocuments(bool)
{
    // Closing can lead to RemoveDocument, which erases from documents_; looping over that list
    // directly would then use invalid iterators.
    const std::vector<FwDocument*> docs = documents_;
    for (FwDocument* d : docs) d->OnCloseDocument();
}
