// The object information and attribute dialog commands as plain functions: filling each
// dialog's value record from the selection and turning what the dialog hands back into the
// changes of one frame, plus the dispatch and editor rules. See ObjectInfoCommands.h.
#include "app/ObjectInfoCommands.h"

#include "document/ToolRecords.h"
#include "document/FPict.h"
#include "document/FQuickAddress.h"
#include "support/FrameGeometry.h"

#include <algorithm>
#include <cstdint>

namespace {

// True when at least one of the bits in bit is set, so a caller can pass several joined together,
// as PictureInfoChanges and LineInfoChanges do.
constexpr bool Has(uint32 mask, uint32 bit) { return (mask & bit) != 0; }

// A whole number of points held within 16 bits (the frames keep sizes, insets, indents and
// angles so; the dialogs already keep their numbers inside).
int16 ToInt16(double v) { return plat::ClampToInt16(plat::TruncToInt32(v)); }
int16 ToInt16(int32 v) { return plat::ClampToInt16(v); }

// A place written back: the ruler origin plus the record's value, truncated toward zero, in
// 32 bits.
int32 FromOrigin(int32 origin, double value) { return plat::TruncToInt32(double(origin) + value); }

uint8 Flag(int32 v) { return v != 0 ? 1 : 0; }
// The unit sits in the low four bits of unitByte; AddFlags cuts the unit to the same four bits on
// the way back.
uint8 UnitOf(const FrameAttributes& a) { return uint8(a.unitByte & 0x0F); }

// The flag bits and the unit, which every position-and-size dialog applies.
void AddFlags(FrameChanges& c, uint32 mask, int32 printable, int32 locked, int32 visible, int32 unit)
{
    // An empty field tells ApplyFrameChanges to keep the frame's own value, so a bit missing from
    // the mask must leave its field unset, not set it to 0.
    if (Has(mask, kAttrPrintable)) c.printable = Flag(printable);
    if (Has(mask, kAttrLocked)) c.locked = Flag(locked);
    if (Has(mask, kAttrVisible)) c.visible = Flag(visible);
    if (Has(mask, kAttrUnit)) c.unit = uint8(unit & 0x0F);
}

// The geometry bits the dialog allows, in the order x, y, height, width, angle.
struct GeometryValues {
    double across = 0;
    double down = 0;
    double height = 0;
    double width = 0;
    double angle = 0;
};
std::vector<GeometryChange> GeometryOf(uint32 mask, uint32 allowed, const GeometryValues& v, plat::Point origin)
{
    // A value whose bit is not in both mask and allowed is not used, so callers may pass 0 for it.
    // Places are made absolute: with the origin at 100, an across value of 25.7 gives 125.
    std::vector<GeometryChange> out;
    const uint32 m = mask & allowed;
    if (Has(m, kAttrOriginAcross)) out.push_back({kGeometryX, FromOrigin(origin.x, v.across)});
    if (Has(m, kAttrOriginDown)) out.push_back({kGeometryY, FromOrigin(origin.y, v.down)});
    if (Has(m, kAttrHeight)) out.push_back({kGeometryHeight, ToInt16(v.height)});
    if (Has(m, kAttrWidth)) out.push_back({kGeometryWidth, ToInt16(v.width)});
    if (Has(m, kAttrBoxAngle)) out.push_back({kGeometryAngle, ToInt16(v.angle)});
    return out;
}

constexpr uint32 kAllGeometry = kAttrOriginAcross | kAttrOriginDown | kAttrHeight | kAttrWidth | kAttrBoxAngle;

// The fields the position-and-size records share: the place from the ruler origin, the box
// angle, the three flags, the unit and the mask; height and width where the record has them.
template <typename Record>
void FillPlaceAndFlags(Record& r, const SelectionValues& s)
{
    const FrameAttributes& a = s.attributes;
    // The reverse of FromOrigin: a frame at x 150 with the origin at 100 shows 50. The subtraction
    // is done in double, so it cannot overflow 32 bits.
    r.originAcross = double(a.geometry.x) - s.rulerOrigin.x;
    r.originDown = double(a.geometry.y) - s.rulerOrigin.y;
    r.boxAngle = a.geometry.angle;
    // Decided at compile time by the record type: a record without a width skips both lines, and
    // one with a width must have a height too.
    if constexpr (requires { r.width; }) {
        r.height = a.geometry.height;
        r.width = a.geometry.width;
    }
    r.printable = a.printable;
    r.locked = a.locked;
    r.visible = a.visible;
    r.unit = UnitOf(a);
    r.mask = s.mask;
}

bool IsPictureKind(int16 kind)
{
    return kind == kFrameKindPicture || kind == 8 || kind == kFrameKindFieldPicture || kind == kFrameKindFieldMemoPicture;
}

// A range test, so it also takes the kinds numbered between the two. A new kind given such a
// number would have its size reported as fixed by FillObjectInfo.
bool IsBarcodeFamilyKind(int16 kind) { return kind >= kFrameKindBarcode && kind <= kFrameKindField; }

// The seven style flags and their bits.
struct StyleFlag {
    uint8 CharInfoValues::*flag;
    int16 bit;
};
// StyleBitsOf and SetStyleFlags both walk this table, so flags and bits convert the same way in
// both directions: bold and underlined are 0x01 | 0x04 = 0x05. The bits together make 0x7F, the
// mask SetStyleFlags tests for plain; a new entry has to widen that mask as well.
constexpr StyleFlag kStyleFlags[] = {
    {&CharInfoValues::bold, 0x01},     {&CharInfoValues::italic, 0x02},   {&CharInfoValues::underlined, 0x04},
    {&CharInfoValues::outlined, 0x08}, {&CharInfoValues::shadowed, 0x10}, {&CharInfoValues::condensed, 0x20},
    {&CharInfoValues::extended, 0x40},
};

} // namespace

