/*
 * Builds three attribute dialogs whose controls write straight into a public value record. The
 * shared base creates the list, colour and number rows, and their signals all end in Chosen, which
 * stores the value, marks its mask bit and usually redraws the sample. OnOpened fills the controls
 * before selecting anything in them, and gives most unknown fields a default for the sample to
 * draw without marking them as changed. The line dialog also lets a press on its sample open a
 * menu of end shapes, with pending_ remembering which end the resulting command belongs to.
 */
#include "dialogs/FillFrameLineDialogs.h"

#include "dialogs/ColorControls.h"
#include "dialogs/GraphicSamples.h"
#include "dialogs/PatternListBox.h"
#include "dialogs/SheetPreview.h"
#include "document/LabelStock.h"
#include "platform/Alerts.h"
#include "platform/Cp1252.h"
#include "platform/ResBitmap.h"
#include "platform/framework/FwCheckBox.h"
#include "support/AlertMessages.h"
#include "support/FillPatterns.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <string>

using Id = FillFrameLineIds;

namespace {

constexpr int32 kRowHeight = 20;
constexpr int32 kPatternListWidth = 246;
constexpr int32 kStyleListWidth = 208;
// A box-shaped frame and a line offer nine styles, other frames the first six. These are row
// counts; the record's styles start at 1.
constexpr int32 kBoxStyles = 9;
constexpr int32 kOtherStyles = 6;

constexpr std::initializer_list<int> kShadeItems = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

// The end shapes' menus: seven pictures of 25 x 20 in a strip, with the check mark picture.
constexpr int32 kShapeCount = 7;
constexpr int32 kShapeItemWidth = 25;
constexpr int32 kShapeItemHeight = 20;
constexpr uint32 kCheckIcon = 507;
constexpr uint32 kFirstEndStrip = 26020;
constexpr uint32 kSecondEndStrip = 179;
constexpr const char* kPopupFailed = "Popup Initialization failed";

constexpr double kLengthMax = 1000;
constexpr double kFine = 0.01;
// {id, bit, in the unit, minimum, maximum, step, kept in 16-bit points}
constexpr AttributeEditSpec kFirstAcross = {Id::FirstAcross, kAttrOriginAcross, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kFirstDown = {Id::FirstDown, kAttrOriginDown, true, 0, kLengthMax, kFine, false};
// The right end point is reported through the width and height bits, not through bits of its own.
// The thickness of the line is a different bit, kAttrLineWidth.
constexpr AttributeEditSpec kSecondAcross = {Id::SecondAcross, kAttrWidth, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kSecondDown = {Id::SecondDown, kAttrHeight, true, 0, kLengthMax, kFine, false};

bool IsColorIndex(int32 index) { return index >= 0 && index < ColorTable::kEntryCount; }

} // namespace

// The text is copied because strtol needs a terminated string, which a string_view does not
// promise. Clamping happens on the long, before the narrowing, so a huge number cannot wrap: "45x"
// gives 45, "-5" gives 0, "250" gives 100 and an empty text 0.
int32 ReadPercentText(std::string_view text)
{
    const std::string s(text);
    const long n = std::strtol(s.c_str(), nullptr, 10); // saturates on overflow
    return int32(std::clamp<long>(n, 0, 100));
}

// ---- number box

CPercentBox::CPercentBox(std::initializer_list<int> items, QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed numbers must not join the item list, and the default completer must not extend them: a
    // typed 1 could otherwise be completed to 10.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    for (const int item : items) addItem(QString::number(item));
    lineEdit()->setMaxLength(10);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (index < 0) return;
        // A pick replaces whatever was typed before it. Were typed_ kept, the next editingFinished
        // would put the typed number back over the picked one.
        typed_ = -1;
        emit ValueChosen(ReadPercentText(plat::ToCp1252(itemText(index))));
    });
    // The value is reported on each keystroke, but the text is left alone so that typing is not
    // disturbed. With 250 typed, 100 is reported while the box still reads 250, until
    // editingFinished shows 100.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        typed_ = ReadPercentText(plat::ToCp1252(text));
        emit ValueChosen(typed_);
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Leaving a box that was not typed into changes nothing; a field shown empty because it is
        // unknown therefore stays empty.
        if (typed_ < 0) return;
        ShowValue(typed_);
        typed_ = -1;
    });
}

