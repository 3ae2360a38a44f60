/*
 * Draws font faces as rows, for the drop-down and the closed box alike, and turns Enter in the
 * size box into a signal. Init stores the list and must come before Fill, which makes one item per
 * face. Both the item delegate and paintEvent end in DrawItem, which looks the face up again by
 * row number, so items and list must keep the same order. The two free drawing functions hold no
 * state and put back what they change in the Dc, so the font menu uses them too.
 */
#include "dialogs/FontComboBox.h"

#include "document/FontArray.h"
#include "platform/Cp1252.h"
#include "platform/Dc.h"
#include "platform/ResBitmap.h"
#include "platform/SlotText.h"
#include "platform/SysColors.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwOwnerDrawCombo.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Qt gives the main Enter key and the one on the keypad different codes.
bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

class FontItemDelegate final : public QStyledItemDelegate {
public:
    explicit FontItemDelegate(CFontComboBox* combo) : QStyledItemDelegate(combo), combo_(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        FwPaintOwnerDrawnRow(*painter, option, index, [this](const FwDrawItemInfo& info) { combo_->DrawItem(info); });
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // At least 11 + 2 = 13 pixels, so the mark keeps a pixel above and below it.
        s.setHeight(std::max(s.height(), int(CFontComboBox::kMarkSize) + 2));
        return s;
    }

private:
    CFontComboBox* combo_;
};

} // namespace

// Draws the mark of a face: the mask ORed in, then the mark ANDed over it.
void DrawFontTypeMark(plat::Dc& dc, plat::HBitmap mark, plat::HBitmap mask, int32 x, const plat::Rect& row)
{
    plat::BitmapInfo info;
    if (!mark || !mask || !plat::GetObject(mark, info)) return;
    const int32 w = std::min(info.width, CFontComboBox::kMarkSize);
    const int32 h = std::min(info.height, CFontComboBox::kMarkSize);
    // In a row 16 pixels high an 11-pixel mark starts (16 - 11) / 2 = 2 below the top.
    const int32 y = row.top + (row.Height() - h) / 2;
    auto memory = plat::Dc::CreateCompatible(&dc);
    if (!memory) return;
    const plat::HBitmap previous = memory->SelectObject(mask);
    // White mask pixels turn the row white and black ones leave it as it is; the AND then lays the
    // mark on the white part. In the other order the OR would whiten the mark again.
    dc.BitBlt(x, y, w, h, memory.get(), 0, 0, plat::SRCPAINT);
    memory->SelectObject(mark);
    dc.BitBlt(x, y, w, h, memory.get(), 0, 0, plat::SRCAND);
    memory->SelectObject(previous);
}

void DrawFaceName(plat::Dc& dc, const plat::LogFont& lf, plat::ColorRef color, const plat::Rect& textRect,
                  const std::string& name)
{
    // Made for this one call, so it must leave the Dc before it is deleted at the end.
    const plat::HFont font = dc.CreateFontIndirect(lf);
    const plat::HFont oldFont = dc.SelectObject(font);
    const plat::ColorRef oldColor = dc.SetTextColor(color);
    const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
    plat::TextMetric tm;
    dc.GetTextMetrics(tm);
    dc.ExtTextOut(textRect.left, textRect.top + (textRect.Height() - tm.height) / 2, plat::ETO_CLIPPED, &textRect,
                  name.data(), int32(name.size()), nullptr);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectObject(oldFont);
    plat::DeleteObject(font);
}

// ---- face box

CFontComboBox::CFontComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new FontItemDelegate(this));
}

CFontComboBox::~CFontComboBox() { FreeBitmaps(); }

void CFontComboBox::FreeBitmaps()
{
    // Clearing each handle lets Init and the destructor both call this without deleting a bitmap
    // twice.
    for (plat::HBitmap* b : {&trueTypeMark_, &deviceMark_, &trueTypeMask_, &deviceMask_}) {
        if (*b) plat::DeleteObject(*b);
        *b = {};
    }
}

bool CFontComboBox::Init(CFontArray* list, uint32 trueTypeMark, uint32 trueTypeMask, uint32 deviceMark,
                         uint32 deviceMask)
{
    list_ = list;
    FreeBitmaps();
    trueTypeMark_ = plat::LoadResBitmap(trueTypeMark);
    trueTypeMask_ = plat::LoadResBitmap(trueTypeMask);
    deviceMark_ = plat::LoadResBitmap(deviceMark);
    deviceMask_ = plat::LoadResBitmap(deviceMask);
    // After false the list and the bitmaps that did load stay in use; DrawFontTypeMark skips a
    // pair that is incomplete.
    return trueTypeMark_ && trueTypeMask_ && deviceMark_ && deviceMask_;
}

