#pragma once
// The colour of one terrain pixel from its cell value: land or sea colour by the
// map's sources (uni colour, gradient, vegetation or satellite), coast cells
// mixed by their land fraction, then hill shading, globe lighting and the blend
// with the background along a curved outline.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/geodata/GeoDataRecords.h"
#include "core/graphics/ColorHelpers.h"
#include "core/mapdraw/HillShading.h"
#include "core/settings/MapSettingsRec.h"

// 0 sea .. 255 land; coast cells by their land fraction.
uint8_t LandFractionByte(int16_t v);

// The land fraction of a coast cell (10000..20000) in 0..1.
inline double CoastLandFraction(int32_t v) { return (double(v - 15000) / 5000 + 1) / 2; }

// Reads the settings once per drawing. With image colours off, every cell value
// has one colour, so a pass over more pixels than there are cell values looks the
// colour up in a table built from the same rules; its entries are filled on
// `threads` threads (as RowBandThreads counts them), each on its own.
class TTerrainPalette {
public:
    TTerrainPalette(const TMapSettingsRec& settings, int64_t pixelCount, int32_t threads = 1);
    // The shade tables point into the palette itself.
    TTerrainPalette(const TTerrainPalette&) = delete;
    TTerrainPalette& operator=(const TTerrainPalette&) = delete;

    TColor TerrainColor(int16_t v, const TVegCell& cell) const
    {
        return Table.empty() ? ComputeTerrainColor(v, cell) : Table[std::size_t(int32_t(v) + 32768)];
    }
    TColor ComputeTerrainColor(int16_t v, const TVegCell& cell) const;

    // shade: the unscaled shade of the pixel (0 in a pass without shading);
    // coverage: the share of the pixel inside the projected world; (x, y) in a
    // raster of width x height for the globe lighting.
    TColor ShadedTerrainColor(int16_t v, int32_t shade, const TVegCell& cell, double coverage, int32_t width,
                              int32_t height, int32_t x, int32_t y) const
    {
        TColor colour = TerrainColor(v, cell);
        // A zero shade leaves every colour as it is, which most sea pixels have.
        if (shade != 0) {
            const int32_t* scaled = v >= 0 || v < -15000 ? LandShades : SeaShades;
            if (scaled)
                colour = ApplyShadeFast(colour, scaled[ShadeIndex(shade)]);
        }
        if (Projection == 0)
            return colour;
        return OutlineColor(colour, coverage, width, height, x, y);
    }

    // The globe lighting factor of every pixel of a width x height raster, so that
    // the passes look it up: it depends on the size and the extract's spans alone,
    // and the table of the last size is kept for the next drawing (the frames of a
    // turning globe). Nothing for other projections, nor for rasters too large to
    // keep a table of.
    void PrepareGlobeLighting(int32_t width, int32_t height);

    bool LandShadingOn() const { return LandLevel != 0; }
    bool SeaShadingOn() const { return SeaLevel != 0; }
    bool ShadingOn() const { return LandShadingOn() || SeaShadingOn(); }

private:
    TColor OutlineColor(TColor colour, double coverage, int32_t width, int32_t height, int32_t x, int32_t y) const;
    static std::size_t ShadeIndex(int32_t shade)
    {
        return std::size_t((shade < -MaxShade ? -MaxShade : shade > MaxShade ? MaxShade : shade) + MaxShade);
    }
    TColor LandColorOf(int32_t height, const TVegCell& cell) const;
    TColor SeaColorOf(int32_t depth, const TVegCell& cell) const;

    const TMapSettingsRec& Settings;
    int32_t LandLevel;
    int32_t SeaLevel;
    uint8_t Projection;
    TRGBRec Background;
    double GlobeExponent;
    std::vector<TColor> Table;
    // With image colours on one side, the other side's colour of every cell value.
    std::vector<TColor> LandTable;
    std::vector<TColor> SeaTable;
    // The shade as the shading level of land and sea scales it, for every shade
    // -128..128; null where the level switches shading off.
    int32_t LandShadeTable[2 * MaxShade + 1];
    int32_t SeaShadeTable[2 * MaxShade + 1];
    const int32_t* LandShades = nullptr;
    const int32_t* SeaShades = nullptr;
    int32_t Threads;
    struct TLightTable {
        int32_t Width = 0, Height = 0;
        double Exponent = 0;
        std::vector<double> Factors;
    };
    std::shared_ptr<const TLightTable> Light;
};

// The three by the map's settings.
inline bool LandShadingOn(const TMapSettingsRec& s) { return s.LandShading != 0; }
inline bool SeaShadingOn(const TMapSettingsRec& s) { return s.SeaShading != 0; }
inline bool ShadingOn(const TMapSettingsRec& s) { return LandShadingOn(s) || SeaShadingOn(s); }
