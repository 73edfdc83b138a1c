#pragma once
// The cell values of one terrain pass, parked between the colouring and the
// shading pass. A one-pixel frame around the raster (x in -1..width, y in
// -1..height) lets the shading read the neighbours of edge pixels without tests.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/mapdraw/HillShading.h"

class TElevationBuffer {
public:
    void AllocElevationBuffer(int32_t width, int32_t height);
    void FreeElevationBuffer();
    bool Allocated() const { return Cells != nullptr; }
    int32_t Width() const { return W; }
    int32_t Height() const { return H; }
    std::ptrdiff_t Stride() const { return std::ptrdiff_t(W) + 2; }

    void WriteElevation(int32_t x, int32_t y, int16_t v) { Cells[Index(x, y)] = v; }
    int16_t ReadElevation(int32_t x, int32_t y) const { return Cells[Index(x, y)]; }
    // The cell of pixel (x, y); its neighbours lie at +-1 and +-Stride().
    const int16_t* CellPtr(int32_t x, int32_t y) const { return Cells.get() + Index(x, y); }
    int16_t* CellPtr(int32_t x, int32_t y) { return Cells.get() + Index(x, y); }

private:
    std::size_t Index(int32_t x, int32_t y) const
    {
        return std::size_t(y + 1) * std::size_t(W + 2) + std::size_t(x + 1);
    }
    std::unique_ptr<int16_t[]> Cells;
    int32_t W = 0;
    int32_t H = 0;
};

// The shade of pixel (x, y) from its nine buffered values, by the pass's shader
// (the degrees per pixel of the drawing).
inline TShade TerrainShadeAt(const TElevationBuffer& elevation, const TSlopeShader& shader, int32_t x, int32_t y)
{
    return shader.ShadeAt(elevation.CellPtr(x, y), elevation.Stride());
}
