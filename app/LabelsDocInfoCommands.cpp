// The label document's object information and attribute dialog commands: each reads the
// selection (or the text tool's box), fills its dialog's record through the plain functions of
// app/ObjectInfoCommands.h, runs the dialog through FwModal() and, on OK, writes the changes into
// every selected frame in selection order, hands the geometry to the selection tool and records
// one undo step. Also the barcode, address-block and counter editors and the hooks by which the
// frames' settings requests reach these commands.
#include "app/LabelsDocCommandTable.h"
#include "app/LabelsView.h"
#include "app/Ruler.h"
#include "app/ObjectInfoCommands.h"
#include "app/tools/FrameTools.h"
#include "app/tools/SelectTool.h"
#include "app/tools/TextTool.h"
#include "app/tools/UndefTool.h"
#include "dialogs/AlignRunaroundDialogs.h"
#include "dialogs/AttributeDialog.h"
#include "dialogs/BarcodeDialog.h"
#include "dialogs/CounterDialog.h"
#include "dialogs/QuickAddressDialog.h"
#include "dialogs/TabsDialog.h"
#include "document/CurrPageMng.h"
#include "document/FBarCode.h"
#include "document/FCounter.h"
#include "document/FQuickAddress.h"
#include "document/LabelsDoc.h"
#include "document/QuickAddressStore.h"
#include "platform/ByteCodec.h"
#include "platform/framework/FwModal.h"
#include "text/LTxtMng.h"
#include "text/TextEngineHost.h"

#include <functional>

