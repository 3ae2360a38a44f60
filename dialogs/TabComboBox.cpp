/*
 * Implements a combo box of pictures with texts in which the first entries can appear only in the
 * closed box and the others form the list. SetItems fills bitmaps_ and texts_ in step, both
 * indexed by entry number, and EntryFor turns a list row or the current value into such a number.
 * List rows arrive through the delegate and the closed box through paintEvent; both end in
 * DrawItem. Until SetItems has run, the counts are zero and SetSelection ignores every value.
 */
#include "dialogs/TabComboBox.h"

#include "platform/Cp1252.h"
#include "platform/Dc.h"
#include "platform/ResBitmap.h"
#include "platform/SysColors.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwOwnerDrawCombo.h"

#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

namespace {

class TabItemDelegate final : public QStyledItemDelegate {
public:
    explicit TabItemDelegate(CTabComboBox* combo) : QStyledItemDelegate(combo), combo_(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool enabled = (option.state & QStyle::State_Enabled) != 0;
        FwPaintOwnerDrawnRow(*painter, option, index, [this, enabled](const FwDrawItemInfo& info) {
            FwDrawItemInfo row = info;
            // DrawItem greys a row only on ODS_DISABLED, so the missing enabled flag of the Qt
            // option is translated here.
            if (!enabled) row.itemState |= ODS_DISABLED;
            combo_->DrawItem(row, false);
        });
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The height comes from the box, so rows follow the tallest picture loaded by SetItems.
        return {QStyledItemDelegate::sizeHint(option, index).width(), combo_->ItemHeight()};
    }

private:
    CTabComboBox* combo_;
};

} // namespace

CTabComboBox::CTabComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new TabItemDelegate(this));
    plat::LogFont lf;
    lf.height = -11;
    lf.weight = plat::FW_NORMAL;
    std::strcpy(lf.faceName, "MS Sans Serif");
    font_ = plat::CreateFontIndirect(lf);
    setMinimumContentsLength(12);
    // The box's own end of a choice comes before its parent's.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { value_ = index; });
}

CTabComboBox::~CTabComboBox()
{
    FreeBitmaps();
    if (font_) plat::DeleteObject(font_);
}

void CTabComboBox::FreeBitmaps()
{
    for (plat::HBitmap b : bitmaps_)
        if (b) plat::DeleteObject(b);
    // Emptied at once, because both SetItems and the destructor come through here and must not
    // delete a handle twice.
    bitmaps_.clear();
}

void CTabComboBox::SetItems(int32 listCount, int32 extraCount, uint32 firstId, uint32 lastId,
                            const std::vector<std::string>& texts)
{
    FreeBitmaps();
    listCount_ = std::max(listCount, 0);
    extraCount_ = std::max(extraCount, 0);
    itemHeight_ = kMinItemHeight;
    widest_ = 0;
    const int32 entries = listCount_ + extraCount_;
    for (int32 i = 0; i < entries; ++i) {
        const uint32 id = firstId + uint32(i);
        // An entry without a bitmap still takes a place, which keeps the indexes in step with
        // texts_. With ids 100 to 104 and six entries, the last one has only its text.
        plat::HBitmap b = id <= lastId ? plat::LoadResBitmap(id) : plat::HBitmap{};
        plat::BitmapInfo info;
        if (b && plat::GetObject(b, info)) {
            itemHeight_ = std::max(itemHeight_, info.height);
            widest_ = std::max(widest_, info.width);
        }
        bitmaps_.push_back(b);
    }
    // Two spare pixels: with no picture taller than the minimum of 17, rows are 19 high.
    itemHeight_ += 2;
    texts_ = texts;
    // Missing texts become empty and surplus ones are dropped, so each entry number is a valid
    // index.
    texts_.resize(size_t(entries));
    clear();
    // Each row's text is its entry's, so typing a letter finds it and assistive tools read it.
    for (int32 i = 0; i < listCount_; ++i) addItem(plat::FromCp1252(texts_[size_t(i + extraCount_)]));
    // Adding the first item to an empty QComboBox makes it current; this undoes that.
    setCurrentIndex(-1);
    // With up to three extra entries, -4 lies below every margin value, so the first SetSelection
    // is not taken for a repeat.
    value_ = -4;
}

