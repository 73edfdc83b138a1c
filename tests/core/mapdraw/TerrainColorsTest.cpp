/*
 * Pins down how a raw terrain value becomes a pixel colour. The value is first classed as land,
 * sea or a coast mix, then coloured by the source chosen for its side, and last shaded, lit on the
 * globe and blended with the background at the outline. The tests change one settings record step
 * by step and build palettes on it, so the order of assignments and constructions matters. Colours
 * are checked against worked numbers, and the lookup and lighting tables against the direct
 * calculation.
 */
#include "core/settings/ColorGradients.h"
#include "core/mapdraw/HillShading.h"
#include "core/mapdraw/TerrainColors.h"
#include "core/settings/MapSettings.h"

#include <gtest/gtest.h>

namespace {

TColor Rgb(int r, int g, int b) { return RGBRecToColor(MakeRGBRec(r, g, b)); }

// Ties the settings' Init and Done calls to a scope, so that Done also runs when a failed ASSERT
// leaves the test early. Declare it before the palettes built on its record, so that they are
// destroyed first.
struct Settings {
    TMapSettingsHolder holder;
    Settings() { InitMapSettings(holder); }
    ~Settings() { DoneMapSettings(holder); }
    TMapSettingsRec& rec() { return holder.Rec; }
};

// The first three numbers are the colour expected from land source 2, the last three the one from
// land source 3 and sea source 2.
const TVegCell kCell{100, 150, 50, 20, 40, 200};

} // namespace

TEST(TerrainColors, LandFractionOfLandSeaAndCoastCells)
{
    // From 10000 to 20000 the land share rises linearly and is rounded: 12500 gives 2500 / 10000 *
    // 255 = 63.75, so 64. Negative values are sea down to -15000, while -15100 is land again.
    struct Case { int16_t v; int fraction; };
    for (const Case c : {Case{0, 255}, Case{9999, 255}, Case{-15100, 255}, Case{-15000, 0}, Case{-1, 0},
                         Case{10000, 0}, Case{12500, 64}, Case{15000, 128}, Case{20000, 255}, Case{32767, 255}})
        EXPECT_EQ(LandFractionByte(c.v), c.fraction) << c.v;
}

TEST(TerrainColors, SourcesGiveLandAndSeaColours)
{
    Settings s;
    TMapSettingsRec& r = s.rec();
    {
        const TTerrainPalette p(r, 1);
        EXPECT_EQ(p.TerrainColor(500, kCell), Rgb(0, 128, 0));    // uni land, as stored
        EXPECT_EQ(p.TerrainColor(-15100, kCell), Rgb(0, 128, 0)); // land below sea level
        EXPECT_EQ(p.TerrainColor(-15000, kCell), Rgb(0, 0, 128)); // sea
        EXPECT_EQ(p.TerrainColor(15000, kCell), Rgb(0, 64, 64));  // half land
    }
    r.LandSource = 1;
    r.SeaSource = 1;
    {
        const TTerrainPalette p(r, 1);
        EXPECT_EQ(p.TerrainColor(125, kCell), Rgb(0, 255, 0));
        EXPECT_EQ(p.TerrainColor(-16000, kCell), Rgb(0, 142, 0));
        EXPECT_EQ(p.TerrainColor(-5000, kCell), WaterGradientColor(r, -5000));
        // A coast cell mixes the gradients at height 0 and depth 0.
        TRGBRec mixed;
        // The weight is the land share of the value: (17500 - 10000) / 10000 = 0.75.
        MixRGBRec(ColorToRGBRec(LandGradientColor(r, 0)), ColorToRGBRec(WaterGradientColor(r, 0)), mixed, 0.75);
        EXPECT_EQ(p.TerrainColor(17500, kCell), RGBRecToColor(mixed));
    }
    r.LandSource = 2;
    r.SeaSource = 2;
    r.LandBrightness = 30;
    r.SeaBrightness = 0;
    {
        const TTerrainPalette p(r, 1);
        EXPECT_EQ(p.TerrainColor(500, kCell), Rgb(105, 155, 55));  // vegetation, brightened by 5
        // Channels stop at 0 when darkened: 20 - 25 gives 0, 40 - 25 gives 15 and 200 - 25 gives
        // 175.
        EXPECT_EQ(p.TerrainColor(-500, kCell), Rgb(0, 15, 175));   // satellite, darkened by 25
        // The palette already exists here, and the next check expects it to follow the change of
        // source.
        r.LandSource = 3;
        EXPECT_EQ(p.TerrainColor(500, kCell), Rgb(25, 45, 205));
    }
}

TEST(TerrainColors, TheLookupTableGivesTheComputedColours)
{
    Settings s;
    TMapSettingsRec& r = s.rec();
    r.LandSource = 1;
    r.SeaSource = 1;
    r.LandStops[6] = TColorStopRec{1, {}, 5000, 9000, MakeRGBRec(255, 255, 255), {}};
    // Both sides by gradient, then one side by image colours.
    for (const auto [land, sea] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}, std::pair{3, 2}}) {
        r.LandSource = uint8_t(land);
        r.SeaSource = uint8_t(sea);
        const TTerrainPalette direct(r, 1);
        const TTerrainPalette table(r, 1920 * 1080);
        // The counter is wider than the value it stands for: an int16_t could never exceed 32767,
        // and the loop would not end.
        for (int32_t v = -32768; v <= 32767; ++v)
            ASSERT_EQ(table.TerrainColor(int16_t(v), kCell), direct.ComputeTerrainColor(int16_t(v), kCell))
                << v << " with sources " << land << "/" << sea;
    }
}

