// Every field of Preferences changed once with the mouse and the keyboard: the dialog opened again
// shows what was set, and so does the label saved and opened in a later run of the program.
#include "app/MainFrame.h"
#include "dialogs/PreferencesDialog.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/LabelDialogSteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <map>
#include <string>

namespace journey {
namespace {

using P = CDlgTextPreferences;

// The numbers typed into the dialog's number fields.
const std::map<int, QString> kTyped = {
    {P::IdAutoSaveMinutes, QStringLiteral("7")}, {P::IdSmallCaps, QStringLiteral("61")},
    {P::IdSuperscript, QStringLiteral("51")},    {P::IdSubscript, QStringLiteral("41")},
    {P::IdTabWidth, QStringLiteral("33")},       {P::IdPasteboardWidth, QStringLiteral("150")},
    {P::IdPasteboardHeight, QStringLiteral("140")},
};
constexpr int kChecks[] = {P::IdAutoSave, P::IdSmartQuotes, P::IdGuidesInBack, P::IdSavePageScale,
                           P::IdPictureIntoDocument};
constexpr int kCombos[] = {P::IdHorizontalMeasure, P::IdVerticalMeasure, P::IdQuotes};
// Radio pairs: one of each is on.
constexpr int kRadioPairs[][2] = {{P::IdForceJustify, P::IdJustify}, {P::IdTextWrap, P::IdHyphenation}};

// What every field shows, by id.
FieldStates Shown(QDialog& d)
{
    FieldStates out;
    auto field = [&](int id) -> std::string& { return out["field " + std::to_string(id)]; };
    for (const auto& [id, typed] : kTyped) field(id) = FwControl<QLineEdit>(&d, id)->text().toStdString();
    for (int id : kChecks) field(id) = FwControl<QCheckBox>(&d, id)->isChecked() ? "on" : "off";
    for (int id : kCombos) field(id) = FwControl<QComboBox>(&d, id)->currentText().toStdString();
    for (const auto& pair : kRadioPairs)
        for (int id : pair) field(id) = FwControl<QRadioButton>(&d, id)->isChecked() ? "on" : "off";
    field(P::IdScrollSpeed) = std::to_string(FwControl<QSlider>(&d, P::IdScrollSpeed)->value());
    return out;
}

// Each field turned once: a box ticked or cleared, the other radio button of a pair, the next
// entry of a list, a number typed, the slider clicked near its start.
void ChangeEveryField(QDialog& d)
{
    for (int id : kChecks) ClickButtonMark(&d, id);
    for (const auto& pair : kRadioPairs)
        ClickButtonMark(&d, FwControl<QRadioButton>(&d, pair[0])->isChecked() ? pair[1] : pair[0]);
    for (int id : kCombos) {
        auto* combo = FwControl<QComboBox>(&d, id);
        ChooseInCombo(combo, combo->itemText((combo->currentIndex() + 1) % combo->count()));
    }
    for (const auto& [id, typed] : kTyped) TypeInto(FwFindControl(&d, id), typed);
    auto* slider = FwControl<QSlider>(&d, P::IdScrollSpeed);
    Click(slider, QPoint(4, slider->height() / 2));
}

TEST_F(LabelDialogJourney, EveryPreferenceSetIsShownAgainAndKeptInTheLabelFile)
{
    SetOnceAndReadBack("CDlgTextPreferences", {QStringLiteral("Edit"), QStringLiteral("Preferences...")}, Shown,
                       ChangeEveryField, ScratchFile(QStringLiteral("prefs.lbl")));
}

} // namespace
} // namespace journey
