#pragma once
// CFUndef: the base of every object placed on a label page (rectangles, text boxes, pictures,
// barcodes, counters, database fields ...). It holds what every frame has:
// - the attribute record (FrameAttributes: geometry, colours, shades, patterns, flags, font,
//   field, fit mode, alignment links), copied whole as the undo copy;
// - the placement record (FramePlacementBlock: id, page, z-order, handles, runaround, story);
// - two owned memory blocks: the ids of the groups the frame belongs to and a wrap polygon;
// - the screen state (the geometry at the current zoom, its corners and bounds, in view units),
//   a drag copy of the geometry, and the cached outline region;
// - the outline text settings (text set along the frame's outline; stored and copied only).
//
// Frame kinds derive from it and override the virtual slots below; the slots keep one fixed
// order (the order later kinds rely on), each with a body that is the right behaviour for a
// plain box. Points and rectangles are document units (points, y downwards) unless a slot says
// view units; view units are document units times the zoom of the document's current-page
// manager (1:1 for a frame without a document). `which` chooses a geometry: 0 the live one,
// 1 the undo copy, 2 the drag copy. Every setter that changes the attribute record begins a
// change first (except SetAttributes, SetAlignLinks and SetUnits), so that the undo copy holds
// the state before the change.
//
// Regions are built on the label view's current context (PushDC'd contexts included) and come
// back in view coordinates; a frame whose document has no view uses a private memory context.
// The stored record (ReadRecord ...) is written in document/FrameRecord.cpp.
#include "platform/ByteCodec.h"
#include "platform/Rect.h"
#include "platform/Region.h"
#include "platform/Types.h"
#include "support/FileLayer.h"
#include "support/FrameGeometry.h"
#include "support/MemoryHandle.h"

#include <functional>
#include <vector>

class LabelOfFrames;
class CUndefTool;
class CUndefTask;
struct BarcodeSpec;
namespace plat {
class Dc;
}

// 0xFBA9: font, size, style, field number and fit mode not set.
inline constexpr int16 kFrameValueUnset = -1111;
inline constexpr int32 kFrameAttributesSize = 72;
inline constexpr int32 kOldFrameAttributesSize = 68; // layouts 10 and 11
inline constexpr int32 kFramePlacementSize = 56;
inline constexpr int32 kOutlineTextSize = 266;
inline constexpr int32 kFrameRecordLayout = 12; // the layout written
// Positions read from a file are held within this many points of the origin.
inline constexpr int32 kFrameCoordinateLimit = 1000000;
// The four-character type GetClipboardText reports.
inline constexpr uint32 kFrameClipboardTextType = 0x54455854; // 'TEXT'

// Frame kind codes (GetKind).
enum : int16 {
    kFrameKindUndef = 0,
    kFrameKindRect = 1,
    kFrameKindRoundRect = 2,
    kFrameKindOval = 3,
    kFrameKindLine = 4,
    kFrameKindText = 5,
    kFrameKindArc = 6,
    kFrameKindPicture = 7,
    kFrameKindGroup = 9,
    kFrameKindBarcode = 11,
    kFrameKindCounter = 12,
    kFrameKindQuickAddress = 13,
    kFrameKindField = 14,
    kFrameKindFieldPicture = 15,
    kFrameKindFieldMemoPicture = 17,
    kFrameKindFieldMemoText = 18,
    kFrameKindBezier = 19,
};

