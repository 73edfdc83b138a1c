// The land mask of the height grid: every row of a closed shore ring gets its
// land, also where a vertex of the ring lies exactly on a row's centre latitude.
#include "BuildSteps.h"
#include "SourceReaders.h"

#include <gtest/gtest.h>

namespace {
constexpr double kCell = 2.0 / 15.0;
int32_t RowOf(double lat) { return int32_t((90 - lat) / kCell) + 1; }
int32_t ColOf(double lon) { return int32_t((lon + 180) / kCell) + 1; }
} // namespace

TEST(LandMask, VerticesOnRowCentresKeepTheirRowsLand)
{
    // 6.6 N is the centre of grid row 626; the ring has vertices right there on both sides.
    TShoreRing ring;
    ring.Level = 1;
    ring.West = 0;
    ring.East = 40;
    ring.South = 2;
    ring.North = 10;
    ring.Points = {{0, 2}, {10, 6.6}, {0, 10}, {40, 10}, {30, 6.6}, {40, 2}};
    const TLandMask mask = RasterizeLand({ring});
    for (double lat : {3.0, 6.6, 6.5, 6.7, 9.0}) {
        const int32_t row = RowOf(lat);
        EXPECT_TRUE(mask.Land(row, ColOf(20))) << "row " << row << " at " << lat;
        EXPECT_FALSE(mask.Land(row, ColOf(-5))) << "row " << row;
        EXPECT_FALSE(mask.Land(row, ColOf(45))) << "row " << row;
    }
    EXPECT_FALSE(mask.Land(RowOf(6.6), ColOf(5)));   // left of the notch
    EXPECT_FALSE(mask.Land(RowOf(6.6), ColOf(35)));  // right of the notch
}
