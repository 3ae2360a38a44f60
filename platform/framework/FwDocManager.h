#pragma once
// The document manager: the list of templates, opening files by extension, the file dialogs
// for Open and Save As, and the operations over all open documents.
#include "platform/Types.h"

#include <memory>
#include <string>
#include <vector>

class FwDocTemplate;
class FwDocument;

class FwDocManager {
public:
    FwDocManager();
    ~FwDocManager();

    void AddDocTemplate(std::unique_ptr<FwDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<FwDocTemplate>>& Templates() const { return templates_; }
    // The first template whose registry file-type id (the sixth field) equals `id`.
    FwDocTemplate* FindTemplateByFileTypeId(const std::string& id) const;

    // Opens the file with the template that takes its extension (the first template when none
    // does); a file already open is brought to the front instead. Null when it failed.
    FwDocument* OpenDocumentFile(const std::string& path);
    // The open document of any template that holds this file (the same file also under another
    // name: a relative path, "..", a link), or null.
    FwDocument* FindOpenDocument(const std::string& path) const;
    // True when both names lead to the same file; names of files that do not exist compare as
    // clean absolute paths.
    static bool IsSameFile(const std::string& a, const std::string& b);
    // Brings the document's first frame to the front.
    static void ActivateDocument(FwDocument* document);
    int GetOpenDocumentCount() const;
    std::vector<FwDocument*> Documents() const;
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

    // Runs the file dialog (titled by string `titleId`) over one template's files, or over every
    // template's when it is null. True with `path` set when the user chose one.
    bool DoPromptFileName(std::string& path, uint32 titleId, bool mustExist, bool open,
                          FwDocTemplate* docTemplate);
    // The framework's New (the first template) and Open (a file dialog over all templates).
    void OnFileNew();
    void OnFileOpen();

private:
    std::vector<std::unique_ptr<FwDocTemplate>> templates_;
};
