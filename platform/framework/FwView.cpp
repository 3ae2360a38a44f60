/*
 * Links a view to its document and frame: commands try the child target, the view's own handlers
 * and then the document, stopping at the first that takes them.
 */
#include "platform/framework/FwView.h"

#include "platform/framework/FwDocument.h"
#include "platform/framework/FwMdiChild.h"

FwView::FwView(QWidget* parent) : QWidget(parent) {}

FwView::~FwView()
{
    // The document must drop its pointer to this view before the view is gone.
    if (document_) document_->RemoveView(this);
}

FwMdiChild* FwView::ParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* f = qobject_cast<FwMdiChild*>(w)) return f;
    return nullptr;
}

void FwView::OnUpdate(FwView*, std::intptr_t) { update(); }

void FwView::OnActivateView(bool activate, FwView*, FwView*)
{
    if (activate) setFocus(Qt::OtherFocusReason);
}

bool FwView::OnCmdMsg(uint32 id, FwCmdCode code, FwCmdUI* ui)
{
    if (FwCmdTarget* child = CommandChild())
        if (child->OnCmdMsg(id, code, ui)) return true;
    if (DispatchOwn(id, code, ui)) return true;
    return document_ && document_->OnCmdMsg(id, code, ui);
}
