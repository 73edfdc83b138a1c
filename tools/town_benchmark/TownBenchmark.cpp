// The towns layer on a world map of 1920 x 960 pixels with a full town table
// (150,000 places of made-up towns spread over the world, all above the limit, so
// that 1,001 are drawn): selection, agglomerations, symbols and both label passes,
// or a preview (red pixels only). Argument: threads (1 one core, 0 all). The
// selection, the agglomeration test and the symbol copies use every core; the
// objects are made and the names placed on the window's thread. Needs no geodata.
#include <benchmark/benchmark.h>

#include <memory>

#include <QGuiApplication>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/geodata/GeoData.h"
#include "core/graphics/RasterImage.h"
#include "core/mapdraw/LabelRaster.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/Towns.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ObjectModule.h"
#include "core/settings/MapSettings.h"
#include "platform/HeadlessProgressDisplay.h"
#include "platform/MessageBoxes.h"

namespace {

void StartCore()
{
    static bool started = false;
    if (started)
        return;
    StartObjectModule();
    StartMapDrawModule();
    StartAppServices(std::make_unique<THeadlessMessageBoxes>(), std::make_unique<THeadlessProgressDisplay>());
    HostedInStudio = true;
    uint32_t seed = 4711;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int32_t t = 1; t <= kCityRecords; ++t) {
        TCityRec& c = CityTable[t];
        c.Number = t;
        c.Name = "Town " + std::to_string(t);
        c.Longitude = double(next() % 36000) / 100 - 180;
        c.Latitude = double(next() % 15000) / 100 - 75;
        c.Population = 200000 + int32_t(next() % 5000000);
        c.AgglomerationPopulation = t % 50 == 0 ? 4000000 : 0;
    }
    started = true;
}

void Towns(benchmark::State& state, bool preview)
{
    StartCore();
    SetDefaultRowBandThreads(static_cast<int32_t>(state.range(0)));
    ResetMapSettings(CurrentMapSettings());
    TMapSettingsRec& s = CurrentMapSettings().Rec;
    s.MapWidth = 1920;
    s.MapHeight = 960;
    s.Extract = TGeoBoundsRec{-180, 180, -90, 90};
    s.TownsVisible = 1;
    s.TownLimit = 100000;
    s.TownAgglomerations = 1;
    const TGeoBoundsRec& e = s.Extract;
    s.DrawCentreLon = (e.LonMin + e.LonMax) / 2;
    s.DrawCentreLat = (e.LatMin + e.LatMax) / 2;
    s.DrawLonSpan = e.LonMax - e.LonMin;
    s.DrawLatSpan = e.LatMax - e.LatMin;
    s.VisibleBounds = e;
    AssignMapSettings(DrawingSettings(), CurrentMapSettings());
    DrawnBounds() = e;
    TRG layer;
    TObjectList objects;
    for (auto _ : state) {
        layer.Allocate(s.MapWidth, s.MapHeight, rgkRGB);
        layer.ClearAlpha();
        objects.Clear();
        CreateLabelRaster(s.MapWidth, s.MapHeight);
        DrawTowns(layer, objects, preview);
        FreeLabelRaster();
    }
    state.counters["towns"] = double(MarkedTowns().size());
    state.counters["objects"] = objects.Count();
    SetDefaultRowBandThreads(0);
}

void TownsAtTheCap(benchmark::State& state) { Towns(state, false); }
void TownsPreview(benchmark::State& state) { Towns(state, true); }

} // namespace

BENCHMARK(TownsAtTheCap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(TownsPreview)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
