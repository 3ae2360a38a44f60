// The selection tool's attributes: the selection's attribute record with its validity mask,
// the records it reports to the menus and toolbars, and the attribute setters that change every
// selected frame.
#include "app/tools/SelectTool.h"

#include "database/DatabaseFieldTable.h"
#include "document/CurrPageMng.h"
#include "document/FPict.h"
#include "document/LabelsDoc.h"

#include <algorithm>

namespace {

// The eight picture values a selection of pictures compares, bits 22 to 29.
struct PictureValues {
    plat::Point offset;
    int16 angle = 0;
    float scaleX = 0;
    float scaleY = 0;
    uint8 fitToFrame = 0;
    uint8 display = 0;
    uint8 printout = 0;
};

// Copies the values out of the picture's block, so the comparison loop needs no cast of its own. A
// frame that is not a CFPict gives the zero defaults, and two such frames compare equal.
PictureValues PictureValuesOf(const CFUndef* frame)
{
    PictureValues v;
    if (const auto* p = dynamic_cast<const CFPict*>(frame)) {
        const PictBlock& b = p->Block();
        v.offset = b.offset;
        v.angle = b.angle;
        v.scaleX = b.scaleX;
        v.scaleY = b.scaleY;
        v.fitToFrame = b.fitToFrame;
        v.display = b.drawAtAll;
        v.printout = b.drawInCellMode;
    }
    return v;
}

// The shift is unsigned so that bit 31, the highest one used here, is well defined. Bit(3) is 8.
constexpr uint32 Bit(int n) { return uint32(1) << n; }

} // namespace

