#pragma once
// The terrain layer's picture: every map pixel coloured from the world height
// grids (or, at large scales, the tiles), with its land fraction in the mask,
// the drawn extent in the bounds and the outline coverage in the edge table.
// Near the lower end of a resolution level the picture is cross-faded with the
// next coarser level, so zooming changes it gradually.
#include <cstdint>
#include <functional>
#include <string>

#include "core/settings/GeoBounds.h"
#include "core/settings/MapSettingsRec.h"

class TRG;
struct TEdgeCoverageTable;
class TTileCache;
class TElevationBuffer;
class TVegetationBuffer;
struct TPixelPositions;
class TTerrainPalette;

// Resolution levels: -1, 0 and 1 the world grids of 300, 900 and 2700 columns,
// 2 the small tiles, 3 and 4 the large tiles.
struct TTerrainLevel {
    int32_t Level = 1;
    double CoarserWeight = 0;  // 1 - T
    double T = 1;              // weight of the level itself
    bool CrossFade = false;    // the level lies in the band where it fades into the coarser one
};

// By the scale x (map pixels per cell of the 2700 grid); each bound belongs to the
// coarser level.
TTerrainLevel ChooseTerrainLevel(double scale);
TTerrainLevel ChooseTerrainLevel(const TMapSettingsRec& settings);

// Empty bounds, and their widening by one drawn position (relative to the map
// rotation); a box that runs past the date line covers all longitudes.
void ResetVisibleBounds(TGeoBoundsRec& bounds);
inline void ExtendVisibleBounds(TGeoBoundsRec& b, double lon, double lat)
{
    if (lon < b.LonMin)
        b.LonMin = lon;
    if (lon > b.LonMax)
        b.LonMax = lon;
    if (lat < b.LatMin)
        b.LatMin = lat;
    if (lat > b.LatMax)
        b.LatMax = lat;
    if (b.LonMin < -180) {
        b.LonMax = std::max(b.LonMax, b.LonMin + 360);
        b.LonMin = -180;
    }
    if (b.LonMax > 180) {
        b.LonMin = std::min(b.LonMin, b.LonMax - 360);
        b.LonMax = 180;
    }
    if (b.LatMin < -90)
        b.LatMin = -90;
    if (b.LatMax > 90)
        b.LatMax = 90;
}

// A grid cell moved by the map rotation: the column by the rotation longitude
// (once round the world), the row by the rotation latitude, mirrored at the
// poles with the column half way round. N columns, M rows.
void WrapGridCell(int32_t& column, int32_t& row, int32_t n, int32_t m, double rotationLon, double rotationLat);
void WrapGridCell300(int32_t& column, int32_t& row, const TMapSettingsRec& s);
void WrapGridCell900(int32_t& column, int32_t& row, const TMapSettingsRec& s);
void WrapGridCell2700(int32_t& column, int32_t& row, const TMapSettingsRec& s);

// What a terrain drawing reads and reports beside the rasters: the settings of the
// run, the drawn extent it widens, and the progress display with its Cancel.
// The passes draw their rows on every core (see RowBands.h); the callbacks here
// are called only on the calling thread.
struct TTerrainDrawing {
    const TMapSettingsRec& Settings;
    TGeoBoundsRec& DrawnBounds;
    std::function<void(const std::string& text, double percent)> ReportProgress;
    std::function<bool()> Cancelled;
    // The progress range of the passes while two levels are cross-faded (percent,
    // applied by the progress report); on = false ends it.
    std::function<void(bool on, double from, double to)> SetProgressSubRange;
    // The outline coverage table that the passes fill for projections with a curved
    // outline (null: none kept), and whether the coverage also becomes the pixel's
    // alpha (a transparent background).
    TEdgeCoverageTable* Coverage = nullptr;
    bool CoverageToAlpha = false;
    // Threads of the passes: 0 every core, 1 the calling thread alone. The picture is
    // the same bit for bit whatever the number.
    int32_t Threads = 0;
    // The tile cache of the tile levels (null: the process's own).
    TTileCache* Tiles = nullptr;
    // Where the world-grid passes of a cross-fade keep the inverse projection of
    // every pixel: the first pass works it out, the second reads it (null: each
    // pass works out its own).
    TPixelPositions* Positions = nullptr;
    // The palette of the settings for passes over rasters of more pixels than there
    // are cell values, made once for the passes of a cross-fade (null: each pass
    // makes its own).
    const TTerrainPalette* Palette = nullptr;

    bool IsCancelled() const { return Cancelled && Cancelled(); }
    void Report(const std::string& text, double percent) const
    {
        if (ReportProgress)
            ReportProgress(text, percent);
    }
};

// One full pass over the raster (24-bit) and mask (8-bit, one land-fraction byte a
// pixel) from a world grid.
void DrawTerrainFromGrid300(const TTerrainDrawing& d, TRG& raster, TRG& mask);
void DrawTerrainFromGrid900(const TTerrainDrawing& d, TRG& raster, TRG& mask);
void DrawTerrainFromGrid2700(const TTerrainDrawing& d, TRG& raster, TRG& mask);

// The level the scale chooses into raster and mask, cross-faded with the coarser
// level when allowed (the raster's size is the map's).
void DrawTerrainLevels(const TTerrainDrawing& d, TRG& raster, TRG& mask, bool allowCrossFade);
