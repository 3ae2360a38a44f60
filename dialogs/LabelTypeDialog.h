#pragma once
// CDlgLabelType2, the "Label Type" dialog: edits one label type (name, item number, label size,
// corner radius, margins, spacing, labels across and down) in a unit of the user's choice, with
// a sheet preview that follows every change.
//
// Modes: 1 edit in place (name and item number locked unless the type is "Custom"), 2 free edit,
// 3 a new custom type. After OK `label` holds the result in the unit chosen last.
#include "controls/FilteredEdit.h"
#include "document/LabelStock.h"
#include "platform/Rect.h"
#include "platform/framework/FwModal.h"

class CFloatEdit;
class CIntEdit;
class CPreviewWnd2;
class FwUpDown;
class QComboBox;
class QLineEdit;

class CDlgLabelType2 : public FwDialog, public FilteredEditOwner {
    Q_OBJECT
public:
    static constexpr int IdName = 36008;
    static constexpr int IdItemNumber = 36007;
    static constexpr int IdWidth = 1002;
    static constexpr int IdHeight = 1003;
    static constexpr int IdCornerRadius = 1618;
    static constexpr int IdTopMargin = 1000;
    static constexpr int IdLeftMargin = 1001;
    static constexpr int IdHorizontalSpacing = 1005;
    static constexpr int IdVerticalSpacing = 1006;
    static constexpr int IdAcross = 1008;
    static constexpr int IdDown = 1009;
    static constexpr int IdUnits = 1004;
    static constexpr int IdPreviewPlace = 1007;

    static constexpr int32 kModeEditInPlace = 1;
    static constexpr int32 kModeFreeEdit = 2;
    static constexpr int32 kModeNewCustom = 3;

    explicit CDlgLabelType2(QWidget* parent = nullptr);

    // Paper size and printable rectangle in points; the paper keeps its top-left corner.
    void SetPageMetrics(int32 paperWidth, int32 paperHeight, const plat::Rect& printable);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnEditChanged(int32 controlId) override;

    // The units combo's choice.
    void OnUnitChange(int index);
    // Name and item-number text changes (kept in the record at once in mode 1).
    void OnTextChange();

    // The largest magnitude a measurement may have in a unit, so that it stays within the
    // document's 16-bit points.
    static double MeasurementLimit(int32 unit);

    int32 mode = kModeEditInPlace;
    TLabel_2 label;
    int32 DisplayUnit() const { return displayUnit_; }
    CPreviewWnd2* Preview() const { return preview_; }
    CFloatEdit* FloatEdit(int id) const;
    CIntEdit* IntEdit(int id) const;
    FwUpDown* UpDown(int editId) const;

private:
    struct Measure {
        int id;
        double TLabel_2::*field;
        double minimum;
    };
    static const Measure kMeasures[7];

    void ShowMeasurements();
    // Takes the modified edits (and `changedId`) into the record and redraws the preview.
    void TakeChanges(int32 changedId);

    QLineEdit* name_ = nullptr;
    QLineEdit* item_ = nullptr;
    CFloatEdit* floats_[7] = {};
    CIntEdit* across_ = nullptr;
    CIntEdit* down_ = nullptr;
    // The edits' values last taken into the record: an edit that corrects its value when the
    // focus leaves it (no change notice) differs from it and is taken again.
    double takenFloats_[7] = {};
    int32 takenAcross_ = 0;
    int32 takenDown_ = 0;
    FwUpDown* spins_[9] = {};
    QComboBox* units_ = nullptr;
    QWidget* place_ = nullptr;
    CPreviewWnd2* preview_ = nullptr;
    QPushButton* ok_ = nullptr;
    int32 displayUnit_ = kUnitInches;
    bool showing_ = false;
};
