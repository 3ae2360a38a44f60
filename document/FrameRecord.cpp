// The stored frame record: the byte codecs of the attribute, placement and outline text records,
// and the base frame's record reading and writing (document file, swap file, clipboard).
//
// Record, layout 12: attributes (72), placement (56, its two block fields holding the sizes P
// of the wrap polygon and G of the group-id list), the polygon's P bytes, the list's G bytes,
// the outline text settings (266), then the subclass's data. Layout 11 has a 68-byte attribute
// block; layout 10 also has no outline text settings. Only layout 12 is written.
#include "document/FUndef.h"

#include "platform/WinErrors.h"
#include "support/AlertMessages.h"

#include <algorithm>
#include <cmath>
#include <vector>

// ---------------------------------------------------------------- codecs

void EncodeFrameGeometry(const FrameGeometry& g, plat::ByteWriter& out)
{
    out.I32LE(g.x);
    out.I32LE(g.y);
    out.I16LE(g.height);
    out.I16LE(g.width);
    out.F32LE(g.angle);
    out.F32LE(g.length);
    out.I16LE(g.lineWidth);
    out.I16LE(g.lineStyle);
    out.U8(g.sides);
    // Three zero bytes bring the geometry to 28 bytes, the offset where the colour fields start.
    out.Fill(0, 3);
}

// The reads must keep the order and widths of EncodeFrameGeometry, including the three skipped
// bytes, or later fields shift.
void DecodeFrameGeometry(plat::ByteReader& in, FrameGeometry& g)
{
    g.x = in.I32LE();
    g.y = in.I32LE();
    g.height = in.I16LE();
    g.width = in.I16LE();
    g.angle = in.F32LE();
    g.length = in.F32LE();
    g.lineWidth = in.I16LE();
    g.lineStyle = in.I16LE();
    g.sides = in.U8();
    in.Skip(3);
}

namespace {

// Bytes 28-51: colours, shades, patterns, flags, unit byte and the text and font fields.
void EncodeAttributeHead(const FrameAttributes& a, plat::ByteWriter& out)
{
    // The geometry and the 24 bytes after it form the 52-byte head that the old and current
    // attribute layouts have in common.
    EncodeFrameGeometry(a.geometry, out);
    for (uint8 v : {a.lineColor, a.lineShade, a.fillColor, a.fillShade, a.backgroundColor,
                    a.linePattern, a.fillPattern, a.visible, a.locked, a.printable, a.unitByte,
                    a.textPattern})
        out.U8(v);
    for (int16 v : {a.textColor, a.textShade, a.fontId, a.fontSize, a.fontStyle, a.fieldNumber})
        out.I16LE(v);
}

// The lists of pointers mirror the lists of values in EncodeAttributeHead. A field moved in one
// must move in the other, since nothing in the stream names the fields.
void DecodeAttributeHead(plat::ByteReader& in, FrameAttributes& a)
{
    DecodeFrameGeometry(in, a.geometry);
    for (uint8* v : {&a.lineColor, &a.lineShade, &a.fillColor, &a.fillShade, &a.backgroundColor,
                     &a.linePattern, &a.fillPattern, &a.visible, &a.locked, &a.printable,
                     &a.unitByte, &a.textPattern})
        *v = in.U8();
    for (int16* v : {&a.textColor, &a.textShade, &a.fontId, &a.fontSize, &a.fontStyle, &a.fieldNumber})
        *v = in.I16LE();
}

void DecodeLinks(plat::ByteReader& in, FrameAttributes& a)
{
    a.horizontalLink = in.I16LE();
    a.verticalLink = in.I16LE();
    a.horizontalLinkMode = in.I16LE();
    a.verticalLinkMode = in.I16LE();
}

} // namespace

// After the 52-byte head come the fit mode (2), five 16-bit values (10) and two 32-bit values (8),
// 72 bytes in all.
void EncodeFrameAttributes(const FrameAttributes& a, plat::ByteWriter& out)
{
    EncodeAttributeHead(a, out);
    out.I16LE(a.fitMode);
    for (int16 v : {a.horizontalLink, a.verticalLink, a.horizontalLinkMode, a.verticalLinkMode, a.reserved62})
        out.I16LE(v);
    out.I32LE(a.reserved64);
    out.I32LE(a.reserved68);
}

