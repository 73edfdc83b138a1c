#pragma once
// The size of a map picture: fitted to a map view with the extract's proportions,
// or fixed by the user, in which case what the world cannot fill becomes a margin.
#include <cstdint>

#include "core/settings/MapSettingsRec.h"
#include "core/settings/MapViewGeometry.h"

// Studio maps start at this size; the editor's follow its map view.
constexpr int32_t StudioStartMapWidth = 600;
constexpr int32_t StudioStartMapHeight = 300;
constexpr int32_t MinMapSize = 4;

// The area of the view a map may take: its client size less 4 pixels.
int32_t AvailableMapWidth(const TMapViewGeometry& view);
int32_t AvailableMapHeight(const TMapViewGeometry& view);
void EnsureMinMapSize(int32_t& size);

// The largest map with the extract's proportions inside the available area.
int32_t FittedMapWidth(const TMapViewGeometry& view, const TMapSettingsRec& settings);
int32_t FittedMapHeight(const TMapViewGeometry& view, const TMapSettingsRec& settings);
// The same for the current map's settings.
int32_t CurrentFittedMapWidth(const TMapViewGeometry& view);
int32_t CurrentFittedMapHeight(const TMapViewGeometry& view);

// Whether a map whose size follows its extract no longer fits the view snugly.
bool MapNeedsRefit(const TMapViewGeometry& view, const TMapSettingsRec& settings);

// MapWidth x MapHeight is the whole picture: the extract is widened to its proportions
// as far as the world reaches, and the rest becomes a margin.
void ComputeMapMargins(const TMapViewGeometry& view, TMapSettingsRec& settings);
// No margins, or with a fixed size the margins of ComputeMapMargins.
void UpdateMapMargins(const TMapViewGeometry& view, TMapSettingsRec& settings);
// The map size for the view: fitted to the extract, or the stored size scaled into
// the available area with its margins.
void FitMapSize(const TMapViewGeometry& view, TMapSettingsRec& settings);
// The current map's size at start-up: 600 x 300 in the studio (and wherever no main
// map view is installed), else fitted to the editor's main map view.
void ResetMapSizeToView();
