#pragma once
// Heights and depths as colours: each map carries a land and a water gradient of
// ten stops; the colour of a value is interpolated between the centres of the
// neighbouring bands. Also the default gradients, the brightness shift of image
// colours and the fixed water colour of satellite maps.
#include <cstdint>

#include "core/graphics/ColorHelpers.h"
#include "core/settings/MapSettingsRec.h"

// Land stops run upward from -1000 m, water stops downward from the surface.
void InitLandGradient(TColorStops& gradient);
void InitWaterGradient(TColorStops& gradient);

// Colour of a height cell value (values below -15000 are land below sea level).
TColor LandGradientColor(const TMapSettingsRec& settings, int32_t value);
// Colour of a sea depth (negative metres).
TColor WaterGradientColor(const TMapSettingsRec& settings, int32_t depth);

// Every channel shifted by offset, clamped to 0..255.
TColor AdjustBrightness(int32_t offset, TColor colour);
// The water colour of satellite pictures with the sea brightness applied.
void SatelliteWaterColor(const TMapSettingsRec& settings, TRGBRec& out);

int32_t CountColorStops(const TColorStops& gradient);

// Colours of the vegetation and satellite pictures with the land or sea
// brightness applied: source 2 takes the cell's vegetation colour, source 3 its
// satellite colour; the sea always the satellite colour.
struct TVegCell;
TColor LandImageColor(const TMapSettingsRec& settings, const TVegCell& cell, uint8_t source);
TColor SeaImageColor(const TMapSettingsRec& settings, const TVegCell& cell);
