/*
 * Paints a small white page with a shadow and, on it, the outlines of the selected items. Each
 * Draw first has the dialog compute its offsets, then walks the items and the selection frames as
 * two lists matched by index. The brush and pen are set for an item before its shape is chosen,
 * because FrameRegion paints with whatever brush is current. Lines get their ends from LineAcross,
 * and arcs go to DrawOvalBorder.
 */
#include "dialogs/AlignSample.h"

#include "dialogs/AlignRunaroundDialogs.h"
#include "platform/Dc.h"
#include "platform/Region.h"
#include "support/DcSavers.h"
#include "support/FrameGeometry.h"
#include "support/LineRender.h"
#include "support/RectUtils.h"

namespace {

constexpr plat::ColorRef kAnchorGreen = plat::Rgb(0, 255, 0);
constexpr int16 kKindRoundRect = 2;
constexpr int16 kKindOval = 3;
constexpr int16 kKindLine = 4;
constexpr int16 kKindArc = 6;

// Takes ownership of the region and deletes it after framing, so a caller can pass one it has just
// created and must not use it again. The colour is that of the current brush, not the pen. A null
// region draws nothing.
void FrameRegion(plat::Dc& dc, plat::HRgn region, int32 width)
{
    if (!region) return;
    dc.FrameRgn(region, dc.CurrentBrush(), width, width);
    plat::DeleteObject(region);
}

// A line between the corners of its rectangle that its two ends choose: falling lines from the
// top-left to the bottom-right, rising ones from the bottom-left to the top-right, horizontal
// ones along the top edge, vertical ones along the right edge.
LineEnds LineAcross(const plat::Rect& r, const AlignSelectionFrame* frame, int32 width)
{
    LineEnds line;
    const plat::Point a = frame ? frame->firstEnd : plat::Point{};
    const plat::Point b = frame ? frame->secondEnd : plat::Point{r.right, r.bottom};
    // Widened to 64 bits so that ends far apart cannot overflow. Swapping the ends flips both
    // signs and picks the same line: (10, 50) and (40, 20) give 30 and -30, hence bottom-left to
    // top-right.
    const int64_t dx = int64_t(b.x) - a.x;
    const int64_t dy = int64_t(b.y) - a.y;
    // Tested first, so two ends at the same point also give the vertical line.
    if (dx == 0) line = {r.right, r.top, r.right, r.bottom};
    else if (dy == 0) line = {r.left, r.top, r.right, r.top};
    else if ((dx > 0) == (dy > 0)) line = {r.left, r.top, r.right, r.bottom};
    else line = {r.left, r.bottom, r.right, r.top};
    line.lineWidth = int16(width);
    line.lineStyle = frame && frame->lineStyle >= 1 && frame->lineStyle <= 9 ? frame->lineStyle : 1;
    return line;
}

} // namespace

void CPreviewAlign::Draw(plat::Dc& dc, const plat::Rect& client)
{
    plat::Rect inside = client;
    InsetRect(inside, 1, 1);
    const plat::HBrush white = dc.CreateSolidBrush(plat::kWhite);
    dc.FillRect(inside, white);
    plat::DeleteObject(white);
    if (!dialog_) return;

    const plat::Rect& area = dialog_->PageArea();
    const plat::Rect& outline = dialog_->PageOutline();
    {
        CBrushSaver brush(dc);
        CPenSaver pen(dc);
        if (brush.SetFill(plat::kWhite, plat::kWhite, 0, 1 | 4) && pen.SetPen(plat::kBlack, 1, 1 | 2, plat::PS_SOLID))
            dc.Rectangle(area.left, area.top, area.right, area.bottom);
        if (pen.SetPen(plat::kBlack, 2, 1 | 2, plat::PS_SOLID)) {
            // The shadow starts 2 in from the left and stops short of the top: an area of (10, 10,
            // 50, 70) gets a line from (12, 70) to (50, 70) and up to (50, 11).
            dc.MoveTo(area.left + 2, area.bottom);
            dc.LineTo(area.right, area.bottom);
            dc.LineTo(area.right, area.top + 1);
        }
    }

    dialog_->ComputeOffsets();
    const std::vector<AlignItem>& items = dialog_->Items();
    const std::vector<AlignSelectionFrame>& frames = dialog_->selection.frames;
    const int32 anchor = dialog_->AnchorItem();
    for (size_t i = 0; i < items.size(); ++i) {
        const AlignItem& item = items[i];
        if (item.kind <= 0) continue; // repeated groups and items of no kind
        const bool green = int32(i) == anchor;
        const plat::ColorRef color = green ? kAnchorGreen : plat::kBlack;
        const int32 width = green ? 2 : 1;
        plat::Rect r = item.bounds;
        // Item bounds are relative to the page outline: with the outline's left at 20, an item at
        // 5 and an offset of 3, the left edge lands at 28.
        MoveRectBy(r, outline.left + item.offsetX, outline.top + item.offsetY);
        // With fewer frames than items the pointer is null; a line then falls back to style 1 and
        // an arc to angle 0.
        const AlignSelectionFrame* frame = i < frames.size() ? &frames[i] : nullptr;

        CBrushSaver brush(dc);
        CPenSaver pen(dc);
        const uint16 pattern = item.kind == kAlignKindGroup ? 0x10 : 4;
        if (!brush.SetFill(color, plat::kWhite, 0, 1 | 2 | pattern)) continue;
        if (!pen.SetPen(color, width, 1 | 2, plat::PS_SOLID)) continue;
        switch (item.kind) {
        case kKindRoundRect:
            FrameRegion(dc, plat::CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, 4, 4), width);
            break;
        case kKindOval: FrameRegion(dc, plat::CreateEllipticRgn(r.left, r.top, r.right, r.bottom), width); break;
        case kKindLine: DrawStyledLine(dc, LineAcross(r, frame, width), false); break;
        case kKindArc: {
            FrameGeometry g;
            GeometryFromRect(r, g);
            g.angle = float(frame ? frame->angle : 0.0);
            g.lineWidth = 1;
            g.lineStyle = 1;
            DrawOvalBorder(dc, g, false, 1);
            break;
        }
        default: // rectangles, text boxes, pictures, groups and every kind above 6
            FrameRegion(dc, dc.CreateRectRgn(r.left, r.top, r.right, r.bottom), width);
            break;
        }
    }
}
