// The label document's tools and the commands that reach them: the tool table, tool
// selection and the tool palette, the attribute copies the menus and toolbars read, keys of
// the view, the one undo step and the edit commands.
#include "controls/AppServices.h"
#include "app/LabelsApp.h"
#include "app/LabelsDocCommandTable.h"
#include "app/MainFrame.h"
#include "app/tools/FrameTools.h"
#include "app/tools/SelectTool.h"
#include "app/tools/ShapeTools.h"
#include "app/tools/TextTool.h"
#include "app/tools/UndefTool.h"
#include "app/tools/ViewTools.h"
#include "database/DatabaseFieldTable.h"
#include "dialogs/FontMenu.h"
#include "document/LabelsDoc.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwIds.h"
#include "support/AlertMessages.h"

#include <QAction>
#include <cstring>
#include <memory>

namespace {

constexpr uint32 kIdToolFirst = 33284; // Pointer
constexpr uint32 kIdToolLast = 33295;  // Preview
constexpr int16 kToolButtons = 12;
constexpr uint32 kIdSelectAll = 32842;
constexpr uint32 kIdImportText = 32833;

// A new tool, or null when memory ran out (the entry then stays empty).
template <typename T>
CUndefTool* MakeTool(CLabelsDoc* doc)
{
    try {
        return new T(doc);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

void CLabelsDoc::AttachWindowParts()
{
    CreateTools();
    RegisterToolCommands();
    RegisterCommandTable();
    AddPreviewAndFindCommands();
}

void CLabelsDoc::DetachWindowParts()
{
    DestroyTools();
    DestroyFindDialog();
}

void CLabelsDoc::CreateTools()
{
    // The tools that exist so far; the other entries stay empty and SelectTool passes them by.
    tools_[kToolSelect] = MakeTool<CFrameTool>(this);
    tools_[kToolText] = MakeTool<CTextTool>(this);
    tools_[kToolRotate] = MakeTool<CRotateTool>(this);
    tools_[kToolRect] = MakeTool<CRectTool>(this);
    tools_[kToolRoundRect] = MakeTool<CRRectTool>(this);
    tools_[kToolOval] = MakeTool<COvalTool>(this);
    tools_[kToolLine] = MakeTool<CLineTool>(this);
    tools_[kToolArc] = MakeTool<CArcTool>(this);
    tools_[kToolTextBox] = MakeTool<CTextRectTool>(this);
    tools_[kToolHand] = MakeTool<CHandTool>(this);
    tools_[kToolZoom] = MakeTool<CZoomTool>(this);
    tools_[kToolView] = MakeTool<CViewTool>(this);
    tools_[kToolBarcode] = MakeTool<CBarCodeTool>(this);
    tools_[kToolCounter] = MakeTool<CCounterTool>(this);
    tools_[kToolQuickAddress] = MakeTool<CQuickAddressTool>(this);
    tools_[kToolPicture] = MakeTool<CPictTool>(this);
    tools_[kToolField] = MakeTool<CFieldTool>(this);

    graphicCopy_ = GraphicAttributes{};
    graphicCopy_.textColor = graphicCopy_.frameColor = graphicCopy_.fillColor = graphicCopy_.backgroundColor = -1;
    graphicCopy_.framePattern = graphicCopy_.fillPattern = graphicCopy_.lineStyle = graphicCopy_.lineWidth = -1;
    graphicCopy_.frameShade = graphicCopy_.fillShade = 100;
    graphicCopy_.textShade = 100;
    graphicCopy_.fieldIndex = 0;
    textCopy_ = TextAttributes{};
    textCopy_.fontId = kAttrMixed;
    textCopy_.fontSize = kAttrMixed;
}

void CLabelsDoc::DestroyTools()
{
    SetUndoTool(nullptr);
    currentTool_ = -1;
    for (CUndefTool*& tool : tools_) {
        delete tool;
        tool = nullptr;
    }
}

bool CLabelsDoc::InstallTool(int32 number, CUndefTool* tool)
{
    if (number < 0 || number >= kToolTableSize || tools_[number]) {
        delete tool;
        return false;
    }
    tools_[number] = tool;
    return tool != nullptr;
}

std::unique_ptr<CUndefTool> CLabelsDoc::RemoveTool(int32 number)
{
    CUndefTool* tool = Tool(number);
    if (!tool) return nullptr;
    if (currentTool_ == number) {
        tool->Deactivate();
        currentTool_ = -1;
    }
    if (UndoHolderTool() == tool) SetUndoTool(nullptr);
    tools_[number] = nullptr;
    return std::unique_ptr<CUndefTool>(tool);
}

CUndefTool* CLabelsDoc::Tool(int32 number) const
{
    return number >= 0 && number < kToolTableSize ? tools_[number] : nullptr;
}

void CLabelsDoc::RegisterToolCommands()
{
    OnCommandRange(kIdToolFirst, kIdToolLast, [this](uint32 id) { SelectTool(int16(id - kIdToolFirst), 0); });
    OnCommand(FwId::EditUndo, [this] { OnEditUndo(); });
    OnCommand(kIdImportText, [this] { ImportText(); });
    OnUpdate(kIdImportText, [this](FwCmdUI& ui) {
        auto* text = dynamic_cast<CTextTool*>(CurrentTool());
        ui.Enable(currentTool_ == kToolText && text && text->ActiveBox());
    });
    OnUpdate(FwId::EditUndo, [this](FwCmdUI& ui) { OnUpdateEditUndo(ui); });
    struct Edit {
        uint32 id;
        int16 code;
    };
    static constexpr Edit kEdits[] = {{FwId::EditCut, kEditCut},     {FwId::EditCopy, kEditCopy},
                                      {FwId::EditClear, kEditClear}, {FwId::EditPaste, kEditPaste},
                                      {kIdSelectAll, kEditSelectAll}};
    for (const Edit& e : kEdits) {
        const int16 code = e.code;
        OnCommand(e.id, [this, code] { DoEditCommand(code); });
        OnUpdate(e.id, [this, code](FwCmdUI& ui) { ui.Enable(CanEditCommand(code)); });
    }
    RegisterArrangeCommands();
}

int32 CLabelsDoc::SelectTool(int16 number, int32 argument)
{
    CUndefTool* tool = Tool(number);
    if (!tool) return 0;
    CheckToolButton(number);
    if (number == currentTool_) return number;
    CUndefTool* old = CurrentTool();
    if (old) old->Deactivate();
    currentTool_ = number;
    return tool->Activate(old, argument);
}

void CLabelsDoc::CheckToolButton(int16 number)
{
    CMainFrame* main = MainFrameOfApp();
    FwToolBar* palette = main ? main->ToolPalette() : nullptr;
    if (!palette) return;
    for (int16 i = 0; i < kToolButtons; ++i) {
        QAction* button = palette->ButtonById(kIdToolFirst + uint32(i));
        if (button && button->isChecked()) button->setChecked(false);
    }
    if (number >= 0 && number < kToolButtons)
        if (QAction* button = palette->ButtonById(kIdToolFirst + uint32(number))) {
            button->setCheckable(true);
            button->setChecked(true);
        }
}

void CLabelsDoc::RequestBarUpdate()
{
    // The copies are current at once; the bars and menus that show them follow at idle time,
    // so that a run of records (a selection of many frames) costs one refresh.
    if (FwApp* app = FwApp::Get()) app->RequestIdle();
}

namespace {

// The tools name a field by its place in list 2 (the Text menu's); the Insert Field box lists
// list 3, which also holds the memo fields, so the fields after them stand at other places there.
// Negative (none, mixed) stays as it is.
int32 InsertFieldBoxIndex(int32 listTwoIndex)
{
    return listTwoIndex < 0 ? listTwoIndex : MapFieldListIndex(listTwoIndex, 2, 3);
}

} // namespace

void CLabelsDoc::TakeGraphicAttributes(const GraphicAttributes& record)
{
    graphicCopy_ = record;
    // The database toolbar's Insert Field box: usable by the text tool while it edits a box and
    // by the selection tool; it shows the record's field (none for -1 and the mixed marker).
    CMainFrame* main = MainFrameOfApp();
    AppServices& services = Services();
    if (main && services.enableInsertField) {
        if (currentTool_ == kToolText) {
            services.enableInsertField(*main, IsTextBoxActive(*this));
        } else if (currentTool_ == kToolSelect) {
            services.enableInsertField(*main, true);
        }
    }
    if (main && services.selectInsertField) services.selectInsertField(*main, InsertFieldBoxIndex(record.fieldIndex));
    RequestBarUpdate();
}

void CLabelsDoc::TakeTextAttributes(TextAttributes& record)
{
    textCopy_ = record;
    // The caller's record gets the installed face's place in place of the font-table id: that
    // is what the face box and the font list show.
    record.fontId = InstalledFaceOfFont(record.fontId);
    fontlist::SetCurrentFace(record.fontId >= 0 ? record.fontId : fontlist::kNoFace);
    CMainFrame* main = MainFrameOfApp();
    if (main) main->ShowTextAttributes(record);
    RequestBarUpdate();
}

bool CLabelsDoc::ForwardKeyDown(const ToolKeyEvent& key)
{
    if (CUndefTool* tool = CurrentTool()) tool->KeyDown(key);
    return false;
}

void CLabelsDoc::SetUndoHolder(CUndefTool* tool) { SetUndoTool(tool); }

CUndefTool* CLabelsDoc::UndoHolderTool() const { return dynamic_cast<CUndefTool*>(UndoTool()); }

bool CLabelsDoc::CanEditCommand(int16 code)
{
    CUndefTool* tool = CurrentTool();
    return tool && tool->CanEdit(code);
}

bool CLabelsDoc::DoEditCommand(int16 code)
{
    CUndefTool* tool = CurrentTool();
    return tool && tool->DoEdit(code);
}

void CLabelsDoc::OnEditUndo()
{
    if (CUndefTool* holder = UndoHolderTool()) holder->DoUndo();
}

void CLabelsDoc::OnUpdateEditUndo(FwCmdUI& ui)
{
    char text[kUndoTextSize];
    LoadIndexedString(text, kUndoNameGroup, 1);
    bool enabled = false;
    if (CUndefTool* holder = UndoHolderTool()) enabled = holder->GetUndoText(text);
    ui.SetText(text);
    ui.Enable(enabled);
}

void CLabelsDoc::ReleaseToolsPage()
{
    for (CUndefTool* tool : tools_)
        if (tool) tool->ReleasePage();
}

void CLabelsDoc::RefreshToolsPage()
{
    if (printing || previewing) return;
    for (CUndefTool* tool : tools_)
        if (tool) tool->RefreshPage();
}
