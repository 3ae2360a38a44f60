#pragma once
// CDlgFontReplacment, the "Font Replacment" dialog: shown once by the first update of an opened
// label document whose font table had to replace fonts that are not installed. It lists each
// replaced font (1461, in id order), shows the installed face it is drawn with (1462), lets the
// user draw it with another installed face or make the replacement permanent (1463: the font's
// id then names the replacement face itself). It works on a copy of the document's font table
// and writes the copy back only on OK; Cancel leaves the table as the font check left it.
//
// SetDocument must come before DoModal; without a document (or its font table) DoModal answers
// Cancel at once.
#include "document/FontArray.h"
#include "document/LogFontArray.h"
#include "platform/framework/FwModal.h"

#include <vector>

class CFontComboBox;
class CLabelsDoc;
class QPushButton;

class CDlgFontReplacment : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdReplacedFonts = 1461;
    static constexpr int IdReplacingFonts = 1462;
    static constexpr int IdMakePermanent = 1463;

    explicit CDlgFontReplacment(QWidget* parent = nullptr);
    ~CDlgFontReplacment() override;

    // Must be called before DoModal(); the dialog works on the document's font table.
    void SetDocument(CLabelsDoc* document);
    // Another font table to edit in its place (tests).
    void SetFontTable(CLogFontArray* table) { table_ = table; }
    // The installed faces offered in 1462 (the program's list unless a test gives another).
    void SetInstalledFonts(CFontArray* fonts) { installed_ = fonts; }

    // Cancel at once without a document or font table; else the dialog's answer.
    int DoModal();

    bool OnInitDialog() override;
    void OnOK() override;

    // The handlers of a choice made in 1461 and in 1462, and of Make Permanent.
    void OnReplacedFontChosen();
    void OnReplacingFontChosen();
    void OnMakePermanent();

    // What the dialog shows and edits.
    const CLogFontArray& WorkingCopy() const { return work_; }
    const std::vector<int32>& ListedIds() const { return ids_; }
    CFontComboBox* ReplacedBox() const { return replaced_; }
    CFontComboBox* ReplacingBox() const { return replacing_; }

private:
    CFontArray& Installed() const { return installed_ ? *installed_ : InstalledFonts(); }
    // Lists the working copy's replaced fonts again, keeping the selected position.
    void BuildReplacedList();

    CLabelsDoc* document_ = nullptr;
    CLogFontArray* table_ = nullptr;
    CFontArray* installed_ = nullptr;
    CFontArray faces_; // one face per replaced font, parallel to ids_
    std::vector<int32> ids_;
    CLogFontArray work_;
    CFontComboBox* replaced_ = nullptr;
    CFontComboBox* replacing_ = nullptr;
    QPushButton* makePermanent_ = nullptr;
};
