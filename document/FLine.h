#pragma once
// CFLine: a straight line (kind 4) with a width, a line style and a shape at each end. Its
// stored geometry holds the first end as the origin, the differences to the second end as width
// and height, the segment's angle and length, and the end shapes in the side byte (start in the
// high four bits). Besides the base frame's state it keeps the two ends in view units, which
// every Recompute refreshes; its bounds are those of the whole outline with its end shapes, and
// it is hit within the line widened by 4 view units. It has two handles, one at each end, no
// fill and no highlight outline; its line and fill colours, shades and patterns are kept equal.
#include "document/FUndef.h"
#include "document/LineFillFrame.h"

class CFLine : public KeepLineAndFillEqual<CFUndef> {
public:
    // The ends zeroed with line width 1 and style 1; two handles.
    CFLine();

    int16 GetKind() const override { return kFrameKindLine; }
    // The rectangle as two points: (left, top) is the first end, (right, bottom) the second.
    void SetBounds(plat::Rect r) override;
    // The bounds of the whole outline of the geometry's line with its end shapes (and so
    // GetBounds of every geometry).
    void GeometryToRect(const FrameGeometry& g, plat::Rect* r) const override;
    // The region of the outline drawn 4 units wider; the given region is replaced, and the
    // region is always rebuilt.
    bool BuildOutlineRegion(plat::HRgn region, bool documentGeometry) override;
    plat::HRgn CreateOutlineRegion(bool documentGeometry) override;
    bool GetOutlineRegion(plat::HRgn out) override;
    // (The runaround rectangle is that of GetBounds: the bounds with the end shapes.)
    // The outline of the geometry's line drawn 2 units wider.
    plat::HRgn CreateGeometryRegion(const FrameGeometry& g) override;
    bool AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity) override;
    bool HitTest(plat::Point p) override;
    // The styled line with its end shapes in the document line width in view units (at least 1
    // when not 0), with the frame's background colour as the context's background; the width
    // argument is not used.
    void FrameBorderRegion(plat::Dc& dc, int32 width) override;
    void PaintFillRegion(plat::Dc& dc, int16 flag) override { (void)dc, (void)flag; }
    // The outline of the geometry's line with the frame's own end shapes.
    void FrameOutline(plat::Dc& dc, const FrameGeometry& g) override;
    void FrameOutlineRegion(plat::Dc& dc) override { (void)dc; }
    // Handle 1 is the first end, 2 the second (view units); other numbers leave p alone.
    void GetHandlePoint(plat::Point* p, int16 handle) const override;
    // Turns both ends about the centre (a line is always rotatable); nothing when locked.
    void Rotate(double angle, plat::Point centre, int16 which) override;
    // index 0 x, 1 y, 2 the length, 3 or 4 the angle; the first end stays where it is unless it
    // is the value set, and the second end follows from the length and angle.
    void SetGeometryValue(int16 index, int16 value) override;
    void Recompute(bool rebuildOutline) override;
    // The drag copy takes the geometry but keeps its own side byte.
    void SaveDragCopy(bool begin) override;
    // Drags one end (handle 1 or 2); none for a locked line.
    CUndefTask* NewResizeTask(CUndefTool* tool, int16 handle) override;

    // The two ends of the stored geometry, document units.
    virtual void GetEnds(LineEnds* ends) const;
    // The ordered bounds of the whole outline of the line with its end shapes.
    virtual void GetCapBounds(const LineEnds& ends, plat::Rect* r) const;
    // That outline as a closed polyline (used inside paths).
    virtual void DrawCaps(plat::Dc& dc, const LineEnds& ends);

    // The ends in view units as last recomputed.
    const LineEnds& ScreenEnds() const { return ends_; }

private:
    // The outline region of the ends drawn `grow` units wider.
    plat::HRgn CapsRegion(LineEnds ends, int32 grow);

    LineEnds ends_;
};
