/*
 * Checks the colours computed for heights, depths and image cells. A gradient is a row of stops,
 * each with a value range and a colour that holds at the centre of its range; between two centres
 * the channels are interpolated, and outside them the line of the nearest pair is continued.
 * DefaultGradients supplies the settings that most tests start from or alter. Brightness is added
 * to the channels afterwards, with 25 as the value that changes nothing in the settings record.
 */
#include "core/settings/ColorGradients.h"

#include "core/settings/VegetationCell.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Lets googletest print the channels when a comparison fails. It has to stand in the namespace of
// Rgb to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb Split(TColor colour)
{
    const TRGBRec rec = ColorToRGBRec(colour);
    return {rec.R, rec.G, rec.B};
}

TMapSettingsRec DefaultGradients()
{
    TMapSettingsRec rec;
    // The gradient initialisers do not write the unused stops completely, so the record is cleared
    // first.
    std::memset(&rec, 0, sizeof rec);
    InitLandGradient(rec.LandStops);
    InitWaterGradient(rec.SeaStops);
    rec.LandBrightness = 25;
    rec.SeaBrightness = 25;
    return rec;
}

} // namespace

TEST(ColorGradients, LandColoursInterpolateBetweenBandCentres)
{
    const TMapSettingsRec rec = DefaultGradients();
    struct Case {
        int value;
        Rgb expected;
    };
    // For -1000 the centres are 125 and -500, which gives t = 1125 / 625 = 1.8. The green channel
    // runs from 255 towards 192 and on: 255 - 63 x 1.8 = 141.6, rounded to 142.
    const Case cases[] = {
        {125, {0, 255, 0}},        // centre of stop 2: its pure colour
        {250, {96, 255, 96}},      // half way between the centres 125 and 375
        {-1000, {0, 142, 0}},      // below the first centre the trend of stops 2..1 continues (t = 1.8)
        {-16000, {0, 142, 0}},     // land below sea level: the same height decoded
        {4000, {152, 80, 48}},     // beyond the last centre: stops 5..6 with t = 1.25
        {10000, {56, 0, 0}},       // t = 4.25: channels run into 0 and stay there
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(LandGradientColor(rec, c.value)), c.expected) << "height " << c.value;
}

TEST(ColorGradients, ScanStopsAtTheTenthStop)
{
    TMapSettingsRec rec = DefaultGradients();
    // Fills the remaining stops so that no cleared flag ends the scan; the end of the array has
    // to. The colours of the last two are 80 and 90, so t = 2 gives 80 + 2 x 10 = 100.
    for (int i = 6; i < ColorStopCount; ++i) {
        rec.LandStops[i].Enabled = 1;
        rec.LandStops[i].ValueFrom = 5000 + 1000 * (i - 6);
        rec.LandStops[i].ValueTo = 6000 + 1000 * (i - 6);
        rec.LandStops[i].Color = MakeRGBRec(10 * i, 10 * i, 10 * i);
    }
    // Centres of stops 9 and 10 are 7500 and 8500; 9500 lies one band beyond.
    EXPECT_EQ(Split(LandGradientColor(rec, 9500)), (Rgb{100, 100, 100}));   // pair (9, 10), t = 2
}

TEST(ColorGradients, WaterDepthZeroLiesAboveTheFirstCentre)
{
    const TMapSettingsRec rec = DefaultGradients();
    // Pair (2, 1), t = 1.2: 32 + 32 x 1.2 = 70.4, 160 + 32 x 1.2 = 198.4.
    EXPECT_EQ(Split(WaterGradientColor(rec, 0)), (Rgb{70, 198, 255}));
    EXPECT_EQ(Split(WaterGradientColor(rec, -600)), (Rgb{32, 160, 255}));   // centre of stop 2
    EXPECT_EQ(Split(WaterGradientColor(rec, -3000)), (Rgb{0, 0, 255}));     // centre of stop 3
}

