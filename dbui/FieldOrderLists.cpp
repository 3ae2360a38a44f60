/*
 * Provides two list widgets in which the user reorders entries by dragging and switches them by
 * double click, working directly on arrays their owner supplies. The list items are mere
 * placeholders that bring rows, selection and scrolling; a delegate draws each row from the
 * owner's data. The mouse handlers change that data and repaint the viewport, so no item ever
 * needs updating. In the two-pane list, entries move only on the right and switch only on the
 * left.
 */
#include "dbui/FieldOrderLists.h"

#include "database/DatabaseFieldTable.h"
#include "platform/Cp1252.h"
#include "platform/SlotText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <cstdlib>
#include <utility>

namespace {

constexpr int kTextInset = 5;
const QColor kSwitchedOff(255, 0, 0);

// The font an entry travels in while dragged: the list's font, italic, in Arial.
QFont DragFont(const QFont& listFont)
{
    QFont font = listFont;
    font.setFamily(QStringLiteral("Arial"));
    font.setItalic(true);
    return font;
}

// Fills a row part and picks the text colour, as a selected row or a plain one.
QColor FillRowPart(QPainter& p, const QRect& rect, const QPalette& palette, bool selected, bool focus)
{
    p.fillRect(rect, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    if (selected && focus) {
        QPen pen(palette.color(QPalette::HighlightedText));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        // drawRect with a thin pen reaches one pixel beyond the rectangle's width and height; the
        // adjustment keeps the dotted line inside the filled part.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    return selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
}

void DrawRowText(QPainter& p, const QRect& rect, const QString& text, const QColor& color, const QFont& font)
{
    p.setPen(color);
    p.setFont(font);
    p.drawText(rect.adjusted(kTextInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// Moves entry `from` to `to` one place at a time, so the entries passed move by one each.
template <class Swap> void Travel(int32& from, int32 to, Swap&& swap)
{
    // `from` is a reference, so the caller's drag source ends up at the entry's new place. Moving
    // 1 to 3 in A B C D swaps 1 with 2 and then 2 with 3, giving A C D B; one direct swap would
    // give A D C B. With equal positions neither loop runs.
    while (from < to) {
        swap(from, from + 1);
        ++from;
    }
    while (from > to) {
        swap(from, from - 1);
        --from;
    }
}

void AddPlaceholderRows(QListWidget* list, int32 count)
{
    // The delegates do not draw this text; it gives the base delegate something to take the row
    // height from.
    for (int32 i = 0; i < count; ++i) list->addItem(QStringLiteral("---"));
}

} // namespace

// Paints without calling the base class, so neither the item's own text nor the standard item look
// appears.
class OnePaneDelegate : public QStyledItemDelegate {
public:
    explicit OnePaneDelegate(COnePaneListBox* list) : QStyledItemDelegate(list), list_(list) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int32 row = index.row();
        if (!list_->IsRow(row)) return;
        p->save();
        QRect rect = option.rect;
        // Stretches the row to the viewport's edge, so the highlight does not stop at the item's
        // width.
        rect.setRight(list_->viewport()->rect().right());
        const bool selected = option.state & QStyle::State_Selected;
        QColor color = FillRowPart(*p, rect, option.palette, selected, option.state & QStyle::State_HasFocus);
        // The sign of an entry is its switch. This comes after FillRowPart so that a negative
        // entry is red even in a selected row.
        if (list_->entries_[row] < 0) color = kSwitchedOff;
        const QFont font = selected && list_->dragging_ ? DragFont(list_->font()) : list_->font();
        DrawRowText(*p, rect, list_->RowText(row), color, font);
        p->restore();
    }

private:
    COnePaneListBox* list_;
};

COnePaneListBox::COnePaneListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new OnePaneDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

// The entries are not copied: drags and double clicks write into the owner's array, which must
// hold `count` elements and stay valid until the next Init or the end of the widget. A negative
// count is taken as 0.
int32 COnePaneListBox::Init(int32 count, const void* names, int32* entries)
{
    clear();
    count_ = std::max<int32>(count, 0);
    names_ = names;
    entries_ = entries;
    AddPlaceholderRows(this, count_);
    return 1;
}

QString COnePaneListBox::RowText(int32 row) const
{
    if (!IsRow(row)) return {};
    std::string name;
    // A switched-off entry keeps its name: -12 is looked up as field 12.
    GetFieldDisplayName(std::abs(entries_[row]), name, true, false);
    return plat::FromCp1252(name);
}

void COnePaneListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !viewport()->rect().contains(event->position().toPoint())) return;
    // A press below the last row gives -1 here. Dragging is armed all the same, but mouseMoveEvent
    // then finds no source row and moves nothing.
    source_ = target_ = indexAt(event->position().toPoint()).row();
    dragging_ = true;
}

void COnePaneListBox::mouseMoveEvent(QMouseEvent* event)
{
    // During a left drag the base class does not see the move, so its own drag handling cannot
    // interfere with the reordering.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    const int32 row = indexAt(event->position().toPoint()).row();
    // A row outside the owner's entries (or no row at all) moves nothing.
    if (!IsRow(row) || !IsRow(source_)) return;
    target_ = row;
    // Leaves source_ at `row`, from where the next move event goes on. If the mouse skips rows,
    // the entries in between are still passed one by one.
    Travel(source_, target_, [this](int32 a, int32 b) { std::swap(entries_[a], entries_[b]); });
    setCurrentRow(row);
    viewport()->update();
}

void COnePaneListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the repaint, so the entry returns from the drag font to the list's font.
    dragging_ = false;
    QListWidget::mouseReleaseEvent(event);
    viewport()->update();
}

void COnePaneListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (!viewport()->rect().contains(event->position().toPoint())) return;
    const int32 row = indexAt(event->position().toPoint()).row();
    if (!IsRow(row)) return;
    // Negating keeps the field id, so a second double click restores the entry. This relies on ids
    // other than 0.
    entries_[row] = -entries_[row];
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------

class TwoPaneDelegate : public QStyledItemDelegate {
public:
    explicit TwoPaneDelegate(CTwoPaneListBox* list) : QStyledItemDelegate(list), list_(list) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int32 row = index.row();
        if (!list_->IsRow(row)) return;
        p->save();
        const TOrder& left = (*list_->left_)[static_cast<size_t>(row)];
        const TOrder& right = (*list_->right_)[static_cast<size_t>(row)];
        const bool selected = option.state & QStyle::State_Selected;
        const bool focus = option.state & QStyle::State_HasFocus;
        const QRect& divider = list_->divider_;

