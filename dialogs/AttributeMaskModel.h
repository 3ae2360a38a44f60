#pragma once
// The rules every attribute dialog shares, without widgets. A dialog edits a value record that
// holds (or ends with) one 32-bit mask word:
//   on entry   a set bit means the field has one value over the whole selection and is shown;
//              a clear bit means the selected frames differ (a mixed field, shown empty or
//              indeterminate);
//   while open the word is cleared and collects the fields the user changes;
//   on exit    a set bit means "apply this field to every selected frame". Nothing else is.
//
// AttributeMaskModel holds that word, the shown mask (the entry mask, widened by a unit change:
// the fields whose edits hold a value that can be shown again in another unit), the unit the
// lengths are shown in and the initialised flag. Its three rules:
//   check box  a click while initialised sets the box's bit, and clears it again when the box
//              is left indeterminate (so a mixed box clicked round to indeterminate changes
//              nothing);
//   edit       an edit whose modify flag is set is read, converted to points and stored, and
//              its bit set; an untouched edit is never read; an edit the user empties has its
//              bit cleared ("leave it"), whatever it held before;
//   unit       a new unit sets the unit bit in both masks; the converted edits whose bit is set
//              in either mask and that hold text are shown again from their stored points. The
//              stored values are never rounded by a switch.
//
// Lengths are kept in points and shown in the unit; angles and scales are shown as kept.
// A dialog is a table of AttributeEditSpec and AttributeBoxSpec rows: control id, bit,
// converted or not, range and step (AttributeDialog.h binds each row to its record field).
#include "platform/Types.h"

#include <string_view>

// Bits of the mask word (the selection's validity mask has the same layout).
inline constexpr uint32 kAttrOriginAcross = 0x1;
inline constexpr uint32 kAttrOriginDown = 0x2;
inline constexpr uint32 kAttrHeight = 0x4;
inline constexpr uint32 kAttrWidth = 0x8;
inline constexpr uint32 kAttrBoxAngle = 0x10;
inline constexpr uint32 kAttrLineWidth = 0x20;
inline constexpr uint32 kAttrLineStyle = 0x40;
// The border sides of box frames; a line frame keeps its end shapes at two of them.
inline constexpr uint32 kAttrLeftSide = 0x80;
inline constexpr uint32 kAttrStartShape = 0x80;
inline constexpr uint32 kAttrBottomSide = 0x100;
inline constexpr uint32 kAttrRightSide = 0x200;
inline constexpr uint32 kAttrEndShape = 0x200;
inline constexpr uint32 kAttrTopSide = 0x400;
inline constexpr uint32 kAttrLineColor = 0x800;
inline constexpr uint32 kAttrLineShade = 0x1000;
inline constexpr uint32 kAttrFillColor = 0x2000;
inline constexpr uint32 kAttrFillShade = 0x4000;
inline constexpr uint32 kAttrBackgroundColor = 0x8000;
inline constexpr uint32 kAttrLinePattern = 0x10000;
inline constexpr uint32 kAttrFillPattern = 0x20000;
// The fill dialog's opaque-or-clear (the visible bit in the other dialogs).
inline constexpr uint32 kAttrOpacity = 0x40000;
inline constexpr uint32 kAttrVisible = 0x40000;
inline constexpr uint32 kAttrLocked = 0x80000;
inline constexpr uint32 kAttrPrintable = 0x100000;
inline constexpr uint32 kAttrUnit = 0x200000;
inline constexpr uint32 kAttrPictureOffsetAcross = 0x400000;
inline constexpr uint32 kAttrPictureOffsetDown = 0x800000;
inline constexpr uint32 kAttrPictureAngle = 0x1000000;
inline constexpr uint32 kAttrPictureScaleAcross = 0x2000000;
inline constexpr uint32 kAttrPictureScaleDown = 0x4000000;
inline constexpr uint32 kAttrPictureScalesWithBox = 0x8000000;
inline constexpr uint32 kAttrPictureDisplay = 0x10000000;
inline constexpr uint32 kAttrPicturePrintout = 0x20000000;
inline constexpr uint32 kAttrTextInset = 0x40000000;
inline constexpr uint32 kAttrTextRunaround = 0x80000000;

