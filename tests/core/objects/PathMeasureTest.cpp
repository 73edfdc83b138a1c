/*
 * Checks the measurements taken along a path: its length, its two ends and the point at a
 * percentage, with empty and single-point paths as the limits. A second test covers the number of
 * flash layers and the clearing of view indexes in a list.
 */
#include <gtest/gtest.h>

#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "tests/core/objects/SampleObjects.h"

namespace {
// Sets the polyline directly, without path points or a map. Vertex n belongs to point n, because
// the index pushed is the size before the push.
std::unique_ptr<TPathObject> PathThrough(std::vector<std::pair<int32_t, int32_t>> points)
{
    auto path = samples::Path(0);
    TPathPolyline polyline;
    for (auto [x, y] : points) {
        polyline.Points.push_back({x, y});
        polyline.PointIndex.push_back(int32_t(polyline.PointIndex.size()));
    }
    path->SetPolyline(std::move(polyline));
    return path;
}
} // namespace

TEST(PathMeasure, LengthEndsAndPointsAtAPercentage)
{
    const auto bent = PathThrough({{0, 0}, {30, 40}, {30, 100}});
    EXPECT_DOUBLE_EQ(bent->PathLength(), 110.0);  // 50 + 60
    int32_t x1, y1, x2, y2;
    bent->GetEndPoints(x1, y1, x2, y2);
    EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2}), std::vector<int32_t>({0, 0, 30, 100}));

    const auto straight = PathThrough({{10, 20}, {210, 20}});
    struct Case { double percent; int32_t x, y; };
    // The line is 200 pixels long from x = 10, so 25 percent gives 10 + 50 = 60. Percentages below
    // 0 or above 100 stop at the ends.
    const Case cases[] = {{-5, 10, 20}, {0, 10, 20}, {25, 60, 20}, {50, 110, 20}, {99.5, 209, 20}, {100, 210, 20}, {400, 210, 20}};
    for (const Case& c : cases) {
        int32_t x = -1, y = -1;
        straight->PointAtPercent(x, y, c.percent);
        EXPECT_EQ(x, c.x) << c.percent;
        EXPECT_EQ(y, c.y) << c.percent;
    }
    // Inside the bent path the point lies on the drawn curve, near its half.
    int32_t x = -1, y = -1;
    // Half of 110 is 55, which on the straight segments is 5 pixels past the corner, at (30, 45).
    // The tolerances leave room for the curve.
    bent->PointAtPercent(x, y, 50);
    EXPECT_NEAR(x, 30, 3);
    EXPECT_NEAR(y, 45, 6);

    const auto empty = PathThrough({});
    EXPECT_EQ(empty->PathLength(), 0.0);
    // The ends are overwritten with zeros, not left at the values of the bent path.
    empty->GetEndPoints(x1, y1, x2, y2);
    EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2}), std::vector<int32_t>({0, 0, 0, 0}));
    empty->PointAtPercent(x, y, 50);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    const auto dot = PathThrough({{5, 5}});
    dot->PointAtPercent(x, y, 50);  // flattens to no line
    // Gives (0, 0), not the single point's own (5, 5).
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(PathMeasure, FlashLayersAndViewIndexes)
{
    auto path = samples::Path(2);
    path->GetStyle().BorderSize = 2;
    EXPECT_EQ(path->FlashLayerCount(), 5);  // rest path, shadow, two border copies, line
    path->GetStyle().BorderSize = 5000;     // drawn with at most 99 copies
    // Three fixed layers and 99 border copies.
    EXPECT_EQ(path->FlashLayerCount(), 102);
    EXPECT_EQ(TPathObject::ProgressPropertyIndex(), 1);

    TObjectList list;
    // A path and a picture get handles, so the clearing is seen on more than one kind of object.
    list.AddCopy(*path).Header.ViewIndex = 4;
    list.AddCopy(*samples::Picture()).Header.ViewIndex = 5;
    list.ClearViewIndexes();
    for (int32_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetObject(i).GetViewIndex(), NoViewItem);
}
