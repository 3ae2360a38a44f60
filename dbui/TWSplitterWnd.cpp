/*
 * Keeps the panes from collapsing and works out the space taken by frame and handles.
 */
#include "dbui/TWSplitterWnd.h"

CTWSplitterWnd::CTWSplitterWnd(QWidget* parent) : QSplitter(Qt::Horizontal, parent)
{
    setChildrenCollapsible(false);
}

void CTWSplitterWnd::SetColumnMinimum(int column, int width)
{
    if (QWidget* w = widget(column)) {
        w->setMinimumWidth(width);
        setCollapsible(column, false);
    }
}

void CTWSplitterWnd::GetNonPaneSize(int& width, int& height) const
{
    const int border = 2 * frameWidth();
    // There is one handle fewer than panes: two panes, 5-pixel handles and no frame give 5.
    width = (count() > 1 ? (count() - 1) * handleWidth() : 0) + border;
    height = border;
}
