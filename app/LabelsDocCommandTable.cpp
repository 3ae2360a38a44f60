// The label document's command table: the rules, the rows and their registration.
#include "app/LabelsDocCommandTable.h"

#include "app/LabelsApp.h"
#include "app/LabelsView.h"
#include "dialogs/FontMenu.h"
#include "app/tools/SelectTool.h"
#include "app/tools/TextTool.h"
#include "app/tools/UndefTool.h"
#include "database/DatabaseFieldTable.h"
#include "database/OpenDatabaseList.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/framework/FwCmdTarget.h"
#include "support/AlertMessages.h"
#include "platform/framework/FwIds.h"
#include "text/LTxtMng.h"
#include "text/TextEngineHost.h"

#include <algorithm>

namespace {

using S = DocCommandState;

// The order fixes the command ids: entry i belongs to id 33443 + i, so 33448 is entry 5, size 14.
// The sixteen entries match the row 33443 to 33458; a new size needs a wider row as well.
constexpr int32 kTextSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr uint32 kFirstSizeItem = 33443;
// Both limits serve ClampFontSize and the Larger and Smaller enable rules, so a command turns grey
// exactly where a step could no longer move the size.
constexpr int32 kMinFontSize = 6;
constexpr int32 kMaxFontSize = 400;
// The size that Larger and Smaller count from when the text holds several sizes: Larger then gives
// 14, Smaller 10.
constexpr int32 kMixedSizeStart = 12;

// The widths follow no formula and the ids have a gap, so each id is paired with its points
// instead of being computed from a base.
struct WidthItem {
    uint32 id;
    int32 points;
};
// By the items' labels; 32947 has no menu item.
constexpr WidthItem kLineWidths[] = {{32945, 1}, {32946, 2}, {32948, 4}, {32949, 8}, {32950, 12}};

// ---- the terms of the rules
bool IsSelection(const S& s) { return s.tool == kToolSelect && s.selected > 0; }
bool KindIn(int16 kind, std::initializer_list<int16> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }
// Text-bearing frames that are not text boxes: barcode, counter, address block, field.
bool IsTextFrameKind(int16 kind) { return kind >= kFrameKindBarcode && kind <= kFrameKindField; }
// Text can take attributes in two ways: through an open text box, or through selected frames of a
// text-bearing kind. Both the menu rules and FontMenu build on this test.
bool IsTextCapable(const S& s)
{
    return s.textBoxActive || (IsSelection(s) && (IsTextFrameKind(s.kind) || s.kind == kFrameKindFieldMemoText));
}
bool Flag131or132(const S& s) { return s.Flag(131) || s.Flag(132); }
// Both special values must be ruled out before any bit is tested: -1 has every bit set and would
// check all the styles at once.
bool StyleKnown(const S& s) { return s.text.typeStyle != -1 && s.text.typeStyle != kAttrMixed; }
// The byte holds 255 for superscript; the cast turns it back into -1.
int32 VerticalPosition(const S& s) { return int8(s.text.verticalPosition); }

// ---- enable rules
bool TextBoxActive(const S& s, uint32) { return s.textBoxActive; }
bool TextCapable(const S& s, uint32) { return IsTextCapable(s); }
bool NotTextTool(const S& s, uint32) { return s.tool != kToolText; }
// Keeps a row disabled in every state.
bool Never(const S&, uint32) { return false; }
bool Modified(const S& s, uint32) { return s.modified; }
bool HasDatabase(const S& s, uint32) { return s.database; }
bool MoreThanOnePage(const S& s, uint32) { return s.pageCount > 1; }
bool FontFlags(const S& s, uint32) { return Flag131or132(s); }
bool AlignFlags(const S& s, uint32) { return s.Flag(132) || s.Flag(134); }
bool TextEditing(const S& s, uint32) { return s.Flag(132) != 0; }
bool Selection(const S& s, uint32) { return IsSelection(s); }
bool SelectionNotLine(const S& s, uint32) { return IsSelection(s) && s.kind != kFrameKindLine; }
bool SeveralSelected(const S& s, uint32) { return s.tool == kToolSelect && s.selected >= 2; }
bool LabelWindowActive(const S& s, uint32) { return s.Flag(130) != 0; }
// The font menu and the Size and Style popups.
bool FontMenu(const S& s, uint32)
{
    // With the select tool the selection must be text-capable, and with the text tool a text box
    // must be active, because the second half leaves both tools out. For the remaining tools flag
    // 131 or 132 is enough.
    return IsTextCapable(s) || (s.tool != kToolSelect && s.tool != kToolText && Flag131or132(s));
}
bool CanGrow(const S& s, uint32 id) { return FontMenu(s, id) && s.text.fontSize < kMaxFontSize; }
bool CanShrink(const S& s, uint32 id)
{
    // A mixed size is let through by name, whatever number kAttrMixed is, because SteppedFontSize
    // can still step it down from 12.
    return FontMenu(s, id) && (s.text.fontSize > kMinFontSize || s.text.fontSize == kAttrMixed);
}
// All Caps, Superscript and Subscript: not for barcode, counter, address block and field frames.
bool CharacterPosition(const S& s, uint32 id) { return FontMenu(s, id) && !(IsSelection(s) && IsTextFrameKind(s.kind)); }
// The heaviest three line styles: not for frames whose outline cannot show them.
bool HeavyLineStyle(const S& s, uint32 id)
{
    // The frame kind counts only while something is selected. With another tool, or with an empty
    // selection, these styles follow NotTextTool alone.
    return NotTextTool(s, id) && !(IsSelection(s) && KindIn(s.kind, {kFrameKindUndef, kFrameKindRoundRect, kFrameKindOval,
                                                                    kFrameKindArc, kFrameKindBezier, 20, 21}));
}

// ---- check rules
bool FaceChecked(const S& s, uint32 id) { return s.faceIndex >= 0 && uint32(s.faceIndex) == id - 33504; }
bool SizeChecked(const S& s, uint32 id) { return s.text.fontSize == FontSizeOfCommand(id); }
bool OtherSizeChecked(const S& s, uint32)
{
    // Checked when none of the fixed sizes matches, so the Size popup still shows a mark: 13
    // checks this item, while 14 checks its own.
    return std::find(std::begin(kTextSizes), std::end(kTextSizes), s.text.fontSize) == std::end(kTextSizes);
}
// An unknown or mixed style also marks this item; StyleChecked and its neighbours all answer false
// in that case.
bool PlaneChecked(const S& s, uint32) { return s.text.typeStyle == 0 || !StyleKnown(s); }
// The distance from 33463 is the bit number: 33463 tests bit value 1, 33464 tests 2 and 33465
// tests 4. MenuStyle toggles by the same sum, so check and action must keep the same base.
bool StyleChecked(const S& s, uint32 id) { return StyleKnown(s) && (s.text.typeStyle & (1 << (id - 33463))); }
bool AllCapsChecked(const S& s, uint32) { return StyleKnown(s) && s.text.smallCaps != 0; }
bool SuperscriptChecked(const S& s, uint32) { return StyleKnown(s) && VerticalPosition(s) == -1; }
bool SubscriptChecked(const S& s, uint32) { return StyleKnown(s) && VerticalPosition(s) == 1; }
// The row starts at 33434, one past the base, so the alignments run from 1 to 4. The toolbar
// buttons reach the same values from their own base, 33262, and Justify passes 4 directly.
bool AlignmentChecked(const S& s, uint32 id) { return s.text.alignment == id - 33433; }
// Indexed by id - 32923 and used by both SpacingChecked and MenuSpacing, so the mark and the
// applied value cannot drift apart. There is no bounds test; the row must stay at exactly three
// ids.
constexpr int32 kSpacings[] = {0, 3, 4};
bool SpacingChecked(const S& s, uint32 id) { return s.text.lineSpacing == kSpacings[id - 32923]; }
bool TextColorChecked(const S& s, uint32 id) { return s.graphic.textColor == int32(id - 33089); }
// Eleven ids cover 0 to 100 percent in steps of ten: 32911 is 5 past the base and stands for 50.
// The frame and fill shades work alike from their own bases.
bool TextShadeChecked(const S& s, uint32 id) { return s.graphic.textShade == int32(id - 32906) * 10; }
// A shade that is not a multiple of ten has no item of its own: 35 marks Other, 40 marks its fixed
// item.
bool TextOtherShadeChecked(const S& s, uint32) { return s.graphic.textShade % 10 != 0; }
bool FrameColorChecked(const S& s, uint32 id) { return s.graphic.frameColor == int32(id - 33405); }
bool FrameShadeChecked(const S& s, uint32 id) { return s.graphic.frameShade == int32(id - 33421) * 10; }
bool FrameOtherShadeChecked(const S& s, uint32) { return s.graphic.frameShade % 10 != 0; }
bool FillColorChecked(const S& s, uint32 id) { return s.graphic.fillColor == int32(id - 33105); }
bool FillShadeChecked(const S& s, uint32 id) { return s.graphic.fillShade == int32(id - 32933) * 10; }
bool FillOtherShadeChecked(const S& s, uint32) { return s.graphic.fillShade % 10 != 0; }
bool FillPatternChecked(const S& s, uint32 id) { return s.graphic.fillPattern == int32(id - 35100); }
bool BackgroundChecked(const S& s, uint32 id) { return s.graphic.backgroundColor == int32(id - 33122); }
bool LineWidthChecked(const S& s, uint32 id) { return s.graphic.lineWidth == LineWidthOfCommand(id); }
bool OtherWidthChecked(const S& s, uint32)
{
    // True when no listed width equals the current one: a width of 3 marks Other, a width of 4
    // does not.
    return std::none_of(std::begin(kLineWidths), std::end(kLineWidths),
                        [&](const WidthItem& w) { return w.points == s.graphic.lineWidth; });
}
// The base is one below the first id, so the styles count from 1: 33321 is style 1 and 33329, the
// last, is style 9.
bool LineStyleChecked(const S& s, uint32 id) { return s.graphic.lineStyle == int32(id - 33320); }
bool GuidesChecked(const S& s, uint32) { return s.showGuides; }
bool NonprintingChecked(const S& s, uint32) { return s.showNonprinting; }

// ---- actions
using D = CLabelsDoc;
// A real function rather than a null pointer: the row then gets a handler, and EvaluateDocCommand
// reports it enabled, though choosing it changes nothing.
void NoAction(D&, uint32) {}
// Several rows share this action, so the id is passed on for PrintCommand to tell them apart.
void Print(D& d, uint32 id) { d.PrintCommand(id); }
void Preview(D& d, uint32) { d.PrintPreview(); }
void Find(D& d, uint32) { d.OpenFindReplace(); }
// The picture tool asks for the picture when it becomes current.
void ImportGraphics(D& d, uint32) { d.SelectTool(kToolPicture, 0); }
void LabelSetup(D& d, uint32) { d.LabelSetup(); }
void PageSetup(D& d, uint32) { d.PageSetupCommand(); }
void ReturnAddress(D& d, uint32) { d.ReturnAddressInfo(); }
void CreateColor(D& d, uint32) { d.CreateColor(); }
void RulerUnits(D& d, uint32) { d.RulerSettingsCommand(); }
void Guides(D& d, uint32) { d.GuideSettingsCommand(); }
void Preferences(D& d, uint32) { d.Preferences(); }
void ShowGuides(D& d, uint32) { d.ToggleShowGuides(); }
void ShowNonprinting(D& d, uint32) { d.ToggleShowNonprinting(); }
void InsertPage(D& d, uint32) { d.InsertPageCommand(); }
void DeletePage(D& d, uint32) { d.DeletePageCommand(); }
void GotoPage(D& d, uint32) { d.GotoPageCommand(); }
void PreviousPage(D& d, uint32) { d.GoToPage(int16(d.GetCurrentPageNumber() - 1)); }
// 33306 arabic, 33308-33311 Roman upper and lower case, letters upper and lower case.
void InsertPageNumber(D& d, uint32 id)
{
    // 33306 gives format 0 and 33308 to 33311 give 1 to 4, so the unused id 33307 leaves no hole
    // in the formats. Without a text tool the cast fails and nothing is inserted.
    if (auto* text = dynamic_cast<CTextTool*>(d.CurrentTool())) text->InsertPageNumber(id == 33306 ? 0 : int32(id - 33307));
}
void NextPage(D& d, uint32) { d.GoToPage(int16(d.GetCurrentPageNumber() + 1)); }
// The Place Database Field items and the tool bar's Insert Field box name a field by its place
// in list 3; the text tool inserts one by its place in list 2, that of the Text menu's items, and
// a field that list lacks (a memo, a picture) cannot go into text.
void PlaceField(D& d, uint32 id)
{
    int32 index = int32(id - 35200);
    if (d.CurrentToolNumber() == kToolText) {
        // Only the text tool needs the change of numbering; for other tools the list 3 index goes
        // on as it is. A negative result means the field has no place in list 2.
        index = MapFieldListIndex(index, 3, 2);
        if (index < 0) {
            constexpr int16 kBeepRefused = 5;
            PlayBeep(kBeepRefused);
            // Nothing went in: the box shows the field at the caret again, not the one refused.
            const GraphicAttributes shown = d.GraphicAttributeCopy();
            d.TakeGraphicAttributes(shown);
            return;
        }
    }
    d.ApplyDatabaseField(index);
}
// No mapping here, unlike PlaceField: these ids already count in list 2, the numbering the text
// tool uses.
void InsertField(D& d, uint32 id) { d.ApplyDatabaseField(int32(id - 35300)); }
void FontFace(D& d, uint32 id) { d.ApplyFontFace(int32(id - 33504)); }
void FontChoice(D& d, uint32 id) { d.ApplyFontChoice(id); }
void FontSize(D& d, uint32 id) { d.ApplyFontSize(FontSizeOfCommand(id)); }
// Steps are two points, but the limits still hold: from 399 the next size is 400, not 401.
void Larger(D& d, uint32) { d.StepFontSize(2); }
void Smaller(D& d, uint32) { d.StepFontSize(-2); }
void OtherSize(D& d, uint32) { d.OtherFontSize(); }
// Plain text is asked for through the flag, with style 0 and an empty change mask, and not by
// toggling bits off one at a time.
void Plane(D& d, uint32) { d.ApplyTypeStyle(0, true, 0); }
void MenuStyle(D& d, uint32 id) { d.ToggleTypeStyle(1 << (id - 33463)); }
// The same bits as the menu, from another base: button 33261 and menu item 33464 both toggle bit
// value 2.
void ButtonStyle(D& d, uint32 id) { d.ToggleTypeStyle(1 << (id - 33260)); }
void AllCaps(D& d, uint32) { d.ToggleSmallCaps(); }
void Superscript(D& d, uint32) { d.ApplyVerticalPosition(-1); }
void Subscript(D& d, uint32) { d.ApplyVerticalPosition(1); }
void ButtonAlign(D& d, uint32 id) { d.ApplyAlignment(int32(id - 33262)); }
void Justify(D& d, uint32) { d.ApplyAlignment(4); }
void ButtonOneAndAHalf(D& d, uint32) { d.ApplyLineSpacing(3); }
void ButtonDouble(D& d, uint32) { d.ApplyLineSpacing(4); }
void MenuAlign(D& d, uint32 id) { d.ApplyAlignment(int32(id - 33433)); }
void MenuSpacing(D& d, uint32 id) { d.ApplyLineSpacing(kSpacings[id - 32923]); }
void Spelling(D& d, uint32 id)
{
    // The menu order differs from the mode numbers, so the modes are looked up: 32930 gives 2,
    // 32931 gives 0 and 32932 gives 1. The index relies on the row holding just these three ids.
    constexpr int32 kModes[] = {2, 0, 1}; // Word, Paragraph, Story
    d.CheckSpelling(kModes[id - 32930]);
}
void TextColor(D& d, uint32 id) { d.ApplyColor(int16(id - 33089), 3); }
// The percentage is computed from the id as in TextShadeChecked, and 3 names text as the target:
// 32909 applies 30 percent.
void TextShade(D& d, uint32 id) { d.ApplyShade(int16((id - 32906) * 10), 3); }
void TextOtherShade(D& d, uint32) { d.OtherShade(3); }
void FrameColor(D& d, uint32 id) { d.ApplyColor(int16(id - 33405), 0); }
void FrameShade(D& d, uint32 id) { d.ApplyShade(int16((id - 33421) * 10), 0); }
void FrameOtherShade(D& d, uint32) { d.OtherShade(0); }
void FillColor(D& d, uint32 id) { d.ApplyColor(int16(id - 33105), 1); }
void FillShade(D& d, uint32 id) { d.ApplyShade(int16((id - 32933) * 10), 1); }
void FillOtherShade(D& d, uint32) { d.OtherShade(1); }
void FillPattern(D& d, uint32 id) { d.ApplyPattern(int16(id - 35100), 1); }
void Background(D& d, uint32 id) { d.ApplyColor(int16(id - 33122), 2); }
void LineWidth(D& d, uint32 id)
{
    // Every frame redraws whole: a thicker outline reaches past the old area.
    if (CCurrPageMng* pages = d.CurrPageMng()) pages->SetRedrawState(2);
    // Must come after the redraw state is set, so that the change made by the tool is already
    // drawn under it.
    d.ApplyLineWidth(int16(LineWidthOfCommand(id)));
}
void OtherWidth(D& d, uint32) { d.OtherLineWidth(); }
void LineStyle(D& d, uint32 id) { d.ApplyLineStyle(int16(id - 33320)); }
void ObjectInfo(D& d, uint32) { d.ShowObjectInfo(); }
void FrameInfo(D& d, uint32) { d.FrameInfo(); }
void FillInfo(D& d, uint32) { d.FillInfo(); }
void TextRunaround(D& d, uint32) { d.TextRunaround(); }
void AlignObjects(D& d, uint32) { d.AlignObjects(); }
void CharacterInfo(D& d, uint32) { d.CharacterInfo(); }
void ParagraphInfo(D& d, uint32) { d.ParagraphInfo(); }
void Tabs(D& d, uint32) { d.EditTabs(); }
// Place Barcode, Place Counter, Place QuickAddress: the tool first, then its editor on the
// tool's defaults.
void PlaceBarcode(D& d, uint32)
{
    d.SelectTool(kToolBarcode, 0);
    d.EditBarcode();
}
void PlaceCounter(D& d, uint32)
{
    d.SelectTool(kToolCounter, 0);
    d.EditCounter();
}
void PlaceQuickAddress(D& d, uint32)
{
    d.SelectTool(kToolQuickAddress, 0);
    d.EditQuickAddress();
}
// The Info commands open the same editors as the Place commands but leave the current tool alone.
void BarcodeInfo(D& d, uint32) { d.EditBarcode(); }
void QuickAddressInfo(D& d, uint32) { d.EditQuickAddress(); }
void CounterInfo(D& d, uint32) { d.EditCounter(); }

// One row per command or range, in menu order.
const DocCommandRow kRows[] = {
    // File
    {32834, 32834, nullptr, nullptr, ImportGraphics},
    {32830, 32830, Never, nullptr, nullptr},
    {32835, 32835, nullptr, nullptr, LabelSetup},
    {32836, 32836, nullptr, nullptr, PageSetup},
    {FwId::FilePrintPreview, FwId::FilePrintPreview, nullptr, nullptr, Preview},
    {32837, 32837, HasDatabase, nullptr, Print},
    {32839, 32839, HasDatabase, nullptr, Print},
    {32838, 32838, nullptr, nullptr, Print},
    {33391, 33391, nullptr, nullptr, Print},
    {FwId::FilePrint, FwId::FilePrintDirect, nullptr, nullptr, Print},
    {FwId::FileSave, FwId::FileSave, Modified, nullptr, nullptr},
    // Edit
    {FwId::EditFind, FwId::EditFind, TextBoxActive, nullptr, Find},
    {32846, 32846, nullptr, nullptr, ReturnAddress},
    {32952, 32952, nullptr, nullptr, CreateColor},
    {32953, 32953, nullptr, nullptr, RulerUnits},
    {32954, 32954, nullptr, nullptr, Guides},
    {32955, 32955, nullptr, nullptr, Preferences},
    // View and Page
    {32856, 32856, nullptr, GuidesChecked, ShowGuides},
    {32857, 32857, nullptr, NonprintingChecked, ShowNonprinting},
    {32858, 32858, nullptr, nullptr, InsertPage},
    {32859, 32859, MoreThanOnePage, nullptr, DeletePage},
    {32860, 32860, nullptr, nullptr, GotoPage},
    {1379, 1379, nullptr, nullptr, PreviousPage},
    {1380, 1380, nullptr, nullptr, NextPage},
    // Database fields
    {35200, 35299, NotTextTool, nullptr, PlaceField},
    {35300, 35399, TextBoxActive, nullptr, InsertField},
    {33306, 33306, TextBoxActive, nullptr, InsertPageNumber},
    {33308, 33311, TextBoxActive, nullptr, InsertPageNumber},
    // Text: font, size, style
    {33442, 33442, FontFlags, nullptr, nullptr},
    {33504, 34003, FontMenu, FaceChecked, FontFace},
    {33257, 33258, nullptr, nullptr, FontChoice},
    {33443, 33458, FontMenu, SizeChecked, FontSize},
    {33459, 33459, CanGrow, nullptr, Larger},
    {33460, 33460, CanShrink, nullptr, Smaller},
    {33461, 33461, FontMenu, OtherSizeChecked, OtherSize},
    {33462, 33462, FontMenu, PlaneChecked, Plane},
    {33463, 33465, FontMenu, StyleChecked, MenuStyle},
    {33466, 33466, CharacterPosition, AllCapsChecked, AllCaps},
    {33467, 33467, CharacterPosition, SuperscriptChecked, Superscript},
    {33468, 33468, CharacterPosition, SubscriptChecked, Subscript},
    // The text toolbar's buttons (their check marks follow the text attributes shown)
    {33260, 33262, FontFlags, nullptr, ButtonStyle},
    {33263, 33265, AlignFlags, nullptr, ButtonAlign},
    {33266, 33266, TextEditing, nullptr, Justify},
    {33267, 33267, TextEditing, nullptr, ButtonOneAndAHalf},
    {33268, 33268, TextEditing, nullptr, ButtonDouble},
    // Text: paragraph, spelling, colour and shade
    {33434, 33437, TextBoxActive, AlignmentChecked, MenuAlign},
    {32923, 32925, TextBoxActive, SpacingChecked, MenuSpacing},
    {32930, 32932, TextBoxActive, nullptr, Spelling},
    {33089, 33104, TextCapable, TextColorChecked, TextColor},
    {32906, 32916, TextCapable, TextShadeChecked, TextShade},
    {32917, 32917, TextCapable, TextOtherShadeChecked, TextOtherShade},
    // Graphics
    {33405, 33420, NotTextTool, FrameColorChecked, FrameColor},
    {33421, 33431, NotTextTool, FrameShadeChecked, FrameShade},
    {33432, 33432, NotTextTool, FrameOtherShadeChecked, FrameOtherShade},
    {33105, 33120, NotTextTool, FillColorChecked, FillColor},
    {32933, 32943, NotTextTool, FillShadeChecked, FillShade},
    {32944, 32944, NotTextTool, FillOtherShadeChecked, FillOtherShade},
    {35100, 35131, NotTextTool, FillPatternChecked, FillPattern},
    {33122, 33137, NotTextTool, BackgroundChecked, Background},
    {32945, 32946, NotTextTool, LineWidthChecked, LineWidth},
    {32948, 32950, NotTextTool, LineWidthChecked, LineWidth},
    {32951, 32951, NotTextTool, OtherWidthChecked, OtherWidth},
    {33321, 33326, NotTextTool, LineStyleChecked, LineStyle},
    {33327, 33329, HeavyLineStyle, LineStyleChecked, LineStyle},
    // Object information and attribute dialogs
    {32881, 32881, Selection, nullptr, ObjectInfo},
    {32882, 32882, SelectionNotLine, nullptr, FrameInfo},
    {32883, 32883, Selection, nullptr, FillInfo},
    {32884, 32884, Selection, nullptr, TextRunaround},
    {32892, 32892, SeveralSelected, nullptr, AlignObjects},
    {32928, 32928, TextCapable, nullptr, CharacterInfo},
    {32929, 32929, TextBoxActive, nullptr, ParagraphInfo},
    {32921, 32921, TextBoxActive, nullptr, Tabs},
    {32893, 32893, nullptr, nullptr, PlaceBarcode},
    {32894, 32894, nullptr, nullptr, PlaceCounter},
    {32895, 32895, nullptr, nullptr, PlaceQuickAddress},
    {33280, 33280, LabelWindowActive, nullptr, BarcodeInfo},
    {33281, 33281, LabelWindowActive, nullptr, QuickAddressInfo},
    {33474, 33474, LabelWindowActive, nullptr, CounterInfo},
    // Accepted and ignored
    {33440, 33440, nullptr, nullptr, NoAction},
    {33472, 33473, nullptr, nullptr, NoAction},
    {34004, 34004, nullptr, nullptr, NoAction},
};

} // namespace

