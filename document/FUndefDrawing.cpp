// The base frame's drawing: fill, content, border, highlight, handles, the drag outline and the
// clip of a frame's visible part. Everything goes to the context it is given, which is the
// view's current one (the screen image, or a pushed printer, preview or off-screen context),
// in view units, with the mix modes selected on that same context.
#include "document/FUndef.h"

#include "document/ColorTable.h"
#include "document/CurrPageMng.h"
#include "document/LabelOfFrames.h"
#include "document/LabelViewLink.h"
#include "platform/Region.h"
#include "support/DcSavers.h"
#include "support/FillPatterns.h"
#include "support/RectUtils.h"

#include <algorithm>

namespace {

constexpr uint8 kNoColor = 255;

const ColorTable& TableOf(const LabelOfFrames* doc)
{
    static const ColorTable defaults;
    return doc ? doc->Colors() : defaults;
}

// The colour of an index at a shade; false for "none" (255) and for an index outside the
// 16-entry table, which a damaged file may hold and which draws as none.
bool ShadedColor(const LabelOfFrames* doc, int32 index, int32 shade, plat::ColorRef* out)
{
    if (index < 0 || index >= ColorTable::kEntryCount) return false;
    *out = TableOf(doc).GetShadedColor(index, shade);
    return true;
}

// A pattern number the pattern table does not hold draws as solid.
int16 UsablePattern(int32 pattern)
{
    if (pattern < 0 || pattern >= CountFillPatterns()) return 0;
    return int16(pattern);
}

constexpr plat::ColorRef kWhite = 0x00FFFFFF;
constexpr plat::ColorRef kBlack = 0x00000000;

// Paints a region with the context's brush under its mix mode, and deletes it.
void PaintAndDelete(plat::Dc& dc, plat::HRgn region)
{
    if (!region) return;
    dc.PaintRgn(region);
    plat::DeleteObject(region);
}

} // namespace

// ---------------------------------------------------------------- the whole frame

void CFUndef::DrawParts(plat::Dc& dc)
{
    DrawFill(dc);
    DrawContent(dc);
    DrawBorder(dc);
}

