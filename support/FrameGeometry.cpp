/*
 * Converts a page frame between a compact record of origin, size and angle and a quad of four
 * corners, and turns, insets, resizes, scales and draws those forms. Edits on a turned quad follow
 * one path: save corner 1 and the angle, lay the quad flat, change it with axis-aligned
 * arithmetic, then turn it back about the saved corner. UnrotateQuad leaves the angle field alone,
 * so the editing functions zero it for the flat step and restore it before RotateQuad, which reads
 * it. Lines are turned by their two ends instead, and their record is derived afresh.
 */
#include "support/FrameGeometry.h"

#include "platform/Alerts.h"
#include "platform/Dc.h"
#include "platform/Region.h"
#include "support/DcSavers.h"

#include <algorithm>
#include <cmath>

namespace {

// x' = cx + c (x - cx) + s (y - cy), y' = cy + c (y - cy) - s (x - cx), each truncated.
plat::Point TurnPoint(plat::Point p, int32 cx, int32 cy, double s, double c)
{
    // The coordinates become doubles before the subtraction, so a wide distance cannot overflow 32
    // bits.
    const double dx = double(p.x) - cx;
    const double dy = double(p.y) - cy;
    return {plat::TruncToInt32(cx + c * dx + s * dy), plat::TruncToInt32(cy + c * dy - s * dx)};
}

double Distance(const plat::Point& a, const plat::Point& b)
{
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The arcsine gives only the steepness, 0 to 90 degrees; the signs of s and c then pick the
// quadrant. Up-left takes 180 - b, down-left adds 180 and down-right negates. For (-3, 4), s is
// -0.8 and c is -0.6, so 53.13 becomes 233.13. Straight up gives 90 and straight down -90.
double VectorAngle(double dx, double dy, double& angle, bool beep)
{
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) {
        angle = 0.0;
        if (beep) plat::Beeps().Beep(plat::BeepKind::Exclamation);
        return 0.0;
    }
    // The cap keeps the quotient inside the domain of asin should rounding push it past 1.
    double b = std::asin(std::min(std::fabs(dy) / length, 1.0));
    const double s = -dy / length; // positive when the vector points up the page
    const double c = dx / length;
    if (s > 0 && c <= 0) b = kPi - b;
    if (s <= 0 && c < 0) b = b + kPi;
    angle = (s < 0 && c >= 0) ? -b * kRadiansToDegrees : b * kRadiansToDegrees;
    return length;
}

// The whole-degree part of an angle when it names a right angle: 0, 90, 180 or 270; else -1.
int ExactRightAngle(double angle)
{
    // The fraction is dropped before the test, so 90.7 counts as 90, and -90.5 becomes -90 and
    // then 270. Only one turn is added and +360 is not folded, so 360 and -450 give -1 and
    // RotationSinCos falls back to sin and cos.
    double whole = std::trunc(angle);
    if (whole == -360.0) whole = 0.0;
    else if (whole < 0.0) whole += 360.0;
    if (whole == 0.0 || whole == 90.0 || whole == 180.0 || whole == 270.0) return int(whole);
    return -1;
}

// Expects 0, 90, 180 or 270, which both callers ensure; another value would be taken as 270.
void RightAngleSinCos(int degrees, double& s, double& c)
{
    switch (degrees) {
    case 0: s = 0.0; c = 1.0; break;
    case 90: s = 1.0; c = 0.0; break;
    case 180: s = 0.0; c = -1.0; break;
    default: s = -1.0; c = 0.0; break; // 270
    }
}

// Sine and cosine of a rotation: exact when the angle's whole degrees name a right angle.
void RotationSinCos(double angle, double& s, double& c)
{
    const int exact = ExactRightAngle(angle);
    if (exact >= 0) {
        RightAngleSinCos(exact, s, c);
    } else {
        s = std::sin(angle * kDegreesToRadians);
        c = std::cos(angle * kDegreesToRadians);
    }
}

// Writes the corners clockwise from top-left, the order that corner numbers and side midpoints
// rely on. The angle field is not touched.
void SetFlatRect(FrameQuad& q, int32 left, int32 top, int32 right, int32 bottom)
{
    q.corner[0] = {left, top};
    q.corner[1] = {right, top};
    q.corner[2] = {right, bottom};
    q.corner[3] = {left, bottom};
}

} // namespace