namespace {

// The selection tool when it is current with at least one frame selected.
CFrameTool* SelectionWithFrames(const CLabelsDoc& doc)
{
    // The tool number is tested before the cast, and an empty selection gives null as well, so a
    // caller that gets a pointer can count on Selected(0) being within the selection.
    if (doc.CurrentToolNumber() != kToolSelect) return nullptr;
    auto* tool = dynamic_cast<CFrameTool*>(doc.CurrentTool());
    return tool && tool->Count() > 0 ? tool : nullptr;
}

// Takes the snapshot that the Fill functions work from. The tool fills the attribute record and
// its mask and returns the selection's kind. The frames are listed in selection order, and the
// ruler origin is kept so that the values read back after OK are converted against the same origin
// they were filled with.
SelectionValues ReadSelection(const CLabelsDoc& doc, CFrameTool& tool)
{
    SelectionValues s;
    s.kind = tool.GetSelectionAttributes(&s.attributes, &s.mask);
    for (int32 i = 0; i < tool.Count(); ++i) s.frames.push_back(tool.Selected(i));
    s.rulerOrigin = {doc.GetRulerOriginX(), doc.GetRulerOriginY()};
    return s;
}

// OK of a frame dialog: the handles hidden, each selected frame given its changes, the geometry
// through the selection tool, then the attribute reports, one "Change Frame" step and a redraw.
void ApplyToSelection(CFrameTool& tool, const std::function<FrameChanges(const CFUndef&)>& changesFor,
                      const std::vector<GeometryChange>& geometry = {})
{
    tool.ToggleHandles(false);
    // changesFor is asked for each frame just before that frame is changed, so it can still read
    // the frame's old attributes; FillInfo depends on this for the background colour.
    for (int32 i = 0; i < tool.Count(); ++i)
        if (CFUndef* f = tool.Selected(i)) ApplyFrameChanges(*f, changesFor(*f));
    // Geometry goes to the tool once per value, not once per frame: with three frames selected and
    // two geometry changes, ApplyFrameChanges runs three times and SetGeometryValue twice. It
    // follows the frame changes, and the attribute reports come after both so that they show the
    // final state.
    for (const GeometryChange& g : geometry) tool.SetGeometryValue(g.code, g.value, 0, false);
    tool.SendGraphicAttributes();
    tool.PrepareUndo(kUndoChangeFrame);
    tool.RedrawPage();
}

// Every frame gets the same c.frame, so the callback ignores its argument; the geometry list
// travels separately because the selection tool applies it.
void ApplyInfoChanges(CFrameTool& tool, const InfoChanges& c)
{
    ApplyToSelection(tool, [&](const CFUndef&) { return c.frame; }, c.geometry);
}

// The common run of a position-and-size dialog: fill, run, apply.
template <class Dialog, class Values>
void RunInfoDialog(CLabelsDoc& doc, Values (*fill)(const SelectionValues&),
                   InfoChanges (*changes)(const Values&, plat::Point rulerOrigin))
{
    // Dialog is named by the caller, while Values is deduced from both function pointers. A fill
    // and a changes function that work on different records therefore do not compile together.
    CFrameTool* tool = SelectionWithFrames(doc);
    if (!tool) return;
    const SelectionValues s = ReadSelection(doc, *tool);
    Values values = fill(s);
    Dialog dialog(DocumentDialogParent(&doc));
    // Anything but OK leaves here, before the selection has been touched: until this point the
    // dialog has worked on the local values record alone.
    if (RunAttributeDialog(dialog, values) != FwDialog::IdOk) return;
    ApplyInfoChanges(*tool, changes(values, s.rulerOrigin));
}

// What the align dialog shows of the selection: each frame's kind and bounds (its outermost
// group's for a grouped frame), line ends, the anchor and the first leftmost and topmost.
AlignSelection AlignSelectionOf(const CLabelsDoc& doc, const CFrameTool& tool)
{
    AlignSelection out;
    doc.GetLabelCellRect(&out.page, 0);
    const CCurrPageMng* pages = doc.CurrPageMng();
    // Each frame is appended at the end of its pass, so an index into out.frames is also the
    // frame's index in the selection. Skipping a frame here would break the anchor, leftmost and
    // topmost indices.
    for (int32 i = 0; i < tool.Count(); ++i) {
        const CFUndef* f = tool.Selected(i);
        AlignSelectionFrame a;
        a.kind = f->GetKind();
        a.inGroup = f->CountGroupIds() > 0;
        // A grouped frame is looked up by its group id so that the group's bounds stand in for its
        // own. Without a page manager, or when the group is not found, the frame's own bounds are
        // used.
        const CFUndef* group = a.inGroup && pages ? pages->FindGroupFrameById(f->GetGroupId(-1)) : nullptr;
        (group ? group : f)->GetBounds(&a.bounds, 0, false);
        const FrameGeometry& g = f->Attributes().geometry;
        // Only lines get end points. They come from the line's own geometry even when it is
        // grouped, while the bounds are then those of the group.
        if (a.kind == kFrameKindLine) {
            LineEnds ends;
            GeometryToLineEnds(g, ends);
            a.firstEnd = {ends.x1, ends.y1};
            a.secondEnd = {ends.x2, ends.y2};
        }
        a.lineStyle = g.lineStyle;
        a.angle = g.angle;
        // The anchor is found by comparing pointers with the tool's first selected frame, so it
        // need not be the frame at index 0.
        if (f == tool.FirstSelected()) out.anchorIndex = i;
        // The first frame has nothing to be compared with, so both indices keep their starting
        // values for it. The comparison is strict, so the earlier frame wins a tie: with left
        // edges 30, 10 and 10, the second frame takes over from the first and the third does not
        // replace it.
        if (!out.frames.empty()) {
            if (a.bounds.left < out.frames[size_t(out.leftmostIndex)].bounds.left) out.leftmostIndex = i;
            if (a.bounds.top < out.frames[size_t(out.topmostIndex)].bounds.top) out.topmostIndex = i;
        }
        out.frames.push_back(a);
    }
    return out;
}

// The text tool's box being edited, as a frame; null unless the text tool is current with one.
CFUndef* ActiveTextFrame(const CLabelsDoc& doc)
{
    if (!IsTextBoxActive(doc)) return nullptr;
    const TextEngineHost* host = DocumentTextHost(&doc);
    // The host knows its box by the text side's type, so it is cast across to the frame type; a
    // missing host or a box that is not a frame gives null.
    return host ? dynamic_cast<CFUndef*>(host->ActiveTextBox()) : nullptr;
}

// The text tool when it is current with a box being edited.
CTextTool* TextToolWithBox(const CLabelsDoc& doc)
{
    if (doc.CurrentToolNumber() != kToolText) return nullptr;
    auto* tool = dynamic_cast<CTextTool*>(doc.CurrentTool());
    // The text engine is part of the test because ParagraphInfo and EditTabs use it without a null
    // check of their own.
    return tool && tool->ActiveBox() && DocumentTextEngine(&doc) ? tool : nullptr;
}

// Copies the text tool's character attributes into the record the dialog functions use.
// TakeSettings is the way back and must cover the same fields, or a setting would be shown in the
// dialog and then lost on OK.
TextCharacterSettings SettingsOf(const CharAttributes& c)
{
    TextCharacterSettings t;
    t.font = c.font;
    t.size = c.size;
    t.styleBits = c.typeStyle;
    t.tracking = c.tracking;
    t.baselineShift = c.baselineShift;
    t.verticalPosition = c.verticalPosition;
    t.color = c.color;
    t.shade = c.shade;
    t.smallCaps = c.smallCaps;
    return t;
}

// Writes every field, changed or not. Which of them reach the text is decided by the masks handed
// to ApplyCharacterAttributes afterwards.
void TakeSettings(CharAttributes& c, const TextCharacterSettings& t)
{
    c.font = t.font;
    c.size = t.size;
    c.typeStyle = t.styleBits;
    c.tracking = t.tracking;
    c.baselineShift = t.baselineShift;
    c.verticalPosition = t.verticalPosition;
    c.color = t.color;
    c.shade = t.shade;
    c.smallCaps = t.smallCaps;
}

// Without a view or a horizontal ruler the settings stay as constructed, so the dialog falls back
// to the default unit of RulerSettings.
int16 HorizontalRulerUnit(const CLabelsDoc& doc)
{
    RulerSettings s;
    CLabelsView* view = LabelsViewOf(&doc);
    if (view && view->HorizontalRuler()) view->HorizontalRuler()->GetSettings(&s);
    return s.unit;
}

// Frames take a counter as encoded bytes, not as a CounterSpec. The caller must keep the vector
// alive while it hands its data to them.
std::vector<uint8> CounterBytes(const CounterSpec& spec)
{
    plat::ByteWriter out;
    EncodeCounterSpec(spec, out);
    return out.Take();
}

// Turns the shared defaults into dialog options by encoding them and decoding the bytes as
// options. This relies on both codecs agreeing on the layout; EditQuickAddress goes the opposite
// way when it stores new defaults.
QuickAddressOptions OptionsOfDefaults(const QuickAddressDefaults& d)
{
    uint8 bytes[kQuickAddressDefaultsSize];
    EncodeQuickAddressDefaults(d, bytes);
    QuickAddressOptions o;
    plat::ByteReader in(bytes, sizeof bytes);
    DecodeQuickAddressOptions(in, o);
    return o;
}

std::vector<uint8> OptionBytes(const QuickAddressOptions& o)
{
    plat::ByteWriter out;
    EncodeQuickAddressOptions(o, out);
    return out.Take();
}

// The editors' common run: where the record comes from and goes, the dialog, the tool switch.
struct EditorRun {
    CLabelsDoc& doc;
    InfoEditor editor;
    // Set only while the target is the selection; the constructor clears it for other targets, so
    // the editors can test this pointer instead of the target.
    CFrameTool* selection = nullptr;
    EditorTarget target = EditorTarget::ToolDefaults;

