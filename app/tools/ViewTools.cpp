/*
 * Answers the pointer for three tools that change the view or how a frame shows, without adding
 * frames. The hand and view tools look up the frame under the pointer on the current page and keep
 * it in currentFrame_, which later calls read. In the zoom tool, a click, a dragged rectangle, a
 * right click and a typed value differ only in how they set zoomPercent and zoomPoint; all but a
 * new step then meet in ApplyZoom, which sets the zoom first and scrolls after it.
 * SendGraphicAttributes follows, so that the values reported match the new state.
 */
#include "app/tools/ViewTools.h"

#include "app/LabelsView.h"
#include "app/tools/SelectTasks.h"
#include "app/tools/SelectTool.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// ---------------------------------------------------------------- hand

namespace {

bool IsPictureKind(int16 kind)
{
    return kind == kFrameKindPicture || kind == kFrameKindFieldPicture || kind == kFrameKindFieldMemoPicture;
}

// The view's zoom as a percentage.
int32 ZoomPercentOf(const CUndefTool& tool)
{
    // Both start at 1, so a call that leaves them alone reads as 100 %. A zoom of 3/2 gives 150
    // and 2/3 gives 66, the fraction being cut off; a denominator below 1 counts as 1.
    int16 numerator = 1, denominator = 1;
    tool.GetZoom(&numerator, &denominator);
    return int32(numerator) * 100 / std::max<int32>(denominator, 1);
}

} // namespace

int32 CHandTool::GetCursor(plat::Point viewPoint)
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    const CFUndef* frame = pages ? pages->FrameAtPoint(viewPoint, 0) : nullptr;
    return frame && IsPictureKind(frame->GetKind()) ? kCursorHandPicture : kCursorArrow;
}

void CHandTool::GetGraphicAttributes(GraphicAttributes* out)
{
    if (!currentFrame_) {
        CUndefTool::GetGraphicAttributes(out);
        return;
    }
    // The base call works from defaults_, so the frame's attributes are put there just for that
    // call. The tool's own defaults must come back afterwards, or a press on a frame would change
    // them for good.
    const FrameAttributes own = defaults_;
    defaults_ = currentFrame_->Attributes();
    CUndefTool::GetGraphicAttributes(out);
    defaults_ = own;
}

bool CHandTool::MouseDown(const ToolMouseEvent& mouse)
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    // Even without a page the press counts as handled.
    if (!pages) return true;
    const plat::Point p{mouse.x, mouse.y};
    pages->ClearChangeMarks();
    currentFrame_ = pages->FrameAtPoint(p, 0);
    const int16 kind = currentFrame_ ? currentFrame_->GetKind() : int16(kFrameKindUndef);
    if (kind == kFrameKindPicture || kind == kFrameKindFieldMemoPicture) {
        // The frame drew the picture as it moved; the sheet is drawn again over its area, and
        // the frame's own undo copy holds the offset from before the drag.
        CFUndef* frame = currentFrame_;
        // A picture that did not move (a click, or one fitted to its frame) leaves the last
        // step as it was.
        if (frame->DragContent(p)) {
            plat::Rect area = frame->ScreenBounds();
            area.Inflate(4, 4);
            RedrawPage(area);
            document_->SetModifiedFlag(true);
            PrepareUndo(kUndoMovePicture);
        }
        SendGraphicAttributes();
        return true;
    }
    std::unique_ptr<CUndefTask> task(new CPageDragTask(this, kTaskPageDrag, true));
    task->Track(p);
    // The full repaint needs exactly these two flags, moved and scrolled. A move without scrolling
    // redraws only the page, and a track without a move draws nothing here.
    if (task->resultFlags == (kTaskMoved | kTaskScrolled)) RepaintAll();
    else if (task->resultFlags & kTaskMoved) RedrawPage();
    task.reset();
    if (currentFrame_) SendGraphicAttributes();
    return true;
}

// ---------------------------------------------------------------- view

bool CViewTool::ShowsData(int16 kind)
{
    switch (kind) {
    case kFrameKindText:
    case kFrameKindCounter:
    case kFrameKindQuickAddress:
    case kFrameKindField:
    case kFrameKindFieldPicture:
    case kFrameKindFieldMemoPicture:
    case kFrameKindFieldMemoText: return true;
    default: return false;
    }
}

