#pragma once
// The small value dialogs of the label document: Goto Page, Insert Page, Delete Pages, Guide
// settings, Ruler Settings, Other Value (the Line Width, Size and Shade menus) and Zoom.
//
// Each dialog has public record members that its caller fills before DoModal and reads after
// OK. The dialogs read their record when they open and write their controls into it only in
// OK, after every check passed: a number out of range shows the range message ("Please enter a
// whole number from 10 to 400."), puts the focus on its edit and keeps the dialog open, and
// Cancel leaves the record as the caller filled it. Numbers are typed into CIntEdit and
// CFloatEdit controls; the spin buttons step the value of their edit within its range.
#include "controls/FilteredEdit.h"
#include "platform/Types.h"
#include "platform/framework/FwModal.h"

#include <string_view>

class CFloatEdit;
class CIntEdit;
class CLabelsDoc;
class FwUpDown;
class QCheckBox;
class QComboBox;
class QLabel;

// "Goto Page" (138).
class CDlgPageGoto : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdPage = 1132;
    static constexpr int IdPageCount = 1133;
    static constexpr int IdSpin = 1386;

    explicit CDlgPageGoto(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    int32 page = 0;
    int32 pageCount = 0;
    CLabelsDoc* document = nullptr;

private:
    CIntEdit* edit_ = nullptr;
    FwUpDown* spin_ = nullptr;
    QLabel* count_ = nullptr;
};

// "Insert Page" (139). The page edit is checked against the document's page count while it is
// enabled ("Before page", "After page"), so no page that does not exist is asked for.
class CDlgPageInsert : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdCount = 1134;
    static constexpr int IdPosition = 1135;
    static constexpr int IdPage = 1136;
    static constexpr int IdSpin = 1387;
    static constexpr int32 kMaxCount = 1000;

    static constexpr int32 kIntoBeginning = 0;
    static constexpr int32 kBeforePage = 1;
    static constexpr int32 kAfterPage = 2;
    static constexpr int32 kIntoEnd = 3;

    explicit CDlgPageInsert(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    // The position combo's choice: the page edit is enabled for "Before page" and "After page".
    void OnPositionChange();

    int32 count = 0;
    int32 page = 0;
    int32 maximum = 0; // the command gives 1000
    int32 position = 0;
    int32 pageCount = 0; // the document's pages, the page edit's range

private:
    CIntEdit* count_ = nullptr;
    CIntEdit* page_ = nullptr;
    FwUpDown* spin_ = nullptr;
    QComboBox* positions_ = nullptr;
    int32 chosenPosition_ = 0;
};

// "Delete Pages" (140).
class CDlgPageDelete : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdFrom = 1134;
    static constexpr int IdThrough = 1137;

    explicit CDlgPageDelete(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    int32 fromPage = 0;
    int32 throughPage = 0;
    int32 pageCount = 0;

private:
    CIntEdit* from_ = nullptr;
    CIntEdit* through_ = nullptr;
};

// "Guide settings" (141). The spacings are kept in points and shown in the chosen unit; a typed
// spacing is taken back into points at once and sets `changed`.
class CDlgGuideSettings : public FwDialog, public FilteredEditOwner {
    Q_OBJECT
public:
    static constexpr int IdUnits = 1004;
    static constexpr int IdHorizontal = 1138;
    static constexpr int IdVertical = 1139;
    static constexpr int IdShowGuides = 1140;
    static constexpr int IdSnapToGuides = 1141;

    explicit CDlgGuideSettings(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    // "Pml Edit Changed" of the spacing edits.
    void OnEditChanged(int32 controlId) override;
    // The unit combo's choice.
    void OnUnitChange();

    double horizontalSpacing = 0; // points
    double verticalSpacing = 0;   // points
    int32 showGuides = 0;
    int32 snapToGuides = 0;
    int16 unit = 0; // UnitTable index
    int32 changed = 0;
    double factor = 0; // 1 / points per unit, while the dialog is open

private:
    void ShowSpacings();

    CFloatEdit* horizontal_ = nullptr;
    CFloatEdit* vertical_ = nullptr;
    QComboBox* units_ = nullptr;
    // The record as the dialog edits it, written back in OK.
    double workHorizontal_ = 0;
    double workVertical_ = 0;
    int16 workUnit_ = 0;
    int32 workChanged_ = 0;
    bool showing_ = false;
};

// "Ruler Settings" (149).
class CDlgRulerSettings : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdHorizontal = 1168;
    static constexpr int IdVertical = 1207;

    explicit CDlgRulerSettings(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    int32 verticalUnit = 0;   // UnitTable index
    int32 horizontalUnit = 0; // UnitTable index
};

// "Other Value" (223): one whole number between the record's limits. Its spin button steps by 1
// and, held for a second, by the record's step.
class CDlgOther : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdPrompt = 1410;
    static constexpr int IdValue = 1411;
    static constexpr int IdSpin = 1412;
    static constexpr int32 kTextSize = 256;

    explicit CDlgOther(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    void SetCaption(std::string_view text);
    void SetPrompt(std::string_view text);

    char caption[kTextSize] = {}; // Windows-1252
    char prompt[kTextSize] = {};  // Windows-1252
    int32 minimum = 0;
    int32 maximum = 100;
    int32 step = 10;
    int32 value = 0;

    FwUpDown* UpDown() const { return spin_; }

private:
    CIntEdit* edit_ = nullptr;
    FwUpDown* spin_ = nullptr;
    QLabel* prompt_ = nullptr;
};

// "Zoom" (216): a percentage from 10 to 400.
class CDlgZoom : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdZoom = 1384;
    static constexpr int IdSpin = 1385;
    static constexpr int32 kMinimum = 10;
    static constexpr int32 kMaximum = 400;

    explicit CDlgZoom(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    int32 zoomPercentage = 0;

private:
    CIntEdit* edit_ = nullptr;
    FwUpDown* spin_ = nullptr;
};
