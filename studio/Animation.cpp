/*
 * Carries a film document from a map or a stored file to a finished film. Map.Objects stays beside
 * a working copy, Action.WorkObjects; ApplyAt passes both to the list for a point x of the film,
 * and the map renderer draws the working copy. Code that replaces the map's objects must therefore
 * take the copy again and reset CameraTable if it is to be computed anew. MakeFilm drives the
 * output through Prepare, Open, a WriteFrame per frame, Finish and Cleanup.
 */
#include "studio/Animation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <cmath>
#include <exception>

#include "core/document/MapDocument.h"
#include "platform/BinaryStream.h"
#include "core/settings/Localization.h"
#include "core/settings/Folders.h"
#include "studio/AnimationGlobe.h"
#include "studio/AnimationMapFlash.h"
#include "studio/AnimationOutputVideo.h"
#include "base/RangeError.h"

// This rate holds until SetDefaults or LoadFromStream copies the settings' rate over it.
TAnimation::TAnimation(int32_t kind) : Kind(kind) { Position.FrameRate = 50.0; }

TAnimation::~TAnimation() = default;

std::unique_ptr<TAnimation> TAnimation::Clone() const
{
    // Creating by Kind gives the copy the matching derived class. An unknown kind gives null,
    // which callers must expect.
    std::unique_ptr<TAnimation> copy = CreateAnimation(Kind);
    if (copy)
        copy->Assign(*this);
    return copy;
}

// Kind, Output, LastError and the state kept by SaveState are not taken over; the copy keeps its
// own.
void TAnimation::Assign(const TAnimation& other)
{
    if (&other == this)
        return;
    Version = other.Version;
    Name = other.Name;
    Map.Assign(other.Map);
    Settings.Assign(other.Settings);
    List.Assign(other.List);
    Position.Assign(other.Position);
    Action.Assign(other.Action);
    Camera.Assign(other.Camera);
    // The table is derived from the list, objects and duration, so it is emptied here and left to
    // PrepareCamera.
    CameraTable = TCameraMovement();
}

void TAnimation::SaveToStream(BinaryStream& stream)
{
    // The kind goes first because LoadFromStream checks it before it reads the rest.
    stream.WriteInt32(Kind);
    stream.WriteInt32(Version);
    Map.SaveToStream(stream);
    Settings.SaveToStream(stream);
    List.SaveToStream(stream);
}

void TAnimation::LoadFromStream(BinaryStream& stream)
{
    const int32_t kind = stream.ReadInt32();
    // Stored kinds are mapped before the comparison, so a document with kind 0 or 7 loads into a
    // map video animation, and is saved with that animation's Kind.
    if (OpenedAnimationKind(kind) != Kind)
        stream.Fail("an animation document of kind " + std::to_string(kind) + " where kind " +
                    std::to_string(Kind) + " was expected");
    const int32_t version = stream.ReadInt32();
    // Map block, settings and list are read into locals, so an exception up to here leaves the
    // open document as it was. From CommitBlock on, the parts are replaced.
    std::unique_ptr<TMap::TBlock> block = TMap::ReadBlock(stream);
    TAnimationSettings settings;
    settings.LoadFromStream(stream);
    TAnimationList list;
    list.LoadFromStream(stream);  // an early end keeps the entries read
    Map.CommitBlock(*block);
    Version = version;
    Settings = settings;
    List.Assign(list);
    Action.WorkObjects.CopyFrom(Map.Objects);
    // Position counts in the film's frame rate, so it has to follow the loaded settings.
    Position.FrameRate = Settings.Duration.FrameRate;
    CameraTable = TCameraMovement();
}

bool TAnimation::LoadFromFile(const std::string& fileName, bool draw)
{
    LastError.clear();
    try {
        BinaryStream stream = BinaryStream::FromFile(QString::fromStdString(fileName));
        LoadFromStream(stream);
    } catch (const std::exception& e) {
        LastError = e.what();
        return false;
    }
    // The document has already been taken over at this point: false from here does not mean the
    // previous one is still present.
    if (draw && !Map.BuildMapRaster()) {
        LastError = fileName + ": the map of the document cannot be drawn";
        return false;
    }
    // Taken again after the raster is built, so the working copy matches the objects as they stand
    // now.
    if (draw)
        Action.WorkObjects.CopyFrom(Map.Objects);
    return true;
}

