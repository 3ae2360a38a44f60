/*
 * Runs two dialogs whose public members carry the input in and the result out. OnInitDialog shows
 * the members in the controls, and OnOK reads the controls back before it ends the dialog. The
 * align dialog also updates its members at every click, because the offsets for its sample are
 * computed from them. Text Runaround leaves its members alone until OK has accepted the margin.
 */
#include "dialogs/AlignRunaroundDialogs.h"

#include "controls/NumberEdits.h"
#include "dialogs/AlignSample.h"
#include "dialogs/SheetPreview.h"
#include "platform/ResBitmap.h"
#include "platform/framework/FwDataExchange.h"
#include "platform/framework/FwUpDown.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using Id = AlignRunaroundIds;

namespace {

// The margin edit keeps what was typed when it is left: OK refuses a margin out of range
// instead of a silent correction.
class CMarginEdit : public CIntEdit {
public:
    using CIntEdit::CIntEdit;
    bool Validate() override { return true; }
};

// A titled group of four radio buttons, in mode order.
QGroupBox* RadioGroup(QWidget* owner, const char* title, std::array<QAbstractButton*, 4>& buttons,
                      std::array<int32, 4> ids, std::array<const char*, 4> captions)
{
    auto* box = new QGroupBox(QString::fromLatin1(title), owner);
    auto* column = new QVBoxLayout(box);
    for (size_t i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(captions[i]), box);
        FwSetControlId(radio, ids[i]);
        column->addWidget(radio);
        // The slot is the mode value that CheckedIndex reports and CheckIndex expects, so ids and
        // captions must be passed in the same order.
        buttons[i] = radio;
    }
    return box;
}

// The index of the checked button, -1 for none.
int32 CheckedIndex(const std::array<QAbstractButton*, 4>& buttons)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) return int32(i);
    return -1;
}

// An index that matches no button, such as the initial -1, leaves all four unchecked.
void CheckIndex(std::array<QAbstractButton*, 4>& buttons, int32 index)
{
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Unchecking an auto-exclusive button needs its group's exclusivity off for a moment.
        buttons[i]->setAutoExclusive(false);
        buttons[i]->setChecked(int32(i) == index);
        buttons[i]->setAutoExclusive(true);
    }
}

} // namespace

// ---- align

CDlgAlignFrame::CDlgAlignFrame(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    // Radio buttons exclude each other among siblings of one parent, so a group box per direction
    // keeps the two choices independent.
    groups->addWidget(RadioGroup(this, "Horizontal", across_,
                                 {Id::AcrossNoChange, Id::AcrossLeft, Id::AcrossCenters, Id::AcrossRight},
                                 {"No Change", "Left Sides", "Centers", "Right Sides"}));
    groups->addWidget(RadioGroup(this, "Vertical", down_, {Id::DownNoChange, Id::DownTop, Id::DownCenters, Id::DownBottom},
                                 {"No Change", "Top Sides", "Centers", "Bottom Sides"}));
    layout->addLayout(groups);
    toFirst_ = new QCheckBox(QStringLiteral("To First Selected Frame"), this);
    FwSetControlId(toFirst_, Id::ToFirstSelected);
    layout->addWidget(toFirst_);
    auto* place = new QFrame(this);
    place->setFrameShape(QFrame::StyledPanel);
    // The frame reserves the sample's place and size in the layout.
    place->setFixedSize(204, 154);
    FwSetControlId(place, Id::SamplePlace);
    layout->addWidget(place, 0, Qt::AlignHCenter);
    sample_ = new CPreviewAlign;
    PlaceOverPlaceholder(sample_, place);
    FwAddOkCancel(this, layout);
    // Connected to clicked, which setChecked does not emit. ShowChoices can therefore set the
    // controls one after another without OnChoiceClicked reading half-set controls back into the
    // members.
    for (QAbstractButton* b : across_) connect(b, &QAbstractButton::clicked, this, &CDlgAlignFrame::OnChoiceClicked);
    for (QAbstractButton* b : down_) connect(b, &QAbstractButton::clicked, this, &CDlgAlignFrame::OnChoiceClicked);
    connect(toFirst_, &QAbstractButton::clicked, this, &CDlgAlignFrame::OnChoiceClicked);
}

void CDlgAlignFrame::ShowChoices()
{
    CheckIndex(across_, horizontalMode);
    CheckIndex(down_, verticalMode);
    toFirst_->setChecked(toFirstSelected != 0);
}

