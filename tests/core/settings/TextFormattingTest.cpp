#include "core/settings/TextFormatting.h"

#include <gtest/gtest.h>

TEST(SplitAtTab, CutsAtTheFirstTabOrTakesTheWholeText)
{
    std::string text = "steOK\tGut\tFine";
    std::string first;
    SplitAtTab(text, first);
    EXPECT_EQ(first, "steOK");
    EXPECT_EQ(text, "Gut\tFine");

    text = "no tab here";
    first = "old";
    SplitAtTab(text, first);
    EXPECT_EQ(first, "no tab here");
    EXPECT_EQ(text, "no tab here");

    text = "\t";
    SplitAtTab(text, first);
    EXPECT_EQ(first, "");
    EXPECT_EQ(text, "");

    text = "";
    first = "old";
    SplitAtTab(text, first);
    EXPECT_EQ(first, "");
    EXPECT_EQ(text, "");
}

TEST(TabPosition, IsOneBasedAndZeroWithoutTab)
{
    EXPECT_EQ(TabPosition("abc"), 0);
    EXPECT_EQ(TabPosition("\tabc"), 1);
    EXPECT_EQ(TabPosition("ab\tc\t"), 3);
    EXPECT_EQ(TabPosition(""), 0);
}
