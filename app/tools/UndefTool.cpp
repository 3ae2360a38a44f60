/*
 * Turns a press into a new frame and keeps the defaults, current frame and single undo step that
 * go with it. MouseDown runs a drag task, passes its rectangle to MakeFrame, shows the frame,
 * records the step and lets FrameCreated change the tool, in that order. The attribute setters
 * write to defaults_ and then send a whole record, which reaches the document only while this tool
 * is current. An undo step stores frame ids rather than pointers, and DoUndo looks each one up on
 * the page again.
 */
#include "app/tools/UndefTool.h"

#include "app/LabelsView.h"
#include "app/tools/UndefTask.h"
#include "database/DatabaseFieldTable.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"
#include "platform/KeyState.h"
#include "platform/Region.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwTrackSession.h"
#include "support/AlertMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The screen area a frame covers now and covered before its change, grown by its border and
// handles.
plat::Rect ChangedArea(const CFUndef* frame)
{
    plat::Rect now, before;
    frame->GetBounds(&now, 0, true);
    frame->GetBounds(&before, 1, true);
    // Grown first: a straight line's bounds have no width or no height.
    const int32 grow = frame->DocToScreenValue(std::max<int32>(frame->Attributes().geometry.lineWidth, 0)) + 4;
    now.Inflate(grow, grow);
    before.Inflate(grow, grow);
    return plat::Rect::Union(now, before);
}

} // namespace

CUndefTool::CUndefTool(CLabelsDoc* document) : document_(document)
{
    FrameGeometry& g = defaults_.geometry;
    g = FrameGeometry{};
    g.lineWidth = 0;
    g.lineStyle = 1;
    g.sides = 0;
    defaults_.lineColor = 15;
    defaults_.lineShade = 100;
    defaults_.fillColor = 0;
    defaults_.fillShade = 100;
    defaults_.backgroundColor = 0;
    defaults_.linePattern = 0;
    defaults_.fillPattern = 0;
    defaults_.visible = 1;
    defaults_.locked = 0;
    defaults_.printable = 1;
    defaults_.unitByte = 1;
    defaults_.textPattern = 0;
    defaults_.textColor = 15;
    defaults_.textShade = 100;
    // Marks font, size, style, field and fit mode as not chosen. SetFont, SetFontSize,
    // SetTypeStyle and SetDatabaseField replace the first four.
    defaults_.fontId = kFrameValueUnset;
    defaults_.fontSize = kFrameValueUnset;
    defaults_.fontStyle = kFrameValueUnset;
    defaults_.fieldNumber = kFrameValueUnset;
    defaults_.fitMode = kFrameValueUnset;
}

// The tool owns the handle of its undo record, so it goes with the tool.
CUndefTool::~CUndefTool() { DisposeHandle(&undoRecord_); }

CLabelsView* CUndefTool::View() const { return LabelsViewOf(document_); }

int32 CUndefTool::Activate(CUndefTool* previous, int32 argument)
{
    (void)previous;
    // Both calls send nothing unless the document already names this tool as current, so the
    // switch has to be made before Activate is called.
    SendGraphicAttributes();
    SendTextAttributes();
    rememberedFrameId_ = 0;
    // A switch that follows a new frame (argument 1) keeps that frame's undo step.
    if (argument != 1 && document_) document_->SetUndoHolder(nullptr);
    return 1;
}

void CUndefTool::Deactivate()
{
    // The id is taken before the pointer is dropped. A second call in a row finds no frame and
    // sets the id to 0.
    rememberedFrameId_ = currentFrame_ ? currentFrame_->Placement().frameId : 0;
    currentFrame_ = nullptr;
}

bool CUndefTool::KeyDown(const ToolKeyEvent& key)
{
    (void)key;
    return false;
}

// Returns false, meaning the press was not handled, when there is no task or when MakeFrame
// refuses the rectangle, as it does for a plain click. No undo step is touched in those cases.
bool CUndefTool::MouseDown(const ToolMouseEvent& mouse)
{
    std::unique_ptr<CUndefTask> task(NewTask(kTaskDraw));
    if (!task) return false;
    task->Track(plat::Point{mouse.x, mouse.y});
    CFUndef* frame = MakeFrame(task->result);
    if (!frame) return false;
    ShowNewFrame();
    task->resultFrame = frame;
    // Must come before FrameCreated: the step is built from currentFrame_, which a switch to
    // another tool clears through Deactivate. The task kind serves as the undo kind.
    PrepareUndo(task->kind);
    // The task is finished with before FrameCreated may make another tool current.
    task.reset();
    FrameCreated();
    return true;
}

