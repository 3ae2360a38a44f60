/*
 * Turns keys, mouse presses and edit commands into changes of the one text box being edited, by
 * way of the document's text engine. Drawing and reflowing can leave that engine on another box or
 * paragraph, so the tool keeps its own typing position in paragraph_ and character_.
 * RememberEnginePosition reads it from the engine after an edit, and RebindTextManager puts the
 * engine back on it; calling them in the wrong order loses the caret's move. Text undo works by
 * exchanging the story with a copy, and a reflow put off by a key runs later from a posted event.
 */
#include "app/tools/TextTool.h"

#include "app/ClipboardAccess.h"
#include "app/LabelsDocCommandTable.h"
#include "app/LabelsView.h"
#include "app/tools/SelectTool.h"
#include "app/tools/TextTask.h"
#include "database/CurrentRecordValues.h"
#include "database/DatabaseFieldTable.h"
#include "document/CurrPageMng.h"
#include "document/FText.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/Region.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwMdiFrame.h"
#include "platform/framework/FwMenu.h"
#include "support/AlertMessages.h"
#include "support/FontText.h"
#include "support/Strings.h"
#include "support/SystemServices.h"
#include "text/LTxtMng.h"
#include "text/TextKeys.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int32 kCursorHandleIndex = 5;
constexpr int32 kCursorText = 7;
constexpr int32 kMsgCantUndo = 2; // 502
// A story with more paragraphs than this is not copied for undo: 1000 still pass, 1001 do not.
constexpr int32 kUndoParagraphLimit = 1000;
constexpr int16 kBeepInField = 5;

const QEvent::Type kDeferredReflowEvent = QEvent::Type(QEvent::registerEventType());
// Both counts are shared by the tools of all documents. The first only grows, by one for each
// deferred reflow carried out; the second is the number of reflows whose events are still waiting.
int32 g_deferredReflows = 0;
int32 g_reflowsPosted = 0;

// The receiver of the tool's deferred reflow; deleting it with the tool drops a pending event.
class DeferredReflowReceiver : public QObject {
public:
    explicit DeferredReflowReceiver(CTextTool* tool) : tool_(tool) {}
    bool event(QEvent* e) override
    {
        if (e->type() != kDeferredReflowEvent) return QObject::event(e);
        tool_->RunDeferredReflow();
        return true;
    }

private:
    CTextTool* tool_;
};

// The 12-byte undo record of a text change.
struct ChangeTextRecord {
    // The first id is the story the boxes use now, the second the one kept aside. DoUndo exchanges
    // them, so the same record serves undo and redo. The other two fields are the typing position
    // that belongs to the story kept aside.
    int16 story = 0;
    int16 copy = 0;
    int32 paragraph = 0;
    int16 character = 0;
};

// Fields lie in little-endian order at fixed offsets: story at 0, copy at 2, paragraph at 4,
// character at 8. A null or short handle gives a record of zeros, and its copy id of 0 makes
// ClearUndo delete no story.
ChangeTextRecord ReadRecord(MemoryHandle h)
{
    ChangeTextRecord r;
    if (!h || GetHandleSize(h) < 12) return r;
    const uint8* b = HandleBytes(h);
    r.story = int16(plat::LoadU16LE(b));
    r.copy = int16(plat::LoadU16LE(b + 2));
    r.paragraph = int32(plat::LoadU32LE(b + 4));
    r.character = int16(plat::LoadU16LE(b + 8));
    return r;
}

// Stores field by field, so the layout depends neither on the struct's padding nor on the
// machine's byte order. Story 258 becomes the bytes 2 and 1. The last two bytes are filled with 0.
void WriteRecord(MemoryHandle h, const ChangeTextRecord& r)
{
    if (!h || GetHandleSize(h) < 12) return;
    uint8* b = HandleBytes(h);
    plat::StoreU16LE(b, uint16(r.story));
    plat::StoreU16LE(b + 2, uint16(r.copy));
    plat::StoreU32LE(b + 4, uint32(r.paragraph));
    plat::StoreU16LE(b + 8, uint16(r.character));
    plat::StoreU16LE(b + 10, 0);
}

bool IsNavigationKey(const ToolKeyEvent& key)
{
    // Virtual key codes overlap with characters: 37 is the Left key and also the percent sign. A
    // typed character comes with 0 in the second field, as the Backspace in DeleteSelectionByKey
    // does, so it is not taken for an arrow here.
    if (key.second != key.key) return false;
    switch (key.key) {
    case plat::kVkLeft:
    case plat::kVkRight:
    case plat::kVkUp:
    case plat::kVkDown:
    case plat::kVkHome:
    case plat::kVkEnd: return true;
    default: return false;
    }
}

} // namespace

int32 CTextTool::DeferredReflowCount() { return g_deferredReflows; }

CTextTool::CTextTool(CLabelsDoc* document)
    : CUndefTool(document), style_(TextStyle::Normal()), caret_(document),
      reflowReceiver_(std::make_unique<DeferredReflowReceiver>(this))
{
    // A reflow still waiting for its event means keys are being handled in a burst.
    CFrames::SetKeyWaitProbe([] { return g_reflowsPosted > 0; });
}

CTextTool::~CTextTool()
{
    caret_.Stop();
    // The waiting event goes away with its receiver and will not lower the count itself. Without
    // this line the probe would report waiting keys from then on.
    if (reflowPosted_) --g_reflowsPosted;
    // The edited box is a static pointer shared by all tools, so it is cleared only if it is this
    // tool's box; another document's box stays.
    if (CFText::EditedBox() && CFText::EditedBox() == currentFrame_) CFText::SetEditedBox(nullptr);
}

CFText* CTextTool::ActiveBox() const { return AsTextBox(currentFrame_); }

CGTxtMng* CTextTool::Stories() const { return document_ ? document_->Stories() : nullptr; }

CLTxtMng* CTextTool::Engine() const
{
    CGTxtMng* stories = Stories();
    return stories ? stories->TextEngine() : nullptr;
}

bool CTextTool::BoxHasSelection() const
{
    CFText* box = ActiveBox();
    return box && document_ && document_->Frames() && document_->Frames()->HasSelection(box);
}

// ---------------------------------------------------------------- binding the engine

void CTextTool::RememberEnginePosition()
{
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    if (!box || !engine || engine->CurrentIndex() < 0) return;
    if (engine->ParentEntry().id != uint16(box->Placement().storyId)) return;
    paragraph_ = engine->CurrentIndex();
    character_ = engine->Caret();
}