plat::LogFont CFontComboBox::DrawingFont() const
{
    const QFont f = font();
    plat::LogFont lf;
    // A negative height asks for the character height without the internal leading. pixelSize() is
    // -1 for a font set in points, so 9 points at 96 dpi give 9 * 96 / 72 = 12, stored as -12.
    lf.height = f.pixelSize() > 0 ? -f.pixelSize() : -int32(std::lround(f.pointSizeF() * logicalDpiY() / 72.0));
    lf.weight = std::clamp(int32(f.weight()), 1, 1000);
    lf.italic = f.italic() ? 1 : 0;
    lf.charSet = plat::DEFAULT_CHARSET;
    plat::SetSlotText(lf.faceName, sizeof lf.faceName, plat::ToCp1252(f.family()));
    return lf;
}

void CFontComboBox::Fill()
{
    clear();
    droppedWidth_ = 0;
    if (!list_) return;
    auto dc = plat::Dc::CreateCompatible(nullptr);
    const plat::HFont font = dc->CreateFontIndirect(DrawingFont());
    const plat::HFont old = dc->SelectObject(font);
    int32 widest = 0;
    std::string name;
    for (int32 i = 0; i < list_->GetSize(); ++i) {
        list_->GetFaceName(i, name);
        addItem(plat::FromCp1252(name));
        plat::Size size;
        if (dc->GetTextExtentPoint(name.data(), int32(name.size()), size)) widest = std::max(widest, size.cx);
    }
    dc->SelectObject(old);
    plat::DeleteObject(font);
    // The 18 covers the 15 pixels before the name and leaves 3 spare: a widest name of 150 with a
    // 17-pixel scroll bar gives 185.
    droppedWidth_ = widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 18;
    view()->setMinimumWidth(droppedWidth_);
}

void CFontComboBox::DrawItem(const FwDrawItemInfo& info) const
{
    const int32 index = int32(info.itemId);
    // Init sets the list before Fill adds items, so an empty box is tested apart from the index.
    if (!info.dc || !list_ || count() == 0 || !list_->IsValidIndex(index)) return;
    plat::Dc& dc = *info.dc;
    const bool selected = (info.itemState & ODS_SELECTED) != 0;
    const plat::ColorRef back = plat::GetSysColor(selected    ? plat::COLOR_HIGHLIGHT
                                                  : isEnabled() ? plat::COLOR_WINDOW
                                                                : plat::COLOR_BTNFACE);
    const plat::ColorRef text = plat::GetSysColor(selected ? plat::COLOR_HIGHLIGHTTEXT : plat::COLOR_WINDOWTEXT);
    const plat::HBrush brush = dc.CreateSolidBrush(back);
    dc.FillRect(info.rect, brush);
    plat::DeleteObject(brush);

    // Faces of another type get no mark, but their names still start at kTextLeft.
    const int32 type = list_->Face(index).fontType;
    if (type == kFontTypeTrueType)
        DrawFontTypeMark(dc, trueTypeMark_, trueTypeMask_, info.rect.left + kMarkLeft, info.rect);
    else if (type == kFontTypeDevice)
        DrawFontTypeMark(dc, deviceMark_, deviceMask_, info.rect.left + kMarkLeft, info.rect);

    std::string name;
    list_->GetFaceName(index, name);
    const plat::Rect textRect{info.rect.left + kTextLeft, info.rect.top, info.rect.right, info.rect.bottom};
    DrawFaceName(dc, DrawingFont(), text, textRect, name);
}

void CFontComboBox::paintEvent(QPaintEvent*)
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With the focus the closed box is drawn as a selected row, in the highlight colours.
    FwPaintOwnerDrawnCombo(*this, option, hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0u,
                           [this](const FwDrawItemInfo& info) { DrawItem(info); });
}

void CFontComboBox::showPopup()
{
    view()->setMinimumWidth(droppedWidth_);
    QComboBox::showPopup();
}

// ---- size box

CFontSizeComboBox::CFontSizeComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Otherwise every size typed with Enter would join the list.
    setInsertPolicy(QComboBox::NoInsert);
    // The edit exists only once the box is editable, so this has to follow setEditable.
    lineEdit()->installEventFilter(this);
}

QLineEdit* CFontSizeComboBox::Edit() const { return lineEdit(); }

void CFontSizeComboBox::keyPressEvent(QKeyEvent* event)
{
    if (IsEnter(*event)) {
        // Taken here, the key reaches neither the edit (returnPressed) nor the dialog's default
        // button.
        event->accept();
        emit FontSizeComboBoxEnter();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool CFontSizeComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && IsEnter(*static_cast<QKeyEvent*>(event))) {
        emit FontSizeComboBoxEnter();
        // True stops the key here, before the edit can act on it.
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}
