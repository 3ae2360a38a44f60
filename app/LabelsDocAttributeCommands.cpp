// The label document's attribute commands: the working values it keeps for the text menus, the
// forwarding of every attribute change to the current tool, the font and size choices of the
// menus and the text toolbar, the Other value dialogs and Create Color.
#include "controls/Choices.h"
#include "app/LabelsDocCommandTable.h"
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "app/ToolBars.h"
#include "app/tools/SelectTool.h"
#include "app/tools/UndefTool.h"
#include "dialogs/DlgCreateColor.h"
#include "document/FontArray.h"
#include "document/LogFontArray.h"
#include "dialogs/PageDialogs.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/KeyState.h"
#include "platform/SlotText.h"
#include "platform/VirtualKeys.h"
#include "support/FontRecord.h"

namespace {

// The Other value dialog over the range; true with the value typed on OK.
bool AskOtherValue(const CLabelsDoc* document, const char* caption, const char* prompt, int32 minimum, int32 maximum,
                   int32 current, int32* value)
{
    // The caption, prompt, range, step and start value are all set before DoModal. On OK the typed
    // value reaches the caller; on any other result *value stays untouched, and callers return
    // without applying anything.
    CDlgOther dialog(DocumentDialogParent(document));
    dialog.SetCaption(caption);
    dialog.SetPrompt(prompt);
    dialog.minimum = minimum;
    dialog.maximum = maximum;
    dialog.step = 10;
    // A current value outside the range starts the dialog at the minimum: a width of 120 in a 0 to
    // 100 dialog starts at 0.
    dialog.value = OtherDialogStart(current, minimum, maximum);
    if (dialog.DoModal() != FwDialog::IdOk) return false;
    *value = dialog.value;
    return true;
}

} // namespace

// Two numberings meet here: a font id belongs to the document's own font table, a face index to
// the installed fonts. The id is turned into a record, and its face name and type are looked up
// among the installed faces. A mixed id passes through, and -1 means there is no font table or no
// record for the id.
int32 CLabelsDoc::InstalledFaceOfFont(int32 fontId) const
{
    if (fontId == kAttrMixed) return kAttrMixed;
    FontRecord record;
    if (!fonts_ || !fonts_->GetFontRecord(fontId, record)) return -1;
    return InstalledFonts().FindFace(plat::SlotText(record.faceName), record.fontType);
}

void CLabelsDoc::ApplyFont(const FontRecord& record)
{
    if (!fonts_) return;
    const int32 id = fonts_->GetFontId(&record);
    if (CUndefTool* tool = CurrentTool()) tool->SetFont(int16(id));
}

// The way back from InstalledFaceOfFont: an installed face index becomes a record, which ApplyFont
// turns into a document font id. An index without a record changes nothing.
void CLabelsDoc::ApplyFontFace(int32 faceIndex)
{
    FontRecord record;
    if (!InstalledFonts().GetFontRecord(faceIndex, plat::DEFAULT_CHARSET, record)) return;
    ApplyFont(record);
}

void CLabelsDoc::ApplyFontChoice(uint32 command)
{
    CMainFrame* main = MainFrameOfApp();
    const auto* choice = main ? dynamic_cast<const CFontChoosen*>(main->PendingChoice()) : nullptr;
    // Focus goes back to the view before the choice is tested, so it leaves the toolbar box even
    // when there is nothing to apply.
    if (CLabelsView* view = LabelsViewOf(this)) view->setFocus();
    if (!choice) return;
    if (command == CToolBarDraw::IdFontBox) {
        if (choice->faceIndex >= 0) ApplyFontFace(choice->faceIndex);
    } else if (choice->size > 0) {
        // A size box holding no number (nothing typed) applies nothing.
        ApplyFontSize(choice->size);
    }
}

// The clamped size goes both into the working copy and to the tool, so the two agree: a request
// for 500 stores and sends 400. StepFontSize counts on from this stored value.
void CLabelsDoc::ApplyFontSize(int32 points)
{
    textCopy_.fontSize = ClampFontSize(points);
    if (CUndefTool* tool = CurrentTool()) tool->SetFontSize(int16(textCopy_.fontSize));
}

void CLabelsDoc::StepFontSize(int32 delta) { ApplyFontSize(SteppedFontSize(textCopy_.fontSize, delta)); }

void CLabelsDoc::ApplyTypeStyle(int32 style, bool plain, int32 changeMask)
{
    textCopy_.typeStyle = style;
    if (CUndefTool* tool = CurrentTool()) tool->SetTypeStyle(int16(style), plain, changeMask);
}

// The new style is worked out from the working copy, and the mask tells the tool which bit
// changed, so it need not take the whole style as new.
void CLabelsDoc::ToggleTypeStyle(int32 bit)
{
    int32 style = 0, mask = 0;
    ToggledTypeStyle(textCopy_.typeStyle, bit, &style, &mask);
    ApplyTypeStyle(style, false, mask);
}

void CLabelsDoc::ToggleSmallCaps()
{
    if (CUndefTool* tool = CurrentTool()) tool->SetSmallCaps(textCopy_.smallCaps ? 0 : defaults_.smallCapsPercent);
}

