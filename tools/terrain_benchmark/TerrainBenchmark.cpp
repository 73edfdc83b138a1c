// The terrain pass of a 1920 x 1080 world map per projection, on one core and on
// every core: land by height with hill shading and sea by depth, and land by
// vegetation. Reads the Data folder beside the program when it holds the world
// grids, else draws a synthetic world of the same size (the pass does the same
// work per pixel either way) and says so at the start. Reports ns per output
// pixel as "ns/px"; the second argument is the number of threads (0 = every core).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/geodata/GeoData.h"
#include "core/geodata/GridReduction.h"
#include "core/geodata/TileCache.h"
#include "core/geodata/WinkelTableMaker.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/EdgeCoverage.h"
#include "core/mapdraw/TerrainBackground.h"
#include "core/mapdraw/VegetationBuffer.h"
#include "core/settings/MapSettings.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

std::string DataFolderBesideProgram()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("Data/") : (exe.parent_path() / "Data").string() + "/";
}

void SyntheticWorld()
{
    for (int32_t r = 1; r <= 1350; ++r)
        for (int32_t c = 1; c <= 2700; ++c) {
            const double lon = -180 + (c - 0.5) * 2 / 15.0, lat = 90 - (r - 0.5) * 2 / 15.0;
            const double h = 3000 * std::sin(lon / 17) * std::cos(lat / 11) + 1500 * std::sin(lon / 3 + lat / 5);
            TopoGrid(r, c).Height = int16_t(std::lround(h > 0 ? h : h * 2));
            VegGrid(r, c) = TVegCell{uint8_t(c % 256), uint8_t(r % 256), 90, 40, 80, uint8_t((r + c) % 256)};
        }
    ReduceTopoGrid3x(TopoGrid, TopoGridMedium);
    ReduceTopoGrid3x(TopoGridMedium, TopoGridSmall);
    ReduceVegGrid3x(VegGrid, VegGridMedium);
    ReduceVegGrid3x(VegGridMedium, VegGridSmall);
    ComputeWinkelInverseTable(WinkelInverseTable());
    ComputeWinkelOutlineTable(WinkelOutlineTable());
}

void LoadWorld()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    const std::string data = DataFolderBesideProgram();
    if (std::filesystem::exists(data + "Topo/TopoArr.bin") && std::filesystem::exists(data + "Math/WK.dat")) {
        LoadTopoGrid(data);
        LoadVegGrid(data);
        LoadWinkelInverseTable(data);
        LoadWinkelOutlineTable(data);
        std::fprintf(stderr, "terrain_benchmark: the world grids of %s\n", data.c_str());
    } else {
        SyntheticWorld();
        std::fprintf(stderr,
                     "terrain_benchmark: no geodata in %s: measuring a synthetic world "
                     "(bash tools/geodata_builder/make_data.sh BUILD_DIR gives the real one)\n",
                     data.c_str());
    }
}

void DrawWorld(benchmark::State& state, uint8_t projection, bool vegetation, int32_t threads)
{
    LoadWorld();
    TMapSettingsHolder settings;
    InitMapSettings(settings);
    TMapSettingsRec& s = settings.Rec;
    s.MapWidth = kWidth;
    s.MapHeight = kHeight;
    s.Projection = projection;
    // The globe and the azimuthal map show one hemisphere's span at most.
    if (projection == 4 || projection == 5)
        s.Extract = TGeoBoundsRec{-160, 160, -90, 90};
    s.LandSource = vegetation ? 2 : 1;
    s.SeaSource = 1;
    s.LandShading = 3;
    s.SeaShading = 3;
    EnsureVegetationData(s);
    TRG raster, mask;
    raster.Allocate(kWidth, kHeight, rgkRGB);
    mask.Allocate(kWidth, kHeight, rgkGrey8);
    TGeoBoundsRec bounds{};
    // The outline coverage is kept as map creation keeps it.
    TTerrainDrawing d{s, bounds, {}, {}, {}};
    d.Coverage = &EdgeCoverage();
    d.Threads = threads;
    const double pixels = double(kWidth) * kHeight;
    double nsPerPixel = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ResetVisibleBounds(bounds);
        ClearEdgeCoverage();
        DrawTerrainLevels(d, raster, mask, false);
        benchmark::DoNotOptimize(raster.Bits());
        nsPerPixel += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / pixels;
    }
    state.counters["ns/px"] = benchmark::Counter(nsPerPixel, benchmark::Counter::kAvgIterations);
    DoneMapSettings(settings);
}

