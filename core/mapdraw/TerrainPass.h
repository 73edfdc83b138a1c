#pragma once
// Parts shared by the terrain passes (world grids and tiles): the join of the
// bands on the calling thread, the shading pass over the parked cell values,
// and the per-band bounds. Internal to the map drawing.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "core/geodata/GeoDataRecords.h"
#include "core/graphics/RasterImage.h"
#include "core/mapdraw/TerrainBackground.h"

class TElevationBuffer;
class TTerrainPalette;
class TVegetationBuffer;

namespace terrain_pass {

inline uint32_t ToPixel(TColor c) { return 0xFF000000u | uint32_t(SwapRedBlue(c)); }
std::string Bracketed(const char* key);

// What the calling thread does after each band of a pass: the progress reports
// of the band's rows in order, and Cancel after each of them.
class TBandJoin {
public:
    TBandJoin(const TTerrainDrawing& d, std::string text, int32_t rowStep, std::function<double(int32_t)> percent)
        : d_(d), text_(std::move(text)), rowStep_(rowStep), percent_(std::move(percent))
    {
    }
    // False once Cancel was seen after one of the rows.
    bool Rows(int32_t y0, int32_t y1) const
    {
        for (int32_t y = y0; y <= y1; ++y) {
            if (y % rowStep_ == 0)
                d_.Report(text_, percent_(y));
            if (d_.IsCancelled())
                return false;
        }
        return true;
    }

private:
    const TTerrainDrawing& d_;
    std::string text_;
    int32_t rowStep_;
    std::function<double(int32_t)> percent_;
};

void ShadeParkedPixels(const TTerrainDrawing& d, TRG& raster, const TTerrainPalette& palette,
                       const TElevationBuffer& elevation, const TVegetationBuffer& colours, int32_t rowStep);

// What one band of the colouring pass found beside its pixels: the drawn extent
// of its rows, joined into the drawing's bounds in row order.
struct TBandBounds {
    bool Drawn = false;
    TGeoBoundsRec Bounds{};
};

// The position and coverage of a projected pixel (lon, lat its centre before
// projection; coverage the inverse's tolerance on the way in): a pixel whose
// inverse has no finite position is off the world, coverage 0.
template <typename Inverse>
inline void InvertPixel(Inverse& inverse, double& lon, double& lat, double& coverage)
{
    inverse.Invert(lon, lat, coverage);
    if (!std::isfinite(lon) || !std::isfinite(lat)) {
        lon = 0;
        lat = 0;
        coverage = 0;
    }
    if (!(coverage >= 0))
        coverage = 0;
}

// One point of the 2700 x 1350 world grid as its pass samples it (the polar
// fall-back of the tile pass).
int16_t SampleWorldGrid2700(const TMapSettingsRec& s, double detail, bool colours, double lon, double lat,
                            TVegCell& cell);

} // namespace terrain_pass
