#pragma once
// CFBezier: a frame that strokes a curve of cubic Bezier segments (kind 19) with the frame's
// line width, style, colours and patterns. The curve is a curve block (document/BezierCurve.h)
// in its own coordinates; the curve offset moves it so that its measured bounds start at the
// frame's origin, and the box is fitted around it. Resizing the box scales the curve by the new
// size over the size before the change, and undo exchanges the curve with the copy taken when
// the change began, together with the attribute record.
//
// The frame owns its curve and undo curve. No tool draws new curves: they arrive in document
// files and through the clipboard. The stored record is the base record, a 32-bit length L and
// the L bytes of the curve block (L = 0 without a curve); a block that is not whole segments
// with finite coordinates within +-1,000,000 fails the read: the frame keeps what it held and
// the caller keeps the stored bytes. Reading fits the box to the
// curve and clears both the first-update and the skip-rescale state, and so does copying into
// another frame, so that the first resize after opening or pasting scales the curve like every
// later one.
#include "document/FUndef.h"

class CFBezier : public CFUndef {
public:
    CFBezier();
    ~CFBezier() override;

    int16 GetKind() const override { return kFrameKindBezier; }
    void SetGeometry(const FrameGeometry& g) override;
    void SetCorners(const FrameQuad& q) override;
    void SetBounds(plat::Rect r) override;
    // The area inside the curve (moved sideways by the line width), in view coordinates; null
    // without a curve.
    plat::HRgn CreateGeometryRegion(const FrameGeometry& g) override;
    bool AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity) override;
    void FrameBorderRegion(plat::Dc& dc, int32 width) override;
    void PaintFillRegion(plat::Dc& dc, int16 flag) override;
    void FrameOutline(plat::Dc& dc, const FrameGeometry& g) override;
    void FrameOutlineRegion(plat::Dc& dc) override { (void)dc; }
    void SetLineWidth(int16 width) override;
    int32 ReadRecord(FileHandle file, int32 position, int32 layout) override;
    [[nodiscard]] int32 WriteRecord(FileHandle file, int32 position) override;
    int32 RecordSize() const override;
    void MarkChanged(bool begin, bool keepOutline) override;
    void SwapWithUndoCopy() override;
    void CopyInto(CFUndef* target) const override;
    // The curve placed on the page in document units (a new block the caller frees); null
    // without a curve.
    MemoryHandle CreateTextPath() override;

    virtual int16 BezierKind() const { return kFrameKindBezier; }
    // Sets the box's width and height from the curve as it is (after reading a record).
    virtual void FitBoundsToCurve();
    // Scales the curve to the box's new size (see the class comment).
    virtual void UpdateCurveGeometry();

    // The curve (owned; null without one) and the frame's state around it.
    MemoryHandle Curve() const { return curve_; }
    MemoryHandle UndoCurve() const { return undoCurve_; }
    // Gives the frame a curve (owned from now on; the old one is freed).
    void SetCurve(MemoryHandle curve);
    plat::Point CurveOffset() const { return curveOffset_; }
    bool FirstUpdatePending() const { return firstUpdate_ != 0; }
    bool SkipRescalePending() const { return skipRescale_ != 0; }
    // The curve's measured box with the line width (origin 0, 0); sets the curve offset. False,
    // and nothing changed, without a curve or while the document has no view.
    bool MeasureCurve(int32 lineWidth, plat::Rect* out);

private:
    // A copy of the curve in view units, moved by the curve offset and turned by the angle
    // about (0, 0), to be placed at the screen origin; null without a curve.
    MemoryHandle ScreenCurve(float angle) const;

    MemoryHandle curve_ = nullptr;
    MemoryHandle undoCurve_ = nullptr;
    uint8 firstUpdate_ = 1;
    uint8 skipRescale_ = 0;
    plat::Point curveOffset_;
};