// A number outside the items, such as 35 among the shades, gives index -1, which clears the text.
// The edit text is therefore set after the index. The blocker keeps the box's own signals from
// reporting this as a user's choice.
void CPercentBox::ShowValue(int32 value)
{
    const QSignalBlocker quiet(this);
    const int index = findText(QString::number(value));
    setCurrentIndex(index);
    setEditText(QString::number(value));
}

void CPercentBox::ShowEmpty()
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(-1);
    setEditText(QString());
}

// ---- shared rows

CGraphicAttributeDialog::CGraphicAttributeDialog(const char* title, QWidget* parent) : CAttributeDialog(title, parent)
{
    rows_ = new QGridLayout;
    // The cast is unchecked: the base dialog's layout must already exist and be a QBoxLayout when
    // this constructor runs.
    static_cast<QBoxLayout*>(layout())->addLayout(rows_);
}

namespace {

void AddRow(QGridLayout* rows, QWidget* owner, const char* caption, QWidget* control)
{
    const int row = rows->rowCount();
    rows->addWidget(new QLabel(QString::fromLatin1(caption), owner), row, 0, Qt::AlignTop);
    rows->addWidget(control, row, 1);
}

} // namespace

// Common end of every list, colour and number row. Choices made before the dialog is initialised,
// or with no row selected (a negative value), are dropped, so filling the controls marks nothing.
// The store comes before the redraw because the sample is drawn from the record.
void CGraphicAttributeDialog::Chosen(uint32 bit, int32 value, const Store& store, bool redraw)
{
    if (!Model().Initialised() || value < 0) return;
    store(value);
    MarkChanged(bit);
    if (redraw) OnValuesChanged();
}

CPatternListBox* CGraphicAttributeDialog::AddPatternList(const char* caption, int32 id, uint32 bit, Store store)
{
    auto* list = new CPatternListBox(this);
    FwSetControlId(list, id);
    // Five rows of 20 pixels, so 100 in all.
    list->setMinimumHeight(5 * kRowHeight);
    AddRow(rows_, this, caption, list);
    connect(list, &CPatternListBox::SelChange, this,
            [this, bit, store = std::move(store)](int row) { Chosen(bit, row, store, true); });
    return list;
}

CColorComboBox* CGraphicAttributeDialog::AddColorBox(const char* caption, int32 id, uint32 bit, Store store)
{
    auto* box = new CColorComboBox(this);
    FwSetControlId(box, id);
    AddRow(rows_, this, caption, box);
    // activated is sent for the user's choices only, not for setCurrentIndex, so SelectColor does
    // not come back through Chosen.
    connect(box, QOverload<int>::of(&QComboBox::activated), this,
            [this, bit, store = std::move(store)](int index) { Chosen(bit, index, store, true); });
    return box;
}

CPercentBox* CGraphicAttributeDialog::AddPercentBox(const char* caption, int32 id, std::initializer_list<int> items,
                                                    uint32 bit, Store store, bool redraw)
{
    auto* box = new CPercentBox(items, this);
    FwSetControlId(box, id);
    AddRow(rows_, this, caption, box);
    connect(box, &CPercentBox::ValueChosen, this,
            [this, bit, redraw, store = std::move(store)](int32 value) { Chosen(bit, value, store, redraw); });
    return box;
}

void CGraphicAttributeDialog::AddSample(QWidget* pane)
{
    auto* place = new QFrame(this);
    place->setFrameShape(QFrame::StyledPanel);
    place->setFixedSize(164, 104);
    FwSetControlId(place, Id::SamplePlace);
    rows_->addWidget(place, rows_->rowCount(), 0, 1, 2, Qt::AlignHCenter);
    PlaceOverPlaceholder(pane, place);
}

