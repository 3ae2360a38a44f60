/*
 * Owns the document templates and answers requests that concern all of them: which one opens a
 * file, which open document holds it, and saving or closing everything. Opening first looks for a
 * document that already has the file, then asks each template how well the path fits and hands it
 * to the best one. The order in which templates are added matters, since the first serves New and
 * wins ties.
 */
#include "platform/framework/FwDocManager.h"

#include "platform/Alerts.h"
#include "platform/FileIo.h"
#include "platform/FileDialog.h"
#include "platform/StringTable.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwDocument.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwMdiChild.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

FwDocManager::FwDocManager() = default;
// Defined here because destroying the unique_ptr elements needs the full FwDocTemplate, which the
// header only declares.
FwDocManager::~FwDocManager() = default;

void FwDocManager::AddDocTemplate(std::unique_ptr<FwDocTemplate> docTemplate)
{
    if (docTemplate) templates_.push_back(std::move(docTemplate));
}

FwDocTemplate* FwDocManager::FindTemplateByFileTypeId(const std::string& id) const
{
    // DocString gives an empty string for a field that is absent, so an empty id finds the first
    // template without that field.
    for (const auto& t : templates_)
        if (t->DocString(FwDocTemplate::regFileTypeId) == id) return t.get();
    return nullptr;
}

bool FwDocManager::IsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    // stat follows links, so two names of one file share device and inode. When either call fails,
    // the names are compared as text: "/a/b/../c" and "/a/c" are equal, but links are not
    // resolved.
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    auto clean = [](const std::string& path) {
        return QDir::cleanPath(QFileInfo(plat::PathToQString(path)).absoluteFilePath());
    };
    return clean(a) == clean(b);
}

FwDocument* FwDocManager::FindOpenDocument(const std::string& path) const
{
    if (path.empty()) return nullptr;
    for (const auto& t : templates_) {
        FwDocument* open = nullptr;
        if (t->MatchDocType(path, open) == FwDocTemplate::Match::AlreadyOpen) return open;
    }
    return nullptr;
}

void FwDocManager::ActivateDocument(FwDocument* document)
{
    if (!document) return;
    // A document without frames is left alone.
    const auto frames = document->Frames();
    if (!frames.empty()) frames.front()->ActivateFrame();
}

FwDocument* FwDocManager::OpenDocumentFile(const std::string& path)
{
    if (path.empty()) return nullptr;
    if (FwDocument* open = FindOpenDocument(path)) {
        ActivateDocument(open);
        return open;
    }
    FwDocTemplate* best = nullptr;
    FwDocTemplate::Match bestMatch = FwDocTemplate::Match::No;
    for (const auto& t : templates_) {
        FwDocument* open = nullptr;
        const FwDocTemplate::Match m = t->MatchDocType(path, open);
        // Strictly greater, so the earlier template keeps a tie. With templates for ".txt" and
        // ".csv", "x.csv" goes to the second as a native match, while "x.dat" is foreign to both
        // and stays with the first. This relies on the order of the Match values.
        if (m > bestMatch) {
            bestMatch = m;
            best = t.get();
        }
    }
    // MatchDocType gives at least a foreign match, so this is reached when no template has been
    // added.
    if (!best) {
        plat::AlertRequest r;
        r.icon = plat::AlertIcon::Warning;
        r.caption = FwApp::Get() ? FwApp::Get()->ProfileName() : std::string();
        r.text = plat::ResString(FwId::StrFailedToOpen) + "\n" + path;
        plat::Alerts().Show(r);
        return nullptr;
    }
    return best->OpenDocumentFile(path, true);
}

int FwDocManager::GetOpenDocumentCount() const
{
    int n = 0;
    for (const auto& t : templates_) n += int(t->Documents().size());
    return n;
}

std::vector<FwDocument*> FwDocManager::Documents() const
{
    std::vector<FwDocument*> all;
    for (const auto& t : templates_) all.insert(all.end(), t->Documents().begin(), t->Documents().end());
    return all;
}

// Stops at the first template that reports false; documents saved before that stay saved.
bool FwDocManager::SaveAllModified()
{
    for (const auto& t : templates_)
        if (!t->SaveAllModified()) return false;
    return true;
}

// Does not call SaveAllModified; a caller that needs its answer runs it first.
void FwDocManager::CloseAllDocuments(bool endSession)
{
    for (const auto& t : templates_) t->CloseAllDocuments(endSession);
}

// `path` goes in as the suggested name and changes only when the user picks a file; on cancel it
// keeps its value.
bool FwDocManager::DoPromptFileName(std::string& path, uint32 titleId, bool mustExist, bool open,
                                    FwDocTemplate* docTemplate)
{
    (void)mustExist; // an open dialog only ever offers files that exist
    plat::FileDialogRequest request;
    request.open = open;
    request.title = plat::ResString(titleId);
    request.fileName = path;
    auto addFilter = [&request](const FwDocTemplate* t) {
        const std::string name = t->DocString(FwDocTemplate::filterName);
        const std::string ext = t->DocString(FwDocTemplate::filterExt);
        // A template named "Text" with ".txt" adds "Text|*.txt|". One lacking a name or an
        // extension adds nothing. The double bar after the last entry closes the list.
        if (!name.empty() && !ext.empty()) request.filter += name + "|*" + ext + "|";
    };
    if (docTemplate) {
        addFilter(docTemplate);
        const std::string ext = docTemplate->DocString(FwDocTemplate::filterExt);
        // The default extension goes without its dot: ".txt" becomes "txt". The test for empty
        // comes first so that ext[0] is read only when there is a character.
        request.defaultExtension = ext.empty() || ext[0] != '.' ? ext : ext.substr(1);
    } else {
        for (const auto& t : templates_) addFilter(t.get());
    }
    request.filter += plat::ResString(FwId::StrAllFilter) + "|*.*||";
    std::string chosen;
    if (!plat::FilePickers().Pick(request, chosen)) return false;
    path = chosen;
    return true;
}

void FwDocManager::OnFileNew()
{
    // An empty path asks the template for a new, untitled document.
    if (!templates_.empty()) templates_.front()->OpenDocumentFile(std::string(), true);
}

void FwDocManager::OnFileOpen()
{
    std::string path;
    if (!DoPromptFileName(path, FwId::StrOpen, true, true, nullptr)) return;
    if (FwApp::Get()) FwApp::Get()->OpenDocumentFile(path);
    else OpenDocumentFile(path);
}
