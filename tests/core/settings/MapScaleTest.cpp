/*
 * Pins down the map-scale arithmetic with worked values: splitting a position between two
 * neighbouring cells, sizing a world grid cell in pixels, and taking degrees per pixel and the
 * centre of an extract. The calls share no state, so each expectation stands alone.
 */
#include "core/settings/MapScale.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(MapScale, SplitCellPositionPicksTheCellsAroundThePosition)
{
    struct Case { double p; int32_t c, c0, c1; double weight; };
    // c is the 1-based cell that holds p (trunc(p) + 1); cell centres lie at +0.5.
    for (const Case k : {Case{3.25, 4, 3, 4, 0.75}, Case{3.75, 4, 4, 5, 0.25}, Case{3.5, 4, 3, 4, 1.0},
                         Case{0.2, 1, 0, 1, 0.7}, Case{-0.25, 1, 0, 1, 0.25}, Case{-0.75, 1, -1, 0, 0.75},
                         Case{2699.9, 2700, 2700, 2701, 0.4}})
    {
        // The position goes in and the weight of the upper cell c1 comes back through the same
        // variable. 3.25 lies 0.75 past the centre of cell 3 at 2.5, giving 0.75.
        double p = k.p;
        int32_t c0 = 0, c1 = 0;
        SplitCellPosition(p, k.c, c0, c1);
        EXPECT_EQ(c0, k.c0) << k.p;
        EXPECT_EQ(c1, k.c1) << k.p;
        EXPECT_NEAR(p, k.weight, 1e-9) << k.p;
    }
}

TEST(MapScale, ScaleMeasures)
{
    const TGeoBoundsRec world{-180, 180, -90, 90};
    // 1920 / 2700 = 0.711 cut to 0.71; 1080 / 1350 = 0.8.
    EXPECT_DOUBLE_EQ(PixelsPerWorldGridCell(world, 1920, 1080), 0.8);
    // The larger of the two ratios wins: 2700 / 2700 = 1.0 against 100 / 1350 = 0.07.
    EXPECT_DOUBLE_EQ(PixelsPerWorldGridCell(world, 2700, 100), 1.0);
    const TGeoBoundsRec alps{5, 17, 43, 49};  // 12 x 6 degrees: 90 x 45 cells
    EXPECT_DOUBLE_EQ(PixelsPerWorldGridCell(alps, 100, 50), 1.11);
    // 0.1875 is 360 / 1920, the degrees per pixel across.
    EXPECT_NEAR(DegreesPerPixelFactor(world, 1920, 1080), std::sqrt(0.1875 * (180.0 / 1080)) * 1.2, 1e-12);
    double lon, lat;
    BoundsCentre(TGeoBoundsRec{-10, 30, 40, 60}, lon, lat);
    EXPECT_EQ(lon, 10);
    EXPECT_EQ(lat, 50);
    // A degenerate extract neither divides by zero nor overflows.
    EXPECT_TRUE(std::isfinite(PixelsPerWorldGridCell(TGeoBoundsRec{0, 0, 0, 0}, 100, 100)));
}
