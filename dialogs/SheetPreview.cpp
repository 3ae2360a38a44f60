/*
 * Scales a sheet of paper into a pane, draws its printable area and label outlines, and can let a
 * click choose the first label. Layout turns the pane size into a scale in points per pixel, and
 * Cells places the labels with it. Painting and hit testing both take their rectangles from Cells,
 * so a click matches what is shown. Draw also stores the scale and the sheet rectangles, which
 * therefore describe the last painted state and not a page set since.
 */
#include "dialogs/SheetPreview.h"

#include "platform/framework/FwModal.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBandGrey(192, 192, 192);
const QColor kOutline(0, 255, 0);

// Keeps a pane two pixels inside its placeholder when the placeholder changes size.
class PlaceholderFit : public QObject {
public:
    // The pane is the parent, so the filter is deleted along with the pane it points to.
    PlaceholderFit(QWidget* pane, QWidget* placeholder) : QObject(pane), pane_(pane) { placeholder->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) pane_->setGeometry(static_cast<QWidget*>(watched)->rect().adjusted(2, 2, -2, -2));
        return false;
    }

private:
    QWidget* pane_;
};

} // namespace

void PlaceOverPlaceholder(QWidget* pane, QWidget* placeholder)
{
    if (!pane || !placeholder) return;
    // Changing the parent hides a widget, hence the show() at the end.
    pane->setParent(placeholder);
    FwSetControlId(pane, CPreviewWnd2::kChildId);
    pane->setGeometry(placeholder->rect().adjusted(2, 2, -2, -2));
    new PlaceholderFit(pane, placeholder);
    pane->show();
}

QWidget* NewPreviewPlaceholder(QWidget* parent, int id)
{
    auto* place = new QFrame(parent);
    place->setFrameShape(QFrame::StyledPanel);
    place->setMinimumSize(200, 240);
    FwSetControlId(place, id);
    return place;
}