        QRect leftPart(option.rect.left(), option.rect.top(), divider.left() - option.rect.left(), option.rect.height());
        // The list selects whole rows; only the pane last made active shows the highlight.
        QColor color = FillRowPart(*p, leftPart, option.palette, selected && list_->activePane_ == 0, focus);
        // Here the switch is a value rather than a sign: 0 means red text and no tick, whatever
        // the right entry in the row is.
        if (left.value == 0) color = kSwitchedOff;
        DrawRowText(*p, leftPart, plat::FromCp1252(plat::SlotText(left.text)), color, list_->font());

        // QRect::right() is the last pixel inside. With the divider ending at 203 and the pane at
        // 399, the part starts at 204, is 196 wide and ends exactly at 399.
        QRect rightPart(divider.right() + 1, option.rect.top(), list_->rightPane_.right() - divider.right(), option.rect.height());
        const bool rightSelected = selected && list_->activePane_ == 1;
        color = FillRowPart(*p, rightPart, option.palette, rightSelected, focus);
        const QFont font = rightSelected && list_->rightDragging_ ? DragFont(list_->font()) : list_->font();
        DrawRowText(*p, rightPart, plat::FromCp1252(plat::SlotText(right.text)), color, font);

        // The mark: a tick on the face colour for an imported row.
        const QRect mark(list_->mark_.left(), option.rect.top() + (option.rect.height() - 7) / 2, 8, 7);
        // Only the inner strip is filled, which leaves the divider's edge lines from paintEvent
        // visible on both sides.
        p->fillRect(QRect(list_->mark_.left(), option.rect.top(), list_->mark_.width(), option.rect.height()),
                    option.palette.color(QPalette::Button));
        if (left.value != 0) {
            p->setPen(QPen(Qt::black, 2));
            // In a row 20 pixels high that starts at y = 0, the mark's top is (20 - 7) / 2 = 6 and
            // its bottom 12. The tick runs from y = 9 down to 12, then up to 6 at the right.
            p->drawLine(mark.left(), mark.top() + 3, mark.left() + 3, mark.bottom());
            p->drawLine(mark.left() + 3, mark.bottom(), mark.right(), mark.top());
        }
        p->restore();
    }

private:
    CTwoPaneListBox* list_;
};

CTwoPaneListBox::CTwoPaneListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new TwoPaneDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

// Guards the indexing into the two vectors. Their sizes are looked at on each call because the
// vectors belong to the owner and may be shorter than count_.
bool CTwoPaneListBox::IsRow(int32 row) const
{
    return left_ && right_ && row >= 0 && row < count_ && static_cast<size_t>(row) < left_->size() &&
           static_cast<size_t>(row) < right_->size();
}

void CTwoPaneListBox::SetItems(std::vector<TOrder>* left, std::vector<TOrder>* right, int32 count)
{
    // Only the pointers are kept, so both vectors must outlive their use here; dragging and
    // switching change them in place.
    left_ = left;
    right_ = right;
    count_ = std::max<int32>(count, 0);
    clear();
    AddPlaceholderRows(this, count_);
}

