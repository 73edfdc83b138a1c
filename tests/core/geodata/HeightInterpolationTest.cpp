/*
 * Checks how height codes are classified and how a height is interpolated between four corners of
 * a grid cell. A code from 0 up is land, one from -1 to -15000 is sea, and one below -15000 is
 * land under sea level, to be decoded before any arithmetic. The last test covers the index
 * helpers that keep grid lookups inside the table.
 */
#include "core/geodata/HeightInterpolation.h"
#include "base/RangeError.h"

#include <gtest/gtest.h>

TEST(HeightCode, ClassifiesLandSeaAndBelowSeaLevel)
{
    EXPECT_TRUE(IsLandHeight(0));
    EXPECT_TRUE(IsLandHeight(9999));
    EXPECT_TRUE(IsLandHeight(-15001));
    EXPECT_FALSE(IsLandHeight(-1));
    EXPECT_FALSE(IsLandHeight(-15000));  // the boundary code is sea
    EXPECT_TRUE(IsHeightAbove9999(10000));
    EXPECT_FALSE(IsHeightAbove9999(9999));

    int32_t code = -15000;
    // The flag is passed in by the caller and is left alone when the code needs no decoding, as
    // the first call shows.
    bool seen = false;
    DecodeBelowSeaLevel(code, seen);
    EXPECT_EQ(code, -15000);
    EXPECT_FALSE(seen);
    code = -15100;
    DecodeBelowSeaLevel(code, seen);
    EXPECT_EQ(code, -100);
    EXPECT_TRUE(seen);
}

TEST(HeightCode, CornersMixOnlyAcrossTheCoast)
{
    EXPECT_FALSE(CornersMixLandAndSea(-15100, 5, 5, 5));  // below sea level counts as land
    EXPECT_TRUE(CornersMixLandAndSea(-15100, 5, -50, 5));
    EXPECT_FALSE(CornersMixLandAndSea(-1, -2, -3, -15000));
    EXPECT_FALSE(CornersMixLandAndSea(0, 0, 0, 0));
}

TEST(InterpolateHeight, Cases)
{
    struct Case {
        int16_t h00, h10, h01, h11;
        double fx, fy, value, limit;
        int16_t expected;
    } cases[] = {
        {100, 200, 300, 400, 0.5, 0.5, 5, 1, 250},            // no coast: mode arguments do not matter
        {100, 200, 300, 400, 0.5, 0.5, 1, 5, 250},
        {100, -50, 100, -50, 0.5, 0, 1, 2, 25},               // height mode across a coast
        {100, -50, 100, -50, 0.5, 0, 3, 2, 15000},            // coast mode: half land
        {100, -50, 100, -50, 0.5, 0, 2, 2, 25},               // the comparison is strict
        {-15100, 20, 20, 20, 0.5, 0.5, 1, 2, -15010},         // re-marked below sea level
        {-15100, 5, -50, 5, 0, 0, 3, 2, 10000},               // coast mode: below-sea corner votes sea
        {-15100, 5, -50, 5, 1, 0, 3, 2, 20000},
        {-15000, -15000, -15000, -15000, 0.3, 0.7, 1, 2, -15000},  // not decoded
    };
    for (const Case& c : cases)
        EXPECT_EQ(InterpolateHeight(c.h00, c.h10, c.h01, c.h11, c.fx, c.fy, c.value, c.limit), c.expected)
            << c.h00 << " " << c.h10 << " " << c.h01 << " " << c.h11 << " fx " << c.fx << " fy " << c.fy;
}

TEST(InterpolateHeight, NaNWeightRaisesRangeError)
{
    // A NaN weight makes the result NaN, which has no integer value to return.
    EXPECT_THROW(InterpolateHeight(1, 2, 3, 4, std::nan(""), 0, 1, 2), RangeError);
}

// Columns go round the globe, so one grid width is added or taken off: 0 becomes 2700 and -5
// becomes 295 in a grid of 300. Rows end at the poles and are held at the nearest edge, so -3
// becomes 1.
TEST(GridIndex, WrapsColumnsOnceAndClampsRows)
{
    struct Case {
        void (*fn)(int32_t&);
        int32_t in, out;
    } cases[] = {
        {WrapWorldColumn, 0, 2700},     {WrapWorldColumn, 2701, 1},     {WrapWorldColumn, 1, 1},
        {WrapWorldColumn, -2699, 1},    {ClampWorldRow, 0, 1},          {ClampWorldRow, 1351, 1350},
        {WrapMediumGridColumn, 0, 900}, {WrapMediumGridColumn, 901, 1}, {ClampMediumGridRow, 451, 450},
        {WrapSmallGridColumn, -5, 295}, {WrapSmallGridColumn, 300, 300}, {ClampSmallGridRow, -3, 1},
        {ClampSmallGridRow, 151, 150},
    };
    for (const Case& c : cases) {
        // The helpers change their argument in place, so they get a copy and c.in stays available
        // for the message.
        int32_t v = c.in;
        c.fn(v);
        EXPECT_EQ(v, c.out) << c.in;
    }
}