// The index must lie within both the colour table and the items present, so the box has to be
// filled first; in an empty box every index selects nothing. The record's value is not altered
// when nothing is selected.
void CGraphicAttributeDialog::SelectColor(CColorComboBox* box, int32 index)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(IsColorIndex(index) && index < box->count() ? index : -1);
}

// ---- "Fill Information"

CDlgFillInfo::CDlgFillInfo(QWidget* parent) : CGraphicAttributeDialog("Fill Information", parent)
{
    BindMask(values.mask);
    patterns_ = AddPatternList("Pattern :", Id::Pattern, kAttrFillPattern, [this](int32 v) { values.fillPattern = v; });
    color_ = AddColorBox("Color :", Id::Color, kAttrFillColor, [this](int32 v) { values.fillColor = v; });
    background_ =
        AddColorBox("Background :", Id::Background, kAttrBackgroundColor, [this](int32 v) { values.backgroundColor = v; });
    opaque_ = new QRadioButton(QStringLiteral("Opaque"), this);
    clear_ = new QRadioButton(QStringLiteral("Clear"), this);
    FwSetControlId(opaque_, Id::Opaque);
    FwSetControlId(clear_, Id::Clear);
    auto* group = new QButtonGroup(this);
    group->addButton(opaque_);
    group->addButton(clear_);
    const int row = rows_->rowCount();
    rows_->addWidget(opaque_, row, 0);
    rows_->addWidget(clear_, row, 1);
    shade_ = AddPercentBox("Shade :", Id::Shade, kShadeItems, kAttrFillShade, [this](int32 v) { values.fillShade = v; });
    sample_ = new CPreviewFillInfo;
    AddSample(sample_);
    AddButtons();
    // clicked, unlike toggled, is not sent by setChecked, so showing the known opacity in OnOpened
    // marks no change.
    connect(opaque_, &QRadioButton::clicked, this, [this] { OpacityClicked(true); });
    connect(clear_, &QRadioButton::clicked, this, [this] { OpacityClicked(false); });
}

void CDlgFillInfo::OnOpened()
{
    patterns_->Init(CPatternListBox::kModePatterns, CountFillPatterns(), kRowHeight, kPatternListWidth);
    color_->Fill(Colors());
    background_->Fill(Colors());
    // The sample is given the record's address once; later changes need only a Redraw. The record
    // must therefore outlive the sample's use of it.
    sample_->SetValues(&values, &Colors());
    // An unknown pattern leaves the list without a selection and puts 0 in the record for the
    // sample alone. Its bit is not marked, so the caller does not apply that 0 to the selected
    // frames.
    if (Model().Known(kAttrFillPattern)) patterns_->SelectQuietly(values.fillPattern);
    else values.fillPattern = 0;
    if (!Model().Known(kAttrFillColor)) values.fillColor = 0;
    if (!Model().Known(kAttrBackgroundColor)) values.backgroundColor = 0;
    SelectColor(color_, values.fillColor);
    SelectColor(background_, values.backgroundColor);
    // With an unknown opacity neither button is checked, which shows the user that the selection
    // is mixed.
    if (Model().Known(kAttrOpacity)) (values.opaque ? opaque_ : clear_)->setChecked(true);
    if (Model().Known(kAttrFillShade)) shade_->ShowValue(std::clamp(values.fillShade, 0, 100));
    else shade_->ShowEmpty();
    sample_->Redraw();
}

void CDlgFillInfo::OpacityClicked(bool opaque)
{
    if (!Model().Initialised()) return;
    values.opaque = opaque ? 1 : 0;
    if (!opaque) {
        // A clear fill has no pattern of its own: "none" is chosen with it.
        values.fillPattern = 1;
        // This selection does not come from the user, so the pattern's bit is marked by hand
        // below; otherwise the caller would apply the opacity without the pattern. Choosing Opaque
        // again leaves pattern 1 in place.
        patterns_->SelectQuietly(1);
        MarkChanged(kAttrFillPattern);
    }
    MarkChanged(kAttrOpacity);
    OnValuesChanged();
}

