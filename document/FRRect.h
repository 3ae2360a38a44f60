#pragma once
// CFRRect: a rounded rectangle (kind 2). Its corners are quarter ellipses whose radius is a
// quarter of the shorter side; the outline, the inner region, the fill and the runaround all
// follow the rounded shape.
#include "document/FUndef.h"

class CFRRect : public CFUndef {
public:
    int16 GetKind() const override { return kFrameKindRoundRect; }
    // The rounded outline of the rectangle (one unit wide, solid, all sides), with a null brush.
    void DrawRectPath(plat::Dc& dc, const plat::Rect& r) override;
    // The rounded outline of the geometry, turned with it.
    void DrawShapePath(plat::Dc& dc, const FrameGeometry& g) override;
    // The rounded shape inset by the line width on every side (a width above 4 counts one
    // less), in view coordinates; null when the path cannot be made.
    plat::HRgn CreateGeometryRegion(const FrameGeometry& g) override;
    bool AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity) override;
    void FrameBorderRegion(plat::Dc& dc, int32 width) override;
    void PaintFillRegion(plat::Dc& dc, int16 flag) override;
    void FrameOutline(plat::Dc& dc, const FrameGeometry& g) override;
};