CPreviewWnd2::CPreviewWnd2(QWidget* parent) : QWidget(parent)
{
    label_.Clear();
    // Draw fills the whole pane first, so Qt need not erase it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPreviewWnd2::SetPage(const plat::Rect& paper, const plat::Rect& printable)
{
    paper_ = paper;
    printable_ = printable;
    update();
}

// Shifts the relative rectangle by the paper's corner: with the paper at left 10, a printable left
// of 18 is stored as 28. GetPageMetrics subtracts the corner again.
void CPreviewWnd2::SetPageMetrics(int32 paperWidth, int32 paperHeight, const plat::Rect& printable)
{
    SetPage({paper_.left, paper_.top, paper_.left + paperWidth, paper_.top + paperHeight},
            {paper_.left + printable.left, paper_.top + printable.top, paper_.left + printable.right,
             paper_.top + printable.bottom});
}

void CPreviewWnd2::GetPageMetrics(int32* paperWidth, int32* paperHeight, plat::Rect* printable) const
{
    if (paperWidth) *paperWidth = paper_.Width();
    if (paperHeight) *paperHeight = paper_.Height();
    if (printable)
        *printable = {printable_.left - paper_.left, printable_.top - paper_.top, printable_.right - paper_.left,
                      printable_.bottom - paper_.top};
}

// Asks for no repaint; the new label shows at the next one, for example through RedrawSheet.
void CPreviewWnd2::SetLabel(const TLabel_2& label) { label_.Copy(label); }

void CPreviewWnd2::SetFirstLabelPicking(const TLabel_2& label, int32 column, int32 row)
{
    SetLabel(label);
    picking_ = true;
    firstColumn_ = column;
    firstRow_ = row;
    update();
}

void CPreviewWnd2::GetFirstLabel(int32* column, int32* row) const
{
    if (column) *column = firstColumn_;
    if (row) *row = firstRow_;
}

void CPreviewWnd2::RedrawSheet()
{
    // The rectangle is that of the last Draw. Before the first one, or after one that found no
    // room, it is invalid and the whole pane is repainted.
    if (sheet_.isValid()) repaint(sheet_.adjusted(1, 1, -1, -1));
    else repaint();
}

bool CPreviewWnd2::Layout(const QSize& size, double* scale, QRect* sheet, QRect* printable) const
{
    const int roomW = size.width() - 30;
    const int roomH = size.height() - 30;
    const double paperW = paper_.Width();
    const double paperH = paper_.Height();
    // A pane with no room, or no paper, shows only its background.
    if (roomW < 1 || roomH < 1 || paperW <= 0 || paperH <= 0) return false;
    // The larger ratio wins so that both sides fit. Paper of 210 x 297 in a 200 x 240 pane has 170
    // x 210 pixels of room: 297 / 210 = 1.41 beats 210 / 170 = 1.24, and the sheet becomes 148
    // pixels wide with its left edge at 25.
    const double s = std::max(paperH / roomH, paperW / roomW);
    const int w = int(paperW / s);
    const int h = int(paperH / s);
    const int left = (size.width() - w) / 2 - 1;
    const int top = (size.height() - h) / 2 - 1;
    *scale = s;
    *sheet = QRect(left, top, w, h);
    // The printable area is centred on the sheet, whatever its real offset: 210 - 197 = 13 points
    // gives 6.5 a side, or 4 pixels at scale 1.41.
    const int dx = int((paperW - printable_.Width()) / 2 / s);
    const int dy = int((paperH - printable_.Height()) / 2 / s);
    *printable = sheet->adjusted(dx, dy, -dx, -dy);
    return true;
}

std::vector<CPreviewWnd2::LabelCell> CPreviewWnd2::Cells(const QSize& size) const
{
    std::vector<LabelCell> cells;
    double scale = 1;
    QRect sheet, printable;
    if (!Layout(size, &scale, &sheet, &printable)) return cells;
    const TLabel_2& l = label_;
    if (l.across <= 0 || l.down <= 0 || l.width == 0 || l.height == 0) return cells;
    const double f = UnitPointsPerUnit(l.unit);
    // With a pitch of zero or less the breaks below never end the loops; the cap does.
    const int across = std::min<int32>(l.across, 1000);
    const int down = std::min<int32>(l.down, 1000);
    for (int r = 0; r < down; ++r) {
        const double yd = f * (l.height + l.verticalSpacing) * r / scale;
        // Written as a negated comparison so that a NaN also stops here, before the conversion to
        // int.
        if (!(yd <= sheet.height())) break;
        const int y = int(yd);
        for (int c = 0; c < across; ++c) {
            const double xd = f * (l.width + l.horizontalSpacing) * c / scale;
            if (!(xd <= sheet.width())) break;
            const int x = int(xd);
            const int left = sheet.left() + x + int(f * l.leftMargin / scale);
            const int top = sheet.top() + y + int(f * l.topMargin / scale);
            // The step and the margins are truncated separately, so all cells get the same pixel
            // size wherever they stand.
            const int right = sheet.left() + x + int(f * (l.leftMargin + l.width) / scale);
            const int bottom = sheet.top() + y + int(f * (l.topMargin + l.height) / scale);
            cells.push_back({QRect(left, top, right - left, bottom - top), c + 1, r + 1});
        }
    }
    return cells;
}

void CPreviewWnd2::Draw(QPainter& p, const QSize& size)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(QPoint(0, 0), size), palette().color(QPalette::Window));
    if (!Layout(size, &scale_, &sheet_, &screenPrintable_)) {
        // Empty rectangles keep the accessors and RedrawSheet from using a sheet that is no longer
        // shown.
        sheet_ = screenPrintable_ = QRect();
        return;
    }
    p.fillRect(sheet_, kBandGrey);
    p.fillRect(screenPrintable_, Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws on the far edge as well, so the rectangle is made one pixel smaller to
    // stay on the sheet.
    p.drawRect(sheet_.adjusted(0, 0, -1, -1));
    // The shadow: two pixels along the bottom from two pixels in, then up the right edge.
    p.fillRect(QRect(sheet_.left() + 2, sheet_.bottom() + 1, sheet_.width(), 2), Qt::black);
    p.fillRect(QRect(sheet_.right() + 1, sheet_.top() + 2, 2, sheet_.height()), Qt::black);

    p.save();
    // Labels may reach past the printable area, since Cells drops only those whose step lies
    // beyond the sheet; the clip cuts the rest off.
    p.setClipRect(screenPrintable_.adjusted(1, 1, -1, -1));
    const double f = UnitPointsPerUnit(label_.unit);
    const int radius = int(f * label_.cornerRadius / scale_);
    for (const LabelCell& cell : Cells(size)) {
        if (label_.cornerRadius > 0) {
            p.setPen(QPen(kOutline, 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(cell.rect.adjusted(0, 0, -1, -1), radius, radius);
        } else {
            p.setPen(QPen(kOutline, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell.rect.adjusted(0, 0, -1, -1));
        }
        // Labels count row by row: with first row 2 and column 3, all of row 1 and columns 1 and 2
        // of row 2 turn grey.
        const bool beforeFirst = cell.row < firstRow_ || (cell.row == firstRow_ && cell.column < firstColumn_);
        if (picking_ && beforeFirst) p.fillRect(cell.rect.adjusted(2, 2, -2, -2), kBandGrey);
    }
    p.restore();
}

void CPreviewWnd2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Draw(p, size());
}

void CPreviewWnd2::mousePressEvent(QMouseEvent* event)
{
    if (picking_) {
        const QPoint at = event->position().toPoint();
        // Any mouse button picks. A press between labels changes nothing, and every press is still
        // passed on to QWidget.
        for (const LabelCell& cell : Cells(size())) {
            if (cell.rect.contains(at)) {
                firstColumn_ = cell.column;
                firstRow_ = cell.row;
                repaint();
                break;
            }
        }
    }
    QWidget::mousePressEvent(event);
}