// Puts the engine back on the active box: outlines and text area first, then the story, the
// paragraph and the caret. It gives up quietly at the first step that fails, leaving the kept
// position untouched, so callers can use it freely after anything that may have moved the engine.
void CTextTool::RebindTextManager()
{
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    CGTxtMng* stories = Stories();
    if (!box || !engine || !stories) return;
    box->LoadWrapOutlines();
    plat::Rect area;
    box->GetTextRect(&area);
    engine->SetTextRect(TextArea{area.left, area.top, area.right, area.bottom});
    engine->SetActiveBox(box);
    const int16 story = box->Placement().storyId;
    if (story <= 0 || stories->LoadById(uint16(story), kFrameShown) != 0) return;
    // The kept paragraph may no longer exist, for instance after an undo: paragraph 7 in a story
    // of 4 becomes 3, and in a story of none it becomes 0.
    const int32 paragraph = std::clamp(paragraph_, 0, std::max(engine->Count() - 1, 0));
    if (engine->GoToParagraph(paragraph) != 0) return;
    engine->SetCaret(character_, 1);
    paragraph_ = paragraph;
    // The caret is read back, so the tool keeps the one the engine took, not the one it was asked
    // for.
    character_ = engine->Caret();
}

void CTextTool::RebindAfterEngineEdit()
{
    // The position must be read first. Rebinding first would put the caret back to where it was
    // before the edit.
    RememberEnginePosition();
    RebindTextManager();
}

// Moves the typing position to where the active box's text starts in the story, which need not be
// paragraph 0 for a later box of a chain. The engine gets only the anchor here; callers rebind to
// move its caret.
void CTextTool::UpdateLinkInfo()
{
    StoryPosition previous, start;
    if (CFText* box = ActiveBox(); box && document_->Frames())
        document_->Frames()->GetBoxTextStart(box->Placement().frameId, &previous, &start);
    paragraph_ = start.paragraph;
    character_ = start.character;
    if (CLTxtMng* engine = Engine()) engine->SetAnchor(start.paragraph, uint16(start.character));
}

void CTextTool::SetStyleRecord(const TextStyle& style)
{
    style_ = style;
    SendGraphicAttributes();
    SendTextAttributes();
}

// ---------------------------------------------------------------- the caret

void CTextTool::HideCaret() { caret_.Hide(true); }

void CTextTool::ShowCaret()
{
    // Caret and selection exclude each other, and a box without lines has no place for a caret.
    // This only marks the caret as shown and starts its timer; the Refresh that callers add draws
    // the line at once instead of at the next tick.
    CFText* box = ActiveBox();
    if (!box || box->Lines().Count() == 0 || BoxHasSelection()) return;
    caret_.Show(true);
}

// ---------------------------------------------------------------- activation

int32 CTextTool::Activate(CUndefTool* previous, int32 argument)
{
    CFText* box = nullptr;
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    const int16 number = previous ? previous->GetToolNumber() : -1;
    if (pages && number == kToolSelect) {
        if (auto* select = dynamic_cast<CFrameTool*>(previous)) {
            CFUndef* only = select->RememberedSingleFrame();
            // The order of the tests matters: the remembered pointer is looked up among the page's
            // frames before it is followed, so a frame that has left the page is not touched.
            if (only && pages->IndexOfFrame(only) >= 0 && only->GetKind() == kFrameKindText) box = AsTextBox(only);
        }
    } else if (pages && number == kToolTextBox && previous->RememberedFrameId()) {
        box = AsTextBox(document_->Frames()->GetFrameById(uint16(previous->RememberedFrameId())));
        if (auto* drawer = dynamic_cast<CTextTool*>(previous)) style_ = drawer->Style();
    }
    // A box from an earlier activation is dropped before the base class runs. The box found above
    // becomes active only afterwards, when the tool is set up.
    currentFrame_ = nullptr;
    const int32 result = CUndefTool::Activate(previous, argument);
    if (box) {
        // ActivateBox may choose another box of the chain, so the start position is taken from the
        // active box after it. The rebind then moves the engine there, and the caret is drawn
        // last.
        ActivateBox(box, 1);
        UpdateLinkInfo();
        RebindTextManager();
        caret_.Refresh();
    }
    SetCommandState(132, true);
    return result;
}

void CTextTool::Deactivate()
{
    HideCaret();
    if (CFText* box = ActiveBox()) {
        // The id is saved and the undo step cleared while the box is still active: DeactivateBox
        // resets the current frame, and ClearUndo needs a box to bring the engine back after
        // deleting the story copy.
        rememberedFrameId_ = box->Placement().frameId;
        ClearUndo();
        DeactivateBox(0);
    }
    currentFrame_ = nullptr;
    pageBoxId_ = 0;
    SetCommandState(132, false);
}

void CTextTool::ReleasePage()
{
    // The page comes back with RefreshPage, which looks for the story's box again; pages
    // without one in between keep the box in mind.
    const uint16 keep = ActiveBox() ? ActiveBox()->Placement().frameId : pageBoxId_;
    // Deactivate sets pageBoxId_ to 0 and remembers the frame's id. That is why the id to keep is
    // read before this call and both members are set after it.
    Deactivate();
    rememberedFrameId_ = 0;
    pageBoxId_ = keep;
}

void CTextTool::RefreshPage()
{
    if (!IsCurrent() || !document_->Frames()) return;
    // If no shown box belongs to the story, the id is kept and the next page gets its turn. It is
    // cleared only once a box was found.
    if (pageBoxId_) {
        if (CFText* box = AsTextBox(document_->Frames()->FindShownBoxOfStory(pageBoxId_))) {
            // The same box back (a save, a preview, a print): the typing position stays where
            // it was; another box of the story starts at its own text.
            const bool sameBox = box->Placement().frameId == pageBoxId_;
            pageBoxId_ = 0;
            ActivateBox(box, 1);
            if (!sameBox) UpdateLinkInfo();
            RebindTextManager();
            if (document_->Stories() && document_->Stories()->IsStorySelected()) UpdateLinkedBoxes(box, true, false);
        }
    }
    SetCommandState(132, true);
}