    EditorRun(CLabelsDoc& d, InfoEditor e) : doc(d), editor(e)
    {
        selection = SelectionWithFrames(doc);
        // With nothing selected, the choice is made from a count of 0 and the undefined kind.
        const int16 kind = selection ? selection->GetFrameKind() : int16(kFrameKindUndef);
        target = ChooseEditorTarget(editor, selection != nullptr, selection ? selection->Count() : 0, kind);
        if (target != EditorTarget::Selection) selection = nullptr;
    }
    // Null when the target is not the selection. The editors cast the result to their own frame
    // class, so a first frame of another kind also ends up as null there.
    CFUndef* First() const { return selection ? selection->Selected(0) : nullptr; }
    // OK with the selection as target: every selected frame takes the record, then the redraw,
    // the attribute reports and one "Change Frame" step.
    void ApplyToFrames(const std::function<void(CFUndef&)>& take) const
    {
        // Callers must check selection first, since it is used here without a test.
        selection->ToggleHandles(false);
        for (int32 i = 0; i < selection->Count(); ++i)
            if (CFUndef* f = selection->Selected(i)) take(*f);
        selection->RedrawPage();
        selection->SendGraphicAttributes();
        selection->PrepareUndo(kUndoChangeFrame);
    }
    // Called after Cancel as well as OK, because the choice depends on both. An empty result
    // leaves the current tool alone. It comes last in each editor because SelectTool deactivates
    // the old tool, which may be the selection tool the changes were just applied through.
    void SwitchTool(bool ok) const
    {
        if (const std::optional<int16> tool = EditorToolSwitch(editor, target, ok, doc.CurrentToolNumber()))
            doc.SelectTool(*tool, 0);
    }
};

} // namespace

