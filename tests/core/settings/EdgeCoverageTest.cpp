#include "core/settings/EdgeCoverage.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/graphics/RasterImage.h"

namespace {

class EdgeCoverageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearEdgeCoverage();
        raster.Allocate(20, 12, 0);
    }
    void TearDown() override { ClearEdgeCoverage(); }

    // One terrain pass over a row, left to right.
    void Row(int32_t y, const std::vector<double>& coverages, uint8_t projection = 5,
             bool transparent = false)
    {
        for (size_t x = 0; x < coverages.size(); ++x)
            StoreEdgeCoverage(raster, int32_t(x), y, projection, coverages[x], transparent);
    }
    TRG raster;
};

} // namespace

TEST_F(EdgeCoverageTest, StraightOutlinesKeepTheTableCleared)
{
    for (uint8_t projection : {uint8_t(0), uint8_t(2), uint8_t(3), uint8_t(4)}) {
        Row(3, {0, 0.5, 1, 0.5, 0}, projection);
        for (int32_t y : {-1, 0, 3, 10000})
            for (int32_t x : {0, 1, 2, 3})
                EXPECT_EQ(EdgeCoverageAt(x, y), 1.0) << int(projection);
        EXPECT_TRUE(IsRectInsideMap(0, 0, 20, 12, raster, projection));
        EXPECT_FALSE(IsRectInsideMap(-1, 0, 5, 5, raster, projection));
        EXPECT_FALSE(IsRectInsideMap(0, 0, 21, 5, raster, projection));
        EXPECT_FALSE(IsRectInsideMap(0, 0, 5, 13, raster, projection));
    }
    const TEdgeCoverageEntry& e = EdgeCoverage().Row(3)[0];
    EXPECT_EQ(e.X, -999);
    EXPECT_EQ(e.Coverage, 1.0f);
}

TEST_F(EdgeCoverageTest, ARowAcrossTheGlobeRecordsWhereTheCoverageChanges)
{
    Row(4, {0, 0, 0.25, 1, 1, 1, 0.5, 0, 0, 0});
    const TEdgeCoverageEntry* r = EdgeCoverage().Row(4);
    EXPECT_EQ(r[0].X, 2);
    EXPECT_EQ(r[1].X, 3);
    EXPECT_EQ(r[2].X, 6);
    EXPECT_EQ(r[3].X, 7);
    EXPECT_EQ(r[4].X, -999);
    const double expected[] = {0, 0, 0.25, 1, 1, 1, 0.5, 0, 0, 0};
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(EdgeCoverageAt(x, 4), expected[x]) << x;
    // The globe's table also serves the Winkel tripel.
    Row(5, {0, 0.5, 1, 0.5, 0}, 1);
    EXPECT_EQ(EdgeCoverageAt(2, 5), 1.0);
    EXPECT_EQ(EdgeCoverageAt(4, 5), 0.0);
}

TEST_F(EdgeCoverageTest, RowsWithoutAChangeReadAsInside)
{
    Row(2, {0, 0, 0, 0});
    Row(3, {1, 1, 1});
    Row(4, {0.4, 0.4});
    for (int32_t y : {2, 3, 4}) {
        EXPECT_EQ(EdgeCoverage().Row(y)[0].X, -999) << y;
        EXPECT_EQ(EdgeCoverageAt(1, y), 1.0) << y;
    }
}

TEST_F(EdgeCoverageTest, EightChangesAtMostPerRow)
{
    Row(6, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1});
    const TEdgeCoverageEntry* r = EdgeCoverage().Row(6);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(r[n].X, n + 1);
    EXPECT_EQ(EdgeCoverageAt(9, 6), 0.0); // the ninth change was not recorded
}

TEST_F(EdgeCoverageTest, RectanglesTouchingTheOutlineAreNotInside)
{
    for (int32_t y = 0; y < 12; ++y)
        Row(y, {0, 0.5, 1, 1, 1, 1, 1, 1, 1, 0.5, 0, 0});
    EXPECT_TRUE(IsRectInsideMap(2, 0, 8, 11, raster, 5));
    EXPECT_FALSE(IsRectInsideMap(1, 3, 4, 5, raster, 5));  // one pixel at 0.5
    EXPECT_FALSE(IsRectInsideMap(8, 3, 9, 5, raster, 5));
    EXPECT_FALSE(IsRectInsideMap(-1, 3, 4, 5, raster, 5)); // outside the raster first
}

TEST_F(EdgeCoverageTest, RowsBeyondTheTableReadAsOffTheMap)
{
    StoreEdgeCoverage(raster, 0, 10001, 5, 0.0, false);
    StoreEdgeCoverage(raster, 1, 10001, 5, 1.0, false);
    EXPECT_EQ(EdgeCoverageAt(1, 10001), 0.0);
    EXPECT_EQ(EdgeCoverageAt(1, -2), 0.0);
    EXPECT_EQ(EdgeCoverageAt(1, 10000), 1.0);
    EXPECT_EQ(EdgeCoverageAt(1, -1), 1.0);
}

TEST_F(EdgeCoverageTest, ATransparentBackgroundTakesTheCoverageAsAlpha)
{
    Row(1, {0, 0.5, 1}, 5, true);
    EXPECT_EQ(raster.GetAlpha(0, 1), 0);
    EXPECT_EQ(raster.GetAlpha(1, 1), 128); // 127.5 rounds to even
    EXPECT_EQ(raster.GetAlpha(2, 1), 255);
    TRG other;
    other.Allocate(4, 4, 0);
    StoreEdgeCoverage(other, 1, 1, 4, 0.5, true); // no outline, no alpha
    EXPECT_FALSE(other.HasAlpha());
}

TEST_F(EdgeCoverageTest, ClearingForgetsTheLastPixel)
{
    Row(7, {0, 0.5});
    ClearEdgeCoverage();
    // The first pixel after clearing starts a row, even in the same row as before.
    StoreEdgeCoverage(raster, 2, 7, 5, 0.75, false);
    EXPECT_EQ(EdgeCoverage().Row(7)[0].X, -999);
}

TEST_F(EdgeCoverageTest, RowsCutByTheMapEdgeReadAsOnTheWorldWhereTheyAre)
{
    // A globe larger than the map: this row starts on the globe and leaves it.
    Row(2, {1, 1, 1, 1, 0.5, 0, 0});
    const double leaving[] = {1, 1, 1, 1, 0.5, 0, 0};
    for (int32_t x = 0; x < 7; ++x)
        EXPECT_EQ(EdgeCoverageAt(x, 2), leaving[x]) << x;
    // This one enters the globe and runs on it to the map's right edge.
    Row(3, {0, 0, 0.5, 1, 1, 1, 1});
    const double entering[] = {0, 0, 0.5, 1, 1, 1, 1};
    for (int32_t x = 0; x < 7; ++x)
        EXPECT_EQ(EdgeCoverageAt(x, 3), entering[x]) << x;
    // Starting on a partly covered pixel.
    Row(4, {0.5, 1, 1, 0.25, 0});
    EXPECT_EQ(EdgeCoverageAt(0, 4), 0.5);
    EXPECT_EQ(EdgeCoverageAt(2, 4), 1.0);
    EXPECT_EQ(EdgeCoverageAt(4, 4), 0.0);
    // Labels find room on the cut rows.
    for (int32_t y = 5; y < 9; ++y)
        Row(y, {1, 1, 1, 1, 0.5, 0, 0});
    EXPECT_TRUE(IsRectInsideMap(0, 5, 3, 8, raster, 5));
    EXPECT_FALSE(IsRectInsideMap(0, 5, 4, 8, raster, 5));
}
