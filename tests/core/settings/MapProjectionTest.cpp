#include "core/settings/MapProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/geodata/WinkelTableFiles.h"
#include "core/settings/NumericHelpers.h"
#include "base/RangeError.h"
#include "core/settings/projections/WinkelTripel.h"
#include "tests/core/settings/WinkelTablesFixture.h"

namespace {

// Angle between two positions on the sphere (latitude positive to the south), so
// that poles and the date line compare equal whatever their longitude says.
double AngularDistance(double lon1, double lat1, double lon2, double lat2)
{
    const double c = SinDeg(lat1) * SinDeg(lat2) + CosDeg(lat1) * CosDeg(lat2) * CosDeg(lon1 - lon2);
    return RadToDeg(std::acos(std::fmax(-1.0, std::fmin(1.0, c))));
}

struct RoundTripCase {
    const char* what;
    uint8_t projection;
    TProjectionArgs args;
    double lon, lat; // relative to the rotation
    double tolerance; // degrees on the sphere
};

class MapProjection : public ::testing::Test {
protected:
};

} // namespace

TEST_F(MapProjection, PlateCarreeAndUnknownNumbersLeaveThePointAlone)
{
    for (uint8_t projection : {uint8_t(0), uint8_t(6), uint8_t(255)}) {
        double x = 123.5, y = -45.25;
        ProjectGeoPoint(x, y, projection, 3, 4, 50, 60, 10);
        EXPECT_EQ(x, 123.5);
        EXPECT_EQ(y, -45.25);
        InverseProjectPoint(x, y, projection, 3, 4, 50, 60, 10);
        EXPECT_EQ(x, 123.5);
        EXPECT_EQ(y, -45.25);
    }
}

TEST_F(MapProjection, ForwardThenInverseReturnsThePoint)
{
    const TProjectionArgs world{0, 0, 360, 180, 0};
    const TProjectionArgs europe{10, -2, 60, 40, -50};   // centred near 52 N
    const TProjectionArgs south{-5, 3, 50, 40, 40};      // centred near 43 S
    const TProjectionArgs globe{0, 0, 180, 180, -30};    // whole hemisphere around 30 N
    const TProjectionArgs pacific{1.5, -0.5, 90, 90, 0}; // the date line 180 degrees away
    const TProjectionArgs dateLine{178, -0.5, 90, 90, 0}; // centred just west of the date line
    const TInverseOptions fine{false, 1e-9};
    const RoundTripCase cases[] = {
        {"winkel centre", 1, world, 0, 0, 1e-6},
        {"winkel north pole", 1, world, 40, -90, 1e-3},
        {"winkel south pole", 1, world, -150, 90, 1e-3},
        {"winkel date line", 1, world, 180, 30, 1e-6},
        {"winkel date line west", 1, world, -180, -60, 1e-6},
        {"winkel outline corner", 1, world, 179.9, -89.9, 1e-3},
        {"winkel near meridian", 1, world, 1e-7, 50, 1e-5},
        {"times centre", 2, world, 0, 0, 1e-9},
        {"times date line", 2, world, 180, 0, 1e-9},
        {"times far north", 2, world, -170, -85, 1e-9},
        {"times rotated", 2, europe, 30, 20, 1e-9},
        {"conic", 3, europe, 25, -10, 1e-9},
        {"conic south", 3, south, -40, 20, 1e-9},
        {"conic pole", 3, europe, 0, -40, 1e-9},
        {"laea centre", 4, europe, 10, -2, 1e-9},
        {"laea pole", 4, europe, 70, -40, 1e-7},
        {"laea far side", 4, europe, 170, 60, 1e-6},
        {"laea date line", 4, pacific, 180, 10, 1e-9},
        {"ortho centre", 5, globe, 0, 0, 1e-9},
        {"ortho north pole", 5, globe, 25, -60, 1e-7},
        {"ortho near horizon", 5, globe, 80, 5, 1e-6},
        {"ortho across the date line", 5, dateLine, -179.5, 20, 1e-9},
        {"laea across the date line", 4, dateLine, -175, -20, 1e-9},
        {"laea next to the antipode", 4, europe, 189, 2, 1e-5},
        {"ortho on the horizon", 5, globe, 89.99, 0, 1e-6},
        {"conic on the equator across the date line", 3, TProjectionArgs{0, 0, 180, 90, 0}, 179.9, 10, 1e-6},
        {"times north pole", 2, world, -50, -90, 1e-9},
        {"times south pole", 2, world, 50, 90, 1e-9},
    };
    for (const RoundTripCase& c : cases) {
        double x = c.lon, y = c.lat;
        ProjectGeoPoint(x, y, c.projection, c.args);
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y)) << c.what;
        const TInverseResult r = InverseProjected(x, y, c.projection, c.args, fine);
        x = r.Lon;
        y = r.Lat;
        const double rot = c.args.RotLat;
        EXPECT_LT(AngularDistance(c.lon, c.lat + rot, x, y + rot), c.tolerance)
            << c.what << ": (" << c.lon << ", " << c.lat << ") came back as (" << x << ", " << y << ")";
    }
}

