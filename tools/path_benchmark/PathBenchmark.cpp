// A 1,000-point route with a border and a shadow over a 1920 x 1080 map, rendered
// the three ways a path is drawn: into its own raster for the map view, directly
// onto the map, and as layers for the Flash writer. One path is drawn on one core
// (its layers are drawn in order, each over the one before).
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/graphics/PathRendering.h"
#include "core/graphics/RasterImage.h"

namespace {

// A wandering route that crosses the whole map several times.
TPolyLinePoints Route()
{
    TPolyLinePoints pts;
    for (int i = 0; i < 1000; ++i) {
        const double t = i / 999.0;
        pts.push_back({static_cast<int32_t>(40 + 1840 * (0.5 + 0.5 * std::sin(t * 9.0))),
                       static_cast<int32_t>(40 + 1000 * t + 30 * std::sin(t * 157.0))});
    }
    return pts;
}

TPath RouteStyle()
{
    TPath s;
    s.Width = 6;
    s.BorderSize = 2;
    s.ShadowDistance = 4;
    s.Progress = 70;
    s.RestOpacity = 50;
    s.EndCap = pckArrowAnchor;
    return s;
}

class TCountingTarget : public TFlashPathLayerTarget {
public:
    void PlacePathLayer(const TPolyLinePoints& twips, const TFlashPathLayerRec&) override { Points += twips.size(); }
    size_t Points = 0;
};

void BM_RenderPath(benchmark::State& state)
{
    const TPolyLinePoints pts = Route();
    const TPath style = RouteStyle();
    TRG raster;
    TPixelBufferArray samples;
    QPainterPath path;
    for (auto _ : state) {
        RenderPath(raster, style, pts, samples, path);
        benchmark::ClobberMemory();
    }
    state.counters["width"] = raster.Width();
    state.counters["height"] = raster.Height();
}
BENCHMARK(BM_RenderPath)->Unit(benchmark::kMillisecond);

void BM_DrawPathOnRG(benchmark::State& state)
{
    const TPolyLinePoints pts = Route();
    const TPath style = RouteStyle();
    TRG map;
    map.Allocate(1920, 1080, rgkRGB);
    map.Fill(0xC0E0C0);
    for (auto _ : state) {
        DrawPathOnRG(map, style, pts, 0, 0, 80);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawPathOnRG)->Unit(benchmark::kMillisecond);

void BM_ExportPathToFlash(benchmark::State& state)
{
    const TPolyLinePoints pts = Route();
    const TPath style = RouteStyle();
    TCountingTarget target;
    for (auto _ : state) {
        ExportPathToFlash(target, style, pts, 0, 0, 80);
        benchmark::DoNotOptimize(target.Points);
    }
}
BENCHMARK(BM_ExportPathToFlash)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
