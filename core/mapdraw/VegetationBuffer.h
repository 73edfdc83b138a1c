#pragma once
// Vegetation and satellite colours of the map pixels. A drawing that colours land
// by vegetation or satellite, or the sea by satellite, samples two colours beside
// each height; this buffer parks them per pixel (with a one-pixel frame like the
// elevation buffer) until the pixel is coloured. Drawings that need no colours
// leave it unallocated and read white.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/geodata/GeoDataRecords.h"
#include "core/mapdraw/HillShading.h"
#include "base/RangeError.h"

constexpr TVegCell WhiteVegetationCell{255, 255, 255, 255, 255, 255};

// round((1-u)(1-v) a + u(1-v) b + (1-u) v c + u v d), halves to even, checked to a
// byte. a is the corner (c, r), b (c + 1, r), c (c, r + 1), d (c + 1, r + 1); u weighs
// towards column c + 1, v towards row r + 1.
namespace vegetation_detail {
// The byte of a blended sum: in range it rounds without a call; anything else is
// the range error.
inline uint8_t ToByte(double s)
{
    if (s >= -0.5 && s <= 255.5) {
        const double r = RoundHalfEvenSmall(s);
        if (r >= 0 && r <= 255)
            return static_cast<uint8_t>(r);
    }
    return checked::Store<uint8_t>(checked::Round(s));
}
} // namespace vegetation_detail

inline uint8_t BilinearByte(double a, double b, double c, double d, double u, double v)
{
    return vegetation_detail::ToByte((1 - u) * (1 - v) * a + u * (1 - v) * b + (1 - u) * v * c + u * v * d);
}

// Each byte of the four cells blended as BilinearByte does; the four weights are
// the same products, formed once.
inline void BlendVegGridCells(const TVegCell& a, const TVegCell& b, const TVegCell& c, const TVegCell& d, double u,
                       double v, TVegCell& out)
{
    // Four equal cells blend to themselves: the weights sum to 1 within far less
    // than half a unit, so every byte rounds back to its own value.
    if (a == b && a == c && a == d) {
        out = a;
        return;
    }
    const double w00 = (1 - u) * (1 - v), w10 = u * (1 - v), w01 = (1 - u) * v, w11 = u * v;
    auto blend = [=](uint8_t p, uint8_t q, uint8_t r, uint8_t t) {
        return vegetation_detail::ToByte(w00 * p + w10 * q + w01 * r + w11 * t);
    };
    out.VegR = blend(a.VegR, b.VegR, c.VegR, d.VegR);
    out.VegG = blend(a.VegG, b.VegG, c.VegG, d.VegG);
    out.VegB = blend(a.VegB, b.VegB, c.VegB, d.VegB);
    out.SatR = blend(a.SatR, b.SatR, c.SatR, d.SatR);
    out.SatG = blend(a.SatG, b.SatG, c.SatG, d.SatG);
    out.SatB = blend(a.SatB, b.SatB, c.SatB, d.SatB);
}

// Land source 2 (vegetation) or 3 (satellite), or sea source 2 (satellite).
bool ColorsNeededFor(uint8_t landSource, uint8_t seaSource);

class TVegetationBuffer {
public:
    // Set at the start of every drawing; every operation below except
    // ReadVegetationCell does nothing while it is false.
    bool ColorTilesNeeded = false;

    void AllocVegetationBuffer(int32_t width, int32_t height);
    void FreeVegetationBuffer();
    bool Allocated() const { return !Cells.empty(); }

    void StoreVegetationCell(int32_t x, int32_t y, const TVegCell& cell)
    {
        if (ColorTilesNeeded)
            Cells[Index(x, y)] = cell;
    }
    void ReadVegetationCell(int32_t x, int32_t y, TVegCell& cell) const
    {
        cell = ColorTilesNeeded ? Cells[Index(x, y)] : WhiteVegetationCell;
    }

    // The corners of the current sampling square: 1 (c, r), 2 (c + 1, r),
    // 3 (c, r + 1), 4 (c + 1, r + 1).
    void SetCornerColor(const TVegCell& cell, int corner);
    void BlendVegetationCorners(TVegCell& out, double u, double v) const;

    // Pixel (-1, -1) is cell 0, pixel (width, height) the last cell.
    std::size_t Index(int32_t x, int32_t y) const
    {
        return std::size_t(y + 1) * std::size_t(W + 2) + std::size_t(x + 1);
    }
    std::size_t CellCount() const { return Cells.size(); }

private:
    std::vector<TVegCell> Cells;
    int32_t W = 0;
    int32_t H = 0;
    TVegCell CornerColors[4]{};
};

// The buffer of the running drawing.
extern TVegetationBuffer VegetationBuffer;

// At the start of every drawing: whether its land or sea sources need colours,
// and the world colour grid read on the first drawing that needs it (a missing
// file leaves the grids black and is not looked for again).
void EnsureVegetationData(uint8_t landSource, uint8_t seaSource);
struct TMapSettingsRec;
void EnsureVegetationData(const TMapSettingsRec& drawingSettings);
