#pragma once
// Fixed-width integer names used throughout the program.
#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

namespace plat {

// A four-character code as a 32-bit value, first character in the high byte:
// FourCC("HNDL") == 0x484E444C. Codes shorter than four characters are not allowed;
// "WMF " carries its blank.
constexpr uint32 FourCC(const char (&code)[5])
{
    return (uint32(uint8(code[0])) << 24) | (uint32(uint8(code[1])) << 16) |
           (uint32(uint8(code[2])) << 8) | uint32(uint8(code[3]));
}

static_assert(FourCC("HNDL") == 0x484E444Cu);

// A 64-bit value brought into the 32-bit range, the nearest end for values beyond it.
constexpr int32 ClampToInt32(int64 v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32(v);
}

// The same for the 16-bit fields records keep (sizes, insets, widths, counts).
constexpr int16 ClampToInt16(int64 v)
{
    return v < INT16_MIN ? int16(INT16_MIN) : v > INT16_MAX ? int16(INT16_MAX) : int16(v);
}

// The whole part of a real number (truncated toward zero); values beyond the 32-bit range give
// its nearest end, and a value that is not a number gives INT32_MIN.
constexpr int32 TruncToInt32(double v)
{
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (!(v < 2147483647.0)) return INT32_MAX;
    return int32(v);
}

} // namespace plat
