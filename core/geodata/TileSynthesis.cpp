/*
 * Fills a tile by walking its pixels in square blocks, turning each block into a fractional source
 * position and blending the four source cells around it. The grid builders start from the tile's
 * place in the world grid, the upsamplers from the corner of one small tile; apart from that they
 * share the same walk and clamping. Pixels of a block come out equal, which leaves steps in the
 * result. Smoothing is a separate call on the finished height tile.
 */
#include "core/geodata/TileSynthesis.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/geodata/GeoData.h"
#include "core/geodata/HeightInterpolation.h"
#include "core/geodata/Tiles.h"
#include "base/RangeError.h"

namespace {

// The source position of target pixel (i, j), both 1-based: every block of
// `block` x `block` pixels samples the same place (integer division).
struct TSamplePos {
    int32_t C0, C1, R0, R1;
    double Fx, Fy;
};

TSamplePos SamplePos(double x, double y, int32_t srcWidth, int32_t srcHeight)
{
    // Clamping makes the outermost cells stand in for neighbours beyond the source. x = 0.625
    // gives C0 = C1 = 1, and y = 1350.125 in the grid gives R0 = R1 = 1350. The fractions come
    // from the unclamped position, which does no harm in a colour blend because both cells are
    // then the same.
    TSamplePos p;
    p.C0 = std::clamp(int32_t(std::trunc(x)), 1, srcWidth);
    p.C1 = std::clamp(int32_t(std::trunc(x)) + 1, 1, srcWidth);
    p.R0 = std::clamp(int32_t(std::trunc(y)), 1, srcHeight);
    p.R1 = std::clamp(int32_t(std::trunc(y)) + 1, 1, srcHeight);
    p.Fx = x - std::trunc(x);
    p.Fy = y - std::trunc(y);
    return p;
}

uint8_t BlendByte(uint8_t a, uint8_t b, uint8_t c, uint8_t d, double fx, double fy)
{
    // The order is a, then its neighbour in x (b), then in y (c), then the diagonal one (d);
    // callers must keep it or the axes swap. The weights add up to 1, so the result stays between
    // the smallest and largest byte. With a = c = 0, b = d = 80 and fx = 0.625 it is 50 for any
    // fy.
    const double v = (1 - fx) * (1 - fy) * a + fx * (1 - fy) * b + (1 - fx) * fy * c + fx * fy * d;
    return checked::Store<uint8_t>(checked::Round(v));
}

TVegCell BlendColorCell(const TVegCell& c00, const TVegCell& c10, const TVegCell& c01, const TVegCell& c11,
                        double fx, double fy)
{
    return {BlendByte(c00.VegR, c10.VegR, c01.VegR, c11.VegR, fx, fy),
            BlendByte(c00.VegG, c10.VegG, c01.VegG, c11.VegG, fx, fy),
            BlendByte(c00.VegB, c10.VegB, c01.VegB, c11.VegB, fx, fy),
            BlendByte(c00.SatR, c10.SatR, c01.SatR, c11.SatR, fx, fy),
            BlendByte(c00.SatG, c10.SatG, c01.SatG, c11.SatG, fx, fy),
            BlendByte(c00.SatB, c10.SatB, c01.SatB, c11.SatB, fx, fy)};
}

// Calls f(i, j, x, y) for every target pixel with the source position of its block.
template <typename F>
void ForEachTargetPixel(int32_t width, int32_t height, int32_t block, double x0, double y0, F f)
{
    // Not one formula in the block size: 0.625 for blocks of 4, 0.5625 for 16.
    const double offset = block == 16 ? 0.5625 : 0.625;
    // The divisions must stay integer to form the blocks: with blocks of 4 and x0 = 0, j = 1..4
    // all give x = 0.625 and j = 5 gives 1.625.
    for (int32_t i = 1; i <= height; ++i)
        for (int32_t j = 1; j <= width; ++j)
            f(i, j, x0 + (j - 1) / block + offset, y0 + (i - 1) / block + offset);
}

void GridOrigin(int32_t n, double& x0, double& y0)
{
    // A tile covers 2700 / 36 = 75 grid columns but 1350 / 36 = 37.5 rows, so every second tile
    // row starts half a cell down: tile 37 has x0 = 0, y0 = 37.5. The origin therefore has to be
    // fractional.
    x0 = double((n - 1) % kTileColumns) * 75;
    y0 = double((n - 1) / kTileColumns) * 37.5;
}

} // namespace

