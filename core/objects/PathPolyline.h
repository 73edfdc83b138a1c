#pragma once
// The polyline of a path in view pixels, made from its points' geographic
// positions and cut where the path leaves and re-enters the map. Each polyline
// point remembers which entry of the point list it belongs to.
#include <cstdint>
#include <functional>
#include <vector>

#include "base/PolyLinePoints.h"
#include "core/settings/KooList.h"

// Whether a geographic position lies on the current map, and its pixel there.
using TGeoToMapPixel = std::function<bool(double lon, double lat, int32_t& x, int32_t& y)>;

struct TPathPolyline {
    TPolyLinePoints Points;        // view pixels: map pixel + half the margins
    std::vector<int32_t> PointIndex;  // entry of the point list for each polyline point
};

// Points on the map keep their stored pixels. Where a segment leaves or enters
// the map, the first on-map position of a walk of 1000 steps along it (from the
// side that is off the map) is the cut point; a segment with both ends off the
// map is probed at 25 positions and gives its entry and exit points when one of
// them is on the map.
TPathPolyline BuildPathPolyline(const TKooList& points, int32_t marginWidth, int32_t marginHeight,
                                const TGeoToMapPixel& geoToMapPixel);
