// The builder's steps on small synthetic input: each step takes what the
// readers parsed, so a fault in a step shows without the source packages.
#include "BuildSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

TShapeLine Line(std::vector<std::vector<std::pair<double, double>>> parts, int rivernum = 0,
                const std::string& kind = "River")
{
    TShapeLine l;
    l.Parts = std::move(parts);
    l.Numbers["rivernum"] = rivernum;
    l.Attributes["featurecla"] = kind;
    return l;
}

TCity City(int64_t id, const std::string& name, const std::string& country, int64_t population, double lon,
           double lat, const std::string& code = "PPL")
{
    TCity c;
    c.Id = id;
    c.Name = name;
    c.Country = country;
    c.Population = population;
    c.Lon = lon;
    c.Lat = lat;
    c.FeatureCode = code;
    return c;
}

} // namespace

TEST(BuildBorders, PiecesThatMeetBecomeOneLineWithLatitudeToTheSouth)
{
    TGeoDataSet data;
    // Two pieces of one border line meeting at (11, 50), and another line.
    BuildBorders(data, {Line({{{10, 50}, {11, 50}}, {{12, 51}, {11, 50}}}), Line({{{30, -5}, {31, -6}}})});
    ASSERT_EQ(data.Borders.size(), 2u);
    const TBuiltBorder* joined = data.Borders[0].Points.size() == 3 ? &data.Borders[0] : &data.Borders[1];
    const TBuiltBorder* single = joined == &data.Borders[0] ? &data.Borders[1] : &data.Borders[0];
    ASSERT_EQ(joined->Points.size(), 3u);
    EXPECT_EQ(joined->Rec.Box.LonMin, 10);
    EXPECT_EQ(joined->Rec.Box.LonMax, 12);
    EXPECT_EQ(joined->Rec.Box.LatMin, -51);  // 51 N is -51 in the south-positive files
    EXPECT_EQ(joined->Rec.Box.LatMax, -50);
    ASSERT_EQ(single->Points.size(), 2u);
    EXPECT_EQ(single->Points[1].Y, 6);
}

TEST(BuildColours, VegetationThenSatelliteOnTheWorldGridCells)
{
    QImage veg(2700, 1350, QImage::Format_RGB888), sat(2700, 1350, QImage::Format_RGB888);
    veg.fill(QColor(1, 2, 3));
    sat.fill(QColor(4, 5, 6));
    veg.setPixelColor(0, 0, QColor(10, 20, 30));        // north-west corner
    sat.setPixelColor(2699, 1349, QColor(40, 50, 60));  // south-east corner
    TGeoDataSet data;
    BuildColours(data, veg, sat);
    EXPECT_EQ((*data.Veg)(1, 1), (TVegCell{10, 20, 30, 4, 5, 6}));
    EXPECT_EQ((*data.Veg)(1350, 2700), (TVegCell{1, 2, 3, 40, 50, 60}));
    EXPECT_EQ((*data.Veg)(1, 2700), (TVegCell{1, 2, 3, 4, 5, 6}));

    const QImage small(2699, 1350, QImage::Format_RGB888);
    EXPECT_THROW(BuildColours(data, small, sat), std::runtime_error);
    EXPECT_THROW(BuildColours(data, veg, sat.convertToFormat(QImage::Format_ARGB32)), std::runtime_error);
}