// Corners pair as 1-3 and 2-4, sides as 5-7 and 6-8. Entry 0 only fills the table so that handles
// index it directly; a result of 0 marks an invalid handle.
int OppositeHandle(int handle)
{
    static constexpr int kOpposite[9] = {0, 3, 4, 1, 2, 7, 8, 5, 6};
    return (handle >= 1 && handle <= 8) ? kOpposite[handle] : 0;
}

void SinCosDegrees(double degrees, double& s, double& c)
{
    const double turns = degrees / 90.0;
    if (turns == std::trunc(turns) && std::fabs(turns) < 1e9) {
        // fmod keeps the sign of its first operand, so -90 gives k = -1, which is moved to 3 and
        // means 270. 450 gives 5 turns, then k = 1, which means 90.
        int k = int(std::fmod(turns, 4.0));
        if (k < 0) k += 4;
        RightAngleSinCos(k * 90, s, c);
        return;
    }
    const double r = degrees * kDegreesToRadians;
    s = std::sin(r);
    c = std::cos(r);
}

double ComputeVectorAngle(double dx, double dy, double& angle)
{
    return VectorAngle(dx, dy, angle, true);
}

double ComputeVectorAngleSilent(double dx, double dy, double& angle)
{
    return VectorAngle(dx, dy, angle, false);
}

double ComputeSegmentAngle(const plat::Point& first, const plat::Point& second, double& angle)
{
    return VectorAngle(double(second.x) - first.x, double(second.y) - first.y, angle, true);
}

double ComputeSegmentAngleSilent(const plat::Point& first, const plat::Point& second,
                                 double& angle)
{
    return VectorAngle(double(second.x) - first.x, double(second.y) - first.y, angle, false);
}

void ComputeLineEndPoint(int32 x, int32 y, double length, double angle, SegmentPoints& out)
{
    double s, c;
    SinCosDegrees(angle, s, c);
    out.x1 = x;
    out.y1 = y;
    // The sine is subtracted because y grows downwards: length 10 at 90 degrees from (5, 20) ends
    // at (5, 10).
    out.x2 = plat::TruncToInt32(x + length * c);
    out.y2 = plat::TruncToInt32(y - length * s);
}

void RotatePoints(plat::Point* points, int16 count, int32 cx, int32 cy, double angle)
{
    if (count <= 0) return;
    double s, c;
    // Sine and cosine are fixed once for the whole set. Since only the whole degrees decide the
    // exact case, a turn of 0.9 degrees leaves the points where they are.
    RotationSinCos(angle, s, c);
    for (int i = 0; i < count; ++i) points[i] = TurnPoint(points[i], cx, cy, s, c);
}

void RotateDoublePoints(DoublePoint* points, int32 count, double cx, double cy, double angle)
{
    if (count <= 0) return;
    double s, c;
    RotationSinCos(angle, s, c);
    for (int i = 0; i < count; ++i) {
        // Both offsets are taken before x is overwritten, since the new y still needs the old x.
        const double dx = points[i].x - cx;
        const double dy = points[i].y - cy;
        points[i].x = std::trunc(cx + c * dx + s * dy);
        points[i].y = std::trunc(cy + c * dy - s * dx);
    }
}

int16 GetVectorQuadrant(const SegmentPoints& segment)
{
    const int16 dx = int16(segment.x2 - segment.x1);
    const int16 dy = int16(segment.y2 - segment.y1);
    if (dy < 0 && dx > 0) return 1;
    if (dy < 0 && dx < 0) return 2;
    if (dy > 0 && dx < 0) return 3;
    return 0;
}

