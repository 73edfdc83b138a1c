#pragma once
// The turning globe: the map as an orthographic globe of the film size that
// turns once westward over the length of the film, written as video.
//
// Each globe frame is a full drawing of the map core, which redraws its layer
// caches for the turned extract. The caches of the map as loaded are kept
// aside, so that the document is always saved with the map as it was loaded.
#include <QByteArray>

#include <string>

#include "studio/Animation.h"

class TAnimationGlobe : public TAnimation {
public:
    using TAnimation::TAnimation;
};

class TAnimationGlobeRot : public TAnimationGlobe {
public:
    using TAnimationGlobe::TAnimationGlobe;
};

class TAnimationGlobeRotVideo : public TAnimationGlobeRot {
public:
    TAnimationGlobeRotVideo();

    // The base copy and the other globe's unrotated layers.
    void Assign(const TAnimation& other) override;
    bool LoadFromFile(const std::string& fileName, bool draw = true) override;
    // The document is written with the layer caches of the map as loaded; the
    // caches present (of a turned frame, perhaps) are put back afterwards.
    bool SaveToFile(const std::string& fileName) override;
    bool LoadMapFile(const std::string& name) override;
    bool ReloadMap(bool& objectsChanged) override;
    bool MapTaken() override { return KeepUnrotatedLayers(); }
    // The globe turned by x x 360 degrees, drawn whole with the working objects.
    void RenderFrame(TRG& frame, bool forFilm, double x) override;
    void ApplyAt(double x) override;
    void FrameAhead(double x) override;
    void DropFramesAhead() override;
    bool IsUnchanged() const override;

    // The map core's present layer caches become the unrotated ones.
    bool KeepUnrotatedLayers();
    // The unrotated caches back into the map core.
    bool RestoreUnrotatedLayers();
    bool LoadLayersFromFile(const std::string& fileName);
    bool SaveLayersToFile(const std::string& fileName);

    QByteArray UnrotatedLayers;
};
