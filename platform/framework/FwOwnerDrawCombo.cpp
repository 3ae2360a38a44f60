/*
 * Draws owner-painted combo content by filling an FwDrawItemInfo and passing it to the owner's
 * callback inside plat::PaintThroughDc. The closed box gets its style frame first and then its
 * current item, while a list row goes straight to the callback. The record and its Dc pointer are
 * meant for the length of that callback only.
 */
#include "platform/framework/FwOwnerDrawCombo.h"

#include "platform/PaintThroughDc.h"

#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QStylePainter>

void FwPaintOwnerDrawnCombo(QComboBox& combo, QStyleOptionComboBox option, uint32 itemState,
                            const std::function<void(const FwDrawItemInfo&)>& drawItem)
{
    QStylePainter painter(&combo);
    // The option is this function's own copy, so blanking it leaves the caller's option as it was.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const int current = combo.currentIndex();
    // The index is -1 without a current item; cast to uint32 it would reach the owner as item
    // 4294967295.
    if (current < 0) return;
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    plat::PaintThroughDc(painter, field.topLeft(), field.size(), [&](plat::Dc& dc, plat::Rect r) {
        FwDrawItemInfo info;
        info.dc = &dc;
        info.rect = r;
        info.itemId = uint32(current);
        info.itemData = uint32(current);
        info.itemState = itemState;
        drawItem(info);
    });
}

void FwPaintOwnerDrawnRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                          const std::function<void(const FwDrawItemInfo&)>& drawItem)
{
    plat::PaintThroughDc(painter, option.rect.topLeft(), option.rect.size(), [&](plat::Dc& dc, plat::Rect r) {
        FwDrawItemInfo info;
        info.dc = &dc;
        info.rect = r;
        info.itemId = uint32(index.row());
        info.itemData = uint32(index.row());
        // The two bits are added independently, so a row that is both selected and focused carries
        // both.
        if (option.state & QStyle::State_Selected) info.itemState |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus) info.itemState |= ODS_FOCUS;
        drawItem(info);
    });
}
