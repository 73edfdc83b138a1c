#include "core/settings/MapExtract.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/settings/MapProjection.h"
#include "core/settings/MapScale.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"

namespace {

TMapSettingsRec Settings(TGeoBoundsRec extract, uint8_t projection = 0, double rotLon = 0,
                         double rotLat = 0)
{
    TMapSettingsRec s{};
    s.Extract = extract;
    s.Projection = projection;
    s.RotationLon = rotLon;
    s.RotationLat = rotLat;
    s.MapWidth = 400;
    s.MapHeight = 200;
    s.PixelAspect = 1;
    return s;
}

// The true centre of the extract: where the map is.
void TrueCentre(const TMapSettingsRec& s, double& lon, double& lat)
{
    lon = std::remainder(BoundsCentreLon(s.Extract) + s.RotationLon, 360.0);
    lat = BoundsCentreLat(s.Extract) + s.RotationLat;
}

const TGeoBoundsRec World{-180, 180, -90, 90};

} // namespace

TEST(MapExtract, PartialWorld)
{
    EXPECT_FALSE(IsPartialWorld(Settings(World)));
    EXPECT_TRUE(IsPartialWorld(Settings({-180, 180, -80, 90})));
    EXPECT_TRUE(IsPartialWorld(Settings({-90, 90, -90, 90})));
    EXPECT_FALSE(IsPartialWorld(Settings({-90, 90, -90, 90}, 5)));
}

TEST(MapExtract, RelativePositionsMadeTrue)
{
    TMapSettingsRec& g = CurrentMapSettings().Rec;
    const TMapSettingsRec saved = g;
    g.RotationLon = 170;
    g.RotationLat = 80;
    EXPECT_DOUBLE_EQ(RotateLon(20), -170);
    EXPECT_DOUBLE_EQ(RotateLon(-20), 150);
    EXPECT_DOUBLE_EQ(RotateLat(5), 85);
    EXPECT_DOUBLE_EQ(RotateLat(15), 85);  // folded over the pole: 95 is 85
    g.RotationLat = -80;
    EXPECT_DOUBLE_EQ(RotateLat(-30), -70); // -110 folds to -70
    g = saved;
}

TEST(MapExtract, TheRotationFollowsTheExtractInTenDegreeSteps)
{
    // An extract centred 23 degrees east of the rotation moves the rotation 20 degrees
    // east and the extract 20 degrees west.
    TMapSettingsRec s = Settings({3, 43, -10, 10}, 0, 5);
    NormalizeExtractRotation(s);
    EXPECT_DOUBLE_EQ(s.RotationLon, 25);
    EXPECT_DOUBLE_EQ(s.Extract.LonMin, -17);
    EXPECT_DOUBLE_EQ(s.Extract.LonMax, 23);
    // Across the date line the rotation wraps and the extract still moves 20 west.
    s = Settings({3, 43, -10, 10}, 0, 170);
    NormalizeExtractRotation(s);
    EXPECT_DOUBLE_EQ(s.RotationLon, -170);
    EXPECT_DOUBLE_EQ(s.Extract.LonMin, -17);
    // Half a turn away (175 rounds to 180): the extract moves by those 180 degrees,
    // not by a wrapped -180 that would send it a whole turn off the world.
    TMapSettingsRec half = Settings({170, 180, -10, 10}, 0, 10);
    NormalizeExtractRotation(half);
    EXPECT_DOUBLE_EQ(half.RotationLon, -170);
    EXPECT_DOUBLE_EQ(half.Extract.LonMin, -10);
    EXPECT_DOUBLE_EQ(half.Extract.LonMax, 0);
    half = Settings({-180, -170, -10, 10}, 0, -10);
    NormalizeExtractRotation(half);
    EXPECT_DOUBLE_EQ(half.RotationLon, 170);
    EXPECT_DOUBLE_EQ(half.Extract.LonMin, 0);
    EXPECT_DOUBLE_EQ(half.Extract.LonMax, 10);
    // Stable: a second run changes nothing.
    const TMapSettingsRec once = s;
    NormalizeExtractRotation(s);
    EXPECT_EQ(std::memcmp(&once, &s, sizeof s), 0);
}

TEST(MapExtract, AzimuthalMapsFollowInLatitudeToo)
{
    TMapSettingsRec s = Settings({-20, 20, 2, 22}, 4);
    NormalizeExtractRotation(s);
    EXPECT_DOUBLE_EQ(s.RotationLat, 10);
    EXPECT_DOUBLE_EQ(s.Extract.LatMin, -8);
    EXPECT_DOUBLE_EQ(s.Extract.LatMax, 12);
}

