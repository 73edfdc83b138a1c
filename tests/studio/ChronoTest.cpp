/*
 * Checks how an animated value runs over time: the fixed curve types over a range, the free curve
 * through its own points, and the point lists that describe both. Times are fractions of the film
 * and values run from 0 to 100. Points are handed over as plain pairs, turned into a
 * TXYDoubleList, worked on by the Chrono functions or the list's own methods, and turned back for
 * comparison. The film's length matters where points are spaced or separated, because one frame is
 * the smallest step there.
 */
#include <gtest/gtest.h>

#include "platform/BinaryStream.h"
#include "studio/Chrono.h"
#include "studio/VideoTime.h"
#include "studio/XYDoubleList.h"

#include <QByteArray>
#include <utility>
#include <vector>

namespace {
using Points = std::vector<std::pair<double, double>>;

// Add keeps the points in the order given and also keeps equal times, which the step curve and the
// duplicate tests below depend on.
TXYDoubleList ListOf(const Points& points)
{
    TXYDoubleList list;
    for (auto [x, y] : points)
        list.Add(x, y);
    return list;
}

Points PointsOf(const TXYDoubleList& list)
{
    Points out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.emplace_back(list[i].X, list[i].Y);
    return out;
}

// The length is whole seconds plus single frames, so Film(10, 0, 25) has 250 frames and Film(0,
// 10, 25) has 10.
TVideoTime Film(int32_t seconds, int32_t frames, double rate)
{
    TVideoTime t;
    t.Seconds = seconds;
    t.Frames = frames;
    t.FrameRate = rate;
    return t;
}
} // namespace

TEST(Chrono, EasedCurveValuesAndMatchingSlopes)
{
    const std::pair<double, double> cases[] = {{0, 0}, {0.2, 10}, {0.5, 50}, {0.8, 90}, {1, 100}};
    for (auto [u, v] : cases)
        EXPECT_NEAR(ChronoEase(u, 0.2), v, 1e-9) << u;
    // The pieces meet with equal slope at u = p and u = 1 - p.
    const double e = 100 * 0.8 / 0.6, du = 1e-7;
    for (double u : {0.2, 0.8}) {
        EXPECT_NEAR((ChronoEase(u, 0.2) - ChronoEase(u - du, 0.2)) / du, e, 1e-3) << u;
        EXPECT_NEAR((ChronoEase(u + du, 0.2) - ChronoEase(u, 0.2)) / du, e, 1e-3) << u;
    }
    // Positions outside 0 to 1 are held to the end values and do not continue the curve.
    EXPECT_EQ(ChronoEase(-0.5, 0.2), 0.0);
    EXPECT_EQ(ChronoEase(1.5, 0.2), 100.0);
}

TEST(Chrono, ValuesByTypeInsideBeforeAndAfter)
{
    const TChrono& c = Chrono();
    struct Case { int32_t type; double inside, before, after; };
    // Each row gives the type, its value a quarter into the range, and its values before and after
    // the range. Types 2 and 3 mirror each other, as do 4 and 5: 25 against 75. Type 6 gives 0 in
    // all three places because its values come from its points, through FreeCurveValue.
    const Case cases[] = {
        {0, 100, 0, 0}, {1, 0, 100, 100}, {2, 25, 0, 100}, {3, 75, 100, 0},
        {4, ChronoEase(0.25, 0.2), 0, 100}, {5, 100 - ChronoEase(0.25, 0.2), 100, 0}, {6, 0, 0, 0},
    };
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(c.ValueInRange(k.type, 0.25), k.inside) << k.type;
        EXPECT_EQ(c.ValueBefore(k.type), k.before) << k.type;
        EXPECT_EQ(c.ValueAfter(k.type), k.after) << k.type;
        // HasRange and IsRangeCurve are different questions: types 0 and 1 answer no to the first
        // and yes to the second, while type 6 does the opposite.
        EXPECT_EQ(c.HasRange(k.type), k.type > 1) << k.type;
        EXPECT_EQ(c.IsFreeCurve(k.type), k.type == 6) << k.type;
        EXPECT_EQ(c.IsRangeCurve(k.type), k.type != 6) << k.type;
    }
    QStringList names;
    c.ListTypes(names);
    EXPECT_EQ(names.size(), 7);
}

