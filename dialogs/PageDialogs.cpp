/*
 * Implements small modal dialogs for page navigation, page insertion and deletion, guides, rulers,
 * zoom and a general number entry. The caller fills the public fields before opening; the
 * constructors only build controls, and OnInitDialog loads the fields into them. OnOK reads the
 * controls back, and where a number has to be checked it goes into a local first, so a refused
 * entry leaves the fields alone and the dialog open. The guide dialog instead keeps working copies
 * in points that follow each edit, because its display unit can change while it is open.
 */
#include "dialogs/PageDialogs.h"

#include "controls/NumberEdits.h"
#include "document/LabelStock.h"
#include "platform/Cp1252.h"
#include "platform/SlotText.h"
#include "platform/framework/FwDataExchange.h"
#include "platform/framework/FwUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int32 kNumberChars = 5;
constexpr int32 kSpacingChars = 10;
// Guide spacings stay within the document's 16-bit points.
constexpr double kMaxSpacingPoints = 32767;

// The parent owns the label, so a caller keeps the pointer only when it has to change the text
// later.
QLabel* Label(QWidget* parent, const char* text) { return new QLabel(QString::fromLatin1(text), parent); }

// The id is given both to the edit itself and to the framework, since the exchange in OnOK names
// controls by id; the two must agree.
CIntEdit* NewIntEdit(QWidget* parent, int id)
{
    auto* edit = new CIntEdit(parent);
    edit->SetControlId(id);
    FwSetControlId(edit, id);
    return edit;
}

// A spin button on a number edit: it starts from the edit's value (clamped into its range),
// steps, and shows the new value in the edit, marked as typed.
FwUpDown* NewUpDown(QWidget* parent, int id, CIntEdit* edit)
{
    auto* spin = new FwUpDown(parent);
    FwSetControlId(spin, id);
    spin->SetBuddy(edit);
    // The position is taken from the edit before each step, because the user may have typed since
    // the last one: with the spin at 3 and 7 typed, a step up gives 8, not 4. Returning false lets
    // the step go ahead.
    spin->SetDeltaHandler([spin, edit](int32, int32) {
        spin->SetPosition(edit->Value());
        return false;
    });
    // The edit is the connection's context object, so Qt drops the connection when the edit is
    // destroyed.
    QObject::connect(spin, &FwUpDown::positionChanged, edit, [edit](int32 position) {
        edit->SetValueEx(position, 0, false, false, true);
        // This comes after the value is set, because setting a Qt line edit's text from code
        // clears its modified flag.
        edit->setModified(true);
    });
    return spin;
}

// OK and Cancel under the dialog's controls, OK the default button.
void AddUnitNames(QComboBox* combo)
{
    // Clearing first keeps a refill from doubling the names. Entries follow the order of
    // UnitTable, so a combo index is also a unit number, and the guide and ruler dialogs rely on
    // that.
    combo->clear();
    for (const UnitTableEntry& u : UnitTable) combo->addItem(QString::fromLatin1(u.longName));
}

// Reads a whole number from the edit and refuses it outside [minimum, maximum].
void ExchangeIntInRange(FwDataExchange& dx, int id, int32& value, int32 minimum, int32 maximum)
{
    // The value is overwritten before its range is checked, so callers pass a local and copy it to
    // their field only after dx.Ok() holds.
    dx.Int(id, value);
    dx.IntRange(id, value, minimum, maximum);
}

} // namespace

// ---- Goto Page

CDlgPageGoto::CDlgPageGoto(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Goto Page"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    edit_ = NewIntEdit(this, IdPage);
    spin_ = NewUpDown(this, IdSpin, edit_);
    // Left blank because pageCount is not set until the caller has the finished object;
    // OnInitDialog fills it in.
    count_ = Label(this, "");
    FwSetControlId(count_, IdPageCount);
    row->addWidget(Label(this, "Page:"));
    row->addWidget(edit_);
    row->addWidget(spin_);
    row->addWidget(Label(this, "of"));
    row->addWidget(count_);
    layout->addLayout(row);
    FwAddOkCancel(this, layout);
}

