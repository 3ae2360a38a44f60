/*
 * Runs the modal barcode editor on the record in values. OnInitDialog copies the record into the
 * controls and SetupSymbology then applies the chosen symbology's row: ranges first, enabled
 * controls next, a redraw last. After that, user changes end in Refresh, which reads the controls
 * back into the record and hands it to the sample. The bar width limits the adjustment, so code
 * that changes the width must set the adjustment's range again before refreshing. The initialised_
 * flag holds Refresh back until the controls are filled.
 */
#include "dialogs/BarcodeDialog.h"

#include "controls/NumberEdits.h"
#include "dialogs/AttributeDialog.h"
#include "dialogs/BarcodeSample.h"
#include "dialogs/FreeTextEdit.h"
#include "dialogs/SheetPreview.h"
#include "platform/framework/FwDataExchange.h"
#include "platform/framework/FwUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The options the human-readable rule settles.
constexpr uint8 kTextOptions = kBarcodeOptStartEnd | kBarcodeOptSystemNumber | kBarcodeOptCheckChar;

// A type code outside 1-15 selects no item and is set up as a plain linear symbol.
constexpr BarcodeSymbologyRow kNoItemRow = {0, "", "", nullptr, nullptr, true, true, true, true, 0, 4, 50};

// Two digits allow a width of at most 99, and half of that as an adjustment, -49.5, takes five
// characters.
constexpr int32 kWidthChars = 2;
constexpr int32 kAdjustChars = 5;

// Accepts a combo box's currentIndex() unchecked: -1 for no selection, or an index past the table,
// gives kNoItemRow.
const BarcodeSymbologyRow& RowOf(int item)
{
    return item >= 0 && item < int(kBarcodeSymbologies.size()) ? kBarcodeSymbologies[size_t(item)] : kNoItemRow;
}

QLabel* Label(QWidget* parent, const char* text, int id = 0)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    if (id) FwSetControlId(label, id);
    return label;
}

QCheckBox* Box(QWidget* parent, const char* text, int id)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    FwSetControlId(box, id);
    return box;
}

QComboBox* Combo(QWidget* parent, int id, std::initializer_list<const char*> items)
{
    auto* combo = new QComboBox(parent);
    FwSetControlId(combo, id);
    for (const char* item : items) combo->addItem(QString::fromLatin1(item));
    return combo;
}

// An index outside the list clears the selection instead of picking a neighbour, and ReadControls
// then leaves the record's field alone.
void SelectIndex(QComboBox* combo, int index) { combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1); }

} // namespace

// Compares exactly and does not round to the nearest height: 72 gives item 4, while 73 gives 0.
int32 BarcodeBarHeightItem(double points)
{
    for (size_t i = 0; i < kBarcodeBarHeights.size(); ++i)
        if (kBarcodeBarHeights[i] == points) return int32(i);
    return 0;
}

// The human-readable rule only removes the three text options. Bearers, character gap and check
// symbol pass through from the row either way.
uint8 BarcodeEnabledOptions(int item, bool humanReadable)
{
    const uint8 options = RowOf(item).options;
    return humanReadable ? options : uint8(options & ~kTextOptions);
}

