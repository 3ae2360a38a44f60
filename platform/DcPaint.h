#pragma once
// Private parts of the device context shared by its source files.
#include "platform/Dc.h"

#include <QFontMetrics>
#include <QRawFont>

#include <array>
#include <vector>

namespace plat {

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
    std::array<int32, 256> advances{}; // device pixels per 1252 character, -1 unknown
    bool faceKnown = false; // the realised face's text metric bits, worked out on first use
    uint8 facePitchAndFamily = 0;
    uint8 faceCharSet = 0;

    int32 Advance(uint8 c);
};

} // namespace plat