bool CDlgPageGoto::OnInitDialog()
{
    count_->setText(QString::number(pageCount));
    // pageCount is the upper bound of spin, edit and OK check alike, so it must be at least 1 when
    // the dialog opens.
    spin_->SetRange(1, pageCount);
    edit_->Init(page, 1, pageCount, 1, kNumberChars, 0);
    return true;
}

void CDlgPageGoto::OnOK()
{
    FwDataExchange dx(this, true);
    int32 chosen = 0;
    ExchangeIntInRange(dx, IdPage, chosen, 1, pageCount);
    // With 12 pages, a 15 still in the edit when OK arrives fails the range check: page keeps its
    // old value and the dialog stays open.
    if (!dx.Ok()) return;
    page = chosen;
    EndDialog(IdOk);
}

// ---- Insert Page

CDlgPageInsert::CDlgPageInsert(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Insert Page"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    count_ = NewIntEdit(this, IdCount);
    spin_ = NewUpDown(this, IdSpin, count_);
    positions_ = new QComboBox(this);
    FwSetControlId(positions_, IdPosition);
    page_ = NewIntEdit(this, IdPage);
    grid->addWidget(Label(this, "Insert :"), 0, 0);
    grid->addWidget(count_, 0, 1);
    grid->addWidget(spin_, 0, 2);
    grid->addWidget(Label(this, "Page(s)"), 0, 3);
    grid->addWidget(positions_, 1, 0, 1, 2);
    grid->addWidget(page_, 1, 2, 1, 2);
    layout->addLayout(grid);
    FwAddOkCancel(this, layout);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, which is why
    // OnInitDialog calls OnPositionChange itself.
    connect(positions_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnPositionChange(); });
}

bool CDlgPageInsert::OnInitDialog()
{
    // The texts must stay in the order of the position constants from kIntoBeginning to kIntoEnd,
    // because the combo index is used as the position.
    positions_->clear();
    for (const char* text : {"Into the beginning", "Before page", "After page", "Into the end"})
        positions_->addItem(QString::fromLatin1(text));
    // A position outside the known range selects nothing instead of pointing the combo at a wrong
    // entry.
    positions_->setCurrentIndex(position >= kIntoBeginning && position <= kIntoEnd ? position : -1);
    spin_->SetRange(1, kMaxCount);
    count_->Init(count, 1, kMaxCount, 1, kNumberChars, 0);
    // The lower bound of 1 keeps the edit's range from being empty when pageCount is 0; the check
    // in OnOK still uses the real count.
    page_->Init(page, 1, std::max(1, pageCount), 1, kNumberChars, 0);
    // Starting from the record's value means an unknown position comes back unchanged from OK if
    // the user makes no choice.
    chosenPosition_ = position;
    OnPositionChange();
    return true;
}

void CDlgPageInsert::OnPositionChange()
{
    const int index = positions_->currentIndex();
    if (index >= kIntoBeginning && index <= kIntoEnd) chosenPosition_ = index;
    // The page number matters only next to a given page. With no choice (index -1) the edit is
    // disabled too, and chosenPosition_ is left as it was.
    page_->setEnabled(index == kBeforePage || index == kAfterPage);
}

void CDlgPageInsert::OnOK()
{
    FwDataExchange dx(this, true);
    int32 newCount = 0;
    ExchangeIntInRange(dx, IdCount, newCount, 1, kMaxCount);
    // Starts from the current page so that, with the edit disabled, OK stores the same number
    // again and whatever the edit shows is not checked.
    int32 newPage = page;
    // Only an existing page can be inserted before or after.
    if (page_->isEnabled()) ExchangeIntInRange(dx, IdPage, newPage, 1, pageCount);
    // Both numbers have to pass before any field is written, so a valid count is not stored beside
    // a refused page.
    if (!dx.Ok()) return;
    count = newCount;
    page = newPage;
    // Taken from chosenPosition_ and not from the combo, whose index is -1 when nothing is
    // selected.
    position = chosenPosition_;
    EndDialog(IdOk);
}