// ---------------------------------------------------------------- applying

void ApplyFrameChanges(CFUndef& f, const FrameChanges& c)
{
    // Done before any field is looked at, so the frame is marked even when the change record is
    // empty.
    f.MarkChanged(true, false);
    // Called while the frame still holds its old attributes, ahead of the setters below.
    if (c.invalidate) f.Invalidate();
    FrameAttributes& a = f.Attributes();
    if (c.printable) a.printable = *c.printable;
    if (c.locked) a.locked = *c.locked;
    if (c.visible) a.visible = *c.visible;
    if (c.unit) f.SetUnits(*c.unit);
    if (c.lineStyle) f.SetLineStyle(*c.lineStyle);
    if (c.lineWidth) f.SetLineWidth(*c.lineWidth);
    // sidesBits says which bits to replace and sides gives their new values; the rest stay. With
    // sides at 0x35, sidesBits 0x0F and new sides 0x02 the result is 0x32.
    if (c.sidesBits) a.geometry.sides = uint8((a.geometry.sides & ~c.sidesBits) | (c.sides & c.sidesBits));
    // The last argument of SetColor, SetShade and SetPattern picks the part of the frame: 0 the
    // line, 1 the fill, 2 the background, 3 the text.
    if (c.lineColor) f.SetColor(*c.lineColor, 0);
    if (c.lineShade) f.SetShade(*c.lineShade, 0);
    if (c.linePattern) f.SetPattern(*c.linePattern, 0);
    if (c.fillColor) f.SetColor(*c.fillColor, 1);
    if (c.fillShade) f.SetShade(*c.fillShade, 1);
    if (c.fillPattern) f.SetPattern(*c.fillPattern, 1);
    if (c.background) f.SetColor(*c.background, 2);
    if (c.font) f.SetFont(*c.font);
    if (c.fontSize) f.SetFontSize(*c.fontSize);
    if (c.textColor) f.SetColor(*c.textColor, 3);
    if (c.textShade) f.SetShade(*c.textShade, 3);
    if (c.fontStyle) f.SetFontStyle(*c.fontStyle);

    FramePlacementBlock& p = f.Placement();
    if (c.textInset) p.textInset = *c.textInset;
    if (c.runaroundOff) p.runaroundOff = *c.runaroundOff;
    if (c.runaroundStandoff) p.runaroundStandoff = *c.runaroundStandoff;
    if (c.runaroundMode) p.runaroundMode = *c.runaroundMode;

    // For a frame that is not a CFPict the picture fields are passed over, so one change record
    // can go to a mixed selection.
    if (auto* pict = dynamic_cast<CFPict*>(&f)) {
        // Switching fit-to-frame is how a picture frame is told to make its pictures again; with
        // no new fit value it is given its own, before the angle is set (fitting clears it).
        if (c.renderPictureAgain && !c.pictureFitToFrame) pict->SetFitToFrame(pict->Block().fitToFrame != 0);
        PictBlock& b = pict->Block();
        if (c.pictureOffsetX) b.offset.x = *c.pictureOffsetX;
        if (c.pictureOffsetY) b.offset.y = *c.pictureOffsetY;
        if (c.pictureAngle) b.angle = *c.pictureAngle;
        if (c.pictureScaleX) b.scaleX = *c.pictureScaleX;
        if (c.pictureScaleY) b.scaleY = *c.pictureScaleY;
        if (c.pictureDisplay) b.drawAtAll = *c.pictureDisplay;
        if (c.picturePrintout) b.drawInCellMode = *c.picturePrintout;
        // SetFitToFrame runs at most once per call: here for a new value, or above when the
        // pictures are to be made again without one.
        if (c.pictureFitToFrame) pict->SetFitToFrame(*c.pictureFitToFrame);
    }
    // The four numbers are two end points, not a normalised rectangle, so they go to lines alone.
    if (c.lineEnds && f.GetKind() == kFrameKindLine) f.SetBounds(*c.lineEnds);
    // Last, so that it works on the values set above. An empty recompute skips the call, while
    // false still makes it with false as its argument, which is what FrameInfoChanges asks for.
    if (c.recompute) f.Recompute(*c.recompute);
}

