/*
 * Two dialogs edit a character style and a paragraph format, each on a value record the caller
 * fills before opening and reads after OK. In the character dialog a user's change marks its bit
 * in the change mask, updates the record and redraws the sample, which was handed the record's
 * address. The font field changes meaning on the way: OnInitDialog saves the incoming id, OnOpened
 * replaces it with a face index, and OnOK writes an id again. The paragraph dialog describes its
 * edits as specs for the base class and carries the unit and alignment itself.
 */
#include "dialogs/CharParagraphDialogs.h"

#include "dialogs/ColorControls.h"
#include "document/FontArray.h"
#include "dialogs/FontComboBox.h"
#include "document/LogFontArray.h"
#include "dialogs/TextSamples.h"
#include "document/LabelStock.h"
#include "platform/AsciiText.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwCheckBox.h"
#include "platform/framework/FwDataExchange.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <vector>

using Id = CharParagraphIds;

namespace {

constexpr std::initializer_list<int> kShadeItems = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
constexpr int32 kInitialSizes[] = {8, 10, 12, 14, 20, 24, 36, 48, 72};

QString SizeText(int32 size) { return QString::number(size); }

void AddRow(QGridLayout* rows, QWidget* owner, const char* caption, QWidget* control)
{
    const int row = rows->rowCount();
    rows->addWidget(new QLabel(QString::fromLatin1(caption), owner), row, 0);
    rows->addWidget(control, row, 1);
}

} // namespace

// Writes size only on success, so a caller's value survives bad text. The limit of three
// characters keeps n at 999 or less, so the sum can't overflow. " 12 " gives 12; "5", "401",
// "12.5" and an empty text fail.
bool ParseCharSize(std::string_view text, int32& size)
{
    text = plat::TrimSpacesAndTabs(text);
    if (text.empty() || text.size() > 3) return false;
    int32 n = 0;
    for (const char c : text) {
        if (!plat::IsAsciiDigit(c)) return false;
        n = n * 10 + (c - '0');
    }
    if (n < kCharSizeMin || n > kCharSizeMax) return false;
    size = n;
    return true;
}

// ---- "Character Info"

// In the template's order; the last four exist hidden and disabled.
const CDlgCharacterInfo::StyleBox CDlgCharacterInfo::kStyleBoxes[11] = {
    {Id::Plain, "Plain", &CharInfoValues::plain, kAttrCharStyle},
    {Id::Bold, "Bold", &CharInfoValues::bold, kAttrCharStyle},
    {Id::Italic, "Italic", &CharInfoValues::italic, kAttrCharStyle},
    {Id::Underlined, "Underlined", &CharInfoValues::underlined, kAttrCharStyle},
    {Id::Subscript, "Subscript", &CharInfoValues::subscript, kAttrCharVertical},
    {Id::Superscript, "Superscript", &CharInfoValues::superscript, kAttrCharVertical},
    {Id::SmallCaps, "Small Caps", &CharInfoValues::smallCaps, kAttrCharSmallCaps},
    {Id::Extended, "Extended", &CharInfoValues::extended, kAttrCharStyle},
    {Id::Condensed, "Condensed", &CharInfoValues::condensed, kAttrCharStyle},
    {Id::Outlined, "Outlined", &CharInfoValues::outlined, kAttrCharStyle},
    {Id::Shadowed, "Shadowed", &CharInfoValues::shadowed, kAttrCharStyle},
};

CDlgCharacterInfo::CDlgCharacterInfo(QWidget* parent)
    : CGraphicAttributeDialog("Character Info", parent), faces(&InstalledFonts())
{
    BindMask(changes_);
    // Table entry, check box and boxValues_ slot share the index i; OnInitDialog and ReadBoxes
    // rely on the same pairing.
    for (size_t i = 0; i < std::size(kStyleBoxes); ++i) {
        const StyleBox& s = kStyleBoxes[i];
        AddBox(s.caption, {s.id, s.bit}, boxValues_[i], false);
    }
    // These four are hidden rather than left out, because ReadBoxes copies back a flag for every
    // table entry and looks up each box by its id.
    for (const int32 id : {Id::Extended, Id::Condensed, Id::Outlined, Id::Shadowed}) {
        Box(id)->setEnabled(false);
        Box(id)->setVisible(false);
    }
    size_ = new QComboBox(this);
    size_->setEditable(true);
    // Without NoInsert, pressing Return would add the typed size to the list; without removing the
    // completer, Qt could complete a typed "1" to a listed size.
    size_->setInsertPolicy(QComboBox::NoInsert);
    size_->setCompleter(nullptr);
    size_->lineEdit()->setMaxLength(10);
    for (const int32 s : kInitialSizes) size_->addItem(SizeText(s));
    FwSetControlId(size_, Id::Size);
    AddRow(rows_, this, "Size :", size_);
    font_ = new CFontComboBox(this);
    FwSetControlId(font_, Id::Font);
    AddRow(rows_, this, "Font :", font_);
    color_ = AddColorBox("Color :", Id::Color, kAttrCharColor, [this](int32 v) { values.color = int16(v); });
    shade_ = AddPercentBox("Shade :", Id::Shade, kShadeItems, kAttrCharShade, [this](int32 v) { values.shade = int16(v); });
    sample_ = new CPreviewCharInfo;
    AddSample(sample_);
    AddButtons();
    // activated and textEdited fire for user actions only, so filling the boxes from code doesn't
    // mark a field as changed.
    connect(font_, QOverload<int>::of(&QComboBox::activated), this, &CDlgCharacterInfo::FontChosen);
    connect(size_, QOverload<int>::of(&QComboBox::activated), this, &CDlgCharacterInfo::SizePicked);
    connect(size_->lineEdit(), &QLineEdit::textEdited, this, &CDlgCharacterInfo::SizeTyped);
}

