// makefilm DOCUMENT.OLA [--output FILE] [--format avi|pictures|swf] [--codec NAME]
// Loads an animation document, draws its map, writes its film with a progress
// display on the console and prints the time of each phase.
// A map video written with --format swf becomes a map Flash film for the run
// (and a Flash film written with --format avi or pictures a map video).
// makefilm --new MAP.OLR DOCUMENT.OLA [--kind map|flash|globe] [--size WxH] [--seconds S] [--rate R]
// makes a film document of a map document: a map film (every object animated
// by its default timing, paths grow over the film), the same as a Flash film
// (also with --format swf) or a turning globe, the film of the given size.
// For checking films that are interrupted: --part-bytes N makes AVI parts of
// at most N uncompressed bytes; makefilm --settle FOLDER finishes or undoes
// what film runs killed in the folder left there, as the next run would.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/app/ProgramStart.h"
#include "core/geodata/GeoData.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/Rivers.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/objects/ObjectModule.h"
#include "core/settings/Folders.h"
#include "platform/HeadlessProgressDisplay.h"
#include "platform/MessageBoxes.h"
#include "platform/RuntimeFolder.h"
#include "studio/Animation.h"
#include "studio/AnimationMapFlash.h"
#include "studio/AnimationOutputVideo.h"
#include "studio/FilmFileSet.h"
#include "studio/StudioFiles.h"
#include "tools/headless_core/HeadlessCore.h"

