#pragma once
// Document templates: one kind of document with its child frame, view, menu bar, accelerators
// and document string. The document string has seven fields separated by '\n': window title,
// document name, new-file name, filter name, filter extension, registry file-type id and
// file-type name. A template opens any number of documents of its kind.
#include "platform/framework/FwCmdTarget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FwAccelTable;
class FwDocument;
class FwMdiChild;
class FwMenu;
class FwView;

class FwDocTemplate : public FwCmdTarget {
public:
    enum DocStringIndex {
        windowTitle = 0,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    enum class Match { No, AttemptForeign, AttemptNative, AlreadyOpen };

    struct Factories {
        std::function<FwDocument*()> document;
        std::function<FwMdiChild*()> frame;
        std::function<FwView*()> view;
    };

    // Loads the menu bar and accelerators of `resourceId` when the resources hold them.
    FwDocTemplate(uint32 resourceId, std::string docString, Factories factories);
    ~FwDocTemplate() override;

    uint32 ResourceId() const { return resourceId_; }
    bool GetDocString(std::string& out, DocStringIndex index) const;
    std::string DocString(DocStringIndex index) const;

    FwMenu* Menu() const { return menu_.get(); }
    void SetMenu(std::unique_ptr<FwMenu> menu);
    FwAccelTable* Accelerators() const { return accel_.get(); }
    void SetAccelerators(std::unique_ptr<FwAccelTable> accel);

    // How well a path suits this template; `open` gets the document when it is already open.
    Match MatchDocType(const std::string& path, FwDocument*& open) const;

    // Opens the file, or a new untitled document for an empty path; null when it failed (the
    // document and its frame are gone again).
    virtual FwDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true);
    FwDocument* CreateNewDocument();
    FwMdiChild* CreateNewFrame(FwDocument* document);
    FwView* CreateView();
    void InitialUpdateFrame(FwMdiChild* frame, FwDocument* document, bool makeVisible = true);
    void SetDefaultTitle(FwDocument* document);

    const std::vector<FwDocument*>& Documents() const { return documents_; }
    void AddDocument(FwDocument* document);
    void RemoveDocument(FwDocument* document);
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

private:
    uint32 resourceId_;
    std::vector<std::string> fields_;
    Factories factories_;
    std::unique_ptr<FwMenu> menu_;
    std::unique_ptr<FwAccelTable> accel_;
    std::vector<FwDocument*> documents_;
    int untitledCount_ = 0;
};
