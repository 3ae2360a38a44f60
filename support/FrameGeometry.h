#pragma once
// Plane geometry of page objects: the rotated rectangle a frame occupies (FrameQuad), the
// frame's compact geometry record (FrameGeometry), the end-point form of a line (LineEnds), and
// the conversions, rotations, handles, resizing and insetting on them.
//
// Coordinates are whole document units, y growing downwards; every coordinate and every
// difference of coordinates stays within 16 bits. Angles are degrees, positive counterclockwise
// as seen on the page (0 along +x, 90 straight up). Real-to-integer steps truncate toward zero
// unless a function says it rounds. Nothing here allocates or keeps state.
#include "platform/Rect.h"
#include "platform/Types.h"

namespace plat {
class Dc;
}

inline constexpr double kDegreesToRadians = 0.017453292519943295;
inline constexpr double kRadiansToDegrees = 57.29577951308232;
inline constexpr double kPi = 3.141592653589793;

// The rotated rectangle of a frame. Corner 1 is the origin (top-left when unrotated), corners
// 2, 3 and 4 follow clockwise on the page (top-right, bottom-right, bottom-left unrotated); the
// angle is the rotation about corner 1.
struct FrameQuad {
    plat::Point corner[4];
    float angle = 0.0f;

    // Corner n, counted 1 to 4.
    plat::Point& Corner(int n) { return corner[n - 1]; }
    const plat::Point& Corner(int n) const { return corner[n - 1]; }
    // Corner 1 and corner 2 on one horizontal and no rotation.
    bool IsFlat() const { return corner[0].y == corner[1].y && angle == 0.0f; }
};

// Border sides of a box frame, as held in FrameGeometry::sides.
enum : uint8 {
    kSideLeft = 1,
    kSideBottom = 2,
    kSideRight = 4,
    kSideTop = 8,
    kSidesAll = 255,
};

// The geometry at the head of every frame's attribute record.
struct FrameGeometry {
    int32 x = 0; // origin (corner 1)
    int32 y = 0;
    int16 height = 0;
    int16 width = 0;
    float angle = 0.0f;  // rotation about the origin, degrees
    float length = 0.0f; // a line's segment length; an arc keeps its quadrant 0-3 here
    int16 lineWidth = 0;
    int16 lineStyle = 0;
    // Box frames: the bordered sides (kSideLeft ...). Line frames: start shape in the high four
    // bits, end shape in the low four bits.
    uint8 sides = 0;
};
static_assert(sizeof(FrameGeometry) == 28);

// A line frame by its two ends.
struct LineEnds {
    int32 x1 = 0;
    int32 y1 = 0;
    int32 x2 = 0;
    int32 y2 = 0;
    uint8 startShape = 0;
    uint8 endShape = 0;
    int16 lineWidth = 0;
    int16 lineStyle = 0;
};

// Two points {x1, y1, x2, y2}.
struct SegmentPoints {
    int32 x1 = 0;
    int32 y1 = 0;
    int32 x2 = 0;
    int32 y2 = 0;
};

struct DoublePoint {
    double x = 0.0;
    double y = 0.0;
};

struct DoubleRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    void Clear() { left = top = right = bottom = 0.0; }
    void SetFromRect(const plat::Rect& r)
    {
        left = r.left;
        top = r.top;
        right = r.right;
        bottom = r.bottom;
    }
};

// Handle numbers: 1-4 the corners, 5-8 the midpoints of sides 1-2, 2-3, 3-4 and 4-1.
int OppositeHandle(int handle);

// Sine and cosine of an angle in degrees; exactly 0 and +-1 when the angle is an exact multiple
// of 90, so that right-angle turns carry no rounding noise into truncated coordinates.
void SinCosDegrees(double degrees, double& s, double& c);

// Vectors and angles.
// The length of (dx, dy) and its direction in degrees, -90 (down) to just under 270. A zero
// vector gives 0 and angle 0 and sounds the warning beep; the Silent form never beeps.
double ComputeVectorAngle(double dx, double dy, double& angle);
double ComputeVectorAngleSilent(double dx, double dy, double& angle);
double ComputeSegmentAngle(const plat::Point& first, const plat::Point& second, double& angle);
double ComputeSegmentAngleSilent(const plat::Point& first, const plat::Point& second,
                                 double& angle);
// out = (x, y, x + length cos a, y - length sin a), the second point truncated.
void ComputeLineEndPoint(int32 x, int32 y, double length, double angle, SegmentPoints& out);

// Turns points in place about a centre. Angles whose whole-degree part is 0, 90, 180 or 270
// (negative ones counted plus 360; -360 as 0) use the exact sine and cosine of that right angle.
void RotatePoints(plat::Point* points, int16 count, int32 cx, int32 cy, double angle);
// The same on points of doubles; the results are whole numbers.
void RotateDoublePoints(DoublePoint* points, int32 count, double cx, double cy, double angle);

