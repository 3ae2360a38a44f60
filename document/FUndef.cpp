// The base frame: construction, change tracking and undo, the screen state, the setters, moves
// and rotations, the group-id list and copying.
#include "document/FUndef.h"

#include "document/LabelDocWindows.h"

#include "document/LabelOfFrames.h"
#include "document/LabelViewLink.h"
#include "platform/Dc.h"
#include "support/RectUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// The outline region is made once and belongs to the frame until the destructor deletes it;
// rebuilding the outline does not depend on a new frame.
CFUndef::CFUndef() : outline_(NewRegion()) {}

CFUndef::~CFUndef()
{
    DeleteGdiObject(outline_);
    // Both handles are owned by the frame, so a block passed to SetWrapPolygon must not be freed
    // by its giver as well.
    DisposeHandle(&groupIds_);
    DisposeHandle(&wrapPolygon_);
}

// The sum is taken in 64 bits and clamped, so 2147483600 + 100 gives 2147483647 instead of
// wrapping to a negative coordinate.
int32 CFUndef::AddClamped(int32 a, int32 b) { return plat::ClampToInt32(int64(a) + b); }

const FrameGeometry& CFUndef::GeometryOf(int16 which) const
{
    // Selector 1 is the undo copy and 2 the drag copy; any other value, not just 0, means the live
    // geometry.
    if (which == 1) return undo_.geometry;
    if (which == 2) return drag_;
    return attr_.geometry;
}

// ---------------------------------------------------------------- geometry

void CFUndef::SetGeometry(const FrameGeometry& g)
{
    // The change has to begin before the geometry is overwritten, or the undo copy would already
    // hold the new values.
    BeginChange();
    attr_.geometry = g;
    Recompute(true);
}

void CFUndef::SetCorners(const FrameQuad& q)
{
    BeginChange();
    QuadToGeometry(q, attr_.geometry);
    Recompute(true);
}

void CFUndef::SetBounds(plat::Rect r)
{
    OrderRect(&r);
    BeginChange();
    GeometryFromRect(r, attr_.geometry);
    Recompute(true);
}

void CFUndef::GeometryToRect(const FrameGeometry& g, plat::Rect* r) const { GetGeometryBounds(g, *r); }

void CFUndef::GetCorners(FrameQuad* q, bool undoCopy, bool screen) const
{
    GeometryToQuad(undoCopy ? undo_.geometry : attr_.geometry, *q);
    q->angle = attr_.geometry.angle;
    if (screen) DocToScreenCorners(q);
}

void CFUndef::GetBounds(plat::Rect* r, int16 which, bool screen) const
{
    GeometryToRect(GeometryOf(which), r);
    if (screen) DocToScreenRect(r);
}

bool CFUndef::InvalidateGeometry()
{
    // Only the flag drops here; the cached screen values stay as they are until Recompute derives
    // them again and sets it.
    screenValid_ = 0;
    return true;
}

// ---------------------------------------------------------------- zoom and conversions

void CFUndef::GetZoom(int16* numerator, int16* denominator) const
{
    *numerator = *denominator = 1;
    int16 level = 0;
    // A frame without a document keeps the 1:1 zoom set above. The level is required by the call
    // but not passed on.
    if (doc_) doc_->GetZoom(numerator, denominator, &level);
}

// Without a document the value passes through unchanged, and the other conversions here follow the
// same rule.
int32 CFUndef::DocToScreenValue(int32 v) const { return doc_ ? doc_->DocToScreenValue(v) : v; }

double CFUndef::DocToScreenReal(double v) const { return doc_ ? doc_->DocToScreenReal(v) : v; }

void CFUndef::DocToScreenCorners(FrameQuad* q) const
{
    for (plat::Point& p : q->corner) DocToScreenPoint(&p);
}

void CFUndef::DocToScreenRect(plat::Rect* r) const
{
    if (doc_) doc_->DocToScreenRect(r);
}

void CFUndef::ScreenToDocCorners(FrameQuad* q) const
{
    for (plat::Point& p : q->corner) ScreenToDocPoint(&p);
}

void CFUndef::ScreenToDocRect(plat::Rect* r) const
{
    if (doc_) doc_->ScreenToDocRect(r);
}

void CFUndef::DocToScreenPoint(plat::Point* p) const
{
    if (doc_) doc_->DocToScreenPoint(p);
}