TEST_F(MapProjection, WinkelTripelFixedPoints)
{
    double x = 0, y = 0;
    ProjectGeoPoint(x, y, 1, 0, 0, 360, 180, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The date line at the equator is the widest point, the poles are lines of half
    // the width, stretched to 94.5 by the latitude factor.
    x = 180, y = 0;
    ProjectGeoPoint(x, y, 1, 0, 0, 360, 180, 0);
    EXPECT_NEAR(x, 180, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    x = 100, y = 90;
    ProjectGeoPoint(x, y, 1, 0, 0, 360, 180, 0);
    EXPECT_NEAR(x, 50, 1e-6);
    EXPECT_NEAR(y, 94.5, 1e-9);
    // The iteration stops as soon as the estimate is within the (default) tolerance.
    double lon = 75, lat = -35;
    ProjectGeoPoint(lon, lat, 1, 0, 0, 360, 180, 0);
    const double px = lon, py = lat;
    InverseProjectPoint(lon, lat, 1, 0, 0, 360, 180, 0);
    ProjectGeoPoint(lon, lat, 1, 0, 0, 360, 180, 0);
    EXPECT_NEAR(lon, px, 0.0001);
    EXPECT_NEAR(lat, py, 0.0001);
}

TEST_F(MapProjection, WinkelTripelBeyondTheOutlineInvertsPastTheDateLine)
{
    InstallComputedWinkelTables();
    // Past the 180-degree meridian the iteration keeps going, so the drawing loops
    // see a longitude beyond 180 and leave the pixel empty.
    double x = 179, y = 60;
    winkel_tripel::InverseIterated(x, y, 1e-9);
    EXPECT_GT(std::fabs(x), 180);
    double tx = 179, ty = 60;
    winkel_tripel::InverseTable(tx, ty, WinkelInverseTable());
    EXPECT_GT(std::fabs(tx), 180);
}

TEST_F(MapProjection, WinkelTableInverseAgreesWithTheIteration)
{
    InstallComputedWinkelTables();
    // Inside the world the quarter-degree table and the iteration give the same
    // place, up to the interpolation between table entries.
    double worst = 0;
    for (double lat = -88; lat <= 88; lat += 7.3)
        for (double lon = -178; lon <= 178; lon += 11.7) {
            double x = lon, y = lat;
            winkel_tripel::Forward(x, y);
            if (std::fabs(y) > 90)
                continue; // the polar caps beyond y = 90 are not in the table
            double ix = x, iy = y;
            winkel_tripel::InverseIterated(ix, iy, 1e-9);
            double tx = x, ty = y;
            winkel_tripel::InverseTable(tx, ty, WinkelInverseTable());
            worst = std::fmax(worst, AngularDistance(ix, iy, tx, ty));
            EXPECT_NEAR(ix, lon, 1e-4);
            EXPECT_NEAR(iy, lat, 1e-4);
        }
    EXPECT_LT(worst, 0.002);
    // The table holds the first quadrant; the signs of x and y mirror it.
    double ax = 37.3, ay = 21.9, bx = -37.3, by = -21.9, cx = -37.3, cy = 21.9;
    winkel_tripel::InverseTable(ax, ay, WinkelInverseTable());
    winkel_tripel::InverseTable(bx, by, WinkelInverseTable());
    winkel_tripel::InverseTable(cx, cy, WinkelInverseTable());
    EXPECT_EQ(bx, -ax);
    EXPECT_EQ(by, -ay);
    EXPECT_EQ(cx, -ax);
    EXPECT_EQ(cy, ay);
}

TEST_F(MapProjection, WinkelOutlineFollowsTheDateLineMeridian)
{
    InstallComputedWinkelTables();
    for (double lat = -80; lat <= 80; lat += 16) {
        double x = 180, y = lat;
        winkel_tripel::Forward(x, y);
        ASSERT_LE(std::fabs(y), 90);
        TOutlineBounds b;
        ASSERT_TRUE(ProjectionOutlineBounds(x, y, 1, TProjectionArgs{0, 0, 360, 180, 0}, b));
        EXPECT_NEAR(b.XMax, x, 0.01) << lat;
        EXPECT_NEAR(b.XMin, -x, 0.01) << lat;
        EXPECT_NEAR(std::fabs(lat < 0 ? b.YMin : b.YMax), std::fabs(y), 0.05) << lat;
    }
    // Under the pole line the y range reaches the poles; indices beyond the table clamp.
    TOutlineBounds b;
    ProjectionOutlineBounds(10, 500, 1, TProjectionArgs{}, b);
    EXPECT_NEAR(b.YMax, 94.5, 1e-9);
    EXPECT_NEAR(b.YMin, -94.5, 1e-9);
    EXPECT_EQ(b.XMax, WinkelOutlineTable().XMaxAtY[1800]);
}

TEST_F(MapProjection, TheTimesVariantPinnedValues)
{
    // Our variant, not the published Times projection: y = 1.75 tan(phi / 2) in
    // degrees and meridians scaled by 0.75 sin(90 - y / 2.4); these values are ours.
    struct Case { double lon, lat, rot, x, y; };
    const Case cases[] = {
        {180, 0, 0, 135.0, 0.0},
        {90, 45, 0, 64.4445720110, 41.5322056469},
        {-120, -60, 0, -82.1418325721, -57.8895340193},
        {30, 10, 20, 22.0719159295, 6.8666262379},
        {180, 90, 0, 100.6735322118, 100.2676141479},
    };
    for (const Case& c : cases) {
        double x = c.lon, y = c.lat;
        ProjectGeoPoint(x, y, 2, 0, 0, 360, 180, c.rot);
        EXPECT_NEAR(x, c.x, 1e-8);
        EXPECT_NEAR(y, c.y, 1e-8);
    }
}

TEST_F(MapProjection, TheTimesInverseWrapsAroundTheDateLine)
{
    // A longitude of 200 lies beyond the side edge: it is -160, 360 degrees back.
    const TProjectionArgs world{0, 0, 360, 180, 0};
    double x = 200, y = 70;
    ProjectGeoPoint(x, y, 2, world);
    TInverseResult r = InverseProjected(x, y, 2, world);
    EXPECT_NEAR(r.Lon, -160, 1e-9);
    EXPECT_NEAR(r.Lat, 70, 1e-9);
    EXPECT_EQ(r.LonShift, -360);
    x = -190, y = 0;
    ProjectGeoPoint(x, y, 2, world);
    r = InverseProjected(x, y, 2, world);
    EXPECT_NEAR(r.Lon, 170, 1e-9);
    EXPECT_EQ(r.LonShift, 360);
    EXPECT_EQ(InverseProjected(10, 0, 2, world).LonShift, 0);
    // The in-place form gives the same point.
    x = -190, y = 0;
    ProjectGeoPoint(x, y, 2, world);
    InverseProjectPoint(x, y, 2, world);
    EXPECT_NEAR(x, 170, 1e-9);
}

TEST_F(MapProjection, EquidistantConicPinnedValuesAndItsTrueMeridian)
{
    // Our variant: the cone touches at the extract's centre latitude and its radius is
    // shortened by (1 - cos(latSpan / 4)), which PROJ's eqdc does not know (only
    // without a latitude span do the two agree, as the PROJ comparison shows), so
    // these values are ours.
    struct Case { double lon, lat; TProjectionArgs a; double x, y; };
    const Case cases[] = {
        {10, -45, {0, -45, 60, 40, 0}, 6.9998191746, -45.4291411720},
        {40, -30, {5, -5, 60, 40, -40}, 18.5831202523, -32.5765628787},
        {-60, 20, {0, 30, 90, 60, 0}, -53.1738106552, 34.2026152059},
        {120, 50, {10, 3, 120, 80, 40}, 26.5666148423, 59.3053736965},
    };
    for (const Case& c : cases) {
        double x = c.lon, y = c.lat;
        ProjectGeoPoint(x, y, 3, c.a);
        EXPECT_NEAR(x, c.x, 1e-8);
        EXPECT_NEAR(y, c.y, 1e-8);
    }
    // Along the centre meridian distances keep their length, less the reduction D.
    const TProjectionArgs a{5, -5, 60, 40, -40};
    const double d = 1 - CosDeg(10);
    for (double lat = -40; lat <= 30; lat += 10) {
        double x = 5, y = lat;
        ProjectGeoPoint(x, y, 3, a);
        EXPECT_NEAR(x, 5, 1e-9);
        EXPECT_NEAR(y - a.LatC, (lat - a.LatC) * (1 - d), 1e-9) << lat;
    }
}

TEST_F(MapProjection, EquidistantConicInverseAcrossTheWholeFan)
{
    // Near a pole the cone's fan opens by more than a half turn: the meridians far from
    // the centre point back past the apex, and the inverse must still find them rather
    // than a mirror image (an arc tangent of the ratio alone knows only a half turn).
    const TProjectionArgs a{0, -80, 120, 40, 0};
    for (const double lon : {-170.0, -120.0, -60.0, 0.0, 60.0, 120.0, 170.0}) {
        for (const double lat : {-85.0, -70.0, -50.0}) {
            double x = lon, y = lat;
            ProjectGeoPoint(x, y, 3, a);
            InverseProjectPoint(x, y, 3, a);
            EXPECT_NEAR(x, lon, 1e-9) << lon << " " << lat;
            EXPECT_NEAR(y, lat, 1e-9) << lon << " " << lat;
        }
    }
}

TEST_F(MapProjection, EquidistantConicCentredOnTheEquator)
{
    // A map centred on the equator (the world at rotation 0) is the limit of the cone,
    // a cylinder: latitudes keep their distances (less the reduction D) and come back.
    const double d = 1 - CosDeg(90.0 / 4);
    for (const TProjectionArgs a : {TProjectionArgs{0, 0, 180, 90, 0}, TProjectionArgs{0, -10, 180, 90, 10},
                                    TProjectionArgs{0, 0, 180, 90, -0.00001}}) {
        for (double lat : {-80.0, -30.0, 0.0, 45.0, 89.0}) {
            double x = 0, y = lat - a.RotLat;
            ProjectGeoPoint(x, y, 3, a);
            EXPECT_NEAR(y + a.RotLat, lat * (1 - d), 1e-4) << lat;
            double lx = 70, ly = lat - a.RotLat;
            ProjectGeoPoint(lx, ly, 3, a);
            EXPECT_NEAR(ly, y, 1e-3) << lat; // a parallel is (nearly) a straight line
            EXPECT_NEAR(lx, 70 * (1 - d), 1e-3) << lat;
            InverseProjectPoint(lx, ly, 3, a);
            EXPECT_NEAR(lx, 70, 1e-6) << lat;
            EXPECT_NEAR(ly + a.RotLat, lat, 1e-6) << lat;
        }
    }
}

TEST_F(MapProjection, AzimuthalScaleKeepsHalfTheSpan)
{
    // A point at angular distance M / 2 from the centre lies at projected distance M / 2.
    for (uint8_t projection : {uint8_t(4), uint8_t(5)}) {
        const TProjectionArgs a{3, -2, 60, 40, -30};
        double x = 3 + 30, y = -2;
        // 30 degrees east along the great circle through the centre is not along the
        // parallel; take it along the centre meridian instead.
        x = 3, y = -2 + 30;
        ProjectGeoPoint(x, y, projection, a);
        EXPECT_NEAR(Hypot(x - a.LonC, y - a.LatC), 30, 1e-9) << int(projection);
        EXPECT_NEAR(x, 3, 1e-9);
    }
}

TEST_F(MapProjection, AzimuthalCentreOnAPoleActsAsJustBesideIt)
{
    for (uint8_t projection : {uint8_t(4), uint8_t(5)}) {
        for (double lon : {0.0, 45.0, 135.0, -100.0}) {
            for (double rot : {90.0, -90.0}) {
                double ax = lon, ay = (rot > 0 ? 60 : -60) - rot;
                double bx = ax, by = ay;
                ProjectGeoPoint(ax, ay, projection, 0, 0, 60, 60, rot);
                ProjectGeoPoint(bx, by, projection, 0, 0, 60, 60, rot > 0 ? 89.9999 : -89.9999);
                EXPECT_EQ(ax, bx);
                EXPECT_EQ(ay, by);
            }
            // A centre on the pole by its extract rather than its rotation is moved
            // towards the equator as well, not past the pole (which would turn the
            // picture upside down).
            double ax = lon, ay = -70, bx = lon, by = -70;
            ProjectGeoPoint(ax, ay, projection, 0, -90, 60, 60, 0);
            ProjectGeoPoint(bx, by, projection, 0, -89.9999, 60, 60, 0);
            EXPECT_NEAR(ax, bx, 1e-3) << lon;
            EXPECT_NEAR(ay, by, 1e-3) << lon;
        }
    }
}

TEST_F(MapProjection, OrthographicFarSideFoldsOntoTheNearSide)
{
    // The far side projects onto the same disc; its inverse is the near-side point
    // in the same direction, which is how callers tell the two apart.
    const TProjectionArgs a{0, 0, 180, 180, 0};
    double x = 130, y = 0; // 130 degrees from the centre along the equator
    ProjectGeoPoint(x, y, 5, a);
    const TInverseResult near = InverseProjected(x, y, 5, a);
    EXPECT_NEAR(near.Lon, 50, 1e-9);
    EXPECT_NEAR(near.Lat, 0, 1e-9);
    EXPECT_TRUE(IsValidProjectedPoint(5, TGeoBoundsRec{-90, 90, -90, 90}, near));
    // Past the horizon of a hemisphere map the radius gives it away.
    const TInverseResult past = InverseProjected(95, 0, 5, a);
    EXPECT_FALSE(IsValidProjectedPoint(5, TGeoBoundsRec{-90, 90, -90, 90}, past));
    EXPECT_NEAR(past.Radius, 95, 1e-12);
}

TEST_F(MapProjection, OrthographicHorizonOfAnOblongExtract)
{
    // The globe's scale follows the larger span, so on a 2:1 extract of the whole
    // hemisphere's width the horizon lies 90 projected degrees from the centre, at the
    // sides of the map, not at the mean of the spans.
    for (const TProjectionArgs a : {TProjectionArgs{2, 1, 180, 90, -40}, TProjectionArgs{2, 1, 90, 180, -40},
                                    TProjectionArgs{0, 0, 120, 40, 0}}) {
        const double m = std::fmax(a.LonSpan, a.LatSpan);
        // A point on the horizon, 90 degrees from the centre.
        double x = a.LonC, y = a.LatC + 90;
        ProjectGeoPoint(x, y, 5, a);
        const double horizon = Hypot(x - a.LonC, y - a.LatC);
        EXPECT_NEAR(horizon, (m / 2) / SinDeg(m / 2), 1e-9);
        const TGeoBoundsRec extract{a.LonC - a.LonSpan / 2, a.LonC + a.LonSpan / 2,
                                    a.LatC - a.LatSpan / 2, a.LatC + a.LatSpan / 2};
        // Just inside the horizon the inverse is on the world and the pixel fully covered.
        double px = a.LonC + horizon - 1, py = a.LatC, w = 1.0;
        InverseProjectPixel(px, py, w, a.LonC, a.LatC, a.LonSpan, a.LatSpan, 0.5, true, a.RotLat, 5);
        EXPECT_EQ(w, 1.0) << a.LonSpan << " x " << a.LatSpan;
        EXPECT_TRUE(IsValidProjectedPoint(5, extract, InverseProjected(a.LonC + horizon - 1, a.LatC, 5, a)))
            << a.LonSpan << " x " << a.LatSpan;
        // Just beyond it the pixel is empty and the point off the world.
        px = a.LonC, py = a.LatC - horizon - 1, w = 1.0;
        InverseProjectPixel(px, py, w, a.LonC, a.LatC, a.LonSpan, a.LatSpan, 0.5, true, a.RotLat, 5);
        EXPECT_EQ(w, 0.0) << a.LonSpan << " x " << a.LatSpan;
        EXPECT_FALSE(IsValidProjectedPoint(5, extract, InverseProjected(a.LonC, a.LatC - horizon - 1, 5, a)))
            << a.LonSpan << " x " << a.LatSpan;
    }
}

TEST_F(MapProjection, ValidityOfInvertedPoints)
{
    const TGeoBoundsRec world{-180, 180, -90, 90};
    auto at = [](double lon, double lat) {
        TInverseResult r;
        r.Lon = lon;
        r.Lat = lat;
        return r;
    };
    EXPECT_TRUE(IsValidProjectedPoint(4, world, at(500, 500)));
    for (uint8_t projection : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3)}) {
        EXPECT_TRUE(IsValidProjectedPoint(projection, world, at(-180, 90)));
        EXPECT_FALSE(IsValidProjectedPoint(projection, world, at(180.001, 0)));
        EXPECT_FALSE(IsValidProjectedPoint(projection, world, at(0, -90.5)));
    }
    // The side results decide where the position alone cannot.
    TInverseResult beside = at(10, 0);
    beside.BesideCone = true;
    EXPECT_FALSE(IsValidProjectedPoint(3, world, beside));
    EXPECT_TRUE(IsValidProjectedPoint(0, world, beside));
    TInverseResult far = at(10, 0);
    far.Radius = 91;
    EXPECT_FALSE(IsValidProjectedPoint(5, TGeoBoundsRec{-90, 90, -90, 90}, far));
    EXPECT_TRUE(IsValidProjectedPoint(4, TGeoBoundsRec{-90, 90, -90, 90}, far));
}