bool CDlgCharacterInfo::OnInitDialog()
{
    for (size_t i = 0; i < std::size(kStyleBoxes); ++i) boxValues_[i] = values.*kStyleBoxes[i].flag ? 1 : 0;
    // Every box shows its flag; the word then collects the changes.
    changes_ = kAttrCharStyle | kAttrCharSmallCaps | kAttrCharVertical;
    values.mask = 0;
    // Saved now because OnOpened overwrites values.font with a face index; OnOK hands this id back
    // when no face is applied.
    entryFont_ = values.font;
    return CGraphicAttributeDialog::OnInitDialog();
}

// The order matters: the font list is filled before a row is selected in it, and FillSizes comes
// after both the face index and the size text are set, since it reads both.
void CDlgCharacterInfo::OnOpened()
{
    color_->Fill(Colors());
    font_->Init(faces, CFontComboBox::kTrueTypeMark, CFontComboBox::kTrueTypeMask, CFontComboBox::kDeviceMark,
                CFontComboBox::kDeviceMask);
    font_->Fill();
    sample_->SetValues(&document, &values, &sampleText, faces);

    // Outside text mode only Plain, Bold, Italic and Underlined stay enabled among the style
    // boxes.
    if (!values.textMode) {
        for (const int32 id : {Id::Subscript, Id::Superscript, Id::SmallCaps, Id::Outlined, Id::Shadowed, Id::Condensed,
                               Id::Extended})
            Box(id)->setEnabled(false);
    }

    // Colour: -1 shows as 15; a mixed colour selects nothing.
    SelectColor(color_, values.color == -1 ? 15 : values.color);
    // Font: the document's font found among the installed faces, by name and type.
    int32 face = -1;
    // A mixed font, a missing font table or an id without a record leaves face at -1, so no font
    // is selected.
    FontRecord record;
    if (!IsMixedCharValue(values.font) && document.fonts && document.fonts->GetFontRecord(values.font, record))
        face = faces->FindFace(plat::SlotText(record.faceName), record.fontType);
    // From here until OK the field is an index into faces, the form FillSizes and FaceToFontId
    // expect.
    values.font = int16(face);
    {
        const QSignalBlocker quiet(font_);
        font_->setCurrentIndex(face >= 0 && face < font_->count() ? face : -1);
    }
    {
        const QSignalBlocker quiet(size_);
        size_->setEditText(IsMixedCharValue(values.size) ? QString() : SizeText(values.size));
    }
    if (IsMixedCharValue(values.shade)) shade_->ShowEmpty();
    else shade_->ShowValue(std::clamp<int32>(values.shade, 0, 100));
    FillSizes(true);
    sample_->Redraw();
}

// At opening, a size the face doesn't list stays as text. After a user's choice, a remembered "12"
// stays if the new face lists 12; if it lists just 8 and 10, the box shows 8. A face without sizes
// leaves the text as it was.
void CDlgCharacterInfo::FillSizes(bool opening)
{
    const QSignalBlocker quiet(size_);
    // Read before the list is emptied, because clearing and refilling a combo box can replace its
    // edit text.
    const QString remembered = size_->currentText();
    size_->clear();
    std::vector<int32> sizes;
    if (faces->GetFaceSizes(values.font, sizes))
        for (const int32 s : sizes) size_->addItem(SizeText(s));
    const int found = size_->findText(remembered, Qt::MatchExactly);
    if (found >= 0) size_->setCurrentIndex(found);
    else if (!opening && size_->count() > 0) size_->setCurrentIndex(0);
    else size_->setEditText(remembered);
}

