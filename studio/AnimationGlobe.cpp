/*
 * Draws a globe frame by turning a copy of the map and rendering it whole, so the document's own
 * Map keeps its unturned extract. Rendering still changes the map core's layer caches, so taking a
 * map stores them in UnrotatedLayers, and saving swaps them in for the length of the write. The
 * layers must therefore have been kept or assigned before the document is saved.
 */
#include "studio/AnimationGlobe.h"

#include "core/settings/Folders.h"
#include "studio/AnimationOutputVideo.h"
#include "studio/FileOperations.h"
#include "studio/StudioFiles.h"
#include "studio/WorkFlow.h"

TAnimationGlobeRotVideo::TAnimationGlobeRotVideo() : TAnimationGlobeRot(AnimationKindGlobe)
{
    Output = std::make_unique<TAnimationOutputVideo>();
}

void TAnimationGlobeRotVideo::Assign(const TAnimation& other)
{
    TAnimation::Assign(other);
    if (const auto* globe = dynamic_cast<const TAnimationGlobeRotVideo*>(&other))
        UnrotatedLayers = globe->UnrotatedLayers;
}

bool TAnimationGlobeRotVideo::LoadFromFile(const std::string& fileName, bool draw)
{
    if (!TAnimation::LoadFromFile(fileName, draw))
        return false;
    // Comes after the base load, because the layers to keep are those of the map just loaded.
    if (!MapTaken()) {
        LastError = fileName + ": the layers of the map cannot be kept";
        return false;
    }
    return true;
}

bool TAnimationGlobeRotVideo::LoadMapFile(const std::string& name)
{
    // The && keeps the layers of a map that did load; after a failed load the earlier ones stay.
    return TAnimation::LoadMapFile(name) && MapTaken();
}

bool TAnimationGlobeRotVideo::ReloadMap(bool& objectsChanged)
{
    return TAnimation::ReloadMap(objectsChanged) && MapTaken();
}

bool TAnimationGlobeRotVideo::SaveToFile(const std::string& fileName)
{
    LastError.clear();
    // The present caches go to a temporary file first, since restoring the unrotated ones
    // overwrites them.
    const std::string present = studio::LayerTempFileName(2);
    if (!SaveLayersToFile(present)) {
        LastError = fileName + ": the map's layers cannot be set aside in " + present;
        TFileModule::DeleteFileIfExists(QString::fromStdString(present));
        return false;
    }
    bool saved = false;
    if (RestoreUnrotatedLayers())
        saved = TAnimation::SaveToFile(fileName);
    else
        LastError = fileName + ": the layers of the map as loaded cannot be put back";
    // Runs whether the save succeeded or not, so the preview goes on with the caches it had.
    LoadLayersFromFile(present);
    TFileModule::DeleteFileIfExists(QString::fromStdString(present));
    return saved;
}

void TAnimationGlobeRotVideo::RenderFrame(TRG& frame, bool forFilm, double x)
{
    TAnimation::RenderFrame(frame, forFilm, x);
    TRenderingScope rendering(WorkFlow());
    TMap turned;
    turned.Assign(Map);
    // x = 0.25 turns the copy by 90 degrees, x = 1 by the full 360.
    turned.RotateGlobe(Settings.Width, Settings.Height, x * 360.0);
    if (!turned.RenderWholeMap(frame, Action.WorkObjects, forFilm))
        Action.CreateError = true;  // the map core has shown its error
}

void TAnimationGlobeRotVideo::ApplyAt(double x)
{
    TAnimation::ApplyAt(x);
    RenderFrame(Action.RenderView, true, x);
}

void TAnimationGlobeRotVideo::FrameAhead(double x)
{
    // Size and angle must match those RenderFrame uses for the same x, or the terrain drawn ahead
    // would not fit the frame.
    Map.DrawGlobeTerrainAhead(Settings.Width, Settings.Height, x * 360.0);
}

void TAnimationGlobeRotVideo::DropFramesAhead() { TMap::DropTerrainAhead(); }

bool TAnimationGlobeRotVideo::IsUnchanged() const
{
    return TAnimation::IsUnchanged() && Position.SameTime(SavedPosition);
}

bool TAnimationGlobeRotVideo::KeepUnrotatedLayers()
{
    TBusyScope busy;
    // Emptied first, so that a failure does not leave the previous map's layers behind.
    UnrotatedLayers.clear();
    return Map.SaveLayersToMemory(UnrotatedLayers);
}

bool TAnimationGlobeRotVideo::RestoreUnrotatedLayers()
{
    TBusyScope busy;
    return Map.LoadLayersFromMemory(UnrotatedLayers);
}

bool TAnimationGlobeRotVideo::LoadLayersFromFile(const std::string& fileName)
{
    TBusyScope busy;
    return Map.LoadLayersFromFile(fileName);
}

bool TAnimationGlobeRotVideo::SaveLayersToFile(const std::string& fileName)
{
    TBusyScope busy;
    return Map.SaveLayersToFile(fileName);
}
