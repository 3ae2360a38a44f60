/*
 * Builds the Tabs dialog and keeps its controls and the ruler in step through one shared current
 * stop. SetTabs copies the caller's record, and OnInitDialog hands the ruler pointers to that
 * copy, to current_ and to mirror_. Edits in the controls go into current_ and then to the ruler
 * through ApplyFromDialog; changes made on the ruler come back through ChangedData and
 * ShowCurrentStop. RunTabsDialog copies the record back only on OK.
 */
#include "dialogs/TabsDialog.h"

#include "dialogs/PrintDialog.h"
#include "dialogs/TabComboBox.h"
#include "dialogs/TabRuler.h"
#include "dialogs/TabScrollButton.h"
#include "document/LabelsDoc.h"
#include "platform/Cp1252.h"
#include "platform/ResBitmap.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRulerHeight = 40;
constexpr int kRulerInset = 2;
constexpr int kRulerMinimumWidth = 360;

QPushButton* NewButton(QWidget* parent, const char* text, int id)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    // Otherwise Qt could make the button the dialog's default, and Enter in the position edit
    // would press it.
    button->setAutoDefault(false);
    FwSetControlId(button, id);
    return button;
}

CBnTabScrl* NewScrollButton(QWidget* parent, int id)
{
    auto* button = new CBnTabScrl(parent);
    FwSetControlId(button, id);
    // As high as the ruler with its inset above and below: 40 + 2 * 2 = 44.
    button->setFixedSize(20, kRulerHeight + 2 * kRulerInset);
    return button;
}

} // namespace