// The attribute record, 72 bytes stored (offsets in the comments). In memory a natural struct;
// it goes to and from bytes only through EncodeFrameAttributes / DecodeFrameAttributes.
struct FrameAttributes {
    FrameGeometry geometry{0, 0, 0, 0, 0.0f, 0.0f, 1, 1, kSidesAll}; // 0
    uint8 lineColor = 15;       // 28, colour index; 255 none
    uint8 lineShade = 100;      // 29, percent
    uint8 fillColor = 0;        // 30
    uint8 fillShade = 100;      // 31
    uint8 backgroundColor = 0;  // 32, 255 clear
    uint8 linePattern = 0;      // 33, 1 the null pattern
    uint8 fillPattern = 0;      // 34
    uint8 visible = 1;          // 35
    uint8 locked = 0;           // 36
    uint8 printable = 1;        // 37
    uint8 unitByte = 1;         // 38, low four bits the unit shown in the dialogs
    uint8 textPattern = 0;      // 39
    int16 textColor = 15;       // 40
    int16 textShade = 100;      // 42
    int16 fontId = kFrameValueUnset;      // 44
    int16 fontSize = kFrameValueUnset;    // 46
    int16 fontStyle = kFrameValueUnset;   // 48, 1 bold, 2 italic, 4 underline
    int16 fieldNumber = kFrameValueUnset; // 50
    int16 fitMode = kFrameValueUnset;     // 52, 2 centred, 3 right-aligned
    int16 horizontalLink = 0;     // 54, frame id; 0 none
    int16 verticalLink = 0;       // 56
    int16 horizontalLinkMode = 0; // 58, 0 none, 1 near edge, 2 centre, 3 far edge
    int16 verticalLinkMode = 0;   // 60
    int16 reserved62 = 0;         // 62
    int32 reserved64 = 0;         // 64
    int32 reserved68 = 0;         // 68

    // Equal when the stored bytes are equal.
    bool operator==(const FrameAttributes& other) const;
};
static_assert(sizeof(FrameAttributes) == kFrameAttributesSize);

// The placement record, 56 bytes stored. The two owned blocks live in the frame itself
// (CFUndef::GroupIdList, WrapPolygon); here their fields hold the byte sizes a stored record
// carries, and stay 0 in memory.
struct FramePlacementBlock {
    uint16 frameId = 0;        // 0
    uint16 unused2 = 0;        // 2
    int32 pageId = 0;          // 4
    uint8 location = 0;        // 8
    uint8 unused9 = 0;         // 9
    int16 pageZIndex = 0;      // 10
    int16 overallZIndex = 0;   // 12
    uint8 handleCount = 8;     // 14
    uint8 resizable = 1;       // 15
    uint8 selectable = 1;      // 16
    uint8 handlesShown = 0;    // 17
    uint8 rotatable = 1;       // 18
    uint8 runaroundMode = 1;   // 19, 0 none, 1 bounding rectangle, 2 shape
    uint8 runaroundOff = 0;    // 20
    uint8 unused21 = 0;        // 21
    int16 runaroundStandoff = 3; // 22, points
    int16 textInset = 0;       // 24, points
    int16 storyId = -1;        // 26; 0 none
    int32 groupListSize = 0;   // 28, stored: the group-id list's size in bytes
    int32 pageOffsetX = 0;     // 32, the last offset ShiftBy remembered
    int32 pageOffsetY = 0;     // 36
    int32 wrapPolygonSize = 0; // 40, stored: the wrap polygon's size in bytes
    uint8 showRecordData = 0;  // 44
    uint8 shownAsBarcode = 0;  // 45
    int16 unused46 = 0;        // 46
    int32 reserved48 = 0;      // 48
    int32 reserved52 = 0;      // 52

    bool operator==(const FramePlacementBlock&) const = default;
};
static_assert(sizeof(FramePlacementBlock) == kFramePlacementSize);

// Text set along the frame's outline, 266 bytes stored at the end of the record.
struct OutlineTextSettings {
    int16 fontId = 0;
    int16 fontStyle = 0;
    int16 fontSize = 12;
    int16 color = 0;
    int16 shade = 100;
    uint8 text[256] = {}; // length byte and up to 255 characters

    bool operator==(const OutlineTextSettings&) const = default;
};
static_assert(sizeof(OutlineTextSettings) == kOutlineTextSize);

