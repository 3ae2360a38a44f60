#pragma once
// What the label document and its frames ask of the window that shows the document: its drawing
// context and the stack of contexts pushed over it, the conversions between view and device
// coordinates, its retained surface, the pointer's cursor and drags, scrolling, guides dragged out
// of the rulers, the rulers' settings, and the child window's page and zoom fields and placement.
// The label view (app/LabelsView.h) implements it; a document without a view has none (ViewOf
// gives null), and tests use small fakes. Nothing here names a window class: the model builds
// without the widgets.
#include "document/LabelPrefs.h"
#include "platform/Dc.h"
#include "platform/Rect.h"
#include "platform/Region.h"

#include <cstdint>
#include <functional>
#include <string>

class LabelOfFrames;

class LabelViewLink {
public:
    // The parts of a ruler's settings SetRulerSettings takes.
    static constexpr uint32 kRulerUnit = 4;
    static constexpr uint32 kRulerZoom = 8;

    virtual ~LabelViewLink() = default;

    // The document is being destroyed.
    virtual void DocumentGone() = 0;

    // The window's retained surface (platform/framework/FwSurface.h), in device pixels: whether a
    // context is the surface's own, its rectangle, a part drawn on it directly shown on the screen,
    // and the whole surface redrawn at the next paint.
    virtual bool IsSurfaceDc(const plat::Dc* dc) = 0;
    virtual plat::Rect SurfaceRect() = 0;
    virtual void ShowSurfaceChanged(const plat::Rect& device) = 0;
    virtual void RedrawSurface() = 0;

    // The pointer over the window takes tool cursor `index` of the cursor table
    // (support/SystemServices.h); nothing changes when the table has none there.
    virtual void ShowTableCursor(int32 index) = 0;
    // A drag: the window takes the mouse until the left button is released, the grab is lost, the
    // program is deactivated or Esc is pressed, and each position of the pointer meanwhile goes
    // to `sample` in the window's coordinates. Returns when the drag has ended.
    virtual void TrackDrag(const std::function<void(plat::Point windowPoint)>& sample) = 0;

    // The current context (the view's own unless one is pushed) and the stack of contexts.
    virtual plat::Dc& CurrentDc() = 0;
    virtual void PushDC(plat::Dc* dc, std::intptr_t callerValue) = 0;
    virtual void PopDC() = 0;
    // -1 while no context is pushed.
    virtual int16 DcDepth() const = 0;

    // Conversions on the current context.
    virtual void RegionToDevice(plat::HRgn region) = 0;
    virtual void RegionToLogical(plat::HRgn region) = 0;
    virtual void RectToDevice(plat::Rect* r) = 0;
    virtual void PointToLogical(plat::Point* p) = 0;
    virtual void GetLogicalClientRect(plat::Rect* rect) = 0;
    virtual void UpdateNow() = 0;

    // Scrolling.
    virtual void SetScrollSizes(int32 width, int32 height, bool checkBars) = 0;
    virtual void ScrollTo(int32 x, int32 y, bool checkBars) = 0;
    virtual bool ScrollIntoView(int32 x, int32 y) = 0;
    // The step of a line scroll in pixels.
    virtual void SetScrollLine(int32 pixels) = 0;
    // A new guide dragged from the start point (view coordinates); whether it was added.
    virtual bool DragGuide(plat::Point start, bool vertical) = 0;

    // The horizontal or vertical ruler's settings: false, leaving `settings` as it is, when the
    // view has no such ruler. SetRulerSettings takes the parts of `mask` (kRulerUnit, kRulerZoom).
    virtual bool GetRulerSettings(bool vertical, RulerSettings* settings) const = 0;
    virtual void SetRulerSettings(bool vertical, uint32 mask, const RulerSettings& settings) = 0;

    // The child window: its zoom field, page field and page buttons.
    virtual void SetZoomText(const std::string& text) = 0;
    virtual void SetPageIndicator(int32 page, int32 count) = 0;
    virtual void EnablePageButtons(bool back, bool forward) = 0;
    // The child window's rectangle in its parent and the scroll bars' positions; false, filling
    // nothing, without a child window.
    virtual bool GetWindowPlacement(plat::Rect* window, plat::Point* scroll) const = 0;
    // Puts the child window at the stored rectangle, kept inside its parent.
    virtual void PlaceWindow(const plat::Rect& stored) = 0;
};

// The label's view; null without a label or a view.
LabelViewLink* ViewOf(const LabelOfFrames* label);