// ---- Delete Pages

CDlgPageDelete::CDlgPageDelete(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Delete Pages"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    from_ = NewIntEdit(this, IdFrom);
    through_ = NewIntEdit(this, IdThrough);
    row->addWidget(Label(this, "Delete Page(s):"));
    row->addWidget(from_);
    row->addWidget(Label(this, "Thru:"));
    row->addWidget(through_);
    layout->addLayout(row);
    FwAddOkCancel(this, layout);
}

bool CDlgPageDelete::OnInitDialog()
{
    from_->Init(fromPage, 1, pageCount, 1, kNumberChars, 0);
    through_->Init(throughPage, 1, pageCount, 1, kNumberChars, 0);
    return true;
}

// Each end is checked by itself against 1 to pageCount, and the two are stored together only if
// both pass.
void CDlgPageDelete::OnOK()
{
    FwDataExchange dx(this, true);
    int32 from = 0, through = 0;
    ExchangeIntInRange(dx, IdFrom, from, 1, pageCount);
    ExchangeIntInRange(dx, IdThrough, through, 1, pageCount);
    if (!dx.Ok()) return;
    fromPage = from;
    throughPage = through;
    EndDialog(IdOk);
}

// ---- Guide settings

CDlgGuideSettings::CDlgGuideSettings(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Guide settings"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    horizontal_ = new CFloatEdit(this);
    horizontal_->SetControlId(IdHorizontal);
    FwSetControlId(horizontal_, IdHorizontal);
    vertical_ = new CFloatEdit(this);
    vertical_->SetControlId(IdVertical);
    FwSetControlId(vertical_, IdVertical);
    auto* show = new QCheckBox(QStringLiteral("Show Guide"), this);
    FwSetControlId(show, IdShowGuides);
    auto* snap = new QCheckBox(QStringLiteral("Snap to Guide"), this);
    FwSetControlId(snap, IdSnapToGuides);
    units_ = new QComboBox(this);
    FwSetControlId(units_, IdUnits);
    grid->addWidget(Label(this, "Horizontal :"), 0, 0);
    grid->addWidget(horizontal_, 0, 1);
    grid->addWidget(Label(this, "Vertical :"), 1, 0);
    grid->addWidget(vertical_, 1, 1);
    grid->addWidget(show, 2, 0, 1, 2);
    grid->addWidget(snap, 3, 0, 1, 2);
    grid->addWidget(Label(this, "Units :"), 4, 0);
    grid->addWidget(units_, 4, 1);
    layout->addLayout(grid);
    FwAddOkCancel(this, layout);
    // The handler runs on user choices only, so setting the index in OnInitDialog does not trigger
    // a conversion.
    connect(units_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnUnitChange(); });
}

bool CDlgGuideSettings::OnInitDialog()
{
    AddUnitNames(units_);
    // Edits go to these copies, so Cancel leaves the public fields as the caller set them.
    workHorizontal_ = horizontalSpacing;
    workVertical_ = verticalSpacing;
    // An unknown unit falls back to points, and OK then stores points in the record.
    workUnit_ = unit >= 0 && unit < kUnitCount ? unit : int16(kUnitPoints);
    // The flag starts from the caller's value and is only ever raised here, so an earlier change
    // is not forgotten.
    workChanged_ = changed;
    units_->setCurrentIndex(workUnit_);
    FwDataExchange dx(this, false);
    dx.Check(IdShowGuides, showGuides);
    dx.Check(IdSnapToGuides, snapToGuides);
    ShowSpacings();
    return true;
}