CDlgBarcodeInfo::CDlgBarcodeInfo(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Barcode Info"));
    auto* layout = new QVBoxLayout(this);

    auto* dataRow = new QHBoxLayout;
    dataLabel_ = Label(this, "Data :", IdDataLabel);
    data_ = new CFreeTextEdit(this);
    data_->SetControlId(IdData);
    FwSetControlId(data_, IdData);
    dataRow->addWidget(dataLabel_);
    dataRow->addWidget(data_, 1);
    layout->addLayout(dataRow);

    auto* place = new QFrame(this);
    place->setFrameShape(QFrame::StyledPanel);
    place->setFixedSize(300, 120);
    FwSetControlId(place, IdSamplePlace);
    layout->addWidget(place, 0, Qt::AlignHCenter);
    sample_ = new CPreviewBarCode;
    PlaceOverPlaceholder(sample_, place);

    auto* grid = new QGridLayout;
    types_ = Combo(this, IdType, {});
    // Items are added in table order because RowOf uses the item index as the row index.
    for (const BarcodeSymbologyRow& row : kBarcodeSymbologies) types_->addItem(QString::fromLatin1(row.item));
    gapLabel_ = Label(this, "Char Gap :", IdGapLabel);
    gaps_ = Combo(this, IdGap,
                  {"One   Bar Width", "1.5     Bar Width", "Two   Bar Widths", "2.5     Bar Widths", "Three Bar Widths"});
    attachments_ = Combo(this, IdAttachment, {"978", "979"});
    attachments_->hide();
    // The order must match kBarcodeBarHeights, since the item index is used directly to look up
    // the height in points.
    heights_ = Combo(this, IdBarHeight,
                     {"   1/8  inches", "   1/4  inches", "   1/2  inches", "   3/4  inches", "1         inch",
                      "1 1/4  inches", "1 1/2  inches", "1 3/4  inches", "2         inches"});
    width_ = new CIntEdit(this);
    width_->SetControlId(IdBarWidth);
    FwSetControlId(width_, IdBarWidth);
    widthSpin_ = new FwUpDown(this);
    FwSetControlId(widthSpin_, IdBarWidthSpin);
    widthSpin_->SetBuddy(width_);
    adjust_ = new CFloatEdit(this);
    adjust_->SetControlId(IdAdjust);
    FwSetControlId(adjust_, IdAdjust);
    adjustSpin_ = new FwUpDown(this);
    FwSetControlId(adjustSpin_, IdAdjustSpin);
    adjustSpin_->SetBuddy(adjust_);

    grid->addWidget(Label(this, "Bar Code :"), 0, 0);
    grid->addWidget(types_, 0, 1, 1, 3);
    grid->addWidget(gapLabel_, 1, 0);
    // The attachment list takes the place of the character-gap list.
    grid->addWidget(gaps_, 1, 1, 1, 3);
    grid->addWidget(attachments_, 1, 1, 1, 3);
    grid->addWidget(Label(this, "Bar Height :"), 2, 0);
    grid->addWidget(heights_, 2, 1, 1, 3);
    grid->addWidget(Label(this, "Bar Width :"), 3, 0);
    grid->addWidget(width_, 3, 1);
    grid->addWidget(widthSpin_, 3, 2);
    grid->addWidget(Label(this, "mils"), 3, 3);
    grid->addWidget(Label(this, "Adjust Width:"), 4, 0);
    grid->addWidget(adjust_, 4, 1);
    grid->addWidget(adjustSpin_, 4, 2);
    grid->addWidget(Label(this, "mils"), 4, 3);

    auto* boxes = new QVBoxLayout;
    humanReadable_ = Box(this, "Human Readable Text", IdHumanReadable);
    systemNumber_ = Box(this, "Prnt System Number", IdSystemNumber);
    checkChar_ = Box(this, "Print Check Char", IdCheckChar);
    startEnd_ = Box(this, "Print Start/End Char", IdStartEnd);
    checkSymbol_ = Box(this, "Print check symbol", IdCheckSymbol);
    bearers_ = Box(this, "Bearers", IdBearers);
    for (QCheckBox* box : {humanReadable_, systemNumber_, checkChar_, startEnd_, checkSymbol_, bearers_})
        boxes->addWidget(box);

    auto* middle = new QHBoxLayout;
    middle->addLayout(grid);
    middle->addLayout(boxes);
    layout->addLayout(middle);
    FwAddOkCancel(this, layout);

    // The activated and clicked signals fire for user actions only, so filling the controls from
    // code does not run these handlers. The line edit's textChanged also fires for text set from
    // code, which is why OnInitDialog blocks it.
    connect(types_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnTypeChange(); });
    for (QComboBox* combo : {gaps_, attachments_, heights_})
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Refresh(); });
    connect(humanReadable_, &QCheckBox::clicked, this, [this] { OnHumanReadable(); });
    for (QCheckBox* box : {systemNumber_, checkChar_, startEnd_, checkSymbol_, bearers_})
        connect(box, &QCheckBox::clicked, this, [this] { Refresh(); });
    connect(data_, &QLineEdit::textChanged, this, [this] { Refresh(); });
    widthSpin_->SetDeltaHandler([this](int32, int32 delta) { return SpinWidth(delta); });
    adjustSpin_->SetDeltaHandler([this](int32, int32 delta) { return SpinAdjust(delta); });
    // The dialog watches both number edits for focus loss, which eventFilter turns into a
    // LeaveEdit call.
    width_->installEventFilter(this);
    adjust_->installEventFilter(this);
}

