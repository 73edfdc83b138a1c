// Our projections against PROJ where the formulas are the same projection. PROJ
// works in true longitude and latitude (north positive) around its own centre and
// in metres of a sphere; with R = one radian in degrees its metres are projected
// degrees. Our points are relative to the rotation centre, latitude positive to the
// south, and the azimuthal projections are scaled by S so that half the extract's
// larger span keeps its length.
#include "core/settings/MapProjection.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

#include "core/settings/NumericHelpers.h"
#include "tests/core/settings/ProjTool.h"
#include "tests/support/ExternalTools.h"

namespace {

const QString Radius = "+R=57.29577951308232";

using projtool::TPoint;

// A table of relative points: a grid over the world with the poles, the date line
// on both sides and the equator.
std::vector<TPoint> WorldPoints()
{
    std::vector<TPoint> pts;
    for (double lat = -90; lat <= 90; lat += 15)
        for (double lon = -180; lon <= 180; lon += 22.5)
            pts.push_back({lon, lat});
    pts.push_back({0.001, 0.001});
    pts.push_back({179.999, -44.5});
    return pts;
}

std::vector<TPoint> RunOrFail(const QStringList& def, const std::vector<TPoint>& pts, bool inverse = false)
{
    auto r = projtool::Run(def, pts, inverse);
    EXPECT_TRUE(r.has_value()) << "proj " << def.join(' ').toStdString() << " failed";
    return r ? *r : std::vector<TPoint>{};
}

// The azimuthal scale of our projections: R / M with R = 2k sin(M / 2k) in degrees.
double AzimuthalScale(double k, double lonSpan, double latSpan)
{
    const double m = MaxFloat(lonSpan, latSpan);
    return 2 * k * RadToDeg(SinDeg(m / (2 * k))) / m;
}

struct Centre {
    double RotLon, RotLat;   // the rotation, true degrees (latitude south positive)
    double LonC, LatC;       // extract centre relative to the rotation
    double LonSpan, LatSpan;
};

class MapProjectionProj : public ::testing::Test {
protected:
};

} // namespace

TEST_F(MapProjectionProj, PlateCarreeIsPROJsEquirectangular)
{
    REQUIRE_PROJ();
    const double rotLon = 30, rotLat = -20;
    // The world's points, relative to the rotation centre.
    std::vector<TPoint> pts;
    for (const TPoint& p : WorldPoints())
        pts.push_back({p.A - rotLon, p.B - rotLat});
    std::vector<TPoint> trueGeo;
    for (const TPoint& p : pts)
        trueGeo.push_back({p.A + rotLon, -(p.B + rotLat)});
    const auto out = RunOrFail({"+proj=eqc", Radius, "+lon_0=30", "+over"}, trueGeo);
    ASSERT_EQ(out.size(), pts.size());
    for (size_t n = 0; n < pts.size(); ++n) {
        double x = pts[n].A, y = pts[n].B;
        ProjectGeoPoint(x, y, 0, 0, 0, 360, 180, rotLat);
        EXPECT_NEAR(x, out[n].A, 1e-9);
        EXPECT_NEAR(y, -out[n].B - rotLat, 1e-9);
    }
}

TEST_F(MapProjectionProj, WinkelTripelIsPROJsWinkelTripelWithStretchedLatitudes)
{
    REQUIRE_PROJ();
    // Ours is PROJ's wintri with the standard parallel at the equator (the plate
    // carree half is not narrowed) whose plate carree half has its latitudes stretched
    // by 1.1: x is the same, y gains 0.05 phi. It works on the relative latitude, so
    // it is compared with the relative position itself.
    const auto pts = WorldPoints();
    std::vector<TPoint> geo;
    for (const TPoint& p : pts)
        geo.push_back({p.A, -p.B});
    const auto out = RunOrFail({"+proj=wintri", "+lat_1=0", Radius, "+over"}, geo);
    ASSERT_EQ(out.size(), pts.size());
    for (size_t n = 0; n < pts.size(); ++n) {
        double x = pts[n].A, y = pts[n].B;
        ProjectGeoPoint(x, y, 1, 0, 0, 360, 180, 0);
        ASSERT_TRUE(out[n].Valid);
        EXPECT_NEAR(x, out[n].A, 2e-6) << pts[n].A << " " << pts[n].B;
        EXPECT_NEAR(y, -out[n].B + 0.05 * pts[n].B, 2e-6) << pts[n].A << " " << pts[n].B;
    }
}

