/*
 * Shows label preferences in a dialog and carries them between a LabelDefaults record and the
 * controls. The constructor builds the controls and gives them ids, OnInitDialog fills the lists
 * and then shows the record, and OK or Make Default reads the controls back. Exchange serves both
 * directions, finding its controls by id, while the scroll speed and the guide colour travel
 * outside it. Reading goes into a copy, which replaces the record only when no field was refused.
 */
#include "dialogs/PreferencesDialog.h"

#include "controls/FilteredEdit.h"
#include "dialogs/ColorControls.h"
#include "dialogs/QuoteComboBox.h"
#include "document/LabelStock.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwDataExchange.h"
#include "support/AlertMessages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The longest number an edit takes: every 32-bit value fits.
constexpr int32 kNumberChars = 10;
constexpr QSize kColorButtonSize(64, 26);

// An edit that takes the digits 0-9 and nothing else.
class CDigitsEdit final : public CFilteredEdit {
public:
    using CFilteredEdit::CFilteredEdit;
    bool IsCharAllowed(uint8 ch, int32) override { return ch >= '0' && ch <= '9'; }
};

QLabel* Label(QWidget* parent, const char* text) { return new QLabel(plat::FromCp1252(text), parent); }

// Hands the control back, so that it can be created, numbered and added to a layout in one
// expression; the dialog later finds it by this id.
template <class W>
W* WithId(W* w, int id)
{
    FwSetControlId(w, id);
    return w;
}

CDigitsEdit* NewDigitsEdit(QWidget* parent, int id)
{
    auto* edit = WithId(new CDigitsEdit(parent), id);
    // The filtered edit takes an id and a limit of its own besides the framework's id and
    // QLineEdit's limit, so both pairs are set. Ten digits still allow 9999999999, which is beyond
    // 32 bits: the length is no range check.
    edit->SetControlId(id);
    edit->SetMaxLength(kNumberChars);
    edit->setMaxLength(kNumberChars);
    return edit;
}

// Two radio buttons that exclude each other, in a frame.
QGroupBox* NewRadioPair(QWidget* parent, std::pair<int, const char*> first, std::pair<int, const char*> second)
{
    auto* box = new QGroupBox(parent);
    auto* column = new QVBoxLayout(box);
    // Exclusive by default, and a child of the box, so it is destroyed with it. The ids go on the
    // buttons, not into the group, because Exchange looks the buttons up as controls.
    auto* group = new QButtonGroup(box);
    for (const auto& [id, text] : {first, second}) {
        auto* radio = WithId(new QRadioButton(plat::FromCp1252(text), box), id);
        group->addButton(radio);
        column->addWidget(radio);
    }
    return box;
}

// The unsigned minutes: shown as an unsigned number, refused when it does not fit 32 bits.
void ExchangeUnsigned(FwDataExchange& dx, QWidget* dialog, int id, int32& value)
{
    auto* edit = FwControl<QLineEdit>(dialog, id);
    if (!edit || !dx.Ok()) return;
    if (!dx.Saving()) {
        // The field is signed but holds unsigned bits: 3000000000 is stored as -1294967296, and
        // the cast shows it as 3000000000 again.
        edit->setText(QString::number(uint32(value)));
        return;
    }
    const std::string text = plat::ToCp1252(edit->text().trimmed());
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // strtoull accepts a leading minus and wraps the value, so the sign is tested apart; empty
    // text leaves end on the terminator and needs its own test too. A number past 64 bits comes
    // back as the largest value and fails the range test. 4294967295 passes, 4294967296 does not.
    if (text.empty() || *end != 0 || text[0] == '-' || v > 0xFFFFFFFFull) {
        dx.Fail(id, "Please enter a whole number.");
        return;
    }
    value = int32(uint32(v));
}

} // namespace

