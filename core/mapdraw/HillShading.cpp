#include "core/mapdraw/HillShading.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/settings/NumericHelpers.h"
#include "core/settings/RangeError.h"

namespace {

// Mixed coast cells carry no height; land below sea level is decoded.
inline int32_t ShadingHeight(int32_t v)
{
    if (v >= 10000)
        return 0;
    if (v < -15000)
        return v + 15000;
    return v;
}

} // namespace

TSlopeShader::TSlopeShader(double lonDegreesPerPixel, double latDegreesPerPixel)
    : EastWestRoot(std::pow(lonDegreesPerPixel * 7.5, 0.25)),
      NorthSouthRoot(std::pow(latDegreesPerPixel * 7.5, 0.5))
{
}

TShade TSlopeShader::FromSums(int32_t eastWest, int32_t northSouth) const
{
    double e = double(eastWest) / 3 / EastWestRoot * 7.5;
    double n = double(northSouth) / 3 / NorthSouthRoot * 7.5;
    // A zero pixel size gives infinities, or 0/0 where the ground is level that
    // way; clamping before rounding gives the same shade for every finite value
    // and keeps the others in range.
    if (std::isnan(e))
        e = 0;
    if (std::isnan(n))
        n = 0;
    double s = (e + n) / 200;
    if (std::isnan(s))
        s = 0;
    s = std::clamp(s, -double(MaxShade), double(MaxShade));
    return static_cast<TShade>(checked::Round(s));
}

TShade TSlopeShader::Shade(const TShadeNeighbourhood& m) const
{
    auto h = [&m](int dx, int dy) { return ShadingHeight(m.At(dx, dy)); };
    const int32_t ew = h(1, -1) + h(1, 0) + h(1, 1) - h(-1, -1) - h(-1, 0) - h(-1, 1);
    const int32_t ns = h(-1, 1) + h(0, 1) + h(1, 1) - h(-1, -1) - h(0, -1) - h(1, -1);
    return FromSums(ew, ns);
}

TShade TSlopeShader::ShadeAt(const int16_t* cell, std::ptrdiff_t stride) const
{
    const int16_t* up = cell - stride;
    const int16_t* down = cell + stride;
    const int32_t nw = ShadingHeight(up[-1]), n = ShadingHeight(up[0]), ne = ShadingHeight(up[1]);
    const int32_t w = ShadingHeight(cell[-1]), e = ShadingHeight(cell[1]);
    const int32_t sw = ShadingHeight(down[-1]), s = ShadingHeight(down[0]), se = ShadingHeight(down[1]);
    return FromSums(ne + e + se - nw - w - sw, sw + s + se - nw - n - ne);
}

TShade SlopeShade(const TShadeNeighbourhood& m, double lonDegreesPerPixel, double latDegreesPerPixel)
{
    return TSlopeShader(lonDegreesPerPixel, latDegreesPerPixel).Shade(m);
}

TColor ApplyShade(TColor colour, int32_t shade)
{
    TRGBRec c = ColorToRGBRec(colour);
    const int32_t m = MaxOf3(c.R, c.G, c.B);
    if (m <= 0) {
        c.R += shade;
        c.G += shade;
        c.B += shade;
    } else {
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
    return checked::Round(double(shade) / 3 * level * level / 3);
}

int32_t ScaleSeaShade(int32_t shade, int32_t level) { return checked::Round(double(shade) / 3 * level); }

double GlobeLightingExponent(double lonSpan, double latSpan)
{
    const double p = std::min(90.0, lonSpan / 2);
    const double q = std::min(90.0, latSpan / 2);
    return SinDeg((p + q) / 2);
}

TColor GlobeLighting(int32_t width, int32_t height, int32_t x, int32_t y, TColor colour, double coverage,
                     double exponent)
{
    if (coverage <= 0)
        return colour;
    const double dx = x - width / 4.0;
    const double dy = y - height / 4.0;
    const double d = std::sqrt(dx * dx + dy * dy);
    // The base stays above 0.27 inside the raster; the floor only keeps a
    // fractional power of a far-off pixel from turning into NaN.
    const double base = std::max(0.0, 1.4 - 1.5 * d / NonZero(double(width) + height));
    double factor;
    if (exponent == 1.0)
        factor = base;
    else if (exponent == 0.0)
        factor = 1.0;
    else
        factor = std::pow(base, exponent);
    return ScaleColor(colour, factor);
}
