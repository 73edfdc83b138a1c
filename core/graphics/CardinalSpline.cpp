#include "core/graphics/CardinalSpline.h"

namespace {

// Control points of segment i: the tangent at each point is the scaled chord
// between its neighbours (at the ends, the chord to the one neighbour). The
// 0.3 scale keeps the tension values of the platform's curve drawing.
void SegmentControls(const std::vector<QPointF>& p, size_t i, double tension, QPointF& c1, QPointF& c2)
{
    const double s = tension * 0.3;
    const size_t n = p.size();
    const QPointF t0 = (i == 0) ? (p[1] - p[0]) : (p[i + 1] - p[i - 1]);
    const QPointF t1 = (i + 2 >= n) ? (p[n - 1] - p[n - 2]) : (p[i + 2] - p[i]);
    c1 = p[i] + t0 * s;
    c2 = p[i + 1] - t1 * s;
}

} // namespace

void AddCardinalSegments(QPainterPath& path, const std::vector<QPointF>& points, double tension)
{
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        QPointF c1, c2;
        SegmentControls(points, i, tension, c1, c2);
        path.moveTo(points[i]);
        path.cubicTo(c1, c2, points[i + 1]);
    }
}

void AddCardinalCurve(QPainterPath& path, const std::vector<QPointF>& points, double tension)
{
    if (points.size() < 2)
        return;
    path.moveTo(points[0]);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        QPointF c1, c2;
        SegmentControls(points, i, tension, c1, c2);
        path.cubicTo(c1, c2, points[i + 1]);
    }
}
