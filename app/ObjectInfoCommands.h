#pragma once
// The object information and attribute dialog commands as plain functions, apart from the
// dialogs and the tools:
//   fill    the selection (its attribute record, validity mask, common kind and frames) and
//           the document's ruler origin -> the dialog's value record;
//   apply   the record as the dialog handed it back, with its changed-field mask -> the
//           changes for one frame (FrameChanges) and, for the position-and-size dialogs, the
//           geometry values the selection tool sets afterwards (GeometryChange, codes 0-4).
// ApplyFrameChanges writes one FrameChanges into a frame through the frame's own setters (and
// into its record where it has none), as one change of the frame, so that the frame's undo copy
// keeps what it was before. The commands (CLabelsDoc::ShowObjectInfo and the rest) run the
// dialogs, call these for every selected frame in selection order, hand the geometry to the
// selection tool and record the undo step.
//
// Also here: which dialog Object Info opens for the selection's common kind, where the barcode,
// address-block and counter editors take their record from and put it back, and the tool switch
// after those editors; the text tool's character, paragraph and tab values as plain records.
//
// Mask bits are the kAttr* constants of dialogs/AttributeMaskModel.h (the selection's validity
// mask layout). Positions in the records are points from the ruler origin; positions written
// back are the origin plus the record's value, truncated toward zero and computed in 32 bits
// (a place beyond 32,767 points stays where it was typed; the selection tool's move keeps the
// frames on the pasteboard).
#include "dialogs/CharParagraphDialogs.h"
#include "dialogs/FillFrameLineDialogs.h"
#include "dialogs/ObjectInfoDialogs.h"
#include "dialogs/TabRulerRules.h"
#include "document/FUndef.h"
#include "platform/Rect.h"
#include "text/Sheet.h"
#include "text/TabTable.h"

#include <optional>
#include <vector>

struct QuickAddressOptions;

// ---------------------------------------------------------------- the selection

// What the commands read of the selection: the selection tool's attribute record and validity
// mask, its common frame kind (0 when the kinds differ) and the selected frames in selection
// order (the first is the reference for the values the record does not carry), and the
// document's ruler origin.
struct SelectionValues {
    FrameAttributes attributes;
    uint32 mask = 0xFFFFFFFFu;
    int16 kind = kFrameKindUndef;
    std::vector<CFUndef*> frames;
    plat::Point rulerOrigin;

    const CFUndef* First() const { return frames.empty() ? nullptr : frames.front(); }
    int32 Count() const { return int32(frames.size()); }
};

// ---------------------------------------------------------------- the changes

// Codes of the selection tool's geometry operation (CUndefTool::SetGeometryValue).
enum : int16 {
    kGeometryX = 0,
    kGeometryY = 1,
    kGeometryWidth = 2,
    kGeometryHeight = 3,
    kGeometryAngle = 4,
};

// One value for the selection tool's geometry operation: x and y are document positions in 32
// bits; width, height and angle are held within 16 bits (the frames keep them so).
struct GeometryChange {
    int16 code = kGeometryX;
    int32 value = 0;

    bool operator==(const GeometryChange&) const = default;
};

// The changes for one frame; an empty field leaves the frame's value alone.
struct FrameChanges {
    bool invalidate = false; // CFUndef::Invalidate before anything else
    std::optional<uint8> printable;
    std::optional<uint8> locked;
    std::optional<uint8> visible;
    std::optional<uint8> unit; // CFUndef::SetUnits
    std::optional<int16> lineWidth;
    std::optional<int16> lineStyle;
    // Bits of the sides byte to replace, and their new values (box sides, or a line's start
    // shape in the high and its end shape in the low four bits).
    uint8 sidesBits = 0;
    uint8 sides = 0;
    std::optional<uint8> lineColor;
    std::optional<uint8> lineShade;
    std::optional<uint8> linePattern;
    std::optional<uint8> fillColor;
    std::optional<uint8> fillShade;
    std::optional<uint8> fillPattern;
    std::optional<uint8> background; // 255 clear
    std::optional<int16> font;
    std::optional<int16> fontSize;
    std::optional<int16> textColor;
    std::optional<int16> textShade;
    std::optional<int16> fontStyle;
    // The placement block.
    std::optional<int16> textInset;
    std::optional<uint8> runaroundOff;
    std::optional<int16> runaroundStandoff;
    std::optional<uint8> runaroundMode;
    // Picture frames.
    std::optional<int32> pictureOffsetX; // points inside the box
    std::optional<int32> pictureOffsetY;
    std::optional<int16> pictureAngle;
    std::optional<float> pictureScaleX;
    std::optional<float> pictureScaleY;
    std::optional<uint8> pictureDisplay;
    std::optional<uint8> picturePrintout;
    std::optional<bool> pictureFitToFrame;
    bool renderPictureAgain = false;
    // A line frame's two ends (document units): left/top the first, right/bottom the second.
    std::optional<plat::Rect> lineEnds;
    // CFUndef::Recompute last, with this outline flag.
    std::optional<bool> recompute;

