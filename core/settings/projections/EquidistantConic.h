#pragma once
// Equidistant conic, our variant: the cone touches the globe at the extract's
// centre latitude, and its radius is reduced by D = (1 - cos(latSpan / 4)) so that
// the scale error is spread over the extract instead of growing away from the
// touching parallel. The cone opens towards the nearer pole. Works on true latitudes.
#include "core/settings/projections/ProjectionArgs.h"

namespace equidistant_conic {

// The cone of one extract: its true centre latitude, the reduction D, the radius
// rho0 of the centre parallel and the factor Q that turns longitude into the cone's
// angle. A drawing works it out once for all its pixels.
struct TCone {
    double PhiC;
    double CosPhiC;  // of |PhiC|
    double D;
    double Rho0;
    double Q;
};
TCone ConeOf(const TProjectionArgs& a);

void Forward(double& x, double& y, const TProjectionArgs& a);
// Returns whether the point lies beside the cone's edges, off the world (its
// longitude was wrapped onto the world's other side).
bool Inverse(double& x, double& y, const TProjectionArgs& a);
// The same without the final wrap of the longitude: beyond the cone's two edges
// (the meridian opposite the centre) it runs past -180 or 180.
void InverseUnwrapped(double& x, double& y, const TProjectionArgs& a);
void InverseUnwrapped(double& x, double& y, const TProjectionArgs& a, const TCone& c);

constexpr TProjectionTraits Traits{false, false, false, true, false};

} // namespace equidistant_conic