// Makes a box the edited one and draws it in its editing state. The box finally edited can differ
// from the one passed in, so callers that go on with a box must ask ActiveBox for it.
void CTextTool::ActivateBox(CFText* box, int32 flag)
{
    (void)flag;
    if (!box || !document_ || !document_->Frames()) return;
    CFrames* frames = document_->Frames();
    CFText* first = AsTextBox(frames->FindFirstBoxAtSameStart(box));
    // Boxes of a chain start at the same position when the earlier ones show nothing, except at
    // the story's start: there an earlier box may show character 0 of paragraph 0 itself (an
    // empty first paragraph that fills it), and the text after it begins in the box after it.
    while (first && first != box && first->Lines().Count() > 0) {
        // Take a chain A, B, C with C asked for and A found as the first. If A has lines and B has
        // none, the walk passes A, stops at B, and B is edited. If both have lines it reaches C
        // itself.
        const uint16 next = frames->GetNeighbourBox(true, first->Placement().frameId, 0);
        first = next ? AsTextBox(frames->GetLoadedFrame(next)) : nullptr;
    }
    if (first && first != box) {
        // An earlier box of the chain shows the same text: it is the one edited.
        if (ActiveBox()) DeactivateBox(0);
        box = first;
        // UpdateLinkInfo works on the active box, so the new one has to be set before the call.
        currentFrame_ = box;
        UpdateLinkInfo();
    }
    currentFrame_ = box;
    CFText::SetEditedBox(box);
    RebindTextManager();
    box->StraightenForEditing();
    box->ShowHandles(true);
    CLabelsView* view = View();
    CLTxtMng* engine = Engine();
    if (view) {
        plat::Dc& dc = view->CurrentDc();
        // An edited box is drawn on white, whatever the drawing before left in the view.
        dc.SetBkColor(plat::Rgb(255, 255, 255));
        const FrameAttributes& a = box->Attributes();
        // With pattern 2 the background colour decides, otherwise the fill colour does; colour 1
        // counts as no visible fill. Pattern 2 with fill colour 5 and background colour 1 is
        // therefore not visible.
        const bool fillVisible = a.fillPattern == 2 ? a.backgroundColor != 1 : a.fillColor != 1;
        if (fillVisible) {
            // Edited boxes draw on white: the fill and the text again inside the box's clip.
            plat::HRgn saved;
            box->SetDrawClip(dc, &saved);
            box->PaintFillRegion(dc, 0);
            box->DrawStory(dc);
            dc.SelectClipRgn(saved);
            if (saved) plat::DeleteObject(saved);
            // The caret's line was painted over. If it still counted as drawn, the next toggle
            // would put a line on the surface that the caret takes for erased. Drawing the story
            // may also have moved the engine, hence the rebind.
            caret_.Covered();
            RebindTextManager();
        } else if (engine && BoxHasSelection()) {
            engine->HighlightSelection(box);
            engine->ReportSelectionAttributes();
        }
        box->DrawHighlight(dc, true, false, true);
        // The handles last, over everything the box drew, as a repaint draws them.
        box->DrawHandles(dc, true);
        plat::Rect area;
        box->GetBounds(&area, 0, true);
        area.Inflate(8, 8);
        view->RectToDevice(&area);
        view->ShowChanged(area);
    }
    if (!BoxHasSelection()) ShowCaret();
    SendGraphicAttributes();
}

// The counterpart of ActivateBox. The drawing comes first, while the box is still the active one;
// after that the tool, the static edited box and the engine let go of it. Without an active box
// nothing happens, so callers need not test for one.
void CTextTool::DeactivateBox(int32 flag)
{
    (void)flag;
    CFText* box = ActiveBox();
    if (!box) return;
    clickCount_ = 0;
    // The line is erased by drawing it a second time, so it must go before anything else is drawn
    // over it.
    caret_.Hide(true);
    CLTxtMng* engine = Engine();
    CGTxtMng* stories = Stories();
    // The box left is drawn without its selection (only the edited box shows one): the highlight
    // goes, a whole story's too.
    if (engine && (BoxHasSelection() || (stories && stories->IsStorySelected()))) engine->RemoveHighlight();
    if (CLabelsView* view = View()) {
        plat::Dc& dc = view->CurrentDc();
        box->DrawHandles(dc, true);
        // Hidden before the highlight goes: the sheet drawn again under it must not bring the
        // handles back.
        box->ShowHandles(false);
        box->DrawHighlight(dc, false, true, true);
    }
    // Needed for a document without a view, where the block above is skipped.
    box->ShowHandles(false);
    if (CCurrPageMng* pages = document_->CurrPageMng()) pages->MarkFramesOverlapping(box, true);
    currentFrame_ = nullptr;
    if (CFText::EditedBox() == box) CFText::SetEditedBox(nullptr);
    // The engine is released only if it still works on this box; it may have been bound to another
    // one in the meantime.
    if (engine && engine->ActiveBox() == box) engine->SetActiveBox(nullptr);
    box->RestoreRotation();
    SendGraphicAttributes();
}

// Drops the pointers to a frame without the redrawing, marking and restoring that DeactivateBox
// does with the box. Other frames than the current one are ignored.
void CTextTool::ForgetFrame(CFUndef* frame)
{
    if (frame && frame == currentFrame_) {
        caret_.Hide(true);
        if (CFText::EditedBox() == currentFrame_) CFText::SetEditedBox(nullptr);
        if (CLTxtMng* engine = Engine(); engine && engine->ActiveBox() == ActiveBox()) engine->SetActiveBox(nullptr);
        currentFrame_ = nullptr;
    }
}

// ---------------------------------------------------------------- keys

void CTextTool::PostDeferredReflow()
{
    // At most one event waits per tool. Its low priority lets events of normal priority already in
    // the queue go first, so several keys in a row can share one reflow.
    if (reflowPosted_) return;
    reflowPosted_ = true;
    ++g_reflowsPosted;
    QCoreApplication::postEvent(reflowReceiver_.get(), new QEvent(kDeferredReflowEvent), Qt::LowEventPriority);
}

void CTextTool::RunDeferredReflow()
{
    // The count goes down before the work starts, so the probe does not report this reflow as
    // still waiting while the box flows.
    if (reflowPosted_) {
        reflowPosted_ = false;
        --g_reflowsPosted;
    }
    CFText* box = ActiveBox();
    // The active box may have changed or been reflowed since the event was posted; then nothing is
    // left to do.
    if (!box || !box->DeferredReflow()) return;
    RebindTextManager();
    ++g_deferredReflows;
    // The blink timer keeps running here. ShowCaret below finds it running and starts no second
    // one.
    caret_.Hide(false);
    ReflowActiveBox();
    if (CLTxtMng* engine = Engine()) engine->DrawBox(box, true);
    box->SetDeferredReflow(0);
    RebindTextManager();
    ShowCaret();
    caret_.Refresh();
}

// Flows the active box and, if that changed it, marks the rest of its chain. Both calls can move
// the engine to other boxes, so it is bound again after each.
void CTextTool::ReflowActiveBox()
{
    CFText* box = ActiveBox();
    CFrames* frames = document_ ? document_->Frames() : nullptr;
    if (!box || !frames) return;
    const bool changed = frames->ReflowBox(box->Placement().frameId, false);
    RebindTextManager();
    if (changed) frames->MarkChainForReflow(box->Placement().frameId);
    RebindTextManager();
}

