#pragma once
// The Times projection, our variant: a stretched stereographic-like latitude
// (y = 1.75 tan(phi / 2), scaled to degrees) and meridians that close in towards the
// poles by the sine of the projected height. It works on true latitudes, so the
// rotation latitude is added before and taken off after. The world is cut to
// x within -135..135 and y within -90..90.
#include "core/settings/projections/ProjectionArgs.h"

namespace times_projection {

constexpr double LatitudeScale = 1.75;
constexpr double MeridianScale = 0.75;
constexpr double MeridianConvergence = 2.4;
constexpr TOutlineBounds WorldOutline{-135, 135, -90, 90};

void Forward(double& x, double& y, const TProjectionArgs& a);
// Also records in the projection state the 360-degree wrap it applied to the longitude.
// Returns the wrap applied to the longitude: 0, +360 or -360.
double Inverse(double& x, double& y, const TProjectionArgs& a);

// What the inverse works out from the projected height alone: the divisor of x and
// the latitude. The pixels of one map row share it.
struct TInverseRow {
    double Divisor;
    double Lat;
};
TInverseRow InverseRowOf(double y, const TProjectionArgs& a);
double Inverse(double& x, double& y, const TInverseRow& row);

constexpr TProjectionTraits Traits{false, true, true, true, false};

} // namespace times_projection