CDlgBarcodeInfo::~CDlgBarcodeInfo() = default;

bool CDlgBarcodeInfo::OnInitDialog()
{
    // Refresh would read half-filled controls back into values and overwrite fields not yet shown,
    // so it stays off until everything is loaded.
    initialised_ = false;
    const int32 width = plat::TruncToInt32(values.barWidth);
    const double halfWidth = width / 2.0;
    // The spin works in whole mils: a width of 13 gives the edit a minimum of -6.5 but the spin
    // -6.
    adjustSpin_->SetRange(plat::TruncToInt32(-halfWidth), 0);
    // This range is provisional. SetupSymbology below replaces it with that of the selected
    // symbology.
    width_->Init(width, RowOf(-1).minWidth, RowOf(-1).maxWidth, 1, kWidthChars, 0);
    adjust_->SetFormat("%.1f");
    adjust_->Init(values.widthAdjust, -halfWidth, 0.0, 1.0, kAdjustChars, 0.0);

    heights_->setCurrentIndex(BarcodeBarHeightItem(values.barHeight));
    const int32 gapItem = plat::TruncToInt32(values.charGap - 1);
    SelectIndex(gaps_, gapItem);
    SelectIndex(types_, values.type - kFirstBarcodeType);
    // A stored prefix of 0 becomes -1 and selects nothing; 1 selects "978" and 2 selects "979".
    SelectIndex(attachments_, int(values.isbnPrefix) - 1);
    humanReadable_->setChecked(values.showText != 0);
    systemNumber_->setChecked(values.printSystemNumber != 0);
    checkChar_->setChecked(values.printCheckChar != 0);
    startEnd_->setChecked(values.printStartStop != 0);
    checkSymbol_->setChecked(values.addCheckChar != 0);
    bearers_->setChecked(values.bearerBars != 0);
    {
        const QSignalBlocker quiet(data_);
        data_->Setup(BarcodeData(values), int32(kBarcodeDataMax), std::string(), nullptr);
    }

    // Must be set before SetupSymbology, whose closing Refresh draws the first sample.
    initialised_ = true;
    SetupSymbology(types_->currentIndex());
    return true;
}

// Reads disabled controls too, so an option that the current symbology or text rule switches off
// still reaches the record with its last setting.
void CDlgBarcodeInfo::ReadControls()
{
    const int heightItem = heights_->currentIndex();
    if (heightItem >= 0 && heightItem < int(kBarcodeBarHeights.size()))
        values.barHeight = kBarcodeBarHeights[size_t(heightItem)];
    // A list without a choice (a value from a file that no item shows) leaves its field as it was.
    if (gaps_->currentIndex() >= 0) values.charGap = gaps_->currentIndex() + 1;
    if (types_->currentIndex() >= 0) values.type = RowOf(types_->currentIndex()).type;
    if (attachments_->currentIndex() >= 0) values.isbnPrefix = uint8(attachments_->currentIndex() + 1);
    values.barWidth = width_->GetValue();
    // There is no control for the space width; it follows the bar width, and any earlier value is
    // replaced.
    values.spaceWidth = values.barWidth;
    values.widthAdjust = adjust_->GetValue();
    // The edit holds at most 255 characters, so the data always fits.
    SetBarcodeData(values, data_->Text());
    values.showText = humanReadable_->isChecked() ? 1 : 0;
    values.printSystemNumber = systemNumber_->isChecked() ? 1 : 0;
    values.printCheckChar = checkChar_->isChecked() ? 1 : 0;
    values.printStartStop = startEnd_->isChecked() ? 1 : 0;
    values.addCheckChar = checkSymbol_->isChecked() ? 1 : 0;
    values.bearerBars = bearers_->isChecked() ? 1 : 0;
}

