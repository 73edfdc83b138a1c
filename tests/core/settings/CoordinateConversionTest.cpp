/*
 * Checks the conversions between map pixels and geographic positions, forwards and back. DrawMap
 * prepares what they read: the current settings, the drawing settings with their cached centre and
 * span, and a terrain raster of the map's size. Extracts are relative to the rotation, so a
 * longitude is first shifted by it and may then need a copy 360 degrees away. The tests
 * concentrate on the places where this matters: maps wider than the world, the date line, the
 * poles and the far side of the globe. The last tests need no map and check the helper functions
 * alone.
 */
#include "core/settings/CoordinateConversion.h"

#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/settings/ObjectPosition.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapScale.h"
#include "core/settings/MapSettings.h"
#include "tests/support/CoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A drawn map as the conversions see it: current and drawing settings with
// the drawing cache filled, and a terrain raster of the map's size.
class ConversionFixture : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        StartMapDrawModule();
    }
    void TearDown() override
    {
        // The view a test registered is a local variable and is gone by now, so the pointer is
        // cleared before the rest is taken down.
        SetMainMapImage(nullptr);
        StopMapDrawModule();
        CoreFixture::TearDown();
    }

    // Leaves the current settings, the drawing settings and the raster agreeing with each other. A
    // test may call it again for another map; margins set in between go back to zero.
    void DrawMap(uint8_t projection, TGeoBoundsRec extract, double rotLon, double rotLat, int32_t w, int32_t h)
    {
        TMapSettingsHolder& cur = CurrentMapSettings();
        ResetMapSettings(cur);
        TMapSettingsRec& s = cur.Rec;
        s.Projection = projection;
        s.Extract = extract;
        s.RotationLon = rotLon;
        s.RotationLat = rotLat;
        s.MapWidth = w;
        s.MapHeight = h;
        s.MarginX = 0;
        s.MarginY = 0;
        // The copy is made once the current settings are complete. The cached fields are filled in
        // afterwards, as the copy could otherwise overwrite them.
        AssignMapSettings(DrawingSettings(), cur);
        TMapSettingsRec& d = DrawingSettings().Rec;
        // Centre and span are those of the extract, without the rotation: -200 to 200 gives centre
        // 0 and span 400.
        d.DrawCentreLon = (extract.LonMin + extract.LonMax) / 2;
        d.DrawCentreLat = (extract.LatMin + extract.LatMax) / 2;
        d.DrawLonSpan = extract.LonMax - extract.LonMin;
        d.DrawLatSpan = extract.LatMax - extract.LatMin;
        d.VisibleBounds = TGeoBoundsRec{-180, 180, -90, 90};
        TopoLayer().GetMainRaster().Allocate(w, h, rgkRGB);
    }
};

} // namespace

TEST_F(ConversionFixture, PixelsRoundTripWithinAPixelInAllSixProjections)
{
    struct Case {
        uint8_t projection;
        TGeoBoundsRec extract;
        double rotLon, rotLat;
    };
    const Case cases[] = {
        {PlateCarreeProjection, {-60, 60, -40, 40}, 20, 0},
        {WinkelTripelProjection, {-70, 70, -45, 45}, -30, 0},
        {TimesProjection, {-60, 60, -40, 40}, 100, 0},
        {EquidistantConicProjection, {-30, 30, -20, 20}, 10, -45},
        {AzimuthalEqualAreaProjection, {-30, 30, -30, 30}, -75, 40},
        {OrthographicProjection, {-40, 40, -40, 40}, 140, -30},
    };
    for (const Case& c : cases) {
        DrawMap(c.projection, c.extract, c.rotLon, c.rotLat, 300, 200);
        int checkedPoints = 0;
        // The steps give 9 rows of 10 pixels, 90 samples for each projection.
        for (int y = 10; y < 195; y += 23)
            for (int x = 10; x < 295; x += 29) {
                double lon = 0, lat = 0;
                // A pixel beside the projected globe has no position and is skipped; the count
                // below makes sure that enough samples remain.
                if (!RasterPixelToGeo(300, 200, x, y, lon, lat))
                    continue;
                int32_t px = -1, py = -1;
                ASSERT_TRUE(GeoToMapPixel(lon, lat, px, py))
                    << "projection " << int(c.projection) << " pixel " << x << "," << y << " -> " << lon << "," << lat;
                // One pixel of tolerance, because the way back to the map yields whole pixels.
                EXPECT_LE(std::abs(px - x), 1) << "projection " << int(c.projection) << " at " << x << "," << y;
                EXPECT_LE(std::abs(py - y), 1) << "projection " << int(c.projection) << " at " << x << "," << y;
                ++checkedPoints;
            }
        // Without this check a projection that rejected all pixels would pass unnoticed.
        EXPECT_GT(checkedPoints, 40) << "projection " << int(c.projection);
    }
}