// The span views a constant table that lives as long as the program, so callers may keep it, or
// pointers to its rows.
std::span<const DocCommandRow> DocCommandRows() { return kRows; }

const DocCommandRow* FindDocCommandRow(uint32 id)
{
    // Both ends of a range belong to it, and a single command has first equal to last. The first
    // match wins, so if two rows overlapped, the later one would be hidden for the shared ids.
    for (const DocCommandRow& row : kRows)
        if (id >= row.first && id <= row.last) return &row;
    return nullptr;
}

// Answers for one command without any menu or user interface object, from a state that the caller
// has gathered.
CommandOutcome EvaluateDocCommand(const DocCommandState& state, uint32 id)
{
    const DocCommandRow* row = FindDocCommandRow(id);
    if (!row) return {};
    CommandOutcome out;
    // A rule decides alone, even for a row without an action, such as FileSave. Without a rule,
    // having an action is what enables the command.
    out.enabled = row->enabled ? row->enabled(state, id) : row->action != nullptr;
    out.checked = row->checked && row->checked(state, id);
    return out;
}

TextEngineHost* DocumentTextHost(const CLabelsDoc* document)
{
    CLTxtMng* engine = DocumentTextEngine(document);
    return engine ? engine->Host() : nullptr;
}

bool IsTextBoxActive(const CLabelsDoc& document)
{
    // The tool number and the tool object are both tested, since either alone does not show that a
    // text tool is there. Only then is the text host asked for its active box.
    if (document.CurrentToolNumber() != kToolText || !document.CurrentTool()) return false;
    const TextEngineHost* host = DocumentTextHost(&document);
    return host && host->ActiveTextBox() != nullptr;
}

