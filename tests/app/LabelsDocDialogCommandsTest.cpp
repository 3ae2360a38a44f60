// The label document's dialog commands, each run with its dialog answered by a script: Insert,
// Goto and Delete Page, Guide Settings, the Other value dialogs, Find/Replace, Preferences and
// Return Address Info. What OK hands to the document, and that Cancel changes nothing.
#include "app/LabelsDocCommandTable.h"

#include "app/tools/UndefTool.h"
#include "database/DatabaseFieldTable.h"
#include "database/ReturnAddress.h"
#include "dbui/DlgFindOne.h"
#include "dialogs/DlgFindReplace.h"
#include "dialogs/LabelTypeDialog.h"
#include "dialogs/PageDialogs.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "platform/Alerts.h"
#include "platform/SlotText.h"
#include "platform/framework/FwCmdTarget.h"
#include "platform/framework/FwModal.h"
#include "tests/common/TestKeys.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Types `text` over the edit's text, key by key, as a person would.
void Type(QDialog& d, int id, const std::string& text)
{
    // A failed ASSERT leaves only this helper, so the calling script carries on and still answers
    // the dialog. The failure is recorded against the test all the same.
    auto* edit = FwControl<QLineEdit>(&d, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    pmltest::TypeReplacing(edit, text.c_str());
    // The text is read back because an edit may refuse keys as they are typed. Without this check
    // a dropped digit would let the dialog be tested with another value than the one the test
    // names.
    ASSERT_EQ(edit->text().toStdString(), text);
}

// A missing edit gives "(none)" instead of a crash. No test expects that text, so the comparison
// in the caller fails and shows what went wrong.
std::string Text(QDialog& d, int id)
{
    auto* edit = FwControl<QLineEdit>(&d, id);
    return edit ? edit->text().toStdString() : "(none)";
}

void Choose(QDialog& d, int id, int index)
{
    auto* combo = FwControl<QComboBox>(&d, id);
    ASSERT_NE(combo, nullptr) << id;
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex. It is
    // emitted by hand so that dialog code connected to it also runs.
    emit combo->activated(index);
}

// OK that the dialog must refuse, keeping itself open.
bool RefusesOk(QDialog& d)
{
    // A dialog that is not an FwDialog counts as not refusing, so the caller's EXPECT_TRUE fails.
    auto* dialog = qobject_cast<FwDialog*>(&d);
    if (!dialog) return false;
    // OK is called directly and the dialog is then asked whether it ended. After a refusal the
    // dialog is still running, so the script must go on to return a result of its own.
    dialog->OnOK();
    return !dialog->Ended();
}

// A tool that writes the calls it receives into the fixture's log instead of acting on frames. It
// keeps a bare pointer to that log, so the log must exist for as long as the tool may be called.
class RecordingTool : public CUndefTool {
public:
    RecordingTool(CLabelsDoc* doc, std::vector<std::string>* log) : CUndefTool(doc), log_(log) {}
    void SetShade(int16 p, int16 t) override { Note("SetShade", p, t); }
    void SetLineWidth(int16 w) override { Note("SetLineWidth", w); }
    void SetFontSize(int16 p) override { Note("SetFontSize", p); }

private:
    // The default -9999 stands for "no second argument" and picks the short form: SetFontSize(24)
    // against SetShade(40,3). A real second argument of -9999 would be logged as if it were
    // absent.
    void Note(const char* name, int32 a, int32 b = -9999)
    {
        char text[64];
        if (b == -9999) std::snprintf(text, sizeof text, "%s(%d)", name, a);
        else std::snprintf(text, sizeof text, "%s(%d,%d)", name, a, b);
        log_->push_back(text);
    }
    std::vector<std::string>* log_;
};

class DialogCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->InitialUpdate();
        // Cleared last, after the document has been created and first updated, so that a later
        // IsModified tells what the commands of the test did.
        doc->SetModifiedFlag(false);
    }
    // The document goes here, while the log still exists. Left to member destruction the log would
    // go first, because it is declared after doc.
    void TearDown() override { doc.reset(); }
    // The result of OnCmdMsg is dropped, so a command that nothing handles shows up only through
    // the missing effect.
    void Run(uint32 id) { doc->OnCmdMsg(id, FwCmdCode::Command, nullptr); }
    void WithPages(int32 count)
    {
        // Adds the difference behind the last page, so count must not be below the present page
        // count. From one page, WithPages(3) inserts two after page 1.
        doc->InsertPages(int16(doc->GetPageCount()), int16(count - doc->GetPageCount()), kPageKindNormal, 0);
        ASSERT_EQ(doc->GetPageCount(), count);
    }
    void UseRecorder()
    {
        // The recorder must be the current tool before a command runs, since the values accepted
        // in the Other dialogs are expected to arrive at that tool.
        ASSERT_TRUE(doc->InstallTool(17, new RecordingTool(doc.get(), &log)));
        doc->SelectTool(17, 0);
    }
    // The vertical guides of the shown side, by position.
    std::set<int32> VerticalGuides() const
    {
        // A set sorts the positions and merges equal ones, so tests can compare guides without
        // regard to their slots, and the first element is the leftmost guide.
        std::set<int32> out;
        const GuideEntry* g = doc->CurrPageMng()->Guides(doc->GetShownSide(1));
        for (int32 i = 0; i < kGuidesPerPage; ++i)
            if (g[i].type == kGuideVertical) out.insert(g[i].position);
        return out;
    }

    std::unique_ptr<CLabelsDoc> doc;
    std::vector<std::string> log;
    FwScopedModalScript script;
    plat::ScopedAlertRecorder alerts;
};

