#pragma once
// Points, sizes and rectangles with the drawing layer's rules: a rectangle holds the pixels
// left <= x < right and top <= y < bottom, so its right and bottom edges are outside it.
#include "platform/Types.h"

#include <QPoint>
#include <QRect>
#include <algorithm>

namespace plat {

struct Point {
    int32 x = 0;
    int32 y = 0;
    constexpr bool operator==(const Point&) const = default;
    // Coordinates from files can be anything: the arithmetic saturates rather than overflow.
    constexpr Point operator+(Point o) const { return {ClampToInt32(int64(x) + o.x), ClampToInt32(int64(y) + o.y)}; }
    constexpr Point operator-(Point o) const { return {ClampToInt32(int64(x) - o.x), ClampToInt32(int64(y) - o.y)}; }
    QPoint ToQPoint() const { return QPoint(x, y); }
};

struct Size {
    int32 cx = 0;
    int32 cy = 0;
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    int32 left = 0;
    int32 top = 0;
    int32 right = 0;
    int32 bottom = 0;

    constexpr bool operator==(const Rect&) const = default;

    // Sides and moves saturate at the int32 range, as Point's arithmetic does.
    constexpr int32 Width() const { return ClampToInt32(int64(right) - left); }
    constexpr int32 Height() const { return ClampToInt32(int64(bottom) - top); }
    constexpr Size GetSize() const { return {Width(), Height()}; }
    constexpr Point TopLeft() const { return {left, top}; }
    constexpr Point BottomRight() const { return {right, bottom}; }
    // Empty when it holds no pixel (also when it is inverted).
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(Point p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr void Offset(int32 dx, int32 dy)
    {
        left = ClampToInt32(int64(left) + dx);
        right = ClampToInt32(int64(right) + dx);
        top = ClampToInt32(int64(top) + dy);
        bottom = ClampToInt32(int64(bottom) + dy);
    }
    constexpr void Inflate(int32 dx, int32 dy)
    {
        left = ClampToInt32(int64(left) - dx);
        right = ClampToInt32(int64(right) + dx);
        top = ClampToInt32(int64(top) - dy);
        bottom = ClampToInt32(int64(bottom) + dy);
    }
    // Puts left <= right and top <= bottom.
    constexpr void Normalize()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    constexpr void SetEmpty() { left = top = right = bottom = 0; }
    // The common part; empty (all zero) when there is none.
    constexpr static Rect Intersect(const Rect& a, const Rect& b)
    {
        Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
        if (r.IsEmpty()) r.SetEmpty();
        return r;
    }
    // The smallest rectangle holding both; an empty operand is ignored.
    constexpr static Rect Union(const Rect& a, const Rect& b)
    {
        if (a.IsEmpty()) return b.IsEmpty() ? Rect{} : b;
        if (b.IsEmpty()) return a;
        return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
    }
    // Qt's QRect counts its right and bottom edges inside; this converts exactly.
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    static Rect FromQRect(const QRect& r)
    {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
};

// Where a window goes to lie inside a client area: no wider or higher than the area, and moved
// left and up as far as it sticks out, but never past the area's left and top edges.
constexpr Rect KeepInside(const Rect& window, const Rect& client)
{
    const int64 width = std::clamp<int64>(int64(window.right) - window.left, 0, int64(client.right) - client.left);
    const int64 height = std::clamp<int64>(int64(window.bottom) - window.top, 0, int64(client.bottom) - client.top);
    int64 left = window.left;
    int64 top = window.top;
    if (left + width > client.right) left = client.right - width;
    if (top + height > client.bottom) top = client.bottom - height;
    left = std::max<int64>(left, client.left);
    top = std::max<int64>(top, client.top);
    return Rect{int32(left), int32(top), int32(left + width), int32(top + height)};
}

// The smallest rectangle whose edges pass through all the points (right and bottom on the
// outermost points themselves); empty for no points.
inline Rect PointBounds(const Point* points, size_t count)
{
    if (!points || count == 0) return {};
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (size_t i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    return r;
}

} // namespace plat