QWidget* DocumentDialogParent(const CLabelsDoc* document)
{
    CLabelsView* view = LabelsViewOf(document);
    // Without a view the result is null, and the dialogs are then created without a parent.
    return view ? view->window() : nullptr;
}

CMainFrame* MainFrameOfApp()
{
    CLabelsApp* app = CLabelsApp::Get();
    return app ? app->MainFrame() : nullptr;
}

// These are defined here, where dialogs/FontMenu.h is included, because destroying or replacing
// the owned CStdFontMenu needs its full type.
TextContextMenu::TextContextMenu() = default;
TextContextMenu::~TextContextMenu() = default;
TextContextMenu::TextContextMenu(TextContextMenu&&) noexcept = default;
TextContextMenu& TextContextMenu::operator=(TextContextMenu&&) noexcept = default;

TextContextMenu LoadTextContextMenu()
{
    TextContextMenu out;
    out.menu = FwMenu::Load(kTextContextMenuId);
    // Callers must test the menu: if it fails to load, both members come back empty.
    if (!out.menu) return out;
    out.font = std::make_unique<CStdFontMenu>();
    // If the font items cannot be built, the font part is dropped and the menu is still returned,
    // so font may be null beside a valid menu.
    if (!out.font->BuildInto(*out.menu)) out.font.reset();
    return out;
}

