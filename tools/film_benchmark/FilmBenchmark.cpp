// A 1280 x 720 map film of 10 s at 25 fps over a 2400 x 1400 map with two
// paths growing one after the other (the camera follows their tips): the
// whole film made and written, uncompressed and as MJPEG, in seconds of work
// per second of film ("s_per_film_s"; below 1 is faster than real time). A
// film is made frame after frame on one core: every frame depends on the
// writer's state, and the encoders' own threads are left at their defaults.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

#include "core/app/AppServices.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/PathObject.h"
#include "platform/HeadlessProgressDisplay.h"
#include "platform/MessageBoxes.h"
#include "studio/Animation.h"

namespace {

TObjectInitRec Init() { return MakeObjectInitRec(0, 0, GenKindUser, NoGeoPosition, 0, "noID", true, false); }

void AddPath(TObjectList& map, const TRG& look, std::vector<std::pair<int32_t, int32_t>> points)
{
    TPath style;
    style.Progress = 100;
    TPathObject path(look, Init(), style);
    TPathPolyline line;
    for (auto [x, y] : points) {
        line.Points.push_back({x, y});
        line.PointIndex.push_back(int32_t(line.PointIndex.size()));
    }
    path.SetPolyline(std::move(line));
    map.AddCopy(path);
}

void BM_MapFilm720p(benchmark::State& state)
{
    StartObjectModule();
    StartAppServices(std::make_unique<THeadlessMessageBoxes>(), std::make_unique<THeadlessProgressDisplay>());
    {
        QTemporaryDir dir;
        TAnimationMapVideo doc;
        TMapSettingsRec& rec = doc.Map.Setting.Rec;
        rec.MapWidth = 2400;
        rec.MapHeight = 1400;
        doc.Map.Raster.Allocate(2400, 1400, rgkRGB);
        for (int32_t y = 0; y < 1400; ++y)
            for (int32_t x = 0; x < 2400; ++x)
                doc.Map.Raster.RGBRow(y)[x] = 0xFF000000u | uint32_t((x / 7) & 255) << 16 | uint32_t((y / 5) & 255) << 8 | 0x60;
        TRG look;
        look.Allocate(3, 3, rgkRGB);
        AddPath(doc.Map.Objects, look, {{100, 100}, {900, 500}, {1600, 300}, {2300, 1200}});
        AddPath(doc.Map.Objects, look, {{2300, 1300}, {1200, 900}, {200, 1300}});
        doc.List.BuildFromObjects(doc.Map.Objects);
        doc.List.Get(0).Properties[0].End = 0.5;
        doc.List.Get(1).Properties[0].Start = 0.5;
        doc.List.SequencePaths(doc.Map.Objects);
        doc.Action.WorkObjects.CopyFrom(doc.Map.Objects);
        TAnimationSettings& s = doc.Settings;
        s.Width = 1280;
        s.Height = 720;
        s.Duration.FrameRate = 25;
        s.Duration.Seconds = 10;
        s.Path = dir.filePath("film").toStdString();
        if (state.range(0) == 1) {
            s.Compressed = true;
            s.Codec.SetEncoder("mjpeg");
        }
        for (auto _ : state) {
            if (!doc.MakeFilm())
                state.SkipWithError("the film was not made");
        }
        state.counters["s_per_film_s"] =
            benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["frames"] = s.FramesToWrite();
    }
    StopAppServices();
    StopObjectModule();
}
BENCHMARK(BM_MapFilm720p)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
