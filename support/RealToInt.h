#pragma once
// Real numbers to page coordinates.
#include "platform/Types.h"

#include <cstdint>

// The whole part of a real number (truncated toward zero); values beyond the 32-bit range give
// its nearest end, and a value that is not a number gives INT32_MIN.
constexpr int32 TruncToInt32(double v)
{
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (!(v < 2147483647.0)) return INT32_MAX;
    return int32(v);
}
