/*
 * Computes map colours, either from a list of value ranges with colours or from the colour bytes
 * of a cell. The Init functions fill a gradient with defaults, and LandGradientColor and
 * WaterGradientColor pass a value and the direction of the scale to the shared GradientColor.
 * Image colours and the satellite water colour skip the gradient and go through AdjustBrightness,
 * where a setting of 25 means no change.
 */
#include "core/settings/ColorGradients.h"

#include <algorithm>

#include "core/settings/VegetationCell.h"

namespace {

struct StopDefault {
    double From;
    double To;
    int32_t R, G, B;
};

void WriteStops(TColorStops& gradient, const StopDefault* stops, int count)
{
    // Switches every stop off first, so stops beyond count left from an earlier gradient take no
    // part. count must not exceed ColorStopCount.
    for (TColorStopRec& stop : gradient)
        stop.Enabled = 0;
    for (int i = 0; i < count; ++i) {
        TColorStopRec& stop = gradient[i];
        stop.Enabled = 1;
        stop.ValueFrom = stops[i].From;
        stop.ValueTo = stops[i].To;
        stop.Color = MakeRGBRec(stops[i].R, stops[i].G, stops[i].B);
    }
}

// A stop shows its pure colour at the middle of its range; GradientColor blends between
// neighbouring middles.
double Midpoint(const TColorStopRec& stop) { return (stop.ValueFrom + stop.ValueTo) / 2; }

// The gradient colour of v; `downward` mirrors the comparisons for water stops,
// whose values fall from the surface. Stops are numbered 1..10 as in the
// settings dialogs; stop 11 counts as disabled.
TColor GradientColor(const TColorStops& stops, double v, bool downward)
{
    auto stop = [&](int i) -> const TColorStopRec& { return stops[i - 1]; };
    auto enabled = [&](int i) { return i >= 1 && i <= ColorStopCount && stop(i).Enabled != 0; };
    auto beyond = [&](double value, double limit) { return downward ? value <= limit : value >= limit; };

    int i = 1;
    // A value equal to ValueTo belongs to the next stop. The walk ends at the first disabled stop,
    // so enabled stops behind a gap have no effect.
    while (i < ColorStopCount && beyond(v, stop(i).ValueTo) && enabled(i + 1))
        ++i;

    // With stop 2 disabled only stop 1 describes the gradient: its colour
    // throughout, rather than a colour made from a stop that does not take part.
    if (!enabled(2))
        return RGBRecToColor(stop(1).Color);

    // Land defaults, v = 300: the walk stops at i = 3 with middle 375. 300 lies below it, so a =
    // 3, b = 2 and t = (300 - 375) / (125 - 375) = 0.3. For water at -300, i = 2 with middle -600
    // and t = 300 / 500 = 0.6 towards stop 1.
    const double m = Midpoint(stop(i));
    int a, b;
    if (!beyond(v, m)) {
        if (i == 1) {
            // Below the first middle there is no earlier stop, so the line from stop 2 through
            // stop 1 is extended and t exceeds 1: v = -750 gives -875 / -625 = 1.4.
            a = 2;
            b = 1;
        } else {
            a = i;
            b = i - 1;
        }
    } else if (enabled(i + 1)) {
        a = i;
        b = i + 1;
    } else {
        // Past the middle of the last enabled stop t likewise exceeds 1: v = 4000 gives (4000 -
        // 1500) / (3500 - 1500) = 1.25.
        a = i - 1;
        b = i;
    }

    // Equal middles would divide by zero, so t = 1 takes the colour of b there.
    double t;
    if (a == b)
        t = 0;
    else if (Midpoint(stop(a)) == Midpoint(stop(b)))
        t = 1;
    else
        t = (v - Midpoint(stop(a))) / (Midpoint(stop(b)) - Midpoint(stop(a)));
    TRGBRec colour;
    InterpolateRGBRec(stop(a).Color, stop(b).Color, colour, t);
    return RGBRecToColor(colour);
}

} // namespace

