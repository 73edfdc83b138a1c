#pragma once
// Hill shading and globe lighting of the terrain. A shade is an int16 in
// -128..128 (positive brightens); slopes facing north-west are lit, slopes facing
// south-east darkened, on land and on the sea floor alike.
#include <cstdint>

#include "core/graphics/ColorHelpers.h"

using TShade = int16_t;

constexpr TShade MaxShade = 128;

// The buffered cell values around a pixel: Cells[dx + 1][dy + 1] holds pixel
// (x + dx, y + dy); dx runs west to east, dy north to south.
struct TShadeNeighbourhood {
    int16_t Cells[3][3];
    int16_t At(int dx, int dy) const { return Cells[dx + 1][dy + 1]; }
};

// The two slope normalisers depend only on the pixel size of a drawing, so the
// terrain pass builds one shader per pass instead of two powers per pixel.
class TSlopeShader {
public:
    // lonDegreesPerPixel, latDegreesPerPixel: the extract's spans over the map size.
    TSlopeShader(double lonDegreesPerPixel, double latDegreesPerPixel);
    TShade Shade(const TShadeNeighbourhood& m) const;
    // The same on nine values read straight from a row-major buffer: row points at
    // the pixel's cell, stride is the row length in cells.
    TShade ShadeAt(const int16_t* cell, std::ptrdiff_t stride) const;

private:
    TShade FromSums(int32_t eastWest, int32_t northSouth) const;
    double EastWestRoot;    // (a x 7.5)^(1/4)
    double NorthSouthRoot;  // (b x 7.5)^(1/2)
};

TShade SlopeShade(const TShadeNeighbourhood& m, double lonDegreesPerPixel, double latDegreesPerPixel);

// Moves every channel in proportion to its share of the brightest one (keeps the
// hue); what would push the brightest channel past 255 is added to all three,
// which drives bright colours towards white.
TColor ApplyShade(TColor colour, int32_t shade);

// Shade scaled by a shading level 0..5: level 3 applies it unchanged. Land grows
// with the square of the level, the sea floor linearly.
int32_t ScaleLandShade(int32_t shade, int32_t level);
int32_t ScaleSeaShade(int32_t shade, int32_t level);

// Globe lighting of the orthographic projection: a light point at a quarter of
// width and height, fading out for small extracts. The exponent depends only on
// the extract's spans, so a pass computes it once.
double GlobeLightingExponent(double lonSpan, double latSpan);
TColor GlobeLighting(int32_t width, int32_t height, int32_t x, int32_t y, TColor colour, double coverage,
                     double exponent);
