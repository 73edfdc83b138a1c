// drawmap [Field=value ...] OUT.ext
//
// Draws the map of the settings record (reset to a new map, then each Field set
// by its name) with the map core's own map creation and a headless progress
// display, and saves the flattened map in the format the extension names. Prints
// the time of every phase; exits non-zero with a message on a bad argument or a
// failed drawing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QGuiApplication>

#include "SettingsFields.h"
#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/app/ProgramStart.h"
#include "core/geodata/GeoData.h"
#include "core/graphics/MapView.h"
#include "core/graphics/PictureCodec.h"
#include "core/graphics/PictureFiles.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/objects/ObjectModule.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSize.h"
#include "platform/HeadlessProgressDisplay.h"
#include "platform/MessageBoxes.h"
#include "platform/RuntimeFolder.h"
#include "tools/headless_core/HeadlessCore.h"

namespace {

using TClock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a long drawing cannot distort a
// phase. The result keeps fractions of a millisecond.
double MillisecondsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Times every segment of the drawing by the progress texts it shows.
class TTimingDisplay : public THeadlessProgressDisplay {
public:
    // A new text ends the running segment and starts the next. An empty or repeated text leaves
    // the clock running: the labels "A", "A", "", "B" give one segment A, lasting from its first
    // label until B appears.
    void SetSegmentLabel(const std::string& text) override
    {
        THeadlessProgressDisplay::SetSegmentLabel(text);
        if (text.empty() || text == current_)
            return;
        // Must come before current_ is overwritten, because the finished segment is stored under
        // the old text.
        Close();
        current_ = text;
        start_ = TClock::now();
    }
    // Stores the running segment, if there is one. The last segment has no following label to end
    // it, so the caller has to close it; a second call adds nothing.
    void Close()
    {
        if (current_.empty())
            return;
        Segments.push_back({current_, MillisecondsSince(start_)});
        current_.clear();
    }
    // Forgets what was shown before the drawing.
    void Restart()
    {
        // Cleared without Close(), so a segment still open from the start-up is dropped, not
        // recorded. start_ may stay old: it is read only while current_ holds a text, and both are
        // set together.
        current_.clear();
        Segments.clear();
    }
    // In the order in which the segments ended. A text that comes back later gets a second entry;
    // times are not summed by name.
    std::vector<std::pair<std::string, double>> Segments;

private:
    // Empty means that no segment is running.
    std::string current_;
    TClock::time_point start_;
};

// With a message it reports an error on stderr and gives exit code 1; with null it prints the help
// on stdout and gives 0. main returns the result directly.
int Usage(const char* message)
{
    if (message) {
        std::fprintf(stderr, "drawmap: %s\n(drawmap --help lists the fields)\n", message);
        return 1;
    }
    std::fprintf(stdout,
                 "usage: drawmap [--cross-fade] [Field=value ...] OUT.ext\n"
                 "  Draws a map and saves it as OUT.ext: .tif .bmp .jpg .gif .pcx .png .tga .jp2\n"
                 "  --cross-fade  the terrain may fade between two grid levels, as the studio's films do\n"
                 "  Latitudes in the record (Extract, RotationLat) are positive to the south; Area takes\n"
                 "  true degrees, north positive. Fields are set on top of a new map's settings:\n");
    // A settings holder of its own, so the help can list the defaults without starting the map
    // core.
    TMapSettingsHolder defaults;
    InitMapSettings(defaults);
    ResetMapSettings(defaults);
    // Set after the reset, so the list shows these sizes whatever the reset left there.
    defaults.Rec.MapWidth = StudioStartMapWidth;
    defaults.Rec.MapHeight = StudioStartMapHeight;
    for (const std::string& line : SettingFieldNames(defaults.Rec))
        std::fprintf(stdout, "    %s\n", line.c_str());
    DoneMapSettings(defaults);
    return 0;
}

// Starts the map core as the studio does (no editor windows, no INI file) with
// headless message boxes and progress display, and stops it in reverse.
class TCore {
public:
    // Hands the caller plain pointers to both objects while their ownership goes to the core. main
    // uses them only while the TCore lives.
    TCore(const std::string& programFile, TTimingDisplay*& display, THeadlessMessageBoxes*& boxes)
    {
        auto b = std::make_unique<THeadlessMessageBoxes>();
        auto d = std::make_unique<TTimingDisplay>();
        // The pointers are taken before the moves below, which leave b and d null.
        boxes = b.get();
        display = d.get();
        StartHeadlessCore(programFile, std::move(b), std::move(d));
    }
    // Runs on each way out of the try block in main, early returns and exceptions included, and
    // before a catch handler prints its message.
    ~TCore() { StopHeadlessCore(); }
};

} // namespace