int16 GetAngleQuadrant(double angle, const uint8* flags)
{
    // One turn is added to a negative angle, so -45 becomes 315 and falls in quadrant 3. With only
    // the first flag set that becomes 4, which wraps to 0.
    if (angle < 0) angle += 360.0;
    int q = plat::TruncToInt32(angle / 90.0);
    if (!flags) return int16(q);
    const bool first = flags[0] != 0;
    const bool second = flags[1] != 0;
    if (first && second) q += 2;
    else if (first) q += 1;
    else if (second) q -= 1;
    while (q < 0) q += 4;
    while (q > 3) q -= 4;
    return int16(q);
}

int32 RoundToInt(double x)
{
    // For values from 0 up, halves go up: 2.5 becomes 3. UnrotateQuad passes side lengths, which
    // are never negative.
    return plat::TruncToInt32(x + 0.5);
}

void GeometryToQuad(const FrameGeometry& g, FrameQuad& q)
{
    // Corners are built relative to the origin and shifted last, so truncation acts on the offsets
    // and the shape does not depend on the frame's position. Width 100 and height 50 at 90 degrees
    // give (0, 0), (0, -100), (50, -100) and (50, 0).
    const double w = g.width;
    const double h = g.height;
    q.corner[0] = {0, 0};
    if (g.angle == 0.0f) {
        q.corner[1] = {g.width, 0};
        q.corner[2] = {g.width, g.height};
        q.corner[3] = {0, g.height};
    } else {
        double s, c;
        SinCosDegrees(g.angle, s, c);
        q.corner[1] = {plat::TruncToInt32(c * w), plat::TruncToInt32(-w * s)};
        q.corner[2] = {plat::TruncToInt32(c * w + s * h), plat::TruncToInt32(c * h - w * s)};
        q.corner[3] = {plat::TruncToInt32(s * h), plat::TruncToInt32(c * h)};
    }
    // Positions from a file may lie at the ends of 32 bits: the corners are held there.
    for (plat::Point& p : q.corner)
        p = {plat::ClampToInt32(int64(p.x) + g.x), plat::ClampToInt32(int64(p.y) + g.y)};
    q.angle = g.angle;
}

// The corners are laid out unrotated but the angle is still copied, so IsFlat is false for a
// turned frame and RotateQuad about corner 1 can turn it into place.
void GeometryToFlatQuad(const FrameGeometry& g, FrameQuad& q)
{
    SetFlatRect(q, g.x, g.y, plat::ClampToInt32(int64(g.x) + g.width), plat::ClampToInt32(int64(g.y) + g.height));
    q.angle = g.angle;
}

// The angle comes from the direction of side 1-2, not from the quad's own angle field. Width and
// height are the lengths of sides 1-2 and 2-3 with the fraction cut off.
void QuadToGeometry(const FrameQuad& q, FrameGeometry& g)
{
    g.x = q.corner[0].x;
    g.y = q.corner[0].y;
    g.width = int16(plat::TruncToInt32(Distance(q.corner[0], q.corner[1])));
    g.height = int16(plat::TruncToInt32(Distance(q.corner[1], q.corner[2])));
    double angle = 0.0;
    ComputeSegmentAngle(q.corner[0], q.corner[1], angle);
    g.angle = float(angle);
}

void QuadFromRect(const plat::Rect& r, FrameQuad& q)
{
    SetFlatRect(q, r.left, r.top, r.right, r.bottom);
    q.angle = 0.0f;
}

void GeometryFromRect(const plat::Rect& r, FrameGeometry& g)
{
    GeometryFromRectAngle(r, 0.0, g);
}

void GeometryFromRectAngle(const plat::Rect& r, double angle, FrameGeometry& g)
{
    g.x = r.left;
    g.y = r.top;
    g.width = int16(r.right - r.left);
    g.height = int16(r.bottom - r.top);
    g.angle = float(angle);
    g.sides = kSidesAll;
}

void GetGeometryRect(const FrameGeometry& g, plat::Rect& r)
{
    // The angle plays no part here; GetGeometryBounds gives the box around the turned frame.
    r = {g.x, g.y, g.x + g.width, g.y + g.height};
}

