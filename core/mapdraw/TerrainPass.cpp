/*
 * Finishes a parked terrain drawing: an earlier pass left the cell values in the elevation buffer,
 * the colour cells in the vegetation buffer and the coverage in the raster, and ShadeParkedPixels
 * turns them into final colours in row bands. The elevation buffer has to be complete and smoothed
 * by then, because the shade of a pixel is worked out from the buffer and not from its own value
 * alone.
 */
#include "core/mapdraw/TerrainPass.h"

#include <algorithm>

#include "core/graphics/RasterImage.h"
#include "core/mapdraw/ElevationBuffer.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/TerrainColors.h"
#include "core/mapdraw/VegetationBuffer.h"
#include "core/settings/Localization.h"
#include "core/settings/NumericHelpers.h"

namespace terrain_pass {

std::string Bracketed(const char* key) { return "(" + Translate(key) + ")"; }

// The shading pass over the parked values: the blue channel holds the coverage.
void ShadeParkedPixels(const TTerrainDrawing& d, TRG& raster, const TTerrainPalette& palette,
                       const TElevationBuffer& elevation, const TVegetationBuffer& colours, int32_t rowStep)
{
    const int32_t w = raster.Width(), h = raster.Height();
    const TMapSettingsRec& s = d.Settings;
    const TSlopeShader shader((s.Extract.LonMax - s.Extract.LonMin) / NonZero(s.MapWidth),
                              (s.Extract.LatMax - s.Extract.LatMin) / NonZero(s.MapHeight));
    const bool shading = palette.ShadingOn();
    // A raster of one row makes h - 1 zero, hence the floor of 1 in the divisor.
    const TBandJoin join(d, Bracketed("steShading"), rowStep,
                         [h](int32_t y) { return double(y) * 100 / std::max(1, h - 1); });
    RunRowBands(
        0, h - 1, RowBandThreads(d.Threads),
        [&](int32_t y0, int32_t y1, int32_t, const std::atomic<bool>& stop) {
            TVegCell cell;
            for (int32_t y = y0; y <= y1 && !stop.load(std::memory_order_relaxed); ++y) {
                uint32_t* row = raster.RGBRow(y);
                for (int32_t x = 0; x < w; ++x) {
                    // Read before the pixel is overwritten with its colour below, so this pass can
                    // run just once over a raster. A byte of 128 gives a coverage of about 0.502.
                    const double coverage = double(row[x] & 0xFF) / 255;
                    colours.ReadVegetationCell(x, y, cell);
                    const int32_t shade = shading ? TerrainShadeAt(elevation, shader, x, y) : 0;
                    row[x] = ToPixel(
                        palette.ShadedTerrainColor(elevation.ReadElevation(x, y), shade, cell, coverage, w, h, x, y));
                }
            }
        },
        [&](int32_t y0, int32_t y1, int32_t) { return join.Rows(y0, y1); });
}

} // namespace terrain_pass
