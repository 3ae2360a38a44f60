/*
 * Builds runaround outlines as pairs of points, one pair per edge, in a caller's buffer, and looks
 * up and applies a frame's background colour. The polygon and sampled-curve functions check the
 * whole addition against the capacity before the first point is written, then append through one
 * unchecked writer that advances the stored count.
 */
#include "document/FramePaths.h"

#include "document/ColorTable.h"
#include "document/LabelOfFrames.h"

int32 WrapOutlineCount(const uint8* outline) { return plat::LoadU16LE(outline); }

void AppendWrapPoint(uint8* outline, const plat::Point& p)
{
    const uint16 count = plat::LoadU16LE(outline);
    // The header takes 4 bytes and a point 8, so with 3 points stored the next goes to offset 4 +
    // 24 = 28.
    uint8* at = outline + 4 + 8 * size_t(count);
    plat::StoreU32LE(at, uint32(p.x));
    plat::StoreU32LE(at + 4, uint32(p.y));
    plat::StoreU16LE(outline, uint16(count + 1));
}

bool AppendPolygonEdges(uint8* outline, int32 capacity, const plat::Point* corners, int32 n)
{
    // The comparison is strict: 2 points stored and 4 corners make 10, which a capacity of 10
    // refuses.
    if (n <= 0 || int64(WrapOutlineCount(outline)) + 2 * int64(n) >= capacity) return false;
    for (int32 i = 0; i < n; ++i) {
        AppendWrapPoint(outline, corners[i]);
        AppendWrapPoint(outline, corners[(i + 1) % n]);
    }
    return true;
}

int32 WrapSamplingStep(int32 n, int32 edges)
{
    // For 100 points and 22 edges the step is 100 / 22 + 1 = 5.
    return n < edges + 1 ? 1 : n / edges + 1;
}

bool AppendSampledEdges(uint8* outline, int32 capacity, const std::vector<plat::Point>& points,
                        int32 edges)
{
    const int32 n = int32(points.size());
    if (n < 2) return false;
    const int32 k = WrapSamplingStep(n, edges);
    // The walk gives (n - 1) / k edges and the closing one; this is n / k edges, or one more
    // when k does not divide n, so the whole count is checked rather than n / k alone.
    const int64 appended = 2 * (int64((n - 1) / k) + 1);
    if (WrapOutlineCount(outline) + appended >= capacity) return false;
    int32 a = n - 1;
    // With n = 10 and k = 3, a runs 9, 6, 3 and stops at 0, giving three edges. The closing edge 0
    // to 9 makes 8 points, as computed above.
    for (; a >= k; a -= k) {
        AppendWrapPoint(outline, points[size_t(a)]);
        AppendWrapPoint(outline, points[size_t(a - k)]);
    }
    AppendWrapPoint(outline, points[size_t(a)]);
    AppendWrapPoint(outline, points[size_t(n - 1)]);
    return true;
}

bool FrameBackgroundColor(const CFUndef& frame, plat::ColorRef* out)
{
    const int32 index = frame.Attributes().backgroundColor;
    // The stored index is an unsigned byte, so only the upper bound needs a test.
    if (index >= ColorTable::kEntryCount) return false;
    static const ColorTable defaults;
    const ColorTable& table = frame.Document() ? frame.Document()->Colors() : defaults;
    *out = table.GetShadedColor(index, 100);
    return true;
}

BackgroundColorScope::BackgroundColorScope(plat::Dc& dc, const CFUndef& frame)
    : dc_(dc), saved_(dc.GetBkColor())
{
    plat::ColorRef c = 0;
    if (FrameBackgroundColor(frame, &c)) dc_.SetBkColor(c);
}

BackgroundColorScope::~BackgroundColorScope() { dc_.SetBkColor(saved_); }