bool FrameAttributes::operator==(const FrameAttributes& other) const
{
    // Comparing the encoded forms makes two attribute sets equal exactly when they would be stored
    // alike. Structure padding plays no part, and a field added to the encoder joins the
    // comparison by itself.
    plat::ByteWriter a, b;
    EncodeFrameAttributes(*this, a);
    EncodeFrameAttributes(other, b);
    return a.Buffer() == b.Buffer();
}

void DecodeFrameAttributes(plat::ByteReader& in, FrameAttributes& a)
{
    DecodeAttributeHead(in, a);
    a.fitMode = in.I16LE();
    DecodeLinks(in, a);
    a.reserved62 = in.I16LE();
    a.reserved64 = in.I32LE();
    a.reserved68 = in.I32LE();
}

// The 68-byte form lacks the fit mode and reserved62, two bytes each. The fit mode is set to 1,
// while reserved62 keeps whatever the caller's structure already held.
void DecodeOldFrameAttributes(plat::ByteReader& in, FrameAttributes& a)
{
    DecodeAttributeHead(in, a);
    a.fitMode = 1;
    DecodeLinks(in, a);
    a.reserved64 = in.I32LE();
    a.reserved68 = in.I32LE();
}

// Writes the 56 bytes of the placement block. The sizes of the group list and wrap polygon are
// written as found in p, so EncodeBaseRecord must set them on its copy first.
void EncodeFramePlacement(const FramePlacementBlock& p, plat::ByteWriter& out)
{
    out.U16LE(p.frameId);
    out.U16LE(p.unused2);
    out.I32LE(p.pageId);
    out.U8(p.location);
    out.U8(p.unused9);
    out.I16LE(p.pageZIndex);
    out.I16LE(p.overallZIndex);
    for (uint8 v : {p.handleCount, p.resizable, p.selectable, p.handlesShown, p.rotatable,
                    p.runaroundMode, p.runaroundOff, p.unused21})
        out.U8(v);
    out.I16LE(p.runaroundStandoff);
    out.I16LE(p.textInset);
    out.I16LE(p.storyId);
    for (int32 v : {p.groupListSize, p.pageOffsetX, p.pageOffsetY, p.wrapPolygonSize})
        out.I32LE(v);
    out.U8(p.showRecordData);
    out.U8(p.shownAsBarcode);
    out.I16LE(p.unused46);
    out.I32LE(p.reserved48);
    out.I32LE(p.reserved52);
}

void DecodeFramePlacement(plat::ByteReader& in, FramePlacementBlock& p)
{
    p.frameId = in.U16LE();
    p.unused2 = in.U16LE();
    p.pageId = in.I32LE();
    p.location = in.U8();
    p.unused9 = in.U8();
    p.pageZIndex = in.I16LE();
    p.overallZIndex = in.I16LE();
    for (uint8* v : {&p.handleCount, &p.resizable, &p.selectable, &p.handlesShown, &p.rotatable,
                     &p.runaroundMode, &p.runaroundOff, &p.unused21})
        *v = in.U8();
    p.runaroundStandoff = in.I16LE();
    p.textInset = in.I16LE();
    p.storyId = in.I16LE();
    for (int32* v : {&p.groupListSize, &p.pageOffsetX, &p.pageOffsetY, &p.wrapPolygonSize})
        *v = in.I32LE();
    p.showRecordData = in.U8();
    p.shownAsBarcode = in.U8();
    p.unused46 = in.I16LE();
    p.reserved48 = in.I32LE();
    p.reserved52 = in.I32LE();
}

// Five 16-bit values followed by the whole text array, unused tail included, so the block has a
// fixed size whatever the text's length.
void EncodeOutlineText(const OutlineTextSettings& t, plat::ByteWriter& out)
{
    for (int16 v : {t.fontId, t.fontStyle, t.fontSize, t.color, t.shade}) out.I16LE(v);
    out.Bytes(t.text, sizeof t.text);
}

void DecodeOutlineText(plat::ByteReader& in, OutlineTextSettings& t)
{
    for (int16* v : {&t.fontId, &t.fontStyle, &t.fontSize, &t.color, &t.shade}) *v = in.I16LE();
    in.Bytes(t.text, sizeof t.text);
}

// Replaces values read from a file that later arithmetic could not handle: an infinite or NaN
// angle or length becomes 0, and the position is held within the coordinate limit on both sides.
void MakeGeometryUsable(FrameGeometry& g)
{
    if (!std::isfinite(g.angle)) g.angle = 0.0f;
    if (!std::isfinite(g.length)) g.length = 0.0f;
    g.x = std::clamp(g.x, -kFrameCoordinateLimit, kFrameCoordinateLimit);
    g.y = std::clamp(g.y, -kFrameCoordinateLimit, kFrameCoordinateLimit);
}