TEST(MapExtract, OverThePoleTheRotationFlipsOnceAndTheCentreStays)
{
    // Orthographic, rotation latitude 85, the extract centred 10 degrees south of it
    // (beyond the south pole): the rotation latitude stays 85 and the rotation
    // longitude turns by 180. The extract turns with it, so the map keeps its centre
    // and the next drawing does not flip it back.
    TMapSettingsRec s = Settings({-30, 30, -5, 25}, 5, 40, 85);
    double lon0, lat0;
    TrueCentre(s, lon0, lat0); // (40, 95), which is (-140, 85)
    NormalizeExtractRotation(s);
    EXPECT_DOUBLE_EQ(s.RotationLat, 85);
    EXPECT_DOUBLE_EQ(s.RotationLon, -140);
    double lon1, lat1;
    TrueCentre(s, lon1, lat1);
    EXPECT_NEAR(lon1, -140, 1e-9);
    EXPECT_NEAR(lat1, 180 - lat0, 1e-9);
    EXPECT_DOUBLE_EQ(s.Extract.LatMax - s.Extract.LatMin, 30);
    const TMapSettingsRec once = s;
    NormalizeExtractRotation(s);
    EXPECT_EQ(std::memcmp(&once, &s, sizeof s), 0);
    // The same over the north pole.
    s = Settings({-30, 30, -25, 5}, 4, -100, -85);
    NormalizeExtractRotation(s);
    EXPECT_DOUBLE_EQ(s.RotationLat, -85);
    EXPECT_DOUBLE_EQ(s.RotationLon, 80);
    EXPECT_NEAR(BoundsCentreLat(s.Extract), 0, 1e-9);
}

TEST(MapExtract, LatitudeFollowsTheExtractWithinThePoles)
{
    // Beyond the pole the extract is pushed back, then the rotation latitude walks to
    // within 5 degrees of its centre; the true place stays.
    TMapSettingsRec s = Settings({-20, 20, -100, -40}, 1);
    NormalizeExtractRotation(s);
    EXPECT_DOUBLE_EQ(s.Extract.LatMin + s.RotationLat, -90);
    EXPECT_DOUBLE_EQ(s.Extract.LatMax + s.RotationLat, -30);
    EXPECT_DOUBLE_EQ(s.RotationLat, -55);
    EXPECT_LE(std::fabs(BoundsCentreLat(s.Extract)), 5);
    const TMapSettingsRec once = s;
    NormalizeExtractRotation(s);
    EXPECT_EQ(std::memcmp(&once, &s, sizeof s), 0);
    // Within 5 degrees nothing moves.
    s = Settings({-20, 20, -15, 25}, 0, 0, 10);
    FitExtractLatitude(s);
    EXPECT_DOUBLE_EQ(s.RotationLat, 10);
}

TEST(MapExtract, ANonFiniteExtractIsARangeErrorNotAnEndlessLoop)
{
    const double inf = std::numeric_limits<double>::infinity();
    TMapSettingsRec s = Settings({-20, 20, -10, inf});
    EXPECT_THROW(NormalizeExtractRotation(s), RangeError);
    s = Settings({-20, 20, -10, 10}, 0, 0, std::nan(""));
    EXPECT_THROW(FitExtractLatitude(s), RangeError);
}

TEST(MapExtract, ZoomStaysWithinWhatTheProjectionCanDraw)
{
    // Factor 1 on 200 x 100 degrees is limited to 0.8: the world.
    TMapSettingsRec s = Settings({-100, 100, -50, 50});
    s.FixedSize = 1;
    s.MarginX = 30;
    s.MarginY = 20;
    ZoomExtract(s, 1);
    EXPECT_DOUBLE_EQ(s.Extract.LonMin, -180);
    EXPECT_DOUBLE_EQ(s.Extract.LonMax, 180);
    EXPECT_DOUBLE_EQ(s.Extract.LatMin, -90);
    EXPECT_DOUBLE_EQ(s.Extract.LatMax, 90);
    EXPECT_EQ(s.MapWidth, 430);  // the total picture, for the margins to be recomputed
    EXPECT_EQ(s.MapHeight, 220);
    // The globe and the azimuthal and conic maps stop at 180 degrees, the Times at 270.
    for (uint8_t projection : {uint8_t(3), uint8_t(4), uint8_t(5)}) {
        s = Settings({-60, 60, -30, 30}, projection);
        ZoomExtract(s, 1);
        EXPECT_DOUBLE_EQ(s.Extract.LonMax - s.Extract.LonMin, 180) << int(projection);
        EXPECT_DOUBLE_EQ(s.Extract.LatMax - s.Extract.LatMin, 90) << int(projection);
    }
    s = Settings({-100, 100, -50, 50}, 2);
    ZoomExtract(s, 1);
    EXPECT_DOUBLE_EQ(s.Extract.LonMax - s.Extract.LonMin, 270);
    // Zooming in never reaches an empty extract.
    s = Settings({-10, 10, -5, 5});
    ZoomExtract(s, -1);
    EXPECT_NEAR(s.Extract.LatMax - s.Extract.LatMin, MinExtractSpan, 1e-12);
    EXPECT_GT(s.Extract.LonMax - s.Extract.LonMin, 0);
    // An ordinary step narrows by 10 percent around the centre.
    s = Settings({0, 40, 0, 20});
    ZoomExtract(s, -0.1);
    EXPECT_DOUBLE_EQ(s.Extract.LonMin, 2);
    EXPECT_DOUBLE_EQ(s.Extract.LonMax, 38);
    EXPECT_DOUBLE_EQ(s.Extract.LatMin, 1);
}

