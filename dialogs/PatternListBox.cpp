/*
 * Paints a pick list whose rows are pictures of fill patterns or line styles. The view asks the
 * row delegate to paint, the delegate fetches RowImage for the row's rectangle, and RowImage runs
 * DrawItem on a fresh image through a temporary Dc. Init must run first, because the mode it keeps
 * decides what DrawItem makes of a row number. Choices go out through SelChange, which follows the
 * widget's selection and not its current row.
 */
#include "dialogs/PatternListBox.h"

#include "platform/Dc.h"
#include "platform/SysColors.h"
#include "support/DcSavers.h"
#include "support/FrameGeometry.h"
#include "support/LineRender.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

namespace {

class PatternRowDelegate final : public QStyledItemDelegate {
public:
    explicit PatternRowDelegate(CPatternListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->drawImage(option.rect.topLeft(), list_->RowImage(index.row(), option.rect.size(), selected));
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Only the base part is assigned: the row's rectangle, state and palette carry over,
            // and the focus option keeps its own background colour field, set next.
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
            list_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, list_);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), list_->ItemHeight());
    }

private:
    CPatternListBox* list_;
};

} // namespace

CPatternListBox::CPatternListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new PatternRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        if (!selected.isEmpty()) emit SelChange(row(selected.front()));
    });
}

// Rows are added after those already in the list, so row numbers equal pattern numbers only when
// the list was empty before the call.
void CPatternListBox::Init(uint8 mode, int32 count, int32 itemHeight, int32 width)
{
    mode_ = mode;
    count_ = count;
    itemHeight_ = itemHeight;
    width_ = width;
    for (int32 i = 0; i < count; ++i) {
        auto* item = new QListWidgetItem(QStringLiteral("---"), this);
        item->setSizeHint(QSize(width, itemHeight));
    }
}

void CPatternListBox::SelectQuietly(int32 index)
{
    // With the list's signals blocked the constructor's lambda does not run, so no SelChange
    // reaches the dialog.
    const QSignalBlocker quiet(this);
    if (index >= 0 && index < count()) {
        setCurrentRow(index);
    } else {
        clearSelection();
        setCurrentRow(-1);
    }
    viewport()->update();
}

void CPatternListBox::DrawItem(const FwDrawItemInfo& info) const
{
    if (!info.dc) return;
    plat::Dc& dc = *info.dc;
    CBrushSaver brush(dc);
    CPenSaver pen(dc);
    const bool selected = (info.itemState & ODS_SELECTED) != 0;
    const plat::ColorRef paper = plat::GetSysColor(selected ? plat::COLOR_HIGHLIGHT : plat::COLOR_WINDOW);
    const plat::ColorRef ink = plat::GetSysColor(selected ? plat::COLOR_HIGHLIGHTTEXT : plat::COLOR_WINDOWTEXT);
    const plat::Rect& r = info.rect;
    const plat::HBrush background = dc.CreateSolidBrush(paper);
    dc.FillRect(r, background);
    // The brush was handed to FillRect and not selected into the context, so it can be deleted at
    // once.
    plat::DeleteObject(background);

    const int32 item = int32(info.itemId);
    const bool patterns = mode_ == kModePatterns;
    LineEnds line;
    line.x1 = r.left + 3;
    line.x2 = r.right - 3;
    line.y1 = line.y2 = (r.top + r.bottom) / 2;
    line.lineWidth = 10;
    // Styles count from 1 and rows from 0: row 0 shows style 1, row 4 style 5. In pattern mode the
    // line keeps style 1 and the row number goes to SetFill instead.
    line.lineStyle = int16(patterns ? 1 : item + 1);
    if (!brush.SetFill(ink, paper, int16(patterns ? item : 0), 1 | 2)) return;
    if (!pen.SetPen(ink, 1, 1 | 2, plat::PS_SOLID)) return;
    DrawStyledLine(dc, line, false);
    if (patterns) dc.Rectangle(r.left + 2, r.top + 1, r.right - 2, r.bottom - 1);
}

QImage CPatternListBox::RowImage(int32 row, const QSize& size, bool selected) const
{
    // An empty size would give a null image that cannot be painted on, so one pixel stands in.
    QImage image(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB32);
    image.fill(Qt::white);
    plat::Dc dc(&image);
    FwDrawItemInfo info;
    info.dc = &dc;
    info.rect = {0, 0, image.width(), image.height()};
    info.itemId = uint32(row);
    info.itemData = uint32(row);
    info.itemState = selected ? ODS_SELECTED : 0;
    DrawItem(info);
    return image;
}
