/*
 * Converts colours between the packed value, separate channels and Qt's format, and blends them.
 * Blending splits a colour into integer channels, computes each with checked rounding, clamps to
 * 0..255 and, where a packed colour is wanted, joins them again. Clamping must come before
 * joining, because the join itself accepts channels out of range.
 */
#include "core/graphics/ColorHelpers.h"

#include <cstdlib>

#include "core/graphics/SystemColors.h"
#include "base/RangeError.h"

#include <cmath>

namespace {

int32_t Clamp255(int32_t v) { return v >= 256 ? 255 : v < 0 ? 0 : v; }

} // namespace

void ColorToRGBRec(TColor colour, TRGBRec& rec)
{
    // For 0x00FF8040 this gives B = 255, G = 128 and R = 64. Division keeps the sign, so a
    // negative colour yields channels that are zero or negative, unlike the bit masks in
    // ColorToRGBBytes.
    rec.B = colour / 65536;
    rec.G = (colour % 65536) / 256;
    rec.R = colour % 256;
}

TRGBRec ColorToRGBRec(TColor colour)
{
    TRGBRec rec;
    ColorToRGBRec(colour, rec);
    return rec;
}

TColor RGBRecToColor(const TRGBRec& rec)
{
    // Summed in 64 bits so that the range check sees the true value. A channel above 255 carries
    // into the next one: R = 256 with G = 0 gives the same colour as R = 0 with G = 1.
    const int64_t v = int64_t(rec.B) * 65536 + int64_t(rec.G) * 256 + rec.R;
    if (v < INT32_MIN || v > INT32_MAX)
        throw RangeError("integer overflow in RGBRecToColor");
    return static_cast<TColor>(v);
}

void ClearRGBRec(TRGBRec& rec) { ColorToRGBRec(0, rec); }

void ColorToRGBBytes(TColor colour, TRGBBytes& bytes)
{
    const auto c = static_cast<uint32_t>(colour);
    bytes.Red = c & 0xFF;
    bytes.Green = (c >> 8) & 0xFF;
    bytes.Blue = (c >> 16) & 0xFF;
}

void MakeRGBRec(int32_t r, int32_t g, int32_t b, TRGBRec& rec)
{
    rec.R = r;
    rec.G = g;
    rec.B = b;
}

TRGBRec MakeRGBRec(int32_t r, int32_t g, int32_t b) { return TRGBRec{r, g, b}; }

void MakeRGBBytes(uint8_t r, uint8_t g, uint8_t b, TRGBBytes& bytes)
{
    bytes.Red = r;
    bytes.Green = g;
    bytes.Blue = b;
}

void ClampRGBRec(TRGBRec& rec)
{
    rec.R = Clamp255(rec.R);
    rec.G = Clamp255(rec.G);
    rec.B = Clamp255(rec.B);
}

bool SameRGBRec(const TRGBRec& a, const TRGBRec& b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

bool RGBRecWithin(const TRGBRec& a, const TRGBRec& b, int32_t distance)
{
    return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) <= distance;
}

void InterpolateRGBRec(const TRGBRec& from, const TRGBRec& to, TRGBRec& rec, double t)
{
    auto channel = [t](int32_t f, int32_t e) {
        // The step is rounded before it is added: from 10 to 20 at t = 0.26 it is 2.6, rounded to
        // 3, giving 13. A t outside 0..1 extrapolates, and the clamp below limits the result.
        return checked::Round(double(f) + std::nearbyint((double(e) - f) * t));
    };
    rec.R = channel(from.R, to.R);
    rec.G = channel(from.G, to.G);
    rec.B = channel(from.B, to.B);
    ClampRGBRec(rec);
}

void MixRGBRec(const TRGBRec& a, const TRGBRec& b, TRGBRec& rec, double w)
{
    // w is the share of the first colour: 200 and 100 at w = 0.25 give 50 + 75 = 125.
    auto channel = [w](int32_t x, int32_t y) { return checked::Round(x * w + (1.0 - w) * y); };
    rec.R = channel(a.R, b.R);
    rec.G = channel(a.G, b.G);
    rec.B = channel(a.B, b.B);
    ClampRGBRec(rec);
}

TColor MixColorWithRGB(TColor colour, const TRGBRec& rec, double w)
{
    // The two end weights skip rounding and clamping. At 1 the colour comes back untouched, even a
    // negative system colour; at 0 the channels are joined as they are.
    if (w == 0.0)
        return RGBRecToColor(rec);
    if (w == 1.0)
        return colour;
    TRGBRec mixed;
    MixRGBRec(ColorToRGBRec(colour), rec, mixed, w);
    return RGBRecToColor(mixed);
}

TColor ScaleColor(TColor colour, double factor)
{
    TRGBRec c = ColorToRGBRec(colour);
    c.R = checked::Round(c.R * factor);
    c.G = checked::Round(c.G * factor);
    c.B = checked::Round(c.B * factor);
    // Brightening can overshoot: 200 at factor 1.5 becomes 300 and is cut to 255 before the join.
    ClampRGBRec(c);
    return RGBRecToColor(c);
}

QRgb TColorToQRgb(TColor colour)
{
    // A system colour's bits are an index, not channels.
    const auto c = static_cast<uint32_t>(SysColorToRGB(colour));
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor QRgbToTColor(QRgb rgb)
{
    // Red and blue swap places and alpha is dropped: 0xFF112233 becomes 0x332211.
    return static_cast<TColor>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}
