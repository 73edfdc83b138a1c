#include "core/settings/projections/EquidistantConic.h"

#include <cmath>

#include "core/settings/NumericHelpers.h"

namespace equidistant_conic {

namespace {

constexpr double K = 57.29577951308232; // one radian in degrees
// A cone touching at the equator is a cylinder: its apex lies at infinity, and the
// radii around it (some 1e101 for a centre of exactly 0) swallow every difference of
// latitude, so the whole map would collapse onto one line. The centre latitude is
// kept this far from the equator, where the cone is still a cylinder to well below
// a pixel and the radii keep their digits.
constexpr double EquatorGuard = 0.0001;

} // namespace

TCone ConeOf(const TProjectionArgs& a)
{
    TCone c;
    c.PhiC = a.LatC + a.RotLat;
    if (std::fabs(c.PhiC) < EquatorGuard)
        c.PhiC = SignOf(c.PhiC) * EquatorGuard;
    c.D = (1 - CosDeg(std::fabs(a.LatSpan) / 4)) * K;
    c.Rho0 = SafeSqrt(Square(c.D) + Square(K / NonZero(TanDeg(std::fabs(c.PhiC)))));
    c.Q = TanDeg(std::fabs(c.PhiC)) * (K - c.D) + c.Rho0;
    c.CosPhiC = CosDeg(std::fabs(c.PhiC));
    return c;
}

void Forward(double& x, double& y, const TProjectionArgs& a)
{
    const TCone c = ConeOf(a);
    const double sign = SignOf(c.PhiC);
    const double phi = y + a.RotLat;
    const double rho = c.Rho0 - sign * DegToRad(phi - c.PhiC) * (K - c.D);
    const double theta = (x - a.LonC) * (K - c.D) / NonZero(c.CosPhiC) / c.Q;
    x = a.LonC + rho * SinDeg(theta);
    y = sign * (c.Rho0 - rho * CosDeg(theta)) + c.PhiC - a.RotLat;
}

void InverseUnwrapped(double& x, double& y, const TProjectionArgs& a)
{
    InverseUnwrapped(x, y, a, ConeOf(a));
}

void InverseUnwrapped(double& x, double& y, const TProjectionArgs& a, const TCone& c)
{
    const double sign = SignOf(c.PhiC);
    const double yTrue = y + a.RotLat;
    const double v = NonZero(c.Rho0 - sign * (yTrue - c.PhiC));
    const double u = x - a.LonC;
    // The fan of the cone opens by more than a half turn near a pole, where the outer
    // meridians point back past the apex (v < 0): the angle needs the quadrant, which
    // the ratio alone loses. For v > 0 this is the arc tangent of u / v.
    const double theta = RadToDeg(std::atan2(u, v));
    const double rho = SafeSqrt(Square(v) + Square(u));
    x = c.CosPhiC * theta * c.Q / (K - c.D) + a.LonC;
    y = sign * RadToDeg((c.Rho0 - rho) / (K - c.D)) + c.PhiC - a.RotLat;
}

bool Inverse(double& x, double& y, const TProjectionArgs& a)
{
    InverseUnwrapped(x, y, a);
    const bool beside = x < -180 || x > 180;
    x = WrapLongitude(x);
    return beside;
}

} // namespace equidistant_conic
