#pragma once
// CUndefTask: one drag in the label view, from a press until the left button is released. The
// tool that got the press makes the task, runs Track from the press point, reads the result
// (the rectangle from the anchor to the final point, the moved and scrolled flags, the frame it
// worked on) and deletes it; a task is never reused.
//
// Track owns the mouse through an FwTrackSession: each pass takes the latest pointer, keeps the
// point on the pasteboard, snaps it to the guides ("Snap to Guide"), scrolls the view while the
// pointer is outside it, applies Shift and draws the feedback with the NOT-XOR pen, so that
// drawing the same outline again erases it. Only the outline is drawn while the button is held;
// the tool redraws the page once afterwards. The loop waits a few milliseconds for input rather
// than spinning, so auto-scrolling goes on while the pointer stands still outside the view.
//
// The base feedback is the outline of the frame being drawn (rectangle, rounded rectangle,
// oval or a quarter of an oval); subclasses replace feedback and result.
#include "platform/Rect.h"
#include "platform/Types.h"

#include <QPoint>
#include <Qt>

class CFUndef;
class CLabelsDoc;
class CLabelsView;
class CUndefTool;
struct FwTrackSample;
namespace plat {
class Dc;
}

// Task kinds (also the undo kind the tool records after the drag).
enum : int16 {
    kTaskDraw = 1,
    kTaskResize = 2,
    kTaskMove = 3,
    kTaskTextSelect = 4,
    kTaskRotate = 5,
    kTaskPageDrag = 6,
};

// Bits of resultFlags.
inline constexpr uint8 kTaskMoved = 1;
inline constexpr uint8 kTaskScrolled = 2;

class CUndefTask {
public:
    CUndefTask(CUndefTool* tool, int16 kind, bool onlyWhenMoved);
    virtual ~CUndefTask() = default;
    CUndefTask(const CUndefTask&) = delete;
    CUndefTask& operator=(const CUndefTask&) = delete;

    // ---- the slots, in their order
    virtual void Begin(plat::Point& anchor);
    // With constrain set and Shift held the rectangle anchor-current becomes a square of the
    // larger distance; then the feedback is drawn.
    virtual void Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                           bool constrain);
    // Erases the last feedback and sets the result.
    virtual void Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor);
    virtual void SnapPoint(int16 phase, plat::Point& current, plat::Point& previous, plat::Point& anchor,
                           int16 flags, bool afterFeedback);
    // Phase 0 clamps the anchor, phases 1 and 2 the current point, into the bounds.
    virtual void LimitPoint(int16 phase, plat::Point& current, plat::Point& previous, plat::Point& anchor,
                            int16 flags);
    virtual void GetBounds(plat::Rect* rect) const;
    virtual void ClampToBounds(plat::Point& point, const plat::Rect& rect) const;
    virtual void DrawFeedback(plat::Point from, plat::Point to);
    virtual void TrackRulers(QPoint screen, int32 unused);

    // Runs the loop from the press point (view coordinates) until the button is released;
    // the result rectangle.
    plat::Rect Track(plat::Point press);
    // Track in its three parts: the anchor and Begin; one pass of the loop for a pointer
    // sample (what Track does each time input arrives); the end with the last modifiers, which
    // erases the feedback and gives the result.
    void StartTrack(plat::Point press);
    void TrackPass(const FwTrackSample& sample);
    plat::Rect EndTrack(Qt::KeyboardModifiers modifiers);

    // Shift constraint of the base: the square of the larger distance, signs kept (a zero
    // difference counts as positive).
    static plat::Point SquarePoint(plat::Point anchor, plat::Point current);

    CLabelsView* view = nullptr;
    CLabelsDoc* document = nullptr;
    CUndefTool* tool = nullptr;
    CFUndef* resultFrame = nullptr;
    int16 kind = 0;
    int16 handle = 0;
    uint8 moved = 0;
    uint8 onlyWhenMoved = 0;
    uint8 autoScroll = 1;
    uint8 rawMoveTest = 0;
    uint8 shift = 0;
    uint8 alt = 0;
    uint8 ctrl = 0;
    uint8 tracked = 0;
    plat::Rect bounds;
    // The pointer in client (device) coordinates in this pass and the last one.
    plat::Point cursorPoint;
    plat::Point lastCursorPoint;
    plat::Point startPoint;
    uint8 showRulerMarks = 1;
    int16 feedbackShape = 1;
    plat::Rect result;
    uint8 resultFlags = 0;

protected:
    plat::Dc& Dc() const;
    // Shows the part of the surface a feedback from-to covered.
    void ShowFeedbackArea(plat::Point from, plat::Point to);
    void ReadModifiers(Qt::KeyboardModifiers modifiers);

    // The loop's points between passes.
    plat::Point current_;
    plat::Point previous_;
    plat::Point anchor_;
};
