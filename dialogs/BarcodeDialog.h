#pragma once
// "Barcode Info" (151): edits one barcode record whole (no validity mask): the data, the
// symbology, the bar height, the bar width and its adjustment in mils, the character gap (for
// ISBN the "978"/"979" attachment) and the print options, with a live sample.
//
// Every change (a box, a list, the data, a typed number, a spin step) reads the controls into
// the record and redraws the sample. "Bar Code :" lists the symbologies' rows
// (document/barcode/BarcodeSymbologies.h) in type order, and choosing one sets up the dialog from
// its row: which controls are on, and the bar width's range, into which the width
// is forced. The adjustment always lies from minus half the bar width up to 0; a value outside
// (typed, from a file, or left behind by a narrower bar) is forced into it when the symbology is
// set up, when its edit is left and on a spin step. OK refuses a bar width or an adjustment
// outside its range with the range message (a typed value confirmed with Enter never left its
// edit), then returns the whole record: space width = bar width, character gap = the gap item
// + 1, bar height = the chosen item's height (a height not in the list opens as 1/8 inch).
//
// The caller's side: RunBarcodeInfoDialog(record) copies in, runs modally and copies back on OK.
#include "controls/FilteredEdit.h"
#include "document/barcode/BarcodeSymbologies.h"
#include "platform/framework/FwModal.h"

#include <array>

class CFloatEdit;
class CIntEdit;
class CPreviewBarCode;
class FwUpDown;
class QCheckBox;
class QComboBox;
class QLabel;

// Item i of "Bar Code :" is row i of kBarcodeSymbologies, type code kFirstBarcodeType + i.
inline constexpr int kBarcodeIsbnItem = kBarcodeIsbn - kFirstBarcodeType;
// The "Bar Height :" items, in points: 1/8 inch to 2 inches.
inline constexpr std::array<double, 9> kBarcodeBarHeights = {9, 18, 36, 54, 72, 90, 108, 126, 144};

// The item of the first height equal to `points`; 0 when none is.
int32 BarcodeBarHeightItem(double points);
// The options enabled for an item by its row and the human-readable rule: with the text
// printed, "Print Start/End Char" only for Code39 and "Prnt System Number" and "Print Check
// Char" only for UPC A and UPC E; without it none of the three.
uint8 BarcodeEnabledOptions(int item, bool humanReadable);

class CDlgBarcodeInfo : public FwDialog, public FilteredEditOwner {
    Q_OBJECT
public:
    static constexpr int IdData = 1185;
    static constexpr int IdDataLabel = 1295;
    static constexpr int IdSamplePlace = 1000;
    static constexpr int IdHumanReadable = 1296;
    static constexpr int IdSystemNumber = 1193;
    static constexpr int IdCheckChar = 1194;
    static constexpr int IdStartEnd = 1195;
    static constexpr int IdCheckSymbol = 1186;
    static constexpr int IdBearers = 1187;
    static constexpr int IdType = 1190;
    static constexpr int IdGapLabel = 1292;
    static constexpr int IdGap = 1189;
    static constexpr int IdAttachment = 1294;
    static constexpr int IdBarHeight = 1192;
    static constexpr int IdBarWidth = 1615;
    static constexpr int IdBarWidthSpin = 1412;
    static constexpr int IdAdjust = 1616;
    static constexpr int IdAdjustSpin = 1414;

    explicit CDlgBarcodeInfo(QWidget* parent = nullptr);
    ~CDlgBarcodeInfo() override;

    bool OnInitDialog() override;
    void OnOK() override;
    // "Pml Edit Changed" of the bar width and the adjustment.
    void OnEditChanged(int32 controlId) override;
    // A "Bar Code :" choice.
    void OnTypeChange();
    // "Human Readable Text" clicked.
    void OnHumanReadable();
    // Reads the controls into the record and redraws the sample (once opened).
    void Refresh();

    // The record: filled by the caller before DoModal, the result after OK (the name
    // RunAttributeDialog copies through).
    BarcodeSpec values;

    CPreviewBarCode* Sample() const { return sample_; }
    CIntEdit* BarWidthEdit() const { return width_; }
    CFloatEdit* AdjustEdit() const { return adjust_; }
    FwUpDown* BarWidthSpin() const { return widthSpin_; }
    FwUpDown* AdjustSpin() const { return adjustSpin_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadControls();
    void SetupSymbology(int item);
    // The adjustment's range becomes `minimum` .. 0 (the spin's truncated); a value outside it
    // is forced in.
    void SetAdjustRange(double minimum);
    void WidthChanged();
    void LeaveEdit(int id);
    bool SpinWidth(int32 delta);
    bool SpinAdjust(int32 delta);
    void ApplyHumanReadable();

    CFilteredEdit* data_ = nullptr;
    QLabel* dataLabel_ = nullptr;
    QCheckBox* humanReadable_ = nullptr;
    QCheckBox* systemNumber_ = nullptr;
    QCheckBox* checkChar_ = nullptr;
    QCheckBox* startEnd_ = nullptr;
    QCheckBox* checkSymbol_ = nullptr;
    QCheckBox* bearers_ = nullptr;
    QComboBox* types_ = nullptr;
    QLabel* gapLabel_ = nullptr;
    QComboBox* gaps_ = nullptr;
    QComboBox* attachments_ = nullptr;
    QComboBox* heights_ = nullptr;
    CIntEdit* width_ = nullptr;
    FwUpDown* widthSpin_ = nullptr;
    CFloatEdit* adjust_ = nullptr;
    FwUpDown* adjustSpin_ = nullptr;
    CPreviewBarCode* sample_ = nullptr;
    bool initialised_ = false;
};

// Runs "Barcode Info" on a copy of `spec`; on OK the edited record is written back. The answer
// (FwDialog::IdOk or IdCancel).
int RunBarcodeInfoDialog(BarcodeSpec& spec, QWidget* parent = nullptr);
