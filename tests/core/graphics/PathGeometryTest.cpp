#include "core/graphics/PathGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A hand-made flattened line: 10 right, then 10 down (length 20).
TFlatPath Corner()
{
    TFlatPath f;
    f.Points = {{0, 0}, {10, 0}, {10, 10}};
    f.Length = 20;
    return f;
}

void ExpectPoints(const TPathPiece& piece, std::vector<QPointF> want)
{
    ASSERT_EQ(piece.Points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(piece.Points[i].x(), want[i].x(), 1e-12) << "point " << i;
        EXPECT_NEAR(piece.Points[i].y(), want[i].y(), 1e-12) << "point " << i;
    }
}

// Distance of p from the segment a-b.
double SegmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + ab * t - p;
    return std::sqrt(QPointF::dotProduct(q, q));
}

} // namespace

TEST(PathGeometry, CutsTheFlattenedLineAtTheExactDistance)
{
    const TFlatPath f = Corner();
    const TPath style;
    // 75 %: 15 of 20, half-way down the second segment.
    ExpectPoints(PartialPath(f, 0, 0, false, style, 75), {{0, 0}, {10, 0}, {10, 5}});
    // 50 % reaches the percentage at the first corner: that segment is cut at its end.
    ExpectPoints(PartialPath(f, 0, 0, false, style, 50), {{0, 0}, {10, 0}});
    ExpectPoints(PartialPath(f, 0, 0, false, style, 25), {{0, 0}, {5, 0}});
    // Progress 0: a piece of length 0 at the first point.
    ExpectPoints(PartialPath(f, 0, 0, false, style, 0), {{0, 0}, {0, 0}});
    ExpectPoints(PartialPath(f, 0, 0, false, style, 100), {{0, 0}, {10, 0}, {10, 10}});
    // Moved by the layer's offset.
    ExpectPoints(PartialPath(f, 3, -2, false, style, 75), {{3, -2}, {13, -2}, {13, 3}});
}

TEST(PathGeometry, ArrowEndsAreLengthenedByTheLineWidthOnlyWhenAsked)
{
    const TFlatPath f = Corner();
    TPath style;
    style.Width = 4;
    style.StartCap = 9;  // arrow anchor, as every unknown kind
    style.EndCap = pckArrowAnchor;
    ExpectPoints(PartialPath(f, 0, 0, true, style, 75), {{-4, 0}, {10, 0}, {10, 9}});
    ExpectPoints(PartialPath(f, 0, 0, false, style, 75), {{0, 0}, {10, 0}, {10, 5}});
    // At progress 0 the zero-length piece still points along the path.
    ExpectPoints(PartialPath(f, 0, 0, true, style, 0), {{-4, 0}, {4, 0}});
    style.StartCap = pckRoundAnchor;
    style.EndCap = pckTriangle;
    ExpectPoints(PartialPath(f, 0, 0, true, style, 75), {{0, 0}, {10, 0}, {10, 5}});
}

TEST(PathGeometry, PointAtDistanceWalksTheSegments)
{
    const TFlatPath f = Corner();
    EXPECT_EQ(PointAtDistance(f, 0), QPointF(0, 0));
    EXPECT_EQ(PointAtDistance(f, 4), QPointF(4, 0));
    EXPECT_EQ(PointAtDistance(f, 15), QPointF(10, 5));
    EXPECT_EQ(PointAtDistance(f, 20), QPointF(0, 0)) << "not below the length";
    EXPECT_EQ(PointAtDistance(f, 25), QPointF(0, 0));
}

TEST(PathGeometry, PartialPathsAreMonotoneAndReachTheFullLength)
{
    TPath style;
    style.Smoothing = 2.0;
    const TPolyLinePoints pts = {{0, 0}, {40, 30}, {80, -10}, {80, -10}, {120, 60}, {60, 90}};
    const TFlatPath flat = FlattenPathCurve(BuildPathCurve(style, pts, 0, 0));
    ASSERT_TRUE(flat.IsDrawable());
    double last = -1;
    for (int i = 0; i <= 1000; ++i) {
        const double percent = i / 10.0;
        const double drawn = PolylineLength(PartialPath(flat, 0, 0, false, style, percent).Points);
        EXPECT_GE(drawn, last) << percent;
        EXPECT_NEAR(drawn, flat.Length * percent / 100, 1e-9 * flat.Length) << percent;
        last = drawn;
    }
    EXPECT_NEAR(last, flat.Length, 1e-9);
}