int32 CViewTool::Activate(CUndefTool* previous, int32 argument)
{
    // Dropped before the base call, so no frame from an earlier use of the tool is still current
    // while it runs.
    currentFrame_ = nullptr;
    const int32 result = CUndefTool::Activate(previous, argument);
    if (document_) document_->SetUndoHolder(nullptr);
    return result;
}

void CViewTool::Deactivate()
{
    currentFrame_ = nullptr;
    rememberedFrameId_ = 0;
}

int32 CViewTool::GetCursor(plat::Point viewPoint)
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    // Merely asking for the cursor changes the current frame, to null over empty page. MouseDown
    // therefore looks the frame up again at its own point.
    currentFrame_ = pages ? pages->FrameAtPoint(viewPoint, 0) : nullptr;
    return currentFrame_ && ShowsData(currentFrame_->GetKind()) ? kCursorViewData : kCursorArrow;
}

bool CViewTool::MouseDown(const ToolMouseEvent& mouse)
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!pages) return true;
    pages->ClearChangeMarks();
    currentFrame_ = pages->FrameAtPoint(plat::Point{mouse.x, mouse.y}, 0);
    CFUndef* frame = currentFrame_;
    // A frame of another kind stays current, but nothing on the page changes.
    if (!frame || !ShowsData(frame->GetKind())) return true;
    TrackClickFeedback(frame);
    // The stored flag is inverted: 0 becomes true, any other value false. Group frames are updated
    // before the redraw, so that it shows them in their new state.
    frame->SetShowData(frame->Placement().showRecordData == 0);
    pages->UpdateGroupFrames();
    RedrawPage();
    // A frame aligned to this one may have moved with its new size.
    if (pages->ApplyAlignLinks()) RepaintAll();
    return true;
}

// ---------------------------------------------------------------- zoom

int32 CZoomTool::Activate(CUndefTool* previous, int32 argument)
{
    // Starts from the zoom in force, so the reported percentage is right before the first click.
    // The point is the client area's top left corner in document units, or 0, 0 without a view.
    zoomPercent = ZoomPercentOf(*this);
    zoomPoint = {};
    if (CLabelsView* view = View()) {
        plat::Rect client;
        view->GetLogicalClientRect(&client);
        zoomPoint = {client.left, client.top};
        document_->ScreenToDocPoint(&zoomPoint);
    }
    const int32 result = CUndefTool::Activate(previous, argument);
    if (document_) document_->SetUndoHolder(nullptr);
    return result;
}

int32 CZoomTool::GetCursor(plat::Point viewPoint)
{
    (void)viewPoint;
    return plat::IsAsyncKeyDown(plat::kVkControl) || zoomOutClick ? kCursorZoomOut : kCursorZoomIn;
}

void CZoomTool::GetGraphicAttributes(GraphicAttributes* out)
{
    CUndefTool::GetGraphicAttributes(out);
    // Set after the base call, so that they replace what it filled in. The four geometry fields
    // carry the point, the step and the percentage, in the order of the indexes 0 to 3 that
    // SetGeometryValue takes.
    out->frameColor = 0;
    out->framePattern = 1;
    out->lineStyle = 1;
    out->lineWidth = 0;
    out->x = float(zoomPoint.x);
    out->y = float(zoomPoint.y);
    out->width = float(step);
    out->height = float(zoomPercent);
    out->geometryMeaning = 2;
}