// Drawings at a tile level of the map s (land by height with shading, sea by
// depth) from the tiles of the Data folder: the first fills the tile cache; the
// figure is that of the drawings after it.
void TimeTileDrawings(benchmark::State& state, TMapSettingsRec& s, int32_t threads)
{
    const int32_t w = s.MapWidth, h = s.MapHeight;
    s.LandSource = 1;
    s.SeaSource = 1;
    s.LandShading = 3;
    s.SeaShading = 3;
    EnsureVegetationData(s);
    TRG raster, mask;
    raster.Allocate(w, h, rgkRGB);
    mask.Allocate(w, h, rgkGrey8);
    TGeoBoundsRec bounds{};
    static TLocalTileFiles files(DataFolderBesideProgram());
    static TTileCache cache(&files);
    TTerrainDrawing d{s, bounds, {}, {}, {}};
    d.Coverage = &EdgeCoverage();
    d.Threads = threads;
    d.Tiles = &cache;
    DrawTerrainLevels(d, raster, mask, false);
    const double pixels = double(w) * h;
    double nsPerPixel = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ResetVisibleBounds(bounds);
        DrawTerrainLevels(d, raster, mask, false);
        benchmark::DoNotOptimize(raster.Bits());
        nsPerPixel += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / pixels;
    }
    state.counters["ns/px"] = benchmark::Counter(nsPerPixel, benchmark::Counter::kAvgIterations);
}

// A regional map of 1920 x 1080 pixels around the Alps at a tile level: 2 the
// small tiles, 3 and 4 the large ones (made from the small tiles). The first
// drawing fills the tile cache; the figure is that of the drawings after it.
void DrawRegion(benchmark::State& state, int32_t level, int32_t threads)
{
    LoadWorld();
    TMapSettingsHolder settings;
    InitMapSettings(settings);
    TMapSettingsRec& s = settings.Rec;
    s.MapWidth = kWidth;
    s.MapHeight = kHeight;
    // Map pixels per 8' cell: 3 (level 2), 10 (level 3), 32 (level 4).
    const double x = level == 2 ? 3 : level == 3 ? 10 : 32;
    const double lonSpan = kWidth / (x * 7.5), latSpan = lonSpan * kHeight / kWidth;
    s.Extract = TGeoBoundsRec{10 - lonSpan / 2, 10 + lonSpan / 2, -46 - latSpan / 2, -46 + latSpan / 2};
    TimeTileDrawings(state, s, threads);
    DoneMapSettings(settings);
}

void RegionFromTiles(benchmark::State& state) { DrawRegion(state, int32_t(state.range(0)), int32_t(state.range(1))); }

// The whole world at the level of the small tiles, as drawmap draws it (no
// cross-fade): 3840 x 1920 (1.4 map pixels per cell of the 2700 grid) and
// 7680 x 3840 (2.8), land by height with shading and sea by depth. Every drawing
// reads its 1296 tiles: nine cache slots hold a few of them only.
void WorldFromTiles(benchmark::State& state)
{
    LoadWorld();
    const int32_t w = int32_t(state.range(0));
    TMapSettingsHolder settings;
    InitMapSettings(settings);
    TMapSettingsRec& s = settings.Rec;
    s.MapWidth = w;
    s.MapHeight = w / 2;
    TimeTileDrawings(state, s, int32_t(state.range(1)));
    state.counters["level"] = ChooseTerrainLevel(s).Level;
    DoneMapSettings(settings);
}

void HeightsShaded(benchmark::State& state)
{
    DrawWorld(state, uint8_t(state.range(0)), false, int32_t(state.range(1)));
}
void Vegetation(benchmark::State& state) { DrawWorld(state, uint8_t(state.range(0)), true, int32_t(state.range(1))); }

} // namespace

// Arguments: projection, threads (1 one core, 0 every core).
BENCHMARK(HeightsShaded)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// Arguments: tile level (2..4), threads (1 one core, 0 every core).
BENCHMARK(RegionFromTiles)
    ->ArgsProduct({{2, 3, 4}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// Arguments: map width (height half of it), threads (1 one core, 0 every core).
BENCHMARK(WorldFromTiles)
    ->ArgsProduct({{3840, 7680}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(Vegetation)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

BENCHMARK_MAIN();
