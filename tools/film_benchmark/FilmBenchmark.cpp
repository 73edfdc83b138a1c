// A 1280 x 720 map film of 10 s at 25 fps over a 2400 x 1400 map with two
// paths growing one after the other (the camera follows their tips): the
// whole film made and written, uncompressed and as MJPEG, in seconds of work
// per second of film ("s_per_film_s"; below 1 is faster than real time). A
// film is made frame after frame: every frame depends on the writer's state,
// and the encoders' own threads are left at their defaults.
//
// Then each kind of film of a finished world map drawn from the real Data folder
// beside the program (1556 x 778, land by height with shading, sea by depth,
// lakes, rivers, borders and towns with their objects), at 1280 x 720: the map
// video, the Flash film and the turning globe, on one core (the process bound to
// one CPU, the drawing passes on one thread) and on every core. "s_per_film_s"
// is wall time per film second, "cpu_s_per_film_s" the machine time of all
// threads per film second.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sched.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/app/ProgramStart.h"
#include "core/document/MapDocument.h"
#include "core/geodata/GeoData.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/Rivers.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/PathObject.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "platform/HeadlessProgressDisplay.h"
#include "platform/MessageBoxes.h"
#include "studio/Animation.h"
#include "tools/headless_core/HeadlessCore.h"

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

std::string ProgramFile()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("film_benchmark") : exe.string();
}

// The map core of the studio with the real geodata, started once; the map
// document of the finished world map in a folder of the run.
class TWorldMapCore {
public:
    // Null without the real geodata.
    static TWorldMapCore* Get()
    {
        if (!tried_) {
            tried_ = true;
            const std::filesystem::path data = std::filesystem::path(ProgramFile()).parent_path() / "Data";
            if (std::filesystem::exists(data / "Topo/TopoArr.bin") && std::filesystem::exists(data / "Vec/States.BIN"))
                core_ = std::make_unique<TWorldMapCore>();
        }
        return core_ && !core_->MapDocument.empty() ? core_.get() : nullptr;
    }
    // Stopped while the application still runs.
    static void Stop() { core_.reset(); }

    TWorldMapCore()
    {
        StartHeadlessCore(ProgramFile(), std::make_unique<THeadlessMessageBoxes>(),
                          std::make_unique<THeadlessProgressDisplay>());
        RiversKeepSea = true;
        StartProgram();
        TMapSettingsHolder& settings = CurrentMapSettings();
        ResetMapSettings(settings);
        TMapSettingsRec& s = settings.Rec;
        s.MapWidth = 1556;
        s.MapHeight = 778;
        s.LandSource = 1;
        s.SeaSource = 1;
        s.LandShading = 3;
        s.SeaShading = 3;
        s.LakesVisible = 1;
        s.RiversVisible = 1;
        s.StateBordersVisible = 1;
        s.TownsVisible = 1;
        // Drawn once so that the towns' objects belong to the document.
        TRGImage view;
        if (!CreateMap(view, TMapRun{.ShowProgress = false, .AllowCancel = false}))
            return;
        const std::string path = folder_.filePath("world.OLR").toStdString();
        if (SaveMapDocument(settings, path, true))
            MapDocument = path;
    }
    ~TWorldMapCore() { StopHeadlessCore(); }
    QString Folder() const { return folder_.path(); }

    std::string MapDocument;

private:
    static inline bool tried_ = false;
    static inline std::unique_ptr<TWorldMapCore> core_;
    QTemporaryDir folder_;
};

// The process on the first CPU it may run on while it lives, and the drawing
// passes on one thread: a film made on one core.
class TOneCore {
public:
    explicit TOneCore(bool on) : on_(on)
    {
        if (!on_)
            return;
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
                break;
            }
        sched_setaffinity(0, sizeof one, &one);
        SetDefaultRowBandThreads(1);
    }
    ~TOneCore()
    {
        if (!on_)
            return;
        SetDefaultRowBandThreads(0);
        sched_setaffinity(0, sizeof saved_, &saved_);
    }

private:
    bool on_;
    cpu_set_t saved_{};
};

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Arguments: the film kind, and 1 one core or 0 every core. Two seconds of film at 25
// frames a second, written uncompressed (the Flash film as SWF).
void BM_WorldMapFilm720p(benchmark::State& state)
{
    TWorldMapCore* core = TWorldMapCore::Get();
    if (!core) {
        state.SkipWithError("no real geodata beside the program: run tools/geodata_builder/make_data.sh");
        return;
    }
    const int32_t kind = int32_t(state.range(0));
    std::unique_ptr<TAnimation> film = CreateAnimation(kind);
    if (!film || !NewAnimationFromMapDocument(*film, core->MapDocument, core->Folder().toStdString() + "/", true)) {
        state.SkipWithError("the film document was not made");
        return;
    }
    film->List.SequencePaths(film->Map.Objects);
    TAnimationSettings& s = film->Settings;
    s.Width = 1280;
    s.Height = 720;
    s.Duration.FrameRate = 25;
    s.Duration.SetSeconds(2);
    film->Position.FrameRate = 25;
    s.Optimize = false;
    s.Path = (core->Folder() + "/film").toStdString();
    const TOneCore oneCore(state.range(1) == 1);
    double cpu = 0;
    for (auto _ : state) {
        const double start = ProcessSeconds();
        if (!film->MakeFilm())
            state.SkipWithError("the film was not made");
        cpu += ProcessSeconds() - start;
    }
    const double filmSeconds = 2.0 * double(state.iterations());
    state.counters["s_per_film_s"] = benchmark::Counter(filmSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cpu_s_per_film_s"] = cpu / filmSeconds;
    state.counters["frames"] = s.FramesToWrite();
    state.counters["objects"] = double(film->Map.Objects.Count());
}
BENCHMARK(BM_WorldMapFilm720p)
    ->ArgNames({"kind", "one_core"})
    ->ArgsProduct({{AnimationKindMapVideo, AnimationKindMapFlash, AnimationKindGlobe}, {1, 0}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TWorldMapCore::Stop();
    benchmark::Shutdown();
    return 0;
}
