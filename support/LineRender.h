#pragma once
// Strokes of page objects: straight lines of any width in nine styles with end shapes, and the
// borders of rectangles, rounded rectangles, ovals and quarter-oval arcs, all turned by the
// frame's angle. Everything is painted as polygons, filled paths or Bezier curves in the device
// context's current brush, so a border takes the caller's colour and fill pattern; only strokes
// one unit wide use the current pen.
//
// Line styles: 1 solid, 2 double, 3 thin-thick, 4 thick-thin, 5 thin-thick-thin,
// 6 thick-thin-thick, 7 long dashes, 8 short dashes, 9 dots. Ovals, arcs and rounded rectangles
// draw 7-9 as 1. A width below 1 or a style outside 1-9 draws nothing.
// End shapes: 0 square, 1 round, 2 arrowhead, 3 barbed arrowhead, 4 notched tail, 5 block,
// 6 large dot.
// Arc kinds name the corner of the arc's box that holds the centre of its quarter ellipse:
// 1 top-right, 2 top-left, 3 bottom-left, 4 bottom-right; 0 is a full oval.
#include "platform/GdiObjects.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "support/FrameGeometry.h"

namespace plat {
class Dc;
}

// Widths of the lines and gaps of a multi-line style; -1 marks a part that is absent.
struct BorderLines {
    int16 firstLine = -1;
    int16 firstGap = -1;
    int16 secondLine = -1;
    int16 secondGap = -1;
    int16 thirdLine = -1;
};

// The most points BuildLineOutline gives (the whole outline of two notched ends).
inline constexpr int kLineOutlineMaxPoints = 16;

enum LineOutlinePart { kOutlineBody = 0, kOutlineEnd = 1, kOutlineStart = 2, kOutlineWhole = 3 };

void SplitBorderWidth(int16 style, int16 width, BorderLines& out);

// The shape unit of a line width: the whole part of width times 8, 6, 4, 2 or 1.5.
int32 LineShapeUnit(int32 width);
// How far an end shape shortens the body of a line of that width.
int32 EndShapeShortening(int code, int32 width);

// The polygon of one part of a line, unturned: laid along +x from the first end. Plain mode
// puts the body below the axis (y1 to y1 + width) and ignores the end shapes. A non-zero inset
// shrinks the line by it at both ends and on both sides. out holds kLineOutlineMaxPoints.
void BuildLineOutline(const LineEnds& line, bool plain, int part, plat::Point* out,
                      int16& count, int32 inset);

// Re-aligns the corners of a quad turned by exactly 0, 90, 180 or 270 degrees.
void SquareUpQuad(FrameQuad& q);
// The polygon (2d + 2 points) of an open band of d sides between the outer and inner
// rectangles, both turned about (cx, cy) by the outer's angle.
void BuildBorderSideQuads(const FrameGeometry& inner, const FrameGeometry& outer, uint8 mask,
                          int d, plat::Point* out, int32 cx, int32 cy);
// Shrinks a box toward its arc's centre corner (kind 0: toward the middle on all sides).
void InsetGeometryByKind(FrameGeometry& g, int32 dx, int32 dy, int kind);
// Half the shorter side of a rectangle.
int32 GetHalfShorterSide(const plat::Rect& r);
// One quarter ellipse from p0 to p2 around the corner p1 as a cubic Bezier {p0, c1, c2, p2},
// turned about (cx, cy).
void BuildBezierQuarter(plat::Point p0, plat::Point p1, plat::Point p2, int32 cx, int32 cy,
                        double angle, plat::Point out[4]);

// Drawing.
// The fourth value is accepted for callers that pass one and has no effect.
void DrawStyledLine(plat::Dc& dc, const LineEnds& line, bool plain, int unused = 0);
void DrawRectBorder(plat::Dc& dc, const FrameGeometry& g);
void DrawRectBorderSides(plat::Dc& dc, const FrameGeometry& g);
void DrawRectFrameBand(plat::Dc& dc, const FrameGeometry& g, int32 width, uint8 mask, int32 cx,
                       int32 cy);
void DrawQuadOutline(plat::Dc& dc, const plat::Point points[4]);
void DrawOvalBorder(plat::Dc& dc, const FrameGeometry& g, bool fullOval, int kind);
// These two leave g shrunk by the band they drew, ready for the next line of a border.
void FillOvalRing(plat::Dc& dc, FrameGeometry& g, int32 width, int32 cx, int32 cy);
void FillArcBand(plat::Dc& dc, FrameGeometry& g, int32 width, int32 cx, int32 cy, int kind);
void DrawOvalCurve(plat::Dc& dc, const FrameGeometry& g, bool reverse, int kind, int32 cx,
                   int32 cy, bool move);
void DrawBezierQuarter(plat::Dc& dc, plat::Point p0, plat::Point p1, plat::Point p2, int32 cx,
                       int32 cy, double angle, bool move);
void DrawRoundRectBorder(plat::Dc& dc, const FrameGeometry& g);
void DrawRoundRectBand(plat::Dc& dc, const FrameGeometry& g, int32 inset, int32 width);
void DrawRoundRectPath(plat::Dc& dc, const FrameGeometry& g, int32 inset);
bool PaintPolygon(plat::Dc& dc, const plat::Point* points, int16 count, bool frame);
void DrawClosedPolyline(plat::Dc& dc, const plat::Point* points, int16 count);
// A bitmap of cellWidth x (cellHeight times the number of fill patterns) holding one sample
// cell per pattern, for the pattern menus; null when it cannot be made. The caller owns it. The
// third value is accepted for callers that pass one and has no effect.
plat::HBitmap CreatePatternStripBitmap(int32 cellWidth, int32 cellHeight, int32 unused = 0);
// Fills the ellipse of the box with the brush.
void FillEllipse(plat::Dc& dc, plat::HBrush brush, int32 left, int32 top, int32 right, int32 bottom);
