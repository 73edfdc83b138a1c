// The finished world map as drawmap makes it: 1920 x 1080 pixels, land by height
// with hill shading, sea by depth, all lakes, rivers and state borders at the
// default densities, drawn by map creation with every layer redrawn, then saved as
// PNG. Each phase (the progress sections, and the save) is a counter in ms per map;
// the argument is the number of threads (0 = every core). Needs the real Data
// folder beside the program (make_data.sh). The rasteriser's own cost is measured
// on synthetic shapes: per shape and per point, for lake polygons and border lines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include <QGuiApplication>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/app/ProgramStart.h"
#include "core/geodata/GeoData.h"
#include "core/graphics/MapView.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/ShapeRasterizer.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/objects/ObjectModule.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "platform/HeadlessProgressDisplay.h"
#include "platform/MessageBoxes.h"

namespace {

using TClock = std::chrono::steady_clock;

// Sums the time of every progress section over all runs.
class TSectionClock : public THeadlessProgressDisplay {
public:
    void SetSegmentLabel(const std::string& text) override
    {
        if (text == current_)
            return;
        Stop();
        current_ = text;
        start_ = TClock::now();
    }
    void Stop()
    {
        if (!current_.empty())
            Totals[current_] += std::chrono::duration<double, std::milli>(TClock::now() - start_).count();
        current_.clear();
    }
    std::map<std::string, double> Totals;

private:
    std::string current_;
    TClock::time_point start_;
};

std::string ProgramFile()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("map_benchmark") : exe.string();
}

TSectionClock* clock = nullptr;
bool coreStarted = false;

bool StartCore()
{
    if (coreStarted)
        return true;
    const std::filesystem::path data = std::filesystem::path(ProgramFile()).parent_path() / "Data";
    if (!std::filesystem::exists(data / "Topo/TopoArr.bin") || !std::filesystem::exists(data / "Vec/States.BIN"))
        return false;
    InitSystemData(ProgramFile());
    StartObjectModule();
    StartMapDrawModule();
    StartTerrainBackground();
    StartVectorLayers();
    auto display = std::make_unique<TSectionClock>();
    clock = display.get();
    StartAppServices(std::make_unique<THeadlessMessageBoxes>(), std::move(display));
    HostedInStudio = true;
    StartProgram();
    coreStarted = true;
    return true;
}

// The world map drawn and saved: width x height (margin above and below), towns too when asked.
void DrawAndSaveWorldMap(benchmark::State& state, int32_t threads, int32_t width, int32_t height, int32_t marginY,
                         bool towns)
{
    if (!StartCore()) {
        state.SkipWithError("no real geodata beside the program: run tools/geodata_builder/make_data.sh");
        return;
    }
    SetDefaultRowBandThreads(threads);
    TMapSettingsHolder& settings = CurrentMapSettings();
    ResetMapSettings(settings);
    TMapSettingsRec& s = settings.Rec;
    s.MapWidth = width;
    s.MapHeight = height;
    s.MarginY = marginY;
    s.LandSource = 1;
    s.SeaSource = 1;
    s.LakesVisible = 1;
    s.RiversVisible = 1;
    s.StateBordersVisible = 1;
    s.TownsVisible = towns ? 1 : 0;
    const std::string file = (std::filesystem::temp_directory_path() / "map_benchmark.png").string();
    clock->Totals.clear();
    double saveMs = 0;
    for (auto _ : state) {
        // Every layer is drawn anew, as for a new map.
        for (TLayer* layer : {static_cast<TLayer*>(&TopoLayer()), static_cast<TLayer*>(&WaterLayer()),
                              static_cast<TLayer*>(&BorderLayer())})
            for (int32_t slot = 0; slot < LayerSlotCount; ++slot)
                layer->ValidOf(slot) = false;
        TRGImage view;
        if (!CreateMap(view, TMapRun{.AllowCancel = false})) {
            state.SkipWithError("the map was not drawn");
            return;
        }
        clock->Stop();
        const auto start = TClock::now();
        TRGImage flat;
        flat.AssignFlattened(view);
        flat.SaveToFile(QString::fromStdString(file));
        saveMs += std::chrono::duration<double, std::milli>(TClock::now() - start).count();
    }
    const double runs = static_cast<double>(state.iterations());
    for (const auto& [section, ms] : clock->Totals)
        if (!section.empty())
            state.counters[section + " ms"] = ms / runs;
    state.counters["(flatten and save PNG) ms"] = saveMs / runs;
    std::filesystem::remove(file);
    SetDefaultRowBandThreads(0);
}

// The 1920 x 1080 picture drawmap makes of the world.
void FinishedWorldMap(benchmark::State& state)
{
    DrawAndSaveWorldMap(state, static_cast<int32_t>(state.range(0)), 1920, 960, 120, false);
}

// 10000 x 5000 pixels at the level of the small tiles, with every layer: lakes,
// rivers, state borders and towns.
void LargeWorldMap(benchmark::State& state)
{
    DrawAndSaveWorldMap(state, static_cast<int32_t>(state.range(0)), 10000, 5000, 0, true);
}

// Rings of a lake: a regular polygon of `points` corners and radius 40 pixels.
void LakePolygons(benchmark::State& state)
{
    const int32_t points = static_cast<int32_t>(state.range(0));
    TRG layer;
    layer.Allocate(400, 400, rgkRGB);
    layer.FillWhite();
    layer.ClearAlpha();
    TShapeRasterizer r;
    const TShapeStyle style;
    int64_t shapes = 0;
    for (auto _ : state) {
        r.ClearPoints();
        const double cx = 100 + shapes % 200, cy = 100 + (shapes / 7) % 200;
        for (int32_t i = 0; i < points; ++i) {
            const double a = 2 * std::numbers::pi * i / points;
            r.AddPoint(cx + 40 * std::cos(a) + (i % 3) * 0.3, cy + 40 * std::sin(a));
        }
        r.BeginLakePolygon(layer, style);
        r.EndPolygon(layer, TRGBRec{0, 0, 128}, 0);
        ++shapes;
    }
    state.counters["us/shape"] = benchmark::Counter(static_cast<double>(shapes) * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns/point"] = benchmark::Counter(static_cast<double>(shapes) * points * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A border line of `points` points zigzagging across a map of 1920 x 1080, 1 pixel wide.
void BorderLines(benchmark::State& state)
{
    const int32_t points = static_cast<int32_t>(state.range(0));
    TRG layer;
    layer.Allocate(1920, 1080, rgkRGB);
    layer.FillWhite();
    layer.ClearAlpha();
    TShapeRasterizer r;
    TShapeStyle style;
    style.FixedWidth = 1;
    int64_t shapes = 0;
    for (auto _ : state) {
        r.ClearPoints();
        for (int32_t i = 0; i < points; ++i)
            r.AddPoint(100 + 1700.0 * i / points, 500 + 300 * std::sin(i * 0.01) + (i % 5) * 0.7);
        r.DrawPolylineSmooth(layer, nullptr, TShapeBlendMode::Plain, TRGBRec{255, 0, 0}, TRGBRec{}, 0, style);
        ++shapes;
    }
    state.counters["us/shape"] = benchmark::Counter(static_cast<double>(shapes) * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns/point"] = benchmark::Counter(static_cast<double>(shapes) * points * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(FinishedWorldMap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(LargeWorldMap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(LakePolygons)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BorderLines)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