bool CUndefTool::ContextMenu(int32 screenX, int32 screenY)
{
    (void)screenX;
    (void)screenY;
    return false;
}

bool CUndefTool::CanEdit(int16 operation)
{
    (void)operation;
    return false;
}

bool CUndefTool::DoEdit(int16 operation)
{
    (void)operation;
    return false;
}

CFUndef* CUndefTool::MakeFrame(const plat::Rect& tracked)
{
    // Cleared first, so a refused or failed frame leaves the tool without a current one rather
    // than with the previous one.
    currentFrame_ = nullptr;
    if (!document_ || !CanMakeFrame(tracked)) return nullptr;
    CFUndef* frame = document_->CreateFrame(GetFrameKind());
    if (!frame) return nullptr;
    currentFrame_ = frame;
    // The defaults carry a geometry of their own, so the tracked bounds are set after them and
    // have the last word.
    InitNewFrame();
    plat::Rect r = tracked;
    frame->ScreenToDocRect(&r);
    frame->SetBounds(r);
    frame->MarkChanged(false, false);
    return frame;
}

bool CUndefTool::CanMakeFrame(const plat::Rect& tracked)
{
    // The absolute value is needed because a drag to the left or upwards gives right < left or
    // bottom < top. Only a rectangle small both ways is refused: 3 by 3 fails, but 3 by 50 passes,
    // which leaves room for upright and level lines.
    const int64 w = std::abs(int64(tracked.right) - tracked.left);
    const int64 h = std::abs(int64(tracked.bottom) - tracked.top);
    if (w < 4 && h < 4) return false;
    return document_ && document_->CanAddFrame();
}

void CUndefTool::InitNewFrame()
{
    if (currentFrame_) currentFrame_->SetAttributes(defaults_);
}

void CUndefTool::ShowNewFrame()
{
    if (!currentFrame_) return;
    // RedrawPage collects the area of frames that report a change, so the mark comes first.
    currentFrame_->MarkChanged(true, false);
    RedrawPage();
}

bool CUndefTool::DeleteFrame(CFUndef* frame) { return document_ && document_->DeleteFrame(frame); }

CUndefTask* CUndefTool::NewTask(int16 kind)
{
    auto* task = new CUndefTask(this, kind, true);
    // GetFrameKind is virtual, so the outline drawn during the drag matches the kind of frame
    // MakeFrame will create. The true above makes the task skip passes in which nothing moved.
    task->feedbackShape = GetFrameKind();
    return task;
}

void CUndefTool::SetColor(int16 colour, int16 target)
{
    const uint8 c = uint8(colour);
    // Target 0 is the line, 1 the fill, 2 the background and 3 the text. The text colour keeps all
    // 16 bits, while the others are cut to 8. An unknown target changes nothing, but the record is
    // still sent.
    switch (target) {
    case 0: defaults_.lineColor = c; break;
    case 1: defaults_.fillColor = c; break;
    case 2: defaults_.backgroundColor = c; break;
    case 3: defaults_.textColor = colour; break;
    default: break;
    }
    SendGraphicAttributes();
}

void CUndefTool::SetShade(int16 percent, int16 target)
{
    // Same targets as in SetColor, except that 2 is ignored: the background has neither a shade
    // nor, in SetPattern, a pattern.
    switch (target) {
    case 0: defaults_.lineShade = uint8(percent); break;
    case 1: defaults_.fillShade = uint8(percent); break;
    case 3: defaults_.textShade = percent; break;
    default: break;
    }
    SendGraphicAttributes();
}

void CUndefTool::SetPattern(int16 pattern, int16 target)
{
    switch (target) {
    case 0: defaults_.linePattern = uint8(pattern); break;
    case 1: defaults_.fillPattern = uint8(pattern); break;
    case 3: defaults_.textPattern = uint8(pattern); break;
    default: break;
    }
    SendGraphicAttributes();
}

void CUndefTool::SetLineStyle(int16 style)
{
    defaults_.geometry.lineStyle = style;
    SendGraphicAttributes();
}

void CUndefTool::SetLineWidth(int16 points)
{
    defaults_.geometry.lineWidth = points;
    SendGraphicAttributes();
}