// ---------------------------------------------------------------- Object Info

void CLabelsDoc::ShowObjectInfo()
{
    CFrameTool* tool = SelectionWithFrames(*this);
    // No selection is passed on as a count of 0 with the undefined kind. The chosen method looks
    // the selection up again itself, so nothing is handed over to it.
    const ObjectInfoDialogKind kind = ChooseObjectInfoDialog(tool != nullptr, tool ? tool->Count() : 0,
                                                             tool ? tool->GetFrameKind() : int16(kFrameKindUndef));
    switch (kind) {
    case ObjectInfoDialogKind::Picture: PictureInfo(); break;
    case ObjectInfoDialogKind::Line: LineInfo(); break;
    case ObjectInfoDialogKind::TextBox: TextBoxInfo(); break;
    case ObjectInfoDialogKind::Group: GroupInfo(); break;
    case ObjectInfoDialogKind::GraphicsItem: GraphicsItemInfo(); break;
    case ObjectInfoDialogKind::None: break;
    }
}

void CLabelsDoc::GraphicsItemInfo()
{
    RunInfoDialog<CDlgGraficsItem>(*this, FillObjectInfo, ObjectInfoChanges);
}

void CLabelsDoc::GroupInfo()
{
    RunInfoDialog<CDlgGroupInfo>(*this, FillGroupInfo, GroupInfoChanges);
}

void CLabelsDoc::TextBoxInfo()
{
    RunInfoDialog<CDlgTextBoxInfo>(*this, FillTextBoxInfo, TextBoxInfoChanges);
}

void CLabelsDoc::PictureInfo()
{
    RunInfoDialog<CDlgPictureInfo>(*this, FillPictureInfo, PictureInfoChanges);
}

// Does not use RunInfoDialog because this dialog needs the document's colours before it runs, and
// its changes also depend on how many frames are selected.
void CLabelsDoc::LineInfo()
{
    CFrameTool* tool = SelectionWithFrames(*this);
    if (!tool) return;
    const SelectionValues s = ReadSelection(*this, *tool);
    LineInfoValues values = FillLineInfo(s);
    CDlgLineInformation dialog(DocumentDialogParent(this));
    // This dialog gets its own copy of the colours, whereas the frame and fill dialogs point at
    // the document's list.
    dialog.colors.CopyFrom(Colors());
    if (RunAttributeDialog(dialog, values) != FwDialog::IdOk) return;
    ApplyInfoChanges(*tool, LineInfoChanges(values, s.Count(), s.rulerOrigin));
}

// ---------------------------------------------------------------- Frame and Fill

