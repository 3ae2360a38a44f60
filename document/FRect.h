#pragma once
// CFRect: a rectangle frame (kind 1), and the base of the frames drawn in a box (text boxes,
// barcode-family frames, pictures, arcs), which inherit its border and its outline path. The
// border is drawn by the outline renderer in the frame's line width, style and sides.
#include "document/FUndef.h"

class CFRect : public CFUndef {
public:
    int16 GetKind() const override { return kFrameKindRect; }
    // The rotated corners as a closed outline (line width 1).
    void DrawShapePath(plat::Dc& dc, const FrameGeometry& g) override;
    // The border of the screen geometry in its line width (the one DrawBorder chose), style and
    // sides; the width argument is not used.
    void FrameBorderRegion(plat::Dc& dc, int32 width) override;
    // The rectangle border of the geometry, one unit wide on all sides.
    void FrameOutline(plat::Dc& dc, const FrameGeometry& g) override;
    // Text along the box's edge: a new curve block of four straight segments, corner to corner
    // of the rotated box inset by the outline text's size (the caller frees it); null when the
    // inset leaves no width or height, or when memory runs out.
    MemoryHandle CreateTextPath() override;
};
