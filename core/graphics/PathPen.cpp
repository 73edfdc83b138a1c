#include "core/graphics/PathPen.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

double Length(const QPointF& v) { return std::sqrt(v.x() * v.x() + v.y() * v.y()); }

QPointF Normalised(const QPointF& v)
{
    const double l = Length(v);
    return l > 0 ? v / l : QPointF(1, 0);
}

// A polyline with the running length at each point, for cutting by distance.
struct TMeasuredLine {
    std::vector<QPointF> Points;
    std::vector<double> At;  // At[i]: length from the first point to point i
    double Length() const { return At.empty() ? 0.0 : At.back(); }

    explicit TMeasuredLine(std::vector<QPointF> points) : Points(std::move(points))
    {
        At.resize(Points.size());
        for (size_t i = 1; i < Points.size(); ++i)
            At[i] = At[i - 1] + ::Length(Points[i] - Points[i - 1]);
    }

    QPointF PointAt(double t) const
    {
        const auto it = std::lower_bound(At.begin(), At.end(), t);
        if (it == At.begin())
            return Points.front();
        if (it == At.end())
            return Points.back();
        const size_t i = static_cast<size_t>(it - At.begin());
        const double seg = At[i] - At[i - 1];
        const double r = seg > 0 ? (t - At[i - 1]) / seg : 0.0;
        return Points[i - 1] + (Points[i] - Points[i - 1]) * r;
    }

    // The part between distances t0 <= t1.
    QPainterPath Between(double t0, double t1) const
    {
        QPainterPath path;
        path.moveTo(PointAt(t0));
        for (auto i = static_cast<size_t>(std::upper_bound(At.begin(), At.end(), t0) - At.begin());
             i < Points.size() && At[i] < t1; ++i)
            path.lineTo(Points[i]);
        path.lineTo(PointAt(t1));
        return path;
    }
};

// Caps in pen space at end point p, d the outward unit direction, w the pen width.
void PaintCap(QPainter& painter, int32_t kind, const QPointF& p, const QPointF& d, double w)
{
    const QPointF n(-d.y(), d.x());
    const double h = w / 2;
    switch (PathLineCap(kind)) {
    case pckSquare:
        painter.drawPolygon(QPolygonF({p + n * h, p + n * h + d * h, p - n * h + d * h, p - n * h}));
        break;
    case pckRound:
        painter.drawEllipse(p, h, h);
        break;
    case pckTriangle:
        painter.drawPolygon(QPolygonF({p + n * h, p + d * h, p - n * h}));
        break;
    case pckRoundAnchor:
        painter.drawEllipse(p, w, w);
        break;
    case pckArrowAnchor:
        painter.drawPolygon(QPolygonF({p, p - d * (2 * w) + n * w, p - d * (2 * w) - n * w}));
        break;
    }
}

} // namespace

TPathDashKind PathDashStyle(int32_t dashKind)
{
    return (dashKind >= pdkSolid && dashKind <= pdkDashDot) ? static_cast<TPathDashKind>(dashKind)
                                                            : pdkDashDotDot;
}

TPathCapKind PathLineCap(int32_t capKind)
{
    return (capKind >= pckSquare && capKind <= pckRoundAnchor) ? static_cast<TPathCapKind>(capKind)
                                                               : pckArrowAnchor;
}

std::vector<double> PathDashPattern(int32_t dashKind)
{
    switch (PathDashStyle(dashKind)) {
    case pdkSolid:
        return {};
    case pdkDash:
        return {3, 1};
    case pdkDot:
        return {1, 1};
    case pdkDashDot:
        return {3, 1, 1, 1};
    case pdkDashDotDot:
        break;
    }
    return {3, 1, 1, 1, 1, 1};
}

TPathLayerMask::TPathLayerMask(int32_t width, int32_t height)
    : image_(std::max(width, 1), std::max(height, 1), QImage::Format_Alpha8)
{
    image_.fill(0);
}

QRect TPathLayerMask::Paint(const TPathPiece& piece, const TPath& style, double extraWidth)
{
    if (!dirty_.isEmpty()) {
        for (int y = dirty_.top(); y <= dirty_.bottom(); ++y)
            std::fill_n(image_.scanLine(y) + dirty_.left(), dirty_.width(), uint8_t{0});
        dirty_ = QRect();
    }
    if (piece.IsEmpty())
        return dirty_;

    // Pen space: x multiplied by the aspect, so that a round pen there is 1 / aspect
    // as wide on the raster, the way the pen is scaled across x.
    const double a = style.PixelAspect;
    const double w = style.Width + extraWidth;
    std::vector<QPointF> pts;
    pts.reserve(piece.Points.size());
    double x0 = piece.Points[0].x(), x1 = x0, y0 = piece.Points[0].y(), y1 = y0;
    for (const QPointF& p : piece.Points) {
        pts.emplace_back(p.x() * a, p.y());
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    const double reach = 2.5 * w * std::max(1.0, 1.0 / a) + 2;
    // Bounded before the conversion: a piece far outside still converts exactly.
    const auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -2.0, 1e9)); };
    const QRect area = QRect(QPoint(pixel(std::floor(x0 - reach)), pixel(std::floor(y0 - reach))),
                             QPoint(pixel(std::ceil(x1 + reach)), pixel(std::ceil(y1 + reach))))
                           .intersected(image_.rect());
    if (area.isEmpty())
        return dirty_;
    dirty_ = area;

    const QPointF startOut = -Normalised(QPointF(piece.StartDirection.x() * a, piece.StartDirection.y()));
    const QPointF endOut = Normalised(QPointF(piece.EndDirection.x() * a, piece.EndDirection.y()));

    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    painter.setTransform(QTransform::fromScale(1.0 / a, 1.0));

    // An arrow anchor covers the last pen width of the line; the line stops under it
    // so that it does not show beside the arrow's narrow tip.
    const TMeasuredLine full(pts);
    const double t0 = PathLineCap(style.StartCap) == pckArrowAnchor ? w : 0.0;
    const double t1 = full.Length() - (PathLineCap(style.EndCap) == pckArrowAnchor ? w : 0.0);

    QPen pen(Qt::white, w, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const std::vector<double> pattern = PathDashPattern(style.DashKind);
    // Round dash ends (for every start cap but square) stay inside the dash: the
    // dash is shortened by half the pen and ends in a half circle.
    const bool roundDashes = PathLineCap(style.StartCap) != pckSquare;
    std::vector<QPointF> dots;
    if (t1 > t0) {
        if (pattern.empty()) {
            painter.drawPath(full.Between(t0, t1));
        } else {
            double t = t0;
            for (size_t k = 0; t < t1; k = (k + 1) % pattern.size()) {
                const double next = std::min(t1, t + pattern[k] * w);
                if (k % 2 == 0) {
                    double s0 = t, s1 = next;
                    if (roundDashes) {
                        if (s0 > t0)
                            s0 += w / 2;
                        if (s1 < t1)
                            s1 -= w / 2;
                        if (s0 > s1)
                            s0 = s1 = (t + next) / 2;
                        if (t > t0)
                            dots.push_back(full.PointAt(s0));
                        if (next < t1)
                            dots.push_back(full.PointAt(s1));
                    }
                    if (s1 > s0)
                        painter.drawPath(full.Between(s0, s1));
                }
                t = next;
            }
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (const QPointF& p : dots)
        painter.drawEllipse(p, w / 2, w / 2);
    PaintCap(painter, style.StartCap, pts.front(), startOut, w);
    PaintCap(painter, style.EndCap, pts.back(), endOut, w);
    return dirty_;
}