void CUndefTool::SetGeometryValue(int16 which, int32 value, int32 unused, bool redraw)
{
    (void)unused;
    CFUndef* frame = currentFrame_;
    if (!frame) return;
    if (which == 0 || which == 1) {
        // A move within the pasteboard, so that x (or y) becomes the value.
        const FrameGeometry& g = frame->Attributes().geometry;
        // The wanted position becomes a distance to move: with x at 120 and a value of 150 the
        // offset is (30,0). The subtraction is done in 64 bits and clamped, so extreme values
        // can't wrap around.
        plat::Point offset{which == 0 ? plat::ClampToInt32(int64(value) - g.x) : 0,
                           which == 1 ? plat::ClampToInt32(int64(value) - g.y) : 0};
        plat::Rect limit;
        // The document's own rectangle is used here, not the tool's GetPasteboardRect, which
        // converts to view coordinates; the offset is in document units.
        if (document_) document_->GetPasteboardRect(&limit);
        // May change the offset, so a value outside the pasteboard doesn't have to become the
        // frame's position.
        frame->LimitMoveOffset(&offset, limit, 0, false);
        frame->BeginChange();
        frame->MoveBy(offset, 0, false);
        frame->Recompute(true);
    } else if (which >= 2 && which <= 4) {
        // A value such as 40000 arrives as 32767 instead of turning negative.
        frame->SetGeometryValue(which, ClampGeometryValue(value));
    }
    PrepareUndo(kUndoChangeFrame);
    if (redraw) {
        // The mark has to be set before RedrawPage looks for changed frames.
        frame->MarkChanged(true, false);
        frame->Invalidate();
        RedrawPage();
    }
    SendGraphicAttributes();
}

void CUndefTool::SendAttributes(int32 argument)
{
    (void)argument;
    SendGraphicAttributes();
    SendTextAttributes();
}

void CUndefTool::SetFont(int16 fontId)
{
    defaults_.fontId = fontId;
    SendTextAttributes();
}

void CUndefTool::SetFontSize(int16 points)
{
    defaults_.fontSize = points;
    SendTextAttributes();
}

// The given style replaces the stored one as a whole; the mask does not limit which parts change.
void CUndefTool::SetTypeStyle(int16 style, bool plain, int32 changeMask)
{
    (void)plain;
    (void)changeMask;
    defaults_.fontStyle = style;
    SendTextAttributes();
}

// The base stores no alignment. Sending the record again reports the unchanged values from
// GetTextAttributes, and the same holds for the other text setters here that ignore their
// argument.
void CUndefTool::SetAlignment(int32 value)
{
    (void)value;
    SendTextAttributes();
}

void CUndefTool::SetLeading(int32 value)
{
    (void)value;
    SendTextAttributes();
}

void CUndefTool::SetTrackingOrKerning(int32 value)
{
    (void)value;
    SendTextAttributes();
}

void CUndefTool::SetLineSpacing(int32 code)
{
    (void)code;
    SendTextAttributes();
}

void CUndefTool::SetDatabaseField(int32 menuPosition)
{
    // The field's id is stored, not its position in the menu.
    defaults_.fieldNumber = int16(GetFieldIdAtListIndex(menuPosition, 0, 3));
    SendTextAttributes();
}

void CUndefTool::SetSmallCaps(int32 value)
{
    (void)value;
    SendTextAttributes();
}

void CUndefTool::SetVerticalPosition(int32 value)
{
    (void)value;
    SendTextAttributes();
}

void CUndefTool::SetBaselineShift(int32 value)
{
    (void)value;
    SendTextAttributes();
}

// Writes only colours, shades, patterns and line values. The caller fills the field index,
// position and size, as GetGraphicAttributes does.
void CopyGraphicColours(const FrameAttributes& a, GraphicAttributes* out)
{
    out->textColor = a.textColor;
    out->textShade = a.textShade;
    out->frameColor = a.lineColor;
    out->frameShade = a.lineShade;
    out->framePattern = a.linePattern;
    out->lineStyle = a.geometry.lineStyle;
    out->lineWidth = a.geometry.lineWidth;
    out->fillColor = a.fillColor;
    out->fillShade = a.fillShade;
    out->fillPattern = a.fillPattern;
    out->backgroundColor = a.backgroundColor;
}

void CUndefTool::GetGraphicAttributes(GraphicAttributes* out)
{
    const FrameAttributes& d = defaults_;
    // Field 15 (reserved3) is never written.
    CopyGraphicColours(d, out);
    // The tool's defaults have no single value to report for these fields, so they are given as
    // mixed.
    out->fieldIndex = kAttrMixed;
    out->reserved1 = kAttrMixed;
    out->reserved2 = kAttrMixed;
    out->x = float(d.geometry.x);
    out->y = float(d.geometry.y);
    out->width = float(d.geometry.width);
    out->height = float(d.geometry.height);
    out->geometryMeaning = 0;
}