TEST(BuildTowns, LargestFirstWithCapitalsAgglomerationsNamesAndCountries)
{
    TTownSources src;
    src.Cities = {City(3, "Small", "DE", 1000, 10, 50), City(2, "Capital", "FR", 5000, 2.35, 48.86, "PPLC"),
                  City(1, "Tie", "DE", 1000, 11.5, 48.1), City(4, "Munich", "DE", 3000, 11.58, 48.14),
                  // A section of Munich, larger than Munich itself, and places of the past.
                  City(5, "Munich Centre", "DE", 4000, 11.57, 48.14, "PPLX"),
                  City(6, "Old Town", "DE", 2000, 11, 48, "PPLH"), City(7, "Left", "DE", 2000, 11, 48, "PPLQ"),
                  City(8, "Razed", "DE", 2000, 11, 48, "PPLW"), City(9, "Old Capital", "DE", 2000, 11, 48, "PPLCH")};
    src.EnglishCountryNames = {{"DE", {"Germany", "Germany"}}, {"FR", {"France", "French Republic"}}};
    src.GermanCountryNames = {{"DE", {"Deutschland", "Deutschland"}}};
    // Munich's place lies on Munich; the one naming "Tie" lies an ocean away (a
    // place that names a namesake's id).
    src.PopulatedPlaces = {{{"geonameid", 4}, {"pop_max", 5500}, {"latitude", 48.15}, {"longitude", 11.6}},
                           {{"geonameid", 2}, {"pop_max", 10}},
                           {{"geonameid", 1}, {"pop_max", 9000}, {"latitude", 43.2}, {"longitude", -80.4}}};
    src.GermanNames = {{"4", "München"}, {"1", "Tie"}, {"3", "Ꙁ"}};
    src.NativeNames["fr"] = {{"2", "Capitale"}};
    TGeoDataSet data;
    BuildTowns(data, src);

    ASSERT_EQ(data.Cities.size(), 4u);
    // Population first, then GeoNames id among equals.
    EXPECT_EQ(data.Cities[0].Name.str(), "Capital");
    EXPECT_EQ(data.Cities[1].Name.str(), "Munich");
    EXPECT_EQ(data.Cities[2].Name.str(), "Tie");
    EXPECT_EQ(data.Cities[3].Name.str(), "Small");
    for (size_t i = 0; i < data.Cities.size(); ++i)
        EXPECT_EQ(data.Cities[i].Number, int32_t(i + 1));
    EXPECT_EQ(data.Cities[0].IsCapital, 1);
    EXPECT_EQ(data.Cities[1].IsCapital, 0);
    EXPECT_EQ(data.Cities[0].Latitude100, 4886);
    EXPECT_EQ(data.Cities[0].Longitude100, 235);
    // The metropolitan population counts only where it is larger.
    EXPECT_EQ(data.Cities[1].AgglomerationPopulation, 5500);
    EXPECT_EQ(data.Cities[0].AgglomerationPopulation, 0);
    EXPECT_EQ(data.Cities[2].AgglomerationPopulation, 0) << "a place far from its town";

    // Countries in the order of their codes; a German name falls back to the English one.
    ASSERT_EQ(data.Countries.size(), 2u);
    EXPECT_EQ(data.Countries[0].GermanName1.str(), "Deutschland");
    EXPECT_EQ(data.Countries[1].EnglishName2.str(), "French Republic");
    EXPECT_EQ(data.Countries[1].GermanName1.str(), "France");
    EXPECT_EQ(data.Countries[1].GermanName2.str(), "French Republic");
    // A country of one name has it once ("Munich, Germany", not "Germany, Germany").
    EXPECT_EQ(data.Countries[0].EnglishName1.str(), "Germany");
    EXPECT_EQ(data.Countries[0].EnglishName2.str(), "");
    EXPECT_EQ(data.Countries[0].GermanName2.str(), "");
    EXPECT_EQ(data.Cities[0].CountryIndex, 2);
    EXPECT_EQ(data.Cities[1].CountryIndex, 1);

    // Names: a German name that differs, a native name in the country's
    // language; equal names and names outside the code page are left out.
    ASSERT_EQ(data.NativeNames.size(), 2u);
    const TNativeNameRec& paris = data.NativeNames[size_t(data.Cities[0].NativeNameIndex - 1)];
    EXPECT_EQ(paris.NativeName.str(), "Capitale");
    EXPECT_EQ(paris.GermanName.str(), "");
    const TNativeNameRec& munich = data.NativeNames[size_t(data.Cities[1].NativeNameIndex - 1)];
    EXPECT_EQ(munich.GermanName.str(), "München");
    EXPECT_EQ(munich.NativeName.str(), "Munich");
    EXPECT_EQ(data.Cities[2].NativeNameIndex, 0);
    EXPECT_EQ(data.Cities[3].NativeNameIndex, 0);
}