namespace {

// Forward and inverse of one azimuthal projection against PROJ for several centres.
void CheckAzimuthal(uint8_t projection, const char* projName, double k)
{
    const Centre centres[] = {
        {0, 0, 0, 0, 90, 60},
        {15, -50, 3, 1.5, 40, 30},     // around 48 N
        {-170, 35, -4, -2, 120, 80},   // around 33 S, near the date line
        {100, 90, 0, 0, 60, 60},       // the south pole itself, guarded
    };
    for (const Centre& c : centres) {
        // The centre is kept off the poles by 0.0001 degrees.
        double phiC = c.LatC + c.RotLat;
        double rotLat = c.RotLat;
        if (std::fabs(std::fabs(phiC) - 90) < 0.0001) {
            rotLat -= SignOf(phiC) * 0.0001;
            phiC = c.LatC + rotLat;
        }
        const double s = AzimuthalScale(k, c.LonSpan, c.LatSpan);
        const QStringList def = {QString("+proj=%1").arg(projName), Radius,
                                 QString("+lat_0=%1").arg(-phiC, 0, 'f', 12),
                                 QString("+lon_0=%1").arg(c.RotLon + c.LonC, 0, 'f', 12), "+over"};
        std::vector<TPoint> rel, geo;
        for (double dLat = -80; dLat <= 80; dLat += 20)
            for (double dLon = -170; dLon <= 180; dLon += 25) {
                const double lon = c.LonC + dLon, lat = c.LatC + dLat * 0.5;
                rel.push_back({lon, lat});
                // PROJ's own rotation latitude is that of our guarded centre.
                geo.push_back({lon + c.RotLon, -(lat + rotLat)});
            }
        const auto out = RunOrFail(def, geo);
        ASSERT_EQ(out.size(), rel.size());
        std::vector<TPoint> projected;
        int compared = 0;
        for (size_t n = 0; n < rel.size(); ++n) {
            if (!out[n].Valid)
                continue; // the far side of the orthographic globe
            double x = rel[n].A, y = rel[n].B;
            ProjectGeoPoint(x, y, projection, c.LonC, c.LatC, c.LonSpan, c.LatSpan, c.RotLat);
            // Our direction from the centre goes through an arc sine, which loses digits
            // where the direction is close to due east or west: 1e-5 of a degree.
            EXPECT_NEAR(x, c.LonC + out[n].A / s, 5e-5) << projName << " " << rel[n].A << " " << rel[n].B;
            EXPECT_NEAR(y, c.LatC - out[n].B / s, 5e-5) << projName << " " << rel[n].A << " " << rel[n].B;
            projected.push_back({(x - c.LonC) * s, -(y - c.LatC) * s});
            ++compared;
        }
        EXPECT_GT(compared, 20);
        // The inverse of our projected points against PROJ's inverse.
        const auto back = RunOrFail(def, projected, true);
        ASSERT_EQ(back.size(), projected.size());
        for (size_t n = 0; n < projected.size(); ++n) {
            double x = c.LonC + projected[n].A / s, y = c.LatC - projected[n].B / s;
            InverseProjectPoint(x, y, projection, c.LonC, c.LatC, c.LonSpan, c.LatSpan, c.RotLat);
            ASSERT_TRUE(back[n].Valid);
            const double lon = back[n].A - c.RotLon, lat = -back[n].B - rotLat;
            const double d = std::remainder(x - lon, 360.0);
            // Near the poles the longitude loses its meaning; compare it where it has one.
            if (std::fabs(lat + rotLat) < 89.9)
                EXPECT_NEAR(d, 0, 1e-6) << projName << " lon " << lon << " lat " << lat;
            EXPECT_NEAR(y, lat, 1e-6) << projName << " lon " << lon << " lat " << lat;
        }
    }
}

} // namespace