void CDlgFillInfo::OnValuesChanged() { sample_->Redraw(); }

// ---- "Frame Information"

CDlgFrameInfo::CDlgFrameInfo(QWidget* parent) : CGraphicAttributeDialog("Frame Information", parent)
{
    BindMask(values.mask);
    AddBox("Above", {Id::Above, kAttrTopSide}, above_);
    AddBox("Below", {Id::Below, kAttrBottomSide}, below_);
    AddBox("Right", {Id::Right, kAttrRightSide}, rightSide_);
    AddBox("Left", {Id::Left, kAttrLeftSide}, leftSide_);
    styles_ = AddPatternList("Border Style", Id::BorderStyle, kAttrLineStyle,
                             [this](int32 v) { values.style = int16(v + 1); });
    patterns_ = AddPatternList("Pattern", Id::Pattern, kAttrLinePattern, [this](int32 v) { values.pattern = int16(v); });
    color_ = AddColorBox("Color :", Id::Color, kAttrLineColor, [this](int32 v) { values.color = int16(v); });
    shade_ = AddPercentBox("Shade :", Id::Shade, kShadeItems, kAttrLineShade, [this](int32 v) { values.shade = int16(v); });
    // Also a typed width redraws: the sample shows the border's width.
    width_ = AddPercentBox("Width :", Id::Width, {0, 1, 2, 4, 8, 12, 20}, kAttrLineWidth,
                           [this](int32 v) { values.width = int16(v); });
    sample_ = new CPreviewFrameInfo;
    AddSample(sample_);
    AddButtons();
}

// The side boxes work on 32-bit states while the record holds bytes, so the bytes are copied out
// before the base class opens the dialog with them. OnBoxChanged carries the changes back.
bool CDlgFrameInfo::OnInitDialog()
{
    above_ = values.top;
    below_ = values.bottom;
    rightSide_ = values.right;
    leftSide_ = values.left;
    return CGraphicAttributeDialog::OnInitDialog();
}

void CDlgFrameInfo::OnOpened()
{
    const bool fourSided = values.fourSided != 0;
    styles_->Init(CPatternListBox::kModeStyles, fourSided ? kBoxStyles : kOtherStyles, kRowHeight, kStyleListWidth);
    patterns_->Init(CPatternListBox::kModePatterns, CountFillPatterns(), kRowHeight, kPatternListWidth);
    color_->Fill(Colors());
    sample_->SetValues(&values, &Colors());
    if (Model().Known(kAttrLineStyle)) styles_->SelectQuietly(values.style - 1);
    else values.style = 1;
    if (Model().Known(kAttrLinePattern)) patterns_->SelectQuietly(values.pattern);
    else values.pattern = 0;
    if (!Model().Known(kAttrLineColor)) values.color = 0;
    SelectColor(color_, values.color);
    if (Model().Known(kAttrLineShade)) {
        // Only the number shown is clamped. A shade of 130 appears as 100, yet the record keeps
        // 130 until the user picks or types a value.
        shade_->ShowValue(std::clamp<int32>(values.shade, 0, 100));
    } else {
        shade_->ShowEmpty();
        // Full shade, and below a width of 1, let the sample draw a visible border when the real
        // values differ. The boxes stay empty and the bits unmarked.
        values.shade = 100;
    }
    if (Model().Known(kAttrLineWidth)) {
        width_->ShowValue(std::clamp<int32>(values.width, 0, 100));
    } else {
        width_->ShowEmpty();
        values.width = 1;
    }
    for (const int32 id : {Id::Above, Id::Below, Id::Right, Id::Left}) Box(id)->setEnabled(fourSided);
    // The sample's fill where the selection's fills differ.
    if (!Model().Known(kAttrFillColor)) values.fillColor = 0;
    if (!Model().Known(kAttrFillShade)) values.fillShade = 100;
    if (!Model().Known(kAttrBackgroundColor)) values.backgroundColor = 0;
    if (!Model().Known(kAttrFillPattern)) values.fillPattern = 0;
    sample_->Redraw();
}

