/*
 * Connects the text engine to the rest of the program by forwarding its questions and requests to
 * the frame list, the document, the view and the text tool. The document is reached through the
 * frame list, and the view and tool through the document. Any of these can be absent, in which
 * case queries give a neutral value and requests do nothing. Selection calls act on the text box
 * being edited, which CFText keeps for the whole program. A drawing context held in dc_ takes the
 * place of the view's current one and decides whether drawing counts as drawing on the view's
 * surface.
 */
#include "document/FrameTextHost.h"

#include "database/DatabaseFieldTable.h"
#include "document/ColorTable.h"
#include "document/CurrPageMng.h"
#include "document/FText.h"
#include "document/Frames.h"
#include "document/LabelDocWindows.h"
#include "document/LabelOfFrames.h"
#include "document/LabelViewLink.h"
#include "document/LogFontArray.h"
#include "document/StoryTable.h"
#include "document/ToolRecords.h"
#include "support/AlertMessages.h"
#include "text/Sheet.h"

// The cast gives null for a null box and for one that is not a CFText, so callers test the result.
// Constness is removed so that one lookup serves both the queries and the calls that change the
// frame.
CFText* FrameTextHost::BoxOf(const TextBoxLink* box) const
{
    // Every box the engine is given is a text frame.
    return const_cast<CFText*>(dynamic_cast<const CFText*>(box));
}

const CSheet* FrameTextHost::StyleSheet() const
{
    LabelOfFrames* doc = frames_->Document();
    return doc ? doc->StyleSheet() : nullptr;
}

bool FrameTextHost::JustifiesAllButLastLine() const
{
    LabelOfFrames* doc = frames_->Document();
    // Without a document the answer is true, the same as for a nonzero justification setting.
    return !doc || doc->Defaults().justification != 0;
}

TextSettings TextSettingsOf(const LabelDefaults& d)
{
    TextSettings t;
    t.smallCapsPercent = d.smallCapsPercent;
    t.superscriptPercent = d.superscriptPercent;
    t.subscriptPercent = d.subscriptPercent;
    t.justification = d.justification;
    // The names differ across this pair of lines: word wrap comes from notLineEnd and hyphenation
    // from lineEnd.
    t.wordWrap = d.notLineEnd;
    t.hyphenation = d.lineEnd;
    t.tabWidth = d.tabWidth;
    return t;
}

TextSettings FrameTextHost::GetTextSettings() const
{
    LabelOfFrames* doc = frames_->Document();
    // Without a document the settings come from a default-constructed LabelDefaults, a temporary
    // that lives until the call has returned its copy.
    return TextSettingsOf(doc ? doc->Defaults() : LabelDefaults());
}

bool FrameTextHost::GetLogFont(int16 fontId, plat::LogFont* out) const
{
    LabelOfFrames* doc = frames_->Document();
    CLogFontArray* fonts = doc ? doc->FontTable() : nullptr;
    return fonts && fonts->GetLogFont(fontId, *out);
}

uint32 FrameTextHost::FontTableStamp() const
{
    LabelOfFrames* doc = frames_->Document();
    // 0 stands for a missing document or font table.
    return doc && doc->FontTable() ? doc->FontTable()->Stamp() : 0;
}

bool FrameTextHost::IsStorySelected() const
{
    return frames_->Stories() && frames_->Stories()->IsStorySelected();
}

TextBoxLink* FrameTextHost::ActiveTextBox() const { return CFText::EditedBox(); }

void FrameTextHost::GetBoxTextRange(const TextBoxLink* box, StoryPosition* start, StoryPosition* end) const
{
    *start = StoryPosition();
    *end = StoryPosition();
    // Both ends were reset first, so a null box gives two default positions and not the caller's
    // old values.
    if (box) frames_->GetBoxTextRange(box->FrameId(), start, end);
}

TextLineTable* FrameTextHost::LineTableOf(const TextBoxLink* box) const
{
    CFText* t = BoxOf(box);
    return t ? &t->Lines() : nullptr;
}

