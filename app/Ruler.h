#pragma once
// CRuler: one of the two rulers of a label window, along the top (kind 1) or the left (kind 2)
// of the view. It holds its settings (where zero lies, in pixels at 100 % in the view's
// coordinates; the unit; the zoom in percent), the view's scroll position along its axis and
// the offset between the view's and its own client origin, and draws its scale so that its
// drawing coordinates are the view's along its axis.
//
// It shows up to two marks, thin inverted lines across it (the mouse position, and during drags
// a second position). The ruler keeps its picture on a retained surface: a mark is inverted on
// it, so drawing it again restores the pixels, and moving a mark repaints only the two lines.
// A repaint of the ruler draws the scale afresh and puts the first mark back.
//
// A press in it asks the view (the registered message "Label message set guide") to drag a new
// guide: a horizontal one from the horizontal ruler, a vertical one from the vertical ruler.
#include "document/LabelPrefs.h"
#include "platform/GdiObjects.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "platform/framework/FwSurface.h"

#include <QWidget>

class CRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 2;
    // SetSettings masks.
    static constexpr uint32 kMaskOrigin = 2;
    static constexpr uint32 kMaskUnit = 4;
    static constexpr uint32 kMaskZoom = 8;

    explicit CRuler(QWidget* parent = nullptr);
    ~CRuler() override;

    // Kind, settings, font (shared, owned by the caller) and place; the ruler is shown.
    bool Create(int kind, QWidget* parent, const plat::Rect& rect, uint32 id, const RulerSettings& settings,
                plat::HFont font = {});
    void GetSettings(RulerSettings* settings) const { *settings = settings_; }
    // Applies, in this order: mask 8 the zoom; mask 2 the origin, from the screen point whose
    // x and y are both the given origin (taken along the ruler's axis into view coordinates at
    // 100 %; kept while the zoom is 0 or below); mask 4 the unit. With repaintNow the ruler
    // repaints at once.
    void SetSettings(uint32 mask, const RulerSettings& settings, bool repaintNow);
    // The view's client origin in screen coordinates.
    void AlignToView(QPoint viewOrigin);
    void SetScrollOffset(int32 position);
    // Erases the marks shown and shows marks at these screen coordinates along the ruler's axis
    // (-1: no mark).
    void ShowMarks(int32 first, int32 second);

    int Kind() const { return kind_; }
    int32 ScrollPosition() const { return kind_ == kVertical ? scrollY_ : scrollX_; }
    int32 AlignmentOffset() const { return alignOffset_; }
    // A mark in client coordinates along the axis; -1 when not shown.
    int32 Mark(int index) const { return marks_[index & 1]; }
    // The client rectangle in drawing coordinates as last painted.
    const plat::Rect& PaintedRect() const { return painted_; }
    // The picture as it stands (the scale, the marks).
    const QImage& Picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Brings the picture up to date: the background, the scale and the first mark.
    void Update();
    void DrawRuler(plat::Dc& dc);
    void DrawMark(int32 position);
    int32 ScreenToAxis(int32 screen) const;

    int kind_ = 0;
    RulerSettings settings_;
    int32 scrollX_ = 0;
    int32 scrollY_ = 0;
    int32 alignOffset_ = 0;
    plat::Rect painted_;
    int32 marks_[2] = {-1, -1};
    plat::HFont font_;
    FwSurface surface_;
    bool dirty_ = true;
};

// The view of the frame holding `w` (its active view), or null.
class FwView;
FwView* ActiveViewOf(const QWidget* w);
// The registered messages from the rulers to the view: "Label message set guide" (a pointer to
// the press point in the view's client coordinates, the ruler's kind) and "Label message set
// origin" (a pointer to (0, 0), 0). Registered on first use.
uint32 LabelSetGuideMessage();
uint32 LabelSetOriginMessage();
// Fills a ruler's or the corner box's background with the button face.
void FillRulerBackground(plat::Dc& dc, const plat::Rect& rect);