// Refills both edits from the copies in points, never from the text on show, so switching units
// back and forth does not pile up rounding errors.
void CDlgGuideSettings::ShowSpacings()
{
    // Units per point: for inches it is 1/72, so a spacing of 144 points shows as 2 and the upper
    // limit as about 455.1.
    factor = 1.0 / double(UnitPointsPerUnit(workUnit_));
    // Filling the edits can raise change notices; the flag makes OnEditChanged ignore them, so a
    // displayed value is not read back as if typed.
    showing_ = true;
    horizontal_->Init(workHorizontal_ * factor, 0, kMaxSpacingPoints * factor, 1, kSpacingChars, 0);
    vertical_->Init(workVertical_ * factor, 0, kMaxSpacingPoints * factor, 1, kSpacingChars, 0);
    // Only what the user types after this counts as a change.
    horizontal_->setModified(false);
    vertical_->setModified(false);
    horizontal_->repaint();
    vertical_->repaint();
    showing_ = false;
}

void CDlgGuideSettings::OnUnitChange()
{
    const int index = units_->currentIndex();
    // Choosing the current unit again returns early, so the edits are not refilled for nothing.
    if (index < 0 || index >= kUnitCount || index == workUnit_) return;
    workUnit_ = int16(index);
    ShowSpacings();
}

// The id is not needed: both edits are looked at and the modified ones taken. In inches, a typed 2
// becomes 2 / (1/72) = 144 points, and a typed 1000 is first held to the edit's maximum and so
// gives 32767 points.
void CDlgGuideSettings::OnEditChanged(int32)
{
    // The division below needs a positive factor, which ShowSpacings sets.
    if (showing_ || factor <= 0) return;
    for (auto [edit, spacing] : {std::pair{horizontal_, &workHorizontal_}, std::pair{vertical_, &workVertical_}}) {
        // An untouched edit is skipped so that its exact spacing is not replaced by the value
        // converted for display.
        if (!edit->isModified()) continue;
        // The edit holds a value beyond its limits only until the focus leaves it: keep the
        // limit it will show.
        *spacing = std::clamp(edit->Value(), edit->Minimum(), edit->Maximum()) / factor;
        // Cleared once taken, so a later notice from the other edit does not convert this one
        // again.
        edit->setModified(false);
        workChanged_ = 1;
    }
}

// There is no dx.Ok() test because the spacings are not read here: OnEditChanged has already
// limited them and stored them in points. Only the check boxes are exchanged, and they do not
// raise the changed flag.
void CDlgGuideSettings::OnOK()
{
    FwDataExchange dx(this, true);
    dx.Check(IdShowGuides, showGuides);
    dx.Check(IdSnapToGuides, snapToGuides);
    horizontalSpacing = workHorizontal_;
    verticalSpacing = workVertical_;
    unit = workUnit_;
    changed = workChanged_;
    EndDialog(IdOk);
}

// ---- Ruler Settings

CDlgRulerSettings::CDlgRulerSettings(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Ruler Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* horizontal = new QComboBox(this);
    FwSetControlId(horizontal, IdHorizontal);
    auto* vertical = new QComboBox(this);
    FwSetControlId(vertical, IdVertical);
    grid->addWidget(Label(this, "Horizontal Measure :"), 0, 0);
    grid->addWidget(horizontal, 0, 1);
    grid->addWidget(Label(this, "Vertical Measure :"), 1, 0);
    grid->addWidget(vertical, 1, 1);
    layout->addLayout(grid);
    FwAddOkCancel(this, layout);
}

bool CDlgRulerSettings::OnInitDialog()
{
    // The names must be in place before the indexes are set below, since an empty combo has no
    // entry to select.
    AddUnitNames(FwControl<QComboBox>(this, IdHorizontal));
    AddUnitNames(FwControl<QComboBox>(this, IdVertical));
    FwDataExchange dx(this, false);
    dx.ComboIndex(IdHorizontal, horizontalUnit);
    dx.ComboIndex(IdVertical, verticalUnit);
    return true;
}