// Takes one snapshot of everything the rules read, so that the rules themselves are plain
// functions of the state and never touch the document.
DocCommandState GatherCommandState(const CLabelsDoc& document)
{
    DocCommandState s;
    s.tool = document.CurrentToolNumber();
    CUndefTool* tool = document.CurrentTool();
    // Count and kind are filled in only for the select tool, and the kind only when something is
    // selected. Otherwise both keep their defaults, so rules test IsSelection before they trust
    // the kind.
    if (tool && s.tool == kToolSelect) {
        if (const auto* selection = dynamic_cast<const CFrameTool*>(tool)) s.selected = selection->Count();
        if (s.selected > 0) s.kind = tool->GetFrameKind();
    }
    s.textBoxActive = IsTextBoxActive(document);
    for (int32 i = 0; i < DocCommandState::kFlagCount; ++i)
        s.flags[i] = document.CommandFlag(DocCommandState::kFirstFlag + i);
    s.graphic = document.GraphicAttributeCopy();
    s.text = document.TextAttributeCopy();
    // Needs the text attributes from the line above, since the face is found through their font
    // id.
    s.faceIndex = document.InstalledFaceOfFont(s.text.fontId);
    s.pageCount = document.GetPageCount();
    s.modified = document.IsModified();
    s.database = GetCurrentDatabaseEngine() != nullptr;
    s.showGuides = document.showGuides != 0;
    s.showNonprinting = document.showNonprinting != 0;
    return s;
}