void CDlgCharacterInfo::FontChosen(int index)
{
    if (!Model().Initialised()) return;
    MarkChanged(kAttrCharFont);
    // The row number is stored as the face index, so the font box has to keep its rows in the
    // order of faces.
    values.font = int16(index);
    if (index >= 0) FillSizes(false);
    OnValuesChanged();
}

// The picked row goes through the same rule as typed text. A listed size outside 6 to 400 marks
// the field but leaves values.size alone.
void CDlgCharacterInfo::SizePicked(int index)
{
    if (!Model().Initialised() || index < 0) return;
    MarkChanged(kAttrCharSize);
    int32 size = 0;
    if (ParseCharSize(plat::ToCp1252(size_->itemText(index)), size)) values.size = int16(size);
    OnValuesChanged();
}

void CDlgCharacterInfo::SizeTyped(const QString& text)
{
    if (!Model().Initialised()) return;
    // Marked before parsing, so that OnOK checks the text even when it is no valid size. Typing
    // "14" over 12 keeps 12 at "1" and sets 14 at the second digit.
    MarkChanged(kAttrCharSize);
    // A size outside the rule is refused at OK; until then the sample keeps the last valid one.
    int32 size = 0;
    if (ParseCharSize(plat::ToCp1252(text), size)) values.size = int16(size);
    OnValuesChanged();
}

void CDlgCharacterInfo::SetChecked(int32 id, bool on) { Box(id)->SetValue(on ? kCheckChecked : kCheckUnchecked); }
// Any state other than checked counts as off.
bool CDlgCharacterInfo::Checked(int32 id) const { return Box(id)->Value() == kCheckChecked; }

// Keeps the style boxes consistent before they are copied into the record. Checking Plain clears
// the six others listed; Subscript and Superscript exclude each other and clear Plain. With Bold
// and Subscript on, checking Superscript clears Subscript and keeps Bold. Unchecking the last
// style doesn't bring Plain back.
void CDlgCharacterInfo::OnBoxChanged(int32 id)
{
    const bool on = Checked(id);
    if (id == Id::Plain) {
        if (on)
            for (const int32 other : {Id::Bold, Id::Italic, Id::Underlined, Id::Superscript, Id::Subscript, Id::SmallCaps})
                SetChecked(other, false);
    } else if (id == Id::Subscript || id == Id::Superscript) {
        if (on) {
            SetChecked(id == Id::Subscript ? Id::Superscript : Id::Subscript, false);
            SetChecked(Id::Plain, false);
        }
    } else if (id != Id::SmallCaps) {
        bool styled = false;
        for (const int32 other : {Id::Bold, Id::Italic, Id::Underlined, Id::Superscript, Id::Subscript, Id::SmallCaps})
            styled = styled || Checked(other);
        if (styled) SetChecked(Id::Plain, false);
    }
    ReadBoxes();
}

// Brings boxValues_ and the record's flags in step with the boxes, hidden ones included, as 0 or
// 1.
void CDlgCharacterInfo::ReadBoxes()
{
    for (size_t i = 0; i < std::size(kStyleBoxes); ++i) {
        boxValues_[i] = Checked(kStyleBoxes[i].id) ? 1 : 0;
        values.*kStyleBoxes[i].flag = uint8(boxValues_[i]);
    }
}

void CDlgCharacterInfo::OnValuesChanged() { sample_->Redraw(); }

// The reverse of the lookup in OnOpened: face index to font record to id in the document's table.
// id is written only on success.
bool CDlgCharacterInfo::FaceToFontId(int16& id)
{
    if (!document.fonts || faces->GetSize() == 0) return false;
    // No face selected: the first installed face.
    const int32 face = faces->IsValidIndex(values.font) ? values.font : 0;
    FontRecord record;
    if (!faces->GetFontRecord(face, 0, record)) return false;
    const int32 fontId = document.fonts->GetFontId(&record);
    // The record keeps the font in 16 bits, so an id above 32767 counts as a failure rather than
    // being cut short.
    if (fontId < 0 || fontId > INT16_MAX) return false;
    id = int16(fontId);
    return true;
}

// The size is checked before the font is looked up, so a refused OK returns with the dialog still
// open and the document's font table untouched.
void CDlgCharacterInfo::OnOK()
{
    ReadBoxes();
    uint32 changes = Model().Mask();
    if (changes & kAttrCharSize) {
        int32 size = 0;
        if (!ParseCharSize(plat::ToCp1252(size_->currentText()), size)) {
            FwDataExchange dx(this, true);
            dx.Fail(Id::Size, FwIntRangeMessage(kCharSizeMin, kCharSizeMax));
            size_->lineEdit()->selectAll();
            return;
        }
        values.size = int16(size);
    }
    // The font table learns a face only when the face is to be applied.
    int16 fontId = entryFont_;
    if ((changes & kAttrCharFont) && !FaceToFontId(fontId)) {
        // With no usable id the font bit is dropped, so the caller applies the other changes and
        // leaves the font alone.
        changes &= ~kAttrCharFont;
        fontId = entryFont_;
    }
    values.font = fontId;
    values.mask = uint16(changes);
    EndDialog(IdOk);
}

