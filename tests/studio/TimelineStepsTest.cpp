// The steps of the timeline's axes: the decimal split and the three rounding
// tables, the time axis for films of seconds to hours, and the percent axis.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "studio/TimelineSteps.h"

namespace {

TEST(TimelineStepsTest, SplitDecimalTakesTheExponentBelowOneFromTheNextLowerDecade)
{
    struct Case {
        double x, mantissa;
        int32_t exponent;
    };
    for (const Case& c : {Case{250, 2.5, 2}, Case{1, 1, 0}, Case{9.5, 9.5, 0}, Case{0.83, 8.3, -1},
                          Case{0.1, 10, -2}, Case{0.05, 5, -2}, Case{0, 0, 0}, Case{-3, 0, 0}}) {
        double m = -1;
        int32_t e = -99;
        SplitDecimal(c.x, m, e);
        EXPECT_NEAR(m, c.mantissa, 1e-9) << c.x;
        EXPECT_EQ(e, c.exponent) << c.x;
    }
}

TEST(TimelineStepsTest, RoundingTablesSwitchAtTheirBounds)
{
    for (auto [x, step] : std::vector<std::pair<double, double>>{{1.49, 1.0}, {1.5, 2.0}, {3.4, 2.0}, {3.5, 5.0}, {6.9, 5.0}, {7.0, 10.0},
                           {0.83, 1.0}, {0.3, 0.2}, {14.0, 10.0}, {250.0, 200.0}})
        EXPECT_NEAR(RoundToNiceStep(x), step, 1e-9) << x;
    for (auto [x, step] : std::vector<std::pair<double, double>>{{1.4, 1.0}, {1.5, 2.0}, {14.9, 10.0}, {15.0, 20.0}, {44.0, 30.0}, {45.0, 60.0},
                           {89.0, 60.0}, {90.0, 120.0}, {199.0, 120.0}, {200.0, 300.0}, {899.0, 600.0},
                           {900.0, 1200.0}, {5000.0, 1200.0}})
        EXPECT_EQ(RoundToTimeStep(x), step) << x;
    for (auto [x, step] : std::vector<std::pair<double, double>>{{100.0, 120.0}, {899.0, 600.0}, {900.0, 1200.0}, {1499.0, 1200.0},
                           {1500.0, 1800.0}, {20000.0, 1800.0}})
        EXPECT_EQ(RoundToLongTimeStep(x), step) << x;
}

TEST(TimelineStepsTest, TimeAxisForFilmsOfSecondsToHours)
{
    struct Case {
        double seconds, rate;
        int32_t width;
        double label, minor;
    };
    const Case cases[] = {
        {5, 25, 600, 1, 1.0 / 25},  // 4.8 pixels a frame: a tick every frame
        {60, 25, 600, 10, 1},
        {600, 25, 600, 120, 10},
        {7200, 25, 600, 1200, 120},
        {5, 25, 300, 2, 1},         // 2.4 pixels a frame: ticks every second
        {0.4, 25, 600, 1, 1.0 / 25}, // below one second the axis still shows 0..1 s
        {100, 25, 600, 20, 2},      // the first length counted in minutes
        {999, 25, 600, 120, 10},
        {1000, 25, 600, 120, 10},   // the first long length
        {3000, 25, 600, 600, 60},
        {40000, 25, 600, 1800, 120},
        {30, 25, 150, 20, 1},       // a narrow plot still gets two intervals
    };
    for (const Case& c : cases) {
        const int32_t frames = int32_t(c.seconds * c.rate);
        const TTimeAxisSteps s = TimeAxisSteps(c.seconds, frames, c.rate, c.width);
        EXPECT_NEAR(s.LabelStep, c.label, 1e-12) << c.seconds << " s in " << c.width << " px";
        EXPECT_NEAR(s.MinorStep, c.minor, 1e-12) << c.seconds << " s in " << c.width << " px";
    }
}

TEST(TimelineStepsTest, PercentAxisByPlotHeight)
{
    for (auto [h, label, minor] : std::vector<std::tuple<int32_t, double, double>>{{20, 50.0, 10.0}, {99, 50.0, 10.0}, {100, 25.0, 5.0}, {299, 25.0, 5.0},
                                   {300, 10.0, 1.0}, {-5, 50.0, 10.0}}) {
        const TPercentAxisSteps s = PercentAxisSteps(h);
        EXPECT_EQ(s.LabelStep, label) << h;
        EXPECT_EQ(s.MinorStep, minor) << h;
    }
}

} // namespace
