#pragma once
// Views: the widgets that show a document inside a child frame. A view is the first target of
// command routing; it passes what it does not handle to its document. A view may name a child
// window that looks at commands before it (an edit field with the focus, for instance).
#include "platform/framework/FwCmdTarget.h"

#include <QWidget>
#include <cstdint>

class FwDocument;
class FwMdiChild;

class FwView : public QWidget, public FwCmdTarget {
    Q_OBJECT
public:
    explicit FwView(QWidget* parent = nullptr);
    ~FwView() override;

    FwDocument* Document() const { return document_; }
    FwMdiChild* ParentFrame() const;

    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
    virtual void OnUpdate(FwView* sender, std::intptr_t hint);
    virtual void OnActivateView(bool activate, FwView* activated, FwView* deactivated);
    // The target that sees commands before the view itself; none by default.
    virtual FwCmdTarget* CommandChild() { return nullptr; }

    bool OnCmdMsg(uint32 id, FwCmdCode code, FwCmdUI* ui) override;

private:
    friend class FwFrameworkDocumentWindows; // keeps document_ for FwDocument (FwDocumentWindows.h)
    FwDocument* document_ = nullptr;
};
