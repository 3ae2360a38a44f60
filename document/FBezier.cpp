/*
 * Holds a Bezier curve in a memory handle and keeps the frame's box fitted to the curve and its
 * line width. A resize passes through the base, UpdateCurveGeometry scales the curve by the ratio
 * to the undo geometry, and MeasureCurve then gives the fitted size and sets curveOffset_, which
 * brings the curve to the box's top-left. The flags firstUpdate_ and skipRescale_ hold back that
 * scaling when there is no earlier size or when the box was derived from the curve. Drawing and
 * wrapping work on placed copies that are freed after use.
 */
#include "document/FBezier.h"

#include "document/BezierCurve.h"
#include "document/FramePaths.h"
#include "platform/ByteCodec.h"
#include "platform/Region.h"
#include "support/LineRender.h"
#include "support/RectUtils.h"

#include <algorithm>
#include <utility>

namespace {


} // namespace

CFBezier::CFBezier()
{
    attr_.geometry.lineWidth = 1;
    attr_.geometry.lineStyle = 1;
    attr_.geometry.sides = kSidesAll;
}

CFBezier::~CFBezier()
{
    DisposeHandle(&curve_);
    DisposeHandle(&undoCurve_);
}

void CFBezier::SetCurve(MemoryHandle curve)
{
    // The frame takes ownership of the handle. Without this test, setting the handle it already
    // holds would free the block and then keep it.
    if (curve == curve_) return;
    DisposeHandle(&curve_);
    curve_ = curve;
}

// ---------------------------------------------------------------- fitting and scaling

bool CFBezier::MeasureCurve(int32 lineWidth, plat::Rect* out)
{
    // On failure neither out nor curveOffset_ is touched, so callers must test the result before
    // they use the rectangle.
    if (CurveSegmentCount(curve_) == 0 || !ViewOf(doc_)) return false;
    plat::Rect b;
    GetCurveBounds(curve_, b);
    InsetRect(b, -1, -1);
    if (lineWidth != 0) {
        // A copy that cannot be made measures the curve without its width.
        MemoryHandle moved = CopyCurve(curve_);
        if (moved) {
            OffsetCurveSideways(moved, lineWidth);
            plat::Rect c;
            GetCurveBounds(moved, c);
            InsetRect(c, -1, -1);
            // The line lies between the curve and its sideways copy, so the box has to hold both.
            UnionRects(b, c, b);
            DisposeHandle(&moved);
        }
    }
    b.right += 1;
    b.bottom += 1;
    // The offset moves the measured corner to (0, 0): bounds of (20, 30, 121, 81) give an offset
    // of (-20, -30) and a rectangle of (0, 0, 101, 51).
    curveOffset_ = {-b.left, -b.top};
    *out = {0, 0, b.right - b.left, b.bottom - b.top};
    return true;
}

void CFBezier::FitBoundsToCurve()
{
    plat::Rect m;
    if (!MeasureCurve(attr_.geometry.lineWidth, &m)) return;
    FrameGeometry g = attr_.geometry;
    g.width = plat::ClampToInt16(m.right);
    g.height = plat::ClampToInt16(m.bottom);
    // The new size comes from the curve, so the UpdateCurveGeometry call below must not scale the
    // curve by it.
    skipRescale_ = 1;
    CFUndef::SetGeometry(g);
    UpdateCurveGeometry();
    MarkChanged(false, false);
}

void CFBezier::UpdateCurveGeometry()
{
    if (firstUpdate_) {
        // The first update has no earlier size to compare with, so it only records the present
        // attributes as the base for the next ratio.
        undo_ = attr_;
        firstUpdate_ = 0;
        return;
    }
    if (skipRescale_) {
        // The flag holds for one call only, so the next resize scales again.
        skipRescale_ = 0;
        return;
    }
    // The ratio of the new size to the size before the change under way; an axis that had no
    // size keeps its scale.
    const FrameGeometry& now = attr_.geometry;
    const FrameGeometry& before = undo_.geometry;
    // Widening from 100 to 150 gives 1.5. The ratio relies on undo_ holding the geometry from
    // before the resize.
    const double sx = before.width != 0 ? double(now.width) / before.width : 1.0;
    const double sy = before.height != 0 ? double(now.height) / before.height : 1.0;
    ScaleCurveXY(curve_, sx, sy);
}