// 1 up-right, 2 up-left, 3 down-left, 0 otherwise (down-right, and when dx or dy is 0).
int16 GetVectorQuadrant(const SegmentPoints& segment);
// The quadrant of an angle; flags (two bytes) shift it: first only +1, both +2, second only -1.
int16 GetAngleQuadrant(double angle, const uint8* flags = nullptr);
// Whole part of x + 0.5.
int32 RoundToInt(double x);

// Conversions between quads, geometries and rectangles.
void GeometryToQuad(const FrameGeometry& g, FrameQuad& q);
void GeometryToFlatQuad(const FrameGeometry& g, FrameQuad& q);
// Sets origin, width, height and angle only; a quad whose first side is empty beeps.
void QuadToGeometry(const FrameQuad& q, FrameGeometry& g);
void QuadFromRect(const plat::Rect& r, FrameQuad& q);
// Sets origin, width, height, angle 0 and all sides; other fields stay.
void GeometryFromRect(const plat::Rect& r, FrameGeometry& g);
void GeometryFromRectAngle(const plat::Rect& r, double angle, FrameGeometry& g);
void GetGeometryRect(const FrameGeometry& g, plat::Rect& r);
void GetGeometryBounds(const FrameGeometry& g, plat::Rect& r);
void ClearFrameGeometry(FrameGeometry& g);

// Quads.
// Lays a rotated quad flat at corner 1 (side lengths rounded); nothing when the angle is 0.
void UnrotateQuad(FrameQuad& q);
// Turns the four corners about the centre by the quad's own angle.
void RotateQuad(FrameQuad& q, const plat::Point& centre);
void GetQuadBounds(const FrameQuad& q, plat::Rect& r);
void GetUnrotatedQuadBounds(const FrameQuad& q, plat::Rect& r);
void OffsetQuad(FrameQuad& q, int32 dx, int32 dy);
// Insets in the quad's own axes.
void InsetQuad(FrameQuad& q, int32 dx, int32 dy);
// 1-4: the rectangle spanned by that corner and its opposite, angle kept; 0: the bounds, angle 0.
void RebuildQuad(FrameQuad& q, int handle);
// The handle's position (coordinates cut to 16 bits); (0, 0) for a number outside 1-8.
void GetQuadHandlePoint(const FrameQuad& q, int handle, plat::Point& out);
// Places a w x h rectangle with the given angle against handle n: corners 1-4 of q itself,
// side midpoints of the reference.
void PlaceQuadAtHandle(FrameQuad& q, int handle, int32 w, int32 h, double angle,
                       const FrameQuad& reference);
// Moves handle n of the starting quad by (dx, dy) along the quad's own axes. Constraint 1 keeps
// the proportions (corner handles), 2 keeps only the horizontal move, 3 only the vertical one.
void ResizeQuadByHandle(FrameQuad& q, int32 dx, int32 dy, int handle, const FrameQuad& start,
                        int constraint);
// Resizes to a square reaching the point, the opposite handle fixed.
void ResizeQuadToPoint(FrameQuad& q, int handle, plat::Point point, const FrameQuad& start);

// Geometries.
void InsetGeometry(FrameGeometry& g, int32 dx, int32 dy);
// Insets the sides of the mask by the border width, limited to half the width and height.
void InsetGeometrySides(FrameGeometry& g, int32 border, uint8 mask);
// The same in the frame's own axes.
void InsetRotatedGeometrySides(FrameGeometry& g, int32 border, uint8 mask);
// Scales by a/b; returns the new line width (a non-zero width stays at least 1).
int16 ScaleFrameGeometry(FrameGeometry& g, int16 a, int16 b);
// Turns the origin about the centre; the angle stays whole degrees within -359..359.
void RotateFrameGeometry(FrameGeometry& g, double angle, const plat::Point& centre);
void LineEndsToGeometry(const LineEnds& line, FrameGeometry& g);
void GeometryToLineEnds(const FrameGeometry& g, LineEnds& line);
void RotateLineGeometry(FrameGeometry& g, double angle, const plat::Point& centre);

// Markers drawn while the user drags.
// The rotated frame's four sides in the current pen.
void DrawGeometryOutline(plat::Dc& dc, const FrameGeometry& g);
// A one-pixel band along a horizontal or vertical line, inverted so that a second call removes it.
void InvertLine(plat::Dc& dc, int32 x1, int32 y1, int32 x2, int32 y2);
// A circle with a cross, the rotation centre, in the current pen, brush and raster mode.
void DrawCenterMark(plat::Dc& dc, int32 x, int32 y, int32 size);
