/*
 * Edits one label type in a working copy, label, and redraws the sheet preview as its numbers
 * change. The copy keeps its own unit while the edits show displayUnit_: ShowMeasurements converts
 * from record to display, and TakeChanges converts only the changed fields back. OnOK checks the
 * ranges, takes the last changes and then converts the record to the displayed unit. The caller
 * sets mode, label and the page before running the dialog, since OnInitDialog reads them to fill
 * the controls and draw the first preview.
 */
#include "dialogs/LabelTypeDialog.h"

#include "controls/NumberEdits.h"
#include "dialogs/SheetPreview.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwDataExchange.h"
#include "platform/framework/FwUpDown.h"
#include "support/AlertMessages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr double kMeasureStep = 0.005;
constexpr int32 kMeasureChars = 10;
constexpr int32 kCountChars = 5;
constexpr int32 kCountMin = 1;
constexpr int32 kCountMax = 100;
// The document keeps lengths as 16-bit points.
constexpr double kMaxPoints = 32767;

// Strips spaces only, not tabs, and turns a text of nothing but spaces into an empty one.
std::string Trimmed(std::string text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Cp1252 uses one byte per character, so cutting at a byte count never splits a character.
std::string Cut(std::string text, size_t n)
{
    if (text.size() > n) text.resize(n);
    return text;
}

} // namespace

// The row order is shared with captions, spinIds, floats_ and spins_, so a change here must be
// made there too. A negative minimum is a marker for "minus the limit", not a bound itself; the
// others apply in whatever unit is displayed.
const CDlgLabelType2::Measure CDlgLabelType2::kMeasures[7] = {
    {IdWidth, &TLabel_2::width, 0.01},
    {IdHeight, &TLabel_2::height, 0.01},
    {IdCornerRadius, &TLabel_2::cornerRadius, 0},
    {IdTopMargin, &TLabel_2::topMargin, -1},
    {IdLeftMargin, &TLabel_2::leftMargin, -1},
    {IdHorizontalSpacing, &TLabel_2::horizontalSpacing, -1},
    {IdVerticalSpacing, &TLabel_2::verticalSpacing, -1},
};

// The largest length that still fits the document, in the given unit and never above 10000. A unit
// of 72 points gives 32767 / 72, about 455.1; a unit of 1 point gives 10000.
double CDlgLabelType2::MeasurementLimit(int32 unit)
{
    return std::min(10000.0, kMaxPoints / double(UnitPointsPerUnit(unit)));
}

// Fills label with usable defaults and lays the controls out row by row. A caller normally
// replaces the defaults by copying its own record into label before the dialog runs.
CDlgLabelType2::CDlgLabelType2(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Label Type"));
    SetLabelText(label.name, kLabelNameSize, "My Label");
    SetLabelText(label.itemNumber, kLabelItemNumberSize, "");
    SetLabelText(label.category, kLabelCategorySize, "");
    SetLabelText(label.type, kLabelTypeSize, "");
    label.width = 1.44;
    label.height = 0.72;
    label.topMargin = label.leftMargin = 0.36;
    label.verticalSpacing = label.horizontalSpacing = 0.18;
    label.cornerRadius = 0;
    label.across = label.down = 1;
    label.unit = kUnitInches;

    auto* layout = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    auto addText = [&](const char* caption, int id) {
        auto* edit = new QLineEdit(this);
        FwSetControlId(edit, id);
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        grid->addWidget(edit, row++, 1, 1, 2);
        connect(edit, &QLineEdit::textEdited, this, [this] { OnTextChange(); });
        return edit;
    };
    name_ = addText("Name :", IdName);
    item_ = addText("Item Number:", IdItemNumber);
    const char* captions[7] = {"Width:", "Height:", "Round Corners:", "Top:", "Left:", "Horizontal:", "Vertical:"};
    const int spinIds[9] = {1011, 1012, 1019, 1013, 1014, 1015, 1016, 1017, 1018};
    // Places the spin button in the current row and then advances row, so the caption and the edit
    // of that row must be added before this is called.
    auto addSpin = [&](int index, QLineEdit* edit) {
        auto* spin = new FwUpDown(this);
        FwSetControlId(spin, spinIds[index]);
        spin->SetBuddy(edit);
        spin->SetRange(index == 2 ? 0 : 1, 5);
        spin->SetPosition(4);
        spins_[index] = spin;
        grid->addWidget(spin, row++, 2);
    };
    for (int i = 0; i < 7; ++i) {
        floats_[i] = new CFloatEdit(this);
        floats_[i]->SetControlId(kMeasures[i].id);
        FwSetControlId(floats_[i], kMeasures[i].id);
        grid->addWidget(new QLabel(QString::fromLatin1(captions[i]), this), row, 0);
        grid->addWidget(floats_[i], row, 1);
        addSpin(i, floats_[i]);
        CFloatEdit* edit = floats_[i];
        spins_[i]->SetDeltaHandler([this, edit](int32, int32 delta) {
            // Only the sign of delta is used, so each event moves the edit one step. The 0 names
            // no particular edit; TakeChanges then finds the stepped one by its changed value.
            if (edit->Spin(delta > 0 ? 1 : -1)) TakeChanges(0);
            return true; // the edit stepped itself
        });
    }
    across_ = new CIntEdit(this);
    down_ = new CIntEdit(this);
    CIntEdit* counts[2] = {across_, down_};
    const int countIds[2] = {IdAcross, IdDown};
    const char* countCaptions[2] = {"Across:", "Down:"};
    for (int i = 0; i < 2; ++i) {
        counts[i]->SetControlId(countIds[i]);
        FwSetControlId(counts[i], countIds[i]);
        grid->addWidget(new QLabel(QString::fromLatin1(countCaptions[i]), this), row, 0);
        grid->addWidget(counts[i], row, 1);
        // The counts use spin slots 7 and 8, after the seven measurements; UpDown depends on this.
        addSpin(7 + i, counts[i]);
        CIntEdit* edit = counts[i];
        spins_[7 + i]->SetDeltaHandler([this, edit](int32, int32 delta) {
            if (edit->Spin(delta > 0 ? 1 : -1)) TakeChanges(0);
            return true;
        });
    }
    units_ = new QComboBox(this);
    FwSetControlId(units_, IdUnits);
    grid->addWidget(new QLabel(QStringLiteral("Units:"), this), row, 0);
    grid->addWidget(units_, row++, 1);
    connect(units_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { OnUnitChange(index); });
    layout->addLayout(grid);

    auto* right = new QVBoxLayout;
    place_ = NewPreviewPlaceholder(this, IdPreviewPlace);
    right->addWidget(place_, 1);
    ok_ = FwAddOkCancel(this, right)->button(QDialogButtonBox::Ok);
    layout->addLayout(right);

    preview_ = new CPreviewWnd2(this);
}