void CFBezier::SetGeometry(const FrameGeometry& g)
{
    CFUndef::SetGeometry(g);
    UpdateCurveGeometry();
    plat::Rect m;
    if (!MeasureCurve(attr_.geometry.lineWidth, &m)) return;
    FrameGeometry fitted = attr_.geometry;
    fitted.width = plat::ClampToInt16(m.right);
    fitted.height = plat::ClampToInt16(m.bottom);
    // Line width, margins and rounding can make the scaled curve's box differ from the size asked
    // for, so the fitted size is stored in a second step. It goes straight to the base, which
    // leaves the curve unscaled this time.
    CFUndef::SetGeometry(fitted);
}

void CFBezier::SetCorners(const FrameQuad& q)
{
    FrameGeometry g = attr_.geometry;
    QuadToGeometry(q, g);
    SetGeometry(g);
}

void CFBezier::SetBounds(plat::Rect r)
{
    // The fitted box below is built from r.left and r.top, so these must be the smaller
    // coordinates: a drag from (90, 70) to (10, 20) is anchored at (10, 20).
    OrderRect(&r);
    CFUndef::SetBounds(r);
    UpdateCurveGeometry();
    plat::Rect m;
    if (!MeasureCurve(attr_.geometry.lineWidth, &m)) return;
    CFUndef::SetBounds({r.left, r.top, r.left + m.right, r.top + m.bottom});
}

void CFBezier::SetLineWidth(int16 width)
{
    BeginChange();
    attr_.geometry.lineWidth = width;
    plat::Rect m;
    if (MeasureCurve(width, &m)) {
        attr_.geometry.width = plat::ClampToInt16(m.right);
        attr_.geometry.height = plat::ClampToInt16(m.bottom);
    }
    // The box changed only because the line did. Scaling here would stretch the curve by the
    // growth of its line.
    skipRescale_ = 1;
    CFUndef::SetGeometry(attr_.geometry);
    UpdateCurveGeometry();
}

// ---------------------------------------------------------------- change tracking and copying

void CFBezier::MarkChanged(bool begin, bool keepOutline)
{
    if (begin && !IsChanging()) {
        // The earlier undo curve is freed before it is replaced. A begin inside a running change
        // skips this, so the copy stays the curve from before the first edit.
        DisposeHandle(&undoCurve_);
        undoCurve_ = CopyCurve(curve_);
    }
    CFUndef::MarkChanged(begin, keepOutline);
}

void CFBezier::SwapWithUndoCopy()
{
    // The handles trade places without copying, so each block keeps one owner and a second swap
    // brings the first curve back.
    std::swap(curve_, undoCurve_);
    // The offset belongs to the curve now in place.
    plat::Rect m;
    MeasureCurve(attr_.geometry.lineWidth, &m);
    CFUndef::SwapWithUndoCopy();
}

void CFBezier::CopyInto(CFUndef* target) const
{
    auto* other = dynamic_cast<CFBezier*>(target);
    if (other && other != this) {
        // The target gets its own copy of the block, because each frame frees its curve in its
        // destructor.
        other->SetCurve(CopyCurve(curve_));
        other->curveOffset_ = curveOffset_;
        // With the flags cleared, the copy's next resize scales its curve instead of passing as a
        // first update.
        other->firstUpdate_ = 0;
        other->skipRescale_ = 0;
    }
    CFUndef::CopyInto(target);
}

// ---------------------------------------------------------------- the stored record

int32 CFBezier::RecordSize() const
{
    // The 4 bytes are the length that WriteRecord puts before the curve, present even when there
    // is no curve.
    return CFUndef::RecordSize() + 4 + (curve_ ? GetHandleSize(curve_) : 0);
}

int32 CFBezier::WriteRecord(FileHandle file, int32 position)
{
    plat::ByteWriter out;
    EncodeBaseRecord(out);
    const int32 length = curve_ ? GetHandleSize(curve_) : 0;
    out.I32LE(length);
    if (length > 0) out.Bytes(HandleBytes(curve_), size_t(length));
    // A position of -1 writes at the file's current position.
    if (position != -1) {
        const int32 rc = SetFilePos(file, kFromStart, position);
        if (rc != 0) return rc;
    }
    return WriteFileExact(file, out.Buffer().data(), int32(out.Size()));
}

