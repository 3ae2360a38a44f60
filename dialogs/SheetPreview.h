#pragma once
// CPreviewWnd2, the sheet preview of the label-type dialogs: a sheet of paper with its
// unprintable band and the labels of one label type, scaled to fit the pane with 15 pixels
// around it. With first-label picking on (the "First Label" dialog), a click in a label makes it
// the first label to print on, and the labels before it are shown grey.
#include "document/LabelStock.h"
#include "platform/Rect.h"

#include <QWidget>

#include <vector>

class CPreviewWnd2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChildId = 4096;

    explicit CPreviewWnd2(QWidget* parent = nullptr);

    // Paper and printable rectangles in points.
    void SetPage(const plat::Rect& paper, const plat::Rect& printable);
    plat::Rect Paper() const { return paper_; }
    plat::Rect Printable() const { return printable_; }
    // The same as a paper size and a printable rectangle relative to the paper's top-left
    // corner, which stays where it is.
    void SetPageMetrics(int32 paperWidth, int32 paperHeight, const plat::Rect& printable);
    void GetPageMetrics(int32* paperWidth, int32* paperHeight, plat::Rect* printable) const;

    void SetLabel(const TLabel_2& label);
    const TLabel_2& Label() const { return label_; }
    // Shows the label type and turns picking on with this first label (1-based).
    void SetFirstLabelPicking(const TLabel_2& label, int32 column, int32 row);
    void GetFirstLabel(int32* column, int32* row) const;
    // Redraws the sheet, less one pixel on each side, at once.
    void RedrawSheet();

    // Draws the pane of this size (what the paint event shows).
    void Draw(QPainter& painter, const QSize& size);
    // The labels' rectangles in pane pixels for a pane of this size, row by row, with their
    // 1-based column and row; empty when nothing is drawn.
    struct LabelCell {
        QRect rect;
        int32 column, row;
    };
    std::vector<LabelCell> Cells(const QSize& size) const;
    QRect SheetRect() const { return sheet_; }
    QRect PrintableRect() const { return screenPrintable_; }
    double Scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Works out the scale and the sheet for a pane size; false when nothing but the background
    // can be drawn.
    bool Layout(const QSize& size, double* scale, QRect* sheet, QRect* printable) const;

    plat::Rect paper_{0, 0, 210, 297};
    plat::Rect printable_{0, 0, 197, 285};
    QRect sheet_;
    QRect screenPrintable_;
    double scale_ = 1.0;
    TLabel_2 label_;
    bool picking_ = false;
    int32 firstColumn_ = 0;
    int32 firstRow_ = 0;
};

// Places a child pane over a static placeholder, two pixels inside it on every side, with the
// preview's id, and shows it.
void PlaceOverPlaceholder(QWidget* pane, QWidget* placeholder);
// The framed placeholder a dialog keeps for its sheet preview (at least 200 x 240), with its id.
QWidget* NewPreviewPlaceholder(QWidget* parent, int id);