void CDlgLabelType2::SetPageMetrics(int32 paperWidth, int32 paperHeight, const plat::Rect& printable)
{
    preview_->SetPageMetrics(paperWidth, paperHeight, printable);
}

// Returns null for an id that is not a measurement. IntEdit and UpDown likewise return null for an
// id they do not know.
CFloatEdit* CDlgLabelType2::FloatEdit(int id) const
{
    for (int i = 0; i < 7; ++i)
        if (kMeasures[i].id == id) return floats_[i];
    return nullptr;
}

CIntEdit* CDlgLabelType2::IntEdit(int id) const { return id == IdAcross ? across_ : id == IdDown ? down_ : nullptr; }

FwUpDown* CDlgLabelType2::UpDown(int editId) const
{
    for (int i = 0; i < 7; ++i)
        if (kMeasures[i].id == editId) return spins_[i];
    return editId == IdAcross ? spins_[7] : editId == IdDown ? spins_[8] : nullptr;
}

bool CDlgLabelType2::OnInitDialog()
{
    units_->clear();
    for (const UnitTableEntry& unit : UnitTable) units_->addItem(QString::fromLatin1(unit.shortName));
    PlaceOverPlaceholder(preview_, place_);

    if (mode == kModeEditInPlace) {
        // When editing in place the item number is fixed, and the name can be changed only for a
        // "Custom" type.
        name_->setEnabled(std::strcmp(label.category, "Custom") == 0);
        item_->setEnabled(false);
    } else if (mode == kModeNewCustom) {
        // A new type starts without an item number, so the user has to enter one before OnOK
        // accepts it.
        SetLabelText(label.category, kLabelCategorySize, "Custom");
        SetLabelText(label.itemNumber, kLabelItemNumberSize, "");
    }
    name_->setText(plat::FromCp1252(label.name));
    item_->setText(plat::FromCp1252(label.itemNumber));
    // A unit outside the table is displayed as points, which keeps the combo index valid. The
    // combo is filled in table order, so its index is also the unit.
    displayUnit_ = label.unit >= 0 && label.unit < kUnitCount ? label.unit : kUnitPoints;
    units_->setCurrentIndex(displayUnit_);
    ShowMeasurements();
    preview_->SetLabel(label);
    preview_->RedrawSheet();
    return true;
}

