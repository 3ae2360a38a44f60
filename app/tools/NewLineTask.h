#pragma once
// CNewLineTask: drags a straight line from the press point. Shift makes it horizontal,
// vertical or a 45-degree diagonal; the result holds the two ends unordered (the anchor as
// left-top, the end as right-bottom).
#include "app/tools/UndefTask.h"

class CNewLineTask : public CUndefTask {
public:
    using CUndefTask::CUndefTask;

    void Begin(plat::Point& anchor) override;
    void Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                   bool constrain) override;
    void Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor) override;
    void DrawFeedback(plat::Point from, plat::Point to) override;
    // With Shift held the end moves onto the horizontal, the vertical or the diagonal through
    // the start, whichever is nearest, and stays within the bounds.
    virtual void ConstrainLine(plat::Point start, plat::Point& end);

    // The 1-pixel NOT-XOR line itself.
    void DrawLine(plat::Point from, plat::Point end);

    // The end of the line as last drawn (after the Shift constraint).
    plat::Point lineEnd;
};
