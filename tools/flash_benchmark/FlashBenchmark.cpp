// Writing a map film through the Flash facade: a 1280 x 720 map picture, two
// paths (one with a border and a shadow) that grow over 250 frames, the movie
// made, compressed and saved with its page. A film is written in frame order on
// one core (every frame adds to the one movie), so there is only a one-core
// figure; the map picture's pixel data is built once, at saving.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>

#include "core/graphics/GraphicsFlash.h"
#include "core/graphics/PathRendering.h"
#include "core/graphics/RasterImage.h"

namespace {

TPolyLinePoints Route(double phase)
{
    TPolyLinePoints pts;
    for (int i = 0; i < 400; ++i) {
        const double t = i / 399.0;
        pts.push_back({static_cast<int32_t>(40 + 1200 * t), static_cast<int32_t>(360 + 250 * std::sin(t * 7 + phase))});
    }
    return pts;
}

void BM_WriteMapFilm(benchmark::State& state)
{
    TRG map;
    map.Allocate(1280, 720, rgkRGB);
    for (int32_t y = 0; y < 720; ++y)
        for (int32_t x = 0; x < 1280; ++x)
            map.SetPixelColor(x, y, ((x * 7) & 0xFF) | (((y * 3) & 0xFF) << 8) | (((x ^ y) & 0xFF) << 16));
    const TPolyLinePoints a = Route(0), b = Route(2);
    TPath plain;
    plain.Width = 4;
    TPath bordered = plain;
    bordered.BorderSize = 2;
    bordered.ShadowDistance = 3;
    bordered.DashKind = 1;
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/Film";
    size_t bytes = 0;
    for (auto _ : state) {
        TFlashMaker maker(1280, 720, 25);
        TFlashObjRG mapObj;
        TFlashObjPath one, two;
        maker.SetBackground(0xFFFFFF, false);
        AddIEBitmapImage(maker, mapObj, map);
        maker.ReservePathDepths(one, plain.BorderSize + 3);
        maker.ReservePathDepths(two, bordered.BorderSize + 3);
        TFlashPathLayerPlacer toOne(maker, one), toTwo(maker, two);
        for (int f = 0; f < 250; ++f) {
            maker.Place(mapObj, 0, 0);
            plain.Progress = f * 100.0 / 249;
            bordered.Progress = std::min(100.0, f * 100.0 / 150);
            ExportPathToFlash(toOne, plain, a, 0, 0, 100);
            ExportPathToFlash(toTwo, bordered, b, 0, 0, 100);
            maker.ShowFrames(1);
        }
        maker.SaveToFile(base + ".SWF");
        maker.WriteHtmlPage(base, ".HTML", ".SWF");
        bytes = maker.Movie().FileLength;
    }
    state.counters["frames"] = 250;
    state.counters["file_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_WriteMapFilm)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
