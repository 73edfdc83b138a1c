/*
 * Pins down the edge behaviour of the small numeric helpers: guarded trigonometry and division,
 * angle wrapping and splitting, rectangle overlap and intersection, and level mappings. The
 * helpers are called directly with literal values and the tests share no state. Many of the cases
 * are inputs where plain arithmetic would give NaN, infinity or 60 seconds.
 */
#include "core/settings/NumericHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NumericHelpers, InverseTrigonometryAtItsGuards)
{
    struct Case { double (*f)(double); double x; double expected; };
    // Arguments beyond the domain act like the nearest limit: -1.5 gives the arc cosine of -1, and
    // 1.5 the arc sine of 1.
    const Case cases[] = {
        {ArcCosDeg, 1.0, 0.0},   {ArcCosDeg, -1.0, 180.0}, {ArcCosDeg, -1.5, 180.0},
        {ArcCosDeg, 0.0, 90.0},  {ArcCosDeg, 0.5, 60.0},   {ArcCosDeg, -0.5, 120.0},
        {ArcSinDeg, 1.0, 90.0},  {ArcSinDeg, 1.5, 90.0},   {ArcSinDeg, -1.0, -90.0},
        {ArcSinDeg, 0.5, 30.0},  {ArcTanDeg, 1.0, 45.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.f(c.x), c.expected, 1e-9) << c.x;
}

TEST(NumericHelpers, DivisionsRootsAndSignsNeverFail)
{
    EXPECT_EQ(NonZero(0.0), 1e-100);
    EXPECT_EQ(NonZero(-0.0), 1e-100);
    EXPECT_EQ(SafeDivide(0, 0), 0.0);
    EXPECT_EQ(SafeDivide(2, 0), 1e20);
    // The sign of the numerator is lost: a nonzero value over zero gives +1e20 either way.
    EXPECT_EQ(SafeDivide(-2, 0), 1e20);
    EXPECT_EQ(SafeSqrt(-4), 0.0);
    EXPECT_EQ(Hypot(3, 4), 5.0);
    EXPECT_EQ(SignOf(0.0), 1);
    EXPECT_EQ(SignOf(-0.0), 1);
    EXPECT_EQ(SignOf(-1e-300), -1);
    EXPECT_EQ(SignOfFlag(true), -1);
    EXPECT_EQ(MaxOf3(-1, 7, 3), 7);
    EXPECT_EQ(WrapLongitude(-540), -180.0);  // one step only
    EXPECT_EQ(WrapLongitude(190), -170.0);
    // Latitude wraps by 180 and is not mirrored at the pole: 100 - 180 = -80.
    EXPECT_EQ(WrapLatitude(100), -80.0);
}

TEST(NumericHelpers, DegreesMinutesSecondsCarry)
{
    struct Case { double x; int d, m, s; };
    // Rounded seconds must carry upwards: 12.9999999 has 59.99964 seconds, which become 60, then a
    // full minute, then degree 13. The sign is dropped, so -45.5 gives 45 degrees 30 minutes.
    const Case cases[] = {{12.9999999, 13, 0, 0}, {-45.5, 45, 30, 0}, {0.0, 0, 0, 0}, {10.25, 10, 15, 0},
                          {1.0 + 59.0 / 60 + 59.9 / 3600, 2, 0, 0}};
    for (const Case& c : cases) {
        const TDMSRec r = DegreesToDMS(c.x);
        EXPECT_EQ(r.Degrees, c.d) << c.x;
        EXPECT_EQ(r.Minutes, c.m) << c.x;
        EXPECT_EQ(r.Seconds, c.s) << c.x;
    }
    EXPECT_DOUBLE_EQ(DMSToDegrees(TDMSRec{10, 15, 36}), 10.26);
}

TEST(NumericHelpers, BoxesAndRectangles)
{
    const TGeoBoundsRec a{0, 10, 0, 10};
    EXPECT_TRUE(GeoBoundsOverlap(a, TGeoBoundsRec{10, 20, 5, 6}));   // touching edge
    EXPECT_TRUE(GeoBoundsOverlap(a, TGeoBoundsRec{-5, 15, -5, 15})); // covering
    EXPECT_TRUE(GeoBoundsOverlap(TGeoBoundsRec{2, 3, 2, 3}, a));     // inside
    EXPECT_FALSE(GeoBoundsOverlap(a, TGeoBoundsRec{11, 20, 0, 10}));
    EXPECT_FALSE(GeoBoundsOverlap(a, TGeoBoundsRec{0, 10, 11, 12}));
    // An empty first rectangle never overlaps, even when the second covers it.
    EXPECT_FALSE(IntRectsOverlap(TIntRectRec{5, 5, 0, 10}, TIntRectRec{0, 100, 0, 100}));
    EXPECT_TRUE(IntRectsOverlap(TIntRectRec{0, 10, 0, 10}, TIntRectRec{5, 6, 5, 6}));
    const TGeoBoundsRec i = IntersectGeoBounds(a, TGeoBoundsRec{5, 20, -5, 3});
    EXPECT_EQ(i.LonMin, 5);
    EXPECT_EQ(i.LonMax, 10);
    EXPECT_EQ(i.LatMin, 0);
    EXPECT_EQ(i.LatMax, 3);
    EXPECT_EQ(GeoBoundsArea(i), 15.0);
    // The larger minimum and the smaller maximum are taken without a check, so disjoint X ranges
    // give 20 to 10.
    const TIntRectRec r = IntersectIntRects(TIntRectRec{0, 10, 0, 10}, TIntRectRec{20, 30, 0, 5});
    EXPECT_GT(r.XMin, r.XMax);  // empty result is allowed
}

TEST(NumericHelpers, LevelMappings)
{
    // Levels out of range fall back to a fixed level, 5 for shading and 4 for density; even -1
    // becomes 5, not 0.
    EXPECT_EQ(ToShadingLevel(-1), 5);
    EXPECT_EQ(ToShadingLevel(4), 4);
    EXPECT_EQ(ToShadingLevel(5), 5);
    EXPECT_EQ(ToDensityLevel(7), 4);
    EXPECT_EQ(ToDensityLevel(3), 3);
    EXPECT_EQ(DensityDetailFactor(2), 0.03);
    EXPECT_EQ(DensityDetailFactor(4), 0.01);
    EXPECT_EQ(OppositeArrowKind(0), 1);
    EXPECT_EQ(OppositeArrowKind(1), 0);
    EXPECT_EQ(OppositeArrowKind(2), 3);
    EXPECT_EQ(OppositeArrowKind(3), 2);
}