void CTextTool::ScrollCaretIntoView()
{
    CLabelsView* view = View();
    CLTxtMng* engine = Engine();
    if (!view || !engine || !caret_.IsShown()) return;
    plat::Point p;
    engine->GetCaretScreenPoint(&p, true);
    // Asking for the point can itself hide the caret when the box has no lines, so the state is
    // tested again. A point of zeros is taken as no position.
    if (!caret_.IsShown() || p == plat::Point{}) return;
    // The point is the caret's lower end, and its middle is what is scrolled to: with y 200 and
    // height 20 that is 190. A scroll may redraw boxes and move the engine.
    if (view->ScrollIntoView(p.x, p.y - engine->CaretHeight() / 2)) RebindTextManager();
}

// Returns false for a key the tool does not take, and otherwise what the engine answers. The new
// position must be remembered before the scrolling, whose rebind would otherwise bring back the
// caret from before the key.
bool CTextTool::KeyDown(const ToolKeyEvent& key)
{
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    if (!box || !engine) return false;
    // Control characters other than Backspace, Tab and Enter type nothing.
    if (key.second == 0 && key.key < 32 && key.key != 8 && key.key != 9 && key.key != 13) return false;
    // Typing hides the pointer until the mouse moves.
    if (CLabelsView* view = View()) view->setCursor(Qt::BlankCursor);
    // Moving the caret changes no text, so these keys make no story copy. Other keys join the
    // running undo step or begin one.
    if (!IsNavigationKey(key)) PrepareUndo(kUndoChangeText);
    RebindTextManager();
    const bool handled = engine->HandleKey(TextKeyEvent{key.key, key.second, key.shift != 0});
    RememberEnginePosition();
    ScrollCaretIntoView();
    // The active box is asked for again, because handling the key may have changed it.
    if (ActiveBox() && ActiveBox()->DeferredReflow()) PostDeferredReflow();
    caret_.Refresh();
    return handled;
}

// ---------------------------------------------------------------- the mouse

CUndefTask* CTextTool::NewTask(int16 kind)
{
    auto* task = new CTextTask(this, kind, true);
    // The task switches this frame's selection display off in Begin and on again in Finish.
    task->resultFrame = currentFrame_;
    return task;
}

// Records a selection in the engine and in the frame table, which must agree, and draws nothing.
// The ends may come in either order: a drag from paragraph 3, character 10 up to paragraph 2,
// character 4 is stored as starting at 2, 4.
void CTextTool::StoreSelection(StoryPosition start, StoryPosition end)
{
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    CFrames* frames = document_->Frames();
    if (!box || !engine || !frames) return;
    if (StoryPositionBefore(end, start)) std::swap(start, end);
    StoryRange range;
    range.startPara = start.paragraph;
    range.startChar = uint16(start.character);
    range.endPara = end.paragraph;
    range.endChar = uint16(end.character);
    engine->SetSelection(range);
    const uint16 id = box->Placement().frameId;
    frames->SetSelection(id, false, start.paragraph, start.character);
    frames->SetSelection(id, true, end.paragraph, end.character);
    frames->SetSelectionFlag(box, true);
}

void CTextTool::ClearBoxSelection()
{
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    if (!box || !engine) return;
    engine->RemoveHighlight();
    document_->Frames()->SetSelectionFlag(box, false);
    engine->SetSelection(StoryRange());
}

// Handles a press from the most specific target to the least: handle, miss, other box, text. It
// returns true after a resize or when a box that already has a selection becomes active, and false
// in other cases, also when a click or drag in text was fully handled.
bool CTextTool::MouseDown(const ToolMouseEvent& mouse)
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    CFrames* frames = document_ ? document_->Frames() : nullptr;
    CLTxtMng* engine = Engine();
    CLabelsView* view = View();
    if (!pages || !frames || !engine || !view) return false;
    const plat::Point p{mouse.x, mouse.y};
    CFText* box = ActiveBox();

    // 1. A handle of the active box: the box is resized.
    if (box) {
        if (const int16 handle = box->FindHandleAt(p)) {
            std::unique_ptr<CUndefTask> task(box->NewResizeTask(this, handle));
            // Without a task the press goes on below as an ordinary one.
            if (task) {
                if (CursorHandle cursor = GetTableCursor(kCursorHandleIndex)) view->setCursor(*cursor);
                caret_.Hide(true);
                box->DrawHandles(view->CurrentDc(), true);
                task->Track(p);
                if (task->resultFlags & kTaskMoved) {
                    // PrepareUndo continues a running step of the same kind, so the old step is
                    // cleared to make each resize its own. Recording it after the drag is enough,
                    // since the record holds only the frame's id and the box itself supplies the
                    // earlier state.
                    ClearUndo();
                    PrepareUndo(kUndoResizeFrame);
                    RedrawPage();
                    RebindTextManager();
                    // After the resize the typing position may lie in another box of the chain,
                    // which then becomes the active one.
                    if (engine->ActivateBoxAt(box, character_, paragraph_)) box = ActiveBox();
                    RebindTextManager();
                    if (Stories()->IsStorySelected()) {
                        // The lines break differently now. Taking the story's selection off and
                        // putting it on again gives each box of the chain a range that fits its
                        // new lines.
                        UpdateLinkedBoxes(box, false, true);
                        UpdateLinkedBoxes(box, true, true);
                    }
                } else {
                    box->DrawHandles(view->CurrentDc(), true);
                }
                task.reset();
                SendGraphicAttributes();
                ShowCaret();
                caret_.Refresh();
                return true;
            }
        }
    }

    // 2. Anything but a text box leaves the active one.
    ClearUndo();
    CFText* hit = AsTextBox(pages->FrameAtPoint(p, 0));
    // Only the plain text kind is edited by a press; a text box of another kind counts as a miss.
    if (hit && hit->GetKind() != kFrameKindText) hit = nullptr;
    if (!hit) {
        DeactivateBox(0);
        return false;
    }
    engine->SetMatchSelected(false);

    // 3. Another box becomes the active one, with the caret at the point.
    if (hit != box) {
        DeactivateBox(0);
        ActivateBox(hit, 1);
        UpdateLinkInfo();
        RebindTextManager();
        box = ActiveBox();
        if (!box) return false;
        // If an earlier box of the chain was activated instead, the point does not lie in the
        // edited box, so the caret stays at the start of that box's text.
        if (box == hit) {
            engine->PlaceCaretAtPoint(p);
            RememberEnginePosition();
        }
        // A box that comes with a selection of its own only shows it on this press; the next press
        // begins a new one.
        if (BoxHasSelection() && !Stories()->IsStorySelected()) {
            caret_.Refresh();
            return true;
        }
    }

    // 4. The press begins a selection: what was selected goes.
    std::unique_ptr<CUndefTask> task(NewTask(kTaskTextSelect));
    clickCount_ = 0;
    if (Stories()->IsStorySelected()) UpdateLinkedBoxes(box, false, true);
    if (BoxHasSelection()) ClearBoxSelection();
    RebindTextManager();

    // 5. The click count of the view.
    clickCount_ = int16(ClickCount());
    caret_.Hide(true);
    if (clickCount_ <= 1) {
        // 6. One click: the user drags a selection.
        task->Track(p);
        auto* textTask = static_cast<CTextTask*>(task.get());
        frames->SetStorySelectionFlag(box, false);
        Stories()->SetStorySelected(false);
        RebindTextManager();
        // The caret goes to the press point, not to where the button was released. The selection,
        // if there is one, is stored separately from the task's two ends.
        engine->PlaceCaretAtPoint(p);
        RememberEnginePosition();
        if (textTask->selected) {
            StoreSelection(textTask->startPosition, textTask->endPosition);
            // The highlight the drag left is the engine's from now on.
            if (plat::HRgn old = engine->HighlightRegion()) plat::DeleteObject(old);
            // Exactly one owner at a time: the engine's old region was deleted above, and taking
            // the new one empties the task, so resetting the task below does not delete it.
            engine->SetHighlightRegion(textTask->TakeRegion());
            engine->ReportSelectionAttributes();
        } else {
            engine->ReportCaretAttributes(-1);
            ShowCaret();
        }
    } else {
        // 7. Two or more clicks: the word, line or paragraph around the caret.
        RebindTextManager();
        int32 start = 0, end = 0;
        // The press point is not used here: the caret is still where an earlier press put it. The
        // range is given in characters of the current paragraph, which is why both stored ends
        // carry the same paragraph number.
        engine->GetClickRange(&start, &end, clickCount_);
        const int32 paragraph = engine->CurrentIndex();
        // An empty range leaves nothing to select, so a caret is shown instead.
        if (start == end) {
            frames->SetStorySelectionFlag(box, false);
            Stories()->SetStorySelected(false);
            engine->ReportCaretAttributes(-1);
            ShowCaret();
        } else {
            StoreSelection(StoryPosition{paragraph, start}, StoryPosition{paragraph, end});
            engine->ReportSelectionAttributes();
            engine->HighlightSelection(box);
        }
        RebindTextManager();
    }
    task.reset();
    caret_.Refresh();
    return false;
}