// ---------------------------------------------------------------- Object Info

ObjectInfoDialogKind ChooseObjectInfoDialog(bool selectionToolCurrent, int32 selectedCount, int16 commonKind)
{
    if (!selectionToolCurrent || selectedCount <= 0) return ObjectInfoDialogKind::None;
    // Tested ahead of the switch because several kinds share the picture dialog.
    if (IsPictureKind(commonKind)) return ObjectInfoDialogKind::Picture;
    switch (commonKind) {
    case kFrameKindLine: return ObjectInfoDialogKind::Line;
    case kFrameKindText: return ObjectInfoDialogKind::TextBox;
    case kFrameKindUndef: return ObjectInfoDialogKind::Group;
    // Takes every kind not named above, barcodes among them; FillObjectInfo then reports their
    // size as fixed.
    default: return ObjectInfoDialogKind::GraphicsItem;
    }
}

ObjectInfoValues FillObjectInfo(const SelectionValues& s)
{
    ObjectInfoValues r;
    FillPlaceAndFlags(r, s);
    // One frame of the barcode family is enough to fix the size for the whole selection. Null
    // entries are skipped, and an empty list gives 0.
    r.sizeFixed = std::any_of(s.frames.begin(), s.frames.end(),
                              [](const CFUndef* f) { return f && IsBarcodeFamilyKind(f->GetKind()); })
                      ? 1
                      : 0;
    return r;
}

// sizeFixed is not consulted here: height and width go out whenever the mask has their bits.
InfoChanges ObjectInfoChanges(const ObjectInfoValues& r, plat::Point rulerOrigin)
{
    InfoChanges out;
    AddFlags(out.frame, r.mask, r.printable, r.locked, r.visible, r.unit);
    out.geometry = GeometryOf(r.mask, kAllGeometry, {r.originAcross, r.originDown, r.height, r.width, r.boxAngle}, rulerOrigin);
    return out;
}

GroupInfoValues FillGroupInfo(const SelectionValues& s)
{
    GroupInfoValues r;
    FillPlaceAndFlags(r, s);
    return r;
}

InfoChanges GroupInfoChanges(const GroupInfoValues& r, plat::Point rulerOrigin)
{
    InfoChanges out;
    out.frame.invalidate = true;
    AddFlags(out.frame, r.mask, r.printable, r.locked, r.visible, r.unit);
    // Height and width are not among the allowed bits, so the two zeros passed for them cannot
    // reach a frame even if the mask has those bits.
    out.geometry = GeometryOf(r.mask, kAttrOriginAcross | kAttrOriginDown | kAttrBoxAngle,
                              {r.originAcross, r.originDown, 0, 0, r.boxAngle}, rulerOrigin);
    return out;
}

TextBoxInfoValues FillTextBoxInfo(const SelectionValues& s)
{
    TextBoxInfoValues r;
    FillPlaceAndFlags(r, s);
    // Inset and runaround come from the first selected frame, not from the merged attributes;
    // without a selection they keep the record's defaults.
    if (const CFUndef* first = s.First()) {
        r.textInset = first->Placement().textInset;
        // The frame stores "off" and the dialog shows "on", so the value is turned round here and
        // back again in TextBoxInfoChanges.
        r.textRunaround = first->Placement().runaroundOff == 0 ? 1 : 0;
    }
    return r;
}

InfoChanges TextBoxInfoChanges(const TextBoxInfoValues& r, plat::Point rulerOrigin)
{
    InfoChanges out;
    out.frame.invalidate = true;
    AddFlags(out.frame, r.mask, r.printable, r.locked, r.visible, r.unit);
    if (Has(r.mask, kAttrTextInset)) out.frame.textInset = ToInt16(r.textInset);
    if (Has(r.mask, kAttrTextRunaround)) out.frame.runaroundOff = r.textRunaround == 0 ? 1 : 0;
    out.geometry = GeometryOf(r.mask, kAllGeometry, {r.originAcross, r.originDown, r.height, r.width, r.boxAngle}, rulerOrigin);
    return out;
}

PictureInfoValues FillPictureInfo(const SelectionValues& s)
{
    PictureInfoValues r;
    FillPlaceAndFlags(r, s);
    // The picture values are those of the first selected frame. If that is not a CFPict, or there
    // is none, the record keeps its defaults, while the place and flags filled above still hold.
    if (const auto* pict = dynamic_cast<const CFPict*>(s.First())) {
        const PictBlock& b = pict->Block();
        r.offsetAcross = b.offset.x;
        r.offsetDown = b.offset.y;
        r.pictureAngle = b.angle;
        r.scaleAcross = b.scaleX;
        r.scaleDown = b.scaleY;
        r.display = b.drawAtAll;
        r.printout = b.drawInCellMode;
        r.scaleWithBox = b.fitToFrame;
    }
    r.commandFlag = 1;
    r.selectedCount = s.Count();
    return r;
}