TEST(BuildRivers, PartsFlowToTheMouthAtTheCoastAndAreListedFromUpstream)
{
    TGeoDataSet data;
    // Land of 0 m everywhere, sea east of 20 E between 0 and 20 N.
    for (int32_t r = 1; r <= 1350; ++r)
        for (int32_t c = 1; c <= 2700; ++c) {
            const double lon = -180 + (c - 0.5) * 2 / 15.0, lat = 90 - (r - 0.5) * 2 / 15.0;
            (*data.Topo)(r, c).Height = lon > 20 && lat > 0 && lat < 20 ? -100 : 0;
        }
    // Heights rise to the west, so the upper end is the western one.
    TEtopoGrid etopo;
    etopo.Cols = 360;
    etopo.Rows = 181;
    etopo.Step = 1;
    etopo.Values.resize(size_t(360) * 181);
    for (int32_t r = 0; r < 181; ++r)
        for (int32_t c = 0; c < 360; ++c)
            etopo.Values[size_t(r) * 360 + size_t(c)] = float(c < 180 ? 1000 - 10 * c : 0);
    // One system of two parts given against the flow, and a part of another system.
    BuildRivers(data,
                {Line({{{20, 10}, {18, 10}}}, 7), Line({{{18, 10}, {15, 11}}}, 7),
                 Line({{{5, 40}, {6, 41}}}, 9)},
                etopo);
    ASSERT_EQ(data.Rivers.size(), 3u);
    ASSERT_EQ(data.RiverSystems.size(), 2u);
    const TRiverSystemRec& sys = data.RiverSystems[0];  // the longer one
    ASSERT_GT(sys.Members[0], 0);
    ASSERT_GT(sys.Members[1], 0);
    EXPECT_EQ(sys.Members[2], 0);
    const TBuiltRiver& upper = data.Rivers[size_t(sys.Members[0] - 1)];
    const TBuiltRiver& lower = data.Rivers[size_t(sys.Members[1] - 1)];
    EXPECT_EQ(upper.Points.front().X, 15);
    EXPECT_EQ(upper.Points.back().X, 18);
    EXPECT_EQ(lower.Points.front().X, 18);
    EXPECT_EQ(lower.Points.back().X, 20);
    EXPECT_EQ(lower.Points.back().Y, -10);
    // Lengths in degrees of arc, longitude shortened at the mean latitude of each segment.
    EXPECT_NEAR(sys.Size, 2 * std::cos(10 * M_PI / 180) + std::hypot(3 * std::cos(10.5 * M_PI / 180), 1), 1e-9);
}

TEST(BuildHeights, LakesBelowSeaLevelAreWaterAndDryDepressionsStayLand)
{
    const auto ring = [](int32_t level, double w, double e, double s, double n) {
        TShoreRing r;
        r.Level = level;
        r.West = w;
        r.East = e;
        r.South = s;
        r.North = n;
        r.Points = {{w, s}, {e, s}, {e, n}, {w, n}};
        return r;
    };
    // A continent with a lake whose floor lies below sea level, an island in the lake,
    // and a dry depression; the ocean around it.
    const std::vector<TShoreRing> rings = {ring(1, 0, 40, 0, 40), ring(2, 10, 20, 10, 20), ring(3, 13, 17, 13, 17)};
    TEtopoGrid etopo;
    etopo.Cols = 360;
    etopo.Rows = 181;
    etopo.Step = 1;
    etopo.Values.resize(size_t(360) * 181);
    for (int32_t r = 0; r < 181; ++r)
        for (int32_t c = 0; c < 360; ++c) {
            const double lon = c, lat = r - 90;
            const auto in = [&](double w, double e, double s, double n) {
                return lon >= w && lon <= e && lat >= s && lat <= n;
            };
            float h = -3000;
            if (in(0, 40, 0, 40))
                h = 200;
            if (in(10, 20, 10, 20))
                h = -100;
            if (in(13, 17, 13, 17))
                h = 50;
            if (in(28, 36, 28, 36))
                h = -50;
            etopo.Values[size_t(r) * 360 + size_t(c)] = h;
        }
    TGeoDataSet data;
    BuildHeights(data, etopo, RasterizeLand(rings), RasterizeInlandWater(rings));
    const auto code = [&](double lon, double lat) {
        const int32_t row = int32_t((90 - lat) * 7.5) + 1, col = int32_t((lon + 180) * 7.5) + 1;
        return (*data.Topo)(row, col).Height;
    };
    EXPECT_EQ(code(11.5, 11.5), -100);           // the lake's floor: water with its depth
    EXPECT_EQ(code(18.5, 18.5), -100);
    EXPECT_EQ(code(15, 15), 50);                 // the island: land
    EXPECT_EQ(code(32, 32), -15000 - 50);        // the dry depression: land below sea level
    EXPECT_EQ(code(5, 35), 200);
    EXPECT_EQ(code(-10, -10), -3000);
    // A lake whose floor the source holds below sea level in part of it is water
    // throughout, at the shallowest depth where the source is above.
    for (int32_t r = 100; r <= 110; ++r)
        for (int32_t c = 10; c <= 14; ++c)
            etopo.Values[size_t(r) * 360 + size_t(c)] = 20;
    BuildHeights(data, etopo, RasterizeLand(rings), RasterizeInlandWater(rings));
    EXPECT_EQ(code(11.5, 15), -1);
    EXPECT_EQ(code(18.5, 18.5), -100);
    // A lake above sea level stays land under the lakes layer.
    const std::vector<TShoreRing> high = {ring(1, 0, 40, 0, 40), ring(2, 28, 36, 28, 36)};
    for (float& h : etopo.Values)
        h = std::abs(h);
    BuildHeights(data, etopo, RasterizeLand(high), RasterizeInlandWater(high));
    EXPECT_EQ(code(32, 32), 50);
}