void GetGeometryBounds(const FrameGeometry& g, plat::Rect& r)
{
    FrameQuad q;
    GeometryToQuad(g, q);
    GetQuadBounds(q, r);
}

void ClearFrameGeometry(FrameGeometry& g)
{
    g = FrameGeometry{};
}

// Corner 1 stays put. The lengths are rounded because the corners were themselves truncated, and
// cutting again could lose a further unit on each flatten-and-turn cycle. The angle field keeps
// its value.
void UnrotateQuad(FrameQuad& q)
{
    if (q.angle == 0.0f) return;
    const int32 l1 = RoundToInt(Distance(q.corner[0], q.corner[1]));
    const int32 l2 = RoundToInt(Distance(q.corner[1], q.corner[2]));
    const plat::Point o = q.corner[0];
    SetFlatRect(q, o.x, o.y, o.x + l1, o.y + l2);
}

// Reads the angle without changing it, so the angle must be set beforehand, and a second call
// turns the quad again.
void RotateQuad(FrameQuad& q, const plat::Point& centre)
{
    double s, c;
    SinCosDegrees(q.angle, s, c);
    for (plat::Point& p : q.corner) p = TurnPoint(p, centre.x, centre.y, s, c);
}

void GetQuadBounds(const FrameQuad& q, plat::Rect& r)
{
    // Starting from a real corner rather than from zeros keeps the page origin out of the box.
    r = {q.corner[0].x, q.corner[0].y, q.corner[0].x, q.corner[0].y};
    for (const plat::Point& p : q.corner) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y);
        r.bottom = std::max(r.bottom, p.y);
    }
}

void GetUnrotatedQuadBounds(const FrameQuad& q, plat::Rect& r)
{
    FrameQuad flat = q;
    UnrotateQuad(flat);
    flat.angle = 0.0f;
    GetQuadBounds(flat, r);
}

void OffsetQuad(FrameQuad& q, int32 dx, int32 dy)
{
    for (plat::Point& p : q.corner) p = p + plat::Point{dx, dy};
}

void InsetQuad(FrameQuad& q, int32 dx, int32 dy)
{
    auto insetFlat = [dx, dy](FrameQuad& f) {
        f.corner[0] = f.corner[0] + plat::Point{dx, dy};
        f.corner[1] = f.corner[1] + plat::Point{-dx, dy};
        f.corner[2] = f.corner[2] + plat::Point{-dx, -dy};
        f.corner[3] = f.corner[3] + plat::Point{dx, -dy};
    };
    if (q.IsFlat()) {
        insetFlat(q);
        return;
    }
    // The pivot is saved before the inset moves corner 1. With angle 90, origin (0, 0) and an
    // inset of 5, corner 1 lies flat at (5, 5) and must end at (5, -5); turning about the moved
    // corner would leave it at (5, 5).
    const plat::Point origin = q.corner[0];
    const float angle = q.angle;
    UnrotateQuad(q);
    q.angle = 0.0f;
    insetFlat(q);
    q.angle = angle;
    RotateQuad(q, origin);
}

void RebuildQuad(FrameQuad& q, int handle)
{
    plat::Rect r;
    if (handle == 0) {
        GetQuadBounds(q, r);
        q.angle = 0.0f;
    } else if (handle >= 1 && handle <= 4) {
        const plat::Point a = q.Corner(handle);
        const plat::Point b = q.Corner(OppositeHandle(handle));
        // Ordering the coordinates keeps left <= right and top <= bottom after a corner is dragged
        // past its opposite. The result is axis-aligned while the angle is kept, so the resize
        // code calls this on a flat quad.
        r = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    } else {
        return;
    }
    SetFlatRect(q, r.left, r.top, r.right, r.bottom);
}

