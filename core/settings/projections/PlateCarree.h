#pragma once
// Plate carree: projected degrees are the geographic degrees relative to the
// rotation, so a map's extract is read off directly.
#include "core/settings/projections/ProjectionArgs.h"

namespace plate_carree {

inline void Forward(double&, double&) {}
inline void Inverse(double&, double&) {}

constexpr TProjectionTraits Traits{false, false, false, true, false};

} // namespace plate_carree
