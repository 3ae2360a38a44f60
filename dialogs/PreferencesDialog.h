#pragma once
// "Preferences" (dialog 150): a label document's preferences record (LabelDefaults) edited in one
// dialog: scrolling speed, autosave, text sizes, ruler units, the guide colour, justification and
// line-end modes, smart quotes with their pair, display switches, pasteboard size and tab width.
//
// The caller copies its record into `record`, runs DoModal and copies it back after IdOk; Cancel
// leaves `record` as the caller filled it (a colour chosen meanwhile is kept only in the dialog
// until OK). Fields the dialog does not edit (the version, the reserved words, the second colour
// value, the thumbnail switch) pass through unchanged. "Make Default" reads the controls as OK
// does, keeps the values in `record` and writes them with SaveLabelDefaults; a write that fails
// is shown (ShowIoErrorAlert) and the dialog stays open either way.
//
// The number edits take digits only and have no limits of their own; a number that does not fit
// its 32-bit field is refused by the data exchange and keeps the dialog open. The text-wrap flag
// is derived when the record is read back: 1 when the line-end mode is 0 ("Text Wrap"), else 0.
#include "document/LabelPrefs.h"
#include "platform/ColorRef.h"
#include "platform/framework/FwModal.h"

#include <QPixmap>

class CQuoteComboBox;
class FwDataExchange;
class QCheckBox;
class QPushButton;
class QSlider;

class CDlgTextPreferences : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdScrollSpeed = 1170;
    static constexpr int IdAutoSave = 1171;
    static constexpr int IdAutoSaveMinutes = 1172;
    static constexpr int IdGuideColor = 1173;
    static constexpr int IdForceJustify = 1174;
    static constexpr int IdJustify = 1175;
    static constexpr int IdHyphenation = 1177;
    static constexpr int IdSmartQuotes = 1178;
    static constexpr int IdQuotes = 1179;
    static constexpr int IdHorizontalMeasure = 1180;
    static constexpr int IdVerticalMeasure = 1181;
    static constexpr int IdGuidesInBack = 1182;
    static constexpr int IdSavePageScale = 1183;
    static constexpr int IdPictureIntoDocument = 1184;
    static constexpr int IdMakeDefault = 1185;
    static constexpr int IdSmallCaps = 1225;
    static constexpr int IdSuperscript = 1226;
    static constexpr int IdSubscript = 1227;
    static constexpr int IdTabWidth = 1228;
    static constexpr int IdPasteboardWidth = 1229;
    static constexpr int IdPasteboardHeight = 1230;
    static constexpr int IdTextWrap = 1231;

    // The slider's range.
    static constexpr int32 kSlowest = 1;
    static constexpr int32 kFastest = 30;
    // The swatch lies this many pixels inside the colour button.
    static constexpr int kSwatchInset = 5;

    explicit CDlgTextPreferences(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    // "Make Default".
    void OnMakeDefault();
    // The colour button: the colour dialog on the guide colour; OK takes its colour.
    void OnGuideColor();

    // The caller's record; all zero until the caller fills it.
    LabelDefaults record;

    // The colour the swatch shows (the record's guide colour until one is chosen).
    plat::ColorRef GuideColor() const { return guideColor_; }

private:
    // Reads every control into `out` (a copy of the record); false when a check refused.
    bool ReadControls(LabelDefaults& out);
    void ShowControls();
    // The data exchange of every control but the slider, in the exchange's direction.
    void Exchange(FwDataExchange& dx, LabelDefaults& r);
    void UpdateEnabling();
    void RebuildSwatch();

    QSlider* slider_ = nullptr;
    QPushButton* colorButton_ = nullptr;
    CQuoteComboBox* quotes_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    QCheckBox* smartQuotes_ = nullptr;
    QPixmap swatch_;
    plat::ColorRef guideColor_ = 0;
};