void GetQuadHandlePoint(const FrameQuad& q, int handle, plat::Point& out)
{
    if (handle >= 1 && handle <= 4) {
        const plat::Point& p = q.Corner(handle);
        out = {int16(p.x), int16(p.y)};
    } else if (handle >= 5 && handle <= 8) {
        // Side handle n lies between corners n - 4 and n - 3; 8 closes the ring from corner 4 to
        // corner 1. The shift rounds down, so a sum of -3 gives -2.
        const plat::Point& a = q.Corner(handle - 4);
        const plat::Point& b = q.Corner(handle == 8 ? 1 : handle - 3);
        out = {int16((a.x + b.x) >> 1), int16((a.y + b.y) >> 1)};
    } else {
        out = {0, 0};
    }
}

void PlaceQuadAtHandle(FrameQuad& q, int handle, int32 w, int32 h, double angle,
                       const FrameQuad& reference)
{
    plat::Rect r;
    plat::Point mid;
    switch (handle) {
    case 1:
    case 2:
    case 3:
    case 4: {
        // The corner stays fixed and the rectangle extends inward from it: leftwards from 2 and 3,
        // upwards from 3 and 4. It is copied here because SetFlatRect overwrites q later.
        const plat::Point p = q.Corner(handle);
        const int32 left = (handle == 2 || handle == 3) ? p.x - w : p.x;
        const int32 top = (handle == 3 || handle == 4) ? p.y - h : p.y;
        r = {left, top, left + w, top + h};
        break;
    }
    // For side handles the rectangle is centred on the reference's midpoint and extends away from
    // that side: down from 5, left from 6, up from 7 and right from 8.
    case 5:
        GetQuadHandlePoint(reference, 5, mid);
        r = {mid.x - w / 2, mid.y, mid.x + w / 2, mid.y + h};
        break;
    case 7:
        GetQuadHandlePoint(reference, 7, mid);
        r = {mid.x - w / 2, mid.y - h, mid.x + w / 2, mid.y};
        break;
    case 6:
        GetQuadHandlePoint(reference, 6, mid);
        r = {mid.x - w, mid.y - h / 2, mid.x, mid.y + h / 2};
        break;
    case 8:
        GetQuadHandlePoint(reference, 8, mid);
        r = {mid.x, mid.y - h / 2, mid.x + w, mid.y + h / 2};
        break;
    default:
        return;
    }
    SetFlatRect(q, r.left, r.top, r.right, r.bottom);
    q.angle = float(angle);
}

namespace {

// Resizing a quad already laid flat with angle 0.
void ResizeFlatQuadByHandle(FrameQuad& q, int32 dx, int32 dy, int handle, const FrameQuad& start,
                            int constraint)
{
    if (handle < 1 || handle > 8) return;
    // The flattened copy serves only to measure proportions; the move is applied to q. The start
    // must still carry its own angle, since UnrotateQuad does nothing at angle 0.
    FrameQuad flatStart = start;
    UnrotateQuad(flatStart);

    // Keeping proportions needs a corner handle and a starting quad with both sides; a side
    // handle, or an empty side, leaves the move free.
    if (constraint == 1 && handle <= 4) {
        // The sides are signed, so the derived move points the right way. The axis with the larger
        // relative move leads: for a 200 x 100 start and handle 3, a move of (40, 5) compares 0.2
        // with 0.05, so dy becomes 40 * 100 / 200 = 20. For handle 2, oh is -100 and dy becomes
        // -20.
        const plat::Point d = flatStart.Corner(handle) - flatStart.Corner(OppositeHandle(handle));
        const int64 ow = d.x;
        const int64 oh = d.y;
        if (ow != 0 && oh != 0) {
            if (std::fabs(double(dx) / double(ow)) > std::fabs(double(dy) / double(oh)))
                dy = int32(int64(dx) * oh / ow);
            else
                dx = int32(ow * int64(dy) / oh);
        }
    } else if (constraint == 2) {
        dy = 0;
    } else if (constraint == 3) {
        dx = 0;
    }

    int corner = handle;
    // A side handle is replaced by one corner of its side, and the move along that side is
    // dropped: 5 shifts corner 1 vertically, 6 corner 2 horizontally, 7 corner 3 vertically and 8
    // corner 4 horizontally.
    if (handle >= 5) {
        corner = handle - 4;
        if (handle == 5 || handle == 7) dx = 0;
        else dy = 0;
    }
    FrameQuad work = q;
    work.Corner(corner) = work.Corner(corner) + plat::Point{dx, dy};
    RebuildQuad(work, corner);
    q = work;
}

void ResizeFlatQuadToPoint(FrameQuad& q, int handle, plat::Point point, const FrameQuad& start)
{
    const int fixed = OppositeHandle(handle);
    if (fixed == 0) return;
    int32 side = 0;
    if (handle <= 4) {
        const plat::Point m = q.Corner(fixed);
        // The longer distance sets the side: a fixed corner at (0, 0) and a point at (30, 50) give
        // 50. Only distance counts, so the square does not flip when the point crosses the fixed
        // corner.
        side = std::max(std::abs(point.x - m.x), std::abs(point.y - m.y));
    } else {
        plat::Rect r;
        GetQuadBounds(q, r);
        switch (handle) {
        // The distance runs from the side that stays: handle 8 moves the left side, so the right
        // one is the base.
        case 8: side = std::abs(point.x - r.right); break;
        case 6: side = std::abs(point.x - r.left); break;
        case 7: side = std::abs(point.y - r.top); break;
        default: side = std::abs(point.y - r.bottom); break; // 5
        }
    }
    // The square hangs from the fixed handle, not the dragged one. A fixed corner is read from q,
    // a fixed side's midpoint from the starting quad.
    PlaceQuadAtHandle(q, fixed, side, side, q.angle, start);
}

} // namespace

