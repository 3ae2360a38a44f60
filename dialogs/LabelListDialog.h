#pragma once
// CDlgLabelList2, the "Select a Label" chooser that New Label runs: the user browses the label
// type catalogue by category, type, product number or recent use, deletes label types, and
// confirms one with OK; the chosen record is then the dialog's result and is marked recent in
// the catalogue, which is saved.
//
// New and Edit run the Label Type dialog; the sheet preview shows the selected type on the
// application printer's page.
//
// Each list entry keeps the catalogue index of its own record, so Delete, OK and editing act
// on that record even when another one shares its item number or display text.
#include "document/LabelCatalogue.h"
#include "document/LabelStock.h"
#include "platform/Rect.h"
#include "platform/framework/FwModal.h"

#include <functional>
#include <string>

class CPreviewWnd2;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class CDlgLabelList2 : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdViewByRadio = 1250;
    static constexpr int IdFindRadio = 1224;
    static constexpr int IdRecentRadio = 1176;
    static constexpr int IdViewBy = 1010;
    static constexpr int IdValue = 1011;
    static constexpr int IdProductNumber = 1650;
    static constexpr int IdFind = 1651;
    static constexpr int IdReadFromFile = 1652;
    static constexpr int IdList = 1017;
    static constexpr int IdPreviewPlace = 1000;
    static constexpr int IdDelete = 1021;
    static constexpr int IdNew = 1019;
    static constexpr int IdEdit = 1020;

    // View modes.
    static constexpr int32 kViewByValue = 0;
    static constexpr int32 kViewFind = 1;
    static constexpr int32 kViewRecent = 2;

    explicit CDlgLabelList2(QWidget* parent = nullptr);
    ~CDlgLabelList2() override;

    bool OnInitDialog() override;
    void OnOK() override;

    // The catalogue file; the program folder's "PMLabels.dat" unless a caller sets another.
    PathSpec cataloguePath;
    // After OK: the label type chosen.
    TLabel_2 result;

    // Handlers (the controls call them; tests may too).
    void OnViewByRadio();
    void OnFindRadio();
    void OnRecentRadio();
    void OnViewByChange();
    void OnValueChange();
    void OnFind();
    void OnSelectionChange();
    void OnDelete();
    void OnReadFromFile();
    void OnNew();
    void OnEdit();

    // The preview's page: paper size and printable rectangle in points, the printable one
    // relative to the paper's top-left corner.
    void SetPageMetrics(int32 paperWidth, int32 paperHeight, const plat::Rect& printable);
    void GetPageMetrics(int32* paperWidth, int32* paperHeight, plat::Rect* printable) const;
    CPreviewWnd2* Preview() const { return preview_; }

    int32 ViewMode() const { return viewMode_; }
    CDBLabel2& Catalogue() { return store_; }
    // The catalogue index of the selected entry's record, or -1.
    int32 SelectedIndex() const;

private:
    void FillValueCombo();
    // Fills the list for the current view; selects the first entry beginning with `select`
    // (case-insensitive) when one is given.
    void FillList(const char* select = nullptr, int32 selectIndex = -1);
    // Runs the Label Type dialog on `start` in mode 3 until its item number is new (asking
    // again after each refusal) and adds it under "Custom", selected.
    void AddNewType(const TLabel_2& start, bool okCancel);
    // Runs the Label Type dialog on `label` with this dialog's page; true, `label` replaced, on OK.
    bool RunLabelType(int32 mode, TLabel_2& label);
    void SetButtons();
    // The selected type (result) in the sheet preview, on the paper it prints on.
    void ShowResultInPreview();
    void SelectRow(int row);

    CDBLabel2 store_;
    int32 viewMode_ = kViewByValue;
    bool started_ = false;
    QRadioButton* viewByRadio_ = nullptr;
    QRadioButton* findRadio_ = nullptr;
    QRadioButton* recentRadio_ = nullptr;
    QComboBox* viewBy_ = nullptr;
    QComboBox* value_ = nullptr;
    QLineEdit* productNumber_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* readFromFile_ = nullptr;
    QWidget* place_ = nullptr;
    CPreviewWnd2* preview_ = nullptr;
};

// Runs the chooser through FwModal(); on OK copies its choice into `chosen`. True on OK.
bool RunLabelChooser(TLabel_2& chosen, QWidget* parent);
