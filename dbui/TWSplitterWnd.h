#pragma once
// CTWSplitterWnd: the splitter of a database window, one row of two panes. The list column keeps
// a minimum width and never collapses; GetNonPaneSize is the room the splitter spends besides its
// panes, so that the window can be fitted around the panes' natural sizes.
#include <QSplitter>

class CTWSplitterWnd : public QSplitter {
    Q_OBJECT
public:
    explicit CTWSplitterWnd(QWidget* parent = nullptr);
    // Column 0's minimum width; it cannot be dragged narrower.
    void SetColumnMinimum(int column, int width);
    void GetNonPaneSize(int& width, int& height) const;
    // Drags the bar right of the column to x, as the mouse does; the column keeps its minimum.
    void TrackColumnSize(int x, int column) { moveSplitter(x, column + 1); }
};
