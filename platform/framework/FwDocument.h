#pragma once
// Documents: the data a user opens, edits and saves, shown by one or more views.
//
// A document knows its template, its file path and title, whether it is modified, and its views.
// Closing asks about unsaved changes through the alert service (Yes saves, No discards, Cancel
// keeps the document open). Paths are Windows-1252 text, as everywhere in the program.
#include "platform/framework/FwCmdTarget.h"

#include <cstdint>
#include <string>
#include <vector>

class FwDocTemplate;
class FwMdiChild;
class FwView;

class FwDocument : public FwCmdTarget {
public:
    FwDocument();
    ~FwDocument() override;

    FwDocTemplate* DocTemplate() const { return template_; }
    const std::string& PathName() const { return path_; }
    // Sets the path and the title (the file's name) and adds the path to the recent files.
    virtual void SetPathName(const std::string& path, bool addToRecentFiles = true);
    const std::string& Title() const { return title_; }
    virtual void SetTitle(const std::string& title); // Windows-1252

    bool IsModified() const { return modified_; }
    virtual void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    void AddView(FwView* view);
    void RemoveView(FwView* view);
    const std::vector<FwView*>& Views() const { return views_; }
    // The child frames that hold this document's views.
    std::vector<FwMdiChild*> Frames() const;
    void UpdateAllViews(FwView* sender, std::intptr_t hint = 0);

    // Life cycle, as the template drives it. Each returns false to refuse.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    // Destroys the frames, empties the document and, when autoDelete is set, deletes it.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}

    // Asks about unsaved changes: true when the document may close (saved or discarded).
    virtual bool SaveModified();
    // True when the frame may close: another frame still shows the document, or SaveModified.
    virtual bool CanCloseFrame(FwMdiChild* frame);
    virtual void PreCloseFrame(FwMdiChild* frame) { (void)frame; }

    // Saves to `path`, or asks for one when it is empty; with replace the document takes the
    // new path. False when cancelled or the save failed.
    bool DoSave(const std::string& path, bool replace = true);
    bool DoFileSave();
    // The Save As command: DoSave asking for a path; a document that saves otherwise overrides it.
    virtual void OnFileSaveAs() { DoSave(std::string(), true); }

    bool autoDelete = true;

protected:
    void OnFileClose();

private:
    friend class FwDocTemplate;
    FwDocTemplate* template_ = nullptr;
    std::string path_;
    std::string title_;
    bool modified_ = false;
    bool closing_ = false;
    std::vector<FwView*> views_;
};