    bool operator==(const FrameChanges&) const = default;
};

// What one OK of a position-and-size dialog does: the same changes for every selected frame,
// then the geometry values for the selection tool, in order.
struct InfoChanges {
    FrameChanges frame;
    std::vector<GeometryChange> geometry;
};

// Writes the changes into the frame, as one change of the frame (MarkChanged first): the
// flags, unit, line style and width, sides, colours, shades, patterns, text values, placement,
// picture values, line ends, then the recompute. Values the frame kind does not keep (picture
// values on a frame that is no picture, line ends on a frame that is no line) are passed by.
void ApplyFrameChanges(CFUndef& frame, const FrameChanges& changes);

// ---------------------------------------------------------------- Object Info

// The dialog Object Info opens: nothing unless the selection tool is current with a frame
// selected; then by the common kind: pictures (7, 8, 15, 17), line (4), text box (5), mixed
// kinds (0, Group Information), every other kind Object Info.
enum class ObjectInfoDialogKind { None, Picture, Line, TextBox, Group, GraphicsItem };
ObjectInfoDialogKind ChooseObjectInfoDialog(bool selectionToolCurrent, int32 selectedCount, int16 commonKind);

// "Object Info": size fixed when any selected frame is a barcode, counter, address block or
// database field (kinds 11-14). OK: the flags and unit, then x, y, height, width, angle.
ObjectInfoValues FillObjectInfo(const SelectionValues& s);
InfoChanges ObjectInfoChanges(const ObjectInfoValues& r, plat::Point rulerOrigin);

// "Group Information": every frame is invalidated; of the geometry only x, y and the angle.
GroupInfoValues FillGroupInfo(const SelectionValues& s);
InfoChanges GroupInfoChanges(const GroupInfoValues& r, plat::Point rulerOrigin);

// "Text Box Information": text inset and runaround from the first box (runaround shown as on
// when the box's runaround-off byte is 0). OK: invalidate, the flags, the inset, runaround off
// (1 for an unchecked box, else 0), then the geometry.
TextBoxInfoValues FillTextBoxInfo(const SelectionValues& s);
InfoChanges TextBoxInfoChanges(const TextBoxInfoValues& r, plat::Point rulerOrigin);

// "Picture Information": offsets, picture angle, scales, display, printout and scale-with-box
// from the first frame when it is a picture frame. OK: the flags, the picture values by bit
// (a scale held within the frame's 10-10,000 percent), the picture rendered again when the
// angle, a scale, scale-with-box or the box angle changed, then the geometry.
PictureInfoValues FillPictureInfo(const SelectionValues& s);
InfoChanges PictureInfoChanges(const PictureInfoValues& r, plat::Point rulerOrigin);

// ---------------------------------------------------------------- Line, Frame, Fill

// "Line Information": the end shapes from the first line's sides byte, its second end from its
// geometry. OK for each line: shapes, width, style, colour, shade and pattern (into the line's
// and the fill's fields), the flags and unit; with exactly one line selected and an end-point
// bit set both ends are set from the four values (the second end held within the 32,767 points
// a line's geometry reaches from its first); each line is recomputed. With several lines only
// the first end's across and down move the selection (geometry).
LineInfoValues FillLineInfo(const SelectionValues& s);
InfoChanges LineInfoChanges(const LineInfoValues& r, int32 selectedCount, plat::Point rulerOrigin);

// The kinds whose border has four sides to switch apart: 1, 5, 7, 8, 11-15, 17, 18.
bool IsFourSidedKind(int16 kind);
// "Frame Information". OK: invalidate, style, colour, shade, width, the four sides (0x400 top
// 8, 0x100 bottom 2, 0x80 left 1, 0x200 right 4), pattern, then Recompute(false).
FrameInfoValues FillFrameInfo(const SelectionValues& s);
FrameChanges FrameInfoChanges(const FrameInfoValues& r);

// "Fill Information": the opacity bit takes the background bit's value; a background that
// differs among frames none of which is clear counts as known and opaque.
FillInfoValues FillFillInfo(const SelectionValues& s);
// The background one frame gets: with the opacity bit, clear gives 255, opaque with the
// background bit the record's colour, opaque without it colour 1 for a clear frame; with only
// the background bit, a frame that is not clear takes the record's colour.
std::optional<uint8> FillBackgroundFor(uint32 mask, bool opaque, int32 recordBackground, uint8 frameBackground);
// For one frame of the given kind and background: pattern, colour and shade of the fill (and
// of the line for lines and arcs, kinds 4 and 6), and the background.
FrameChanges FillInfoChanges(const FillInfoValues& r, int16 frameKind, uint8 frameBackground);