void CLabelsDoc::FrameInfo()
{
    CFrameTool* tool = SelectionWithFrames(*this);
    if (!tool) return;
    FrameInfoValues values = FillFrameInfo(ReadSelection(*this, *tool));
    CDlgFrameInfo dialog(DocumentDialogParent(this));
    dialog.colors = &Colors();
    if (RunAttributeDialog(dialog, values) != FwDialog::IdOk) return;
    // Worked out once, since the frame settings do not depend on the individual frame.
    const FrameChanges changes = FrameInfoChanges(values);
    ApplyToSelection(*tool, [&](const CFUndef&) { return changes; });
}

void CLabelsDoc::FillInfo()
{
    CFrameTool* tool = SelectionWithFrames(*this);
    if (!tool) return;
    FillInfoValues values = FillFillInfo(ReadSelection(*this, *tool));
    CDlgFillInfo dialog(DocumentDialogParent(this));
    dialog.colors = &Colors();
    if (RunAttributeDialog(dialog, values) != FwDialog::IdOk) return;
    // Worked out per frame, because the result depends on the frame's kind and its present
    // background colour. Two frames of different kinds can therefore get different changes from
    // the same OK.
    ApplyToSelection(*tool, [&](const CFUndef& f) {
        return FillInfoChanges(values, f.GetKind(), f.Attributes().backgroundColor);
    });
}

// ---------------------------------------------------------------- Text Runaround and Align

void CLabelsDoc::TextRunaround()
{
    CFrameTool* tool = SelectionWithFrames(*this);
    // A selection and a text box being edited exclude each other, since each needs its own tool to
    // be current. Exactly one of tool and box can be set from here on.
    CFUndef* box = tool ? nullptr : ActiveTextFrame(*this);
    CFUndef* source = tool ? tool->Selected(0) : box;
    if (!source) return;
    // The dialog opens with the values of the first selected frame, or of the edited box; the
    // other selected frames do not influence what it shows.
    const RunaroundValues at = FillTextRunaround(*source);
    CDlgTextRunaround dialog(DocumentDialogParent(this));
    dialog.margin = at.margin;
    dialog.mode = at.mode;
    if (dialog.DoModal() != FwDialog::IdOk) return;
    const RunaroundValues chosen{dialog.margin, dialog.mode};
    // Gathers the frames of either case in one list, so the changes and the reflow below need no
    // further distinction between selection and text box.
    std::vector<CFUndef*> changed;
    if (tool) {
        tool->ToggleHandles(false);
        for (int32 i = 0; i < tool->Count(); ++i)
            if (CFUndef* f = tool->Selected(i)) changed.push_back(f);
    } else {
        changed.push_back(box);
    }
    // All frames are changed before any overlap is marked, so the reflow below sees every new
    // margin and mode together.
    for (CFUndef* f : changed) ApplyFrameChanges(*f, TextRunaroundChanges(chosen, f->GetKind()));
    // The text around the frames flows again: no step can put that back.
    SetUndoHolder(nullptr);
    CCurrPageMng* pages = CurrPageMng();
    CUndefTool* current = CurrentTool();
    if (!pages || !current) return;
    // Every box below a changed frame flows again, and is drawn again at once with the frames.
    plat::Rect reflowed;
    // The rectangles returned for the frames are joined into one, so that a single redraw covers
    // them all.
    for (CFUndef* f : changed) reflowed = plat::Rect::Union(reflowed, pages->MarkOverlapsOfFrame(f, false, true));
    current->RedrawPage(reflowed);
}

void CLabelsDoc::AlignObjects()
{
    CFrameTool* tool = SelectionWithFrames(*this);
    if (!tool) return;
    CDlgAlignFrame dialog(DocumentDialogParent(this));
    dialog.horizontalMode = 0;
    dialog.verticalMode = 0;
    dialog.spare = 0;
    dialog.toFirstSelected = 0;
    // The dialog gets a snapshot of the kinds, bounds and indices; the frames themselves are moved
    // only by the tool after OK.
    dialog.selection = AlignSelectionOf(*this, *tool);
    if (dialog.DoModal() != FwDialog::IdOk) return;
    // The selection tool records its one "Move Frame" step, reports and redraws.
    tool->AlignSelection({dialog.horizontalMode, dialog.verticalMode, uint8(dialog.toFirstSelected != 0)});
}