int32 CTextTool::GetCursor(plat::Point viewPoint)
{
    CFText* box = ActiveBox();
    if (!box) return kCursorArrow;
    // Handles come before the text, so a handle that lies over the text area still shows its own
    // cursor.
    if (box->FindHandleAt(viewPoint)) return kCursorHandleIndex;
    return box->HitTest(viewPoint) ? kCursorText : kCursorArrow;
}

bool CTextTool::ContextMenu(int32 screenX, int32 screenY)
{
    CLabelsView* view = View();
    if (!view) return false;
    if (CursorHandle cursor = GetTableCursor(kCursorArrow)) view->setCursor(*cursor);
    // Menu 536 with the font menu in its Font item.
    TextContextMenu loaded = LoadTextContextMenu();
    FwMenu* popup = loaded.menu ? loaded.menu->SubMenu(0) : nullptr;
    FwMdiFrame* frame = nullptr;
    // Climbs from the view through its parents to the child window that knows the main frame.
    // Without one the menu is not shown, but the cursor is still set below.
    for (QWidget* w = view->parentWidget(); w && !frame; w = w->parentWidget())
        if (auto* child = qobject_cast<FwMdiChild*>(w)) frame = child->MdiFrame();
    const QPoint screen(screenX, screenY);
    if (popup && frame) {
        FwUpdateMenuItems(*popup, document_);
        popup->TrackPopup(screen, frame);
    }
    // GetCursor expects view units, so the screen point goes through widget and device coordinates
    // to logical ones.
    const QPoint device = view->Surface().ToDevice(view->mapFromGlobal(screen));
    plat::Point p{device.x(), device.y()};
    view->PointToLogical(&p);
    if (CursorHandle cursor = GetTableCursor(GetCursor(p))) view->setCursor(*cursor);
    return false;
}

// ---------------------------------------------------------------- the edit commands

bool CTextTool::CanEdit(int16 operation)
{
    if (!ActiveBox()) return false;
    ClipboardAccess* clipboard = TheClipboard();
    switch (operation) {
    case kEditCut:
    case kEditCopy: return clipboard && BoxHasSelection();
    case kEditClear: return BoxHasSelection();
    case kEditPaste: return clipboard && clipboard->CanPaste(1);
    case kEditSelectAll: return true;
    default: return false;
    }
}

void CTextTool::DeleteSelectionByKey()
{
    // Clearing first makes the deletion an undo step of its own; otherwise it would join the
    // typing before it. KeyDown asks for the same kind again and finds this step already open.
    ClearUndo();
    PrepareUndo(kUndoChangeText);
    ToolKeyEvent backspace;
    backspace.key = 8;
    backspace.second = 0;
    KeyDown(backspace);
}

bool CTextTool::DoEdit(int16 operation)
{
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    if (!box || !engine || !document_) return false;
    ShowWaitCursor();
    ClipboardAccess* clipboard = TheClipboard();
    switch (operation) {
    case kEditCut:
    case kEditCopy:
        // True without a clipboard means that the command was recognised, not that something was
        // copied.
        if (!clipboard) return true;
        RebindTextManager();
        if (engine->CopySelectionToClipboard()) clipboard->CopyText(*document_);
        RebindTextManager();
        if (operation == kEditCut) DeleteSelectionByKey();
        break;
    case kEditClear: DeleteSelectionByKey(); break;
    case kEditPaste:
        if (!clipboard) return true;
        RebindTextManager();
        // As with deleting, the paste becomes its own undo step, and the story is copied before
        // the text arrives.
        ClearUndo();
        PrepareUndo(kUndoChangeText);
        clipboard->PasteText(*document_);
        break;
    case kEditSelectAll: {
        // The command switches: on a story already selected as a whole it takes the selection off.
        // A partial highlight is removed before the whole story is marked.
        const bool whole = Stories()->IsStorySelected();
        if (BoxHasSelection() && !whole) engine->RemoveHighlight();
        UpdateLinkedBoxes(box, !whole, true);
        break;
    }
    default: return false;
    }
    return true;
}

void CTextTool::PasteText()
{
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    if (!box || !engine) return;
    caret_.Hide(true);
    RebindTextManager();
    engine->PasteFromClipboard();
    ShowCaret();
    FollowInsertedText();
    caret_.Refresh();
}

void CTextTool::FollowInsertedText()
{
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    if (!box || !engine) return;
    // The position behind the new text is saved before the page is redrawn, since the rebind after
    // it returns to the saved one. It is read once more at the end, because moving to the overflow
    // box can change it.
    RememberEnginePosition();
    box->MarkChanged(true, false);
    box->Invalidate();
    RedrawPage();
    RebindTextManager();
    ScrollCaretIntoView();
    engine->ActivateOverflowBox(false);
    RememberEnginePosition();
}

