#pragma once
// CTabPreview: the Tabs dialog's tab ruler. It shows the right margin, the first-line and
// left-margin markers and the tab stops of the dialog's record over a scale in the document's
// horizontal ruler unit, and lets the user drag them; a click on empty ruler sets a new tab.
//
// The ruler draws on a retained surface (FwSurface): markers are blitted with exclusive-or
// (SRCINVERT for the selected one, NOT-XOR for the others), so drawing one twice restores the
// pixels, and moving, selecting or unselecting a marker is drawing it, changing it and drawing it
// again. Its coordinates are logical ones whose origin is the scroll offset (0 or negative).
//
// It owns the six marker bitmaps and the memory context that blits them. The record, the
// current stop and the selected-marker mirror belong to the dialog (SetData); the rules are
// those of TabRulerRules.h. A press on a marker grabs it (Qt's implicit mouse grab) until the
// release; while the dragged marker lies outside the visible part a 25 ms thread timer scrolls
// toward it. The ruler takes no keys.
#include "dialogs/TabRulerRules.h"
#include "platform/GdiObjects.h"
#include "platform/framework/FwSurface.h"

#include <QWidget>

#include <memory>

class CLabelsDoc;

class CTabPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChildId = 4096;
    // The marker bitmaps.
    static constexpr uint32 kBitmapRightMargin = 26043;
    static constexpr uint32 kBitmapFirstLine = 26044;
    static constexpr uint32 kBitmapLeftMargin = 26045;
    static constexpr uint32 kBitmapLeftTab = 26046;
    static constexpr uint32 kBitmapCenterTab = 26047;
    static constexpr uint32 kBitmapRightTab = 26048;
    static constexpr uint32 kAutoScrollMs = 25;

    // ApplyFromDialog kinds.
    static constexpr int32 kApplyPosition = 0;
    static constexpr int32 kApplyAlignment = 1;
    static constexpr int32 kApplyDelete = 2;

    explicit CTabPreview(QWidget* parent = nullptr);
    ~CTabPreview() override;
    CTabPreview(const CTabPreview&) = delete;
    CTabPreview& operator=(const CTabPreview&) = delete;

    // None is owned; all must outlive the ruler. The unit is the document's horizontal ruler
    // unit (points without a document). Loads the marker bitmaps.
    void SetData(CLabelsDoc* document, TabRulerRecord* record, TabStop* current, int16* selectedMirror);

    // One scroll step toward the start or the end, then the ruler is redrawn.
    void Scroll(bool towardStart);
    // The dialog changed the current stop: kApplyPosition (clamped for the selected marker and
    // applied), kApplyAlignment (applied to a tab; a margin is unselected), kApplyDelete
    // (applied). Nothing while a marker is being dragged.
    void ApplyFromDialog(int32 kind);
    // Sets a tab at the current stop's position and alignment (TabRulerRules' AddTabStop).
    void AddTab();
    // Selects a marker (kMarkerNone unselects), drawing the change.
    void SelectMarker(int16 marker);
    // Forgets the selection without drawing (the whole ruler is about to be redrawn).
    void DropSelection();
    // Draws the whole ruler again at the next paint.
    void Redraw();

    int16 SelectedMarker() const { return selected_; }
    int32 ScrollOffset() const { return offset_; }
    bool IsDragging() const { return dragging_; }
    int16 Unit() const { return unit_; }
    // The marker line's height in the ruler (a quarter of its height down).
    int32 MarkerLine() const;
    const TabMarkerSizes& Sizes() const { return sizes_; }
    // The ruler's picture as it stands (drawn first when due).
    const QImage& Image();

signals:
    // The current stop changed under the mouse: the dialog shows it.
    void ChangedData();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void EnsureDrawn();
    void DrawWhole(plat::Dc& dc);
    // Blits one marker onto the surface (exclusive-or: twice restores it).
    void DrawMarker(int32 marker);
    plat::HBitmap MarkerBitmap(int32 marker) const;
    void ApplyCurrent();
    // A drag step to the pointer's widget position; with release the drag ends there.
    void DragTo(QPoint widgetPos, bool release);
    void EndDrag();
    void StartAutoScroll();
    void StopAutoScroll();
    void AutoScrollTick();
    void SetSelected(int16 marker);
    void FreeBitmaps();

    FwSurface surface_;
    bool dirty_ = true;
    TabRulerRecord* record_ = nullptr;
    TabStop* current_ = nullptr;
    int16* mirror_ = nullptr;
    int16 unit_ = 0;
    int16 selected_ = kMarkerNone;
    int32 offset_ = 0;
    int32 grab_ = 0;
    bool dragging_ = false;
    QPoint lastPointer_;
    uint32 autoScrollTimer_ = 0;
    plat::HBitmap bitmaps_[6];
    TabMarkerSizes sizes_;
    plat::HFont font_;
    std::unique_ptr<plat::Dc> memory_;
};
