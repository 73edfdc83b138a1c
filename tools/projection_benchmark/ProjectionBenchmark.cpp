// Forward and inverse projection per point, for each of the six projections, on a
// grid over the world (the points proj_timing.sh hands to PROJ). The terrain pass
// inverts one point per map pixel, so the inverse and the pixel inverse with its
// outline coverage are what a drawing pays.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/geodata/WinkelTableMaker.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/settings/MapProjection.h"

namespace {

struct TPt {
    double X, Y;
};

// Longitude -175..175 and latitude -85..85 in 5-degree steps: 71 x 35 points.
const std::vector<TPt>& GeoPoints()
{
    static const std::vector<TPt> pts = [] {
        std::vector<TPt> v;
        for (int lat = -85; lat <= 85; lat += 5)
            for (int lon = -175; lon <= 175; lon += 5)
                v.push_back({double(lon), double(lat)});
        return v;
    }();
    return pts;
}

// The extract each projection is measured with: the world, or for the azimuthal
// projections and the cone a quarter of it around 30 degrees north.
TProjectionArgs ArgsFor(uint8_t projection)
{
    if (projection >= 3)
        return TProjectionArgs{0, 0, 90, 90, -30};
    return TProjectionArgs{0, 0, 360, 180, 0};
}

std::vector<TPt> Projected(uint8_t projection)
{
    std::vector<TPt> out;
    for (TPt p : GeoPoints()) {
        ProjectGeoPoint(p.X, p.Y, projection, ArgsFor(projection));
        out.push_back(p);
    }
    return out;
}

void EnsureWinkelTables()
{
    static const bool done = [] {
        ComputeWinkelInverseTable(WinkelInverseTable());
        ComputeWinkelOutlineTable(WinkelOutlineTable());
        return true;
    }();
    (void)done;
}

void BM_Forward(benchmark::State& state)
{
    const auto projection = uint8_t(state.range(0));
    const TProjectionArgs a = ArgsFor(projection);
    const auto& pts = GeoPoints();
    for (auto _ : state)
        for (TPt p : pts) {
            ProjectGeoPoint(p.X, p.Y, projection, a);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}

void BM_Inverse(benchmark::State& state)
{
    const auto projection = uint8_t(state.range(0));
    const TProjectionArgs a = ArgsFor(projection);
    const auto pts = Projected(projection);
    // The Winkel tripel iterates to the default 0.0001.
    for (auto _ : state)
        for (TPt p : pts) {
            InverseProjectPoint(p.X, p.Y, projection, a);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}

// The terrain pass's inverse: weight 1.0 reads the Winkel tripel table.
void BM_InversePixel(benchmark::State& state)
{
    EnsureWinkelTables();
    const auto projection = uint8_t(state.range(0));
    const TProjectionArgs a = ArgsFor(projection);
    const auto pts = Projected(projection);
    for (auto _ : state)
        for (TPt p : pts) {
            double w = 1.0;
            InverseProjectPixel(p.X, p.Y, w, a.LonC, a.LatC, a.LonSpan, a.LatSpan, 0.5, true,
                                a.RotLat, projection);
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(w);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}

} // namespace

BENCHMARK(BM_Forward)->DenseRange(0, 5)->ArgName("projection");
BENCHMARK(BM_Inverse)->DenseRange(0, 5)->ArgName("projection");
BENCHMARK(BM_InversePixel)->DenseRange(1, 5)->ArgName("projection");

BENCHMARK_MAIN();