// ---------------------------------------------------------------- Character, Paragraph, Tabs

void CLabelsDoc::CharacterInfo()
{
    // The edited text box is asked for first; the selection is looked at only when there is none.
    // With neither, no dialog opens.
    CTextTool* text = TextToolWithBox(*this);
    CFrameTool* tool = text ? nullptr : SelectionWithFrames(*this);
    if (!text && !tool) return;
    CharInfoValues values = text ? FillTextCharacterInfo(SettingsOf(text->Style().chars))
                                 : FillCharacterInfo(ReadSelection(*this, *tool));
    // Keeps the values as first shown, so that the text branch can tell what the user changed and
    // limit its masks to that. The frame branch does not need them.
    const CharInfoValues atOpening = values;
    CDlgCharacterInfo dialog(DocumentDialogParent(this));
    dialog.document = {&Colors(), FontTable(), &Defaults()};
    if (RunAttributeDialog(dialog, values) != FwDialog::IdOk) return;
    if (text) {
        const TextCharacterChange c = TextCharacterInfoChanges(values, atOpening);
        // The style must hold the new settings before ApplyCharacterAttributes runs, since the
        // call passes only the masks and no values.
        TakeSettings(text->Style().chars, c.settings);
        text->ApplyCharacterAttributes(c.mask, uint16(c.styleMask));
        return;
    }
    const FrameChanges changes = CharacterInfoChanges(values);
    ApplyToSelection(*tool, [&](const CFUndef&) { return changes; });
}

void CLabelsDoc::ParagraphInfo()
{
    CTextTool* text = TextToolWithBox(*this);
    if (!text) return;
    // The engine is bound to the tool's box again before it is read, so that the attributes shown
    // belong to the box being edited.
    text->RebindTextManager();
    ParagraphAttributes current;
    DocumentTextEngine(this)->GetParagraphAttributes(&current);
    ParagraphInfoValues values = FillParagraphInfo(current, HorizontalRulerUnit(*this));
    CDlgParagraphInfo dialog(DocumentDialogParent(this));
    if (RunAttributeDialog(dialog, values) != FwDialog::IdOk) return;
    // The opening attributes are passed along with the edited values, so the new paragraph record
    // is built on what the text had before. As with characters, the style is set first and then
    // applied.
    text->Style().paragraph = ParagraphInfoChanges(values, current);
    text->ApplyParagraphAttributes();
}

void CLabelsDoc::EditTabs()
{
    CTextTool* text = TextToolWithBox(*this);
    if (!text) return;
    text->RebindTextManager();
    CLTxtMng* engine = DocumentTextEngine(this);
    ParagraphAttributes current;
    engine->GetParagraphAttributes(&current);
    TabTable tabs;
    engine->GetTabStops(&tabs);
    const TextArea area = engine->GetTextRect();
    TabRulerRecord record = FillTabs(current, tabs, {area.left, area.top, area.right, area.bottom});
    // The record as it was opened is kept for TabsChanges, which compares it with the edited one.
    const TabRulerRecord atOpening = record;
    if (RunTabsDialog(this, record, DocumentDialogParent(this)) != FwDialog::IdOk) return;
    const TabsChange c = TabsChanges(record, atOpening, current);
    // The paragraph part is optional: without it the style and the paragraph attributes stay
    // untouched, and only the tab stops are written below.
    if (c.paragraph) {
        text->Style().paragraph = *c.paragraph;
        text->ApplyParagraphAttributes();
    }
    // Applying the indents may have left the engine on another story.
    text->RebindTextManager();
    // The engine is fetched anew because the pointer taken before the dialog may no longer be the
    // right one; if there is none now, the tab stops are not written.
    if (CLTxtMng* now = DocumentTextEngine(this)) now->SetTabStops(c.tabs);
}

// ---------------------------------------------------------------- the three editors

