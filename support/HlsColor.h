#pragma once
// Colours as hue, lightness and saturation on a 0..216 scale (a hue sector is 36 wide), in the
// integer arithmetic the colour table's shade formula is built on: every division truncates.
#include "platform/ColorRef.h"

void RgbToHls(plat::ColorRef color, int16& hue, int16& lightness, int16& saturation);
plat::ColorRef HlsToRgb(int16 hue, int16 lightness, int16 saturation);
// One colour component on the 0..216 scale for a hue; a negative hue counts as the unsigned
// 16-bit value it is.
int16 HueToRgb(int16 m1, int16 m2, int16 hue);