TEST(PathGeometry, FlatteningStaysWithinATenthOfAPixelOfTheCurve)
{
    TPath style;
    style.Smoothing = 4.0;
    const TPolyLinePoints pts = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 20}};
    const QPainterPath curve = BuildPathCurve(style, pts, 0, 0);
    const TFlatPath flat = FlattenPathCurve(curve);
    ASSERT_GT(flat.Points.size(), 40u);
    EXPECT_EQ(flat.Points.front(), QPointF(0, 0));
    EXPECT_EQ(flat.Points.back(), QPointF(50, 20));
    // Qt samples the same curve on its own; every sample is near the polyline.
    for (int k = 0; k <= 2000; ++k) {
        const QPointF p = curve.pointAtPercent(k / 2000.0);
        double best = 1e9;
        for (size_t i = 1; i < flat.Points.size(); ++i)
            best = std::min(best, SegmentDistance(p, flat.Points[i - 1], flat.Points[i]));
        EXPECT_LE(best, 0.1 + 1e-9) << k;
    }
    EXPECT_NEAR(flat.Length, curve.length(), curve.length() * 1e-3);
}

TEST(PathGeometry, SmoothingZeroGivesTheStraightLine)
{
    TPath style;
    style.Smoothing = 0;
    const TPolyLinePoints pts = {{0, 0}, {30, 40}, {30, 0}};
    const TFlatPath flat = FlattenPathCurve(BuildPathCurve(style, pts, -5, 2));
    ASSERT_EQ(flat.Points.size(), 3u);
    EXPECT_EQ(flat.Points[1], QPointF(35, 38)) << "points moved by (-dx, -dy)";
    EXPECT_EQ(flat.Length, 90.0);
}

TEST(PathGeometry, OnePointAndEmptyLinesDrawNothing)
{
    const TPath style;
    EXPECT_TRUE(BuildPathCurve(style, {{5, 5}}, 0, 0).isEmpty());
    EXPECT_FALSE(FlattenPathCurve(BuildPathCurve(style, {{5, 5}}, 0, 0)).IsDrawable());
    EXPECT_FALSE(FlattenPathCurve(BuildPathCurve(style, {{5, 5}, {5, 5}}, 0, 0)).IsDrawable());
    EXPECT_TRUE(PartialPath(TFlatPath(), 0, 0, true, style, 50).IsEmpty());
}

TEST(PathGeometry, OnePointBoundsAreFourByFourPlusBorderAndShadow)
{
    TPath style;
    EXPECT_EQ(PathBounds({{10, 20}}, style), (TPathRect{8, 18, 4, 4}));
    style.BorderSize = 2;
    style.ShadowDistance = 3;
    EXPECT_EQ(PathBounds({{10, 20}}, style), (TPathRect{6, 16, 9, 9}));
    // Centre: (x + (w - 1) div 2, y + (h - 1) div 2).
    EXPECT_EQ(PathCenter({{10, 20}}, style), QPoint(10, 20));
    EXPECT_EQ(PathBounds({}, TPath()), (TPathRect{0, 0, 4, 4}));
}

TEST(PathGeometry, BoundsHoldTheStrokeWithItsCaps)
{
    TPath style;
    style.Width = 10;
    style.EndCap = pckArrowAnchor;
    const TPathRect r = PathCurveRect({{100, 100}, {200, 100}}, style);
    // The arrow's tip is 10 past the end; the anchor is 10 wide on each side.
    EXPECT_LE(r.X, 100 - 10);
    EXPECT_GE(r.X + r.W, 200 + 10);
    EXPECT_LE(r.Y, 100 - 10);
    EXPECT_GE(r.Y + r.H, 100 + 10);
    // A narrower aspect widens the pen across x.
    style.PixelAspect = 0.5;
    const TPathRect wide = PathCurveRect({{100, 100}, {100, 200}}, style);
    EXPECT_LE(wide.X, 100 - 20);
    // Border copies lie down and right of the line, which is drawn up-left of them.
    style.PixelAspect = 1;
    style.BorderSize = 4;
    style.ShadowDistance = 6;
    const TPathRect curve = PathCurveRect({{100, 100}, {200, 100}}, style);
    const TPathRect all = PathBounds({{100, 100}, {200, 100}}, style);
    EXPECT_EQ(all, (TPathRect{curve.X - 4, curve.Y - 4, curve.W + 10, curve.H + 10}));
    // A style straight from a file: no aspect and a huge border count as 1 and 99.
    TPath wild = style;
    wild.PixelAspect = 0;
    wild.BorderSize = 1 << 30;
    TPath sane = style;
    sane.BorderSize = 99;
    EXPECT_EQ(PathBounds({{100, 100}, {200, 100}}, wild), PathBounds({{100, 100}, {200, 100}}, sane));
}

TEST(PathGeometry, SegmentAngleZeroPointsUp)
{
    struct Case {
        double dx, dy, want;
    } cases[] = {
        {1, 0, -90}, {-1, 0, 90}, {0, 1, 180}, {0, -1, 0}, {0, 0, 0}, {1, 1, -135}, {-1, 1, 135}, {2, -2, -45},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SegmentAngle(c.dx, c.dy), c.want, 1e-12) << c.dx << "," << c.dy;
}