TEST_F(MapProjectionProj, AzimuthalEqualAreaIsPROJsLaea)
{
    REQUIRE_PROJ();
    CheckAzimuthal(4, "laea", 2);
}

TEST_F(MapProjectionProj, OrthographicIsPROJsOrtho)
{
    REQUIRE_PROJ();
    CheckAzimuthal(5, "ortho", 1);
}

TEST_F(MapProjectionProj, ConicWithoutLatitudeSpanIsPROJsEquidistantConic)
{
    REQUIRE_PROJ();
    // Our cone is shortened by D = 1 - cos(latSpan / 4), which PROJ's eqdc does not
    // know (the pinned values elsewhere hold our own). With no latitude span D is 0,
    // and the rest is PROJ's eqdc with both standard parallels at the centre latitude:
    // meridians of true length and the parallels' angle n = sin(centre).
    const Centre centres[] = {
        {10, -40, 5, -5, 60, 0},    // around 45 N
        {-120, 30, -3, 2, 80, 0},   // around 32 S
        {170, -60, 4, -10, 90, 0},  // around 70 N, near the date line
    };
    for (const Centre& c : centres) {
        const double phiC = c.LatC + c.RotLat;
        const QString lat = QString::number(-phiC, 'f', 12);
        const QStringList def = {"+proj=eqdc", Radius, "+lat_1=" + lat, "+lat_2=" + lat, "+lat_0=" + lat,
                                 QString("+lon_0=%1").arg(c.RotLon + c.LonC, 0, 'f', 12), "+over"};
        std::vector<TPoint> rel, geo;
        for (double dLat = -30; dLat <= 30; dLat += 10)
            for (double dLon = -80; dLon <= 80; dLon += 20) {
                const double trueLat = phiC + dLat;
                if (std::fabs(trueLat) >= 89)
                    continue;
                rel.push_back({c.LonC + dLon, trueLat - c.RotLat});
                geo.push_back({c.LonC + dLon + c.RotLon, -trueLat});
            }
        const auto out = RunOrFail(def, geo);
        ASSERT_EQ(out.size(), rel.size());
        for (size_t n = 0; n < rel.size(); ++n) {
            ASSERT_TRUE(out[n].Valid);
            double x = rel[n].A, y = rel[n].B;
            ProjectGeoPoint(x, y, 3, c.LonC, c.LatC, c.LonSpan, c.LatSpan, c.RotLat);
            EXPECT_NEAR(x, c.LonC + out[n].A, 1e-7) << rel[n].A << " " << rel[n].B;
            EXPECT_NEAR(y, c.LatC - out[n].B, 1e-7) << rel[n].A << " " << rel[n].B;
            InverseProjectPoint(x, y, 3, c.LonC, c.LatC, c.LonSpan, c.LatSpan, c.RotLat);
            EXPECT_NEAR(x, rel[n].A, 1e-7);
            EXPECT_NEAR(y, rel[n].B, 1e-7);
        }
    }
}

namespace {

void RequireProjHere() { REQUIRE_PROJ(); }

// What RequireProjHere reports with "proj" out of reach and CI set as given.
std::vector<testing::TestPartResult::Type> ResultsWithoutProj(const char* ci)
{
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    const auto types = CheckResultsWithCi(RequireProjHere, ci);
    qputenv("PATH", path);
    return types;
}

} // namespace

TEST(ProjTool, AMissingProjFailsInCiAndIsSkippedElsewhere)
{
    using Type = testing::TestPartResult::Type;
    EXPECT_EQ(ResultsWithoutProj("true"), std::vector<Type>{Type::kFatalFailure});
    EXPECT_EQ(ResultsWithoutProj(nullptr), std::vector<Type>{Type::kSkip});
    EXPECT_EQ(ResultsWithoutProj("false"), std::vector<Type>{Type::kSkip});
}