CFUndef* CZoomTool::MakeFrame(const plat::Rect& tracked)
{
    currentFrame_ = nullptr;
    CLabelsView* view = View();
    if (!document_ || !view) return nullptr;
    plat::Rect r = tracked;
    r.Normalize();
    // Measured before the conversion to document units, so a click is the same size of hand
    // movement at every zoom. Both sides must be small: a track 2 wide and 50 high is a drag.
    const bool click = int64(r.right) - r.left < kClickSize && int64(r.bottom) - r.top < kClickSize;
    document_->ScreenToDocRect(&r);
    if (click) {
        // Steps count from the view's present zoom, not from zoomPercent. At 100 with a step of 25
        // a click gives 125, or 75 when zooming out; at 390 it gives 400, the limit.
        const int64 now = ZoomPercentOf(*this);
        zoomPoint = {r.left, r.top};
        const bool out = zoomOutClick || plat::IsAsyncKeyDown(plat::kVkControl);
        // Held here already: a step of any size cannot leave the range.
        zoomPercent = int32(std::clamp<int64>(out ? now - step : now + step, kMinPercent, kMaxPercent));
    } else {
        plat::Rect client;
        view->GetLogicalClientRect(&client);
        // A drag may still have no width or no height, and at least 1 keeps the divisions below
        // from dividing by zero.
        const int64 w = std::max<int64>(int64(r.right) - r.left, 1);
        const int64 h = std::max<int64>(int64(r.bottom) - r.top, 1);
        // The smaller ratio wins, so the whole rectangle fits. A client area of 800 x 600 and a
        // rectangle of 400 x 200 give 200 and 300, hence 200 %.
        const int64 percent = std::min(int64(client.Width()) * 100 / w, int64(client.Height()) * 100 / h);
        zoomPercent = int32(std::clamp<int64>(percent, kMinPercent, kMaxPercent));
        zoomPoint = {plat::ClampToInt32(r.left + w / 2), plat::ClampToInt32(r.top + h / 2)};
    }
    ApplyZoom();
    SendGraphicAttributes();
    return nullptr;
}

void CZoomTool::ApplyZoom()
{
    // SetGeometryValue stores the percentage as typed, so the range is enforced here, ahead of the
    // early return. It also keeps the value small enough for the int16 passed to SetZoom.
    zoomPercent = std::clamp(zoomPercent, kMinPercent, kMaxPercent);
    CLabelsView* view = View();
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!view || !pages) return;
    plat::Rect client;
    view->GetLogicalClientRect(&client);
    const int32 halfWidth = client.Width() / 2;
    const int32 halfHeight = client.Height() / 2;
    pages->SetZoom(int16(zoomPercent), 100, kZoomOther, true);
    document_->ShowZoomText(true);
    document_->ShowRulerZoom();
    document_->UpdateScrollSizes();
    // Converted only after SetZoom, because the scroll position has to be the point's place at the
    // new zoom.
    plat::Point at = zoomPoint;
    document_->DocToScreenPoint(&at);
    plat::Rect pasteboard;
    GetPasteboardRect(&pasteboard);
    // Gives the scroll position that centres a point, held between 0 and the pasteboard's edge.
    // With half 300 and edge 2000, a centre of 1000 gives 700 and one of 100 gives 0; one of 2500
    // would give 2200, past the edge, and so becomes 1700.
    auto place = [](int32 centre, int32 half, int32 edge) {
        int64 v = std::max<int64>(int64(centre) - half, 0);
        if (v > edge) v = int64(edge) - half;
        return plat::ClampToInt32(v);
    };
    view->ScrollTo(place(at.x, halfWidth, pasteboard.right), place(at.y, halfHeight, pasteboard.bottom), true);
}

bool CZoomTool::ContextMenu(int32 screenX, int32 screenY)
{
    CLabelsView* view = View();
    if (!view) return true;
    const QPoint widget = view->mapFromGlobal(QPoint(screenX, screenY));
    // The point goes from global to widget to device to logical coordinates, the last being what
    // MakeFrame expects of a tracked rectangle.
    const QPoint device = view->Surface().ToDevice(widget);
    plat::Point p{device.x(), device.y()};
    view->PointToLogical(&p);
    // The flag stands in for the Ctrl key during this one call and must be cleared again, since
    // GetCursor and later clicks read it too. The empty rectangle passes MakeFrame's size test as
    // a click.
    zoomOutClick = 1;
    MakeFrame(plat::Rect{p.x, p.y, p.x, p.y});
    zoomOutClick = 0;
    return true;
}

void CZoomTool::SetGeometryValue(int16 which, int32 value, int32 unused, bool redraw)
{
    (void)unused;
    (void)redraw;
    switch (which) {
    case 0: zoomPoint.x = value; break;
    case 1: zoomPoint.y = value; break;
    case 2: step = ClampGeometryValue(value); break;
    case 3: zoomPercent = value; break;
    default: return;
    }
    // A new step only affects later clicks, so the view stays put. An unknown index has already
    // returned without reporting anything.
    if (which != 2) ApplyZoom();
    SendGraphicAttributes();
}
