#pragma once
// CLabelsView: the view of a label document, the window the sheet is drawn and edited in. It
// draws on its retained surface (its own device context, whose viewport origin is always the
// negated scroll positions), scrolls through the bars its child frame owns, keeps the rulers'
// mouse marks in step, drags new guides out of the rulers and moves the rulers' origin, and
// offers the conversions between view coordinates (pixels of the whole scrollable pasteboard)
// and device coordinates (pixels of the window).
//
// Scrolling moves the pixels already drawn and draws only the strip that comes into view.
//
// Printing, previews and off-screen renders make their own context the current one for a while
// with PushDC / PopDC: while one is pushed, the conversions work on it and the scroll offsets
// are 0. The stack holds kDcStackDepth contexts; a push beyond that is refused.
#include "app/ChildFrame.h"
#include "document/LabelViewLink.h"
#include "document/ToolRecords.h"
#include "platform/Dc.h"
#include "platform/Rect.h"
#include "platform/Region.h"
#include "platform/framework/FwRegisteredMessages.h"
#include "platform/framework/FwSurface.h"

#include <cstdint>
#include <optional>

class CLabelsDoc;
class CRuler;

// The system's scroll-bar codes.
enum ScrollBarCode : int {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
    kScrollEnd = 8,
};

// The label's view as the label view it is in the program; null without a label or a view.
CLabelsView* LabelsViewOf(const LabelOfFrames* label);

// The position a scroll code gives on a bar (maximum M, page P, position c) with a line step
// (already the smaller of the step and P): line and page steps stop at M - P + 1, Bottom at
// M - P, the thumb codes take the tracked position. None for codes that do not scroll.
std::optional<int32> ScrollPositionForCode(int code, const ScrollBarInfo& bar, int32 line, int32 trackPosition);

class CLabelsView : public FwSurfaceView, public FwMessageTarget, public LabelViewLink {
    Q_OBJECT
public:
    static constexpr int kDcStackDepth = 10;
    static constexpr uint32 kIdViewSizeFirst = 32848;
    static constexpr uint32 kIdViewSizeOther = 32854;
    static constexpr int32 kAutoScrollDistance = 5;
    // Mouse modes.
    static constexpr int kModeNone = 0;
    static constexpr int kModeOrigin = 1;
    static constexpr int kModePanning = 4;

    CLabelsView();
    ~CLabelsView() override;

    CLabelsDoc* GetDocument() const { return document_; }
    // The document is being destroyed.
    void DocumentGone() override { document_ = nullptr; }
    CChildFrame* ChildFrame() const;
    CRuler* HorizontalRuler() const;
    CRuler* VerticalRuler() const;

    void OnInitialUpdate() override;

    // The device context stack.
    void PushDC(plat::Dc* dc, std::intptr_t callerValue) override;
    void PopDC() override;
    plat::Dc& CurrentDc() override;
    std::intptr_t CallerValue() const { return callerValue_; }
    int16 DcDepth() const override { return depth_; }
    plat::Point ScrollOffsets() const { return {offsetX_, offsetY_}; }

    // Conversions on the current context.
    void RegionToDevice(plat::HRgn region) override;
    void RegionToLogical(plat::HRgn region) override;
    void PointToDevice(plat::Point* p);
    void RectToDevice(plat::Rect* r) override;
    void PointToLogical(plat::Point* p) override;
    void RectToLogical(plat::Rect* r);
    void GetLogicalClientRect(plat::Rect* rect) override;
    void UpdateNow() override;

    // Drags a new guide from the start point (view coordinates) until the button is released,
    // drawn as an inverted line across the view, and adds it where the mouse was released (a
    // vertical guide at its x, a horizontal one at its y). Whether the guide was added.
    bool DragGuide(plat::Point start, bool vertical) override;
    // The rulers' marks: x values on the horizontal ruler, y values on the vertical one (screen
    // coordinates; no second point: no second mark).
    void ShowRulerMarks(QPoint screen, const QPoint* second = nullptr);

