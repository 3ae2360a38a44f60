#pragma once
// Child frames: the windows inside the main frame's MDI area, one for each view of a document.
// A child frame routes commands to its active view (and so to the document) before handling
// them itself. Closing one asks the document whether it may close.
#include "platform/framework/FwCmdTarget.h"

#include <QMdiSubWindow>

class FwDocTemplate;
class FwDocument;
class FwMdiFrame;
class FwView;

class FwMdiChild : public QMdiSubWindow, public FwCmdTarget {
    Q_OBJECT
public:
    FwMdiChild();
    ~FwMdiChild() override;

    // Builds the client (OnCreateClient) and places the frame in the main frame's MDI area.
    virtual bool Create(FwDocTemplate* docTemplate, FwDocument* document, FwMdiFrame* mainFrame);
    // Creates the view of the template and makes it the frame's widget; false fails the frame.
    // A frame with more around its view (rulers, bars, a second pane) builds its own client
    // here with AttachView.
    virtual bool OnCreateClient();
    // Joins a view (the template's own when null) to the frame's document; the view, or null.
    FwView* AttachView(FwView* view = nullptr);

    FwDocTemplate* DocTemplate() const { return template_; }
    FwDocument* ActiveDocument() const;
    FwView* ActiveView() const { return activeView_; }
    void SetActiveView(FwView* view);
    FwMdiFrame* MdiFrame() const { return mainFrame_; }

    // Shows the frame and makes it the active child.
    virtual void ActivateFrame();
    // Told when the frame becomes the active child (activate) or stops being it; `other` is the
    // frame on the other side of the switch, if any. Switches the menu bar and tells the view.
    virtual void OnMDIActivate(bool activate, FwMdiChild* other);
    virtual void OnUpdateFrameTitle();
    void MDIMaximize();
    void MDIRestore();

    // Closes as the close box does: asks the document, then closes the document or the frame.
    virtual void OnClose();
    // Takes the frame out of the MDI area at once and deletes it when control returns to the
    // event loop.
    void DestroyFrame();
    bool IsBeingDestroyed() const { return destroying_; }

    bool OnCmdMsg(uint32 id, FwCmdCode code, FwCmdUI* ui) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    FwDocument* createDocument_ = nullptr; // the document during creation

private:
    FwDocTemplate* template_ = nullptr;
    FwMdiFrame* mainFrame_ = nullptr;
    FwView* activeView_ = nullptr;
    bool destroying_ = false;
};