// Starts from a copy of one reference frame's record with all mask bits set, then holds every
// selected frame against it and clears the bit of each field that differs. Bits 0, 1 and 21 are
// never cleared here.
int16 CFrameTool::GetSelectionAttributes(FrameAttributes* out, uint32* mask)
{
    uint32 m = 0xFFFFFFFFu;
    if (count_ == 0) {
        *out = defaults_;
        *mask = m;
        return 0;
    }
    // The clamp keeps a stale lastIndex_ inside the list: with lastIndex_ 5 and three frames
    // selected, frame 2 is the reference. It needs count_ above 0, which the return above ensures.
    const CFUndef* reference = selection_[size_t(std::clamp<int32>(lastIndex_, 0, count_ - 1))];
    FrameAttributes a = reference->Attributes();
    const int16 kind = GetFrameKind();
    // A single frame keeps its own x and y and a full mask; the bounds are not computed for it.
    if (count_ == 1) {
        *out = a;
        *mask = m;
        return kind;
    }

    // With several frames, x and y are the corner of the whole selection, matching what
    // SetGeometryValue moves, so they count as common and lose no bit.
    ComputeSelectionBounds();
    a.geometry.x = bounds_.x;
    a.geometry.y = bounds_.y;
    // Only the low four bits of unitByte hold the unit, so the ruler unit is cut to the same
    // width; without a document, unit 1 stands in.
    const uint8 documentUnit = uint8(document_ ? document_->Settings().horizontalRulerUnit & 0x0F : 1);
    const FramePlacementBlock& refPlace = reference->Placement();
    const PictureValues refPicture = PictureValuesOf(reference);
    // The reference frame takes part too; it equals itself and changes nothing.
    for (int32 i = 0; i < count_; ++i) {
        const CFUndef* f = selection_[size_t(i)];
        const FrameAttributes& b = f->Attributes();
        const FrameGeometry& g = b.geometry;
        FrameGeometry& r = a.geometry;
        // Compared against the reference while the bit stands; the first difference puts the
        // marker in and clears the bit.
        auto differs = [&](auto& field, const auto& value, auto marker, uint32 bit) {
            if (!(m & bit) || field == value) return;
            field = marker;
            m &= ~bit;
        };
        // Widths 100, 100 and 120 leave the record alone for two frames; the third puts in
        // kFrameValueUnset and clears bit 3, taking a full mask to 0xFFFFFFF7.
        differs(r.width, g.width, kFrameValueUnset, Bit(3));
        differs(r.height, g.height, kFrameValueUnset, Bit(2));
        differs(r.lineStyle, g.lineStyle, int16(-1), Bit(6));
        differs(r.lineWidth, g.lineWidth, int16(-1), Bit(5));
        differs(r.angle, g.angle, -1.0f, Bit(4));
        // Sides are compared as one value, so any difference clears all four bits, 7 to 10,
        // together.
        if (g.sides != r.sides && (m & Bit(7))) {
            r.sides = 0;
            m &= ~(Bit(7) | Bit(8) | Bit(9) | Bit(10));
        }
        differs(a.lineColor, b.lineColor, uint8(255), Bit(11));
        differs(a.lineShade, b.lineShade, uint8(255), Bit(12));
        differs(a.linePattern, b.linePattern, uint8(255), Bit(16));
        differs(a.backgroundColor, b.backgroundColor, uint8(255), Bit(15));
        differs(a.fillColor, b.fillColor, uint8(255), Bit(13));
        differs(a.fillShade, b.fillShade, uint8(255), Bit(14));
        differs(a.fillPattern, b.fillPattern, uint8(255), Bit(17));
        // For these three flags the marker 1 is also an ordinary value, so only the mask tells a
        // mixed selection from one where all frames have the flag set.
        differs(a.visible, b.visible, uint8(1), Bit(18));
        differs(a.locked, b.locked, uint8(1), Bit(19));
        differs(a.printable, b.printable, uint8(1), Bit(20));
        // The unit is never mixed: the dialogs then show the document's unit.
        if ((b.unitByte & 0x0F) != (a.unitByte & 0x0F)) a.unitByte = uint8((a.unitByte & 0xF0) | documentUnit);
        // The text fields have no bit: a mixed one holds the marker.
        auto text = [](int16& field, int16 value) {
            if (field != value) field = kFrameValueUnset;
        };
        text(a.fontId, b.fontId);
        text(a.fontSize, b.fontSize);
        text(a.fontStyle, b.fontStyle);
        text(a.textColor, b.textColor);
        text(a.textShade, b.textShade);
        text(a.fieldNumber, b.fieldNumber);
        text(a.fitMode, b.fitMode);

        const FramePlacementBlock& p = f->Placement();
        // These two values lie outside the attribute record, so a difference shows in the mask
        // alone and no marker is written.
        if (p.textInset != refPlace.textInset) m &= ~Bit(30);
        if (p.runaroundOff != refPlace.runaroundOff) m &= ~Bit(31);
        // Bit 22 means the horizontal picture offset for pictures but the length for lines. In a
        // selection of mixed kinds neither branch runs and bits 22 to 29 stay set, so a caller
        // must look at the returned kind before reading them.
        if (kind == kFrameKindPicture) {
            const PictureValues v = PictureValuesOf(f);
            if (v.offset.x != refPicture.offset.x) m &= ~Bit(22);
            if (v.offset.y != refPicture.offset.y) m &= ~Bit(23);
            if (v.angle != refPicture.angle) m &= ~Bit(24);
            if (v.scaleX != refPicture.scaleX) m &= ~Bit(25);
            if (v.scaleY != refPicture.scaleY) m &= ~Bit(26);
            if (v.fitToFrame != refPicture.fitToFrame) m &= ~Bit(27);
            if (v.display != refPicture.display) m &= ~Bit(28);
            if (v.printout != refPicture.printout) m &= ~Bit(29);
        } else if (kind == kFrameKindLine) {
            // Taken afresh from the reference, because r may already hold markers from an earlier
            // frame.
            const FrameGeometry& rg = reference->Attributes().geometry;
            if (g.length != rg.length) {
                r.length = float(kFrameValueUnset);
                m &= ~Bit(22);
            }
            // Replaces the -1 that the general angle test above has just written: a line's mixed
            // angle is reported with the same marker as its length. Later frames cannot bring -1
            // back, as bit 4 is then clear.
            if (g.angle != rg.angle) {
                r.angle = float(kFrameValueUnset);
                m &= ~Bit(4);
            }
        }
    }
    *out = a;
    *mask = m;
    return kind;
}