CDlgTextPreferences::CDlgTextPreferences(QWidget* parent) : FwDialog(parent)
{
    // The record starts all zero, as the caller's copy will replace it.
    const uint8 zeros[kLabelDefaultsSize] = {};
    DecodeLabelDefaults(zeros, &record);
    setWindowTitle(QStringLiteral("Preferences"));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    layout->addLayout(columns);

    // Scrolling and autosave.
    auto* scrolling = new QGroupBox(QStringLiteral("Scrolling"), this);
    auto* scrollRow = new QHBoxLayout(scrolling);
    slider_ = WithId(new QSlider(Qt::Horizontal, scrolling), IdScrollSpeed);
    scrollRow->addWidget(Label(scrolling, "Slow"));
    scrollRow->addWidget(slider_);
    scrollRow->addWidget(Label(scrolling, "Fast"));
    left->addWidget(scrolling);

    auto* saving = new QHBoxLayout;
    autoSave_ = WithId(new QCheckBox(QStringLiteral("Auto Save"), this), IdAutoSave);
    saving->addWidget(autoSave_);
    saving->addWidget(Label(this, "Every"));
    saving->addWidget(NewDigitsEdit(this, IdAutoSaveMinutes));
    saving->addWidget(Label(this, "minutes"));
    left->addLayout(saving);

    // Text sizes and measures.
    auto* sizes = new QGridLayout;
    const std::pair<int, const char*> sizeRows[] = {
        {IdSmallCaps, "Smallcaps"}, {IdSuperscript, "Superscript"}, {IdSubscript, "Subscript"}};
    int row = 0;
    for (const auto& [id, text] : sizeRows) {
        sizes->addWidget(Label(this, text), row, 0);
        sizes->addWidget(NewDigitsEdit(this, id), row, 1);
        ++row;
    }
    // row is 3 after the three size rows. The label uses it as it stands and the list beside it
    // advances it, so the two measures take rows 3 and 4.
    sizes->addWidget(Label(this, "Horisontal Measure :"), row, 0);
    sizes->addWidget(WithId(new QComboBox(this), IdHorizontalMeasure), row++, 1);
    sizes->addWidget(Label(this, "Vertical Measure :"), row, 0);
    sizes->addWidget(WithId(new QComboBox(this), IdVerticalMeasure), row++, 1);
    left->addLayout(sizes);

    auto* color = new QGroupBox(QStringLiteral("Color"), this);
    auto* colorRow = new QHBoxLayout(color);
    colorRow->addWidget(Label(color, "Guide"));
    colorButton_ = WithId(new QPushButton(color), IdGuideColor);
    colorButton_->setFixedSize(kColorButtonSize);
    // Qt makes push buttons in a dialog auto-default, and Enter could then open the colour chooser
    // instead of taking OK.
    colorButton_->setAutoDefault(false);
    colorRow->addWidget(colorButton_);
    left->addWidget(color);

    // Justification and line ends: two groups of two.
    right->addWidget(NewRadioPair(this, {IdForceJustify, "Force justify alignment"}, {IdJustify, "Justify alignment "}));
    right->addWidget(NewRadioPair(this, {IdTextWrap, "Text Wrap"}, {IdHyphenation, "Hyphenation"}));

    right->addWidget(WithId(new QCheckBox(QStringLiteral("Picture into document"), this), IdPictureIntoDocument));
    auto* quotesRow = new QHBoxLayout;
    smartQuotes_ = WithId(new QCheckBox(QStringLiteral("Smart Quotes"), this), IdSmartQuotes);
    quotesRow->addWidget(smartQuotes_);
    quotesRow->addWidget(Label(this, "Quotes"));
    quotes_ = WithId(new CQuoteComboBox(this), IdQuotes);
    quotesRow->addWidget(quotes_);
    right->addLayout(quotesRow);
    right->addWidget(WithId(new QCheckBox(QStringLiteral("Guides in Back"), this), IdGuidesInBack));

    auto* board = new QGridLayout;
    const std::pair<int, const char*> boardRows[] = {
        {IdPasteboardWidth, "Pasteboard Width"}, {IdPasteboardHeight, "Pasteboard Height"}, {IdTabWidth, "Tabs Width"}};
    row = 0;
    for (const auto& [id, text] : boardRows) {
        board->addWidget(Label(this, text), row, 0);
        board->addWidget(NewDigitsEdit(this, id), row, 1);
        if (id == IdTabWidth) board->addWidget(Label(this, "pt."), row, 2);
        ++row;
    }
    right->addLayout(board);
    right->addWidget(WithId(new QCheckBox(QStringLiteral("Save Page Scale"), this), IdSavePageScale));

    QDialogButtonBox* buttons = FwAddOkCancel(this, layout);
    // In Qt the action role neither accepts nor rejects, so the dialog stays open after this
    // button.
    QPushButton* makeDefault = buttons->addButton(QStringLiteral("Make Default"), QDialogButtonBox::ActionRole);
    FwSetControlId(makeDefault, IdMakeDefault);
    connect(makeDefault, &QPushButton::clicked, this, [this] { OnMakeDefault(); });
    connect(colorButton_, &QPushButton::clicked, this, [this] { OnGuideColor(); });
    connect(autoSave_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(smartQuotes_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
}

bool CDlgTextPreferences::OnInitDialog()
{
    // The record holds a position in this list, so the order of UnitTable gives the stored numbers
    // their meaning. The lists are filled before ShowControls, which can select only entries that
    // exist.
    for (int id : {IdHorizontalMeasure, IdVerticalMeasure}) {
        auto* combo = FwControl<QComboBox>(this, id);
        combo->clear();
        for (const UnitTableEntry& u : UnitTable) combo->addItem(QString::fromLatin1(u.longName));
    }
    // The range comes first, because setValue holds the value to the range in force.
    slider_->setRange(kSlowest, kFastest);
    // A speed outside the range shows at its nearer end, as the slider holds it.
    slider_->setValue(record.scrollSpeed);
    guideColor_ = plat::ColorRef(record.guideColor);
    RebuildSwatch();
    quotes_->Init(CQuoteComboBox::kStripBitmap, CQuoteComboBox::kEntryCount, CQuoteComboBox::kEntryWidth,
                  CQuoteComboBox::kEntryHeight);
    ShowControls();
    // The boxes signal only a change and start unchecked: a record with both off sends no signal,
    // and without this call the fields that depend on them would stay enabled.
    UpdateEnabling();
    return true;
}

void CDlgTextPreferences::ShowControls()
{
    LabelDefaults shown = record;
    FwDataExchange dx(this, false);
    Exchange(dx, shown);
}

// The caller passes a copy of the record, since a choice that is not shown keeps the value already
// in it. On false the copy may be partly overwritten and has to be dropped, as both callers do.
bool CDlgTextPreferences::ReadControls(LabelDefaults& out)
{
    out.scrollSpeed = slider_->value();
    FwDataExchange dx(this, true);
    Exchange(dx, out);
    if (!dx.Ok()) return false;
    out.guideColor = int32(guideColor_);
    // The opposite of lineEnd, derived here because no control sets it: 0 gives 1, and 1 or
    // another value gives 0.
    out.notLineEnd = out.lineEnd == 0 ? 1 : 0;
    return true;
}

void CDlgTextPreferences::Exchange(FwDataExchange& dx, LabelDefaults& r)
{
    // A list or a radio pair that shows no choice (the record held a value off the list) keeps
    // the record's value rather than reading back -1.
    auto choice = [&dx](int32& field, auto exchange) {
        // A justification of 7 checks neither button; reading gives -1, the test below fails and 7
        // stays.
        int32 chosen = field;
        exchange(chosen);
        if (!dx.Saving() || chosen >= 0) field = chosen;
    };
    auto combo = [&](int id, int32& field) { choice(field, [&](int32& v) { dx.ComboIndex(id, v); }); };
    ExchangeUnsigned(dx, this, IdAutoSaveMinutes, r.autosaveMinutes);
    dx.Check(IdAutoSave, r.autosaveOn);
    dx.Int(IdSmallCaps, r.smallCapsPercent);
    dx.Int(IdSuperscript, r.superscriptPercent);
    dx.Int(IdSubscript, r.subscriptPercent);
    combo(IdHorizontalMeasure, r.horizontalMeasure);
    combo(IdVerticalMeasure, r.verticalMeasure);
    choice(r.justification, [&](int32& v) { dx.Radio(IdForceJustify, v); });
    // The line-end radios do not have consecutive ids.
    auto* textWrap = FwControl<QRadioButton>(this, IdTextWrap);
    auto* hyphenation = FwControl<QRadioButton>(this, IdHyphenation);
    // A lineEnd of 5, say, checks neither button and is still 5 after reading. Once a field has
    // been refused, the buttons are not read.
    if (!dx.Saving()) {
        textWrap->setChecked(r.lineEnd == 0);
        hyphenation->setChecked(r.lineEnd == 1);
    } else if (dx.Ok() && (textWrap->isChecked() || hyphenation->isChecked())) {
        r.lineEnd = hyphenation->isChecked() ? 1 : 0;
    }
    dx.Check(IdPictureIntoDocument, r.pictureIntoDocument);
    combo(IdQuotes, r.quotePair);
    dx.Check(IdSmartQuotes, r.smartQuotes);
    dx.Check(IdGuidesInBack, r.guidesInBack);
    dx.Int(IdPasteboardWidth, r.pasteboardWidthPercent);
    dx.Int(IdPasteboardHeight, r.pasteboardHeightPercent);
    dx.Int(IdTabWidth, r.tabWidth);
    dx.Check(IdSavePageScale, r.savePageScale);
}

void CDlgTextPreferences::OnOK()
{
    LabelDefaults read = record;
    // When a field is refused the dialog stays open and the record is untouched.
    if (!ReadControls(read)) return;
    record = read;
    EndDialog(IdOk);
}

void CDlgTextPreferences::OnMakeDefault()
{
    LabelDefaults read = record;
    if (!ReadControls(read)) return;
    // The record is replaced before the save, so a later Cancel does not bring its old values
    // back.
    record = read;
    const LabelDefaults copy = record;
    ShowIoErrorAlert(SaveLabelDefaults(copy));
}

void CDlgTextPreferences::OnGuideColor()
{
    // The chooser works on a copy. An accepted colour goes into guideColor_ and reaches the record
    // only through ReadControls, so Cancel alone drops it.
    plat::ColorRef c = guideColor_;
    if (!ChooseColorValue(this, c)) return;
    guideColor_ = c;
    RebuildSwatch();
}

void CDlgTextPreferences::RebuildSwatch()
{
    // The button's fixed 64 x 26 less an inset on each side; an inset of 4, for example, would
    // leave 56 x 18.
    const QSize size = colorButton_->size() - QSize(2 * kSwatchInset, 2 * kSwatchInset);
    swatch_ = QPixmap();
    if (!size.isEmpty()) {
        swatch_ = QPixmap(size);
        swatch_.fill(plat::ToQColor(guideColor_));
    }
    colorButton_->setIcon(QIcon(swatch_));
    // Without this the style's own icon size would apply and could shrink the swatch.
    colorButton_->setIconSize(size);
}

void CDlgTextPreferences::UpdateEnabling()
{
    quotes_->setEnabled(smartQuotes_->isChecked());
    // Looked up by id, as no member keeps this edit. Disabling leaves its text, which
    // ExchangeUnsigned still reads, so the minutes survive turning Auto Save off.
    FwFindControl(this, IdAutoSaveMinutes)->setEnabled(autoSave_->isChecked());
}
