#pragma once
// Rivers of the water layer, drawn before the lakes: first the river systems,
// member by member, with a width that grows along the system (lake members
// outlined with the river's width), then every river not drawn as a member. A
// river is a line that fades into the sea colour at the coast, or an area with
// its islands cut out.
#include <cstdint>

#include "core/settings/GeoBounds.h"

#include "core/graphics/ColorHelpers.h"

struct TMapSettingsRec;
struct TVectorDrawContext;
class TLakeChildren;

// Previews show no rivers. The span of the bounds (lon + lat) folds above 270 degrees
// to (span - 270) / 3 + 270; a river shows when DensityDetailFactor x span x 2 < size.
// A system index (1..1000) replaces the size by that system's size and inflow.
bool RiverVisibleAtScale(const TGeoBoundsRec& bounds, bool preview, int32_t density, double size,
                         int32_t systemIndex);

// The studio's maps keep the sea under their rivers: set by the studio program
// (and its film driver); the editor draws rivers faded into the sea colour only.
extern bool RiversKeepSea;
// The sea colour rivers keep off: the water gradient's colour at depth 0 when the
// sea is drawn by depths, else the plain sea colour. False (nothing to keep)
// when a land colour lies within 30 of it: the plain land colour, or with the
// land drawn by heights any gradient colour in use.
bool GetSeaReferenceColor(const TMapSettingsRec& settings, TRGBRec& reference);

void DrawLargeRivers(const TVectorDrawContext& c, const TLakeChildren& index);
void DrawSmallRivers(const TVectorDrawContext& c, const TLakeChildren& index);