void CUndefTool::GetTextAttributes(TextAttributes* out)
{
    out->fontId = defaults_.fontId;
    out->fontName[0] = 0;
    out->fontSize = defaults_.fontSize;
    out->typeStyle = defaults_.fontStyle;
    // The alignment field is one byte wide, so it gets only the low byte of the mixed marker. Code
    // comparing it must use the same cut.
    out->alignment = uint8(kAttrMixed & 0xFF);
    out->lineSpacing = 0;
    out->leading = kAttrMixed;
    out->tracking = kAttrMixed;
    out->styleIndex = -1;
    out->secondText[0] = 0;
    out->smallCaps = 0;
    out->verticalPosition = 0;
}

void CUndefTool::FrameCreated()
{
    // Holding Ctrl keeps this tool current for drawing another frame. The argument 1 is the one
    // for which Activate leaves the undo step in place; any other value would drop the step just
    // recorded.
    if (document_ && !plat::IsAsyncKeyDown(plat::kVkControl)) document_->SelectTool(kToolSelect, 1);
}

int32 CUndefTool::GetCursor(plat::Point viewPoint)
{
    (void)viewPoint;
    return 0;
}

void CUndefTool::TrackClickFeedback(CFUndef* frame)
{
    CLabelsView* view = View();
    if (!frame || !view) return;
    // The region belongs to this method from here on and is deleted at the end. The early return
    // below is taken only when there is nothing to delete.
    const plat::HRgn region = frame->CreateOutlineRegion(false);
    if (!region) return;
    plat::Rect box;
    plat::GetRgnBox(region, box);
    view->RectToDevice(&box);
    box.Inflate(1, 1);
    // Inverting the same region twice restores the pixels, so this runs once before the wait and
    // once after it. Nothing else may draw there in between.
    auto invert = [&] {
        view->CurrentDc().InvertRgn(region);
        view->ShowChanged(box);
    };
    invert();
    {
        // Until the button is released (or the drag ends otherwise).
        FwTrackSession session(view);
        FwTrackSample sample;
        // The samples are thrown away; the loop only waits for the session to end.
        while (session.Next(sample)) {
        }
    }
    invert();
    plat::DeleteObject(region);
}

bool CUndefTool::GetUndoText(char* text)
{
    if (!undoRecord_) {
        LoadIndexedString(text, kUndoNameGroup, 1);
        return false;
    }
    char name[kMaxIndexedString + 1];
    // String 1 of the group is the text for having no step, so names start one later: kind 1 loads
    // string 2.
    LoadIndexedString(name, kUndoNameGroup, undoKind_ + 1);
    // "Undo " or "Redo " and the name, cut to the buffer.
    std::string joined = redoState_ ? "Redo " : "Undo ";
    joined += name;
    // One byte is kept back for the terminating zero, which the copy below includes through its +
    // 1.
    joined.resize(std::min<size_t>(joined.size(), size_t(kUndoTextSize - 1)));
    std::memcpy(text, joined.c_str(), joined.size() + 1);
    return true;
}

// Serves both undo and redo: each call swaps a frame with its undo copy and flips redoState_, so a
// second call brings the first state back. Undoing a new frame is the exception, as it deletes the
// frame and ends the step.
void CUndefTool::DoUndo()
{
    if (!undoRecord_ || !document_) return;
    CCurrPageMng* pages = document_->CurrPageMng();
    if (!pages) return;
    // The ids first: a New Frame undo drops the step (and its record) on the way.
    const int32 count = GetHandleSize(undoRecord_) / 4;
    // One element for each 4-byte id in the record. The ids and the kind are copied out because
    // ClearUndo frees the record and resets undoKind_ while the loop may still need them.
    std::vector<int32> ids(size_t(std::max(count, 0)));
    if (count > 0) std::memcpy(ids.data(), HandleBytes(undoRecord_), size_t(count) * 4);
    const int16 kind = undoKind_;
    bool stepKept = true;
    plat::Rect removed;
    for (int32 id : ids) {
        const int32 index = pages->IndexOfFrameId(id);
        // An id with no frame on the page now is skipped, and the rest are still handled.
        if (index < 0) continue;
        CFUndef* frame = pages->FrameAt(index);
        if (!frame) continue;
        if (kind == kUndoNewFrame) {
            // The new frame goes whichever tool is current; undoing it leaves no step to redo.
            pages->ClearChangeMarks();
            // The frame is marked and its area measured before DeleteFrame, since neither is
            // possible afterwards.
            frame->MarkChanged(true, false);
            pages->InvalidateChangedFrames(kRedrawLeftNoWrap);
            removed = plat::Rect::Union(removed, ChangedArea(frame));
            document_->SetUndoHolder(nullptr);
            stepKept = false;
            // After a new frame the selection tool is normally the current one, so both it and
            // this tool must let go of the pointer before the frame is deleted.
            if (CUndefTool* current = document_->CurrentTool()) current->ForgetFrame(frame);
            ForgetFrame(frame);
            document_->DeleteFrame(frame);
        } else {
            frame->SwapWithUndoCopy();
            // The undo copy now holds the other state: the area covers both.
            removed = plat::Rect::Union(removed, ChangedArea(frame));
        }
    }
    RedrawPage(removed);
    // Flips only if a step is left to redo; after a New Frame undo there is none.
    if (stepKept && undoRecord_) redoState_ = redoState_ ? 0 : 1;
}