void CFUndef::ScreenToDocPoint(plat::Point* p) const
{
    if (doc_) doc_->ScreenToDocPoint(p);
}

// ---------------------------------------------------------------- change tracking

std::function<void(LabelOfFrames* doc)>& FrameSettingsEditor()
{
    // A function-local static exists from the first call on, so the editor can be installed during
    // start-up in any order. Callers install it by assigning through the returned reference.
    static std::function<void(LabelOfFrames*)> editor;
    return editor;
}

void CFUndef::OpenSettingsDialog()
{
    if (FrameSettingsEditor()) FrameSettingsEditor()(doc_);
}

void CFUndef::MarkChanged(bool begin, bool keepOutline)
{
    if (begin) {
        // Only the first begin takes the undo copy; later ones return until the change is closed.
        // A frame at x = 100 moved by 5 twice within one change still has x = 100 in its undo
        // copy.
        if (changing_) return;
        redrawState_ = 2;
        outlineValid_ = keepOutline ? 1 : 0;
        changing_ = 1;
        undo_ = attr_;
        // Of the placement block only these four values can be undone. Page, z-order and the other
        // placement fields are outside the undo copy, and SwapWithUndoCopy must exchange the same
        // four.
        undoPlace_ = {place_.textInset, place_.runaroundStandoff, place_.runaroundMode, place_.runaroundOff};
        dirty_ = 1;
        screenValid_ = 1;
        return;
    }
    // Closing a change asks for a redraw only if one was open; a stray close has no effect.
    if (changing_) {
        redrawState_ = 2;
        outlineValid_ = keepOutline ? 1 : 0;
    }
    changing_ = 0;
}

void CFUndef::SwapWithUndoCopy()
{
    // Exchanging instead of copying leaves the replaced state in the undo copy, so a second call
    // brings it back: undo and redo are the same operation.
    std::swap(attr_, undo_);
    std::swap(place_.textInset, undoPlace_.textInset);
    std::swap(place_.runaroundStandoff, undoPlace_.runaroundStandoff);
    std::swap(place_.runaroundMode, undoPlace_.runaroundMode);
    std::swap(place_.runaroundOff, undoPlace_.runaroundOff);
    redrawState_ = 2;
    // The change counts as open after the swap, so a following MarkChanged(true) returns early and
    // cannot overwrite the copy that redo needs.
    changing_ = 1;
    dirty_ = 1;
    screenValid_ = 1;
    Recompute(true);
    Invalidate();
}

void CFUndef::Recompute(bool rebuildOutline)
{
    int16 numerator = 1, denominator = 1;
    GetZoom(&numerator, &denominator);
    // The zoom is applied to a copy, so scaling losses never reach the document geometry. The
    // steps build on each other: scaled geometry, then its corners, then their bounds.
    screenGeometry_ = attr_.geometry;
    ScaleFrameGeometry(screenGeometry_, numerator, denominator);
    GeometryToQuad(screenGeometry_, screenCorners_);
    GetQuadBounds(screenCorners_, screenBounds_);
    screenValid_ = 1;
    if (rebuildOutline) {
        // The outline is marked stale before it is asked for, so that the request does not settle
        // for the old region. It must follow the steps above, which refresh the screen values.
        outlineValid_ = 0;
        GetOutlineRegion(plat::HRgn{});
    }
}

void CFUndef::SaveDragCopy(bool begin)
{
    // The drag copy is what MoveBy and Rotate change with selector 2, leaving the live geometry
    // alone until RestoreDragCopy takes it over.
    drag_ = attr_.geometry;
    if (begin)
        MarkChanged(true, true);
    else
        drag_.sides = kSidesAll;
}

void CFUndef::RestoreDragCopy(bool keepOutline)
{
    MarkChanged(true, keepOutline);
    // The live border sides are kept across the assignment because SaveDragCopy may have set the
    // drag copy to all sides.
    const uint8 sides = attr_.geometry.sides;
    attr_.geometry = drag_;
    attr_.geometry.sides = sides;
    Recompute(!keepOutline);
}

// ---------------------------------------------------------------- setters

void CFUndef::ShowHandles(bool shown)
{
    // A frame that is not selectable ignores the call in both directions, so its flag is not
    // cleared here either.
    if (place_.selectable) place_.handlesShown = shown ? 1 : 0;
}