bool TAnimation::SaveToFile(const std::string& fileName)
{
    LastError.clear();
    try {
        BinaryStream stream(QByteArray(), QString::fromStdString(fileName));
        SaveToStream(stream);
        stream.SaveToFile(QString::fromStdString(fileName));
        return true;
    } catch (const std::exception& e) {
        LastError = e.what();
        return false;
    }
}

bool TAnimation::LoadMapFile(const std::string& name)
{
    TBusyScope busy;
    if (!Map.LoadMap(name))
        return false;
    // The list and the settings are left alone here; ReloadMap is the one that adapts them.
    Action.WorkObjects.CopyFrom(Map.Objects);
    return true;
}

bool TAnimation::ReloadMap(bool& objectsChanged)
{
    objectsChanged = false;
    TBusyScope busy;
    // Must be asked before the reload, while the map still has its old size. An 800 by 600 film of
    // an 800 by 600 map follows when the map grows to 1000 by 700, but a 640 by 480 film keeps its
    // size.
    const bool filmOfMapSize = SizeEqualsMap();
    if (!Map.ReloadMap())
        return false;
    if (filmOfMapSize) {
        Settings.Width = Map.TotalWidth();
        Settings.Height = Map.TotalHeight();
    }
    // Brings the list in line with the new objects before they are copied, and tells the caller
    // whether that changed it.
    objectsChanged = List.SyncWithObjects(Map.Objects);
    Action.WorkObjects.CopyFrom(Map.Objects);
    CameraTable = TCameraMovement();
    return true;
}

void TAnimation::SetDefaults(const std::string& filmsFolder)
{
    // Map and Name must be set beforehand, since size and path are taken from them.
    Settings = TAnimationSettings();
    Settings.Duration.FrameRate = Output ? Output->DefaultFrameRate() : 25.0;
    Settings.Duration.Seconds = 10;
    Settings.Duration.Frames = 0;
    Settings.Width = Map.TotalWidth();
    Settings.Height = Map.TotalHeight();
    // Joined without a separator, so filmsFolder has to end with one.
    Settings.Path = filmsFolder + Name;
    Settings.Optimize = true;
    Position.FrameRate = Settings.Duration.FrameRate;
}

std::string TAnimation::FilmFileName() const
{
    if (!Output)
        return Settings.Path;
    return Settings.Path + Output->GetFrameNumberText(Settings.FileFormat) +
           Output->GetFileExtension(Settings.FileFormat, Settings.PictureType);
}

bool TAnimation::SizeEqualsMap() const
{
    return Settings.Width == Map.TotalWidth() && Settings.Height == Map.TotalHeight();
}

void TAnimation::PrepareCamera() { CameraTable.Prepare(List, Map.Objects, Settings.Duration); }

// The base class leaves the camera unset, which the map renderer takes as the whole picture;
// TAnimationMap overrides this with a crop.
void TAnimation::UpdateCamera(double x)
{
    (void)x;
    Camera.Clear();
}

// Draws nothing itself. It settles the camera for x, and the derived classes shown here draw after
// calling it.
void TAnimation::RenderFrame(TRG& frame, bool forFilm, double x)
{
    (void)frame;
    (void)forFilm;
    UpdateCamera(x);
}

double TAnimation::PositionFraction() const
{
    const int32_t total = Settings.Duration.GetTotalFrames();
    // An empty film would divide by zero, so it counts as being at the start. Frame 125 of 250
    // gives 0.5.
    return total == 0 ? 0.0 : double(Position.GetTotalFrames()) / double(total);
}

void TAnimation::SaveState()
{
    SavedList.Assign(List);
    SavedPosition.Assign(Position);
    SavedWidth = Settings.Width;
    SavedHeight = Settings.Height;
    SavedCamera = Camera;
}

// Compares with the last SaveState. The saved position is not part of the test, so a different
// Position alone does not count as a change.
bool TAnimation::IsUnchanged() const
{
    return List.SameLastValues(SavedList) && Camera.Equals(SavedCamera) && Settings.Width == SavedWidth &&
           Settings.Height == SavedHeight;
}

void TAnimation::ApplyAt(double x) { List.ApplyAt(Map.Objects, Action.WorkObjects, x); }