// Sets or clears the selection of a whole story across its chain. Clearing changes only the flags
// and leaves the boxes' stored ranges as they are. With redraw the story is marked for reflow and
// the page drawn.
void CTextTool::UpdateLinkedBoxes(CFText* box, bool select, bool redraw)
{
    CFrames* frames = document_ ? document_->Frames() : nullptr;
    CGTxtMng* stories = Stories();
    CLTxtMng* engine = Engine();
    if (!ActiveBox() || !box || !frames || !stories || !engine) return;
    caret_.Hide(false);
    const int16 story = box->Placement().storyId;
    if (story > 0 && stories->LoadById(uint16(story), kFrameShown) == 0) stories->SetStorySelected(select);
    frames->SetStorySelectionFlag(box, select);
    if (select) {
        uint16 at = frames->FindChainStart(box->Placement().frameId, false, 0);
        // The step count bounds the walk: a chain cannot have more boxes than there are frames, so
        // links that run in a circle end it too.
        for (int32 steps = 0; at != 0 && steps < frames->Count(); ++steps) {
            CFText* b = AsTextBox(frames->GetLoadedFrame(at));
            if (b && b->Lines().Count() > 0) {
                const TextLine& first = b->Lines().Line(1);
                const TextLine& last = b->Lines().Line(b->Lines().Count());
                frames->SetSelection(at, false, first.paragraph, first.first);
                // The range ends one before the line's end, but not before its first character. A
                // last line from 40 with end 52 gives 51; one with end 40 gives 40, not 39.
                frames->SetSelection(at, true, last.paragraph, std::max(last.End() - 1, int32(last.first)));
            }
            at = frames->GetNeighbourBox(true, at, 0);
        }
    }
    if (redraw) {
        frames->MarkStoryForReflow(true, story);
        box->MarkChanged(true, false);
        box->Invalidate();
        RedrawPage();
    }
    RebindTextManager();
}

// ---------------------------------------------------------------- undo

uint16 CTextTool::CopyStoryForUndo(uint16 story)
{
    CGTxtMng* stories = Stories();
    if (!stories) return 0;
    ShowWaitCursor();
    const uint16 copy = stories->NewStoryFromRange(story, 0, -1);
    // The copy was made current: the edited story comes back into the engine.
    RebindTextManager();
    return copy;
}

// Opens an undo step before a change, or keeps the running one of the same kind. False means that
// the step cannot be undone; the callers here go on with the edit all the same.
bool CTextTool::PrepareUndo(int16 kind)
{
    if (!document_) return false;
    // A run of edits of one kind is one step; an edit after Undo begins a new one.
    if (kind == undoKind_ && undoRecord_ && !redoState_) return true;
    ClearUndo();
    CFText* box = ActiveBox();
    if (!box) return false;
    if (kind == kUndoResizeFrame) {
        const int32 id = box->Placement().frameId;
        undoRecord_ = NewHandleFromBytes(&id, sizeof id);
        if (!undoRecord_) return false;
        undoKind_ = kind;
        document_->SetUndoHolder(this);
        return true;
    }
    if (kind != kUndoChangeText) return false;
    CLTxtMng* engine = Engine();
    // The paragraph count below must be that of the edited story, so the engine is bound before it
    // is asked.
    RebindTextManager();
    if (!engine || engine->Count() > kUndoParagraphLimit) return false;
    const int16 story = box->Placement().storyId;
    const uint16 copy = story > 0 ? CopyStoryForUndo(uint16(story)) : 0;
    MemoryHandle record = copy ? NewHandleClear(12) : nullptr;
    // Copy and record are needed together. If the record cannot be made, the copy is deleted
    // again, since nothing would refer to it.
    if (!copy || !record) {
        if (copy) Stories()->DeleteById(copy);
        RebindTextManager();
        // The message appears once and then stays away until a later copy succeeds, so a user who
        // types on is not stopped at every key.
        if (reportUndoFailure_) {
            ShowInfoAlertString(kMsgGroupText, kMsgCantUndo, 0);
            reportUndoFailure_ = 0;
        }
        return false;
    }
    undoRecord_ = record;
    WriteRecord(undoRecord_, ChangeTextRecord{story, int16(copy), paragraph_, int16(character_)});
    undoKind_ = kind;
    reportUndoFailure_ = 1;
    document_->SetUndoHolder(this);
    return true;
}

void CTextTool::DoUndo()
{
    CFText* box = ActiveBox();
    if (!undoRecord_ || !document_) return;
    if (undoKind_ == kUndoResizeFrame) {
        if (!box) return;
        if (CLabelsView* view = View()) box->DrawHandles(view->CurrentDc(), true);
        // State and copy change places, so a second call brings the resize back.
        box->SwapWithUndoCopy();
    } else if (undoKind_ == kUndoChangeText) {
        CGTxtMng* stories = Stories();
        CLTxtMng* engine = Engine();
        if (!stories || !engine) return;
        ShowWaitCursor();
        caret_.Hide(true);
        ChangeTextRecord r = ReadRecord(undoRecord_);
        // Say the boxes use story 4 and the copy is 9. Now they use 9, the record says story 9 and
        // copy 4, and the next call returns them to 4. The typing positions are exchanged in the
        // same way, so each version keeps its own caret.
        document_->Frames()->ReplaceStoryId(r.story, r.copy);
        std::swap(r.story, r.copy);
        const int32 paragraph = r.paragraph;
        const int32 character = r.character;
        r.paragraph = paragraph_;
        r.character = int16(character_);
        WriteRecord(undoRecord_, r);
        paragraph_ = paragraph;
        character_ = character;
        RebindTextManager();
    }
    if (box) {
        box->MarkChanged(true, false);
        box->Invalidate();
    }
    RedrawPage();
    RebindTextManager();
    SendGraphicAttributes();
    SendTextAttributes();
    // A set state also makes the next PrepareUndo begin a new step instead of continuing the one
    // just undone.
    redoState_ = redoState_ ? 0 : 1;
    ShowCaret();
    caret_.Refresh();
}

void CTextTool::ClearUndo()
{
    if (undoKind_ == kUndoChangeText && undoRecord_) {
        const ChangeTextRecord r = ReadRecord(undoRecord_);
        // Only the story kept aside is deleted, never the one the boxes use; after an undo that is
        // the edited version, so the redo is lost with it. The record must be read before the base
        // class clears it.
        if (CGTxtMng* stories = Stories(); stories && r.copy > 0) {
            stories->DeleteById(uint16(r.copy));
            RebindTextManager();
        }
    }
    CUndefTool::ClearUndo();
}

// ---------------------------------------------------------------- attributes