void CFUndef::SetShowData(bool show)
{
    place_.showRecordData = show ? 1 : 0;
    BeginChange();
    Invalidate();
    Recompute(false);
}

void CFUndef::SetAsBarcode(bool asBarcode)
{
    BeginChange();
    place_.shownAsBarcode = asBarcode ? 1 : 0;
    Recompute(false);
}

void CFUndef::SetFieldId(int16 field)
{
    BeginChange();
    attr_.fieldNumber = field;
    Recompute(false);
}

void CFUndef::SetColor(int16 index, int16 kind)
{
    BeginChange();
    // The colour is stored as one byte, so only the low eight bits of the index count.
    const uint8 v = uint8(index);
    switch (kind) {
    case 1: attr_.fillColor = v; break;
    case 2: attr_.backgroundColor = v; break;
    case 3: attr_.textColor = v; break;
    // Any kind other than 1, 2 or 3 sets the line colour; SetShade and SetPattern use the line as
    // their fallback too.
    default: attr_.lineColor = v; break;
    }
}

void CFUndef::SetShade(int16 percent, int16 kind)
{
    BeginChange();
    switch (kind) {
    case 1: attr_.fillShade = uint8(percent); break;
    // The text shade is stored at full width, while the fill and line shades are narrowed to a
    // byte.
    case 3: attr_.textShade = percent; break;
    default: attr_.lineShade = uint8(percent); break;
    }
}

void CFUndef::SetPattern(int16 pattern, int16 kind)
{
    BeginChange();
    const uint8 v = uint8(pattern);
    switch (kind) {
    case 1: attr_.fillPattern = v; break;
    case 3: attr_.textPattern = v; break;
    default: attr_.linePattern = v; break;
    }
}

void CFUndef::SetLineStyle(int16 style)
{
    BeginChange();
    attr_.geometry.lineStyle = style;
    Recompute(true);
}

void CFUndef::SetLineWidth(int16 width)
{
    BeginChange();
    attr_.geometry.lineWidth = width;
    Recompute(true);
}

void CFUndef::SetGeometryValue(int16 index, int16 value)
{
    BeginChange();
    FrameGeometry& g = attr_.geometry;
    switch (index) {
    case 0: g.x = value; break;
    case 1: g.y = value; break;
    case 2: g.width = value; break;
    case 3: g.height = value; break;
    // The remainder keeps its sign: 725 becomes 5 and -450 becomes -90. A frame that cannot be
    // rotated is forced to angle 0 whatever is asked.
    case 4: g.angle = IsRotatable() ? float(value % 360) : 0.0f; break;
    default: break;
    }
    Recompute(true);
}

void CFUndef::SetFont(int16 fontId)
{
    BeginChange();
    attr_.fontId = fontId;
    // The font is held twice, in the attributes and in the outline text, and both must change
    // together; size and style below follow the same rule.
    outlineText_.fontId = fontId;
    Recompute(true);
}

void CFUndef::SetFontSize(int16 size)
{
    BeginChange();
    attr_.fontSize = size;
    outlineText_.fontSize = size;
    Recompute(true);
}

void CFUndef::SetFontStyle(int16 style)
{
    BeginChange();
    attr_.fontStyle = style;
    outlineText_.fontStyle = style;
    Recompute(true);
}

void CFUndef::SetFitMode(int16 mode)
{
    // The change begins first so that undo brings the old mode back.
    BeginChange();
    attr_.fitMode = mode;
}

uint8 CFUndef::SetUnits(uint8 unit)
{
    const uint8 old = attr_.unitByte;
    // The unit occupies the low four bits and the high four are preserved. With 0x31 stored, unit
    // 2 gives 0x32 and the result is 3, the bits that differ; 0 means the unit was already set.
    attr_.unitByte = uint8((old & 0xF0) | (unit & 0x0F));
    return uint8((old ^ attr_.unitByte) & 0x0F);
}

