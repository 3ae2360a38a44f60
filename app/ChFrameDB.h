#pragma once
// CChFrameDB: the window of a database document. A splitter of one row holds the record list
// pane on the left and the data-entry form on the right. The window opens at the two panes'
// natural size (clipped to the MDI area), can be shrunk but never made larger than that (a
// maximized window covers the area, as every maximized child does), and on activation and
// deactivation alike makes its database the program's current one.
#include "platform/framework/FwMdiChild.h"

class CTWSplitterWnd;
class CViewBrowser;
class FwView;

class CChFrameDB : public FwMdiChild {
    Q_OBJECT
public:
    CChFrameDB();
    ~CChFrameDB() override;

    bool OnCreateClient() override;
    void OnMDIActivate(bool activate, FwMdiChild* other) override;

    CTWSplitterWnd* Splitter() const { return splitter_; }
    CViewBrowser* ListPane() const { return listPane_; }
    FwView* FormPane() const { return formPane_; }
    // The largest size of the window: the form's natural size beside the list pane as it is now.
    QSize LargestSize() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitToPanes();
    void UpdateLargestSize();
    // The template updates only the list pane, made active for it; the form follows it.
    void FormInitialUpdate();

    CTWSplitterWnd* splitter_ = nullptr;
    CViewBrowser* listPane_ = nullptr;
    FwView* formPane_ = nullptr;
    bool clientCreated_ = false;
    bool limitOn_ = false;
    bool fitted_ = false;
    bool formUpdated_ = false;
};