TEST_F(MapProjection, MirrorLongitude)
{
    EXPECT_EQ(MirrorLongitude(30), 150);
    EXPECT_EQ(MirrorLongitude(0), 180);
    EXPECT_EQ(MirrorLongitude(-30), -150);
}

TEST_F(MapProjection, PixelCoverageOfTheAzimuthalEqualAreaIsAlwaysFull)
{
    for (double x : {0.0, 50.0, 400.0}) {
        double px = x, py = -x, w = 0.0001;
        InverseProjectPixel(px, py, w, 0, 0, 90, 90, 0.5, true, 20, 4);
        EXPECT_EQ(w, 1.0);
    }
}

TEST_F(MapProjection, PixelOutsideTheConicWorldIsEmptyAndClamped)
{
    double x = 0, y = 200, w = 1.0;
    InverseProjectPixel(x, y, w, 0, -45, 60, 40, 0.3, true, 0, 3);
    EXPECT_EQ(w, 0.0);
    EXPECT_GE(y, -90);
    EXPECT_LE(y, 90);
    EXPECT_GE(x, -180);
    EXPECT_LE(x, 180);
    x = 10, y = -40, w = 1.0;
    InverseProjectPixel(x, y, w, 0, -45, 60, 40, 0.3, true, 0, 3);
    EXPECT_EQ(w, 1.0);

    // Beside the cone's edges (the meridian opposite the centre) lies no world: a whole
    // world centred on the equator spans about 0.71 x 180 projected degrees either side.
    // The plain inverse wraps such a point onto the other side of the world.
    for (const double side : {-1.0, 1.0}) {
        x = side * 170, y = 10, w = 1.0;
        InverseProjectPixel(x, y, w, 0, 0, 360, 180, 0.5, true, 0, 3);
        EXPECT_EQ(w, 0.0) << side;
        EXPECT_EQ(x, side * 180);
        x = side * 100, y = 10, w = 1.0;
        InverseProjectPixel(x, y, w, 0, 0, 360, 180, 0.5, true, 0, 3);
        EXPECT_EQ(w, 1.0) << side;
        EXPECT_NEAR(x, side * 100 / CosDeg(45), 1e-3);
        const TProjectionArgs world{0, 0, 360, 180, 0};
        const TInverseResult wrapped = InverseProjected(side * 170, 10, 3, world);
        EXPECT_LT(wrapped.Lon * side, 0) << "the point form still wraps once";
        EXPECT_FALSE(IsValidProjectedPoint(3, TGeoBoundsRec{-180, 180, -90, 90}, wrapped)) << "beside the cone";
        const TInverseResult on = InverseProjected(side * 100, 10, 3, world);
        EXPECT_TRUE(IsValidProjectedPoint(3, TGeoBoundsRec{-180, 180, -90, 90}, on)) << "on the cone";
    }
}