CDlgTabs::CDlgTabs(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Tabs"));
    // The current stop starts at 0, left aligned.
    current_.position = 0;
    auto* layout = new QVBoxLayout(this);

    auto* controls = new QHBoxLayout;
    auto* alignmentLabel = new QLabel(QStringLiteral("Alignment :"), this);
    combo_ = new CTabComboBox(this);
    FwSetControlId(combo_, IdAlignment);
    alignmentLabel->setBuddy(combo_);
    auto* positionLabel = new QLabel(QStringLiteral("Position :"), this);
    position_ = new QLineEdit(this);
    FwSetControlId(position_, IdPosition);
    position_->setMaxLength(12);
    position_->setFixedWidth(position_->fontMetrics().horizontalAdvance(QStringLiteral("000000.00")) + 12);
    positionLabel->setBuddy(position_);
    auto* add = NewButton(this, "Add", IdAdd);
    auto* remove = NewButton(this, "Delete", IdDelete);
    auto* clearAll = NewButton(this, "Clear All", IdClearAll);
    controls->addWidget(alignmentLabel);
    controls->addWidget(combo_, 1);
    controls->addWidget(positionLabel);
    controls->addWidget(position_);
    controls->addWidget(add);
    controls->addWidget(remove);
    controls->addWidget(clearAll);
    layout->addLayout(controls);

    auto* rulerRow = new QHBoxLayout;
    scrollLeft_ = NewScrollButton(this, IdScrollLeft);
    scrollRight_ = NewScrollButton(this, IdScrollRight);
    auto* frame = new QFrame(this);
    FwSetControlId(frame, IdRulerFrame);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setMinimumWidth(kRulerMinimumWidth);
    // The frame's border and the inset are added on both sides, so that the ruler inside keeps its
    // full 40 pixels.
    frame->setFixedHeight(kRulerHeight + 2 * (kRulerInset + frame->frameWidth()));
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(kRulerInset, kRulerInset, kRulerInset, kRulerInset);
    ruler_ = new CTabPreview(frame);
    FwSetControlId(ruler_, CTabPreview::kChildId);
    frameLayout->addWidget(ruler_);
    rulerRow->setSpacing(0);
    rulerRow->addWidget(scrollLeft_);
    rulerRow->addWidget(frame, 1);
    rulerRow->addWidget(scrollRight_);
    layout->addLayout(rulerRow);

    AddOkCancelRow(this, layout);

    setTabOrder(position_, combo_);
    setTabOrder(combo_, add);
    setTabOrder(add, remove);
    setTabOrder(remove, clearAll);

    connect(ruler_, &CTabPreview::ChangedData, this, [this] { OnRulerChanged(); });
    connect(position_, &QLineEdit::textEdited, this, [this](const QString&) { OnPositionEdited(); });
    // activated fires only for a choice by the user, unlike currentIndexChanged, so a selection
    // set from code does not come back as an edit.
    connect(combo_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnAlignmentChosen(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(clearAll, &QPushButton::clicked, this, [this] { OnClearAll(); });
    // Both buttons share one handler, which tells them apart by the control id they send.
    for (CBnTabScrl* b : {scrollLeft_, scrollRight_})
        connect(b, &CBnTabScrl::ScrollPressed, this, [this](int id) { OnScrollPressed(id); });
}

CDlgTabs::~CDlgTabs()
{
    // The dialog owns these bitmaps; the buttons only made icons from them.
    if (leftBitmap_) plat::DeleteObject(leftBitmap_);
    if (rightBitmap_) plat::DeleteObject(rightBitmap_);
}

// Must run before the dialog is shown, since OnInitDialog passes on the document and the record.
// Normalising works on the copy, so the caller's record stays as it was even on Cancel.
void CDlgTabs::SetTabs(CLabelsDoc* document, const TabRulerRecord& tabs)
{
    document_ = document;
    record = tabs;
    unit_ = document ? document->Settings().horizontalRulerUnit : int16(0);
    NormaliseTabRecord(record);
}

bool CDlgTabs::OnInitDialog()
{
    // The ruler keeps pointers to these members, so later changes to them are made in place and
    // not by assigning new objects elsewhere.
    ruler_->SetData(document_, &record, &current_, &mirror_);
    ShowCurrentStop();

    // Loaded only once, so that a second initialisation does not leak the first handles.
    if (!leftBitmap_) leftBitmap_ = plat::LoadResBitmap(kBitmapScrollLeft);
    if (!rightBitmap_) rightBitmap_ = plat::LoadResBitmap(kBitmapScrollRight);
    scrollLeft_->SetBitmap(leftBitmap_);
    scrollRight_->SetBitmap(rightBitmap_);
    scrollLeft_->SetRepeat(kScrollRepeatMs);
    scrollRight_->SetRepeat(kScrollRepeatMs);

    combo_->SetItems(3, 3, CTabPreview::kBitmapRightMargin, CTabPreview::kBitmapRightTab,
                     {"Right margin", "First line", "Left margin", "Left tab", "Center tab", "Right tab"});
    position_->setFocus();
    return true;
}

void CDlgTabs::ShowCurrentStop()
{
    const int32 index = AlignmentToComboIndex(current_.flags);
    // Margin markers are passed on by their negative numbers, while a tab selects by its alignment
    // index 0 to 2. With no marker selected the box keeps its choice, which is the alignment the
    // next tab gets.
    if (IsMarginMarker(mirror_))
        combo_->SetSelection(mirror_);
    else if (IsTabMarker(mirror_))
        combo_->SetSelection(index);
    // setText is not an edit by the user: it applies nothing.
    position_->setText(plat::FromCp1252(TabPositionText(current_.position, unit_)));
}

void CDlgTabs::ReadCurrentStop()
{
    // Only the alignment bits are set here; bit 3 is added by the rules when the stop is stored.
    // An index other than 1 or 2 reads as a left tab.
    current_.flags = ComboIndexToAlignment(combo_->currentIndex());
    current_.position = ReadTabPosition(plat::ToCp1252(position_->text()), unit_);
}

void CDlgTabs::OnRulerChanged() { ShowCurrentStop(); }

void CDlgTabs::OnPositionEdited()
{
    ReadCurrentStop();
    ruler_->ApplyFromDialog(CTabPreview::kApplyPosition);
}

void CDlgTabs::OnAlignmentChosen()
{
    // The position text is left unread because it is rounded to three digits: a stop at 1234
    // points shows as 1230 and would move by a mere change of alignment.
    current_.flags = ComboIndexToAlignment(combo_->currentIndex());
    ruler_->ApplyFromDialog(CTabPreview::kApplyAlignment);
}

void CDlgTabs::OnDelete()
{
    // Margins cannot be deleted, and without a selection there is nothing to free.
    if (!IsTabMarker(ruler_->SelectedMarker())) return;
    current_.position = kFreeTabStop;
    // The stop is freed while it is still selected, since the ruler applies the change to the
    // selected marker. Has-stops is counted last, when the record no longer holds the stop.
    ruler_->ApplyFromDialog(CTabPreview::kApplyDelete);
    ruler_->SelectMarker(kMarkerNone);
    record.hasStops = ComputeHasStops(record);
}

void CDlgTabs::OnAdd()
{
    ruler_->AddTab();
    // Holds even when no tab was set: AddTabStop refuses only if a stop in use is too near or all
    // are in use, so at least one exists.
    record.hasStops = 1;
}

void CDlgTabs::OnClearAll()
{
    ClearAllTabs(record);
    // The selection is dropped without drawing, because the record has already lost the position
    // needed to blit the old marker away. The full redraw then replaces the picture.
    ruler_->DropSelection();
    ruler_->Redraw();
}

// Any id other than the left button's scrolls toward the end.
void CDlgTabs::OnScrollPressed(int controlId) { ruler_->Scroll(controlId == IdScrollLeft); }

int RunTabsDialog(CLabelsDoc* document, TabRulerRecord& tabs, QWidget* parent)
{
    CDlgTabs dialog(parent);
    dialog.SetTabs(document, tabs);
    const int result = dialog.DoModal();
    if (result == FwDialog::IdOk) tabs = dialog.record;
    return result;
}
