#pragma once
// CFOval: an oval (kind 3), the ellipse inscribed in the frame's box, turned with it. The outline,
// the inner region, the fill and the runaround follow the ellipse.
#include "document/FUndef.h"

class CFOval : public CFUndef {
public:
    int16 GetKind() const override { return kFrameKindOval; }
    // The full oval of the rectangle or geometry (one unit wide, solid).
    void DrawRectPath(plat::Dc& dc, const plat::Rect& r) override;
    void DrawShapePath(plat::Dc& dc, const FrameGeometry& g) override;
    // The oval of the geometry inset by its line width on its bordered sides, in view
    // coordinates; null when the path cannot be made.
    plat::HRgn CreateGeometryRegion(const FrameGeometry& g) override;
    bool AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity) override;
    // The oval border of the screen geometry, `width` wide.
    void FrameBorderRegion(plat::Dc& dc, int32 width) override;
    void PaintFillRegion(plat::Dc& dc, int16 flag) override;
    void FrameOutline(plat::Dc& dc, const FrameGeometry& g) override;
};
