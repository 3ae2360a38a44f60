#pragma once
// The field-order list boxes. Both draw their rows themselves and work directly on their
// owner's arrays, which the owner reads back when its dialog ends.
//
// COnePaneListBox: one column of field names over an array of signed field ids (a negative id
// is a field switched off, drawn red). Pressing on a row and dragging makes the entry travel
// with the mouse (the rows it passes move up or down one place each); a double-click negates
// the entry.
//
// CTwoPaneListBox: the import file's columns on the left and the database fields on the
// right, with a divider between them whose mark shows which rows are imported (left value
// nonzero). A double-click on a left row switches its mark; dragging in the right pane
// reorders the database fields while the left column stays.
#include "platform/Types.h"

#include <QListWidget>
#include <QRect>

#include <vector>

// One row of the import lists: a text and a value.
struct TOrder {
    char text[32] = {}; // Windows-1252, zero-terminated
    int32 value = 0;
};
static_assert(sizeof(TOrder) == 36);

class COnePaneListBox : public QListWidget {
public:
    explicit COnePaneListBox(QWidget* parent = nullptr);

    // Rows for `count` entries of the owner's array (which must hold at least that many);
    // `names` is kept for the owner. Returns 1.
    int32 Init(int32 count, const void* names, int32* entries);
    int32 Count() const { return count_; }
    const void* Names() const { return names_; }
    int32 EntryAt(int32 row) const { return IsRow(row) ? entries_[row] : 0; }
    bool Dragging() const { return dragging_; }
    // The text of a row: the entry's field name.
    QString RowText(int32 row) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class OnePaneDelegate;
    bool IsRow(int32 row) const { return entries_ && row >= 0 && row < count_; }

    int32 source_ = -1;
    int32 target_ = -1;
    bool dragging_ = false;
    int32 count_ = 0;
    const void* names_ = nullptr;
    int32* entries_ = nullptr;
};

class CTwoPaneListBox : public QListWidget {
public:
    explicit CTwoPaneListBox(QWidget* parent = nullptr);

    // Rows for `count` entries (at most the size of each array); used again whenever the
    // owner rebuilds its rows.
    void SetItems(std::vector<TOrder>* left, std::vector<TOrder>* right, int32 count);
    // SetItems, then the geometry of the panes and the divider. Returns 1.
    int32 Init(std::vector<TOrder>* left, std::vector<TOrder>* right, int32 count);

    int32 ActivePane() const { return activePane_; }
    QRect LeftPane() const { return leftPane_; }
    QRect RightPane() const { return rightPane_; }
    QRect Divider() const { return divider_; }
    QRect MarkRect() const { return mark_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TwoPaneDelegate;
    bool IsRow(int32 row) const;
    void Layout();

    QRect leftPane_, rightPane_, divider_, mark_;
    int32 dividerWidth_ = 18;
    int32 leftPressed_ = -1, rightPressed_ = -1;
    int32 leftCurrent_ = -1, rightCurrent_ = -1;
    bool leftDragging_ = false, rightDragging_ = false;
    int32 activePane_ = 0;
    std::vector<TOrder>* left_ = nullptr;
    std::vector<TOrder>* right_ = nullptr;
    int32 count_ = 0;
};