TEST(Chrono, FreeCurveInterpolatesBetweenItsPoints)
{
    const TChrono& c = Chrono();
    const TXYDoubleList line = ListOf({{0, 20}, {1, 80}});
    struct Case { double x, value; };
    // Between the points the value is interpolated: at 0.25 it is 20 + 60 * 0.25 = 35. Outside
    // them the nearest end value holds.
    for (Case k : {Case{0.5, 50}, Case{-0.1, 20}, Case{1.5, 80}, Case{0.25, 35}})
        EXPECT_DOUBLE_EQ(c.FreeCurveValue(line, k.x), k.value) << k.x;
    // Two points at one time make a jump. At exactly that time the first value counts, after it
    // the second, and the zero width between them must not be divided by.
    const TXYDoubleList step = ListOf({{0.5, 20}, {0.5, 80}});
    EXPECT_EQ(c.FreeCurveValue(step, 0.5), 20.0);
    EXPECT_EQ(c.FreeCurveValue(step, 0.6), 80.0);
    // No points give 0; a single point gives its own value at any time.
    EXPECT_EQ(c.FreeCurveValue(TXYDoubleList(), 0.5), 0.0);
    EXPECT_EQ(c.FreeCurveValue(ListOf({{0.3, 42}}), 0.9), 42.0);
}

TEST(Chrono, CurvePointsOfTheRangeTypes)
{
    const TChrono& c = Chrono();
    const TVideoTime film = Film(10, 0, 25);
    struct Case { int32_t type; double s, e; Points expected; };
    // A jump is written as two points with the same time. Parts outside the range appear only
    // where they have a length, so a range of 0 to 1 needs just two points. A range of no length,
    // 0.5 to 0.5, leaves only the outside value, here 0.
    const Case cases[] = {
        {0, 0, 1, {{0, 100}, {1, 100}}},
        {0, 0.25, 0.75, {{0, 0}, {0.25, 0}, {0.25, 100}, {0.75, 100}, {0.75, 0}, {1, 0}}},
        {0, 0.5, 0.5, {{0, 0}, {1, 0}}},
        {1, 0.25, 0.75, {{0, 100}, {0.25, 100}, {0.25, 0}, {0.75, 0}, {0.75, 100}, {1, 100}}},
        {2, 0.25, 0.75, {{0, 0}, {0.25, 0}, {0.75, 100}, {1, 100}}},
        {3, 0, 1, {{0, 100}, {1, 0}}},
        {6, 0.25, 0.75, {}},
    };
    for (const Case& k : cases) {
        // The list starts with a stray point to show that building replaces the old content, even
        // for type 6, which ends up with an empty list.
        TXYDoubleList points = ListOf({{0.3, 3}});
        c.BuildCurvePoints(points, k.type, k.s, k.e, film);
        EXPECT_EQ(PointsOf(points), k.expected) << k.type << " " << k.s << " " << k.e;
    }
}

TEST(Chrono, EasedCurvePointsCarryOneFramePerStepInTheBends)
{
    TXYDoubleList points;
    Chrono().BuildCurvePoints(points, 4, 0, 1, Film(10, 0, 25));
    const Points p = PointsOf(points);
    ASSERT_GT(p.size(), 100u);
    EXPECT_EQ(p.front(), std::make_pair(0.0, 0.0));
    // A step is 1 / 250 of the film, and the last point lies past 1.0 by less than one step, so no
    // point falls on 1.0 itself.
    EXPECT_GT(p.back().first, 1.0);
    EXPECT_LT(p.back().first, 1.0 + 1.0 / 250 + 1e-12);
    EXPECT_EQ(p.back().second, 100.0);
    size_t inFirstFifth = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_NE(p[i].first, 1.0);
        // Between the bends the curve is straight, so no points are needed strictly inside 0.2 to
        // 0.8.
        EXPECT_FALSE(p[i].first > 0.2 + 1e-12 && p[i].first < 0.8 - 1e-12) << p[i].first;
        inFirstFifth += p[i].first <= 0.2 + 1e-12;
        if (i > 0) {
            EXPECT_GE(p[i].second, p[i - 1].second - 1e-9);
        }
    }
    // The first bend is 0.2 long, or 50 steps of 0.004. Whether a point also lands on its far end
    // depends on rounding, so 50 and 51 are both accepted.
    EXPECT_GE(inFirstFifth, 50u);
    EXPECT_LE(inFirstFifth, 51u);

    // Here the range ends inside the film, so a flat tail follows and the last point is exactly
    // 1.0.
    Chrono().BuildCurvePoints(points, 5, 0.5, 0.75, Film(10, 0, 25));
    EXPECT_EQ(points[0].X, 0.0);
    EXPECT_EQ(points[0].Y, 100.0);
    EXPECT_EQ(points[points.Count() - 1].X, 1.0);
    EXPECT_EQ(points[points.Count() - 1].Y, 0.0);
}