TEST_F(ConversionFixture, APointAndItsCopyBothOnTheMapGiveTwoPixels)
{
    // A plate carree map wider than the world shows a strip twice.
    DrawMap(PlateCarreeProjection, {-200, 200, -90, 90}, 20, 0, 400, 180);
    // The first candidate is the shifted longitude itself, the second its copy 360 degrees
    // further: -195 + 360 = 165, and 165 + 200 = 365 at one pixel per degree.
    TMapPixelCandidates c = GeoPointCandidates(-175, 10);   // relative -195, and 165
    ASSERT_TRUE(c.Found1 && c.Found2);
    EXPECT_EQ(c.X1, 5);     // (-195 + 200) / 400 x 400
    EXPECT_EQ(c.X2, 365);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(GeoToMapPixel(-175, 10, x, y));
    EXPECT_EQ(x, 5);   // negative longitude: the first
    // Rows count from the south: latitude 10 is 100 degrees above the lower edge.
    EXPECT_EQ(y, 100);

    // The mirror image of the case above. The second candidate is 195 - 360 = -165, at column -165
    // + 200 = 35.
    DrawMap(PlateCarreeProjection, {-200, 200, -90, 90}, -20, 0, 400, 180);
    c = GeoPointCandidates(175, 10);   // relative 195, and -165
    ASSERT_TRUE(c.Found1 && c.Found2);
    ASSERT_TRUE(GeoToMapPixel(175, 10, x, y));
    EXPECT_EQ(x, c.X2);   // longitude >= 0: the second
    EXPECT_EQ(x, 35);

    // A point off the map has no pixel.
    DrawMap(PlateCarreeProjection, {-50, 50, -40, 40}, 0, 0, 100, 80);
    // Relative longitude 120 and its copy -240 both lie outside -50 to 50, so neither candidate is
    // found.
    EXPECT_FALSE(GeoToMapPixel(120, 0, x, y));
    EXPECT_FALSE(GeoPointCandidates(120, 0).Found1);
}

TEST_F(ConversionFixture, TheDateLineInTheMiddleOfTheMap)
{
    // Rotation 180: the map's centre meridian is the date line.
    DrawMap(PlateCarreeProjection, {-60, 60, -30, 30}, 180, 0, 240, 120);
    int32_t xw = 0, xe = 0, y = 0;
    ASSERT_TRUE(GeoToMapPixel(170, 0, xe, y));
    ASSERT_TRUE(GeoToMapPixel(-170, 0, xw, y));
    // 170 - 180 = -10, and (-10 + 60) / 120 x 240 = 100. For -170 the shift gives -350, which is
    // wrapped to 10 and leads to 140.
    EXPECT_EQ(xe, 100);   // 10 degrees west of the centre
    EXPECT_EQ(xw, 140);
    double lon = 0, lat = 0;
    // On this way the first and last columns stand for the very edges of the extract, so the span
    // is spread over 239 steps, not 240. Column 0 is -60 + 180 = 120.
    ASSERT_TRUE(RasterPixelToGeo(240, 120, 0, 60, lon, lat));
    EXPECT_NEAR(lon, 120, 1e-9);
    ASSERT_TRUE(RasterPixelToGeo(240, 120, 239, 60, lon, lat));
    EXPECT_NEAR(lon, -120, 1e-9);   // wrapped into -180..180
}

TEST_F(ConversionFixture, TheFarSideOfTheGlobeHasNoPixel)
{
    DrawMap(OrthographicProjection, {-90, 90, -90, 90}, 0, 0, 200, 200);
    int32_t x = 0, y = 0;
    EXPECT_TRUE(GeoToMapPixel(30, 20, x, y));
    // More than 90 degrees from the centre, so the point lies behind the visible half although the
    // extract is the whole globe.
    EXPECT_FALSE(GeoToMapPixel(150, 0, x, y));
    EXPECT_FALSE(GeoToMapPixel(-120, 10, x, y));
}