void CTextTool::SetColor(int16 colour, int16 target)
{
    if (CLTxtMng* engine = BoundEngine()) engine->SetTextColor(colour, target);
    // Only target 3 reaches the tool's style record; the other targets go to the engine and the
    // base class alone.
    if (target == 3) style_.chars.color = colour;
    CUndefTool::SetColor(colour, target);
    if (document_) document_->SetModifiedFlag(true);
}

void CTextTool::SetShade(int16 percent, int16 target)
{
    if (CLTxtMng* engine = BoundEngine()) engine->SetTextShade(percent, target);
    if (target == 3) style_.chars.shade = percent;
    CUndefTool::SetShade(percent, target);
    if (document_) document_->SetModifiedFlag(true);
}

// Values 0 and 1 move the box, 2 to 4 go to the box's own setter, and others change nothing. With
// redraw off the box is changed but not drawn, so a caller can set several values and draw once.
void CTextTool::SetGeometryValue(int16 which, int32 value, int32 unused, bool redraw)
{
    (void)unused;
    CFText* box = ActiveBox();
    if (!box) return;
    CLabelsView* view = View();
    if (redraw && view) box->DrawHandles(view->CurrentDc(), true);
    if (which == 0 || which == 1) {
        const FrameGeometry& g = box->Attributes().geometry;
        // The new coordinate becomes an offset: x 100 with value 130 gives 30 across and 0 down.
        // The 64-bit subtraction followed by the clamp keeps extreme values from overflowing. The
        // pasteboard then limits the offset.
        plat::Point offset{which == 0 ? plat::ClampToInt32(int64(value) - g.x) : 0,
                           which == 1 ? plat::ClampToInt32(int64(value) - g.y) : 0};
        plat::Rect limit;
        document_->GetPasteboardRect(&limit);
        box->LimitMoveOffset(&offset, limit, 0, false);
        box->BeginChange();
        box->MoveBy(offset, 0, false);
        box->Recompute(true);
    } else if (which >= 2 && which <= 4) {
        box->SetGeometryValue(which, ClampGeometryValue(value));
    }
    if (redraw) {
        box->MarkChanged(true, false);
        box->Invalidate();
        if (view) box->DrawHandles(view->CurrentDc(), true);
        RedrawPage();
        RebindTextManager();
        SendGraphicAttributes();
    }
}

// Gives the engine already bound to the active box, or null without one. The setters below rely on
// this: without a box they change only the tool's own style.
CLTxtMng* CTextTool::BoundEngine()
{
    if (!ActiveBox() || !Engine()) return nullptr;
    RebindTextManager();
    return Engine();
}

void CTextTool::SendAttributes(int32 styleIndex)
{
    if (CLTxtMng* engine = BoundEngine()) engine->SetParagraphStyle(uint32(styleIndex));
    // The id is stored even when there is no style sheet to supply the rest of the style.
    style_.id = uint32(styleIndex);
    const CSheet* sheet = Engine() && Engine()->Host() ? Engine()->Host()->StyleSheet() : nullptr;
    if (sheet) sheet->GetStyle(uint32(styleIndex), &style_);
    SendGraphicAttributes();
    SendTextAttributes();
}

void CTextTool::SetFont(int16 fontId)
{
    if (CLTxtMng* engine = BoundEngine()) engine->SetFont(fontId);
    style_.chars.font = fontId;
    CUndefTool::SetFont(fontId);
}

void CTextTool::SetFontSize(int16 points)
{
    if (CLTxtMng* engine = BoundEngine()) engine->SetFontSize(points);
    style_.chars.size = points;
    CUndefTool::SetFontSize(points);
}

void CTextTool::SetTypeStyle(int16 style, bool plain, int32 changeMask)
{
    // The engine toggles a bit, sets it with kTypeStyleAdd, and makes the text plain with 0.
    if (CLTxtMng* engine = BoundEngine()) engine->SetTypeStyle(int16(plain ? 0 : changeMask));
    style_.chars.typeStyle = style;
    CUndefTool::SetTypeStyle(style, plain, changeMask);
}

void CTextTool::SetAlignment(int32 value)
{
    if (CLTxtMng* engine = BoundEngine()) engine->SetAlignment(int16(value));
    style_.paragraph.alignment = int16(value);
    SendTextAttributes();
}

// Takes an absolute leading, or a step of one point when bit 0x8000 is set.
void CTextTool::SetLeading(int32 value)
{
    int32 leading = value;
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    if ((value & 0x8000) && box && engine) {
        // One point more (-1) or less (-2) than the leading at the caret: the paragraph's own,
        // else the height of the caret's line.
        RebindTextManager();
        ParagraphAttributes a;
        engine->GetParagraphAttributes(&a);
        int32 current = a.leading;
        if (current <= 0) {
            const int32 line = engine->FindLine(engine->Caret(), engine->CurrentIndex());
            // With no leading of its own and a line of ascent 10 and descent 3, the paragraph
            // counts as 13, so -1 gives 14 and -2 gives 12. The result does not go below 0.
            if (line > 0) current = box->Lines().Line(line).ascent + box->Lines().Line(line).descent;
        }
        leading = std::max(current + (int16(value) == -2 ? -1 : 1), 0);
    }
    // The engine takes 16 bits, so a larger value is limited instead of wrapping: 70000 becomes
    // 32767.
    const int16 applied = int16(std::clamp(leading, 0, int32(INT16_MAX)));
    if (CLTxtMng* bound = BoundEngine()) bound->SetLeading(applied);
    style_.paragraph.leading = applied;
    SendTextAttributes();
}

void CTextTool::SetTrackingOrKerning(int32 value)
{
    if (CLTxtMng* engine = BoundEngine()) engine->SetTrackingOrKerning(int16(value));
    // The same value is recorded as tracking when text is selected and as kerning when there is
    // only a caret.
    if (BoxHasSelection()) style_.chars.tracking = int16(value);
    else style_.chars.kerning = int16(value);
    SendTextAttributes();
}

void CTextTool::SetLineSpacing(int32 code)
{
    if (CLTxtMng* engine = BoundEngine()) engine->SetLineSpacing(int16(code));
    style_.paragraph.lineSpacing = int16(code);
    SendTextAttributes();
}

void CTextTool::SetSmallCaps(int32 value)
{
    if (CLTxtMng* engine = BoundEngine()) engine->SetSmallCaps(int16(value));
    style_.chars.smallCaps = int16(value);
    SendTextAttributes();
}

void CTextTool::SetVerticalPosition(int32 value)
{
    if (CLTxtMng* engine = BoundEngine()) engine->SetVerticalPosition(int16(value));
    style_.chars.verticalPosition = int16(value);
    SendTextAttributes();
}

void CTextTool::SetBaselineShift(int32 value)
{
    if (CLTxtMng* engine = BoundEngine()) engine->SetBaselineShift(int16(value));
    style_.chars.baselineShift = int16(value);
    SendTextAttributes();
}