void CLabelsDoc::EditBarcode()
{
    EditorRun run(*this, InfoEditor::Barcode);
    auto* barcodeTool = dynamic_cast<CBarCodeTool*>(Tool(kToolBarcode));
    const auto* first = dynamic_cast<const CFBarCode*>(run.First());
    // With no barcode frame as source, the record must come from the barcode tool, so the command
    // ends if that is missing too.
    if (!first && !barcodeTool) return;
    BarcodeSpec spec = first ? first->Spec() : barcodeTool->Spec();
    const bool ok = RunBarcodeInfoDialog(spec, DocumentDialogParent(this)) == FwDialog::IdOk;
    if (ok) {
        if (run.selection)
            run.ApplyToFrames([&](CFUndef& f) { f.SetBarcodeSpec(spec); });
        else
            barcodeTool->Spec() = spec;
    }
    run.SwitchTool(ok);
}

void CLabelsDoc::EditQuickAddress()
{
    EditorRun run(*this, InfoEditor::QuickAddress);
    const auto* first = dynamic_cast<const CFQuickAddress*>(run.First());
    // No tool is needed as a source here: without an address frame the options come from the
    // shared defaults.
    QuickAddressOptions options = first ? first->Options() : OptionsOfDefaults(SharedQuickAddressDefaults());
    const bool ok = RunQuickAddressDialog(options, DocumentDialogParent(this)) == FwDialog::IdOk;
    if (ok) {
        const std::vector<uint8> bytes = OptionBytes(options);
        // The options are encoded once and every selected frame reads the same bytes. Whether a
        // frame shows itself as a barcode is set separately, from the decoded options.
        if (run.selection && first) {
            run.ApplyToFrames([&](CFUndef& f) {
                f.SetAddressOptions(bytes.data());
                f.SetAsBarcode(AddressBlockShowsBarcode(options));
            });
        } else {
            // With no address frame to change, OK alters the shared defaults, which the next run
            // without such a frame starts from.
            DecodeQuickAddressDefaults(bytes.data(), &SharedQuickAddressDefaults());
        }
    }
    run.SwitchTool(ok);
}

void CLabelsDoc::EditCounter()
{
    EditorRun run(*this, InfoEditor::Counter);
    auto* counterTool = dynamic_cast<CCounterTool*>(Tool(kToolCounter));
    const auto* first = dynamic_cast<const CFCounter*>(run.First());
    if (!first && !counterTool) return;
    CounterSpec spec = first ? first->Counter() : counterTool->Counter();
    const bool ok = RunCounterSpecDialog(spec, DocumentDialogParent(this)) == FwDialog::IdOk;
    if (ok) {
        // Both the target and the kind of the first frame must fit; otherwise the edited record
        // goes to the counter tool.
        if (run.selection && first) {
            const std::vector<uint8> bytes = CounterBytes(spec);
            run.ApplyToFrames([&](CFUndef& f) { f.SetCounterSpec(bytes.data()); });
        } else if (counterTool) {
            counterTool->Counter() = spec;
        }
    }
    run.SwitchTool(ok);
}

// ---------------------------------------------------------------- the frames' requests

void CLabelsDoc::InstallInfoCommandHooks()
{
    // A frame hands over the label it belongs to; only a label document has these dialogs.
    FrameSettingsEditor() = [](LabelOfFrames* label) {
        // A label of another type, or a null pointer, makes the cast give null and the request is
        // ignored. The same holds for the three hooks below.
        if (auto* doc = dynamic_cast<CLabelsDoc*>(label)) doc->ShowObjectInfo();
    };
    // The record the frame passes is left unused: EditBarcode reads its starting values from the
    // selection or the barcode tool.
    FrameEditors().editBarcode = [](LabelOfFrames* label, const BarcodeSpec*) {
        if (auto* doc = dynamic_cast<CLabelsDoc*>(label)) doc->EditBarcode();
    };
    FrameEditors().editCounter = [](LabelOfFrames* label) {
        if (auto* doc = dynamic_cast<CLabelsDoc*>(label)) doc->EditCounter();
    };
    QuickAddressEditor() = [](LabelOfFrames* label) {
        if (auto* doc = dynamic_cast<CLabelsDoc*>(label)) doc->EditQuickAddress();
    };
}
