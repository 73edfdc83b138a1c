#pragma once
// Equidistant conic, our variant: the cone touches the globe at the extract's
// centre latitude, and its radius is reduced by D = (1 - cos(latSpan / 4)) so that
// the scale error is spread over the extract instead of growing away from the
// touching parallel. The cone opens towards the nearer pole. Works on true latitudes.
#include "core/settings/projections/ProjectionArgs.h"

namespace equidistant_conic {

void Forward(double& x, double& y, const TProjectionArgs& a);
void Inverse(double& x, double& y, const TProjectionArgs& a);
// The same without the final wrap of the longitude: beyond the cone's two edges
// (the meridian opposite the centre) it runs past -180 or 180.
void InverseUnwrapped(double& x, double& y, const TProjectionArgs& a);

constexpr TProjectionTraits Traits{false, false, false, true, false};

} // namespace equidistant_conic
