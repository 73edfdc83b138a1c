#pragma once
// The map core as the programs without windows run it (drawmap, makefilm, the
// film benchmark): started as the studio hosts it, with no editor windows and no
// INI file, reporting to the message boxes and progress display it is given, and
// stopped in reverse.
#include <memory>
#include <string>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/geodata/GeoData.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/objects/ObjectModule.h"
#include "core/settings/Folders.h"

inline void StartHeadlessCore(const std::string& programFile, std::unique_ptr<TMessageBoxes> messageBoxes,
                              std::unique_ptr<TProgressDisplay> progress)
{
    InitSystemData(programFile);
    StartObjectModule();
    StartMapDrawModule();
    StartTerrainBackground();
    StartVectorLayers();
    StartAppServices(std::move(messageBoxes), std::move(progress));
    HostedInStudio = true;
}

inline void StopHeadlessCore()
{
    StopAppServices();
    StopVectorLayers();
    StopTerrainBackground();
    StopMapDrawModule();
    StopObjectModule();
    ClearGlobalGeoData();
    FinalizeSystemData();
}