TEST(MapExtract, MovingTheExtract)
{
    // Half a span east on a plate carree map: the rotation follows.
    TMapSettingsRec s = Settings({-20, 20, -10, 10});
    MoveExtract(s, 0.5, 0);
    EXPECT_DOUBLE_EQ(s.RotationLon, 20);
    EXPECT_DOUBLE_EQ(s.Extract.LonMin, -20);
    EXPECT_DOUBLE_EQ(s.Extract.LonMax, 20);
    // Towards the pole the extract stays inside the world.
    s = Settings({-20, 20, 50, 80});
    MoveExtract(s, 0, 1);
    EXPECT_LE(s.Extract.LatMax + s.RotationLat, 90 + 1e-9);
    EXPECT_DOUBLE_EQ(s.Extract.LatMax - s.Extract.LatMin, 30);
    // The current map's.
    TMapSettingsRec& g = CurrentMapSettings().Rec;
    const TMapSettingsRec saved = g;
    g = Settings({-20, 20, -10, 10});
    MoveExtract(-0.5, 0);
    EXPECT_DOUBLE_EQ(g.RotationLon, -20);
    g = saved;
}

TEST(MapExtract, MovingAnAzimuthalMapOverThePoleKeepsItsLongitude)
{
    TMapSettingsRec s = Settings({-10, 10, -10, 10}, 4, 30, 80);
    s.MapWidth = 200;
    s.MapHeight = 200;
    MoveExtract(s, 0, 0.5); // 10 degrees south from 80 S: the pole itself
    double lon, lat;
    TrueCentre(s, lon, lat);
    EXPECT_NEAR(lat, 90, 0.5);
    EXPECT_DOUBLE_EQ(s.RotationLon, 30);
    // Further on, the extract goes over the pole and comes down the other meridian.
    s = Settings({-10, 10, -10, 10}, 4, 30, 80);
    MoveExtract(s, 0, 1);
    TrueCentre(s, lon, lat);
    EXPECT_NEAR(lat, 80, 0.5);
    EXPECT_NEAR(std::fabs(lon), 150, 0.5);
}

TEST(MapExtract, ARectangleOnTheViewBecomesTheExtract)
{
    const TMapViewGeometry view{404, 204, 401, 201};
    TMapSettingsRec s = Settings(World);
    s.FitToExtract = 1;
    SetExtractFromRect(view, s, 100, 50, 100, 50);
    EXPECT_DOUBLE_EQ(s.Extract.LonMin, -90);
    EXPECT_DOUBLE_EQ(s.Extract.LonMax, 0);
    EXPECT_DOUBLE_EQ(s.Extract.LatMin, -45);
    EXPECT_DOUBLE_EQ(s.Extract.LatMax, 0);
    EXPECT_EQ(s.MapWidth, 400);
    EXPECT_EQ(s.MapHeight, 200);

    // On a Times map near its side edge the centre's inverse wraps past the date
    // line; the extract stays on the side the user chose.
    s = Settings({-135, 135, -90, 90}, 2);
    SetExtractFromRect(view, s, 380, 10, 20, 20);
    EXPECT_GT(BoundsCentreLon(s.Extract), 100);
    EXPECT_LE(s.Extract.LonMax, 180);
    // A view without map pixels changes nothing.
    const TMapSettingsRec before = s;
    SetExtractFromRect(TMapViewGeometry{10, 10, 1, 1}, s, 0, 0, 1, 1);
    EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
}

TEST(MapExtract, InverseOfASettingsRecord)
{
    TMapSettingsRec s = Settings({-30, 30, -20, 20}, 4, 0, -50);
    double x = 12, y = 7;
    ProjectGeoPoint(x, y, 4, 0, 0, 60, 40, -50);
    EXPECT_NEAR(InverseProjectLon(s, x, y), 12, 1e-9);
    EXPECT_NEAR(InverseProjectLat(s, x, y), 7, 1e-9);
    TInverseResult far;
    far.Lon = far.Lat = 500;
    EXPECT_TRUE(IsValidProjectedPoint(s, far)); // azimuthal equal-area: always
}
