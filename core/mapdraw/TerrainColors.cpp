/*
 * Turns a cell value into the colour of a pixel. A palette is built once for a drawing: its
 * constructor scales the shades and, for large passes, tabulates colours by running the same
 * colour functions that later read the tables. PrepareGlobeLighting must then run before the bands
 * start, as it replaces the light table that OutlineColor reads without a lock. After that the
 * pixel methods are const, and the passes call them from several threads.
 */
#include "core/mapdraw/TerrainColors.h"

#include <algorithm>
#include <mutex>

#include "core/geodata/HeightInterpolation.h"
#include "core/settings/ColorGradients.h"
#include "core/mapdraw/HillShading.h"
#include "base/RangeError.h"
#include "core/graphics/RowBands.h"
#include "core/mapdraw/RowBands.h"

uint8_t LandFractionByte(int16_t v)
{
    // A coast cell gives its land share: 10000 gives 0, 12500 a quarter (63.75, rounded to 64) and
    // 20000 gives 255. The clamp holds values beyond that range to a byte.
    if (IsHeightAbove9999(v))
        return static_cast<uint8_t>(std::clamp(checked::Round(CoastLandFraction(v) * 255), 0, 255));
    return IsLandHeight(v) ? 255 : 0;
}

// The settings are kept by reference, so they must outlive the palette.
TTerrainPalette::TTerrainPalette(const TMapSettingsRec& settings, int64_t pixelCount, int32_t threads)
    : Settings(settings),
      LandLevel(settings.LandShading),
      SeaLevel(settings.SeaShading),
      Projection(settings.Projection),
      Background(settings.BackgroundColor),
      GlobeExponent(GlobeLightingExponent(settings.Extract.LonMax - settings.Extract.LonMin,
                                          settings.Extract.LatMax - settings.Extract.LatMin)),
      Threads(threads)
{
    for (int32_t shade = -MaxShade; shade <= MaxShade; ++shade) {
        LandShadeTable[shade + MaxShade] = ScaleLandShade(shade, LandLevel);
        SeaShadeTable[shade + MaxShade] = ScaleSeaShade(shade, SeaLevel);
    }
    if (LandLevel != 0)
        LandShades = LandShadeTable;
    if (SeaLevel != 0)
        SeaShades = SeaShadeTable;
    const bool landImage = settings.LandSource == 2 || settings.LandSource == 3;
    const bool seaImage = settings.SeaSource == 2;
    // An int16_t has 65536 values, so up to that many pixels a table would take at least as many
    // colour calculations as it saves. The tables then stay empty and the rules run per pixel.
    if (pixelCount <= 65536)
        return;
    const TVegCell none{};
    // Every cell value's colour on its own, in bands of values; the colour rules
    // only read the settings. Filled aside: the colour functions read a table of
    // the palette once it is there.
    const auto fill = [threads](auto colourOf) {
        std::vector<TColor> table(65536);
        ForEachRowBand(65536, RowBandThreads(threads), [&](int32_t i0, int32_t i1) {
            for (int32_t i = i0; i < i1; ++i)
                table[std::size_t(i)] = colourOf(i - 32768);
        });
        return table;
    };
    // At most one table is filled. An image colour comes from the vegetation cell and not from the
    // height, so a side drawn from images can't be tabulated, and the full table needs both sides
    // free of them.
    if (!landImage && !seaImage)
        Table = fill([&](int32_t v) { return ComputeTerrainColor(static_cast<int16_t>(v), none); });
    else if (!landImage)
        LandTable = fill([&](int32_t v) { return LandColorOf(v, none); });
    else if (!seaImage)
        SeaTable = fill([&](int32_t v) { return SeaColorOf(v, none); });
}

TColor TTerrainPalette::LandColorOf(int32_t height, const TVegCell& cell) const
{
    if (!LandTable.empty())
        return LandTable[std::size_t(height + 32768)];
    switch (Settings.LandSource) {
    case 1:
        return LandGradientColor(Settings, height);
    case 2:
    case 3:
        return LandImageColor(Settings, cell, Settings.LandSource);
    default:
        return RGBRecToColor(Settings.LandColor);
    }
}

TColor TTerrainPalette::SeaColorOf(int32_t depth, const TVegCell& cell) const
{
    if (!SeaTable.empty())
        return SeaTable[std::size_t(depth + 32768)];
    switch (Settings.SeaSource) {
    case 1:
        return WaterGradientColor(Settings, depth);
    case 2:
        return SeaImageColor(Settings, cell);
    default:
        return RGBRecToColor(Settings.SeaColor);
    }
}

TColor TTerrainPalette::ComputeTerrainColor(int16_t v, const TVegCell& cell) const
{
    // A coast cell's value is a land share and no height, so both colours are taken at height 0
    // and mixed: 17500 asks for a land fraction of 0.75.
    if (IsHeightAbove9999(v)) {
        TRGBRec mixed;
        MixRGBRec(ColorToRGBRec(LandColorOf(0, cell)), ColorToRGBRec(SeaColorOf(0, cell)), mixed,
                  CoastLandFraction(v));
        return RGBRecToColor(mixed);
    }
    return IsLandHeight(v) ? LandColorOf(v, cell) : SeaColorOf(v, cell);
}

namespace {
// 8 bytes a pixel: 32 MB at most.
constexpr int64_t kLightTablePixels = int64_t(1) << 22;
} // namespace

void TTerrainPalette::PrepareGlobeLighting(int32_t width, int32_t height)
{
    // Dropped first, so that after an early return OutlineColor works out the lighting per pixel
    // instead of reading an older table.
    Light.reset();
    if (Projection != 5 || width <= 0 || height <= 0 || int64_t(width) * height > kLightTablePixels)
        return;
    static std::mutex kept;
    static std::shared_ptr<const TLightTable> last;
    {
        // The lock covers the lookup and the later hand-over but not the calculation, so two
        // drawings may each build a table and the later one is kept. A palette that holds an older
        // table keeps it alive through its shared pointer.
        const std::lock_guard<std::mutex> lock(kept);
        if (last && last->Width == width && last->Height == height && last->Exponent == GlobeExponent) {
            Light = last;
            return;
        }
    }
    auto table = std::make_shared<TLightTable>();
    table->Width = width;
    table->Height = height;
    table->Exponent = GlobeExponent;
    table->Factors.resize(size_t(width) * size_t(height));
    const double exponent = GlobeExponent;
    ForEachRowBand(height, RowBandThreads(Threads), [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            double* row = table->Factors.data() + size_t(y) * size_t(width);
            for (int32_t x = 0; x < width; ++x)
                row[x] = GlobeLightingFactor(width, height, x, y, exponent);
        }
    });
    Light = table;
    const std::lock_guard<std::mutex> lock(kept);
    last = Light;
}

TColor TTerrainPalette::OutlineColor(TColor colour, double coverage, int32_t width, int32_t height, int32_t x,
                                     int32_t y) const
{
    if (Projection == 5) {
        const TLightTable* light = Light.get();
        // The table serves just the raster size it was built for; another size, a point outside
        // the raster or a pixel without coverage goes through GlobeLighting.
        if (light && coverage > 0 && light->Width == width && light->Height == height && x >= 0 && y >= 0 &&
            x < width && y < height)
            colour = ScaleColor(colour, light->Factors[size_t(y) * size_t(width) + size_t(x)]);
        else
            colour = GlobeLighting(width, height, x, y, colour, coverage, GlobeExponent);
    }
    return MixColorWithRGB(colour, Background, coverage);
}