// Exit codes: 0 for a saved map or the help, 1 for a bad argument, 2 for an exception other than a
// picture error, 3 when the map was not drawn, 4 when saving failed.
int main(int argc, char** argv)
{
    // Has to be set before the application object exists, since Qt chooses its platform plugin
    // there. A value from the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::EnsureRuntimeFolder();
    QGuiApplication app(argc, argv);

    std::vector<std::string> fields;
    std::string out;
    bool crossFade = false;
    for (int i = 1; i < argc; ++i) {
        // The tests run in order: options, then anything with "=" as a field, then the output
        // file. An output path therefore cannot contain "=", while a lone "-" counts as a file
        // name.
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return Usage(nullptr);
        if (arg == "--cross-fade")
            crossFade = true;
        else if (arg.size() > 1 && arg[0] == '-')
            return Usage(("unknown option \"" + arg + "\"").c_str());
        else if (arg.find('=') != std::string::npos)
            fields.push_back(arg);
        else if (out.empty())
            out = arg;
        else
            return Usage(("more than one output file: \"" + out + "\" and \"" + arg + "\"").c_str());
    }
    if (out.empty())
        return Usage("no output file given");
    if (PictureFormatOfFile(QString::fromStdString(out)) == TPictureFormat::Unknown)
        return Usage(("\"" + out + "\": the extension names no picture format").c_str());

    // Check every argument, and that the picture can be written, before anything is loaded.
    {
        // A throwaway record: here only the error messages matter. The same arguments are applied
        // again to the real record once the core runs.
        TMapSettingsRec probe{};
        TDrawMapArea area;
        for (const std::string& f : fields) {
            const std::string error = ApplySettingArgument(f, probe, area);
            if (!error.empty())
                return Usage(error.c_str());
        }
        // Made absolute, so a bare "map.png" is checked against the current folder.
        const QFileInfo folder(QFileInfo(QString::fromLocal8Bit(out.c_str())).absolutePath());
        if (!folder.isDir())
            return Usage(("cannot write \"" + out + "\": the folder " + folder.filePath().toStdString() +
                          " does not exist")
                             .c_str());
        if (!folder.isWritable())
            return Usage(("cannot write \"" + out + "\": the folder " + folder.filePath().toStdString() +
                          " is not writable")
                             .c_str());
    }
    for (const std::string& f : fields)
        if (const std::string note = UnusedFieldNote(f); !note.empty())
            std::fprintf(stderr, "drawmap: %s\n", note.c_str());
    // True when an argument starts with exactly this name and "=": "MapWidth=800" counts for
    // MapWidth, "MapWidthX=800" does not.
    const auto given = [&](const char* name) {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const std::string& f) { return f.rfind(std::string(name) + "=", 0) == 0; });
    };

    TTimingDisplay* display = nullptr;
    THeadlessMessageBoxes* boxes = nullptr;
    std::vector<std::pair<std::string, double>> phases;
    try {
        const QString programFile = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
        TCore core(programFile.toStdString(), display, boxes);

        auto start = TClock::now();
        StartProgram();
        phases.push_back({"start-up (folders, texts, geodata)", MillisecondsSince(start)});

        TMapSettingsHolder& settings = CurrentMapSettings();
        ResetMapSettings(settings);
        TDrawMapArea area;
        // The returned message can be ignored, as each of these arguments has already passed the
        // probe.
        for (const std::string& f : fields)
            ApplySettingArgument(f, settings.Rec, area);
        // Applied after all fields, so Area wins over an Extract argument wherever it stands. The
        // latitudes change sign: 35 to 60 north becomes -60..-35 in the record.
        if (area.Given)
            SetAreaExtract(area, settings.Rec);
        // A new map shows the whole world, which the azimuthal projections cannot: without
        // an extract of its own such a map shows the hemisphere around the centre, as the
        // projection dialog would limit it.
        const bool extractGiven = area.Given || given("Extract");
        // Exactly the 180 x 180 degrees these projections can show. An extract the user gave is
        // not narrowed here; if it is too wide, the check below refuses it.
        if (!extractGiven && (settings.Rec.Projection == 4 || settings.Rec.Projection == 5))
            settings.Rec.Extract = TGeoBoundsRec{-90, 90, -90, 90};
        const std::string unfit = CheckExtractForProjection(settings.Rec);
        if (!unfit.empty())
            return Usage(unfit.c_str());
        // The record holds sizes from the reset either way, so it cannot tell which were asked
        // for; the two flags do. The extract must be final by now, because a missing size follows
        // its proportions.
        const std::string unsized = SizeMapLikeTheEditor(settings.Rec, given("MapWidth"), given("MapHeight"));
        if (!unsized.empty())
            return Usage(unsized.c_str());

        TRGImage view;
        display->Restart();
        start = TClock::now();
        const bool drawn = CreateMap(view, TMapRun{.AllowCancel = false, .AllowCrossFade = crossFade});
        // Ends the last segment before the phase is measured, so the segments lie within the map
        // creation time.
        display->Close();
        phases.push_back({"map creation", MillisecondsSince(start)});
        if (!drawn) {
            std::fprintf(stderr, "drawmap: the map was not drawn");
            // The headless boxes keep their messages instead of showing them, so the reasons are
            // printed here.
            for (const auto& shown : boxes->Shown)
                std::fprintf(stderr, ": %s", shown.Text.c_str());
            std::fprintf(stderr, "\n");
            return 3;
        }

        start = TClock::now();
        TRGImage flat;
        flat.AssignFlattened(view);
        flat.SaveToFile(QString::fromStdString(out));
        phases.push_back({"flatten and save", MillisecondsSince(start)});

        // Read after the drawing, which may have normalised the centre, so the printed extract and
        // rotation can differ from the arguments.
        const TMapSettingsRec& s = settings.Rec;
        std::printf("drawmap: %s, %d x %d pixels, projection %d, extract %.4g..%.4g / %.4g..%.4g, rotation %.4g / %.4g\n",
                    out.c_str(), flat.BitmapWidth(), flat.BitmapHeight(), int(s.Projection), s.Extract.LonMin, s.Extract.LonMax,
                    s.Extract.LatMin, s.Extract.LatMax, s.RotationLon, s.RotationLat);
        for (const auto& [name, ms] : phases) {
            std::printf("  %-40s %9.1f ms\n", name.c_str(), ms);
            // Must match the name pushed after CreateMap, or the segments are not listed. They can
            // add up to less than the phase, as time before the first label belongs to none.
            if (name == "map creation")
                for (const auto& [segment, segmentMs] : display->Segments)
                    std::printf("    %-38s %9.1f ms\n", segment.c_str(), segmentMs);
        }
        return 0;
    } catch (const PictureError& e) {
        std::fprintf(stderr, "drawmap: saving \"%s\" failed: %s\n", out.c_str(), e.what());
        return 4;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drawmap: %s\n", e.what());
        return 2;
    }
}