void InitLandGradient(TColorStops& gradient)
{
    static constexpr StopDefault stops[] = {
        {-1000, 0, 0, 192, 0},       {0, 250, 0, 255, 0},         {250, 500, 192, 255, 192},
        {500, 1000, 255, 224, 192},  {1000, 2000, 192, 160, 128}, {2000, 5000, 160, 96, 64},
    };
    WriteStops(gradient, stops, 6);
}

void InitWaterGradient(TColorStops& gradient)
{
    // The values fall from row to row, which the downward comparisons in WaterGradientColor's call
    // rely on.
    static constexpr StopDefault stops[] = {
        {0, -200, 64, 192, 255},
        {-200, -1000, 32, 160, 255},
        {-1000, -5000, 0, 0, 255},
        {-5000, -10000, 196, 128, 255},
    };
    WriteStops(gradient, stops, 4);
}

TColor LandGradientColor(const TMapSettingsRec& settings, int32_t value)
{
    // Shifts values below -15000 back up before the lookup: -15200 is coloured as -200, while
    // -15000 itself stays.
    if (value < -15000)
        value += 15000;
    return GradientColor(settings.LandStops, value, false);
}

TColor WaterGradientColor(const TMapSettingsRec& settings, int32_t depth)
{
    return GradientColor(settings.SeaStops, depth, true);
}

TColor AdjustBrightness(int32_t offset, TColor colour)
{
    // Past +-255 every channel saturates anyway; the bound keeps the sums in range.
    offset = std::clamp(offset, -255, 255);
    TRGBRec rgb = ColorToRGBRec(colour);
    rgb.R += offset;
    rgb.G += offset;
    rgb.B += offset;
    ClampRGBRec(rgb);
    return RGBRecToColor(rgb);
}

void SatelliteWaterColor(const TMapSettingsRec& settings, TRGBRec& out)
{
    // At brightness 25 the colour stays 17, 17, 87; 50 gives 42, 42, 112, and 0 gives 0, 0, 62
    // because negative channels are clamped.
    const TColor water = RGBRecToColor(MakeRGBRec(17, 17, 87));
    // A brightness far outside 0..50 (a damaged record) saturates like any other.
    const auto offset = static_cast<int32_t>(std::clamp<int64_t>(int64_t(settings.SeaBrightness) - 25, -255, 255));
    ColorToRGBRec(AdjustBrightness(offset, water), out);
}

int32_t CountColorStops(const TColorStops& gradient)
{
    // Counts enabled stops behind a gap too, so the number can exceed the stops GradientColor
    // uses.
    return static_cast<int32_t>(std::count_if(std::begin(gradient), std::end(gradient),
                                              [](const TColorStopRec& s) { return s.Enabled != 0; }));
}

namespace {

// Red takes the lowest byte: 17, 17, 87 becomes 0x571111.
TColor BytesToColor(uint8_t r, uint8_t g, uint8_t b) { return TColor(r) | TColor(g) << 8 | TColor(b) << 16; }

// As the satellite water colour: a brightness far outside 0..50 saturates.
int32_t BrightnessOffset(int32_t brightness)
{
    // Widened to 64 bits before subtracting, since a value near the lowest int32_t would overflow.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(brightness) - 25, -255, 255));
}

} // namespace

TColor LandImageColor(const TMapSettingsRec& settings, const TVegCell& cell, uint8_t source)
{
    // Only source 3 reads the Sat bytes; any other value falls back to the Veg bytes.
    const TColor triple = source == 3 ? BytesToColor(cell.SatR, cell.SatG, cell.SatB)
                                      : BytesToColor(cell.VegR, cell.VegG, cell.VegB);
    return AdjustBrightness(BrightnessOffset(settings.LandBrightness), triple);
}

TColor SeaImageColor(const TMapSettingsRec& settings, const TVegCell& cell)
{
    return AdjustBrightness(BrightnessOffset(settings.SeaBrightness), BytesToColor(cell.SatR, cell.SatG, cell.SatB));
}