TEST_F(DialogCommands, InsertPagePutsThePagesWhereThePositionSays)
{
    struct Case {
        const char* what;
        int position;
        const char* page; // typed while the page edit is enabled
        int16 newPageNumber;
    };
    const Case cases[] = {
        {"into the end", CDlgPageInsert::kIntoEnd, nullptr, 4},
        {"before page 1", CDlgPageInsert::kBeforePage, "1", 1},
        {"after page 2", CDlgPageInsert::kAfterPage, "2", 3},
        {"into the beginning", CDlgPageInsert::kIntoBeginning, nullptr, 1},
    };
    for (const Case& c : cases) {
        // Each row needs its own three pages, so SetUp is called again and replaces the document
        // of the row before. The document of the last row stays for the checks after the loop.
        SetUp();
        WithPages(3);
        // Page 2 is neither first nor last. A page put next to the current one would become number
        // 2 or 3, so the rows for the beginning (1) and the end (4) cannot pass by chance.
        doc->GoToPage(2);
        // The inserted page is expected to take the next free id. Looking it up by id afterwards
        // tells where it landed, whatever the pages around it were renumbered to.
        const int32 newId = doc->Pages()->GetMaxPageId() + 1;
        // The answer is queued before the command runs, because Run comes back only after the
        // dialog has been answered.
        script.runner.AnswerDialog([&](QDialog& d) {
            EXPECT_EQ(Text(d, CDlgPageInsert::IdCount), "1") << c.what;
            Choose(d, CDlgPageInsert::IdPosition, c.position);
            if (c.page) Type(d, CDlgPageInsert::IdPage, c.page);
            return FwDialog::IdOk;
        });
        Run(32858);
        EXPECT_EQ(doc->GetPageCount(), 4) << c.what;
        int16 number = 0;
        doc->Pages()->FindPageById(newId, &number);
        EXPECT_EQ(number, c.newPageNumber) << c.what;
    }
    // A count of 0 is refused by the dialog; Cancel inserts nothing.
    script.runner.AnswerDialog([&](QDialog& d) {
        Type(d, CDlgPageInsert::IdCount, "0");
        // After the refusal the script cancels. The document still has the four pages of the last
        // row, so a count of 4 below means that nothing was added.
        EXPECT_TRUE(RefusesOk(d));
        return FwDialog::IdCancel;
    });
    Run(32858);
    EXPECT_EQ(doc->GetPageCount(), 4);
}

TEST_F(DialogCommands, GotoAndDeletePage)
{
    WithPages(3);
    script.runner.AnswerDialog([&](QDialog& d) {
        Type(d, CDlgPageGoto::IdPage, "3");
        return FwDialog::IdOk;
    });
    Run(32860);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 3);

    script.runner.AnswerDialog([&](QDialog& d) {
        // The dialog starts at the current page, 3. Moving just the start back to 2 takes out
        // pages 2 and 3, which leaves one page.
        EXPECT_EQ(Text(d, CDlgPageDelete::IdFrom), "3");
        Type(d, CDlgPageDelete::IdFrom, "2");
        return FwDialog::IdOk;
    });
    Run(32859);
    EXPECT_EQ(doc->GetPageCount(), 1);
    // With a single page left the delete command must be disabled, so that a document cannot lose
    // its last page this way.
    EXPECT_FALSE(EvaluateDocCommand(GatherCommandState(*doc), 32859).enabled);
}