InfoChanges PictureInfoChanges(const PictureInfoValues& r, plat::Point rulerOrigin)
{
    InfoChanges out;
    FrameChanges& c = out.frame;
    AddFlags(c, r.mask, r.printable, r.locked, r.visible, r.unit);
    if (Has(r.mask, kAttrPictureOffsetAcross)) c.pictureOffsetX = plat::TruncToInt32(r.offsetAcross);
    if (Has(r.mask, kAttrPictureOffsetDown)) c.pictureOffsetY = plat::TruncToInt32(r.offsetDown);
    if (Has(r.mask, kAttrPictureAngle)) c.pictureAngle = ToInt16(r.pictureAngle);
    // A picture frame keeps its scales within 10 to 10,000 percent (what a file can hold).
    auto scale = [](double v) { return std::clamp(float(v), kMinPictScale, kMaxPictScale); };
    if (Has(r.mask, kAttrPictureScaleAcross)) c.pictureScaleX = scale(r.scaleAcross);
    if (Has(r.mask, kAttrPictureScaleDown)) c.pictureScaleY = scale(r.scaleDown);
    if (Has(r.mask, kAttrPictureDisplay)) c.pictureDisplay = Flag(r.display);
    if (Has(r.mask, kAttrPicturePrintout)) c.picturePrintout = Flag(r.printout);
    if (Has(r.mask, kAttrPictureScalesWithBox)) c.pictureFitToFrame = r.scaleWithBox != 0;
    // Angle, scale, fit and box angle ask for the pictures to be made again; a moved offset or a
    // switched display or printout flag does not.
    c.renderPictureAgain = Has(r.mask, kAttrPictureAngle | kAttrPictureScaleAcross | kAttrPictureScaleDown |
                                           kAttrPictureScalesWithBox | kAttrBoxAngle);
    out.geometry = GeometryOf(r.mask, kAllGeometry, {r.originAcross, r.originDown, r.height, r.width, r.boxAngle}, rulerOrigin);
    return out;
}

// ---------------------------------------------------------------- Line, Frame, Fill

LineInfoValues FillLineInfo(const SelectionValues& s)
{
    const FrameAttributes& a = s.attributes;
    const CFUndef* first = s.First();
    // Shapes and the second end are worked out from the first selected line, because they belong
    // to one geometry; the merged attributes stand in when nothing is selected.
    const FrameAttributes& line = first ? first->Attributes() : a;
    LineEnds ends;
    GeometryToLineEnds(line.geometry, ends);
    LineInfoValues r;
    r.style = a.geometry.lineStyle;
    r.pattern = a.linePattern;
    r.startShape = ends.startShape;
    r.endShape = ends.endShape;
    r.color = a.lineColor;
    r.shade = a.lineShade;
    r.width = a.geometry.lineWidth;
    r.printable = a.printable;
    r.locked = a.locked;
    r.visible = a.visible;
    r.firstAcross = double(a.geometry.x) - s.rulerOrigin.x;
    r.firstDown = double(a.geometry.y) - s.rulerOrigin.y;
    // The first end comes from the merged attributes and this one from the first line, so for
    // several lines the two need not belong together. LineInfoChanges accordingly writes both ends
    // back for a single line only.
    r.secondAcross = double(ends.x2) - s.rulerOrigin.x;
    r.secondDown = double(ends.y2) - s.rulerOrigin.y;
    r.unit = UnitOf(a);
    r.selectedCount = s.Count();
    r.mask = s.mask;
    return r;
}