uint8 FrameTextHost::FlowOptionOf(const TextBoxLink* box) const
{
    const CFText* t = BoxOf(box);
    // The engine's flow option is the placement field runaroundOff, passed on unchanged; 0 is the
    // answer for no box.
    return t ? t->Placement().runaroundOff : 0;
}

plat::Rect FrameTextHost::BoxBounds(const TextBoxLink* box) const
{
    plat::Rect r;
    // The rectangle stays as default-constructed when there is no text frame to measure.
    if (CFText* t = BoxOf(box)) t->GetBounds(&r, 0, false);
    return r;
}

plat::Dc* FrameTextHost::DrawingContext() const
{
    // A context handed in wins over the view's, so text follows the frame that is being drawn, on
    // whatever device that is.
    if (dc_) return dc_;
    LabelOfFrames* doc = frames_->Document();
    LabelViewLink* view = ViewOf(doc);
    return view ? &view->CurrentDc() : nullptr;
}

bool FrameTextHost::DrawsOnViewSurface() const
{
    LabelOfFrames* doc = frames_->Document();
    LabelViewLink* view = ViewOf(doc);
    // A depth of 0 or more rules the surface out, even when dc_ is null and the engine would draw
    // on the view's current context.
    if (!view || view->DcDepth() >= 0) return false;
    // Without a box's context the engine draws on the view's current one, its own surface.
    return !dc_ || view->IsSurfaceDc(dc_);
}

// Gives the engine the surface test as a number, -1 on the view's surface and 0 elsewhere.
int32 FrameTextHost::RegionState() const { return DrawsOnViewSurface() ? -1 : 0; }

void FrameTextHost::ShowDrawn(const plat::Rect& viewRect)
{
    // Drawing into another context leaves the surface as it was, so there is nothing to bring to
    // the screen. The test also guarantees a view for the lines below.
    if (!DrawsOnViewSurface()) return;
    LabelViewLink* view = ViewOf(frames_->Document());
    plat::Rect r = viewRect;
    // Converting before the rectangle is enlarged makes the margin one device pixel whatever the
    // zoom.
    view->RectToDevice(&r);
    // Pixels a character's overhang or a rounded conversion touches just outside.
    r.Inflate(1, 1);
    view->ShowSurfaceChanged(r);
}

// The conversion uses the view's mapping and not the given context. Without a view the region
// keeps its coordinates.
void FrameTextHost::RegionToLogical(plat::HRgn region, plat::Dc& dc) const
{
    (void)dc;
    LabelOfFrames* doc = frames_->Document();
    if (LabelViewLink* view = ViewOf(doc)) view->RegionToLogical(region);
}

void FrameTextHost::RegionToDevice(plat::HRgn region, plat::Dc& dc) const
{
    (void)dc;
    LabelOfFrames* doc = frames_->Document();
    if (LabelViewLink* view = ViewOf(doc)) view->RegionToDevice(region);
}

int32 FrameTextHost::DocToScreenValue(int32 value) const
{
    LabelOfFrames* doc = frames_->Document();
    // Without a document, document and screen units are treated as the same; the point and
    // rectangle versions below do likewise.
    return doc ? doc->DocToScreenValue(value) : value;
}

plat::Point FrameTextHost::DocToScreenPoint(plat::Point point) const
{
    if (LabelOfFrames* doc = frames_->Document()) doc->DocToScreenPoint(&point);
    return point;
}

plat::Rect FrameTextHost::DocToScreenRect(const plat::Rect& rect) const
{
    plat::Rect r = rect;
    if (LabelOfFrames* doc = frames_->Document()) doc->DocToScreenRect(&r);
    return r;
}

void FrameTextHost::GetZoom(int32* numerator, int32* denominator) const
{
    *numerator = 1;
    *denominator = 1;
    LabelOfFrames* doc = frames_->Document();
    // The outputs already hold 1 and 1, so a missing page manager means a scale of one to one.
    if (!doc || !doc->CurrPageMng()) return;
    // The page manager fills 16-bit variables, so locals are needed before widening to the
    // caller's 32-bit ones. The level is not passed on.
    int16 n = 1, d = 1, level = 0;
    doc->CurrPageMng()->GetZoom(&n, &d, &level);
    *numerator = n;
    *denominator = d;
}

