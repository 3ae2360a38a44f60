#pragma once
// The drags of the selection and rotate tools: moving the selection (an outline, or the frames
// themselves after the button is held still for a second), turning it, scrolling the page by
// hand, and resizing one frame by a handle (box-shaped frames, pictures, line ends). The
// resize tasks are made by the frames (CFUndef::NewResizeTask) and owned by the tool.
#include "app/tools/NewLineTask.h"
#include "support/FrameGeometry.h"

class CFrameTool;
class CRotateTool;

class CFrameToolMoveTask : public CUndefTask {
public:
    CFrameToolMoveTask(CUndefTool* tool, int16 kind, bool onlyWhenMoved);
    void Begin(plat::Point& anchor) override;
    void Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                   bool constrain) override;
    void Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor) override;
    void SnapPoint(int16 phase, plat::Point& current, plat::Point& previous, plat::Point& anchor,
                   int16 flags, bool afterFeedback) override;
    void TrackRulers(QPoint screen, int32 unused) override;

    // The view-unit offset current - anchor in document units.
    plat::Point DocOffset(plat::Point current, plat::Point anchor) const;

    uint8 liveMove = 0;

private:
    CFrameTool* Selection() const;
    // Frames back at their state from the press.
    void StartOver();
    bool begun_ = false;
    // The selection's bounds at the press (view units).
    plat::Rect startBounds_;
};

// Scrolls the view so that the page follows the pointer; draws nothing and changes no frame.
class CPageDragTask : public CUndefTask {
public:
    CPageDragTask(CUndefTool* tool, int16 kind, bool onlyWhenMoved);
    void Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                   bool constrain) override;
    void Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor) override;
    void SnapPoint(int16, plat::Point&, plat::Point&, plat::Point&, int16, bool) override {}
};

// Resizes resultFrame by `handle` (1 to 8); Shift keeps the shape.
class CResizeRectTask : public CUndefTask {
public:
    CResizeRectTask(CUndefTool* tool, int16 kind, bool onlyWhenMoved);
    void Begin(plat::Point& anchor) override;
    void Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                   bool constrain) override;
    void Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor) override;
    void SnapPoint(int16 phase, plat::Point& current, plat::Point& previous, plat::Point& anchor,
                   int16 flags, bool afterFeedback) override;

    // The checker outline of the frame's shape for the quad (document units), NOT-XOR.
    void DrawQuadFeedback(const FrameQuad& q);
    // quad = startQuad resized so that the handle follows the view point.
    void ResizeToPoint(plat::Point viewPoint);

    FrameQuad quad;
    FrameQuad startQuad;
};

// Resizes a picture frame by a handle. A plain resize crops or uncovers the picture, which
// stays where it was on the page; with Alt held the picture scales along with the frame.
class CResizePictTask : public CResizeRectTask {
public:
    CResizePictTask(CUndefTool* tool, int16 kind, bool onlyWhenMoved);
    void Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                   bool constrain) override;
    void Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor) override;

    // Growth of the unrotated width and height made while Alt was held (document units).
    int32 widthChange = 0;
    int32 heightChange = 0;
    FrameQuad previousQuad;
};

// Moves one end of a line frame (handle 1 or 2); the other end stays.
class CResizeLineTask : public CNewLineTask {
public:
    using CNewLineTask::CNewLineTask;
    void Begin(plat::Point& anchor) override;
    void Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                   bool constrain) override;
    void Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor) override;

    // The end that stays, in view units.
    plat::Point fixedEnd;
};

// Turns the rotate tool's selection about the press point by the direction of the pointer.
class CFrameToolRotateTask : public CNewLineTask {
public:
    using CNewLineTask::CNewLineTask;
    void Begin(plat::Point& anchor) override;
    void Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                   bool constrain) override;
    void Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor) override;

    uint8 liveRotate = 0;
    // The angle last applied (degrees).
    double angle = 0.0;

private:
    CRotateTool* Rotator() const;
    void DrawCentre(plat::Point centre);
};
