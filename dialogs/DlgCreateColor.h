#pragma once
// CDlgCreateColor, dialog 157 "Create Color": recolours and renames the 16 entries of a colour
// table. The caller copies the document's table into both the initial and the working table,
// runs the dialog and, on OK, takes the working table; the dialog changes nothing else.
//
// Sixteen wells (ids 4096 + i) sit 2 pixels inside their sunken frames (1216 + i) in two rows of
// eight. The well with the focus is the current entry: the name edit (1215) shows its working
// name, and what is typed there goes into that entry when the edit loses the focus (and on OK).
// A release on a well's frame ring counts as a click on the well. Set Color (1214) runs the
// colour dialog for the current entry, Reset Color (1213) puts back its opening colour and name,
// Reset All (1212) puts back the whole opening table.
#include "dialogs/ColorControls.h"
#include "document/ColorTable.h"
#include "platform/framework/FwModal.h"

#include <string>

class QFrame;
class QLineEdit;

class CDlgCreateColor : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdResource = 157;
    static constexpr int IdResetAll = 1212;
    static constexpr int IdResetColor = 1213;
    static constexpr int IdSetColor = 1214;
    static constexpr int IdName = 1215;
    static constexpr int IdFirstFrame = 1216;
    static constexpr int IdFirstWell = 4096;
    static constexpr int kNameLimit = 31;

    explicit CDlgCreateColor(QWidget* parent = nullptr);

    ColorTable& InitialTable() { return initial_; }
    ColorTable& WorkingTable() { return working_; }
    int32 CurrentIndex() const { return current_; }
    CColorPane* Well(int32 i) const { return i >= 0 && i < ColorTable::kEntryCount ? wells_[i] : nullptr; }

    bool OnInitDialog() override;
    void OnOK() override;

    // The buttons.
    void OnSetColor();
    void OnResetColor();
    void OnResetAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnWellSelected(CColorPane* pane);
    void OnWellChangedColor(CColorPane* pane, plat::ColorRef color);
    int32 WellIndex(const CColorPane* pane) const;
    void ShowName();
    void StoreName();

    ColorTable initial_;
    ColorTable working_;
    CColorPane* wells_[ColorTable::kEntryCount] = {};
    QFrame* frames_[ColorTable::kEntryCount] = {};
    QLineEdit* nameEdit_ = nullptr;
    int32 current_ = 0;
    std::string nameText_;
};