bool CUndefTool::PrepareUndo(int16 kind)
{
    if (!document_) return false;
    if (!currentFrame_) {
        // With no frame to name, the document's earlier step is dropped too, so Undo can't act on
        // a change older than this one.
        document_->SetUndoHolder(nullptr);
        return false;
    }
    // Frees the previous record before its handle is overwritten, and starts the new step in the
    // undo state.
    ClearUndo();
    undoKind_ = kind;
    const int32 id = currentFrame_->Placement().frameId;
    undoRecord_ = NewHandleFromBytes(&id, sizeof id);
    // When no memory is left the change itself stands, but it can't be undone: the kind is reset
    // and the document is left with no holder.
    if (!undoRecord_) {
        undoKind_ = kUndoNone;
        document_->SetUndoHolder(nullptr);
        return false;
    }
    document_->SetUndoHolder(this);
    return true;
}

void CUndefTool::ClearUndo()
{
    DisposeHandle(&undoRecord_);
    undoKind_ = kUndoNone;
    redoState_ = 0;
}

void CUndefTool::ForgetFrame(CFUndef* frame)
{
    // Only the pointer is compared, so this does nothing when the tool works on another frame.
    if (currentFrame_ == frame) currentFrame_ = nullptr;
}

// Only the current tool's records reach the document: the menus show the current tool's values,
// and a tool that is not current changes nothing but its own defaults.
bool CUndefTool::IsCurrent() const { return document_ && document_->CurrentTool() == this; }

void CUndefTool::SendGraphicAttributes()
{
    // Passing this test also proves that document_ is not null. GetGraphicAttributes is virtual,
    // so a subclass can report the values of its own selection.
    if (!IsCurrent()) return;
    GraphicAttributes a;
    GetGraphicAttributes(&a);
    document_->TakeGraphicAttributes(a);
}

void CUndefTool::SendTextAttributes()
{
    if (!IsCurrent()) return;
    TextAttributes a;
    GetTextAttributes(&a);
    document_->TakeTextAttributes(a);
}

void CUndefTool::RedrawPage(const plat::Rect& alsoArea)
{
    // A page found here implies a document, which is why document_ is used below without another
    // test.
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!pages) return;
    // What the changed frames cover and left, taken before Redraw ends their change marks.
    plat::Rect area = alsoArea;
    for (int32 i = 0; i < pages->FrameCountOnDisplay(); ++i) {
        const CFUndef* f = pages->FrameAt(i);
        if (f->IsChanging()) area = plat::Rect::Union(area, ChangedArea(f));
    }
    pages->Redraw(false, false, false);
    document_->RepaintViewArea(area);
}

void CUndefTool::RepaintAll()
{
    if (document_) document_->RepaintAll();
}

void CUndefTool::GetPasteboardRect(plat::Rect* rect) const
{
    *rect = plat::Rect{};
    if (!document_) return;
    // The document's rectangle is converted in place to view coordinates, the units that
    // CUndefTask clamps its points in.
    document_->GetPasteboardRect(rect);
    document_->DocToScreenRect(rect);
}

void CUndefTool::GetZoom(int16* numerator, int16* denominator) const
{
    int16 level = 0;
    *numerator = *denominator = 1;
    // Without a page the ratio stays 1 to 1, so callers can divide by the denominator. The level
    // is required by the call but not passed on.
    if (document_ && document_->CurrPageMng()) document_->CurrPageMng()->GetZoom(numerator, denominator, &level);
}

int32 CUndefTool::ClickCount() const
{
    CLabelsView* view = View();
    // 0 means there is no view, as real presses count from 1.
    return view ? view->ClickCount() : 0;
}

void CUndefTool::SetCommandState(int32 index, bool on)
{
    if (document_) document_->SetCommandFlag(index, on ? 1 : 0);
}