TEST_F(MapProjection, PixelCoverageRampsAcrossTheOutline)
{
    InstallComputedWinkelTables();
    struct Case { const char* what; uint8_t projection; double x0, y0, lonC, latC, lonSpan, latSpan, size; bool outline; double weight; };
    const double h = 90; // horizon radius of a 180 x 180 globe
    const Case cases[] = {
        {"times on the edge", 2, 135, 0, 0, 0, 360, 180, 1, true, 0.5},
        {"times edge, extract off-centre", 2, 135, 0, 4, 0, 360, 180, 1, true, 0.5},
        {"times a quarter inside", 2, 134.75, 0, 0, 0, 360, 180, 1, true, 0.75},
        {"times beyond", 2, 136, 0, 0, 0, 360, 180, 1, true, 0.0},
        {"times top and side corner", 2, 135, -90, 0, 0, 360, 180, 1, true, 0.25},
        // On a circle the x and the y range close at the same point: two or three ramps.
        {"globe side", 5, 3 + h, 2, 3, 2, 180, 180, 1, true, 0.125},
        {"globe diagonal", 5, 3 + h / std::sqrt(2.0), 2 + h / std::sqrt(2.0), 3, 2, 180, 180, 1, true, 0.25},
        {"globe bottom inside, extract off-centre", 5, 3, 2 + h - 1, 3, 2, 180, 180, 1, true, 1.0},
        {"globe inside", 5, 3, 2, 3, 2, 180, 180, 1, true, 1.0},
        {"globe beyond", 5, 3, 2 + h + 1, 3, 2, 180, 180, 1, true, 0.0},
        {"winkel end of the equator", 1, 180, 0, 0, 0, 360, 180, 1, true, 0.125},
        {"winkel inside", 1, 100, 30, 0, 0, 360, 180, 1, true, 1.0},
    };
    for (const Case& c : cases) {
        double x = c.x0, y = c.y0, w = 1.0;
        InverseProjectPixel(x, y, w, c.lonC, c.latC, c.lonSpan, c.latSpan, c.size, c.outline, 0, c.projection);
        EXPECT_NEAR(w, c.weight, 1e-9) << c.what;
        if (c.projection != 5) {
            EXPECT_LE(std::fabs(x), 180) << c.what;
            EXPECT_LE(std::fabs(y), 90) << c.what;
        }
    }
}

