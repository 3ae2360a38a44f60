/*
 * Draws and picks colours: a colour dialog call, a check mark icon, a focusable colour well, a
 * combo box of swatches and owner-drawn picture menus. The well ties its selection mark to
 * keyboard focus and signals a new colour after a double-click. The combo box paints its list rows
 * and its closed state through one DrawItem. The colour menu builds on the picture menu, which
 * appends the items, answers their size and finishes each with check mark and focus rectangle.
 */
#include "dialogs/ColorControls.h"

#include "platform/Dc.h"
#include "platform/PaintThroughDc.h"
#include "platform/ResBitmap.h"
#include "platform/SysColors.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwOwnerDrawCombo.h"
#include "support/DcSavers.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

namespace {

// Each channel is taken from 255: (255, 200, 0) gives (0, 55, 255).
plat::ColorRef Inverse(plat::ColorRef c)
{
    return plat::Rgb(uint8(255 - plat::RedOf(c)), uint8(255 - plat::GreenOf(c)), uint8(255 - plat::BlueOf(c)));
}

// The combo box is also the delegate's parent and deletes it, so the raw pointer stays valid for
// the delegate's life.
class ColorItemDelegate final : public QStyledItemDelegate {
public:
    explicit ColorItemDelegate(CColorComboBox* combo) : QStyledItemDelegate(combo), combo_(combo) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        FwPaintOwnerDrawnRow(*painter, option, index, [this](const FwDrawItemInfo& info) { combo_->DrawItem(info); });
    }

private:
    CColorComboBox* combo_;
};

} // namespace

// color is written only after OK with a valid choice; on false the caller's value is unchanged.
bool ChooseColorValue(QWidget* parent, plat::ColorRef& color)
{
    QColorDialog dialog(plat::ToQColor(color), parent);
    if (FwModal().RunDialog(dialog) != FwDialog::IdOk) return false;
    const QColor chosen = dialog.currentColor();
    if (!chosen.isValid()) return false;
    color = plat::FromQColor(chosen);
    return true;
}

// ---- check icon

bool CMenuCheckIcon::Load(uint32 id)
{
    // The old bitmap goes first, so loading again doesn't leak it. An id of 0 just empties the
    // icon and returns false.
    Free();
    if (id) bitmap_ = plat::LoadResBitmap(id);
    return Loaded();
}

void CMenuCheckIcon::Free()
{
    if (bitmap_) plat::DeleteObject(bitmap_);
    bitmap_ = {};
}

void CMenuCheckIcon::Draw(plat::Dc& dc, int32 x, int32 y) const
{
    plat::BitmapInfo info;
    if (!bitmap_ || !plat::GetObject(bitmap_, info)) return;
    auto memory = plat::Dc::CreateCompatible(&dc);
    if (!memory) return;
    const plat::HBitmap previous = memory->SelectObject(bitmap_);
    // SRCAND combines with what is already there: white pixels of the bitmap leave the background
    // as it is, black ones come out black.
    dc.BitBlt(x, y, info.width, info.height, memory.get(), 0, 0, plat::SRCAND);
    // The bitmap is deselected before the memory context goes away, so that Free can delete it
    // later.
    memory->SelectObject(previous);
}

// ---- colour well

CColorPane::CColorPane(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background, so Paint has to cover the whole pane itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CColorPane::SetColor(plat::ColorRef color)
{
    color_ = color;
    update();
}

void CColorPane::SetSelected(bool on)
{
    selected_ = on ? 1 : 0;
    update();
}

void CColorPane::Paint(plat::Dc& dc, const plat::Rect& client) const
{
    plat::Rect r = client;
    if (selected_ || hasFocus()) {
        // The pen is centred on the outline: one pixel in, all three of its pixels stay inside.
        const plat::HPen pen = dc.CreatePen(plat::PS_SOLID, 3, plat::kBlack);
        const plat::HPen oldPen = dc.SelectObject(pen);
        const plat::HBrush oldBrush = dc.SelectObject(plat::GetStockBrush(plat::WHITE_BRUSH));
        dc.Rectangle(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        // The old objects go back first, because a pen should not be deleted while it is selected.
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        plat::DeleteObject(pen);
        // In a 40 by 20 pane the frame takes pixels 0 to 2, white shows at 3 and 4, and the colour
        // fills 5 to 35 across and 5 to 15 down. A pane of 10 pixels or less has no room for
        // colour.
        r = {r.left + 5, r.top + 5, r.right - 5, r.bottom - 5};
    }
    if (r.IsEmpty()) return;
    const plat::HBrush fill = dc.CreateSolidBrush(color_);
    dc.FillRect(r, fill);
    plat::DeleteObject(fill);
}

void CColorPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    plat::PaintThroughDc(painter, {0, 0}, size(), [this](plat::Dc& dc, plat::Rect r) { Paint(dc, r); });
}

// A click just takes the focus; focusInEvent then sets the mark and tells the listeners.
void CColorPane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) setFocus(Qt::MouseFocusReason);
}

void CColorPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The dialog works on a copy, so Cancel leaves the well as it was and sends no signal.
    plat::ColorRef c = color_;
    if (!ChooseColorValue(this, c)) return;
    color_ = c;
    repaint();
    emit ChangedColor(this, c);
}

void CColorPane::focusInEvent(QFocusEvent*)
{
    selected_ = 1;
    emit Selected(this);
    repaint();
}

// This also clears a mark set through SetSelected.
void CColorPane::focusOutEvent(QFocusEvent*)
{
    selected_ = 0;
    repaint();
}