TEST_F(ConversionFixture, TheTimesPlacesABoxNearTheFarMeridianASecondTime)
{
    DrawMap(TimesProjection, {-135, 135, -90, 90}, 0, 0, 540, 360);
    // 160 degrees east: a second pass with -360 gives -200, whose wrap copy is
    // again 160 and so the same pixel, counted once.
    const TMapPixelCandidates c = GeoPointCandidates(160, 10);
    EXPECT_TRUE(c.Found1);
    EXPECT_FALSE(c.Found2);
    int32_t x = 0, y = 0;
    // A longitude of 0 or more prefers the second candidate, but with just one found that one has
    // to be used.
    ASSERT_TRUE(GeoToMapPixel(160, 10, x, y));
    EXPECT_EQ(x, c.X1);
}

TEST_F(ConversionFixture, ViewPixelsIncludeTheMarginsAndRefuseColumnZero)
{
    DrawMap(PlateCarreeProjection, {-50, 50, -25, 25}, 10, 0, 101, 51);
    TMapSettingsRec& s = CurrentMapSettings().Rec;
    // Set after DrawMap, which resets the margins to zero.
    s.MarginX = 20;
    s.MarginY = 10;
    TRG map;
    map.Allocate(101, 51, rgkRGB);
    TRGImage view;
    view.ShowRGWithMargin(map, 20, 10, 0, false);
    double lon = 0, lat = 0;
    // The map is 101 pixels wide for 100 degrees, so one column is one degree. Column 50 is the
    // centre and thus the rotation longitude 10; column 0 is -50 + 10 = -40.
    ASSERT_TRUE(ViewPixelToGeo(view, s, 50, 25, lon, lat));
    EXPECT_NEAR(lon, 10, 1e-9);
    EXPECT_NEAR(lat, 0, 1e-9);
    ASSERT_TRUE(ViewPixelToGeo(view, s, 0, 0, lon, lat));
    EXPECT_NEAR(lon, -40, 1e-9);
    // Bitmap column 0 lies outside the 1-based bitmap test.
    EXPECT_FALSE(ViewPixelToGeo(view, s, -10, 5, lon, lat));
    // Unlike a failed lookup in the position list, a failed conversion overwrites both results, so
    // no old position remains in them.
    EXPECT_EQ(lon, NoGeoPosition);
    EXPECT_EQ(lat, NoGeoPosition);
    // One column further right the same row is accepted: the margin beside the map also yields
    // positions.
    EXPECT_TRUE(ViewPixelToGeo(view, s, -9, 5, lon, lat));
    EXPECT_FALSE(ViewPixelToGeo(view, s, 200, 5, lon, lat));

    EXPECT_FALSE(MainViewPixelToGeo(50, 25, lon, lat));   // no main view registered
    // The registered view is used through this pointer, so it has to live until TearDown clears
    // it.
    SetMainMapImage(&view);
    ASSERT_TRUE(MainViewPixelToGeo(50, 25, lon, lat));
    EXPECT_NEAR(lon, 10, 1e-9);

    // A view outside the projected globe gives no position.
    DrawMap(OrthographicProjection, {-90, 90, -90, 90}, 0, 0, 101, 101);
    TRG globe;
    globe.Allocate(101, 101, rgkRGB);
    view.ShowRGWithMargin(globe, 0, 0, 0, false);
    // Pixel 1, 1 is used instead of 0, 0 because column 0 would already fail the bitmap test. Here
    // it is the corner beside the globe's disc that is refused.
    EXPECT_FALSE(ViewPixelToGeo(view, CurrentMapSettings().Rec, 1, 1, lon, lat));
    EXPECT_TRUE(ViewPixelToGeo(view, CurrentMapSettings().Rec, 50, 50, lon, lat));
}

TEST_F(ConversionFixture, ScaleMeasuresOfTheCurrentMap)
{
    DrawMap(PlateCarreeProjection, {-50, 50, -25, 25}, 0, 0, 400, 100);
    EXPECT_DOUBLE_EQ(PixelsPerDegreeX(), 4.0);
    EXPECT_DOUBLE_EQ(PixelsPerDegreeY(), 2.0);
    // The two variables carry degrees in and pixels out: (0 + 50) x 4 = 200 and (0 + 25) x 2 = 50.
    double x = 0, y = 0;
    ScaleToRasterPixels(x, y, TopoLayer().GetMainRaster(), CurrentMapSettings().Rec.Extract);
    EXPECT_DOUBLE_EQ(x, 200);
    EXPECT_DOUBLE_EQ(y, 50);
    const TIntRectRec r = GeoBoundsToPixelRect({-50, 0, -25, 0}, CurrentMapSettings().Rec.Extract,
                                               TopoLayer().GetMainRaster());
    EXPECT_EQ(r.XMin, 0);
    // The upper edges are inclusive. Longitude 0 is at pixel 200, so the box ends at 199 and a
    // neighbour starting there would not overlap it.
    EXPECT_EQ(r.XMax, 199);
    EXPECT_EQ(r.YMin, 0);
    EXPECT_EQ(r.YMax, 49);
}