namespace {

// Reads the length and the curve block that follow the base record; null for a length of 0.
int32 ReadCurveBlock(FileHandle file, MemoryHandle* curve)
{
    *curve = nullptr;
    uint8 head[4];
    int32 rc = ReadFileExact(file, head, 4);
    if (rc != 0) return rc;
    const int32 length = int32(plat::LoadU32LE(head));
    if (length == 0) return 0;
    // The length must be a whole curve block within the bytes the file still holds.
    int32 here = 0, total = 0;
    rc = GetFilePos(file, &here);
    if (rc == 0) rc = GetFileLength(file, &total);
    if (rc != 0) return rc;
    // A negative length fails the first test. The second allows only whole segments after the
    // header, so one byte too many is refused before any memory is requested.
    if (length < kCurveHeaderSize || (length - kCurveHeaderSize) % kBezierSegmentSize != 0)
        return plat::kErrInvalidParameter;
    // Comparing with the bytes left keeps a damaged length from causing a huge allocation.
    if (length > total - here) return plat::kErrHandleEof;
    MemoryHandle block = NewHandleClear(length);
    if (!block) return plat::kErrNotEnoughMemory;
    rc = ReadFileExact(file, HandleBytes(block), length);
    // A fitting length does not prove the contents, so the block is checked once more after
    // reading.
    if (rc == 0 && !IsUsableCurveBlock(HandleBytes(block), length)) rc = plat::kErrInvalidParameter;
    if (rc != 0) {
        DisposeHandle(&block);
        return rc;
    }
    *curve = block;
    return 0;
}

} // namespace

int32 CFBezier::ReadRecord(FileHandle file, int32 position, int32 layout)
{
    // The base part is read first; when the curve after it fails, the frame gets back what it
    // held, so that a failed read changes nothing.
    const FrameAttributes attributes = attr_;
    const FramePlacementBlock placement = place_;
    const OutlineTextSettings text = outlineText_;
    auto copyOf = [](MemoryHandle h) -> MemoryHandle {
        return h ? NewHandleFromBytes(HandleBytes(h), size_t(GetHandleSize(h))) : nullptr;
    };
    // The handles need real copies of their blocks, since the base read may replace what the
    // members point to.
    MemoryHandle polygon = copyOf(wrapPolygon_);
    MemoryHandle groups = copyOf(groupIds_);
    int32 rc = CFUndef::ReadRecord(file, position, layout);
    MemoryHandle curve = nullptr;
    if (rc == 0) {
        rc = ReadCurveBlock(file, &curve);
        if (rc != 0) {
            attr_ = attributes;
            place_ = placement;
            outlineText_ = text;
            SetWrapPolygon(polygon);
            // SetWrapPolygon has taken the handle, so it is cleared here to keep the clean-up
            // below from freeing it.
            polygon = nullptr;
            DisposeHandle(&groupIds_);
            std::swap(groupIds_, groups);
        }
    }
    DisposeHandle(&polygon);
    DisposeHandle(&groups);
    if (rc != 0) return rc;
    SetCurve(curve);
    DisposeHandle(&undoCurve_);
    // Reset first, because a record without a curve makes the measuring fail and would leave the
    // old curve's offset in place.
    curveOffset_ = {};
    FitBoundsToCurve();
    // In a new frame the fitting uses up firstUpdate_ and returns before it clears skipRescale_.
    // Clearing both lets the first resize after loading scale the curve.
    firstUpdate_ = 0;
    skipRescale_ = 0;
    return 0;
}

// ---------------------------------------------------------------- placing and drawing

MemoryHandle CFBezier::CreateTextPath()
{
    MemoryHandle placed = CopyCurve(curve_);
    if (!placed) return nullptr;
    // The curve is brought to the box's origin first, turned about (0, 0) and only then moved to
    // the frame, so that it turns about the frame's top-left. The caller owns the result.
    OffsetCurve(placed, curveOffset_.x, curveOffset_.y);
    if (screenGeometry_.angle != 0.0f) RotateCurve(placed, 0.0, 0.0, attr_.geometry.angle);
    OffsetCurve(placed, attr_.geometry.x, attr_.geometry.y);
    return placed;
}