void CLabelsDoc::ApplyVerticalPosition(int32 position)
{
    // The position is stored in an unsigned byte, so -1 is held as 255. The int8 cast brings the
    // sign back before ToggledValue compares it.
    const int32 value = ToggledValue(int8(textCopy_.verticalPosition), position);
    textCopy_.verticalPosition = uint8(int8(value));
    if (CUndefTool* tool = CurrentTool()) tool->SetVerticalPosition(value);
}

void CLabelsDoc::ApplyAlignment(int32 alignment)
{
    textCopy_.alignment = uint8(alignment);
    if (CUndefTool* tool = CurrentTool()) tool->SetAlignment(alignment);
}

void CLabelsDoc::ApplyLineSpacing(int32 spacing)
{
    textCopy_.lineSpacing = ToggledValue(textCopy_.lineSpacing, spacing);
    if (CUndefTool* tool = CurrentTool()) tool->SetLineSpacing(textCopy_.lineSpacing);
}

// The command table passes target 0 for the frame, 1 for the fill, 2 for the background and 3 for
// text. ApplyShade and ApplyPattern use the same numbers.
void CLabelsDoc::ApplyColor(int16 index, int16 target)
{
    if (CUndefTool* tool = CurrentTool()) tool->SetColor(index, target);
}

void CLabelsDoc::ApplyShade(int16 percent, int16 target)
{
    if (CUndefTool* tool = CurrentTool()) tool->SetShade(percent, target);
}

void CLabelsDoc::ApplyPattern(int16 pattern, int16 target)
{
    if (CUndefTool* tool = CurrentTool()) tool->SetPattern(pattern, target);
}

void CLabelsDoc::ApplyLineStyle(int16 style)
{
    if (CUndefTool* tool = CurrentTool()) tool->SetLineStyle(style);
}

void CLabelsDoc::ApplyLineWidth(int16 points)
{
    if (CUndefTool* tool = CurrentTool()) tool->SetLineWidth(points);
}

void CLabelsDoc::ApplyDatabaseField(int32 index)
{
    // The text tool keeps its place and takes the field itself; other tools give way to the field
    // tool, except in the Shift case below.
    bool keep = currentTool_ == kToolText;
    if (currentTool_ == kToolSelect) {
        // Shift over selected field frames: those frames take the field.
        auto* selection = dynamic_cast<CFrameTool*>(CurrentTool());
        keep = selection && selection->Count() > 0 && selection->GetFrameKind() == kFrameKindField &&
               plat::IsAsyncKeyDown(plat::kVkShift);
    }
    if (!keep) SelectTool(kToolField, 0);
    // CurrentTool is asked again here because SelectTool may just have replaced the tool.
    if (CUndefTool* tool = CurrentTool()) tool->SetDatabaseField(index);
    if (CLabelsView* view = LabelsViewOf(this)) view->setFocus();
}

void CLabelsDoc::OtherLineWidth()
{
    int32 value = 0;
    if (!AskOtherValue(this, "Other Width", "New Width:", 0, 100, graphicCopy_.lineWidth, &value)) return;
    // The redraw state is set only after OK and before the width is applied, the same order as the
    // menu's fixed widths use.
    if (currPage_) currPage_->SetRedrawState(2);
    ApplyLineWidth(int16(value));
}

void CLabelsDoc::OtherFontSize()
{
    int32 value = 0;
    if (!AskOtherValue(this, "Other Size", "New Size:", 6, 400, textCopy_.fontSize, &value)) return;
    if (currPage_) currPage_->SetRedrawState(2);
    ApplyFontSize(value);
}

void CLabelsDoc::OtherShade(int16 target)
{
    // Only targets 0 and 3 are told apart; any other target starts from the fill shade.
    const int32 current = target == 0   ? graphicCopy_.frameShade
                          : target == 3 ? graphicCopy_.textShade
                                        : graphicCopy_.fillShade;
    int32 value = 0;
    if (!AskOtherValue(this, "Other Shade", "New Shade:", 0, 100, current, &value)) return;
    if (currPage_) currPage_->SetRedrawState(2);
    ApplyShade(int16(value), target);
}

void CLabelsDoc::CreateColor()
{
    CDlgCreateColor dialog(DocumentDialogParent(this));
    dialog.InitialTable().CopyFrom(colors_);
    dialog.WorkingTable().CopyFrom(colors_);
    if (dialog.DoModal() != FwDialog::IdOk) return;
    // OK without a changed colour ends here, so the document is not marked modified and nothing
    // repaints.
    if (dialog.WorkingTable() == colors_) return;
    // The document's table must be updated first, since the main frame is handed a pointer to it
    // next.
    colors_.CopyFrom(dialog.WorkingTable());
    // The colour menus draw from the main frame's copy.
    if (CMainFrame* main = MainFrameOfApp()) main->SetColorTable(&colors_);
    // The table is saved with the document.
    SetModifiedFlag(true);
    RepaintAll();
}
