#pragma once
// CFArc: a quarter of the oval inscribed in the frame's box (kind 6). It is always drawn as the
// quarter whose centre is the box's top-right corner, running from the top-left to the
// bottom-right corner, turned by the frame's angle about its origin; the angle is the quadrant
// (kept in the geometry's length field) times 90, so the arc runs from the corner where the
// user's drag began to the corner where it ended. An arc has no fill and no highlight outline;
// its line and fill colours, shades and patterns are kept equal.
#include "document/FRect.h"
#include "document/LineFillFrame.h"

class CFArc : public KeepLineAndFillEqual<CFRect> {
public:
    int16 GetKind() const override { return kFrameKindArc; }
    // The rectangle as a drag from (left, top) to (right, bottom).
    void SetBounds(plat::Rect r) override;
    bool AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity) override;
    // Whether the point lies in CreateArcRegion's region.
    bool HitTest(plat::Point p) override;
    // The arc in the document line width in view units (at least 1 when not 0), with the
    // frame's background colour as the context's background; the width argument is not used.
    void FrameBorderRegion(plat::Dc& dc, int32 width) override;
    void PaintFillRegion(plat::Dc& dc, int16 flag) override { (void)dc, (void)flag; }
    // The rotated rectangle of the geometry.
    void FrameOutline(plat::Dc& dc, const FrameGeometry& g) override;
    void FrameOutlineRegion(plat::Dc& dc) override { (void)dc; }

    virtual void ArcSpareHook() {}
    // The area that hits the arc, in view coordinates: the band along the curve as wide as the
    // screen line width + 4, or the whole quarter sector when the box is no wider than that
    // band. Null when the path cannot be made; the caller deletes it.
    virtual plat::HRgn CreateArcRegion();
};
