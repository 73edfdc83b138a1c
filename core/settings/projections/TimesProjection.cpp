#include "core/settings/projections/TimesProjection.h"

#include "core/settings/NumericHelpers.h"

namespace times_projection {

void Forward(double& x, double& y, const TProjectionArgs& a)
{
    const double rot = a.RotLat;
    y = LatitudeScale * RadToDeg(TanDeg((y + rot) / 2)) - rot;
    x = x * SinDeg(90 - (y + rot) / MeridianConvergence) * MeridianScale;
}

TInverseRow InverseRowOf(double y, const TProjectionArgs& a)
{
    const double rot = a.RotLat;
    return {NonZero(SinDeg(90 - (y + rot) / MeridianConvergence)),
            2 * ArcTanDeg(DegToRad((y + rot) / LatitudeScale)) - rot};
}

double Inverse(double& x, double& y, const TProjectionArgs& a)
{
    return Inverse(x, y, InverseRowOf(y, a));
}

double Inverse(double& x, double& y, const TInverseRow& row)
{
    x = x / row.Divisor / MeridianScale;
    y = row.Lat;
    // The world is narrower than the map near the poles: what lies beyond the side
    // edge is the other end of the world.
    if (x < -180) {
        x += 360;
        return 360;
    }
    if (x > 180) {
        x -= 360;
        return -360;
    }
    return 0;
}

} // namespace times_projection
