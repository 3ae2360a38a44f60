#pragma once
// CLabelsView: the view of a label document, the window the sheet is drawn and edited in. It
// draws on its retained surface (its own device context, whose viewport origin is always the
// negated scroll positions), scrolls through the bars its child frame owns, and offers the
// conversions between view coordinates (pixels of the whole scrollable pasteboard) and device
// coordinates (pixels of the window).
//
// Printing, previews and off-screen renders make their own context the current one for a while
// with PushDC / PopDC: while one is pushed, the conversions work on it and the scroll offsets
// are 0. The stack holds kDcStackDepth contexts; a push beyond that is refused.
#include "platform/Dc.h"
#include "platform/Rect.h"
#include "platform/Region.h"
#include "platform/framework/FwSurface.h"

#include <cstdint>

class CChildFrame;
class CLabelsDoc;
class CRuler;

class CLabelsView : public FwSurfaceView {
    Q_OBJECT
public:
    static constexpr int kDcStackDepth = 10;
    static constexpr uint32 kIdViewSizeFirst = 32848;

    CLabelsView();
    ~CLabelsView() override;

    CLabelsDoc* GetDocument() const { return document_; }
    // The document is being destroyed.
    void DocumentGone() { document_ = nullptr; }
    CChildFrame* ChildFrame() const;
    CRuler* HorizontalRuler() const;
    CRuler* VerticalRuler() const;

    void OnInitialUpdate() override;

    // The device context stack.
    void PushDC(plat::Dc* dc, std::intptr_t callerValue);
    void PopDC();
    plat::Dc& CurrentDc();
    std::intptr_t CallerValue() const { return callerValue_; }
    int16 DcDepth() const { return depth_; }
    plat::Point ScrollOffsets() const { return {offsetX_, offsetY_}; }

    // Conversions on the current context.
    void RegionToDevice(plat::HRgn region);
    void RegionToLogical(plat::HRgn region);
    void PointToDevice(plat::Point* p);
    void RectToDevice(plat::Rect* r);
    void PointToLogical(plat::Point* p);
    void RectToLogical(plat::Rect* r);
    void GetLogicalClientRect(plat::Rect* rect);
    void UpdateNow();

    // Drags a new guide from the start point (view coordinates) until the button is released,
    // drawn as an inverted line across the view, and adds it where the mouse was released (a
    // vertical guide at its x, a horizontal one at its y). Whether the guide was added.
    bool DragGuide(plat::Point start, bool vertical);

    // Scrolling. A visible axis keeps its position within 0 .. maximum - page + 1, a hidden one
    // is at 0. With checkBars an axis counts as visible only when its bar is shown.
    void SetScrollSizes(int32 width, int32 height, bool checkBars);
    void ScrollTo(int32 x, int32 y, bool checkBars);
    bool ScrollBy(int32 dx, int32 dy);
    bool ScrollByOffset(int32 dx, int32 dy);
    bool ScrollIntoView(int32 x, int32 y);
    // The view's area changed: the bars' pages follow it and the positions stay in range.
    void OnViewAreaSize(int32 width, int32 height);
    // A scroll bar's code (line, page, thumb, top, bottom) on one axis.
    void OnScroll(bool horizontal, int code, int32 trackPosition);
    // The step of a line scroll in pixels.
    int32 scrollLine = 32;

protected:
    void OnDraw(plat::Dc& dc) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct DcEntry {
        plat::Dc* dc = nullptr; // null: the view's own
        std::intptr_t callerValue = 0;
        int32 offsetX = 0;
        int32 offsetY = 0;
    };
    plat::Dc& OwnDc();
    // Moves to the new offsets and redraws.
    void SetOffsets(int32 x, int32 y);
    void SetBarPositions();

    CLabelsDoc* document_ = nullptr;
    DcEntry stack_[kDcStackDepth];
    int16 depth_ = -1;
    plat::Dc* current_ = nullptr;
    std::intptr_t callerValue_ = 0;
    int32 offsetX_ = 0;
    int32 offsetY_ = 0;
    bool initialised_ = false;
};