// Finds the side belonging to the box and copies its state into the record: with Below checked,
// values.bottom becomes 1. An indeterminate box leaves the byte alone, as a byte of 0 or 1 has no
// way to say "mixed".
void CDlgFrameInfo::OnBoxChanged(int32 id)
{
    struct Side {
        int32 id;
        const int32* box;
        uint8* side;
    };
    const Side sides[] = {{Id::Above, &above_, &values.top},
                          {Id::Below, &below_, &values.bottom},
                          {Id::Right, &rightSide_, &values.right},
                          {Id::Left, &leftSide_, &values.left}};
    for (const Side& s : sides)
        if (s.id == id && *s.box != kCheckIndeterminate) *s.side = *s.box == kCheckChecked ? 1 : 0;
}

void CDlgFrameInfo::OnValuesChanged() { sample_->Redraw(); }

// ---- "Line Information"

CDlgLineInformation::CDlgLineInformation(QWidget* parent) : CGraphicAttributeDialog("Line Information", parent)
{
    AddEdit("Left End Point  Across :", kFirstAcross, values.firstAcross);
    AddEdit("Left End Point  Down :", kFirstDown, values.firstDown);
    AddEdit("Right End Point  Across :", kSecondAcross, values.secondAcross);
    AddEdit("Right End Point  Down :", kSecondDown, values.secondDown);
    AddBox("Printable", {Id::Printable, kAttrPrintable}, values.printable);
    AddBox("Locked", {Id::Locked, kAttrLocked}, values.locked);
    AddBox("Visible", {Id::Visible, kAttrVisible}, values.visible);
    styles_ = AddPatternList("Style", Id::LineStyle, kAttrLineStyle, [this](int32 v) { values.style = v + 1; });
    patterns_ = AddPatternList("Pattern", Id::LinePattern, kAttrLinePattern, [this](int32 v) { values.pattern = v; });
    color_ = AddColorBox("Color :", Id::Color, kAttrLineColor, [this](int32 v) { values.color = v; });
    shade_ = AddPercentBox("Shade :", Id::Shade, kShadeItems, kAttrLineShade, [this](int32 v) { values.shade = v; });
    // The sample draws every width alike: a new width does not redraw it.
    width_ = AddPercentBox("Width :", Id::Width, {1, 2, 4, 8, 12, 20}, kAttrLineWidth,
                           [this](int32 v) { values.width = v; }, false);
    sample_ = new CPreviewLineStyle;
    AddSample(sample_);
    AddUnits("Units :", Id::Units, unit_, values.mask);
    AddButtons();
    connect(sample_, &CPreviewLineStyle::CapsClicked, this, &CDlgLineInformation::OnCapsClicked);
}

bool CDlgLineInformation::OnInitDialog()
{
    // The units combo keeps a 16-bit copy of the unit; a value outside the table counts as points.
    unit_ = int16(values.unit >= 0 && values.unit < kUnitCount ? values.unit : kUnitPoints);
    // The record and the combo's copy start out equal, also when the unit was replaced by points.
    values.unit = unit_;
    return CGraphicAttributeDialog::OnInitDialog();
}

// Cuts the strip into seven pictures, one for each command from FirstShapeCommand to
// LastShapeCommand; the three counts must change together. Returns false when the strip cannot be
// loaded, before anything is added to the menu.
bool CDlgLineInformation::BuildEndMenu(CCapsMenu& menu, uint32 stripId)
{
    const plat::HBitmap strip = plat::LoadResBitmap(stripId);
    if (!strip) return false;
    return menu.Build(strip, kShapeCount, kShapeItemWidth, kShapeItemHeight, kCheckIcon, Id::FirstShapeCommand,
                      Id::LastShapeCommand, true);
}

