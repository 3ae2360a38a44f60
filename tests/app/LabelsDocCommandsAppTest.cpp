// The label document's commands in a started program over a fake face list: a face of the font
// menu through the document's font table back to the text toolbar, the toolbar's font choices,
// Create Color reaching the main frame's colour table, popups greyed by their first item, and
// the text context menu with its font list.
#include "ChoiceRecorder.h"

#include "app/LabelDocTemplate.h"
#include "app/LabelsDocCommandTable.h"
#include "app/ToolBars.h"
#include "app/tools/UndefTool.h"
#include "dialogs/DlgCreateColor.h"
#include "dialogs/FontComboBox.h"
#include "dialogs/FontMenu.h"
#include "document/LogFontArray.h"
#include "document/LabelsDoc.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwModal.h"

#include <QAction>
#include <QComboBox>

#include <string>
#include <vector>

using namespace apptest;

namespace {

// Font calls are logged without their id, because the font table hands out the number and a test
// cannot know it beforehand. The id is kept in lastFont to be looked up in that table.
class RecordingTool : public CUndefTool {
public:
    RecordingTool(CLabelsDoc* doc, std::vector<std::string>* log) : CUndefTool(doc), log_(log) {}
    void SetFont(int16 id) override
    {
        lastFont = id;
        log_->push_back("SetFont");
    }
    void SetFontSize(int16 p) override { log_->push_back("SetFontSize(" + std::to_string(p) + ")"); }
    int16 lastFont = -1;

private:
    std::vector<std::string>* log_;
};

// A started program with one new label open, so that commands, toolbars and menus work on a real
// main frame.
class LabelCommands : public ToolBarApp {
protected:
    void SetUp() override
    {
        ToolBarApp::SetUp();
        // The hook is set before Start, so the program has it while starting.
        Services().addDocTemplates = [](CLabelsApp& a) { AddLabelDocTemplate(a); };
        ASSERT_TRUE(Start({}, false));
        Frame()->resize(640, 480);
        // Answers the label choice without a dialog. It supplies a default label type and returns
        // true for a choice made, and it must be in place before the new-label command runs.
        Services().runLabelChooser = [](CLabelsApp& a) {
            a.PendingLabelType.Copy(TLabel_2{});
            return true;
        };
        Frame()->SendCommand(CLabelsApp::IdFileNewLabel);
        Settle();
        // The frame may have no active document or one of another kind; the cast gives null in
        // both cases and the assertion stops the test.
        doc = dynamic_cast<CLabelsDoc*>(Frame()->ActiveDocument());
        ASSERT_NE(doc, nullptr);
        bars = CMainFrameBars::Of(*Frame());
        ASSERT_NE(bars, nullptr);
    }
    void TearDown() override
    {
        // The current face is shared state of the font list and would otherwise carry over into
        // the next test.
        fontlist::SetCurrentFace(fontlist::kNoFace);
        ToolBarApp::TearDown();
    }
    RecordingTool* UseRecorder()
    {
        auto* tool = new RecordingTool(doc, &log);
        // Null tells the test that the entry could not be filled, so each caller asserts on the
        // result.
        if (!doc->InstallTool(17, tool)) return nullptr;
        doc->SelectTool(17, 0);
        // Cleared after the selection, so that the log begins with the test's own commands.
        log.clear();
        return tool;
    }
    CToolBarDraw& Text() { return *bars->Text(); }