// ---------------------------------------------------------------- Text Runaround

struct RunaroundValues {
    int32 margin = 0; // points
    int32 mode = 0;   // 0 none, 1 rectangle, 2 shape

    bool operator==(const RunaroundValues&) const = default;
};
// The values of the frame that supplies them (the first selected frame, or the text tool's box).
RunaroundValues FillTextRunaround(const CFUndef& source);
// Standoff and mode for one frame; a picture frame (kind 7) given mode 2 also becomes clear with
// fill pattern 2.
FrameChanges TextRunaroundChanges(const RunaroundValues& r, int16 frameKind);

// ---------------------------------------------------------------- Character Info

// The style bits of a frame or of the text: 1 bold, 2 italic, 4 underlined, 8 outlined,
// 0x10 shadowed, 0x20 condensed, 0x40 extended.
int16 StyleBitsOf(const CharInfoValues& r);
void SetStyleFlags(CharInfoValues& r, int16 styleBits);

// With the selection tool: font, size, colour, shade and style of the record (each -1111 when
// the frames differ; a mixed style checks no box). OK: 0x80 font, 0x40 size, 0x10 colour,
// 0x08 shade, 0x20 the style bits.
CharInfoValues FillCharacterInfo(const SelectionValues& s);
FrameChanges CharacterInfoChanges(const CharInfoValues& r);

// The text tool's character settings, as its style record holds them.
struct TextCharacterSettings {
    int16 font = kFrameValueUnset;
    int16 size = 12;
    int16 styleBits = 0;
    int16 tracking = 0;
    int16 baselineShift = 0;
    int16 verticalPosition = 0; // 1 subscript, -1 superscript
    int16 color = 16;
    int16 shade = 100;
    int16 smallCaps = 0;

    bool operator==(const TextCharacterSettings&) const = default;
};
// With the text tool: the settings into the record (text mode on; tracking and baseline shift
// ride in the two words the dialog passes through; Subscript for a positive and Superscript for
// a negative vertical position).
CharInfoValues FillTextCharacterInfo(const TextCharacterSettings& t);
// OK with the text tool: the settings the tool takes, the dialog's change mask, and the style
// mask of exactly the style bits whose flag differs from its value at opening
// (CTextTool::ApplyCharacterAttributes (mask, styleMask)).
struct TextCharacterChange {
    TextCharacterSettings settings;
    uint16 mask = 0;
    int16 styleMask = 0;
};
TextCharacterChange TextCharacterInfoChanges(const CharInfoValues& r, const CharInfoValues& atOpening);

// ---------------------------------------------------------------- Paragraph Info and Tabs

// The current paragraph's attributes in points and the document's horizontal ruler unit.
ParagraphInfoValues FillParagraphInfo(const ParagraphAttributes& p, int16 rulerUnit);
// Every field, doubles truncated to 16 bits; the line spacing, which the dialog does not show,
// stays.
ParagraphAttributes ParagraphInfoChanges(const ParagraphInfoValues& r, const ParagraphAttributes& current);

// The Tabs dialog's record: the paragraph's tab table, its indents and the width of the box's
// text area (the right margin is that width minus the right indent).
TabRulerRecord FillTabs(const ParagraphAttributes& p, const TabTable& tabs, const plat::Rect& textRect);
// OK: the paragraph's attributes with the new indents when one of the three changed (else
// none), and the tab table to set.
struct TabsChange {
    std::optional<ParagraphAttributes> paragraph;
    TabTable tabs;
};
TabsChange TabsChanges(const TabRulerRecord& r, const TabRulerRecord& atOpening, const ParagraphAttributes& current);

// ---------------------------------------------------------------- the three editors

enum class InfoEditor { Barcode, QuickAddress, Counter };
enum class EditorTarget { Selection, ToolDefaults };

// The selection is the source and the target when the selection tool is current with a frame
// selected and the common kind fits (barcode editor 11, 12, 14, 18; address editor 13; counter
// editor 12); otherwise the tool's defaults.
EditorTarget ChooseEditorTarget(InfoEditor editor, bool selectionToolCurrent, int32 selectedCount, int16 commonKind);
// The editor's tool: barcode 12, address block 14, counter 13.
int16 EditorToolNumber(InfoEditor editor);
// The tool to make current once the dialog has ended: after OK on the defaults the editor's
// tool (the next click places a frame with them); after Cancel with the editor's tool current
// the selection tool; otherwise none.
std::optional<int16> EditorToolSwitch(InfoEditor editor, EditorTarget target, bool ok, int16 currentTool);
// An address block's barcode mode from the options' last word (CFUndef::SetAsBarcode).
bool AddressBlockShowsBarcode(const QuickAddressOptions& options);