void CDlgBarcodeInfo::Refresh()
{
    if (!initialised_) return;
    ReadControls();
    sample_->SetRecord(values);
    sample_->Redraw();
}

// Forces the current adjustment into the new range before handing both to the edit. When a width
// of 20 drops to 10, an adjustment of -8 becomes -5.
void CDlgBarcodeInfo::SetAdjustRange(double minimum)
{
    double value = adjust_->GetValue();
    // Written as a negated comparison so that a value that is not a number also becomes the
    // minimum.
    if (!(value >= minimum)) value = minimum;
    if (value > 0.0) value = 0.0;
    adjust_->Init(value, minimum, 0.0, 1.0, kAdjustChars, 0.0);
    adjustSpin_->SetRange(plat::TruncToInt32(minimum), 0);
    adjustSpin_->SetPosition(plat::TruncToInt32(value));
}

// Applies the row of the chosen item. The width is clamped first because the adjustment's range
// depends on it, and the human-readable step comes last because it ends in the Refresh that stores
// and draws the settled state.
void CDlgBarcodeInfo::SetupSymbology(int item)
{
    const BarcodeSymbologyRow& row = RowOf(item);
    const bool isbn = item == kBarcodeIsbnItem;
    gapLabel_->setText(QString::fromLatin1(isbn ? "Attachment :" : "Char Gap :"));
    gaps_->setVisible(!isbn);
    attachments_->setVisible(isbn);
    // ISBN needs an attachment, so a record without one gets "978" here.
    if (isbn && attachments_->currentIndex() < 0) attachments_->setCurrentIndex(0);

    const int32 width = std::clamp(width_->GetValue(), row.minWidth, row.maxWidth);
    width_->Init(width, row.minWidth, row.maxWidth, 1, kWidthChars, 0);
    widthSpin_->SetRange(row.minWidth, row.maxWidth);
    widthSpin_->SetPosition(width);
    // The bar width as it now stands: an adjustment can never take more than half of it.
    SetAdjustRange(-width / 2.0);

    data_->setEnabled(row.data);
    dataLabel_->setVisible(row.dataLabel);
    heights_->setEnabled(row.barHeight);
    for (QWidget* w : std::initializer_list<QWidget*>{width_, widthSpin_, adjust_, adjustSpin_, humanReadable_})
        w->setEnabled(row.widthAndText);
    bearers_->setEnabled((row.options & kBarcodeOptBearers) != 0);
    gaps_->setEnabled((row.options & kBarcodeOptCharGap) != 0);
    checkSymbol_->setEnabled((row.options & kBarcodeOptCheckSymbol) != 0);
    ApplyHumanReadable();
}

// Only enables or disables the three text boxes and leaves their check marks alone, so earlier
// choices are back when the text is switched on again.
void CDlgBarcodeInfo::ApplyHumanReadable()
{
    const uint8 options = BarcodeEnabledOptions(types_->currentIndex(), humanReadable_->isChecked());
    startEnd_->setEnabled((options & kBarcodeOptStartEnd) != 0);
    systemNumber_->setEnabled((options & kBarcodeOptSystemNumber) != 0);
    checkChar_->setEnabled((options & kBarcodeOptCheckChar) != 0);
    Refresh();
}

void CDlgBarcodeInfo::OnTypeChange()
{
    if (initialised_) SetupSymbology(types_->currentIndex());
}

void CDlgBarcodeInfo::OnHumanReadable() { ApplyHumanReadable(); }