// Byte codecs of the three records (little-endian, the offsets above).
void EncodeFrameGeometry(const FrameGeometry& g, plat::ByteWriter& out); // 28 bytes
void DecodeFrameGeometry(plat::ByteReader& in, FrameGeometry& g);
void EncodeFrameAttributes(const FrameAttributes& a, plat::ByteWriter& out);
void DecodeFrameAttributes(plat::ByteReader& in, FrameAttributes& a);
// The 68-byte block of layouts 10 and 11: fit mode becomes 1, the links move 2 bytes on, bytes
// 62-63 are left as they are.
void DecodeOldFrameAttributes(plat::ByteReader& in, FrameAttributes& a);
void EncodeFramePlacement(const FramePlacementBlock& p, plat::ByteWriter& out);
void DecodeFramePlacement(plat::ByteReader& in, FramePlacementBlock& p);
void EncodeOutlineText(const OutlineTextSettings& t, plat::ByteWriter& out);
void DecodeOutlineText(plat::ByteReader& in, OutlineTextSettings& t);
// A geometry from a file made safe to compute with: a non-finite angle or length becomes 0, x
// and y are held within +-kFrameCoordinateLimit.
void MakeGeometryUsable(FrameGeometry& g);

// The document's object information command, which a frame's settings request opens (the base
// frame's OpenSettingsDialog); the label document's commands set it. While unset the request
// does nothing.
std::function<void(LabelOfFrames* doc)>& FrameSettingsEditor();

// What the undo copy keeps of the placement record besides the attribute record: the text inset
// and the runaround, which the object information dialogs change.
struct PlacementUndoCopy {
    int16 textInset = 0;
    int16 runaroundStandoff = 3;
    uint8 runaroundMode = 1;
    uint8 runaroundOff = 0;

    bool operator==(const PlacementUndoCopy&) const = default;
};

class CFUndef {
public:
    CFUndef();
    CFUndef(const CFUndef&) = delete;
    CFUndef& operator=(const CFUndef&) = delete;