plat::ColorRef FrameTextHost::ShadedColor(int16 colorIndex, int16 shade) const
{
    LabelOfFrames* doc = frames_->Document();
    return doc ? doc->Colors().GetShadedColor(colorIndex, shade) : plat::Rgb(0, 0, 0);
}

void FrameTextHost::SetBoxTextEnd(TextBoxLink* box, const StoryPosition& end)
{
    if (box) frames_->SetBoxTextEnd(box->FrameId(), end);
}

bool FrameTextHost::IsLinked(const TextBoxLink* box) const
{
    const CFText* t = BoxOf(box);
    return t && frames_->IsLinked(t);
}

TextBoxLink* FrameTextHost::FindBoxForTextPosition(TextBoxLink* box, int32 character, int32 paragraph) const
{
    if (!box) return nullptr;
    // StoryPosition takes the paragraph first, the reverse of this method's parameter order, so
    // the two must not be swapped here.
    const uint16 id = frames_->FindBoxForTextPosition(box->FrameId(), StoryPosition{paragraph, character});
    return AsTextBox(frames_->GetFrameById(id));
}

TextBoxLink* FrameTextHost::GetNeighbourBox(const TextBoxLink* box, bool next) const
{
    if (!box) return nullptr;
    const uint16 id = frames_->GetNeighbourBox(next, box->FrameId(), 0);
    // An id of 0 means there is no neighbour in that direction. The frame is fetched with
    // GetLoadedFrame, unlike the lookup in FindBoxForTextPosition.
    return id ? AsTextBox(frames_->GetLoadedFrame(id)) : nullptr;
}

bool FrameTextHost::IsBoxShown(const TextBoxLink* box) const
{
    FrameTableEntry e;
    // A negative result from GetEntry means no entry, so the flags are read only after that test
    // has passed.
    return box && frames_->GetEntry(box->FrameId(), &e) >= 0 && e.head.Has(kFrameShown);
}

void FrameTextHost::ReflowBox(TextBoxLink* box)
{
    if (box) frames_->ReflowBox(box->FrameId(), false);
}

void FrameTextHost::MarkChainForReflow(TextBoxLink* box)
{
    if (box) frames_->MarkChainForReflow(box->FrameId());
}

int32 FrameTextHost::PageAtRect(const plat::Rect& bounds) const
{
    LabelOfFrames* doc = frames_->Document();
    CCurrPageMng* pages = doc ? doc->CurrPageMng() : nullptr;
    if (!pages) return -1;
    // Starting from the pasteboard value makes the result -1 unless the page manager reports
    // another location.
    uint8 location = kFrameOnPasteboard;
    const int32 id = pages->PageAtRect(bounds, &location);
    return location == kFrameOnPasteboard ? -1 : id;
}

int32 FrameTextHost::GetPageNumberOfPage(int32 page) const
{
    LabelOfFrames* doc = frames_->Document();
    CCurrPageMng* pages = doc ? doc->CurrPageMng() : nullptr;
    // Without a page manager the zero-based page index is turned into a number by adding one, so
    // page 0 becomes 1.
    return pages ? pages->GetPageNumberOfPage(page) : page + 1;
}

// ---------------------------------------------------------------- the text tool

TextToolLink* FrameTextHost::Tool() const
{
    LabelOfFrames* doc = frames_->Document();
    return doc ? doc->TextTool() : nullptr;
}

bool FrameTextHost::IsTextToolCurrent() const
{
    LabelOfFrames* doc = frames_->Document();
    // Requires the tool object as well as the tool number, so a true answer means that Tool() is
    // not null.
    return doc && doc->CurrentToolNumber() == kToolText && Tool();
}

int32 FrameTextHost::TextToolSize() const
{
    TextToolLink* tool = Tool();
    // A size of 12 serves when no text tool exists.
    return tool ? tool->Style().chars.size : 12;
}

void FrameTextHost::LeaveBox()
{
    if (TextToolLink* tool = Tool()) tool->DeactivateBox(0);
}