InfoChanges LineInfoChanges(const LineInfoValues& r, int32 selectedCount, plat::Point rulerOrigin)
{
    InfoChanges out;
    FrameChanges& c = out.frame;
    // A line keeps both end shapes in its sides byte, the end shape in the low four bits and the
    // start shape in the high four. Start 2 and end 3 give sides 0x23 with sidesBits 0xFF; with
    // one bit in the mask the other half is left alone.
    if (Has(r.mask, kAttrEndShape)) {
        c.sidesBits |= 0x0F;
        c.sides |= uint8(r.endShape & 0x0F);
    }
    if (Has(r.mask, kAttrStartShape)) {
        c.sidesBits |= 0xF0;
        c.sides |= uint8((r.startShape & 0x0F) << 4);
    }
    if (Has(r.mask, kAttrLineWidth)) c.lineWidth = ToInt16(r.width);
    if (Has(r.mask, kAttrLineStyle)) c.lineStyle = ToInt16(r.style);
    // Line and fill are set together here and for shade and pattern below, so a line's two sets of
    // values stay equal.
    if (Has(r.mask, kAttrLineColor)) c.lineColor = c.fillColor = uint8(r.color);
    if (Has(r.mask, kAttrLineShade)) c.lineShade = c.fillShade = uint8(r.shade);
    if (Has(r.mask, kAttrLinePattern)) c.linePattern = c.fillPattern = uint8(r.pattern);
    AddFlags(c, r.mask, r.printable, r.locked, r.visible, r.unit);
    constexpr uint32 kEnds = kAttrOriginAcross | kAttrOriginDown | kAttrHeight | kAttrWidth;
    // One of the four bits is enough to write both ends, so all four coordinates in the record
    // must hold good values, not just the changed one.
    if (selectedCount == 1 && Has(r.mask, kEnds)) {
        const int32 x1 = FromOrigin(rulerOrigin.x, r.firstAcross);
        const int32 y1 = FromOrigin(rulerOrigin.y, r.firstDown);
        // A line's geometry keeps the second end as 16-bit differences from the first.
        auto reach = [](int32 from, int32 to) {
            // Holds the difference within -32767 to 32767: from 100, a target of 40000 becomes
            // 32867. The sums are made in 64 bits because a start near the 32-bit limits would
            // overflow.
            return int32(std::clamp(int64(to), int64(from) + INT16_MIN + 1, int64(from) + INT16_MAX));
        };
        const int32 x2 = reach(x1, FromOrigin(rulerOrigin.x, r.secondAcross));
        const int32 y2 = reach(y1, FromOrigin(rulerOrigin.y, r.secondDown));
        c.lineEnds = plat::Rect{x1, y1, x2, y2};
    }
    c.recompute = true;
    // Several lines get a common first point at most; their lengths and directions are not set
    // from the record.
    if (selectedCount > 1)
        out.geometry = GeometryOf(r.mask, kAttrOriginAcross | kAttrOriginDown, {r.firstAcross, r.firstDown, 0, 0, 0},
                                  rulerOrigin);
    return out;
}

// Names the kinds whose sides byte holds four separate sides. A line uses that byte for its end
// shapes, so it must stay out of this list; a kind not listed gives false.
bool IsFourSidedKind(int16 kind)
{
    switch (kind) {
    case kFrameKindRect:
    case kFrameKindText:
    case kFrameKindPicture:
    case 8:
    case kFrameKindBarcode:
    case kFrameKindCounter:
    case kFrameKindQuickAddress:
    case kFrameKindField:
    case kFrameKindFieldPicture:
    case kFrameKindFieldMemoPicture:
    case kFrameKindFieldMemoText: return true;
    default: return false;
    }
}

FrameInfoValues FillFrameInfo(const SelectionValues& s)
{
    const FrameAttributes& a = s.attributes;
    const uint8 sides = a.geometry.sides;
    FrameInfoValues r;
    r.style = a.geometry.lineStyle;
    r.color = a.lineColor;
    r.width = a.geometry.lineWidth;
    r.shade = a.lineShade;
    r.top = (sides & kSideTop) ? 1 : 0;
    r.bottom = (sides & kSideBottom) ? 1 : 0;
    r.left = (sides & kSideLeft) ? 1 : 0;
    r.right = (sides & kSideRight) ? 1 : 0;
    r.pattern = a.linePattern;
    r.fillColor = a.fillColor;
    r.backgroundColor = a.backgroundColor;
    r.fillShade = a.fillShade;
    r.fillPattern = a.fillPattern;
    // A background of 255 means a clear frame. Without the background bit in the mask the colour
    // is not relied on and the record says not opaque.
    r.opaque = Has(s.mask, kAttrBackgroundColor) && a.backgroundColor != 255 ? 1 : 0;
    r.fourSided = IsFourSidedKind(s.kind) ? 1 : 0;
    r.mask = s.mask;
    return r;
}

// Turns only the line values and the sides into changes; the fill and background values that
// FillFrameInfo puts in the record are not written back here.
FrameChanges FrameInfoChanges(const FrameInfoValues& r)
{
    FrameChanges c;
    c.invalidate = true;
    if (Has(r.mask, kAttrLineStyle)) c.lineStyle = r.style;
    if (Has(r.mask, kAttrLineColor)) c.lineColor = uint8(r.color);
    if (Has(r.mask, kAttrLineShade)) c.lineShade = uint8(r.shade);
    if (Has(r.mask, kAttrLineWidth)) c.lineWidth = r.width;
    const struct {
        uint32 bit;
        uint8 side;
        uint8 on;
    } sides[] = {{kAttrTopSide, kSideTop, r.top},
                 {kAttrBottomSide, kSideBottom, r.bottom},
                 {kAttrLeftSide, kSideLeft, r.left},
                 {kAttrRightSide, kSideRight, r.right}};
    for (const auto& s : sides) {
        if (!Has(r.mask, s.bit)) continue;
        // A side in the mask is entered even when it is off, since that is how ApplyFrameChanges
        // learns to clear it. Top on and left off give sidesBits with both bits and sides with the
        // top bit alone.
        c.sidesBits |= s.side;
        if (s.on) c.sides |= s.side;
    }
    if (Has(r.mask, kAttrLinePattern)) c.linePattern = uint8(r.pattern);
    c.recompute = false;
    return c;
}

