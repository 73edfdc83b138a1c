/*
 * Checks how a list of geographic points becomes the polyline drawn in the view. Points on the map
 * keep their stored pixel, segments are cut where they cross the map edge, and half the margins is
 * added to every vertex.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/objects/PathPolyline.h"

namespace {

// A map of 10 x 10 degrees from (0, 0), 10 pixels a degree.
bool FakeMap(double lon, double lat, int32_t& x, int32_t& y)
{
    // Both edges count as on the map, so 10 degrees gives pixel 100.
    if (lon < 0 || lon > 10 || lat < 0 || lat > 10)
        return false;
    x = static_cast<int32_t>(std::lrint(lon * 10));
    y = static_cast<int32_t>(std::lrint(lat * 10));
    return true;
}

TKooList Points(std::initializer_list<std::pair<double, double>> geo)
{
    TKooList list;
    int32_t id = 1;
    for (auto [lon, lat] : geo) {
        // Stays -1 for a point off the map, which is then stored at (0, 0). That pixel must not
        // turn up in the line; the cut has to come from the degrees.
        int32_t x = -1;
        int32_t y = -1;
        FakeMap(lon, lat, x, y);
        // Stored pixels deliberately one off the converted ones: a point on
        // the map keeps its own pixel.
        list.Add(id++, TObjectPositionRec{x + 1, y + 1, lon, lat});
    }
    return list;
}

// The index runs parallel to the line and names, for each vertex, the point it belongs to.
struct Case {
    const char* what;
    TKooList points;
    TPolyLinePoints line;   // without margins
    std::vector<int32_t> index;
};

} // namespace

TEST(PathPolyline, IsCutExactlyAtTheMapEdge)
{
    std::vector<Case> cases;
    cases.push_back({"all on the map", Points({{1, 1}, {5, 2}, {9, 9}}), {{11, 11}, {51, 21}, {91, 91}}, {0, 1, 2}});
    // The segment meets longitude 0 at latitude 5, giving the computed pixel (0, 50), while the
    // end keeps its stored (51, 51).
    cases.push_back({"enters the map", Points({{-5, 5}, {5, 5}}), {{0, 50}, {51, 51}}, {0, 1}});
    cases.push_back({"leaves the map", Points({{5, 5}, {15, 5}}), {{51, 51}, {100, 50}}, {0, 1}});
    cases.push_back({"crosses the map", Points({{-5, 5}, {15, 5}}), {{0, 50}, {100, 50}}, {0, 1}});
    cases.push_back({"passes outside", Points({{-5, -5}, {-5, 15}}), {}, {}});
    cases.push_back({"single point off the map", Points({{20, 20}}), {}, {}});
    // The way back crosses longitude 10 halfway between latitudes 5 and 8, at 6.5, hence (100,
    // 65). Both edge vertices carry index 1, the point outside.
    cases.push_back({"leaves and comes back",
                     Points({{5, 5}, {15, 5}, {5, 8}}),
                     {{51, 51}, {100, 50}, {100, 65}, {51, 81}},
                     {0, 1, 1, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TPathPolyline line = BuildPathPolyline(c.points, 20, 31, FakeMap);
        TPolyLinePoints expected = c.line;
        // Half of the margins 20 and 31, the latter rounded down to 15.
        for (auto& p : expected) {
            p.X += 10;
            p.Y += 15;
        }
        EXPECT_EQ(line.Points, expected);
        EXPECT_EQ(line.PointIndex, c.index);
    }
}
