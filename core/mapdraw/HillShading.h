#pragma once
// Hill shading and globe lighting of the terrain. A shade is an int16 in
// -128..128 (positive brightens); slopes facing north-west are lit, slopes facing
// south-east darkened, on land and on the sea floor alike.
#include <cstddef>
#include <cstdint>

#include "core/graphics/ColorHelpers.h"

using TShade = int16_t;

constexpr TShade MaxShade = 128;

// Round to nearest, ties to even, for |x| < 2^51: adding and taking away 1.5 x 2^52
// leaves exactly the rounded value in the default rounding mode, without a call.
inline double RoundHalfEvenSmall(double x)
{
    constexpr double magic = 6755399441055744.0;
    return (x + magic) - magic;
}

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
    // The same on nine values read straight from a row-major buffer: cell points at
    // the pixel's value, stride is the row length in cells.
    TShade ShadeAt(const int16_t* cell, std::ptrdiff_t stride) const
    {
        const int16_t* up = cell - stride;
        const int16_t* down = cell + stride;
        const int32_t nw = ShadingHeight(up[-1]), n = ShadingHeight(up[0]), ne = ShadingHeight(up[1]);
        const int32_t w = ShadingHeight(cell[-1]), e = ShadingHeight(cell[1]);
        const int32_t sw = ShadingHeight(down[-1]), s = ShadingHeight(down[0]), se = ShadingHeight(down[1]);
        return FromSums(ne + e + se - nw - w - sw, sw + s + se - nw - n - ne);
    }

    // Mixed coast cells carry no height; land below sea level is decoded.
    static int32_t ShadingHeight(int32_t v) { return v >= 10000 ? 0 : v < -15000 ? v + 15000 : v; }

private:
    TShade FromSums(int32_t eastWest, int32_t northSouth) const
    {
        // Level ground, the common case at sea, needs no division.
        if (eastWest == 0 && northSouth == 0)
            return 0;
        double e = double(eastWest) / 3 / EastWestRoot * 7.5;
        double n = double(northSouth) / 3 / NorthSouthRoot * 7.5;
        // A zero pixel size gives infinities, or 0/0 where the ground is level that
        // way; clamping before rounding gives the same shade for every finite value
        // and keeps the others in range.
        if (e != e)
            e = 0;
        if (n != n)
            n = 0;
        double s = (e + n) / 200;
        if (s != s)
            s = 0;
        s = s < -MaxShade ? -MaxShade : s > MaxShade ? MaxShade : s;
        return static_cast<TShade>(RoundHalfEvenSmall(s));
    }
    double EastWestRoot;    // (a x 7.5)^(1/4)
    double NorthSouthRoot;  // (b x 7.5)^(1/2)
};

TShade SlopeShade(const TShadeNeighbourhood& m, double lonDegreesPerPixel, double latDegreesPerPixel);

// Moves every channel in proportion to its share of the brightest one (keeps the
// hue); what would push the brightest channel past 255 is added to all three,
// which drives bright colours towards white.
TColor ApplyShade(TColor colour, int32_t shade);

// ApplyShade on the per-pixel path: the same result for a colour 0..0xFFFFFF and a
// shade of at most a few thousand; other colours take ApplyShade.
inline TColor ApplyShadeFast(TColor colour, int32_t shade)
{
    if (uint32_t(colour) > 0xFFFFFFu)
        return ApplyShade(colour, shade);
    int32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const int32_t m = r > g ? (r > b ? r : b) : (g > b ? g : b);
    if (m <= 0) {
        r = g = b = shade;
    } else {
        const int32_t overflow = shade + m >= 256 ? shade + m - 255 : 0;
        const double s = shade;
        r += int32_t(RoundHalfEvenSmall(double(r) / m * s)) + overflow;
        g += int32_t(RoundHalfEvenSmall(double(g) / m * s)) + overflow;
        b += int32_t(RoundHalfEvenSmall(double(b) / m * s)) + overflow;
    }
    auto clamp = [](int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    return clamp(r) | clamp(g) << 8 | clamp(b) << 16;
}

// Shade scaled by a shading level 0..5: level 3 applies it unchanged. Land grows
// with the square of the level, the sea floor linearly.
int32_t ScaleLandShade(int32_t shade, int32_t level);
int32_t ScaleSeaShade(int32_t shade, int32_t level);

// Globe lighting of the orthographic projection: a light point at a quarter of
// width and height, fading out for small extracts. The exponent depends only on
// the extract's spans, so a pass computes it once.
double GlobeLightingExponent(double lonSpan, double latSpan);
// The factor GlobeLighting scales the colour of pixel (x, y) with.
double GlobeLightingFactor(int32_t width, int32_t height, int32_t x, int32_t y, double exponent);
TColor GlobeLighting(int32_t width, int32_t height, int32_t x, int32_t y, TColor colour, double coverage,
                     double exponent);