void CTextTool::ApplyParagraphAttributes()
{
    if (CLTxtMng* engine = BoundEngine()) engine->ApplyParagraphAttributes(true);
}

void CTextTool::ApplyCharacterAttributes(uint16 mask, uint16 styleMask)
{
    if (!ActiveBox() || !Engine()) return;
    // The attributes can change the height of the line, so the old caret is erased first and drawn
    // again with the new height. The timer goes on running.
    caret_.Hide(false);
    if (CLTxtMng* engine = BoundEngine()) engine->ApplyCharacterAttributes(mask, styleMask);
    SendGraphicAttributes();
    SendTextAttributes();
    ShowCaret();
    caret_.Refresh();
}

void CTextTool::GetGraphicAttributes(GraphicAttributes* out)
{
    // The active box's attributes become the tool's defaults, and they stay so after the box is
    // left.
    if (CFText* box = ActiveBox()) defaults_ = box->Attributes();
    CUndefTool::GetGraphicAttributes(out);
    out->textColor = style_.chars.color;
    out->textShade = style_.chars.shade;
    out->fieldIndex = fieldPosition_;
}

void CTextTool::GetTextAttributes(TextAttributes* out)
{
    *out = TextToolAttributes(style_, BoxHasSelection());
    out->fontName[0] = 0;
    out->secondText[0] = 0;
}

// ---------------------------------------------------------------- fields and page numbers

void CTextTool::InsertInlineText(const std::string& text, int16 fieldId, int32 pageStyle)
{
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    if (!box || !engine || text.empty()) return;
    if (BoxHasSelection() || Stories()->IsStorySelected()) {
        // The selection goes first, as Backspace takes it.
        RebindTextManager();
        engine->HandleKey(TextKeyEvent{8, 0, false});
        RememberEnginePosition();
    }
    RebindTextManager();
    if (!engine->Record()) return;
    const int32 position = engine->Caret();
    // Only what fits into the paragraph is inserted: with room for 5 characters, a text of 12 is
    // cut to its first 5. With no room left the user gets a message.
    const int32 n = std::min<int32>(int32(text.size()), kMaxParagraphChars - engine->CharCount());
    if (n <= 0) {
        ShowErrorAlertString(kMsgGroupText, kMsgParagraphTooLarge, 0);
        return;
    }
    int16 values[kRunValueSlots];
    // The run for the new text is built before the insertion, while the caret still stands in the
    // text whose attributes it takes over.
    const uint16 run = engine->BuildTypingRun(position, values);
    if (!engine->InsertText(position, reinterpret_cast<const uint8*>(text.data()), n)) return;
    // The runs behind the caret must move before the new one is applied, or they would cover the
    // wrong characters. At position 5 with 8 characters, the new run spans 5 to 13.
    engine->ShiftRuns(position, n);
    if (run) engine->ApplyRunInParagraph(position, position + n, run, values, false);
    if (fieldId >= 0) engine->MarkFieldRun(position, fieldId, int16(n));
    else engine->MarkPageNumberRun(pageStyle, position);
    engine->SetCaretRaw(uint16(position + n));
    RememberEnginePosition();
    // The anchor follows the caret behind the text, so nothing counts as selected between them.
    engine->SetAnchor(paragraph_, uint16(character_));
    ReflowActiveBox();
    if (CLTxtMng* e = Engine(); e && box->Lines().Count() > 0) {
        // All lines are drawn again, counted from 1, and what the old text left below the last
        // line is erased.
        e->DrawLines(1, box->Lines().Count(), true, 0);
        e->EraseBelowText(0);
        RebindTextManager();
    }
    document_->SetModifiedFlag(true);
}

void CTextTool::SetDatabaseField(int32 menuPosition)
{
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    if (!box || !engine) {
        CUndefTool::SetDatabaseField(menuPosition);
        return;
    }
    RebindTextManager();
    const int32 caret = engine->Caret();
    // When both tests say the caret is inside a field, the command only beeps: a field is not put
    // into another one.
    if (engine->IsInsideField(caret, false) && engine->IsInsideField(caret, true)) {
        PlayBeep(kBeepInField);
        return;
    }
    caret_.Hide(true);
    ClearUndo();
    PrepareUndo(kUndoChangeText);
    const int32 fieldId = GetFieldIdAtListIndex(menuPosition, 0, 2);
    std::string text;
    // A box that shows record data gets the current record's value, any other the field's name.
    if (box->ShowsRecordData()) GetCurrentFieldText(fieldId, text);
    else GetFieldDisplayName(fieldId, text, true, true);
    // InsertInlineText ignores an empty text, so a field without a value is held by one space that
    // can carry its mark.
    if (text.empty()) text += ' ';
    InsertInlineText(text, int16(fieldId), -1);
    ShowCaret();
    RebindTextManager();
    engine->ReportCaretAttributes(-1);
    caret_.Refresh();
    defaults_.fieldNumber = int16(GetFieldIdAtListIndex(menuPosition, 0, 3));
    SendTextAttributes();
}

std::string CTextTool::PageNumberText(int32 style) const
{
    CFText* box = ActiveBox();
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!box || !pages) return std::string();
    plat::Rect bounds;
    box->GetBounds(&bounds, 0, false);
    uint8 location = kFrameOnPasteboard;
    const int32 page = pages->PageAtRect(bounds, &location);
    // On the pasteboard there is no page to number, so a dash stands in.
    if (location == kFrameOnPasteboard) return "- ";
    const int16 number = pages->GetPageNumberOfPage(page);
    uint8 buffer[256] = {};
    switch (style) {
    case 1:
    case 2: NumberToRoman(number, buffer); break;
    case 3:
    case 4: NumberToLetters(number, buffer); break;
    default: NumToPString(number, buffer); break;
    }
    // The buffer is a Pascal string with its length in byte 0: page 12 is the bytes 2, '1', '2'
    // and comes back as "12" and a space. Styles 2 and 4 are the lower-case forms, so page 4 in
    // style 2 gives "iv" and a space.
    std::string text(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
    if (style == 2 || style == 4) LowerCaseBuffer(text.data(), int32(text.size()));
    return text + " ";
}

void CTextTool::InsertPageNumber(int32 style)
{
    CFText* box = ActiveBox();
    CLTxtMng* engine = Engine();
    if (!box || !engine || style < 0 || style > 4) return;
    const std::string text = PageNumberText(style);
    caret_.Hide(false);
    // The number is written as it stands; the refresh would write it again while the box flows.
    engine->SetPageNumberRefresh(false);
    // The field id of -1 is what makes the text a page number in the given style.
    InsertInlineText(text, -1, style);
    engine->SetPageNumberRefresh(true);
    ShowCaret();
    caret_.Refresh();
}