FillInfoValues FillFillInfo(const SelectionValues& s)
{
    const FrameAttributes& a = s.attributes;
    const bool backgroundKnown = Has(s.mask, kAttrBackgroundColor);
    FillInfoValues r;
    r.fillPattern = a.fillPattern;
    r.fillColor = a.fillColor;
    r.fillShade = a.fillShade;
    r.opaque = backgroundKnown && a.backgroundColor != 255 ? 1 : 0;
    // A clear or unknown background is shown as colour 1, the same colour FillBackgroundFor gives
    // a clear frame that is made opaque.
    r.backgroundColor = r.opaque ? a.backgroundColor : 1;
    // The opacity bit is taken out first and put back below only where the selection has one
    // answer.
    r.mask = s.mask & ~kAttrOpacity;
    if (backgroundKnown) {
        r.mask |= kAttrOpacity;
    } else if (std::none_of(s.frames.begin(), s.frames.end(),
                            [](const CFUndef* f) { return f && f->Attributes().backgroundColor == 255; })) {
        // No common background colour, yet no frame is clear, so opaque holds for all of them:
        // backgrounds 3 and 5 end here, while 3 and 255 leave the bit off. Null entries do not
        // count as clear, and an empty list ends here too.
        r.mask |= kAttrOpacity;
        r.opaque = 1;
    }
    return r;
}

// Works out one frame's new background from the opacity and colour bits together; an empty result
// leaves the frame as it is. With the opacity bit alone and opaque set, a clear frame becomes 1
// and a frame with colour 7 keeps 7.
std::optional<uint8> FillBackgroundFor(uint32 mask, bool opaque, int32 recordBackground, uint8 frameBackground)
{
    const bool clear = frameBackground == 255;
    if (Has(mask, kAttrOpacity)) {
        if (!opaque) return uint8(255);
        if (Has(mask, kAttrBackgroundColor)) return uint8(recordBackground);
        if (clear) return uint8(1);
        return std::nullopt;
    }
    // A colour without the opacity bit goes only to frames that already have a background, so
    // clear frames in a mixed selection stay clear.
    if (Has(mask, kAttrBackgroundColor) && !clear) return uint8(recordBackground);
    return std::nullopt;
}

FrameChanges FillInfoChanges(const FillInfoValues& r, int16 frameKind, uint8 frameBackground)
{
    FrameChanges c;
    // Lines and arcs take the fill values as line values too; LineInfoChanges does the same in the
    // other direction.
    const bool lineLike = frameKind == kFrameKindLine || frameKind == kFrameKindArc;
    if (Has(r.mask, kAttrFillColor)) {
        c.fillColor = uint8(r.fillColor);
        if (lineLike) c.lineColor = uint8(r.fillColor);
    }
    if (Has(r.mask, kAttrFillShade)) {
        c.fillShade = uint8(r.fillShade);
        if (lineLike) c.lineShade = uint8(r.fillShade);
    }
    if (Has(r.mask, kAttrFillPattern)) {
        c.fillPattern = uint8(r.fillPattern);
        if (lineLike) c.linePattern = uint8(r.fillPattern);
    }
    // The answer depends on this frame's own background, so the changes have to be built frame by
    // frame and not once for the selection.
    c.background = FillBackgroundFor(r.mask, r.opaque != 0, r.backgroundColor, frameBackground);
    return c;
}

// ---------------------------------------------------------------- Text Runaround

RunaroundValues FillTextRunaround(const CFUndef& source)
{
    return {source.Placement().runaroundStandoff, source.Placement().runaroundMode};
}

FrameChanges TextRunaroundChanges(const RunaroundValues& r, int16 frameKind)
{
    FrameChanges c;
    // This record has no mask: margin and mode are written every time, the margin held within 16
    // bits.
    c.runaroundStandoff = ToInt16(r.margin);
    c.runaroundMode = uint8(r.mode);
    // Mode 2 on this one picture kind also makes the frame clear and sets its fill pattern; the
    // other kinds IsPictureKind accepts get just the margin and mode.
    if (frameKind == kFrameKindPicture && r.mode == 2) {
        c.background = 255;
        c.fillPattern = 2;
    }
    return c;
}

// ---------------------------------------------------------------- Character Info

