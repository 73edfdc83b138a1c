/*
 * Turns the points of a path into a smooth curve, flattens the curve into a polyline, and measures
 * and cuts that polyline. BuildPathCurve feeds FlattenPathCurve, whose points and length serve
 * both the cutting by percentage and the bounding rectangle. PathBounds widens that rectangle for
 * border and shadow, and PathCenter takes its middle. Functions with a raw style parameter
 * sanitise it before use. No result is cached, so each query for a rectangle or a point rebuilds
 * the curve.
 */
#include "core/graphics/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/graphics/CardinalSpline.h"
#include "base/RangeError.h"

namespace {

double Distance(const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

// Distance of p from the line through a and b (from a when they coincide).
double DistanceFromChord(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const double cx = b.x() - a.x();
    const double cy = b.y() - a.y();
    const double chord = std::sqrt(cx * cx + cy * cy);
    // A curve whose ends meet has no chord direction; measuring from the shared end avoids a
    // division by zero and still lets the loop be split.
    if (chord == 0.0)
        return Distance(p, a);
    return std::abs((p.x() - a.x()) * cy - (p.y() - a.y()) * cx) / chord;
}

// Splits the cubic at its middle until it is flat, appending the end points of the
// flat pieces in order. The depth bound ends the recursion for any input (2^18
// pieces are far below a tenth of a pixel for curves on a map).
void FlattenCubic(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, int depth,
                  std::vector<QPointF>& out)
{
    if (depth >= 18 || (DistanceFromChord(p1, p0, p3) <= PathFlatness &&
                        DistanceFromChord(p2, p0, p3) <= PathFlatness)) {
        // Only the end point is appended: the start is already in the list, put there by the
        // caller or by the piece before.
        out.push_back(p3);
        return;
    }
    // Repeated halving gives the control points of both halves. For one coordinate with the values
    // 0, 0, 8, 8 the halves are 0, 0, 2, 4 and 4, 6, 8, 8, meeting at mid = 4.
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
    const QPointF mid = (p012 + p123) / 2;
    FlattenCubic(p0, p01, p012, mid, depth + 1, out);
    FlattenCubic(mid, p123, p23, p3, depth + 1, out);
}

QPointF Unit(const QPointF& from, const QPointF& to)
{
    const double d = Distance(from, to);
    return d > 0.0 ? (to - from) / d : QPointF();
}

// Direction of travel at the start: the first segment with a length.
QPointF ForwardDirection(const std::vector<QPointF>& p)
{
    for (size_t i = 1; i < p.size(); ++i)
        if (Distance(p[i - 1], p[i]) > 0.0)
            return Unit(p[i - 1], p[i]);
    // With no segment of any length a fixed direction stands in, so callers get a unit vector in
    // every case.
    return QPointF(1, 0);
}

// Direction of travel at segment `last` (ending at point last): that segment, else
// the nearest one before it with a length, else the first one after it.
QPointF DirectionAt(const std::vector<QPointF>& p, size_t last)
{
    // The index is unsigned, so the loop ends at 1 and p[i - 1] stays within the list.
    for (size_t i = last; i >= 1; --i)
        if (Distance(p[i - 1], p[i]) > 0.0)
            return Unit(p[i - 1], p[i]);
    return ForwardDirection(p);
}

// Cap values outside the range from pckSquare to pckRoundAnchor count as arrows, just as
// PathLineCap maps them when drawing. The two must agree, or the bounds and the lengthened ends
// would not fit the cap that is painted.
bool IsArrowAnchor(int32_t cap) { return cap < pckSquare || cap > pckRoundAnchor; }
bool IsAnchor(int32_t cap) { return cap < pckSquare || cap >= pckRoundAnchor; }

} // namespace

QPainterPath BuildPathCurve(const TPath& style, const TPolyLinePoints& points, double dx, double dy)
{
    QPainterPath path;
    std::vector<QPointF> p;
    p.reserve(points.size());
    for (const TPolyLinePoint& q : points)
        p.emplace_back(q.X - dx, q.Y - dy);
    AddCardinalCurve(path, p, style.Smoothing / 4.0);
    return path;
}

double PolylineLength(const std::vector<QPointF>& points)
{
    // Adds the segments in the same order as the running sum in PartialPath, so that sum arrives
    // at this total on the last segment.
    double length = 0.0;
    for (size_t i = 1; i < points.size(); ++i)
        length += Distance(points[i - 1], points[i]);
    return length;
}

TFlatPath FlattenPathCurve(const QPainterPath& path)
{
    TFlatPath flat;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
        case QPainterPath::LineToElement:
            current = QPointF(e.x, e.y);
            flat.Points.push_back(current);
            break;
        case QPainterPath::CurveToElement: {
            const QPointF c1(e.x, e.y);
            // QPainterPath stores a cubic as three elements: the first control point, then the
            // second and the end point as data elements. Both are read ahead here and skipped by
            // the i += 2 below.
            const QPainterPath::Element e2 = path.elementAt(i + 1);
            const QPainterPath::Element e3 = path.elementAt(i + 2);
            const QPointF c2(e2.x, e2.y), end(e3.x, e3.y);
            FlattenCubic(current, c1, c2, end, 0, flat.Points);
            current = end;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    flat.Length = PolylineLength(flat.Points);
    return flat;
}

QPointF PointAtDistance(const TFlatPath& flat, double t)
{
    double sum = 0.0;
    const std::vector<QPointF>& p = flat.Points;
    for (size_t i = 1; i < p.size(); ++i) {
        const double segment = Distance(p[i - 1], p[i]);
        sum += segment;
        if (sum > t) {
            // The share of this segment that lies before t. With segments of 3 and 5 and t = 4 the
            // sum is 8, so r = (5 - 4) / 5 = 0.2.
            const double r = segment > 0.0 ? (segment - (sum - t)) / segment : 0.0;
            return p[i - 1] + (p[i] - p[i - 1]) * r;
        }
    }
    return QPointF(0, 0);
}

TPathPiece PartialPath(const TFlatPath& flat, double dx, double dy, bool lengthenEnds, const TPath& style,
                       double percent)
{
    TPathPiece piece;
    if (!flat.IsDrawable())
        return piece;
    const std::vector<QPointF>& p = flat.Points;
    const QPointF d(dx, dy);
    piece.Points.push_back(p[0] + d);
    double sum = 0.0;
    // Stays at the last segment when no cut happens, as with a percentage above 100, where all
    // points are kept.
    size_t endSegment = p.size() - 1;
    for (size_t i = 1; i < p.size(); ++i) {
        const double segment = Distance(p[i - 1], p[i]);
        sum += segment;
        if (sum / flat.Length * 100.0 < percent) {
            piece.Points.push_back(p[i] + d);
            continue;
        }
        // The part of the segment up to the cut. For segments of 4 and 6 at 70 percent the first
        // is kept whole (40 < 70), and the second gives (7 - 10 + 6) / 6 = 0.5.
        const double r = segment > 0.0 ? (flat.Length * percent / 100.0 - sum + segment) / segment : 0.0;
        piece.Points.push_back(p[i - 1] + (p[i] - p[i - 1]) * r + d);
        endSegment = i;
        break;
    }
    piece.StartDirection = ForwardDirection(p);
    piece.EndDirection = DirectionAt(p, endSegment);
    // A drawable line has put at least two points into the piece, so front and back are different
    // entries and each end moves on its own.
    if (lengthenEnds) {
        if (IsArrowAnchor(style.StartCap))
            piece.Points.front() -= piece.StartDirection * style.Width;
        if (IsArrowAnchor(style.EndCap))
            piece.Points.back() += piece.EndDirection * style.Width;
    }
    return piece;
}

TPathRect PathCurveRect(const TPolyLinePoints& points, const TPath& rawStyle)
{
    const TPath style = SanePathStyle(rawStyle);
    if (points.size() == 1)
        return {points[0].X - 2, points[0].Y - 2, 4, 4};
    const TFlatPath flat = FlattenPathCurve(BuildPathCurve(style, points, 0, 0));
    if (flat.Points.empty())
        return {};
    double x0 = flat.Points[0].x(), x1 = x0, y0 = flat.Points[0].y(), y1 = y0;
    for (const QPointF& q : flat.Points) {
        x0 = std::min(x0, q.x());
        x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    // How far the stroke reaches beyond the curve: half the pen (wider across x by
    // 1 / aspect), twice that for an anchor cap, the arrow lengthening, and a pixel
    // of antialiasing.
    const bool anchor = IsAnchor(style.StartCap) || IsAnchor(style.EndCap);
    const bool arrow = IsArrowAnchor(style.StartCap) || IsArrowAnchor(style.EndCap);
    const double half = style.Width / 2.0 * (anchor ? 2.0 : 1.5);
    // At width 10 and aspect 1 an arrow gives 10 + 10 + 2 = 22 on each side, and plain caps give
    // 7.5 + 2 = 9.5. At aspect 0.5 the plain caps reach 17 across x and still 9.5 across y.
    const double mx = half * std::max(1.0, 1.0 / style.PixelAspect) + (arrow ? style.Width : 0) + 2.0;
    const double my = half + (arrow ? style.Width : 0) + 2.0;
    // Rounded outward so that partly covered pixels count: edges at 3.4 and 20.2 become 3 and 21,
    // a width of 18.
    const double left = std::floor(x0 - mx), top = std::floor(y0 - my);
    const double right = std::ceil(x1 + mx), bottom = std::ceil(y1 + my);
    return {checked::Trunc(left), checked::Trunc(top), checked::Trunc(right - left),
            checked::Trunc(bottom - top)};
}

TPathRect PathBounds(const TPolyLinePoints& points, const TPath& rawStyle)
{
    const TPath style = SanePathStyle(rawStyle);
    const TPathRect r = PathCurveRect(points, style);
    const int32_t b = style.BorderSize;
    const int32_t s = style.ShadowDistance;
    // The left edge moves out by the border and the right edge by the shadow: x = 10 and w = 20
    // with b = 2 and s = 5 become x = 8 and w = 27, so the right edge goes from 30 to 35.
    return {r.X - b, r.Y - b, std::max(b + r.W + s, 4), std::max(b + r.H + s, 4)};
}

QPoint PathCenter(const TPolyLinePoints& points, const TPath& style)
{
    const TPathRect r = PathBounds(points, style);
    // An even width has two middle pixels and the left one is taken: w = 4 gives X + 1.
    return QPoint(r.X + (r.W - 1) / 2, r.Y + (r.H - 1) / 2);
}

// Angles grow anticlockwise on the screen: up is 0, left 90, down 180 and right -90. For example
// (1, -1), up to the right, gives -90 + 45 = -45. The case dx = 0 is handled apart because the
// quotient would divide by zero; a zero vector gives 0.
double SegmentAngle(double dx, double dy)
{
    const double toDegrees = 180.0 / std::numbers::pi;
    if (dx > 0)
        return -90.0 - std::atan(dy / dx) * toDegrees;
    if (dx < 0)
        return 90.0 - std::atan(dy / dx) * toDegrees;
    return dy > 0 ? 180.0 : 0.0;
}

void GetPathPointAtPercent(int32_t& x, int32_t& y, const TPath& rawStyle, const TPolyLinePoints& points,
                           double percent)
{
    // Set first, so that a line that cannot be drawn leaves (0, 0) and not the caller's old
    // values.
    x = 0;
    y = 0;
    const TPath style = SanePathStyle(rawStyle);
    const TFlatPath flat = FlattenPathCurve(BuildPathCurve(style, points, 0, 0));
    // Ends are not lengthened here, since an arrow cap would move the last point a line width
    // beyond the cut.
    const TPathPiece piece = PartialPath(flat, 0, 0, false, style, percent);
    if (piece.IsEmpty())
        return;
    x = checked::Round(piece.Points.back().x());
    y = checked::Round(piece.Points.back().y());
}