void CDlgRulerSettings::OnOK()
{
    FwDataExchange dx(this, true);
    // Starting at -1 marks "no choice", which is what the tests below look for.
    int32 horizontal = -1, vertical = -1;
    dx.ComboIndex(IdHorizontal, horizontal);
    dx.ComboIndex(IdVertical, vertical);
    // A combo left without a choice (a unit the record did not know) keeps the record's unit.
    if (horizontal >= 0) horizontalUnit = horizontal;
    if (vertical >= 0) verticalUnit = vertical;
    EndDialog(IdOk);
}

// ---- Other Value

CDlgOther::CDlgOther(QWidget* parent) : FwDialog(parent)
{
    // Defaults for callers that set no texts of their own. OnInitDialog shows whatever the two
    // slots hold by then, so SetCaption and SetPrompt have to be called before the dialog opens.
    SetCaption("Other Value");
    SetPrompt("New Value");
    setWindowTitle(QStringLiteral("Other Value"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    prompt_ = Label(this, "");
    FwSetControlId(prompt_, IdPrompt);
    edit_ = NewIntEdit(this, IdValue);
    spin_ = NewUpDown(this, IdSpin, edit_);
    row->addWidget(prompt_);
    row->addWidget(edit_);
    row->addWidget(spin_);
    layout->addLayout(row);
    FwAddOkCancel(this, layout);
}

// sizeof has to see the array itself to give the slot's capacity; if caption became a pointer it
// would give the pointer's size.
void CDlgOther::SetCaption(std::string_view text) { plat::SetSlotText(caption, sizeof caption, text); }

void CDlgOther::SetPrompt(std::string_view text) { plat::SetSlotText(prompt, sizeof prompt, text); }

bool CDlgOther::OnInitDialog()
{
    // The slots hold Windows-1252 text and are converted to Qt strings only here, where they are
    // shown.
    setWindowTitle(plat::FromCp1252(plat::SlotText(caption)));
    prompt_->setText(plat::FromCp1252(plat::SlotText(prompt)));
    spin_->SetRange(minimum, maximum);
    // One step at first; held for a second, the record's step.
    spin_->SetAccel({{1, step}});
    edit_->Init(value, minimum, maximum, 1, kNumberChars, 0);
    edit_->setFocus(Qt::OtherFocusReason);
    edit_->selectAll();
    // Unlike the other dialogs, this one has placed the focus itself, and false tells the
    // framework to leave it there. With the whole value selected, the first key typed replaces it.
    return false;
}

void CDlgOther::OnOK()
{
    FwDataExchange dx(this, true);
    int32 chosen = 0;
    // Checked against the same caller-set minimum and maximum that bound the spin and the edit, so
    // all three agree.
    ExchangeIntInRange(dx, IdValue, chosen, minimum, maximum);
    if (!dx.Ok()) return;
    value = chosen;
    EndDialog(IdOk);
}

// ---- Zoom

CDlgZoom::CDlgZoom(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Zoom"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    edit_ = NewIntEdit(this, IdZoom);
    spin_ = NewUpDown(this, IdSpin, edit_);
    row->addWidget(Label(this, "Zoom :"));
    row->addWidget(edit_);
    row->addWidget(spin_);
    layout->addLayout(row);
    FwAddOkCancel(this, layout);
}

bool CDlgZoom::OnInitDialog()
{
    // kMinimum and kMaximum bound the spin, the edit and the check in OnOK; a new limit belongs in
    // the constants, not in one of the calls.
    spin_->SetRange(kMinimum, kMaximum);
    edit_->Init(zoomPercentage, kMinimum, kMaximum, 1, kNumberChars, 0);
    return true;
}

void CDlgZoom::OnOK()
{
    FwDataExchange dx(this, true);
    int32 chosen = 0;
    ExchangeIntInRange(dx, IdZoom, chosen, kMinimum, kMaximum);
    // On a refused number zoomPercentage keeps the value it had at opening and the dialog stays
    // open.
    if (!dx.Ok()) return;
    zoomPercentage = chosen;
    EndDialog(IdOk);
}