void CDlgAlignFrame::ReadChoices()
{
    // With no button checked the mode becomes -1, which the offset computation treats as no
    // change.
    horizontalMode = CheckedIndex(across_);
    verticalMode = CheckedIndex(down_);
    toFirstSelected = toFirst_->isChecked() ? 1 : 0;
}

bool CDlgAlignFrame::OnInitDialog()
{
    ShowChoices();
    sample_->SetDialog(this);
    const plat::Rect client{0, 0, sample_->width(), sample_->height()};
    pageArea_ = AlignPageArea(client, selection.page);
    // One pixel outside the page area on each side, so an area from 10 to 190 gets an outline from
    // 9 to 191 and the border stays off items at the page's edge.
    pageOutline_ = {pageArea_.left - 1, pageArea_.top - 1, pageArea_.right + 1, pageArea_.bottom + 1};
    items_ = BuildAlignItems(selection.frames, selection.page, pageArea_);
    // The count stops at 32767, while items_ keeps every item.
    itemCount_ = int16(std::min<size_t>(items_.size(), INT16_MAX));
    // Clamping before the cast keeps a bad index from wrapping into a valid one: 65536 would
    // become 0 and select the first item. Negative values end as -1, which AlignItemIndex turns
    // into the last item.
    anchorIndex_ = int16(std::clamp<int32>(selection.anchorIndex, -1, INT16_MAX));
    leftmostIndex_ = int16(std::clamp<int32>(selection.leftmostIndex, -1, INT16_MAX));
    topmostIndex_ = int16(std::clamp<int32>(selection.topmostIndex, -1, INT16_MAX));
    sample_->Redraw();
    return true;
}

// Changes the members before OK is pressed, so after a cancel they may already differ from what
// the caller set.
void CDlgAlignFrame::OnChoiceClicked()
{
    ReadChoices();
    sample_->Redraw();
}

void CDlgAlignFrame::ComputeOffsets()
{
    AlignChoice choice;
    choice.horizontal = horizontalMode;
    choice.vertical = verticalMode;
    choice.toFirstSelected = toFirstSelected != 0;
    ComputeAlignOffsets(items_, choice, anchorIndex_, leftmostIndex_, topmostIndex_);
}

int32 CDlgAlignFrame::AnchorItem() const
{
    // Uses the same index rule as ComputeAlignOffsets, so the item reported here is the one that
    // keeps its place. An empty list gives -1 as well.
    return toFirstSelected ? AlignItemIndex(anchorIndex_, items_.size()) : -1;
}

void CDlgAlignFrame::OnOK()
{
    // Reads once more, so the result follows the controls even if one was changed without a click
    // signal.
    ReadChoices();
    EndDialog(IdOk);
}

// ---- picture buttons

void CPictureRadioButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    QButtonGroup* buttons = group();
    // Other keys, Space among them, go to the base class, as does everything for a button outside
    // a group.
    if ((!back && !forward) || !buttons) {
        QToolButton::keyPressEvent(event);
        return;
    }
    const QList<QAbstractButton*> list = buttons->buttons();
    const qsizetype count = list.size();
    const qsizetype at = list.indexOf(this);
    if (count == 0 || at < 0) return;
    // Tries each other button once and stops short of count, so the search never comes back to
    // this one.
    for (qsizetype step = 1; step < count; ++step) {
        // Going back adds count - step instead of subtracting, which keeps the index from turning
        // negative: with three buttons, back from 0 tries 2, then 1; forward from 2 tries 0 first.
        QAbstractButton* next = list[(at + (back ? count - step : step)) % count];
        if (next->isEnabled() && next->isVisible()) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    // Accepted even when no other button could take the focus, so the arrow key is not passed on
    // to the parent.
    event->accept();
}

// ---- "Text Runaround"