// Character Info's 16-bit change mask (it has no validity mask: mixed values come in as -1111
// and the word enters as 0).
inline constexpr uint32 kAttrCharShade = 0x08;
inline constexpr uint32 kAttrCharColor = 0x10;
// Plain, Bold, Italic, Underlined, Outlined, Shadowed, Condensed, Extended.
inline constexpr uint32 kAttrCharStyle = 0x20;
inline constexpr uint32 kAttrCharSize = 0x40;
inline constexpr uint32 kAttrCharFont = 0x80;
inline constexpr uint32 kAttrCharSmallCaps = 0x100;
// Subscript or superscript.
inline constexpr uint32 kAttrCharVertical = 0x200;

// Paragraph Info returns every field; these bits only tell its number edits apart while it is
// open (which were typed into or clicked).
inline constexpr uint32 kAttrParaLeftIndent = 0x1;
inline constexpr uint32 kAttrParaRightIndent = 0x2;
inline constexpr uint32 kAttrParaFirstLine = 0x4;
inline constexpr uint32 kAttrParaLeading = 0x8;
inline constexpr uint32 kAttrParaSpaceBefore = 0x10;
inline constexpr uint32 kAttrParaSpaceAfter = 0x20;
inline constexpr uint32 kAttrParaKeepWithNext = 0x40;
inline constexpr uint32 kAttrParaKeepLinesTogether = 0x80;

// Frames keep their height, width and text inset as 16-bit points.
inline constexpr double kAttrShortPointsMax = 32767;

// One number edit of an attribute dialog.
struct AttributeEditSpec {
    int32 id;
    uint32 bit;
    bool inUnit;      // a length: shown in the chosen unit, kept in points
    double minimum;   // in the shown unit
    double maximum;   // in the shown unit; see shortPoints
    double step;      // the spin step, in the shown unit
    bool shortPoints; // kept in 16-bit points: the maximum is also held to 32767 points
};

// One check box of an attribute dialog (its value 0, 1 or 2 is kept as an int32).
struct AttributeBoxSpec {
    int32 id;
    uint32 bit;
};

class AttributeMaskModel {
public:
    enum class EditResult {
        Untouched, // not modified: not read
        Taken,     // read into the record, bit set
        Emptied,   // left empty: bit cleared, nothing read
    };

    // Opening: the entry mask becomes the shown mask and the mask is cleared to collect
    // changes; a unit outside the table counts as points. Not initialised until the dialog
    // has shown its values (SetInitialised).
    void Open(uint32 entryMask, int32 unit);
    void SetInitialised(bool on) { initialised_ = on; }
    bool Initialised() const { return initialised_; }

    uint32 Mask() const { return mask_; }
    uint32 ShownMask() const { return shown_; }
    int32 Unit() const { return unit_; }
    double PointsPerUnit() const;
    // The field had one value at opening (or was widened by a unit change).
    bool Known(uint32 bit) const { return (shown_ & bit) != 0; }
    // The field is to be applied.
    bool Changed(uint32 bit) const { return (mask_ & bit) != 0; }

    // A control that holds no number and no check state (the units combo, a colour or pattern
    // list) chose a value for its field.
    void MarkChanged(uint32 bit) { mask_ |= bit; }

    // The check-box rule, for a box now holding `value` (0, 1, 2). Ignored while not
    // initialised.
    void BoxClicked(uint32 bit, int32 value);

    // The edit rule for an edit holding `text` with its modify flag `modified`. Taken stores
    // the number into `stored` (in points when converted); the caller then clears the flag.
    EditResult EditChanged(const AttributeEditSpec& edit, bool modified, std::string_view text, double& stored);

    // The unit rule: false (nothing happens) for the current unit or one outside the table.
    bool ChangeUnit(int32 unit);
    // Whether a unit change shows this edit again from its stored value.
    bool RewritesOnUnitChange(const AttributeEditSpec& edit, bool empty) const;

    double ToShown(const AttributeEditSpec& edit, double stored) const;
    double ToStored(const AttributeEditSpec& edit, double shown) const;
    // The edit's maximum in the current unit.
    double Maximum(const AttributeEditSpec& edit) const;
    // A maximum for a length kept in 16-bit points: min(maximum, 32767 / points per unit).
    static double ShortPointsMaximum(double maximum, int32 unit);

private:
    uint32 mask_ = 0;
    uint32 shown_ = 0;
    int32 unit_ = 0;
    bool initialised_ = false;
};
