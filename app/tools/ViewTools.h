#pragma once
// The tools that make no frames: the hand (drags the page, or a picture inside its frame), the
// view tool (a click switches a field-like frame between the current record's value and what
// the frame holds) and the zoom tool (a click zooms in a step, Ctrl-click or a right click out
// a step, a dragged rectangle fills the view).
#include "app/tools/UndefTool.h"

// Cursor table indexes of these tools.
inline constexpr int32 kCursorHandPicture = 1;
inline constexpr int32 kCursorZoomIn = 8;
inline constexpr int32 kCursorZoomOut = 9;
inline constexpr int32 kCursorViewData = 21;

// Tool 3.
class CHandTool : public CUndefTool {
public:
    using CUndefTool::CUndefTool;
    int16 GetToolNumber() const override { return kToolHand; }
    // Always handled: a picture (kinds 7 and 17) moves inside its frame ("Move Picture");
    // anywhere else the page follows the pointer.
    bool MouseDown(const ToolMouseEvent& mouse) override;
    int32 GetCursor(plat::Point viewPoint) override;
    // The frame under the last press stands in for the defaults.
    void GetGraphicAttributes(GraphicAttributes* out) override;
};

// Tool 11.
class CViewTool : public CUndefTool {
public:
    using CUndefTool::CUndefTool;
    int16 GetToolNumber() const override { return kToolView; }
    int32 Activate(CUndefTool* previous, int32 argument) override;
    void Deactivate() override;
    bool MouseDown(const ToolMouseEvent& mouse) override;
    int32 GetCursor(plat::Point viewPoint) override;
    // Text, counter, address, field, field-picture, memo-picture and memo-text frames.
    static bool ShowsData(int16 kind);
};

// Tool 10.
class CZoomTool : public CUndefTool {
public:
    static constexpr int32 kMinPercent = 10;
    static constexpr int32 kMaxPercent = 400;
    // A tracked rectangle narrower and lower than this is a click.
    static constexpr int32 kClickSize = 6;

    using CUndefTool::CUndefTool;
    int16 GetToolNumber() const override { return kToolZoom; }
    int32 Activate(CUndefTool* previous, int32 argument) override;
    int32 GetCursor(plat::Point viewPoint) override;
    void GetGraphicAttributes(GraphicAttributes* out) override;
    // Zooms for the tracked rectangle instead of making a frame (so a press reports not
    // handled and records no step).
    CFUndef* MakeFrame(const plat::Rect& tracked) override;
    // A right click zooms out a step about the point; no menu.
    bool ContextMenu(int32 screenX, int32 screenY) override;
    // 0 and 1 the point, 2 the step, 3 the percentage; all but the step zoom at once.
    void SetGeometryValue(int16 which, int32 value, int32 unused, bool redraw) override;

    // zoomPercent (held in 10..400) with the view centred on zoomPoint.
    void ApplyZoom();

    int32 step = 25;
    int32 zoomPercent = 100;
    plat::Point zoomPoint; // document units
    uint8 zoomOutClick = 0;
};