void CLabelsDoc::RegisterCommandTable()
{
    InstallInfoCommandHooks();
    for (const DocCommandRow& row : kRows) {
        // The handlers run long after this loop, so they capture a pointer to the row by value. It
        // stays valid because the table is static; the captured document must outlive its
        // handlers.
        const DocCommandRow* r = &row;
        // Rows without an action, FileSave among them, get no handler here and add at most an
        // enable or check rule.
        if (r->action) OnCommandRange(r->first, r->last, [this, r](uint32 id) { r->action(*this, id); });
        if (r->enabled || r->checked)
            OnUpdateRange(r->first, r->last, [this, r](FwCmdUI& ui) {
                // The state is gathered afresh for each item updated, so marks follow the document
                // at that moment and nothing has to be invalidated.
                const DocCommandState state = GatherCommandState(*this);
                // Only what a rule covers is set. A row with just a check rule leaves the enabled
                // state alone, and the reverse holds too.
                if (r->enabled) ui.Enable(r->enabled(state, ui.id));
                if (r->checked) ui.SetCheck(r->checked(state, ui.id) ? 1 : 0);
            });
    }
}

// ---- the values of the command ids

int32 FontSizeOfCommand(uint32 id)
{
    // The subtraction is unsigned, so an id below the first wraps to a huge number and the single
    // test below catches both ends. Ids outside the table give 0, which is no valid size.
    const uint32 i = id - kFirstSizeItem;
    return i < std::size(kTextSizes) ? kTextSizes[i] : 0;
}