// setCurrentIndex does not emit activated, so a negative value_ survives the selection of row 0. A
// choice by the user does emit it, even for the row already current, and so replaces a margin by
// list item 0.
void CTabComboBox::SetSelection(int32 v)
{
    if (v == value_) return;
    if (v < -extraCount_) return;
    if (v < 0) {
        value_ = v;
        setCurrentIndex(listCount_ > 0 ? 0 : -1);
    } else if (v < listCount_) {
        value_ = v;
        setCurrentIndex(v);
    } else {
        return;
    }
    // Going from one margin to another leaves the current index at 0, so the box would not repaint
    // by itself.
    update();
}

int32 CTabComboBox::EntryFor(int32 row, bool closedBox) const
{
    // With three extra entries, value -3 shows entry 0 and -1 shows entry 2, while list row 0 is
    // entry 3.
    if (closedBox && value_ < 0 && value_ >= -extraCount_) return value_ + extraCount_;
    return row + extraCount_;
}

void CTabComboBox::DrawItem(const FwDrawItemInfo& info, bool closedBox) const
{
    if (!info.dc) return;
    plat::Dc& dc = *info.dc;
    const bool selected = (info.itemState & ODS_SELECTED) != 0;
    const bool disabled = (info.itemState & ODS_DISABLED) != 0;
    plat::ColorRef back = plat::GetSysColor(plat::COLOR_WINDOW);
    plat::ColorRef text = plat::GetSysColor(plat::COLOR_WINDOWTEXT);
    if (disabled) {
        back = plat::GetSysColor(plat::COLOR_BTNFACE);
        text = plat::GetSysColor(plat::COLOR_GRAYTEXT);
    } else if (selected) {
        back = plat::GetSysColor(plat::COLOR_HIGHLIGHT);
        text = plat::GetSysColor(plat::COLOR_HIGHLIGHTTEXT);
    }
    const plat::Rect& r = info.rect;
    const plat::HBrush brush = plat::CreateSolidBrush(back);
    dc.FillRect(r, brush);
    plat::DeleteObject(brush);

    const int32 entry = EntryFor(int32(info.itemId), closedBox);
    // The background is already painted, so a row without an entry is still cleared.
    if (entry < 0 || entry >= int32(bitmaps_.size())) return;
    // Set before the picture is copied, because a monochrome bitmap takes its two colours from the
    // target context.
    const plat::ColorRef oldText = dc.SetTextColor(text);
    const plat::ColorRef oldBack = dc.SetBkColor(back);
    plat::BitmapInfo picture;
    if (const plat::HBitmap b = bitmaps_[size_t(entry)]; b && plat::GetObject(b, picture)) {
        if (auto memory = plat::Dc::CreateCompatible(&dc)) {
            const plat::HBitmap previous = memory->SelectObject(b);
            const int32 top = r.top + (r.Height() - picture.height) / 2;
            dc.BitBlt(r.left + kPictureLeft, top, picture.width, picture.height, memory.get(), 0, 0, plat::SRCCOPY);
            // Takes the bitmap out of the memory context, since the box goes on owning it and
            // deletes it later.
            memory->SelectObject(previous);
        }
    }
    const std::string& label = texts_[size_t(entry)];
    const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
    const plat::HFont oldFont = font_ ? dc.SelectObject(font_) : plat::HFont{};
    plat::Size extent;
    dc.GetTextExtentPoint(label.data(), int32(label.size()), extent);
    // All texts start in one column. With a widest picture of 16, pictures end before 18 and texts
    // begin at 20.
    dc.TextOut(r.left + widest_ + 4, r.top + (r.Height() - extent.cy) / 2, label);
    if (font_) dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
    dc.SetBkColor(oldBack);
    dc.SetTextColor(oldText);
    if (selected && (info.itemState & ODS_FOCUS)) dc.DrawFocusRect(r);
}

void CTabComboBox::paintEvent(QPaintEvent*)
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    uint32 state = hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0u;
    // Replaces the focus state instead of adding to it, so a disabled box shows neither highlight
    // nor focus rectangle.
    if (!isEnabled()) state = ODS_GRAYED | ODS_DISABLED;
    FwPaintOwnerDrawnCombo(*this, option, state, [this](const FwDrawItemInfo& info) { DrawItem(info, true); });
}