TEST_F(MapProjection, PixelWeightChoosesTableOrIteration)
{
    InstallComputedWinkelTables();
    // Weight 1.0 on entry reads the table: the result is exactly the table's blend.
    double x = 47.3, y = 18.6, w = 1.0;
    InverseProjectPixel(x, y, w, 3, 0, 360, 180, 0.5, false, 0, 1);
    double tx = 47.3, ty = 18.6;
    winkel_tripel::InverseTable(tx, ty, WinkelInverseTable());
    EXPECT_EQ(x, tx);
    EXPECT_EQ(y, ty);
    EXPECT_EQ(w, 1.0);
    // Any other weight is the tolerance of the iteration, for this pixel only.
    x = 47.3, y = 18.6, w = 1e-7;
    InverseProjectPixel(x, y, w, 3, 0, 360, 180, 0.5, false, 0, 1);
    winkel_tripel::Forward(x, y);
    EXPECT_NEAR(x, 47.3, 1e-6);
    EXPECT_NEAR(y, 18.6, 1e-6);
    // Off the centre the outline is not used: outside the world the pixel is empty.
    x = 179, y = 60, w = 1.0;
    InverseProjectPixel(x, y, w, 3, 0, 360, 180, 0.5, true, 0, 1);
    EXPECT_EQ(w, 0.0);
    EXPECT_EQ(std::fabs(x), 180);
}