    // ---- the virtual slots, in their fixed order
    virtual ~CFUndef();
    virtual int16 GetKind() const { return kFrameKindUndef; }
    virtual void SetGeometry(const FrameGeometry& g);
    virtual void SetCorners(const FrameQuad& q);
    virtual void SetBounds(plat::Rect r);
    virtual void GeometryToRect(const FrameGeometry& g, plat::Rect* r) const;
    // The quad's angle is always the live angle.
    virtual void GetCorners(FrameQuad* q, bool undoCopy, bool screen) const;
    virtual void GetBounds(plat::Rect* r, int16 which, bool screen) const;
    // Replaces the region by the outline of the screen geometry (or of the document geometry);
    // false, and the region emptied, when the path could not be made.
    virtual bool BuildOutlineRegion(plat::HRgn region, bool documentGeometry);
    // A new outline region (null on failure); the caller deletes it.
    virtual plat::HRgn CreateOutlineRegion(bool documentGeometry);
    // Rebuilds the cached region when it is not valid, then copies it into out (may be null).
    virtual bool GetOutlineRegion(plat::HRgn out);
    // New closed 5-point polygons (a 40-byte block of plat::Points the caller frees); the
    // result is 5, or 0 with no block when memory runs out.
    virtual int16 PolygonFromCorners(const FrameQuad& q, MemoryHandle* polygon) const;
    virtual int16 PolygonFromGeometry(const FrameGeometry& g, MemoryHandle* polygon) const;
    virtual int16 PolygonFromRect(const plat::Rect& r, MemoryHandle* polygon) const;
    virtual void DrawQuadPath(plat::Dc& dc, const FrameQuad& q);
    virtual void DrawRectPath(plat::Dc& dc, const plat::Rect& r);
    virtual void DrawShapePath(plat::Dc& dc, const FrameGeometry& g);
    // The region of a geometry inset by its border on the bordered sides; null on failure.
    virtual plat::HRgn CreateGeometryRegion(const FrameGeometry& g);
    // Runaround edges (document units) into a buffer of a 16-bit count, 2 spare bytes and
    // points of two int32s, holding `capacity` points.
    virtual bool AppendWrapOutline(plat::Dc& dc, uint8* outline, int32 capacity);
    virtual bool AppendWrapRectPoints(plat::Dc& dc, uint8* outline, int32 capacity);
    virtual bool AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity);
    virtual bool InvalidateGeometry();
    // Point in view units.
    virtual bool HitTest(plat::Point p);
    virtual plat::HRgn GetScreenRegion();
    virtual void GetInnerRect(plat::Rect* r) const;
    // Drawing (document/FUndefDrawing.cpp), on the view's current context in view units.
    virtual void DrawParts(plat::Dc& dc);
    virtual void Draw(plat::Dc& dc, bool clip);
    // While one lives (one printed cell: white paper, clipped to the cell), Draw leaves out an
    // opaque white background that no frame drawn before it in the scope lies under, since it
    // would paint white on white. Scopes nest; the innermost one holds.
    class PaperCellScope {
    public:
        PaperCellScope();
        ~PaperCellScope();
        PaperCellScope(const PaperCellScope&) = delete;
        PaperCellScope& operator=(const PaperCellScope&) = delete;
        // What was drawn so far, in view units; true when r meets any of it.
        bool Covers(const plat::Rect& r) const;
        void Add(const plat::Rect& r) { drawn_.push_back(r); }
        static PaperCellScope* Current();

    private:
        std::vector<plat::Rect> drawn_;
        PaperCellScope* previous_;
    };
    virtual void DrawFill(plat::Dc& dc);
    virtual void DrawBorder(plat::Dc& dc);
    virtual void DrawContent(plat::Dc& dc);
    virtual void DrawHandles(plat::Dc& dc, bool requireShown);
    virtual void FrameBorderRegion(plat::Dc& dc, int32 width);
    virtual void PaintFillRegion(plat::Dc& dc, int16 flag);
    virtual void DrawTextContent(plat::Dc& dc) { (void)dc; }
    virtual void PaintHandles(plat::Dc& dc);
    virtual void DrawDragOutline(plat::Dc& dc);
    virtual void FrameOutline(plat::Dc& dc, const FrameGeometry& g);
    virtual void DrawHighlight(plat::Dc& dc, bool highlighted, bool erase, bool clip);
    virtual void FrameOutlineRegion(plat::Dc& dc);
    // Handle n of the screen corners (view units).
    virtual void GetHandlePoint(plat::Point* p, int16 handle) const;
    virtual void GetHandleRect(int32 x, int32 y, plat::Rect* r) const;
    virtual void SetSelectable(bool selectable) { place_.selectable = selectable ? 1 : 0; }
    // Only while selectable.
    virtual void ShowHandles(bool shown);
    virtual void SetShown(bool shown) { shown_ = shown ? 1 : 0; }
    virtual bool IsRotatable() const { return place_.rotatable != 0; }
    virtual void SetShowData(bool show);
    virtual void SetAsBarcode(bool asBarcode);
    virtual void SetFieldId(int16 field);
    virtual void MoveBy(plat::Point offset, int16 which, bool ignoreLock);
    // Limits the offset so that the chosen geometry's bounds stay inside the limit; (0, 0) for a
    // locked frame unless ignoreLock.
    virtual void LimitMoveOffset(plat::Point* offset, const plat::Rect& limit, int16 which,
                                 bool ignoreLock) const;
    virtual void Rotate(double angle, plat::Point centre, int16 which);
    // From the requested angle one whole degree at a time towards the frame's own angle, the
    // first rotation whose bounds fit the limit; 0 when none does. The frame is not changed.
    virtual void FindFittingRotation(double* angle, plat::Point centre, const plat::Rect& limit,
                                     int16 which) const;
    virtual void GetZoom(int16* numerator, int16* denominator) const;
    virtual int32 DocToScreenValue(int32 v) const;
    virtual double DocToScreenReal(double v) const;
    virtual void DocToScreenCorners(FrameQuad* q) const;
    virtual void DocToScreenRect(plat::Rect* r) const;
    virtual void ScreenToDocCorners(FrameQuad* q) const;
    virtual void ScreenToDocRect(plat::Rect* r) const;
    virtual void DocToScreenPoint(plat::Point* p) const;
    virtual void ScreenToDocPoint(plat::Point* p) const;
    // The resize task of the selection tool for a handle; built by the tools (null here).
    virtual CUndefTask* NewResizeTask(CUndefTool* tool, int16 handle);
    // kind 0 line, 1 fill, 2 background, 3 text (shades and patterns: 1 fill, 3 text, else line).
    virtual void SetColor(int16 index, int16 kind);
    virtual void SetShade(int16 percent, int16 kind);
    virtual void SetPattern(int16 pattern, int16 kind);
    virtual void SetLineStyle(int16 style);
    virtual void SetLineWidth(int16 width);
    virtual void SetXorDrawing(bool xorDrawing) { xorDrawing_ = xorDrawing ? 1 : 0; }
    // index 0 x, 1 y, 2 width, 3 height, 4 angle (value modulo 360; 0 when not rotatable).
    virtual void SetGeometryValue(int16 index, int16 value);
    virtual void BeginChange() { MarkChanged(true, false); }
    virtual void SetFont(int16 fontId);
    virtual void SetFontSize(int16 size);
    virtual void SetFontStyle(int16 style);
    virtual void SetFitMode(int16 mode);
    virtual void BeginChangeSecond() { MarkChanged(true, false); }
    virtual void BeginChangeThird() { MarkChanged(true, false); }
    virtual void GetAttributes(FrameAttributes* out) const { *out = attr_; }
    // Writes the record and nothing else: no change begins and the caller recomputes.
    virtual void SetAttributes(const FrameAttributes& in) { attr_ = in; }
    virtual void SetBarcodeSpec(const BarcodeSpec& spec) { (void)spec; }
    virtual void SetCounterSpec(const uint8* spec) { (void)spec; }       // 560 bytes
    virtual void SetAddressOptions(const uint8* options) { (void)options; } // 92 bytes
    virtual void SpareHookA() {}
    virtual void SpareHookB() {}
    // Entering subtracts (dx, dy) from the position, leaving adds it back.
    virtual int16 SetCellMode(bool enter, int16 value, int32 dx, int32 dy);
    virtual void SetCounterValue(int16 value) { (void)value; }
    // Stored record (document/FrameRecord.cpp). Position -1 is the current file position.
    // Results are 0 or the sum of the file layer's error codes. `layout` is the record's layout
    // version (10, 11, 12); the frame is not recomputed.
    virtual int32 ReadRecord(FileHandle file, int32 position, int32 layout);
    [[nodiscard]] virtual int32 WriteRecord(FileHandle file, int32 position);
    virtual int32 RecordSize() const;
    // The frame's settings dialog: the document's object information (FrameSettingsEditor).
    virtual void OpenSettingsDialog();
    virtual bool DragContent(plat::Point p) { (void)p; return false; }
    // Clips the context to the frame's outline minus the opaque frames above it (within the
    // context's own clip); the caller selects the saved region back. True.
    virtual bool SetDrawClip(plat::Dc& dc, plat::HRgn* savedClip);
    // A new block holding "Labels Data" (no terminator), type 'TEXT'.
    virtual MemoryHandle GetClipboardText(uint32* type) const;
    virtual void MarkChanged(bool begin, bool keepOutline);
    virtual bool IsChanging() const { return changing_ != 0; }
    virtual void Invalidate()
    {
        dirty_ = 1;
        redrawState_ = 2;
    }
    virtual void DetachStory()
    {
        place_.storyId = 0;
        dirty_ = 1;
    }
    // Exchanges the attribute record and the placement's undo part with the undo copy (a second
    // call redoes).
    virtual void SwapWithUndoCopy();
    virtual void Recompute(bool rebuildOutline);
    virtual void SaveDragCopy(bool begin);
    virtual void RestoreDragCopy(bool keepOutline);
    // which 0 the page z-index, 1 the overall z-index.
    virtual void SetZIndex(int16 z, int16 which);
    virtual void SetPagePlacement(int32 pageId, uint8 location);
    // Group ids: the first is the innermost group, the last the outermost.
    virtual void PushGroupId(int32 id);
    // Index -1 or past the end: the last id; 0 without a list.
    virtual int32 GetGroupId(int16 index) const;
    virtual void PopGroupId();
    virtual int16 CountGroupIds() const;
    // New id 0 removes the old one; true when the old id was found.
    virtual bool ReplaceGroupId(int32 oldId, int32 newId);
    virtual void CopyInto(CFUndef* target) const;
    [[nodiscard]] virtual int32 WriteRecordRelative(FileHandle file, plat::Point origin);
    virtual int32 ReadRecordRelative(FileHandle file, plat::Point offset);
    // As ReadRecord (layout 12) and WriteRecord; position -1 fails with 1 and touches nothing.
    virtual int32 ReadSwap(FileHandle file, int32 position);
    [[nodiscard]] virtual int32 WriteSwap(FileHandle file, int32 position);
    virtual void ShiftBy(plat::Point offset, bool add, bool remember);
    virtual void SpareHookC() {}
    virtual void SpareHookD() {}
    virtual void GetContentRect(plat::Rect* r) { *r = {0, 0, attr_.geometry.width, attr_.geometry.height}; }
    virtual void MeasureContent(plat::Rect* r) { *r = {0, 0, attr_.geometry.width, attr_.geometry.height}; }
    // The path text along the outline follows; null: the frame has none.
    virtual MemoryHandle CreateTextPath() { return nullptr; }

    // ---- plain operations
    void SetStoryId(int16 id)
    {
        place_.storyId = id;
        dirty_ = 1;
    }
    // The handle 1..handle count whose square grown by 2 units holds the view point; 0 when
    // none, or when the frame is locked, not resizable, not selectable or in a group.
    int16 FindHandleAt(plat::Point p) const;
    // The handles in use (1 to 8; a larger count read from a file gives no more) and the
    // rectangle handle n is drawn in.
    int16 HandleCountInUse() const;
    plat::Rect HandleRectOf(int16 handle) const;
    // Replaces the low four bits of the unit byte; returns the bits that changed.
    uint8 SetUnits(uint8 unit);
    // Fit mode becomes 0; ids are kept only when either mode is not 0. No change begins.
    void SetAlignLinks(int16 horizontalId, int16 verticalId, int16 horizontalMode,
                       int16 verticalMode);
    void GetAlignLinks(int16* horizontalId, int16* verticalId, int16* horizontalMode,
                       int16* verticalMode) const;
    // Sets the raster operation of the view's current context (NOT-XOR in XOR drawing);
    // returns the previous one.
    int32 SetViewRop2(int16 rop);

    // The document link, set by the frame table.
    LabelOfFrames* Document() const { return doc_; }
    void SetDocument(LabelOfFrames* doc) { doc_ = doc; }
    // The context paths are recorded on: the view's current one, else a private one.
    plat::Dc& DrawingDc() const;

    // What the frame holds.
    const FrameAttributes& Attributes() const { return attr_; }
    FrameAttributes& Attributes() { return attr_; }
    const FramePlacementBlock& Placement() const { return place_; }
    FramePlacementBlock& Placement() { return place_; }
    const FrameAttributes& UndoCopy() const { return undo_; }
    const FrameGeometry& DragCopy() const { return drag_; }
    FrameGeometry& DragCopy() { return drag_; }
    const FrameGeometry& ScreenGeometry() const { return screenGeometry_; }
    const FrameQuad& ScreenCorners() const { return screenCorners_; }
    const plat::Rect& ScreenBounds() const { return screenBounds_; }
    const OutlineTextSettings& OutlineText() const { return outlineText_; }
    OutlineTextSettings& OutlineText() { return outlineText_; }
    MemoryHandle GroupIdList() const { return groupIds_; }
    MemoryHandle WrapPolygon() const { return wrapPolygon_; }
    // Gives the frame a wrap polygon (owned from now on; the old one is freed).
    void SetWrapPolygon(MemoryHandle polygon);
    // The points a reader may use: the stored count, but never more than the block holds.
    int32 WrapPolygonPointCount() const;
    // The geometry `which` names (0 live, 1 undo copy, 2 drag copy).
    const FrameGeometry& GeometryOf(int16 which) const;

    // Run-time state.
    uint8 RedrawState() const { return redrawState_; }
    void SetRedrawState(uint8 state) { redrawState_ = state; }
    bool OutlineValid() const { return outlineValid_ != 0; }
    bool IsXorDrawing() const { return xorDrawing_ != 0; }
    bool IsShown() const { return shown_ != 0; }
    bool IsHighlighted() const { return highlighted_ != 0; }
    bool InCellMode() const { return cellMode_ != 0; }
    // True when the fill or the border goes on with the mask mix (there is no background), so
    // that what it gives depends on what lies below it.
    bool DrawsWithMaskMix() const;
    int16 CellModeValue() const { return cellModeValue_; }
    bool ScreenValid() const { return screenValid_ != 0; }
    bool IsDirty() const { return dirty_ != 0; }
    void SetDirty(bool dirty) { dirty_ = dirty ? 1 : 0; }
    bool ClipRequested() const { return clipRequested_ != 0; }
    plat::HRgn CachedOutline() const { return outline_; }