// ---- "Paragraph Info"

namespace {

constexpr double kParagraphMax = 1000;
constexpr double kParagraphStep = 0.01;
// {id, bit, in the unit, minimum, maximum, step, kept in 16-bit points}
constexpr AttributeEditSpec kLeftIndent = {Id::LeftIndent, kAttrParaLeftIndent, true, 0, kParagraphMax, kParagraphStep,
                                           true};
constexpr AttributeEditSpec kFirstLine = {Id::FirstLine, kAttrParaFirstLine, true, 0, kParagraphMax, kParagraphStep, true};
constexpr AttributeEditSpec kRightIndent = {Id::RightIndent, kAttrParaRightIndent, true, 0, kParagraphMax, kParagraphStep,
                                            true};
constexpr AttributeEditSpec kLeading = {Id::Leading, kAttrParaLeading, true, 0, kParagraphMax, kParagraphStep, true};
constexpr AttributeEditSpec kSpaceBefore = {Id::SpaceBefore, kAttrParaSpaceBefore, true, 0, kParagraphMax, kParagraphStep,
                                            true};
constexpr AttributeEditSpec kSpaceAfter = {Id::SpaceAfter, kAttrParaSpaceAfter, true, 0, kParagraphMax, kParagraphStep,
                                           true};
// Alignment has no bit here; OnInitDialog and OnOK carry it on their own.
constexpr uint32 kParagraphFields = kAttrParaLeftIndent | kAttrParaRightIndent | kAttrParaFirstLine | kAttrParaLeading |
                                   kAttrParaSpaceBefore | kAttrParaSpaceAfter | kAttrParaKeepWithNext |
                                   kAttrParaKeepLinesTogether;

} // namespace

CDlgParagraphInfo::CDlgParagraphInfo(QWidget* parent) : CAttributeDialog("Paragraph Info", parent)
{
    AddEdit("Left Indent :", kLeftIndent, values.leftIndent);
    AddEdit("First Line :", kFirstLine, values.firstLine);
    AddEdit("Right Indent :", kRightIndent, values.rightIndent);
    AddEdit("Leading :", kLeading, values.leading);
    AddEdit("Space Before :", kSpaceBefore, values.spaceBefore);
    AddEdit("Space After :", kSpaceAfter, values.spaceAfter);
    AddBox("Keep With Next", {Id::KeepWithNext, kAttrParaKeepWithNext}, values.keepWithNext, false);
    AddBox("Keep Lines Together", {Id::KeepLinesTogether, kAttrParaKeepLinesTogether}, values.keepLinesTogether, false);
    alignment_ = new QComboBox(this);
    FwSetControlId(alignment_, Id::Alignment);
    // The row number is the stored alignment value, so the order is fixed: row 3 is Right.
    for (const char* item : {"None", "Left", "Center", "Right", "Justified"}) alignment_->addItem(QString::fromLatin1(item));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Alignment :"), this));
    row->addWidget(alignment_, 1);
    // The cast holds only while the base class lays the dialog out with a box layout.
    static_cast<QBoxLayout*>(layout())->addLayout(row);
    // unit_ and fields_ are still 0 at this point; OnInitDialog gives them their values before the
    // base class initialises.
    AddUnits("Units :", Id::Units, unit_, fields_);
    AddButtons();
}

// Puts the record into range before the base class shows it. A unit outside the table becomes
// points, a keep flag of 5 becomes 1, and an alignment of 7 selects nothing.
bool CDlgParagraphInfo::OnInitDialog()
{
    unit_ = int16(values.unit >= 0 && values.unit < kUnitCount ? values.unit : kUnitPoints);
    values.unit = unit_;
    fields_ = kParagraphFields;
    values.keepWithNext = values.keepWithNext ? 1 : 0;
    values.keepLinesTogether = values.keepLinesTogether ? 1 : 0;
    alignment_->setCurrentIndex(values.alignment >= 0 && values.alignment < alignment_->count() ? values.alignment : -1);
    return CAttributeDialog::OnInitDialog();
}

void CDlgParagraphInfo::OnOK()
{
    values.unit = unit_;
    // With nothing selected the incoming alignment goes back unchanged, even one outside the list.
    if (alignment_->currentIndex() >= 0) values.alignment = alignment_->currentIndex();
    CAttributeDialog::OnOK();
}