TEST_F(MapProjection, TraitsOfTheProjections)
{
    EXPECT_TRUE(ProjectionTraitsOf(1).CurvedOutline);
    EXPECT_TRUE(ProjectionTraitsOf(5).CurvedOutline);
    for (uint8_t p : {uint8_t(0), uint8_t(2), uint8_t(3), uint8_t(4), uint8_t(9)})
        EXPECT_FALSE(ProjectionTraitsOf(p).CurvedOutline) << int(p);
    EXPECT_TRUE(ProjectionTraitsOf(2).RepeatsInX);
    EXPECT_FALSE(ProjectionTraitsOf(4).ClipsToWorld);
}

TEST_F(MapProjection, ANonNumberNeverBecomesATableIndex)
{
    InstallComputedWinkelTables();
    const double nan = std::nan("");
    double x = nan, y = 10;
    EXPECT_THROW(winkel_tripel::InverseTable(x, y, WinkelInverseTable()), RangeError);
    TOutlineBounds b;
    EXPECT_THROW(ProjectionOutlineBounds(nan, 10, 1, TProjectionArgs{}, b), RangeError);
    EXPECT_THROW(ProjectionOutlineBounds(10, nan, 1, TProjectionArgs{}, b), RangeError);
    // Far beyond the table the indices are clamped to its last entries.
    x = 1e300, y = -1e300;
    winkel_tripel::InverseTable(x, y, WinkelInverseTable());
    EXPECT_EQ(x, WinkelInverseTable().Lon(720, 360));
    EXPECT_EQ(y, -WinkelInverseTable().Lat(720, 360));
    // The iteration ends on a non-number instead of running all its rounds.
    x = nan, y = 0;
    EXPECT_LT(winkel_tripel::InverseIterated(x, y, 1e-9), 3);
}

