#pragma once
// The two azimuthal projections around the extract's centre: equal-area (k = 2)
// and orthographic (k = 1). Both share the spherical trigonometry of the direction
// and distance from the centre and differ only in how the distance c becomes a
// radius: rho = k sin(c / k). The radius is scaled so that a point at angular
// distance M / 2 (M the larger span) lands at projected distance M / 2: the extract
// shows about the same piece of the world as in plate carree. Both work on true
// latitudes.
#include "core/settings/projections/ProjectionArgs.h"

namespace azimuthal {

struct TAzimuthalKind {
    double K; // 2: equal-area, 1: orthographic
};

constexpr TAzimuthalKind EqualArea{2};
constexpr TAzimuthalKind Orthographic{1};

// What both ways need of the extract alone: the guarded rotation, the scale and
// the trigonometry of the true centre latitude. A drawing works it out once for all
// its pixels.
struct TInverseFrame {
    double RotLat;
    double S;
    double PhiC;
    double SinPhiC;
    double CosPhiC;
};
TInverseFrame InverseFrameOf(const TProjectionArgs& a, TAzimuthalKind kind);

void Forward(double& x, double& y, const TProjectionArgs& a, TAzimuthalKind kind);
// The same with the frame of the extract at hand (a shape's points share it);
// returns the cosine of the point's angular distance from the centre as it was
// worked out on the way (below 0 on the far side).
double Forward(double& x, double& y, const TProjectionArgs& a, const TInverseFrame& f, TAzimuthalKind kind);
// Both return the projected distance of (x, y) from the centre.
double Inverse(double& x, double& y, const TProjectionArgs& a, TAzimuthalKind kind);
double Inverse(double& x, double& y, const TProjectionArgs& a, const TInverseFrame& f, TAzimuthalKind kind);
// The same inverse in closed form for the per-pixel loops: the sine and cosine of the
// distance c follow from the radius by square roots, and the longitude comes from a
// single two-argument arc tangent, so a pixel costs two inverse trigonometric calls.
// It agrees with Inverse up to rounding and returns the same radius.
double InverseClosedForm(double& x, double& y, const TProjectionArgs& a, const TInverseFrame& f,
                       TAzimuthalKind kind);

} // namespace azimuthal

namespace azimuthal_equal_area {

inline void Forward(double& x, double& y, const TProjectionArgs& a)
{
    azimuthal::Forward(x, y, a, azimuthal::EqualArea);
}
inline double Inverse(double& x, double& y, const TProjectionArgs& a)
{
    return azimuthal::Inverse(x, y, a, azimuthal::EqualArea);
}

// The whole sphere maps into the disc, so nothing is clipped.
constexpr TProjectionTraits Traits{false, false, false, false, true};

} // namespace azimuthal_equal_area

namespace orthographic {

inline void Forward(double& x, double& y, const TProjectionArgs& a)
{
    azimuthal::Forward(x, y, a, azimuthal::Orthographic);
}
inline double Inverse(double& x, double& y, const TProjectionArgs& a)
{
    return azimuthal::Inverse(x, y, a, azimuthal::Orthographic);
}

// Projected radius of the visible hemisphere for an extract of these spans: the
// projected distance of the horizon from the centre.
double HorizonRadius(double lonSpan, double latSpan);
// The disc of the visible hemisphere near (x0, y0), relative to the extract centre.
TOutlineBounds Outline(double x0, double y0, const TProjectionArgs& a);
// The same with the horizon radius of the extract already at hand.
TOutlineBounds Outline(double x0, double y0, const TProjectionArgs& a, double horizon);

constexpr TProjectionTraits Traits{true, true, false, false, true};

} // namespace orthographic
