#pragma once
// CRuler: one of the two rulers of a label window, along the top (kind 1) or the left (kind 2)
// of the view. It holds its settings (where zero lies, in pixels at 100 % in the view's
// coordinates; the unit; the zoom in percent), the view's scroll position along its axis and
// the offset between the view's and its own client origin. The scale itself is drawn by the
// ruler drawing that comes with the label window.
#include "document/LabelPrefs.h"
#include "platform/Rect.h"
#include "platform/Types.h"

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

    // Kind, settings and place; the ruler is shown.
    bool Create(int kind, QWidget* parent, const plat::Rect& rect, uint32 id, const RulerSettings& settings);
    void GetSettings(RulerSettings* settings) const { *settings = settings_; }
    // Applies, in this order: mask 8 the zoom; mask 2 the origin, from the screen point whose
    // x and y are both the given origin (taken along the ruler's axis into view coordinates at
    // 100 %); mask 4 the unit. With repaintNow the ruler repaints at once.
    void SetSettings(uint32 mask, const RulerSettings& settings, bool repaintNow);
    // The view's client origin in screen coordinates.
    void AlignToView(QPoint viewOrigin);
    void SetScrollOffset(int32 position);

    int Kind() const { return kind_; }
    int32 ScrollPosition() const { return kind_ == kVertical ? scrollY_ : scrollX_; }
    int32 AlignmentOffset() const { return alignOffset_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int kind_ = 0;
    RulerSettings settings_;
    int32 scrollX_ = 0;
    int32 scrollY_ = 0;
    int32 alignOffset_ = 0;
};
