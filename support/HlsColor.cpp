/*
 * Converts a colour to three integers and back again. RgbToHls picks the hue's third of the circle
 * from the largest component, while HlsToRgb derives two levels, m1 and m2, and lets HueToRgb
 * choose or blend between them with the hue shifted by 72 for red and blue.
 */
#include "support/HlsColor.h"

#include <algorithm>

void RgbToHls(plat::ColorRef color, int16& hue, int16& lightness, int16& saturation)
{
    const int32 r = plat::RedOf(color), g = plat::GreenOf(color), b = plat::BlueOf(color);
    const int32 mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const int32 sum = mx + mn, diff = mx - mn;
    const int32 l = (sum * 216 + 255) / 510;
    lightness = int16(l);
    if (diff == 0) {
        hue = saturation = 0;
        return;
    }
    // The divisor cannot be zero: diff is non-zero here, so sum lies above 0 and below 510.
    const int32 d = l <= 108 ? sum : 510 - sum;
    saturation = int16((diff * 216 + d / 2) / d);
    auto delta = [&](int32 c) { return ((mx - c) * 36 + diff / 2) / diff; };
    const int32 rd = delta(r), gd = delta(g), bd = delta(b);
    int32 h;
    if (r == mx) h = bd - gd;
    else if (g == mx) h = 72 + rd - bd;
    else h = 144 + gd - rd;
    if (h < 0) h += 216;
    if (h > 216) h -= 216;
    hue = int16(h);
}

int16 HueToRgb(int16 m1, int16 m2, int16 hue)
{
    // A shifted hue of -72 to -1 becomes a large number and ends at m1, the same result that 144
    // to 215 gives.
    int32 h = uint16(hue);
    if (h > 216) h -= 216;
    if (h < 36) return int16(m1 + ((m2 - m1) * h + 18) / 36);
    if (h < 108) return m2;
    if (h < 144) return int16(m1 + ((m2 - m1) * (144 - h) + 18) / 36);
    return m1;
}

plat::ColorRef HlsToRgb(int16 hue, int16 lightness, int16 saturation)
{
    const int32 l = lightness, s = saturation;
    if (s == 0) {
        const uint8 grey = uint8(std::clamp(l * 255 / 216, 0, 255));
        return plat::Rgb(grey, grey, grey);
    }
    const int32 m2 = l <= 108 ? (l * (216 + s) + 108) / 216 : l + s - (l * s + 108) / 216;
    const int32 m1 = 2 * l - m2;
    auto component = [&](int32 h) {
        const int32 v = HueToRgb(int16(m1), int16(m2), int16(h));
        return uint8(std::clamp((v * 85 + 36) / 72, 0, 255));
    };
    return plat::Rgb(component(hue + 72), component(hue), component(hue - 72));
}