TEST(TerrainColors, ShadingLightingAndOutlineBlend)
{
    Settings s;
    TMapSettingsRec& r = s.rec();
    r.LandColor = MakeRGBRec(200, 100, 0);
    r.SeaColor = MakeRGBRec(200, 100, 0);
    r.BackgroundColor = MakeRGBRec(10, 20, 30);
    r.LandShading = 3;
    r.SeaShading = 0;
    {
        const TTerrainPalette p(r, 1);
        EXPECT_TRUE(p.ShadingOn());
        // Both non-zero channels rise by 15 percent: 200 to 230 and 100 to 115.
        EXPECT_EQ(p.ShadedTerrainColor(100, 30, kCell, 0.0, 10, 10, 3, 3), Rgb(230, 115, 0));
        // Sea shading off: the shade is not applied; plate carree ignores coverage.
        EXPECT_EQ(p.ShadedTerrainColor(-100, 30, kCell, 0.0, 10, 10, 3, 3), Rgb(200, 100, 0));
    }
    r.SeaShading = 5;
    r.LandShading = 5;
    r.Projection = 1;
    {
        const TTerrainPalette p(r, 1);
        EXPECT_EQ(p.ShadedTerrainColor(-100, 3, kCell, 1.0, 10, 10, 3, 3), ApplyShade(Rgb(200, 100, 0), 5));
        // The same shade of 3 at the same strength of 5 counts as 8 on land but as 5 at sea.
        EXPECT_EQ(p.ShadedTerrainColor(100, 3, kCell, 1.0, 10, 10, 3, 3), ApplyShade(Rgb(200, 100, 0), 8));
        // Outside the projected world the background shows, on the outline a mix.
        EXPECT_EQ(p.ShadedTerrainColor(100, 0, kCell, 0.0, 10, 10, 3, 3), Rgb(10, 20, 30));
        // Half of each colour: (200 + 10) / 2 = 105, (100 + 20) / 2 = 60 and (0 + 30) / 2 = 15.
        EXPECT_EQ(p.ShadedTerrainColor(100, 0, kCell, 0.5, 10, 10, 3, 3), Rgb(105, 60, 15));
    }
    r.Projection = 5;
    {
        const TTerrainPalette p(r, 1);
        // The light point of a whole globe: 1.4 x the colour.
        EXPECT_EQ(p.ShadedTerrainColor(100, 0, kCell, 1.0, 40, 20, 10, 5), Rgb(255, 140, 0));
        EXPECT_EQ(p.ShadedTerrainColor(100, 0, kCell, 0.0, 40, 20, 10, 5), Rgb(10, 20, 30));
    }
}

TEST(TerrainColors, TheGlobeLightingTableGivesTheComputedLight)
{
    Settings s;
    TMapSettingsRec& r = s.rec();
    r.LandColor = MakeRGBRec(201, 117, 43);
    r.SeaColor = MakeRGBRec(37, 89, 163);
    r.BackgroundColor = MakeRGBRec(11, 22, 33);
    r.Projection = 5;
    // Works the pixel out without the lighting table. It reads the extract from the record at each
    // call, so the record must hold the extract the palette was prepared for.
    const auto expected = [&](const TTerrainPalette& p, int16_t v, double coverage, int32_t w, int32_t h, int32_t x,
                              int32_t y) {
        const TColor lit = GlobeLighting(w, h, x, y, p.TerrainColor(v, kCell), coverage,
                                         GlobeLightingExponent(r.Extract.LonMax - r.Extract.LonMin,
                                                               r.Extract.LatMax - r.Extract.LatMin));
        return MixColorWithRGB(lit, r.BackgroundColor, coverage);
    };
    // A whole globe (exponent 1), then a small extract (a fractional power), each
    // on its own size; the first palette keeps its table while the second is made.
    r.Extract = TGeoBoundsRec{-90, 90, -90, 90};
    TTerrainPalette whole(r, 1, 3);
    whole.PrepareGlobeLighting(41, 23);
    r.Extract = TGeoBoundsRec{10, 40, -5, 15};
    TTerrainPalette small(r, 1, 2);
    small.PrepareGlobeLighting(30, 30);
    // The ranges start one pixel before the map and run past its far edges, so positions outside
    // the table are compared too.
    for (int32_t y = -1; y <= 30; ++y)
        for (int32_t x = -1; x <= 41; ++x)
            for (const double coverage : {0.0, 0.25, 1.0})
                for (const int16_t v : {int16_t(500), int16_t(-500)}) {
                    ASSERT_EQ(small.ShadedTerrainColor(v, 0, kCell, coverage, 30, 30, x, y),
                              expected(small, v, coverage, 30, 30, x, y))
                        << x << ", " << y << " coverage " << coverage;
                    // Another size than the table's is worked out pixel by pixel.
                    ASSERT_EQ(small.ShadedTerrainColor(v, 0, kCell, coverage, 31, 30, x, y),
                              expected(small, v, coverage, 31, 30, x, y));
                }
    // Put back for the expected values, which take their exponent from the record; otherwise they
    // would use that of the small extract.
    r.Extract = TGeoBoundsRec{-90, 90, -90, 90};
    for (int32_t y = -1; y <= 23; ++y)
        for (int32_t x = -1; x <= 41; ++x)
            ASSERT_EQ(whole.ShadedTerrainColor(500, 0, kCell, 1.0, 41, 23, x, y),
                      expected(whole, 500, 1.0, 41, 23, x, y))
                << x << ", " << y;
}
