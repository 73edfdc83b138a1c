// The small height tiles: the source heights sampled at the tiles' own 2'
// pixels, with the coast, the lakes and the land below sea level of the
// shoreline rings rasterised at that resolution too, so that a regional map
// shows a sharper coast than the 8' world grid. The coding follows the world
// grid's: land below sea level away from the coast, shallow sea where the source
// is above sea level off the land, and lakes whose floor the source holds below sea
// level (the Caspian, the Dead Sea) as water with their depths.
#include "BuildSteps.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/geodata/Tiles.h"
#include "base/RangeError.h"

namespace {

constexpr int32_t kCols = 36 * 300, kRows = 36 * 150;
constexpr double kCell = 1.0 / 30;
const TCellGrid kTileGrid{kRows, kCols, kCell};

} // namespace

void BuildSmallTopoTiles(TGeoDataSet& data, const TEtopoGrid& etopo, const std::vector<TShoreRing>& rings,
                         const std::vector<int32_t>& tiles)
{
    const std::vector<uint8_t> land = RasterizeLevel<uint8_t>(rings, 1, kTileGrid);
    // The water bodies inside the land by their ring, as the world grid takes them: lakes
    // less their islands, ponds on the islands as bodies of their own.
    std::vector<int32_t> body = RasterizeLevel<int32_t>(rings, 2, kTileGrid);
    {
        const std::vector<uint8_t> islands = RasterizeLevel<uint8_t>(rings, 3, kTileGrid);
        const std::vector<int32_t> ponds = RasterizeLevel<int32_t>(rings, 4, kTileGrid);
        for (size_t i = 0; i < body.size(); ++i) {
            if (islands[i])
                body[i] = 0;
            if (ponds[i])
                body[i] = ponds[i];
        }
    }
    // A body whose floor the source holds below sea level in one cell in twenty is
    // water throughout, as in the world grid.
    std::unordered_map<int32_t, std::pair<int64_t, int64_t>> bodies;  // cells, cells below sea level
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kCols; ++c)
            if (const int32_t b = body[size_t(r) * kCols + size_t(c)]; b != 0 && land[size_t(r) * kCols + size_t(c)]) {
                auto& [cells, below] = bodies[b];
                ++cells;
                below += checked::Round(etopo.At(-180 + (c + 0.5) * kCell, 90 - (r + 0.5) * kCell)) < 0 ? 1 : 0;
            }
    auto waterBody = [&](int32_t b) {
        const auto it = bodies.find(b);
        return b != 0 && it != bodies.end() && it->second.second > 0 && it->second.second * 20 >= it->second.first;
    };
    auto landAt = [&](int32_t r, int32_t c, double latNorth, double h) {
        return land[size_t(r) * kCols + size_t(c)] != 0 || (latNorth < -60 && h >= 0);
    };
    std::vector<int32_t> numbers = tiles;
    if (numbers.empty())
        for (int32_t n = 1; n <= kTileCount; ++n)
            numbers.push_back(n);
    data.SmallTopoTiles.clear();
    for (const int32_t n : numbers) {
        int32_t col, row;
        TileColRowFromNumber(n, col, row);
        std::vector<int16_t> codes(size_t(300) * 150);
        for (int32_t i = 0; i < 150; ++i)
            for (int32_t j = 0; j < 300; ++j) {
                // 0-based cell of the whole-world grid of tile pixels.
                const int32_t r = (row - 1) * 150 + i, c = (col - 1) * 300 + j;
                const double lon = -180 + (c + 0.5) * kCell, latNorth = 90 - (r + 0.5) * kCell;
                const double height = etopo.At(lon, latNorth);
                const int32_t h = checked::Round(height);
                int32_t code;
                if (landAt(r, c, latNorth, height)) {
                    if (waterBody(body[size_t(r) * kCols + size_t(c)])) {
                        code = std::clamp(h, -14999, -1);
                    } else {
                        // Negative heights right at the coast are the sea floor of the coarser
                        // source bleeding in, not depressions.
                        bool seaNear = false;
                        for (int32_t dr = -2; dr <= 2 && !seaNear; ++dr)
                            for (int32_t dc = -2; dc <= 2 && !seaNear; ++dc) {
                                const int32_t rr = std::clamp(r + dr, 0, kRows - 1);
                                const int32_t cc = ((c + dc) % kCols + kCols) % kCols;
                                seaNear = !land[size_t(rr) * kCols + size_t(cc)];
                            }
                        code = h >= 0 || seaNear ? std::clamp(h, 0, 9999) : std::max(h, -17000) - 15000;
                    }
                } else {
                    code = std::clamp(h, -14999, -1);
                }
                codes[size_t(i) * 300 + size_t(j)] = checked::Store<int16_t>(code);
            }
        data.SmallTopoTiles[n] = std::move(codes);
    }
}