void CFUndef::Draw(plat::Dc& dc, bool clip)
{
    if (!shown_ || !attr_.visible) return;
    if (cellMode_ && !attr_.printable) return;
    const FrameAttributes saved = attr_;
    clipRequested_ = clip ? 1 : 0;
    plat::HRgn savedClip{};
    const bool clipped = clip && !cellMode_ && SetDrawClip(dc, &savedClip);

    // Fit to content: a frame showing data (or drawn into a cell) may shrink to what it holds.
    bool fitted = false;
    if ((cellMode_ || place_.showRecordData) && (attr_.fitMode == 2 || attr_.fitMode == 3)) {
        plat::Rect c;
        GetContentRect(&c);
        FrameGeometry& g = attr_.geometry;
        const int32 width = std::clamp<int32>(c.right - c.left, INT16_MIN, INT16_MAX);
        const int32 height = std::clamp<int32>(c.bottom - c.top, INT16_MIN, INT16_MAX);
        g.width = int16(width);
        g.height = int16(height);
        if (attr_.fitMode == 3) g.x = AddClamped(g.x, c.left);
        else g.x = AddClamped(g.x, int32(double(c.right - width) * 0.5));
        Recompute(false);
        fitted = true;
    }

    // On bare paper: what this frame may paint, its border and its bounds before fitting included;
    // a turned frame may reach anywhere.
    PaperCellScope* paper = PaperCellScope::Current();
    plat::Rect extent;
    if (paper) {
        if (attr_.geometry.angle != 0.0f || saved.geometry.angle != 0.0f) {
            extent = {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
        } else {
            GetBounds(&extent, 0, true);
            if (fitted) {
                plat::Rect before;
                GeometryToRect(saved.geometry, &before);
                DocToScreenRect(&before);
                extent = plat::Rect::Union(extent, before);
            }
            const int32 grow = std::max<int32>(screenGeometry_.lineWidth, 1) + 1;
            extent.Inflate(grow, grow);
        }
        skipWhiteBackground_ = paper->Covers(extent) ? 0 : 1;
    }

    DrawFill(dc);
    skipWhiteBackground_ = 0;
    DrawContent(dc);
    DrawBorder(dc);
    DrawHighlight(dc, highlighted_ != 0, false, false);
    if (paper) paper->Add(extent);

    if (clipped) {
        dc.SelectClipRgn(savedClip);
        if (savedClip) plat::DeleteObject(savedClip);
    }
    if (fitted) {
        attr_ = saved;
        Recompute(false);
    }
}

namespace {
CFUndef::PaperCellScope* gPaperCell = nullptr;
}

CFUndef::PaperCellScope::PaperCellScope() : previous_(gPaperCell) { gPaperCell = this; }

CFUndef::PaperCellScope::~PaperCellScope() { gPaperCell = previous_; }

CFUndef::PaperCellScope* CFUndef::PaperCellScope::Current() { return gPaperCell; }

bool CFUndef::PaperCellScope::Covers(const plat::Rect& r) const
{
    for (const plat::Rect& d : drawn_)
        if (!plat::Rect::Intersect(d, r).IsEmpty()) return true;
    return false;
}

bool CFUndef::SetDrawClip(plat::Dc& dc, plat::HRgn* savedClip)
{
    *savedClip = plat::HRgn{};
    plat::HRgn current = plat::CreateRectRgn(0, 0, 0, 0);
    if (current && dc.GetClipRgn(current) == 1) *savedClip = current;
    else if (current) plat::DeleteObject(current);

    plat::HRgn mine{};
    if (doc_ && doc_->CurrPageMng()) mine = doc_->CurrPageMng()->GetFrameClipRegion(this);
    if (!mine) mine = CreateOutlineRegion(false);
    if (!mine) return true;
    LabelViewLink* view = ViewOf(doc_);
    if (*savedClip) {
        // The saved clip is in device units; the frame's clip is in view units.
        plat::HRgn logical = plat::CreateRectRgn(0, 0, 0, 0);
        plat::CombineRgn(logical, *savedClip, plat::HRgn{}, plat::RGN_COPY);
        if (view) view->RegionToLogical(logical);
        plat::CombineRgn(mine, mine, logical, plat::RGN_AND);
        plat::DeleteObject(logical);
    }
    if (view) view->RegionToDevice(mine);
    dc.SelectClipRgn(mine);
    plat::DeleteObject(mine);
    return true;
}

// ---------------------------------------------------------------- fill

void CFUndef::PaintFillRegion(plat::Dc& dc, int16 flag)
{
    (void)flag;
    if (attr_.geometry.angle == 0.0f) {
        plat::Rect r;
        GetInnerRect(&r);
        PaintAndDelete(dc, plat::CreateRectRgn(r.left, r.top, r.right, r.bottom));
    } else {
        PaintAndDelete(dc, GetScreenRegion());
    }
}

bool CFUndef::FillUsesMask() const
{
    const bool hasBackground = attr_.backgroundColor < ColorTable::kEntryCount;
    return !hasBackground && !(cellMode_ && cellModeValue_ == 3);
}

bool CFUndef::DrawsWithMaskMix() const
{
    if (!IsShown() || !attr_.visible) return false;
    const bool fills = attr_.fillColor < ColorTable::kEntryCount &&
                       attr_.backgroundColor != attr_.fillColor && UsablePattern(attr_.fillPattern) != 1;
    const bool borders = attr_.backgroundColor == kNoColor && attr_.linePattern != 1 &&
                         attr_.lineColor < ColorTable::kEntryCount && screenGeometry_.lineWidth > 0;
    return (fills && FillUsesMask()) || borders;
}

void CFUndef::DrawFill(plat::Dc& dc)
{
    CRop2Saver rop(DrawingDc());
    plat::ColorRef fill = kBlack;
    const bool hasFill = ShadedColor(doc_, attr_.fillColor, attr_.fillShade, &fill);
    const int16 pattern = UsablePattern(attr_.fillPattern);
    if (xorDrawing_) {
        SetViewRop2(plat::R2_NOTXORPEN);
        CBrushSaver brush(dc);
        brush.SetFill(fill, kWhite, pattern, 3);
        PaintFillRegion(dc, 0);
        return;
    }
    plat::ColorRef background = kWhite;
    const bool hasBackground = ShadedColor(doc_, attr_.backgroundColor, 100, &background);
    if (hasBackground && !(skipWhiteBackground_ && (background & 0x00FFFFFF) == kWhite)) {
        SetViewRop2(plat::R2_COPYPEN);
        // Solid and copied over the whole region: nothing painted under it would show.
        CBrushSaver brush(dc);
        brush.SetFill(background, background, 0, 3);
        PaintFillRegion(dc, 1);
        // On the screen the sheet is left out under the whole outline of an opaque frame
        // (CCurrPageMng::GetUncoveredRegion). A turned border's corners are rounded otherwise
        // than the outline's, so a few outline pixels along its edges lie in neither the inner
        // area nor the border: painted here, they cannot keep what was on the screen before.
        if (!cellMode_ && attr_.geometry.angle != 0.0f && CCurrPageMng::IsOpaque(this)) {
            const plat::HRgn outline = plat::CreateRectRgn(0, 0, 0, 0);
            if (outline && GetOutlineRegion(outline)) PaintAndDelete(dc, outline);
            else if (outline) plat::DeleteObject(outline);
        }
    }
    if (hasFill && attr_.backgroundColor != attr_.fillColor && pattern != 1) {
        SetViewRop2(FillUsesMask() ? plat::R2_MASKPEN : plat::R2_COPYPEN);
        CBrushSaver brush(dc);
        brush.SetFill(fill, background, pattern, 3);
        PaintFillRegion(dc, 0);
    }
}

// ---------------------------------------------------------------- border

void CFUndef::FrameBorderRegion(plat::Dc& dc, int32 width)
{
    const plat::Rect& b = screenBounds_;
    const plat::HRgn region = plat::CreateRectRgn(b.left, b.top, b.right, b.bottom);
    if (!region) return;
    dc.FrameRgn(region, dc.CurrentBrush(), width, width);
    plat::DeleteObject(region);
}

void CFUndef::DrawBorder(plat::Dc& dc)
{
    const bool hasBackground = attr_.backgroundColor != kNoColor;
    if (attr_.linePattern == 1 && !hasBackground) return;
    CRop2Saver rop(DrawingDc());
    SetViewRop2(hasBackground ? plat::R2_COPYPEN : plat::R2_MASKPEN);
    const int16 savedWidth = screenGeometry_.lineWidth;
    if (!cellMode_ && doc_ && doc_->ShowsGuides() && screenGeometry_.lineWidth == 1) {
        int16 numerator = 1, denominator = 1;
        GetZoom(&numerator, &denominator);
        if (denominator > 0 && int32(numerator) * 100 / denominator > 50) screenGeometry_.lineWidth = 2;
    }
    const int32 width = screenGeometry_.lineWidth;
    if (hasBackground || xorDrawing_) {
        const uint8 style = screenGeometry_.lineStyle;
        screenGeometry_.lineStyle = 1;
        CBrushSaver brush(dc);
        brush.SetFill(kWhite, kWhite, 0, 3);
        FrameBorderRegion(dc, width);
        screenGeometry_.lineStyle = style;
    }
    plat::ColorRef line = kBlack;
    if (ShadedColor(doc_, attr_.lineColor, attr_.lineShade, &line) && attr_.linePattern != 1) {
        CBrushSaver brush(dc);
        brush.SetFill(line, kWhite, UsablePattern(attr_.linePattern), 3);
        CPenSaver pen(dc);
        pen.SetPen(line, 1, 1, 0);
        FrameBorderRegion(dc, width);
    }
    screenGeometry_.lineWidth = savedWidth;
}

// ---------------------------------------------------------------- content

void CFUndef::DrawContent(plat::Dc& dc)
{
    CRop2Saver rop(DrawingDc());
    SetViewRop2(plat::R2_COPYPEN);
    plat::ColorRef text = kBlack;
    if (!ShadedColor(doc_, attr_.textColor, attr_.textShade, &text)) return;
    CBrushSaver brush(dc);
    brush.SetFill(text, kWhite, UsablePattern(attr_.textPattern), 3);
    DrawTextContent(dc);
}

// ---------------------------------------------------------------- highlight and handles

void CFUndef::FrameOutlineRegion(plat::Dc& dc)
{
    GetOutlineRegion(plat::HRgn{});
    if (!outline_) return;
    dc.FrameRgn(outline_, dc.CurrentBrush(), 1, 1);
}

void CFUndef::DrawHighlight(plat::Dc& dc, bool highlighted, bool erase, bool clip)
{
    if (cellMode_ || place_.location == 1 || !attr_.visible) return;
    const bool outline = (doc_ && doc_->ShowsGuides()) || highlighted;
    plat::HRgn savedClip{};
    const bool clipped = clip && SetDrawClip(dc, &savedClip);
    CRop2Saver rop(DrawingDc());
    // Set first: the sheet drawn again under an erased highlight must not bring it back.
    highlighted_ = highlighted ? 1 : 0;
    if (erase && !outline) {
        SetViewRop2(plat::R2_COPYPEN);
        plat::ColorRef c = kWhite;
        if (ShadedColor(doc_, attr_.backgroundColor, 100, &c)) {
            CBrushSaver brush(dc);
            brush.SetFill(c, c, 0, 3);
            FrameOutlineRegion(dc);
        }
        if (ShadedColor(doc_, attr_.fillColor, attr_.fillShade, &c)) {
            SetViewRop2(plat::R2_MERGEPEN);
            CBrushSaver brush(dc);
            brush.SetFill(c, kWhite, UsablePattern(attr_.fillPattern), 3);
            FrameOutlineRegion(dc);
        }
        if (attr_.geometry.lineWidth > 0) DrawBorder(dc);
        else EraseHighlightRing();
    }
    SetViewRop2(plat::R2_COPYPEN);
    {
        CBrushSaver brush(dc);
        brush.SetFill(kBlack, dc.GetBkColor(), 0, 1 | 4);
        if (!highlighted) brush.SetFill(kBlack, dc.GetBkColor(), 0, 0x10);
        if (outline) FrameOutlineRegion(dc);
    }
    if (clipped) {
        dc.SelectClipRgn(savedClip);
        if (savedClip) plat::DeleteObject(savedClip);
    }
}

void CFUndef::EraseHighlightRing()
{
    LabelViewLink* view = ViewOf(doc_);
    if (!view || view->DcDepth() >= 0) return;
    FrameQuad q;
    GetCorners(&q, false, true);
    plat::Point grown[4] = {q.corner[0], q.corner[1], q.corner[2], q.corner[3]};
    InflatePoints(grown, 4, 4, 4);
    // The outline lies on the frame's own edge pixels: the ring starts one unit inside.
    plat::Point inside[4] = {q.corner[0], q.corner[1], q.corner[2], q.corner[3]};
    InflatePoints(inside, 4, -1, -1);
    const plat::HRgn ring = plat::CreatePolygonRgn(grown, 4, plat::ALTERNATE);
    const plat::HRgn inner = plat::CreatePolygonRgn(inside, 4, plat::ALTERNATE);
    if (ring && inner) {
        plat::CombineRgn(ring, ring, inner, plat::RGN_DIFF);
        view->RegionToDevice(ring);
        doc_->RepaintViewRegion(ring);
    }
    if (ring) plat::DeleteObject(ring);
    if (inner) plat::DeleteObject(inner);
}

void CFUndef::PaintHandles(plat::Dc& dc)
{
    const int16 count = HandleCountInUse();
    for (int16 n = 1; n <= count; ++n) {
        const plat::Rect r = HandleRectOf(n);
        PaintAndDelete(dc, plat::CreateRectRgn(r.left, r.top, r.right, r.bottom));
    }
}

void CFUndef::DrawHandles(plat::Dc& dc, bool requireShown)
{
    if (!(shown_ || !requireShown) || cellMode_ || !place_.handlesShown || !place_.selectable ||
        CountGroupIds() > 0)
        return;
    CRop2Saver rop(DrawingDc());
    SetViewRop2(plat::R2_NOTXORPEN);
    CBrushSaver brush(dc);
    brush.SetFill(kBlack, dc.GetBkColor(), 0, 1 | 4);
    if (attr_.locked) brush.SetFill(kBlack, dc.GetBkColor(), 0, 0x10);
    PaintHandles(dc);
}

// ---------------------------------------------------------------- drag outline

void CFUndef::FrameOutline(plat::Dc& dc, const FrameGeometry& g)
{
    plat::Rect r;
    GetGeometryRect(g, r);
    const plat::HRgn region = plat::CreateRectRgn(r.left, r.top, r.right, r.bottom);
    if (!region) return;
    dc.FrameRgn(region, dc.CurrentBrush(), 1, 1);
    plat::DeleteObject(region);
}

void CFUndef::DrawDragOutline(plat::Dc& dc)
{
    FrameGeometry g = drag_;
    g.lineStyle = 1;
    int16 numerator = 1, denominator = 1;
    GetZoom(&numerator, &denominator);
    ScaleFrameGeometry(g, numerator, denominator);
    CRop2Saver rop(DrawingDc());
    DrawingDc().SetROP2(plat::R2_NOTXORPEN);
    CBrushSaver brush(dc);
    brush.SetFill(kBlack, kWhite, 0, 1 | 4);
    FrameOutline(dc, g);
}
