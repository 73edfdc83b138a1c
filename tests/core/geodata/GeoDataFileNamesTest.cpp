/*
 * Checks how a number is turned into a file path whose folders come from its leading digits.
 */
#include "core/geodata/GeoDataFileNames.h"
#include "base/RangeError.h"

#include <gtest/gtest.h>

TEST(MakeLakeFileName, SpreadsOverOneOrTwoLevels)
{
    // The first digit names the folder. Numbers starting with 1, or with five digits, get a second
    // folder from the first two digits: 1234 goes to 1/12 and 23456 to 2/23, but 9999 stays in 9.
    // A lone 1 is padded to 10.
    const std::pair<int32_t, const char*> cases[] = {
        {234, "2/See234"},   {15, "1/15/See15"},         {1, "1/10/See1"},   {1234, "1/12/See1234"},
        {23456, "2/23/See23456"}, {9999, "9/See9999"},   {10000, "1/10/See10000"}, {19, "1/19/See19"},
        {5, "5/See5"},       {20000, "2/20/See20000"},
    };
    for (const auto& [n, expected] : cases) {
        std::string name;
        MakeLakeFileName("See", n, name);
        EXPECT_EQ(name, expected) << n;
    }
}

TEST(MakeOneLevelFileName, UsesTheFirstDigit)
{
    std::string name;
    MakeOneLevelFileName("Fluss", 4711, name);
    EXPECT_EQ(name, "4/Fluss4711");
    MakeOneLevelFileName("Border", 7, name);
    EXPECT_EQ(name, "7/Border7");
    EXPECT_EQ(RiverFileName(4711), "Vec/Fluss/4/Fluss4711.ASC");
    EXPECT_EQ(BorderFileName(12), "Vec/States/1/Border12.ASC");
    EXPECT_EQ(LakeFileName(1234), "Vec/See/1/12/See1234.ASC");
    // Zero has no leading digit that could name a folder.
    EXPECT_THROW(MakeOneLevelFileName("Fluss", 0, name), RangeError);
}