// ---- colour combo box

CColorComboBox::CColorComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new ColorItemDelegate(this));
}

// Copies the table, so the caller's may go away afterwards. Call it once per box: the rows are
// appended, and a second call would add rows beyond the table that DrawItem doesn't paint.
void CColorComboBox::Fill(const ColorTable& table)
{
    table_.CopyFrom(table);
    for (int32 i = 0; i < ColorTable::kEntryCount; ++i) addItem(QStringLiteral(" "));
}

void CColorComboBox::DrawItem(const FwDrawItemInfo& info) const
{
    const int32 index = int32(info.itemId);
    // An id outside the table, such as -1, paints nothing, not even the focus rectangle.
    if (!info.dc || index < 0 || index >= ColorTable::kEntryCount) return;
    plat::Dc& dc = *info.dc;
    const plat::HBrush brush = dc.CreateSolidBrush(table_.Entry(index).color);
    dc.FillRect(info.rect, brush);
    plat::DeleteObject(brush);
    if (info.itemState & ODS_FOCUS) dc.DrawFocusRect(info.rect);
}

void CColorComboBox::paintEvent(QPaintEvent*)
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    FwPaintOwnerDrawnCombo(*this, option, hasFocus() ? ODS_FOCUS : 0u,
                           [this](const FwDrawItemInfo& info) { DrawItem(info); });
}

// ---- picture menus

bool CPictureMenu::BuildItems(int32 count, int32 itemWidth, int32 itemHeight, uint32 iconId, uint32 firstId,
                              uint32 lastId, bool popup, bool dataIsIndex)
{
    popup_ = popup;
    firstId_ = firstId;
    lastId_ = lastId;
    count_ = count;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    // With an icon id of 0 an icon loaded earlier stays in use.
    if (iconId) icon_.Load(iconId);
    // Ids run on from firstId: 100 with a count of 3 gives 100, 101 and 102. count alone sets the
    // number of items; lastId is just stored.
    for (int32 i = 0; i < count; ++i) AppendOwnerDrawItem(firstId + uint32(i), dataIsIndex ? uint32(i) : 0, this);
    return true;
}

void CPictureMenu::MeasureItem(FwMeasureItemInfo& info)
{
    info.itemWidth = itemWidth_;
    info.itemHeight = itemHeight_;
}

// Comes last in drawing an item, so that the check mark and focus rectangle lie on top of the
// fill.
void CPictureMenu::FinishItem(plat::Dc& dc, const FwDrawItemInfo& info) const
{
    if ((info.itemState & ODS_CHECKED) && icon_.Loaded()) icon_.Draw(dc, info.rect.left, info.rect.top);
    if (info.itemState & ODS_FOCUS) dc.DrawFocusRect(info.rect);
}

// Fill and frame both choose their brush here, so a greyed item's frame is treated like its fill.
// Callers paint only when it returns true.
bool CPictureMenu::SelectItemFill(CBrushSaver& brush, plat::ColorRef color, plat::ColorRef under, bool grayed)
{
    return grayed ? brush.SetFill(color, under, 0, 1 | 2 | 0x10) : brush.SetFill(color, under, 0, 1 | 4);
}

void CPictureMenu::FillItemRect(plat::Dc& dc, const plat::Rect& r, plat::ColorRef color, plat::ColorRef under,
                                bool grayed)
{
    CBrushSaver brush(dc);
    if (SelectItemFill(brush, color, under, grayed)) dc.FillRect(r, dc.CurrentBrush());
}

// ---- colour menu

bool CColorMenu::Build(const ColorTable* table, int32 width, int32 height, uint32 iconId, uint32 firstId,
                       uint32 lastId, bool popup)
{
    // Only the pointer is kept, so the table must outlive the menu's drawing; with a null table
    // DrawItem paints nothing.
    table_ = table;
    return BuildItems(ColorTable::kEntryCount, width, height, iconId, firstId, lastId, popup, true);
}

void CColorMenu::DrawItem(const FwDrawItemInfo& info)
{
    if (!info.dc || !table_) return;
    plat::Dc& dc = *info.dc;
    const plat::ColorRef color = table_->Entry(int32(info.itemData)).color;
    const plat::ColorRef menu = plat::GetSysColor(plat::COLOR_MENU);
    // The swatch leaves the check column free on the left and 2 pixels above and below: an item
    // from 0 to 20 is filled from 2 to 18.
    const plat::Rect r{info.rect.left + kCheckColumn, info.rect.top + 2, info.rect.right, info.rect.bottom - 2};
    const bool grayed = (info.itemState & ODS_GRAYED) != 0;
    const bool selected = (info.itemState & ODS_SELECTED) != 0;
    // A change of selection skips the fill and redraws just the frame.
    if (info.itemAction == ODA_DRAWENTIRE) FillItemRect(dc, r, color, menu, grayed);
    // The selection frame in the inverse colour; a deselected item frames itself in its colour,
    // which erases that frame.
    plat::ColorRef frame = 0;
    bool framed = false;
    if (selected && (info.itemAction == ODA_DRAWENTIRE || info.itemAction == ODA_SELECT)) {
        frame = Inverse(color);
        framed = true;
    } else if (!selected && info.itemAction == ODA_SELECT) {
        frame = color;
        framed = true;
    }
    if (framed) {
        CBrushSaver brush(dc);
        if (SelectItemFill(brush, frame, menu, grayed)) dc.FrameRect(r, dc.CurrentBrush());
    }
    FinishItem(dc, info);
}