void ResizeQuadByHandle(FrameQuad& q, int32 dx, int32 dy, int handle, const FrameQuad& start,
                        int constraint)
{
    if (q.IsFlat()) {
        ResizeFlatQuadByHandle(q, dx, dy, handle, start, constraint);
        return;
    }
    plat::Point move{dx, dy};
    // Turning by the negative angle takes the move from page axes to the quad's axes. At 90
    // degrees a move of (0, -10), up the page, becomes (10, 0), along the width.
    RotatePoints(&move, 1, 0, 0, -double(q.angle));
    // The resize may move corner 1, so the old one is kept as pivot; turning about it brings the
    // opposite corner back to its place, apart from rounding.
    const plat::Point origin = q.corner[0];
    const float angle = q.angle;
    UnrotateQuad(q);
    q.angle = 0.0f;
    ResizeFlatQuadByHandle(q, move.x, move.y, handle, start, constraint);
    q.angle = angle;
    RotateQuad(q, origin);
}

void ResizeQuadToPoint(FrameQuad& q, int handle, plat::Point point, const FrameQuad& start)
{
    if (q.IsFlat()) {
        ResizeFlatQuadToPoint(q, handle, point, start);
        return;
    }
    const plat::Point origin = q.corner[0];
    const float angle = q.angle;
    // The point is turned about corner 1, the corner UnrotateQuad holds still, so that it shares
    // the flat quad's axes.
    RotatePoints(&point, 1, origin.x, origin.y, -double(angle));
    FrameQuad flatStart = start;
    UnrotateQuad(flatStart);
    flatStart.angle = 0.0f;
    UnrotateQuad(q);
    q.angle = 0.0f;
    ResizeFlatQuadToPoint(q, handle, point, flatStart);
    q.angle = angle;
    RotateQuad(q, origin);
}

// Both opposite sides move, so the size loses twice the inset; a negative inset enlarges the
// frame. The origin shifts along the page axes whatever the angle.
void InsetGeometry(FrameGeometry& g, int32 dx, int32 dy)
{
    g.x += dx;
    g.y += dy;
    g.width = int16(g.width - 2 * dx);
    g.height = int16(g.height - 2 * dy);
}