void FrameTextHost::ActivateBox(TextBoxLink* box, int32 mode)
{
    TextToolLink* tool = Tool();
    CFText* target = BoxOf(box);
    // Both are needed: a box that is not a text frame leaves the tool's active box as it is.
    if (!tool || !target) return;
    tool->ActivateBox(target, mode);
}

void FrameTextHost::AfterDrawBox(TextBoxLink* box)
{
    TextToolLink* tool = Tool();
    // The null test on box matters: without it a null box would equal a null active box and the
    // caret would be reported as covered.
    if (!tool || !box || BoxOf(box) != tool->ActiveBox()) return;
    // Drawing the story covered the caret's line.
    tool->CaretCovered();
}

void FrameTextHost::AfterDrawLines(TextBoxLink* box, const plat::Rect& screenArea)
{
    // Inside a frame's own drawing (a context was handed in) the page draws what lies in front.
    LabelOfFrames* doc = frames_->Document();
    CFText* target = BoxOf(box);
    if (dc_ || !doc || !target || !doc->CurrPageMng()) return;
    doc->CurrPageMng()->DrawFramesInFront(target, screenArea);
}

void FrameTextHost::HideCaret()
{
    if (TextToolLink* tool = Tool()) tool->HideCaret();
}

bool FrameTextHost::GetSelection(StoryPosition* start, StoryPosition* end) const
{
    CFText* box = CFText::EditedBox();
    // With no edited box or no selection the outputs are left untouched, so a caller must look at
    // the result before using them.
    if (!box || !frames_->HasSelection(box)) return false;
    const uint16 id = box->Placement().frameId;
    int32 paragraph = 0, character = 0;
    // The flag picks the end of the selection: false for the start, true for the end. The
    // character is then reduced to an unsigned 16-bit value, so one that comes back as -25536 is
    // read as 40000.
    frames_->GetSelection(id, false, &paragraph, &character);
    *start = StoryPosition{paragraph, int32(uint16(character))};
    frames_->GetSelection(id, true, &paragraph, &character);
    *end = StoryPosition{paragraph, int32(uint16(character))};
    return true;
}

void FrameTextHost::SetSelection(const StoryPosition& start, const StoryPosition& end)
{
    CFText* box = CFText::EditedBox();
    if (!box) return;
    const uint16 id = box->Placement().frameId;
    // Uses the same flag as GetSelection, false for the start and true for the end. The positions
    // are passed in the order given, with no sorting here.
    frames_->SetSelection(id, false, start.paragraph, start.character);
    frames_->SetSelection(id, true, end.paragraph, end.character);
}

bool FrameTextHost::HasSelection() const
{
    CFText* box = CFText::EditedBox();
    return box && frames_->HasSelection(box);
}

int32 FrameTextHost::TextToolClickKind() const
{
    TextToolLink* tool = Tool();
    return tool ? tool->ClickKind() : 0;
}

bool FrameTextHost::TypographicQuotes() const
{
    LabelOfFrames* doc = frames_->Document();
    return doc && doc->Defaults().smartQuotes != 0;
}

int32 FrameTextHost::QuoteStyle() const
{
    LabelOfFrames* doc = frames_->Document();
    return doc ? doc->Defaults().quotePair : 0;
}

CLTxtMng* FrameTextHost::ClipboardTextEngine() const
{
    // The clipboard's text store is an optional callback, so it is tested before it is called;
    // null means no clipboard engine is available.
    return DocWindows().clipboardTextStore ? DocWindows().clipboardTextStore() : nullptr;
}

void FrameTextHost::ClipboardHoldsText() {}

void FrameTextHost::RebindTextManager()
{
    // The engine asks in the middle of an edit: its caret is where the text now stands.
    if (TextToolLink* tool = Tool()) tool->RebindAfterEngineEdit();
}

void FrameTextHost::MarkBoxChanged(TextBoxLink* box)
{
    if (CFText* t = BoxOf(box)) {
        // Records the change on the frame and then invalidates it, so both its saved state and its
        // picture are brought up to date later.
        t->MarkChanged(true, false);
        t->Invalidate();
    }
}

