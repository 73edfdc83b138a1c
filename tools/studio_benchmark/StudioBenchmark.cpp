// The studio's per-frame model work. A 10-minute film at 25 fps whose 20 paths
// are chained one after another: building its camera table, and what a frame
// costs once it is built (the table is only checked against the timings). A map
// of 1,000 objects (20 paths, 980 symbols): applying the animation at one film
// position, which a film does for every frame. Both run on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/graphics/RasterImage.h"
#include "core/graphics/SymbolArt.h"
#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "core/objects/SymbolObject.h"
#include "studio/AnimationLists.h"
#include "studio/AnimationSettings.h"
#include "studio/Camera.h"

namespace {

TObjectInitRec Init() { return MakeObjectInitRec(0, 0, GenKindUser, NoGeoPosition, 0, "noID", true, false); }

const TRG& Look()
{
    static const std::unique_ptr<TRG> raster = [] {
        auto r = std::make_unique<TRG>();
        r->Allocate(3, 3, rgkRGB);
        return r;
    }();
    return *raster;
}

// Paths end to start along a zigzag, then symbols up to `objects`.
void MakeMap(TObjectList& map, int32_t paths, int32_t objects)
{
    TPath style;
    for (int32_t i = 0; i < paths; ++i) {
        TPathObject path(Look(), Init(), style);
        TPathPolyline line;
        line.Points = {{100 * i, 0}, {100 * i + 50, 60 + 10 * i}, {100 * (i + 1), 0}};
        line.PointIndex = {0, 1, 2};
        path.SetPolyline(std::move(line));
        map.AddCopy(path);
    }
    TSymbolArt symbol;
    InitSymbolArt(symbol.Rec);
    for (int32_t i = paths; i < objects; ++i)
        map.AddCopy(TSymbolObject(Look(), Init(), symbol, symbol));
}

TAnimationSettings TenMinutes()
{
    TAnimationSettings s;
    s.Duration.Seconds = 600;
    s.Duration.FrameRate = 25;
    s.Width = 640;
    s.Height = 480;
    return s;
}

void BM_CameraTableBuild(benchmark::State& state)
{
    TObjectList map;
    MakeMap(map, 20, 20);
    TAnimationList list;
    list.BuildFromObjects(map);
    list.SequencePaths(map);
    const TAnimationSettings settings = TenMinutes();
    TCameraMovement table;
    for (auto _ : state) {
        table.Invalidate();
        benchmark::DoNotOptimize(table.Prepare(list, map, settings.Duration));
    }
    state.counters["frames"] = table.FrameCount();
    state.counters["rows"] = table.RowCount();
}
BENCHMARK(BM_CameraTableBuild)->Unit(benchmark::kMillisecond);

void BM_CameraPointPerFrame(benchmark::State& state)
{
    TObjectList map;
    MakeMap(map, 20, 20);
    TAnimationList list;
    list.BuildFromObjects(map);
    list.SequencePaths(map);
    const TAnimationSettings settings = TenMinutes();
    TCameraMovement table;
    table.Prepare(list, map, settings.Duration);
    int32_t frame = 0;
    for (auto _ : state) {
        // What a rendered frame asks: is the table current, and where to look.
        table.Prepare(list, map, settings.Duration);
        int32_t x = 0, y = 0;
        benchmark::DoNotOptimize(list.CameraPointAt(x, y, frame / 15000.0, settings, map, table));
        frame = (frame + 37) % 15001;
    }
}
BENCHMARK(BM_CameraPointPerFrame)->Unit(benchmark::kMicrosecond);

void BM_ApplyAt1000Objects(benchmark::State& state)
{
    TObjectList map;
    MakeMap(map, 20, 1000);
    TObjectList work;
    work.CopyFrom(map);
    TAnimationList list;
    list.BuildFromObjects(map);
    list.SequencePaths(map);
    double x = 0;
    for (auto _ : state) {
        list.ApplyAt(map, work, x);
        x = x >= 1 ? 0 : x + 0.001;
    }
    state.counters["objects"] = map.Count();
}
BENCHMARK(BM_ApplyAt1000Objects)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