void SynthesizeTopoFromGrid(int32_t resolution, int32_t n, int16_t* out)
{
    const int32_t w = TileWidth(resolution), h = TileHeight(resolution);
    double x0, y0;
    GridOrigin(n, x0, y0);
    // The block size makes both resolutions cover the same stretch of grid: 300 / 4 and 1200 / 16
    // are both 75 columns. Near its edges a tile also reads grid cells of the next tile, so the
    // blend runs on across the border.
    ForEachTargetPixel(w, h, resolution == 0 ? 4 : 16, x0, y0, [&](int32_t i, int32_t j, double x, double y) {
        const TSamplePos p = SamplePos(x, y, 2700, 1350);
        out[size_t(i - 1) * size_t(w) + size_t(j - 1)] =
            InterpolateHeight(TopoGrid(p.R0, p.C0).Height, TopoGrid(p.R0, p.C1).Height, TopoGrid(p.R1, p.C0).Height,
                              TopoGrid(p.R1, p.C1).Height, p.Fx, p.Fy, 1, 2);
    });
}

void SynthesizeColoursFromGrid(int32_t resolution, int32_t n, TVegCell* out)
{
    const int32_t w = TileWidth(resolution), h = TileHeight(resolution);
    double x0, y0;
    GridOrigin(n, x0, y0);
    // Same positions as for the heights, so colours and heights of a synthesised tile line up. One
    // call fills both the vegetation and the satellite bytes.
    ForEachTargetPixel(w, h, resolution == 0 ? 4 : 16, x0, y0, [&](int32_t i, int32_t j, double x, double y) {
        const TSamplePos p = SamplePos(x, y, 2700, 1350);
        out[size_t(i - 1) * size_t(w) + size_t(j - 1)] =
            BlendColorCell(VegGrid(p.R0, p.C0), VegGrid(p.R0, p.C1), VegGrid(p.R1, p.C0), VegGrid(p.R1, p.C1), p.Fx, p.Fy);
    });
}

void UpsampleTopoTile(const int16_t* small, int16_t* large)
{
    auto src = [&](int32_t r, int32_t c) { return small[size_t(r - 1) * 300 + size_t(c - 1)]; };
    // Only this small tile is read, never its neighbours: x runs from 0.625 to 299.625, so the
    // first block uses column 1 twice and the last one columns 299 and 300.
    ForEachTargetPixel(1200, 600, 4, 0, 0, [&](int32_t i, int32_t j, double x, double y) {
        const TSamplePos p = SamplePos(x, y, 300, 150);
        large[size_t(i - 1) * 1200 + size_t(j - 1)] =
            InterpolateHeight(src(p.R0, p.C0), src(p.R0, p.C1), src(p.R1, p.C0), src(p.R1, p.C1), p.Fx, p.Fy, 1, 2);
    });
}

void UpsampleColourTile(const TVegCell* small, TVegCell* large)
{
    auto src = [&](int32_t r, int32_t c) -> const TVegCell& { return small[size_t(r - 1) * 300 + size_t(c - 1)]; };
    ForEachTargetPixel(1200, 600, 4, 0, 0, [&](int32_t i, int32_t j, double x, double y) {
        const TSamplePos p = SamplePos(x, y, 300, 150);
        large[size_t(i - 1) * 1200 + size_t(j - 1)] =
            BlendColorCell(src(p.R0, p.C0), src(p.R0, p.C1), src(p.R1, p.C0), src(p.R1, p.C1), p.Fx, p.Fy);
    });
}

void SmoothTopoTile(int16_t* tile, int32_t w, int32_t h, int32_t passes)
{
    std::vector<int16_t> scratch(size_t(w) * size_t(h));
    for (int32_t pass = 0; pass < passes; ++pass) {
        // Each pass reads a copy of the previous result; averaging in place would mix in cells
        // already smoothed and make the outcome depend on the scan order.
        std::copy(tile, tile + scratch.size(), scratch.begin());
        for (int32_t i = 1; i < h - 1; ++i)
            for (int32_t j = 1; j < w - 1; ++j) {
                int32_t sum = 0;
                bool seen = false;
                for (int32_t di = -1; di <= 1; ++di)
                    for (int32_t dj = -1; dj <= 1; ++dj) {
                        int32_t v = scratch[size_t(i + di) * size_t(w) + size_t(j + dj)];
                        // Land below sea level is coded as its height minus 15000, so -15010 means
                        // -10. The offset has to come off before summing, or a single such cell
                        // would drag the mean down by thousands.
                        if (v <= -15000) {
                            v += 15000;
                            seen = true;
                        }
                        sum += v;
                    }
                int32_t m = checked::Round(sum / 9.0);
                // One marked cell among the nine is enough to mark a negative mean again: eight
                // cells of -15010 and one of 8 sum to -72, giving -8, stored as -15008. A mean of
                // 0 or more is stored plain.
                if (seen && m < 0)
                    m -= 15000;
                tile[size_t(i) * size_t(w) + size_t(j)] = checked::Store<int16_t>(m);
            }
    }
}