void FrameTextHost::MarkStoryForReflow()
{
    CFText* box = CFText::EditedBox();
    // The story is found through the edited box's placement, so nothing is marked when no box is
    // being edited.
    if (box) frames_->MarkStoryForReflow(true, box->Placement().storyId);
}

void FrameTextHost::SetStorySelectionFlag(bool on)
{
    if (CFText* box = CFText::EditedBox()) frames_->SetStorySelectionFlag(box, on);
}

void FrameTextHost::RedrawPage()
{
    if (TextToolLink* tool = Tool()) tool->RedrawToolPage();
}

void FrameTextHost::UpdateLinkedBoxes(TextBoxLink* box)
{
    TextToolLink* tool = Tool();
    CGTxtMng* stories = frames_->Stories();
    // Needs the story manager as well as the tool, because the whole-story selection state is
    // passed along with the box.
    if (tool && stories) tool->UpdateLinkedBoxes(BoxOf(box), stories->IsStorySelected(), true);
}

TextStyle FrameTextHost::TextToolStyle() const
{
    TextToolLink* tool = Tool();
    // Gives a copy, so a change to the result does not reach the tool; SetStyleRecord is the way
    // to hand a style back.
    return tool ? tool->Style() : TextStyle::Normal();
}

void FrameTextHost::SetStyleRecord(const TextStyle& style)
{
    if (TextToolLink* tool = Tool()) tool->SetStyleRecord(style);
}

void FrameTextHost::SetTextToolKerning(int16 kerning)
{
    // Style() gives access to the tool's own style, so this changes the kerning in place and
    // leaves the other character attributes alone.
    if (TextToolLink* tool = Tool()) tool->Style().chars.kerning = kerning;
}

void FrameTextHost::SendTextAttributes()
{
    if (TextToolLink* tool = Tool()) tool->SendToolTextAttributes();
}

void FrameTextHost::SetToolFieldEntry(int32 entry)
{
    if (TextToolLink* tool = Tool()) tool->SetFieldPosition(entry);
}

int32 FrameTextHost::FieldListIndex(int16 fieldId) const { return GetFieldListIndex(fieldId, 0, 2); }

void FrameTextHost::ResumeCaret()
{
    // Resuming is the same operation as ShowCaret, whereas UpdateCaret asks the tool for a
    // refresh.
    if (TextToolLink* tool = Tool()) tool->ShowCaret();
}

void FrameTextHost::UpdateCaret()
{
    if (TextToolLink* tool = Tool()) tool->RefreshCaret();
}

void FrameTextHost::ShowCaret()
{
    if (TextToolLink* tool = Tool()) tool->ShowCaret();
}

void FrameTextHost::SetModified()
{
    if (LabelOfFrames* doc = frames_->Document()) doc->SetModifiedFlag(true);
}

void FrameTextHost::ClearUndo()
{
    if (TextToolLink* tool = Tool()) tool->ClearUndo();
}

void FrameTextHost::PrepareUndo(int32 kind)
{
    // The tool takes a 16-bit kind, so the value must fit in that range.
    if (TextToolLink* tool = Tool()) tool->PrepareUndo(int16(kind));
}

bool FrameTextHost::ScrollIntoView(plat::Point viewPoint)
{
    LabelViewLink* view = ViewOf(frames_->Document());
    // False also covers the case of no view, where nothing can scroll.
    return view && view->ScrollIntoView(viewPoint.x, viewPoint.y);
}

void FrameTextHost::SetSelectionFlag(bool on)
{
    // Sets the flag for the edited box through the frame list. SetStorySelected below goes to the
    // story manager instead and needs no edited box.
    if (CFText* box = CFText::EditedBox()) frames_->SetSelectionFlag(box, on);
}

void FrameTextHost::SetStorySelected(bool on)
{
    if (CGTxtMng* stories = frames_->Stories()) stories->SetStorySelected(on);
}

void FrameTextHost::Beep(int16 kind) { PlayBeep(kind); }
