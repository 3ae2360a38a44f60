#pragma once
// CDlgFontReplacment, the "Font Replacment" dialog: shown once by the first update of an opened
// label document whose font table had to replace fonts that are not installed. It works on a
// copy of the document's font table and writes it back on OK.
#include "platform/framework/FwModal.h"

class CLabelsDoc;

class CDlgFontReplacment : public FwDialog {
    Q_OBJECT
public:
    explicit CDlgFontReplacment(QWidget* parent = nullptr);
    ~CDlgFontReplacment() override;

    // Must be called before DoModal().
    void SetDocument(CLabelsDoc* document);

private:
    CLabelsDoc* document_ = nullptr;
};
