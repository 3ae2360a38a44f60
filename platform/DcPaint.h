#pragma once
// Private parts of the device context shared by its source files.
#include "platform/Dc.h"

#include <QFontMetrics>
#include <QRawFont>

#include <array>
#include <cmath>
#include <vector>

namespace plat {

namespace dc_detail {

inline int32 Sum(int32 a, int32 b) { return ClampToInt32(int64(a) + b); }

// The pixel of the other side that pixel i's centre falls on, scaling `from` pixels to `to`.
inline int64 Scaled(int64 i, int64 to, int64 from)
{
    return int64(((__int128(2) * i + 1) * to) / (__int128(2) * from));
}

inline int32 Round(double v)
{
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (!(v < 2147483647.0)) return INT32_MAX;
    return int32(std::lround(v));
}

// A 0x00BBGGRR colour as the 0x00RRGGBB value of a surface pixel.
inline uint32 Px(ColorRef c) { return ToQRgb(c) & 0x00FFFFFFu; }

inline uint32 MonoOf(uint32 px)
{
    int sum = int((px >> 16) & 0xFF) + int((px >> 8) & 0xFF) + int(px & 0xFF);
    return sum >= 384 ? 0x00FFFFFFu : 0;
}

// The ternary operation's effect when it reads no source, as a two-operand mix.
inline int32 Rop2FromRop3(uint8 index)
{
    int32 table = (index & 1) | ((index >> 1) & 1) << 1 | ((index >> 4) & 1) << 2 | ((index >> 5) & 1) << 3;
    return table + 1;
}

} // namespace dc_detail

// How a fill or a line is painted: one colour, or a tile of colours aligned to the device's
// pixels at `org`; kSkip marks tile pixels that leave the destination alone (the gaps of a
// hatch in TRANSPARENT mode). Colours are surface pixels, 0x00RRGGBB.
struct Dc::Paint {
    enum Kind { None, Solid, Pattern };
    static constexpr uint32 kSkip = 0xFF000000u;
    Kind kind = None;
    uint32 color = 0;
    int32 rop2 = R2_COPYPEN;
    Point org;
    int32 width = 0;
    int32 height = 0;
    std::vector<uint32> pixels;

    uint32 At(int32 x, int32 y) const
    {
        if (kind != Pattern) return color;
        int64 px = (int64(x) - org.x) % width, py = (int64(y) - org.y) % height;
        if (px < 0) px += width;
        if (py < 0) py += height;
        return pixels[size_t(py) * size_t(width) + size_t(px)];
    }
};

// A font as Qt draws it at the device's size.
struct Dc::RealFont {
    static constexpr int64 kGlyphUnknown = -1;
    static constexpr int64 kNoSingleGlyph = -2;
    QFont font;
    QRawFont raw;
    int32 ascent = 0;
    int32 descent = 0;
    int32 internalLeading = 0;
    int32 externalLeading = 0;
    int32 aveCharWidth = 0;
    int32 maxCharWidth = 0;
    double angle = 0; // degrees, counter-clockwise
    LogFont desc;
    int64 scaleKey = 0; // the scale it was realised at, in 1/4096
    bool mono = false;
    std::array<int32, 256> advances{}; // device pixels per 1252 character, -1 unknown
    std::array<int64, 256> glyphs{};   // the raw font's glyph of each 1252 character, -1 unknown
    bool faceKnown = false; // the realised face's text metric bits, worked out on first use
    uint8 facePitchAndFamily = 0;
    uint8 faceCharSet = 0;

    int32 Advance(uint8 c);
    // The glyph the raw font maps the character to; kNoSingleGlyph when it gives none or several.
    int64 Glyph(uint8 c);
};

} // namespace plat