void CDlgLineInformation::OnOpened()
{
    styles_->Init(CPatternListBox::kModeStyles, kBoxStyles, kRowHeight, kStyleListWidth);
    patterns_->Init(CPatternListBox::kModePatterns, CountFillPatterns(), kRowHeight, kPatternListWidth);
    color_->Fill(colors);
    if (Model().Known(kAttrLineStyle)) styles_->SelectQuietly(values.style - 1);
    else values.style = 1;
    if (Model().Known(kAttrLinePattern)) patterns_->SelectQuietly(values.pattern);
    else values.pattern = 0;
    if (!Model().Known(kAttrLineColor)) values.color = 0;
    SelectColor(color_, values.color);
    if (!Model().Known(kAttrLineShade)) values.shade = 100;

    sample_->SetZones({0, 0, sample_->width(), sample_->height()}, &colors);
    // Both menus are built before either result is tested. Calling them inside the condition would
    // skip the second after a failure of the first, and a single alert covers both. The dialog
    // opens all the same.
    const bool first = BuildEndMenu(firstMenu_, kFirstEndStrip);
    const bool second = BuildEndMenu(secondMenu_, kSecondEndStrip);
    if (!first || !second) {
        plat::AlertRequest request;
        request.icon = plat::AlertIcon::Warning;
        request.caption = AlertCaption();
        request.text = kPopupFailed;
        plat::Alerts().Show(request);
    }

    if (Model().Known(kAttrLineShade)) shade_->ShowValue(std::clamp(values.shade, 0, 100));
    else shade_->ShowEmpty();
    if (Model().Known(kAttrLineWidth)) width_->ShowValue(std::clamp(values.width, 0, 100));
    else width_->ShowEmpty();
    // With several lines only the first end's position is applied.
    if (values.selectedCount > 1) {
        SetEditEnabled(Id::SecondAcross, false);
        SetEditEnabled(Id::SecondDown, false);
    }
    RefreshSample();
}

// Unlike the other two dialogs, this one hands the record over again before each redraw, so a
// change to values reaches the sample through here.
void CDlgLineInformation::RefreshSample()
{
    sample_->SetValues(values);
    sample_->Redraw();
}

void CDlgLineInformation::OnValuesChanged()
{
    // The units combo works on unit_, so the record's unit is brought up to date here before the
    // sample gets the record.
    values.unit = unit_;
    RefreshSample();
}

void CDlgLineInformation::OnCapsClicked(QPoint screenPoint, int end)
{
    const bool first = end == CPreviewLineStyle::kFirstEnd;
    CCapsMenu& menu = first ? firstMenu_ : secondMenu_;
    const int32 shape = first ? values.startShape : values.endShape;
    // Every item is set or cleared, so the mark of an earlier choice does not linger. Shape 3
    // checks command 33317; a shape outside 0 to 6 leaves all items unchecked.
    for (uint32 id = Id::FirstShapeCommand; id <= Id::LastShapeCommand; ++id)
        menu.CheckItem(id, int32(id - Id::FirstShapeCommand) == shape);
    // A menu that could not be built offers nothing to choose.
    if (menu.Count() == 0) return;
    // Both menus send the same commands, so the end has to be noted before the popup opens;
    // OnMenuCommand has no other way to tell them apart.
    pending_ = first ? kPendingFirst : kPendingSecond;
    menu.TrackPopup(screenPoint + QPoint(5, 5), this);
}

// Turns the command back into a shape, 33316 giving 2, and stores it for the end that was pressed.
// Commands outside the range, or arriving with no end pending, are ignored.
void CDlgLineInformation::OnMenuCommand(uint32 id)
{
    if (id < Id::FirstShapeCommand || id > Id::LastShapeCommand || pending_ == kPendingNone) return;
    const int32 shape = int32(id - Id::FirstShapeCommand);
    if (pending_ == kPendingFirst) {
        values.startShape = shape;
        MarkChanged(kAttrStartShape);
    } else {
        values.endShape = shape;
        MarkChanged(kAttrEndShape);
    }
    // One press accounts for one choice: a further shape command does nothing until OnCapsClicked
    // names an end again.
    pending_ = kPendingNone;
    RefreshSample();
}
