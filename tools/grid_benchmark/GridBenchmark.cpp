// The graticule on a world map of 1920 x 960 pixels: lines and labels (their boxes
// reserved in the label raster), per projection and density, smooth or plain. The
// grid draws on the window's thread, so there is only a one-core figure. Needs no
// geodata; the labels are measured with the shipped fonts.
#include <benchmark/benchmark.h>

#include <memory>

#include <QGuiApplication>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/graphics/RasterImage.h"
#include "core/mapdraw/Graticule.h"
#include "core/mapdraw/LabelRaster.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ObjectModule.h"
#include "core/settings/MapProjection.h"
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
    started = true;
}

// Arguments: projection, density, smooth.
void WorldGraticule(benchmark::State& state)
{
    StartCore();
    ResetMapSettings(CurrentMapSettings());
    TMapSettingsRec& s = CurrentMapSettings().Rec;
    s.Projection = static_cast<uint8_t>(state.range(0));
    s.MapWidth = 1920;
    s.MapHeight = 960;
    s.Extract = s.Projection >= AzimuthalEqualAreaProjection ? TGeoBoundsRec{-90, 90, -90, 90}
                                                             : TGeoBoundsRec{-180, 180, -90, 90};
    s.GridVisible = 1;
    s.GridDensity = static_cast<uint8_t>(state.range(1));
    s.GridSmooth = static_cast<uint8_t>(state.range(2));
    s.GridLabelsVisible = 1;
    const TGeoBoundsRec& e = s.Extract;
    s.DrawCentreLon = (e.LonMin + e.LonMax) / 2;
    s.DrawCentreLat = (e.LatMin + e.LatMax) / 2;
    s.DrawLonSpan = e.LonMax - e.LonMin;
    s.DrawLatSpan = e.LatMax - e.LatMin;
    AssignMapSettings(DrawingSettings(), CurrentMapSettings());
    DrawnBounds() = e;
    TRG layer;
    TObjectList objects;
    for (auto _ : state) {
        layer.Allocate(s.MapWidth, s.MapHeight, rgkRGB);
        layer.ClearAlpha();
        CreateLabelRaster(s.MapWidth, s.MapHeight);
        DrawGrid(layer, objects, false);
        FreeLabelRaster();
    }
}

} // namespace

BENCHMARK(WorldGraticule)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {2, 4}, {1}})
    ->Args({1, 4, 0})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
