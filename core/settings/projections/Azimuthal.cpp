#include "core/settings/projections/Azimuthal.h"

#include <cmath>

#include "core/settings/MapProjection.h"
#include "core/settings/NumericHelpers.h"

namespace azimuthal {

namespace {

constexpr double PoleGuard = 0.0001;

// The centre never sits exactly on a pole, where the direction to a point is
// undefined. It is moved towards the equator (by the sign of the centre latitude,
// so that a centre at -90 with rotation 0 becomes -89.9999, not -90.0001, which
// would turn the map upside down).
double GuardedRotLat(const TProjectionArgs& a)
{
    const double phiC = a.LatC + a.RotLat;
    if (std::fabs(std::fabs(phiC) - 90) < PoleGuard)
        return a.RotLat - SignOf(phiC) * PoleGuard;
    return a.RotLat;
}

// Projected degrees per unit of k sin(c / k) (in degrees).
double ScaleOf(const TProjectionArgs& a, TAzimuthalKind kind)
{
    const double m = MaxFloat(a.LatSpan, a.LonSpan);
    if (m == 0)
        return 1; // the limit of R / M for a vanishing extract
    const double r = 2 * kind.K * RadToDeg(SinDeg(m / (2 * kind.K)));
    return r / m;
}

} // namespace

TInverseFrame InverseFrameOf(const TProjectionArgs& a, TAzimuthalKind kind)
{
    TInverseFrame f;
    f.RotLat = GuardedRotLat(a);
    f.S = ScaleOf(a, kind);
    f.PhiC = a.LatC + f.RotLat;
    f.SinPhiC = SinDeg(f.PhiC);
    f.CosPhiC = CosDeg(f.PhiC);
    return f;
}

void Forward(double& x, double& y, const TProjectionArgs& a, TAzimuthalKind kind)
{
    Forward(x, y, a, InverseFrameOf(a, kind), kind);
}

double Forward(double& x, double& y, const TProjectionArgs& a, const TInverseFrame& f, TAzimuthalKind kind)
{
    const double k = kind.K;
    const double phi = y + f.RotLat;
    const double dLon = x - a.LonC;
    const double cosC = SinDeg(phi) * f.SinPhiC + CosDeg(phi) * f.CosPhiC * CosDeg(dLon);
    const double c = ArcCosDeg(cosC);
    double az = ArcSinDeg(CosDeg(phi) * SinDeg(dLon) / NonZero(SinDeg(c)));
    if ((SinDeg(phi) - CosDeg(c) * f.SinPhiC) / NonZero(SinDeg(c) * f.CosPhiC) < 0)
        az = SignOf(az) * (180 - std::fabs(az));
    const double rho = k * RadToDeg(SinDeg(c / k)) / NonZero(f.S);
    x = SinDeg(az) * rho + a.LonC;
    y = CosDeg(az) * rho + a.LatC;
    return cosC;
}

double Inverse(double& x, double& y, const TProjectionArgs& a, const TInverseFrame& f, TAzimuthalKind kind)
{
    const double k = kind.K;
    const double dx = x - a.LonC;
    const double dy = y - a.LatC;
    double az = ArcTanDeg(dx / NonZero(dy));
    if (y < a.LatC)
        az = SignOf(-az) * (180 - std::fabs(az));
    const double rho = SafeSqrt(Square(dx) + Square(dy));
    const double c = k * ArcSinDeg(DegToRad(rho / k * f.S));
    const double sinC = SinDeg(c), cosC = CosDeg(c);
    const double phi = ArcSinDeg(f.SinPhiC * cosC + f.CosPhiC * sinC * CosDeg(az));
    const double cosPhi = CosDeg(phi);
    const double t = ArcSinDeg(SinDeg(az) * sinC / NonZero(cosPhi));
    // Whether the point lies on the near or the far side of the centre's meridian.
    const bool nearSide = (cosC - f.SinPhiC * SinDeg(phi)) / NonZero(f.CosPhiC * cosPhi) >= 0;
    x = (nearSide ? t : MirrorLongitude(t)) + a.LonC;
    y = phi - f.RotLat;
    return rho;
}

double InverseClosedForm(double& x, double& y, const TProjectionArgs& a, const TInverseFrame& f,
                       TAzimuthalKind kind)
{
    const double dx = x - a.LonC;
    const double dy = y - a.LatC;
    const double rho = SafeSqrt(Square(dx) + Square(dy));
    // u = sin(c / k); beyond the disc (or the horizon) it stays at 1, as the arc sine
    // of the point-wise inverse does.
    const double unitsPerRad = DegToRad(f.S / kind.K);
    const double u = rho * unitsPerRad;
    // sinC / rho, so that the centre needs no division: for rho = 0 both the sine
    // terms vanish and the longitude is the centre's.
    double sinCPerRho;
    double cosC;
    if (u >= 1.0) {
        if (kind.K == 1) {
            cosC = 0;
            sinCPerRho = 1 / rho;
        } else {
            cosC = -1;
            sinCPerRho = 0;
        }
    } else if (kind.K == 1) {
        cosC = SafeSqrt(1 - u * u);
        sinCPerRho = unitsPerRad;
    } else {
        // c = 2 asin(u): sin c = 2 u cos(c / 2), cos c = 1 - 2 u^2.
        const double cosHalf = SafeSqrt(1 - u * u);
        cosC = 1 - 2 * u * u;
        sinCPerRho = 2 * unitsPerRad * cosHalf;
    }
    const double phi = ArcSinDeg(cosC * f.SinPhiC + dy * sinCPerRho * f.CosPhiC);
    const double dLon = RadToDeg(std::atan2(dx * sinCPerRho, cosC * f.CosPhiC - dy * sinCPerRho * f.SinPhiC));
    x = dLon + a.LonC;
    y = phi - f.RotLat;
    return rho;
}

double Inverse(double& x, double& y, const TProjectionArgs& a, TAzimuthalKind kind)
{
    return Inverse(x, y, a, InverseFrameOf(a, kind), kind);
}

} // namespace azimuthal

namespace orthographic {

double HorizonRadius(double lonSpan, double latSpan)
{
    // Where the forward puts an angular distance of 90 degrees: its scale comes from
    // the larger span M, so the horizon lies at (M / 2) / sin(M / 2). The mean of the
    // two spans gives the same on a square extract only; on an oblong one it would
    // cut the globe to a smaller disc.
    const double e = MaxFloat(lonSpan, latSpan) / 2;
    return e / NonZero(SinDeg(e));
}

TOutlineBounds Outline(double x0, double y0, const TProjectionArgs& a)
{
    return Outline(x0, y0, a, HorizonRadius(a.LonSpan, a.LatSpan));
}

TOutlineBounds Outline(double x0, double y0, const TProjectionArgs& a, double h)
{
    TOutlineBounds b;
    b.XMax = SafeSqrt(h * h - Square(y0 - a.LatC));
    b.XMin = -b.XMax;
    b.YMax = SafeSqrt(h * h - Square(x0 - a.LonC));
    b.YMin = -b.YMax;
    return b;
}

} // namespace orthographic