int16 StyleBitsOf(const CharInfoValues& r)
{
    // The plain flag is not read: plain is simply the result 0, when none of the seven flags is
    // set.
    int16 bits = 0;
    for (const StyleFlag& s : kStyleFlags)
        if (r.*s.flag) bits = int16(bits | s.bit);
    return bits;
}

void SetStyleFlags(CharInfoValues& r, int16 styleBits)
{
    for (const StyleFlag& s : kStyleFlags) r.*s.flag = (styleBits & s.bit) ? 1 : 0;
    // Plain is derived, and bits above 0x7F do not count against it. Bits 0x05 check bold and
    // underlined and leave plain off; 0x80 alone still gives plain.
    r.plain = (styleBits & 0x7F) == 0 ? 1 : 0;
}

CharInfoValues FillCharacterInfo(const SelectionValues& s)
{
    const FrameAttributes& a = s.attributes;
    CharInfoValues r;
    r.font = a.fontId;
    r.size = a.fontSize;
    r.color = a.textColor;
    r.shade = a.textShade;
    if (a.fontStyle == kFrameValueUnset) {
        // Passing 0 clears the seven flags but also checks plain, which the next line takes back.
        SetStyleFlags(r, 0);
        r.plain = 0; // the frames differ: no box is checked
    } else {
        SetStyleFlags(r, a.fontStyle);
    }
    r.textMode = 0;
    // With an empty mask CharacterInfoChanges yields nothing, so a value is applied only once its
    // bit has been set.
    r.mask = 0;
    return r;
}

FrameChanges CharacterInfoChanges(const CharInfoValues& r)
{
    FrameChanges c;
    if (Has(r.mask, kAttrCharFont)) c.font = r.font;
    if (Has(r.mask, kAttrCharSize)) c.fontSize = r.size;
    if (Has(r.mask, kAttrCharColor)) c.textColor = r.color;
    if (Has(r.mask, kAttrCharShade)) c.textShade = r.shade;
    // Replaces the whole style of the frame with the seven flags; there is no per-style mask as in
    // TextCharacterInfoChanges.
    if (Has(r.mask, kAttrCharStyle)) c.fontStyle = StyleBitsOf(r);
    return c;
}

CharInfoValues FillTextCharacterInfo(const TextCharacterSettings& t)
{
    CharInfoValues r;
    // Tracking travels in word 0 and baseline shift in word 1; TextCharacterInfoChanges reads them
    // back by the same positions.
    r.commandWords[0] = t.tracking;
    r.commandWords[1] = t.baselineShift;
    r.font = t.font;
    r.color = t.color;
    r.size = t.size;
    r.shade = t.shade;
    SetStyleFlags(r, t.styleBits);
    r.smallCaps = t.smallCaps != 0 ? 1 : 0;
    // Only the sign is kept: above 0 is subscript, below 0 superscript. A position of 3 comes back
    // from TextCharacterInfoChanges as 1.
    r.subscript = t.verticalPosition > 0 ? 1 : 0;
    r.superscript = t.verticalPosition < 0 ? 1 : 0;
    r.textMode = 1;
    r.mask = 0;
    return r;
}

TextCharacterChange TextCharacterInfoChanges(const CharInfoValues& r, const CharInfoValues& atOpening)
{
    TextCharacterChange out;
    TextCharacterSettings& t = out.settings;
    t.font = r.font;
    t.size = r.size;
    t.styleBits = StyleBitsOf(r);
    t.tracking = r.commandWords[0];
    t.baselineShift = r.commandWords[1];
    // Subscript wins if both flags are set; neither gives 0.
    t.verticalPosition = r.subscript ? 1 : r.superscript ? -1 : 0;
    t.color = r.color;
    t.shade = r.shade;
    t.smallCaps = r.smallCaps ? 1 : 0;
    // All settings above are filled in whatever the mask says, so the receiver has to go by the
    // mask to know which to apply.
    out.mask = r.mask;
    // Marks just the styles that differ from the opening: bold (0x01) turned into bold and italic
    // (0x03) gives 0x02. Text of mixed style can then keep the styles nobody touched.
    out.styleMask = int16(t.styleBits ^ StyleBitsOf(atOpening));
    return out;
}

// ---------------------------------------------------------------- Paragraph Info and Tabs

ParagraphInfoValues FillParagraphInfo(const ParagraphAttributes& p, int16 rulerUnit)
{
    ParagraphInfoValues r;
    r.leftIndent = p.leftIndent;
    r.rightIndent = p.rightIndent;
    r.firstLine = p.firstIndent;
    r.leading = p.leading;
    r.spaceBefore = p.spaceBefore;
    r.spaceAfter = p.spaceAfter;
    r.keepWithNext = p.keepWithNext != 0 ? 1 : 0;
    r.keepLinesTogether = p.keepTogether != 0 ? 1 : 0;
    // The unit is the ruler's and not part of the paragraph; ParagraphInfoChanges does not write
    // it back.
    r.unit = rulerUnit;
    r.alignment = p.alignment;
    return r;
}

