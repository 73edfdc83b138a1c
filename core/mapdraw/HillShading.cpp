/*
 * Computes slope shades from a 3 x 3 height neighbourhood, works them into terrain colours, and
 * computes the globe's light falloff. A shader built once per pixel size turns height differences
 * into a signed shade, a level scaler for land or sea strengthens or weakens it, and ApplyShade
 * moves the colour channels by the result. Globe lighting is a separate multiplication whose
 * exponent comes from the spans and is passed in for the pixels.
 */
#include "core/mapdraw/HillShading.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/settings/NumericHelpers.h"
#include "base/RangeError.h"


TSlopeShader::TSlopeShader(double lonDegreesPerPixel, double latDegreesPerPixel)
    : EastWestRoot(std::pow(lonDegreesPerPixel * 7.5, 0.25)),
      NorthSouthRoot(std::pow(latDegreesPerPixel * 7.5, 0.5))
{
}

TShade TSlopeShader::Shade(const TShadeNeighbourhood& m) const
{
    auto h = [&m](int dx, int dy) { return ShadingHeight(m.At(dx, dy)); };
    // East column minus west column, so ground rising eastwards, which faces west, gives a
    // positive sum and a brighter pixel; the next sum does the same for south minus north.
    const int32_t ew = h(1, -1) + h(1, 0) + h(1, 1) - h(-1, -1) - h(-1, 0) - h(-1, 1);
    const int32_t ns = h(-1, 1) + h(0, 1) + h(1, 1) - h(-1, -1) - h(0, -1) - h(1, -1);
    return FromSums(ew, ns);
}

TShade SlopeShade(const TShadeNeighbourhood& m, double lonDegreesPerPixel, double latDegreesPerPixel)
{
    return TSlopeShader(lonDegreesPerPixel, latDegreesPerPixel).Shade(m);
}

TColor ApplyShade(TColor colour, int32_t shade)
{
    TRGBRec c = ColorToRGBRec(colour);
    const int32_t m = MaxOf3(c.R, c.G, c.B);
    // Black has no brightest channel to divide by, so it becomes a grey of the shade's value; a
    // negative shade is clamped back to black.
    if (m <= 0) {
        c.R += shade;
        c.G += shade;
        c.B += shade;
    } else {
        // For (200, 100, 50) and shade 100 the brightest channel would reach 300, so overflow is
        // 45 and the channels become 345, 195 and 120, the first clamped to 255.
        const int32_t overflow = shade + m >= 256 ? shade + m - 255 : 0;
        const double ratio = double(shade);
        auto move = [m, ratio, overflow](int32_t ch) {
            return ch + checked::Round(double(ch) / m * ratio) + overflow;
        };
        c.R = move(c.R);
        c.G = move(c.G);
        c.B = move(c.B);
    }
    ClampRGBRec(c);
    return RGBRecToColor(c);
}

int32_t ScaleLandShade(int32_t shade, int32_t level)
{
    // Shade 60 at level 2 gives 60 / 3 * 2 * 2 / 3 = 26.7, so 27, where the sea formula gives 40.
    return checked::Round(double(shade) / 3 * level * level / 3);
}

int32_t ScaleSeaShade(int32_t shade, int32_t level) { return checked::Round(double(shade) / 3 * level); }

double GlobeLightingExponent(double lonSpan, double latSpan)
{
    // Half spans are capped at 90 degrees: 360 x 180 gives sin 90 = 1, the full effect, while 20 x
    // 10 gives sin 7.5, about 0.13.
    const double p = std::min(90.0, lonSpan / 2);
    const double q = std::min(90.0, latSpan / 2);
    return SinDeg((p + q) / 2);
}

double GlobeLightingFactor(int32_t width, int32_t height, int32_t x, int32_t y, double exponent)
{
    const double dx = x - width / 4.0;
    const double dy = y - height / 4.0;
    const double d = std::sqrt(dx * dx + dy * dy);
    // The base stays above 0.27 inside the raster; the floor only keeps a
    // fractional power of a far-off pixel from turning into NaN.
    const double base = std::max(0.0, 1.4 - 1.5 * d / NonZero(double(width) + height));
    // The two special exponents return what the power would give, without its cost per pixel.
    double factor;
    if (exponent == 1.0)
        factor = base;
    else if (exponent == 0.0)
        factor = 1.0;
    else
        factor = std::pow(base, exponent);
    return factor;
}

TColor GlobeLighting(int32_t width, int32_t height, int32_t x, int32_t y, TColor colour, double coverage,
                     double exponent)
{
    // Coverage acts as a switch: above zero its size has no influence on the result.
    if (coverage <= 0)
        return colour;
    return ScaleColor(colour, GlobeLightingFactor(width, height, x, y, exponent));
}
