#pragma once
// "Quick Address Settings" (136) and its sample pane.
//
// The dialog edits an address block's option record (QuickAddressOptions, 23 flags): which of
// the nine address fields the block holds, which of them start a new line, whether blank space
// and blank lines close up, and whether the POSTNET symbol is printed. Twenty check boxes and
// "Print Barcode." exchange flags 0-19 and 22; flags 20 and 21 pass through as they came. A
// flag other than 0 shows as checked and comes back as 1. Each "New Line" box is enabled only
// while its field's box is checked. Every click reads the boxes and redraws the sample.
//
// CQAPane shows the layout in blue "Arial" at 13 pixels: with flag 22 a fixed POSTNET sample of
// "12345678912" (the library's bar sequence, drawn 5 pixels tall with short bars 2 pixels, bars
// 2 pixels apart, one extra pixel after each digit), then the bracketed field names laid out by
// the address block's own rule (LayOutAddressBlock), 5 pixels lower with the symbol.
//
// The caller's side: RunQuickAddressDialog(record) copies in, runs modally and copies back on
// OK; Cancel leaves the caller's record unchanged.
#include "dialogs/GraphicSamples.h"
#include "document/FQuickAddress.h"
#include "platform/framework/FwModal.h"

#include <array>
#include <string>

class QCheckBox;

inline constexpr int kQuickAddressFlagCount = 23;
// Flag `index` (0-22) of the record, in the stored order; any other index gives a scratch flag
// that belongs to no field.
int32& QuickAddressFlag(QuickAddressOptions& o, int index);

class CQAPane : public CGraphicSample {
    Q_OBJECT
public:
    static constexpr int32 kBarcodeGap = 5; // the text starts this much lower under the symbol

    using CGraphicSample::CGraphicSample;
    // A record with all 23 flags 0.
    static QuickAddressOptions Zeroed();
    void SetOptions(const QuickAddressOptions& options) { options_ = options; }
    const QuickAddressOptions& Options() const { return options_; }
    // Redraws at once.
    void Refresh() { Redraw(); }

    // What the last paint laid out: the fields' texts ("[" name "] "), their places (x from
    // TextLeft), the top of the first line and the line height.
    const std::array<std::string, kAddressFieldCount>& Texts() const { return texts_; }
    const AddressBlockLayout& Layout() const { return layout_; }
    int32 TextLeft() const { return textLeft_; }
    int32 TextTop() const { return textTop_; }
    int32 LineHeight() const { return lineHeight_; }

protected:
    void Draw(plat::Dc& dc, const plat::Rect& client) override;

private:
    QuickAddressOptions options_ = Zeroed();
    std::array<std::string, kAddressFieldCount> texts_;
    AddressBlockLayout layout_;
    int32 textLeft_ = 0;
    int32 textTop_ = 0;
    int32 lineHeight_ = 0;
};

class CDlgQuickAdress : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdPrintBarcode = 1096;
    static constexpr int IdPane = 1205;
    // The boxes of flags 0-19, in order.
    static constexpr std::array<int, 20> kFlagBoxIds = {1097, 1098, 1099, 1100, 1101, 1102, 1103, 1104, 1106, 1107,
                                                        1108, 1109, 1110, 1111, 1112, 1113, 1114, 1116, 1117, 1118};
    static constexpr int kPrintBarcodeFlag = 22;

    explicit CDlgQuickAdress(QWidget* parent = nullptr);
    ~CDlgQuickAdress() override;

    bool OnInitDialog() override;
    void OnOK() override;
    // Any check box clicked.
    void OnUpdate();

    // The record: filled by the caller before DoModal, the result after OK (the name
    // RunAttributeDialog copies through).
    QuickAddressOptions values;

    CQAPane* Pane() const { return pane_; }

private:
    void ReadBoxes();
    void ApplyEnabling();
    QCheckBox* BoxOfFlag(int flag) const;

    CQAPane* pane_ = nullptr;
};

// Runs "Quick Address Settings" on a copy of `options`; on OK the edited record is written
// back. The answer (FwDialog::IdOk or IdCancel).
int RunQuickAddressDialog(QuickAddressOptions& options, QWidget* parent = nullptr);