TEST(Chrono, SameFramePointsArePulledApartWithinTheFilm)
{
    const TVideoTime tenFrames = Film(0, 10, 25);  // a frame step of 0.1
    struct Case { Points in, out; };
    // Points closer than 0.1 share a frame. In the first case 0.52 moves right by one step to
    // 0.62. In the second, 0.3 moves left to 0.2 and 0.61 moves right to 0.71, so both pairs
    // separate without touching each other. In the third, a move right would pass 1.0, so the
    // points stay. Values are left alone throughout.
    const Case cases[] = {
        {{{0.5, 1}, {0.52, 2}}, {{0.5, 1}, {0.62, 2}}},
        {{{0.3, 1}, {0.31, 2}, {0.6, 3}, {0.61, 4}}, {{0.2, 1}, {0.31, 2}, {0.6, 3}, {0.71, 4}}},
        {{{0.99, 1}, {1.0, 2}}, {{0.99, 1}, {1.0, 2}}},
        {{{0.5, 1}}, {{0.5, 1}}},
    };
    for (const Case& k : cases) {
        TXYDoubleList points = ListOf(k.in);
        Chrono().SeparateSameFramePoints(points, tenFrames);
        const Points got = PointsOf(points);
        ASSERT_EQ(got.size(), k.out.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, k.out[i].first, 1e-12) << i;
            EXPECT_EQ(got[i].second, k.out[i].second) << i;
        }
    }
}

TEST(XYDoubleList, EndsSortedInsertionAndDuplicates)
{
    TXYDoubleList list;
    // An empty list gets both ends with the value 0.
    list.EnsureEnds();
    EXPECT_EQ(PointsOf(list), (Points{{0, 0}, {1, 0}}));

    TXYDoubleList empty;
    empty.InsertSorted(0.5, 40);  // an empty free curve gets its ends first
    EXPECT_EQ(PointsOf(empty), (Points{{0, 0}, {0.5, 40}, {1, 0}}));

    TXYDoubleList curve = ListOf({{0, 10}, {1, 30}});
    // A time past the end of the film is ignored; the point is not moved to 1.0.
    curve.InsertSorted(1.2, 50);
    EXPECT_EQ(PointsOf(curve), (Points{{0, 10}, {1, 30}}));
    curve.InsertSorted(0.4, 50);
    EXPECT_EQ(PointsOf(curve), (Points{{0, 10}, {0.4, 50}, {1, 30}}));
    EXPECT_TRUE(curve.HasVaryingValues());
    EXPECT_FALSE(ListOf({{0, 5}, {1, 5}}).HasVaryingValues());

    TXYDoubleList middle = ListOf({{0.3, 7}, {0.6, 9}});
    // Missing ends take the value of the nearest point, 7 and 9, so the curve keeps its shape.
    middle.EnsureEnds();
    EXPECT_EQ(PointsOf(middle), (Points{{0, 7}, {0.3, 7}, {0.6, 9}, {1, 9}}));

    TXYDoubleList dup = ListOf({{0, 1}, {0.5, 2}, {0.5, 3}, {0.5, 4}, {1, 5}});
    // Of several points at one time the first stays: 2 is kept, 3 and 4 go.
    Chrono().RemoveDuplicateTimes(dup);
    EXPECT_EQ(PointsOf(dup), (Points{{0, 1}, {0.5, 2}, {1, 5}}));
}

TEST(XYDoubleList, StreamFormRoundTripsAndRefusesHostileCounts)
{
    // struct.pack('<idddd', 2, 0, 20, 1, 80)
    const QByteArray expected = QByteArray::fromHex(
        "0200000000000000000000000000000000003440000000000000f03f0000000000005440");
    BinaryStream out;
    ListOf({{0, 20}, {1, 80}}).SaveToStream(out);
    EXPECT_EQ(out.Data(), expected);
    BinaryStream in(expected, "curve");
    // Starts with another point to show that loading replaces the content and does not append to
    // it.
    TXYDoubleList read = ListOf({{0.7, 7}});
    read.LoadFromStream(in);
    EXPECT_EQ(PointsOf(read), (Points{{0, 20}, {1, 80}}));
    EXPECT_TRUE(in.AtEnd());

    // Each point takes 16 bytes, so a count of 3 needs 48 more bytes than the count itself. The
    // huge count times 16 does not fit in 32 bits, so a size check must not be done in that width.
    for (const char* hex : {"03000000000000000000000000000000000034400000",  // count past the end
                            "ffffffff",                                      // negative count
                            "ffffff7f",                                      // huge count
                            "0200"}) {                                       // truncated count
        BinaryStream bad(QByteArray::fromHex(hex), "curve");
        TXYDoubleList list;
        EXPECT_THROW(list.LoadFromStream(bad), StreamError) << hex;
    }
}
