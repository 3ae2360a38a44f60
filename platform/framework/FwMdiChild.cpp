/*
 * Ties one child window to its template, its views and the main frame, and decides what closing it
 * means. Create has the template make a view, joins it to the document and only then adds the
 * window to the MDI area. A close request goes from closeEvent to OnClose, which closes the whole
 * document when this is its last frame and otherwise destroys just this frame. DestroyFrame and
 * the destructor share destroying_, so the main frame is told of the end once.
 */
#include "platform/framework/FwMdiChild.h"

#include "platform/Cp1252.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwDocument.h"
#include "platform/framework/FwMdiFrame.h"
#include "platform/framework/FwView.h"

#include <QCloseEvent>
#include <QMdiArea>

FwMdiChild::FwMdiChild()
{
    // DestroyFrame schedules the deletion itself, so Qt must not delete the window on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

FwMdiChild::~FwMdiChild()
{
    if (!destroying_) {
        destroying_ = true;
        if (mainFrame_) mainFrame_->NoteChildDestroyed(this);
    }
    // Views die with the frame; the document must not keep them.
    for (FwView* v : findChildren<FwView*>())
        if (FwDocument* d = v->Document()) d->RemoveView(v);
}

bool FwMdiChild::Create(FwDocTemplate* docTemplate, FwDocument* document, FwMdiFrame* mainFrame)
{
    template_ = docTemplate;
    mainFrame_ = mainFrame;
    // No active view names the document yet, so AttachView reads it from here. It is cleared
    // afterwards so that later views join ActiveDocument.
    createDocument_ = document;
    const bool ok = OnCreateClient();
    createDocument_ = nullptr;
    if (!ok) return false;
    mainFrame->MdiArea()->addSubWindow(this);
    return true;
}

bool FwMdiChild::OnCreateClient()
{
    FwView* view = AttachView();
    if (!view) return false;
    setWidget(view);
    SetActiveView(view);
    return true;
}

FwView* FwMdiChild::AttachView(FwView* view)
{
    if (!view && template_) view = template_->CreateView();
    if (!view) return nullptr;
    FwDocument* doc = createDocument_ ? createDocument_ : ActiveDocument();
    if (doc) doc->AddView(view);
    return view;
}

FwDocument* FwMdiChild::ActiveDocument() const { return activeView_ ? activeView_->Document() : nullptr; }

void FwMdiChild::SetActiveView(FwView* view) { activeView_ = view; }

void FwMdiChild::ActivateFrame()
{
    if (!isVisible()) show();
    if (mainFrame_) mainFrame_->MDIActivate(this);
}

void FwMdiChild::OnMDIActivate(bool activate, FwMdiChild* other)
{
    if (mainFrame_) {
        if (activate) {
            FwMenu* menu = template_ ? template_->Menu() : nullptr;
            mainFrame_->SetCurrentMenu(menu ? menu : mainFrame_->DefaultMenu());
        } else if (!other) {
            // When another child takes over, its own activation sets the menu, so the default
            // returns only when there is none.
            mainFrame_->SetCurrentMenu(mainFrame_->DefaultMenu());
        }
    }
    if (activeView_) {
        if (activate) activeView_->OnActivateView(true, activeView_, nullptr);
        else activeView_->OnActivateView(false, nullptr, activeView_);
    }
}

void FwMdiChild::OnUpdateFrameTitle()
{
    if (FwDocument* d = ActiveDocument()) setWindowTitle(plat::FromCp1252(d->Title()));
    if (mainFrame_) mainFrame_->OnUpdateFrameTitle();
}

void FwMdiChild::MDIMaximize() { showMaximized(); }
void FwMdiChild::MDIRestore() { showNormal(); }

void FwMdiChild::OnClose()
{
    if (destroying_) return;
    FwDocument* doc = ActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    if (doc && doc->Frames().size() <= 1) {
        // This may delete the document, so doc must not be used afterwards.
        doc->OnCloseDocument();
        return;
    }
    DestroyFrame();
}

void FwMdiChild::DestroyFrame()
{
    if (destroying_) return;
    // Set before the views are let go, since removing the last one can close the document and
    // destroy its frames in turn.
    destroying_ = true;
    if (mainFrame_) mainFrame_->NoteChildDestroyed(this);
    for (FwView* v : findChildren<FwView*>())
        if (FwDocument* d = v->Document()) d->RemoveView(v);
    activeView_ = nullptr;
    hide();
    if (mdiArea()) mdiArea()->removeSubWindow(this);
    // The call may come from this window's own close event, so deletion waits for the event loop.
    deleteLater();
}

bool FwMdiChild::OnCmdMsg(uint32 id, FwCmdCode code, FwCmdUI* ui)
{
    if (activeView_ && activeView_->OnCmdMsg(id, code, ui)) return true;
    return DispatchOwn(id, code, ui);
}

void FwMdiChild::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    // The MDI area rewrites the main window's title when a child is maximized or restored; the
    // frame writes its own after it.
    if (event->type() == QEvent::WindowStateChange && mainFrame_ && mainFrame_->ActiveChild() == this)
        mainFrame_->OnUpdateFrameTitle();
}

void FwMdiChild::closeEvent(QCloseEvent* event)
{
    // Ignored first, because OnClose may refuse, and a granted close hides and deletes the window
    // itself.
    event->ignore();
    OnClose();
}
