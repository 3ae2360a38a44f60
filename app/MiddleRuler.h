#pragma once
// CMiddleRuler: the corner box where the two rulers of a label window meet. A click in it starts
// moving the origin of both rulers (the view's crosshair follows the mouse and the release sets
// the origins, through the registered message "Label message set origin"); a Ctrl+click steps
// both rulers to the next unit; while Ctrl is held over it, it shows the unit's short name,
// otherwise a cross.
#include "platform/GdiObjects.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "platform/framework/FwSurface.h"

#include <QWidget>

class CLabelsDoc;
class CRuler;

class CMiddleRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int kModeCross = 1;
    static constexpr int kModeUnitName = 2;

    explicit CMiddleRuler(QWidget* parent = nullptr);
    ~CMiddleRuler() override;

    // Place and font (shared, owned by the caller); the rulers whose units it switches.
    bool Create(QWidget* parent, const plat::Rect& rect, uint32 id, plat::HFont font, CRuler* horizontal,
                CRuler* vertical);
    // The document the unit switch goes to (none until the view's first update).
    void SetDocument(CLabelsDoc* document) { document_ = document; }
    int Mode() const { return mode_; }
    const QImage& Picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Draw();
    void SetModeAndRepaint(int mode);

    plat::HFont font_;
    CRuler* horizontal_ = nullptr;
    CRuler* vertical_ = nullptr;
    CLabelsDoc* document_ = nullptr;
    int mode_ = kModeCross;
    FwSurface surface_;
    bool dirty_ = true;
};
