/*
 * Checks that random indexes stay below their limit, are 0 for limits of 1 or less, and repeat for
 * one seed.
 */
#include "core/settings/ProgramRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(ProgramRandom, IndexStaysInRangeAndRepeatsForOneSeed)
{
    EXPECT_EQ(RandomIndex(0), 0);
    EXPECT_EQ(RandomIndex(-5), 0);
    EXPECT_EQ(RandomIndex(1), 0);

    SeedProgramRandom(42);
    std::vector<int32_t> first;
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        const int32_t k = RandomIndex(3);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 3);
        first.push_back(k);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 3u);

    // Seeding again must restart the sequence, whatever was drawn before.
    SeedProgramRandom(42);
    for (int32_t k : first)
        ASSERT_EQ(RandomIndex(3), k);
}
