// The sea colour that the studio's rivers keep off, and when there is none to
// keep because the land looks like the sea.
#include <gtest/gtest.h>

#include <cstring>

#include "core/settings/ColorGradients.h"
#include "core/mapdraw/Rivers.h"
#include "core/settings/MapSettingsRec.h"

namespace {

TMapSettingsRec Gradients()
{
    TMapSettingsRec rec;
    std::memset(&rec, 0, sizeof rec);
    InitLandGradient(rec.LandStops);
    InitWaterGradient(rec.SeaStops);
    rec.SeaColor = {10, 20, 180};
    rec.LandColor = {200, 180, 120};
    return rec;
}

TEST(RiverSea, TheSeaColourAndWhenLandLooksLikeIt)
{
    TRGBRec ref;
    TMapSettingsRec r = Gradients();

    // Plain sea and land far apart: the plain sea colour.
    r.SeaSource = 0;
    r.LandSource = 0;
    ASSERT_TRUE(GetSeaReferenceColor(r, ref));
    EXPECT_TRUE(SameRGBRec(ref, r.SeaColor));
    // The sea drawn by depths: its colour at the surface.
    r.SeaSource = 1;
    ASSERT_TRUE(GetSeaReferenceColor(r, ref));
    EXPECT_TRUE(SameRGBRec(ref, ColorToRGBRec(WaterGradientColor(r, 0))));
    // Satellite seas take the plain colour too.
    r.SeaSource = 2;
    ASSERT_TRUE(GetSeaReferenceColor(r, ref));
    EXPECT_TRUE(SameRGBRec(ref, r.SeaColor));

    // A plain land colour within 30 of the sea: nothing to keep; 31 away: kept.
    r.LandColor = {r.SeaColor.R + 10, r.SeaColor.G + 10, r.SeaColor.B + 10};
    EXPECT_FALSE(GetSeaReferenceColor(r, ref));
    r.LandColor = {r.SeaColor.R + 11, r.SeaColor.G + 10, r.SeaColor.B + 10};
    EXPECT_TRUE(GetSeaReferenceColor(r, ref));

    // Land by heights: any gradient colour in use decides, the plain one not.
    r.LandSource = 1;
    r.LandColor = r.SeaColor;
    EXPECT_TRUE(GetSeaReferenceColor(r, ref));
    r.LandStops[7].Color = {r.SeaColor.R, r.SeaColor.G + 5, r.SeaColor.B};
    r.LandStops[7].Enabled = 0;
    EXPECT_TRUE(GetSeaReferenceColor(r, ref));
    r.LandStops[7].Enabled = 1;
    EXPECT_FALSE(GetSeaReferenceColor(r, ref));
}

TEST(RiverSea, WithinMeasuresTheSumOfTheChannels)
{
    EXPECT_TRUE(RGBRecWithin({0, 0, 0}, {10, 10, 10}, 30));
    EXPECT_FALSE(RGBRecWithin({0, 0, 0}, {10, 10, 11}, 30));
    EXPECT_TRUE(RGBRecWithin({50, 0, 0}, {20, 0, 0}, 30));
    EXPECT_FALSE(RGBRecWithin({0, 50, 0}, {0, 19, 0}, 30));
}

} // namespace
