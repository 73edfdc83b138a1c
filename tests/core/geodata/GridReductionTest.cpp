/*
 * Checks how a block of three by three cells becomes one cell of a coarser grid, for heights and
 * for colours. Heights are averaged after codes below -15000 are turned into metres below sea
 * level, and a negative mean is coded as land or sea by which of the two has more cells. The grid
 * test then runs two reductions in a row, the second on the result of the first.
 */
#include "core/geodata/GridReduction.h"

#include <gtest/gtest.h>

namespace {
// Expects exactly nine codes, as the array has nine places and the list's length is not checked.
int16_t Reduce(std::initializer_list<int16_t> codes)
{
    int16_t a[9];
    std::copy(codes.begin(), codes.end(), a);
    return ReduceHeightCodes3x3(a);
}
} // namespace

TEST(ReduceHeightCodes3x3, Cases)
{
    const int16_t b = -15100;  // 100 m below sea level
    EXPECT_EQ(Reduce({b, b, b, b, b, b, b, b, b}), -15100);
    EXPECT_EQ(Reduce({-50, -50, -50, -50, -50, b, b, b, b}), -72);       // sea not outnumbered
    // The sum is 4 * -50 + 5 * -100 = -700, a mean of -78. Five cells below sea level outnumber
    // four of sea, so the result is marked as land: -15000 - 78. With the counts swapped, the line
    // before keeps the plain -72.
    EXPECT_EQ(Reduce({-50, -50, -50, -50, b, b, b, b, b}), -15078);
    EXPECT_EQ(Reduce({-15000, -15000, -15000, -15000, -15000, -15000, -15000, -15000, -15000}), 0);
    EXPECT_EQ(Reduce({-15000, -9, -9, 0, 0, 0, 0, 0, 0}), -2);           // -15,000 counted below but as 0 m
    EXPECT_EQ(Reduce({-15000, -15000, -15000, -9, -9, 0, 0, 0, 0}), -15002);  // ... and outnumbering the sea
    EXPECT_EQ(Reduce({-15000, -15000, -9, -9, 0, 0, 0, 0, 0}), -2);  // a tie keeps the sea
    EXPECT_EQ(Reduce({100, 200, 300, 400, 500, 600, 700, 800, 900}), 500);
    EXPECT_EQ(Reduce({-4000, -4000, -4000, -4000, -4000, 10, 10, 10, 10}), -2218);
}

TEST(ReduceColourCells3x3, RoundsEveryByte)
{
    // The first byte runs from 0 to 8 and the last from 0 to 80. Nine times 255 is 2295, so the
    // sums need more than a byte.
    TVegCell cells[9];
    for (int i = 0; i < 9; ++i)
        cells[i] = TVegCell{uint8_t(i), uint8_t(255), 0, uint8_t(i < 5 ? 1 : 0), uint8_t(i < 4 ? 1 : 0), uint8_t(10 * i)};
    const TVegCell m = ReduceColourCells3x3(cells);
    EXPECT_EQ(m, (TVegCell{4, 255, 0, 1, 0, 40}));  // 36/9, 5/9 rounds up, 4/9 down
}

TEST(ReduceTopoGrid3x, TakesTheBlockOfEachTargetCell)
{
    // The finest grid has 1350 * 2700 cells of at least two bytes, over 7 MB, which is too much to
    // put on the stack.
    auto fine = std::make_unique<TTopoGrid>();
    auto medium = std::make_unique<TTopoGridMedium>();
    auto small = std::make_unique<TTopoGridSmall>();
    // Rows 4..6 and columns 7..9 feed medium cell (2, 3); the last block feeds (450, 900).
    for (int r = 4; r <= 6; ++r)
        for (int c = 7; c <= 9; ++c)
            (*fine)(r, c).Height = 900;
    (*fine)(1350, 2700).Height = -15900;
    for (int r = 1348; r <= 1350; ++r)
        for (int c = 2698; c <= 2700; ++c)
            if (!(r == 1350 && c == 2700))
                (*fine)(r, c).Height = -15900;
    ReduceTopoGrid3x(*fine, *medium);
    ReduceTopoGrid3x(*medium, *small);
    EXPECT_EQ((*medium)(2, 3), 900);
    EXPECT_EQ((*medium)(2, 4), 0);
    EXPECT_EQ((*medium)(1, 3), 0);
    EXPECT_EQ((*medium)(450, 900), -15900);
    EXPECT_EQ((*small)(1, 1), 100);  // 900 / 9
    // One medium cell of -15900 (900 m below sea level) among eight zeros gives -900 / 9 = -100.
    // Zeros don't count as sea, so the result is coded as -15100.
    EXPECT_EQ((*small)(150, 300), -15100);
}