int32 LineWidthOfCommand(uint32 id)
{
    for (const WidthItem& w : kLineWidths)
        if (w.id == id) return w.points;
    // No listed width is negative, so -1 cannot be mistaken for one.
    return -1;
}

int32 ClampFontSize(int32 points) { return std::clamp(points, kMinFontSize, kMaxFontSize); }

int32 SteppedFontSize(int32 stored, int32 delta)
{
    const int32 from = stored == kAttrMixed ? kMixedSizeStart : stored;
    // The clamp comes after the step, so a step can be cut short: 7 - 2 gives 5, which becomes 6.
    return ClampFontSize(int16(from + delta));
}

void ToggledTypeStyle(int32 stored, int32 bit, int32* style, int32* mask)
{
    // An unknown or mixed style counts as having no bits, so the toggle turns the bit on. The mask
    // gets 0x4000 only when the bit ends up on: stored 1 with bit 2 gives style 3 and mask 0x4002,
    // stored 3 with bit 2 gives style 1 and mask 2.
    const int32 from = stored == -1 || stored == kAttrMixed ? 0 : stored;
    *style = from ^ bit;
    *mask = (*style & bit) ? bit | 0x4000 : bit;
}

int32 OtherDialogStart(int32 value, int32 minimum, int32 maximum)
{
    // Out-of-range values, high ones included, go to the minimum rather than to the nearer limit:
    // 500 in a 6 to 400 range starts at 6.
    return value < minimum || value > maximum ? minimum : value;
}

int32 InsertionPointFor(int32 position, int32 page, int32 pageCount)
{
    // The result is the number of pages that stay ahead of the new ones. On page 3 of 5, position
    // 0 gives 0, position 1 gives 2, position 2 gives 3, and any other position gives 5, the end.
    switch (position) {
    case 0: return 0;
    case 1: return page - 1;
    case 2: return page;
    default: return pageCount;
    }
}
