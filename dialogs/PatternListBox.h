#pragma once
// CPatternListBox, the pattern and style lists of the fill, frame and line dialogs: a list of
// fixed-height rows, each a picture instead of a text.
//   mode 1 (fill patterns)  row i is a framed swatch of fill pattern i under a 10-unit solid line
//   mode 2 (line styles)    row i is a 10-unit line of style i + 1 in the solid fill
// The row index is the value: a pattern number, or a style minus one.
//
// Rows are painted through a plat::Dc into an image of the row's size (RowImage) that the
// delegate copies out, so a swatch shows the same pixels the frames print with; the focus frame
// is drawn by the widget style over it. The list takes the keyboard as any list does: arrow keys
// move the selection and report it like a click.
#include "platform/Types.h"
#include "platform/framework/FwMenu.h"

#include <QListWidget>

class CPatternListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr uint8 kModePatterns = 1;
    static constexpr uint8 kModeStyles = 2;

    explicit CPatternListBox(QWidget* parent = nullptr);

    // Keeps the four values, gives every row the item height and adds `count` rows with the text
    // "---" (a negative count adds none). The width is kept and not used in drawing.
    void Init(uint8 mode, int32 count, int32 itemHeight, int32 width);
    uint8 Mode() const { return mode_; }
    int32 ItemCount() const { return count_; }
    int32 ItemHeight() const { return itemHeight_; }
    int32 ItemWidth() const { return width_; }

    // Selects row `index`, or nothing when the index is outside the list; reports no change.
    void SelectQuietly(int32 index);

signals:
    // The user selected a row (a click or an arrow key). Only a selection counts: the list
    // taking the focus moves its current row without selecting, and reports nothing.
    void SelChange(int row);

public:

    // Draws row info.itemId in info.rect (ODS_SELECTED: the highlight colours, otherwise the
    // window colours). Saves and restores the context's brush and pen.
    void DrawItem(const FwDrawItemInfo& info) const;
    // The row drawn on an image of `size` (what the delegate shows).
    QImage RowImage(int32 row, const QSize& size, bool selected) const;

private:
    uint8 mode_ = kModePatterns;
    int32 count_ = 0;
    int32 itemHeight_ = 20;
    int32 width_ = 0;
};