namespace {

// Two opposite borders must fit within the frame, or the size would go below zero. A 10 x 6 frame
// with border 4 passes the width test but is cut to 3 by the height.
int32 LimitBorder(const FrameGeometry& g, int32 border)
{
    if (2 * border > g.width) border = g.width / 2;
    if (2 * border > g.height) border = g.height / 2;
    return border;
}

void InsetSizeBySides(FrameGeometry& g, int32 b, uint8 mask)
{
    if (mask & kSideTop) g.height = int16(g.height - b);
    if (mask & kSideRight) g.width = int16(g.width - b);
    if (mask & kSideBottom) g.height = int16(g.height - b);
    if (mask & kSideLeft) g.width = int16(g.width - b);
}

} // namespace

void InsetGeometrySides(FrameGeometry& g, int32 border, uint8 mask)
{
    const int32 b = LimitBorder(g, border);
    InsetSizeBySides(g, b, mask);
    // Only the top and left sides shift the origin; the right and bottom ones show in the size
    // alone.
    if (mask & kSideTop) g.y += b;
    if (mask & kSideLeft) g.x += b;
}

void InsetRotatedGeometrySides(FrameGeometry& g, int32 border, uint8 mask)
{
    const int32 b = LimitBorder(g, border);
    InsetSizeBySides(g, b, mask);
    const int32 l = (mask & kSideLeft) ? b : 0;
    const int32 t = (mask & kSideTop) ? b : 0;
    if (g.angle == 0.0f) {
        g.x += l;
        g.y += t;
        return;
    }
    // A turned frame keeps a pixel more on each axis so that its truncated corners still meet
    // the border's inner edge.
    const int16 grow = int16((b >= 1 ? 1 : 0) + (b >= 2 ? 1 : 0));
    // The growth is 0 for a border of 0, 1 for a border of 1 and 2 from there on, whichever sides
    // the mask names.
    g.width = int16(g.width + grow);
    g.height = int16(g.height + grow);
    double s, c;
    SinCosDegrees(g.angle, s, c);
    // l runs along the frame's width and t along its height, so both are turned with it: at 90
    // degrees with l = t = 3, origin (100, 100) moves to (103, 97).
    g.x = plat::TruncToInt32(g.x + l * c + t * s);
    g.y = plat::TruncToInt32(g.y + t * c - l * s);
}

int16 ScaleFrameGeometry(FrameGeometry& g, int16 a, int16 b)
{
    if (b == 0) return g.lineWidth; // no scale to apply
    // At a printer's zoom (600 dpi is 600 : 72) a large frame no longer fits the 16-bit fields:
    // each scaled value is held within its field, cutting the drawing rather than wrapping it.
    auto scale = [a, b](int64 v) { return v * a / b; };
    auto field16 = [](int64 v) { return int16(std::clamp<int64>(v, INT16_MIN, INT16_MAX)); };
    // The product is formed in 64 bits before dividing, so no precision is lost early: a width of
    // 5000 at 600 : 72 gives 41666, held at 32767.
    g.height = field16(scale(g.height));
    g.width = field16(scale(g.width));
    g.x = plat::ClampToInt32(scale(g.x));
    g.y = plat::ClampToInt32(scale(g.y));
    g.length = float(double(g.length) * a / b);
    // A width of 1 at 72 : 600 would vanish to 0 and is raised to 1; a width of 0 stays 0.
    if (g.lineWidth != 0) g.lineWidth = field16(std::max<int64>(scale(g.lineWidth), 1));
    return g.lineWidth;
}

void RotateFrameGeometry(FrameGeometry& g, double angle, const plat::Point& centre)
{
    plat::Point origin{g.x, g.y};
    RotatePoints(&origin, 1, centre.x, centre.y, angle);
    g.x = origin.x;
    g.y = origin.y;
    // The stored angle loses its fraction before the sum, and the sum loses its own: 45.9 turned
    // by 30.5 gives 75. The remainder keeps its sign, so 370 becomes 10 and -370 becomes -10.
    const int32 sum = plat::TruncToInt32(angle + std::trunc(double(g.angle)));
    g.angle = float(sum % 360);
}

