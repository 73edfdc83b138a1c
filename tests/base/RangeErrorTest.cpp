#include "base/RangeError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The edges of the integer ranges: a value is refused exactly when its rounded or
// truncated form does not fit.
TEST(CheckedArithmetic, RangeEdgesOfInt32AndInt64)
{
    EXPECT_EQ(checked::Round(2147483647.4), 2147483647);
    EXPECT_THROW(checked::Round(2147483647.5), RangeError);   // ties to even: 2^31
    EXPECT_EQ(checked::Round(-2147483648.4), std::numeric_limits<int32_t>::min());
    EXPECT_THROW(checked::Round(-2147483648.6), RangeError);
    EXPECT_EQ(checked::Trunc(-2147483648.9), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(checked::Trunc(2147483647.9), 2147483647);
    EXPECT_THROW(checked::Trunc(2147483648.0), RangeError);

    // 2^63 is the double nearest to the 64-bit maximum, yet one past it.
    const double twoTo63 = std::ldexp(1.0, 63);
    EXPECT_THROW(checked::Round64(twoTo63), RangeError);
    EXPECT_THROW(checked::Trunc64(twoTo63), RangeError);
    EXPECT_EQ(checked::Round64(-twoTo63), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(checked::Trunc64(twoTo63 - 1024), std::numeric_limits<int64_t>::max() - 1023);
    EXPECT_THROW(checked::Round64(std::nan("")), RangeError);
}
