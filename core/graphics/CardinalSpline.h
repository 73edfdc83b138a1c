#pragma once
// Cardinal splines through point lists, as Bezier segments of a QPainterPath.
// Tension 0 gives straight segments; 0.5 the usual smooth curve.
#include <QPainterPath>
#include <QPointF>

#include <vector>

// Adds one figure per segment of the cardinal spline through all points: the
// path gets points.size() - 1 figures (none for fewer than two points). Each
// segment is shaped by its neighbouring points.
void AddCardinalSegments(QPainterPath& path, const std::vector<QPointF>& points, double tension);
// The whole spline as one figure.
void AddCardinalCurve(QPainterPath& path, const std::vector<QPointF>& points, double tension);