// Handles a width while it is being typed. A value outside the range, such as the first digit of a
// longer number, is left in the edit without touching the record or sample; LeaveEdit deals with
// it later.
void CDlgBarcodeInfo::WidthChanged()
{
    const int32 width = width_->Value();
    // Cleared before the range test so that the same typed text is not handled twice.
    width_->setModified(false);
    if (width < width_->Minimum() || width > width_->Maximum()) return;
    // Typed: half the width, truncated toward zero.
    SetAdjustRange(-(width / 2));
    Refresh();
}

// Acts only on an edit marked as modified. An adjustment outside its range is not corrected here,
// so the user can finish typing it.
void CDlgBarcodeInfo::OnEditChanged(int32 controlId)
{
    if (controlId == IdBarWidth) {
        if (width_->isModified()) WidthChanged();
    } else if (controlId == IdAdjust) {
        if (!adjust_->isModified()) return;
        const double value = adjust_->Value();
        adjust_->setModified(false);
        if (value >= adjust_->Minimum() && value <= adjust_->Maximum()) Refresh();
    }
}

// Settles an edit once the focus has gone. Any id other than IdBarWidth means the adjustment;
// eventFilter passes only those two.
void CDlgBarcodeInfo::LeaveEdit(int id)
{
    if (id == IdBarWidth) {
        width_->Validate();
        // The adjustment follows the width it was forced to, as if it had been typed.
        SetAdjustRange(-(width_->GetValue() / 2));
    } else {
        adjust_->Validate();
    }
    Refresh();
}

// Validates first so that the step starts from a settled value. Only the sign of delta counts, so
// one event moves the value by one step. When Spin reports false, Refresh still runs because
// validation may have changed the number.
bool CDlgBarcodeInfo::SpinWidth(int32 delta)
{
    width_->Validate();
    if (width_->Spin(delta > 0 ? 1 : -1)) WidthChanged();
    else Refresh();
    return true; // the edit holds the value; the up-down keeps its position
}

// Follows SpinWidth, but needs no range update because nothing else depends on the adjustment.
bool CDlgBarcodeInfo::SpinAdjust(int32 delta)
{
    adjust_->Validate();
    adjust_->Spin(delta > 0 ? 1 : -1);
    Refresh();
    return true;
}

bool CDlgBarcodeInfo::eventFilter(QObject* watched, QEvent* event)
{
    // Focus lost to a popup, such as the edit's own context menu, does not count as leaving. The
    // event still goes on to the base class, so the edit handles it normally.
    if ((watched == width_ || watched == adjust_) && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        const int id = watched == width_ ? IdBarWidth : IdAdjust;
        // After the focus change is over, as the edit's own check on leaving.
        QTimer::singleShot(0, this, [this, id] { LeaveEdit(id); });
    }
    return FwDialog::eventFilter(watched, event);
}

// Checks the typed text itself, since the record may lag behind it. The width is read first
// because its half is the adjustment's lower limit: 15 allows down to -7.5. A disabled edit skips
// its range check, as the user could not correct it.
void CDlgBarcodeInfo::OnOK()
{
    // A value typed and confirmed with Enter has not left its edit: refuse it outside its range.
    FwDataExchange dx(this, true);
    int32 width = 0;
    dx.Int(IdBarWidth, width);
    if (width_->isEnabled()) dx.IntRange(IdBarWidth, width, width_->Minimum(), width_->Maximum());
    double adjust = 0.0;
    dx.Double(IdAdjust, adjust, 1);
    if (adjust_->isEnabled()) dx.DoubleRange(IdAdjust, adjust, -width / 2.0, 0.0, 1);
    // A refused value keeps the dialog open with the record not yet read again.
    if (!dx.Ok()) return;
    // Must come before EndDialog, so that values is complete when the caller copies it.
    ReadControls();
    EndDialog(IdOk);
}

int RunBarcodeInfoDialog(BarcodeSpec& spec, QWidget* parent)
{
    CDlgBarcodeInfo dialog(parent);
    return RunAttributeDialog(dialog, spec);
}