protected:
    // The pattern of the fill goes on with the mask mix rather than as a copy.
    bool FillUsesMask() const;
    // A frame with no border erases its old highlight by having the sheet drawn again in the
    // ring from just inside its corners to 4 units outside them.
    void EraseHighlightRing();
    // The record's stored part before the subclass data: attributes, placement, polygon,
    // group ids, outline text (layout 12). Subclasses append their own bytes after it.
    void EncodeBaseRecord(plat::ByteWriter& out) const;
    // Copies a newly made region into the given one (emptied when none was made) and deletes
    // it; whether one was made.
    static bool ReplaceRegion(plat::HRgn region, plat::HRgn made);
    // The number of whole ids in the group-id list.
    int32 WholeGroupIds() const;
    // Clamps x + dx the way every move does (positions stay in 32 bits).
    static int32 AddClamped(int32 a, int32 b);

    FrameAttributes attr_;
    FramePlacementBlock place_;
    MemoryHandle groupIds_ = nullptr;
    MemoryHandle wrapPolygon_ = nullptr;
    LabelOfFrames* doc_ = nullptr;
    FrameAttributes undo_;
    PlacementUndoCopy undoPlace_;
    plat::Rect screenBounds_;
    FrameQuad screenCorners_;
    FrameGeometry screenGeometry_;
    FrameGeometry drag_;
    plat::HRgn outline_;
    uint8 redrawState_ = 1;
    uint8 outlineValid_ = 0;
    uint8 xorDrawing_ = 0;
    uint8 shown_ = 1;
    uint8 highlighted_ = 0;
    uint8 cellMode_ = 0;
    int16 cellModeValue_ = 0;
    uint8 changing_ = 0;
    uint8 screenValid_ = 1;
    uint8 dirty_ = 1;
    uint8 clipRequested_ = 0;
    // Set by Draw for DrawFill: the background is white on bare paper (PaperCellScope).
    uint8 skipWhiteBackground_ = 0;
    OutlineTextSettings outlineText_;
};