// ---------------------------------------------------------------- the record

namespace {

// A position of -1 means the file's current position, which lets records be written or read one
// after another.
int32 SeekIfGiven(FileHandle file, int32 position)
{
    return position == -1 ? 0 : SetFilePos(file, kFromStart, position);
}

// Reads a block of `size` bytes (0: none) into a new handle.
int32 ReadBlock(FileHandle file, int32 size, MemoryHandle* block)
{
    *block = nullptr;
    if (size == 0) return 0;
    MemoryHandle h = NewHandleClear(size);
    // *block is still null here and after a failed read, so a caller can dispose of its handle
    // variable on any error.
    if (!h) return plat::kErrNotEnoughMemory;
    const int32 rc = ReadFileExact(file, HandleBytes(h), size);
    if (rc != 0) {
        DisposeHandle(&h);
        return rc;
    }
    *block = h;
    return 0;
}

} // namespace

// Must agree with what EncodeBaseRecord produces. For example, a 20-byte polygon and a 6-byte list
// give 72 + 56 + 20 + 6 + 266 = 420 bytes. Data a subclass adds is not counted here.
int32 CFUndef::RecordSize() const
{
    return kFrameAttributesSize + kFramePlacementSize + GetHandleSize(wrapPolygon_) +
           GetHandleSize(groupIds_) + kOutlineTextSize;
}

void CFUndef::EncodeBaseRecord(plat::ByteWriter& out) const
{
    EncodeFrameAttributes(attr_, out);
    // The stored copy of the placement carries the two blocks' sizes in place of the handles.
    FramePlacementBlock stored = place_;
    // The reader learns the lengths of the two variable blocks only from these fields, so they are
    // taken from the handles at the moment of writing.
    stored.wrapPolygonSize = wrapPolygon_ ? GetHandleSize(wrapPolygon_) : 0;
    stored.groupListSize = groupIds_ ? GetHandleSize(groupIds_) : 0;
    EncodeFramePlacement(stored, out);
    // The polygon goes before the list, the order in which ReadRecord takes them.
    if (wrapPolygon_) out.Bytes(HandleBytes(wrapPolygon_), size_t(stored.wrapPolygonSize));
    if (groupIds_) out.Bytes(HandleBytes(groupIds_), size_t(stored.groupListSize));
    EncodeOutlineText(outlineText_, out);
}

int32 CFUndef::WriteRecord(FileHandle file, int32 position)
{
    plat::ByteWriter out;
    // The record is built in memory before the file is touched, then written by one call.
    EncodeBaseRecord(out);
    const int32 rc = SeekIfGiven(file, position);
    if (rc != 0) return rc;
    return WriteFileExact(file, out.Buffer().data(), int32(out.Size()));
}