void CFrameTool::GetGraphicAttributes(GraphicAttributes* out)
{
    if (count_ == 0) {
        CUndefTool::GetGraphicAttributes(out);
        return;
    }
    FrameAttributes a;
    uint32 mask = 0;
    const int16 kind = GetSelectionAttributes(&a, &mask);
    // Fields 13 to 15 (reserved1 .. reserved3) are not written.
    CopyGraphicColours(a, out);
    out->fieldIndex = GetFieldListIndex(a.fieldNumber, 0, 2);
    out->x = float(a.geometry.x);
    out->y = float(a.geometry.y);
    // A line has no width and height to show, so the two fields carry its length and angle
    // instead; geometryMeaning tells the receiver which pair it got.
    if (kind == kFrameKindLine) {
        out->width = a.geometry.length;
        out->height = a.geometry.angle;
        out->geometryMeaning = 1;
    } else {
        out->width = float(a.geometry.width);
        out->height = float(a.geometry.height);
        out->geometryMeaning = 0;
    }
}

void CFrameTool::GetTextAttributes(TextAttributes* out)
{
    // The base class fills the whole record first; the selection then overwrites just the four
    // fields below, and the rest keep the base values.
    CUndefTool::GetTextAttributes(out);
    if (count_ == 0) {
        SetCommandState(131, false);
        SetCommandState(134, false);
        return;
    }
    FrameAttributes a;
    uint32 mask = 0;
    const int16 kind = GetSelectionAttributes(&a, &mask);
    out->fontId = a.fontId;
    out->fontSize = a.fontSize;
    out->typeStyle = a.fontStyle;
    out->alignment = uint8(a.fitMode & 0xFF);
    // The kind is 0 for a mixed selection, so a barcode selected together with a counter turns
    // both commands off, though each alone would enable 131.
    SetCommandState(131, kind >= kFrameKindBarcode && kind <= kFrameKindField);
    SetCommandState(134, kind == kFrameKindField);
}

// ---------------------------------------------------------------- setters

template <typename Set>
void CFrameTool::ApplyToSelection(Set set, bool alsoText)
{
    if (count_ == 0) {
        // Nothing to change: the tool's own defaults stay as they are.
        SendGraphicAttributes();
        if (alsoText) SendTextAttributes();
        return;
    }
    // The handles are drawn by inverting pixels, so they must be taken off while the frames still
    // have the geometry they were drawn for.
    ToggleHandles(false);
    for (int32 i = 0; i < count_; ++i) set(selection_[size_t(i)]);
    RedrawSelection(true, true);
    SendGraphicAttributes();
    if (alsoText) SendTextAttributes();
    // A flag left over from ToggleAsBarcode would describe the wrong step, since the setters
    // passed in here do not flip the barcode display.
    undoFlipsBarcode_ = false;
    PrepareUndo(kUndoChangeFrame);
}

void CFrameTool::SetColor(int16 colour, int16 target)
{
    ApplyToSelection([=](CFUndef* f) { f->SetColor(colour, target); }, true);
}

void CFrameTool::SetShade(int16 percent, int16 target)
{
    ApplyToSelection([=](CFUndef* f) { f->SetShade(percent, target); }, true);
}

void CFrameTool::SetPattern(int16 pattern, int16 target)
{
    ApplyToSelection([=](CFUndef* f) { f->SetPattern(pattern, target); }, false);
}

void CFrameTool::SetLineStyle(int16 style)
{
    ApplyToSelection([=](CFUndef* f) { f->SetLineStyle(style); }, false);
}

void CFrameTool::SetLineWidth(int16 points)
{
    ApplyToSelection([=](CFUndef* f) { f->SetLineWidth(points); }, false);
}

void CFrameTool::SetFont(int16 fontId)
{
    ApplyToSelection([=](CFUndef* f) { f->SetFont(fontId); }, true);
}

void CFrameTool::SetFontSize(int16 points)
{
    ApplyToSelection([=](CFUndef* f) { f->SetFontSize(points); }, true);
}

void CFrameTool::SetTypeStyle(int16 style, bool plain, int32 changeMask)
{
    (void)changeMask;
    // Plain wins over the style: style 3 with plain true applies 0.
    const int16 applied = plain ? int16(0) : style;
    ApplyToSelection([=](CFUndef* f) { f->SetFontStyle(applied); }, true);
}

