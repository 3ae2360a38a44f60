/*
 * Runs plat::TruncToInt32 over a table of doubles: fractions drop toward zero, out-of-range values
 * and infinities clamp to the nearer int32 limit, and NaN gives INT32_MIN.
 */
#include "platform/Types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RealToInt, TruncatesTowardZeroAndSaturates)
{
    const struct {
        double value;
        int32 expected;
    } cases[] = {
        {0.0, 0},
        {2.99, 2},
        {-2.99, -2},
        {-0.5, 0},
        {2147483646.9, 2147483646},
        {2147483647.0, INT32_MAX},
        {1e300, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483647.9, -2147483647},
        {-1e300, INT32_MIN},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {std::nan(""), INT32_MIN},
    };
    // Several rows share an expected result, so the streamed input tells which one failed.
    for (const auto& c : cases) EXPECT_EQ(plat::TruncToInt32(c.value), c.expected) << c.value;
}
