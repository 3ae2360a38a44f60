#pragma once
// The text attribute dialogs, each on its own value record:
//   CDlgCharacterInfo  "Character Info"  CharInfoValues       face, size, colour, shade, type
//                                                             style, with a live sample
//   CDlgParagraphInfo  "Paragraph Info"  ParagraphInfoValues  indents, leading, spacing, keep
//                                                             options, alignment, in a unit
//
// Character Info has no validity mask: a value that differs among the selected frames comes in
// as -1 or -1111 (shown empty or unselected), and the record's 16-bit change mask enters as 0
// and leaves with the kAttrChar* bits of the fields the user changed. The caller applies exactly
// those. On entry and exit the record's font is an id of the document's font table; while the
// dialog is open it is the index of the face in the installed list. OK turns a chosen face into
// a font id (adding the font to the table when it is new); without a face change the id goes
// back as it came and the table is not touched.
//
// Sizes are whole points from 6 to 400: a size typed or picked outside that (or not a whole
// number) is refused at OK with the data-exchange message, and the sample keeps drawing the last
// size that was valid. Shades are clamped to 0-100 as they are typed.
//
// Paragraph Info returns every field, in points; its edits show them in the chosen unit, up to
// 1000 units and never past the 32767 points a paragraph keeps.
#include "document/ColorTable.h"
#include "dialogs/FillFrameLineDialogs.h"

#include <string>
#include <string_view>

class CFontArray;
class CFontComboBox;
class CLogFontArray;
class CPreviewCharInfo;
class QComboBox;
struct LabelDefaults;

// The value that stands for "differs among the selected frames"; -1 means the same here.
inline constexpr int16 kCharMixed = -1111;
inline bool IsMixedCharValue(int32 v) { return v == -1 || v == kCharMixed; }

// The program's size rule for characters.
inline constexpr int32 kCharSizeMin = 6;
inline constexpr int32 kCharSizeMax = 400;
// A whole number of points from 6 to 400 (blanks around it allowed).
bool ParseCharSize(std::string_view text, int32& size);

struct CharInfoValues {
    int16 commandWords[2] = {}; // kept by the caller, passed through
    int16 font = kCharMixed;    // font id (index of the installed face while open)
    int16 color = 15;           // colour index; -1 shows as 15
    int16 size = 12;            // points
    int16 shade = 100;          // percent
    uint8 plain = 0;
    uint8 bold = 0;
    uint8 italic = 0;
    uint8 underlined = 0;
    uint8 outlined = 0;
    uint8 shadowed = 0;
    uint8 condensed = 0;
    uint8 extended = 0;
    uint8 smallCaps = 0;
    uint8 subscript = 0;
    uint8 superscript = 0;
    uint8 commandByte = 0; // kept by the caller
    uint8 textMode = 0;    // non-zero: the text being typed (vertical and extra styles offered)
    uint16 mask = 0;       // kAttrChar* bits of the changed fields
};

// What Character Info and its sample need of the label document. None is owned.
struct CharDialogDocument {
    const ColorTable* colors = nullptr;       // null: the default colours
    CLogFontArray* fonts = nullptr;           // the document's font table
    const LabelDefaults* textPrefs = nullptr; // small caps and vertical percents; null: built-in
};

struct ParagraphInfoValues {
    double leftIndent = 0; // points
    double rightIndent = 0;
    double firstLine = 0;
    double leading = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;
    int32 keepWithNext = 0; // 0 or 1
    int32 keepLinesTogether = 0;
    int32 unit = 0;      // UnitTable index
    int32 alignment = 0; // 0 None, 1 Left, 2 Center, 3 Right, 4 Justified
};

struct CharParagraphIds {
    static constexpr int32 SamplePlace = 1000;
    static constexpr int32 Sample = 4096;
    static constexpr int32 Size = 1274;
    static constexpr int32 Shade = 1275;
    static constexpr int32 Font = 1276;
    static constexpr int32 Color = 1277;
    static constexpr int32 Plain = 1278;
    static constexpr int32 Bold = 1279;
    static constexpr int32 Italic = 1280;
    static constexpr int32 Underlined = 1281;
    static constexpr int32 Subscript = 1282;
    static constexpr int32 Superscript = 1283;
    static constexpr int32 SmallCaps = 1284;
    static constexpr int32 Extended = 1285;
    static constexpr int32 Condensed = 1286;
    static constexpr int32 Outlined = 1287;
    static constexpr int32 Shadowed = 1288;

    static constexpr int32 Units = 1249;
    static constexpr int32 LeftIndent = 1259;
    static constexpr int32 FirstLine = 1260;
    static constexpr int32 RightIndent = 1261;
    static constexpr int32 Leading = 1262;
    static constexpr int32 SpaceBefore = 1263;
    static constexpr int32 SpaceAfter = 1264;
    static constexpr int32 KeepWithNext = 1265;
    static constexpr int32 KeepLinesTogether = 1150;
    static constexpr int32 Alignment = 1266;
};

class CDlgCharacterInfo : public CGraphicAttributeDialog {
    Q_OBJECT
public:
    static constexpr int32 kTemplateId = 177;
    explicit CDlgCharacterInfo(QWidget* parent = nullptr);

    CharInfoValues values;
    CharDialogDocument document;
    // The installed faces the font box offers (the program's list unless a test gives another;
    // never null).
    CFontArray* faces;
    // The sample's text.
    std::string sampleText = "Example";

    CPreviewCharInfo* Sample() const { return sample_; }
    QComboBox* SizeBox() const { return size_; }
    CFontComboBox* FontBox() const { return font_; }

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    void OnOpened() override;
    void OnBoxChanged(int32 id) override;
    void OnValuesChanged() override;

private:
    struct StyleBox {
        int32 id;
        const char* caption;
        uint8 CharInfoValues::*flag;
        uint32 bit;
    };
    static const StyleBox kStyleBoxes[11];

    const ColorTable& Colors() const { return document.colors ? *document.colors : defaults_; }
    void SetChecked(int32 id, bool on);
    bool Checked(int32 id) const;
    void ReadBoxes();
    void FontChosen(int index);
    void SizePicked(int index);
    void SizeTyped(const QString& text);
    // Refills the size list with the face's sizes. A user's face choice keeps the size text when
    // the face offers it, else shows the face's first size; at opening the shown text stays.
    void FillSizes(bool opening);
    // The chosen face as a font id of the document's table; false when there is none to take.
    bool FaceToFontId(int16& id);

    CFontComboBox* font_ = nullptr;
    QComboBox* size_ = nullptr;
    CColorComboBox* color_ = nullptr;
    CPercentBox* shade_ = nullptr;
    CPreviewCharInfo* sample_ = nullptr;
    ColorTable defaults_;
    int32 boxValues_[11] = {};
    uint32 changes_ = 0; // the base's mask word; the record keeps 16 bits of it
    int16 entryFont_ = kCharMixed;
};

class CDlgParagraphInfo : public CAttributeDialog {
    Q_OBJECT
public:
    static constexpr int32 kTemplateId = 174;
    explicit CDlgParagraphInfo(QWidget* parent = nullptr);

    ParagraphInfoValues values;
    // Points per unit of the shown unit.
    double PointsPerUnit() const { return Model().PointsPerUnit(); }

    bool OnInitDialog() override;
    void OnOK() override;

private:
    QComboBox* alignment_ = nullptr;
    int16 unit_ = 0;
    uint32 fields_ = 0; // every edit counts as known
};