int32 CTwoPaneListBox::Init(std::vector<TOrder>* left, std::vector<TOrder>* right, int32 count)
{
    SetItems(left, right, count);
    Layout();
    return 1;
}

void CTwoPaneListBox::Layout()
{
    const QRect client = viewport()->rect();
    const int w = client.width();
    const int v = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The divider is centred half a scroll bar's width left of the middle. For a viewport of 400,
    // a scroll bar of 16 and a divider of 24, it starts at 200 - 20 = 180 and the right pane at 4
    // + 200 = 204. The divider covers 180 to 203, its mark strip 185 to 198.
    const int dividerLeft = w / 2 - (v + dividerWidth_) / 2;
    const int dividerRight = (dividerWidth_ - v) / 2 + w / 2;
    divider_ = QRect(QPoint(dividerLeft, client.top()), QPoint(dividerRight - 1, client.bottom()));
    mark_ = divider_.adjusted(5, 0, -5, 0);
    leftPane_ = QRect(QPoint(client.left(), client.top()), QPoint(dividerLeft - 1, client.bottom()));
    rightPane_ = QRect(QPoint(dividerRight, client.top()), QPoint(client.right(), client.bottom()));
}

void CTwoPaneListBox::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // The panes are derived from the viewport's width, and both hit testing and painting rely on
    // them, so they are recomputed on each resize.
    Layout();
}

void CTwoPaneListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const int32 row = indexAt(at).row();
    // A press on the divider matches neither pane: it starts no drag and leaves the active pane
    // alone, although the base class has already handled the click.
    if (leftPane_.contains(at)) {
        activePane_ = 0;
        leftPressed_ = leftCurrent_ = row;
        leftDragging_ = true;
    } else if (rightPane_.contains(at)) {
        activePane_ = 1;
        rightPressed_ = rightCurrent_ = row;
        rightDragging_ = true;
    }
    viewport()->update();
}

void CTwoPaneListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || (!leftDragging_ && !rightDragging_)) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    const int32 row = indexAt(event->position().toPoint()).row();
    if (!IsRow(row)) return;
    // After a press below the last row rightPressed_ is -1, so no entry travels and only the
    // selection follows the mouse.
    if (rightDragging_ && IsRow(rightPressed_)) {
        // The right entry travels with the mouse; the left column stays in place.
        Travel(rightPressed_, row, [this](int32 a, int32 b) { std::swap((*right_)[static_cast<size_t>(a)], (*right_)[static_cast<size_t>(b)]); });
        rightCurrent_ = row;
    } else if (leftDragging_) {
        // A left drag reorders nothing; it just records the row, and the selection follows below.
        leftCurrent_ = row;
    }
    setCurrentRow(row);
    viewport()->update();
}

void CTwoPaneListBox::mouseReleaseEvent(QMouseEvent* event)
{
    leftDragging_ = rightDragging_ = false;
    QListWidget::mouseReleaseEvent(event);
    viewport()->update();
}

void CTwoPaneListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    const QPoint at = event->position().toPoint();
    const int32 row = indexAt(at).row();
    if (leftPane_.contains(at)) {
        activePane_ = 0;
        if (IsRow(row)) {
            TOrder& entry = (*left_)[static_cast<size_t>(row)];
            // A value other than 0 or 1 also switches to 0 and comes back as 1.
            entry.value = entry.value != 0 ? 0 : 1;
        }
    } else if (rightPane_.contains(at)) {
        activePane_ = 0;
    }
    viewport()->update();
}

void CTwoPaneListBox::paintEvent(QPaintEvent* event)
{
    // The divider: a face-coloured band with light lines on its left and dark ones on its right;
    // the rows (with their marks) are drawn over it.
    {
    // The enclosing block destroys this painter before QListWidget::paintEvent opens its own,
    // since Qt allows one active painter per widget at a time.
    QPainter p(viewport());
    const QRect d = divider_;
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(QRect(QPoint(d.left() + 2, d.top() - 2), QPoint(d.right() - 2, d.bottom() + 2)), face);
    p.setPen(face);
    p.drawLine(d.left(), d.top(), d.left(), d.bottom());
    p.setPen(Qt::white);
    p.drawLine(d.left() + 1, d.top(), d.left() + 1, d.bottom() + 2);
    p.drawLine(d.left() + 2, d.top() - 1, d.left() + 2, d.bottom() + 2);
    p.setPen(Qt::black);
    p.drawLine(d.right() - 1, d.top(), d.right() - 1, d.bottom());
    p.drawLine(d.right() - 2, d.top(), d.right() - 2, d.bottom() + 1);
    }
    QListWidget::paintEvent(event);
}