TEST_F(DialogCommands, GuideSettingsShowTheSpacingAndReplaceTheGridOnlyWhenASpacingChanged)
{
    GuideEntry* g = doc->CurrPageMng()->Guides(doc->GetShownSide(1));
    // Three guides 36 apart are shown by the dialog as a spacing of 0.500 inch, at 72 units to the
    // inch.
    g[0] = {36, kGuideVertical, 0};
    g[1] = {72, kGuideVertical, 0};
    g[2] = {108, kGuideVertical, 0};
    // Only the check box: the guides stay.
    script.runner.AnswerDialog([&](QDialog& d) {
        EXPECT_EQ(Text(d, CDlgGuideSettings::IdHorizontal), "0.500");
        FwControl<QCheckBox>(&d, CDlgGuideSettings::IdShowGuides)->setChecked(false);
        return FwDialog::IdOk;
    });
    Run(32954);
    EXPECT_EQ(VerticalGuides(), (std::set<int32>{36, 72, 108}));
    EXPECT_EQ(doc->showGuides, 0);

    // A spacing typed: a grid every inch.
    script.runner.AnswerDialog([&](QDialog& d) {
        Type(d, CDlgGuideSettings::IdHorizontal, "1");
        return FwDialog::IdOk;
    });
    Run(32954);
    const std::set<int32> grid = VerticalGuides();
    ASSERT_FALSE(grid.empty());
    EXPECT_EQ(*grid.begin(), 72);
    // One inch is 72 units. A guide left over from the old grid would be caught here, since 36 and
    // 108 both leave a remainder of 36.
    for (int32 x : grid) EXPECT_EQ(x % 72, 0) << x;

    // Cancel keeps everything.
    script.runner.AnswerDialog([&](QDialog& d) {
        Type(d, CDlgGuideSettings::IdHorizontal, "2");
        return FwDialog::IdCancel;
    });
    Run(32954);
    EXPECT_EQ(VerticalGuides(), grid);
}

TEST_F(DialogCommands, OtherSizeRefusesValuesOutsideItsRangeAndKeepsTheDialogOpen)
{
    UseRecorder();
    TextAttributes mixed;
    mixed.fontId = kAttrMixed;
    mixed.fontSize = kAttrMixed;
    doc->TakeTextAttributes(mixed);
    script.runner.AnswerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Other Size");
        EXPECT_EQ(Text(d, CDlgOther::IdValue), "6") << "a mixed size starts at the minimum";
        // These are the nearest whole numbers outside the range of 6 to 400, so a limit that is
        // off by one is noticed.
        for (const char* refused : {"5", "401"}) {
            Type(d, CDlgOther::IdValue, refused);
            EXPECT_TRUE(RefusesOk(d)) << refused;
        }
        Type(d, CDlgOther::IdValue, "24");
        return FwDialog::IdOk;
    });
    Run(33461);
    // The single entry also shows that neither refused value reached the tool.
    EXPECT_EQ(log, std::vector<std::string>{"SetFontSize(24)"});
    EXPECT_EQ(alerts.recorder.Last().text, "Please enter a whole number from 6 to 400.");

    log.clear();
    script.runner.AnswerDialog(FwDialog::IdCancel);
    Run(33461);
    EXPECT_TRUE(log.empty());
}

// OK is pressed without typing, so the value applied is the one the dialog started with. A mixed
// shade (255) and a line width of -1 both start at 0. The second argument of SetShade tells the
// target: 3 for text, 0 for the frame, 1 for the fill.
TEST_F(DialogCommands, OtherShadeAndWidthStartAtTheCurrentValue)
{
    UseRecorder();
    GraphicAttributes a = doc->GraphicAttributeCopy();
    a.textShade = 40;
    a.frameShade = 70;
    a.fillShade = 255; // mixed
    a.lineWidth = -1;
    doc->TakeGraphicAttributes(a);
    struct Case {
        uint32 id;
        const char* title;
        const char* shown;
        std::string applied;
    };
    for (const Case& c : {Case{32917, "Other Shade", "40", "SetShade(40,3)"}, Case{33432, "Other Shade", "70", "SetShade(70,0)"},
                          Case{32944, "Other Shade", "0", "SetShade(0,1)"},
                          Case{32951, "Other Width", "0", "SetLineWidth(0)"}}) {
        log.clear();
        script.runner.AnswerDialog([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), c.title) << c.id;
            EXPECT_EQ(Text(d, CDlgOther::IdValue), c.shown) << c.id;
            return FwDialog::IdOk;
        });
        Run(c.id);
        EXPECT_EQ(log, std::vector<std::string>{c.applied}) << c.id;
    }
}

// No answer is queued, as this dialog does not hold up the command: Run returns while it is open.
// The second run must find the same object, and the test destroys it itself at the end.
TEST_F(DialogCommands, FindReplaceOpenedTwiceIsOneDialog)
{
    Run(57636);
    CDlgFindReplace* first = doc->FindDialog();
    ASSERT_NE(first, nullptr);
    Run(57636);
    EXPECT_EQ(doc->FindDialog(), first);
    doc->DestroyFindDialog();
}