void CFUndef::SetAlignLinks(int16 horizontalId, int16 verticalId, int16 horizontalMode,
                            int16 verticalMode)
{
    // Alignment links and a fit mode exclude each other here, so the fit mode is cleared even when
    // both link modes are 0.
    attr_.fitMode = 0;
    attr_.horizontalLinkMode = horizontalMode;
    attr_.verticalLinkMode = verticalMode;
    // One active mode is enough to store both ids; with both modes 0 the ids are cleared, so no
    // link to another frame lingers.
    const bool linked = horizontalMode != 0 || verticalMode != 0;
    attr_.horizontalLink = linked ? horizontalId : 0;
    attr_.verticalLink = linked ? verticalId : 0;
}

void CFUndef::GetAlignLinks(int16* horizontalId, int16* verticalId, int16* horizontalMode,
                            int16* verticalMode) const
{
    *horizontalId = attr_.horizontalLink;
    *verticalId = attr_.verticalLink;
    *horizontalMode = attr_.horizontalLinkMode;
    *verticalMode = attr_.verticalLinkMode;
}

int32 CFUndef::SetViewRop2(int16 rop)
{
    // During XOR drawing the requested operation is overridden, since drawing the same shape twice
    // with R2_NOTXORPEN restores the screen.
    return DrawingDc().SetROP2(xorDrawing_ ? int32(plat::R2_NOTXORPEN) : int32(rop));
}

CUndefTask* CFUndef::NewResizeTask(CUndefTool* tool, int16 handle)
{
    if (attr_.locked) return nullptr;
    // The task maker is an installed hook; without it the result is null, the same answer a locked
    // frame gives, so callers must accept null.
    return DocWindows().newResizeTask ? DocWindows().newResizeTask(tool, *this, handle, FrameResize::Box) : nullptr;
}

MemoryHandle CFUndef::GetClipboardText(uint32* type) const
{
    static constexpr char kText[] = "Labels Data";
    *type = kFrameClipboardTextType;
    // The terminating zero is left out, so the block holds 11 bytes.
    return NewHandleFromBytes(kText, sizeof kText - 1);
}

// ---------------------------------------------------------------- moves and rotation

void CFUndef::MoveBy(plat::Point offset, int16 which, bool ignoreLock)
{
    // The lock is only looked past, never cleared, so an undo copy taken here keeps it.
    if (attr_.locked && !ignoreLock) return;
    // Moving the live geometry opens a change and refreshes the screen values; moving the drag
    // copy does neither. Selector 1 moves nothing, which keeps the undo copy intact.
    if (which == 0) {
        MarkChanged(true, true);
        attr_.geometry.x = AddClamped(attr_.geometry.x, offset.x);
        attr_.geometry.y = AddClamped(attr_.geometry.y, offset.y);
        Recompute(false);
    } else if (which == 2) {
        drag_.x = AddClamped(drag_.x, offset.x);
        drag_.y = AddClamped(drag_.y, offset.y);
    }
}

void CFUndef::LimitMoveOffset(plat::Point* offset, const plat::Rect& limit, int16 which,
                              bool ignoreLock) const
{
    plat::Rect bounds;
    GetBounds(&bounds, which, false);
    LimitOffsetToRect(*offset, bounds, limit);
    // This is the lock test of MoveBy, so the offset handed back is the one the frame would really
    // take.
    if (attr_.locked && !ignoreLock) *offset = {0, 0};
}

void CFUndef::Rotate(double angle, plat::Point centre, int16 which)
{
    if (attr_.locked || !IsRotatable()) return;
    if (which == 0) {
        MarkChanged(true, true);
        RotateFrameGeometry(attr_.geometry, angle, centre);
        Recompute(false);
    } else if (which == 2) {
        RotateFrameGeometry(drag_, angle, centre);
    }
}

void CFUndef::FindFittingRotation(double* angle, plat::Point centre, const plat::Rect& limit,
                                  int16 which) const
{
    if (attr_.locked || !IsRotatable()) {
        *angle = 0.0;
        return;
    }
    // An infinite or NaN request counts as 0, which ends the search at its first step.
    const double requested = std::isfinite(*angle) ? *angle : 0.0;
    // The search works in whole degrees with the fraction cut off, so a request of 30.7 first
    // tries 30.
    int16 n = int16(plat::TruncToInt32(requested));
    const FrameGeometry g = which == 2 ? drag_ : attr_.geometry;
    // For a frame at angle 0 the step leads back towards no rotation: a request of 30 tries 30,
    // 29, 28 and so on, and one of -30 tries -30, -29, -28.
    const int16 step = double(g.angle) < requested ? -1 : 1;
    // At most one turn through every 16-bit value: n reaches 0 on the way.
    for (;;) {
        *angle = n;
        // Angle 0 is accepted without testing the limit, so a frame that already lies outside it
        // still gets an answer.
        if (n == 0) return;
        // Each try turns a fresh copy of the starting geometry, so rounding from rejected angles
        // does not add up.
        FrameGeometry turned = g;
        RotateFrameGeometry(turned, n, centre);
        plat::Rect bounds;
        GetGeometryBounds(turned, bounds);
        if (IsRectInside(bounds, limit)) return;
        n = int16(n + step);
    }
}

