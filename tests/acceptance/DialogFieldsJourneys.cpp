// Every field of the Label Type dialog (File > Label Setup... of a label window) and of the Data
// Entry Options sheet (Edit > Data Entry Options... of a database window) changed once through
// the dialog's own widgets: the dialog opened again shows what was set, and so does the file
// (the label, the database) opened in a later run of the program.
#include "app/MainFrame.h"
#include "dbui/FieldOrderLists.h"
#include "dbui/PSDataEntry.h"
#include "dialogs/LabelTypeDialog.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/LabelDialogSteps.h"
#include "tests/acceptance/SheetSteps.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>

#include <map>
#include <string>

namespace journey {
namespace {

// ---- Label Type ----------------------------------------------------------------------------

using L = CDlgLabelType2;

// The unit chosen first, then the text typed into each field (in that unit, as the field shows
// a measurement: three decimals).
const QString kUnit = QStringLiteral("Cm");
const std::map<int, QString> kLabelTyped = {
    {L::IdName, QStringLiteral("Journey Shelf Label")},
    {L::IdItemNumber, QStringLiteral("J-77")},
    {L::IdWidth, QStringLiteral("6.000")},
    {L::IdHeight, QStringLiteral("3.200")},
    {L::IdCornerRadius, QStringLiteral("0.300")},
    {L::IdTopMargin, QStringLiteral("1.100")},
    {L::IdLeftMargin, QStringLiteral("0.600")},
    {L::IdHorizontalSpacing, QStringLiteral("0.400")},
    {L::IdVerticalSpacing, QStringLiteral("0.200")},
    {L::IdAcross, QStringLiteral("3")},
    {L::IdDown, QStringLiteral("7")},
};

// What every field of the dialog shows, by id.
FieldStates LabelTypeShown(QDialog& d)
{
    FieldStates out;
    for (const auto& [id, typed] : kLabelTyped)
        out["field " + std::to_string(id)] = FwControl<QLineEdit>(&d, id)->text().toStdString();
    out["units"] = FwControl<QComboBox>(&d, L::IdUnits)->currentText().toStdString();
    return out;
}

TEST_F(LabelDialogJourney, EveryLabelTypeFieldSetIsShownAgainAndKeptInTheLabelFile)
{
    SetOnceAndReadBack("CDlgLabelType2", {QStringLiteral("File"), QStringLiteral("Label Setup...")}, LabelTypeShown,
                       [](QDialog& d) {
                           ChooseInCombo(FwFindControl(&d, L::IdUnits), kUnit);
                           for (const auto& [id, typed] : kLabelTyped) TypeInto(FwFindControl(&d, id), typed);
                       },
                       ScratchFile(QStringLiteral("setup.lbl")));
}

// ---- Data Entry Options ----------------------------------------------------------------------

// The default text typed for each field of the Default Data page, in its order (Date first, in
// the domestic form month/day/year).
const char* const kDefaults[CPgDefData::kFieldCount] = {
    "03/04/2025", "Dr.", "Ann", "Berg", "Chief", "Pellmora", "1 Quay St", "Harbour", "NY", "10001", "Norway",
    "555-0101", "555-0102", "555-0103", "555-0104", "www.example.org", "ann@example.org", "U1", "U2", "U3", "U4"};
constexpr int kDomestic = 1068, kInternational = 1069, kOnCommand = 1070, kAlways = 1071;

// The browse field's list on the Browse Field page (its id is also a Default Data caption's).
QComboBox* BrowseFieldList(QDialog& d)
{
    auto* tabs = d.findChild<QTabWidget*>();
    QWidget* page = tabs ? tabs->widget(4) : nullptr;
    return page ? page->findChild<QComboBox*>() : nullptr;
}

COnePaneListBox* FieldOrderList(QDialog& d)
{
    return dynamic_cast<COnePaneListBox*>(FwFindControl(&d, CPgFieldOrder::kListId));
}

// What every page shows, its tab clicked (a page is made when it is first shown): the entry
// order with the skipped fields, the two radio pairs, the browse field (Preferences only), then
// the default texts (last, so that the Date shows in the verification chosen).
std::map<std::string, std::string> OptionsShown(QDialog& d)
{
    std::map<std::string, std::string> out;
    ClickTab(d, 1);
    COnePaneListBox* list = FieldOrderList(d);
    EXPECT_TRUE(list) << "no field order list";
    if (!list) return out;
    for (int row = 0; row < list->count(); ++row)
        out["order " + std::to_string(row + 1)] = list->RowText(row).toStdString() + (list->EntryAt(row) < 0 ? " (skipped)" : "");
    ClickTab(d, 2);
    ClickTab(d, 3);
    for (int id : {kDomestic, kInternational, kOnCommand, kAlways})
        out["radio " + std::to_string(id)] = FwControl<QAbstractButton>(&d, id)->isChecked() ? "on" : "off";
    if (SheetTabs(d)->count() > 4) {
        ClickTab(d, 4);
        QComboBox* browse = BrowseFieldList(d);
        out["browse field"] = browse ? browse->currentText().toStdString() : "no list";
    }
    ClickTab(d, 0);
    for (int i = 0; i < CPgDefData::kFieldCount; ++i)
        out["default " + std::to_string(CPgDefData::kControlIds[i])] =
            FwControl<QLineEdit>(&d, CPgDefData::kControlIds[i])->text().toStdString();
    return out;
}

::testing::AssertionResult Same(const std::map<std::string, std::string>& expected,
                                const std::map<std::string, std::string>& shown, const std::string& what)
{
    const std::string differences = TableDifferences(expected, shown);
    if (differences.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ":" << differences;
}

// A row of the field order list on its viewport.
QPoint RowPoint(COnePaneListBox* list, int row) { return list->visualItemRect(list->item(row)).center(); }

class DataEntryOptions : public Journey {
protected:
    // Every page changed once: each default typed; on Field Order the eighth field dragged down
    // two rows and the thirteenth skipped with a double-click; International; "Always fast fill
    // automatically", whose question about the entry order is answered OK.
    void ChangeEveryField(QDialog& d)
    {
        ClickTab(d, 0);
        for (int i = 0; i < CPgDefData::kFieldCount; ++i)
            TypeInto(FwFindControl(&d, CPgDefData::kControlIds[i]), QString::fromLatin1(kDefaults[i]));
        ClickTab(d, 1);
        COnePaneListBox* list = FieldOrderList(d);
        ASSERT_TRUE(list);
        Drag(list->viewport(), RowPoint(list, 7), RowPoint(list, 9));
        DoubleClick(list->viewport(), RowPoint(list, 12));
        ClickTab(d, 2);
        ClickRadio(d, kInternational);
        ClickTab(d, 3);
        ExpectAlert(plat::kAnswerOk, "requires\nthe Last Name to be entered first");
        ClickRadio(d, kAlways);
        if (SheetTabs(d)->count() > 4) {
            ClickTab(d, 4);
            QComboBox* combo = BrowseFieldList(d);
            ASSERT_TRUE(combo) << "no browse field list";
            ChooseInCombo(combo, combo->itemText((combo->currentIndex() + 1) % combo->count()));
        }
    }
    // The sheet of the database window's Edit menu item `item`, run with `steps`.
    void Sheet(const QString& item, DialogSteps steps)
    {
        ExpectDialog("CPSDataEntry", std::move(steps));
        ChooseMenu(&Main(), {QStringLiteral("Edit"), item});
    }
    // Every field of the sheet of `item` changed once; the sheet opened again shows it, and so
    // does the sheet in a later run of the program, with the database opened again.
    void EveryFieldSetIsShownAgainAndKept(const QString& item, bool todayOnOpening);
};

void DataEntryOptions::EveryFieldSetIsShownAgainAndKept(const QString& item, bool todayOnOpening)
{
    const QString path = ScratchFile(QStringLiteral("options.dbl"));
    std::map<std::string, std::string> before, set;
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(path);
        Sheet(item, [&](QDialog& d) {
            before = OptionsShown(d);
            ChangeEveryField(d);
            set = OptionsShown(d);
            ClickControl(&d, FwDialog::IdOk);
        });
        for (const auto& [field, value] : before) {
            if (field.rfind("default ", 0) == 0 || field.rfind("radio ", 0) == 0) {
                EXPECT_NE(set[field], value) << field << " did not change";
            }
        }
        EXPECT_NE(set, before);
        // The eighth field (City) dragged down two rows, the thirteenth skipped; the first five
        // are the ones "Always fast fill" puts in its order.
        EXPECT_EQ(set["order 10"], before["order 8"]) << "the dragged field";
        EXPECT_EQ(set["order 13"], before["order 13"] + " (skipped)") << "the field double-clicked";
        EXPECT_EQ(set["order 1"], "LastName") << "fast fill's order";
        Sheet(item, [&](QDialog& d) {
            EXPECT_TRUE(Same(set, OptionsShown(d), "the sheet opened again"));
            Key(Qt::Key_Escape);
        });
    });
    // Opening a database makes today its default Date (the clock's today, shown day first as
    // International asks); everything else is as it was set.
    std::map<std::string, std::string> opened = set;
    if (todayOnOpening)
        opened["default " + std::to_string(CPgDefData::kControlIds[0])] =
            QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        OpenDatabase(path);
        Sheet(item, [&](QDialog& d) {
            EXPECT_TRUE(Same(opened, OptionsShown(d), "the sheet in a later run"));
            Key(Qt::Key_Escape);
        });
    });
}

// Data Entry Options: the database's own settings, kept in its file.
TEST_F(DataEntryOptions, EveryFieldSetIsShownAgainAndKeptInTheDatabase)
{
    EveryFieldSetIsShownAgainAndKept(QStringLiteral("Data Entry Options..."), true);
}

// Preferences: the same pages and the browse field, kept in the preferences file.
TEST_F(DataEntryOptions, EveryPreferenceSetIsShownAgainAndKeptInThePreferencesFile)
{
    EveryFieldSetIsShownAgainAndKept(QStringLiteral("Preferences..."), false);
}

} // namespace
} // namespace journey