ParagraphAttributes ParagraphInfoChanges(const ParagraphInfoValues& r, const ParagraphAttributes& current)
{
    // Starts from the current attributes so that fields the record does not carry survive. The
    // numbers are held within 16 bits, so 40000 becomes 32767.
    ParagraphAttributes p = current;
    p.leftIndent = ToInt16(r.leftIndent);
    p.rightIndent = ToInt16(r.rightIndent);
    p.firstIndent = ToInt16(r.firstLine);
    p.leading = ToInt16(r.leading);
    p.spaceBefore = ToInt16(r.spaceBefore);
    p.spaceAfter = ToInt16(r.spaceAfter);
    p.keepWithNext = Flag(r.keepWithNext);
    p.keepTogether = Flag(r.keepLinesTogether);
    p.alignment = ToInt16(r.alignment);
    return p;
}

TabRulerRecord FillTabs(const ParagraphAttributes& p, const TabTable& tabs, const plat::Rect& textRect)
{
    TabRulerRecord r;
    r.hasStops = tabs.hasStops;
    // Copies the full array, so the record's stops must be at least as many as the table's;
    // TabsChanges relies on the same in reverse.
    std::copy(std::begin(tabs.stops), std::end(tabs.stops), std::begin(r.stops));
    r.textWidth = ToInt16(textRect.Width());
    r.firstLine = p.firstIndent;
    r.leftIndent = p.leftIndent;
    // The ruler measures the margin from the left edge, the paragraph keeps an indent from the
    // right: width 300 and indent 20 give 280. It uses the width already held to 16 bits, so
    // textWidth must be set first.
    r.rightMargin = ToInt16(int32(r.textWidth) - p.rightIndent);
    return r;
}

TabsChange TabsChanges(const TabRulerRecord& r, const TabRulerRecord& atOpening, const ParagraphAttributes& current)
{
    TabsChange out;
    // The paragraph is filled in only if an indent or the margin moved; otherwise it stays empty
    // and the paragraph need not be touched when just the tabs were edited.
    if (r.leftIndent != atOpening.leftIndent || r.firstLine != atOpening.firstLine ||
        r.rightMargin != atOpening.rightMargin) {
        ParagraphAttributes p = current;
        p.leftIndent = r.leftIndent;
        p.firstIndent = r.firstLine;
        // Undoes the sum in FillTabs: width 300 and margin 280 give an indent of 20 again.
        p.rightIndent = ToInt16(int32(r.textWidth) - r.rightMargin);
        out.paragraph = p;
    }
    // The tabs go out every time, changed or not.
    out.tabs.hasStops = r.hasStops;
    std::copy(std::begin(r.stops), std::end(r.stops), std::begin(out.tabs.stops));
    return out;
}

// ---------------------------------------------------------------- the three editors

EditorTarget ChooseEditorTarget(InfoEditor editor, bool selectionToolCurrent, int32 selectedCount, int16 commonKind)
{
    bool fits = false;
    switch (editor) {
    case InfoEditor::Barcode:
        // A counter fits the barcode editor as well as its own, so the same selection can be the
        // target of either.
        fits = commonKind == kFrameKindBarcode || commonKind == kFrameKindCounter || commonKind == kFrameKindField ||
               commonKind == kFrameKindFieldMemoText;
        break;
    case InfoEditor::QuickAddress: fits = commonKind == kFrameKindQuickAddress; break;
    case InfoEditor::Counter: fits = commonKind == kFrameKindCounter; break;
    }
    // If one condition fails the editor still opens, but on the tool's defaults instead of the
    // selected frames.
    return selectionToolCurrent && selectedCount > 0 && fits ? EditorTarget::Selection : EditorTarget::ToolDefaults;
}

int16 EditorToolNumber(InfoEditor editor)
{
    switch (editor) {
    case InfoEditor::Barcode: return kToolBarcode;
    case InfoEditor::QuickAddress: return kToolQuickAddress;
    case InfoEditor::Counter: return kToolCounter;
    }
    // Reached only for a value outside the three named ones, which an enum can hold after a cast.
    return kToolBarcode;
}

// Gives the tool to switch to, or nothing to stay with the current one. OK on the defaults picks
// the editor's tool, ready to draw with them; OK on a selection changes no tool. Cancel goes back
// to the selection tool, but only if the editor's own tool was current.
std::optional<int16> EditorToolSwitch(InfoEditor editor, EditorTarget target, bool ok, int16 currentTool)
{
    const int16 tool = EditorToolNumber(editor);
    if (ok) {
        if (target == EditorTarget::ToolDefaults) return tool;
        return std::nullopt;
    }
    if (currentTool == tool) return int16(kToolSelect);
    return std::nullopt;
}

bool AddressBlockShowsBarcode(const QuickAddressOptions& options) { return options.printBarcode != 0; }
