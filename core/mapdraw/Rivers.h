#pragma once
// Rivers of the water layer, drawn before the lakes: first the river systems,
// member by member, with a width that grows along the system (lake members
// outlined with the river's width), then every river not drawn as a member. A
// river is a line that fades into the sea colour at the coast, or an area with
// its islands cut out.
#include <cstdint>

#include "core/settings/GeoBounds.h"

struct TVectorDrawContext;
class TLakeChildren;

// Previews show no rivers. The span of the bounds (lon + lat) folds above 270 degrees
// to (span - 270) / 3 + 270; a river shows when DensityDetailFactor x span x 2 < size.
// A system index (1..1000) replaces the size by that system's size and inflow.
bool RiverVisibleAtScale(const TGeoBoundsRec& bounds, bool preview, int32_t density, double size,
                         int32_t systemIndex);

void DrawLargeRivers(const TVectorDrawContext& c, const TLakeChildren& index);
void DrawSmallRivers(const TVectorDrawContext& c, const TLakeChildren& index);
