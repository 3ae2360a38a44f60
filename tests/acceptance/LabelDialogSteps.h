#pragma once
// A dialog of the label window whose every field is set once and read back: from the dialog
// opened again, and from the label saved and opened in a later run of the program.
#include "app/MainFrame.h"
#include "tests/acceptance/JourneyKit.h"

#include <QDialog>

#include <functional>
#include <map>
#include <string>

namespace journey {

// What each field of a dialog shows, by a name of the field.
using FieldStates = std::map<std::string, std::string>;

class LabelDialogJourney : public Journey {
protected:
    // The dialog `dialogClass` that the menu command `menu` opens in a new label window: `change`
    // sets every field once (each field `shown` reads then differs from what it showed first);
    // the dialog opened again shows what was set, and so does it once the label, saved to `file`,
    // is opened in a later run of the program.
    void SetOnceAndReadBack(const std::string& dialogClass, const QStringList& menu,
                            const std::function<FieldStates(QDialog&)>& shown, const DialogSteps& change,
                            const QString& file)
    {
        FieldStates before, set;
        auto open = [&](DialogSteps steps) {
            ExpectDialog(dialogClass, std::move(steps));
            ChooseMenu(&Main(), menu);
        };
        auto readBack = [&](const std::string& what) {
            open([&](QDialog& d) {
                const std::string differences = TableDifferences(set, shown(d));
                EXPECT_TRUE(differences.empty()) << what << ":" << differences;
                Key(Qt::Key_Escape);
            });
        };
        ExpectStartingNewLabel(QStringLiteral("2110"));
        RunProgram([&] {
            WaitForLabelWindow();
            SaveLabelAs(file);
            open([&](QDialog& d) {
                before = shown(d);
                change(d);
                set = shown(d);
                ClickControl(&d, FwDialog::IdOk);
            });
            for (const auto& [field, state] : before) EXPECT_NE(set[field], state) << field << " did not change";
            readBack("the dialog opened again");
            ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Save")});
        });
        ExpectStartingNewLabelCancelled();
        RunProgram([&] {
            OpenLabel(file);
            readBack("the dialog of the label opened again");
        });
    }
};

} // namespace journey
