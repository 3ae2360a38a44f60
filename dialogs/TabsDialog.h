#pragma once
// CDlgTabs: the "Tabs" dialog (181). It edits the tab stops and the three indents of a
// paragraph on the tab ruler (CTabPreview). The current stop (position and alignment) is shared
// by the ruler, the position edit and the alignment box: a marker pressed on the ruler shows
// there; typing a position or choosing an alignment applies to the selected marker at once.
// Text the dialog writes into the edit itself applies nothing, so showing a stop never moves it.
//
// The caller gives the record with SetTabs before DoModal and reads `record` after OK; Cancel
// leaves its own copy as it was (RunTabsDialog does both). The ruler takes no keys: the position
// edit, the alignment box, Add, Delete and Clear All are in the Tab order.
#include "dialogs/TabRulerRules.h"
#include "platform/GdiObjects.h"
#include "platform/framework/FwModal.h"

class CBnTabScrl;
class CLabelsDoc;
class CTabComboBox;
class CTabPreview;
class QLineEdit;

class CDlgTabs : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdAlignment = 1266;
    static constexpr int IdClearAll = 1285;
    static constexpr int IdPosition = 1286;
    static constexpr int IdDelete = 1021;
    static constexpr int IdAdd = 1019;
    static constexpr int IdRulerFrame = 1291;
    static constexpr int IdScrollLeft = 1289;
    static constexpr int IdScrollRight = 1290;
    static constexpr uint32 kBitmapScrollLeft = 513;
    static constexpr uint32 kBitmapScrollRight = 26049;
    static constexpr uint32 kScrollRepeatMs = 25;

    explicit CDlgTabs(QWidget* parent = nullptr);
    ~CDlgTabs() override;

    // Takes a copy of the record and the document's horizontal ruler unit (points without a
    // document), and normalises the copy (NormaliseTabRecord).
    void SetTabs(CLabelsDoc* document, const TabRulerRecord& tabs);
    bool OnInitDialog() override;

    // The ruler told of a change under the mouse.
    void OnRulerChanged();
    // The position edit changed by typing.
    void OnPositionEdited();
    // An alignment was chosen in the box.
    void OnAlignmentChosen();
    void OnDelete();
    void OnAdd();
    void OnClearAll();
    void OnScrollPressed(int controlId);

    CTabPreview* Ruler() const { return ruler_; }
    CTabComboBox* Alignment() const { return combo_; }
    QLineEdit* PositionEdit() const { return position_; }
    int16 Unit() const { return unit_; }
    const TabStop& CurrentStop() const { return current_; }
    int16 SelectedMirror() const { return mirror_; }

    TabRulerRecord record;

private:
    // The current stop into the edit and the box.
    void ShowCurrentStop();
    // The edit and the box into the current stop.
    void ReadCurrentStop();

    CLabelsDoc* document_ = nullptr;
    int16 unit_ = 0;
    TabStop current_;
    int16 mirror_ = kMarkerNone;
    CTabPreview* ruler_ = nullptr;
    CTabComboBox* combo_ = nullptr;
    QLineEdit* position_ = nullptr;
    CBnTabScrl* scrollLeft_ = nullptr;
    CBnTabScrl* scrollRight_ = nullptr;
    plat::HBitmap leftBitmap_;
    plat::HBitmap rightBitmap_;
};

// Runs the dialog on a copy of `tabs` and copies the result back on OK. The dialog's end result.
int RunTabsDialog(CLabelsDoc* document, TabRulerRecord& tabs, QWidget* parent = nullptr);