    CLabelsDoc* doc = nullptr;
    CMainFrameBars* bars = nullptr;
    std::vector<std::string> log;
};

TEST_F(LabelCommands, AFaceOfTheFontMenuComesBackToTheToolbarAsItsInstalledIndex)
{
    RecordingTool* tool = UseRecorder();
    ASSERT_NE(tool, nullptr);
    // Face items start at 33504, so adding 2 picks the third installed face.
    doc->RouteCommand(33504 + 2); // "Gamma"
    ASSERT_EQ(log, std::vector<std::string>{"SetFont"});
    FontRecord gamma;
    // The id given to the tool is translated back through the document's font table, which proves
    // the face without relying on the number itself.
    ASSERT_TRUE(doc->FontTable()->GetFontRecord(tool->lastFont, gamma));
    EXPECT_STREQ(gamma.faceName, "Gamma");

    TextAttributes a;
    a.fontId = tool->lastFont;
    a.fontSize = 14;
    a.typeStyle = 1;
    a.alignment = 3;
    a.lineSpacing = 4;
    // The record is passed by reference and its font id is replaced by the index of the installed
    // face, while the document keeps the id. Reading a.fontId after this call therefore gives 2
    // and not the id set above.
    doc->TakeTextAttributes(a);
    EXPECT_EQ(a.fontId, 2) << "the caller's record holds the face's index";
    EXPECT_EQ(doc->TextAttributeCopy().fontId, tool->lastFont) << "the copy keeps the font id";
    EXPECT_EQ(fontlist::CurrentFace(), 2);
    EXPECT_EQ(Text().FontBox()->currentIndex(), 2);
    EXPECT_EQ(Text().SizeBox()->currentText(), QStringLiteral("14"));
    EXPECT_TRUE(Text().Button(CToolBarDraw::IdBold)->isChecked());
    EXPECT_FALSE(Text().Button(CToolBarDraw::IdItalic)->isChecked());
    EXPECT_TRUE(Text().Button(33265)->isChecked()) << "align right";
    EXPECT_TRUE(Text().Button(CToolBarDraw::IdDoubleSpacing)->isChecked());
    // The same report also drives the font menu: index 2 belongs to 33504 + 2, so only 33506 is
    // checked of the two.
    EXPECT_TRUE(EvaluateDocCommand(GatherCommandState(*doc), 33506).checked);
    EXPECT_FALSE(EvaluateDocCommand(GatherCommandState(*doc), 33504).checked);

    // A mixed style shows no style button on; a font the table does not know shows no face.
    a.fontId = 999;
    // The id must be set again before this second call because the first one overwrote it. 999 is
    // not in the font table, so it comes back as -1.
    a.typeStyle = kAttrMixed;
    doc->TakeTextAttributes(a);
    EXPECT_EQ(a.fontId, -1);
    EXPECT_FALSE(Text().Button(CToolBarDraw::IdBold)->isChecked());
    EXPECT_EQ(fontlist::CurrentFace(), fontlist::kNoFace);
}

TEST_F(LabelCommands, TheToolbarBoxesApplyTheirChoice)
{
    RecordingTool* tool = UseRecorder();
    ASSERT_NE(tool, nullptr);
    auto choice = std::make_unique<CFontChoosen>();
    choice->SetFaceName("Alpha");
    choice->faceIndex = 0;
    choice->fontType = kFontTypeTrueType;
    choice->size = 18;
    // The choice is handed over once and serves both commands below, each of which takes only its
    // own part.
    Frame()->SetPendingChoice(std::move(choice));
    Frame()->SendCommand(CToolBarDraw::IdSizeBox);
    Frame()->SendCommand(CToolBarDraw::IdFontBox);
    // The size command is sent first, so the log also shows that it does not apply the font on its
    // own.
    EXPECT_EQ(log, (std::vector<std::string>{"SetFontSize(18)", "SetFont"}));
    FontRecord alpha;
    ASSERT_TRUE(doc->FontTable()->GetFontRecord(tool->lastFont, alpha));
    EXPECT_STREQ(alpha.faceName, "Alpha");
}

TEST_F(LabelCommands, CreateColorReachesTheMainFramesTableOnlyOnOk)
{
    const ColorTable before = doc->Colors();
    const plat::ColorRef teal = plat::Rgb(18, 52, 86);
    // If entry 3 were already this colour, the cancelled and the accepted dialog would look the
    // same.
    ASSERT_NE(before.GetColor(3), teal);
    {
        FwScopedModalScript script;
        // The answer has to be scripted before the command is routed, because the dialog runs
        // inside that call.
        script.runner.AnswerDialog([&](QDialog& d) {
            // The change goes to the dialog's working table, so Cancel can drop it without
            // touching the document.
            static_cast<CDlgCreateColor&>(d).WorkingTable().SetColor(3, teal);
            return FwDialog::IdCancel;
        });
        doc->RouteCommand(32952);
    }
    EXPECT_TRUE(doc->Colors() == before);
    EXPECT_FALSE(doc->IsModified());
    {
        FwScopedModalScript script;
        script.runner.AnswerDialog([&](QDialog& d) {
            static_cast<CDlgCreateColor&>(d).WorkingTable().SetColor(3, teal);
            return FwDialog::IdOk;
        });
        doc->RouteCommand(32952);
    }
    EXPECT_EQ(doc->Colors().GetColor(3), teal);
    // The document and the main frame are both asked, since an accepted colour has to show in each
    // of them.
    EXPECT_EQ(Frame()->GetColorTable().GetColor(3), teal);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LabelCommands, GraphicsPopupsAreGreyedWithTheTextTool)
{
    if (!doc->Tool(kToolText)) {
        ASSERT_TRUE(doc->InstallTool(kToolText, new RecordingTool(doc, &log)));
    }
    FwMenu* bar = Frame()->CurrentMenu();
    ASSERT_NE(bar, nullptr);
    int pos = -1;
    FwMenu* graphics = bar->FindSubMenuByText("&Graphics", &pos);
    ASSERT_NE(graphics, nullptr);
    // The search returns the menu and writes its position here. The enabled state is asked by
    // position, because a popup entry is greyed in its parent menu.
    int shade = -1, width = -1;
    ASSERT_NE(graphics->FindSubMenuByText("Shade", &shade), nullptr);
    ASSERT_NE(graphics->FindSubMenuByText("Line Width", &width), nullptr);

    doc->SelectTool(kToolText, 0);
    // The grey state is brought up to date when the parent menu opens, so this call must be
    // repeated after each change of tool.
    Frame()->OnInitMenuPopup(*graphics);
    EXPECT_FALSE(graphics->IsEnabledAt(shade));
    EXPECT_FALSE(graphics->IsEnabledAt(width));

    doc->SelectTool(kToolRect, 0);
    Frame()->OnInitMenuPopup(*graphics);
    EXPECT_TRUE(graphics->IsEnabledAt(shade));
    EXPECT_TRUE(graphics->IsEnabledAt(width));

    // The export popup is always grey.
    FwMenu* file = bar->FindSubMenuByText("&File", &pos);
    ASSERT_NE(file, nullptr);
    int exportAt = -1;
    ASSERT_NE(file->FindSubMenuByText("&Export", &exportAt), nullptr);
    Frame()->OnInitMenuPopup(*file);
    EXPECT_FALSE(file->IsEnabledAt(exportAt));
}

TEST_F(LabelCommands, TheTextContextMenuOpensTheFontListFromItsFontItem)
{
    TextContextMenu menu = LoadTextContextMenu();
    ASSERT_NE(menu.menu, nullptr);
    ASSERT_NE(menu.font, nullptr);
    // The list is already built when the menu is loaded, with no need to open it first.
    EXPECT_TRUE(menu.font->Built());
    EXPECT_NE(menu.menu->FindMenuHolding(fontlist::kFontMenuCommand), nullptr);
}

TEST_F(LabelCommands, GraphicAttributesSetTheInsertFieldBoxByTool)
{
    QComboBox* box = bars->Database()->InsertFieldBox();
    ASSERT_NE(box, nullptr);
    // The test selects index 2, so the box needs at least three entries.
    ASSERT_GT(box->count(), 2);
    GraphicAttributes a = doc->GraphicAttributeCopy();

    // The selection tool enables the box and shows the field.
    doc->SelectTool(kToolSelect, 0);
    // The box is disabled first, so that finding it enabled afterwards can only come from the
    // report.
    bars->Database()->EnableInsertField(false);
    a.fieldIndex = 2;
    doc->TakeGraphicAttributes(a);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->currentIndex(), 2);

    // Another tool leaves the box as it is; a mixed field shows none.
    ASSERT_NE(UseRecorder(), nullptr);
    // Disabled once more, so that a tool other than the selection tool would be caught if it
    // enabled the box. The shown field still follows the report, and a mixed one gives index -1.
    bars->Database()->EnableInsertField(false);
    a.fieldIndex = kAttrMixed;
    doc->TakeGraphicAttributes(a);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->currentIndex(), -1);
}

} // namespace