bool TAnimation::MakeFilm()
{
    // Without an output there is nothing to prepare or clean up, so the failure is reported and
    // the method ends here.
    if (!Output) {
        Action.ReportError("steFilmActionErrorCreate", FilmFileName());
        Action.CreateError = true;
        return false;
    }
    const std::string task = Translate("steCreateFrames_ppp");
    // Tells the catch block whether Finish is still owed to the output.
    bool opened = false;
    try {
        Action.ReportProgress(0, task);
        // The films folder of a fresh program folder is made by the first film;
        // a folder that cannot be made shows as the film's own create error.
        const QString folder = QFileInfo(QString::fromStdString(Settings.Path)).absolutePath();
        // absolutePath drops the last part of the path, the film's own name, and leaves the
        // folder. Without a path no folder is made.
        if (!Settings.Path.empty())
            QDir().mkpath(folder);
        Output->Prepare(Settings, Action);
        if (Output->Open(Settings, Action)) {
            opened = true;
            const int32_t n = Settings.FramesToWrite();
            // Spreads the 1-based frame numbers over 0 to 1 with both ends included: five frames
            // give 0, 0.25, 0.5, 0.75 and 1. A single frame would divide by zero, so the divisor
            // is at least 1 and x is 0.
            const auto frameAt = [n](int32_t i) { return double(i - 1) / double(std::max(n - 1, 1)); };
            // However the film ends, nothing drawn ahead outlives it.
            struct TAheadBack {
                TAnimation& Film;
                // Runs after Finish on the normal way out, but before the catch block when an
                // exception leaves the loop.
                ~TAheadBack() { Film.DropFramesAhead(); }
            } aheadBack{*this};
            for (int32_t i = 1;; ++i) {
                const double x = frameAt(i);
                // The first pass announces frames 1 and 2, later passes the next one. So each
                // frame is announced once, ahead of its own ApplyAt: for three frames the calls
                // are 0 and 0.5, then 1, then none.
                if (i == 1)
                    FrameAhead(x);
                if (i < n)
                    FrameAhead(frameAt(i + 1));
                ApplyAt(x);
                // Progress moves for a frame that was written; frame 3 of 12 reports 25.
                if (Output->WriteFrame(Settings, Action))
                    Action.ReportProgress(checked::Round(double(i) / n * 100.0), task);
                // Cancelling and errors are looked at after the frame, and a film stopped this way
                // still goes through Finish.
                if (Action.Cancelled || Action.HasFailed() || i >= n)
                    break;
            }
            Output->Finish(Settings, Action);
        }
    } catch (const std::exception& e) {
        Action.ReportError("steFilmActionErrorWrite", FilmFileName() + " (" + e.what() + ")");
        Action.WriteError = true;
        if (opened) {
            // Closes an opened film after an error, which can be a second call if Finish itself
            // threw. Another exception is swallowed, so the first error stays the reported one and
            // Cleanup still runs.
            try {
                Output->Finish(Settings, Action);
            } catch (const std::exception&) {
            }
        }
    }
    // Reached on success, cancel, a failed Open and after an exception alike.
    Output->Cleanup(Settings, Action);
    return !Action.Cancelled && !Action.HasFailed();
}

void TAnimationMap::CameraTarget(double x, int32_t& X, int32_t& Y)
{
    // The path lookup below reads CameraTable, which loading and reloading leave empty.
    PrepareCamera();
    if (!List.CameraPointAt(X, Y, x, Settings, Map.Objects, CameraTable)) {
        // Without a path to follow the camera rests on the middle of the whole
        // picture, margins included, as the film's crop is taken from it.
        X = Map.TotalWidth() / 2;
        Y = Map.TotalHeight() / 2;
    }
}

TCamera TAnimationMap::CameraRect(int32_t X, int32_t Y) const
{
    const int32_t W = Settings.Width, H = Settings.Height;
    const int32_t MW = Map.TotalWidth(), MH = Map.TotalHeight();
    // Centres the film on the target and pushes it back inside the map. For a film of 400 on a map
    // of 1000, target 100 gives 0, target 500 gives 300, and target 900 gives 700, pulled back to
    // 600. A film of 1200 ignores the target and starts at -100, leaving equal margins.
    auto place = [](int32_t target, int32_t film, int32_t total) {
        if (film > total)
            return total / 2 - film / 2;
        int32_t start = target - film / 2;
        if (start < 0)
            start = 0;
        if (start + film > total)
            start = total - film;
        return start;
    };
    TCamera camera;
    camera.Left = place(X, W, MW);
    camera.Top = place(Y, H, MH);
    camera.Width = W;
    camera.Height = H;
    return camera;
}

