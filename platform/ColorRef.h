#pragma once
// Colour values in the 0x00BBGGRR form that stored files and drawing code use.
#include "platform/Types.h"

#include <QColor>

namespace plat {

using ColorRef = uint32;

constexpr ColorRef Rgb(uint8 r, uint8 g, uint8 b)
{
    return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}
constexpr uint8 RedOf(ColorRef c) { return uint8(c & 0xFF); }
constexpr uint8 GreenOf(ColorRef c) { return uint8((c >> 8) & 0xFF); }
constexpr uint8 BlueOf(ColorRef c) { return uint8((c >> 16) & 0xFF); }

inline QColor ToQColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline ColorRef FromQColor(const QColor& c)
{
    return Rgb(uint8(c.red()), uint8(c.green()), uint8(c.blue()));
}
// The 0x00RRGGBB value of a QImage pixel (alpha dropped) and back.
constexpr ColorRef FromQRgb(uint32 argb)
{
    return Rgb(uint8((argb >> 16) & 0xFF), uint8((argb >> 8) & 0xFF), uint8(argb & 0xFF));
}
constexpr uint32 ToQRgb(ColorRef c)
{
    return 0xFF000000u | (uint32(RedOf(c)) << 16) | (uint32(GreenOf(c)) << 8) | BlueOf(c);
}

constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kWhite = Rgb(255, 255, 255);

} // namespace plat
