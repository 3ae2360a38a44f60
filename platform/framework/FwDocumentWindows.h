#pragma once
// What a document (FwDocument.h) asks of the windows that show it: its views and their frames,
// its template, and the application object (recent files, idle work, the program's name, the
// Save As prompt). The document base builds without the widgets, below them; the framework's
// windows answer (platform/framework/FwPlatformServices.h installs them before main). A document
// no window shows (the label model in its own tests) has no views, frames or template, and a
// save that must ask for its path is cancelled.
#include <cstdint>
#include <string>

class FwDocTemplate;
class FwDocument;
class FwMdiChild;
class FwView;

class FwDocumentWindows {
public:
    virtual ~FwDocumentWindows() = default;
    // The view's own note of the document it shows.
    virtual FwDocument* DocumentOfView(FwView& view) = 0;
    virtual void SetViewDocument(FwView& view, FwDocument* document) = 0;
    virtual FwMdiChild* FrameOfView(FwView& view) = 0;
    virtual void UpdateView(FwView& view, FwView* sender, std::intptr_t hint) = 0;
    virtual void UpdateFrameTitle(FwMdiChild& frame) = 0;
    virtual void DestroyFrame(FwMdiChild& frame) = 0;
    virtual void RemoveFromTemplate(FwDocTemplate& docTemplate, FwDocument& document) = 0;
    // The application's part; nothing (empty, false) without an application object.
    virtual void AddToRecentFiles(const std::string& path) = 0;
    virtual void RequestIdle() = 0;
    virtual std::string ProfileName() = 0;
    // Asks for the path to save to, starting from `path`; false when cancelled.
    virtual bool PromptSavePath(std::string& path, FwDocTemplate* docTemplate) = 0;
};

// The windows' answers (not owned); null: none. Returns the previous ones.
FwDocumentWindows* FwSetDocumentWindows(FwDocumentWindows* windows);