void TAnimationMap::UpdateCamera(double x)
{
    // A camera left cleared makes RenderFrame draw the whole map, which is right when film and map
    // have the same size.
    Camera.Clear();
    if (SizeEqualsMap())
        return;
    int32_t X = 0, Y = 0;
    CameraTarget(x, X, Y);
    Camera = CameraRect(X, Y);
}

void TAnimationMap::RenderFrame(TRG& frame, bool forFilm, double x)
{
    // Must come first: the base method calls the virtual UpdateCamera, and the test below depends
    // on the camera it sets.
    TAnimation::RenderFrame(frame, forFilm, x);
    if (Camera.IsSet())
        Map.RenderCrop(frame, Action.WorkObjects, Camera.Left, Camera.Top, Camera.Width, Camera.Height);
    else
        Map.RenderAll(frame, Action.WorkObjects);
}

TAnimationMapVideo::TAnimationMapVideo() : TAnimationMap(AnimationKindMapVideo)
{
    Output = std::make_unique<TAnimationOutputVideo>();
}

void TAnimationMapVideo::ApplyAt(double x)
{
    // The objects have to be at x before they are drawn. In MakeFilm this leaves the frame's
    // picture in Action.RenderView ahead of WriteFrame.
    TAnimation::ApplyAt(x);
    RenderFrame(Action.RenderView, false, x);
}

bool NewAnimationFromMapDocument(TAnimation& animation, const std::string& mapDocument,
                                 const std::string& filmsFolder, bool draw)
{
    animation.LastError.clear();
    // The document passes through the program's global settings and MapObjects and is copied from
    // there, so the current map is affected too.
    if (!LoadMapDocument(CurrentMapSettings(), mapDocument, true)) {
        animation.LastError = mapDocument + ": " + LastMapDocumentError();
        return false;
    }
    TMap& map = animation.Map;
    AssignMapSettings(map.Setting, CurrentMapSettings());
    map.Objects.CopyFrom(*MapObjects);
    if (draw && !map.BuildMapRaster()) {
        animation.LastError = mapDocument + ": the map cannot be drawn";
        return false;
    }
    map.FileName = mapDocument;
    map.FileTime = FileDateTime(mapDocument);
    // Set before SetDefaults, which builds the film path from it. Only the last suffix is dropped:
    // "trip.v2.map" with folder "films/" gives "films/trip.v2".
    animation.Name = QFileInfo(QString::fromStdString(mapDocument)).completeBaseName().toStdString();
    animation.SetDefaults(filmsFolder);
    animation.List.BuildFromObjects(map.Objects);
    animation.Action.WorkObjects.CopyFrom(map.Objects);
    // Asked last, when map, settings and list are in place. After false the animation is already
    // filled with the new map, so callers should not go on using it as the old one.
    if (!animation.MapTaken()) {
        animation.LastError = mapDocument + ": the layers of the map cannot be kept";
        return false;
    }
    return true;
}

// An unknown kind gives null, which Clone and CreateAnimationForDocument hand on.
std::unique_ptr<TAnimation> CreateAnimation(int32_t kind)
{
    if (kind == AnimationKindMapVideo)
        return std::make_unique<TAnimationMapVideo>();
    if (kind == AnimationKindGlobe)
        return std::make_unique<TAnimationGlobeRotVideo>();
    if (kind == AnimationKindMapFlash)
        return std::make_unique<TAnimationMapFlash>();
    return nullptr;
}

int32_t OpenedAnimationKind(int32_t storedKind)
{
    // Stored kinds 0 and 7 open as map videos. Other values pass unchanged, so an unknown one ends
    // as null in CreateAnimation.
    return storedKind == 0 || storedKind == 7 ? int32_t(AnimationKindMapVideo) : storedKind;
}

std::unique_ptr<TAnimation> CreateAnimationForDocument(int32_t storedKind)
{
    return CreateAnimation(OpenedAnimationKind(storedKind));
}

bool ReadAnimationKind(const std::string& fileName, int32_t& kind)
{
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    unsigned char b[4];
    if (file.read(reinterpret_cast<char*>(b), 4) != 4)
        return false;
    // Puts the bytes together low byte first whatever the machine's own order; 7, 0, 0, 0 gives 7.
    // The value is the stored kind, not yet mapped by OpenedAnimationKind, and kind stays
    // untouched when the file is missing or shorter than four bytes.
    kind = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}