void CFrameTool::SetAlignment(int32 value)
{
    if (count_ > 0 && document_) {
        // The frames take a new undo copy: the step held so far would undo the wrong change.
        document_->SetUndoHolder(nullptr);
        for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->SetFitMode(int16(value));
        RedrawSelection(true, true);
    }
    SendGraphicAttributes();
    SendTextAttributes();
}

void CFrameTool::SetDatabaseField(int32 menuPosition)
{
    if (count_ == 0 || !document_) {
        SendTextAttributes();
        return;
    }
    ToggleHandles(false);
    document_->SetUndoHolder(nullptr);
    // The menu position is turned into a field id once, before the loop, so every frame gets the
    // same field.
    const int16 field = int16(GetFieldIdAtListIndex(menuPosition, 0, 3));
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->SetFieldId(field);
    RedrawSelection(true, true);
    SendTextAttributes();
}

void CFrameTool::SetGeometryValue(int16 which, int32 value, int32 hide, bool redraw)
{
    // An unknown selector or an empty selection returns before anything is hidden, changed or
    // recorded.
    if (count_ == 0 || which < 0 || which > 4) return;
    if (hide && redraw) ToggleHandles(false);
    if (which <= 1) {
        // A position is set by moving: with the bounds at x 300 and a value of 500, every frame
        // shifts by 200 and the frames keep their places relative to each other. LimitOffset may
        // alter that offset before it is applied.
        int32 from = 0;
        if (count_ == 1) {
            const FrameGeometry& g = selection_[0]->Attributes().geometry;
            from = which == 0 ? g.x : g.y;
        } else {
            ComputeSelectionBounds();
            from = which == 0 ? bounds_.x : bounds_.y;
        }
        // Subtracted in 64 bits because 2000000000 minus -2000000000 does not fit an int32; the
        // result is narrowed afterwards.
        const int32 delta = plat::ClampToInt32(int64(value) - from);
        plat::Point offset{which == 0 ? delta : 0, which == 1 ? delta : 0};
        LimitOffset(&offset, 0, true);
        MoveSelectionBy(offset, 0, true);
        RecomputeAll(true);
    } else {
        // Width, height and angle go to each frame separately, so all frames end with the same
        // value. Resized members can change the extent of their group, hence the group frame
        // update that follows.
        for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->SetGeometryValue(which, ClampGeometryValue(value));
        if (count_ > 1 && document_ && document_->CurrPageMng()) document_->CurrPageMng()->UpdateGroupFrames();
    }
    // Without redraw the frames change silently, with no repaint and no report, but the undo step
    // below is still recorded.
    if (redraw) {
        RedrawSelection(true, true);
        SendGraphicAttributes();
    }
    undoFlipsBarcode_ = false;
    PrepareUndo(kUndoChangeFrame);
}

void CFrameTool::ToggleAsBarcode()
{
    if (count_ == 0) return;
    ToggleHandles(false);
    for (int32 i = 0; i < count_; ++i) {
        CFUndef* f = selection_[size_t(i)];
        // Each frame flips its own state, so a mixed selection stays mixed with the roles swapped.
        f->SetAsBarcode(f->Placement().shownAsBarcode == 0);
    }
    RedrawSelection(true, true);
    PrepareUndo(kUndoChangeFrame);
    // The undo copy's attribute record does not cover this display state, so the step has to be
    // marked as a flip; ApplyToSelection and SetGeometryValue clear the mark for theirs.
    undoFlipsBarcode_ = true;
}

bool CFrameTool::AllAsBarcode() const
{
    for (int32 i = 0; i < count_; ++i)
        if (!selection_[size_t(i)]->Placement().shownAsBarcode) return false;
    return true;
}

int16 CFrameTool::GetFirstBarcodeKind() const
{
    // Searches in display order, so the bottommost match wins. Unlike GetFrameKind, it still gives
    // a kind when the selection is mixed.
    for (int32 i = 0; i < count_; ++i) {
        const int16 kind = selection_[size_t(i)]->GetKind();
        if (kind >= kFrameKindBarcode && kind <= kFrameKindField) return kind;
    }
    return 0;
}
