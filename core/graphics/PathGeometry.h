#pragma once
// The geometry of a path object: the smooth curve through its points (a
// cardinal spline, the same curve the map view shows while the path is edited),
// the curve flattened into a polyline fine enough (0.1 pixel) that lengths and
// cuts by progress are exact, the area a rendered path needs, and the pieces of
// the flattened line that each drawn layer strokes.
//
// Coordinates are map pixels, y down. The curve and cut functions expect sanitised
// styles (SanePathStyle); the bounds sanitise the style themselves.
#include <cstdint>
#include <vector>

#include <QPainterPath>
#include <QPoint>
#include <QPointF>

#include "core/graphics/PathStyle.h"
#include "base/PolyLinePoints.h"

// Largest distance of the flattened polyline from the curve, in pixels.
constexpr double PathFlatness = 0.1;

// The curve through the points moved by (-dx, -dy), tension = smoothing / 4, as
// one figure. Fewer than two points give an empty path.
QPainterPath BuildPathCurve(const TPath& style, const TPolyLinePoints& points, double dx, double dy);

// The flattened form of a curve: the polyline and its length, the sum of the
// straight distances between consecutive points.
struct TFlatPath {
    std::vector<QPointF> Points;
    double Length = 0.0;

    // Something to draw: at least two points and a length above 0.
    bool IsDrawable() const { return Points.size() >= 2 && Length > 0.0; }
};
// Flattens every curve segment of the path until no control point lies farther
// than PathFlatness from its chord; lines are kept as they are.
TFlatPath FlattenPathCurve(const QPainterPath& path);
double PolylineLength(const std::vector<QPointF>& points);

// The point at distance t along the polyline; (0, 0) when t is not below the length.
QPointF PointAtDistance(const TFlatPath& flat, double t);

// Where the drawn line of a path ends after the first `percent` of its length:
// the curve the renderer strokes (sanitised style, flattened, no lengthened
// arrow ends), cut as the layer export cuts it, rounded to pixels. (0, 0) for
// points that do not make a drawable line.
void GetPathPointAtPercent(int32_t& x, int32_t& y, const TPath& style, const TPolyLinePoints& points,
                           double percent);

// A piece of the flattened line for one layer: its points and the unit direction
// of travel at its first and its last point (taken from the whole line where the
// piece itself has no length, so that caps of a zero-length piece still point
// along the path).
struct TPathPiece {
    std::vector<QPointF> Points;
    QPointF StartDirection;
    QPointF EndDirection;

    bool IsEmpty() const { return Points.empty(); }
};

// The first `percent` of the flattened line moved by (dx, dy): whole segments while
// the length so far stays below the percentage, then the segment where it reaches
// it, cut at the exact distance (at percent 0 a piece of length zero at the first
// point). With lengthenEnds an arrow-anchor end is moved outward by the line width,
// so that the arrow's tip does not cover the line's end. Empty for a line that is
// not drawable.
TPathPiece PartialPath(const TFlatPath& flat, double dx, double dy, bool lengthenEnds, const TPath& style,
                       double percent);

// An integer rectangle of map pixels.
struct TPathRect {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    bool operator==(const TPathRect&) const = default;
};

// The area of the curve stroked with the style's pen (caps and anchors included);
// (x - 2, y - 2, 4, 4) for a single point. An area beyond 32-bit pixel
// coordinates raises RangeError.
TPathRect PathCurveRect(const TPolyLinePoints& points, const TPath& style);
// The raster area a rendered path needs: the curve's area widened by the border
// (up and left, as the line is drawn up-left of its copies) and the shadow (down and
// right), at least 4 x 4.
TPathRect PathBounds(const TPolyLinePoints& points, const TPath& style);
// (x + (w - 1) div 2, y + (h - 1) div 2) of PathBounds.
QPoint PathCenter(const TPolyLinePoints& points, const TPath& style);

// The direction of (dx, dy) in degrees with 0 pointing up (screen coordinates, y
// down): dx > 0 gives -90 - atan(dy / dx), dx < 0 gives 90 - atan(dy / dx), dx = 0
// gives 180 when dy > 0 and 0 otherwise.
double SegmentAngle(double dx, double dy);