int16 CFUndef::SetCellMode(bool enter, int16 value, int32 dx, int32 dy)
{
    cellMode_ = enter ? 1 : 0;
    cellModeValue_ = value;
    // Entering subtracts the offset and leaving adds it, so both calls need the same dx and dy: x
    // = 100 with dx = 30 becomes 70 and then 100 again. No change is begun, so the undo copy is
    // untouched.
    const int32 sign = enter ? -1 : 1;
    attr_.geometry.x = plat::ClampToInt32(int64(attr_.geometry.x) + sign * int64(dx));
    attr_.geometry.y = plat::ClampToInt32(int64(attr_.geometry.y) + sign * int64(dy));
    Recompute(false);
    return 0;
}

void CFUndef::ShiftBy(plat::Point offset, bool add, bool remember)
{
    FrameGeometry& g = attr_.geometry;
    if (remember && add) {
        // A remembered offset is taken out before the new one is added, so offsets replace each
        // other instead of piling up. With x = 150, a remembered 100 and a new offset of 300, x
        // becomes 50 and then 350.
        if (place_.pageOffsetX != 0 || place_.pageOffsetY != 0) {
            g.x = plat::ClampToInt32(int64(g.x) - place_.pageOffsetX);
            g.y = plat::ClampToInt32(int64(g.y) - place_.pageOffsetY);
        }
        place_.pageOffsetX = offset.x;
        place_.pageOffsetY = offset.y;
    } else if (remember) {
        // Removing with remember set forgets the stored offset, so the next remembered add starts
        // without a correction.
        place_.pageOffsetX = place_.pageOffsetY = 0;
    }
    const int64 sign = add ? 1 : -1;
    // Only the document geometry moves here; the screen values stay as they were until the next
    // Recompute.
    g.x = plat::ClampToInt32(int64(g.x) + sign * offset.x);
    g.y = plat::ClampToInt32(int64(g.y) + sign * offset.y);
}

// ---------------------------------------------------------------- placement

void CFUndef::SetZIndex(int16 z, int16 which)
{
    int16& field = which == 0 ? place_.pageZIndex : place_.overallZIndex;
    // The frame becomes dirty only when the value really differs, so renumbering to the same order
    // leaves it unmarked.
    if (field != z) dirty_ = 1;
    field = z;
}

void CFUndef::SetPagePlacement(int32 pageId, uint8 location)
{
    if (place_.pageId != pageId || place_.location != location) dirty_ = 1;
    place_.pageId = pageId;
    place_.location = location;
}

void CFUndef::SetWrapPolygon(MemoryHandle polygon)
{
    // The frame takes over the handle and frees the old one. Without this test, passing the
    // current handle would free it and then keep it. Null simply removes the polygon.
    if (polygon == wrapPolygon_) return;
    DisposeHandle(&wrapPolygon_);
    wrapPolygon_ = polygon;
}

int32 CFUndef::WrapPolygonPointCount() const
{
    const int32 size = wrapPolygon_ ? GetHandleSize(wrapPolygon_) : 0;
    // The block is a 4-byte header, whose first two bytes hold the count, followed by 8 bytes per
    // point. A block shorter than the header has no points.
    if (size < 4) return 0;
    const int32 stored = plat::LoadU16LE(HandleBytes(wrapPolygon_));
    // The stored count is limited to what the block can hold: 44 bytes have room for (44 - 4) / 8
    // = 5 points, so a stored 9 yields 5.
    return std::min(stored, (size - 4) / 8);
}

// ---------------------------------------------------------------- group ids

