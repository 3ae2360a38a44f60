#pragma once
// Painting owner-drawn combo boxes.
//
// The closed box of an owner-drawn combo box: the style's frame and arrow without the item's
// text, then the current item drawn by its owner through a plat::Dc in the edit field, as the
// item's draw record (itemId and itemData the current index). Nothing but the frame without a
// current item. Called from the box's paintEvent with the box's own style option (which only
// the box can fill).
#include "platform/Types.h"
#include "platform/framework/FwMenu.h"

#include <functional>

class QComboBox;
class QModelIndex;
class QPainter;
class QStyleOptionComboBox;
class QStyleOptionViewItem;

void FwPaintOwnerDrawnCombo(QComboBox& combo, QStyleOptionComboBox option, uint32 itemState,
                            const std::function<void(const FwDrawItemInfo&)>& drawItem);

// One row of the drop-down list, for an item delegate's paint: the row drawn by its owner through
// a plat::Dc on a white image (itemId and itemData the row; ODS_SELECTED and ODS_FOCUS from the
// option's state).
void FwPaintOwnerDrawnRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                          const std::function<void(const FwDrawItemInfo&)>& drawItem);