MemoryHandle CFBezier::ScreenCurve(float angle) const
{
    MemoryHandle copy = CopyCurve(curve_);
    if (!copy) return nullptr;
    int16 numerator = 1, denominator = 1;
    GetZoom(&numerator, &denominator);
    plat::Point offset = curveOffset_;
    // The curve and its offset are both scaled before they are combined: at 2 to 1 an offset of
    // (5, -10) becomes (10, -20). The result is still relative to the frame's origin, so callers
    // add the position.
    if (numerator != denominator) {
        ScaleCurve(copy, numerator, denominator);
        DocToScreenPoint(&offset);
    }
    OffsetCurve(copy, offset.x, offset.y);
    if (angle != 0.0f) RotateCurve(copy, 0.0, 0.0, angle);
    return copy;
}

plat::HRgn CFBezier::CreateGeometryRegion(const FrameGeometry& g)
{
    MemoryHandle inner = ScreenCurve(g.angle);
    if (!inner) return {};
    OffsetCurve(inner, g.x, g.y);
    OffsetCurveSideways(inner, g.lineWidth);
    const plat::HRgn region = RegionFromPath(*this, [&](plat::Dc& dc) { DrawCurve(dc, inner); });
    DisposeHandle(&inner);
    return region;
}

void CFBezier::PaintFillRegion(plat::Dc& dc, int16 flag)
{
    (void)flag;
    // CreateGeometryRegion hands over ownership, so the region is deleted after painting.
    const plat::HRgn region = CreateGeometryRegion(screenGeometry_);
    if (!region) return;
    dc.PaintRgn(region);
    plat::DeleteObject(region);
}

void CFBezier::FrameBorderRegion(plat::Dc& dc, int32 width)
{
    MemoryHandle copy = ScreenCurve(screenGeometry_.angle);
    if (!copy) return;
    const FrameGeometry& g = screenGeometry_;
    DrawStyledCurve(dc, copy, g.x, g.y, width, g.lineStyle);
    DisposeHandle(&copy);
}

void CFBezier::FrameOutline(plat::Dc& dc, const FrameGeometry& g)
{
    // The outline is the frame's box, not the curve, drawn with a line width of 1 on a copy
    // because g is const.
    FrameGeometry thin = g;
    thin.lineWidth = 1;
    DrawRectBorder(dc, thin);
}

bool CFBezier::AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity)
{
    (void)dc;
    // Returns before anything is appended unless more than 80 places remain in the outline.
    if (WrapOutlineCount(outline) + 80 >= capacity) return false;
    const int32 standoff = place_.runaroundStandoff;
    MemoryHandle outer = CreateTextPath();
    MemoryHandle inner = CopyCurve(outer);
    bool ok = outer && inner;
    if (ok) {
        // The standoff is added beyond both edges of the line: with a line width of 2 and a
        // standoff of 6 the sides are shifted by -6 and 8, which makes a band 14 wide.
        OffsetCurveSideways(inner, -standoff);
        OffsetCurveSideways(outer, int32(attr_.geometry.lineWidth) + standoff);
        // Along the inner side, back along the outer side, and closed at the start.
        std::vector<plat::Point> points;
        const std::vector<BezierSegment> near = CurveSegments(inner);
        for (const BezierSegment& s : near) {
            points.push_back(TruncatedCurvePoint(s.p[0]));
            FlattenBezierSegment(s, points);
        }
        const std::vector<BezierSegment> far = CurveSegments(outer);
        // Both the order of the segments and each segment are reversed, so the far side runs from
        // the curve's end back to its start and the outline does not cross itself at the ends.
        for (auto s = far.rbegin(); s != far.rend(); ++s) {
            const BezierSegment r = ReversedSegment(*s);
            points.push_back(TruncatedCurvePoint(r.p[0]));
            FlattenBezierSegment(r, points);
        }
        if (!near.empty()) points.push_back(TruncatedCurvePoint(near.front().p[0]));
        ok = AppendSampledEdges(outline, capacity, points, kCurveWrapEdges);
    }
    DisposeHandle(&inner);
    DisposeHandle(&outer);
    return ok;
}
