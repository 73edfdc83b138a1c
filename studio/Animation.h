#pragma once
// An animation document: a map, the film settings, the animation list, the
// film position, the film output, the film-making context and the camera. It
// reads and writes the animation document ".OLA" and runs the film loop.
//
// ".OLA", little-endian, field by field: int32 kind (1 turning globe, 2 map
// video, 3 map Flash film), int32 version (200; kept as read), the map block
// (the map document's path as an ANSI stream string, its file time as float64,
// the full map document), the film settings, the animation list.
#include <cstdint>
#include <memory>
#include <string>

#include "studio/AnimationAction.h"
#include "studio/AnimationLists.h"
#include "studio/AnimationOutput.h"
#include "studio/AnimationSettings.h"
#include "studio/Camera.h"
#include "studio/MapService.h"
#include "studio/VideoTime.h"

class BinaryStream;

enum : int32_t {
    AnimationKindGlobe = 1,
    AnimationKindMapVideo = 2,
    AnimationKindMapFlash = 3,
};

class TAnimation {
public:
    static constexpr int32_t CurrentVersion = 200;

    explicit TAnimation(int32_t kind);
    virtual ~TAnimation();
    TAnimation(const TAnimation&) = delete;
    TAnimation& operator=(const TAnimation&) = delete;

    int32_t GetKind() const { return Kind; }
    // A new document of this kind that is a copy of this one.
    virtual std::unique_ptr<TAnimation> Clone() const;
    // Version, name, map, settings, list, position, action and camera of the
    // other document (of this or the other map kind); the kind stays.
    virtual void Assign(const TAnimation& other);

    // The whole document. Reading takes kind, version, map block, settings and
    // list before anything changes; a damaged or truncated document (an
    // unknown or different kind, a map block or settings cut short, lengths
    // past the end) throws StreamError and leaves the document and the map
    // core as they were. An animation list that ends early keeps the entries
    // present.
    void SaveToStream(BinaryStream& stream);
    void LoadFromStream(BinaryStream& stream);
    // The file forms: false on any failure, with LastError naming the file and
    // the fault. Loading with draw renders the map (a map the core cannot draw
    // fails the load); saving replaces the file only when it was written whole.
    virtual bool LoadFromFile(const std::string& fileName, bool draw = true);
    virtual bool SaveToFile(const std::string& fileName);

    // The map of a map picture or document the user chose (TMap::LoadMap);
    // on success the working objects become the map's.
    virtual bool LoadMapFile(const std::string& name);
    // The map document read again (after the editor saved it): a film of the
    // map's size follows the new size, the animation list gains and loses the
    // entries of added and removed objects (objectsChanged), the working
    // objects become the map's. False, with nothing changed, when the map
    // cannot be read or drawn.
    virtual bool ReloadMap(bool& objectsChanged);
    // The document has its map (chosen, reloaded, loaded or new): what a kind
    // keeps of it (the globe: the layers as loaded). False when that failed.
    virtual bool MapTaken() { return true; }
    std::string LastError;

    // A new document for the map just loaded: 10 s at the output's rate, the
    // film size of the map's total size, uncompressed AVI, the path of films
    // folder + name.
    void SetDefaults(const std::string& filmsFolder);

    // Path + frame number text + extension of the output.
    std::string FilmFileName() const;
    bool SizeEqualsMap() const;
    // The camera table for the present list, objects and duration.
    void PrepareCamera();

    // The film loop: every frame from x = 0 to x = 1 applied, rendered and
    // written, progress after every frame; it ends after the frame in which
    // Cancel was confirmed or a failure was reported. Finish and Cleanup of
    // the output always run. True when the film was written whole.
    bool MakeFilm();

    virtual void UpdateCamera(double x);
    virtual void RenderFrame(TRG& frame, bool forFilm, double x);
    virtual void ApplyAt(double x);
    // The film will soon ask for the frame at x: what of it can be drawn while
    // the frames before it are, is. DropFramesAhead drops what was not asked for.
    virtual void FrameAhead(double x) { (void)x; }
    virtual void DropFramesAhead() {}
    virtual bool CanConvert() const { return false; }

    // The position's total frames / the duration's total frames; 0 when the
    // duration has no frames.
    double PositionFraction() const;
    // What the preview last rendered: the list's property values, the
    // position, the film size and the camera. IsUnchanged is true while the
    // values, the camera and the film size are those saved (and for the
    // globe, whose every frame is drawn anew, the position).
    void SaveState();
    virtual bool IsUnchanged() const;

    int32_t Kind;
    int32_t Version = CurrentVersion;
    std::string Name;
    TMap Map;
    TAnimationSettings Settings;
    TAnimationList List;
    TVideoTime Position;
    std::unique_ptr<TAnimationOutput> Output;
    TAnimationAction Action;
    TCamera Camera;
    TCameraMovement CameraTable;
    TAnimationList SavedList;
    TVideoTime SavedPosition;
    TCamera SavedCamera;
    int32_t SavedWidth = 0;
    int32_t SavedHeight = 0;
};

// A map film: the camera follows the tips of the paths being drawn.
class TAnimationMap : public TAnimation {
public:
    using TAnimation::TAnimation;
    bool CanConvert() const override { return true; }
    void UpdateCamera(double x) override;
    void RenderFrame(TRG& frame, bool forFilm, double x) override;
    // The point the camera looks at in frame x (coordinates with margins).
    void CameraTarget(double x, int32_t& X, int32_t& Y);
    // The film-sized crop around (X, Y), kept inside the map unless the film
    // is larger than it.
    TCamera CameraRect(int32_t X, int32_t Y) const;
};

class TAnimationMapVideo : public TAnimationMap {
public:
    TAnimationMapVideo();
    void ApplyAt(double x) override;
};

// A new document for a map document (".OLR", full): the map loaded, drawn when
// asked, the name from the file, the defaults (films folder + name), and an
// animation list with an entry for every animatable object. False with the
// reason in LastError when the map document cannot be read or drawn.
bool NewAnimationFromMapDocument(TAnimation& animation, const std::string& mapDocument,
                                 const std::string& filmsFolder, bool draw);

// A document of the kind (one without an output for the kinds whose films
// this program does not make yet); nullptr for an unknown kind.
std::unique_ptr<TAnimation> CreateAnimation(int32_t kind);
// The kind a document stored with this kind opens as: the stored kinds 0 and 7
// (written by earlier versions for map videos) are map videos; other values
// stay as they are.
int32_t OpenedAnimationKind(int32_t storedKind);
// CreateAnimation of the kind a stored document opens as.
std::unique_ptr<TAnimation> CreateAnimationForDocument(int32_t storedKind);
// The first int32 of the file; false when it cannot be read.
bool ReadAnimationKind(const std::string& fileName, int32_t& kind);