// Reads a record of the given layout and replaces the frame's base state, or returns an error and
// leaves that state as it was. It works in stages: the fixed head, a check of the block sizes, the
// blocks, the outline text, and last the assignment to the members.
int32 CFUndef::ReadRecord(FileHandle file, int32 position, int32 layout)
{
    int32 rc = SeekIfGiven(file, position);
    if (rc != 0) return rc;
    if (layout < 10) ShowErrorAlert("Incorrect document version.", layout);
    const int32 attributeBytes = layout >= 12 ? kFrameAttributesSize
                                 : layout >= 10 ? kOldFrameAttributesSize
                                                : 0; // an unknown layout keeps the attributes
    uint8 head[kFrameAttributesSize + kFramePlacementSize];
    // The head is 128 bytes for layout 12, 124 for 10 and 11, and only the 56 placement bytes
    // below 10. The array is sized for the largest case.
    const int32 headBytes = attributeBytes + kFramePlacementSize;
    rc = ReadFileExact(file, head, headBytes);
    if (rc != 0) return rc;

    // Everything is decoded into copies; the frame changes only when the whole record read.
    plat::ByteReader in(head, size_t(headBytes));
    // Starting from the current attributes gives a value to whatever the layout does not store.
    FrameAttributes a = attr_;
    if (attributeBytes == kFrameAttributesSize)
        DecodeFrameAttributes(in, a);
    else if (attributeBytes == kOldFrameAttributesSize)
        DecodeOldFrameAttributes(in, a);
    FramePlacementBlock p;
    DecodeFramePlacement(in, p);
    const int32 polygonSize = p.wrapPolygonSize;
    const int32 listSize = p.groupListSize;
    // In memory the handles determine the sizes, so the stored ones are cleared once they have
    // been copied out.
    p.wrapPolygonSize = p.groupListSize = 0;

    // The stored sizes must fit the bytes the file still holds before anything is allocated.
    if (polygonSize < 0 || listSize < 0) return plat::kErrInvalidParameter;
    int32 here = 0, length = 0;
    rc = GetFilePos(file, &here);
    if (rc == 0) rc = GetFileLength(file, &length);
    if (rc != 0) return rc;
    const bool hasOutlineText = layout >= 11;
    // The sum is 64-bit because two large 32-bit sizes could overflow. With a polygon of 100 bytes
    // and a list of 20 in layout 12, 386 bytes must remain; with 385 the read stops with an
    // end-of-file error.
    const int64 needed = int64(polygonSize) + listSize + (hasOutlineText ? kOutlineTextSize : 0);
    if (needed > int64(length) - here) return plat::kErrHandleEof;

    MemoryHandle polygon = nullptr;
    MemoryHandle list = nullptr;
    rc = ReadBlock(file, polygonSize, &polygon);
    if (rc == 0) rc = ReadBlock(file, listSize, &list);
    // Layout 10 has no outline text, so the frame's current settings are carried through
    // unchanged.
    OutlineTextSettings text = outlineText_;
    if (rc == 0 && hasOutlineText) {
        uint8 bytes[kOutlineTextSize];
        rc = ReadFileExact(file, bytes, kOutlineTextSize);
        plat::ByteReader textIn(bytes, sizeof bytes);
        DecodeOutlineText(textIn, text);
    }
    // The blocks do not belong to the frame yet, so a failure in any of the reads above has to
    // release them here.
    if (rc != 0) {
        DisposeHandle(&polygon);
        DisposeHandle(&list);
        return rc;
    }

    // From here on nothing returns an error, so the members change together.
    MakeGeometryUsable(a.geometry);
    attr_ = a;
    place_ = p;
    SetWrapPolygon(polygon);
    // The old list is released before its handle is overwritten; the frame then owns the new one.
    DisposeHandle(&groupIds_);
    groupIds_ = list;
    outlineText_ = text;
    return 0;
}

// Writes the record with its position measured from origin by changing the geometry for the
// duration of the write. An x of 500 with an origin of 120 is stored as 380. The subtraction is
// done in 64 bits and clamped, so extreme coordinates cannot wrap round.
int32 CFUndef::WriteRecordRelative(FileHandle file, plat::Point origin)
{
    FrameGeometry& g = attr_.geometry;
    const int32 x = g.x, y = g.y;
    g.x = plat::ClampToInt32(int64(x) - origin.x);
    g.y = plat::ClampToInt32(int64(y) - origin.y);
    const int32 rc = WriteRecord(file, -1);
    // The result is kept in rc so that the real position comes back whether or not the write
    // succeeded.
    g.x = x;
    g.y = y;
    return rc;
}

int32 CFUndef::ReadRecordRelative(FileHandle file, plat::Point offset)
{
    // The record brings the id of the frame it was written from. This frame keeps its own, since
    // the frame list finds frames by id.
    const uint16 id = place_.frameId;
    const int32 rc = ReadRecord(file, -1, kFrameRecordLayout);
    place_.frameId = id;
    if (rc != 0) return rc;
    SetWrapPolygon(nullptr); // a pasted frame has no wrap polygon
    // The stored position is relative, so the offset is applied before Recompute runs on the
    // frame.
    MoveBy(offset, 0, true);
    Recompute(true);
    BeginChange();
    return rc;
}

int32 CFUndef::ReadSwap(FileHandle file, int32 position)
{
    // Here -1 means that there is no swap copy, and it must be caught before ReadRecord, which
    // would take it as the current position.
    if (position == -1) return 1;
    const int32 rc = ReadRecord(file, position, kFrameRecordLayout);
    // The frame now equals its swap copy. After a failed read the flag stays, because the frame's
    // contents were not replaced.
    if (rc == 0) dirty_ = 0;
    return rc;
}

int32 CFUndef::WriteSwap(FileHandle file, int32 position)
{
    // As in ReadSwap, -1 gives 1 and leaves the file alone instead of writing at the current
    // position.
    if (position == -1) return 1;
    return WriteRecord(file, position);
}