namespace {

using TClock = std::chrono::steady_clock;
double SecondsSince(TClock::time_point start)
{
    return std::chrono::duration<double>(TClock::now() - start).count();
}

constexpr const char* UsageText =
    "usage: makefilm DOCUMENT.OLA [--output FILE] [--format avi|pictures|swf] [--codec NAME]\n"
    "       makefilm --new MAP.OLR DOCUMENT.OLA [--kind map|flash|globe] [--size WxH] [--seconds S] [--rate R]\n"
    "  NAME: uncompressed or an installed encoder (mjpeg, libx264, ...)\n"
    "  --format pictures takes the picture type from FILE's extension (.tif, .bmp, .jpg, .png)\n";

int Usage(const char* why)
{
    std::fprintf(stderr, "makefilm: %s\n%s", why, UsageText);
    return 1;
}

// The film path without the extension the output adds; "film.avi" is an AVI name.
std::string StripFilmExtension(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    const QString suffix = info.suffix().toUpper();
    for (const char* known : {"AVI", "SWF", "TIF", "TIFF", "BMP", "JPG", "JPEG", "PNG"})
        if (suffix == known)
            return path.substr(0, path.size() - size_t(info.suffix().size()) - 1);
    return path;
}

// The picture type a series file name asks for by its extension; -1 for none.
int32_t PictureTypeOfName(const std::string& path)
{
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toUpper();
    if (suffix == "TIF" || suffix == "TIFF")
        return PictureTypeTiff;
    if (suffix == "BMP")
        return PictureTypeBmp;
    if (suffix == "JPG" || suffix == "JPEG")
        return PictureTypeJpeg;
    if (suffix == "PNG")
        return PictureTypePng;
    return -1;
}

// The field of a map document's settings that no map can be drawn with, or
// empty when every field can be: the film run would refuse the document later.
std::string UndrawableMapField(const TMapSettingsRec& r)
{
    constexpr int32_t MaxSide = 65535;
    const TGeoBoundsRec& e = r.Extract;
    for (double v : {e.LonMin, e.LonMax, e.LatMin, e.LatMax})
        if (!std::isfinite(v))
            return "extract (" + std::to_string(e.LonMin) + ", " + std::to_string(e.LonMax) + ", " +
                   std::to_string(e.LatMin) + ", " + std::to_string(e.LatMax) + ")";
    if (!std::isfinite(r.RotationLon) || !std::isfinite(r.RotationLat))
        return "rotation (" + std::to_string(r.RotationLon) + ", " + std::to_string(r.RotationLat) + ")";
    if (r.MapWidth <= 0 || r.MapHeight <= 0 || r.MapWidth > MaxSide || r.MapHeight > MaxSide)
        return "map size (" + std::to_string(r.MapWidth) + " x " + std::to_string(r.MapHeight) + ")";
    if (r.MarginX < 0 || r.MarginY < 0 || r.MarginX > MaxSide - r.MapWidth || r.MarginY > MaxSide - r.MapHeight)
        return "margins (" + std::to_string(r.MarginX) + " x " + std::to_string(r.MarginY) + ")";
    return {};
}

// A film whose name the user spelled with the extension in other letters than
// the program writes ("film.avi"): it is written under a work name beside it
// and its files then take the user's spelling, so that no file of the
// program's spelling is touched.
class TUserSpelling {
public:
    // Empty when the name needs nothing done (no extension, or the program's own).
    TUserSpelling(const std::string& output, const std::string& programExtension)
    {
        const QFileInfo info(QString::fromStdString(output));
        const QString suffix = "." + info.suffix();
        if (info.suffix().isEmpty() || suffix == QString::fromStdString(programExtension) ||
            suffix.compare(QString::fromStdString(programExtension), Qt::CaseInsensitive) != 0)
            return;
        folder_ = info.absolutePath() + "/";
        name_ = info.completeBaseName();
        extension_ = suffix;
        programExtension_ = QString::fromStdString(programExtension);
        work_ = ".makefilm-" + QString::number(QCoreApplication::applicationPid()) + "-" + name_;
    }
    bool Active() const { return !work_.isEmpty(); }
    std::string WorkPath() const { return (folder_ + work_).toStdString(); }
    // Every written file of the work name under the user's name ("-2", "0001"
    // and the like kept); false with the file named when one cannot be moved.
    bool Finish(std::string& failed) const
    {
        for (const QString& file : WorkFiles()) {
            if (!file.endsWith(programExtension_))
                continue;
            const QString middle = file.mid(work_.size(), file.size() - work_.size() - programExtension_.size());
            const QString target = folder_ + name_ + middle + extension_;
            std::error_code ec;
            std::filesystem::rename((folder_ + file).toStdString(), target.toStdString(), ec);
            if (ec) {
                failed = target.toStdString() + " (" + ec.message() + ")";
                return false;
            }
        }
        return true;
    }
    // Removes what is left under the work name.
    void Discard() const
    {
        for (const QString& file : WorkFiles())
            QFile::remove(folder_ + file);
    }

private:
    QStringList WorkFiles() const
    {
        return QDir(folder_).entryList({work_ + "*"}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    QString folder_, name_, extension_, programExtension_, work_;
};

class TCore {
public:
    TCore(const std::string& programFile, THeadlessMessageBoxes*& boxes)
    {
        auto b = std::make_unique<THeadlessMessageBoxes>();
        boxes = b.get();
        StartHeadlessCore(programFile, std::move(b), std::make_unique<THeadlessProgressDisplay>());
        RiversKeepSea = true;
    }
    ~TCore()
    {
        studio::DeleteLayerTempFiles();
        StopHeadlessCore();
    }
};

void PrintBoxes(const THeadlessMessageBoxes* boxes)
{
    if (boxes)
        for (const auto& shown : boxes->Shown)
            std::fprintf(stderr, "makefilm: %s\n", shown.Text.c_str());
}

int NewDocument(const char* program, const std::string& map, const std::string& document, const std::string& kind,
                const std::string& size, const std::string& seconds, const std::string& rate)
{
    if (!kind.empty() && kind != "map" && kind != "flash" && kind != "globe")
        return Usage("--kind is map, flash or globe");
    const bool globe = kind == "globe", flash = kind == "flash";
    int w = 0, h = 0;
    if (!size.empty() && (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 65535 || h > 65535))
        return Usage("--size is WIDTHxHEIGHT");
    const double s = seconds.empty() ? 10.0 : std::atof(seconds.c_str());
    const double r = rate.empty() ? 25.0 : std::atof(rate.c_str());
    if (!(s > 0 && s < 36000) || !(r > 0 && r <= 1000))
        return Usage("--seconds and --rate must be positive");
    THeadlessMessageBoxes* boxes = nullptr;
    try {
        const QString programFile = QFileInfo(QString::fromLocal8Bit(program)).absoluteFilePath();
        TCore core(programFile.toStdString(), boxes);
        StartProgram();
        const int32_t madeKind = globe   ? AnimationKindGlobe
                                 : flash ? AnimationKindMapFlash
                                         : AnimationKindMapVideo;
        std::unique_ptr<TAnimation> made = CreateAnimation(madeKind);
        TAnimation& animation = *made;
        const std::string folder = QFileInfo(QString::fromStdString(document)).absolutePath().toStdString() + "/";
        if (!NewAnimationFromMapDocument(animation, map, folder, false)) {
            std::fprintf(stderr, "makefilm: %s\n", animation.LastError.c_str());
            return 3;
        }
        const std::string field = UndrawableMapField(animation.Map.Setting.Rec);
        if (!field.empty()) {
            std::fprintf(stderr, "makefilm: %s: the map's %s cannot be drawn\n", map.c_str(), field.c_str());
            return 3;
        }
        TAnimationSettings& st = animation.Settings;
        if (w > 0) {
            st.Width = w;
            st.Height = h;
        }
        st.Duration.FrameRate = r;
        st.Duration.SetSeconds(s);
        animation.Position.FrameRate = r;
        st.Optimize = false;
        if (!animation.SaveToFile(document)) {
            std::fprintf(stderr, "makefilm: %s\n", animation.LastError.c_str());
            return 4;
        }
        std::printf("makefilm: %s, %d x %d, %.3f s at %g frames per second, %d animated objects\n", document.c_str(),
                    int(st.Width), int(st.Height), st.Duration.GetSecondsNonZero(), r, int(animation.List.Count()));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makefilm: %s\n", e.what());
        PrintBoxes(boxes);
        return 2;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::EnsureRuntimeFolder();
    QGuiApplication app(argc, argv);

    std::string document, output, format, codec, newMap, kindName, size, seconds, rate, partBytes, settle;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(UsageText, stdout);
            return 0;
        }
        if (arg == "--output") {
            if (!value(output))
                return Usage("--output needs a file");
        } else if (arg == "--format") {
            if (!value(format) || (format != "avi" && format != "pictures" && format != "swf"))
                return Usage("--format is avi, pictures or swf");
        } else if (arg == "--new") {
            if (!value(newMap))
                return Usage("--new needs a map document");
        } else if (arg == "--kind") {
            if (!value(kindName))
                return Usage("--kind needs map, flash or globe");
        } else if (arg == "--size") {
            if (!value(size))
                return Usage("--size needs WxH");
        } else if (arg == "--seconds") {
            if (!value(seconds))
                return Usage("--seconds needs a number");
        } else if (arg == "--rate") {
            if (!value(rate))
                return Usage("--rate needs a number");
        } else if (arg == "--codec") {
            if (!value(codec))
                return Usage("--codec needs a name");
        } else if (arg == "--part-bytes") {
            if (!value(partBytes) || std::atoll(partBytes.c_str()) <= 0)
                return Usage("--part-bytes needs a positive number");
        } else if (arg == "--settle") {
            if (!value(settle))
                return Usage("--settle needs a folder");
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage(("unknown option \"" + arg + "\"").c_str());
        } else if (document.empty()) {
            document = arg;
        } else {
            return Usage("more than one document given");
        }
    }
    if (!settle.empty()) {
        std::printf("makefilm: %d interrupted film runs settled\n",
                    TFilmFileSet::SettleFolder(QString::fromLocal8Bit(settle.c_str())));
        return 0;
    }
    if (document.empty())
        return Usage("no document given");
    if (!newMap.empty())
        return NewDocument(argv[0], newMap, document, kindName.empty() && format == "swf" ? "flash" : kindName, size,
                           seconds, rate);
    int32_t kind = 0;
    const QFileInfo documentInfo(QString::fromStdString(document));
    if (!documentInfo.isFile()) {
        std::fprintf(stderr, "makefilm: %s: no such document\n", document.c_str());
        return 1;
    }
    if (!ReadAnimationKind(document, kind)) {
        std::fprintf(stderr, "makefilm: %s: not an animation document (%lld bytes, too short for its kind)\n",
                     document.c_str(), static_cast<long long>(documentInfo.size()));
        return 3;
    }
    kind = OpenedAnimationKind(kind);
    std::unique_ptr<TAnimation> animation = CreateAnimation(kind);
    if (!animation || !animation->Output) {
        std::fprintf(stderr, "makefilm: %s: films of document kind %d are not written by this program yet\n",
                     document.c_str(), int(kind));
        return 2;
    }

    THeadlessMessageBoxes* boxes = nullptr;
    try {
        const QString programFile = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
        TCore core(programFile.toStdString(), boxes);
        std::vector<std::pair<std::string, double>> phases;
        auto start = TClock::now();
        StartProgram();
        phases.push_back({"start-up", SecondsSince(start)});

        start = TClock::now();
        if (!animation->LoadFromFile(document, true)) {
            std::fprintf(stderr, "makefilm: %s\n", animation->LastError.c_str());
            PrintBoxes(boxes);
            return 3;
        }
        phases.push_back({"document and map", SecondsSince(start)});

        // The other map kind when the format asks for it.
        const bool wantsFlash = format == "swf", wantsVideo = format == "avi" || format == "pictures";
        if ((wantsFlash && kind == AnimationKindMapVideo) || (wantsVideo && kind == AnimationKindMapFlash)) {
            std::unique_ptr<TAnimation> other = CreateAnimation(wantsFlash ? AnimationKindMapFlash : AnimationKindMapVideo);
            other->Assign(*animation);
            animation = std::move(other);
        } else if (wantsFlash && kind != AnimationKindMapFlash) {
            return Usage("this document kind writes video, not SWF");
        }
        TAnimationSettings& s = animation->Settings;
        if (format == "avi")
            s.FileFormat = FileFormatAvi;
        else if (format == "pictures")
            s.FileFormat = FileFormatPictures;
        // A series takes its picture type from the name, as the film dialog
        // offers the types by their extensions.
        // (".tif" keeps a document's LZW TIFF, which has the same extension.)
        const int32_t named = PictureTypeOfName(output);
        if (s.FileFormat == FileFormatPictures && named >= 0 &&
            !(named == PictureTypeTiff && s.PictureType == PictureTypeTiffLzw))
            s.PictureType = named;
        if (!output.empty())
            s.Path = StripFilmExtension(output);
        if (!codec.empty() && animation->GetKind() == AnimationKindMapFlash)
            return Usage("a Flash film has no codec");
        if (codec == "uncompressed") {
            s.Compressed = false;
        } else if (!codec.empty()) {
            s.Compressed = true;
            if (!s.Codec.SetEncoder(codec))
                return Usage(("no installed encoder \"" + codec + "\" writes AVI").c_str());
        }

        if (auto* video = dynamic_cast<TAnimationOutputVideo*>(animation->Output.get()); video && !partBytes.empty())
            video->PartLimitBytes = std::atoll(partBytes.c_str());
        int lastShown = -10;
        animation->Action.ShowProgress = [&](int percent, const std::string& text) {
            if (percent >= lastShown + 10 || percent == 100) {
                std::fprintf(stderr, "\r%s %3d %%", text.c_str(), percent);
                lastShown = percent;
            }
        };
        // The film under the user's own spelling of its extension ("film.avi").
        const bool keepsSpelling = animation->GetKind() != AnimationKindMapFlash;
        const TUserSpelling spelling(keepsSpelling ? output : std::string(),
                                     animation->Output->GetFileExtension(s.FileFormat, s.PictureType));
        std::string filmName = animation->FilmFileName();
        if (spelling.Active())
            filmName = filmName.substr(0, filmName.size() - output.size() + output.rfind('.')) +
                       output.substr(output.rfind('.'));
        if (spelling.Active())
            s.Path = spelling.WorkPath();
        start = TClock::now();
        bool made = animation->MakeFilm();
        std::string failed;
        if (made && spelling.Active() && !spelling.Finish(failed)) {
            std::fprintf(stderr, "\nmakefilm: %s cannot be written\n", failed.c_str());
            made = false;
        }
        if (spelling.Active())
            spelling.Discard();
        std::fprintf(stderr, "\n");
        const double filmSeconds = SecondsSince(start);
        phases.push_back({"film", filmSeconds});
        if (!made) {
            PrintBoxes(boxes);
            return 4;
        }
        const double length = s.Duration.GetSecondsNonZero();
        std::printf("makefilm: %s, %d x %d, %d frames, %.3f s of film\n", filmName.c_str(),
                    int(s.Width), int(s.Height), int(s.FramesToWrite()), length);
        for (const auto& [name, seconds] : phases)
            std::printf("  %-20s %9.3f s\n", name.c_str(), seconds);
        std::printf("  %-20s %9.3f s per film second\n", "speed", filmSeconds / length);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makefilm: %s\n", e.what());
        PrintBoxes(boxes);
        return 2;
    }
}