TEST(ColorGradients, AGradientOfOneStopIsUniColoured)
{
    TMapSettingsRec rec = DefaultGradients();
    // With one stop left there is no pair to interpolate, and its own colour holds for all values.
    for (int i = 1; i < ColorStopCount; ++i)
        rec.LandStops[i].Enabled = 0;
    for (int v : {-5000, 0, 125, 9000})
        EXPECT_EQ(Split(LandGradientColor(rec, v)), (Rgb{0, 192, 0})) << v;
}

TEST(ColorGradients, DefaultsClearEveryFlagAndKeepTheUnusedStops)
{
    TColorStops stops;
    std::memset(stops, 0, sizeof stops);
    // Marks all stops beforehand, so that the checks can tell written fields from untouched ones.
    for (TColorStopRec& s : stops) {
        s.Enabled = 1;
        s.ValueFrom = 77;
        s.Color = MakeRGBRec(1, 2, 3);
    }
    InitLandGradient(stops);
    EXPECT_EQ(CountColorStops(stops), 6);
    EXPECT_EQ(stops[5].ValueTo, 5000);
    EXPECT_EQ(stops[6].Enabled, 0);
    EXPECT_EQ(stops[6].ValueFrom, 77);
    EXPECT_EQ(stops[9].Color.B, 3);

    // Runs over the land stops on purpose: the count has to fall from 6 to 4, so the flags of
    // stops 5 and 6 are cleared. Depths run downwards, from -5000 to -10000.
    InitWaterGradient(stops);
    EXPECT_EQ(CountColorStops(stops), 4);
    EXPECT_EQ(stops[3].ValueFrom, -5000);
    EXPECT_EQ(stops[3].ValueTo, -10000);
    EXPECT_EQ(stops[3].Color.R, 196);
}

TEST(ColorGradients, BrightnessShiftsEveryChannelAndSaturates)
{
    const TColor c = RGBRecToColor(MakeRGBRec(10, 128, 250));
    EXPECT_EQ(AdjustBrightness(0, c), c);
    EXPECT_EQ(Split(AdjustBrightness(-25, c)), (Rgb{0, 103, 225}));
    EXPECT_EQ(Split(AdjustBrightness(25, c)), (Rgb{35, 153, 255}));
    EXPECT_EQ(Split(AdjustBrightness(1 << 30, c)), (Rgb{255, 255, 255}));

    TMapSettingsRec rec = DefaultGradients();
    TRGBRec water;
    SatelliteWaterColor(rec, water);
    EXPECT_EQ((Rgb{water.R, water.G, water.B}), (Rgb{17, 17, 87}));
    // The setting counts relative to 25. At 0 each channel loses 25: 87 becomes 62, and 17 would
    // become -8 and stays at 0.
    rec.SeaBrightness = 0;
    SatelliteWaterColor(rec, water);
    EXPECT_EQ((Rgb{water.R, water.G, water.B}), (Rgb{0, 0, 62}));
}

TEST(ColorGradients, ImageColoursTakeTheirTripleAndTheBrightness)
{
    TMapSettingsRec rec = DefaultGradients();
    const TVegCell cell{10, 20, 30, 200, 210, 240};
    // The argument 2 takes the first three values of the cell and 3 the last three; the sea takes
    // the last three.
    EXPECT_EQ(Split(LandImageColor(rec, cell, 2)), (Rgb{10, 20, 30}));
    EXPECT_EQ(Split(LandImageColor(rec, cell, 3)), (Rgb{200, 210, 240}));
    EXPECT_EQ(Split(SeaImageColor(rec, cell)), (Rgb{200, 210, 240}));
    // 50 adds 25 to each channel, so 240 would reach 265 and stops at 255. The sea with 0 loses 25
    // at the same time, which shows that the two settings are independent.
    rec.LandBrightness = 50;
    rec.SeaBrightness = 0;
    EXPECT_EQ(Split(LandImageColor(rec, cell, 3)), (Rgb{225, 235, 255}));
    EXPECT_EQ(Split(SeaImageColor(rec, cell)), (Rgb{175, 185, 215}));
    rec.LandBrightness = INT32_MIN;   // damaged: saturates, no overflow
    EXPECT_EQ(Split(LandImageColor(rec, cell, 2)), (Rgb{0, 0, 0}));
}