CDlgTextRunaround::CDlgTextRunaround(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Text Runaround"));
    auto* layout = new QVBoxLayout(this);
    auto* wrap = new QGroupBox(QStringLiteral("Wrap Around"), this);
    auto* rows = new QGridLayout(wrap);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    const char* captions[3] = {"None", "Rectangular Boundary of Object", "Actual Shape of Object"};
    const int32 ids[3] = {Id::RunaroundNone, Id::RunaroundRectangle, Id::RunaroundShape};
    for (int i = 0; i < 3; ++i) {
        auto* button = new CPictureRadioButton(wrap);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(QString::fromLatin1(captions[i]));
        FwSetControlId(button, ids[i]);
        // The button's id in the group is the mode, which lets OnOK take checkedId as the result.
        group_->addButton(button, i);
        rows->addWidget(button, i, 0);
        rows->addWidget(new QLabel(QString::fromLatin1(captions[i]), wrap), i, 1);
        buttons_[size_t(i)] = button;
    }
    layout->addWidget(wrap);
    auto* marginRow = new QHBoxLayout;
    marginRow->addWidget(new QLabel(QStringLiteral("Margin between text and border :"), this));
    margin_ = new CMarginEdit(this);
    margin_->SetControlId(Id::Margin);
    FwSetControlId(margin_, Id::Margin);
    marginRow->addWidget(margin_);
    auto* spin = new FwUpDown(this);
    FwSetControlId(spin, Id::MarginSpin);
    spin->SetBuddy(margin_);
    // Typing changes the edit but not the spin's position, so the position is loaded from the edit
    // when an arrow is used: after typing 12, the step starts from 12.
    spin->SetDeltaHandler([spin, this](int32, int32) {
        spin->SetPosition(margin_->Value());
        return false;
    });
    // The opposite direction, from the spin to the edit. As the context object, margin_ ends the
    // connection when it is destroyed.
    connect(spin, &FwUpDown::positionChanged, margin_, [this](int32 position) {
        margin_->SetValueEx(position, 0, false, false, true);
        margin_->setModified(true);
    });
    // The same constant bounds the spin, the edit and the check at OK, so changing it reaches all
    // three.
    spin->SetRange(0, kMarginMax);
    marginRow->addWidget(spin);
    marginRow->addWidget(new QLabel(QStringLiteral("pt"), this));
    layout->addLayout(marginRow);
    FwAddOkCancel(this, layout);
}

CDlgTextRunaround::~CDlgTextRunaround() { FreeBitmaps(); }

// Clears each handle after deleting it, so a second call, as from the destructor after an earlier
// one, deletes nothing twice.
void CDlgTextRunaround::FreeBitmaps()
{
    for (plat::HBitmap& bitmap : bitmaps_) {
        if (bitmap) plat::DeleteObject(bitmap);
        bitmap = {};
    }
}

QAbstractButton* CDlgTextRunaround::Button(int32 which) const
{
    return which >= 0 && which < 3 ? buttons_[size_t(which)] : nullptr;
}

bool CDlgTextRunaround::OnInitDialog()
{
    // Releases the pictures of an earlier run before loading them again, since the handles are
    // overwritten below.
    FreeBitmaps();
    for (size_t i = 0; i < 3; ++i) {
        bitmaps_[i] = plat::LoadResBitmap(Id::FirstBitmap + uint32(i));
        const QImage* image = bitmaps_[i] ? plat::GetBitmapImage(bitmaps_[i]) : nullptr;
        // A picture that cannot be loaded leaves its button without an icon, but the button can
        // still be chosen and the label beside it names it.
        if (!image) continue;
        // The button is the picture's size with 2 pixels on every side.
        buttons_[i]->setIcon(QIcon(QPixmap::fromImage(*image)));
        buttons_[i]->setIconSize(image->size());
        // A picture of 32 by 32 makes a button of 36 by 36.
        buttons_[i]->setFixedSize(image->width() + 4, image->height() + 4);
    }
    // For a mode outside 0 to 2 Button returns null and no button is checked here.
    if (QAbstractButton* chosen = Button(mode)) chosen->setChecked(true);
    margin_->Init(margin, 0, kMarginMax, 1, 4, 0);
    // Filling in the starting value is not the user's edit, so the flag is cleared again.
    margin_->setModified(false);
    return true;
}

void CDlgTextRunaround::OnOK()
{
    FwDataExchange dx(this, true);
    int32 typed = margin;
    dx.Int(Id::Margin, typed);
    dx.IntRange(Id::Margin, typed, 0, kMarginMax);
    // Text that is no number, or a value such as 1001, ends here: the dialog stays open, and
    // margin and mode keep their old values because the input went into a local first.
    if (!dx.Ok()) return;
    margin = typed;
    // checkedId is -1 when nothing is checked; the mode then stays as the caller set it.
    if (group_->checkedId() >= 0) mode = group_->checkedId();
    EndDialog(IdOk);
}