void CFUndef::PushGroupId(int32 id)
{
    // Zero cannot be a group id, because GetGroupId returns it for an empty list and
    // ReplaceGroupId takes it to mean removal.
    if (id == 0) return;
    uint8 bytes[4];
    plat::StoreU32LE(bytes, uint32(id));
    if (!groupIds_) {
        MemoryHandle list = NewHandleFromBytes(bytes, 4);
        if (!list) return;
        groupIds_ = list;
    } else {
        // Whole ids only: a stored list with a partial id loses the partial bytes first.
        const int32 whole = WholeGroupIds() * 4;
        // A list of 10 bytes has two whole ids, so it is resized to 12 and the new id goes to
        // offset 8. A failed resize returns before the frame is marked dirty.
        if (SetHandleSize(groupIds_, whole + 4) != kMemErrNone) return;
        // The address is fetched after the resize because growing a block can move it.
        std::memcpy(HandleBytes(groupIds_) + whole, bytes, 4);
    }
    dirty_ = 1;
}

int32 CFUndef::WholeGroupIds() const { return GetHandleSize(groupIds_) / 4; }

// The count is limited before it is narrowed, so a very long list cannot turn into a negative
// number.
int16 CFUndef::CountGroupIds() const { return int16(std::min<int32>(WholeGroupIds(), 32767)); }

int32 CFUndef::GetGroupId(int16 index) const
{
    const int32 count = WholeGroupIds();
    if (count == 0) return 0;
    // An index out of range, negative ones included, selects the last id, which is the one pushed
    // most recently: for 7, 9, 12 an index of -1 gives 12.
    const int32 at = index < 0 || index >= count ? count - 1 : index;
    return int32(plat::LoadU32LE(HandleBytes(groupIds_) + 4 * size_t(at)));
}

void CFUndef::PopGroupId()
{
    if (!groupIds_) return;
    const int32 count = WholeGroupIds();
    // Removing the last id frees the handle, so an emptied list is a null handle and PushGroupId
    // starts a new one.
    if (count <= 1)
        DisposeHandle(&groupIds_);
    else
        SetHandleSize(groupIds_, (count - 1) * 4);
    dirty_ = 1;
}

bool CFUndef::ReplaceGroupId(int32 oldId, int32 newId)
{
    if (!groupIds_) return false;
    dirty_ = 1;
    const int32 count = WholeGroupIds();
    uint8* ids = HandleBytes(groupIds_);
    for (int32 i = 0; i < count; ++i) {
        if (int32(plat::LoadU32LE(ids + 4 * i)) != oldId) continue;
        if (newId != 0) {
            plat::StoreU32LE(ids + 4 * i, uint32(newId));
        } else if (count == 1) {
            DisposeHandle(&groupIds_);
        } else {
            // The ids behind the match close the gap before the block shrinks: removing 9 from 7,
            // 9, 12 moves one id down and cuts the size from 12 to 8 bytes. The ranges can
            // overlap, hence memmove.
            std::memmove(ids + 4 * size_t(i), ids + 4 * size_t(i + 1), 4 * size_t(count - 1 - i));
            SetHandleSize(groupIds_, (count - 1) * 4);
        }
        // Only the first match is handled. Returning at once also matters because the block may
        // just have been freed or resized, leaving ids and count out of date.
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- copying

void CFUndef::CopyInto(CFUndef* target) const
{
    // Copying onto itself must stop here, since the group list below is freed in the target before
    // it is read from the source.
    if (!target || target == this) return;
    target->attr_ = attr_;
    // Placement is copied field by field so that the target keeps its own page, z-order and frame
    // id.
    FramePlacementBlock& p = target->place_;
    p.runaroundMode = place_.runaroundMode;
    p.runaroundOff = place_.runaroundOff;
    p.rotatable = place_.rotatable;
    p.runaroundStandoff = place_.runaroundStandoff;
    p.textInset = place_.textInset;
    p.showRecordData = place_.showRecordData;
    p.shownAsBarcode = place_.shownAsBarcode;
    target->outlineText_ = outlineText_;
    if (groupIds_) {
        // A copy that cannot be made leaves the target without a list.
        DisposeHandle(&target->groupIds_);
        target->groupIds_ = NewHandleFromBytes(HandleBytes(groupIds_), size_t(GetHandleSize(groupIds_)));
    }
    target->Recompute(true);
    target->BeginChange();
    target->Invalidate();
}