TEST(BuildSmallTopoTiles, CoastLakesAndDepressionsAtTheTilesOwnResolution)
{
    TGeoDataSet data;
    // Heights: 100 m west of 12.5 E, -50 m east of it (inside the tile 10..20 E, 45..50 N).
    TEtopoGrid etopo;
    etopo.Cols = 4320;
    etopo.Rows = 2161;
    etopo.Step = 360.0 / 4320;
    etopo.Values.resize(size_t(etopo.Cols) * size_t(etopo.Rows));
    for (int32_t r = 0; r < etopo.Rows; ++r)
        for (int32_t c = 0; c < etopo.Cols; ++c)
            etopo.Values[size_t(r) * size_t(etopo.Cols) + size_t(c)] = c * etopo.Step < 12.5 ? 100.f : -50.f;
    // Land: an island 10.5..19.5 E, 45.5..49.5 N, with a lake 15..16 E, 47..48 N.
    auto ring = [](int32_t level, double w, double e, double s, double n) {
        TShoreRing r;
        r.Level = level;
        r.West = w;
        r.East = e;
        r.South = s;
        r.North = n;
        r.Points = {{w, s}, {e, s}, {e, n}, {w, n}};
        return r;
    };
    const int32_t tile = 8 * 36 + 20;  // 10..20 E, 45..50 N
    BuildSmallTopoTiles(data, etopo, {ring(1, 10.5, 19.5, 45.5, 49.5), ring(2, 15, 16, 47, 48)}, {tile});
    ASSERT_EQ(data.SmallTopoTiles.size(), 1u);
    const std::vector<int16_t>& t = data.SmallTopoTiles.at(tile);
    // Pixel (row i, column j), 0-based, at 10 + (j + 0.5) / 30 E and 50 - (i + 0.5) / 30 N.
    auto at = [&](double lon, double latNorth) {
        const int32_t j = int32_t((lon - 10) * 30), i = int32_t((50 - latNorth) * 30);
        return t[size_t(i) * 300 + size_t(j)];
    };
    EXPECT_EQ(at(10.2, 47), -1) << "sea over a source height of 100 m: shallow sea";
    EXPECT_EQ(at(11, 47), 100) << "land";
    EXPECT_EQ(at(14, 46), -15050) << "land 50 m below sea level";
    EXPECT_EQ(at(19.45, 46), 0) << "at the coast negative heights are the sea floor: 0 m";
    EXPECT_EQ(at(15.5, 47.5), -50) << "a lake whose floor lies below sea level: water, with its depth";
    // The shoreline at its own resolution: the coast at 10.5 E lies between pixels 14 and 15.
    EXPECT_EQ(t[size_t(90) * 300 + 14], -1);
    EXPECT_EQ(t[size_t(90) * 300 + 15], 100);
    // A lake above sea level stays land under the lakes layer.
    BuildSmallTopoTiles(data, etopo, {ring(1, 10.5, 19.5, 45.5, 49.5), ring(2, 11, 12, 47, 48)}, {tile});
    EXPECT_EQ(data.SmallTopoTiles.at(tile)[size_t(75) * 300 + 45], 100);
}