// Shows the record in displayUnit_ without changing it. A width of 1.44 in a unit of 72 points is
// shown as 1.44 * 72 / 1 = 103.68 in a unit of 1 point. showing_ is set meanwhile so that filling
// the edits is not taken for user input.
void CDlgLabelType2::ShowMeasurements()
{
    showing_ = true;
    const double toDisplay = double(UnitPointsPerUnit(label.unit)) / double(UnitPointsPerUnit(displayUnit_));
    const double limit = MeasurementLimit(displayUnit_);
    for (int i = 0; i < 7; ++i) {
        const double minimum = kMeasures[i].minimum < 0 ? -limit : kMeasures[i].minimum;
        floats_[i]->Init(label.*kMeasures[i].field * toDisplay, minimum, limit, kMeasureStep, kMeasureChars, 0.0);
        floats_[i]->setModified(false);
        // The value is read back from the edit, so if the edit alters what it was given,
        // TakeChanges does not mistake that for a change.
        takenFloats_[i] = floats_[i]->Value();
    }
    across_->Init(label.across, kCountMin, kCountMax, 1, kCountChars, 0);
    down_->Init(label.down, kCountMin, kCountMax, 1, kCountChars, 0);
    across_->setModified(false);
    down_->setModified(false);
    takenAcross_ = across_->Value();
    takenDown_ = down_->Value();
    showing_ = false;
}

// Writes changed edits into the record in the record's own unit and redraws the preview. Untouched
// fields are skipped so that they keep their exact stored values instead of a display value
// converted back. Displayed 103.68 in a unit of 1 point becomes 103.68 / 72 = 1.44 in a unit of 72
// points.
void CDlgLabelType2::TakeChanges(int32 changedId)
{
    const double toRecord = double(UnitPointsPerUnit(displayUnit_)) / double(UnitPointsPerUnit(label.unit));
    for (int i = 0; i < 7; ++i) {
        // A field counts as changed if its edit is marked modified, is the one named by the
        // caller, or differs from the value last taken.
        if (!floats_[i]->isModified() && kMeasures[i].id != changedId && floats_[i]->Value() == takenFloats_[i])
            continue;
        label.*kMeasures[i].field = floats_[i]->Value() * toRecord;
        takenFloats_[i] = floats_[i]->Value();
        floats_[i]->setModified(false);
    }
    if (across_->isModified() || changedId == IdAcross || across_->Value() != takenAcross_)
        label.across = takenAcross_ = across_->Value();
    if (down_->isModified() || changedId == IdDown || down_->Value() != takenDown_)
        label.down = takenDown_ = down_->Value();
    across_->setModified(false);
    down_->setModified(false);
    preview_->SetLabel(label);
    preview_->RedrawSheet();
}

void CDlgLabelType2::OnEditChanged(int32 controlId)
{
    if (showing_) return;
    TakeChanges(controlId);
}

// Changes only how the numbers are shown. label.unit stays until OnOK, so switching back and forth
// adds no rounding to the record.
void CDlgLabelType2::OnUnitChange(int index)
{
    if (index < 0 || index >= kUnitCount || index == displayUnit_) return;
    displayUnit_ = index;
    ShowMeasurements();
}

// Only an in-place edit copies the texts while typing and disables OK while either is empty. For a
// new type they are read in OnOK.
void CDlgLabelType2::OnTextChange()
{
    if (mode != kModeEditInPlace) return;
    SetLabelText(label.name, kLabelNameSize, Cut(plat::ToCp1252(name_->text()), 61));
    SetLabelText(label.itemNumber, kLabelItemNumberSize, Cut(plat::ToCp1252(item_->text()), 15));
    ok_->setEnabled(!name_->text().isEmpty() && !item_->text().isEmpty());
}

void CDlgLabelType2::OnOK()
{
    // A number outside its edit's range is refused, the focus on that edit.
    FwDataExchange dx(this, true);
    const double limit = MeasurementLimit(displayUnit_);
    // These values serve the range checks only; the record gets its numbers through TakeChanges
    // once all checks have passed.
    double values[7] = {};
    for (int i = 0; i < 7; ++i) {
        dx.Double(kMeasures[i].id, values[i]);
        dx.DoubleRange(kMeasures[i].id, values[i], kMeasures[i].minimum < 0 ? -limit : kMeasures[i].minimum, limit);
    }
    int32 across = 0, down = 0;
    dx.Int(IdAcross, across);
    dx.IntRange(IdAcross, across, kCountMin, kCountMax);
    dx.Int(IdDown, down);
    dx.IntRange(IdDown, down, kCountMin, kCountMax);
    if (!dx.Ok()) return;
    TakeChanges(0);

    // Must follow TakeChanges, which still needs the old label.unit for its conversion factor.
    label.ConvertUnit(displayUnit_);
    SetLabelText(label.name, kLabelNameSize, Cut(plat::ToCp1252(name_->text()), 126));
    const std::string item = Trimmed(Cut(plat::ToCp1252(item_->text()), 13));
    SetLabelText(label.itemNumber, kLabelItemNumberSize, item);
    // The number is trimmed first, so one made of spaces is refused too. The dialog stays open
    // with the record already in the displayed unit, and later changes are then converted with a
    // factor of 1.
    if (item.empty()) {
        ShowQuestionAlert("Please assign new an item number to the new label.", 0);
        item_->setFocus();
        return;
    }
    EndDialog(IdOk);
}