void LineEndsToGeometry(const LineEnds& line, FrameGeometry& g)
{
    g.x = line.x1;
    g.y = line.y1;
    // Width and height are signed here, the step from the first end to the second, which lets
    // GeometryToLineEnds recover the second end without using the angle.
    g.width = int16(line.x2 - line.x1);
    g.height = int16(line.y2 - line.y1);
    double angle = 0.0;
    g.length = float(ComputeVectorAngle(double(line.x2) - line.x1, double(line.y2) - line.y1, angle));
    g.angle = float(angle);
    g.lineWidth = line.lineWidth;
    g.lineStyle = line.lineStyle;
    // Start shape 2 and end shape 3 pack as 35, which unpacks as 35 / 16 = 2 and 35 & 15 = 3.
    g.sides = uint8(line.startShape * 16 + (line.endShape & 15));
}

void GeometryToLineEnds(const FrameGeometry& g, LineEnds& line)
{
    line.x1 = g.x;
    line.y1 = g.y;
    line.x2 = g.x + g.width;
    line.y2 = g.y + g.height;
    line.startShape = uint8(g.sides / 16);
    line.endShape = uint8(g.sides & 15);
    line.lineWidth = g.lineWidth;
    line.lineStyle = g.lineStyle;
}

// Turning the ends and rebuilding the record keeps width, height, length and angle in step with
// one another. The line's width, style and shapes pass through LineEnds unchanged.
void RotateLineGeometry(FrameGeometry& g, double angle, const plat::Point& centre)
{
    LineEnds line;
    GeometryToLineEnds(g, line);
    plat::Point ends[2] = {{line.x1, line.y1}, {line.x2, line.y2}};
    RotatePoints(ends, 2, centre.x, centre.y, angle);
    line.x1 = ends[0].x;
    line.y1 = ends[0].y;
    line.x2 = ends[1].x;
    line.y2 = ends[1].y;
    LineEndsToGeometry(line, g);
}

void DrawGeometryOutline(plat::Dc& dc, const FrameGeometry& g)
{
    FrameQuad q;
    GeometryToQuad(g, q);
    dc.MoveTo(q.corner[0].x, q.corner[0].y);
    for (int i = 1; i < 4; ++i) dc.LineTo(q.corner[i].x, q.corner[i].y);
    dc.LineTo(q.corner[0].x, q.corner[0].y);
}

void DrawCenterMark(plat::Dc& dc, int32 x, int32 y, int32 size)
{
    // The circle is kept inside the cross: size 20 gives arms of 10 and an ellipse box from x - 8
    // to x + 9.
    const int32 r = size / 2;
    dc.Ellipse(x - r + 2, y - r + 2, x + r - 1, y + r - 1);
    dc.MoveTo(x, y - r);
    dc.LineTo(x, y + r);
    dc.MoveTo(x - r, y);
    dc.LineTo(x + r, y);
}

void InvertLine(plat::Dc& dc, int32 x1, int32 y1, int32 x2, int32 y2)
{
    // A band one pixel deep below a horizontal line, or one pixel wide right of a vertical one.
    plat::Point band[4] = {{x1, y1}, {x2, y2}, {x2, y2 + 1}, {x1, y1 + 1}};
    // Unequal y values select the vertical form, so (5, 0) to (5, 20) is widened to x = 6 instead
    // of being deepened.
    if (y1 != y2) {
        band[2] = {x2 + 1, y2};
        band[3] = {x1 + 1, y1};
    }
    const plat::HRgn rgn = plat::CreatePolygonRgn(band, 4, plat::WINDING);
    if (!rgn) return;
    {
        CPenSaver pen(dc);
        CBrushSaver brush(dc);
        CRop2Saver rop(dc);
        // A black-on-white checker under the not-exclusive-or mix: drawn twice, it cancels out.
        brush.SetFill(plat::kBlack, plat::kWhite, 0, 0x13);
        // The fill brush and the mix must both be set before FillRgn. The inner block ends the
        // savers' scope before the region is deleted.
        rop.SetRop2(plat::R2_NOTXORPEN);
        dc.FillRgn(rgn, dc.CurrentBrush());
    }
    plat::DeleteObject(rgn);
}