    // Scrolling. A visible axis keeps its position within 0 .. maximum - page + 1, a hidden one
    // is at 0. With checkBars an axis counts as visible only when its bar is shown.
    void SetScrollSizes(int32 width, int32 height, bool checkBars) override;
    void ScrollTo(int32 x, int32 y, bool checkBars) override;
    bool ScrollBy(int32 dx, int32 dy);
    bool ScrollByOffset(int32 dx, int32 dy);
    bool ScrollIntoView(int32 x, int32 y) override;
    // A point (client coordinates) before or beyond the client area scrolls by 5 pixels towards
    // it on that axis (when scrollNow); whether it lies outside.
    bool AutoScroll(int32 x, int32 y, bool scrollNow);
    // The view's area changed: the bars' pages follow it and the positions stay in range.
    void OnViewAreaSize(int32 width, int32 height);
    // A scroll bar's code (line, page, thumb, top, bottom) on one axis.
    void OnScroll(bool horizontal, int code, int32 trackPosition);
    // The step of a line scroll in pixels (the document's scrolling speed once it has one).
    int32 scrollLine = 32;
    void SetScrollLine(int32 pixels) override { scrollLine = pixels; }

    // The view's retained surface, the pointer's cursor and drags, as the document asks for them
    // (document/LabelViewLink.h).
    bool IsSurfaceDc(const plat::Dc* dc) override { return dc == &Surface().Dc(); }
    plat::Rect SurfaceRect() override { return Surface().ClientRect(); }
    void ShowSurfaceChanged(const plat::Rect& device) override { ShowChanged(device); }
    void RedrawSurface() override { Redraw(); }
    void ShowTableCursor(int32 index) override;
    void TrackDrag(const std::function<void(plat::Point windowPoint)>& sample) override;

    // The rest of what the document asks of its view: the rulers' settings and the child
    // window's fields and placement; nothing without them.
    bool GetRulerSettings(bool vertical, RulerSettings* settings) const override;
    void SetRulerSettings(bool vertical, uint32 mask, const RulerSettings& settings) override;
    void SetZoomText(const std::string& text) override;
    void SetPageIndicator(int32 page, int32 count) override;
    void EnablePageButtons(bool back, bool forward) override;
    bool GetWindowPlacement(plat::Rect* window, plat::Point* scroll) const override;
    void PlaceWindow(const plat::Rect& stored) override;

    int MouseMode() const { return mode_; }
    bool HasCapture() const { return captured_; }
    // The click number of the press being handled: 1, 2 for a double click, 3 and 4 for further
    // clicks at the same point while the text tool is current; 0 outside press handling.
    int32 ClickCount() const { return clickCount_; }
    // The key record the views fill for each key they hand on (one for the process).
    static ToolKeyEvent& KeyEventRecord();
    // True between a right-button press in a label view and the next right-button release.
    static bool& RightPressed();

    std::intptr_t OnRegisteredMessage(uint32 message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void OnDraw(plat::Dc& dc) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab are keys of the view (a tab typed into a text box), never a move of the
    // focus to the next window.
    bool focusNextPrevChild(bool next) override;

private:
    struct DcEntry {
        plat::Dc* dc = nullptr; // null: the view's own
        std::intptr_t callerValue = 0;
        int32 offsetX = 0;
        int32 offsetY = 0;
    };
    plat::Dc& OwnDc();
    // The own context's offsets, also while another context is pushed.
    plat::Point OwnOffsets() const;
    // Moves the picture to the new offsets: the pixels kept move, the strip uncovered is drawn.
    void SetOffsets(int32 x, int32 y);
    void SetBarPositions();
    void Capture(bool on);
    void InvertCrosshair(plat::Point viewPoint);
    // A left press (doubleClick: the second press of a double click; followsLastPress: within
    // the double-click interval and distance of the press before) to the current tool.
    void LeftPress(QMouseEvent* event, bool doubleClick, bool followsLastPress);
    // Whether a press comes within the system's double-click interval and distance of the last.
    bool FollowsLastPress(const QMouseEvent* event) const;
    // Whether this press ends a double click (it follows a single press; a press after a double
    // click starts again).
    bool IsDoubleClick(const QMouseEvent* event);

    CLabelsDoc* document_ = nullptr;
    DcEntry stack_[kDcStackDepth];
    int16 depth_ = -1;
    plat::Dc* current_ = nullptr;
    std::intptr_t callerValue_ = 0;
    int32 offsetX_ = 0;
    int32 offsetY_ = 0;
    bool initialised_ = false;
    bool fitting_ = false;
    bool inAreaSize_ = false;
    bool captured_ = false;
    int mode_ = kModeNone;
    plat::Point mouse_{-1, -1};
    plat::Point panAnchor_{0, 0};
    uint8 clickCount_ = 0;
    uint8 lastClickCount_ = 0;
    // The last press, for telling double clicks.
    quint64 lastPressTime_ = 0;
    QPoint lastPressPos_;
    bool lastPressSingle_ = false;
};
