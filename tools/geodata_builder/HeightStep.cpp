// The world height grid from ETOPO5, with the coast taken from the shoreline
// rings: land whose source height is negative is coded as land below sea level
// (Qattara, Turfan, Death Valley), sea whose source height is positive as shallow
// sea. A lake of the shoreline data whose floor the source holds below sea level
// (the Caspian, the Aral Sea, Ladoga, Onega, the Dead Sea) is coded as water with
// its depths, as the sea is.
#include "BuildSteps.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/RangeError.h"

namespace {
constexpr double kCell = 2.0 / 15.0;
constexpr int32_t kRows = 1350, kCols = 2700;

double CentreLat(int32_t row) { return 90 - (row - 0.5) * kCell; }
double CentreLon(int32_t col) { return -180 + (col - 0.5) * kCell; }
const TCellGrid kWorldGrid{kRows, kCols, kCell};

} // namespace

// For every cell whose centre lies inside a ring of the level, the ring's number in
// the list (from 1); 0 for the other cells.
template <typename Cell>
std::vector<Cell> RasterizeLevel(const std::vector<TShoreRing>& rings, int32_t level, const TCellGrid& grid)
{
    const int32_t kRows = grid.Rows, kCols = grid.Cols;
    const double kCell = grid.Cell;
    auto CentreLat = [&](int32_t row) { return 90 - (row - 0.5) * kCell; };
    std::vector<Cell> cells(size_t(kRows) * kCols);
    std::vector<std::pair<int32_t, double>> crossings;  // row, longitude
    for (size_t n = 0; n < rings.size(); ++n) {
        const TShoreRing& ring = rings[n];
        // The Antarctic ring is open at the pole; its land comes from the heights.
        if (ring.Level != level || ring.South <= -89.9)
            continue;
        crossings.clear();
        const auto& p = ring.Points;
        for (size_t i = 0; i < p.size(); ++i) {
            const auto [x0, y0] = p[i];
            const auto [x1, y1] = p[(i + 1) % p.size()];
            if (y0 == y1)
                continue;
            const double lo = std::min(y0, y1), hi = std::max(y0, y1);
            // Rows whose centre latitude lies in [lo, hi). The row range is widened by one
            // on each side and decided by the test below alone: a vertex that lies on a
            // row centre must count for exactly one of its two edges, and the rounding of
            // a range formula can drop it from both, which leaves a row with an odd count.
            const int32_t rFirst = static_cast<int32_t>(std::floor((90 - hi) / kCell + 0.5));
            const int32_t rLast = static_cast<int32_t>(std::floor((90 - lo) / kCell + 0.5)) + 1;
            for (int32_t r = std::max(rFirst, 1); r <= std::min(rLast, kRows); ++r) {
                const double lat = CentreLat(r);
                if (lat < lo || lat >= hi)
                    continue;
                crossings.emplace_back(r, x0 + (lat - y0) * (x1 - x0) / (y1 - y0));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            if (crossings[i].first != crossings[i + 1].first) {
                --i;  // an odd count on a row cannot happen for a closed ring; resynchronise
                continue;
            }
            const int32_t r = crossings[i].first;
            const int32_t cFirst = static_cast<int32_t>(std::ceil((crossings[i].second + 180) / kCell + 0.5));
            const int32_t cEnd = static_cast<int32_t>(std::ceil((crossings[i + 1].second + 180) / kCell + 0.5));
            for (int32_t c = cFirst; c < cEnd; ++c) {
                const int32_t col = ((c - 1) % kCols + kCols) % kCols + 1;
                cells[size_t(r - 1) * kCols + size_t(col - 1)] = sizeof(Cell) == 1 ? Cell(1) : Cell(n + 1);
            }
        }
    }
    return cells;
}
template std::vector<uint8_t> RasterizeLevel(const std::vector<TShoreRing>&, int32_t, const TCellGrid&);
template std::vector<int32_t> RasterizeLevel(const std::vector<TShoreRing>&, int32_t, const TCellGrid&);

TLandMask RasterizeLand(const std::vector<TShoreRing>& rings)
{
    TLandMask mask;
    const std::vector<int32_t> cells = RasterizeLevel<int32_t>(rings, 1, kWorldGrid);
    for (size_t i = 0; i < cells.size(); ++i)
        mask.Cells[i] = cells[i] != 0;
    return mask;
}

TInlandWater RasterizeInlandWater(const std::vector<TShoreRing>& rings)
{
    // Lakes, less their islands, with the ponds on those islands as bodies of their own.
    TInlandWater water;
    water.Body = RasterizeLevel<int32_t>(rings, 2, kWorldGrid);
    const std::vector<int32_t> islands = RasterizeLevel<int32_t>(rings, 3, kWorldGrid);
    const std::vector<int32_t> ponds = RasterizeLevel<int32_t>(rings, 4, kWorldGrid);
    for (size_t i = 0; i < water.Body.size(); ++i) {
        if (islands[i])
            water.Body[i] = 0;
        if (ponds[i])
            water.Body[i] = ponds[i];
    }
    return water;
}

void BuildHeights(TGeoDataSet& data, const TEtopoGrid& etopo, const TLandMask& mask, const TInlandWater& inland)
{
    std::vector<uint8_t> land(size_t(kRows) * kCols);
    std::vector<double> height(land.size());
    // Per water body: its cells, and those the source holds below sea level.
    std::unordered_map<int32_t, std::pair<int64_t, int64_t>> bodies;
    for (int32_t r = 1; r <= kRows; ++r)
        for (int32_t c = 1; c <= kCols; ++c) {
            const size_t i = size_t(r - 1) * kCols + size_t(c - 1);
            height[i] = etopo.At(CentreLon(c), CentreLat(r));
            land[i] = mask.Land(r, c) || (CentreLat(r) < -60 && height[i] >= 0);
            if (const int32_t body = inland.Body[i]; body != 0 && land[i]) {
                auto& [cells, below] = bodies[body];
                ++cells;
                below += checked::Round(height[i]) < 0 ? 1 : 0;
            }
        }
    // A body whose floor the source holds below sea level in at least one cell in twenty
    // is water throughout (the source holds the floor of Ladoga and Onega, not their
    // surface); the rest of its cells get the shallowest depth.
    const auto water = [&](size_t i) {
        const int32_t body = inland.Body[i];
        if (body == 0)
            return false;
        const auto it = bodies.find(body);
        return it != bodies.end() && it->second.second * 20 >= it->second.first && it->second.second > 0;
    };
    auto seaNear = [&](int32_t r, int32_t c) {
        for (int32_t dr = -1; dr <= 1; ++dr)
            for (int32_t dc = -1; dc <= 1; ++dc) {
                const int32_t rr = std::clamp(r + dr, 1, kRows);
                const int32_t cc = ((c + dc - 1) % kCols + kCols) % kCols + 1;
                if (!land[size_t(rr - 1) * kCols + size_t(cc - 1)])
                    return true;
            }
        return false;
    };
    for (int32_t r = 1; r <= kRows; ++r)
        for (int32_t c = 1; c <= kCols; ++c) {
            const size_t i = size_t(r - 1) * kCols + size_t(c - 1);
            const int32_t h = checked::Round(height[i]);
            int32_t code;
            if (land[i] && water(i)) {
                // The floor of a lake below sea level: water, with its depth.
                code = std::clamp(h, -14999, -1);
            } else if (land[i]) {
                // Negative heights right at the coast are the sea floor bleeding into the
                // grid, not depressions.
                if (h >= 0 || seaNear(r, c))
                    code = std::clamp(h, 0, 9999);
                else
                    code = std::max(h, -17000) - 15000;
            } else {
                code = std::clamp(h, -14999, -1);
            }
            (*data.Topo)(r, c) = {checked::Store<int16_t>(code), 0};
        }
}