TEST_F(DialogCommands, PreferencesOkMarksTheDocumentAndCancelLeavesIt)
{
    const LabelDefaults before = doc->Defaults();
    // Cancel has to come first, because OK sets the modified flag and nothing in the test clears
    // it again. OK without an edit marks the document but must hand back the same values.
    script.runner.AnswerDialog(FwDialog::IdCancel);
    Run(32955);
    EXPECT_FALSE(doc->IsModified());
    script.runner.AnswerDialog(FwDialog::IdOk);
    Run(32955);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Defaults().tabWidth, before.tabWidth);
    EXPECT_EQ(doc->Defaults().pasteboardWidthPercent, before.pasteboardWidthPercent);
}

TEST_F(DialogCommands, ReturnAddressInfoStoresTheTexts)
{
    // The first field of the text list is the date; the second takes any text.
    const int32 field = GetFieldIdInList(2, 1);
    ASSERT_GT(field, 0);
    std::string kept;
    // The texts are reached through a free function and not through the document, so a new
    // document does not reset them. The old text is kept here and written back at the end (true
    // writes, false reads) for the tests that follow.
    GetOrSetReturnAddressText(field, false, kept);
    script.runner.AnswerDialog([&](QDialog& d) {
        auto* edit = FwControl<QLineEdit>(&d, CDlgFindOne::EditIdOf(field));
        EXPECT_NE(edit, nullptr);
        if (edit) edit->setText(QStringLiteral("Harbour Lane 4"));
        return FwDialog::IdOk;
    });
    Run(32846);
    std::string text;
    GetOrSetReturnAddressText(field, false, text);
    EXPECT_EQ(text, "Harbour Lane 4");
    EXPECT_FALSE(doc->IsModified()) << "the data frames are refreshed without a change of the document";

    script.runner.AnswerDialog([&](QDialog& d) {
        if (auto* edit = FwControl<QLineEdit>(&d, CDlgFindOne::EditIdOf(field))) edit->setText(QStringLiteral("x"));
        return FwDialog::IdCancel;
    });
    Run(32846);
    GetOrSetReturnAddressText(field, false, text);
    EXPECT_EQ(text, "Harbour Lane 4");
    GetOrSetReturnAddressText(field, true, kept);
}

TEST_F(DialogCommands, ShowGuidesAndNonprintingAreasFlipTheirSwitches)
{
    Run(32856);
    Run(32857);
    EXPECT_EQ(doc->showGuides, 0);
    EXPECT_EQ(doc->showNonprinting, 0);
    // The state is a snapshot. After the next command it has to be gathered again, or the check
    // mark would be judged by the old switch.
    const DocCommandState s = GatherCommandState(*doc);
    EXPECT_FALSE(EvaluateDocCommand(s, 32856).checked);
    Run(32856);
    EXPECT_TRUE(EvaluateDocCommand(GatherCommandState(*doc), 32856).checked);
}

TEST_F(DialogCommands, LabelSetupAndRulerSettingsTakeOnlyWhatOkGives)
{
    TLabel_2 address;
    SetLabelText(address.itemNumber, kLabelItemNumberSize, "30-160");
    SetLabelText(address.name, kLabelNameSize, "Address Labels");
    address.unit = kUnitInches;
    address.width = 2.625;
    address.height = 1.0;
    address.across = 3;
    address.down = 10;
    doc->ApplyLabelType(address);
    // Copied into a string, because OK in the dialog sets the label type up again and the name
    // must be compared with what it was before.
    const std::string name(plat::SlotText(doc->LabelType().name));
    script.runner.AnswerDialog([&](QDialog& d) {
        // The cast is unchecked and relies on this command opening a CDlgLabelType2.
        EXPECT_EQ(static_cast<CDlgLabelType2&>(d).mode, CDlgLabelType2::kModeFreeEdit);
        return FwDialog::IdCancel;
    });
    Run(32835);
    EXPECT_FALSE(doc->IsModified());
    script.runner.AnswerDialog(FwDialog::IdOk);
    Run(32835);
    EXPECT_TRUE(doc->IsModified()) << "the sheet was set up again";
    EXPECT_EQ(plat::SlotText(doc->LabelType().name), name);

    script.runner.AnswerDialog([&](QDialog& d) {
        // The unit constant serves as the list index, so the list must keep the order of the unit
        // values. Different units for the two directions would reveal a swap.
        Choose(d, CDlgRulerSettings::IdHorizontal, kUnitPoints);
        Choose(d, CDlgRulerSettings::IdVertical, kUnitCentimeters);
        return FwDialog::IdOk;
    });
    Run(32953);
    EXPECT_EQ(doc->Defaults().horizontalMeasure, kUnitPoints);
    EXPECT_EQ(doc->Defaults().verticalMeasure, kUnitCentimeters);
}

} // namespace