TEST(CoordinateHelpers, OverlapAcrossTheDateLineAndThePoles)
{
    // The visible box is relative to the rotation, while the boxes tested against it are absolute.
    // For rotation 170, longitude -170 is 190 - 170 = 20 and so inside -30 to 30.
    const TGeoBoundsRec visible{-30, 30, -20, 20};
    // Rotation 170: the visible box runs from 140 over the date line to -160.
    EXPECT_TRUE(GeoBoundsOverlapWrapped(visible, {175, 176, 0, 1}, 0, 170, 0));
    EXPECT_TRUE(GeoBoundsOverlapWrapped(visible, {-170, -169, 0, 1}, 0, 170, 0));
    EXPECT_FALSE(GeoBoundsOverlapWrapped(visible, {0, 1, 0, 1}, 0, 170, 0));
    // Rotation latitude 80: the box reaches over the pole (latitudes crossed).
    EXPECT_TRUE(GeoBoundsOverlapWrapped(visible, {0, 1, -85, -84}, 0, 0, 80));
    EXPECT_TRUE(GeoBoundsOverlapWrapped(visible, {0, 1, 65, 66}, 0, 0, 80));
    EXPECT_FALSE(GeoBoundsOverlapWrapped(visible, {0, 1, 0, 1}, 0, 0, 80));
    // Azimuthal maps near a pole take every longitude.
    EXPECT_FALSE(GeoBoundsOverlapWrapped(visible, {100, 101, 75, 76}, 0, 0, 70));
    // Rotation latitude 70 makes 50 to 90 visible, so latitude 75 fits in all three calls.
    // Longitude 100 is outside -30 to 30, and the projection alone decides.
    EXPECT_TRUE(GeoBoundsOverlapWrapped(visible, {100, 101, 75, 76}, AzimuthalEqualAreaProjection, 0, 70));
    EXPECT_TRUE(GeoBoundsOverlapWrapped(visible, {100, 101, 75, 76}, OrthographicProjection, 0, 70));
}

TEST(CoordinateHelpers, DistancesPositionsTilesAndClamping)
{
    // Across the date line the two longitudes are 0.02 degrees apart, not 359.98. The next lines
    // show the tolerance: 0.1 still counts as equal, 0.2 does not.
    EXPECT_FALSE(GeoPositionsDiffer(179.99, -179.99, 0, 0));
    EXPECT_FALSE(GeoPositionsDiffer(10, 10.05, 5, 5.1));
    EXPECT_TRUE(GeoPositionsDiffer(10, 10.2, 5, 5));
    EXPECT_TRUE(GeoPositionsDiffer(10, 10, 5, 5.5));
    EXPECT_FALSE(GeoPositionsDiffer(0, 0, 89.95, -89.95));

    EXPECT_DOUBLE_EQ(GeoDistanceDeg(0, 0, 3, 0), 3);
    EXPECT_DOUBLE_EQ(GeoDistanceDeg(7, -2, 7, 2), 4);
    // A step in longitude shrinks with the cosine of the latitude: 10 x cos 60 = 5.
    EXPECT_NEAR(GeoDistanceDeg(0, 60, 10, 60), 5, 1e-12);

    // Tiles are numbered from 1 in both directions and measure 10 by 5 degrees, so number 36
    // starts at -180 + 35 x 10 = 170 and at -90 + 35 x 5 = 85.
    const TGeoBoundsRec first = TileBounds(1, 1);
    EXPECT_EQ(first.LonMin, -180);
    EXPECT_EQ(first.LonMax, -170);
    EXPECT_EQ(first.LatMin, -90);
    EXPECT_EQ(first.LatMax, -85);
    const TGeoBoundsRec last = TileBounds(36, 36);
    EXPECT_EQ(last.LonMin, 170);
    EXPECT_EQ(last.LonMax, 180);
    EXPECT_EQ(last.LatMin, 85);
    EXPECT_EQ(last.LatMax, 90);

    // Each edge is limited separately: three of them are moved, and the northern edge at 80 stays
    // where it is.
    TGeoBoundsRec b{-190, 200, -95, 80};
    ClampGeoBounds(b);
    EXPECT_EQ(b.LonMin, -180);
    EXPECT_EQ(b.LonMax, 180);
    EXPECT_EQ(b.LatMin, -90);
    EXPECT_EQ(b.LatMax, 80);
}