TEST_F(MapProjection, AzimuthalPixelInverseAgreesWithThePointInverse)
{
    // The drawing loops invert the globe's pixels in closed form; wherever a pixel
    // centre falls (the centre, inside, on the rim and past it) it must land where the
    // point-wise inverse lands, up to rounding.
    const TProjectionArgs frames[] = {
        {0, 0, 180, 180, 0},      // equator, whole hemisphere
        {10, -5, 180, 90, -40},   // oblique, oblong
        {-3, 2, 60, 120, 25},     // oblique, tall
        {0, 0, 360, 180, 90},     // centre on the pole (guarded)
        {0, 0, 90, 90, -90},      // the other pole
        {5, 0, 20, 10, -89.9999}, // just beside it, small extract
    };
    for (uint8_t projection : {uint8_t(4), uint8_t(5)}) {
        const azimuthal::TAzimuthalKind kind = projection == 4 ? azimuthal::EqualArea : azimuthal::Orthographic;
        for (const TProjectionArgs& a : frames) {
            const double rim = kind.K * RadToDeg(1) / azimuthal::InverseFrameOf(a, kind).S;
            TPixelInverse inverse(a.LonC, a.LatC, a.LonSpan, a.LatSpan, 0.25, true, a.RotLat, projection);
            auto check = [&](double x0, double y0) {
                double px = x0, py = y0, w = 1.0;
                inverse.Invert(px, py, w);
                const TInverseResult point = InverseProjected(x0, y0, projection, a);
                const double x = point.Lon, y = point.Lat;
                const double pixelRadius = Hypot(x0 - a.LonC, y0 - a.LatC);
                std::ostringstream at;
                at << "projection " << int(projection) << " centre " << a.LatC + a.RotLat << " at " << x0 << ", "
                   << y0;
                const std::string where = at.str();
                // The point-wise inverse takes arc sines of the distance, the latitude and
                // the longitude from the centre meridian and loses digits where one nears
                // 90 degrees: on the rim (the horizon, or the antipode of the equal-area
                // disc) and near a pole, where the longitude itself means nothing.
                const double dLon = std::fabs(std::remainder(x - a.LonC, 360.0));
                const bool atPole = std::fabs(std::fabs(y + a.RotLat) - 90) < 1e-6;
                const bool illConditioned = std::fabs(dLon - 90) < 0.5 || std::fabs(y + a.RotLat) > 89.5 ||
                                            std::fabs(pixelRadius / rim - 1) < 0.002;
                const double tolerance = illConditioned ? 1e-5 : 1e-9;
                if (!atPole) {
                    EXPECT_NEAR(px, x, tolerance) << where;
                }
                EXPECT_NEAR(py, y, tolerance) << where;
                EXPECT_NEAR(pixelRadius, point.Radius, 1e-12) << where;
            };
            check(a.LonC, a.LatC);
            for (double f : {0.999, 1.0, 1.001, 1.5}) {
                for (int dir = 0; dir < 16; ++dir) {
                    const double az = dir * 22.5 + 1.0;
                    check(a.LonC + f * rim * SinDeg(az), a.LatC + f * rim * CosDeg(az));
                }
                check(a.LonC + f * rim, a.LatC);
                check(a.LonC, a.LatC - f * rim);
            }
            for (int i = -12; i <= 12; ++i)
                for (int j = -12; j <= 12; ++j)
                    check(a.LonC + i * rim / 10, a.LatC + j * rim / 10);
        }
    }
}
