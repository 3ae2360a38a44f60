#pragma once
// The First Label dialog (517): the sheet of the request's label type on the application's
// printer page, in which a click chooses the label cell that printing starts at. OK writes the
// chosen column and row into the request; Cancel leaves it as it was.
#include "document/PrintDoc.h"
#include "platform/framework/FwModal.h"

class CPreviewWnd2;

class CDlgFirstLabel : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdPreviewFrame = 1000;

    explicit CDlgFirstLabel(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    CPreviewWnd2* Preview() const { return preview_; }

    PrintRequest* request = nullptr;

private:
    QWidget* frame_ = nullptr;
    CPreviewWnd2* preview_ = nullptr;
};
